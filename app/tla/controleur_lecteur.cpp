/*
 * Runs the window for the card reader and the portable terminals: ModeleLecteur declares the
 * controls and their starting state, and ControleurLecteur ties their events to library calls and
 * writes the results back into the model. charger comes first, because the library version it
 * reads decides which clock controls may be enabled. Operations on the reader disable the buttons
 * and leave a Reactiver to bring them back on every way out. The file choices and the closing are
 * functions supplied from outside, and their commands do nothing while these are unset.
 */
#include "tla/controleur_lecteur.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "common/sablier.h"
#include "tla/lecteur.h"
#include "tla/onglet_tla.h"
#include "tla/terminal_tla.h"
#include "tla/titre_tla.h"
#include "velorand/utf8_qt.h"

#include <QCoreApplication>

namespace velorand::tla {

// The order matters: command2 preselects an entry by its position in this list.
QStringList FiltresLogicielLecteur() {
  return {QStringLiteral("Lecteur Monetel (*.mnt)"), QStringLiteral("Lecteur Xiring (*.xir)"),
          QStringLiteral("Lecteur Dassault (*.tel)"), QStringLiteral("Gemplus GCR750 (*.trs)"),
          QStringLiteral("Autres lecteurs (*)")};
}

ModeleLecteur::ModeleLecteur() : ModeleFormulaire({QStringLiteral("lecteur")}) {
  using G = GenreControle;
  ajouter({N(lecteur::kOnglets), G::Onglets, {}, {}, {}, {}, true,
           {QStringLiteral("Lecteur SESAM-Vitale"), QStringLiteral("TLA")}});
  ajouter({N(lecteur::kConfiguration), G::Liste});
  ajouter({N(lecteur::kLireConfiguration), G::Bouton, {}, QStringLiteral("Lecture de la configuration")});
  ajouter({N(lecteur::kEnregistrerConfiguration), G::Bouton, {}, QStringLiteral("Enregistrement de la configuration")});
  ajouter({N(lecteur::kMettreAJourDate), G::Bouton, {}, QStringLiteral("Mise à jour de la date du lecteur avec :")});
  ajouter({N(lecteur::kLegendeDate), G::Etiquette, {}, QStringLiteral("Date : ")});
  ajouter({N(lecteur::kDate), G::Texte, {}, {},
           QStringLiteral("Date à utiliser pour la mise à jour de la date (au format JJ/MM/AAAA)")});
  ajouter({N(lecteur::kLegendeHeure), G::Etiquette, {}, QStringLiteral("Heure : ")});
  ajouter({N(lecteur::kHeure), G::Texte, {}, {},
           QStringLiteral("Heure à utiliser pour la mise à jour de l'heure (au format HH:MM)")});
  ajouter({N(lecteur::kDateDeLOrdinateur), G::Bouton, {},
           QStringLiteral("Mise à jour de la date du lecteur en fonction de la date de l'ordinateur")});
  ajouter({N(lecteur::kChargerLogiciel), G::Bouton, {}, QStringLiteral("Chargement d'un nouveau logiciel lecteur")});
  ajouter({N("ongletTLA"), G::Page});
  // Starts hidden; ChargerListeTLA and a click in the grid show it while the selected row is the
  // connected terminal's.
  ajouter({N(lecteur::kTLADejaConfigure), G::Etiquette, {},
           QStringLiteral("Le TLA connecté à déjà été configuré, il apparaît en surbrillance dans la liste "
                          "ci-dessous : "),
           {}, {}, false});
  // The grid: the window draws it with its five columns.
  ajouter({N("grille"), G::Invisible});
  ajouter({N("nouveau"), G::Bouton, {}, QStringLiteral("Détecter et configurer un nouveau TLA")});
  ajouter({N("bdel"), G::Bouton, {}, QStringLiteral("Supprimer le TLA sélectionné")});
  ajouter({N(lecteur::kLegendeOperations), G::Etiquette, {}, QStringLiteral("Opérations sur le TLA connecté :")});
  ajouter({N("Inf"), G::Bouton, {}, QStringLiteral("Affichage des informations")});
  ajouter({N("majplage"), G::Bouton, {}, QStringLiteral("Changer la plage de numérotation")});
  // The position carries the meaning: entry i labels effdata(i), whose click calls
  // EffacerDonneesTLA with i + 1, so the first text goes with 1 and the last with 3. Changing the
  // order here would make a button erase something other than what it says. The three buttons
  // start hidden until touche shows them.
  const char* const effacer[] = {"Effacer les factures créées", "Effacer les factures PdT chargées",
                                 "Effacer les données bénéficiaires"};
  for (int i = 0; i < 3; ++i)
    ajouter({Indice("effdata", i), G::Bouton, {}, QString::fromUtf8(effacer[i]), {}, {}, false});
  ajouter({N(lecteur::kFermer), G::Bouton, {}, QStringLiteral("&Fermer")});
  // No row is selected yet, so there is nothing to delete.
  activer(N("bdel"), false);
  definirIndex(N(lecteur::kOnglets), 0);
}

ControleurLecteur::ControleurLecteur(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(lecteur::kLireConfiguration), Evenement::Click,
              [this] { SignalerErreurs(ctx_, {}, [&] { LireConfig(); }); });
  m_.brancher(N(lecteur::kEnregistrerConfiguration), Evenement::Click, [this] { command6(); });
  m_.brancher(N(lecteur::kMettreAJourDate), Evenement::Click, [this] { command4(); });
  m_.brancher(N(lecteur::kDateDeLOrdinateur), Evenement::Click, [this] {
    MiseAJourDateLecteur(QDateTime::currentDateTime());
    LireConfig();
  });
  m_.brancher(N(lecteur::kChargerLogiciel), Evenement::Click, [this] { command2(); });
  m_.brancher(N(lecteur::kFermer), Evenement::Click, [this] {
    if (fermer) fermer();
  });
  // The terminal list is loaded when tab 1 is clicked, not when the window opens, so a user who
  // stays on the reader tab does not wait for a terminal.
  m_.brancher(N(lecteur::kOnglets), Evenement::Click, [this] {
    if (m_.c(N(lecteur::kOnglets)).index == 1) ChargerListeTLA();
  });
  m_.brancher(N("grille"), Evenement::Click, [this] {
    const int r = m_.c(N("grille")).index;
    // Deleting needs a selected row in a grid that has rows. For the notice, r >= 0 matters
    // because no selection and no connected row are both -1 and would otherwise count as a match.
    m_.activer(N("bdel"), r >= 0 && !m_.c(N("grille")).elements.isEmpty());
    m_.montrer(N(lecteur::kTLADejaConfigure), r >= 0 && r == ligneTLAconnecte_);
  });
  m_.brancher(N("nouveau"), Evenement::Click, [this] {
    if (DetecterNouveauTLA(ctx_)) ChargerListeTLA();
  });
  m_.brancher(N("bdel"), Evenement::Click, [this] { supprimer(); });
  m_.brancher(N("Inf"), Evenement::Click, [this] { TLA_AfficherInformations(ctx_); });
  m_.brancher(N("majplage"), Evenement::Click, [this] {
    if (ChangerPlageTLA(ctx_)) ChargerListeTLA();
  });
  m_.brancher(N("effdata"), Evenement::Click,
              [this](const QString& nom) { EffacerDonneesTLA(ctx_, ModeleFormulaire::Tableau(nom).second + 1); });
}

