/*
 * Edits the mail settings of one practitioner at a time, between the INI files and `champs`.
 * Charger must succeed first: from the protocol it sets the file and section prefix that later
 * reads and writes rely on, then fills the list. Selecting a row loads its sections into `champs`,
 * Modifier opens them to editing, and Ok checks, seals the passwords, writes and reads back.
 * `indice_` ties the fields to a row and `etat_` decides which handlers act, so editing cannot
 * move to another practitioner midway.
 */
#include "transmission/reglages/pinternet.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "transmission/constantes.h"
#include "transmission/envoi/boites.h"
#include "transmission/lots.h"
#include "transmission/reglages/base64.h"
#include "velorand/secret.h"

#include <QSqlQuery>

#include <optional>

namespace velorand::transmission {

namespace {

const QString kModeleLogin = QStringLiteral("fse.????????????");

// Section and key names reach the profile functions as char pointers, so the returned array must
// be kept in a variable for as long as its constData() is used.
QByteArray Nom(const QString& s) { return s.toLatin1(); }

// ASCII letters and digits only, so an accented letter fails. An empty text passes, which leaves
// the fields checked with it optional.
bool CaracteresAlphanumeriques(const QString& s) {
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))) return false;
  }
  return true;
}

// Accepts a decimal comma as well as a point: " 12,5 " is read as 12.5. An empty text is not a
// number.
bool EstNombre(const QString& s) {
  bool ok = false;
  QString t = s.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  t.toDouble(&ok);
  return ok;
}

}  // namespace

QString PraticienCourrier::ligne() const {
  return nomps + QLatin1Char(' ') + prenomps + QStringLiteral(" (") + noidentfac + cleidentfac + QLatin1Char(')');
}

// Nothing is kept between calls: the hosts and domains are read anew by each caller. The second
// domain goes with the SMTP side and is the usual one for addresses; the POP3 domain serves only
// in cid_LostFocus.
ServiceSanteFAI LireServiceSanteFAI(const QString& ini) {
  ServiceSanteFAI s;
  s.smtp = LireTexte(ini, "ParamEnv", "ws_smtp", QStringLiteral("smtp.wanadoosante.fr")).trimmed();
  s.pop3 = LireTexte(ini, "ParamEnv", "ws_pop3", QStringLiteral("pop.wanadoosante.fr")).trimmed();
  s.domainePop3 = LireTexte(ini, "ParamEnv", "ws_domainepop3", QStringLiteral("wanadoosante.fr")).trimmed();
  s.domaineSmtp = LireTexte(ini, "ParamEnv", "ws_domainesmtp", QStringLiteral("wanadoosante.fr")).trimmed();
  return s;
}

// The position in this list is what TypePS stores, and Verifier tests positions 1, 2 and 3.
// Reordering or inserting an entry would change the meaning of settings already saved.
QStringList TypesProfessionnel() {
  return {QStringLiteral("Professionnel de santé"), QStringLiteral("Etablissement ou centre de soins"),
          QStringLiteral("Société Civile Professionnelle (SCP)"), QStringLiteral("Société Civile de Moyens (SCM)")};
}

QString MessageSaisi(const QString& texte) {
  QString s = texte;
  for (QChar& c : s) {
    c = c.toUpper();  // one character for one: the length stays
    const char16_t u = c.unicode();
    // Tested after the capitals, so only the A-Z range is needed; an accented capital becomes a
    // blank too. "Dr. Né-2" gives "DR  N  2".
    if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) c = QLatin1Char(' ');
  }
  return s;
}

ControleurPinternet::ControleurPinternet(ContexteApplication& ctx) : ctx_(ctx) {}

