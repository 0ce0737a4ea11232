// Opening the detailed entry on an entry line of the care sheet: the work
// lines split from the act slots, the forcings, the unfinished typed text,
// the practitioner's defaults, the executant and the complementary frame,
// and Cancel giving the care sheet back as it was.
#include "acts/detail/tests/detail_test.h"

#include "acts/controles_ccam.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Checks what opening the detailed entry loads from the care sheet and what goes back to it. A
// test fills `ctx->feuille` or the bases first, because the loading happens in `Ouvrir` or
// `OuvrirVide`. It then compares three places: the working data (`detail()`, `W`,
// `controleur->copie()`), the window's controls in `modele`, and the sheet itself.
// `AppliquerChargementALaFeuille` carries the loaded values into the sheet, while `Annuler` puts
// back what the opening changed there.
class ChargementDetail : public AvecSaisieDetaillee {};

TEST_F(ChargementDetail, ActesRepartisDansLeurOrdre) {
  const struct {
    const char* cas;
    std::vector<std::pair<const char*, bool>> actes;  // code, CCAM
    QList<qint32> ngap, ccam;                          // slots of the detail and work lines
    bool command3;
  } cas[] = {
      {"NGAP, CCAM, NGAP", {{"C", false}, {"AAAA001", true}, {"K", false}}, {1, 3}, {2}, true},
      {"NGAP only", {{"C", false}, {"V", false}}, {1, 2}, {}, true},
      {"CCAM only", {{"AAAA001", true}, {"FFFF006", true}}, {}, {1, 2}, false},
      {"nothing", {}, {}, {}, false},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    ctx->feuille = {};
    int s = 1;
    // Slots count from 1, and `s` advances for both kinds of act, which is what leaves the gap
    // between slots 1 and 3 in the first case.
    for (const auto& [code, ccam] : k.actes) Acte(0, s++, code, ccam);
    ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("01/06/2025");
    Ouvrir();
    QList<qint32> ngap, ccam;
    for (const lignedetailNGAP& l : detail().lignesDetail) ngap << l.numprest;
    for (const lignetravailCCAM& l : detail().lignesCCAM) ccam << l.numprest;
    EXPECT_EQ(ngap, k.ngap);
    EXPECT_EQ(ccam, k.ccam);
    // The initial CCAM count is taken at opening, so it must equal the number of CCAM acts the
    // sheet held.
    EXPECT_EQ(detail().nblignesCCAMinitial, k.ccam.size());
    EXPECT_EQ(modele->c(QStringLiteral("Command3")).visible, k.command3);
    EXPECT_EQ(modele->titre, N("Détail de la saisie des prestations du 01 juin 2025"));
  }
}

TEST_F(ChargementDetail, ControlesForcesEtCompteursNulsRestentDansLaCopie) {
  sheet::prestation_facturee& p = Acte(0, 1, "AAAA001");
  p.forcageCCAM.nb = 1;
  // Index 0 of the list is an unused place and the codes start at 1, so `nb` is 1 while the list
  // holds two strings.
  p.forcageCCAM.elements = QStringList{QString(), QStringLiteral("RC1")};
  p.montantpaye = m("15");
  // 1500 with two decimals is 15.00, the same value as the `m("15")` expected after loading.
  p.prixunitaire = Decimal(1500, 2);
  p.donneeforcee[1] = true;
  Acte(0, 2, "C", false).denombrement = 0;
  ctx->feuille.saisiefse[0].ald = QStringLiteral("O");
  ctx->feuille.saisiefse[0].wald = QStringLiteral("N");
  Ouvrir();
  QStringList forces;
  // Walks all the controls of the line, so a forcing set on a wrong control fails as surely as a
  // missing one.
  for (const ControleCCAM& c : W(1).controles)
    if (c.force) forces << c.code;
  EXPECT_EQ(forces, QStringList{QStringLiteral("RC1")});
  EXPECT_EQ(W(1).montantpaye, m("15"));
  EXPECT_EQ(W(1).prixunitaire, m("15"));
  EXPECT_TRUE(W(1).donneeforcee[1]);
  // The zero count is 1 in the detail line and the copy, not in the sheet.
  EXPECT_EQ(detail().lignesDetail[0].denombrement, 1);
  EXPECT_EQ(controleur->copie().emplacements.value(2).denombrement, 1);
  EXPECT_EQ(ctx->feuille.facfse.prest[2].denombrement, 0);
  // wald follows ald while the entry is open; Cancel gives it back.
  EXPECT_EQ(ctx->feuille.saisiefse[0].wald, QStringLiteral("O"));
  controleur->Annuler();
  EXPECT_EQ(ctx->feuille.saisiefse[0].wald, QStringLiteral("N"));

  // OK: the count reaches the sheet, wald stays as the entry left it.
  Ouvrir();
  // The previous Cancel left the sheet's count at 0 and `wald` at N, so this second opening starts
  // from the same state as the first.
  controleur->AppliquerChargementALaFeuille();
  EXPECT_EQ(ctx->feuille.facfse.prest[2].denombrement, 1);
  EXPECT_EQ(ctx->feuille.saisiefse[0].wald, QStringLiteral("O"));
  // Once the loading has been applied, Cancel no longer brings back the N that `wald` held before
  // the opening.
  controleur->Annuler();
  EXPECT_EQ(ctx->feuille.saisiefse[0].wald, QStringLiteral("O"));
}

