// The coverage of an invoice without card given by hand: a typed code or a
// label of the card, the ALD answer and its report on the typed lines, the
// patient's label and date, Alsace-Moselle; the checks that keep the dialog
// open, and Annuler and the close box that change nothing.

#include "droits_test.h"

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;
using namespace velorand::cards::rights::test;

namespace {

// Fixture for sheets filled in without a card. Each test starts from card layout 0 and three known
// label rows, scripts the dialog through fenetres.sansVitale, runs choisir() and then looks at
// what was written to the context, the boxes and the database.
class SansVitale : public DroitsTest {
 protected:
  SansVitale() {
    carte(0);
    // The table is emptied first, so that idents 1 to 3 and their labels are the only rows a test
    // can meet.
    ctx->bases->executer(QStringLiteral("delete from libellevitale"));
    const struct {
      int ident;
      const char *libelle, *equivalent;
    } lignes[] = {{1, "Exo ALD 100%", "10109"}, {2, "Alsace-Moselle 90%", "00105"}, {3, "Autre", "00100"}};
    // An equivalent has five digits: the ALD code, then the four of the situation, which start
    // with the regime. 10109 reads as 1, 01 and 09.
    for (const auto& l : lignes)
      ctx->bases->executer(QStringLiteral("insert into libellevitale (ident, libelle, couvertequiv) values (?, ?, ?)"),
                           {l.ident, QString::fromUtf8(l.libelle), QString::fromLatin1(l.equivalent)});
  }
  // The entry of the list whose label is `libelle`.
  static int entree(const ChoixDroitsSansVitale& d, const QString& libelle) {
    // The first entry with that exact label wins. The -1 given for a label not found is also what
    // the tests pass to selectionner() for no selection, so a misspelt label would quietly turn
    // into an empty choice.
    for (int i = 0; i < d.entrees().size(); ++i)
      if (d.entrees()[i].libelle == libelle) return i;
    return -1;
  }
  // Runs the whole path, from loading the dialog to applying its result. It returns 6 after oui(),
  // 7 after non(), and 2 when the dialog is cancelled or closed.
  int choisir() { return ChoisirDroitsSansVitale(*ctx, fenetres, *feuille); }
};

TEST_F(SansVitale, LeCodeTapeDonneLAldEtLesCodesDeSituation) {
  // Set to "O" beforehand, so that the "N" found at the end shows the answer was rewritten.
  ctx->feuille.facfse.aldfse = QStringLiteral("O");
  fenetres.sansVitale = {[](ChoixDroitsSansVitale& d) {
    EXPECT_TRUE(d.Label1.startsWith(QStringLiteral("Forcage FSE sans VITALE\n\rConfirmez-vous que le patient")));
    // With no label selected, the coverage can come only from the typed code.
    d.selectionner(-1);
    d.Text2 = QStringLiteral("10204");
    EXPECT_TRUE(d.oui());
  }};
  EXPECT_EQ(choisir(), 6);
  EtatCartes& c = ctx->cartes;
  EXPECT_EQ(c.reponsechoixdroits, 6);
  EXPECT_EQ(c.codecouverturesaisi, QStringLiteral("10204"));
  const BeneficiaireVitale& b = c.vitale.beneficiaire(1);
  // 10204 is cut into "1" for the ALD and "0204" for the situation. Both parts go to the raw
  // fields, at the positions of the current layout, and to the named members.
  EXPECT_EQ(b.champs[c.positions.poscodeald], QStringLiteral("1"));
  EXPECT_EQ(b.champs[c.positions.possituation], QStringLiteral("0204"));
  EXPECT_EQ(b.codeALD, QStringLiteral("1"));
  EXPECT_EQ(b.codeSituation, QStringLiteral("0204"));
  // No ALD answer asked (the frame is hidden): not in relation to the ALD.
  EXPECT_EQ(ctx->feuille.facfse.aldfse, QStringLiteral("N"));
  // cases.ald is an optional: it equals false only if the box was really written, since an
  // untouched one holds no value.
  EXPECT_EQ(cases.ald, false);
  EXPECT_EQ(cases.piece, 3);
  EXPECT_EQ(c.regimealsacemoselle, QStringLiteral("N"));
  EXPECT_EQ(cases.alsace, false);
  // The amounts are computed again once for the whole change, not once per field.
  EXPECT_EQ(soins.calculs, 1);
  EXPECT_TRUE(boites.questions().empty()) << textes().join(u'|').toStdString();
}

// As in the window: the load leaves the empty first entry selected, and the
// user types a code; the indicator follows the code the sheet takes.
TEST_F(SansVitale, LeCodeTapePoseAlsaceMoselleEtLaListeGardeSonEntree) {
  // The expected indicator follows the end of the typed code: 05 and 06 give Alsace-Moselle, 01
  // does not.
  const struct {
    const char* libelle;  // the entry left selected
    const char* code;
    bool alsace;
  } cas[] = {{"", "10105", true},
             {"", "00206", true},
             {"", "10101", false},
             {"Autre", "00106", true},
             {"Alsace-Moselle 90%", "00101", false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    // The script holds a reference to the loop's row, so it must be used up by choisir() within
    // the same turn.
    fenetres.sansVitale = {[&c](ChoixDroitsSansVitale& d) {
      if (*c.libelle) d.selectionner(entree(d, QString::fromUtf8(c.libelle)));
      // An entry is still selected here, unlike in the tests that pass -1, and the typed code must
      // win over it.
      EXPECT_GE(d.selection(), 0);
      d.Text2 = QString::fromLatin1(c.code);
      // The ALD question is answered in advance, because oui() can refuse while it is open, as the
      // test of the 100% label shows.
      d.reponseALD = 2;
      EXPECT_TRUE(d.oui());
    }};
    EXPECT_EQ(choisir(), 6);
    EXPECT_EQ(ctx->cartes.codecouverturesaisi, QString::fromLatin1(c.code));
    // In the last row the selected label says Alsace-Moselle but the code is 00101, and "N" is
    // expected: the code decides, not the label.
    EXPECT_EQ(ctx->cartes.regimealsacemoselle, c.alsace ? QStringLiteral("O") : QStringLiteral("N"));
    EXPECT_EQ(cases.alsace, c.alsace);
  }
}

TEST_F(SansVitale, LesFormatsRecentsGardentLeCodeHorsDuNomDuBeneficiaire) {
  for (int disposition : {1, 2}) {
    SCOPED_TRACE(disposition);
    // The card is set up again for each layout, which also removes what the previous turn wrote.
    carte(disposition);
    fenetres.sansVitale = {[](ChoixDroitsSansVitale& d) {
      d.selectionner(-1);
      d.Text2 = QStringLiteral("10204");
      EXPECT_TRUE(d.oui());
    }};
    EXPECT_EQ(choisir(), 6);
    const BeneficiaireVitale& b = ctx->cartes.vitale.beneficiaire(1);
    // In these layouts field 0 holds the name, so a code written at a wrong position would show up
    // here.
    EXPECT_EQ(b.champs[0], QStringLiteral("DUPONT"));
    EXPECT_EQ(ctx->cartes.codecouverturesaisi, QStringLiteral("10204"));
    EXPECT_EQ(b.codeSituation, QStringLiteral("0204"));
  }
}

TEST_F(SansVitale, LesMauvaisCodesGardentLeDialogueOuvertEtAnnulerNeChangeRien) {
  ctx->cartes.codecouverturesaisi = QStringLiteral("30100");  // a previous sheet's
  // A copy taken before the dialog, to compare the beneficiary's fields after each cancelled run.
  const CarteVitale avant = ctx->cartes.vitale;
  const QString refus = QStringLiteral("Entrez un libellé présent sur la carte VITALE ou l'attestation ou un code "
                                       "couverture correct");
  // Each script: wrong entries, then Annuler or the close box.
  for (bool boutonAnnuler : {true, false}) {
    SCOPED_TRACE(boutonAnnuler);
    fenetres.sansVitale = {[&](ChoixDroitsSansVitale& d) {
      d.selectionner(-1);
      // Four ways to be refused: nothing typed, a first digit of 4, only four digits, and a letter
      // among the five characters.
      for (const char* code : {"", "41234", "1234", "12a45"}) {
        d.Text2 = QString::fromLatin1(code);
        EXPECT_FALSE(d.oui()) << code;
      }
      // A label whose row is gone.
      ctx->bases->executer(QStringLiteral("delete from libellevitale where ident = 3"));
      // The last bad code must go, otherwise it would be judged instead of the label. The list was
      // loaded before the row was deleted, so it still offers "Autre" and only the lookup in oui()
      // fails.
      d.Text2.clear();
      d.selectionner(entree(d, QStringLiteral("Autre")));
      // Proves that the label was found: -1 or the empty first entry would test something else.
      ASSERT_GT(d.selection(), 0);
      EXPECT_FALSE(d.oui());
      EXPECT_FALSE(d.ferme());
      // On the second turn the script ends with the dialog still open, which stands for the close
      // box.
      if (boutonAnnuler) d.annuler();
    }};
    EXPECT_EQ(choisir(), 2);
    // Four refused codes and one unknown label make five messages, in the order they were tried.
    ASSERT_EQ(textes().size(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(textes()[i], refus);
    EXPECT_EQ(textes()[4], QStringLiteral(" libellé vitale inconnu "));
    EXPECT_EQ(ctx->cartes.reponsechoixdroits, 2);
    // The answer 2 is recorded, but the earlier code, the card's fields and the boxes stay as they
    // were.
    EXPECT_EQ(ctx->cartes.codecouverturesaisi, QStringLiteral("30100"));
    EXPECT_EQ(ctx->cartes.vitale.beneficiaire(1).champs, avant.beneficiaire(1).champs);
    EXPECT_EQ(soins.calculs, 0);
    EXPECT_FALSE(cases.ald.has_value());
    // The messages are dropped and row 3 is put back, so that the second turn starts like the
    // first and counts its own five messages.
    boites = DialoguesScriptees{};
    ctx->bases->executer(
        QStringLiteral("insert into libellevitale (ident, libelle, couvertequiv) values (3, 'Autre', '00100')"));
  }
}

TEST_F(SansVitale, UnLibelleCentPourCentDemandeLAldEtEnregistreLaLignePatient) {
  patient();
  ctx->cartes.vitale.assure.regime = QStringLiteral("02");
  ctx->bases->executer(QStringLiteral("update patient set libellecartevitale = 1, datefincentpcent = ? where "
                                      "identifiant = 7"),
                       {ctx->bases->valeurDate(QDate(2026, 12, 31))});
  // Three lines are in use and the fourth stays empty, to see where the report of the ALD answer
  // stops.
  for (int i = 0; i < 3; ++i) ctx->feuille.saisiefse[i].prestasaisie = QStringLiteral("C");
  boites.repondre(Dialogues::Ok);   // the ALD message
  boites.repondre(Dialogues::Oui);  // report on the lines typed
  fenetres.sansVitale = {[](ChoixDroitsSansVitale& d) {
    // The patient's label is selected at load, with its date.
    ASSERT_EQ(d.entrees()[d.selection()].libelle, QStringLiteral("Exo ALD 100%"));
    EXPECT_TRUE(d.Frame2Visible);
    EXPECT_EQ(d.Text1, QStringLiteral("31/12/2026"));
    // The ALD question has no answer yet, so the dialog stays open and shows the first of the two
    // messages checked below.
    EXPECT_FALSE(d.oui());
    d.reponseALD = 1;
    // The date is typed without separators: 30062027 is read as 30 June 2027 and must reach the
    // patient's row.
    d.Text1 = QStringLiteral("30062027");
    EXPECT_TRUE(d.Text1_Change());
    EXPECT_TRUE(d.oui());
  }};
  EXPECT_EQ(choisir(), 6);
  ASSERT_EQ(textes().size(), 2);
  EXPECT_EQ(textes()[0], QStringLiteral("Réponse à la question soins en rapport avec l'ALD obligatoire"));
  // The label's regime 01 replaced by the assured person's 02.
  EXPECT_EQ(ctx->cartes.codecouverturesaisi, QStringLiteral("10209"));
  EXPECT_EQ(ctx->feuille.facfse.aldfse, QStringLiteral("O"));
  EXPECT_EQ(cases.ald, true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ctx->feuille.saisiefse[i].ald, QStringLiteral("O"));
  EXPECT_TRUE(ctx->feuille.saisiefse[3].ald.isEmpty());
  QSqlQuery q = ctx->bases->executer(
      QStringLiteral("select libellecartevitale, datefincentpcent from patient where identifiant = 7"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(data::BasesDonnees::lireDate(q.value(1)), QDate(2027, 6, 30));
}

TEST_F(SansVitale, LibelleSansEquivalentAlsaceEtNon) {
  patient();
  ctx->bases->executer(QStringLiteral("update patient set libellecartevitale = 99 where identifiant = 7"));
  ctx->feuille.facfse.aldfse = QStringLiteral("O");
  // A label without equivalent code.
  ChoixDroitsSansVitale d(boites, 0, {{QString(), 0}, {QStringLiteral("Sans équivalent"), 5}}, QStringLiteral("01"),
                          LirePatientDroits(*ctx), false, [](qint32 ident) -> std::optional<QString> {
                            // An empty string means a known label without equivalent, while
                            // nullopt means that the label does not exist. Only the first lets
                            // oui() succeed.
                            if (ident == 5) return QString();
                            return std::nullopt;
                          });
  // A label the list does not hold: the empty first entry.
  EXPECT_EQ(d.selection(), 0);
  d.selectionner(1);
  // A text that is not a date is reported by Text1_Change() but does not hold back oui(); no date
  // is recorded, as the null read below shows.
  d.Text1 = QStringLiteral("pas une date");
  EXPECT_FALSE(d.Text1_Change());
  EXPECT_TRUE(d.oui());
  AppliquerDroitsSansVitale(*ctx, d.resultat(), *feuille);
  EXPECT_EQ(ctx->cartes.reponsechoixdroits, 6);
  // Three scripts, used in order by the three calls of choisir() further down. The checks that
  // come first still concern the result applied above.
  fenetres.sansVitale = {[](ChoixDroitsSansVitale& choix) {
                           choix.selectionner(entree(choix, QStringLiteral("Alsace-Moselle 90%")));
                           EXPECT_TRUE(choix.oui());
                         },
                         [](ChoixDroitsSansVitale& choix) {
                           choix.selectionner(-1);
                           choix.Text2 = QStringLiteral("00206");
                           EXPECT_TRUE(choix.oui());
                         },
                         [](ChoixDroitsSansVitale& choix) { choix.non(); }};
  // Without an equivalent the code becomes 00100, that is ALD code 0 and situation 0100.
  EXPECT_EQ(ctx->cartes.codecouverturesaisi, QStringLiteral("00100"));
  const PositionsVitale& p = ctx->cartes.positions;
  EXPECT_EQ(ctx->cartes.vitale.beneficiaire(1).champs[p.poscodeald], QStringLiteral("0"));
  EXPECT_EQ(ctx->cartes.vitale.beneficiaire(1).champs[p.possituation], QStringLiteral("0100"));
  // ALD code "0": the ALD box and aldfse are left alone.
  EXPECT_EQ(ctx->feuille.facfse.aldfse, QStringLiteral("O"));
  EXPECT_FALSE(cases.ald.has_value());
  QSqlQuery q = ctx->bases->executer(
      QStringLiteral("select libellecartevitale, datefindroits from patient where identifiant = 7"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 5);
  EXPECT_TRUE(q.value(1).isNull());

  EXPECT_EQ(choisir(), 6);
  EXPECT_EQ(ctx->cartes.codecouverturesaisi, QStringLiteral("00105"));
  EXPECT_EQ(ctx->cartes.regimealsacemoselle, QStringLiteral("O"));
  EXPECT_EQ(choisir(), 6);
  EXPECT_EQ(ctx->cartes.regimealsacemoselle, QStringLiteral("O"));
  EXPECT_EQ(cases.alsace, true);

  // "&NON": no coverage code any more; the card keeps what was written.
  EXPECT_EQ(choisir(), 7);
  EXPECT_TRUE(ctx->cartes.codecouverturesaisi.isEmpty());
  // 0206 is left from the 00206 typed in the previous dialog.
  EXPECT_EQ(ctx->cartes.vitale.beneficiaire(1).champs[p.possituation], QStringLiteral("0206"));
}

}  // namespace
