#include "invoice/enregistrement/enregistrement_feuille.h"

#include "caresheet/parcours_actes.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/regles_feuille.h"
#include "caresheet/utilitaires_feuille.h"
#include "records/documents/modeles_documents.h"

#include "cards/cps/lecture_cps.h"
#include "cards/lecture_cartes.h"
#include "cards/rights/droits_amo.h"
#include "cards/vitale/formulaire_cartes.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "rules/parcours/medecin_traitant.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/journal.h"
#include "common/pliage.h"
#include "common/texte_ansi.h"
#include "data/lectures_memorisees.h"
#include "invoice/signature.h"
#include "invoice/sts/stockage_sts.h"
#include "invoice/textes_facture.h"
#include "rules/parcours/exclusions.h"
#include "rules/parcours/situations.h"
#include "caresheet/reglements/saisie_reglement.h"

#include "velorand/utf8_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velorand::invoice {
namespace {

// A number as the number-to-text conversion writes it: one blank before a positive one.
QString NumeroTexte(qint32 n) { return n >= 0 ? u' ' + QString::number(n) : QString::number(n); }

QString NomPorteur(const ContexteApplication& ctx) {
  const SSVbloc& b = ctx.cartes.cps.bloc1cps;
  return MajusculeSansAccent(b.champ.size() > 5 ? depuisAnsi(b.champ[5]) : QString());
}

}  // namespace

QString AnnonceEnregistrement(const QList<qint32>& signees, const QList<qint32>& nonSignees) {
  const auto partie = [](const QList<qint32>& numeros, const char* une, const char* plusieurs) {
    QStringList n;
    for (const qint32 x : numeros) n << QString::number(x);
    QString liste = n.takeLast();
    if (!n.isEmpty()) liste = n.join(QStringLiteral(", ")) + QStringLiteral(" et ") + liste;
    return QStringLiteral("FSE n° ") + liste + QString::fromUtf8(numeros.size() == 1 ? une : plusieurs);
  };
  QStringList parties;
  if (!signees.isEmpty()) parties << partie(signees, " enregistrée et signée", " enregistrées et signées");
  if (!nonSignees.isEmpty()) parties << partie(nonSignees, " enregistrée, non signée", " enregistrées, non signées");
  return parties.join(QStringLiteral(" ; "));
}

void ServicesApresEnregistrementContexte::ProposerMedecinTraitant() {
  rules::parcours::ProposerMedecinTraitant(ctx_, ctx_.cartes.cps);
}

void ServicesApresEnregistrementContexte::MajMedecinTraitant(const QString& nom, const QString& prenom) {
  rules::parcours::MajMedecinTraitant(ctx_, nom, prenom);
}

void ServicesApresEnregistrementContexte::StockerGroupesSTS(qint32 numero, const ReglagesFacture& reglages) {
  SignalerErreurs(ctx_, QStringLiteral("Stockage des groupes STS de la facture %1").arg(numero),
                  [&] { invoice::StockerGroupesSTS(ctx_, numero, reglages); });
}

bool ServicesApresEnregistrementContexte::SignerFSE(qint32 numero, const Stockage::Ecrit* ecrit) {
  return SignerFSEStockee(ctx_, BaseStockage::Stockage, numero, {}, ecrit) != ResultatSignature::Echec;
}

void ServicesApresEnregistrementContexte::Recu(int mode, qint32 numero) {
  // The invoice is stored already: a receipt that fails is said, never fails the save.
  SignalerErreurs(ctx_, QStringLiteral("Recu"), [&] { recu(mode, numero); });
}