TEST_F(ChargementDetail, UnTexteTapeInacheveVaDansLaZoneDeRecherche) {
  const struct {
    const char* texte;
    // Positions count from 1 and both ends are included: in "C+AAAA0" the characters 3 to 7 are
    // "AAAA0". The "+" signs before the unfinished part go too, one or two of them, but the "+"
    // inside "C+K" stays.
    qint16 debut, fin;
    const char* recherche;
    const char* reste;
  } cas[] = {
      {"C+AAAA0", 3, 7, "AAAA0", "C"},
      {"C++AAAA0", 4, 8, "AAAA0", "C"},
      {"C+K+ZZ", 5, 6, "ZZ", "C+K"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.texte);
    ctx->feuille = {};
    Acte(0, 1, "C", false);
    ctx->feuille.saisiefse[0].prestasaisie = QString::fromLatin1(k.texte);
    // The marked error is what tells the loading which part of the typed text is unfinished, so it
    // must be in place before `Ouvrir`.
    ctx->feuille.saisieactes.ErreursSaisie = {sheet::ErreurSaisie{k.debut, k.fin}};
    Ouvrir();
    EXPECT_EQ(T("selCCAM"), QString::fromLatin1(k.recherche));
    EXPECT_EQ(controleur->copie().ligne.prestasaisie, QString::fromLatin1(k.reste));
    // The entry box still shows the whole typed text, although the working copy has already lost
    // its unfinished end.
    EXPECT_EQ(modele->c(Indice("saisie", 0)).texte, QString::fromLatin1(k.texte));
    // The care sheet's own text is untouched until OK.
    EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, QString::fromLatin1(k.texte));
    controleur->AppliquerChargementALaFeuille();
    EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, QString::fromLatin1(k.reste));
  }
}

