#include "pricing/calcul_remboursements.h"

#include "caresheet/conversions.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/references_actes.h"
#include "common/profil.h"
#include "pricing/deplacements.h"
#include "pricing/prix_actes.h"
#include "pricing/taux_acte.h"

namespace velorand::pricing {

namespace {

using Marques = std::array<bool, DernierEmplacement + 1>;

prestation_facturee& Slot(EtatFeuille& etat, int k) { return etat.facfse.prest[static_cast<std::size_t>(k)]; }
lignesaisie& Ligne(EtatFeuille& etat, int l) { return etat.saisiefse[static_cast<std::size_t>(l)]; }

// The coefficient ratio, rounded to cents; a divisor of 0 counts as 1 (an
// act typed without a fraction).
Decimal Ratio(const prestation_facturee& p) {
  if (p.diviseur.estNul() || p.diviseur == Decimal::Entier(1)) return Montant::ArrondiMontant(p.coefficient).valeur();
  const double r = p.coefficient.versDouble() / p.diviseur.versDouble();
  return Montant::ArrondiMontant(Decimal::DepuisDouble(r)).valeur();
}

void AjouterForcageAMC1(prestation_facturee& p) {
  if (p.forcageAMC.contient(QStringLiteral("1"))) return;
  while (p.forcageAMC.elements.size() <= p.forcageAMC.nb) p.forcageAMC.elements.append(QString());
  ++p.forcageAMC.nb;
  if (p.forcageAMC.elements.size() <= p.forcageAMC.nb) p.forcageAMC.elements.append(QString());
  p.forcageAMC.elements[p.forcageAMC.nb] = QStringLiteral("1");
}

// The executant speciality and tariff zone of a line: the line's own when an
// executant is named, else the current situation's.
void Executant(lignesaisie& l, const ParametresRemboursement& p, QString& specialite, QString& zone) {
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

void EcrireCouverture(lignesaisie& l, const QString& couverture) {
  l.couvertureligne.ald = couverture.left(1);
  l.couvertureligne.situation = couverture.right(4);
}

enum class Variante { NGAP, CCAM };

// Steps 1 to 6 of the amount block (step 7, the expense qualifier, is the
// caller's: its place differs by kind of act).
void BlocMontants(EtatFeuille& etat, ParametresRemboursement& p, ServicesRemboursement& services,
                  const ActeParcouru& pos, Variante variante, Marques& marquesPAV, Dialogues& dialogues,
                  ResultatRemboursements& resultat) {
  prestation_facturee& acte = Slot(etat, pos.emplacement);
  services.CalculerParcours(etat, pos);
  const bool forceCalcul = variante == Variante::CCAM ? acte.donneeforcee[4]
                                                      : ContientForcage5(etat.facfse, pos.emplacement);
  if (!forceCalcul) acte.rembamo = MontantAMO(acte.baseremb, acte.tauxremb, acte.mtm);
  if (acte.tauxremb > 100 && acte.rembamo > acte.montantpaye) acte.rembamo = acte.montantpaye;
  const bool forceSignal = variante == Variante::CCAM ? acte.donneeforcee[4]
                                                      : acte.forcageacteNGAP.elements.contains(QStringLiteral("5"));
  if (forceSignal) resultat.forcagebaseAMO = true;
  if (p.pav.niveauPAV >= 3 && acte.presta == QLatin1String("PAV") && pos.rang > 0) {
    const int precedent = Ligne(etat, pos.ligne).prestfac[static_cast<std::size_t>(pos.rang - 1)];
    if (precedent > 0 && precedent <= DernierEmplacement)
      ForcerMontantAMOPAV(Slot(etat, precedent), marquesPAV[static_cast<std::size_t>(precedent)], p.pav, dialogues);
  }
  if (p.utilisationSTS) return;
  if (etat.facfse.tpcomp != QLatin1String("O")) {
    acte.rembcomp = Montant();
    return;
  }
  if (acte.rembcompforce) return;
  AjouterForcageAMC1(acte);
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

}  // namespace

Montant MontantAMO(Montant base, int taux, Montant mtm) {
  const Montant part = Montant::ArrondiMontant((base.valeur() * Decimal::Entier(taux)).diviseParPuissanceDix(2));
  const Montant reste = part - mtm;
  return reste < Montant() ? Montant() : reste;
}

void CalculerActeNGAP(EtatFeuille& etat, data::BasesDonnees& bases, ParametresRemboursement& p,
                      ServicesRemboursement& services, const ActeParcouru& pos, Marques& marquesPAV,
                      Dialogues& dialogues, ResultatRemboursements& resultat) {
  prestation_facturee& acte = Slot(etat, pos.emplacement);
  lignesaisie& ligne = Ligne(etat, pos.ligne);
  QString specialite, zone;
  Executant(ligne, p, specialite, zone);
  const QDate dateActe = LireDateSaisie(ligne.datesaisie);
  const QString code = acte.presta.trimmed();

  if (code != QLatin1String("DVO") && code != QLatin1String("PA")) acte.baseremb = Montant();
  static const QStringList kilometriques{QStringLiteral("IK"), QStringLiteral("IKM"), QStringLiteral("IKS")};
  static const QStringList forfaits{QStringLiteral("ID"),  QStringLiteral("IF"),  QStringLiteral("IFA"),
                                    QStringLiteral("IFN"), QStringLiteral("IFO"), QStringLiteral("IFP"),
                                    QStringLiteral("IFR"), QStringLiteral("IFS")};
  const bool deplacement = kilometriques.contains(code) || forfaits.contains(code);
  // A travel allowance takes the flat-travel exoneration rule too: it must
  // not inherit the previous act's indicator.
  const QString exoneration =
      (!p.nouveauNe && (acte.codjustif == 3 || (!deplacement && p.categorie == QLatin1String("H") && acte.codjustif == 7)))
          ? QStringLiteral("O")
          : QStringLiteral("N");
  if (!deplacement) {
    if (code == QLatin1String("HN")) acte.qualifdep = QStringLiteral("N");
    if (p.prevention) acte.codjustif = 7;
    else if (acte.codjustif == 7) acte.codjustif = 0;
  }
  // A line whose date is not a date is neither priced nor rated (travel
  // allowances included: their date is checked as an ordinary act's).
  if (!dateActe.isValid()) return;

  if (!deplacement) {
    ParametresTarif tarif{p.fichierinilocal, p.suffixeeuro, etat.prixurgence, p.situation.feuilledentaire};
    ActeATarifer a;
    a.dateActe = dateActe;
    a.dateSeconde = dateActe;
    a.categorie = p.categorie;
    a.specialite = specialite;
    a.convention = p.convention;
    a.acte = code;
    a.coefficient = Ratio(acte);
    a.complement = acte.complementp.trimmed();
    a.zone = zone;
    a.prixUnitaire = acte.prixunitaire;
    a.quantite = acte.quantite;
    a.montantPaye = acte.montantpaye;
    a.base = acte.baseremb;
    a.denombrement = acte.denombrement;
    TarifierActe(bases, tarif, a);
    acte.prixunitaire = a.prixUnitaire;
    if (a.quantite) acte.quantite = *a.quantite;
    if (a.montantPaye) acte.montantpaye = *a.montantPaye;
    acte.naturemajo = a.natureMajoration;
    acte.baseremb = a.base;
    acte.denombrement = static_cast<qint16>(a.denombrement);
    ligne.executantligne.zonetarif = a.zone.leftJustified(2, QLatin1Char(' '));
  } else {
    ActeDeplacement d;
    d.date = etat.facfse.datfse;
    d.categorie = p.categorie;
    d.convention = p.convention;
    d.specialite = specialite;
    d.acte = code;
    d.zone = zone;
    d.quantite = acte.quantite;
    d.montantPaye = acte.montantpaye;
    d.base = acte.baseremb;
    d.denombrement = acte.denombrement;
    CalculerIndemniteDeplacement(bases, p.suffixeeuro, d);
    acte.baseremb = d.base;
    acte.denombrement = static_cast<qint16>(d.denombrement);
  }
  acte.baserembthAMO = CalculerBaseTheorique(bases, p.suffixeeuro, p.convention, acte.baseremb, code, dateActe,
                                             specialite, zone);

  TestsQZ(p, services);
  ContexteTaux ctx(bases, p.situation);
  ActeNGAP n;
  n.regime = p.regime;
  n.categorie = p.categorie;
  n.specialite = specialite;
  n.ald = ligne.ald;
  n.accident = etat.facfse.accfse;
  n.dateActe = dateActe.toString(QStringLiteral("dd/MM/yyyy"));
  n.dateNaissance = p.dateNaissance;
  n.datePrescription = etat.facfse.datpres;
  n.dateFeuille = etat.facfse.datfse;
  n.dateDernierActe = p.dateDernierActe;
  n.pasEnSerie = !p.actserie;
  n.acte = code;
  n.coefficient = Ratio(acte).versDouble();
  n.codegestion = p.codegestion;
  n.indicateur1 = acte.codjustif == 1 ? QStringLiteral("O") : QStringLiteral("N");
  n.indicateur2 = exoneration;
  n.indicateur3 = p.nouveauNe ? QStringLiteral("O") : QStringLiteral("N");
  n.taux = acte.tauxremb;
  n.tauxComplementaire = 0;
  n.justification = acte.codjustif;
  if (p.degrade) {
    n.couverture = p.couverturesaisie;
    resultat.statutsTaux[static_cast<std::size_t>(pos.emplacement)] = TauxAMOActeNGAP(ctx, n);
    p.couverturesaisie = n.couverture;
    if (!p.couverturesaisie.isEmpty()) EcrireCouverture(ligne, p.couverturesaisie);
  } else {
    // One card coverage for every date until the rights periods are read
    // here: the act and series coverages are then the same.
    n.couverture = p.couverture.texte();
    resultat.statutsTaux[static_cast<std::size_t>(pos.emplacement)] = TauxAMOActeNGAP(ctx, n);
    EcrireCouverture(ligne, p.couverture.texte());
  }
  acte.tauxremb = static_cast<qint16>(n.taux);
  acte.codjustif = static_cast<qint16>(n.justification);

  // The expense qualifier comes first for an NGAP act.
  if (acte.qualifdep == QLatin1String("G")) {
    acte.tauxremb = 0;
    acte.rembcomp = Montant();
    acte.codjustif = 0;
  } else if (acte.qualifdep == QLatin1String("N")) {
    acte.baseremb = Montant();
    acte.tauxremb = 0;
    if (EstActeDentaireCMU(bases, code)) acte.codjustif = 0;
    acte.baserembthAMO = Montant();
  }
  BlocMontants(etat, p, services, pos, Variante::NGAP, marquesPAV, dialogues, resultat);
}

namespace {

void CalculerActeCCAM(EtatFeuille& etat, ParametresRemboursement& p, ServicesRemboursement& services,
                      const ActeParcouru& pos, Marques& marquesPAV, Dialogues& dialogues,
                      ResultatRemboursements& resultat, data::BasesDonnees& bases) {
  prestation_facturee& acte = Slot(etat, pos.emplacement);
  lignesaisie& ligne = Ligne(etat, pos.ligne);
  const QDate dateActe = LireDateSaisie(ligne.datesaisie);
  if (!dateActe.isValid()) return;  // as an NGAP act: no rate on a date that is not a date
  if (acte.codjustifCCAM == QString(QChar(0))) acte.codjustifCCAM = QStringLiteral(" ");
  QString specialite, zone;
  Executant(ligne, p, specialite, zone);
  EcrireCouverture(ligne, p.couverture.texte());
  if (ServicesCCAM* ccam = services.servicesCCAM()) {
    ContexteTaux ctx(bases, p.situation);
    ActeCCAM c;
    c.regime = p.regime;
    c.categorie = p.categorie;
    c.specialite = specialite;
    c.couverture = p.degrade ? p.couverturesaisie : p.couverture.texte();
    c.ald = ligne.ald;
    c.accident = etat.facfse.accfse;
    c.dateActe = dateActe.toString(QStringLiteral("dd/MM/yyyy"));
    c.datePrescription = etat.facfse.datpres;
    c.dateFeuille = etat.facfse.datfse;
    c.dateDernierActe = p.dateDernierActe;
    c.pasEnSerie = !p.actserie;
    c.code = acte.presta;
    c.base = acte.baseremb;
    c.baseHorsForfait = acte.baserembhorsforfait;
    c.baseTheorique = acte.baserembthAMO;
    c.codegestion = p.codegestion;
    c.indicateur1 = QStringLiteral("N");
    c.indicateur2 = acte.codjustifCCAM == QLatin1String("3") ? QStringLiteral("O") : QStringLiteral("N");
    c.indicateur3 = p.nouveauNe ? QStringLiteral("O") : QStringLiteral("N");
    c.taux = acte.tauxremb;
    c.justification = acte.codjustifCCAM;
    c.ligne = pos.ligne;
    c.exonerationForcee = acte.donneeforcee[0];
    c.regroupement = acte.regroupementCCAM;
    c.montantAMOForce = acte.donneeforcee[4];
    c.convention = p.convention;
    resultat.statutsTaux[static_cast<std::size_t>(pos.emplacement)] = TauxAMOActeCCAM(ctx, *ccam, c);
    acte.tauxremb = static_cast<qint16>(c.taux);
    acte.codjustifCCAM = c.justification;
    acte.regroupementCCAM = c.regroupement;
    acte.baseremb = c.base;
    acte.baserembhorsforfait = c.baseHorsForfait;
    acte.baserembthAMO = c.baseTheorique;
    if (p.degrade) {
      p.couverturesaisie = c.couverture;
      if (!p.couverturesaisie.isEmpty()) EcrireCouverture(ligne, p.couverturesaisie);
    }
  }
  BlocMontants(etat, p, services, pos, Variante::CCAM, marquesPAV, dialogues, resultat);
  if (acte.qualifdep == QLatin1String("G")) {
    acte.tauxremb = 0;
    acte.rembcomp = Montant();
  } else if (acte.qualifdep == QLatin1String("N")) {
    acte.baseremb = Montant();
    acte.tauxremb = 0;
  }
}

}  // namespace

ResultatRemboursements CalculerRemboursements(EtatFeuille& etat, data::BasesDonnees& bases,
                                              ParametresRemboursement& p, ServicesRemboursement& services,
                                              Marques& marquesPAV, Dialogues& dialogues) {
  ResultatRemboursements resultat;
  if (p.situec == 0) return resultat;
  if (etat.facfse.aldfse.isEmpty()) etat.facfse.aldfse = QStringLiteral("N");
  if (etat.facfse.accfse.isEmpty()) etat.facfse.accfse = QStringLiteral("N");
  services.PrixUnitaireFacture(etat);
  services.BaseFacture(etat);
  const auto enUsage = [&](const ActeParcouru& pos) {
    const lignesaisie& l = Ligne(etat, pos.ligne);
    return !l.datesaisie.trimmed().isEmpty() && !l.prestasaisie.isEmpty() && p.benec > 0 && p.situec > 0;
  };
  // A position of a line's list whose slot holds no act (and is not a CCAM
  // slot) keeps no base and no rate; the walk below skips it.
  for (int l = 0; l < NombreLignesUtilisees(etat.saisiefse); ++l) {
    const lignesaisie& ligne = Ligne(etat, l);
    for (int j = 0; j <= DerniereLigne && ligne.prestfac[static_cast<std::size_t>(j)] != 0; ++j) {
      const int k = ligne.prestfac[static_cast<std::size_t>(j)];
      if (k < 1 || k > DernierEmplacement || !enUsage(ActeParcouru{l, j, k})) continue;
      prestation_facturee& vide = Slot(etat, k);
      if (vide.presta.isEmpty() && !vide.prestaCCAM) {
        vide.baseremb = Montant();
        vide.tauxremb = 0;
      }
    }
  }
  ParcourirActes(etat.saisiefse, etat.facfse, [&](const ActeParcouru& pos) {
    if (!enUsage(pos)) return true;
    if (Slot(etat, pos.emplacement).prestaCCAM)
      CalculerActeCCAM(etat, p, services, pos, marquesPAV, dialogues, resultat, bases);
    else
      CalculerActeNGAP(etat, bases, p, services, pos, marquesPAV, dialogues, resultat);
    return true;
  });
  services.ExoFacture(etat);
  // Second pass: the CCAM amounts after the invoice exoneration rule.
  ParcourirActes(etat.saisiefse, etat.facfse, [&](const ActeParcouru& pos) {
    prestation_facturee& acte = Slot(etat, pos.emplacement);
    if (!enUsage(pos) || !acte.prestaCCAM) return true;
    if (!LireDateSaisie(Ligne(etat, pos.ligne).datesaisie).isValid()) return true;
    EcrireCouverture(Ligne(etat, pos.ligne), p.couverture.texte());
    services.CalculerParcours(etat, pos);
    if (!acte.donneeforcee[4]) acte.rembamo = MontantAMO(acte.baseremb, acte.tauxremb, acte.mtm);
    if (acte.tauxremb > 100 && acte.rembamo > acte.montantpaye) acte.rembamo = acte.montantpaye;
    if (!p.utilisationSTS) {
      if (etat.facfse.tpcomp != QLatin1String("O")) acte.rembcomp = Montant();
      else if (!acte.rembcompforce) acte.rembcomp = services.PartComplementaire(acte);
    }
    return true;
  });
  if (etat.facfse.tpcomp == QLatin1String("O") && p.utilisationSTS) services.AppelerSTS(etat);
  return resultat;
}

}  // namespace velorand::pricing
