#include "cards/compteur_carte.h"

#include "common/espace.h"
#include "common/profil.h"
#include "common/texte_ansi.h"

#include <QFile>

#include <dlfcn.h>

#include <cstdint>

namespace velorand::cards {

bool LireCompteurCarte(const QString& dossier, const QString& ressource, int mode, CompteurCarte& resultat) {
  resultat = {};
  // No folder: the system's library folders, as for the SESAM-Vitale libraries.
  const QString fichier = QStringLiteral("liblcc.so");
  const QByteArray chemin = QFile::encodeName(dossier.isEmpty() ? fichier : dossier + u'/' + fichier);
  // Loaded for the one call and released, as the card counters are read once at start-up.
  void* bibliotheque = dlopen(chemin.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!bibliotheque) return false;
  using Fonction = int (*)(const char*, int, std::int32_t*, std::int32_t*, std::int32_t*);
  auto lire = reinterpret_cast<Fonction>(dlsym(bibliotheque, "LireCompteurCarte"));
  bool ok = false;
  if (lire) {
    std::int32_t compteur = 0, presence = 0, valeur = 0;
    const QByteArray nom = versAnsi(ressource);
    ok = lire(nom.constData(), mode, &compteur, &presence, &valeur) == 0;
    if (ok) resultat = {compteur, presence, valeur};
  }
  dlclose(bibliotheque);
  return ok;
}

CompteurCarte LireCompteurVitale(const EspaceTravail& espace, const QString& ressource) {
  const QString orvosv32 = espace.profil(QStringLiteral("c:\\windows\\orvosv32.ini"));
  const QString repdll = LireTexte(orvosv32, "Options", "repdll", {}, 255);
  CompteurCarte c;
  LireCompteurCarte(repdll.isEmpty() ? QString() : espace.profil(repdll), ressource, 2, c);
  return c;
}

}  // namespace velorand::cards
