// Storing the detailed entry into the care sheet, the window's commands
// (OK, Cancel, the copy of the first NGAP row, the executant list and card),
// the opener's test and the biology lists, on the test's own reference and
// real bases.
#include "acts/detail/tests/detail_test.h"

#include "acts/detail_biologie.h"
#include "common/journal.h"
#include "common/profil.h"

#include <QFile>
#include <QSqlQuery>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class StockageDetail : public AvecSaisieDetaillee {
 protected:
  // Leaves the window closed, since the acts a test starts from have to be in the sheet before the
  // opening.
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    Situation();
  }
  // Reads the whole log again at each call, so lines written since the last call are seen. A log
  // that cannot be opened gives an empty string, which fails a search for a line instead of
  // stopping the test.
  QString Journal() {
    QFile f(CheminJournal(ctx->espace));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  const sheet::lignesaisie& Ligne0() const { return ctx->feuille.saisiefse[0]; }
  // The slot number is the index itself: the tests put their first act in slot 1, not 0.
  const sheet::prestation_facturee& Slot(int s) const {
    return ctx->feuille.facfse.prest[static_cast<std::size_t>(s)];
  }
};

// The act added in the window goes through the whole store twice: on an empty line, then behind an
// NGAP act. In the second case "ABC+" takes four characters, so the new token begins at position
// 5, counted from 1.
TEST_F(StockageDetail, LesActesAjoutesPrennentUnePlaceUnePositionEtUnJeton) {
  const struct {
    const char* cas;
    const char* texte;  // an NGAP act typed before, in slot 1; empty: none
    const char* attendu;
    qint16 position;
  } cas[] = {{"empty text", "", "AAAA001", 1}, {"three characters", "ABC", "ABC+AAAA001", 5}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    // Without a new sheet the second case would find the first one's act still in slot 1 and in
    // the line's text.
    ctx->feuille = sheet::EtatFeuille{};
    ctx->feuille.saisieactes.ActesSaisis.clear();
    if (*c.texte) Acte(0, 1, c.texte, false);
    OuvrirVide();
    Ajouter("AAAA001");
    ASSERT_TRUE(controleur->DET_StockageTravail());
    // The added act takes the first free slot: 2 when the NGAP act holds slot 1, otherwise 1.
    const int slot = *c.texte ? 2 : 1;
    EXPECT_EQ(Ligne0().prestasaisie, QString::fromLatin1(c.attendu));
    // prestfac counts from 0 while slots count from 1, so the line's second act is at index 1 and
    // holds slot 2.
    EXPECT_EQ(Ligne0().prestfac[*c.texte ? 1 : 0], slot);
    EXPECT_EQ(Slot(slot).presta, QStringLiteral("AAAA001"));
    EXPECT_TRUE(Slot(slot).prestaCCAM);
    EXPECT_EQ(Slot(slot).quantite, Decimal::Entier(1));
    const auto& jetons = ctx->feuille.saisieactes.ActesSaisis;
    ASSERT_FALSE(jetons.isEmpty());
    EXPECT_EQ(jetons.last().actesaisi, QStringLiteral("AAAA001"));
    EXPECT_EQ(jetons.last().debutgroupe, c.position);
    EXPECT_EQ(jetons.last().nombreactes, 1);
    EXPECT_EQ(jetons.last().coefsaisi, QStringLiteral("1"));
    // Work lines number the CCAM acts alone: the added act is W(1) even when it stands second on
    // the line. The store gives it back the slot it took.
    EXPECT_EQ(W(1).numprest, slot);
  }
}

