// test-servers: postgres
// Care-sheet drafts on the draft base, both engines: stored, reloaded on a
// workstation whose decimal separator is a comma (slots renumbered, shown
// lines handed to the form), replaced, deleted after a save; the refusals,
// a malformed block, and a failure in the middle of a store that leaves the
// earlier draft whole.
#include "../../data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "payments/brouillons.h"

#include <QLocale>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

Montant M(const char* t) { return Montant::DepuisTexte(QString::fromLatin1(t)); }

class EssaiBrouillons : public ::testing::TestWithParam<Moteur> {
 protected:
  BasesDeTest b{GetParam()};
  velorand::testing::ContexteEssai essai{b.poste(nullptr, BasesDeTest::Connexion::Aucune)};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  PatientBrouillon patient{true, 12, QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("1690175123456")};

  EssaiBrouillons() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ctx.cartes.benec = 1;
    ctx.cartes.praticien.idpscourant = 3;
    ctx.parametres.brouillonsactifs = 1;
    ctx.feuille.formsoin.param.nblignesfeuille = 1;
    remplir(ctx.feuille, "C+MCS");
  }
  ~EssaiBrouillons() override { QLocale::setDefault(QLocale::c()); }

  // Line 0: two acts in slots 4 and 7; line 1: one act in slot 9.
  static void remplir(sheet::EtatFeuille& f, const char* ligne0) {
    auto acte = [&](int k, const char* code, const char* prix) {
      f.facfse.prest[k].presta = QString::fromLatin1(code);
      f.facfse.prest[k].montantpaye = M(prix);
      f.facfse.prest[k].qualifdep = QStringLiteral("N");
    };
    acte(4, "C", "23.50");
    acte(7, "MCS", "-12.5");
    acte(9, "K", "19.2");
    f.saisiefse[0] = sheet::lignesaisie{};
    f.saisiefse[0].prestasaisie = QString::fromLatin1(ligne0);
    f.saisiefse[0].datesaisie = QStringLiteral("10/03/2025");
    f.saisiefse[0].prestfac[0] = 4;
    f.saisiefse[0].prestfac[1] = 7;
    f.saisiefse[1].prestasaisie = QStringLiteral("K");
    f.saisiefse[1].ordo = QStringLiteral("O");
    f.saisiefse[1].prestfac[0] = 9;
    f.facfse.tpamo = QStringLiteral("O");
    f.facfse.lieuexecfse = 2;
    f.facfse.nomprescrip = QStringLiteral("DURAND");
  }

  qint64 nombre(const char* sql) { return compter(*b, QString::fromLatin1(sql)); }
};

TEST_P(EssaiBrouillons, StockeRechargeRemplaceSupprime) {
  Brouillons br(ctx, *b);
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  const qint32 premier = br.codebrouillon;
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_FSE"), 5);
  QSqlQuery q = b->executer(QStringLiteral("SELECT SFSE_SSVBLOC FROM brouillon_FSE ORDER BY SFSE_CODE"));
  QStringList textes;
  while (q.next()) textes << q.value(0).toString();
  EXPECT_TRUE(textes[1].contains(QStringLiteral(" 23.5"))) << textes[1].toStdString();
  EXPECT_TRUE(textes[2].contains(QStringLiteral("-12.5"))) << textes[2].toStdString();

  // The same patient again: one draft left, the new one.
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  EXPECT_NE(br.codebrouillon, premier);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_DES"), 1);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_FSE"), 5);

  // Reloaded on a fresh sheet: slots 1, 2, 3; line 0 shown, line 1 copied only.
  ctx.feuille = sheet::EtatFeuille{};
  ctx.feuille.formsoin.param.nblignesfeuille = 1;
  Brouillons relecture(ctx, *b);
  QList<QPair<int, int>> affichees;
  ASSERT_TRUE(relecture.RechargerBrouillonPatient(12, [&](int l, int r) { affichees.append({l, r}); }));
  EXPECT_EQ(affichees, (QList<QPair<int, int>>{{0, 0}}));
  const sheet::EtatFeuille& f = ctx.feuille;
  EXPECT_EQ(f.saisiefse[0].prestasaisie, QStringLiteral("C+MCS"));
  EXPECT_EQ(f.saisiefse[1].ordo, QStringLiteral("O"));
  EXPECT_EQ(f.saisiefse[0].prestfac[0], 1);
  EXPECT_EQ(f.saisiefse[0].prestfac[1], 2);
  EXPECT_EQ(f.saisiefse[0].prestfac[2], 0);
  EXPECT_EQ(f.saisiefse[1].prestfac[0], 3);
  EXPECT_EQ(f.facfse.prest[1].montantpaye, M("23.50"));
  EXPECT_EQ(f.facfse.prest[2].montantpaye, M("-12.50"));
  EXPECT_EQ(f.facfse.prest[3].presta, QStringLiteral("K"));
  EXPECT_EQ(f.facfse.prest[3].qualifdep, QStringLiteral("N"));
  EXPECT_EQ(f.facfse.tpamo, QStringLiteral("O"));
  EXPECT_EQ(f.facfse.lieuexecfse, 2);
  EXPECT_EQ(f.facfse.nomprescrip, QStringLiteral("DURAND"));

  // After a save: No keeps it, Yes deletes it.
  boites.repondre(Dialogues::Non);
  relecture.ProposerSuppressionBrouillon(12);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_DES"), 1);
  boites.repondre(Dialogues::Oui);
  relecture.ProposerSuppressionBrouillon(12);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_DES"), 0);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_FSE"), 0);
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Suppression de la feuille en préparation dans le brouillon ?"));
  // Nothing left: no question.
  relecture.ProposerSuppressionBrouillon(12);
  EXPECT_EQ(boites.questions().size(), 2u);
}

