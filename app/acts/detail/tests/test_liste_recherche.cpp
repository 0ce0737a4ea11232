// The CCAM search list of the detailed entry through its controller: the
// rows, markers and colours of each mode on a reference of the test's own,
// the tariff question, the selected row, the timed load cut by typing, the
// row commands on the personal acts (SQLite and PostgreSQL), the keyword
// list and the reference search button.
// test-servers: postgres
#include "acts/detail/tests/detail_test.h"
#include "acts/detail/tests/recherche_test.h"

#include "acts/personnels/tables_praticien.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

const char* const kRef =
    "version|TEST0100|57.00|202501151030|1|Référentiel de test|5.50\n"
    "chapitre|1|0|Chapitre de test|\n"
    "acte|ZZAA001|1|20200101||1|1|N|N|0|N||Court ZA1|Radiographie du thorax ZA1|\n"
    "activite|ZZAA001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "prix|ZZAA001|1|0|1|20200101|1000|0\n"
    // allowed for speciality 19 only
    "acte|ZZAB002|1|20200101||1|1|N|N|0|N||Court ZB2|Long ZB2|\n"
    "activite|ZZAB002|1|Activité 1|1|ADE||N|N|0|19|0|0\n"
    "prix|ZZAB002|1|0|1|20200101|2000|0\n"
    "acte|ZZBC003|1|20200101||1|1|N|N|0|N||Court ZC3|Echographie ZC3|\n"
    "activite|ZZBC003|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "prix|ZZBC003|1|0|1|20200101|3000|0\n"
    // no price at all
    "acte|ZZCD005|1|20200101||1|1|N|N|0|N||Court ZD5|Long ZD5|\n"
    "activite|ZZCD005|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "acte|YYAA004|1|20200101||1|1|N|N|0|N||Court YA4|Thorax YA4|\n"
    "activite|YYAA004|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "prix|YYAA004|1|0|1|20200101|4000|0\n";

QString Couleur(qint32 fond) {
  return fond == VertListe ? QStringLiteral("v") : fond == RougeClairListe ? QStringLiteral("r")
                                                : fond == RougeListe     ? QStringLiteral("R")
                                                                         : QString();
}

