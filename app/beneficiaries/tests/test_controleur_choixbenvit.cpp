// The beneficiary choice form driven through its model: loading, the display
// of each beneficiary (card kind, complementary boxes, the patient boxes over
// a real base), the hand-change flags, the forcing reset, the century
// correction and the INS-C, OK and Annuler.

#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/choixbenvit_test.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/patient.h"
#include "data/tests/bases_test.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"

#include <QDir>

#include <deque>

using namespace velorand;
using namespace velorand::beneficiaries;
using velorand::beneficiaries::test::QuestionsScriptees;

namespace {

// The family card with a third beneficiary, Zoe, born 15 March 2001.
CarteVitale carteTrois() {
  CarteVitale c = data::test::carteFamille();
  BeneficiaireVitale zoe = c.benef[1];
  zoe.prenom = QStringLiteral("Zoe");
  zoe.naissance = QStringLiteral("20010315");
  zoe.qualite = QStringLiteral("01");
  zoe.nircertifie = QStringLiteral("2010399350017");
  zoe.clenircertifie = QStringLiteral("58");
  c.benef << zoe;
  return c;
}

class ChoixBenvit : public ::testing::Test {
 protected:
  ChoixBenvit() : formulaire(ctx.feuille) {
    test::PreparerContexte(ctx, ws.root());
    poserCarte(carteTrois());
  }
  void poserCarte(const CarteVitale& c) {
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = c;
  }
  std::unique_ptr<ControleurChoixBenvit> ouvrir() {
    auto f = std::make_unique<ControleurChoixBenvit>(ctx, formulaire, nullptr, questions, ctx.cartes.vitale,
                                                     QDate(2026, 6, 15));
    f->Charger();
    return f;
  }
  static const Controle& c(ControleurChoixBenvit& f, const char* nom) { return f.modele().c(QString::fromLatin1(nom)); }
  // The key-file export switched on, both folders the workspace's `nom`.
  QString exporterDans(const QString& nom) {
    const QString dossier = QString::fromStdString(ws.root()) + u'/' + nom;
    QDir().mkpath(dossier);
    EcrireTexte(ctx.fichierinilocal, "vallorin", "actif", QStringLiteral("1"));
    EcrireTexte(ctx.fichierinilocal, "vallorin", "dossiertemp", dossier);
    EcrireTexte(ctx.fichierinilocal, "vallorin", "dossier", dossier);
    return dossier;
  }
  QStringList messages() const {
    QStringList l;
    for (const auto& q : boites.questions()) l << q.texte;
    return l;
  }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  cards::FormulaireCartesDonnees formulaire;
  QuestionsScriptees questions;
};

}  // namespace

TEST_F(ChoixBenvit, ChargementListeEtCarteDeDemonstration) {
  auto f = ouvrir();
  EXPECT_EQ(c(*f, "List1").elements,
            (QStringList{"DEMOFAMILLE ( 15/03/1985 DEMOFAMILLE Emma)", "DEMOFAMILLE ( 20/06/2015 DEMOFAMILLE Lucas)",
                         "DEMOFAMILLE ( 15/03/2001 DEMOFAMILLE Zoe)"}));
  EXPECT_EQ(c(*f, "List1").index, 0);
  EXPECT_EQ(c(*f, "labdroits").texte, QStringLiteral("CARTE DE DEMONSTRATION"));
  EXPECT_EQ(c(*f, "Label3").texte, QStringLiteral("Numéro de série : 99000000000000000001"));
  EXPECT_TRUE(c(*f, "insc").actif);  // the assured NIR starts with 2
  EXPECT_TRUE(c(*f, "Command9").actif);
  EXPECT_TRUE(f->etat().choixbenefencours);
  // A child: no century correction.
  f->modele().definirIndex(QStringLiteral("List1"), 1);
  EXPECT_FALSE(c(*f, "Command9").actif);
  // A test card's centre wins over the demonstration's codes.
  CarteVitale test = carteTrois();
  test.assure.centre = QStringLiteral("0349");
  poserCarte(test);
  EXPECT_EQ(c(*ouvrir(), "labdroits").texte, QStringLiteral("CARTE DE TEST"));
  test.assure.caisse = QStringLiteral("751");
  test.assure.centre = QStringLiteral("0001");
  test.assure.nir = QStringLiteral("7850399123456");
  poserCarte(test);
  auto autre = ouvrir();
  EXPECT_EQ(c(*autre, "labdroits").texte, QString());
  EXPECT_FALSE(c(*autre, "insc").actif);
}

