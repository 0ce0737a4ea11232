#pragma once
// The care sheet's save end to end under the offscreen platform: the main
// window with the real care-sheet form on a workspace's bases, the service
// library and its stand-ins, scripted boxes; and the road of an imported
// sheet through the main window's XML timer.
#include "velorand_dossiers.h"
#include "../../invoice/tests/actes_test.h"
#include "../../invoice/tests/regles_actes_test.h"
#include "../../cards/tests/lecture_cps_test.h"
#include "common/tests/sesam_liaison.h"

#include "caresheet/fenetres/boite_actes.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/tests/modal_scripte.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "caresheet/liste_actes.h"
#include "caresheet/references_actes.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"
#include "payments/branchement_feuille.h"
#include "printing/fenetres/feuille_papier_qt.h"
#include "invoice/description_facture.h"
#include "printing/fenetres/recu_qt.h"
#include "invoice/enregistrement/enregistrement_feuille.h"
#include "shell/fenetres/commandes_feuille_principale.h"
#include "invoice/fenetres/freedit.h"
#include "payments/brouillons_formsoin.h"
#include "payments/fenetres/commandes_feuille.h"
#include "shell/fenetres/frmmain.h"
#include "shell/programme/services_programme.h"
#include "shell/tests/espace_demo.h"
#include "shell/tests/fenetre_principale_test.h"
#include "cards/rights/fenetres_droits.h"
#include "cards/vitale/lecture_vitale.h"
#include "xmlimport/import_xml.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QPrinter>
#include <QPrintDialog>
#include "cards/tests/fenetres_vitale_premier.h"
#include "velorand/utf8_qt.h"


