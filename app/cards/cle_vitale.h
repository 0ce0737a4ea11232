#pragma once
// The Vitale beneficiary key file: the identity and rights of a beneficiary,
// in INI syntax with hexadecimal texts, for an outside program watching a folder.

#include "data/carte_vitale.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace velorand::cards {

struct ReglagesCleVitale {  // main INI, section vallorin
  QString dossiertemp;
  QString dossier;
  QString fichiertemp = QStringLiteral("test.ini");
  QString numcontratcmu = QStringLiteral("99999997");  // [general] contratcmu
};

QString EncoderHexa(const QString& texte);     // each Windows-1252 code in upper-case hex
QString DateAvecTirets(const QString& texte);  // yyyymmdd... -> yyyy-mm-dd, other texts unchanged

// The file's bytes for beneficiary b (1-based).
QByteArray ContenuCleVitale(const CarteVitale& carte, int b, const QString& numcontratcmu);

// Writes the file to a fresh temporary file in dossiertemp and links it into
// dossier as "sv-Bnn-<yyyymmddhhnnss>-<counter>.txt" without replacing any
// file. Returns the final path, or an empty text when it could not be placed
// (the temporary file then stays where it is).
QString ExporterDonneesVitale(const CarteVitale& carte, int b, const ReglagesCleVitale& reglages,
                              const QDateTime& maintenant = QDateTime::currentDateTime());

}  // namespace velorand::cards
