#include "transmission/fenetres/transmission_velorand.h"

#include "common/contexte.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/envoi/envois_interrompus.h"
#include "transmission/fenetres/fenvoiauto.h"
#include "transmission/messagerie/fenetres/fenetre_actualites.h"
#include "transmission/messagerie/fenetres/saisie_forcage.h"
#include "transmission/retours/signalement.h"
#include "transmission/signfse.h"

namespace velorand::transmission {

TransmissionVelorand::TransmissionVelorand(ContexteApplication& ctx, QWidget* fenetre, QTimer* timerconnexion,
                                           std::function<void()> signalerErreurs)
    : ctx_(ctx),
      fenetre_(fenetre),
      timerconnexion_(timerconnexion),
      signalerErreurs_(std::move(signalerErreurs)),
      jambe_(messagerie::CreerJambeMessagerie(fenetre)) {}

void TransmissionVelorand::IntervalleAffichageAlerte(int ms) {
  if (fenetre_) messagerie::ChargerActualitesPlusTard(ctx_.fichierinilocal, fenetre_, ms);
}

void TransmissionVelorand::VerifierEnvoiAutomatique() {
  OptionsRun o;
  o.signalerErreurs = [this] { SignalerErreursTraitement(); };
  transmission::VerifierEnvoiAutomatique(
      ctx_, [this] { return CompteAReboursEnvoiAuto(fenetre_); }, timerconnexion_, *jambe_, o);
}

void TransmissionVelorand::SignalerErreursTraitement() {
  // First call after the start-up (and after each run): a sending cut in an
  // earlier life of the program becomes a processing error announced below.
  ReleverEnvoisInterrompus(ctx_);
  // Once a practitioner is known after the start: the invoices a stop left
  // stored and unsigned are offered for signing, not only when the
  // preparation window opens.
  if (!signaturesProposees_ && ctx_.cartes.praticien.idpscourant > 0) {
    signaturesProposees_ = true;
    ProposerSignatureNonSignees(ctx_);
  }
  if (signalerErreurs_) {
    signalerErreurs_();
    return;
  }
  retours::SignalerErreursTraitement(ctx_, [this] { AfficherErreursTrans(); });
}

// ErreursTrans, modal, with the filters of its own load.
void TransmissionVelorand::AfficherErreursTrans() { boites::AfficherErreursTrans(ctx_, fenetre_); }

}  // namespace velorand::transmission