class ListeRecherche : public AvecSaisieDetaillee, public ::testing::WithParamInterface<data::Moteur> {
 protected:
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    Referentiel(kRef);
    Situation();
  }
  // The entry opened on an empty line dated 01/06/2025, in mode `mode`,
  // with `lettres` code letters at least.
  ListeRechercheCCAM& Ouvrir(int mode, int lettres = 2) {
    ctx->bases->executer(QStringLiteral("delete from praticien where idps = 1"));
    ctx->bases->executer(QStringLiteral("insert into praticien (idps, specialite, detailOptionRechCCAM, "
                                        "detailMinLettresRechCCAM) values (1, '01', ?, ?)"),
                         {mode, lettres});
    ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("01/06/2025");
    controleur.reset();
    modele = std::make_unique<ModeleDetailCCAM>();
    auto f = std::make_unique<FenetresRecherche>();
    fen = f.get();
    fenetres = f.get();
    controleur = std::make_unique<ControleurDetailCCAM>(*ctx, *modele, OuvertureDetail{}, std::move(f));
    controleur->Charger();
    controleur->AfficherChampsSaisie();
    return L();
  }
  ListeRechercheCCAM& L() { return controleur->recherche(); }
  void Mode(int i) { modele->definirValeur(Indice("Optionrccam", i), 1); }
  // The timer's load at once.
  void Charger(const QString& code = {}, const QString& mot = {}) {
    modele->definirTexte(QStringLiteral("selCCAM"), code);
    modele->definirTexte(QStringLiteral("Combmc"), mot);
    L().minuterie().stop();
    L().TimerRechCCAM_Timer();
  }
  // Each data row: Sp Pe Fr Code Act Ph Ref Montant, a colour letter after a marked cell.
  QStringList Lignes() const {
    QStringList lignes;
    const GrilleRecherche& g = controleur->recherche().grille();
    for (int l = 1; l <= controleur->recherche().nbLignes(); ++l) {
      QStringList cellules;
      for (int c : {0, 1, 2, 3, 4, 5, 7, 8}) cellules << g.lignes[l][c].texte + Couleur(g.lignes[l][c].fond);
      lignes << cellules.join(u'|');
    }
    return lignes;
  }
  QString Selection() const {
    const GrilleRecherche& g = controleur->recherche().grille();
    return g.ligneSel > 0 ? g.texte(g.ligneSel, 3) + u' ' + g.texte(g.ligneSel, 8) : QString();
  }
  void Perso(const char* code, const char* montant, bool perso, int frequence, const char* libelle = "") {
    AjouterActePraticien(*ctx->bases, {0, 1, N(code), QStringLiteral("1"), QStringLiteral("0"), N(libelle),
                                       N("Long ") + N(code), m(montant), perso, frequence});
  }
  // The practitioner's rows: code amount perso frequence, by code and id.
  QStringList Table() {
    QSqlQuery q = ctx->bases->executer(QStringLiteral(
        "select code_acte, montant, acteperso, frequence, libelle from CCAM_Praticien where idps = 1 order by code_acte, id"));
    QStringList t;
    while (q.next())
      t << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), ArrondiMontant(q.value(1).toDouble()).texteEcran(),
                                             q.value(2).toInt() ? QStringLiteral("P") : QStringLiteral("-"),
                                             q.value(3).toString());
    return t;
  }
  // Row l made current as the grid's click makes it.
  void Ligne(int l) { L().listrech_Click(l); }
  int LigneDe(const char* code, const char* montant) const {
    const GrilleRecherche& g = controleur->recherche().grille();
    for (int l = 1; l <= controleur->recherche().nbLignes(); ++l)
      if (g.texte(l, 3) == N(code) && g.texte(l, 8) == N(montant)) return l;
    return -1;
  }
  FenetresRecherche* fen = nullptr;
};

