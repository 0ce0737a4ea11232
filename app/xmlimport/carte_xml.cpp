/*
 * Turns the card in the reader into the beneficiary of an imported sheet. LireCarteVitaleXML
 * repeats the rights read until the return code settles it, fetches the assured group, turns away
 * an opposed card and hands over to ChoisirBeneficiaireXML. That step decodes the groups, compares
 * the beneficiaries with the file's BENEF values and either applies the match or opens the choice
 * window. The flags of ctx.scrutation are shared with the polling and keep a second read from
 * starting meanwhile. CopierIdentiteCarteXML relies on the benec left in ctx.cartes, so it has to
 * come after the choice.
 */
#include "xmlimport/carte_xml.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "cards/decodage_vitale.h"
#include "cards/lecture_cartes.h"
#include "cards/rights/droits_amo.h"
#include "cards/vitale/lecture_vitale.h"
#include "cards/vitale/positions_vitale.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/sablier.h"
#include "common/texte_ansi.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/titre_xml.h"
#include "velorand/utf8_qt.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <optional>

namespace velorand::xmlimport {

namespace {

// The polling interval after a read that gave no usable card.
constexpr int kIntervalleEchec = 5000;
// Each round of a read is answered by a person: this only bounds a reader that never stops failing.
constexpr int kToursMax = 50;
// Groups fetched after the assured group.
constexpr int kGroupesXML = 99;
// The yields after a beneficiary is chosen.
constexpr int kCessions = 100;

// Lowers a busy flag on every way out of a scope, early returns included. It holds a reference, so
// the flag must outlive it.
struct Liberer {
  bool& b;
  ~Liberer() { b = false; }
};

// Both the announced count and the fields really present are checked, so a short group gives an
// empty text and no access past its end.
QString ChampAnsi(const SSVbloc& g, int i) {
  return i >= 0 && i < g.nbchamps && i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString();
}

// A whole number written without leading zeros ("0" format); other texts as they are.
QString FormatZero(const QString& texte) {
  // "01" gives "1". Above 1e15 the text is returned untouched, which keeps the conversion to
  // qint64 in range and the double exact to the unit.
  const auto n = NombreRegional(texte);
  if (!n || std::abs(*n) > 1e15) return texte;
  return QString::number(static_cast<qint64>(std::nearbyint(*n)));
}

// The organism numbers of beneficiary b to compare with the CMU contracts:
// the beneficiary group's field in layouts 0 and 1, the groups 107 in the 1.40 layout.
QStringList NumerosOrganisme(const ContexteApplication& ctx, const BeneficiaireVitale& b) {
  // Outside the 1.40 layout the list has exactly one entry, possibly empty. In that layout it has
  // one entry per mutuelle and may have none.
  if (ctx.cartes.positions.dispositionvitale != 2) return {b.champs.value(ctx.cartes.positions.posmutuelle)};
  QStringList numeros;
  for (const QStringList& m : b.mutuelles) numeros << m.value(0);
  return numeros;
}

// Yes, No or Cancel (the default): false when the user cancelled.
bool EtapeAccident(ContexteApplication& ctx, LectureCarteXML& l, const BeneficiaireVitale& b) {
  // A reference into the file's record: the answer given below is stored there, so the question is
  // not put again for the same record.
  QString& acc = ctx.importxml.donnees.IDFSEACCFSE;
  bool accident = acc == u"O";
  if (acc.isEmpty()) {
    const auto r = ctx.dialogues.message(
        QStringLiteral("Attention!"),
        QStringLiteral("Feuille de soins pour le patient ") + b.champs.value(ctx.cartes.positions.posnomusuel) +
            u' ' + b.champs.value(ctx.cartes.positions.posprenom) +
            QStringLiteral("\n\rS'agit-il d'un accident de droit commun causé par un tiers ?"),
        Dialogues::Icone::Question, Dialogues::Boutons::OuiNonAnnuler, 2);
    // Cancelling leaves the record, the accident box and the tab as they were.
    if (r != Dialogues::Oui && r != Dialogues::Non) return false;
    accident = r == Dialogues::Oui;
    acc = accident ? QStringLiteral("O") : QStringLiteral("N");
  }
  ctx.feuille.facfse.accfse = accident ? QStringLiteral("O") : QStringLiteral("N");
  l.formulaire.definirCaseFeuille(N(caresheet::formsoin::kAccident), accident ? 1 : 0);
  l.formulaire.definirOngletFeuille(accident ? 0 : 1);
  return true;
}

// Makes card beneficiary k (from 1) the sheet's. benec is set before the accident question, so
// cancelling that question keeps the beneficiary chosen and skips only the third-party payment
// boxes and the yields.
void Selectionner(ContexteApplication& ctx, LectureCarteXML& l, int k, bool avecAccident) {
  cards::EtatCartes& c = ctx.cartes;
  // The beneficiary applied as the choice's OK applies it, its patient row looked up, none created.
  l.lecteur.AppliquerBeneficiaire(k, cards::vitale::DecisionPatient::Aucune);
  c.vitalelue = true;
  c.benec = k;
  const BeneficiaireVitale& b = c.vitale.beneficiaire(k);
  if (avecAccident && !EtapeAccident(ctx, l, b)) return;
  const rules::EtatComplementaires& comp = ctx.complementaires;
  for (const QString& numero : NumerosOrganisme(ctx, b)) {
    // Empty numbers are passed over first: a CMU contract number that is not configured is empty
    // too, and the two would compare equal.
    if (numero.isEmpty() || (numero != comp.numcontratcmu && numero != comp.numcontratcmubis)) continue;
    // One matching number is enough to tick both the AMO and AMC boxes; a box already at 1 is not
    // set again.
    for (const char* tp : {caresheet::formsoin::kTiersPayantAMO, caresheet::formsoin::kTiersPayantAMC})
      if (l.formulaire.caseFeuille(QString::fromLatin1(tp)) != 1)
        l.formulaire.definirCaseFeuille(QString::fromLatin1(tp), 1);
    break;
  }
  // Events run inside this loop, so slots can be re-entered here. During a card read
  // lecturevitaleencours is still true, which makes a nested LireCarteVitaleXML return at once.
  for (int i = 0; i < kCessions; ++i) QCoreApplication::processEvents();
}

}  // namespace

// An empty file value sets no condition, so a file without any BENEF value agrees with whichever
// beneficiary is tried. Names are compared without regard to case. n counts from 1 and must be on
// the card: callers check it against the list's size.
bool BeneficiaireCorrespondXML(const ContexteApplication& ctx, int n) {
  const DonneesXML& x = ctx.importxml.donnees;
  const cards::PositionsVitale& p = ctx.cartes.positions;
  const BeneficiaireVitale& b = ctx.cartes.vitale.beneficiaire(n);
  const QString naissance = b.champs.value(p.posdatenaissance);
  if (!x.BENEFNOM.isEmpty() && b.champs.value(p.posnomusuel).toUpper() != x.BENEFNOM.toUpper()) return false;
  if (!x.BENEFPRENOM.isEmpty() && b.champs.value(p.posprenom).toUpper() != x.BENEFPRENOM.toUpper()) return false;
  // Only the day is compared: "12/03/1985" in the file becomes "19850312" and matches a card value
  // "198503120000". A date that does not read as one sets no condition.
  if (const auto date = DateRegionale(x.BENEFDATNAIS);
      date && naissance.left(8) != date->toString(QStringLiteral("yyyyMMdd")))
    return false;
  // This value is compared whole with the card's text, without conversion.
  if (!x.BENEFDATNAISC.isEmpty() && naissance != x.BENEFDATNAISC) return false;
  // Only the card's side is normalised: a card rank "01" becomes "1" before it is compared with
  // the file's text.
  if (!x.BENEFRG.isEmpty() && FormatZero(b.champs.value(p.posranggemellaire)) != x.BENEFRG) return false;
  // The insured number belongs to the assured group, so a mismatch here rules out all the card's
  // beneficiaries alike.
  if (!x.BENEFSSASSURE.isEmpty() && ctx.cartes.vitale.assure.champs.value(p.posnirassure) != x.BENEFSSASSURE)
    return false;
  return true;
}

void CopierIdentiteCarteXML(const ContexteApplication& ctx, cards::FormulaireCartes& formulaire) {
  const cards::EtatCartes& c = ctx.cartes;
  // With no beneficiary chosen (benec 0) the boxes keep what they hold.
  if (c.benec < 1 || c.benec > c.vitale.benef.size()) return;
  const BeneficiaireVitale& b = c.vitale.beneficiaire(c.benec);
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kImmatriculation), c.vitale.assure.nir);
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kCleImmatriculation), c.vitale.assure.cle);
  for (const char* nom : {caresheet::formsoin::kNomBeneficiaire, caresheet::formsoin::kNomMalade})
    formulaire.definirTexteFeuille(QString::fromLatin1(nom), b.nomusuel);
  for (const char* nom : {caresheet::formsoin::kPrenomBeneficiaire, caresheet::formsoin::kPrenomMalade})
    formulaire.definirTexteFeuille(QString::fromLatin1(nom), b.prenom);
}

