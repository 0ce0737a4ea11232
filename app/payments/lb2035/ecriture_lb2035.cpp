#include "payments/lb2035/ecriture_lb2035.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/espace.h"
#include "common/fichiers.h"
#include "common/journal.h"
#include "common/montant.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "rules/parcours/masques.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velorand::payments::lb2035 {

namespace {

// A raw double quote or line break inside a field would end the quoted
// field or the line early, and the accounting program would read a broken
// receipt: a quote is written as an apostrophe, a line break as a blank.
QString Texte(const QString& valeur) {
  QString v = valeur;
  for (QChar& c : v) {
    if (c == u'"') c = u'\'';
    else if (c == u'\r' || c == u'\n') c = u' ';
  }
  return v;
}

QString Cite(const QString& valeur, int largeur) { return u'"' + Texte(valeur).left(largeur) + u'"'; }
QString Nu(const QString& valeur, int largeur) { return Texte(valeur).left(largeur); }

struct Forme {
  bool dateCitee, champ16Cite;
  enum { Rien, Cite } champ18;
};

Forme FormeDe(GenreLigne g) {
  switch (g) {
    case GenreLigne::LigneUnique: return {true, false, Forme::Cite};
    case GenreLigne::ActeParLigneSaisie: return {true, true, Forme::Rien};
    case GenreLigne::ActeParActe: return {true, false, Forme::Rien};
    case GenreLigne::Reglement: return {true, true, Forme::Cite};
    case GenreLigne::ReglementNul: return {true, false, Forme::Cite};
    case GenreLigne::TiersPayant: return {true, false, Forme::Rien};
    case GenreLigne::RetourRSP: return {false, true, Forme::Rien};
    case GenreLigne::Stockee: return {true, true, Forme::Rien};
    case GenreLigne::RecuPatientStockee: return {true, true, Forme::Cite};
  }
  return {true, true, Forme::Rien};
}

}  // namespace

QString LigneLb2035(const EcritureLb2035& e, GenreLigne genre) {
  const Forme f = FormeDe(genre);
  const QStringList champs{
      f.dateCitee ? Cite(e.date, 8) : Nu(e.date, 10),
      Cite(e.journal, 2),
      Cite(e.mode, 1),
      Nu(e.montant, 10),
      Nu(e.pourcentage, 3),
      Cite(e.libelle, 36),
      Cite(e.piece, 8),
      Cite(e.nature, 1),
      Cite(e.rubrique, 8),
      Nu(e.depassement, 10),
      Cite(e.compte, 4),
      Cite(e.tiers.trimmed(), 8),
      Nu(e.quantite, 8),
      Cite(e.zone14, 1),
      Cite(e.banque, 8),
      f.champ16Cite ? Cite(e.detaille, 1) : Nu(e.detaille, 1),
      Cite(e.zone17, 1),
      f.champ18 == Forme::Cite ? u'"' + Texte(e.dateencaissement.trimmed()) + u'"' : QString(),
      Cite(e.devise, 1)};
  return champs.join(u',');
}

