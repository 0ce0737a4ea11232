/*
 * Finds or makes the practitioner's RTF model, fills it from the sheet in entry, keeps a numbered
 * copy and opens the result. A fill runs through ModelePraticien, Remplir, SauvegarderRecu and
 * OuvrirPourUtilisateur in that order, so the copy is taken before the user can alter the opened
 * document. A fill finds a model only if LivrerModeles or an earlier run has left one in the
 * program folder. Failed installs and copies rise as Erreur, while a document that no program can
 * open is told in a message box.
 */
#include "records/documents/modeles_documents.h"
#include "common/fichiers.h"

#include "common/bureau.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "caresheet/reglements/etat_reglements.h"
#include "records/fiche_patient.h"
#include "common/erreur.h"
#include "common/profil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUrl>

namespace velorand::documents {

namespace {

const QString kTitre = QStringLiteral("Velorand");

// The name is partly built from database values: a separator or a dot name would make
// QDir::filePath lead to something other than a file of the program folder.
bool NomSimple(const QString& nom) {
  return !nom.contains(u'/') && !nom.contains(u'\\') && nom != QStringLiteral("..") && nom != QStringLiteral(".");
}

void Remplir(ContexteApplication& ctx, const QString& modele, const QString& document, const SourceDocument& s) {
  RemplirModeleRTF(modele, document, ValeursDocument(ctx, s.facture, s.patient, s.formsoin, QDate::currentDate()));
}

QString Document(ContexteApplication& ctx, const QString& document) {
  // A bare name lies in the program folder, never in whatever folder the process stands in.
  return QFileInfo(document).isAbsolute() ? document : QDir(ctx.espace.racine).filePath(document);
}

}  // namespace

void LivrerModeles(const QString& racine) {
  for (const char* modele : {"modlrecu.rtf", "modlbe.rtf", "modlep.rtf"}) {
    const QString nom = QString::fromLatin1(modele);
    const QString chemin = QDir(racine).filePath(nom);
    if (QFileInfo::exists(chemin)) continue;
    QFile livre(QStringLiteral(":/velorand/modeles/") + nom);
    if (!livre.open(QIODevice::ReadOnly))
      throw Erreur(53, QStringLiteral("Le modèle « %1 » manque au programme.").arg(nom));
    const QByteArray octets = livre.readAll();
    // QSaveFile writes to a temporary file and puts it in place only at commit(). A write cut
    // short thus leaves no partial model, which the existence test above would otherwise keep on
    // each later run.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
      throw Erreur(75, QStringLiteral("Impossible d'installer le modèle « %1 » dans « %2 » : %3")
                           .arg(nom, QDir::toNativeSeparators(racine), TexteErreurFichier(f)));
  }
}

SourceDocument SourceFeuille(ContexteApplication& ctx, const ModeleFormulaire* formsoin) {
  SourceDocument s;
  const sheet::facture& f = ctx.feuille.facfse;
  // The sheet's own date and amounts: those of the invoice formatted last may
  // be another patient's.
  s.facture.datefacture = f.datfse;
  for (const sheet::prestation_facturee& p : f.prest) {
    // An empty presta marks a slot without an act; its amounts stay out of the sums.
    if (p.presta.isEmpty()) continue;
    s.facture.total += p.montantpaye;
    s.facture.amo += p.rembamo;
    s.facture.amc += p.rembcomp;
  }
  // What amo and amc leave of the total: acts of 50.00 with 35.00 and 10.00 give 5.00. It must
  // follow the loop, which completes the three sums. The payments added next do not reduce it.
  s.facture.assure = s.facture.total - s.facture.amo - s.facture.amc;
  for (const caresheet::LigneReglement& r : ctx.reglements.lignesreglement) s.facture.regle += r.montant;
  s.patient = records::PatientCourant(ctx);
  s.formsoin = formsoin;
  return s;
}

QString IdentifiantFacturation(ContexteApplication& ctx) {
  if (!ctx.bases) return {};
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select noidentfac, cleidentfac from praticien where idps = ? "
                     "and noidentfac is not null and cleidentfac is not null"),
      {ctx.cartes.praticien.idpscourant});
  if (!q.next()) return {};
  const QString id = q.value(0).toString() + q.value(1).toString();
  // The columns are joined as text before the length is tested: "12345678" and "9" give nine
  // characters and are accepted, "1234567" and "9" give eight and count as no identifier.
  return id.size() < 9 ? QString() : id;
}

QString ModelePraticien(ContexteApplication& ctx, const QString& nomModele) {
  const QString id = IdentifiantFacturation(ctx);
  const QString nom = id + nomModele;
  if (!NomSimple(nom))
    throw Erreur(52, QStringLiteral("L'identifiant de facturation « %1 » ne peut pas nommer un modèle.").arg(id));
  const QDir racine(ctx.espace.racine);
  const QString chemin = racine.filePath(nom);
  // Without an identifier, nom equals nomModele and both paths name the same file. It is returned
  // here if it exists, and otherwise the next test returns empty, so the copy is never asked to
  // write a file onto itself.
  if (QFileInfo::exists(chemin)) return chemin;
  const QString partage = racine.filePath(nomModele);
  if (!QFileInfo::exists(partage)) return {};
  // The copy is made once. Later changes to the shared model do not reach a practitioner who
  // already has one.
  if (!QFile::copy(partage, chemin))
    throw Erreur(75, QStringLiteral("Impossible de créer le modèle « %1 » depuis « %2 ».").arg(nom, nomModele));
  return chemin;
}

