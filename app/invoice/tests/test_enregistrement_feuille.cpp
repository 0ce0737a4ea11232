// test-servers: postgres
// The save command of the care-sheet form on its controller, with scripted
// boxes, on both engines: a complete save stores the sheet's invoices and
// leaves a new sheet; the form's own refusals, Cancel at a third-party
// question, at the same-patient question and at the confirmation, the
// refusals of the save's secured checks with their exact texts, changed
// amounts, the Vitale card no longer in the reader at the re-read, and the
// practitioner card removed all store nothing and leave the button enabled;
// a failure of a called routine is said and the program goes on.
#include "invoice/tests/reglement_montant_saisi.h"
#include "enregistrement_test.h"
#include "cards/cps/lecture_cps.h"
#include "cards/vitale/lecture_vitale.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "caresheet/references_actes.h"
#include "caresheet/saisie_actes.h"
#include "invoice/enregistrement/enregistrement_feuille.h"
#include "invoice/enregistrement/enregistrer_facture.h"
#include "data/parametres.h"
#include "invoice/stockage.h"
#include "pricing/tarification_feuille.h"
#include "regles_actes_test.h"

#include <QTimer>

#include <algorithm>
#include <functional>
#include "cards/tests/fenetres_vitale_premier.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

class CrochetsTest : public caresheet::CrochetsFormsoinSansAnalyseur {
 public:
  CrochetsTest(ContexteApplication& ctx, caresheet::ModeleFormsoin& m)
      : caresheet::CrochetsFormsoinSansAnalyseur(ctx, m) {}
  bool AnalyserSaisiePresta(int rangee, int ligne) override {
    if (reels && saisieReelle) return reels->AnalyserSaisiePresta(rangee, ligne);
    return saisieFausse;
  }
  void AffecterLignePrestations(int ligne) override {
    if (reels && saisieReelle) reels->AffecterLignePrestations(ligne);
  }
  void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) override {
    if (reels && saisieReelle) return reels->AfficherSaisiePresta(rangee, ligne, garderFond);
    caresheet::CrochetsFormsoinSansAnalyseur::AfficherSaisiePresta(rangee, ligne, garderFond);
  }
  void SaisiePrestaTouche(int rangee, int ligne, QChar touche) override {
    if (reels && saisieReelle) return reels->SaisiePrestaTouche(rangee, ligne, touche);
    caresheet::CrochetsFormsoinSansAnalyseur::SaisiePrestaTouche(rangee, ligne, touche);
  }
  void AfficherMontantsRembourses() override {
    if (reels && saisieReelle) reels->AfficherMontantsRembourses();
  }
  void CalculerRemboursements() override {
    ++calculs;
    if (reels) return reels->CalculerRemboursements();
    if (nouveauDu) ctx_.feuille.facfse.mtdu = *nouveauDu;
    if (nouveauTotal) ctx_.feuille.facfse.mttotal = *nouveauTotal;
  }
  void CalculerTotauxFeuille() override {
    if (reels) reels->CalculerTotauxFeuille();
  }
  bool forcagebaseAMO() const override { return reels && reels->forcagebaseAMO(); }
  void RecalculerRemboursementsSiModifie() override {
    if (reels) return reels->RecalculerRemboursementsSiModifie();
    CalculerRemboursements();
  }
  void GarderTampon(bool garder) override {
    if (reels) reels->GarderTampon(garder);
  }
  bool saisieFausse = false;
  // With `reels`: the act strings are typed, parsed and bound as the program does.
  bool saisieReelle = false;
  int calculs = 0;
  std::optional<Montant> nouveauDu, nouveauTotal;
  // Set: the amounts and totals are the care sheet's own computation.
  std::unique_ptr<caresheet::CrochetsFormsoinFeuille> reels;
};

class LecturesTest : public LecturesEnregistrement {
 public:
  explicit LecturesTest(ContexteApplication& ctx) : ctx_(ctx) {}
  int VersionsTLAConfigurees() override { return tla; }
  void LectureVitale() override {
    ++vitale;
    if (relue) relue();
  }
  int TestPresenceCPS() override { return presenceCPS; }
  void LectureCPS() override {
    ++cps;
    ctx_.cartes.codeporteurvalide = carteRelue;
    if (cpsRelue) cpsRelue();
  }
  void CodePin() override {
    ++pins;
    pinAuFormulaire = ctx_.cartes.codeporteur;
  }
  int tla = 3, presenceCPS = 1, vitale = 0, cps = 0, pins = 0;
  QString pinAuFormulaire;
  bool carteRelue = false;
  std::function<void()> relue, cpsRelue;

 private:
  ContexteApplication& ctx_;
};

// The card area's own Vitale reading over the SSV stand-in and its reader;
// no practitioner card is ever found (the PIN never taken as accepted).
class LectureVitaleReelle : public cards::LectureCartes {
 public:
  LectureVitaleReelle(ContexteApplication& ctx, cards::FormulaireCartes& formulaire)
      : ctx_(ctx), vitale_(ctx, formulaire, fenetres_) {}
  void LectureCPS(QTimer& minuterie) override {
    const auto& s = ctx_.scrutation;
    if (ctx_.cartes.sanslecteur || s.lecturecpsencours || s.lecturevitaleencours) return;
    ctx_.cartes.codeporteurvalide = false;
    minuterie.setInterval(ctx_.parametres.intervallecpssanscarte);
  }
  void LectureVitale(QTimer& minuterie) override { vitale_.LectureVitale(minuterie); }
  void IndicesChampsPeriodes() override {}
  bool VerifCaissePraticien() override { return true; }
  void ChargeOptionsPraticien() override {}
  void ChargeLibelleSpecialite() override {}

 private:
  ContexteApplication& ctx_;
  cards::vitale::test::FenetresVitalePremierBeneficiaire fenetres_;
  cards::vitale::LecteurVitale vitale_;
};

class ApresTest : public ServicesApresEnregistrement {
 public:
  bool SignerFSE(qint32 numero, const Stockage::Ecrit* ecrit) override {
    signatures << numero;
    ecrits << (ecrit != nullptr);
    if (panne) throw Erreur(velorand::numeros::ErreurInattendue, N("Lecteur débranché"));
    return echecs-- <= 0;
  }
  void Recu(int mode, qint32 numero) override { recus << QStringLiteral("%1:%2").arg(mode).arg(numero); }
  void ReporterActesDossierPatient(qint32 numero) override {
    rapports << numero;
    if (rapportAvant) rapportAvant();
    if (rapportEnPanne) throw Erreur(velorand::numeros::ErreurInattendue, N("base du dossier patient verrouillée"));
  }
  QList<qint32> signatures, rapports;
  QList<bool> ecrits;  // whether each signing was given what the save wrote
  std::function<void()> rapportAvant;
  bool rapportEnPanne = false;
  QStringList recus;
  int echecs = 0;
  bool panne = false;
};

