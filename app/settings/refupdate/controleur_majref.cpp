/*
 * Drives the form that updates one group of reference tables. The constructor fills the two paths
 * and the caption for the mode and connects the buttons; Start then checks the inputs, locks the
 * form, runs MajTablesReference on the base already open, and closes the window. The flag enCours_
 * is shared by both buttons and marks the time of the run. The window must set `fermer` and
 * `ceder` if it wants to be closed and repainted, as both are tested before use.
 */
#include "settings/refupdate/controleur_majref.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "settings/refupdate/majbaseref.h"
#include "settings/titre_parametres.h"
#include "velorand/utf8_qt.h"

#include <QFileInfo>

namespace velorand::settings::refupdate {

ModeleMajref::ModeleMajref() {
  ajouter({N("Label1"), GenreControle::Etiquette, {}, QStringLiteral("Base de référence")});
  ajouter({N(majref::kBaseReference), GenreControle::Texte});
  ajouter({N("Label2"), GenreControle::Etiquette, {}, QStringLiteral("Base Velorand")});
  ajouter({N(majref::kBaseVelorand), GenreControle::Texte});
  ajouter({N(majref::kTableAMettreAJour), GenreControle::Etiquette, {}, QStringLiteral("Mettre à jour la table :")});
  ajouter({N(majref::kDemarrer), GenreControle::Bouton, {}, QStringLiteral("&Démarrer la mise à jour")});
  ajouter({N(majref::kAnnuler), GenreControle::Bouton, {}, QStringLiteral("&Annuler")});
}

int SpecialiteImport(const ContexteApplication& ctx) {
  const DonneesCPS& cps = ctx.cartes.cps;
  // Index 0 is refused as well as anything past the end, so no selected situation gives 0, the
  // same as no speciality.
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return 0;
  const SSVbloc& g = cps.situcps[cps.situec];
  // Position 13 needs at least 14 fields; a shorter block, or text that is not a whole number,
  // gives 0 instead of an error.
  return g.champ.size() > 13 ? depuisAnsi(g.champ[13]).trimmed().toInt() : 0;
}

ControleurMajref::ControleurMajref(ContexteApplication& ctx, int mode, int specialiteImport)
    : ctx_(ctx), mode_(mode), specialite_(specialiteImport) {
  m_.definirTexte(N(majref::kBaseReference), ctx.espace.chemin(QStringLiteral("ref\\radid32iv.mdb")));
  const data::ParametresBases p = data::LireParametresBases(ctx.fichierinilocal, ctx.espace);
  // A server has no file on disk, and this flag lets the start skip the file test for it.
  baseFichier_ = !p.serveur.has_value();
  m_.definirTexte(N(majref::kBaseVelorand), p.serveur ? data::NomServeur(*p.serveur) : p.chemins.facturation);
  const QString legende = LegendeMajref(mode);
  // The empty caption stands for a mode the table of blocks does not offer, which is what makes
  // the window close by itself.
  if (legende.isEmpty())
    fermetureAutomatique_ = true;
  else
    m_.definirLegende(N(majref::kTableAMettreAJour), legende);
  m_.brancher(N(majref::kDemarrer), Evenement::Click, [this] { demarrer(); });
  m_.brancher(N(majref::kAnnuler), Evenement::Click, [this] {
    if (!enCours_ && fermer) fermer();
  });
}

// Closes the form after the message, so a refused start cannot be corrected and retried in the
// same window.
void ControleurMajref::refuser(const QString& texte) {
  ctx_.dialogues.message(kTitre, texte);
  if (fermer) fermer();
}

void ControleurMajref::demarrer() {
  // `ceder` can hand control back to the window in mid-run; this test keeps a second start from
  // nesting inside the first.
  if (enCours_) return;
  const QString reference = m_.c(N(majref::kBaseReference)).texte;
  const QString base = m_.c(N(majref::kBaseVelorand)).texte;
  if (reference.isEmpty() || !QFileInfo(reference).isFile()) return refuser(QStringLiteral("Base de donnée de référence invalide"));
  if (base.isEmpty() || (baseFichier_ && !QFileInfo(base).isFile()))
    return refuser(QStringLiteral("Base de donnée  invalide"));
  // The path shown may be valid while no base is open, and the run below dereferences this
  // pointer.
  if (!ctx_.bases) return refuser(QStringLiteral("Base de donnée  invalide"));
  enCours_ = true;
  m_.activer(N(majref::kDemarrer), false);
  m_.activer(N(majref::kAnnuler), false);
  // Set only after the run returns, so an error raised inside leaves it false and no restart is
  // asked for.
  bool faite = false;
  SignalerErreurs(ctx_, QStringLiteral("Mise à jour des tables de référence"), [&] {
    // The open base, the one Text2 shows (it cannot be edited there).
    MajTablesReference(
        *ctx_.bases, ctx_.dialogues, reference, mode_, specialite_,
        [this](const QString& texte) {
          m_.definirLegende(N(majref::kTableAMettreAJour), texte);
          if (ceder) ceder();
        },
        [this](const QString& ligne) { EcrireJournal(ctx_, ligne); });
    faite = true;
  });
  enCours_ = false;
  m_.activer(N(majref::kDemarrer), true);
  m_.activer(N(majref::kAnnuler), true);
  if (fermer) fermer();
  // A run that failed changed nothing: no restart to ask for.
  if (faite)
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Vous devez redémarrer Velorand pour que les modifications soient prises en compte"));
}

}  // namespace velorand::settings::refupdate
