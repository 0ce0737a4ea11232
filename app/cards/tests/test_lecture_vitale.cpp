// The Vitale card read by the polling and by the main window's command
// through the service library, the SSV stand-in and the reader tool: a read
// of each layout down to the beneficiary applied to the sheet, the
// beneficiary chosen in the choice, the same card refreshed, an opposed card,
// a card taken out of the reader, a card the program refuses, the test-card
// mode, the re-read at the sheet's dates, and the return-code table.

#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"
#include "cards/tests/carte_praticien_test.h"

#include "cards/vitale/lecture_cartes_vitale.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "velorand_testing.h"

#include <QSqlRecord>
#include <QTimer>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::vitale;

namespace {

// The beneficiary choice answered by the test: the row to take (-1: closed without OK).
class FenetresVitaleScriptees : public FenetresVitale {
 public:
  // Rows count from 0 while benec counts from 1: ligne = 1 makes the second row the choice, and
  // the read ends with benec at 2. The default of 0 takes the first beneficiary.
  int ligne = 0;
  int choixOuverts = 0, pinsOuverts = 0;
  QStringList lignesChoix;
  void choixbenvit(ChoixBeneficiaireVitale& choix) override {
    ++choixOuverts;
    // The rows are kept before the answer is given, so a test can still compare what was offered
    // once the reading is over, even when ligne is -1 and nothing is taken.
    lignesChoix = choix.lignes();
    if (ligne >= 0) choix.valider(ligne);
  }
  // Counts the opening and types nothing, so the reading goes on exactly as if the window had been
  // closed without a PIN.
  void codePin() override { ++pinsOuverts; }
};

// Fixture for a reading on a workstation where the practitioner side is already settled: a test
// has only to put a Vitale card in and call the reading. The readings are called directly; the
// timer is there to be handed over, so that a test can see its interval changed or its polling
// stopped.
class EssaiLectureVitale : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    // The base goes first: ws_ comes from it, and the context below is built on that workspace.
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    CartePraticienLue(*ctx_);
    IndicesChampsGroupes4(ctx_->cartes);
    ctx_->scrutation.scrutationvitale = true;
    // The form is made before the reader object, which is given a reference to it and to the
    // context; both must outlive lecteur_.
    formulaire_ = std::make_unique<FormulaireCartesDonnees>(ctx_->feuille);
    lecteur_ = std::make_unique<LecteurVitale>(*ctx_, *formulaire_, fenetres_);
    // A running timer with an interval that no test expects afterwards: a reading that sets 50000
    // or the interval for an empty reader shows, and so does one that stops the polling.
    minuterie_.setInterval(4000);
    minuterie_.start();
    // A Vitale reading also has return codes for a missing practitioner card (F001, F005), so each
    // test starts with one in the reader.
    EXPECT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  }
  void TearDown() override {
    // Taken down in the reverse order of use: the reader object that refers to the context, then
    // the databases, then the cards, and the base last. The removal names no kind of card, unlike
    // retirer(), which takes out the Vitale alone.
    lecteur_.reset();
    ctx_->bases.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  // ASSERT in a helper leaves the helper, not the test that called it: if the card does not go in,
  // the test is marked failed but its next lines still run. The argument is the name of a supplied
  // card or the path of a card file written by the test.
  void inserer(const std::string& vitale) { ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "vitale", vitale}), 0); }
  void retirer() { ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "vitale"}), 0); }
  // The texts of the boxes shown since the test began, in order. Nothing empties the list between
  // two readings, so a later check must count the earlier messages too.
  QStringList textes() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.texte;
    return t;
  }
  EtatCartes& cartes() { return ctx_->cartes; }

  DialoguesScriptees boites_;
  FenetresVitaleScriptees fenetres_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<FormulaireCartesDonnees> formulaire_;
  std::unique_ptr<LecteurVitale> lecteur_;
  QTimer minuterie_;
};

}  // namespace

