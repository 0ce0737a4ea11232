// test-servers: mail
// The reception of the insurers' answers killed with SIGKILL at seeded random
// instants: each round mails two lots, the insurers' peer answers them (an
// acknowledgement and a payment return), a run that takes the answers in is
// killed, then a normal run. No answer is lost (every lot acknowledged,
// every invoice with its return row) and none is taken twice (one stored
// file per answer, one acknowledgement row per lot, one return row per
// invoice). VELORAND_TOURS_KILL sets the number of rounds (default 6).
#include "route_test.h"

#include <QDir>

#include <random>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::transmission;
using namespace velorand::transmission::messagerie::test;

namespace {

TEST_F(RouteAssureur, TueAuHasardPendantLaReceptionAucunRetourNEstPerduNiPrisDeuxFois) {
  const int tours =
      qEnvironmentVariableIsSet("VELORAND_TOURS_KILL") ? qEnvironmentVariableIntValue("VELORAND_TOURS_KILL") : 6;
  std::mt19937 hasard(4748);
  std::string caisse;
  int tues = 0;
  QList<qint32> tousLots, toutesFactures;
  for (int tour = 0; tour < tours && !HasFailure(); ++tour) {
    SCOPED_TRACE(tour);
    const QList<qint32> lots = Lots(2);
    if (caisse.empty()) {
      caisse = Caisse(lots[0]);
      Instructions(caisse, {});
    }
    Lancer(-1);
    for (qint32 lot : lots) ASSERT_EQ(Etat(lot), 3);
    // The peer took the earlier rounds' messages off the server.
    ASSERT_EQ(Recus(caisse, 1).size(), 1u);
    const Sortie recu = Pair("recevoir");
    ASSERT_EQ(recu.code, 0) << recu.erreurs.toStdString();
    const std::size_t avant = MessagesPraticien();
    const Sortie reponses = Pair("repondre");
    ASSERT_EQ(reponses.code, 0) << reponses.erreurs.toStdString();
    AttendreMessages(avant, 2);

    tues += TuerPuisRelancer(hasard) ? 1 : 0;
    tousLots << lots;
    for (qint32 lot : lots) toutesFactures << Facture(lot);
    for (qint32 lot : tousLots) {
      EXPECT_EQ(Lot(lot), QStringLiteral("4/1/1")) << "lot " << lot;
      EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ARL WHERE ARL_NO_LOT = ?"), {NoLot(lot).rightJustified(3, u'0')}),
                1)
          << "lot " << lot;
    }
    for (qint32 f : toutesFactures) EXPECT_EQ(Retours(f), QStringList{QStringLiteral("18.55|26.50|0.00")}) << "invoice " << f;
    // One stored file per answer: the peer sent one acknowledgement and one return a round.
    const QDir in(Dossier(lots[0], DossierBAL::In));
    EXPECT_EQ(in.entryList({QStringLiteral("ARL*")}, QDir::Files).size(), tour + 1);
    EXPECT_EQ(in.entryList({QStringLiteral("RSP*")}, QDir::Files).size(), tour + 1);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 2 * (tour + 1));
  }
  std::fprintf(stderr, "%d tours : %d tués\n", tours, tues);
}

}  // namespace
