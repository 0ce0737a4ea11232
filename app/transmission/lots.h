#pragma once
// Lot building: the signed invoices marked in the preparation window are cut
// into lots and each lot is formatted by the service library and recorded in
// one unit of work: its number from its emitter's numlot counter, its
// ENVOI_LOT row (state 1), every output group of the formatting
// (ENVOI_LOT_BLOC, for the packing) and its invoices' flags. A failure rolls back the lot being built only; the lots
// committed before it stay, its invoices stay out of any lot and are offered
// again.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// [signfse] maxfseparlot's default.
constexpr int MaxFSEParLotDefaut = 20;
// The code of ORVOSV_TerminerLot for a SIRET number the library refuses (0x9007).
constexpr int RetourSIRETErrone = 36871;

// "Le numéro SIRET défini dans vos options de transmission est erroné." and what follows.
QString TexteSIRETErrone();

// The practitioner's lot message: main INI [ParamEnv] "msg_" + `identifiant`
// (billing number and key), read through a 50-character buffer and trimmed.
// Empty and `logiciel`: "VELORAND" and the program's version ("VELORAND 01 02 00003").
// The mail account window and the lots read it here alike.
QString IdentificationLogicielEmetteur(const QString& ini, const QString& identifiant, bool logiciel);

// One invoice to put into a lot, as the preparation reads it.
struct FactureALot {
  qint32 code = 0;
  QString regrouplot;     // SDES_REGROUP_LOT
  qint32 anciennolot = 0;  // SDES_ANCIEN_NO_LOT, Null read as 0
  bool dre = false;       // its signed group is a DRE (160)
};

// The grouping key of an invoice: the lot criterion then the lot it was taken
// out of, in capitals; Null and 0 of the old lot are one.
QString CleRegroupement(const QString& regrouplot, qint32 anciennolot);

// The invoices sorted by key then number, cut into lots: a new lot at each
// change of key (or of kind, FSE or DRE) and when the current one already
// holds maxParLot invoices (below 1 counts as 1). Each lot as positions in
// the sorted list; the list is sorted in place.
std::vector<std::vector<int>> DecouperLots(std::vector<FactureALot>& factures, int maxParLot);

// The FSE lot number after `dernier`: 1 to 999, 999 (or anything outside) gives 1.
int NumeroLotFSESuivant(int dernier);
// The DRE lot letters after `dernieres`: "AAA" after nothing, "AAZ" -> "ABA",
// "ZZZ" (or anything that is not three capitals) -> "AAA".
QString LettresLotDRESuivantes(const QString& dernieres);

struct OptionsPreparation {
  int maxfseparlot = MaxFSEParLotDefaut;
  // The PIN window: the typed PIN, nullopt when cancelled. Asked once, only
  // when a lot is to be built and a reader is present (ctx.cartes.sanslecteur
  // false), before the first lot's unit opens.
  std::function<std::optional<QString>()> demanderCodePorteur;
  // The day lots are built (invoices dated after it are refused); null: today.
  QDate aujourdhui;
};

struct ResultatPreparation {
  bool ok = true;           // false after any rollback or a cancelled PIN
  QList<qint32> lots;       // ENV_CODE of the lots committed, in order
  QList<qint32> factures;   // the invoices put into them
};

// Builds the lots from the invoices `marquees` (the window's marked rows):
// those signed, not cancelled, of type E, I, S or G and in no lot take part
// (read again inside each lot's unit); the others are left alone. Only these invoices' in-preparation flag is set and cleared.
// Boxes go through ctx.dialogues, after any rollback.
ResultatPreparation EnvoyerFSESelection(ContexteApplication& ctx, const QList<qint32>& marquees,
                                        const OptionsPreparation& options);

}  // namespace velorand::transmission
