// The line engine, grid printing, the bordereaux and the list definitions
// without windows: texts cut and padded, headings, page filling, file
// exports byte for byte, bad settings, and the lists from VLlistes.ini.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "printing/bordereaux.h"
#include "printing/grille.h"
#include "common/listes.h"
#include "velorand_testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace velorand::printing {
namespace {

// Runs text printing jobs in a temporary workspace and reads back either the preview pages, a map
// from line number to text, or the bytes of the exported file. Small builders supply grids,
// selections and recipient lookups, the settings come from the ini file that the job is given, and
// the list definitions are then tested against an in-memory database. The fixture calls this
// function first, since Qt needs one application object per process. An existing one is reused,
// and argc and argv are static because QCoreApplication refers to them as long as it lives.
QCoreApplication& AppliSansFenetre() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

class Impression : public ::testing::Test {
 protected:
  // The default locale belongs to the whole process, so SetUp fixes it to French and TearDown puts
  // the C locale back for the tests that follow.
  void SetUp() override {
    AppliSansFenetre();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_});
    ctx_->fichierinilocal = ini_;
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  QString Chemin(const QString& nom) const { return QString::fromStdString(ws_.path(nom.toStdString())); }
  void Cle(const char* section, const char* cle, const QString& v) { EcrireTexte(ini_, section, cle, v); }
  // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
  // alike; a test that cares has to ask QFile::exists.
  QByteArray Lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The order of these members matters. ini_ is built from ws_, which must exist first, and ctx_
  // is destroyed before the dialogues and the workspace it was given.
  testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  QString ini_ = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
  const QDate jour_{2026, 4, 20};
};

// Text that is too long loses its end when aligned left and its beginning when aligned right:
// "abcdef" in 4 gives "abcd" and "cdef". A width of 0 gives an empty text, and an empty text gives
// blanks.
TEST(Cadrer, CasDeBord) {
  struct Cas {
    const char* texte;
    int largeur;
    const char* gauche;
    const char* droite;
  };
  for (const Cas& c : {Cas{"abc", 5, "abc  ", "  abc"}, Cas{"abcdef", 4, "abcd", "cdef"}, Cas{"123456", 4, "1234", "3456"},
                       Cas{"abc", 0, "", ""}, Cas{"", 3, "   ", "   "}}) {
    EXPECT_EQ(CadrerAGauche(QString::fromUtf8(c.texte), c.largeur), QString::fromUtf8(c.gauche)) << c.texte;
    EXPECT_EQ(CadrerADroite(QString::fromUtf8(c.texte), c.largeur), QString::fromUtf8(c.droite)) << c.texte;
  }
}

TEST_F(Impression, EnTetes) {
  const QString titre80(80, u'T');
  // The title line has fixed places: a date of 10 characters, 8 blanks, the title cut or padded to
  // 70, then the page number.
  EXPECT_EQ(LigneTitre(jour_, titre80, 3), QStringLiteral("20/04/2026        ") + QString(70, u'T') + QStringLiteral("     Page : 3"));
  // A text that is not a date leaves its 18 places blank, so the title still starts in the same
  // column.
  EXPECT_EQ(LigneTitre(QStringLiteral("pas une date"), QStringLiteral("L"), 1).left(19), QString(18, u' ') + u'L');
  // 18 + 70 = 88, even for a title of one letter.
  EXPECT_EQ(LigneTitre(jour_, QStringLiteral("L"), 1).indexOf(QStringLiteral("     Page : ")), 88);

  // Prints a heading alone and hands back the finished job. TerminerSortie comes before the
  // return, so the pages and the file are complete when the caller looks at them.
  auto entete = [&](ModeImpression mode) {
    TravailImpression t(mode, ini_);
    t.FichierSortie = Chemin(QStringLiteral("e.txt"));
    EXPECT_TRUE(t.PreparerSortie());
    t.ImprimerEntete(QStringLiteral("Titre"), jour_);
    t.TerminerSortie();
    return t;
  };
  {
    const TravailImpression t = entete(ModeImpression::Apercu);
    ASSERT_EQ(t.pages().size(), 1);
    // The title plus three empty lines for entetel1 to entetel3. LigneCourante is then 5, the next
    // free line.
    EXPECT_EQ(t.pages()[0].lignes.size(), 4);
    EXPECT_EQ(t.LigneCourante, 5);
  }
  Cle("impressions", "entetel5", QStringLiteral("Cinquième"));
  {
    const TravailImpression t = entete(ModeImpression::Apercu);
    EXPECT_EQ(t.pages()[0].lignes.value(5), QStringLiteral("Cinquième"));
    EXPECT_EQ(t.pages()[0].lignes.value(2), QString());
    EXPECT_EQ(t.LigneCourante, 6);
  }
  // A file gets the title line alone: entetel5 is still set, yet one CR LF is written.
  entete(ModeImpression::Fichier);
  const QByteArray f = Lire(Chemin(QStringLiteral("e.txt")));
  EXPECT_TRUE(f.endsWith("     Page : 1\r\n"));
  EXPECT_EQ(f.count("\r\n"), 1);
}

