// test-servers: postgres
// The correspondents directory: the prefix search of the two boxes on both
// engines, its limit, the detail labels, the mail link and the settings.
#include "records/annuairecsv.h"

#include "common/bureau.h"
#include "common/profil.h"
#include "records/tests/dossiers_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;
using data::Moteur;

namespace {

// Stands in for the desktop: it reports no windows and keeps each address it is asked to open, so
// a click on the mail label can be checked without starting a mail program.
class BureauEnregistreur : public Bureau {
 public:
  int ListeFenetres(QString&) override { return 0; }
  bool RamenerFenetre(const QString&, const QString&, int) override { return false; }
  bool FermerFenetre(const QString&) override { return false; }
  bool OuvrirUrl(const QUrl& url) override {
    ouvertes << url.toString();
    return true;
  }
  QStringList ouvertes;
};

// The parameter is the database engine, and each test gets its own context over fresh bases, so
// the rows of one test are not seen by the next.
class Annuaire : public ::testing::TestWithParam<Moteur> {
 protected:
  void SetUp() override { t = std::make_unique<ContexteDossiers>(GetParam()); }
  // The column name holds a space and so needs its quotes in the SQL. Civility and town are the
  // same for each row, since the searches here do not depend on them.
  void correspondant(const char* cp, const char* nom, const char* prenom, const char* email = "") {
    t->ctx.bases->executer(
        N("insert into annuaireCSV (civilite, nom, prenom, \"code postal\", commune, email) values ('M.', ?, ?, ?, "
          "'Ville', ?)"),
        {N(nom), N(prenom), N(cp), N(email)});
  }
  // Joins post code, name and first name in the order of the grid's rows, so a comparison checks
  // the sorting as well as the selection.
  QStringList noms(const GrilleAnnuaire& g) {
    QStringList r;
    for (int i = 0; i < g.rowCount(); ++i) r << g.ligne(i)[3] + u' ' + g.ligne(i)[1] + u' ' + g.ligne(i)[2];
    return r;
  }
  std::unique_ptr<ContexteDossiers> t;
};

// Text1 filters on the post code and Text2 on the name, and writing either box is enough to
// refresh the grid. After the searches, the test follows one row into the detail labels and the
// mail link.
TEST_P(Annuaire, PrefixesEtJokers) {
  t->ctx.bases->executer(N("delete from annuaireCSV"));
  correspondant("75012", "MARTIN", "Paul");
  correspondant("75001", "MARTIN", "Anne", "anne.martin@example.org");
  correspondant("75001", "DUPONT", "Luc");
  correspondant("69001", "MARTINEZ", "Eva");
  correspondant("75002", "O NEIL", "Kim");
  correspondant("75003", "[X", "Crochet");
  correspondant("75002", "A_B", "Souligne");
  ControleurAnnuaire c(t->ctx);
  BureauEnregistreur bureau;
  t->ctx.bureau = &bureau;
  ModeleAnnuaire& m = c.modele();
  c.Load();
  // Loading the form with both boxes empty must not list the whole directory.
  EXPECT_EQ(c.grille().rowCount(), 0);
  struct Cas {
    const char* cp;
    const char* nom;
    QStringList attendu;
  };
  // Both boxes match from the start of the column without regard to case. `*` stands for any run
  // of characters and `?` for exactly one, so 7500? leaves out 75012, while `%` is an ordinary
  // character and finds nothing.
  const Cas cas[] = {
      {"75", "", {N("75001 DUPONT Luc"), N("75001 MARTIN Anne"), N("75002 A_B Souligne"), N("75002 O NEIL Kim"),
                  N("75003 [X Crochet"), N("75012 MARTIN Paul")}},
      {"75", "mar", {N("75001 MARTIN Anne"), N("75012 MARTIN Paul")}},
      {"", "O'N", {N("75002 O NEIL Kim")}},           // the quote is searched as a blank
      {"", "*TIN", {N("69001 MARTINEZ Eva"), N("75001 MARTIN Anne"), N("75012 MARTIN Paul")}},
      {"7500?", "", {N("75001 DUPONT Luc"), N("75001 MARTIN Anne"), N("75002 A_B Souligne"), N("75002 O NEIL Kim"),
                     N("75003 [X Crochet")}},
      {"", "[", {N("75003 [X Crochet")}},               // an unclosed bracket is a letter
      {"", "A_", {N("75002 A_B Souligne")}},            // so is the underscore
      {"", "%", {}},
  };
  for (const Cas& k : cas) {
    m.definirTexte(N("Text1"), N(k.cp));
    m.definirTexte(N("Text2"), N(k.nom));
    EXPECT_EQ(noms(c.grille()), k.attendu) << k.cp << " / " << k.nom;
  }
  m.definirTexte(N("Text1"), N("75001"));
  m.definirTexte(N("Text2"), QString());
  // Row 1 is MARTIN, since DUPONT comes first under 75001.
  c.cliquerLigne(1);
  EXPECT_EQ(m.c(Indice("Labelcor", 1)).texte, N("MARTIN"));
  EXPECT_EQ(m.c(Indice("Labelcor", 9)).texte, N("anne.martin@example.org"));
  // Both boxes emptied: no query, the labels stay.
  const quint64 avant = t->ctx.bases->instructionsExecutees();
  // The statement counter proves that emptying the last criterion clears the grid without reaching
  // the database.
  m.definirTexte(N("Text1"), QString());
  EXPECT_EQ(c.grille().rowCount(), 0);
  EXPECT_EQ(t->ctx.bases->instructionsExecutees(), avant);
  EXPECT_EQ(m.c(Indice("Labelcor", 1)).texte, N("MARTIN"));
  // Of the two labels clicked, only number 9 holds the address; the single recorded link shows
  // that number 8 opens nothing.
  m.cliquer(Indice("Labelcor", 8));
  m.cliquer(Indice("Labelcor", 9));
  EXPECT_EQ(bureau.ouvertes, QStringList{N("mailto:anne.martin@example.org")});
  // The context outlives the local `bureau`, so its pointer is cleared before that object is
  // destroyed.
  t->ctx.bureau = nullptr;
}

// One row above the limit must give a full grid and one warning; exactly the limit must give the
// same grid without a warning.
TEST_P(Annuaire, AuPlus25000Lignes) {
  t->ctx.bases->executer(N("delete from annuaireCSV"));
  // A single transaction and a prepared statement keep some 25000 inserts quick on both engines.
  t->ctx.bases->enTransaction([&] {
    for (int i = 0; i < kLignesAnnuaireMax + 1; ++i)
      t->ctx.bases->executerPreparee(N("insert into annuaireCSV (nom, \"code postal\") values (?, '75000')"),
                                     {QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'))});
  });
  GrilleAnnuaire g;
  EXPECT_TRUE(RechercherAnnuaire(t->ctx, N("75"), QString(), g));
  EXPECT_EQ(g.rowCount(), kLignesAnnuaireMax);
  ASSERT_EQ(t->boites.questions().size(), 1u);
  EXPECT_EQ(t->boites.questions()[0].texte,
            N("Toutes les lignes n'ont pu être chargées ... réduisez les critères de selection"));
  // Numbering starts at 0, so N025000 is the one row too many.
  t->ctx.bases->executer(N("delete from annuaireCSV where nom = 'N025000'"));
  EXPECT_TRUE(RechercherAnnuaire(t->ctx, N("75"), QString(), g));
  EXPECT_EQ(g.rowCount(), kLignesAnnuaireMax);
  // Still the one message from the first search.
  EXPECT_EQ(t->boites.questions().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Annuaire, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

// Reads settings from a missing file, then from values out of range, and then writes them back as
// a maximised window would.
TEST(ReglagesAnnuaire, PlaceRameneeEtMinimum) {
  velorand::testing::TempWorkspace espace;
  const QString ini = QString::fromStdString(espace.root()) + N("/vlsoin.ini");
  EXPECT_EQ(LireReglagesAnnuaire(ini, 15000, 20000).colonnes[9], 340);
  EcrireTexte(ini, "annuaireCSV", "top", N("16000"));
  EcrireTexte(ini, "annuaireCSV", "left", N("500"));
  EcrireTexte(ini, "annuaireCSV", "width", N("100"));
  const ReglagesAnnuaire r = LireReglagesAnnuaire(ini, 15000, 20000);
  // 16000 is past the bound of 15000, so the window goes back to the top; 500 is within its bound
  // and is kept.
  EXPECT_EQ(r.haut, 0);
  EXPECT_EQ(r.gauche, 500);
  EXPECT_EQ(r.largeur, kLargeurMinAnnuaire);
  ReglagesAnnuaire w = r;
  w.largeur = 9000;
  w.colonnes[0] = 1234;
  EcrireReglagesAnnuaire(ini, w, false);  // maximised: only the columns
  // The file still holds the raw 100: neither the read, which raised it to the minimum, nor this
  // write changed it.
  EXPECT_EQ(LireTexte(ini, "annuaireCSV", "width"), N("100"));
  // Columns count from 0 in memory and from 1 in the file.
  EXPECT_EQ(LireTexte(ini, "annuaireCSV", "col1width"), N("1234"));
}

}  // namespace
