/*
 * Runs the save of a care sheet from its last entry check to its storing as invoices.
 * EnregistrerFacture builds one Enregistrement per save. Its executer parses the line in entry,
 * runs the invoice check, compares the card's rights in secured mode, prices the sheet again, asks
 * for confirmation and hands over to FormaterFeuille. The steps share the context's sheet, cards
 * and save state, so their order matters: rights and amounts are noted before the card reads and
 * the pricing that may change them. The remaining classes supply the card reads and the form steps
 * that the save calls back.
 */
#include "invoice/enregistrement/enregistrer_facture.h"

#include "cards/rights/droits_amo.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/rights/forcages.h"
#include "cards/lecture_cartes.h"
#include "cards/vitale/formulaire_cartes.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/lecture_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/dialogues.h"
#include "invoice/controle/controle_facture.h"
#include "invoice/textes_facture.h"
#include "tla/registre_tla.h"
#include "common/monnaie.h"

#include <QScopeGuard>
#include <QTimer>

#include <optional>

namespace velorand::invoice {
namespace {

const QString LFCR = QStringLiteral("\n\r");

QString Montant2(Montant m) {
  // "#######0.00" in the workstation's decimal form.
  return caresheet::MontantLocal(m);
}

// After a check that found the sheet in error: the status bar says it was not
// saved and why; a check the user went through to its end, answering OK to
// each anomaly, says it in a box too, since nothing else would follow.
void DireFeuilleNonEnregistree(ContexteApplication& ctx) {
  // The result is the one left in the context by the check that has just refused the sheet, so
  // this must run before another check replaces it. With three anomalies the status bar shows the
  // first followed by "(et 2 autre(s) anomalie(s))"; with none listed it gives a general refusal.
  const ResultatControle& r = ctx.factures.controle;
  const QString titre = QStringLiteral("Feuille non enregistrée : ");
  if (ctx.services.facturation.annonceEtat)
    ctx.services.facturation.annonceEtat(
        titre + (r.anomalies.isEmpty() ? QStringLiteral("le contrôle de la facture l'a refusée.")
                                       : r.anomalies.size() == 1
                                             ? r.anomalies.first()
                                             : QStringLiteral("%1 (et %2 autre(s) anomalie(s))")
                                                   .arg(r.anomalies.first())
                                                   .arg(r.anomalies.size() - 1)));
  // A check the user interrupted gets no box, and neither does a refusal without a listed anomaly,
  // which would leave the list below empty.
  if (r.interrompu || r.anomalies.isEmpty()) return;
  QString texte = titre + (r.anomalies.size() == 1 ? QStringLiteral("l'anomalie suivante est à corriger.")
                                                   : QStringLiteral("les %1 anomalies suivantes sont à corriger.")
                                                         .arg(r.anomalies.size()));
  texte += CRLF;
  for (const QString& a : r.anomalies) texte += CRLF + QStringLiteral("- ") + a;
  texte += CRLF + CRLF + QStringLiteral("Corrigez la feuille de soins, puis enregistrez-la de nouveau.");
  ctx.dialogues.message(kTitre, texte, Dialogues::Icone::Exclamation);
}

// Lowers the save's flags on every exit.
class Drapeaux {
 public:
  // Takes the context only to lower the flags later: executer raises them itself, at different
  // moments.
  explicit Drapeaux(ContexteApplication& ctx) : ctx_(ctx) {}
  ~Drapeaux() {
    ctx_.feuille.enregistrement.analysesilencieuse = false;
    ctx_.cartes.relecturedroits = false;
  }

 private:
  ContexteApplication& ctx_;
};

class Enregistrement {
 public:
  // The settings are copied once from the form steps, so the whole save goes by one reading.
  // Members are initialised in the order of their declaration: source_ uses ctx_ and cartes_ and
  // must stay declared after them.
  Enregistrement(caresheet::ControleurFormsoin& f, cards::FormulaireCartes& cartes, LecturesEnregistrement& l,
                 ServicesMiseEnForme& s)
      : f_(f),
        ctx_(f.contexte()),
        formsoin_(f.facturation()),
        cartes_(cartes),
        l_(l),
        s_(s),
        reglages_(s.feuille.Reglages()),
        source_{ctx_, ctx_.feuille, cartes_, nullptr} {}