class Enregistrement : public AvecPosteEnregistrement {
 protected:
  void SetUp() override {
    AvecPosteEnregistrement::SetUp();
    if (HasFatalFailure()) return;
    ContexteApplication& ctx = poste->ctx();
    Ini("[options]\noprecu=2\n");
    // The reference rows of the acts billed, as a reference update leaves them.
    PoserReglesActe(*ctx.bases, QStringLiteral("C"));
    ctx.cartes.codeporteurvalide = true;
    // A general practitioner: the care-pathway panel shown by default is expected.
    ctx.cartes.praticien.specialiteparcours = true;
    auto propres = std::make_unique<CrochetsTest>(ctx, modele);
    this->crochets = propres.get();
    controleur = std::make_unique<caresheet::ControleurFormsoin>(ctx, modele, std::move(propres));
    controleur->aujourdhui = [] { return QDate(2026, 3, 5); };
    ChargerFormulaire(*controleur, modele);
    modele.definirValeur(N("signature140(0)"), 1);
    lectures = std::make_unique<LecturesTest>(ctx);
    cartes = std::make_unique<cards::FormulaireCartesDonnees>(ctx.feuille);
    reglement = std::make_unique<invoice::test::ReglementMontantSaisi>(ctx, [this] { return modele.c(N("Montantregle")).texte; });
    enregistrement = std::make_unique<EnregistrementFeuille>(*controleur, *cartes, *lectures, poste->services, *reglement, apres);
    enregistrement->aujourdhui = [] { return QDate(2026, 3, 5); };
    controleur->enregistrement = [this] { enregistrement->enregreg_Click(); };
    Script(QStringList(8, QStringLiteral("code|0")));
    poste->ctx().services.facturation.annonceEtat = [this](const QString& t) { annonces << t; };
  }
  void TearDown() override {
    enregistrement.reset();
    controleur.reset();
    AvecPosteEnregistrement::TearDown();
  }
  void Ini(const std::string& t) { velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), t); }
  void Actes() {
    PoserActe(*poste, 0, QStringLiteral("C"), "25");
    poste->ctx().feuille.facfse.mttotal = Montant::DepuisCentimes(2500);
    poste->ctx().feuille.facfse.mtdu = Montant::DepuisCentimes(750);
    // No third-party payment on the AMO part unless a test asks for it: nothing reimbursable is computed here.
    modele.definirValeur(N("tpamo"), 0);
    poste->ctx().feuille.facfse.tpamo = N("N");
  }
  void Enregistrer() { controleur->enregreg_Click(); }
  // Act C at 25 on the first line without third-party payment, the sheet
  // priced by its own computation and the amount due typed as paid.
  void SaisirActeTarife() {
    ContexteApplication& ctx = poste->ctx();
    PoserActe(*poste, 0, N("C"), "25");
    modele.definirValeur(N("tpamo"), 0);
    ctx.feuille.facfse.tpamo = N("N");
    controleur->RecalculerFeuille();
    modele.definirTexte(N("Montantregle"), caresheet::MontantLocal(ctx.feuille.facfse.mtdu));
  }
  // The save priced by the program's own pricing, its pricings of a sheet
  // with acts counted (the new sheet's of none is not the save's).
  void TarificationReelleComptee() {
    poste->ctx().services.feuille.tarification = [this](ContexteApplication& c, const caresheet::CasesFormulaire& cases,
                                                        const std::function<cards::rights::SourceDroits()>& source) {
      if (!c.feuille.saisiefse[0].prestasaisie.isEmpty()) ++tarifications;
      return pricing::TarifierFeuille(c, cases, source);
    };
    crochets->reels = std::make_unique<caresheet::CrochetsFormsoinFeuille>(poste->ctx(), modele);
  }
  // The patient's situation 0104, on the card and its rights, paid at 100 %
  // and exonerated (justification 3) by the rate table.
  void Situation0104ACentPourCent() {
    ContexteApplication& ctx = poste->ctx();
    ctx.bases->executer(N("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                          "tauxremb, justifexo) values (0, ?, ?, 1, 'R', '00104', 100, 3)"),
                        {ctx.bases->valeurDate(QDate(2000, 1, 1)), ctx.bases->valeurDate(QDate(2099, 12, 31))});
    BeneficiaireVitale& beneficiaire = ctx.cartes.vitale.beneficiaire(1);
    beneficiaire.codeALD = N("0");
    beneficiaire.codeSituation = N("0104");
    beneficiaire.percc = {PeriodeCouvertureCarte{N("20250101"), N("20271231"), N("0"), N("0104")}};
    beneficiaire.donnees140 = true;
    beneficiaire.perdamo = {QStringList{N("20250101"), N("20271231")}};
  }
  qint64 Factures() { return Nombre("stockage_DES"); }
  bool Actif() { return modele.c(N("enregreg")).actif; }

  caresheet::ModeleFormsoin modele;
  CrochetsTest* crochets = nullptr;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
  std::unique_ptr<LecturesTest> lectures;
  std::unique_ptr<cards::FormulaireCartesDonnees> cartes;
  std::unique_ptr<invoice::test::ReglementMontantSaisi> reglement;
  ApresTest apres;
  std::unique_ptr<EnregistrementFeuille> enregistrement;
  QStringList annonces;  // what the save said in the status bar
  int tarifications = 0;
};