TEST_F(ChoixBenvit, CasesPatientSelonLaBase) {
  const CarteVitale carte = ctx.cartes.vitale;
  // Emma is a patient whose row matches the card; Lucas's row has another card serial.
  const qint32 emma = data::CreerPatient(*ctx.bases, carte, 1, {});
  const qint32 lucas = data::CreerPatient(*ctx.bases, carte, 2, {});
  ctx.bases->executer(QStringLiteral("update patient set serievitale = 'ANCIENNE' where identifiant = ?"), {lucas});
  auto f = ouvrir();
  EXPECT_EQ(ctx.idpatientcourant, emma);
  EXPECT_TRUE(c(*f, "optpat1").visible);
  EXPECT_EQ(c(*f, "optpat1").valeur, 0);
  EXPECT_EQ(c(*f, "optpat0").valeur, 0);
  EXPECT_EQ(c(*f, "Label3").fond, kFondBouton);

  f->modele().definirIndex(QStringLiteral("List1"), 1);
  EXPECT_EQ(ctx.idpatientcourant, lucas);
  EXPECT_EQ(c(*f, "optpat1").valeur, 1);  // a difference: the row is to be updated
  EXPECT_EQ(c(*f, "Label3").fond, kFondOrangeClair);

  f->modele().definirIndex(QStringLiteral("List1"), 2);
  EXPECT_EQ(ctx.idpatientcourant, 0);
  EXPECT_FALSE(c(*f, "optpat1").visible);
  EXPECT_EQ(c(*f, "optpat0").valeur, 1);

  // Two rows for Emma: neither box ticked.
  data::CreerPatient(*ctx.bases, carte, 1, {});
  f->modele().definirIndex(QStringLiteral("List1"), 0);
  EXPECT_EQ(f->etat().patientstrouves, 2);
  EXPECT_EQ(c(*f, "optpat0").valeur, 0);
  EXPECT_EQ(c(*f, "optpat1").valeur, 0);
  EXPECT_TRUE(c(*f, "optpat1").visible);
  // The two boxes exclude each other.
  f->modele().cliquer(QStringLiteral("optpat1"));
  f->modele().cliquer(QStringLiteral("optpat0"));
  EXPECT_EQ(c(*f, "optpat0").valeur, 1);
  EXPECT_EQ(c(*f, "optpat1").valeur, 0);
}

