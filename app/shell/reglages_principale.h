#pragma once
// What the main window decides from its settings, kept apart from the
// widgets: its place (main INI, or the per-user settings store until the
// first exit wrote the INI), the version texts, the AMPI alignment date, the
// toolbar's options and the reset of the window layout.
// Places and sizes are in twips, as the INI keeps them.

#include "common/espace.h"
#include "common/programmes.h"
#include "common/versions.h"

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

namespace velorand::shell {

// The main INI's settings that the window's Load applies.
struct ReglagesChargement {
  bool envoiauto = false;                 // [ParamEnv] envoiauto = 1: automatic sending timer
  bool teleservices = false;              // [general] okts = 1: the teleservices menu shows
  bool siteTeleservices = false;          // [general] siteTS not empty: and is enabled
  bool testtarifs = false;                // [general] testtarifsenabled not 0
  bool generertest = false;               // [general] generertestenabled = 1
  bool lienlb2035 = false;                // [general] lienlb2035 = 1
  bool barreEtat = false;                 // [general] statusbar "OUI"
  int etatinit = 0;                       // [general] etatinit: 0, 1, 2 or -1 (out of range)
  bool gestionxml = false;                // [general] gestionxml = 1
  QString siteinternet;                   // [general] siteinternet
  QDate datealignementAMPI;               // [options] datealignementampi
  QString messageAMPI;                    // its warning (empty: none)
  bool formalerte = false;                // [options] formalerte = 1
};
ReglagesChargement LireReglagesChargement(const QString& ini);

// The help file: aide_velorand.html in the program folder, else in
// c:\Velorand; empty when neither exists.
QString FichierAide(const EspaceTravail& espace);
// Writes the help delivered with the program into the program folder when it
// is missing or differs (a new version brings its own); throws Erreur when the
// file cannot be written.
void LivrerAide(const QString& racine);

// The two prior-agreement forms (AM, AT) can be filled: the CERFA filler and
// each form's two files are in the program folder.
struct ModelesCerfa {
  bool am = false, at = false;
  // The files each form misses, by name ("fcerfa.exe, S3108_01.pdf"); empty when it can be filled.
  QString manqueAM, manqueAT;
};
ModelesCerfa LireModelesCerfa(const EspaceTravail& espace);

// The toolbar's link buttons: the practice-management program with the
// practitioner's INI ([general] exeorvomed, its window title titreorvomed),
// and the accounting program from the practitioner's command line (nullopt
// when he has none).
Commande CommandeOrvomed(const EspaceTravail& espace, const QString& ini, const QString& chefini);
std::optional<Commande> CommandeLb2035(const EspaceTravail& espace, const QString& chelb);

// Twips per pixel on a 96 dpi screen.
constexpr int kTwipsParPixel = 15;

struct Placement {
  int gauche = 0, haut = 0, largeur = 0, hauteur = 0;
  bool operator==(const Placement&) const = default;
};

// The workstation's settings store, the file etc/velorand-registre.ini of the
// workspace (never the user's home configuration, shared by every workspace);
// its group "Settings" keeps the main window's place, "Toolbar" the toolbar layout.
// A restored window's rectangle kept on the screen area `disponible`: no
// larger than it, moved inside it.
QRect BorneALEcran(const QRect& voulu, const QRect& disponible);

QString CheminRegistreVelorand(const EspaceTravail& espace);
QSettings* OuvrirRegistreVelorand(const EspaceTravail& espace);

// The place the window takes at its Load: from the main INI when [general]
// MainWidth is 1 or more (defaults 400, 400, 10000, 8000), else from the
// store; on a first start (neither holds a size) nine tenths of the screen,
// centred. A width or height not smaller than the screen's gives the screen's.
Placement PlacementAuChargement(const QString& ini, QSettings& registre, int largeurEcran, int hauteurEcran,
                                bool* depuisRegistre = nullptr);
void EcrirePlacementIni(const QString& ini, const Placement& p);
void EcrirePlacementRegistre(QSettings& registre, const Placement& p);

// "Démarrage de Velorand version 2.4.6 - CdC 1.40.9"
QString LigneDemarrage(const VersionFichier& v);
// "       v02.04.06 - CdC 1.40.9"
QString LegendeVersion(const VersionFichier& v);

// [general] statusbar: shown only for "OUI" in any case.
bool BarreEtatVisible(const QString& valeur);
// [general] etatinit as a window state 0, 1 or 2; -1 when out of range.
int EtatInitial(const QString& valeur);

// A dd/mm/yyyy date of the settings; invalid when the text is not one.
QDate DateDepuisTexte(const QString& texte);

// The AMPI alignment date from [options] datealignementampi, and the warning
// to show (empty: none).
QDate DateAlignementAMPI(const QString& valeur, QString& message);


// The toolbar's options ([options] opbouti, opboutigi, opboutitx) and the
// state of its three link buttons.
struct ReglagesBarreOutils {
  bool orvomed = false, lb2035 = false, cb = false;
  bool visible = false;  // opbouti = 1
  bool grande = false;   // opboutigi not 0
  bool texte = false;    // opboutitx = 1 (read only for the large toolbar)
};
ReglagesBarreOutils LireReglagesBarreOutils(const EspaceTravail& espace, const QString& ini, int liencartebancaire);

// The shipped copy of the main INI: <program folder>/ref/vlsoin.ini, beside
// the reference base (<program folder>/Ref/vlsoin.ini in a workspace made
// before, when only that one is there).
QString CheminIniLivre(const EspaceTravail& espace);
// Copies every layout key from the shipped copy into the main INI (a key
// absent there is removed): the window keys, then the column widths, then
// the toolbar options.
void CopierDispositionLivree(const QString& livree, const QString& ini);

// The backup tool: orvost.exe in the program folder, else in c:\velorand.
// Empty when neither exists.
QString OutilSauvegarde(const EspaceTravail& espace);

// The question and the texts of the exit.
QString QuestionSauvegarde();
// The folder of the program's own backup of the bases: [options] backupfile
// when it names a folder, else <workspace>/sauvegardes.
QString DossierSauvegarde(const EspaceTravail& espace, const QString& ini);
extern const char* const kArretSansQuestion;
extern const char* const kArretAvecSauvegarde;
extern const char* const kArretSansSauvegarde;
extern const char* const kArretBasesSurServeur;

}  // namespace velorand::shell
