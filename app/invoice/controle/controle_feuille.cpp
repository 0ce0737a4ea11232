// The invoice check's tests of the sheet as a whole, and the rights
// answers the check reads from the running program.
#include "invoice/controle/controle_feuille.h"

#include "cards/rights/droits_complementaires.h"
#include "common/conversions.h"
#include "caresheet/lecture_formsoin.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/saut_ligne.h"
#include "common/texte_ansi.h"
#include "invoice/controle/controle_facture.h"
#include "invoice/controle/execution_controle.h"
#include "invoice/groupes_fse.h"
#include "invoice/textes_facture.h"
#include "velorand/utf8_qt.h"

#include <QStringList>

#include <optional>

namespace velorand::invoice {
namespace {

// Exact match on a capital O: blank, "N", a lower-case "o" or a padded "O " all count as no.
bool EstO(const QString& v) { return v == QLatin1String("O"); }
QDate DateTexte(const QString& texte) { return LireDateSaisie(texte); }
bool EstDate(const QString& texte) { return DateTexte(texte).isValid(); }
// The sheet's date, when its box held one.
bool DateFeuille(const sheet::facture& f) { return f.datfse.isValid() && f.datfse != cards::DateZero; }

// The speciality code of the current card situation (field 13).
QString SpecialiteSituation(const ContexteApplication& ctx) {
  // Slot 0 is not accepted as a situation: situec must run from 1 to size - 1. Outside that range
  // the speciality is empty, so it matches none of the codes tested below.
  const DonneesCPS& cps = ctx.cartes.cps;
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return {};
  const QList<QByteArray>& champs = cps.situcps[cps.situec].champ;
  // Field 13 is the fourteenth entry, hence the size test before reading it; a shorter situation
  // gives an empty code.
  return champs.size() > 13 ? depuisAnsi(champs[13]).trimmed() : QString();
}

// The numeric value of a card code; 0 when it is not a number.
int Numero(const QString& code) { return code.trimmed().toInt(); }

// A complementary contract field: blank when empty after trimming or never
// assigned (its first character NUL).
bool ChampVide(const QString& champ) { return champ.trimmed().isEmpty() || champ.front() == QChar(u'\0'); }

// Who the sheet is billed for: the patient row, the card's assured person
// and the chosen beneficiary.
QString Beneficiaire(const ContexteApplication& ctx) {
  const CarteVitale& v = ctx.cartes.vitale;
  const int b = ctx.cartes.benec;
  // The beneficiary's position alone would be ambiguous: position 2 on another patient's card must
  // give another key, so the patient row and the assured person's number go in as well.
  QStringList cle{QString::number(ctx.idpatientcourant), v.assure.nir, QString::number(b)};
  // Positions are counted from 1, so b equal to the size is still valid. With no valid beneficiary
  // the key keeps its first three parts only.
  if (b >= 1 && b <= v.benef.size()) {
    const BeneficiaireVitale& ben = v.beneficiaire(b);
    cle << ben.nomusuel << ben.prenom << ben.naissance << ben.rang;
  }
  return cle.join(u'|');
}

// The answers kept across sheets, forgotten when another beneficiary is billed.
ReponsesControleBeneficiaire& ReponsesBeneficiaire(ContexteApplication& ctx) {
  // A reference into ctx, so what the callers write in it is still there at the next check.
  ReponsesControleBeneficiaire& r = ctx.factures.reponsesbeneficiaire;
  const QString qui = Beneficiaire(ctx);
  // Replacing the whole structure puts every answer back to its default while recording the new
  // key. This must come before any answer is read, or one patient's reply would serve for another.
  if (r.beneficiaire != qui) r = ReponsesControleBeneficiaire{qui};
  return r;
}

// One run of the numbered tests over a sheet. Each test method returns true to go on, including
// after an anomaly the user accepted, and false to end the check; whether the sheet is in error is
// kept apart, in x_.resultat. The tests read the form through x_.feuille and the sheet through f_,
// and a few of them write: the start of care goes to both, and some replies are kept for the
// beneficiary.
class SectionFeuilleSoins {
 public:
  explicit SectionFeuilleSoins(ExecutionControle& x)
      : x_(x),
        ctx_(x.ctx),
        f_(x.ctx.feuille.facfse),
        a_(x.ctx.cartes.vitale.assure),
        securisee_(f_.ident.fsevalid == QLatin1String("O")),
        situec_(x.ctx.cartes.cps.situec),
        specialite_(SpecialiteSituation(x.ctx)),
        categorie_(x.ctx.cartes.praticien.categoriepraticien),
        tla_(x.feuille.modeTLA()),
        desynchronise_(x.feuille.signatureDesynchronisee()) {}