// A heading value is taken to its first 249 characters, an empty key gives
// an empty line for entetel1 to 3 and nothing beyond.
TEST_F(Impression, EnTeteLueA249Caracteres) {
  Cle("impressions", "entetel2", QString(300, u'e'));
  Cle("impressions", "entetel7", QStringLiteral("Sept"));
  TravailImpression t(ModeImpression::Apercu, ini_);
  ASSERT_TRUE(t.PreparerSortie());
  t.ImprimerEntete(QStringLiteral("Titre"), jour_);
  t.TerminerSortie();
  const auto& l = t.pages()[0].lignes;
  EXPECT_EQ(l.size(), 5);
  EXPECT_EQ(l.value(2), QString());
  EXPECT_EQ(l.value(3), QString(249, u'e'));
  EXPECT_EQ(l.value(4), QString());
  EXPECT_EQ(l.value(5), QStringLiteral("Sept"));
}

// A sample with the cases that matter: a column without a caption, which is not printed, a
// right-aligned column, and cells longer than their caption. A column is as wide in characters as
// its caption, so "Nom" shows three letters of a name.
GrilleImpression GrilleExemple(int lignes) {
  GrilleImpression g;
  g.entetes = {QStringLiteral("N°"), QString(), QStringLiteral("Nom"), QStringLiteral("Mont")};
  g.largeurs = {600, 400, 1500, 900};
  g.adroite = {false, false, false, true};
  for (int i = 1; i <= lignes; ++i)
    g.lignes << QStringList{QString::number(i), QStringLiteral("caché"), QStringLiteral("Élodie"), QStringLiteral("123456")};
  return g;
}

TEST_F(Impression, RemplissageDesPages) {
  TravailImpression t(ModeImpression::Apercu, ini_);
  ASSERT_TRUE(ImprimerGrille(t, GrilleExemple(60), QStringLiteral("Liste"), jour_));
  ASSERT_EQ(t.pages().size(), 2);
  const auto& p1 = t.pages()[0].lignes;
  EXPECT_EQ(p1.value(5), QStringLiteral("N° Nom Mont "));
  // The lines are kept by number, so a line that was skipped reads as empty.
  EXPECT_EQ(p1.value(6), QString());
  EXPECT_EQ(p1.value(7), QStringLiteral("1  Élo 3456 "));
  EXPECT_EQ(p1.value(50), QStringLiteral("44 Élo 3456 "));
  // The keys of a QMap are sorted, so lastKey() is the lowest line used on the page.
  EXPECT_EQ(p1.lastKey(), 50);
  const auto& p2 = t.pages()[1].lignes;
  EXPECT_TRUE(p2.value(1).endsWith(QStringLiteral("Page : 2")));
  EXPECT_EQ(p2.value(5), p1.value(5));
  EXPECT_EQ(p2.value(7), QStringLiteral("45 Élo 3456 "));
}

