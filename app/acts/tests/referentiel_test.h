#pragma once
// Test fixture of the acts area: the service library and the SRT stand-in
// loaded by name in the fixture's workspace, a context whose binding is that
// library, a reference file of the test's own (sesam.ini [SRT] referentiel)
// and real bases with ccam and detail attached.

#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"

#include <memory>
#include <string>

namespace velorand::acts::test {

class AvecReferentielCCAM : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites, .dossierBibliotheque = velorand::testing::dossierLib()});
    velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[general]\n");
  }
  void TearDown() override {
    sv_.ORVOSV_SRT_TermLIB();
    ctx.reset();
    AvecSesamLiaison::TearDown();
  }

  // The SRT library initialised again on `lignes` (the stand-in's format).
  void Referentiel(const std::string& lignes) {
    const std::string chemin = ws_.path("srt/test.srt");
    velorand::testing::writeFile(chemin, lignes);
    velorand::testing::writeFile(ws_.path("etc/sesam.ini"), "[SRT]\nreferentiel=" + chemin + "\n");
    sv_.ORVOSV_SRT_TermLIB();
    ASSERT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0);
  }
  // The SRT library on the delivered demo reference.
  void ReferentielDemo() {
    velorand::testing::writeFile(ws_.path("etc/sesam.ini"), "[SRT]\nreferentiel=" + velorand::testing::dossierSource() + "/data/srt/referentiel.srt\n");
    sv_.ORVOSV_SRT_TermLIB();
    ASSERT_EQ(sv_.ORVOSV_SRT_InitLIB(0), 0);
  }

  // Fresh bases in the fixture's workspace, or on the test PostgreSQL server.
  void OuvrirBases(data::Moteur moteur = data::Moteur::SQLite) {
    data::ParametresBases p = data::test::parametresSQLite(ws_.root());
    if (moteur == data::Moteur::PostgreSQL) p.serveur = data::test::nouvelleBasePostgres();
    ctx->bases = data::BasesDonnees::ouvrir(p);
    parametres = p;
  }
  // What the bases were opened with (another workstation opens the same).
  data::ParametresBases parametres;

  // The boxes shown since the last call, as "title|text".
  QStringList Boites() {
    QStringList textes;
    const auto& q = boites.questions();
    for (std::size_t i = vues_; i < q.size(); ++i) textes << q[i].titre + u'|' + q[i].texte;
    vues_ = q.size();
    return textes;
  }

  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;

 private:
  std::size_t vues_ = 0;
};

// A small reference: dates and prices are the test's own.
inline const char* const kReferentielTest =
    "version|TEST0100|57.00|202501151030|1|Référentiel de test|5.50\n"
    "chapitre|1|0|Chapitre de test|\n"
    // in force since 2020, travel A, CCAM-10 "Non pris en charge", 2 phases
    "acte|AAAA001|1|20200101||1|1|N|A|0|N|Non pris en charge|Court A|Long A|\n"
    "activite|AAAA001|1|Activité 1|2|ADE|FZ|N|N|0|*|0|0\n"
    "prix|AAAA001|1|0|1|20200101|1283|0\n"
    "prix|AAAA001|1|1|1|20200101|1500|0\n"
    // starts in 2030
    "acte|BBBB002|1|20300101||1|1|N|N|0|N||Court B|Long B|\n"
    "activite|BBBB002|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "prix|BBBB002|1|0|1|20300101|5000|0\n"
    // ended at the end of 2019
    "acte|CCCC003|1|20100101|20191231|1|1|N|N|0|N||Court C|Long C|\n"
    "activite|CCCC003|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "prix|CCCC003|1|0|1|20100101|900|0\n"
    // type 3 with a practice supplement, 10 phases, travel N, billed alone "2", dental
    "acte|DDDD004|1|20200101||3|2|O|N|0|N||Court D|Long D|\n"
    "activite|DDDD004|1|Activité 1|10|TDS|FU|N|O|2|*|0|0\n"
    "activite|DDDD004|4|Activité 4|1|ADA|7|N|N|0|*|0|0\n"
    "prix|DDDD004|1|0|1|20200101|2000|1500\n"
    "prix|DDDD004|1|9|1|20200101|2000|0\n"
    // no phase at all, travel B
    "acte|EEEE005|1|20200101||2|1|N|B|0|N||Court E|Long E|\n"
    "activite|EEEE005|1|Activité 1|0|ADE||N|N|0|*|0|0\n"
    // travel C, type 3 without supplement
    "acte|FFFF006|1|20200101||3|1|N|C|0|N||Court F|Long F|\n"
    "activite|FFFF006|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
    "prix|FFFF006|1|0|1|20200101|3000|0\n"
    "modificateur|F|Férié|1906|1000|N|F|0|0\n"
    "modificateur|U|Urgence|2515|1000|O|U|0|0\n"
    "modificateur|Z|Radiologue|0|1219|N|Z|0|0\n"
    "modificateur|X|Sans effet|0|1000|N|X|0|0\n"
    "incompatible|F|U\n"
    "regroupement|ADE|Actes d'échographie\n"
    "regroupement|TDS|Soins dentaires\n"
    "association|1|Acte principal|1000\n"
    "association|2|Acte associé|500\n"
    "ferie|20250418|571\n";

}  // namespace velorand::acts::test
