#pragma once
// The Qt windows of the practitioner card: fcodepin (the PIN, masked, the
// French top row taken as digits), choixsitucps (the situations with their
// details), the fund number's input box. A scripted run hands answers in
// place of a person.

#include "cards/cps/lecture_cps.h"
#include "common/fenetres_praticien_qt.h"

#include <functional>
#include <optional>

namespace velorand::cps {

class FenetresCPSQt : public FenetresCPS {
 public:
  struct Script {
    std::function<std::optional<QString>(int essai)> pin;  // nullopt: Annuler
    std::function<std::optional<QString>(const QString&, const QString&)> saisie;
  };
  explicit FenetresCPSQt(std::optional<Script> script = std::nullopt) : script_(std::move(script)) {}

  void codePin(SaisiePinCPS& saisie) override;
  void choixSituation(ChoixSituationCPS& choix) override;
  std::optional<QString> saisie(const QString& question, const QString& proposition) override;
  std::optional<QString> saisirMotDePasse(const QString& invite) override { return qt_.saisirMotDePasse(invite); }
  void Formoptps1(const OptionsRowPraticien& row, PraticienCourant& p) override { qt_.Formoptps1(row, p); }

 private:
  std::optional<Script> script_;
  FenetresPraticienQt qt_;
};

}  // namespace velorand::cps
