#pragma once
// The lists of stored invoices of the invoice management window and of the
// prescriptions bordereau: one query built from the filters (every user text
// a bound value), the cells of their rows, their captions, and the reason
// for a missing prescription.

#include "data/bases.h"
#include "transmission/liste_fs.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velorand::lists {

// What the filter frame holds when the list is loaded.
struct FiltresFactures {
  qint32 idpsPraticien = 0;  // 0: "(Tous)"
  QString patient, noss, nofse, nolot;
  QDate du, au;  // invalid: no bound (an empty or red date box)
  // Ckfs1 ("Toutes") to CkFS9, index 0 to 8.
  std::array<bool, 9> cases{};
  bool triParLot = false;  // the management list ordered by lot first
};

// The two lists on one query: the management list, and the bordereau's (only
// complete FSE, ordered for the bordereau).
enum class GenreListe { Gestion, Bordereau };

// One row of the lists: only what its cells, the commands and the exact
// tests read, Null read as 0 or "".
struct LigneFacture : transmission::FactureListe {
  qint64 praticien = 0;
  QString nom, prenom, nir, nomps, prenomps, centreinfo, tribordereau, absenceordo, tpamo, tpcomp;
  QDate date;
  double total = 0, amo = 0, comp = 0;  // the payment amounts
};

// The row of a record holding the list query's columns (by name; a missing one reads as Null).
LigneFacture LireLigneFacture(const QSqlRecord& r);

struct RequeteFactures {
  QString sql;  // empty: no box is ticked, nothing to run
  QVariantList valeurs;
  // Set: the exact test a row must pass (the SQL patterns are wider).
  std::function<bool(const LigneFacture&)> garde;
  // The same query without its order, and the order's keys (the last one
  // unique): what a page read after a row is built from.
  QString sansOrdre;
  QString where;  // " WHERE ..." of the conditions, or empty
  QStringList ordre;
};

// A typed text as a pattern: "*" and "?" stay wildcards, every other
// character stands for itself; a quote also finds the blank that replaced it.
QString MotifSaisi(const QString& texte);

RequeteFactures ConstruireRequeteFactures(const FiltresFactures& f, GenreListe genre, data::Moteur moteur);

// The rows of the list, in order, read straight from the query; nullopt when
// no box is ticked (no query ran).
std::optional<std::vector<LigneFacture>> ChargerFactures(data::BasesDonnees& bases, const FiltresFactures& f,
                                                         GenreListe genre);

// The list read in pages, in its order, each page a query of its own that
// starts after the last row read: the first screen shows without reading
// every row, and no cursor stays open between pages (on PostgreSQL an open
// one would hold the connection).
class LectureFactures {
 public:
  LectureFactures(data::BasesDonnees& bases, const FiltresFactures& f, GenreListe genre);
  // False when no box is ticked (nothing to read).
  bool active() const { return !requete_.sql.isEmpty(); }
  bool finie() const { return finie_; }
  // Reads the next page of at most n rows of the query and appends the rows
  // that pass to `lignes`; the number appended.
  int lire(int n, std::vector<LigneFacture>& lignes);
  // The statement and values that lire(n) runs next.
  std::pair<QString, QVariantList> requetePage(int n) const;

 private:
  data::BasesDonnees& bases_;
  RequeteFactures requete_;
  bool finie_ = false, premiere_ = true;
  QVariantList apres_;  // the order's keys of the last row read
};

// An amount as the grid shows it: "####0.00" with a decimal comma.
QString MontantListe(double montant);

// The lists' twelve columns; column 11, "Sél", is the window's.
constexpr int ColonnesListe = 12;
// One cell of a list's row, columns 0 to 10 (else empty).
QString CelluleListe(const LigneFacture& l, GenreListe genre, int colonne);
// The twelve cells of a management-list row (column 11, "Sél", empty).
QStringList CellulesGestion(const LigneFacture& l);
// The twelve cells of a bordereau-list row (column 11 empty).
QStringList CellulesBordereau(const LigneFacture& l);

// "Gestion des feuilles de soins [n facture(s)] - 14 décembre 2026".
QString TitreGestion(int nombre, const QDate& jour);
// "Préparation du bordereau d'accompagnement des ordonnances [n facture(s)] - ...".
QString TitreBordereau(int nombre, const QDate& jour);

// The bordereau's default period: before the 15th the previous month, else
// the current one, first and last day.
std::pair<QDate, QDate> PeriodeBordereau(const QDate& aujourdhui);

// The reasons offered for a missing prescription, in order.
QStringList MotifsAbsenceOrdonnance();
// What OK hands back for the combo's text: its first three characters in
// capitals ("   " for no reason).
QString MotifRetenu(const QString& texteCombo);
// Stores the reason of invoice `code` (trimmed; empty for none) when it
// differs from the stored one; true when it was written.
bool EnregistrerMotifAbsence(data::BasesDonnees& bases, qint32 code, const QString& motif);

}  // namespace velorand::lists
