/*
 * Shows the personal acts in two lists, those left out of the act list and those in it, and moves
 * acts from one to the other. The buttons and the double click both end in deplacer, which stores
 * the change and then reads both lists again, so the display follows what is stored. For each
 * list, the acts, the displayed lines and the selection flags share one index and have to be
 * rebuilt together.
 */
#include "acts/fenetres/controleur_param_liste.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "velorand/utf8_qt.h"

namespace velorand::acts {

ModeleParamListe::ModeleParamListe() : ModeleFormulaire({QStringLiteral("paramListeActes")}) {
  using G = GenreControle;
  ajouter({N(paramliste::kLegendeHorsListe), G::Etiquette, {}, QStringLiteral("Actes personnels non présents dans la liste :")});
  ajouter({N(paramliste::kLegendeDansListe), G::Etiquette, {}, QStringLiteral("Actes personnels présents dans la liste:")});
  ajouter({N(paramliste::kActesHorsListe), G::Liste, {}, {}, QStringLiteral("Double-cliquez sur un acte pour l'ajouter à la liste")});
  ajouter({N(paramliste::kActesDansListe), G::Liste, {}, {}, QStringLiteral("Double-cliquez sur un acte pour le retirer de la liste")});
  ajouter({N(paramliste::kAjouter),
           G::Bouton,
           {},
           QStringLiteral(">>> Ajouter >>>"),
           QStringLiteral("Ajouter ces actes à la liste des actes personnels")});
  ajouter({N(paramliste::kEnlever),
           G::Bouton,
           {},
           QStringLiteral("<<< Enlever <<<"),
           QStringLiteral("Enlever ces actes de la liste des actes personnels")});
  ajouter({N(paramliste::kFermer), G::Bouton, {}, QStringLiteral("Fermer")});
  ajouter({N("Label3"),
           G::Etiquette,
           {},
           QStringLiteral("Maintenez la touche <Ctrl> appuyée pour sélectionner plusieurs actes.")});
  ajouter({N("Label4"),
           G::Etiquette,
           {},
           QStringLiteral("Maintenez la touche <Maj> appuyée pour sélectionner d'un acte à un autre.")});
}

ControleurParamListe::ControleurParamListe(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(paramliste::kFermer), Evenement::Click, [this] {
    if (fermer) fermer();
  });
  m_.brancher(N(paramliste::kAjouter), Evenement::Click, [this] {
    QList<ActeListe> actes;
    // Bounded by both sizes, as the flags belong to the model and the acts to the controller. The
    // acts are gathered first because deplacer replaces cles1_.
    for (int k = 0; k < cles1_.size() && k < m_.selection1.size(); ++k)
      if (m_.selection1[k]) actes << cles1_[k];
    deplacer(1, actes);
  });
  m_.brancher(N(paramliste::kEnlever), Evenement::Click, [this] {
    QList<ActeListe> actes;
    for (int k = 0; k < cles2_.size() && k < m_.selection2.size(); ++k)
      if (m_.selection2[k]) actes << cles2_[k];
    deplacer(2, actes);
  });
  // Entering one list clears the other's selection, so the two move buttons are not left enabled
  // together.
  m_.brancher(N(paramliste::kActesHorsListe), Evenement::GotFocus, [this] {
    m_.selection2.fill(false);
    if (m_.selectionsChangees) m_.selectionsChangees();
    MAJboutons();
  });
  m_.brancher(N(paramliste::kActesDansListe), Evenement::GotFocus, [this] {
    m_.selection1.fill(false);
    if (m_.selectionsChangees) m_.selectionsChangees();
    MAJboutons();
  });
}

void ControleurParamListe::Load() {
  RechargerListes();
  MAJboutons();
}

void ControleurParamListe::RechargerListes() {
  // The first items shown before the lists are emptied.
  const int premiers[2] = {m_.premier1, m_.premier2};
  cles1_ = ActesListe(ctx_, true);
  cles2_ = ActesListe(ctx_, false);
  for (int liste : {1, 2}) {
    const QList<ActeListe>& cles = liste == 1 ? cles1_ : cles2_;
    const QString nom = liste == 1 ? N(paramliste::kActesHorsListe) : N(paramliste::kActesDansListe);
    m_.viderListe(nom);
    for (const ActeListe& a : cles) m_.ajouterElement(nom, LigneParametrage(a));
    // New flags, all false and as many as the acts: after a move the old positions would point at
    // other acts.
    m_.selection(liste) = QList<bool>(cles.size(), false);
    int& premier = liste == 1 ? m_.premier1 : m_.premier2;
    // Keeps the scroll position within the new length: a list shown from index 4 that shrinks from
    // 5 acts to 4 is shown from index 3. An empty list gives 0.
    premier = qBound(0, premiers[liste - 1], qMax(0, static_cast<int>(cles.size()) - 1));
  }
  if (m_.selectionsChangees) m_.selectionsChangees();
}

void ControleurParamListe::MAJboutons() {
  m_.activer(N(paramliste::kAjouter), m_.selection1.contains(true));
  m_.activer(N(paramliste::kEnlever), m_.selection2.contains(true));
}

// An index outside the list is ignored. The buttons are not refreshed here; they follow at the
// next MAJboutons.
void ControleurParamListe::Selectionner(int liste, int k, bool choisi) {
  QList<bool>& s = m_.selection(liste);
  if (k >= 0 && k < s.size()) s[k] = choisi;
}

void ControleurParamListe::DoubleClic(int liste, int k) {
  const QList<ActeListe>& cles = liste == 1 ? cles1_ : cles2_;
  if (k < 0 || k >= cles.size()) return;
  // Moves this one act whatever is selected. The braces copy it into a list of its own, so it
  // survives the reload that replaces cles.
  deplacer(liste, {cles[k]});
}

void ControleurParamListe::deplacer(int liste, const QList<ActeListe>& actes) {
  // From the left list into the list (pasliste false), from the right out of it.
  SignalerErreurs(ctx_, QStringLiteral("paramListeActes"), [&] { DefinirPasliste(ctx_, actes, liste == 2); });
  // Reads both lists again instead of moving lines by hand, which also clears the selection and
  // keeps the order given by ActesListe.
  RechargerListes();
}

}  // namespace velorand::acts
