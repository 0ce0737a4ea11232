/*
 * Computes the French public holidays of a year and keeps them in the table jourferies. Generation
 * rebuilds the whole table from the computed dates, while single dates can be added or removed by
 * hand. The lookup reads the table alone and computes nothing, so a date counts as a holiday only
 * while its row is there.
 */
#include "caresheet/jours_feries.h"

#include "common/conversions.h"
#include "common/dialogues.h"
#include "data/bases.h"

namespace velorand::caresheet {

// Gregorian Easter in integer arithmetic. For 2026, h = 12, l = 2 and m = 0, so the sum is 128:
// 128 / 31 gives month 4 and 128 % 31 + 1 gives day 5, 5 April.
QDate DateDePaques(int annee) {
  const int a = annee % 19, b = annee / 100, c = annee % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int mois = (h + l - 7 * m + 114) / 31, jour = (h + l - 7 * m + 114) % 31 + 1;
  return QDate(annee, mois, jour);
}

QList<QDate> JoursFeriesAnnee(int Y) {
  QList<QDate> jours{QDate(Y, 1, 1),   QDate(Y, 5, 1),   QDate(Y, 5, 8),   QDate(Y, 7, 14),
                     QDate(Y, 8, 15),  QDate(Y, 11, 1),  QDate(Y, 11, 11), QDate(Y, 12, 25)};
  const QDate E = DateDePaques(Y);
  jours.append(E.addDays(1));
  // Ascension and Whit Monday. Ascension can fall on a fixed holiday, as on 1 May 2008, and is
  // then skipped so that the list holds no date twice.
  for (const int n : {39, 50}) {
    const QDate j = E.addDays(n);
    if (j != QDate(Y, 5, 1) && j != QDate(Y, 5, 8)) jours.append(j);
  }
  return jours;
}

// Deleting and refilling share one transaction. In 2026 this writes the years 2025 to 2046, and
// dates added by hand are lost.
bool GenererJoursFeries(data::BasesDonnees& bases, Dialogues&, const QDate& aujourdhui) {
  bases.enTransaction(
      [&] {
        bases.executer(QStringLiteral("delete from jourferies"));
        for (int Y = aujourdhui.year() - 1; Y <= aujourdhui.year() + 20; ++Y)
          for (const QDate& j : JoursFeriesAnnee(Y))
            bases.executer(QStringLiteral("insert into jourferies (dateferie) values (?)"), {bases.valeurDate(j)});
      },
      {QStringLiteral("facturation")});
  return true;
}

AjoutJourFerie AjouterJourFerie(data::BasesDonnees& bases, Dialogues& dialogues, const QString& texte) {
  const QDate date = LireDateSaisie(texte);
  if (!date.isValid()) {
    dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Date à ajouter invalide"));
    return AjoutJourFerie::DateInvalide;
  }
  if (!bases.insererSiAbsent(QStringLiteral("jourferies"), {QStringLiteral("dateferie")}, {bases.valeurDate(date)})) {
    dialogues.message(QStringLiteral("Velorand"), QStringLiteral("La date à ajouter existe déjà"));
    return AjoutJourFerie::DejaPresent;
  }
  return AjoutJourFerie::Ajoute;
}

bool SupprimerJourFerie(data::BasesDonnees& bases, const QVariant& ident) {
  bool supprime = false;
  bases.enTransaction(
      [&] {
        QSqlQuery q = bases.executer(QStringLiteral("delete from jourferies where ident = ?"), {ident});
        // An ident that matches no row gives false.
        supprime = q.numRowsAffected() > 0;
      },
      {QStringLiteral("facturation")});
  return supprime;
}

bool EstJourFerie(data::BasesDonnees& bases, const QDate& date) {
  if (!date.isValid()) return false;
  QSqlQuery q = bases.executer(QStringLiteral("select 1 from jourferies where dateferie = ?"), {bases.valeurDate(date)});
  return q.next();
}

}  // namespace velorand::caresheet
