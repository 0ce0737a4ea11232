// test-servers: postgres
// CCAMhorscab "Actes CCAM" on a small distribution file of its own: the acts
// the reference lacks listed with their regroupement and price, the filters,
// the chosen acts added in one unit of work on SQLite and PostgreSQL, the
// search in slices that "Annuler" or the window's closing stops, the window
// offscreen.
#include "acts/fenetres/creation_qt.h"

#include "acts/personnels/tables_praticien.h"
#include "acts/personnels/tests/personnels_test.h"
#include "common/erreur.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;
using velorand::data::Moteur;

namespace {

// Builds one 80-column record ended by CR LF. Positions count from 1, as {64, "ADE"} fills offsets
// 63 to 65. A text replaces as many blanks as it is long, so the columns after it stay in place as
// long as it ends by column 80; the genre must be exactly 7 characters for the same reason.
std::string enregistrement(const char* genre, std::initializer_list<std::pair<int, std::string>> champs) {
  std::string l(80, ' ');
  l.replace(0, 7, genre);
  for (const auto& [position, texte] : champs) l.replace(static_cast<size_t>(position - 1), texte.size(), texte);
  return l + "\r\n";
}
std::string acte(const std::string& code, const std::string& libelle) {
  return enregistrement("1010101", {{8, code}, {21, libelle}});
}
std::string date(const std::string& aaaammjj, const std::string& regroupement) {
  return enregistrement("2100101", {{8, aaaammjj}, {64, regroupement}});
}
// The two fields touch: four digits of euros fill columns 44 to 47 and the centimes start at 48. A
// shorter text leaves blanks behind it, so "5" is written as "5" and a blank.
std::string prix(const std::string& euros, const std::string& centimes) {
  return enregistrement("3100101", {{44, euros}, {48, centimes}});
}

// Gives each test its own file of six acts and a controller that finds it without a dialog. The
// engine comes from the test parameter.
class ImportCCAM : public AvecActesPersonnelsMoteurs {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecActesPersonnelsMoteurs::SetUp();
    // Taken at run time so that HORS002 stays on the boundary, dated today, whatever day the tests
    // run.
    const std::string aujourdhui = QDate::currentDate().toString(N("yyyyMMdd")).toStdString();
    fichier = QString::fromStdString(ws_.path("cam0570.txt"));
    // Five acts: one the reference knows, one whose dates are all today or
    // later, one without a price that reads as a number, two beginning ZZ.
    velorand::testing::writeFile(
        fichier.toStdString(),
        "En-tête\r\n" + acte("HORS001", "Premier acte hors cabinet") + date("20200101", "ADE") +
            date("20210101", "ADI") + prix("0012", "34") + acte("AAAA001", "Acte connu") + date("20200101", "ATM") +
            prix("0001", "00") + acte("HORS002", "Acte a venir") + date(aujourdhui, "ADI") + date("20991231", "ADC") +
            prix("0020", "00") + acte("HORS003", "Acte sans prix") + date("20200101", "ATM") + prix("00x1", "00") +
            prix("", "") + acte("ZZAB001", "Zeta premier") + acte("ZZAB002", "zeta SECOND") + prix("0007", "5"));
  }
  // A controller that chose the file.
  void charger(ControleurImportCCAM& c) {
    // The lambda holds the fixture's this, and notes what the dialog would have been given before
    // answering with the test file.
    c.choisirFichier = [this](const QString&, const QString& dossier, const QString& nom, const QString& filtre) {
      demandes << dossier + u'|' + nom + u'|' + filtre;
      return fichier;
    };
    // A failed ASSERT only leaves this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(c.Load());
  }
  QStringList codes(const ControleurImportCCAM& c) {
    QStringList l;
    for (const LigneImportCCAM& r : c.lignes()) l << r.acte.code;
    return l;
  }
  // Gives -1 for a code that is not listed, so pass only codes the last search has listed: the
  // result is used directly as an index.
  int indice(const ControleurImportCCAM& c, const char* code) { return static_cast<int>(codes(c).indexOf(N(code))); }
  QString fichier;
  QStringList demandes;
};

