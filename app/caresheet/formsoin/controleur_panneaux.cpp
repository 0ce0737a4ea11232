// The controller's handlers of the prescription block, the payment panel,
// the sheet date and the "Situation" frame.
#include "caresheet/formsoin/affichage_droits.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/titre_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/touches_saisie.h"
#include "data/codes_praticien.h"
#include "data/orgadest.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand {

namespace {

const QString Combobanque = QStringLiteral("Combobanque");
const QString Comboreglement = QStringLiteral("Comboreglement");
const QString Check6 = QStringLiteral("Check6");
const QString LegendeCheck6 = QStringLiteral("RPPS/salarié/ bénévole");

// Prescriber specialities whose acts take the listed rate.
bool specialiteListee(int code) {
  for (int c : {7, 18, 19, 36, 70, 77})
    if (c == code) return true;
  return false;
}

}  // namespace

void ControleurFormsoin::brancherPanneaux() {
  ModeleFormsoin& m = modele_;
  // ---- prescription block
  m.brancher(N("saiprescripteur(0)"), Evenement::Change, [this](const QString& nom) {
    dateSaisie(nom);
    const QString t = modele_.c(nom).texte;
    ctx_.feuille.facfse.datpres = LireDateSaisie(t).isValid() ? t : QString();
  });
  m.brancher(N("saiprescripteur(2)"), Evenement::Change, [this](const QString& nom) {
    const QString t = modele_.c(nom).texte;
    ctx_.feuille.facfse.idprescripteur = t;
    // A wrong identifier is kept, in red: the invoice check refuses it.
    modele_.definirRouge(nom, ControleNumeroIdentification(t) < 0 ||
                                  ControleLongueurIdentifiant(t, ctx_.cartes.cps.situec) < 0);
  });
  m.brancher(N("saiprescripteur"), Evenement::LostFocus, [this](const QString&) { recalculer(); });
  m.brancher(N("combosaiprescripteur(1)"), Evenement::Change, [this](const QString& nom) {
    etat().nouveauprescripteur = true;
    ctx_.feuille.facfse.nomprescrip = modele_.c(nom).texte;
  });
  m.brancher(N("combosaiprescripteur(1)"), Evenement::Click, [this](const QString& nom) {
    const EtatControle& c = modele_.c(nom);
    if (c.index < 0) return;
    const QString texte = c.elements.value(c.index);
    const qint32 ident = NZEntier(c.donnees.value(c.index));
    modele_.definirTexte(N("saiprescripteur(2)"), QStringLiteral("%1").arg(ident, 9, 10, QLatin1Char('0')));
    ctx_.feuille.facfse.nomprescrip = texte;
  });
  m.brancher(Check6, Evenement::Click, [this](const QString&) {
    if (modele_.c(Check6).valeur == 1) {
      ouvrirRPPS();
      return;
    }
    facture& f = ctx_.feuille.facfse;
    f.speciaprescripteur = 0;
    f.prescripteursalarie = f.prescripteurbenevole = false;
    f.identstructureprescripteur.clear();
    f.rppsprescripteur.clear();
    modele_.definirLegende(Check6, LegendeCheck6);
  });
  m.brancher(N("speciaprescrip"), Evenement::Click, [this](const QString& nom) {
    EtatFormsoin& e = etat();
    const EtatControle& c = modele_.c(nom);
    e.specialiteprescripteurliste = e.specialiteprescripteurouvratp = false;
    if (c.index < 0) return;
    const qint32 code = NZEntier(c.donnees.value(c.index));
    e.specialiteprescripteurliste = specialiteListee(code);
    if (!ctx_.bases) return;
    QSqlQuery q = ctx_.bases->executer(QStringLiteral("select ouvratp from specialites where code = ?"), {code});
    // True is stored -1 by the old bases and 1 by ours: any value but 0.
    e.specialiteprescripteurouvratp = q.next() && NZEntier(q.value(0)) != 0;
  });

  // ---- payment panel
  m.brancher(Combobanque, Evenement::Change, [this](const QString&) {
    etat().nouvellebanque = true;
    etat().banquesaisie = modele_.c(Combobanque).texte;
    const int mode = modele_.c(Comboreglement).index;
    if (!etat().banquesaisie.isEmpty() && (mode == 0 || mode == 3)) modele_.definirIndex(Comboreglement, 1);
  });
  m.brancher(Combobanque, Evenement::Click, [this](const QString&) {
    etat().banquesaisie = modele_.c(Combobanque).texte;
    const int mode = modele_.c(Comboreglement).index;
    if (mode == 0 || mode == 3) modele_.definirIndex(Comboreglement, 1);
  });
  m.brancher(Comboreglement, Evenement::Click, [this](const QString&) {
    const EtatControle& c = modele_.c(Comboreglement);
    if (c.index == 0) modele_.definirTexte(Combobanque, QString());
    const bool cheque = c.texte.startsWith(QStringLiteral("Chèque"));
    modele_.montrer(N("Label28"), cheque);
    modele_.montrer(N("datenc"), cheque);
    if (cheque) modele_.definirTexte(N("datenc"), dateDuJour());
  });
  m.brancher(N("Combotiers"), Evenement::Change, [this](const QString&) {
    if (modele_.c(N("Combotiers")).index > 1) {
      modele_.definirIndex(Comboreglement, 0);
      modele_.definirIndex(Combobanque, 0);
    }
  });
  m.brancher(N("Montantregle"), Evenement::Change, [this](const QString&) {
    crochets_->AfficherMontantsRembourses();
    InitialiserReglement();
  });
  m.brancher(N("SSCommand1"), Evenement::Click, [this](const QString& nom) {
    const bool versEuros = ModeleFormsoin::Tableau(nom).second == 0;
    modele_.montrer(N("SSCommand1(0)"), !versEuros);
    modele_.montrer(N("SSCommand1(1)"), versEuros);
    etat().devisereglement = versEuros ? 1 : 0;
    const auto reste = LireMontantLocal(modele_.c(N("mtpaye")).texte);
    const Montant du = (reste ? *reste : Montant()) - ctx_.feuille.montantdejaregle;
    const Montant montant = ConvertirDevise(du, ctx_.parametres.devisetarifs == 0 ? 0 : 1, etat().devisereglement);
    modele_.definirTexte(N("Montantregle"), MontantLocal(montant));
  });
  m.brancher(N("datenc"), Evenement::Change, [this](const QString& nom) { dateSaisie(nom); });
  m.brancher(N("regpar"), Evenement::Click, [this](const QString&) { regpar_Click(); });
  m.brancher(N("Command5"), Evenement::Click, [this](const QString&) { Command5_Click(); });
  m.brancher(N("Command1"), Evenement::Click, [this](const QString&) { Command1_Click(); });
  m.brancher(N("Command2"), Evenement::Click, [this](const QString&) { Command2_Click(); });
  m.brancher(N("BtnSTS"), Evenement::Click, [this](const QString&) { BtnSTS_Click(); });

  // ---- sheet date
  m.brancher(N("datefds"), Evenement::Change, [this](const QString& nom) {
    dateSaisie(nom);
    const QDate d = LireDateSaisie(modele_.c(nom).texte);
    // An invalid date keeps its serial 0 until corrected; the save refuses it.
    ctx_.feuille.facfse.datfse = d.isValid() ? d : QDate(1899, 12, 30);
    // The travel allowances and the rights are read at the sheet's date.
    if (d.isValid() && lignesUtilisees() > 0) recalculer();
  });

  // ---- Situation frame
  for (const char* nom : {"regime", "caisse", "centre"})
    m.brancher(N(nom), Evenement::Click, [this](const QString&) { AfficherRegimeDestinataire(); });
  m.brancher(N("codecouverture"), Evenement::Click, [this](const QString&) { AfficherDroitsBeneficiaire(); });
}

