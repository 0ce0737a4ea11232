/*
 * Runs the diagnostic window without drawing it: the constructor ties the controls to the
 * controller, a test button leads to LancerTest, and the outcome sets the row's light. LancerTest
 * prepares the report path in `etat` and then calls the test hook, by default ExecuterTest, which
 * picks the mail or workstation test. Events may be handled while a test is under way, so
 * `enCours_` keeps a second one from starting. The support command runs the complete test first so
 * that the archive holds fresh reports, then gathers reports, settings and logs into a zip that
 * takes its final name only once complete.
 */
#include "maintenance/diagnostic/formdiag.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/sablier.h"
#include "maintenance/diagnostic/diag_mail.h"
#include "maintenance/diagnostic/diag_poste.h"
#include "transmission/envoi/boites.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <minizip/zip.h>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace velorand::maintenance::diag {

namespace {

// Indexed by test number, like the lights, the buttons and the cases of ExecuterTest; a change of
// order has to be made in all of them.
const char* const kLegendes[kNombreTests] = {"Tester la Boite aux lettres de réception des fichiers (POP3)",
                                             "Tester le serveur d'envoi des fichiers (SMTP)",
                                             "Tester le lecteur SESAM-Vitale", "Tester le système de fichiers"};

}  // namespace

ModeleFormDiag::ModeleFormDiag() : ModeleFormulaire({QStringLiteral("FormDiag")}) {
  for (int i = 0; i < kNombreTests; ++i) {
    ajouter({Indice("rouge", i), GenreControle::Bouton, {}, {}, {}, {}, false});
    ajouter({Indice("orange", i), GenreControle::Bouton, {}, {}, {}, {}, true});
    ajouter({Indice("vert", i), GenreControle::Bouton, {}, {}, {}, {}, false});
    ajouter({Indice("btnTest", i), GenreControle::Bouton, {}, N(kLegendes[i])});
  }
  ajouter({QStringLiteral("btnTestAll"), GenreControle::Bouton, {}, QStringLiteral("Test complet")});
  ajouter({N(formdiag::kDossierSupport), GenreControle::Bouton, {},
           QStringLiteral("Générer un Dossier pour le Support Technique Orvo")});
  ajouter({N(formdiag::kFermer), GenreControle::Bouton, {}, QStringLiteral("&Fermer")});
}

// Gives an empty string when no light of the row is visible.
QString ModeleFormDiag::indicateur(int index) const {
  for (const char* couleur : {"orange", "vert", "rouge"})
    if (c(Indice(couleur, index)).visible) return QString::fromLatin1(couleur);
  return {};
}

bool ExecuterTest(ContexteApplication& ctx, EtatDiag& etat, int index) {
  auto erreur = [&](const QString& texte) {
    EcrireRapport(etat, false, QStringLiteral("ERREUR : ") + texte);
    return false;
  };
  try {
    switch (index) {
      case TestPOP:
        return DiagPOP(ctx, etat, etat.identdiag.trimmed(), etat.clediag.trimmed());
      case TestSMTP:
        return DiagSMTP(ctx, etat, etat.identdiag.trimmed(), etat.clediag.trimmed());
      case TestLecteur:
        return DiagLecteur(ctx, etat);
      case TestDisque:
        return DiagDisque(ctx, etat);
      // An unknown index fails without a line in the report.
      default:
        return false;
    }
  } catch (const Erreur& e) {
    // Erreur is caught first so that its own description is used. Something thrown that is neither
    // an Erreur nor a std::exception passes through to LancerTest, which restores the window and
    // throws it on.
    return erreur(e.description());
  } catch (const std::exception& e) {
    return erreur(QString::fromLocal8Bit(e.what()));
  }
}

// After this, `test` and `rafraichir` can be called without a check, while `ouvrirRapport` and
// `fermer` may stay empty and are tested before use. The handlers given to the model hold `this`,
// so the controller must live as long as the model can send it events.
ControleurFormDiag::ControleurFormDiag(ContexteApplication& ctx, ModeleFormDiag& modele, CrochetsFormDiag crochets)
    : ctx_(ctx), m_(modele), c_(std::move(crochets)) {
  if (!c_.test) c_.test = [this](EtatDiag& e, int i) { return ExecuterTest(ctx_, e, i); };
  if (!c_.rafraichir) c_.rafraichir = [] { Ceder(1); };
  // One handler serves the four buttons: the row is found again from the index in the name of the
  // control clicked.
  m_.brancher(QStringLiteral("btnTest"), Evenement::Click, [this](const QString& nom) {
    LancerTest(ModeleFormulaire::Tableau(nom).second);
  });
  for (const char* couleur : {"rouge", "orange", "vert"})
    m_.brancher(QString::fromLatin1(couleur), Evenement::Click,
                [this](const QString& nom) { OuvrirRapport(ModeleFormulaire::Tableau(nom).second); });
  m_.brancher(QStringLiteral("btnTestAll"), Evenement::Click, [this] { TestComplet(); });
  m_.brancher(N(formdiag::kDossierSupport), Evenement::Click, [this] { GenererDossierSupport(); });
  m_.brancher(N(formdiag::kFermer), Evenement::Click, [this] {
    if (c_.fermer) c_.fermer();
  });
}

