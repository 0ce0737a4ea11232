#pragma once
// The program's QApplication: the event dispatch itself is one more place
// where the event loop calls in, so an error that escapes a slot, a lambda or
// an event handler not otherwise guarded is written to the event log and
// shown by the error routine, and the program goes on. Its locale is French
// whatever the system's; it also loads Qt's own French texts (standard
// buttons Oui/Non/Annuler).

#include <QApplication>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::shell {

class ApplicationVelorand : public QApplication {
 public:
  ApplicationVelorand(int& argc, char** argv);
  // The context errors are reported through; until it is set they are
  // written to the standard error stream.
  void signalerVers(ContexteApplication* ctx) { ctx_ = ctx; }
  bool notify(QObject* destinataire, QEvent* evenement) override;

 private:
  ContexteApplication* ctx_ = nullptr;
};

// Installs Qt's French translations (qtbase_fr) on the running application;
// false when they are not installed (the standard texts stay in English).
bool ChargerTraductionsQt();

}  // namespace velorand::shell