TEST_F(ChargementDetail, ValeursParDefautDuPraticien) {
  // The fallbacks are button 3, frame 2, 2 letters, activity "1" and phase "0". They replace a
  // missing row, nulls, a negative letter count, an empty phase and button 7. A frame of 0 is a
  // real value and is kept.
  const struct {
    const char* cas;
    const char* valeurs;  // detailOptionRechCCAM, detailCadreRechCCAM, detailMinLettresRechCCAM, activity, phase
    int bouton, cadre, lettres;
    const char *activite, *phase;
  } cas[] = {
      {"no row", nullptr, 3, 2, 2, "1", "0"},
      {"nulls", "null, null, null, null, null", 3, 2, 2, "1", "0"},
      {"set", "1, 0, 4, '4', '2'", 1, 0, 4, "4", "2"},
      {"negative letters, empty phase", "2, 1, -5, '1', ''", 2, 1, 2, "1", "0"},
      {"button outside 1 to 4", "7, 2, 3, '1', '0'", 3, 2, 3, "1", "0"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    // Leaves at most one practitioner row per case, and none when `valeurs` is null.
    ctx->bases->executer(QStringLiteral("delete from praticien"));
    if (k.valeurs)
      ctx->bases->executer(QStringLiteral("insert into praticien (idps, detailOptionRechCCAM, detailCadreRechCCAM, "
                                          "detailMinLettresRechCCAM, defautCodeActivite, defautCodePhase) values (1, %1)")
                               .arg(QString::fromLatin1(k.valeurs)));
    OuvrirVide();
    EXPECT_EQ(modele->c(Indice("Optionrccam", k.bouton)).valeur, 1);
    EXPECT_EQ(controleur->cadreRecherche(), k.cadre);
    EXPECT_EQ(controleur->nbMinLettres(), k.lettres);
    EXPECT_EQ(controleur->activiteDefaut(), QString::fromLatin1(k.activite));
    EXPECT_EQ(controleur->phaseDefaut(), QString::fromLatin1(k.phase));
  }
}

TEST_F(ChargementDetail, ExecutantEtCadreComplementaire) {
  // MARTIN goes in before DUPONT, so the order expected in Combo1 comes from sorting by name and
  // not from insertion.
  ctx->bases->executer(QStringLiteral("insert into executants (nomexecutant, identfac) values ('MARTIN', '00001234')"));
  ctx->bases->executer(QStringLiteral("insert into executants (nomexecutant, identfac) values ('DUPONT', '00009999')"));
  OuvertureDetail o;
  o.gestionExecutant = true;
  // The ALD code comes from this callback, which ignores the date here; the second opening swaps
  // it for one answering "1".
  o.codeALD = [](const QDate&) { return QStringLiteral("0"); };
  sheet::lignesaisie& l = ctx->feuille.saisiefse[0];
  l.executantligne.numident = QStringLiteral("00001234");
  l.executantligne.cleident = QStringLiteral("5");
  l.executantligne.lieuexercice = QStringLiteral("750000001");
  l.lieuexec = 1;
  l.preventioncommune = true;
  l.cpreventionc = QStringLiteral("07");
  ctx->cartes.benec = 1;
  OuvrirVide(o);
  EXPECT_EQ(modele->c(QStringLiteral("Combo1")).elements, (QStringList{N("DUPONT"), N("MARTIN")}));
  EXPECT_EQ(T("Combo1"), N("MARTIN"));
  // The box joins the eight characters of `numident` and the key: 00001234 and 5 give 000012345.
  EXPECT_EQ(T("Text1"), N("000012345"));
  EXPECT_EQ(T("NoFINESS"), N("750000001"));
  EXPECT_EQ(modele->c(QStringLiteral("Option1")).valeur, 1);
  EXPECT_EQ(ctx->feuille.saisiefse[0].wlieuexec, 1);
  EXPECT_TRUE(modele->c(QStringLiteral("cprevc")).visible);
  EXPECT_EQ(T("cprevc"), N("07"));
  // An ALD code "0" hides the box and its label.
  EXPECT_FALSE(modele->c(QStringLiteral("ald")).visible);
  EXPECT_FALSE(modele->c(Indice("Label1", 15)).visible);
  // The option buttons and the prevention box drive their work copies.
  modele->cliquer(QStringLiteral("Option2"));
  EXPECT_EQ(ctx->feuille.saisiefse[0].wlieuexec, 0);
  modele->cliquer(QStringLiteral("preventioncommune"));
  // One click unticks the box, since the entry was loaded with the prevention set, and the code
  // box goes with it.
  EXPECT_FALSE(modele->c(QStringLiteral("cprevc")).visible);
  controleur->Annuler();
  EXPECT_EQ(ctx->feuille.saisiefse[0].wlieuexec, 0);

  // A blank numident changes nothing in the executant frame; ALD "1" shows the box.
  ctx->feuille.saisiefse[0].executantligne.numident = sheet::Blancs(8);
  ctx->feuille.saisiefse[0].wald = QStringLiteral("N");
  // `ald` and `wald` disagree on purpose: the ticked box at the end shows that the opening takes
  // `ald`.
  ctx->feuille.saisiefse[0].ald = QStringLiteral("O");
  o.codeALD = [](const QDate&) { return QStringLiteral("1"); };
  OuvrirVide(o);
  EXPECT_TRUE(T("Combo1").isEmpty());
  // The key "5" set earlier is not shown on its own when the number is blank.
  EXPECT_TRUE(T("Text1").isEmpty());
  EXPECT_TRUE(modele->c(QStringLiteral("ald")).visible);
  EXPECT_EQ(modele->c(QStringLiteral("ald")).valeur, 1);
}

}  // namespace
