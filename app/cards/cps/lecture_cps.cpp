#include "cards/cps/lecture_cps.h"

#include "cards/bibliotheques_absentes.h"

#include "cards/cps/outils_cps.h"
#include "cards/cps/retours_cps.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "rules/parcours/calcul_parcours.h"
#include "common/journal.h"
#include "common/pliage.h"
#include "common/profil.h"
#include "common/saut_ligne.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "data/praticiens.h"
#include "sheet/noms_formsoin.h"
#include "velorand/utf8_qt.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace velorand::cards::cps {

namespace {

const QString kTitre = QStringLiteral("Velorand");

void message(ContexteApplication& ctx, const QString& texte, Dialogues::Icone icone = Dialogues::Icone::Aucune) {
  ctx.dialogues.message(kTitre, texte, icone, Dialogues::Boutons::Ok);
}

void poser(SSVbloc& g, int i, const QString& valeur) {
  while (g.champ.size() <= i) g.champ.append(QByteArray());
  g.champ[i] = versAnsi(valeur);
  if (g.nbchamps <= i) g.nbchamps = i + 1;
}

// A numeric field as "0" or "00"; the default when it is not a number.
QString formate(const QString& texte, int chiffres) {
  bool ok = false;
  const double v = texte.trimmed().toDouble(&ok);
  if (!ok || texte.trimmed().isEmpty()) return QString(chiffres, u'0');
  return QStringLiteral("%1").arg(qRound64(v), chiffres, 10, QLatin1Char('0'));
}

int entier(const QString& texte) { return texte.trimmed().toInt(); }

QSqlRecord lignePraticien(ContexteApplication& ctx) {
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select * from praticien where idps = ?"),
                                    {ctx.cartes.praticien.idpscourant});
  return q.next() ? q.record() : QSqlRecord();
}

}  // namespace

QString PinVide() { return QString(QChar(u'\0')); }

void EffacerPin(QString& pin) {
  // Written over in place (fill detaches a shared text first: keep it unshared).
  pin.fill(QChar(u'\0'));
  pin = PinVide();
}

QString MessageCarteInvalidee(const QString& dateLecteur) {
  const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  // The first break is a line feed then a carriage return, as the wrong-PIN warning's.
  QString texte = QStringLiteral("Votre carte semble invalidée.\n\r") +
                  QStringLiteral("Vérifiez-la avant de continuer.") + SautLigne();
  if (dateLecteur.isEmpty() || dateLecteur == aujourdhui)
    return texte + QStringLiteral("Vérifiez également la date de votre lecteur SESAM-Vitale.");
  return texte + QStringLiteral("Vérifiez également la date de votre lecteur SESAM-Vitale : ") + dateLecteur +
         SautLigne() + QStringLiteral("Date du jour de l'ordinateur : ") + aujourdhui;
}

void AfficheRetourNegatif(ContexteApplication& ctx, int code) {
  if (code < 0 && code != -4) message(ctx, QStringLiteral("La fonction a renvoyé la valeur %1").arg(code));
}

void NormaliseSituationCPS(DonneesCPS& cps, int n) {
  Ceder(3);
  SSVbloc& s = cps.situcps[n];
  for (int i : {5, 6})
    if (i < cps.bloc1cps.champ.size()) cps.bloc1cps.champ[i] = MajusculeSansAccent(cps.bloc1cps.champ[i]);
  if (s.champ.size() > 7) s.champ[7] = MajusculeSansAccent(s.champ[7]);
  poser(s, 14, formate(champ(s, 14), 2));
  poser(s, 12, formate(champ(s, 12), 1));
  poser(s, 15, formate(champ(s, 15), 2));
  poser(s, 16, formate(champ(s, 16), 1));
}

bool SpecialiteAgreee(ContexteApplication& ctx, int c) {
  bool accepte = true;
  if (c == 30 || c == 38 || c == 39 || c == 40 || c == 50 || c == 51) {
    QStringList texte{QStringLiteral("Le logiciel Velorand n'est pas encore agréé pour votre spécialité"),
                      QStringLiteral("Vous ne pouvez pas utiliser cette carte CPS")};
    accepte = ctx.parametres.modetestDAZE;
    if (accepte) texte << QStringLiteral("Mais comme vous êtes le DAZE on accepte quand même");
    message(ctx, texte.join(QStringLiteral("\n\r")));
  }
  if (c == 99) {
    message(ctx, QStringLiteral("Spécialité 99 : Vous etes soit remplacant soit Centre de santé mais vous ne devriez "
                                "pas passer par là ... \n\rVous ne pouvez pas utiliser cette carte CPS"));
    return false;
  }
  return accepte;
}

