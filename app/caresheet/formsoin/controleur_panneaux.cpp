// The controller's handlers of the prescription block, the payment panel,
// the sheet date and the "Situation" frame.
#include "caresheet/formsoin/affichage_droits.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/titre_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/touches_saisie.h"
#include "data/codes_praticien.h"
#include "data/orgadest.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand::caresheet {

namespace {

const QString Combobanque = N(formsoin::kBanqueEmettrice);
const QString Comboreglement = N(formsoin::kModeReglement);
const QString Check6 = N(formsoin::kPrescripteurSalarieBenevole);
// Caption of the unticked box. While the box is ticked, SaisieRPPS::legendeCase builds the caption
// from the sheet instead.
const QString LegendeCheck6 = QStringLiteral("RPPS/salarié/ bénévole");

// Prescriber specialities whose acts take the listed rate.
bool specialiteListee(int code) {
  for (int c : {7, 18, 19, 36, 70, 77})
    if (c == code) return true;
  return false;
}

}  // namespace

// Registers the handlers with the model. The lambdas capture this, so the controller has to live
// as long as modele_ can raise events. Writes made by the program raise the handlers too, and
// several methods below save or reset a flag around such a write for that reason.
void ControleurFormsoin::brancherPanneaux() {
  ModeleFormsoin& m = modele_;
  // ---- prescription block
  m.brancher(N(formsoin::kDatePrescription), Evenement::Change, [this](const QString& nom) {
    // Normalises the box first: the text read back on the next line is the rewritten form, and
    // that form goes to the sheet.
    dateSaisie(nom);
    const QString t = modele_.c(nom).texte;
    // A text that is no date empties datpres, so the sheet does not keep the previous date while
    // the box shows something else.
    ctx_.feuille.facfse.datpres = LireDateSaisie(t).isValid() ? t : QString();
  });
  m.brancher(N(formsoin::kIdentifiantPrescripteur), Evenement::Change, [this](const QString& nom) {
    const QString t = modele_.c(nom).texte;
    ctx_.feuille.facfse.idprescripteur = t;
    // A wrong identifier is kept, in red: the invoice check refuses it.
    modele_.definirRouge(nom, ControleNumeroIdentification(t) < 0 ||
                                  ControleLongueurIdentifiant(t, ctx_.cartes.cps.situec) < 0);
  });
  // Pricing waits until a box of this array loses the focus; the Change handlers above store the
  // value without pricing again at each keystroke.
  m.brancher(N(formsoin::kSaisiesPrescripteur), Evenement::LostFocus, [this](const QString&) { recalculer(); });
  m.brancher(N(formsoin::kListePrescripteurs), Evenement::Change, [this](const QString& nom) {
    // Asks EnregistrerPrescripteurSaisi to add the name at the next save.
    etat().nouveauprescripteur = true;
    ctx_.feuille.facfse.nomprescrip = modele_.c(nom).texte;
  });
  m.brancher(N(formsoin::kListePrescripteurs), Evenement::Click, [this](const QString& nom) {
    const EtatControle& c = modele_.c(nom);
    // A negative index means that no entry is selected; the identifier and the name then stay as
    // they are.
    if (c.index < 0) return;
    const QString texte = c.elements.value(c.index);
    const qint32 ident = NZEntier(c.donnees.value(c.index));
    // The list holds the identifier as a number, which drops leading zeros, so it is padded back
    // to nine digits: 12345678 becomes "012345678". The write raises that box's Change handler,
    // which stores the text in the sheet and sets the colour.
    modele_.definirTexte(N(formsoin::kIdentifiantPrescripteur), QStringLiteral("%1").arg(ident, 9, 10, QLatin1Char('0')));
    ctx_.feuille.facfse.nomprescrip = texte;
  });
  m.brancher(Check6, Evenement::Click, [this](const QString&) {
    // Ticking opens the dialog, and the fields are filled there. Unticking falls through and
    // clears the five fields the dialog fills, so no trace of the former prescriber stays in the
    // invoice.
    if (modele_.c(Check6).valeur == 1) {
      ouvrirRPPS();
      return;
    }
    facture& f = ctx_.feuille.facfse;
    f.speciaprescripteur = 0;
    f.prescripteursalarie = f.prescripteurbenevole = false;
    f.identstructureprescripteur.clear();
    f.rppsprescripteur.clear();
    modele_.definirLegende(Check6, LegendeCheck6);
  });
  m.brancher(N(formsoin::kSpecialitePrescripteur), Evenement::Click, [this](const QString& nom) {
    EtatFormsoin& e = etat();
    const EtatControle& c = modele_.c(nom);
    // Both answers are reset before anything can return early: with no selection, no database or
    // an unknown code, those of the previous speciality must not linger.
    e.specialiteprescripteurliste = e.specialiteprescripteurouvratp = false;
    if (c.index < 0) return;
    const qint32 code = NZEntier(c.donnees.value(c.index));
    e.specialiteprescripteurliste = specialiteListee(code);
    if (!ctx_.bases) return;
    QSqlQuery q = ctx_.bases->executer(QStringLiteral("select ouvratp from specialites where code = ?"), {code});
    // True is stored -1 by the old bases and 1 by ours: any value but 0.
    e.specialiteprescripteurouvratp = q.next() && NZEntier(q.value(0)) != 0;
  });

  // ---- payment panel
  m.brancher(Combobanque, Evenement::Change, [this](const QString&) {
    etat().nouvellebanque = true;
    etat().banquesaisie = modele_.c(Combobanque).texte;
    const int mode = modele_.c(Comboreglement).index;
    // The test for an empty bank matters. Choosing payment mode 0 empties the bank box, which
    // raises this handler; without the test the mode would jump straight back to 1. With a bank
    // typed, modes 0 and 3 become 1 and the others stay.
    if (!etat().banquesaisie.isEmpty() && (mode == 0 || mode == 3)) modele_.definirIndex(Comboreglement, 1);
  });
  m.brancher(Combobanque, Evenement::Click, [this](const QString&) {
    // A bank picked from the list is recorded for a later deletion or addition, but this handler
    // does not flag it as new.
    etat().banquesaisie = modele_.c(Combobanque).texte;
    const int mode = modele_.c(Comboreglement).index;
    if (mode == 0 || mode == 3) modele_.definirIndex(Comboreglement, 1);
  });
  m.brancher(Comboreglement, Evenement::Click, [this](const QString&) {
    const EtatControle& c = modele_.c(Comboreglement);
    // Mode 0 goes with no bank. Emptying the box also empties banquesaisie through its Change
    // handler.
    if (c.index == 0) modele_.definirTexte(Combobanque, QString());
    // The mode is recognised by the start of its caption, not by its index: rewording that list
    // entry would hide the collection date.
    const bool cheque = c.texte.startsWith(QStringLiteral("Chèque"));
    modele_.montrer(N(formsoin::kLegendeDateEncaissement), cheque);
    modele_.montrer(N(formsoin::kDateEncaissement), cheque);
    // Choosing the cheque mode puts today's date in the box, over any date typed there before.
    if (cheque) modele_.definirTexte(N(formsoin::kDateEncaissement), dateDuJour());
  });
  m.brancher(N(formsoin::kPayeur), Evenement::Change, [this](const QString&) {
    if (modele_.c(N(formsoin::kPayeur)).index > 1) {
      modele_.definirIndex(Comboreglement, 0);
      modele_.definirIndex(Combobanque, 0);
    }
  });
  m.brancher(N(formsoin::kMontantRegle), Evenement::Change, [this](const QString&) {
    // The amount is checked first, which sets its colour and the two payment buttons; then the
    // payer, mode and bank boxes follow the same text.
    crochets_->AfficherMontantsRembourses();
    InitialiserReglement();
  });
  m.brancher(N(formsoin::kBoutonsMonnaie), Evenement::Click, [this](const QString& nom) {
    // The button's index in its control array gives the direction: 0 goes to euros, any other to
    // francs. The button used is then hidden and its opposite shown.
    const bool versEuros = ModeleFormsoin::Tableau(nom).second == 0;
    modele_.montrer(N(formsoin::kBasculerEuros), !versEuros);
    modele_.montrer(N(formsoin::kBasculerFrancs), versEuros);
    etat().devisereglement = versEuros ? 1 : 0;
    const auto reste = LireMontantLocal(modele_.c(N(formsoin::kSoldeAPayer)).texte);
    // What is left to pay is the balance less what has been paid: a balance of 25.00 with 10.00
    // already paid proposes 15.00. A balance that cannot be read counts as zero.
    const Montant du = (reste ? *reste : Montant()) - ctx_.feuille.montantdejaregle;
    // The amount due is in the tariffs' currency, so it is converted from that one, 0 or 1, to the
    // payment currency just chosen. When both are 1 the currency does not change.
    const Montant montant = ConvertirDevise(du, ctx_.parametres.devisetarifs == 0 ? 0 : 1, etat().devisereglement);
    modele_.definirTexte(N(formsoin::kMontantRegle), MontantLocal(montant));
  });
  m.brancher(N(formsoin::kDateEncaissement), Evenement::Change, [this](const QString& nom) { dateSaisie(nom); });
  m.brancher(N(formsoin::kReglementPartiel), Evenement::Click, [this](const QString&) { regpar_Click(); });
  m.brancher(N(formsoin::kBoutonBrouillon), Evenement::Click, [this](const QString&) { Command5_Click(); });
  m.brancher(N(formsoin::kBoutonImprimerFeuille), Evenement::Click, [this](const QString&) { Command1_Click(); });
  m.brancher(N(formsoin::kBoutonImprimerActes), Evenement::Click, [this](const QString&) { Command2_Click(); });
  m.brancher(N(formsoin::kBoutonPartComplementaire), Evenement::Click, [this](const QString&) { BtnSTS_Click(); });

  // ---- sheet date
  m.brancher(N(formsoin::kDateFeuille), Evenement::Change, [this](const QString& nom) {
    // The box is rewritten before it is read, so a short form already counts as a date for the
    // sheet and for the pricing below.
    dateSaisie(nom);
    const QDate d = LireDateSaisie(modele_.c(nom).texte);
    // An invalid date keeps its serial 0 until corrected; the save refuses it.
    ctx_.feuille.facfse.datfse = d.isValid() ? d : QDate(1899, 12, 30);
    // The travel allowances and the rights are read at the sheet's date.
    if (d.isValid() && lignesUtilisees() > 0) recalculer();
  });

  // ---- Situation frame
  for (const char* nom : {formsoin::kRegime, formsoin::kCaisse, formsoin::kCentre})
    m.brancher(N(nom), Evenement::Click, [this](const QString&) { AfficherRegimeDestinataire(); });
  m.brancher(N(formsoin::kCodeCouverture), Evenement::Click, [this](const QString&) { AfficherDroitsBeneficiaire(); });
}

