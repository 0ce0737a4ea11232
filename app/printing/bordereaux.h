#pragma once
// The lot bordereau and the prescriptions bordereau: the marked rows of an
// invoice list grid, grouped by lot (one page a lot) or by régime (one page
// a régime, lots separated by their totals). A group longer than a page goes
// on over further pages, each with the same heading, recipient line and
// column header; its totals line comes at the group's end.

#include "printing/grille.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::printing {

// What the bordereaux read of the practitioner and of the recipients.
struct SourcesBordereau {
  QString numeroFacturation;             // field 8 of the current situation
  std::function<QString()> ligneIdentite;  // name, first name, speciality, billing number and key
  std::function<QString(const QString& regime, const QString& caisse, const QString& centre)> destinataire;
};
// The program's: the practitioner card read and the recipient bodies of the billing base.
SourcesBordereau SourcesProgramme(ContexteApplication& ctx);

// The characters after the last "/" (the whole text without "/").
QString TexteApresBarre(const QString& texte);

// What the refund columns of the invoice lists and of the lot bordereau
// count, said under the bordereau and over the lists' headings.
QString TexteColonnesRemboursement();

// selection[i] for lignes[i]. False when nothing was output. An amount cell
// that does not read as a number stops the bordereau before any output,
// with an Erreur naming the invoice (column 0).
bool ImprimerBordereauLot(TravailImpression& travail, const GrilleImpression& g, const QString& titre,
                          const QVariant& date, const std::vector<bool>& selection, const SourcesBordereau& sources);
bool ImprimerBordereauOrdonnances(TravailImpression& travail, const GrilleImpression& g, const QString& titre,
                                  const QVariant& date, const std::vector<bool>& selection,
                                  const SourcesBordereau& sources);

// The headings of one page.
void EnteteBordereauLot(TravailImpression& travail, const QString& titre, const QVariant& date,
                        const SourcesBordereau& sources);
void EnteteBordereauOrdonnances(TravailImpression& travail, const QString& titre, const QVariant& date,
                                const QString& regime, const SourcesBordereau& sources);

}  // namespace velorand::printing
