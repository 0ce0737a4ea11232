#include "data/executants.h"

#include "common/outils_texte.h"

#include <cmath>

namespace velorand::data {

namespace {

// The leading number of a text, rounded half away from zero, on at least `chiffres` digits.
QString formatNombre(const QString& texte, int chiffres) {
  const double v = NombreEnTete(texte);
  const long long n = std::llround(v);
  QString s = QString::number(std::llabs(n)).rightJustified(chiffres, u'0');
  return n < 0 ? QStringLiteral("-") + s : s;
}

}  // namespace

QString IdentFacExecutant(const QString& texteCarte) { return formatNombre(texteCarte, 8); }

bool ChargerExecutant(BasesDonnees& base, const DonneesCPS& carte2, int situation) {
  const SSVbloc& s = carte2.situation(situation);
  const QString identfac = IdentFacExecutant(DonneesCPS::champ(s, 8).trimmed());
  const QString nom = DonneesCPS::champ(carte2.bloc1cps, 5);
  const QString cle = formatNombre(DonneesCPS::champ(s, 9), 1);
  const QString specialite = formatNombre(DonneesCPS::champ(s, 13), 2);
  const QString zonetarif = formatNombre(DonneesCPS::champ(s, 14), 2);
  const QString mode = DonneesCPS::champ(s, 1);
  const QString convention = formatNombre(DonneesCPS::champ(s, 12), 1);
  // Lookup and addition in one transaction: two workstations reading the same
  // new card add one row.
  bool ajoute = false;
  base.enTransaction([&] {
    QSqlQuery q = base.executer(QStringLiteral("select ident from executants where identfac = ?"), {identfac});
    ajoute = !q.next();
    q.finish();
    if (!ajoute) return;
    base.executer(QStringLiteral("insert into executants (nomexecutant, identfac, cleidentfac, specialite, zonetarif, "
                                 "modeexercice, codeconvention) values (?, ?, ?, ?, ?, ?, ?)"),
                  {nom, identfac, cle, specialite.toInt(), zonetarif.toInt(), mode, convention.toInt()});
  }, {QStringLiteral("facturation")});
  return ajoute;
}

}  // namespace velorand::data
