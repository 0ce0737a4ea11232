/*
 * Cuts a card's organism and accident identifiers at fixed positions and puts them into French
 * captions. Each reader first pads its field with zeros on the left, so that lost leading zeros do
 * not shift the parts. Fields missing from the list come back from value() as empty strings, so a
 * short list needs no check of its own.
 */
#include "caresheet/formsoin/accident_travail.h"

namespace velorand::caresheet {

OrganismeAT OrganismeAccident(const QString& champ) {
  // For instance 12345678 becomes 012345678 and is read as regime 01, fund 234, centre 5678.
  const QString o = champ.trimmed().rightJustified(9, u'0');
  return {o.mid(0, 2), o.mid(2, 3), o.mid(5, 4)};
}

NumeroAT LectureNumero(const QString& identifiant, const QDate& aujourdhui) {
  const QString i9 = identifiant.trimmed().rightJustified(9, u'0');
  const int aa = i9.left(2).toInt();
  const int siecle = aa > aujourdhui.year() % 100 ? 1900 : 2000;
  const QDate d(siecle + aa, i9.mid(2, 2).toInt(), i9.mid(4, 2).toInt());
  const QString date = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                   : i9.mid(4, 2) + u'/' + i9.mid(2, 2) + u'/' + i9.left(2);
  return {i9.left(8), i9.mid(8, 1), date};
}

QString LectureDate(const QString& identifiant) {
  const QString i6 = identifiant.trimmed().rightJustified(6, u'0');
  return i6.mid(6, 2) + u'/' + i6.mid(4, 2) + u'/' + i6.left(4);
}

QString LibelleAccident(const QStringList& champs, int accident, const QDate& aujourdhui) {
  const int base = accident == 1 ? 3 : 6;
  // Field 7, the kind of identifier, tells whether the second accident is there; accident 1 gets a
  // caption even from empty fields.
  if (accident == 2 && champs.value(7).trimmed().isEmpty()) return {};
  const QString genre = champs.value(base + 1);
  const QString ident = champs.value(base + 2);
  QString t = champs.value(base) + u' ' + genre;
  if (genre.trimmed() == QLatin1String("01"))
    t += QStringLiteral(" n° ") + ident.trimmed().rightJustified(9, u'0') + QStringLiteral(" du ") +
         LectureNumero(ident, aujourdhui).date;
  else
    t += QStringLiteral(" du ") + LectureDate(ident);
  return t;
}

QString FluxAccident(const QStringList& champs, int accident) {
  if (accident != 1 && accident != 2) return QStringLiteral("Flux envoyé par défaut à ") + champs.value(0);
  const OrganismeAT o = OrganismeAccident(champs.value(accident == 1 ? 3 : 6));
  return QStringLiteral("Flux envoyé à ") + o.regime + u' ' + o.caisse + u' ' + o.centre;
}

}  // namespace velorand::caresheet