TEST_F(Impression, ExportFichierOctetPourOctet) {
  const QString fichier = FichierExport(ctx_->espace.racine, QStringLiteral("export.txt"));
  QFile ancien(fichier);
  ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
  // The old content is longer than the new one, so a job that wrote over it without truncating
  // would leave a tail behind.
  ancien.write("ancien contenu bien plus long que le nouveau\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  ancien.close();
  GrilleImpression g = GrilleExemple(2);
  // A row with a single value shows the padding: 2 + 1 and 3 + 1 blanks for the empty columns,
  // then 7 right-aligned in 4, which makes ten blanks before it.
  g.lignes[1] = QStringList{QString(), QString(), QString(), QStringLiteral("7")};
  TravailImpression t(ModeImpression::Fichier, ini_);
  t.FichierSortie = fichier;
  ASSERT_TRUE(ImprimerGrille(t, g, QStringLiteral("Statistiques d'actes"), jour_));
  // Reviewed by hand: the title padded to 70, the empty header's column
  // dropped, 123456 right-aligned under "Mont" as 3456, column 0 and empty
  // cells left-aligned, CR LF after every line.
  const QByteArray attendu = QByteArray("20/04/2026        Statistiques d'actes") + QByteArray(55, ' ') +
                             "Page : 1\r\n"
                             "N\xb0 Nom Mont \r\n"
                             "1  \xc9lo 3456 \r\n"
                             "          7 \r\n";
  // Unlike the preview, the file has no blank line between the captions and the first row.
  EXPECT_EQ(Lire(fichier), attendu);

  TravailImpression s(ModeImpression::Fichier, ini_);
  s.FichierSortie = fichier;
  // Nothing is selected, so the title and the captions remain, which makes two line ends. The same
  // file is used again and its old rows must be gone.
  ASSERT_TRUE(ImprimerSelectionGrille(s, g, QStringLiteral("Sélection"), jour_, {false, false}));
  EXPECT_EQ(Lire(fichier).count("\r\n"), 2);

  TravailImpression sansNom(ModeImpression::Fichier, ini_);
  // Without a file name the job answers false instead of raising an error.
  EXPECT_FALSE(ImprimerGrille(sansNom, g, QStringLiteral("Rien"), jour_));
}

TEST_F(Impression, ReglagesEtDossiersRefuses) {
  // A page of zero or fewer lines cannot hold a row. The error has to name the key, so that the
  // user knows which setting to correct.
  for (const char* cle : {"nbligne1"}) {
    for (const char* valeur : {"0", "-3"}) {
      Cle("impressions", cle, QString::fromLatin1(valeur));
      TravailImpression t(ModeImpression::Apercu, ini_);
      try {
        ImprimerGrille(t, GrilleExemple(1), QStringLiteral("L"), jour_);
        ADD_FAILURE() << cle << "=" << valeur;
      } catch (const Erreur& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String(cle))) << e.description().toStdString();
      }
    }
  }
  // The bad value is removed first, so that the error expected below can come from the other key
  // alone. The two names differ in their last character, the digit 1 here and the letter l in the
  // next line.
  SupprimerCle(ini_, "impressions", "nbligne1");
  Cle("impressions", "nblignel", QStringLiteral("0"));
  Imprimante paysage;
  paysage.choisir = [] { return true; };
  // An orientation of 2 makes the job read nblignel instead of nbligne1.
  paysage.orientation = [] { return 2; };
  TravailImpression p(ModeImpression::Imprimante, ini_, paysage);
  // The refusal comes from PreparerSortie itself, before a line is printed.
  EXPECT_THROW(p.PreparerSortie(), Erreur);

  // A folder that cannot be written: its place is taken by a file.
  const QString dossier = Chemin(QStringLiteral("pas_un_dossier"));
  // A plain file takes the folder's name, so nothing can be created below it. This works whatever
  // rights the account running the tests has.
  QFile bloque(dossier);
  ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
  bloque.close();
  TravailImpression t(ModeImpression::Fichier, ini_);
  t.FichierSortie = dossier + QStringLiteral("/suivitiers.txt");
  try {
    ImprimerGrille(t, GrilleExemple(3), QStringLiteral("L"), jour_);
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().contains(QStringLiteral("suivitiers.txt"))) << e.description().toStdString();
  }
  // The failed export must not leave a file of that name, or one derived from it, in the workspace
  // root.
  EXPECT_EQ(QDir(ctx_->espace.racine).entryList(QDir::Files).filter(QStringLiteral("suivitiers")).size(), 0);
}

