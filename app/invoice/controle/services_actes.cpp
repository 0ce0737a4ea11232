/*
 * Answers the act walk's questions by passing them to the rights, pathway and SRT functions, with
 * the shared context and one form object made at construction. That form stands for the care-sheet
 * window when there is one and for the sheet's data otherwise. The beneficiary questions first
 * check that one is chosen. Rule functions that may alter their arguments get local copies or the
 * caller's own references, depending on whether the change must come back to the walk. T17BIS rows
 * are kept for the life of the object.
 */
#include "invoice/controle/services_actes.h"

#include "caresheet/regles_feuille.h"
#include "cards/rights/droits_amo.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/conversions.h"
#include "caresheet/lecture_formsoin.h"
#include "common/contexte.h"
#include "invoice/controle/controle_srt.h"
#include "common/dialogues.h"
#include "invoice/groups/sources_entete.h"
#include "rules/parcours/depassements.h"
#include "rules/parcours/exclusions.h"

namespace velorand::invoice {
namespace {

// The errors in one box, CR LF between them; nothing ticked to force.
class FenetreErreursSRTMessage : public FenetreErreursSRT {
 public:
  explicit FenetreErreursSRTMessage(Dialogues& dialogues) : dialogues_(dialogues) {}
  void Afficher(QList<ErreurSRT>& erreurs) override {
    // The list is only read, so no error comes back marked as forced.
    QStringList lignes{QStringLiteral("Controle CCAM : Liste des erreurs rencontrées")};
    for (const ErreurSRT& e : erreurs) lignes << e.code + QStringLiteral(" - ") + e.libelle;
    dialogues_.message(QStringLiteral("Velorand"), lignes.join(QStringLiteral("\r\n")), Dialogues::Icone::Exclamation);
  }

 private:
  Dialogues& dialogues_;
};

}  // namespace

std::unique_ptr<cards::FormulaireCartes> FormulaireDuControle(ContexteApplication& ctx,
                                                              caresheet::FormsoinFacture* formsoin) {
  if (formsoin) return formsoin->formulaireCartes();
  return std::make_unique<cards::FormulaireCartesDonnees>(ctx.feuille);
}

// The context is held by reference and must outlive this object. The form and the holiday
// reference are built once and serve every question of the check.
ServicesActesContexte::ServicesActesContexte(ContexteApplication& ctx, caresheet::FormsoinFacture* formsoin)
    : ctx_(ctx),
      formulaire_(FormulaireDuControle(ctx, formsoin)),
      feries_(std::make_unique<FeriesReferenceSRT>(ctx)) {}
// Defined here because the header only declares FormulaireCartes, and destroying the unique_ptr
// needs the complete type.
ServicesActesContexte::~ServicesActesContexte() = default;

int ServicesActesContexte::ControleCompletSRT(const caresheet::LectureFormsoin& feuille,
                                              const ReglagesFacture& reglages) {
  const FormulaireFacture form = LireFormulaireFacture(feuille);
  ServicesEnteteContexte entete(ctx_, *formulaire_);
  // The program's own window is used when a factory is set; otherwise the message box stands in.
  // Either one lives until the control returns.
  std::unique_ptr<FenetreErreursSRT> fenetre =
      ctx_.services.facturation.fenetreErreursSRT ? ctx_.services.facturation.fenetreErreursSRT(ctx_) : std::make_unique<FenetreErreursSRTMessage>(ctx_.dialogues);
  return invoice::ControleCompletSRT(ctx_, form, reglages, entete, *fenetre, false);
}

QString ServicesActesContexte::CodeSituationBenef(const QDate& date) {
  // benec counts from 1. With no valid choice the answer is empty, which the PAV test then reads
  // as situation "0000".
  const int b = ctx_.cartes.benec;
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return QString();
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, *formulaire_};
  // A separate variable, so a change made to the reference date by the rights function would stay
  // inside this call.
  QDate dateref = date;
  return cards::rights::CodeSituationBenef(s, b, ctx_.cartes.vitale.beneficiaire(b).codeSituation, dateref, date);
}

QString ServicesActesContexte::NumeroComplementaireBenef() {
  const int b = ctx_.cartes.benec;
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return QString();
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, *formulaire_};
  return cards::rights::NumeroComplementaireBenef(s, b, ctx_.cartes.vitale.beneficiaire(b).mutuelle,
                                           formulaire_->dateDernierActe());
}

int ServicesActesContexte::RechercherT153(int ligne, int rang) {
  // Reduced to 1 or 0, which is enough for the walk: it only compares the answer with 0.
  return rules::parcours::RechercherT153(ctx_, ctx_.feuille, ligne, rang) ? 1 : 0;
}

bool ServicesActesContexte::ExclusionParcours(const QString& debut, const QString& fin) {
  // Modifiable copies for the rule function, so the caller's two dates never change.
  QString d1 = debut, d2 = fin;
  return rules::parcours::ExclusionParcours(ctx_, caresheet::FeuilleEnSaisie(ctx_), d1, d2, formulaire_->ame());
}

bool ServicesActesContexte::RechercherA0T2(const QString& qualifdep, const QString& specialite,
                                           const QString& convention, QString& optioncoordination, bool cmu,
                                           int declarationMT, QString& ips, const QString& code) {
  return rules::parcours::RechercherA0T2(ctx_, qualifdep, specialite, convention, optioncoordination, cmu,
                                         declarationMT, ips, code);
}

bool ServicesActesContexte::RechercherT17BIS(const QString& convention, QString& optioncoordination, bool cmu,
                                             QString& ips, const QString& code) {
  // Wraps the row read with a memory keyed by query, number and act code; all three must match for
  // a row to be reused. The result is kept whatever it holds, so a repeated search costs no second
  // read, and a row changed during the check is not seen until the next one.
  const auto lire = [this](const QString& sql, int c, const QString& acte) -> rules::parcours::LigneT17BIS {
    auto cle = std::make_tuple(sql, c, acte);
    const auto it = lignesT17BIS_.find(cle);
    if (it != lignesT17BIS_.end()) return it->second;
    rules::parcours::LigneT17BIS ligne = rules::parcours::LireLigneT17BIS(ctx_, sql, c, acte);
    // The key is moved only now, after its last use in the search, and the row is copied in
    // because it is still returned below.
    lignesT17BIS_.emplace(std::move(cle), ligne);
    return ligne;
  };
  return rules::parcours::RechercherT17BIS(ctx_, caresheet::FeuilleEnSaisie(ctx_), convention, optioncoordination, cmu,
                                           ips, code, lire);
}

}  // namespace velorand::invoice
