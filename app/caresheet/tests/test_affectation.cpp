// Binding the parsed acts of an entry line to act slots: reuse of a line's
// slots, new acts, release, the slot limit, the sheet date not yet a date,
// NGAP and CCAM filling.
#include "../../data/tests/bases_test.h"

#include "caresheet/referentiel_ccam.h"
#include "caresheet/affectation.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"

#include <QSet>
#include "caresheet/tests/referentiel_vide.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// A CCAM reference of a few acts: the SRT ones, and one created outside it.
class ReferentielDeTest : public velorand::test::ReferentielVide {
 public:
  QSet<QString> srt{QStringLiteral("QZFA001")};
  QSet<QString> local{QStringLiteral("QZFA001"), QStringLiteral("HORS001")};
  Montant prixHors = Montant::DepuisCentimes(12000);
  bool zApplicable = false;
  bool ActeExisteSRT(const QDate&, const QString& code) override { return srt.contains(code); }
  bool ActeExisteLocal(const QString& code) override { return local.contains(code); }
  Montant PrixUnitaireActe(const QString&) override { return prixHors; }
  QString CodeRegroupementActe(const QString&) override { return QStringLiteral("ADC"); }
  bool ModificateursActe(const QDate&, const QString&, QString&, const QString& m) override {
    return zApplicable && m == QLatin1String("Z");
  }
  bool LibelleCodeTB113(const QString&) override { return true; }
};

ActeAnalyse acte(const char* code, const char* coefficient = "1", double prix = 0, qint32 quantite = 1) {
  ActeAnalyse a;
  a.codesaisi = QString::fromLatin1(code);
  a.coefficient = QString::fromLatin1(coefficient);
  a.prixunitaire = prix;
  a.quantite = quantite;
  return a;
}

class Affectation : public ::testing::Test {
 protected:
  Affectation() : b(Moteur::SQLite) {
    ctx.fichierinilocal = QString::fromStdString(b.espace().path("vlsoin.ini"));
    entrees.datefds = QStringLiteral("10/03/2025");
  }

  bool affecter(int ligne, const QList<ActeAnalyse>& actes) {
    return AffecterLignePrestations(ctx, ligne, actes, entrees, ccam);
  }
  const prestation_facturee& slot(int k) { return ctx.feuille.facfse.prest[static_cast<std::size_t>(k)]; }
  qint16 position(int ligne, int k) {
    return ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)].prestfac[static_cast<std::size_t>(k)];
  }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  EntreesAffectation entrees;
  ReferentielDeTest ccam;
};

}  // namespace

TEST_F(Affectation, ReutilisationAjoutEtLiberation) {
  ASSERT_TRUE(affecter(0, {acte("C", "1", 26.5), acte("K", "12/2", 2.15)}));
  ASSERT_TRUE(affecter(1, {acte("V", "1", 30)}));
  EXPECT_EQ(position(0, 0), 1);
  EXPECT_EQ(position(0, 1), 2);
  EXPECT_EQ(position(1, 0), 3);
  EXPECT_EQ(slot(2).coefficient, Decimal::Entier(12));
  EXPECT_EQ(slot(2).diviseur, Decimal::Entier(2));
  EXPECT_EQ(slot(2).montantpaye, Montant::DepuisCentimes(1290));  // 12 / 2 x 2.15
  EXPECT_EQ(slot(1).montantpaye, Montant::DepuisCentimes(2650));

  // One act more: the new one takes the first free slot, the others stay.
  ASSERT_TRUE(affecter(0, {acte("C", "1", 26.5), acte("K", "12/2", 2.15), acte("IFD", "1", 2.5)}));
  EXPECT_EQ(position(0, 2), 4);
  EXPECT_EQ(position(0, 0), 1);

  // The same act typed again changes nothing, typed amounts included.
  ctx.feuille.facfse.prest[1].montantpaye = Montant::DepuisCentimes(9999);
  ASSERT_TRUE(affecter(0, {acte("C", "1", 26.5), acte("K", "12/2", 2.15), acte("IFD", "1", 2.5)}));
  EXPECT_EQ(slot(1).montantpaye, Montant::DepuisCentimes(9999));
  // Another act in the same position is refilled in the same slot.
  ASSERT_TRUE(affecter(0, {acte("CS", "1", 30), acte("K", "12/2", 2.15), acte("IFD", "1", 2.5)}));
  EXPECT_EQ(slot(1).presta, QStringLiteral("CS"));
  EXPECT_EQ(slot(1).montantpaye, Montant::DepuisCentimes(3000));

  // Down to one act: the slots of the second and third are freed.
  ASSERT_TRUE(affecter(0, {acte("CS", "1", 30)}));
  EXPECT_EQ(position(0, 1), 0);
  EXPECT_EQ(position(0, 2), 0);
  EXPECT_TRUE(slot(2).presta.isEmpty());
  EXPECT_TRUE(slot(4).presta.isEmpty());
  EXPECT_EQ(slot(3).presta, QStringLiteral("V"));
  // A freed slot is the next one taken.
  ASSERT_TRUE(affecter(2, {acte("C", "1", 26.5)}));
  EXPECT_EQ(position(2, 0), 2);
}

