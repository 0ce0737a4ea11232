#pragma once
// The tariff test tools' table commands (ftesttarifs): the dump of the
// personal and regulated euro tariffs of every prestation code into the
// workspace's log/testt.txt, and the copy of one speciality's personal
// tariffs to another. The file is written to a temporary file renamed into
// place, so a failure leaves the previous result whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::acts {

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

}  // namespace velorand::acts

#include <functional>

namespace velorand::acts {

// The situation codes of a regime in order (none for a regime the test does not know).
QStringList CodesSituationRegime(int regime);

// The result line of position i of entry line 0: thirteen fields each ended by a Tab.
QString LigneTestActe(const ContexteApplication& ctx, int i);

// The regimes of the situations test: the message of the first check that
// fails, or empty. debut and fin as typed.
QString VerifierTestSituations(const ContexteApplication& ctx, const QString& debut, const QString& fin);

// Prices entry line 0 under every regime of the range, ALD code 0 to 6 and
// situation code of the regime, and writes one line per act and pass into the
// result file (written whole). recalculer: the care sheet's recompute;
// ceder: one yield to the event loop per situation code. The coverage
// forcing, the regime and the line's ALD indicator are restored and the sheet
// recomputed at the end, on success and on failure.
void TestSituations(ContexteApplication& ctx, int debut, int fin, const std::function<void()>& recalculer,
                    const std::function<void()>& ceder);

}  // namespace velorand::acts
