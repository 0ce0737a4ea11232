#pragma once
// What the Vitale reading and the rights read and set on the care-sheet form
// (Formsoin), and the same over the sheet's data where no form is shown
// (tools, the checks and readings run without the form).

#include "common/conversions.h"
#include "sheet/etat_feuille.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace velorand::cards {

// The complementary indicators of the frame "Mutuelle/Complémentaire".
struct IndicateursComplementaire {
  QString topcmu, idmut, modegestion, indictrt, forcagesamo, forcagescomp;
};

// What sets the date the rights are read at: the sheet's prescription date
// and its first line's date and act, as entered.
struct PremiereLigneFeuille {
  QString datpres, datesaisie, prestasaisie;
};

class FormulaireCartes {
 public:
  virtual ~FormulaireCartes() = default;
  virtual QString datefds() const = 0;         // the sheet's date box, as typed
  virtual QDate dateDernierActe() const = 0;   // the latest act date of the sheet
  virtual bool actserie() const = 0;           // "Série" ticked
  virtual bool modeTLA() const = 0;            // invoicing mode "TLA" selected
  virtual bool fsevalid() const = 0;           // "Mode F.S.E" ticked
  virtual void cocherFsevalid(bool coche) = 0;
  virtual bool fsessvitale() const = 0;        // "FSE sans VITALE" ticked
  // The sheet's own mark of a sheet made without the card (fsesansvitale),
  // not the box.
  virtual void definirFsesansvitale(bool sansVitale) = 0;
  virtual PremiereLigneFeuille premiereLigne() const = 0;
  // The sheet holds a dental act (presenceactedentaire).
  virtual bool presenceactedentaire() const = 0;
  // The sheet's patient has declared the practitioner as treating doctor.
  virtual bool patientmedecinreferent() const = 0;
  virtual bool desynchronise() const = 0;      // signature "Désynchronisé" chosen
  // "AME" (CASAME) ticked; unticked for a form that does not say.
  virtual bool ame() const { return false; }
  // "Comp./Mut." (tpcomp) or "Dre" ticked: the sheet asks for complementary
  // tiers payant; and both unticked.
  virtual bool demandesComplementaires() const { return false; }
  virtual void annulerDemandesComplementaires() {}
  // The sheet's CMU mark (topcmu) and its complementary management mode
  // (cc.modegestion, 2: one AMC manages both parts).
  virtual bool topcmu() const = 0;
  virtual int modegestionComplementaire() const = 0;
  // The sheet holds acts (its first line is in use).
  virtual bool lignesEnUsage() const = 0;
  // The sheet's ALD answer (aldfse "O"/"N"); surLesLignes: also on every
  // line up to the first one not in use.
  virtual void definirALD(bool ald, bool surLesLignes) = 0;
  // The sheet's help to acquire a complementary cover (aideacquiscomp).
  virtual void definirAideAcquisComp(bool aide) = 0;
  virtual void afficherIndicateurs(const IndicateursComplementaire& i) = 0;
  // The sheet's reimbursements and totals computed again; nothing on a form
  // that shows no amounts.
  virtual void recalculerRemboursements() {}
  // The sheet's complementary mode chosen again from its boxes
  // (ChoixModeComplementaire); nothing on a form without them.
  virtual void choixModeComplementaire() {}

  // The beneficiary's confirmation hands over by writing the sheet's
  // controls by name ("tpamo", "Check1(0)", "mdfse(0)"...). Setting one runs
  // the form's own reaction to it, as a user's click would; the answer says
  // whether such a reaction ran. caseFeuille: the value of a box or option,
  // -1 for a control the form does not have.
  virtual int caseFeuille(const QString& nom) const = 0;
  virtual bool definirCaseFeuille(const QString& nom, int valeur) = 0;
  virtual void definirTexteFeuille(const QString& nom, const QString& texte) = 0;
  virtual void activerCaseFeuille(const QString& nom, bool actif) = 0;
  // The header page shown (optfds.Tab).
  virtual void definirOngletFeuille(int onglet) = 0;
  // The care pathway: "Hors parcours - S" chosen (ParcoursHorsParcours), and
  // the reset of the treating-doctor boxes (RazParcoursFormsoin).
  virtual bool horsParcours() const { return false; }
  virtual void razParcours() = 0;
  // The patient's rights shown again on the sheet (AfficherDroitsPatient).
  virtual void afficherDroitsPatient() {}
  // A new card's beneficiary is about to replace the sheet's patient: a sheet
  // holding acts is asked about first (dropped, kept in the draft, or gone
  // back to) and emptied for the new patient. False: the user went back to
  // the sheet, which stays as it was.
  virtual bool laisserFeuillePrecedente() { return true; }
  // The sheet this form shows: the card reading fills its card fields and
  // hands it to the rights routines.
  virtual sheet::EtatFeuille& feuille() = 0;
};

// Without a form, over the sheet its caller hands it (the sheet in entry for
// the program's areas): the date box is the sheet date, the latest act date
// the latest date of the lines in use (else the sheet date), "Mode F.S.E" is
// facfse.ident.fsevalid, "FSE sans VITALE" facfse.fsesansvitale; no series,
// no TLA, no desynchronised signature, no AME; the indicators are kept to be read.
class FormulaireCartesDonnees : public FormulaireCartes {
 public:
  explicit FormulaireCartesDonnees(sheet::EtatFeuille& feuille) : feuille_(feuille) {}
  sheet::EtatFeuille& feuille() override { return feuille_; }
  QString datefds() const override;
  QDate dateDernierActe() const override;
  bool actserie() const override { return false; }
  bool modeTLA() const override { return false; }
  bool fsevalid() const override;
  void cocherFsevalid(bool coche) override;
  bool fsessvitale() const override;
  void definirFsesansvitale(bool sansVitale) override;
  PremiereLigneFeuille premiereLigne() const override;
  bool presenceactedentaire() const override;
  bool patientmedecinreferent() const override;
  bool desynchronise() const override { return false; }
  // The sheet's tpcomp flag stands for the two boxes.
  bool demandesComplementaires() const override;
  void annulerDemandesComplementaires() override;
  bool topcmu() const override;
  int modegestionComplementaire() const override;
  bool lignesEnUsage() const override;
  void definirALD(bool ald, bool surLesLignes) override;
  void definirAideAcquisComp(bool aide) override;
  void afficherIndicateurs(const IndicateursComplementaire& i) override { indicateurs = i; }
  IndicateursComplementaire indicateurs;
  // The controls written by name: "tpamo" and "tpcomp" are the sheet's flags,
  // "Check1(0)" its accident answer, "Check2" its ALD answer; every other one
  // is kept here to be read, no reaction runs.
  int caseFeuille(const QString& nom) const override;
  bool definirCaseFeuille(const QString& nom, int valeur) override;
  void definirTexteFeuille(const QString& nom, const QString& texte) override { textes[nom] = texte; }
  void activerCaseFeuille(const QString& nom, bool actif) override { inactives[nom] = !actif; }
  void definirOngletFeuille(int o) override { onglet = o; }
  void razParcours() override;
  QMap<QString, int> cases;
  QMap<QString, QString> textes;
  QMap<QString, bool> inactives;
  int onglet = -1;

 private:
  sheet::EtatFeuille& feuille_;
};


}  // namespace velorand::cards
