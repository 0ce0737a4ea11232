#pragma once
// frmchoixssvitale "FSE sans VITALE": the AMO coverage of an invoice made
// without the Vitale card, given by hand (a label of the card or certificate,
// or a five-digit coverage code), with its validity date and the ALD answer.
// The dialog's logic reads a copy of what it needs and hands back a result;
// only an accepted answer is applied, after the dialog has closed. Annuler
// and the close box alike change nothing and answer 2.

#include "cards/rights/exonerations.h"
#include "cards/rights/fenetres_droits.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
class Dialogues;
}  // namespace velorand

namespace velorand::cards::rights {

// The answers of the dialog (reponsechoixdroits).
enum ReponseDroits { DroitsAcceptes = 6, DroitsRefuses = 7, DroitsAnnules = 2 };

// What the dialog reads of the current patient row.
struct PatientDroits {
  qint32 identifiant = 0;  // 0: no current patient
  qint32 libellecartevitale = 0;
  QDate datefincentpcent, datefindroits;
};

// The label lookup at "&OUI": the equivalent coverage code of a label, none
// when the label does not exist.
using LectureLibelle = std::function<std::optional<QString>(qint32 ident)>;

struct ResultatSansVitale {
  int reponse = DroitsAnnules;
  QString codecouverturesaisi;  // with reponse 6 or 7
  enum class ALD { Inchangee, Oui, Non };
  ALD ald = ALD::Inchangee;
  bool reporterALD = false;     // the ALD answer goes to the lines already typed
  qint32 libelle = 0;           // > 0: the patient's label to record
  bool centpourcent = false;    // the date is the end of a 100 % coverage
  QDate date;                   // invalid: no date to record
  bool alsace = false;
  bool aideacquiscomp = false;
};

class ChoixDroitsSansVitale {
 public:
  // mode: 1 for a practitioner of category "B", else 0. regime: the assured
  // person's regime code. lignesEnUsage: entry line 0 holds an act.
  ChoixDroitsSansVitale(Dialogues& dialogues, int mode, QList<EntreeExoneration> entrees, const QString& regime,
                        const PatientDroits& patient, bool lignesEnUsage, LectureLibelle lecture);

  QString Label1;
  const QList<EntreeExoneration>& entrees() const { return entrees_; }
  int selection() const { return selection_; }  // Combo1's entry, -1: none
  // A click on an entry, or its selection by the program.
  void selectionner(int index);
  // Typing in the edit part of the list.
  void saisieListe();
  QString Text1;               // "Date de validité"
  QString Text2;               // "ou Code couverture", 5 characters at most
  bool Frame2Visible = false;  // "Soins en rapport avec l'ALD ?"
  int reponseALD = 0;          // 0 none, 1 "OUI" (Option4), 2 "NON" (Option5)
  bool Check5 = false;         // "Aide à l'acquisisition complémentaire", never shown
  // Text1 rewritten as a date when it reads as one; true when it is a date
  // (the window shows it in red otherwise).
  bool Text1_Change();

  // "&OUI": true when the dialog closes (its checks may keep it open).
  bool oui();
  // "&NON": an empty coverage code, answer 7.
  void non();
  // "&Annuler" and the close box: answer 2, nothing changed.
  void annuler();
  bool ferme() const { return ferme_; }
  // A dialog left open counts as cancelled.
  ResultatSansVitale resultat() const;

 private:
  bool libelleContient(const QString& texte) const;
  Dialogues& dialogues_;
  QList<EntreeExoneration> entrees_;
  QString regime_;
  PatientDroits patient_;
  bool lignesEnUsage_;
  LectureLibelle lecture_;
  int selection_ = -1;
  bool ferme_ = false;
  ResultatSansVitale resultat_;
};

// The whole command: the mode from the practitioner's category, the dialog
// over the chosen beneficiary's card data and the current patient row, and
// an accepted answer applied to the card data, the sheet, the patient row
// and the form. Returns the answer, also left in reponsechoixdroits.
int ChoisirDroitsSansVitale(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille);

// An accepted answer applied (the care sheet's part, the card data in layout
// 0, the patient row in one unit of work, the form, the recomputation); a
// refusal or a cancel only sets the answer and, for a refusal, empties the
// coverage code.
void AppliquerDroitsSansVitale(ContexteApplication& ctx, const ResultatSansVitale& r, FeuilleDroits& feuille);

// The patient row's fields the dialog reads (none when there is no row).
PatientDroits LirePatientDroits(ContexteApplication& ctx);

}  // namespace velorand::cards::rights
