// The Vitale card of a care-sheet file read through the service library, the
// SSV stand-in and the reader tool: the beneficiary the file names chosen
// without asking, the choice window when none matches, the accident question,
// the CMU tiers payant and an opposed card.

#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"
#include "cards/tests/carte_praticien_test.h"

#include "cards/lecture_cartes.h"
#include "cards/vitale/lecture_vitale.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/tests/releve_sablier.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/carte_xml.h"
#include "velorand_testing.h"

#include <QTimer>

using namespace velorand;
using namespace velorand::cards::vitale;

namespace {

// The beneficiary choice answered by the test: its first row.
class ChoixScripte : public FenetresVitale {
 public:
  int choixOuverts = 0;
  void choixbenvit(ChoixBeneficiaireVitale& choix) override {
    ++choixOuverts;
    choix.valider(0);
  }
  void codePin() override {}
};

class CarteXML : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    CartePraticienLue(*ctx_);
    cards::IndicesChampsGroupes4(ctx_->cartes);
    ctx_->complementaires.numcontratcmu = QStringLiteral("99999997");
    ctx_->complementaires.numcontratcmubis = QStringLiteral("88888888");
    formulaire_ = std::make_unique<cards::FormulaireCartesDonnees>(ctx_->feuille);
    lecteur_ = std::make_unique<LecteurVitale>(*ctx_, *formulaire_, fenetres_);
    lecture_ = std::make_unique<xmlimport::LectureCarteXML>(xmlimport::LectureCarteXML{*lecteur_, *formulaire_, fenetres_});
    minuterie_.setInterval(4000);
    minuterie_.start();
    EXPECT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  }
  void TearDown() override {
    lecture_.reset();
    lecteur_.reset();
    ctx_->bases.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  // The card `vitale` in the reader, the file's BENEF and IDFSE values, then the XML reading.
  // `accidentInconnu`: the record's accident code emptied after the parse
  // (no file gives it so), to reach the question.
  void Lire(const std::string& vitale, const QByteArray& benef, const QByteArray& idfse = QByteArray(),
            bool accidentInconnu = false) {
    ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "vitale", vitale}), 0);
    xmlimport::ParametresAnalyseXML p;
    p.maintenant = QDateTime::currentDateTime();
    ctx_->importxml.donnees =
        xmlimport::AnalyserFichierXML("<TRFSE><BENEF>" + benef + "</BENEF><IDFSE>" + idfse + "</IDFSE></TRFSE>", p)
            .donnees;
    if (accidentInconnu) ctx_->importxml.donnees.IDFSEACCFSE.clear();
    ctx_->cartes.benec = 0;
    ctx_->cartes.vitalelue = false;
    xmlimport::LireCarteVitaleXML(*ctx_, *lecture_, minuterie_);
  }
  QStringList textes() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.texte;
    return t;
  }
  cards::EtatCartes& cartes() { return ctx_->cartes; }

  DialoguesScriptees boites_;
  ChoixScripte fenetres_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<cards::FormulaireCartesDonnees> formulaire_;
  std::unique_ptr<LecteurVitale> lecteur_;
  std::unique_ptr<xmlimport::LectureCarteXML> lecture_;
  QTimer minuterie_;
};

}  // namespace

// A file without ACCFSE is not an accident: nothing is asked (an automatic
// import does not wait on a box).
TEST_F(CarteXML, SansCodeAccidentRienNEstDemande) {
  Lire("vitale-famille", "<NOM>demofamille</NOM><DATNAIS>20/06/2015</DATNAIS>");
  EXPECT_EQ(cartes().benec, 2);
  EXPECT_TRUE(boites_.questions().empty()) << textes().join(u'|').toStdString();
  EXPECT_EQ(ctx_->importxml.donnees.IDFSEACCFSE, "N");
  EXPECT_EQ(ctx_->feuille.facfse.accfse, "N");
  EXPECT_EQ(formulaire_->caseFeuille("Check1(0)"), 0);
  EXPECT_EQ(formulaire_->onglet, 1);
}

