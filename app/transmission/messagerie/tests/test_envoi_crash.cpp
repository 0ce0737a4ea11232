// test-servers: mail
// A whole run with the Internet leg in a process of its own, killed with
// SIGKILL at seeded random instants of its sending, then a normal run: a lot
// recorded sent (state 3) reached the insurer exactly once; a lot whose
// sending was cut is an interrupted sending (packed, still marked), never
// mailed again by a run, and goes again once when the user gives it back
// from the outgoing mailbox. VELORAND_TOURS_KILL sets the number of rounds
// (default 8).
#include "messagerie_test.h"

#include "transmission/envoi/envois_interrompus.h"

#include <QProcess>

#include <map>
#include <random>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::messagerie::test;

namespace {

class EnvoiPlantage : public JambesProcessus {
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

TEST_F(EnvoiPlantage, TueAuHasardPendantLEnvoiUnLotEnvoyeEstArriveEtUnEnvoiCoupeAttendLUtilisateur) {
  const int tours =
      qEnvironmentVariableIsSet("VELORAND_TOURS_KILL") ? qEnvironmentVariableIntValue("VELORAND_TOURS_KILL") : 8;
  std::mt19937 hasard(4747);
  std::string caisse;
  int tues = 0, coupes = 0;
  for (int tour = 0; tour < tours && !HasFailure(); ++tour) {
    const QList<qint32> lots = LotsSepares();
    if (caisse.empty()) caisse = Caisse(lots[0]);
    tues += TuerPuisRelancer(hasard) ? 1 : 0;
    const std::map<qint32, int> recus = ParLot(caisse);
    auto nombre = [](const std::map<qint32, int>& m, qint32 lot) { return m.count(lot) ? m.at(lot) : 0; };
    QList<qint32> interrompus;
    for (qint32 lot : lots) {
      if (Etat(lot) == 3) {
        EXPECT_EQ(nombre(recus, lot), 1) << "tour " << tour << " lot " << lot << " recorded sent";
        continue;
      }
      EXPECT_EQ(Etat(lot), 5) << "tour " << tour << " lot " << lot;
      EXPECT_FALSE(Texte(QStringLiteral("SELECT ENV_DEBUT_ENVOI_SUJET FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}).isEmpty());
      EXPECT_LE(nombre(recus, lot), 1) << "tour " << tour << " lot " << lot;
      EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NO_LOT = ? AND ERSP_LIBELLE = ? AND "
                                      "ERSP_CORRIGEE = 0"),
                       {QString::number(lot), LibelleEnvoiInterrompu()}),
                1);
      interrompus << lot;
    }
    if (interrompus.isEmpty()) continue;
    // The user gives them back from the outgoing mailbox; the next run mails each once more.
    coupes += static_cast<int>(interrompus.size());
    for (qint32 lot : interrompus) EXPECT_TRUE(EnvoyerANouveau(*ctx_, lot));
    Lancer(-1);
    const std::map<qint32, int> apres = ParLot(caisse);
    for (qint32 lot : interrompus) {
      EXPECT_EQ(Etat(lot), 3) << "tour " << tour << " lot " << lot;
      EXPECT_EQ(nombre(apres, lot), nombre(recus, lot) + 1) << "tour " << tour << " lot " << lot;
    }
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT WHERE ENV_DEBUT_ENVOI_SUJET IS NOT NULL")), 0);
  }
  std::fprintf(stderr, "%d tours : %d tués, %d envoi(s) interrompu(s) renvoyé(s)\n", tours, tues, coupes);
}

}  // namespace
