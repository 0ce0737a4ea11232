// OK of choixbenvit, a typed contract: the contract into the card data when
// it is not the card's, the STS decision, the sheet's complementary record
// for each card layout, and the boxes written back into the card's
// complementary record of the period covering the date a year before the
// latest act.

#include "beneficiaries/controleur_choixbenvit.h"

#include "beneficiaries/communs_beneficiaires.h"
#include "rules/complementaires/donnees_carte.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/rights/forcages.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

namespace velorand::beneficiaries {

namespace {

// A field of a card record replaced only when the record has it.
void remplacer(QStringList& e, int i, const QString& v) {
  if (i >= 0 && i < e.size()) e[i] = v;
}

}  // namespace

// Called by contratVersCarte for a contract box that is not empty, inside the working copy of
// Valider. It writes the card data, the sheet's complementary record, recherche_ and the result
// together, and leaves early according to the card layout, so a step added at the end does not run
// for all cards.
void ControleurChoixBenvit::contratDansCarte(int s, const QDate& reference, ResultatChoixBenvit& r) {
  ModeleChoixBenvit& m = modele_;
  cards::EtatCartes& c = ctx_.cartes;
  sheet::facture& f = ctx_.feuille.facfse;
  const cards::PositionsVitale& p = c.positions;
  RechercheContrat& rc = recherche_;
  cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
  const QDate dernier = formulaire_.dateDernierActe();
  auto benef = [&]() -> BeneficiaireVitale& { return c.vitale.beneficiaire(s); };
  const QString contrat = cards::rights::SansBlancsFinaux(texte(choixbenvit::kContrat));
  const int attestation = valeur(choixbenvit::kAttestationPresentee);
  const bool fiche = etat_.donneesfiche;

  auto appliquer = [&](const QString& liste) {
    const cards::rights::ContratSaisi saisie{
        texte(choixbenvit::kContrat),       texte(choixbenvit::kNumeroAdherent), texte(choixbenvit::kRoutage),
        texte(choixbenvit::kDomaine),       texte(choixbenvit::kTraitement),     texte(choixbenvit::kHote),
        texte(choixbenvit::kDebutValidite), texte(choixbenvit::kFinValidite),    texte(choixbenvit::kIndicateurSTS)};
    cards::rights::AppliqueContratComplementaire(source, s, dernier, saisie, liste);
  };
  // The contract goes into the card data before the lookup, which is given the same context. A
  // failed lookup leaves -1, not 0: the STS decision below then still runs and, without a
  // convention, answers no.
  auto appliquerEtChercher = [&]() {
    appliquer(QString());
    const rules::complementaires::ContratTrouve t = rc.chercher();
    // A failed lookup leaves no convention: nothing of a former one is read.
    rc.convention.reset();
    if (!t.trouve) {
      rc.numeroconvention = -1;
      return;
    }
    rc.numeroconvention = t.numeroconvention;
    if (t.numeroconvention > 0 && ctx_.bases)
      rc.convention = rules::complementaires::LireConvention(*ctx_.bases, t.numeroconvention);
  };

  // 1-2. A contract that is not the card's goes into the card data.
  const QString numeroCarte = cards::rights::NumeroComplementaireBenef(source, s, QString(), reference);
  // The box is compared without its trailing blanks, but its leading blanks count. The CMU marker
  // is tested on the raw box and is not treated as a different contract, so it does not go through
  // the typed-contract steps.
  const bool differe = texte(choixbenvit::kContrat) != kMarqueCMU && contrat != numeroCarte;
  if (differe) {
    const int k = cards::rights::IndicePeriodeComplementaire(source, s, QString(), reference);
    const bool mutuelles = !benef().mutuelles.isEmpty(), amc = !benef().donneescomp.isEmpty();
    // Without a covering period the contract is applied directly. With a period but neither
    // mutuelle nor AMC record on the card, nothing is applied, and the lookup made by
    // verifierConvention stands.
    if (k <= 0) {
      appliquerEtChercher();
    } else if (mutuelles) {
      // The AMO forcing N is added unless the card already shows the CMU state chosen by hand.
      // With cmucaisse chosen and cmuvitale true, n is false and nothing is forced; with no CMU
      // choice at all, n stays true. Separate management, mode 2, skips the question.
      if (f.cc.modegestion != 2) {
        const rules::ChoixCMU& choix = etat_.choixcmuforce;
        bool n = true;
        if (choix.cmucaisse || choix.cmuautrecontrat || choix.cmureferencee)
          n = !etat_.cmuvitale;
        else if (choix.cmusortant)
          n = !etat_.sortiecmu;
        if (n) cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("N"));
      }
      appliquerEtChercher();
    } else if (amc) {
      appliquerEtChercher();
    }
    if (attestation != 1 && !fiche) f.mutuelleforcee = true;
    // Read back after the card data was written, and at the latest act instead of the reference
    // date. AppliquerConfirmation shows it in place of the sheet's own number when it is not null.
    r.idmut = cards::rights::NumeroComplementaireBenef(source, s, QString(), dernier);
  } else if (contrat == numeroCarte && !benef().donneescomp.isEmpty() && f.cc.modegestion == 2 &&
             rc.numeroconvention > 0) {
    // 3. The card's contract in separate management: the convention's
    // routing, domain and host, and the card's convention list, into the card data.
    m.definirTexte(N(choixbenvit::kRoutage), f.cc.Routage);
    m.definirTexte(N(choixbenvit::kDomaine), f.cc.domaine);
    m.definirTexte(N(choixbenvit::kHote), f.cc.hote);
    appliquer(rc.listeConventions);
  }