void ServicesApresEnregistrementContexte::recu(int mode, qint32 numero) {
  documents::SourceDocument s = documents::SourceFeuille(ctx_, formsoinRecu_);
  s.numero = numero;
  const QString modele = QStringLiteral("modlrecu.rtf");
  const QString recu = QDir(ctx_.espace.racine).filePath(QStringLiteral("recu.rtf"));
  if (mode == 0) {
    documents::OuvrirModeleDocument(ctx_, false, modele, recu, s);
    return;
  }
  // The fill alone would make no receipt and say nothing.
  if (documents::ModelePraticien(ctx_, modele).isEmpty()) {
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Impossible de trouver le modèle de reçu : le reçu de la feuille de soins "
                                          "%1 n'a pas été fait. Le modèle modlrecu.rtf manque dans le dossier du "
                                          "programme %2.")
                               .arg(QString::number(numero), QDir::toNativeSeparators(ctx_.espace.racine)),
                           Dialogues::Icone::Exclamation);
    return;
  }
  documents::ModeleRecuPraticien(ctx_, modele, recu, s);
  if (mode != 3) return;
  if (const ImpressionRecu& impression = ctx_.services.facturation.impressionRecu) impression(ctx_, recu);
  else ctx_.dialogues.message(QStringLiteral("Velorand"),
                              QStringLiteral("Le reçu de la feuille de soins n'a pas été imprimé : aucune "
                                             "imprimante de reçus n'est disponible."),
                              Dialogues::Icone::Exclamation);
}

void ServicesApresEnregistrementContexte::AnalyseMemoire(bool nomDate) {
  const VidageMemoire& vidage = ctx_.services.facturation.vidageMemoire;
  if (!vidage) return;
  try {
    vidage(ctx_, nomDate);
  } catch (const Erreur& e) {
    EcrireJournal(ctx_, e.description());
  } catch (const std::exception& e) {
    EcrireJournal(ctx_, QString::fromLocal8Bit(e.what()));
  }
}

EnregistrementFeuille::EnregistrementFeuille(caresheet::ControleurFormsoin& formsoin, cards::FormulaireCartes& cartes,
                                             LecturesEnregistrement& lectures, ServicesEntete& entete,
                                             ServicesReglementEnregistrement& reglement,
                                             ServicesApresEnregistrement& apres)
    : f_(formsoin),
      ctx_(formsoin.contexte()),
      cartes_(cartes),
      lectures_(lectures),
      entete_(entete),
      reglement_(reglement),
      apres_(apres) {}

void EnregistrementFeuille::reactiver() {
  apres_.Curseur(false);
  f_.facturation().activerEnregistrement(true);
  // The sheet stays on screen and has the focus again: the save's stop of the
  // polling ends with it.
  ctx_.scrutation.rendreALaFeuille();
}

void EnregistrementFeuille::enregreg_Click() {
  ctx_.feuille.enregistrement.echecenregistrement.clear();
  try {
    executer();
  } catch (const Erreur& e) {
    // Every write of the save ran in its unit of work, rolled back by now.
    ctx_.feuille.enregistrement.echecenregistrement = EchecDesBases(e);
    ctx_.factures.constructeurs.miseenformeencours = false;
    reactiver();
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Erreur lors de l'enregistrement de la feuille de soins :") + CRLF +
                               e.description() + CRLF +
                               QStringLiteral("La feuille de soins reste affichée ; enregistrez-la à nouveau."),
                           Dialogues::Icone::Critique);
  } catch (const std::exception& e) {
    ctx_.factures.constructeurs.miseenformeencours = false;
    reactiver();
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Erreur lors de l'enregistrement de la feuille de soins :") + CRLF +
                               QString::fromLocal8Bit(e.what()) + CRLF +
                               QStringLiteral("La feuille de soins reste affichée ; enregistrez-la à nouveau."),
                           Dialogues::Icone::Critique);
  }
}

