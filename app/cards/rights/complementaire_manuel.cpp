/*
 * Holds the manual entry of a complementary contract and records it on the sheet and the card
 * data. The boxes are plain members that the window fills; ok checks them, finds the contract and
 * its convention, builds the new record on a copy, and writes only once no question or check
 * remains but the card's own refusal. SaisirComplementaireManuel runs one entry from construction
 * to result. ForcerCMU first has the CMU choice made and stored, because the entry's constructor
 * and ok both read it from the context.
 */
#include "cards/rights/complementaire_manuel.h"

#include "cards/lecture_cartes.h"
#include "cards/rights/choix_cmu.h"
#include "rules/complementaires/choix_convention.h"
#include "rules/complementaires/donnees_carte.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/rights/forcages.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/outils_texte.h"
#include "common/saut_ligne.h"
#include "data/bases.h"

#include <QSqlRecord>

namespace velorand::cards::rights {

namespace {

const QString kTitre = QStringLiteral("Velorand");

// Numeric text on `chiffres` digits; any other text as it stands.
QString surChiffres(const QString& t, int chiffres) {
  // Empty, non-numeric or negative text comes back unchanged. The width is a minimum: on 3 digits
  // "7" becomes "007", while "1234" keeps its four digits.
  bool ok = false;
  const qlonglong v = t.trimmed().toLongLong(&ok);
  if (!ok || v < 0) return t;
  return QStringLiteral("%1").arg(v, chiffres, 10, QLatin1Char('0'));
}

}  // namespace

SaisieComplementaireManuelle::SaisieComplementaireManuelle(ContexteApplication& ctx, FenetresDroits& fenetres,
                                                           FeuilleDroits& feuille, const QString& proposition)
    : ctx_(ctx), fenetres_(fenetres), feuille_(feuille) {
  Command4Tag = QStringLiteral("0");
  Text2 = proposition.left(10);
  // The attestation box starts ticked except for CMU caisse, which ok lets through without an
  // attestation.
  Check2 = !ctx_.complementaires.cmu.cmucaisse;
  choisirOnglet(0);
}

// Choosing a tab overwrites boxes: the first puts "RO" in Text3, the second empties Text3 and
// Text11. Code that fills these boxes must therefore choose the tab beforehand. Any other index
// returns before onglet_ changes.
void SaisieComplementaireManuelle::choisirOnglet(int index) {
  if (index == 0) {
    Text3 = QStringLiteral("RO");
    Text3Enabled = false;
    Text4Visible = Text6Visible = false;
    Text11Visible = true;
    Text12Visible = Text13Visible = false;
  } else if (index == 1) {
    Text3.clear();
    Text3Enabled = true;
    Text4Visible = Text6Visible = true;
    Text11Visible = false;
    Text11.clear();
    Text12Visible = Text13Visible = true;
  } else {
    return;
  }
  onglet_ = index;
}

void SaisieComplementaireManuelle::majDomaineHote() {
  // A call made while another is running returns at once instead of nesting.
  if (occupe_) return;
  occupe_ = true;
  // The case is ignored, so "ro" disables Text4 and Text6 just as "RO" does.
  const bool actifs = Text3.toUpper() != QLatin1String("RO");
  Text4Enabled = Text6Enabled = actifs;
  occupe_ = false;
}

void SaisieComplementaireManuelle::Text2_PerteFocus() { majDomaineHote(); }

void SaisieComplementaireManuelle::Text3_PerteFocus(bool choixConventionVisible) {
  // The convention choice shown meanwhile: nothing to do until it closes.
  if (!choixConventionVisible && !rules::complementaires::ChoixConventionVisible()) majDomaineHote();
}

void SaisieComplementaireManuelle::Text5_PerteFocus() { Text5 = surChiffres(Text5, 2); }
void SaisieComplementaireManuelle::Text6_PerteFocus() { Text6 = surChiffres(Text6, 3); }

void SaisieComplementaireManuelle::Text7_DoubleClic() {
  const EtatCartes& c = ctx_.cartes;
  const int pos = c.positions.posnirassure;
  // No assured group or no such field: the box stays as it is.
  if (pos < 0 || pos >= c.vitale.assure.champs.size()) return;
  // 15 characters is also the width ok gives this identifier in the sheet's record.
  Text7 = c.vitale.assure.champs[pos].left(15);
}

bool SaisieComplementaireManuelle::DateBoite(QString& texte) {
  // The caller's text is rewritten even when the result then proves not to be a valid date.
  texte = FormateDateSaisie(texte);
  return LireDateSaisie(texte).isValid();
}

// Fills the boxes from the current patient's record. Without a database, a current patient or a
// matching row, every box and the tag stay as they were.
void SaisieComplementaireManuelle::donneesFiche() {
  if (!ctx_.bases || ctx_.idpatientcourant <= 0) return;
  QSqlQuery q = ctx_.bases->executer(
      QStringLiteral("select identmutuelle, noadhermut, routagefluxAMC, domaineAMC, traitementAMC, "
                     "hotegestionnaireAMC, aiguillageSTS, datefinmutuelle, datedebutcomp from patient where "
                     "identifiant = ?"),
      {ctx_.idpatientcourant});
  if (!q.next()) return;
  // Columns are read by position, 0 to 8 in the order of the select, so the query and the indexes
  // below must change together.
  auto t = [&](int i) { return NZChaine(q.value(i)); };
  Text2 = t(0).left(10);
  Text1 = t(1).trimmed().left(8);
  // The tag "1" marks the boxes as coming from the patient record: ok then no longer demands the
  // attestation box and adds no "N" forcing.
  Command4Tag = QStringLiteral("1");
  const QString routage = t(2).trimmed();
  if (routage.isEmpty()) {
    choisirOnglet(0);
    Text3 = QStringLiteral("RO");
  } else {
    // The tab is chosen before Text3 is filled, because choosing it empties Text3.
    choisirOnglet(1);
    Text3 = t(2).left(2);
  }
  // A blank domain or host leaves its box as it was. The treatment code is copied even when empty,
  // and ok then gives it a default.
  if (!t(3).trimmed().isEmpty()) Text4 = t(3).left(20);
  Text5 = t(4).left(2);
  if (!t(5).trimmed().isEmpty()) Text6 = t(5).left(3);
  Text10 = t(6).left(1);
  // A missing or unreadable date likewise leaves the date box untouched.
  const QDate fin = data::BasesDonnees::lireDate(q.value(7));
  if (fin.isValid()) Text9 = fin.toString(QStringLiteral("dd/MM/yyyy"));
  const QDate debut = data::BasesDonnees::lireDate(q.value(8));
  if (debut.isValid()) Text8 = debut.toString(QStringLiteral("dd/MM/yyyy"));
}

bool SaisieComplementaireManuelle::refuser(const QString& message) {
  ctx_.dialogues.message(kTitre, message);
  return false;
}

bool SaisieComplementaireManuelle::ok() {
  // After closing, a further call repeats the first answer without recording anything again.
  if (ferme_) return accepte_;
  ContexteApplication& ctx = ctx_;
  const EtatCartes& c = ctx.cartes;
  const sheet::facture& f = feuille_.etat.facfse;
  const rules::ChoixCMU& cmu = ctx.complementaires.cmu;

  // Upper-cased before the check, so a typed "m" passes as "M".
  Text10 = Text10.toUpper();
  static const QStringList kAiguillages{QString(), QStringLiteral(" "), QStringLiteral("4"), QStringLiteral("8"),
                                        QStringLiteral("M"), QStringLiteral("R")};
  if (!kAiguillages.contains(Text10)) return refuser(QStringLiteral("Code aiguillage STS invalide"));
  // The default is written into the box itself and stays there even if a later check refuses the
  // entry.
  if (Text5.isEmpty()) Text5 = feuille_.cases.forcerCMU() ? QStringLiteral("62") : QStringLiteral("01");
  if (Text8.isEmpty())
    return refuser(QStringLiteral("Saisissez une date de début de validité pour le contrat complémentaire"));
  const QDate debut = LireDateSaisie(Text8);
  if (!debut.isValid()) return refuser(QStringLiteral("Date de début de validité invalide"));
  const QDate fin = LireDateSaisie(Text9);
  if (!fin.isValid()) return refuser(QStringLiteral("Date de fin de validité invalide"));

  // What an accepted entry records, made on a copy of the sheet's record.
  sheet::complemebtairemutuelle cc = f.cc;
  // Provisional: the number of the contract found replaces it further down.
  cc.noamc = sheet::Fixe(Text11, 10);

  // The reference date of the rights; a category without a rule keeps the latest act date.
  const QDate dernier = feuille_.cartes.dateDernierActe();
  QDate reference = dernier;
  {
    QDate sortie = dernier;
    // The computed date is used only when the call returns 1 and the date is valid; otherwise the
    // latest act date stands.
    if (ChoisirDateDroits(dernier, f.datpres, f.datfse, c.praticien.categoriepraticien,
                          SpecialiteSituationCourante(c.cps), !feuille_.cartes.actserie(), dernier, sortie,
                          c.vitale.assure.regime, feuille_.etat.presenceactedentaire) == 1 &&
        sortie.isValid())
      reference = sortie;
  }
  // Both bounds are inclusive: a contract that starts or ends on the reference day itself is
  // accepted.
  if (debut > reference)
    return refuser(QStringLiteral("Contrat complémentaire et date de début postérieure à la date de référence"));
  if (fin < reference)
    return refuser(QStringLiteral("Contrat complémentaire et date de fin antérieure à la date de référence"));
  // All five conditions must hold for the refusal, so a ticked attestation, data from the patient
  // record, a DRE without FSE or CMU caisse is each enough to pass.
  if (f.ident.fsevalid == QLatin1String("O") && Command4Tag == QLatin1String("0") && !Check2 &&
      !feuille_.cases.dreSansFse() && !cmu.cmucaisse)
    return refuser(QStringLiteral("Vous devez valider qu'une attestation a été présentée pour faire un tiers payant "
                                  "sur la part complémentaire"));

  SourceDroits sourceContrat{ctx, feuille_.etat, feuille_.cartes};
  // The convention key: its form "1", then the typed convention type and secondary criterion.
  const QString cle = QStringLiteral("1") + Text12 + Text13;
  const rules::complementaires::ContratTrouve trouve =
      ChargerContratBeneficiaire(sourceContrat, c.benec, reference, Text2, Text3, Text11, cle);
  const QString inconnu =
      QStringLiteral("Attention : Le numéro de contrat complémentaire n'est pas connu dans la table des conventions.");
  if (!trouve.trouve) {
    const auto r = ctx.dialogues.message(
        kTitre,
        Lignes({inconnu, QStringLiteral("Pas de tiers payant sur part AMC ni de DRE possible"),
                QStringLiteral("Voulez-vous accéder à la table des conventions pour créer ce contrat ?")}),
        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler, 1);
    // Even after the editor has been opened the entry stays open: the user presses OK again and
    // the lookup is made afresh.
    if (r == Dialogues::Oui) fenetres_.editeurConventions(Text2);
    return false;
  }
  cc.noamc = sheet::Fixe(trouve.noamc, 10);
  const std::optional<rules::complementaires::Convention> conv =
      ctx.bases ? rules::complementaires::LireConvention(*ctx.bases, trouve.numeroconvention) : std::nullopt;
  if (!conv) {
    // Without its row the convention's values cannot be recorded: the entry stays open.
    ctx.dialogues.message(kTitre, Lignes({inconnu, QStringLiteral("Pas de tiers payant sur part AMC possible")}),
                          Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler);
    return false;
  }
  cc.criteresecondaire = sheet::Fixe(conv->criteresecondaire, 9);
  cc.typeconvention = sheet::Fixe(conv->typeconvention, 2);
  cc.typecontrat = sheet::Fixe(conv->typecontrat, 2);
  // A convention without an operator keeps the one copied from the sheet.
  if (!conv->oper.isEmpty()) cc.operateurreglement = sheet::Fixe(conv->oper, 10);
  const QString contratAME = ctx.complementaires.numcontratame;
  // The first matching case decides. The practitioner's setting, an "N" on the convention or the
  // AME contract turns STS off; otherwise it is on without a Vitale card read, and with one only
  // if dispositionvitale is above 0. The result stays local until the entry is accepted.
  bool utilisationSTS = false;
  if (!c.praticien.utilisationSTSpraticien)
    utilisationSTS = false;
  else if (conv->activationsts == QLatin1String("N"))
    utilisationSTS = false;
  else if (Text2 == contratAME)
    utilisationSTS = false;
  else if (!c.vitalelue)
    utilisationSTS = true;
  else
    utilisationSTS = c.positions.dispositionvitale > 0;

  // The management mode of this entry is the one its switch code is checked against.
  const int mode = trouve.modegestion;
  const int attestation = Check2 ? 1 : 0;
  // Without a positive convention number, the fields set in this block keep the values copied from
  // the sheet.
  if (trouve.numeroconvention > 0) {
    cc.contrat = sheet::Fixe(SansBlancsFinaux(Text2), 10);
    QString code;
    rules::complementaires::EntreeAiguillageSTS sts;
    sts.genre = 4;
    sts.attestation = attestation;
    sts.numeroconvention = trouve.numeroconvention;
    sts.codesaisi = Text10;
    sts.codeconvention = conv->aiguillageSTS;
    sts.attestationpapier = conv->attestationpapier;
    sts.activationsts = conv->activationsts;
    sts.modegestion = mode;
    rules::complementaires::ControleAiguillageSTS(&ctx.dialogues, sts, code);
    cc.aiguillage = sheet::Fixe(code, 1);
    // The box takes the checked code as well, because the card data below are filled from the
    // boxes and not from cc.
    Text10 = code;
    cc.contratEDI = sheet::Blancs(19);
    cc.modegestion = static_cast<qint16>(mode);
    cc.domaine = sheet::Fixe(
        rules::complementaires::DomaineConvention(*conv, Text3.toUpper(), Text6, Text4.toUpper(), attestation), 20);
    cc.hote = sheet::Fixe(
        rules::complementaires::HoteConvention(*conv, Text3.toUpper(), Text6, Text4.toUpper(), attestation), 3);
    rules::complementaires::EntreeDonneesAMC e;
    e.modegestion = mode;
    // "Données Fiche" keeps "1" in its tag: it crosses as the Boolean it stands for.
    e.attestation = attestation | rules::complementaires::VariantVrai(QVariant(Command4Tag == QLatin1String("1")));
    e.indicateursaisi = Text5;
    e.attestationpapier = conv->attestationpapier;
    e.typeaccord = conv->typeaccord;
    e.topcmu = f.topcmu;
    e.cmu = cmu;
    e.contrat = cc.contrat;
    e.contratAME = contratAME;
    e.ameCoche = feuille_.cartes.ame();
    // Still the value copied from the sheet, as the new one is set only after DonneesAMCCarte has
    // answered.
    e.piecejustif = cc.piecejustif;
    const QString indicateur = rules::complementaires::DonneesAMCCarte(ctx.dialogues, e);
    cc.indictrt = sheet::Fixe(indicateur, 2);
    // The box gets the two-digit form that goes to the card data: an indicator "1" becomes "01".
    Text5 = surChiffres(indicateur, 2);
    cc.noadherent = sheet::Fixe(Text1.toUpper(), 8);
    cc.Routage = sheet::Fixe(
        rules::complementaires::RoutageConvention(*conv, Text3.toUpper(), Text6, Text4.toUpper(), attestation), 2);
    cc.piecejustif = !Check2 && c.vitalelue && cmu.cmucaisse ? QStringLiteral("4") : QStringLiteral("2");
    cc.typeservice = sheet::Blancs(10);
    cc.service = sheet::Blancs(10);
    cc.identifiantassureAMC = sheet::Fixe(Text7.toUpper(), 15);
  }
  // Corrects the value set above. For a current patient with the attestation unticked, "2" becomes
  // "0"; "4" (Vitale read and CMU caisse) stays, and so does the "2" of a ticked attestation.
  if (ctx.idpatientcourant > 0 && !Check2 && (!c.vitalelue || !cmu.cmucaisse)) cc.piecejustif = QStringLiteral("0");
  // The question comes before anything is written.
  if (Check3) {
    const std::optional<QString> referencePec =
        fenetres_.saisie(QStringLiteral("Saisissez la référence de prise en charge par l'Assurance complémentaire"));
    // Cancelling the prompt does not stop the entry: the reference is then recorded from an empty
    // text.
    cc.referencejustif = sheet::Fixe(referencePec ? referencePec->toUpper() : QString(), 16);
  }
  cc.nonaccordAMO = Check4 ? QStringLiteral("D") : QStringLiteral(" ");

  // Recording: the card data first (a typed value it cannot store refuses the
  // entry and leaves the card as it was), then the sheet.
  sheet::facture& fw = feuille_.etat.facfse;
  // Kept so that the sheet's record can be put back if the card data refuse the entry.
  const sheet::complemebtairemutuelle avant = fw.cc;
  fw.cc = cc;
  // Beneficiaries count from 1: with three on the card, 1 to 3 are accepted. Outside that range
  // the card step is skipped and the sheet is still recorded.
  if (c.benec >= 1 && c.benec <= c.vitale.benef.size()) {
    try {
      SourceDroits source{ctx, feuille_.etat, feuille_.cartes};
      // The typed text as it stands: its length, trailing blanks included, chooses the AMC case.
      ContratSaisi saisie{Text2, Text1, Text3, Text4, Text5, Text6, Text8, Text9, Text10};
      AppliqueContratComplementaire(source, c.benec, dernier, saisie, QString());
    } catch (const Erreur& e) {
      // Neither the STS setting, the manual contract nor the forcing has been touched yet, so
      // restoring cc is enough to undo the sheet's side.
      fw.cc = avant;
      return refuser(e.description());
    }
  }
  if (!Text2.isEmpty()) fw.abandonpatient = true;
  ctx.cartes.praticien.utilisationSTS = utilisationSTS;
  contrat_ = Text2;
  ctx.complementaires.contratmanuel = Text2;
  // Reads the management mode just recorded, so it has to come after cc is written to the sheet.
  if (Command4Tag == QLatin1String("0") && fw.cc.modegestion == 1) AjouteForcageAMO(fw, QStringLiteral("N"));
  AfficheIndicateursComplementaire(fw, feuille_.cartes);
  // The workstation's own AME contract, not one fixed number: a workstation
  // set to another AME contract would otherwise never get its AMO box.
  if (SansBlancsFinaux(Text2) == contratAME && !feuille_.cases.tiersPayantAMO()) feuille_.cases.cocherTiersPayantAMO();
  // With management mode 2, the DRE box is ticked only while the first entry line has no
  // prestasaisie.
  if (fw.cc.modegestion == 2 && feuille_.etat.saisiefse[0].prestasaisie.isEmpty()) feuille_.cases.cocherDRE();
  accepte_ = true;
  ferme_ = true;
  return true;
}

void SaisieComplementaireManuelle::annuler() {
  // An entry already accepted cannot be undone by a later cancel or by the close box.
  if (ferme_) return;
  ferme_ = true;
  accepte_ = false;
}

// Runs one manual entry and returns the accepted contract; a cancelled entry gives an empty text.
QString SaisirComplementaireManuel(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille,
                                   const QString& proposition, const QString& routage) {
  SaisieComplementaireManuelle saisie(ctx, fenetres, feuille, proposition);
  // Set after construction, which has already put "RO" in Text3; an empty routing leaves that in
  // place.
  if (!routage.isEmpty()) saisie.Text3 = routage;
  fenetres.compManuel(saisie);
  // Annuler, the close box, or a form left open: cancelled.
  if (!saisie.ferme()) saisie.annuler();
  const QString contrat = saisie.contrat();
  // Clears the shared manual contract, so that one left by an earlier entry does not outlive a
  // cancelled one.
  if (contrat.isEmpty()) ctx.complementaires.contratmanuel.clear();
  return contrat;
}

// The dialog works on copies, so the context and the sheet change only in AppliquerChoixCMU, once
// the window has returned. False means cancelled, a refused accord included.
bool ChoisirCMU(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille) {
  sheet::facture& f = feuille.etat.facfse;
  DialogueCMU dialogue(ctx.dialogues, ctx.complementaires.cmu, f.topcmu);
  fenetres.choixCMU(dialogue);
  if (!dialogue.ferme()) dialogue.annuler();
  return AppliquerChoixCMU(dialogue.resultat(), ctx.complementaires.cmu, f, feuille.cartes);
}

// True means that the CMU choice was completed; cancelling the manual entry that follows does not
// change this answer.
bool ForcerCMU(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille) {
  if (!ChoisirCMU(ctx, fenetres, feuille)) return false;
  const rules::ChoixCMU& cmu = ctx.complementaires.cmu;
  const bool ro = cmu.cmucaisse || (cmu.cmureferencee && !cmu.cmuenvoidirect);
  // The number proposed follows the choice just stored: CMU caisse opens the entry on "99999997",
  // CMU référencée without direct sending on "88888888", both routed "RO".
  SaisirComplementaireManuel(ctx, fenetres, feuille, SansBlancsFinaux(ContratDuChoixCMU(cmu)),
                             ro ? QStringLiteral("RO") : QString());
  return true;
}

}  // namespace velorand::cards::rights
