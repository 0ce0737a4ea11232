#pragma once
// What the about box does besides showing the report: the code word typed on
// its OK button, opening what a report line names, and the switch between
// user mode and the approval-test mode.

#include <QString>

namespace velorand {
struct ContexteApplication;
struct EspaceTravail;
}  // namespace velorand

namespace velorand::settings {

// The code word, typed letter by letter (small letters only); a character
// that breaks it empties what was typed.
class MotCode {
 public:
  // True when this character completes the word (what was typed is then emptied).
  bool taper(QChar c);

 private:
  QString tampon_;
};
// The line the code word adds to the report.
QString LigneAgrement();

// The path a report line ends with: after a drive ("X:\"), a network path
// ("\\"), a blank and "/", or the label's ": " when a relative path written
// the Windows way follows; mapped into the workspace. Empty when none.
QString CheminDeLaLigne(const QString& ligne, const EspaceTravail& espace);
// Hands what the line names to the desktop: an INI file, the folder of
// another file, or a folder. Nothing happens when there is nothing to open.
void OuvrirCheminDeLaLigne(ContexteApplication& ctx, const QString& ligne);

// Ctrl+F12 on the report's first line: says which mode comes and that the
// program stops, writes the 23 keys and a line of the event log. True when
// every key was written (the program must then close); a key that cannot be
// written is said and the switch stops there.
bool BasculerModeTest(ContexteApplication& ctx);

}  // namespace velorand::settings
