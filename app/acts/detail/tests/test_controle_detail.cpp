// The CCAM check of the detailed entry, on the test's own reference through
// the SRT stand-in (scripted where its demo rules cannot answer), with the
// forcing dialog scripted and real bases.
#include "acts/detail/tests/detail_test.h"

#include "acts/controles_ccam.h"
#include "common/profil.h"

#include <iostream>

using namespace velorand;
using namespace velorand::actes;
using namespace velorand::actes::test;

namespace {

class ControleDetail : public AvecSaisieDetaillee {
 public:
  using AvecReferentielCCAM::ctx;
  using AvecSaisieDetaillee::controleur;

  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    // Four modifier positions; GGGG007 needs a radiology approval.
    Referentiel(std::string(kReferentielTest) + "parametre|TB15-2||4\n"
                "acte|GGGG007|1|20200101||1|1|N|N|0|N||Court G|Long G|\n"
                "activite|GGGG007|1|Activité 1|1|ADI||O|N|0|01|0|0\n"
                "prix|GGGG007|1|0|1|20200101|4000|0\n");
    Situation();
    BeneficiaireNeLe("19800101");
    // The rules over the whole entry find nothing unless a test says otherwise.
    Script("C-Association", {QStringLiteral("groupe|3531")});
    Script("C-Compatibilite", {QStringLiteral("groupe|3531")});
  }
  void BeneficiaireNeLe(const char* naissance) {
    ctx->cartes.vitale.benef.resize(1);
    ctx->cartes.vitale.benef[0].naissance = QString::fromLatin1(naissance);
  }
  void Script(const std::string& regle, const QStringList& blocs) {
    velorand::testing::writeFile(ws_.path("srt/regle_" + regle + ".txt"),
                                 blocs.join(QStringLiteral("\n---\n")).toStdString());
  }
  prestation_facturee& ActePublic(int j, int s, const char* code, bool ccam = true) { return Acte(j, s, code, ccam); }
  // An act as the entry would leave it right: its regroupement, no exoneration.
  static prestation_facturee& Propre(prestation_facturee& p, const char* regroupement = "ADE") {
    p.regroupementCCAM = Fixe(QString::fromLatin1(regroupement), 4);
    p.codjustifCCAM = QStringLiteral("0");
    p.tauxremb = 70;
    return p;
  }
  // The errors of the last check: "line/slot code message".
  QStringList Erreurs() {
    QStringList e;
    for (const ErreurCCAM& x : ctx->actes.erreursCCAM) {
      const QString code = x.ligne >= 1 && x.ligne <= detail().lignesCCAM.size()
                               ? W(x.ligne).controles[static_cast<std::size_t>(x.controle)].code
                               : QString();
      e << QStringLiteral("%1/%2 %3 %4").arg(x.ligne).arg(x.controle).arg(code, x.message);
    }
    return e;
  }
};

// An NGAP act in slot `s` of line 0.
prestation_facturee& NGAP(ControleDetail& t, int s, const char* code) {
  prestation_facturee& p = t.ActePublic(0, s, code, false);
  p.ep = QStringLiteral(" ");
  return p;
}

