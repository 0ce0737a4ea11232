// test-servers: postgres
// The DRE rectification and cancellation on both engines, signing through
// the SSV stand-in: the rectification of DRE 1234 and of a DRE going with
// FSE 777, the cancellation, the refusals (each leaving the bases as they
// were), a failure inside the final unit of work, the debug key that lets an
// untransmitted DRE through.
#include "velorand_dossiers.h"
#include "common/tests/contexte_essai.h"
#include "common/tests/sesam_liaison.h"
#include "dre_test.h"

#include "invoice/signature.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::invoice;
using namespace velorand::invoice::dre;
using namespace velorand::invoice::dre::test;
using namespace velorand::invoice::test;

namespace {

// Fixture run once per engine. SetUp() leaves a signed and transmitted DRE 1234, a convention
// allowing both actions, a practitioner and a CPS card in the reader; Lancer() queues the inputs
// and answers, then runs the action. Tests judge the result from the boxes kept in boites_ and
// from the rows read back through b().
class CreationDRE : public AvecSesamLiaison, public ::testing::WithParamInterface<Moteur> {
 protected:
  // The order matters: the base class comes first because ws_ serves below, and ctx_->bases must
  // be set before b() is called. The convention tables are emptied before ConventionDRE(), so its
  // row is the one the lookup can find. It is stored as 12345678 while group 1321 holds
  // 0012345678, so the tests that succeed depend on the two forms matching.
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    b_ = std::make_unique<data::test::BasesDeTest>(GetParam());
    // The reader stand-in works in the service library's workspace, not the bases'.
    setenv("VELORAND_WORKSPACE", ws_.root().c_str(), 1);
    // boites_ is handed to the context as its dialogues, so boxes raised by the action land in the
    // same list as those the tests read.
    ctx_ = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites_, .dossierBibliotheque = velorand::testing::dossierLib()});
    ctx_->bases = b_->autrePoste();
    ctx_->fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    Ini("");
    ctx_->cartes.ressourcecps = QStringLiteral("CPS");
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->cartes.codeporteur = QStringLiteral("1234");
    Inserer("cps", "cps-medecin");
    b().executer(QStringLiteral("DELETE FROM mutuelles4"));
    b().executer(QStringLiteral("DELETE FROM mutregroup"));
    PraticienDRE(*ctx_);
    convention_ = ConventionDRE(b(), "12345678", "O", "O");
    dre_ = StockerDRE(b(), boites_, 1234);
    scenario_ = std::make_unique<Scenario>(*ctx_);
  }
  // Releases in reverse order of use: the scenario refers to the context, and the context's
  // connection comes from b_, so it is closed before b_ goes. The reader is emptied last so that
  // no card stays in for the next SetUp(). LesRefusNEcriventRien also calls this between its
  // cases; boites_ is not reset here.
  void TearDown() override {
    scenario_.reset();
    ctx_->bases.reset();
    b_.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  // Rewrites the whole file, so settings from an earlier call are lost. The lines are appended
  // after [general] and may open a section of their own, as the debug key does.
  void Ini(const std::string& lignes) {
    velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[general]\nafficheconventionunique=0\n" + lignes);
  }

  data::BasesDonnees& b() { return *ctx_->bases; }
  qint64 Nombre(const QString& sql, const QVariantList& v = {}) { return data::test::compter(b(), sql, v); }
  qint64 Entetes() { return Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")); }
  qint64 Lignes() { return Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")); }
  // Highest code in stockage_DES. On an empty table max() still returns one row holding NULL,
  // which reads as 0. Tests compare it with the code of the DRE they started from to prove that a
  // new one was stored.
  qint32 Dernier() {
    QSqlQuery q = b().executer(QStringLiteral("SELECT max(SDES_CODE) FROM stockage_DES"));
    return q.next() ? q.value(0).toInt() : 0;
  }
  // Reads back one DRE's groups in SFSE_CODE order, either the signed or the unsigned ones. The
  // flag is -1 when signed, hence the comparison with 0 rather than with 1. The text goes back to
  // ANSI bytes before it is split into fields.
  std::vector<SSVbloc> Groupes(qint32 code, bool signes) {
    std::vector<SSVbloc> g;
    QSqlQuery q = b().executer(QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND "
                                              "SFSE_SIGNEE %1 0 ORDER BY SFSE_CODE")
                                   .arg(signes ? QStringLiteral("<>") : QStringLiteral("=")),
                               {code});
    while (q.next()) g.push_back(DecoupeBufferSSV(versAnsi(q.value(0).toString())));
    return g;
  }
  // Gives the first group of that type by reference into g, so a result taken from a temporary
  // vector must be used within the same expression, as the calls here do. When the type is absent
  // it gives an empty block, whose fields ChampDRE() reads as empty text, so the comparison fails
  // instead of crashing.
  static const SSVbloc& DuType(const std::vector<SSVbloc>& g, qint32 type) {
    static const SSVbloc aucun;
    for (const SSVbloc& x : g)
      if (x.typegroupe == type) return x;
    return aucun;
  }
  // Runs the action with these inputs and answers to the Yes/No questions.
  void Lancer(std::initializer_list<std::optional<QString>> saisies, std::initializer_list<Dialogues::Reponse> reponses) {
    // assign() drops whatever a previous launch left in the queues. An empty optional stands for a
    // cancelled input box, and the scenario gives the same once its queue is empty.
    scenario_->saisies.assign(saisies.begin(), saisies.end());
    boites_.reponses.assign(reponses.begin(), reponses.end());
    scenario_->Lancer();
  }
  QString DernierTexte() const { return boites_.boites.empty() ? QString() : boites_.boites.back().texte; }

  // Declared before ctx_, which keeps a pointer to it, so it is destroyed after it.
  BoitesDRE boites_;
  std::unique_ptr<data::test::BasesDeTest> b_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<Scenario> scenario_;
  qint32 convention_ = 0;
  qint32 dre_ = 0;
};

constexpr auto Oui = Dialogues::Oui;
constexpr auto Non = Dialogues::Non;

// Corrects the first act's AMC amount and the member number, then saves. Focus moves to G1321C3
// before the save so that the amount box is left as a user would leave it. Two Yes answers are
// needed: the opening warning, then the final confirmation.
TEST_P(CreationDRE, LaRectificationDe1234EstUneNouvelleDRESigneeAuxMarquesDeRectification) {
  const qint64 lignesAvant = Lignes();
  scenario_->fenetre = [](ControleurDRErectification& c) {
    ModeleFormulaire& m = c.modele();
    m.definirIndex(QStringLiteral("L1610"), 0);
    m.donnerFocus(QStringLiteral("G1610C15"));
    m.definirTexte(QStringLiteral("G1610C15"), QStringLiteral("5.5"));
    m.donnerFocus(QStringLiteral("G1321C3"));
    m.definirTexte(QStringLiteral("G1321C3"), QStringLiteral("ab12"));
    m.cliquer(QStringLiteral("Command1"));
  };
  Lancer({QStringLiteral("1234"), QStringLiteral("r")}, {Oui, Oui});
  ASSERT_EQ(scenario_->fenetres, 1) << boites_.textes().join(u'|').toStdString();
  EXPECT_EQ(scenario_->initialisations, 1);
  const qint32 nouveau = Dernier();
  ASSERT_GT(nouveau, dre_);
  EXPECT_EQ(DernierTexte(), N("La DRE de rectification numéro ") + QString::number(nouveau) + N(" a été générée."))
      << boites_.textes().join(u'|').toStdString();
  EXPECT_EQ(boites_.boites.back().icone, Dialogues::Icone::Information);
  EXPECT_EQ(boites_.boites.back().titre, N("Velorand"));

  // StockerDRE() gave the original a lot 12, an old lot 3, an associated DRE 5 and -1 in the ARL,
  // accepted and requested marks. Finding 0 or NULL here therefore proves that the copied header
  // was reset.
  const QSqlRecord e = LireEntete(b(), QStringLiteral("stockage_DES"), nouveau);
  EXPECT_EQ(e.value(QStringLiteral("SDES_TYPE_FACTURE")).toString().trimmed(), N("2"));
  EXPECT_EQ(e.value(QStringLiteral("SDES_TRANSMISE")).toInt(), 0);
  EXPECT_EQ(e.value(QStringLiteral("SDES_ARL")).toInt(), 0);
  EXPECT_EQ(e.value(QStringLiteral("SDES_ACCEPTEE")).toInt(), 0);
  EXPECT_EQ(e.value(QStringLiteral("SDES_TRANS_DEMANDEE")).toInt(), 0);
  EXPECT_EQ(e.value(QStringLiteral("SDES_NO_LOT")).toInt(), 0);
  EXPECT_TRUE(e.value(QStringLiteral("SDES_ANCIEN_NO_LOT")).isNull());
  EXPECT_EQ(e.value(QStringLiteral("SDES_NO_DRE_ASSOCIEE")).toInt(), 0);
  EXPECT_EQ(e.value(QStringLiteral("SDES_NO_FSE_ASSOCIEE")).toInt(), 0);
  EXPECT_EQ(e.value(QStringLiteral("SDES_TYPE_FSE")).toString(), N("E"));
  EXPECT_EQ(e.value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), -1);  // by the signing

  const std::vector<SSVbloc> g = Groupes(nouveau, false);
  // GroupesDRE() lists six groups and an empty closing block; the latter is not stored as a row.
  ASSERT_EQ(g.size(), 6u);
  // With no associated FSE, the field takes the number of the corrected DRE: 9 digits, then 7
  // spaces to fill 16 characters.
  EXPECT_EQ(ChampDRE(DuType(g, 1321), 4), N("000001234") + QString(7, u' '));
  // Only the last character changes: "ABC1" becomes "ABCA" for a rectification, and "ABC2" for a
  // cancellation.
  EXPECT_EQ(ChampDRE(DuType(g, 1321), 5), N("ABCA"));
  // The typed "ab12" is put in capitals and padded to 8 characters.
  EXPECT_EQ(ChampDRE(DuType(g, 1321), 3), N("AB12    "));
  EXPECT_EQ(ChampDRE(DuType(g, 1110), 1), QString::number(nouveau).rightJustified(9, u'0'));
  // "5.5" euros is stored as 550 cents.
  EXPECT_EQ(ChampDRE(DuType(g, 1610), 15), N("550"));
  // The totals follow the corrected act: 550 + 300 from the 1620 act = 850, where the original had
  // 795 + 300 = 1095.
  EXPECT_EQ(ChampDRE(DuType(g, 1910), 5), N("850"));
  EXPECT_EQ(ChampDRE(DuType(g, 1910), 6), N("850"));
  EXPECT_EQ(Groupes(nouveau, true).size(), 1u);  // the signing's, not the copied one
  // Six unsigned groups plus the one signed group.
  EXPECT_EQ(Lignes(), lignesAvant + 7);
  // The DRE corrected is left as it was.
  EXPECT_EQ(ChampDRE(DuType(Groupes(dre_, false), 1610), 15), N("795"));
  EXPECT_EQ(LireEntete(b(), QStringLiteral("stockage_DES"), dre_).value(QStringLiteral("SDES_TRANSMISE")).toInt(), -1);
}

