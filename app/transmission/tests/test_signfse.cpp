// The preparation window's list and controller on a seeded base, on SQLite
// and PostgreSQL: each filter alone and combined, the cells, the selection
// rules at their deadline boundaries, the 1.3x refusal, the pair marked
// together, the command states, the hidden key sequence, the row cap.
// test-servers: postgres
#include "transmission/tests/signfse_test.h"

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/parametres.h"
#include "transmission/reglages_signfse.h"
#include "transmission/signfse.h"
#include "transmission/signfse_voisins.h"

#include <QFile>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::transmission;
using transmission::test::Facture;

namespace {

// Adds short helpers to the base fixture, whose modele_ and controleur_ they share: the tests
// change modele_, have controleur_ act on it, then read rows, marks and button states back from
// modele_. Rows are found by invoice code, so a test does not depend on where the list places an
// invoice.
class SignFSE : public transmission::test::PosteSignFSE {
 protected:
  // Replaces the model's filters, reloads, and returns the codes in list order. The expected lists
  // compare as QList, so their order counts too: here it is the order of insertion.
  QList<qint32> Codes(const FiltresListe& f) {
    modele_.filtres = f;
    controleur_->LoadFS();
    QList<qint32> c;
    for (const QSqlRecord& r : modele_.liste.lignes) c << r.value(QStringLiteral("SDES_CODE")).toInt();
    return c;
  }
  // Box 0, "Toutes", lets every state through, so a test that starts from here sees the effect of
  // the one filter it adds. tla picks the terminal tab instead of the workstation one.
  static FiltresListe Toutes(bool tla = false) {
    FiltresListe f;
    f.tla = tla;
    f.cases[0] = true;
    return f;
  }
  // Gives the row as ClicGrille expects it, counted from 1, so the first invoice is row 1 and 0
  // means not listed.
  int LigneDe(qint32 code) {
    for (int i = 0; i < modele_.liste.lignes.size(); ++i)
      if (modele_.liste.lignes[i].value(QStringLiteral("SDES_CODE")).toInt() == code) return i + 1;
    return 0;
  }
  // Marks are stored from 0 in list order, hence the minus one. The code must be in the loaded
  // list, since LigneDe gives 0 for an absent one.
  bool Marquee(qint32 code) { return modele_.marques[static_cast<size_t>(LigneDe(code) - 1)]; }

};

// Seeds one invoice per trait that a filter can single out, then runs a table of filters against
// them. The same f is reused between insertions, so a field keeps its value until f is reset to
// Facture(): the legall invoice still carries what was set before it.
TEST_P(SignFSE, ChaqueFiltreSeulEtCombine) {
  Facture f;
  const qint32 dupont = Ajouter(f);
  f.nom = QStringLiteral("LE GALL");
  f.prenom = QStringLiteral("ANNE");
  f.nosecu = QStringLiteral("2750133000111");
  f.date = QDate(2026, 5, 12);
  f.praticien = 2;
  f.signee = -1;
  const qint32 legall = Ajouter(f);
  f = Facture();
  f.nom = QStringLiteral("O BRIEN");  // quotes are blanked at entry
  f.prenom = QStringLiteral("100%_X");
  f.type = QStringLiteral("D");
  const qint32 obrien = Ajouter(f);
  // Placed on the terminal, so it must show up in the TLA cases at the end of the table and be
  // absent from pdt.
  f = Facture();
  f.emplacement = QStringLiteral("TLA");
  f.type = QStringLiteral("T");
  f.serietla = QStringLiteral("12345");
  f.etattla = 1;
  const qint32 tla = Ajouter(f);
  f = Facture();
  f.annulee = -1;
  const qint32 annulee = Ajouter(f);
  // Two lots to tell apart three ways of searching: lotFSE answers to its ARL number 7 or to its
  // internal code, lotDRE to its letters AAB.
  const qint32 lotFSE = Lot(1, 7), lotDRE = Lot(1, 0, QStringLiteral("AAB"));
  f = Facture();
  f.signee = -1;
  f.demandee = -1;
  f.nolot = lotFSE;
  const qint32 enLot = Ajouter(f);
  f.nolot = lotDRE;
  f.typefacture = QStringLiteral("2");
  const qint32 enLotDRE = Ajouter(f);
  // The code of this TMP invoice is not kept because no case expects it: any filter that let it
  // through would add an extra code and fail the comparison.
  f = Facture();
  f.emplacement = QStringLiteral("TMP");
  Ajouter(f);
  f = Facture();
  // With the next invoice, this checks that typing 12 in the number box also searches the terminal
  // number and, for a DRE, the associated number. The case "numero 12" must return both.
  f.facttla = 12;
  const qint32 numeroTLA = Ajouter(f);
  f = Facture();
  f.fseassoc = 12;
  f.typefacture = QStringLiteral("2");
  const qint32 dreDe12 = Ajouter(f);

  struct Cas {
    const char* nom;
    std::function<void(FiltresListe&)> regler;
    QList<qint32> attendu;
  };
  // The whole workstation tab in order of insertion: everything but the TLA and TMP invoices.
  // Cases whose input amounts to no condition, such as number 0 or abc, must give back exactly
  // this list.
  const QList<qint32> pdt{dupont, legall, obrien, annulee, enLot, enLotDRE, numeroTLA, dreDe12};
  // Boxes are set by index: 1 secured, 3 type D, 4 unsigned, 5 signed; on the TLA tab 4 and 5
  // stand for to load and loaded. Shorter initialisers leave the remaining boxes false. The
  // cancelled invoice is unsigned yet absent from "non signees seules", but it comes back when no
  // box is ticked. Boxes 3 and 5 together give nothing, because the one type D invoice, obrien, is
  // unsigned.
  const std::vector<Cas> cas{
      {"toutes", [](FiltresListe&) {}, pdt},
      {"praticien", [](FiltresListe& x) { x.idpsPraticien = 2; }, {legall}},
      {"patient nom", [](FiltresListe& x) { x.patient = QStringLiteral("dup"); }, {dupont, annulee, enLot, enLotDRE, numeroTLA, dreDe12}},
      {"patient coupe au dernier blanc", [](FiltresListe& x) { x.patient = QStringLiteral("LE GALL AN"); }, {legall}},
      {"patient nom et prenom", [](FiltresListe& x) { x.patient = QStringLiteral("DUPONT JE"); }, {dupont, annulee, enLot, enLotDRE, numeroTLA, dreDe12}},
      {"quote blanchie", [](FiltresListe& x) { x.patient = QStringLiteral("O'B"); }, {obrien}},
      {"caracteres like sans effet", [](FiltresListe& x) { x.patient = QStringLiteral("O B 100%_"); }, {obrien}},
      {"pourcent seul", [](FiltresListe& x) { x.patient = QStringLiteral("%"); }, {}},
      {"souligne seul", [](FiltresListe& x) { x.patient = QStringLiteral("_"); }, {}},
      {"secu", [](FiltresListe& x) { x.noss = QStringLiteral("275"); }, {legall}},
      {"numero 0 sans condition", [](FiltresListe& x) { x.nofse = QStringLiteral("0"); }, pdt},
      {"numero abc sans condition", [](FiltresListe& x) { x.nofse = QStringLiteral("abc"); }, pdt},
      {"numero 12", [](FiltresListe& x) { x.nofse = QStringLiteral("12"); }, {numeroTLA, dreDe12}},
      {"lot 7 (numero ARL)", [](FiltresListe& x) { x.nolot = QStringLiteral("7"); }, {enLot}},
      {"lot code interne", [&](FiltresListe& x) { x.nolot = QString::number(lotFSE); x.modeRechercheLot = true; }, {enLot}},
      {"lot DRE en lettres", [](FiltresListe& x) { x.nolot = QStringLiteral("aab"); }, {enLotDRE}},
      {"date prefixe", [](FiltresListe& x) { x.datefse = QStringLiteral("12/05"); }, {legall}},
      {"date complete", [](FiltresListe& x) { x.datefse = QStringLiteral("15/04/2026"); }, {dupont, obrien, annulee, enLot, enLotDRE, numeroTLA, dreDe12}},
      {"non signees seules", [](FiltresListe& x) { x.cases = {false, false, false, false, true, false, false, false, false}; },
       {dupont, obrien, numeroTLA, dreDe12}},
      {"desynchronisees et signees",
       [](FiltresListe& x) { x.cases = {false, false, false, true, false, true, false, false, false}; }, {}},
      {"securisees signees", [](FiltresListe& x) { x.cases = {false, true, false, false, false, true, false, false, false}; },
       {legall, enLot, enLotDRE}},
      {"aucune case d'etat: annulees listees", [](FiltresListe& x) { x.cases = {}; }, pdt},
      {"combine praticien 1 et non signees et patient",
       [](FiltresListe& x) {
         // The conditions add up: practitioner 1 drops legall, DUP drops obrien, and the unsigned
         // box drops both invoices in lots and the cancelled one, which leaves dupont, numeroTLA
         // and dreDe12.
         x.idpsPraticien = 1;
         x.patient = QStringLiteral("DUP");
         x.cases = {false, false, false, false, true, false, false, false, false};
       },
       {dupont, numeroTLA, dreDe12}},
      {"onglet TLA", [](FiltresListe& x) { x.tla = true; }, {tla}},
      {"onglet TLA serie", [](FiltresListe& x) { x.tla = true; x.nolot = QStringLiteral("00123"); }, {tla}},
      {"onglet TLA chargees", [](FiltresListe& x) { x.tla = true; x.cases = {false, false, false, false, false, true}; }, {tla}},
      {"onglet TLA a charger", [](FiltresListe& x) { x.tla = true; x.cases = {false, false, false, false, true}; }, {}},
  };
  // Each case starts from fresh filters, so nothing carries over from the one before, and the
  // case's name is printed when it fails.
  for (const Cas& c : cas) {
    FiltresListe f0 = Toutes(false);
    c.regler(f0);
    EXPECT_EQ(Codes(f0), c.attendu) << c.nom;
  }
  EXPECT_TRUE(modele_.titre.startsWith(QStringLiteral("Préparation des factures [")));
}

// The patient filter: quotes blanked, then a prefix of the name (or of the
// name and of the first name, cut at the last blank), any case; a letter
// matches itself only, accented or not; pattern characters as typed.
TEST_P(SignFSE, LePatientSeTrouveParLeDebutDeSonNom) {
  // Near-identical names, so that a filter that is too loose finds one invoice too many: with and
  // without quote, accent, capitals, and a star against an ordinary letter.
  const std::vector<std::pair<const char*, const char*>> patients{
      {"O'BRIEN", "SEAN"}, {"O BRIEN", "SEAN"}, {"HÉBERT", "Céline"}, {"hébert", "ÉLISE"},
      {"HEBERT", "CLAUDE"}, {"ÇA*VA", "X"},     {"CAXVA", "X"}};
  QList<qint32> code;
  for (const auto& [nom, prenom] : patients) {
    Facture f;
    f.nom = QString::fromUtf8(nom);
    f.prenom = QString::fromUtf8(prenom);
    code << Ajouter(f);
  }
  // code[0], the name stored with its quote, gets no variable because no case expects it: the
  // typed text has its quotes blanked but the stored name keeps its own.
  const qint32 blanc = code[1], hebert = code[2], minuscules = code[3], sansAccent = code[4], etoile = code[5],
               sansEtoile = code[6];
  struct Cas {
    const char* tape;
    QList<qint32> attendu;
  };
  // "hébert É" finds hébert ÉLISE, so case is ignored on accented letters too, while "hebert é"
  // finds nobody: the unaccented HEBERT has the first name CLAUDE. "OB" fails because the blank in
  // "O B" counts. "ÇA*" must not find CAXVA, which it would if the star were a wildcard or Ç
  // matched C.
  const std::vector<Cas> cas{
      {"O'B", {blanc}},  // "O B": a name stored with its quote is not found
      {"o'brien s", {blanc}},
      {"O B", {blanc}},
      {"OB", {}},
      {"HEB", {sansAccent}},
      {"heb", {sansAccent}},
      {"HÉBERT C", {hebert}},
      {"hébert É", {minuscules}},
      {"hebert é", {}},
      {"ÇA*", {etoile}},
      {"CA", {sansEtoile}},
  };
  for (const Cas& c : cas) {
    FiltresListe x;
    x.cases[0] = true;
    // The typed texts hold accents, so they must be decoded as UTF-8, as the stored names were, or
    // the comparison would fail on the encoding rather than on the filter.
    x.patient = QString::fromUtf8(c.tape);
    EXPECT_EQ(Codes(x), c.attendu) << c.tape;
  }
}

// Three invoices cover the variants of the cells: a signed one in a lot, a DRE with gaps in its
// data, and one reloaded on the terminal.
TEST_P(SignFSE, LesCellulesDUneLigne) {
  const qint32 lot = Lot(1, 42);
  Facture f;
  f.signee = -1;
  f.demandee = -1;
  f.nolot = lot;
  f.flux = QStringLiteral("T");
  const qint32 fse = Ajouter(f);
  f = Facture();
  f.typefacture = QStringLiteral("2");
  // The character at index 42, just after the 42 x, is what turns the patient cell into "(Démo)";
  // the first invoice, left at the default, shows "(Test)".
  f.regroup = QString(42, u'x') + u'd';
  f.fseassoc = 1234;
  f.praticien = 9;  // no such practitioner
  f.date = QDate();
  const qint32 dre = Ajouter(f);
  f = Facture();
  f.type = QStringLiteral("T");
  f.etattla = 1;
  f.nbcharg = 2;
  const qint32 tla = Ajouter(f);
  modele_.filtres = Toutes();
  controleur_->LoadFS();
  const auto c = CellulesLigne(modele_.liste.lignes[LigneDe(fse) - 1], false);
  // Internal code, flux letter, kind, then the number shown to the user. With code 5 this reads
  // "5T/FSE5", the code standing in for an absent number, whereas the DRE below shows its
  // associated number 1234.
  EXPECT_EQ(c[0], QStringLiteral("%1T/FSE%1").arg(fse));
  // Both lot numbers appear in one cell: the internal code, the flux letter, then the ARL number
  // 42. An invoice in no lot gives an empty cell, as d[1] checks.
  EXPECT_EQ(c[1], QStringLiteral("%1T/42").arg(lot));
  EXPECT_EQ(c[2], QStringLiteral("MARTIN (991000019)"));
  EXPECT_EQ(c[3], QStringLiteral("DUPONT JEAN (Test)"));
  EXPECT_EQ(c[4], QStringLiteral("1690175123456"));
  EXPECT_EQ(c[5], QStringLiteral("15/04/2026"));
  EXPECT_EQ(c[6], QStringLiteral("Sécurisé / Trans. demandée"));
  const auto d = CellulesLigne(modele_.liste.lignes[LigneDe(dre) - 1], false);
  EXPECT_EQ(d[0], QStringLiteral("%1D/DRE1234").arg(dre));
  EXPECT_EQ(d[1], QString());
  // A practitioner missing from the table loses the name but not the number, so the cell starts
  // with the blank that separates them.
  EXPECT_EQ(d[2], QStringLiteral(" (991000019)"));
  EXPECT_EQ(d[3], QStringLiteral("DUPONT JEAN (Démo)"));
  EXPECT_EQ(d[5], QString());
  EXPECT_EQ(d[6], QStringLiteral("Sécurisé / Non signée"));
  EXPECT_EQ(CellulesLigne(modele_.liste.lignes[LigneDe(tla) - 1], false)[6], QStringLiteral("TLA / Rechargée"));
}

// The delay limits are inclusive: a mark can still be removed at 3 days, or at 8 days when tpamo
// is "O", and is held from the day after. Dates are counted from the current day because the rule
// depends on the invoice's age.
TEST_P(SignFSE, LesDelaisDeTransmissionAuxBornes) {
  const QDate aujourdhui = QDate::currentDate();
  Facture f;
  f.signee = -1;
  f.date = aujourdhui.addDays(-3);
  const qint32 trois = Ajouter(f);
  f.date = aujourdhui.addDays(-4);
  const qint32 quatre = Ajouter(f);
  f.tpamo = QStringLiteral("O");
  f.date = aujourdhui.addDays(-8);
  const qint32 huitTP = Ajouter(f);
  f.date = aujourdhui.addDays(-9);
  const qint32 neufTP = Ajouter(f);
  modele_.filtres = Toutes();
  controleur_->LoadFS();
  controleur_->SelectionAuto();
  for (qint32 c : {trois, quatre, huitTP, neufTP}) EXPECT_TRUE(Marquee(c)) << c;
  // The automatic selection has marked all four, so this click in column 7 asks to remove the
  // mark. Only the invoices aged 4 and 9 days resist, each with a message giving its own limit, 3
  // or 8.
  for (qint32 c : {trois, quatre, huitTP, neufTP}) controleur_->ClicGrille(LigneDe(c), 7);
  EXPECT_FALSE(Marquee(trois));
  EXPECT_TRUE(Marquee(quatre));
  EXPECT_FALSE(Marquee(huitTP));
  EXPECT_TRUE(Marquee(neufTP));
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_EQ(boites_.questions()[0].texte, TexteDelaiAtteint(3));
  EXPECT_EQ(boites_.questions()[1].texte, TexteDelaiAtteint(8));
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("Velorand"));

