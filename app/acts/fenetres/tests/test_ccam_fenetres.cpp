// The CCAM search and detail windows offscreen, on an index rebuilt from a
// small reference of the test's own: the criteria as a table of (criteria,
// rows, count), a chapter's acts, a listing stopped by a click, the save
// question on closing; the detail window's checks and lines.
#include "acts/fenetres/ccam_detail_qt.h"
#include "acts/fenetres/ccam_donnees_qt.h"
#include "acts/fenetres/ccam_fenetres_qt.h"
#include "acts/fenetres/ccam_recherche_qt.h"
#include "acts/fenetres/ccam_saisie_qt.h"

#include "acts/base_ccam.h"
#include "acts/reindexation_ccam.h"
#include "acts/tests/referentiel_test.h"
#include "common/profil.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QEventLoop>

#include <algorithm>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include "velorand_clavier_essai.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

std::string Reference() {
  std::string r =
      "version|V0300|58.00|202503011200|1|Fenêtres|5.50\n"
      "chapitre|1|0|Squelette|Notes du squelette\n"
      "chapitre|2|1|Genou|\n"
      "chapitre|3|0|Série|\n"
      "acte|ABCD001|2|20200101||1|1|N|A|0|N||Radio os genou|Radiographie de l'os du genou|\n"
      "activite|ABCD001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
      "prix|ABCD001|1|0|1|20200101|2500|0\n"
      "acte|ABCD002|1|20200101||1|1|N|A|0|N||Biopsie os|Biopsie de l'os|\n"
      "activite|ABCD002|1|Activité 1|1|TDS||N|N|0|*|0|0\n"
      "acte|ABEF003|2|20200101||1|1|N|A|0|N||Ponction genou|Ponction du genou|Près de l'os\n"
      "activite|ABEF003|1|Activité 1|1|TDS||N|N|0|*|0|0\n"
      "acte|ZZZZ001|1|20200101||1|1|N|A|0|N||Suture os|Suture de la peau|Voir os\n"
      "activite|ZZZZ001|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
      "motcle|OS\nmotcle|GENOU\n"
      "regroupement|ADE|Actes d'échographie\nregroupement|TDS|Soins dentaires\n"
      "modificateur|F|Férié|1906|1000|N|F|0|0\nmodificateur|U|Urgence|2515|1000|O|U|0|0\n"
      "modificateur|Z|Radiologue|0|1219|N|Z|0|0\nincompatible|F|U\n"
      "association|1|Acte principal|1000\nassociation|2|Acte associé|500\n"
      "parametre|TB12-1||1500\nparametre|TB12-2||250\nparametre|TB07-1|751|10000\nparametre|TB15-2||4\n";
  char ligne[200];
  for (int i = 1; i <= 35; ++i) {
    std::snprintf(ligne, sizeof ligne, "acte|SERI%03d|3|20200101||1|1|N|A|0|N||Série %d|Acte de série %d|\n", i, i, i);
    r += ligne;
    std::snprintf(ligne, sizeof ligne, "activite|SERI%03d|1|Activité 1|1|ADE||N|N|0|*|0|0\n", i);
    r += ligne;
  }
  return r;
}

class FenetresCCAM : public AvecReferentielCCAM {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecReferentielCCAM::SetUp();
    OuvrirBases();
    ASSERT_TRUE(CCAM_OuvrirBase(*ctx, ctx->fichierinilocal));
    Referentiel(Reference());
    ASSERT_TRUE(CCAM_VerifierIndexation(*ctx, true));
    ContexteFenetresCCAM& c = ctx->actes.fenetresCCAM;
    c.fichieriniCCAM = ctx->fichierinilocal;
    c.activitedefautCCAM = N("1");
    c.phasedefautCCAM = N("0");
    c.caisseCCAM = N("751");
    c.dateCCAM = QDate::currentDate();
    c.autresdonneesCCAMvisible = true;
  }
  static QStringList Codes(QTableWidget* g) {
    QStringList l;
    for (int i = 0; i < g->rowCount(); ++i) l << g->item(i, 0)->text();
    return l;
  }
};

