#pragma once
// A stored, transmitted DRE 1234 over fresh bases of one engine: its unsigned
// groups 1110, 1321 (complementary body 0012345678), 1610 + 2100 (a CCAM act),
// 1620, 1910 and a signed group; the current practitioner who made it, a
// PS-AMC convention of that body; scripted boxes and input boxes.
#include "../../tests/stockage_test.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "invoice/dre/creation_dre.h"
#include "rules/complementaires/conventions.h"
#include "velorand/utf8_qt.h"

#include <deque>
#include <optional>

namespace velorand::invoice::dre::test {

using invoice::test::EnteteExemple;
using invoice::test::Groupe;
using invoice::test::PlacerCompteur;

// Boxes: a Yes/No question takes the next scripted answer (No when none is
// left); any other box is acknowledged. Every box is kept.
class BoitesDRE : public Dialogues {
 public:
  struct Boite {
    QString titre, texte;
    Icone icone;
  };
  std::deque<Reponse> reponses;
  std::vector<Boite> boites;
  QStringList textes() const {
    QStringList t;
    for (const auto& b : boites) t << b.texte;
    return t;
  }

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons, int) override {
    boites.push_back({titre, texte, icone});
    if (boites.size() > 40) throw Erreur(numeros::ErreurInattendue, QStringLiteral("Trop de boites : ") + texte);
    if (boutons != Boutons::OuiNon) return Ok;
    if (reponses.empty()) return Non;
    const Reponse r = reponses.front();
    reponses.pop_front();
    return r;
  }
};

// The groups of the DRE as stored.
inline std::vector<SSVbloc> GroupesDRE(qint32 numero, const QByteArray& amc = "0012345678") {
  return {Groupe(1110, {QByteArray::number(numero).rightJustified(9, '0'), "2", "202604150000"}),
          Groupe(1321, {"01", amc, "adh1    ", "                ", "ABC1"}),
          Groupe(1610, {"0001", "20260415", "", "ATM", "", "2650", "", "100", "1", "", "", "2650", "70", "1855", "795"}),
          Groupe(2100, {"0001", "YYYY010"}),
          Groupe(1620, {"0002", "20260415", "IK", "", "2", "", "1000", "70", "700", "300"}),
          Groupe(1910, {"0002", "3650", "2555", "1095", "1095", "1095"}),
          SSVbloc{}};
}

class Scenario {
 public:
  explicit Scenario(ContexteApplication& ctx) : ctx_(ctx) {
    services.saisie = [this](const QString& invite) -> std::optional<QString> {
      invites << invite;
      if (saisies.empty()) return std::nullopt;
      const std::optional<QString> r = saisies.front();
      saisies.pop_front();
      return r;
    };
    services.initialiserFeuille = [this] { ++initialisations; };
    services.fenetre = [this](ControleurDRErectification& c) {
      ++fenetres;
      if (fenetre) fenetre(c);
      else {
        // Save is offered once something changed: the member number here.
        c.modele().definirTexte(QStringLiteral("G1321C3"), QStringLiteral("ADH2"));
        c.modele().cliquer(QStringLiteral("Command1"));
      }
    };
  }
  void Lancer() { CreerDRERectificationAnnulation(ctx_, services); }

  ServicesDRE services;
  std::deque<std::optional<QString>> saisies;
  QStringList invites;
  std::function<void(ControleurDRErectification&)> fenetre;
  int initialisations = 0;
  int fenetres = 0;

 private:
  ContexteApplication& ctx_;
};

// Stores a DRE (or an FSE) as a signing leaves it, then marks it transmitted.
inline qint32 StockerDRE(data::BasesDonnees& b, Dialogues& d, qint32 numero, const char* typefacture = "2",
                         bool transmise = true, qint32 fseassociee = 0, const QByteArray& amc = "0012345678",
                         const char* identps = "99900011") {
  Stockage s(b, d);
  PlacerCompteur(b, numero);
  EnteteStockage e = EnteteExemple();
  e.typefacture = QString::fromLatin1(typefacture);
  e.typefse = QStringLiteral("E");
  e.identps = QString::fromLatin1(identps);
  e.nofseassociee = fseassociee;
  const qint32 code = s.CreerStockage(BaseStockage::Stockage, e);
  EXPECT_EQ(code, numero);
  EXPECT_TRUE(s.Stocker(BaseStockage::Stockage, code, GroupesDRE(code, amc)));
  b.executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, -1, ?)"),
             {code, QStringLiteral("000160<#F>D999000114<#F>SIGNE<#F>")});
  b.executer(QStringLiteral("UPDATE stockage_DES SET SDES_FSE_SIGNEE = -1, SDES_TRANSMISE = ?, SDES_NO_LOT = 12, "
                            "SDES_REGROUP_LOT = 'D999000114-01', SDES_ARL = -1, SDES_ACCEPTEE = -1, "
                            "SDES_TRANS_DEMANDEE = -1, SDES_ANCIEN_NO_LOT = 3, SDES_NO_DRE_ASSOCIEE = 5 "
                            "WHERE SDES_CODE = ?"),
             {transmise ? -1 : 0, code});
  return code;
}

// The practitioner row of the demo card and the situation of a GP.
inline void PraticienDRE(ContexteApplication& ctx, const char* noidentfac = "99900011") {
  ctx.bases->executer(QStringLiteral("DELETE FROM praticien WHERE IdPS = 7"));
  ctx.bases->executer(QStringLiteral("INSERT INTO praticien (IdPS, nomps, prenomps, noidentfac, cleidentfac) VALUES "
                                     "(7, 'MEDECIN', 'DEMO', ?, '4')"),
                      {QString::fromLatin1(noidentfac)});
  ctx.cartes.praticien.idpscourant = 7;
  SSVbloc s;
  s.typegroupe = 2;
  s.nbchamps = 21;
  s.champ = QList<QByteArray>(21);
  s.champ[13] = "01";
  ctx.cartes.cps.situcps[1] = s;
  ctx.cartes.cps.situec = 1;
}

// A PS-AMC convention of speciality 1 for the body `signataire`.
inline qint32 ConventionDRE(data::BasesDonnees& b, const char* signataire, const char* dremodif, const char* dreannul) {
  rules::complementaires::Convention c;
  c.specialite = 1;
  c.identsignataire = QString::fromLatin1(signataire);
  c.numcontrat = QStringLiteral("C1");
  c.typecontrat = QStringLiteral("0");
  c.dremodif = QString::fromLatin1(dremodif);
  c.dreannul = QString::fromLatin1(dreannul);
  return rules::complementaires::AjouterConvention(b, c);
}

}  // namespace velorand::invoice::dre::test