QString FormatMontant(qint64 centimes) {
  const qint64 a = centimes < 0 ? -centimes : centimes;
  return (centimes < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.' +
         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString FormatQuantite(const Decimal& valeur) {
  const Decimal d = valeur.arrondiDemiEloigne(1);
  qint64 n = d.mantisse();
  int e = d.echelle();
  for (; e < 1; ++e) n *= 10;
  for (; e > 1; --e) n /= 10;  // zeros once rounded
  const qint64 a = n < 0 ? -n : n;
  return (n < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + u'.' + QString::number(a % 10);
}

QString PieceFSE(qint64 numero) {
  if (numero < 100000) return QStringLiteral("FSE") + QString::number(numero);
  return u'F' + QString::number(numero).right(7);
}

QString CheminLocal(const EspaceTravail& espace, const QString& chemin) {
  const QString local = espace.chemin(chemin.trimmed());
  if (chemin.trimmed().startsWith(u'/')) return local;
  const QString propre = QDir::cleanPath(local);
  const QString racine = QDir::cleanPath(espace.racine);
  if (propre != racine && !propre.startsWith(racine + u'/'))
    throw ErreurLb2035(CheminRefuse,
                       QStringLiteral("Le chemin %1 sort du dossier de travail : il est refusé.").arg(chemin));
  return propre;
}

QString ResoudreCheminRecettes(ComptaPraticien& compta) {
  if (compta.chelien.isEmpty()) return {};
  QString& r = compta.cherecettes;
  if (!r.isEmpty() && r.endsWith(u'\\')) {
    r += QStringLiteral("lb2035.lb");
  } else if (r.isEmpty()) {
    if (compta.chelien.size() < 10)
      throw ErreurLb2035(CheminRefuse, QStringLiteral("Le chemin du lien Lb2035 n'est pas valide"));
    r = compta.chelien.left(compta.chelien.size() - 10) + QStringLiteral("lb2035.lb");
  }
  return r;
}

bool GardeResultatExport(ContexteApplication& ctx, const QString& chemin) {
  QFile f(chemin);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly))
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, TexteErreurFichier(f)));
  const qint64 taille = f.size();
  if (taille < 1) return true;
  char dernier = 0;
  if (!f.seek(taille - 1) || f.read(&dernier, 1) != 1)
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, TexteErreurFichier(f)));
  f.close();
  if (dernier != 26) return true;
  if (ctx.dialogues.message(QStringLiteral("Attention"),
                            QStringLiteral("Le fichier d'échange Lb2035 contient le resultat d'un export.\n\r"
                                           "Voulez vous l'effacer pour enregistrer ?"),
                            Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return false;
  if (!QFile::remove(chemin))
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être effacé.").arg(chemin));
  return true;
}

namespace {

QByteArray Nom(const QString& chemin) { return QFile::encodeName(chemin); }

[[noreturn]] void EchecEcriture(const QString& chemin, int erreur) {
  throw ErreurLb2035(75, QStringLiteral("Impossible d'écrire le fichier d'échange %1 : %2.")
                             .arg(chemin, CauseEchecFichier(erreur != 0 ? erreur : EIO)));
}

bool EstLien(const QString& chemin) {
  struct stat l {};
  return ::lstat(Nom(chemin).constData(), &l) == 0 && S_ISLNK(l.st_mode);
}

bool EcrireTout(int fd, const QByteArray& octets, off_t position) {
  for (qsizetype fait = 0; fait < octets.size();) {
    const ssize_t n = ::pwrite(fd, octets.constData() + fait, static_cast<size_t>(octets.size() - fait),
                               position + static_cast<off_t>(fait));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    fait += n;
  }
  return true;
}

}  // namespace

bool VerrouPosix(int fd, bool ecrire) {
  struct flock l {};
  l.l_type = ecrire ? F_WRLCK : F_RDLCK;
  l.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK) {
    errno = EAGAIN;
    return false;
  }
  // Taken on the open file itself (not the process), so that no other
  // descriptor closed on the same file lets it go; a read-only descriptor
  // can only hold a shared one.
  const int acces = ::fcntl(fd, F_GETFL);
  struct flock v {};
  v.l_type = ecrire && acces >= 0 && (acces & O_ACCMODE) != O_RDONLY ? F_WRLCK : F_RDLCK;
  v.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &v) == 0) return true;
  return errno != EAGAIN && errno != EACCES;  // a file system without such locks: flock alone
}

namespace {

// The process holding the lock of the open file `fd`, from the kernel's table
// of locks (a lock taken on this machine only): 0 when it cannot be told, or
// when it is this process (another of its descriptors: nothing to say).
pid_t Detenteur(int fd) {
  struct stat st {};
  QFile table(QStringLiteral("/proc/locks"));
  if (::fstat(fd, &st) != 0 || !table.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& ligne : table.readAll().split('\n')) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->" after its number.
    const QList<QByteArray> c = ligne.simplified().split(' ');
    if (c.size() < 6 || (c[1] != "FLOCK" && c[1] != "POSIX")) continue;
    const QList<QByteArray> id = c[5].split(':');
    bool ok[3] = {false, false, false};
    if (id.size() != 3 || id[0].toUInt(&ok[0], 16) != major(st.st_dev) || id[1].toUInt(&ok[1], 16) != minor(st.st_dev) ||
        id[2].toULongLong(&ok[2]) != st.st_ino || !ok[0] || !ok[1] || !ok[2])
      continue;
    const pid_t pid = static_cast<pid_t>(c[4].toLong());
    return pid == ::getpid() ? 0 : pid;
  }
  return 0;
}