// Prices the sheet again and shows it. The order counts: the totals are built from the priced acts
// and write the amount paid into its box, and the last call reads that box to set its colour and
// the buttons.
void ControleurFormsoin::recalculer() {
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
  crochets_->AfficherMontantsRembourses();
}

// A date box's change: the short forms become dd/mm/yyyy; red while not a date.
void ControleurFormsoin::dateSaisie(const QString& nom) {
  const QString t = FormateDateSaisie(modele_.c(nom).texte);
  modele_.definirTexte(nom, t);
  // The colour is judged on the text as the box holds it after the rewrite, not on what was typed.
  modele_.definirRouge(nom, !LireDateSaisie(modele_.c(nom).texte).isValid());
}

void ControleurFormsoin::InitialiserReglement() {
  // Nothing to pay: who pays, how and from which bank do not apply.
  const bool montant = CadreReglementActif(modele_.c(N(formsoin::kMontantRegle)).texte);
  // The amount box is left out of this list: it has to stay open so that a sum can be typed and
  // the frame enabled again.
  for (const char* nom : {formsoin::kPayePar, formsoin::kPayeur, formsoin::kModeReglement, formsoin::kBanqueEmettrice, formsoin::kHorsPlace})
    modele_.activer(N(nom), montant);
}

// ---------------------------------------------------------------- prescriber

