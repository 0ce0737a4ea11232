#pragma once
// The CCAM search window CCAMrecherche: the chapter tree, the criteria (code
// prefix, three keywords, regroupement prefix) searched one second after the
// last change, the result grid (green rows: acts the speciality may bill),
// the notes of the selected chapter or act, and its buttons. One listing
// fills the grid at a time: a newer one wins, a closing stops it. Closing
// after a change of the SRT reference offers to save it.

#include "acts/recherche_ccam.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace velorand {

struct ContexteApplication;

namespace acts {

class FenetreRechercheCCAM : public QDialog {
 public:
  // The context of the CCAM windows (ctx.actes.fenetresCCAM) is read as it is set.
  FenetreRechercheCCAM(ContexteApplication& ctx, QWidget* parent = nullptr);
  ~FenetreRechercheCCAM() override;

  // Opens the detail and other-data windows of an act (given by the program).
  std::function<void(const QString& code)> afficherDetail;
  std::function<void()> afficherAutresDonnees;
  // The description of a save of the reference; none: cancelled.
  std::function<std::optional<QString>()> demanderDescription;

  // The act code preset: its search runs one second later.
  void prerempli(const QString& code);

  // What the window shows, for its users and tests.
  QTreeWidget* arbre() const { return arbre_; }
  QTableWidget* grille() const { return grille_; }
  QLabel* compte() const { return labactes_; }
  QPlainTextEdit* notes() const { return notes_; }
  QLabel* titreNotes() const { return label2_; }
  QLineEdit* code() const { return rcodeacte_; }
  QLineEdit* regroupement() const { return rcoderegroupement_; }
  QComboBox* motCle(int i) const { return mc_[i]; }
  QComboBox* ouChercher() const { return combo1_; }
  QComboBox* combiner() const { return combo2_; }
  QPushButton* bouton(int n) const;  // Command1 to Command5
  QTimer* minuterie() const { return timer1_; }
  bool listageEnCours() const { return occupe_; }
  // Runs the pending criteria search now (the timer's tick).
  void lancerRecherche();

  // Closing: the place kept, the save of a changed reference offered (a
  // refused save keeps the window open); only Command1 hands an act back.
  void done(int r) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void ChargerArbre();
  void AfficherActes(const ClauseCCAM& clause, const QString& libelle, const QString& singulier, const QString& zero);
  void PreparerLancementRecherche();
  void cliquerNoeud(QTreeWidgetItem* noeud);
  void selectionnerLigne();
  void choisir();
  void detail();
  void versCriteres();
  bool peutFermer();
  void placer();
  void enregistrerPlace();
  QString codeSelectionne() const;
  void afficherNotes(const QString& titre, const QString& texte);

  ContexteApplication& ctx_;
  QTreeWidget* arbre_;
  QLineEdit* rcodeacte_;
  QComboBox* combo1_;
  QComboBox* combo2_;
  std::array<QComboBox*, 3> mc_{};
  QLineEdit* rcoderegroupement_;
  QLabel* lblSpecia_;
  QLabel* labactes_;
  QTableWidget* grille_;
  QLabel* label2_;
  QPlainTextEdit* notes_;
  std::array<QPushButton*, 5> commandes_{};
  QTimer* timer1_;
  bool recherchePrevue_ = false;
  bool groupeAffiche_ = false;
  bool occupe_ = false;
  bool arret_ = false;
  bool ferme_ = false;
  quint64 listage_ = 0;  // the listing that owns the grid
  QHash<qint64, QTreeWidgetItem*> noeuds_;  // chapter id -> node; 0: the root
};

}  // namespace acts
}  // namespace velorand