// ------------------------------------------------------------ bordereaux

GrilleImpression Factures(const QList<std::pair<QString, QString>>& lotsCodes, const QString& montant = QStringLiteral("10,50")) {
  // Builds an invoice grid from pairs of lot and recipient code, with invoices numbered F1, F2 and
  // so on. The jobs read columns by position: 1 is the lot, 6 the absence reason, 7 to 9 the
  // amounts and 10 the recipient. One refund is written with a comma and the other with a point,
  // so both forms must be read.
  GrilleImpression g;
  g.entetes = {QStringLiteral("Facture"), QStringLiteral("Lot"), QStringLiteral("c2"), QStringLiteral("c3"),
               QStringLiteral("c4"),      QStringLiteral("c5"),  QStringLiteral("Absence"), QStringLiteral("Montant"),
               QStringLiteral("AMO"),     QStringLiteral("AMC"), QStringLiteral("Destinat.")};
  int n = 0;
  for (const auto& [lot, code] : lotsCodes)
    g.lignes << QStringList{QStringLiteral("F%1").arg(++n), lot, {}, {}, {}, {}, {}, montant, QStringLiteral("7,35"),
                            QStringLiteral("3.15"), code};
  return g;
}

SourcesBordereau Sources() {
  SourcesBordereau s;
  s.numeroFacturation = QStringLiteral("123456789");
  s.ligneIdentite = [] { return QStringLiteral("DUPONT JEAN    Médecine générale  (123456789 0)"); };
  // Joins the three parts with bars, so that the printed line shows how the job split a code:
  // 01/751/123 must come back as 01|751|123.
  s.destinataire = [](const QString& r, const QString& c, const QString& ce) { return r + u'|' + c + u'|' + ce; };
  return s;
}

// A selection holds one flag per grid row, in the same order.
std::vector<bool> Toutes(const GrilleImpression& g) { return std::vector<bool>(static_cast<size_t>(g.lignes.size()), true); }

