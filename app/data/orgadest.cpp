/*
 * Turns a regime, caisse and centre into the text that describes the matching row of orgadest. The
 * two public functions differ by a flag to info, which picks the columns to search for regime 3,
 * runs the query, falls back to a broader one when it finds no row, and formats the first row.
 * Numeric criteria pass through nombre, which throws before any query runs; texteChamp turns Null
 * columns into empty text.
 */
#include "data/orgadest.h"

#include <QSqlRecord>

namespace velorand::data {

namespace {

// Surrounding blanks are accepted, while an empty text fails like a letter does; quoi names the
// criterion in the error.
qint64 nombre(const QString& texte, const char* quoi) {
  bool ok = false;
  const qint64 n = texte.trimmed().toLongLong(&ok);
  if (!ok)
    throw ErreurBase(numeros::ErreurMoteur,
                     QStringLiteral("Type de données incompatible dans l'expression du critère (%1 : « %2 »)")
                         .arg(QLatin1String(quoi), texte));
  return n;
}

QString texteChamp(const QSqlRecord& r, const char* champ) {
  const QVariant v = r.value(QLatin1String(champ));
  return v.isNull() ? QString() : v.toString();
}

QString info(BasesDonnees& base, const QString& regime, const QString& caisse, const QString& centre,
             bool multiligne, bool parCentreInfo) {
  // This answer comes before the regime is looked at and needs no database.
  if (caisse == QLatin1String("349")) return QStringLiteral("Carte de test du DAZE");
  bool ok = false;
  const qint64 r = regime.trimmed().toLongLong(&ok);
  // A regime that is empty, not a number or 0 gives an empty text, not an error.
  if (!ok || r == 0) return {};
  // The first row of a key, in the table's order.
  const QString tete = QStringLiteral("select * from orgadest where regime = ?");
  const QString ordre = QStringLiteral(" order by id");
  QString sql = tete;
  QVariantList valeurs{r};
  if (r == 1) {
    sql += QStringLiteral(" and caisse = ?");
    valeurs << nombre(caisse, "caisse");
  } else if (r == 3 && parCentreInfo) {
    sql += QStringLiteral(" and destinataire = ? and centreinfo = ?");
    valeurs << nombre(caisse, "destinataire") << nombre(centre, "centreinfo");
  } else if (r == 3) {
    sql += QStringLiteral(" and caisse = ? and centre = ?");
    valeurs << nombre(caisse, "caisse") << centre;
  } else if (r != 5) {
    sql += QStringLiteral(" and caisse = ? and centre = ?");
    // Here centre is searched with a 0 in front: centre 12 is bound as the text 012.
    valeurs << nombre(caisse, "caisse") << QString(u'0' + centre);
  }
  QSqlQuery q = base.executer(sql + ordre, valeurs);
  if (!q.next()) {
    // Outside regime 5, the second try drops the centre, so the first row of the same regime and
    // caisse can answer.
    if (r == 5)
      q = base.executer(tete + ordre, {r});
    else
      q = base.executer(tete + QStringLiteral(" and caisse = ?") + ordre, {r, nombre(caisse, "caisse")});
    if (!q.next()) {
      QString t = QStringLiteral("Régime : %1 Caisse : %2 Centre : %3").arg(regime, caisse, centre);
      if (multiligne) t += QStringLiteral("\r\nPas d'information sur le régime destinataire");
      return t;
    }
  }
  const QSqlRecord l = q.record();
  const QString sep = multiligne ? QStringLiteral("\r\n") : QStringLiteral("  ");
  return texteChamp(l, "libelle") + QStringLiteral(" (") + texteChamp(l, "libelleregime") + u')' + sep + texteChamp(l, "adresse1") +
         u' ' + texteChamp(l, "adresse2") + sep + texteChamp(l, "codpost") + u' ' + texteChamp(l, "ville") + sep +
         QStringLiteral("Tél : ") + texteChamp(l, "telephone") + QStringLiteral(" Fax : ") + texteChamp(l, "fax");
}

}  // namespace

QString InfoRegimeDestinataire(BasesDonnees& base, const QString& regime, const QString& caisse,
                               const QString& centre, bool multiligne) {
  return info(base, regime, caisse, centre, multiligne, false);
}

QString InfoRegimeDestinataireInfo(BasesDonnees& base, const QString& regime, const QString& caisse,
                                   const QString& centre, bool multiligne) {
  return info(base, regime, caisse, centre, multiligne, true);
}

}  // namespace velorand::data