TEST_F(Affectation, FormesDuCoefficient) {
  const struct { const char* texte; Decimal coefficient; Decimal diviseur; } cas[] = {
      {"12/2", Decimal::Entier(12), Decimal::Entier(2)},
      {"1.5", Decimal(15, 1), Decimal::Entier(1)},
      {"2.5/4", Decimal(25, 1), Decimal::Entier(4)},
      {"3", Decimal::Entier(3)  , Decimal::Entier(1)},
      {"abc", Decimal(), Decimal::Entier(1)},
      {"12/x", Decimal::Entier(12), Decimal()},
      {".5", Decimal(5, 1), Decimal::Entier(1)},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    Decimal coef, div;
    LireCoefficientDiviseur(QString::fromLatin1(c.texte), coef, div);
    EXPECT_EQ(coef, c.coefficient);
    EXPECT_EQ(div, c.diviseur);
  }
  // A divisor of 0 prices nothing rather than failing.
  EXPECT_EQ(MontantActe(Decimal::Entier(12), Decimal::Entier(1), Decimal(), Decimal::Entier(3)), Montant());
  EXPECT_EQ(MontantActe(Decimal(15, 1), Decimal::Entier(2), Decimal::Entier(1), Decimal(215, 2)),
            Montant::DepuisCentimes(645));
}

TEST_F(Affectation, LimiteDesEmplacements) {
  // Slots 1 to 199 taken by other lines: two acts fit, the third is refused.
  for (int k = 1; k <= 199; ++k) ctx.feuille.facfse.prest[static_cast<std::size_t>(k)].presta = QStringLiteral("X");
  EXPECT_FALSE(affecter(0, {acte("C"), acte("V"), acte("K")}));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte,
            QStringLiteral("Nombre maximum de prestations atteint pour une feuille de soins ... La saisie est ignorée"));
  EXPECT_EQ(position(0, 0), 200);
  EXPECT_EQ(position(0, 1), 201);
  EXPECT_EQ(position(0, 2), 0);
  EXPECT_EQ(slot(201).presta, QStringLiteral("V"));
  // Exactly up to the limit: accepted.
  EXPECT_TRUE(affecter(0, {acte("C"), acte("V")}));
  EXPECT_EQ(boites.questions().size(), 1u);
}

TEST_F(Affectation, DateDeFeuilleInvalideNePartagePasDEmplacement) {
  entrees.datefds = QStringLiteral("31/02/2025");
  ASSERT_TRUE(affecter(0, {acte("C", "1", 26.5), acte("V", "1", 30), acte("K", "2", 2.15)}));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(position(0, k), 0) << k;
  // Once the date is valid every act finds a slot of its own.
  entrees.datefds = QStringLiteral("28/02/2025");
  ASSERT_TRUE(affecter(0, {acte("C", "1", 26.5), acte("V", "1", 30), acte("K", "2", 2.15)}));
  EXPECT_EQ(position(0, 0), 1);
  EXPECT_EQ(position(0, 1), 2);
  EXPECT_EQ(position(0, 2), 3);
  EXPECT_EQ(slot(3).presta, QStringLiteral("K"));
  // A date gone bad again leaves bound acts as they were.
  entrees.datefds = QStringLiteral("xx");
  ASSERT_TRUE(affecter(0, {acte("CS", "1", 30), acte("V", "1", 30), acte("K", "2", 2.15)}));
  EXPECT_EQ(slot(1).presta, QStringLiteral("C"));
}