bool CaisseValide(const QString& caisse) {
  // Digits only: a sign, a decimal point or an exponent would store a fund
  // number that no fund has.
  if (caisse.size() != 3) return false;
  for (QChar c : caisse)
    if (c < u'0' || c > u'9') return false;
  return caisse != QLatin1String("000");
}

void ChargeLibelleSpecialite(ContexteApplication& ctx) {
  PraticienCourant& p = ctx.cartes.praticien;
  p.libellespecialiteps.clear();
  p.specialiteparcours = false;
  bool ok = false;
  const int code = SpecialiteSituationCourante(ctx.cartes.cps).trimmed().toInt(&ok);
  if (!ok || !ctx.bases) return;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select libelle, excluparc from specialites where code = ?"), {code});
  if (!q.next()) return;
  p.libellespecialiteps = q.value(0).toString();
  p.specialiteparcours = !q.value(1).toBool();
}

bool VerifCaissePraticien(ContexteApplication& ctx, FenetresCPS& fenetres) {
  PraticienCourant& p = ctx.cartes.praticien;
  const QSqlRecord r = lignePraticien(ctx);
  if (r.isEmpty()) {
    p.caissepraticien = 0;
    return true;
  }
  qint32 caisse = r.value(QStringLiteral("caisseexecutant")).toInt();
  if (caisse == 0) {
    const bool essai = ctx.parametres.agrementencours != 0 || ctx.parametres.testRSS != 0;
    const QString proposition =
        essai ? QStringLiteral("349") : r.value(QStringLiteral("noidentfac")).toString().left(2) + QStringLiteral("1");
    const QString question = Lignes({QStringLiteral("Pour continuer, Velorand a besoin de votre"),
                                     QStringLiteral("numéro de Caisse Primaire d'Assurance Maladie."), QString(),
                                     QStringLiteral("Ce numéro sera stocké dans vos paramètres et "),
                                     QStringLiteral("vous pourrez le modifier par la suite à l'aide"),
                                     QStringLiteral("de l'écran d'options de Velorand.")});
    const QString reponse = fenetres.saisie(question, proposition).value_or(QString()).trimmed();
    if (!CaisseValide(reponse)) {
      // A wrong number leaves no practitioner, never the program: the sheet in
      // progress stays, and a new reading of the card asks again.
      ctx.dialogues.message(kTitre,
                            Lignes({QStringLiteral("Le numéro de caisse CPAM indiqué n'est pas valide : il faut "
                                                   "trois chiffres, par exemple 751."),
                                    QStringLiteral("Aucun praticien n'est en cours : relisez votre carte CPS ou "
                                                   "connectez-vous pour le saisir à nouveau.")}),
                            Dialogues::Icone::Critique);
      p.caissepraticien = 0;
      return false;
    }
    caisse = reponse.toInt();
    ctx.bases->executer(QStringLiteral("update praticien set caisseexecutant = ? where idps = ?"),
                        {caisse, p.idpscourant});
  }
  p.caissepraticien = caisse;
  return true;
}

void ChargeOptionsPraticien(ContexteApplication& ctx, FormulaireCartes* formulaire) {
  PraticienCourant& p = ctx.cartes.praticien;
  // The ceiling of the out-of-pathway majoration, from the convention prices in force today.
  if (ctx.bases)
    ctx.parcours.plafondmtm = rules::parcours::ChargerParametresParcours(
        *ctx.bases, ctx.parametres.suffixeeuro, QDate::currentDate(), [&ctx](const QString& l) { EcrireJournal(ctx, l); });
  const QSqlRecord r = ctx.bases ? lignePraticien(ctx) : QSqlRecord();
  auto option = [&r](const char* nom, bool defaut) {
    const QVariant v = r.value(QLatin1String(nom));
    return v.isNull() ? defaut : v.toInt() != 0;
  };
  if (r.isEmpty()) {
    p.gestionCCAM = p.gestionNGAP = true;
    p.gestionExecutant = p.utilisationSTS = p.utilisationSTSpraticien = p.STSassistanceAuto = false;
    p.STSaffichageinformation = p.traiterretours = false;
    return;
  }
  p.gestionCCAM = option("gestionCCAM", true);
  p.gestionNGAP = option("gestionNGAP", true);
  p.gestionExecutant = option("gestionExecutant", false);
  p.utilisationSTS = p.utilisationSTSpraticien = option("utilisationSTS", true);
  p.STSassistanceAuto = option("STSassistanceAuto", true);
  p.STSaffichageinformation = option("STSaffichageinformation", false);
  // A Null column: no return processing, as the column's default.
  p.traiterretours = option("traiterretours", false);
  bool& tla = ctx.parametres.tlaactif;
  tla = LireEntier(ctx.fichierinilocal, "general", "TLA", 0) != 0;
  static const int kSansTLA[] = {6, 18, 19, 36, 37, 38, 44, 45, 74, 76, 78};
  const int specialite = r.value(QStringLiteral("specialite")).toString().trimmed().toInt();
  for (int s : kSansTLA)
    if (s == specialite) tla = false;
  // The care sheet's invoice mode "TLA" follows it.
  if (formulaire) formulaire->activerCaseFeuille(N(sheet::formsoin::kModeTLA), tla);
}