TEST_F(Impression, BordereauLotUnePageParLot) {
  // "12/345" and "345" are the same lot: what counts is the part after the slash. Three invoices
  // thus make two pages.
  const GrilleImpression g = Factures({{QStringLiteral("12/345"), QStringLiteral("01/751/123")},
                                       {QStringLiteral("345"), QStringLiteral("01/751/123")},
                                       {QStringLiteral("346"), QStringLiteral("02/131/001")}});
  TravailImpression t(ModeImpression::Apercu, ini_);
  t.LignesParPage = 50;
  ASSERT_TRUE(ImprimerBordereauLot(t, g, QStringLiteral("Bordereau"), jour_, Toutes(g), Sources()));
  ASSERT_EQ(t.pages().size(), 2);
  const auto& p1 = t.pages()[0].lignes;
  EXPECT_EQ(p1.value(2), QStringLiteral("DUPONT JEAN    Médecine générale  (123456789 0)"));
  EXPECT_EQ(p1.value(3), QStringLiteral("REGLEMENT : AU PRATICIEN"));
  EXPECT_EQ(p1.value(4), QStringLiteral("01|751|123"));
  EXPECT_EQ(p1.value(9), QString());
  // Two invoices: 2 x 10,50 = 21,00, 2 x 7,35 = 14,70 and 2 x 3,15 = 6,30.
  EXPECT_EQ(p1.value(10), QStringLiteral("Lot : 345 Nombre de factures : 2 Total facturation : 21,00 Total remboursement "
                                         "AMO: 14,70 Total remboursement Comp: 6,30"));
  EXPECT_TRUE(t.pages()[1].lignes.value(1).endsWith(QStringLiteral("Page : 2")));
  // Under the last lot, what the refund columns count: a reconciled invoice shows 0,00 there.
  const QStringList derniere = t.pages()[1].lignes.values();
  EXPECT_TRUE(derniere.contains(TexteColonnesRemboursement())) << derniere.join(u'|').toStdString();
  EXPECT_EQ(t.pages()[1].lignes.value(4), QStringLiteral("02|131|001"));

  // The lots are not sorted or regrouped. A page starts when the lot differs from the row before,
  // so 345, 346, 345 gives three pages.
  const GrilleImpression melange = Factures({{QStringLiteral("345"), QStringLiteral("01/751/123")},
                                             {QStringLiteral("346"), QStringLiteral("01/751/123")},
                                             {QStringLiteral("345"), QStringLiteral("01/751/123")}});
  TravailImpression m(ModeImpression::Apercu, ini_);
  ASSERT_TRUE(ImprimerBordereauLot(m, melange, QStringLiteral("B"), jour_, Toutes(melange), Sources()));
  EXPECT_EQ(m.pages().size(), 3);

  TravailImpression rien(ModeImpression::Fichier, ini_);
  rien.FichierSortie = Chemin(QStringLiteral("rien.txt"));
  // An empty selection is not an error: the title and zero totals are still written, without the
  // identity, recipient and caption lines.
  ASSERT_TRUE(ImprimerBordereauLot(rien, g, QStringLiteral("B"), jour_, {false, false, false}, Sources()));
  // The title "B" fills 1 of 70 characters, hence 69 blanks before the five that precede the page
  // number.
  EXPECT_EQ(Lire(rien.FichierSortie),
            QByteArray("20/04/2026        B") + QByteArray(69, ' ') + "     Page : 1\r\n\r\n"
            "Lot : 0 Nombre de factures : 0 Total facturation : 0,00 Total remboursement AMO: 0,00 Total remboursement Comp: 0,00\r\n" +
                versAnsi(TexteColonnesRemboursement()) + "\r\n");
}

