#pragma once
// The save of the sheet in entry (EnregistrerFacture): the typed acts, the
// portable-terminal mode, the chosen patient, the same-patient question, the
// invoice check, in secured mode the card re-reads and the refusals when the
// card no longer matches the sheet, the amounts computed again and
// confirmed, then the formatting into stored invoices.

#include "invoice/enregistrement/mise_en_forme.h"

#include <QDate>
#include <QString>

class QTimer;

namespace velorand::cards {
class FormulaireCartes;
class LectureCartes;
}  // namespace velorand::cards

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

namespace invoice {

// The card readings and terminal settings the save calls.
class LecturesEnregistrement {
 public:
  virtual ~LecturesEnregistrement() = default;
  // TLA_VersionsConfigurees: 0 no terminal, 1 only 1.3, 2 both, 3 only 1.4.
  virtual int VersionsTLAConfigurees() = 0;
  // One Vitale reading (the main window's Vitale timer).
  virtual void LectureVitale() = 0;
  // ORVOSV_TestPresenceCPS with the CPS reader resource: 1 when the card is there.
  virtual int TestPresenceCPS() = 0;
  // One practitioner-card reading (sets codeporteurvalide).
  virtual void LectureCPS() = 0;
  // The PIN form fcodepin, shown modally after the PIN was forgotten.
  virtual void CodePin() {}
};

// The readings of the card area and the terminal register.
class LecturesEnregistrementCartes : public LecturesEnregistrement {
 public:
  // minuteries: the main window's CPS and Vitale polling timers, given once
  // it exists (null: a timer of its own).
  LecturesEnregistrementCartes(ContexteApplication& ctx, cards::LectureCartes& cartes) : ctx_(ctx), cartes_(cartes) {}
  int VersionsTLAConfigurees() override;
  void LectureVitale() override;
  int TestPresenceCPS() override;
  void LectureCPS() override;
  void CodePin() override;
  QTimer* minuterieCPS = nullptr;
  QTimer* minuterieVitale = nullptr;

 private:
  ContexteApplication& ctx_;
  cards::LectureCartes& cartes_;
};

// The save's results besides the formatting's: -1 refused or abandoned
// (said why, nothing stored), 0 the practitioner card was removed and
// could not be read back (nothing stored).
constexpr int EnregistrementRefuse = -1;
constexpr int CarteCPSRetiree = 0;

// Runs the save on the form's controller. `cartes` gives the card boxes the
// rights read. 1 when every invoice was stored; 0 or a negative value when
// nothing was stored. analysesilencieuse and relecturedroits are lowered on
// every exit.
int EnregistrerFacture(caresheet::ControleurFormsoin& formsoin, cards::FormulaireCartes& cartes,
                       LecturesEnregistrement& lectures, ServicesMiseEnForme& services);

// A line's typed date as QDate::fromString(saisie.left(10), "dd/MM/yyyy")
// reads it; the usual ten characters read by hand (the save reads the first
// line's at every save).
QDate DateSaisieLigne(const QString& saisie);

// The formatting's questions asked of the form's controller; the settings
// are those the save read at its start.
class EtapesFeuilleFormsoin : public EtapesFeuille {
 public:
  EtapesFeuilleFormsoin(caresheet::ControleurFormsoin& formsoin, const ReglagesFacture& reglages)
      : formsoin_(formsoin), reglages_(reglages) {}
  bool ControlerFacture() override;
  void CalculerRemboursements() override;
  FormulaireFacture Formulaire() override;
  ReglagesFacture Reglages() override;

 private:
  caresheet::ControleurFormsoin& formsoin_;
  const ReglagesFacture& reglages_;
};

}  // namespace invoice
}  // namespace velorand
