// test-servers: postgres
// The two exports of payment-return lines to the accounting program's
// exchange file, on both engines, under a French locale: golden records for
// a table of return lines (amounts with and without decimals, a half, a
// negative sum, FSE numbers of four and six digits, no FSE, the currencies,
// a label cut at its width), every reference mode, the payer masks; the file
// appended to, the lines marked only on Yes, and the two path errors
// changing nothing. The windows' commands drive the same.
#include "velorand_application.h"
#include "../../suivi/tests/suivi_test.h"

#include "payments/exports/export_retours.h"
#include "payments/exports/lien_comptable.h"
#include "payments/suivi/fenetres/fretours.h"
#include "payments/suivi/fenetres/fretrsp.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include <map>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::payments::exports;
using namespace velorand::payments::suivi;
using namespace velorand::payments::suivi::test;

namespace {

constexpr const char* Moi = "000000123456789";
QString S(const char* t) { return QString::fromUtf8(t); }

QApplication& Application() {
  return velorand::testing::ApplicationTests();
}

// One return line of the file RSP0001, with its records in reference mode 0.
struct Cas {
  Retour retour;
  const char* rsp;    // from the payment-returns window
  const char* suivi;  // from the returns follow-up
};

const char* const Long = "LEGRAND-DELACROIX-MONTMORENCY-DUVAL";

const Cas Table[] = {
    {{1234, Moi, "12.5", "", "", "3", "15.5", "", "E", "MARTIN"},
     R"(10/04/2026,"90","9",-15.50,0,"MARTIN PAUL","FSE1234","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")",
     R"(10/04/2026,"90","9",-15.50,0,"MARTIN PAUL","FSE1234","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")"},
    {{123456, Moi, "20", "", "", "", "20", "", "F", "DURAND"},
     R"(10/04/2026,"90","9",-20.00,0,"DURAND PAUL","FSE12345","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"1")",
     R"(10/04/2026,"90","9",-20.00,0,"DURAND PAUL","FSE12345","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"1")"},
    {{0, Moi, "0.2", "", "", "0.3", "0.5", "", "", "PETIT"},
     R"(10/04/2026,"90","9",-0.50,0,"PETIT PAUL","0","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"1")",
     R"(10/04/2026,"90","9",-.50,0,"PETIT PAUL","0","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"1")"},
    {{5678, Moi, "-20", "", "", "", "-20", "", "E", "NEGATIF"},
     R"(10/04/2026,"90","9",20.00,0,"NEGATIF PAUL","FSE5678","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")",
     R"(10/04/2026,"90","9",20.00,0,"NEGATIF PAUL","FSE5678","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")"},
    {{91, Moi, "0", "", "", "3", "3", "", "E", "COMPLEMENT"},
     R"(10/04/2026,"90","9",-3.00,0,"COMPLEMENT PAUL","FSE91","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")",
     R"(10/04/2026,"90","9",-3.00,0,"COMPLEMENT PAUL","FSE91","A","REG",0.00,"9000","COMP",1.0," ","",""," ",,"2")"},
    // The Alsace-Moselle part counts in the file's sum, not in the follow-up's "Réglé AMO".
    {{42, Moi, "1.5", "1", "", "", "2.5", "", "E", Long},
     R"(10/04/2026,"90","9",-2.50,0,"LEGRAND-DELACROIX-MONTMORENCY-DUVAL ","FSE42","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")",
     R"(10/04/2026,"90","9",-1.50,0,"LEGRAND-DELACROIX-MONTMORENCY-DUVAL ","FSE42","A","REG",0.00,"9000","CPAM",1.0," ","",""," ",,"2")"},
};

class ExportLb2035 : public AvecSuivi {
 protected:
  ExportLb2035() { Application(); }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    AvecSuivi::SetUp();
    ctx_->cartes.praticien.idpscourant = idps1_;
    ctx_->cartes.praticien.comptapraticien.chenoemie = S("noemie.lb");
    rsp_ = Reception(S("RSP0001"), QDateTime(QDate(2026, 4, 15), QTime(10, 0)));
    int jour = 0;
    for (const auto& c : Table) lignes_.push_back(Ajouter(c.retour, rsp_, QDate(2026, 4, 20).addDays(jour++)));
  }
  void TearDown() override {
    AvecSuivi::TearDown();
    QLocale::setDefault(QLocale::c());
  }
  void Reglage(const char* section, const char* cle, const QString& valeur) {
    EcrireTexte(ctx_->fichierinilocal, section, cle, valeur);
  }
  QString Chemin() const { return Racine() + S("/noemie.lb"); }
  QStringList Fichier() const {
    QFile f(Chemin());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString t = depuisAnsi(f.readAll());
    EXPECT_TRUE(t.isEmpty() || t.endsWith(S("\r\n")));
    return t.split(S("\r\n"), Qt::SkipEmptyParts);
  }
  // The payment-returns export of RSP0001 answering `marquer`.
  SuiteExport ExporterRSP(bool marquer) {
    boites_.repondre(marquer ? Dialogues::Oui : Dialogues::Non);
    return ExporterRetoursRSP(*ctx_, {{rsp_, S("RSP0001")}});
  }
  // The follow-up export of every listed line, answering `marquer`.
  SuiteExport ExporterSuivi(bool marquer, const std::vector<LigneRetour>& lignes) {
    boites_.repondre(marquer ? Dialogues::Oui : Dialogues::Non);
    return ExporterSelectionRetours(*ctx_, lignes, std::vector<bool>(lignes.size(), true), {});
  }
  QString DernierMessage() const { return boites_.questions().back().texte; }

  qint32 rsp_ = 0;
  std::vector<qint32> lignes_;
};