// The invoice list's bordereau: its long title, its recipient column
// ("Dest", a caption of four) and the recipient line's four-digit centre
// come out whole.
TEST_F(Impression, BordereauLotTitreEtColonnesEntiers) {
  // This title has 82 characters, more than the 70 that LigneTitre keeps, so the end of it must
  // still be found before the page number.
  const QString titre = QStringLiteral("Bordereau d'accompagnement des feuilles de soins en télétransmission non sécurisée");
  GrilleImpression g = Factures({{QStringLiteral("12/345"), QStringLiteral("01/999/9999")}});
  g.entetes.back() = QStringLiteral("Dest");
  TravailImpression t(ModeImpression::Fichier, ini_);
  t.FichierSortie = Chemin(QStringLiteral("titre.txt"));
  ASSERT_TRUE(ImprimerBordereauLot(t, g, titre, jour_, Toutes(g), Sources()));
  // The file has one byte per character, and the accented letters used here have the same codes in
  // Latin-1.
  const QString texte = QString::fromLatin1(Lire(t.FichierSortie));
  EXPECT_TRUE(texte.contains(QStringLiteral("télétransmission non sécurisée     Page : 1"))) << texte.toStdString();
  // Eleven characters under a caption of four: the recipient column is not cut to its caption as
  // an ordinary grid column would be.
  EXPECT_TRUE(texte.contains(QStringLiteral("01/999/9999"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("01|999|9999\r\n"))) << texte.toStdString();
}

TEST_F(Impression, BordereauLotEnTeteConfiguree) {
  // The section name ends with the billing number that Sources() supplies; another number would
  // read another section.
  Cle("bordereau_iris123456789", "entete", QStringLiteral("1"));
  Cle("bordereau_iris123456789", "entetel1", QStringLiteral("Centre X"));
  Cle("bordereau_iris123456789", "entetel5", QStringLiteral("Cinq"));
  const GrilleImpression g = Factures({{QStringLiteral("1"), QStringLiteral("01/751/123")}});
  TravailImpression t(ModeImpression::Apercu, ini_);
  ASSERT_TRUE(ImprimerBordereauLot(t, g, QStringLiteral("B"), jour_, Toutes(g), Sources()));
  const auto& p = t.pages()[0].lignes;
  EXPECT_EQ(p.value(2), QStringLiteral("Centre X"));
  EXPECT_EQ(p.value(3), QString());
  EXPECT_EQ(p.value(4), QString());
  EXPECT_EQ(p.value(5), QStringLiteral("Cinq"));
  EXPECT_EQ(p.value(6), QStringLiteral("01|751|123"));
}

TEST_F(Impression, BordereauLotLongSurPlusieursPages) {
  QList<std::pair<QString, QString>> lignes;
  for (int i = 0; i < 120; ++i) lignes << std::pair{QStringLiteral("77"), QStringLiteral("01/751/123")};
  const GrilleImpression g = Factures(lignes);
  TravailImpression t(ModeImpression::Apercu, ini_);
  t.LignesParPage = 50;
  ASSERT_TRUE(ImprimerBordereauLot(t, g, QStringLiteral("B"), jour_, Toutes(g), Sources()));
  // A single lot of 120 invoices runs over three pages. Its recipient and captions are repeated on
  // each, and the totals come once, at the end.
  ASSERT_EQ(t.pages().size(), 3);
  int rangs = 0;
  for (const PageImprimee& p : t.pages()) {
    EXPECT_LE(p.lignes.lastKey(), 50);
    EXPECT_EQ(p.lignes.value(4), QStringLiteral("01|751|123"));
    EXPECT_TRUE(p.lignes.value(5).startsWith(QStringLiteral("Facture")));
    // Invoice rows start with F, and so does the caption line "Facture", which is left out. A
    // total of 120 shows that no row is dropped or doubled at a page change.
    for (const QString& l : p.lignes) rangs += l.startsWith(u'F') && !l.startsWith(QStringLiteral("Facture")) ? 1 : 0;
  }
  EXPECT_EQ(rangs, 120);
  // The totals, then what the refund columns count.
  const QStringList fin = t.pages()[2].lignes.values();
  ASSERT_GE(fin.size(), 2);
  EXPECT_TRUE(fin[fin.size() - 2].startsWith(QStringLiteral("Lot : 77 Nombre de factures : 120")));
  EXPECT_EQ(fin.last(), TexteColonnesRemboursement());
}

TEST_F(Impression, BordereauLotMontantIlisible) {
  // The amount is a word, so it cannot be added up. The error must name the invoice, and no file
  // with partial totals may be left.
  const GrilleImpression g = Factures({{QStringLiteral("1"), QStringLiteral("01/751/123")}}, QStringLiteral("douze"));
  TravailImpression t(ModeImpression::Fichier, ini_);
  t.FichierSortie = Chemin(QStringLiteral("b.txt"));
  try {
    ImprimerBordereauLot(t, g, QStringLiteral("B"), jour_, Toutes(g), Sources());
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().contains(QStringLiteral("F1"))) << e.description().toStdString();
  }
  // Asks for the file itself, because Lire would give the same empty answer for a missing file and
  // an empty one.
  EXPECT_FALSE(QFile::exists(t.FichierSortie));
}