QString Programme(const QString& processus) {
  QFile f(QStringLiteral("/proc/%1/comm").arg(processus));
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

[[noreturn]] void RefusVerrou(int fd, const QString& chemin) {
  const pid_t pid = Detenteur(fd);
  const QString programme = pid > 0 ? Programme(QString::number(pid)) : QString();
  if (programme.isEmpty())
    throw ErreurLb2035(SessionOuverte, QStringLiteral("Le fichier d'échange %1 est ouvert par Lb2035.").arg(chemin));
  if (programme == Programme(QStringLiteral("self")))
    throw ErreurLb2035(EcritureEnCours, QStringLiteral("Le fichier d'échange %1 est en cours d'écriture par un autre "
                                                       "Velorand (processus %2) : réessayez dans un instant.")
                                            .arg(chemin)
                                            .arg(pid));
  throw ErreurLb2035(SessionOuverte,
                     QStringLiteral("Le fichier d'échange %1 est ouvert par le programme %2 (processus %3).")
                         .arg(chemin, programme)
                         .arg(pid));
}

// Whether the locked file must be changed where it stands: a symbolic link
// (the accounting program's own file: a rename would put a copy in place of
// the link, which the accounting program never reads), a file of another user
// or with other names (a copy would be this user's, alone).
bool EnPlace(const QString& chemin, int fd) {
  struct stat o {};
  if (EstLien(chemin) || ::fstat(fd, &o) != 0) return true;
  return o.st_uid != ::geteuid() || o.st_nlink > 1;
}

// A descriptor that writes the locked file: its own, or a second one on the
// same file when the lock's is read-only (the removal's), kept in `second`.
int DescripteurEcriture(QFile& verrouille, const QString& chemin, QFile& second) {
  const int fd = verrouille.handle();
  if (verrouille.isWritable()) return fd;
  const int autre = ::open(Nom(chemin).constData(), O_WRONLY | O_CLOEXEC);
  struct stat a {}, b {};
  if (autre < 0) EchecEcriture(chemin, errno);
  second.open(autre, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
  if (::fstat(autre, &a) != 0 || ::fstat(fd, &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)
    EchecEcriture(chemin, ESTALE);
  return autre;
}

void SyncDossier(const QString& chemin) {
  const int dossier = ::open(Nom(QFileInfo(chemin).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dossier >= 0) {
    ::fsync(dossier);
    ::close(dossier);
  }
}

// An in-place write is made whole-or-nothing by an undo journal beside the
// file (".lb2035.lb-journal", seen by every writer of that file): the file's
// identity, the length of the beginning the write keeps and its fingerprint,
// the old size and the old bytes after that beginning, then an end mark. It
// is synced before the file is touched and removed once the file is synced;
// the next writer that takes the lock and finds it puts the old bytes back.
QString CheminReprise(const QString& chemin) {
  // Beside the file the path reaches, not beside a link to it: writers through
  // the link and through the file's own path share one journal, so the first
  // of them to take the lock undoes the write before anything else is added.
  const QString reel = QFileInfo(chemin).canonicalFilePath();
  const QFileInfo info(reel.isEmpty() ? chemin : reel);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral("-journal");
}

constexpr char kEnteteReprise[] = "VELORAND-LB2035-REPRISE";
constexpr char kFinReprise[] = "FIN\n";

QByteArray Empreinte(const QByteArray& debut) {
  return QCryptographicHash::hash(debut, QCryptographicHash::Sha256).toHex();
}

bool Restaurer(int fd, qint64 commun, const QByteArray& anciens) {
  return EcrireTout(fd, anciens, commun) && ::ftruncate(fd, commun + anciens.size()) == 0 && ::fsync(fd) == 0;
}

void NoterReprise(const QString& chemin, int fd, const QByteArray& avant, qsizetype commun) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) EchecEcriture(chemin, errno);
  const QByteArray octets = QByteArray(kEnteteReprise) + ' ' + QByteArray::number(quint64(st.st_dev)) + ' ' +
                            QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(commun) + ' ' +
                            QByteArray::number(avant.size()) + ' ' + Empreinte(avant.left(commun)) + '\n' +
                            avant.mid(commun) + kFinReprise;
  const QString journal = CheminReprise(chemin);
  const QByteArray j = Nom(journal);
  const int jfd = ::open(j.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (jfd < 0)
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 n'est pas modifié : le journal %2, qui permet de "
                                          "défaire une écriture interrompue, ne peut être créé (%3). Donnez à "
                                          "l'utilisateur du programme le droit d'écrire dans ce dossier.")
                               .arg(chemin, journal, CauseEchecFichier(errno)));
  // Readable by whoever may read the file: another user's writer must find it.
  bool ok = ::fchmod(jfd, st.st_mode & 0666) == 0 && EcrireTout(jfd, octets, 0) && ::fsync(jfd) == 0;
  const int erreur = errno;
  ok = ::close(jfd) == 0 && ok;
  if (!ok) {
    ::unlink(j.constData());
    EchecEcriture(chemin, erreur);
  }
  SyncDossier(journal);
}

// The write is synced: its journal goes. Left, it would undo the write; so
// when it cannot be removed the old bytes are put back and the write fails.
void OublierReprise(const QString& chemin, int fd, qint64 commun, const QByteArray& anciens) {
  if (::unlink(Nom(CheminReprise(chemin)).constData()) != 0 && errno != ENOENT) {
    const int erreur = errno;
    Restaurer(fd, commun, anciens);
    EchecEcriture(chemin, erreur);
  }
  SyncDossier(CheminReprise(chemin));
}

// Under the lock: an in-place write that its writer left unfinished (killed)
// is undone from its journal. A journal cut short was left before the file
// was touched; one of another file (replaced since) or whose kept beginning
// changed meanwhile has nothing left to undo: both are only removed.
void DefaireEcritureInterrompue(QFile& verrouille, const QString& chemin) {
  const QString journal = CheminReprise(chemin);
  const int jfd = ::open(Nom(journal).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const auto refus = [&](const QString& cause) {
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 a une écriture interrompue qui ne peut être défaite "
                                          "(journal %2 : %3).")
                               .arg(chemin, journal, cause));
  };
  if (jfd < 0) {
    if (errno == ENOENT) return;
    refus(CauseEchecFichier(errno));
  }
  QFile j;
  j.open(jfd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  if (!j.isOpen() || !QFileInfo(journal).isFile()) refus(QStringLiteral("ce n'est pas un fichier"));
  const QByteArray octets = j.readAll();
  if (octets.size() != j.size()) refus(TexteErreurFichier(j));
  j.close();
  const qsizetype ligne = octets.indexOf('\n');
  const QList<QByteArray> c = octets.left(ligne).split(' ');
  bool ok[5] = {false, false, false, false, false};
  const quint64 dev = c.size() == 6 ? c[1].toULongLong(&ok[0]) : 0;
  const quint64 ino = c.size() == 6 ? c[2].toULongLong(&ok[1]) : 0;
  const qint64 commun = c.size() == 6 ? c[3].toLongLong(&ok[2]) : 0;
  const qint64 taille = c.size() == 6 ? c[4].toLongLong(&ok[3]) : 0;
  const QByteArray anciens = octets.mid(ligne + 1, octets.size() - ligne - 1 - qsizetype(sizeof kFinReprise - 1));
  ok[4] = ligne > 0 && c.size() == 6 && c[0] == kEnteteReprise && octets.endsWith(kFinReprise) && commun >= 0 &&
          taille == commun + anciens.size();
  struct stat st {};
  if (::fstat(verrouille.handle(), &st) != 0) EchecEcriture(chemin, errno);
  bool defaire = std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) &&
                 dev == quint64(st.st_dev) && ino == quint64(st.st_ino) && st.st_size >= commun;
  if (defaire) {
    QByteArray debut(commun, '\0');
    for (qint64 lu = 0; lu < commun;) {
      const ssize_t n = ::pread(verrouille.handle(), debut.data() + lu, size_t(commun - lu), lu);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) refus(CauseEchecFichier(n < 0 ? errno : EIO));
      lu += n;
    }
    defaire = Empreinte(debut) == c[5];
  }
  if (defaire) {
    QFile second;
    const int fd = DescripteurEcriture(verrouille, chemin, second);
    if (!Restaurer(fd, commun, anciens)) refus(CauseEchecFichier(errno));
  }
  if (::unlink(Nom(journal).constData()) != 0 && errno != ENOENT) refus(CauseEchecFichier(errno));
  SyncDossier(journal);
}

