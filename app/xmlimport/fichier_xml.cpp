#include "xmlimport/fichier_xml.h"
#include "common/fichiers.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/titre_xml.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace velorand::xmlimport {

namespace {

constexpr QFileDevice::Permissions kProprietaire =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The first file of the pattern, in name order, not set aside.
QFileInfo PremierFichier(const QString& chemin, const SuiviFichierXML& suivi) {
  const QFileInfo motif(chemin);
  const QDir dossier(motif.path());
  // "*" filters nothing: no pattern to build at every tick.
  const QStringList filtres = motif.fileName() == u"*" ? QStringList() : QStringList{motif.fileName()};
  const QFileInfoList trouves =
      dossier.entryInfoList(filtres, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& f : trouves) {
    const auto e = suivi.ecartes.constFind(f.absoluteFilePath());
    if (e != suivi.ecartes.cend() && e->taille == f.size() && e->date == f.lastModified()) continue;
    return f;
  }
  return {};
}

// Why the drop folder cannot be trusted, and what to do (empty: it can): any
// other user able to write it, or owning it, could hand in a sheet.
QString DossierNonSur(const QString& dossier) {
  const QFileInfo d(dossier);
  const QString reprise = QStringLiteral(" L'import reprendra de lui-même une fois le dossier corrigé.");
  if (d.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
    return QStringLiteral("Import XML arrêté : le dossier ") + dossier +
           QStringLiteral(" est modifiable par d'autres utilisateurs. Retirez-leur le droit d'écriture sur ce "
                          "dossier (chmod go-w), ou choisissez dans les réglages un dossier de dépôt qui soit le "
                          "vôtre.") +
           reprise;
  const uint proprietaire = d.ownerId();
  if (proprietaire != ::geteuid() && proprietaire != 0)
    return QStringLiteral("Import XML arrêté : le dossier ") + dossier +
           QStringLiteral(" appartient à un autre utilisateur (uid ") + QString::number(proprietaire) +
           QStringLiteral("). Donnez ce dossier à l'utilisateur qui fait tourner le programme (uid ") +
           QString::number(::geteuid()) +
           QStringLiteral("), ou choisissez dans les réglages un dossier de dépôt qui soit le vôtre.") + reprise;
  return {};
}

QString Horodate() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")); }

const QRegularExpression& FormeTemoin() {
  // The patient's form is that of files an older program set aside.
  static const QRegularExpression forme(QStringLiteral("\\.f(\\d{1,12})-(?:p(\\d{1,12})|h([0-9a-f]{64}))$"));
  return forme;
}

// The witness that ends `texte` (a name without its marks), taken off it.
std::optional<TemoinEnregistrement> OterTemoin(QString& texte) {
  const QRegularExpressionMatch m = FormeTemoin().match(texte);
  if (!m.hasMatch()) return std::nullopt;
  texte.chop(m.capturedLength(0));
  return TemoinEnregistrement{m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3)};
}

// A path without the save's mark and the witness before it.
QString SansMarqueEnregistrement(const QString& chemin, std::optional<TemoinEnregistrement>* temoin = nullptr) {
  QString sans = chemin;
  if (!sans.endsWith(QLatin1String(MarqueEnregistrement))) return sans;
  sans.chop(qsizetype(sizeof MarqueEnregistrement - 1));
  const std::optional<TemoinEnregistrement> t = OterTemoin(sans);
  if (temoin) *temoin = t;
  return sans;
}

// The witness of a save beginning now; none without bases or when they
// cannot be read (the file is then judged as a file without a witness).
std::optional<TemoinEnregistrement> TemoinActuel(ContexteApplication& ctx) {
  if (!ctx.bases) return std::nullopt;
  try {
    QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT COALESCE(MAX(SDES_CODE), 0) FROM stockage_DES"));
    if (!q.next()) return std::nullopt;
    return TemoinEnregistrement{q.value(0).toLongLong(), ctx.idpatientcourant, ctx.feuille.empreintexml};
  } catch (const Erreur& e) {
    EcrireJournal(ctx, QStringLiteral("Témoin d'enregistrement illisible : ") + e.description());
    return std::nullopt;
  }
}

// The first invoice of the witness's file (of its patient, for a witness
// without digest) stored since it was taken: 0 when there is none (the sheet
// was not stored); none when the bases cannot tell now.
std::optional<qint64> FactureDepuis(ContexteApplication& ctx, const TemoinEnregistrement& t) {
  if (!ctx.bases) return std::nullopt;
  try {
    QSqlQuery q =
        t.empreinte.isEmpty()
            ? ctx.bases->executer(
                  QStringLiteral("SELECT MIN(SDES_CODE) FROM stockage_DES WHERE SDES_CODE > ? AND SDES_NOPATIENT = ?"),
                  {t.dernier, t.patient})
            : ctx.bases->executer(
                  QStringLiteral("SELECT MIN(SDES_CODE) FROM stockage_DES WHERE SDES_CODE > ? AND SDES_EMPREINTE_XML = ?"),
                  {t.dernier, t.empreinte});
    if (!q.next()) return std::nullopt;
    return q.value(0).isNull() ? 0 : q.value(0).toLongLong();
  } catch (const Erreur& e) {
    EcrireJournal(ctx, QStringLiteral("Enregistrement d'une feuille importée invérifiable : ") + e.description());
    return std::nullopt;
  }
}

// A file name without the times its moves put before it.
QString SansHorodates(QString nom) {
  static const QRegularExpression horodate(QStringLiteral("^\\d{8}-\\d{9}-(\\d{1,3}-)?"));
  for (int i = 0; i < 100; ++i) {
    const QRegularExpressionMatch m = horodate.match(nom);
    if (!m.hasMatch() || m.capturedLength(0) == nom.size()) break;
    nom.remove(0, m.capturedLength(0));
  }
  return nom;
}

// Moves `source` into the sub-folder, its name (by default the source's)
// prefixed by the time; the new path, empty on failure.
QString Deplacer(const ContexteApplication& ctx, const QString& source, const QString& sousDossier,
                 QString nom = {}) {
  const QString dossier = DossierXML(ctx, sousDossier);
  if (dossier.isEmpty()) return {};
  if (nom.isEmpty()) nom = QFileInfo(source).fileName();
  QString cible = dossier + QLatin1Char('/') + Horodate() + QLatin1Char('-') + nom;
  for (int i = 1; QFileInfo::exists(cible) && i < 1000; ++i)
    cible = dossier + QLatin1Char('/') + Horodate() + QLatin1Char('-') + QString::number(i) + QLatin1Char('-') + nom;
  if (!QFile::rename(source, cible)) return {};
  QFile::setPermissions(cible, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return cible;
}

bool FinRacine(const QByteArray& octets) {
  return octets.trimmed().toUpper().endsWith("</TRFSE>");
}

// Not taken again in this session until it changes (a file left in
// xml/encours: the next start takes it once more, or sets it aside).
void Laisser(SuiviFichierXML& suivi, const QString& encours) {
  const QFileInfo f(encours);
  suivi.ecartes.insert(f.absoluteFilePath(), {f.size(), f.lastModified()});
}

// The file could not be taken: one log line, left where it is until it changes.
void Ecarter(ContexteApplication& ctx, SuiviFichierXML& suivi, const QString& chemin, const QString& raison) {
  EcrireJournal(ctx, raison);
  Laisser(suivi, chemin);
  suivi.candidat.clear();
}

// A refused file: the message, the data record emptied, the file set aside
// under `nom` (by default its own).
void Refuser(ContexteApplication& ctx, SuiviFichierXML& suivi, const QString& encours, const QString& texte,
             const QString& nom = {}) {
  InitDonneesXML(ctx);
  const QString refuse = Deplacer(ctx, encours, QStringLiteral("refuses"), nom);
  if (refuse.isEmpty()) Laisser(suivi, encours);
  EcrireJournal(ctx, refuse.isEmpty() ? texte + QStringLiteral(" (fichier laissé dans ") + encours + u')'
                                      : texte + QStringLiteral(" (fichier mis dans ") + refuse + u')');
  ctx.dialogues.message(kTitreImportXml, texte);
}

// Reads, checks and parses the file of xml/encours, where it waits for its
// sheet's save (as `nom`), or sets it aside in xml/refuses. cheminxml: the
// path its messages name.
int Traiter(ContexteApplication& ctx, SuiviFichierXML& suivi, const QString& encours, const QString& cheminxml,
            const QString& nom) {
  if (QFileInfo(encours).size() > TailleMaxFichierXML) {
    Refuser(ctx, suivi, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" est trop volumineux (plus de ") +
                              QString::number(TailleMaxFichierXML / (1024 * 1024)) +
                              QStringLiteral(" Mo) : il n'est pas importé."), nom);
    return 0;
  }
  QFile fichier(encours);
  if (!fichier.open(QIODevice::ReadOnly)) {
    Refuser(ctx, suivi, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" n'a pas pu être lu : ") +
                              TexteErreurFichier(fichier), nom);
    return 0;
  }
  // Up to one byte past the limit, in a buffer of the file's size (a read of
  // the limit's size would take 4 MB for every sheet); a file grown since
  // is read on to the same bound.
  QByteArray octets = fichier.read(std::min(fichier.size(), TailleMaxFichierXML) + 1);
  if (octets.size() <= TailleMaxFichierXML && !fichier.atEnd())
    octets += fichier.read(TailleMaxFichierXML + 1 - octets.size());
  fichier.close();
  if (octets.left(7).toUpper() != "<TRFSE>") {
    Refuser(ctx, suivi, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" contient des données incorrectes ... ") +
                              QStringLiteral("\n\rRevoyez votre paramétrage"), nom);
    return 0;
  }
  if (!FinRacine(octets)) {
    Refuser(ctx, suivi, encours, QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" est incomplet : la balise </TRFSE> manque."), nom);
    return 0;
  }
  if (const QStringList refus = AnalyserFichierXML(ctx, octets); !refus.isEmpty()) {
    Refuser(ctx, suivi, encours,
            QStringLiteral("Le Fichier ") + cheminxml + QStringLiteral(" n'est pas importé : ") +
                refus.join(QStringLiteral(" ; ")) +
                QStringLiteral(". Il est mis de côté ; corrigez-le dans le logiciel qui l'a écrit, puis déposez-le à "
                               "nouveau."),
            nom);
    return 0;
  }
  // Deleted once its sheet is stored: until then a stop takes it again.
  ctx.feuille.empreintexml = QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex());
  ctx.importxml.fichierEnAttente = encours;
  ctx.importxml.nomEnAttente = nom.isEmpty() ? QFileInfo(encours).fileName() : nom;
  ctx.importxml.cheminEnAttente = cheminxml;
  return 0;
}

