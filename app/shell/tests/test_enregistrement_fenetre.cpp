// The save of a care sheet end to end under the offscreen platform: the main
// window with the real care-sheet form on a SQLite workspace, the service
// library and its stand-ins (the demo practitioner card in the simulated
// reader), scripted boxes. An act typed in the form's act box, a payment in
// the frame, a draft stored earlier; the save button pressed: the invoice
// stored with its groups, the act and payment rows written under it, the
// draft deleted on Yes, a new empty sheet. The save entries of the main menu
// are greyed with the save button; the print button shows the sheet in the preview.
#include "enregistrement_fenetre_test.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice::test;
using velorand::shell::test::EnregistrementFenetre;
using velorand::shell::test::ImportXmlFenetre;

namespace {

// The receipts file's piece of invoice n.
QString PieceFseAttendue(qint64 n) { return n < 100000 ? N("FSE") + QString::number(n) : N("F") + QString::number(n).right(7); }

TEST_F(EnregistrementFenetre, UneFeuilleTapeeEstEnregistreeAvecSesReglements) {
  ContexteApplication& ctx = poste->ctx();
  caresheet::ModeleFormsoin& m = f->modele();
  // The act typed in the first act box, the line left with the Down key.
  EntrerActes();
  touche(w(N("cp(0)")), Qt::Key_C, N("c"));
  // While an act is typed the save entries are greyed with the button.
  EXPECT_FALSE(m.c(N("enregreg")).actif);
  EXPECT_FALSE(principale->menu().entree(N("enregfse"))->isEnabled());
  touche(w(N("cp(0)")), Qt::Key_Down);
  const qint16 k = ctx.feuille.saisiefse[0].prestfac[0];
  ASSERT_GT(k, 0);
  ASSERT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(2500));
  EXPECT_FALSE(m.c(N("enregreg")).actif);
  // A treating doctor: the care-pathway situation the save asks for.
  m.definirValeur(N("Checkjemt"), 1);
  // Out of the act boxes, into the payment frame: the amounts shown, the sheet can be saved.
  w(N("Montantregle"))->setFocus();
  m.donnerFocus(N("Montantregle"));
  QApplication::processEvents();
  ASSERT_TRUE(m.c(N("enregreg")).actif) << boites().toStdString();
  EXPECT_TRUE(principale->menu().entree(N("enregfse"))->isEnabled());

  // A draft of the patient, stored before the save.
  ASSERT_EQ(payments::StockerBrouillonFeuille(ctx), -1) << boites().toStdString();
  ASSERT_EQ(nombre(N("SELECT COUNT(*) FROM brouillon_DES WHERE SDES_NOPATIENT = 12")), 1);

  // The payment: the 25,00 due, by cheque from the patient.
  m.definirIndex(N("Comboreglement"), 1);
  m.definirIndex(N("Combotiers"), 0);
  auto* montant = qobject_cast<QLineEdit*>(w(N("Montantregle")));
  ASSERT_NE(montant, nullptr);
  EXPECT_EQ(montant->text(), caresheet::MontantLocal(Montant::DepuisCentimes(2500)));
  m.definirValeur(N("signature140(0)"), 1);
  poste->boites.repondre(Dialogues::Ok);   // the receipt's missing model
  poste->boites.repondre(Dialogues::Oui);  // the draft's deletion (No by default)

  auto* bouton = qobject_cast<QPushButton*>(w(N("enregreg")));
  ASSERT_NE(bouton, nullptr);
  bouton->click();
  QApplication::processEvents();

  ASSERT_EQ(nombre(N("SELECT COUNT(*) FROM stockage_DES")), 1) << boites().toStdString();
  qint32 numero = 0;
  {
    QSqlQuery q = (*b)->executer(N("SELECT SDES_CODE FROM stockage_DES"));
    ASSERT_TRUE(q.next());
    numero = q.value(0).toInt();
  }
  EXPECT_GT(nombre(N("SELECT COUNT(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = %1").arg(numero)), 2);
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM actes WHERE nofse = %1 AND Prestation = 'C' AND idpatient = 12")
                       .arg(numero)),
            1);
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM paiements WHERE nofse = %1 AND montantpaye = 25").arg(numero)), 1);
  EXPECT_TRUE(boites().contains(N("Suppression de la feuille en préparation dans le brouillon ?")));
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM brouillon_DES")), 0) << boites().toStdString();
  // What was done is said in the status bar, not in a box.
  EXPECT_EQ(principale->barreEtat().texte(0), N("FSE n° %1 enregistrée, non signée").arg(numero));
  EXPECT_FALSE(boites().contains(N("est terminée")));
  // The new sheet.
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_TRUE(qobject_cast<caresheet::BoiteActes*>(w(N("cp(0)")))->texte().isEmpty());
  EXPECT_TRUE(montant->text().isEmpty());
  EXPECT_TRUE(ctx.reglements.lignesreglement.isEmpty());
  EXPECT_FALSE(m.c(N("enregreg")).actif);
  EXPECT_FALSE(principale->menu().entree(N("enregfse"))->isEnabled());
  // "Imprimer feuille" with the preview (the import's automatic printing
  // setting: no printer choice): the sheet on one preview page.
  printing::BrancherImpressionFeuille(ctx, f->controleur(), principale.get());
  EcrireTexte(ctx.fichierinilocal, "impressions", "apercu", N("1"));
  EcrireTexte(ctx.fichierinilocal, "options", "xmlimprimauto", N("1"));
  const std::size_t avant = poste->boites.questions().size();
  m.cliquer(N("Command1"));
  EXPECT_EQ(poste->boites.questions().size(), avant) << boites().toStdString();
  printing::FrmApercuFeuille* apercu = nullptr;
  for (QWidget* fenetre : QApplication::topLevelWidgets())
    if (auto* a = qobject_cast<printing::FrmApercuFeuille*>(fenetre); a && a->isVisible()) apercu = a;
  ASSERT_NE(apercu, nullptr);
  EXPECT_EQ(apercu->nombrePages(), 1);
  apercu->close();
}