// Uses the scenario's default window, which changes the member number and saves. The associated
// FSE 777 takes precedence over the DRE's own number 2000 in group 1321.
TEST_P(CreationDRE, LaRectificationDUneDREAvecSaFSEPrendLeNumeroDeLaFSE) {
  const qint32 autre = StockerDRE(b(), boites_, 2000, "2", true, 777);
  Lancer({QStringLiteral("2000abc"), QStringLiteral("R")}, {Oui, Oui});
  const qint32 nouveau = Dernier();
  ASSERT_GT(nouveau, autre) << boites_.textes().join(u'|').toStdString();
  // The confirmation is the box before the closing one. It repeats the answer as typed, "2000abc",
  // although the number used is 2000.
  EXPECT_EQ(boites_.boites[boites_.boites.size() - 2].texte,
            N("Confirmez-vous la création d'une DRE de rectification de la DRE numéro 2000abc ?"));
  EXPECT_EQ(ChampDRE(DuType(Groupes(nouveau, false), 1321), 4), N("000000777") + QString(7, u' '));
}

// A cancellation opens no window and keeps the amounts. Unlike a rectification, it blanks field 4
// of group 1321 and leaves the original number 1234 in group 1110 although the new DRE has its own
// code.
TEST_P(CreationDRE, LAnnulationGardeLeNumeroDeFactureEtMarqueLeGroupe1321) {
  Lancer({QStringLiteral("1234"), QStringLiteral("a")}, {Oui, Oui});
  EXPECT_EQ(scenario_->fenetres, 0);
  const qint32 nouveau = Dernier();
  ASSERT_GT(nouveau, dre_) << boites_.textes().join(u'|').toStdString();
  EXPECT_EQ(DernierTexte(), N("La DRE d'annulation numéro ") + QString::number(nouveau) + N(" a été générée."))
      << boites_.textes().join(u'|').toStdString();
  const std::vector<SSVbloc> g = Groupes(nouveau, false);
  EXPECT_EQ(ChampDRE(DuType(g, 1321), 4), QString(16, u' '));
  EXPECT_EQ(ChampDRE(DuType(g, 1321), 5), N("ABC2"));
  EXPECT_EQ(ChampDRE(DuType(g, 1110), 1), N("000001234"));
  EXPECT_EQ(ChampDRE(DuType(g, 1610), 15), N("795"));
}

