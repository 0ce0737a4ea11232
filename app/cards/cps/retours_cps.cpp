/*
 * Translates a reader return code into an action for the reading loop and, for most failures, a
 * message to show. RetourLectureCPS looks the code up in a constant table, then falls back on
 * ranges for codes without a row; depuis builds the result from a row. TraiteRetourLectureCPS adds
 * the display and hands back only the action, so a caller's loop depends on the table for whether
 * it stops, tries again or forgets the PIN.
 */
#include "cards/cps/retours_cps.h"

#include "common/saut_ligne.h"

namespace velorand::cards::cps {

namespace {

// One row of the table. A null line is left out of the message, and a row whose three lines are
// null gives an empty message, so nothing is shown for it.
struct Ligne {
  int code;
  ActionLecture action;
  const char16_t* ligne1;
  const char16_t* ligne2;
  const char16_t* ligne3;
  // True offers OK and Annuler instead of OK alone. The button pressed is not read back by
  // TraiteRetourLectureCPS, so the action stays the row's own.
  bool okAnnuler;
};

using A = ActionLecture;
const char16_t* const kAutreAppli = u"Une autre application utilise le lecteur de carte, impossible de l'utiliser.";
const char16_t* const kVerifier = u"Vérifier si elle est bien introduite et recommencez";
const char16_t* const kAttendre = u"Attendez la fin de cette action et recommencez la lecture";
const char16_t* const kDistributeur = u"Appelez votre distributeur VELORAND";
const QString kLFCR = QStringLiteral("\n\r");

// In the order they are tested; the first that matches decides.
const Ligne kTable[] = {
    {0x0000, A::Lue, nullptr, nullptr, nullptr, false},
    {0x0004, A::Arret, kAutreAppli, nullptr, nullptr, false},
    {0x0008, A::Arret, kAutreAppli, nullptr, nullptr, false},
    {0x0040, A::Arret, u"Echange abandonné par le lecteur. Le lecteur a été réinitialisé.", nullptr, nullptr, false},
    {0x0200, A::Arret, u"Erreur de protocole pendant un échange avec le lecteur.", nullptr, nullptr, false},
    {0x0400, A::Arret, u"Le lecteur de cartes SESAM-Vitale ne répond pas.", nullptr, nullptr, false},
    {0x0800, A::Arret,
     u"Ouverture de session lecteur impossible : une session liant la ressource à une autre application est déjà "
     u"ouverte par la même fonction.",
     nullptr, nullptr, false},
    {0x8008, A::Arret,
     u"Ouverture de session lecteur impossible : le GALSS ou le PSS n'est pas correctement initialisé.", nullptr,
     nullptr, false},
    {0x8FFF, A::Arret, u"Fonctionnalités du GALSS inaccessibles.", nullptr, nullptr, false},
    {0xF001, A::Arret, u"Carte CPS absente", kVerifier, nullptr, false},
    {0xF030, A::Reessayer, u"Erreur lecteur de cartes", u"Vérifier si la carte est bien introduite et recommencez",
     nullptr, false},
    {0xF005, A::Reessayer, u"Carte retirée du lecteur", kVerifier, nullptr, false},
    {0xF002, A::Arret, u"Votre carte semble invalidée", u"Vérifiez-là avant de continuer",
     u"Vérifiez également la date de votre lecteur SESAM-Vitale.", false},
    {0xF004, A::Arret, u"Votre carte est introduite à l'envers", u"ou bien elle est invalidée",
     u"Vérifiez-là avant de continuer", false},
    {0xF003, A::OublierPin, nullptr, nullptr, nullptr, false},
    {0xF022, A::Reessayer, u"Sécurisation d'une série de lots en cours", kAttendre, nullptr, true},
    {0xF031, A::OublierPin, u"Délai de saisie du code porteur dépassé", u"Vous avez deux minutes pour saisir ce code.",
     nullptr, false},
    {0xF101, A::Reessayer, u"Nom de ressource inexistant dans le fichier de configuration",
     u"Verifiez votre configuration ou appelez votre installateur", nullptr, false},
    {0xF0FF, A::Reessayer, u"Message du lecteur incohérent.", nullptr, nullptr, false},
    {0xF800, A::Arret, u"Zone de mémoire non allouée", kDistributeur, nullptr, false},
    {0xF801, A::Reessayer, u"Erreur d'allocation de la zone de mémoire en sortie",
     u"Fermez toutes les applications inutiles avant de continuer", nullptr, false},
    {0xF802, A::Arret, u"Format d'un paramètre d'entree incorrect", kDistributeur, nullptr, false},
    {0xFF00, A::Reessayer, u"Le lecteur de carte est en mode sécurisation des lots", kAttendre, nullptr, false},
};

// The first line starts the message and the next ones each bring their separator before them, so a
// row with one line has no trailing break.
RetourLecteurCPS depuis(const Ligne& l) {
  RetourLecteurCPS r;
  r.action = l.action;
  // Lines are joined by a line feed then a carriage return; the last
  // sentence of 0xF002 comes after a carriage return then a line feed.
  if (l.ligne1) r.message = QString::fromUtf16(l.ligne1);
  if (l.ligne2) r.message += kLFCR + QString::fromUtf16(l.ligne2);
  // The row is recognised by its code here, so changing the code 0xF002 in the table means
  // changing it here too.
  if (l.ligne3) r.message += (l.code == 0xF002 ? SautLigne() : kLFCR) + QString::fromUtf16(l.ligne3);
  r.boutons = l.okAnnuler ? Dialogues::Boutons::OkAnnuler : Dialogues::Boutons::Ok;
  return r;
}

}  // namespace

QString MessageLecteurIncoherent() {
  return QStringLiteral("Message du lecteur incohérent") + kLFCR +
         QStringLiteral("Eteignez le lecteur puis mettez-le sous tension, et attendez le message ATTENTE ORDRE");
}

// The table comes first, so 0xFF00 gets its own row and the range below starts just after it:
// 0xFF01 to 0xFFFF share the internal error text.
RetourLecteurCPS RetourLectureCPS(int code) {
  for (const Ligne& l : kTable)
    if (l.code == code) return depuis(l);
  // The defaults of the structure serve codes that nothing below matches: 0x0001, or a negative
  // code, asks for another attempt with no message. A caller that loops on this answer therefore
  // needs its own limit on attempts.
  RetourLecteurCPS r;
  if (code > 0xFF00 && code <= 0xFFFF) {
    r.message = QStringLiteral("Erreur interne aux services SESAM-VITALE") + kLFCR + QString::fromUtf16(kDistributeur);
  } else if (code > 0xFFFF) {
    // No reader answers beyond 16 bits: the exchange itself went wrong.
    r.message = MessageLecteurIncoherent();
  }
  return r;
}

ActionLecture TraiteRetourLectureCPS(Dialogues& dialogues, int code) {
  const RetourLecteurCPS r = RetourLectureCPS(code);
  // An empty message opens no dialog, which keeps a successful reading (0x0000) and the 0xF003
  // answer silent here.
  if (!r.message.isEmpty()) dialogues.message(QStringLiteral("Velorand"), r.message, Dialogues::Icone::Aucune, r.boutons);
  return r.action;
}

}  // namespace velorand::cards::cps