  // With autoriseqz = 1 any mark can be removed; "Désélectionner Tout" removes them all.
  velorand::testing::writeFile(ctx_->fichierinilocal.toStdString(), "[signfse]\nautoriseqz=1\n");
  // The INI was changed under a controller already running and without reloading the list; the new
  // value must apply from this click on.
  controleur_->ClicGrille(LigneDe(quatre), 7);
  EXPECT_FALSE(Marquee(quatre));
  controleur_->ToutDeselectionner();
  EXPECT_FALSE(Marquee(neufTP));
}

// Linked invoices are marked and unmarked as one, whichever of the two is clicked. Invoices that
// cannot be prepared, unsigned or of type D, ignore the click without any message.
TEST_P(SignFSE, LaPaireEstMarqueeEnsembleEtLesNonPreparablesRestent) {
  Facture f;
  f.signee = -1;
  // Dated today so that the second click can remove the marks: with an older date the transmission
  // delay would hold them and open a message.
  f.date = QDate::currentDate();
  const qint32 fse = Ajouter(f);
  const qint32 dre = Ajouter(f);
  Lier(fse, dre);
  Facture n;
  const qint32 nonSignee = Ajouter(n);
  n.signee = -1;
  n.type = QStringLiteral("D");
  const qint32 desync = Ajouter(n);
  modele_.filtres = Toutes();
  controleur_->LoadFS();
  controleur_->ClicGrille(LigneDe(fse), 7);
  EXPECT_TRUE(Marquee(fse));
  EXPECT_TRUE(Marquee(dre));
  controleur_->ClicGrille(LigneDe(dre), 7);
  EXPECT_FALSE(Marquee(fse));
  EXPECT_FALSE(Marquee(dre));
  controleur_->ClicGrille(LigneDe(nonSignee), 7);
  controleur_->ClicGrille(LigneDe(desync), 7);
  EXPECT_EQ(controleur_->Marquees(), QList<qint32>{});
  EXPECT_TRUE(boites_.questions().empty());
  // A click on the empty row of an empty list does nothing.
  FiltresListe vide = Toutes();
  vide.nofse = QStringLiteral("999999");
  modele_.filtres = vide;
  controleur_->LoadFS();
  controleur_->ClicGrille(1, 7);
  controleur_->ClicGrille(1, 2);
  controleur_->DoubleClicGrille();
  EXPECT_TRUE(boites_.questions().empty());
}