TEST_F(ListeRecherche, LignesMarqueursEtCouleursParModeCodeMotCleEtLettresMinimum) {
  Perso("ZZAA001", "10", true, 0, "Radio thorax perso");
  Perso("ZZAA001", "12.5", true, 2);
  Perso("ZZBC003", "25", true, 3, "Echo 50% perso");
  Perso("QQQQ999", "8", true, 1);
  Perso("ZZAB002", "20", false, 5, "Frequent B");
  ctx->bases->executer(QStringLiteral("insert into ActesCCAM (CodeActeCCAM, Libelle, PrixUnitaire) values ('QQQQ999', 'Acte local', 8)"));
  const QString hint = N("(Saisissez le début d'un acte (%1 lettres min.) ou choisissez un mot-clé)");
  struct Cas {
    int mode;
    const char* code;
    const char* mot;
    int lettres;
    QStringList lignes;  // empty: the hint row when `indice`
    bool indice = false;
  };
  const QList<Cas> cas{
      {1, "", "", 2, {}, true},
      {1, "Z", "", 2, {}, true},
      {1, "ZZ", "", 2,
       {N("+v|+v||ZZAA001|1|0||10,00"), N("||+v|ZZAB002|1|0||20,00"), N("+v|||ZZBC003|1|0||30,00"),
        N("+v|||ZZCD005|1|0||0,00")}},
      {1, "Z", "", 1,
       {N("+v|+v||ZZAA001|1|0||10,00"), N("||+v|ZZAB002|1|0||20,00"), N("+v|||ZZBC003|1|0||30,00"),
        N("+v|||ZZCD005|1|0||0,00")}},
      {2, "ZZ", "", 2, {N("+v|+v||ZZAA001|1|0||10,00"), N("+v|||ZZBC003|1|0||30,00"), N("+v|||ZZCD005|1|0||0,00")}},
      // A keyword searches whatever the number of code letters; the code still filters.
      {1, "", "thorax", 2, {N("+v|||YYAA004|1|0||40,00"), N("+v|+v||ZZAA001|1|0||10,00")}},
      {1, "Z", "THORAX", 2, {N("+v|+v||ZZAA001|1|0||10,00")}},
      {1, "", "TH'RAX", 2, {}},
      {3, "", "", 2,
       {N("|+v|+v|QQQQ999|1|0|?R|8,00"), N("+v|+v||ZZAA001|1|0|= v|10,00"), N("+v|+v|+v|ZZAA001|1|0|+ r|12,50"),
        N("+v|+v|+v|ZZBC003|1|0|- r|25,00")}},
      {3, "ZZA", "", 2, {N("+v|+v||ZZAA001|1|0|= v|10,00"), N("+v|+v|+v|ZZAA001|1|0|+ r|12,50")}},
      // The keyword filters the labels: a quote is a blank, % itself.
      {3, "", "dio'th", 2, {N("+v|+v||ZZAA001|1|0|= v|10,00")}},
      {3, "", "0%", 2, {N("+v|+v|+v|ZZBC003|1|0|- r|25,00")}},
      {3, "", "_", 2, {}},
      {4, "", "", 2,
       {N("||+v|ZZAB002|1|0|= v|20,00"), N("+v|+v|+v|ZZBC003|1|0|- r|25,00"), N("+v|+v|+v|ZZAA001|1|0|+ r|12,50"),
        N("|+v|+v|QQQQ999|1|0|?R|8,00")}},
  };
  for (const Cas& c : cas) {
    Ouvrir(c.mode, c.lettres);
    Charger(N(c.code), N(c.mot));
    const QString quoi = QStringLiteral("mode %1 code '%2' mot '%3' lettres %4").arg(c.mode).arg(N(c.code), N(c.mot)).arg(c.lettres);
    EXPECT_EQ(Lignes(), c.lignes) << quoi.toStdString();
    const CelluleRecherche& x = L().grille().lignes[1][6];
    if (c.indice) {
      EXPECT_EQ(x.texte, hint.arg(c.lettres)) << quoi.toStdString();
      EXPECT_EQ(x.fond, RougeClairListe);
      EXPECT_EQ(L().nbLignes(), 0);
    } else {
      EXPECT_NE(x.texte, hint.arg(c.lettres)) << quoi.toStdString();
    }
  }
  // The labels and tooltips of the personal rows: a blank label is the user act's.
  Ouvrir(3);
  Charger();
  EXPECT_EQ(L().grille().texte(1, 6), QStringLiteral("Acte local"));
  EXPECT_EQ(L().grille().texte(2, 6), QStringLiteral("Radio thorax perso"));
  EXPECT_EQ(L().grille().texte(1, 9).toInt(), 4);
  EXPECT_EQ(L().infoBulle(1), QStringLiteral("Long QQQQ999"));
  EXPECT_EQ(L().grille().lignes[1][8].alignement, 6);
  EXPECT_EQ(modele->legende(QStringLiteral("FrameRechCCAM")), N("Recherche des actes CCAM [Actes personnels]"));
}

