/*
 * Carries the choice of a card beneficiary from the form's first display to the sheet. Charger
 * copies the sheet and fills the list; selecting a line runs AfficherBeneficiaire, which fills the
 * boxes from the card and the patient record. The box events keep flags in etat_ telling what was
 * typed, forced or taken from the record. Valider reads them, runs its phases on a working copy of
 * card and sheet, and returns a result that AppliquerConfirmation writes into the sheet. Annuler
 * puts back the sheet copied by Charger.
 */
#include "beneficiaries/controleur_choixbenvit.h"

#include "caresheet/parcours_actes.h"
#include "beneficiaries/communs_beneficiaires.h"
#include "beneficiaries/patients_choix.h"
#include "beneficiaries/siecle.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "cards/cle_vitale.h"
#include "cards/compteur_carte.h"
#include "cards/lecture_cartes.h"
#include "rules/complementaires/choix_convention.h"
#include "rules/complementaires/donnees_carte.h"
#include "cards/rights/droits_amo.h"
#include "cards/rights/forcages.h"
#include "cards/vitale/dates_carte.h"
#include "records/identite/insc.h"
#include "rules/parcours/medecin_traitant.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "common/touches_saisie.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QLocale>
#include <QSqlRecord>

#include <algorithm>

namespace velorand::beneficiaries {

namespace {

const QString kCaptionCMU = QStringLiteral("Droits CMU complémentaire");
const QString kProlonger = QStringLiteral("Prolonger la validité de droits mutuelle/complémentaire/CMU valables du ");

QString colonne(const QSqlRecord& r, const char* nom) { return ColonnePatient(r, nom); }
QString colonneDate(const QSqlRecord& r, const char* nom) { return ColonneDatePatient(r, nom); }

bool numerique(const QString& t) {
  bool ok = false;
  t.trimmed().toLongLong(&ok);
  return ok;
}

// Two texts compared as numbers when both are numbers; otherwise not compared.
bool differentsEnNombres(const QString& a, const QString& b) {
  // Leading zeros do not count: 069 and 69 are equal. A value that is empty or holds letters gives
  // no difference, so it cannot by itself tick the patient update in dossierPatient.
  if (!numerique(a) || !numerique(b)) return false;
  return a.trimmed().toLongLong() != b.trimmed().toLongLong();
}

QString dateLongue(const QDate& d) { return QLocale().toString(d, QStringLiteral("dd MMM yyyy")); }

}  // namespace

ControleurChoixBenvit::ControleurChoixBenvit(ContexteApplication& ctx, cards::FormulaireCartes& formulaire,
                                             cards::rights::RelectureDroits* relecture, QuestionsChoixBenvit& questions,
                                             CarteVitale carte, QDate aujourdhui)
    : ctx_(ctx),
      formulaire_(formulaire),
      relecture_(relecture),
      questions_(questions),
      carte_(std::move(carte)),
      aujourdhui_(aujourdhui) {
  // The handlers capture this object, so it must stay at the place where it was built as long as
  // its model can raise events.
  brancher();
}

void ControleurChoixBenvit::brancher() {
  using E = Evenement;
  ModeleChoixBenvit& m = modele_;
  m.brancher(N(choixbenvit::kBeneficiaires), E::Click, [this] { AfficherBeneficiaire(); });
  // Each of the two patient boxes passes its own name and the other's to one handler, which keeps
  // them from being ticked together.
  m.brancher(N(choixbenvit::kCreationPatient), E::Click, [this] { optpatClick(N(choixbenvit::kCreationPatient), N(choixbenvit::kMiseAJourPatient)); });
  m.brancher(N(choixbenvit::kMiseAJourPatient), E::Click, [this] { optpatClick(N(choixbenvit::kMiseAJourPatient), N(choixbenvit::kCreationPatient)); });
  m.brancher(N(choixbenvit::kModifierSiecle), E::Click, [this] { corrigerSiecle(); });
  m.brancher(N(choixbenvit::kBoutonINSC), E::Click, [this] { calculerINSC(); });
  m.brancher(N(choixbenvit::kBoutonOK), E::Click, [this] { Valider(); });
  m.brancher(N(choixbenvit::kBoutonAnnuler), E::Click, [this] { Annuler(); });
  m.brancher(N(choixbenvit::kPasTiersPayantComplementaire), E::Click, [this] { check6Click(); });
  m.brancher(N(choixbenvit::kInfosConventions), E::Click, [this] { detailConvention(); });
  m.brancher(N(choixbenvit::kForcerCMU), E::Click, [this] { forcerCMU(); });
  m.brancher(N(choixbenvit::kDonneesFiche), E::Click, [this] { donneesFiche(); });
  m.brancher(N(choixbenvit::kForcerDroitsALD), E::Click, [this] { forcerALD(); });
  m.brancher(N(choixbenvit::kForcerDroitsMaternite), E::Click, [this] { forcerMaternite(); });
  m.brancher(N(choixbenvit::kForcerServicesAMO), E::Click, [this] { forcerServicesAMO(); });
  m.brancher(N(choixbenvit::kProlongerDroitsComplementaire), E::Click, [this] { prolongerDroits(); });
  m.brancher(N(choixbenvit::kContrat), E::Change, [this] { text2Change(); });
  m.brancher(N(choixbenvit::kContrat), E::LostFocus, [this] { text2LostFocus(); });
  m.brancher(N(choixbenvit::kNumeroAdherent), E::Change, [this] {
    // A fill made by the program must not count as typing. The flag is tested here but not
    // lowered; text2Change lowers it at the contract's change.
    if (!etat_.majcompauto) etat_.compmodifiee = true;
  });
  // Raised without looking at majcompauto, so the program's own fill of this box counts too. This
  // is one reason why afficher lowers compmodifiee after the boxes are filled.
  m.brancher(N(choixbenvit::kNumeroAMC), E::Change, [this] { etat_.compmodifiee = true; });
  m.brancher(N(choixbenvit::kRoutage), E::LostFocus, [this] { text3LostFocus(); });
  m.brancher(N(choixbenvit::kNumeroAssureAMC), E::DblClick, [this] {
    modele_.definirTexte(N(choixbenvit::kNumeroAssureAMC), carte_.assure.nir.left(13));
  });
  m.brancher(N(choixbenvit::kDebutValidite), E::Change, [this] { dateChange(N(choixbenvit::kDebutValidite)); });
  m.brancher(N(choixbenvit::kFinValidite), E::Change, [this] { dateChange(N(choixbenvit::kFinValidite)); });
}

// ---------------------------------------------------------------- loading

void ControleurChoixBenvit::remplirListe() {
  modele_.viderListe(N(choixbenvit::kBeneficiaires));
  for (const BeneficiaireVitale& b : carte_.benef) {
    const QString& n = b.naissance;
    // The birth date is cut as year, month, day: 19800512 is shown as 12/05/1980. A shorter text
    // gives empty parts, not an error.
    modele_.ajouterElement(N(choixbenvit::kBeneficiaires), b.nomusuel + QStringLiteral(" ( ") + n.mid(6, 2) + u'/' +
                                                        n.mid(4, 2) + u'/' + n.left(4) + u' ' + b.nompatronymique +
                                                        u' ' + b.prenom + u')');
  }
}

// An empty card stops the loading with an error, before the sheet is copied or the form touched.
// Past that test the list holds at least one line, so index 0 below exists.
void ControleurChoixBenvit::Charger() {
  if (carte_.benef.isEmpty())
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("La carte VITALE ne porte aucun bénéficiaire."));
  // Taken before the first display, which already resets forcings and complementary requests on
  // the sheet. Annuler relies on this copy; taken later, it would hold the reset sheet.
  feuilleInitiale_ = ctx_.feuille;
  ModeleChoixBenvit& m = modele_;
  m.montrer(N(choixbenvit::kLegendeNumeroAMC), false);
  m.montrer(N(choixbenvit::kNumeroAMC), false);
  etat_.reponseattestationcmu = 0;
  etat_.choixbenefencours = true;
  etat_.compmodifiee = false;
  etat_.cmuforcee = false;
  m.montrer(N(choixbenvit::kAttestationPresentee), true);

  const cards::EtatCartes& c = ctx_.cartes;
  const sheet::lignesaisie& premiere = ctx_.feuille.saisiefse[0];
  QString libelle;
  // This call also receives libelle, empty until then, which the reading-date legend below shows.
  // The call must therefore stay ahead of the legends.
  const QDate reference = cards::rights::DateReferenceDroits(
      c.praticien.categoriepraticien, cards::SpecialiteSituationCourante(c.cps), formulaire_.dateDernierActe(),
      ctx_.feuille.facfse.datpres, premiere.datesaisie, premiere.prestasaisie, libelle);
  m.definirLegende(N(choixbenvit::kDateDuJour), QStringLiteral("Date du jour : ") + dateLongue(aujourdhui_));
  m.definirLegende(N(choixbenvit::kDateLecture), QStringLiteral("Date lecture (") + libelle + u')');
  m.definirLegende(N(choixbenvit::kDateReference), dateLongue(reference));

  m.montrer(N(choixbenvit::kForcerCMU), true);
  m.montrer(N(choixbenvit::kConventionReferent), c.praticien.referentpraticien);
  remplirListe();
  // Selecting the first line runs the list's Click and so the whole display. The state flags and
  // the list must be ready before it, since the display reads both.
  m.definirIndex(N(choixbenvit::kBeneficiaires), 0);
  const int disposition = ctx_.cartes.positions.dispositionvitale;
  m.definirLegende(N(choixbenvit::kNumeroSerie), disposition == 1 || disposition == 2
                                                 ? QStringLiteral("Numéro de série : ") + carte_.assure.serie
                                                 : QString());
  m.montrer(N(choixbenvit::kCadreAttestation), true);
}

QPoint ControleurChoixBenvit::PositionEnregistree(int largeurEcran, int hauteurEcran) const {
  long haut = LireEntier(ctx_.fichierinilocal, "choixbenvit", "top", 0);
  long gauche = LireEntier(ctx_.fichierinilocal, "choixbenvit", "left", 0);
  // Each coordinate is corrected by itself. On a screen 1920 wide, a stored left of 2500 becomes 0
  // while a stored top of 300 is kept. The limits are the screen's size, not that size less the
  // window's.
  if (haut > hauteurEcran || haut < 0) haut = 0;
  if (gauche > largeurEcran || gauche < 0) gauche = 0;
  return {static_cast<int>(gauche), static_cast<int>(haut)};
}

void ControleurChoixBenvit::EnregistrerPosition(const QPoint& position, bool etatNormal) {
  // The position of a window that is not in its normal state is not kept. Below, a failed write of
  // top means that left is not tried, and one message covers both.
  if (!etatNormal) return;
  if (!EcrireTexte(ctx_.fichierinilocal, "choixbenvit", "top", QString::number(position.y())) ||
      !EcrireTexte(ctx_.fichierinilocal, "choixbenvit", "left", QString::number(position.x())))
    ctx_.dialogues.message(kTitre, QStringLiteral("La position de la fenêtre « Choix bénéficiaire carte Vitale » "
                                                  "n'a pas pu être enregistrée dans ") +
                                       ctx_.fichierinilocal);
}

// ---------------------------------------------------------------- display

void ControleurChoixBenvit::AfficherBeneficiaire() {
  surCarte([this] { afficher(); });
}