TEST_F(FenetresCCAM, SOuvreVideAvecLaRacineDepliee) {
  FenetreRechercheCCAM f(*ctx);
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Orvo - Référentiel CCAM (Classification Commune des Actes Médicaux)"));
  ASSERT_EQ(f.arbre()->topLevelItemCount(), 1);
  EXPECT_TRUE(f.arbre()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(f.arbre()->topLevelItem(0)->text(0), N("Arborescence des actes CCAM"));
  EXPECT_EQ(f.arbre()->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(f.grille()->rowCount(), 0);
  EXPECT_EQ(f.compte()->text(), N("Aucun acte n'a été trouvé"));
  EXPECT_FALSE(f.bouton(1)->isVisible());
  EXPECT_FALSE(f.bouton(1)->isEnabled());
  EXPECT_FALSE(f.bouton(3)->isEnabled());
  EXPECT_FALSE(f.findChild<QLabel*>(N("lblSpecia"))->isVisible());
}

TEST_F(FenetresCCAM, CriteresEnTable) {
  const struct {
    const char* code;
    std::array<const char*, 3> mots;
    int ou, combiner;
    const char* regroupement;
    QStringList codes;
    const char* compte;
  } cas[] = {
      {"ab", {"", "", ""}, -1, -1, "", {"ABCD001", "ABCD002", "ABEF003"}, "3 actes trouvés"},
      {"AB", {"os", "genou", ""}, 0, 0, "", {"ABCD001"}, "1 acte trouvé"},
      // At least one keyword: the code prefix still holds.
      {"AB", {"os", "", ""}, 0, 1, "", {"ABCD001", "ABCD002"}, "2 actes trouvés"},
      {"AB", {"os", "", ""}, -1, -1, "", {"ABCD001", "ABCD002", "ABEF003"}, "3 actes trouvés"},
      {"", {"genou", "", "os"}, 1, 0, "", {"ABCD001", "ABEF003"}, "2 actes trouvés"},
      // A quote is a blank; "*" is any run of characters, and the
      // database's own wildcards typed stay wildcards.
      {"", {"l'os", "", ""}, 0, 0, "", {}, "Aucun acte n'a été trouvé"},
      {"AB", {"%", "", ""}, 0, 0, "", {"ABCD001", "ABCD002", "ABEF003"}, "3 actes trouvés"},
      {"A_C", {"", "", ""}, -1, -1, "", {"ABCD001", "ABCD002"}, "2 actes trouvés"},
      {"AB*3", {"", "", ""}, -1, -1, "", {"ABEF003"}, "1 acte trouvé"},
      {"", {"gen*u", "", ""}, 0, 0, "", {"ABCD001", "ABEF003"}, "2 actes trouvés"},
      {"AB\\", {"", "", ""}, -1, -1, "", {}, "Aucun acte n'a été trouvé"},
      // The regroupement prefix, typed in lower case.
      {"AB", {"", "", ""}, -1, -1, "td", {"ABCD002", "ABEF003"}, "2 actes trouvés"},
      {"", {"", "", ""}, -1, -1, "", {}, "Aucun acte n'a été trouvé"},
  };
  for (const auto& c : cas) {
    FenetreRechercheCCAM f(*ctx);
    f.show();
    f.regroupement()->setText(N(c.regroupement));
    f.code()->setText(N(c.code));
    for (int i = 0; i < 3; ++i) f.motCle(i)->setEditText(N(c.mots[i]));
    f.ouChercher()->setCurrentIndex(c.ou);
    f.combiner()->setCurrentIndex(c.combiner);
    f.lancerRecherche();
    EXPECT_EQ(f.code()->text(), N(c.code).toUpper());
    EXPECT_EQ(Codes(f.grille()), c.codes) << c.code << " " << c.mots[0];
    EXPECT_EQ(f.compte()->text(), N(c.compte)) << c.code << " " << c.mots[0];
  }
}

TEST_F(FenetresCCAM, ActesDuChapitreNotesEtSelection) {
  FenetreRechercheCCAM f(*ctx);
  f.show();
  QTreeWidgetItem* squelette = f.arbre()->topLevelItem(0)->child(0);
  ASSERT_EQ(squelette->text(0), N("Squelette"));
  emit f.arbre()->itemClicked(squelette, 0);
  EXPECT_EQ(Codes(f.grille()), (QStringList{"ABCD002", "ZZZZ001"}));
  EXPECT_EQ(f.compte()->text(), N("2 actes dans le groupe 'Squelette'"));
  EXPECT_EQ(f.titreNotes()->text(), N("Notes du groupe 'Squelette'"));
  EXPECT_EQ(f.notes()->toPlainText(), N("Notes du squelette"));
  // A row selected: its notes, its chapter shown, both buttons enabled.
  f.grille()->selectRow(1);
  EXPECT_EQ(f.titreNotes()->text(), N("Notes de l'acte 'ZZZZ001'"));
  EXPECT_EQ(f.notes()->toPlainText(), N("Voir os"));
  EXPECT_EQ(f.arbre()->currentItem(), squelette);
  EXPECT_TRUE(f.bouton(3)->isEnabled());
  // Back to the criteria: the caret in the code box lists them at once.
  f.code()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(f.grille()->rowCount(), 0);
}

TEST_F(FenetresCCAM, UneLongueListeCompteEtSArreteSurUnClic) {
  FenetreRechercheCCAM f(*ctx);
  f.show();
  QTreeWidgetItem* serie = f.arbre()->topLevelItem(0)->child(1);
  emit f.arbre()->itemClicked(serie, 0);
  EXPECT_EQ(f.grille()->rowCount(), 35);
  EXPECT_EQ(f.compte()->text(), N("35 actes dans le groupe 'Série'"));
  // A click while the listing runs: the rows so far stay, the label says so.
  QTimer::singleShot(0, &f, [&] {
    EXPECT_TRUE(f.listageEnCours());
    emit f.grille()->cellClicked(0, 0);
  });
  f.code()->setText(N("SERI"));
  f.lancerRecherche();
  EXPECT_EQ(f.grille()->rowCount(), 1);
  EXPECT_EQ(f.compte()->text(), N("35 actes dans le groupe 'Série' [Recherche interrompue]"));
  EXPECT_FALSE(f.listageEnCours());
  // A newer listing started meanwhile owns the grid.
  f.code()->setText(N("SERI00"));
  QTimer::singleShot(0, &f, [&] {
    f.code()->setText(N("ABCD"));
    f.lancerRecherche();
  });
  f.lancerRecherche();
  EXPECT_EQ(Codes(f.grille()), (QStringList{"ABCD001", "ABCD002"}));
  EXPECT_EQ(f.compte()->text(), N("2 actes trouvés"));
}

TEST_F(FenetresCCAM, LeChoixDonneContexteActiviteEtPrix) {
  ctx->actes.fenetresCCAM.ajoutpersoCCAMautorise = true;
  ctx->actes.acteCCAMchoisi.acte = N("ANCIEN1");
  {
    FenetreRechercheCCAM f(*ctx);
    f.show();
    f.reject();
    EXPECT_TRUE(ctx->actes.acteCCAMchoisi.acte.isEmpty());
  }
  FenetreRechercheCCAM f(*ctx);
  f.show();
  f.code()->setText(N("ABCD001"));
  f.lancerRecherche();
  f.grille()->selectRow(0);
  f.bouton(1)->click();
  const ActeChoisiCCAM& a = ctx->actes.acteCCAMchoisi;
  EXPECT_EQ(a.acte, N("ABCD001"));
  EXPECT_EQ(a.activite, N("1"));
  EXPECT_EQ(a.phase, N("0"));
  EXPECT_EQ(a.libellecourt, N("Radio os genou"));
  EXPECT_EQ(a.montant, Montant::DepuisCentimes(2500));
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FenetresCCAM, FermerApresUnChangementProposeLEnregistrement) {
  ctx->actes.referentielCCAMmodifie = true;
  {  // No: nothing saved, the flag stays.
    FenetreRechercheCCAM f(*ctx);
    f.show();
    boites.repondre(Dialogues::Non);
    f.reject();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);
    EXPECT_EQ(Boites().value(0), TitreGestionCCAM() + N("|Vous avez apporté des modifications au référentiel CCAM.\r\n"
                                                         "Voulez-vous enregistrer ces modifications de façon définitive ?"));
  }
  {  // A refused save keeps the window open.
    FenetreRechercheCCAM f(*ctx);
    f.show();
    f.demanderDescription = [] { return std::optional<QString>(QString(250, u'd')); };
    sv_.ORVOSV_SRT_TermLIB();
    boites.repondre(Dialogues::Oui);
    boites.repondre(Dialogues::Ok);
    f.reject();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);
    EXPECT_EQ(Boites().size(), 2);
    ASSERT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0);
    // Yes with an empty description: saved, the flag cleared.
    f.demanderDescription = [] { return std::optional<QString>(); };
    boites.repondre(Dialogues::Oui);
    f.reject();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(ctx->actes.referentielCCAMmodifie);
  }
  EXPECT_EQ(DescriptionSauvegarde(QString(250, u'd')).size(), 200);
}

TEST_F(FenetresCCAM, LeDetailControleSonContexte) {
  ContexteFenetresCCAM& c = ctx->actes.fenetresCCAM;
  c.acteCCAMdetail = N("abcd0012");
  {
    FenetreDetailCCAM f(*ctx);
    EXPECT_FALSE(f.acteValable());
    EXPECT_EQ(Boites().value(0), TitreGestionCCAM() + N("|Le code Acte 'ABCD0012' est invalide.\r\n(Longueur nulle ou supérieure à 7)"));
  }
  c.acteCCAMdetail = N("abcd001");
  FenetreDetailCCAM f(*ctx);
  EXPECT_EQ(f.windowTitle(), N("Détail de l'acte 'ABCD001'"));
  f.afficher();
  const int lignes = f.grille()->rowCount();
  ASSERT_GT(lignes, 1);
  Boites();
  // A refused fund or date: the box is set back and the lines shown stay.
  f.caisse()->setText(N("12A"));
  f.afficher();
  EXPECT_EQ(Boites().value(0), TitreGestionCCAM() + N("|Le numéro de caisse spécifié est invalide : affichage du détail impossible"));
  EXPECT_EQ(f.caisse()->text(), N("751"));
  EXPECT_EQ(f.grille()->rowCount(), lignes);
  f.reference()->setText(N("1/2/15"));
  f.afficher();
  EXPECT_EQ(Boites().value(0), TitreGestionCCAM() + N("|La date de référence spécifiée est invalide : affichage du détail impossible"));
  EXPECT_EQ(f.reference()->text(), QDate::currentDate().toString(N("dd/MM/yyyy")));
  EXPECT_EQ(f.grille()->rowCount(), lignes);
}

TEST_F(FenetresCCAM, LignesDeDetailDUnActe) {
  ContexteFenetresCCAM& c = ctx->actes.fenetresCCAM;
  c.acteCCAMdetail = N("ABCD001");
  c.activitedefautCCAM = N("4");  // not an activity of the act
  c.modificationCCAMautorisee = true;
  FenetreDetailCCAM f(*ctx);
  f.afficher();
  // The activity taken instead is said in a warning box.
  const auto avertissement = std::find_if(boites.questions().begin(), boites.questions().end(),
                                          [](const auto& q) { return q.texte.startsWith(N("L'activité '4'")); });
  ASSERT_NE(avertissement, boites.questions().end());
  EXPECT_EQ(avertissement->icone, Dialogues::Icone::Exclamation);
  const QStringList b = Boites();
  ASSERT_FALSE(b.isEmpty());
  EXPECT_EQ(b[0], TitreGestionCCAM() + N("|L'activité '4' n 'est pas associée à l'acte 'ABCD001' dans le référentiel CCAM : \r\n"
                                         "L'activité prise en compte pour l'affichage sera l'activité '1'"));
  EXPECT_EQ(f.groupes().activite, N("1"));
  QTableWidget* g = f.grille();
  auto ligne = [&](const char* table) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text() == N(table)) return i;
    return -1;
  };
  ASSERT_GE(ligne("CCAM-1"), 0);
  EXPECT_EQ(g->item(ligne("CCAM-1"), 2)->text(), N("Oui"));
  const int prix = ligne("CCAM-37");
  ASSERT_GE(prix, 0);
  EXPECT_EQ(g->item(prix, 2)->text(), N("2500"));
  EXPECT_EQ(g->item(prix, 3)->text(), N("Oui"));
  EXPECT_EQ(g->item(prix, 1)->background().color(), QColor(192, 255, 192));
  EXPECT_EQ(g->rowHeight(prix), 480 / 15);
  // A changeable line enables the change, not the cancellation (no change made).
  emit g->cellClicked(prix, 1);
  EXPECT_TRUE(f.btnmod()->isEnabled());
  EXPECT_FALSE(f.btnann()->isEnabled());
  // A stale display refuses it.
  f.caisse()->setText(N("752"));
  emit f.caisse()->textEdited(N("752"));
  emit g->cellClicked(prix, 1);
  EXPECT_FALSE(f.btnmod()->isEnabled());
  EXPECT_TRUE(Boites().value(0).contains(N("Actualiser l'affichage")));
}

