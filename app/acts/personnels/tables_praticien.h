#pragma once
// The one access point of the personal CCAM tables: ActesCCAM (billing base:
// the CCAM acts the reference does not know) and CCAM_Praticien (CCAM base:
// a practitioner's personal tariffs and the acts he billed, counted). A
// CCAM_Praticien row is found by its identity of five values (practitioner,
// code, amount, activity, phase); every value is bound and amounts are
// compared in cents. Writers run inside the caller's unit of work.

#include "common/montant.h"

#include <QList>
#include <QString>

#include <optional>

namespace velorand {
namespace data {
class BasesDonnees;
}

namespace acts {

struct IdentiteActePraticien {
  qint32 idps = 0;
  QString code;
  Montant montant;
  QString activite;
  QString phase;
};

// One row of CCAM_Praticien; id 0: not stored yet.
struct ActePraticien {
  qint64 id = 0;
  qint32 idps = 0;
  QString code;
  QString activite;
  QString phase;
  QString libelle;
  QString libelleLong;
  Montant montant;  // Null reads 0
  bool acteperso = false;
  qint32 frequence = 0;
  IdentiteActePraticien identite() const { return {idps, code, montant, activite, phase}; }
};

// The first row of that identity (lowest id), a personal act or not when
// acteperso is given; none without one.
std::optional<ActePraticien> TrouverActePraticien(data::BasesDonnees& b, const IdentiteActePraticien& identite,
                                                  std::optional<bool> acteperso = std::nullopt);
// The first row of that code and amount, whatever its activity and phase.
std::optional<ActePraticien> TrouverActePraticienAuMontant(data::BasesDonnees& b, qint32 idps, const QString& code,
                                                           Montant montant);
// A new row; the id the engine gave it.
qint64 AjouterActePraticien(data::BasesDonnees& b, const ActePraticien& acte);
// Every column of row acte.id rewritten.
void ModifierActePraticien(data::BasesDonnees& b, const ActePraticien& acte);
void SupprimerActePraticien(data::BasesDonnees& b, qint64 id);
// The row of the same identity takes acte's values (its id kept), or acte is
// added; the id of the row written.
qint64 EnregistrerActePraticien(data::BasesDonnees& b, const ActePraticien& acte);

enum class OrdreActes { ParCode, ParId };
// The practitioner's personal tariffs (acteperso set).
QList<ActePraticien> ActesPersonnelsCCAM(data::BasesDonnees& b, qint32 idps, OrdreActes ordre);

// The rows of the CCAM search list's personal modes: the practitioner's rows
// whose code starts with `prefixe` and whose label holds `motCle` (both
// matched as typed, quotes as blanks); personal acts by code, or used acts
// (frequence above 0) the most used first; ties in id order.
QList<ActePraticien> ActesListeRecherche(data::BasesDonnees& b, qint32 idps, const QString& prefixe,
                                         const QString& motCle, bool frequents);
// Whether rows of that identity exist as a personal act, as a used act.
struct MarquesActePraticien {
  bool perso = false;
  bool frequent = false;
};
MarquesActePraticien LireMarquesActePraticien(data::BasesDonnees& b, const IdentiteActePraticien& identite);

// One row of ActesCCAM.
struct ActeCCAMLocal {
  QString code;
  QString libelle;
  QString regroupement;
  std::optional<Montant> prix;  // none: Null
};

std::optional<ActeCCAMLocal> LireActeCCAMLocal(data::BasesDonnees& b, const QString& code);
// Added, or label, regroupement and price of the code's row rewritten.
void EnregistrerActeCCAMLocal(data::BasesDonnees& b, const ActeCCAMLocal& acte);
void SupprimerActeCCAMLocal(data::BasesDonnees& b, const QString& code);

}  // namespace acts
}  // namespace velorand
