#pragma once
// The mailbox windows over their controllers: one list-window base (reload
// timer, geometry and widths kept in the main INI, minimum size, card
// polling off while focused), the outgoing and incoming mailboxes, the
// processing-errors list and the follow-up of one error, the detail window
// visuarl and the read-only viewer of a received file. Sizes kept in the
// settings are twips (15 to a pixel).

#include "transmission/boites/erreurs_trans.h"
#include "printing/fenetres/impression_qt.h"
#include "transmission/boites/inbox.h"
#include "transmission/boites/messagerie.h"
#include "transmission/boites/outbox.h"
#include "transmission/boites/visuarl.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QAbstractItemModel;
class QTableView;
class QTableWidget;
class QTimer;

namespace velorand {
class FenetreJournal;
}

namespace velorand::transmission::boites {

// The program's mail side of the mailboxes: the legs of the windows (made at
// the first run), the context's transmission log window (one of its own
// while the context has none), the news window frmalerte.
class MessagerieBoitesFenetres : public MessagerieBoites {
 public:
  explicit MessagerieBoitesFenetres(ContexteApplication& ctx);
  ~MessagerieBoitesFenetres() override;
  JambeMessagerie& jambe() override;
  void PreparerJournal(QWidget* parent) override;
  void AfficherActualites(QWidget* parent) override;

 private:
  ContexteApplication& ctx_;
  std::unique_ptr<JambeMessagerie> jambe_;
  std::unique_ptr<FenetreJournal> journal_;
};

// The base of the three list windows.
class FenetreListe : public QDialog {
  Q_OBJECT
 public:
  FenetreListe(ContexteApplication& ctx, const char* sectionGeometrie, const char* sectionLargeurs,
               const Geometrie& defaut, const std::vector<int>& largeurs, const QStringList& entetes, QWidget* parent);
  // The grid a view of `modele` (the window takes it): long lists are
  // formatted as they show, with no item per cell; `grille` stays null.
  FenetreListe(ContexteApplication& ctx, const char* sectionGeometrie, const char* sectionLargeurs,
               const Geometrie& defaut, const std::vector<int>& largeurs, QAbstractItemModel* modele, QWidget* parent);
  QTableWidget* grille = nullptr;  // the grid of rows of cells (RemplirGrille)
  QTableView* vue = nullptr;       // the grid either way: its widths are the ones kept
  QTimer* Timer1 = nullptr;
  // The grid from rows of cells (one blank row at least).
  void RemplirGrille(const QList<QStringList>& lignes, int selection);
  // Whether the grid shows exactly these rows.
  bool GrilleMontre(const QList<QStringList>& lignes) const;
  // Saves the geometry (normal state only) and the column widths.
  void Enregistrer();
  // `f` gets the row (from 1) that the user makes the grid's current one, by the mouse or the keyboard: the
  // row the commands act on.
  void SuivreLigne(const std::function<void(int)>& f);

 protected:
  virtual void Tick() = 0;
  void done(int r) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  virtual void Disposer(int largeur, int hauteur) = 0;  // pixels
  // Runs a handler: failures reach the error box, the window stays usable.
  void Gerer(const std::function<void()>& f);
  ContexteApplication& ctx_;
  // The mailboxes: card polling off while they have the focus, on when they
  // lose it. False: off from the load to the end (the invoice lists).
  bool scrutationSelonFocus_ = true;

 private:
  void Preparer(const Geometrie& defaut, const std::vector<int>& largeurs);
  const char* sectionGeometrie_;
  const char* sectionLargeurs_;
  bool enregistre_ = false;
};

struct OuverturesBoites {
  MessagerieBoites* messagerie = nullptr;  // null: the window's own MessagerieBoitesFenetres
  // The dial-up countdown of the runs started from InBox (OutBox counts down with its own).
  QTimer* timerconnexion = nullptr;
  std::function<void()> signalerErreurs;
  // The paper copy of one stored invoice (not set: ImprimerCopieFSE).
  std::function<void(qint32)> imprimerFacture;
  // The purge window on an item (the maintenance area's, set by the program);
  // not set: no "Paramètres de purge..." button.
  std::function<void(int element)> afficherParametresPurge;
};

class OutBox : public FenetreListe {
  Q_OBJECT
 public:
  OutBox(ContexteApplication& ctx, OuverturesBoites ouvertures = {}, QWidget* parent = nullptr);
  ModeleOutBox& modele() { return m_; }
  ControleurOutBox& controleur() { return c_; }
  std::array<QCheckBox*, 5> CkLot{};
  QLineEdit *cPrat = nullptr, *cNoLot = nullptr;
  QMap<QString, QPushButton*> boutons;
  QPushButton* btok = nullptr;
  // "Paramètres de purge...": the purge window on the lots, then the list reloaded.
  QPushButton* bPurge = nullptr;
  QTimer* Timerconnexion = nullptr;
  void Rafraichir();
  // Replaces what a command opens (tests answer it without a modal loop).
  VoisinsOutBox& voisins() { return voisins_; }

