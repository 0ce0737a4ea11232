/*
 * Guards the Qt event loop against errors that escape a handler, and sets French as the language
 * of formats and standard texts.
 */
#include "shell/fenetres/application.h"

#include "common/erreur.h"
#include "common/journal.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace velorand::shell {

ApplicationVelorand::ApplicationVelorand(int& argc, char** argv) : QApplication(argc, argv) {
  // Dates and amounts the French way whatever the system's locale (C.UTF-8 included).
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

// An Erreur keeps its own number, another std::exception gets ErreurInattendue, and other types,
// FinProgramme among them, pass through. False tells Qt that the event was not handled.
bool ApplicationVelorand::notify(QObject* destinataire, QEvent* evenement) {
  QString description;
  int code = numeros::ErreurInattendue;
  try {
    return QApplication::notify(destinataire, evenement);
  } catch (const Erreur& e) {
    code = e.numero();
    description = e.description();
  } catch (const std::exception& e) {
    description = QString::fromLocal8Bit(e.what());
  }
  if (ctx_)
    SignalerErreur(*ctx_, {}, code, description);
  else
    std::fprintf(stderr, "%s\n", TexteErreur({}, code, description).toLocal8Bit().constData());
  return false;
}

bool ChargerTraductionsQt() {
  // The application owns the translator, which must live as long as it is installed.
  auto* traduction = new QTranslator(QCoreApplication::instance());
  if (!traduction->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Not installed, it would otherwise stay allocated until the application ends.
    delete traduction;
    return false;
  }
  QCoreApplication::installTranslator(traduction);
  return true;
}

}  // namespace velorand::shell
