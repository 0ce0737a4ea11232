/*
 * Goes through the acts of a sheet in billing order: entry lines first, then the slot numbers each
 * line holds, which point into the invoice. A visitor receives line, rank and slot, and its answer
 * decides whether the walk goes on. The list of acts is collected with the same walk, so both see
 * the same acts. The note of a line reads the slots by itself, since it only produces text to
 * display.
 */
#include "caresheet/parcours_actes.h"

#include "common/erreur.h"

#include <QStringList>

namespace velorand::caresheet {

bool ParcourirActesLigne(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                         int ligne, const std::function<bool(const ActeParcouru&)>& visiter) {
  const lignesaisie& l = saisiefse[static_cast<std::size_t>(ligne)];
  for (int rang = 0; rang <= DerniereLigne; ++rang) {
    const int k = l.prestfac[static_cast<std::size_t>(rang)];
    // Slot 0 ends the line, so ranks after it are not read.
    if (k == 0) break;
    if (k < 0 || k > DernierEmplacement)
      throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
    // A slot without code is passed over, not taken as the end of the line:
    // the acts typed after it are priced and must be billed too.
    if (facfse.prest[static_cast<std::size_t>(k)].presta.isEmpty()) continue;
    // A refusal by the visitor is passed up as false; reaching the end of the line gives true.
    if (!visiter(ActeParcouru{ligne, rang, k})) return false;
  }
  return true;
}

QList<ActeParcouru> ActesParcourus(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse) {
  QList<ActeParcouru> actes;
  ParcourirActes(saisiefse, facfse, [&actes](const ActeParcouru& a) {
    actes.append(a);
    return true;
  });
  return actes;
}

bool ParcourirActes(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                    const std::function<bool(const ActeParcouru&)>& visiter) {
  return ParcourirLignes(saisiefse, [&](int ligne) { return ParcourirActesLigne(saisiefse, facfse, ligne, visiter); });
}

NoteLigne NoteActesLigne(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse, int ligne) {
  NoteLigne n;
  // A line outside the sheet gives an empty note.
  if (ligne < 0 || ligne > DerniereLigne) return n;
  QStringList notes, bulles;
  // Drawn with the box: a slot out of range is passed over, never raised.
  for (const qint16 k : saisiefse[static_cast<std::size_t>(ligne)].prestfac) {
    if (k == 0) break;
    if (k < 0 || k > DernierEmplacement) continue;
    const prestation_facturee& p = facfse.prest[static_cast<std::size_t>(k)];
    const QString qualif = p.qualifdep.trimmed();
    // Only acts with a qualifier or billed above their base are noted: 30 billed on a base of 25
    // gives "30,00" and an excess of 5,00 in the bubble.
    if (p.presta.isEmpty() || (qualif.isEmpty() && p.montantpaye <= p.baseremb)) continue;
    notes << (qualif.isEmpty() ? QString() : qualif + u' ') + p.montantpaye.texteEcran();
    QString b = QStringLiteral("%1 : %2 € facturés, base de remboursement %3 €")
                    .arg(p.presta.trimmed(), p.montantpaye.texteEcran(), p.baseremb.texteEcran());
    if (p.montantpaye > p.baseremb)
      b += QStringLiteral(", dépassement %1 €").arg((p.montantpaye - p.baseremb).texteEcran());
    if (!qualif.isEmpty()) b += QStringLiteral(" (qualificatif de dépense %1)").arg(qualif);
    bulles << b;
  }
  n.note = notes.join(QStringLiteral("  "));
  n.bulle = bulles.join(u'\n');
  return n;
}

}  // namespace velorand::caresheet