// Rewrites the file in place from `avant` to `apres`: the bytes after their
// common beginning written, the rest cut, synced, under its undo journal. On
// a failure the old bytes are put back before ErreurLb2035 75 is raised.
void ReecrireEnPlace(QFile& verrouille, const QString& chemin, const QByteArray& avant, const QByteArray& apres) {
  QFile second;
  const int fd = DescripteurEcriture(verrouille, chemin, second);
  qsizetype commun = 0;
  const qsizetype n = std::min(avant.size(), apres.size());
  while (commun < n && avant.at(commun) == apres.at(commun)) ++commun;
  const QByteArray anciens = avant.mid(commun);
  NoterReprise(chemin, fd, avant, commun);
  const bool ok = EcrireTout(fd, apres.mid(commun), commun) &&
                  (apres.size() >= avant.size() || ::ftruncate(fd, apres.size()) == 0) && ::fsync(fd) == 0;
  if (ok) {
    OublierReprise(chemin, fd, commun, anciens);
    return;
  }
  const int erreur = errno;
  // Left in place when the old bytes cannot be put back: the next writer undoes the write.
  if (Restaurer(fd, commun, anciens)) OublierReprise(chemin, fd, commun, anciens);
  EchecEcriture(chemin, erreur);
}

// Gives the temporary file the group and mode of the file it replaces, syncs
// it and renames it over; the rename made durable. False, the temporary
// removed, when the group cannot be kept; a failure raises ErreurLb2035 75.
bool Renommer(int fd, const QString& temporaire, const QString& chemin, const struct stat& ancien) {
  const QByteArray t = Nom(temporaire);
  struct stat st {};
  if (::fstat(fd, &st) != 0 ||
      (st.st_gid != ancien.st_gid && ::fchown(fd, static_cast<uid_t>(-1), ancien.st_gid) != 0)) {
    ::close(fd);
    ::unlink(t.constData());
    return false;
  }
  bool ok = ::fchmod(fd, ancien.st_mode & 07777) == 0 && ::fsync(fd) == 0;
  int erreur = ok ? 0 : errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(t.constData(), Nom(chemin).constData()) != 0) ok = false;
  if (!ok) {
    if (erreur == 0) erreur = errno;
    ::unlink(t.constData());
    EchecEcriture(chemin, erreur);
  }
  SyncDossier(chemin);
  return true;
}