TEST_F(Affectation, AMEAldEtLieu) {
  ctx.feuille.facfse.aldfse = QStringLiteral("O");
  ctx.feuille.facfse.lieuexecfse = 3;
  entrees.ame = true;
  ActeAnalyse a = acte("C", "1", 26.5);
  a.qualifdepense = QStringLiteral("D");
  ASSERT_TRUE(affecter(0, {a, acte("QZFA001", "1", 50)}));
  EXPECT_EQ(slot(1).qualifdep, QStringLiteral("N"));
  EXPECT_EQ(slot(2).qualifdep, QStringLiteral("N"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].ald, QStringLiteral("O"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].lieuexec, 3);
}

TEST_F(Affectation, ActesCCAM) {
  ASSERT_TRUE(affecter(0, {acte("QZFA001", "1", 41.8)}));
  const prestation_facturee& p = slot(1);
  EXPECT_TRUE(p.prestaCCAM);
  EXPECT_EQ(p.activiteCCAM, QStringLiteral("1"));
  EXPECT_EQ(p.phasetraitementCCAM, QStringLiteral("0"));
  EXPECT_EQ(p.codjustifCCAM, QStringLiteral("0"));
  EXPECT_EQ(p.montantpaye, Montant::DepuisCentimes(4180));
  EXPECT_FALSE(p.donneeforcee[1]);

  // Created outside the reference: its own price, forced; above 120 the justification "C".
  const struct { qint64 centimes; const char* justif; bool force0; } cas[] = {{12000, "0", false}, {12001, "C", true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.centimes);
    ccam.prixHors = Montant::DepuisCentimes(c.centimes);
    ASSERT_TRUE(affecter(1, {}));
    ASSERT_TRUE(affecter(1, {acte("HORS001")}));
    const prestation_facturee& h = slot(position(1, 0));
    EXPECT_TRUE(h.prestaCCAM);
    EXPECT_EQ(h.codjustifCCAM, QString::fromLatin1(c.justif));
    EXPECT_EQ(h.donneeforcee[0], c.force0);
    EXPECT_TRUE(h.donneeforcee[1] && h.donneeforcee[2] && h.donneeforcee[3]);
    EXPECT_EQ(h.montantpaye, Montant::DepuisCentimes(c.centimes));
    EXPECT_EQ(h.regroupementCCAM, QStringLiteral("ADC "));
  }

  // Modifier Z where the settings ask for it and the act allows it.
  EcrireTexte(ctx.fichierinilocal, "options", "modificateurz", QStringLiteral("1"));
  ccam.zApplicable = true;
  ASSERT_TRUE(affecter(2, {acte("QZFA001", "1", 41.8)}));
  const prestation_facturee& z = slot(position(2, 0));
  EXPECT_EQ(z.modCCAM.modAMO[1], QStringLiteral("Z"));
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(z.modCCAM.modAMO[static_cast<std::size_t>(i)], QStringLiteral(" "));
}

TEST_F(Affectation, EntentePrealableSansLecteur) {
  ctx.cartes.sanslecteur = true;
  ctx.cartes.cps.situec = 1;
  SSVbloc situation;
  situation.champ = QList<QByteArray>(14);
  situation.champ[13] = "01";
  ctx.cartes.cps.situcps[1] = situation;
  b->executer(QStringLiteral("insert into entente (codeprestation, coefficient, specialite) values ('K', 50, 1)"));
  EcrireTexte(ctx.fichierinilocal, "options", "defautcodeep", QStringLiteral("2"));
  EcrireTexte(ctx.fichierinilocal, "options", "dateepcommeprescription", QStringLiteral("1"));
  entrees.dateprescription = QStringLiteral("12/03/2009");
  entrees.concerneALD = true;

  ASSERT_TRUE(affecter(0, {acte("K", "50", 2.15)}));
  EXPECT_EQ(slot(1).ep, QStringLiteral("2"));
  EXPECT_EQ(slot(1).datep, QStringLiteral("12/03/2009"));
  EXPECT_EQ(slot(1).codjustif, 4);
  // The same act on another line: already in the list of answers.
  ASSERT_TRUE(affecter(1, {acte("K", "50", 2.15)}));
  EXPECT_EQ(slot(2).ep, QStringLiteral(" "));
  EXPECT_EQ(slot(2).datep.trimmed(), QString());
  // Another coefficient asks nothing.
  ASSERT_TRUE(affecter(2, {acte("K", "30", 2.15)}));
  EXPECT_EQ(slot(3).ep, QStringLiteral(" "));
}
