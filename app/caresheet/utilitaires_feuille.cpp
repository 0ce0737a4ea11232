#include "caresheet/utilitaires_feuille.h"

#include "caresheet/saisie_actes.h"
#include "common/contexte.h"

namespace velorand {

bool FeuilleContientActes(const EtatFeuille& feuille) {
  for (const lignesaisie& l : feuille.saisiefse)
    if (!l.prestasaisie.isEmpty()) return true;
  return false;
}

bool NouvelleFeuille(ContexteApplication& ctx, FormulaireNouvelleFeuille& formulaire) {
  // Acts typed on any line, not only the first two, are lost by a new sheet.
  if (FeuilleContientActes(ctx.feuille) &&
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Attention la feuille précédente va être annulée !"),
                            Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) != Dialogues::Ok)
    return false;
  formulaire.BasculerPanneauActes();
  formulaire.InitialiserFeuilleSoins();
  formulaire.AfficherPrescripteur();
  formulaire.ViderReglement();
  formulaire.PlacerFocusDebut();
  formulaire.Ceder(100);
  ctx.scrutation.scrutationvitale = true;
  formulaire.CurseurParDefaut();
  ctx.feuille.prescripteurmodifie = false;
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
  return libelles.value(code, code);
}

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

}  // namespace velorand
