#pragma once
// A workstation for the header tests: a fresh context holding a secured GP
// sheet (practitioner card, Vitale card in the 1.40 layout, one act line),
// the form readings and settings of the call, services whose service-library
// answers are set by the test, and the group series as text.
#include "cards/vitale/formulaire_cartes.h"
#include "cards/vitale/positions_vitale.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "invoice/groups/feuille_en_saisie.h"
#include "invoice/groups/groupes_entete.h"
#include "invoice/groups/sources_entete.h"
#include "velorand_dossiers.h"
#include "velorand_testing.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velorand::invoice::test {

// The service library's answers as the test sets them; the recipient body
// and the beneficiary's complementary number go through the real routines
// when the context has bases, else through the values set here.
class ServicesTest : public ServicesEnteteContexte {
 public:
  ServicesTest(ContexteApplication& ctx, cards::FormulaireCartes& f) : ServicesEnteteContexte(ctx, f), ctx_(ctx) {}
  int LireVersionSRT(QString& version) override {
    ++appelsSRT;
    if (codeSRT == 0) version = versionSRT;
    return codeSRT;
  }
  int LireVersionSTS(QString& identifiant, QString& version) override {
    ++appelsSTS;
    if (codeSTS == 0) identifiant = identSTS, version = versionSTS;
    return codeSTS;
  }
  void ControlerRegimeCaisseCentre(const QString& regime, const QString& caisse, const QString& centre) override {
    ++appelsRCC;
    regimeVuParRCC = regime + u'/' + caisse + u'/' + centre;
    if (ctx_.bases) ServicesEnteteContexte::ControlerRegimeCaisseCentre(regime, caisse, centre);
  }
  QString NumeroComplementaireBenef() override { return numeroComplementaire; }
  // Counted by date; the answer set here for a date, else the real rule's.
  bool ExclusionParcours(const QString& date) override {
    ++exclusionsDemandees[date];
    if (const auto r = reponsesExclusion.constFind(date); r != reponsesExclusion.cend()) return *r;
    return ServicesEnteteContexte::ExclusionParcours(date);
  }

  int codeSRT = 0, codeSTS = 0;
  QString versionSRT = QStringLiteral("4100"), identSTS = QStringLiteral("S"), versionSTS = QStringLiteral("0205");
  QString numeroComplementaire = QStringLiteral("30123456");
  int appelsSRT = 0, appelsSTS = 0, appelsRCC = 0;
  QString regimeVuParRCC;
  QMap<QString, int> exclusionsDemandees;
  QMap<QString, bool> reponsesExclusion;

 private:
  ContexteApplication& ctx_;
};

// The golden header series, kept beside the tests.
inline std::string DossierSeries() { return velorand::testing::dossierSource() + "/app/invoice/tests/series"; }

// Compares `serie` with the golden file <dossier>/<nom>.txt, or writes the
// file from it when VELORAND_ECRIRE_SERIES=1 (for a new review).
inline void ComparerSerie(const std::string& dossier, const char* nom, const QString& serie) {
  QFile fichier(QString::fromStdString(dossier) + u'/' + QLatin1String(nom) + QStringLiteral(".txt"));
  if (qEnvironmentVariableIntValue("VELORAND_ECRIRE_SERIES") == 1) {
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << nom;
    fichier.write(serie.toUtf8());
    return;
  }
  ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << nom;
  EXPECT_EQ(QString::fromUtf8(fichier.readAll()).toStdString(), serie.toStdString()) << nom;
}

inline SSVbloc GroupeCarte(qint32 type, int nb, std::initializer_list<std::pair<int, QString>> champs) {
  SSVbloc g;
  g.typegroupe = type;
  g.nbchamps = nb;
  g.champ = QList<QByteArray>(nb);
  for (const auto& [i, v] : champs) g.champ[i] = versAnsi(v);
  return g;
}