// Starts a session for the protocol in force now; the value is held until the next call. A copy
// from an earlier session is dropped, so Coller refuses until a new Copier.
bool ControleurPinternet::Charger() {
  copie_ = false;
  largeur_ = static_cast<int>(LireEntier(ctx_.fichierinilocal, "pinternet", "width", 9945));
  hauteur_ = static_cast<int>(LireEntier(ctx_.fichierinilocal, "pinternet", "height", 4200));
  // The default height is under this floor, so a first opening gets 6090, as does any smaller
  // height stored.
  if (hauteur_ < 6090) hauteur_ = 6090;
  protocole_ = ctx_.transmission.protocoletransmission;
  legende_ = QStringLiteral("Paramètres");
  switch (protocole_) {
    case 1:
      legende_ += QStringLiteral(" RSS");
      fichier_ = ctx_.espace.profil(QStringLiteral("rss.ini"));
      prefixe_.clear();
      ilabel_ = QStringLiteral("Désactivé (Pas de transferts RSS pour ce praticien)");
      labelmdp_ = QStringLiteral("Mot de passe POP3 : ");
      break;
    case 2:
      legende_ += QStringLiteral(" internet");
      fichier_ = ctx_.espace.profil(QStringLiteral("orvosv32.ini"));
      prefixe_.clear();
      ilabel_ = QStringLiteral("Désactivé (Pas de transferts internet pour ce praticien)");
      labelmdp_ = QStringLiteral("Mot de passe POP3 (facultatif) : ");
      break;
    case 3:
      legende_ += QStringLiteral(" Wanadoo Santé");
      fichier_ = ctx_.espace.profil(QStringLiteral("orvosv32.ini"));
      // Protocols 2 and 3 share one file; this prefix keeps their sections apart, so one
      // practitioner can hold an account for each.
      prefixe_ = QStringLiteral("WS_");
      ilabel_ = QStringLiteral("Désactivé (Pas de transferts Wanadoo Santé pour ce praticien)");
      labelmdp_ = QStringLiteral("Mot de passe POP3 (facultatif) : ");
      break;
    default:
      // XModem and Liberalis keep no mail account: there is no file to edit.
      ctx_.dialogues.message(kTitre,
                             QStringLiteral("Le protocole de transmission choisi n'utilise pas de compte de courrier : "
                                            "il n'y a pas de paramètres de courrier à saisir."),
                             Dialogues::Icone::Information);
      // File, prefix and list have not been set for this protocol at this point, so no other
      // method may be used after a false.
      return false;
  }
  CreerBoitesAuxLettres(ctx_);
  LoadPraticiens();
  return true;
}

// A position in `praticiens_` is the index used by the list, the sections and `indice_`. The query
// keeps out null billing numbers and keys, but a null national number comes through as an empty
// text, which Verifier stops for protocol 1.
void ControleurPinternet::LoadPraticiens() {
  praticiens_.clear();
  QSqlQuery q = ctx_.bases->executer(
      QStringLiteral("select nomps, prenomps, noidentfac, cleidentfac, noidentnat from praticien "
                     "where noidentfac is not null and cleidentfac is not null order by IdPS"));
  while (q.next())
    praticiens_.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                        q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                        q.value(4).toString().trimmed()});
  // The list was rebuilt, so an earlier index may designate someone else: the selection is
  // cleared.
  LoadInfosSMTPetPOP(-1);
}

QStringList ControleurPinternet::lignes() const {
  QStringList l;
  for (const PraticienCourrier& p : praticiens_) l << p.ligne();
  return l;
}

QString ControleurPinternet::bCopierCollerInfo() const {
  if (etat_ == Etat::Modification) return QStringLiteral("Colle les paramètres d'un autre praticien");
  if (etat_ == Etat::Consultation)
    return QStringLiteral("Copie les paramètres d'un praticien (Pour les coller sur un autre praticien, utiliser "
                          "Modifier/Coller");
  return QStringLiteral("Permet de copier les paramètres d'un praticien et de les coller ensuite pour un autre praticien");
}

// Section of the mail account. With billing number 12345678 and key 9 it is [0123456789] for
// protocol 2 and [WS_0123456789] for protocol 3; protocol 1 files it under the national number
// instead. The index must be a valid row.
QString ControleurPinternet::sectionCompte(int index) const {
  const PraticienCourrier& p = praticiens_.at(index);
  if (protocole_ == 1) return QStringLiteral("0") + p.noidentnat;
  return prefixe_ + QStringLiteral("0") + p.noidentfac + p.cleidentfac;
}

// Section of the professional type, by billing number whatever the protocol. It differs from the
// account's section only for protocol 1; otherwise both sets of keys share one section.
QString ControleurPinternet::sectionType(int index) const {
  const PraticienCourrier& p = praticiens_.at(index);
  return prefixe_ + QStringLiteral("0") + p.noidentfac + p.cleidentfac;
}