bool AfficherDocument(ContexteApplication& ctx, const QString& fichier) {
  const auto& apercu = ctx.services.dossiers.apercuDocument;
  if (!apercu) return false;
  apercu(ctx, fichier);
  return true;
}

bool OuvrirPourUtilisateur(ContexteApplication& ctx, const QString& fichier, bool attendre) {
  bool ouvert = false;
  const QString editeur = QDir(ctx.espace.racine).filePath(QStringLiteral("Orvopad"));
  const bool traitementTexte = LireEntier(ctx.fichierinilocal, "options", "utittx", 0) == 1;
  // Once Orvopad is there and wanted, it is the only way tried: a failed start gives its message
  // and false, without falling back on the desktop or on the program's own view.
  if (!traitementTexte && QFileInfo(editeur).isExecutable()) {
    QString erreur;
    ouvert = ctx.programmesLances.Lancer({editeur, {fichier}}, ctx.espace.racine, &erreur) > 0;
    if (!ouvert)
      ctx.dialogues.message(kTitre, QStringLiteral("Impossible de lancer l'éditeur Orvopad : ") + erreur,
                            Dialogues::Icone::Critique);
  } else {
    // True only when ctx.bureau exists, which is what lets the OuvrirUrl call below dereference
    // it.
    const bool programme = ctx.bureau && ctx.bureau->ProgrammePour(fichier);
    // A filled document needs no word processor: the program shows, prints and writes it as PDF itself.
    if (attendre && !(traitementTexte && programme) && AfficherDocument(ctx, fichier)) return true;
    ouvert = programme && ctx.bureau->OuvrirUrl(QUrl::fromLocalFile(fichier));
    if (!ouvert)
      ctx.dialogues.message(kTitre,
                            QStringLiteral("Aucun programme de ce poste ne sait ouvrir le document ") + fichier +
                                QStringLiteral(".\rPour modifier les documents et leurs modèles, installez le "
                                               "traitement de texte LibreOffice Writer (paquet Debian "
                                               "« libreoffice-writer » : sudo apt install libreoffice-writer), "
                                               "puis recommencez."),
                            Dialogues::Icone::Exclamation);
  }
  // The next fill must not overwrite a document still open.
  if (ouvert && attendre)
    ctx.dialogues.message(kTitre, QStringLiteral("Cliquez sur OK une fois le document fermé"));
  return ouvert;
}

void SauvegarderRecu(ContexteApplication& ctx, const QString& document, qint32 numero) {
  if (LireEntier(ctx.fichierinilocal, "options", "sauvegarderecu", 0) != 1) return;
  const QString dossier = ctx.espace.chemin(
      LireTexte(ctx.fichierinilocal, "options", "cheminsauvegarderecu", QStringLiteral("factures")).left(250));
  // A missing folder is not created: the copy is skipped without a message, whereas a copy that
  // fails raises Erreur.
  if (!QFileInfo(dossier).isDir() || !QFile::exists(document)) return;
  // Padded with zeros to six digits: 42 gives "fse000042.rtf". A longer number is kept whole.
  const QString copie = QDir(dossier).filePath(QStringLiteral("fse%1.rtf").arg(numero, 6, 10, QLatin1Char('0')));
  // QFile::copy refuses an existing target, so an earlier copy under the same number has to go
  // first. If it cannot be removed, the copy fails and raises.
  QFile::remove(copie);
  if (!QFile::copy(document, copie))
    throw Erreur(75, QStringLiteral("Impossible de copier le reçu dans « %1 ».").arg(copie));
}

void OuvrirModeleDocument(ContexteApplication& ctx, bool edition, const QString& nomModele, const QString& document,
                          const SourceDocument& source) {
  const QString modele = ModelePraticien(ctx, nomModele);
  if (modele.isEmpty()) {
    ctx.dialogues.message(kTitre, QStringLiteral("Impossible de trouver le modèle de reçu"));
    return;
  }
  // Edit mode opens the model itself: nothing is filled or saved, and attendre is false, so no box
  // waits for the closing.
  if (edition) {
    OuvrirPourUtilisateur(ctx, modele, false);
    return;
  }
  const QString chemin = Document(ctx, document);
  Remplir(ctx, modele, chemin, source);
  SauvegarderRecu(ctx, chemin, source.numero > 0 ? source.numero : ctx.feuille.facfse.ident.nofse[1]);
  OuvrirPourUtilisateur(ctx, chemin, true);
}

void ModeleRecuPraticien(ContexteApplication& ctx, const QString& nomModele, const QString& document,
                         const SourceDocument& source) {
  const QString modele = ModelePraticien(ctx, nomModele);
  if (modele.isEmpty()) return;
  Remplir(ctx, modele, Document(ctx, document), source);
}

}  // namespace velorand::documents
