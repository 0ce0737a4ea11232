#include "caresheet/formsoin/montant_local.h"

#include "caresheet/etat_reglement.h"
#include "common/monnaie.h"

#include <QLocale>

namespace velorand::caresheet {

QChar SeparateurDecimalUtilisateur() {
  const QString s = QLocale().decimalPoint();
  return s.isEmpty() ? QLatin1Char(',') : s.at(0);
}

// Montant::texte with the user's separator, written at once: the totals
// show a dozen amounts a save, and the text built digit by digit was most
// of their cost.
QString MontantLocal(const Montant& m) {
  const qint64 c = m.centimes();
  quint64 reste = c < 0 ? 0 - static_cast<quint64>(c) : static_cast<quint64>(c);
  char16_t t[24];
  int debut = 24;
  int chiffres = 0;
  do {
    if (chiffres == 2) t[--debut] = SeparateurDecimalUtilisateur().unicode();
    t[--debut] = static_cast<char16_t>(u'0' + reste % 10);
    reste /= 10;
    ++chiffres;
  } while (reste > 0 || chiffres < 3);
  if (c < 0) t[--debut] = u'-';
  return QString(reinterpret_cast<const QChar*>(t + debut), 24 - debut);
}

std::optional<Montant> LireMontantLocal(const QString& texte) {
  const auto d = LireMontantRegle(texte, SeparateurDecimalUtilisateur());
  if (!d) return std::nullopt;
  return Montant::ArrondiMontant(*d);
}

Montant ConvertirDevise(const Montant& m, int deviseDepart, int deviseArrivee) {
  if ((deviseDepart != 0) == (deviseArrivee != 0)) return m;
  return deviseArrivee == 0 ? EurosVersFrancs(m) : FrancsVersEuros(m);
}

}  // namespace velorand::caresheet