TEST_P(ExportLb2035, RetoursRSPEnregistrementsDOr) {
  ASSERT_EQ(ExporterRSP(false), SuiteExport::Recharger);
  QStringList attendu;
  for (const auto& c : Table) attendu << S(c.rsp);
  EXPECT_EQ(Fichier(), attendu);
  EXPECT_EQ(boites_.questions().front().titre, S("Export des retours de règlement vers Lb2035"));
  EXPECT_EQ(DernierMessage(), S("Exportation vers Lb2035 terminée \r\n 6 écritures générées"));
  EXPECT_EQ(Traitees(), S("......"));
  // Twice: appended again, and marked this time.
  ExporterRSP(true);
  EXPECT_EQ(Fichier(), attendu + attendu);
  EXPECT_EQ(Traitees(), S("TTTTTT"));
}

TEST_P(ExportLb2035, SuiviEnregistrementsDOr) {
  const std::vector<LigneRetour> lignes = Tout().lignes;
  ASSERT_EQ(lignes.size(), std::size(Table));
  std::map<qint32, QString> parLigne;
  for (std::size_t i = 0; i < std::size(Table); ++i) parLigne[lignes_[i]] = S(Table[i].suivi);
  QStringList attendu;
  for (const LigneRetour& l : lignes) attendu << parLigne[l.ident];  // grid order
  EXPECT_EQ(ExporterSuivi(false, lignes), SuiteExport::Rien);
  EXPECT_EQ(Fichier(), attendu);
  EXPECT_EQ(DernierMessage(), S("Exportation des écritures de retour vers Lb2035 terminée"));
  EXPECT_EQ(Traitees(), S("......"));
  EXPECT_EQ(ExporterSuivi(true, lignes), SuiteExport::Recharger);
  EXPECT_EQ(Fichier(), attendu + attendu);
  EXPECT_EQ(Traitees(), S("TTTTTT"));
}

TEST_P(ExportLb2035, ModesDeReference) {
  // (mode, line) -> label and reference of each export.
  struct Mode {
    int mode;
    std::size_t cas;
    const char *libelleRSP, *referenceRSP, *referenceSuivi;
  };
  const Mode modes[] = {
      {1, 0, "MARTIN PAUL (RSP0001)", "FSE1234", "FSE1234"},
      {1, 2, "PETIT PAUL (RSP0001)", "0", "0"},
      {1, 5, "LEGRAND-DELACROIX-MONTMOREN (RSP0001", "FSE42", "FSE42"},
      {2, 0, "MARTIN PAUL", "RSP0001", "RSP0001"},
      {2, 2, "PETIT PAUL", "RSP0001", "RSP0001"},
      {3, 0, "MARTIN PAUL (FSE 1234)", "RSP0001", "RSP0001"},
      {3, 2, "PETIT PAUL", "RSP0001", "RSP0001"},
      {3, 5, "LEGRAND-DELACROIX-MONTMOREN (FSE 42)", "RSP0001", "RSP0001"},
      {4, 0, "MARTIN PAUL (RSP0001)", "FSE1234", "FSE1234"},
      {4, 2, "PETIT PAUL", "RSP0001", "RSP0001"},
      {7, 0, "", "", ""},
  };
  const std::vector<LigneRetour> tout = Tout().lignes;
  for (const Mode& m : modes) {
    SCOPED_TRACE(::testing::Message() << "mode " << m.mode << ", line " << m.cas);
    Reglage("general", "optionrsplb", QString::number(m.mode));
    QFile::remove(Chemin());
    ExporterRSP(false);
    const QStringList rsp = Fichier().value(static_cast<int>(m.cas)).split(u',');
    ASSERT_EQ(rsp.size(), 19);
    EXPECT_EQ(rsp[5], u'"' + S(m.libelleRSP) + u'"');
    EXPECT_EQ(rsp[6], u'"' + S(m.referenceRSP) + u'"');

    QFile::remove(Chemin());
    std::vector<LigneRetour> une;
    for (const LigneRetour& l : tout)
      if (l.ident == lignes_[m.cas]) une.push_back(l);
    ExporterSuivi(false, une);
    const QStringList suivi = Fichier().value(0).split(u',');
    ASSERT_EQ(suivi.size(), 19);
    EXPECT_EQ(suivi[5], S(Table[m.cas].suivi).split(u',')[5]);  // the mode leaves the label alone
    EXPECT_EQ(suivi[6], u'"' + S(m.referenceSuivi) + u'"');
  }
}