  // The && chain sets the order of the messages and stops at the first false, so later tests
  // neither ask nor change anything. The latest act date is read once here for the tests that take
  // it; test 37 is the separate SectionOrganismeAccident.
  bool executer() {
    const QDate dernier = x_.services.DateDernierActe();
    return sansCarte() && situationSecurisee() && referentEtDevise() && indicateurEtType() && cmu(dernier) &&
           sncfMaternite() && pieceJustificative() && dateMaterniteSNCF() && serieSMG() && datesAccident() &&
           accidentTravail() && garanties(dernier) && prescripteur() && categorieR() &&
           SectionOrganismeAccident(x_) && contratComplementaire() && terminalPortable();
  }

 private:
  // The index of the supporting document chosen, -1 when none.
  int piece() const { return x_.feuille.indexNaturePiece; }
  // The Vitale card entry is the one the form adds after the design's items
  // (item data 4).
  bool pieceCarteVitale() const { return x_.feuille.donneeNaturePiece == 4; }
  // Accepts one to three numeric characters: "12" passes, an empty origin or "1234" does not.
  bool origineValide() const {
    const QString o = x_.feuille.originePiece;
    return !o.isEmpty() && o.size() <= 3 && EstNumerique(o);
  }
  bool sansSpecialitePrescripteur() const {
    return x_.feuille.indexSpecialitePrescripteur == -1;
  }
  // Gives 0 when no valid beneficiary is chosen or the code is not a number. The maternity test (1
  // or 7) and the work accident test (anything but 0) then find nothing to report.
  int qualite() const {
    const int b = ctx_.cartes.benec;
    return b >= 1 && b <= ctx_.cartes.vitale.benef.size() ? Numero(ctx_.cartes.vitale.beneficiaire(b).qualite) : 0;
  }
  // The beneficiary's situation code at the latest act date, on four digits
  // (read once, when a test needs it).
  const QString& situation() {
    // The optional tells "not read yet" from an empty answer, so the service is asked once at most
    // per run. The padding matters because the codes are compared as text: 401 has to become
    // "0401" to match.
    if (!situation_)
      situation_ = FormatMotif(x_.services.CodeSituationBenef(x_.services.DateDernierActe()), N("0000"));
    return *situation_;
  }
  // Padded to two digits, so that a regime typed as "1" equals the "01" the work accident tests
  // compare with.
  QString regimeAccident() const { return FormatMotif(x_.feuille.regimeAccident, N("00")); }

  // 1, 2
  bool sansCarte() {
    if (situec_ == 0) return true;
    // Applies when no Vitale card was read and the sheet is not in the mode without Vitale: the
    // card cannot then be the document presented.
    if (!ctx_.cartes.vitalelue && !x_.feuille.fseSansVitale && pieceCarteVitale() &&
        !x_.anomalie(N("Pièce justificative Carte Vitale interdite dans ce mode")))
      return false;
    // Only specialities 37 and 38 may use this mode, except under the test setting. A situation
    // with no speciality code is refused like any other.
    if (x_.feuille.fseSansVitale && specialite_ != QLatin1String("37") && specialite_ != QLatin1String("38") &&
        !ctx_.parametres.modetestDAZE &&
        !x_.anomalie(N("Mode SESAM sans VITALE Réservé à certains professionnels")))
      return false;
    return true;
  }