 protected:
  void Tick() override;
  void Disposer(int largeur, int hauteur) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  VoisinsOutBox relais();
  ModeleOutBox m_;
  VoisinsOutBox voisins_;
  ControleurOutBox c_;
  OuverturesBoites ouvertures_;
  MessagerieBoitesFenetres propre_;
  QGroupBox* Frame1 = nullptr;
  bool chargement_ = true;
};

class InBox : public FenetreListe {
  Q_OBJECT
 public:
  InBox(ContexteApplication& ctx, OuverturesBoites ouvertures = {}, QWidget* parent = nullptr);
  ModeleInBox& modele() { return m_; }
  ControleurInBox& controleur() { return c_; }
  std::array<QCheckBox*, 2> ckLot{};
  QLineEdit *cPrat = nullptr, *cNoLot = nullptr;
  QPushButton *bRecevoir = nullptr, *bParametres = nullptr, *bDetail = nullptr, *btok = nullptr, *bPurge = nullptr;
  void Rafraichir();
  VoisinsInBox& voisins() { return voisins_; }

 protected:
  void Tick() override;
  void Disposer(int largeur, int hauteur) override;

 private:
  ModeleInBox m_;
  VoisinsInBox voisins_;
  ControleurInBox c_;
  OuverturesBoites ouvertures_;
  MessagerieBoitesFenetres propre_;
  QGroupBox* Frame1 = nullptr;
  bool chargement_ = true;
};

class ErreursTrans : public FenetreListe {
  Q_OBJECT
 public:
  ErreursTrans(ContexteApplication& ctx, QWidget* parent = nullptr);
  ModeleErreursTrans& modele() { return m_; }
  ControleurErreursTrans& controleur() { return c_; }
  QCheckBox* CKNCORN = nullptr;
  QLineEdit *cDateErr = nullptr, *cdatefinErr = nullptr, *cLot = nullptr, *cFSE = nullptr;
  QPushButton *bARL = nullptr, *bCorrection = nullptr, *Command1 = nullptr, *bimprimer = nullptr, *Command2 = nullptr;
  // The model's filters into the boxes (after an opener set them).
  void AppliquerFiltres();
  void Rafraichir();
  // "&Suivi de l'erreur": the follow-up over the selected row; `executer`
  // shows it (tests answer it without a modal loop).
  void SuiviErreur(const std::function<void(QDialog&)>& executer = {});
  // "Imprimer la liste": `sortie` and, for a PDF, its file (tests).
  void ImprimerListe(printing::ModeImpression mode = printing::ModeImpression::Imprimante, const QString& pdf = {});
  // The grid as the printing takes it.
  printing::GrilleImpression GrilleImpression() const;
  VoisinsErreursTrans& voisins() { return voisins_; }

 protected:
  void Tick() override;
  void Disposer(int largeur, int hauteur) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  ModeleErreursTrans m_;
  VoisinsErreursTrans voisins_;
  ControleurErreursTrans c_;
  QGroupBox* Frame1 = nullptr;
  bool chargement_ = true;
};

class ErreurCorrection : public QDialog {
  Q_OBJECT
 public:
  ErreurCorrection(ControleurErreursTrans& liste, QWidget* parent = nullptr);
  ModeleCorrection& modele() { return m_; }
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
  QCheckBox* cCorr = nullptr;
  QPlainTextEdit* cComm = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;

 protected:
  void done(int r) override;

 private:
  ControleurErreursTrans& liste_;
  ModeleCorrection m_;
  ControleurCorrection c_;
};

class VisuArl : public QDialog {
  Q_OBJECT
 public:
  // Loads nofactureARL; trouvee() false: the warning was shown, do not show the window.
  VisuArl(ContexteApplication& ctx, qint32 nofactureARL, QWidget* parent = nullptr);
  bool trouvee() const { return vue_.trouvee; }
  const VueVisuArl& vue() const { return vue_; }
  QLabel *Label5 = nullptr, *Label12 = nullptr;
  std::array<QLabel*, 14> c{};  // c[1] .. c[13]
  QListWidget* List1 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr,
              *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr;
  // The double clicks of the hidden cancellation.
  void DoubleClicNumeroFacture() { arme_ = true; }
  void DoubleClicNumeroLot();

 protected:
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  ContexteApplication& ctx_;
  VueVisuArl vue_;
  bool arme_ = false;
};

// VisualiserFacture: the invoice `numero`, or with 0 the first of `lot`, in visuarl, modal.
void VisualiserFacture(ContexteApplication& ctx, qint32 numero, std::optional<qint32> lot = std::nullopt,
                       QWidget* parent = nullptr);

// The program's read-only viewer of a text file (a received file), maximised.
class Visionneuse : public QDialog {
  Q_OBJECT
 public:
  Visionneuse(const QString& chemin, QWidget* parent = nullptr);
  // A text already read (a file laid out a record a line) under `titre`.
  Visionneuse(const QString& titre, const QString& contenu, QWidget* parent);
  QPlainTextEdit* texte = nullptr;
};
// Shows the file, or a clear box when it cannot be read.
void OuvrirFichierLecture(ContexteApplication& ctx, const QString& chemin, QWidget* parent = nullptr);

// The processing-errors list as the menu, the signalling and the invoice
// description open it (its own filters), modal.
void AfficherErreursTrans(ContexteApplication& ctx, QWidget* parent = nullptr, const QString& facture = {},
                          std::optional<bool> nonTraitees = std::nullopt);
// The list of one invoice's errors, as the invoice description's "Visualiser
// les erreurs" opens it (given as ctx.services.facturation.listeErreurs).
void AfficherErreursFacture(ContexteApplication& ctx, QWidget* parent, const QString& facture, bool nonTraitees);

}  // namespace velorand::transmission::boites
