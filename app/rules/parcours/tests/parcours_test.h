#pragma once
// A care sheet in entry over fresh bases: a GP's card situation, a Vitale
// card with one beneficiary, no pathway rule rows; acts put on entry lines.

#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/bases_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

namespace velorand::rules::parcours::test {

class FeuilleParcours {
 public:
  explicit FeuilleParcours(data::Moteur moteur = data::Moteur::SQLite) : b(moteur) {
    Ini("");
    for (const char* table : {"T152", "T153", "T05BIS", "T14", "T18"})
      ctx.bases->executer(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    cards::EtatCartes& c = ctx.cartes;
    SSVbloc s;
    s.typegroupe = 2;
    s.nbchamps = 21;
    s.champ = QList<QByteArray>(21);
    s.champ[13] = "01";
    c.cps.situcps[1] = s;
    c.cps.situec = 1;
    c.praticien.specialiteparcours = true;
    c.vitale.assure.regime = N("01");
    c.vitale.assure.caisse = N("751");
    c.vitale.assure.centre = N("0031");
    c.vitale.assure.nir = N("1800175123456");
    BeneficiaireVitale ben;
    ben.naissance = N("20100315");
    c.vitale.benef = {ben};
    c.benec = 1;
    ctx.feuille.facfse.smgfse = N("N");
    ctx.feuille.facfse.matfse = N("N");
    ctx.feuille.facfse.acctfse = N("N");
  }

  // The sheet and its cards as the rules take them from their caller.
  FeuilleEtCartes sujet() { return {ctx.feuille, cards::CartesPourRegles(ctx.cartes)}; }

  // Act `code` at the end of entry line `ligne`, dated `date` when the line has none.
  sheet::prestation_facturee& Acte(int ligne, const char* code, const char* date = "05/03/2026",
                                       bool ccam = false) {
    sheet::EtatFeuille& f = ctx.feuille;
    sheet::lignesaisie& l = f.saisiefse.at(static_cast<std::size_t>(ligne));
    if (l.datesaisie.isEmpty()) l.datesaisie = N(date);
    l.prestasaisie = l.prestfac[0] == 0 ? N(code) : l.prestasaisie + u'+' + N(code);
    int k = 1;
    while (!f.facfse.prest.at(static_cast<std::size_t>(k)).presta.isEmpty()) ++k;
    int rang = 0;
    while (l.prestfac.at(static_cast<std::size_t>(rang)) != 0) ++rang;
    l.prestfac[static_cast<std::size_t>(rang)] = static_cast<qint16>(k);
    sheet::prestation_facturee& a = f.facfse.prest[static_cast<std::size_t>(k)];
    a = sheet::prestation_facturee{};
    a.presta = N(code);
    a.prestaCCAM = ccam;
    return a;
  }

  void Ini(const std::string& general) {
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n" + general);
  }

  void Executer(const QString& sql, const QVariantList& valeurs = {}) { ctx.bases->executer(sql, valeurs); }

  // The list definitions the program ships (VLlistes.ini) in the workspace.
  void ListesLivrees() {
    velorand::testing::writeFile(b.espace().path("VLlistes.ini"),
                                 velorand::testing::readFile(velorand::testing::dossierSource() + "/data/demo-workspace/VLlistes.ini"));
  }

  data::test::BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& dialogues = essai.boites;
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace velorand::rules::parcours::test