void RecopieConventionsStandard(ContexteApplication& ctx) {
  bool ok = false;
  const int s = SpecialiteSituationCourante(ctx.cartes.cps).trimmed().toInt(&ok);
  if (!ok || !ctx.bases) return;
  data::BasesDonnees& b = *ctx.bases;
  if (b.executer(QStringLiteral("select 1 from mutuelles4 where specialite = ?"), {s}).next()) return;
  const QList<QSqlRecord> lignes = data::LireConventionsStandard(b);
  if (lignes.isEmpty()) {
    message(ctx, QStringLiteral("Pas de complémentaires dans le standard. Il est recommandé d'importer la base de "
                                "reference"));
    return;
  }
  // Said with why: on a practice's first start it comes unasked.
  message(ctx, QStringLiteral("Recopie des conventions complémentaires standard pour votre spécialité") + SautLigne() +
                   QStringLiteral("Votre spécialité n'a encore aucune convention avec les complémentaires santé : "
                                  "Velorand y copie les conventions nationales standard, pour que le tiers payant "
                                  "complémentaire de vos patients (CMU, AME...) soit calculé. Vous pourrez les "
                                  "modifier dans « Paramètres » > « Conventions complémentaires / Mutuelles »."));
  b.enTransaction([&] { data::CopierConventionsStandard(b, lignes, s); });
}

void DesactiveModeFSE(ContexteApplication& ctx, FormulaireCartes& formulaire) {
  ctx.cartes.codeporteurvalide = false;
  if (!ctx.scrutation.praticienlogin) ctx.cartes.cps.situec = 0;
  formulaire.cocherFsevalid(false);
}

int VerifSituationCentreSante(ContexteApplication& ctx, FenetresCPS& fenetres, int s) {
  const SSVbloc& situ = ctx.cartes.cps.situcps[s];
  if (champ(situ, 13) != QLatin1String("99") || champ(situ, 14) != QLatin1String("99") ||
      champ(situ, 12) != QLatin1String("9") || champ(situ, 15) != QLatin1String("09"))
    return -1;
  const QString noidentfac = champ(situ, 8);
  if (noidentfac.mid(2, 1) == QLatin1String("0") && champ(situ, 10).trimmed().isEmpty() &&
      !champ(ctx.cartes.cps.bloc1cps, 5).isEmpty()) {
    if (ctx.parametres.modecentresante) return IdentifiePraticienCentreSante(ctx, s) >= 0 ? 1 : -1;
    message(ctx, QStringLiteral("Carte de Professionnel CENTRE DE SANTE. Velorand n'est pas configuré pour accepter "
                                "votre carte"));
    return -1;
  }
  return IdentifiePraticienRemplace(ctx, fenetres, s) >= 0 ? 1 : -1;
}

int IdentifiePraticienCentreSante(ContexteApplication& ctx, int s) {
  SSVbloc& situ = ctx.cartes.cps.situcps[s];
  const SSVbloc& b1 = ctx.cartes.cps.bloc1cps;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select * from praticien where noidentfac = ? and nomps = ? and prenomps = ?"),
      {champ(situ, 8), champ(b1, 5), champ(b1, 6)});
  QList<QSqlRecord> lignes;
  while (q.next()) lignes << q.record();
  q.finish();
  if (lignes.isEmpty()) {
    const QString texte = QStringLiteral(
                              "Impossible de trouver les informations correspondant à la situation de facturation de "
                              "ce Centre de Santé : ") +
                          SautLigne() + SautLigne() + QStringLiteral("Identification de facturation : ") +
                          champ(situ, 8) + SautLigne() + QStringLiteral("Clé de l'identification de facturation : ") +
                          champ(situ, 9) + SautLigne() + QStringLiteral("Nom du praticien : ") + champ(b1, 5) +
                          SautLigne() + QStringLiteral("Prénom du praticien : ") + champ(b1, 6) + SautLigne() +
                          SautLigne() +
                          QStringLiteral("Vous devez définir ce praticien dans Velorand avant d'utiliser cette carte.");
    ctx.dialogues.message(kTitre, texte, Dialogues::Icone::Exclamation);
    return -1;
  }
  if (lignes.size() > 1) return -1;
  const QSqlRecord& r = lignes.first();
  const int specialite = r.value(QStringLiteral("specialite")).toInt();
  const int zone = r.value(QStringLiteral("zonetarifaire")).toInt();
  const QString categorie = CategoriePS(QString::number(specialite));
  bool zoneOk = true;
  if (specialite == 19 || specialite == 21 || specialite == 24)
    zoneOk = zone == 10 || zone == 20;
  else if (categorie == QLatin1String("A"))
    zoneOk = zone == 10 || zone == 20 || zone == 30;
  else if (categorie == QLatin1String("R"))
    zoneOk = zone == 10 || zone == 11 || zone == 20 || zone == 22;
  if (!zoneOk) {
    message(ctx, QStringLiteral("Zone tarifaire invalide pour cette spécialité"));
    return -1;
  }
  const int zoneik = r.value(QStringLiteral("zoneik")).toInt();
  if (zoneik < 0 || zoneik > 2) {
    message(ctx, QStringLiteral("Zone IK invalide"));
    return -1;
  }
  const QString convention = r.value(QStringLiteral("codconventionnel")).toString();
  if (convention.trimmed() != QLatin1String("1")) {
    message(ctx, QStringLiteral("Le code conventionnel ") + convention +
                     QStringLiteral(" est invalide pour un Centre de Santé : seule la valeur 1 est acceptée"));
    return -1;
  }
  poser(situ, 14, r.value(QStringLiteral("zonetarifaire")).toString());
  poser(situ, 12, convention);
  poser(situ, 15, r.value(QStringLiteral("zoneik")).toString());
  poser(situ, 16, r.value(QStringLiteral("agrement1")).toString());
  poser(situ, 13, r.value(QStringLiteral("specialite")).toString());
  return 0;
}