// A row that took a date and no act between two lines of acts: the draft
// keeps the acts after it, and an act after a slot without code.
TEST_P(EssaiBrouillons, LesActesApresUneLigneDateeSansActeSontGardes) {
  ctx.feuille.saisiefse[2] = ctx.feuille.saisiefse[1];
  ctx.feuille.saisiefse[1] = sheet::lignesaisie{};
  ctx.feuille.saisiefse[1].datesaisie = QStringLiteral("11/03/2025");
  ctx.feuille.saisiefse[0].prestfac[1] = 20;  // a slot without code
  ctx.feuille.saisiefse[0].prestfac[2] = 7;
  Brouillons br(ctx, *b);
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  ctx.feuille = sheet::EtatFeuille{};
  ctx.feuille.formsoin.param.nblignesfeuille = 1;
  Brouillons relecture(ctx, *b);
  ASSERT_TRUE(relecture.RechargerBrouillonPatient(12, [](int, int) {}));
  const sheet::EtatFeuille& f = ctx.feuille;
  EXPECT_EQ(f.saisiefse[0].prestasaisie, QStringLiteral("C+MCS"));
  EXPECT_EQ(f.facfse.prest[static_cast<std::size_t>(f.saisiefse[0].prestfac[1])].presta, QStringLiteral("MCS"));
  EXPECT_EQ(f.saisiefse[1].prestasaisie, QStringLiteral("K"));
  ASSERT_GT(f.saisiefse[1].prestfac[0], 0);
  EXPECT_EQ(f.facfse.prest[static_cast<std::size_t>(f.saisiefse[1].prestfac[0])].presta, QStringLiteral("K"));
}

// The header row of a stored draft, and the offer to delete it after a save:
// a question whose Enter keeps the draft.
TEST_P(EssaiBrouillons, EnteteDuBrouillonEtQuestionParDefautNon) {
  ctx.cartes.cps.bloc1cps.champ = {"8", "8", "1012345678", "9", "DUPONT"};
  ctx.cartes.cps.bloc1cps.nbchamps = 5;
  ctx.cartes.cps.situec = 2;
  ctx.cartes.vitale.centreinfo = QStringLiteral("123");
  ctx.feuille.facfse.datfse = QDate(2025, 3, 10);
  ctx.feuille.facfse.idprescripteur = QStringLiteral("12345678");
  Brouillons br(ctx, *b);
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  QSqlQuery q = b->executer(
      QStringLiteral("SELECT SDES_TYPE_FSE, SDES_IDENT_PS, SDES_CLE_IDENT_PS, SDES_NO_SITU, SDES_CENTREINFO, "
                     "SDES_NOFSEANN, SDES_FSE_SIGNEE, SDES_CODE_PRATICIEN, SDES_NOPATIENT, SDES_NOMPATIENT, "
                     "SDES_NOSECU, SDES_TPAMO, SDES_LIEUEXEC, SDES_NOM_PRESCRIPT, SDES_IDPRESCRIPTEUR, "
                     "SDES_NO_EMETTEUR, SDES_NOM_PRAT, SDES_DATFSE, SDES_DATEFSEANN FROM brouillon_DES"));
  ASSERT_TRUE(q.next());
  const QStringList attendu{"B", "10123456", "9", "2", "123", "0", "0", "3", "12", "MARTIN", "1690175123456",
                            "O", "2", "DURAND", "12345678", "", ""};
  for (int i = 0; i < attendu.size(); ++i)
    EXPECT_EQ(q.value(i).toString().trimmed(), attendu[i]) << "colonne " << i;
  EXPECT_EQ(q.value(17).toDate(), QDate(2025, 3, 10));
  EXPECT_TRUE(q.value(18).isNull());  // the zero date: no date

  // Unanswered: the default button, No, keeps the draft.
  br.ProposerSuppressionBrouillon(12);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].icone, Dialogues::Icone::Question);
  EXPECT_EQ(boites.questions()[0].boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_DES"), 1);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_FSE"), 5);
}