void OublierEnAttente(ContexteApplication& ctx) {
  ctx.importxml.fichierEnAttente.clear();
  ctx.importxml.nomEnAttente.clear();
  ctx.importxml.cheminEnAttente.clear();
  ctx.importxml.temoinEnAttente.clear();
  ctx.feuille.empreintexml.clear();
}

// Taken again from xml/encours: marked before it is read, so that found
// marked it killed the program once more and is set aside.
int Relire(ContexteApplication& ctx, SuiviFichierXML& suivi, const QString& chemin) {
  EcrireJournal(ctx, QStringLiteral("Reprise du fichier xml interrompu :") + chemin);
  const QString marquee = chemin + QLatin1String(MarqueReprise);
  if (!QFile::rename(chemin, marquee)) {
    Ecarter(ctx, suivi, chemin, QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'a pas pu être repris : il est ignoré tant qu'il ne change pas."));
    ctx.scrutation.importxmlencours = false;
    return -1;
  }
  return Traiter(ctx, suivi, marquee, chemin, QFileInfo(chemin).fileName());
}

// A file found marked for its sheet's save: a stop came inside it. Its
// witness tells whether the sheet was stored; not stored, it is taken again
// once (a file already taken again is set aside, so that a sheet whose save
// stops the program cannot do so at every start).
int ReprendreEnregistrement(ContexteApplication& ctx, SuiviFichierXML& suivi, const QString& chemin) {
  std::optional<TemoinEnregistrement> temoin;
  const QString base = SansMarqueEnregistrement(chemin, &temoin);
  QString nom = QFileInfo(base).fileName();
  const bool repris = nom.endsWith(QLatin1String(MarqueReprise));
  if (repris) nom.chop(qsizetype(sizeof MarqueReprise - 1));
  if (temoin && !repris) {
    const std::optional<qint64> facture = FactureDepuis(ctx, *temoin);
    if (facture && *facture == 0 && QFile::rename(chemin, base)) {
      EcrireJournal(ctx, QStringLiteral("Le Fichier ") + base +
                             QStringLiteral(" est repris : l'enregistrement de sa feuille a été interrompu par un arrêt "
                                            "du programme avant d'aboutir."));
      return Relire(ctx, suivi, base);
    }
    if (!facture) {
      // Left for the next start, when the bases may tell.
      Refuser(ctx, suivi, chemin,
              QStringLiteral("Le Fichier ") + base +
                  QStringLiteral(" n'est pas importé de nouveau pour l'instant : l'enregistrement de sa feuille a été "
                                 "interrompu par un arrêt du programme et les bases ne disent pas encore s'il a abouti. "
                                 "Il est mis de côté ; il sera repris au prochain démarrage si sa feuille n'a pas été "
                                 "enregistrée."),
              nom + temoin->texte() + QLatin1String(MarqueInterruption));
      return 0;
    }
    if (*facture > 0) {
      Refuser(ctx, suivi, chemin,
              QStringLiteral("Le Fichier ") + base +
                  (temoin->empreinte.isEmpty()
                       ? QStringLiteral(" n'est pas importé de nouveau : l'enregistrement de sa feuille a été interrompu "
                                        "par un arrêt du programme, et la facture n° %1 de son patient a été enregistrée "
                                        "depuis. Il est mis de côté ; vérifiez cette facture, et déposez le fichier à "
                                        "nouveau si elle n'est pas la sienne.")
                       : QStringLiteral(" n'est pas importé de nouveau : l'enregistrement de sa feuille, interrompu par "
                                        "un arrêt du programme, avait abouti (facture n° %1). Il est mis de côté."))
                      .arg(*facture),
              nom);
      return 0;
    }
  }
  Refuser(ctx, suivi, chemin,
          QStringLiteral("Le Fichier ") + base +
              QStringLiteral(" n'est pas importé de nouveau : l'enregistrement de sa feuille a été interrompu par un "
                             "arrêt du programme. Il est mis de côté ; vérifiez dans la liste des factures si sa "
                             "feuille a été enregistrée, sinon déposez le fichier à nouveau."),
          nom);
  return 0;
}

// A file a crash left in xml/encours between its two moves.
int Reprendre(ContexteApplication& ctx, SuiviFichierXML& suivi, const QFileInfo& f) {
  ctx.scrutation.importxmlencours = true;
  const QString chemin = f.absoluteFilePath();
  if (chemin.endsWith(QLatin1String(MarqueEnregistrement))) return ReprendreEnregistrement(ctx, suivi, chemin);
  if (chemin.endsWith(QLatin1String(MarqueRetour))) {
    // Back from xml/refuses: taken as a file just dropped, so that a stop
    // in its save takes it again once more.
    const QString sans = chemin.chopped(qsizetype(sizeof MarqueRetour - 1));
    if (QFileInfo::exists(sans) || !QFile::rename(chemin, sans)) {
      Ecarter(ctx, suivi, chemin,
              QStringLiteral("Le fichier ") + chemin +
                  QStringLiteral(" n'a pas pu être repris : il est ignoré tant qu'il ne change pas."));
      ctx.scrutation.importxmlencours = false;
      return -1;
    }
    return Traiter(ctx, suivi, sans, sans, {});
  }
  const QLatin1String marque(MarqueReprise);
  if (chemin.endsWith(marque)) {
    const QString nom = f.fileName().chopped(marque.size());
    Refuser(ctx, suivi, chemin,
            QStringLiteral("Le Fichier ") + chemin.chopped(marque.size()) +
                QStringLiteral(" n'est pas importé : son traitement a été interrompu deux fois par un arrêt du "
                               "programme. Il est mis de côté ; vérifiez son contenu avant de le déposer à nouveau."),
            nom);
    return 0;
  }
  return Relire(ctx, suivi, chemin);
}

// The files of xml/refuses set aside for an interruption, once a session:
// back to xml/encours when their sheet was not stored, left as refused (the
// user told why) when an invoice of their patient was stored since, left
// marked when the bases cannot tell.
void RevoirInterrompus(ContexteApplication& ctx, SuiviFichierXML& suivi) {
  suivi.interrompusRevus = true;
  const QString refuses = ctx.espace.racine + QStringLiteral("/xml/refuses");
  const QFileInfoList fichiers = QDir(refuses).entryInfoList(
      {QLatin1Char('*') + QLatin1String(MarqueInterruption)}, QDir::Files | QDir::Hidden, QDir::Name);
  // Bounded: the folder is the user's too.
  for (const QFileInfo& f : fichiers.mid(0, 1000)) {
    QString nom = f.fileName().chopped(qsizetype(sizeof MarqueInterruption - 1));
    const std::optional<TemoinEnregistrement> temoin = OterTemoin(nom);
    if (!temoin) continue;
    const std::optional<qint64> facture = FactureDepuis(ctx, *temoin);
    if (!facture) continue;
    if (*facture == 0) {
      const QString encours = Deplacer(ctx, f.absoluteFilePath(), QStringLiteral("encours"),
                                       SansHorodates(nom) + QLatin1String(MarqueRetour));
      EcrireJournal(ctx, QStringLiteral("Le Fichier ") + f.absoluteFilePath() +
                             (encours.isEmpty()
                                  ? QStringLiteral(" n'a pas pu être repris (il reste dans xml/refuses).")
                                  : QStringLiteral(" est repris : il avait été mis de côté par un enregistrement "
                                                   "interrompu, et sa feuille n'a pas été enregistrée (fichier mis "
                                                   "dans ") + encours + u')'));
      continue;
    }
    // Its name without the mark may be another refused file's, set aside in
    // the same millisecond: it then takes a name of its own.
    QString refuse = refuses + QLatin1Char('/') + nom;
    if (QFileInfo::exists(refuse) || !QFile::rename(f.absoluteFilePath(), refuse))
      refuse = Deplacer(ctx, f.absoluteFilePath(), QStringLiteral("refuses"), nom);
    const bool range = !refuse.isEmpty();
    const QString texte = QStringLiteral("Le Fichier ") + (range ? refuse : f.absoluteFilePath()) +
                          (temoin->empreinte.isEmpty()
                               ? QStringLiteral(" n'est pas importé de nouveau : il avait été mis de côté par un "
                                                "enregistrement interrompu, et la facture n° %1 de son patient a été "
                                                "enregistrée depuis. Vérifiez cette facture, et déposez le fichier à "
                                                "nouveau si elle n'est pas la sienne.")
                               : QStringLiteral(" n'est pas importé de nouveau : il avait été mis de côté par un "
                                                "enregistrement interrompu, et sa feuille a été enregistrée depuis "
                                                "(facture n° %1)."))
                              .arg(*facture);
    EcrireJournal(ctx, texte);
    ctx.dialogues.message(kTitreImportXml, texte);
  }
}

}  // namespace