void ControleurFormsoin::recalculer() {
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
  crochets_->AfficherMontantsRembourses();
}

// A date box's change: the short forms become dd/mm/yyyy; red while not a date.
void ControleurFormsoin::dateSaisie(const QString& nom) {
  const QString t = FormateDateSaisie(modele_.c(nom).texte);
  modele_.definirTexte(nom, t);
  modele_.definirRouge(nom, !LireDateSaisie(modele_.c(nom).texte).isValid());
}

void ControleurFormsoin::InitialiserReglement() {
  // Nothing to pay: who pays, how and from which bank do not apply.
  const bool montant = CadreReglementActif(modele_.c(N("Montantregle")).texte);
  for (const char* nom : {"Text1", "Combotiers", "Comboreglement", "Combobanque", "SSCheck1"})
    modele_.activer(N(nom), montant);
}

// ---------------------------------------------------------------- prescriber

void ControleurFormsoin::ouvrirRPPS() {
  QList<data::ElementListe> specialites;
  if (ctx_.bases) specialites = SpecialitesRPPS(*ctx_.bases);
  SaisieRPPS saisie(ctx_.feuille.facfse, specialites);
  const bool accepte = afficherRPPS && afficherRPPS(saisie);
  // A refused OK has already recorded the speciality; Annuler changes nothing more.
  if (saisie.specialiteValidee) ctx_.feuille.facfse.speciaprescripteur = *saisie.specialiteValidee;
  if (!accepte) return;
  if (saisie.refus()) return;
  const bool garde = saisie.appliquer(ctx_.feuille.facfse);
  modele_.definirLegende(Check6, saisie.legendeCase());
  // Unticking clears the five fields and the caption.
  modele_.definirValeur(Check6, garde ? 1 : 0);
}

