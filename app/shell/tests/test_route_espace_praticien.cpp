// A practice's own workspace: made by "velorand --nouvel-espace <folder>",
// then the program started on it with the simulated reader's card; the first
// start asks the card's PIN, the practitioner's password twice and the fund
// number, and the main window opens. The bases hold the national reference
// and no demo value; a second run of the command changes nothing. A Paris
// patient's card is then read and a consultation priced at the national
// tariff, saved and signed, its receipt printed into a PDF file (no printer
// here), still without any demo value in the bases. A specialist's practice
// bills the authorised exceeding outside the care pathway.
#include "velorand_dossiers.h"
#include "velorand_processus_neuf.h"
#include "programme_demo.h"

#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "caresheet/formsoin/parametres_feuille.h"
#include "common/espace.h"
#include "common/profil.h"
#include "data/bases.h"
#include "invoice/stockage.h"
#include "printing/tests/choix_pdf.h"
#include "printing/tests/mots_pdf.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace velorand;

struct SortieCommande {
  int code = -1;
  QString sortie, erreurs;
};

// velorand --nouvel-espace [arguments]; espaceParDefaut: the default
// workspace (VELORAND_WORKSPACE) of the run, none when empty.
SortieCommande NouvelEspace(const QStringList& arguments, const QString& espaceParDefaut = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No display needed.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("VELORAND_WORKSPACE"));
  if (!espaceParDefaut.isEmpty()) env.insert(QStringLiteral("VELORAND_WORKSPACE"), espaceParDefaut);
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand"), QStringList{N("--nouvel-espace")} + arguments);
  SortieCommande c;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    return c;
  }
  c.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  c.sortie = QString::fromUtf8(p.readAllStandardOutput());
  c.erreurs = QString::fromUtf8(p.readAllStandardError());
  return c;
}

// Every file of the workspace with its content's hash and its time.
QMap<QString, QString> Etat(const QString& racine) {
  QMap<QString, QString> etat;
  QDirIterator it(racine, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString chemin = it.next();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) continue;
    etat.insert(QDir(racine).relativeFilePath(chemin),
                QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()) +
                    QFileInfo(chemin).lastModified().toString(Qt::ISODateWithMs));
  }
  return etat;
}

// The demo values found in one SQLite base: any text naming the demo, the
// demo fund, its speciality, its opposed card and its conventions, as
// "table: value".
QStringList ValeursDemo(const QString& fichier) {
  QStringList trouvees;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(N("QSQLITE"), N("demo"));
    db.setDatabaseName(fichier);
    db.setConnectOptions(N("QSQLITE_OPEN_READONLY"));
    EXPECT_TRUE(db.open()) << fichier.toStdString();
    data::InstallerComparaisonTextes(db);
    QStringList tables;
    QSqlQuery t(N("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"), db);
    while (t.next()) tables << t.value(0).toString();
    for (const QString& table : tables) {
      QSqlQuery q(QStringLiteral("SELECT * FROM \"%1\"").arg(table), db);
      while (q.next())
        for (int i = 0; i < q.record().count(); ++i) {
          const QString v = q.value(i).toString();
          if (v.contains(N("DEMO"), Qt::CaseInsensitive) || v.contains(N("démonstration"), Qt::CaseInsensitive))
            trouvees << table + N(": ") + v;
        }
    }
    for (const char* sql : {"SELECT 'orgadest: ' || caisse FROM orgadest WHERE caisse = 999",
                            "SELECT 'specialites: ' || code FROM specialites WHERE code = 99",
                            "SELECT 'oppositionvitale: ' || noserie FROM oppositionvitale",
                            "SELECT 'mutuelles4: ' || numcontrat FROM mutuelles4 WHERE numcontrat = '99990001'"}) {
      QSqlQuery q(db);
      if (!q.exec(N(sql))) continue;  // a base without that table
      while (q.next()) trouvees << q.value(0).toString();
    }
  }
  QSqlDatabase::removeDatabase(N("demo"));
  return trouvees;
}