// Insert, read by the polling, first beneficiary applied: identity and card data.
TEST_F(EssaiLectureVitale, ChaqueFormatLuJusquAuBeneficiaire) {
  // One card and what its reading must leave. identite holds the first nine fields of the patient
  // record: the beneficiary's names come before the assured's, index 6 is the number also kept in
  // derniernirvitale and index 7 the rank shown at the end of a choice row.
  struct Cas {
    const char* carte;
    bool lecteurV140;
    int disposition, benef;
    QStringList identite;
    const char *ald, *situation;  // at the sheet date 15/04/2026
  } const cas[] = {
      {"vitale-famille", true, 2, 2,
       {"DEMOFAMILLE", "Emma", "DEMOFAMILLE", "Emma", "12 RUE DE LA DEMONSTRATION", "15/03/1985", "2850399123456",
        "00", "A"},
       "4", "0100"},
      {"vitale-disposition1", false, 1, 1,
       {"DEMOANCIEN", QStringLiteral("Gérard"), "DEMOANCIEN", QStringLiteral("Gérard"), "3 PLACE DE LA DEMONSTRATION",
        "12/04/1976", "1760399222333", "00", "A"},
       "0", "0100"},
  };
  // Both cards go through the same context and reader object, the second put in without
  // withdrawing the first. The order of the rows matters: the checks after the loop look at the
  // state left by the last card, the one of layout 1.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.carte);
    cartes().lecteurV140 = c.lecteurV140;
    // Unticked before the reading, otherwise the "O" left by the first card would satisfy the
    // check for the second.
    ctx_->feuille.facfse.ident.fsevalid = QStringLiteral("N");
    ctx_->scrutation.scrutationvitale = true;
    inserer(c.carte);
    lecteur_->LectureVitale(minuterie_);
    EXPECT_TRUE(boites_.questions().empty()) << textes().join(u'|').toStdString();
    EXPECT_FALSE(ctx_->scrutation.lecturevitaleencours);
    // The choice ended, the sheet has the focus: the next card is read as it goes in.
    EXPECT_TRUE(ctx_->scrutation.scrutationvitale);
    EXPECT_EQ(cartes().positions.dispositionvitale, c.disposition);
    EXPECT_EQ(cartes().vitale.benef.size(), c.benef);
    EXPECT_EQ(cartes().benec, 1);
    EXPECT_TRUE(cartes().vitalelue);
    // The whole record: the card's fields, no end dates of a patient chosen before.
    EXPECT_EQ(cartes().identitepatient.mid(0, 9), c.identite);
    EXPECT_EQ(cartes().identitepatient.size(), ChampsIdentite);
    EXPECT_TRUE(cartes().identitepatient.value(IdentiteFinDroits).isEmpty());
    EXPECT_EQ(cartes().derniernirvitale, c.identite[6]);
    EXPECT_EQ(ctx_->feuille.facfse.ident.fsevalid, "O");  // "Mode F.S.E"
    // beneficiaire() counts from 1 like benec, so this is row 0 of the choice.
    const BeneficiaireVitale& b = cartes().vitale.beneficiaire(1);
    EXPECT_EQ(b.codeALD, c.ald);
    EXPECT_EQ(b.codeSituation, c.situation);
    // The patient row of the beneficiary.
    ASSERT_GT(ctx_->idpatientcourant, 0);
    // Looks the patient up in the database rather than in memory: the current identifier must lead
    // to a stored row. Column 1 is the first name, compared with index 1 of the identity.
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("select nom, prenom from patient where identifiant = ?"),
                                        {ctx_->idpatientcourant});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), c.identite[1]);
    EXPECT_EQ(fenetres_.choixOuverts, 1);
    // Set back to zero so that the check above means one choice for each card, not one for the
    // whole loop.
    fenetres_.choixOuverts = 0;
  }
  // Layout 1 read by a reader without 1.40: the assured group 101 made for the
  // complementary tarification.
  EXPECT_EQ(cartes().bloc101assure.nbchamps, 14);
  // The same number as index 6 of the identity expected for this card.
  EXPECT_EQ(cartes().bloc101assure.champ[7], "1760399222333");
  EXPECT_EQ(cartes().bloc101assure.champ[9], "01");
  // Its lists: the mutuelle of the group and the periods scanned at another date.
  EXPECT_EQ(cartes().vitale.beneficiaire(1).mutuelles.value(0).value(0), "99990002");
  // The same beneficiary looked at through the card's periods: the code is "0" at the sheet's date
  // of 15/04/2026 but "4" at 01/06/2025. Getting "4" shows that the periods are searched again at
  // the date asked for, and that codeALD is not simply returned.
  rights::SourceDroits s = lecteur_->source();
  QString ald;
  QDate ref(2025, 6, 1);
  EXPECT_EQ(rights::CodeALDBenef(s, 1, ald, ref, ref), "4");
}