// The first line's date read by hand where it can be: the same date as Qt's
// parser gives, or none, for every form a typed date may take.
TEST(DateSaisieLigne, LaMemeDateQueLeLecteurDeQt) {
  for (const char* texte : {"05/03/2026", "29/02/2024", "29/02/2023", "31/04/2026", "00/01/2026", "01/13/2026",
                            "01/01/0000", "01/01/0001", "31/12/9999", "5/3/2026", "05/03/26", "05-03-2026",
                            "05/03/2026 10:30", "05/03/2026abc", " 5/03/2026", "05/ 3/2026", "0a/03/2026", "",
                            "  /  /    ", "05/03/+026", "\xd9\xa1\xd9\xa2/03/2026"}) {
    SCOPED_TRACE(texte);
    const QString t = QString::fromUtf8(texte);
    EXPECT_EQ(invoice::DateSaisieLigne(t), QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy")));
  }
  EXPECT_EQ(invoice::DateSaisieLigne(QStringLiteral("05/03/2026 10:30")), QDate(2026, 3, 5));
  EXPECT_FALSE(invoice::DateSaisieLigne(QStringLiteral("31/04/2026")).isValid());
}

TEST_P(Enregistrement, UneSauvegardeCompleteStockeSigneEtDonneUneNouvelleFeuille) {
  Actes();
  modele.definirValeur(N("signature140(1)"), 1);
  modele.definirTexte(N("Montantregle"), N("7,50"));
  apres.echecs = 1;
  poste->boites.repondre(Dialogues::Oui);  // try the signing again
  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  const qint32 numero = apres.signatures.value(0);
  EXPECT_EQ(apres.signatures, (QList<qint32>{numero, numero}));
  // The first signing takes what the save wrote; the retry reads it again.
  EXPECT_EQ(apres.ecrits, (QList<bool>{true, false}));
  EXPECT_TRUE(Textes().contains(N("Signature impossible pour la Feuille de soins  %1 Voulez-vous réessayer ?").arg(numero)))
      << Textes().join(u'|').toStdString();
  EXPECT_EQ(apres.recus, QStringList{QStringLiteral("2:%1").arg(numero)});
  EXPECT_EQ(annonces, QStringList{N("FSE n° %1 enregistrée et signée").arg(numero)});
  EXPECT_EQ(reglement->lignes(), 1);
  // The new sheet: no act, the payment part empty, the button disabled, Vitale polling back.
  EXPECT_TRUE(poste->ctx().feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_EQ(modele.c(N("Montantregle")).texte, QString());
  EXPECT_FALSE(Actif());
  EXPECT_TRUE(poste->ctx().scrutation.scrutationvitale);
  EXPECT_FALSE(poste->ctx().scrutation.scrutationcps);
  EXPECT_FALSE(poste->ctx().factures.constructeurs.miseenformeencours);
}

TEST_P(Enregistrement, LesRefusDuFormulaireNeStockentRien) {
  Actes();
  poste->ctx().cartes.benec = 0;
  Enregistrer();
  EXPECT_EQ(Textes().value(0), N("Il faut au moins choisir un patient\r\nOu bien lire une carte VITALE"));
  poste->ctx().cartes.benec = 1;
  poste->ctx().cartes.vitale.assure.regime = N("09");
  Enregistrer();
  EXPECT_EQ(Textes().value(1), N("Les spécificités du régime 09 (Banque de France) ont disparu\r\n(bénéficiaires "
                                 "rattachés au régime des fonctionnaires)\r\nVous ne pouvez pas facturer avec cette carte"));
  poste->ctx().cartes.vitale.assure.regime = N("01");
  // Cancel at the complementary-cover question.
  poste->ctx().feuille.facfse.aideacquiscomp = true;
  poste->boites.repondre(Dialogues::Annuler);
  Enregistrer();
  EXPECT_TRUE(Textes().value(2).startsWith(N("Patient entrant dans le cadre de l'aide")));
  EXPECT_EQ(Textes().size(), 3);
  // The typed acts are wrong.
  poste->ctx().feuille.facfse.aideacquiscomp = false;
  crochets->saisieFausse = true;
  Enregistrer();
  EXPECT_EQ(Textes().value(3), N("Pas d'enregistrement possible : saisie actes incorrecte"));
  EXPECT_EQ(Factures(), 0);
  EXPECT_TRUE(Actif());
  EXPECT_TRUE(apres.rapports.isEmpty());
}

// A third-party question answered Yes ticks the box, and the urgent care's
// question that follows asks only while it is unticked.
TEST_P(Enregistrement, UneQuestionDeTiersPayantCocheLaCaseAvantLaSuivante) {
  const auto urgence = [](const QStringList& t) {
    return std::count_if(t.begin(), t.end(), [](const QString& q) { return q.startsWith(N("Acte effectué en urgence")); });
  };
  // No: the urgent care's question comes next, its Cancel ends the save.
  Actes();
  poste->ctx().feuille.facfse.aideacquiscomp = true;
  modele.definirTexte(N("listmt"), N("Urgence - U"));
  poste->boites.repondre(Dialogues::Non);
  poste->boites.repondre(Dialogues::Annuler);
  Enregistrer();
  ASSERT_EQ(Textes().size(), 2) << Textes().join(u'|').toStdString();
  EXPECT_TRUE(Textes().value(0).startsWith(N("Patient entrant dans le cadre de l'aide")));
  EXPECT_EQ(urgence(Textes()), 1);
  EXPECT_EQ(modele.c(N("tpamo")).valeur, 0);
  EXPECT_EQ(Factures(), 0);
  // Yes: the box ticked, the urgent care's question not asked, the save
  // on to the sheet's check (which asks its own questions of the box).
  poste->boites.repondre(Dialogues::Oui);
  Enregistrer();
  const QStringList t = Textes().mid(2);
  EXPECT_TRUE(t.value(0).startsWith(N("Patient entrant dans le cadre de l'aide")));
  EXPECT_GT(t.size(), 1);
  EXPECT_EQ(urgence(t), 0) << t.join(u'|').toStdString();
}

TEST_P(Enregistrement, LaDateDeLaFeuilleDevientCelleDuJour) {
  Actes();
  modele.definirTexte(N("datefds"), N("04/03/2026"));
  modele.definirTexte(N("datact(0)"), N("04/03/2026"));
  poste->ctx().cartes.benec = 0;  // stops right after the date step would not run: keep a patient
  poste->ctx().cartes.benec = 1;
  crochets->saisieFausse = true;
  Enregistrer();
  EXPECT_EQ(poste->boites.questions().front().titre, N("ATTENTION"));
  EXPECT_EQ(Textes().front(), N("La date de la facture est modifiée par la date du jour : 05/03/2026"));
  EXPECT_EQ(modele.c(N("datefds")).texte, N("05/03/2026"));
  EXPECT_EQ(modele.c(N("datact(0)")).texte, N("05/03/2026"));
}

// The permission is read from vlsoin.ini of the Windows folder, whatever
// main INI the program was started with: the date typed is kept.
TEST_P(Enregistrement, LaDateAutoriseeSeLitDansVlsoinDuDossierWindows) {
  Actes();
  const std::string cabinet = ws_.path("etc/cabinet.ini");
  velorand::testing::writeFile(cabinet, "[options]\noprecu=2\n");
  poste->ctx().fichierinilocal = QString::fromStdString(cabinet);
  Ini("[general]\nautoriserdatedifferente=1\n");
  modele.definirTexte(N("datefds"), N("04/03/2026"));
  modele.definirTexte(N("datact(0)"), N("04/03/2026"));
  crochets->saisieFausse = true;
  Enregistrer();
  EXPECT_FALSE(Textes().contains(N("La date de la facture est modifiée par la date du jour : 05/03/2026")))
      << Textes().join(u'|').toStdString();
  EXPECT_EQ(Textes().value(0), N("Pas d'enregistrement possible : saisie actes incorrecte"));
  EXPECT_EQ(modele.c(N("datefds")).texte, N("04/03/2026"));
  EXPECT_EQ(poste->ctx().feuille.facfse.datfse, QDate(2026, 3, 4));
  // Set only in the main INI of the command line, the key does not count.
  velorand::testing::writeFile(cabinet, "[general]\nautoriserdatedifferente=1\n[options]\noprecu=2\n");
  Ini("[options]\noprecu=2\n");
  Enregistrer();
  EXPECT_TRUE(Textes().contains(N("La date de la facture est modifiée par la date du jour : 05/03/2026")));
  EXPECT_EQ(modele.c(N("datefds")).texte, N("05/03/2026"));
}

TEST_P(Enregistrement, ConfirmationEtMemePatient) {
  Ini("[options]\nopctou=1\noprecu=4\n");
  modele.definirValeur(N("mdfse(0)"), 1);
  Actes();
  poste->boites.repondre(Dialogues::Annuler);
  Enregistrer();
  ASSERT_FALSE(Textes().isEmpty());
  EXPECT_EQ(poste->boites.questions().back().titre, N("Confirmation de l'enregistrement"));
  EXPECT_EQ(Textes().back(), N("Feuille de soins pour le Patient DUPONT JEANNE\n\rPour un montant réglé  de %1 Euro \r\n")
                                 .arg(caresheet::MontantLocal(Montant::DepuisCentimes(750))));
  EXPECT_EQ(Factures(), 0);
  // Amounts kept in francs: their value in euros beside them.
  poste->ctx().parametres.devisetarifs = 0;
  poste->boites.repondre(Dialogues::Annuler);
  Enregistrer();
  EXPECT_EQ(Textes().back(),
            N("Feuille de soins pour le Patient DUPONT JEANNE\n\rPour un montant réglé  de %1 FRF (soit "
              "%2 Euros)")
                .arg(caresheet::MontantLocal(Montant::DepuisCentimes(750)),
                     caresheet::MontantLocal(Montant::DepuisCentimes(114))));
  EXPECT_EQ(Factures(), 0);
  poste->ctx().parametres.devisetarifs = 1;
  EXPECT_EQ(poste->ctx().feuille.enregistrement.nirdernierefeuille, N("99999999"));
  EXPECT_TRUE(Actif());

  // OK: stored; the same patient then asks, and No stores nothing.
  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  Actes();
  poste->boites.repondre(Dialogues::Non);
  Enregistrer();
  EXPECT_EQ(Textes().back(), N("Nouvelle feuille de soins pour le même patient ?"));
  EXPECT_EQ(Factures(), 1);
  EXPECT_TRUE(Actif());
}

TEST_P(Enregistrement, LesMontantsChangesAbandonnentQuandLeDuChange) {
  Ini("[options]\nopcmd=1\noprecu=4\n");
  Actes();
  // Third-party payment on the AMO part, with the AMO part of the total reimbursable.
  modele.definirValeur(N("tpamo"), 1);
  poste->ctx().feuille.facfse.tpamo = N("O");
  poste->ctx().feuille.totalamo = Montant::DepuisCentimes(1750);
  crochets->nouveauDu = Montant::DepuisCentimes(900);
  Enregistrer();
  EXPECT_EQ(Textes().back(),
            N("ATTENTION MONTANT SOLDE A PAYER MODIFIE !\r\n(Les droits du patient ont été réexaminés en fonction des "
              "données de la FSE)\r\nFeuille de soins pour le Patient DUPONT JEANNE\n\rPour un montant réglé  de %1 "
              "et tiers payant")
                .arg(caresheet::MontantLocal(Montant::DepuisCentimes(900))));
  EXPECT_EQ(Factures(), 0);
  // Only the total changed: OK goes on.
  crochets->nouveauDu.reset();
  crochets->nouveauTotal = Montant::DepuisCentimes(3000);
  Enregistrer();
  EXPECT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
}

TEST_P(Enregistrement, LesRefusDuModeSecurise) {
  modele.definirValeur(N("mdfse(0)"), 1);
  modele.definirValeur(N("signature140(1)"), 1);
  Actes();
  struct Cas {
    std::function<void()> preparer;
    const char* texte;
  };
  ContexteApplication& ctx = poste->ctx();
  const std::vector<Cas> cas = {
      {[&] { ctx.cartes.vitalelue = false; },
       "Problème de lecture de la carte VITALE. Relisez-la (Fonction F2) et confirmez l'enregistrement"},
      {[&] { lectures->relue = [&] { ctx.cartes.vitale.beneficiaire(1).prenom = N("PAUL"); }; },
       "La carte VITALE a été relue et le nom ou le prénom sont différents. Vérifiez les éléments et confirmez "
       "l'enregistrement"},
      {[&] { lectures->presenceCPS = 0; },
       "ATTENTION !! Votre carte CPS a été retirée du lecteur\n\rVous DEVEZ relire votre carte CPS : Vous allez "
       "basculer en mode désynchronisé !!"},
  };
  const BeneficiaireVitale avant = ctx.cartes.vitale.beneficiaire(1);
  for (const Cas& c : cas) {
    ctx.cartes.vitalelue = true;
    ctx.cartes.positions.dispositionvitale = 0;  // layout 0: the card is read again at each save
    ctx.cartes.vitale.beneficiaire(1) = avant;
    lectures->relue = nullptr;
    lectures->presenceCPS = 1;
    c.preparer();
    Enregistrer();
    EXPECT_EQ(Textes().back(), QString::fromUtf8(c.texte));
    EXPECT_EQ(Factures(), 0);
    EXPECT_TRUE(Actif());
    // The removed card ends the save: nothing signed, no payment.
    EXPECT_TRUE(apres.signatures.isEmpty());
  }
}

// A sheet of layout 0 (a patient chosen without reading his card) whose card
// is no longer in the reader: the secured save's re-read finds none, says
// nothing of it, forgets the card and refuses the save; the flag of that
// read is down again after it.
TEST_P(Enregistrement, LaCarteAbsenteALaRelectureEstOubliee) {
  ContexteApplication& ctx = poste->ctx();
  cards::EtatCartes& c = ctx.cartes;
  c.ressourcecps = N("CPS");
  c.ressourcevitale = N("Log_SV");
  c.codeporteur = N("1234");
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "vitale"}), 0);
  LectureVitaleReelle reelle(ctx, *cartes);
  LecturesEnregistrementCartes relectures(ctx, reelle);
  enregistrement = std::make_unique<EnregistrementFeuille>(*controleur, *cartes, relectures, poste->services,
                                                           *reglement, apres);
  enregistrement->aujourdhui = [] { return QDate(2026, 3, 5); };
  modele.definirValeur(N("mdfse(0)"), 1);
  modele.definirValeur(N("signature140(1)"), 1);
  Actes();
  ctx.feuille.facfse.datfse = QDate(2026, 3, 5);
  c.positions.dispositionvitale = 0;
  ASSERT_TRUE(c.vitalelue);
  Enregistrer();
  EXPECT_EQ(Textes(), QStringList{N("Problème de lecture de la carte VITALE. Relisez-la (Fonction F2) et confirmez "
                                    "l'enregistrement")});
  EXPECT_FALSE(c.vitalelue);
  EXPECT_EQ(c.positions.dispositionvitale, 0);
  EXPECT_FALSE(ctx.scrutation.lecturevitaleenregistrement);
  EXPECT_EQ(Factures(), 0);
  EXPECT_TRUE(Actif());
  EXPECT_TRUE(apres.signatures.isEmpty());
  enregistrement.reset();
  EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
}