void ControleurFormsoin::ouvrirRPPS() {
  // Stays empty without a database; the dialog then opens with no speciality to choose from.
  QList<data::ElementListe> specialites;
  if (ctx_.bases) specialites = SpecialitesRPPS(*ctx_.bases);
  SaisieRPPS saisie(ctx_.feuille.facfse, specialites);
  const bool accepte = afficherRPPS && afficherRPPS(saisie);
  // A refused OK has already recorded the speciality; Annuler changes nothing more.
  if (saisie.specialiteValidee) ctx_.feuille.facfse.speciaprescripteur = *saisie.specialiteValidee;
  // Cancelling leaves the box ticked and the other fields untouched. An unset afficherRPPS counts
  // as a cancel too, which AfficherPrescripteur relies on.
  if (!accepte) return;
  if (saisie.refus()) return;
  // Writes the entry into the sheet and tells whether the box is to stay ticked.
  const bool garde = saisie.appliquer(ctx_.feuille.facfse);
  // The caption comes before the value: when the box is unticked just after, its Click handler
  // puts the default caption back, and that one must win.
  modele_.definirLegende(Check6, saisie.legendeCase());
  // Unticking clears the five fields and the caption.
  modele_.definirValeur(Check6, garde ? 1 : 0);
}

// Opens the dialog again for a box already ticked, where a plain click would untick it and clear
// the fields.
void ControleurFormsoin::Check6_ClicDroit() {
  if (modele_.c(Check6).valeur == 1) ouvrirRPPS();
}

