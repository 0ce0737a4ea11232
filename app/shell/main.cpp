// The program velorand: velorand [main INI]. The workspace is the folder
// above the main INI's etc/ folder, else the default one ($VELORAND_WORKSPACE,
// else ~/.local/share/velorand). The context holds it for the whole program;
// the service library learns it from the environment. With VELORAND_DIALOGUES
// set, a script answers the questions.

#include "common/dialogues_qt.h"
#include "common/fenetre_journal.h"
#include "cards/dialogs/fenetres_cps_qt.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "invoice/controle/services_actes.h"
#include "invoice/controle/services_controle.h"
#include "invoice/fenetres/frmcontrolecomplet.h"
#include "invoice/fenetres/frmmessage.h"
#include "payments/branchement_feuille.h"
#include "payments/fenetres/commandes_feuille.h"
#include "pricing/tarification_feuille.h"
#include "cards/beneficiaires/fenetres/choixbenvit_qt.h"
#include "cards/vitale/lecture_cartes_vitale.h"
#include "shell/demarrage.h"
#include "shell/fenetres/application.h"
#include "shell/fenetres/frmmain.h"
#include "shell/script_reponses.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/signfse_voisins.h"

#include "velorand/workspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using velorand::ContexteApplication;
using velorand::shell::FenetrePrincipale;
using velorand::shell::FenetresDemarrage;
using velorand::shell::ScriptReponses;

// The input boxes of the start-up: a person's, or the script's.
class FenetresDemarrageQt : public FenetresDemarrage {
 public:
  FenetresDemarrageQt(ContexteApplication& ctx, ScriptReponses* script) : ctx_(ctx), script_(script) {}

  std::optional<QString> saisie(const QString& question, const QString& proposition) override {
    if (script_) return script_->saisie(question, proposition);
    bool ok = false;
    const QString texte =
        QInputDialog::getText(nullptr, QStringLiteral("Velorand"), question, QLineEdit::Normal, proposition, &ok);
    if (!ok) return std::nullopt;
    return texte;
  }

  SaisiePin codePin(int essai) override {
    if (script_) return script_->codePin(essai);
    // fcodepin at start-up: its idle time-out and "Quitter Velorand" end the program.
    SaisiePin r{ChoixPin::Annuler, {}};
    velorand::cps::DialogueCodePin d(velorand::cps::DialogueCodePin::Sorte::Demarrage, ctx_.fichierinilocal,
                                     [&r](QString& texte) {
                                       r.pin = texte;
                                       r.pin.detach();
                                       velorand::cps::EffacerPin(texte);
                                       return true;
                                     });
    d.exec();
    switch (d.issue()) {
      case velorand::cps::DialogueCodePin::Issue::Fermee: r.choix = ChoixPin::Valider; break;
      case velorand::cps::DialogueCodePin::Issue::Quitter: r.choix = ChoixPin::Quitter; break;
      case velorand::cps::DialogueCodePin::Issue::Annulee: r.choix = ChoixPin::Annuler; break;
    }
    if (r.choix != ChoixPin::Valider) velorand::cps::EffacerPin(r.pin);
    return r;
  }

  std::unique_ptr<FenetrePrincipale> creerFenetrePrincipale(ContexteApplication& ctx) override {
    // The practitioner card read for real; its windows answered by the script when there is one.
    std::optional<velorand::cps::FenetresCPSQt::Script> s;
    if (script_) {
      s = velorand::cps::FenetresCPSQt::Script{
          [this](int essai) -> std::optional<QString> {
            SaisiePin r = script_->codePin(essai);
            if (r.choix != ChoixPin::Valider) return std::nullopt;
            return r.pin;
          },
          [this](const QString& q, const QString& p) { return script_->saisie(q, p); },
          {}};  // the replaced practitioner's choice stays a window
    }
    fenetresCPS_ = std::make_unique<velorand::cps::FenetresCPSQt>(std::move(s));
    velorand::shell::Aires aires;
    auto feuille = std::make_unique<velorand::FeuilleSoinsFormsoin>(ctx);
    velorand::FeuilleSoinsFormsoin& formsoin = *feuille;
    // The card readings read and tick the care-sheet form's own controls.
    auto formulaire = std::make_unique<velorand::FormulaireCartesFormsoin>(ctx, feuille->modele());
    formulaire->recalculer = [c = &feuille->controleur()] { c->RecalculerFeuille(); };
    formulaire->razParcoursFormsoin = [c = &feuille->controleur()] { c->crochets().RazParcoursFormsoin(); };
    formulaire->afficherDroits = [c = &feuille->controleur()] { c->AfficherDroitsPatient(); };
    formulaireCartes_ = std::move(formulaire);
    // The rights dialogs of the form read the same boxes.
    feuille->controleur().formulaireCartes = formulaireCartes_.get();
    aires.feuille = std::move(feuille);
    aires.completer(ctx);
    // The beneficiary choice form; a scripted run takes its first line at once.
    auto vitale = std::make_unique<velorand::beneficiaires::FenetresVitaleQt>(ctx, *fenetresCPS_, script_ != nullptr);
    velorand::beneficiaires::FenetresVitaleQt& fenetresVitale = *vitale;
    fenetresVitale_ = std::move(vitale);
    auto lectures = std::make_unique<velorand::vitale::LectureCartesVitale>(ctx, *aires.feuille, *fenetresCPS_,
                                                                           *formulaireCartes_, *fenetresVitale_);
    // The pricing's coverage of a card of the oldest layout re-reads the rights through it.
    formsoin.controleur().relectureDroits = &lectures->vitale();
    aires.cartes = std::move(lectures);
    // The invoice check's SRT control lists its errors in the CCAM control window.
    velorand::facturation::DefinirFenetreErreursSRT([](velorand::ContexteApplication& c) {
      return std::make_unique<velorand::facturation::FenetreErreursSRTModale>(c.fichierinilocal, nullptr);
    });
    // The save command of the form, over the card area and the invoice storage; the drafts.
    branchement_ = std::make_unique<velorand::BranchementFeuille>(ctx, formsoin.controleur(), *formulaireCartes_,
                                                                  *aires.cartes);
    fenetresVitale.recharger = [b = branchement_.get()](qint32 numero) { b->RechargerBrouillon(numero); };
    auto fenetre = std::make_unique<velorand::shell::FrmMain>(ctx, std::move(aires));
    // The save's card re-reads run on the main window's polling timers.
    branchement_->lectures().minuterieCPS = &fenetre->minuteries().timercps;
    branchement_->lectures().minuterieVitale = &fenetre->minuteries().timervitale;
    velorand::shell::MenuPrincipal& menu = fenetre->menu();
    velorand::BrancherCommandesFeuille(
        ctx, formsoin.controleur(),
        {[&menu](const QString& nom, std::function<void()> c) { menu.brancher(nom, std::move(c)); },
         [&menu](const QString& nom, bool actif) { menu.activer(nom, actif); }},
        fenetre.get());
    return fenetre;
  }