// A CMU forced by hand on a card without complementary rights: the card read
// again at the secured save still has none, which is no change of rights when
// the beneficiary choice said the CMU was chosen by hand; otherwise it is.
TEST_P(Enregistrement, LaCMUForceeParLaMainPasseLaRelecture) {
  ContexteApplication& ctx = poste->ctx();
  for (const bool forcee : {true, false}) {
    SCOPED_TRACE(forcee);
    const qint64 avant = Factures();
    modele.definirValeur(N("mdfse(0)"), 1);
    modele.definirValeur(N("signature140(1)"), 1);
    modele.definirValeur(N("CMU"), 0);
    Actes();
    ctx.cartes.vitalelue = true;
    ctx.cartes.positions.dispositionvitale = 0;  // layout 0: the card is read again at each save
    ctx.feuille.facfse.topcmu = true;
    sheet::EtatEnregistrement& e = ctx.feuille.enregistrement;
    e.cmusaisiemain = e.donneesAMCmodifiees = forcee;
    Enregistrer();
    const bool refusee =
        Textes().contains(N("La carte VITALE a été relue et les droits CMU ont changé. Vérifiez les éléments et "
                            "confirmez l'enregistrement"));
    EXPECT_EQ(refusee, !forcee) << Textes().join(u'|').toStdString();
    EXPECT_EQ(Factures(), avant + (forcee ? 1 : 0)) << Textes().join(u'|').toStdString();
  }
}

// In FSE mode the practitioner card must still be there: when it was
// taken out, it is read again after the PIN; the same holder goes on, another
// holder or a failed reading stops the save with both messages.
// A dentist's sheet of dental acts in a series takes its rights at the latest
// act, not at the prescription: CMU running from after the prescription to
// the act is no change of rights.
TEST_P(Enregistrement, LesDroitsCMUDUnDentisteSontLusAuDernierActe) {
  ContexteApplication& ctx = poste->ctx();
  PoserReglesActe(*ctx.bases, N("C"), N("DENT"));
  modele.definirValeur(N("mdfse(0)"), 1);
  modele.definirValeur(N("signature140(1)"), 1);
  modele.definirValeur(N("CMU"), 0);
  modele.definirValeur(N("actserie"), 1);
  Actes();
  ctx.cartes.praticien.categoriepraticien = N("R");
  ctx.cartes.cps.situcps[ctx.cartes.cps.situec].champ[13] = "19";
  ctx.feuille.facfse.datpres = N("01/02/2026");
  ctx.feuille.facfse.topcmu = true;
  ctx.feuille.enregistrement.cmusaisiemain = false;
  ctx.cartes.vitalelue = true;
  ctx.cartes.positions.dispositionvitale = 2;
  ctx.cartes.datesdernierelecture[1] = QDate(2026, 3, 5);
  BeneficiaireVitale& benef = ctx.cartes.vitale.beneficiaire(ctx.cartes.benec);
  benef.mutuelles.clear();
  benef.donneescomp.clear();
  benef.codeservice = N("10");
  benef.debutservice = N("20260301");
  benef.finservice = N("20261231");
  Enregistrer();
  EXPECT_FALSE(Textes().contains(N("La carte VITALE a été relue et les droits CMU ont changé. Vérifiez les éléments "
                                   "et confirmez l'enregistrement")))
      << Textes().join(u'|').toStdString();
  EXPECT_EQ(Factures(), 1) << Textes().join(u'|').toStdString();
}

TEST_P(Enregistrement, LaCarteCPSRetireeEstRelue) {
  ContexteApplication& ctx = poste->ctx();
  modele.definirValeur(N("fsevalid"), 1);
  modele.definirValeur(N("signature140(1)"), 1);
  ASSERT_NE(ctx.cartes.cps.situec, 0);
  ctx.cartes.cps.bloc1cps.champ = QList<QByteArray>(7);
  ctx.cartes.cps.bloc1cps.champ[5] = "MARTIN";
  const QString attention =
      N("ATTENTION !! Vous DEVEZ relire votre carte CPS : ou bien passez en mode désynchronisé !!");
  struct Cas {
    bool lue;
    const char* porteur;
    const char* erreur;  // null: the save goes on
  };
  const Cas cas[] = {
      {true, "Martin", nullptr},
      {true, "DURAND", "Erreur la carte CPS a été échangée : vérifiez puis enregistrez à nouveau la feuille de soins"},
      {false, "MARTIN", "Erreur carte CPS : relisez la carte puis enregistrez à nouveau la feuille de soins"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.porteur);
    Actes();
    modele.definirValeur(N("fsevalid"), 1);
    modele.definirValeur(N("signature140(1)"), 1);
    const qint64 avant = Factures();
    ctx.cartes.cps.bloc1cps.champ[5] = "MARTIN";
    lectures->presenceCPS = 0;
    lectures->carteRelue = c.lue;
    lectures->cpsRelue = [&] {
      ctx.cartes.cps.bloc1cps.champ[5] = c.porteur;
      lectures->presenceCPS = 1;
    };
    lectures->cps = 0;
    lectures->pins = 0;
    ctx.cartes.codeporteur = N("1234");
    Enregistrer();
    // The PIN forgotten, its form shown, then the card read.
    EXPECT_EQ(lectures->pins, 1);
    EXPECT_EQ(lectures->pinAuFormulaire, velorand::cards::cps::PinVide());
    EXPECT_EQ(lectures->cps, 1);
    if (c.erreur) {
      ASSERT_GE(Textes().size(), 2);
      EXPECT_EQ(Textes()[Textes().size() - 2], N(c.erreur));
      EXPECT_EQ(Textes().back(), attention);
      EXPECT_EQ(Factures(), avant);
      EXPECT_TRUE(Actif());
    } else {
      EXPECT_EQ(Factures(), avant + 1) << Textes().join(u'|').toStdString();
    }
    ctx.cartes.codeporteurvalide = true;
  }
  // Desynchronised: no card test at all.
  Actes();
  modele.definirValeur(N("fsevalid"), 1);
  modele.definirValeur(N("signature140(2)"), 1);
  lectures->cps = 0;
  lectures->pins = 0;
  Enregistrer();
  EXPECT_EQ(lectures->cps, 0);
  EXPECT_EQ(lectures->pins, 0);
}

