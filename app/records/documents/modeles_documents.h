#pragma once
// The document models of the practitioner: the receipt (modlrecu.rtf), the
// examination request (modlbe.rtf) and the prior-agreement request
// (modlep.rtf). The model used is the practitioner's own copy in the program
// folder, named by the billing identifier followed by the model name, made
// from the shared model on first use.

#include "records/documents/valeurs_documents.h"

#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::documents {

// The models delivered with the program (modlrecu.rtf, modlbe.rtf,
// modlep.rtf, from data/modeles/): written into the program folder `racine`
// where missing; a model already there, perhaps the practice's own, is kept.
// Every new workspace gets them this way. Raises Erreur naming the model that
// could not be written.
void LivrerModeles(const QString& racine);

// noidentfac followed by cleidentfac of the current practitioner's row,
// empty when missing or shorter than 9 characters.
QString IdentifiantFacturation(ContexteApplication& ctx);

// The practitioner model's path, copied from the shared model when it does
// not exist yet; empty when neither exists. An identifier that is not a plain
// file name raises Erreur.
QString ModelePraticien(ContexteApplication& ctx, const QString& nomModele);

// What a fill reads beyond the context.
struct SourceDocument {
  FactureDocument facture;
  std::optional<QSqlRecord> patient;
  const ModeleFormulaire* formsoin = nullptr;
  qint32 numero = 0;  // the invoice of the saved copy; 0: the sheet's first
};

// The sheet in entry as a fill reads it: the invoice's date, its amounts
// summed over the act slots, the payments so far, the current patient row.
SourceDocument SourceFeuille(ContexteApplication& ctx, const ModeleFormulaire* formsoin);

// Edit mode: opens the practitioner model for editing. Fill mode: fills the
// document, keeps its numbered copy when [options] sauvegarderecu is 1, opens
// it and waits until the user says it is closed. A missing model is said
// ("Impossible de trouver le modèle de reçu"); any failure rises as Erreur.
void OuvrirModeleDocument(ContexteApplication& ctx, bool edition, const QString& nomModele, const QString& document,
                          const SourceDocument& source);
// Fills the document only; a missing model does nothing.
void ModeleRecuPraticien(ContexteApplication& ctx, const QString& nomModele, const QString& document,
                         const SourceDocument& source);

// Opens a file for the user: [options] utittx 1 with the desktop's handler;
// any other value with Orvopad of the program folder when there, else
// with the desktop's handler. `attendre` (a filled document): a modal box
// held until the user says the document is closed; where the desktop's
// handler is not asked for or the desktop has no program for the file, the
// program's own view (ctx.services.dossiers.apercuDocument) shows it instead and is the
// wait. False when nothing could open it (said, with the package to install).
bool OuvrirPourUtilisateur(ContexteApplication& ctx, const QString& fichier, bool attendre);

// Shows `fichier` in the program's own view (ctx.services.dossiers); false
// when no view is given (no window).
bool AfficherDocument(ContexteApplication& ctx, const QString& fichier);

// The saved copy of a filled receipt ("fse" + number on 6 digits + ".rtf"
// in the save folder), made when [options] sauvegarderecu is 1 and the
// folder exists.
void SauvegarderRecu(ContexteApplication& ctx, const QString& document, qint32 numero);

}  // namespace velorand::documents