TEST_F(FenetresCCAM, LeDialogueNumeriqueControleEtChangeLePrix) {
  ContexteFenetresCCAM& c = ctx->actes.fenetresCCAM;
  c.acteCCAMdetail = N("ABCD001");
  c.modificationCCAMautorisee = true;
  FenetreDetailCCAM f(*ctx);
  f.afficher();
  Boites();
  GroupesDetailCCAM g = f.groupes();
  {  // Digits only, a real date; the value left as it was: no change sent, the flag set.
    DialogueSaisieCCAM d(*ctx, false);
    d.code_ccam = N("CCAM-37");
    d.date_effet = QDate::currentDate();
    d.valeur_origine = N("2500");
    d.modification = ModificationDetail(d.code_ccam, g);
    ASSERT_TRUE(d.Afficher());
    EXPECT_TRUE(d.enregistrer()->isEnabled());
    d.valeur()->setText(N("12a"));
    EXPECT_FALSE(d.enregistrer()->isEnabled());
    d.valeur()->setText(N("2500"));
    d.effet()->setText(N("31/02/2015"));
    EXPECT_FALSE(d.enregistrer()->isEnabled());
    d.effet()->setText(QDate::currentDate().toString(N("dd/MM/yyyy")));
    d.show();
    d.enregistrer()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);
  }
  ctx->actes.referentielCCAMmodifie = false;
  {  // A new price from today: the line turns green with its date of effect.
    DialogueSaisieCCAM d(*ctx, false);
    d.code_ccam = N("CCAM-37");
    d.date_effet = QDate::currentDate();
    d.valeur_origine = N("2500");
    d.modification = ModificationDetail(d.code_ccam, g);
    ASSERT_TRUE(d.Afficher());
    d.show();
    d.valeur()->setText(N("3000"));
    d.enregistrer()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(Boites().isEmpty());
    EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);
  }
  f.afficher();
  QTableWidget* grille = f.grille();
  int prix = -1;
  for (int i = 0; i < grille->rowCount(); ++i)
    if (grille->item(i, 0)->text() == N("CCAM-37")) prix = i;
  ASSERT_GE(prix, 0);
  EXPECT_EQ(grille->item(prix, 2)->text(), N("3000"));
  EXPECT_EQ(grille->item(prix, 4)->text(), QDate::currentDate().toString(N("dd/MM/yyyy")));
  EXPECT_EQ(grille->item(prix, 1)->background().color(), QColor(0, 255, 0));
  // Cancelled: light green again, the old price.
  grille->setCurrentCell(prix, 1);
  emit grille->cellClicked(prix, 1);
  ASSERT_TRUE(f.btnann()->isEnabled());
  ctx->actes.referentielCCAMmodifie = false;
  f.btnann()->click();
  EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);
  EXPECT_EQ(grille->item(prix, 2)->text(), N("2500"));
  EXPECT_EQ(grille->item(prix, 1)->background().color(), QColor(192, 255, 192));
}

TEST_F(FenetresCCAM, LeDialogueRegroupementProposeLesCodes) {
  GroupesDetailCCAM g{N("ABCD001"), N("1"), N("0"), N("751")};
  DialogueSaisieCCAM d(*ctx, true);
  d.code_ccam = N("CCAM-42");
  d.date_effet = QDate::currentDate();
  d.valeur_origine = N("ADE");
  d.modification = ModificationDetail(d.code_ccam, g);
  ASSERT_TRUE(d.Afficher());
  ASSERT_GE(d.codes()->count(), 1);
  EXPECT_TRUE(d.codes()->currentText().startsWith(N("ADE ")));
  EXPECT_TRUE(d.enregistrer()->isEnabled());
  d.effet()->setText(N("1/2/"));
  EXPECT_FALSE(d.enregistrer()->isEnabled());
  EXPECT_EQ(NombreEnTete(N("1250 millièmes (125.0%)")), N("1250"));
}

// Each dialog keeps its own caption whatever table it changes; the numeric
// dialog's date of effect reads the French digit row as digits, the
// regroupement dialog's takes the keys as typed.
TEST_F(FenetresCCAM, DialoguesDeValeurLegendesEtTouchesDeDate) {
  GroupesDetailCCAM g{N("ABCD001"), N("1"), N("0"), N("751")};
  auto taper = [](QLineEdit* e, const QString& touches) {
    e->clear();
    for (const QChar c : touches) {
      QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &k);
    }
    return e->text();
  };
  DialogueSaisieCCAM numerique(*ctx, false);
  numerique.code_ccam = N("TB12-1");
  numerique.date_effet = QDate(2025, 3, 1);
  numerique.valeur_origine = N("1500");
  ASSERT_TRUE(numerique.Afficher());
  EXPECT_EQ(numerique.windowTitle(), N("Modification d'une données CCAM numérique"));
  EXPECT_EQ(taper(numerique.effet(), N("\"'/è_/ç-_ç")), N("34/78/9689"));
  EXPECT_FALSE(numerique.enregistrer()->isEnabled());
  EXPECT_EQ(taper(numerique.effet(), N("&é:àé:éàé(")), N("12/02/2025"));
  EXPECT_TRUE(numerique.enregistrer()->isEnabled());
  // The value itself has no such reading.
  EXPECT_EQ(taper(numerique.valeur(), N("&é")), N("&é"));
  EXPECT_FALSE(numerique.enregistrer()->isEnabled());

  DialogueSaisieCCAM regroupement(*ctx, true);
  regroupement.code_ccam = N("CCAM-42");
  regroupement.date_effet = QDate::currentDate();
  regroupement.valeur_origine = N("ADE");
  regroupement.modification = ModificationDetail(regroupement.code_ccam, g);
  ASSERT_TRUE(regroupement.Afficher());
  EXPECT_EQ(regroupement.windowTitle(), N("Modification d'une donnée CCAM de type 'Code regroupement'"));
  EXPECT_EQ(taper(regroupement.effet(), N("&é/")), N("&é/"));
}

