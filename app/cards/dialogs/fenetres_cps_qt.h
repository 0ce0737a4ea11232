#pragma once
// The Qt windows of the practitioner card: fcodepin (the PIN, masked, the
// French top row taken as digits), choixsitucps (the situations with their
// details), the fund number's input box. A scripted run hands answers in
// place of a person.

#include "cards/cps/lecture_cps.h"
#include "cards/cps/second_cps.h"
#include "cards/dialogs/fenetres_praticien_qt.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velorand::cards::cps {

// The three PIN windows: fcodepin (shown from the program, or at start-up
// with its idle time-out and "Quitter Velorand"), fcodepin2, fcodepinFSE.
// The box takes digits only (the French top row as digits), masked, four at most.
class DialogueCodePin : public QDialog {
 public:
  enum class Sorte { CPS, Demarrage, CPS2, FSE };
  enum class Issue { Fermee, Annulee, Quitter };
  // ok: the OK of the window's logic, given the typed text (which it wipes);
  // true closes the window. annuler: Annuler's own work (fcodepin2, fcodepinFSE).
  DialogueCodePin(Sorte sorte, const QString& fichierIni, std::function<bool(QString&)> ok,
                  std::function<void()> annuler = {});
  ~DialogueCodePin() override;

  Issue issue() const { return issue_; }
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;  // &OK
  QPushButton* Command2 = nullptr;  // A&nnuler
  QPushButton* Command3 = nullptr;  // &Quitter Velorand (start-up only)
  QLabel* Label1 = nullptr;
  QTimer Timer1;
  // Timer1's tick: the idle time-out.
  void Timer1_Timer();
  void Command1_Click();
  void Command2_Click();

 protected:

 private:
  Sorte sorte_;
  DelaiPinDemarrage delai_;
  std::function<bool(QString&)> ok_;
  std::function<void()> annuler_;
  Issue issue_ = Issue::Fermee;
};

class FenetresCPSQt : public FenetresCPS {
 public:
  struct Script {
    std::function<std::optional<QString>(int essai)> pin;  // nullopt: Annuler
    std::function<std::optional<QString>(const QString&, const QString&)> saisie;
    std::function<qint32(const QList<Remplacement>&)> remplace;
  };
  explicit FenetresCPSQt(std::optional<Script> script = std::nullopt) : script_(std::move(script)) {}

  void codePin(SaisiePinCPS& saisie) override;
  void choixSituation(ChoixSituationCPS& choix) override;
  void codePin2(SaisiePinCPS2& saisie) override;
  void codePinFSE(SaisiePinFSE& saisie) override;
  void choixSituation2(ChoixSituationCPS2& choix) override;
  std::optional<QString> saisie(const QString& question, const QString& proposition) override;
  qint32 choixRemplace(const QList<Remplacement>& remplacements) override;
  std::optional<QString> saisirMotDePasse(const QString& invite) override { return qt_.saisirMotDePasse(invite); }
  // Shown to a person only: a scripted run closes it unanswered.
  bool Formoptps1(const OptionsRowPraticien& row, PraticienCourant& p) override {
    return !script_ && qt_.Formoptps1(row, p);
  }
  void ChargeListeBanques() override { qt_.ChargeListeBanques(); }
  // The context the care-pathway options window reports through.
  void definirContexte(ContexteApplication* ctx) { qt_.definirContexte(ctx); }
  // The care sheet of the main window, whose bank list a card's practitioner refills.
  void definirFeuille(FeuilleSoinsCartes* feuille) { qt_.definirFeuille(feuille); }

 private:
  std::optional<Script> script_;
  FenetresPraticienQt qt_;
};

}  // namespace velorand::cards::cps