// The card read again by the secured checks may change the form: what they
// read of it afterwards is the form as the read left it (here the
// desynchronised signing chosen: no practitioner card test, the save goes on).
TEST_P(Enregistrement, LeFormulaireEstLuApresLaRelectureDeLaCarte) {
  ContexteApplication& ctx = poste->ctx();
  Actes();
  modele.definirValeur(N("mdfse(0)"), 1);
  modele.definirValeur(N("signature140(1)"), 1);
  ctx.cartes.positions.dispositionvitale = 0;  // layout 0: the card is read again at each save
  ctx.cartes.lecteurV140 = true;                // a reader that signs desynchronised
  lectures->presenceCPS = 0;
  lectures->relue = [this] { modele.definirValeur(N("signature140(2)"), 1); };
  const qint64 avant = Factures();
  Enregistrer();
  EXPECT_EQ(lectures->vitale, 1);
  EXPECT_EQ(lectures->cps, 0);
  EXPECT_EQ(Factures(), avant + 1) << Textes().join(u'|').toStdString();
}

// A signing that keeps failing, answered by Enter: the retry question's
// default button is Non, so the save passes on after one attempt.
TEST_P(Enregistrement, EntreeApresUneSignatureImpossibleArreteLesEssais) {
  Actes();
  modele.definirValeur(N("signature140(1)"), 1);
  apres.echecs = 3;
  Enregistrer();  // no answer scripted: every box takes its default button
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  const qint32 numero = apres.signatures.value(0);
  EXPECT_EQ(apres.signatures, QList<qint32>{numero});
  const QString question = N("Signature impossible pour la Feuille de soins  %1 Voulez-vous réessayer ?").arg(numero);
  int questions = 0;
  for (const auto& q : poste->boites.questions())
    if (q.texte == question) {
      ++questions;
      EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
      EXPECT_EQ(q.boutonParDefaut, 1);
    }
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(annonces, QStringList{N("FSE n° %1 enregistrée, non signée").arg(numero)});
  EXPECT_TRUE(poste->ctx().feuille.saisiefse[0].prestasaisie.isEmpty());  // the new sheet
}

TEST(AnnonceEnregistrement, NommeLesFacturesSigneesEtLesAutres) {
  EXPECT_EQ(AnnonceEnregistrement({12}, {}), N("FSE n° 12 enregistrée et signée"));
  EXPECT_EQ(AnnonceEnregistrement({12, 13, 14}, {}), N("FSE n° 12, 13 et 14 enregistrées et signées"));
  EXPECT_EQ(AnnonceEnregistrement({}, {12, 13}), N("FSE n° 12 et 13 enregistrées, non signées"));
  EXPECT_EQ(AnnonceEnregistrement({12}, {13}), N("FSE n° 12 enregistrée et signée ; FSE n° 13 enregistrée, non signée"));
}

// Abandoning the patient after the save ([options] noupatient = 1): his
// identity leaves the form's boxes and labels, no beneficiary stays chosen.
TEST_P(Enregistrement, LAbandonDuPatientVideSonIdentite) {
  Ini("[options]\noprecu=2\nnoupatient=1\n");
  Actes();
  const QStringList identite = {N("t(2)"), N("t(3)"), N("r(2)"), N("r(3)"), N("r(4)"), N("r(5)"), N("r(6)"),
                                N("r(10)"), N("r(11)"), N("r(12)"), N("nompat"), N("prenompat"), N("nomass"),
                                N("prenomass"), N("Labdnaiss")};
  for (const QString& nom : identite) {
    ASSERT_TRUE(modele.existe(nom)) << nom.toStdString();
    modele.definirTexte(nom, N("DUPONT"));
  }
  modele.definirTexte(N("r(0)"), N("CAISSE"));
  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  for (const QString& nom : identite) EXPECT_TRUE(modele.c(nom).texte.isEmpty()) << nom.toStdString();
  EXPECT_EQ(modele.c(N("r(0)")).texte, N("CAISSE"));  // not part of the identity
  EXPECT_EQ(poste->ctx().cartes.benec, 0);
}

// The confirmation's texts: the card line, the third-party line and its
// title, the amount in francs beside euros.
TEST_P(Enregistrement, LesTextesDeLaConfirmation) {
  ContexteApplication& ctx = poste->ctx();
  struct Cas {
    const char* ini;
    bool amo;
    const char* caisse;
    const char* titre;
    const char* texte;  // %1: the amount due
  };
  const Cas cas[] = {
      {"[options]\nopctou=1\nmontantenfranc=1\noprecu=4\n", false, "751", "Confirmation de l'enregistrement",
       "Feuille de soins pour le Patient DUPONT JEANNE\n\rPour un montant réglé  de %1 Euro (soit %2 FRF)\r\n"},
      {"[options]\nopctou=1\noprecu=4\n", true, "349", "Velorand",
       "CARTE DE TEST\r\n\r\nFeuille de soins pour le Patient DUPONT JEANNE\n\rPour un montant réglé  de %1 Euro "
       "\r\net tiers payant"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    Ini(c.ini);
    Actes();
    ctx.feuille.facfse.mtdu = Montant::DepuisCentimes(1250);
    if (c.amo) {
      modele.definirValeur(N("tpamo"), 1);
      ctx.feuille.facfse.tpamo = N("O");
      ctx.feuille.totalamo = Montant::DepuisCentimes(1750);
    }
    ctx.cartes.vitale.assure.caisse = N(c.caisse);
    // The card's rights ended: third-party payment kept anyway.
    if (c.amo) poste->boites.repondre(Dialogues::Oui);
    poste->boites.repondre(Dialogues::Annuler);
    Enregistrer();
    ASSERT_FALSE(Textes().isEmpty());
    EXPECT_EQ(poste->boites.questions().back().titre, N(c.titre));
    // 12.50 euros are 81.99 francs.
    EXPECT_EQ(Textes().back(), N(c.texte)
                                   .replace(N("%1"), caresheet::MontantLocal(Montant::DepuisCentimes(1250)))
                                   .replace(N("%2"), caresheet::MontantLocal(Montant::DepuisCentimes(8199))));
    EXPECT_EQ(Factures(), 0);
  }
}

// In secured mode a card of layouts 1 and 2 is read again when the rights
// date moved since its last reading, and once more when the first line is
// dated before that reading.
// A sheet whose act bears the flat contribution, priced by the care sheet's
// own computation and saved through the form: the amount offered is the flat
// contribution, the check asks nothing about the PAV act, the confirmation
// announces the forced AMO amount and the stored invoice carries forcing "5"
// with the forced amount.
TEST_P(Enregistrement, UneFeuilleAvecParticipationForfaitaire) {
  ContexteApplication& ctx = poste->ctx();
  Ini("[options]\noprecu=2\nopctou=1\nniveauPAV=4\n");
  PoserReglesActe(*ctx.bases, N("PAV"));
  for (const auto& [code, prix] : {std::pair{"C", 150.0}, std::pair{"PAV", 0.0}})
    for (const char* table : {"prixprest", "prixpreste"})
      ctx.bases->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, "
                                         "prixauto, majornuit, majordjf, debutvalid, finvalid) values "
                                         "(1, ?, 24, 1, ?, ?, 0, 0, ?, ?)")
                              .arg(QLatin1String(table)),
                          {N(code), prix, prix, ctx.bases->valeurDate(QDate(2000, 1, 1)),
                           ctx.bases->valeurDate(QDate(2099, 12, 31))});
  Situation0104ACentPourCent();
  PoserActe(*poste, 0, N("C"), "150");
  PoserActe(*poste, 0, N("PAV"), "0");
  modele.definirValeur(N("tpamo"), 1);
  // The wired hooks, priced as the program prices them.
  pricing::BrancherTarificationFeuille(ctx.services);
  crochets->reels = std::make_unique<caresheet::CrochetsFormsoinFeuille>(ctx, modele);
  controleur->RecalculerFeuille();
  const sheet::prestation_facturee& c = ctx.feuille.facfse.prest[1];
  ASSERT_EQ(c.tauxremb, 100);
  EXPECT_EQ(c.rembamo, Montant::DepuisCentimes(13200));
  EXPECT_EQ(ctx.feuille.facfse.mtdu, Montant::DepuisCentimes(1800));
  EXPECT_EQ(modele.c(N("Montantregle")).texte, caresheet::MontantLocal(Montant::DepuisCentimes(1800)));

  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  for (const QString& t : Textes()) EXPECT_FALSE(t.contains(N("PAV"))) << t.toStdString();
  EXPECT_TRUE(Textes().join(u'|').contains(N("FORCAGE BASE DE REMBOURSEMENT ASSURANCE MALADIE OBLIGATOIRE")))
      << Textes().join(u'|').toStdString();
  EXPECT_TRUE(Textes().join(u'|').contains(
      N("Pour un montant réglé  de %1 Euro").arg(caresheet::MontantLocal(Montant::DepuisCentimes(1800)))))
      << Textes().join(u'|').toStdString();
  Stockage stockage(*ctx.bases, poste->boites);
  std::vector<SSVbloc> groupes;
  const auto numero = static_cast<qint32>(compter(**b, QStringLiteral("SELECT MAX(SDES_CODE) FROM stockage_DES")));
  ASSERT_TRUE(stockage.RecupererStockage(BaseStockage::Stockage, numero, groupes));
  QStringList actes, forcages;
  for (const SSVbloc& g : groupes) {
    if (g.typegroupe == 1610)
      actes << QString::fromLatin1(g.champ.value(3)).trimmed() + u':' + QString::fromLatin1(g.champ.value(13));
    if (g.typegroupe == 2000) forcages << QString::fromLatin1(g.champ.value(0) + '|' + g.champ.value(1));
  }
  EXPECT_EQ(actes.value(0), N("C:13200")) << actes.join(u' ').toStdString();
  EXPECT_EQ(forcages, QStringList{N("0001|5")});
}