int IdentifiePraticienRemplace(ContexteApplication& ctx, FenetresCPS& fenetres, int s) {
  SSVbloc& situ = ctx.cartes.cps.situcps[s];
  const SSVbloc& b1 = ctx.cartes.cps.bloc1cps;
  PraticienCourant& p = ctx.cartes.praticien;
  const QString premier = (champ(situ, 8) + champ(situ, 9)).trimmed();
  const QString second = (champ(situ, 10) + champ(situ, 11)).trimmed();
  const QList<Remplacement> lignes = ChargerRemplacements(*ctx.bases, {premier, second}, s);
  if (lignes.isEmpty()) {
    const QString texte = QStringLiteral("Votre situation de remplaçant doit être définie dans Velorand : ") +
                          SautLigne() + SautLigne() + QStringLiteral("Identification de facturation : ") +
                          champ(situ, 8) + SautLigne() + QStringLiteral("Clé de l'identification de facturation : ") +
                          champ(situ, 9) + SautLigne() + QStringLiteral("Nom du remplacant : ") + champ(b1, 5) +
                          SautLigne() + QStringLiteral("Prénom du remplacant : ") + champ(b1, 6) + SautLigne();
    ctx.dialogues.message(kTitre, texte, Dialogues::Icone::Exclamation);
    return -1;
  }
  const qint32 choisi = fenetres.choixRemplace(lignes);
  const auto rr = std::find_if(lignes.begin(), lignes.end(), [choisi](const Remplacement& r) { return r.ident == choisi; });
  if (choisi == RemplacementAnnule || rr == lignes.end()) {
    p.moderemplacement = 0;
    return -1;
  }
  QSqlQuery qp = ctx.bases->executer(QStringLiteral("select * from praticien where noidentfac = ? and IdPS = ?"),
                                     {rr->identremplace, rr->idps});
  if (!qp.next()) {
    message(ctx, QStringLiteral("Impossible de trouver les informations correspondant à la situation de facturation "
                                "du remplacé"));
    return -1;
  }
  const QSqlRecord r = qp.record();
  qp.finish();
  auto col = [&r](const char* nom) { return r.value(QLatin1String(nom)).toString(); };
  poser(situ, 14, col("zonetarifaire"));
  poser(situ, 12, col("codconventionnel"));
  poser(situ, 15, col("zoneik"));
  poser(situ, 16, col("agrement1"));
  poser(situ, 13, col("specialite"));
  poser(situ, 4, col("typidentstruc"));
  poser(situ, 5, col("noidentstruc"));
  poser(situ, 6, col("cleidentstruc"));
  poser(situ, 7, col("raisonsocstruc"));
  p.noidentfacremplace = col("noidentfac");
  p.cleidentfacremplace = col("cleidentfac");
  p.moderemplacement = 1;
  p.noidentfacremplacant = champ(situ, 8);
  p.cleidentfacremplacant = champ(situ, 9);
  poser(situ, 17, col("agrement2"));
  poser(situ, 18, col("agrement3"));
  p.nomremplace = col("nomps");
  p.prenomremplace = col("prenomps");
  return 0;
}