QStringList ValeursDemoEspace(const QString& racine) {
  QStringList trouvees;
  for (const QString& base : {N("bd/sesam32.mdb"), N("bd/patient.mdb"), N("ref/radid32iv.mdb")})
    for (const QString& v : ValeursDemo(racine + N("/") + base)) trouvees << base + N(" ") + v;
  return trouvees;
}

// The demo values left in the workspace but the practitioner card's own
// (`propres`, as the reader's stand-in card holds them) and the stand-in
// library's signature of the invoices.
QStringList RestesDemo(const QString& racine, const QStringList& propres) {
  QStringList restes;
  for (const QString& v : ValeursDemoEspace(racine))
    if (std::none_of(propres.begin(), propres.end(), [&](const QString& p) { return v.contains(p); }) &&
        !v.contains(N("FACTDEMO:")))
      restes << v;
  return restes;
}

// The first start on a practice's workspace: the practice's SESAM-Vitale
// libraries (here the stand-ins), the card in the reader, the PIN typed in
// Velorand's window, the password twice (counted), the fund number.
void PremierDemarrage(essai::ProgrammeDemo& p, int& motsdepasse) {
  const QString racine = QString::fromStdString(p.ws.root());
  ASSERT_TRUE(EcrireTexte(racine + N("/etc/orvosv32.ini"), "Options", "repdll", QString::fromStdString(velorand::testing::dossierSesam())));
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nsaisie=751\n", [&motsdepasse](QWidget* w) {
    auto* d = qobject_cast<QInputDialog*>(w);
    if (!d || d->property("repondu").toBool()) return;
    d->setProperty("repondu", true);
    ++motsdepasse;
    d->setTextValue(N("secret-cabinet"));
    QTimer::singleShot(0, d, &QDialog::accept);
  }));
}