TEST_F(ControleDetail, ErrorsOfAnEntry) {
  const struct {
    const char* cas;
    std::function<void(ControleDetail&)> saisie;
    QStringList erreurs;
  } cas[] = {
      {"act out of force: one error, the association still asked",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "BBBB002"));
         Propre(t.ActePublic(0, 2, "AAAA001"));
         t.Script("C-Association", {QStringLiteral("groupe|3320|1||N")});
       },
       {N("1/1 CC8 Acte non valide à la date des soins : BBBB002"), N("1/6 CC1 Association non prévue : vous devez indiquer un code association pour la prestation BBBB002")}},
      {"travel IK refused",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "FFFF006")).remboursementexceptionnelCCAM = QStringLiteral("O");
         NGAP(t, 2, "IK");
       },
       {N("1/15 RC6 Acte FFFF006 incompatible avec prestation IK")}},
      {"F twice on a working Tuesday",
       [](ControleDetail& t) {
         prestation_facturee& p = Propre(t.ActePublic(0, 1, "AAAA001"));
         p.modCCAM.modAMO[1] = QStringLiteral("F");
         p.modCCAM.modAMO[2] = QStringLiteral("F");
         t.ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("03/06/2025");
       },
       {N("1/19 RC11 Date d'exécution incompatible avec le modificateur Férie : 03/06/2025"), N("1/19 RC11 Date d'exécution incompatible avec le modificateur Férie : 03/06/2025")}},
      {"one tooth for two",
       [](ControleDetail& t) {
         prestation_facturee& p = Propre(t.ActePublic(0, 1, "DDDD004"), "TDS");
         p.detaildent = QStringLiteral("11");
         p.supplementchargeCCAM = QStringLiteral("C");
         p.remboursementexceptionnelCCAM = QStringLiteral("O");
         t.Script("C-Dent", {QStringLiteral("groupe|2200|1|O")});
       },
       {N("1/16 RC7 Acte nécessitant une entente préalable : DDDD004"), N("1/26 CC3 Acte complémentaire ne pouvant être facturé seul : DDDD004"), N("1/27 CC5 Le nombre minimum de dents à indiquer pour l'acte DDDD004 est 2")}},
      {"tooth refused by C-Dent",
       [](ControleDetail& t) {
         prestation_facturee& p = Propre(t.ActePublic(0, 1, "DDDD004"), "TDS");
         p.detaildent = QStringLiteral("11 21");
         p.supplementchargeCCAM = QStringLiteral("C");
         p.remboursementexceptionnelCCAM = QStringLiteral("O");
         t.Script("C-Dent", {QStringLiteral("groupe|2200|1|O|N")});
       },
       {N("1/16 RC7 Acte nécessitant une entente préalable : DDDD004"), N("1/22 RC14 Le numéro de dent 21 n'est pas compatible avec l'acte DDDD004"), N("1/26 CC3 Acte complémentaire ne pouvant être facturé seul : DDDD004")}},
      {"regroupement not the reference's", [](ControleDetail& t) { Propre(t.ActePublic(0, 1, "AAAA001"), "TDS"); }, {N("1/29 CC7 Le code regroupement indiqué pour l'acte AAAA001 ne correspond pas à celui indiqué dans le référentiel")}},
      {"RE against each act type",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001")).remboursementexceptionnelCCAM = QStringLiteral("O");
         Propre(t.ActePublic(0, 2, "FFFF006"));
       },
       {N("1/30 CC11 L'acte AAAA001 est remboursable, vous ne devez rien indiquer dans la colonne Remboursement Exceptionnel (RE)"), N("2/30 CC11 L'acte CCAM FFFF006 est remboursable selon circonstances, indiquez O ou N dans la colonne Remboursement Exceptionnel (RE)")}},
      {"a modifier on two lines",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001")).modCCAM.modAMO[1] = QStringLiteral("F");
         Propre(t.ActePublic(0, 2, "AAAA001")).modCCAM.modAMO[1] = QStringLiteral("F");
       },
       {N("1/25 RC18 Ce code modificateur ne peut pas être indiqué plus d'une fois sur l'ensemble de la facture : F"), N("2/25 RC18 Ce code modificateur ne peut pas être indiqué plus d'une fois sur l'ensemble de la facture : F")}},
      {"birth date after the care date",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001"));
         t.BeneficiaireNeLe("20260101");
       },
       {N("1/21 RC13 Acte incompatible avec l'age du bénéficiaire : AAAA001"), N("1/35 CC16 La date de naissance du bénéficiaire est postérieure à la date des soins")}},
      {"association P and N",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001"));
         prestation_facturee& p = Propre(t.ActePublic(0, 2, "FFFF006"));
         p.associationCCAM = QStringLiteral("1");
         p.remboursementexceptionnelCCAM = QStringLiteral("O");
         t.Script("C-Association", {QStringLiteral("groupe|3320|2||P\ngroupe|3320|1||N")});
       },
       {N("2/6 CC1 Association prévue : vous ne devez pas indiquer de code association pour la prestation FFFF006"), N("1/6 CC1 Association non prévue : vous devez indiquer un code association pour la prestation AAAA001")}},
      {"compatibility kind 4",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001"));
         t.Script("C-Compatibilite", {QStringLiteral("groupe|3320|1||4|Texte 4\ngroupe|3531")});
       },
       {N("1/37 RC17 Texte 4")}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    ctx->feuille = EtatFeuille{};
    BeneficiaireNeLe("19800101");
    Script("C-Association", {QStringLiteral("groupe|3531")});
    Script("C-Compatibilite", {QStringLiteral("groupe|3531")});
    c.saisie(*this);
    Ouvrir();
    EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), -1);
    EXPECT_EQ(Boites(), QStringList());
    EXPECT_EQ(Erreurs(), c.erreurs);
  }
}

}  // namespace