TEST_F(FenetresCCAM, AutresDonneesOngletsChangementsEtAnnulations) {
  ContexteFenetresCCAM& c = ctx->actes.fenetresCCAM;
  c.modificationCCAMautorisee = true;
  FenetreDonneesCCAM f(*ctx);
  f.show();
  f.actualiser();
  Boites();
  QTableWidget* g = f.grille();
  auto ligne = [&](const char* table) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text() == N(table)) return i;
    return -1;
  };
  // General data: the flat amount outside the convention, the keywords row.
  const int forfait = ligne("TB12-1");
  ASSERT_GE(forfait, 0);
  EXPECT_EQ(g->item(forfait, 2)->text(), N("1500"));
  EXPECT_EQ(g->item(ligne("TB12-2"), 2)->text(), N("250 millièmes (25.0%)"));
  EXPECT_EQ(g->item(ligne("TB21-1"), 2)->text(), N("[Voir les zones 'mots-clés' de l'écran de recherche CCAM]"));
  // The holiday row names the reference date as typed.
  {
    ContexteDonneesCCAM tape = f.contexte();
    tape.date = QDate(2025, 1, 5);
    tape.reference = N("5/1/2025");
    const QList<LigneDetailCCAM> lignes = LignesDonneesCCAM(*ctx, 0, tape);
    const auto ferie = std::find_if(lignes.begin(), lignes.end(), [](const auto& l) { return l.code == N("TB08-1"); });
    ASSERT_NE(ferie, lignes.end());
    EXPECT_EQ(ferie->libelle, N("La date de référence (") + tape.reference + N(") est-elle un jour férie"));
  }
  // Changed from today through the numeric dialog, then both TB12 data cancelled.
  {
    const auto s = SaisieDonnee(N("TB12-2"), g->item(ligne("TB12-2"), 2)->text(), f.contexte());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->valeur, N("250"));
    DialogueSaisieCCAM d(*ctx, false);
    d.code_ccam = N("TB12-1");
    d.date_effet = QDate::currentDate();
    d.valeur_origine = N("1500");
    d.modification = SaisieDonnee(N("TB12-1"), N("1500"), f.contexte())->modification;
    ASSERT_TRUE(d.Afficher());
    d.show();
    d.valeur()->setText(N("1800"));
    d.enregistrer()->click();
    EXPECT_FALSE(d.isVisible());
  }
  f.actualiser();
  EXPECT_EQ(g->item(ligne("TB12-1"), 2)->text(), N("1800"));
  EXPECT_EQ(g->item(ligne("TB12-1"), 1)->background().color(), QColor(0, 255, 0));
  g->setCurrentCell(ligne("TB12-1"), 1);
  emit g->cellClicked(ligne("TB12-1"), 1);
  ASSERT_TRUE(f.btnann()->isEnabled());
  ctx->actes.referentielCCAMmodifie = false;
  f.btnann()->click();
  EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);
  EXPECT_EQ(g->item(ligne("TB12-1"), 2)->text(), N("1500"));
  const QStringList apres = Boites();
  EXPECT_TRUE(apres.isEmpty()) << apres.join(u'\n').toStdString();

  // A modifier: its ages, the modifiers compatible with it and not.
  f.onglets()->setCurrentIndex(1);
  EXPECT_TRUE(f.modificateurs()->isVisible());
  EXPECT_TRUE(f.modificateurs()->currentText().startsWith(N("F ")));
  QStringList compat;
  for (int i = 0; i < g->rowCount(); ++i)
    if (g->item(i, 0)->text() == N("TB09-1")) compat << g->item(i, 1)->text() + u'=' + g->item(i, 2)->text();
  EXPECT_EQ(compat, (QStringList{N("Modificateurs compatibles=Z; "), N("Modificateurs non compatibles=U; ")}));
  EXPECT_GE(ligne("TB11-1"), 0);
  // A one-modifier list: both rows empty.
  ContexteDonneesCCAM seul = f.contexte();
  seul.modificateurs = {seul.modificateur};
  int vides = 0;
  for (const LigneDetailCCAM& l : LignesDonneesCCAM(*ctx, 1, seul))
    if (l.code == N("TB09-1") && l.valeur.isEmpty()) ++vides;
  EXPECT_EQ(vides, 2);
  // The regroupement codes; an association's rule.
  f.onglets()->setCurrentIndex(2);
  EXPECT_EQ(f.btnmod()->text(), N("Ajouter un &Code"));
  EXPECT_EQ(g->rowCount(), 2);
  EXPECT_FALSE(f.btnann()->isEnabled());
  {  // A new code "abc" from today: listed green with its date.
    ctx->actes.referentielCCAMmodifie = false;
    DialogueNouveauRegroupement d(*ctx);
    d.date_effet = QDate::currentDate();
    d.Afficher();
    d.show();
    d.code()->setText(N("abc"));
    EXPECT_EQ(d.code()->text(), N("ABC"));
    EXPECT_FALSE(d.enregistrer()->isEnabled());
    d.libelle()->setText(N("Code ajouté"));
    EXPECT_TRUE(d.enregistrer()->isEnabled());
    d.effet()->clear();
    EXPECT_FALSE(d.enregistrer()->isEnabled());
    d.effet()->setText(QDate::currentDate().toString(N("dd/MM/yyyy")));
    d.enregistrer()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);
  }
  {  // The same code again: refused, the dialog keeps what was typed, nothing marked changed.
    ctx->actes.referentielCCAMmodifie = false;
    DialogueNouveauRegroupement d(*ctx);
    d.date_effet = QDate::currentDate();
    d.Afficher();
    d.show();
    d.code()->setText(N("ABC"));
    d.libelle()->setText(N("Encore"));
    boites.repondre(Dialogues::Ok);
    d.enregistrer()->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.libelle()->text(), N("Encore"));
    EXPECT_EQ(Boites().size(), 1);
    EXPECT_FALSE(ctx->actes.referentielCCAMmodifie);
  }
  f.actualiser();
  ASSERT_EQ(g->rowCount(), 3);
  EXPECT_EQ(g->item(2, 1)->text(), N("ABC"));
  EXPECT_EQ(g->item(2, 4)->text(), QDate::currentDate().toString(N("dd/MM/yyyy")));
  EXPECT_EQ(g->item(2, 1)->background().color(), QColor(0, 255, 0));
  // All additions cancelled.
  ASSERT_TRUE(f.btnann()->isEnabled());
  boites.repondre(Dialogues::Oui);
  f.btnann()->click();
  EXPECT_EQ(g->rowCount(), 2);
  EXPECT_EQ(Boites().value(0), TitreGestionCCAM() + N("|Confirmez-vous la suppression de tous les codes regroupement\r\n"
                                                       "qui ont été ajoutés au référentiel CCAM?"));
  f.onglets()->setCurrentIndex(3);
  EXPECT_TRUE(f.associations()->isVisible());
  ASSERT_GE(ligne("TB02-1"), 0);
  EXPECT_EQ(g->item(ligne("TB02-1"), 2)->text(), N("1000 millièmes (100.0%)"));
  const QStringList fin = Boites();
  EXPECT_TRUE(fin.isEmpty()) << fin.join(u'\n').toStdString();
}

TEST_F(FenetresCCAM, AutresDonneesBoutonRafraichirEtCriteresRefuses) {
  FenetreDonneesCCAM f(*ctx);
  f.show();
  f.actualiser();
  QTableWidget* g = f.grille();
  const int lignes = g->rowCount();
  ASSERT_GT(lignes, 0);
  Boites();
  // A refused fund or date: the box is set back and the grid keeps its rows.
  for (auto [champ, texte, attendu] :
       {std::tuple{f.caisse(), "7A", "751"},
        {f.reference(), "31/02/20", ""}}) {
    champ->setText(N(texte));
    f.actualiser();
    EXPECT_EQ(Boites().size(), 1) << texte;
    EXPECT_EQ(champ->text(), *attendu ? N(attendu) : QDate::currentDate().toString(N("dd/MM/yyyy")));
    EXPECT_EQ(g->rowCount(), lignes) << texte;
  }
  // "Actualiser l'affichage" fills the lists again for the date typed.
  f.modificateurs()->clear();
  f.reference()->setText(QDate::currentDate().toString(N("ddMMyyyy")));
  emit f.reference()->textEdited(f.reference()->text());
  auto* bouton = f.findChild<QPushButton*>(N("actualiser"));
  ASSERT_TRUE(bouton && bouton->isEnabled());
  // Enter on the focused button presses it, not the default "&Fermer".
  bouton->setFocus();
  QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(bouton, &entree);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.reference()->text(), QDate::currentDate().toString(N("dd/MM/yyyy")));
  EXPECT_TRUE(f.modificateurs()->currentText().startsWith(N("F ")));
  // The refresh comes on the window's timer.
  for (int i = 0; i < 50 && bouton->isEnabled(); ++i) {
    QEventLoop boucle;
    QTimer::singleShot(20, &boucle, &QEventLoop::quit);
    boucle.exec();
  }
  EXPECT_FALSE(bouton->isEnabled());
  EXPECT_EQ(g->rowCount(), lignes);
  const QStringList fin = Boites();
  EXPECT_TRUE(fin.isEmpty()) << fin.join(u'\n').toStdString();
}