void ClasserFeuilleXML(ContexteApplication& ctx, invoice::EtapeEnregistrementXML etape) {
  EtatImportXml& x = ctx.importxml;
  if (x.fichierEnAttente.isEmpty()) return;
  const QLatin1String marque(MarqueEnregistrement);
  const bool marque_ = x.fichierEnAttente.endsWith(marque);
  switch (etape) {
    case invoice::EtapeEnregistrementXML::Avant:
      if (!marque_) {
        const std::optional<TemoinEnregistrement> temoin = TemoinActuel(ctx);
        const QString suffixe = (temoin ? temoin->texte() : QString()) + marque;
        if (QFile::rename(x.fichierEnAttente, x.fichierEnAttente + suffixe)) {
          x.fichierEnAttente += suffixe;
          x.temoinEnAttente = temoin ? temoin->texte() : QString();
        } else {
          EcrireJournal(ctx, QStringLiteral("Le fichier ") + x.fichierEnAttente +
                                 QStringLiteral(" n'a pas pu être marqué avant l'enregistrement de sa feuille."));
        }
      }
      return;
    case invoice::EtapeEnregistrementXML::Abandonnee:
      if (marque_) {
        const QString sans = SansMarqueEnregistrement(x.fichierEnAttente);
        if (QFile::rename(x.fichierEnAttente, sans)) x.fichierEnAttente = sans;
      }
      return;
    case invoice::EtapeEnregistrementXML::Faite: {
      // The sheet is stored: its file goes, so that patients' files do not pile up.
      const QString fichier = x.fichierEnAttente, chemin = x.cheminEnAttente;
      OublierEnAttente(ctx);
      QFile f(fichier);
      if (!f.remove()) {
        const QString texte = QStringLiteral("La feuille du fichier ") + chemin +
                              QStringLiteral(" est enregistrée, mais le fichier n'a pas pu être supprimé (") +
                              TexteErreurFichier(f) + QStringLiteral(") : il reste dans ") + fichier + u'.';
        EcrireJournal(ctx, texte);
        ctx.dialogues.message(kTitreImportXml, texte);
      }
      return;
    }
  }
}

