#pragma once
// The prescriber's RPPS dialog (formchoisspe) without its window: the kind of
// practice, the structure identifier, the RPPS number and, for a salaried or
// volunteer prescriber, the speciality. Every OK records the speciality chosen;
// the other four fields are written only when every check passes.

#include "data/codes_praticien.h"
#include "caresheet/noms_feuille.h"

#include <QList>
#include <QString>

#include <optional>

namespace velorand::caresheet {

class SaisieRPPS {
 public:
  enum Mode { Liberal = 0, Salarie = 1, Benevole = 2 };
  // A longer structure identifier is typed whole and refused, never cut to a
  // length whose key may happen to pass.
  static constexpr int LongueurStructure = 14;
  static constexpr int LongueurRPPS = 11;

  // Load: the kind, identifiers and speciality recorded on the sheet; the
  // specialities listed as "(01)Label", item data the code, by code.
  SaisieRPPS(const facture& f, const QList<data::ElementListe>& specialites);

  Mode mode = Liberal;
  QString structure;
  QString rpps;
  int indexSpecialite = -1;

  const QList<data::ElementListe>& specialites() const { return specialites_; }
  // The speciality combo and its label are shown for Salarié and Bénévole.
  bool specialiteVisible() const { return mode != Liberal; }
  QString titre() const;
  // A text turns red while its key is wrong.
  static bool identifiantFaux(const QString& texte);

  // OK: the message that refuses the entry, or none when it passes.
  std::optional<QString> refus() const;
  // OK pressed: the speciality selected is recorded whatever the checks say,
  // then the refusal, if any.
  std::optional<QString> valider();
  // The speciality recorded by the last OK, none while OK was never pressed.
  std::optional<qint16> specialiteValidee;
  qint16 codeSpecialite() const;
  // The entry accepted: the sheet's fields written. True when Check6 is to
  // stay ticked (false: Libéral with both boxes empty, nothing recorded).
  bool appliquer(facture& f) const;
  // The caption of Check6 for the mode chosen.
  QString legendeCase() const;

 private:
  QList<data::ElementListe> specialites_;
};

// The specialities of table specialites by code, as the dialog lists them.
QList<data::ElementListe> SpecialitesRPPS(data::BasesDonnees& base);

}  // namespace velorand::caresheet