// The accounting link on, as a new user sets it: the sheet saved with
// "CheckLb2035" ticked leaves its line in lb2035.lb, and Fichier ›
// "Enregistrer le règlement seul" its payment line (piece FSMT).
TEST_F(EnregistrementFenetre, LaFeuilleEtLeReglementSeulVontALaComptabilite) {
  ContexteApplication& ctx = poste->ctx();
  caresheet::ModeleFormsoin& m = f->modele();
  const QString racine = QString::fromStdString(ws_.root());
  QDir(racine).mkpath(N("Lb2035/01"));
  EcrireTexte(ctx.fichierinilocal, "general", "lienlb2035", N("1"));
  ComptaPraticien& compta = ctx.cartes.praticien.comptapraticien;
  compta.chelien = N("C:\\Lb2035\\01\\Lb2035.mdb");
  compta.cpterecettese = N("7000");
  compta.cptetiersamo = N("9000");
  TaperActe();
  m.definirValeur(N("CheckLb2035"), 1);
  m.definirValeur(N("signature140(0)"), 1);
  ASSERT_TRUE(m.c(N("enregreg")).actif) << boites().toStdString();
  Enregistrer();
  const QList<qint32> factures = Factures();
  ASSERT_EQ(factures.size(), 1) << boites().toStdString();
  auto lignes = [&] {
    QFile fichier(racine + N("/Lb2035/01/lb2035.lb"));
    if (!fichier.open(QIODevice::ReadOnly)) return QStringList();
    return QString::fromLatin1(fichier.readAll()).split(N("\r\n"), Qt::SkipEmptyParts);
  };
  QStringList l = lignes();
  ASSERT_EQ(l.size(), 1) << boites().toStdString();
  EXPECT_TRUE(l[0].contains(N(",25.00,100,")) && l[0].contains(N("\"%1\"").arg(PieceFseAttendue(factures.first()))))
      << l[0].toStdString();

  // The payment saved alone (the command of Fichier › "Enregistrer le
  // règlement seul"), for the same patient.
  ctx.cartes.benec = 1;
  m.definirValeur(N("CheckLb2035"), 1);
  m.definirIndex(N("Comboreglement"), 0);
  m.definirIndex(N("Combotiers"), 0);
  m.definirTexte(N("Montantregle"), caresheet::MontantLocal(Montant::DepuisCentimes(1000)));
  f->controleur().EnregistrerReglementSeul();
  QApplication::processEvents();
  l = lignes();
  ASSERT_EQ(l.size(), 2) << boites().toStdString();
  EXPECT_TRUE(l[1].contains(N(",10.00,100,")) && l[1].contains(N("\"FSMT\""))) << l[1].toStdString();
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM paiements WHERE nofse = 0 AND montantpaye = 10")), 1);
}

// The practice program holds its database while the sheet is saved: the
// sheet and its payment rows are stored all the same, the failure of the
// report is said naming that database, and the form moves to a new sheet.
TEST_F(EnregistrementFenetre, DossierPatientVerrouilleNArretePasLEnregistrement) {
  ContexteApplication& ctx = poste->ctx();
  caresheet::ModeleFormsoin& m = f->modele();
  const QString racine = QString::fromStdString(ws_.root());
  QDir(racine).mkpath(N("orvomed"));
  const QString base = racine + N("/orvomed/dossiers.db");
  EcrireTexte(racine + N("/orvomed/orvom32.ini"), "path", "mdb", N("C:\\orvomed\\dossiers.db"));
  {
    QSqlQuery q = (*b)->executer(N("INSERT INTO praticien (noidentfac, nomps, chefini) VALUES ('12345678', 'DEMO', "
                                   "'C:\\orvomed\\orvom32.ini') RETURNING idps"));
    ASSERT_TRUE(q.next());
    ctx.cartes.praticien.idpscourant = q.value(0).toInt();
  }
  const BeneficiaireVitale& ben = ctx.cartes.vitale.beneficiaire(ctx.cartes.benec);
  QSqlDatabase autre = QSqlDatabase::addDatabase(N("QSQLITE"), N("orvomed"));
  autre.setDatabaseName(base);
  ASSERT_TRUE(autre.open());
  QSqlQuery verrou(autre);
  for (const QString& sql :
       {N("CREATE TABLE patient (identifiant INTEGER, nom TEXT, prenom TEXT, dnaiss DATE)"),
        N("CREATE TABLE consultation (identifiant INTEGER, date DATE, actes TEXT, prix TEXT)"),
        N("INSERT INTO patient VALUES (1, '%1', '%2', '%3')")
            .arg(ben.nomusuel, ben.prenom, QDate::fromString(ben.naissance, N("yyyyMMdd")).toString(Qt::ISODate)),
        N("INSERT INTO consultation VALUES (1, '%1', 'C', '23,00')").arg(QDate::currentDate().toString(Qt::ISODate)),
        N("BEGIN EXCLUSIVE")})
    ASSERT_TRUE(verrou.exec(sql)) << sql.toStdString();

  TaperActe();
  m.definirValeur(N("signature140(0)"), 1);
  ASSERT_TRUE(m.c(N("enregreg")).actif) << boites().toStdString();
  Enregistrer();

  ASSERT_EQ(nombre(N("SELECT COUNT(*) FROM stockage_DES")), 1) << boites().toStdString();
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM paiements WHERE montantpaye = 25")), 1);
  EXPECT_TRUE(boites().contains(N("Les actes de la feuille de soins n'ont pas pu être reportés dans le dossier du "
                                  "patient : la base de données du dossier patient ") + base))
      << boites().toStdString();
  EXPECT_FALSE(boites().contains(N("enregistrez-la à nouveau")));
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());  // a new sheet
  verrou.exec(N("ROLLBACK"));
  verrou = QSqlQuery();
  autre.close();
  autre = QSqlDatabase();
  QSqlDatabase::removeDatabase(N("orvomed"));
}

