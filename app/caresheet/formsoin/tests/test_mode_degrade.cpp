// "Dégradée" on the care-sheet form without a usable Vitale read: the
// "Mode dégradé" dialog scripted over its entry, on a real SQLite base. An
// accepted coverage reaches the card data, the patient row, the form's boxes
// (ALD, supporting document and its date, Alsace-Moselle, treating doctor)
// and is recomputed; refusals, the close box and the checks that keep the
// dialog open change nothing.
#include "../../../cards/tests/droits_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <deque>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data::test;

namespace {

// The pathway's answers and the recomputations, written down.
class CrochetsDegrade : public CrochetsFormsoinSansAnalyseur {
 public:
  CrochetsDegrade(ContexteApplication& ctx, ModeleFormsoin& m, QStringList& notes)
      : CrochetsFormsoinSansAnalyseur(ctx, m), notes_(notes) {}
  void CalculerRemboursements() override { notes_ << N("Calculer"); }
  bool AfficherMedecinTraitant() override { return moi; }
  bool ChargerMedecinTraitant(QString& nom, QString& prenom) override {
    if (autre.isEmpty()) return false;
    nom = autre;
    prenom = N("Paul");
    return true;
  }
  void RazParcoursFormsoin() override {
    notes_ << N("RazParcours");
    CrochetsFormsoinSansAnalyseur::RazParcoursFormsoin();
  }
  bool moi = false;
  QString autre;

 private:
  QStringList& notes_;
};

class ModeDegrade : public ::testing::Test {
 protected:
  ModeDegrade() : b(data::Moteur::SQLite) {
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    cards::EtatCartes& c = ctx.cartes;
    c.lecteurV140 = true;
    c.codeporteurvalide = true;
    c.positions = cards::PositionsDisposition(0);
    c.vitale.assure.regime = N("05");
    BeneficiaireVitale ben;
    ben.champs = QStringList(20);
    c.vitale.benef = {ben};
    b->executer(N("delete from libellevitale"));
    const struct {
      int ident;
      const char *libelle, *equivalent;
    } libelles[] = {{1, "Exo ALD 100%", "10301"}, {2, "Alsace-Moselle 90%", "00105"}, {3, "Autre", "00301"}};
    for (const auto& l : libelles)
      b->executer(N("insert into libellevitale (ident, libelle, couvertequiv) values (?, ?, ?)"),
                  {l.ident, N(l.libelle), N(l.equivalent)});
    b->executer(N("insert into patient (nom, libellecartevitale, datefindroits, datefincentpcent) values (?, ?, ?, ?)"),
                {N("DUPONT"), 3, b->valeurDate(QDate(2026, 6, 30)), b->valeurDate(QDate(2027, 1, 31))});
    QSqlQuery q = b->executer(N("select max(identifiant) from patient"));
    ctx.idpatientcourant = q.next() ? q.value(0).toInt() : 0;
    auto crochets = std::make_unique<CrochetsDegrade>(ctx, modele, notes);
    parcours = crochets.get();
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele, std::move(crochets));
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    c.benec = 1;  // chosen by hand: no usable read
    controleur->dialogueDegrade = [this](ChoixModeDegrade& d) {
      ++ouvertures;
      if (script.empty()) return;  // the close box
      auto etape = std::move(script.front());
      script.pop_front();
      etape(d);
    };
    notes.clear();
  }
  // "Dégradée" chosen by the user, from another mode.
  void degrade() {
    modele.definirValeur(N("mdfse(3)"), 1);
    modele.definirValeur(N("mdfse(2)"), 1);
  }
  static int entree(const ChoixModeDegrade& d, const char* libelle) {
    for (int i = 0; i < d.saisie().entrees().size(); ++i)
      if (d.saisie().entrees()[i].libelle == N(libelle)) return i;
    return -1;
  }
  QVariant patient(const char* champ) {
    QSqlQuery q = b->executer(N("select %1 from patient").arg(N(champ)));
    return q.next() ? q.value(0) : QVariant();
  }
  QStringList textes() const {
    QStringList t;
    for (const auto& q : boites.questions()) t << q.texte;
    return t;
  }
  const EtatControle& c(const char* nom) { return modele.c(N(nom)); }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  QStringList notes;
  CrochetsDegrade* parcours = nullptr;
  std::unique_ptr<ControleurFormsoin> controleur;
  std::deque<std::function<void(ChoixModeDegrade&)>> script;
  int ouvertures = 0;
};