// The temporary files of this writer beside `chemin`: ".lb2035.lb.XXXXXX".
QString PrefixeTemporaire(const QString& chemin) {
  const QFileInfo info(chemin);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.';
}

// Replaces the file by `apres` written beside; false when that cannot be
// done without changing who may read it (the folder closed to this user, the
// group not his): the caller then writes in place.
bool Remplacer(QFile& verrouille, const QString& chemin, const QByteArray& apres) {
  struct stat ancien {};
  if (::fstat(verrouille.handle(), &ancien) != 0) EchecEcriture(chemin, errno);
  QByteArray modele = Nom(PrefixeTemporaire(chemin)) + "XXXXXX";
  const int fd = ::mkostemp(modele.data(), O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
    EchecEcriture(chemin, errno);
  }
  // Locked while it is written: a writer that finds it unlocked knows its writer gone.
  ::flock(fd, LOCK_EX);
  if (!EcrireTout(fd, apres, 0)) {
    const int erreur = errno;
    ::close(fd);
    ::unlink(modele.constData());
    EchecEcriture(chemin, erreur);
  }
  return Renommer(fd, QFile::decodeName(modele), chemin, ancien);
}

// Removes the temporaries of writers killed before their rename. Under the
// file's lock no writer is between its temporary and its rename; one still
// locked by its writer is kept all the same.
void NettoyerTemporaires(const QString& chemin) {
  const QString prefixe = PrefixeTemporaire(chemin);
  const QFileInfo info(prefixe);
  const QString debut = info.fileName();
  for (const QString& nom : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (nom.size() != debut.size() + 6 || !nom.startsWith(debut)) continue;
    const QByteArray t = Nom(info.absolutePath() + u'/' + nom);
    const int fd = ::open(t.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(t.constData());
    ::close(fd);
  }
}

}  // namespace

