// The care-sheet form's option reactions: invoice mode and signature,
// third-party payment, AME and free care, accident and work accident,
// maternity and the sheet's other options. Each change of a box runs the
// reactions of the boxes it ticks or unticks (the model raises them), then
// recomputes what the change alters.
#include "common/conversions.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/formsoin/accident_travail.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/titre_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "caresheet/tarification_feuille.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand {

namespace {

// A choice made for the whole sheet, offered to the `n` lines already typed
// when one of them differs.
template <typename T>
void reporterSurLignes(ContexteApplication& ctx, int n, T lignesaisie::*champ, const T& valeur, const QString& question) {
  bool differe = false;
  for (int l = 0; l < n; ++l) differe = differe || ctx.feuille.saisiefse[static_cast<std::size_t>(l)].*champ != valeur;
  if (differe && ctx.dialogues.message(Titre, question, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) ==
                     Dialogues::Oui)
    for (int l = 0; l < n; ++l) ctx.feuille.saisiefse[static_cast<std::size_t>(l)].*champ = valeur;
}

}  // namespace

void ControleurFormsoin::brancherOptions() {
  ModeleFormsoin& m = modele_;
  for (int i : {0, 2, 3, 4, 5})
    m.brancher(Indice("mdfse", i), Evenement::Click, [this, i](const QString&) { mdfse_Click(i); });
  m.brancher(N("signature140"), Evenement::Click, [this](const QString&) { signature140_Click(); });
  m.brancher(N("DRE"), Evenement::Click, [this](const QString&) { DRE_Click(); });
  m.brancher(N("dressfse"), Evenement::Click, [this](const QString&) { dressfse_Click(); });
  m.brancher(N("actserie"), Evenement::Click, [this](const QString&) {
    crochets_->CalculerRemboursements();
    crochets_->CalculerTotauxFeuille();
  });
  // ---- third-party payment, AME, free care
  m.brancher(N("tpamo"), Evenement::Click, [this](const QString&) { tpamo_Click(); });
  m.brancher(N("tpcomp"), Evenement::Click, [this](const QString&) { crochets_->ChoixModeComplementaire(); });
  m.brancher(N("TopM"), Evenement::Click,
             [this](const QString&) { ctx_.dialogues.message(Titre, N("TOPM impossible en 1.40")); });
  m.brancher(N("Check7"), Evenement::Click, [this](const QString&) { Check7_Click(); });
  m.brancher(N("CASAME"), Evenement::Click, [this](const QString&) { CASAME_Click(); });
  m.brancher(N("CheckSMG"), Evenement::Click, [this](const QString&) { CheckSMG_Click(); });
  m.brancher(N("SMGMT"), Evenement::LostFocus, [this](const QString&) { SMGMT_LostFocus(); });
  m.brancher(N("noadh"), Evenement::LostFocus, [this](const QString&) { crochets_->ChoixModeComplementaire(); });
  // ---- accident
  m.brancher(N("Check1"), Evenement::Click,
             [this](const QString& nom) { Check1_Click(ModeleFormsoin::Tableau(nom).second); });
  m.brancher(N("regacc"), Evenement::Change, [this](const QString& nom) {
    const QString t = modele_.c(nom).texte;
    if (!options.remplissageAT && t.size() == 2 && EstNumerique(t)) modele_.donnerFocus(N("caisseacc"));
  });
  m.brancher(N("caisseacc"), Evenement::Change, [this](const QString& nom) {
    const QString t = modele_.c(nom).texte;
    if (!options.remplissageAT && t.size() == 3 && EstNumerique(t)) modele_.donnerFocus(N("centacc"));
  });
  m.brancher(N("noacc"), Evenement::Change, [this](const QString& nom) {
    ctx_.feuille.facfse.noacc = modele_.c(nom).texte;
    cleacc_Change();
  });
  m.brancher(N("cleacc"), Evenement::Change, [this](const QString& nom) {
    ctx_.feuille.facfse.cleacct = modele_.c(nom).texte;
    cleacc_Change();
  });
  m.brancher(N("dateacc"), Evenement::Change, [this](const QString&) { dateacc_Change(); });
  m.brancher(N("prems"), Evenement::Click, [this](const QString& nom) {
    if (modele_.c(nom).valeur == 1) modele_.definirTexte(N("dateacc"), dateDuJour());
  });
  m.brancher(N("Command3"), Evenement::Click, [this](const QString&) { Command3_Click(); });
  // ---- maternity and sheet options
  m.brancher(N("mater"), Evenement::Click, [this](const QString&) { mater_Click(); });
  m.brancher(N("datmat"), Evenement::Change, [this](const QString&) { datmat_Change(); });
  m.brancher(N("Check4"), Evenement::Click, [this](const QString&) { Check4_Click(); });
  m.brancher(N("checkActeExonerant"), Evenement::Click, [this](const QString&) { checkActeExonerant_Click(); });
  m.brancher(N("checkPrevention"), Evenement::Click, [this](const QString&) { checkPrevention_Click(); });
  m.brancher(N("Check2"), Evenement::Click, [this](const QString&) { Check2_Click(); });
  m.brancher(N("carnetmed"), Evenement::Click, [this](const QString& nom) {
    ctx_.feuille.facfse.carnetm = modele_.c(nom).valeur != 0 ? N("O") : N("N");
  });
  m.brancher(N("Check5"), Evenement::Click, [this](const QString&) { Check5_Click(); });
  m.brancher(N("Check3"), Evenement::Click, [this](const QString& nom) {
    options.medecinSNCF100 = modele_.c(nom).valeur == 1;
    recalculer();
  });
  m.brancher(N("alsacemosnew"), Evenement::Click, [this](const QString& nom) {
    ctx_.cartes.regimealsacemoselle = modele_.c(nom).valeur == 1 ? N("O") : N("N");
    recalculer();
  });
  m.brancher(N("Option1"), Evenement::Click, [this](const QString&) { lieuexec_Click(); });
  m.brancher(N("Option2"), Evenement::Click, [this](const QString&) { lieuexec_Click(); });
  m.brancher(N("datepj"), Evenement::Change, [this](const QString& nom) {
    modele_.definirTexte(nom, FormateDateSaisie(modele_.c(nom).texte));
  });
  m.brancher(N("origpj"), Evenement::Change, [this](const QString&) { origpj_Change(); });
  brancherParcours();
}