void ControleurFormsoin::saiprescripteur0_DoubleClick() {
  const bool agrement = ctx_.parametres.agrementencours == 1;
  // Writing the box is enough to record the date, as its Change handler copies it into the sheet.
  modele_.definirTexte(N(formsoin::kDatePrescription), agrement ? QStringLiteral("16/01/2008") : dateDuJour());
}

// Fills the prescription block from the sheet. The sheet is read by reference, and each write
// raises the box's Change handler, which stores the value back into that same sheet.
void ControleurFormsoin::AfficherPrescripteur() {
  const facture& f = ctx_.feuille.facfse;
  ModeleFormsoin& m = modele_;
  // Saved because writing the name box raises the flag. Without this, showing a sheet would add
  // its prescriber to the database at the next save.
  const bool nouveau = etat().nouveauprescripteur;
  m.definirTexte(N(formsoin::kDatePrescription), f.datpres);
  m.definirTexte(N(formsoin::kListePrescripteurs), f.nomprescrip);
  m.definirTexte(N(formsoin::kIdentifiantPrescripteur), f.idprescripteur);
  // Showing the sheet's name is no typing.
  etat().nouveauprescripteur = nouveau;
  // One of these four fields is enough to tick the box. A speciality code alone is not, though
  // unticking clears it with the others.
  const bool rpps = f.prescripteursalarie || f.prescripteurbenevole || !f.rppsprescripteur.isEmpty() ||
                    !f.identstructureprescripteur.isEmpty();
  if (!rpps) {
    m.definirValeur(Check6, 0);
    m.definirLegende(Check6, LegendeCheck6);
  } else {
    // Built with no speciality list, as it serves here to compose the caption and is not shown.
    SaisieRPPS s(f, {});
    m.definirLegende(Check6, s.legendeCase());
    // Ticked without the dialog: the fields are the sheet's already.
    EtatControle copie = m.c(Check6);
    if (copie.valeur != 1) {
      auto rappel = afficherRPPS;
      // Ticking the box runs its Click handler, which opens the dialog. With the callback unset,
      // ouvrirRPPS stops as on a cancel and writes nothing; the callback is put back straight
      // after.
      afficherRPPS = nullptr;
      m.definirValeur(Check6, 1);
      afficherRPPS = rappel;
    }
  }
}

void ControleurFormsoin::EnregistrerPrescripteurSaisi() {
  // Without a database the flag is left set, so that a later save can still add the name.
  if (!etat().nouveauprescripteur || !ctx_.bases) return;
  const QString nom = modele_.c(N(formsoin::kListePrescripteurs)).texte;
  if (!nom.trimmed().isEmpty()) {
    // The list that comes back replaces the whole content of the combo. The text is kept aside
    // meanwhile and written back, so the user still sees the name typed.
    const QList<data::ElementListe> liste =
        data::AjoutePrescripteur(*ctx_.bases, nom, modele_.c(N(formsoin::kIdentifiantPrescripteur)).texte);
    const QString combo = N(formsoin::kListePrescripteurs);
    const QString texte = modele_.c(combo).texte;
    modele_.viderListe(combo);
    for (const data::ElementListe& e : liste) modele_.ajouterElement(combo, e.libelle, e.donnee);
    modele_.definirTexte(combo, texte);
  }
  // Reset last, because writing the text back above raises the Change handler, which sets the flag
  // again. A blank name is not added, but its flag is dropped all the same.
  etat().nouveauprescripteur = false;
}

