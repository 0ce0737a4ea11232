#include "xmlimport/remplissage_xml.h"

#include "acts/controles_tables.h"
#include "acts/detail_biologie.h"
#include "acts/regles_ccam.h"
#include "cards/lecture_cartes.h"
#include "cards/rights/droits_amo.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/vitale/formulaire_cartes.h"
#include "caresheet/copie_lignes.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/pliage.h"
#include "common/profil.h"
#include "data/lectures_memorisees.h"
#include "data/regles_actes.h"
#include "xmlimport/actes_xml.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/complementaire_xml.h"
#include "xmlimport/titre_xml.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <algorithm>

namespace velorand::xmlimport {

namespace {

// The form's boxes as the user would set them; a box the layout lacks is skipped.
struct Boites {
  caresheet::ModeleFormsoin& m;
  void texte(const QString& nom, const QString& t) {
    if (m.existe(nom)) m.definirTexte(nom, t);
  }
  void valeur(const QString& nom, int v) {
    if (m.existe(nom)) m.definirValeur(nom, v);
  }
  void index(const QString& nom, int i) {
    if (m.existe(nom) && i >= 0 && i < m.c(nom).elements.size()) m.definirIndex(nom, i);
  }
};

QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The prescriber by name: folded names compared, the name never part of the SQL.
void RechercherPrescripteur(ContexteApplication& ctx, Boites& b, const DemandeTexte& demander) {
  DonneesXML& x = ctx.importxml.donnees;
  const QString cherche = MajusculeSansAccent(x.IDFSENOMPRESCRIPTEUR.trimmed());
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select identpresc, nompresc from prescripteur order by id"));
  QList<QPair<qint64, QString>> trouves;
  while (q.next())
    if (MajusculeSansAccent(q.value(1).toString().trimmed()) == cherche)
      trouves.append({q.value(0).toLongLong(), q.value(1).toString()});
  if (trouves.isEmpty()) {
    const QString reponse =
        demander ? demander(QStringLiteral("Le prescripteur n'a pas été identifié\r\nEntrez son identification"),
                            QStringLiteral("Identifiant prescripteur"))
                       .trimmed()
                 : QString();
    if (reponse.isEmpty()) return;
    if (ControleNumeroIdentification(reponse) < 0) {
      ctx.dialogues.message(kTitreImportXml, QStringLiteral("La clé du prescripteur est invalide. Le numéro n'est pas pris en compte"));
    } else if (ControleLongueurIdentifiant(reponse, ctx.cartes.cps.situec) < 0) {
      ctx.dialogues.message(kTitreImportXml, QStringLiteral("Le numéro de prescripteur est invalide"));
    } else {
      x.IDFSEIDPRESCRIPTEUR = reponse;
      b.texte(N(caresheet::formsoin::kListePrescripteurs), x.IDFSENOMPRESCRIPTEUR);
    }
    return;
  }
  if (trouves.size() > 1)
    ctx.dialogues.message(kTitreImportXml, QStringLiteral("Le nom du prescripteur est ambigu : plusieurs noms correspondent. Le premier est pris."));
  x.IDFSEIDPRESCRIPTEUR = QString::number(trouves[0].first).rightJustified(9, u'0');
  b.texte(N(caresheet::formsoin::kListePrescripteurs), trouves[0].second);
}

// Entry j (from 1) of a list of the file's act line, when it has one.
template <class T>
const T* Entree(const QList<T>& liste, qint16 nb, int j) {
  return j <= nb && j < liste.size() ? &liste[j] : nullptr;
}

QString AGauche(const QString& t, int largeur) { return t.left(largeur).leftJustified(largeur, u' '); }

}  // namespace

void CompleterActesXML(ContexteApplication& ctx, int d, const LigneActeXML& l) {
  const DonneesXML& x = ctx.importxml.donnees;
  auto& feuille = ctx.feuille;
  const sheet::lignesaisie& saisie = feuille.saisiefse[static_cast<std::size_t>(d)];
  auto actes = [&] {
    QList<sheet::prestation_facturee*> r;
    for (qint16 k : saisie.prestfac) {
      if (k == 0) break;
      r << &feuille.facfse.prest[static_cast<std::size_t>(k)];
    }
    return r;
  }();

  // The file's prices.
  for (int i = 0; i < actes.size(); ++i)
    if (const double* prix = Entree(l.PRIX, l.nbPRIX, i + 1); prix && *prix > 0)
      actes[i]->montantpaye = ArrondiMontant(*prix);

  // Prior agreements: a (code, coefficient) pair gets its code once per line.
  QList<data::EntenteSignalee> ententes;
  const qint32 specialite = cards::SpecialiteSituationCourante(ctx.cartes.cps).toInt();
  const auto datePrescription = DateRegionale(feuille.facfse.datpres);
  const auto dateActe = DateRegionale(saisie.datesaisie);
  for (sheet::prestation_facturee* p : actes) {
    if (data::LireCoefficientEntente(*ctx.bases, ententes, p->presta, specialite,
                                     static_cast<float>(p->coefficient.versDouble())) == 0)
      continue;
    QString ep = !l.CODEENTENTE.isEmpty() ? l.CODEENTENTE : x.IDFSECODEENTENTE;
    if (ep.isEmpty()) {
      if (LireEntier(ctx.fichierinilocal, "options", "ep5siurgent", 1) == 1 && datePrescription && dateActe &&
          datePrescription->daysTo(*dateActe) < 0)
        ep = QStringLiteral("5");
      else
        ep = QString::number(LireEntier(ctx.fichierinilocal, "options", "defautcodeep", 0));
    }
    p->ep = AGauche(ep, 1);
    const QString datep = !l.DATEENTENTE.isEmpty() ? l.DATEENTENTE : x.IDFSEDATEENTENTE;
    if (!datep.isEmpty()) p->datep = AGauche(datep, 10);
  }

  // The supplements, before the detailed values: a price the file gives for
  // an act is the sending program's whole price and stands as it is.
  if (l.NUIT) caresheet::AppliquerMajorationNuit(ctx, d, caresheet::MontantMajorationNuit(ctx));
  if (l.FERIE) caresheet::AppliquerMajorationFerie(ctx, d, caresheet::MontantMajorationFerie(ctx));

  // The detailed values of the file, act by act.
  for (int i = 0; i < actes.size(); ++i) {
    sheet::prestation_facturee& p = *actes[i];
    const int n = i + 1;
    if (const QString* v = Entree(l.DETAIL, l.nbDETAIL, n)) {
      if (acts::DET_DecouperListePlus(ctx, specialite, *v)) {
        p.detaildent = *v;
      } else {
        ctx.dialogues.message(kTitreImportXml, QStringLiteral("Prestation Détaillée invalide : ") + *v +
                                                   QStringLiteral(" ... supprimée ..."));
        p.detaildent.clear();
      }
    }
    if (const QString* v = Entree(l.QD, l.nbQD, n)) p.qualifdep = *v;
    if (const QString* v = Entree(l.CP, l.nbCP, n)) p.complementp = *v;
    if (const double* v = Entree(l.PRIX, l.nbPRIX, n); v && *v > 0) p.montantpaye = ArrondiMontant(*v);
    if (const QString* v = Entree(l.EP, l.nbEP, n)) p.ep = AGauche(*v, 1);
    if (const QString* v = Entree(l.DATEP, l.nbDATEP, n)) p.datep = AGauche(*v, 10);
    if (const double* v = Entree(l.QTE, l.nbQTE, n)) p.quantite = Decimal::DepuisFloat(static_cast<float>(*v));
    if (const QString* v = Entree(l.JUST, l.nbJUST, n); v && !v->isEmpty()) {
      if (p.prestaCCAM) {
        p.codjustifCCAM = v->left(1);
      } else if (const auto nombre = NombreRegional(*v); nombre && *nombre >= -32768 && *nombre <= 32767) {
        p.codjustif = static_cast<qint16>(*nombre);
      } else {
        EcrireJournal(ctx, QStringLiteral("Import XML : justification « ") + *v + QStringLiteral("» ignorée pour l'acte ") +
                               p.presta + QStringLiteral(" (ce n'est pas un nombre)."));
      }
    }
    if (!p.prestaCCAM) continue;
    // One-character fields: an empty entry of the file reads as a blank.
    if (const QString* v = Entree(l.ACTCCAM, l.nbACTCCAM, n)) p.activiteCCAM = AGauche(*v, 1);
    if (const QString* v = Entree(l.PTCCAM, l.nbPTCCAM, n)) p.phasetraitementCCAM = AGauche(*v, 1);
    if (const QString* v = Entree(l.ASSCCAM, l.nbASSCCAM, n)) p.associationCCAM = AGauche(*v, 1);
    if (const QString* v = Entree(l.RECCAM, l.nbRECCAM, n)) p.remboursementexceptionnelCCAM = AGauche(*v, 1);
    if (const QString* v = Entree(l.MODCCAM, l.nbMODCCAM, n)) {
      const int places = static_cast<int>(p.modCCAM.modAMO.size()) - 1;  // positions 1 to 4
      if (v->size() > places)
        EcrireJournal(ctx, QStringLiteral("Import XML : modificateurs « ") + *v + QStringLiteral(" » de l'acte ") +
                               p.presta + QStringLiteral(" : seuls les %1 premiers sont pris.").arg(places));
      for (int j = 0; j < places && j < v->size(); ++j) p.modCCAM.modAMO[static_cast<std::size_t>(j + 1)] = v->at(j);
      // An SRT failure is shown; the types not found stay blank.
      acts::CTRLCCAM_TypesModificateurs(ctx, LireDateSaisie(saisie.datesaisie), p.modCCAM, places);
    }
  }

  // The bases of the line's acts once they are complete. A line without a
  // CCAM act asks nothing: the CCAM rule could only refuse its acts.
  if (std::any_of(actes.begin(), actes.end(), [](const sheet::prestation_facturee* p) { return p->prestaCCAM; }))
    AppliquerRegleBaseXML(ctx, d, acts::ConventionSituation(ctx), LireDateSaisie(saisie.datesaisie));
  // A paid amount below the act's base is raised to it, whatever the rule
  // answered and on every line, CCAM or not.
  for (sheet::prestation_facturee* p : actes)
    if (p->montantpaye < p->baseremb) p->montantpaye = p->baseremb;
}

int RemplirFSEXML(ContexteApplication& ctx, caresheet::ControleurFormsoin& feuille, const DemandeTexte& demander) {
  // Each act line binds its act and reads its rules, agreements and settings:
  // a sheet of the same few acts reads them once, kept until the sheet is
  // filled (a write forgets the reads of its table).
  const data::LecturesMemorisees lectures(*ctx.bases, QStringLiteral("importxml"));
  // Never across a box: the user waits, and the timers run meanwhile.
  const Dialogues::PendantChaqueBoite horsLectures(ctx.dialogues, data::SansLecturesGardees(ctx.bases.get()));
  DonneesXML& x = ctx.importxml.donnees;
  sheet::facture& fac = ctx.feuille.facfse;
  Boites b{feuille.modele()};

  if (x.nblignesacte > 0) {
    feuille.BasculerPanneauActes();
    feuille.InitialiserFeuilleSoins();
    feuille.AfficherDroitsPatient();
    feuille.AfficherPrescripteur();
    b.texte(N(caresheet::formsoin::kMontantRegle), {});
    b.texte(N(caresheet::formsoin::kSoldeAPayer), {});
    b.texte(N(caresheet::formsoin::kTotalFeuille), QStringLiteral("0.00"));
    for (const QString& nom :
         {Indice(caresheet::formsoin::kDatesActes, 0), Indice(caresheet::formsoin::kCodesActes, 0)})
      if (b.m.existe(nom)) feuille.modele().donnerFocus(nom);
    ctx.feuille.prescripteurmodifie = false;
  }
  b.texte(N(caresheet::formsoin::kNomBeneficiaire), x.BENEFNOM);
  b.texte(N(caresheet::formsoin::kPrenomBeneficiaire), x.BENEFPRENOM);

  fac.datfse = x.IDFSEDATEFSE.date();
  b.texte(N(caresheet::formsoin::kDateFeuille), Jour(fac.datfse));

  fac.aldfse = x.IDFSEALDFSE;
  b.valeur(N(caresheet::formsoin::kEnRapportALD), x.IDFSEALDFSE == u"O" ? 1 : 0);
  const QString dateAcc = DateRegionale(x.IDFSEDATEACC) ? Jour(*DateRegionale(x.IDFSEDATEACC)) : x.IDFSEDATEACC;
  // An empty accident code is "not an accident", as "N". Each box runs its
  // click handling: maternity, ticked last, unticks the accident boxes (one
  // nature of insurance per invoice), so both given leave maternity alone.
  const struct {
    QString& champ;
    const QString& valeur;
    const char* caseACocher;
    const char* date;
  } accidents[] = {
      {fac.accfse, x.IDFSEACCFSE, caresheet::formsoin::kAccident, caresheet::formsoin::kDateAccident},
      {fac.acctfse, x.IDFSEACCTFSE, caresheet::formsoin::kAccidentTravail, caresheet::formsoin::kDateAccident},
      {fac.matfse, x.IDFSEMATFSE, caresheet::formsoin::kMaternite, caresheet::formsoin::kDateMaternite}};
  for (const auto& a : accidents) {
    a.champ = a.valeur;
    const bool oui = a.valeur == u"O";
    b.valeur(QLatin1String(a.caseACocher), oui ? 1 : 0);
    if (!oui) continue;
    fac.dateaccmat = dateAcc;
    b.texte(QLatin1String(a.date), fac.dateaccmat);
  }

  b.valeur(x.IDFSELIEUEXEC != 0 ? N(caresheet::formsoin::kLieuDeplacement) : N(caresheet::formsoin::kLieuCabinet), 1);
  b.valeur(N(caresheet::formsoin::kActesEnSerie), x.IDFSEACTSERIE ? 1 : 0);
  if (x.IDFSENATUREPJ > 0) b.index(N(caresheet::formsoin::kNaturePiece), x.IDFSENATUREPJ - 1);
  if (!x.IDFSEDATEPJ.isEmpty()) b.texte(N(caresheet::formsoin::kDatePiece), x.IDFSEDATEPJ);
  if (!x.IDFSEORIGPJ.isEmpty()) b.texte(N(caresheet::formsoin::kOriginePiece), x.IDFSEORIGPJ);

  if (const auto prescription = DateRegionale(x.IDFSEDATEPRESCRIPTION)) {
    fac.datpres = Jour(*prescription);
    b.texte(N(caresheet::formsoin::kDatePrescription), fac.datpres);
  }
  if (!x.IDFSENOMPRESCRIPTEUR.isEmpty() && x.IDFSEIDPRESCRIPTEUR.isEmpty()) RechercherPrescripteur(ctx, b, demander);
  fac.idprescripteur = x.IDFSEIDPRESCRIPTEUR;
  b.texte(N(caresheet::formsoin::kIdentifiantPrescripteur), fac.idprescripteur);

  // Every act line gets the same completion, shown on the form or not.
  caresheet::CrochetsFormsoin& crochets = feuille.crochets();
  const int premiere = feuille.etat().premiereligneaffichee;
  for (int k = 1; k <= x.nblignesacte && k < x.lignesacte.size() && k - 1 <= sheet::DerniereLigne; ++k) {
    const LigneActeXML& l = x.lignesacte[k];
    const int d = k - 1;
    sheet::lignesaisie& s = ctx.feuille.saisiefse[static_cast<std::size_t>(d)];
    s.datesaisie = l.DATEACTES;
    s.prestasaisie = l.ACTES;
    s.appasaisi = l.APPAREIL;
    s.ald = !l.ALD.isEmpty() ? l.ALD : x.IDFSEALDFSE;
    const int rangee = d - premiere;
    const QString date = Indice(caresheet::formsoin::kDatesActes, rangee);
    if (rangee >= 0 && b.m.existe(date)) b.texte(date, l.DATEACTES);
    crochets.AnalyserSaisiePresta(
        rangee >= 0 && b.m.existe(Indice(caresheet::formsoin::kCodesActes, rangee)) ? rangee : -1, d);
    crochets.AffecterLignePrestations(d);
    CompleterActesXML(ctx, d, l);
  }
  // The rows shown redrawn with their bound acts.
  for (int rangee = 0; b.m.existe(Indice(caresheet::formsoin::kCodesActes, rangee)); ++rangee) {
    const int d = premiere + rangee;
    if (d > sheet::DerniereLigne || ctx.feuille.saisiefse[static_cast<std::size_t>(d)].prestasaisie.isEmpty())
      break;
    crochets.AfficherSaisiePresta(rangee, d, true);
  }
  // Enter now saves the imported sheet.
  if (b.m.existe(N(caresheet::formsoin::kBoutonEnregistrer)))
    b.m.definirParDefaut(N(caresheet::formsoin::kBoutonEnregistrer));

  b.valeur(N(caresheet::formsoin::kTiersPayantAMO), x.IDFSETPAMO == u"O" ? 1 : 0);
  cards::FormulaireCartesDonnees sansFormulaire(ctx.feuille);
  cards::rights::SourceDroits source{ctx, ctx.feuille,
                                     feuille.formulaireCartes ? *feuille.formulaireCartes : sansFormulaire};
  if (x.IDFSETPCOMP == u"O") {
    cards::rights::RazDonneesComplementaire(ctx, ctx.feuille.facfse, source.formulaire);
    fac.cc.modegestion = (x.IDFSEDRE || x.IDFSEDRESSFSE) ? 2 : 1;
    ComplementaireCarteXML(source, ctx.cartes.benec, x.IDFSECONTRATCOMP, x.IDFSEDATEFSE.date());
    // The convention at the rights date, as the DRE step looks it up.
    RemplirComplementaireXML(source, DateDroitsXML(ctx));
    if (!x.IDFSEATTCMU) b.valeur(N(caresheet::formsoin::kTiersPayantAMC), 1);
  } else {
    b.valeur(N(caresheet::formsoin::kTiersPayantAMC), 0);
  }
  if (x.IDFSEFORCERMODE == 2) fac.cc.piecejustif = QStringLiteral("2");

  if (x.IDFSEDRE) {
    // The lookup keeps its convention number for the sheet.
    const rules::complementaires::ContratTrouve c = cards::rights::ChargerContratBeneficiaire(
        source, ctx.cartes.benec, DateDroitsXML(ctx), x.IDFSECONTRATCOMP, x.IDFSEROUTAGECOMP);
    if (c.trouve) b.valeur(N(caresheet::formsoin::kDRE), 1);
  }

  if (ctx.cartes.praticien.specialiteparcours) {
    if (x.IDFSEPARCOURSJEMT) b.valeur(N(caresheet::formsoin::kJeSuisMedecinTraitant), 1);
    if (x.IDFSEPARCOURSAUTMT) b.valeur(N(caresheet::formsoin::kAutreMedecinTraitant), 1);
    if (x.IDFSEPARCOURSPASMT) b.valeur(N(caresheet::formsoin::kAucunMedecinTraitant), 1);
    if (!x.IDFSEPARCOURSNOM.isEmpty())
      b.texte(N(caresheet::formsoin::kNomOriente), MajusculeSansAccent(x.IDFSEPARCOURSNOM));
    if (!x.IDFSEPARCOURSPRENOM.isEmpty())
      b.texte(N(caresheet::formsoin::kPrenomOriente), MajusculeSansAccent(x.IDFSEPARCOURSPRENOM));
    // The situation whose code ends with the file's letter; the last match wins.
    if (b.m.existe(N(caresheet::formsoin::kSituationParcours))) {
      const QStringList situations = b.m.c(N(caresheet::formsoin::kSituationParcours)).elements;
      int choisie = -1;
      for (int i = 0; i < situations.size(); ++i)
        if (!situations[i].isEmpty() && situations[i].back() == x.IDFSEPARCOURSIPS.toUpper().front()) choisie = i;
      if (choisie >= 0) b.index(N(caresheet::formsoin::kSituationParcours), choisie);
    }
  }

  crochets.CalculerRemboursements();
  crochets.CalculerTotauxFeuille();
  if (x.IDFSEATTCMU) {
    fac.topcmu = true;
    b.valeur(N(caresheet::formsoin::kForcerCMU), 1);
  }
  return 0;
}

}  // namespace velorand::xmlimport
