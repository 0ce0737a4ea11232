// The main window's command table: each entry of the menu table
// (menu_principal.cpp) that the window itself runs, with its command. The
// entries over the care-sheet form, the reference tables, the tools and the
// payments have their own tables (commandes_feuille_principale.cpp,
// commandes_outils.cpp, payments/fenetres/commandes_feuille.cpp).
#include "shell/fenetres/frmmain.h"

#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "caresheet/fenetres_dates/fenetres_dates.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/journal.h"
#include "lists/fenetres/listes_fenetres.h"
#include "maintenance/fenetres/formdiag_qt.h"
#include "maintenance/vidage.h"
#include "payments/fenetres/brouillons_qt.h"
#include "payments/brouillons_formsoin.h"
#include "payments/fenetres_argent/fenetres_argent.h"
#include "records/frmpatient.h"
#include "payments/suivi/fenetres/liste_suivi.h"
#include "printing/fenetres/feuille_papier_qt.h"
#include "records/fenetres/frmpatient_qt.h"
#include "records/fenetres/praticiens_qt.h"
#include "rules/fenetres/complementaires_conventions_qt.h"
#include "rules/fenetres/imports_import_table_qt.h"
#include "rules/fenetres/parcours_fenetres.h"
#include "settings/commandes_tarifs.h"
#include "settings/fenetres/majtar.h"
#include "settings/refupdate/controleur_majref.h"
#include "settings/refupdate/tarifs_personnels.h"
#include "shell/commandes/commandes_actes.h"
#include "shell/commandes_documents.h"
#include "shell/paiement_carte.h"
#include "tla/fenetres/lecteur_qt.h"
#include "transmission/messagerie/fenetres/fenetre_actualites.h"
#include "transmission/messagerie/reglages_conventions.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QScopeGuard>

#include <utility>

