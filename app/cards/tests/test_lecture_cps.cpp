// The practitioner card read by the polling through the service library and
// the SSV stand-in: the return-code table, a card taken at the next poll,
// withdrawn at the next, several situations through the choice, wrong PINs
// until the reader blocks the card, the fund number's rule, and a canary PIN
// that must be found nowhere in the workspace afterwards.

#include "lecture_cps_test.h"

#include "cards/cps/retours_cps.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/profil.h"

#include <QDirIterator>
#include <QFile>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::cps;
using namespace velorand::cards::cps::test;

TEST(RetoursLecteurCPS, ChaqueCodeDonneSonMessageEtSonAction) {
  using A = ActionLecture;
  struct Cas {
    int code;
    A action;
    const char* debut;  // "" : no message
  } cas[] = {
      {0x0000, A::Lue, ""},
      {0x0004, A::Arret, "Une autre application utilise le lecteur"},
      {0x0008, A::Arret, "Une autre application utilise le lecteur"},
      {0x0040, A::Arret, "Echange abandonné par le lecteur."},
      {0x0200, A::Arret, "Erreur de protocole"},
      {0x0400, A::Arret, "Le lecteur de cartes SESAM-Vitale ne répond pas."},
      {0x0800, A::Arret, "Ouverture de session lecteur impossible : une session"},
      {0x8008, A::Arret, "Ouverture de session lecteur impossible : le GALSS"},
      {0x8FFF, A::Arret, "Fonctionnalités du GALSS inaccessibles."},
      {0xF001, A::Arret, "Carte CPS absente\n\rVérifier si elle est bien introduite et recommencez"},
      {0xF030, A::Reessayer, "Erreur lecteur de cartes\n\r"},
      {0xF005, A::Reessayer, "Carte retirée du lecteur\n\r"},
      {0xF002, A::Arret,
       "Votre carte semble invalidée\n\rVérifiez-là avant de continuer\r\nVérifiez également la date de votre lecteur"},
      {0xF004, A::Arret, "Votre carte est introduite à l'envers\n\rou bien elle est invalidée\n\rVérifiez-là"},
      {0xF003, A::OublierPin, ""},
      {0xF022, A::Reessayer, "Sécurisation d'une série de lots en cours"},
      {0xF031, A::OublierPin, "Délai de saisie du code porteur dépassé\n\rVous avez deux minutes"},
      {0xF101, A::Reessayer, "Nom de ressource inexistant"},
      {0xF0FF, A::Reessayer, "Message du lecteur incohérent."},
      {0xF800, A::Arret, "Zone de mémoire non allouée\n\rAppelez votre distributeur VELORAND"},
      {0xF801, A::Reessayer, "Erreur d'allocation de la zone de mémoire en sortie"},
      {0xF802, A::Arret, "Format d'un paramètre d'entree incorrect"},
      {0xFF00, A::Reessayer, "Le lecteur de carte est en mode sécurisation des lots"},
      {0xFF01, A::Reessayer, "Erreur interne aux services SESAM-VITALE\n\rAppelez"},
      {0xFFFF, A::Reessayer, "Erreur interne aux services SESAM-VITALE"},
      {0xF006, A::Reessayer, ""},
      {1, A::Reessayer, ""},
      {-1, A::Reessayer, ""},
  };
  for (const Cas& c : cas) {
    DialoguesScriptees boites;
    boites.repondre(Dialogues::Annuler);
    EXPECT_EQ(TraiteRetourLectureCPS(boites, c.code), c.action) << std::hex << c.code;
    const QString debut = QString::fromUtf8(c.debut);
    if (debut.isEmpty()) {
      EXPECT_TRUE(boites.questions().empty()) << std::hex << c.code;
    } else {
      ASSERT_EQ(boites.questions().size(), 1u) << std::hex << c.code;
      EXPECT_TRUE(boites.questions()[0].texte.startsWith(debut)) << boites.questions()[0].texte.toStdString();
    }
  }
  EXPECT_EQ(RetourLectureCPS(0xF022).boutons, Dialogues::Boutons::OkAnnuler);
  EXPECT_EQ(RetourLectureCPS(0xF001).boutons, Dialogues::Boutons::Ok);
}