TEST_F(ListeRecherche, LaQuestionDeTarifReponduOuiNonEtAnnuler) {
  Perso("ZZAA001", "12.5", true, 0);
  Perso("ZZBC003", "25", true, 0);
  Perso("QQQQ999", "8", true, 0);
  ctx->bases->executer(QStringLiteral("insert into parametres (nom, valeur) values ('12345678TARIFSSECU', ' 1 ')"));
  Ouvrir(3);
  // Yes on the first, No on the second; the act absent from the reference asks nothing.
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Non);
  Charger();
  EXPECT_EQ(Boites(), (QStringList{N("Velorand|Le tarif de l'acte ZZAA001 a changé dans la CCAM. (de 12,50 à 10)\r\n"
                                     "Voulez-vous le modifier maintenant ?"),
                                   N("Velorand|Le tarif de l'acte ZZBC003 a changé dans la CCAM. (de 25,00 à 30)\r\n"
                                     "Voulez-vous le modifier maintenant ?")}));
  EXPECT_EQ(Lignes()[1], N("+v|+v||ZZAA001|1|0|= v|10,00"));
  EXPECT_EQ(Table(), (QStringList{N("QQQQ999 8,00 P 0"), N("ZZAA001 10,00 P 0"), N("ZZBC003 25,00 P 0")}));
  // Cancel stops the questions for the rest of this load only.
  Perso("ZZAA001", "11", true, 0);
  boites.repondre(Dialogues::Annuler);
  Charger();
  EXPECT_EQ(Boites().size(), 1);
  boites.repondre(Dialogues::Non);
  boites.repondre(Dialogues::Non);
  Charger();
  EXPECT_EQ(Boites().size(), 2);
}

TEST_F(ListeRecherche, UnChargementSelectionneLaLigneDuCodeMontantActiviteEtPhase) {
  Perso("ZZAA001", "10", true, 0);
  Perso("ZZAA001", "12.5", true, 0);
  Ouvrir(3);
  L().RECH_ChargerListeRecherche(QStringLiteral("ZZAA001"), m("12.5"), QStringLiteral("1"), QStringLiteral("0"));
  EXPECT_EQ(Selection(), QStringLiteral("ZZAA001 12,50"));
  EXPECT_EQ(L().grille().colonneSel, 10);
  L().RECH_ChargerListeRecherche(QStringLiteral("ZZAA001"), m("12.5"), QStringLiteral("4"), QStringLiteral("0"));
  EXPECT_EQ(Selection(), QString());
  // The reference modes compare the code and the reference price only.
  Ouvrir(1);
  modele->definirTexte(QStringLiteral("selCCAM"), QStringLiteral("ZZ"));
  L().RECH_ChargerListeRecherche(QStringLiteral("ZZBC003"), m("30"), QStringLiteral("9"), QStringLiteral("9"));
  EXPECT_EQ(Selection(), QStringLiteral("ZZBC003 30,00"));
  L().RECH_ChargerListeRecherche(QStringLiteral("ZZBC003"), m("31"), {}, {});
  EXPECT_EQ(Selection(), QString());
}