bool ControleurFormsoin::optionChoisie(const char* tableau, int index) const {
  const QString nom = Indice(tableau, index);
  return modele_.existe(nom) && modele_.c(nom).valeur == 1;
}

int ControleurFormsoin::lignesUtilisees() const {
  int n = 0;
  while (n <= DerniereLigne && !ctx_.feuille.saisiefse[static_cast<std::size_t>(n)].prestasaisie.isEmpty()) ++n;
  return n;
}

void ControleurFormsoin::queueParcours() {
  crochets_->RemplirListeParcours(false);
  crochets_->ControlerParcours();
}

void ControleurFormsoin::recalculerTout() {
  RazMontantCompForce(ctx_.feuille, modele_.estCoche(N("tpcomp")), ctx_.cartes.praticien.utilisationSTS,
                               ctx_.dialogues);
  recalculer();
}

// ---------------------------------------------------------------- invoice mode

void ControleurFormsoin::RevaliderModeSecurise() {
  if (!optionChoisie("mdfse", 0)) return;
  ctx_.feuille.facfse.ident.fsevalid = carteprete() ? N("O") : N("N");
}

void ControleurFormsoin::mdfse_Click(int index) {
  facture& f = ctx_.feuille.facfse;
  switch (index) {
    case 0: {
      f.pourletla = false;
      if (carteprete() || optionChoisie("signature140", 2)) {
        // Under "Désynchronisé" the choice stands, but the sheet is a secured
        // FSE only once usable card data are there (RevaliderModeSecurise).
        f.ident.fsevalid = carteprete() ? N("O") : N("N");
        f.fsesansvitale = false;
        cocher("fsessvitale", false);
        return;
      }
      if (beneficiaireAvecPin()) {
        ctx_.dialogues.message(Titre, N("Mode sécurisé impossible sans lecture de carte VITALE"));
        desecuriser();
        cocher("fsevalid", false);
        modele_.definirValeur(Indice("mdfse", 0), 0);
        modele_.definirValeur(Indice("mdfse", 3), 1);
        cocher("fsessvitale", false);
        f.fsesansvitale = false;
        return;
      }
      desecuriser();
      modele_.definirValeur(Indice("mdfse", 0), 0);
      cocher("fsevalid", false);
      return;
    }
    case 2: {
      desecuriser();
      f.fsesansvitale = false;
      f.pourletla = false;
      cocher("fsessvitale", false);
      if (carteprete()) modele_.definirIndex(N("Combonpj"), 3);
      if (ctx_.cartes.vitalelue || ctx_.cartes.benec < 1) return;
      if (ChoisirModeDegrade() == CouvertureAcceptee) {
        f.ident.fsevalid = N("N");
        f.fsesansvitale = false;
        if (menuMiseEnForme) menuMiseEnForme(false);
        modele_.montrer(N("fsessvitale"), false);
        cocher("fsessvitale", false);
      } else {
        desecuriser();
      }
      cocher("fsevalid", false);
      return;
    }
    case 3:
    case 5:
      desecuriser();
      f.pourletla = false;
      f.fsesansvitale = false;
      cocher("fsessvitale", false);
      return;
    case 4:
      desecuriser();
      f.pourletla = true;
      f.fsesansvitale = false;
      cocher("fsessvitale", false);
      if (ctx_.cartes.benec > 0) crochets_->ChargeContexteTLA();
      return;
    default:
      return;
  }
}