// A row reached with the arrow between two acts takes a date and keeps no
// act: the act typed after it is billed as it is priced, its group stored
// with the first act's.
TEST_P(Enregistrement, LActeApresUneLigneDateeSansActeEstFacture) {
  ContexteApplication& ctx = poste->ctx();
  for (const char* table : {"prixprest", "prixpreste"})
    ctx.bases->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                                       "majornuit, majordjf, debutvalid, finvalid) values (1, 'C', 24, 1, 23, 23, 0, 0, ?, ?)")
                            .arg(QLatin1String(table)),
                        {ctx.bases->valeurDate(QDate(2000, 1, 1)), ctx.bases->valeurDate(QDate(2099, 12, 31))});
  ctx.bases->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', 'C', 'C', 25)")
                          .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro)));
  caresheet::ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3, true);
  Situation0104ACentPourCent();
  modele.definirValeur(N("tpamo"), 1);
  pricing::BrancherTarificationFeuille(ctx.services);
  crochets->reels = std::make_unique<caresheet::CrochetsFormsoinFeuille>(ctx, modele);
  crochets->saisieReelle = true;
  // The form's one act row: the arrow keys move it down the lines.
  modele.donnerFocus(N("cp(0)"));
  controleur->cp_KeyPress(0, u'c');
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);  // into line 1: it takes today's date
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
  controleur->cp_KeyPress(0, u'c');
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Haut, 0);
  modele.definirValeur(N("Checkjemt"), 1);  // the treating doctor: the pathway the save asks for
  ASSERT_FALSE(ctx.feuille.saisiefse[1].datesaisie.isEmpty());
  ASSERT_TRUE(ctx.feuille.saisiefse[1].prestasaisie.isEmpty());
  ASSERT_GT(ctx.feuille.saisiefse[2].prestfac[0], 0);
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(5000));
  modele.definirTexte(N("Montantregle"), caresheet::MontantLocal(ctx.feuille.facfse.mtdu));

  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  const auto numero = static_cast<qint32>(compter(**b, QStringLiteral("SELECT MAX(SDES_CODE) FROM stockage_DES")));
  Stockage stockage(*ctx.bases, poste->boites);
  std::vector<SSVbloc> groupes;
  ASSERT_TRUE(stockage.RecupererStockage(BaseStockage::Stockage, numero, groupes));
  QStringList actes;
  for (const SSVbloc& g : groupes)
    if (g.typegroupe == 1610) actes << QString::fromLatin1(g.champ.value(3)).trimmed();
  EXPECT_EQ(actes, (QStringList{N("C"), N("C")}));
}

TEST_P(Enregistrement, LaCarteEstRelueQuandLaDateDesDroitsABouge) {
  ContexteApplication& ctx = poste->ctx();
  modele.definirValeur(N("mdfse(0)"), 1);
  struct Cas {
    QDate lecture;
    int lectures;
  };
  const Cas cas[] = {
      {QDate(2026, 3, 5), 0},   // read at the act date
      {QDate(2026, 3, 1), 1},   // read before it
      {QDate(2026, 3, 10), 2},  // read after the first line's date
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.lectures);
    Actes();
    ctx.cartes.positions.dispositionvitale = 2;
    ctx.cartes.datesdernierelecture[1] = c.lecture;
    lectures->vitale = 0;
    const qint64 avant = Factures();
    ctx.feuille.enregistrement.oublierPatient();
    Enregistrer();
    EXPECT_EQ(lectures->vitale, c.lectures);
    EXPECT_EQ(Factures(), avant + 1) << Textes().join(u'|').toStdString();
  }
}

TEST_P(Enregistrement, UneErreurApresLEnregistrementEstDiteEtLeProgrammeContinue) {
  Actes();
  modele.definirValeur(N("signature140(1)"), 1);
  apres.panne = true;
  Enregistrer();
  ASSERT_FALSE(Textes().isEmpty());
  EXPECT_TRUE(Textes().back().startsWith(N("Erreur lors de l'enregistrement de la feuille de soins :\r\nLecteur débranché")))
      << Textes().back().toStdString();
  // The invoices committed whole before; the button can be pressed again.
  EXPECT_EQ(Factures(), 1);
  EXPECT_TRUE(Actif());
}

// The acts are reported once per sheet, once its invoices are committed; a
// failed report is said and the save goes on to a new sheet.
TEST_P(Enregistrement, LeReportDesActesSuitLEnregistrementSansLArreter) {
  Actes();
  qint64 stockees = -1;
  apres.rapportAvant = [&] { stockees = Factures(); };
  apres.rapportEnPanne = true;
  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(apres.rapports.size(), 1);
  EXPECT_EQ(stockees, 1);
  EXPECT_TRUE(Textes().contains(N("Les actes de la feuille de soins n'ont pas pu être reportés dans le dossier du "
                                  "patient : base du dossier patient verrouillée")))
      << Textes().join(u'|').toStdString();
  EXPECT_TRUE(poste->ctx().feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_FALSE(Actif());
}

// The save prices the sheet again after the card checks; its formatting
// reuses that pricing while nothing the pricing reads has changed, and
// prices again when something has: here the installation's forcing, added to
// the invoice between the two.
TEST_P(Enregistrement, LaMiseEnFormeReprendLaTarificationTantQueRienNaChange) {
  ContexteApplication& ctx = poste->ctx();
  for (const char* table : {"prixprest", "prixpreste"})
    ctx.bases->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, "
                                       "prixauto, majornuit, majordjf, debutvalid, finvalid) values "
                                       "(1, 'C', 24, 1, 25, 25, 0, 0, ?, ?)")
                            .arg(QLatin1String(table)),
                        {ctx.bases->valeurDate(QDate(2000, 1, 1)), ctx.bases->valeurDate(QDate(2099, 12, 31))});
  int nbTarifications = 0;
  // Counted: the pricings of a sheet with acts (the new sheet's of none is not the save's).
  ctx.services.feuille.tarification = [&nbTarifications](ContexteApplication& c,
                                                         const caresheet::CasesFormulaire& cases,
                                                         const std::function<cards::rights::SourceDroits()>& source) {
    if (!c.feuille.saisiefse[0].prestasaisie.isEmpty()) ++nbTarifications;
    return pricing::TarifierFeuille(c, cases, source);
  };
  crochets->reels = std::make_unique<caresheet::CrochetsFormsoinFeuille>(ctx, modele);
  const auto saisir = [&] {
    SaisirActeTarife();
    nbTarifications = 0;
  };
  saisir();
  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(nbTarifications, 1);

  QString nom = N("FORCAGEN");
  QVariant un = N("1");
  ASSERT_TRUE(EcrireParametre(*ctx.bases, nom, un));
  saisir();
  Enregistrer();
  ASSERT_EQ(Factures(), 2) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(nbTarifications, 2);
}

