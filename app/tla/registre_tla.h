#pragma once
// The register of portable terminals (table TLA) and the identification of
// the connected terminal: detect and register a new terminal, give it its
// FSE numbering header, and the small questions the other parts ask about
// the connected terminal. Every identification replaces the groups the
// service library keeps, so each operation reads its groups right after it.

#include "common/groupesv.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

// The input box of [FORCAGE_DEBUG] typeTLA (a window answers with
// QInputDialog, tests with a script).
class QuestionsTLA {
 public:
  virtual ~QuestionsTLA() = default;
  // The text typed, nullopt when the box was cancelled.
  virtual std::optional<QString> saisie(const QString& titre, const QString& invite, const QString& defaut) = 0;
};
// Given by ctx.services.tla.questions; without one the default is taken.

// ORVOSV_TLA_IdentifierTLA ("SV140200" on the Vitale reader) and its group
// 0; nullopt with the library's code in `code` (no box).
std::optional<GroupeSV> IdentifierTLA(ContexteApplication& ctx, int& code);
// Field i of a group as sent (Windows-1252, untrimmed); "" past the last.
QString ChampTLA(const GroupeSV& g, int i);
// The decimal value of a text as the terminal sends numbers: leading blanks
// skipped, the leading number taken, empty or no number giving 0.
double ValeurTLA(const QString& texte);
// Field 3 after the [FORCAGE_DEBUG] typeTLA forcing (input box "FORCAGE").
QString TypeFonctionnelForce(ContexteApplication& ctx, const GroupeSV& g);

// The functional type of the connected terminal, 0 when it cannot be identified (its box).
qint32 TLA_TypeConnecte(ContexteApplication& ctx);

// Detects and registers the connected terminal: 0 registered; 1 already
// registered; 2 header not initialised (refused or failed); 3 no serial
// number; 4 header already used; 5 software changed; 6 older than SV13;
// 7 not a terminal; else the library's code of the second identification.
qint32 TLA_IdentifierNouveau(ContexteApplication& ctx);

// The next numbering header: the greatest ever registered plus one (1 for an empty register).
qint16 TLA_ProchaineTranche(ContexteApplication& ctx);

// Loads the header nnn into the connected terminal (group 200); true when
// the terminal took it. A failure shows the warning with the value to type by hand.
bool TLA_InitialiserEnteteFSE(ContexteApplication& ctx, qint16 entete);

// The group 200 text that sets the header (its NUL bytes included).
QByteArray GroupeEnteteFSE(qint16 entete);

// codeTLA of the connected terminal when it is registered and unchanged, else 0 (with its message).
qint32 TLA_VerifierConfiguration(ContexteApplication& ctx);

// Invoices (FSE and DRE) made on the terminal and still held; -1 when it cannot be identified.
qint32 TLA_NombreFacturesStockees(ContexteApplication& ctx);

// The versions registered (not removed): 0 none, 1 only 1.3x, 2 both, 3 only 1.40.
qint32 TLA_VersionsConfigurees(ContexteApplication& ctx);

// The range text "[nnn000001-nnn999999]".
QString TrancheTLA(int entete);

}  // namespace velorand::tla