bool AttendCartePS(ContexteApplication& ctx, const QString& attendu, const QString& libelle) {
  // At most a hundred tries: a person answers each one.
  for (int essai = 0; essai < 100; ++essai) {
    QString pin = ctx.cartes.codeporteur;
    pin.detach();
    ctx.orvosv32.ORVOSV_LireCartePS(ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale, pin);
    EffacerPin(pin);
    Ceder(1);
    QByteArray g0, g1;
    const int t0 = ctx.orvosv32.ORVOSV_RecupStruct(0, g0, 32000);
    const int t1 = ctx.orvosv32.ORVOSV_RecupStruct(1, g1, 32000);
    const QString ident = (t0 == 1 && t1 == 2) ? champ(DecoupeBufferSSV(g0), 2) : QString();
    if (ident == attendu) return true;
    if (ctx.dialogues.message(kTitre,
                              QStringLiteral("Insérez la carte CPS numéro ") + attendu + QStringLiteral(" (") + libelle +
                                  QStringLiteral(") et appuyez sur le bouton 'réessayer'"),
                              Dialogues::Icone::Aucune, Dialogues::Boutons::ReessayerAnnuler) != Dialogues::Reessayer)
      return false;
  }
  return false;
}

// ---------------------------------------------------------------- reading

void LectureCartesCPS::sansPraticien() {
  ctx_.cartes.praticien.idpscourant = 0;
  ctx_.cartes.cps.situec = 0;
  ctx_.cartes.codeporteurvalide = false;
}

bool LectureCartesCPS::VerifCaissePraticien() {
  if (cps::VerifCaissePraticien(ctx_, fenetres_)) return true;
  sansPraticien();
  return false;
}

void LectureCartesCPS::LectureCPS(QTimer& minuterie) {
  EtatCartes& c = ctx_.cartes;
  EtatScrutation& s = ctx_.scrutation;
  if (c.sanslecteur) return;
  // Every poll, even one that steps back for a reading in progress.
  feuille_.RevenirAuxActes();
  if (s.lecturecpsencours || s.lecturevitaleencours) return;
  Drapeau enCours(s.lecturecpsencours);
  bool lue = false;
  for (int essai = 1; essai <= 10 && !lue; ++essai) {
    c.praticien.moderemplacement = 0;
    const int code = ctx_.orvosv32.ORVOSV_LireCartePS(c.ressourcecps, c.ressourcevitale, c.codeporteur);
    if (cards::BibliothequeSVAbsente(code)) {
      // Every poll would fail alike and box again: said once, the polling stops.
      cards::DireBibliothequesSVAbsentes(ctx_.dialogues, ctx_.espace.profil(QStringLiteral("c:\\windows\\orvosv32.ini")));
      s.scrutationcps = false;
      c.codeporteurvalide = false;
      return;
    }
    AfficheRetourNegatif(ctx_, code);
    if (code == 0xF600) {
      // Without the library no card can be read: the polling stops, the work in progress stays.
      message(ctx_, QStringLiteral("Erreur d'initialisation de la bibliothèque SSV : impossible de continuer") +
                        SautLigne() + QStringLiteral("Vérifiez votre configuration (dossier c:\\program files\\sesam) et ") +
                        SautLigne() + QStringLiteral("Vérifiez le contenu du fichier sesam.ini"));
      s.scrutationcps = false;
      c.codeporteurvalide = false;
      return;
    }
    // A card withdrawn takes its PIN with it.
    if (code == 0xF001 || code == 0xF005 || code == 0xF002) EffacerPin(c.codeporteur);
    // An absent card is said once per absence: not again at every poll, nor
    // while the login form (which says it) waits.
    const bool absenceDite = absenceSignalee_ || s.loginaffiche;
    absenceSignalee_ = code == 0xF001;
    const ActionLecture action = (code == 0xF001 && absenceDite) ? ActionLecture::Arret
                                                                  : TraiteRetourLectureCPS(ctx_.dialogues, code);
    switch (action) {
      case ActionLecture::Lue: lue = true; break;
      case ActionLecture::Arret: c.codeporteurvalide = false; return;
      case ActionLecture::Reessayer: Ceder(1000); break;
      // The PIN refused or not typed in time: the next attempt at once, without
      // it (a keypad reader asks for it there). The PIN window is the start-up's
      // and the commands', never a poll's.
      case ActionLecture::OublierPin: EffacerPin(c.codeporteur); break;
    }
  }
  if (!lue) {
    c.codeporteurvalide = false;
    return;
  }
  minuterie.setInterval(ctx_.parametres.intervallecpsaveccarte);
  QByteArray tampon;
  const int retour = ctx_.orvosv32.ORVOSV_RecupStruct(0, tampon, tailles::Groupes);
  AfficheRetourNegatif(ctx_, retour);
  if (retour != 1) {
    minuterie.setInterval(ctx_.parametres.intervallecpssanscarte);
    return;
  }
  c.cps.bloc1cps = DecoupeBufferSSV(tampon);
  if (c.cps.bloc1cps.nbchamps <= 4) {
    message(ctx_, QStringLiteral("carte bizarre."));
    return;
  }
  const QString nom = depuisAnsi(MajusculeSansAccent(c.cps.bloc1cps.champ.value(5)));
  if (!c.codeporteurvalide || nom != c.nomdernierporteur) ChargeSituationsCPS();
}

