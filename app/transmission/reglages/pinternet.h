#pragma once
// pinternet ("Paramètres de courrier"): per practitioner, the mail account of
// the protocol in use (health network in rss.ini, Internet or ISP health mail
// in orvosv32.ini), the professional type and the lot message. The
// controller holds the fields and the three states; the window only binds
// its widgets to `champs` and shows what the controller says.
//
// Passwords are written sealed (velorand/secret.h), the form the service
// library reads: Pop3Password as typed, Smtppassword as the Base64 text the
// library sends in the SMTP "auth login" exchange.

#include <QList>
#include <QString>

#include <utility>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

// A practitioner of the list: a row of praticien with a billing number and key.
struct PraticienCourrier {
  QString nomps, prenomps, noidentfac, cleidentfac, noidentnat;
  QString ligne() const;  // "nom prénom (numéro+clé)"
};

// The ISP health-mail service's hosts and domains (main INI [ParamEnv]
// ws_smtp, ws_pop3, ws_domainepop3, ws_domainesmtp).
struct ServiceSanteFAI {
  QString smtp, pop3, domainePop3, domaineSmtp;
};
ServiceSanteFAI LireServiceSanteFAI(const QString& iniLocal);

// The values of the window's fields, by control name.
struct ChampsCourrier {
  bool iInactif = false;
  int typeps = -1;  // index in the type list, -1 none
  QString cat, stat, modfix, nosiret;
  QString csmtp, smtpport, cpop, cid, cpwd, cma;
  bool Checkauth = false;
  QString sID, spwd, msg;
};

// The professional types, in the order of typeps.
QStringList TypesProfessionnel();

// The message field as typed: capitals, and a blank for every character that
// is not A-Z or 0-9; the length never changes.
QString MessageSaisi(const QString& texte);

class ControleurPinternet {
 public:
  enum class Etat { SansSelection, Consultation, Modification };

  explicit ControleurPinternet(ContexteApplication& ctx);

  // The window's load. False (after saying why) for a protocol without mail
  // account (XModem, Liberalis): the window does not open.
  bool Charger();
  void LoadPraticiens();
  void LoadInfosSMTPetPOP(int indexliste);

  // Handlers.
  void ListPrat_Click(int index);
  void Modifier();
  void Annuler();
  bool Ok();  // false: a check failed or a write failed; still in edit mode
  void CopierColler();
  void cid_LostFocus();
  void msg_Change();  // rewrites champs.msg; the window keeps its selection
  // Closing: the size (twips) unless minimised or maximised, then the mailboxes.
  void Fermer(int largeurTwips, int hauteurTwips, bool tailleNormale);

  ChampsCourrier champs;

  // What the window shows.
  Etat etat() const { return etat_; }
  int protocole() const { return protocole_; }
  QString legende() const { return legende_; }
  QString ilabel() const { return ilabel_; }
  QString Labelmdp() const { return labelmdp_; }
  QString cadre() const { return cadre_; }
  QStringList lignes() const;
  int indice() const { return indice_; }
  QString bCopierColler() const { return etat_ == Etat::Modification ? QStringLiteral("Coller") : QStringLiteral("Copier"); }
  QString bCopierCollerInfo() const;
  bool champsActifs() const { return etat_ == Etat::Modification; }
  bool typeEtablissement() const { return champs.typeps == 1; }
  bool typeSociete() const { return champs.typeps == 2 || champs.typeps == 3; }
  bool CheckauthVisible() const { return protocole_ == 2; }
  bool identificationSmtpVisible() const { return champs.Checkauth; }
  QString focus() const { return focus_; }  // the field a failed check names
  // The field to focus, once: the window takes it after the handler that set it.
  QString prendreFocus() { return std::exchange(focus_, QString()); }
  int largeurTwips() const { return largeur_; }
  int hauteurTwips() const { return hauteur_; }

  // Files and sections of the practitioner at `index`.
  QString fichierCompte() const { return fichier_; }
  QString sectionCompte(int index) const;
  QString sectionType(int index) const;

 private:
  void AppliquerDefautsFAI();
  bool Verifier();
  bool Ecrire(const PraticienCourrier& p);
  void VersConsultation();

  ContexteApplication& ctx_;
  Etat etat_ = Etat::SansSelection;
  int protocole_ = 1;
  QString fichier_, prefixe_, legende_, ilabel_, labelmdp_, cadre_, focus_;
  int largeur_ = 9945, hauteur_ = 6090;
  QList<PraticienCourrier> praticiens_;
  int indice_ = -1;
  // The copy buffer: the twelve values of Copier.
  bool copie_ = false;
  ChampsCourrier tampon_;
};

}  // namespace velorand::transmission
