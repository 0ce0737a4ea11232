/*
 * Builds a fresh workstation and SQLite base for each test, runs the tarification call on its
 * sheet and reads back what came in and out. A test fills the sheet, may write scripted answers,
 * then makes the call; the groups sent and received stay in the sheet's STS state, which the list
 * helpers turn into comparable text. The journal shows how many calls really reached the service.
 */
#pragma once
// The complementary tarification on the header tests' workstation, through
// the service library and the STS stand-in loaded by name, over a SQLite
// billing base: the call's services, scripted answers, and helpers over
// groups.
#include "velorand_dossiers.h"
#include "velorand_application.h"
#include "actes_test.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"

#include "caresheet/donnees_feuille.h"
#include "data/bases.h"
#include "invoice/sts/appel_sts.h"
#include "velorand/utf8_qt.h"

namespace velorand::invoice::test {

// Stops at the first type not below `jusqua` instead of filtering: with 1000, "1 2 101 3740 1"
// gives "1 2 101".
inline QString TypesGroupes(const QList<SSVbloc>& l, int jusqua = 100000) {
  QStringList t;
  for (const SSVbloc& g : l) {
    if (g.typegroupe >= jusqua) break;
    t << QString::number(g.typegroupe);
  }
  return t.join(u' ');
}

// Fields are numbered from 1, so the last index is `nbchamps` itself.
inline QStringList Champs(const SSVbloc& g) {
  QStringList l;
  for (int i = 1; i <= g.nbchamps; ++i) l << ChampSTS(g, i);
  return l;
}

// Null when no group has the type; the pointer aims into the list, so it must not outlive a change
// to it.
inline const SSVbloc* Premier(const QList<SSVbloc>& l, int type) {
  for (const SSVbloc& g : l)
    if (g.typegroupe == type) return &g;
  return nullptr;
}

class AvecSTS : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecSesamLiaison::SetUp();
    poste = std::make_unique<Poste>(QString::fromStdString(ws_.root()), QString::fromStdString(velorand::testing::dossierLib()));
    bases = std::make_unique<data::test::BasesDeTest>(data::Moteur::SQLite);
    ContexteApplication& c = poste->ctx();
    c.bases = bases->autrePoste();
    c.fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    c.cartes.praticien.caissepraticien = 751;
    c.cartes.vitale.benef[0].champs = QStringList{N("DUPONT"), N("JEANNE")};
    BibliothequeSV& sv = c.orvosv32;
    sv.ORVOSV_STS_TermLIB();
    ASSERT_EQ(sv.ORVOSV_STS_InitLIB(), 0);
    services.formulaire = [this] { return poste->form; };
    services.entete = &poste->services;
  }
  void TearDown() override {
    // The workstation goes first because its context holds a connection obtained from `bases`.
    poste.reset();
    bases.reset();
    AvecSesamLiaison::TearDown();
  }
  ContexteApplication& ctx() { return poste->ctx(); }
  sheet::EtatSTS& sts() { return poste->ctx().feuille.sts; }
  sheet::prestation_facturee& slot(int k) { return poste->ctx().feuille.facfse.prest[static_cast<std::size_t>(k)]; }
  int Appeler(bool assistance = false) {
    // The reason "P" is also what AppelsJournal searches for in the log.
    QString motif = N("P");
    qint32 acte = 0;
    return AppelerSTS(ctx(), services, assistance, motif, acte, false);
  }
  // The answers of the next calls, one block each.
  void Script(const QStringList& blocs) {
    velorand::testing::writeFile(ws_.path("sts/tarification.txt"), blocs.join(N("\n---\n")).toUtf8().toStdString());
  }
  int AppelsJournal() const {
    return static_cast<int>(QString::fromStdString(velorand::testing::readFile(ws_.path("log/stsw32-demo.log")))
                                .count(QLatin1String("STS_Tarification motif=P")));
  }

  std::unique_ptr<data::test::BasesDeTest> bases;
  std::unique_ptr<Poste> poste;
  ServicesAppelSTS services;
};

}  // namespace velorand::invoice::test
