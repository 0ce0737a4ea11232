#pragma once
// ParamImportConventions "Procédures de mise à jour automatique des tables de
// conventions": for the current practitioner, the convention folder where
// normed files fetched by hand are dropped and analysed at once, what to give
// an insurer that mails them, and the trusted senders whose mailed files the
// transmission run takes in.
//
// The trusted senders of a practitioner live in orvosv32.ini [Conventions]
// under one key, EmetteursDeConfiance followed by the practitioner's mailbox
// number (the first 8 characters of the billing number, the name of the
// mailbox folder): the key this window writes is the key the reception reads.

#include "rules/parcours/reglages_communs.h"

#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

namespace complementaires {

// "EmetteursDeConfiance" followed by the mailbox number of `noidentfac`.
QString CleEmetteursDeConfiance(const QString& noidentfac);
// The trusted senders of that mailbox (empty when none).
QString LireEmetteursDeConfiance(ContexteApplication& ctx, const QString& noidentfac);
// False when the settings file could not be written.
bool EcrireEmetteursDeConfiance(ContexteApplication& ctx, const QString& noidentfac, const QString& liste);

constexpr int kLongueurEmetteurs = 4096;

// What the window asks of the transmission, given by the program.
struct ServicesImportConventions {
  // The convention folder of the practitioner whose billing number is given.
  std::function<QString(const QString& noidentfac)> dossierConventions;
  // The practitioner's SESAM-Vitale mail address.
  std::function<QString(qint32 idps)> adresseMail;
  // TraiterFichiersConventions with the import window.
  std::function<void()> traiterFichiers;
};

class ModeleParamImportConventions : public parcours::ModeleReglages {
 public:
  ModeleParamImportConventions();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace paramimport {
// Case 1: files fetched by hand.
inline constexpr const char* kCadreManuel = "Frame1";
inline constexpr const char* kOuvrirDossier = "Command2";
inline constexpr const char* kAnalyserDossier = "Command3";
// Case 2: files received in the SESAM-Vitale mailbox.
inline constexpr const char* kCadreMessagerie = "Frame2";
inline constexpr const char* kInformationsATransmettre = "Text1";
inline constexpr const char* kEmetteursAutorises = "Text2";
inline constexpr const char* kFermer = "Command1";
}  // namespace paramimport

class ControleurParamImportConventions {
 public:
  // idps: the current practitioner's row (IdPS), whose settings these are.
  ControleurParamImportConventions(ContexteApplication& ctx, qint32 idps, ServicesImportConventions services);

  ModeleParamImportConventions& modele() { return m_; }
  // The load: false (after the message) when the current practitioner has no
  // row with a billing identification; the window does not open then.
  bool Form_Load();

  const QString& dossier() const { return dossier_; }
  const QString& noidentfac() const { return noidentfac_; }

  // Set by the window: shows the busy pointer, closes the window.
  std::function<void(bool)> occupe;
  std::function<void()> fermeture;

 private:
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

  ContexteApplication& ctx_;
  qint32 idps_ = 0;
  ServicesImportConventions services_;
  ModeleParamImportConventions m_;
  QString noidentfac_;
  QString dossier_;
};

}  // namespace complementaires
}  // namespace velorand::rules
