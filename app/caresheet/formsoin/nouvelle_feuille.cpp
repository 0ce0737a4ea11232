// The new care sheet: the working data emptied, every per-sheet control of
// the form back to its default or to the value a setting gives, the default
// invoice mode and signature chosen, a carried payment applied. Each control
// change runs that control's own reaction, as a user's change would.
#include "caresheet/donnees_feuille.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/titre_formsoin.h"
#include "caresheet/tarification_feuille.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace velorand::caresheet {
namespace {

// A new sheet comes at every save and sets some sixty controls by name: each
// name is made once. Keyed by the constant's address, so only for names
// spelled as literals (the form's constants); a node map, so that a name
// handed out stays in place when others are added.
const QString& Nom(const char* constante) {
  static std::unordered_map<const char*, QString> noms;
  auto i = noms.find(constante);
  if (i == noms.end()) i = noms.emplace(constante, QString::fromUtf8(constante)).first;
  return i->second;
}

// Line k's act date and act code boxes, its number button and the number it
// shows; a deque, so that the names handed out stay in place as lines are added.
struct NomsLigne {
  QString date, code, numero, legende;
};
const NomsLigne& NomsDeLaLigne(int k) {
  static std::deque<NomsLigne> lignes;
  while (static_cast<int>(lignes.size()) <= k) {
    const int i = static_cast<int>(lignes.size());
    lignes.push_back({Indice(formsoin::kDatesActes, i), Indice(formsoin::kCodesActes, i),
                      Indice(formsoin::kNumerosLignes, i), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))});
  }
  return lignes[static_cast<std::size_t>(k)];
}

}  // namespace

int ControleurFormsoin::etatCase(const char* section, const char* cle, int defaut) const {
  // A check box holds 0, 1 or 2 (greyed); anything else is brought in range
  // rather than stopping the reset half done.
  const long v = LireEntier(ctx_.fichierinilocal, section, cle, defaut);
  return static_cast<int>(std::clamp<long>(v, 0, 2));
}

