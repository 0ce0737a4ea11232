// The second (executant) card read through the service library and the
// simulated reader: its PIN dialog's outcomes, one situation taken at once
// and recorded once, several through the choice, the reading bounded when
// the reader keeps refusing; and the PIN of the lot signing.

#include "lecture_cps_test.h"

#include "common/profil.h"

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::cps;
using namespace velorand::cards::cps::test;

namespace {

// Fixture for the second card: it adds the second card's resource to the common set-up and counts
// the recorded executants, so that a test can tell a new row from a row found again.
class SecondeCPS : public EssaiLectureCPS {
 protected:
  void SetUp() override {
    // This override replaces the inherited SetUp(), so the base's preparation has to be called,
    // and before the context is changed.
    EssaiLectureCPS::SetUp();
    ctx_->cartes.ressourcecps2 = QStringLiteral("CPS");
  }
  qint64 executants() {
    return data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from executants"));
  }
};

}  // namespace

TEST_F(SecondeCPS, UneSituationEstPriseEtSonExecutantEnregistreUneFois) {
  // Puts a simulated card in the second slot. It is an ASSERT because nothing after it means
  // anything without the card.
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps2", "cps-medecin"}), 0);
  // The billing practitioner replaces someone: an executant's card does not end it.
  ctx_->cartes.praticien.moderemplacement = 1;
  // The same card is read twice. The PIN window opens each time, so its counter follows the turn,
  // but the executant's row must stay single.
  for (int lecture = 1; lecture <= 2; ++lecture) {
    SCOPED_TRACE(lecture);
    fenetres_.pins2 = {QStringLiteral("1234")};
    LectureCPSExecutant(*ctx_, fenetres_);
    EXPECT_EQ(fenetres_.pins2Ouverts, lecture);
    // With only one situation on the card there is nothing to choose, and situation 1 is taken
    // directly.
    EXPECT_EQ(fenetres_.choix2Ouverts, 0);
    EXPECT_TRUE(ctx_->cartes.codeporteur2valide);
    EXPECT_EQ(ctx_->cartes.cps2.situec, 1);
    EXPECT_EQ(ctx_->cartes.nomdernierporteur2, QStringLiteral("DEMOLIBRE"));
    EXPECT_EQ(executants(), 1);
    // The PIN does not outlive the reading.
    EXPECT_EQ(ctx_->cartes.codeporteur2, PinVide());
    EXPECT_FALSE(ctx_->scrutation.lecturecps2encours);
  }
  // The table holds one row in all, and this count shows that it is the row with this identifier
  // and name.
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from executants where identfac = ? and "
                                                             "nomexecutant = ?"),
                                {QStringLiteral("99100001"), QStringLiteral("DEMOLIBRE")}),
            1);
  // The billing practitioner is not touched.
  EXPECT_EQ(ctx_->cartes.cps.situec, 0);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_EQ(ctx_->cartes.praticien.moderemplacement, 1);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_TRUE(boites_.questions().empty()) << textes().join(u'|').toStdString();
}

TEST_F(SecondeCPS, PlusieursSituationsPassentParLeChoixEtAnnulerNeChangeRien) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps2", "cps-trois-situations"}), 0);
  fenetres_.pins2 = {QStringLiteral("4321")};
  fenetres_.choix2 = [](ChoixSituationCPS2&) {};  // Annuler
  LectureCPSExecutant(*ctx_, fenetres_);
  EXPECT_EQ(fenetres_.choix2Ouverts, 1);
  EXPECT_EQ(fenetres_.lignesChoix.size(), 3);
  // The PIN was accepted, but leaving the choice without validating takes no situation and records
  // nobody.
  EXPECT_EQ(ctx_->cartes.cps2.situec, 0);
  EXPECT_EQ(executants(), 0);

  fenetres_.pins2 = {QStringLiteral("4321")};
  fenetres_.choix2 = [](ChoixSituationCPS2& c) {
    EXPECT_EQ(c.ligneInitiale(), 0);
    // The spaces around the number make sure the whole identifier is matched, not part of a longer
    // one.
    EXPECT_TRUE(c.lignes()[1].contains(QStringLiteral(" 99100003 ")));
    // Rows count from 0 and situations from 1: validating row 1 gives situec 2 below.
    EXPECT_TRUE(c.valider(1));
  };
  LectureCPSExecutant(*ctx_, fenetres_);
  // The counter runs over both readings of this test, the cancelled one included.
  EXPECT_EQ(fenetres_.choix2Ouverts, 2);
  EXPECT_EQ(ctx_->cartes.cps2.situec, 2);
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from executants where identfac = ?"),
                                {QStringLiteral("99100003")}),
            1);
  EXPECT_EQ(executants(), 1);
}