// The coverage code from a typed code or a label, with the regime of the card.
TEST_F(ModeDegrade, CodeDeCouvertureDuCodeTapeOuDuLibelle) {
  struct Cas {
    const char* regime;
    const char* libelle;  // null: none selected
    const char* code;
    const char* attendu;
  };
  const Cas cas[] = {
      {"05", nullptr, "30105", "30105"},   // typed, first digit up to 3
      {"05", "Autre", "", "00101"},        // 00301 under regime 05: "01"
      {"02", "Autre", "", "00201"},        // the card's regime otherwise
      {"02", "Autre", "10204", "10204"},   // a typed code wins over the label
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.attendu);
    ctx.cartes.vitale.assure.regime = N(k.regime);
    script.push_back([&](ChoixModeDegrade& d) {
      d.saisie().selectionner(k.libelle ? entree(d, k.libelle) : -1);
      d.saisie().Text2 = N(k.code);
      d.saisie().reponseALD = 2;
      EXPECT_TRUE(d.saisie().oui());
    });
    degrade();
    EXPECT_EQ(controleur->options.reponsecouverture, CouvertureAcceptee);
    EXPECT_EQ(ctx.cartes.codecouverturesaisi, N(k.attendu));
    const BeneficiaireVitale& ben = ctx.cartes.vitale.beneficiaire(1);
    EXPECT_EQ(ben.champs[ctx.cartes.positions.poscodeald], N(k.attendu).left(1));
    EXPECT_EQ(ben.champs[ctx.cartes.positions.possituation], N(k.attendu).right(4));
    // A sheet in degraded mode: never a secured FSE, "Dégradée" stays.
    EXPECT_EQ(c("mdfse(2)").valeur, 1);
    EXPECT_EQ(ctx.feuille.facfse.ident.fsevalid, N("N"));
    EXPECT_FALSE(c("fsessvitale").visible);
  }
  EXPECT_EQ(ouvertures, 4);
  // The no-card dialog's answer is its own.
  EXPECT_EQ(ctx.cartes.reponsechoixdroits, 0);
}

TEST_F(ModeDegrade, UnLibelleAccepteAtteintLePatientLesZonesEtLaTarification) {
  ctx.feuille.saisiefse[0].prestasaisie = N("C");
  ctx.feuille.saisiefse[1].prestasaisie = N("V");
  boites.repondre(Dialogues::Ok);
  boites.repondre(Dialogues::Oui);  // carry the ALD answer to the lines
  parcours->autre = N("MARTIN");
  script.push_back([&](ChoixModeDegrade& d) {
    EXPECT_EQ(d.Label1, N("Mode dégradé\n\rConfirmez-vous le libellé présent sur la carte VITALE ou l'attestation?"));
    // The patient's label is selected at loading, its end of rights shown.
    EXPECT_EQ(d.saisie().selection(), entree(d, "Autre"));
    EXPECT_EQ(d.saisie().Text1, N("30/06/2026"));
    d.saisie().selectionner(entree(d, "Exo ALD 100%"));
    EXPECT_TRUE(d.saisie().Frame2Visible);
    EXPECT_EQ(d.saisie().Text1, N("31/01/2027"));
    d.saisie().Text1 = N("28/02/2027");
    d.piece = 1;
    // The ALD question must be answered.
    EXPECT_FALSE(d.saisie().oui());
    d.saisie().reponseALD = 1;
    EXPECT_TRUE(d.saisie().oui());
  });
  degrade();
  EXPECT_EQ(textes(), (QStringList{N("Réponse à la question soins en rapport avec l'ALD obligatoire"),
                                   N("Voulez-vous reporter le choix ald sur toutes les lignes d'actes déjà saisies ?")}));
  EXPECT_EQ(controleur->options.reponsecouverture, CouvertureAcceptee);
  EXPECT_EQ(ctx.cartes.codecouverturesaisi, N("10101"));
  EXPECT_EQ(c("Check2").valeur, 1);
  EXPECT_EQ(ctx.feuille.facfse.aldfse, N("O"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].ald, N("O"));
  EXPECT_EQ(ctx.feuille.saisiefse[1].ald, N("O"));
  EXPECT_EQ(c("Combonpj").index, 3);  // "Carte VITALE": "Carte Vitale"
  EXPECT_EQ(c("datepj").texte, N("28/02/2027"));
  EXPECT_EQ(patient("libellecartevitale").toInt(), 1);
  EXPECT_EQ(data::BasesDonnees::lireDate(patient("datefincentpcent")), QDate(2027, 2, 28));
  EXPECT_EQ(data::BasesDonnees::lireDate(patient("datefindroits")), QDate(2026, 6, 30));
  EXPECT_EQ(c("alsacemosnew").valeur, 0);
  // Another declared treating doctor.
  EXPECT_EQ(c("Checkdeclmt").valeur, 1);
  EXPECT_EQ(c("nomoriente").texte, N("MARTIN"));
  EXPECT_EQ(c("prenomoriente").texte, N("Paul"));
  EXPECT_GE(notes.count(N("Calculer")), 1);
}