void VerrouillerEchange(QFile& f, const QString& chemin, QIODevice::OpenMode mode) {
  // Writers replace the file by a rename: a lock taken on a file already
  // replaced would guard nothing, so the path is checked to still name it.
  for (int essai = 0; essai < 50; ++essai) {
    if (!f.open(mode))
      throw ErreurLb2035(75,
                         QStringLiteral("Le fichier d'échange %1 ne peut être ouvert : %2").arg(chemin, TexteErreurFichier(f)));
    const bool posix = ::flock(f.handle(), LOCK_EX | LOCK_NB) == 0 && VerrouPosix(f.handle(), true);
    if (!posix) {
      const int e = errno;
      if (e == EWOULDBLOCK || e == EAGAIN || e == EACCES) {
        try {
          RefusVerrou(f.handle(), chemin);
        } catch (...) {
          f.close();
          throw;
        }
      }
      f.close();
      throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être verrouillé.").arg(chemin));
    }
    struct stat ouvert {}, nomme {};
    if (::fstat(f.handle(), &ouvert) == 0 && ::stat(Nom(chemin).constData(), &nomme) == 0 &&
        ouvert.st_dev == nomme.st_dev && ouvert.st_ino == nomme.st_ino) {
      try {
        DefaireEcritureInterrompue(f, chemin);
      } catch (...) {
        f.close();
        throw;
      }
      return;
    }
    f.close();
    ::usleep(1000);
  }
  throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être verrouillé.").arg(chemin));
}

void EcrireEchange(QFile& verrouille, const QString& chemin, const QByteArray& avant, const QByteArray& apres) {
  NettoyerTemporaires(chemin);
  if (!EnPlace(chemin, verrouille.handle()) && Remplacer(verrouille, chemin, apres)) return;
  ReecrireEnPlace(verrouille, chemin, avant, apres);
}

void RemplacerParTemporaire(QFile& verrouille, const QString& chemin, const QString& temporaire,
                            const QByteArray& avant, const QByteArray& apres) {
  if (!EnPlace(chemin, verrouille.handle())) {
    struct stat ancien {};
    if (::fstat(verrouille.handle(), &ancien) != 0) EchecEcriture(chemin, errno);
    const int fd = ::open(Nom(temporaire).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) EchecEcriture(temporaire, errno);
    if (Renommer(fd, temporaire, chemin, ancien)) return;
  }
  ReecrireEnPlace(verrouille, chemin, avant, apres);
  QFile::remove(temporaire);
}