  int executer();

 private:
  // The form as it stands now: the card reads and the pricing between two
  // steps may change it.
  caresheet::LectureFormsoin lire() const { return formsoin_.lire(); }
  // Patients on the card are numbered from 1, and benec 0 means none chosen. Null is returned for
  // 0 and for a number beyond the list, which can happen once a card read has changed that list,
  // so callers test it before use.
  const BeneficiaireVitale* beneficiaire() const {
    const auto& v = ctx_.cartes.vitale;
    return ctx_.cartes.benec >= 1 && ctx_.cartes.benec <= v.benef.size() ? &v.beneficiaire(ctx_.cartes.benec) : nullptr;
  }
  QString nomPrenom() const {
    const BeneficiaireVitale* b = beneficiaire();
    return b ? b->nomusuel + u' ' + b->prenom : QString();
  }
  QString refuser(const QString& texte) {
    ctx_.dialogues.message(kTitre, texte);
    return texte;
  }
  // Asks the rights rules afresh at each call, from the card data and last act date of that
  // moment. That is what lets executer take a value before the card reads and controlesSecurises
  // compare it with a later one. Without a patient an empty string stands for the card's rights.
  QString droitsComplementaires() {
    const BeneficiaireVitale* b = beneficiaire();
    return cards::rights::DroitsComplementairesOuverts(
        source_, ctx_.cartes.benec, b ? b->droitsComplementaires : QString(), cartes_.dateDernierActe());
  }
  QString numeroComplementaire() {
    const BeneficiaireVitale* b = beneficiaire();
    return cards::rights::NumeroComplementaireBenef(source_, ctx_.cartes.benec, b ? b->mutuelle : QString(),
                                             cartes_.dateDernierActe());
  }
  int controlesSecurises(const QString& droitsAvant, const QString& numeroAvant);