TEST_F(Impression, BordereauOrdonnances) {
  // The lot is the same throughout, so the two pages come from the change of recipient code from
  // A01 to A02.
  GrilleImpression g = Factures({{QStringLiteral("12"), QStringLiteral("A01")},
                                 {QStringLiteral("12"), QStringLiteral("A01")},
                                 {QStringLiteral("12"), QStringLiteral("A02")},
                                 {QStringLiteral("12"), QStringLiteral("A02")}});
  // An invoice with an absence reason still counts as an invoice but has no prescription: the
  // first page shows 2 invoices and 1 prescription.
  g.lignes[1][6] = QStringLiteral("Urgence");
  TravailImpression t(ModeImpression::Apercu, ini_);
  // The sources are left empty, as this bordereau has no need of an identity or a recipient
  // lookup.
  ASSERT_TRUE(ImprimerBordereauOrdonnances(t, g, QStringLiteral("Bordereau récapitulatif des ordonnances pour le régime "),
                                           jour_, Toutes(g), SourcesBordereau{}));
  ASSERT_EQ(t.pages().size(), 2);
  const auto& p1 = t.pages()[0].lignes;
  // The title is padded to 60 characters here, then comes "01", the code A01 without its first
  // letter.
  EXPECT_EQ(p1.value(1), QStringLiteral("20/04/2026        ") +
                             CadrerAGauche(QStringLiteral("Bordereau récapitulatif des ordonnances pour le régime "), 60) +
                             QStringLiteral("01     Page : 1"));
  EXPECT_EQ(p1.value(9), QStringLiteral("Lot : 12 Nombre de factures : 2 Nombre ordonnances : 1"));
  EXPECT_EQ(t.pages()[1].lignes.last(), QStringLiteral("Lot : 12 Nombre de factures : 2 Nombre ordonnances : 2"));

  // One recipient with two lots: the page goes on, with a total after the first lot, an empty
  // line, then the rows of the next.
  const GrilleImpression lots = Factures({{QStringLiteral("12"), QStringLiteral("A01")},
                                          {QStringLiteral("12"), QStringLiteral("A01")},
                                          {QStringLiteral("12"), QStringLiteral("A01")},
                                          {QStringLiteral("13"), QStringLiteral("A01")}});
  TravailImpression f(ModeImpression::Fichier, ini_);
  f.FichierSortie = Chemin(QStringLiteral("o.txt"));
  ASSERT_TRUE(ImprimerBordereauOrdonnances(f, lots, QStringLiteral("O"), jour_, Toutes(lots), SourcesBordereau{}));
  // Splitting at the line feed leaves the carriage return at the end of each piece, hence the "\r"
  // in the expected texts.
  const QList<QByteArray> l = Lire(f.FichierSortie).split('\n');
  EXPECT_EQ(l.value(7), QByteArray("Lot : 12 Nombre de factures : 3 Nombre ordonnances : 3\r"));
  EXPECT_EQ(l.value(8), QByteArray("\r"));
  EXPECT_TRUE(l.value(9).startsWith("F4"));
}

// ------------------------------------------------------------ list definitions