// A store that runs out of slots must be all or nothing. Slots 1 to 200 are taken and two acts
// wait: one message appears, OK returns false, and neither the line's text, its slots nor its
// tokens have moved.
TEST_F(StockageDetail, SansPlaceRienNEstEnregistreEtLaFenetreReste) {
  for (int s = 1; s <= 200; ++s) ctx->feuille.facfse.prest[static_cast<std::size_t>(s)].presta = QStringLiteral("X");
  OuvrirVide();
  Ajouter("AAAA001");
  Ajouter("FFFF006");
  ASSERT_EQ(detail().lignesCCAM.size(), 2);
  const auto avant = ctx->feuille;
  // Called for its effect: the boxes shown so far are taken out, so the next call returns those of
  // the OK alone.
  Boites();
  // Turns off the check made by OK, so that the refusal can only come from the store.
  EcrireTexte(ctx->fichierinilocal, "FORCAGE_DEBUG", "ControleDetailOK", QStringLiteral("1"));
  EXPECT_FALSE(controleur->Command1Click());
  EXPECT_EQ(Boites(), QStringList{N("Velorand|DET_StockageTravail : Impossible de trouver une place dans le tableau "
                                    "des prestations pour l'acte FFFF006")});
  // Slot 201 exists in the table but lies past the last usable one; it must stay empty.
  EXPECT_EQ(Slot(201).presta, QString());
  EXPECT_EQ(Ligne0().prestasaisie, avant.saisiefse[0].prestasaisie);
  EXPECT_EQ(Ligne0().prestfac, avant.saisiefse[0].prestfac);
  EXPECT_EQ(ctx->feuille.saisieactes.ActesSaisis.size(), avant.saisieactes.ActesSaisis.size());
  // 0 means that the work line has no slot. The first act must not keep a number from a store that
  // was given up.
  EXPECT_EQ(W(1).numprest, 0);
}

TEST_F(StockageDetail, PartAMOTauxPlafondEtCodesForces) {
  Acte(0, 1, "AAAA001");
  Acte(0, 2, "FFFF006");
  Acte(0, 3, "EEEE005");
  Acte(0, 4, "C", false).rembcomp = m("3");
  ctx->cartes.praticien.utilisationSTS = true;
  OuvrirVide();
  W(1).baseremb = m("23.00");
  W(1).tauxremb = 70;
  W(1).rembamo = m("1");
  W(2).baseremb = m("50");
  W(2).tauxremb = 110;
  W(2).montantpaye = m("40");
  W(3).donneeforcee[4] = true;
  W(3).rembamo = m("7.77");
  // Two forced errors of line 2 in the list's order, one listed but not
  // forced, one of another check naming no work line.
  for (int k : {29, 1, 30}) W(2).controles[static_cast<std::size_t>(k)].force = k != 30;
  ctx->actes.erreursCCAM = {{2, 29, N("a")}, {2, 30, N("b")}, {2, 1, N("c")}, {0, 1, N("d")}, {9, 1, N("e")}};
  ASSERT_TRUE(controleur->DET_StockageTravail());
  EXPECT_EQ(Slot(1).rembamo, m("16.10"));
  EXPECT_EQ(Slot(2).rembamo, m("40"));
  EXPECT_EQ(Slot(3).rembamo, m("7.77"));
  EXPECT_EQ(Slot(2).forcageCCAM.nb, 2);
  // The codes are kept from index 1, hence mid(1, 2). They follow erreursCCAM, where check 29
  // comes before check 1, and not the order of the check numbers.
  EXPECT_EQ(Slot(2).forcageCCAM.elements.mid(1, 2), (QStringList{N("CC7"), N("CC8")}));
  EXPECT_EQ(Slot(1).forcageCCAM.nb, 0);
  EXPECT_EQ(Slot(1).rembcomp, Montant());
  EXPECT_EQ(Slot(4).rembcomp, Montant());
  // A rate of 100 never caps.
  ctx->cartes.praticien.utilisationSTS = false;
  // Opening again rebuilds the work lines from the sheet, so the amounts have to be set anew.
  OuvrirVide();
  W(2).tauxremb = 100;
  W(2).baseremb = m("50");
  W(2).montantpaye = m("40");
  ASSERT_TRUE(controleur->DET_StockageTravail());
  // The 40 paid is below the 50 due, yet the share stays at 50, unlike the line at 110% above.
  EXPECT_EQ(Slot(2).rembamo, m("50"));
}