// A Paris insured person's card (the stand-in cards are the demo fund's),
// read as it is inserted. Run under ASSERT_NO_FATAL_FAILURE.
void LirePatientParis(essai::ProgrammeDemo& p) {
  QString carte = QString::fromStdString(
      velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/vitale-famille.carte"));
  carte.replace(N("caisse = 999"), N("caisse = 751")).replace(N("centre = 9999"), N("centre = 0751"));
  carte.replace(N("DEMOFAMILLE"), N("MARTIN")).replace(N("VILLE-DEMO"), N("PARIS")).replace(N("99999 "), N("75011 "));
  carte.replace(N("DEMO"), N("PARIS"));
  const std::string fichierCarte = p.ws.path("patient-paris.carte");
  velorand::testing::writeFile(fichierCarte, carte.toStdString());
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", fichierCarte}), 0);
  ASSERT_TRUE(essai::Attendre([&] { return p.ctx->idpatientcourant != 0; })) << p.questions();
}

qint64 FacturesSignees(ContexteApplication& ctx) {
  QSqlQuery q = ctx.bases->executer(N("SELECT count(*) FROM stockage_DES WHERE SDES_FSE_SIGNEE <> 0"));
  return q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace

TEST(EspacePraticien, LaCommandeFaitUnEspaceSansDemoQueLePremierDemarrageOuvre) {
  essai::ProgrammeDemo p;
  p.espaceDemo = false;
  const QString racine = QString::fromStdString(p.ws.root());
  // Without a folder: the default workspace.
  const SortieCommande premiere = NouvelEspace({}, racine);
  ASSERT_EQ(premiere.code, 0) << premiere.erreurs.toStdString();
  EXPECT_TRUE(premiere.sortie.contains(N("Espace de travail créé : ") + racine)) << premiere.sortie.toStdString();
  for (const char* f : {"etc/vlsoin.ini", "etc/orvosv32.ini", "etc/galss.ini", "etc/sesam.ini", "etc/velorand.ini",
                        "ref/vlsoin.ini", "VLlistes.ini", "bd/sesam32.mdb", "ref/radid32iv.mdb", "modlrecu.rtf"})
    EXPECT_TRUE(QFileInfo::exists(racine + N("/") + N(f))) << f;
  // One folder of reference files, not two whose names differ by a capital.
  EXPECT_EQ(QDir(racine).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(N("ref"), Qt::CaseInsensitive), QStringList{N("ref")});
  EXPECT_FALSE(SectionPresente(racine + N("/etc/vlsoin.ini"), "demo"));

  // The bases: the national reference, no demo value.
  EXPECT_EQ(ValeursDemoEspace(racine), QStringList());
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(N("QSQLITE"), N("national"));
    db.setDatabaseName(racine + N("/bd/sesam32.mdb"));
    ASSERT_TRUE(db.open());
    data::InstallerComparaisonTextes(db);
    for (const char* sql : {"SELECT count(*) FROM prixprestE", "SELECT count(*) FROM saisie_actesE",
                            "SELECT count(*) FROM orgadest WHERE caisse = 751", "SELECT count(*) FROM tauremb1"}) {
      QSqlQuery q(N(sql), db);
      ASSERT_TRUE(q.next()) << sql;
      EXPECT_GT(q.value(0).toInt(), 0) << sql;
    }
    QSqlQuery praticiens(N("SELECT count(*) FROM praticien"), db);
    ASSERT_TRUE(praticiens.next());
    EXPECT_EQ(praticiens.value(0).toInt(), 0);
  }
  QSqlDatabase::removeDatabase(N("national"));

  // A second run changes nothing and says so.
  const QMap<QString, QString> avant = Etat(racine);
  const SortieCommande seconde = NouvelEspace({racine});
  EXPECT_EQ(seconde.code, 0) << seconde.erreurs.toStdString();
  EXPECT_TRUE(seconde.sortie.contains(N("existe déjà")) && seconde.sortie.contains(N("rien n'a été modifié")))
      << seconde.sortie.toStdString();
  EXPECT_EQ(Etat(racine), avant);

  int motsdepasse = 0;
  ASSERT_NO_FATAL_FAILURE(PremierDemarrage(p, motsdepasse));
  const QString questions = QString::fromStdString(p.questions());
  EXPECT_EQ(motsdepasse, 2) << questions.toStdString();
  EXPECT_TRUE(questions.contains(N("numéro de Caisse Primaire d'Assurance Maladie"))) << questions.toStdString();
  // The national standard conventions (CMU, AME) copied for the speciality, saying so.
  EXPECT_TRUE(questions.contains(N("Recopie des conventions complémentaires standard"))) << questions.toStdString();
  EXPECT_TRUE(questions.contains(N("Votre spécialité n'a encore aucune convention avec les complémentaires santé")))
      << questions.toStdString();
  ASSERT_TRUE(p.ctx->bases);
  QSqlQuery q = p.ctx->bases->executer(N("select nomps, caisseexecutant from praticien"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), N("DEMOLIBRE"));  // the stand-in reader's card
  EXPECT_EQ(q.value(1).toInt(), 751);
  EXPECT_FALSE(q.next());
  EXPECT_TRUE(p.principale);
  q.finish();

  // The first patient: a Paris insured person's card.
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(LirePatientParis(p));

  // A consultation at the national tariff, paid in full, saved and signed.
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 0);
  m.definirValeur(N("tpcomp"), 0);
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);  // the practitioner is the patient's treating doctor
  ASSERT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << ctx.feuille.facfse.mttotal.texte().toStdString() << "\n" << p.questions();
  // The receipt printed at the save; no printer here: "Oui" to another
  // printer, and "Fichier PDF" in the printer choice.
  ASSERT_TRUE(EcrireTexte(p.ini, "options", "oprecu", N("3")));
  const QString pdf = QString::fromStdString(p.ws.path("recu-martin.pdf"));
  p.script->repondre(Dialogues::Oui);
  int choix = 0;
  QTimer guet;
  QObject::connect(&guet, &QTimer::timeout, [&] {
    if (choix == 0 && printing::test::FenetreVisible<printing::FrmChoixImprimante>()) printing::test::ChoisirPdf(pdf, &choix);
  });
  guet.start(50);
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  guet.stop();
  EXPECT_EQ(FacturesSignees(ctx), 1) << p.questions();
  EXPECT_EQ(choix, 1) << p.questions();
  QStringList mots;
  for (const printing::test::Mot& mot : printing::test::Mots(pdf)) mots << mot.texte;
  const QString recu = mots.join(u' ');
  for (const char* attendu : {"HONORAIRES", "MARTIN", "Total des honoraires 30,00"})
    EXPECT_TRUE(recu.contains(N(attendu))) << attendu << ": " << recu.toStdString();
  EXPECT_LT(recu.indexOf(N("MARTIN")), recu.indexOf(N("HONORAIRES"))) << recu.toStdString();

  // Still no demo value but the practitioner's own card (the stand-in
  // reader's CPS is the demo doctor's) and the stand-in library's signature
  // of the invoice.
  const QStringList restes = RestesDemo(racine, {N("DEMOLIBRE"), N("DEMONSTRATION")});
  EXPECT_EQ(restes, QStringList()) << restes.join(N(" | ")).toStdString();
}

