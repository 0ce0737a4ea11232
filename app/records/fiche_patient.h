#pragma once
// The patients of table `patient` kept by hand: the check of a stored row
// before a care sheet, the search list, the patient sheet (the boxes of the
// patient window and the columns they show and store), its save, and the
// stored row turned into the card data of a sheet made without the card.

#include "cards/rights/exonerations.h"

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand {

struct ContexteApplication;
struct EtatDossiers;
class Dialogues;
namespace data {
class BasesDonnees;
}

namespace records {

// The system colour of window text, given to the nine colour columns of a
// patient created here.
constexpr qint32 kCouleurTexteFenetre = -2147483640;
// The list stops once it holds more than this many entries.
constexpr int kLimiteListePatients = 32760;

// A column of a patient row, Null read as the empty text.
QString Colonne(const QSqlRecord& r, const QString& nom);

// The row of patient `identifiant` (the current-patient record, rsPatient);
// none when there is no such row. A base error rises to the caller.
std::optional<QSqlRecord> LirePatient(data::BasesDonnees& bases, qint32 identifiant);
// The row of the current care sheet's patient (ctx.idpatientcourant).
std::optional<QSqlRecord> PatientCourant(ContexteApplication& ctx);

// 0 when the stored row can stand in for a card on a care sheet, -1 otherwise
// (two of the refusals say why: a missing twin rank, a registration type
// other than A or B).
int ControlerPatientCourant(Dialogues& dialogues, const QSqlRecord& r);

// One entry of the search list, its item data the row's key.
struct EntreePatient {
  QString texte;
  qint32 identifiant = 0;
  bool operator==(const EntreePatient&) const = default;
};
// Birth date (10), four blanks, the name, a filler (35 blanks for an empty
// name, 20 up to 8 characters, 5 up to 15, none beyond), a tab, the first name.
QString TexteEntreePatient(const QString& naissance, const QString& nom, const QString& prenom);

// The patients matching the criterion typed in `critrech`: name, insured
// name or the whole NIR, or "name first-name" split at the last blank; a
// criterion starting with a digit that finds nothing looks for NIRs that
// begin with it. Every value is bound; the accent classes are decided alike
// on both engines. Past the limit the user is told and the list stops.
QList<EntreePatient> ChargerListePatients(ContexteApplication& ctx, const QString& critere);

// What the sheet needs of the practitioner: the card number (field 2 of the
// identity group) and whether he accepts referent conventions.
struct ReferentPraticien {
  QString numeroCarte;
  bool referent = false;
};
ReferentPraticien ReferentCourant(const ContexteApplication& ctx);

// The patient sheet: the boxes of the patient window that show a row.
struct FichePatient {
  std::array<QString, 32> text;  // Text(0) to Text(31)
  QString text3, text4, text5, text6, text10, aiguillageSTS;
  int check1 = 0, check2 = 0;    // 0 unticked, 1 ticked, 2 greyed
  QList<cards::rights::EntreeExoneration> combo1;
  int combo1Index = -1;
  bool operator==(const FichePatient&) const = default;
};

// The boxes from the row (Text(0) to Text(27) emptied first).
void AfficherFichePatient(FichePatient& fiche, const QSqlRecord& r, const ReferentPraticien& praticien);

// The columns the boxes write into `actuel`, in the order they are written
// (tla_recup first when an identity value changed on a portable-terminal row).
using Colonnes = QList<QPair<QString, QVariant>>;
Colonnes CopierFicheVersPatient(const FichePatient& fiche, const QSqlRecord& actuel, const ReferentPraticien& praticien);

// Saves the sheet in one unit of work on the patient base: into the loaded
// row (selection with PatientCharge), else into a new row (NouveauPatient;
// the key is the engine's). The saved row, or none when nothing was written.
// A base error rises, nothing of the unit written.
std::optional<QSqlRecord> EnregistrerFichePatient(ContexteApplication& ctx, const FichePatient& fiche,
                                                  const EtatDossiers& etat, std::optional<qint32> selection);

// The stored row as the card data of beneficiary `benec` in layout 0, then
// checked (ControlerPatientCourant, the recipient fund); `benec` comes back 0
// when the row was refused. The complementary tarification results are reset
// whatever the check found.
void PatientDepuisVitale(ContexteApplication& ctx, const QSqlRecord& r, int& benec);

// The complementary data of the sheet cleared before another patient is taken.
// dreOuTpcomp: "DRE" or "Comp./Mut." was ticked on the sheet (the caller
// unticks them on true: the user was told).
bool RazComplementairePatient(ContexteApplication& ctx, cards::FormulaireCartes& formulaire, bool dreOuTpcomp);

}  // namespace records
}  // namespace velorand