// The executant's fields are trimmed and cut on their way to the sheet. " 123456789 " gives the
// number 12345678 and the key 9, "245" keeps its first two characters, and a Text5 that is not a
// number becomes "0".
TEST_F(StockageDetail, LieuDeLExecutantEtChampsNGAP) {
  Acte(0, 1, "C", false);
  OuvrirVide();
  modele->definirTexte(QStringLiteral("Text1"), QStringLiteral(" 123456789 "));
  modele->definirTexte(QStringLiteral("Text2"), QStringLiteral(" 01"));
  modele->definirTexte(QStringLiteral("Text3"), QStringLiteral("245"));
  modele->definirTexte(QStringLiteral("Text5"), QStringLiteral("x"));
  modele->definirTexte(QStringLiteral("NoFINESS"), QStringLiteral("123"));
  modele->definirValeur(QStringLiteral("Option1"), 1);
  // Set in the work line without going through a field: the store reads lignesDetail, whose row 0
  // is the NGAP act of slot 1.
  detail().lignesDetail[0].qualifdep = QStringLiteral("D");
  ASSERT_TRUE(controleur->DET_StockageTravail());
  const sheet::executant& e = Ligne0().executantligne;
  EXPECT_EQ(e.numident, QStringLiteral("12345678"));
  EXPECT_EQ(e.cleident, QStringLiteral("9"));
  EXPECT_EQ(e.specia, QStringLiteral("01"));
  EXPECT_EQ(e.zonetarif, QStringLiteral("24"));
  EXPECT_EQ(e.codeconv, QStringLiteral("0"));
  EXPECT_EQ(e.lieuexercice, QStringLiteral("123"));
  EXPECT_EQ(Ligne0().lieuexec, 1);
  EXPECT_EQ(Slot(1).qualifdep, QStringLiteral("D"));
  EXPECT_EQ(Ligne0().prestasaisie, QStringLiteral("C"));
}