void ControleurFormsoin::signature140_Click() {
  ModeleFormsoin& m = modele_;
  if (optionChoisie("signature140", 1)) {
    m.activer(Indice("mdfse", 4), ctx_.cartes.praticien.utilisationTLA);
    for (int i : {3, 0, 1, 2}) m.activer(Indice("mdfse", i), true);
    return;
  }
  m.definirValeur(Indice("mdfse", 0), 1);
  m.activer(Indice("mdfse", 4), false);
  for (int i : {3, 0, 1, 2}) m.activer(Indice("mdfse", i), false);
}

void ControleurFormsoin::DRE_Click() {
  if (modele_.c(N("DRE")).valeur != 1) return;
  cocher("dressfse", false);
  bool garder = false;
  if (ctx_.cartes.benec != 0) garder = crochets_->ChoixModeComplementaire() != 0;
  if (!garder) cocher("DRE", false);
}

void ControleurFormsoin::dressfse_Click() {
  if (modele_.c(N("dressfse")).valeur != 1) return;
  cocher("DRE", false);
  if (ctx_.cartes.benec == 0) cocher("dressfse", false);
  else if (!modele_.estCoche(N("tpcomp"))) crochets_->ChoixModeComplementaire();
}

// ---------------------------------------------------------------- third-party payment

void ControleurFormsoin::tpamo_Click() {
  ctx_.feuille.facfse.tpamo = modele_.estCoche(N("tpamo")) ? N("O") : N("N");
  crochets_->ControlerParcours();
  recalculer();
}