// The whole text of the rows of two and three lines, in boxes titled with the
// program's name, without icon; either answer of the OK/Cancel box retries.
TEST(RetoursLecteurCPS, LesMessagesDePlusieursLignesEntiers) {
  const struct {
    int code;
    const char* texte;
  } cas[] = {
      {0xF001, "Carte CPS absente\n\rVérifier si elle est bien introduite et recommencez"},
      {0xF030, "Erreur lecteur de cartes\n\rVérifier si la carte est bien introduite et recommencez"},
      {0xF002, "Votre carte semble invalidée\n\rVérifiez-là avant de continuer\r\nVérifiez également la date de "
               "votre lecteur SESAM-Vitale."},
      {0xF004, "Votre carte est introduite à l'envers\n\rou bien elle est invalidée\n\rVérifiez-là avant de continuer"},
      {0xF022, "Sécurisation d'une série de lots en cours\n\rAttendez la fin de cette action et recommencez la lecture"},
      {0xF031, "Délai de saisie du code porteur dépassé\n\rVous avez deux minutes pour saisir ce code."},
      {0xF101, "Nom de ressource inexistant dans le fichier de configuration\n\rVerifiez votre configuration ou "
               "appelez votre installateur"},
      {0xF801, "Erreur d'allocation de la zone de mémoire en sortie\n\rFermez toutes les applications inutiles "
               "avant de continuer"},
      {0xFF00, "Le lecteur de carte est en mode sécurisation des lots\n\rAttendez la fin de cette action et "
               "recommencez la lecture"},
      {0xFF01, "Erreur interne aux services SESAM-VITALE\n\rAppelez votre distributeur VELORAND"},
  };
  for (const auto& c : cas) {
    for (const Dialogues::Reponse reponse : {Dialogues::Ok, Dialogues::Annuler}) {
      DialoguesScriptees boites;
      boites.repondre(reponse);
      TraiteRetourLectureCPS(boites, c.code);
      ASSERT_EQ(boites.questions().size(), 1u) << std::hex << c.code;
      const auto& q = boites.questions()[0];
      EXPECT_EQ(q.texte, QString::fromUtf8(c.texte)) << std::hex << c.code;
      EXPECT_EQ(q.titre, QStringLiteral("Velorand"));
      EXPECT_EQ(q.icone, Dialogues::Icone::Aucune);
      EXPECT_EQ(q.boutons, c.code == 0xF022 ? Dialogues::Boutons::OkAnnuler : Dialogues::Boutons::Ok);
    }
  }
  DialoguesScriptees boites;
  boites.repondre(Dialogues::Ok);
  EXPECT_EQ(TraiteRetourLectureCPS(boites, 0xF022), ActionLecture::Reessayer);
}

TEST(CaisseValide, TroisChiffresExactementNonNuls) {
  for (const char* bon : {"921", "751", "349", "001"}) EXPECT_TRUE(CaisseValide(QString::fromLatin1(bon))) << bon;
  for (const char* mauvais : {"-12", "1.5", "1E2", "1e2", "000", "12", "9210", "abc", " 92", ""})
    EXPECT_FALSE(CaisseValide(QString::fromLatin1(mauvais))) << mauvais;
}

