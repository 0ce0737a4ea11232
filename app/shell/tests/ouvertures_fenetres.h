/*
 * Holds a table that pairs the object name of a window with a function that makes it appear.
 * MarcheFenetres::visiter looks the name up in the conventions, runs the function unless that
 * window already shows, and recognises the window by its object name when it is shown. The driving
 * is started by a timer, so it also runs inside the event loop of a modal exec, which returns once
 * the window is closed. A function may run twice, the second time for Enter when Escape closed the
 * window, so it must work again on the state it left. The functions share one ProgrammeDemo, so
 * what one changes in the context or the database is there for those after it.
 */
#pragma once
// How the program opens each of its windows, for the walk of the windows'
// conventions: a menu entry, or the function of the window's area that its
// command calls, on the demo program's context and main window.
#include "marche_fenetres.h"

#include "acts/detail/fenetres/cadre_erreurs_ccam_qt.h"
#include "acts/detail/fenetres/fenetres_ngap_qt.h"
#include "acts/detail/fenetres/forcage_detail_qt.h"
#include "acts/fenetres/controleur_recopie.h"
#include "acts/fenetres/ccam_donnees_qt.h"
#include "acts/fenetres/ccam_fenetres_qt.h"
#include "acts/fenetres/ccam_saisie_qt.h"
#include "acts/fenetres/creation_qt.h"
#include "acts/fenetres/liste_actes_qt.h"
#include "beneficiaries/fenetres/choixbenvit_qt.h"
#include "cards/vitale/lecture_cartes_vitale.h"
#include "caresheet/fenetres/choix_accident.h"
#include "caresheet/fenetres/defauts_patient_qt.h"
#include "caresheet/fenetres/fenetres_prescription.h"
#include "caresheet/fenetres/mode_degrade_qt.h"
#include "caresheet/fenetres/mtcompmanuel_qt.h"
#include "caresheet/fenetres/petits_choix_qt.h"
#include "caresheet/fenetres_dates/fenetres_dates.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "cards/cps/lecture_cps.h"
#include "cards/cps/remplacements.h"
#include "cards/cps/second_cps.h"
#include "cards/dialogs/choix_remplace_qt.h"
#include "cards/dialogs/fenetres_cps_qt.h"
#include "cards/dialogs/fenetres_droits_qt.h"
#include "cards/rights/choix_cmu.h"
#include "cards/rights/complementaire_manuel.h"
#include "cards/rights/sans_vitale.h"
#include "cards/rights/services_amo.h"
#include "common/fenetre_journal.h"
#include "invoice/dre/fenetres/dre_rectification_qt.h"
#include "invoice/fenetres/frmcontrolecomplet.h"
#include "invoice/fenetres/frmmessage.h"
#include "invoice/fenetres/frmsts_qt.h"
#include "payments/fenetres/brouillons_qt.h"
#include "payments/fenetres_argent/fenetres_argent.h"
#include "printing/fenetres/impression_qt.h"
#include "printing/fenetres/recu_qt.h"
#include "rules/complementaires/choix_convention.h"
#include "rules/fenetres/complementaires_choix_convention_qt.h"
#include "rules/fenetres/parcours_fenetres.h"
#include "tla/fenetres/frminfo_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/fenetres/fenvoiauto.h"
#include "transmission/fenetres/param_selections.h"
#include "transmission/reglages/fenetres/pinternet_fenetre.h"
#include "transmission/reglages/fenetres/smtp_avance_fenetre.h"
#include "lists/fenetres/listes_fenetres.h"

#include <QCheckBox>
#include <QFile>
#include <QSqlQuery>

#include <vector>