TEST_P(ImportCCAM, ListeLesActesAbsentsDuReferentielEtAjouteLesCoches) {
  ControleurImportCCAM c(*ctx);
  ASSERT_NO_FATAL_FAILURE(charger(c));
  // One entry means the file was asked for once; the last "|" belongs to the filter itself, the
  // others are the separators added by charger.
  EXPECT_EQ(demandes, QStringList{QString::fromStdString(ws_.root()) + N("|cam*.*|Fichiers CCAM|cam*.*")});
  EXPECT_FALSE(c.minuterie());
  ModeleImportCCAM& m = c.modele();
  for (const char* b : {"Command1", "Command2", "Command3"}) EXPECT_TRUE(m.c(N(b)).actif) << b;

  // No planifier is set here, so the whole search runs inside the click and the list can be read
  // on return.
  m.cliquer(N("Command1"));
  ASSERT_EQ(codes(c), (QStringList{N("HORS001"), N("HORS002"), N("HORS003"), N("ZZAB001"), N("ZZAB002")}));
  const auto& l = c.lignes();
  EXPECT_EQ(l[0].acte.libelle, N("Premier acte hors cabinet"));
  // HORS001 has two past dates, 2020 with ADE and 2021 with ADI; the first one in the file is
  // expected, not the latest.
  EXPECT_EQ(l[0].acte.regroupement, N("ADE"));
  EXPECT_EQ(l[0].acte.prix, N("12,34"));
  // A date equal to today does not count as past: with today and 2099 only, the regroupement stays
  // empty while the price is still read.
  EXPECT_EQ(l[1].acte.regroupement, QString());
  EXPECT_EQ(l[1].acte.prix, N("20,00"));
  EXPECT_EQ(l[2].acte.regroupement, N("ATM"));
  // Neither "00x1" nor the blank price record gives a number, so the price is left empty rather
  // than zero.
  EXPECT_EQ(l[2].acte.prix, QString());
  // Euros "0007" and centimes "5" followed by a blank read as 7,50, not 7,05.
  EXPECT_EQ(l[4].acte.prix, N("7,50"));
  // The file holds six act records, AAAA001 included, and five rows are listed when the label
  // shows 4/6. The window test expects the same text, so acts added to the file must be checked
  // against both.
  EXPECT_EQ(m.c(N("Label1")).texte, N("Au code ZZAB002 4/6 lignes"));
  EXPECT_FALSE(c.enRecherche());

  // The prefix and a label text in any case.
  m.definirTexte(N("Text1"), N("zz "));
  // The blank typed after "zz" does not keep the prefix from matching.
  m.cliquer(N("Command1"));
  EXPECT_EQ(codes(c), (QStringList{N("ZZAB001"), N("ZZAB002")}));
  m.definirTexte(N("Text1"), QString());
  m.definirTexte(N("Text2"), N("ZeTa sec"));
  m.cliquer(N("Command1"));
  EXPECT_EQ(codes(c), QStringList{N("ZZAB002")});
  m.definirTexte(N("Text2"), N("acte"));
  // The text is found anywhere in the label: at the start of "Acte a venir", in the middle of
  // "Premier acte hors cabinet". "Acte connu" stays out because the reference has its code. The
  // rows ticked below are those of this last search.
  m.cliquer(N("Command1"));
  EXPECT_EQ(codes(c), (QStringList{N("HORS001"), N("HORS002"), N("HORS003")}));

  // Already there: HORS001 in the personal tariffs at the file's price (kept,
  // ticked), HORS002 in ActesCCAM (rewritten) and at another price (a row added).
  sql(N("insert into CCAM_Praticien (idps, code_acte, activite, phase, libelle, libelle_long, montant, acteperso, "
        "frequence) values (20, 'HORS001', '1', '0', 'Mon libellé', 'Mon long', 12.34, 0, 3)"));
  tarif(20, N("HORS002"), 15);
  EnregistrerActeCCAMLocal(*ctx->bases, {N("HORS002"), N("Ancien"), N("ADC"), Montant::DepuisCentimes(100)});
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  for (const char* code : {"HORS001", "HORS002", "HORS003"}) c.cocher(indice(c, code), true);
  m.cliquer(N("Command3"));
  EXPECT_EQ(fermetures, 1);
  // The empty price turns into 0 in the listed row itself when the act is added.
  EXPECT_EQ(c.lignes()[indice(c, "HORS003")].acte.prix, N("0"));

  struct Attendu {
    const char* code;
    const char* libelle;
    const char* regroupement;
    qint64 centimes;
  };
  for (const Attendu& a : {Attendu{"HORS001", "Premier acte hors cabinet", "ADE", 1234},
                           Attendu{"HORS002", "Acte a venir", "", 2000}, Attendu{"HORS003", "Acte sans prix", "ATM", 0}}) {
    const auto r = LireActeCCAMLocal(*ctx->bases, N(a.code));
    ASSERT_TRUE(r && r->prix) << a.code;
    // HORS002 was stored as "Ancien", ADC, 1,00: all three values are replaced, the regroupement
    // even by an empty one.
    EXPECT_EQ(r->libelle, N(a.libelle)) << a.code;
    EXPECT_EQ(r->regroupement, N(a.regroupement)) << a.code;
    EXPECT_EQ(r->prix->centimes(), a.centimes) << a.code;
  }
  EXPECT_FALSE(LireActeCCAMLocal(*ctx->bases, N("ZZAB001")));
  // The amount is part of what identifies a personal row, along with practitioner, code, activity
  // and phase. At 12,34 the existing row is found and only ticked; its own label and frequency of
  // 3 remain.
  const auto un = TrouverActePraticien(*ctx->bases, {20, N("HORS001"), Montant::DepuisCentimes(1234), N("1"), N("0")});
  ASSERT_TRUE(un);
  EXPECT_TRUE(un->acteperso);
  EXPECT_EQ(un->libelle, N("Mon libellé"));
  EXPECT_EQ(un->frequence, 3);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where code_acte = 'HORS001'")), 1);
  // The row at 15 does not match the file's 20,00, so it stays and a second one joins it.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where code_acte = 'HORS002'")), 2);
  const auto trois = TrouverActePraticien(*ctx->bases, {20, N("HORS003"), Montant{}, N("1"), N("0")});
  ASSERT_TRUE(trois);
  EXPECT_TRUE(trois->acteperso);
  EXPECT_EQ(trois->libelle, N("Acte sans prix"));
  EXPECT_EQ(trois->libelleLong, N("Acte sans prix"));
  EXPECT_EQ(trois->frequence, 0);
}

