#include "pricing/calcul_remboursements.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/conversions.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/references_actes.h"
#include "common/profil.h"
#include "data/lectures_memorisees.h"
#include "pricing/deplacements.h"
#include "pricing/lignes_datees.h"
#include "pricing/prix_actes.h"
#include "pricing/remboursement_detail.h"
#include "pricing/taux_acte.h"

#include <algorithm>

namespace velorand::pricing {

namespace {

sheet::prestation_facturee& Slot(sheet::EtatFeuille& etat, int k) {
  return etat.facfse.prest[static_cast<std::size_t>(k)];
}
sheet::lignesaisie& Ligne(sheet::EtatFeuille& etat, int l) {
  return etat.saisiefse[static_cast<std::size_t>(l)];
}

// The positions of the lines' act lists, slots without code included. With
// `finLigneVide` the walk ends at the first line without date nor act text;
// without it every line is walked.
void ParcourirLignesCalcul(sheet::EtatFeuille& etat, bool finLigneVide,
                           const std::function<void(const caresheet::ActeParcouru&)>& visiter) {
  for (int l = 0; l <= sheet::DerniereLigne; ++l) {
    const sheet::lignesaisie& ligne = Ligne(etat, l);
    if (finLigneVide && sheet::FinDesLignes(ligne)) return;
    for (int j = 0; j <= sheet::DerniereLigne; ++j) {
      const int k = ligne.prestfac[static_cast<std::size_t>(j)];
      if (k == 0) break;
      if (k < 0 || k > sheet::DernierEmplacement)
        throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
      visiter(caresheet::ActeParcouru{l, j, k});
    }
  }
}

// The coefficient ratio, rounded to cents; a divisor of 0 counts as 1 (an
// act typed without a fraction).
Decimal Ratio(const sheet::prestation_facturee& p) {
  if (p.diviseur.estNul() || p.diviseur == Decimal::Entier(1)) return Montant::ArrondiMontant(p.coefficient).valeur();
  const double r = p.coefficient.versDouble() / p.diviseur.versDouble();
  return Montant::ArrondiMontant(Decimal::DepuisDouble(r)).valeur();
}

// The executant speciality and tariff zone of a line: the line's own when an
// executant is named, else the current situation's.
void Executant(sheet::lignesaisie& l, const ParametresRemboursement& p, QString& specialite, QString& zone) {
  l.executantligne.numident = l.executantligne.numident.trimmed().leftJustified(8, QLatin1Char(' '));
  if (l.executantligne.numident.trimmed().isEmpty()) {
    specialite = p.specialite;
    zone = p.zone;
  } else {
    specialite = l.executantligne.specia.trimmed();
    zone = l.executantligne.zonetarif.trimmed();
  }
}

// The test input boxes of main INI [general] testsituationqz = 1, read
// for every act, with a card of the oldest layout: the regime, ALD code and
// situation code, each replaced by the answer (a cancelled box empties it).
void TestsQZ(ParametresRemboursement& p, ServicesRemboursement& services) {
  if (p.dispositionvitale != 0 || LireEntier(p.fichierinilocal, "general", "testsituationqz", 0) != 1) return;
  const auto demander = [&](const char* invite, const QString& valeur) {
    return services.SaisieTest(QString::fromUtf8(invite), valeur).value_or(QString());
  };
  p.regime = demander("Test code Régime", QStringLiteral("%1").arg(p.regime, 2, 10, QLatin1Char('0'))).trimmed().toInt();
  p.couverture.ald = demander("Test code ALD", p.couverture.ald);
  p.couverture.situation = demander("Test situation", p.couverture.situation);
  p.pav.situation = p.couverture.situation;
  p.saisiesTest = true;
}

void EcrireCouverture(sheet::lignesaisie& l, const QString& couverture) {
  l.couvertureligne.ald = couverture.left(1);
  l.couvertureligne.situation = couverture.right(4);
}

// The working values of one NGAP act: the slot's own on the care sheet, its
// detail line's while the detailed entry is open.
struct ValeursActe {
  QString& complementp;
  QString& qualifdep;
  Montant& montantpaye;
  qint16& codjustif;
  qint16& denombrement;
};

ValeursActe ValeursSlot(sheet::prestation_facturee& a) {
  return {a.complementp, a.qualifdep, a.montantpaye, a.codjustif, a.denombrement};
}

ValeursActe ValeursDetail(lignedetailNGAP& d) {
  return {d.complementp, d.qualifdep, d.montantpaye, d.codjustif, d.denombrement};
}

enum class Famille { Ordinaire, Forfait, Kilometrique };

Famille FamilleActe(const QString& code) {
  static const QStringList kilometriques{QStringLiteral("IK"), QStringLiteral("IKM"), QStringLiteral("IKS")};
  static const QStringList forfaits{QStringLiteral("ID"),  QStringLiteral("IF"),  QStringLiteral("IFA"),
                                    QStringLiteral("IFN"), QStringLiteral("IFO"), QStringLiteral("IFP"),
                                    QStringLiteral("IFR"), QStringLiteral("IFS")};
  if (kilometriques.contains(code)) return Famille::Kilometrique;
  if (forfaits.contains(code)) return Famille::Forfait;
  return Famille::Ordinaire;
}

// The price of an ordinary act, or the travel allowance, then the theoretical
// AMO base. Returns the majoration the price entry gave (0 for travel).
Decimal TarifierActeSlot(sheet::EtatFeuille& etat, data::BasesDonnees& bases, const ParametresRemboursement& p,
                         sheet::prestation_facturee& acte, ValeursActe v, sheet::lignesaisie& ligne,
                         const QString& specialite, const QString& zone, const QDate& dateActe, Famille famille,
                         bool baseTheorique = true) {
  const QString code = acte.presta.trimmed();
  Decimal majoration;
  if (famille == Famille::Ordinaire) {
    ParametresTarif tarif{p.fichierinilocal, p.suffixeeuro, etat.prixurgence, p.situation.feuilledentaire};
    ActeATarifer a;
    a.dateActe = dateActe;
    a.dateSeconde = dateActe;
    a.categorie = p.categorie;
    a.specialite = specialite;
    a.convention = p.convention;
    a.acte = code;
    a.coefficient = Ratio(acte);
    a.complement = v.complementp.trimmed();
    a.zone = zone;
    a.prixUnitaire = acte.prixunitaire;
    a.quantite = acte.quantite;
    a.montantPaye = v.montantpaye;
    a.base = acte.baseremb;
    a.denombrement = v.denombrement;
    TarifierActe(bases, tarif, a);
    acte.prixunitaire = a.prixUnitaire;
    acte.prixunitairelu = a.prixLu;
    if (a.quantite) acte.quantite = *a.quantite;
    if (a.montantPaye) v.montantpaye = *a.montantPaye;
    acte.naturemajo = a.natureMajoration;
    acte.baseremb = a.base;
    v.denombrement = static_cast<qint16>(a.denombrement);
    ligne.executantligne.zonetarif = a.zone.leftJustified(2, QLatin1Char(' '));
    majoration = a.majoration;
  } else {
    ActeDeplacement d;
    d.date = etat.facfse.datfse;
    d.categorie = p.categorie;
    d.convention = p.convention;
    d.specialite = specialite;
    d.acte = code;
    d.zone = zone;
    d.quantite = acte.quantite;
    d.montantPaye = v.montantpaye;
    d.base = acte.baseremb;
    d.denombrement = v.denombrement;
    CalculerIndemniteDeplacement(bases, p.suffixeeuro, d);
    acte.baseremb = d.base;
    v.denombrement = static_cast<qint16>(d.denombrement);
  }
  if (!baseTheorique) return majoration;
  // The conventional price is the current situation's, whoever executes the line.
  acte.baserembthAMO = CalculerBaseTheorique(bases, p.suffixeeuro, p.convention, acte.baseremb, code, dateActe,
                                             p.specialite, p.zone);
  return majoration;
}

// The rate request of an NGAP act, but for its coverage and targets.
ActeNGAP ActeNGAPPour(const sheet::EtatFeuille& etat, const ParametresRemboursement& p, const QString& specialite,
                      const QString& ald, const QDate& dateActe, const sheet::prestation_facturee& acte,
                      qint16 codjustif, const QString& exoneration) {
  ActeNGAP n;
  n.regime = p.regime;
  n.categorie = p.categorie;
  n.specialite = specialite;
  n.ald = ald;
  n.accident = etat.facfse.accfse;
  n.dateActe = TexteDateSaisie(dateActe);
  n.dateNaissance = p.dateNaissance;
  n.datePrescription = etat.facfse.datpres;
  n.dateFeuille = etat.facfse.datfse;
  n.dateDernierActe = p.dateDernierActe;
  n.pasEnSerie = !p.actserie;
  n.acte = acte.presta.trimmed();
  n.coefficient = Ratio(acte).versDouble();
  n.codegestion = p.codegestion;
  n.indicateur1 = codjustif == 1 ? QStringLiteral("O") : QStringLiteral("N");
  n.indicateur2 = exoneration;
  n.indicateur3 = p.nouveauNe ? QStringLiteral("O") : QStringLiteral("N");
  return n;
}

// One call of the NGAP rate under a coverage: rate and justification from
// their in-values, a complementary rate of its own (a rate, never written
// into an amount).
struct AppelTaux {
  ContexteTaux& ctx;
  const ActeNGAP& modele;
  int operator()(QString& couverture, int& taux, int& justification) const {
    ActeNGAP n = modele;
    n.couverture = couverture;
    n.taux = taux;
    n.tauxComplementaire = 0;
    n.justification = justification;
    const int statut = TauxAMOActeNGAP(ctx, n);
    couverture = n.couverture;
    taux = n.taux;
    justification = n.justification;
    return statut;
  }
};

int TauxSous(const AppelTaux& appel, const QString& couverture, qint16& taux, qint16& justification,
             qint16 justificationEntree) {
  QString c = couverture;
  int t = taux, j = justificationEntree;
  const int statut = appel(c, t, j);
  taux = static_cast<qint16>(t);
  justification = static_cast<qint16>(j);
  return statut;
}

// The act's coverage against the series coverage: the higher rate wins, the
// series coverage on a tie; the line takes the coverage that won. With equal
// coverages one call, whose justification goes to `justificationEgale`.
// The first call's complementary rate is not written into the act: it is a
// rate, and the act's complementary amount stays the amount steps' (or the
// user's, or the tarification service's).
int ComparerSerie(const AppelTaux& appel, const CouvertureCarte& couvActe, const CouvertureCarte& couvSerie,
                  qint16& taux, qint16& justification, qint16& justificationEgale, qint16 justificationEntree,
                  sheet::lignesaisie& ligne) {
  if (couvActe.texte() == couvSerie.texte()) {
    const int statut = TauxSous(appel, couvActe.texte(), taux, justificationEgale, justificationEntree);
    EcrireCouverture(ligne, couvActe.texte());
    return statut;
  }
  qint16 taux1 = taux, justification1 = 0;
  const int statut1 = TauxSous(appel, couvActe.texte(), taux1, justification1, justificationEntree);
  if (statut1 < 0) return statut1;
  EcrireCouverture(ligne, couvActe.texte());
  const int statut2 = TauxSous(appel, couvSerie.texte(), taux, justification, justificationEntree);
  if (statut2 < 0 || taux < taux1) {
    taux = taux1;
    justification = justification1;
    return statut1;
  }
  EcrireCouverture(ligne, couvSerie.texte());
  return statut2;
}

enum class Variante { NGAP, CCAM, Detail };

// Steps 1 to 6 of the amount block (step 7, the expense qualifier, is the
// caller's: its place differs by kind of act). The detailed entry's variant
// takes the fee of its detail line and has no forced-AMO flag, no flat
// contribution, no complementary forcing code and no AME contract rule.
void BlocMontants(sheet::EtatFeuille& etat, ParametresRemboursement& p, ServicesRemboursement& services,
                  const caresheet::ActeParcouru& pos, Variante variante, Dialogues* dialogues,
                  ResultatRemboursements* resultat, const Montant* montantpayeDetail = nullptr) {
  sheet::prestation_facturee& acte = Slot(etat, pos.emplacement);
  const Montant& montantpaye = montantpayeDetail ? *montantpayeDetail : acte.montantpaye;
  services.CalculerParcours(etat, pos);
  const bool forceCalcul = variante == Variante::CCAM ? acte.donneeforcee[4]
                                                      : caresheet::ContientForcage5(etat.facfse, pos.emplacement);
  if (!forceCalcul) acte.rembamo = MontantAMO(acte.baseremb, acte.tauxremb, acte.mtm);
  if (acte.tauxremb > 100 && acte.rembamo > montantpaye) acte.rembamo = montantpaye;
  if (variante != Variante::Detail) {
    const bool forceSignal = variante == Variante::CCAM ? acte.donneeforcee[4]
                                                        : acte.forcageacteNGAP.elements.contains(QStringLiteral("5"));
    if (forceSignal) resultat->amoForce[static_cast<std::size_t>(pos.emplacement)] = true;
    if (p.pav.niveauPAV >= 3 && acte.presta == QLatin1String("PAV") && pos.rang > 0) {
      const int precedent = Ligne(etat, pos.ligne).prestfac[static_cast<std::size_t>(pos.rang - 1)];
      // The beneficiary's situation at the date of the act's line.
      ParametresPAV pav = p.pav;
      const QDate dateLigne = LireDateSaisie(Ligne(etat, pos.ligne).datesaisie);
      if (dateLigne.isValid() && p.couvertureDatee)
        pav.situation = p.couvertureA(dateLigne, dateLigne, false, CodesCouverture::Situation).situation;
      if (precedent > 0 && precedent <= sheet::DernierEmplacement &&
          ForcerMontantAMOPAV(etat.facfse, precedent, pav, *dialogues) == ResultatPAV::Retire) {
        // The act lost the flat contribution's mark: its own amount again.
        sheet::prestation_facturee& a = Slot(etat, precedent);
        a.rembamo = MontantAMO(a.baseremb, a.tauxremb, a.mtm);
        if (a.tauxremb > 100 && a.rembamo > a.montantpaye) a.rembamo = a.montantpaye;
        resultat->amoForce[static_cast<std::size_t>(precedent)] = false;
      }
    }
  }
  if (p.utilisationSTS) return;
  if (etat.facfse.tpcomp != QLatin1String("O")) {
    acte.rembcomp = Montant();
    return;
  }
  if (acte.rembcompforce) return;
  if (variante == Variante::Detail) {
    sheet::prestation_facturee vue = acte;
    vue.montantpaye = montantpaye;
    acte.rembcomp = services.PartComplementaire(vue);
    return;
  }
  caresheet::AjouterValeurPrestation(etat.facfse, pos.emplacement, QStringLiteral("1"));
  if (variante == Variante::NGAP && !p.numcontratAME.isEmpty() && p.numcontratcomplementaire == p.numcontratAME) {
    if (p.caseAME) {
      Decimal total = acte.quantite * acte.prixunitaire * Decimal::Entier(acte.denombrement) * acte.coefficient;
      if (acte.complementp.trimmed() == QLatin1String("N")) total = total + etat.prixnuit;
      if (acte.complementp.trimmed() == QLatin1String("F")) total = total + etat.prixferie;
      const Montant t = Montant::ArrondiMontant(total);
      acte.rembcomp = acte.montantpaye > t ? t : acte.montantpaye;
    } else {
      const Montant plafond = acte.montantpaye > acte.baseremb ? acte.baseremb : acte.montantpaye;
      const Montant part = plafond - acte.rembamo;
      acte.rembcomp = part < Montant() ? Montant() : part;  // never a negative share
    }
    return;
  }
  acte.rembcomp = services.PartComplementaire(acte);
}

// The exoneration indicator of an NGAP act. A travel allowance takes the
// flat-travel rule: it must not inherit the previous act's indicator.
QString IndicateurExoneration(const ParametresRemboursement& p, qint16 codjustif, bool categorieH7) {
  return !p.nouveauNe && (codjustif == 3 || (categorieH7 && p.categorie == QLatin1String("H") && codjustif == 7))
             ? QStringLiteral("O")
             : QStringLiteral("N");
}

}  // namespace

Montant MontantAMO(Montant base, int taux, Montant mtm) {
  const Montant part = Montant::ArrondiMontant((base.valeur() * Decimal::Entier(taux)).diviseParPuissanceDix(2));
  const Montant reste = part - mtm;
  return reste < Montant() ? Montant() : reste;
}

void CalculerActeNGAP(sheet::EtatFeuille& etat, data::BasesDonnees& bases, ParametresRemboursement& p,
                      ServicesRemboursement& services, const caresheet::ActeParcouru& pos, Dialogues& dialogues,
                      ResultatRemboursements& resultat) {
  sheet::prestation_facturee& acte = Slot(etat, pos.emplacement);
  sheet::lignesaisie& ligne = Ligne(etat, pos.ligne);
  QString specialite, zone;
  Executant(ligne, p, specialite, zone);
  const QDate dateActe = LireDateSaisie(ligne.datesaisie);
  const QString code = acte.presta.trimmed();

  if (code != QLatin1String("DVO") && code != QLatin1String("PA")) acte.baseremb = Montant();
  const Famille famille = FamilleActe(code);
  const QString exoneration = IndicateurExoneration(p, acte.codjustif, famille == Famille::Ordinaire);
  if (famille == Famille::Ordinaire) {
    if (code == QLatin1String("HN")) acte.qualifdep = QStringLiteral("N");
    if (p.prevention) acte.codjustif = 7;
    else if (acte.codjustif == 7) acte.codjustif = 0;
  }
  // A line whose date is not a date is neither priced nor rated (travel
  // allowances included: their date is checked as an ordinary act's).
  if (!dateActe.isValid()) return;
  TarifierActeSlot(etat, bases, p, acte, ValeursSlot(acte), ligne, specialite, zone, dateActe, famille);

  TestsQZ(p, services);
  ContexteTaux ctx(bases, p.situation);
  const ActeNGAP modele = ActeNGAPPour(etat, p, specialite, ligne.ald, dateActe, acte, acte.codjustif, exoneration);
  const AppelTaux appel{ctx, modele};
  std::optional<int>& statut = resultat.statutsTaux[static_cast<std::size_t>(pos.emplacement)];
  if (p.degrade) {
    QString couverture = p.couverturesaisie;
    int taux = acte.tauxremb, justification = acte.codjustif;
    statut = appel(couverture, taux, justification);
    acte.tauxremb = static_cast<qint16>(taux);
    acte.codjustif = static_cast<qint16>(justification);
    p.couverturesaisie = couverture;
    if (!p.couverturesaisie.isEmpty()) EcrireCouverture(ligne, p.couverturesaisie);
  } else {
    const int r = p.regime;
    const bool pasEnSerie = !p.actserie;
    const bool direct = (r == 4 || pasEnSerie || p.situation.feuilledentaire || r == 3) &&
                        p.categorie != QLatin1String("B") && p.categorie != QLatin1String("H");
    if (direct) {
      // A regime-3 act of a series takes its rights at the sheet's latest act.
      const QDate date = r == 3 && !pasEnSerie ? p.dateDernierActe : dateActe;
      const CouvertureCarte c = p.couvertureA(p.dateDernierActe, date);
      statut = TauxSous(appel, c.texte(), acte.tauxremb, acte.codjustif, acte.codjustif);
      // A card of the oldest layout re-reads its rights at each question, and
      // the line takes the second answer; any other card answers alike.
      EcrireCouverture(ligne, p.dispositionvitale == 0 ? p.couvertureA(p.dateDernierActe, date).texte() : c.texte());
    } else {
      const CouvertureCarte couvActe = p.couvertureA(p.dateDernierActe, dateActe);
      const CouvertureCarte couvSerie = p.couvertureA(dateActe, dateActe, true);
      statut = ComparerSerie(appel, couvActe, couvSerie, acte.tauxremb, acte.codjustif, acte.codjustif,
                             acte.codjustif, ligne);
    }
  }

  // The expense qualifier comes first for an NGAP act.
  if (acte.qualifdep == QLatin1String("G")) {
    acte.tauxremb = 0;
    acte.rembcomp = Montant();
    acte.codjustif = 0;
  } else if (acte.qualifdep == QLatin1String("N")) {
    acte.baseremb = Montant();
    acte.tauxremb = 0;
    if (caresheet::EstActeDentaireCMU(bases, code)) acte.codjustif = 0;
    acte.baserembthAMO = Montant();
  }
  BlocMontants(etat, p, services, pos, Variante::NGAP, &dialogues, &resultat);
}

namespace {

// The CCAM rate request of an act, from the values S5.6 and the detailed
// entry share; the caller adds the act's own.
ActeCCAM ActeCCAMPour(const sheet::EtatFeuille& etat, const ParametresRemboursement& p, const QString& specialite,
                      const QDate& dateActe, const QString& couverture) {
  ActeCCAM c;
  c.regime = p.regime;
  c.categorie = p.categorie;
  c.specialite = specialite;
  c.couverture = couverture;
  c.accident = etat.facfse.accfse;
  c.dateActe = TexteDateSaisie(dateActe);
  c.datePrescription = etat.facfse.datpres;
  c.dateFeuille = etat.facfse.datfse;
  c.dateDernierActe = p.dateDernierActe;
  c.pasEnSerie = !p.actserie;
  c.codegestion = p.codegestion;
  c.indicateur1 = QStringLiteral("N");
  c.indicateur3 = p.nouveauNe ? QStringLiteral("O") : QStringLiteral("N");
  c.convention = p.convention;
  return c;
}

// The act's own values in the CCAM rate request, from an act slot or a work
// line of the detailed entry, and the values it writes back.
template <class Acte>
void ValeursCCAM(ActeCCAM& c, const Acte& a, const QString& ald, long ligne) {
  c.ald = ald;
  c.code = a.presta;
  c.base = a.baseremb;
  c.baseHorsForfait = a.baserembhorsforfait;
  c.baseTheorique = a.baserembthAMO;
  c.indicateur2 = a.codjustifCCAM == QLatin1String("3") ? QStringLiteral("O") : QStringLiteral("N");
  c.taux = a.tauxremb;
  c.justification = a.codjustifCCAM;
  c.ligne = ligne;
  c.exonerationForcee = a.donneeforcee[0];
  c.regroupement = a.regroupementCCAM;
  c.montantAMOForce = a.donneeforcee[4];
}

template <class Acte>
void RetourCCAM(const ActeCCAM& c, Acte& a) {
  a.tauxremb = static_cast<decltype(a.tauxremb)>(c.taux);
  a.codjustifCCAM = c.justification;
  a.regroupementCCAM = c.regroupement;
  a.baseremb = c.base;
  a.baserembhorsforfait = c.baseHorsForfait;
  a.baserembthAMO = c.baseTheorique;
}

void CalculerActeCCAM(sheet::EtatFeuille& etat, ParametresRemboursement& p, ServicesRemboursement& services,
                      const caresheet::ActeParcouru& pos, Dialogues& dialogues, ResultatRemboursements& resultat,
                      data::BasesDonnees& bases) {
  sheet::prestation_facturee& acte = Slot(etat, pos.emplacement);
  sheet::lignesaisie& ligne = Ligne(etat, pos.ligne);
  const QDate dateActe = LireDateSaisie(ligne.datesaisie);
  if (!dateActe.isValid()) return;  // as an NGAP act: no rate on a date that is not a date
  if (acte.codjustifCCAM == QString(QChar(0))) acte.codjustifCCAM = QStringLiteral(" ");
  QString specialite, zone;
  Executant(ligne, p, specialite, zone);
  const CouvertureCarte carte = p.couvertureA(p.dateDernierActe, dateActe);
  EcrireCouverture(ligne, carte.texte());
  if (ServicesCCAM* ccam = services.servicesCCAM()) {
    ContexteTaux ctx(bases, p.situation);
    ActeCCAM c = ActeCCAMPour(etat, p, specialite, dateActe, p.degrade ? p.couverturesaisie : carte.texte());
    ValeursCCAM(c, acte, ligne.ald, pos.emplacement);
    resultat.statutsTaux[static_cast<std::size_t>(pos.emplacement)] = TauxAMOActeCCAM(ctx, *ccam, c);
    RetourCCAM(c, acte);
    if (p.degrade) {
      p.couverturesaisie = c.couverture;
      if (!p.couverturesaisie.isEmpty()) EcrireCouverture(ligne, p.couverturesaisie);
    } else {
      EcrireCouverture(ligne, carte.texte());
    }
  }
  BlocMontants(etat, p, services, pos, Variante::CCAM, &dialogues, &resultat);
  if (acte.qualifdep == QLatin1String("G")) {
    acte.tauxremb = 0;
    acte.rembcomp = Montant();
  } else if (acte.qualifdep == QLatin1String("N")) {
    acte.baseremb = Montant();
    acte.tauxremb = 0;
  }
}

}  // namespace

ResultatRemboursements CalculerRemboursements(sheet::EtatFeuille& etat, data::BasesDonnees& bases,
                                              ParametresRemboursement& p, ServicesRemboursement& services,
                                              Dialogues& dialogues) {
  ResultatRemboursements resultat;
  for (sheet::prestation_facturee& acte : etat.facfse.prest) acte.prixunitairelu = false;
  if (p.situec == 0) return resultat;
  // The tariff, rate and act rows cannot change during one computation:
  // each is read once however many acts need it.
  const data::LecturesMemorisees lectures(bases);
  // Never across a box: the user waits, and the timers run meanwhile.
  const Dialogues::PendantChaqueBoite horsLectures(dialogues, data::SansLecturesGardees(&bases));
  RetirerMarquesPAVSansActe(etat, p.pav.niveauPAV);
  if (etat.facfse.aldfse.isEmpty()) etat.facfse.aldfse = QStringLiteral("N");
  if (etat.facfse.accfse.isEmpty()) etat.facfse.accfse = QStringLiteral("N");
  services.PrixUnitaireFacture(etat);
  services.BaseFacture(etat);
  const auto enUsage = [&](const caresheet::ActeParcouru& pos) {
    const sheet::lignesaisie& l = Ligne(etat, pos.ligne);
    return !l.datesaisie.trimmed().isEmpty() && !l.prestasaisie.isEmpty() && p.benec > 0 && p.situec > 0;
  };
  // First pass: a line without date nor act text ends it, a line lacking
  // only one of them is skipped. A position whose slot holds no act (and is
  // not a CCAM slot) keeps no base and no rate.
  ParcourirLignesCalcul(etat, true, [&](const caresheet::ActeParcouru& pos) {
    if (!enUsage(pos)) return;
    sheet::prestation_facturee& acte = Slot(etat, pos.emplacement);
    if (acte.presta.isEmpty()) {
      if (!acte.prestaCCAM) {
        acte.baseremb = Montant();
        acte.tauxremb = 0;
      }
      return;
    }
    if (acte.prestaCCAM)
      CalculerActeCCAM(etat, p, services, pos, dialogues, resultat, bases);
    else
      CalculerActeNGAP(etat, bases, p, services, pos, dialogues, resultat);
  });
  services.ExoFacture(etat);
  // Second pass, over every line: the CCAM amounts after the invoice
  // exoneration rule.
  ParcourirLignesCalcul(etat, false, [&](const caresheet::ActeParcouru& pos) {
    sheet::prestation_facturee& acte = Slot(etat, pos.emplacement);
    if (!enUsage(pos) || !acte.prestaCCAM || acte.presta.isEmpty()) return;
    if (!LireDateSaisie(Ligne(etat, pos.ligne).datesaisie).isValid()) return;
    EcrireCouverture(Ligne(etat, pos.ligne),
                     p.couvertureA(p.dateDernierActe, LireDateSaisie(Ligne(etat, pos.ligne).datesaisie)).texte());
    services.CalculerParcours(etat, pos);
    if (!acte.donneeforcee[4]) acte.rembamo = MontantAMO(acte.baseremb, acte.tauxremb, acte.mtm);
    if (acte.tauxremb > 100 && acte.rembamo > acte.montantpaye) acte.rembamo = acte.montantpaye;
    if (!p.utilisationSTS) {
      if (etat.facfse.tpcomp != QLatin1String("O")) acte.rembcomp = Montant();
      else if (!acte.rembcompforce) acte.rembcomp = services.PartComplementaire(acte);
    }
  });
  if (etat.facfse.tpcomp == QLatin1String("O") && p.utilisationSTS) services.AppelerSTS(etat);
  resultat.forcagebaseAMO =
      std::any_of(resultat.amoForce.begin(), resultat.amoForce.end(), [](bool force) { return force; });
  return resultat;
}

std::optional<int> CalculerRemboursementActe(sheet::EtatFeuille& etat, data::BasesDonnees& bases,
                                             ParametresRemboursement& p, ServicesRemboursement& services,
                                             SaisieDetaillee& detail, int numact, int ligne, int position) {
  if (etat.facfse.aldfse.isEmpty()) etat.facfse.aldfse = QStringLiteral("N");
  if (etat.facfse.accfse.isEmpty()) etat.facfse.accfse = QStringLiteral("N");
  // Positions outside the working data change nothing.
  if (numact < 1 || numact > detail.lignesDetail.size() || ligne < 0 || ligne > sheet::DerniereLigne ||
      position < 0 || position > sheet::DerniereLigne)
    return std::nullopt;
  lignedetailNGAP& d = detail.lignesDetail[numact - 1];
  const int k = d.numprest;
  if (k < 1 || k > sheet::DernierEmplacement) return std::nullopt;
  sheet::prestation_facturee& acte = Slot(etat, k);
  if (p.benec < 1 || p.situec < 1) {
    acte.baseremb = Montant();
    acte.tauxremb = 0;
    return std::nullopt;
  }
  sheet::lignesaisie& l = Ligne(etat, ligne);
  if (l.prestfac[static_cast<std::size_t>(position)] == 0 || acte.presta.isEmpty()) return std::nullopt;
  QString specialite, zone;
  Executant(l, p, specialite, zone);
  // Every code starts from a base of 0 here: a "DVO" or "PA" then takes the
  // detail line's fee as its base.
  acte.baseremb = Montant();
  const QDate dateActe = LireDateSaisie(l.datesaisie);
  if (!dateActe.isValid()) return std::nullopt;  // as on the sheet: no price, rate or amount
  const QString code = acte.presta.trimmed();
  const Famille famille = FamilleActe(code);
  const ValeursActe v = ValeursDetail(d);
  if (famille == Famille::Ordinaire && code == QLatin1String("HN")) d.qualifdep = QStringLiteral("N");
  // The detail line's justification is the user's: no prevention rule here.
  const QString exoneration = IndicateurExoneration(p, d.codjustif, false);
  // The detailed entry leaves the theoretical base to the sheet's computation.
  detail.majorationdetail = TarifierActeSlot(etat, bases, p, acte, v, l, specialite, zone, dateActe, famille, false);
  if (famille == Famille::Kilometrique) acte.tauxremb = 100;

  TestsQZ(p, services);
  ContexteTaux ctx(bases, p.situation);
  const ActeNGAP modele = ActeNGAPPour(etat, p, specialite, l.wald, dateActe, acte, d.codjustif, exoneration);
  const AppelTaux appel{ctx, modele};
  std::optional<int> statut;
  const int r = p.regime;
  // Only the sheet without card takes the typed coverage here; degraded
  // mode without a read card goes by the card's rights.
  if (etat.facfse.fsesansvitale) {
    QString couverture = p.couverturesaisie;
    int taux = acte.tauxremb, justification = d.codjustif;
    statut = appel(couverture, taux, justification);
    acte.tauxremb = static_cast<qint16>(taux);
    acte.codjustif = static_cast<qint16>(justification);
    p.couverturesaisie = couverture;
    // Without a typed coverage the line has none either.
    l.couvertureligne.ald = p.couverturesaisie.left(1);
    l.couvertureligne.situation = p.couverturesaisie.right(4);
  } else if (r == 4 || p.situation.feuilledentaire || r == 3) {
    const CouvertureCarte c = p.couvertureA(p.dateDernierActe, dateActe);
    statut = TauxSous(appel, c.texte(), acte.tauxremb, acte.codjustif, d.codjustif);
    EcrireCouverture(l, p.couvertureA(p.dateDernierActe, dateActe).texte());
  } else {
    // The series rights are asked at the prescription date first, for what
    // a layout-0 card re-reads there; the answer itself is not used.
    const QDate prescription = LireDateSaisie(etat.facfse.datpres);
    static_cast<void>(p.couvertureA(prescription, dateActe, true, CodesCouverture::ALD));
    static_cast<void>(p.couvertureA(prescription, dateActe, true, CodesCouverture::Situation));
    // Asked one code at a time, in the order a layout-0 card re-reads them.
    CouvertureCarte couvActe, couvSerie;
    couvActe.situation = p.couvertureA(p.dateDernierActe, dateActe, false, CodesCouverture::Situation).situation;
    couvSerie.situation = p.couvertureA(dateActe, dateActe, true, CodesCouverture::Situation).situation;
    couvActe.ald = p.couvertureA(p.dateDernierActe, dateActe, false, CodesCouverture::ALD).ald;
    couvSerie.ald = p.couvertureA(dateActe, dateActe, true, CodesCouverture::ALD).ald;
    statut = ComparerSerie(appel, couvActe, couvSerie, acte.tauxremb, acte.codjustif, d.codjustif, d.codjustif, l);
  }

  if (d.qualifdep == QLatin1String("G")) {
    acte.tauxremb = 0;
    acte.rembcomp = Montant();
  } else if (d.qualifdep == QLatin1String("N")) {
    acte.baseremb = Montant();
    acte.tauxremb = 0;
  }
  BlocMontants(etat, p, services, caresheet::ActeParcouru{ligne, position, k}, Variante::Detail, nullptr, nullptr,
               &d.montantpaye);
  return statut;
}

void CalculerTauxLigneCCAM(sheet::EtatFeuille& etat, data::BasesDonnees& bases, ParametresRemboursement& p,
                           ServicesRemboursement& services, ServicesDetailCCAM& reference, SaisieDetaillee& detail,
                           int w) {
  if (w < 1 || w > detail.lignesCCAM.size()) return;
  const int ligne = detail.lignesaisiedetail;
  if (ligne < 0 || ligne > sheet::DerniereLigne) return;
  lignetravailCCAM& travail = detail.lignesCCAM[w - 1];
  if (p.benec == 0) {
    if (!travail.donneeforcee[2]) travail.baseremb = Montant();
    travail.tauxremb = 0;
    return;
  }
  sheet::lignesaisie& l = Ligne(etat, ligne);
  QString specialite, zone;
  Executant(l, p, specialite, zone);
  // A care date or line date that is not a date gets no rate, as on the sheet.
  const QDate dateSoin = LireDateSaisie(detail.datprest);
  const QDate dateActe = LireDateSaisie(l.datesaisie);
  if (!dateSoin.isValid() || !dateActe.isValid()) return;
  reference.BaseLigne(detail, p.convention, dateSoin);
  if (ServicesCCAM* ccam = services.servicesCCAM()) {
    ContexteTaux ctx(bases, p.situation);
    // The entry line's coverage stays the sheet's to write.
    ActeCCAM c = ActeCCAMPour(etat, p, specialite, dateActe, p.couvertureA(p.dateDernierActe, dateActe).texte());
    ValeursCCAM(c, travail, l.wald, w);
    c.emplacement = false;
    TauxAMOActeCCAM(ctx, *ccam, c);
    RetourCCAM(c, travail);
  }
  if (travail.remboursementexceptionnelCCAM == QLatin1String("N")) {
    travail.baseremb = Montant();
    travail.tauxremb = 0;
  }
  reference.ExoFactureParametres(detail, dateSoin, QStringLiteral("N"), p.convention);
}

}  // namespace velorand::pricing
