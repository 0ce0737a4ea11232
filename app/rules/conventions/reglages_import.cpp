/*
 * Sets up the import of convention files, either copied by hand into a folder or received in the
 * practitioner's mailbox. The model lays out the two cases; the controller fills them in
 * Form_Load, which finds the practitioner's billing identifier first, because the folder, the text
 * for the insurer and the settings key of the sender list depend on it. The sender list is read at
 * load and written back when the form is closed with its button. Folder, mail address and file
 * processing come from ServicesImportConventions, where each function may be left empty.
 */
#include "rules/conventions/reglages_import.h"

#include "common/bureau.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/dialogues.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/codes_praticien.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QUrl>

namespace velorand::rules::complementaires {

namespace {

using G = GenreControle;

// The one place that names the settings file, so that reading, writing and the failure message all
// speak of the same path.
QString Orvosv32(ContexteApplication& ctx) { return ctx.espace.profil(QStringLiteral("orvosv32.ini")); }

}  // namespace

// One key for each billing identifier, cut to its first 8 characters after trimming: " 123456789"
// gives "EmetteursDeConfiance12345678". Reading and writing both build the key here, so a change
// would leave lists already saved under the old key unread.
QString CleEmetteursDeConfiance(const QString& noidentfac) {
  return QStringLiteral("EmetteursDeConfiance") + noidentfac.trimmed().left(8);
}

// An absent key gives an empty list. The temporary byte array lives until the end of the full
// expression, so its pointer holds during the call; keeping constData() in a variable beforehand
// would leave it dangling.
QString LireEmetteursDeConfiance(ContexteApplication& ctx, const QString& noidentfac) {
  return LireTexte(Orvosv32(ctx), "Conventions", CleEmetteursDeConfiance(noidentfac).toLatin1().constData(), {},
                   kLongueurEmetteurs + 1);
}

// The result has to be looked at: Command1_Click relies on false to ask before the typed list is
// lost.
bool EcrireEmetteursDeConfiance(ContexteApplication& ctx, const QString& noidentfac, const QString& liste) {
  return EcrireTexte(Orvosv32(ctx), "Conventions", CleEmetteursDeConfiance(noidentfac).toLatin1().constData(), liste);
}

ModeleParamImportConventions::ModeleParamImportConventions() : ModeleReglages({QStringLiteral("ParamImportConventions")}) {
  placer({N(paramimport::kCadreManuel), G::Cadre, {}, N("Cas 1 : Intégration de fichiers normés récupérés MANUELLEMENT :"), {},
          QRect(120, 120, 9495, 1215)});
  placer({N("Label1"), G::Etiquette, N(paramimport::kCadreManuel), N("1)  Copier le ou les fichiers récupérés dans le dossier "), {},
          QRect(240, 360, 3735, 255)});
  // This caption is only a start: Form_Load replaces it with the path of the folder.
  placer({N(paramimport::kOuvrirDossier), G::Bouton, N(paramimport::kCadreManuel), N("Ouvrir le dossier"), {}, QRect(4020, 300, 5235, 315)});
  placer({N("Label2"), G::Etiquette, N(paramimport::kCadreManuel), N("2)  Cliquer sur le bouton  ====================>"), {},
          QRect(240, 780, 3735, 255)});
  placer({N(paramimport::kAnalyserDossier), G::Bouton, N(paramimport::kCadreManuel), N("Analyser le dossier maintenant"), {}, QRect(4020, 720, 5235, 315)});
  placer({N(paramimport::kCadreMessagerie), G::Cadre, {},
          N("Cas 2 : L'organisme d'assurance complémentaire peut envoyer les fichiers normés dans votre boite aux "
            "lettres SESAM-Vitale :"),
          {}, QRect(120, 1500, 9495, 3735)});
  placer({N("Label3"), G::Etiquette, N(paramimport::kCadreMessagerie),
          N("1)  Transmettre à l'organisme d'assurance complémentaire les informations suivantes :"), {},
          QRect(240, 300, 9000, 255)});
  // The two texts are several lines: the window gives their widgets.
  placer({N(paramimport::kInformationsATransmettre), G::Invisible, N(paramimport::kCadreMessagerie), {}, {}, QRect(420, 600, 8895, 915)});
  placer({N("Label4"), G::Etiquette, N(paramimport::kCadreMessagerie),
          N("2)  Ajouter la boite aux lettre de l'organisme d'assurance complémentaire à la liste des émetteurs "
            "autorisés ci-dessous :"),
          {}, QRect(240, 1620, 9000, 255)});
  placer({N("Label5"), G::Etiquette, N(paramimport::kCadreMessagerie),
          N("(Les différentes adresses doivent être séparées par une virgule ou un point-virgule)"), {},
          QRect(420, 1860, 8895, 255)});
  placer({N(paramimport::kEmetteursAutorises), G::Invisible, N(paramimport::kCadreMessagerie), {}, {}, QRect(420, 2160, 8895, 915)});
  placer({N("Label6"), G::Etiquette, N(paramimport::kCadreMessagerie),
          N("3)  Les fichiers normés reçus seront intégrés dés réception lors de la télétransmission ('Transmettre "
            "maintenant')"),
          {}, QRect(240, 3240, 9000, 255)});
  placer({N(paramimport::kFermer), G::Bouton, {}, N("&Fermer"), {}, QRect(8400, 5340, 1215, 375)});
}

// The handlers capture this, so the controller must not move once built, and ctx must outlive it.
ControleurParamImportConventions::ControleurParamImportConventions(ContexteApplication& ctx, qint32 idps,
                                                                   ServicesImportConventions services)
    : ctx_(ctx), idps_(idps), services_(std::move(services)) {
  m_.brancher(N(paramimport::kFermer), Evenement::Click, [this] { Command1_Click(); });
  m_.brancher(N(paramimport::kOuvrirDossier), Evenement::Click, [this] { Command2_Click(); });
  m_.brancher(N(paramimport::kAnalyserDossier), Evenement::Click, [this] { Command3_Click(); });
  // At most what the settings file keeps under one key.
  m_.brancher(N(paramimport::kEmetteursAutorises), Evenement::Change, [this] {
    // Cutting the text may raise Change again; the length then equals the limit, so the handler
    // stops there.
    const QString& t = m_.c(N(paramimport::kEmetteursAutorises)).texte;
    if (t.size() > kLongueurEmetteurs) m_.definirTexte(N(paramimport::kEmetteursAutorises), t.left(kLongueurEmetteurs));
  });
}

// Returns false, after a message, when no usable identifier is found; the controls are then left
// unfilled.
bool ControleurParamImportConventions::Form_Load() {
  QString cle, specialite;
  if (ctx_.bases) {
    QSqlQuery q = ctx_.bases->executer(
        N("select noidentfac, cleidentfac, specialite from praticien where idps = ? and noidentfac is not null and "
          "cleidentfac is not null"),
        {idps_});
    while (q.next()) {
      // The query removes Nulls, but a column holding only blanks passes it, so both parts are
      // tested again after trimming.
      if (NZChaine(q.value(0)).trimmed().isEmpty() || NZChaine(q.value(1)).trimmed().isEmpty()) continue;
      noidentfac_ = NZChaine(q.value(0)).trimmed();
      cle = NZChaine(q.value(1)).trimmed();
      // The code as stored ("01"), the text the insurer is given.
      specialite = NZChaine(q.value(2));
      // The first row with both an identifier and a key wins; later ones are not read.
      break;
    }
  }
  if (noidentfac_.isEmpty()) {
    // Without the practitioner's mailbox there is nothing to set up.
    ctx_.dialogues.message(parcours::kTitreReglages,
                           N("Erreur grave : Impossible de récupérer l'identification de facturation du praticien en "
                             "cours"),
                           Dialogues::Icone::Critique);
    return false;
  }
  // A code "01" is looked up as 1 but shown to the insurer as "01". The database can be
  // dereferenced here because specialite is filled only from its query.
  const QString libelle = specialite.isEmpty() ? QString() : data::LibelleSpecialite(*ctx_.bases, specialite.toInt());
  // A missing service gives an empty folder, for which Command2_Click does nothing.
  dossier_ = services_.dossierConventions ? services_.dossierConventions(noidentfac_) : QString();
  const QString adresse = services_.adresseMail ? services_.adresseMail(idps_) : QString();
  const QString fin = N("\r\n");
  // Identifier and key are joined without a separator, as one number, and each item takes its own
  // line.
  const QString info = N("Identifiant : ") + noidentfac_ + cle + fin + N("Spécialité : ") + specialite + N(" (") +
                       libelle + N(")") + fin + N("Socle Technique de Référence : ") + N("1.40.9.1") + fin +
                       N("Boite aux lettres SESAM-Vitale : ") + adresse + fin;
  // The button carries the path itself, so the user sees where to copy the files.
  m_.definirLegende(N(paramimport::kOuvrirDossier), QDir::toNativeSeparators(dossier_));
  m_.definirTexte(N(paramimport::kInformationsATransmettre), info);
  // Read only now, since the key is built from noidentfac_.
  m_.definirTexte(N(paramimport::kEmetteursAutorises), LireEmetteursDeConfiance(ctx_, noidentfac_));
  return true;
}

void ControleurParamImportConventions::Command1_Click() {
  // One line in the settings file: a line break typed between two addresses separates them.
  QString liste = m_.c(N(paramimport::kEmetteursAutorises)).texte.trimmed();
  // A run of line breaks becomes one separator: two addresses on separate lines, even with a blank
  // line between them, are joined by a single ";". The trim above keeps a break at the end from
  // adding a last empty entry.
  liste.replace(QRegularExpression(N("[\r\n]+")), N(";"));
  // A list that cannot be kept is dropped only when the user says so.
  if (!EcrireEmetteursDeConfiance(ctx_, noidentfac_, liste) &&
      ctx_.dialogues.message(parcours::kTitreReglages,
                             N("La liste des émetteurs de confiance n'a pas pu être enregistrée dans %1.\r\n\r\n"
                               "Fermer sans l'enregistrer ?")
                                 .arg(QDir::toNativeSeparators(Orvosv32(ctx_))),
                             Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  // Reached when the list was written, or when the user agreed to close without it.
  if (fermeture) fermeture();
}

// The tests run in order and stop at the first failure: the folder is not opened if it could not
// be made, and a context without a desktop ends in the same message.
void ControleurParamImportConventions::Command2_Click() {
  if (dossier_.isEmpty()) return;
  // The folder the user is asked to copy into is made when missing; the
  // desktop opens it, no command line is run.
  const bool ok = QDir().mkpath(dossier_) && ctx_.bureau && ctx_.bureau->OuvrirUrl(QUrl::fromLocalFile(dossier_));
  if (!ok)
    ctx_.dialogues.message(parcours::kTitreReglages,
                           N("Le dossier %1 n'a pas pu être ouvert.").arg(QDir::toNativeSeparators(dossier_)),
                           Dialogues::Icone::Exclamation);
}

void ControleurParamImportConventions::Command3_Click() {
  // One list for both loops, so that exactly the buttons turned off are turned on again.
  const char* const boutons[] = {paramimport::kFermer, paramimport::kOuvrirDossier, paramimport::kAnalyserDossier};
  for (const char* b : boutons) m_.activer(N(b), false);
  if (occupe) occupe(true);
  // Runs on every way out, an exception included, so the form cannot stay disabled or marked busy.
  // It is set before the processing starts, and it uses this object and boutons, which must both
  // still exist when the function ends.
  const auto fin = qScopeGuard([&] {
    if (occupe) occupe(false);
    for (const char* b : boutons) m_.activer(N(b), true);
  });
  // Called directly, so the buttons stay disabled until it returns. Without this service the click
  // only turns them off and on again.
  if (services_.traiterFichiers) services_.traiterFichiers();
}

}  // namespace velorand::rules::complementaires
