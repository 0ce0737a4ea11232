/*
 * Runs the reminder's cycle over two INI keys: the controller turns the chosen option into
 * purgeafaire and datemini, and PurgeAFaire reads them back at exit. The two share nothing but the
 * INI file, so the question callback must have written its answer there before it returns.
 */
#include "maintenance/rappel_purge.h"

#include "common/conversions.h"
#include "common/profil.h"

#include <array>

namespace velorand::maintenance {

namespace {
constexpr std::array<const char*, 4> kDelais{"Plus tard aujourd'hui", "Demain", "Dans un mois", "Dans un an"};
QString TexteDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
}  // namespace

int DelaiJours(int entree) {
  static constexpr std::array<int, 4> jours{0, 1, 30, 365};
  return entree >= 0 && entree < 4 ? jours[static_cast<size_t>(entree)] : 0;
}

void ControleurQuestionPurge::Charger() {
  m_.Combo1Liste.clear();
  for (const char* d : kDelais) m_.Combo1Liste << QString::fromUtf8(d);
  m_.Combo1 = -1;
  m_.Combo1Visible = false;
  m_.option = 0;
}

void ControleurQuestionPurge::Option1_Click(int option) {
  if (option < 0 || option > 3) return;
  m_.option = option;
  if (option == 1 || option == 2) {
    m_.Combo1Ligne = option;
    m_.Combo1Liste.clear();
    for (const char* d : kDelais) m_.Combo1Liste << QString::fromUtf8(d);
    m_.Combo1 = 0;
    m_.Combo1Visible = true;
  } else {
    m_.Combo1Visible = false;
  }
}

void ControleurQuestionPurge::Command1_Click(const QString& ini, const QDate& aujourdhui) {
  // Delays are fixed day counts: entry 2 on 15/03/2026 gives 14/04/2026, not the same day of the
  // next month.
  const QDate plusTard = aujourdhui.addDays(DelaiJours(m_.Combo1));
  switch (m_.option) {
    case 0:
      EcrireTexte(ini, "Purge", "purgeafaire", QStringLiteral("2"));
      // Takes today itself, so a delay left selected in the hidden list has no effect.
      EcrireTexte(ini, "Purge", "datemini", TexteDate(aujourdhui));
      break;
    case 1:
      EcrireTexte(ini, "Purge", "purgeafaire", QStringLiteral("2"));
      EcrireTexte(ini, "Purge", "datemini", TexteDate(plusTard));
      break;
    case 2:
      EcrireTexte(ini, "Purge", "purgeafaire", QStringLiteral("0"));
      // With purgeafaire at 0 the exit check stays quiet until the key is 1 again, and then still
      // waits for this date.
      EcrireTexte(ini, "Purge", "datemini", TexteDate(plusTard));
      break;
    case 3: EcrireTexte(ini, "Purge", "purgeafaire", QStringLiteral("3")); break;
    default: break;
  }
}

bool PurgeAFaire(const QString& ini, const QDateTime& maintenant, const std::function<void()>& question) {
  if (LireEntier(ini, "Purge", "purgeafaire", 0) != 1) return false;
  const QDate d = LireDateSaisie(LireTexte(ini, "Purge", "datemini", QStringLiteral("01/01/2007"), 255));
  // A text that is no date reads as today, at midnight: the reminder shows.
  const QDateTime mini(d.isValid() ? d : maintenant.date(), QTime(0, 0));
  // A datemini of today counts as past from the first instant after midnight.
  if (!(mini < maintenant)) return false;
  if (question) question();
  if (LireEntier(ini, "Purge", "purgeafaire", 0) != 2) return false;
  EcrireTexte(ini, "Purge", "purgeafaire", QStringLiteral("0"));
  return true;
}

}  // namespace velorand::maintenance