TEST_F(EssaiLectureVitale, BeneficiaireChoisiPuisLaMemeCarteLeRafraichit) {
  fenetres_.ligne = 1;
  inserer("vitale-famille");
  lecteur_->LectureVitale(minuterie_);
  ASSERT_EQ(fenetres_.choixOuverts, 1);
  EXPECT_EQ(fenetres_.lignesChoix,
            (QStringList{"DEMOFAMILLE Emma 15/03/1985 00", "DEMOFAMILLE Lucas 20/06/2015 06"}));
  EXPECT_EQ(cartes().benec, 2);
  // With a beneficiary who is not the assured the two pairs of names differ: Lucas first, then
  // Emma, whose rights he depends on. In the first test Emma fills both pairs.
  EXPECT_EQ(cartes().identitepatient.mid(0, 4), (QStringList{"DEMOFAMILLE", "Lucas", "DEMOFAMILLE", "Emma"}));
  EXPECT_EQ(cartes().identitepatient[7], "06");

  // The same card read again: beneficiary 2 refreshed, no choice shown.
  cartes().vitale.beneficiaire(2).prenom = QStringLiteral("AVANT");
  ctx_->scrutation.scrutationvitale = true;
  lecteur_->LectureVitale(minuterie_);
  EXPECT_EQ(fenetres_.choixOuverts, 1);
  EXPECT_EQ(cartes().benec, 2);
  // "AVANT", planted before the second reading, must have been overwritten: without it, a reading
  // that did nothing at all would pass this test.
  EXPECT_EQ(cartes().vitale.beneficiaire(2).prenom, "Lucas");
  // Exactly one: a refresh that added the periods again would give 2, one that emptied the list 0.
  EXPECT_EQ(cartes().vitale.beneficiaire(2).percc.size(), 1);  // its lists kept
  EXPECT_TRUE(boites_.questions().empty());

  // The main window's command reads it as a new card.
  fenetres_.ligne = 0;
  // Still the same card in the reader, which the polling would only refresh. Row 0 is now the
  // answer, so benec going from 2 to 1 proves that the choice was really made again.
  lecteur_->LireVitaleCommande(minuterie_);
  EXPECT_EQ(fenetres_.choixOuverts, 2);
  EXPECT_EQ(cartes().benec, 1);
  // The request must not outlast the command: with this flag on, an empty reader (F011) brings up
  // a message, and the silent polls would start to speak.
  EXPECT_FALSE(ctx_->scrutation.lecturevitaledemandee);
}

TEST_F(EssaiLectureVitale, UneCarteEnOppositionArreteLaScrutationUneAutreEstEncoreLue) {
  inserer("vitale-opposition");
  lecteur_->LectureVitale(minuterie_);
  ASSERT_EQ(boites_.questions().size(), 1u);
  const auto& q = boites_.questions()[0];
  EXPECT_EQ(q.titre, "Lire carte VITALE");
  EXPECT_EQ(q.texte, QStringLiteral("   ATTENTION ! \n\rCette carte VITALE est déclarée en OPPOSITION !\n\rElle ne "
                                    "peut être utilisée !"));
  EXPECT_EQ(q.icone, Dialogues::Icone::Exclamation);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OkAnnuler);
  EXPECT_FALSE(minuterie_.isActive());  // no more polling until the next start
  EXPECT_FALSE(cartes().vitalelue);
  EXPECT_EQ(cartes().benec, 0);
  EXPECT_EQ(fenetres_.choixOuverts, 0);
  EXPECT_EQ(cartes().positions.dispositionvitale, 0);

  // The polling being stopped, the next card comes in through the command. The count of boxes
  // stays at 1, the opposition message, so the second card is read without a word, and reading it
  // does not start the timer again.
  retirer();
  inserer("vitale-famille");
  lecteur_->LireVitaleCommande(minuterie_);
  EXPECT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(cartes().vitalelue);
  EXPECT_EQ(cartes().identitepatient[1], "Emma");
  EXPECT_FALSE(minuterie_.isActive());
}

