#include "cards/beneficiaires/suites_confirmation.h"

#include "data/carte_ps.h"
#include "common/pliage.h"
#include "data/bases.h"

#include <QSqlQuery>
#include <QVariant>

namespace velorand::beneficiaires {

namespace {

// The patient's Convention column; nullopt without a row (Null reads as empty).
std::optional<QString> conventionPatient(data::BasesDonnees& bases, qint32 idpatient) {
  if (idpatient <= 0) return std::nullopt;
  QSqlQuery q = bases.executer(QStringLiteral("select Convention from patient where identifiant = ?"), {idpatient});
  if (!q.next()) return std::nullopt;
  return q.value(0).toString();
}

QString champCPS(const DonneesCPS& cps, int i) {
  return i < cps.bloc1cps.champ.size() ? DonneesCPS::champ(cps.bloc1cps, i) : QString();
}

}  // namespace

bool AfficherMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, const DonneesCPS& cps) {
  const std::optional<QString> convention = conventionPatient(bases, idpatient);
  if (!convention) return false;
  const QString nom = MajusculeSansAccent(champCPS(cps, 5));
  if (nom.isEmpty()) return false;
  return *convention == nom || *convention == nom + u'/' + MajusculeSansAccent(champCPS(cps, 6));
}

bool ChargerMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, QString& nom, QString& prenom) {
  const std::optional<QString> convention = conventionPatient(bases, idpatient);
  if (!convention) return false;
  if (!convention->isEmpty()) {
    const qsizetype barre = convention->indexOf(u'/');
    nom = barre < 0 ? *convention : convention->left(barre);
    prenom = barre < 0 ? QString() : convention->mid(barre + 1);
    return true;
  }
  QSqlQuery q = bases.executer(QStringLiteral("select medtraitant.convention, confrere.nom, confrere.prenom "
                                              "from medtraitant inner join confrere "
                                              "on medtraitant.identconfrere = confrere.identconfrere "
                                              "where medtraitant.identgene = ?"),
                               {idpatient});
  bool trouve = false;
  while (q.next()) {
    if (q.value(0).toString().trimmed() != QLatin1String("TRT")) continue;
    nom = q.value(1).toString().trimmed();
    prenom = q.value(2).toString().trimmed();
    trouve = true;
  }
  return trouve;
}

std::optional<qint32> BrouillonDuPatient(data::BasesDonnees& bases, qint32 idps, qint32 idpatient) {
  QSqlQuery q = bases.executer(
      QStringLiteral("select SDES_CODE from brouillon_DES where SDES_CODE_PRATICIEN = ? and SDES_NOPATIENT = ?"),
      {idps, idpatient});
  if (!q.next()) return std::nullopt;
  return q.value(0).toInt();
}

}  // namespace velorand::beneficiaires
