#pragma once
// One run of the invoice check: its result, whether it has ended, and the
// patterns every section's tests use (anomaly, blocking anomaly, the
// three-answer question, the Yes/No question, the forcing notice). A
// section returns false once the check has ended.

#include "caresheet/lecture_formsoin.h"
#include "invoice/controle/services_controle.h"
#include "invoice/groups/sources_entete.h"

#include <QString>
#include <QStringList>

namespace velorand {

struct ContexteApplication;
class Dialogues;

namespace invoice {

// Line feed then carriage return: the separator of the check's anomaly
// prompt and of its act messages (the other messages use SautLigne()).
inline QString LfCr() { return QStringLiteral("\n\r"); }

class ExecutionControle {
 public:
  ExecutionControle(ContexteApplication& ctx, caresheet::LectureFormsoin& feuille, caresheet::FormsoinFacture& formsoin,
                    const ReglagesFacture& reglages, ServicesControle& services);

  ContexteApplication& ctx;
  // The form as the check reads it, kept as the form stands after each of
  // the check's changes.
  caresheet::LectureFormsoin& feuille;
  caresheet::FormsoinFacture& formsoin;
  // The settings the caller read for its operation.
  const ReglagesFacture& reglages;
  ServicesControle& services;
  Dialogues& dialogues;

  // The sheet is in error.
  bool resultat = false;
  // The check has ended (Cancel, a blocking anomaly).
  bool termine = false;

  // Anomaly: in error, shown with OK and Cancel; false (and ended) on Cancel.
  bool anomalie(const QString& message);
  // Blocking anomaly through the prompt's OK-only style: in error, ended.
  void bloquante(const QString& message);
  // Blocking anomaly in a plain OK box.
  void bloquanteSimple(const QString& message);
  // Three-answer question over five lines. Yes unticks `caseADecocher`;
  // No marks the sheet in error; Cancel too, and ends the check. False when
  // it ended.
  bool questionTrois(const QStringList& lignes, caresheet::CaseFacture caseADecocher);
  // Yes/No question: true for Yes.
  bool ouiNon(const QString& texte);
  // Forcing notice: false (in error, ended) on Cancel.
  bool forcage(const QString& message);

  // The check's changes on the form, each made at once through the form (a
  // box's reaction runs as a click's would), `feuille` then read again.
  void cocher(caresheet::CaseFacture c, bool coche);
  void griserAME();
  void choisirNaturePiece(int index);
  void dateDePrescription(const QString& date);
  // After a neighbour that may change the form (the pathway entry check, the
  // complementary tarification's assistance, the SRT control's window).
  void relire() { feuille = formsoin.lire(); }
  // An anomaly shown by the section itself, kept for what the caller says after.
  void noter(const QString& message);
};

// The sections, in their order; each returns false when the check ended.
bool ControlerPrealables(ExecutionControle& x, bool& abandon);
bool SectionComplementaire(ExecutionControle& x);
// The work-accident organisation's tests (part of the sheet-level section).
bool SectionOrganismeAccident(ExecutionControle& x);

}  // namespace invoice
}  // namespace velorand