// Replaces `champs` with what the files hold, dropping unsaved input. An index outside the list
// means no selection and empties the fields. For a valid index the state is left alone: the caller
// sets it afterwards.
void ControleurPinternet::LoadInfosSMTPetPOP(int indexliste) {
  if (indexliste < 0 || indexliste >= praticiens_.size()) {
    indice_ = -1;
    etat_ = Etat::SansSelection;
    champs = {};
    cadre_ = QStringLiteral("Paramètres de courrier");
  } else {
    indice_ = indexliste;
    const PraticienCourrier& p = praticiens_.at(indexliste);
    const QByteArray compte = Nom(sectionCompte(indexliste)), type = Nom(sectionType(indexliste));
    const std::string fichier = fichier_.toStdString(), dossierCle = ctx_.espace.windows().toStdString();
    // Filled aside and assigned at the end, so `champs` keeps its former values while a message
    // about an unreadable entry is on screen.
    ChampsCourrier c;
    auto lire = [&](const QByteArray& section, const char* cle, const QString& defaut = {}) {
      return LireTexte(fichier_, section.constData(), cle, defaut, 255);
    };
    c.csmtp = lire(compte, "SmtpServer");
    c.cpop = lire(compte, "Pop3Server");
    c.cid = lire(compte, "Pop3Login");
    c.cpwd = depuisAnsi(secret::LireMotDePasse(fichier, compte.toStdString(), "Pop3Password", dossierCle));
    c.cma = lire(compte, "MailAddr");
    const long type_ = LireEntier(fichier_, type.constData(), "TypePS", 0);
    // A missing key reads as 0, the first type; a value outside 0 to 3 becomes -1, no type chosen.
    c.typeps = type_ >= 0 && type_ < 4 ? static_cast<int>(type_) : -1;
    c.nosiret = lire(type, "NoSIRET");
    c.cat = lire(type, "CScategorie");
    c.stat = lire(type, "CSstatut");
    c.modfix = lire(type, "CSmodetarif");
    c.Checkauth = LireEntier(fichier_, compte.constData(), "smtplogin", 0) == 1;
    c.smtpport = QString::number(LireEntier(fichier_, compte.constData(), "smtpport", 25));
    // Without authentication the SMTP user and password stay empty here, and the next Ok then
    // empties their keys.
    if (c.Checkauth) {
      // A stored value that is not Base64 is said and left out; the user types it again.
      auto decoder = [&](const QString& valeur, const QString& quoi) {
        try {
          return Base64DecodeTexte(ctx_.dialogues, valeur);
        } catch (const Erreur& e) {
          ctx_.dialogues.message(kTitre,
                                 QStringLiteral("%1 enregistré(e) pour ce praticien est illisible (%2) : saisissez-le "
                                                "à nouveau.")
                                     .arg(quoi, e.description()),
                                 Dialogues::Icone::Exclamation);
          return QString();
        }
      };
      c.sID = decoder(lire(compte, "smtpuser"), QStringLiteral("L'identification SMTP"));
      // Undoes the two layers of Ecrire in reverse: unsealed first, then decoded from Base64. The
      // user name above has the Base64 layer only.
      c.spwd = decoder(depuisAnsi(secret::LireMotDePasse(fichier, compte.toStdString(), "smtppassword", dossierCle)),
                       QStringLiteral("Le mot de passe SMTP"));
    }
    c.msg = IdentificationLogicielEmetteur(ctx_.fichierinilocal, p.noidentfac + p.cleidentfac, false);
    // An empty Pop3Login is what marks an account as disabled; its login is then kept under
    // Pop3Login.inactif and shown from there. A practitioner never set up therefore also appears
    // as disabled.
    if (c.cid.isEmpty()) {
      c.cid = lire(compte, "Pop3Login.inactif");
      c.iInactif = true;
    } else {
      c.iInactif = false;
    }
    champs = c;
    cadre_ = QStringLiteral("Paramètres de courrier pour ") + p.nomps + QLatin1Char(' ') + p.prenomps;
  }
  // Comes after the reading, since it judges the values read. It also runs without a selection, so
  // the empty fields then show the service's values.
  if (protocole_ == 3) AppliquerDefautsFAI();
}