// ---------------------------------------------------------------- payment panel

namespace {

// The form's date boxes: their key-down records the keypad minus.
bool BoiteDateFeuille(const QString& nom) {
  // The dates of the acts are a control array, recognised by the array's name whatever the row.
  // The collection date is absent on purpose: ToucheBoite handles it apart, without converting its
  // digits.
  const QString tableau = ModeleFormsoin::Tableau(nom).first;
  return nom == QLatin1String(formsoin::kDateFeuille) || nom == QLatin1String(formsoin::kDatePrescription) ||
         tableau == QLatin1String(formsoin::kDatesActes) ||
         nom == QLatin1String(formsoin::kDateAccident) || nom == QLatin1String(formsoin::kDateMaternite) ||
         nom == QLatin1String(formsoin::kDatePiece);
}

}  // namespace

bool ControleurFormsoin::BoiteChiffresAccident(const QString& nom) {
  return nom == QLatin1String(formsoin::kRegimeAccident) || nom == QLatin1String(formsoin::kCaisseAccident) ||
         nom == QLatin1String(formsoin::kCentreAccident) || nom == QLatin1String(formsoin::kNumeroAccident) ||
         nom == QLatin1String(formsoin::kCleAccident);
}

// Returns the key to go on with, converted or not. The order of the tests decides: the sick-leave
// boxes have their own rule, then come the accident numbers, the dates with the prescriber's
// identifier, and last the Enter key in the bank box.
int ControleurFormsoin::ToucheBoite(const QString& nom, int touche) {
  if (nom == QLatin1String(formsoin::kJoursArretTravail) || nom == QLatin1String(formsoin::kFinArretTravail)) return ToucheArretTravail(nom, touche);
  // The accident's fund and number boxes: the digit row gives digits.
  if (BoiteChiffresAccident(nom)) return ConvertirToucheChiffre(touche, ctx_.feuille.MoinsPaveNumerique);
  // The collection date takes only the date-stepping keys: its digit row stays as typed.
  const bool encaissement = nom == QLatin1String(formsoin::kDateEncaissement);
  const bool date = encaissement || BoiteDateFeuille(nom);
  if (date || nom == QLatin1String(formsoin::kIdentifiantPrescripteur)) {
    // The conversion depends on MoinsPaveNumerique, which ToucheBasBoite records at key-down, so
    // key-down has to be handled before this.
    if (!encaissement) touche = ConvertirToucheChiffre(touche, ctx_.feuille.MoinsPaveNumerique);
    // The identifier shares the digit conversion with the dates but must not be stepped like one.
    if (nom == QLatin1String(formsoin::kIdentifiantPrescripteur)) return touche;
    const QString avant = modele_.c(nom).texte;
    const QString apres = ModifierDateTouche(avant, touche);
    // Written when the key really changed the date, so that other keys do not raise a Change for
    // nothing.
    if (apres != avant) modele_.definirTexte(nom, apres);
    return touche;
  }
  // Enter adds the typed bank at once, provided the list is the program's own: a lienlb2035 other
  // than 0 means that it comes from the accounting software.
  if (nom == Combobanque && touche == touches::Entree &&
      LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 0 && ctx_.bases) {
    const QString banque = etat().banquesaisie.trimmed();
    if (!banque.isEmpty()) {
      data::AjouteBanque(*ctx_.bases, banque);
      // Kept across the reload of the list, then written back. That write raises the Change
      // handler, which flags the bank as new, so the flag has to be cleared after it.
      const QString texte = modele_.c(Combobanque).texte;
      ChargerListeBanques();
      modele_.definirTexte(Combobanque, texte);
      // The bank is in the list now: the save has nothing left to add.
      etat().nouvellebanque = false;
    }
  }
  return touche;
}