  // 4. STS, once a convention was looked for.
  const rules::complementaires::Convention* conv = rc.convention ? &*rc.convention : nullptr;
  // An empty convention stands in when none was found, so that the helpers below can read v
  // without a test. Tests on whether a convention exists must use conv.
  const rules::complementaires::Convention vide;
  const rules::complementaires::Convention& v = conv ? *conv : vide;
  auto decideSTS = [&]() {
    r.utilisationSTS = conv && c.praticien.utilisationSTSpraticien && v.activationsts != QLatin1String("N") &&
                       p.dispositionvitale >= 2 && rc.numeroconvention != 0;
  };
  // With number 0 the decision is not taken here and utilisationSTS may stay unset;
  // AppliquerConfirmation then keeps the practitioner's present setting. With -1 it is taken, and
  // is false because conv is null.
  if (rc.numeroconvention != 0) decideSTS();

  auto routage = [&]() {
    return rules::complementaires::RoutageConvention(v, texte(choixbenvit::kRoutage), texte(choixbenvit::kHote),
                                                     texte(choixbenvit::kDomaine), attestation);
  };
  auto hote = [&]() {
    return rules::complementaires::HoteConvention(v, texte(choixbenvit::kRoutage), texte(choixbenvit::kHote),
                                                  texte(choixbenvit::kDomaine), attestation);
  };
  auto domaine = [&]() {
    return rules::complementaires::DomaineConvention(v, texte(choixbenvit::kRoutage), texte(choixbenvit::kHote),
                                                     texte(choixbenvit::kDomaine), attestation);
  };
  // The card's processing indicator of the covering period at the latest act.
  auto indicateurCarte = [&]() {
    const BeneficiaireVitale& b = benef();
    const int k = cards::rights::IndicePeriodeComplementaire(source, s, QString(), dernier);
    etat_.indicecomplementaire = k;
    if (k < 1) return QString();
    if (!b.donneescomp.isEmpty()) return champ(b.donneescomp.first(), p.posamcindictrt);
    // Only the mutuelle paired with that period: none when the card has fewer.
    return k <= b.mutuelles.size() ? champ(b.mutuelles[k - 1], p.posmutindictrt) : QString();
  };
  auto indicateur = [&](bool attest) {
    rules::complementaires::EntreeDonneesAMC e;
    e.modegestion = f.cc.modegestion;
    e.donneescarte = !etat_.compmodifiee;
    e.indicateurcarte = e.donneescarte ? indicateurCarte() : QString();
    e.attestation = attest ? 1 : 0;
    e.indicateursaisi = texte(choixbenvit::kTraitement);
    e.attestationpapier = v.attestationpapier;
    e.typeaccord = v.typeaccord;
    e.topcmu = f.topcmu;
    e.cmu = etat_.choixcmuforce;
    e.contrat = f.cc.contrat;
    e.contratAME = ctx_.complementaires.numcontratame;
    e.ameCoche = formulaire_.ame();
    e.piecejustif = f.cc.piecejustif;
    e.ficheChoixbenvit = fiche;
    e.trtChoixbenvit = texte(choixbenvit::kTraitement);
    return sheet::Fixe(rules::complementaires::DonneesAMCCarte(ctx_.dialogues, e), 2);
  };