// Shows beneficiary s, counted from 1; a selection outside the card changes nothing. The order
// counts: old forcings and requests go before the rights are read, and complementaire fills the
// contract box and the prolongation offer before dossierPatient compares them with the patient
// record.
void ControleurChoixBenvit::afficher() {
  const int s = selection();
  if (s < 1 || s > carte_.benef.size()) return;
  ModeleChoixBenvit& m = modele_;
  cards::EtatCartes& c = ctx_.cartes;
  sheet::facture& f = ctx_.feuille.facfse;
  const BeneficiaireVitale& b = benef(s);
  const AssureVitale& a = carte_.assure;

  // 1. Resets.
  m.montrer(N(choixbenvit::kInfosConventions), false);
  m.activer(N(choixbenvit::kBoutonINSC), a.nir.startsWith(u'1') || a.nir.startsWith(u'2'));
  m.montrer(N(choixbenvit::kNumeroAMC), false);
  m.montrer(N(choixbenvit::kLegendeNumeroAMC), false);
  etat_.cmuvitale = false;
  etat_.sortiecmu = false;
  f.cc.noamc = sheet::Blancs(10);
  m.montrer(N(choixbenvit::kModifierSiecle), true);
  // A number is padded to two digits, so that 6 and 06 both disable the century correction; a
  // quality that is not a number is compared as it stands.
  const QString qualite = numerique(b.qualite) ? QStringLiteral("%1").arg(b.qualite.trimmed().toInt(), 2, 10, QLatin1Char('0'))
                                                 : b.qualite;
  m.activer(N(choixbenvit::kModifierSiecle), qualite != QLatin1String("06"));
  etat_.numerocontratcharge = 0;
  etat_.donneesfiche = false;
  f.cc.typecontrat = sheet::Blancs(2);

  // 2. Forcings of the former display.
  if (!etat_.apresprolongation && (f.forcageFACAMO.nb > 0 || f.forcageFACAMC.nb > 0)) {
    ctx_.dialogues.message(kTitre, QStringLiteral("Attention les forçages de droits AMO et AMC sont réinitialisés !"));
    cards::rights::RazForcagesAMO(ctx_.feuille.facfse);
    cards::rights::RazForcagesAMC(ctx_.feuille.facfse);
  }
  // 3. Complementary requests of the sheet.
  if (formulaire_.demandesComplementaires()) {
    ctx_.dialogues.message(kTitre, QStringLiteral("Les demandes de tiers payant complémentaire sont réinitialisées"));
    cards::rights::RazDonneesFSE(ctx_, ctx_.feuille);
    formulaire_.annulerDemandesComplementaires();
    // Remembered until after OK: AppliquerConfirmation uses it to tell the user that the
    // complementary box, ticked before the card was read, did not come back.
    etat_.demandesreinitialisees = true;
  }
  // 4.
  etat_.apresprolongation = false;
  m.definirLegende(N(choixbenvit::kEtatDroits), QString());
  // Raised just before the contract box is emptied, so that the change is taken as the program's
  // and not as a contract typed by the user.
  etat_.majcompauto = true;
  m.definirTexte(N(choixbenvit::kContrat), QString());
  etat_.contratcompaffiche.clear();

  // 5. Rights reference date: the CMU kind is read at it, every other right at the latest act date.
  const QDate d = formulaire_.dateDernierActe();
  QDate r = d;
  if (cards::rights::ChoisirDateDroits(d, f.datpres, f.datfse, c.praticien.categoriepraticien,
                                cards::SpecialiteSituationCourante(c.cps), !formulaire_.actserie(), d, r, a.regime,
                                ctx_.feuille.presenceactedentaire) != 1 ||
      !r.isValid())
    r = d;

  // 6. Card kind.
  if (a.regime == QLatin1String("01") && a.caisse == QLatin1String("999") && a.centre == QLatin1String("9999"))
    m.definirLegende(N(choixbenvit::kEtatDroits), QStringLiteral("CARTE DE DEMONSTRATION"));
  if (a.centre == QLatin1String("0349") || a.caisse == QLatin1String("349"))
    m.definirLegende(N(choixbenvit::kEtatDroits), QStringLiteral("CARTE DE TEST"));

  // 7. Complementary coverage.
  complementaire(s, d, r);

  // 8. ALD, maternity and AMO services.
  cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
  QString champALD = champ(b.champs, c.positions.poscodeald);
  QString champSituation = champ(b.champs, c.positions.possituation);
  QDate dateref = d;
  const QString ald = cards::rights::CodeALDBenef(source, s, champALD, dateref, d);
  // Codes 1, 2 and 3 show the ALD frame and hide the button that forces the right. The frame's
  // visibility is read again at OK, where it makes the ALD answer compulsory.
  const bool enALD = ald == QLatin1String("1") || ald == QLatin1String("2") || ald == QLatin1String("3");
  m.montrer(N(choixbenvit::kCadreALD), enALD);
  m.montrer(N(choixbenvit::kForcerDroitsALD), !enALD);
  m.montrer(N(choixbenvit::kForcerServicesAMO), true);
  const QString situation = cards::rights::CodeSituationBenef(source, s, champSituation, dateref, d);
  m.montrer(N(choixbenvit::kForcerDroitsMaternite),
            situation.endsWith(QLatin1String("03")) || cards::rights::MaterniteAvantDernierePeriode(ctx_, s));

  // 9. Patient record.
  dossierPatient(s);

  // 10. State resets.
  etat_.compmodifiee = false;
  // Lowered, like the flag above, after the boxes are filled: filling them runs the same Change
  // handlers as typing and can raise compmodifiee. Done earlier, an untouched contract could reach
  // OK as a modified one.
  etat_.cmuforcee = false;
  etat_.choixcmuforce = {};

  // 11. Export to the outside program.
  if (LireEntier(ctx_.fichierinilocal, "vallorin", "actif", 0) == 1 &&
      LireEntier(ctx_.fichierinilocal, "vallorin", "surclick", 1) == 1)
    exporter(s);
}

// Fills the complementary frame of beneficiary s. The open rights and the contract number are read
// at d, the CMU kind at r, so the two answers may differ: a CMU kind can be found while the rights
// are not open. Sections A, B and C each branch on this pair.
void ControleurChoixBenvit::complementaire(int s, const QDate& d, const QDate& r) {
  ModeleChoixBenvit& m = modele_;
  const cards::PositionsVitale& p = ctx_.cartes.positions;
  const rules::EtatComplementaires& cp = ctx_.complementaires;
  sheet::facture& f = ctx_.feuille.facfse;
  const BeneficiaireVitale& b = benef(s);
  cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};

  // CMU kind at the reference date; the sheet's management mode follows it.
  auto typeCMU = [&](int& type, QString& debut, QString& fin) {
    int mode = 0;
    const bool cmu = cards::rights::TypeComplementaireBenef(source, s, type, mode, debut, fin, r, QString());
    // A mode of 0 tells nothing and leaves the sheet's management mode as it was.
    if (cmu && mode != 0) f.cc.modegestion = static_cast<qint16>(mode);
    return cmu;
  };
  // Besides the captions, this raises one of two flags: cmuvitale for a present CMU, sortiecmu for
  // a patient leaving it. contratDansCarte reads them at OK to see whether a CMU chosen by hand is
  // already the card's.
  auto cmuTrouvee = [&](const QString& libelle, bool sortie) {
    m.definirLegende(N(choixbenvit::kLibelleCMU), libelle);
    m.definirLegende(N(choixbenvit::kCadreComplementaire), kCaptionCMU);
    (sortie ? etat_.sortiecmu : etat_.cmuvitale) = true;
  };
  const QString sortant = QStringLiteral("Sortant de CMU Complémentaire - consulter attestation complémentaire");
  const QString attestation = QStringLiteral("CMU Complémentaire - consulter attestation complémentaire");

  // A. CMU state.
  const bool ouverts = cards::rights::DroitsComplementairesOuverts(source, s, QString(), d) == QLatin1String("O");
  int type = 0;
  QString debut, fin;
  const bool cmu = typeCMU(type, debut, fin);
  if (!ouverts) {
    if (!cmu) {
      m.definirLegende(N(choixbenvit::kLibelleCMU), QString());
      m.definirLegende(N(choixbenvit::kCadreComplementaire), QString());
    } else {
      m.definirTexte(N(choixbenvit::kFinValidite), fin);
      m.definirTexte(N(choixbenvit::kDebutValidite), debut);
      QString contrat;
      bool connu = true;
      // The kind gives the contract to show: 1 the first CMU number, 2, 3 and 23 the second, 31
      // the CMU marker with routing RO. Kinds 10, 11 and 30 empty the contract and hide the frame.
      // Another kind leaves the contract alone, though the dates above are already written.
      switch (type) {
        case 1:
          cmuTrouvee(QStringLiteral("CMU Complémentaire caisse"), false);
          m.montrer(N(choixbenvit::kCadreComplementaire), true);
          contrat = cp.numcontratcmu;
          break;
        case 2:
        case 3:
        case 23:
          cmuTrouvee(attestation, false);
          m.montrer(N(choixbenvit::kCadreComplementaire), true);
          contrat = cp.numcontratcmubis;
          break;
        case 10:
        case 11:
        case 30:
          cmuTrouvee(sortant, true);
          m.montrer(N(choixbenvit::kCadreComplementaire), false);
          break;
        case 31:
          cmuTrouvee(QStringLiteral("CMU Complémentaire - Tiers payant coordonné"), false);
          m.montrer(N(choixbenvit::kCadreComplementaire), true);
          contrat = kMarqueCMU;
          m.definirTexte(N(choixbenvit::kRoutage), QStringLiteral("RO"));
          m.definirTexte(N(choixbenvit::kNumeroAdherent), QString());
          m.definirTexte(N(choixbenvit::kNumeroAssureAMC), QString());
          break;
        default:
          connu = false;
      }
      if (connu) {
        m.definirTexte(N(choixbenvit::kContrat), contrat);
        // Kept as the box now holds it. trtlostfocus compares the box with this value to know
        // whether the displayed contract is still the one in place.
        etat_.contratcompaffiche = m.c(N(choixbenvit::kContrat)).texte;
        f.mutuelleforcee = false;
      }
    }
  } else {
    const QString num = cards::rights::NumeroComplementaireBenef(source, s, QString(), d);
    // A contract number equal to one of the two CMU numbers settles the label, whatever kind was
    // found. If no kind was found the user is told, and the dates and captions stay as they were.
    if (num == cp.numcontratcmu || num == cp.numcontratcmubis) {
      if (!cmu) {
        ctx_.dialogues.message(kTitre, QStringLiteral(" contrat CMU et pas 140"));
      } else {
        m.definirTexte(N(choixbenvit::kFinValidite), fin);
        m.definirTexte(N(choixbenvit::kDebutValidite), debut);
        cmuTrouvee(num == cp.numcontratcmu ? QStringLiteral("CMU Complémentaire caisse") : attestation, false);
      }
    } else if (cmu) {
      m.definirTexte(N(choixbenvit::kFinValidite), fin);
      m.definirTexte(N(choixbenvit::kDebutValidite), debut);
      if (type == 10 || type == 11 || type == 30)
        cmuTrouvee(sortant, true);
      else
        cmuTrouvee(QStringLiteral("CMU Complémentaire Autre - consulter attestation complémentaire"), false);
    } else {
      m.definirLegende(N(choixbenvit::kLibelleCMU), QString());
      m.definirLegende(N(choixbenvit::kCadreComplementaire), QString());
    }
  }

  // B. Prolongation offer.
  m.montrer(N(choixbenvit::kProlongerDroitsComplementaire), false);
  // Nothing open and no CMU: the last period known is offered again. The tests run in order and a
  // later one replaces the legend of an earlier one, so mutuelle periods win over AMC records. The
  // third serves a card with exactly one mutuelle and no period.
  if (!ouverts && !cmu) {
    if (!b.donneescomp.isEmpty()) {
      const QStringList& dernier = b.donneescomp.last();
      m.definirLegende(N(choixbenvit::kProlongerDroitsComplementaire), kProlonger + FormateDateAAAAMMJJ(champ(dernier, p.posamcdebut)) +
                                                       QStringLiteral(" au ") +
                                                       FormateDateAAAAMMJJ(champ(dernier, p.posamcfin)));
      m.montrer(N(choixbenvit::kProlongerDroitsComplementaire), true);
    }
    if (!b.perdmut.isEmpty()) {
      const QStringList& dernier = b.perdmut.last();
      m.definirLegende(N(choixbenvit::kProlongerDroitsComplementaire), kProlonger + FormateDateAAAAMMJJ(champ(dernier, p.posperdebut)) +
                                                       QStringLiteral(" au ") +
                                                       FormateDateAAAAMMJJ(champ(dernier, p.posperfin)));
      m.montrer(N(choixbenvit::kProlongerDroitsComplementaire), true);
    }
    if (b.mutuelles.size() == 1 && b.perdmut.isEmpty()) {
      m.definirLegende(N(choixbenvit::kProlongerDroitsComplementaire),
                       QStringLiteral("Valider des droits mutuelle/complémentaire/CMU sans date de validité"));
      m.montrer(N(choixbenvit::kProlongerDroitsComplementaire), true);
    }
  }

  // C. Complementary boxes.
  auto vider = [&m](std::initializer_list<const char*> noms) {
    for (const char* n : noms) m.definirTexte(QString::fromLatin1(n), QString());
  };
  // Without open rights the work ends here. A CMU keeps what section A wrote, with routing RO
  // added for layout 1; with neither, the boxes are emptied and the frame hidden.
  if (!ouverts) {
    if (cmu) {
      if (ctx_.cartes.positions.dispositionvitale == 1) m.definirTexte(N(choixbenvit::kRoutage), QStringLiteral("RO"));
    } else {
      vider({choixbenvit::kNumeroAdherent, choixbenvit::kNumeroAssureAMC, choixbenvit::kRoutage, choixbenvit::kDomaine, choixbenvit::kTraitement, choixbenvit::kHote});
      m.montrer(N(choixbenvit::kCadreComplementaire), false);
    }
    return;
  }
  m.montrer(N(choixbenvit::kCadreComplementaire), true);
  f.mutuelleforcee = false;
  // Layouts other than 2 show the contract number alone. The flag is raised first because filling
  // the box runs text2Change.
  if (ctx_.cartes.positions.dispositionvitale != 2) {
    etat_.majcompauto = true;
    m.definirTexte(N(choixbenvit::kContrat), cards::rights::NumeroComplementaireBenef(source, s, QString(), d));
    etat_.contratcompaffiche = m.c(N(choixbenvit::kContrat)).texte;
    return;
  }
  // The rank of the covering period, counted from 1. A value below 1 means that none was found,
  // hence the tests on k before each use of k - 1.
  etat_.indicecomplementaire = cards::rights::IndicePeriodeComplementaire(source, s, QString(), d);
  const int k = etat_.indicecomplementaire;
  m.definirLongueurMax(N(choixbenvit::kContrat), 10);
  // Rights are open but the card holds no record of them: the details are blank and the routing is
  // RO. The contract box is not in the list because afficher has already emptied it.
  if (b.mutuelles.isEmpty() && b.donneescomp.isEmpty()) {
    vider({choixbenvit::kNumeroAdherent, choixbenvit::kNumeroAssureAMC, choixbenvit::kDomaine, choixbenvit::kTraitement, choixbenvit::kHote, choixbenvit::kDebutValidite, choixbenvit::kFinValidite, choixbenvit::kIndicateurSTS});
    m.definirTexte(N(choixbenvit::kRoutage), QStringLiteral("RO"));
    etat_.routagecompaffiche = QStringLiteral("RO");
    return;
  }
  auto montrerConventions = [&m](bool oui) {
    for (const char* n : {choixbenvit::kLegendeTypeConvention, choixbenvit::kLegendeCritereSecondaire, choixbenvit::kTypeConvention, choixbenvit::kCritereSecondaire}) m.montrer(QString::fromLatin1(n), oui);
  };
  if (b.mutuelles.isEmpty()) {
    // A caption set by the CMU section is kept; the general one serves when that section left it
    // empty.
    if (m.c(N(choixbenvit::kCadreComplementaire)).texte.isEmpty())
      m.definirLegende(N(choixbenvit::kCadreComplementaire), QStringLiteral("Droits organisme complémentaire"));
    etat_.majcompauto = true;
    // A covering record is expected whenever the rights are open; without one the boxes are emptied.
    const QStringList e = k >= 1 && k <= b.donneescomp.size() ? b.donneescomp[k - 1] : QStringList();
    m.definirTexte(N(choixbenvit::kContrat), champ(e, p.posamcnumb2).trimmed());
    etat_.contratcompaffiche = m.c(N(choixbenvit::kContrat)).texte;
    m.definirTexte(N(choixbenvit::kNumeroAdherent), champ(e, p.posamcnumadherent).trimmed());
    m.definirTexte(N(choixbenvit::kRoutage), champ(e, p.posamcroutage).trimmed());
    etat_.routagecompaffiche = m.c(N(choixbenvit::kRoutage)).texte;
    m.definirTexte(N(choixbenvit::kDomaine), champ(e, p.posamcdomaine).trimmed());
    m.definirTexte(N(choixbenvit::kTraitement), champ(e, p.posamcindictrt).trimmed());
    m.definirTexte(N(choixbenvit::kHote), champ(e, p.posamchote).trimmed());
    m.definirTexte(N(choixbenvit::kDebutValidite), FormateDateAAAAMMJJ(champ(e, p.posamcdebut).trimmed()));
    m.definirTexte(N(choixbenvit::kFinValidite), FormateDateAAAAMMJJ(champ(e, p.posamcfin).trimmed()));
    m.definirTexte(N(choixbenvit::kIndicateurSTS), champ(e, p.posamccodests).trimmed());
    // The button for convention details is shown when the covering record carries a convention
    // list. With no covering record e is empty, each field reads as empty, and the button stays
    // hidden.
    m.montrer(N(choixbenvit::kInfosConventions), !champ(e, p.posamcnumedi).trimmed().isEmpty());
    montrerConventions(true);
    return;
  }
  if (m.c(N(choixbenvit::kCadreComplementaire)).texte.isEmpty())
    m.definirLegende(N(choixbenvit::kCadreComplementaire), QStringLiteral("Droits Mutuelle"));
  // The mutuelle paired by rank with the covering period, as the rights'
  // reading pairs them (element 1 when the card holds fewer): the first
  // element would show another period's contract.
  const QStringList& mut = b.mutuelles[std::max(cards::rights::RangMutuellePeriode(b, k), 1) - 1];
  m.definirTexte(N(choixbenvit::kContrat), champ(mut, p.posmutnumero).trimmed());
  etat_.contratcompaffiche = m.c(N(choixbenvit::kContrat)).texte;
  vider({choixbenvit::kNumeroAdherent, choixbenvit::kNumeroAssureAMC});
  m.definirTexte(N(choixbenvit::kRoutage), QStringLiteral("RO"));
  etat_.routagecompaffiche = QStringLiteral("RO");
  vider({choixbenvit::kDomaine});
  m.definirTexte(N(choixbenvit::kTraitement), champ(mut, p.posmutindictrt).trimmed());
  vider({choixbenvit::kHote});
  if (!b.perdmut.isEmpty()) {
    const QStringList per = k >= 1 && k <= b.perdmut.size() ? b.perdmut[k - 1] : QStringList();
    m.definirTexte(N(choixbenvit::kDebutValidite), cards::FormatDateCarte(champ(per, p.posperdebut)));
    m.definirTexte(N(choixbenvit::kFinValidite), cards::FormatDateCarte(champ(per, p.posperfin)));
  } else {
    // A mutuelle without periods gets a made-up range ending at the latest act: for an act of
    // 15/03/2024 the boxes show 01/01/2000 and 15/03/2024. controlesEntree turns these two boxes
    // into a card period at OK.
    m.definirTexte(N(choixbenvit::kDebutValidite), QStringLiteral("01/01/2000"));
    m.definirTexte(N(choixbenvit::kFinValidite), d.toString(QStringLiteral("dd/MM/yyyy")));
  }
  m.definirTexte(N(choixbenvit::kIndicateurSTS), champ(mut, p.posmutcodests).trimmed());
  m.montrer(N(choixbenvit::kNumeroAMC), true);
  m.montrer(N(choixbenvit::kLegendeNumeroAMC), true);
  m.definirTexte(N(choixbenvit::kNumeroAMC), champ(mut, p.posmutservices));
  montrerConventions(false);
}