void ControleurLecteur::charger() {
  // A library that cannot be reached counts as the oldest; the configuration
  // read below says its error.
  try {
    versionbibliotheque_ = ctx_.orvosv32.ORVOSV_VersionNumber();
  } catch (const Erreur&) {
    versionbibliotheque_ = 0;
  }
  const QDateTime maintenant = QDateTime::currentDateTime();
  m_.definirTexte(N(lecteur::kDate), maintenant.toString(QStringLiteral("dd/MM/yyyy")));
  m_.definirTexte(N(lecteur::kHeure), maintenant.toString(QStringLiteral("HH:mm")));
  // Must follow the version read above: activerboutons compares versionbibliotheque_ to decide on
  // the clock controls.
  activerboutons(true);
  m_.montrer(N("ongletTLA"), ctx_.parametres.tlaactif);
  SignalerErreurs(ctx_, {}, [&] { LireConfig(); });
}

// Works in two passes: the first gives each listed control the wanted state, the second turns the
// clock controls off again with an older library. Even activerboutons(true) therefore leaves them
// disabled there.
void ControleurLecteur::activerboutons(bool actif) {
  for (const char* nom : {lecteur::kLireConfiguration, lecteur::kMettreAJourDate, lecteur::kDateDeLOrdinateur, lecteur::kChargerLogiciel, lecteur::kFermer, lecteur::kDate, lecteur::kHeure, lecteur::kLegendeDate, lecteur::kLegendeHeure})
    m_.activer(N(nom), actif);
  // The clock needs the 2.70 library.
  if (versionbibliotheque_ < VersionDateLecteur)
    for (const char* nom : {lecteur::kDateDeLOrdinateur, lecteur::kMettreAJourDate, lecteur::kDate, lecteur::kHeure, lecteur::kLegendeDate, lecteur::kLegendeHeure}) m_.activer(N(nom), false);
}