  // 3, 4
  bool situationSecurisee() {
    // The situation codes below block secured sheets only; with no card situation chosen the tests
    // are skipped too.
    if (!securisee_ || situec_ == 0) return true;
    static const QStringList r25{N("0220"), N("0221"), N("0222"), N("0223"),
                                 N("0224"), N("0225"), N("0226"), N("0227")};
    // The regime is compared as a number, so "02" and "2" are the same. It is tested first, which
    // avoids asking for the situation code for other regimes. The code alone is not refused: the
    // sheet must also be marked as an accident or a work accident.
    if (Numero(a_.regime) == 2 && r25.contains(situation()) && (EstO(f_.accfse) || EstO(f_.acctfse)) &&
        !x_.anomalie(N("Accident impossible en mode FSE pour ce code situation (R25)")))
      return false;
    static const QStringList r18{N("9020"), N("9021"), N("9022"), N("9023"), N("9024")};
    // These codes are refused whatever the regime or the nature of the sheet. The 0550 test can
    // sit in the else branch because that code is not in the list.
    if (r18.contains(situation())) {
      if (!x_.anomalie(N("Impossible en mode FSE pour ce code situation (R18 ErV4)"))) return false;
    } else if (situation() == QLatin1String("0550") && x_.feuille.titreMedecin &&
               !x_.anomalie(N("Titre médecin : ne concerne pas les agents actifs RATP"))) {
      return false;
    }
    return true;
  }

  // 5, 6
  bool referentEtDevise() {
    // A notice, not an error: it calls AfficherAnomalies directly and leaves resultat alone.
    // Cancel still ends the check, which is why termine is set by hand.
    if (f_.patientmedecinreferent && !EstO(f_.tpamo) &&
        AfficherAnomalies(x_.dialogues,
                          N("Attention Hors Tiers payant pour un patient en option conventionnelle Médecin référent "
                            "(non bloquant)"),
                          StyleOkAnnuler) == Dialogues::Annuler) {
      x_.termine = true;
      return false;
    }
    if (DateFeuille(f_)) {
      // Only settings 0 and 1 have a message; any other value leaves it empty and skips the date
      // test.
      const int devise = x_.reglages.devisetrans;
      QString message;
      if (devise == 0) message = N("Pas de facture en francs après le 1 janvier 2002");
      if (devise == 1) message = N("Pas de facture en euro partiel après le 1 janvier 2002");
      // The comparison is strict: a sheet dated 1 January 2002 passes, one dated the next day is
      // reported.
      if (!message.isEmpty() && f_.datfse > QDate(2002, 1, 1) && !x_.anomalie(message)) return false;
    }
    return true;
  }

  // 7, 8
  bool indicateurEtType() {
    // Indicators 12 and 13 are refused only when all the rest holds: third-party payment on both
    // parts and a DRE, with or without an FSE.
    const QString indicateur = f_.cc.indictrt;
    if (EstO(f_.tpamo) && EstO(f_.tpcomp) &&
        (indicateur == QLatin1String("12") || indicateur == QLatin1String("13")) &&
        (x_.feuille.dre || x_.feuille.dreSansFSE) &&
        !x_.anomalie(N("L'indicateur de traitement n'authorise pas le tiers payant sur la part complémentaire")))
      return false;
    // At least one of the five must hold: secured, without Vitale, degraded, portable terminal or
    // desynchronised signature.
    if (!x_.feuille.modeSecurise() && !x_.feuille.modeSansVitale() && !x_.feuille.modeDegrade() && !tla_ && !desynchronise_ &&
        !x_.anomalie(N("Vous devez définir le type de facture que vous désirez faire (sécurisée, dégradée, ...)")))
      return false;
    return true;
  }

