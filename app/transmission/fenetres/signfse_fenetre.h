#pragma once
// The preparation window SignFSE ("Préparation des factures"): the widgets
// bound to ModeleSignFSE; every handler calls the controller. Sizes kept in
// the settings are twips (15 to a pixel).

#include "transmission/reglages_signfse.h"
#include "transmission/signfse.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTextBrowser;
class QTabBar;
class QTableWidget;
class QTimer;

namespace velorand::transmission {

constexpr int TwipsParPixel = 15;

class SignFSE : public QDialog {
  Q_OBJECT
 public:
  SignFSE(ContexteApplication& ctx, VoisinsSignFSE voisins = {}, QWidget* parent = nullptr);
  ~SignFSE() override;

  ModeleSignFSE& modele() { return modele_; }
  ControleurSignFSE& controleur() { return controleur_; }

  QTabBar* TabStrip1 = nullptr;
  QGroupBox* Frame1 = nullptr;  // "Sélection des factures ... à afficher"
  std::array<QCheckBox*, 9> cases{};  // Ckfs1, CkFS2 .. CkFS9
  QLineEdit *cNoFSE = nullptr, *cNoLot = nullptr, *cPatient = nullptr, *cNoSS = nullptr, *cDateFSE = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* comboPrat = nullptr;
  QTableWidget* listeFS = nullptr;
  QMap<QString, QPushButton*> boutons;  // bAuto .. bDelete, bTLA1 .. bTLA8, btok
  QTimer* Timer1 = nullptr;
  QTimer* Timerconnexion = nullptr;  // the dial-up wait of bTrans
  // The news panel "Actualités": the week's page of [actualites] adresse.
  QFrame* Frameactualites = nullptr;
  QTextBrowser* WebBrowser1 = nullptr;
  QLabel* Label7 = nullptr;
  QCheckBox *Check1 = nullptr, *Check2 = nullptr;
  QPushButton* Command1 = nullptr;

  // The week's news page into the panel, whatever the [actualites] settings
  // (the double click on the window). False when no address is set.
  bool NaviguerActualites();
  // After a preparation and transmission: the week's page when [actualites]
  // aucune is not 1 and the week is above dejavu; clears ActualitesAbsentes
  // first. False when nothing was asked.
  bool ProposerActualites();
  // The default-filter dialog of the selected tab (a right click on a filter
  // box); `executer` shows it (tests answer it without a real modal loop).
  void OuvrirParamSelections(const std::function<void(QDialog&)>& executer = {});

  // Widgets from the model (list, marks, commands, title).
  void Rafraichir();
  const ReglagesSignFSE& reglages() const { return reglages_; }

 protected:
  void resizeEvent(QResizeEvent* evenement) override;
  void showEvent(QShowEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* evenement) override;
  void closeEvent(QCloseEvent* evenement) override;
  // Escape and "&Fermer" alike end here: the closing steps run however the window ends.
  void done(int resultat) override;
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  void LireFiltres();
  // The settings of the tab shown, from the controls; put back into them,
  // each control running its own change behaviour.
  FiltresOnglet FiltresDesControles() const;
  void PoserFiltres(const FiltresOnglet& f);
  void ChangementOnglet(int index);
  void PositionnerPDT_TLA();
  // The filter boxes from the model's values, each with its click's effect
  // ("Toutes" greys the others).
  void AppliquerCases();
  void DateModifiee();
  void NavigationTerminee(QNetworkReply* reponse);
  void PlacerActualites();
  // Unload: place, column widths, default filters to apply again, purge proposal; once.
  void Decharger();
  template <typename F>
  void Gerer(const char* contexte, F&& f);

  ContexteApplication& ctx_;
  ModeleSignFSE modele_;
  ControleurSignFSE controleur_;
  ReglagesSignFSE reglages_;
  bool chargement_ = true;
  bool decharge_ = false;
  int ongletAffiche_ = 0;  // the tab strip's index before its last change
  QNetworkAccessManager* reseau_ = nullptr;
  QNetworkReply* navigation_ = nullptr;
  QString hoteActualites_;
};

}  // namespace velorand::transmission