void ControleurLecteur::LireConfig() {
  m_.viderListe(N(lecteur::kConfiguration));
  // Lets the emptied list be painted before the read, which holds the window until it returns.
  QCoreApplication::processEvents();
  const Sablier sablier;
  activerboutons(false);
  // The buttons come back whatever happens (a library that cannot be reached
  // raises: said by the caller, the tab not left locked).
  const Reactiver reactiver{*this};
  // If this raises, the list stays empty, while the date, the time and the manufacturer keep their
  // earlier values.
  const ConfigurationLecteur c = tla::LireConfig(ctx_, versionbibliotheque_);
  for (const QString& l : c.lignes) m_.ajouterElement(N(lecteur::kConfiguration), l);
  // A read that names no manufacturer keeps the last one known, which command2 uses to preselect
  // the file filter.
  if (!c.constructeur.isEmpty()) constructeurlecteur_ = c.constructeur;
  // The date decides for both fields: when the reader gives none, the date and time already shown
  // stay.
  if (!c.date.isEmpty()) {
    m_.definirTexte(N(lecteur::kDate), c.date);
    m_.definirTexte(N(lecteur::kHeure), c.heure);
  }
}

// Writes the lines as the list shows them now, without asking the reader again. An empty list is
// not refused here.
void ControleurLecteur::EnregistrerConfiguration(const QString& chemin) {
  if (!EcrireRapportConfiguration(chemin, m_.c(N(lecteur::kConfiguration)).elements)) {
    ctx_.dialogues.message(Titre, QStringLiteral("Impossible d'enregistrer le fichier ") + chemin,
                           Dialogues::Icone::Exclamation);
    return;
  }
  ctx_.dialogues.message(
      Titre, QStringLiteral("La configuration du lecteur de cartes a été enregistrée dans le fichier ") + chemin + u'.',
      Dialogues::Icone::Information);
}

void ControleurLecteur::command6() {
  if (!choisirEnregistrement) return;
  const QString chemin = choisirEnregistrement(QStringLiteral("Enregistrement de la configuration dans un fichier"),
                                               QCoreApplication::applicationDirPath() +
                                                   QStringLiteral("/ConfigLecteur.txt"),
                                               QStringLiteral("Fichiers texte (*.txt)"));
  if (chemin.isEmpty()) return;  // cancelled: nothing written, nothing said
  EnregistrerConfiguration(chemin);
}

void ControleurLecteur::command4() {
  const QDateTime d = DateSaisie(m_.c(N(lecteur::kDate)).texte, m_.c(N(lecteur::kHeure)).texte);
  // An entry that DateSaisie cannot turn into a date stops here, before the reader is touched.
  if (!d.isValid()) {
    ctx_.dialogues.message(Titre, QStringLiteral("Date et heure invalide..."), Dialogues::Icone::Information);
    return;
  }
  MiseAJourDateLecteur(d);
  // Read again whatever the user answered, so the fields return to the reader's own date and time
  // when it gives them.
  LireConfig();
}

void ControleurLecteur::MiseAJourDateLecteur(const QDateTime& moment) {
  activerboutons(false);
  const Reactiver reactiver{*this};
  const Sablier sablier;
  // The disabled buttons are not the only barrier: this test keeps ORVOSV_MajDateLecteur from
  // being called with an older library, whichever way the method was reached.
  if (versionbibliotheque_ < VersionDateLecteur) {
    ctx_.dialogues.message(Titre,
                           QStringLiteral("La bibliothèque ORVOSV32.DLL installée sur votre machine ne permet pas de "
                                          "mettre à jour la date du lecteur.\r\nInstallez une version 2.70 (ou "
                                          "supérieure) de cette DLL."),
                           Dialogues::Icone::Exclamation);
  } else if (ctx_.dialogues.message(
                 Titre,
                 QStringLiteral("La date et l'heure de votre lecteur vont être mises à jour avec les valeurs suivantes : ") +
                     moment.toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
                     QStringLiteral("\r\rIl est possible que votre lecteur vous demande de confirmer la mise à jour.\r\r"
                                    "Etes-vous sûr de vouloir continuer ?"),
                 Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 0) == Dialogues::Oui) {
    const int code = ctx_.orvosv32.ORVOSV_MajDateLecteur(ctx_.cartes.ressourcevitale, DateLecteur(moment), 12);
    // Only a failure is announced; after a success the new date shows through the LireConfig that
    // the callers run next.
    if (code != 0)
      ctx_.dialogues.message(Titre,
                             QStringLiteral("La fonction de téléchargement du lecteur a retourné l'erreur suivante : ") +
                                 TexteErreurDateLecteur(code),
                             Dialogues::Icone::Exclamation);
  }
}

