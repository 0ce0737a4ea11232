// test-servers: mail
// A whole run with the Internet leg in a process of its own, killed with
// SIGKILL at seeded random instants of its sending, then a normal run: the
// insurer never receives a lot twice, every lot ends sent (state 3), and a
// lot the insurer did not receive comes back by the rule of lots without
// acknowledgement once its delay has passed (the test moves its sending
// date), to be received then, once. VELORAND_TOURS_KILL sets the number of
// rounds (default 8).
#include "messagerie_test.h"

#include <QProcess>

#include <map>
#include <random>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::messagerie::test;

namespace {

class EnvoiCrash : public JambesProcessus {
 protected:
  // Four lots, each in a file of its own (the centre part of the key differs), all to one insurer.
  QList<qint32> LotsSepares() {
    const QList<qint32> lots = Lots(4);
    for (int i = 0; i < lots.size(); ++i) {
      const QString cle = Texte(QStringLiteral("SELECT ENV_REGROUP_FIC FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[i]});
      ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_REGROUP_FIC = ? WHERE ENV_CODE = ?"),
                            {cle.left(10) + QStringLiteral("C%1").arg(i).leftJustified(4, u'-') + cle.mid(14), lots[i]});
    }
    return lots;
  }
  // Messages received by lot code (the subject's lot number: one lot a file).
  std::map<qint32, int> ParLot(const std::string& caisse) {
    // Delivery goes on after the server's acceptance: wait until the mailbox has stopped growing.
    std::vector<std::string> messages = Recus(caisse, 0);
    for (int i = 0, stable = 0; i < 100 && stable < 8; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const std::vector<std::string> encore = Recus(caisse, 0);
      stable = encore.size() == messages.size() ? stable + 1 : 0;
      messages = encore;
    }
    std::map<qint32, int> n;
    for (const std::string& m : messages) {
      const QString sujet = QString::fromStdString(Entete(m, "Subject"));
      // ".../<14 date digits><5 lot digits>/<count>"
      const QStringList parties = sujet.split(u'/');
      if (parties.size() >= 3) ++n[parties[parties.size() - 2].right(5).toInt()];
    }
    return n;
  }
};

TEST_F(EnvoiCrash, TueAuHasardPendantLEnvoiAucunLotNArriveDeuxFois) {
  const int tours =
      qEnvironmentVariableIsSet("VELORAND_TOURS_KILL") ? qEnvironmentVariableIntValue("VELORAND_TOURS_KILL") : 8;
  // The delay of lots without acknowledgement: 2 days; a moved date passes it.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "delairetranssipasarl", QStringLiteral("2"));
  std::mt19937 hasard(4747);
  std::string caisse;
  QList<qint32> tous;
  int tues = 0;
  for (int tour = 0; tour < tours && !HasFailure(); ++tour) {
    const QList<qint32> lots = LotsSepares();
    if (caisse.empty()) caisse = Caisse(lots[0]);
    tous << lots;
    tues += TuerPuisRelancer(hasard) ? 1 : 0;
    for (qint32 lot : lots) EXPECT_EQ(Etat(lot), 3) << "tour " << tour << " lot " << lot;
    for (const auto& [lot, n] : ParLot(caisse)) EXPECT_EQ(n, 1) << "tour " << tour << " lot " << lot << " received twice";
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT WHERE ENV_DEBUT_ENVOI_SUJET IS NOT NULL")), 0);
  }
  // The lots the insurer never received: their delay passes, they go again, once.
  const std::map<qint32, int> recus = ParLot(caisse);
  QList<qint32> perdus;
  for (qint32 lot : tous)
    if (!recus.count(lot)) perdus << lot;
  for (qint32 lot : perdus)
    ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_DATE_ENVOI = ? WHERE ENV_CODE = ?"),
                          {ctx_->bases->valeurDateHeure(QDateTime::currentDateTime().addDays(-5)), lot});
  Lancer(-1);  // back to state 1 by the rule, after this run's sending
  Lancer(-1);  // packed and sent
  const std::map<qint32, int> fin = ParLot(caisse);
  for (qint32 lot : tous) {
    EXPECT_EQ(Etat(lot), 3) << lot;
    // A lot resent goes under the first lot code of its new file: its own, one lot a file.
    EXPECT_EQ(fin.count(lot) ? fin.at(lot) : 0, 1) << "lot " << lot;
  }
  std::fprintf(stderr, "%d tours : %d tués, %d lot(s) jamais partis puis renvoyés\n", tours, tues,
               static_cast<int>(perdus.size()));
}

}  // namespace