// Changes the fields only: the files get these values at the next Ok. The disabled mark stays as
// read, so a proposed login does not by itself enable an account.
void ControleurPinternet::AppliquerDefautsFAI() {
  const ServiceSanteFAI fai = LireServiceSanteFAI(ctx_.fichierinilocal);
  // Replaces a blank value or one with the given prefix, and keeps the rest: "mfse.abc" gives way
  // to the service's host, "smtp.abc" stays. Case counts.
  auto aRemplacer = [](const QString& v, const QString& prefixe) {
    return v.trimmed().isEmpty() || v.trimmed().startsWith(prefixe);
  };
  if (aRemplacer(champs.csmtp, QStringLiteral("mfse."))) champs.csmtp = fai.smtp;
  if (aRemplacer(champs.cpop, QStringLiteral("mfse."))) champs.cpop = fai.pop3;
  if (aRemplacer(champs.cid, QStringLiteral("PS_"))) {
    champs.cid = kModeleLogin;
    // The stored password went with the login just replaced, so it is not kept beside the new one.
    champs.cpwd.clear();
  }
  if (aRemplacer(champs.cma, QStringLiteral("PS_"))) champs.cma = kModeleLogin + QLatin1Char('@') + fai.domaineSmtp;
}

// Ignored during editing: loading another row would lose the input and move `indice_`, which Ok
// uses to choose the sections it writes.
void ControleurPinternet::ListPrat_Click(int index) {
  if (etat_ == Etat::Modification) return;
  LoadInfosSMTPetPOP(index);
  if (indice_ >= 0) etat_ = Etat::Consultation;
}

void ControleurPinternet::VersConsultation() { etat_ = indice_ >= 0 ? Etat::Consultation : Etat::SansSelection; }

void ControleurPinternet::Modifier() {
  if (etat_ != Etat::Consultation) return;
  etat_ = Etat::Modification;
  focus_ = QStringLiteral("iInactif");
}

// No copy of the old values is kept; they are read again from the files. The state changes after
// that, because loading a valid row leaves it in Modification.
void ControleurPinternet::Annuler() {
  if (etat_ != Etat::Modification) return;
  LoadInfosSMTPetPOP(indice_);
  VersConsultation();
}

// For protocol 3 the return address follows the login: it is rebuilt each time the field is left,
// over anything typed there by hand. The POP3 host chooses the domain after the "@".
void ControleurPinternet::cid_LostFocus() {
  if (protocole_ != 3 || etat_ != Etat::Modification) return;
  const ServiceSanteFAI fai = LireServiceSanteFAI(ctx_.fichierinilocal);
  champs.cma = champs.cid + QLatin1Char('@') +
               (champs.cpop.contains(QStringLiteral("orange")) ? fai.domainePop3 : fai.domaineSmtp);
}

// Applying it to its own result changes nothing, so a change signal caused by the rewriting
// settles at once.
void ControleurPinternet::msg_Change() { champs.msg = MessageSaisi(champs.msg); }

// One button, two actions by state: Copier on one row, then select another, Modifier and Coller.
// The buffer survives the change of row. Pasting touches only `champs`, so Annuler undoes it and
// Ok is needed to save.
void ControleurPinternet::CopierColler() {
  if (etat_ == Etat::Consultation) {
    tampon_ = champs;
    copie_ = true;
  } else if (etat_ == Etat::Modification) {
    if (!copie_) {
      ctx_.dialogues.message(kTitre, QStringLiteral("Vous devez d'abord Copier les paramètres d'un autre praticien"),
                             Dialogues::Icone::Information);
      return;
    }
    // The twelve values; the SMTP port and authentication stay the practitioner's.
    champs.typeps = tampon_.typeps;
    champs.cat = tampon_.cat;
    champs.cid = tampon_.cid;
    champs.cma = tampon_.cma;
    champs.cpop = tampon_.cpop;
    champs.cpwd = tampon_.cpwd;
    champs.csmtp = tampon_.csmtp;
    champs.iInactif = tampon_.iInactif;
    champs.modfix = tampon_.modfix;
    champs.msg = tampon_.msg;
    champs.nosiret = tampon_.nosiret;
    champs.stat = tampon_.stat;
  }
}