TEST_F(Impression, ListesDepuisVLlistes) {
  const QString vl = QDir(ctx_->espace.racine).filePath(QStringLiteral("VLlistes.ini"));
  EcrireTexte(vl, "fmajcomp_liste", "colnb", QStringLiteral("3"));
  // This value is not a field of the query: the column is filled with the row's number, counted
  // from 1.
  EcrireTexte(vl, "fmajcomp_liste", "c1", QStringLiteral("numéroligne"));
  EcrireTexte(vl, "fmajcomp_liste", "colt2", QStringLiteral("Nom"));
  EcrireTexte(vl, "fmajcomp_liste", "colw2", QStringLiteral("250"));
  EcrireTexte(vl, "fmajcomp_liste", "c2", QStringLiteral("nom"));
  EcrireTexte(vl, "fmajcomp_liste", "colt3", QStringLiteral("Date"));
  EcrireTexte(vl, "fmajcomp_liste", "c3", QStringLiteral("jour"));
  // An empty value, to see that it is not carried over to the local settings.
  EcrireTexte(vl, "fmajcomp_liste", "cola3", QString());

  DefinitionListe& d = DefinitionDe(*ctx_, QStringLiteral("fmajcomp"));
  VueListe vue;
  vue.largeur = 8000;
  ASSERT_EQ(InitialiserListe(*ctx_, d, QStringLiteral("fmajcomp"), vue), 0);
  // InitialiserListe has copied the section from VLlistes.ini to the local file, from which it is
  // read here.
  EXPECT_EQ(LireEntier(ini_, "fmajcomp_liste", "colnb", 0), 3);
  EXPECT_EQ(LireTexte(ini_, "fmajcomp_liste", "colt2"), QStringLiteral("Nom"));
  EXPECT_FALSE(SectionPresente(ini_, "autre"));
  EXPECT_FALSE(ContenuProfil(ini_)->contains("cola3"));
  ASSERT_EQ(vue.colonnes.size(), 3);
  // Column widths are in thousandths of the view: 8000 x 250 / 1000 = 2000. Column 3 has no width
  // of its own and gets 800, a tenth of the view.
  EXPECT_EQ(vue.colonnes[1].largeur, 2000);
  EXPECT_EQ(vue.colonnes[2].largeur, 800);

  // A connection under its own name leaves the default connection alone.
  QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("listes"));
  base.setDatabaseName(QStringLiteral(":memory:"));
  ASSERT_TRUE(base.open());
  {
    // The query lives in an inner block so that it is gone before the connection is removed.
    QSqlQuery q(base);
    ASSERT_TRUE(q.exec(QStringLiteral("create table t (nom text, jour date)")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into t values ('A', '2026-04-20'), ('B', null)")));
    ASSERT_TRUE(q.exec(QStringLiteral("select nom, jour from t order by nom")));
    EXPECT_EQ(RemplirListe(*ctx_, d, QStringLiteral("fmajcomp"), vue, q), 2);
    ASSERT_EQ(vue.elements.size(), 2);
    EXPECT_EQ(vue.elements[0].value(0), QStringLiteral("1"));
    EXPECT_EQ(vue.elements[1].value(0), QStringLiteral("2"));
    EXPECT_EQ(vue.elements[1].value(1), QStringLiteral("B"));
    // A null date gives an empty cell, not a date of zero.
    EXPECT_EQ(vue.elements[1].value(2), QString());
    // A field the rows lack: empty cells.
    ASSERT_TRUE(q.exec(QStringLiteral("select nom from t")));
    // Emptied first, so that index 0 below is a row of the second query.
    vue.elements.clear();
    EXPECT_EQ(RemplirListe(*ctx_, d, QStringLiteral("fmajcomp"), vue, q), 2);
    EXPECT_EQ(vue.elements[0].value(2), QString());
  }
  base.close();
  // The variable has to let go of the connection as well, because removeDatabase warns about a
  // connection still in use.
  base = {};
  QSqlDatabase::removeDatabase(QStringLiteral("listes"));

  VueListe autre;
  // A list without a section answers -1 and tells the user once per list name: the second call for
  // the same name stays silent, while another name brings a second message.
  EXPECT_EQ(InitialiserListe(*ctx_, DefinitionDe(*ctx_, QStringLiteral("absente")), QStringLiteral("absente"), autre), -1);
  EXPECT_EQ(InitialiserListe(*ctx_, DefinitionDe(*ctx_, QStringLiteral("absente")), QStringLiteral("absente"), autre), -1);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(QStringLiteral("Section [absente_liste]")));
  EXPECT_EQ(InitialiserListe(*ctx_, DefinitionDe(*ctx_, QStringLiteral("encore")), QStringLiteral("encore"), autre), -1);
  EXPECT_EQ(boites_.questions().size(), 2u);
}

}  // namespace
}  // namespace velorand::printing
