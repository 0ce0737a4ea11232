#include "invoice/groups/feuille_a_facturer.h"

#include "caresheet/references_actes.h"
#include "data/bases.h"

#include <QDateTime>
#include <QSqlQuery>

namespace velorand::invoice {

bool ReferencesFacture::ActeDentaireCMU(const QString& code) const {
  return bases_ && caresheet::EstActeDentaireCMU(*bases_, code);
}

QString ReferencesFacture::TypeNomenclature(const QString& code) const {
  return bases_ ? caresheet::LireTypeNomenclature(*bases_, code) : QString();
}

std::optional<Appareil> ReferencesFacture::LireAppareil(qint32 ident) const {
  if (!bases_) return std::nullopt;
  QSqlQuery q = bases_->executer(
      QStringLiteral("select discipline, modetraitement, identification, Dateinstallation, Puissance, "
                     "zoneimplantation, numeroordre, ident, libelle from appareils where ident = ?"),
      {qint64{ident}});
  if (!q.next()) return std::nullopt;
  const auto texte = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
  Appareil a;
  a.discipline = texte(0);
  a.modetraitement = texte(1);
  a.identification = texte(2);
  const QDateTime installation = q.value(3).toDateTime();
  a.dateinstallation = installation.isValid() ? installation.toString(QStringLiteral("yyyyMMddhhmm")) : QString();
  a.puissance = texte(4);
  a.zoneimplantation = texte(5);
  a.numeroordre = texte(6);
  a.ident = q.value(7).toInt();
  a.libelle = texte(8);
  return a;
}

const BeneficiaireVitale& BeneficiaireChoisi(const cards::EtatCartes& cartes) {
  static const BeneficiaireVitale aucun;
  const CarteVitale& v = cartes.vitale;
  return cartes.benec >= 1 && cartes.benec <= v.benef.size() ? v.beneficiaire(cartes.benec) : aucun;
}

}  // namespace velorand::invoice