// The model's terminal version decides what may be marked, and it is looked at on each click: the
// test changes it without reloading the list.
TEST_P(SignFSE, UnTLA13xRefuseLesDRE) {
  Facture f;
  f.emplacement = QStringLiteral("TLA");
  f.type = QStringLiteral("T");
  const qint32 seule = Ajouter(f);
  f.typefacture = QStringLiteral("2");
  const qint32 dre = Ajouter(f);
  f.typefacture = QStringLiteral("1");
  f.annulee = -1;
  const qint32 annulee = Ajouter(f);
  modele_.filtres = Toutes(true);
  modele_.versionTLA = 1;
  controleur_->LoadFS();
  controleur_->ClicGrille(LigneDe(seule), 7);
  controleur_->ClicGrille(LigneDe(dre), 7);
  controleur_->ClicGrille(LigneDe(annulee), 7);
  EXPECT_TRUE(Marquee(seule));
  EXPECT_FALSE(Marquee(dre));
  EXPECT_TRUE(Marquee(annulee));  // a 1.3x terminal takes a cancelled plain FSE
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(QStringLiteral("Le TLA connecté est un TLA 1.3x")));
  modele_.versionTLA = 3;
  // Clears the mark set under version 1 first. Otherwise the next click would merely remove it,
  // and the check that the cancelled invoice is refused would pass for the wrong reason.
  controleur_->ToutDeselectionner();
  controleur_->ClicGrille(LigneDe(annulee), 7);
  EXPECT_FALSE(Marquee(annulee));
}