// One row found: any difference with the card ticks "Mise à jour Patient";
// the quality, fund and centre are compared as numbers, and only when both
// sides are numbers; an empty serial on the row is a difference but no warning colour.
TEST_F(ChoixBenvit, UneSeuleFicheCompareeALaCarteColonneParColonne) {
  struct Cas {
    const char* nom;
    const char* modification;  // set clause on the row, empty for none
    const char* qualiteCarte;  // the beneficiary's quality on the card
    int miseAJour;
    bool orange;
  };
  const Cas cas[] = {
      {"same row, quality 0 against 00", "", "00", 0, false},
      {"quality 6 against the card's 06", "qualite = 6", "06", 0, false},
      {"quality 6 against the card's 00", "qualite = 6", "00", 1, false},
      {"a quality that is no number is not compared", "", "A0", 0, false},
      {"another NIR", "secuassu = '1850399123456'", "00", 1, false},
      {"fund 0999 against 999", "caissegest = 999", "00", 0, false},
      {"another fund", "caissegest = 751", "00", 1, false},
      {"another centre", "centregest = 1", "00", 1, false},
      {"another regime", "regime = '02'", "00", 1, false},
      {"another management code", "codegestion = 'ZZ'", "00", 1, false},
      {"no serial on the row", "serievitale = ''", "00", 1, false},
      {"another serial", "serievitale = 'ANCIENNE'", "00", 1, true},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    ctx.bases->executer(QStringLiteral("delete from patient"));
    CarteVitale carte = carteTrois();
    const qint32 id = data::CreerPatient(*ctx.bases, carte, 1, {});
    if (*k.modification)
      ctx.bases->executer(QStringLiteral("update patient set %1 where identifiant = ?").arg(QLatin1String(k.modification)),
                          {id});
    carte.benef[0].qualite = QString::fromLatin1(k.qualiteCarte);
    poserCarte(carte);
    auto f = ouvrir();
    EXPECT_EQ(ctx.idpatientcourant, id);
    EXPECT_TRUE(c(*f, "optpat1").visible);
    EXPECT_EQ(c(*f, "optpat0").valeur, 0);
    EXPECT_EQ(c(*f, "optpat1").valeur, k.miseAJour);
    EXPECT_EQ(c(*f, "Label3").fond, k.orange ? kFondOrangeClair : kFondBouton);
  }
}

TEST_F(ChoixBenvit, ComplementaireMutuelleEtSaisieALaMain) {
  auto f = ouvrir();
  // Emma: mutuelle 99990001 with a period covering the latest act date.
  EXPECT_TRUE(c(*f, "Frame2").visible);
  EXPECT_EQ(c(*f, "Frame2").texte, QStringLiteral("Droits Mutuelle"));
  EXPECT_EQ(c(*f, "Text2").texte, QStringLiteral("99990001"));
  EXPECT_EQ(c(*f, "Text3").texte, QStringLiteral("RO"));
  EXPECT_EQ(c(*f, "Text8").texte, QStringLiteral("01/01/2020"));
  EXPECT_EQ(c(*f, "Text9").texte, QStringLiteral("31/12/2035"));
  EXPECT_TRUE(c(*f, "Text11").visible);
  EXPECT_FALSE(c(*f, "Text12").visible);
  EXPECT_EQ(f->etat().contratcompaffiche, QStringLiteral("99990001"));
  EXPECT_FALSE(f->etat().compmodifiee);
  EXPECT_FALSE(f->etat().cmuvitale);

  // Typed by hand: counted as a change; leaving the box empties the others.
  f->modele().definirTexte(QStringLiteral("Text2"), QStringLiteral("12345678"));
  EXPECT_TRUE(f->etat().compmodifiee);
  f->modele().quitter(QStringLiteral("Text2"));
  EXPECT_EQ(c(*f, "Text3").texte, QString());
  EXPECT_EQ(c(*f, "Text8").texte, QString());
  // Dates typed as digits become dd/mm/yyyy; no date turns red.
  f->modele().definirTexte(QStringLiteral("Text8"), QStringLiteral("01022026"));
  EXPECT_EQ(c(*f, "Text8").texte, QStringLiteral("01/02/2026"));
  EXPECT_FALSE(c(*f, "Text8").rouge);
  f->modele().definirTexte(QStringLiteral("Text9"), QStringLiteral("99999999"));
  EXPECT_EQ(c(*f, "Text9").texte, QStringLiteral("99999999"));
  EXPECT_TRUE(c(*f, "Text9").rouge);
  // Routing "ro" is not "RO".
  f->modele().definirTexte(QStringLiteral("Text3"), QStringLiteral("ro"));
  f->modele().quitter(QStringLiteral("Text3"));
  EXPECT_FALSE(c(*f, "Text11").visible);
  EXPECT_TRUE(c(*f, "Text12").visible);
  // Double-click on the AMC number box writes the assured person's NIR, for a child too.
  f->modele().definirIndex(QStringLiteral("List1"), 1);
  f->modele().doubleCliquer(QStringLiteral("Text7"));
  EXPECT_EQ(c(*f, "Text7").texte, QStringLiteral("2850399123456"));

  // Lucas has no complementary data: rights closed, frame hidden.
  EXPECT_FALSE(c(*f, "Frame2").visible);
  EXPECT_FALSE(f->etat().compmodifiee);
}