// A signer that keeps failing, every box answered by Enter: the retry
// question's default is Non, so the save ends with the invoice stored
// unsigned and a new sheet. The SRT control received that invoice's number.
TEST_F(EnregistrementFenetre, UneSignatureImpossibleSeTermineSurEntree) {
  caresheet::ModeleFormsoin& m = f->modele();
  TaperActe();
  m.definirValeur(N("signature140(1)"), 1);
  velorand::testing::writeFile(ws_.path("lecteur/forcer.ini"), "[SSV_FormaterFactures]\ncode=F001\n");
  poste->boites.limiter(40);  // the old loop asked for ever
  ASSERT_TRUE(m.c(N("enregreg")).actif) << boites().toStdString();
  Enregistrer();

  const QList<qint32> factures = Factures();
  ASSERT_EQ(factures.size(), 1) << boites().toStdString();
  const qint32 numero = factures.first();
  int questions = 0;
  for (const auto& q : poste->boites.questions())
    if (q.texte.endsWith(N(" Voulez-vous réessayer ?"))) {
      ++questions;
      EXPECT_EQ(q.boutonParDefaut, 1);
      EXPECT_TRUE(q.texte.contains(QString::number(numero)));
    }
  EXPECT_EQ(questions, 1) << boites().toStdString();
  EXPECT_EQ(principale->barreEtat().texte(0), N("FSE n° %1 enregistrée, non signée").arg(numero));
  EXPECT_FALSE(boites().contains(N("Trop de questions")));
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM stockage_DES WHERE SDES_FSE_SIGNEE <> 0")), 0);
  EXPECT_TRUE(poste->ctx().feuille.saisiefse[0].prestasaisie.isEmpty());  // a new sheet

  // The last full control was the formatting's, on the stored invoice's number.
  QString derniere;
  for (const QString& ligne : QString::fromStdString(velorand::testing::readFile(ws_.path("log/srtw32-demo.log"))).split(u'\n'))
    if (ligne.contains(N("SRT_ControleComplet"))) derniere = ligne;
  EXPECT_TRUE(derniere.contains(N(" facture=") + QString::number(numero).rightJustified(9, u'0')))
      << derniere.toStdString();
}

// "Mode F.S.E", signature "Normal", the practitioner card taken out: the
// save forgets the PIN and shows the PIN form before reading the card
// again; the card still absent, it stops with both messages and stores nothing.
TEST_F(EnregistrementFenetre, LaCarteCPSRetireeDemandeLeCodePorteur) {
  ContexteApplication& ctx = poste->ctx();
  caresheet::ModeleFormsoin& m = f->modele();
  cards::cps::test::FenetresScriptees fenetresCPS;
  cards::FormulaireCartesDonnees sansFormulaire(ctx.feuille);
  cards::cps::LectureCartesCPS lectureCPS(ctx, *f, fenetresCPS, sansFormulaire);
  branchement.reset();
  branchement = std::make_unique<payments::BranchementFeuille>(ctx, f->controleur(), *cartes, lectureCPS);
  TaperActe();
  m.definirValeur(N("fsevalid"), 1);
  m.definirValeur(N("signature140(1)"), 1);
  ctx.cartes.codeporteur = N("1234");
  Retirer();
  ASSERT_TRUE(m.c(N("enregreg")).actif) << boites().toStdString();
  Enregistrer();
  EXPECT_EQ(fenetresCPS.pinsOuverts, 1) << boites().toStdString();
  EXPECT_EQ(ctx.cartes.codeporteur, cards::cps::PinVide());
  EXPECT_TRUE(boites().contains(N("Erreur carte CPS : relisez la carte puis enregistrez à nouveau la feuille de soins")))
      << boites().toStdString();
  EXPECT_TRUE(Factures().isEmpty());
  EXPECT_TRUE(m.c(N("enregreg")).actif);
  branchement.reset();  // it reads through lectureCPS
  Inserer("cps", "cps-medecin");
}