// One invoice per state is selected in turn and the buttons are compared with the table. The two
// lots differ in their state, 4 or 3, which alone separates the two "refusee" cases: state 4 opens
// the manual treatment, state 3 leaves the cancellation greyed.
TEST_P(SignFSE, LEtatDesCommandesSelonLaFacture) {
  const qint32 lot4 = Lot(4, 5), lot3 = Lot(3, 6);
  // signer and impARL are the expected enabled states of bSigner and bImpARL; supprimer is the
  // caption of bDelete, the one button whose meaning changes with the invoice, and supprimerActif
  // its enabled state.
  struct Cas {
    const char* nom;
    Facture f;
    bool signer;
    QString supprimer;
    bool supprimerActif, impARL;
  };
  // Applies the changes to a default invoice, so that a table row states only what sets its case
  // apart.
  auto fac = [](std::function<void(Facture&)> r) {
    Facture f;
    r(f);
    return f;
  };
  // Several flags can be set at once and the caption follows a precedence: traitee wins over
  // atraiter, which wins over annulee. So the last two cases, though cancelled, do not offer
  // "Restaurer la facture". bImpARL follows arl in every row of the table.
  const std::vector<Cas> cas{
      {"non signee E", fac([](Facture&) {}), true, QStringLiteral("Supprimer la facture"), true, false},
      {"non signee T", fac([](Facture& f) { f.type = QStringLiteral("T"); }), false, QStringLiteral("Supprimer la facture"), true, false},
      {"pre-signee D", fac([](Facture& f) { f.type = QStringLiteral("D"); f.signee = -1; }), true, QStringLiteral("Annuler la facture"), true, false},
      {"signee E", fac([](Facture& f) { f.signee = -1; }), false, QStringLiteral("Annuler la facture"), true, false},
      {"demandee", fac([](Facture& f) { f.signee = -1; f.demandee = -1; }), false, QStringLiteral("Annuler la facture"), false, false},
      {"acceptee", fac([](Facture& f) { f.signee = -1; f.transmise = -1; f.arl = -1; f.acceptee = -1; }), false,
       QStringLiteral("Annuler la facture"), false, true},
      {"refusee lot 4", fac([&](Facture& f) { f.signee = -1; f.transmise = -1; f.arl = -1; f.nolot = lot4; }), false,
       QStringLiteral("Traitement manuel de la facture"), true, true},
      {"refusee lot 3", fac([&](Facture& f) { f.signee = -1; f.transmise = -1; f.arl = -1; f.nolot = lot3; }), false,
       QStringLiteral("Annuler la facture"), false, true},
      {"annulee", fac([](Facture& f) { f.signee = -1; f.annulee = -1; }), false, QStringLiteral("Restaurer la facture"), true, false},
      {"a traiter", fac([](Facture& f) { f.signee = -1; f.arl = -1; f.annulee = -1; f.atraiter = -1; }), false,
       QStringLiteral("Traitement manuel de la facture"), true, true},
      {"traitee", fac([](Facture& f) { f.signee = -1; f.arl = -1; f.annulee = -1; f.atraiter = -1; f.traitee = -1; }), false,
       QStringLiteral("Imprimer la facture"), true, true},
  };
  QList<qint32> codes;
  for (const Cas& c : cas) codes << Ajouter(c.f);
  modele_.filtres = Toutes();
  controleur_->LoadFS();
  for (size_t i = 0; i < cas.size(); ++i) {
    // Column 2 selects the row without marking it, which is why bEnvoi and bTrans must stay off
    // throughout the loop.
    controleur_->ClicGrille(LigneDe(codes[static_cast<int>(i)]), 2);
    const auto& b = modele_.boutons;
    EXPECT_EQ(b[QStringLiteral("bSigner")].actif, cas[i].signer) << cas[i].nom;
    EXPECT_EQ(b[QStringLiteral("bDelete")].legende, cas[i].supprimer) << cas[i].nom;
    EXPECT_EQ(b[QStringLiteral("bDelete")].actif, cas[i].supprimerActif) << cas[i].nom;
    EXPECT_EQ(b[QStringLiteral("bImpARL")].actif, cas[i].impARL) << cas[i].nom;
    EXPECT_TRUE(b[QStringLiteral("bAuto")].actif && b[QStringLiteral("bRien")].actif && b[QStringLiteral("bARL")].actif);
    EXPECT_FALSE(b[QStringLiteral("bEnvoi")].actif || b[QStringLiteral("bTrans")].actif) << cas[i].nom;
  }
  // A mark enables the preparation; after a click in "Sél" the row's own commands are enabled.
  controleur_->ClicGrille(LigneDe(codes[3]), 7);
  EXPECT_TRUE(modele_.boutons[QStringLiteral("bEnvoi")].actif);
  // codes[3] is the signed E invoice, for which bSigner was off after the click in column 2; after
  // a click in column 7 the button no longer depends on the invoice's state.
  EXPECT_TRUE(modele_.boutons[QStringLiteral("bSigner")].actif);
  // After a reload the selection is the first cell: the row commands are off.
  modele_.listeARecharger = true;
  // The tick sees the reload flag and rebuilds the list. The mark goes with the old list, so
  // bEnvoi turns off again, while bAuto needs no selected row.
  controleur_->Tick();
  EXPECT_FALSE(modele_.boutons[QStringLiteral("bSigner")].actif);
  EXPECT_FALSE(modele_.boutons[QStringLiteral("bEnvoi")].actif);
  EXPECT_TRUE(modele_.boutons[QStringLiteral("bAuto")].actif);
}

