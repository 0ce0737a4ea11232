#pragma once
// A workstation for the invoice check's tests: a real SQLite base, the care
// sheet's controller and form model as the running program has them, and a
// sheet that passes every test of the check (a GP's card with the signing
// right, a read Vitale card with a coverage period, one act on the first
// line). A test spoils the sheet, scripts the answers and reads the messages
// the check showed.
#include "cards/vitale/positions_vitale.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/tests/sesam_liaison.h"
#include "common/texte_ansi.h"
#include "data/tests/bases_test.h"
#include "invoice/controle/controle_facture.h"
#include "invoice/controle/services_actes.h"
#include "invoice/controle/services_controle.h"
#include "invoice/groups/sources_entete.h"
#include "regles_actes_test.h"
#include "velorand/utf8_qt.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Readable failures (texts: common/tests/sesam_liaison.h).
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace velorand::invoice::test {

using R = Dialogues::Reponse;
constexpr R OK = Dialogues::Ok, ANNULER = Dialogues::Annuler, OUI = Dialogues::Oui, NON = Dialogues::Non;

// The holidays of the CCAM reference as the test sets them.
class FeriesReferenceTest : public FeriesReference {
 public:
  bool JourFerie(const QDate& date, int) override { return feries.contains(date); }
  QList<QDate> feries;
};

// The act walk's neighbours as the test sets them; the rest as the program has them.
class ServicesActesTest : public ServicesActesContexte {
 public:
  explicit ServicesActesTest(ContexteApplication& ctx) : ServicesActesContexte(ctx) {}
  FeriesReference& feries() override { return reference; }
  int ControleCompletSRT(const caresheet::LectureFormsoin&, const ReglagesFacture&) override {
    ++controlesSRT;
    return resultatSRT;
  }
  QString CodeSituationBenef(const QDate&) override { return situation; }
  QString NumeroComplementaireBenef() override { return complementaire; }
  int RechercherT153(int, int) override { return t153; }
  bool RechercherA0T2(const QString& q, const QString& specialite, const QString& convention, QString& option,
                      bool cmu, int declaration, QString& ips, const QString& code) override {
    if (a0t2Reel)
      return ServicesActesContexte::RechercherA0T2(q, specialite, convention, option, cmu, declaration, ips, code);
    if (option != QLatin1String("O")) option = QStringLiteral("N");
    return !a0t2Refuse.contains(q);
  }
  bool RechercherT17BIS(const QString&, QString&, bool, QString&, const QString& code) override {
    return !t17bisRefuse.contains(code);
  }

  FeriesReferenceTest reference;
  int controlesSRT = 0, resultatSRT = 1, t153 = 0;
  QString situation = QStringLiteral("0100"), complementaire;
  QStringList a0t2Refuse, t17bisRefuse;
  // The lookup on the bases' own table A0T2 instead of a0t2Refuse.
  bool a0t2Reel = false;
};

// The neighbours' answers as the test sets them.
class ServicesControleTest : public ServicesControleContexte {
 public:
  explicit ServicesControleTest(ContexteApplication& ctx) : ServicesControleContexte(ctx), actesTest(ctx) {}
  ServicesActes& actes() override { return actesTest; }
  void DebutParcoursActes() override {
    if (debutParcours) debutParcours();
  }
  std::function<void()> debutParcours;
  int VerifierSaisieParcours() override { return parcours; }
  void AppelerSTS(bool assistance, const QString& motif, int parametre, bool affichage) override {
    appelsSTS << QStringLiteral("%1/%2/%3/%4").arg(int(assistance)).arg(motif).arg(parametre).arg(int(affichage));
    if (corrigeSTS) sts().erreursSTS = false;
    if (erreursApresAppel) sts().erreursSTS = true;
  }
  bool ControleAiguillageSTS(const EntreeAiguillageSTS& e, const rules::complementaires::Convention&) override {
    aiguillages << e.aiguillageCarte + u'/' + e.aiguillageFeuille + u'/' + e.aiguillageSTS;
    return aiguillageFaux;
  }
  Montant TotalAMOTiersPayant() override { return totalAMOtp; }
  Montant TotalPECAMOSMG() override { return pecSMG; }
  // The rights answers: the card's own unless a test sets them.
  QString NumeroComplementaireBenef(const QDate& date) override {
    return numeroComplementaire ? *numeroComplementaire : ServicesControleContexte::NumeroComplementaireBenef(date);
  }
  QString DroitsComplementairesOuverts(const QDate& date) override {
    return droitsComplementaires ? *droitsComplementaires
                                 : ServicesControleContexte::DroitsComplementairesOuverts(date);
  }
  QString DonneeComplementaireALaDate(const QDate& date) override {
    return garanties ? *garanties : ServicesControleContexte::DonneeComplementaireALaDate(date);
  }
  int PraticienAutoriseTLA(qint32 idps) override {
    tlaDemandes << idps;
    return niveauTLA;
  }

  ServicesActesTest actesTest;
  int parcours = 0;
  bool corrigeSTS = false, aiguillageFaux = false, erreursApresAppel = false;
  Montant totalAMOtp = Montant::DepuisCentimes(1750), pecSMG;
  QStringList appelsSTS, aiguillages;
  std::optional<QString> numeroComplementaire, droitsComplementaires, garanties;
  int niveauTLA = 2;
  QList<qint32> tlaDemandes;
};

// The scripted boxes, with what happens while one is shown (the event loop
// runs then: a card read, a change on the sheet).
class DialoguesDuPoste : public DialoguesScriptees {
 public:
  std::function<void(const QString& texte)> pendant;

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                   int boutonParDefaut) override {
    if (pendant) pendant(texte);
    return DialoguesScriptees::afficher(titre, texte, icone, boutons, boutonParDefaut);
  }
};

