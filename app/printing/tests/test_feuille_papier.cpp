// The positioned engine in memory: positions and their defaults, the field
// primitives' particulars, the totals, the text primitives, the act lines
// with devices, travel fees and kilometres, and the acts side and whole-sheet
// jobs with their sheets, prompts, labels and refusals.
#include "velorand_dossiers.h"
#include "feuille_papier_test.h"

#include <QFile>
#include <QSqlQuery>

using namespace velorand;
using namespace velorand::printing;
using namespace velorand::printing::test;

namespace {

// Drives the sheet printing engine against recorded outputs, so positions are checked as numbers
// without a printer. A test writes layout keys with Section, fills ctx.feuille or the form model,
// then either calls primitives on a job from Travail() or runs a whole print function. What was
// drawn ends up in sortie.documents, and Traces and Seule search it by exact text over the
// documents recorded so far. Settings must therefore be written before the job is built, and
// sortie.documents cleared between two runs that print the same text.
class FeuillePapier : public ::testing::Test, public FeuillePapierBase {
 protected:
  // A job on the memory output, its page set-up done.
  std::unique_ptr<TravailFeuille> Travail() {
    // The job receives a plain pointer to the controller, which the fixture goes on owning. The
    // output is chosen before the page set-up, the order the primitives rely on.
    auto t = std::make_unique<TravailFeuille>(ctx, poste, controleur.get());
    t->ChoisirSortie();
    t->MiseEnPageFeuille();
    return t;
  }
  // Returns the one trace carrying this exact text. It uses EXPECT rather than ASSERT because an
  // ASSERT cannot leave a function that returns a value; value(0) then gives a default trace when
  // the list is empty, so the caller's comparison fails without a crash.
  TraceFeuille Seule(const QString& texte) {
    const QList<TraceFeuille> l = Traces(sortie, texte);
    EXPECT_EQ(l.size(), 1) << texte.toStdString();
    return l.value(0);
  }
};

TEST_F(FeuillePapier, PositionsEtChamps) {
  // The comma has two roles here: in margeg=12,5 it is the decimal sign, in c0=100,2000 it
  // separates x from y.
  Section("verso01", {"margeh=10", "margeg=12,5", "interligne=400", "c0=100,2000", "c5=6000,2000", "t9=3000,500",
                      "c7=99999,2000", "c1=1500,2000"});
  auto t = Travail();
  // Both margins fit a factor of 56.7 with the fraction dropped: 10 x 56.7 = 567, and 12.5 x 56.7
  // = 708.75, kept as 708.
  EXPECT_EQ(t->margehautfeuille, 567);
  EXPECT_EQ(t->margegauchefeuille, 708);
  // A key absent from the verso: the margins' corner, plus the row.
  t->ImprimerNomPatient(N("DUPONT"));
  EXPECT_EQ(Seule(N("DUPONT")).x, 708);
  EXPECT_EQ(Seule(N("DUPONT")).y, 567);
  // c3 has no key either, so its own y is 0 and row 2 adds 2 x 400 to the top margin.
  t->ImprimerChamp(N("c3"), N("ABSENT"), 2);
  EXPECT_EQ(Seule(N("ABSENT")).y, 567 + 800);
  // t9: nine characters spaced, eight unchanged.
  t->ImprimerIdPrescripteur(N("123456789"));
  t->ImprimerIdPrescripteur(N("12345678"));
  // A blank follows each digit, the ninth included. The search is exact, so the final blank is
  // part of the expected text.
  EXPECT_EQ(Seule(N("1 2 3 4 5 6 7 8 9 ")).x, 3000 + 708);
  // The result is not needed: the call itself checks that the text was drawn exactly once.
  Seule(N("12345678"));
  // c0: a date as ddmmyyyy, a text unchanged.
  t->ImprimerDateActes(N("05/03/2026"), 0);
  t->ImprimerDateActes(N("pas une date"), 1);
  // The last argument is the row: the date on row 0 stays at 2000 plus the margin, the text on row
  // 1 is 400 lower.
  EXPECT_EQ(Seule(N("05032026")).y, 2000 + 567);
  EXPECT_EQ(Seule(N("pas une date")).y, 2000 + 567 + 400);
  // c5: "0" with or without blanks prints nothing; " 12" keeps its blank.
  for (const char* km : {"0", " 0 "}) t->ImprimerNombreKm(N(km), 0);
  t->ImprimerNombreKm(N(" 12"), 0);
  // The two spellings are searched separately because the match is exact. For the same reason the
  // zeros inside 05032026 do not count.
  EXPECT_TRUE(Traces(sortie, N("0")).isEmpty());
  EXPECT_TRUE(Traces(sortie, N(" 0 ")).isEmpty());
  Seule(N(" 12"));
  // c7 at x 99999: no line total.
  t->ImprimerTotalLigne(N("99,00"), 0);
  EXPECT_TRUE(Traces(sortie, N("99,00")).isEmpty());
  // Row 100 of 400 twips: beyond 16 bits, still in place.
  t->ImprimerCodesActes(N("LOIN"), 100);
  // 100 x 400 = 40000, more than the 32767 a signed 16-bit number holds; with c1's 2000 and the
  // margin the trace lies at 42567.
  EXPECT_EQ(Seule(N("LOIN")).y, 2000 + 567 + 40000);
  // A blank text is skipped.
  const qsizetype avant = sortie.documents.value(0).traces.size();
  t->ImprimerCodesActes(N("   "), 0);
  EXPECT_EQ(sortie.documents.value(0).traces.size(), avant);
}

TEST_F(FeuillePapier, TotauxDeLaFeuille) {
  // The sheet total is taken from the form's c(5) field, not added up from acts. The printed text
  // is the label, a blank, then this value.
  modele.definirTexte(Indice("c", 5), N("42,00"));
  struct Cas {
    QStringList cles;
    int rangee;  // -1: nothing printed
  };
  // ImprimerTotalFeuille gets rows 3 and 10. With totalhaut=1 the first is used, y = 3000 + 3 x
  // 100 = 3300; with totalhaut=0 the second, y = 3000 + 10 x 100 = 4000. An x of 99999 or a
  // missing totalval prints no total.
  const QList<Cas> cas{
      {{"interligne=100", "totalhaut=1", "totalval=8000,3000", "totallib=Total"}, 3},
      {{"interligne=100", "totalhaut=0", "totalval=8000,3000", "totallib=Total"}, 10},
      {{"interligne=100", "totalval=99999,3000", "totallib=Total"}, -1},
      {{"interligne=100", "totallib=Total"}, -1},
  };
  for (const Cas& c : cas) {
    // The settings file is emptied because Section adds to the keys already there. Otherwise the
    // last case would still find the totalval=99999,3000 of the case before and pass without
    // testing a missing key.
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "");
    Section("verso01", c.cles);
    sortie.documents.clear();
    auto t = Travail();
    t->ImprimerTotalFeuille(3, 10);
    const QList<TraceFeuille> l = Traces(sortie, N("Total 42,00"));
    if (c.rangee < 0) {
      EXPECT_TRUE(l.isEmpty()) << c.cles.join(' ').toStdString();
    } else {
      // ASSERT, because the next line indexes the list and must not run when it is empty.
      ASSERT_EQ(l.size(), 1) << c.cles.join(' ').toStdString();
      EXPECT_EQ(l[0].y, 3000 + 100 * c.rangee);
    }
  }
  // The euro total: at totaleuro on the fixed row, in euros as in francs.
  Section("verso01", {"totaleuro=7000,3000"});
  // 655.96 is printed as it stands when devisetarifs is 1. When it is 0 the amount is in francs
  // and is divided by 6.55957, which gives 100,00.
  ctx.feuille.facfse.mttotal = Montant::DepuisCentimes(65596);
  for (int devise : {1, 0}) {
    sortie.documents.clear();
    ctx.parametres.devisetarifs = devise;
    auto t = Travail();
    t->ImprimerTotalEuro(3, 10);
    const QString texte = devise == 1 ? N("655,96") : N("100,00");
    ASSERT_EQ(Traces(sortie, texte).size(), 1) << devise;
    EXPECT_EQ(Traces(sortie, texte)[0].y, 3000 + 1000);
    EXPECT_EQ(Traces(sortie, texte)[0].x, 7000);
  }
}