TEST_F(SecondeCPS, UnMauvaisCodeVideLaZoneSansMessageEtAnnulerNeLaissePasDeCode) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps2", "cps-medecin"}), 0);
  // The dialog's logic is driven without a window. valider() takes the typed text by reference and
  // answers whether the window may close.
  SaisiePinCPS2 saisie(*ctx_);
  QString faux = QStringLiteral("1111");
  EXPECT_FALSE(saisie.valider(faux));  // stays open
  EXPECT_EQ(saisie.dernierCode(), 0xF003);
  // The caller's own string is wiped as well, not just the copy in the context.
  EXPECT_EQ(faux, PinVide());
  EXPECT_FALSE(ctx_->cartes.codeporteur2valide);
  EXPECT_EQ(ctx_->cartes.codeporteur2, PinVide());
  EXPECT_TRUE(boites_.questions().empty());
  QString bon = QStringLiteral("1234");
  EXPECT_TRUE(saisie.valider(bon));
  EXPECT_TRUE(ctx_->cartes.codeporteur2valide);
  EXPECT_EQ(ctx_->cartes.codeporteur2, PinVide()) << "the PIN does not outlive the dialog's read";
  saisie.annuler();
  EXPECT_EQ(ctx_->cartes.codeporteur2, PinVide());

  // Card withdrawn: the window closes, the flag keeps its value.
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
  QString encore = QStringLiteral("1234");
  EXPECT_TRUE(saisie.valider(encore));
  // A refused PIN left 0xF003 and kept the window open; a missing card leaves 0xF001 and closes
  // it. A true answer therefore means "close", not "PIN accepted".
  EXPECT_EQ(saisie.dernierCode(), 0xF001);
  // Still true from the good PIN above, since this attempt does not write it.
  EXPECT_TRUE(ctx_->cartes.codeporteur2valide);
  EXPECT_TRUE(boites_.questions().empty());
}

TEST_F(SecondeCPS, CodePinSurLeLecteurSansLecteurOuLectureOccupee) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps2", "cps-medecin"}), 0);
  // The PIN typed on the reader: no dialog; the stand-in's reader has no
  // keypad and keeps refusing, so the reading gives up after its attempts.
  EcrireTexte(ctx_->fichierinilocal, "general", "codepinlecteur", QStringLiteral("1"));
  ctx_->cartes.praticien.moderemplacement = 1;
  LectureCPSExecutant(*ctx_, fenetres_);
  EXPECT_EQ(ctx_->cartes.praticien.moderemplacement, 1);
  EXPECT_EQ(fenetres_.pins2Ouverts, 0);
  EXPECT_EQ(ctx_->cartes.cps2.situec, 0);
  // The mark of a reading in progress must come down after a failure too, not only after a
  // success.
  EXPECT_FALSE(ctx_->scrutation.lecturecps2encours);

  // Back to the PIN typed on screen, so that the window staying shut below can only be due to the
  // reading in progress.
  EcrireTexte(ctx_->fichierinilocal, "general", "codepinlecteur", QStringLiteral("0"));
  ctx_->scrutation.lecturecpsencours = true;
  LectureCPSExecutant(*ctx_, fenetres_);
  EXPECT_EQ(fenetres_.pins2Ouverts, 0);
  // Lowered again, so that the next refusal comes from the missing reader alone.
  ctx_->scrutation.lecturecpsencours = false;

  ctx_->cartes.sanslecteur = true;
  LectureCPSExecutant(*ctx_, fenetres_);
  EXPECT_EQ(fenetres_.pins2Ouverts, 0);
  // One message for the whole test: neither the reading given up nor the one refused as busy says
  // anything.
  ASSERT_EQ(textes().size(), 1);
  EXPECT_EQ(textes()[0], QStringLiteral("Mais il n'y a pas de lecteur installé sur ce poste !"));
}