namespace velorand::shell::test {

using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice::test;

class EnregistrementFenetre : public AvecSesamLiaison {
 protected:
  // The engine of the bases (the window's tests run on SQLite unless they say so).
  virtual data::Moteur moteur() const { return data::Moteur::SQLite; }
  void SetUp() override {
    shell::test::application();
    // French, as the program's own application sets it: the stored descriptions write amounts that way.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    essai::remplirEspaceDemo(ws_);
    AvecSesamLiaison::SetUp();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws_.path("registre")));
    b = std::make_unique<BasesDeTest>(moteur());
    poste = std::make_unique<Poste>(QString::fromStdString(ws_.root()), QString::fromStdString(velorand::testing::dossierLib()));
    ContexteApplication& ctx = poste->ctx();
    ctx.fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    ctx.parametres.fichierinigeneral = QStringLiteral("velorand.ini");
    ctx.bases = basesDuPoste();
    ctx.cartes.ressourcecps = QStringLiteral("CPS");
    ctx.cartes.praticien.caissepraticien = 751;
    ctx.cartes.codeporteurvalide = true;
    // A general practitioner: the care-pathway panel shown by default is expected.
    ctx.cartes.praticien.specialiteparcours = true;
    ctx.cartes.vitale.beneficiaire(1).percc = {PeriodeCouvertureCarte{N("20250101"), N("20301231"), {}, {}}};
    ctx.parametres.brouillonsactifs = 1;
    BibliothequeSV& sv = ctx.orvosv32;
    sv.ORVOSV_SRT_TermLIB();
    ASSERT_EQ(sv.ORVOSV_SRT_InitLIB(0), 0);
    velorand::testing::writeFile(ws_.path("srt/controle_complet.txt"),
                                 QStringList(8, QStringLiteral("code|0")).join(QStringLiteral("\n---\n")).toStdString());
    Inserer("cps", "cps-medecin");
    (*b)->executer(N("INSERT INTO patient (identifiant, nom, prenom, secuassu) VALUES (12, 'DUPONT', 'JEANNE', "
                        "'2690175123456')"));
    ctx.idpatientcourant = 12;
    (*b)->executer(N("INSERT INTO %1 (specialite, acte_saisi, acte, prix_acte) VALUES ('ALL', 'C', 'C', 25)")
                          .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro)));
    // The act's reference rows, as a reference update leaves them.
    invoice::test::PoserReglesActe(**b, N("C"));

    auto feuille = std::make_unique<caresheet::FeuilleSoinsFormsoin>(ctx);
    f = feuille.get();
    cartes = std::make_unique<caresheet::FormulaireCartesFormsoin>(ctx, f->modele());
    f->controleur().formulaireCartes = cartes.get();
    lecture = std::make_unique<shell::test::LectureCartesMinimale>(ctx);
    shell::Aires aires = shell::test::AiresAutour(ctx, std::move(feuille));
    completerAires(aires);
    principale = std::make_unique<shell::FrmMain>(ctx, std::move(aires));
    principale->finProgramme = [] {};
    branchement = std::make_unique<payments::BranchementFeuille>(ctx, f->controleur(), *cartes, *lecture);
    shell::MenuPrincipal& menu = principale->menu();
    payments::BrancherCommandesFeuille(ctx, f->controleur(),
                             {[&menu](const QList<CommandeMenu>& table) { menu.brancher(table); },
                              [&menu](const QString& nom, bool actif) { menu.activer(nom, actif); }},
                             principale.get());
    principale->resize(1100, 800);
    principale->ActiveMenus(true);
    principale->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    principale.reset();
    branchement.reset();
    poste.reset();
    b.reset();
    Retirer();
    AvecSesamLiaison::TearDown();
    QLocale::setDefault(QLocale::c());
  }

  // What a test adds to the areas before the main window is made.
  virtual void completerAires(shell::Aires&) {}
  // The workstation's own connection to the bases.
  virtual std::shared_ptr<BasesDonnees> basesDuPoste() { return b->autrePoste(); }

  QWidget* w(const QString& nom) { return f->fenetre()->controle(nom); }
  // The act entry loaded, the first act box given the focus.
  void EntrerActes() {
    f->ChargerSaisieActes(1, 3, 3);
    w(N("cp(0)"))->setFocus();
    f->modele().donnerFocus(N("cp(0)"));
    QApplication::processEvents();
  }
  // The act "C" typed in the first act box, then the payment frame reached:
  // the sheet can be saved.
  void TaperActe() {
    caresheet::ModeleFormsoin& m = f->modele();
    EntrerActes();
    touche(w(N("cp(0)")), Qt::Key_C, N("c"));
    touche(w(N("cp(0)")), Qt::Key_Down);
    // A treating doctor: the care-pathway situation the save asks for.
    m.definirValeur(N("Checkjemt"), 1);
    w(N("Montantregle"))->setFocus();
    m.donnerFocus(N("Montantregle"));
    QApplication::processEvents();
    m.definirIndex(N("Comboreglement"), 1);
    m.definirIndex(N("Combotiers"), 0);
  }
  void Enregistrer() {
    qobject_cast<QPushButton*>(w(N("enregreg")))->click();
    QApplication::processEvents();
  }
  QList<qint32> Factures() {
    QList<qint32> l;
    QSqlQuery q = (*b)->executer(N("SELECT SDES_CODE FROM stockage_DES ORDER BY SDES_CODE"));
    while (q.next()) l << q.value(0).toInt();
    return l;
  }
  void touche(QWidget* cible, int cle, const QString& texte = {}) {
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &appui);
    QApplication::processEvents();
  }
  qint64 nombre(const QString& sql) { return compter(**b, sql); }
  QString boites() const {
    QStringList l;
    for (const auto& q : poste->boites.questions()) l << q.texte;
    return l.join(u'\n');
  }

  std::unique_ptr<BasesDeTest> b;
  std::unique_ptr<Poste> poste;
  caresheet::FeuilleSoinsFormsoin* f = nullptr;
  std::unique_ptr<caresheet::FormulaireCartesFormsoin> cartes;
  std::unique_ptr<cards::LectureCartes> lecture;
  std::unique_ptr<shell::FrmMain> principale;
  std::unique_ptr<payments::BranchementFeuille> branchement;
};

