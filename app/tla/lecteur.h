#pragma once
// The reader tab of the reader settings form `lecteur`, as logic: the
// configuration list the reader reports, its report file, the reader's
// clock and the software load's file filter.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// Library version from which the reader's clock can be read and set (2.70).
constexpr int VersionDateLecteur = 32270;

// yyyymmddhhmm -> "dd/mm/yyyy hh:mm" (characters past the twelfth ignored).
QString SpecDate(const QString& texte);

struct ConfigurationLecteur {
  QStringList lignes;          // List1, in display order
  QString constructeur;        // field 0 of the last group 61 read (constructeurlecteur)
  QString date, heure;         // the reader's clock for Text1 / Text2, empty when not read
};
// LireConfig: the configuration groups (60 to 64) and the reader's clock.
ConfigurationLecteur LireConfig(ContexteApplication& ctx, int versionbibliotheque);

// The report "ConfigLecteur.txt": the list then the three fixed lines,
// Windows-1252, CR LF, written to a temporary file then renamed. False when
// it cannot be written (nothing left behind).
bool EcrireRapportConfiguration(const QString& chemin, const QStringList& lignes);

// The text of a failed clock setting ("Lecteur en cours d'utilisation"...).
QString TexteErreurDateLecteur(int code);
// The reader's clock as the library takes it: yyyymmddhhmm.
QString DateLecteur(const QDateTime& moment);
// Text1 + " " + Text2 read as dd/mm/yyyy hh:mm; invalid when it is not a date and time.
QDateTime DateSaisie(const QString& date, const QString& heure);

// The software load's preselected filter (1 to 5) from the reader's maker.
int FiltreLogicielLecteur(const QString& constructeur);

}  // namespace velorand::tla