TEST_F(ChoixBenvit, CMUDeLaCaisseAvecDroitsOuverts) {
  CarteVitale carte = carteTrois();
  carte.benef[0].mutuelles[0][0] = QStringLiteral("99999997");
  carte.benef[0].perdmut = {{QStringLiteral("202601010000"), QStringLiteral("202612310000")}};
  poserCarte(carte);
  auto f = ouvrir();
  EXPECT_EQ(c(*f, "LabCMU").texte, QStringLiteral("CMU Complémentaire caisse"));
  EXPECT_EQ(c(*f, "Frame2").texte, QStringLiteral("Droits CMU complémentaire"));
  EXPECT_TRUE(f->etat().cmuvitale);
  EXPECT_EQ(c(*f, "Text2").texte, QStringLiteral("99999997"));
  EXPECT_EQ(c(*f, "Text8").texte, QStringLiteral("01/01/2026"));
}

TEST_F(ChoixBenvit, ProlongationProposeeQuandLesDroitsSontFermes) {
  CarteVitale carte = carteTrois();
  carte.benef[0].perdmut = {{QStringLiteral("202001010000"), QStringLiteral("202512310000")}};
  poserCarte(carte);
  const qint32 id = data::CreerPatient(*ctx.bases, carte, 1, {});
  ctx.bases->executer(QStringLiteral("update patient set identmutuelle = '99990001', datedebutcomp = ?, "
                                     "datefinmutuelle = ?, noadhermut = 'A12' where identifiant = ?"),
                      {ctx.bases->valeurDate(QDate(2020, 1, 1)), ctx.bases->valeurDate(QDate(2025, 12, 31)), id});
  auto f = ouvrir();
  EXPECT_FALSE(c(*f, "Frame2").visible);
  EXPECT_TRUE(c(*f, "Command8").visible);
  EXPECT_EQ(c(*f, "Command8").texte,
            QStringLiteral("Prolonger la validité de droits mutuelle/complémentaire/CMU valables du 01/01/2020 au "
                           "31/12/2025\r\nDroits en base patient : 01/01/2020 au 31/12/2025"));
  EXPECT_TRUE(c(*f, "Command4").visible);
  EXPECT_TRUE(c(*f, "Command4").gras);
  EXPECT_EQ(c(*f, "Command4").bulle,
            QStringLiteral("Mutuelle en base patient : 99990001 Adhérent : A12 Fin validité : 31/12/2025"));
}