TEST_F(CarteXML, LeBeneficiaireNommeEstChoisiPuisLaQuestionAccident) {
  boites_.repondre(Dialogues::Non);
  Lire("vitale-famille", "<NOM>demofamille</NOM><DATNAIS>20/06/2015</DATNAIS>", {}, true);
  EXPECT_EQ(fenetres_.choixOuverts, 0);
  EXPECT_EQ(cartes().benec, 2);
  EXPECT_TRUE(cartes().vitalelue);
  EXPECT_EQ(cartes().identitepatient.value(1), "Lucas");
  EXPECT_EQ(cartes().derniernirvitale, "2850399123456");
  EXPECT_FALSE(ctx_->scrutation.lecturevitaleencours);
  ASSERT_EQ(boites_.questions().size(), 1u);
  const auto& q = boites_.questions()[0];
  EXPECT_EQ(q.titre, "Attention!");
  EXPECT_EQ(q.texte, QStringLiteral("Feuille de soins pour le patient DEMOFAMILLE Lucas\n\rS'agit-il d'un accident de "
                                    "droit commun causé par un tiers ?"));
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNonAnnuler);
  EXPECT_EQ(q.boutonParDefaut, 2);
  EXPECT_EQ(ctx_->importxml.donnees.IDFSEACCFSE, "N");
  EXPECT_EQ(ctx_->feuille.facfse.accfse, "N");
  EXPECT_EQ(formulaire_->caseFeuille("Check1(0)"), 0);
  EXPECT_EQ(formulaire_->onglet, 1);
}

// The hourglass from the start of the reading to the card's first answer,
// and again around the fetch of its assured group; put back on every way
// out, a refusal with its box included (each change: the boxes shown so far
// and whether a reading runs).
TEST_F(CarteXML, SablierPendantLaLectureRemisEnToutCas) {
  test::ReleveSablier releve([this] {
    return QString::number(boites_.questions().size()) + (ctx_->scrutation.lecturevitaleencours ? u'L' : u'-');
  });
  Lire("vitale-famille", "<NOM>demofamille</NOM><DATNAIS>20/06/2015</DATNAIS>");
  ASSERT_EQ(cartes().benec, 2);
  EXPECT_EQ(releve.changements, (QStringList{"+0L", "-0L", "+0L", "-0L"}));
  EXPECT_EQ(releve.profondeur, 0);
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "vitale"}), 0);
  // A sheet without date: refused with its box, the pointer put back after it.
  releve.changements.clear();
  ctx_->feuille.facfse.datfse = QDate();
  Lire("vitale-famille", "<PRENOM>Emma</PRENOM>");
  ASSERT_FALSE(boites_.questions().empty());
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Date de la feuille de soins non numérique"));
  EXPECT_EQ(releve.changements, (QStringList{"+0L", "-1L"}));
  EXPECT_EQ(releve.profondeur, 0);
}

TEST_F(CarteXML, RangSurLaCarteOuDansLOrdre) {
  struct Cas {
    QByteArray benef, idfse;
    int benec, choix;
  } const cas[] = {
      // Rank 2 with the first beneficiary's name: the choice window, though beneficiary 1 matches.
      {"<RANGSV>2</RANGSV><PRENOM>Emma</PRENOM>", "", 1, 1},
      {"<RANGSV>2</RANGSV><PRENOM>LUCAS</PRENOM>", "", 2, 0},
      // Rank 5 on a card of two: the search in order.
      {"<RANGSV>5</RANGSV><PRENOM>lucas</PRENOM>", "<ACCFSE>O</ACCFSE>", 2, 0},
      // An accent is not the same letter.
      {QStringLiteral("<PRENOM>Émma</PRENOM>").toLatin1(), "", 1, 1},
      {"<DATNAISC>20150620</DATNAISC>", "<ACCFSE>N</ACCFSE>", 0, 1},  // the card field holds more than the date
      {"<SSASSURE>2850399123456</SSASSURE><RG>1</RG>", "<ACCFSE>N</ACCFSE>", 1, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.benef.constData());
    fenetres_.choixOuverts = 0;
    Lire("vitale-famille", c.benef, c.idfse);
    EXPECT_EQ(fenetres_.choixOuverts, c.choix);
    if (c.benec) { EXPECT_EQ(cartes().benec, c.benec); }
    ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "vitale"}), 0);
  }
  EXPECT_TRUE(boites_.questions().empty()) << textes().join(u'|').toStdString();
}

