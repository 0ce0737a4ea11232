#pragma once
// Practitioner card data built by hand, and the practitioner windows answered
// from a script.
#include "common/carte_ps.h"
#include "common/fenetres_praticien.h"
#include "common/texte_ansi.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace velorand::data::test {

// The demo card cps-medecin: identity and its one situation.
inline DonneesCPS cpsMedecin() {
  DonneesCPS c;
  auto groupe = [](int type, const QStringList& champs) {
    SSVbloc b;
    b.typegroupe = type;
    b.champ.clear();
    for (const QString& t : champs) b.champ.append(versAnsi(t));
    b.nbchamps = static_cast<int32_t>(b.champ.size());
    return b;
  };
  c.bloc1cps = groupe(1, {"0", "8", "10099999012", "2", "22", "DEMOLIBRE", "Alice"});
  c.situcps[1] = groupe(2, {QString(QChar(1)), "0", "1", "31", "4", "99100001", "9", QStringLiteral("Cabinet de démonstration"),
                            "99100001", "9", "", "", "1", "01", "24", "1", "0", "", "", "1", "1"});
  c.situec = 1;
  return c;
}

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
  void Formoptps1(const OptionsRowPraticien& row, PraticienCourant& p) override {
    ++optionsOuvertes;
    if (options) options(row, p);
  }
  void ChargeListeBanques() override { ++banquesRechargees; }
};

}  // namespace velorand::data::test