TEST_F(EssaiLectureCPS, CartePriseALaScrutationAvecSonCodePinPuisRetiree) {
  // No card: the reader answers F001; the login form is not on screen.
  lecture_->LectureCPS(minuterie_);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_EQ(minuterie_.interval(), 3000);
  ASSERT_EQ(textes().size(), 1);
  EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("Carte CPS absente")));
  // Said once per absence: the next polls, with or without the login form, say nothing.
  lecture_->LectureCPS(minuterie_);
  ctx_->scrutation.loginaffiche = true;
  lecture_->LectureCPS(minuterie_);
  ctx_->scrutation.loginaffiche = false;
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(textes().size(), 1);

  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  // Its PIN not typed yet: the poll tries without it and asks nothing (a
  // keypad reader would ask there); the card is not taken.
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(fenetres_.pinsOuverts, 0);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_EQ(ctx_->cartes.cps.situec, 0);
  EXPECT_EQ(textes().size(), 1);
  EXPECT_EQ(minuterie_.interval(), 3000);
  // Typed in fcodepin, it opens the card; the next poll takes it.
  fenetres_.pins = {QStringLiteral("1234")};
  fenetres_.saisies = {QStringLiteral(" 751 ")};
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(fenetres_.pinsOuverts, 1);
  EXPECT_TRUE(ctx_->cartes.codeporteurvalide);
  // The PIN opened the card and is not kept: the next polls read without it.
  EXPECT_EQ(ctx_->cartes.codeporteur, PinVide());
  EXPECT_EQ(ctx_->cartes.cps.situec, 1);
  EXPECT_GT(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_EQ(ctx_->cartes.praticien.caissepraticien, 751);
  EXPECT_EQ(ctx_->cartes.praticien.categoriepraticien, QStringLiteral("R"));
  // A new doctor's card asks the pathway options; closed unanswered, nothing is stored.
  EXPECT_EQ(fenetres_.optionsOuvertes, 1);
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from praticien where optioncoordination is null")), 1);
  EXPECT_EQ(minuterie_.interval(), 50000);
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "general", "lastcps"), QStringLiteral("DEMOLIBRE"));
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select caisseexecutant from praticien")), 751);

  // The same card at the next poll: no dialog, nothing asked again.
  const auto avant = boites_.questions().size();
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(fenetres_.pinsOuverts, 1);
  EXPECT_EQ(boites_.questions().size(), avant);
  EXPECT_TRUE(ctx_->cartes.codeporteurvalide);

  // Withdrawn: noticed at the next poll, the PIN gone, the interval kept.
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "cps"}), 0);
  lecture_->LectureCPS(minuterie_);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_EQ(ctx_->cartes.codeporteur, PinVide());
  EXPECT_EQ(minuterie_.interval(), 50000);
  EXPECT_TRUE(textes().last().startsWith(QStringLiteral("Carte CPS absente")));
  EXPECT_FALSE(ctx_->scrutation.lecturecpsencours);
  const auto dits = textes().size();
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(textes().size(), dits);
}

// A PIN refused (F003) or typed too late on the reader (F031) at a poll:
// the next attempts go on at once without a PIN; no PIN window, whether the
// PIN is typed on the reader or not.
TEST_F(EssaiLectureCPS, UnCodeRefuseALaScrutationNOuvrePasLaFenetreDuCode) {
  const std::string delai = Variante("cps-medecin", "cps-delai.carte", {{"code_porteur = 1234", "code_porteur = 1234\ncode = F031"}});
  const struct {
    std::string carte;
    const char* pinlecteur;
    int messages;  // "Délai de saisie du code porteur dépassé", one per attempt
  } cas[] = {{"cps-medecin", "0", 0}, {"cps-medecin", "1", 0}, {delai, "0", 10}, {delai, "1", 10}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.carte + " codepinlecteur=" + c.pinlecteur);
    boites_ = DialoguesScriptees();
    EcrireTexte(ctx_->fichierinilocal, "general", "codepinlecteur", QString::fromLatin1(c.pinlecteur));
    ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", c.carte}), 0);
    // A wrong PIN left from before.
    ctx_->cartes.codeporteur = QStringLiteral("9999");
    fenetres_.pins = {QStringLiteral("1234")};
    lecture_->LectureCPS(minuterie_);
    EXPECT_EQ(fenetres_.pinsOuverts, 0);
    EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
    EXPECT_EQ(ctx_->cartes.codeporteur, PinVide());
    EXPECT_EQ(textes().count(QStringLiteral("Délai de saisie du code porteur dépassé\n\rVous avez deux minutes pour "
                                            "saisir ce code.")),
              c.messages)
        << textes().join(u'|').toStdString();
    EXPECT_EQ(textes().size(), c.messages);
    EXPECT_EQ(orvosv_test::LecteurDemo({"debloquer", "cps-medecin"}), 0);
  }
}