TEST_P(ExportLb2035, LibelleDuPayeurParMasques) {
  Reglage("options", "nbparcodetpamo", S("3"));
  Reglage("options", "parcodetpamo1", S("01751????"));
  Reglage("options", "corcodetpamo1", S("CPAM PARIS 75"));
  Reglage("options", "parcodetpamo2", S("02???????"));
  Reglage("options", "corcodetpamo2", S("MSA"));
  Reglage("options", "parcodetpamo3", S("0175"));  // not 9 characters: ignored
  Reglage("options", "corcodetpamo3", S("COURT"));
  const QString ini = ctx_->fichierinilocal;
  struct {
    const char *regime, *caisse, *attendu;
  } const table[] = {{"01", "751", "CPAM PARIS 75"}, {"02", "123", "MSA"}, {"03", "751", "CPAM"}, {"01", "752", "CPAM"}};
  for (const auto& t : table)
    EXPECT_EQ(LibelleCaisseTPLb2035(ini, S(t.regime), S(t.caisse), S("0000")), S(t.attendu)) << t.regime << t.caisse;
  Reglage("options", "nbparcodetpamo", S("0"));
  EXPECT_EQ(LibelleCaisseTPLb2035(ini, S("01"), S("751"), S("0000")), S("CPAM"));

  // In the payment-returns export, read again for each line, trimmed, cut at 8.
  Reglage("options", "nbparcodetpamo", S("3"));
  Reglage("options", "gerecodetpamo", S("1"));
  bd().executer(S("UPDATE retourpaiements SET regimeemetteur = '02' WHERE ident = ?"), {lignes_[1]});
  ExporterRSP(false);
  const QStringList f = Fichier();
  ASSERT_EQ(f.size(), 6);
  EXPECT_EQ(f[0].split(u',')[11], S("\"CPAM PAR\""));
  EXPECT_EQ(f[1].split(u',')[11], S("\"MSA\""));
}

