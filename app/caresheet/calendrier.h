#pragma once
// The logic of the calendar of act dates: the practitioner's delay buttons
// kept in the main INI (section "Praticien" + idpscourant, keys delai1 to
// delai30, "caption;number;interval"), the date a delay gives, the list of
// picked dates, and the delay editor's reading, checks and writing.

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace velorand::caresheet {

constexpr int NombreMaxDelais = 30;

struct Delai {
  int position = 0;  // 1 to 30, the number of its key
  QString libelle;
  int nombre = 0;
  QString intervalle;  // "d", "ww", "m", "yyyy"
};

// "Praticien12".
QString SectionDelais(qint32 idpscourant);

// "caption;number;code" into a delay; none for an empty value or one with fewer than two ";".
std::optional<Delai> LireValeurDelai(int position, const QString& valeur);

// The delays in position order. The nine default delays are written first
// when the section holds no delay key at all (a first opening): a deleted
// button (an emptied key) never brings them back over the others.
QList<Delai> ChargerDelai(const QString& fichierIni, qint32 idpscourant);

// The first position whose key is absent or empty; none when all 30 are taken.
std::optional<int> PremierePositionLibre(const QString& fichierIni, qint32 idpscourant);

// Empties the key of the position (the button is deleted).
bool SupprimerDelai(const QString& fichierIni, qint32 idpscourant, int position);

// `depart` plus `nombre` intervals; months and years keep the day or take the
// last day of a shorter month. None for an unknown interval code or a date out of range.
std::optional<QDate> AjouterDelai(const QDate& depart, int nombre, const QString& intervalle);

// "05 mars 2024 (mardi)" with the locale's month and day names.
QString LigneDateCalendrier(const QDate& date, const QLocale& locale);

// The dates picked in the calendar, in the order clicked (a date clicked twice is there twice).
class DatesChoisies {
 public:
  void ajouter(const QDate& date) { dates_.append(date); }
  // Removes the date at index i (0 for the first); out of range: nothing.
  void supprimer(int i) {
    if (i >= 0 && i < dates_.size()) dates_.removeAt(i);
  }
  void vider() { dates_.clear(); }
  const QList<QDate>& dates() const { return dates_; }
  // "Ok" is shown while a date is picked.
  bool okVisible() const { return !dates_.isEmpty(); }

 private:
  QList<QDate> dates_;
};

// The month the calendar opens on for the text of a date box: today when
// empty, that date when it reads as dd/mm/yyyy, else today too.
QDate DateInitialeCalendrier(const QString& texte, const QDate& aujourdhui = QDate::currentDate());

// The delay editor: interval names of its list ("Jours", "Semaines", "Mois",
// "Années") and their codes; an unknown code gives "Jours".
QString NomIntervalle(const QString& code);
QString CodeIntervalle(const QString& nom);

struct SaisieDelai {
  QString noordre;
  QString libelle;
  QString nbre;
  QString intervalle = QStringLiteral("Jours");
};

// LireDelai: the entry at the position typed; true when it exists (the
// fields are then filled from it), false for a free position (the fields
// keep their text; the interval becomes "Jours" when none is chosen).
bool LireDelai(const QString& fichierIni, qint32 idpscourant, SaisieDelai& saisie);

// The first check that fails, with its message; none when the entry is good.
std::optional<QString> ControlerSaisieDelai(const SaisieDelai& saisie);

// Writes the entry (checked first); false when the file could not be written.
bool EcrireDelai(const QString& fichierIni, qint32 idpscourant, const SaisieDelai& saisie);

}  // namespace velorand::caresheet
