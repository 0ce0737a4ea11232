#pragma once
// The window of choixbenvit ("Choix bénéficiaire carte Vitale"): widgets bound
// both ways to the form's model; no rule here. And the Vitale reading's
// windows with it: the choice is shown modally after each card decoding.

#include "beneficiaries/controleur_choixbenvit.h"
#include "cards/vitale/lecture_cartes_vitale.h"
#include "common/formulaire/fenetres/liaison_qt.h"

#include <QDialog>

class QWidget;

namespace velorand::beneficiaries {

class FenetreChoixBenvit : public QDialog {
  Q_OBJECT
 public:
  FenetreChoixBenvit(ContexteApplication& ctx, ControleurChoixBenvit& controleur, QWidget* parent = nullptr);
  // The widget of a control (tests click it as a person would).
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }
  // Escape and the close box: Annuler.
  void reject() override;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  void disposer();

  ControleurChoixBenvit& c_;
  ModeleChoixBenvit& m_;
  LiaisonQt liaison_;
};

// Input boxes as QInputDialog.
class QuestionsChoixBenvitQt : public QuestionsChoixBenvit {
 public:
  explicit QuestionsChoixBenvitQt(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<QString> saisie(const QString& titre, const QString& invite, const QString& defaut) override;
  QWidget* parent_;
};

// The Vitale reading's windows with the beneficiary choice as a real form.
class FenetresVitaleQt : public cards::vitale::FenetresVitaleCPS {
 public:
  FenetresVitaleQt(ContexteApplication& ctx, cards::cps::FenetresCPS& fenetres, bool sansPersonne = false)
      : FenetresVitaleCPS(ctx, fenetres), automatique(sansPersonne), ctx_(ctx) {}
  void choixbenvit(cards::vitale::ChoixBeneficiaireVitale& choix) override;
  // A run without a person (scripted): the form opens and OK takes its first
  // line at once. False: the form waits for its answer.
  bool automatique;
  // Told with the open form, before it runs (tests drive it from here).
  std::function<void(FenetreChoixBenvit&)> ouverte;
  // The patient's draft reloaded into the care sheet at OK (none: not reloaded).
  RechargerBrouillon recharger;

 private:
  ContexteApplication& ctx_;
};

// The patient decision of a choice.
cards::vitale::DecisionPatient Decision(const ResultatChoixBenvit& r);

}  // namespace velorand::beneficiaries
