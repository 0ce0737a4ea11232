/*
 * Opens, fills and prints the documents for the current patient and care sheet. Commands that need
 * a patient first pass through Choisi, then combine a model with the values SourceFeuille draws
 * from the context and the form. Models and results are in the program folder, and the results
 * have fixed names, so a new document takes the place of the last one. DernierRecu depends on
 * this: it reopens the recu.rtf that ImprimerFacture names as its output.
 */
#include "shell/commandes_documents.h"

#include "common/bureau.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/programmes.h"
#include "records/documents/modeles_documents.h"
#include "shell/titre_shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace velorand::shell {

namespace {

// benec counts from 1, so 0 means no patient. The message is shown here, and callers only have to
// return on false.
bool Choisi(ContexteApplication& ctx, const QString& message) {
  if (ctx.cartes.benec > 0) return true;
  ctx.dialogues.message(kTitre, message);
  return false;
}

// The common stem of the blank PDF and its .fce field model; callers add the extension, so the two
// files must be named alike.
QString Formulaire(bool travail) { return travail ? QStringLiteral("s6905_01") : QStringLiteral("s3108_01"); }

}  // namespace

// Tries the exact name, then compares without case, which matters on disks that tell case apart:
// FCERFA.EXE is found for fcerfa.exe. The path returned keeps the spelling on disk, and an empty
// string means not found.
QString FichierDossier(const QString& dossier, const QString& nom) {
  const QDir d(dossier);
  if (d.exists(nom)) return d.filePath(nom);
  for (const QString& f : d.entryList(QDir::Files))
    if (f.compare(nom, Qt::CaseInsensitive) == 0) return d.filePath(f);
  return {};
}

// Needs no patient: the model itself is opened, with no output path and no source of values.
void EditerModele(ContexteApplication& ctx, const QString& nomModele) {
  documents::OuvrirModeleDocument(ctx, true, nomModele, {}, {});
}

void BonExamen(ContexteApplication& ctx, const ModeleFormulaire* formsoin) {
  if (!Choisi(ctx, QStringLiteral("Pas de patient en cours pour le bon d'examen : Choisissez un patient ou bien "
                                  "lisez une carte VITALE")))
    return;
  // Into the program folder, never into whatever folder the process stands in.
  documents::OuvrirModeleDocument(ctx, false, QStringLiteral("modlbe.rtf"),
                                  QDir(ctx.espace.racine).filePath(QStringLiteral("be.rtf")),
                                  documents::SourceFeuille(ctx, formsoin));
}

void ImprimerFacture(ContexteApplication& ctx, const ModeleFormulaire* formsoin) {
  if (!Choisi(ctx, QStringLiteral("Il faut au moins choisir un patient\n\rOu bien lire une carte VITALE"))) return;
  // Reset before the total is tested, so the flag is cleared even when no receipt follows.
  ctx.factures.constructeurs.miseenformeencours = false;
  // A total of zero or less ends the command without a message, and an earlier recu.rtf stays as
  // it was.
  if (ctx.feuille.facfse.mttotal.centimes() <= 0) return;
  documents::OuvrirModeleDocument(ctx, false, QStringLiteral("modlrecu.rtf"),
                                  QDir(ctx.espace.racine).filePath(QStringLiteral("recu.rtf")),
                                  documents::SourceFeuille(ctx, formsoin));
}

// Fills a prior-agreement form from three installed files: the blank PDF, its field model and the
// program that joins them.
void EntentePrealable(ContexteApplication& ctx, bool travail, const ModeleFormulaire* formsoin) {
  if (!Choisi(ctx, QStringLiteral("Choisissez d'abord un patient"))) return;
  const QString dossier = ctx.espace.racine;
  const QString pdf = FichierDossier(dossier, Formulaire(travail) + QStringLiteral(".pdf"));
  const QString fce = FichierDossier(dossier, Formulaire(travail) + QStringLiteral(".fce"));
  const QString filler = FichierDossier(dossier, QStringLiteral("fcerfa.exe"));
  // All three are checked before anything is written, so a missing one leaves the previous copies
  // intact. The expected name is kept beside each path because the path is empty when the file is
  // not found.
  for (const auto& [chemin, nom] : {std::pair{pdf, Formulaire(travail) + QStringLiteral(".pdf")},
                                    {fce, Formulaire(travail) + QStringLiteral(".fce")},
                                    {filler, QStringLiteral("fcerfa.exe")}})
    if (chemin.isEmpty()) {
      ctx.dialogues.message(kTitre, QStringLiteral("Le fichier %1 est introuvable dans le dossier du programme.")
                                        .arg(nom),
                            Dialogues::Icone::Exclamation);
      return;
    }
  const QString copie = QDir(dossier).filePath(QStringLiteral("vlCER.pdf"));
  // QFile::copy does not overwrite an existing file, so the last copy has to go first. If it
  // cannot be removed, the copy fails and the exception below reports it.
  QFile::remove(copie);
  if (!QFile::copy(pdf, copie))
    throw Erreur(75, QStringLiteral("Impossible de copier le formulaire vierge dans « %1 ».").arg(copie));
  const QString rempli = QDir(dossier).filePath(QStringLiteral("vlCer.fce"));
  const documents::SourceDocument s = documents::SourceFeuille(ctx, formsoin);
  documents::RemplirModeleRTF(fce, rempli,
                              documents::ValeursDocument(ctx, s.facture, s.patient, formsoin, QDate::currentDate()));
  // The filler receives only the filled field file. The PDF copy is not passed, so its fixed name
  // in the same folder matters.
  ExecuteFichier(ctx, filler, rempli);
}

void ModeleEntente(ContexteApplication& ctx, bool travail) {
  const QString pdf = FichierDossier(ctx.espace.racine, Formulaire(travail) + QStringLiteral(".pdf"));
  const QString fce = FichierDossier(ctx.espace.racine, Formulaire(travail) + QStringLiteral(".fce"));
  // Both files are required although only the .fce is opened. If one is missing the command ends
  // without a message, unlike EntentePrealable.
  if (pdf.isEmpty() || fce.isEmpty()) return;
  // The program the desktop registers for field models, never the text editor.
  ExecuteFichier(ctx, {}, fce);
}

void DernierRecu(ContexteApplication& ctx) {
  const QString recu = QDir(ctx.espace.racine).filePath(QStringLiteral("recu.rtf"));
  if (!QFileInfo::exists(recu)) {
    ctx.dialogues.message(kTitre, QStringLiteral("Dernier reçu non trouvé !"), Dialogues::Icone::Information);
    return;
  }
  // The installation's editor whenever it is there, whatever word processor the options name for the models.
  const QFileInfo editeur(QDir(ctx.espace.racine).filePath(QStringLiteral("Orvopad")));
  // The file must also be executable; one that is merely present would fail at launch. If the
  // program's own view reports false, the receipt goes to ExecuteFichier with no program named.
  if (!editeur.isFile() || !editeur.isExecutable()) {
    // The program's own view, with print and PDF: no word processor needed.
    if (!documents::AfficherDocument(ctx, recu)) ExecuteFichier(ctx, {}, recu);
    return;
  }
  QString erreur;
  // A result of zero or less means the start failed, and erreur then completes the message. The
  // receipt is passed as a separate argument, so spaces in the folder name need no quoting.
  if (ctx.programmesLances.Lancer({editeur.filePath(), {recu}}, ctx.espace.racine, &erreur) <= 0)
    ctx.dialogues.message(kTitre, QStringLiteral("Impossible de lancer l'éditeur Orvopad : ") + erreur,
                          Dialogues::Icone::Critique);
}

}  // namespace velorand::shell
