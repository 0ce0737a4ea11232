/*
 * Runs the utility entries of the main menu, among them the table imports, the forced
 * re-processing of returns, the shift of invoice numbers and the exports, and connects them to the
 * menu. The closures ask for the file or number and pass it on, so the functions ending in _Click
 * open no input box themselves. Both connecting functions wrap each command in SignalerErreurs and
 * keep pointers to the context and the table windows, which must outlive the menu's use of them.
 */
#include "shell/fenetres/commandes_outils.h"

#include "common/journal.h"
#include "common/profil.h"
#include "common/programmes.h"
#include "shell/commandes/outils_externes.h"
#include "shell/commandes/retours_forces.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/fenetres/sablier.h"
#include "shell/imports/imports_gie.h"
#include "shell/teleservices/teleservices.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/boites/visuarl.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace velorand::shell {

namespace {

const QString kTitre = QStringLiteral("Velorand");

QString choisirCsv(ContexteApplication& ctx, QWidget* fenetre, const QString& titre, const QString& filtre) {
  const QString dossier = QDir(ctx.espace.racine).filePath(QStringLiteral("orgadest"));
  // The dialog opens in orgadest under the root when that directory exists, otherwise in the root
  // itself.
  const QString f = QFileDialog::getOpenFileName(fenetre, titre, QFileInfo(dossier).isDir() ? dossier : ctx.espace.racine, filtre);
  // Cancel, a directory or a file that is gone all give an empty string, which the import
  // functions take as nothing to do.
  return (!f.isEmpty() && QFileInfo(f).isFile()) ? f : QString();
}

// Cancel and an empty answer both come back as an empty string, so a caller cannot tell them
// apart.
QString saisir(QWidget* fenetre, const QString& titre, const QString& invite, const QString& defaut) {
  bool ok = false;
  const QString r = QInputDialog::getText(fenetre, titre, invite, QLineEdit::Normal, defaut, &ok);
  return ok ? r : QString();
}

}  // namespace

void importorgadest_Click(ContexteApplication& ctx, QWidget*, const QString& fichier) {
  if (fichier.isEmpty() || !QFileInfo::exists(fichier)) return;  // anything else is refused in words by the reading
  // Declared outside the block so that the Sablier is gone before the result is shown.
  imports::ResultatImport r;
  {
    Sablier s;
    r = imports::ImporterOrgadest(*ctx.bases, fichier, [&](const QString& ligne) {
      // The override cursor is removed while the question is on screen and set again afterwards.
      // The two calls must stay paired, because Qt stacks override cursors and the Sablier is
      // still alive here. OK gives true to the import, Cancel false.
      QApplication::restoreOverrideCursor();
      const auto reponse = ctx.dialogues.message(kTitre, QStringLiteral("Pas d'importation de la ligne : ") + ligne,
                                                 Dialogues::Icone::Aucune, Dialogues::Boutons::OkAnnuler);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      return reponse == Dialogues::Ok;
    });
  }
  // A stopped import shows two messages, this one and then its result.
  if (r.arrete) ctx.dialogues.message(kTitre, imports::MessageImportArrete());
  ctx.dialogues.message(kTitre, r.message);
}

void impcorrespgie_Click(ContexteApplication& ctx, QWidget*, const QString& fichier) {
  if (fichier.isEmpty() || !QFileInfo::exists(fichier)) return;  // anything else is refused in words by the reading
  imports::ResultatImport r;
  {
    Sablier s;
    r = imports::ImporterCorrespondances(*ctx.bases, fichier);
  }
  ctx.dialogues.message(kTitre, r.message);
}