// ecartald moves the act rows and the device line down, while the patient's name in the heading
// stays where t2 puts it.
TEST_F(FeuillePapier, DecalageALDSurLesRangeesDActes) {
  Section("verso01", {"ecartald=300", "interligne=500", "t2=1000,500", "c1=1500,2000", "t4=1000,800"});
  Acte(0, 1, N("C"), 2500);
  for (const char* ald : {"O", "", "N"}) {
    sortie.documents.clear();
    ctx.feuille.facfse.aldfse = N(ald);
    auto t = Travail();
    // The heading prints this member, which a test calling the primitives directly has to fill
    // itself.
    t->nomimpression = N("DUPONT");
    t->ImprimerEnteteFSE();
    t->ImprimerLigneActes(0, 1, N("1"));
    t->ImprimerAppareils(N("APP"));
    // An empty ALD flag shifts the rows just as "O" does; "N" is the value that leaves them in
    // place.
    const int decalage = QString::fromUtf8(ald) == u"N" ? 0 : 300;
    EXPECT_EQ(Seule(N("DUPONT")).y, 500) << ald;
    EXPECT_EQ(Seule(N("C")).y, 2000 + 500 + decalage) << ald;
    EXPECT_EQ(Seule(N("APP")).y, 800 + decalage) << ald;
  }
}