namespace velorand::shell {

namespace {
// For the plain ASCII names of entries and files; the accented French messages below go through
// fromUtf8 instead.
QString Nom(const char* nom) { return QString::fromLatin1(nom); }
}  // namespace

// Builds the table of entries and commands. The local lambdas are factories: each takes what
// differs between similar entries and returns the closure that the menu will run later. They
// capture by value or through this, because the locals are gone when an entry fires, and the
// window must therefore outlive the menu's use of the table.
QList<CommandeMenu> FrmMain::Commandes() {
  // A command's error is reported and the window goes on.
  auto signaler = [this](std::function<void()> f) {
    return [this, f = std::move(f)] { SignalerErreurs(ctx_, {}, f); };
  };
  // The member function is bound while the table is built and called on this window when the entry
  // fires.
  auto commande = [signaler, this](void (FrmMain::*c)()) { return signaler([this, c] { (this->*c)(); }); };
  // Takes a plain function pointer, so only openers whose single parameter is the context fit;
  // those that need the window or a callback go through signaler directly.
  auto fenetre = [signaler, this](void (*ouvrir)(ContexteApplication&)) {
    return signaler([this, ouvrir] { ouvrir(ctx_); });
  };
  // A copy printed from the lists is rebuilt through the care sheet, reset first.
  const auto reinitialiser = [this] { aires_.feuille->InitialiserFeuilleSoins(); };
  // The patient window in its two uses, handing its patient to the care-sheet form when there is one.
  // Its errors, as those of the practitioners' window, are said, not ignored.
  auto patients = [signaler, this](int mode) {
    // Controleur() is asked at each click, not when the table is built, so the window gets the
    // form as it is then, or null if there is none.
    return signaler([this, mode] { records::OuvrirFrmPatient(ctx_, mode, aires_.feuille->Controleur(), this); });
  };
  // The tariff editor and the personal-tariff maintenance runs.
  auto majtar = [this](int mode) { settings::AfficherMajtar(ctx_, mode, this); };
  // The documents: models, examination request, receipt, prior-agreement forms, paper sheets.
  auto document = [signaler, this](std::function<void(const ModeleFormulaire*, caresheet::ControleurFormsoin*)> f) {
    return signaler([this, f] {
      // Looked up at each click. The model comes from the controller, so f receives either two
      // valid pointers or two nulls, and whatever uses them must allow for null.
      caresheet::ControleurFormsoin* c = aires_.feuille->Controleur();
      f(c ? &c->modele() : nullptr, c);
    });
  };
  auto modele = [document, this](const char* fichier) {
    // The file name is turned into a QString when the table is built, so the closure does not
    // depend on the pointer it was given.
    return document([this, m = Nom(fichier)](auto, auto) { EditerModele(ctx_, m); });
  };
  // Guards the paper printouts that need a patient. The closure keeps the message as a bare
  // pointer until the click, so it must be a string literal or other text that lives as long as
  // the menu.
  auto papier = [this, document](const char* message, std::function<void(caresheet::ControleurFormsoin*)> f) {
    return document([this, message, f](const ModeleFormulaire*, caresheet::ControleurFormsoin* c) {
      // Without a patient the message replaces the printout and f is not called, so f can rely on
      // benec being at least 1. The controller may still be null.
      if (ctx_.cartes.benec <= 0) {
        ctx_.dialogues.message(QStringLiteral("Velorand"), QString::fromUtf8(message));
        return;
      }
      f(c);
    });
  };
  auto nomPrenom = [this] {
    // Needs a current patient: it is called only from commands wrapped by papier, after the test
    // on benec.
    const BeneficiaireVitale& b = ctx_.cartes.vitale.beneficiaire(ctx_.cartes.benec);
    // The pair holds copies of both strings, not references into the card's data.
    return std::pair{b.nomusuel, b.prenom};
  };
  // The position is not the number in the entry's name: modreg0 gives 0, modreg6 gives 1 and
  // modreg7 gives 3. Without a form the entry does nothing.
  auto modeReglement = [document](int position) {
    return document([position](auto, caresheet::ControleurFormsoin* c) {
      if (c) ChoisirModeReglement(c->modele(), position);
    });
  };
  // The three nenuclpb entries share one name, so the index appears twice in each row: here for
  // the click handler, and as the row's last value to tell the entries apart.
  auto presse = [signaler, this](int i) { return signaler([this, i] { nenuclpb_Click(i); }); };
  // Unlike the controller, this pointer is read once, when the table is built, and kept by the
  // CCAM and act-creation entries. The act windows must exist before this call and must not be
  // replaced while the menu is in use.
  acts::FenetresActes* actes = aires_.fenetresActes.get();

  // clang-format off
  return {
    {Nom("mnuFileExit"), commande(&FrmMain::mnuFileExit_Click)},
    {Nom("entcps"), commande(&FrmMain::entcps_Click)},
    {Nom("saidetail"), signaler([this] { acts::saidetail_Click(ctx_, *aires_.feuille, this); })},
    // Only while the form's save button is enabled (the toolbar's button saves directly).
    {Nom("enregfse"), signaler([this] {
       caresheet::ControleurFormsoin* c = aires_.feuille->Controleur();
       // Only a save button that is present and greyed stops the command. Without a form, or on a
       // form without that button, the call below is still made.
       if (c && c->modele().existe(N(caresheet::formsoin::kBoutonEnregistrer)) && !c->modele().c(N(caresheet::formsoin::kBoutonEnregistrer)).actif)
         return;
       aires_.feuille->EnregistrerFeuille();
     })},
    {Nom("nenuclpb"), presse(0), 0},
    {Nom("nenuclpb"), presse(1), 1},
    {Nom("nenuclpb"), presse(2), 2},
    {Nom("enregtaille"), commande(&FrmMain::enregtaille_Click)},
    {Nom("menuReorgWindow"), commande(&FrmMain::menuReorgWindow_Click)},
    {Nom("mnureinitwin"), commande(&FrmMain::mnureinitwin_Click)},
    {Nom("mnuorvomaj"), commande(&FrmMain::mnuorvomaj_Click)},
    {Nom("trSign"), commande(&FrmMain::trSign_Click)},
    {Nom("gesfds"), signaler([this, reinitialiser] { lists::OuvrirGestionFSE(ctx_, this, reinitialiser); })},
    {Nom("mgbordord"), signaler([this, reinitialiser] { lists::OuvrirBordereauOrdonnances(ctx_, this, reinitialiser); })},
    {Nom("mhistofac"), signaler([this] { lists::OuvrirHistoriqueFacturation(ctx_, this); })},
    {Nom("mnuTransfert"), commande(&FrmMain::mnuTransfert_Click)},
    {Nom("mnunews"), [this] { transmission::messagerie::AfficherActualites(ctx_.fichierinilocal, this); }},
    {Nom("paramtrans"), commande(&FrmMain::paramtrans_Click)},
    {Nom("loadlect"), signaler([this] { tla::AfficherLecteur(ctx_, this); })},
    {Nom("gretoursreg"), signaler([this] { payments::suivi::OuvrirRetoursReglements(ctx_); })},
    {Nom("gretoursTP"), signaler([this] { payments::suivi::OuvrirRetoursFeuilles(ctx_); })},
    {Nom("gtiersarecevoir"), fenetre(&payments::argent::OuvrirTiersARecevoir)},
    {Nom("gstatactes"), fenetre(&payments::argent::OuvrirStatistiquesActes)},
    {Nom("getatrecettes"), fenetre(&payments::argent::OuvrirEtatRecettes)},
    {Nom("gremiseenbanque"), fenetre(&payments::argent::OuvrirRemiseEnBanque)},
    {Nom("patges"), patients(0)},
    {Nom("choipat"), patients(1)},
    // The drafts kept: the one chosen comes back with its patient (a draft
    // billed since, which the patient's choice leaves, once confirmed).
    {Nom("brouillon_lire"), signaler([this] {
       payments::OuvrirBrouillons(ctx_, [this](const payments::ResumeBrouillon& b) {
         // The form is looked up when a draft is chosen, not when the list opens. The tests run
         // from left to right: without a form no patient is asked for, and without an accepted
         // patient the draft is not loaded.
         caresheet::ControleurFormsoin* c = aires_.feuille->Controleur();
         if (c && records::ChoisirPatientPourFeuille(ctx_, *c, b.patient) && b.facture.facture())
           payments::RechargerBrouillonFeuille(ctx_, *c, b.code);
       }, this);
     })},
    {Nom("gprati"), signaler([this] { records::OuvrirFrmps(ctx_, aires_.feuille->Controleur(), this); })},
    {Nom("apprad"), signaler([this] { records::AfficherAppareils(ctx_, this); })},
    {Nom("mnurechsv"), signaler([this] { records::OuvrirAnnuaire(ctx_, this); })},
    {Nom("trDep"), commande(&FrmMain::trDep_Click)},
    {Nom("purgaut"), commande(&FrmMain::purgaut_Click)},
    {Nom("mnuAnalyseMemoire"), signaler([this] { maintenance::AnalyseMemoire(ctx_, true, true); })},
    {Nom("mnuDiag"), signaler([this] { maintenance::AfficherFormDiag(ctx_, this); })},
    {Nom("trArr"), commande(&FrmMain::trArr_Click)},
    {Nom("trErrTrans"), commande(&FrmMain::trErrTrans_Click)},
    {Nom("mnuViewOptions"), commande(&FrmMain::mnuViewOptions_Click)},
    {Nom("majtarss"), signaler([this, majtar] { settings::CommandeTarifsSS(ctx_, majtar); })},
    {Nom("majtarperso"), signaler([this, majtar] {
       // The editor is handed over as a function of the mode, so the called command supplies the
       // mode; the last argument lets it start a new sheet.
       settings::CommandeTarifsPersonnels(ctx_, majtar, [this] { NouvelleFeuilleFormsoin(); });
     })},
    {Nom("majtartnb"), fenetre(&settings::refupdate::MajTarifsBiologie)},
    {Nom("mnuVerifTarifsPersos"), signaler([this] { settings::refupdate::VerifierTarifsPersonnels(ctx_, ctx_.espace.racine); })},
    {Nom("parmodep"), modele("modlep.rtf")},
    {Nom("parmodrecu"), modele("modlrecu.rtf")},
    {Nom("parmodbe"), modele("modlbe.rtf")},
    {Nom("bonexam"), document([this](auto m, auto) { BonExamen(ctx_, m); })},
    {Nom("MnuFileprintfac"), document([this](auto m, auto) { ImprimerFacture(ctx_, m); })},
    {Nom("mnu12040"), document([this](auto m, auto) { EntentePrealable(ctx_, false, m); })},
    {Nom("mnu12041"), document([this](auto m, auto) { EntentePrealable(ctx_, true, m); })},
    {Nom("parmodentam"), document([this](auto, auto) { ModeleEntente(ctx_, false); })},
    {Nom("parmodentAT"), document([this](auto, auto) { ModeleEntente(ctx_, true); })},
    {Nom("mnuderrecu"), document([this](auto, auto) { DernierRecu(ctx_); })},
    {Nom("printact"), papier("Pas de patient en cours pour l'édition des actes : Choisissez un patient ou bien lisez une "
                             "carte VITALE",
                             [this, nomPrenom](caresheet::ControleurFormsoin* c) {
                               const auto [nom, prenom] = nomPrenom();
                               printing::ImprimerFSE(ctx_, c, nom, prenom);
                             })},
    {Nom("printassu"), papier("Pas de patient en cours pour l'édition assuré : Choisissez un patient ou bien lisez une "
                              "carte VITALE",
                              [this](caresheet::ControleurFormsoin* c) {
                                // With the insured side on screen, its address boxes are refilled first.
                                if (c && c->modele().existe(N(caresheet::formsoin::kAfficherActes)) &&
                                    !c->modele().c(N(caresheet::formsoin::kAfficherActes)).visible)
                                  c->crochets().AfficherAdresseAssure();
                                // Reached with or without a form: a null c skips the refill above
                                // and is passed on as it is.
                                printing::ParametrerImpression(ctx_, c);
                              })},
    {Nom("printnou"), papier("Pas de patient en cours pour l'édition de la feuille de soins : Choisissez un patient ou "
                             "bien lisez une carte VITALE",
                             [this, nomPrenom](caresheet::ControleurFormsoin* c) {
                               const auto [nom, prenom] = nomPrenom();
                               printing::ImprimerFeuilleSoinsAuto(ctx_, c, nom, prenom);
                             })},
    {Nom("mnuCB"), document([this](const ModeleFormulaire* m, auto) {
       QString mtpaye;
       if (m && m->existe(N(caresheet::formsoin::kSoldeAPayer))) {
         // The caption wins and the text is used only when it is empty: caption "" with text
         // "23,00" gives "23,00". Without a form or this control the amount stays empty, and the
         // payment is called all the same.
         const EtatControle& c = m->c(N(caresheet::formsoin::kSoldeAPayer));
         mtpaye = c.legende.isEmpty() ? c.texte : c.legende;
       }
       PaiementCarteBancaire(ctx_, mtpaye);
     })},
    {Nom("modreg0"), modeReglement(0)},
    {Nom("modreg6"), modeReglement(1)},
    {Nom("modreg7"), modeReglement(3)},
    {Nom("mnuHelpAbout"), commande(&FrmMain::mnuHelpAbout_Click)},
    {Nom("versionvl"), commande(&FrmMain::mnuHelpAbout_Click)},
    // The care-pathway windows reached without a warning.
    {Nom("mnuparregroup"), signaler([this] { rules::parcours::AfficherFrmparregroup(ctx_, this); })},
    {Nom("impconff"), signaler([this] { rules::parcours::AfficherFrmimpconf(ctx_, this); })},
    {Nom("jourferie"), signaler([this] {
       // A modal window on the stack: exec() returns once it is closed, and it is destroyed with
       // the command.
       caresheet::FenetreJoursFeries f(ctx_, this);
       f.exec();
     })},
    // The automatic convention update settings; the waiting normed files go to
    // the import window frmimptab, as the transmission runs get it.
    {Nom("mnuConvDisplay"), signaler([this] {
       // Built when the entry is chosen, so the practitioner and the cards are those current at
       // that moment.
       rules::complementaires::AfficherParamImportConventions(
           ctx_, ctx_.cartes.praticien.idpscourant,
           transmission::ServicesReglagesConventions(
               ctx_, rules::complementaires::ImportateurTable(ctx_, cards::CartesCourantes(ctx_.cartes), this)),
           this);
     })},
    // The CCAM reference, re-indexing and express act-creation entries.
    {Nom("mnuCCAM"), signaler([this, actes] {
       // Starts invalid and stays so without a form or its date box; an unreadable date is invalid
       // too. In these cases the search uses today's date.
       QDate date;
       // The search's reference date is the care sheet's.
       if (caresheet::ControleurFormsoin* c = aires_.feuille->Controleur(); c && c->modele().existe(N(caresheet::formsoin::kDateFeuille)))
         date = LireDateSaisie(c->modele().c(N(caresheet::formsoin::kDateFeuille)).texte);
       commandes::ReferentielCCAM(ctx_, *actes, date.isValid() ? date : QDate::currentDate());
     })},
    {Nom("createacte"), signaler([this, actes] {
       commandes::CreationActesNGAP(ctx_, *actes, [this] { NouvelleFeuilleFormsoin(); });
     })},
    {Nom("createacteccam"), signaler([actes] { commandes::CreationActesCCAM(*actes); })},
    {Nom("mnuccamreindex"), signaler([this, actes] {
       QApplication::setOverrideCursor(Qt::WaitCursor);
       // Undoes the one override set above on every way out. If the work throws, the cursor is
       // restored as the command unwinds, before SignalerErreurs handles the error.
       const auto retablir = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
       commandes::ReindexerCCAM(ctx_, *actes);
     })},
    {Nom("DRErecann"), signaler([this] { CreerDRE(); })},
  };
  // clang-format on
}

}  // namespace velorand::shell