QString TemoinEnregistrement::texte() const {
  return empreinte.isEmpty() ? QStringLiteral(".f%1-p%2").arg(dernier).arg(patient)
                             : QStringLiteral(".f%1-h%2").arg(dernier).arg(empreinte);
}

void MettreDeCoteFeuilleNonEnregistree(ContexteApplication& ctx, SuiviFichierXML& suivi) {
  EtatImportXml& x = ctx.importxml;
  if (x.fichierEnAttente.isEmpty()) return;
  QString fichier = x.fichierEnAttente;
  if (const QString sans = SansMarqueEnregistrement(fichier); sans != fichier && QFile::rename(fichier, sans))
    fichier = sans;
  QString temoinTexte = x.temoinEnAttente;
  const std::optional<TemoinEnregistrement> temoin = OterTemoin(temoinTexte);
  const QString echec = ctx.feuille.enregistrement.echecenregistrement;
  // Taken again at most once: a file already taken again is only set aside.
  const bool interruption = !echec.isEmpty() && temoin && !fichier.endsWith(QLatin1String(MarqueReprise));
  const QString chemin = x.cheminEnAttente;
  const QString refuse = Deplacer(ctx, fichier, QStringLiteral("refuses"),
                                  x.nomEnAttente + (interruption ? temoin->texte() + QLatin1String(MarqueInterruption)
                                                                 : QString()));
  OublierEnAttente(ctx);
  InitDonneesXML(ctx);
  if (refuse.isEmpty()) Laisser(suivi, fichier);
  EcrireJournal(ctx, QStringLiteral("Le Fichier ") + chemin +
                         QStringLiteral(" est mis de côté : l'enregistrement automatique de sa feuille n'a pas abouti (") +
                         (echec.isEmpty() ? QStringLiteral("refusé, voir le message affiché") : echec) +
                         QStringLiteral(") ; fichier ") +
                         (refuse.isEmpty() ? QStringLiteral("laissé dans ") + fichier : QStringLiteral("mis dans ") + refuse) +
                         (interruption ? QStringLiteral(" ; il sera repris au prochain démarrage si sa feuille n'a pas "
                                                        "été enregistrée.")
                                       : QStringLiteral(".")));
  if (suivi.avertiNonEnregistrees) return;
  suivi.avertiNonEnregistrees = true;
  ctx.dialogues.message(kTitreImportXml,
                        QStringLiteral("Des feuilles de soins importées n'ont pas pu être enregistrées : leurs fichiers "
                                       "attendent dans ") +
                            DossierXML(ctx, QStringLiteral("refuses")) +
                            QStringLiteral(" (le journal dit pourquoi pour chacun). Celles qu'une panne a empêchées "
                                           "seront reprises au prochain démarrage ; les autres sont à déposer à "
                                           "nouveau une fois corrigées. L'import continue avec les fichiers "
                                           "suivants."),
                        Dialogues::Icone::Exclamation);
}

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
  if (!s.importxmlencours && !ctx.importxml.fichierEnAttente.isEmpty()) {
    // The import ended (its reason said there) without a stored sheet.
    QString fichier = ctx.importxml.fichierEnAttente;
    if (const QString sans = SansMarqueEnregistrement(fichier); sans != fichier && QFile::rename(fichier, sans))
      fichier = sans;
    const QString chemin = ctx.importxml.cheminEnAttente;
    const QString refuse = Deplacer(ctx, fichier, QStringLiteral("refuses"), ctx.importxml.nomEnAttente);
    OublierEnAttente(ctx);
    if (refuse.isEmpty()) Laisser(suivi, fichier);
    EcrireJournal(ctx, QStringLiteral("Le Fichier ") + chemin +
                           QStringLiteral(" est mis de côté : sa feuille n'a pas été enregistrée (fichier ") +
                           (refuse.isEmpty() ? QStringLiteral("laissé dans ") + fichier : QStringLiteral("mis dans ") + refuse) +
                           u')');
  }
  if (s.lecturevitaleencours || s.importxmlencours) return -1;
  const QFileInfo laisse =
      PremierFichier(ctx.espace.racine + QStringLiteral("/xml/encours/*"), suivi);
  if (laisse.exists()) return Reprendre(ctx, suivi, laisse);
  if (!suivi.interrompusRevus) {
    RevoirInterrompus(ctx, suivi);
    // What went back to xml/encours is taken from the next tick on.
    if (PremierFichier(ctx.espace.racine + QStringLiteral("/xml/encours/*"), suivi).exists()) return -1;
  }
  if (suivi.fichierxml.isEmpty()) return -1;
  const QString chemin = ctx.espace.chemin(suivi.fichierxml);
  const QString dossier = QFileInfo(chemin).path();
  if (!QFileInfo(dossier).isDir()) return -1;
  const QString refus = DossierNonSur(dossier);
  if (!refus.isEmpty()) {
    // Said once while the cause lasts, not at every tick.
    if (refus != suivi.dossierRefuse) {
      suivi.dossierRefuse = refus;
      EcrireJournal(ctx, refus);
      ctx.dialogues.message(kTitreImportXml, refus, Dialogues::Icone::Exclamation);
    }
    return -1;
  }
  suivi.dossierRefuse.clear();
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
    Ecarter(ctx, suivi, cheminxml, QStringLiteral("Le fichier ") + cheminxml + QStringLiteral(" n'a pas pu être déplacé : il est ignoré tant qu'il ne change pas."));
    s.importxmlencours = false;
    return -1;
  }
  return Traiter(ctx, suivi, encours, cheminxml, {});
}

}  // namespace velorand::xmlimport