// Rights closed at the latest act date, a CMU kind from the AMO service:
// kind 31 (coordinated tiers payant) and kind 10 (leaving the CMU).
TEST_F(ChoixBenvit, CMUDuServiceAvecDroitsFermes) {
  CarteVitale carte = carteTrois();
  BeneficiaireVitale& emma = carte.benef[0];
  emma.mutuelles.clear();
  emma.perdmut.clear();
  emma.codeservice = QStringLiteral("03");
  poserCarte(carte);
  {
    auto f = ouvrir();
    EXPECT_EQ(c(*f, "LabCMU").texte, QStringLiteral("CMU Complémentaire - Tiers payant coordonné"));
    EXPECT_EQ(c(*f, "Frame2").texte, QStringLiteral("Droits CMU complémentaire"));
    EXPECT_TRUE(c(*f, "Frame2").visible);
    EXPECT_EQ(c(*f, "Text2").texte, QStringLiteral("         M"));
    EXPECT_EQ(c(*f, "Text3").texte, QStringLiteral("RO"));
    EXPECT_EQ(c(*f, "Text1").texte, QString());
    EXPECT_EQ(c(*f, "Text7").texte, QString());
    EXPECT_TRUE(f->etat().cmuvitale);
    EXPECT_FALSE(c(*f, "Command8").visible);
  }
  emma.codeservice = QStringLiteral("10");
  emma.debutservice = QStringLiteral("20260101");
  emma.finservice = QStringLiteral("20261231");
  poserCarte(carte);
  auto f = ouvrir();
  EXPECT_EQ(c(*f, "LabCMU").texte,
            QStringLiteral("Sortant de CMU Complémentaire - consulter attestation complémentaire"));
  EXPECT_FALSE(c(*f, "Frame2").visible);
  EXPECT_TRUE(f->etat().sortiecmu);
  EXPECT_FALSE(f->etat().cmuvitale);
  EXPECT_EQ(c(*f, "Text2").texte, QString());
  EXPECT_EQ(c(*f, "Text8").texte, QStringLiteral("01/01/2026"));
  EXPECT_EQ(c(*f, "Text9").texte, QStringLiteral("31/12/2026"));
}

// One mutuelle without any period: open under the regimes that carry rights
// without dates, else offered for validation.
TEST_F(ChoixBenvit, MutuelleSansPeriode) {
  CarteVitale carte = carteTrois();
  carte.benef[0].perdmut.clear();
  carte.assure.regime = QStringLiteral("91");
  poserCarte(carte);
  {
    auto f = ouvrir();
    EXPECT_TRUE(c(*f, "Frame2").visible);
    EXPECT_EQ(c(*f, "Text2").texte, QStringLiteral("99990001"));
    EXPECT_EQ(c(*f, "Text3").texte, QStringLiteral("RO"));
    EXPECT_EQ(c(*f, "Text5").texte, QStringLiteral("02"));
    EXPECT_EQ(c(*f, "Text8").texte, QStringLiteral("01/01/2000"));
    EXPECT_EQ(c(*f, "Text9").texte, QStringLiteral("15/06/2026"));
    EXPECT_TRUE(c(*f, "Text11").visible);
    EXPECT_EQ(c(*f, "Text11").texte, QStringLiteral("TIERSDEMO"));
    EXPECT_FALSE(c(*f, "Text12").visible);
    EXPECT_FALSE(c(*f, "Command8").visible);
  }
  carte.assure.regime = QStringLiteral("01");
  poserCarte(carte);
  auto f = ouvrir();
  EXPECT_FALSE(c(*f, "Frame2").visible);
  EXPECT_TRUE(c(*f, "Command8").visible);
  EXPECT_EQ(c(*f, "Command8").texte,
            QStringLiteral("Valider des droits mutuelle/complémentaire/CMU sans date de validité"));
}

TEST_F(ChoixBenvit, ForcagesEtDemandesComplementairesReinitialises) {
  auto f = ouvrir();
  ASSERT_TRUE(messages().isEmpty());
  ctx.feuille.facfse.forcageFACAMO.nb = 1;
  ctx.feuille.facfse.forcageFACAMO.elements << QStringLiteral("1");
  ctx.feuille.facfse.tpcomp = QStringLiteral("O");
  f->modele().definirIndex(QStringLiteral("List1"), 1);
  EXPECT_EQ(messages(), (QStringList{"Attention les forçages de droits AMO et AMC sont réinitialisés !",
                                     "Les demandes de tiers payant complémentaire sont réinitialisées"}));
  EXPECT_EQ(ctx.feuille.facfse.forcageFACAMO.nb, 0);
  EXPECT_EQ(ctx.feuille.facfse.tpcomp, QStringLiteral("N"));
  // Nothing left to reset: no further message.
  f->modele().definirIndex(QStringLiteral("List1"), 0);
  EXPECT_EQ(messages().size(), 2);
}