bool ControleurPinternet::Verifier() {
  const ChampsCourrier& c = champs;
  const bool actif = !c.iInactif;
  struct Controle {
    bool echec;
    const char* message;
    const char* champ;
  };
  // The whole table is computed first, then the first failure in its order is told, so the order
  // is the priority of the messages. An empty category fails both of its tests and gets
  // "obligatoire" because that row comes first. A disabled account may leave its mail fields
  // blank, but the type, SMTP authentication, status and tariff rows still apply.
  const Controle controles[] = {
      {actif && c.csmtp.trimmed().isEmpty(), "Le nom de serveur SMTP est obligatoire !", "csmtp"},
      {actif && c.cpop.trimmed().isEmpty(), "Le nom de serveur POP3 est obligatoire !", "cpop"},
      {actif && c.cid.trimmed().isEmpty(), "L'identification POP3 est obligatoire !", "cid"},
      {actif && c.cpwd.trimmed().isEmpty() && (protocole_ == 1 || protocole_ == 4), "Le mot de passe POP3 est obligatoire !",
       "cpwd"},
      {actif && c.cma.trimmed().isEmpty(), "L'adresse de retour est obligatoire !", "cma"},
      {(c.typeps == 2 || c.typeps == 3) && c.nosiret.isEmpty(), "Pour les SCP et SCM, le numéro de SIRET est obligatoire !",
       "nosiret"},
      {c.Checkauth && c.spwd.trimmed().isEmpty(), "Le mot de passe smtp est obligatoire !", "spwd"},
      {c.Checkauth && c.sID.trimmed().isEmpty(), "Le user smtp est obligatoire !", "sID"},
      {c.typeps == 1 && c.cat.isEmpty(), "Pour les Etablissements ou Centres de Soins, la catégorie est obligatoire !", "cat"},
      {c.typeps == 1 && !EstNombre(c.cat), "La catégorie saisie est incorrecte", "cat"},
      {!CaracteresAlphanumeriques(c.stat), "Le statut juridique saisi est incorrect", "stat"},
      {!CaracteresAlphanumeriques(c.modfix), "Le mode de fixation des tarifs saisi est incorrect", "modfix"},
  };
  for (const Controle& k : controles) {
    if (!k.echec) continue;
    ctx_.dialogues.message(kTitre, QString::fromUtf8(k.message), Dialogues::Icone::Exclamation);
    focus_ = QString::fromLatin1(k.champ);
    return false;
  }
  if (protocole_ == 1 && praticiens_.at(indice_).noidentnat.isEmpty()) {
    // Its account section would be "0" alone: settings filed under no practitioner.
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Le numéro d'identification national de ce praticien est vide : son compte RSS "
                                          "ne peut pas être enregistré."),
                           Dialogues::Icone::Exclamation);
    focus_ = QStringLiteral("cid");
    return false;
  }
  return true;
}