  caresheet::ControleurFormsoin& f_;
  ContexteApplication& ctx_;
  caresheet::FormsoinFacture& formsoin_;
  cards::FormulaireCartes& cartes_;
  LecturesEnregistrement& l_;
  ServicesMiseEnForme& s_;
  const ReglagesFacture reglages_;
  cards::rights::SourceDroits source_;
};

// Returns 1 when the sheet is stored; the caller takes another value as a stop and leaves the
// sheet on screen. Each question or check that can refuse comes before FormaterFeuille.
int Enregistrement::executer() {
  sheet::EtatEnregistrement& e = ctx_.feuille.enregistrement;
  sheet::facture& fac = ctx_.feuille.facfse;
  // Kept from before the entry parsing and the new pricing, to tell near the end whether either
  // amount moved.
  const Montant totalAvant = fac.mttotal, duAvant = fac.mtdu;
  Drapeaux drapeaux(ctx_);
  // Raised for the entry parsing and the terminal checks, then lowered by hand before the patient
  // questions. The returns in between rely on Drapeaux to lower it.
  e.analysesilencieuse = true;

  // The typed acts of the line in entry.
  const sheet::EtatFormsoin& ef = ctx_.feuille.formsoin;
  if (f_.crochets().AnalyserSaisiePresta(ef.lignecourante - ef.premiereligneaffichee, ef.lignecourante)) {
    refuser(QStringLiteral("Pas d'enregistrement possible : saisie actes incorrecte"));
    return EnregistrementRefuse;
  }

  // The portable terminal.
  caresheet::LectureFormsoin feuille = lire();
  // A box lets the event loop run: the form is read again after one.
  bool boite = false;
  if (feuille.modeTLA()) {
    const bool dre = feuille.dre || feuille.dreSansFSE;
    // No configured terminal refuses the sheet outright. The answers 1 and 2 matter only for a
    // DRE: 1 refuses it, 2 warns and lets the save go on.
    switch (l_.VersionsTLAConfigurees()) {
      case 0:
        ctx_.dialogues.message(kTitre,
                               QStringLiteral("Aucun TLA n'est configuré sur ce poste, ") + CRLF +
                                   QStringLiteral("il n'est pas possible de signer une facture en mode TLA."),
                               Dialogues::Icone::Exclamation);
        return EnregistrementRefuse;
      case 1:
        if (!dre) break;
        ctx_.dialogues.message(kTitre,
                               QStringLiteral("Tous les TLA configuré sur ce poste sont en version 1.3.") + CRLF + CRLF +
                                   QStringLiteral("Les TLA 1.3x n'acceptant pas les DRE,") + CRLF +
                                   QStringLiteral("il n'est pas possible de signer une DRE en mode TLA."),
                               Dialogues::Icone::Exclamation);
        return EnregistrementRefuse;
      case 2:
        if (!dre) break;
        // Set only where the save continues after the box; the refusals above return, so they need
        // no second reading of the form.
        boite = true;
        ctx_.dialogues.message(kTitre,
                               QStringLiteral("Un ou plusieurs TLA 1.3x sont configurés sur ce poste.") + CRLF + CRLF +
                                   QStringLiteral("Les TLA 1.3x n'acceptant pas les DRE,") + CRLF +
                                   QStringLiteral("cette facture ne pourra pas être chargée que dans un TLA 1.4."),
                               Dialogues::Icone::Exclamation);
        break;
      default: break;
    }
  }

  e.analysesilencieuse = false;
  if (ctx_.cartes.benec == 0) {
    refuser(QStringLiteral("Il faut au moins choisir un patient") + LFCR + QStringLiteral("Ou bien lire une carte VITALE"));
    return EnregistrementRefuse;
  }
  // The previous name and NIR are those noted by controlesSecurises. Both must match for the
  // question to be asked, so a namesake with another NIR goes straight on.
  if (nomPrenom() == e.nomdernierefeuille && ctx_.cartes.vitale.assure.nir == e.nirdernierefeuille) {
    boite = true;
    if (ctx_.dialogues.message(kTitre, QStringLiteral("Nouvelle feuille de soins pour le même patient ?"),
                               Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
      // The status bar would still tell the previous save.
      if (ctx_.services.facturation.annonceEtat)
        ctx_.services.facturation.annonceEtat(
            QStringLiteral("Feuille de soins non enregistrée : vous avez répondu Non à « Nouvelle feuille de soins pour "
                           "le même patient ? ». Ses actes restent à l'écran."));
      return EnregistrementRefuse;
    }
  }

  if (boite) feuille = lire();
  // True means the sheet was refused. The check leaves its anomalies in the context, where
  // DireFeuilleNonEnregistree reads them.
  if (invoice::ControlerFacture(ctx_, feuille, formsoin_, reglages_)) {
    DireFeuilleNonEnregistree(ctx_);
    return EnregistrementRefuse;
  }

  // Both values must be taken before controlesSecurises, which may read the card again and then
  // compares against them. Taken after it, they would match whatever the card had changed.
  const QString droitsAvant = droitsComplementaires();
  const QString numeroAvant = numeroComplementaire();
  if (feuille.modeSecurise()) {
    const int r = controlesSecurises(droitsAvant, numeroAvant);
    // Zero or less ends the save and goes to the caller unchanged, so a removed practitioner card
    // stays distinct from a refusal. Only a positive result reaches the pricing.
    if (r <= 0) return r;
  }

  // The amounts computed again. The formatting's own pricing then reuses this
  // one while nothing it reads has changed.
  f_.crochets().AffecterLignePrestations(ef.lignecourante);
  // Stays up through the pricing, the boxes and FormaterFeuille; Drapeaux lowers it on leaving.
  ctx_.cartes.relecturedroits = true;
  f_.crochets().GarderTampon(true);
  // The guard ends the keeping on every way out, including a cancelled confirmation, so that a
  // later entry on the form does not work with this save's buffer.
  const auto oublier = qScopeGuard([this] { f_.crochets().GarderTampon(false); });
  f_.crochets().CalculerRemboursements();
  f_.crochets().CalculerTotauxFeuille();
  // Read again because the pricing may have changed the form, and the texts below depend on its
  // third-party boxes.
  feuille = lire();

  // The confirmation's texts.
  const AssureVitale& a = ctx_.cartes.vitale.assure;
  QString carte;
  if (a.regime == QLatin1String("01") && a.caisse == QLatin1String("999") && a.centre == QLatin1String("9999"))
    carte = QStringLiteral("CARTE DE DEMONSTRATION") + CRLF + CRLF;
  else if (a.centre == QLatin1String("0349") || a.caisse == QLatin1String("349"))
    carte = QStringLiteral("CARTE DE TEST") + CRLF + CRLF;
  const QString patient = carte + QStringLiteral("Feuille de soins pour le Patient ") + nomPrenom();
  QString notices;
  if (f_.crochets().forcagebaseAMO())
    notices += CRLF + CRLF + QStringLiteral("FORCAGE BASE DE REMBOURSEMENT ASSURANCE MALADIE OBLIGATOIRE") + CRLF;
  if (!ctx_.cartes.praticien.utilisationSTS && feuille.tiersPayantAMC && !fac.topcmu)
    notices += CRLF + QStringLiteral("Attention, les montants de la part complémentaire proposés ne sont pas issus "
                                     "des moteurs de tarification SESAM-Vitale");
  const QString A = Montant2(fac.mtdu);
  const bool amo = feuille.tiersPayantAMO;

  const bool confirmation = reglages_.opctou != 0;
  if (confirmation) {
    const QString F = reglages_.montantenfranc != 0
                          ? QStringLiteral("(soit ") + Montant2(EurosVersFrancs(fac.mtdu)) + QStringLiteral(" FRF)")
                          : QString();
    // The setting tells the currency the amounts are kept in. Non-zero, they are euros, with
    // francs beside them only when asked for; zero, they are francs, with euros always beside
    // them.
    const QString texte =
        ctx_.parametres.devisetarifs != 0
            ? patient + LFCR + QStringLiteral("Pour un montant réglé  de ") + A + QStringLiteral(" Euro ") + F +
                  CRLF + (amo ? QStringLiteral("et tiers payant") : QString()) + notices
            // Amounts kept in francs: their value in euros beside them.
            : patient + LFCR + QStringLiteral("Pour un montant réglé  de ") + A + QStringLiteral(" FRF (soit ") +
                  Montant2(FrancsVersEuros(fac.mtdu)) + QStringLiteral(" Euros)") +
                  (amo ? LFCR + QStringLiteral("et tiers payant") : QString()) + notices;
    const QString titre = amo ? kTitre : QStringLiteral("Confirmation de l'enregistrement");
    if (ctx_.dialogues.message(titre, texte, Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) !=
        Dialogues::Ok) {
      e.oublierPatient();
      return EnregistrementRefuse;
    }
  }
  const bool duChange = fac.mtdu != duAvant;
  // The save's reading of both settings: the box above reads no file again.
  if ((confirmation || reglages_.opcmd != 0) && (fac.mttotal != totalAvant || duChange)) {
    const BeneficiaireVitale* b = beneficiaire();
    const QString texte =
        QStringLiteral("ATTENTION MONTANT SOLDE A PAYER MODIFIE !") + CRLF +
        QStringLiteral("(Les droits du patient ont été réexaminés en fonction des données de la FSE)") + CRLF +
        QStringLiteral("Feuille de soins pour le Patient ") + (b ? b->nomusuel : QString()) + u' ' +
        (b ? b->prenom : QString()) + LFCR +
        (amo ? QStringLiteral("Pour un montant réglé  de ") + A + QStringLiteral(" et tiers payant")
             : QStringLiteral("Pour un montant réglé de ") + A);
    // The box comes first, then the amount due decides. If it went from 25.00 to 23.00, the save
    // stops even on OK, so that the user sees the new amount on the form; the next attempt starts
    // from 23.00. If only the total moved, OK lets the save go on.
    if (ctx_.dialogues.message(kTitre, texte, Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) !=
            Dialogues::Ok ||
        duChange) {
      f_.AfficherDroitsPatient();
      e.oublierPatient();
      return EnregistrementRefuse;
    }
  }

  const int r = FormaterFeuille(ctx_, s_);
  // Only a negative result drops the noted patient. After a success the note stays, and the next
  // secured sheet for the same person brings up the same-patient question.
  if (r < 0) e.oublierPatient();
  return r;
}

// Makes sure the card still matches the sheet: reads it again when its position or the dates
// require it, then refuses if the person, the CMU right or the complementary rights differ. It
// ends with the practitioner card. Returns 1 when the save may go on.
int Enregistrement::controlesSecurises(const QString& droitsAvant, const QString& numeroAvant) {
  sheet::EtatEnregistrement& e = ctx_.feuille.enregistrement;
  sheet::facture& fac = ctx_.feuille.facfse;
  cards::EtatCartes& c = ctx_.cartes;
  const QString nir = c.vitale.assure.nir;
  const QString nom = nomPrenom();
  // Noted before any card read, for two uses: the comparison after the reads below, and the
  // same-patient question of a later save.
  e.nirdernierefeuille = nir;
  e.nomdernierefeuille = nom;
  // Position, reading date and last act date are copied as they stand on entry, so a card read in
  // the middle does not change which branches are taken.
  const int disposition = c.positions.dispositionvitale;
  const QDate dateLecture = c.datesdernierelecture[1];
  const QDate dernier = cartes_.dateDernierActe();
  const QString specialite = cards::SpecialiteSituationCourante(c.cps);
  // The form read at its first use and again after a card read, the one
  // step here that changes it (the rights look-ups only read it).
  std::optional<caresheet::LectureFormsoin> lu;
  // The reference points into lu and dies when lectureVitale resets it. Each use takes one field
  // at once; do not hold the reference across a card read.
  const auto formulaire = [&]() -> const caresheet::LectureFormsoin& {
    if (!lu) lu = lire();
    return *lu;
  };
  const auto lectureVitale = [&] {
    l_.LectureVitale();
    lu.reset();
  };

  // The rights date moved: the card read again.
  if ((disposition == 1 || disposition == 2) && dateLecture.isValid() && dateLecture != cards::DateZero) {
    // The first line's date as it stands before a card read.
    const QDate ligne0 = DateSaisieLigne(ctx_.feuille.saisiefse[0].datesaisie);
    if (dernier.isValid()) {
      QString libelle;
      const QDate ref = cards::rights::DateReferenceDroits(c.praticien.categoriepraticien, specialite, dernier,
                                                           fac.datpres, ctx_.feuille.saisiefse[0].datesaisie,
                                                           ctx_.feuille.saisiefse[0].prestasaisie, libelle);
      // The date of the last reading is fetched from the context here and again below, not from
      // the copy above, so the second test takes account of a read made by the first. With a
      // reading date of 12/03, a first line dated 10/03 asks for a read.
      if (ref != c.datesdernierelecture[1]) lectureVitale();
    }
    if (ligne0.isValid() && ligne0 < c.datesdernierelecture[1]) lectureVitale();
  }
  if (fac.mutuelleforcee || formulaire().forcerCMU) {
    // A card read can replace the patient's mutual number, so the one in force is taken first and
    // put back afterwards. With disposition 2 nothing is put back. The patient is looked up again
    // because the read may have changed the list.
    const QString numero = numeroComplementaire();
    if (disposition == 0) lectureVitale();
    if (disposition != 2 && beneficiaire()) c.vitale.beneficiaire(c.benec).mutuelle = numero;
  } else if (disposition == 0) {
    lectureVitale();
  }
  if (!c.vitalelue) {
    refuser(QStringLiteral("Problème de lecture de la carte VITALE. Relisez-la (Fonction F2) et confirmez "
                           "l'enregistrement"));
    return EnregistrementRefuse;
  }
  // If the patient's number no longer exists on the card, nomPrenom gives an empty string, which
  // differs from the noted name and is refused here too.
  if (c.vitale.assure.nir != e.nirdernierefeuille || nomPrenom() != e.nomdernierefeuille) {
    refuser(QStringLiteral("La carte VITALE a été relue et le nom ou le prénom sont différents. Vérifiez les "
                           "éléments et confirmez l'enregistrement"));
    return EnregistrementRefuse;
  }
  QDate dateDroits;
  // Any answer but 1 means no date was chosen, and the rights are then looked up at the last act
  // date.
  if (cards::rights::ChoisirDateDroits(dernier, fac.datpres, fac.datfse, c.praticien.categoriepraticien, specialite,
                                !formulaire().actesEnSerie, dernier, dateDroits, c.vitale.assure.regime,
                                ctx_.feuille.presenceactedentaire) != 1)
    dateDroits = dernier;
  const QString droitsCMU =
      QStringLiteral("La carte VITALE a été relue et les droits CMU ont changé. Vérifiez les éléments et confirmez "
                     "l'enregistrement");
  int type = 0, origine = 0;
  QString debut, fin;
  // A sheet marked CMU from the card must still find a complementary right there. A forced or
  // hand-typed CMU is exempt, since the card need not confirm it. On refusal both third-party
  // boxes and the complementary data are cleared, so the next attempt does not reuse the lost
  // right.
  if (!formulaire().forcerCMU && !e.cmusaisiemain && fac.topcmu) {
    if (!cards::rights::TypeComplementaireBenef(source_, c.benec, type, origine, debut, fin, dateDroits, QString())) {
      refuser(droitsCMU);
      ctx_.complementaires.numeroconvention = 0;
      formsoin_.cocher(caresheet::CaseFacture::TiersPayantAMC, false);
      formsoin_.cocher(caresheet::CaseFacture::TiersPayantAMO, false);
      cards::rights::RazDonneesComplementaire(ctx_, ctx_.feuille.facfse, cartes_);
      e.oublierPatient();
      return EnregistrementRefuse;
    }
  }
  // The opposite case: the sheet is not CMU, but the card may now show such a right. Types 10, 11
  // and 30 pass and a type such as 20 is refused; 31 is refused only when the recorded answer is
  // 6. The test is skipped when the complementary data were modified or when forcing "N" goes with
  // management mode 1.
  if (!(cards::rights::ForcageAMOPresent(ctx_.feuille.facfse, QStringLiteral("N")) && fac.cc.modegestion == 1) &&
      !fac.topcmu && !e.donneesAMCmodifiees) {
    type = 0;
    if (cards::rights::TypeComplementaireBenef(source_, c.benec, type, origine, debut, fin, dateDroits, QString()) &&
        ((type != 10 && type != 11 && type != 30 && type != 31) || (type == 31 && e.reponseattestationcmu == 6))) {
      refuser(droitsCMU);
      e.oublierPatient();
      return EnregistrementRefuse;
    }
  }
  // Compares with the values executer took before the card reads. A forced mutual or the form's
  // topMutualiste sets the comparison aside, as the sheet then does not follow the card.
  if ((droitsComplementaires() != droitsAvant || numeroComplementaire() != numeroAvant) &&
      !formulaire().topMutualiste && !fac.mutuelleforcee) {
    refuser(QStringLiteral("La carte VITALE a été relue et les droits ont changé. Vérifiez les éléments et confirmez "
                           "l'enregistrement"));
    if (droitsComplementaires() == QLatin1String("N")) {
      formsoin_.cocher(caresheet::CaseFacture::TiersPayantAMC, false);
      fac.tpcomp = QStringLiteral("N");
    }
    e.oublierPatient();
    return EnregistrementRefuse;
  }
  // Presence is tested first, and the card is read only if it does not answer 1. The save goes on
  // if that read leaves a valid holder code; otherwise the special result tells the caller why it
  // stopped. Desynchronised signing does without the card.
  if (!formulaire().signatureDesynchronisee() && l_.TestPresenceCPS() != 1) {
    l_.LectureCPS();
    if (!c.codeporteurvalide) {
      refuser(QStringLiteral("ATTENTION !! Votre carte CPS a été retirée du lecteur") + LFCR +
              QStringLiteral("Vous DEVEZ relire votre carte CPS : Vous allez basculer en mode désynchronisé !!"));
      return CarteCPSRetiree;
    }
  }
  return 1;
}

}  // namespace

// Only the first ten characters count: "05/03/2024 x" gives 5 March 2024. Text that is no date
// gives an invalid QDate, which callers must test before comparing.
QDate DateSaisieLigne(const QString& saisie) {
  const QStringView t = QStringView(saisie).left(10);
  // All digits at their places: the date they give, or none when it does
  // not exist; anything else (and year 0) goes to the parser.
  if (t.size() == 10 && t[2] == u'/' && t[5] == u'/')
    if (const QDate d = DateAuxPlaces(t, 6, 3, 0); d.isValid()) return d;
  return QDate::fromString(t.toString(), QStringLiteral("dd/MM/yyyy"));
}

int EnregistrerFacture(caresheet::ControleurFormsoin& formsoin, cards::FormulaireCartes& cartes,
                       LecturesEnregistrement& lectures, ServicesMiseEnForme& services) {
  return Enregistrement(formsoin, cartes, lectures, services).executer();
}

int LecturesEnregistrementCartes::VersionsTLAConfigurees() { return tla::TLA_VersionsConfigurees(ctx_); }

// The flag marks a card read made by the save, and the guard lowers it even if the read throws.
// The local timer serves when none was supplied and lives only for this call.
void LecturesEnregistrementCartes::LectureVitale() {
  QTimer propre;
  bool& enregistrement = ctx_.scrutation.lecturevitaleenregistrement;
  enregistrement = true;
  const auto baisser = qScopeGuard([&enregistrement] { enregistrement = false; });
  cartes_.LectureVitale(minuterieVitale ? *minuterieVitale : propre);
}

int LecturesEnregistrementCartes::TestPresenceCPS() {
  return ctx_.orvosv32.ORVOSV_TestPresenceCPS(ctx_.cartes.ressourcecps);
}

void LecturesEnregistrementCartes::LectureCPS() {
  QTimer propre;
  cartes_.LectureCPS(minuterieCPS ? *minuterieCPS : propre);
}

void LecturesEnregistrementCartes::CodePin() { cartes_.CodePin(); }

// Reads the form at the moment of the call, since the pricing may have changed it after executer's
// own check.
bool EtapesFeuilleFormsoin::ControlerFacture() {
  caresheet::LectureFormsoin feuille = formsoin_.facturation().lire();
  return invoice::ControlerFacture(formsoin_.contexte(), feuille, formsoin_.facturation(), reglages_);
}
// Recalculates only if something changed, which is how the amounts executer has just computed are
// reused while the buffer is kept.
void EtapesFeuilleFormsoin::CalculerRemboursements() { formsoin_.crochets().RecalculerRemboursementsSiModifie(); }
FormulaireFacture EtapesFeuilleFormsoin::Formulaire() { return LireFormulaireFacture(formsoin_.facturation().lire()); }
// Gives back the settings these steps already hold, so Enregistrement and the formatting work from
// the same values.
ReglagesFacture EtapesFeuilleFormsoin::Reglages() { return reglages_; }

}  // namespace velorand::invoice
