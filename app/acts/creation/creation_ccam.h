#pragma once
// Express creation and update of the CCAM acts the reference does not know
// (FormCreateActeCCAM): the code's format, the list of stored codes, the
// save and the deletion of an act with its personal tariff row, each one
// unit of work.

#include "common/montant.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

// Four capitals A to Z then three digits.
bool CodeActeCCAMValide(const QString& code);

// The codes of ActesCCAM in order; a stored code the reference now knows is deleted.
QStringList ChargerCodesActesCCAM(ContexteApplication& ctx);

// The regroupements of the reference today, as "code - label".
QStringList ChargerRegroupementsCCAM(ContexteApplication& ctx);

// A price typed: trimmed, "12.5" read as "12,5"; none when it is not a number.
std::optional<Montant> LirePrixUnitaire(const QString& texte);

struct ActeCCAMExpress {
  QString code, libelle, regroupement;  // regroupement: the first three characters of the entry
  Montant prix;
  bool perso = false;                   // in the practitioner's personal tariffs
  std::optional<Montant> prixPerso;     // the amount the personal row was found at (the code check's)
};

// The personal row of the act at that amount is ticked (acteperso set).
bool ActePersonnelCoche(ContexteApplication& ctx, const QString& code, Montant montant);

// ActesCCAM added or edited; the personal row found at prixPerso (or at the
// price) edited, added with frequence 0 when ticked, or untaken when not.
void EnregistrerActeCCAMExpress(ContexteApplication& ctx, const ActeCCAMExpress& a);
// The act's row and the personal row at `montant` deleted.
void SupprimerActeCCAMExpress(ContexteApplication& ctx, const QString& code, Montant montant);

}  // namespace velorand::acts