TEST_F(EssaiLectureCPS, LaFenetreDeConnexionDitLAbsenceEtLaCommandeLeRedit) {
  ctx_->scrutation.loginaffiche = true;
  lecture_->LectureCPS(minuterie_);
  ctx_->scrutation.loginaffiche = false;
  lecture_->LectureCPS(minuterie_);
  EXPECT_TRUE(textes().isEmpty());
  // "Lire CPS" asked for: the absence is said (its PIN dialog closes on Annuler).
  boites_.repondre(Dialogues::Ok);
  boites_.repondre(Dialogues::Annuler);
  lecture_->LireCPSCommande(minuterie_);
  ASSERT_FALSE(textes().isEmpty());
  EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("Carte CPS absente")));
}

TEST_F(EssaiLectureCPS, MauvaisCodesDeuxAvertissementsPuisCarteBloquee) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  fenetres_.pins = {QStringLiteral("1111"), QStringLiteral("2222"), QStringLiteral("3333"), QStringLiteral("1234")};
  ctx_->scrutation.loginaffiche = true;
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, 0);
  const QStringList t = textes();
  ASSERT_GE(t.size(), 3);
  EXPECT_TRUE(t[0].startsWith(QStringLiteral("Attention code porteur invalide\n\rVérifiez-le et réessayez")));
  EXPECT_TRUE(t[1].startsWith(QStringLiteral("Attention code porteur invalide")));
  EXPECT_TRUE(t[2].startsWith(QStringLiteral("Votre carte semble invalidée.\n\rVérifiez-la avant de continuer.")));
  // The right PIN comes too late: the reader keeps the card blocked, and the poll says so.
  ASSERT_EQ(t.size(), 5);
  EXPECT_TRUE(t[3].startsWith(QStringLiteral("Votre carte semble invalidée.")));
  EXPECT_TRUE(t[4].startsWith(QStringLiteral("Votre carte semble invalidée\n\rVérifiez-là avant de continuer")));
  EXPECT_EQ(ctx_->cartes.codeporteur, PinVide());
  EXPECT_EQ(orvosv_test::LecteurDemo({"debloquer", "cps-medecin"}), 0);
}

TEST_F(EssaiLectureCPS, PlusieursSituationsPassentParLeChoixEtAnnulerLaisseLeTravailContinuer) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-trois-situations"}), 0);
  fenetres_.pins = {QStringLiteral("4321")};
  fenetres_.choix = [](ChoixSituationCPS& c) {
    EXPECT_EQ(c.ligneInitiale(), 0);
    EXPECT_TRUE(c.details(1).contains(QStringLiteral("\r\nIdentifiant de facturation :  99100003")));
    c.annuler();
  };
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(fenetres_.choixOuverts, 1);
  EXPECT_EQ(fenetres_.lignesChoix.size(), 3);
  EXPECT_EQ(ctx_->cartes.indexgroupecps, 4);
  EXPECT_EQ(ctx_->cartes.cps.situec, 0);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_FALSE(ctx_->scrutation.choixsituationencours);
  EXPECT_TRUE(textes().last().startsWith(QStringLiteral("Aucun praticien en cours")));

  // The next poll offers the choice again; the second situation is taken.
  fenetres_.saisies = {QStringLiteral("921")};
  fenetres_.choix = [](ChoixSituationCPS& c) { EXPECT_TRUE(c.valider(1)); };
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(fenetres_.choixOuverts, 2);
  EXPECT_EQ(ctx_->cartes.cps.situec, 2);
  EXPECT_GT(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_EQ(ctx_->cartes.praticien.caissepraticien, 921);
  EXPECT_FALSE(ctx_->scrutation.scrutationcps);
}