  // The switch code at the beneficiary's OK.
  auto controleSTS = [&](const QString& carte, QString& code) {
    // The code comes back through the last argument; both callers pass an empty one and use it
    // whatever is returned. The mutuelle path gives no card code, the AMC path gives the one of
    // the first AMC record.
    rules::complementaires::EntreeAiguillageSTS sts;
    sts.genre = 3;
    sts.donneescarte = !etat_.compmodifiee;
    sts.attestation = attestation;
    sts.numeroconvention = rc.numeroconvention;
    sts.codecarte = carte;
    sts.codesaisi = texte(choixbenvit::kIndicateurSTS);
    sts.codeconvention = v.aiguillageSTS;
    sts.attestationpapier = conv ? QVariant(v.attestationpapier) : QVariant();
    sts.activationsts = v.activationsts;
    sts.modegestion = f.cc.modegestion;
    return rules::complementaires::ControleAiguillageSTS(&ctx_.dialogues, sts, code);
  };

  // 5. The older layouts.
  if (p.dispositionvitale != 2) {
    f.cc.contrat = sheet::Fixe(contrat, 10);
    f.cc.aiguillage = sheet::Blancs(1);
    f.cc.contratEDI = sheet::Blancs(19);
    f.cc.domaine = sheet::Fixe(domaine(), 20);
    f.cc.hote = sheet::Fixe(hote(), 3);
    f.cc.indictrt = sheet::Fixe(texte(choixbenvit::kTraitement), 2);
    f.cc.noadherent = sheet::Fixe(texte(choixbenvit::kNumeroAdherent), 8);
    f.cc.identifiantassureAMC = sheet::Fixe(texte(choixbenvit::kNumeroAssureAMC).toUpper(), 15);
    f.cc.Routage = sheet::Fixe(texte(choixbenvit::kRoutage), 2);
    f.cc.service = sheet::Blancs(10);
    f.cc.typeservice = sheet::Blancs(10);
    f.cc.modegestion = 1;
    return;
  }

  // 6. The 1.40 layout.
  f.cc.nonaccordAMO = valeur(choixbenvit::kEntenteRefusAMO) == 1 ? QStringLiteral("D") : QStringLiteral(" ");
  // The three assignments go from weakest to strongest, so their order counts: 4 by default, 0 for
  // a forced AMO right or patient-record data, 2 for a presented attestation. With patient-record
  // data and an attestation together, the result is 2.
  f.cc.piecejustif = QStringLiteral("4");
  if (cards::rights::ForcageAMOPresent(ctx_.feuille.facfse, QStringLiteral("N")) || fiche)
    f.cc.piecejustif = QStringLiteral("0");
  if (attestation == 1) f.cc.piecejustif = QStringLiteral("2");
  if (valeur(choixbenvit::kPriseEnCharge) == 1) {
    const std::optional<QString> ref = questions_.saisie(
        QStringLiteral("Velorand"), QStringLiteral("Saisissez la référence de prise en charge par l'Assurance complémentaire"),
        QString());
    f.cc.referencejustif = sheet::Fixe(ref.value_or(QString()).toUpper(), 16);
  }
  // The record written back is the one covering the date a year before the
  // latest act, and only one the list really has.
  const int k1 = cards::rights::IndicePeriodeComplementaire(source, s, QString(), dernier.addYears(-1));

