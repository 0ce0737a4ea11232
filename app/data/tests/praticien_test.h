#pragma once
// The demo practitioner card data, and the practitioner windows answered
// from a script.
#include "data/carte_ps.h"
#include "data/fenetres_praticien.h"
#include "common/texte_ansi.h"
#include "data/praticiens.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace velorand::data::test {

// The demo card cps-medecin: identity and its one situation.
inline DonneesCPS cpsMedecin() { return CartePraticienDemo(); }

inline void changerChamp(DonneesCPS& c, int situation, int position, const QString& valeur) {
  c.situcps[situation].champ[position] = versAnsi(valeur);
}

class FenetresScriptees : public FenetresPraticien {
 public:
  std::deque<QString> reponses;  // answers to the password boxes; a null text or none left: cancelled
  QStringList invites;
  int optionsOuvertes = 0;
  int banquesRechargees = 0;
  std::function<void(const OptionsRowPraticien&, PraticienCourant&)> options;

  std::optional<QString> saisirMotDePasse(const QString& invite) override {
    invites << invite;
    if (reponses.empty()) return std::nullopt;
    const QString r = reponses.front();
    reponses.pop_front();
    if (r.isNull()) return std::nullopt;
    return std::make_optional(r);
  }
  // OK when the test gives the answers; closed by its box otherwise.
  OptionsRowPraticien* vue = nullptr;  // receives the row the window was given
  bool Formoptps1(const OptionsRowPraticien& row, PraticienCourant& p) override {
    ++optionsOuvertes;
    if (vue) *vue = row;
    if (!options) return false;
    options(row, p);
    return true;
  }
  void ChargeListeBanques() override { ++banquesRechargees; }
};

}  // namespace velorand::data::test