bool EnregistrementFeuille::questionTiersPayant(const QString& raison) {
  const Dialogues::Reponse r =
      ctx_.dialogues.message(kTitre, raison + CRLF + QStringLiteral("Voulez-vous faire du tiers payant ?"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler);
  if (r == Dialogues::Annuler) {
    reactiver();
    return false;
  }
  if (r == Dialogues::Oui) f_.facturation().cocher(caresheet::CaseFacture::TiersPayantAMO, true);
  return true;
}

// Marks the sheet's XML file around the store; unmarks it when the save
// ends without saying how the store went.
struct EnregistrementFeuille::ClassementXML {
  ContexteApplication& ctx;
  const ClassementFichierXML fichier;
  bool dit = false;
  void operator()(EtapeEnregistrementXML etape) {
    dit = etape != EtapeEnregistrementXML::Avant;
    if (fichier) fichier(ctx, etape);
  }
  ~ClassementXML() {
    if (!dit && fichier) fichier(ctx, EtapeEnregistrementXML::Abandonnee);
  }
};

void EnregistrementFeuille::executer() {
  if (!patientFacturable()) return;
  // The settings read once, here: every step below goes by this reading.
  const ReglagesFacture reglages = LireReglagesFacture(ctx_);
  const std::optional<caresheet::LectureFormsoin> feuille = questionsAvant(reglages);
  if (!feuille || !carteCPSPresente(*feuille)) return;
  preparerActes();

  // The sheet's XML file, if any, is marked while the sheet is stored and
  // filed once it is: a stop meanwhile never loses it nor imports it twice.
  // A failure thrown out of the save unmarks it as a refusal does. Marked
  // before the save's kept reads begin: what the marking reads of the base
  // is the base's own.
  ClassementXML fichierXML{ctx_, ctx_.services.facturation.classementFichierXML};
  fichierXML(EtapeEnregistrementXML::Avant);
  // The sheet checked, confirmed, paid and stored in one unit.
  Stockage stockage(*ctx_.bases, ctx_.dialogues);
  // What it writes is kept for the signing below: the groups are signed as
  // built, without reading them back.
  stockage.Retenir(true);
  stockage.OrigineXML(ctx_.feuille.empreintexml);
  // The check, the pricing, the build and then the new sheet read the same
  // reference rows again and again: kept until the save ends; a write (the
  // store, the signing) forgets those of its table.
  const data::LecturesMemorisees memoire(*ctx_.bases, QStringLiteral("enregistrement"));
  // Never across a box: the user waits, and the timers run meanwhile.
  const Dialogues::PendantChaqueBoite horsLectures(ctx_.dialogues, data::SansLecturesGardees(ctx_.bases.get()));
  const std::optional<QList<qint32>> numeros = stocker(stockage, reglages, fichierXML);
  if (!numeros) return;

  const QList<qint32> signees = signer(stockage, *numeros, reglages);
  annoncer(*numeros, signees, reglages);
  apresStockage(*numeros, reglages);
  nouvelleFeuille(reglages);
}

bool EnregistrementFeuille::patientFacturable() {
  if (ctx_.cartes.benec == 0) {
    ctx_.dialogues.message(kTitre, QStringLiteral("Il faut au moins choisir un patient") + CRLF +
                                       QStringLiteral("Ou bien lire une carte VITALE"));
    return false;
  }
  if (ctx_.cartes.vitale.assure.regime == QLatin1String("09")) {
    ctx_.dialogues.message(kTitre, QStringLiteral("Les spécificités du régime 09 (Banque de France) ont disparu") +
                                       CRLF + QStringLiteral("(bénéficiaires rattachés au régime des fonctionnaires)") +
                                       CRLF + QStringLiteral("Vous ne pouvez pas facturer avec cette carte"));
    return false;
  }
  return true;
}

std::optional<caresheet::LectureFormsoin> EnregistrementFeuille::questionsAvant(const ReglagesFacture& reglages) {
  caresheet::FormsoinFacture& formsoin = f_.facturation();
  const sheet::facture& fac = ctx_.feuille.facfse;
  // The form read once for the date, the questions and the card's test
  // below; the date changed, or a question asked (it may tick a box, and a
  // box waits on the user), it is read again. Disabling the save button
  // changes nothing the reading holds.
  caresheet::LectureFormsoin feuille = formsoin.lire();
  const QString jour = TexteDateSaisie(aujourdhui());
  if (!reglages.dateFeuilleLibre && feuille.dateFeuille != jour) {
    ctx_.dialogues.message(QStringLiteral("ATTENTION"),
                           QStringLiteral("La date de la facture est modifiée par la date du jour : ") + jour);
    formsoin.dateDuJour(jour);
    feuille = formsoin.lire();
  }
  formsoin.activerEnregistrement(false);

  const QString situation = feuille.situationParcours;
  if (situation != QLatin1String("Hors parcours - S") && fac.aideacquiscomp && !feuille.tiersPayantAMO) {
    if (!questionTiersPayant(QStringLiteral("Patient entrant dans le cadre de l'aide à l'acquisition d'une "
                                            "complémentaire : vous pouvez faire du tiers payant.")))
      return std::nullopt;
    feuille = formsoin.lire();
  }
  if (situation == QLatin1String("Urgence - U") && !feuille.tiersPayantAMO) {
    if (!questionTiersPayant(QStringLiteral("Acte effectué en urgence : vous pouvez faire du tiers payant.")))
      return std::nullopt;
    feuille = formsoin.lire();
  }
  return feuille;
}

bool EnregistrementFeuille::carteCPSPresente(const caresheet::LectureFormsoin& feuille) {
  cards::EtatCartes& c = ctx_.cartes;
  if (!feuille.modeFSE || feuille.signatureDesynchronisee() || lectures_.TestPresenceCPS() == 1) return true;
  apres_.Curseur(true);
  const QString porteur = NomPorteur(ctx_);
  cards::cps::EffacerPin(c.codeporteur);
  c.codeporteur = cards::cps::PinVide();
  c.codeporteurvalide = false;
  lectures_.CodePin();
  lectures_.LectureCPS();
  apres_.Curseur(false);
  bool memeCarte = false;
  if (c.codeporteurvalide && c.cps.situec != 0) {
    memeCarte = NomPorteur(ctx_) == porteur;
    if (!memeCarte)
      ctx_.dialogues.message(kTitre, QStringLiteral("Erreur la carte CPS a été échangée : vérifiez puis "
                                                    "enregistrez à nouveau la feuille de soins"));
  } else {
    ctx_.dialogues.message(
        kTitre, QStringLiteral("Erreur carte CPS : relisez la carte puis enregistrez à nouveau la feuille de soins"));
  }
  if (!memeCarte) {
    ctx_.dialogues.message(kTitre, QStringLiteral("ATTENTION !! Vous DEVEZ relire votre carte CPS : ou bien passez "
                                                  "en mode désynchronisé !!"));
    reactiver();
    return false;
  }
  return true;
}

void EnregistrementFeuille::preparerActes() {
  sheet::facture& fac = ctx_.feuille.facfse;
  apres_.Curseur(true);
  ctx_.scrutation.scrutationvitale = false;
  ctx_.scrutation.scrutationcps = false;
  if (ctx_.cartes.praticien.specialiteparcours) {
    const caresheet::LectureFormsoin feuille = f_.facturation().lire();
    const rules::parcours::ListeSituations liste{feuille.situationsParcours, feuille.indexSituationParcours};
    rules::parcours::ReporterParcoursActes(ctx_, caresheet::FeuilleEnSaisie(ctx_),
                                           liste.est(rules::parcours::Situation::NonConcerne), cartes_.ame());
  }

  // The free-care qualifier "L" on the acts that have none.
  if (fac.smgfse == QLatin1String("O") && fac.montantsmg.centimes() > 0 &&
      !ctx_.feuille.saisiefse[0].prestasaisie.isEmpty()) {
    for (int l = 0; l <= sheet::DerniereLigne && l < 201; ++l) {
      const sheet::lignesaisie& ligne = ctx_.feuille.saisiefse[static_cast<std::size_t>(l)];
      if (sheet::FinDesLignes(ligne)) break;
      if (ligne.prestasaisie.isEmpty()) continue;
      for (const qint16 k : ligne.prestfac) {
        if (k <= 0 || k > sheet::DernierEmplacement) continue;
        sheet::prestation_facturee& a = fac.prest[static_cast<std::size_t>(k)];
        if (a.qualifdep.trimmed().isEmpty()) a.qualifdep = QStringLiteral("L");
      }
    }
  }
}

std::optional<QList<qint32>> EnregistrementFeuille::stocker(Stockage& stockage, const ReglagesFacture& reglages,
                                                            ClassementXML& fichierXML) {
  EtapesFeuilleFormsoin etapes(f_, reglages);
  ServicesMiseEnForme services{etapes, entete_, stockage, &reglement_};
  const int r = EnregistrerFacture(f_, cartes_, lectures_, services);
  fichierXML(r == 1 ? EtapeEnregistrementXML::Faite : EtapeEnregistrementXML::Abandonnee);
  ctx_.factures.constructeurs.miseenformeencours = false;
  // 0 (the practitioner card removed) stores nothing either: stop as on a refusal.
  if (r != 1) {
    reactiver();
    return std::nullopt;
  }
  QList<qint32> numeros;
  for (int i = 1; i <= ctx_.factures.constructeurs.nbfse; ++i)
    numeros << ctx_.feuille.facfse.ident.nofse[static_cast<std::size_t>(i)];
  return numeros;
}

QList<qint32> EnregistrementFeuille::signer(Stockage& stockage, const QList<qint32>& numeros,
                                            const ReglagesFacture& reglages) {
  QList<qint32> signees;
  const caresheet::LectureFormsoin feuille = f_.facturation().lire();
  if (!feuille.signatureNormale() && !feuille.signatureDesynchronisee()) return signees;
  apres_.Curseur(true);
  for (int i = 1; i <= numeros.size(); ++i) {
    ctx_.factures.constructeurs.indexfse = static_cast<qint16>(i);
    const qint32 numero = numeros[i - 1];
    // A retry reads the invoice again: it may have changed meanwhile.
    const Stockage::Ecrit* ecrit = stockage.Ecrits(numero);
    for (;;) {
      const bool signee = apres_.SignerFSE(numero, ecrit);
      ecrit = nullptr;
      if (numero != 0) apres_.StockerGroupesSTS(numero, reglages);
      if (signee) {
        signees << numero;
        break;
      }
      apres_.Curseur(false);
      // Non by default: Enter must not start one signing attempt after another.
      if (ctx_.dialogues.message(kTitre,
                                 QStringLiteral("Signature impossible pour la Feuille de soins ") + NumeroTexte(numero) +
                                     QStringLiteral(" Voulez-vous réessayer ?"),
                                 Dialogues::Icone::Critique, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
        break;
    }
  }
  return signees;
}

void EnregistrementFeuille::annoncer(const QList<qint32>& numeros, const QList<qint32>& signees,
                                     const ReglagesFacture& reglages) {
  // Said without a box (a failed signing had its own).
  {
    QList<qint32> nonSignees;
    for (const qint32 n : numeros)
      if (!signees.contains(n)) nonSignees << n;
    if (ctx_.services.facturation.annonceEtat)
      ctx_.services.facturation.annonceEtat(AnnonceEnregistrement(signees, nonSignees));
  }
  if (ctx_.feuille.facfse.mttotal.centimes() > 0) recus(numeros, reglages);
  brouillon(numeros.value(0));
  const caresheet::LectureFormsoin feuille = f_.facturation().lire();
  ctx_.feuille.enregistrement.montantapayer = feuille.soldeAPayer;

  if (reglages.opapfse != 0) {
    const QString defaut = feuille.modeFSE && !ctx_.cartes.sanslecteur
                               ? QStringLiteral("Vous pouvez rendre la carte VITALE à votre patient.")
                               : QString();
    const QString fin = reglages.messagefin.value_or(defaut);
    apres_.Curseur(false);
    QString texte = numeros.size() == 1 ? QStringLiteral("La création de la feuille de soins ")
                                        : QStringLiteral("La création des feuilles de soins ");
    for (const qint32 n : numeros) texte += NumeroTexte(n) + QStringLiteral("  ");
    ctx_.dialogues.message(kTitre, texte + CRLF + QStringLiteral("est terminée.") + CRLF + CRLF + fin);
  }
}

void EnregistrementFeuille::apresStockage(const QList<qint32>& numeros, const ReglagesFacture& reglages) {
  caresheet::FormsoinFacture& formsoin = f_.facturation();
  if (ctx_.feuille.formsoin.nouveauprescripteur) f_.EnregistrerPrescripteurSaisi();
  // After the sheet's unit of work committed: a failure is said and the save
  // goes on, since saving the sheet again would bill it twice.
  if (ctx_.cartes.praticien.specialiteparcours) {
    try {
      caresheet::LectureFormsoin feuille = formsoin.lire();
      if (feuille.jeSuisMedecinTraitant) apres_.ProposerMedecinTraitant();
      feuille = formsoin.lire();
      if (feuille.autreMedecinTraitant) apres_.MajMedecinTraitant(feuille.nomOriente, feuille.prenomOriente);
    } catch (const Erreur& err) {
      ctx_.dialogues.message(kTitre, QStringLiteral("Le médecin traitant du patient n'a pas pu être enregistré : ") +
                                         err.description(),
                             Dialogues::Icone::Exclamation);
    }
  }
  // Once per sheet: the report carries every act line and the sheet's
  // total, so once per invoice would append them again. After the sheet's
  // unit of work committed, a failure of the practice program's database is
  // said and the save goes on, since saving it again would bill it twice.
  if (!numeros.isEmpty()) {
    try {
      apres_.ReporterActesDossierPatient(numeros.first());
    } catch (const Erreur& err) {
      ctx_.dialogues.message(kTitre,
                             QStringLiteral("Les actes de la feuille de soins n'ont pas pu être reportés dans le "
                                            "dossier du patient : ") +
                                 err.description(),
                             Dialogues::Icone::Exclamation);
    }
  }
  // The payment rows were written with the invoices; the mode question was asked before.
  if (reglages.lienlb2035 == 1) {
    if (formsoin.lire().comptabiliserLb2035) apres_.TransfertFSELb2035();
  } else if (ctx_.feuille.formsoin.nouvellebanque) {
    f_.EnregistrerBanqueSaisie();
  }
}

void EnregistrementFeuille::nouvelleFeuille(const ReglagesFacture& reglages) {
  caresheet::FormsoinFacture& formsoin = f_.facturation();
  cards::EtatCartes& c = ctx_.cartes;
  const int noupatient = reglages.noupatient;
  if (reglages.avecdre == 1 || reglages.tpmut == 1 || noupatient == 1 ||
      (noupatient == 0 && formsoin.lire().modeDegrade()) || ctx_.feuille.facfse.abandonpatient) {
    f_.RazIdentitePatient();
    cards::rights::RazDonneesComplementaire(ctx_, ctx_.feuille.facfse, cartes_);
    c.benec = 0;
  }
  if (reglages.dumpAll != 0)
    apres_.AnalyseMemoire(true);
  else if (reglages.dumpLast != 0)
    apres_.AnalyseMemoire(false);

  f_.InitialiserFeuilleSoins();
  f_.BasculerPanneauActes();
  f_.AfficherMalade();
  f_.ViderPartieReglement();
  ctx_.scrutation.scrutationvitale = true;
  apres_.Curseur(false);
  ctx_.feuille.formsoin.nouveauprescripteur = false;
  ctx_.scrutation.importxmlencours = false;
  formsoin.afficherOnglet(1);
  formsoin.activerEnregistrement(false);
}

void EnregistrementFeuille::recus(const QList<qint32>& numeros, const ReglagesFacture& reglages) {
  for (int i = 0; i < numeros.size(); ++i) {
    ctx_.factures.constructeurs.indexfse = static_cast<qint16>(i + 1);
    int mode = reglages.oprecu;
    if (mode == 1)
      mode = ctx_.dialogues.message(kTitre,
                                    QStringLiteral("Voulez-vous éditer un reçu pour la feuille de soins ") +
                                        NumeroTexte(numeros[i]) + QStringLiteral(" ?"),
                                    Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui
                 ? 0
                 : -2;  // No: filled only, with its kept copy
    if (mode == 0 || mode == 2 || mode == 3) apres_.Recu(mode, numeros[i]);
    else if (mode == -2) apres_.Recu(2, numeros[i]);
    if ((mode == 2 || mode == 3 || mode == -2) && reglages.sauvegarderecu == 1) {
      const QString dossier = ctx_.espace.chemin(reglages.cheminsauvegarderecu);
      const QString recu = ctx_.espace.chemin(QStringLiteral("recu.rtf"));
      if (QFileInfo(dossier).isDir() && QFile::exists(recu)) {
        const QString copie = QDir(dossier).filePath(QStringLiteral("fse%1.rtf").arg(numeros[i], 6, 10, QLatin1Char('0')));
        QFile::remove(copie);
        QFile::copy(recu, copie);
      }
    }
  }
}

void EnregistrementFeuille::brouillon(qint32 premiereFSE) {
  if (ctx_.parametres.brouillonsactifs == 0 || ctx_.idpatientcourant == 0) return;
  apres_.ProposerSuppressionBrouillon(ctx_.idpatientcourant, premiereFSE, ctx_.feuille.facfse.datfse);
}

}  // namespace velorand::invoice
