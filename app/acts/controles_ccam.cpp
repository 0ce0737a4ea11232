/*
 * Fills the control table carried by a work line and judges recorded errors against it.
 * CTRLCCAM_InitTableControles copies the fixed definitions into the line, AjouterErreurCCAM takes
 * a slot's message from there, and CTRLCCAM_ErreursToutesForcees later reads its flags. The table
 * must therefore be filled before errors relying on its messages are added. Errors name a line by
 * its number from 1, so its place must not change in between.
 */
#include "acts/controles_ccam.h"

#include "common/contexte.h"

namespace velorand::acts {

namespace {

// A slot is identified by its place in the array, not by its code: CC8 is in slots 0 and 1, CC7 in
// 29 and 39. An empty pair still counts as a slot and keeps the later ones in place.
struct DefinitionControle {
  const char* code;
  const char* message;  // UTF-8, trailing blanks kept
};

// Slots 0 to 41, in order.
constexpr DefinitionControle kControles[42] = {
    {"CC8", "Cet acte n'existe pas dans le référentiel : "},
    {"CC8", "Acte non valide à la date des soins : "},
    {"RC1", "Code activité spécifié incompatible avec l'acte : "},
    {"RC2", "Acte incompatible avec la phase de traitement spécifiée : "},
    {"CC9", "Modificateur inconnu : "},
    {"CC9B", "Modificateur inconnu : "},
    {"CC1", "Les libellés sont renvoyés par la fonction"},
    {"TC2", "Justificatif d'exonération saisi différent du justificatif d'exonération calculé : "},
    {"TC3", "Justificatif d'exonération saisi différent du justificatif d'exonération calculé : "},
    {"TC1", "Justificatif d'exonération saisi différent du justificatif d'exonération calculé : "},
    {"", ""},
    {"", ""},
    {"RC3", "Acte incompatible avec le code modificateur"},
    {"RC4", "Code modificateur incompatible avec l'age du bénéficiaire : "},
    {"RC5", "Acte incompatible avec la spécialité de l'exécutant : "},
    {"RC6", "Frais de déplacement incompatibles avec l'acte CCAM : "},
    {"RC7", "Acte nécessitant une entente préalable : "},
    {"RC8", "Compatibilité CCAM / Nature d'assurance"},
    {"RC9", "Incompatibilité entre un acte et l'agrément radio de l'éxécutant : "},
    {"RC11", "Date d'exécution incompatible avec le modificateur Férie : "},
    {"RC12", "Controle de compatibilité entre deux modificateurs"},
    {"RC13", "Acte incompatible avec l'age du bénéficiaire : "},
    {"RC14", "Les libellés sont renvoyés par la fonction"},
    {"", ""},
    {"RC16", "Les libellés sont renvoyés par la fonction"},
    {"RC18", "Ce code modificateur ne peut pas être indiqué plus d'une fois sur l'ensemble de la facture : "},
    {"CC3", "Acte complémentaire ne pouvant être facturé seul : "},
    {"CC5", ""},
    {"", ""},
    {"CC7", "Code regroupement incorrect pour l'acte : "},
    {"CC11", "Demande de remboursement exceptiionnel"},
    {"CC12", ""},
    {"CC13", "Renseignement des modificateurs pour les AMC impossible"},
    {"CC14", "Acte avec supplément de charge en cabinet. Vous devez indiquer C dans la colonne SC"},
    {"CC15", ""},
    {"CC16", "La date de naissance du bénéficiaire est postérieure à la date des soins"},
    {"RC15", "Les libellés sont renvoyés par la fonction"},
    {"RC17", "Les libellés sont renvoyés par la fonction"},
    {"X1", "Saisie des numéros de dents traitées invalide"},
    {"CC7", "Code regroupement obligatoire pour la prestation : "},
    {"CX3", "Code justificatif d'exonération obligatoire pour la prestation : "},
    {"CX4", "Date d'entente préalable ou date de demande d'entente préalable invalide pour la prestation : "},
};

constexpr int kParFacture[] = {36, 37, 24, 6, 35};
// Read as a set, so the order has no effect. Slots 36 and 37, where the compatibility rule puts
// its findings, are absent: the table leaves them impossible to force.
constexpr int kForcables[] = {14, 9, 1, 2, 3, 4, 5, 7, 8, 13, 17, 20, 25, 12, 6, 30, 29, 27, 33, 22};

// The work line `ligne` (from 1) and its slot `controle`, when both exist.
const ControleCCAM* Controle(const ContexteApplication& ctx, qint32 ligne, qint32 controle) {
  const auto& lignes = ctx.actes.saisiedetail.lignesCCAM;
  if (ligne < 1 || ligne > lignes.size() || controle < 0 || controle > DernierControleCCAM) return nullptr;
  return &lignes[ligne - 1].controles[static_cast<std::size_t>(controle)];
}

}  // namespace

void CTRLCCAM_InitTableControles(lignetravailCCAM& ligne, bool raz) {
  auto& c = ligne.controles;
  // Slot 0's message doubles as the mark of a filled table, so its definition above must not be
  // empty, or each call would fill the table again and reset its forcable and parligne flags.
  if (c[0].message.isEmpty()) {
    for (int i = 0; i < 42; ++i) {
      c[static_cast<std::size_t>(i)].code = QString::fromUtf8(kControles[i].code);
      c[static_cast<std::size_t>(i)].message = QString::fromUtf8(kControles[i].message);
      c[static_cast<std::size_t>(i)].forcable = false;
      c[static_cast<std::size_t>(i)].parligne = true;
    }
    for (int i : kParFacture) c[static_cast<std::size_t>(i)].parligne = false;
    for (int i : kForcables) c[static_cast<std::size_t>(i)].forcable = true;
  }
  // Outside the filling, so a table filled earlier is cleared as well; with raz false the forced
  // flags stay as they are, even on a first fill.
  if (raz)
    for (int i = 0; i < 42; ++i) c[static_cast<std::size_t>(i)].force = false;
}

void CTRLCCAM_InitTableControles(ContexteApplication& ctx, qint32 ligne, bool raz) {
  auto& lignes = ctx.actes.saisiedetail.lignesCCAM;
  if (ligne < 1 || ligne > lignes.size()) return;
  CTRLCCAM_InitTableControles(lignes[ligne - 1], raz);
}

void AjouterErreurCCAM(ContexteApplication& ctx, const QString& texte, qint32 ligne, qint32 controle,
                       const QString& message) {
  ErreurCCAM e{ligne, controle, message};
  if (message.isEmpty()) {
    const ControleCCAM* c = Controle(ctx, ligne, controle);
    // The message's trailing blank separates it from texte: slot 4 with "Z" gives "Modificateur
    // inconnu : Z". When the line or slot does not exist, texte stands alone and the error is
    // still recorded.
    e.message = (c ? c->message : QString()) + texte;
  }
  ctx.actes.erreursCCAM.append(e);
}

bool CTRLCCAM_ErreursToutesForcees(const ContexteApplication& ctx) {
  for (const ErreurCCAM& e : ctx.actes.erreursCCAM) {
    // An error naming no work line cannot be forced.
    const ControleCCAM* c = Controle(ctx, e.ligne, e.controle);
    if (!c || !c->forcable || !c->force) return false;
  }
  return true;
}

}  // namespace velorand::acts
