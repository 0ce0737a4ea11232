#include "xmlimport/fichier_xml.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "xmlimport/analyse_xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velorand::importxml {

namespace {

const QString kTitre = QStringLiteral("Velorand");
constexpr QFileDevice::Permissions kProprietaire =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The first file of the pattern, in name order, not set aside.
QFileInfo PremierFichier(const QString& chemin, const SuiviFichierXML& suivi) {
  const QFileInfo motif(chemin);
  const QDir dossier(motif.path());
  const QFileInfoList trouves =
      dossier.entryInfoList({motif.fileName()}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& f : trouves) {
    const auto e = suivi.ecartes.constFind(f.absoluteFilePath());
    if (e != suivi.ecartes.cend() && e->taille == f.size() && e->date == f.lastModified()) continue;
    return f;
  }
  return {};
}

// Any other user able to write the drop folder could hand in a sheet.
bool DossierOuvert(const QString& dossier) {
  const QFileInfo d(dossier);
  return d.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

QString Horodate() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")); }

// Moves `source` into the sub-folder, its name prefixed by the time; the new path, empty on failure.
QString Deplacer(const ContexteApplication& ctx, const QString& source, const QString& sousDossier) {
  const QString dossier = DossierXML(ctx, sousDossier);
  if (dossier.isEmpty()) return {};
  const QString nom = QFileInfo(source).fileName();
  QString cible = dossier + QLatin1Char('/') + Horodate() + QLatin1Char('-') + nom;
  for (int i = 1; QFileInfo::exists(cible) && i < 1000; ++i)
    cible = dossier + QLatin1Char('/') + Horodate() + QLatin1Char('-') + QString::number(i) + QLatin1Char('-') + nom;
  if (!QFile::rename(source, cible)) return {};
  QFile::setPermissions(cible, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return cible;
}

// The file could not be taken: one log line, left where it is until it changes.
void Ecarter(ContexteApplication& ctx, SuiviFichierXML& suivi, const QFileInfo& f, const QString& raison) {
  EcrireJournal(ctx, raison);
  suivi.ecartes.insert(f.absoluteFilePath(), {f.size(), f.lastModified()});
  suivi.candidat.clear();
}

bool FinRacine(const QByteArray& octets) {
  return octets.trimmed().toUpper().endsWith("</TRFSE>");
}

// A refused file: the message, the data record emptied, the file set aside.
void Refuser(ContexteApplication& ctx, const QString& encours, const QString& texte) {
  InitDonneesXML(ctx);
  const QString refuse = Deplacer(ctx, encours, QStringLiteral("refuses"));
  EcrireJournal(ctx, refuse.isEmpty() ? texte + QStringLiteral(" (fichier laissé dans ") + encours + u')'
                                      : texte + QStringLiteral(" (fichier mis dans ") + refuse + u')');
  ctx.dialogues.message(kTitre, texte);
}

}  // namespace

QString DossierXML(const ContexteApplication& ctx, const QString& sousDossier) {
  const QString racine = ctx.espace.racine + QStringLiteral("/xml");
  const QString dossier = racine + QLatin1Char('/') + sousDossier;
  if (!QDir().mkpath(dossier)) return {};
  QFile::setPermissions(racine, kProprietaire);
  QFile::setPermissions(dossier, kProprietaire);
  return dossier;
}

int DetecterFichierXML(ContexteApplication& ctx, SuiviFichierXML& suivi, qint64 maintenantMs) {
  auto& s = ctx.scrutation;
  if (s.lecturevitaleencours || s.importxmlencours || suivi.fichierxml.isEmpty()) return -1;
  const QString chemin = ctx.espace.chemin(suivi.fichierxml);
  const QString dossier = QFileInfo(chemin).path();
  if (!QFileInfo(dossier).isDir()) return -1;
  if (DossierOuvert(dossier)) {
    if (!suivi.dossierOuvertSignale)
      EcrireJournal(ctx, QStringLiteral("Import XML arrêté : le dossier ") + dossier +
                             QStringLiteral(" est modifiable par d'autres utilisateurs."));
    suivi.dossierOuvertSignale = true;
    return -1;
  }
  suivi.dossierOuvertSignale = false;
  const QFileInfo f = PremierFichier(chemin, suivi);
  if (!f.exists()) {
    suivi.candidat.clear();
    return -1;
  }

  // The writer may still be at work: the size and date must hold for attentexml ms.
  const long attente = LireEntier(ctx.fichierinilocal, "options", "attentexml", 300);
  if (suivi.candidat != f.absoluteFilePath() || suivi.taille != f.size() || suivi.date != f.lastModified()) {
    suivi.candidat = f.absoluteFilePath();
    suivi.taille = f.size();
    suivi.date = f.lastModified();
    suivi.depuisMs = maintenantMs;
    if (attente > 0) return -1;
  }
  if (maintenantMs - suivi.depuisMs < attente) return -1;
  suivi.candidat.clear();

  s.importxmlencours = true;
  const QString cheminxml = f.absoluteFilePath();
  if (LireEntier(ctx.fichierinilocal, "options", "logxml", 1) == 1)
    EcrireJournal(ctx, QStringLiteral("Démarrage du traitement du fichier xml :") + cheminxml);

  const QString encours = Deplacer(ctx, cheminxml, QStringLiteral("encours"));
  if (encours.isEmpty()) {
    Ecarter(ctx, suivi, f, QStringLiteral("Le fichier ") + cheminxml + QStringLiteral(" n'a pas pu être déplacé : il est ignoré tant qu'il ne change pas."));
    s.importxmlencours = false;
    return -1;
  }
  if (f.size() > TailleMaxFichierXML) {
    Refuser(ctx, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" est trop volumineux (plus de ") +
                              QString::number(TailleMaxFichierXML / (1024 * 1024)) +
                              QStringLiteral(" Mo) : il n'est pas importé."));
    return 0;
  }
  QFile fichier(encours);
  if (!fichier.open(QIODevice::ReadOnly)) {
    Refuser(ctx, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" n'a pas pu être lu : ") +
                              fichier.errorString());
    return 0;
  }
  const QByteArray octets = fichier.read(TailleMaxFichierXML + 1);
  fichier.close();
  if (octets.left(7).toUpper() != "<TRFSE>") {
    Refuser(ctx, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" contient des données incorrectes ... ") +
                              QStringLiteral("\n\rRevoyez votre paramétrage"));
    return 0;
  }
  if (!FinRacine(octets)) {
    Refuser(ctx, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" est incomplet : la balise </TRFSE> manque."));
    return 0;
  }
  AnalyserFichierXML(ctx, octets);
  if (Deplacer(ctx, encours, QStringLiteral("traites")).isEmpty())
    EcrireJournal(ctx, QStringLiteral("Le fichier ") + encours + QStringLiteral(" n'a pas pu être rangé dans xml/traites."));
  return 0;
}

}  // namespace velorand::importxml