// Signing comes after the DRE is stored, so its failure does not undo the storage: the header
// stays with the signed mark at 0, with its six unsigned groups and no signed one.
TEST_P(CreationDRE, UneSignatureEchoueeLaisseLaDRENonSigneeStockee) {
  Retirer();  // no practitioner card in the reader
  Lancer({QStringLiteral("1234"), QStringLiteral("A")}, {Oui, Oui});
  Inserer("cps", "cps-medecin");
  const qint32 nouveau = Dernier();
  ASSERT_GT(nouveau, dre_) << boites_.textes().join(u'|').toStdString();
  EXPECT_EQ(DernierTexte(),
            N("La DRE d'annulation numéro ") + QString::number(nouveau) + N(" a été générée, mais elle n'a pas pu être signée."));
  EXPECT_EQ(LireEntete(b(), QStringLiteral("stockage_DES"), nouveau).value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), 0);
  EXPECT_EQ(Groupes(nouveau, false).size(), 6u);
  EXPECT_TRUE(Groupes(nouveau, true).empty());
}

// The current practitioner becomes 11122233 while the DRE still bears 99900011. This adds a
// question between the opening warning and the confirmation, hence three Yes answers and index 1
// below. Accepting it turns the type from "E" to "D".
TEST_P(CreationDRE, UnAutrePraticienAccepteSigneEnModeDesynchronise) {
  PraticienDRE(*ctx_, "11122233");
  Lancer({QStringLiteral("1234"), QStringLiteral("A")}, {Oui, Oui, Oui});
  const qint32 nouveau = Dernier();
  ASSERT_GT(nouveau, dre_) << boites_.textes().join(u'|').toStdString();
  EXPECT_EQ(boites_.boites[1].texte,
            N("ATTENTION : Cette DRE a été créée par le praticien 99900011 (MEDECIN DEMO)\r\n\r\n"
              "Voulez-vous créer la DRE d'annulation ou de rectification en mode désynchronisé ?"));
  EXPECT_EQ(LireEntete(b(), QStringLiteral("stockage_DES"), nouveau).value(QStringLiteral("SDES_TYPE_FSE")).toString(),
            N("D"));
}

