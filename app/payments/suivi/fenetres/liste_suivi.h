#pragma once
// The frame of the follow-up list windows: the grid whose first column shows
// each row's mark, the marks and their total, the placement kept in the main
// INI, the printing and export of the list through the grid printing, and
// the read-only viewer of a received file. Each window gives its columns,
// its fill and its commands.

#include "common/journal.h"
#include "payments/suivi/marques.h"
#include "payments/suivi/sortie_grille.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMenuBar;
class QTableWidget;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments::suivi {

// The read-only viewer of a received file.
class Visionneuse {
 public:
  virtual ~Visionneuse() = default;
  virtual void Afficher(QWidget* parent, const QString& titre, const QString& chemin) = 0;
};

// The program's viewer (the mailboxes' read-only viewer), modeless, one
// record of the file a line; a clear box when the file cannot be read.
class VisionneuseProgramme : public Visionneuse {
 public:
  explicit VisionneuseProgramme(ContexteApplication& ctx) : ctx_(ctx) {}
  void Afficher(QWidget* parent, const QString& titre, const QString& chemin) override;

 private:
  ContexteApplication& ctx_;
};

// The program's grid printing: the mailboxes' ImprimerGrille and
// ImprimerSelectionGrille (printer after its choice window, text file).
class ImpressionGrillesProgramme : public ImpressionGrilles {
 public:
  explicit ImpressionGrillesProgramme(ContexteApplication& ctx) : ctx_(ctx) {}
  bool ImprimerGrille(const GrilleTexte& grille, const QString& titre, const QString& soustitre, const QDate& date,
                      const QString& fichierIni, ModeImpression mode, const QString& fichierExport = {}) override;
  bool ImprimerSelectionGrille(const GrilleTexte& grille, const QString& titre, const QDate& date,
                               const QString& fichierIni, ModeImpression mode, const std::vector<bool>& marques,
                               const QString& fichierExport = {}) override;
  // The owner of the printer's choice window.
  QWidget* parent = nullptr;
  // Set: the printer mode writes this PDF file, without the choice window.
  QString pdf;

 private:
  ContexteApplication& ctx_;
};

// A period date box: typed digits become dd/mm/yyyy, an invalid date shows
// in red; on a valid date the stepping keys ("+" "-" a day, "m" "n" a month,
// "y" "a" a year) move it and are consumed. With `chiffres` a key first goes
// through ConvertirToucheChiffre (the French digit row typed without Shift
// gives digits; the keypad's minus stays a minus).
void LierBoiteDate(QLineEdit* boite, bool chiffres = false);

// Controls given the names of the design, which the windows' conventions use.
void NommerControles(std::initializer_list<std::pair<QWidget*, const char*>> controles);

// What a list window is given from outside.
struct ServicesListe {
  ImpressionGrilles& impression;
  Visionneuse& visionneuse;
};

// The program's printing and viewer for the list windows that `fenetre`
// opens (attach it to the window: it goes with it).
class ServicesProgramme : public QObject {
 public:
  explicit ServicesProgramme(ContexteApplication& ctx) : impression(ctx), visionneuse(ctx) {}
  // Deleted with `fenetre`; the printer's choice window is owned by it.
  void attacher(QWidget* fenetre) {
    setParent(fenetre);
    impression.parent = fenetre;
  }
  ImpressionGrillesProgramme impression;
  VisionneuseProgramme visionneuse;
  ServicesListe liste{impression, visionneuse};
};

// A list window of the main menu over the program's services, which go with it;
// deleted when closed.
template <typename F, typename... Arguments>
F* NouvelleListe(ContexteApplication& ctx, Arguments&&... arguments) {
  auto* services = new ServicesProgramme(ctx);
  auto* w = new F(ctx, services->liste, std::forward<Arguments>(arguments)...);
  services->attacher(w);
  w->setAttribute(Qt::WA_DeleteOnClose);
  return w;
}

// Brings an open window to the front; false when there is none.
bool AuPremierPlan(QWidget* ouverte);

// Opens an RSP file: in the outside viewer when [retoursrsp] visionneuse of
// the main INI names an existing program (started with the file as its one
// argument), else in the program's viewer. Nothing when the file is gone.
void VisualiserFichierRSP(ContexteApplication& ctx, ServicesListe& services, QWidget* parent, const QString& chemin);

class ListeSuivi : public QWidget {
  Q_OBJECT
 public:
  struct Geometrie {
    const char* section;
    int largeur, hauteur, haut, gauche;  // twips
    bool verifierEcran;                  // top or left past the screen becomes 0
    int colonnesEnregistrees;            // col1width... written at close (0: none)
  };