// The act groups of the last invoice stored: code, amount paid, unit price
// and AMO amount of each.
QStringList GroupesActesStockes(data::BasesDonnees& bases, Dialogues& boites) {
  Stockage stockage(bases, boites);
  std::vector<SSVbloc> groupes;
  const auto numero = static_cast<qint32>(compter(bases, QStringLiteral("SELECT MAX(SDES_CODE) FROM stockage_DES")));
  if (!stockage.RecupererStockage(BaseStockage::Stockage, numero, groupes)) return {};
  QStringList actes;
  for (const SSVbloc& g : groupes)
    if (g.typegroupe == 1610)
      actes << QString::fromLatin1(g.champ.value(3).trimmed() + ':' + g.champ.value(5) + ':' + g.champ.value(10) +
                                   ':' + g.champ.value(13));
  return actes;
}

// Through the save's own entry: the tariff has no price for the act, the
// invoice check's build fills its unit price, and the formatting still
// reuses the save's pricing; the invoice stored carries the unit price built.
TEST_P(Enregistrement, LaMiseEnFormeReprendLaTarificationQuandLeBatiRemplitLePrixUnitaire) {
  ContexteApplication& ctx = poste->ctx();
  TarificationReelleComptee();
  PoserActe(*poste, 0, N("C"), "25");
  PoserActe(*poste, 1, N("C"), "30");
  modele.definirValeur(N("tpamo"), 0);
  ctx.feuille.facfse.tpamo = N("N");
  controleur->RecalculerFeuille();
  ASSERT_TRUE(ctx.feuille.facfse.prest[1].prixunitaire.estNul());
  modele.definirTexte(N("Montantregle"), caresheet::MontantLocal(ctx.feuille.facfse.mtdu));
  tarifications = 0;
  Enregistrer();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(tarifications, 1);
  EXPECT_EQ(GroupesActesStockes(*ctx.bases, poste->boites), (QStringList{N("C:2500:2500:0"), N("C:3000:3000:0")}));
}

// The card read again by the save's secured checks brings other rights (the
// situation paid at 100 %): the save prices after that read, once, and the
// invoice stored carries the new AMO amount.
TEST_P(Enregistrement, UneRelectureQuiChangeLesDroitsEstTarifee) {
  ContexteApplication& ctx = poste->ctx();
  PoserTarif(*ctx.bases, N("C"), 25);
  ctx.bases->executer(N("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                        "tauxremb, justifexo) values (0, ?, ?, 1, 'R', '00104', 100, 3)"),
                      {ctx.bases->valeurDate(QDate(2000, 1, 1)), ctx.bases->valeurDate(QDate(2099, 12, 31))});
  TarificationReelleComptee();
  PoserActe(*poste, 0, N("C"), "25");
  modele.definirValeur(N("tpamo"), 0);
  ctx.feuille.facfse.tpamo = N("N");
  controleur->RecalculerFeuille();
  const Montant amoAvant = ctx.feuille.facfse.prest[1].rembamo;
  ASSERT_NE(amoAvant, Montant::DepuisCentimes(2500));
  modele.definirTexte(N("Montantregle"), caresheet::MontantLocal(ctx.feuille.facfse.mtdu));
  // The rights were read before the act's date: the card is read again.
  modele.definirValeur(N("mdfse(0)"), 1);
  ctx.cartes.positions.dispositionvitale = 2;
  ctx.cartes.datesdernierelecture[1] = QDate(2026, 3, 1);
  lectures->relue = [&ctx] {
    ctx.cartes.datesdernierelecture[1] = QDate(2026, 3, 5);
    BeneficiaireVitale& beneficiaire = ctx.cartes.vitale.beneficiaire(1);
    beneficiaire.codeALD = N("0");
    beneficiaire.codeSituation = N("0104");
    beneficiaire.percc = {PeriodeCouvertureCarte{N("20250101"), N("20271231"), N("0"), N("0104")}};
  };
  tarifications = 0;
  Enregistrer();
  ASSERT_EQ(lectures->vitale, 1);
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(tarifications, 1);
  EXPECT_EQ(GroupesActesStockes(*ctx.bases, poste->boites), QStringList{N("C:2500:2500:2500")});
}