  SaisieLogin login(int essai) override {
    if (script_) return script_->login(essai);
    return {};
  }

 private:
  ContexteApplication& ctx_;
  ScriptReponses* script_;
  std::unique_ptr<velorand::cps::FenetresCPSQt> fenetresCPS_;
  std::unique_ptr<velorand::FormulaireCartes> formulaireCartes_;
  std::unique_ptr<velorand::vitale::FenetresVitale> fenetresVitale_;
  std::unique_ptr<velorand::BranchementFeuille> branchement_;
};

// The workspace of a run, decided here once: the folder whose etc/ holds the
// main INI of the command line, else the default one (velorand/workspace.h).
QString racineEspace(const QString& ligneCommande) {
  if (!ligneCommande.isEmpty()) {
    const QDir dossier = QFileInfo(ligneCommande).absoluteDir();
    if (dossier.dirName() == QLatin1String("etc")) return QFileInfo(dossier.absolutePath()).absolutePath();
  }
  return QFile::decodeName(QByteArray::fromStdString(velorand::workspace::root()));
}

}  // namespace

int main(int argc, char** argv) {
  velorand::shell::ApplicationVelorand application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velorand"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/velorand/velorand.png")));
  velorand::shell::ChargerTraductionsQt();

  // The whole command line, as the program was given it.
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  const QString ligneCommande = arguments.join(QLatin1Char(' '));

  const QString racine = racineEspace(ligneCommande);
  // The service library (another deliverable) finds the workspace through it.
  setenv("VELORAND_WORKSPACE", QFile::encodeName(racine).constData(), 1);
  // Bases, logs, traces and mail of the workspace: its user's only.
  if (!velorand::workspace::makePrivate())
    std::fprintf(stderr, "Velorand : l'espace de travail %s n'a pas pu être réservé à l'utilisateur\n",
                 QFile::encodeName(racine).constData());

  std::unique_ptr<ScriptReponses> script = ScriptReponses::depuisEnvironnement();
  velorand::DialoguesQt dialoguesQt;
  velorand::Dialogues& dialogues = script ? static_cast<velorand::Dialogues&>(*script) : dialoguesQt;
  ContexteApplication ctx(dialogues, racine);
  // The care-sheet form prices its acts through the pricing area.
  velorand::pricing::BrancherTarificationFeuille();
  // The invoice check asks the portable terminal's rule of the transmission area.
  velorand::facturation::DefinirRegleTLA(&velorand::transmission::PraticienAutoriseTLA);
  // The invoice description's "Visualiser les erreurs" opens the mailboxes' error list.
  velorand::facturation::DefinirListeErreursFacture(&velorand::transmission::boites::AfficherErreursFacture);
  // The transmission log window: loaded by its first line, unloaded at every run's end.
  velorand::FenetreJournal fenetreJournal;
  ctx.miroirJournal = &fenetreJournal;
  FenetresDemarrageQt fenetres(ctx, script.get());
  application.signalerVers(&ctx);

  velorand::shell::ResultatDemarrage resultat =
      velorand::shell::Main(ctx, fenetres, ligneCommande, QCoreApplication::applicationFilePath());
  if (!resultat.fenetreprincipale) return resultat.code;
  if (script && script->quitter()) {
    FenetrePrincipale* fenetre = resultat.fenetreprincipale.get();
    QTimer::singleShot(0, [fenetre] { fenetre->Quitter(); });
  }
  return QApplication::exec();
}