  // 9, 10: a CMU patient.
  bool cmu(const QDate& dernier) {
    const QString numero = x_.services.NumeroComplementaireBenef(dernier);
    const rules::EtatComplementaires& cp = ctx_.complementaires;
    // No complementary number is no CMU contract, whatever the settings hold.
    if (numero.isEmpty() || (numero != cp.numcontratcmubis && numero != cp.numcontratcmu)) return true;
    // The questions are asked only if there is something to dispense: third-party payment on the
    // compulsory part is off, the complementary rights are not answered "N", and the total is
    // above zero.
    if (!EstO(f_.tpamo) && x_.services.DroitsComplementairesOuverts(dernier) != QLatin1String("N") &&
        f_.mttotal > Montant()) {
      const QString obligatoire = N("Patient entrant dans le cadre CMU : tiers payant obligatoire") + LfCr() +
                                  N("sur la part obligatoire et sur la part complémentaire") + LfCr() +
                                  N("Ou bien relisez la carte VITALE si des éléments ont changé");
      // OK does not settle the matter, it leads to the question below. Any other reply puts the
      // sheet in error and ends the check.
      if (x_.dialogues.message(kTitre, obligatoire, Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) !=
          Dialogues::Ok) {
        x_.resultat = x_.termine = true;
        return false;
      }
      const QString refus = N("Patient entrant dans le cadre CMU : ") + LfCr() +
                            N("le patient refuse-t-il la dispense d'avance des frais ?");
      const Dialogues::Reponse r =
          x_.dialogues.message(kTitre, refus, Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler);
      // Three outcomes: Yes (the patient refuses the dispensation) goes on without error; No puts
      // the sheet in error but lets the other tests run, so their anomalies show in the same pass;
      // Cancel puts it in error and stops.
      if (r == Dialogues::Non) {
        x_.resultat = true;
      } else if (r != Dialogues::Oui) {
        x_.resultat = x_.termine = true;
        return false;
      }
    }
    const int pj = piece();
    // Without a secured sheet, complementary third-party payment needs document 1 or the Vitale
    // card entry. A card read together with the portable terminal is exempt.
    if (!securisee_ && EstO(f_.tpcomp) && !(ctx_.cartes.vitalelue && tla_) && pj != 1 && !pieceCarteVitale() &&
        !x_.anomalie(N("Patient entrant dans le cadre CMU : ") + LfCr() +
                     N("La pièce justificative présentée doit être l'attestation papier") + LfCr() +
                     N("Indiquez la pièce justificative bulletin salaire/attestation de droits")))
      return false;
    return true;
  }

  // 11, 12
  bool sncfMaternite() {
    // The prescriber counts as identified by either of two means, the SNCF doctor box or a chosen
    // speciality; the anomaly needs both to be missing. Category A only.
    if (categorie_ == QLatin1String("A") && Numero(a_.regime) == 4 && !x_.feuille.prescriptionMedecinSNCF &&
        sansSpecialitePrescripteur() && !x_.anomalie(N("Patient SNCF et prescripteur incorrect ")))
      return false;
    const int q = qualite();
    // Beneficiary codes 1 and 7 cannot go with maternity. An unknown beneficiary gives 0 and
    // passes.
    if (EstO(f_.matfse) && (q == 1 || q == 7) &&
        !x_.anomalie(N("Nature d'assurance maternité incompatible avec le bénéficiaire ")))
      return false;
    return true;
  }

  // 13 to 15: outside the secured mode.
  bool pieceJustificative() {
    if (securisee_) return true;
    const int pj = piece();
    // Once a card has been read, it must be the document chosen. The exceptions are a DRE without
    // FSE, the portable terminal, a desynchronised signature, and a work accident signed normally.
    if (ctx_.cartes.vitalelue && !x_.feuille.dreSansFSE && !pieceCarteVitale() && !tla_ && !desynchronise_ &&
        !(EstO(f_.acctfse) && x_.feuille.signatureNormale()) &&
        !x_.anomalie(N("Pièce justificative invalide (CARTE VITALE OBLIGATOIRE SI LECTURE CARTE)")))
      return false;
    const bool datepj = EstDate(x_.feuille.datePiece);
    // Choosing nothing (-1) is refused, and document 2 needs both its origin and its date: origin
    // "751" with an empty date is reported. Other choices pass here without either.
    if (!tla_ && !desynchronise_ && (pj == -1 || (pj == 2 && (!origineValide() || !datepj))) &&
        !x_.anomalie(N("Pièce justificative invalide (Date ou origine ou nature)")))
      return false;
    // Stricter than the test above when CMU is forced: only document 1 will do, with origin and
    // date. It does not exempt the portable terminal or the desynchronised signature, and both
    // anomalies can appear for one sheet.
    if (x_.feuille.forcerCMU && (pj != 1 || !origineValide() || !datepj) &&
        !x_.anomalie(N("Pièce justificative invalide pour CMU (Date ou origine ou nature)")))
      return false;
    return true;
  }