void ControleurLecteur::command2() {
  if (!choisirLogiciel) return;
  // FiltreLogicielLecteur counts from 1 and the filter list from 0, hence the - 1: a result of 2
  // becomes 1, the second entry of FiltresLogicielLecteur.
  const QString chemin = choisirLogiciel(QStringLiteral("Chargement du logiciel lecteur"),
                                         QCoreApplication::applicationDirPath(), FiltresLogicielLecteur(),
                                         FiltreLogicielLecteur(constructeurlecteur_) - 1);
  if (chemin.isEmpty()) return;
  activerboutons(false);
  const Reactiver reactiver{*this};
  int code = 0;
  try {
    code = ctx_.orvosv32.ORVOSV_ChargerApplication(ctx_.cartes.ressourcevitale, QString::fromLatin1("\x01\xFF\xFF", 3),
                                                   QString(), chemin);
  } catch (const Erreur&) {
    // The library cannot be reached or cannot load software.
    activerboutons(true);
    ctx_.dialogues.message(Titre,
                           QStringLiteral("La bibliothèque ORVOSV32.DLL installée sur votre machine ne permet pas de "
                                          "télécharger le logiciel lecteur.\r\nInstallez une version 2.21 (ou "
                                          "supérieure) de cette DLL."),
                           Dialogues::Icone::Exclamation);
    return;
  }
  GestionErreurSV(ctx_, code, true);
  // A failure is told in two steps: GestionErreurSV handles the library's code, then this box says
  // that the reader keeps its present software.
  if (code != 0)
    ctx_.dialogues.message(Titre,
                           QStringLiteral("La fonction de téléchargement du lecteur a retourné une erreur.\r\n"
                                          "Le logiciel lecteur n'a pas été mis à jour..."),
                           Dialogues::Icone::Exclamation);
}

void ControleurLecteur::ChargerListeTLA() {
  const QList<LigneTLA> lignes = tla::ChargerListeTLA(ctx_);
  const qint32 connecte = TLA_IdentifierConnecte(ctx_);
  // The selection and the connected row are reset before the refill, so neither index points to a
  // row that is gone.
  m_.definirIndex(N("grille"), -1);
  m_.viderListe(N("grille"));
  ligneTLAconnecte_ = -1;
  int ligneConnectee = -1;
  for (const LigneTLA& l : lignes) {
    // The size before the append is the index the new row is about to take: with two rows already
    // in the grid, the third gets index 2.
    if (l.codeTLA == connecte) ligneConnectee = m_.c(N("grille")).elements.size();
    m_.ajouterElement(N("grille"), l.colonnes.join(u'\t'), l.codeTLA);
  }
  // These buttons act on the connected terminal, not on the selected row, so they depend on
  // connecte alone: a terminal that answers but is not in the list still enables them, and -1
  // disables them all.
  for (const QString& nom : {N("Inf"), N("majplage"), Indice("effdata", 0), Indice("effdata", 1), Indice("effdata", 2)})
    m_.activer(nom, connecte != -1);
  ligneTLAconnecte_ = ligneConnectee;
  // The connected terminal's row becomes the selection, or none does when it is not listed. The
  // notice and the delete button are then set to match, as the grid's click handler would set
  // them.
  m_.definirIndex(N("grille"), ligneConnectee);
  m_.montrer(N(lecteur::kTLADejaConfigure), ligneConnectee >= 0);
  m_.activer(N("bdel"), ligneConnectee >= 0);
}

void ControleurLecteur::supprimer() {
  // The row's own codeTLA, kept with it.
  const EtatControle& g = m_.c(N("grille"));
  const int r = g.index;
  // No selection (-1), or an index beyond the stored codes, ends here without a box.
  if (r < 0 || r >= g.donnees.size()) return;
  // The code and the columns are copied out first, because ChargerListeTLA empties the list that g
  // refers to.
  LigneTLA l;
  l.codeTLA = g.donnees[r].toInt();
  l.colonnes = g.elements[r].split(u'\t');
  if (SupprimerTLA(ctx_, l)) ChargerListeTLA();
}

void ControleurLecteur::touche(QChar c) {
  // Keys count only while the TLA tab is in front and its page is shown; others do not reach
  // saisiecode_.
  if (m_.c(N(lecteur::kOnglets)).index != 1 || !m_.c(N("ongletTLA")).visible) return;
  // saisiecode_ carries the entry from one key to the next; nothing changes on screen until
  // CodeEffacement answers true.
  if (!CodeEffacement(saisiecode_, c)) return;
  // Each button flips its own visibility, so entering the code a second time hides the three
  // again.
  for (int i = 0; i < 3; ++i) m_.montrer(Indice("effdata", i), !m_.c(Indice("effdata", i)).visible);
}

}  // namespace velorand::tla
