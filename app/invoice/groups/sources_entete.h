#pragma once
// What the stored header and the header groups of an invoice read besides
// the sheet and the card data: the care-sheet form's controls as they stand
// at the call, the settings read once for the operation, and the neighbouring
// services (service-library version readings, the recipient body of the
// compulsory insurer, the complementary number of the beneficiary, the care
// pathway).

#include <QString>

#include <optional>

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand::caresheet {
struct LectureFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

struct ContexteApplication;

namespace invoice {

// The Formsoin controls the header reads. Option arrays hold the index of
// the selected option, -1 when none.
struct FormulaireFacture {
  int mdfse = -1;          // 0 Sécurisée, 1 Sans Vitale, 2 Dégradée, 3 Non sécurisée, 4 TLA, 5 Sans FSE
  int signature140 = -1;   // 0 Non signée, 1 Normal, 2 Désynchronisé
  bool fsessvitale = false, DRE = false, dressfse = false;
  bool tpcomp = false;  // "Comp./Mut."
  bool TopM = false;
  QString legendeTopM = QStringLiteral("TMut");
  bool CheckSMG = false, accidenttravail = false /* Check1(1) */, Check3 = false, CASAME = false, decavf = false;
  bool actserie = false, conventionreferentnew = false;
  QString regacc, caisseacc, centacc;
  int indexCombonpj = -1;  // -1: nothing chosen
  int donneeCombonpj = 0;  // item data of the chosen entry
  QString datepj, origpj;
  QString SMGMT;
  QString noadh;  // the complementary adherent number as typed
  QString nomoriente, prenomoriente, listmt;

  bool modeTLA() const { return mdfse == 4; }
  bool desynchronise() const { return signature140 == 2; }
};

// The form's controls as the form read them.
FormulaireFacture LireFormulaireFacture(const caresheet::LectureFormsoin& feuille);

// The settings an invoice's build and its save go by, read once by
// LireReglagesFacture and passed down: the save reads them at its start and
// none of its steps reads a settings file again. Main INI unless said.
struct ReglagesFacture {
  // The header groups.
  int transfertversoct = 0;  // [options], default 0
  int messagetp = 1;         // [general], default 1
  int encoursagrement = 0;   // loaded at start-up
  QString contratAME;        // [general] contratAME, loaded at start-up
  // The check and the act groups.
  int devisetrans = 2;     // [options], default 2
  int cartevirtuelle = 0;  // [options], default 0
  int niveauPAV = 1;       // [options], default 1
  int lbactsaisie = 0;          // [options], default 0: the count the accounting link reads
  int ignoreactesparcours = 0;  // [general], default 0
  // The save.
  bool dateFeuilleLibre = false;                  // [general] autoriserdatedifferente = 1 (vlsoin.ini of the workspace)
  int opctou = 0, opcmd = 0, montantenfranc = 0;  // [options], default 0
  int lienlb2035 = 0;                             // [general], default 0
  int reglementapresvitale = 0;                   // [options], default 0
  int stockergroupes = 1;                         // [STS], default 1
  int opapfse = 0;                                // [options], default 0
  std::optional<QString> messagefin;              // [general], nothing when missing (at most 249 characters)
  int oprecu = 2;                                 // [options], default 2
  int sauvegarderecu = 0;                         // [options], default 0
  QString cheminsauvegarderecu = QStringLiteral("factures");  // [options] (at most 249 characters)
  int noupatient = 0, avecdre = 0, tpmut = 0;                 // [options], default 0
  int dumpAll = 0, dumpLast = 0;                              // orvosv32.ini [Options] DumpAll, DumpLast, default 0
};
ReglagesFacture LireReglagesFacture(const ContexteApplication& ctx);

// The neighbouring services the header calls.
class ServicesEntete {
 public:
  virtual ~ServicesEntete() = default;
  // The CCAM reference version (field 0 of the answer); the library's code.
  virtual int LireVersionSRT(QString& version) = 0;
  // The complementary tarification module's identifier and version; the
  // library's code, already reported through GestionErreurSV (shown).
  virtual int LireVersionSTS(QString& identifiant, QString& version) = 0;
  // VITALE.orgadest and VITALE.centreinfo from this regime, caisse and centre
  // (the insurer the header's group carries).
  virtual void ControlerRegimeCaisseCentre(const QString& regime, const QString& caisse, const QString& centre) = 0;
  // The complementary organism number of the chosen beneficiary at the latest act date.
  virtual QString NumeroComplementaireBenef() = 0;
  // The beneficiary is subject to the care pathway at that date (dd/mm/yyyy).
  virtual bool ExclusionParcours(const QString& date) = 0;
};

// The services of the running program: the service library of the context,
// the recipient-body rules of the care sheet, the rights of the card area.
class ServicesEnteteContexte : public ServicesEntete {
 public:
  ServicesEnteteContexte(ContexteApplication& ctx, cards::FormulaireCartes& formulaire)
      : ctx_(ctx), formulaire_(formulaire) {}
  int LireVersionSRT(QString& version) override;
  int LireVersionSTS(QString& identifiant, QString& version) override;
  void ControlerRegimeCaisseCentre(const QString& regime, const QString& caisse, const QString& centre) override;
  QString NumeroComplementaireBenef() override;
  bool ExclusionParcours(const QString& date) override;

 private:
  ContexteApplication& ctx_;
  cards::FormulaireCartes& formulaire_;
};

}  // namespace invoice
}  // namespace velorand
