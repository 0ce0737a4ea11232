#include "shell/chargement_parametres.h"

#include "cards/bibliotheques_absentes.h"
#include "cards/compteur_carte.h"
#include "cards/cps/lecture_cps.h"
#include "cards/lecture_cartes.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/journal.h"
#include "common/pliage.h"
#include "data/bases.h"
#include "data/ouverture.h"
#include "data/parametres.h"
#include "sesamvitale.h"
#include "shell/demarrage.h"
#include "shell/titre_shell.h"
#include "common/profil.h"
#include "common/saut_ligne.h"
#include "shell/verification_systeme.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace velorand::shell {
namespace {

void message(ContexteApplication& ctx, const QString& texte, Dialogues::Icone icone = Dialogues::Icone::Aucune) {
  ctx.dialogues.message(kTitre, texte, icone, Dialogues::Boutons::Ok);
}

// A string key whose empty value gives the default.
QString texteOuDefaut(const QString& ini, const char* section, const char* cle, const QString& defaut) {
  const QString v = LireTexte(ini, section, cle, defaut);
  return v.isEmpty() ? defaut : v;
}

}  // namespace

QString FichierIniLocal(const EspaceTravail& espace, const QString& ligneCommande) {
  return espace.profil(ligneCommande.isEmpty() ? QStringLiteral("vlsoin.ini") : ligneCommande);
}

void VerifierNomLAD(ContexteApplication& ctx, const QString& galss, bool corriger) {
  const QString valeur = LireTexte(galss, "CANAL1.PAD1.LAD3", "NomLAD", {}, 255);
  if (valeur.isEmpty() || valeur.toUpper() != QLatin1String("LOG_SV") || valeur == QLatin1String("Log_SV")) return;
  if (!corriger) {
    message(ctx, QStringLiteral("Vous devez effectuer la correction NomLAD=Log_SV dans galss.ini"));
    return;
  }
  EcrireTexte(galss, "CANAL1.PAD1.LAD3", "NomLAD", QStringLiteral("Log_SV"));
  message(ctx, QStringLiteral("Correction LAD LOG_SV dans galss.ini"));
}

void DemanderCodePin(ContexteApplication& ctx, FenetresDemarrage& fenetres) {
  // The form reads the card itself, as it does from the main window.
  cards::cps::SaisiePinCPS saisie(ctx);
  if (fenetres.codePin(saisie) == FenetresDemarrage::ChoixPin::Quitter) throw FinProgramme(sorties::Normale);
}

FenetresDemarrage::ChoixPin FenetresDemarrage::RepondreCodePin(cards::cps::SaisiePinCPS& saisie,
                                                               const std::function<SaisiePin(int)>& reponse) {
  for (int essai = 1; essai <= 10; ++essai) {
    SaisiePin r = reponse(essai);
    if (r.choix != ChoixPin::Valider) {
      cards::cps::EffacerPin(r.pin);
      return r.choix;
    }
    if (saisie.valider(r.pin)) return ChoixPin::Valider;
  }
  return ChoixPin::Annuler;
}

void VerifierFichierIni(ContexteApplication& ctx, const QString& ini) {
  // Taken for defaults, a missing or damaged file would send the program to
  // other (new, empty) bases and refuse the right password.
  // Read through the INI reader, which keeps what it read for the settings read next.
  QString refus;
  const std::optional<QByteArray> contenu = ContenuProfil(ini);
  if (!QFile::exists(ini))
    refus = QStringLiteral("Le fichier de paramètres %1 est introuvable.");
  else if (!contenu)
    refus = QStringLiteral("Le fichier de paramètres %1 est illisible (droits d'accès).");
  else if (contenu->trimmed().isEmpty())
    refus = QStringLiteral("Le fichier de paramètres %1 est vide.");
  else if (!SectionPresente(ini, "general"))
    refus = QStringLiteral("Le fichier de paramètres %1 ne contient aucun réglage de Velorand (section [general] absente).");
  if (refus.isEmpty()) return;
  refus = refus.arg(QDir::toNativeSeparators(ini)) + QStringLiteral("\r\nVelorand s'arrête sans rien modifier.");
  EcrireJournal(ctx, refus);
  message(ctx, refus, Dialogues::Icone::Critique);
  throw FinProgramme(sorties::Parametres);
}