void ChoisirBeneficiaireXML(ContexteApplication& ctx, LectureCarteXML& l) {
  cards::EtatCartes& c = ctx.cartes;
  // The previous sheet's data and choice are cleared before decoding, so a decode that stops
  // leaves benec at 0 and vitalelue false.
  cards::rights::RazDonneesFSE(ctx, ctx.feuille);
  c.benec = 0;
  c.vitalelue = false;
  cards::ReglesDecodage regles;
  regles.dernierGroupe = kGroupesXML;
  regles.complementairesTelsQuels = true;
  // A decode that stops (not the assured group, an unknown group) has said why; nothing is chosen.
  if (!cards::DecodeDonneesVitale(ctx.orvosv32, ctx.dialogues, c.positions.dispositionvitale, c.vitale, regles))
    return;
  if (c.positions.dispositionvitale == 1 && !c.lecteurV140) cards::rights::PrepareGroupeAssure101(ctx);
  const int n = static_cast<int>(c.vitale.benef.size());
  const int rang = ctx.importxml.donnees.BENEFRANGSV;
  // A rank on the card is the only one tried: if that beneficiary disagrees with the file, the
  // user chooses and the others are not searched. This path does not ask the accident question.
  if (rang >= 1 && rang <= n) {
    if (BeneficiaireCorrespondXML(ctx, rang)) {
      Selectionner(ctx, l, rang, false);
      return;
    }
  } else {
    // Without a usable rank, the first agreeing beneficiary in card order is taken, even if a
    // later one agrees too.
    for (int k = 1; k <= n; ++k)
      if (BeneficiaireCorrespondXML(ctx, k)) {
        Selectionner(ctx, l, k, true);
        return;
      }
  }
  cards::vitale::ChoixBeneficiaireVitale choix(l.lecteur, l.formulaire);
  // Raised for as long as the choice window is open, and lowered by Liberer when it returns.
  ctx.scrutation.choixbeneficiaireencours = true;
  Liberer liberer{ctx.scrutation.choixbeneficiaireencours};
  l.fenetres.choixbenvit(choix);
}