// A cardiologist's practice (speciality 03, convention 1): her consultation
// "CS" billed to a patient outside the care pathway with the authorised
// exceeding (qualifier A) picked in the detailed entry, and its amount: the
// invoice check says nothing of the exceeding, the invoice is stored and
// signed with the qualifier and the amount paid, the AMO part computed on the
// regulated price (lowered for the pathway), the exceeding left to the patient.
TEST(EspacePraticien, UnSpecialisteFactureUnDepassementAutoriseHorsParcours) {
  essai::ProgrammeDemo p;
  p.espaceDemo = false;
  p.carte = "cps-cardiologue";
  const QString racine = QString::fromStdString(p.ws.root());
  const SortieCommande cree = NouvelEspace({racine});
  ASSERT_EQ(cree.code, 0) << cree.erreurs.toStdString();
  int motsdepasse = 0;
  ASSERT_NO_FATAL_FAILURE(PremierDemarrage(p, motsdepasse));
  EXPECT_EQ(motsdepasse, 2) << p.questions();
  ContexteApplication& ctx = *p.ctx;
  EXPECT_EQ(ctx.cartes.praticien.categoriepraticien, N("R"));
  EXPECT_TRUE(ctx.cartes.praticien.specialiteparcours);
  ASSERT_NO_FATAL_FAILURE(LirePatientParis(p));

  // The speciality's consultation at the regulated price, the patient paying.
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 0);
  m.definirValeur(N("tpcomp"), 0);
  essai::TaperActe(fs, N("CS"));
  ASSERT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << p.questions();
  // Not referred by a treating doctor: outside the pathway.
  const QStringList offertes = m.c(N("listmt")).elements;
  ASSERT_TRUE(offertes.contains(N("Hors parcours - S"))) << offertes.join(u'|').toStdString();
  m.definirIndex(N("listmt"), static_cast<int>(offertes.indexOf(N("Hors parcours - S"))));
  QApplication::processEvents();
  ASSERT_EQ(ctx.feuille.facfse.IPS, N("S"));

  // Back on the act's line; F8: the qualifier's list opened by a click in
  // the act's "qd" box, "A" picked in it, the amount with the exceeding
  // typed, OK.
  fs.fenetre()->controle(N("cp(0)"))->setFocus();
  m.donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  QAction* f8 = p.frm->menu().entree(N("saidetail"));
  ASSERT_TRUE(f8 && f8->isEnabled());
  QStringList qualificatifs;
  QString qualificatif;
  bool ferme = false;
  const auto clic = [](QWidget* cible, QPoint point) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, QPointF(point), QPointF(cible->mapToGlobal(point)), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(cible, &e);
      QApplication::processEvents();
    }
  };
  ASSERT_TRUE(essai::Repondre(N("frmdetailCCAM"), [&] { f8->trigger(); }, [&](QWidget* w) {
    auto& f = *dynamic_cast<acts::FrmDetailCCAM*>(w);
    clic(f.widget(N("qd(0)")), QPoint(2, 2));
    auto* liste = qobject_cast<QListWidget*>(f.widget(N("List3")));
    if (liste && liste->isVisible())
      for (int i = 0; i < liste->count(); ++i) qualificatifs << liste->item(i)->text();
    const int a = static_cast<int>(qualificatifs.indexOf(N("A - Dépassement autorisé")));
    if (a >= 0) clic(liste->viewport(), liste->visualItemRect(liste->item(a)).center());
    qualificatif = qobject_cast<QLineEdit*>(f.widget(N("qd(0)")))->text();
    auto* montant = qobject_cast<QLineEdit*>(f.widget(N("montant(0)")));
    montant->setFocus();
    QApplication::processEvents();
    montant->selectAll();
    for (QChar c : N("35,00")) {
      QKeyEvent appui(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : int(Qt::Key_Comma),
                      Qt::NoModifier, QString(c));
      QApplication::sendEvent(montant, &appui);
    }
    f.widget(N("qd(0)"))->setFocus();
    QApplication::processEvents();
    qobject_cast<QPushButton*>(f.widget(N("Command1")))->click();
    ferme = !f.isVisible();
    if (!ferme) qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  })) << p.questions();
  EXPECT_TRUE(qualificatifs.contains(N("A - Dépassement autorisé"))) << qualificatifs.join(u'|').toStdString();
  EXPECT_EQ(qualificatif, N("A"));
  ASSERT_TRUE(ferme) << p.questions();
  const sheet::prestation_facturee& cs =
      ctx.feuille.facfse.prest[static_cast<std::size_t>(ctx.feuille.saisiefse[0].prestfac[0])];
  EXPECT_EQ(cs.presta, N("CS"));
  EXPECT_EQ(cs.qualifdep, N("A"));
  EXPECT_EQ(cs.montantpaye, Montant::DepuisCentimes(3500));
  EXPECT_EQ(cs.baseremb, Montant::DepuisCentimes(3000));
  // 70 % of 30,00 less the pathway's 40 %: 9,00; the rest, exceeding
  // included, is the patient's.
  EXPECT_EQ(cs.rembamo, Montant::DepuisCentimes(900)) << m.c(N("Label25")).texte.toStdString();
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(3500));
  EXPECT_EQ(m.c(N("Label25")).texte, N("AMO 9,00\nAMC 0,00\nPatient 26,00"));

  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  const QString questions = QString::fromStdString(p.questions());
  EXPECT_FALSE(questions.contains(N("incompatible avec le contexte"))) << questions.toStdString();
  EXPECT_FALSE(questions.contains(N("Depassement"), Qt::CaseInsensitive)) << questions.toStdString();
  ASSERT_EQ(FacturesSignees(ctx), 1) << questions.toStdString();

  // The stored invoice's act: code, amount paid, qualifier, base, AMO part.
  QSqlQuery numero = ctx.bases->executer(N("SELECT max(SDES_CODE) FROM stockage_DES"));
  ASSERT_TRUE(numero.next());
  const qint32 code = numero.value(0).toInt();
  numero.finish();
  invoice::Stockage stockage(*ctx.bases, ctx.dialogues);
  std::vector<SSVbloc> groupes;
  ASSERT_TRUE(stockage.RecupererStockage(invoice::BaseStockage::Stockage, code, groupes));
  QStringList actes;
  for (const SSVbloc& g : groupes)
    if (g.typegroupe == 1610) {
      QStringList champs;
      for (int i : {3, 5, 6, 11, 13}) champs << QString::fromLatin1(g.champ.value(i)).trimmed();
      actes << champs.join(u'|');
    }
  EXPECT_EQ(actes, QStringList{N("CS|3500|A|3000|900")});

  const QStringList restes = RestesDemo(racine, {N("DEMOCARDIO"), N("CARDIOLOGIE DE DEMONSTRATION")});
  EXPECT_EQ(restes, QStringList()) << restes.join(N(" | ")).toStdString();
}