TEST_P(EssaiBrouillons, RefusEtBlocMalForme) {
  Brouillons br(ctx, *b);
  ctx.feuille.saisiefse[0].prestasaisie.clear();
  EXPECT_EQ(br.StockerBrouillon(patient), 0);
  ctx.feuille.saisiefse[0].prestasaisie = QStringLiteral("C");
  ctx.cartes.benec = 0;
  EXPECT_EQ(br.StockerBrouillon(patient), 0);
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Il faut au moins un acte sur la première ligne pour stocker au brouillon ! "));
  EXPECT_EQ(boites.questions()[1].texte, QStringLiteral("Il faut au moins choisir un patient pour stocker au brouillon ! "));
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_DES"), 0);

  // A line block of three fields stops the reload there.
  SSVbloc mauvais;
  mauvais.typegroupe = GroupeLigneBrouillon;
  mauvais.champ = {"11/03/2025", "V", ""};
  mauvais.nbchamps = 3;
  SSVbloc bon = mauvais;
  bon.champ = {"10/03/2025", "G", "", ""};
  bon.nbchamps = 4;
  br.blocsbrouillon = {bon, mauvais, bon, SSVbloc{}};
  ctx.feuille = sheet::EtatFeuille{};
  br.ChargerBrouillon(0, {});
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("probleme de stockage du brouillon : saisie"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, QStringLiteral("G"));
  EXPECT_TRUE(ctx.feuille.saisiefse[1].prestasaisie.isEmpty());
}

TEST_P(EssaiBrouillons, UneLectureEchoueeNeChargeRienDuBrouillonPrecedent) {
  Brouillons br(ctx, *b);
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  ASSERT_EQ(br.RecupererBrouillon(br.codebrouillon), -1);
  ASSERT_FALSE(br.blocsbrouillon.empty());
  b->executer(QStringLiteral("DROP TABLE brouillon_FSE"));
  EXPECT_EQ(br.RecupererBrouillon(br.codebrouillon), 0);
  EXPECT_TRUE(br.blocsbrouillon.empty());
}

// Kept after a save, the draft is marked with the invoice that billed it, on
// both engines: a later save leaves the first invoice's mark, the patient's
// choice no longer brings it back, and the list says it billed.
TEST_P(EssaiBrouillons, UnBrouillonGardeApresUnEnregistrementEstMarqueFacture) {
  Brouillons br(ctx, *b);
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  const qint32 code = br.codebrouillon;
  EXPECT_FALSE(br.Facturation(code).facture());
  boites.repondre(Dialogues::Non);
  br.ProposerSuppressionBrouillon(12, {5, QDate(2025, 3, 10)});
  boites.repondre(Dialogues::Non);
  br.ProposerSuppressionBrouillon(12, {7, QDate(2025, 3, 11)});
  const FactureBrouillon f = br.Facturation(code);
  EXPECT_EQ(f.numero, 5);
  EXPECT_EQ(f.date, QDate(2025, 3, 10));
  EXPECT_EQ(f.texte(), QStringLiteral("FSE n° 5 du 10/03/2025"));
  EXPECT_FALSE(br.RechargerBrouillonPatient(12, {}));
  const std::vector<ResumeBrouillon> liste = br.BrouillonsDuPraticien();
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].facture.numero, 5);
  // Taken back on purpose, it is there as it was kept.
  EXPECT_TRUE(br.RechargerBrouillon(code, {}));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, QStringLiteral("C+MCS"));
  // Kept again: the new draft is not billed.
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  EXPECT_FALSE(br.Facturation(br.codebrouillon).facture());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, EssaiBrouillons, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

// A block refused by the base in the middle of a store: the earlier draft
// of the patient is still there, whole.
TEST(BrouillonsPanne, UnEchecAuMilieuGardeLeBrouillonPrecedent) {
  BasesDeTest b{Moteur::SQLite};
  velorand::testing::ContexteEssai essai{b.poste(nullptr, BasesDeTest::Connexion::Aucune)};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.cartes.benec = 1;
  ctx.cartes.praticien.idpscourant = 3;
  ctx.feuille.saisiefse[0].prestasaisie = QStringLiteral("C");
  ctx.feuille.saisiefse[1].prestasaisie = QStringLiteral("V");
  const PatientBrouillon patient{true, 12, QStringLiteral("MARTIN"), QStringLiteral("Paul"), QString()};
  Brouillons br(ctx, *b);
  ASSERT_EQ(br.StockerBrouillon(patient), -1);
  const qint32 ancien = br.codebrouillon;

  b->executer(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON brouillon_FSE WHEN NEW.SFSE_SSVBLOC LIKE '%PANNE%' "
                             "BEGIN SELECT RAISE(ABORT, 'panne injectée'); END"));
  ctx.feuille.saisiefse[1].prestasaisie = QStringLiteral("PANNE");
  EXPECT_EQ(br.StockerBrouillon(patient), 0);
  EXPECT_FALSE(boites.questions().empty());
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT COUNT(*) FROM brouillon_DES")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT SDES_CODE FROM brouillon_DES")), ancien);
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT COUNT(*) FROM brouillon_FSE WHERE SFSE_CODE_STOCK = ?"), {ancien}), 2);
}

}  // namespace
