/*
 * Lets the care-pathway rules work on the sheet's form without knowing its control names. The
 * adapter class reads and writes the model directly, while PanneauFormsoin packs the
 * treating-doctor actions as callables. Both keep a reference to the model, which must outlive
 * them.
 */
#pragma once
// The pathway boxes of Formsoin (listmt, the treating-doctor boxes, AME, the
// sheet's date) as the care-pathway rules read and fill them.

#include "caresheet/formsoin/modele_formsoin.h"
#include "rules/parcours/liste_parcours.h"
#include "rules/parcours/medecin_traitant.h"
#include "velorand/utf8_qt.h"

namespace velorand::caresheet {

class FormeParcoursFormsoin : public rules::parcours::FormeParcours {
 public:
  explicit FormeParcoursFormsoin(ModeleFormsoin& m) : m_(m) {}
  rules::parcours::ListeSituations liste() const override {
    // Without the list control the rules get an empty, default result, and c() is not called.
    if (!m_.existe(Liste)) return {};
    return {m_.c(Liste).elements, m_.c(Liste).index};
  }
  void remplir(const QStringList& legendes) override {
    if (!m_.existe(Liste)) return;
    // Hidden while it is emptied and refilled, then shown: the list ends up shown even if it was
    // hidden before the call.
    m_.montrer(Liste, false);
    m_.viderListe(Liste);
    for (const QString& l : legendes) m_.ajouterElement(Liste, l);
    m_.montrer(Liste, true);
  }
  void selectionner(int index) override {
    if (m_.existe(Liste)) m_.definirIndex(Liste, index);
  }
  bool jesuismt() const override { return m_.estCoche(N(formsoin::kJeSuisMedecinTraitant)); }
  bool autremt() const override { return m_.estCoche(N(formsoin::kAutreMedecinTraitant)); }
  bool aucunmt() const override { return m_.estCoche(N(formsoin::kAucunMedecinTraitant)); }
  bool ame() const override { return m_.estCoche(N(formsoin::kAideMedicaleEtat)); }
  QString datefds() const override { return m_.existe(Date) ? m_.c(Date).texte : QString(); }
  void activerNomsOriente() override {
    for (const char* nom : {formsoin::kNomOriente, formsoin::kPrenomOriente})
      if (m_.existe(QString::fromLatin1(nom))) m_.activer(QString::fromLatin1(nom), true);
  }

 private:
  // Built once and shared by all adapters, so a look-up does not make the name again.
  inline static const QString Liste = N(formsoin::kSituationParcours);
  inline static const QString Date = N(formsoin::kDateFeuille);
  ModeleFormsoin& m_;
};

// The treating-doctor panel of Formsoin (Checkjemt, Checkdeclmt and the
// orienting names); its reset is RazParcoursFormsoin, Checkpasmt untouched.
inline void RazPanneauFormsoin(ModeleFormsoin& m) {
  for (const char* nom : {formsoin::kJeSuisMedecinTraitant, formsoin::kAutreMedecinTraitant})
    if (m.existe(QString::fromLatin1(nom))) m.definirValeur(QString::fromLatin1(nom), 0);
  for (const char* nom : {formsoin::kNomOriente, formsoin::kPrenomOriente})
    if (m.existe(QString::fromLatin1(nom))) m.definirTexte(QString::fromLatin1(nom), QString());
}

// The callables are, in order: tick the first box, tick the second and write the names, reset.
// Ticking one box does not untick the other here; clearing is left to the reset.
inline rules::parcours::PanneauMedecinTraitant PanneauFormsoin(ModeleFormsoin& m, std::function<void()> raz = {}) {
  const auto cocher = [&m](const char* nom) {
    if (m.existe(QString::fromLatin1(nom))) m.definirValeur(QString::fromLatin1(nom), 1);
  };
  // The helper is captured by copy because it is a local that ends with this function; the copy
  // still refers to the caller's model.
  return {[cocher] { cocher(formsoin::kJeSuisMedecinTraitant); },
          [cocher, &m](const QString& nom, const QString& prenom) {
            cocher(formsoin::kAutreMedecinTraitant);
            if (m.existe(N(formsoin::kNomOriente))) m.definirTexte(N(formsoin::kNomOriente), nom);
            if (m.existe(N(formsoin::kPrenomOriente))) m.definirTexte(N(formsoin::kPrenomOriente), prenom);
          },
          raz ? std::move(raz) : std::function<void()>([&m] { RazPanneauFormsoin(m); })};
}

}  // namespace velorand::caresheet