TEST_F(ChoixBenvit, CorrectionDuSiecleSurLaCopieDeLaCarte) {
  auto f = ouvrir();
  f->modele().definirIndex(QStringLiteral("List1"), 2);
  // Refused: a wrong year within the century, then a No.
  boites.repondre(Dialogues::Oui);
  questions.reponses = {QStringLiteral("1902")};
  f->modele().cliquer(QStringLiteral("Command9"));
  EXPECT_EQ(messages().last(), QStringLiteral("Seul le siècle de l'année de naissance peut être modifié"));
  EXPECT_EQ(questions.posees.last(),
            QStringLiteral("Correction année carte VITALE|Entrez l'année de naissance du bénéficiaire|2001"));
  boites.repondre(Dialogues::Non);
  f->modele().cliquer(QStringLiteral("Command9"));
  EXPECT_EQ(questions.posees.size(), 1);
  // Accepted: the list shows the new year, the same line is displayed again.
  boites.repondre(Dialogues::Oui);
  questions.reponses = {QStringLiteral("1901")};
  f->modele().cliquer(QStringLiteral("Command9"));
  EXPECT_EQ(c(*f, "List1").elements[2], QStringLiteral("DEMOFAMILLE ( 15/03/1901 DEMOFAMILLE Zoe)"));
  EXPECT_EQ(c(*f, "List1").index, 2);
  EXPECT_EQ(f->carte().benef[2].naissance, QStringLiteral("19010315"));
  // The card data of the program change only with OK.
  EXPECT_EQ(ctx.cartes.vitale.benef[2].naissance, QStringLiteral("20010315"));
  // No accident, no ALD care: answered on the form.
  f->modele().definirValeur(QStringLiteral("Option2"), 1);
  f->modele().definirValeur(QStringLiteral("Option4"), 1);
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r) << messages().join(u'|').toStdString();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->beneficiaire, 3);
  EXPECT_EQ(r->carte.benef[2].naissance, QStringLiteral("19010315"));
  EXPECT_TRUE(r->creerpatient);
  EXPECT_TRUE(f->termine());
}

TEST_F(ChoixBenvit, INSCDepuisLeFormulaire) {
  ctx.cartes.lecteurV140 = true;
  auto f = ouvrir();
  // The assured person: her own NIR and key.
  f->modele().cliquer(QStringLiteral("insc"));
  ASSERT_EQ(questions.posees.size(), 1);
  EXPECT_TRUE(questions.posees[0].startsWith(QStringLiteral("INSC|INSC|INSC : "))) << questions.posees[0].toStdString();
  EXPECT_EQ(questions.posees[0].size(), QStringLiteral("INSC|INSC|INSC : ").size() + 23);
  // A child without a NIR of its own.
  f->modele().definirIndex(QStringLiteral("List1"), 1);
  f->modele().cliquer(QStringLiteral("insc"));
  EXPECT_EQ(messages().last(), QStringLiteral("Pas de NIR pour le beneficiaire"));
  // Without a 1.40 reader: nothing at all.
  ctx.cartes.lecteurV140 = false;
  f->modele().definirIndex(QStringLiteral("List1"), 0);
  const int avant = static_cast<int>(boites.questions().size());
  f->modele().cliquer(QStringLiteral("insc"));
  EXPECT_EQ(static_cast<int>(boites.questions().size()), avant);
  EXPECT_EQ(questions.posees.size(), 1);
}

TEST_F(ChoixBenvit, AnnulerNeRendRien) {
  auto f = ouvrir();
  bool ferme = false;
  f->fermer = [&ferme] { ferme = true; };
  f->modele().cliquer(QStringLiteral("Command3"));
  EXPECT_TRUE(ferme);
  EXPECT_FALSE(f->resultat());
  EXPECT_FALSE(f->etat().choixbenefencours);
  EXPECT_FALSE(f->Valider());
}