void ControleurFormsoin::Check7_Click() {
  if (modele_.estCoche(N("Check7")) && !modele_.estCoche(N("tpamo"))) cocher("tpamo", true);
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

void ControleurFormsoin::CASAME_Click() {
  if (!modele_.estCoche(N("CASAME"))) return;
  facture& f = ctx_.feuille.facfse;
  EtatComplementaires& cp = ctx_.complementaires;
  if (f.topcmu) {
    ctx_.dialogues.message(Titre, N("Patient entrant déjà dans le cadre CMU : vous devez choisir soit CMU soit AME !"));
    cocher("CASAME", false);
    return;
  }
  const QString question =
      N("Confirmez-vous que le patient entre dans le cadre de l'aide médicale d'état de base ?\r\nATTENTION !!\r\n"
        "Pour les bénéficiaires de la seule AME complémentaire, indiquez simplement Tiers Payant complémentaire "
        "avec contrat 75500017");
  if (ctx_.dialogues.message(N("Gestion AME"), question, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) !=
      Dialogues::Oui) {
    cocher("CASAME", false);
    return;
  }
  const QString contrat = cp.numcontratame;
  bool trouve = false;
  qint32 numero = 0;
  if (ctx_.bases) {
    QSqlQuery q = ctx_.bases->executer(
        N("select numero from mutuelles4 where numcontrat = ? and presta is null"), {contrat});
    trouve = q.next();
    if (trouve) numero = static_cast<qint32>(NZEntier(q.value(0)));
  }
  if (!trouve) {
    ctx_.dialogues.message(Titre, N("AME : Le numéro de contrat AME n'est pas connu : ") + contrat);
    cocher("CASAME", false);
    return;
  }
  ctx_.cartes.praticien.utilisationSTS = false;
  complemebtairemutuelle& cc = f.cc;
  cc.contrat = Fixe(contrat, 10);
  cc.aiguillage = Blancs(1);
  cc.indictrt = N("01");
  cc.piecejustif = N("2");
  cc.modegestion = 1;
  cc.typecontrat = N("00");
  cc.desactivationSTS = false;
  cc.contratEDI = Blancs(19);
  cc.domaine = Blancs(20);
  cc.hote = Blancs(3);
  cc.noadherent = Blancs(8);
  cc.Routage = Blancs(2);
  cc.service = Blancs(10);
  cc.typeservice = Blancs(10);
  cc.identifiantassureAMC = Blancs(15);
  cp.contratcourant.numero = contrat;
  cp.numeroconvention = numero;
  queueParcours();
  modele_.activer(N("CASAME"), false);
  modele_.definirIndex(N("Combonpj"), 1);
  cocher("tpcomp", true);
  if (!modele_.estCoche(N("tpamo"))) cocher("tpamo", true);
  QualifDepNTousActes(f);
  recalculer();
}

void ControleurFormsoin::CheckSMG_Click() {
  facture& f = ctx_.feuille.facfse;
  if (modele_.estCoche(N("CheckSMG"))) {
    if (ctx_.cartes.benec == 0) {
      cocher("CheckSMG", false);
      return;
    }
    modele_.montrer(N("Label30"), true);
    modele_.montrer(N("SMGMT"), true);
    const AssureVitale& a = ctx_.cartes.vitale.assure;
    const bool mines = a.regime.trimmed() == QLatin1String("08") && a.caisse.trimmed() == QLatin1String("835") &&
                       a.centre.trimmed() == QLatin1String("0300");
    if (!mines) {
      const QString question =
          N("Confirmez-vous que le patient entre dans le cadre des soins médicaux gratuits ?\r\nATTENTION !!\r\n"
            "Pour un acte gratuit, indiquez simplement QD=G\r\nATTENTION !!\r\n"
            "N'oubliez pas la mention Soins Médicaux Gratuits sur l'ordonnance");
      if (ctx_.dialogues.message(N("Gestion SMG"), question, Dialogues::Icone::Question,
                                 Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
        cocher("CheckSMG", false);
        return;
      }
    }
    f.smgfse = N("O");
    cocher("tpamo", true);
    for (const char* nom : {"Check1(0)", "Check1(1)", "mater"}) cocher(nom, false);
    if (modele_.c(N("SMGMT")).visible && modele_.c(N("SMGMT")).actif) modele_.donnerFocus(N("SMGMT"));
  } else {
    modele_.montrer(N("Label30"), false);
    modele_.montrer(N("SMGMT"), false);
    f.smgfse = N("N");
    crochets_->RazSMG();
  }
  queueParcours();
  recalculerTout();
}

void ControleurFormsoin::SMGMT_LostFocus() {
  const QString nom = N("SMGMT");
  modele_.definirTexte(nom, ConvertitSeparateurDecimal(modele_.c(nom).texte));
  std::optional<Montant> montant;
  const QString t = modele_.c(nom).texte.trimmed();
  if (!t.isEmpty()) {
    try {
      montant = Montant::DepuisTexte(t);
    } catch (const Erreur&) {
      // Not an amount: the amount taken in charge falls to 0, and the user is told why.
      ctx_.dialogues.message(Titre,
                             N("Montant pris en charge (SMG) : « %1 » n'est pas un montant, il est ramené à 0.").arg(t));
    }
  }
  if (montant) {
    ctx_.feuille.facfse.montantsmg = *montant;
  } else {
    ctx_.feuille.facfse.montantsmg = Montant();
    crochets_->RazSMG();
  }
  queueParcours();
  recalculerTout();
}

// ---------------------------------------------------------------- accident

void ControleurFormsoin::Check1_Click(int index) {
  ModeleFormsoin& m = modele_;
  facture& f = ctx_.feuille.facfse;
  const bool coche = m.c(Indice("Check1", index)).valeur == 1;
  if (index == 0) {
    if (coche) {
      f.accfse = N("O");
      m.montrer(N("dateacc"), true);
      m.montrer(N("Labdacc"), true);
      cocher("mater", false);
      cocher("CheckSMG", false);
      m.definirValeur(N("s(5)"), 1);
      m.definirValeur(N("s(6)"), 0);
      m.definirTexte(N("r(9)"), m.c(N("dateacc")).texte);
      cocher("Check1(1)", false);
      if (m.c(N("dateacc")).visible && m.c(N("dateacc")).actif) m.donnerFocus(N("dateacc"));
    } else {
      f.accfse = N("N");
      m.definirValeur(N("s(5)"), 0);
      m.definirValeur(N("s(6)"), 1);
      m.definirTexte(N("r(9)"), QString());
      if (!m.estCoche(N("Check1(1)"))) {
        m.montrer(N("dateacc"), false);
        m.montrer(N("Labdacc"), false);
      }
    }
  } else if (coche) {
    accidentTravailCoche();
  } else {
    m.definirLegende(N("Check1(1)"), N("Accident Travail"));
    f.acctfse = N("N");
    for (const char* nom : {"cleacc", "Labcleacc", "noacc", "Labnoacc", "prems", "Command3", "Label27", "regacc",
                            "caisseacc", "centacc"})
      m.montrer(N(nom), false);
    if (!m.estCoche(N("Check1(0)"))) {
      m.montrer(N("dateacc"), false);
      m.montrer(N("Labdacc"), false);
    }
  }
  RazMontantCompForce(ctx_.feuille, m.estCoche(N("tpcomp")), ctx_.cartes.praticien.utilisationSTS,
                               ctx_.dialogues);
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
  queueParcours();
  recalculer();
}

void ControleurFormsoin::accidentTravailCoche() {
  ModeleFormsoin& m = modele_;
  facture& f = ctx_.feuille.facfse;
  const QString at = N("Check1(1)");
  if (ctx_.dialogues.message(Titre, N("Accident du travail : le patient présente-t-il le feuillet AT ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
    m.definirLegende(at, N("Accident Travail avec feuillet AT"));
  } else {
    m.definirLegende(at, N("Accident Travail sans feuillet AT"));
    ctx_.dialogues.message(Titre, N("Nous vous rappelons que la règlementation exige la présence du feuillet AT pour "
                                    "réaliser une facture en nature d'assurance AT"));
  }
  f.acctfse = N("O");
  for (const char* nom : {"Label27", "regacc", "caisseacc", "centacc", "dateacc"}) m.montrer(N(nom), true);
  m.donnerFocus(N("dateacc"));
  for (const char* nom : {"Labdacc", "noacc", "Labnoacc", "cleacc", "Labcleacc"}) m.montrer(N(nom), true);
  cocher("mater", false);
  cocher("CheckSMG", false);
  cocher("Check1(0)", false);
  m.definirLegende(N("Label27"), N("Caisse feuillet AT"));
  m.montrer(N("prems"), false);
  m.montrer(N("Command3"), true);
  // AMO third-party payment as it was, for a cancelled choice.
  const int tpamoAvant = m.c(N("tpamo")).valeur;
  const QStringList& accidents = ctx_.cartes.vitale.accidenttravail;
  if (accidents.isEmpty()) {
    if (!optionChoisie("mdfse", 4)) {
      if (m.c(N("regime")).texte == QLatin1String("01")) {
        const char* boites[] = {"regacc", "caisseacc", "centacc"};
        const char* sources[] = {"regime", "caisse", "centre"};
        for (int i = 0; i < 3; ++i)
          if (m.c(N(boites[i])).texte.isEmpty()) m.definirTexte(N(boites[i]), m.c(N(sources[i])).texte);
      } else {
        ctx_.dialogues.message(Titre, N("Aucun accident du Travail n'est présent en carte VITALE. Saisissez les "
                                        "informations du feuillet AT"));
      }
      if (m.c(N("dateacc")).visible && m.c(N("dateacc")).actif) m.donnerFocus(N("dateacc"));
    }
  } else {
    const int choix = choixAccidentTravail ? choixAccidentTravail(accidents) : 0;
    if (choix == 0) {
      // Annuler or the close box: the work accident and AMO as they were.
      cocher("Check1(1)", false);
      m.definirValeur(N("tpamo"), tpamoAvant);
      return;
    }
    remplirAccidentTravail(choix);
  }
  if (m.c(at).valeur == 1) cocher("tpamo", true);
}

namespace {

QString dateValide(const QString& texte) { return LireDateSaisie(texte).isValid() ? texte : QString(); }

}  // namespace

// What the work-accident choice's OK writes into the accident boxes.
void ControleurFormsoin::remplirAccidentTravail(int choix) {
  ModeleFormsoin& m = modele_;
  const QStringList& a = ctx_.cartes.vitale.accidenttravail;
  options.remplissageAT = true;
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{options.remplissageAT};
  for (const char* nom : {"noacc", "cleacc", "dateacc"}) m.definirTexte(N(nom), QString());
  if (choix == 1 || choix == 2) {
    const int base = choix == 1 ? 3 : 6;
    const OrganismeAT o = OrganismeAccident(a.value(base));
    m.definirTexte(N("regacc"), o.regime);
    m.definirTexte(N("caisseacc"), o.caisse);
    m.definirTexte(N("centacc"), o.centre);
    const QString ident = a.value(base + 2);
    if (m.c(N("regacc")).texte.toInt() == 1) {
      const NumeroAT n = LectureNumero(ident, aujourdhui());
      m.definirTexte(N("noacc"), n.numero);
      m.definirTexte(N("cleacc"), n.cle);
      m.definirTexte(N("dateacc"), n.date);
    } else {
      const QString date = LectureDate(ident);
      m.definirTexte(N("dateacc"), choix == 1 ? dateValide(date) : date);
    }
  } else if (choix == 4) {
    cocher("prems", false);
    const bool zero = a.value(0).trimmed().rightJustified(9, u'0') == QLatin1String("000000000");
    const OrganismeAT o = OrganismeAccident(a.value(0));
    m.definirTexte(N("regacc"), zero ? QString() : o.regime);
    m.definirTexte(N("caisseacc"), zero ? QString() : o.caisse);
    m.definirTexte(N("centacc"), zero ? QString() : o.centre);
  }
  recalculer();
}

void ControleurFormsoin::dateacc_Change() {
  const QString nom = N("dateacc");
  dateSaisie(nom);
  const QString t = modele_.c(nom).texte;
  const bool valide = LireDateSaisie(t).isValid();
  modele_.definirTexte(N("r(9)"), valide ? t : QString());
  ctx_.feuille.facfse.dateaccmat = valide ? t : QString();
}

void ControleurFormsoin::cleacc_Change() {
  const QString numero = modele_.c(N("noacc")).texte + ctx_.feuille.facfse.cleacct;
  modele_.definirRouge(N("cleacc"), ControleNumero9(numero) != 0);
}

void ControleurFormsoin::Command3_Click() {
  ModeleFormsoin& m = modele_;
  m.definirTexte(N("centacc"), m.c(N("centre")).texte);
  m.definirTexte(N("caisseacc"), m.c(N("caisse")).texte);
  m.definirTexte(N("regacc"), m.c(N("regime")).texte);
  m.definirLegende(N("Label27"), N("Caisse en carte"));
}

// ---------------------------------------------------------------- maternity and options

void ControleurFormsoin::mater_Click() {
  ModeleFormsoin& m = modele_;
  facture& f = ctx_.feuille.facfse;
  if (m.estCoche(N("mater"))) {
    f.matfse = N("O");
    m.montrer(N("datmat"), true);
    m.montrer(N("labdatmat"), true);
    for (const char* nom : {"Check1(0)", "Check1(1)", "CheckSMG"}) cocher(nom, false);
    if (m.c(N("datmat")).visible && m.c(N("datmat")).actif) m.donnerFocus(N("datmat"));
    // The accident's date does not stand for the maternity's.
    const QString t = m.c(N("datmat")).texte;
    f.dateaccmat = LireDateSaisie(t).isValid() ? t : QString();
  } else {
    f.matfse = N("N");
    m.montrer(N("datmat"), false);
    m.montrer(N("labdatmat"), false);
  }
  queueParcours();
  recalculerTout();
}

void ControleurFormsoin::datmat_Change() {
  const QString nom = N("datmat");
  dateSaisie(nom);
  const QString t = modele_.c(nom).texte;
  // A date that is not valid leaves no earlier accident date behind.
  ctx_.feuille.facfse.dateaccmat = LireDateSaisie(t).isValid() ? t : QString();
}

void ControleurFormsoin::Check4_Click() {
  facture& f = ctx_.feuille.facfse;
  const bool coche = modele_.c(N("Check4")).valeur != 0;
  if (!coche) {
    const int n = std::min(lignesUtilisees(), DerniereLigne);
    for (int l = 0; l < n; ++l) {
      const lignesaisie& ligne = ctx_.feuille.saisiefse[static_cast<std::size_t>(l)];
      for (int k = 0; k < DerniereLigne; ++k) {
        const qint16 slot = ligne.prestfac[static_cast<std::size_t>(k)];
        prestation_facturee& p = f.prest[static_cast<std::size_t>(slot)];
        if (p.codjustif == 3) p.codjustif = 0;
      }
    }
  }
  f.actenouveaune = coche;
  if (coche) {
    cocher("checkPrevention", false);
    cocher("checkActeExonerant", false);
  }
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

void ControleurFormsoin::checkActeExonerant_Click() {
  const bool coche = modele_.c(N("checkActeExonerant")).valeur != 0;
  ctx_.feuille.facfse.acteexoneranthorsfact = coche;
  if (coche) {
    cocher("Check4", false);
    cocher("checkPrevention", false);
  }
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

void ControleurFormsoin::checkPrevention_Click() {
  const bool coche = modele_.c(N("checkPrevention")).valeur != 0;
  ctx_.feuille.facfse.actionprevention = coche;
  if (coche) {
    cocher("Check4", false);
    cocher("checkActeExonerant", false);
  }
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
  queueParcours();
  recalculer();
}

void ControleurFormsoin::Check2_Click() {
  facture& f = ctx_.feuille.facfse;
  f.aldfse = modele_.c(N("Check2")).valeur != 0 ? N("O") : N("N");
  // Lines typed before the box keep their own ALD answer unless carried over
  // (a rights dialog ticking the box has offered it already).
  const int n = lignesUtilisees();
  if (!casesDroits_.aldDuDialogue())
    reporterSurLignes(ctx_, n, &lignesaisie::ald, f.aldfse,
                      N("Voulez-vous reporter le choix ald sur toutes les lignes d'actes déjà saisies ?"));
  if (n > 0) recalculer();
}

void ControleurFormsoin::Check5_Click() {
  options.prescriptionSNCF = modele_.c(N("Check5")).valeur == 1;
  // The regime-4 rates read it.
  if (lignesUtilisees() > 0) recalculer();
}

void ControleurFormsoin::lieuexec_Click() {
  facture& f = ctx_.feuille.facfse;
  f.lieuexecfse = modele_.c(N("Option2")).valeur == 1 ? 1 : 0;
  reporterSurLignes(ctx_, lignesUtilisees(), &lignesaisie::lieuexec, f.lieuexecfse,
                    N("Voulez-vous reporter le choix lieu d'execution sur toutes les lignes d'actes déjà saisies ?"));
}

void ControleurFormsoin::origpj_Change() {
  const QString t = modele_.c(N("origpj")).texte;
  // An empty origin is no wrong value.
  bool chiffres = t.size() <= 3;
  for (QChar c : t) chiffres = chiffres && c.isDigit();
  modele_.definirRouge(N("origpj"), !chiffres);
}

}  // namespace velorand
