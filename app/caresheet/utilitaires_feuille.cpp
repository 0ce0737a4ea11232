/*
 * Decides whether the current care sheet may be dropped, and clears it for a new one.
 * NouvelleFeuille first passes through LaisserFeuilleEnCours, which asks only if a line holds
 * acts, and calls ViderPourNouvelleFeuille once the sheet may go. The form is reached through an
 * interface, while the shared flags live in the application context. Separate helpers read a date
 * setting, label care-pathway codes and build LIKE patterns.
 */
#include "caresheet/utilitaires_feuille.h"

#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/profil.h"

namespace velorand::caresheet {

bool DateFeuilleLibre(const ContexteApplication& ctx) {
  // The default of 0 means that a missing key does not allow another date; only the value 1 does.
  return LireEntier(ctx.espace.profil(QStringLiteral("vlsoin.ini")), "general", "autoriserdatedifferente", 0) == 1;
}

bool FeuilleContientActes(const EtatFeuille& feuille) {
  for (const lignesaisie& l : feuille.saisiefse)
    if (!l.prestasaisie.isEmpty()) return true;
  return false;
}

bool FeuilleEnUsage(const ContexteApplication& ctx) {
  return ctx.cartes.benec != 0 || FeuilleContientActes(ctx.feuille) || !ctx.reglements.lignesreglement.isEmpty() ||
         ctx.scrutation.importxmlencours;
}

bool LaisserFeuilleEnCours(ContexteApplication& ctx, const std::function<int()>& stockerBrouillon) {
  // Acts typed on any line, not only the first two, are lost with the sheet:
  // asked about whatever line holds them.
  if (!FeuilleContientActes(ctx.feuille)) return true;
  const QString titre = QStringLiteral("Velorand");
  const QString attention = QStringLiteral("Attention la feuille précédente va être annulée !");
  // The function is tested first because calling an empty std::function throws. In this branch any
  // answer other than OK keeps the sheet.
  if (!stockerBrouillon || ctx.parametres.brouillonsactifs != 1 || ctx.cartes.benec == 0)
    return ctx.dialogues.message(titre, attention, Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) ==
           Dialogues::Ok;
  // Drafts on: the typed work may be kept in the draft rather than lost.
  const Dialogues::Reponse r = ctx.dialogues.message(
      titre,
      attention + QStringLiteral("\r\nSes actes ne sont pas enregistrés : voulez-vous la garder dans le brouillon ?"
                                 "\r\n\r\nOui : la garder dans le brouillon\r\nNon : l'abandonner\r\n"
                                 "Annuler : revenir à la feuille"),
      Dialogues::Icone::Question, Dialogues::Boutons::OuiNonAnnuler);
  if (r == Dialogues::Non) return true;
  // Non has already returned, so anything left other than Oui counts as going back to the sheet.
  if (r != Dialogues::Oui) return false;
  // A draft refused (its own message said why) keeps the sheet on screen.
  return stockerBrouillon() == -1;
}

// The caller must have settled the fate of typed acts beforehand. The tests compare the order of
// the form calls, so moving one breaks them.
void ViderPourNouvelleFeuille(ContexteApplication& ctx, FormulaireNouvelleFeuille& formulaire) {
  formulaire.BasculerPanneauActes();
  formulaire.InitialiserFeuilleSoins();
  formulaire.AfficherPrescripteur();
  formulaire.ViderReglement();
  formulaire.PlacerFocusDebut();
  formulaire.Ceder(100);
  ctx.scrutation.scrutationvitale = true;
  formulaire.CurseurParDefaut();
  ctx.feuille.prescripteurmodifie = false;
}

bool NouvelleFeuille(ContexteApplication& ctx, FormulaireNouvelleFeuille& formulaire,
                     const std::function<int()>& stockerBrouillon) {
  // The question comes before any change, so a cancel leaves both form and context as they were.
  if (!LaisserFeuilleEnCours(ctx, stockerBrouillon)) return false;
  ViderPourNouvelleFeuille(ctx, formulaire);
  return true;
}

QString LibelleParcoursSoins(const QString& code) {
  static const QHash<QString, QString> libelles = {
      {QStringLiteral("T"), QStringLiteral("Médecin traitant")},
      {QStringLiteral("R"), QStringLiteral("Médecin traitant remplacé")},
      {QStringLiteral("D"), QStringLiteral("Accès direct spécifique")},
      {QStringLiteral("H"), QStringLiteral("Hors résidence")},
      {QStringLiteral("O"), QStringLiteral("Orienté par médecin traitant")},
      {QStringLiteral("S"), QStringLiteral("Hors parcours ou hors Accès direct spécifique")},
      {QStringLiteral("U"), QStringLiteral("Urgence")},
  };
  // The code is passed as its own default, so an unknown one comes back unchanged.
  return libelles.value(code, code);
}

// Wildcards are translated, and characters special to LIKE are escaped so that they match
// themselves: "A?_5*" becomes "A_\_5%". SQLite has no default escape character, so a query there
// needs an ESCAPE clause naming the backslash.
QString MotifLike(const QString& motif) {
  QString like;
  for (QChar c : motif) {
    if (c == u'*') like += u'%';
    else if (c == u'?') like += u'_';
    else if (c == u'%' || c == u'_' || c == u'\\') like += QStringLiteral("\\") + c;
    else like += c;
  }
  return like;
}

}  // namespace velorand::caresheet