// Asks twice before anything is reset; any answer other than Oui ends the command. critere is
// called only for RSP and only after both confirmations, so its input box does not open for a
// refused command. The ARL entry can therefore pass an empty function, which would throw if it
// were called.
void ForcerRetours(ContexteApplication& ctx, bool rsp, const std::function<QString()>& critere) {
  const QString avertissement =
      rsp ? QStringLiteral("Attention : cette fonction permet de forcer le retraitement des Rejets, Signalements, Paiements déjà traités.")
          : QStringLiteral("Attention : cette fonction permet de forcer le retraitement des ARL déjà traités.");
  if (ctx.dialogues.message(kTitre,
                            avertissement + QStringLiteral("\rElle ne doit pas jamais être utilisée sans l'aval du Support "
                                                           "Technique Velorand.\r\rEtes-vous sûr de vouloir continuer ?"),
                            Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  QString seconde = QStringLiteral("Etes-vous vraiment sûr de vouloir continuer ?");
  if (rsp) {
    // A file purged from its mailbox is not received again: its returns are lost to the re-processing.
    const int absents = commandes::RspTraitesAbsents(*ctx.bases);
    // The warning is put in front of the question: with 3 absent files the text begins with "3
    // fichier(s) RSP"; with none the question stays as it is.
    if (absents > 0)
      seconde = QStringLiteral("%1 fichier(s) RSP déjà traité(s) ne sont plus sur le disque : leurs retours ne seront pas "
                               "retraités.\r\r")
                    .arg(absents) +
                seconde;
  }
  if (ctx.dialogues.message(kTitre, seconde, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui) return;
  const QString c = rsp ? critere() : QStringLiteral("ARL*");
  commandes::ForcerRetraitement(*ctx.bases, c);
  QString message;
  // The wording follows an exact, case-sensitive comparison: "RSP*" gets the general message,
  // while "RSP12*" or "rsp*" gets the last one, which names the criterion.
  if (!rsp)
    message = QStringLiteral("Le traitement des ARL a été réinitialisé. Tous les ARL présents sur votre disque\rseront "
                             "retraités lors de la prochaîne télétransmission.");
  else if (c == QLatin1String("RSP*"))
    message = QStringLiteral("Le traitement des RSP a été réinitialisé. Tous les RSP présents sur votre disque\rseront "
                             "retraités lors de la prochaîne télétransmission.\rTous les retours de paiements devront être "
                             "retraités manuellement.");
  else
    message = QStringLiteral("Le traitement de ") + c + QStringLiteral(" a été réinitialisé");
  ctx.dialogues.message(kTitre, message, Dialogues::Icone::Information);
}

void mdecalage_Click(ContexteApplication& ctx, const QString& reponse) {
  const auto n = commandes::NombreDecalage(reponse);
  // Tests whether a number was obtained at all, not whether it differs from zero.
  if (!n) {
    ctx.dialogues.message(kTitre, QStringLiteral("Entrez un nombre valide"));
    return;
  }
  const qint64 prochain = commandes::DecalerNumerosFacture(*ctx.bases, *n);
  // Zero means there is no next number to announce, so the command ends without a message.
  if (prochain == 0) return;
  ctx.dialogues.message(kTitre, QStringLiteral("Prochain numéro de feuille : ") + QString::number(prochain));
}

void BrancherCommandesTables(MenuPrincipal& menu, ContexteApplication& ctx, commandes::FenetresTables& fenetres) {
  ContexteApplication* c = &ctx;
  commandes::FenetresTables* f = &fenetres;
  QList<CommandeMenu> table;
  for (const commandes::CommandeTable& t : commandes::CommandesTables()) {
    // Each closure keeps its own copy of the name, from which ExecuterCommandeTable picks the
    // command. A row added to CommandesTables() is thus connected here without any change.
    const QString nom = QString::fromLatin1(t.entree);
    table.append({nom, [c, f, nom] { SignalerErreurs(*c, {}, [&] { commandes::ExecuterCommandeTable(*c, *f, nom); }); }});
  }
  menu.brancher(table);
}

void BrancherCommandesOutils(MenuPrincipal& menu, ContexteApplication& ctx, QWidget* fenetre,
                             commandes::FenetresTables& tables, std::function<void()> finImmediate) {
  ContexteApplication* c = &ctx;
  commandes::FenetresTables* t = &tables;
  // A command's error is reported and the window goes on.
  auto signaler = [c](std::function<void()> f) {
    return [c, f = std::move(f)] { SignalerErreurs(*c, {}, [&] { f(); }); };
  };
  auto exporter = [c, fenetre](bool b2) {
    const qint64 n = commandes::NumeroEnTete(saisir(fenetre, kTitre, QStringLiteral("Numéro de facture :"), QString()));
    // Compared as 64 bits before the casts below: 1 to 999999999 passes and fits a qint32, while
    // 1000000000 ends the command without a message.
    if (n <= 0 || n > 999999999) return;
    if (b2)
      transmission::boites::ExporterGroupesB2(*c, static_cast<qint32>(n));
    else
      transmission::boites::ExporterGroupesFacture(*c, static_cast<qint32>(n));
  };
  menu.brancher(QList<CommandeMenu>{
      {QStringLiteral("importorgadest"), signaler([c, fenetre] {
        importorgadest_Click(*c, fenetre, choisirCsv(*c, fenetre, QStringLiteral("Importer table GIE orgadest.csv"),
                                                     QStringLiteral("Fichiers csv (*.csv)")));
      })},
      {QStringLiteral("impcorrespgie"), signaler([c, fenetre] {
        impcorrespgie_Click(*c, fenetre, choisirCsv(*c, fenetre, QStringLiteral("Importer table du GIE au format CSV"),
                                                    QStringLiteral("Correspondances (cor*.*);;Fichiers csv (*.csv)")));
      })},
      {QStringLiteral("impcompgie"), signaler([t] { t->frmimptab(1); })},
      {QStringLiteral("impregroupgie"), signaler([t] { t->frmimptab(2); })},
      // The three test tables, each import telling its own result; never on the delivered reference base.
      {QStringLiteral("generertest"), signaler([c, t, fenetre] {
        const QString base = LireTexte(c->fichierinilocal, "general", "basefactu", QStringLiteral("C:\\Velorand\\bd\\sesam32.mdb"));
        // RADID32IV.MDB has 13 characters, so only the end of the path counts, in any directory
        // and any case: "d:\bases\radid32iv.mdb" is refused, while the default path, ending in
        // sesam32.mdb, goes on.
        if (base.right(13).toUpper() == QLatin1String("RADID32IV.MDB")) {
          c->dialogues.message(kTitre, QStringLiteral("Attention base de reference... generation d'une base de test impossible"));
          return;
        }
        c->dialogues.message(kTitre, QStringLiteral("Importer maintenant la table des contrats de test"));
        // 1 and 2 are the same choices as in the impcompgie and impregroupgie entries above.
        t->frmimptab(1);
        c->dialogues.message(kTitre, QStringLiteral("Importer maintenant la table des regroupements de test"));
        t->frmimptab(2);
        c->dialogues.message(kTitre, QStringLiteral("Importer maintenant la table des correspondances de test"));
        impcorrespgie_Click(*c, fenetre, choisirCsv(*c, fenetre, QStringLiteral("Importer table du GIE au format CSV"),
                                                    QStringLiteral("Correspondances (cor*.*);;Fichiers csv (*.csv)")));
        c->dialogues.message(kTitre, QStringLiteral("La base est maintenant une base d'agrément"));
      })},
      {QStringLiteral("importtts"), signaler([c] {
        // Only the request is written here and nothing is downloaded. A failed write is announced,
        // a successful one is not.
        if (!EcrireTexte(c->fichierinilocal, "telechargement", "orgadest", QStringLiteral("1")))
          c->dialogues.message(kTitre, QStringLiteral("La demande de téléchargement n'a pas pu être écrite dans ") +
                                           c->fichierinilocal, Dialogues::Icone::Exclamation);
      })},
      {QStringLiteral("forcerARL"), signaler([c] { ForcerRetours(*c, false, {}); })},
      {QStringLiteral("ForcerRSP"), signaler([c, fenetre] {
        ForcerRetours(*c, true, [fenetre] {
          return saisir(fenetre, kTitre, QStringLiteral("Entrez le critere de selection : "), QStringLiteral("RSP*"));
        });
      })},
      {QStringLiteral("mdecalage"), signaler([c, fenetre] {
        mdecalage_Click(*c, saisir(fenetre, QStringLiteral("Décalage spécial"),
                                   QStringLiteral("Entrez le nombre de fse à décaler (Entre 1 et 10000) : "), QStringLiteral("1")));
      })},
      {QStringLiteral("mnuexpfact"), signaler([exporter] { exporter(false); })},
      {QStringLiteral("mnuexpb2"), signaler([exporter] { exporter(true); })},
      {QStringLiteral("mnuHelpContents"), signaler([c] { commandes::OuvrirAide(*c); })},
      {QStringLiteral("visujournal"), signaler([c, fenetre] {
        commandes::VoirJournal(*c, [c, fenetre](const QString& chemin) { transmission::boites::OuvrirFichierLecture(*c, chemin, fenetre); });
      })},
      {QStringLiteral("mnusiteorvo"), signaler([c] { OuvrirSiteInternet(*c); })},
      {QStringLiteral("teleAM"), signaler([c] { commandes::OuvrirTeleservicesAM(*c); })},
      {QStringLiteral("mgesdmt"), signaler([c] { teleservices::DeclarationMedecinTraitant(*c); })},
      {QStringLiteral("mgeshri"), signaler([c] { teleservices::HistoriqueRemboursements(*c); })},
      {QStringLiteral("mnuvlini"), signaler([c] { commandes::RestaurerVelorandIni(*c); })},
      {QStringLiteral("mnuMaint"), signaler([c, finImmediate] {
        // finImmediate runs only after a successful launch, and may be empty, hence the second
        // test; assinst follows the same rule.
        if (commandes::LancerMaintenance(*c) && finImmediate) finImmediate();
      })},
      {QStringLiteral("assinst"), signaler([c, finImmediate] {
        if (commandes::LancerInstallation(*c) && finImmediate) finImmediate();
      })},
  });
}

}  // namespace velorand::shell