TEST_F(FeuillePapier, PrimitivesDeTexte) {
  Section("recto01", {"r5=5000,1000", "r50=100,100", "r51=200,100", "r58=300,100", "r59=400,100", "r6="});
  // A fixed width of 900 for one text makes right alignment predictable whatever fonts are
  // installed.
  sortie.mesure = [](const QString&, double, const QString& t) { return t == u"LARGE" ? 900.0 : 0.0; };
  auto t = Travail();
  // The margins are set after Travail(), whose page set-up would otherwise replace them.
  t->margegauchefeuille = 100;
  t->margehautfeuille = 50;
  t->ImprimerTexteADroite(5, N("LARGE"));
  // The right edge is at 5000 + 100 and the text is 900 wide, so it starts at 4200.
  EXPECT_EQ(Seule(N("LARGE")).x, 4200);
  t->ImprimerTexteHaut(5, N("HAUT"));
  // ImprimerTexteHaut draws 200 above the normal place: 1000 + 50 - 200 = 850.
  EXPECT_EQ(Seule(N("HAUT")).y, 1000 + 50 - 200);
  t->ImprimerTexte(6, N("VIDE"));  // present and empty: nothing
  EXPECT_TRUE(Traces(sortie, N("VIDE")).isEmpty());
  t->ImprimerCodeParcours(N("T"), N("MARTIN"), N("PAUL"));
  EXPECT_TRUE(Traces(sortie, N("X")).isEmpty());
  t->ImprimerCodeParcours(N("O"), N("MARTIN"), N("PAUL"));
  EXPECT_TRUE(Traces(sortie, N("X")).isEmpty());
  // The names are looked up after both letters "T" and "O" were passed. Seule accepts a single
  // trace, so exactly one of the two calls prints them. With the left margin of 100 they land at
  // 400 (r58) and 500 (r59).
  EXPECT_EQ(Seule(N("MARTIN")).x, 400);
  EXPECT_EQ(Seule(N("PAUL")).x, 500);
  t->ImprimerCodeParcours(N(" "), {}, {});
  // x = 200 is r50's 100 plus the margin. The cross of r51 would have been at 300.
  EXPECT_EQ(Seule(N("X")).x, 200);
}

