/*
 * Reads the reference rows a build needs and resolves what the build marked against the sheet's
 * own values. During the build, the MarquesFeuille getters return the mark when there is one and
 * otherwise the value of the sheet or the cards, which stay unchanged. AppliquerMarques then
 * copies the marks onto both.
 */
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

// Columns are read by position below, so the order of the select list and the indexes must change
// together.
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
  // An installation on 5 March 2024 at 14:30 gives "202403051430"; a missing or unreadable date
  // gives an empty text.
  a.dateinstallation = installation.isValid() ? installation.toString(QStringLiteral("yyyyMMddhhmm")) : QString();
  a.puissance = texte(4);
  a.zoneimplantation = texte(5);
  a.numeroordre = texte(6);
  a.ident = q.value(7).toInt();
  a.libelle = texte(8);
  return a;
}

// A mark of 0 means none, so the sheet's number shows through. An index outside 1 to 10 gives 0.
qint32 MarquesFeuille::NumeroFSE(const sheet::facture& f, int index) const {
  if (index < 1 || index > 10) return 0;
  const auto i = static_cast<std::size_t>(index);
  return nofse[i] != 0 ? nofse[i] : f.ident.nofse[i];
}

// Uses find, since looking up a slot must not create a mark for it. The reference points into the
// marks or the sheet, so it is valid only as long as they are.
const sheet::prestation_facturee& MarquesFeuille::Acte(const sheet::facture& f, int emplacement) const {
  const auto marque = actes.find(emplacement);
  return marque != actes.end() ? marque->second : f.prest.at(static_cast<std::size_t>(emplacement));
}

// The test is on the mark's presence, not its content: a mark holding an empty text still replaces
// the sheet's value. The getters below follow the same rule.
const QString& MarquesFeuille::IdPrescripteur(const sheet::facture& f) const {
  return idprescripteur ? *idprescripteur : f.idprescripteur;
}

const QString& MarquesFeuille::TypeContrat(const sheet::facture& f) const {
  return typecontrat ? *typecontrat : f.cc.typecontrat;
}

const QString& MarquesFeuille::IdentModuleSTS(const sheet::facture& f) const {
  return moduleSTS ? moduleSTS->first : f.STSidentModule;
}

const QString& MarquesFeuille::VersionModuleSTS(const sheet::facture& f) const {
  return moduleSTS ? moduleSTS->second : f.STSversionModule;
}

const QString& MarquesFeuille::RegimeAlsaceMoselle(const cards::EtatCartes& c) const {
  return regimealsacemoselle ? *regimealsacemoselle : c.regimealsacemoselle;
}

void AppliquerMarques(const MarquesFeuille& m, sheet::EtatFeuille& feuille, cards::EtatCartes& cartes) {
  sheet::facture& f = feuille.facfse;
  // Starts at 1 as invoices do; a 0 leaves the number already on the sheet.
  for (std::size_t i = 1; i < m.nofse.size(); ++i)
    if (m.nofse[i] != 0) f.ident.nofse[i] = m.nofse[i];
  if (m.idprescripteur) f.idprescripteur = *m.idprescripteur;
  if (m.typecontrat) f.cc.typecontrat = *m.typecontrat;
  if (m.moduleSTS) {
    f.STSidentModule = m.moduleSTS->first;
    f.STSversionModule = m.moduleSTS->second;
  }
  if (m.regimealsacemoselle) cartes.regimealsacemoselle = *m.regimealsacemoselle;
  if (m.echecenregistrement) feuille.enregistrement.echecenregistrement = *m.echecenregistrement;
  // Copies just the four fields a build may change instead of the whole act, so the rest of the
  // slot keeps what the sheet holds now.
  for (const auto& [emplacement, marque] : m.actes) {
    sheet::prestation_facturee& p = f.prest.at(static_cast<std::size_t>(emplacement));
    p.denombrement = marque.denombrement;
    p.qualifdep = marque.qualifdep;
    p.forcageAMO = marque.forcageAMO;
    p.forcageAMC = marque.forcageAMC;
  }
}

// benec counts from 1 up to and including the list's size. Otherwise the static empty beneficiary
// is returned, so callers can read its fields without a test.
const BeneficiaireVitale& BeneficiaireChoisi(const cards::EtatCartes& cartes) {
  static const BeneficiaireVitale aucun;
  const CarteVitale& v = cartes.vitale;
  return cartes.benec >= 1 && cartes.benec <= v.benef.size() ? v.beneficiaire(cartes.benec) : aucun;
}

}  // namespace velorand::invoice