TEST_F(EssaiLectureVitale, CarteRetireeGardeLaCarteAppliqueeSaufDemandeDeLUtilisateur) {
  inserer("vitale-famille");
  lecteur_->LectureVitale(minuterie_);
  ASSERT_TRUE(cartes().vitalelue);
  // A contract put on the sheet by hand, to tell a sheet left alone from one that has been
  // cleared.
  ctx_->feuille.facfse.cc.contrat = QStringLiteral("CONTRAT123");
  retirer();
  // The polling finds the reader empty: silent, the sheet keeps its card,
  // and the polling goes on for the next card.
  ctx_->scrutation.scrutationvitale = true;
  lecteur_->LectureVitale(minuterie_);
  EXPECT_TRUE(boites_.questions().empty());
  EXPECT_TRUE(ctx_->scrutation.scrutationvitale);
  // The polling takes the interval set in the parameters for an empty reader, in place of the one
  // it had.
  EXPECT_EQ(minuterie_.interval(), ctx_->parametres.intervallevitalesanscarte);
  EXPECT_TRUE(cartes().vitalelue);
  EXPECT_EQ(cartes().benec, 1);
  EXPECT_EQ(ctx_->feuille.facfse.ident.fsevalid, "O");
  EXPECT_EQ(ctx_->feuille.facfse.cc.contrat, "CONTRAT123");
  EXPECT_EQ(cartes().positions.dispositionvitale, 2);

  // Asked for: the user is told, and Cancel forgets the card.
  boites_.repondre(Dialogues::Annuler);
  lecteur_->LireVitaleCommande(minuterie_);
  EXPECT_EQ(textes(), QStringList{"Carte vitale absente\n\rVérifier si elle est bien introduite et recommencez"});
  EXPECT_FALSE(cartes().vitalelue);
  EXPECT_EQ(ctx_->feuille.facfse.ident.fsevalid, "N");
  // A cleared contract is ten spaces, as wide as "CONTRAT123", and not an empty string; a
  // comparison with an empty string would fail.
  EXPECT_EQ(ctx_->feuille.facfse.cc.contrat, QString(10, u' '));
  EXPECT_EQ(cartes().positions.dispositionvitale, 0);
}

// A card the decoding refuses leaves no card: neither the former beneficiary
// nor data of the refused card half-filed.
TEST_F(EssaiLectureVitale, UneCarteRefuseeNeLaisseAucuneCarte) {
  // A good card is applied first, so that anything of it surviving the refusal shows: benec would
  // stay at 1.
  inserer("vitale-famille");
  lecteur_->LectureVitale(minuterie_);
  ASSERT_EQ(cartes().benec, 1);
  std::string texte = "carte = vitale\n[101]\nnature = 1\nnumserie = 99000000000000000777\ninutilise2 =\n";
  // Twenty beneficiary groups, one more than the 19 accepted, all under the single group 101
  // written above.
  for (int i = 1; i <= 20; ++i) texte += "[104]\nnomusuel = DEMO\nnompatronymique = DEMO\nprenom = P" + std::to_string(i) + "\n";
  velorand::testing::writeFile(ws_.path("vitale-20.carte"), texte);
  retirer();
  inserer(ws_.path("vitale-20.carte"));
  lecteur_->LireVitaleCommande(minuterie_);
  EXPECT_EQ(textes(), QStringList{QStringLiteral("Cette carte VITALE porte plus de 19 bénéficiaires.\r\nVelorand ne "
                                                 "peut pas l'utiliser.")});
  // The one opening is that of the first card: the refused card is turned away before any choice.
  EXPECT_EQ(fenetres_.choixOuverts, 1);
  EXPECT_FALSE(cartes().vitalelue);
  EXPECT_EQ(cartes().benec, 0);
  EXPECT_EQ(cartes().positions.dispositionvitale, 0);
  EXPECT_EQ(ctx_->feuille.facfse.ident.fsevalid, "N");
}