TEST_P(ImportCCAM, UnEchecNEcritRienEtNommeLActe) {
  ControleurImportCCAM c(*ctx);
  ASSERT_NO_FATAL_FAILURE(charger(c));
  c.modele().cliquer(N("Command1"));
  c.cocher(0, true);
  c.cocher(1, true);
  // ActesCCAM is left in place while the personal rows can no longer be written, so a row for
  // HORS001 that survived the failure would show in the final count.
  sql(N("drop table CCAM_Praticien"));
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  try {
    c.modele().cliquer(N("Command3"));
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().startsWith(N("L'acte CCAM HORS001 n'a pu être ajouté, aucun acte n'a été ajouté : ")))
        << e.description().toStdString();
  }
  EXPECT_EQ(fermetures, 0);
  EXPECT_EQ(compter(N("select count(*) from ActesCCAM")), 0);
}

TEST_P(ImportCCAM, SansLigneCocheeFermeSansRienChanger) {
  ControleurImportCCAM c(*ctx);
  ASSERT_NO_FATAL_FAILURE(charger(c));
  c.modele().cliquer(N("Command1"));
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  c.modele().cliquer(N("Command3"));
  EXPECT_EQ(fermetures, 1);
  EXPECT_EQ(compter(N("select count(*) from ActesCCAM")), 0);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien")), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ImportCCAM, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         [](const auto& i) { return i.param == Moteur::SQLite ? "SQLite" : "PostgreSQL"; });

// A class of its own, so that the tests below run on SQLite alone without repeating those of
// ImportCCAM.
class ImportCCAMSQLite : public ImportCCAM {};

TEST_P(ImportCCAMSQLite, AnnulerArreteEntreDeuxTranchesEnGardantLesLignesListees) {
  ControleurImportCCAM c(*ctx);
  ASSERT_NO_FATAL_FAILURE(charger(c));
  ModeleImportCCAM& m = c.modele();
  int demandees = 0;
  // With planifier set, the click only starts the search and asks for a first slice; the test then
  // plays the event loop by calling TrancheRecherche itself.
  c.planifier = [&] { ++demandees; };
  c.lignesParTranche = 4;
  m.cliquer(N("Command1"));
  ASSERT_TRUE(c.enRecherche());
  EXPECT_EQ(demandees, 1);
  EXPECT_FALSE(m.c(N("Command1")).actif);
  EXPECT_FALSE(m.c(N("Command3")).actif);
  EXPECT_TRUE(m.c(N("Command2")).actif);
  EXPECT_TRUE(c.TrancheRecherche());
  // Two slices of 4 lines cover the header, the four records of HORS001 and the three of AAAA001,
  // hence a single listed row.
  EXPECT_TRUE(c.TrancheRecherche());
  ASSERT_EQ(codes(c), QStringList{N("HORS001")});
  m.cliquer(N("Command2"));
  // The call after "Annuler" returns false and reads no further act; the rows already listed keep
  // their values.
  EXPECT_FALSE(c.TrancheRecherche());
  EXPECT_FALSE(c.enRecherche());
  EXPECT_EQ(codes(c), QStringList{N("HORS001")});
  EXPECT_EQ(c.lignes()[0].acte.prix, N("12,34"));
  EXPECT_TRUE(m.c(N("Command1")).actif);
  EXPECT_TRUE(m.c(N("Command3")).actif);
  EXPECT_FALSE(m.c(N("Command2")).actif);
  // A new search lists again from the start; the window's closing stops it.
  m.cliquer(N("Command1"));
  EXPECT_FALSE(c.actccamarret);
  EXPECT_TRUE(c.TrancheRecherche());
  c.Unload();
  EXPECT_FALSE(c.enRecherche());
  EXPECT_TRUE(c.actccamarret);
}

TEST_P(ImportCCAMSQLite, OuvertureSansFichierNiBase) {
  {
    ControleurImportCCAM c(*ctx);
    int armee = 0, fermetures = 0;
    c.choisirFichier = [](const QString&, const QString&, const QString&, const QString&) { return QString(); };
    c.armerMinuterie = [&] { ++armee; };
    c.fermer = [&] { ++fermetures; };
    EXPECT_TRUE(c.Load());
    // Without a file Load still succeeds, but it arms the timer, and the closing comes from
    // Timer1_Timer.
    EXPECT_TRUE(c.minuterie());
    EXPECT_EQ(armee, 1);
    c.Timer1_Timer();
    EXPECT_EQ(fermetures, 1);
    // A file gone before the search: nothing happens.
    ControleurImportCCAM d(*ctx);
    ASSERT_NO_FATAL_FAILURE(charger(d));
    QFile::remove(fichier);
    d.modele().cliquer(N("Command1"));
    EXPECT_FALSE(d.enRecherche());
    EXPECT_TRUE(Boites().isEmpty());
  }
  // From here the context has no database, so nothing below may query it. Load must fail before
  // the file is asked for.
  ctx->bases.reset();
  ctx->actes.baseCCAMouverte = false;
  ControleurImportCCAM c(*ctx);
  int choix = 0;
  c.choisirFichier = [&](const QString&, const QString&, const QString&, const QString&) {
    ++choix;
    return fichier;
  };
  EXPECT_FALSE(c.Load());
  EXPECT_EQ(choix, 0);
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b[1], N("Velorand|Erreur d'ouverture de la base CCAM."));
}