TEST_F(FenetresCCAM, DetailDUnActeInconnuEtDUnePhaseManquante) {
  ContexteFenetresCCAM& c = ctx->actes.fenetresCCAM;
  {
    c.acteCCAMdetail = N("QQQQ999");
    FenetreDetailCCAM f(*ctx);
    f.afficher();
    ASSERT_EQ(f.grille()->rowCount(), 1);
    EXPECT_EQ(f.grille()->item(0, 2)->text(), N("Non"));
    EXPECT_EQ(f.grille()->item(0, 1)->background().color(), QColor(255, 192, 192));
    EXPECT_EQ(Boites(), QStringList{TitreGestionCCAM() + N("|L'acte n'a pas été trouvé dans le référentiel CCAM")});
  }
  c.acteCCAMdetail = N("ABCD001");
  c.phasedefautCCAM = N("5");
  FenetreDetailCCAM f(*ctx);
  f.afficher();
  EXPECT_EQ(Boites().value(0), TitreGestionCCAM() + N("|La phase '5' n 'est pas associée à l'acte 'ABCD001' dans le référentiel CCAM : \r\n"
                                                      "La phase prise en compte pour l'affichage sera la phase '0'"));
  EXPECT_EQ(f.groupes().phase, N("0"));
  // The overseas increase sends the fund, then the act; TB12-1 its value alone.
  const auto m = ModificationDetail(N("CCAM-47a"), f.groupes());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->entree.size(), 2);
  EXPECT_EQ(m->entree[0].type, 3120);
  EXPECT_EQ(m->entree[1].type, 3102);
  EXPECT_EQ(m->typeValeur, 3114);
  const auto tb12 = SaisieDonnee(N("TB12-1"), N("1500"), ContexteDonneesCCAM{});
  ASSERT_TRUE(tb12);
  EXPECT_TRUE(tb12->modification.entree.isEmpty());
  EXPECT_EQ(tb12->modification.typeValeur, 3117);
}

// Tables of the value texts.
TEST(ValeursDetailCCAM, Groupes) {
  auto g = [](qint32 type, QList<QByteArray> champs) {
    SSVbloc b;
    b.typegroupe = type;
    b.champ = champs;
    b.nbchamps = int(champs.size());
    return b;
  };
  QString date;
  EXPECT_EQ(ValeurGroupesCCAM({g(3114, {"1250"})}), N("1250 millièmes (125.0%)"));
  EXPECT_EQ(ValeurGroupesCCAM({g(3115, {"0", "30"})}), N("30 Jour(s)"));
  EXPECT_EQ(ValeurGroupesCCAM({g(3115, {"18", "0"})}), N("18 Année(s)"));
  EXPECT_EQ(ValeurGroupesCCAM({g(3115, {"0", "0"})}), QString());
  EXPECT_EQ(ValeurGroupesCCAM({g(3115, {"1", "6"})}), N("1 Année(s) / 6 Jour(s)"));
  EXPECT_EQ(ValeurGroupesCCAM({g(3110, {"1"}), g(3110, {"4"})}), N("01; 04"));
  EXPECT_EQ(ValeurGroupesCCAM({g(3119, {"2", "A", "B"})}), N("A\r\nB"));
  EXPECT_EQ(ValeurGroupesCCAM({g(3117, {"2500"}), g(3130, {"20250301"})}, &date), N("2500"));
  EXPECT_EQ(date, N("01/03/2025"));
  EXPECT_EQ(LignesValeurCCAM(QString(41, u'x'), 0), 2);
  EXPECT_EQ(LignesValeurCCAM(QString(2000, u'x'), 0), 15);
  EXPECT_EQ(LignesValeurCCAM(QString(), 2), 2);
  EXPECT_EQ(LignesValeurCCAM(QString(), 20), 15);
}

}  // namespace

namespace {

// The search window on screen, used from the keyboard and the mouse.
class RechercheCCAMAuClavier : public FenetresCCAM {
 protected:
  FenetreRechercheCCAM& Ouvrir() {
    f = std::make_unique<FenetreRechercheCCAM>(*ctx);
    f->show();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    return *f;
  }
  // The code box emptied, `texte` typed, and the search's tick waited for (bounded).
  void Chercher(const char* texte, int lignes) {
    QLineEdit* e = f->code();
    e->setFocus();
    e->selectAll();
    velorand::testing::Frapper(e, N(texte));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->grille()->rowCount() == lignes && !f->listageEnCours(); }, 5000))
        << texte;
  }
  void CliquerLigne(int ligne, bool double_ = false) {
    QTableWidget* g = f->grille();
    const QPoint p = g->visualRect(g->model()->index(ligne, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    if (double_) QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
  }
  void TearDown() override {
    f.reset();
    FenetresCCAM::TearDown();
  }
  std::unique_ptr<FenetreRechercheCCAM> f;
};

}  // namespace

// The code typed in lower case comes in capitals, the caret where it was;
// the search runs on the timer's tick; a row clicked shows its notes, enables
// the buttons and gives the tree the focus; Enter then chooses the act.
TEST_F(RechercheCCAMAuClavier, LeCodeTapePuisUneLigneCliqueeEtEntree) {
  ctx->actes.fenetresCCAM.ajoutpersoCCAMautorise = true;
  FenetreRechercheCCAM& w = Ouvrir();
  QLineEdit* code = w.code();
  code->setFocus();
  velorand::testing::Frapper(code, N("ad"));
  QTest::keyClick(code, Qt::Key_Left);
  velorand::testing::Frapper(code, N("b"));
  EXPECT_EQ(code->text(), N("ABD"));
  EXPECT_EQ(code->cursorPosition(), 2);
  Chercher("abcd", 2);
  EXPECT_EQ(w.compte()->text(), N("2 actes trouvés"));
  CliquerLigne(1);
  EXPECT_EQ(w.titreNotes()->text(), N("Notes de l'acte 'ABCD002'"));
  EXPECT_TRUE(w.bouton(1)->isEnabled());
  EXPECT_TRUE(w.bouton(3)->isEnabled());
  EXPECT_TRUE(w.arbre()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ctx->actes.acteCCAMchoisi.acte, N("ABCD002"));
}

// Enter and Escape by focus: "&Ajouter aux actes personnels" is the default,
// "&Fermer" the cancel button.
TEST_F(RechercheCCAMAuClavier, EntreeEtEchapSelonLeFocus) {
  ctx->actes.fenetresCCAM.ajoutpersoCCAMautorise = true;
  const struct {
    const char* nom;
    std::function<QWidget*(FenetreRechercheCCAM&)> cible;
    Qt::Key touche;
    bool ferme;
    const char* choisi;
  } cas[] = {
      {"Enter in the code box", [](FenetreRechercheCCAM& x) -> QWidget* { return x.code(); }, Qt::Key_Return, true,
       "ABCD001"},
      {"keypad Enter in the grid", [](FenetreRechercheCCAM& x) -> QWidget* { return x.grille(); }, Qt::Key_Enter, true,
       "ABCD001"},
      {"Enter in a keyword box", [](FenetreRechercheCCAM& x) -> QWidget* { return x.motCle(0); }, Qt::Key_Return,
       true, "ABCD001"},
      {"Enter on Fermer", [](FenetreRechercheCCAM& x) -> QWidget* { return x.bouton(2); }, Qt::Key_Return, true, ""},
      {"Escape in the grid", [](FenetreRechercheCCAM& x) -> QWidget* { return x.grille(); }, Qt::Key_Escape, true, ""},
      {"Enter on Version CCAM: the version box, not the choice",
       [](FenetreRechercheCCAM& x) -> QWidget* { return x.bouton(5); }, Qt::Key_Return, false, "ANCIEN1"},
  };
  for (const auto& c : cas) {
    ctx->actes.acteCCAMchoisi.acte = N("ANCIEN1");
    FenetreRechercheCCAM& w = Ouvrir();
    Chercher("abcd", 2);
    CliquerLigne(0);
    QWidget* cible = c.cible(w);
    cible->setFocus();
    if (c.ferme || c.touche != Qt::Key_Return) {
      QTest::keyClick(cible, c.touche);
    } else {
      // The version box is modal: closed by its own Escape.
      QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) QTest::keyClick(m, Qt::Key_Escape);
      });
      QTest::keyClick(cible, c.touche);
    }
    QApplication::processEvents();
    EXPECT_EQ(!w.isVisible(), c.ferme) << c.nom;
    EXPECT_EQ(ctx->actes.acteCCAMchoisi.acte, N(c.choisi)) << c.nom;
    f.reset();
  }
}

