#pragma once
// The header groups of one invoice of the sheet (1110 to 1515), appended to
// the group array fsessv in their fixed order and under their conditions by
// FormaterGroupesEntete. Each group has one builder in the group array's
// shape: it appends its element (or nothing when its own condition is
// false), fills its fields as text and returns its status, 1 (or 0) on
// success, negative on failure. The builders read the sheet, the card data,
// the form readings and the settings of the call; what they mark for the
// save goes on the bench's marks (chantier.marques), read there before the
// sheet by the builders that follow, never into the sheet or the cards.

#include "invoice/groups/feuille_a_facturer.h"
#include "invoice/groups/sources_entete.h"

#include <QDate>
#include <QString>

namespace velorand {

struct SSVbloc;

namespace invoice {

// A text is blank when it is empty after trimming or starts with NUL (a
// fixed text never assigned).
bool EstBlanc(const QString& texte);
// A date text (dd/mm/yyyy) as yyyymmdd followed by "0000"; empty when it is
// not a date.
QString DateGroupe(const QString& texte);
QString DateGroupe(const QDate& date);
// Group 1330's filters: "?" to "X" and NUL to a blank; "?" and NUL dropped.
QString FiltrerCritereSecondaire(const QString& texte);
QString FiltrerNormeRetour(const QString& texte);

class GroupesEntete {
 public:
  GroupesEntete(const FeuilleAFacturer& feuille, ChantierFSE& chantier, ServicesEntete& services)
      : entree_(feuille), chantier_(chantier), form_(feuille.form), reglages_(feuille.reglages), services_(services) {}

  // The header set of invoice chantier.constructeurs.indexfse: 1, or the
  // first negative status of a builder, at once. The caller has emptied fsessv.
  qint16 FormaterGroupesEntete(bool pourSTS);

  qint16 FormaterGroupe1110();
  qint16 FormaterGroupe1120();
  qint16 FormaterGroupe1130();
  qint16 FormaterGroupe1140();
  qint16 FormaterGroupe1150();
  qint16 FormaterGroupe1160();
  qint16 FormaterGroupe1180();
  qint16 FormaterGroupe1211();
  // An empty or invalid prescription date gives an empty field.
  qint16 FormaterGroupe1212();
  qint16 FormaterGroupe1213();
  qint16 FormaterGroupe1214();
  qint16 FormaterGroupe1220();
  // A work-accident insurer typed on the form stands in for the card's codes
  // in the group and is the one the recipient body is looked up for (that
  // body stays in VITALE); the card keeps its codes. -1 without a beneficiary.
  qint16 FormaterGroupe1310();
  // Marks the contract type "89" for a CMU sheet without one.
  qint16 FormaterGroupe1321();
  qint16 FormaterGroupe1322();
  qint16 FormaterGroupe1330();
  qint16 FormaterGroupe1410();
  qint16 FormaterGroupe1420();
  qint16 FormaterGroupe1440();
  // Marks the module's identifier and version, read once; -1 when unreadable.
  qint16 FormaterGroupe1450();
  // Marks the Alsace-Moselle indicator "N" when empty, outside the secured-card context.
  qint16 FormaterGroupe1511();
  qint16 FormaterGroupe1512();
  qint16 FormaterGroupe1513();
  qint16 FormaterGroupe1515();

 private:
  SSVbloc& nouveau(qint32 type, int nbchamps);
  QString situation(int champ) const;
  QString cps(int champ) const;
  // Fixer(g, i, situation(champ)) from the card's bytes (ChampGroupeAnsi).
  void fixerSituation(SSVbloc& g, int i, int champ) const;
  // Fixer(g, i, Plier(cps(champ))) from the card's bytes (ChampPlieAnsi).
  void fixerCpsPlie(SSVbloc& g, int i, int champ) const;
  bool conditionComplementaire() const;

  const FeuilleAFacturer& entree_;
  ChantierFSE& chantier_;
  const FormulaireFacture& form_;
  const ReglagesFacture& reglages_;
  ServicesEntete& services_;
};

}  // namespace invoice
}  // namespace velorand