TEST_P(ImportCCAMSQLite, LeRedimensionnementGardeLeMinimum) {
  ControleurImportCCAM c(*ctx);
  int l = 100, h = 100;
  // Both sizes are passed by reference and raised to the minimum. The list takes the width less
  // 300 and the height less 1700: 9000 x 3000 gives 8700 x 1300, and 12000 x 6000 gives 11700 x
  // 4300.
  c.Resize(l, h);
  EXPECT_EQ(l, 9000);
  EXPECT_EQ(h, 3000);
  EXPECT_EQ(c.places().value(N("ListView1")), QRect(120, 510, 8700, 1300));
  EXPECT_EQ(c.places().value(N("Label1")).top(), 2000);
  EXPECT_EQ(c.places().value(N("Command3")).top(), 2000);
  l = 12000, h = 6000;
  c.Resize(l, h);
  EXPECT_EQ(c.places().value(N("ListView1")), QRect(120, 510, 11700, 4300));
  EXPECT_EQ(c.places().value(N("Command3")).left(), 6030);
}

TEST_P(ImportCCAMSQLite, LaFenetreChercheDansLaBoucleDEvenementsEtAjoute) {
  ControleurImportCCAM c(*ctx);
  FenetreImportCCAM f(*ctx, c);
  // Called after the window is built, so that the test's choisirFichier is the last one set on the
  // controller.
  ASSERT_NO_FATAL_FAILURE(charger(c));
  c.lignesParTranche = 2;
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Actes CCAM"));
  QTreeWidget* liste = f.liste();
  EXPECT_EQ(liste->headerItem()->text(3), N("Prix"));
  static_cast<QPushButton*>(f.widget(N("Command1")))->click();
  EXPECT_TRUE(c.enRecherche());
  // The slices run from the event loop; the bound of 1000 passes makes a search that never ends
  // fail instead of hanging the test.
  for (int i = 0; i < 1000 && c.enRecherche(); ++i) QApplication::processEvents();
  ASSERT_FALSE(c.enRecherche());
  ASSERT_EQ(liste->topLevelItemCount(), 5);
  EXPECT_EQ(liste->topLevelItem(0)->text(1), N("Premier acte hors cabinet"));
  EXPECT_EQ(liste->topLevelItem(0)->text(3), N("12,34"));
  EXPECT_EQ(static_cast<QLabel*>(f.widget(N("Label1")))->text(), N("Au code ZZAB002 4/6 lignes"));
  // Row 3 is ZZAB001, which has neither date nor price; the tick made in the list must reach the
  // controller's row of the same index.
  liste->topLevelItem(3)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(c.lignes()[3].coche);
  static_cast<QPushButton*>(f.widget(N("Command3")))->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(liste->topLevelItem(3)->text(3), N("0"));
  EXPECT_TRUE(LireActeCCAMLocal(*ctx->bases, N("ZZAB001")));
  EXPECT_EQ(compter(N("select count(*) from ActesCCAM")), 1);

  // Closed during a search: the search stops first.
  ControleurImportCCAM d(*ctx);
  FenetreImportCCAM g(*ctx, d);
  ASSERT_NO_FATAL_FAILURE(charger(d));
  // One line per slice over 19 lines leaves the search still running after a single pass of the
  // event loop.
  d.lignesParTranche = 1;
  g.show();
  static_cast<QPushButton*>(g.widget(N("Command1")))->click();
  QApplication::processEvents();
  ASSERT_TRUE(d.enRecherche());
  g.close();
  EXPECT_FALSE(d.enRecherche());
  EXPECT_FALSE(g.isVisible());
  // A slice already queued when the window closed would run in these passes; it must not start the
  // search again.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_FALSE(d.enRecherche());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ImportCCAMSQLite, ::testing::Values(Moteur::SQLite),
                         [](const auto&) { return "SQLite"; });

}  // namespace
