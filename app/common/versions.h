#pragma once
// Versions of the program, of the service library and of the files of the
// SESAM-Vitale components, for the workstation report.

#include <QString>

namespace velorand {

struct ContexteApplication;

struct VersionFichier {
  quint16 majeur = 0;
  quint16 mineur = 0;
  quint16 build = 0;
  quint16 revision = 0;
  bool operator==(const VersionFichier&) const = default;
};

// The version a shared library file carries in its real name after
// symbolic links are followed (libx.so.1.2.3.4 gives 1, 2, 3, 4; missing
// members are 0). A missing file, or a name without a version, gives zeros.
VersionFichier LireVersionFichier(const QString& chemin);
// "majeur.mineur.build" (the revision is not shown).
QString FormaterVersion(const VersionFichier& version);

// The program's own version (the project's version at build time).
VersionFichier VersionProgramme();
// The service library's version text (ORVOSV_VersionString), "" when it
// answers with an error. A library that cannot be loaded raises its Erreur.
QString VersionBibliothequeSV(ContexteApplication& ctx);
// The file of a SESAM-Vitale component named the Windows way in a folder:
// "srtw32.dll" in dossier gives dossier/libsrtw32.so.
QString CheminComposantSesam(const QString& dossier, const QString& nomWindows);

}  // namespace velorand
