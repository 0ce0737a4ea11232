// The form's boxes the pricing reads (CasesDuFormulaire), as the form shows
// them at each reading: each box alone, the prescriber speciality and the
// pathway situation, from two forms read in turn, and from a form whose
// controls were replaced by another's between two readings.
#include "caresheet/formsoin/crochets_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

TEST(CasesTarification, ChaqueCaseLueTelleQueLeFormulaireLaMontre) {
  ModeleFormsoin m;
  struct Cas {
    const char* nom;
    bool CasesFormulaire::*champ;
  };
  const Cas cas[] = {
      {formsoin::kModeDegrade, &CasesFormulaire::degradee},
      {formsoin::kActeNouveauNe, &CasesFormulaire::nouveauNe},
      {formsoin::kPrevention, &CasesFormulaire::prevention},
      {formsoin::kActesEnSerie, &CasesFormulaire::actserie},
      {formsoin::kAideMedicaleEtat, &CasesFormulaire::caseAME},
      {formsoin::kAlsaceMoselle, &CasesFormulaire::alsacemoselle},
      {formsoin::kCentPourCentMedecinSNCF, &CasesFormulaire::medecinsncf100},
      {formsoin::kPrescriptionMedecinSNCF, &CasesFormulaire::prescriptionsncf},
      {formsoin::kModeTLA, &CasesFormulaire::tla},
  };
  for (const Cas& c : cas) m.definirValeur(N(c.nom), 0);
  const CasesFormulaire rien = CasesDuFormulaire(m);
  for (const Cas& c : cas) EXPECT_FALSE(rien.*c.champ) << c.nom;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    CasesFormulaire attendu = rien;
    attendu.*c.champ = true;
    m.definirValeur(N(c.nom), 1);
    EXPECT_TRUE(CasesDuFormulaire(m) == attendu);
    m.definirValeur(N(c.nom), 2);  // greyed: not ticked
    EXPECT_TRUE(CasesDuFormulaire(m) == rien);
    m.definirValeur(N(c.nom), 0);
  }

  const QString specialite = N(formsoin::kSpecialitePrescripteur);
  m.viderListe(specialite);
  m.ajouterElement(specialite, N("Généraliste"), N("01"));
  m.ajouterElement(specialite, N("Pédiatre"), N("12"));
  m.definirIndex(specialite, 1);
  const QString situation = N(formsoin::kSituationParcours);
  m.viderListe(situation);
  m.ajouterElement(situation, N("Hors résidence"));
  m.definirIndex(situation, 0);
  CasesFormulaire attendu = rien;
  attendu.indexspeciaprescrip = 1;
  attendu.speciaprescrip = 12;
  attendu.situationparcours = N("Hors résidence");
  EXPECT_TRUE(CasesDuFormulaire(m) == attendu);

  // Another form, read in turn with the first.
  ModeleFormsoin autre;
  autre.definirValeur(N(formsoin::kPrevention), 1);
  for (int fois = 0; fois < 2; ++fois) {
    EXPECT_TRUE(CasesDuFormulaire(autre).prevention);
    EXPECT_TRUE(CasesDuFormulaire(m) == attendu);
  }
  // The first form's controls replaced by the other's: read from the new ones.
  m = autre;
  const CasesFormulaire remplace = CasesDuFormulaire(m);
  EXPECT_TRUE(remplace.prevention);
  EXPECT_EQ(remplace.indexspeciaprescrip, autre.c(specialite).index);
  EXPECT_NE(remplace.indexspeciaprescrip, 1);
  EXPECT_TRUE(remplace.situationparcours.isEmpty());

  // A form without these boxes reads none.
  ModeleFormulaire vide;
  EXPECT_TRUE(CasesDuFormulaire(vide) == CasesFormulaire{});
}