// A coverage period the program cannot read: a clear error, nothing applied.
TEST_F(EssaiLectureVitale, UnePeriodeIllisibleNAppliqueRien) {
  // The letters stand in the place of the month, so the end of the period has the right length but
  // cannot be made into a date.
  inserer(Variante("vitale-famille", "vitale-periode.carte", {{"fin = 202612310000", "fin = 2026AB310000"}}));
  // Caught by hand rather than with EXPECT_THROW, to compare the message as well; ADD_FAILURE
  // covers a reading that returns normally.
  try {
    lecteur_->LectureVitale(minuterie_);
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_EQ(e.description(), QStringLiteral("La date de période « 2026AB310000 » de la carte VITALE n'est pas une date."));
  }
  // The flag must come down on the way out of an exception too: a poll that finds a reading in
  // progress steps back, so a flag left on would block the following ones.
  EXPECT_FALSE(ctx_->scrutation.lecturevitaleencours);
  EXPECT_FALSE(cartes().vitalelue);
  EXPECT_EQ(cartes().benec, 0);
  EXPECT_EQ(ctx_->idpatientcourant, 0);
  // No patient row was left behind either; an identifier of 0 alone would not show that.
  EXPECT_FALSE(ctx_->bases->executer(QStringLiteral("select 1 from patient")).next());
}

TEST_F(EssaiLectureVitale, LeModeCarteDeTestNommeLeFichierDeDonneesDeLaCarte) {
  EcrireTexte(ctx_->fichierinilocal, "options", "vitaleforceeentest", QStringLiteral("1"));
  // The section is the card's serial number and fichier the data file, relative to the workspace.
  // The backslash is written as it stands and must reach sesam.ini unchanged, while the file
  // itself is copied under cartes/.
  velorand::testing::writeFile(ws_.path("etc/cartest.ini"),
                               "[99000000000000000349]\nfichier=cartes\\vitale-test-donnees.carte\n");
  std::filesystem::create_directories(ws_.path("cartes"));
  std::filesystem::copy_file(velorand::testing::dossierSource() + "/data/sesam/cartes/vitale-test-donnees.carte",
                             ws_.path("cartes/vitale-test-donnees.carte"));
  const QString sesam = QString::fromStdString(ws_.path("etc/sesam.ini"));
  inserer("vitale-test");
  lecteur_->LectureVitale(minuterie_);
  // The reading files the card's data file in sesam.ini: number 1 with its name. The two rows of
  // the choice then show that the file was followed.
  EXPECT_EQ(LireTexte(sesam, "testssv", "numerofichiervitale"), "1");
  EXPECT_EQ(LireTexte(sesam, "testssv", "nomfichiervitale1"), "cartes\\vitale-test-donnees.carte");
  EXPECT_EQ(fenetres_.lignesChoix.size(), 2);  // the data file's two beneficiaries

  // A serial number not listed: no data file.
  retirer();
  inserer("vitale-famille");
  lecteur_->LireVitaleCommande(minuterie_);
  // Both keys must be written again for an unlisted card; left as they were, they would still name
  // the data file of the test card.
  EXPECT_EQ(LireTexte(sesam, "testssv", "numerofichiervitale"), "0");
  EXPECT_EQ(LireTexte(sesam, "testssv", "nomfichiervitale1"), "");
  EXPECT_EQ(cartes().identitepatient[1], "Emma");
}

TEST_F(EssaiLectureVitale, RelueAuxDatesDeLaFeuilleSeulementQuandEllesChangent) {
  inserer("vitale-famille");
  lecteur_->LectureVitale(minuterie_);
  ASSERT_TRUE(cartes().vitalelue);
  const QDate d1(2026, 4, 15);
  // Going over the rights keeps the beneficiary in place: benec stays at 1 and the choice is not
  // opened a second time.
  lecteur_->RelireDroitsVitale(minuterie_, d1, d1, QString());
  EXPECT_EQ(minuterie_.interval(), 50000);
  EXPECT_EQ(cartes().benec, 1);
  EXPECT_EQ(fenetres_.choixOuverts, 1);
  // The same dates: no read (the reader is empty and nothing changes).
  retirer();
  // The empty reader serves as the probe: a real reading here would forget the card, as the call
  // with other dates does below. The card still being there proves that nothing was read.
  lecteur_->RelireDroitsVitale(minuterie_, d1, d1, QString());
  EXPECT_TRUE(cartes().vitalelue);
  EXPECT_TRUE(boites_.questions().empty());
  // Other dates: read, the card is gone, its data are forgotten.
  lecteur_->RelireDroitsVitale(minuterie_, d1.addDays(-1), d1, QString());
  EXPECT_FALSE(cartes().vitalelue);
  EXPECT_EQ(cartes().datesdernierelecture[0], DateZero);
}