  // Tested before the AMC records, and both ways out of the block return: a card that holds both
  // lists is handled as a mutuelle card.
  if (!benef().mutuelles.isEmpty()) {
    f.cc.contrat = sheet::Fixe(contrat, 10);
    QString code;
    controleSTS(QString(), code);
    m.definirTexte(N(choixbenvit::kIndicateurSTS), code);
    f.cc.aiguillage = sheet::Fixe(code, 1);
    if (!f.cc.aiguillage.trimmed().isEmpty()) f.STSidentModule = f.cc.aiguillage;
    f.cc.contratEDI = sheet::Blancs(19);
    f.cc.domaine = sheet::Fixe(domaine(), 20);
    f.cc.hote = sheet::Fixe(hote(), 3);
    // Must come before the indicator is computed, because indicateur() reads the treatment box
    // again. A modified contract routed RO with an empty treatment box is thus computed with 01.
    if (etat_.compmodifiee && texte(choixbenvit::kTraitement).isEmpty() && texte(choixbenvit::kRoutage) == QLatin1String("RO"))
      m.definirTexte(N(choixbenvit::kTraitement), QStringLiteral("01"));
    if (rc.numeroconvention > 0) f.cc.indictrt = indicateur(attestation == 1 || fiche);
    f.cc.noadherent = sheet::Fixe(texte(choixbenvit::kNumeroAdherent), 8);
    f.cc.Routage = sheet::Fixe(routage(), 2);
    f.cc.service = sheet::Blancs(10);
    f.cc.typeservice = sheet::Blancs(10);
    BeneficiaireVitale& b = benef();
    // Without a mutuelle paired with that period the card record is left alone, and the management
    // mode stays as the earlier phases set it.
    const int rang = cards::rights::RangMutuellePeriode(b, k1);
    if (rang < 1) return;
    QStringList& e = b.mutuelles[rang - 1];
    remplacer(e, p.posmutnumero, contrat);
    remplacer(e, p.posmutindictrt, texte(choixbenvit::kTraitement));
    f.cc.modegestion = 1;
    return;
  }
  if (benef().donneescomp.isEmpty() || rc.numeroconvention <= 0) return;

  // The AMC path.
  f.cc.contrat = sheet::Fixe(contrat, 10);
  const QStringList premier = benef().donneescomp.first();
  QString code;
  controleSTS(champ(premier, p.posamccodests), code);
  m.definirTexte(N(choixbenvit::kIndicateurSTS), code);
  f.cc.domaine = sheet::Fixe(domaine(), 20);
  f.cc.hote = sheet::Fixe(hote(), 3);
  f.cc.aiguillage = sheet::Fixe(texte(choixbenvit::kIndicateurSTS), 1);
  f.cc.contratEDI = sheet::Fixe(champ(premier, p.posamcnumedi), 19);
  f.cc.indictrt = indicateur(attestation == 1);
  f.cc.noadherent = sheet::Fixe(texte(choixbenvit::kNumeroAdherent), 8);
  f.cc.Routage = sheet::Fixe(routage(), 2);
  f.cc.service = sheet::Fixe(champ(premier, p.posamcservices), 10);
  f.cc.typeservice = sheet::Fixe(champ(premier, p.posamctypeservice), 10);
  f.cc.identifiantassureAMC = sheet::Fixe(texte(choixbenvit::kNumeroAssureAMC).toUpper(), 15);
  // Decided on the routing just fixed from the convention, not on the box: RO gives single
  // management, 1, and any other value, a blank one included, gives separate management, 2.
  f.cc.modegestion = f.cc.Routage == QLatin1String("RO") ? 1 : 2;
  BeneficiaireVitale& b = benef();
  if (k1 < 1 || k1 > b.donneescomp.size()) return;
  QStringList& e = b.donneescomp[k1 - 1];
  remplacer(e, p.posamcnumb2, texte(choixbenvit::kContrat));
  remplacer(e, p.posamcnumadherent, texte(choixbenvit::kNumeroAdherent));
  remplacer(e, p.posamcroutage, texte(choixbenvit::kRoutage));
  remplacer(e, p.posamcdomaine, texte(choixbenvit::kDomaine));
  remplacer(e, p.posamcindictrt, texte(choixbenvit::kTraitement));
  remplacer(e, p.posamchote, texte(choixbenvit::kHote));
  decideSTS();
}

}  // namespace velorand::beneficiaries
