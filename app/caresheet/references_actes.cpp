/*
 * Reads the billing base for one act code and turns the row found into a text, a yes or no answer,
 * or a price. The group and nomenclature readers go through one helper, and the dental tests
 * compare exact texts from the same kind of row. The two tariff functions share one query on the
 * personal act table, whose name is checked before it enters the SQL text. ControleChangementTarif
 * takes a period, such as one widened by BornerDates, and asks the user; PrixActePersonnel settles
 * the price for a single date.
 */
#include "caresheet/references_actes.h"

#include "common/conversions.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "data/bases.h"
#include "data/regles_actes.h"


namespace velorand::caresheet {

namespace {

// A column of the act's row, read as its whole row: the kept reads of one
// operation then give every column of it from one read.
QString champPrestation(data::BasesDonnees& bases, const QString& code, const QString& colonne) {
  QSqlQuery q = data::LignePrestation(bases, code);
  return q.next() ? NZChaine(q.value(colonne)) : QString();
}

// Callers read the columns by position: 0 the price, 1 the old price, 2 the old price's last day.
// The sort puts a numeric speciality such as "1" before "ALL", and PrixActePersonnel relies on it
// because it reads the first row only.
QSqlQuery lignesSaisieActes(data::BasesDonnees& bases, const QString& suffixeeuro, const QString& specialite,
                            const QString& acte) {
  return bases.executer(QStringLiteral("select prix_acte, ancien_prix_acte, ANCIEN_PRIX_DATE_FIN from %1 "
                                       "where (specialite = ? or specialite = 'ALL') and acte_saisi = ? "
                                       "order by specialite")
                            .arg(TableSaisieActes(suffixeeuro)),
                        {specialite, acte});
}

}  // namespace

QString TableSaisieActes(const QString& suffixeeuro) {
  // A table name cannot be a bound value, so the suffix is checked before it is pasted into the
  // SQL. Its letter case is kept: "E" passes and gives "saisie_actesE".
  if (!suffixeeuro.isEmpty() && suffixeeuro.compare(QLatin1String("e"), Qt::CaseInsensitive) != 0)
    throw Erreur(13, QStringLiteral("Suffixe de table de tarifs incorrect : ") + suffixeeuro);
  return QStringLiteral("saisie_actes") + suffixeeuro;
}

QString LireGroupeFonctGeneral(data::BasesDonnees& bases, const QString& code) {
  return champPrestation(bases, code, QStringLiteral("groupefonctgeneral"));
}

QString LireGroupeFonctDetail(data::BasesDonnees& bases, const QString& code) {
  return champPrestation(bases, code, QStringLiteral("groupefonctdetail"));
}

QString LireTypeNomenclature(data::BasesDonnees& bases, const QString& code) {
  return champPrestation(bases, code, QStringLiteral("typenomenclature"));
}

bool EstActeDentaire(data::BasesDonnees& bases, const QString& code) {
  return LireGroupeFonctGeneral(bases, code) == QLatin1String("DENT");
}

bool EstActeDentaireCMU(data::BasesDonnees& bases, const QString& code) {
  // One read of the row serves both column tests.
  QSqlQuery q = data::LignePrestation(bases, code);
  return q.next() && NZChaine(q.value(QStringLiteral("groupefonctgeneral"))) == QLatin1String("DENT") &&
         NZChaine(q.value(QStringLiteral("groupefonctdetail"))) == QLatin1String("FCMU");
}

bool EstMajorationNuit(data::BasesDonnees& bases, const QVariant& code) {
  QSqlQuery q = data::LignePrestadiv(bases, NZChaine(code));
  return q.next() && NZChaine(q.value(QStringLiteral("majnuit"))) == QLatin1String("O");
}

void BornerDates(const QDate& nouvelle, QDate& premiere, QDate& derniere) {
  // A positive daysTo means the left date is the earlier one. With 10 to 20 March, 5 March moves
  // the start, 25 March moves the end and 15 March moves neither. An invalid date counts as 0 days
  // and moves nothing, so both bounds must start valid.
  if (nouvelle.daysTo(premiere) > 0) premiere = nouvelle;
  if (derniere.daysTo(nouvelle) > 0) derniere = nouvelle;
}

bool ControleChangementTarif(ContexteApplication& ctx, const QDate& premiere, const QDate& derniere, int ligne,
                             const QString& specialite) {
  if (ligne < 0 || ligne > DerniereLigne)
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
  const lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
  if (l.prestasaisie.isEmpty()) return false;
  for (const qint16 k : l.prestfac) {
    if (k == 0) break;
    const QString& acte = ctx.feuille.facfse.prest[static_cast<std::size_t>(k)].presta;
    QSqlQuery q = lignesSaisieActes(*ctx.bases, ctx.parametres.suffixeeuro, specialite, acte);
    while (q.next()) {
      // Without both an old price and its end date, the row describes no change.
      if (q.value(1).isNull() || q.value(2).isNull()) continue;
      const QDate fin = data::BasesDonnees::lireDate(q.value(2));
      // Both comparisons are strict: for 1 to 31 March, an end date of 15 March asks the question,
      // but 1 or 31 March does not.
      if (premiere.daysTo(fin) > 0 && fin.daysTo(derniere) > 0) {
        const auto reponse = ctx.dialogues.message(
            QStringLiteral("Velorand"),
            QStringLiteral("Un changement de tarif intervient dans la période de dates\r\nVoulez vous le prendre en compte"),
            Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon);
        if (reponse == Dialogues::Oui) return true;
      }
    }
  }
  return false;
}

std::optional<Decimal> PrixActePersonnel(data::BasesDonnees& bases, const QString& suffixeeuro,
                                         const QString& specialite, const QString& acte, const QDate& date) {
  QSqlQuery q = lignesSaisieActes(bases, suffixeeuro, specialite, acte);
  if (!q.next()) return std::nullopt;
  // Zero days still takes the old price: with an end date of 31 March, 31 March gets the old price
  // and 1 April the current one.
  if (!q.value(1).isNull() && !q.value(2).isNull() && date.daysTo(data::BasesDonnees::lireDate(q.value(2))) >= 0)
    return Decimal::DepuisDouble(q.value(1).toDouble());
  // A first row without a usable price ends the search; the "ALL" row behind it is not tried.
  if (q.value(0).isNull()) return std::nullopt;
  return Decimal::DepuisDouble(q.value(0).toDouble());
}

}  // namespace velorand::caresheet