// The same DRE is refused, then accepted once the key is in the ini file, without rebuilding the
// context. The boxes are cleared in between so that the second launch is judged on its own.
TEST_P(CreationDRE, LaCleDeDebogageLaissePasserUneDRENonTransmise) {
  const qint32 non = StockerDRE(b(), boites_, 3000, "2", false);
  Lancer({QStringLiteral("3000"), {}}, {Oui});
  EXPECT_EQ(DernierTexte(), N("ERREUR : La DRE numéro 3000 n'a pas été transmise."));
  boites_.boites.clear();
  Ini("[FORCAGE_DEBUG]\nDRE_RA_NE=1\n");
  Lancer({QStringLiteral("3000"), QStringLiteral("A")}, {Oui, Oui});
  EXPECT_GT(Dernier(), non) << boites_.textes().join(u'|').toStdString();
}

// Every refusal: its last box, and nothing written.
struct Refus {
  const char* nom;
  std::vector<std::optional<QString>> saisies;
  std::vector<Dialogues::Reponse> reponses;
  const char* dernier;  // the last box's text ("" for the question that stopped)
  // Runs after SetUp() and before the rows are counted, so what it adds or deletes is not taken
  // for something the action wrote. Left empty when the standard bases suffice.
  std::function<void(CreationDRE&, data::BasesDonnees&, Scenario&)> preparer;
};


