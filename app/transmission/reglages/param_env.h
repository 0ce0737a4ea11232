#pragma once
// ParamEnv ("Paramètres de transmission"): the transmitting workstation, the
// protocol, the automatic sending (hour and weekdays), compression, the
// resending of lots without acknowledgement, test mode, the connection
// before a run, the trusted mail domains and the authentication server
// (required when a receiving server is away from the loopback address),
// all in the main INI. The
// protocol buttons change ProtocoleTransmission at once (pinternet works
// from it); Annuler puts it back. OK writes everything, refreshes the
// transmission globals and, when automatic sending was switched, tells the
// main window so that its timer starts or stops.

#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

struct ReglagesParamEnv {
  bool posteenvoi = false;   // [ParamEnv] posteenvoi
  bool logfenetre = false;   // [options] logfenetre
  bool envoiauto = false;    // [ParamEnv] envoiauto
  QString heureenvoi;        // [ParamEnv] heureenvoi, "HH:mm"
  std::array<bool, 7> jours{true, true, true, true, true, true, true};  // envoiautojour1 (Monday) .. 7
  bool compression = false;  // [ParamEnv] compression
  int delairetranssipasarl = 2;  // days, 2 to 10
  int nbmaxtranslot = 2;         // at least 2
  bool test = false, fsereelle = false;  // [RSS] test, fsereelle
  bool rasconnexion = false;     // [ParamEnv] RASconnexion
  QString chaineconnexion;       // [ParamEnv] chaineconnexion
  int attenteconnexion = 0;      // seconds
  QString domainesconfiance;     // [ParamEnv] domainesconfiance, "," or ";" between domains
  QString serveurauthentification;  // [ParamEnv] serveurauthentification, the name of the server's verdicts
};

class ControleurParamEnv {
 public:
  // envoiAutoChange: called by a successful OK that switched automatic sending.
  ControleurParamEnv(ContexteApplication& ctx, std::function<void(bool)> envoiAutoChange = {});

  void Charger();
  // The Click of prot0 .. prot4.
  void ChoisirProtocole(int protocole);
  int protocole() const;
  bool bParamINTRSSVisible() const { return protocole() >= 1 && protocole() <= 4; }
  QString bParamINTRSS() const;
  bool advSMTPVisible() const { return protocole() == 2; }
  // advSMTP's warning: true when the user answers Yes.
  bool ConfirmerSmtpAvance();

  // OK: checks, writes; false (after saying why) leaves the window open.
  bool Ok();
  // Annuler or the close box: ProtocoleTransmission as it was at the opening.
  void Annuler();
  // The window's place (twips), kept at its closing.
  void EnregistrerPlace(int haut, int gauche);
  // The place kept at the last closing (twips); none before the first.
  std::optional<QPoint> LirePlace() const;

  // What the window says of the authentication server: when answers need
  // the server's verdict (ExigenceVerdict) and no name is given, that they
  // wait until it is set; else an explanation of the setting, naming the
  // mark of a demo or test workspace.
  QString AvisAuthentification() const;
  // True when that text is a warning (answers would wait).
  bool AuthentificationManquante() const;

  ReglagesParamEnv reglages;
  QString focus() const { return focus_; }

 private:
  ContexteApplication& ctx_;
  std::function<void(bool)> envoiAutoChange_;
  int protocoleInitial_ = 1;
  bool envoiautoInitial_ = false;
  QString focus_;
};

}  // namespace velorand::transmission
