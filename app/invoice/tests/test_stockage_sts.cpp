// test-servers: postgres
// The STS groups kept beside a stored invoice, on both engines: what is kept
// and what is not, the setting that switches it off, two invoices of one
// sheet, a signing tried again, and a sheet without a call of its own.
#include "stockage_test.h"

#include "caresheet/donnees_feuille.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "invoice/groups/sources_entete.h"
#include "invoice/sts/appel_sts.h"
#include "invoice/sts/stockage_sts.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;

namespace {

class StockageSTS : public ::testing::TestWithParam<Moteur> {
 protected:
  StockageSTS() {
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\r\n");
    sheet::EtatSTS& s = ctx.feuille.sts;
    for (const int n : {1, 2, 101, 1610, 60, 3500, 3700, 3730, 3740, 3770})
      s.groupesentreeSTS << GroupeSTS(n, {QStringLiteral("e%1").arg(n)});
    s.groupessortieSTS << GroupeSTS(1450, {N("DEMOSTS"), N("1.00")}) << SSVbloc{}
                       << GroupeSTS(3750, {N("1001"), N("Contrat démo")});
    s.nbsortiesappelSTS = 3;
  }
  static QString N(const char* t) { return QString::fromUtf8(t); }
  // The rows of an invoice: type, then the group text.
  QStringList Lignes(qint32 code) {
    QStringList l;
    QSqlQuery q = b->executer(
        QStringLiteral("SELECT SSTS_TYPE, SSTS_SSVBLOC FROM stockage_STS WHERE SSTS_CODE_STOCK = ? ORDER BY SSTS_CODE"),
        {code});
    while (q.next()) l << q.value(0).toString() + u' ' + q.value(1).toString();
    return l;
  }

  BasesDeTest b{GetParam()};
  velorand::testing::ContexteEssai essai{b.poste()};
  ContexteApplication& ctx = essai.ctx;
};

TEST_P(StockageSTS, LesGroupesDuContexteEtDeLaReponseSeulement) {
  // An act's formula and the invoice's formula come first.
  sheet::facture& f = ctx.feuille.facfse;
  sheet::lignesaisie& l = ctx.feuille.saisiefse[0];
  l.prestasaisie = N("C");
  l.prestfac[0] = 1;
  f.prest[1].presta = N("C");
  f.prest[1].FormuleSTSacte = GroupeSTS(3710, {N("1"), N("021"), N("0")});
  f.FormuleSTSfacture = GroupeSTS(3720, {N("021"), N("0")});
  EXPECT_EQ(StockerGroupesSTS(ctx, 7, LireReglagesFacture(ctx)), 9);
  EXPECT_EQ(Lignes(7), (QStringList{
                           N("E 003720<#F>021<#F>0<#F>"),
                           N("E 003710<#F>1<#F>021<#F>0<#F>"),
                           N("E 000060<#F>e60<#F>"),
                           N("E 003500<#F>e3500<#F>"),
                           N("E 003700<#F>e3700<#F>"),
                           N("E 003730<#F>e3730<#F>"),
                           N("E 003770<#F>e3770<#F>"),
                           N("S 001450<#F>DEMOSTS<#F>1.00<#F>"),
                           N("S 003750<#F>1001<#F>Contrat démo<#F>"),
                       }));
}

TEST_P(StockageSTS, DeuxFacturesUneFoisChacuneEtRienSansLeReglage) {
  EXPECT_EQ(StockerGroupesSTS(ctx, 11, LireReglagesFacture(ctx)), 7);
  EXPECT_EQ(StockerGroupesSTS(ctx, 12, LireReglagesFacture(ctx)), 7);
  EXPECT_EQ(Lignes(12), Lignes(11));
  // The signing of invoice 11 tried again: nothing more.
  EXPECT_EQ(StockerGroupesSTS(ctx, 11, LireReglagesFacture(ctx)), 0);
  EXPECT_EQ(Lignes(11).size(), 7);
  velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[STS]\r\nstockergroupes=0\r\n");
  EXPECT_EQ(StockerGroupesSTS(ctx, 13, LireReglagesFacture(ctx)), 0);
  EXPECT_TRUE(Lignes(13).isEmpty());
}

TEST_P(StockageSTS, UneNouvelleFeuilleNeGardeRienDeLAppelPrecedent) {
  caresheet::ReinitialiserDonneesFeuille(ctx, QDate(2026, 4, 15));
  EXPECT_EQ(StockerGroupesSTS(ctx, 21, LireReglagesFacture(ctx)), 0);
  EXPECT_TRUE(Lignes(21).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, StockageSTS, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
