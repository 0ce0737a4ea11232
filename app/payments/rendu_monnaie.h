#pragma once
// The franc/euro change calculator (FrmFrEu) as logic: the amount invoiced
// and the amount given, each in francs or euros, give what is to be handed
// back (or still owed) in euros and in francs.

#include <QChar>
#include <QString>

#include <optional>

namespace velorand::payments {

// CNumeric: every character a digit, a comma or a point (empty: true).
bool CNumeric(const QString& texte);

struct RenduMonnaie {
  bool du = false;      // the patient still owes: shown in red
  QString euros;        // LblRE
  QString francs;       // LblRF
};

// The calculation: facture and donne read in the workstation's number
// format (an empty text as 0); None when one of them is not a number.
std::optional<RenduMonnaie> CalculerRendu(const QString& facture, bool factureEnFrancs, const QString& donne,
                                          bool donneEnFrancs, QChar separateur);

// Whether the calculation may run: both boxes filled, CNumeric, and numbers.
bool MontantsUtilisables(const QString& facture, const QString& donne, QChar separateur);

// The opening's amount invoiced: the care sheet's amount box read as a
// number, "#######0.00"; a box that reads as no number gives an empty box.
QString MontantFactureInitial(const QString& montantregle, QChar separateur);

}  // namespace velorand::payments