void ControleurFormsoin::Check6_ClicDroit() {
  if (modele_.c(Check6).valeur == 1) ouvrirRPPS();
}

void ControleurFormsoin::saiprescripteur0_DoubleClick() {
  const bool agrement = ctx_.parametres.agrementencours == 1;
  modele_.definirTexte(N("saiprescripteur(0)"), agrement ? QStringLiteral("16/01/2008") : dateDuJour());
}

void ControleurFormsoin::AfficherPrescripteur() {
  const facture& f = ctx_.feuille.facfse;
  ModeleFormsoin& m = modele_;
  const bool nouveau = etat().nouveauprescripteur;
  m.definirTexte(N("saiprescripteur(0)"), f.datpres);
  m.definirTexte(N("combosaiprescripteur(1)"), f.nomprescrip);
  m.definirTexte(N("saiprescripteur(2)"), f.idprescripteur);
  // Showing the sheet's name is no typing.
  etat().nouveauprescripteur = nouveau;
  const bool rpps = f.prescripteursalarie || f.prescripteurbenevole || !f.rppsprescripteur.isEmpty() ||
                    !f.identstructureprescripteur.isEmpty();
  if (!rpps) {
    m.definirValeur(Check6, 0);
    m.definirLegende(Check6, LegendeCheck6);
  } else {
    SaisieRPPS s(f, {});
    m.definirLegende(Check6, s.legendeCase());
    // Ticked without the dialog: the fields are the sheet's already.
    EtatControle copie = m.c(Check6);
    if (copie.valeur != 1) {
      auto rappel = afficherRPPS;
      afficherRPPS = nullptr;
      m.definirValeur(Check6, 1);
      afficherRPPS = rappel;
    }
  }
}

void ControleurFormsoin::EnregistrerPrescripteurSaisi() {
  if (!etat().nouveauprescripteur || !ctx_.bases) return;
  const QString nom = modele_.c(N("combosaiprescripteur(1)")).texte;
  if (!nom.trimmed().isEmpty()) {
    const QList<data::ElementListe> liste =
        data::AjoutePrescripteur(*ctx_.bases, nom, modele_.c(N("saiprescripteur(2)")).texte);
    const QString combo = N("combosaiprescripteur(1)");
    const QString texte = modele_.c(combo).texte;
    modele_.viderListe(combo);
    for (const data::ElementListe& e : liste) modele_.ajouterElement(combo, e.libelle, e.donnee);
    modele_.definirTexte(combo, texte);
  }
  etat().nouveauprescripteur = false;
}

// ---------------------------------------------------------------- payment panel