TEST_P(CreationDRE, LesRefusNEcriventRien) {
  // When the user gives up at an input box or in the window, no further box appears, so the
  // expected last text is still the opening question. A question left without a scripted answer
  // gets No and would itself be the last box, which also checks where the action stopped.
  const std::vector<Refus> cas = {
      {"zero", {N("0")}, {Oui}, "ERREUR : Le numéro de DRE indiqué est incorrect...", {}},
      {"texte", {N("abc")}, {Oui}, "ERREUR : Le numéro de DRE indiqué est incorrect...", {}},
      {"premiere question", {N("1234")}, {Non}, "ATTENTION : l'accès à cette fonction va effacer la facture en cours de saisie...\r\nEtes-vous sûr de vouloir continuer ?", {}},
      {"inconnue", {N("999"), std::nullopt}, {Oui}, "ERREUR : La DRE numéro 999 n'a pas été trouvée.", {}},
      {"une FSE", {N("4000"), N("")}, {Oui}, "ERREUR : La facture numéro 4000 n'est pas une DRE.",
       [](CreationDRE&, data::BasesDonnees& b, Scenario&) {
         BoitesDRE d;
         StockerDRE(b, d, 4000, "1");
       }},
      {"autre praticien refuse", {N("1234")}, {Oui, Non},
       "ATTENTION : Cette DRE a été créée par le praticien 99900011 (MEDECIN DEMO)\r\n\r\nVoulez-vous créer la DRE "
       "d'annulation ou de rectification en mode désynchronisé ?",
       [](CreationDRE&, data::BasesDonnees& b, Scenario&) {
         b.executer(QStringLiteral("UPDATE praticien SET noidentfac = '11122233' WHERE IdPS = 7"));
       }},
      {"lettre x", {N("1234"), N("x"), std::nullopt}, {Oui}, "ERREUR : Vous devez saisir R pour rectifier ou A pour annuler.", {}},
      {"lettre annulee", {N("1234"), std::nullopt}, {Oui}, "ATTENTION : l'accès à cette fonction va effacer la facture en cours de saisie...\r\nEtes-vous sûr de vouloir continuer ?", {}},
      {"sans convention", {N("1234"), N("R")}, {Oui},
       "ERREUR : La convention PS-AMC n'a pas été trouvée, génération d'une DRE d'annulation ou de rectification impossible.",
       [](CreationDRE&, data::BasesDonnees& b, Scenario&) { b.executer(QStringLiteral("DELETE FROM mutuelles4")); }},
      {"rectification refusee", {N("1234"), N("R")}, {Oui},
       "ERREUR : La convention PS-AMC de l'organisme complémentaire '0012345678'\r\n n'autorise pas la création d'une "
       "DRE de rectification.",
       [](CreationDRE&, data::BasesDonnees& b, Scenario&) {
         // Cancellation stays allowed, so the refusal can come only from the rectification flag.
         b.executer(QStringLiteral("UPDATE mutuelles4 SET DREmodif = 'n', DREannul = 'O'"));
       }},
      {"fenetre annulee", {N("1234"), N("R")}, {Oui}, "ATTENTION : l'accès à cette fonction va effacer la facture en cours de saisie...\r\nEtes-vous sûr de vouloir continuer ?",
       [](CreationDRE&, data::BasesDonnees&, Scenario& s) {
         s.fenetre = [](ControleurDRErectification& c) { c.modele().cliquer(QStringLiteral("Command2")); };
       }},
      {"case de fermeture", {N("1234"), N("R")}, {Oui}, "ATTENTION : l'accès à cette fonction va effacer la facture en cours de saisie...\r\nEtes-vous sûr de vouloir continuer ?",
       [](CreationDRE&, data::BasesDonnees&, Scenario& s) {
         s.fenetre = [](ControleurDRErectification& c) { c.FermetureFenetre(); };
       }},
      {"non final", {N("1234"), N("A")}, {Oui, Non}, "Confirmez-vous la création d'une DRE d'annulation de la DRE numéro 1234 ?", {}},
      {"sans groupe 1910", {N("1234"), N("A")}, {Oui}, "Erreur de mise à jour de la structure 1910 de la DRE...",
       [](CreationDRE&, data::BasesDonnees& b, Scenario&) {
         // The stored text starts with the group type on six digits, so this removes group 1910
         // alone. The error must come before the confirmation: with a single Yes scripted, that
         // question would otherwise be the last box.
         b.executer(QStringLiteral("DELETE FROM stockage_FSE WHERE SFSE_SSVBLOC LIKE '001910%'"));
       }},
      {"groupe illisible", {N("1234"), N("A")}, {Oui}, "Erreur de mise à jour de la structure 1910 de la DRE...",
       [](CreationDRE&, data::BasesDonnees& b, Scenario&) {
         // An unsigned line that cannot be split into a group ends with the same message as a
         // missing group 1910.
         b.executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (1234, 0, 'illisible')"));
       }},
  };
  for (const Refus& r : cas) {
    SCOPED_TRACE(r.nom);
    // Each case starts from new bases and a new scenario. The first pass tears down what the
    // framework had set up, and the framework's own TearDown() closes the last case.
    TearDown();
    SetUp();
    if (r.preparer) r.preparer(*this, b(), *scenario_);
    const qint64 entetes = Entetes(), lignes = Lignes();
    scenario_->saisies.assign(r.saisies.begin(), r.saisies.end());
    boites_.reponses.assign(r.reponses.begin(), r.reponses.end());
    // boites_ survives SetUp(), so boxes of the previous case must be dropped before the launch.
    boites_.boites.clear();
    scenario_->Lancer();
    ASSERT_FALSE(boites_.boites.empty());
    EXPECT_EQ(DernierTexte(), N(r.dernier)) << boites_.textes().join(u'|').toStdString();
    for (const auto& boite : boites_.boites) EXPECT_EQ(boite.titre, N("Velorand"));
    EXPECT_EQ(Entetes(), entetes);
    EXPECT_EQ(Lignes(), lignes);
  }
}

