#pragma once
// The transmission run and its callers: one run guard that every caller takes
// before its question, its dial-up wait or its countdown and that the run
// releases at every end; LancerTeletransmission (packing, the mail leg of the
// protocol, the received files, the conventions, the summary); ConnexionRAS;
// the automatic sending check.

#include "transmission/envoi/boites.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <functional>
#include <memory>

class QTimer;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// The run guard (ctx.scrutation.transmissionencours). Taken once; released
// when the object goes, however the run ends.
class GardeTransmission {
 public:
  explicit GardeTransmission(ContexteApplication& ctx);
  ~GardeTransmission();
  GardeTransmission(const GardeTransmission&) = delete;
  GardeTransmission& operator=(const GardeTransmission&) = delete;

 private:
  ContexteApplication& ctx_;
};
// Null when a run is already under way (or waiting on a box, the dial-up wait or a countdown).
std::unique_ptr<GardeTransmission> PrendreGardeTransmission(ContexteApplication& ctx);
// What a manual caller says when it finds the guard taken.
QString TexteTransmissionEnCours();

// The mail leg of a protocol (Internet, Wanadoo Santé, health network): it
// receives, processes each mailbox, sends the packed files and handles the
// lots without acknowledgement, counting in `run`. Raises Erreur on a
// failure of its own.
class JambeMessagerie {
 public:
  virtual ~JambeMessagerie() = default;
  virtual void Transferer(ContexteApplication& ctx, int protocole, bool interactif, CompteursRun& run) = 0;
};

// What to do with a lot the insurer refused, with the outgoing mailbox's commands.
QString TexteQueFaireLotRefuse();

// The subject prefix by the library's version number and the program's version.
QString PrefixeSujet(int versionBibliotheque, int majeurProgramme, int mineurProgramme);

// EnregistrerResultatEnvoi: [ParamEnv] dateheuredernierenvoi, resultatdernierenvoi, dernierenvoiok.
void EnregistrerResultatEnvoi(ContexteApplication& ctx, const CompteursRun& run);

struct OptionsRun {
  // SignalerErreursTraitement with the caller's processing-errors list (the
  // main window's, a mailbox's, the preparation window's). Unset: the new
  // errors are not announced by this run and stay to be announced.
  std::function<void()> signalerErreurs;
  // frmimptab for TraiterFichiersConventions (complementaires::ImportateurTable,
  // given by every interactive caller); unset: normed files wait.
  std::function<int(const QString&, int)> importerTable;
  // The news window of the calling window (the main window, OutBox): shown
  // after the run when [general] encoursagrement is 1 and [actualites] aucune
  // is not 1. Unset: no news (the automatic sending).
  std::function<void()> actualites;
};

// One whole run. The caller holds the guard (taken here when it does not).
// The summary box "Transmission terminée" when interactive.
void LancerTeletransmission(ContexteApplication& ctx, bool interactif, JambeMessagerie& jambe,
                            const OptionsRun& options = {});

// ConnexionRAS: under [ParamEnv] RASconnexion = 1, starts [ParamEnv]
// chaineconnexion as a program with its arguments (no shell; never logged),
// then waits [ParamEnv] attenteconnexion seconds through the caller's
// Timerconnexion, which counts ctx.scrutation.compteurattenteconnexion down.
void ConnexionRAS(ContexteApplication& ctx, QTimer* timerconnexion);

// Who starts a manual run.
enum class Appelant { MenuPrincipal, OutBox, InBox, SignFSE };

// The road of a manual caller: the guard (else "a transmission is under
// way"), the workstation check, the question (not for SignFSE), ConnexionRAS
// (not for InBox), then the run. `avantRun` hides the calling window when it
// must. True when a run took place.
bool TransmettreMaintenant(ContexteApplication& ctx, Appelant appelant, QTimer* timerconnexion, JambeMessagerie& jambe,
                           const OptionsRun& options = {}, const std::function<void()>& avantRun = {});

// Automatic sending.
struct ReglagesEnvoiAuto {
  bool envoiauto = false;                // [ParamEnv] envoiauto = 1
  QTime heure = QTime(23, 0);            // [ParamEnv] heureenvoi
  std::array<bool, 7> jours{true, true, true, true, true, true, true};  // envoiautojour1 (Monday) .. 7
  QDateTime dernier;                     // [ParamEnv] dateheuredernierenvoi
  bool posteenvoi = false;               // [ParamEnv] posteenvoi = 1
};
ReglagesEnvoiAuto LireReglagesEnvoiAuto(ContexteApplication& ctx);
// Due now: on, this workstation sends, today is on, now is at or after
// today's hour and the last sending is before that moment, no run under way.
bool EnvoiAutomatiqueDu(const ReglagesEnvoiAuto& r, const QDateTime& maintenant, bool runEnCours);

// VerifierEnvoiAutomatique: when due, takes the guard (silently passes when
// taken), writes dateheuredernierenvoi, shows the countdown (`compteARebours`:
// false when cancelled: no run today), then ConnexionRAS with the main
// window's timer and a non-interactive run. True when a run took place.
bool VerifierEnvoiAutomatique(ContexteApplication& ctx, const std::function<bool()>& compteARebours,
                              QTimer* timerconnexion, JambeMessagerie& jambe, const OptionsRun& options = {},
                              const QDateTime& maintenant = {});

}  // namespace velorand::transmission
