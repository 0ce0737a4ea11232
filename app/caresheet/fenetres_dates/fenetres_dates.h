#pragma once
// The care sheet's small date windows, thin over the logic of
// caresheet/calendrier.h and caresheet/jours_feries.h: the calendar of act
// dates with its delay buttons (calendar), the delay editor (newdelai), the
// small date picker (minical) and the public holidays table (fjourferie).
// Controls carry the names of the original forms as object names.

#include "caresheet/calendrier.h"
#include "caresheet/copie_lignes.h"

#include <QDialog>
#include <QList>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

// newdelai: creates or changes delay `position` of the current practitioner.
class FenetreDelai : public QDialog {
  Q_OBJECT
 public:
  FenetreDelai(ContexteApplication& ctx, int position, QWidget* parent = nullptr);
  // Loads the entry of the position typed in noordre (also when noordre loses the focus).
  void LireDelai();

 protected:
  // Leaving noordre reads its delay again (Enter is "OK", not a leaving).
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void valider();
  SaisieDelai saisie() const;

  ContexteApplication& ctx_;
  QLineEdit* noordre_;
  QLineEdit* libelle_;
  QComboBox* intervalle_;
  QLineEdit* nbre_;
};

// calendar: picks the dates a line is copied to. `demande` comes prepared by
// PreparerCopieLigne; "Ok" writes the ticks, the options and the dates into
// it, "Annuler" empties its dates. texteDateLigne: the line's date box.
class FenetreCalendrier : public QDialog {
  Q_OBJECT
 public:
  FenetreCalendrier(ContexteApplication& ctx, DemandeCopie& demande, const QString& texteDateLigne,
                    QWidget* parent = nullptr);
  ~FenetreCalendrier() override;

  // The delay buttons' actions (k: the delay's index among the buttons, from 0).
  void cliquerDelai(int k);
  void nouveauBouton();
  void modifierBouton(int k);
  void supprimerBouton(int k);
  const QList<Delai>& delais() const { return delais_; }

 protected:
  void reject() override;

 private:
  void chargerBoutons();
  void choisirDate(const QDate& date);
  void supprimerDate();
  void supprimerTout();
  void ok();
  void editer(int position);
  void majBoutons();

  ContexteApplication& ctx_;
  DemandeCopie& demande_;
  DatesChoisies dates_;
  QList<Delai> delais_;
  QList<QPushButton*> boutons_;
  QWidget* zoneBoutons_;
  QCalendarWidget* calendrier_;
  QListWidget* listeDates_;
  QPushButton* supprimerDate_;
  QPushButton* ok_;
  QCheckBox* lignes_[3];
  QCheckBox* ferie_;
  QCheckBox* samedi_;
};

// minical: a click on a day writes it into `boite` as dd/mm/yyyy and closes;
// "&Annuler" or the loss of the focus closes without writing.
class MiniCalendrier : public QDialog {
  Q_OBJECT
 public:
  MiniCalendrier(ContexteApplication& ctx, QLineEdit* boite, QWidget* parent = nullptr);
  ~MiniCalendrier() override;
  QCalendarWidget* calendrier() const { return calendrier_; }

 protected:
  bool event(QEvent* e) override;

 private:
  ContexteApplication& ctx_;
  QLineEdit* boite_;
  QCalendarWidget* calendrier_;
};

// The line button's copy with the calendar on screen (CopierLigne);
// texteDateLigne: the text of the line's date box.
QList<int> CopierLigneAvecCalendrier(ContexteApplication& ctx, int source, const QString& texteDateLigne,
                                     QWidget* parent);

// AfficheCalendrier: the picker bound to `boite`, at `position` on the screen, shown modally.
void AfficheCalendrier(ContexteApplication& ctx, QLineEdit* boite, const QPoint& position);

// fjourferie: the holidays list, a date added, one deleted, the table generated.
class FenetreJoursFeries : public QDialog {
  Q_OBJECT
 public:
  explicit FenetreJoursFeries(ContexteApplication& ctx, QWidget* parent = nullptr);

 private:
  void charger();
  void ajouter();
  void generer();
  void supprimer();

  ContexteApplication& ctx_;
  QListWidget* liste_;
  QLineEdit* texte_;
};

}  // namespace velorand::caresheet