TEST_F(ModeDegrade, LibelleAlsaceAttestationEtMedecinTraitant) {
  parcours->moi = true;
  script.push_back([&](ChoixModeDegrade& d) {
    d.saisie().selectionner(entree(d, "Alsace-Moselle 90%"));
    d.saisie().Text1 = N("pas une date");
    EXPECT_TRUE(d.saisie().oui());
  });
  degrade();
  EXPECT_EQ(ctx.cartes.codecouverturesaisi, N("00105"));
  EXPECT_EQ(c("Combonpj").index, 1);  // "Attestation de droits": "AttCMU,BS"
  EXPECT_TRUE(c("datepj").texte.isEmpty());
  EXPECT_EQ(c("alsacemosnew").valeur, 1);
  EXPECT_EQ(ctx.cartes.regimealsacemoselle, N("O"));
  EXPECT_EQ(c("Checkjemt").valeur, 1);
  // A code starting with 0 leaves the ALD box as it was, no question.
  EXPECT_EQ(c("Check2").valeur, 0);
  EXPECT_TRUE(boites.questions().empty());
  // Neither treating doctor: the pathway boxes reset.
  parcours->moi = false;
  script.push_back([&](ChoixModeDegrade& d) {
    d.saisie().selectionner(entree(d, "Autre"));
    EXPECT_TRUE(d.saisie().oui());
  });
  degrade();
  EXPECT_TRUE(notes.contains(N("RazParcours")));
}

TEST_F(ModeDegrade, RefuseFermeOuLaisseOuvertNeChangeRien) {
  ctx.cartes.codecouverturesaisi = N("00100");
  const int piece = c("Combonpj").index;
  controleur->options.reponsecouverture = 6;  // a stale answer of an earlier dialog
  // Wrong codes and an unknown label keep the dialog open; then the close box.
  script.push_back([&](ChoixModeDegrade& d) {
    EXPECT_TRUE(d.Label1.isEmpty());  // the prompt only after 0 or 1
    for (const char* code : {"", "40105", "1234", "12a45"}) {
      d.saisie().selectionner(-1);
      d.saisie().Text2 = N(code);
      EXPECT_FALSE(d.saisie().oui()) << code;
    }
    d.saisie().Text2.clear();
    d.saisie().selectionner(0);  // the empty entry: ident 0, no such row
    EXPECT_FALSE(d.saisie().oui());
  });
  degrade();
  // The empty entry: what to choose is said with it.
  EXPECT_TRUE(textes().last().startsWith(N(" libellé vitale inconnu \r\nAucun libellé n'est choisi"))) << textes().last().toStdString();
  EXPECT_EQ(textes().count(N("Entrez un libellé présent sur la carte VITALE ou l'attestation ou un code couverture correct")),
            4);
  EXPECT_EQ(controleur->options.reponsecouverture, CouvertureRefusee);
  // Annuler, and no dialog shown at all: refused too.
  script.push_back([](ChoixModeDegrade& d) { d.saisie().annuler(); });
  degrade();
  EXPECT_EQ(controleur->options.reponsecouverture, CouvertureRefusee);
  controleur->dialogueDegrade = nullptr;
  controleur->options.reponsecouverture = 6;
  degrade();
  EXPECT_EQ(controleur->options.reponsecouverture, CouvertureRefusee);
  EXPECT_EQ(ctx.cartes.codecouverturesaisi, N("00100"));
  EXPECT_EQ(patient("libellecartevitale").toInt(), 3);
  EXPECT_EQ(c("Combonpj").index, piece);
  EXPECT_FALSE(notes.contains(N("Calculer")));
  // No beneficiary: nothing opens and the answer stays.
  ctx.cartes.benec = 0;
  controleur->options.reponsecouverture = 1;
  EXPECT_EQ(controleur->ChoisirModeDegrade(), 1);
  EXPECT_EQ(ouvertures, 2);
}

}  // namespace