// A chapter clicked in the tree lists its acts; a click into the code box
// brings the criteria back at once. A keyword typed lists, on opening, the
// keywords it begins.
TEST_F(RechercheCCAMAuClavier, LArbreALaSourisPuisLesCriteres) {
  FenetreRechercheCCAM& w = Ouvrir();
  QTreeWidgetItem* squelette = w.arbre()->topLevelItem(0)->child(0);
  QTest::mouseClick(w.arbre()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    w.arbre()->visualItemRect(squelette).center());
  EXPECT_EQ(Codes(w.grille()), (QStringList{"ABCD002", "ZZZZ001"}));
  EXPECT_EQ(w.titreNotes()->text(), N("Notes du groupe 'Squelette'"));
  QTest::mouseClick(w.code(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(w.grille()->rowCount(), 0);
  EXPECT_EQ(w.compte()->text(), N("Aucun acte n'a été trouvé"));

  QComboBox* mot = w.motCle(0);
  mot->setFocus();
  velorand::testing::Frapper(mot->lineEdit(), N("ge"));
  EXPECT_EQ(mot->currentText(), N("ge"));
  QTest::keyClick(mot, Qt::Key_F4);
  QApplication::processEvents();
  QStringList liste;
  for (int i = 0; i < mot->count(); ++i) liste << mot->itemText(i);
  EXPECT_EQ(liste, QStringList{N("GENOU")});
  EXPECT_EQ(mot->currentText(), N("ge"));
  mot->hidePopup();
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.grille()->rowCount() == 2 && !w.listageEnCours(); }, 5000));
}

// A double-click on a row: the act's detail, or with adding allowed the act
// chosen and the window closed.
TEST_F(RechercheCCAMAuClavier, LeDoubleClicSurUneLigne) {
  for (const bool ajout : {false, true}) {
    ctx->actes.fenetresCCAM.ajoutpersoCCAMautorise = ajout;
    ctx->actes.acteCCAMchoisi.acte.clear();
    FenetreRechercheCCAM& w = Ouvrir();
    QStringList details;
    w.afficherDetail = [&details](const QString& c) { details << c; };
    Chercher("abcd", 2);
    CliquerLigne(1, true);
    EXPECT_EQ(details, ajout ? QStringList{} : QStringList{N("ABCD002")}) << ajout;
    EXPECT_EQ(w.isVisible(), !ajout) << ajout;
    EXPECT_EQ(ctx->actes.acteCCAMchoisi.acte, ajout ? N("ABCD002") : QString()) << ajout;
    f.reset();
  }
}

// The value dialogs from the keyboard: Enter is "&Enregistrer" (the default,
// nothing while the entry is invalid), Enter on the focused "&Annuler" and
// Escape close without a change; the new code typed comes in capitals.
TEST_F(FenetresCCAM, DialoguesDeValeurAuClavier) {
  const struct {
    const char* nom;
    const char* valeur;  // typed over the selected value
    bool annuler;        // Enter on the focused "&Annuler"
    Qt::Key touche;
    bool ferme, modifie;
  } cas[] = {
      {"Enter with the value left as it was", "1500", false, Qt::Key_Return, true, true},
      {"keypad Enter on a value not all digits", "12a", false, Qt::Key_Enter, false, false},
      {"Enter on Annuler", "2000", true, Qt::Key_Return, true, false},
      {"Escape", "2000", false, Qt::Key_Escape, true, false},
  };
  for (const auto& c : cas) {
    ctx->actes.referentielCCAMmodifie = false;
    DialogueSaisieCCAM d(*ctx, false);
    d.code_ccam = N("TB12-1");
    d.date_effet = QDate(2025, 3, 1);
    d.valeur_origine = N("1500");
    d.longueur_max = 7;
    ASSERT_TRUE(d.Afficher());
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.valeur()->setFocus();
    d.valeur()->selectAll();
    velorand::testing::Frapper(d.valeur(), N(c.valeur));
    QWidget* cible = c.annuler ? static_cast<QWidget*>(d.findChild<QPushButton*>(N("Command1"))) : d.valeur();
    cible->setFocus();
    QTest::keyClick(cible, c.touche);
    QApplication::processEvents();
    EXPECT_EQ(!d.isVisible(), c.ferme) << c.nom;
    EXPECT_EQ(ctx->actes.referentielCCAMmodifie, c.modifie) << c.nom;
  }
  // The regroupement list moved with the keys and back to the current code: Enter closes without a change.
  ctx->actes.referentielCCAMmodifie = false;
  GroupesDetailCCAM g{N("ABCD001"), N("1"), N("0"), N("751")};
  DialogueSaisieCCAM r(*ctx, true);
  r.code_ccam = N("CCAM-42");
  r.date_effet = QDate::currentDate();
  r.valeur_origine = N("ADE");
  r.modification = ModificationDetail(r.code_ccam, g);
  ASSERT_TRUE(r.Afficher());
  r.show();
  r.codes()->setFocus();
  QTest::keyClick(r.codes(), Qt::Key_Down);
  EXPECT_TRUE(r.codes()->currentText().startsWith(N("TDS")));
  QTest::keyClick(r.codes(), Qt::Key_Up);
  EXPECT_TRUE(r.codes()->currentText().startsWith(N("ADE")));
  EXPECT_TRUE(r.enregistrer()->isEnabled());
  QTest::keyClick(r.codes(), Qt::Key_Return);
  EXPECT_FALSE(r.isVisible());
  EXPECT_TRUE(ctx->actes.referentielCCAMmodifie);

  // The new code: capitals, caret kept; nothing on Enter until the label is typed; Escape leaves.
  DialogueNouveauRegroupement n(*ctx);
  n.date_effet = QDate::currentDate();
  n.Afficher();
  n.show();
  n.code()->setFocus();
  velorand::testing::Frapper(n.code(), N("zy"));
  QTest::keyClick(n.code(), Qt::Key_Left);
  velorand::testing::Frapper(n.code(), N("x"));
  EXPECT_EQ(n.code()->text(), N("ZXY"));
  EXPECT_EQ(n.code()->cursorPosition(), 2);
  // A fourth character is refused.
  QTest::keyClick(n.code(), Qt::Key_End);
  velorand::testing::Frapper(n.code(), N("w"));
  EXPECT_EQ(n.code()->text(), N("ZXY"));
  QTest::keyClick(n.code(), Qt::Key_Return);
  EXPECT_TRUE(n.isVisible());
  QTest::keyClick(n.code(), Qt::Key_Escape);
  EXPECT_FALSE(n.isVisible());
}

