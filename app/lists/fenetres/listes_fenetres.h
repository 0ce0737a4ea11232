#pragma once
// The invoice lists' windows on the mailboxes' list-window base: the invoice
// management window gestionFSE and the prescriptions bordereau's list
// Bordaccordo share their filters, their grid and their reload; the reason
// dialog frmmotifordo.

#include "lists/historique.h"
#include "lists/liste_factures.h"
#include "lists/modele_factures.h"
#include "printing/fenetres/impression_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"

#include <QDialog>
#include <QPersistentModelIndex>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QPrinter;
class QTabBar;
class QTableView;
class QTimer;

namespace velorand::lists {

class FenetreFactures : public transmission::boites::FenetreListe {
  Q_OBJECT
 public:
  FenetreFactures(ContexteApplication& ctx, GenreListe genre, QWidget* parent = nullptr);
  QComboBox* comboPrat = nullptr;
  QLineEdit *cPatient = nullptr, *cNoSS = nullptr, *cNoFSE = nullptr, *cNoLot = nullptr, *cDateFSE = nullptr,
            *Text1 = nullptr;
  std::array<QCheckBox*, 9> cases{};  // Ckfs1 ("Toutes") to CkFS9
  QPushButton *bTOUT = nullptr, *bRIEN = nullptr, *bMotif = nullptr, *btok = nullptr, *bBordereau = nullptr,
              *bimprimerliste = nullptr, *bimprimerfse = nullptr;
  // "&Visualiser l'accusé de réception" (management list): the acknowledgement view of the chosen invoice.
  QPushButton* bARL = nullptr;
  void VisualiserAccuse();
  std::function<void(qint32 numero)> visualiserFacture;  // empty: VisualiserFacture
  // The right button on a filter box: the default-selection dialog in mode 3
  // (`executer` shows it; empty: modal), then the stored defaults applied again.
  void OuvrirParamSelections(const std::function<void(QDialog&)>& executer = {});
  // Enables the commands after a reload or a click; `ligneChoisie`: a whole row was chosen.
  void MajBoutonsFS(bool ligneChoisie);
  // A click in the grid on its selection: started in "Sél", each selected row
  // is toggled; elsewhere the first row is chosen whole.
  void CliquerGrille();
  // A plain click on one cell.
  void CliquerGrille(int ligne, int colonne);
  // The grid as the prints read it.
  printing::GrilleImpression Grille() const;
  // "Imprimer le Bordereau" of the prescriptions bordereau: the marked rows.
  void ImprimerBordereau();
  // "Imprimer le Bordereau IRIS" of the management list: the marked rows, on the printer.
  void ImprimerBordereauIRIS();
  // "Imprimer la Feuille de soins": the paper copy of the current row's invoice,
  // after the question, and a second one when the care sheet holds typed acts
  // (it is reset before the copy is rebuilt through it).
  void ImprimerFeuille();
  struct FeuilleEnCours {
    std::function<bool()> saisie;        // a typed act on entry line 0 or 1 (set: the care sheet's)
    std::function<void()> reinitialiser;  // the care sheet reset
  } feuille;
  std::function<bool(QPrinter&)> choixImprimante;  // empty: the printer choice
  // Command2 "Exporter vers Lb2035" (shown by [gestionfse] boutonlb, enabled by
  // [general] lienlb2035 = 1): the current invoice's payment rows recorded
  // when [general] enregregfsetla is set, else its transfer to Lb2035.
  void ExporterLb2035();
  QPushButton* Command2 = nullptr;
  // "Imprimer la Liste": every row, on the printer.
  void ImprimerListe();
  // Where the outputs go (tests give a PDF or a file; empty: as the settings say).
  printing::OptionsSortie sortie;
  // The file of a file-mode bordereau (a save dialog by default; empty: nothing printed).
  std::function<QString(QWidget*)> demanderFichier;
  // The grid's rows and marks (row n - 1 on grid row n).
  ModeleFactures& modele() const { return *modele_; }
  // Every row of the load (what is left of it read first).
  const std::vector<LigneFacture>& lignes() const {
    FinirChargement();
    return modele_->lignes();
  }
  bool marquee(int ligne) const { return modele_->marquee(ligne); }
  int nombreMarquees() const {
    FinirChargement();
    return modele_->nombreMarquees();
  }
  // The rows LoadFS reads before it returns: a first screen and some.
  static constexpr int PremierePage = 100;
  // Reloads the list from the filters now: its first screen at once, the rest
  // read page by page while the window waits for the user.
  void LoadFS();
  // Reads what is left of the load now (before a command that goes over every row).
  void FinirChargement() const;
  // True while rows of the load are still to be read.
  bool enChargement() const { return lecture_ != nullptr; }
  // Toggles "Sél" of rows first to last (0-based).
  void Basculer(int premiere, int derniere);
  // The reason of the current row through the dialog `demander` (frmmotifordo by default).
  void MotifAbsence();
  std::function<std::optional<QString>(const QString& motif, QWidget* parent)> demanderMotif;
  FiltresFactures Filtres() const;

 protected:
  void Tick() override;
  void Disposer(int largeur, int hauteur) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  // The nine boxes and the default practitioner from the settings.
  void AppliquerSelectionDefaut();
  void ChargerListePraticiens();
  void Decrire(int ligne);
  // The row the commands work on (the current one), null outside the list.
  const LigneFacture* LigneCourante() const;
  GenreListe genre_;
  const char* section_;
  QList<qint32> idps_;
  ModeleFactures* modele_ = nullptr;
  // The load still being read, and the timer that reads its next page.
  mutable std::unique_ptr<LectureFactures> lecture_;
  QTimer* suite_ = nullptr;
  void LireSuite(int taille) const;
  bool filtremodifie_ = false;
  bool ligneEntiere_ = false;  // the selection is one whole row, chosen by a click
  QPersistentModelIndex ancre_;  // the cell the selection started from
  bool apresDoubleClic_ = false;
  qint32 idpsDefaut_ = 0;
  bool triParLot_ = false;
  QWidget* Frame1 = nullptr;
};

// historiquefacturation: the billing history of one patient.
class FenetreHistorique : public QDialog {
  Q_OBJECT
 public:
  FenetreHistorique(ContexteApplication& ctx, QWidget* parent = nullptr);
  QLineEdit *Text1 = nullptr, *Text2 = nullptr;
  QTabBar* TabStrip1 = nullptr;
  QTableView* Grid1 = nullptr;
  QTimer* Timer1 = nullptr;
  QPushButton* Command1 = nullptr;
  // Empties the grid and fills it for the tab and the two names.
  void selectionaffichage();

 protected:
  void done(int r) override;

 private:
  void Enregistrer();
  ContexteApplication& ctx_;
  ModeleHistorique* modele_ = nullptr;
  bool enregistre_ = false;
};

// frmmotifordo: the reason for a missing prescription; the code chosen (its
// first three characters in capitals), nothing on "Annuler" or the close box.
std::optional<QString> DemanderMotifAbsence(const QString& motif, QWidget* parent);

// The menu commands: gestionFSE (Ctrl+G) and the prescriptions bordereau.
// reinitialiserFeuille: the care sheet's reset before a copy is rebuilt through it.
void OuvrirGestionFSE(ContexteApplication& ctx, QWidget* parent, std::function<void()> reinitialiserFeuille = {});
void OuvrirBordereauOrdonnances(ContexteApplication& ctx, QWidget* parent, std::function<void()> reinitialiserFeuille = {});
void OuvrirHistoriqueFacturation(ContexteApplication& ctx, QWidget* parent);

}  // namespace velorand::lists
