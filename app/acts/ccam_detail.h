#pragma once
// What the CCAM act detail window asks of the SRT reference: one line per SRT
// table of the act (its value text, date of effect of a change, height and
// colour), the act's activities and phases, and the cancellation of a change.

#include "acts/question_srt.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {

struct ContexteApplication;

namespace acts {

enum class CouleurDetailCCAM { Defaut, Modifiable, Modifiee, Absente };

struct LigneDetailCCAM {
  QString code;
  QString libelle;
  QString valeur;
  bool modifiable = false;  // column "Mod?": "Oui"
  QString dateEffet;        // dd/mm/yyyy of a change made by the user
  int lignes = 1;           // height in text lines (1 to 15)
  CouleurDetailCCAM couleur = CouleurDetailCCAM::Defaut;
};

// The input groups of one display.
enum class EntreeDetail { Acte, Activite, Phase, CaissePhase };
struct GroupesDetailCCAM {
  QString acte, activite, phase, caisse;
  QList<GroupeEntree> groupes(EntreeDetail e) const;
};

// One lookup turned into at most one line; `existe`: for "CCAM-1", the act is
// in the reference (any failure counts as not found).
struct ValeurCCAM {
  std::optional<LigneDetailCCAM> ligne;
  bool existe = false;
};
ValeurCCAM RechercherValeurCCAM(ContexteApplication& ctx, const QString& table, const QString& libelle, bool modifiable,
                                const QList<GroupeEntree>& entree, int lignes, const QDate& date);
// The value text of the output groups, and the date of effect (group 3130).
// The fields of a group 3119 are joined by separateur3119 (CR LF in the detail window, "; " in the other data).
QString ValeurGroupesCCAM(const QList<SSVbloc>& groupes, QString* dateEffet = nullptr,
                          const QString& separateur3119 = QStringLiteral("\r\n"));
// Text lines of a value: nbrelig when given (at most 15), else 40-character slices of the trimmed value.
int LignesValeurCCAM(const QString& valeur, int nbrelig);

// The 35 lines of the display in their order.
struct LigneTableDetail {
  const char* table;
  const char* libelle;
  EntreeDetail entree;
  int lignes;
  bool modifiable;
};
const QList<LigneTableDetail>& LignesDetailCCAM();

// The activity and phase lists of the act at the date: the wanted ones
// selected when offered, else the first, with the warning that says so.
struct ListesDetailCCAM {
  bool chargees = false;  // false: a step failed (the next display tries again)
  QStringList activites;  // "code - label"
  int activite = -1;
  QStringList phases;
  int phase = -1;
  QStringList avertissements;
};
ListesDetailCCAM ChargerValeursCombos(ContexteApplication& ctx, const QString& acte, const QDate& date,
                                      const QString& activite, const QString& phase);

// Cancels the user's change of the row's table; false for another table or a
// failure (shown). Sets referentielCCAMmodifie on success.
bool AnnulerModificationDetail(ContexteApplication& ctx, const QString& table, const GroupesDetailCCAM& g);

// The display's checks of the typed fund and reference date.
bool CaisseValide(const QString& caisse);
std::optional<QDate> DateReferenceValide(const QString& texte);

}  // namespace acts
}  // namespace velorand