// Each key-down in these boxes overwrites the flag, so it falls back to false at the next key that
// is not the keypad minus. Key-downs elsewhere leave the last value standing.
void ControleurFormsoin::ToucheBasBoite(const QString& nom, int code) {
  // The date boxes and the prescriber's boxes record it; the accident numbers do not.
  if (BoiteDateFeuille(nom) || ModeleFormsoin::Tableau(nom).first == QLatin1String(formsoin::kSaisiesPrescripteur))
    ctx_.feuille.MoinsPaveNumerique = code == touches::MoinsPave;
}

void ControleurFormsoin::SupprimerBanqueSaisie() {
  if (LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) != 0) {
    ctx_.dialogues.message(Titre, QStringLiteral("La liste des banques vient du logiciel comptable : elle ne se modifie pas ici."));
    return;
  }
  if (!ctx_.bases) return;
  // A copy, not a reference: emptying the box at the end changes banquesaisie through the Change
  // handler.
  const QString banque = etat().banquesaisie;
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select count(*) from banque where nom = ?"), {banque});
  // A blank name gets the same answer as an unknown one, before any question is asked.
  if (banque.trimmed().isEmpty() || !q.next() || q.value(0).toInt() == 0) {
    ctx_.dialogues.message(Titre, QStringLiteral("La banque « %1 » n'est pas dans la liste.").arg(banque));
    return;
  }
  if (ctx_.dialogues.message(Titre, QStringLiteral("Retirer la banque « %1 » de la liste ?").arg(banque),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  ctx_.bases->executer(QStringLiteral("delete from banque where nom = ?"), {banque});
  ChargerListeBanques();
  modele_.definirTexte(Combobanque, QString());
  // Cleared after the box is emptied, since that very write sets it.
  etat().nouvellebanque = false;
}

// Adds the bank typed since the last save. Unlike the prescriber's flag, this one is dropped even
// when nothing could be written, with no database or with the accounting software's list.
void ControleurFormsoin::EnregistrerBanqueSaisie() {
  EtatFormsoin& e = etat();
  if (e.nouvellebanque && ctx_.bases && LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 0) {
    const QString banque = modele_.c(Combobanque).texte;
    if (!banque.trimmed().isEmpty()) data::AjouteBanque(*ctx_.bases, banque);
  }
  // Later saves add nothing unless a bank is typed again.
  e.nouvellebanque = false;
}

void ControleurFormsoin::Frame10_ClicDroitMaj() {
  modele_.activer(N(formsoin::kDateFeuille), !modele_.c(N(formsoin::kDateFeuille)).actif);
}

// Tests the text of the box and not datfse: for a bad entry the sheet holds 30/12/1899, which is a
// valid QDate and would pass. On a refusal the user is told and brought back to the box.
bool ControleurFormsoin::ControlerDateFeuille() {
  const QString t = modele_.c(N(formsoin::kDateFeuille)).texte;
  if (LireDateSaisie(t).isValid()) return true;
  ctx_.dialogues.message(Titre,
                         QStringLiteral("La date de la facture « %1 » n'est pas une date valide : corrigez-la avant "
                                        "d'enregistrer (jj/mm/aaaa).")
                             .arg(t),
                         Dialogues::Icone::Exclamation);
  modele_.donnerFocus(N(formsoin::kDateFeuille));
  return false;
}

// ---------------------------------------------------------------- Situation frame

void ControleurFormsoin::AfficherRegimeDestinataire() {
  if (!ctx_.bases) return;
  const QString texte =
      data::InfoRegimeDestinataire(*ctx_.bases, modele_.c(N(formsoin::kRegime)).texte, modele_.c(N(formsoin::kCaisse)).texte,
                                   modele_.c(N(formsoin::kCentre)).texte, true);
  // A blank answer shows nothing, so a click on a fund with no information does not open an empty
  // message.
  if (!texte.trimmed().isEmpty()) ctx_.dialogues.message(Titre, texte);
}

void ControleurFormsoin::AfficherDroitsBeneficiaire() {
  const int b = ctx_.cartes.benec;
  // Beneficiaries are numbered from 1, and 0 means that none is chosen. With three on the card, 1
  // to 3 pass; other numbers are ignored without a message.
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return;
  ctx_.dialogues.message(Titre, TexteDroitsBeneficiaire(ctx_.cartes.vitale.beneficiaire(b)));
}

}  // namespace velorand::caresheet