// Acts typed and not saved: quitting asks first. Annuler keeps the program
// and the sheet; Oui keeps the sheet in the draft and the program ends. A new
// sheet for a new patient asks the same; Non drops the acts.
TEST_F(EnregistrementFenetre, LesActesNonEnregistresSontGardesAbandonnesOuRestent) {
  ContexteApplication& ctx = poste->ctx();
  TaperActe();
  ASSERT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  const auto question = [this] {
    int n = 0;
    for (const auto& q : poste->boites.questions())
      if (q.texte.contains(N("voulez-vous la garder dans le brouillon ?"))) ++n;
    return n;
  };

  poste->boites.repondre(Dialogues::Annuler);
  f->NouvelleFeuilleNouveauPatient();
  EXPECT_EQ(question(), 1);
  EXPECT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_NE(ctx.cartes.benec, 0);

  int fins = 0;
  principale->finProgramme = [&fins] { ++fins; };
  poste->boites.repondre(Dialogues::Annuler);
  principale->Quitter();
  EXPECT_EQ(question(), 2);
  EXPECT_EQ(fins, 0);
  EXPECT_TRUE(principale->isVisible());
  EXPECT_FALSE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM brouillon_DES")), 0);

  poste->boites.repondre(Dialogues::Non);  // dropped
  f->NouvelleFeuilleNouveauPatient();
  EXPECT_EQ(question(), 3);
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_EQ(ctx.cartes.benec, 0);
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM brouillon_DES")), 0);

  ctx.cartes.benec = 1;
  TaperActe();
  poste->boites.repondre(Dialogues::Oui);  // kept in the draft
  poste->boites.repondre(Dialogues::Non);  // no backup
  principale->Quitter();
  EXPECT_EQ(question(), 4) << boites().toStdString();
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM brouillon_DES WHERE SDES_NOPATIENT = 12")), 1) << boites().toStdString();
  EXPECT_EQ(fins, 1);
}

}  // namespace

TEST_F(ImportXmlFenetre, UnFichierDeposeDevientUneFeuilleEnregistree) {
  ContexteApplication& ctx = poste->ctx();
  const QString depot = PreparerDepot();
  EcrireTexte(ctx.fichierinilocal, "options", "xmlenregauto", N("1"));
  AjouterPatientLemaire();
  Importer(depot, FeuilleLemaire(), [&] { return !Factures().isEmpty(); });
  ASSERT_EQ(Factures().size(), 1) << boites().toStdString()
                                  << essai::lireLatin1(ws_.path("log/Velorand.log")).toStdString();
  EXPECT_EQ(nombre(N("SELECT COUNT(*) FROM actes WHERE nofse = %1 AND Prestation = 'C' AND idpatient = 13")
                       .arg(Factures()[0])),
            1);
  EXPECT_FALSE(ctx.scrutation.importxmlencours);
  EXPECT_TRUE(QDir(depot).entryList(QDir::Files).isEmpty());
  // The sheet stored, its file is deleted: nothing kept in the workspace.
  EXPECT_TRUE(QDir(QString::fromStdString(ws_.path("xml/encours"))).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(QString::fromStdString(ws_.path("xml/refuses"))).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ws_.path("xml/traites"))));
  EXPECT_EQ(imprimes, QStringList{N("LEMAIRE LUCIE")}) << "printed before the save, the patient's name first";
  ComparerDescription(Factures()[0], "feuille_mode1");
}

// Mode 2: a sheet without the card for a patient of the base, under the
// file's no-card situation, which becomes the sheet's coverage: marked made
// without the card, the supporting document "Carte Vitale" absent; printed,
// then left for the user (a general practitioner may not save a sheet
// without the card).
TEST_F(ImportXmlFenetre, EnMode2UneFeuilleSansVitaleEstRemplie) {
  ContexteApplication& ctx = poste->ctx();
  const QString depot = PreparerDepot();
  (*b)->executer(N("INSERT INTO patient (identifiant, nom, prenom, nomassu, prenomassu, secuassu, clesecuassu, "
                   "ranggem, qualite, typeimmat, regime, caissegest, centregest, dnaiss) VALUES (14, 'VASSEUR', "
                   "'ELODIE', 'VASSEUR', 'ELODIE', '2750175123456', '61', '1', 0, 'A', '01', '751', '0001', ?)"),
                 {(*b)->valeurDate(QDate(1975, 1, 15))});
  // What the no-card dialog left for an earlier patient: the file's situation replaces it.
  ctx.cartes.codecouverturesaisi = N("30200");
  Importer(depot,
           N("<TRFSE><BENEF><NOM>Vasseur</NOM><PRENOM>Elodie</PRENOM></BENEF><IDFSE><FORCERMODE>2</FORCERMODE>"
             "<SITUATIONSSVITALE>01100</SITUATIONSSVITALE><DATEFSE>%1</DATEFSE><TPAMO>N</TPAMO>"
             "<PARCOURSJEMT>O</PARCOURSJEMT></IDFSE><ACTES><LIGNEACTE><DATEACTES>%1</DATEACTES><ACTES>C</ACTES>"
             "<PRIX>23</PRIX></LIGNEACTE></ACTES></TRFSE>"),
           [&] { return !ctx.feuille.saisiefse[0].prestasaisie.isEmpty(); });
  ASSERT_EQ(ctx.cartes.benec, 1) << boites().toStdString()
                                 << essai::lireLatin1(ws_.path("log/Velorand.log")).toStdString();
  const caresheet::ModeleFormsoin& m = f->modele();
  EXPECT_TRUE(ctx.feuille.facfse.fsesansvitale);
  EXPECT_EQ(ctx.cartes.codecouverturesaisi, N("01100")) << "the coverage the sheet's pricing reads";
  EXPECT_EQ(m.c(N("Combonpj")).index, 3);
  EXPECT_EQ(m.c(N("mdfse(1)")).valeur, 1);
  EXPECT_EQ(ctx.feuille.facfse.cc.piecejustif, N("2"));
  EXPECT_EQ(imprimes, QStringList{N("VASSEUR ELODIE")});
  EXPECT_TRUE(ctx.scrutation.importxmlencours);
}

