#pragma once
// One run of the invoice check: its result, whether it has ended, and the
// patterns every section's tests use (anomaly, blocking anomaly, the
// three-answer question, the Yes/No question, the forcing notice). A
// section returns false once the check has ended.

#include "invoice/controle/services_controle.h"

#include <QString>
#include <QStringList>

namespace velorand {

struct ContexteApplication;
class ModeleFormsoin;
class Dialogues;

namespace invoice {

// Line feed then carriage return: the separator of the check's anomaly
// prompt and of its act messages (the other messages use SautLigne()).
inline QString LfCr() { return QStringLiteral("\n\r"); }

class ExecutionControle {
 public:
  ExecutionControle(ContexteApplication& ctx, ModeleFormsoin& modele, ServicesControle& services);

  ContexteApplication& ctx;
  ModeleFormsoin& modele;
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
  bool questionTrois(const QStringList& lignes, const QString& caseADecocher);
  // Yes/No question: true for Yes.
  bool ouiNon(const QString& texte);
  // Forcing notice: false (in error, ended) on Cancel.
  bool forcage(const QString& message);

  // The form, as the check reads and changes it; a tick changed through the
  // model runs the box's handler as a click would.
  bool coche(const char* nom) const;
  bool option(const char* nom) const;  // an option of an array selected ("mdfse(4)")
  QString texte(const char* nom) const;
  void cocher(const char* nom, bool coche);
};

// The sections, in their order; each returns false when the check ended.
bool ControlerPrealables(ExecutionControle& x, bool& abandon);
bool SectionComplementaire(ExecutionControle& x);
// The work-accident organisation's tests (part of the sheet-level section).
bool SectionOrganismeAccident(ExecutionControle& x);

}  // namespace invoice
}  // namespace velorand