void ChargeParametres(ContexteApplication& ctx, FenetresDemarrage& fenetres, const QString& ligneCommande) {
  ParametresCharges& p = ctx.parametres;
  // 1. The main INI.
  p.nomfichierini = ligneCommande.isEmpty() ? QStringLiteral("vlsoin.ini") : ligneCommande;
  ctx.fichierinilocal = FichierIniLocal(ctx.espace, ligneCommande);
  const QString ini = ctx.fichierinilocal;
  VerifierFichierIni(ctx, ini);

  // 2. The service library's settings.
  const QString orvosv32 = ctx.espace.profil(QStringLiteral("c:\\windows\\orvosv32.ini"));
  const QString sesamini = LireTexte(orvosv32, "Options", "sesamini", QStringLiteral("sesam.ini"), 255);
  if (!sesamini.isEmpty()) p.fichiersesamini = sesamini;
  const QString sesamini2 = LireTexte(orvosv32, "Options", "sesamini2", QStringLiteral("sesam.ini"), 255);
  if (!sesamini2.isEmpty()) p.fichiersesamini2 = sesamini2;
  const QString repdll = LireTexte(orvosv32, "Options", "repdll", {}, 255);
  // Libraries that cannot be loaded would fail every card and system call
  // that follows, each with its own box: said once here, and the run goes on
  // without reading cards.
  try {
    ctx.cartes.bibliothequesSVabsentes = cards::BibliothequeSVAbsente(ctx.orvosv32.ORVOSV_LireConfiguration());
  } catch (const Erreur&) {
    // The service library itself missing: the system check says it and ends.
    ctx.cartes.bibliothequesSVabsentes = false;
  }
  // The Windows places mean nothing here: the file and what to set are named.
  const QString manque =
      repdll.isEmpty()
          ? QStringLiteral("Le repdll manque dans orvosv32.ini") + SautLigne() +
                QStringLiteral("Fichier : %1, section [Options], clé repdll : le dossier qui contient les "
                               "bibliothèques SESAM-Vitale du poste (libssvw32.so, libsrtw32.so, libstsw32.so et "
                               "libcpsw32.so). Vide, elles sont cherchées dans les dossiers du système.")
                    .arg(QDir::toNativeSeparators(orvosv32))
          : QString();
  if (ctx.cartes.bibliothequesSVabsentes)
    cards::DireBibliothequesSVAbsentes(ctx.dialogues, orvosv32, manque);
  else if (!manque.isEmpty())
    message(ctx, manque);

  // 3. The reader manager's resource name.
  VerifierNomLAD(ctx, ctx.espace.profil(QStringLiteral("c:\\windows\\galss.ini")), false);
  VerifierNomLAD(ctx, ctx.espace.profil(QStringLiteral("c:\\winnt\\galss.ini")), true);

  // 4, 5. Card layout, reader resources, the Vitale reader's counter.
  cards::IndicesChampsGroupes4(ctx.cartes);
  ctx.cartes.ressourcecps = texteOuDefaut(ini, "general", "rescps", QStringLiteral("CPS"));
  ctx.cartes.ressourcevitale = texteOuDefaut(ini, "general", "resvitale", QStringLiteral("Log_SV"));
  const bool teleservices = LireEntier(ini, "general", "teleservices", 0) == 1;
  ctx.cartes.ressourcecps2 = texteOuDefaut(ini, "general", "rescps2", QStringLiteral("CPS"));
  if (teleservices) {
    // Without the counter library the counter and presence stay 0, as a reader without a card gives.
    const cards::CompteurCarte c = cards::LireCompteurVitale(ctx.espace, ctx.cartes.ressourcevitale);
    ctx.cartes.compteurvitale = c.compteur;
    ctx.cartes.presencevitale = c.presence;
  }

  // 6. The folding table is built on first use.
  TableMajuscules();

  // 7. Currency.
  p.devisetarifs = static_cast<int>(LireEntier(ini, "general", "devisetarif", 0));
  if (LireEntier(ini, "options", "devisetrans", 2) == 2) p.devisetarifs = 1;
  p.suffixeeuro = p.devisetarifs == 1 ? QStringLiteral("e") : QString();

  // 8. Constants.
  p.intervallecpssanscarte = 3000;
  p.intervallecpsaveccarte = 50000;
  p.intervallevitalesanscarte = 5000;
  p.intervallevitaleaveccarte = 50000;

  // 9. Reader and portable terminal.
  ctx.cartes.sanslecteur =
      LireTexte(ini, "general", "paslect", QStringLiteral("0")) == QLatin1String("1") || ctx.cartes.bibliothequesSVabsentes;
  // Until a practitioner's options say otherwise for his speciality.
  ctx.parametres.tlaactif = LireEntier(ini, "general", "TLA", 0) != 0;

  // 10.
  VerificationSysteme(ctx);

  // 11, 12.
  ctx.parametres.brouillonsactifs = static_cast<int>(LireEntier(ini, "general", "gestionbrouillon", 0));
  ctx.complementaires.gestioncmuactive = static_cast<int>(LireEntier(ini, "general", "gestionCMU", 1));
  p.modetestDAZE = LireEntier(ini, "general", "TestDAZE", 0) == 1;
  ctx.complementaires.gestiontiersmutuelle = true;
  p.fichierinigeneral = texteOuDefaut(ini, "general", "velorandini", QStringLiteral("velorand.ini"));

  // 13. The contract numbers. (The base paths are the data layer's:
  // data::OuvrirBases reads them.)
  ctx.complementaires.numcontratcmu = texteOuDefaut(ini, "general", "contratcmu", QStringLiteral("99999997"));
  ctx.complementaires.numcontratcmubis = texteOuDefaut(ini, "general", "contratcmubis", QStringLiteral("88888888"));
  ctx.complementaires.numcontratcmuter = texteOuDefaut(ini, "general", "contratcmuter", QStringLiteral("55555551"));
  ctx.complementaires.numcontratame = texteOuDefaut(ini, "general", "contratAME", QStringLiteral("75500017"));

  // 14, 15. The reference-base warning and the bases. A base that cannot
  // be opened ends the start-up after its message.
  try {
    data::OuvrirBases(ctx);
  } catch (const Erreur& e) {
    EcrireJournal(ctx, QStringLiteral("Ouverture des bases impossible : ") + e.description());
    AfficheErreur(ctx, {}, e);
    throw FinProgramme(sorties::Base);
  }

  // 16, 17.
  ctx.cartes.codeporteur = QString(QChar(u'\0'));
  p.agrementencours = static_cast<qint32>(LireEntier(ini, "general", "encoursagrement", 0));
  ctx.parametres.testRSS = static_cast<qint32>(LireEntier(ini, "RSS", "test", 0));
  ctx.transmission.centretestRSS = LireTexte(ini, "RSS", "centretest", QStringLiteral("999"));
  ctx.transmission.protocoletransmission = static_cast<int>(LireEntier(ini, "ParamEnv", "protocole", 1));
  ctx.transmission.suffixecompression.clear();
  ctx.transmission.compressionenvoi = static_cast<int>(LireEntier(ini, "ParamEnv", "compression", 0));
  if (ctx.transmission.compressionenvoi != 0) ctx.transmission.suffixecompression = QStringLiteral("/Z");

  // 18. The PIN.
  ctx.cartes.pinsurlecteur = static_cast<qint32>(LireEntier(ini, "general", "codepinlecteur", 0));
  if (!ctx.cartes.sanslecteur) {
    if (ctx.cartes.pinsurlecteur != 1)
      DemanderCodePin(ctx, fenetres);
    else
      ctx.cartes.codeporteurvalide = true;
  }

  // 19 to 21.
  p.symboleeuro = texteOuDefaut(ini, "general", "sigleeuro", QStringLiteral("E"));
  const int defautARL = ctx.orvosv32.ORVOSV_VersionNumber() > 32269 ? 2 : 5;
  ctx.transmission.delaisansARL = static_cast<int>(LireEntier(ini, "ParamEnv", "delairetranssipasarl", defautARL));
  if (ctx.transmission.delaisansARL < 2 || ctx.transmission.delaisansARL > 10) ctx.transmission.delaisansARL = defautARL;
  ctx.transmission.nbmaxtransmissions = static_cast<int>(LireEntier(ini, "ParamEnv", "nbmaxtranslot", 2));
  if (ctx.transmission.nbmaxtransmissions < 2) ctx.transmission.nbmaxtransmissions = 2;
  p.liencartebancaire = LireEntier(ini, "general", "lienascomcb", 0) == 1 ? 1 : 0;

  // 22. Health-centre mode. An answer that is not a number, or Cancel, is "no".
  if (LireEntier(ini, "FORCAGE_DEBUG", "forcage_cs", 0) != 0) {
    const auto reponse = fenetres.saisie(QStringLiteral("Mode centre de santé (0/1) [0] :"), QStringLiteral("0"));
    bool nombre = false;
    const long valeur = reponse ? reponse->trimmed().toLong(&nombre) : 0;
    p.modecentresante = nombre && valeur != 0;
  } else {
    QString nom = QStringLiteral("CENTREDESANTE");
    p.modecentresante = data::LireParametre(*ctx.bases, nom, {}) == QLatin1String("1");
  }

  // 23. Mail domain, entry cursor.
  ctx.parametres.domainemessagerie = LireTexte(ini, "general", "domainedefaut", QStringLiteral("rss.fr"));
  const QString curseur = LireTexte(ini, "options", "caracterecurseur", QStringLiteral("_"));
  ctx.feuille.curseursaisie = curseur.isEmpty() ? QLatin1Char(' ') : curseur.at(0);
  ctx.feuille.couleurcurseursaisie = static_cast<qint32>(LireEntier(ini, "options", "couleurcurseur", 0xC0C0C0));

  // 24. The CCAM companion file takes the main INI's CCAM base, only when it names one already.
  if (LireEntier(ini, "general", "forceorvoccam", 0) != 0) {
    const QString orvoccam = ctx.espace.profil(QStringLiteral("orvoccam.ini"));
    if (!LireTexte(orvoccam, "general", "baseccam").isEmpty()) {
      const QString base = LireTexte(ini, "general", "baseccam");
      if (!base.isEmpty()) EcrireTexte(orvoccam, "general", "baseccam", base);
    }
  }

  // 25. The workstation's date and time must read back.
  const QLocale locale = QLocale::system();
  const QString maintenant = locale.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  const QDateTime relu = locale.toDateTime(maintenant, QLocale::ShortFormat);
  if (!relu.isValid() || relu.date().toString(QStringLiteral("dd/MM/yyyy")).size() != 10)
    message(ctx, QStringLiteral("Attention le format de date/heure est incompatible avec Velorand.") +
                     QStringLiteral("\r\n") + QStringLiteral("Corrigez votre systeme"));
}

}  // namespace velorand::shell
