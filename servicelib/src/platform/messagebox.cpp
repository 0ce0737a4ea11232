/*
 * Brings the library's warnings and yes/no questions to the user by the first way that is
 * available. AfficherBoite and DemanderOuiNon write the optional log line, then try the host's
 * function, then a Qt box, and last stderr. The host's function, its data pointer, the loading
 * flag and the waiting warnings form one shared state under a mutex. ORVOSV_DefinirBoites replaces
 * the function and shows the warnings that were waiting.
 */
#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "orvosv32.h"

#include "velorand/text1252.h"

namespace orvosv::platform {

namespace {

// Without the variable, or when the file cannot be opened, nothing is logged and the box is shown
// all the same.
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

struct BoitesHote {
  std::mutex verrou;
  ORVOSV_Boite_Fn boite = nullptr;
  void* donnees = nullptr;
  bool chargement = false;
  std::vector<std::pair<std::string, std::string>> enAttente;  // warnings raised during the load
};

// Built at the first call, so it is ready even for a box raised while the library is still
// loading.
BoitesHote& Hote() {
  static BoitesHote h;
  return h;
}

// The host's box when one is set (the answer in *oui); false otherwise.
bool ParLHote(const std::string& titre, const std::string& texte, bool question, bool* oui) {
  BoitesHote& h = Hote();
  ORVOSV_Boite_Fn boite;
  void* donnees;
  {
    std::lock_guard<std::mutex> l(h.verrou);
    // Only warnings can wait: a question needs its answer before the caller can go on.
    if (!h.boite && h.chargement && !question && AvecEcran()) {
      h.enAttente.emplace_back(titre, texte);
      if (oui) *oui = false;
      return true;
    }
    // Copied under the lock and called after it is released. A host function that raises another
    // box, or sets a new function, would otherwise block on the mutex its own thread holds.
    boite = h.boite;
    donnees = h.donnees;
  }
  // The host's boxes are windows of its own thread: a box raised by one of
  // the library's worker threads takes the path it took before (log, stderr).
  const QCoreApplication* app = QCoreApplication::instance();
  if (!boite || (app && QThread::currentThread() != app->thread())) return false;
  const int32_t r = boite(titre.c_str(), texte.c_str(), question ? 1 : 0, donnees);
  if (oui) *oui = r == 1;
  return true;
}

}  // namespace

// Clearing the flag does not show the waiting warnings; they stay queued until
// ORVOSV_DefinirBoites is called.
void ChargementEnCours(bool oui) {
  std::lock_guard<std::mutex> l(Hote().verrou);
  Hote().chargement = oui;
}

void AfficherBoite(const std::string& titre, const std::string& texte) {
  Journaliser(titre, texte);
  if (ParLHote(titre, texte, false, nullptr)) return;
  if (AvecEcran()) {
    QMessageBox::warning(nullptr, EnQString(titre), EnQString(texte), QMessageBox::Ok);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", titre.c_str(), texte.c_str());
}

bool DemanderOuiNon(const std::string& titre, const std::string& texte) {
  Journaliser(titre, texte);
  // The return value says whether the host took the question, and oui carries its answer, true
  // only when the host returned 1.
  if (bool oui = false; ParLHote(titre, texte, true, &oui)) return oui;
  if (AvecEcran()) {
    return QMessageBox::question(nullptr, EnQString(titre), EnQString(texte), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  }
  std::fprintf(stderr, "%s: %s\n", titre.c_str(), texte.c_str());
  return false;
}

}  // namespace orvosv::platform

extern "C" void ORVOSV_DefinirBoites(ORVOSV_Boite_Fn boite, void* donnees) {
  using namespace orvosv::platform;
  std::vector<std::pair<std::string, std::string>> enAttente;
  {
    std::lock_guard<std::mutex> l(Hote().verrou);
    Hote().boite = boite;
    Hote().donnees = donnees;
    // The queue is emptied under the lock and shown after it, so each warning appears once.
    enAttente.swap(Hote().enAttente);
  }
  for (const auto& [titre, texte] : enAttente) {
    if (boite)
      boite(titre.c_str(), texte.c_str(), 0, donnees);
    else if (AvecEcran())
      QMessageBox::warning(nullptr, EnQString(titre), EnQString(texte), QMessageBox::Ok);
  }
}