// Looks the beneficiary up in the patient base and sets the create and update boxes. It must
// follow complementaire, whose contract box and prolongation legend it reads. Without an open base
// no search is made. patient_ keeps the first row, or nothing, and Valider reads it to know
// whether a draft may exist.
void ControleurChoixBenvit::dossierPatient(int s) {
  ModeleChoixBenvit& m = modele_;
  const cards::EtatCartes& c = ctx_.cartes;
  PatientsTrouves trouves;
  if (ctx_.bases) trouves = RechercherPatientsBeneficiaire(*ctx_.bases, carte_, s);
  etat_.patientstrouves = trouves.nombre;
  patient_.reset();
  if (trouves.nombre > 0) patient_ = trouves.premier;
  // Nobody found: creation is proposed ticked, the update is hidden and unticked, and the current
  // patient becomes 0, so that nothing is attached to the previously displayed patient.
  if (trouves.nombre == 0) {
    m.montrer(N(choixbenvit::kMiseAJourPatient), false);
    m.definirValeur(N(choixbenvit::kMiseAJourPatient), 0);
    m.montrer(N(choixbenvit::kCreationPatient), true);
    m.definirValeur(N(choixbenvit::kCreationPatient), 1);
    m.definirValeur(N(choixbenvit::kConventionReferent), 0);
    m.definirFond(N(choixbenvit::kNumeroSerie), kFondBouton);
    ctx_.idpatientcourant = 0;
    return;
  }
  const QSqlRecord& r = trouves.premier;
  ctx_.idpatientcourant = r.value(QStringLiteral("identifiant")).toInt();
  const BeneficiaireVitale& b = benef(s);
  const AssureVitale& a = carte_.assure;

  // D. Patient-record hints.
  const QString identmutuelle = colonne(r, "identmutuelle");
  const QString datefin = colonneDate(r, "datefinmutuelle");
  // The dates of the patient record are added to the prolongation offer if complementaire left it
  // visible and the last contract on the card is the record's. With another contract they would
  // describe different rights.
  if (m.c(N(choixbenvit::kProlongerDroitsComplementaire)).visible && !datefin.isEmpty()) {
    const QString ajout = QStringLiteral("\r\nDroits en base patient : ") + colonneDate(r, "datedebutcomp") +
                          QStringLiteral(" au ") + datefin;
    const cards::PositionsVitale& p = c.positions;
    if (!b.donneescomp.isEmpty() && champ(b.donneescomp.last(), p.posamcnumb2).trimmed() == identmutuelle)
      m.definirLegende(N(choixbenvit::kProlongerDroitsComplementaire), m.c(N(choixbenvit::kProlongerDroitsComplementaire)).texte + ajout);
    if (!b.mutuelles.isEmpty() && champ(b.mutuelles.last(), p.posmutnumero).trimmed() == identmutuelle)
      m.definirLegende(N(choixbenvit::kProlongerDroitsComplementaire), m.c(N(choixbenvit::kProlongerDroitsComplementaire)).texte + ajout);
  }
  if (!identmutuelle.isEmpty()) {
    m.montrer(N(choixbenvit::kDonneesFiche), true);
    m.definirGras(N(choixbenvit::kDonneesFiche), false);
    QString bulle;
    // Bold type marks a patient record whose contract differs from the box. The box is read as
    // displayed, so the comparison also covers a CMU number put there by complementaire.
    if (m.c(N(choixbenvit::kContrat)).texte != identmutuelle) {
      m.definirGras(N(choixbenvit::kDonneesFiche), true);
      bulle = QStringLiteral("Mutuelle en base patient : ") + identmutuelle;
    } else {
      bulle = QStringLiteral("Mutuelle identique en base patient");
    }
    const struct {
      const char* colonne;
      const char* libelle;
    } parties[] = {{"noadhermut", " Adhérent : "},
                   {"routagefluxAMC", " Routage : "},
                   {"traitementAMC", " TRT : "},
                   {"datefinmutuelle", " Fin validité : "}};
    for (const auto& x : parties) {
      const QString v = qstrcmp(x.colonne, "datefinmutuelle") == 0 ? datefin : colonne(r, x.colonne);
      if (!v.isEmpty()) bulle += QString::fromUtf8(x.libelle) + v;
    }
    m.definirBulle(N(choixbenvit::kDonneesFiche), bulle);
  } else {
    m.montrer(N(choixbenvit::kDonneesFiche), false);
  }

  const QString serie = colonne(r, "serievitale");
  m.definirFond(N(choixbenvit::kNumeroSerie), !serie.isEmpty() && serie != a.serie ? kFondOrangeClair : kFondBouton);
  // The third field is read after testing both the announced count and the real length, as the
  // count may exceed what the list holds. Otherwise the identifier is empty.
  const QString identifiantPraticien =
      c.cps.bloc1cps.nbchamps > 2 && c.cps.bloc1cps.champ.size() > 2 ? depuisAnsi(c.cps.bloc1cps.champ[2]) : QString();
  m.definirValeur(N(choixbenvit::kConventionReferent),
                  colonne(r, "conventionreferent") == identifiantPraticien && c.praticien.referentpraticien ? 1 : 0);
  m.definirValeur(N(choixbenvit::kCreationPatient), 0);
  m.montrer(N(choixbenvit::kMiseAJourPatient), true);
  m.definirValeur(N(choixbenvit::kMiseAJourPatient), 0);
  // The update is ticked for a single match with at least one difference. With several matches it
  // stays unticked, since the row read is merely the first. Quality, fund and centre are compared
  // as numbers, so 06 against 6 is no difference; a different serial number is one.
  if (trouves.nombre == 1) {
    const bool difference = colonne(r, "serievitale") != a.serie ||
                            differentsEnNombres(colonne(r, "qualite"), b.qualite) ||
                            colonne(r, "codegestion") != a.codegestion || colonne(r, "regime") != a.regime ||
                            differentsEnNombres(colonne(r, "caissegest"), a.caisse) ||
                            differentsEnNombres(colonne(r, "centregest"), a.centre) ||
                            colonne(r, "secuassu") != a.nir.left(13);
    if (difference) m.definirValeur(N(choixbenvit::kMiseAJourPatient), 1);
  }
}

