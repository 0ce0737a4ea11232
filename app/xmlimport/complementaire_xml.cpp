/*
 * Carries the file's complementary cover into the two places the rest of the program reads.
 * ComplementaireCarteXML writes the contract into the beneficiary's card lists, and
 * RemplirComplementaireXML then looks the contract up for that beneficiary and fills facfse.cc,
 * the file's values first and the convention's over them. DateDroitsXML gives a rights date for
 * that lookup. The steps share ctx.importxml.donnees and change it in places, so their order
 * matters.
 */
#include "xmlimport/complementaire_xml.h"

#include "cards/lecture_cartes.h"
#include "cards/rights/droits_amo.h"
#include "rules/date_dernier_acte.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/vitale/positions_vitale.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "data/bases.h"
#include "rules/complementaires/conventions.h"
#include "rules/complementaires/donnees_carte.h"
#include "rules/parcours/exclusions.h"
#include "xmlimport/analyse_xml.h"

#include <optional>

namespace velorand::xmlimport {

namespace {

// An empty text is not a number here; otherwise Chiffres would turn a missing contract into
// "00000000".
bool QueDesChiffres(const QString& t) {
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (!c.isDigit()) return false;
  return true;
}

// A number on `chiffres` digits ("1234" on 8: "00001234"); any other text as it is.
QString Chiffres(const QString& t, int chiffres) { return QueDesChiffres(t) ? t.rightJustified(chiffres, u'0') : t; }

// A date of the file as the card writes it, "yyyymmdd0000"; any other text as it is.
QString DateCarte(const QString& t) {
  // "5/3/2024" gives "202403050000".
  const std::optional<QDate> d = DateRegionale(t);
  return d && d->isValid() ? d->toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000") : t;
}

// The list grows with empty fields up to pos, so records of any length can be written. pos must
// not be negative, hence the check of the positions in ComplementaireCarteXML.
void Poser(QStringList& e, int pos, const QString& v) {
  if (e.size() <= pos) e.resize(pos + 1);
  e[pos] = v;
}

}  // namespace

void ComplementaireCarteXML(cards::rights::SourceDroits& s, int n, const QString& contrat, const QDate& date) {
  ContexteApplication& ctx = s.ctx;
  DonneesXML& x = ctx.importxml.donnees;
  // Beneficiaries count from 1; 0 means none chosen.
  if (n < 1 || n > ctx.cartes.vitale.benef.size()) return;
  cards::PositionsVitale& p = ctx.cartes.positions;
  // The records written are those of a 1.40 card, at the same places whatever the layout read.
  if (p.posmutnumero < 0 || p.posperdebut < 0 || p.posamcnumb2 < 0) IndicesChampsPeriodes(p);
  BeneficiaireVitale& ben = ctx.cartes.vitale.beneficiaire(n);
  const QString debut = DateCarte(x.IDFSEDEBVALIDCOMP);
  const QString fin = DateCarte(x.IDFSEFINVALIDCOMP);

  // A number such as "1234567890" does not fit the 8 characters of a mutuelle, so it takes the AMC
  // form. The mutuelle lists are emptied so that the beneficiary carries one form only.
  if (contrat.size() > 8 || ctx.feuille.facfse.cc.modegestion == 2) {
    ben.perdmut.clear();
    ben.mutuelles.clear();
    // The record in force at the last act's date is overwritten. With no record a blank one of 12
    // fields is created, and when none is in force the first is used.
    int e = cards::rights::IndicePeriodeComplementaire(s, n, QString(), rules::DateDernierActe(ctx.feuille));
    if (ben.donneescomp.isEmpty()) {
      ben.donneescomp.append(QStringList(12));
      e = 1;
    } else if (e == 0) {
      e = 1;
    }
    // Written into the file's record itself, so RemplirComplementaireXML later reads "00" too. The
    // mutuelle form below leaves an empty value empty.
    if (x.IDFSETRAITEMENTCOMP.isEmpty()) x.IDFSETRAITEMENTCOMP = QStringLiteral("00");
    QStringList& r = ben.donneescomp[e - 1];
    Poser(r, p.posamcnumb2, cards::rights::SansBlancsFinaux(contrat).toUpper());
    Poser(r, p.posamcnumedi, QString());
    Poser(r, p.posamcnumadherent, x.IDFSEADHCOMP.toUpper());
    // "1" is written "01".
    Poser(r, p.posamcindictrt, Chiffres(x.IDFSETRAITEMENTCOMP, 2));
    Poser(r, p.posamcdebut, debut);
    Poser(r, p.posamcfin, fin);
    Poser(r, p.posamcroutage, x.IDFSEROUTAGECOMP.toUpper());
    Poser(r, p.posamchote, QString());
    Poser(r, p.posamcdomaine, x.IDFSEDOMAINECOMP.toUpper());
    Poser(r, p.posamccodests, x.IDFSECODESTS);
    Poser(r, p.posamctypeservice, QString());
    Poser(r, p.posamcservices, QString());
    return;
  }

  // The mutuelle form: the AMC records go, for the same reason as above.
  ben.donneescomp.clear();
  // A mutuelle and its period are paired by index, so if either list is empty both are rebuilt
  // with one entry each.
  if (ben.perdmut.isEmpty() || ben.mutuelles.isEmpty()) {
    ben.perdmut.clear();
    ben.mutuelles.clear();
    QStringList m(6);
    // "1234" is written "00001234"; a contract with letters keeps its length, in capitals.
    Poser(m, p.posmutnumero, Chiffres(contrat.toUpper(), 8));
    Poser(m, p.posmutgaranties, QStringLiteral("OOOOOOOO"));
    Poser(m, p.posmutindictrt, Chiffres(x.IDFSETRAITEMENTCOMP, 2));
    Poser(m, p.posmuttypeservices, QString());
    Poser(m, p.posmutservices, QString());
    Poser(m, p.posmutcodests, x.IDFSECODESTS);
    QStringList periode(2);
    Poser(periode, p.posperdebut, debut);
    Poser(periode, p.posperfin, fin);
    ben.mutuelles.append(m);
    ben.perdmut.append(periode);
    return;
  }
  // The card's own periods: the number of the mutuelle of the period
  // covering the sheet's date; a period that is not dated (an empty date
  // included) ends the search, changing nothing.
  const int k = cards::rights::IndicePeriodeComplementaire(s, n, QString(), date);
  // Here the number is written as the file gives it, without padding or capitals, and the card's
  // dates and guarantees stay.
  if (k >= 1 && k <= ben.mutuelles.size()) Poser(ben.mutuelles[k - 1], p.posmutnumero, contrat);
}

// The last act's date is the fallback whenever the choice does not answer 1 or gives an invalid
// date, so it is also the starting value of sortie.
QDate DateDroitsXML(ContexteApplication& ctx) {
  const sheet::facture& fac = ctx.feuille.facfse;
  const QDate dernier = rules::DateDernierActe(ctx.feuille);
  QDate sortie = dernier;
  if (cards::rights::ChoisirDateDroits(dernier, fac.datpres, fac.datfse, ctx.cartes.praticien.categoriepraticien,
                                       cards::SpecialiteSituationCourante(ctx.cartes.cps),
                                       !ctx.importxml.donnees.IDFSEACTSERIE, dernier, sortie,
                                       ctx.cartes.vitale.assure.regime, ctx.feuille.presenceactedentaire) == 1 &&
      sortie.isValid())
    return sortie;
  return dernier;
}

// Fills facfse.cc in layers: the file's values, blanks for what the file does not carry, then the
// convention's values. benec must already be chosen, and the card lists written by
// ComplementaireCarteXML if the lookup is to see the file's contract.
void RemplirComplementaireXML(cards::rights::SourceDroits& s, const QDate& dateDroits) {
  ContexteApplication& ctx = s.ctx;
  DonneesXML& x = ctx.importxml.donnees;
  sheet::complemebtairemutuelle& cc = ctx.feuille.facfse.cc;
  const sheet::complemebtairemutuelle vide;
  qint32& numeroconvention = ctx.complementaires.numeroconvention;
  // Reset first, so a previous sheet's convention cannot remain if the lookup finds none.
  numeroconvention = 0;
  // The sheet's contract is the file's: the complementary mode and the limits read it.
  ctx.complementaires.contratcourant.numero = cards::rights::SansBlancsFinaux(x.IDFSECONTRATCOMP);
  cc.aiguillage = sheet::Fixe(x.IDFSECODESTS, 1);
  cc.contrat = sheet::Fixe(x.IDFSECONTRATCOMP, 10);
  cc.domaine = sheet::Fixe(x.IDFSEDOMAINECOMP, 20);
  cc.indictrt = sheet::Fixe(x.IDFSETRAITEMENTCOMP, 2);
  cc.noadherent = sheet::Fixe(x.IDFSEADHCOMP, 8);
  cc.Routage = sheet::Fixe(x.IDFSEROUTAGECOMP, 2);
  cc.nonaccordAMO = x.IDFSEENTDEFCOMP ? QStringLiteral("D") : sheet::Blancs(1);
  cc.desactivationSTS = false;
  // The fields from here on have no value in the file; they return to those of a fresh record so
  // that nothing of an earlier sheet stays.
  cc.contratEDI = vide.contratEDI;
  cc.criteresecondaire = vide.criteresecondaire;
  cc.hote = vide.hote;
  cc.identifiantassureAMC = vide.identifiantassureAMC;
  cc.normeretour = vide.normeretour;
  cc.operateurreglement = vide.operateurreglement;
  cc.piecejustif = vide.piecejustif;
  cc.referencejustif = vide.referencejustif;
  cc.service = vide.service;
  cc.typecontrat = vide.typecontrat;
  cc.typeservice = vide.typeservice;

  const rules::complementaires::ContratTrouve trouve = cards::rights::ChargerContratBeneficiaire(
      s, ctx.cartes.benec, dateDroits, x.IDFSECONTRATCOMP, x.IDFSEROUTAGECOMP);
  // A number the lookup left without answering found is no convention.
  numeroconvention = trouve.trouve ? trouve.numeroconvention : 0;
  // Without a convention the file's values stand as they are: the CMU choices and the treatment
  // indicator below are not worked out.
  if (numeroconvention < 1) return;
  // The row by its number; a missing row reads as Null columns.
  rules::complementaires::Convention ligne;
  // Without an open database the row stays empty, as for a missing row.
  if (ctx.bases)
    if (auto c = rules::complementaires::LireConvention(*ctx.bases, numeroconvention)) ligne = *c;

  // "3" gives "03"; an empty or non-numeric type gives "00".
  cc.typecontrat = QString::number(ligne.typecontrat.trimmed().toInt()).rightJustified(2, u'0');
  // The convention's switch replaces the file's, whereas its routing only fills in a blank one.
  if (!ligne.aiguillageSTS.isEmpty()) cc.aiguillage = sheet::Fixe(ligne.aiguillageSTS, 1);
  if (!ligne.Routage.isEmpty() && cc.Routage.trimmed().isEmpty())
    cc.Routage = sheet::Fixe(ligne.Routage.toUpper(), 2);
  const int attestation = x.IDFSEATTESTATIONCOMP ? 1 : 0;
  // The host comes before the domain, because the domain is worked out from the host just stored.
  // Both depend on the routing settled above.
  cc.hote = sheet::Fixe(rules::complementaires::HoteConvention(ligne, cc.Routage.trimmed(), cc.hote.trimmed(),
                                                        cc.domaine.trimmed(), attestation),
                 3);
  cc.domaine = sheet::Fixe(rules::complementaires::DomaineConvention(ligne, cc.Routage.trimmed(), cc.hote.trimmed(),
                                                              cc.domaine.trimmed(), attestation),
                    20);
  // Stored before the entry for DonneesAMCCarte is filled, which takes it from here.
  cc.modegestion = static_cast<qint16>(trouve.modegestion);

  // The contract number decides the kind of CMU: 99999997 sets cmucaisse, 88888888 sets
  // cmureferencee with direct sending, and any other number, even an empty one, sets
  // cmuautrecontrat.
  if (x.IDFSEATTCMU) {
    rules::ChoixCMU& cmu = ctx.complementaires.cmu;
    const QString contrat = x.IDFSECONTRATCOMP.trimmed();
    if (contrat == QLatin1String("99999997")) {
      cmu.cmucaisse = true;
    } else if (contrat == QLatin1String("88888888")) {
      cmu.cmureferencee = true;
      cmu.cmuenvoidirect = true;
      // The record's contract changes after the sheet took its copy, so DonnerFichierALaFeuille
      // must follow for the sheet to see it.
      x.IDFSECONTRATCOMP = QStringLiteral("       R");
      DonnerFichierALaFeuille(ctx);
    } else {
      cmu.cmuautrecontrat = true;
    }
  }
  // Not from a card read; the file stands for an attestation presented.
  rules::complementaires::EntreeDonneesAMC e;
  // Filled only now because it takes the CMU choices and the management mode set just above.
  e.modegestion = cc.modegestion;
  e.attestation = 1;
  e.indicateursaisi = x.IDFSETRAITEMENTCOMP;
  e.attestationpapier = ligne.attestationpapier;
  e.typeaccord = ligne.typeaccord;
  e.topcmu = ctx.feuille.facfse.topcmu;
  e.cmu = ctx.complementaires.cmu;
  e.contrat = cc.contrat;
  e.contratAME = ctx.complementaires.numcontratame;
  e.ameCoche = s.formulaire.ame();
  e.piecejustif = cc.piecejustif;
  // The result replaces the file's indicator put in cc.indictrt earlier; the file's value counts
  // only as an input, through indicateursaisi.
  cc.indictrt = sheet::Fixe(rules::complementaires::DonneesAMCCarte(ctx.dialogues, e), 2);
  cc.criteresecondaire = sheet::Fixe(ligne.criteresecondaire, 9);
  cc.typeconvention = sheet::Fixe(ligne.typeconvention, 2);
}

}  // namespace velorand::xmlimport