class PosteControle {
 public:
  PosteControle() : b(data::Moteur::SQLite), services(ctx) {
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    cards::EtatCartes& c = ctx.cartes;
    c.lecteurV140 = true;
    c.codeporteurvalide = true;
    // A GP's situation with the signing right (field 19).
    SSVbloc s;
    s.typegroupe = 2;
    s.nbchamps = 21;
    s.champ = QList<QByteArray>(21);
    s.champ[13] = "01";
    s.champ[19] = "1";
    c.cps.situcps[1] = s;
    c.cps.situec = 1;
    c.praticien.categoriepraticien = N("R");
    c.praticien.specialiteparcours = true;
    // A read Vitale card in the 1.40 layout, one coverage period.
    c.positions = cards::PositionsDisposition(2);
    c.vitale.assure.regime = N("01");
    c.vitale.assure.caisse = N("751");
    c.vitale.assure.centre = N("0031");
    c.vitale.assure.champs = QStringList(14);
    BeneficiaireVitale ben;
    ben.nomusuel = N("DUPONT");
    ben.champs = QStringList(20);
    ben.percc = {PeriodeCouvertureCarte{N("20200101"), QString(), N("0"), N("0100")}};
    ben.donnees140 = true;
    ben.perdamo = {QStringList{N("20200101"), QString()}};
    c.vitale.benef = {ben};
    controleur = std::make_unique<caresheet::ControleurFormsoin>(
        ctx, modele, std::make_unique<caresheet::CrochetsFormsoinSansAnalyseur>(ctx, modele));
    controleur->aujourdhui = [] { return QDate(2026, 3, 5); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    modele.montrer(N("Panelparcours"), true);
    c.benec = 1;
    c.vitalelue = true;
    // A secured invoice; the complementary member number typed.
    modele.definirValeur(N("mdfse(0)"), 1);
    modele.definirTexte(N("noadh"), N("ADH00001"));
    // One act on the first line, no tiers payant; the act known to the reference tables.
    PoserReglesActe(*ctx.bases, N("C"));
    sheet::facture& f = ctx.feuille.facfse;
    f.tpamo = N("N");
    f.tpcomp = N("N");
    f.smgfse = N("N");
    f.datfse = QDate(2026, 3, 5);
    sheet::prestation_facturee& c1 = f.prest[1];
    c1.presta = N("C");
    c1.qualifdep = N(" ");
    c1.quantite = Decimal::Entier(1);
    c1.coefficient = Decimal::Entier(1);
    c1.montantpaye = Montant::DepuisCentimes(2500);
    c1.baseremb = c1.montantpaye;
    c1.prixunitaire = c1.montantpaye.valeur();
    ctx.feuille.saisiefse[0].datesaisie = N("05/03/2026");
    ctx.feuille.saisiefse[0].prestasaisie = N("C");
    ctx.feuille.saisiefse[0].prestfac[0] = 1;
  }

  sheet::facture& f() { return ctx.feuille.facfse; }
  void cocher(const char* nom, int v = 1) { modele.definirValeur(N(nom), v); }
  void texte(const char* nom, const QString& t) { modele.definirTexte(N(nom), t); }
  // Runs the check; the messages it showed are in `vus`.
  // `avantParcours`: how many of them came before the act walk began (-1:
  // the walk was not reached).
  bool controler() {
    const std::size_t avant = boites.questions().size();
    avantParcours = -1;
    services.debutParcours = [this, avant] { avantParcours = static_cast<int>(boites.questions().size() - avant); };
    caresheet::LectureFormsoin feuille = controleur->facturation().lire();
    const bool r = ControlerFacture(controleur->contexte(), feuille, controleur->facturation(),
                                    LireReglagesFacture(controleur->contexte()), services);
    services.debutParcours = nullptr;
    vus.clear();
    for (std::size_t i = avant; i < boites.questions().size(); ++i) vus << boites.questions()[i].texte;
    return r;
  }
  int avantParcours = -1;
  // The first lines of the sheet-level section's messages, and of the act walk's.
  QStringList lignesFeuille() const { return avantParcours < 0 ? premieresLignes() : premieresLignes().mid(0, avantParcours); }
  QStringList lignesParcours() const { return avantParcours < 0 ? premieresLignes() : premieresLignes().mid(avantParcours); }
  // The first line of each message shown.
  QStringList premieresLignes() const {
    QStringList l;
    for (const QString& t : vus) l << t.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    return l;
  }
  void repondre(std::initializer_list<Dialogues::Reponse> r) {
    for (Dialogues::Reponse x : r) boites.repondre(x);
  }

  data::test::BasesDeTest b;
  DialoguesDuPoste boites;
  velorand::testing::ContexteEssai essai{b.poste(&boites)};
  ContexteApplication& ctx = essai.ctx;
  caresheet::ModeleFormsoin modele;
  ServicesControleTest services;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
  QStringList vus;
};

// A coverage period since 2020 for the current patient, as a portable
// terminal's unload leaves it (the TLA mode reads it into the card data).
inline void TLAPeriodePatient(PosteControle& p) {
  p.ctx.bases->executer(N("insert into periodecodecouv (idpatient, datedebut, codeald, codesitu) values (?, ?, '0', "
                          "'0100')"),
                        {p.ctx.idpatientcourant, QDate(2020, 1, 1)});
}

// One row of a table of small sheets: how the sheet is spoiled, the answers
// given, the first line of each message expected in order, the result.
struct CasControle {
  const char* nom;
  std::function<void(PosteControle&)> preparer;
  std::vector<R> reponses;
  std::vector<const char*> attendus;
  bool resultat;
};

inline void VerifierCas(const CasControle& c) {
  PosteControle p;
  c.preparer(p);
  for (R r : c.reponses) p.boites.repondre(r);
  const bool resultat = p.controler();
  QStringList attendus;
  for (const char* a : c.attendus) attendus << N(a);
  EXPECT_EQ(p.lignesFeuille().join(u'|').toStdString(), attendus.join(u'|').toStdString()) << c.nom;
  EXPECT_EQ(resultat, c.resultat) << c.nom;
  EXPECT_EQ(p.boites.reponsesRestantes(), 0u) << c.nom;
}

}  // namespace velorand::invoice::test
