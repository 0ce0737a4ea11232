#pragma once
// A practice's own workspace, made by "velorand --nouvel-espace [dossier]":
// its folders, the settings files with the program's defaults, the bases with
// the national reference and the reference base, the document models. No
// demo value: no practitioner, no PIN, no account, no demo row. The first
// start then asks the practice what is its own (card and PIN, password, fund,
// options).

#include <QString>
#include <QStringList>

namespace velorand::shell {

// The program option that makes a workspace.
inline constexpr const char* kOptionNouvelEspace = "--nouvel-espace";
// Its option naming the SESAM-Vitale libraries' folder ([Options] repdll).
inline constexpr const char* kOptionRepdll = "--repdll";

// What repdll must name, in one sentence.
QString PhraseRepdll();

struct ResultatNouvelEspace {
  bool cree = false;  // false: a workspace was there, nothing was changed
  QStringList fichiers;  // what was written, relative to the workspace
};

// Makes the practice's workspace at racine (an absolute folder). A workspace
// whose main INI (etc/vlsoin.ini) is there is left as it is. Otherwise each
// missing file is written (one already there is kept) and the main INI comes
// last, so that a run cut short is completed by the next one. Raises Erreur
// (in French, naming the file or base) when something cannot be written.
ResultatNouvelEspace CreerEspacePraticien(const QString& racine);

// What the option prints, and its exit code: 0 made or already there, 1 a
// failure (said on standard error). dossier empty: the default workspace;
// repdll, when given, is written into the new workspace's etc/orvosv32.ini.
int CommandeNouvelEspace(const QString& dossier, const QString& repdll = {});

// The options that print the program's usage, and the usage itself: how to
// start it on a workspace and how to make one.
inline constexpr const char* kOptionAide = "--help";
QString UsageVelorand();
// --help (or -h): the usage on standard output; not a settings file's path.
// The other options are the window system's (-platform ...).
bool EstOptionAide(const char* argument);
int CommandeAide();

// velorand --nouvel-espace [dossier] [--repdll dossier], arguments after the
// option: its exit code, 1 with the usage for arguments it does not know.
int CommandeNouvelEspace(const QStringList& arguments);

}  // namespace velorand::shell
