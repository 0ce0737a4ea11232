#pragma once
// The workstation's SESAM-Vitale configuration written for others: the
// consolidated configuration file of four FC records, the MIF file, and the
// text file of the report list. Windows-1252, CR LF, written through a
// temporary file renamed into place.

#include "common/interface_ssv.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct ContexteApplication;
class BibliothequeSV;
}  // namespace velorand

namespace velorand::settings {

// The values of groups 60 and 61 as the exports write them, at their widths.
struct ConfigurationLecteur {
  QString ssv, galss, pss;  // version form, 5
  QString fabricant;        // 15
  QString type;             // 30
  QString serie;            // 20
  QString os;               // field 3 as it is, 2
  std::optional<int> osNombre;  // field 3 as a whole number, when it is one
  QString logiciel;         // 30, blanks unless the software rule holds
  QString versionLogiciel;  // 5, the same
};

// From groups 60 and 61; nothing when 60 has fewer than 3 fields or 61 fewer than 7.
std::optional<ConfigurationLecteur> DecoderConfiguration(const SSVbloc& g60, const SSVbloc& g61);
// The reader's configuration through the service library; nothing when the
// library answers an error or its first two groups are not 60 and 61.
std::optional<ConfigurationLecteur> LireConfigurationLecteur(BibliothequeSV& sv);

// FC0, FC1, FC2 and FC9 (22, 40, 93 and 19 characters).
QStringList EnregistrementsFC(const ConfigurationLecteur& c, const QDate& jour);
// The 200 lines of the MIF file; nothing when the reader's OS code is not a number.
std::optional<QStringList> LignesMIF(const ConfigurationLecteur& c, const QDateTime& quand);
// "SV" + year on 2 digits + day of the year on 3 + the first letter A to Z
// whose file does not exist in `dossier` (all taken: "A") + ".MIF".
QString NomFichierMIF(const QDate& jour, const QString& dossier);

// The exports of the about box's commands, the caller having confirmed any
// overwrite; each says what it did, or why no file was written. True when written.
bool ExporteConfigurationTexte(ContexteApplication& ctx, const QString& chemin);
bool ExporteConfigurationMIF(ContexteApplication& ctx, const QString& chemin);
// The report lines, then the approval number line.
bool EnregistrerListeConfiguration(ContexteApplication& ctx, const QString& chemin, const QStringList& lignes);

}  // namespace velorand::settings