// Keys typed in the grid add up, and the last one of the sequence cancels the selected invoice
// with its linked one, without a question.
TEST_P(SignFSE, LaSequenceCacheeAnnuleLaFactureEtSonAssociee) {
  Facture f;
  f.signee = -1;
  const qint32 fse = Ajouter(f);
  const qint32 dre = Ajouter(f);
  Lier(fse, dre);
  const qint32 autre = Ajouter(f);
  modele_.filtres = Toutes();
  controleur_->LoadFS();
  controleur_->ClicGrille(LigneDe(fse), 1);
  // The two stray letters in front must not spoil the sequence, and nothing may be cancelled
  // before the final star: the count stays 0 here.
  for (QChar c : QStringLiteral("xx/tornade")) controleur_->ToucheGrille(c);
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_ANNULEE <> 0")), 0);
  controleur_->ToucheGrille(u'*');
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_ANNULEE <> 0 "
                                                            "AND SDES_CODE IN (?, ?)"),
                                {fse, dre}),
            2);
  // The third invoice, linked to neither, proves that the cancellation stops at the pair.
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("SELECT SDES_ANNULEE FROM stockage_DES WHERE SDES_CODE = ?"),
                                {autre}),
            0);
  QFile journal(CheminJournal(ctx_->espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // The journal is read as Latin-1, where the degree sign is a single byte. Written as UTF-8 it
  // would take two bytes and this search would find nothing.
  EXPECT_TRUE(QString::fromLatin1(journal.readAll()).contains(QStringLiteral("Facture N° %1 annul").arg(fse)));
  EXPECT_TRUE(boites_.questions().empty());
}

// Each tab remembers that its defaults were applied, so that coming back to it does not undo the
// user's ticks. The dialog and the closing reset that memory.
TEST_P(SignFSE, FiltresParDefautUneFoisParOngletEtApresLeDialogue) {
  const QString& ini = ctx_->fichierinilocal;
  // No key in the INI: the PdT tab checks every box but "Toutes", "Trans. en cours" and "Transmises / Traitées".
  EXPECT_TRUE(controleur_->ChargerSelectionsDefaut());
  EXPECT_EQ(modele_.filtres.cases, (std::array<bool, 9>{false, true, true, true, true, true, false, false, true}));
  EXPECT_TRUE(modele_.listeARecharger);
  // Applied once: the user's ticks stay until the dialog is used.
  modele_.filtres.cases[8] = false;
  EcrireTexte(ini, "signfse", "PraticienDef", QStringLiteral("2"));
  // The call returns false because the boxes of this tab are already set, yet it still reads the
  // default practitioner again: 2, written just before.
  EXPECT_FALSE(controleur_->ChargerSelectionsDefaut());
  EXPECT_FALSE(modele_.filtres.cases[8]);
  EXPECT_EQ(modele_.praticienDefaut, 2);
  // The TLA tab has its own defaults, applied at its first selection.
  modele_.filtres.tla = true;
  EXPECT_TRUE(controleur_->ChargerSelectionsDefaut());
  EXPECT_EQ(modele_.filtres.cases, (std::array<bool, 9>{false, false, false, false, true, true, false, false, false}));
  // The dialog writes only its keys; afterwards the selected tab takes them at once.
  EcrireCasesParDefaut(ini, true, {true, true, true, true, false, true, true, true, true});
  // Keys are numbered from 1, so TLACheck1Def is box 0. The TLA tab owns boxes 0, 4 and 5 only:
  // the others were passed as true but get no key, and TLACheck2Def reads empty.
  EXPECT_EQ(LireTexte(ini, "signfse", "TLACheck1Def"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(ini, "signfse", "TLACheck2Def"), QString());
  // The TLA tab is the selected one, so it takes the new values now: boxes 0 and 5, box 4 having
  // been saved as false.
  EXPECT_TRUE(controleur_->ApresParamSelections());
  EXPECT_EQ(modele_.filtres.cases, (std::array<bool, 9>{true, false, false, false, false, true, false, false, false}));
  EXPECT_FALSE(modele_.filtresPdTCharges);  // the PdT tab takes its defaults at the next switch
  // Back to the installation settings: empty keys, the readers' defaults.
  EffacerCasesParDefaut(ini, true);
  EXPECT_EQ(CasesParDefaut(ini, true), (std::array<bool, 9>{false, false, false, false, true, true, false, false, false}));
  EcrireCasesParDefaut(ini, false, {true, false, false, false, false, false, false, false, false});
  EXPECT_EQ(CasesParDefaut(ini, false), (std::array<bool, 9>{true, false, false, false, false, false, false, false, false}));
  // The closing forgets what was applied.
  controleur_->Decharger();
  EXPECT_FALSE(modele_.filtresTLACharges);
}

// The periodic tick carries out what other actions merely request by flags: the first one only
// declares the window ready, later ones reload and then mark. The reload must come first, since
// the marks belong to the rows of the new list.
TEST_P(SignFSE, LeTickSertLaSelectionAutoDuNouvelOnglet) {
  Facture f;
  f.signee = -1;
  const qint32 signee = Ajouter(f);
  modele_.filtres = Toutes();
  EXPECT_FALSE(modele_.fenetrePrete);
  controleur_->Tick();
  EXPECT_TRUE(modele_.fenetrePrete);
  EXPECT_TRUE(modele_.liste.lignes.isEmpty());  // no reload was asked
  modele_.listeARecharger = modele_.selectionAutoAFaire = true;
  controleur_->Tick();
  EXPECT_TRUE(Marquee(signee));
  EXPECT_FALSE(modele_.selectionAutoAFaire);
  // selectauto 0: the reload only.
  modele_.selectionAuto = 0;
  modele_.listeARecharger = modele_.selectionAutoAFaire = true;
  controleur_->Tick();
  // The reload dropped the mark of the previous tick and the setting at 0 kept it from coming
  // back, so this checks both at once.
  EXPECT_FALSE(Marquee(signee));
}

// The level is 0 for no terminal function, 1 for all but the workstation invoices, 2 for all. The
// second half checks how the level turns the tab's buttons on and off.
TEST_P(SignFSE, NiveauTLADuPraticienEtBoutonsDeLOngletTLA) {
  BasesDonnees& b = *ctx_->bases;
  struct Cas {
    const char* specialite;
    int niveau;
  };
  // 21 gives all functions, the listed specialities none, else the category: A all, R all but PdT, H and B none.
  const std::vector<Cas> cas{{"21", 2}, {"06", 0}, {"38", 0}, {"24", 2}, {"01", 1}, {"50", 0}, {"39", 0}, {"", 0}};
  ctx_->parametres.tlaactif = true;
  for (const Cas& c : cas) {
    b.executer(QStringLiteral("UPDATE praticien SET specialite = ? WHERE IdPS = 1"), {QString::fromLatin1(c.specialite)});
    EXPECT_EQ(PraticienAutoriseTLA(*ctx_, 1), c.niveau) << c.specialite;
  }
  EXPECT_EQ(PraticienAutoriseTLA(*ctx_, 99), 0);  // no row
  EcrireTexte(ctx_->fichierinilocal, "general", "toutTLA", QStringLiteral("1"));
  // Practitioner 1 is left with the empty speciality of the last case, level 0, so the 2 comes
  // from toutTLA alone. Below, tlaactif at false wins even over that key.
  EXPECT_EQ(PraticienAutoriseTLA(*ctx_, 1), 2);
  ctx_->parametres.tlaactif = false;
  EXPECT_EQ(PraticienAutoriseTLA(*ctx_, 1), 0);
  // Put back to 0, or toutTLA would give both practitioners every function and hide the effect of
  // their specialities in what follows.
  EcrireTexte(ctx_->fichierinilocal, "general", "toutTLA", QStringLiteral("0"));

  // The TLA tab: choosing a practitioner refreshes the commands at once, before the reload.
  ctx_->parametres.tlaactif = true;
  b.executer(QStringLiteral("UPDATE praticien SET specialite = '50' WHERE IdPS = 1"));
  b.executer(QStringLiteral("UPDATE praticien SET specialite = '01' WHERE IdPS = 2"));
  Facture f;
  f.emplacement = QStringLiteral("TLA");
  f.signee = -1;
  Ajouter(f);
  modele_.filtres = Toutes(true);
  controleur_->LoadFS();
  int selection = 0;
  modele_.praticiens = ChargerPraticiens(b, 0, 0, selection);
  ASSERT_EQ(modele_.praticiens.size(), 2);
  // Writes bTLA3 to bTLA6 as four digits, 1 for enabled: "1010" means bTLA3 and bTLA5 are on.
  auto actifs = [&] {
    QString t;
    for (int i = 3; i <= 6; ++i) t += modele_.boutons[QStringLiteral("bTLA%1").arg(i)].actif ? u'1' : u'0';
    return t;
  };
  // Positions in the drop-down count from 1, since 0 is "(Tous)". The order of the two names is
  // not assumed: if practitioner 2 comes first, albert is 1 and martin is 3 - 1 = 2.
  const int albert = modele_.praticiens[0].idps == 2 ? 1 : 2, martin = 3 - albert;
  controleur_->ChoisirPraticien(martin);  // H: no terminal function
  // The reload is only requested here and no tick runs in this test, so the button states checked
  // next come from the choice itself.
  EXPECT_TRUE(modele_.listeARecharger);
  EXPECT_EQ(modele_.filtres.idpsPraticien, 1);
  EXPECT_EQ(actifs(), QStringLiteral("0010"));  // no row marked: bTLA4 and bTLA6 off
  controleur_->ChoisirPraticien(albert);  // R: all but the workstation invoices
  EXPECT_EQ(actifs(), QStringLiteral("1010"));
  controleur_->ChoisirPraticien(0);  // "(Tous)"
  EXPECT_EQ(modele_.filtres.idpsPraticien, 0);
  EXPECT_EQ(actifs(), QStringLiteral("0000"));
}

// The card check is a callback supplied by the neighbouring area. This one refuses and counts its
// calls.
TEST_P(SignFSE, CarteDuCentreDeSante) {
  // The card check itself (the card read in the reader) is the terminal
  // area's (tests of tla); here the preparation's use of it.
  int verifications = 0;
  VoisinsSignFSE voisins;
  voisins.verifierCPS = [&verifications] {
    ++verifications;
    return false;
  };
  // Replaces the fixture's controller with one that knows the callback; the model is the same, so
  // the helpers go on working.
  controleur_ = std::make_unique<ControleurSignFSE>(*ctx_, modele_, voisins);
  // The preparation stops before any lot when the card is refused.
  Facture f;
  f.signee = -1;
  Ajouter(f);
  modele_.filtres = Toutes();
  controleur_->LoadFS();
  controleur_->SelectionAuto();
  EXPECT_FALSE(controleur_->Preparer());
  // A refused card leaves the mark in place, so the user can start again without selecting anew.
  EXPECT_EQ(modele_.marques, std::vector<bool>{true});
  EXPECT_EQ(verifications, 1);
}

// Covers the text of the view for an invoice in no lot, in a lot without acknowledgement, in an
// acknowledged lot, and for an unknown number, then the button that leads to a view.
TEST_P(SignFSE, VueDeLAccuseDeReception) {
  BasesDonnees& b = *ctx_->bases;
  b.executer(QStringLiteral("INSERT INTO ARL (ARL_NO_LOT, ARL_TYPE_CODE_TRAIT, ARL_CODE_TRAIT, ARL_LIBELLE_TRAIT) VALUES "
                            "('007', '3', '3002', 'CPS EN OPPOSITION')"));
  // Reads the key of the row just inserted, which the lot below needs in ENV_CODE_ARL to point to
  // its acknowledgement.
  QSqlQuery arl = b.executer(QStringLiteral("SELECT max(ARL_CODE) FROM ARL"));
  ASSERT_TRUE(arl.next());
  QSqlQuery l = b.executer(
      QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ARL_NO_LOT, ENV_CODE_ARL) VALUES (4, 7, ?) RETURNING ENV_CODE"),
      {arl.value(0)});
  ASSERT_TRUE(l.next());
  const qint32 lot = l.value(0).toInt();
  const qint32 sansARL = Lot(3, 8);
  Facture f;
  f.signee = -1;
  const qint32 libre = Ajouter(f);
  f.nolot = lot;
  const qint32 acquittee = Ajouter(f);
  f.nolot = sansARL;
  const qint32 envoyee = Ajouter(f);

  qint32 n = libre;
  VueAccuseReception v = TexteAccuseReception(*ctx_, n);
  EXPECT_EQ(v.titre, QStringLiteral("Accusé de réception"));
  EXPECT_TRUE(v.texte.contains(QStringLiteral("Lot : la facture n'est dans aucun lot.")));
  EXPECT_TRUE(v.texte.contains(QStringLiteral("Patient : DUPONT JEAN")));
  n = envoyee;
  EXPECT_TRUE(TexteAccuseReception(*ctx_, n).texte.contains(QStringLiteral("Accusé de réception : non reçu")));
  // The number is passed by reference: given 0 and a lot, the function puts in n the invoice it
  // found, which is checked just after.
  n = 0;  // the lot's first invoice
  v = TexteAccuseReception(*ctx_, n, lot);
  EXPECT_EQ(n, acquittee);
  EXPECT_TRUE(v.texte.contains(QStringLiteral("Lot envoyé : 7 (lot interne %1)").arg(lot)));
  // The label was stored in capitals, but the view shows it in ordinary case, so its text cannot
  // be compared with the raw column.
  EXPECT_TRUE(v.texte.contains(QStringLiteral("Code de traitement : 3002 (CPS en opposition)")));
  EXPECT_TRUE(boites_.questions().empty());
  n = 999;
  // An unknown number reports trouvee as false and opens the first message box of this test.
  EXPECT_FALSE(TexteAccuseReception(*ctx_, n).trouvee);
  ASSERT_EQ(boites_.questions().size(), 1u);

  // bARL hands the selected invoice to the view; an empty list does nothing.
  QList<qint32> vues;
  VoisinsSignFSE voisins;
  voisins.visualiserFacture = [&](qint32 code) { vues << code; };
  ControleurSignFSE c(*ctx_, modele_, voisins);
  modele_.filtres = Toutes();
  modele_.filtres.nofse = QStringLiteral("999");
  c.LoadFS();
  c.VisualiserARL();
  EXPECT_TRUE(vues.isEmpty());
  modele_.filtres.nofse = QString::number(envoyee);
  c.LoadFS();
  // After a load no row is chosen yet, so the row is clicked before asking for the view.
  c.ClicGrille(1, 2);
  c.VisualiserARL();
  EXPECT_EQ(vues, QList<qint32>{envoyee});
}

// Runs each TEST_P of this fixture once per engine, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Moteurs, SignFSE, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

// Checks both sides of the row limit: one row too many sets tronquee, exactly the maximum does
// not, though both lists have the same size.
TEST(ListeFS, AuPlus16351Lignes) {
  data::test::BasesDeTest b(Moteur::SQLite);
  // One transaction for all the inserts: committing each of these thousands of rows separately
  // would make the test very slow on SQLite.
  b->enTransaction([&] {
    for (int i = 0; i < LignesMaximum + 1; ++i)
      b->executerPreparee(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT) VALUES (?)"), {QStringLiteral("P")});
  });
  FiltresListe f;
  f.cases[0] = true;
  ListeFS l = ChargerListe(*b, f);
  EXPECT_EQ(l.lignes.size(), LignesMaximum);
  EXPECT_TRUE(l.tronquee);
  b->executer(QStringLiteral("DELETE FROM stockage_DES WHERE SDES_CODE = (SELECT max(SDES_CODE) FROM stockage_DES)"));
  l = ChargerListe(*b, f);
  EXPECT_EQ(l.lignes.size(), LignesMaximum);
  EXPECT_FALSE(l.tronquee);
  // The month in the workstation's language.
  const QLocale avant;
  // The default locale is shared by the whole process; avant, built without argument, holds the
  // one in force and is put back at the end for the other tests.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(TitreListe(3, QDate(2026, 12, 14)), QStringLiteral("Préparation des factures [3 facture(s)] - 14 décembre 2026"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  EXPECT_EQ(TitreListe(3, QDate(2026, 12, 14)), QStringLiteral("Préparation des factures [3 facture(s)] - 14 December 2026"));
  QLocale::setDefault(avant);
}

// Weeks begin on Sunday and week 1 is the one holding 1 January. So Saturday 3 January 2026 is
// still week 1 and Sunday the 4th opens week 2. The same week is written in two ways: unpadded in
// the address, 20262, and with two digits in the stored key, 202602.
TEST(Actualites, SemaineEtCleDejavuADeuxChiffres) {
  struct Cas {
    QDate jour;
    int semaine;
    const char* adresse;
    const char* cle;
  };
  // 1 January 2026 is a Thursday: its week began on Sunday 28 December.
  const std::vector<Cas> cas{{QDate(2026, 1, 1), 1, "20261", "202601"},  {QDate(2026, 1, 3), 1, "20261", "202601"},
                             {QDate(2026, 1, 4), 2, "20262", "202602"},  {QDate(2026, 3, 1), 10, "202610", "202610"},
                             {QDate(2026, 12, 31), 53, "202653", "202653"}, {QDate(2023, 1, 1), 1, "20231", "202301"}};
  for (const Cas& c : cas) {
    EXPECT_EQ(SemaineActualites(c.jour), c.semaine) << c.jour.toString().toStdString();
    EXPECT_EQ(TexteSemaineAdresse(c.jour), QLatin1String(c.adresse));
    EXPECT_EQ(CleSemaineDejavu(c.jour), QLatin1String(c.cle));
  }
  // Week 5 of 2027 comes after week 52 of 2026 once both keys have two digits.
  EXPECT_TRUE(ActualitesAOuvrir(QDate(2027, 1, 28), 0, QStringLiteral("202652")));
  // The week already seen is not opened again; below, a second argument of 1 blocks the opening
  // even with an old key, and an empty key counts as nothing seen yet.
  EXPECT_FALSE(ActualitesAOuvrir(QDate(2027, 1, 28), 0, CleSemaineDejavu(QDate(2027, 1, 28))));
  EXPECT_FALSE(ActualitesAOuvrir(QDate(2027, 1, 28), 1, QStringLiteral("0")));
  EXPECT_TRUE(ActualitesAOuvrir(QDate(2027, 1, 28), 0, QString()));
}

TEST(FiltresSignFSE, BoiteDeDateEtTouchesDesChiffres) {
  // Eight digits of 12 May 2024 end as a date; the six-digit stage ending in 20 is left alone.
  EXPECT_EQ(FormaterDateFiltre(QStringLiteral("120520")), QStringLiteral("120520"));
  EXPECT_EQ(FormaterDateFiltre(QStringLiteral("12052024")), QStringLiteral("12/05/2024"));
  // There is no 31 February, so the digits stay as typed instead of becoming a date.
  EXPECT_EQ(FormaterDateFiltre(QStringLiteral("31022024")), QStringLiteral("31022024"));
  EXPECT_TRUE(DateFiltreValide(QStringLiteral("12/05/2024")));
  // Only a complete, existing date with two-digit day and month is valid here. "12/05" is refused
  // even though the list filter itself accepts such a prefix.
  for (const char* t : {"", "12/05", "31022024", "31/02/2024", "1/5/2024"})
    EXPECT_FALSE(DateFiltreValide(QString::fromLatin1(t))) << t;
  struct Cas {
    const char* avant;
    int touche;
    const char* apres;
    int reste;  // 0: swallowed
  };
  // On a complete date the shortcut keys move it: + and ) by one day forward and back, y one year
  // forward, n one month back, and the key is swallowed. On an incomplete or empty text there is
  // no date to move, so the key goes through, the colon becoming a slash.
  const std::vector<Cas> cas{{"12/05/2024", '+', "13/05/2024", 0}, {"12/05/2024", 'y', "12/05/2025", 0},
                             {"12/05/2024", 'n', "12/04/2024", 0}, {"12/05/2024", ')', "11/05/2024", 0},
                             {"12/05", ':', "12/05", '/'},          {"12/05/2024", '1', "12/05/2024", '1'},
                             {"", 'y', "", 'y'}};
  for (const Cas& c : cas) {
    QString texte = QString::fromLatin1(c.avant);
    // Changes texte in place and returns the key left to process, so both have to be checked.
    EXPECT_EQ(ToucheDate(texte, c.touche, false), c.reste) << c.avant << " " << char(c.touche);
    EXPECT_EQ(texte, QString::fromLatin1(c.apres));
  }
  // On a French keyboard é and 2 share a key, so digits can be typed without Shift.
  EXPECT_EQ(ToucheRecherche(0xE9, false), '2');  // é
  EXPECT_EQ(ToucheRecherche('-', true), '-');
  EXPECT_EQ(ToucheRecherche('A', false), 'A');
}

// Follows the two settings through the INI: the address read when opening, and the marks written
// when closing.
TEST(Actualites, AdresseEtFermeture) {
  velorand::testing::TempWorkspace dossier;
  const QString ini = QString::fromStdString(dossier.path("vlsoin.ini"));
  EXPECT_EQ(AdresseActualites(ini, QDate(2027, 1, 28)), QString());  // no address: nothing is fetched
  EcrireTexte(ini, "actualites", "adresse", QStringLiteral("http://127.0.0.1:8080/actu"));
  // 28 January 2027 falls in week 5, which gives 20275 here, without the leading zero that the key
  // 202705 has further down.
  EXPECT_EQ(AdresseActualites(ini, QDate(2027, 1, 28)), QStringLiteral("http://127.0.0.1:8080/actu/20275.htm"));
  // With both flags false, closing must leave no trace, so the same week can be offered again.
  FermerActualites(ini, QDate(2027, 1, 28), false, false);
  EXPECT_EQ(LireTexte(ini, "actualites", "dejavu"), QString());
  FermerActualites(ini, QDate(2027, 1, 28), true, true);
  EXPECT_EQ(LireTexte(ini, "actualites", "dejavu"), QStringLiteral("202705"));
  EXPECT_EQ(LireTexte(ini, "actualites", "aucune"), QStringLiteral("1"));
}

// Reads the digits at the start, skipping blanks even between them, and stops at the first other
// character: " 1 2x" gives 12. Text without leading digits gives 0, the value that the number
// filter takes as no condition.
TEST(ListeFS, NombreDebut) {
  const std::vector<std::pair<const char*, qint64>> cas{{"12", 12}, {" 1 2x", 12}, {"abc", 0}, {"", 0}, {"007", 7}, {"12.5", 12}};
  for (const auto& [t, n] : cas) EXPECT_EQ(NombreDebut(QString::fromLatin1(t)), n) << t;
}

}  // namespace