// Sets all three lights at each call, so a row shows one at a time; a name other than the three
// would hide them all.
void ControleurFormDiag::Indicateur(int index, const QString& visible) {
  for (const char* couleur : {"orange", "vert", "rouge"})
    m_.montrer(Indice(couleur, index), visible == QLatin1String(couleur));
}

void ControleurFormDiag::Boutons(bool actifs) {
  for (int i = 0; i < kNombreTests; ++i) m_.activer(Indice("btnTest", i), actifs);
}

void ControleurFormDiag::Charger() {
  // The mail tests receive this identifier and key, and the archive is named from the same state,
  // so Charger comes before the first test.
  IdentifiantDiag(ctx_, etat.identdiag, etat.clediag);
  for (int i = 0; i < kNombreTests; ++i) {
    Indicateur(i, QStringLiteral("orange"));
    m_.definirBulle(Indice("btnTest", i), QStringLiteral("Cliquez sur ce bouton pour démarrer les tests"));
    m_.definirBulle(Indice("vert", i), QStringLiteral("Tests OK : Cliquez sur ce bouton pour visualiser le rapport de tests"));
    m_.definirBulle(Indice("rouge", i), QStringLiteral("ERREURS : Cliquez sur ce bouton pour visualiser le rapport de tests"));
    m_.definirBulle(Indice("orange", i),
                    QStringLiteral("Cliquez sur ce bouton pour visualiser le dernier rapport de tests"));
  }
}

bool ControleurFormDiag::LancerTest(int index) {
  // A click handled during a running test could otherwise start another on the same `etat` and
  // redirect its report.
  if (enCours_ || index < 0 || index >= kNombreTests) return false;
  enCours_ = true;
  Boutons(false);
  Indicateur(index, QStringLiteral("orange"));
  // Busy through the test, the buttons back first (steps 1 and 6).
  std::optional<Sablier> sablier(std::in_place);
  QDir().mkpath(DossierDiag(ctx_));
  c_.rafraichir();
  // EcrireRapport is given only the state, so the path has to be in it before the test writes its
  // first line.
  etat.fichierrapport = FichierRapport(ctx_, etat, index);
  ordre << index;
  bool ok = false;
  try {
    ok = c_.test(etat, index);
  } catch (...) {
    // The same restoration as at the normal end. Without it `enCours_` would stay true and every
    // later test would be refused, with the buttons still disabled.
    enCours_ = false;
    Boutons(true);
    sablier.reset();
    Indicateur(index, QStringLiteral("rouge"));
    throw;
  }
  Indicateur(index, ok ? QStringLiteral("vert") : QStringLiteral("rouge"));
  Boutons(true);
  sablier.reset();
  enCours_ = false;
  return ok;
}

void ControleurFormDiag::TestComplet() {
  if (enCours_) return;
  for (int i = 0; i < kNombreTests; ++i) {
    // All rows are reset before the first test starts, so that a result of an earlier run is not
    // taken for one of this run.
    Indicateur(i, QStringLiteral("orange"));
    m_.activer(Indice("btnTest", i), false);
    c_.rafraichir();
  }
  for (int i = 0; i < kNombreTests; ++i) {
    // The result is not used: a failed test shows red and the next one still runs.
    LancerTest(i);
    c_.rafraichir();
  }
  Boutons(true);
}

void ControleurFormDiag::OuvrirRapport(int index) {
  if (index < 0 || index >= kNombreTests) return;
  // Worked out again from the index, because `etat.fichierrapport` belongs to the last test run
  // and not necessarily to this row. A row whose report does not exist yet does nothing.
  const QString chemin = FichierRapport(ctx_, etat, index);
  if (!QFileInfo::exists(chemin) || !c_.ouvrirRapport) return;
  c_.ouvrirRapport(chemin);
}

