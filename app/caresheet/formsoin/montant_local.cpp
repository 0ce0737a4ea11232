#include "caresheet/formsoin/montant_local.h"

#include "caresheet/etat_reglement.h"
#include "common/monnaie.h"

#include <QLocale>

namespace velorand {

QChar SeparateurDecimalUtilisateur() {
  const QString s = QLocale().decimalPoint();
  return s.isEmpty() ? QLatin1Char(',') : s.at(0);
}

QString MontantLocal(const Montant& m) {
  QString t = m.texte();
  t.replace(QLatin1Char('.'), SeparateurDecimalUtilisateur());
  return t;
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

}  // namespace velorand