namespace {

// The act detail and other-data windows on screen, used from the keyboard
// and the mouse. The act ABCD001 has a second activity here.
class DetailCCAMAuClavier : public FenetresCCAM {
 protected:
  void SetUp() override {
    FenetresCCAM::SetUp();
    Referentiel(Reference() + "activite|ABCD001|4|Activité 4|1|ADE||N|N|0|*|0|0\n");
    ASSERT_TRUE(CCAM_VerifierIndexation(*ctx, true));
    ContexteFenetresCCAM& c = ctx->actes.fenetresCCAM;
    c.acteCCAMdetail = N("ABCD001");
    c.modificationCCAMautorisee = true;
  }
  void TearDown() override {
    garde_.reset();
    detail.reset();
    donnees.reset();
    FenetresCCAM::TearDown();
  }
  static void Montrer(QWidget* w) {
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  }
  // The detail window shown, its first display (the timer's) waited for.
  FenetreDetailCCAM& OuvrirDetail() {
    detail = std::make_unique<FenetreDetailCCAM>(*ctx);
    detail->modifier = [this](const QString& table, const QString& valeur, const GroupesDetailCCAM&, const QDate&) {
      modifies << table + u'=' + valeur;
    };
    Montrer(detail.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return detail->grille()->rowCount() > 30; }, 5000));
    Boites();
    return *detail;
  }
  FenetreDonneesCCAM& OuvrirDonnees() {
    donnees = std::make_unique<FenetreDonneesCCAM>(*ctx);
    Montrer(donnees.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return donnees->grille()->rowCount() > 5; }, 5000));
    Boites();
    return *donnees;
  }
  static int Ligne(QTableWidget* g, const char* table) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text() == N(table)) return i;
    return -1;
  }
  static void Cliquer(QTableWidget* g, int ligne, bool double_ = false) {
    const QPoint p = g->visualRect(g->model()->index(ligne, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    if (double_) QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
  }
  // The next modal window, once it shows (bounded): its name, title and
  // text box kept, then closed by Escape.
  void NoterLaModale() {
    modale.clear();
    essais_ = 0;
    garde_ = std::make_unique<QObject>();  // its end cancels a watch still waiting
    guetter_ = [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || !m->isVisible()) {
        if (++essais_ < 300) QTimer::singleShot(10, garde_.get(), guetter_);
        return;
      }
      modale = m->objectName() + u'|' + m->windowTitle();
      if (auto* v = m->findChild<QLineEdit*>(N("valeur"))) modale += u'|' + v->text();
      if (auto* t = m->findChild<QPlainTextEdit*>()) modale += u'|' + t->toPlainText();
      QTest::keyClick(m, Qt::Key_Escape);
    };
    QTimer::singleShot(0, garde_.get(), guetter_);
  }
  // The refresh on the window's timer (bounded).
  static void AttendreLAffichage(QPushButton* actualiser) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !actualiser->isEnabled(); }, 5000));
  }

  // One key sent to a control of a window just opened, the row `ligne`
  // clicked first: whether the window closes, what it opens (the change
  // asked for, or the dialog shown), how many boxes it shows.
  template <class W>
  struct CasTouche {
    const char* nom;
    std::function<QWidget*(W&)> cible;
    Qt::Key touche;
    bool ferme;
    const char* ouvert;
    int boites;
  };
  template <class W>
  static std::function<QWidget*(W&)> Bouton(const char* nom) {
    return [nom](W& x) -> QWidget* { return x.template findChild<QPushButton*>(N(nom)); };
  }
  template <class W>
  void ToucheSelonLeFocus(const std::vector<CasTouche<W>>& cas, const std::function<W&()>& ouvrir, const char* ligne) {
    for (const auto& c : cas) {
      modifies.clear();
      modale.clear();
      W& w = ouvrir();
      Cliquer(w.grille(), Ligne(w.grille(), ligne));
      ASSERT_TRUE(w.btnmod()->isEnabled()) << c.nom;
      QWidget* cible = c.cible(w);
      cible->setFocus();
      // The detail's change goes to its hook; the other window opens a dialog.
      if (*c.ouvert && std::is_same_v<W, FenetreDonneesCCAM>) NoterLaModale();
      QTest::keyClick(cible, c.touche);
      QApplication::processEvents();
      EXPECT_EQ(!w.isVisible(), c.ferme) << c.nom;
      EXPECT_EQ(modifies.join(u',') + modale, N(c.ouvert)) << c.nom;
      EXPECT_EQ(Boites().size(), c.boites) << c.nom;
      detail.reset();
      donnees.reset();
    }
  }

  // Typed criteria: the date shaped as typed, the display stale (a changeable
  // row clicked is refused, its box shown) until "Actualiser l'affichage",
  // pressed with Enter, has refreshed it.
  template <class W>
  using Frappes = std::vector<std::pair<const char*, std::function<void(W&)>>>;
  template <class W>
  static Frappes<W> FrappesDeCriteres() {
    return {{"eight digits in the date box",
             [](W& x) {
               x.reference()->setFocus();
               x.reference()->selectAll();
               velorand::testing::Frapper(x.reference(), QDate::currentDate().toString(N("ddMMyyyy")));
             }},
            {"a fund digit removed and typed again", [](W& x) {
               x.caisse()->setFocus();
               x.caisse()->end(false);
               QTest::keyClick(x.caisse(), Qt::Key_Backspace);
               velorand::testing::Frapper(x.caisse(), N("1"));
             }}};
  }
  template <class W>
  void CriteresTapes(W& w, QPushButton* actualiser, const char* ligne, const Frappes<W>& frappes) {
    QTableWidget* g = w.grille();
    for (const auto& [nom, frappe] : frappes) {
      Cliquer(g, Ligne(g, ligne));
      ASSERT_TRUE(w.btnmod()->isEnabled()) << nom;
      frappe(w);
      EXPECT_EQ(w.reference()->text(), QDate::currentDate().toString(N("dd/MM/yyyy"))) << nom;
      EXPECT_TRUE(actualiser->isEnabled()) << nom;
      EXPECT_FALSE(w.btnmod()->isEnabled()) << nom;
      Cliquer(g, Ligne(g, ligne));
      EXPECT_FALSE(w.btnmod()->isEnabled()) << nom;
      EXPECT_TRUE(Boites().value(0).contains(N("Actualiser l'affichage"))) << nom;
      actualiser->setFocus();
      QTest::keyClick(actualiser, Qt::Key_Return);
      AttendreLAffichage(actualiser);
      EXPECT_TRUE(w.isVisible()) << nom;
      Cliquer(g, Ligne(g, ligne));
      EXPECT_TRUE(w.btnmod()->isEnabled()) << nom;
      EXPECT_TRUE(Boites().isEmpty()) << nom;
    }
  }

  std::unique_ptr<FenetreDetailCCAM> detail;
  std::unique_ptr<FenetreDonneesCCAM> donnees;
  QStringList modifies;
  QString modale;

 private:
  std::function<void()> guetter_;
  std::unique_ptr<QObject> garde_;
  int essais_ = 0;
};

class DonneesCCAMAuClavier : public DetailCCAMAuClavier {};

}  // namespace

// A line clicked with the mouse gives the edit buttons; Enter (either key)
// and a double-click open the line whole in the text window.
TEST_F(DetailCCAMAuClavier, LaGrilleALaSourisEtAuClavier) {
  FenetreDetailCCAM& w = OuvrirDetail();
  QTableWidget* g = w.grille();
  // Both lists are drop-down lists, typed into by no one.
  EXPECT_FALSE(w.activite()->isEditable());
  EXPECT_FALSE(w.phase()->isEditable());
  const int prix = Ligne(g, "CCAM-37");
  ASSERT_GE(prix, 0);
  Cliquer(g, prix);
  EXPECT_TRUE(w.btnmod()->isEnabled());
  EXPECT_FALSE(w.btnann()->isEnabled());
  Cliquer(g, Ligne(g, "CCAM-7"));
  EXPECT_FALSE(w.btnmod()->isEnabled());
  const QString prixEntier = N("CCAMdetailChamp|CCAM-37 : Prix unitaire de base  (En centimes d'Euros)|2500");
  const struct {
    const char* nom;
    const char* table;
    std::function<void(QTableWidget*, int)> geste;
    QString attendu;
  } cas[] = {
      {"Enter", "CCAM-37", [](QTableWidget* t, int) { QTest::keyClick(t, Qt::Key_Return); }, prixEntier},
      {"keypad Enter", "CCAM-37", [](QTableWidget* t, int) { QTest::keyClick(t, Qt::Key_Enter); }, prixEntier},
      {"double-click", "CCAM-7", [](QTableWidget* t, int l) { Cliquer(t, l, true); },
       N("CCAMdetailChamp|CCAM-7 : Libellé court|Radio os genou")},
  };
  for (const auto& c : cas) {
    const int l = Ligne(g, c.table);
    g->setFocus();
    g->setCurrentCell(l, 1);
    NoterLaModale();
    c.geste(g, l);
    EXPECT_EQ(modale, c.attendu) << c.nom;
    EXPECT_TRUE(w.isVisible()) << c.nom;
  }
  EXPECT_TRUE(Boites().isEmpty());
}