void ControleurFormDiag::GenererDossierSupport() {
  if (enCours_) return;
  // Done before the archive is built, since the archive takes the report files as they are on
  // disk.
  TestComplet();
  const QString racine = transmission::RacineBAL(ctx_);
  // Any answer other than yes leaves the mailboxes out.
  const bool boites =
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Désirez-vous inclure le répertoire des boites aux lettres Velorand (") +
                                 QDir::toNativeSeparators(racine) + QStringLiteral(") ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui;
  QString archive;
  try {
    archive = ConstruireArchiveSupport(ctx_, etat, boites);
  } catch (const Erreur& e) {
    // The failure ends the command here; the closing message names a file and must not appear
    // without one.
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Impossible de générer le dossier : ") + e.description(),
                           Dialogues::Icone::Critique);
    return;
  }
  const QString adresse = LireTexte(ctx_.fichierinilocal, "general", "adressesupport").trimmed();
  const QString nl = QStringLiteral("\r\n");
  QString texte = QStringLiteral("Le Dossier de diagnostic est stocké dans le fichier compressé suivant : ") + nl + nl +
                  QDir::toNativeSeparators(archive) + nl + nl + nl +
                  QStringLiteral("Vous pouvez transmettre ce fichier au Support Technique Orvo ") + nl;
  if (!adresse.isEmpty())
    texte += QStringLiteral("par le moyen de votre choix (Message électronique à '") + adresse + QStringLiteral("', ") +
             nl + QStringLiteral("disquettes, disque ZIP, CD-ROM, ...)") + nl + nl;
  else
    texte += QStringLiteral("par le moyen de votre choix (disquettes, disque ZIP, CD-ROM, ...)") + nl + nl;
  ctx_.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Information);
}

// ---------------------------------------------------------------------------

QByteArray IniSansMotsDePasse(const QByteArray& texte) {
  // Searched anywhere in the key and without regard to case, so "PopPassword" matches, and so does
  // a harmless key that happens to contain "pass": it is emptied too.
  static const QRegularExpression motDePasse(QStringLiteral("pass|pwd|mdp|motdepasse|secret"),
                                             QRegularExpression::CaseInsensitiveOption);
  // Splitting on the line feed alone leaves a carriage return at the end of each Windows line,
  // which is why it is put back below.
  QList<QByteArray> lignes = texte.split('\n');
  for (QByteArray& l : lignes) {
    const int egal = l.indexOf('=');
    // No equals sign, or one in first position, means there is no key to judge; the line is kept
    // whole.
    if (egal <= 0) continue;
    const QByteArray cle = l.left(egal).trimmed();
    if (cle.startsWith(';') || cle.startsWith('[')) continue;
    if (!motDePasse.match(QString::fromLatin1(cle)).hasMatch()) continue;
    // "password=abc" followed by CR becomes "password=" followed by CR: the key stays, which shows
    // that it was set in the file, and the line ending is unchanged.
    const bool cr = l.endsWith('\r');
    l = l.left(egal + 1);
    if (cr) l += '\r';
  }
  return lignes.join('\n');
}

namespace {

struct EntreeArchive {
  QString fichier;  // on disk
  QString nom;      // in the archive
  // Marks a file whose copy goes through IniSansMotsDePasse; the file on disk is not changed.
  bool ini = false;
};

// The name in the archive: the path under the workspace, else the absolute path without its root.
QString NomDansArchive(const ContexteApplication& ctx, const QString& fichier) {
  const QString absolu = QFileInfo(fichier).absoluteFilePath();
  // The final slash keeps a neighbour out: with the root "/data/ws", "/data/ws2/x.ini" is not
  // under it and becomes "data/ws2/x.ini", while "/data/ws/Diag/a.log" becomes "Diag/a.log".
  const QString racine = QFileInfo(ctx.espace.racine).absoluteFilePath() + u'/';
  if (absolu.startsWith(racine)) return absolu.mid(racine.size());
  QString nom = absolu;
  while (nom.startsWith(u'/')) nom.remove(0, 1);
  return nom;
}

// Skips what is not an existing file, so callers can propose optional files freely. A file already
// listed keeps its first entry and `ini` mark, so a settings file met again in the mailbox walk is
// still filtered.
void Ajouter(const ContexteApplication& ctx, QList<EntreeArchive>& liste, const QString& fichier, bool ini) {
  const QFileInfo info(fichier);
  if (!info.isFile()) return;
  for (const EntreeArchive& e : liste)
    if (QFileInfo(e.fichier).absoluteFilePath() == info.absoluteFilePath()) return;
  liste.append({info.absoluteFilePath(), NomDansArchive(ctx, fichier), ini});
}

// Always throws, so the code after a call can rely on the step having succeeded.
[[noreturn]] void Echec(const QString& archive, const QString& cause) {
  throw Erreur(numeros::AccesFichier, QDir::toNativeSeparators(archive) + QStringLiteral(" : ") + cause);
}

}  // namespace

