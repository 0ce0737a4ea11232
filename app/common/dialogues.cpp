/*
 * Turns a style word into the icon, buttons and default position that message() takes, and lists
 * the answers of each button set.
 */
#include "common/dialogues.h"

#include <QList>

namespace velorand {

Dialogues::Reponse Dialogues::messageStyle(const QString& titre, const QString& texte, int style) {
  const int b = style & 0x7;
  // Three bits can also hold 6 and 7, which name no button set; they fall back to OK alone.
  const Boutons boutons = b <= 5 ? static_cast<Boutons>(b) : Boutons::Ok;
  Icone icone = Icone::Aucune;
  switch (style & 0x70) {
    case 16: icone = Icone::Critique; break;
    case 32: icone = Icone::Question; break;
    case 48: icone = Icone::Exclamation; break;
    case 64: icone = Icone::Information; break;
    default: break;
  }
  // Style 292 (256 + 32 + 4) gives 1 here: Yes and No, with No as the default.
  const int parDefaut = (style & 0x300) >> 8;
  return message(titre, texte, icone, boutons, parDefaut);
}

QList<Dialogues::Reponse> Dialogues::reponsesPossibles(Boutons boutons) {
  switch (boutons) {
    case Boutons::Ok: return {Ok};
    case Boutons::OkAnnuler: return {Ok, Annuler};
    case Boutons::AbandonReessayerIgnorer: return {Abandon, Reessayer, Ignorer};
    case Boutons::OuiNonAnnuler: return {Oui, Non, Annuler};
    case Boutons::OuiNon: return {Oui, Non};
    case Boutons::ReessayerAnnuler: return {Reessayer, Annuler};
  }
  return {Ok};
}

}  // namespace velorand