void AjouterLignes(const QString& chemin, const QStringList& lignes) {
  QByteArray octets;
  for (const QString& l : lignes) octets += versAnsi(l) + "\r\n";
  const QFileInfo info(chemin);
  if (!info.dir().exists())
    throw ErreurLb2035(76, QStringLiteral("Le dossier du fichier d'échange %1 n'existe pas.").arg(chemin));
  const bool existait = info.exists();
  // Created if missing so that it can carry the lock during the write. Left
  // as it is when the lock fails: another writer may have replaced it since.
  QFile source(chemin);
  VerrouillerEchange(source, chemin, QIODevice::ReadWrite);
  const QByteArray contenu = source.readAll();
  if (contenu.size() != source.size())
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, TexteErreurFichier(source)));
  try {
    EcrireEchange(source, chemin, contenu, contenu + octets);
  } catch (const ErreurLb2035&) {
    // Still the file this writer created: no one replaces it while it is locked.
    if (!existait && contenu.isEmpty() && !EstLien(chemin)) QFile::remove(chemin);
    throw;
  }
}

bool RetirerAjout(const AjoutLb2035& ajout) {
  if (ajout.lignes.isEmpty()) return true;
  if (!QFileInfo(ajout.chemin).isFile()) return false;
  QByteArray bloc;
  for (const QString& l : ajout.lignes) bloc += versAnsi(l) + "\r\n";
  QFile source(ajout.chemin);
  VerrouillerEchange(source, ajout.chemin, QIODevice::ReadWrite);
  const QByteArray contenu = source.readAll();
  if (contenu.size() != source.size())
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(ajout.chemin, TexteErreurFichier(source)));
  qsizetype i = contenu.lastIndexOf(bloc);
  // The block starts a line: the same lines written by an earlier transfer
  // stand before, never inside another line.
  while (i > 0 && contenu.at(i - 1) != '\n') i = contenu.lastIndexOf(bloc, i - 1);
  if (i < 0) return false;
  EcrireEchange(source, ajout.chemin, contenu, contenu.left(i) + contenu.mid(i + bloc.size()));
  return true;
}

void SignalerErreurLb2035(ContexteApplication& ctx, const Erreur& e, const QString& refus) {
  EcrireJournal(ctx, QStringLiteral("Lien Lb2035 : erreur %1 (%2)").arg(e.numero()).arg(e.description()));
  if (e.numero() == SessionOuverte) {
    ctx.dialogues.message(QStringLiteral("Attention"), QStringLiteral("Une session d'LB2035 est ouverte !\r\n") + refus,
                          Dialogues::Icone::Critique);
    return;
  }
  if (e.numero() == CheminRefuse) {
    ctx.dialogues.message(QStringLiteral("Attention"), e.description(), Dialogues::Icone::Critique);
    return;
  }
  ctx.dialogues.message(QStringLiteral("Annulé"),
                        QStringLiteral("Lien Lb2035 Erreur n° %1. impossible enregistrement!\r\n%2")
                            .arg(e.numero())
                            .arg(e.description()),
                        Dialogues::Icone::Critique);
}

QString LibelleCaisseTPLb2035(const QString& ini, const QString& regime, const QString& caisse, const QString& centre) {
  QString libelle = QStringLiteral("CPAM");
  const long n = LireEntier(ini, "options", "nbparcodetpamo", 0);
  for (long i = 1; i <= n; ++i) {
    const QByteArray numero = QByteArray::number(static_cast<qlonglong>(i));
    const QString masque = LireTexte(ini, "options", ("parcodetpamo" + numero).constData(), {}, 256);
    if (masque.size() != 9) continue;
    // The regime must equal the mask's; a "?" of the caisse or centre part matches any character.
    using rules::parcours::MasqueCorrespond;
    if (MasqueCorrespond(masque.left(2), regime) && MasqueCorrespond(caisse, masque.mid(2, 3)) &&
        MasqueCorrespond(centre, masque.mid(5, 4)))
      libelle = LireTexte(ini, "options", ("corcodetpamo" + numero).constData(), {}, 256);
  }
  return libelle;
}

QString LibelleCaisseTPCompLb2035(const QString& ini, int modegestion, const QString& regime, const QString& caisse,
                                  const QString& centre) {
  return modegestion == 1 ? LibelleCaisseTPLb2035(ini, regime, caisse, centre) : QStringLiteral("CPAM");
}

}  // namespace velorand::payments::lb2035