void LectureCartesCPS::LireCPSCommande(QTimer& minuterie) {
  EtatCartes& c = ctx_.cartes;
  // First of all: whatever follows, the card now in the reader is a new one.
  c.nomdernierporteur = QStringLiteral("####");
  if (c.sanslecteur) {
    message(ctx_, QStringLiteral("Mais il n'y a pas de lecteur installé sur ce poste !"));
    return;
  }
  if (ctx_.scrutation.lecturecpsencours || ctx_.scrutation.lecturevitaleencours) return;
  if (LireEntier(ctx_.fichierinilocal, "general", "codepinlecteur", 0) != 1) {
    SaisiePinCPS saisie(ctx_);
    fenetres_.codePin(saisie);
  }
  // Each failure asks again; a person answers every round.
  for (int essai = 0; essai < 100; ++essai) {
    // Asked for, the reading says what it finds.
    absenceSignalee_ = false;
    LectureCPS(minuterie);
    if (c.codeporteurvalide) return;
    if (ctx_.dialogues.message(kTitre, QStringLiteral("Voulez-vous réessayer ?"), Dialogues::Icone::Aucune,
                               Dialogues::Boutons::OkAnnuler) != Dialogues::Ok)
      break;
  }
  // No card read: no practitioner, but the sheet in progress stays.
  sansPraticien();
  message(ctx_, QStringLiteral("Aucune carte CPS n'a été lue : aucun praticien n'est en cours. Le travail en cours "
                               "est conservé."));
}

bool LectureCartesCPS::ChargeSituationsCPS() {
  EtatCartes& c = ctx_.cartes;
  c.cps.situcps = QList<SSVbloc>(6);
  int index = 1;
  bool tropDeSituations = false;
  while (index <= 9) {
    QByteArray tampon;
    const int retour = ctx_.orvosv32.ORVOSV_RecupStruct(index, tampon, tailles::Groupes);
    AfficheRetourNegatif(ctx_, retour);
    if (retour < 0) break;
    if (retour == 2) {
      if (index <= 5) {
        c.cps.situcps[index] = DecoupeBufferSSV(tampon);
        NormaliseSituationCPS(c.cps, index);
      } else {
        tropDeSituations = true;
      }
    } else {
      message(ctx_, QStringLiteral("bloc 2 retour différent ??"));
    }
    ++index;
  }
  c.indexgroupecps = std::min(index, 6);
  if (tropDeSituations) {
    message(ctx_, Lignes({QStringLiteral("Cette carte CPS porte plus de cinq situations d'exercice."),
                          QStringLiteral("Velorand ne peut pas l'utiliser.")}));
    sansPraticien();
    return false;
  }
  if (index == 1) {
    c.praticien.idpscourant = 0;
    return false;
  }
  if (index >= 3) {
    ChoixSituationCPS choix(ctx_, *this);
    fenetres_.choixSituation(choix);
    if (!choix.termine()) choix.annuler();
    return c.praticien.idpscourant > 0;
  }
  if (!SituationAcceptable(1, false)) return false;
  return AccepterSituation(1, true);
}

bool LectureCartesCPS::SituationAcceptable(int n, bool choix) {
  EtatCartes& c = ctx_.cartes;
  const QString specialite = champ(c.cps.situcps[n], 13);
  if (specialite == QLatin1String("99")) {
    if (VerifSituationCentreSante(ctx_, fenetres_, n) < 0) {
      c.praticien.idpscourant = 0;
      if (choix) c.cps.situec = 0;
      message(ctx_, choix ? QStringLiteral("Cette situation ne peut être utilisée actuellement")
                          : QStringLiteral("Cette carte ne peut être utilisée actuellement"));
      DesactiveModeFSE(ctx_, formulaire_);
      return false;
    }
  } else if (ctx_.parametres.modecentresante) {
    c.praticien.idpscourant = 0;
    message(ctx_, QStringLiteral("Mode CENTRE de SANTE : Velorand n'accepte que les cartes centre de santé dans ce "
                                 "mode") +
                      (choix ? QString() : QStringLiteral(".")));
    DesactiveModeFSE(ctx_, formulaire_);
    return false;
  }
  if (!SpecialiteAgreee(ctx_, entier(champ(c.cps.situcps[n], 13)))) {
    c.praticien.idpscourant = 0;
    return false;
  }
  return true;
}

