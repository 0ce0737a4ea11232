#pragma once
// The public holidays table (jourferies of the billing base): the French
// holidays of a year from fixed dates and Easter, the regeneration of the
// table, one date added or deleted by hand, and the holiday test.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace velorand {
class Dialogues;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::caresheet {

// Easter Sunday of the Gregorian calendar (anonymous Gregorian computus).
QDate DateDePaques(int annee);

// The eight fixed dates, then Easter Monday, Ascension Day and Whit Monday;
// Ascension or Whit Monday falling on 1 or 8 May is entered once, as the fixed date.
QList<QDate> JoursFeriesAnnee(int annee);

// Replaces the whole table by the holidays of the year before `aujourdhui`'s
// year to 20 years after it, in one transaction, without a question: the
// dates entered by hand go too. True once done.
bool GenererJoursFeries(data::BasesDonnees& bases, Dialogues& dialogues, const QDate& aujourdhui);

enum class AjoutJourFerie { Ajoute, DateInvalide, DejaPresent };
// Adds the date typed as dd/mm/yyyy; a text that is no date ("Date à ajouter
// invalide") or a date already there ("La date à ajouter existe déjà") is
// refused with its message and changes nothing.
AjoutJourFerie AjouterJourFerie(data::BasesDonnees& bases, Dialogues& dialogues, const QString& texte);

// Deletes the row `ident`; false when it no longer exists.
bool SupprimerJourFerie(data::BasesDonnees& bases, const QVariant& ident);

// The date is in table jourferies.
bool EstJourFerie(data::BasesDonnees& bases, const QDate& date);


}  // namespace velorand::caresheet
