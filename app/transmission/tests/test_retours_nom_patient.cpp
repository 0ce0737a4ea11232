// test-servers: postgres
// A payment return whose file names no patient (no "103" or "120" record, as
// the demo insurer answers) takes the patient of the invoice it pays when this
// base sent that invoice; the file's own names win; an invoice this base did
// not send (another emitter's) leaves the names empty.
#include "retours_test.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class RetoursNomPatient : public AvecRetours {};

Enr Paye() {
  return Paiement("210", QStringLiteral("00002100"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"),
                  QStringLiteral("020426"));
}

TEST_P(RetoursNomPatient, LaLigneSansPatientPrendCeluiDeSaFacture) {
  bd().executer(QStringLiteral("UPDATE stockage_DES SET SDES_NOMPATIENT = ?, SDES_PRENOMPATIENT = ? WHERE SDES_CODE = ?"),
                {QStringLiteral("DEMOFAMILLE                "), QStringLiteral("L'ÉLODIE"), fse7_});
  bd().executer(QStringLiteral("UPDATE stockage_DES SET SDES_NOMPATIENT = 'AUTRE', SDES_PRENOMPATIENT = 'X' WHERE "
                               "SDES_CODE = ?"),
                {fse9Autre_});
  const QString numero7 = QStringLiteral("%1").arg(fse7_, 9, 10, QLatin1Char('0'));
  const QString numero9 = QStringLiteral("%1").arg(fse9Autre_, 9, 10, QLatin1Char('0'));
  Lire(Fichier({Entete(), Destination(), Facture102(numero7), Paye(),
                // The file's own names win over the invoice's.
                Facture102(numero7), Enr("120").z(13, QStringLiteral("MARTIN")).z(38, QStringLiteral("LEA")), Paye()}));
  // Another file, the same invoice number sent by the other practitioner
  // only, then invoice 7 again: each line takes its own invoice's names.
  Lire(Fichier({Entete(), Destination(), Facture102(numero9), Paye(), Paye(), Facture102(numero7), Paye(), Paye()}),
       QStringLiteral("RSP00002"));
  EXPECT_EQ(Lignes({"fsecreation", "nompatient", "prenompatient"}),
            (QList<QStringList>{{QString::number(fse7_), "DEMOFAMILLE", "L ÉLODIE"},
                                {QString::number(fse7_), "MARTIN", "LEA"},
                                {QString::number(fse9Autre_), "", ""},
                                {QString::number(fse9Autre_), "", ""},
                                {QString::number(fse7_), "DEMOFAMILLE", "L ÉLODIE"},
                                {QString::number(fse7_), "DEMOFAMILLE", "L ÉLODIE"}}));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RetoursNomPatient, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