class Poste {
 public:
  Poste() : Poste(QString(), QString()) {}
  // A workstation on another root (a stand-in workspace) and its library folder.
  Poste(const QString& racine, const QString& bibliotheque)
      : ctx_(velorand::testing::ContexteSurEspace({.racine = racine.isEmpty() ? ws_.root() : racine.toStdString(),
                                                   .dialogues = &boites,
                                                   .dossierBibliotheque = bibliotheque.toStdString()})),
        formulaireCartes_(ctx_->feuille),
        services(*ctx_, formulaireCartes_) {
    ContexteApplication& c = *ctx_;
    // Practitioner card: a GP billing in his own name.
    c.cartes.cps.bloc1cps = GroupeCarte(1, 8, {{1, QStringLiteral("8")}, {2, QStringLiteral("99900011112")},
                                               {3, QStringLiteral("3")}, {5, QStringLiteral("Médecin")},
                                               {6, QStringLiteral("Jérôme")}});
    c.cartes.cps.situcps[1] = GroupeCarte(
        2, 21, {{0, QString(QChar(1))}, {1, QStringLiteral("0")}, {4, QStringLiteral("4")}, {6, QStringLiteral("0")},
                {8, QStringLiteral("99900011")}, {9, QStringLiteral("4")}, {12, QStringLiteral("1")},
                {13, QStringLiteral("1")}, {14, QStringLiteral("24")}, {15, QStringLiteral("10")},
                {16, QStringLiteral("00")}, {17, QStringLiteral("00")}, {18, QStringLiteral("00")},
                {19, QStringLiteral("1")}});
    c.cartes.cps.situec = 1;
    c.cartes.praticien.idpscourant = 3;
    c.cartes.praticien.categoriepraticien = QStringLiteral("R");
    c.cartes.praticien.optioncoordinationpraticien = QStringLiteral("O");
    // Vitale card, 1.40 layout, the assured person herself.
    c.cartes.positions = cards::PositionsDisposition(2);
    AssureVitale& a = c.cartes.vitale.assure;
    a.typeimmat = QStringLiteral("01");
    a.nir = QStringLiteral("2690175123456");
    a.cle = QStringLiteral("7");
    a.regime = QStringLiteral("01");
    a.caisse = QStringLiteral("751");
    a.centre = QStringLiteral("0031");
    c.cartes.vitale.orgadest = QStringLiteral("751");
    c.cartes.vitale.centreinfo = QStringLiteral("000");
    BeneficiaireVitale b;
    b.nomusuel = QStringLiteral("DUPONT");
    b.prenom = QStringLiteral("JEANNE");
    b.naissance = QStringLiteral("19690115");
    b.rang = QStringLiteral("1");
    b.qualite = QStringLiteral("0");
    c.cartes.vitale.benef = {b};
    c.cartes.benec = 1;
    c.cartes.vitalelue = true;
    // The sheet: one FSE, AMO tiers payant, secured mode.
    sheet::facture& f = c.feuille.facfse;
    f.datfse = QDate(2026, 3, 5);
    f.natop = 1;
    f.tpamo = QStringLiteral("O");
    f.tpcomp = QStringLiteral("N");
    f.smgfse = QStringLiteral("N");
    f.ident.fsevalid = QStringLiteral("O");
    f.matfse = f.accfse = f.acctfse = QStringLiteral("N");
    f.carnetm = QStringLiteral("N");
    f.couvfse[1] = sheet::couverturefse{QStringLiteral("0"), QStringLiteral("100"), 0};
    f.ident.nofse[1] = 42;
    c.factures.constructeurs.nbfse = 1;
    c.factures.constructeurs.indexfse = 1;
    c.factures.constructeurs.miseenformeencours = true;
    c.feuille.saisiefse[0].datesaisie = QStringLiteral("05/03/2026");
    c.feuille.saisiefse[0].prestasaisie = QStringLiteral("C");
    form.mdfse = 0;
    form.signature140 = 1;
    form.datepj = QStringLiteral("12/01/2003");
  }

  ContexteApplication& ctx() { return *ctx_; }
  sheet::facture& f() { return ctx_->feuille.facfse; }
  SSVbloc& situation() { return ctx_->cartes.cps.situcps[1]; }
  void champSituation(int i, const QString& v) { situation().champ[i] = versAnsi(v); }

  // The sheet as the builders take it, with the form and settings as they stand.
  GroupesEntete constructeur() {
    aFacturer_.emplace(FeuilleDuContexte(*ctx_, form, reglages));
    chantier_.emplace(ChantierDuContexte(*ctx_));
    return GroupesEntete(*aFacturer_, *chantier_, services);
  }
  // The marks of the last builders on the sheet and the cards, as the
  // builds' callers put them.
  void appliquerMarques() { AppliquerMarques(chantier_->marques, ctx_->feuille, ctx_->cartes); }
  // Empties fsessv, runs one builder, and gives the groups it appended; its
  // marks put on the sheet and the cards, as the builds' callers do.
  QString construire(qint16 (GroupesEntete::*builder)(), qint16* statut = nullptr) {
    ctx_->factures.fsessv.Reinitialiser();
    GroupesEntete g = constructeur();
    const qint16 s = (g.*builder)();
    appliquerMarques();
    if (statut) *statut = s;
    return Serie();
  }
  qint16 entete(bool pourSTS = false) {
    ctx_->factures.fsessv.Reinitialiser();
    const qint16 s = constructeur().FormaterGroupesEntete(pourSTS);
    appliquerMarques();
    return s;
  }

  // The groups of fsessv, one a line: the number, a blank, the fields
  // joined by "|"; a control character is written \xNN.
  QString Serie() const {
    QStringList lignes;
    const TableauGroupesFSE& t = ctx_->factures.fsessv;
    for (int i = 0; i <= t.indexfsessv(); ++i) {
      const SSVbloc& g = t[static_cast<qint16>(i)];
      QStringList champs;
      for (int j = 0; j < g.nbchamps; ++j) {
        QString v;
        for (const QChar ch : depuisAnsi(g.champ[j]))
          v += ch.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0')) : QString(ch);
        champs << v;
      }
      lignes << QString::number(g.typegroupe) + u' ' + champs.join(u'|');
    }
    return lignes.join(u'\n');
  }
  QString types() const {
    QStringList l;
    const TableauGroupesFSE& t = ctx_->factures.fsessv;
    for (int i = 0; i <= t.indexfsessv(); ++i) l << QString::number(t[static_cast<qint16>(i)].typegroupe);
    return l.join(u' ');
  }

  DialoguesScriptees boites;
  FormulaireFacture form;
  ReglagesFacture reglages;

 private:
  velorand::testing::TempWorkspace ws_;
  std::unique_ptr<ContexteApplication> ctx_;
  cards::FormulaireCartesDonnees formulaireCartes_;
  std::optional<FeuilleAFacturer> aFacturer_;
  std::optional<ChantierFSE> chantier_;

 public:
  ServicesTest services;
};

}  // namespace velorand::invoice::test
