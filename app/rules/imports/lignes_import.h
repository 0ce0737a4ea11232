#pragma once
// What the two normed CSV readers share: the list line the selection window
// shows, the file's lines, the field cut without escape, the padding of a
// code and the action texts.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace velorand {
struct ContexteApplication;
struct DonneesCPS;
}  // namespace velorand

namespace velorand::rules::complementaires {

// texte left-padded with "0" to longueur characters when shorter; a longer
// text is returned unchanged.
QString CompleterZeros(const QString& texte, int longueur);

// One line of the selection list: the number of the parsed line it shows
// (from 1), its cells after the check-box column, and its tick.
struct LigneImport {
  int numero = 0;
  QStringList colonnes;  // "Action", then the import's own columns
  bool cochee = false;
  bool operator==(const LigneImport&) const = default;
};

// The file asked for when the path is empty: the dialog's file name pattern
// ("conv*.*") and its filter ("Fichiers csv|*.csv"); the chosen path, empty
// when cancelled.
using ChoixFichier = std::function<QString(const QString& nom, const QString& filtre)>;

// "Création" for "C" or empty, "Modification", "Suppression", "Sans
// changement", the code itself for any other value.
QString TexteAction(const QString& code);

namespace detail {

// The path to read: fichier as given, or the one chosen when it is empty
// (written back). Empty when there is nothing to read (cancelled, empty name,
// no such file): the caller then changes nothing.
QString FichierALire(QString& fichier, const ChoixFichier& choisir, const QString& nom);

// The lines of a Windows-1252 file, without their ends (CR LF or LF), read by
// the program's one import reader (LireLignesImport): a file that cannot be
// read, is not a regular file, too large, not Windows-1252 or cut short
// raises Erreur naming it (and the line).
QStringList LireLignesAnsi(const QString& chemin);

// Cuts a line into `n` fields: fields 1 to n-1 each need a ";" after them,
// field n runs to the next ";" or the end. Double quotes are removed. The
// number of separators met (at most n) goes to `separateurs`.
QStringList Champs(const QString& ligne, int n, int* separateurs = nullptr);

// Whether the file is an agreement base, the question a reader asks at the
// first line without the action columns ("La table des <table> semble une
// base d'agrément ... est-ce le cas ?"); true for Oui.
bool EstBaseAgrement(ContexteApplication& ctx, const QString& table);

// The empty text as a bound value: a null QString would write Null.
QVariantList TextesNonNuls(QVariantList valeurs);

// The current practitioner's category digit and speciality code; `connu`
// false without a billing situation (no card read): the readers then filter
// on neither.
struct ProfilPraticien {
  bool connu = false;
  QString categorie, specialite;
};
ProfilPraticien LireProfilPraticien(const DonneesCPS& cps, bool modecentresante);

}  // namespace detail

}  // namespace velorand::rules::complementaires
