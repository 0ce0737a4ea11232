#pragma once
// The tariff test tools' table commands (ftesttarifs): the dump of the
// personal and regulated euro tariffs of every prestation code into the
// workspace's log/testt.txt, and the copy of one speciality's personal
// tariffs to another. The file is written to a temporary file renamed into
// place, so a failure leaves the previous result whole.

#include <QByteArray>
#include <QString>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::actes {

// The result file of the tests: <workspace>/log/testt.txt.
QString FichierTestTarifs(const ContexteApplication& ctx);

// The dump's text (Latin-1 lines ended by CR LF).
QByteArray TexteTarifs(data::BasesDonnees& b);
// Writes it into the result file; raises Erreur naming the file on failure.
void TestActes(ContexteApplication& ctx);

// Copies the rows of saisie_actesE of speciality `de` missing in `vers`, one
// unit of work; the typed texts are bound as typed. The number of rows added;
// -1 when the source has none (the caller's message).
int RecopierTarifsPersonnels(data::BasesDonnees& b, const QString& de, const QString& vers);

}  // namespace velorand::actes