TEST_F(CarteXML, OrganismeCmuCocheLesDeuxTiersPayantSaufQuestionAccidentAnnulee) {
  ctx_->complementaires.numcontratcmu = QStringLiteral("99990001");  // Emma's organism (group 107)
  boites_.repondre(Dialogues::Annuler);
  Lire("vitale-mutuelle", "<PRENOM>Emma</PRENOM>", {}, true);
  EXPECT_EQ(cartes().benec, 1);
  EXPECT_NE(formulaire_->caseFeuille("tpamo"), 1);
  EXPECT_NE(formulaire_->caseFeuille("tpcomp"), 1);
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove", "vitale"}), 0);

  boites_.repondre(Dialogues::Oui);
  Lire("vitale-mutuelle", "<PRENOM>Emma</PRENOM>", {}, true);
  EXPECT_EQ(formulaire_->caseFeuille("tpamo"), 1);
  EXPECT_EQ(formulaire_->caseFeuille("tpcomp"), 1);
  EXPECT_EQ(ctx_->feuille.facfse.accfse, "O");
  EXPECT_EQ(formulaire_->caseFeuille("Check1(0)"), 1);
  EXPECT_EQ(formulaire_->onglet, 0);
}

TEST_F(CarteXML, NumeroDOrganismeCourtCompleteEtListesGardeesTellesQueLues) {
  const std::string carte = Variante("vitale-mutuelle", "vitale-organisme-court.carte", {{"numero = 99990001", "numero = 1234"}});
  Lire(carte, "<PRENOM>Emma</PRENOM>", "<ACCFSE>N</ACCFSE>");
  ASSERT_EQ(cartes().benec, 1);
  ASSERT_FALSE(cartes().vitale.beneficiaire(1).mutuelles.isEmpty());
  EXPECT_EQ(cartes().vitale.beneficiaire(1).mutuelles[0].value(0), "00001234");
  // The identity the cycle copies onto the sheet for the first beneficiary.
  xmlimport::CopierIdentiteCarteXML(*ctx_, *formulaire_);
  EXPECT_EQ(formulaire_->textes.value("r(0)"), "2850399123456");
  EXPECT_EQ(formulaire_->textes.value("r(1)"), "22");
  EXPECT_EQ(formulaire_->textes.value("r(11)"), "Emma");
}

TEST_F(CarteXML, CarteEnOppositionNeChoisitRien) {
  Lire("vitale-opposition", "<PRENOM>Emma</PRENOM>");
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].titre, "Lire carte VITALE");
  EXPECT_FALSE(minuterie_.isActive());
  EXPECT_FALSE(cartes().vitalelue);
  EXPECT_EQ(cartes().benec, 0);
  EXPECT_EQ(fenetres_.choixOuverts, 0);
  EXPECT_FALSE(ctx_->scrutation.lecturevitaleencours);
}

TEST_F(CarteXML, AncienFormatCompareLeNumeroDOrganismeDuGroupeBeneficiaire) {
  cartes().lecteurV140 = false;
  ctx_->complementaires.numcontratcmubis = QStringLiteral("99990002");
  Lire("vitale-disposition1", QStringLiteral("<RANGSV>1</RANGSV><PRENOM>GÉRARD</PRENOM>").toLatin1());
  EXPECT_EQ(cartes().positions.dispositionvitale, 1);
  EXPECT_EQ(cartes().benec, 1);
  EXPECT_EQ(fenetres_.choixOuverts, 0);
  EXPECT_EQ(formulaire_->caseFeuille("tpamo"), 1);
  EXPECT_EQ(formulaire_->caseFeuille("tpcomp"), 1);
  EXPECT_TRUE(boites_.questions().empty()) << "a rank that matches skips the accident question";
}