bool LectureCartesCPS::AccepterSituation(int n, bool ecrireLastcps) {
  EtatCartes& c = ctx_.cartes;
  c.codeporteurvalide = true;
  // The login form, seeing the card accepted, closes itself.
  QDeadlineTimer limite(10000);
  while (ctx_.scrutation.loginencours && ctx_.scrutation.loginaffiche && !limite.hasExpired()) {
    Ceder(1);
    QThread::msleep(5);
  }
  c.cps.situec = static_cast<qint16>(n);
  const QString nomps = champ(c.cps.bloc1cps, 5);
  c.nomdernierporteur = nomps;
  const QString specialite = champ(c.cps.situcps[n], 13);
  c.praticien.categoriepraticien = CategoriePS(specialite);
  feuille_.ChargerSaisieActes(entier(specialite), 3, 3);
  QSqlRecord rs;
  if (!ctx_.bases ||
      data::EnregistrerPraticienCPS(*ctx_.bases, ctx_.dialogues, fenetres_, ctx_.fichierinilocal, c.cps, n,
                                    ctx_.parametres.modecentresante, c.praticien,
                                    rs) != data::ResultatPraticienCPS::Enregistre) {
    sansPraticien();
    return false;
  }
  ctx_.scrutation.praticienlogin = false;
  feuille_.ChargeActesPersonnels();
  if (!VerifCaissePraticien()) return false;
  cps::ChargeOptionsPraticien(ctx_, &formulaire_);
  cps::ChargeLibelleSpecialite(ctx_);
  RecopieConventionsStandard(ctx_);
  if (ecrireLastcps) EcrireTexte(ctx_.fichierinilocal, "general", "lastcps", nomps);
  feuille_.ChargerParamFeuille();
  feuille_.ConstruireFeuilleSoins();
  feuille_.AfficherDroitsPatient();
  return true;
}

// ---------------------------------------------------------------- fcodepin

void LectureCartesCPS::CodePin() {
  SaisiePinCPS saisie(ctx_);
  fenetres_.codePin(saisie);
}

QChar SaisiePinCPS::Touche(QChar c) {
  static const char16_t kRangee[] = u"&é\"'(-è_çà";
  for (int i = 0; i < 10; ++i)
    if (c == QChar(kRangee[i])) return QChar(u'0' + (i + 1) % 10);
  if ((c >= u'0' && c <= u'9') || c == QChar(8)) return c;
  return QChar();
}

int SaisiePinCPS::lire(const QString& pin) {
  Drapeau enCours(ctx_.scrutation.lecturecpsencours);
  const int code = ctx_.orvosv32.ORVOSV_LireCartePS(ctx_.cartes.ressourcecps, ctx_.cartes.ressourcevitale, pin);
  AfficheRetourNegatif(ctx_, code);
  return code;
}

