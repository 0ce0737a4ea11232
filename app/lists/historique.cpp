/*
 * Builds the two tabs of the patient history as rows of display text, six strings each in the
 * order of the headings, which the table model then shows unchanged. Invoice rows come from two
 * levels of reading: the stored invoices whose names match, then for each one its groups in stored
 * order, where earlier groups set the payer and the deduction that the totals group uses. Payment
 * rows come straight from one query. Both readers test the names again in code after the SQL
 * pattern.
 */
#include "lists/historique.h"

#include "common/groupesv.h"
#include "common/outils_texte.h"
#include "data/motif.h"
#include "lists/liste_factures.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::lists {
namespace {

// Two decimals and a comma: 12.5 gives "12,50".
QString Montant(double v) { return MontantListe(v); }

QString Date(const QVariant& v) {
  const QDate d = data::BasesDonnees::lireDate(v);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The whole text as a pattern: "*" and "?" typed stay wildcards, the rest literal.
data::MotifLike Entier(const QString& texte) { return data::TraduireMotif(MotifSaisi(texte)); }

}  // namespace

QStringList EntetesHistorique() {
  return {QStringLiteral("Date"), QStringLiteral("Payeur"), QStringLiteral("Mt du"), QStringLiteral("Mt Payé"),
          QStringLiteral("Mt Tot."), QStringLiteral("Fse")};
}

// An invoice with no group 1910 gives no row. Within an invoice the rows keep the order AMO, COMP,
// patient.
QList<QStringList> HistoriqueFactures(data::BasesDonnees& bases, const QString& nom, const QString& prenom,
                                      const std::function<bool(const QString&)>& dentaireCMU) {
  const data::MotifLike n = Entier(nom), p = Entier(prenom);
  QSqlQuery q = bases.executer(
      QStringLiteral("SELECT SDES_CODE, SDES_DATFSE, SDES_NOMPATIENT, SDES_PRENOMPATIENT FROM stockage_DES "
                     "WHERE SDES_NOMPATIENT like ? ESCAPE '\\' and SDES_PRENOMPATIENT like ? ESCAPE '\\' "
                     "ORDER BY SDES_CODE DESC"),
      {n.like, p.like});
  struct Facture {
    qint64 code;
    QVariant date;
    QString patient;
  };
  QList<Facture> factures;
  while (q.next()) {
    const QString nomp = NZTexte(q.value(2)).toString(), prenomp = NZTexte(q.value(3)).toString();
    // The SQL pattern only narrows the read; a row counts only if both names also pass the
    // pattern's own test.
    if (!n.correspond(nomp) || !p.correspond(prenomp)) continue;
    factures.append({q.value(0).toLongLong(), q.value(1), nomp.trimmed() + u' ' + prenomp.trimmed()});
  }
  QList<QStringList> lignes;
  for (const Facture& f : factures) {
    QSqlQuery g = bases.executer(
        QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? ORDER BY SFSE_CODE"), {f.code});
    // The payer code and the CMU dental deduction belong to one invoice.
    QString payeur;
    // Added up group by group, so only the 1610 groups read before a 1910 lower its amounts; the
    // ORDER BY on SFSE_CODE matters for this.
    double deduction = 0;
    while (g.next()) {
      GroupeSV groupe;
      groupe.Buffer(NZTexte(g.value(0)).toString().toLatin1());
      // A group shorter than expected gives an empty field instead of an index past its end.
      auto champ = [&](int i) { return i < groupe.NombreDeChamps() ? QString::fromLatin1(groupe.Champ(i)) : QString(); };
      auto unites = [&](int i) { return CentimesEnUnites(champ(i)); };
      switch (groupe.TypeDeGroupe()) {
        case 1410:
          payeur = champ(0);
          break;
        case 1610:
          // With an empty `dentaireCMU` no act is deducted.
          if (dentaireCMU && dentaireCMU(champ(3).trimmed())) deduction += unites(5);
          break;
        case 1910: {
          const double t = unites(1), a = unites(2), r = unites(3), m = unites(5);
          auto ligne = [&](const QString& qui, double montant) {
            lignes << QStringList{Date(f.date), qui, Montant(montant), Montant(montant), Montant(t - deduction),
                                  QString::number(f.code)};
          };
          // Payer "1" gives a single row for the whole total less the deduction, even when that is
          // zero.
          if (payeur == QLatin1String("1")) {
            ligne(f.patient, t - deduction);
          } else {
            // With t = 100, a = 70, r = 30, m = 20 and a deduction of 4, the rows are AMO 70, COMP
            // 20 and patient 6, each with the total 96. The deduction lowers only the patient's
            // share and the total.
            ligne(QStringLiteral("AMO/") + f.patient, a);
            if (m > 0) {
              ligne(QStringLiteral("COMP/") + f.patient, m);
              // Amounts are whole centimes, so 0.004 lets a real centime through and drops a zero
              // or negative remainder along with floating-point residue.
              if (r - m - deduction > 0.004) ligne(f.patient, r - m - deduction);
            } else if (r - deduction > 0.004) {
              ligne(f.patient, r - deduction);
            }
          }
          break;
        }
        default:
          break;
      }
    }
  }
  return lignes;
}

QList<QStringList> ReglementsNonTraites(data::BasesDonnees& bases, const QString& nom, const QString& prenom) {
  QString patient = nom + u' ' + prenom;
  EnleveQuotes(patient);
  // Trimmed first, so that an empty first name leaves no trailing blank in the pattern.
  const data::MotifLike m = data::TraduireMotif(MotifSaisi(patient.trimmed()));
  QSqlQuery q = bases.executer(
      QStringLiteral("SELECT datevisite, payeur, patient, montantdu, montantpaye, montanttotal, nofse FROM paiements "
                     "WHERE (payeur = 'CPAM' OR payeur = 'COMP') AND patient like ? ESCAPE '\\' ORDER BY identpaiement DESC"),
      {m.like});
  QList<QStringList> lignes;
  while (q.next()) {
    if (!m.correspond(NZTexte(q.value(2)).toString())) continue;
    lignes << QStringList{Date(q.value(0)),
                          NZTexte(q.value(1)).toString().trimmed() + u'/' + NZTexte(q.value(2)).toString().trimmed(),
                          Montant(NZZero(q.value(3)).toDouble()), Montant(NZZero(q.value(4)).toDouble()),
                          Montant(NZZero(q.value(5)).toDouble()), QString::number(NZZero(q.value(6)).toLongLong())};
  }
  return lignes;
}

ModeleHistorique::ModeleHistorique(QObject* parent) : QAbstractTableModel(parent), entetes_(EntetesHistorique()) {}

int ModeleHistorique::rowCount(const QModelIndex& parent) const {
  // An empty list still counts one row, so `data` can be asked for a row that is not in `lignes_`.
  return parent.isValid() ? 0 : std::max(1, static_cast<int>(lignes_.size()));
}

int ModeleHistorique::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entetes_.size());
}

QVariant ModeleHistorique::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole)
    return index.column() >= 2 ? QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
  if (role != Qt::DisplayRole) return {};
  // `value` gives an empty string outside the list, which makes the blank row work without a
  // special case.
  return lignes_.value(index.row()).value(index.column());
}

QVariant ModeleHistorique::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return entetes_.value(section);
}

// The reset brackets the swap because the number of rows may change; attached views drop their old
// indexes and read everything again.
void ModeleHistorique::Remplacer(QList<QStringList> lignes) {
  beginResetModel();
  lignes_ = std::move(lignes);
  endResetModel();
}

}  // namespace velorand::lists