  ListeSuivi(ContexteApplication& ctx, ServicesListe& services, const Geometrie& geometrie, const QStringList& entetes,
             const QList<int>& largeursDefaut, QWidget* parent = nullptr);

  QTableWidget* gridreb = nullptr;
  QLabel* totr = nullptr;  // the total of the marked rows (hidden when the window shows none)
  QMenuBar* menus = nullptr;
  MarquesListe& marques() { return marques_; }

  // The text of a data row's cell (rows from 1).
  QString cellule(int ligne, int colonne) const;
  int lignes() const;
  int ligneCourante() const;  // 0: the heading row or none
  void definirCourante(int ligne, int colonne);

  // The frame's commands.
  void clic(int ligne, int colonne);
  void selectionner() { marques_.basculer(ligneCourante()); }
  void toutSelectionner() { marques_.toutSelectionner(); }
  void toutDeselectionner() { marques_.toutDeselectionner(); }
  void inverser() { marques_.inverser(); }
  void imprimerListe(const QString& titre);
  void imprimerSelection(const QString& titre);
  // True when the file was written (an error is said).
  bool exporterListe(const QString& nomFichier, const QString& titre);

  GrilleTexte grilleTexte() const;

 protected:
  // Rebuilds the rows (every mark cleared, the total at 0).
  void remplir(const QList<QStringList>& lignes);
  // The picture of an unmarked row (treated or not).
  virtual bool traitee(int ligne) const { Q_UNUSED(ligne); return false; }
  // The returns windows show an unmarked row grey (or treated), the others red.
  virtual bool marquesDeRetours() const { return false; }
  void dessinerMarque(int ligne, bool marquee);
  void afficherTotal();
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // The column widths follow the window: the grid width (the window's, at
  // least `minimum`, less `marge`, in twips) divided by each column's divisor.
  void definirDiviseurs(const QList<double>& diviseurs, int minimum, int marge);
  // The care sheet's colours, when its form is loaded.
  void CouleursFeuille();
  // A slot running `f`, whatever it raises said to the user under `quoi`.
  template <typename F>
  auto signale(const char* quoi, F f) {
    return [this, quoi, f] { SignalerErreurs(ctx_, QString::fromUtf8(quoi), f); };
  }

  ContexteApplication& ctx_;
  ServicesListe& services_;

 private:
  Geometrie geometrie_;
  MarquesListe marques_;
  QPixmap marquee_, nonMarquee_, nonMarqueeRetour_, traitee_;
  QList<double> diviseurs_;
  int largeurMinimum_ = 0, margeGrille_ = 0;
  bool colore_ = false;
};

}  // namespace velorand::payments::suivi

namespace velorand::payments::suivi {
// The current practitioner's billing number and key: his card situation's,
// or without one his praticien row's.
QString NumeroPraticien(ContexteApplication& ctx);
}  // namespace velorand::payments::suivi

namespace velorand::payments::suivi {
// The main menu's entries: "Gestion des retours / règlements" (fretrsp) and
// "&Gestion des retours / feuilles" (fretours on a period). A window already
// open is brought to the front.
void OuvrirRetoursReglements(ContexteApplication& ctx);
void OuvrirRetoursFeuilles(ContexteApplication& ctx);
// The grid printing and viewer the list windows opened from the menu use.
}  // namespace velorand::payments::suivi