TEST_F(ChoixBenvit, ExportAChaqueAffichageDansUnDossierPrive) {
  const QString dossier = exporterDans(QStringLiteral("vallorin"));
  auto f = ouvrir();
  f->modele().definirIndex(QStringLiteral("List1"), 1);
  f->modele().definirIndex(QStringLiteral("List1"), 0);
  const QStringList fichiers = QDir(dossier).entryList({QStringLiteral("sv-B*.txt")}, QDir::Files);
  EXPECT_EQ(fichiers.size(), 3);  // two exports of Emma in the same second keep distinct names
  const QFileInfo info(f->dernierExport());
  EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
  // surclick = 0: no export at display.
  EcrireTexte(ctx.fichierinilocal, "vallorin", "surclick", QStringLiteral("0"));
  f->modele().definirIndex(QStringLiteral("List1"), 2);
  EXPECT_EQ(QDir(dossier).entryList({QStringLiteral("sv-B*.txt")}, QDir::Files).size(), 3);
  // A folder that cannot be written: said, not swallowed.
  EcrireTexte(ctx.fichierinilocal, "vallorin", "surclick", QStringLiteral("1"));
  EcrireTexte(ctx.fichierinilocal, "vallorin", "dossier", dossier + QStringLiteral("/absent"));
  f->modele().definirIndex(QStringLiteral("List1"), 0);
  EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Les données du bénéficiaire n'ont pas pu être exportées")));
}

// A child's own card (its one beneficiary, of quality 06): the file is not
// the insured's; the insured's part comes in a second line section.
TEST_F(ChoixBenvit, LaCarteDUnEnfantSeulDonneLaPartDeLAssureEnSecondeSection) {
  exporterDans(QStringLiteral("vallorin"));
  CarteVitale carte = data::test::carteFamille();
  carte.benef.removeFirst();  // Lucas alone
  poserCarte(carte);
  auto f = ouvrir();
  ASSERT_FALSE(f->dernierExport().isEmpty());
  const QString t = QString::fromStdString(velorand::testing::readFile(f->dernierExport().toStdString()));
  EXPECT_TRUE(t.startsWith(QStringLiteral("[line-1]\r\nc_lu=0\r\n"))) << t.toStdString();
  const int l2 = t.indexOf(QStringLiteral("[line-2]\r\nc_lu=0\r\n"));
  ASSERT_GT(l2, 0) << t.toStdString();
  const QString deux = t.mid(l2);
  // NIR "2850399123456 22", regime 01, fund 999, card serial and end of validity.
  EXPECT_TRUE(deux.contains(QStringLiteral("c_id_nirassure=32383530333939313233343536203232\r\n")));
  EXPECT_TRUE(deux.contains(QStringLiteral("c_ro_coderegime=3031\r\nc_ro_caisserattachement=393939\r\n")));
  EXPECT_TRUE(deux.contains(QStringLiteral("c_carte_numserie=3939303030303030303030303030303030303031\r\n")));
  EXPECT_TRUE(deux.contains(QStringLiteral("c_carte_finvalidite=2035-12-31\r\n")));
  EXPECT_FALSE(deux.contains(QStringLiteral("c_id_prenomusuel")));  // no beneficiary of quality 00
  EXPECT_TRUE(t.contains(QStringLiteral("[dw]\r\nrowcount=2\r\n")));
}

TEST(ModeleChoixBenvit, LesBoitesDuContratOntLaLargeurDeLeurChamp) {
  const ModeleChoixBenvit m;
  const struct {
    const char* nom;
    int longueur;
  } cas[] = {{"Text1", 8},  {"Text2", 10},  {"Text3", 2},   {"Text4", 20},  {"Text5", 2},
             {"Text6", 3},  {"Text7", 15},  {"Text8", 10},  {"Text9", 10},  {"Text10", 1},
             {"Text11", 15}, {"Text12", 2}, {"Text13", 9}};
  for (const auto& k : cas) EXPECT_EQ(m.c(QString::fromLatin1(k.nom)).longueurMax, k.longueur) << k.nom;
}
