#pragma once
// The AMO coverage of a beneficiary of the card data at a date (the ALD code,
// the situation code), the date at which rights are read, the complementary
// indicators of the sheet, the assured group 101 made from an older group,
// and whether the AMO rights have run out.

#include "cards/vitale/formulaire_cartes.h"
#include "sheet/etat_feuille.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards {

namespace rights {

// The re-read of the rights at the sheet's dates that layout 0 may ask for.
class RelectureDroits {
 public:
  virtual ~RelectureDroits() = default;
  virtual void RelireDroitsVitale(const QDate& date1, const QDate& date2, const QString& date3) = 0;
};

// What the coverage functions read beside the card data. The sheet in entry
// comes from the caller, which owns it: its prescription and sheet dates and
// its dental mark choose the date of the rights.
struct SourceDroits {
  ContexteApplication& ctx;
  const sheet::EtatFeuille& feuille;
  FormulaireCartes& formulaire;
  RelectureDroits* relecture = nullptr;  // null: no re-read possible
};

// The date of the rights for a care date (pricing's date choice): 1 when
// `sortie` was set, -3 when the date it needs is not a valid date. Categories
// other than R, A and H answer 1 and leave `sortie` as it was.
int ChoisirDateDroits(const QDate& datesoin, const QString& datpres, const QDate& datfse, const QString& categorie,
                      const QString& specialite, bool serie, const QDate& date2, QDate& sortie, const QString& regime,
                      bool feuilledentaire);

// Which code a scan answers.
enum CodeCouverture { CodeALD = 0, CodeSituation = 1 };

// The code of beneficiary `b` at `datesoin`: ALD ("0" when no period covers
// the date) or situation ("0100"). `code` is the beneficiary's own field,
// used and written in layout 0 only; `dateref` the caller's reference date.
// A card field missing, a count or a period date that is not valid raise Erreur.
QString CodeALDBenef(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin);
QString CodeSituationBenef(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin);
QString CodeALDBenefSerie(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin);
QString CodeSituationBenefSerie(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin);

// The period scans: layout 1 (the counted lists of group 41), layout 2 (percc).
QString CodeCouverturePeriode41(SourceDroits& s, int quel, int b, QDate& dateref, int serie, const QDate& datesoin);
QString CodeCouverturePeriode(SourceDroits& s, int quel, int b, QDate& dateref, int serie, const QDate& datesoin);
// Both codes (ALD, situation) as CodeALDBenef and CodeSituationBenef (their
// Serie forms with `serie`) give them one after the other, from one date
// choice and one walk of the periods: a card of layout 2 or the TLA mode
// without forced codes. None otherwise: ask them one by one.
std::optional<std::pair<QString, QString>> CodesBenefEnUneFois(SourceDroits& s, int b, const QDate& dateref,
                                                               bool serie, const QDate& datesoin);

// The date at which the rights are read, and the label that names it. A
// category without a rule of its own takes the care date ("Date prestation").
QDate DateReferenceDroits(const QString& categorie, const QString& specialite, const QDate& datesoin,
                          const QString& datpres, const QString& datepremieracte, const QString& prestation1,
                          QString& libelle);

// Resets the complementary-tarification results a card's rights left on the
// sheet `feuille` (compforce, motifappelSTS, rembcomp of slots 0 to 201, the
// STS formulas, forcageAMC).
void RazDonneesFSE(ContexteApplication& ctx, sheet::EtatFeuille& feuille);

// The complementary data of the sheet's invoice emptied (a contract type "01"
// stays) and the indicators shown.
void RazDonneesComplementaire(ContexteApplication& ctx, sheet::facture& f, FormulaireCartes& formulaire);
IndicateursComplementaire IndicateursDeLaFeuille(const sheet::facture& f);
void AfficheIndicateursComplementaire(const sheet::facture& f, FormulaireCartes& formulaire);

// bloc101assure from an assured group 40, or from an assured group 4 made without card.
void PrepareGroupeAssure101(ContexteApplication& ctx);
void PrepareGroupeAssure101SansCarte(ContexteApplication& ctx);

// True when the AMO rights of the chosen beneficiary have run out at `date`.
bool DroitsAMOExpires(const ContexteApplication& ctx, const QDate& date);

// A card date (yyyymmdd...) as a date; an empty text is `siVide`. Raises
// Erreur when the text is not a date.
QDate DatePeriodeCarte(const QString& texte, const QDate& siVide);

}  // namespace rights
}  // namespace velorand::cards
