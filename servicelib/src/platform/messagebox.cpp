#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "velorand/text1252.h"

namespace orvosv::platform {

namespace {

void Journaliser(const std::string& titre, const std::string& texte) {
  const char* chemin = std::getenv("ORVOSV_JOURNAL_BOITES");
  if (!chemin || !*chemin) return;
  std::string ligne = titre + "\t";
  for (char c : texte) {
    if (c == '\n') ligne += "\\n";
    else ligne += c;
  }
  ligne += "\n";
  if (FILE* f = std::fopen(chemin, "ab")) {
    std::fwrite(ligne.data(), 1, ligne.size(), f);
    std::fclose(f);
  }
}

// A box needs a running widget application and its own thread.
bool AvecEcran() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

QString EnQString(const std::string& s) { return QString::fromStdString(velorand::text1252::toUtf8(s)); }

}  // namespace

void AfficherBoite(const std::string& titre, const std::string& texte) {
  Journaliser(titre, texte);
  if (AvecEcran()) {
    QMessageBox::warning(nullptr, EnQString(titre), EnQString(texte), QMessageBox::Ok);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", titre.c_str(), texte.c_str());
}

bool DemanderOuiNon(const std::string& titre, const std::string& texte) {
  Journaliser(titre, texte);
  if (AvecEcran()) {
    return QMessageBox::question(nullptr, EnQString(titre), EnQString(texte), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  }
  std::fprintf(stderr, "%s: %s\n", titre.c_str(), texte.c_str());
  return false;
}

}  // namespace orvosv::platform