QString ConstruireArchiveSupport(ContexteApplication& ctx, const EtatDiag& etat, bool boites) {
  const QString dossier = DossierDiag(ctx);
  QDir().mkpath(dossier);
  const QString archive = dossier + NomDiag(etat) + QStringLiteral(".zip");

  QList<EntreeArchive> liste;
  for (const QFileInfo& r : QDir(dossier).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
    Ajouter(ctx, liste, r.filePath(), false);
  const QString general = ctx.parametres.fichierinigeneral.isEmpty() ? QStringLiteral("velorand.ini")
                                                                     : ctx.parametres.fichierinigeneral;
  Ajouter(ctx, liste, ctx.espace.profil(general), true);
  Ajouter(ctx, liste, ctx.fichierinilocal, true);
  Ajouter(ctx, liste, ctx.espace.profil(QStringLiteral("galss.ini")), true);
  Ajouter(ctx, liste, ctx.espace.profil(QStringLiteral("rss.ini")), true);
  Ajouter(ctx, liste, CheminJournal(ctx.espace), false);
  Ajouter(ctx, liste, ctx.espace.racine + QStringLiteral("/Orvocopy.log"), false);
  Ajouter(ctx, liste, ctx.espace.racine + QStringLiteral("/Orvomaj.log"), false);
  Ajouter(ctx, liste, ctx.espace.profil(QStringLiteral("orvosv32.ini")), true);
  if (boites) {
    // Links are left out, which keeps the walk within the mailbox root.
    QDirIterator it(transmission::RacineBAL(ctx), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) Ajouter(ctx, liste, it.next(), false);
  }

  // Next to the final file, so that the rename stays on one file system and replaces the archive
  // in a single step.
  const QString temporaire = archive + QStringLiteral(".tmp");
  // A leftover from an interrupted run would make the O_EXCL creation below fail.
  QFile::remove(temporaire);
  // Owner only before anything is written in it: it may hold the mailboxes.
  const int fd = ::open(QFile::encodeName(temporaire).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) Echec(archive, CauseEchecFichier(errno));
  ::close(fd);
  // Truncates the empty file just created and keeps its owner-only permissions.
  zipFile zip = zipOpen(QFile::encodeName(temporaire).constData(), APPEND_STATUS_CREATE);
  if (!zip) {
    // Saved first, because removing the file may change errno before the cause is worked out.
    const int e = errno;
    QFile::remove(temporaire);
    Echec(archive, CauseEchecFichier(e));
  }
  bool ok = true;
  QString cause;
  for (const EntreeArchive& e : liste) {
    QFile f(e.fichier);
    if (!f.open(QIODevice::ReadOnly)) continue;  // gone or unreadable since it was listed: left out
    QByteArray octets = f.readAll();
    if (e.ini) octets = IniSansMotsDePasse(octets);
    zip_fileinfo info{};
    const QDateTime d = QFileInfo(e.fichier).lastModified();
    info.tmz_date.tm_year = static_cast<unsigned>(d.date().year());
    // zip_fileinfo counts months from 0, QDate from 1: March is stored as 2.
    info.tmz_date.tm_mon = static_cast<unsigned>(d.date().month() - 1);
    info.tmz_date.tm_mday = static_cast<unsigned>(d.date().day());
    info.tmz_date.tm_hour = static_cast<unsigned>(d.time().hour());
    info.tmz_date.tm_min = static_cast<unsigned>(d.time().minute());
    info.tmz_date.tm_sec = static_cast<unsigned>(d.time().second());
    // The three steps stop at the first that fails, and the loop ends with it: an archive lacking
    // an entry that could not be written is not delivered.
    if (zipOpenNewFileInZip(zip, e.nom.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK ||
        zipWriteInFileInZip(zip, octets.constData(), static_cast<unsigned>(octets.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
      ok = false;
      cause = QStringLiteral("écriture impossible de ") + e.nom;
      break;
    }
  }
  // Called even after a failed entry, as it frees the zip handle; it also writes the directory of
  // the archive, so its own failure counts. Testing `ok` keeps the first cause from being
  // overwritten.
  if (zipClose(zip, nullptr) != ZIP_OK && ok) {
    ok = false;
    cause = QStringLiteral("fermeture impossible");
  }
  if (!ok) {
    QFile::remove(temporaire);
    Echec(archive, cause);
  }
  // Replaces an archive of the same name. Up to this point the previous one is intact, and it
  // stays so if the rename fails.
  if (std::rename(QFile::encodeName(temporaire).constData(), QFile::encodeName(archive).constData()) != 0) {
    const int e = errno;
    QFile::remove(temporaire);
    Echec(archive, CauseEchecFichier(e));
  }
  // The new archive is in place: the older ones may go.
  for (const QFileInfo& a : QDir(dossier).entryInfoList({QStringLiteral("*.zip")}, QDir::Files))
    if (a.absoluteFilePath() != QFileInfo(archive).absoluteFilePath()) QFile::remove(a.absoluteFilePath());
  return archive;
}

}  // namespace velorand::maintenance::diag