void LireCarteVitaleXML(ContexteApplication& ctx, LectureCarteXML& l, QTimer& minuterie) {
  cards::EtatCartes& c = ctx.cartes;
  EtatScrutation& s = ctx.scrutation;
  // Done before the guards below, so it takes effect even when no read starts.
  ctx.feuille.facfse.fsesansvitale = false;
  if (c.sanslecteur || s.lecturecpsencours || s.lecturevitaleencours) return;
  c.datesdernierelecture = {cards::DateZero, cards::DateZero};
  s.lecturevitaleencours = true;
  Liberer liberer{s.lecturevitaleencours};
  // Busy until the first read has answered (and on every way out before it).
  std::optional<Sablier> sablier(std::in_place);
  const DonneesXML& x = ctx.importxml.donnees;
  // Set from the file before actserie() is asked below, since that test reads the form and not the
  // record.
  l.formulaire.definirCaseFeuille(N(caresheet::formsoin::kActesEnSerie), x.IDFSEACTSERIE ? 1 : 0);
  if (!LireDateSaisie(l.formulaire.datefds()).isValid()) {
    ctx.dialogues.message(kTitreImportXml, QStringLiteral("Date de la feuille de soins non numérique"));
    return;
  }
  if (l.formulaire.actserie() && !DateRegionale(x.IDFSEDATEPRESCRIPTION)) {
    ctx.dialogues.message(kTitreImportXml, QStringLiteral("Acte en série et Date de prescription non numérique"));
    return;
  }
  int code = 0;
  int action = cards::vitale::Relire;
  // Relire asks for another round and any other action leaves the loop. After kToursMax rounds
  // action is still Relire, which the test below treats as a failed read.
  for (int tour = 0; tour < kToursMax && action == cards::vitale::Relire; ++tour) {
    // Raised again in each round, so the guard holds even if handling the previous return code
    // lowered it.
    s.lecturevitaleencours = true;
    QString libelle;
    const sheet::lignesaisie& premiere = ctx.feuille.saisiefse[0];
    // Worked out anew each round from the form and the first act line; the same date is then kept
    // as datelecturevitale.
    const QDate reference = cards::rights::DateReferenceDroits(
        c.praticien.categoriepraticien, cards::SpecialiteSituationCourante(c.cps), l.formulaire.dateDernierActe(),
        ctx.feuille.facfse.datpres, premiere.datesaisie, premiere.prestasaisie, libelle);
    code = ctx.orvosv32.ORVOSV_LireDroitsVitale(c.ressourcecps, c.ressourcevitale, c.codeporteur,
                                                reference.toString(QStringLiteral("yyyyMMdd")));
    if (c.lecteurV140) {
      cards::IndicesChampsGroupes101(c.positions);
    } else {
      cards::IndicesChampsGroupes40(c.positions);
      cards::IndicesChampsPeriodes(c.positions);
    }
    c.datelecturevitale = reference;
    // The hourglass goes before any message can wait for the user. In later rounds it is already
    // gone and this does nothing.
    sablier.reset();
    cards::AfficheRetourNegatif(ctx.dialogues, code);
    action = l.lecteur.TraiteRetourLectureVitale(code);
    // Giving up ends the polling as well as the read, unlike the failure below, which leaves
    // polling on at the longer interval.
    if (action == cards::vitale::Arreter) {
      s.scrutationvitale = false;
      l.lecteur.RazLectureVitale();
      return;
    }
  }
  // A warning code stops here too: the sheet is not made from a card read with a warning.
  if (code != 0 || action == cards::vitale::Relire) {
    l.lecteur.RazLectureVitale();
    minuterie.setInterval(kIntervalleEchec);
    s.scrutationvitale = true;
    return;
  }
  QByteArray tampon;
  int g = 0;
  {
    const Sablier occupe;
    g = ctx.orvosv32.ORVOSV_RecupStruct(0, tampon, tailles::Groupes);
  }
  cards::AfficheRetourNegatif(ctx.dialogues, g);
  // The return value is the group's number when positive and an error when negative. Anything but
  // the assured group means the card's data cannot be read from its start.
  if (g != c.positions.groupeassure) {
    minuterie.setInterval(kIntervalleEchec);
    return;
  }
  const SSVbloc assure = DecoupeBufferSSV(tampon);
  // Too few fields to hold an assured person: the read stops before the serial number is looked
  // up.
  if (assure.nbchamps < 3) {
    ctx.dialogues.message(kTitreImportXml, QStringLiteral("carte bizarre "));
    return;
  }
  // The card is forgotten and the timer stopped before the message, so no poll fires while it is
  // on screen.
  if (l.lecteur.CarteEnOpposition(ChampAnsi(assure, c.positions.posnumserie))) {
    s.scrutationvitale = true;
    l.lecteur.RazLectureVitale();
    minuterie.stop();
    ctx.dialogues.message(QStringLiteral("Lire carte VITALE"),
                          QStringLiteral("   ATTENTION ! \n\rCette carte VITALE est déclarée en OPPOSITION !\n\r"
                                         "Elle ne peut être utilisée !"),
                          Dialogues::Icone::Exclamation, Dialogues::Boutons::OkAnnuler);
    return;
  }
  // The cycle forgets the last card before each file: every card read here is new.
  ChoisirBeneficiaireXML(ctx, l);
  // Polling ends whether or not a beneficiary was chosen; the caller has to look at benec.
  s.scrutationvitale = false;
}

}  // namespace velorand::xmlimport
