#pragma once
// The care-sheet form without a window, with its wired hooks: a SQLite
// workspace with the personal act list C and MPC, the form laid out and its
// first act box focused, and the cards a test reads onto it.
#include "caresheet/formsoin/montant_local.h"
#include "../../../data/tests/bases_test.h"

#include "caresheet/affectation.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/edition_saisie.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/references_actes.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "velorand/utf8_qt.h"

namespace velorand::caresheet::formsoin::test {

using namespace velorand::data;
using namespace velorand::data::test;

// An amount as the form writes it, with the user's decimal separator.
inline QString L(const char* t) { return QString::fromLatin1(t).replace(u',', SeparateurDecimalUtilisateur()); }

class CrochetsFeuille : public ::testing::Test {
 protected:
  CrochetsFeuille() : CrochetsFeuille(Moteur::SQLite) {}
  explicit CrochetsFeuille(Moteur moteur) : b(moteur) {
    ctx.complementaires.gestioncmuactive = 1;
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    for (const auto& [code, prix] : {std::pair{"C", 25.0}, std::pair{"MPC", 5.0}})
      b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', ?, ?, ?)")
                      .arg(TableSaisieActes(ctx.parametres.suffixeeuro)),
                  {N(code), N(code), prix});
    ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3);
    // Null hooks: the wired ones.
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele);
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->Resize(QSize(12370, 10375));
    modele.donnerFocus(N("cp(0)"));
  }
  void taper(int rangee, const QString& texte) {
    for (QChar c : texte) controleur->cp_KeyPress(rangee, c);
  }
  const prestation_facturee& slot(int k) { return ctx.feuille.facfse.prest[static_cast<std::size_t>(k)]; }
  qint16 position(int ligne, int k) {
    return ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)].prestfac[static_cast<std::size_t>(k)];
  }
  // A general practitioner in convention, zone 1, and a regime-1 card.
  void generaliste() {
    SSVbloc situation;
    situation.champ = QList<QByteArray>(16);
    situation.champ[12] = "1";
    situation.champ[13] = "01";
    situation.champ[14] = "1";
    ctx.cartes.cps.situcps = {SSVbloc{}, situation};
    ctx.cartes.cps.situec = 1;
    ctx.cartes.praticien.categoriepraticien = N("R");
    ctx.cartes.vitale.assure.regime = N("01");
  }
  // A card read, its first beneficiary chosen, the sheet in FSE mode.
  void carteLue(const QList<BeneficiaireVitale>& beneficiaires) {
    ctx.cartes.vitale.benef = beneficiaires;
    ctx.cartes.benec = 1;
    ctx.cartes.vitalelue = true;
    ctx.feuille.facfse.ident.fsevalid = N("O");
  }
  // The rate table pays situation 0102 at 100 %.
  void situation0102ACentPourCent() {
    b->executer(N("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, tauxremb, "
                  "justifexo) values (0, ?, ?, 1, 'R', '00102', 100, 5)"),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(3999, 12, 31))});
  }
  CrochetsFormsoinFeuille& crochets() { return dynamic_cast<CrochetsFormsoinFeuille&>(controleur->crochets()); }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  std::unique_ptr<ControleurFormsoin> controleur;
};

}  // namespace velorand::caresheet::formsoin::test