TEST_F(EssaiLectureVitale, DateDeFeuilleQuiNEstPasUneDate) {
  // A default QDate is null, hence invalid. A good card is in the reader all the same, so the
  // sheet's date alone stops the reading before the choice.
  ctx_->feuille.facfse.datfse = QDate();
  inserer("vitale-famille");
  lecteur_->LectureVitale(minuterie_);
  EXPECT_EQ(textes(), QStringList{"Date de la feuille de soins non numérique"});
  EXPECT_FALSE(ctx_->scrutation.lecturevitaleencours);
  EXPECT_EQ(fenetres_.choixOuverts, 0);
}

TEST_F(EssaiLectureVitale, LesCodesRetourDonnentLeurMessageEtLeurAction) {
  struct Cas {
    // Codes may be written either way: 65281 is 0xFF01, and 0xF006, which gets the general
    // message, is shown in it in decimal as 61446.
    int code;
    bool demandee;
    Dialogues::Reponse reponse;
    // The action can depend on the answer and on who asked. F001 gives Relire on OK but Continuer
    // on Cancel; F011 gives Arreter both times, silently for a poll and with a message when the
    // user asked.
    int action;
    const char* debut;  // "": no message
  } const cas[] = {
      {0, false, Dialogues::Ok, Continuer, ""},
      {0xF001, false, Dialogues::Ok, Relire, "Carte CPS absente ou mal introduite\n\rVérifier"},
      {0xF001, false, Dialogues::Annuler, Continuer, "Carte CPS absente"},
      {0xF005, false, Dialogues::Annuler, Continuer, "Carte CPS absente"},
      {0xF002, false, Dialogues::Ok, Relire, "Carte CPS bloquée"},
      {0xF003, false, Dialogues::Ok, Relire, "Code porteur carte CPS erroné"},
      {0xF007, false, Dialogues::Annuler, Continuer, "Carte CPS non valide\n\r"},
      {0xF011, false, Dialogues::Ok, Arreter, ""},
      {0xF011, true, Dialogues::Annuler, Arreter, "Carte vitale absente"},
      {0xF015, false, Dialogues::Ok, Relire, "Carte vitale absente"},
      {0xF017, false, Dialogues::Annuler, Continuer, "Anomalie dans la date d'exonération TM de l'assuré\n\r"},
      {0xF018, false, Dialogues::Annuler, Continuer, "Anomalie dans la date d'exonération TM du bénéficiaire"},
      {0xF026, false, Dialogues::Annuler, Continuer, "Les cartes VITALE et CPS sont incompatibles"},
      {0xF031, false, Dialogues::Annuler, Continuer, "Le délai de saisie du code porteur a été dépassé"},
      {0xF014, false, Dialogues::Annuler, Arreter, "Carte VITALE introduite à l'envers\n\rOU"},
      {0xF016, false, Dialogues::Ok, Arreter, "Code régime assurance maladie"},
      {0xF030, false, Dialogues::Annuler, Arreter, "Erreur lecteur de cartes"},
      {0xF0F0, false, Dialogues::Ok, Arreter, "Cette carte contient à la fois"},
      {0xF0FF, false, Dialogues::Ok, Relire, "Message lecteur de cartes incohérent"},
      {0xF101, false, Dialogues::Ok, Relire, "Le lecteur n'est pas installé correctement"},
      {0xF810, false, Dialogues::Ok, Relire, "Bloc ne contenant aucun champ"},
      {0xFF00, false, Dialogues::Annuler, Arreter, "Le lecteur de carte est en mode sécurisation des lots"},
      {65281, false, Dialogues::Ok, Relire, "Erreur interne aux services SESAM-vitale"},
      {99999, false, Dialogues::Ok, Arreter, "Erreur interne aux services ORVOSV32"},
      {0xF006, false, Dialogues::Annuler, Arreter, "Erreur 61446"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.code);
    // A fresh context for each code, because handling a code changes lasting state such as
    // codeporteurvalide, and the boxes would otherwise add up and break the count of one.
    velorand::testing::ContexteEssai essai{
        {.racine = ws_.root(), .dossierBibliotheque = velorand::testing::dossierLib()}};
    DialoguesScriptees& boites = essai.boites;
    ContexteApplication& ctx = essai.ctx;
    FormulaireCartesDonnees formulaire(ctx.feuille);
    FenetresVitaleScriptees fenetres;
    LecteurVitale lecteur(ctx, formulaire, fenetres);
    ctx.scrutation.lecturevitaledemandee = c.demandee;
    // Set to true beforehand, so that finding it false below can only come from the handling of
    // the code.
    ctx.cartes.codeporteurvalide = true;
    // Queued before the call, since the box is answered while the code is being handled. On a
    // silent row it is not used.
    boites.repondre(c.reponse);
    EXPECT_EQ(lecteur.TraiteRetourLectureVitale(c.code), c.action);
    const QString debut = QString::fromUtf8(c.debut);
    if (debut.isEmpty()) {
      EXPECT_TRUE(boites.questions().empty());
      // Without a message there is no questions()[0] to look at.
      continue;
    }
    ASSERT_EQ(boites.questions().size(), 1u);
    EXPECT_TRUE(boites.questions()[0].texte.startsWith(debut)) << boites.questions()[0].texte.toStdString();
    EXPECT_EQ(boites.questions()[0].titre, "Velorand");
    if (QList<int>{0xF001, 0xF002, 0xF003, 0xF004, 0xF005, 0xF007}.contains(c.code)) {
      EXPECT_FALSE(ctx.cartes.codeporteurvalide);
    }
    // A wrong PIN opens the PIN window once before the new reading; the other codes that show a
    // message do not open it.
    EXPECT_EQ(fenetres.pinsOuverts, c.code == 0xF003 ? 1 : 0);
  }

  // The old reader: OK takes its compatibility mode, Cancel goes on without a reader.
  for (auto [reponse, action] : {std::pair{Dialogues::Ok, int(Relire)}, std::pair{Dialogues::Annuler, int(Arreter)}}) {
    // A new context for each answer: the compatibility mode taken on OK changes what the same code
    // means, and would spoil the Cancel pass.
    velorand::testing::ContexteEssai essai{
        {.racine = ws_.root(), .dossierBibliotheque = velorand::testing::dossierLib()}};
    DialoguesScriptees& boites = essai.boites;
    ContexteApplication& ctx = essai.ctx;
    FormulaireCartesDonnees formulaire(ctx.feuille);
    FenetresVitaleScriptees fenetres;
    LecteurVitale lecteur(ctx, formulaire, fenetres);
    boites.repondre(reponse);
    EXPECT_EQ(lecteur.TraiteRetourLectureVitale(0xF022), action);
    EXPECT_EQ(boites.questions()[0].icone, Dialogues::Icone::Critique);
    // The two flags exclude each other here: OK keeps the reader in its older mode, Cancel
    // declares the workstation without one.
    EXPECT_EQ(ctx.cartes.compatibiliteancienlecteur, reponse == Dialogues::Ok);
    EXPECT_EQ(ctx.cartes.sanslecteur, reponse != Dialogues::Ok);
    if (reponse == Dialogues::Ok) {
      boites.repondre(Dialogues::Ok);
      // The same code a second time, on the same reader object: now that the compatibility mode is
      // on, it no longer asks about the old reader but announces a series of lots being secured,
      // and asks for a new reading. Index 1 is this second box.
      EXPECT_EQ(lecteur.TraiteRetourLectureVitale(0xF022), Relire);
      EXPECT_TRUE(boites.questions()[1].texte.startsWith(QStringLiteral("Sécurisation d'une série de lots en cours")));
    }
  }
}
