// The sheet's money and drafts as the main window and the care-sheet form
// reach them, on the controller with scripted boxes and a real SQLite base:
// the payment saved alone (its refusals, rows under invoice 0, nothing kept
// when the accounting link refuses), the save entries greyed with the save
// button, a draft stored from the menu and reloaded into the form with its
// shown lines drawn, parsed and bound.
#include "../../data/tests/bases_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "payments/brouillons_formsoin.h"
#include "payments/fenetres/commandes_feuille.h"
#include "velorand/utf8_qt.h"
#include "velorand_application.h"
#include "payments/fenetres/frmreg.h"

#include <QApplication>
#include <QListWidget>

#include <QLocale>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// The other parts behind the form, recorded: which line each drew, parsed and bound.
class CrochetsTrace : public caresheet::CrochetsFormsoinSansAnalyseur {
 public:
  using caresheet::CrochetsFormsoinSansAnalyseur::CrochetsFormsoinSansAnalyseur;
  void AfficherSaisiePresta(int rangee, int ligne, bool garderFond) override {
    traces << QStringLiteral("dessin %1:%2").arg(rangee).arg(ligne);
    caresheet::CrochetsFormsoinSansAnalyseur::AfficherSaisiePresta(rangee, ligne, garderFond);
  }
  bool AnalyserSaisiePresta(int rangee, int ligne) override {
    traces << QStringLiteral("analyse %1:%2").arg(rangee).arg(ligne);
    return false;
  }
  void AffecterLignePrestations(int ligne) override { traces << QStringLiteral("liaison %1").arg(ligne); }
  QStringList traces;
};

class CommandesFeuille : public ::testing::Test {
 protected:
  CommandesFeuille() : b(Moteur::SQLite) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    auto crochets = std::make_unique<CrochetsTrace>(ctx, modele);
    trace = crochets.get();
    controleur = std::make_unique<caresheet::ControleurFormsoin>(ctx, modele, std::move(crochets));
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->Resize(QSize(12370, 10375));
    modele.viderListe(N("Comboreglement"));
    modele.ajouterElement(N("Comboreglement"), N("Espèces"), 0);
    modele.ajouterElement(N("Comboreglement"), N("Chèque"), 6);
    modele.definirIndex(N("Comboreglement"), 1);
    modele.definirIndex(N("Combotiers"), 0);
    modele.definirLegende(N("mtpaye"), N("30,00"));
    b->executer(N("INSERT INTO patient (identifiant, nom, prenom, secuassu) VALUES (12, 'MARTIN', 'Paul', "
                  "'1690175123456')"));
    ctx.idpatientcourant = 12;
    ctx.cartes.praticien.idpscourant = 3;
    modele.definirTexte(N("t(2)"), N("MARTIN"));
    modele.definirTexte(N("t(3)"), N("Paul"));
    modele.definirTexte(N("datefds"), N("10/03/2025"));
  }
  ~CommandesFeuille() override { QLocale::setDefault(QLocale::c()); }

  // One act on line 0, in slot 1.
  void acte(const char* code, const char* date) {
    sheet::lignesaisie& l = ctx.feuille.saisiefse[0];
    l.prestasaisie = N(code);
    l.datesaisie = N(date);
    l.prestfac[0] = 1;
    ctx.feuille.facfse.prest[1].presta = N(code);
    ctx.feuille.facfse.prest[1].montantpaye = Montant::DepuisCentimes(2500);
  }
  qint64 nombre(const char* sql) { return compter(*b, N(sql)); }
  QString derniereBoite() { return boites.questions().empty() ? QString() : boites.questions().back().texte; }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  caresheet::ModeleFormsoin modele;
  CrochetsTrace* trace = nullptr;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
};

TEST_F(CommandesFeuille, ReglementSeul) {
  modele.definirTexte(N("Montantregle"), N("12,50"));
  controleur->EnregistrerReglementSeul();
  EXPECT_EQ(derniereBoite(), N("Il faut au moins choisir un patient\r\nOu bien lire une carte VITALE"));
  ctx.cartes.benec = 1;
  modele.definirValeur(N("tpamo"), 1);
  controleur->EnregistrerReglementSeul();
  EXPECT_EQ(derniereBoite(), N("Pas de feuille de soins en mode tiers payant pour ce mode"));
  modele.definirValeur(N("tpamo"), 0);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM paiements"), 0);

  // The accounting link refuses: nothing written, the payment not kept.
  modele.definirValeur(N("CheckLb2035"), 1);
  controleur->transfertLb2035Reglement = [] { return 0; };
  controleur->EnregistrerReglementSeul();
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM paiements"), 0);
  EXPECT_TRUE(ctx.reglements.lignesreglement.isEmpty());
  EXPECT_EQ(modele.c(N("Montantregle")).texte, N("12,50"));
  controleur->transfertLb2035Reglement = [] { return -1; };

  // Twice with an act on the sheet: each payment and each act under invoice 0.
  for (int i = 0; i < 2; ++i) {
    acte("C", "10/03/2025");
    modele.definirIndex(N("Comboreglement"), 1);
    modele.definirIndex(N("Combotiers"), 0);
    modele.definirTexte(N("Montantregle"), N("12,50"));
    controleur->EnregistrerReglementSeul();
    EXPECT_TRUE(ctx.reglements.lignesreglement.isEmpty());
    EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
    EXPECT_TRUE(modele.c(N("Montantregle")).texte.isEmpty());
    EXPECT_EQ(modele.c(N("c(5)")).texte, caresheet::MontantLocal(Montant()));
    EXPECT_TRUE(ctx.scrutation.scrutationvitale);
  }
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM paiements WHERE nofse = 0 AND montantpaye = 12.5 AND modereglement = '6' "
                   "AND identpatient = '12'"),
            2);
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM actes WHERE nofse = 0 AND Prestation = 'C' AND idpatient = 12"), 2);
  EXPECT_EQ(ctx.cartes.benec, 1);
}

