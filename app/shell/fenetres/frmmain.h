#pragma once
// frmMain, the main window: a multiple-document window titled "Velorand"
// with the main menu, the toolbars and status bar, the seven timers and, as
// its child windows, the care-sheet form and the other document windows.
// One instance per run (fenetreprincipale), created by the start procedure.

#include "common/contexte.h"
#include "shell/aires.h"
#include "shell/demarrage.h"
#include "shell/fenetres/barre_outils.h"
#include "shell/reglages_principale.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/fenetres/minuteries.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <memory>

class QMdiArea;

namespace velorand::invoice::dre {
class ControleurDRErectification;
}

namespace velorand::shell {

class CommandesFeuillePrincipale;

class FrmMain : public QMainWindow, public FenetrePrincipale {
  Q_OBJECT
 public:
  // aires: every area, or what makes it over the window (a missing one is a wiring fault).
  FrmMain(ContexteApplication& ctx, Aires aires, QWidget* parent = nullptr);
  ~FrmMain() override;

  // What the start procedure drives.
  void ActiveMenus(bool actif) override;
  void DesactiverDesynchronise() override;
  bool DesynchroniseSelectionne() override;
  void LectureCPS() override;
  bool Login(FenetresDemarrage& fenetres) override;
  void InitSRTConvention() override;
  void ActiverScrutationVitale() override;
  bool ModeImportXml() override;
  void InitFichierXML() override;
  void InitialiserFeuilleSoins() override;
  void Afficher() override;
  void Quitter() override;

  // The Load handler; runs once, at the first ActiveMenus.
  void Load();
  bool charge() const { return charge_; }
  void loadsoin();
  bool purgeafaire();
  // "&Purge..." (Outils) and the exit check's choice to purge: the purge window on every item.
  void purgaut_Click();
  void InitBarreOutils();
  // Hides "Table nationale de Biologie" when the act list loaded says so.
  void MasquerBiologie();

  // Commands of the window.
  void mnuFileExit_Click();
  // After the test-mode switch: the normal closing, then the end whatever is answered.
  void QuitterApresBascule();
  void entcps_Click();
  // Once the start-up is over and no practitioner is current (the card not
  // read, its situation not taken): the login form. Its Annuler leaves the
  // program running without a practitioner, the care sheet kept.
  void ProposerConnexion();
  void nenuclpb_Click(int index);
  void ActionPressePapiers(int action);
  void tbToolBar_ButtonClick(const QString& cle);
  void enregtaille_Click();
  void menuReorgWindow_Click();
  void mnureinitwin_Click();
  void ReinitPositionsFenetres();
  // The update assistant (Tools menu): once started, the program ends at
  // once, without its closing steps.
  void mnuorvomaj_Click();
  // "&Préparation des feuilles de soins" (and the toolbar's "lots"): the
  // preparation window SignFSE, modal, owned by this window.
  void trSign_Click();
  void mnuTransfert_Click();
  // "Corbeille &Départ": the outgoing mailbox, modeless, one instance
  // brought forward when open; "Corbeille &Arrivée" and "E&rreurs de
  // Traitement": the incoming mailbox and the processing-errors list, modal.
  void trDep_Click();
  void trArr_Click();
  void trErrTrans_Click();
  // "&Transmission..." (Paramètres): ParamEnv, modal. Automatic sending
  // switched there starts or stops TimerEnvoiAuto.
  void paramtrans_Click();
  // "&Options..." (Paramètres): frmOptions, modal.
  void mnuViewOptions_Click();
  // "&A propos de Velorand..." and "&v": frmAbout, modal, owned by this window.
  void mnuHelpAbout_Click();
  void EnvoiAutoChange(bool actif);

  MenuPrincipal& menu() { return *menu_; }
  BarresOutils& barres() { return *barres_; }
  BarreEtat& barreEtat() { return *barreEtat_; }
  MinuteriesPrincipales& minuteries() { return *minuteries_; }
  Aires& aires() { return aires_; }
  QMdiArea* zoneDocuments() const { return zone_; }
  ContexteApplication& contexte() { return ctx_; }
  // The commands over the care-sheet form (none without the form).
  CommandesFeuillePrincipale* commandesFeuille() { return commandesFeuille_.get(); }

  // What ends the program after "&Quitter" (default: leaves the event loop).
  std::function<void()> finProgramme;
  // "DRE de rectification ou d'annulation": its input box and rectification
  // window; tests script them, the program leaves them empty (Qt's boxes).
  std::function<std::optional<QString>(const QString& invite)> saisieDRE;
  std::function<void(velorand::invoice::dre::ControleurDRErectification&)> fenetreDRE;

  // Globals of the window.
  bool BarreOutilsPrete = true;
  int reponsesauvegarde = 0;  // 6 yes, 7 no, -1 after Cancel, 0 not asked
  int lignepatient = 0;
  QString fichieraide;        // the help file found at Load (empty: none)
  int choixpatient = 0;
  bool retoursfichierrsp = false;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The window's own command table: each entry it runs, with its command.
  QList<CommandeMenu> Commandes();
  void CreerDRE();
  // A new sheet on the care-sheet form (its question when the sheet holds acts);
  // false when the user went back to the sheet.
  bool NouvelleFeuilleFormsoin();
  bool QueryUnload();
  void Unload();
  void PauseFermeture();
  void FinApresCompactage();
  bool sauvegardeProposee() const;
  bool sauvegardeCoupee() const;  // [options] passauver
  // True once the copy is made.
  bool SauvegarderBases();
  void Placer();
  void Redimensionner();
  void MontrerBarreChoisie(const ReglagesBarreOutils& r);
  bool etatNormal() const;
  int etatFenetre() const;

  ContexteApplication& ctx_;
  Aires aires_;
  QMdiArea* zone_ = nullptr;
  std::unique_ptr<MenuPrincipal> menu_;
  std::unique_ptr<BarresOutils> barres_;
  std::unique_ptr<BarreEtat> barreEtat_;
  MinuteriesPrincipales* minuteries_ = nullptr;
  std::unique_ptr<CommandesFeuillePrincipale> commandesFeuille_;
  QPointer<QWidget> outbox_;  // the outgoing mailbox while it is open
  bool charge_ = false;
  bool ferme_ = false;
  bool finImperative_ = false;  // no answer of the closing keeps the program open
  bool enMarche_ = false;                          // the start procedure has ended
  FenetresDemarrage* fenetresDemarrage_ = nullptr;  // the start-up's answers, for a scripted run
  bool redimEnCours_ = false, redimEnAttente_ = false, redimPrevu_ = false;
};

// frmMain for the start procedure, with the areas the program hands it.
std::unique_ptr<FenetrePrincipale> CreerFrmMain(ContexteApplication& ctx, Aires aires);

}  // namespace velorand::shell