// Mode 0: the demo Vitale card in the reader is read, the file's beneficiary
// chosen on it without asking; the file's complementary contract goes into
// the card data and the sheet's complementary record; without xmlenregauto
// the sheet waits for the user.
TEST_F(ImportXmlFenetre, EnMode0LaCarteEstLueEtLeContratDuFichierVaDansSesDonnees) {
  ContexteApplication& ctx = poste->ctx();
  const QString depot = PreparerDepot();
  cards::EtatCartes& c = ctx.cartes;
  c.ressourcevitale = N("Log_SV");
  c.codeporteur = N("1234");
  c.lecteurV140 = true;
  Inserer("vitale", "vitale-test");
  Importer(depot,
           N("<TRFSE><BENEF><NOM>Demotest</NOM><PRENOM>JULIE</PRENOM></BENEF><IDFSE><DATEFSE>%1</DATEFSE>"
             "<TPAMO>O</TPAMO><TPCOMP>O</TPCOMP><CONTRATCOMP>1234</CONTRATCOMP><TRAITEMENTCOMP>2</TRAITEMENTCOMP>"
             "<ADHCOMP>A7</ADHCOMP><DEBVALIDCOMP>01/01/2020</DEBVALIDCOMP><FINVALIDCOMP>31/12/2035</FINVALIDCOMP>"
             "</IDFSE><ACTES><LIGNEACTE><DATEACTES>%1</DATEACTES><ACTES>C</ACTES></LIGNEACTE></ACTES></TRFSE>"),
           [&] { return !ctx.feuille.saisiefse[0].prestasaisie.isEmpty(); });
  ASSERT_EQ(c.benec, 1) << boites().toStdString() << essai::lireLatin1(ws_.path("log/Velorand.log")).toStdString();
  const caresheet::ModeleFormsoin& m = f->modele();
  EXPECT_EQ(m.c(N("r(10)")).texte, N("DEMOTEST")) << "the card's identity";
  EXPECT_EQ(m.c(N("t(2)")).texte, N("Demotest")) << "then the file's beneficiary name over it";
  EXPECT_EQ(m.c(N("r(0)")).texte, N("2700399888999"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  const BeneficiaireVitale& benef = c.vitale.beneficiaire(1);
  ASSERT_EQ(benef.mutuelles.size(), 1);
  EXPECT_EQ(benef.mutuelles[0].value(0), N("00001234"));
  EXPECT_EQ(benef.mutuelles[0].value(2), N("02"));
  EXPECT_EQ(benef.perdmut.value(0), (QStringList{N("202001010000"), N("203512310000")}));
  EXPECT_EQ(ctx.feuille.facfse.cc.contrat, N("1234      "));
  EXPECT_EQ(ctx.feuille.facfse.cc.noadherent, N("A7      "));
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 1);
  EXPECT_TRUE(m.estCoche(N("tpamo")));
  EXPECT_EQ(imprimes, QStringList{N("DEMOTEST Julie")});
  EXPECT_TRUE(ctx.scrutation.importxmlencours) << "the sheet waits for the user";
  // Its file is deleted once the sheet is saved: a stop meanwhile takes it again.
  EXPECT_EQ(QDir(QString::fromStdString(ws_.path("xml/encours"))).entryList(QDir::Files).size(), 1);
}

// The main window's care-sheet commands, from its menus and toolbar, on the
// real form: the two new sheets, the line copies, the first and last act,
// the copy dialog, the card readings' steps around the reading, the
// receipt printed after a save on a PDF printer.
namespace {

class LectureComptee : public shell::test::LectureCartesMinimale {
 public:
  using LectureCartesMinimale::LectureCartesMinimale;
  void LireCPSCommande(QTimer&) override { ++cps; }
  void LireVitaleCommande(QTimer&) override { ++vitale; }
  int cps = 0, vitale = 0;
};

class CommandesFenetre : public EnregistrementFenetre {
 protected:
  void completerAires(shell::Aires& aires) override {
    auto l = std::make_unique<LectureComptee>(poste->ctx());
    lectures = l.get();
    aires.cartes = std::move(l);
  }
  QAction* entree(const char* nom) { return principale->menu().entree(N(nom)); }
  QString dernier() const { return poste->boites.questions().empty() ? QString() : poste->boites.questions().back().texte; }
  static QString jour(int decalage = 0) { return QDate::currentDate().addDays(decalage).toString(N("dd/MM/yyyy")); }
  LectureComptee* lectures = nullptr;
};

TEST_F(CommandesFenetre, NouvellesFeuillesDuMenuFichierEtBoutons) {
  ContexteApplication& ctx = poste->ctx();
  caresheet::ModeleFormsoin& m = f->modele();
  principale->InitBarreOutils();
  for (const char* cle : {"nouvelle", "recopier-A", "recopier-L", "vital"})
    EXPECT_TRUE(principale->barres().bouton(0, N(cle))->isEnabled()) << cle;
  // The detailed entry and its toolbar button.
  EXPECT_TRUE(principale->barres().bouton(0, N("detail"))->isEnabled());
  EXPECT_TRUE(entree("saidetail")->isEnabled());

  // The same patient, no name on the form: a new sheet and no question.
  m.definirTexte(N("t(2)"), QString());
  const auto avant = poste->boites.questions().size();
  entree("mnuFileNew")->trigger();
  EXPECT_EQ(poste->boites.questions().size(), avant);
  // A name kept by the reset ([options] noupatient 0): the patient row's names back, then the
  // accident question; No: "N" and the "FDS" tab.
  EcrireTexte(ctx.fichierinilocal, "options", "noupatient", N("0"));
  m.definirTexte(N("t(2)"), N("X"));
  poste->boites.repondre(Dialogues::Non);
  entree("mnuFileNew")->trigger();
  EXPECT_EQ(dernier(), N("Nouvelle feuille de soins\r\n\r\nS'agit-il d'un accident de droit commun causé par un tiers ?"));
  EXPECT_EQ(ctx.feuille.facfse.accfse, N("N"));
  EXPECT_EQ(m.c(N("optfds")).index, 1);
  EXPECT_EQ(m.c(N("t(2)")).texte, N("DUPONT"));
  EXPECT_EQ(m.c(N("t(3)")).texte, N("JEANNE"));

  // A new patient over typed acts: Cancel keeps the beneficiary and the acts; No drops them.
  TaperActe();
  poste->boites.repondre(Dialogues::Annuler);
  principale->barres().bouton(0, N("nouvelle"))->trigger();
  EXPECT_EQ(ctx.cartes.benec, 1);
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  poste->boites.repondre(Dialogues::Non);
  entree("noufnoup")->trigger();
  EXPECT_EQ(ctx.cartes.benec, 0);
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
}

TEST_F(CommandesFenetre, RecopiesDuMenuEditionEtPremierDernierActe) {
  ContexteApplication& ctx = poste->ctx();
  TaperActe();
  ASSERT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  entree("recnow")->trigger();
  EXPECT_EQ(ctx.feuille.saisiefse[1].prestasaisie, N("C"));
  EXPECT_EQ(ctx.feuille.saisiefse[1].datesaisie, jour());
  EXPECT_GT(ctx.feuille.saisiefse[1].prestfac[0], 0);
  principale->barres().bouton(0, N("recopier-L"))->trigger();
  EXPECT_EQ(ctx.feuille.saisiefse[2].datesaisie, jour(1));
  EXPECT_GT(ctx.feuille.saisiefse[2].prestfac[0], 0);
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(7500));
  // Both entries enabled again for the next copy.
  EXPECT_TRUE(entree("recnow")->isEnabled());
  EXPECT_TRUE(entree("reclen")->isEnabled());
  EXPECT_EQ(f->modele().c(N("datact(2)")).texte, jour(1));
  entree("deract")->trigger();
  EXPECT_EQ(ctx.feuille.formsoin.premiereligneaffichee, 0);
  entree("premacte")->trigger();
  EXPECT_EQ(f->modele().c(N("bta(0)")).legende, N("01"));

  // The test set-up's 99 copies of the line in row 0, from line 0's date on.
  principale->menu().montrer(N("recop200"), true);
  principale->menu().activer(N("recop200"), true);
  entree("recop200")->trigger();
  EXPECT_EQ(ctx.feuille.saisiefse[3].datesaisie, jour(1));
  EXPECT_EQ(ctx.feuille.saisiefse[101].datesaisie, jour(99));
  EXPECT_GT(ctx.feuille.saisiefse[101].prestfac[0], 0);
  EXPECT_TRUE(ctx.feuille.saisiefse[102].prestasaisie.isEmpty());
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(2500 * 102));
}