// The format has no escape: a quote inside a text field (a hand-edited name,
// a payer label of the settings) is written as an apostrophe, and the record
// keeps its nineteen fields.
TEST_P(ExportLb2035, GuillemetDansUnChampTexte) {
  bd().executer(S("UPDATE retourpaiements SET nompatient = 'O\"BRIEN' WHERE ident = ?"), {lignes_[0]});
  Reglage("options", "gerecodetpamo", S("1"));
  Reglage("options", "nbparcodetpamo", S("1"));
  Reglage("options", "parcodetpamo1", S("01751????"));
  Reglage("options", "corcodetpamo1", S("CP\"PARIS"));
  const char* attendu =
      R"(10/04/2026,"90","9",-15.50,0,"O'BRIEN PAUL","FSE1234","A","REG",0.00,"9000","CP'PARIS",1.0," ","",""," ",,"2")";
  ExporterRSP(false);
  EXPECT_EQ(Fichier().value(0), S(attendu));
  EXPECT_EQ(Fichier().value(0).split(u',').size(), 19);

  QFile::remove(Chemin());
  std::vector<LigneRetour> une;
  for (const LigneRetour& l : Tout().lignes)
    if (l.ident == lignes_[0]) une.push_back(l);
  ASSERT_EQ(une.size(), 1u);
  ExporterSuivi(false, une);
  EXPECT_EQ(Fichier().value(0).split(u',').value(5), S(R"("O'BRIEN PAUL")"));
}

TEST_P(ExportLb2035, CheminsInvalidesNeChangentRien) {
  // No file named: the payment-returns export says so and reports 0; the follow-up's stops.
  ctx_->cartes.praticien.comptapraticien.chenoemie.clear();
  EXPECT_EQ(ExporterRSP(true), SuiteExport::Recharger);
  EXPECT_EQ(boites_.questions()[1].texte, S("Fichier d'export non défini"));
  EXPECT_EQ(DernierMessage(), S("Exportation vers Lb2035 terminée \r\n 0 écritures générées"));
  EXPECT_EQ(ExporterSelectionRetours(*ctx_, Tout().lignes, std::vector<bool>(6, true), {}), SuiteExport::Rien);
  EXPECT_EQ(DernierMessage(), S("Exportation des écritures de retour vers Lb2035 impossible"));
  // A file in a missing folder: nothing asked after, nothing written.
  ctx_->cartes.praticien.comptapraticien.chenoemie = S("C:\\absent\\noemie.lb");
  const std::size_t avant = boites_.questions().size();
  EXPECT_EQ(ExporterRSP(true), SuiteExport::Rien);
  EXPECT_EQ(DernierMessage(), S("Chemin fichier invalide"));
  EXPECT_EQ(boites_.questions().size(), avant + 2);  // the marking question, then the error
  EXPECT_EQ(ExporterSelectionRetours(*ctx_, Tout().lignes, std::vector<bool>(6, true), {}), SuiteExport::Rien);
  EXPECT_EQ(DernierMessage(), S("Chemin fichier invalide"));
  EXPECT_EQ(boites_.questions().size(), avant + 3);
  EXPECT_FALSE(QFileInfo::exists(Racine() + S("/absent")));
  EXPECT_EQ(Traitees(), S("......"));
  // A Windows-style path whose folder exists lands in the workspace; a relative one at its root.
  QDir(Racine()).mkpath(S("lb2035"));
  ctx_->cartes.praticien.comptapraticien.chenoemie = S("C:\\lb2035\\noemie.lb");
  ExporterRSP(false);
  EXPECT_TRUE(QFileInfo::exists(Racine() + S("/lb2035/noemie.lb")));
  EXPECT_FALSE(QFileInfo::exists(Chemin()));
}

TEST_P(ExportLb2035, LigneSansMontantLaisseeDeCote) {
  std::vector<LigneRetour> lignes = Tout().lignes;
  lignes[0].cellules[3] = S("abc");
  ExporterSuivi(true, lignes);
  EXPECT_EQ(Fichier().size(), 5);
  EXPECT_EQ(data::test::compter(bd(), S("SELECT COUNT(*) FROM retourpaiements WHERE retourtraite = 'T'")), 5);
  EXPECT_EQ(data::test::compter(bd(), S("SELECT COUNT(*) FROM retourpaiements WHERE ident = ? AND retourtraite IS NULL"),
                                {lignes[0].ident}),
            1);
  // The amount field alone, its sign inverted.
  EXPECT_EQ(MontantLigneSuivi(S("12,50"), S("3,00")), S("-15.50"));
  EXPECT_EQ(MontantLigneSuivi(S("0,25"), S("0,25")), S("-.50"));
  EXPECT_EQ(MontantLigneSuivi(S("-20,00"), S("0,00")), S("20.00"));
  EXPECT_EQ(MontantLigneSuivi(S("12,50"), S("")), S("-12.50"));  // "Réglé Comp" no number: "Réglé AMO" as shown
  EXPECT_EQ(MontantLigneSuivi(S(""), S("3,00")), std::nullopt);
}

TEST_P(ExportLb2035, CommandesDesFenetres) {
  ServicesProgramme services(*ctx_);
  ServicesListe& s = services.liste;
  Reglage("general", "lienlb2035", S("1"));
  {
    Fretrsp w(*ctx_, s);
    w.ouvrir();
    ASSERT_EQ(w.lignes(), 1);
    EXPECT_EQ(w.Command3->text(), S("Exporter vers Lb2035"));
    w.toutSelectionner();
    boites_.repondre(Dialogues::Oui);
    w.Command3->click();
    EXPECT_EQ(Fichier().size(), 6);
    EXPECT_EQ(Traitees(), S("TTTTTT"));
    EXPECT_EQ(w.lignes(), 0);  // reloaded: the treated file left the list
    EXPECT_TRUE(w.gridreb->isVisibleTo(&w));
  }
  QFile::remove(Chemin());
  Fretours f(*ctx_, s, {true, rsp_});
  f.ouvrir();
  ASSERT_EQ(f.lignes(), 6);
  QAction* explb = nullptr;
  for (QAction* menu : f.menus->actions())
    for (QAction* a : menu->menu()->actions())
      if (a->text() == S("Exporter la sélection au format Lb2035")) explb = a;
  ASSERT_NE(explb, nullptr);
  EXPECT_EQ(explb->shortcut(), QKeySequence(S("Ctrl+G")));
  // Nothing marked: every row on Yes; No to the marking keeps the list.
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Non);
  explb->trigger();
  EXPECT_EQ(Fichier().size(), 6);
  EXPECT_TRUE(f.marques().marquee(6));
  // No to the first question: nothing written.
  f.toutDeselectionner();
  boites_.repondre(Dialogues::Non);
  explb->trigger();
  EXPECT_EQ(Fichier().size(), 6);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ExportLb2035, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