int ControleurFormsoin::ToucheBoite(const QString& nom, int touche) {
  if (nom == QLatin1String("t(4)") || nom == QLatin1String("t(5)")) return ToucheArretTravail(nom, touche);
  const QString tableau = ModeleFormsoin::Tableau(nom).first;
  const bool date = nom == QLatin1String("datefds") || nom == QLatin1String("datenc") ||
                    nom == QLatin1String("saiprescripteur(0)") || tableau == QLatin1String("datact") ||
                    nom == QLatin1String("dateacc") || nom == QLatin1String("datmat") || nom == QLatin1String("datepj");
  if (date || nom == QLatin1String("saiprescripteur(2)")) {
    touche = ConvertirToucheChiffre(touche, ctx_.feuille.MoinsPaveNumerique);
    if (nom == QLatin1String("saiprescripteur(2)")) return touche;
    const QString avant = modele_.c(nom).texte;
    const QString apres = ModifierDateTouche(avant, touche);
    if (apres != avant) modele_.definirTexte(nom, apres);
    return touche;
  }
  if (nom == Combobanque && touche == touches::Entree &&
      LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 0 && ctx_.bases) {
    const QString banque = etat().banquesaisie.trimmed();
    if (!banque.isEmpty()) {
      data::AjouteBanque(*ctx_.bases, banque);
      const QString texte = modele_.c(Combobanque).texte;
      ChargerListeBanques();
      modele_.definirTexte(Combobanque, texte);
      // The bank is in the list now: the save has nothing left to add.
      etat().nouvellebanque = false;
    }
  }
  return touche;
}

void ControleurFormsoin::ToucheBasBoite(const QString&, int code) {
  ctx_.feuille.MoinsPaveNumerique = code == touches::MoinsPave;
}

void ControleurFormsoin::SupprimerBanqueSaisie() {
  if (LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) != 0) {
    ctx_.dialogues.message(Titre, QStringLiteral("La liste des banques vient du logiciel comptable : elle ne se modifie pas ici."));
    return;
  }
  if (!ctx_.bases) return;
  const QString banque = etat().banquesaisie;
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select count(*) from banque where nom = ?"), {banque});
  if (banque.trimmed().isEmpty() || !q.next() || q.value(0).toInt() == 0) {
    ctx_.dialogues.message(Titre, QStringLiteral("La banque « %1 » n'est pas dans la liste.").arg(banque));
    return;
  }
  if (ctx_.dialogues.message(Titre, QStringLiteral("Retirer la banque « %1 » de la liste ?").arg(banque),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  ctx_.bases->executer(QStringLiteral("delete from banque where nom = ?"), {banque});
  ChargerListeBanques();
  modele_.definirTexte(Combobanque, QString());
  etat().nouvellebanque = false;
}

void ControleurFormsoin::EnregistrerBanqueSaisie() {
  EtatFormsoin& e = etat();
  if (e.nouvellebanque && ctx_.bases && LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 0) {
    const QString banque = modele_.c(Combobanque).texte;
    if (!banque.trimmed().isEmpty()) data::AjouteBanque(*ctx_.bases, banque);
  }
  // Later saves add nothing unless a bank is typed again.
  e.nouvellebanque = false;
}

void ControleurFormsoin::Frame10_ClicDroitMaj() {
  modele_.activer(N("datefds"), !modele_.c(N("datefds")).actif);
}

bool ControleurFormsoin::ControlerDateFeuille() {
  const QString t = modele_.c(N("datefds")).texte;
  if (LireDateSaisie(t).isValid()) return true;
  ctx_.dialogues.message(Titre,
                         QStringLiteral("La date de la facture « %1 » n'est pas une date valide : corrigez-la avant "
                                        "d'enregistrer (jj/mm/aaaa).")
                             .arg(t),
                         Dialogues::Icone::Exclamation);
  modele_.donnerFocus(N("datefds"));
  return false;
}

// ---------------------------------------------------------------- Situation frame

void ControleurFormsoin::AfficherRegimeDestinataire() {
  if (!ctx_.bases) return;
  const QString texte =
      data::InfoRegimeDestinataire(*ctx_.bases, modele_.c(N("regime")).texte, modele_.c(N("caisse")).texte,
                                   modele_.c(N("centre")).texte, true);
  if (!texte.trimmed().isEmpty()) ctx_.dialogues.message(Titre, texte);
}

void ControleurFormsoin::AfficherDroitsBeneficiaire() {
  const int b = ctx_.cartes.benec;
  if (b < 1 || b > ctx_.cartes.vitale.benef.size()) return;
  ctx_.dialogues.message(Titre, TexteDroitsBeneficiaire(ctx_.cartes.vitale.beneficiaire(b)));
}

}  // namespace velorand
