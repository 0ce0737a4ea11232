/*
 * Carries the prescriber's identification from the invoice to the dialog and back. The constructor
 * copies the invoice's values into public fields, which the window then edits. On OK, valider
 * records the speciality and returns the first refusal; appliquer writes the fields back.
 * appliquer checks nothing itself, so it must follow a valider that returned no refusal.
 */
#include "caresheet/formsoin/saisie_rpps.h"

#include "common/conversions.h"
#include "caresheet/noms_feuille.h"

#include <QSqlQuery>

namespace velorand::caresheet {

SaisieRPPS::SaisieRPPS(const facture& f, const QList<data::ElementListe>& specialites) : specialites_(specialites) {
  // When both flags are set on the invoice, salaried wins.
  mode = f.prescripteursalarie ? Salarie : f.prescripteurbenevole ? Benevole : Liberal;
  structure = f.identstructureprescripteur.left(LongueurStructure);
  rpps = f.rppsprescripteur.left(LongueurRPPS);
  for (int i = 0; i < specialites_.size(); ++i)
    if (f.speciaprescripteur != 0 && specialites_[i].donnee.toInt() == f.speciaprescripteur) indexSpecialite = i;
}

QString SaisieRPPS::titre() const {
  return mode == Liberal ? QStringLiteral("RPPS Prescripteur") : QStringLiteral("RPPS et spécialité Prescripteur");
}

bool SaisieRPPS::identifiantFaux(const QString& texte) { return ControleNumeroIdentification(texte) < 0; }

std::optional<QString> SaisieRPPS::refus() const {
  // The first failure decides the message. An empty structure is accepted in every mode. An empty
  // RPPS fails the length check for Salarie and Benevole but passes for Liberal, whose number is
  // checked by its key only when one is typed.
  if (!structure.isEmpty() && identifiantFaux(structure)) return QStringLiteral("Clé identifications structure invalide");
  if (mode != Liberal && rpps.size() != 11) return QStringLiteral("Numéro RPPS invalide");
  if (!rpps.isEmpty() && identifiantFaux(rpps)) return QStringLiteral("Clé numéro RPPS invalide");
  return std::nullopt;
}

qint16 SaisieRPPS::codeSpecialite() const {
  return indexSpecialite >= 0 && indexSpecialite < specialites_.size()
             ? static_cast<qint16>(specialites_[indexSpecialite].donnee.toInt())
             : qint16(0);
}

std::optional<QString> SaisieRPPS::valider() {
  specialiteValidee = codeSpecialite();
  return refus();
}

QString SaisieRPPS::legendeCase() const {
  switch (mode) {
    case Salarie: return QStringLiteral("RPPS Salarié");
    case Benevole: return QStringLiteral("RPPS Bénévole");
    case Liberal: break;
  }
  return QStringLiteral("RPPS Libéral");
}

bool SaisieRPPS::appliquer(facture& f) const {
  const bool garde = mode != Liberal || !rpps.isEmpty() || !structure.isEmpty();
  if (!garde) {
    f.speciaprescripteur = 0;
    f.prescripteursalarie = f.prescripteurbenevole = false;
    f.identstructureprescripteur.clear();
    f.rppsprescripteur.clear();
    return false;
  }
  f.speciaprescripteur = codeSpecialite();
  f.prescripteursalarie = mode == Salarie;
  f.prescripteurbenevole = mode == Benevole;
  f.identstructureprescripteur = structure;
  f.rppsprescripteur = rpps;
  return true;
}

QList<data::ElementListe> SpecialitesRPPS(data::BasesDonnees& base) {
  QList<data::ElementListe> l;
  QSqlQuery q = base.executer(QStringLiteral("select code, libelle from specialites order by code"));
  while (q.next()) {
    const int code = NZEntier(q.value(0));
    // Padding sets a minimum width, not a limit: 1 gives "(01)", 100 would give "(100)".
    l.append({QStringLiteral("(%1)").arg(code, 2, 10, QLatin1Char('0')) + NZChaine(q.value(1)), code});
  }
  return l;
}

}  // namespace velorand::caresheet
