#include "shell/programme/fenetres_programme.h"

#include "acts/fenetres/creation_qt.h"
#include "acts/fenetres/liste_actes_qt.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/mtcompmanuel_qt.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/formsoin/formulaire_droits_formsoin.h"
#include "common/ajustement_ecran.h"
#include "common/journal.h"
#include "invoice/controle/services_actes.h"
#include "invoice/controle/services_controle.h"
#include "invoice/enregistrement/enregistrement_feuille.h"
#include "invoice/fenetres/frmcontrolecomplet.h"
#include "invoice/fenetres/frmmessage.h"
#include "invoice/fenetres/frmsts_qt.h"
#include "payments/fenetres/commandes_feuille.h"
#include "printing/fenetres/feuille_papier_qt.h"
#include "printing/fenetres/impression_qt.h"
#include "printing/fenetres/recu_qt.h"
#include "beneficiaries/fenetres/choixbenvit_qt.h"
#include "cards/vitale/lecture_cartes_vitale.h"
#include "shell/fenetres/frmmain.h"
#include "shell/programme/services_programme.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/signfse_voisins.h"
#include "cards/cps/second_cps.h"
#include "xmlimport/import_xml.h"
#include "maintenance/fenetres/purge_fenetres.h"
#include "rules/fenetres/complementaires_conventions_qt.h"
#include "rules/fenetres/imports_import_table_qt.h"
#include "rules/fenetres/parcours_fenetres.h"
#include "settings/fenetres/frmpartab.h"
#include "settings/fenetres/majref.h"
#include "settings/tables/modes_partab.h"
#include "transmission/fenetres/transmission_velorand.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace velorand::shell {

void BrancherCrochetsProgramme() {
  // Every window fits the screen it opens on.
  InstallerAjustementEcran();
}

namespace {

// The reference-table windows of the settings, the care-pathway rule windows
// (excluded specialities and situations), the convention editor and the GIE
// import form of the complementary tables.
class FenetresTablesProgramme : public commandes::FenetresTables {
 public:
  FenetresTablesProgramme(ContexteApplication& ctx, QWidget* proprietaire) : ctx_(ctx), proprietaire_(proprietaire) {}
  void frmpartab(int mode) override {
    if (!settings::tables::ModeDuPartab(mode)) {
      ctx_.dialogues.message(QStringLiteral("Velorand"), settings::tables::kTableNonParametrable);
      return;
    }
    settings::AfficherPartab(ctx_, mode, proprietaire_);
  }
  void majref(int mode, int specialite, bool) override { settings::AfficherMajref(ctx_, mode, specialite, proprietaire_); }
  void frmparspecia() override { rules::parcours::AfficherFrmparspecia(ctx_, ctx_.cartes.cps, proprietaire_); }
  void frmparexclusitu() override { rules::parcours::AfficherFrmparexclusitu(ctx_, proprietaire_); }
  void fmajcomp() override { rules::complementaires::AfficherFmajcomp(ctx_, ctx_.cartes.cps, {}, proprietaire_); }
  void frmimptab(int mode) override {
    rules::complementaires::OuvrirImportTable(ctx_, cards::CartesPourRegles(ctx_.cartes), mode, {}, proprietaire_);
  }

 private:
  ContexteApplication& ctx_;
  QWidget* proprietaire_;
};

}  // namespace

Aires::Fabriques FabriquesDuProgramme(ContexteApplication& ctx) {
  Aires::Fabriques f;
  f.transmission = [&ctx](const HoteAires& h) {
    return std::make_unique<transmission::TransmissionVelorand>(ctx, h.fenetre, h.connexion);
  };
  f.purge = [&ctx](const HoteAires& h) { return std::make_unique<maintenance::PurgeFenetres>(ctx, h.fenetre, h.purge); };
  f.tables = [&ctx](const HoteAires& h) { return std::make_unique<FenetresTablesProgramme>(ctx, h.fenetre); };
  return f;
}

FenetresProgramme::~FenetresProgramme() {
  // The second PIN form is shown by this object's card windows.
  ctx_.services.tla.codePin2 = {};
}