TEST_F(CommandesFenetre, LireCarteVitaleSurUneFeuilleDHier) {
  ContexteApplication& ctx = poste->ctx();
  caresheet::ModeleFormsoin& m = f->modele();
  m.definirTexte(N("datefds"), jour(-1));
  m.definirTexte(N("datact(0)"), jour(-1));
  m.definirTexte(N("datact(1)"), jour(-3));
  entree("entvitale")->trigger();
  EXPECT_EQ(dernier(), N("La date de la facture est modifiée par la date du jour : ") + jour());
  EXPECT_EQ(m.c(N("datefds")).texte, jour());
  EXPECT_EQ(m.c(N("datact(0)")).texte, jour());
  EXPECT_EQ(m.c(N("datact(1)")).texte, jour(-3));
  EXPECT_EQ(lectures->vitale, 1);

  // Allowed in vlsoin.ini of the Windows folder, whatever main INI the command line named.
  const QString vlsoin = ctx.fichierinilocal;
  ctx.fichierinilocal = QString::fromStdString(ws_.path("etc/autre.ini"));
  EcrireTexte(vlsoin, "general", "autoriserdatedifferente", N("1"));
  m.definirTexte(N("datefds"), jour(-1));
  principale->barres().bouton(0, N("vital"))->trigger();
  EXPECT_EQ(m.c(N("datefds")).texte, jour(-1));
  EXPECT_EQ(lectures->vitale, 2);

  // AME undone; a series without a prescription date stops before the reading.
  m.definirValeur(N("CASAME"), 1);
  m.definirValeur(N("actserie"), 1);
  ctx.feuille.facfse.datpres = N("pas une date");
  entree("entvitale")->trigger();
  EXPECT_FALSE(m.estCoche(N("CASAME")));
  EXPECT_TRUE(dernier().startsWith(N("Acte en série et Date de prescription")));
  EXPECT_EQ(lectures->vitale, 2);
  m.definirValeur(N("actserie"), 0);

  // The virtual card of a test set-up: a plain name written into both [testssv], another refused.
  EcrireTexte(ctx.fichierinilocal, "options", "cartevirtuelle", N("1"));
  ctx.parametres.fichiersesamini2 = N("sesam2.ini");
  QString reponse = N("0104");
  QString defaut;
  principale->commandesFeuille()->saisie = [&](const QString&, const QString&, const QString& d) {
    defaut = d;
    return std::optional<QString>(reponse);
  };
  entree("entvitale")->trigger();
  EXPECT_EQ(defaut, N("0102"));
  for (const char* sesam : {"sesam.ini", "sesam2.ini"}) {
    EXPECT_EQ(LireTexte(ctx.espace.profil(N(sesam)), "testssv", "nomfichiervitale5", {}), N("0104.IN")) << sesam;
    EXPECT_EQ(LireTexte(ctx.espace.profil(N(sesam)), "testssv", "numerofichiervitale", {}), N("1")) << sesam;
  }
  EXPECT_EQ(LireTexte(vlsoin, "options", "dernierecartevirtuelle", {}), N("0104"));
  EXPECT_EQ(lectures->vitale, 3);
  reponse = N("../../etc/passwd");
  entree("entvitale")->trigger();
  EXPECT_TRUE(dernier().contains(N("n'est pas un simple nom de fichier"))) << dernier().toStdString();
  EXPECT_EQ(LireTexte(vlsoin, "options", "dernierecartevirtuelle", {}), N("0104"));
  EXPECT_EQ(lectures->vitale, 3);

  // No reader: its message and no reading; the last card is forgotten all the same.
  ctx.cartes.sanslecteur = true;
  ctx.cartes.derniernirvitale = N("1800175123456");
  entree("entvitale")->trigger();
  EXPECT_EQ(dernier(), N("Mais il n'y a pas de lecteur installé sur ce poste !"));
  EXPECT_EQ(lectures->vitale, 3);
  EXPECT_EQ(ctx.cartes.derniernirvitale, N("99999"));
}

