#pragma once
// The act groups of one invoice of the sheet: the three act sets (a CCAM
// act, any other act, the travel allowances of a line), group 1610 in its
// three forms, the forcing groups 2000 and 2010, the linked groups 1620 to
// 1890, 2020 to 2200, 3530 and 3710, and the totals group 1910. Every
// builder appends its group to fsessv in the group array's shape (act number
// on "0000" in field 0) and returns 1; the sets return the first negative
// result at once. The act read is the one at (lignefse, rangprestfse) of the
// builders' context, the travel allowance the one at (lignefse,
// rangprestdepl).
//
// A value that cannot give a number (a divisor, a quantity or a coefficient
// of 0 where a unit price is derived, a grouped coefficient past 16 bits,
// more than 50 teeth) raises ErreurConstruction naming the act; the caller
// stops the invoice.

#include "sheet/etat_feuille.h"
#include "common/erreur.h"
#include "invoice/groups/feuille_a_facturer.h"
#include "invoice/groups/sources_entete.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace velorand {
namespace invoice {

// A run-time failure of a builder, its French message naming the act.
class ErreurConstruction : public Erreur {
 public:
  explicit ErreurConstruction(const QString& message) : Erreur(6, message) {}
};

// The care-pathway codes (case and length compared as they stand).
bool EstCodeHCS(const QString& code);
// IF, ID, IFA, IFN, IFO, IFP, IFR, IFS.
bool EstDeplacementForfaitaire(const QString& code);
// Every code beginning with IK.
bool EstDeplacementKilometrique(const QString& code);
// The teeth of a "+"-separated list (an empty piece gives an empty tooth;
// a list whose only "+" is its last character is one tooth).
QStringList DecouperDents(const QString& detaildent);
// The leading number of a text (blanks skipped; 0 when none), as groups
// 1860 and 2200 read a tooth.
qint64 NombreTete(const QString& texte);

// ArrondiMontant of a float (the coefficient of group 1610), the last values
// met kept.
Montant ArrondiMontantFloat(float valeur);

// Where an act stands: its entry line, its position and its slot.
struct PositionActe {
  int rang = 0;
  int emplacement = 0;
};
// The acts of one entry line in the order of the sheet's one walk (from
// position `depuis`): a position whose slot holds no act is passed over,
// the first 0 ends them.
QList<PositionActe> ActesDeLaLigne(const sheet::EtatFeuille& feuille, int ligne, int depuis = 0);
// ActesDeLaLigne(feuille, ligne).isEmpty() without the list: the same
// positions read, the same error for a slot out of range.
bool LigneSansActe(const sheet::EtatFeuille& feuille, int ligne);

class GroupesActes {
 public:
  GroupesActes(const FeuilleAFacturer& feuille, ChantierFSE& chantier)
      : entree_(feuille), chantier_(chantier), form_(feuille.form), reglages_(feuille.reglages) {}

  // The act sets. For the SRT control the 3530 groups of a CCAM act are not
  // in its set: they follow its line's travel groups (FormaterGroupes3530).
  qint16 FormaterGroupesActeCCAM(bool pourSTS);
  qint16 FormaterGroupesActeNGAP(bool pourSTS);
  // One 3530 group for each forced CCAM error of the current act.
  void FormaterGroupes3530();
  // 0 when it is not the line's turn or the line has no allowance, else the
  // last 3710 builder's result.
  qint16 FormaterGroupesDeplacements(bool pourSTS);

  // The running totals of one act (the travel allowances included).
  void AjouterAuxTotaux(const sheet::prestation_facturee& p);
  // nbactesfse + 1 and its corr_prest entry; past 201 acts an
  // ErreurConstruction.
  void NumeroterActe(int rang);

  qint16 FormaterGroupe1610NGAP();
  qint16 FormaterGroupe1610CCAM();
  qint16 FormaterGroupe1610Forfait(const QDate& date, qint16 lieuexec, const sheet::prestation_facturee& forfait);
  qint16 FormaterGroupe1620();
  qint16 FormaterGroupe1630();
  qint16 FormaterGroupe1710(const QString& code);
  qint16 FormaterGroupe1730();
  qint16 FormaterGroupe1820();
  qint16 FormaterGroupe1820CCAM();
  // The device row is read with its number bound.
  qint16 FormaterGroupe1830();
  qint16 FormaterGroupe1840();
  qint16 FormaterGroupe1850();
  qint16 FormaterGroupe1860();
  qint16 FormaterGroupe1870();
  qint16 FormaterGroupe1880();
  qint16 FormaterGroupe1890();
  qint16 FormaterGroupe1910();
  qint16 FormaterGroupe2000();
  qint16 FormaterGroupe2000Deplacement();
  qint16 FormaterGroupe2010();
  qint16 FormaterGroupe2010Deplacement();
  qint16 FormaterGroupe2020(int ligne, int rang);
  qint16 FormaterGroupe2020SMG(const sheet::prestation_facturee& forfait);
  qint16 FormaterGroupe2030();
  qint16 FormaterGroupe2100();
  qint16 FormaterGroupe2200();
  qint16 FormaterGroupe3530(int k);
  qint16 FormaterGroupe3710(bool pourSTS, int ligne, int rang);

  // The speciality of the current situation (field 13) as it stands.
  QString specialite() const;

  // For the SRT full control: each CCAM act's AMO and AMC forcings are
  // marked emptied before its groups are built (the control answers them again),
  // and its set leaves out 2000, 2010 and 2030.
  void PourControleSRT(bool oui) { controleSRT_ = oui; }

  // The unit price each group 1610 carried, by slot (null: not kept). The
  // sheet keeps the pricing's: a price derived here is no input of the next
  // pricing.
  std::map<int, Decimal>* prixConstruits = nullptr;

 private:
  ContexteConstructeurs& c() const;
  CompteursTaille& compteurs() const;
  const sheet::lignesaisie& ligne() const;
  const sheet::prestation_facturee& acte() const;
  const sheet::prestation_facturee& acteA(int ligne, int rang) const;
  const sheet::prestation_facturee& deplacement() const;
  // The act of slot k as the build left it (its marks first).
  const sheet::prestation_facturee& acteDuSlot(int k) const;
  // The current act's mark, made from the act at its first change.
  sheet::prestation_facturee& marquerActe();
  SSVbloc& nouveau(qint32 type, int nbchamps, int reserve = 0);
  bool conditionComplementaire() const;
  QString nomActe(const sheet::prestation_facturee& p) const;
  qint16 groupe1610(bool ccam);
  void groupesForcage(qint32 type, const sheet::ListeCodes& codes, bool seulementCinq = false);
  qint16 groupesDeplacement(bool forfaitaires, bool pourSTS);

  const FeuilleAFacturer& entree_;
  ChantierFSE& chantier_;
  const FormulaireFacture& form_;
  const ReglagesFacture& reglages_;
  bool controleSRT_ = false;
  // The unit price of the act whose group 1610 was built last (its 1730 repeats it).
  std::optional<Decimal> prix1610_;
  // specialite(): the text last made and the bytes it was made from.
  mutable QByteArray specialiteOctets_;
  mutable QString specialiteTexte_;
  mutable bool specialiteConnue_ = false;
};

}  // namespace invoice
}  // namespace velorand