TEST_F(EssaiLectureCPS, UnNumeroDeCaisseInvalideNeLaissePasDePraticienNiDeFin) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  fenetres_.pins = {QStringLiteral("1234")};
  fenetres_.saisies = {QStringLiteral("1E2")};
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_EQ(ctx_->cartes.cps.situec, 0);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_TRUE(textes().last().startsWith(QStringLiteral("Le numéro de caisse CPAM indiqué n'est pas valide")));
  EXPECT_FALSE(textes().last().contains(QStringLiteral("arrêté")));
}

TEST_F(EssaiLectureCPS, CarteInconnueEnModeCentreDeSanteRefuseeSansFin) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-centre-sante"}), 0);
  ctx_->parametres.modecentresante = true;
  fenetres_.pins = {QStringLiteral("1234")};
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_TRUE(textes().join(u'|').contains(QStringLiteral("Impossible de trouver les informations correspondant à la "
                                                          "situation de facturation de ce Centre de Santé")));
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from praticien")), 0);
}

// A refused card forgets the card and unticks "Mode F.S.E" of the sheet:
// through the form's card boxes when the reading has them, else the sheet's flag.
TEST_F(EssaiLectureCPS, UneCarteRefuseeDecocheModeFSE) {
  class Formulaire : public FormulaireCartesDonnees {
   public:
    using FormulaireCartesDonnees::FormulaireCartesDonnees;
    void cocherFsevalid(bool coche) override {
      cases << (coche ? 1 : 0);
      FormulaireCartesDonnees::cocherFsevalid(coche);
    }
    QList<int> cases;
  };
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  ctx_->parametres.modecentresante = true;
  ctx_->feuille.facfse.ident.fsevalid = QStringLiteral("O");
  fenetres_.pins = {QStringLiteral("1234")};
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);
  EXPECT_TRUE(textes().join(u'|').contains(QStringLiteral("Mode CENTRE de SANTE"))) << textes().join(u'|').toStdString();
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  EXPECT_EQ(ctx_->feuille.facfse.ident.fsevalid, QStringLiteral("N"));

  Formulaire formulaire(ctx_->feuille);
  LectureCartesCPS lecture(*ctx_, feuille_, fenetres_, formulaire);
  ctx_->feuille.facfse.ident.fsevalid = QStringLiteral("O");
  ctx_->cartes.nomdernierporteur = QStringLiteral("####");
  fenetres_.pins = {QStringLiteral("1234")};
  lecture.CodePin();
  lecture.LectureCPS(minuterie_);
  EXPECT_EQ(formulaire.cases, QList<int>{0});
  EXPECT_EQ(ctx_->feuille.facfse.ident.fsevalid, QStringLiteral("N"));
}

TEST_F(EssaiLectureCPS, LesCodesPinTemoinsNeSontNullePartDansLEspaceDeTravail) {
  // A card whose PIN is the canary, and a wrong canary typed before it.
  const std::string carte = Variante("cps-medecin", "cps-canari.carte", {{"code_porteur = 1234", "code_porteur = 6083"}});
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", carte}), 0);
  fenetres_.pins = {QStringLiteral("8041"), QStringLiteral("6083")};
  fenetres_.saisies = {QStringLiteral("751")};
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);
  ASSERT_TRUE(ctx_->cartes.codeporteurvalide);
  lecture_->LectureCPS(minuterie_);
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "cps"}), 0);
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(ctx_->cartes.codeporteur, PinVide());
  ctx_->bases.reset();
  for (const auto& q : boites_.questions()) {
    EXPECT_FALSE(q.texte.contains(QStringLiteral("6083")));
    EXPECT_FALSE(q.texte.contains(QStringLiteral("8041")));
  }
  int fichiers = 0;
  EXPECT_EQ(FichiersAvecCanari(QString::fromStdString(ws_.root()), {"6083"}, {"8041"}, fichiers), QStringList());
  EXPECT_GT(fichiers, 3);
}