void ControleurChoixBenvit::exporter(int s) {
  const QString& ini = ctx_.fichierinilocal;
  // The default folder names the program's own folder: the workspace root.
  const QString defaut = QStringLiteral("c:\\velorand");
  cards::ReglagesCleVitale reglages;
  reglages.dossiertemp = ctx_.espace.chemin(LireTexte(ini, "vallorin", "dossiertemp", defaut, 256));
  reglages.dossier = ctx_.espace.chemin(LireTexte(ini, "vallorin", "dossier", defaut, 256));
  reglages.fichiertemp = LireTexte(ini, "vallorin", "fichiertemp", QStringLiteral("test.ini"), 256);
  reglages.numcontratcmu = ctx_.complementaires.numcontratcmu;
  // An empty result is taken as a failed export: the user is told and the choice goes on. The
  // result is kept in dernierexport_ in both cases.
  dernierexport_ = cards::ExporterDonneesVitale(carte_, s, reglages);
  if (dernierexport_.isEmpty())
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Les données du bénéficiaire n'ont pas pu être exportées dans le dossier ") +
                               reglages.dossier + QStringLiteral(" (dossier absent ou protégé en écriture)."),
                           Dialogues::Icone::Exclamation);
}

// ---------------------------------------------------------------- handlers

void ControleurChoixBenvit::text2Change() {
  // majcompauto covers one change: the program raises it before writing the box, and this handler
  // lowers it. The next change, if the flag was not raised again, counts as typed.
  if (etat_.majcompauto)
    etat_.majcompauto = false;
  else
    etat_.compmodifiee = true;
  ctx_.feuille.facfse.topcmu = false;
  cards::rights::AfficheIndicateursComplementaire(ctx_.feuille.facfse, formulaire_);
}

// An untouched contract is completed from its convention by trtlostfocus. A modified one has all
// its detail boxes emptied, since they described the former contract; the contract box itself is
// kept.
void ControleurChoixBenvit::text2LostFocus() {
  // The convention choice took the focus: the contract is not left yet.
  if (rules::complementaires::ChoixConventionVisible()) return;
  if (!etat_.compmodifiee) {
    trtlostfocus();
    return;
  }
  for (const char* n : {choixbenvit::kNumeroAdherent, choixbenvit::kRoutage, choixbenvit::kDomaine, choixbenvit::kTraitement, choixbenvit::kHote, choixbenvit::kNumeroAssureAMC, choixbenvit::kDebutValidite, choixbenvit::kFinValidite, choixbenvit::kIndicateurSTS, choixbenvit::kNumeroAMC})
    modele_.definirTexte(QString::fromLatin1(n), QString());
  // Once emptied, the boxes no longer hold the patient record's data. Lowering the flag also
  // brings back the attestation question that controlesEntree skips for such data.
  if (etat_.donneesfiche) {
    etat_.donneesfiche = false;
    ctx_.dialogues.message(kTitre, QStringLiteral("Contrat complémentaire : Réinitialisation des données fiche"));
  }
}

// Completes the boxes of an unmodified contract from its convention: routing, treatment, host,
// then domain. It also leaves recherche_.numeroconvention at the convention found, or at 0. The
// routing goes to upper case first because the tests below compare it with RO exactly.
void ControleurChoixBenvit::trtlostfocus() {
  // The convention choice shown meanwhile: nothing to do until it closes.
  if (rules::complementaires::ChoixConventionVisible()) return;
  ModeleChoixBenvit& m = modele_;
  const int s = selection();
  if (s < 1 || s > carte_.benef.size()) return;
  m.definirTexte(N(choixbenvit::kRoutage), texte(choixbenvit::kRoutage).toUpper());
  const sheet::EtatFeuille& feuille = ctx_.feuille;
  const QDate dernier = formulaire_.dateDernierActe();
  QDate reference = dernier;
  // A category without a date rule gives no date: the latest act's date stands.
  if (cards::rights::ChoisirDateDroits(dernier, feuille.facfse.datpres, feuille.facfse.datfse,
                                       ctx_.cartes.praticien.categoriepraticien,
                                       cards::SpecialiteSituationCourante(ctx_.cartes.cps), false, dernier, reference,
                                       carte_.assure.regime, feuille.presenceactedentaire) != 1 ||
      !reference.isValid())
    reference = dernier;
  auto chercher = [&](const QString& routage) {
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
    return cards::rights::ChargerContratBeneficiaire(source, s, reference, texte(choixbenvit::kContrat), routage);
  };
  bool trouve = true;
  surCarte([&] {
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
    int type = 0, origine = 0;
    QString debut, fin;
    // Applies to a card CMU whose routing and contract are still those displayed. If no convention
    // answers to it, trouve becomes false and the function leaves before it touches the other
    // boxes. In all other cases trouve stays true.
    if (cards::rights::TypeComplementaireBenef(source, s, type, origine, debut, fin, reference, QString()) &&
        texte(choixbenvit::kRoutage) == etat_.routagecompaffiche && texte(choixbenvit::kContrat) == etat_.contratcompaffiche) {
      const rules::complementaires::ContratTrouve t = chercher(texte(choixbenvit::kRoutage));
      trouve = t.trouve && t.numeroconvention != 0;
    }
  });
  if (!trouve) return;
  recherche_.numeroconvention = 0;
  if (!texte(choixbenvit::kRoutage).isEmpty()) {
    rules::complementaires::ContratTrouve t = chercher(texte(choixbenvit::kRoutage));
    // A contract not found under RO is looked up once more with no routing. Other routings get no
    // second try.
    if (!t.trouve && texte(choixbenvit::kRoutage) == QLatin1String("RO")) t = chercher(QString());
    recherche_.numeroconvention = t.numeroconvention;
    if (t.numeroconvention != 0) {
      if (const std::optional<rules::complementaires::Convention> v =
              rules::complementaires::LireConvention(*ctx_.bases, t.numeroconvention)) {
        const int attestation = m.c(N(choixbenvit::kAttestationPresentee)).valeur;
        // A convention with attestationpapier 1 and a routing of its own imposes that routing.
        // This comes first because the treatment, host and domain steps read the routing box
        // again.
        if (v->attestationpapier == QLatin1String("1") && !v->Routage.isEmpty())
          m.definirTexte(N(choixbenvit::kRoutage), v->Routage);
        const QString trt = texte(choixbenvit::kTraitement);
        // Outside RO, a treatment of 01, 00 or nothing becomes 00 when the convention has
        // attestationpapier 0. Another treatment is kept, as is any value taken from the patient
        // record. Treatment 01 outside RO would be refused by controlesEntree.
        if (texte(choixbenvit::kRoutage) != QLatin1String("RO") &&
            (trt == QLatin1String("01") || trt == QLatin1String("00") || trt.isEmpty()) &&
            v->attestationpapier == QLatin1String("0") && !etat_.donneesfiche)
          m.definirTexte(N(choixbenvit::kTraitement), QStringLiteral("00"));
        // The host is written before the domain, and the domain's computation reads the host box
        // again. Swapping the two would compute the domain from the old host.
        m.definirTexte(N(choixbenvit::kHote), rules::complementaires::HoteConvention(
                                                  *v, texte(choixbenvit::kRoutage), texte(choixbenvit::kHote),
                                                  texte(choixbenvit::kDomaine), attestation));
        m.definirTexte(N(choixbenvit::kDomaine), rules::complementaires::DomaineConvention(
                                                     *v, texte(choixbenvit::kRoutage), texte(choixbenvit::kHote),
                                                     texte(choixbenvit::kDomaine), attestation));
      }
    }
  }
  m.montrer(N(choixbenvit::kAttestationPresentee), true);
  const bool ro = texte(choixbenvit::kRoutage).toUpper() == QLatin1String("RO");
  // Domain and host can be edited for routings other than RO. The routing is read again because
  // the convention may have replaced it above.
  m.activer(N(choixbenvit::kDomaine), !ro);
  m.activer(N(choixbenvit::kHote), !ro);
}

// The routing decides which extra boxes are offered: RO shows the AMC number, any other value the
// convention type and secondary criterion. verifierConvention builds a typed convention list from
// the latter two.
void ControleurChoixBenvit::text3LostFocus() {
  const bool ro = modele_.c(N(choixbenvit::kRoutage)).texte == QLatin1String("RO");
  modele_.montrer(N(choixbenvit::kLegendeNumeroAMC), ro);
  modele_.montrer(N(choixbenvit::kNumeroAMC), ro);
  for (const char* n : {choixbenvit::kLegendeTypeConvention, choixbenvit::kLegendeCritereSecondaire, choixbenvit::kTypeConvention, choixbenvit::kCritereSecondaire}) modele_.montrer(QString::fromLatin1(n), !ro);
}

void ControleurChoixBenvit::dateChange(const QString& nom) {
  const QString t = FormateDateSaisie(modele_.c(nom).texte);
  // The reformatted text replaces what was typed, then the colour is set. Whatever is not a
  // complete dd/MM/yyyy date shows red, a date still being typed included.
  modele_.definirTexte(nom, t);
  modele_.definirRouge(nom, !QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).isValid());
}

// Must run at key-down, before ToucheDate handles the same key: it records whether the code was
// 109, and the key conversion there takes this flag into account.
void ControleurChoixBenvit::ToucheBasDate(int code) { ctx_.feuille.MoinsPaveNumerique = code == 109; }

// Other boxes get their key back unchanged. For the two validity dates the key is converted,
// applied to the text, and the box is written when the text differs, which avoids a needless
// change. The caller receives the converted key.
int ControleurChoixBenvit::ToucheDate(const QString& nom, int touche) {
  if (nom != QLatin1String(choixbenvit::kDebutValidite) && nom != QLatin1String(choixbenvit::kFinValidite)) return touche;
  touche = ConvertirToucheChiffre(touche, ctx_.feuille.MoinsPaveNumerique);
  const QString avant = modele_.c(nom).texte;
  const QString apres = ModifierDateTouche(avant, touche);
  if (apres != avant) modele_.definirTexte(nom, apres);
  return touche;
}

void ControleurChoixBenvit::optpatClick(const QString& nom, const QString& autre) {
  // Acts on ticking alone: unticking one box does not tick the other, so both may be left empty. A
  // hidden box is not touched either.
  if (modele_.c(nom).valeur != 1) return;
  const Controle& o = modele_.c(autre);
  if (o.visible && o.valeur == 1) modele_.definirValeur(autre, 0);
}

void ControleurChoixBenvit::check6Click() {
  if (modele_.c(N(choixbenvit::kPasTiersPayantComplementaire)).valeur != 1) return;
  modele_.definirTexte(N(choixbenvit::kContrat), QString());
  // Set by hand because the change above may have been absorbed by majcompauto. Without it,
  // text2LostFocus would take the contract as untouched and keep its details.
  etat_.compmodifiee = true;
  text2LostFocus();
}

