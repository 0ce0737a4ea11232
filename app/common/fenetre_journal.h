#pragma once
// The transmission log window fenetrelog: the live mirror of the event log
// during a transmission run, and the window the main window's "save the
// windows' places" command lets the user place. Its one operation is
// AfficherLog (through MiroirJournal, ctx.miroirJournal); its place lives in
// section [<name>fenlog] of the INI file the caller names (left, top,
// height, width, twips).

#include "common/journal.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace velorand {

class FenetreJournal : public QWidget, public MiroirJournal {
  Q_OBJECT
 public:
  explicit FenetreJournal(QWidget* parent = nullptr);

  // show false: unloads the window when it is open (its text goes). Else
  // opens it when closed (caption, place read from the INI; a left or top
  // beyond the screen becomes 0) and appends the line and CR LF; wait true
  // saves the place, shows "OK" and returns once "OK" is pressed or the
  // window is closed; a call that does not wait clears the "OK" press.
  void AfficherLog(const QString& ligne, const QString& legende, const QString& nomParametres, bool afficher,
                   bool attendre, const QString& fichierIni) override;

  QString texte() const;
  bool fenlogouverte() const { return fenlogouverte_; }
  bool fenlogok() const { return fenlogok_; }
  QPushButton* Command1() const { return command1_; }
  QPlainTextEdit* Text1() const { return texte_; }

  // The longest a caller waits for "OK" (a person's answer; bounded all the same).
  static constexpr int kAttenteMaxMs = 60 * 60 * 1000;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Ouvrir(const QString& legende, const QString& section, const QString& fichierIni);
  void EnregistrerPlace(const QString& section, const QString& fichierIni);

  QPlainTextEdit* texte_;
  QPushButton* command1_;
  bool fenlogouverte_ = false;
  bool fenlogok_ = false;
};

}  // namespace velorand