  // 16, 17
  bool dateMaterniteSNCF() {
    const QString mat = f_.matfse.trimmed();
    // Blank and "N" both mean no maternity; any other value, not just "O", requires a readable
    // date.
    if (!mat.isEmpty() && mat != QLatin1String("N") && !EstDate(f_.dateaccmat) &&
        !x_.anomalie(N("Date invalide pour maternité")))
      return false;
    // Goes by situation code 0401 where test 11 goes by regime 4, so a sheet matching both can be
    // reported twice.
    if (categorie_ == QLatin1String("A") && situation() == QLatin1String("0401") && !x_.feuille.prescriptionMedecinSNCF &&
        sansSpecialitePrescripteur() &&
        !x_.anomalie(N("Feuille de soins pour patient SNCF CC401") + LfCr() +
                     N("Précisez la spécialité du prescripteur (Régimes spéciaux)")))
      return false;
    return true;
  }

  // 18: the notice is shown until accepted for this beneficiary; it puts
  // nothing in error, but Cancel stops the save.
  bool serieSMG() {
    if (!EstO(f_.smgfse) || !x_.feuille.actesEnSerie) return true;
    ReponsesControleBeneficiaire& r = ReponsesBeneficiaire(ctx_);
    // Any recorded answer silences the notice. Cancel records none, so the notice comes back at
    // the next check.
    if (r.serieSMG != 0) return true;
    if (x_.dialogues.message(kTitre,
                             N("Actes en série en Soins médicaux gratuits : la facture doit comporter l'ensemble des "
                               "soins correspondant à l'accord de prise en charge"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) != Dialogues::Ok) {
      x_.termine = true;
      return false;
    }
    r.serieSMG = 2;
    return true;
  }

  // 19, 20
  bool datesAccident() {
    if (!EstO(f_.accfse) && !EstO(f_.acctfse)) return true;
    const QDate accident = DateTexte(f_.dateaccmat);
    // Without a valid accident date the comparisons below have nothing to compare, so the
    // anomaly's own answer is returned at once.
    if (!accident.isValid()) return x_.anomalie(N("Date invalide pour accident"));
    // An accident on the very day of the sheet is accepted; a sheet without a date skips the
    // comparison.
    if (DateFeuille(f_) && accident > f_.datfse &&
        !x_.anomalie(N("Date accident invalide ou postérieure à la date FSE")))
      return false;
    const QDate prescription = DateTexte(f_.datpres);
    // An unreadable prescription date is passed over here, since prescripteur() reports it later.
    if (prescription.isValid() && accident > prescription &&
        !x_.anomalie(N("Date accident invalide ou postérieure à la date de prescription")))
      return false;
    return true;
  }

  // 21 to 26
  bool accidentTravail() {
    if (!EstO(f_.acctfse)) return true;
    const bool sansNumero = f_.noacc.trimmed().isEmpty(), sansCle = f_.cleacct.trimmed().isEmpty();
    // The number and its key go together: both filled or both blank. Only one of the two is an
    // anomaly.
    if (sansNumero != sansCle && !x_.anomalie(N("N° accident ou clé invalide"))) return false;
    // The number and key are checked as one string, 0 meaning correct. Both blank is allowed, as
    // the number may not be known, and skips the check.
    if (!(sansNumero && sansCle) && ControleNumero9(f_.noacc + f_.cleacct) != 0 &&
        !x_.anomalie(N("Clé accident invalide")))
      return false;
    // Regime 2 is exempt. Elsewhere any beneficiary code other than 0 is someone other than the
    // assured person.
    if (Numero(a_.regime) != 2 && qualite() != 0 &&
        !x_.anomalie(N("Un Acccident du travail ne peut concerner que l'assuré lui-même")))
      return false;
    const QString regacc = regimeAccident();
    // Tests what was entered for the accident on the form, so it depends on the form's own work
    // accident state as well as the sheet's. A regime of "00" counts as missing, like a blank one.
    if (x_.feuille.accidentTravail && !tla_ &&
        (x_.feuille.regimeAccident.trimmed().isEmpty() || regacc == QLatin1String("00") ||
         x_.feuille.caisseAccident.trimmed().isEmpty()) &&
        !x_.anomalie(N("Accident du travail : Régime ou caisse feuillet AT invalide")))
      return false;
    // Either the number or the key is enough to raise this: regime 01 is the only one that accepts
    // them.
    if (regacc != QLatin1String("01") && (!f_.noacc.isEmpty() || !f_.cleacct.isEmpty()) &&
        !x_.anomalie(N("Le numéro d'accident du travail n'est accepté que pour le régime 01")))
      return false;
    if (Numero(a_.regime) == 6 || regacc == QLatin1String("06")) {
      ReponsesControleBeneficiaire& r = ReponsesBeneficiaire(ctx_);
      // 0 is not asked, 1 is yes, 2 is no. The question is put once per beneficiary and the reply
      // serves for later checks.
      if (r.armateur == 0)
        r.armateur = x_.dialogues.message(kTitre,
                                          N("Accident du travail pour le régime 06 : Les soins sont-ils pris en "
                                            "charge par l'armateur ?"),
                                          Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui
                         ? 1
                         : 2;
      // Outside the question on purpose: a yes remembered from an earlier check must raise the
      // anomaly again.
      if (r.armateur == 1 &&
          !x_.anomalie(N("Accident du travail pour le régime 06 : Les soins sont pris en charge par l'armateur") +
                       LfCr() + N("Etablissez une feuille papier")))
        return false;
    }
    if (!EstO(f_.tpamo) && !x_.anomalie(N("Tiers payant obligatoire en Accident du travail"))) return false;
    return true;
  }

  // 27
  bool garanties(const QDate& dernier) {
    if ((categorie_ != QLatin1String("R") && categorie_ != QLatin1String("A")) || !EstO(f_.tpcomp)) return true;
    // The answer's first letter says whether the guarantee is open, and the whole text is shown in
    // the message.
    const QString g = x_.services.DonneeComplementaireALaDate(dernier);
    // The first entry line holds the index of its act in prest. The range is tested before use
    // because the line may point to no act, which leaves the act code empty.
    const int premier = ctx_.feuille.saisiefse[0].prestfac[0];
    const QString acte = premier >= 0 && premier <= sheet::DernierEmplacement
                             ? f_.prest[static_cast<std::size_t>(premier)].presta
                             : QString();
    // An answer of fewer than two characters raises nothing, so an absent guarantee record is no
    // anomaly. A longer one is reported unless it starts with O or the act is PRO.
    if (g.size() > 1 && g[0] != u'O' && acte != QLatin1String("PRO") &&
        !x_.anomalie(N("Tiers payant complémentaire : Pas de garantie pour ces prestations (") + g + u')'))
      return false;
    return true;
  }

  // 28 to 31
  bool prescripteur() {
    const QString id = f_.idprescripteur;
    // An empty identifier is allowed. The length and digit tests come first, so the two control
    // functions, which give 0 for a good number, receive nine numeric characters.
    if (!id.isEmpty() &&
        (id.size() != 9 || !EstNumerique(id) || ControleNumeroIdentification(id) != 0 ||
         ControleLongueurIdentifiant(id, situec_) != 0) &&
        !x_.anomalie(N("Identification du prescripteur invalide")))
      return false;
    // A salaried or volunteer prescriber needs a speciality, 0 meaning none was given.
    if (x_.feuille.prescripteurSalarieBenevole && (f_.prescripteursalarie || f_.prescripteurbenevole) && f_.speciaprescripteur == 0 &&
        !x_.anomalie(N("Spécialité du prescripteur salarié ou bénévole invalide")))
      return false;
    if (!f_.datpres.isEmpty() && !EstDate(f_.datpres) && !x_.anomalie(N("Date de prescription invalide")))
      return false;
    // Equal dates pass: only a prescription later than the sheet is reported.
    if (DateFeuille(f_) && EstDate(f_.datpres) && DateTexte(f_.datpres) > f_.datfse &&
        !x_.anomalie(N("Date de prescription ou de début des soins postérieure à la date FSE")))
      return false;
    return true;
  }

  // The start of care proposed and accepted: the prescription box shows it
  // (its change handling runs as for typing) and the sheet keeps it.
  void prendreDateDebut(const QString& date) {
    // The form is changed first and the sheet assigned last, so datpres ends up holding exactly
    // this date whatever the box's change handling did.
    x_.dateDePrescription(date);
    f_.datpres = date;
  }
  // The prior-agreement date when it is a date earlier than the first
  // line's, else the first line's date.
  QString dateProposee(bool sansBlancs) const {
    const QString ligne = ctx_.feuille.saisiefse[0].datesaisie;
    const QString datep = sansBlancs ? f_.prest[1].datep.trimmed() : f_.prest[1].datep;
    const QDate d = DateTexte(datep);
    // Example: prior agreement on the 3rd and first line on the 10th proposes the 3rd; an
    // agreement on the 10th or later, or an unreadable one, proposes the line's date.
    return d.isValid() && d < DateTexte(ligne) ? datep : ligne;
  }
  bool sansDebutDesSoins() const {
    // A start of care that is filled but unreadable is not "without": no proposal is made over it
    // and debutDesSoins() reports it. The first line must hold a valid date, since it is the
    // fallback proposed.
    return f_.datpres.isEmpty() && EstDate(ctx_.feuille.saisiefse[0].datesaisie);
  }
  // The question that proposes a start of care; true when taken.
  bool proposer(const QString& premiereLigne, const QString& date) {
    // A refusal changes neither the form nor the sheet; the caller decides what follows.
    if (!x_.ouiNon(premiereLigne + SautLigne() + N("Voulez-vous prendre le ") + date)) return false;
    prendreDateDebut(date);
    return true;
  }
  bool debutDesSoins(const char* absente, const char* posterieure) {
    // Read again from the sheet, so a date just accepted in proposer() is tested like a typed one.
    // At most one of the two anomalies is shown, and a date equal to the sheet's passes.
    const QDate d = DateTexte(f_.datpres);
    if (!d.isValid()) return x_.anomalie(N(absente));
    if (DateFeuille(f_) && d > f_.datfse) return x_.anomalie(N(posterieure));
    return true;
  }

  // 32 to 36: category R only.
  bool categorieR() {
    if (categorie_ != QLatin1String("R")) return true;
    // The end date is required only when a number of days is given; with no days both tests are
    // skipped. Zero days is accepted, a negative number is not.
    if (!f_.atnbjours.isEmpty()) {
      if ((!EstNumerique(f_.atnbjours) || NZDouble(f_.atnbjours) < 0) &&
          !x_.anomalie(N("Nombre de jours AT invalide")))
        return false;
      if (!EstDate(f_.atdatefin) && !x_.anomalie(N("Date fin AT invalide"))) return false;
    }
    // 33
    if (sansDebutDesSoins() && EstDate(f_.prest[1].datep) &&
        !proposer(N("Entente préalable et pas de date de début des soins"), dateProposee(true)) &&
        !x_.anomalie(N("La date de début des soins doit être renseignée en cas d'entente préalable")))
      return false;
    // 34
    static const QStringList proposition{N("19"), N("18"), N("36"), N("44"), N("45")};
    if (proposition.contains(specialite_)) {
      // The reply is not tested: debutDesSoins() just below judges the result, and after a refusal
      // finds the date still empty.
      if (sansDebutDesSoins()) proposer(N("Pas de date de proposition ou début des soins"), dateProposee(true));
      if (!debutDesSoins("Pas de date de proposition ou début des soins ou date invalide",
                         "Date de proposition ou début des soins invalide"))
        return false;
    }
    // 35
    if (specialite_ == QLatin1String("36") || specialite_ == QLatin1String("19")) {
      if (sansDebutDesSoins()) proposer(N("Pas de date de proposition ou début des soins"), dateProposee(false));
      if (!debutDesSoins("Pas de date de proposition des soins ou date invalide",
                         "Date de proposition des soins invalide"))
        return false;
    }
    // 36
    if (x_.feuille.actesEnSerie) {
      if (sansDebutDesSoins())
        proposer(N("Pas de date de proposition ou début des soins"), ctx_.feuille.saisiefse[0].datesaisie);
      if (!debutDesSoins("Pas de date de prescription ou début des soins ou date invalide pour acte en série",
                         "Date de prescription ou début des soins invalide pour acte en série"))
        return false;
    }
    return true;
  }

  // 38 to 42
  bool contratComplementaire() {
    // Matters only when the complementary part is really used (third-party payment or a DRE) and
    // the contract's management mode is 2.
    if (!(x_.feuille.tiersPayantAMC || x_.feuille.dreSansFSE || x_.feuille.dre) || f_.cc.modegestion != 2) return true;
    const QString debut = N("Contrat complémentaire invalide pour cette feuille (");
    const QString abandonTiers = N("Vous devez abandonner le tiers payant complémentaire ou la DRE");
    // The table refers to the sheet's fields without copying them, which is sound as it lives only
    // for this call. Its order is the order of the messages, and suite says what the user must
    // give up.
    const struct {
      const QString& champ;
      const char* nom;
      QString suite;
    } champs[] = {{f_.cc.typecontrat, "Type de contrat", abandonTiers},
                  {f_.cc.Routage, "Routage", N("Vous devez abandonner  la DRE")},
                  {f_.cc.domaine, "Domaine", N("Vous devez abandonner la DRE")},
                  {f_.cc.indictrt, "Indicateur de traitement", abandonTiers},
                  {f_.cc.hote, "Hote", abandonTiers}};
    // Each blank field gives its own anomaly, until the user stops: a contract lacking both type
    // and host is reported twice.
    for (const auto& c : champs)
      if (ChampVide(c.champ) && !x_.anomalie(debut + N(c.nom) + u')' + LfCr() + c.suite)) return false;
    return true;
  }

  // 43
  bool terminalPortable() {
    // Only the answer 2 allows the terminal. The service gives 0 when no rule is installed, which
    // is refused too.
    if (tla_ && x_.services.PraticienAutoriseTLA(ctx_.cartes.praticien.idpscourant) != 2 &&
        !x_.anomalie(N("Pas de Facture pour le TLA pour votre spécialité")))
      return false;
    return true;
  }

  // Members are initialised in this order, and securisee_ is computed from f_, so f_ must stay
  // declared before it. The references see changes made during the run; the const values are fixed
  // when the run starts.
  ExecutionControle& x_;
  ContexteApplication& ctx_;
  sheet::facture& f_;
  const AssureVitale& a_;
  const bool securisee_;
  const int situec_;
  const QString specialite_, categorie_;
  const bool tla_, desynchronise_;
  std::optional<QString> situation_;
};

}  // namespace

// The object lasts for one call, so the cached situation code is never carried over to another
// check.
bool SectionFeuille(ExecutionControle& x) { return SectionFeuilleSoins(x).executer(); }

// ---------------------------------------------------------------- the running program's answers

int ServicesControleContexte::PraticienAutoriseTLA(qint32 idps) {
  const RegleTLA& regle = ctx_.services.facturation.regleTLA;
  return regle ? regle(ctx_, idps) : 0;
}

QString ServicesControleContexte::CodeSituationBenef(const QDate& date) {
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, *formulaire_};
  const int b = ctx_.cartes.benec;
  // Without a valid beneficiary the answer is the plain code "0100", which is in none of the lists
  // tested above.
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return QStringLiteral("0100");
  // A local copy is handed over, so the caller's date cannot be changed by the call.
  QDate reference = date;
  return cards::rights::CodeSituationBenef(s, b, ctx_.cartes.vitale.beneficiaire(b).codeSituation, reference, date);
}

QString ServicesControleContexte::NumeroComplementaireBenef(const QDate& date) {
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, *formulaire_};
  const int b = ctx_.cartes.benec;
  // The empty number makes cmu() treat the sheet as having no CMU contract.
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return {};
  return cards::rights::NumeroComplementaireBenef(s, b, ctx_.cartes.vitale.beneficiaire(b).mutuelle, date);
}

QString ServicesControleContexte::DroitsComplementairesOuverts(const QDate& date) {
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, *formulaire_};
  const int b = ctx_.cartes.benec;
  // "N" reads as closed rights, so cmu() does not insist on third-party payment when no
  // beneficiary is chosen.
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return QStringLiteral("N");
  return cards::rights::DroitsComplementairesOuverts(s, b, ctx_.cartes.vitale.beneficiaire(b).droitsComplementaires,
                                                     date);
}

QString ServicesControleContexte::DonneeComplementaireALaDate(const QDate& date) {
  cards::rights::SourceDroits s{ctx_, ctx_.feuille, *formulaire_};
  const int b = ctx_.cartes.benec;
  // An empty answer is too short to raise the missing guarantee anomaly in garanties().
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return {};
  return cards::rights::DonneeComplementaireALaDate(s, b, ctx_.cartes.vitale.beneficiaire(b).garanties, date);
}

}  // namespace velorand::invoice