TEST_F(FeuillePapier, UnePositionIllisibleEstRefuseeEtRienNEstImprime) {
  // Three ways to spoil a position: no comma, an x that is not a number, and a missing y.
  for (const char* valeur : {"1500", "abc,200", "100,"}) {
    // The scripted boxes pile up over the loop, so each round counts from the number already
    // shown.
    const std::size_t avant = boites.questions().size();
    sortie.documents.clear();
    Section("verso01", {QStringLiteral("c2=") + N(valeur)});
    Lignes(1);
    ImprimerFSE(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
    EXPECT_TRUE(sortie.documents.isEmpty()) << valeur;
    // ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(boites.questions().size(), avant + 1) << valeur;
    EXPECT_EQ(boites.questions().back().titre, N("Attention"));
    EXPECT_EQ(boites.questions().back().icone, Dialogues::Icone::Critique);
    EXPECT_TRUE(boites.questions().back().texte.startsWith(N("Erreur N° 5, Le fichier 'velorand.ini' est corrompu")));
    EXPECT_TRUE(boites.questions().back().texte.contains(N("clé c2 de la section [verso01]")));
  }
}

TEST_F(FeuillePapier, LignesDActes) {
  Section("verso01", {"interligne=100", "c1=1000,0", "c2=2000,0", "c4=3000,0", "c5=4000,0", "c6=5000,0", "c7=6000,0",
                      "cd=7000,0", "t4=0,9000"});
  // Devices 1 and 2 exist; the number 7 used further down has no row in the table.
  ctx.bases->executer(N("INSERT INTO appareils (ident, identification) VALUES (1, 'A')"));
  ctx.bases->executer(N("INSERT INTO appareils (ident, identification) VALUES (2, 'B')"));
  Acte(0, 1, N("C"), 2500);
  // The texts after the amount in centimes are quantity, coefficient and divisor, as the expected
  // "1,5AMI4,5/2" below shows.
  Acte(0, 2, N("K"), 2000, "1", "20");
  ctx.feuille.saisiefse[0].appasaisi = 1;
  Acte(1, 3, N("ID"), 250);
  Acte(1, 4, N("IK"), 732, "12");
  ctx.feuille.saisiefse[1].appasaisi = 7;
  Acte(2, 5, N("ID"), 250);
  Acte(2, 6, N("IFA"), 400);
  ctx.feuille.saisiefse[2].appasaisi = 2;
  Acte(3, 7, N("AMI"), 1000, "1.5", "4.5", "2").actedetail = N("DETAIL");
  Acte(4, 8, N("IK"), 100, "10", "1", "0");  // a divisor of 0 counts as 1
  auto t = Travail();
  for (int i = 0; i <= 4; ++i) t->ImprimerLigneActes(i, i, N("1"));
  t->ImprimerLigneActes(5, 5, N("1"));  // no act: nothing, the list untouched
  EXPECT_EQ(t->listeappareils, N("A//B//"));
  const TravailFeuille::LigneActes l0 = t->CalculerLigneActes(0, false);
  // Acts on one line are joined by "+". A quantity or coefficient of 1 is not written, so K with
  // coefficient 20 reads K20. The amounts add up to 25,00 + 20,00.
  EXPECT_EQ(l0.actes, N("C+K20"));
  EXPECT_EQ(l0.montantActes, N("45,00"));
  EXPECT_EQ(l0.total, N("45,00"));
  const TravailFeuille::LigneActes l1 = t->CalculerLigneActes(1, false);
  // ID and IK are not listed as acts: ID goes to the travel amount and IK to the kilometres, with
  // its quantity 12 as their number. The line total still takes both, 2,50 + 7,32 = 9,82.
  EXPECT_EQ(l1.actes, QString());
  EXPECT_EQ(l1.montantDeplacement, N("2,50"));
  EXPECT_EQ(l1.km, N(" 12"));
  EXPECT_EQ(l1.montantIK, N("7,32"));
  EXPECT_EQ(l1.total, N("9,82"));
  // IFA counts as travel like ID: 2,50 + 4,00.
  EXPECT_EQ(t->CalculerLigneActes(2, false).montantDeplacement, N("6,50"));
  EXPECT_EQ(t->CalculerLigneActes(3, false).actes, N("1,5AMI4,5/2"));
  EXPECT_EQ(t->CalculerLigneActes(4, false).km, N(" 10"));
  // Row 1 printed: its kilometres at c5, nothing at c1.
  EXPECT_EQ(Seule(N(" 12")).x, 4000);
  EXPECT_EQ(Seule(N("9,82")).x, 6000);
  EXPECT_EQ(Seule(N("DETAIL")).x, 7000);
  // Kind "2": no details.
  sortie.documents.clear();
  t->ImprimerLigneActes(3, 0, N("2"));
  EXPECT_TRUE(Traces(sortie, N("DETAIL")).isEmpty());
  // A CCAM line: the modifiers in place of the code, every amount an act's.
  sheet::prestation_facturee& p = Acte(6, 9, N("QZJA002"), 4180);
  p.prestaCCAM = true;
  p.actedetail = N("QZJA002");
  p.modCCAM.modAMO = {N(" "), N("F"), N("U"), N(" "), N(" ")};
  p.associationCCAM = N("1");
  p.remboursementexceptionnelCCAM = N("N");
  Acte(6, 10, N("IK"), 100);
  const TravailFeuille::LigneActes c = t->CalculerLigneActes(6, true);
  // Each act takes a block of 15 characters, joined by "+". The first holds the modifiers F and U,
  // the association code 1 and the N flag; the second act has none of these, hence 15 blanks.
  EXPECT_EQ(c.actes, N("     FU    1  N+") + QString(15, u' '));
  // With the CCAM argument true, IK is added to the acts, 41,80 + 1,00, and the separate kilometre
  // amount stays empty.
  EXPECT_EQ(c.montantActes, N("42,80"));
  EXPECT_EQ(c.montantIK, QString());
  EXPECT_EQ(c.details, N("QZJA002"));
}

TEST_F(FeuillePapier, FeuillesDActesAvecInvites) {
  Section("verso01", {"nbrligne=3", "interligne=100", "totalhaut=1", "totalval=8000,3000", "c1=1000,1000",
                      "t2=100,100"});
  // Seven lines at three a sheet make sheets of 3, 3 and 1. The prompt comes between sheets, so
  // there are two for three sheets.
  Lignes(7);
  ImprimerFSE(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  ASSERT_EQ(sortie.documents.size(), 3);
  EXPECT_EQ(Invites(), 2);
  for (int d = 0; d < 3; ++d) EXPECT_TRUE(Textes(sortie.documents[d]).contains(N("DUPONT")));
  EXPECT_EQ(Textes(sortie.documents[0]).count(N("C")), 3);
  EXPECT_EQ(Textes(sortie.documents[2]).count(N("C")), 1);
  // The sheet's total as the form shows it, after its label (none here).
  const QString totalFeuille = N(" ") + controleur->modele().c(N("c(5)")).texte;
  const QList<TraceFeuille> total = Traces(sortie, totalFeuille);
  ASSERT_EQ(total.size(), 1);
  // The total is on the last sheet, which holds one line, so totalhaut=1 puts it on row 1: 3000 +
  // 1 x 100.
  EXPECT_EQ(total[0].y, 3000 + 100);
  EXPECT_TRUE(Textes(sortie.documents[2]).contains(totalFeuille));
  // msgpage 0: no prompt; no line at all: no sheet.
  Section("verso01", {"msgpage=0"});
  sortie.documents.clear();
  ImprimerFSE(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  EXPECT_EQ(Invites(), 2);
  EXPECT_EQ(sortie.documents.size(), 3);
  // Resetting the form removes its act lines, which leaves the next job nothing to print.
  controleur->InitialiserFeuilleSoins(true);
  sortie.documents.clear();
  ImprimerFSE(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  EXPECT_TRUE(sortie.documents.isEmpty());
}

TEST_F(FeuillePapier, UneMiseEnPageSansLigneEstRefusee) {
  // Zero and a negative count are both refused, since sheets without room for a line could not
  // take up the two lines waiting.
  Section("fse01", {"nbrligne=0"});
  Section("verso01", {"nbrligne=-2"});
  Lignes(2);
  ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  ImprimerFSE(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  EXPECT_TRUE(sortie.documents.isEmpty());
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_TRUE(boites.questions()[0].texte.contains(N("La clé nbrligne de la section [fse01]")));
  EXPECT_TRUE(boites.questions()[0].texte.contains(N("rien n'est imprimé")));
  // The failed job gave the sheet its own layouts back: the acts side's is read.
  EXPECT_TRUE(boites.questions()[1].texte.contains(N("section [verso01]")));
}

// A print on the electronic-sheet layout, done or failed, leaves the sheet's
// own layout names: the assured side printed afterwards takes recto01's
// positions, not fse01's.
TEST_F(FeuillePapier, LesMisesEnPageDeLaFeuilleReviennentApresUneImpressionFSE) {
  Section("fse01", {"nbrligne=2", "r3=5000,5000"});
  Section("recto01", {"r3=100,200"});
  modele.definirTexte(Indice("r", 3), N("TROIS"));
  Lignes(1);
  EcrireTexte(ctx.fichierinilocal, "options", "xmlimprimauto", N("1"));
  // p refers to the live settings, so it shows what the job leaves behind. The two names on the
  // next line are copies and keep the values from before.
  const sheet::ParamFeuille& p = ctx.feuille.formsoin.param;
  const QString recto = p.sectionrecto, verso = p.sectionverso;
  ASSERT_EQ(recto, N("recto01"));
  // The successful run has to come first, because the failing one overwrites nbrligne with 0 for
  // good.
  for (const bool echec : {false, true}) {
    SCOPED_TRACE(echec);
    if (echec) Section("fse01", {"nbrligne=0"});
    ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
    EXPECT_EQ(sortie.documents.size(), echec ? 0 : 1) << boites.questions().size();
    EXPECT_EQ(p.sectionrecto, recto);
    EXPECT_EQ(p.sectionverso, verso);
    sortie.documents.clear();
    EcrireTexte(ctx.fichierinilocal, "impressions", "apercu", N("1"));  // the options print on the printer
    ParametrerImpression(ctx, poste, controleur.get());
    // Set back to 0 before the next round, whose sheet job would otherwise go to the preview and
    // leave sortie empty.
    EcrireTexte(ctx.fichierinilocal, "impressions", "apercu", N("0"));
    ASSERT_EQ(sortie.documents.size(), 1);
    // 200 is recto01's y for r3; 5000 would mean fse01's layout was still in force.
    EXPECT_EQ(Seule(N("TROIS")).y, 200);
    sortie.documents.clear();
  }
}

TEST_F(FeuillePapier, FeuilleCompleteNumeroteeEtCasesCochees) {
  Section("fse01", {"nbrligne=2", "msgpage=0", "libellepage=Page ", "positionpage=9000,100", "libellett=FEUILLE",
                    "positiontt=100,100", "libellenofacture=N° ", "positionnofacture=5000,100", "r34=100,300",
                    "r10=100,400", "r26=100,500", "r27=100,600", "r21=100,700", "r50=100,800", "s13="});
  ctx.cartes.vitale.assure.nir = N("1690175123456");
  ctx.cartes.vitale.benef = {BeneficiaireVitale{}};
  ctx.cartes.vitale.benef[0].nomusuel = N("DUPONT");
  ctx.cartes.vitale.benef[0].prenom = N("JEANNE");
  // The print call is not given this name, so its appearance in brackets below shows that the line
  // is built from the card.
  ctx.cartes.vitale.benef[0].nompatronymique = N("MARTIN");
  ctx.cartes.vitale.benef[0].qualite = N("00");
  ctx.cartes.benec = 1;
  ctx.feuille.facfse.datfse = QDate(2026, 4, 15);
  modele.definirValeur(Indice("s", 12), 1);
  modele.definirValeur(Indice("s", 13), 1);
  Lignes(5);
  ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  ASSERT_EQ(sortie.documents.size(), 3);
  // The label was written as "Page " but its last blank is lost on reading, so the number follows
  // directly. Five lines at two a sheet give the total of 3.
  EXPECT_TRUE(Textes(sortie.documents[0]).contains(N("Page1 / 3")));
  EXPECT_TRUE(Textes(sortie.documents[1]).contains(N("Page2 / 3")));
  EXPECT_TRUE(Textes(sortie.documents[2]).contains(N("Page3 / 3")));
  EXPECT_EQ(Traces(sortie, N("FEUILLE")).size(), 3);
  // No stored invoice: the label alone (blanks around a value are not read).
  EXPECT_EQ(Traces(sortie, N("N°")).size(), 3);
  EXPECT_TRUE(Textes(sortie.documents[0]).contains(N("DUPONT JEANNE (MARTIN)")));
  EXPECT_TRUE(Textes(sortie.documents[0]).contains(N("15/04/2026")));
  // The patient's line is printed on the first sheet and not repeated on the second.
  EXPECT_FALSE(Textes(sortie.documents[1]).contains(N("DUPONT JEANNE (MARTIN)")));
  // s12 ticked with its key absent: at the margins' corner; s13 present and empty: nothing.
  const QList<TraceFeuille> x = Traces(sortie, N("X"));
  ASSERT_EQ(x.size(), 5);  // r26, r27, r21, r50 (no pathway letter), s12
  // No margins are set, so the margins' corner is 0,0. A cross for s13 would have made six in the
  // list.
  EXPECT_EQ(std::count_if(x.begin(), x.end(), [](const TraceFeuille& t) { return t.x == 0 && t.y == 0; }), 1);
  // The highest stored invoice's code, whatever the sheet's own number.
  ctx.feuille.facfse.ident.nofse[1] = 77;
  ctx.bases->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_CODE, SDES_TYPE_FSE, SDES_TYPE_FACTURE, "
                                     "SDES_EMPLACEMENT_FACTURE, SDES_FSE_SIGNEE, SDES_NO_EMETTEUR, SDES_CODE_PRATICIEN, "
                                     "SDES_NO_DRE_ASSOCIEE, SDES_NO_FSE_ASSOCIEE) VALUES (1234, 'F', '1', 'X', -1, "
                                     "'991000019', 1, 0, 0)"));
  sortie.documents.clear();
  ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  // The stored code 1234 is padded to nine digits and follows the label on the three sheets; the
  // 77 set above is not used.
  EXPECT_EQ(Traces(sortie, N("N°000001234")).size(), 3);
  // With apercu 1: the preview, one page per sheet.
  EcrireTexte(ctx.fichierinilocal, "impressions", "apercu", N("1"));
  sortie.documents.clear();
  ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  EXPECT_TRUE(sortie.documents.isEmpty());
  EXPECT_EQ(apercu.documents.size(), 3);
}

TEST_F(FeuillePapier, AnnulerLeChoixNImprimeRien) {
  Lignes(2);
  // The printer dialog answers "cancelled", and both jobs must stop before opening a document.
  poste.choisirImprimante = [] { return false; };
  ImprimerFSE(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  EXPECT_TRUE(sortie.documents.isEmpty());
  // xmlimprimauto 1: no choice asked.
  EcrireTexte(ctx.fichierinilocal, "options", "xmlimprimauto", N("1"));
  // The dialog still answers false, so a printed sheet shows that its answer played no part.
  ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  EXPECT_EQ(sortie.documents.size(), 1);
}

TEST_F(FeuillePapier, CoteAssure) {
  Section("recto01", {"margeh=0", "margeg=0", "r3=100,200", "r4=", "s2=300,400"});
  // r4 gets a text as well, so its absence below comes from the empty key and not from an empty
  // field.
  modele.definirTexte(Indice("r", 3), N("TROIS"));
  modele.definirTexte(Indice("r", 4), N("QUATRE"));
  modele.definirValeur(Indice("s", 2), 1);
  EcrireTexte(ctx.fichierinilocal, "impressions", "apercu", N("1"));  // always the printer
  ParametrerImpression(ctx, poste, controleur.get());
  ASSERT_EQ(sortie.documents.size(), 1);
  EXPECT_EQ(Seule(N("TROIS")).y, 200);
  EXPECT_TRUE(Traces(sortie, N("QUATRE")).isEmpty());
  const QList<TraceFeuille> x = Traces(sortie, N("X"));
  // The cross is looked for by its place, not by a count, because other boxes of the form may
  // print one too.
  EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](const TraceFeuille& t) { return t.x == 300 && t.y == 400; }));
  // A position without a comma: the message, the document dropped.
  Section("recto01", {"r3=100"});
  sortie.documents.clear();
  ParametrerImpression(ctx, poste, controleur.get());
  EXPECT_TRUE(sortie.documents.isEmpty());
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(N("Erreur N° 5, Le fichier 'velorand.ini' est corrompu")));
}

}  // namespace

namespace {

// The demo workspace's layouts are whole: every job prints without a refusal.
TEST_F(FeuillePapier, LesMisesEnPageDeLaDemoSontCompletes) {
  // QFile::copy does not overwrite an existing file, so the fixture's own settings have to go
  // first.
  QFile::remove(general);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(velorand::testing::dossierSource() + "/data/demo-workspace/etc/velorand.ini"), general));
  Lignes(3);
  EcrireTexte(general, "verso01", "msgpage", N("0"));
  EcrireTexte(general, "fse01", "msgpage", N("0"));
  ImprimerFSE(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  ParametrerImpression(ctx, poste, controleur.get());
  ImprimerFeuilleSoinsAuto(ctx, poste, controleur.get(), N("DUPONT"), N("JEANNE"));
  // front() is evaluated when the check fails, that is when the list has an element; with an empty
  // list the streamed part is skipped.
  EXPECT_TRUE(boites.questions().empty()) << boites.questions().front().texte.toStdString();
  // One document per job: the three lines fit on a single sheet in both layouts.
  EXPECT_EQ(sortie.documents.size(), 3);
  EXPECT_EQ(Traces(sortie, N("FEUILLE DE SOINS (DEMO)")).size(), 1);
}

}  // namespace