TEST_F(CommandesFenetre, LireCPSAvecUnActeEnLigneUnPuisAnnuler) {
  ContexteApplication& ctx = poste->ctx();
  caresheet::ModeleFormsoin& m = f->modele();
  // A card of a practitioner of speciality "01": the SNCF box shown, and it stays.
  SSVbloc situation;
  situation.champ = QList<QByteArray>(14);
  situation.champ[13] = "01";
  situation.nbchamps = 14;
  ctx.cartes.cps.situcps = {SSVbloc{}, situation};
  ctx.cartes.cps.situec = 1;
  m.montrer(N("Check3"), false);
  ctx.feuille.saisiefse[1].prestasaisie = N("C");
  m.definirIndex(N("optfds"), 2);
  poste->boites.repondre(Dialogues::Annuler);
  entree("entcps")->trigger();
  EXPECT_EQ(lectures->cps, 1);
  EXPECT_TRUE(dernier().startsWith(N("Attention la feuille précédente va être annulée !")));
  EXPECT_EQ(ctx.feuille.saisiefse[1].prestasaisie, N("C"));
  EXPECT_EQ(ctx.cartes.benec, 1);
  EXPECT_TRUE(m.c(N("Check3")).visible);
  // Dropped: an empty sheet with no beneficiary on its "Divers" tab.
  poste->boites.repondre(Dialogues::Non);
  entree("entcps")->trigger();
  EXPECT_TRUE(ctx.feuille.saisiefse[1].prestasaisie.isEmpty());
  EXPECT_EQ(ctx.cartes.benec, 0);
  EXPECT_EQ(m.c(N("optfds")).index, 0);
  EXPECT_TRUE(ctx.scrutation.scrutationvitale);
  EXPECT_TRUE(m.c(N("Check3")).visible);
  // No reader: the reading's own message, the sheet untouched.
  ctx.feuille.saisiefse[1].prestasaisie = N("C");
  ctx.cartes.sanslecteur = true;
  const auto avant = poste->boites.questions().size();
  entree("entcps")->trigger();
  EXPECT_EQ(poste->boites.questions().size(), avant);
  EXPECT_EQ(ctx.feuille.saisiefse[1].prestasaisie, N("C"));
}

