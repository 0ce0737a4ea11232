#pragma once
// The care sheet's payment frame (SaisirReglement, InitialiserReglement):
// its checks, and the recording of what it holds as the sheet's next
// payment. The frame is read into a plain record by the form; nothing here
// touches a control.

#include "caresheet/reglements/etat_reglements.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

// What the payment frame shows.
struct CadreReglement {
  QString montantregle;      // Montantregle, in the payments' currency
  int indexmode = -1;        // Comboreglement: selected position, -1 none
  int codemode = 0;          // its item data
  int indexpayeur = -1;      // Combotiers: selected position, -1 none
  int codepayeur = 0;        // its item data
  int indexbanque = -1;      // Combobanque: selected position, -1 none (typed text)
  QString textebanque;       // Combobanque's text
  QStringList codesbanqueslb2035;  // the accounting program's bank codes, by list position
  bool lb2035 = false;       // CheckLb2035
  QString payepar;           // Text1
  bool hp = false;           // SSCheck1
  bool datencvisible = false;
  QString datenc;
  QString mtpaye;            // caption of mtpaye: what the patient owes, tariffs' currency
  QString nom, prenom;       // t(2), t(3)
};

enum class IssueReglement { Accepte, MontantNul, Refuse };

struct ControleReglement {
  IssueReglement issue = IssueReglement::Refuse;
  QString refus;       // the box's text when refused
  Montant montant;     // the amount read when accepted
};

// The frame's checks, in their order, with nothing recorded: the save runs
// them before it stores anything. nblignes: payments already recorded.
ControleReglement ControlerReglement(const CadreReglement& cadre, qsizetype nblignes, QChar separateur);

// The line the frame gives, once checked; devise "E" or "F".
LigneReglement LigneDuCadre(const CadreReglement& cadre, const Montant& montant, const QString& devise);

struct ResultatSaisieReglement {
  int resultat = 0;  // 0 recorded or nothing to record, -1 refused (the box was shown)
  bool enregistre = false;
  // The amount box's new text (what remains to pay), when a payment was recorded.
  QString montantrestant;
  // A payment for the next patient: its amount, to carry to the next sheet.
  std::optional<Montant> patientsuivant;
};

// SaisirReglement: checks the frame (refusal: its box, -1, nothing changed),
// then records it as the sheet's next payment, adds it to what is already
// paid (ctx.feuille.montantdejaregle, tariffs' currency) and says what
// remains. An amount of 0 records nothing.
ResultatSaisieReglement SaisirReglement(ContexteApplication& ctx, const CadreReglement& cadre, QChar separateur);

// A point the save can come back to: the payments and what is paid as they
// stand. The save takes one before recording the frame's amount and goes
// back to it when its unit of work fails.
struct MarqueReglements {
  EtatReglements reglements;
  Montant montantdejaregle;
};
MarqueReglements MarquerReglements(const ContexteApplication& ctx);
void RevenirAuxReglements(ContexteApplication& ctx, const MarqueReglements& marque);

// After a save: no payment line left for the next sheet.
void ViderReglements(ContexteApplication& ctx);

// InitialiserReglement: the frame's payer, mode, bank and HP are usable
// unless the amount box holds exactly "0,00".
bool CadreReglementActif(const QString& montantregle);

// The amount as the frame shows it ("#######0.00"): two decimals, the
// workstation's separator.
QString TexteMontant(const Montant& montant, QChar separateur);

}  // namespace velorand::caresheet