bool SaisiePinCPS::valider(QString& texte) {
  QString pin = texte.trimmed().isEmpty() ? PinVide() : texte;
  pin.detach();
  EffacerPin(texte);
  int code = lire(pin);
  if (code != 0)
    EcrireJournal(ctx_, QStringLiteral("Erreur retournée par lire carte CPS sur saisie code pin : %1").arg(code));
  QString dateLecteur;
  if (code == 0xF004) {
    Ceder(20001);
    code = lire(pin);
    if (code != 0) {
      QByteArray tampon;
      ctx_.orvosv32.ORVOSV_LireDateLecteur(ctx_.cartes.ressourcevitale, tampon, 255);
      const QString d = QString::fromLatin1(tampon).trimmed();
      dateLecteur = d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
      EcrireJournal(ctx_, QStringLiteral("Erreur retournée par lire carte CPS 2e fois sur saisie code pin : %1").arg(code));
      EcrireJournal(ctx_, QStringLiteral("Date et heure du lecteur : ") + dateLecteur + u' ' + d.mid(8, 2) + u':' +
                              d.mid(10, 2));
    }
  }
  code_ = code;
  // The PIN reached the card: the card stays open to the readings that follow
  // without it, so it is not kept.
  EffacerPin(pin);
  EffacerPin(ctx_.cartes.codeporteur);
  ctx_.cartes.codeporteur = PinVide();
  if (code == 0) {
    ctx_.cartes.codeporteurvalide = true;
    return true;
  }
  if (code == 0xF002 || code == 0xF004) {
    message(ctx_, MessageCarteInvalidee(dateLecteur));
    return false;
  }
  if (code == 0xF003) {
    message(ctx_, QStringList{QStringLiteral("Attention code porteur invalide"), QStringLiteral("Vérifiez-le et réessayez"),
                              QStringLiteral("Attention vous risquez de bloquer votre carte au bout de trois tentatives"),
                              QStringLiteral("Sinon annulez l'opération")}
                      .join(QStringLiteral("\n\r")));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- choixsitucps

ChoixSituationCPS::ChoixSituationCPS(ContexteApplication& ctx, LectureCartesCPS& lecture)
    : ctx_(ctx), lecture_(lecture) {
  ctx_.scrutation.choixsituationencours = true;
  const DonneesCPS& cps = ctx_.cartes.cps;
  for (int n = 1; n < ctx_.cartes.indexgroupecps && n <= 5; ++n) {
    const SSVbloc& s = cps.situcps[n];
    QString ligne = QStringList{champ(s, 5), champ(s, 12), champ(s, 8), champ(cps.bloc1cps, 5), champ(s, 15)}.join(u' ');
    const bool desactivee = LireEntier(ctx_.fichierinilocal, "general", cle(n).toLatin1().constData(), 0) != 0;
    if (desactivee)
      ligne += QStringLiteral(" (Désactivée)");
    else if (initiale_ < 0)
      initiale_ = n - 1;
    lignes_ << ligne;
  }
}

QString ChoixSituationCPS::cle(int n) const {
  return champ(ctx_.cartes.cps.situcps[n], 8) + QStringLiteral("desactivee");
}

QString ChoixSituationCPS::details(int ligne) const {
  static const char* const kLibelles[] = {
      "Mode d'exercice : ", "Statut d'exercice : ", "Secteur d'activité : ", "Identifiant structure : ",
      "Identifiant structure : ", "Clé identifiant structure : ", "Raison sociale structure : ",
      "Identifiant de facturation :  ", "Clé identifiant de facturation : ", "Identifiant remplacant : ",
      "Clé Identifiant remplacant : ", "Code convention : ", "Code spécialité : ", "Zone tarifaire : ", "Zone IK : ",
      "Agrément 1 : ", "Agrément 2 : ", "Agrément 3 : ", "Habilitation à signer des FSE : ",
      "Habilitation à signer des lots : "};
  if (ligne < 0 || ligne >= lignes_.size()) return {};
  const DonneesCPS& cps = ctx_.cartes.cps;
  const SSVbloc& s = cps.situcps[ligne + 1];
  QStringList texte{QStringLiteral("Nom : ") + champ(cps.bloc1cps, 5), QStringLiteral("Prénom : ") + champ(cps.bloc1cps, 6)};
  for (int i = 1; i <= 20; ++i) texte << QString::fromUtf8(kLibelles[i - 1]) + champ(s, i);
  return Lignes(texte);
}

void ChoixSituationCPS::desactiver(int ligne) {
  const int n = ligne + 1;
  if (ligne < 0 || ligne >= lignes_.size()) return;
  const QString& ini = ctx_.fichierinilocal;
  if (LireEntier(ini, "general", cle(n).toLatin1().constData(), 0) == 1) return;
  bool autreActive = false;
  for (int m = 1; m <= lignes_.size(); ++m)
    if (m != n && LireEntier(ini, "general", cle(m).toLatin1().constData(), 0) == 0) autreActive = true;
  if (!autreActive) {
    message(ctx_, QStringLiteral("On ne peut désactiver toutes les situations !!"));
    return;
  }
  if (ctx_.dialogues.message(kTitre, QStringLiteral("Cette situation va être désactivée sur ce poste !!"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler) == Dialogues::Oui)
    EcrireTexte(ini, "general", cle(n).toLatin1().constData(), QStringLiteral("1"));
}

bool ChoixSituationCPS::valider(int ligne) {
  // No row selected (every situation deactivated here): nothing to take.
  if (ligne < 0 || ligne >= lignes_.size()) return false;
  const int n = ligne + 1;
  if (LireEntier(ctx_.fichierinilocal, "general", cle(n).toLatin1().constData(), 0) == 1) {
    message(ctx_, QStringLiteral("Cette situation est désactivée sur ce poste") + SautLigne() +
                      QStringLiteral("Utilisez une autre situation d'exercice"));
    return false;
  }
  if (!lecture_.SituationAcceptable(n, true)) return false;
  ctx_.scrutation.choixsituationencours = false;
  termine_ = true;
  if (!lecture_.AccepterSituation(n, false)) return true;
  ctx_.scrutation.scrutationcps = false;
  return true;
}

void ChoixSituationCPS::annuler() {
  // No situation chosen: no practitioner, but the sheet in progress stays.
  termine_ = true;
  ctx_.scrutation.choixsituationencours = false;
  ctx_.cartes.cps.situec = 0;
  ctx_.cartes.praticien.idpscourant = 0;
  ctx_.cartes.codeporteurvalide = false;
  message(ctx_, QStringLiteral("Aucun praticien en cours : relisez votre carte CPS pour choisir une situation, ou "
                               "connectez-vous."));
}

}  // namespace velorand::cards::cps