std::optional<QString> FenetresProgramme::saisie(const QString& question, const QString& proposition) {
  if (script_) return script_->saisie(question, proposition);
  bool ok = false;
  const QString texte =
      QInputDialog::getText(nullptr, QStringLiteral("Velorand"), question, QLineEdit::Normal, proposition, &ok);
  if (!ok) return std::nullopt;
  return texte;
}

FenetresDemarrage::ChoixPin FenetresProgramme::codePin(cards::cps::SaisiePinCPS& saisie) {
  if (script_) return RepondreCodePin(saisie, [this](int essai) { return script_->codePin(essai); });
  // fcodepin at start-up: its idle time-out and "Quitter Velorand" end the program.
  cards::cps::DialogueCodePin d(cards::cps::DialogueCodePin::Sorte::Demarrage, ctx_.fichierinilocal,
                         [&saisie](QString& texte) { return saisie.valider(texte); });
  d.exec();
  switch (d.issue()) {
    case cards::cps::DialogueCodePin::Issue::Fermee: return ChoixPin::Valider;
    case cards::cps::DialogueCodePin::Issue::Quitter: return ChoixPin::Quitter;
    case cards::cps::DialogueCodePin::Issue::Annulee: break;
  }
  return ChoixPin::Annuler;
}

std::unique_ptr<FenetrePrincipale> FenetresProgramme::creerFenetrePrincipale(ContexteApplication& ctx) {
  // The practitioner card read for real; its windows answered by the script when there is one.
  std::optional<cards::cps::FenetresCPSQt::Script> s;
  if (script_) {
    s = cards::cps::FenetresCPSQt::Script{
        [this](int essai) -> std::optional<QString> {
          SaisiePin r = script_->codePin(essai);
          if (r.choix != ChoixPin::Valider) return std::nullopt;
          return r.pin;
        },
        [this](const QString& q, const QString& p) { return script_->saisie(q, p); },
        {}};  // the replaced practitioner's choice stays a window
  }
  fenetresCPS_ = std::make_unique<cards::cps::FenetresCPSQt>(std::move(s));
  fenetresCPS_->definirContexte(&ctx);
  // What the lower areas ask of the higher ones; the windows below add theirs
  // (the copies of stored sheets), then every one is checked.
  ctx.services = ServicesDuProgramme([this, &ctx] {
    cards::cps::SaisiePinCPS2 saisie(ctx);
    fenetresCPS_->codePin2(saisie);
  });
  ctx.services.actes.lectureCPSExecutant = [this](ContexteApplication& c) {
    cards::cps::LectureCPSExecutant(c, *fenetresCPS_);
  };
  // "Part complémentaire" without the tarification service opens MtCompManuel.
  ctx.services.feuille.fenetreMtCompManuel = caresheet::FenetreMtCompManuelDuProgramme(ctx);
  shell::Aires aires;
  auto feuille = std::make_unique<caresheet::FeuilleSoinsFormsoin>(ctx);
  caresheet::FeuilleSoinsFormsoin& formsoin = *feuille;
  formsoin_ = feuille.get();
  // A card's practitioner refills the form's bank list.
  fenetresCPS_->definirFeuille(feuille.get());
  // The card readings read and tick the care-sheet form's own controls.
  auto formulaire = std::make_unique<caresheet::FormulaireCartesFormsoin>(ctx, feuille->modele());
  formulaire->recalculer = [c = &feuille->controleur()] { c->RecalculerFeuille(); };
  formulaire->razParcoursFormsoin = [c = &feuille->controleur()] { c->crochets().RazParcoursFormsoin(); };
  formulaire->afficherDroits = [c = &feuille->controleur()] { c->AfficherDroitsPatient(); };
  formulaire->modeComplementaire = [c = &feuille->controleur()] { c->crochets().ChoixModeComplementaire(); };
  formulaire->laisserFeuille = [&formsoin] { return formsoin.LaisserFeuillePourPreparation(); };
  formulaireCartes_ = std::move(formulaire);
  // The rights dialogs of the form read the same boxes.
  feuille->controleur().formulaireCartes = formulaireCartes_.get();
  aires.feuille = std::move(feuille);
  // The CCAM reference windows ("Référentiel CCAM...", the re-indexing) and the
  // express act-creation forms of the parameters menu.
  aires.fenetresActes = std::make_unique<acts::FenetresCreationActes>(ctx);
  aires.fabriques = FabriquesDuProgramme(ctx);
  // The beneficiary choice form; a scripted run takes its first line at once.
  auto vitale = std::make_unique<beneficiaries::FenetresVitaleQt>(ctx, *fenetresCPS_, script_ != nullptr);
  beneficiaries::FenetresVitaleQt& fenetresVitale = *vitale;
  fenetresVitaleQt_ = vitale.get();
  fenetresVitale_ = std::move(vitale);
  auto lectures = std::make_unique<cards::vitale::LectureCartesVitale>(ctx, *aires.feuille, *fenetresCPS_,
                                                                         *formulaireCartes_, *fenetresVitale_);
  // The pricing's coverage of a card of the oldest layout re-reads the rights through it.
  formsoin.controleur().relectureDroits = &lectures->vitale();
  // The care-sheet XML import works on the same form, reading and choice window.
  casesDroits_ = std::make_unique<caresheet::FormulaireDroitsFormsoin>(ctx, formsoin.modele());
  auto xml = std::make_unique<xmlimport::ImportXmlVelorand>(ctx, *formulaireCartes_, *casesDroits_,
                                                           lectures->vitale(), *fenetresVitale_,
                                                           &formsoin.controleur().options, &formsoin.controleur());
  xml->demanderTexte = [](const QString& invite, const QString& titre) {
    return QInputDialog::getText(nullptr, titre, invite);
  };
  aires.xml = std::move(xml);
  aires.cartes = std::move(lectures);
  // The save command of the form, over the card area and the invoice storage; the drafts.
  branchement_ = std::make_unique<payments::BranchementFeuille>(ctx, formsoin.controleur(), *formulaireCartes_,
                                                                *aires.cartes);
  fenetresVitale.recharger = [b = branchement_.get()](qint32 numero) { b->RechargerBrouillon(numero); };
  auto fenetre = std::make_unique<shell::FrmMain>(ctx, std::move(aires));
  // The care sheet's paper printing and the copies of stored sheets.
  printing::BrancherImpressionFeuille(ctx, formsoin.controleur(), fenetre.get());
  // The save's card re-reads run on the main window's polling timers.
  branchement_->lectures().minuterieCPS = &fenetre->minuteries().timercps;
  branchement_->lectures().minuterieVitale = &fenetre->minuteries().timervitale;
  shell::MenuPrincipal& menu = fenetre->menu();
  // The personal act list: from an act box's right button (the form binds and
  // recomputes the line after it) and from F7 (the main window's command) on the line in entry; its settings from the parameters menu.
  listeActes_ = std::make_unique<acts::ListeActesPersonnels>(ctx, fenetre.get(), [&formsoin] {
    return formsoin.modele().estCoche(N(caresheet::formsoin::kAideMedicaleEtat));
  });
  formsoin.controleur().listeActes = listeActes_.get();
  // The tariff test tools (shown when [general] testtarifsenabled is set).
  menu.brancher(QList<CommandeMenu>{
      {QStringLiteral("testtarifs"),
       [&ctx, &formsoin, f = fenetre.get()] {
         SignalerErreurs(ctx, {}, [&] {
           acts::OuvrirTestTarifs(ctx, [&formsoin] { formsoin.controleur().RecalculerFeuille(); }, f);
         });
       }},
      {QStringLiteral("mnuparlistepreso"),
       [&ctx, f = fenetre.get()] { SignalerErreurs(ctx, {}, [&] { acts::AfficherParamListeActes(ctx, f); }); }},
  });
  payments::BrancherCommandesFeuille(ctx, formsoin.controleur(),
                           {[&menu](const QList<CommandeMenu>& table) { menu.brancher(table); },
                            [&menu](const QString& nom, bool actif) { menu.activer(nom, actif); }},
                           fenetre.get());
  // Every service given, or no start.
  VerifierServices(ctx.services);
  return fenetre;
}

FenetresDemarrage::SaisieLogin FenetresProgramme::login(int essai) {
  if (script_) return script_->login(essai);
  return {};
}

}  // namespace velorand::shell