TEST_F(SecondeCPS, LeCodePinDeSignatureDesLotsEstTransmisOuAucun) {
  fenetres_.pinFSE = QStringLiteral("1234");
  EXPECT_TRUE(DemanderPinFSE(*ctx_, fenetres_));
  EXPECT_EQ(ctx_->cartes.codeporteurFSE, QStringLiteral("1234"));
  // DemanderPinFSE() leaves the PIN in the context for its caller, who has to wipe it after use.
  EffacerPin(ctx_->cartes.codeporteurFSE);

  fenetres_.pinFSE = std::nullopt;  // Annuler
  EXPECT_FALSE(DemanderPinFSE(*ctx_, fenetres_));
  EXPECT_EQ(ctx_->cartes.codeporteurFSE, PinVide());

  // No reader: no window, no PIN.
  fenetres_.pinFSE = QStringLiteral("1234");
  ctx_->cartes.sanslecteur = true;
  EXPECT_FALSE(DemanderPinFSE(*ctx_, fenetres_));
  EXPECT_EQ(ctx_->cartes.codeporteurFSE, PinVide());
  // The OK button needs the full four digits; three are not enough.
  EXPECT_TRUE(SaisiePinFSE::OkActif(QStringLiteral("1234")));
  EXPECT_FALSE(SaisiePinFSE::OkActif(QStringLiteral("123")));
}

TEST_F(SecondeCPS, LesCodesPinTemoinsDeLaSecondeCarteEtDesLotsNeSontNullePart) {
  // The card is a copy whose PIN is 6083, a value chosen to be recognised wherever it might turn
  // up.
  const std::string carte = Variante("cps-medecin", "cps-canari.carte", {{"code_porteur = 1234", "code_porteur = 6083"}});
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps2", carte}), 0);
  // The first PIN is wrong and the second right, so both a refused and an accepted code take part
  // in the search.
  fenetres_.pins2 = {QStringLiteral("8041"), QStringLiteral("6083")};
  LectureCPSExecutant(*ctx_, fenetres_);
  ASSERT_EQ(ctx_->cartes.cps2.situec, 1);
  fenetres_.pinFSE = QStringLiteral("7319");
  ASSERT_TRUE(DemanderPinFSE(*ctx_, fenetres_));
  EffacerPin(ctx_->cartes.codeporteurFSE);
  EXPECT_EQ(ctx_->cartes.codeporteur2, PinVide());
  // The databases are released before the files are searched, so that the search sees them in
  // their final state.
  ctx_->bases.reset();
  for (const auto& q : boites_.questions())
    for (const char* canari : {"8041", "6083", "7319"}) EXPECT_FALSE(q.texte.contains(QLatin1String(canari)));
  int fichiers = 0;
  // 6083 is passed apart from the two others: the simulated card's own file has to contain it.
  EXPECT_EQ(FichiersAvecCanari(QString::fromStdString(ws_.root()), {"6083"}, {"8041", "7319"}, fichiers), QStringList());
  // An empty result proves something only if files were really searched.
  EXPECT_GT(fichiers, 3);
}