// "&Règlements feuille" a second time only brings the open window forward:
// it keeps the list it was loaded with; once closed, the next one is new.
TEST_F(CommandesFeuille, ReglementsFeuilleUneSeuleFenetre) {
  velorand::testing::ApplicationTests();
  const auto ouvertes = [] {
    QList<FrmReg*> l;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FrmReg*>(w); f && f->isVisible()) l << f;
    return l;
  };
  OuvrirReglementsFeuille(ctx, *controleur, nullptr);
  ASSERT_EQ(ouvertes().size(), 1);
  FrmReg* f = ouvertes().first();
  caresheet::LigneReglement l;
  l.indexmode = 1;
  l.montant = Montant::DepuisCentimes(1250);
  ctx.reglements.lignesreglement << l;
  OuvrirReglementsFeuille(ctx, *controleur, nullptr);
  ASSERT_EQ(ouvertes().size(), 1);
  EXPECT_EQ(ouvertes().first(), f);
  EXPECT_EQ(f->List1->item(0)->text(), N("Aucun règlement enregistré"));
  f->close();
  OuvrirReglementsFeuille(ctx, *controleur, nullptr);
  ASSERT_EQ(ouvertes().size(), 1);
  EXPECT_TRUE(ouvertes().first()->List1->item(0)->text().contains(N("12,50")));
  ouvertes().first()->close();
}

TEST_F(CommandesFeuille, MenusEtBrouillon) {
  QHash<QString, std::function<void()>> commandes;
  QHash<QString, bool> etats;
  MenuFeuille menu{[&](const QList<CommandeMenu>& table) {
                     for (const CommandeMenu& c : table) commandes.insert(c.nom, c.commande);
                   },
                   [&](const QString& nom, bool actif) { etats.insert(nom, actif); }};
  modele.activer(N("enregreg"), true);
  BrancherCommandesFeuille(ctx, *controleur, menu, nullptr);
  EXPECT_EQ(commandes.size(), 4);
  EXPECT_TRUE(commandes.contains(N("affreg")) && commandes.contains(N("rendu")));
  EXPECT_TRUE(etats.value(N("enregfse")) && etats.value(N("enregregseul")));
  modele.activer(N("enregreg"), false);
  EXPECT_FALSE(etats.value(N("enregfse")));
  EXPECT_FALSE(etats.value(N("enregregseul")));
  modele.activer(N("enregreg"), true);
  EXPECT_TRUE(etats.value(N("enregfse")));

  // The menu's draft: refused without a patient, then stored; the sheet stays.
  acte("C", "07/03/2025");
  commandes.value(N("brouillon_enreg"))();
  EXPECT_EQ(derniereBoite(), N("Il faut au moins choisir un patient pour stocker au brouillon ! "));
  ctx.cartes.benec = 1;
  commandes.value(N("brouillon_enreg"))();
  EXPECT_EQ(nombre("SELECT COUNT(*) FROM brouillon_DES WHERE SDES_NOPATIENT = 12 AND TRIM(SDES_NOMPATIENT) = 'MARTIN' "
                   "AND SDES_CODE_PRATICIEN = 3"),
            1);
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  // Reloaded into a new sheet: the shown line drawn, dated, parsed, bound; the act in slot 1.
  controleur->InitialiserFeuilleSoins();
  ASSERT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
  trace->traces.clear();
  qint32 code = 0;
  {
    QSqlQuery q = b->executer(N("SELECT SDES_CODE FROM brouillon_DES"));
    ASSERT_TRUE(q.next());
    code = q.value(0).toInt();
  }
  ASSERT_TRUE(RechargerBrouillonFeuille(ctx, *controleur, code));
  EXPECT_EQ(trace->traces, (QStringList{N("dessin 0:0"), N("analyse 0:0"), N("liaison 0")}));
  EXPECT_EQ(modele.c(N("datact(0)")).texte, N("07/03/2025"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  EXPECT_EQ(ctx.feuille.facfse.prest[1].montantpaye, Montant::DepuisCentimes(2500));
}

}  // namespace