// `p` must be the practitioner at `indice_`: the sections come from the index, the message key
// from `p`.
bool ControleurPinternet::Ecrire(const PraticienCourrier& p) {
  const ChampsCourrier& c = champs;
  const std::string dossierCle = ctx_.espace.windows().toStdString();
  // Sealed before anything is written: without the key nothing is written.
  auto sceller = [&](const QString& clair) -> std::optional<QString> {
    // An empty password is stored empty, not sealed. It differs from nullopt, which means that
    // sealing failed and stops the saving.
    if (clair.isEmpty()) return QString();
    const auto s = secret::Sceller(versAnsi(clair).toStdString(), dossierCle);
    if (!s) return std::nullopt;
    return QString::fromStdString(*s);
  };
  const auto motDePassePop = sceller(c.cpwd.trimmed());
  // The Base64 text is what gets sealed, and it is taken untrimmed, unlike the POP3 password. With
  // authentication off the key is emptied.
  const auto motDePasseSmtp = sceller(c.Checkauth ? Base64Encode(c.spwd) : QString());
  if (!motDePassePop || !motDePasseSmtp) {
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Les mots de passe n'ont pas pu être chiffrés : la clé de l'espace de travail "
                                          "(%1/.cle) ne peut être ni lue ni créée. Rien n'a été enregistré.")
                               .arg(ctx_.espace.windows()),
                           Dialogues::Icone::Critique);
    return false;
  }
  const QByteArray compte = Nom(sectionCompte(indice_)), type = Nom(sectionType(indice_));
  const QByteArray cleMessage = Nom(QStringLiteral("msg_") + p.noidentfac + p.cleidentfac), paramEnv("ParamEnv");
  const QString login = c.cid.trimmed();
  // Holds references and a bare pointer: the names built above, `cleMessage` included, must live
  // until the loop ends.
  struct Ecriture {
    const QString& fichier;
    const QByteArray& section;
    const char* cle;
    QString valeur;
  };
  // The login goes to one of its two keys and the other is emptied, which is how loading tells an
  // enabled account from a disabled one. The message is trimmed, then cut to 37 characters: one of
  // 40 loses its last 3.
  const Ecriture ecritures[] = {
      {fichier_, compte, "SmtpServer", c.csmtp.trimmed()},
      {fichier_, compte, "Pop3Server", c.cpop.trimmed()},
      {fichier_, compte, "Pop3Login", c.iInactif ? QString() : login},
      {fichier_, compte, "Pop3Login.inactif", c.iInactif ? login : QString()},
      {fichier_, compte, "Pop3Password", *motDePassePop},
      {fichier_, compte, "MailAddr", c.cma.trimmed()},
      {fichier_, compte, "LocalHost", QStringLiteral("localhost")},
      {fichier_, type, "TypePS", QString::number(c.typeps)},
      {fichier_, type, "NoSIRET", c.nosiret},
      {fichier_, type, "CScategorie", c.cat},
      {fichier_, type, "CSstatut", c.stat},
      {fichier_, type, "CSmodetarif", c.modfix},
      {ctx_.fichierinilocal, paramEnv, cleMessage.constData(), c.msg.trimmed().left(37)},
      {fichier_, compte, "Smtpport", c.smtpport.trimmed()},
      {fichier_, compte, "Smtplogin", c.Checkauth ? QStringLiteral("1") : QStringLiteral("0")},
      {fichier_, compte, "Smtpuser", c.Checkauth ? Base64Encode(c.sID) : QString()},
      {fichier_, compte, "Smtppassword", *motDePasseSmtp},
  };
  // Stops at the first failure without undoing the earlier writes: if MailAddr fails, the servers,
  // login and POP3 password are already the new ones.
  for (const Ecriture& e : ecritures) {
    if (EcrireTexte(e.fichier, e.section.constData(), e.cle, e.valeur)) continue;
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Le paramètre %1 n'a pas pu être enregistré dans le fichier %2 (section [%3]) : "
                                          "ce paramètre et les suivants ne sont pas enregistrés.")
                               .arg(QString::fromLatin1(e.cle), e.fichier, QString::fromLatin1(e.section)),
                           Dialogues::Icone::Critique);
    return false;
  }
  return true;
}

// A failed check or write leaves the state and the input as they are, so Ok can be tried again.
// The field named by an earlier failure is forgotten first.
bool ControleurPinternet::Ok() {
  if (etat_ != Etat::Modification || indice_ < 0) return false;
  focus_.clear();
  if (!Verifier()) return false;
  if (!Ecrire(praticiens_.at(indice_))) return false;
  // Read back from the files, so the window shows the values as stored, trimmed or cut.
  LoadInfosSMTPetPOP(indice_);
  VersConsultation();
  return true;
}

void ControleurPinternet::Fermer(int largeurTwips, int hauteurTwips, bool tailleNormale) {
  if (tailleNormale) {
    // The height is not tried once the width has failed, so one message covers both.
    const bool ok = EcrireTexte(ctx_.fichierinilocal, "pinternet", "width", QString::number(largeurTwips)) &&
                    EcrireTexte(ctx_.fichierinilocal, "pinternet", "height", QString::number(hauteurTwips));
    if (!ok)
      ctx_.dialogues.message(kTitre,
                             QStringLiteral("La taille de la fenêtre n'a pas pu être enregistrée dans %1.")
                                 .arg(ctx_.fichierinilocal),
                             Dialogues::Icone::Exclamation);
  }
  // Done whatever became of the size, as at the opening.
  CreerBoitesAuxLettres(ctx_);
}

}  // namespace velorand::transmission
