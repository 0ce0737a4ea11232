// test-servers: postgres
// OK of the patient window in maintenance use keeps what the user typed: a
// patient found, its address changed by keystrokes, then OK: the base holds
// the new address, also when "Modifier" saved an earlier change first, and a
// new patient that OK saved before a question stopped it is corrected in its
// own row rather than created twice. Both engines, through the real window.
#include "records/fenetres/frmpatient_qt.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/crochets_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"
#include "records/etat_dossiers.h"
#include "records/fenetres/tests/clavier_test.h"
#include "records/tests/dossiers_test.h"
#include "velorand_application.h"
#include "velorand_qstring_gtest.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;

namespace {

enum class Avant { Rien, Modifier, NouveauPatient };

struct CasOk {
  const char* nom;
  Avant avant;
};

class OkFenetrePatient : public ::testing::TestWithParam<std::tuple<data::Moteur, CasOk>> {
 protected:
  OkFenetrePatient()
      : t(std::get<0>(GetParam())),
        formsoin(t.ctx, feuille, std::make_unique<caresheet::CrochetsFormsoinSansAnalyseur>(t.ctx, feuille)) {
    velorand::testing::ApplicationTests();
    formsoin.ChargerParamFeuille();
    formsoin.Load();
  }
  void clic(FenetreFrmPatient& f, const char* bouton) {
    f.findChild<QPushButton*>(N(bouton))->click();
    QApplication::processEvents();
  }
  // The box's text replaced by keystrokes.
  void saisir(FenetreFrmPatient& f, const char* boite, const QString& texte) {
    auto* e = f.findChild<QLineEdit*>(N(boite));
    e->setFocus();
    e->selectAll();
    taper(e, texte);
  }
  qint64 compte(const char* nom) {
    QSqlQuery q = t.ctx.bases->executer(N("select count(*) from patient where nom = ?"), {N(nom)});
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QString adresse(const char* nom) {
    QSqlQuery q = t.ctx.bases->executer(N("select adresse from patient where nom = ?"), {N(nom)});
    return q.next() ? q.value(0).toString() : N("(aucun patient)");
  }

  ContexteDossiers t;
  caresheet::ModeleFormsoin feuille;
  caresheet::ControleurFormsoin formsoin;
};

TEST_P(OkFenetrePatient, LAdresseChangeeEstDansLaBase) {
  const CasOk cas = std::get<1>(GetParam());
  t.patient({{N("nom"), N("MARTIN")},        {N("prenom"), N("Paul")},          {N("adresse"), N("1 RUE VIEILLE")},
             {N("dnaiss"), QDate(1980, 2, 1)}, {N("nomassu"), N("MARTIN")},     {N("secuassu"), N("1800275123456")},
             {N("clesecuassu"), N("76")},    {N("regime"), N("01")},            {N("caissegest"), 751},
             {N("centregest"), 1},           {N("qualite"), 0},                 {N("ranggem"), N("1")},
             {N("typeimmat"), N("A")}});
  t.ctx.dossiers.ModeFichePatient = 0;
  FenetreFrmPatient f(t.ctx, &formsoin);
  f.show();
  taper(f.findChild<QLineEdit*>(N("critrech")), N("MART"));
  clic(f, "Command1");
  ASSERT_EQ(f.findChild<QListWidget*>(N("lispat"))->count(), 1);
  const char* nom = "MARTIN";
  if (cas.avant == Avant::Modifier) {
    saisir(f, "Text(5)", N("2 RUE DU MILIEU"));
    clic(f, "modifier");
    ASSERT_EQ(adresse(nom), N("2 RUE DU MILIEU"));
  } else if (cas.avant == Avant::NouveauPatient) {
    // A new patient typed, then OK: saved, and Annuler on the accident question keeps the window open.
    nom = "DUPONT";
    clic(f, "nouveau");
    saisir(f, "Text(2)", N(nom));
    saisir(f, "Text(4)", N("Anne"));
    saisir(f, "Text(8)", N("02031975"));
    saisir(f, "Text(15)", N("2750375123456"));
    saisir(f, "Text(16)", QStringLiteral("%1").arg(97 - 2750375123456LL % 97, 2, 10, QLatin1Char('0')));
    saisir(f, "Text(17)", N("01"));
    saisir(f, "Text(18)", N("751"));
    saisir(f, "Text(19)", N("0001"));
    clic(f, "btdefaut");
    t.boites.repondre(Dialogues::Annuler);
    clic(f, "cok");
    ASSERT_TRUE(f.isVisible()) << "Annuler on the accident question leaves the window";
    ASSERT_EQ(compte(nom), 1);
  }
  saisir(f, "Text(5)", N("3 RUE NEUVE"));
  t.boites.repondre(Dialogues::Non);  // not an accident
  clic(f, "cok");
  EXPECT_EQ(adresse(nom), N("3 RUE NEUVE"));
  EXPECT_EQ(compte(nom), 1) << "one patient, not a second one";
  EXPECT_EQ(t.ctx.feuille.facfse.accfse, N("N")) << "the patient goes on to the sheet";
  ASSERT_FALSE(t.boites.questions().empty());
  EXPECT_TRUE(t.boites.questions().back().texte.contains(N("S'agit-il d'un accident")));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, OkFenetrePatient,
    ::testing::Combine(::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                       ::testing::Values(CasOk{"Directement", Avant::Rien}, CasOk{"ApresModifier", Avant::Modifier},
                                         CasOk{"ApresUnNouveauPatient", Avant::NouveauPatient})),
    [](const ::testing::TestParamInfo<std::tuple<data::Moteur, CasOk>>& i) {
      return std::string(std::get<0>(i.param) == data::Moteur::SQLite ? "SQLite" : "PostgreSQL") + "_" +
             std::get<1>(i.param).nom;
    });

}  // namespace