namespace velorand::essai {

inline QWidget* FenetreDuProgramme(ProgrammeDemo& p) { return p.frm; }

// The first stored invoice's number (the walk saves a consultation before it starts).
inline qint32 FactureStockee(ProgrammeDemo& p) {
  QSqlQuery q = p.ctx->bases->executer(QStringLiteral("select min(SDES_CODE) from stockage_DES"));
  // An aggregate without grouping gives one row even on an empty table, with a null that toInt
  // turns into 0. A result of 0 therefore means that there is no stored invoice.
  return q.next() ? q.value(0).toInt() : 0;
}

// A name here must be the objectName of the form and have a row of conventions, or the visit ends
// in a fault. An entry that opens nothing, such as a ParMenu whose menu entry is missing or
// disabled, is not silent either: the walk waits for the window, then reports that it does not
// open.
inline const std::vector<OuvertureFenetre>& OuverturesFenetres() {
  using P = ProgrammeDemo;
  // Built on the first call and kept until the program ends, so the reference returned stays
  // valid. The first two functions are empty because these forms are expected to be open already:
  // visiter finds them visible, drives them where they stand and does not close them itself.
  static const std::vector<OuvertureFenetre> o{
      // Start-up and main window.
      {"frmMain", [](P&) {}},
      {"Formsoin", [](P&) {}},
      {"frmLogin",
       [](P& p) {
         // A set of windows of its own, apart from p.fenetres, which lasts just for this call of
         // Login.
         shell::FenetresProgramme personne(*p.ctx, nullptr);
         p.frm->Login(personne);
       }},
      {"fenetrelog",
       [](P& p) {
         // Static so that the log window outlives this function; a second opening uses the same
         // object again.
         static FenetreJournal journal;
         journal.AfficherLog(QStringLiteral("ligne"), QStringLiteral("Velorand télétransmission"), QStringLiteral("Velorandlog"),
                             true, false, p.ctx->fichierinilocal);
       }},
      // Card reading.
      {"fcodepin",
       [](P& p) {
         cards::cps::FenetresCPSQt fenetres;
         cards::cps::SaisiePinCPS saisie(*p.ctx);
         fenetres.codePin(saisie);
       }},
      {"fcodepin2",
       [](P& p) {
         cards::cps::FenetresCPSQt fenetres;
         cards::cps::SaisiePinCPS2 saisie(*p.ctx);
         fenetres.codePin2(saisie);
       }},
      {"fcodepinFSE",
       [](P& p) {
         cards::cps::FenetresCPSQt fenetres;
         cards::cps::DemanderPinFSE(*p.ctx, fenetres);
       }},
      {"choixsitucps2",
       [](P& p) {
         cards::cps::FenetresCPSQt fenetres;
         // The second card is a copy of the first, so the choice has a card to work on without
         // another reading. It must be in place before ChoixSituationCPS2 is built on the context,
         // and it stays there after the window closes.
         p.ctx->cartes.cps2 = p.ctx->cartes.cps;
         cards::cps::ChoixSituationCPS2 choix(*p.ctx);
         fenetres.choixSituation2(choix);
       }},
      {"choixremplace",
       [](P& p) {
         // Two invented practitioners. Two rows are also the least with which the walk tries the
         // Down key in a list, since it passes over shorter ones.
         cards::ChoisirPraticienRemplace(p.frm, {{1, QStringLiteral("12345678"), 1, 1, QStringLiteral("MARTIN"), QStringLiteral("Jean")},
                                                 {2, QStringLiteral("87654321"), 2, 1, QStringLiteral("DURAND"), QStringLiteral("Paul")}});
       }},
      {"frmchoixssvitale",
       [](P& p) {
         cards::rights::PatientDroits patient;
         // Two entries to choose from, a blank one with 0 and a named one with 4. The function at
         // the end answers 10100 whatever number it is given, so the window does not depend on the
         // reference tables for it.
         cards::rights::ChoixDroitsSansVitale logique(
             p.ctx->dialogues, 1, {{QString(), 0}, {QStringLiteral("Exo 100%"), 4}}, QStringLiteral("01"), patient, false,
             [](qint32) -> std::optional<QString> { return QStringLiteral("10100"); });
         cards::rights::FenetresDroitsQt(*p.ctx, p.frm).choixSansVitale(logique);
       }},
      {"frmcmu",
       [](P& p) {
         cards::rights::DialogueCMU logique(p.ctx->dialogues, rules::ChoixCMU{}, true);
         cards::rights::FenetresDroitsQt(*p.ctx, p.frm).choixCMU(logique);
       }},
      {"frmcompmanuel",
       [](P& p) {
         // These objects are built in a chain: `feuille` joins the card data, the boxes and the
         // main window's own care sheet area, and `saisie` then takes `feuille`. Both `cartes` and
         // `feuille` are made on p.ctx->feuille, the sheet of the demo program, not on a separate
         // one.
         cards::FormulaireCartesDonnees cartes{p.ctx->feuille};
         cards::rights::FormulaireDroitsSansFeuille cases;
         cards::rights::FeuilleDroits feuille{cartes, cases, *p.frm->aires().feuille, p.ctx->feuille};
         cards::rights::FenetresDroitsQt fenetres(*p.ctx, p.frm);
         cards::rights::SaisieComplementaireManuelle saisie{*p.ctx, fenetres, feuille, QStringLiteral("12345678")};
         fenetres.compManuel(saisie);
       }},
      {"frmservicesamo",
       [](P& p) {
         // Declared before the window that uses it, so that it is destroyed after it. The same
         // order of logic first and window second is needed wherever both are locals.
         cards::rights::ServicesAMO logique(*p.ctx, p.ctx->feuille.facfse, 1);
         cards::rights::FenetreServicesAMO f(logique, p.frm);
         f.exec();
       }},
      // Care sheet.
      {"choixat",
       [](P& p) {
         // The list has ten entries, each of them "1".
         caresheet::ChoisirAccidentTravail(p.frm, QStringList(10, QStringLiteral("1")), QDate::currentDate());
       }},
      {"fdefpat", [](P& p) { caresheet::AfficherDefautsPatient(p.frm, p.ctx->fichierinilocal, p.ctx->dialogues); }},
      {"choixmodereg",
       [](P& p) {
         caresheet::ChoisirModeReglement(p.frm, {QStringLiteral("Espèces"), QStringLiteral("Chèque")}, {1, 2});
       }},
      {"Formdent", [](P& p) { caresheet::ChoisirDent(p.frm); }},
      {"CCAMdetailChamp",
       [](P& p) { caresheet::AfficherChampCCAM(p.frm, QStringLiteral("Libellé"), QStringLiteral("Valeur")); }},
      {"formchoisspe",
       [](P& p) {
         auto* c = qobject_cast<QCheckBox*>(p.fenetres->formsoin()->fenetre()->controle(QStringLiteral("Check6")));
         // The window is asked for by ticking the box, so the box must start unticked. If an
         // earlier opening left it ticked, the first click clears it and the next ticks it again;
         // if it was clear, the single click below ticks it. Without a Check6 box nothing is
         // clicked, and the walk reports a window that does not open.
         if (c && c->isChecked()) c->click();
         if (c) c->click();
       }},
      {"frmInfosCompPresta",
       [](P& p) {
         // Just the position is filled in; the other fields keep their defaults.
         caresheet::LigneDetailNGAP ligne;
         ligne.emplacement = 1;
         acts::InfosCompPrestaNGAPQt(*p.ctx, p.ctx->feuille.facfse, ligne);
       }},
      {"frmchoixdegrade",
       [](P& p) {
         // The same two entries and fixed answer as for frmchoixssvitale, so that both windows
         // open on like data.
         caresheet::ChoixModeDegrade logique(p.ctx->dialogues, {{QString(), 0}, {QStringLiteral("Exo 100%"), 4}}, QStringLiteral("01"),
                                             cards::rights::PatientDroits{}, false,
                                             [](qint32) -> std::optional<QString> { return QStringLiteral("10100"); }, 0);
         caresheet::AfficherModeDegrade(p.frm, logique);
       }},
      {"MtCompManuel",
       [](P& p) {
         caresheet::ControleurMtCompManuel c(*p.ctx);
         // The first call returns the function that shows the window, and the second pair of
         // parentheses runs it on the controller. DRErectification and choixconvention are opened
         // in the same way.
         caresheet::FenetreMtCompManuelDuProgramme(*p.ctx, p.frm)(c);
       }},
      {"calendar",
       [](P& p) {
         caresheet::DemandeCopie demande;
         // One act to copy, so that the calendar does not open on an empty request. The start date
         // goes in as text, in day/month/year order.
         demande.lignes[0].texte = QStringLiteral("C");
         caresheet::FenetreCalendrier f(*p.ctx, demande, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), p.frm);
         f.exec();
       }},
      {"newdelai",
       [](P& p) {
         caresheet::FenetreDelai f(*p.ctx, 1, p.frm);
         f.exec();
       }},
      {"minical",
       [](P& p) {
         // A box without a parent that is never shown: it just gives the calendar a field to work
         // for. It lives until this function returns.
         QLineEdit boite;
         caresheet::AfficheCalendrier(*p.ctx, &boite, QPoint(100, 100));
       }},
      {"fjourferie", ParMenu("jourferie")},
      {"freedit", ParMenu("reeditfse")},
      // Beneficiary choice.
      {"choixbenvit",
       [](P& p) {
         // The area is held through a more general type, and vitale() is reached through
         // LectureCartesVitale. With another kind of card area the cast gives null and nothing
         // opens, which the walk reports.
         auto* lectures = dynamic_cast<cards::vitale::LectureCartesVitale*>(p.frm->aires().cartes.get());
         if (!lectures) return;
         // Tied to the model of the open care sheet, so the choice works on that sheet's data.
         caresheet::FormulaireCartesFormsoin formulaire(*p.ctx, p.fenetres->formsoin()->modele());
         cards::vitale::ChoixBeneficiaireVitale choix(lectures->vitale(), formulaire);
         cards::cps::FenetresCPSQt fenetresCPS;
         beneficiaries::FenetresVitaleQt(*p.ctx, fenetresCPS).choixbenvit(choix);
       }},
      // Detailed entry and CCAM reference.
      {"frmdetailCCAM", ParMenu("saidetail")},
      {"frmForcage",
       [](P& p) {
         acts::FrmForcage f(*p.ctx, p.frm);
         f.exec();
       }},
      {"frmControleComplet",
       [](P& p) {
         // An empty list is enough to open the window. It is declared first so that it outlives
         // the window.
         QList<invoice::ErreurSRT> erreurs;
         invoice::FrmControleComplet f(erreurs, p.ctx->fichierinilocal, p.frm);
         f.exec();
       }},
      {"CCAMrecherche", ParMenu("mnuCCAM")},
      {"CCAMdetail",
       [](P& p) {
         acts::CCAM_AfficherDetail(*p.ctx, p.ctx->fichierinilocal, QStringLiteral("AAFA001"), true, QStringLiteral("1"),
                                   QStringLiteral("0"), QStringLiteral("751"), QDate::currentDate(), p.frm);
       }},
      {"CCAMdonnees",
       [](P& p) {
         acts::CCAM_AfficherAutresDonnees(*p.ctx, p.ctx->fichierinilocal, true, QStringLiteral("751"), QDate::currentDate(),
                                          p.frm);
       }},
      {"CCAMsaisieNumerique",
       [](P& p) {
         // The same function serves two windows, and the data identifier decides which: CCAM-37
         // leads to the entry of a number, CCAM-42 in the next entry to the choice of a grouping.
         // The current value has to suit it, here "1000", there a code followed by its label in
         // brackets.
         acts::ModifierDonneeCCAM(*p.ctx, QStringLiteral("CCAM-37"), QStringLiteral("1000"), {}, QDate::currentDate(), p.frm);
       }},
      {"CCAMsaisieRegroupement",
       [](P& p) {
         acts::ModifierDonneeCCAM(*p.ctx, QStringLiteral("CCAM-42"), QStringLiteral("ADC (Actes de chirurgie)"), {}, QDate::currentDate(), p.frm);
       }},
      {"CCAMnouveauRegroupement",
       [](P& p) {
         acts::DialogueNouveauRegroupement d(*p.ctx, p.frm);
         // The date is set before Afficher so that it is there when the window is prepared. exec
         // comes last because it does not return until the window is closed.
         d.date_effet = QDate::currentDate();
         d.Afficher();
         d.exec();
       }},
      {"CCAMreindex", [](P& p) { acts::CCAM_VerifierIndexationFenetre(*p.ctx, true, true, p.frm); }},
      // Act lists and act creation.
      {"ListeActes", ParMenu("mnuActesPersos")},
      {"paramListeActes", ParMenu("mnuparlistepreso")},
      {"Frecupperso",
       [](P& p) {
         acts::ControleurRecopie c(*p.ctx);
         acts::FenetreRecopie f(*p.ctx, c, p.frm);
         f.exec();
       }},
      {"Formcreateacte", ParMenu("createacte")},
      {"FormCreateActeCCAM", ParMenu("createacteccam")},
      {"CCAMhorscab", [](P& p) { acts::OuvrirImportCCAM(*p.ctx, p.frm); }},
      {"ftesttarifs", [](P& p) { acts::OuvrirTestTarifs(*p.ctx, [] {}, p.frm); }},
      // Invoices.
      {"frmmessage",
       [](P& p) { invoice::AfficherTexteFacture(*p.ctx, QStringLiteral("Texte"), QStringLiteral("Titre"), false, p.frm); }},
      {"frmSTS",
       [](P& p) {
         invoice::ServicesAppelSTS services;
         invoice::AfficherFrmSTS(*p.ctx, services);
       }},
      {"DRErectification",
       [](P& p) {
         // A default copy, with no rejected invoice behind it, is enough to open the window.
         invoice::dre::CopieDRE copie;
         invoice::dre::ControleurDRErectification c(p.ctx->dialogues, copie);
         invoice::dre::FenetreDRErectificationDuProgramme(*p.ctx, p.frm)(c);
       }},
      // Payments.
      {"brouillons",
       [](P& p) {
         // A patient and an act: the sheet of the card read again, kept as a draft.
         p.ctx->idpatientcourant = 0;
         // The order matters: the card gives the sheet its patient, then the act is typed, then
         // the draft is saved, and the list of drafts is opened last so that it has this one to
         // show.
         p.lireVitale();
         TaperActeC(*p.fenetres->formsoin());
         // ParMenu just builds a function; the second pair of parentheses runs it at once. If the
         // menu entry is missing or disabled, no draft is saved and no error is raised here.
         ParMenu("brouillon_enreg")(p);
         payments::OuvrirBrouillons(*p.ctx, [](const payments::ResumeBrouillon&) {}, p.frm);
       }},
      {"frmreg", ParMenu("affreg")},
      {"FrmFrEu", ParMenu("rendu")},
      {"selreb",
       [](P& p) {
         // A bank account is put on file first, written straight into the table, so that the
         // remittance window has one to work with.
         p.ctx->bases->executer(QStringLiteral("insert into banquemedecin (nom, nombanque, codebanque, codeguichet, "
                                               "numerodecompte, cle) values ('DEMO', 'Banque', '30002', '00550', '1', '22')"));
         payments::argent::OuvrirRemiseEnBanque(*p.ctx);
       }},
      {"ftiers", ParMenu("gtiersarecevoir")},
      {"FETATRECETTES", [](P& p) { payments::argent::OuvrirEtatRecettes(*p.ctx); }},
      {"fstatactes", ParMenu("gstatactes")},
      {"fretours", ParMenu("gretoursTP")},
      {"fretrsp", ParMenu("gretoursreg")},
      // Printing.
      {"frmchoiximprimante", [](P& p) { printing::ChoisirImprimante(*p.ctx, p.frm); }},
      {"frmapercu",
       [](P& p) {
         printing::TravailImpression t(printing::ModeImpression::Apercu, p.ctx->fichierinilocal);
         auto* f = new printing::FrmApercu(t, p.frm);
         f->show();
       }},
      {"fenetreDocument",
       [](P& p) {
         const QString fichier = p.ws.path("document.rtf").c_str();
         QFile f(fichier);
         if (f.open(QIODevice::WriteOnly)) f.write("{\\rtf1 Document}");
         // Closed before the window is opened, because the text may still be in the buffer of
         // QFile until then.
         f.close();
         printing::AfficherDocumentRTF(*p.ctx, fichier, p.frm);
       }},
      // Patients, practitioners and devices.
      {"frmpatient", ParMenu("patges")},
      {"frmps", ParMenu("gprati")},
      {"fapprad", ParMenu("apprad")},
      {"annuairecsv", ParMenu("mnurechsv")},
      // Complementary insurers, conventions and care pathway.
      {"choixconvention",
       [](P& p) {
         rules::complementaires::ChoixConvention choix(*p.ctx);
         rules::complementaires::Convention a, b;
         a.numero = 10;
         a.numcontrat = QStringLiteral("CT1");
         b.numero = 20;
         b.numcontrat = QStringLiteral("CT2");
         // The two conventions differ in number and contract, 10 with CT1 and 20 with CT2, so that
         // there is a real choice. The list is filled before the window receives the object.
         choix.remplirlistecomp({a, b}, {});
         rules::complementaires::FenetreChoixConventionDuProgramme(p.frm)(choix);
       }},
      {"fmajcomp", ParMenu("majconv")},
      {"ParamImportConventions", ParMenu("mnuConvDisplay")},
      {"frmimptab", ParMenu("impcompgie")},
      {"Formoptps1",
       [](P& p) {
         // A row with a speciality and nothing else set, together with a default practitioner, so
         // the window does not depend on who is current in the demo.
         OptionsRowPraticien row;
         row.specialite = QStringLiteral("01");
         PraticienCourant praticien;
         rules::parcours::AfficherFormoptps1(*p.ctx, row, praticien, p.frm);
       }},
      {"frmparspecia", ParMenu("parcspeexcl")},
      {"frmparexclusitu", ParMenu("parcsituexcl")},
      {"frmparregroup", ParMenu("mnuparregroup")},
      {"frmimpconf", ParMenu("impconff")},
      // Settings and reference tables.
      {"frmOptions", ParMenu("mnuViewOptions")},
      {"frmAbout", ParMenu("mnuHelpAbout")},
      {"frmpartab", ParMenu("partabspe")},
      {"majref", ParMenu("organisf")},
      {"majtar", ParMenu("majtarss")},
      // Reader and portable terminal.
      {"lecteur", ParMenu("loadlect")},
      {"frmInfo", [](P&) { tla::AfficherFrmInfo(QStringLiteral("Informations"), QStringLiteral("Texte")); }},
      // Preparation, transmission and mailboxes.
      {"SignFSE", ParMenu("trSign")},
      {"paramSelections",
       [](P& p) {
         transmission::ParamSelections f(*p.ctx, 0, p.frm);
         f.exec();
       }},
      {"fEnvoiAuto", [](P& p) { transmission::CompteAReboursEnvoiAuto(p.frm, 30); }},
      {"ParamEnv", ParMenu("paramtrans")},
      {"pinternet",
       [](P& p) {
         transmission::FenPinternet f(*p.ctx, p.frm);
         // When charge() is false the window is not run at all, and the walk then reports that it
         // does not open.
         if (f.charge()) f.exec();
       }},
      {"FrmAdvSMTP",
       [](P& p) {
         transmission::FrmAdvSMTP f(*p.ctx, p.frm);
         f.exec();
       }},
      {"OutBox", ParMenu("trDep")},
      {"InBox", ParMenu("trArr")},
      {"ErreursTrans", ParMenu("trErrTrans")},
      {"ErreurCorrection",
       [](P& p) {
         // The list is not shown here; it is made so that its SuiviErreur command can be called,
         // which opens the window to visit.
         transmission::boites::ErreursTrans liste(*p.ctx, p.frm);
         liste.SuiviErreur();
       }},
      {"visuarl", [](P& p) { transmission::boites::VisualiserFacture(*p.ctx, FactureStockee(p), std::nullopt, p.frm); }},
      {"Visionneuse", ParMenu("visujournal")},
      {"frmalerte", ParMenu("mnunews")},
      // Invoice management lists.
      {"gestionFSE", ParMenu("gesfds")},
      {"Bordaccordo", ParMenu("mgbordord")},
      {"historiquefacturation", ParMenu("mhistofac")},
      {"frmmotifordo", [](P& p) { lists::DemanderMotifAbsence(QStringLiteral("Urgence"), p.frm); }},
      // Maintenance.
      {"AutoPurg", ParMenu("purgaut")},
      {"frmquestionpurge", [](P& p) { p.frm->aires().purge->frmquestionpurge(); }},
      {"FormDiag", ParMenu("mnuDiag")},
      // Last: its Annuler leaves the program without a practitioner.
      {"choixsitucps",
       [](P& p) {
         // Each object here is built on those before it and destroyed in the reverse order, so
         // `choix` never outlives the reading it works through. The reading is given the main
         // window's own care sheet area and the open sheet's model, so a choice made here acts on
         // the running demo program.
         cards::cps::FenetresCPSQt fenetres;
         caresheet::FormulaireCartesFormsoin formulaire(*p.ctx, p.fenetres->formsoin()->modele());
         cards::cps::LectureCartesCPS lecture(*p.ctx, *p.frm->aires().feuille, fenetres, formulaire);
         cards::cps::ChoixSituationCPS choix(*p.ctx, lecture);
         fenetres.choixSituation(choix);
       }},
  };
  return o;
}

}  // namespace velorand::essai
