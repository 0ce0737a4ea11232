/*
 * Sets up a care sheet that can be printed without a printer: two settings files in a test
 * workspace, a controller on a fixed day, and a poste whose printer and preview are objects in
 * memory. A test writes layout keys with Section, fills entry lines with Acte or Lignes, runs a
 * print, then looks through sortie or apercu with Traces and Textes.
 */
#pragma once
// The paper care sheets' fixture: a workspace with a layout file, the care
// sheet's form on a controller, the sheet's acts placed in slots and lines,
// and the job's output kept in memory.
#include "../../data/tests/bases_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "printing/feuille_papier.h"
#include "velorand/utf8_qt.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velorand::printing::test {

// Not itself a gtest class, so a fixture can join it to the gtest base it needs, as CopieFeuille
// does with TestWithParam.
class FeuillePapierBase {
 public:
  explicit FeuillePapierBase(data::Moteur moteur = data::Moteur::SQLite) : b(moteur) {
    // The default locale belongs to the whole process; the destructor sets it to C, whatever it
    // was before.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    general = QString::fromStdString(b.espace().path("etc/velorand.ini"));
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    controleur = std::make_unique<caresheet::ControleurFormsoin>(ctx, modele);
    // A fixed day keeps expected dates stable: a copy without a 1110 group expects 20/04/2026.
    controleur->aujourdhui = [] { return QDate(2026, 4, 20); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    poste.imprimante = [this]() -> SortieFeuille* { return &sortie; };
    poste.apercu = [this]() -> SortieFeuille* { return &apercu; };
  }
  ~FeuillePapierBase() { QLocale::setDefault(QLocale::c()); }

  // Writes the keys of one section of the layout file: "cle=valeur" each.
  void Section(const char* section, const QStringList& cles) {
    for (const QString& c : cles) {
      // Cut at the first "=": "r0=100,300" writes 100,300 under r0, and a value may itself hold
      // "=".
      const qsizetype i = c.indexOf(u'=');
      EcrireTexte(general, section, c.left(i).toLatin1().constData(), c.mid(i + 1));
    }
  }

  // Act `code` in `slot`, bound to entry line `ligne`.
  sheet::prestation_facturee& Acte(int ligne, int slot, const QString& code, qint64 centimes,
                                       const QString& quantite = "1", const QString& coefficient = "1",
                                       const QString& diviseur = "1") {
    sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
    l.prestasaisie += (l.prestasaisie.isEmpty() ? QString() : QStringLiteral("+")) + code;
    // A 0 in prestfac marks a free place, so slots count from 1 and the line must still have a 0
    // left. AMI then AIS on one line read "AMI+AIS", with their two slots in order.
    std::size_t k = 0;
    while (l.prestfac[k] != 0) ++k;
    l.prestfac[k] = static_cast<qint16>(slot);
    sheet::prestation_facturee& p = ctx.feuille.facfse.prest[static_cast<std::size_t>(slot)];
    p.presta = code;
    p.montantpaye = Montant::DepuisCentimes(centimes);
    p.quantite = Decimal::DepuisTexte(quantite);
    p.coefficient = Decimal::DepuisTexte(coefficient);
    p.diviseur = Decimal::DepuisTexte(diviseur);
    return p;
  }
  // `n` lines of one act each, dated 15/04/2026.
  void Lignes(int n) {
    for (int i = 0; i < n; ++i) {
      Acte(i, i + 1, QStringLiteral("C"), 2500);
      ctx.feuille.saisiefse[static_cast<std::size_t>(i)].datesaisie = QStringLiteral("15/04/2026");
    }
  }

  // The traces of every document holding `texte`.
  static QList<TraceFeuille> Traces(const SortieMemoire& s, const QString& texte) {
    // The whole text must match: looking for "C" does not find "CONTRAT".
    QList<TraceFeuille> r;
    for (const DocumentFeuille& d : s.documents)
      for (const TraceFeuille& t : d.traces)
        if (t.texte == texte) r << t;
    return r;
  }
  static QStringList Textes(const DocumentFeuille& d) {
    // One entry per trace, so an index here is also the index in d.traces.
    QStringList r;
    for (const TraceFeuille& t : d.traces) r << t.texte;
    return r;
  }
  int Invites() const {
    int n = 0;
    for (const auto& q : boites.questions()) n += q.texte == QStringLiteral("Inserer la feuille de soins suivante.");
    return n;
  }

  // The order of these members matters: essai is built from b, boites and ctx refer into essai,
  // and the controller works on ctx and modele.
  data::test::BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  caresheet::ModeleFormsoin modele;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
  QString general;
  PosteFeuille poste;
  SortieMemoire sortie, apercu;
};

}  // namespace velorand::printing::test