// The trigger is set after the counts and makes the first group insert fail. An unchanged header
// count shows that the header goes with its groups.
TEST_P(CreationDRE, UnePanneDansLUniteFinaleNeLaisseRien) {
  const qint64 entetes = Entetes(), lignes = Lignes();
  if (GetParam() == Moteur::SQLite) {
    // ABORT undoes the failing statement but leaves the transaction open, so removing earlier
    // writes depends on the unit's own rollback.
    b().executer(QStringLiteral("CREATE TRIGGER panne_dre BEFORE INSERT ON stockage_FSE BEGIN SELECT RAISE(ABORT, 'panne simulée'); END"));
  } else {
    // PostgreSQL needs the trigger's function to exist first. The unquoted table name is folded to
    // lower case, so it is the same table as stockage_FSE.
    b().executer(QStringLiteral("CREATE FUNCTION panne_dre() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'panne simulée'; END $$"));
    b().executer(QStringLiteral("CREATE TRIGGER panne_dre BEFORE INSERT ON stockage_fse FOR EACH ROW EXECUTE FUNCTION panne_dre()"));
  }
  Lancer({QStringLiteral("1234"), QStringLiteral("A")}, {Oui, Oui});
  EXPECT_EQ(Entetes(), entetes);
  EXPECT_EQ(Lignes(), lignes);
  ASSERT_FALSE(boites_.boites.empty());
  EXPECT_FALSE(boites_.boites.back().texte.contains(N("a été générée"))) << DernierTexte().toStdString();
}

// Leading digits are read as decimal, even after a zero, and the rest is ignored. 0 doubles as the
// refusal value: no digits, a typed 0, and 99999999999, which exceeds the 32-bit limit of
// 2147483647, all give it.
TEST(NumeroDRE, LeNombreEnTeteDeLaReponse) {
  EXPECT_EQ(NumeroDRESaisi(N("12abc")), 12);
  EXPECT_EQ(NumeroDRESaisi(N("0123")), 123);
  EXPECT_EQ(NumeroDRESaisi(N("abc")), 0);
  EXPECT_EQ(NumeroDRESaisi(N("0")), 0);
  EXPECT_EQ(NumeroDRESaisi(N("99999999999")), 0);
}

// Runs the fixture's tests on SQLite and on PostgreSQL; the NumeroDRE test needs no base and runs
// once.
INSTANTIATE_TEST_SUITE_P(Moteurs, CreationDRE, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

}  // namespace