// Every speciality of the national reference gets a care sheet from the
// practice's layout file: its acts panel, and the care pathway's panel exactly
// when the speciality is in the pathway (saving an invoice asks for it).
TEST(EspacePraticien, ChaqueSpecialiteALaFeuilleDeSoinsDeSonParcours) {
  velorand::testing::TempWorkspace ws;
  const QString racine = QString::fromStdString(ws.root());
  const SortieCommande cree = NouvelEspace({racine});
  ASSERT_EQ(cree.code, 0) << cree.erreurs.toStdString();
  QList<std::pair<int, bool>> specialites;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(N("QSQLITE"), N("specialites"));
    db.setDatabaseName(racine + N("/bd/sesam32.mdb"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(N("SELECT code, coalesce(excluparc, 0) FROM specialites ORDER BY code"), db);
    while (q.next()) specialites.append({q.value(0).toInt(), q.value(1).toInt() == 0});
  }
  QSqlDatabase::removeDatabase(N("specialites"));
  ASSERT_GT(specialites.size(), 5);
  caresheet::SourcesParamFeuille sources;
  sources.iniLocal = racine + N("/etc/vlsoin.ini");
  sources.iniGeneral = racine + N("/etc/velorand.ini");
  sources.situationCourante = true;
  for (const auto& [code, parcours] : specialites) {
    sources.specialiteSituation = QString::number(code);
    const sheet::ParamFeuille feuille = ChargerParamFeuille(sources);
    EXPECT_TRUE(feuille.elements[5].montre()) << code;
    EXPECT_EQ(feuille.elements[7].montre(), parcours) << code;
  }
}

// A practice's workspace made without --repdll, started with the card in the
// reader: the libraries that cannot be loaded are said once, with what to
// set, and as no practitioner can log in yet the run ends on a box that says
// why, instead of a chain of library errors and a login without account.
TEST(EspacePraticien, SansBibliothequesLePremierDemarrageLeDitUneFoisEtSeFerme) {
  // The libraries an earlier test loaded stay in its process: a run of its own.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  essai::ProgrammeDemo p;
  p.espaceDemo = false;
  p.sansFenetre = true;
  const QString racine = QString::fromStdString(p.ws.root());
  ASSERT_EQ(NouvelEspace({}, racine).code, 0);
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  EXPECT_EQ(p.codeSortie, shell::sorties::Normale);
  const QString journal = QString::fromStdString(p.questions());
  // The message boxes: "=== <title> [<buttons>]", their text, "===".
  QStringList boites;
  const QRegularExpression boite(N("=== [^\n]*\\[[^\n]*\\]\n(.*?)\n===\n"), QRegularExpression::DotMatchesEverythingOption);
  for (auto it = boite.globalMatch(journal); it.hasNext();) boites << it.next().captured(1);
  ASSERT_EQ(boites.size(), 2) << journal.toStdString();
  EXPECT_TRUE(boites[0].contains(N("Le repdll manque")) && boites[0].contains(N("section [Options], clé repdll")) &&
              boites[0].contains(N("continue sans lire les cartes")))
      << boites[0].toStdString();
  EXPECT_TRUE(boites[1].contains(N("Aucun praticien ne peut encore se connecter")) &&
              boites[1].contains(N("repdll")))
      << boites[1].toStdString();
  for (const char* absent : {"-90", "galss", "Absence de carte CPS", "Sécurité CPS"})
    EXPECT_FALSE(journal.contains(N(absent))) << absent << "\n" << journal.toStdString();
}

// "velorand --help" prints how to start the program and how to make a
// workspace, and reads no settings file named "--help".
TEST(EspacePraticien, LAideDeLaLigneDeCommande) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  velorand::testing::TempWorkspace ws;
  env.insert(QStringLiteral("VELORAND_WORKSPACE"), QString::fromStdString(ws.root()));
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand"), {N("--help")});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(sortie.startsWith(N("Usage : velorand"))) << sortie.toStdString();
  EXPECT_TRUE(sortie.contains(N("--nouvel-espace")) && sortie.contains(N("--repdll"))) << sortie.toStdString();
  EXPECT_FALSE(QString::fromUtf8(p.readAllStandardError()).contains(N("introuvable")));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ws.path("etc/--help"))));
}