TEST_F(CommandesFenetre, ImprimerAssureAncienneFeuilleRemplitLAdresse) {
  caresheet::ModeleFormsoin& m = f->modele();
  (*b)->executer(N("UPDATE patient SET adresseassu = '3 rue des Lilas', cpassu = '75011', villeassu = 'PARIS', "
                   "situassu = 2, notesituassu = 'Pension' WHERE identifiant = 12"));
  // The acts side shown: the insured's boxes are refilled before the print.
  f->controleur().btverso_Click();
  ASSERT_FALSE(m.c(N("btverso")).visible);
  m.definirTexte(N("r(4)"), N("ancienne adresse"));
  const QString pdf = QString::fromStdString(ws_.path("assure.pdf"));
  velorand::test::jouerModal({[&](QWidget* d) {
    // The printer made a PDF file; closed as accepted without the dialog's own fields.
    if (auto* dialogue = qobject_cast<QPrintDialog*>(d)) {
      dialogue->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialogue->printer()->setOutputFileName(pdf);
    }
    if (auto* dialogue = qobject_cast<QDialog*>(d)) dialogue->done(QDialog::Accepted);
  }});
  entree("printassu")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(m.c(N("r(4)")).texte, N("3 rue des Lilas"));
  EXPECT_EQ(m.c(N("r(5)")).texte, N("75011"));
  EXPECT_EQ(m.c(N("r(6)")).texte, N("PARIS"));
  EXPECT_EQ(m.c(N("r(7)")).texte, N("Pension"));
  EXPECT_TRUE(m.estCoche(N("s(2)")));
  QFile sortie(pdf);
  ASSERT_TRUE(sortie.open(QIODevice::ReadOnly)) << boites().toStdString();
  EXPECT_TRUE(sortie.readAll().startsWith("%PDF"));
}

TEST_F(CommandesFenetre, ListeDesActesPersonnelsSurLaLigneEnSaisie) {
  struct Liste : caresheet::ListeActes {
    void Afficher(int ligne, const QPoint&) override { lignes << ligne; }
    QList<int> lignes;
  } liste;
  f->controleur().listeActes = &liste;
  principale->ActiveMenus(true);
  EntrerActes();
  ASSERT_TRUE(entree("mnuActesPersos")->isVisible());
  entree("mnuActesPersos")->trigger();
  EXPECT_EQ(liste.lignes, QList<int>{0});
  f->controleur().listeActes = nullptr;
}

TEST_F(CommandesFenetre, CopieFeuilleOuvreLaFenetreDeCopie) {
  ContexteApplication& ctx = poste->ctx();
  TaperActe();
  poste->boites.repondre(Dialogues::Non);
  entree("reeditfse")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_FALSE(ctx.scrutation.scrutationvitale);
  // The beneficiary stays for the copy.
  EXPECT_EQ(ctx.cartes.benec, 1);
  QWidget* copie = principale->findChild<QWidget*>(N("freedit"));
  ASSERT_NE(copie, nullptr);
  EXPECT_TRUE(copie->isVisible());
  copie->close();
}

TEST_F(CommandesFenetre, LeRecuDuneFeuilleEnregistreeEstImprime) {
  ContexteApplication& ctx = poste->ctx();
  const QString racine = QString::fromStdString(ws_.root());
  const QString pdf = racine + N("/recu.pdf");
  velorand::testing::writeFile(ws_.path("modlrecu.rtf"), "{\\rtf1{\\fonttbl{\\f0 Arial;}}Re\\'e7u de %NOM\\par}\n");
  EcrireTexte(ctx.fichierinilocal, "options", "oprecu", N("3"));
  // Not installed: said, nothing printed.
  EcrireTexte(ctx.fichierinilocal, "options", "printerrecu", N("Imprimante absente de ce poste"));
  velorand::testing::writeFile(ws_.path("essai.rtf"), "{\\rtf1 x}");
  EXPECT_FALSE(printing::ImprimerRecu(ctx, racine + N("/essai.rtf")));
  EXPECT_TRUE(dernier().contains(N("n'est pas installée sur ce poste"))) << dernier().toStdString();

  ctx.services.facturation.impressionRecu = ([pdf](ContexteApplication& c, const QString& document) {
    printing::ImprimerRecu(c, document, [pdf](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
    });
  });
  TaperActe();
  Enregistrer();
  ASSERT_EQ(Factures().size(), 1) << boites().toStdString();
  QFile fichierPdf(pdf);
  ASSERT_TRUE(fichierPdf.open(QIODevice::ReadOnly)) << boites().toStdString();
  EXPECT_TRUE(fichierPdf.readAll().startsWith("%PDF"));
}

}  // namespace