TEST_F(EssaiLectureCPS, LesSpecialitesQueLeProgrammeNePeutFacturerSontRefusees) {
  const QString refus = QStringLiteral(
      "Le logiciel Velorand n'est pas encore agréé pour votre spécialité\n\rVous ne pouvez pas utiliser cette carte CPS");
  const struct {
    int specialite;
    bool daze, accepte;
    QString message;  // empty: none
  } cas[] = {
      {38, false, false, refus},
      {38, true, true, refus + QStringLiteral("\n\rMais comme vous êtes le DAZE on accepte quand même")},
      {99, true, false,
       QStringLiteral("Spécialité 99 : Vous etes soit remplacant soit Centre de santé mais vous ne devriez pas passer "
                      "par là ... \n\rVous ne pouvez pas utiliser cette carte CPS")},
      {1, false, true, QString()},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.specialite);
    boites_ = DialoguesScriptees();
    ctx_->parametres.modetestDAZE = c.daze;
    EXPECT_EQ(SpecialiteAgreee(*ctx_, c.specialite), c.accepte);
    EXPECT_EQ(textes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
}

// "Lire CPS" takes the card in the reader as new before anything else, even
// when it then stops for want of a reader or for a reading in progress.
TEST_F(EssaiLectureCPS, LireCPSOublieDAbordLeDernierTitulaire) {
  const struct {
    bool sanslecteur, cps, vitale;
  } cas[] = {{true, false, false}, {false, true, false}, {false, false, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.sanslecteur ? "no reader" : c.cps ? "CPS reading" : "Vitale reading");
    ctx_->cartes.nomdernierporteur = QStringLiteral("DEMOLIBRE");
    ctx_->cartes.sanslecteur = c.sanslecteur;
    ctx_->scrutation.lecturecpsencours = c.cps;
    ctx_->scrutation.lecturevitaleencours = c.vitale;
    lecture_->LireCPSCommande(minuterie_);
    EXPECT_EQ(ctx_->cartes.nomdernierporteur, QStringLiteral("####"));
    EXPECT_EQ(fenetres_.pinsOuverts, 0);
  }
  EXPECT_EQ(textes(), QStringList{QStringLiteral("Mais il n'y a pas de lecteur installé sur ce poste !")});
  ctx_->cartes.sanslecteur = false;
  ctx_->scrutation.lecturevitaleencours = false;
}

TEST_F(EssaiLectureCPS, LireCPSRefuseGardeLeProgrammeEnMarcheSansPraticien) {
  // No card; the PIN dialog closes on Annuler; the retry declined.
  boites_.repondre(Dialogues::Ok);       // "Carte CPS absente"
  boites_.repondre(Dialogues::Annuler);  // "Voulez-vous réessayer ?"
  ctx_->cartes.praticien.idpscourant = 12;
  ctx_->cartes.cps.situec = 1;
  lecture_->LireCPSCommande(minuterie_);
  EXPECT_EQ(fenetres_.pinsOuverts, 1);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_EQ(ctx_->cartes.cps.situec, 0);
  EXPECT_TRUE(textes().contains(QStringLiteral("Voulez-vous réessayer ?")));
  EXPECT_TRUE(textes().last().startsWith(QStringLiteral("Aucune carte CPS n'a été lue")));
  EXPECT_FALSE(textes().last().contains(QStringLiteral("arrêté")));
}

// Every poll first brings the care sheet back to its acts, even one that
// steps back because a reading is in progress; none without a reader.
TEST_F(EssaiLectureCPS, LaScrutationRameneDAbordLeCoteActes) {
  ctx_->scrutation.lecturecpsencours = true;
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(feuille_.retoursAuxActes, 1);
  EXPECT_TRUE(boites_.questions().empty());
  ctx_->scrutation.lecturecpsencours = false;
  ctx_->scrutation.lecturevitaleencours = true;
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(feuille_.retoursAuxActes, 2);
  ctx_->scrutation.lecturevitaleencours = false;
  ctx_->cartes.sanslecteur = true;
  lecture_->LectureCPS(minuterie_);
  EXPECT_EQ(feuille_.retoursAuxActes, 2);
  EXPECT_TRUE(boites_.questions().empty());
}