TEST_F(ListeRecherche, LaFrappePendantUnChargementLeFinitEtUnChargementSuitUneSecondePlusTard) {
  Ouvrir(1);
  Charger();  // the hint row
  modele->definirTexte(QStringLiteral("selCCAM"), QStringLiteral("ZZ"));
  EXPECT_TRUE(L().minuterie().isActive());
  L().minuterie().stop();
  int actes = 0;
  L().apresActe = [&] {
    if (++actes == 1) modele->definirTexte(QStringLiteral("selCCAM"), QStringLiteral("ZZA"));
  };
  L().TimerRechCCAM_Timer();
  EXPECT_EQ(L().nbLignes(), 1);
  EXPECT_TRUE(L().minuterie().isActive());
  QElapsedTimer attente;
  attente.start();
  while (L().minuterie().isActive() && attente.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(actes, 3);
  EXPECT_EQ(Lignes(), (QStringList{N("+v|||ZZAA001|1|0||10,00"), N("|||ZZAB002|1|0||20,00")}));
  EXPECT_FALSE(L().rechercheEnCours());
  // A stop asked by OK or Cancel does not cut the next load short.
  L().apresActe = nullptr;
  L().DemanderArret();
  Charger(QStringLiteral("ZZ"));
  EXPECT_EQ(L().nbLignes(), 4);
  // A load started while another yields wins; the older one writes nothing more.
  int rentrees = 0;
  L().apresActe = [&] {
    if (++rentrees == 1) L().RECH_ChargerListeRecherche({}, {}, {}, {});
  };
  modele->definirTexte(QStringLiteral("selCCAM"), QStringLiteral("ZZB"));
  L().minuterie().stop();
  L().TimerRechCCAM_Timer();
  EXPECT_EQ(Lignes(), QStringList{N("+v|||ZZBC003|1|0||30,00")});
  EXPECT_EQ(L().grille().lignes.size(), 2);
}

TEST_F(ListeRecherche, UneReponseDuReferentielAuDelaDesTamponsHabituelsEstLueEntiere) {
  // 15 000 codes answer the keyword: far beyond 100 000 characters.
  std::string ref = kRef;
  for (int i = 0; i < 15000; ++i) {
    const std::string code = "AA" + std::to_string(10000 + i);
    ref += "acte|" + code + "|1|20200101||1|1|N|N|0|N||Court " + code + "|Long|\n";
  }
  Referentiel(ref);
  Ouvrir(1);
  Charger(QStringLiteral("ZZ"), QStringLiteral("court"));
  EXPECT_EQ(L().nbLignes(), 4);
  EXPECT_EQ(Lignes().value(0), N("+v|||ZZAA001|1|0||10,00"));
}

TEST_F(ListeRecherche, SansCcamLaMinuterieNeChargeRien) {
  ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("01/06/2025");
  OuvertureDetail o;
  o.gestionCCAM = false;
  modele = std::make_unique<ModeleDetailCCAM>();
  controleur = std::make_unique<ControleurDetailCCAM>(*ctx, *modele, o, std::make_unique<FenetresRecherche>());
  controleur->Charger();
  Mode(3);
  Perso("ZZAA001", "10", true, 0);
  L().TimerRechCCAM_Timer();
  EXPECT_EQ(L().nbLignes(), 0);
}

TEST_F(ListeRecherche, LesLignesSansActeNeProposentNiMenuNiCommande) {
  Ouvrir(1);
  Charger();
  EXPECT_FALSE(L().listrech_MouseDown(2, 1));  // the hint row
  EXPECT_FALSE(L().listrech_MouseDown(2, 0));  // the header row
  EXPECT_EQ(L().grille().colonne, 10);
  L().listrech_DblClick(1);
  L().listrech_KeyDown(17, true);
  L().listrech_KeyDown(68, false);
  EXPECT_TRUE(fen->details.isEmpty());
  EXPECT_TRUE(detail().lignesCCAM.isEmpty());
  // The tooltips: the headers', the legend of column 7, a row's long label; beyond the rows the last one stays.
  Charger(QStringLiteral("ZZ"));
  L().listrech_MouseMove(0, 1);
  EXPECT_EQ(L().grille().bulle, QStringLiteral("+=Acte personnel"));
  L().listrech_MouseMove(0, 9);
  EXPECT_EQ(L().grille().bulle, QStringLiteral("+=Acte personnel"));
  L().listrech_MouseMove(2, 7);
  EXPECT_TRUE(L().grille().bulle.startsWith(N("+=- : Montant supérieur/égal/inférieur")));
  L().listrech_MouseMove(1, 3);
  EXPECT_EQ(L().grille().bulle, N("Radiographie du thorax ZA1"));
  L().listrech_MouseMove(40, 3);
  EXPECT_EQ(L().grille().bulle, N("Radiographie du thorax ZA1"));
}

TEST_F(ListeRecherche, LeMenuProposeSelonLaLigneEtLeModeEtLesRaccourcisVeulentCtrl) {
  Perso("ZZAA001", "10", true, 1);
  Ouvrir(1);
  Charger(QStringLiteral("ZZ"));
  EXPECT_FALSE(L().menu().modifierMontant);
  EXPECT_TRUE(L().listrech_MouseDown(2, 1));
  EXPECT_FALSE(L().menu().ajouterPerso);
  EXPECT_TRUE(L().menu().supprimerPerso);
  EXPECT_FALSE(L().menu().supprimerFrequent);
  L().listrech_Click(2);
  EXPECT_TRUE(L().menu().ajouterPerso);
  EXPECT_FALSE(L().menu().supprimerPerso);
  Mode(4);
  EXPECT_EQ(L().menu().legendeModifier, N("Modifier le montant de cet acte"));
  EXPECT_TRUE(L().menu().modifierMontant && L().menu().prixReferentiel);
  Charger();
  L().listrech_Click(1);
  EXPECT_TRUE(L().menu().supprimerFrequent);
  // D alone does nothing; Ctrl then D opens the detail of the row's act, once.
  L().listrech_KeyDown(68, false);
  EXPECT_TRUE(fen->details.isEmpty());
  L().listrech_KeyDown(17, true);
  L().listrech_KeyDown(68, false);
  L().listrech_KeyDown(68, false);
  EXPECT_EQ(fen->details, QStringList{N("ZZAA001|1|0|571|01/06/2025")});
  // Ctrl+A adds the act to the invoice, as a double click does.
  L().listrech_KeyDown(17, true);
  L().listrech_KeyUp();
  L().listrech_KeyDown(65, false);
  EXPECT_TRUE(detail().lignesCCAM.isEmpty());
  L().listrech_KeyDown(17, true);
  L().listrech_KeyDown(65, false);
  ASSERT_EQ(detail().lignesCCAM.size(), 1);
  EXPECT_EQ(detail().lignesCCAM[0].presta, QStringLiteral("ZZAA001"));
  L().listrech_DblClick(1);
  EXPECT_EQ(detail().lignesCCAM.size(), 2);
}

TEST_P(ListeRecherche, CommandesSurLesActesPersonnels) {
  OuvrirBases(GetParam());
  Situation();
  ctx->cartes.praticien.idpscourant = 1;
  // Add to the personal acts: a second row at the reference price; a frequent row at that price keeps its count.
  Perso("ZZAA001", "12.5", true, 0);
  Perso("ZZAB002", "20", false, 5);
  Ouvrir(1);
  Charger(QStringLiteral("ZZ"));
  Ligne(LigneDe("ZZAA001", "10,00"));
  L().AjouterPerso();
  Ligne(LigneDe("ZZAB002", "20,00"));
  L().AjouterPerso();
  EXPECT_EQ(Table(), (QStringList{N("ZZAA001 12,50 P 0"), N("ZZAA001 10,00 P 0"), N("ZZAB002 20,00 P 5")}));
  EXPECT_EQ(L().grille().lignes[LigneDe("ZZAA001", "10,00")][1].texte, QStringLiteral("+"));
  EXPECT_EQ(L().grille().lignes[LigneDe("ZZAA001", "10,00")][1].fond, VertListe);

  // A new amount for a row at the reference price: 12,50 and its companion row at the old price.
  ctx->bases->executer(QStringLiteral("delete from CCAM_Praticien"));
  Perso("ZZBC003", "30", true, 4);
  Ouvrir(3);
  Charger();
  Ligne(1);
  fen->reponses = {QStringLiteral("12,50")};
  L().ModifierMontant();
  EXPECT_EQ(fen->saisies, QStringList{N("Velorand|Indiquez votre montant personnel en Euros pour l'acte 'ZZBC003' : |30,00")});
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 12,50 P 4"), N("ZZBC003 30,00 P 0")}));
  EXPECT_EQ(Selection(), QStringLiteral("ZZBC003 12,50"));
  EXPECT_EQ(L().grille().colonne, 10);
  // Not at the reference price: only the amount changes ("13.5" with a point).
  Ligne(LigneDe("ZZBC003", "12,50"));
  fen->reponses = {QStringLiteral(" 13.5 ")};
  L().ModifierMontant();
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 13,50 P 4"), N("ZZBC003 30,00 P 0")}));
  // The number the answer begins with: "14,00 €", then back to 13,50.
  for (const auto& [avant, texte] : {std::pair{"13,50", "14,00 €"}, std::pair{"14,00", "13,5 0x"}}) {
    Ligne(LigneDe("ZZBC003", avant));
    fen->reponses = {N(texte)};
    L().ModifierMontant();
    EXPECT_TRUE(Boites().isEmpty()) << texte;
  }
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 13,50 P 4"), N("ZZBC003 30,00 P 0")}));
  // "abc", 0 and a negative amount are refused, naming the act; Cancel changes nothing.
  for (const char* texte : {"abc", "0", "-3"}) {
    Ligne(LigneDe("ZZBC003", "13,50"));
    fen->reponses = {N(texte)};
    L().ModifierMontant();
    const QStringList b = Boites();
    ASSERT_EQ(b.size(), 1) << texte;
    EXPECT_TRUE(b[0].contains(QStringLiteral("ZZBC003")) && b[0].contains(N(texte))) << b[0].toStdString();
  }
  fen->reponses = {std::nullopt};
  L().ModifierMontant();
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 13,50 P 4"), N("ZZBC003 30,00 P 0")}));

  // Back to the reference price: already there says so; No changes nothing; Yes changes it.
  Ligne(LigneDe("ZZBC003", "30,00"));
  L().PrixReferentiel();
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Cet acte est déjà au tarif de référence (30,00 €)")});
  Ligne(LigneDe("ZZBC003", "13,50"));
  boites.repondre(Dialogues::Non);
  L().PrixReferentiel();
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Voulez-vous vraiment remettre cet acte personnel au tarif de référence (30,00 €) ?")});
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 13,50 P 4"), N("ZZBC003 30,00 P 0")}));
  boites.repondre(Dialogues::Oui);
  L().PrixReferentiel();
  Boites();
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 30,00 P 4"), N("ZZBC003 30,00 P 0")}));
  // A reference without a price for the act: said, nothing changed.
  Perso("ZZCD005", "7", true, 0);
  Charger();
  Ligne(LigneDe("ZZCD005", "7,00"));
  L().PrixReferentiel();
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 1);
  EXPECT_TRUE(b[0].contains(N("ne donne pas de tarif pour l'acte ZZCD005"))) << b[0].toStdString();
  EXPECT_TRUE(Table().contains(N("ZZCD005 7,00 P 0")));

  // Remove from the personal acts: in "Pers" the list loses it; in "Fréq" the row stays without its mark.
  Ligne(LigneDe("ZZCD005", "7,00"));
  L().SupprimerPerso();
  EXPECT_EQ(LigneDe("ZZCD005", "7,00"), -1);
  EXPECT_TRUE(Table().contains(N("ZZCD005 7,00 - 0")));
  Mode(4);
  Charger();
  Ligne(LigneDe("ZZBC003", "30,00"));
  L().SupprimerPerso();
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 30,00 - 4"), N("ZZBC003 30,00 P 0"), N("ZZCD005 7,00 - 0")}));
  EXPECT_EQ(L().grille().texte(LigneDe("ZZBC003", "30,00"), 1), QString());
  EXPECT_EQ(L().grille().lignes[LigneDe("ZZBC003", "30,00")][1].fond, 0);
  // Remove a frequent act: not personal, deleted; personal, its count goes to 0 and it leaves the list.
  Ligne(LigneDe("ZZBC003", "30,00"));
  L().SupprimerFrequent();
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 30,00 P 0"), N("ZZCD005 7,00 - 0")}));
  Perso("ZZAA001", "10", true, 2);
  Charger();
  Ligne(LigneDe("ZZAA001", "10,00"));
  L().SupprimerFrequent();
  EXPECT_EQ(Table(), (QStringList{N("ZZAA001 10,00 P 0"), N("ZZBC003 30,00 P 0"), N("ZZCD005 7,00 - 0")}));
  EXPECT_EQ(L().nbLignes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ListeRecherche, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         [](const auto& i) { return i.param == data::Moteur::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_F(ListeRecherche, LaListeDesMotsClesEtLeBoutonDeRechercheReferentiel) {
  for (const char* mc : {"THORAX", "ARTERE", "ARTICULATION", "AR BRAS", "ABDOMEN"})
    ctx->bases->executer(QStringLiteral("insert into CCAM_MotsCles (mc) values (?)"), {N(mc) + QStringLiteral("  ")});
  Ouvrir(1);
  modele->definirTexte(QStringLiteral("Combmc"), QStringLiteral("AR"));
  L().Combmc_DropDown();
  EXPECT_EQ(modele->c(QStringLiteral("Combmc")).elements,
            (QStringList{N("AR BRAS"), N("ARTERE"), N("ARTICULATION")}));
  EXPECT_EQ(modele->c(QStringLiteral("Combmc")).texte, QStringLiteral("AR"));
  modele->definirTexte(QStringLiteral("Combmc"), QStringLiteral("AR'"));
  L().Combmc_DropDown();
  EXPECT_EQ(modele->c(QStringLiteral("Combmc")).elements, QStringList{N("AR BRAS")});
  modele->definirTexte(QStringLiteral("Combmc"), QString());
  L().Combmc_DropDown();
  EXPECT_TRUE(modele->c(QStringLiteral("Combmc")).elements.isEmpty());
  // A pick restarts the timed search.
  L().minuterie().stop();
  modele->definirTexte(QStringLiteral("Combmc"), QStringLiteral("TH"));
  L().Combmc_DropDown();
  modele->definirIndex(QStringLiteral("Combmc"), 0);
  EXPECT_TRUE(L().minuterie().isActive());

  // "&Fermer": nothing written, the boxes keep their text.
  modele->definirTexte(QStringLiteral("selCCAM"), QStringLiteral("ZZB"));
  modele->cliquer(QStringLiteral("Command5"));
  EXPECT_EQ(fen->recherches, QStringList{N("ZZB|01|S")});
  EXPECT_TRUE(Table().isEmpty());
  EXPECT_EQ(modele->c(QStringLiteral("selCCAM")).texte, QStringLiteral("ZZB"));
  // A chosen act already personal keeps its count and takes the labels; mode 3, its row selected.
  Perso("ZZBC003", "30", true, 6, "Ancien");
  fen->choix = {QStringLiteral("ZZBC003"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Court ZC3"),
                QStringLiteral("Echographie ZC3 "), m("30")};
  modele->cliquer(QStringLiteral("Command5"));
  EXPECT_EQ(Table(), QStringList{N("ZZBC003 30,00 P 6")});
  EXPECT_TRUE(modele->estCoche(Indice("Optionrccam", 3)));
  EXPECT_EQ(modele->legende(QStringLiteral("FrameRechCCAM")), N("Recherche des actes CCAM [Actes personnels]"));
  EXPECT_EQ(modele->c(QStringLiteral("selCCAM")).texte, QString());
  EXPECT_FALSE(L().minuterie().isActive());
  EXPECT_EQ(Selection(), QStringLiteral("ZZBC003 30,00"));
  EXPECT_EQ(L().grille().texte(L().grille().ligneSel, 6), QStringLiteral("Court ZC3"));
  // Another amount adds a row with no use counted.
  fen->choix.montant = m("31");
  modele->cliquer(QStringLiteral("Command5"));
  EXPECT_EQ(Table(), (QStringList{N("ZZBC003 30,00 P 6"), N("ZZBC003 31,00 P 0")}));
  EXPECT_EQ(Selection(), QStringLiteral("ZZBC003 31,00"));
}

}  // namespace
