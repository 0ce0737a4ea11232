/*
 * Declares the settings dialog: the controls are public members, the values live in the controller
 * c_, and the private methods copy them one way or the other or refresh what depends on them.
 */
#pragma once
// ParamEnv ("Paramètres de transmission") over ControleurParamEnv. Its
// buttons open pinternet and FrmAdvSMTP modally (ouvrirPinternet and
// ouvrirSmtpAvance, which a test may replace).

#include "transmission/reglages/param_env.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velorand::transmission {

class FenParamEnv : public QDialog {
  Q_OBJECT
 public:
  FenParamEnv(ContexteApplication& ctx, std::function<void(bool)> envoiAutoChange = {}, QWidget* parent = nullptr);
  ControleurParamEnv& controleur() { return c_; }

  // Indexed by protocol number, 0 to 4.
  std::array<QRadioButton*, 5> prot{};
  QCheckBox *posteenvoi = nullptr, *logfenetre = nullptr, *envoiauto = nullptr, *compression = nullptr, *test = nullptr,
            *fsereelle = nullptr, *rasconnexion = nullptr;
  std::array<QCheckBox*, 7> jours{};
  QLineEdit *heureenvoi = nullptr, *chaineconnexion = nullptr, *domainesconfiance = nullptr,
            *serveurauthentification = nullptr;
  QLabel* avisauthentification = nullptr;
  QSpinBox *delairetranssipasarl = nullptr, *nbmaxtranslot = nullptr, *attenteconnexion = nullptr;
  QPushButton *bParamINTRSS = nullptr, *advSMTP = nullptr, *btnok = nullptr, *btnannuler = nullptr;

  std::function<void()> ouvrirPinternet, ouvrirSmtpAvance;

  void done(int r) override;

 private:
  void lire();
  void afficher();
  void afficherProtocole();
  void afficherAuthentification();

  ControleurParamEnv c_;
  // Held by reference, so the context must outlive the dialog.
  ContexteApplication& ctx_;
  // Set by the first done(), so that a later call neither restores the protocol nor saves the
  // place again.
  bool ferme_ = false;
};

}  // namespace velorand::transmission
