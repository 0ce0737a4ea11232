#pragma once
// What the act walk of the invoice check asks of its neighbours: the
// holiday reference, the SRT full control of the sheet, the beneficiary's
// situation and complementary number, and the care-pathway rules.
// ServicesActesContexte answers from the running program.

#include "invoice/services_facturation.h"
#include "acts/feries.h"
#include "rules/parcours/depassements.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand::caresheet {
class FormsoinFacture;
struct LectureFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

struct ContexteApplication;

namespace invoice {

struct ReglagesFacture;

using acts::EstFerieOuFinDeSemaine;
using acts::FeriesReference;
using acts::FeriesReferenceSRT;

// The program's window of SRT errors is ctx.services.facturation.fenetreErreursSRT.
// Without it (tools, tests) the errors are listed in a message box and none is forced.

// What the check's rights read of the care-sheet form: its boxes ("AME",
// "Série", "TLA") when `formsoin` is given, the sheet's data otherwise.
std::unique_ptr<cards::FormulaireCartes> FormulaireDuControle(ContexteApplication& ctx,
                                                              caresheet::FormsoinFacture* formsoin);

class ServicesActes {
 public:
  virtual ~ServicesActes() = default;

  // The CCAM reference's holiday table.
  virtual FeriesReference& feries() = 0;
  // The SRT full control of the sheet (it shows its own errors); negative
  // when it found errors or could not run.
  virtual int ControleCompletSRT(const caresheet::LectureFormsoin& feuille, const ReglagesFacture& reglages) = 0;
  // The chosen beneficiary's situation code at `date`.
  virtual QString CodeSituationBenef(const QDate& date) = 0;
  // The chosen beneficiary's complementary number at the latest act date.
  virtual QString NumeroComplementaireBenef() = 0;

  // Care-pathway rules. The care-pathway code of the act (0: not concerned).
  virtual int RechercherT153(int ligne, int rang) = 0;
  // The beneficiary is subject to the care pathway between the two dates
  // (empty: the first line's date, the latest act date).
  virtual bool ExclusionParcours(const QString& debut, const QString& fin) = 0;
  // The expense qualifier is allowed in that context; the coordination
  // option and IPS may be changed.
  virtual bool RechercherA0T2(const QString& qualifdep, const QString& specialite, const QString& convention,
                              QString& optioncoordination, bool cmu, int declarationMT, QString& ips,
                              const QString& code) = 0;
  // The coordination majoration is allowed in that context.
  virtual bool RechercherT17BIS(const QString& convention, QString& optioncoordination, bool cmu, QString& ips,
                                const QString& code) = 0;
};

class ServicesActesContexte : public ServicesActes {
 public:
  // formsoin: the care-sheet form whose boxes the rights read; null: the
  // sheet's data stand for them.
  explicit ServicesActesContexte(ContexteApplication& ctx, caresheet::FormsoinFacture* formsoin = nullptr);
  ~ServicesActesContexte() override;

  FeriesReference& feries() override { return *feries_; }
  int ControleCompletSRT(const caresheet::LectureFormsoin& feuille, const ReglagesFacture& reglages) override;
  QString CodeSituationBenef(const QDate& date) override;
  QString NumeroComplementaireBenef() override;
  // The care-pathway rules: the act concerned (T153), the beneficiary
  // subject to the pathway (T152, free care, AME).
  int RechercherT153(int ligne, int rang) override;
  bool ExclusionParcours(const QString& debut, const QString& fin) override;
  // The exceeding qualifiers (A0T2) and coordination majorations (T17BIS)
  // the pathway context allows.
  bool RechercherA0T2(const QString& qualifdep, const QString& specialite, const QString& convention,
                      QString& optioncoordination, bool cmu, int declarationMT, QString& ips,
                      const QString& code) override;
  bool RechercherT17BIS(const QString& convention, QString& optioncoordination, bool cmu, QString& ips,
                        const QString& code) override;

 private:
  ContexteApplication& ctx_;
  std::unique_ptr<cards::FormulaireCartes> formulaire_;
  std::unique_ptr<FeriesReference> feries_;
  // The T17BIS rows read by this check (made with it, dropped at its end):
  // the same search for every act of the same code.
  std::map<std::tuple<QString, int, QString>, rules::parcours::LigneT17BIS> lignesT17BIS_;
};

}  // namespace invoice
}  // namespace velorand
