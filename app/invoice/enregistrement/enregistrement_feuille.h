#pragma once
// The save command of the care-sheet form (enregreg_Click), run by the
// button, the main menu, the toolbar and the XML-import timer: the checks
// only the form knows, the save of the sheet into stored invoices, then the
// signing, the receipts, the draft, the end message and the new sheet.

#include "invoice/services_facturation.h"
#include "invoice/enregistrement/enregistrer_facture.h"
#include "invoice/stockage.h"

#include "caresheet/lecture_formsoin.h"

#include <QDate>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

class ModeleFormulaire;

namespace invoice {

// What the save calls of other areas after the invoices are stored. A call
// the caller does not answer does nothing.
class ServicesApresEnregistrement {
 public:
  virtual ~ServicesApresEnregistrement() = default;
  virtual void Curseur(bool occupe) { (void)occupe; }
  // Signs stored invoice `numero`: true when signed. ecrit: what the save's
  // committed unit wrote of it (no read-back), or null.
  virtual bool SignerFSE(qint32 numero, const Stockage::Ecrit* ecrit) = 0;
  // The complementary tarification's groups of the invoice (StockerGroupesSTS),
  // under the save's settings.
  virtual void StockerGroupesSTS(qint32 numero, const ReglagesFacture& reglages) { (void)numero, (void)reglages; }
  // The receipt of invoice `numero`: 0 filled and opened, 2 filled only, 3 filled and printed.
  virtual void Recu(int mode, qint32 numero) { (void)mode, (void)numero; }
  // The treating-doctor register: the card holder (ProposerMedecinTraitant)
  // or the doctor typed in the orienting names (MajMedecinTraitant).
  virtual void ProposerMedecinTraitant() {}
  virtual void MajMedecinTraitant(const QString& nom, const QString& prenom) { (void)nom, (void)prenom; }
  // The acts of the sheet to the patient's record of the practice program,
  // called once per sheet with its first invoice once the sheet is stored.
  virtual void ReporterActesDossierPatient(qint32 numero) { (void)numero; }
  // The accounting link (TransfertFSELb2035 with 0).
  virtual void TransfertFSELb2035() {}
  // After the save, the patient (his row current) having a draft: the
  // draft marked billed by invoice `numero` of `date`, the question whether
  // to delete it, and its deletion on Yes.
  virtual void ProposerSuppressionBrouillon(qint32 patient, qint32 numero, const QDate& date) {
    (void)patient, (void)numero, (void)date;
  }
  // The memory dump of the invoice (dated name or the fixed one).
  virtual void AnalyseMemoire(bool nomDate) { (void)nomDate; }
};

// The memory dump the save writes (maintenance's AnalyseMemoire, with no
// viewer) is ctx.services.facturation.vidageMemoire; unset, the save writes none.

// Signing through the service library (SignerFSEStockee), the memory dump
// through ctx.services.facturation.vidageMemoire (a failure goes to the event log: the invoice is
// stored already); the rest least.
class ServicesApresEnregistrementContexte : public ServicesApresEnregistrement {
 public:
  explicit ServicesApresEnregistrementContexte(ContexteApplication& ctx) : ctx_(ctx) {}
  bool SignerFSE(qint32 numero, const Stockage::Ecrit* ecrit) override;
  // The groups of the sheet's last STS call beside the invoice; a database
  // failure is shown and logged, and the save goes on (the invoice is stored).
  void StockerGroupesSTS(qint32 numero, const ReglagesFacture& reglages) override;
  void AnalyseMemoire(bool nomDate) override;
  // The care-pathway rules' treating-doctor records for the current patient.
  void ProposerMedecinTraitant() override;
  void MajMedecinTraitant(const QString& nom, const QString& prenom) override;
  // The receipt filled from the practitioner's model into recu.rtf of the
  // program folder: 0 shown, 2 filled only, 3 printed through ctx.services.facturation.impressionRecu.
  void Recu(int mode, qint32 numero) override;

 protected:
  // The care sheet's controls the receipt reads (none: not read).
  const ModeleFormulaire* formsoinRecu_ = nullptr;

 private:
  void recu(int mode, qint32 numero);
  ContexteApplication& ctx_;
};

// The print of a filled receipt (ImprimerRecu) is
// ctx.services.facturation.impressionRecu; unset, a receipt to print is said
// not printed.

// What a save says in the status bar: "FSE n° 12 enregistrée et signée",
// "FSE n° 12 et 13 enregistrées, non signées", both parts when mixed.
QString AnnonceEnregistrement(const QList<qint32>& signees, const QList<qint32>& nonSignees);

class EnregistrementFeuille {
 public:
  EnregistrementFeuille(caresheet::ControleurFormsoin& formsoin, cards::FormulaireCartes& cartes,
                        LecturesEnregistrement& lectures, ServicesEntete& entete,
                        ServicesReglementEnregistrement& reglement, ServicesApresEnregistrement& apres);

  // The command. A failure of the bases or of a called routine is said in
  // French; the sheet stays on the form and nothing of it is half stored.
  void enregreg_Click();

  // Today, as the command sees it (tests fix it).
  std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };

 private:
  // The phases of the command, in their order. A phase that answers false
  // or nothing stopped the save, after saying why.
  struct ClassementXML;
  void executer();
  bool patientFacturable();
  // The date and third-party questions: the form as they leave it.
  std::optional<caresheet::LectureFormsoin> questionsAvant(const ReglagesFacture& reglages);
  // In FSE mode, the practitioner card still in the reader, or read again.
  bool carteCPSPresente(const caresheet::LectureFormsoin& feuille);
  // The polling stopped, the pathway reported on the acts, the free-care qualifier.
  void preparerActes();
  // The sheet stored in one unit: its invoice numbers.
  std::optional<QList<qint32>> stocker(Stockage& stockage, const ReglagesFacture& reglages, ClassementXML& fichierXML);
  // The numbers of those signed.
  QList<qint32> signer(Stockage& stockage, const QList<qint32>& numeros, const ReglagesFacture& reglages);
  // The status bar, the receipts, the draft, the end message.
  void annoncer(const QList<qint32>& numeros, const QList<qint32>& signees, const ReglagesFacture& reglages);
  // What is recorded once the unit committed: prescriber, treating doctor,
  // the patient's record, the accounting link or the bank.
  void apresStockage(const QList<qint32>& numeros, const ReglagesFacture& reglages);
  void nouvelleFeuille(const ReglagesFacture& reglages);
  void reactiver();
  bool questionTiersPayant(const QString& raison);
  void recus(const QList<qint32>& numeros, const ReglagesFacture& reglages);
  void brouillon(qint32 premiereFSE);

  caresheet::ControleurFormsoin& f_;
  ContexteApplication& ctx_;
  cards::FormulaireCartes& cartes_;
  LecturesEnregistrement& lectures_;
  ServicesEntete& entete_;
  ServicesReglementEnregistrement& reglement_;
  ServicesApresEnregistrement& apres_;
};

}  // namespace invoice
}  // namespace velorand