// The command says what repdll must name and takes it as an option; a
// folder that is not there is refused, in French, with nothing made.
TEST(EspacePraticien, LaCommandeDitEtPrendLeDossierDesBibliotheques) {
  velorand::testing::TempWorkspace ws;
  const QString racine = QString::fromStdString(ws.path("cabinet"));
  const SortieCommande sans = NouvelEspace({racine});
  ASSERT_EQ(sans.code, 0) << sans.erreurs.toStdString();
  EXPECT_TRUE(sans.sortie.contains(N("La clé repdll de la section [Options] de etc/orvosv32.ini doit nommer le dossier "
                                     "qui contient les bibliothèques SESAM-Vitale")))
      << sans.sortie.toStdString();
  EXPECT_TRUE(sans.sortie.contains(N("--repdll"))) << sans.sortie.toStdString();

  const QString autre = QString::fromStdString(ws.path("autre"));
  const SortieCommande absent = NouvelEspace({autre, N("--repdll"), QString::fromStdString(ws.path("nulle-part"))});
  EXPECT_EQ(absent.code, 1);
  EXPECT_TRUE(absent.erreurs.contains(N("n'existe pas"))) << absent.erreurs.toStdString();
  EXPECT_FALSE(QFileInfo::exists(autre + N("/etc/vlsoin.ini")));

  const QString sesam = QString::fromStdString(velorand::testing::dossierSesam());
  const SortieCommande avec = NouvelEspace({N("--repdll"), sesam, autre});
  ASSERT_EQ(avec.code, 0) << avec.erreurs.toStdString();
  EXPECT_EQ(LireTexte(autre + N("/etc/orvosv32.ini"), "Options", "repdll", {}, 255), QDir::cleanPath(sesam));
  EXPECT_EQ(NouvelEspace({racine, N("--inconnue")}).code, 1);
}

