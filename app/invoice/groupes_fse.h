#pragma once
// The group array of the invoice being formatted (fsessv): SESAM-Vitale
// groups in invoice order, the builders' shared conventions (display
// patterns, amounts in cents, dates), the size counters and the two zones of
// the invoice-level forcing group 1440.

#include "sheet/etat_feuille.h"
#include "common/montant.h"
#include "common/interface_ssv.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

#include <vector>

namespace velorand {
class Dialogues;
}

namespace velorand::invoice {

// The size counters of the invoice being formatted.
struct CompteursTaille {
  int actes = 0;        // 1610
  int complements = 0;  // 1820, 1830 (device found), 1840 to 1890
  int details = 0;      // 1710, 1730, of the current line
  int deplacements = 0; // 1620, 1630
  int codages = 0;      // 2100
  int poidsdetails = 0; // the detail groups of each line, counted five to one (rounded up)
  // What the size limit holds against: 1610, complements, travel, weighted details, 2100.
  int total() const { return actes + complements + deplacements + poidsdetails + codages; }
};

// The device row of the current line, as group 1830 last read it (apparmt).
struct Appareil {
  qint32 ident = 0;
  QString libelle;
  QString discipline, modetraitement, identification, dateinstallation, puissance, zoneimplantation, numeroordre;
};

// A flat free-care supplement (DAP, SGA) of the sheet and its date.
struct ForfaitSMG {
  bool actif = false;
  sheet::prestation_facturee acte;
  QDate date;
};

// One CCAM error answered by the SRT full control (group 3520).
struct ErreurSRT {
  QString libelle;         // its label, three blanks, "(", the act code, ")"
  QString code;
  bool forcable = false;   // the user may force it
  bool aforcer = false;    // ticked in the control window
  QList<int> numerosactes; // the FSE act numbers it names
};

// What the builders read (set by the formatting driver and the act paths).
struct ContexteConstructeurs {
  qint16 lignefse = 0;
  qint16 rangprestfse = 0;
  qint16 rangprestdepl = 0;
  qint16 nbactesfse = 0;
  bool miseenformeencours = false;
  // Entry line (1) and position (2) of each act number of the FSE, 1 to 201;
  // cleared per FSE, so a number no act of this FSE took reads (-1, -1).
  std::array<std::array<qint16, 2>, sheet::DernierEmplacement + 1> corr_prest{};
  // Every act of the sheet this FSE carries (entry line, position), the ones
  // folded into another act's group and the travel ones included.
  QList<QPair<qint16, qint16>> actesdelafse;
  // The line state of the act sets, cleared per entry line.
  qint16 denombrementligne = 0, nbactesZ08 = 0;
  qint32 coefficientZ12 = 0, quantiteZ08 = 0;
  Montant montantZ12, montantZ08;
  Montant forfaitsdentairesCMU, totalforfaitsdentairesCMU;
  Appareil apparmt;
  // The free-care supplements of the sheet (DAP, SGA), as CalculerSMG left
  // them when the series was built.
  std::array<ForfaitSMG, 2> forfaitssmg{};
  // The errors of the last FSE the SRT full control read.
  QList<ErreurSRT> erreursSRT;
  // The split of the sheet: invoices found, the one being built (1 to nbfse).
  qint16 nbfse = 0;
  qint16 indexfse = 1;
  Montant montanttotalfse, montantamofse, montantrestefse, montantcompfse, montantcompfacture;
};

// fsessv and indexfsessv: elements 0 to indexfsessv, -1 when empty.
class TableauGroupesFSE {
 public:
  const std::vector<SSVbloc>& groupes() const { return groupes_; }
  std::vector<SSVbloc>& groupes() { return groupes_; }
  qint16 indexfsessv() const { return index_; }
  SSVbloc& operator[](qint16 i) { return groupes_.at(static_cast<size_t>(i)); }
  const SSVbloc& operator[](qint16 i) const { return groupes_.at(static_cast<size_t>(i)); }

  // One empty element 0 and index -1: the state before each invoice.
  void Reinitialiser();
  // Adds an empty element after element n (n must be indexfsessv) and
  // returns n + 1, which the caller stores as the new index with
  // FixerIndex; with n = -1 the first element is element 0.
  qint16 AjouterGroupeFSE(qint16 n);
  void FixerIndex(qint16 index) { index_ = index; }
  // The end marker (group number 0, no field) after the last group, which
  // storage stops at.
  void AjouterMarqueurFin();

  // A new group appended in the builders' shape: sized with `nbchamps`
  // fields (plus `reserve` unused slots), numbered `type`; field 0 is the
  // act number nbactes on "0000" when avecNumeroActe.
  SSVbloc& NouveauGroupe(qint32 type, int nbchamps, qint16 nbactes, bool avecNumeroActe = true, int reserve = 0);

 private:
  std::vector<SSVbloc> groupes_{SSVbloc{}};
  qint16 index_ = -1;
  // Field lists of the groups of earlier series, emptied, that no one else
  // holds: the next groups take them instead of new ones.
  std::vector<QList<QByteArray>> listesLibres_;
};

// The empty builder: adds nothing, returns 1.
inline qint16 ValeurUn(bool) { return 1; }

// A number written with a display pattern of "0" (digit always) and "#"
// (digit when significant), rounded to the nearest integer, halves away
// from zero. A text that does not read as a number comes back unchanged.
QString FormatMotif(const QString& valeur, const QString& motif);
QString FormatMotif(qint64 valeur, const QString& motif);
QString FormatMotif(double valeur, const QString& motif);
// The same text as its bytes (null when the text is), for a group field.
QByteArray FormatMotifOctets(qint64 valeur, const QString& motif);
// ChampGroupe of a text of 1 to ChampRetenuMaximum characters: a Latin-1
// text written byte by byte, any other through the code page.
constexpr qsizetype ChampRetenuMaximum = 32;
QByteArray ChampGroupeCourt(const QString& valeur);
// ChampGroupe of a text beyond Latin-1's letters: its NULs blanked, then
// through the code page.
QByteArray ChampGroupeParCodePage(const QString& valeur);
// An amount in cents with a pattern ("#######" gives nothing for 0).
QString FormatCentimes(Montant montant, const QString& motif);
// An entry line's date ("dd/mm/yyyy", a time after it allowed) as
// yyyymmdd followed by four digits (hours and minutes or minutes and
// seconds, "0000" without a time); empty for a text that is not a date.
QString FormatDateGroupe(const QString& date);
// The same as a field's bytes (null when the text is), without the text.
QByteArray FormatDateGroupeOctets(const QString& date);

// Zone 1 of group 1440: the AMO forcings of the invoice combined into one letter.
QString CombinerForcagesAMO(const sheet::ListeCodes& forcageFACAMO);
// Zone 2 of group 1440: the AMC forcing; several show a box and give the first.
QString ForcageAMCFacture(const sheet::ListeCodes& forcageFACAMC, Dialogues& dialogues);

}  // namespace velorand::invoice