void ControleurFormsoin::InitialiserFeuilleSoins(bool sansFocus) {
  ModeleFormsoin& m = modele_;
  EtatFormsoin& e = etat();
  EtatFeuille& feuille = ctx_.feuille;
  facture& f = feuille.facfse;
  const QString& ini = ctx_.fichierinilocal;
  // A control already at the value it is given is left as it is, as the
  // model itself would leave it (no change, no handler): one look-up for it.
  auto vider = [&](const char* nom) {
    const QString& n = Nom(nom);
    if (const EtatControle* c = m.trouver(n); c && !c->texte.isEmpty()) m.definirTexte(n, QString());
  };
  auto decocher = [&](const char* nom) {
    const QString& n = Nom(nom);
    if (const EtatControle* c = m.trouver(n); c && c->valeur != 0) m.definirValeur(n, 0);
  };
  auto etat = [&](const char* nom, int valeur) {
    const QString& n = Nom(nom);
    if (const EtatControle* c = m.trouver(n); c && c->valeur != valeur) m.definirValeur(n, valeur);
  };
  // Today once: the sheet's date and its first act's are the same day.
  const QDate jour = aujourdhui();
  const QString texteDuJour = TexteDateSaisie(jour);

  // 1 to 3, 5, 7, 8: the working data of a new sheet.
  ReinitialiserDonneesFeuille(ctx_, jour);
  f.patientmedecinreferent = false;
  options.niveauPAV = static_cast<int>(LireEntier(ini, "options", "niveauPAV", 1));
  options.montantPAV = MontantPAV(LireTexte(ini, "options", "montantPAV", N("18,00")));
  // 4. The prescription mark of entry line 1.
  const QString general = ctx_.parametres.fichierinigeneral.isEmpty() ? N("velorand.ini")
                                                                      : ctx_.parametres.fichierinigeneral;
  const QString fichierGeneral = ctx_.espace.profil(general);
  switch (LireEntier(fichierGeneral, "boot", "delordo", 0)) {
    case 0: feuille.saisiefse[1].ordo.clear(); break;
    case 1: feuille.saisiefse[1].ordo = N("N"); break;
    case 2: feuille.saisiefse[1].ordo = N("O"); break;
    default: break;
  }
  // 6, 8.
  decocher(formsoin::kSoinsMedicauxGratuits);
  vider(formsoin::kMontantPriseEnChargeSMG);
  decocher(formsoin::kDRE);
  decocher(formsoin::kDRESansFSE);
  // 9. The options a practitioner's speciality allows.
  const DonneesCPS& cps = ctx_.cartes.cps;
  if (cps.situec >= 1 && cps.situec < cps.situcps.size() && ctx_.cartes.codeporteurvalide) {
    const QString specialite = DonneesCPS::champ(cps.situcps[cps.situec], 13).trimmed();
    if (specialite == QLatin1String("01") || specialite == QLatin1String("22") || specialite == QLatin1String("23"))
      m.montrer(Nom(formsoin::kCentPourCentMedecinSNCF), true);
    const long sansVitale =
        LireEntier(fichierGeneral, "general", "autorisersansvitale", specialite == QLatin1String("37") ? 1 : 0);
    m.montrer(Nom(formsoin::kModeSansVitale), sansVitale != 0);
  }
  // 10 to 12.
  if (!m.c(Nom(formsoin::kBanqueEmettrice)).elements.isEmpty()) m.definirIndex(Nom(formsoin::kBanqueEmettrice), -1);
  decocher(formsoin::kAccident);
  decocher(formsoin::kAccidentTravail);
  etat(formsoin::kAccidentNon, 1);
  for (const char* nom : {formsoin::kTiersPayantAMC, formsoin::kTopMutualiste, formsoin::kForcerCMU}) decocher(nom);
  for (const char* nom : {formsoin::kPayePar, formsoin::kNumeroAdherent, formsoin::kDateAccident, formsoin::kNumeroAccident, formsoin::kCleAccident}) vider(nom);
  decocher(formsoin::kMaternite);
  vider(formsoin::kDateMaternite);
  for (const char* nom : {formsoin::kHorsPlace, formsoin::kActeNouveauNe, formsoin::kTitreMedecin, formsoin::kEnRapportALD, formsoin::kCarnetMedical, formsoin::kAvanceFrais, formsoin::kActesEnSerie}) decocher(nom);
  m.definirTexte(Nom(formsoin::kCodeCouverture), QString());
  m.activer(Nom(formsoin::kAideMedicaleEtat), true);
  decocher(formsoin::kAideMedicaleEtat);
  // 13.
  if (LireEntier(ini, "options", "noupatient", 1) == 1) {
    vider(formsoin::kNomBeneficiaire);
    vider(formsoin::kPrenomBeneficiaire);
  }
  vider(formsoin::kJoursArretTravail);
  vider(formsoin::kFinArretTravail);
  // 14.
  if (LireEntier(ini, "general", "lienlb2035", 0) == 1) {
    m.montrer(Nom(formsoin::kComptabiliserLb2035), true);
    etat(formsoin::kComptabiliserLb2035, etatCase("general", "comptab2035", 1));
  }
  // 15, 16.
  etat(formsoin::kTiersPayantAMO, etatCase("options", formsoin::kTiersPayantAMO, 0));
  if (m.c(Nom(formsoin::kTiersPayantAMO)).valeur != 0) f.tpamo = N("O");
  etat(formsoin::kTiersPayantAMC, etatCase("options", "tpmut", 0));
  decocher(formsoin::kTopMutualiste);
  crochets_->ChoixModeComplementaire();
  // 17. The signature.
  const cards::EtatCartes& cartes = ctx_.cartes;
  if (!cartes.codeporteurvalide && cartes.lecteurV140) {
    if (LireEntier(ini, "general", "okdesynchro", 0) == 1) {
      if (!optionChoisie(formsoin::kModesSignature, 2) && LireEntier(ini, "options", "signerfse140", 1) != 3) {
        if (ctx_.dialogues.message(Titre, N("ATTENTION! Absence de carte CPS : Vous basculez en mode désynchronisé"),
                                   Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler) == Dialogues::Ok)
          options.optioncoordinationps = N("N");
        else if (quitterProgramme)
          // The program ends through the main window's closing, not at once.
          quitterProgramme();
      }
      m.definirValeur(Nom(formsoin::kSignatureDesynchronisee), 1);
    }
  } else {
    switch (LireEntier(ini, "options", "signerfse140", 1)) {
      case 1: m.definirValeur(Nom(formsoin::kSignatureNormale), 1); break;
      case 2: m.definirValeur(Nom(formsoin::kNonSignee), 1); break;
      case 3:
        // Never a mode the workstation does not offer: the signed one stands for it.
        m.definirValeur(Nom(m.c(Nom(formsoin::kSignatureDesynchronisee)).actif ? formsoin::kSignatureDesynchronisee
                                                                             : formsoin::kSignatureNormale),
                        1);
        break;
      default: break;
    }
  }
  // 18, 19. The invoice mode; a new sheet never starts without the card.
  if (!(ctx_.scrutation.importxmlencours && options.modefacturexml == 2)) {
    switch (LireEntier(ini, "options", "modefse140", 1)) {
      case 1: m.definirValeur(Nom(formsoin::kModeSecurise), 1); break;
      case 2: m.definirValeur(Nom(formsoin::kModeDegrade), 1); break;
      case 3: m.definirValeur(Indice(formsoin::kModesFacture, m.c(Nom(formsoin::kModeTLA)).actif ? 4 : 0), 1); break;
      case 4: m.definirValeur(Nom(formsoin::kModeSansVitale), 1); break;
      default: break;
    }
    if (optionChoisie(formsoin::kModesFacture, 1)) m.definirValeur(Nom(formsoin::kModeSecurise), 1);
  }
  RevaliderModeSecurise();
  // 20.
  decocher(formsoin::kActeExonerant);
  decocher(formsoin::kPrevention);
  m.montrer(Nom(formsoin::kReglementPartiel), true);
  for (const char* nom : {formsoin::kCaisseAccident, formsoin::kCentreAccident, formsoin::kRegimeAccident}) vider(nom);
  decocher(formsoin::kPremiersSoins);
  decocher(formsoin::kAvanceFrais);
  decocher(formsoin::kPrescriptionMedecinSNCF);
  m.activer(Nom(formsoin::kPrescriptionMedecinSNCF), true);
  m.definirIndex(Nom(formsoin::kSpecialitePrescripteur), -1);
  m.definirIndex(Nom(formsoin::kPayeur), 0);
  m.definirTexte(Nom(formsoin::kDateFeuille), texteDuJour);
  vider(formsoin::kDatePrescription);
  vider(formsoin::kListePrescripteurs);
  vider(formsoin::kIdentifiantPrescripteur);
  decocher(formsoin::kPrescripteurSalarieBenevole);
  // 21, 22.
  m.definirValeur(Nom(LireEntier(ini, "options", "lieuexec", 0) != 0 ? "Option2" : "Option1"), 1);
  const bool euro = LireEntier(ini, "options", "deviserecettes", 1) != 0;
  m.montrer(Nom(formsoin::kBasculerEuros), !euro);
  m.montrer(Nom(formsoin::kBasculerFrancs), euro);
  e.devisereglement = euro ? 1 : 0;
  // 23.
  if (cartes.sanslecteur) etat(formsoin::kEnRapportALD, etatCase("options", "che13", 0));
  etat(formsoin::kActesEnSerie, etatCase("options", "che10", 0));
  etat(formsoin::kCarnetMedical, etatCase("options", "che11", 0));
  etat(formsoin::kAlsaceMoselle, etatCase("options", "che12", 0));
  ctx_.cartes.regimealsacemoselle = m.c(Nom(formsoin::kAlsaceMoselle)).valeur == 1 ? N("O") : N("N");
  etat(formsoin::kPrescriptionMedecinSNCF, etatCase("options", "opagsncf", 0));
  etat(formsoin::kMedecinPartenaireMines, etatCase("options", formsoin::kMedecinPartenaireMines, 0));
  // 24, 25. The act rows.
  for (int k = 0; k < e.param.nblignesfeuille && k <= e.dernierelignechargee; ++k) {
    const NomsLigne& ligne = NomsDeLaLigne(k);
    m.definirTexte(ligne.date, QString());
    m.definirTexte(ligne.code, QString());
    m.definirLegende(ligne.numero, ligne.legende);
  }
  vider(formsoin::kDatePiece);
  vider(formsoin::kOriginePiece);
  e.premiereligneaffichee = 0;
  e.lignecourante = 0;
  e.lignefocus = 0;
  m.definirIndex(Nom(formsoin::kNaturePiece), -1);
  m.definirTexte(Nom(formsoin::kDateFeuille), texteDuJour);
  m.definirTexte(NomsDeLaLigne(0).date, texteDuJour);
  // 26. Approval tests.
  if (ctx_.parametres.agrementencours != 0) {
    const QString datefds = LireTexte(ini, "agrement", "datefds", N("20/01/2014"));
    if (!datefds.isEmpty()) m.definirTexte(Nom(formsoin::kDateFeuille), datefds);
    const QString dateact0 = LireTexte(ini, "agrement", "dateact0", N("20/01/2014"));
    if (!dateact0.isEmpty()) m.definirTexte(NomsDeLaLigne(0).date, dateact0);
    m.definirTexte(Nom(formsoin::kOriginePiece), LireTexte(ini, "agrement", "origpj", N("123")));
    const QString prescription = LireTexte(ini, "agrement", "saiprescripteur0");
    if (!prescription.isEmpty()) m.definirTexte(Nom(formsoin::kDatePrescription), prescription);
  }
  // 27. A payment carried over from the previous sheet.
  options.reportapplique = !options.montantreporte.estNul();
  feuille.montantdejaregle = options.reportapplique ? Montant() - options.montantreporte : Montant();
  // 28.
  const long defaut = LireEntier(ini, "options", "defautreglement", 0);
  if (defaut >= -1 && defaut < m.c(Nom(formsoin::kModeReglement)).elements.size())
    m.definirIndex(Nom(formsoin::kModeReglement), static_cast<int>(defaut));
  QStringList& identite = ctx_.cartes.identitepatient;
  if (identite.size() > 1) identite[0].clear(), identite[1].clear();
  // 29, 30. The first act box, and the default act typed into it.
  if (!e.miseenpageencours && !sansFocus) {
    m.donnerFocus(NomsDeLaLigne(0).code);
    const QString presta = LireTexte(ini, "general", "prestadefaut").trimmed();
    for (QChar c : presta) {
      if (envoyerTouche) {
        envoyerTouche(c);
        continue;
      }
      const auto [tableau, rangee] = ModeleFormsoin::Tableau(m.focus());
      if (tableau != QLatin1String(formsoin::kCodesActes)) break;
      cp_KeyPress(rangee, c);
    }
  }
  // 31 to 33. The care pathway.
  ctx_.parcours.situationparcoursmemorisee.clear();
  if (ctx_.cartes.praticien.specialiteparcours) {
    crochets_->RazParcoursFormsoin();
    crochets_->RemplirListeParcours(false);
  }
  if (LireEntier(ini, "options", "choixorienteclick", 1) == 0) chargelisteoriente(QString());
}

}  // namespace velorand::caresheet