// The same act goes through OK twice, with the check off and then on. The first is stored and
// recomputed once; the second is refused, and the counter still at 1 shows that the refusal came
// before any recomputation.
TEST_F(StockageDetail, OKSansLeControlePuisUnControleRefuse) {
  Acte(0, 1, "BBBB002");
  int recalculs = 0;
  OuvertureDetail o;
  o.recalculer = [&] { ++recalculs; };
  OuvrirVide(o);
  ctx->actes.erreursCCAM = {{1, 1, N("Acte non valide")}};
  EcrireTexte(ctx->fichierinilocal, "FORCAGE_DEBUG", "ControleDetailOK", QStringLiteral("1"));
  modele->definirTexte(QStringLiteral("Text2"), QStringLiteral("31"));
  modele->definirTexte(QStringLiteral("Text1"), QStringLiteral("123456789"));
  EXPECT_TRUE(controleur->Command1Click());
  EXPECT_EQ(recalculs, 1);
  EXPECT_EQ(Ligne0().executantligne.specia, QStringLiteral("31"));
  // Passing over the check leaves a trace in the event log.
  EXPECT_TRUE(Journal().contains(QStringLiteral("ControleDetailOK")));
  // The practitioner's CCAM settings were kept at the opening; no practitioner row: speciality 01.
  QSqlQuery q = ctx->bases->executer(QStringLiteral("select count(*) from CCAM_InfosPraticien where IdPS = 1"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  q.finish();
  EXPECT_EQ(controleur->specialitePraticien(), QStringLiteral("01"));
  // With the check: refused, nothing changes, nothing is recomputed.
  EcrireTexte(ctx->fichierinilocal, "FORCAGE_DEBUG", "ControleDetailOK", QStringLiteral("0"));
  OuvrirVide(o);
  modele->definirTexte(QStringLiteral("Text2"), QStringLiteral("45"));
  // Copied after "45" was typed: the field's text stays in the window until OK accepts it, so the
  // sheet still holds the "31" of the first OK.
  const auto avant = ctx->feuille.saisiefse[0];
  EXPECT_FALSE(controleur->Command1Click());
  EXPECT_EQ(recalculs, 1);
  EXPECT_EQ(Ligne0().executantligne.specia, avant.executantligne.specia);
  EXPECT_EQ(Ligne0().preventioncommune, avant.preventioncommune);
}

// The callbacks write their names into one list, which checks their order as well as their number:
// pathway first, then the recomputation, then the focus on the save button.
TEST_F(StockageDetail, OKEcritAppareilPreventionEtDemandeLeParcours) {
  Acte(0, 1, "C", false).ep = QStringLiteral(" ");
  QStringList appels;
  OuvertureDetail o;
  o.parcours = [&] { appels << QStringLiteral("parcours"); };
  o.recalculer = [&] { appels << QStringLiteral("recalculer"); };
  o.focaliserEnregistrement = [&] { appels << QStringLiteral("enregreg"); };
  ctx->cartes.praticien.specialiteparcours = true;
  OuvrirVide(o);
  // The item's attached number, 7, is what gets stored, not its index in the list, 0.
  modele->ajouterElement(QStringLiteral("radionbis"), QStringLiteral("Appareil 7"), 7);
  modele->definirIndex(QStringLiteral("radionbis"), 0);
  modele->definirValeur(QStringLiteral("preventioncommune"), 1);
  modele->definirTexte(QStringLiteral("cprevc"), QStringLiteral("P1"));
  ASSERT_TRUE(controleur->Command1Click());
  EXPECT_EQ(Ligne0().appasaisi, 7);
  EXPECT_TRUE(Ligne0().preventioncommune);
  EXPECT_EQ(Ligne0().cpreventionc, QStringLiteral("P1"));
  EXPECT_EQ(appels, (QStringList{N("parcours"), N("recalculer"), N("enregreg")}));
  // Without the pathway speciality, no pathway; the box unticked empties the text.
  ctx->cartes.praticien.specialiteparcours = false;
  appels.clear();
  OuvrirVide(o);
  modele->definirValeur(QStringLiteral("preventioncommune"), 0);
  ASSERT_TRUE(controleur->Command1Click());
  EXPECT_FALSE(Ligne0().preventioncommune);
  EXPECT_EQ(Ligne0().cpreventionc, QString());
  // No device is picked after the second opening, so the one stored by the first OK has to survive
  // it.
  EXPECT_EQ(Ligne0().appasaisi, 7);
  EXPECT_EQ(appels, (QStringList{N("recalculer"), N("enregreg")}));
}

// A date typed again that is no real date stops OK with a message. The second half calls
// DET_NatureAssurance on the sheet's flags directly, with no new opening.
TEST_F(StockageDetail, DateDeSoinsRetapeeEtNatureDAssurance) {
  Acte(0, 1, "AAAA001");
  OuvrirVide();
  modele->definirTexte(Indice("datprest", 0), QStringLiteral("32/13/2025"));
  Boites();
  EXPECT_FALSE(controleur->Command1Click());
  EXPECT_EQ(Boites(), QStringList{N("Velorand|La date des prestations « 32/13/2025 » n'est pas une date valide.")});
  const struct {
    const char *acct, *mat, *prev, *smg, *nature;
  } cas[] = {{"O", "O", "N", "N", "AT"}, {"N", "O", "O", "N", "MA"}, {"", "", "O", "O", "PM"},
             {"N", "N", "N", "O", "SG"}, {"", "", "", " ", "AS"}};
  // The first flag at "O" decides, in the order of the columns: "O", "O" gives AT although
  // maternity is set too, and prevention wins over smgfse. With none at "O", empty or blank
  // included, the result is AS.
  for (const auto& c : cas) {
    sheet::facture& f = ctx->feuille.facfse;
    f.acctfse = QString::fromLatin1(c.acct);
    f.matfse = QString::fromLatin1(c.mat);
    f.prevention = QString::fromLatin1(c.prev);
    f.smgfse = QString::fromLatin1(c.smg);
    EXPECT_EQ(controleur->DET_NatureAssurance(), QString::fromLatin1(c.nature));
  }
}

// A store also counts the act in CCAM_Praticien: one store, a frequency of 1.
TEST_F(StockageDetail, FrequencesApresLEnregistrement) {
  Acte(0, 1, "AAAA001");
  OuvrirVide();
  W(1).montantpersonnelpresta = m("12.83");
  ASSERT_TRUE(controleur->DET_StockageTravail());
  QSqlQuery q = ctx->bases->executer(QStringLiteral("select frequence from CCAM_Praticien where code_acte = 'AAAA001'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  // Ends the select before the table is dropped, as an open read can keep the drop from going
  // through.
  q.finish();
  // A failure there leaves the store standing, with one line in the event log.
  ctx->bases->executer(QStringLiteral("drop table CCAM_Praticien"));
  OuvrirVide();
  W(1).montantpersonnelpresta = m("12.83");
  // A new value in the act, so that finding it in the slot proves that the second store was really
  // written and is not a leftover of the first.
  W(1).detaildent = QStringLiteral("11");
  EXPECT_TRUE(controleur->DET_StockageTravail());
  EXPECT_EQ(Slot(1).detaildent, QStringLiteral("11"));
  EXPECT_TRUE(Journal().contains(QStringLiteral("AAAA001 non enregistr")));
}

// Cancel must undo what typing has already written to the sheet. The edits touch a CCAM act, an
// NGAP act and the place of execution, and the amounts are compared too since they depend on the
// modifiers.
TEST_F(StockageDetail, AnnulerLaisseLaFeuilleIntacte) {
  Acte(0, 1, "AAAA001");
  Acte(0, 2, "C", false);
  OuvrirVide();
  // Copied after the opening, so the comparison covers the edits alone.
  const sheet::EtatFeuille avant = ctx->feuille;
  modele->definirTexte(Indice("just", 0), QStringLiteral("4"));
  modele->definirTexte(Indice("mod1", 0), QStringLiteral("F"));
  modele->definirValeur(QStringLiteral("Option1"), 1);
  controleur->Command2Click();
  const sheet::lignesaisie& l = Ligne0();
  EXPECT_EQ(l.prestasaisie, avant.saisiefse[0].prestasaisie);
  EXPECT_EQ(l.wald, avant.saisiefse[0].wald);
  EXPECT_EQ(l.wlieuexec, avant.saisiefse[0].wlieuexec);
  for (int s : {1, 2}) {
    EXPECT_EQ(Slot(s).codjustif, avant.facfse.prest[static_cast<std::size_t>(s)].codjustif);
    EXPECT_EQ(Slot(s).modCCAM.modAMO, avant.facfse.prest[static_cast<std::size_t>(s)].modCCAM.modAMO);
    EXPECT_EQ(Slot(s).tauxremb, avant.facfse.prest[static_cast<std::size_t>(s)].tauxremb);
    EXPECT_EQ(Slot(s).rembamo, avant.facfse.prest[static_cast<std::size_t>(s)].rembamo);
    EXPECT_EQ(Slot(s).baseremb, avant.facfse.prest[static_cast<std::size_t>(s)].baseremb);
  }
}

// Command3 copies row 0 to the other NGAP rows, but an empty field is not copied: with row 0's
// "just" emptied, row 1 keeps its 3 and row 2 its 0. "ep" and its date are filled in, so both are
// copied.
TEST_F(StockageDetail, CopieDeLaPremiereLigneNGAP) {
  Acte(0, 1, "C", false);
  Acte(0, 2, "K", false).codjustif = 3;
  Acte(0, 3, "V", false);
  OuvrirVide();
  EXPECT_TRUE(c("just", 2).visible);
  EXPECT_FALSE(c("just", 3).visible);
  modele->definirTexte(Indice("just", 0), QString());
  modele->definirTexte(Indice("ep", 0), QStringLiteral("4"));
  modele->definirTexte(Indice("epdate", 0), QStringLiteral("01/05/2025"));
  modele->cliquer(QStringLiteral("Command3"));
  EXPECT_EQ(T("just", 1), QStringLiteral("3"));
  EXPECT_EQ(T("just", 2), QStringLiteral("0"));
  for (int i : {1, 2}) {
    EXPECT_EQ(T("ep", i), QStringLiteral("4"));
    // The copy has to reach the work lines as well as the fields, since the store reads from them.
    EXPECT_EQ(detail().lignesDetail[i].ep, QStringLiteral("4"));
    EXPECT_EQ(detail().lignesDetail[i].datep, QStringLiteral("01/05/2025"));
  }
}

// The billing number and its key are joined in Text1. "AB12345" is not a number and is taken as it
// is, giving "AB123453"; "1234567" is first padded to "01234567", giving "012345673".
TEST_F(StockageDetail, CarteExecutantAvecUnNumeroDeFacturationNonNumerique) {
  SSVbloc identite;
  for (int i = 0; i <= 6; ++i) identite.champ.append(QByteArray());
  identite.champ[5] = "DURAND";
  SSVbloc s;
  for (int i = 0; i <= 16; ++i) s.champ.append(QByteArray());
  s.champ[1] = "L";
  s.champ[8] = "AB12345";
  s.champ[9] = "3";
  s.champ[12] = "1";
  s.champ[13] = "1";
  s.champ[14] = "24";
  ctx->cartes.cps2.bloc1cps = identite;
  // situec picks the situation by index, so an empty block fills place 0 and the one under test
  // sits at 1.
  ctx->cartes.cps2.situcps = {SSVbloc{}, s};
  ctx->cartes.cps2.situec = 1;
  int lectures = 0;
  OuvertureDetail o;
  // Only counts the call: the card's content was put in cps2 beforehand and is left alone.
  o.lireCPSExecutant = [&] { ++lectures; };
  OuvrirVide(o);
  modele->cliquer(QStringLiteral("Command4"));
  EXPECT_EQ(lectures, 1);
  EXPECT_EQ(T("Combo1"), QStringLiteral("DURAND"));
  EXPECT_EQ(T("Text1"), QStringLiteral("AB123453"));
  // The speciality "1" is padded to two digits, while Text5 shows its "1" unpadded.
  EXPECT_EQ(T("Text2"), QStringLiteral("01"));
  EXPECT_EQ(T("Text3"), QStringLiteral("24"));
  EXPECT_EQ(T("Text4"), QStringLiteral("L"));
  EXPECT_EQ(T("Text5"), QStringLiteral("1"));
  // A numeric number is written on eight digits.
  ctx->cartes.cps2.situcps[1].champ[8] = "1234567";
  modele->cliquer(QStringLiteral("Command4"));
  EXPECT_EQ(T("Text1"), QStringLiteral("012345673"));
}

// The window opens on a right line, or on one whose single error reaches the end of the text.
// "C+K+ZZ" has six characters: {6, 7} reaches the end, {1, 2} stops inside. Two errors refuse the
// opening even when one of them is at the end.
TEST_F(StockageDetail, LignesQuiOuvrentLeDetail) {
  const struct {
    const char* cas;
    const char* date;
    QList<sheet::ErreurSaisie> erreurs;
    bool ouvre;
  } cas[] = {
      {"a right line", "01/06/2025", {}, true},
      {"date not a date", "31/02/2025", {}, false},
      {"one error inside the text", "01/06/2025", {{1, 2}}, false},
      {"one error at its end", "01/06/2025", {{6, 7}}, true},
      {"two errors", "01/06/2025", {{1, 2}, {6, 7}}, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    ctx->feuille.saisiefse[0].datesaisie = QString::fromLatin1(c.date);
    ctx->feuille.saisiefse[0].prestasaisie = QStringLiteral("C+K+ZZ");
    int analyses = 0, recalculs = 0;
    Boites();
    EXPECT_EQ(PreparerOuvertureDetail(
                  *ctx, 0,
                  [&] {
                    // The errors appear only while the analysis runs, so the opener has to analyse
                    // first and judge afterwards.
                    ++analyses;
                    ctx->feuille.saisieactes.ErreursSaisie = c.erreurs;
                  },
                  [&] {
                    ++recalculs;
                    // The loading flag must already be up when the recomputation is called.
                    EXPECT_TRUE(ctx->actes.chargementencours);
                  }),
              c.ouvre);
    // The analysis runs once in each case, even on a bad date; the recomputation only when the
    // window is going to open.
    EXPECT_EQ(analyses, 1);
    EXPECT_EQ(recalculs, c.ouvre ? 1 : 0);
    EXPECT_EQ(Boites(), c.ouvre ? QStringList()
                                : QStringList{N("Velorand|L'écran de détail ne peut être appelé que sur une saisie "
                                                "correcte\r\nou sur une saisie dont seule la fin est incorrecte...")});
  }
}

// Codes are numbers in tnb, but the incompatibility lists hold them on four digits: 1300 names
// "0450" and has to match a typed "450". The lists work one way, from the earlier code to the
// later ones, so "1300+450" is refused and "450+1300" accepted.
TEST_F(StockageDetail, ListesDeBiologie) {
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1104, 10, '1207')"));
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1207, 20, null)"));
  // This code names itself. Alone it is accepted, but "1208+1207" is refused although 1207 is not
  // in its list.
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1208, 20, '0450;1208')"));
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (123, 5, '0123')"));
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (450, 5, null)"));
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1300, 5, '0450')"));
  const struct {
    const char* texte;
    int specialite;
    bool accepte;
  } cas[] = {{"", 37, true},           {"1104", 37, true},        {"9999", 37, false},
             {"1208", 37, true},       {"1104+1207", 37, false},  {"1207+1104", 37, true},
             {"1300+450", 37, false},  {"450+1300", 37, true},   {"0123", 37, true},
             {"1208+1207", 37, false}, {" 1104 ", 37, true},
             {"1207+", 37, false},     {"12a", 37, false},        {"1104 + 1207", 1, true},
             {"1104+1207", 1, true},   {"1104' or '1'='1", 37, false}};
  // The checks apply to speciality 37: "1104+1207" is refused there and accepted as typed for
  // speciality 1. Under 37 an empty text passes, while the empty last code of "1207+" does not.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    EXPECT_EQ(DET_DecouperListePlus(*ctx, c.specialite, QString::fromUtf8(c.texte)), c.accepte);
  }
  // Only the earlier code's list counts: 1104 names 1207, typed before it.
  QList<CodeTNB> liste{{N("1207"), false}, {N("1104"), false}, {N("1"), false}};
  // True as soon as one code is marked, here by the unknown "1" alone.
  EXPECT_TRUE(CodesIncompatiblesTNB(liste, *ctx->bases));
  EXPECT_FALSE(liste[0].incompatible);
  EXPECT_FALSE(liste[1].incompatible);
  EXPECT_TRUE(liste[2].incompatible);  // not in tnb
  QList<CodeTNB> ordre{{N("1207"), false}, {N("1104"), false}};
  EXPECT_FALSE(CodesIncompatiblesTNB(ordre, *ctx->bases));
  QList<CodeTNB> inverse{{N("1104"), false}, {N("1207"), false}};
  EXPECT_TRUE(CodesIncompatiblesTNB(inverse, *ctx->bases));
  // The mark goes on the code whose list names the other, not on the one named.
  EXPECT_TRUE(inverse[0].incompatible);
  EXPECT_FALSE(inverse[1].incompatible);
  EXPECT_TRUE(LireTNB(*ctx->bases, N(" 1104 ")));
  EXPECT_FALSE(LireTNB(*ctx->bases, N("1104;")));
  // The table unreadable: the text refused, one line naming the base.
  ctx->bases->executer(N("drop table tnb"));
  // "1104" was accepted above; a failed read has to count as a refusal and not as a list without
  // conflicts.
  EXPECT_FALSE(DET_DecouperListePlus(*ctx, 37, N("1104")));
  EXPECT_TRUE(Journal().contains(N("base de détail")));
}

