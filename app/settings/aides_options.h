#pragma once
// Small pieces of the options dialog: the number of act entry lines kept per
// speciality in the general parameter file, the controls that the CCAM and
// STS boxes switch, the digit keys of seven number boxes, the change mark of
// the backup boxes, and the copy tool's lookup.

#include <QString>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

// The general parameter file (velorand.ini or [general] velorandini) in the workspace.
QString FichierGeneral(ContexteApplication& ctx);

// The section of the general parameter file that holds the speciality's
// settings. `specialite` is trimmed and written on two digits ("1" gives
// "01"; a code that is not a number stays as it is). Key specia of section
// "specia" + code names another section only when it begins with "specia"
// (the two characters after it are the code), as the care sheet reads it.
QString SectionSpecialite(ContexteApplication& ctx, QString& specialite);

// nbligs1 of the speciality's section; 2 when absent, 0 when not a number.
qint16 RecupNbLignesSaisie(ContexteApplication& ctx, QString& specialite);
// Writes nbligs1, the number brought between 1 and 20 first. False when the
// file could not be written.
bool SauveNbLignesSaisie(ContexteApplication& ctx, QString& specialite, qint16& nombre);

// The path with "/" at its end ("" gives "/").
QString AjouterAntiSlash(const QString& chemin);
// True when the copy tool "robocopy.exe" lies in the program's folder (the
// workspace root) or in its Windows folder (the workspace's etc/).
bool UtiliserRobocopy(ContexteApplication& ctx);

// The controls that the box wccam ("Activer la saisie CCAM") and the box
// wsts ("Activer les STS") enable when ticked and disable otherwise.
const QStringList& ControlesCCAM();
const QStringList& ControlesSTS();
// The seven boxes whose keys go through ConvertirToucheChiffre.
const QStringList& BoitesChiffres();

// The change mark of Text16, Text17 and Text5: an edit sets it unless the
// dialog is filling its controls.
struct MarqueSauvegarde {
  bool chargementEnCours = false;
  bool sauvegardeModifiee = false;
  void changement() {
    if (!chargementEnCours) sauvegardeModifiee = true;
  }
};

}  // namespace velorand::settings
