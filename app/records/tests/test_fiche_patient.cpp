// test-servers: postgres
// The search list, the patient sheet both ways, the stored-row check and the
// card data of a sheet without card, on real bases.
#include "records/fiche_patient.h"

#include "records/etat_dossiers.h"
#include "records/tests/dossiers_test.h"
#include "common/conversions.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;
using data::Moteur;

namespace {

using Cols = QList<QPair<QString, QVariant>>;

// The default birth date is why so many expected entries read 02/01/1970. It is a QVariant so that
// a test can pass a null date.
Cols ligne(const char* nom, const char* prenom, const QVariant& dnaiss = QDate(1970, 1, 2), const char* secu = "",
           const char* nomassu = "", const char* prenomassu = "") {
  return {{QStringLiteral("nom"), N(nom)},         {QStringLiteral("prenom"), N(prenom)},
          {QStringLiteral("dnaiss"), dnaiss},      {QStringLiteral("secu"), N(secu)},
          {QStringLiteral("nomassu"), N(nomassu)}, {QStringLiteral("prenomassu"), N(prenomassu)}};
}

// The order is kept, so comparing the result with a list checks the sorting as well as the
// selection.
QStringList textes(const QList<EntreePatient>& l) {
  QStringList r;
  for (const EntreePatient& e : l) r << e.texte;
  return r;
}

// Expected entries are built by the same formatter as the list, so the search tests are not tied
// to its padding; EntreeListe checks that separately.
QString entree(const char* date, const char* nom, const char* prenom) {
  return TexteEntreePatient(N(date), N(nom), N(prenom));
}

class Recherche : public ::testing::TestWithParam<Moteur> {};

// Ten patients, each there for one search rule; the counts of 10 further down depend on this
// number.
TEST_P(Recherche, TableDeCriteres) {
  ContexteDossiers t(GetParam());
  t.patient(ligne("D'ARC", "Jeanne"));
  t.patient(ligne("ERIC", "Paul"));
  t.patient(ligne("ÉRICSON", "Anne"));
  t.patient(ligne("LE GALL", "ANNE"));
  t.patient(ligne("LE GALL", "Bernard"));
  // A typed null date with no lunar text is listed with question marks in place of the date.
  t.patient(ligne("MARTIN", "Luc", QVariant(QMetaType(QMetaType::QDate)), "1850575123456"));
  Cols lunaire = ligne("LUNE", "Pierre", QVariant(QMetaType(QMetaType::QDate)));
  // A lunar date is text with zeros for the unknown parts: 19500000 is shown as 00/00/1950,
  // although dnaiss is null.
  lunaire << QPair<QString, QVariant>{QStringLiteral("datelunaire"), QStringLiteral("19500000")};
  t.patient(lunaire);
  t.patient(ligne("AUCUNEDATE", "Marc", QVariant(QMetaType(QMetaType::QDate))));
  t.patient(ligne("ABCDEFGHIJKLMNOPQR", "Long"));
  // Found by "LE GALL ANNE" through the insured person's names only. The criterion splits into "LE
  // GALL" and "ANNE", which leaves Bernard out.
  t.patient(ligne("DUPONT", "Jean", QDate(1970, 1, 2), "", "LE GALL", "ANNE"));

  struct Cas {
    const char* critere;
    QStringList attendu;
  };
  // The question marks are escaped because compilers that honour trigraphs, dropped in C++17, read
  // two question marks and a slash as a backslash.
  const Cas cas[] = {
      {"D'ARC", {entree("02/01/1970", "D'ARC", "Jeanne")}},
      {"d'a", {entree("02/01/1970", "D'ARC", "Jeanne")}},
      // e and c take their accent classes: eric and ÉRIC alike.
      {"eric", {entree("02/01/1970", "ERIC", "Paul"), entree("02/01/1970", "ÉRICSON", "Anne")}},
      {"ÉRIC", {entree("02/01/1970", "ERIC", "Paul"), entree("02/01/1970", "ÉRICSON", "Anne")}},
      // Split at the last blank; the insured person's names count too.
      {"LE GALL ANNE",
       {entree("02/01/1970", "DUPONT", "Jean"), entree("02/01/1970", "LE GALL", "ANNE")}},
      // A NIR start: nothing by name, then the NIRs that begin with it.
      {"18505", {entree("\?\?/\?\?/\?\?\?\?", "MARTIN", "Luc")}},
      {"LUNE", {entree("00/00/1950", "LUNE", "Pierre")}},
      {"AUCUNEDATE", {entree("\?\?/\?\?/\?\?\?\?", "AUCUNEDATE", "Marc")}},
      {"ABCDEFGHIJKLMNOPQR", {entree("02/01/1970", "ABCDEFGHIJKLMNOPQR", "Long")}},
      // Signs of patterns and quotes never break the search.
      {"*", {}},
      {"[a-z]'\"?%_", {}},
      {"ZZZ", {}},
  };
  for (const Cas& c : cas) {
    QStringList obtenu = textes(ChargerListePatients(t.ctx, N(c.critere)));
    // The expected list of this row is not used; only the number of patients is compared.
    if (QLatin1String(c.critere) == QLatin1String("*")) {
      EXPECT_EQ(obtenu.size(), 10) << "* lists every patient";
      continue;
    }
    EXPECT_EQ(obtenu, c.attendu) << c.critere;
  }
  // The empty criterion: every patient by name then first name.
  const QList<EntreePatient> tous = ChargerListePatients(t.ctx, QString());
  ASSERT_EQ(tous.size(), 10);
  EXPECT_TRUE(tous[0].texte.contains(N("ABCDEFGHIJKLMNOPQR")));
  // Position 5 also fixes where accents sort: ABCDEFGHIJKLMNOPQR, AUCUNEDATE, D'ARC, DUPONT and
  // ERIC take 0 to 4. ÉRICSON must therefore not follow ERIC here, though a search for "eric"
  // finds both.
  EXPECT_TRUE(tous[5].texte.contains(N("LE GALL")) && tous[5].texte.endsWith(N("\tANNE")));
  EXPECT_TRUE(t.boites.questions().empty());
}

// A typed prefix finds the same names whatever their case, and none that
// merely sort next to it (on SQLite the prefix is also read as a range).
TEST_P(Recherche, UnPrefixeTrouveSesNomsEtRienAutour) {
  ContexteDossiers t(GetParam());
  // The names surround the prefixes: MARS and MARU lie on either side of MART, NOM0124 comes right
  // after NOM0123, and AB and AB{ enclose the ABZ names. A range that is one step too wide would
  // let one of them in.
  for (const auto& [nom, prenom] : std::vector<std::pair<const char*, const char*>>{
           {"MARTIN", "Luc"}, {"martin", "Albert"}, {"Martinez", "Ana"}, {"MARTIN-DUPUIS", "Zoé"}, {"MARS", "Paul"},
           {"MARU", "Ali"}, {"MARTI", "Jo"}, {"NOM0123", "A"}, {"NOM0124", "B"}, {"NOM01239", "C"}, {"nom0123a", "D"},
           {"ABA", "F"}, {"ABZ9", "I"}, {"AB{", "J"}, {"AB", "H"}})
    t.patient(ligne(nom, prenom));
  struct Cas {
    const char* critere;
    std::vector<std::pair<const char*, const char*>> attendu;
  };
  // The expected order ignores case: martin and MARTIN count as the same name, so Albert comes
  // before Luc by first name. The hyphen sorts before letters, which puts MARTIN-DUPUIS ahead of
  // Martinez.
  const Cas cas[] = {
      {"mart", {{"MARTI", "Jo"}, {"martin", "Albert"}, {"MARTIN", "Luc"}, {"MARTIN-DUPUIS", "Zoé"}, {"Martinez", "Ana"}}},
      {"MARTIN", {{"martin", "Albert"}, {"MARTIN", "Luc"}, {"MARTIN-DUPUIS", "Zoé"}, {"Martinez", "Ana"}}},
      {"nom0123", {{"NOM0123", "A"}, {"NOM01239", "C"}, {"nom0123a", "D"}}},
      {"mars", {{"MARS", "Paul"}}},
      // The prefix's last letter is the range's edge: "AB{" sorts past every "ABZ".
      {"abz", {{"ABZ9", "I"}}},
      {"martin al", {{"martin", "Albert"}}},
  };
  for (const Cas& c : cas) {
    QStringList attendu;
    for (const auto& [nom, prenom] : c.attendu) attendu << entree("02/01/1970", nom, prenom);
    EXPECT_EQ(textes(ChargerListePatients(t.ctx, N(c.critere))), attendu) << c.critere;
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Recherche, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

// The padding depends on the name and does not give a fixed number of characters: 35 blanks for an
// empty name, 20 after 6 letters, 5 after 10 and none after 18. The tab before the first name is
// there in each case.
TEST(EntreeListe, Remplissage) {
  EXPECT_EQ(TexteEntreePatient(N("01/01/2000"), QString(), N("P")), N("01/01/2000    ") + QString(35, u' ') + N("\tP"));
  EXPECT_EQ(TexteEntreePatient(N("01/01/2000"), N("DUPONT"), N("P")), N("01/01/2000    DUPONT") + QString(20, u' ') + N("\tP"));
  EXPECT_EQ(TexteEntreePatient(N("01/01/2000"), N("DUPONTELLI"), N("P")), N("01/01/2000    DUPONTELLI") + QString(5, u' ') + N("\tP"));
  EXPECT_EQ(TexteEntreePatient(N("01/01/2000"), N("ABCDEFGHIJKLMNOPQR"), N("P")), N("01/01/2000    ABCDEFGHIJKLMNOPQR\tP"));
}

TEST(Recherche, LaLimiteArreteLaListeEtLeDit) {
  ContexteDossiers t;
  // One transaction for the whole batch, so the rows are committed together instead of one by one.
  t.ctx.bases->enTransaction([&] {
    // The number is padded to six digits, so that the names sort as text in the order they were
    // inserted.
    for (int i = 0; i < kLimiteListePatients + 5; ++i)
      t.ctx.bases->executerPreparee(QStringLiteral("insert into patient (nom, prenom) values (?, ?)"),
                                    {QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("P")});
  });
  const QList<EntreePatient> l = ChargerListePatients(t.ctx, QString());
  // The list stops one entry past the limit: of the 5 extra rows one is kept and 4 are left out,
  // and a single box says so.
  EXPECT_EQ(l.size(), kLimiteListePatients + 1);
  ASSERT_EQ(t.boites.questions().size(), 1u);
  EXPECT_EQ(t.boites.questions()[0].texte, N("La liste a dépassé le maximum \nElle n'est que partiellement chargée"));
}

// Tests change some of these columns by position (9 is secuassu, 11 is regime), so a new column
// belongs at the end. The blanks in secuassu and noamc are there to show that the sheet strips
// them.
Cols ligneComplete() {
  return {{QStringLiteral("nom"), N("DURAND")},           {QStringLiteral("prenom"), N("Éloïse")},
          {QStringLiteral("nomjf"), N("MARTIN")},         {QStringLiteral("adresse"), N("12 rue des Écoles")},
          {QStringLiteral("cp"), N("75005")},             {QStringLiteral("ville"), N("Paris cinquième arrondissement")},
          {QStringLiteral("dnaiss"), QDate(1980, 2, 1)},  {QStringLiteral("nomassu"), N("DURAND")},
          {QStringLiteral("prenomassu"), N("Paul")},      {QStringLiteral("secuassu"), N("1 800 275 123 456")},
          {QStringLiteral("clesecuassu"), N("76")},       {QStringLiteral("regime"), N("1")},
          {QStringLiteral("caissegest"), 11},             {QStringLiteral("centregest"), 12},
          {QStringLiteral("codegestion"), N("")},         {QStringLiteral("qualite"), 2},
          {QStringLiteral("ranggem"), N("1")},            {QStringLiteral("typeimmat"), N("A")},
          {QStringLiteral("droitsmutuelle"), N("1")},     {QStringLiteral("noamc"), N(" 123 ")},
          {QStringLiteral("libellecartevitale"), 0},      {QStringLiteral("tla_recup"), true},
          {QStringLiteral("datefindroits"), QDate(2027, 12, 31)}};
}

TEST(Fiche, LigneVersBoitesEtRetour) {
  ContexteDossiers t;
  Cols c = ligneComplete();
  const qint32 id = t.patient(c);
  const QSqlRecord r = *LirePatient(*t.ctx.bases, id);
  FichePatient f;
  // Each item pairs a text with an ident. The stored libellecartevitale is matched against the
  // ident, not against the position.
  f.combo1 = {{QString(), 0}, {N("ALD"), 4}, {N("Autre"), 7}};
  ReferentPraticien p{N("0012345678"), true};
  AfficherFichePatient(f, r, p);
  EXPECT_EQ(f.text[0], QString::number(id));
  EXPECT_EQ(f.text[8], N("01/02/1980"));
  EXPECT_EQ(f.text[15], N("1800275123456"));
  // Codes are widened with zeros for display: regime 1 becomes 01, fund 11 becomes 011 and centre
  // 12 becomes 0012. The save turns 011 back into the number 11.
  EXPECT_EQ(f.text[17], N("01"));
  EXPECT_EQ(f.text[18], N("011"));
  EXPECT_EQ(f.text[19], N("0012"));
  EXPECT_EQ(f.text[21], N("31/12/2027"));
  EXPECT_EQ(f.text[22], QString());
  EXPECT_EQ(f.text[27], N("2"));
  EXPECT_EQ(f.text[30], N("123"));
  EXPECT_EQ(f.text10, N("1"));
  EXPECT_EQ(f.check1, 1);
  EXPECT_EQ(f.check2, 0);
  EXPECT_EQ(f.combo1Index, 0) << "ident 0 is the first item";

  // An address change keeps the portable-terminal mark.
  EtatDossiers etat;
  // The save needs one of the two flags: PatientCharge updates the row of the given id,
  // NouveauPatient allows an insert. With neither, nothing is written.
  etat.PatientCharge = true;
  f.text[5] = N("1 place du Marché");
  f.text[15] = N("1800275123456");
  f.text[18] = N("011");
  // The third item carries ident 7, and that ident, not the index 2, is what the row must hold
  // afterwards.
  f.combo1Index = 2;
  f.check2 = 1;
  QSqlRecord apres = *EnregistrerFichePatient(t.ctx, f, etat, id);
  // the saved row is read back in full; tla_recup kept: secuassu written without its blanks counts as a change
  EXPECT_EQ(Colonne(apres, QStringLiteral("adresse")), N("1 place du Marché"));
  EXPECT_EQ(NZEntier(apres.value(QStringLiteral("libellecartevitale"))), 7);
  EXPECT_EQ(Colonne(apres, QStringLiteral("conventionreferent")), QString());  // no card number in the context
  EXPECT_EQ(NZEntier(apres.value(QStringLiteral("caissegest"))), 11);
  EXPECT_EQ(data::BasesDonnees::lireDate(apres.value(QStringLiteral("dnaiss"))), QDate(1980, 2, 1));
  // The save also fills the lunar text from an ordinary date: 01/02/1980 is stored as 19800201.
  EXPECT_EQ(Colonne(apres, QStringLiteral("datelunaire")), N("19800201"));
}

TEST(Fiche, TlaRecupGardeParUneAdressePerduParUnPrenom) {
  ContexteDossiers t;
  Cols c = ligneComplete();
  // The row is stored exactly as the sheet would write it back (number without blanks, regime on
  // two digits, lunar text filled), so that the field changed by the test is the only difference
  // the save can see.
  c[9].second = N("1800275123456");
  c[11].second = N("01");  // as the card path stores it: "1" would differ from the box's "01"
  c << QPair<QString, QVariant>{QStringLiteral("datelunaire"), N("19800201")};
  const qint32 id = t.patient(c);
  FichePatient f;
  AfficherFichePatient(f, *LirePatient(*t.ctx.bases, id), {});
  EtatDossiers etat;
  etat.PatientCharge = true;
  f.text[5] = N("ailleurs");
  QSqlRecord r = *EnregistrerFichePatient(t.ctx, f, etat, id);
  EXPECT_EQ(NZBooleen(r.value(QStringLiteral("tla_recup"))), 1);
  // The second save compares with the row left by the first, so the first name is now the only
  // change, and it must clear the mark.
  f.text[4] = N("Louise");
  r = *EnregistrerFichePatient(t.ctx, f, etat, id);
  EXPECT_EQ(NZBooleen(r.value(QStringLiteral("tla_recup"))), 0);
}

TEST(Fiche, LunaireEtCaisseNonNumerique) {
  FichePatient f;
  QSqlRecord r;
  ContexteDossiers t;
  // A row with no dnaiss, a regime that is not a number and an ident missing from the combo. "AB"
  // must be shown as it is, without zero padding.
  const qint32 id = t.patient({{QStringLiteral("nom"), N("X")},
                               {QStringLiteral("datelunaire"), N("19500000")},
                               {QStringLiteral("regime"), N("AB")},
                               {QStringLiteral("libellecartevitale"), 5}});
  f.combo1 = {{QString(), 0}, {N("x"), 3}};
  AfficherFichePatient(f, *LirePatient(*t.ctx.bases, id), {});
  EXPECT_EQ(f.text[8], N("00/00/1950"));
  EXPECT_EQ(f.text[17], N("AB"));
  EXPECT_EQ(f.combo1Index, 1) << "an ident no item carries leaves the last item";
  // Stored back: the lunar text, dnaiss not written.
  const Colonnes cols = CopierFicheVersPatient(f, *LirePatient(*t.ctx.bases, id), {});
  // 00/00/1950 is not a calendar date, so the copy must leave dnaiss out of its columns and carry
  // the value in datelunaire alone.
  bool dnaiss = false;
  for (const auto& [n, v] : cols) {
    if (n == QLatin1String("datelunaire")) {
      EXPECT_EQ(v.toString(), N("19500000"));
    }
    if (n == QLatin1String("dnaiss")) dnaiss = true;
  }
  EXPECT_FALSE(dnaiss);
  // A short valid date is written out before it is converted.
  f.text[8] = N("1/2/1950");
  // The empty record stands for a patient with no stored row yet. 1/2/1950 is first widened to
  // 01/02/1950, which gives 19500201.
  for (const auto& [n, v] : CopierFicheVersPatient(f, QSqlRecord(), {}))
    if (n == QLatin1String("datelunaire")) {
      EXPECT_EQ(v.toString(), N("19500201"));
    }
}

TEST(Fiche, UnNouveauPatientPrendLaCleDuMoteur) {
  ContexteDossiers t;
  FichePatient f;
  f.text[2] = N("NOUVEAU");
  EtatDossiers etat;
  EXPECT_FALSE(EnregistrerFichePatient(t.ctx, f, etat, std::nullopt)) << "neither loaded nor new: nothing written";
  etat.NouveauPatient = true;
  const QSqlRecord r = *EnregistrerFichePatient(t.ctx, f, etat, std::nullopt);
  EXPECT_GE(r.value(QStringLiteral("identifiant")).toInt(), 1);
  EXPECT_EQ(r.value(QStringLiteral("fcdnaiss")).toInt(), kCouleurTexteFenetre);
  // A loaded row gone meanwhile is created again only for a new patient.
  etat = {};
  etat.PatientCharge = true;
  // The id matches no row, and PatientCharge alone does not allow an insert, so the save returns
  // nothing.
  EXPECT_FALSE(EnregistrerFichePatient(t.ctx, f, etat, 999999));
}

TEST(PatientCarte, ChampsDeLaCarteEtRefus) {
  ContexteDossiers t;
  Cols c = ligneComplete();
  c[9].second = N("1800275123456");
  const qint32 id = t.patient(c);
  // benec goes in as the beneficiary's number and comes back as 0 when the row is refused, so it
  // is set again before each call.
  int benec = 1;
  t.ctx.cartes.benec = 1;
  PatientDepuisVitale(t.ctx, *LirePatient(*t.ctx.bases, id), benec);
  // A reference into the context, not a copy: after the later calls it shows the card data they
  // wrote, which the lunar check at the end relies on.
  const CarteVitale& v = t.ctx.cartes.vitale;
  EXPECT_EQ(v.assure.champs.size(), 9);
  EXPECT_EQ(v.assure.regime, N("01"));
  EXPECT_EQ(v.assure.caisse, N("011"));
  EXPECT_EQ(v.assure.centre, N("0012"));
  EXPECT_EQ(v.assure.codegestion, QString());
  const BeneficiaireVitale& b = v.beneficiaire(1);
  EXPECT_EQ(b.champs.size(), 13);
  // The card takes capitals without accents: Éloïse becomes ELOISE.
  EXPECT_EQ(b.prenom, N("ELOISE"));
  // Address, postcode and town are joined and cut to 32 characters, which leaves only "CI" of
  // "cinquième arrondissement".
  EXPECT_EQ(b.adresse[0], N("12 RUE DES ECOLES 75005 PARIS CI"));
  // The date is written year, month, day, followed by four zeros.
  EXPECT_EQ(b.naissance, N("198002010000"));
  EXPECT_EQ(b.qualite, N("02"));
  EXPECT_EQ(b.champs[7], N("N"));

  // Refused rows leave benec at 0, with their message where there is one.
  struct Cas {
    const char* colonne;
    QVariant valeur;
    const char* message;
  };
  // Each case spoils one column of a row that is otherwise accepted. The number is refused at 12
  // digits instead of 13. The key must be 97 minus the remainder of the number by 97:
  // 1800275123456 leaves 21, so 76 is right and 75 is refused.
  const Cas cas[] = {
      {"nomassu", N(""), ""},
      {"ranggem", N(""), "Contrôle patient : rang gemmellaire non renseigné"},
      {"secuassu", N("180027512345"), ""},
      {"clesecuassu", N("75"), ""},
      {"typeimmat", N("C"), "Type immatriculation invalide"},
  };
  for (const Cas& k : cas) {
    Cols d = c;
    for (auto& [nom, valeur] : d)
      if (nom == QLatin1String(k.colonne)) valeur = k.valeur;
    const qint32 autre = t.patient(d);
    const std::size_t avant = t.boites.questions().size();
    benec = 1;
    PatientDepuisVitale(t.ctx, *LirePatient(*t.ctx.bases, autre), benec);
    EXPECT_EQ(benec, 0) << k.colonne;
    if (*k.message) {
      // Exactly one more box than before, so a refusal is not reported twice.
      ASSERT_EQ(t.boites.questions().size(), avant + 1) << k.colonne;
      EXPECT_EQ(t.boites.questions().back().texte, N(k.message));
    }
  }
  // A lunar date: the card date and the identity shown with 00.
  Cols l = c;
  // The row still has its dnaiss of 01/02/1980; the lunar text must win over it, both in the card
  // date and in the identity shown.
  l << QPair<QString, QVariant>{QStringLiteral("datelunaire"), N("19500000")};
  benec = 1;
  PatientDepuisVitale(t.ctx, *LirePatient(*t.ctx.bases, t.patient(l)), benec);
  EXPECT_EQ(v.beneficiaire(1).naissance, N("195000000000"));
  EXPECT_EQ(t.ctx.cartes.identitepatient.value(5), N("00/00/1950"));
}

}  // namespace
