#pragma once
// Small services on files and folders: size, quiet deletion, a wait that
// keeps the interface alive, the workspace's folders, path splitting and the
// copy of one INI key between files.

#include "common/espace.h"

#include <QFileDevice>
#include <QProcess>
#include <QString>

namespace velorand {

// Size in bytes (low 32 bits), -1 when the file cannot be opened for reading.
qint32 TailleFichier(const QString& chemin);
// Deletes the file, or every file of its folder whose name matches the
// wildcards * and ? of its name part; failures are ignored. Folders are never deleted.
void SupprimeFichier(const QString& chemin);
// Lets the event loop run for about `secondes` whole seconds (0: returns at once).
void Attendre(int secondes);

// The workspace's Windows folder (its etc/) and the folder that plays the
// system folder (the same), without a final "/".
QString RepertoireWindows(const EspaceTravail& espace);
QString RepertoireSysteme(const EspaceTravail& espace);
// The temporary folder, ending with "/".
QString RepertoireTemp();
// The workspace's log folder, created when missing, ending with "/". A
// folder that cannot be created raises Erreur 75.
QString RepertoireLog(const EspaceTravail& espace);

// Writes a file that another program reads (a packed lot for the sender, a
// message for the mail pickup, an export): to a temporary file of the same
// folder, every write checked, synced to disk, then renamed into place. On a
// failure the file in place (if any) is untouched, nothing half-written is
// left, and Erreur 75 names the file and the cause in French.
void EcrireFichierPourAutres(const QString& chemin, const QByteArray& octets);
// The cause of a failed file operation in French, from its errno.
QString CauseEchecFichier(int erreur);

// A system error in French, for the messages the user reads: from an errno
// ("Permission refusée", "Fichier ou dossier introuvable", "Plus de place sur
// le disque", "Erreur d'entrée-sortie"...), or from a file's last error
// (its errorString(), the system's English text, read back to its errno;
// else its QFileDevice::FileError).
QString TexteErreurSysteme(int erreur);
QString TexteErreurFichier(const QFileDevice& fichier);
QString TexteErreurFichier(QFileDevice::FileError erreur, const QString& texteSysteme);
// A program that could not start or failed, in French, the same way: the
// system's cause when its text names one ("Permission refusée"), else the
// kind of failure. The message that shows it names the program.
QString TexteErreurProcessus(QProcess::ProcessError erreur, const QString& texteSysteme);

// Splits a path ("\" or "/" separators): dossier ends with its separator,
// extension has no dot. "C:\dir\file.txt" gives "C:\dir\", "file", "txt".
void DecoupeChemin(const QString& chemin, QString& dossier, QString& nom, QString& extension);

// Copies [section] cle from the INI file source to cible; an absent key (or
// one whose value is "#NULL#") is removed from cible. Values longer than 1023
// bytes are cut. Failures go unnoticed.
void CopierCleIni(const QString& section, const QString& cle, const QString& source, const QString& cible);

}  // namespace velorand