TEST(EspacePraticien, UnDossierQuiNEstPasUnDossierEstRefuseEnFrancais) {
  velorand::testing::TempWorkspace ws;
  const QString fichier = QString::fromStdString(ws.path("un-fichier"));
  velorand::testing::writeFile(fichier.toStdString(), "x");
  const SortieCommande c = NouvelEspace({fichier});
  EXPECT_EQ(c.code, 1);
  EXPECT_TRUE(c.erreurs.contains(N("n'a pas pu être créé")) && c.erreurs.contains(N("n'est pas un dossier")))
      << c.erreurs.toStdString();
  EXPECT_EQ(QFileInfo(fichier).size(), 1);
}

// The same scan finds the demo values in the demo workspace's bases, so that
// an empty scan above means something.
TEST(EspacePraticien, LesValeursDeDemoVontALEspaceDeDemo) {
  velorand::testing::TempWorkspace ws;
  essai::remplirEspaceDemo(ws);
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  const EspaceTravail espace{QString::fromStdString(ws.root())};
  const data::ParametresBases parametres = data::LireParametresBases(ini, espace);
  EXPECT_TRUE(parametres.donneesDemo);
  data::BasesDonnees::ouvrir(parametres);
  ASSERT_TRUE(data::CreerBaseReference(parametres.baseReference, parametres.donneesDemo));
  const QStringList trouvees = ValeursDemoEspace(espace.racine);
  for (const char* attendu : {"bd/sesam32.mdb orgadest: 999", "bd/sesam32.mdb specialites: 99",
                              "bd/sesam32.mdb oppositionvitale: ", "bd/sesam32.mdb mutuelles4: 99990001",
                              "ref/radid32iv.mdb orgadest: 999"})
    EXPECT_TRUE(std::any_of(trouvees.begin(), trouvees.end(),
                            [&](const QString& t) { return t.startsWith(N(attendu)); }))
        << attendu << "\n" << trouvees.join(N("\n")).toStdString();
}