void ControleurChoixBenvit::corrigerSiecle() {
  const int s = selection();
  if (s < 1) return;
  if (ctx_.dialogues.message(QStringLiteral("Choix bénéficiaire VITALE"),
                             QStringLiteral("Confirmez-vous que le siècle de naissance présent en carte est erroné ?"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  const QString naissance = benef(s).naissance;
  const std::optional<QString> reponse =
      questions_.saisie(QStringLiteral("Correction année carte VITALE"),
                        QStringLiteral("Entrez l'année de naissance du bénéficiaire"), naissance.left(4));
  // A cancelled question is passed on as an empty year, and the check decides on it like on any
  // answer. A refusal shows its message and leaves the card data as it was.
  const CorrectionSiecle r = CorrigerSiecleNaissance(naissance, reponse.value_or(QString()), aujourdhui_.year());
  if (!r.acceptee()) {
    ctx_.dialogues.message(kTitre, r.message);
    return;
  }
  // The correction goes into this form's copy of the card. Valider starts from that copy, so the
  // corrected date reaches the result; the list is rebuilt because its lines show the date.
  carte_.beneficiaire(s).naissance = r.naissance;
  remplirListe();
  // The same line selected again, and displayed again (the list was emptied: its Click runs).
  modele_.definirIndex(N(choixbenvit::kBeneficiaires), s - 1);
}

// Computes and shows the INS-C of the selected beneficiary. The checks stop before the computation
// for an unusable birth date, for a NIR not starting with 1 or 2 or starting with 2555555, and,
// without a message, for a reader that is not V140.
void ControleurChoixBenvit::calculerINSC() {
  const int s = selection();
  if (s < 1) return;
  const BeneficiaireVitale& b = benef(s);
  const AssureVitale& a = carte_.assure;
  const QString naissance = cards::DateCarteAAMMJJ(b.naissance);
  if (naissance == QLatin1String("000000")) {
    ctx_.dialogues.message(kTitre, QStringLiteral("Date de naissance invalide"));
    return;
  }
  if (a.nir.startsWith(QLatin1String("2555555")) || !(a.nir.startsWith(u'1') || a.nir.startsWith(u'2'))) {
    ctx_.dialogues.message(kTitre, QStringLiteral("NIR temporaire ou fictif incompatible avec calcul de INS-C"));
    return;
  }
  if (!ctx_.cartes.lecteurV140) return;
  QString nir = a.nir, cle = a.cle;
  // Quality 00 uses the NIR and key of the insured person. Any other quality needs the
  // beneficiary's own certified NIR and stops if it is blank: the insured person's number would
  // give the result for somebody else.
  if (b.qualite.trimmed() != QLatin1String("00")) {
    nir = b.nircertifie;
    cle = b.clenircertifie;
    if (nir.trimmed().isEmpty()) {
      ctx_.dialogues.message(kTitre, QStringLiteral("Pas de NIR pour le beneficiaire"));
      return;
    }
  }
  QString numero, clef;
  if (!records::CalculerINSC(b.prenom, nir, cle, naissance, numero, clef)) return;
  // The input box serves as a display, and its answer is not used.
  questions_.saisie(QStringLiteral("INSC"), QStringLiteral("INSC"), QStringLiteral("INSC : ") + numero + u' ' + clef);
}

// ---------------------------------------------------------------- OK, Annuler

namespace {

// Puts the context's card data and sheet back as they were, whatever happens.
struct CopieDeTravail {
  // Two things are put back: the card data and the sheet's invoice. Other parts of the context,
  // and the form's boxes, keep what the phases wrote, so a phase that writes elsewhere must do so
  // after its last possible stop.
  ContexteApplication& ctx;
  CarteVitale carte;
  sheet::facture facfse;
  explicit CopieDeTravail(ContexteApplication& c) : ctx(c), carte(c.cartes.vitale), facfse(c.feuille.facfse) {}
  ~CopieDeTravail() {
    ctx.cartes.vitale = std::move(carte);
    ctx.feuille.facfse = std::move(facfse);
  }
};

QDate dateBoite(const QString& t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); }
bool coche(const QString& v) { return v == QLatin1String("O"); }

}  // namespace

// What OK's entry checks settle: the latest act date and the rights'
// reference date.
struct ControleurChoixBenvit::DatesConfirmation {
  QDate dernier;
  QDate reference;
};

// The convention of the complementary contract: 0 none, -1 a failed lookup.
struct ControleurChoixBenvit::ConventionConfirmee {
  qint32 numero = 0;
  std::optional<rules::complementaires::Convention> convention;
};

QString ControleurChoixBenvit::texte(const char* nom) const { return modele_.c(QString::fromLatin1(nom)).texte; }
int ControleurChoixBenvit::valeur(const char* nom) const { return modele_.c(QString::fromLatin1(nom)).valeur; }
bool ControleurChoixBenvit::visible(const char* nom) const { return modele_.c(QString::fromLatin1(nom)).visible; }
Dialogues::Reponse ControleurChoixBenvit::question(const QString& t, Dialogues::Boutons b, int defaut,
                                                    const QString& titre) {
  return ctx_.dialogues.message(titre, t, Dialogues::Icone::Aucune, b, defaut);
}

// The phases of OK over the context (the caller made it a working copy).
// False: a stop, the form stays open.
bool ControleurChoixBenvit::confirmer(int s, ResultatChoixBenvit& r) {
  // The phases depend on each other. The entry checks put the routing in upper case, the contract
  // phase sets the management mode, and tiersPayant reads that mode with the convention found.
  // Each optional or false result ends the OK at once.
  const std::optional<DatesConfirmation> dates = controlesEntree(s);
  if (!dates) return false;
  const std::optional<ConventionConfirmee> convention = contratComplementaire(s, *dates, r);
  if (!convention) return false;
  if (!reponsesAccidentALD()) return false;
  tiersPayant(s, *dates, *convention, r);
  // Written once nothing can stop any more, because the working copy does not restore this part of
  // the context. A contract without convention is written as such too, and replaces the previous
  // patient's number.
  r.numeroconvention = convention->numero;
  ctx_.complementaires.numeroconvention = convention->numero;
  return true;
}

// Phase 1: the entry checks and the reference date.
std::optional<ControleurChoixBenvit::DatesConfirmation> ControleurChoixBenvit::controlesEntree(int s) {
  ModeleChoixBenvit& m = modele_;
  cards::EtatCartes& c = ctx_.cartes;
  sheet::facture& f = ctx_.feuille.facfse;
  const AssureVitale& a = c.vitale.assure;
  const QString crlf = QStringLiteral("\r\n");

  // The sheet's treating-doctor boxes are cleared whatever follows: the
  // hand-over fills them again for this patient.
  etat_.medecintraitantcoche = formulaire_.caseFeuille(N(caresheet::formsoin::kJeSuisMedecinTraitant)) == 1;
  // The line above had to read the box before it is cleared here. AppliquerConfirmation uses that
  // memory to tell the user if the treating-doctor tick did not come back.
  formulaire_.razParcours();
  if (a.regime == QLatin1String("09")) {
    question(QStringLiteral("Les spécificités du régime 09 (Banque de France) ont disparu") + crlf +
                 QStringLiteral("(bénéficiaires rattachés au régime des fonctionnaires)") + crlf +
                 QStringLiteral("Vous ne pouvez pas facturer avec cette carte"),
             Dialogues::Boutons::Ok);
    return std::nullopt;
  }
  const bool cadre = visible(choixbenvit::kCadreComplementaire);
  // A contract without routing is ambiguous, so the user is asked. Yes writes RO, that is, single
  // management; no leaves the routing empty, which contratComplementaire counts as mode 0.
  if (cadre && !texte(choixbenvit::kContrat).isEmpty() && texte(choixbenvit::kRoutage).isEmpty() &&
      question(QStringLiteral("Le code routage n'a pas été spécifié : le contrat indiqué est-il en gestion unique ?"),
               Dialogues::Boutons::OuiNon) == Dialogues::Oui)
    m.definirTexte(N(choixbenvit::kRoutage), QStringLiteral("RO"));
  BeneficiaireVitale& b = c.vitale.beneficiaire(s);
  if ((!texte(choixbenvit::kContrat).isEmpty() || !texte(choixbenvit::kRoutage).isEmpty()) && etat_.compmodifiee) {
    // A modified contract makes fields 3 and 4 of each mutuelle obsolete, and they are emptied
    // where the record is long enough. This happens in the working copy, so a stop further on
    // undoes it.
    for (QStringList& e : b.mutuelles)
      for (int i : {3, 4})
        if (i < e.size()) e[i].clear();
    // No question when the data comes from the patient record or the attestation box is already
    // ticked. A yes ticks the box, which contratDansCarte later turns into supporting document 2.
    // Any other answer stops the OK.
    if (!etat_.donneesfiche && valeur(choixbenvit::kAttestationPresentee) != 1) {
      if (question(QStringLiteral("Le contrat a été modifié, vous devez confirmer qu'une attestation de droits a été "
                                  "présentée") +
                       crlf + QStringLiteral("Confirmez-vous la présence de l'attestation ?"),
                   Dialogues::Boutons::OuiNon) != Dialogues::Oui)
        return std::nullopt;
      m.definirValeur(N(choixbenvit::kAttestationPresentee), 1);
    }
  }
  // The reference date: the latest act date unless the rights' date choice gives one.
  const QDate dernier = formulaire_.dateDernierActe();
  QDate reference = dernier;
  if (cards::rights::ChoisirDateDroits(dernier, f.datpres, f.datfse, c.praticien.categoriepraticien,
                                       cards::SpecialiteSituationCourante(c.cps), !formulaire_.actserie(), dernier,
                                       reference, a.regime, ctx_.feuille.presenceactedentaire) != 1 ||
      !reference.isValid())
    reference = dernier;
  const bool tape = !texte(choixbenvit::kContrat).isEmpty();
  if (cadre) {
    const QDate debut = dateBoite(texte(choixbenvit::kDebutValidite)), fin = dateBoite(texte(choixbenvit::kFinValidite));
    if (tape) {
      // One message at most, for the first fault in this order: start date, end date, then
      // treatment 01 with a routing other than RO. These tests need a contract; without one,
      // unreadable dates are let through and the comparisons below skip them.
      const char* faute = !debut.isValid() ? "Date de début de validité invalide"
                          : !fin.isValid() ? "Date de fin de validité invalide"
                          : texte(choixbenvit::kRoutage).toUpper() != QLatin1String("RO") && texte(choixbenvit::kTraitement) == QLatin1String("01")
                              ? "Code traitement 01 et type de convention (routage) différent de RO"
                              : nullptr;
      if (faute) {
        question(QString::fromUtf8(faute), Dialogues::Boutons::Ok);
        return std::nullopt;
      }
      f.abandonpatient = true;
    }
    // A start equal to the reference is accepted. With a reference of 10/03/2024, a start of
    // 12/03/2024 gives 2 and stops, the 10th gives 0 and passes.
    if (debut.isValid() && reference.daysTo(debut) > 0) {
      question(QStringLiteral("Contrat complémentaire et date de début postérieure à la date de référence"),
               Dialogues::Boutons::Ok);
      return std::nullopt;
    }
    // The mirror of the start test: an end on the reference day passes. For the same reference of
    // 10/03/2024, an end of 09/03/2024 gives 1 and stops.
    if (fin.isValid() && fin.daysTo(reference) > 0) {
      question(QStringLiteral("Contrat complémentaire et date de fin antérieure à la date de référence"),
               Dialogues::Boutons::Ok);
      return std::nullopt;
    }
    // A card mutuelle without periods receives one made from the boxes, so that the later lookups
    // by period have something to read. Both dates were proved valid above; 01/01/2000 is written
    // as 200001010000.
    if (tape && !etat_.compmodifiee && !b.mutuelles.isEmpty() && b.perdmut.isEmpty())
      b.perdmut = {QStringList{debut.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000"),
                               fin.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000")}};
  }
  // The phases that follow, and the result, read these two boxes directly. The routing above all
  // must be in upper case, because it is compared with RO exactly.
  m.definirTexte(N(choixbenvit::kNumeroAdherent), texte(choixbenvit::kNumeroAdherent).toUpper());
  m.definirTexte(N(choixbenvit::kRoutage), texte(choixbenvit::kRoutage).toUpper());
  return DatesConfirmation{dernier, reference};
}

// The complementary data on the sheet: the CMU kind, then the contract
// looked up among the conventions (phase 2) and put into the card data
// (phase 3).
std::optional<ControleurChoixBenvit::ConventionConfirmee> ControleurChoixBenvit::contratComplementaire(
    int s, const DatesConfirmation& d, ResultatChoixBenvit& r) {
  sheet::facture& f = ctx_.feuille.facfse;
  cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
  const QString crlf = QStringLiteral("\r\n");
  const QDate& reference = d.reference;
  // The reset must precede the fill: the AMC number and all that later steps put in f.cc would be
  // lost if it came after them.
  cards::rights::RazDonneesComplementaire(ctx_, ctx_.feuille.facfse, formulaire_);
  f.cc.noamc = sheet::Fixe(texte(choixbenvit::kNumeroAMC), 10);
  // RO gives 1, an empty routing 0, anything else 2. This is a first value; the second lookup in
  // verifierConvention may replace it with the mode it finds.
  int mode = texte(choixbenvit::kRoutage) == QLatin1String("RO") ? 1 : texte(choixbenvit::kRoutage).isEmpty() ? 0 : 2;
  int type = 0, source2 = 0;
  QString debutCMU, finCMU;
  const bool ouverts =
      cards::rights::DroitsComplementairesOuverts(source, s, QString(), reference) == QLatin1String("O");
  const bool cmu =
      cards::rights::TypeComplementaireBenef(source, s, type, source2, debutCMU, finCMU, reference, QString());
  ConventionConfirmee k;
  // Neither open rights nor a CMU: number 0 and no convention are returned, which is an answer and
  // not a stop. OK goes on without a lookup.
  if (!ouverts && !cmu) return k;
  if (cmu && !etat_.compmodifiee) {
    // Kinds 10, 11 and 30 fix the contract type at 01, which routageConvention does not overwrite.
    // Kind 31 outside single management needs an attestation, and the answer is kept in etat_
    // because tiersPayant clears topcmu and decides it again from that answer.
    if (type == 10 || type == 11 || type == 30) {
      f.cc.typecontrat = QStringLiteral("01");
    } else if (type == 31 && mode != 1) {
      etat_.reponseattestationcmu =
          question(QStringLiteral("Une attestation CMU du régime obligatoire doit être présentée") + crlf +
                       QStringLiteral("Confirmez-vous la présentation de l'attestation CMU ?"),
                   Dialogues::Boutons::OuiNon, 0, QStringLiteral("CMU complémentaire en gestion séparée"));
      f.topcmu = etat_.reponseattestationcmu == Dialogues::Oui;
    } else {
      f.topcmu = true;
    }
  }
  // mode is passed by reference: the value given to contratVersCarte afterwards is the one left by
  // the lookups, not the one read from the box.
  std::optional<ConventionConfirmee> trouvee = verifierConvention(s, d, mode);
  if (!trouvee) return std::nullopt;
  k = *std::move(trouvee);
  contratVersCarte(s, d, mode, k, r);
  return k;
}

// Phase 2: the convention check.
std::optional<ControleurChoixBenvit::ConventionConfirmee> ControleurChoixBenvit::verifierConvention(
    int s, const DatesConfirmation& d, int& mode) {
  ModeleChoixBenvit& m = modele_;
  cards::EtatCartes& c = ctx_.cartes;
  sheet::facture& f = ctx_.feuille.facfse;
  BeneficiaireVitale& b = c.vitale.beneficiaire(s);
  cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
  const QString crlf = QStringLiteral("\r\n");
  const QDate& dernier = d.dernier;
  const QDate& reference = d.reference;
  qint32 numeroconvention = 0;
  std::optional<rules::complementaires::Convention> convention;
  // The contract among the conventions. The lookup values (the card's
  // AMC-number hint and convention list) go from one lookup to the next.
  RechercheContrat& rc = recherche_;
  // Cleared first, so that no hint, list or chosen convention of a former OK enters the first
  // lookup.
  rc = {};
  const cards::PositionsVitale& p = c.positions;
  // For a modified contract outside RO, the list is made of a leading 1, the type and the
  // criterion: type AB with criterion C1 gives 1ABC1. Both boxes must be filled.
  if (etat_.compmodifiee && texte(choixbenvit::kRoutage) != QLatin1String("RO") && !texte(choixbenvit::kTypeConvention).isEmpty() &&
      !texte(choixbenvit::kCritereSecondaire).isEmpty())
    rc.listeConventions = QStringLiteral("1") + texte(choixbenvit::kTypeConvention) + texte(choixbenvit::kCritereSecondaire);
  // Each lookup takes the list as it stands: the typed one first, then the
  // card's for the covering period.
  rc.chercher = [this, &f, &m, s, reference]() {
    // contratDansCarte calls this again after the present function has returned. The reference
    // date is therefore captured by copy, while f and m refer to the context's sheet and the
    // controller's model, which are still there. The boxes and hints are read at each call.
    cards::rights::SourceDroits sourceDroits{ctx_, ctx_.feuille, formulaire_, relecture_};
    return cards::rights::ChargerContratBeneficiaire(sourceDroits, s, reference, m.c(N(choixbenvit::kContrat)).texte,
                                              m.c(N(choixbenvit::kRoutage)).texte, f.cc.noamc.trimmed(),
                                              recherche_.listeConventions, recherche_.indiceAMC,
                                              recherche_.conventionchoisie);
  };
  rules::complementaires::ContratTrouve t = rc.chercher();
  if (t.trouve) rc.conventionchoisie = t.numeroconvention;
  if (!t.trouve)
    numeroconvention = -1;
  else {
    numeroconvention = t.numeroconvention;
    f.cc.noamc = sheet::Fixe(t.noamc, 10);
  }
  // Both 0 and -1 skip the reading, so convention stays empty and the question below treats the
  // two alike.
  if (numeroconvention > 0) convention = rules::complementaires::LireConvention(*ctx_.bases, numeroconvention);
  // For a contract without convention there are three ways on. Yes opens the conventions, if an
  // editor is connected, and stops the OK; no empties the contract box and continues without it;
  // cancel stops.
  if (!texte(choixbenvit::kContrat).isEmpty() && !convention) {
    const Dialogues::Reponse rep = question(
        QStringLiteral("Attention : Le numéro de contrat complémentaire n'est pas connu dans la table des "
                       "conventions.") +
            crlf + QStringLiteral("Pas de tiers payant sur part AMC ni de DRE possible") + crlf +
            QStringLiteral("Voulez-vous accéder à la table des conventions pour créer ce contrat ?"),
        Dialogues::Boutons::OuiNonAnnuler, 1);
    if (rep == Dialogues::Oui) {
      if (editerConvention) editerConvention(texte(choixbenvit::kContrat));
      return std::nullopt;
    }
    if (rep != Dialogues::Non) return std::nullopt;
    m.definirTexte(N(choixbenvit::kContrat), QString());
  }
  // What the card says of the contract at the covering period.
  const int i = cards::rights::IndicePeriodeComplementaire(source, s, QString(), dernier);
  if (i >= 1) {
    const int rang = cards::rights::RangMutuellePeriode(b, i);
    // The card's hint is used if its paired mutuelle bears the contract in the box. Another
    // contract's AMC number would steer the second lookup wrongly.
    if (rang > 0 && champ(b.mutuelles[rang - 1], p.posmutnumero).trimmed() == texte(choixbenvit::kContrat))
      rc.indiceAMC = champ(b.mutuelles[rang - 1], p.posmutservices);
    if (!b.donneescomp.isEmpty() && i <= b.donneescomp.size() &&
        champ(b.donneescomp[i - 1], p.posamcnumb2).trimmed() == texte(choixbenvit::kContrat))
      rc.listeConventions = champ(b.donneescomp[i - 1], p.posamcnumedi);
    else if (texte(choixbenvit::kRoutage) != QLatin1String("RO") && !texte(choixbenvit::kTypeConvention).isEmpty() && !texte(choixbenvit::kCritereSecondaire).isEmpty())
      rc.listeConventions = QStringLiteral("1") + texte(choixbenvit::kTypeConvention) + texte(choixbenvit::kCritereSecondaire);
  }
  {
    // The second lookup, now with what the card knows of the contract; it
    // runs for an emptied contract box too, so that no -1 of the first
    // lookup outlives it (the readers test for 0).
    t = rc.chercher();
    // The second lookup replaces the result of the first. A contract not found, or a convention
    // that cannot be read, gives number 0 here and no longer -1.
    if (!t.trouve) {
      numeroconvention = 0;
      convention.reset();
    } else {
      convention = rules::complementaires::LireConvention(*ctx_.bases, t.numeroconvention);
      numeroconvention = convention ? t.numeroconvention : 0;
      if (!convention)
        question(QStringLiteral("Attention : Le numéro de contrat complémentaire n'est pas connu dans la table des "
                                "conventions.") +
                     crlf + QStringLiteral("Pas de tiers payant sur part AMC possible"),
                 Dialogues::Boutons::OkAnnuler);
      // Taken from the lookup even when the convention could not be read. It replaces the mode
      // derived from the routing box.
      mode = t.modegestion;
    }
    if (convention) routageConvention(s, i, mode, numeroconvention, *convention);
  }
  // contratDansCarte works on this shared copy and may look the contract up again, so
  // contratVersCarte reads the number and convention back from it.
  recherche_.numeroconvention = numeroconvention;
  recherche_.convention = convention;
  return ConventionConfirmee{numeroconvention, convention};
}

// The sheet's routing, contract and convention kinds from the convention,
// and in separate management the STS switch code checked against the card's
// (period `i` of the card's complementary data).
void ControleurChoixBenvit::routageConvention(int s, int i, int mode, qint32 numeroconvention,
                                              const rules::complementaires::Convention& v) {
  ModeleChoixBenvit& m = modele_;
  cards::EtatCartes& c = ctx_.cartes;
  sheet::facture& f = ctx_.feuille.facfse;
  BeneficiaireVitale& b = c.vitale.beneficiaire(s);
  const cards::PositionsVitale& p = c.positions;
  const int attestation = valeur(choixbenvit::kAttestationPresentee);
  const QString routage = texte(choixbenvit::kRoutage).toUpper(), hote = texte(choixbenvit::kHote), domaine = texte(choixbenvit::kDomaine);
  // Routing, host and domain are read from the boxes once, above. The helpers here and below all
  // receive those same values, so writing the sheet's routing does not influence its domain or
  // host.
  f.cc.Routage =
      sheet::Fixe(rules::complementaires::RoutageConvention(v, routage, hote, domaine, attestation), 2);
  f.cc.modegestion = static_cast<qint16>(mode);
  // A type 01 set for a patient leaving the CMU stays. Otherwise the convention's type is written
  // on two digits: 2 gives 02, and a text that is not a number gives 00. A blank type changes
  // nothing.
  if (f.cc.typecontrat != QLatin1String("01") && !v.typecontrat.trimmed().isEmpty())
    f.cc.typecontrat = QStringLiteral("%1").arg(v.typecontrat.trimmed().toInt(), 2, 10, QLatin1Char('0'));
  if (!v.typeconvention.isEmpty()) f.cc.typeconvention = sheet::Fixe(v.typeconvention, 2);
  if (!v.criteresecondaire.isEmpty()) f.cc.criteresecondaire = sheet::Fixe(v.criteresecondaire, 9);
  if (!v.oper.isEmpty()) f.cc.operateurreglement = sheet::Fixe(v.oper, 10);
  // Comes after the convention's own type was copied, as a last resort: an RO sheet whose
  // convention type is still blank gets RO as its type.
  if (f.cc.typeconvention == sheet::Blancs(2) && f.cc.Routage == QLatin1String("RO"))
    f.cc.typeconvention = QStringLiteral("RO");
  if (f.cc.modegestion == 2) {
    // The card's switch code is compared with the convention's.
    const bool carte = !b.donneescomp.isEmpty() && i >= 1;
    QString code;
    rules::complementaires::EntreeAiguillageSTS sts;
    sts.genre = 3;
    sts.donneescarte = !etat_.compmodifiee;
    sts.attestation = attestation;
    sts.numeroconvention = numeroconvention;
    sts.codecarte = carte ? champ(b.donneescomp.first(), p.posamccodests) : QString();
    sts.codesaisi = texte(choixbenvit::kIndicateurSTS);
    sts.codeconvention = v.aiguillageSTS;
    sts.attestationpapier = v.attestationpapier;
    sts.activationsts = v.activationsts;
    sts.modegestion = f.cc.modegestion;
    rules::complementaires::ControleAiguillageSTS(&ctx_.dialogues, sts, code);
    m.definirTexte(N(choixbenvit::kIndicateurSTS), code);
    f.cc.aiguillage = sheet::Fixe(code, 1);
    // The code is written into the card record of period i when there is one. Otherwise it goes to
    // STSidentModule on the sheet, so that the code just checked is not lost.
    if (!carte || i > b.donneescomp.size()) {
      f.STSidentModule = code;
    } else {
      QStringList& e = b.donneescomp[i - 1];
      if (p.posamccodests >= 0 && p.posamccodests < e.size()) e[p.posamccodests] = code;
    }
    f.cc.domaine =
        sheet::Fixe(rules::complementaires::DomaineConvention(v, routage, hote, domaine, attestation), 20);
    f.cc.hote =
        sheet::Fixe(rules::complementaires::HoteConvention(v, routage, hote, domaine, attestation), 3);
  }
}

// Phase 3: the contract into the card data.
void ControleurChoixBenvit::contratVersCarte(int s, const DatesConfirmation& d, int mode, ConventionConfirmee& k,
                                             ResultatChoixBenvit& r) {
  cards::EtatCartes& c = ctx_.cartes;
  sheet::facture& f = ctx_.feuille.facfse;
  BeneficiaireVitale& b = c.vitale.beneficiaire(s);
  const QDate& reference = d.reference;
  if (texte(choixbenvit::kContrat).trimmed().isEmpty()) {
    const bool boitesVides = texte(choixbenvit::kRoutage).trimmed().isEmpty() && texte(choixbenvit::kDebutValidite).trimmed().isEmpty() &&
                             texte(choixbenvit::kFinValidite).trimmed().isEmpty();
    // For layout 2 an empty contract removes the complementary lists from the card data, if the
    // other boxes are empty as well or no convention was found. tiersPayant then reads a card
    // without complementary contract. This is the working copy, which becomes the result's card.
    if ((boitesVides || !k.convention) && c.positions.dispositionvitale == 2) {
      b.mutuelles.clear();
      b.donneescomp.clear();
      b.perdmut.clear();
    }
  } else {
    // routageConvention has set the mode when a convention was found. The value 0 means that it
    // did not run or had nothing better, and the mode of the lookups is used.
    if (f.cc.modegestion == 0) f.cc.modegestion = static_cast<qint16>(mode);
    contratDansCarte(s, reference, r);
    // contratDansCarte may have searched again with the contract in the card data. Its last answer
    // replaces that of phase 2, so that tiersPayant and the result speak of the same convention.
    k.numero = recherche_.numeroconvention;
    k.convention = recherche_.convention;
  }
}

// Phase 4: the accident and ALD questions the care sheet needs.
bool ControleurChoixBenvit::reponsesAccidentALD() {
  ModeleChoixBenvit& m = modele_;
  sheet::facture& f = ctx_.feuille.facfse;
  const QString crlf = QStringLiteral("\r\n");
  // Asked when neither box is ticked. Cancel stops the OK; a yes or no is ticked on the form,
  // where it stays even if the ALD question below stops the OK, and is not asked again.
  if (valeur(choixbenvit::kAccidentOui) != 1 && valeur(choixbenvit::kAccidentNon) != 1) {
    const Dialogues::Reponse rep =
        question(QStringLiteral("Réponse à la question ACCIDENT Obligatoire") + crlf + crlf +
                     QStringLiteral("S'agit-il d'un accident de droit commun causé par un tiers ?"),
                 Dialogues::Boutons::OuiNonAnnuler, 2, QStringLiteral("Attention!"));
    if (rep != Dialogues::Oui && rep != Dialogues::Non) return false;
    m.definirValeur(QString::fromLatin1(rep == Dialogues::Oui ? choixbenvit::kAccidentOui : choixbenvit::kAccidentNon), 1);
  }
  f.accfse = valeur(choixbenvit::kAccidentOui) == 1 ? QStringLiteral("O") : QStringLiteral("N");
  // Depends on the frame that afficher shows for ALD codes 1 to 3. For a patient without ALD the
  // frame is hidden and no answer is demanded.
  if (visible(choixbenvit::kCadreALD) && valeur(choixbenvit::kALDOui) != 1 && valeur(choixbenvit::kALDNon) != 1) {
    const Dialogues::Reponse rep = question(
        QStringLiteral("Réponse à la question soins en rapport avec le protocole ALD Obligatoire") + crlf + crlf +
            QStringLiteral("Les soins sont-ils en rapport avec le protocole ALD ?") + crlf +
            QStringLiteral("Si certains soins sont en rapport et d'autres sans rapport, Vous pourrez choisir dans le "
                           "détail de la ligne") +
            crlf,
        Dialogues::Boutons::OuiNonAnnuler, 2, QStringLiteral("Attention!"));
    if (rep != Dialogues::Oui && rep != Dialogues::Non) return false;
    m.definirValeur(QString::fromLatin1(rep == Dialogues::Oui ? choixbenvit::kALDOui : choixbenvit::kALDNon), 1);
  }
  f.aldfse = valeur(choixbenvit::kALDOui) == 1 ? QStringLiteral("O") : QStringLiteral("N");
  f.patientmedecinreferent = valeur(choixbenvit::kConventionReferent) == 1;
  return true;
}

// Phase 4: third-party payment and the SNCF prescription.
void ControleurChoixBenvit::tiersPayant(int s, const DatesConfirmation& d, const ConventionConfirmee& k,
                                        ResultatChoixBenvit& r) {
  cards::EtatCartes& c = ctx_.cartes;
  sheet::facture& f = ctx_.feuille.facfse;
  BeneficiaireVitale& b = c.vitale.beneficiaire(s);
  cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
  const QDate& dernier = d.dernier;
  const QDate& reference = d.reference;
  const qint32 numeroconvention = k.numero;
  const std::optional<rules::complementaires::Convention>& convention = k.convention;
  int type = 0;
  QString debutCMU, finCMU;
  // Third-party payment: the card's CMU contracts, a typed contract's CMU
  // kind, single management, a referent agreement or a "T" agreement.
  const rules::EtatComplementaires& cp = ctx_.complementaires;
  // Ticks the AMO part, and the complementary part on request; it unticks nothing. The rules below
  // can thus be applied one after another without undoing each other.
  auto tiers = [&f](bool comp) {
    f.tpamo = QStringLiteral("O");
    if (comp) f.tpcomp = QStringLiteral("O");
  };
  // The value set by contratComplementaire is dropped. From here topcmu is raised again by the
  // rules on the contract number and on the CMU kind.
  f.topcmu = false;
  // Open complementary rights under AMO tiers payant: the complementary box
  // takes the practice's choice, ticked or not, and the mode is chosen again.
  if (cards::rights::DroitsComplementairesOuverts(source, s, QString(), dernier) == QLatin1String("O") &&
      coche(f.tpamo)) {
    // The option is 0 when absent from the settings, which gives N. This must come before the CMU
    // rules, which may turn the value into O.
    f.tpcomp = LireEntier(ctx_.fichierinilocal, "options", "tpmut", 0) == 1 ? QStringLiteral("O") : QStringLiteral("N");
    r.choisirModeComplementaire = true;
  }
  // An auxiliary or a dental surgeon in situation 401: was the prescription an SNCF doctor's?
  const QString& categorie = c.praticien.categoriepraticien;
  if (categorie == QLatin1String("A") || categorie == QLatin1String("B")) {
    QString champSituation = b.champs.value(c.positions.possituation);
    QDate dateSituation = dernier;
    const QString situation = cards::rights::CodeSituationBenef(source, s, champSituation, dateSituation, dernier);
    // Blanks are removed and zeros added on the left, so 401 and 0401 both match. When the
    // question is not asked, prescriptionSNCF stays unset and AppliquerConfirmation leaves the
    // sheet's box alone.
    if (situation.trimmed().rightJustified(4, QLatin1Char('0')) == QLatin1String("0401"))
      r.prescriptionSNCF =
          question(QStringLiteral(" Attention Situation 401 hors ALD") + QStringLiteral("\n\r") +
                       QStringLiteral("La prescription a-t-elle été établie par un médecin SNCF ?"),
                   Dialogues::Boutons::OuiNon) == Dialogues::Oui;
  }
  const QString n = cards::rights::NumeroComplementaireBenef(source, s, QString(), reference);
  // Open rights are required together with one sign of CMU: either configured number, the contract
  // marked R, or another-contract CMU that was not cancelled. The configured numbers are tested
  // for emptiness first, because an empty one would match a patient without a number.
  if (cards::rights::DroitsComplementairesOuverts(source, s, QString(), reference) == QLatin1String("O") &&
      ((!cp.numcontratcmu.isEmpty() && n == cp.numcontratcmu) ||
       (!cp.numcontratcmubis.isEmpty() && n == cp.numcontratcmubis) || n == QLatin1String("       R") ||
       (cp.cmu.cmuautrecontrat && !cp.cmu.cmuannule))) {
    tiers(false);
    if (!coche(f.tpcomp)) {
      f.topcmu = true;
      tiers(true);
    }
  }
  if (!texte(choixbenvit::kContrat).isEmpty()) {
    // The routine writes the sheet's management mode, which the next steps read.
    int modeGestion = f.cc.modegestion;
    type = 0;
    const bool typeTrouve =
        cards::rights::TypeComplementaireBenef(source, s, type, modeGestion, debutCMU, finCMU, reference, QString());
    f.cc.modegestion = static_cast<qint16>(modeGestion);
    if (typeTrouve || etat_.cmuforcee) {
      // Kinds 10, 11 and 30 are a CMU that has ended and give no. Kind 31 needs a yes to the
      // attestation question or management mode 1: in mode 2 with a no, nothing is ticked. A CMU
      // forced on the form enters here even if the card shows none.
      const bool ouiCMU = !(type == 10 || type == 11 || type == 30) &&
                          (type != 31 || etat_.reponseattestationcmu == Dialogues::Oui || f.cc.modegestion == 1);
      if (ouiCMU) {
        f.topcmu = true;
        tiers(true);
      }
    }
  }
  // Comes after the CMU rules because it asks nothing once they have ticked the complementary
  // part. It is reserved for a contract left as read, in single management, with a blank treatment
  // indicator.
  if (!etat_.compmodifiee && f.cc.modegestion == 1 && f.cc.indictrt.trimmed().isEmpty() &&
      !texte(choixbenvit::kContrat).trimmed().isEmpty() && !coche(f.tpcomp) &&
      question(QStringLiteral("Un tiers payant sur la part complémentaire est possible.") + QStringLiteral("\n\r") +
                   QStringLiteral("Voulez-vous faire du tiers payant sur la part complémentaire ?"),
               Dialogues::Boutons::OuiNon, 0, QStringLiteral("Choix patient")) == Dialogues::Oui)
    tiers(true);
  // The complementary health aid (ACS): the AMO service "11" or the attestation box.
  f.aideacquiscomp = categorie == QLatin1String("R") &&
                     (b.codeservice.trimmed() == QLatin1String("11") || valeur(choixbenvit::kAideAcquisitionComplementaire) == 1);
  // This aid ticks the AMO part alone, and not for a sheet outside the care pathway; the
  // complementary part stays as the steps above left it.
  if (f.aideacquiscomp && !formulaire_.horsParcours()) tiers(false);
  if (valeur(choixbenvit::kConventionReferent) == 1 && numeroconvention > 0) tiers(true);
  // Kept in the result as well as applied here, because AppliquerConfirmation uses it again to
  // decide on the DRE box in separate management.
  r.accordT =
      !texte(choixbenvit::kContrat).isEmpty() && numeroconvention > 0 && convention && convention->typeaccord == QLatin1String("T");
  if (r.accordT) tiers(true);
}

std::optional<ResultatChoixBenvit> ControleurChoixBenvit::Valider() {
  const int s = selection();
  // termine_ makes a second OK, or an OK after Annuler, return nothing. The range test matters
  // because s is used below to address the card's beneficiaries.
  if (termine_ || s < 1 || s > carte_.benef.size()) return std::nullopt;
  ResultatChoixBenvit r;
  {
    // The phases write into the context's card data and sheet; the copy puts
    // them back, so a stop or an error leaves both as they were.
    CopieDeTravail copie(ctx_);
    ctx_.cartes.vitale = carte_;
    ++surcarte_;
    // Lowers the counter again on each way out of the block, a stop or an exception included.
    // Declared after the copy, it is destroyed first, so the counter drops before the card and
    // sheet are put back.
    struct Fin {
      int& n;
      ~Fin() { --n; }
    } fin{surcarte_};
    if (!confirmer(s, r)) return std::nullopt;
    // The changed card and sheet must be taken inside the block: at its closing brace the copy
    // overwrites both in the context, and the result is then the sole place where the work
    // survives.
    r.carte = ctx_.cartes.vitale;
    r.facfse = ctx_.feuille.facfse;
  }
  const ModeleChoixBenvit& m = modele_;
  r.beneficiaire = s;
  r.creerpatient = m.c(N(choixbenvit::kCreationPatient)).valeur == 1;
  // Creation wins if both boxes were ticked, so the result does not ask to create and update
  // together.
  r.majpatient = !r.creerpatient && m.c(N(choixbenvit::kMiseAJourPatient)).valeur == 1;
  r.medecinreferent = m.c(N(choixbenvit::kConventionReferent)).valeur == 1;
  r.accident = m.c(N(choixbenvit::kAccidentOui)).valeur == 1;
  r.soinsALD = m.c(N(choixbenvit::kCadreALD)).visible && m.c(N(choixbenvit::kALDOui)).valeur == 1;
  r.contrat = {texte(choixbenvit::kContrat), texte(choixbenvit::kNumeroAdherent), texte(choixbenvit::kRoutage), texte(choixbenvit::kDomaine), texte(choixbenvit::kTraitement),
               texte(choixbenvit::kHote), texte(choixbenvit::kDebutValidite), texte(choixbenvit::kFinValidite), texte(choixbenvit::kIndicateurSTS)};
  r.assureAMC = texte(choixbenvit::kNumeroAssureAMC);
  r.numeroAMC = texte(choixbenvit::kNumeroAMC);
  // Taken before the patient row is written: a patient created now has no draft.
  r.brouillon = patient_.has_value() && ctx_.parametres.brouillonsactifs != 0;
  // The form's copy becomes the confirmed card, so a later ExporterChoix writes the contract as
  // settled by OK. The result is stored before the closing callback runs.
  carte_ = r.carte;
  etat_.choixbenefencours = false;
  r.etat = etat_;
  termine_ = true;
  resultat_ = r;
  if (fermer) fermer();
  return r;
}

namespace {

// The accident answer on the sheet's form, the ALD answer carried over to the
// typed lines on request.
void reponsesSurLaFeuille(ContexteApplication& ctx, cards::FormulaireCartes& formulaire, const sheet::facture& g,
                          int b) {
  sheet::facture& f = ctx.feuille.facfse;
  const bool accident = g.accfse == QLatin1String("O");
  f.accfse = g.accfse;
  formulaire.definirCaseFeuille(N(caresheet::formsoin::kAccident), accident ? 1 : 0);
  formulaire.definirOngletFeuille(accident ? 0 : 1);
  f.aldfse = g.aldfse;
  // The box is a plain flag: the carry-over to the typed lines is asked here.
  formulaire.definirCaseFeuille(N(caresheet::formsoin::kEnRapportALD), g.aldfse == QLatin1String("O") ? 1 : 0);
  const sheet::lignesaisie& premiere = ctx.feuille.saisiefse[0];
  const QDate date = LireDateSaisie(premiere.datesaisie);
  // With no valid date or no act on the first line, there is nothing to carry the answer over to,
  // and the question is not asked.
  if (!date.isValid() || premiere.prestasaisie.isEmpty()) return;
  cards::rights::SourceDroits source{ctx, ctx.feuille, formulaire, nullptr};
  QString champ = ctx.cartes.vitale.beneficiaire(b).champs.value(ctx.cartes.positions.poscodeald);
  QDate reference = formulaire.dateDernierActe();
  // An ALD code of 0 at the first line's date ends here too. The sheet's own answer was already
  // set above; the typed lines keep theirs.
  if (cards::rights::CodeALDBenef(source, b, champ, reference, date) == QLatin1String("0")) return;
  if (ctx.dialogues.message(kTitre,
                            QStringLiteral("Voulez-vous reporter le choix ald sur toutes les lignes d'actes déjà saisies ?"),
                            Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  // On a yes, all typed lines receive the sheet's answer, O or N, and any choice made line by line
  // is replaced.
  for (int l = 0; l < sheet::FinLignesSaisies(ctx.feuille.saisiefse); ++l)
    ctx.feuille.saisiefse[static_cast<std::size_t>(l)].ald = f.aldfse;
}

// The sheet's treating-doctor boxes from the patient's declaration.
void medecinTraitant(ContexteApplication& ctx, cards::FormulaireCartes& formulaire) {
  // The rule chooses which callback to run; these write the sheet and nothing else. The first
  // ticks the user as treating doctor, the second ticks another doctor and fills in his name, the
  // third clears the pathway boxes.
  rules::parcours::AfficherPanneauMedecinTraitant(
      ctx, ctx.cartes.cps,
      {[&formulaire] { formulaire.definirCaseFeuille(N(caresheet::formsoin::kJeSuisMedecinTraitant), 1); },
       [&formulaire](const QString& nom, const QString& prenom) {
         formulaire.definirCaseFeuille(N(caresheet::formsoin::kAutreMedecinTraitant), 1);
         formulaire.definirTexteFeuille(N(caresheet::formsoin::kNomOriente), nom);
         formulaire.definirTexteFeuille(N(caresheet::formsoin::kPrenomOriente), prenom);
       },
       [&formulaire] { formulaire.razParcours(); }});
}

// The card counters the teleservices compare with a fresh reading.
void compteursCarte(ContexteApplication& ctx) {
  const cards::CompteurCarte c = cards::LireCompteurVitale(ctx.espace, ctx.cartes.ressourcevitale);
  ctx.cartes.compteurvitale = c.compteur;
  ctx.cartes.presencevitale = c.presence;
  ctx.cartes.valeurcompteurvitale = c.valeur;
}

}  // namespace

// Writes a confirmed choice into the sheet and its form. It reads the beneficiary from the context
// and does not copy r.carte there, so it expects the caller to have put the confirmed card in
// place. The order counts: ticking a box can run the form's own reaction, which works on what the
// sheet holds at that moment.
void AppliquerConfirmation(ContexteApplication& ctx, cards::FormulaireCartes& formulaire, const ResultatChoixBenvit& r,
                           const RechargerBrouillon& recharger) {
  sheet::facture& f = ctx.feuille.facfse;
  const sheet::facture& g = r.facfse;
  // The beneficiary current in the context comes first, the one of the result serves when none is
  // set. It is counted from 1.
  const int b = ctx.cartes.benec >= 1 ? ctx.cartes.benec : r.beneficiaire;
  auto cocher = [&formulaire](const char* nom, bool coche) {
    const QString n = QString::fromLatin1(nom);
    // A box already in the wanted state is not written, which spares the form a reaction to a
    // change that did not happen.
    if (formulaire.caseFeuille(n) != (coche ? 1 : 0)) formulaire.definirCaseFeuille(n, coche ? 1 : 0);
  };
  // The sheet is the card's from here: what the status bar said of the
  // previous one (its save, its draft) is not this patient's.
  const auto& annoncer = ctx.services.facturation.annonceEtat;
  if (annoncer) annoncer(QString());
  reponsesSurLaFeuille(ctx, formulaire, g, b);
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kNumeroAdherent), r.contrat.adherent);

  // The fields are taken over one by one instead of the whole invoice, so what OK does not settle
  // stays as it is on the sheet.
  f.cc = g.cc;
  // This flag can be raised here but not lowered: a sheet that already had it keeps it.
  f.abandonpatient = f.abandonpatient || g.abandonpatient;
  f.STSidentModule = g.STSidentModule;
  f.mutuelleforcee = g.mutuelleforcee;
  f.forcageFACAMO = g.forcageFACAMO;
  f.forcageFACAMC = g.forcageFACAMC;
  // Unset means that OK took no STS decision; false means that it decided against. In the first
  // case the practitioner's setting is left untouched.
  if (r.utilisationSTS) ctx.cartes.praticien.utilisationSTS = *r.utilisationSTS;
  // A CMU forced on the form is the sheet's CMU choice.
  if (r.etat.choixcmuforce != rules::ChoixCMU{}) ctx.complementaires.cmu = r.etat.choixcmuforce;
  // What the save's check reads of the choice: a CMU chosen by hand is not
  // compared with the card read again at the save.
  sheet::EtatEnregistrement& e = ctx.feuille.enregistrement;
  const rules::EtatComplementaires& cp = ctx.complementaires;
  const QString& contrat = r.contrat.contrat;
  const bool contratCMU = contrat == kMarqueCMU || contrat == QLatin1String("       R") ||
                          (!cp.numcontratcmu.isEmpty() && contrat == cp.numcontratcmu) ||
                          (!cp.numcontratcmubis.isEmpty() && contrat == cp.numcontratcmubis);
  // Typed, forced or taken from the patient record: not the card's data as read.
  e.donneesAMCmodifiees = r.etat.compmodifiee || r.etat.cmuforcee || r.etat.donneesfiche;
  // A CMU counts as entered by hand when it was forced, or when the contract was modified and ends
  // up as one of the CMU contracts. A CMU contract left as read from the card does not count.
  e.cmusaisiemain = r.etat.cmuforcee || (r.etat.compmodifiee && contratCMU);
  e.reponseattestationcmu = r.etat.reponseattestationcmu;

  if (r.prescriptionSNCF) {
    cocher(caresheet::formsoin::kPrescriptionMedecinSNCF, *r.prescriptionSNCF);
    // A yes also locks the box, so the answer given at OK cannot be unticked. A no leaves it open
    // to the user.
    if (*r.prescriptionSNCF) formulaire.activerCaseFeuille(N(caresheet::formsoin::kPrescriptionMedecinSNCF), false);
  }
  f.patientmedecinreferent = g.patientmedecinreferent;
  cocher(caresheet::formsoin::kConventionReferent, g.patientmedecinreferent);

  // The patient's draft sheet, when he had a row before the confirmation.
  if (r.brouillon && ctx.bases && ctx.idpatientcourant > 0) {
    const std::optional<qint32> code =
        BrouillonDuPatient(*ctx.bases, ctx.cartes.praticien.idpscourant, ctx.idpatientcourant);
    // Valider marks a draft as possible for any setting other than 0, but it is loaded at once
    // with setting 1 alone, and if the caller supplied a loader.
    if (code && ctx.parametres.brouillonsactifs == 1 && recharger) recharger(*code);
  }
  formulaire.afficherDroitsPatient();

  f.topcmu = g.topcmu;
  f.aideacquiscomp = g.aideacquiscomp;
  // The boxes' reactions keep the sheet's flags.
  cocher(caresheet::formsoin::kTiersPayantAMO, g.tpamo == QLatin1String("O"));
  const QString tpcomp = N(caresheet::formsoin::kTiersPayantAMC);
  const int comp = g.tpcomp == QLatin1String("O") ? 1 : 0;
  // The box's own reaction chooses the complementary mode when it changes.
  const bool choisi = formulaire.caseFeuille(tpcomp) != comp && formulaire.definirCaseFeuille(tpcomp, comp);
  // If the box was already in the wanted state nothing reacted, and the mode that tiersPayant
  // asked for is chosen here. When the box did react, a second choice would follow the first.
  if (r.choisirModeComplementaire && !choisi) formulaire.choixModeComplementaire();
  // Single management goes without the DRE box, so one left ticked by an earlier state of the
  // sheet is unticked.
  if (g.cc.modegestion == 1 && formulaire.caseFeuille(N(caresheet::formsoin::kDRE)) == 1)
    cocher(caresheet::formsoin::kDRE, false);
  // Must run before the list of unticked boxes is built, since it may tick the treating-doctor box
  // again; otherwise the user would be told of a loss that did not take place.
  medecinTraitant(ctx, formulaire);
  // What the reading unticked of what the user had ticked, as the rights
  // and the treating-doctor records decide: said, so that it is ticked again
  // where it holds for this sheet.
  QStringList decoches;
  // Compares what was ticked before the reading, kept in etat_, with the form as it is now. A box
  // that the rights ticked again is not mentioned.
  if (r.etat.demandesreinitialisees && formulaire.caseFeuille(N(caresheet::formsoin::kTiersPayantAMC)) != 1)
    decoches << QStringLiteral("« Comp./Mut. »");
  if (r.etat.medecintraitantcoche && formulaire.caseFeuille(N(caresheet::formsoin::kJeSuisMedecinTraitant)) != 1)
    decoches << QStringLiteral("« je suis le méd. traitant » (aucun médecin traitant enregistré pour ce patient)");
  if (!decoches.isEmpty() && annoncer)
    annoncer(QStringLiteral("Lecture de la carte : %1 décoché, à cocher de nouveau s'il vaut pour cette feuille.")
                 .arg(decoches.join(QStringLiteral(" et "))));
  formulaire.definirCaseFeuille(N(caresheet::formsoin::kModeSecurise), 1);
  // For a T agreement in separate management the settings decide on an unticked DRE box; with the
  // option absent it stays unticked.
  if (r.accordT && g.cc.modegestion == 2 && formulaire.caseFeuille(N(caresheet::formsoin::kDRE)) == 0)
    formulaire.definirCaseFeuille(N(caresheet::formsoin::kDRE),
                                  static_cast<int>(LireEntier(ctx.fichierinilocal, "options", "avecDRE", 0)));

  cards::IndicateursComplementaire i = cards::rights::IndicateursDeLaFeuille(ctx.feuille.facfse);
  // The test is on null and not on empty: an idmut never set keeps the sheet's number, while one
  // read back by contratDansCarte replaces it.
  if (!r.idmut.isNull()) i.idmut = r.idmut;
  formulaire.afficherIndicateurs(i);
  formulaire.recalculerRemboursements();

  // Free medical care of the mines' regime: the sheet goes to its SMG amount, nothing else follows.
  const AssureVitale& a = ctx.cartes.vitale.assure;
  if (a.regime.trimmed() == QLatin1String("08") && a.caisse.trimmed() == QLatin1String("835") &&
      a.centre.trimmed() == QLatin1String("0300")) {
    if (ctx.dialogues.message(kTitre, QStringLiteral("Le patient entre dans le cadre des soins médicaux gratuits"),
                              Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) == Dialogues::Ok) {
      formulaire.definirOngletFeuille(0);
      cocher(caresheet::formsoin::kSoinsMedicauxGratuits, true);
    }
    // Left whatever the user answered. Maternity, the DRE tick below and the card counters are
    // skipped for these patients even after a cancel.
    return;
  }
  if (b >= 1 && b <= ctx.cartes.vitale.benef.size()) {
    cards::rights::SourceDroits source{ctx, ctx.feuille, formulaire, nullptr};
    QString champ = ctx.cartes.vitale.beneficiaire(b).champs.value(ctx.cartes.positions.possituation);
    const QDate dernier = formulaire.dateDernierActe();
    QDate reference = dernier;
    const QString situation = cards::rights::CodeSituationBenef(source, b, champ, reference, dernier)
                                  .trimmed()
                                  .rightJustified(4, QLatin1Char('0'));
    // The situation was padded to four digits above, so 107 is compared as 0107 and found. Built
    // once and reused, as the list does not change.
    static const QStringList maternite = QStringLiteral("0103 0107 0110 0203 0207 0405 1003 9003").split(u' ');
    if (maternite.contains(situation)) {
      formulaire.definirOngletFeuille(0);
      cocher("mater", true);
    }
  }
  // In separate management a sheet without a first act gets its DRE box ticked, even if the
  // avecDRE option left it unticked above.
  if (f.cc.modegestion == 2 && ctx.feuille.saisiefse[0].prestasaisie.isEmpty()) cocher("DRE", true);
  if (LireEntier(ctx.fichierinilocal, "general", "teleservices", 0) == 1) compteursCarte(ctx);
}

void ControleurChoixBenvit::ExporterChoix() {
  // Needs a confirmed choice: before OK there is no result and nothing is written. The surclick
  // setting is not consulted here, so the export takes place even where selecting a line does not
  // export.
  if (resultat_ && LireEntier(ctx_.fichierinilocal, "vallorin", "actif", 0) == 1) exporter(resultat_->beneficiaire);
}

void ControleurChoixBenvit::Annuler() {
  // After an OK this does nothing: the copy made by Charger predates the confirmation, and putting
  // it back would wipe out the confirmed sheet.
  if (termine_) return;
  // The display's resets of the sheet (forcings, complementary requests) are dropped.
  ctx_.feuille = feuilleInitiale_;
  etat_.choixbenefencours = false;
  termine_ = true;
  if (fermer) fermer();
}

}  // namespace velorand::beneficiaries