// A biologist's detail typed in the NGAP row, then OK: a single code is
// looked up alone (its own list of incompatibilities names itself), a "+"
// list still goes through the incompatibilities.
TEST_F(StockageDetail, LOKDUneLigneDeBiologieAccepteUnCodeSeul) {
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1207, 20, null)"));
  ctx->bases->executer(N("insert into tnb (code, coefficientb, codesincompatibles) values (1208, 20, '0450;1208')"));
  // This field of the practitioner's card holds the speciality; 37 brings the biology checks into
  // the OK.
  ctx->cartes.cps.situcps[1].champ[13] = "37";
  const struct {
    const char* tape;
    bool accepte;
  } cas[] = {{"1208", true}, {"1208+1207", false}, {"9999", false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.tape);
    ctx->feuille = sheet::EtatFeuille{};
    // A reference into the sheet itself: the fields set below have to be in place before the
    // opening reads them.
    sheet::prestation_facturee& b = Acte(0, 1, "B", false);
    b.ep = QStringLiteral(" ");
    b.coefficient = Decimal::Entier(20);
    OuvrirVide();
    ASSERT_FALSE(modele->verrouille(Indice("nomenc", 0)));
    modele->definirTexte(Indice("nomenc", 0), QString::fromLatin1(c.tape));
    // The typed text reaches the work line unchecked; it is OK that judges it.
    ASSERT_EQ(detail().lignesDetail[0].detaildent, QString::fromLatin1(c.tape));
    Boites();
    EXPECT_EQ(controleur->Command1Click(), c.accepte);
    EXPECT_EQ(Boites(), c.accepte ? QStringList() : QStringList{N("Velorand|Détail prestation invalide")});
    if (c.accepte) {
      EXPECT_EQ(Slot(1).detaildent, N("1208"));
    }
  }
}

}  // namespace