// Another workstation changes the price of the act billed between two saves
// of this one: the next save reads the rows it prices on afresh and is
// stored at once, priced on the new price, with the next number.
TEST_P(Enregistrement, UnTarifChangeSurUnAutrePosteEntreDeuxEnregistrementsEstPrisEnCompte) {
  ContexteApplication& ctx = poste->ctx();
  PoserTarif(*ctx.bases, N("C"), 25);
  TarificationReelleComptee();
  const auto saisir = [&] { SaisirActeTarife(); };
  qint64 factures = 0;
  QStringList actes;
  for (int i = 0; i < 4; ++i) {
    saisir();
    Enregistrer();
    ASSERT_EQ(Factures(), ++factures) << Textes().join(u'\n').toStdString();
    if (i == 0) actes = GroupesActesStockes(*ctx.bases, poste->boites);
    EXPECT_EQ(GroupesActesStockes(*ctx.bases, poste->boites), actes);
  }
  ASSERT_EQ(actes.size(), 1);
  const qint64 dernier = compter(**b, N("SELECT MAX(SDES_CODE) FROM stockage_DES"));

  for (const char* table : {"prixprest", "prixpreste"})
    b->autrePoste()->executer(
        N("update %1 set prixconv = 30, prixauto = 30 where Prestation = 'C'").arg(QLatin1String(table)));
  saisir();
  Enregistrer();
  ASSERT_EQ(Factures(), factures + 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(GroupesActesStockes(*ctx.bases, poste->boites), QStringList{N("C:2500:3000:0")}) << actes[0].toStdString();
  EXPECT_EQ(compter(**b, N("SELECT MAX(SDES_CODE) FROM stockage_DES")), dernier + 1);
}

// Another workstation edits a price row of the act that expired years ago
// between two saves of this one: the next save is stored at once, on the
// current price, and says nothing of it.
TEST_P(Enregistrement, UnTarifPerimeModifieSurUnAutrePosteNEmpechePasLEnregistrement) {
  ContexteApplication& ctx = poste->ctx();
  PoserTarif(*ctx.bases, N("C"), 25);
  for (const char* table : {"prixprest", "prixpreste"})
    ctx.bases->executer(N("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, majornuit, "
                          "majordjf, debutvalid, finvalid) values (1, 'C', 24, 1, 20, 20, 0, 0, ?, ?)")
                            .arg(QLatin1String(table)),
                        {ctx.bases->valeurDate(QDate(2017, 1, 1)), ctx.bases->valeurDate(QDate(2017, 12, 31))});
  TarificationReelleComptee();
  qint64 factures = 0;
  for (int i = 0; i < 3; ++i) {
    SaisirActeTarife();
    Enregistrer();
    ASSERT_EQ(Factures(), ++factures) << Textes().join(u'\n').toStdString();
  }
  const QStringList actes = GroupesActesStockes(*ctx.bases, poste->boites);
  const qsizetype messages = Textes().size();
  for (const char* table : {"prixprest", "prixpreste"})
    b->autrePoste()->executer(N("update %1 set prixconv = 21, prixauto = 21 where Prestation = 'C' and prixconv = 20")
                                  .arg(QLatin1String(table)));
  SaisirActeTarife();
  Enregistrer();
  ASSERT_EQ(Factures(), factures + 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(GroupesActesStockes(*ctx.bases, poste->boites), actes);
  // The one question every save asks, nothing more.
  EXPECT_EQ(Textes().mid(messages), QStringList{N("Nouvelle feuille de soins pour le même patient ?")});
}

// A box the save shows (the new sheet's question) ends the reads it keeps:
// what runs while the box waits (a timer's handler) reads the bases, and
// sees another workstation's change made meanwhile.
TEST_P(Enregistrement, PendantUneBoiteDeLEnregistrementLesLecturesAtteignentLesBases) {
  ContexteApplication& ctx = poste->ctx();
  PoserTarif(*ctx.bases, N("C"), 25);
  TarificationReelleComptee();
  const QString lecture = N("select prixconv from prixprest where Prestation = ?");
  const auto prix = [&] {
    QSqlQuery q = ctx.bases->executer(lecture, {N("C")});
    return q.next() ? q.value(0).toDouble() : -1.0;
  };
  SaisirActeTarife();
  Enregistrer();  // the second save asks it
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  std::vector<double> lus;
  poste->boites.pendantChaqueBoite([&](const DialoguesScriptees::Question&) {
    lus.push_back(prix());
    b->autrePoste()->executer(N("update prixprest set prixconv = prixconv + 1 where Prestation = 'C'"));
    lus.push_back(prix());
  });
  SaisirActeTarife();
  Enregistrer();
  poste->boites.pendantChaqueBoite({});
  ASSERT_EQ(Factures(), 2) << Textes().join(u'\n').toStdString();
  ASSERT_FALSE(lus.empty()) << Textes().join(u'\n').toStdString();
  for (std::size_t i = 0; i < lus.size(); ++i) EXPECT_EQ(lus[i], 25.0 + double((i + 1) / 2)) << i;
}

// The save goes by the settings as they stood at its start: the main INI
// rewritten while its confirmation is up changes neither the receipt nor the
// end message.
TEST_P(Enregistrement, UnReglageChangePendantLaConfirmationNeChangeRienALaSuite) {
  Ini("[options]\nopctou=1\noprecu=2\nopapfse=0\n");
  Actes();
  modele.definirValeur(N("signature140(1)"), 1);
  bool reecrit = false;
  poste->boites.pendantChaqueBoite([&](const DialoguesScriptees::Question& q) {
    if (reecrit || q.titre != N("Confirmation de l'enregistrement")) return;
    reecrit = true;
    Ini("[options]\nopctou=1\noprecu=4\nopapfse=1\n");
  });
  Enregistrer();
  poste->boites.pendantChaqueBoite({});
  ASSERT_TRUE(reecrit) << Textes().join(u'\n').toStdString();
  ASSERT_EQ(Factures(), 1) << Textes().join(u'\n').toStdString();
  const qint32 numero = apres.signatures.value(0);
  EXPECT_EQ(apres.recus, QStringList{QStringLiteral("2:%1").arg(numero)});
  for (const QString& t : Textes()) EXPECT_FALSE(t.contains(N("est terminée"))) << t.toStdString();
}

// Acts capped by their contract at a ceiling ending in half a cent, priced
// by the care sheet's own computation and saved through the form: each act's
// complementary amount is the ceiling rounded to the cent, in the slot, in
// its 1610 and in the sheet's total, and the invoice's totals (1910 fields 4
// and 5) are the sum of the amounts sent, never the rounded sum of the
// ceilings (3 x 5.775 is 17.34, not 17.33).
TEST_P(Enregistrement, LesPlafondsComplementairesAuDemiCentimeSontArrondisParActe) {
  ContexteApplication& ctx = poste->ctx();
  PoserTarif(*ctx.bases, N("C"), 25);
  // The patient's situation 0100: the act's own rate, 70 %.
  ctx.bases->executer(N("update prestadiv set trtheorRGA = 70 where codeprestation = 'C'"));
  BeneficiaireVitale& beneficiaire = ctx.cartes.vitale.beneficiaire(1);
  beneficiaire.codeALD = N("0");
  beneficiaire.codeSituation = N("0100");
  beneficiaire.percc = {PeriodeCouvertureCarte{N("20250101"), N("20271231"), N("0"), N("0100")}};
  beneficiaire.donnees140 = true;
  beneficiaire.perdamo = {QStringList{N("20250101"), N("20271231")}};
  TarificationReelleComptee();
  struct Cas {
    const char* nom;
    int modelimite, tauxlimite;
    double limite1, forfait;
    int actes;
    const char *acte, *total;
  };
  // The rule: 30 % of the base (7.50), capped.
  const Cas cas[] = {
      {"plafond fixe 5.775, deux actes", 3, 0, 5.775, 0, 2, "578", "1156"},
      {"plafond fixe 5.775, trois actes", 3, 0, 5.775, 0, 3, "578", "1734"},
      {"forfait 5.775, trois actes", 7, 0, 0, 5.775, 3, "578", "1734"},
      {"33 % de la part AMO (5.775), trois actes", 4, 33, 0, 0, 3, "578", "1734"},
      {"plafond fixe 5.774, trois actes", 3, 0, 5.774, 0, 3, "577", "1731"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ctx.bases->executer(N("delete from mutuelles4"));
    ctx.bases->executer(N("insert into mutuelles4 (numcontrat, typecontrat, typepresta, presta, stmalpres, malpres, "
                          "stratlimit, tauxlimit, limite1, limforfait, stnrpres) "
                          "values ('C1', 3, 'M', 'C', 2, 30, ?, ?, ?, ?, 0)"),
                        {c.modelimite, c.tauxlimite, c.limite1, c.forfait});
    for (int l = 0; l < c.actes; ++l) PoserActe(*poste, l, N("C"), "25");
    // A contract typed by hand, the complementary part in tiers payant.
    ctx.complementaires.contratcourant.numero = N("C1");
    ctx.feuille.facfse.cc.contrat = N("C1").leftJustified(10);
    ctx.feuille.facfse.cc.modegestion = 1;
    ctx.feuille.facfse.mutuelleforcee = true;
    ctx.complementaires.numeroconvention =
        static_cast<qint32>(compter(**b, QStringLiteral("SELECT MAX(numero) FROM mutuelles4")));
    ctx.feuille.facfse.tpcomp = N("O");
    modele.definirValeur(N("tpcomp"), 1);
    modele.definirTexte(N("noadh"), N("ADH00001"));
    modele.definirValeur(N("tpamo"), 0);
    ctx.feuille.facfse.tpamo = N("N");
    controleur->AfficherDroitsPatient();
    controleur->RecalculerFeuille();
    for (int k = 1; k <= c.actes; ++k) {
      const sheet::prestation_facturee& p = ctx.feuille.facfse.prest[static_cast<std::size_t>(k)];
      ASSERT_EQ(p.tauxremb, 70) << k;
      EXPECT_EQ(p.rembcomp.centimes(), QString::fromLatin1(c.acte).toLongLong()) << k;
    }
    EXPECT_EQ(ctx.feuille.totalcomplementaire.centimes(), QString::fromLatin1(c.total).toLongLong());
    modele.definirTexte(N("Montantregle"), caresheet::MontantLocal(ctx.feuille.facfse.mtdu));
    const qint64 avant = Factures();
    Enregistrer();
    ASSERT_EQ(Factures(), avant + 1) << Textes().join(u'\n').toStdString();
    Stockage stockage(*ctx.bases, poste->boites);
    std::vector<SSVbloc> groupes;
    const auto numero = static_cast<qint32>(compter(**b, QStringLiteral("SELECT MAX(SDES_CODE) FROM stockage_DES")));
    ASSERT_TRUE(stockage.RecupererStockage(BaseStockage::Stockage, numero, groupes));
    QStringList parActe, totaux;
    for (const SSVbloc& g : groupes) {
      if (g.typegroupe == 1610) parActe << QString::fromLatin1(g.champ.value(14));
      if (g.typegroupe == 1910) totaux << QString::fromLatin1(g.champ.value(4) + '|' + g.champ.value(5));
    }
    EXPECT_EQ(parActe, QStringList(c.actes, N(c.acte)));
    EXPECT_EQ(totaux, QStringList{N(c.total) + u'|' + N(c.total)});
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Enregistrement, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