// Enter by focus ("&Fermer" is the default and cancel button), and Escape.
TEST_F(DetailCCAMAuClavier, EntreeEtEchapSelonLeFocus) {
  using C = CasTouche<FenetreDetailCCAM>;
  ToucheSelonLeFocus<FenetreDetailCCAM>(
      {
          C{"Enter in the fund box", [](auto& x) -> QWidget* { return x.caisse(); }, Qt::Key_Return, true, "", 0},
          C{"keypad Enter in the date box", [](auto& x) -> QWidget* { return x.reference(); }, Qt::Key_Enter, true,
            "", 0},
          C{"Enter in the activity list", [](auto& x) -> QWidget* { return x.activite(); }, Qt::Key_Return, true, "",
            0},
          C{"Escape in the grid", [](auto& x) -> QWidget* { return x.grille(); }, Qt::Key_Escape, true, "", 0},
          C{"Escape in the fund box", [](auto& x) -> QWidget* { return x.caisse(); }, Qt::Key_Escape, true, "", 0},
          C{"Enter on Fermer", Bouton<FenetreDetailCCAM>("Command2"), Qt::Key_Return, true, "", 0},
          C{"Enter on Version CCAM", Bouton<FenetreDetailCCAM>("Command4"), Qt::Key_Return, false, "", 1},
          C{"Enter on Modifier cette donnée", [](auto& x) -> QWidget* { return x.btnmod(); }, Qt::Key_Return, false,
            "CCAM-37=2500", 0},
      },
      [this]() -> FenetreDetailCCAM& { return OuvrirDetail(); }, "CCAM-37");
}

// Typed criteria make the display stale; an activity chosen with the keys too.
TEST_F(DetailCCAMAuClavier, CriteresTapesPuisActualiser) {
  FenetreDetailCCAM& w = OuvrirDetail();
  auto frappes = FrappesDeCriteres<FenetreDetailCCAM>();
  frappes.push_back({"the other activity chosen with Down", [](FenetreDetailCCAM& x) {
                       x.activite()->setFocus();
                       QTest::keyClick(x.activite(), Qt::Key_Down);
                     }});
  CriteresTapes(w, w.actualiser(), "CCAM-42", frappes);
  EXPECT_EQ(w.groupes().activite, N("4"));
}

// The width stays 9300 twips whatever the INI or a resize says; the height
// is at least 6500 twips.
TEST_F(DetailCCAMAuClavier, LaLargeurResteFixe) {
  const QString ini = ctx->espace.profil(ctx->actes.fenetresCCAM.fichieriniCCAM);
  EcrireTexte(ini, "CCAMdetail", "width", N("12000"));
  EcrireTexte(ini, "CCAMdetail", "height", N("9000"));
  FenetreDetailCCAM& w = OuvrirDetail();
  EXPECT_EQ(w.width(), 9300 / 15);
  EXPECT_EQ(w.height(), 9000 / 15);
  w.resize(900, 300);
  EXPECT_EQ(w.width(), 9300 / 15);
  EXPECT_EQ(w.height(), 6500 / 15);
}

// A row clicked with the mouse gives the edit buttons; the tabs clicked on
// the tab bar or moved with the arrows; a modifier chosen with the keys.
TEST_F(DonneesCCAMAuClavier, OngletsEtGrilleALaSouris) {
  FenetreDonneesCCAM& w = OuvrirDonnees();
  QTableWidget* g = w.grille();
  EXPECT_FALSE(w.modificateurs()->isEditable());
  EXPECT_FALSE(w.associations()->isEditable());
  Cliquer(g, Ligne(g, "TB12-1"));
  EXPECT_TRUE(w.btnmod()->isEnabled());
  EXPECT_FALSE(w.btnann()->isEnabled());
  Cliquer(g, Ligne(g, "TB15-2"));
  EXPECT_FALSE(w.btnmod()->isEnabled());
  QTabBar* t = w.onglets();
  auto onglet = [t](int i) {
    QTest::mouseClick(t, Qt::LeftButton, Qt::NoModifier, t->tabRect(i).center());
    QApplication::processEvents();
  };
  onglet(2);
  EXPECT_EQ(w.btnmod()->text(), N("Ajouter un &Code"));
  EXPECT_TRUE(w.btnmod()->isEnabled());
  EXPECT_EQ(g->horizontalHeaderItem(1)->text(), N("Code regroupement"));
  EXPECT_EQ(g->rowCount(), 2);
  onglet(1);
  EXPECT_TRUE(w.modificateurs()->isVisible());
  EXPECT_EQ(w.btnmod()->text(), N("&Modifier cette donnée"));
  w.modificateurs()->setFocus();
  QTest::keyClick(w.modificateurs(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(w.modificateurs()->currentText().startsWith(N("U ")));
  QStringList compat;
  for (int i = 0; i < g->rowCount(); ++i)
    if (g->item(i, 0)->text() == N("TB09-1")) compat << g->item(i, 2)->text();
  EXPECT_EQ(compat, (QStringList{N("Z; "), N("F; ")}));
  t->setFocus();
  QTest::keyClick(t, Qt::Key_Right);
  QApplication::processEvents();
  EXPECT_EQ(g->horizontalHeaderItem(2)->text(), N("Libellé"));
  QTest::keyClick(t, Qt::Key_Right);
  QApplication::processEvents();
  EXPECT_TRUE(w.associations()->isVisible());
  EXPECT_FALSE(w.modificateurs()->isVisible());
  EXPECT_GE(Ligne(g, "TB02-1"), 0);
  EXPECT_TRUE(Boites().isEmpty());
  // A tab clicked with a refused fund: its warning, and no row of the tab left.
  w.caisse()->setFocus();
  w.caisse()->selectAll();
  velorand::testing::Frapper(w.caisse(), N("7A"));
  onglet(0);
  EXPECT_EQ(Boites().value(0),
            TitreGestionCCAM() + N("|Le numéro de caisse spécifié est invalide : affichage du détail impossible"));
  EXPECT_EQ(w.caisse()->text(), N("751"));
  EXPECT_EQ(Ligne(g, "TB02-1"), -1);
}

// Enter by focus ("&Fermer" is the default and cancel button; the grid
// takes no key of its own), and Escape.
TEST_F(DonneesCCAMAuClavier, EntreeEtEchapSelonLeFocus) {
  using C = CasTouche<FenetreDonneesCCAM>;
  ToucheSelonLeFocus<FenetreDonneesCCAM>(
      {
          C{"Enter in the grid", [](auto& x) -> QWidget* { return x.grille(); }, Qt::Key_Return, true, "", 0},
          C{"keypad Enter in the date box", [](auto& x) -> QWidget* { return x.reference(); }, Qt::Key_Enter, true,
            "", 0},
          C{"Enter in the fund box", [](auto& x) -> QWidget* { return x.caisse(); }, Qt::Key_Return, true, "", 0},
          C{"Enter on the tab bar", [](auto& x) -> QWidget* { return x.onglets(); }, Qt::Key_Return, true, "", 0},
          C{"Escape in the grid", [](auto& x) -> QWidget* { return x.grille(); }, Qt::Key_Escape, true, "", 0},
          C{"Enter on Fermer", Bouton<FenetreDonneesCCAM>("Command2"), Qt::Key_Return, true, "", 0},
          C{"Enter on Version CCAM", Bouton<FenetreDonneesCCAM>("Command4"), Qt::Key_Return, false, "", 1},
          C{"Enter on Modifier cette donnée", [](auto& x) -> QWidget* { return x.btnmod(); }, Qt::Key_Return, false,
            "CCAMsaisieNumerique|Modification d'une données CCAM numérique|1500", 0},
      },
      [this]() -> FenetreDonneesCCAM& { return OuvrirDonnees(); }, "TB12-1");
}

// Typed criteria make the display stale.
TEST_F(DonneesCCAMAuClavier, CriteresTapesPuisActualiser) {
  FenetreDonneesCCAM& w = OuvrirDonnees();
  CriteresTapes(w, w.template findChild<QPushButton*>(N("actualiser")), "TB12-1", FrappesDeCriteres<FenetreDonneesCCAM>());
}

// A fixed border: the size read from the INI, then kept.
TEST_F(DonneesCCAMAuClavier, LeBordEstFixe) {
  const QString ini = ctx->espace.profil(ctx->actes.fenetresCCAM.fichieriniCCAM);
  EcrireTexte(ini, "CCAMdonnees", "width", N("10500"));
  EcrireTexte(ini, "CCAMdonnees", "height", N("7500"));
  FenetreDonneesCCAM& w = OuvrirDonnees();
  EXPECT_EQ(w.size(), QSize(10500 / 15, 7500 / 15));
  w.resize(900, 300);
  EXPECT_EQ(w.size(), QSize(10500 / 15, 7500 / 15));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
}