// The road of an imported sheet: the XML mode on, a file of a patient of the
// base dropped at [trfse] fichierxml; the main window's XML timer fills the
// care sheet by itself and, with xmlenregauto, saves it; the file is then
// deleted.
class ImportXmlFenetre : public EnregistrementFenetre {
 protected:
  void completerAires(shell::Aires& aires) override {
    ContexteApplication& ctx = poste->ctx();
    lecteurVitale = std::make_unique<cards::vitale::LecteurVitale>(ctx, *cartes, fenetresVitale);
    aires.xml = std::make_unique<xmlimport::ImportXmlVelorand>(ctx, *cartes, casesDroits, *lecteurVitale,
                                                               fenetresVitale, &f->controleur().options,
                                                               &f->controleur());
    // The save files the sheet's file through the service the program gives it.
    ctx.services.facturation.classementFichierXML = shell::ServicesDuProgramme({}).facturation.classementFichierXML;
  }
  // The XML mode on, an owner-only drop folder named by fichierxml, no wait,
  // the automatic print caught in `imprimes`, a practitioner situation; the folder.
  QString PreparerDepot() {
    ContexteApplication& ctx = poste->ctx();
    const QString depot = QString::fromStdString(ws_.path("depot"));
    EXPECT_TRUE(QDir().mkpath(depot));
    QFile::setPermissions(depot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EcrireTexte(ctx.fichierinilocal, "general", "gestionxml", N("1"));
    EcrireTexte(ctx.fichierinilocal, "trfse", "fichierxml", depot + N("/trfse.xml"));
    EcrireTexte(ctx.fichierinilocal, "options", "attentexml", N("0"));
    EcrireTexte(ctx.fichierinilocal, "options", "xmlimprimauto", N("1"));
    f->controleur().imprimerFeuilleSoins = [this](const QString& nom, const QString& prenom) {
      imprimes << nom + u' ' + prenom;
    };
    if (ctx.cartes.cps.situec == 0) ctx.cartes.cps.situec = 1;
    return depot;
  }
  // Patient 13 of the base, and a mode 1 file of hers: one act "C" at 23, she is the treating doctor's patient.
  void AjouterPatientLemaire() {
    (*b)->executer(N("INSERT INTO patient (identifiant, nom, prenom, nomassu, prenomassu, secuassu, clesecuassu, "
                     "ranggem, qualite, typeimmat, regime, caissegest, centregest, dnaiss) VALUES (13, 'LEMAIRE', "
                     "'LUCIE', 'LEMAIRE', 'LUCIE', '2800175123456', '10', '1', 0, 'A', '01', '751', '0001', ?)"),
                   {(*b)->valeurDate(QDate(1980, 1, 15))});
  }
  static QString FeuilleLemaire() {
    return N("<TRFSE><BENEF><NOM>Lemaire</NOM><PRENOM>Lucie</PRENOM></BENEF><IDFSE><FORCERMODE>1</FORCERMODE>"
             "<DATEFSE>%1</DATEFSE><TPAMO>N</TPAMO><PARCOURSJEMT>O</PARCOURSJEMT></IDFSE><ACTES><LIGNEACTE><DATEACTES>%1"
             "</DATEACTES><ACTES>C</ACTES><PRIX>23</PRIX></LIGNEACTE></ACTES></TRFSE>\r\n");
  }
  cards::vitale::test::FenetresVitalePremierBeneficiaire fenetresVitale;
  cards::rights::FormulaireDroitsSansFeuille casesDroits;
  std::unique_ptr<cards::vitale::LecteurVitale> lecteurVitale;
  QStringList imprimes;

  // The act entry ready, file `xml` (its "%1" the day's date) dropped in
  // `depot`, then the XML timer's ticks until `fini` (three at most); the
  // timer started first unless `demarrer` is false (it runs already).
  void Importer(const QString& depot, const QString& xml, const std::function<bool()>& fini, bool demarrer = true) {
    EntrerActes();
    const QString jour = QDate::currentDate().toString(N("dd/MM/yyyy"));
    velorand::testing::writeFile((depot + N("/trfse.xml")).toStdString(), xml.arg(jour).toStdString());
    if (demarrer) principale->InitFichierXML();
    for (int i = 0; i < 3 && !fini(); ++i) {
      principale->minuteries().Timxml_Timer();
      QApplication::processEvents();
    }
  }
  // The description of stored invoice `numero` against its golden file, the
  // day's dates written as a name.
  void ComparerDescription(qint32 numero, const char* nom) {
    qint32 n = numero;
    QString texte = invoice::TexteFactureStockee(poste->ctx(), n, true).texte;
    const QDate jour = QDate::currentDate();
    for (const char* format : {"dd/MM/yyyy", "yyyyMMdd", "dd/MM/yy"})
      texte.replace(jour.toString(QString::fromLatin1(format)), N("<jour>"));
    invoice::test::ComparerSerie(velorand::testing::dossierSource() + "/app/shell/tests/xml", nom, texte);
  }
};

}  // namespace velorand::shell::test
