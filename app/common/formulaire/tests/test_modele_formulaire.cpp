// The one form-state mechanism: handlers run only on a change, the options of
// a frame exclude one another, a click as a user's or as code, captions,
// focus, arrays of controls loaded and unloaded, unknown names.
#include "common/erreur.h"
#include "common/formulaire/modele_formulaire.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <functional>

namespace velorand {
namespace {

using G = GenreControle;
using R = ReglesFormulaire;

// A small form: two frames of options, a check box, a button, a text box, a
// list, a label, and one element of the array "ligne".
class Exemple : public ModeleFormulaire {
 public:
  // The base receives the rules before the first ajouter runs, which matters because those rules
  // decide where each caption is stored. The third field of an entry names its frame: Oui1 and
  // Non1 share Cadre1, while Oui2 sits alone in Cadre2, so exclusion can be tested both inside a
  // frame and across frames.
  explicit Exemple(ReglesFormulaire r = {}) : ModeleFormulaire(std::move(r)) {
    ajouter({N("Cadre1"), G::Cadre, {}, N("Accident ?")});
    ajouter({N("Oui1"), G::Option, N("Cadre1"), N("Oui")});
    ajouter({N("Non1"), G::Option, N("Cadre1"), N("Non")});
    ajouter({N("Cadre2"), G::Cadre, {}, N("ALD ?")});
    ajouter({N("Oui2"), G::Option, N("Cadre2"), N("Oui")});
    ajouter({N("Case"), G::Case, {}, N("Tiers payant")});
    ajouter({N("OK"), G::Bouton, {}, N("&OK"), N("Valider")});
    ajouter({N("Nom"), G::Texte, {}, {}});
    // Two items make 0 and 1 the valid indexes; the tests rely on 5 being out of range.
    ajouter({N("Liste"), G::Liste, {}, {}, {}, {}, true, {N("un"), N("deux")}});
    ajouter({N("Titre"), G::Etiquette, {}, N("Choix")});
    // Only the element exists as a control. The bare name "ligne" is not one, yet brancher accepts
    // it because this element belongs to that array.
    ajouter({N("ligne(0)"), G::Texte, {}, {}});
  }
};

// Every handler bound writes "event:name" to one journal.
struct Journal {
  QStringList l;
  // The handlers keep a pointer to this Journal, so it must stay alive and in place for as long as
  // the model may raise events. Binding replaces a handler already set for the same name and
  // event, so call this before binding anything of a test's own.
  void suivre(ModeleFormulaire& m, const QStringList& noms) {
    // The array is local, but each handler copies the pointer to a string literal, which outlives
    // it.
    const std::pair<Evenement, const char*> evenements[] = {{Evenement::Change, "Change"},
                                                            {Evenement::Click, "Click"},
                                                            {Evenement::GotFocus, "GotFocus"},
                                                            {Evenement::LostFocus, "LostFocus"},
                                                            {Evenement::DblClick, "DblClick"}};
    for (const QString& nom : noms)
      for (const auto& [e, texte] : evenements)
        m.brancher(nom, e, [this, texte](const QString& n) { l << QString::fromLatin1(texte) + u':' + n; });
  }
};

TEST(ModeleFormulaire, UneValeurNeLanceSonGestionnaireQueQuandElleChange) {
  Exemple m;
  Journal j;
  // Binding follows construction, so filling the form leaves nothing in the journal.
  j.suivre(m, m.noms());
  QStringList dits;
  // This callback is the notice given to the window, separate from the bound handlers; the two
  // lists are compared to show that a value change reaches both.
  m.change = [&](const QString& nom) { dits << nom; };
  m.definirTexte(N("Nom"), N("Dupont"));
  m.definirTexte(N("Nom"), N("Dupont"));
  // Case goes 0 to 1, stays at 1, then returns to 0: three writes but two clicks, since unticking
  // counts as a change as well.
  m.definirValeur(N("Case"), 1);
  m.definirValeur(N("Case"), 1);
  m.definirValeur(N("Case"), 0);
  m.definirIndex(N("Liste"), 1);
  m.definirIndex(N("Liste"), 1);
  m.definirIndex(N("Liste"), 5);  // out of the list: no selection
  // The list gives two clicks: one for index 1 and one for the fall from 1 to -1. The repeated
  // write of 1 gives none.
  EXPECT_EQ(j.l, (QStringList{N("Change:Nom"), N("Click:Case"), N("Click:Case"), N("Click:Liste"), N("Click:Liste")}));
  EXPECT_EQ(dits, (QStringList{N("Nom"), N("Case"), N("Case"), N("Liste"), N("Liste")}));
  EXPECT_EQ(m.c(N("Liste")).index, -1);
  EXPECT_EQ(m.c(N("Liste")).texte, QString());
  m.definirIndex(N("Liste"), 0);
  EXPECT_EQ(m.c(N("Liste")).texte, N("un"));  // a list's text is its selected item's

  // Properties tell the window, run no handler, and say nothing when unchanged.
  j.l.clear();
  dits.clear();
  m.activer(N("OK"), false);
  m.activer(N("OK"), false);
  m.montrer(N("Nom"), false);
  // The constructor already gave OK this same tooltip, so the call changes nothing and adds no
  // second "OK" to the notices.
  m.definirBulle(N("OK"), N("Valider"));
  m.definirRouge(N("Nom"), true);
  m.definirGras(N("Titre"), true);
  m.definirFond(N("Titre"), 255);
  EXPECT_TRUE(j.l.isEmpty());
  // OK comes from the first activer alone, Nom from hiding and reddening, Titre from bold and
  // background: seven calls, five real changes.
  EXPECT_EQ(dits, (QStringList{N("OK"), N("Nom"), N("Nom"), N("Titre"), N("Titre")}));
}

TEST(ModeleFormulaire, LesOptionsDUnCadreSExcluentEntreElles) {
  Exemple m;
  Journal j;
  j.suivre(m, m.noms());
  // Oui2 is chosen first so that an exclusion spreading beyond one frame would clear it and fail
  // the check below.
  m.definirValeur(N("Oui2"), 1);
  m.definirValeur(N("Oui1"), 1);
  // This clears Oui1 as a side effect, and that clearing must raise no Click for Oui1.
  m.definirValeur(N("Non1"), 1);
  EXPECT_EQ(m.c(N("Oui1")).valeur, 0);
  EXPECT_EQ(m.c(N("Non1")).valeur, 1);
  EXPECT_EQ(m.c(N("Oui2")).valeur, 1);  // another frame
  // Only the option chosen is clicked; one cleared by code runs nothing.
  m.definirValeur(N("Non1"), 0);
  EXPECT_EQ(j.l, (QStringList{N("Click:Oui2"), N("Click:Oui1"), N("Click:Non1")}));
}

TEST(ModeleFormulaire, UneCopieEcriteNeChangePasLOriginal) {
  // Each kind of write, on a copy and on an assigned model alike.
  const std::function<void(ModeleFormulaire&)> ecritures[] = {
      [](ModeleFormulaire& f) { f.definirValeur(N("Case"), 1); },
      [](ModeleFormulaire& f) { f.definirTexte(N("Nom"), N("DUPONT")); },
      [](ModeleFormulaire& f) { f.definirLegende(N("Titre"), N("Autre")); },
      [](ModeleFormulaire& f) { f.definirValeur(N("Oui1"), 1); },
  };
  // Each kind of write gets a fresh original, so a write that leaked into it cannot be hidden by
  // an earlier one.
  for (const auto& ecrire : ecritures) {
    Exemple original;
    const EtatControle avant = original.c(N("Case"));
    const quint64 generation = original.generation();
    // The address is kept to show that writing to a copy does not even relocate the original's
    // controls; a pointer obtained from trouver stays good while the generation is unchanged.
    const EtatControle* place = original.trouver(N("Nom"));
    Exemple copie = original;
    Exemple affecte;
    // Assignment over a form already filled is a different path from copy construction, so both
    // are exercised.
    affecte = original;
    for (ModeleFormulaire* f : {static_cast<ModeleFormulaire*>(&copie), static_cast<ModeleFormulaire*>(&affecte)}) {
      const quint64 g = f->generation();
      ecrire(*f);
      EXPECT_NE(f->generation(), g);  // its controls moved
    }
    EXPECT_EQ(original.c(N("Case")).valeur, avant.valeur);
    EXPECT_EQ(original.c(N("Nom")).texte, QString());
    EXPECT_EQ(original.legende(N("Titre")), N("Choix"));
    EXPECT_EQ(original.c(N("Oui1")).valeur, 0);
    EXPECT_EQ(original.generation(), generation);
    EXPECT_EQ(original.trouver(N("Nom")), place);
    // One round makes only one of the four writes, so a single true term shows that the write did
    // reach the copy.
    EXPECT_EQ(copie.c(N("Case")).valeur == 1 || copie.c(N("Nom")).texte == N("DUPONT") ||
                  copie.legende(N("Titre")) == N("Autre") || copie.c(N("Oui1")).valeur == 1,
              true);
  }
}

TEST(ModeleFormulaire, UnClicDeLUtilisateurOuDuCodeDuFormulaire) {
  // A row gives the starting state, the click rule, and the value and handler call expected. As a
  // user, a box at 1 goes back to 0 with a click, whereas an option at 1 stays at 1 and runs
  // nothing.
  struct Cas {
    const char* nom;
    bool actif, visible;
    R::Clics clics;
    int valeurAvant, valeurApres;
    bool clic;
  } cas[] = {
      {"OK", true, true, R::Clics::CommeUtilisateur, 0, 0, true},
      {"OK", false, true, R::Clics::CommeUtilisateur, 0, 0, false},
      {"OK", true, false, R::Clics::CommeUtilisateur, 0, 0, false},
      {"Case", true, true, R::Clics::CommeUtilisateur, 0, 1, true},
      {"Case", true, true, R::Clics::CommeUtilisateur, 1, 0, true},
      {"Case", false, true, R::Clics::CommeUtilisateur, 1, 1, false},
      {"Oui1", true, true, R::Clics::CommeUtilisateur, 0, 1, true},
      {"Oui1", true, true, R::Clics::CommeUtilisateur, 1, 1, false},
      // The form's code raises the handler whatever the control's state, changing no value.
      {"OK", false, false, R::Clics::CommeCode, 0, 0, true},
      {"Case", true, true, R::Clics::CommeCode, 0, 0, true},
  };
  for (const Cas& x : cas) {
    R r;
    r.clics = x.clics;
    Exemple m(r);
    const QString nom = N(x.nom);
    // The starting value is set before the journal is bound, because this write itself raises a
    // Click that must not be counted. Zero needs no write, being the value a new control has.
    if (x.valeurAvant) m.definirValeur(nom, x.valeurAvant);
    m.activer(nom, x.actif);
    m.montrer(nom, x.visible);
    Journal j;
    j.suivre(m, m.noms());
    m.cliquer(nom);
    EXPECT_EQ(m.c(nom).valeur, x.valeurApres) << x.nom;
    // The whole journal is compared, so a second call or an event from another control fails too.
    EXPECT_EQ(j.l, x.clic ? QStringList{N("Click:") + nom} : QStringList()) << x.nom << ' ' << x.actif << x.visible;
  }
  // declencher is the code's way, whatever the rules.
  Exemple m;
  m.activer(N("OK"), false);
  Journal j;
  j.suivre(m, {N("OK")});
  m.declencher(N("OK"), Evenement::Click);
  // A double click also reaches its handler here although OK is disabled.
  m.doubleCliquer(N("OK"));
  EXPECT_EQ(j.l, (QStringList{N("Click:OK"), N("DblClick:OK")}));
}

TEST(ModeleFormulaire, LegendesDansLeTexteOuAPart) {
  R apart;
  apart.legendes = R::Legendes::DansLegende;
  // Both forms are built by the same constructor, so any difference between them comes from the
  // caption rule alone.
  Exemple texte, legende(apart);
  // In the text: one text a control shows.
  EXPECT_EQ(texte.c(N("Cadre1")).texte, N("Accident ?"));
  // The ampersand is stored as given, not stripped.
  EXPECT_EQ(texte.c(N("OK")).texte, N("&OK"));
  EXPECT_EQ(texte.c(N("OK")).bulle, N("Valider"));
  texte.definirLegende(N("Case"), N("Tiers payant AMO"));
  EXPECT_EQ(texte.c(N("Case")).texte, N("Tiers payant AMO"));
  // Apart: a label's caption is its text, the others' their legende.
  EXPECT_EQ(legende.c(N("Cadre1")).legende, N("Accident ?"));
  // The caption must not appear in both places, or code reading texte would mistake it for
  // content.
  EXPECT_EQ(legende.c(N("Cadre1")).texte, QString());
  EXPECT_EQ(legende.c(N("Titre")).texte, N("Choix"));
  legende.definirLegende(N("Case"), N("Tiers payant AMO"));
  legende.definirLegende(N("Titre"), N("Autre choix"));
  EXPECT_EQ(legende.c(N("Case")).legende, N("Tiers payant AMO"));
  EXPECT_EQ(legende.c(N("Case")).texte, QString());
  EXPECT_EQ(legende.c(N("Titre")).texte, N("Autre choix"));
  // A caption is not typed: no Change.
  Journal j;
  j.suivre(texte, texte.noms());
  // In this mode the caption lands in the same field as typed text, so the absence of Change has
  // to come from the method called, not from the field written.
  texte.definirLegende(N("Titre"), N("Autre"));
  EXPECT_TRUE(j.l.isEmpty());
}

TEST(ModeleFormulaire, LeFocusPasseDUnControleAuSuivant) {
  Exemple m;
  Journal j;
  j.suivre(m, m.noms());
  m.donnerFocus(N("Nom"));
  // Giving focus to the control that already has it raises nothing, neither a loss nor a second
  // gain.
  m.donnerFocus(N("Nom"));
  // Nom loses focus before Liste gains it, so a leaving handler runs ahead of the entering one.
  m.donnerFocus(N("Liste"));
  EXPECT_EQ(m.focus(), N("Liste"));
  m.quitter(N("Liste"));
  EXPECT_EQ(m.focus(), QString());
  EXPECT_EQ(j.l, (QStringList{N("GotFocus:Nom"), N("LostFocus:Nom"), N("GotFocus:Liste"), N("LostFocus:Liste")}));
}

TEST(ModeleFormulaire, LeGestionnaireDUnTableauSertChaqueElementCharge) {
  Exemple m;
  QStringList l;
  // Bound before ligne(1) is loaded: the array's handler is found when the event occurs, so later
  // elements need no binding of their own.
  m.brancher(N("ligne"), Evenement::Change, [&](const QString& nom) { l << nom; });
  QStringList dits;
  m.change = [&](const QString& nom) { dits << nom; };
  m.chargerElement({N("ligne(1)"), G::Texte, {}, {}});
  m.chargerElement({N("ligne(1)"), G::Texte, {}, {}});  // already there
  // Loading notifies once with an empty name, meaning that the set of controls changed rather than
  // one control. Loading an existing element is silent.
  EXPECT_EQ(dits, QStringList{QString()});
  // The shared handler receives the element's full name, which is how it tells ligne(1) from
  // ligne(0).
  m.definirTexte(N("ligne(1)"), N("x"));
  m.definirTexte(N("ligne(0)"), N("y"));
  // An element's own handler goes before the array's.
  m.brancher(N("ligne(0)"), Evenement::Change, [&] { l << N("propre"); });
  m.definirTexte(N("ligne(0)"), N("z"));
  EXPECT_EQ(l, (QStringList{N("ligne(1)"), N("ligne(0)"), N("propre")}));
  // The element is unloaded while focused, to show that focus does not keep the name of a control
  // that is gone.
  m.donnerFocus(N("ligne(1)"));
  m.dechargerElement(N("ligne(1)"));
  EXPECT_FALSE(m.existe(N("ligne(1)")));
  EXPECT_EQ(m.focus(), QString());
  EXPECT_FALSE(m.noms().contains(N("ligne(1)")));
  EXPECT_EQ(ModeleFormulaire::Tableau(N("ligne(12)")), std::make_pair(N("ligne"), 12));
  // An index that is not a number leaves the name whole with -1, so such a control is never taken
  // for an array element.
  EXPECT_EQ(ModeleFormulaire::Tableau(N("ligne(x)")), std::make_pair(N("ligne(x)"), -1));
  EXPECT_EQ(Indice("ligne", 3), N("ligne(3)"));
}

// Each event goes to its own handler: the element's for that event, else the
// array's for that event, else none; an element's handler for another event,
// or another event's handler of the array, never stands in.
TEST(ModeleFormulaire, ChaqueEvenementVaAuGestionnaireDeSonEvenement) {
  Exemple m;
  m.chargerElement({N("ligne(1)"), G::Texte, {}, {}});
  m.chargerElement({N("ligne(x)"), G::Texte, {}, {}});
  QStringList l;
  // The label is captured by value because the returned handler outlives the call to noter; the
  // list is captured by reference so that all handlers share it.
  const auto noter = [&](const char* qui) {
    return [&l, qui](const QString& nom) { l << QString::fromLatin1(qui) + u':' + nom; };
  };
  m.brancher(N("ligne"), Evenement::Change, noter("tableau-change"));
  m.brancher(N("ligne"), Evenement::LostFocus, noter("tableau-sortie"));
  m.brancher(N("ligne(0)"), Evenement::GotFocus, noter("element-entree"));
  m.brancher(N("ligne(0)"), Evenement::LostFocus, noter("element-sortie"));
  m.brancher(N("Nom"), Evenement::Click, noter("nom-clic"));
  m.brancher(N("Nom"), Evenement::DblClick, noter("nom-double"));
  const struct {
    const char* nom;
    Evenement evenement;
    // A list, so that no call, one call and two calls can be told apart.
    QStringList attendu;
  } cas[] = {
      {"ligne(0)", Evenement::Change, {N("tableau-change:ligne(0)")}},
      {"ligne(0)", Evenement::GotFocus, {N("element-entree:ligne(0)")}},
      {"ligne(0)", Evenement::LostFocus, {N("element-sortie:ligne(0)")}},
      {"ligne(0)", Evenement::Click, {}},
      {"ligne(1)", Evenement::GotFocus, {}},
      {"ligne(1)", Evenement::LostFocus, {N("tableau-sortie:ligne(1)")}},
      {"ligne(x)", Evenement::Change, {}},
      {"Nom", Evenement::Change, {}},
      {"Nom", Evenement::Click, {N("nom-clic:Nom")}},
      {"Nom", Evenement::DblClick, {N("nom-double:Nom")}},
      {"Case", Evenement::Click, {}},
  };
  for (const auto& c : cas) {
    l.clear();
    // Raising the event directly changes no value, so only the choice of handler is under test.
    m.declencher(N(c.nom), c.evenement);
    EXPECT_EQ(l, c.attendu) << c.nom << ' ' << static_cast<int>(c.evenement);
  }
}

TEST(ModeleFormulaire, UnNomInconnuEstUneErreur) {
  // Gives the error's description, or an empty string when nothing is thrown, so one helper checks
  // both refusals and accepted calls.
  auto message = [](auto f) {
    try {
      f();
    } catch (const Erreur& e) {
      EXPECT_EQ(e.numero(), numeros::IndiceHorsLimites);
      return e.description();
    }
    return QString();
  };
  Exemple sans;
  R r;
  r.forme = N("exemple");
  Exemple avec(r);
  EXPECT_EQ(message([&] { sans.definirTexte(N("Prenom"), N("x")); }), N("Contrôle inconnu : Prenom"));
  EXPECT_EQ(message([&] { avec.cliquer(N("Prenom")); }), N("Contrôle inconnu de exemple : Prenom"));
  EXPECT_EQ(message([&] { avec.brancher(N("Prenom"), Evenement::Click, [] {}); }),
            N("Contrôle inconnu de exemple : Prenom"));
  // Part of an array's name is not enough: "lign" is refused, while "ligne" passes because
  // ligne(0) exists.
  EXPECT_EQ(message([&] { avec.brancher(N("lign"), Evenement::Click, [] {}); }), N("Contrôle inconnu de exemple : lign"));
  EXPECT_EQ(message([&] { avec.brancher(N("ligne"), Evenement::Click, [] {}); }), QString());
  EXPECT_FALSE(avec.estCoche(N("Prenom")));  // a control the form lacks reads unticked
  // The second ajouter throws inside the constructor, so a form with a repeated name never comes
  // into being.
  struct Double : ModeleFormulaire {
    Double() {
      ajouter({N("A"), G::Texte, {}, {}});
      ajouter({N("A"), G::Texte, {}, {}});
    }
  };
  EXPECT_EQ(message([] { Double d; }), N("Contrôle en double : A"));
}

TEST(ModeleFormulaire, UnGestionnairePeutEnchainerEtRebrancherPendantSonExecution) {
  Exemple m;
  QStringList l;
  // The limit applies to text set by code as well: "Dupont" is stored as "Dup", which is what the
  // handler reads.
  m.definirLongueurMax(N("Nom"), 3);
  // Typing a name ticks the box, whose handler rebinds itself.
  m.brancher(N("Nom"), Evenement::Change, [&](const QString& nom) {
    l << m.c(nom).texte;
    // The Click handler runs to its end inside this call, which is why "case" is logged before
    // "après".
    m.definirValeur(N("Case"), 1);
    l << N("après");
  });
  m.brancher(N("Case"), Evenement::Click, [&] {
    l << N("case");
    // The handler replaces itself while running, so the model must keep the running function alive
    // until it returns. The new one serves from the next Click.
    m.brancher(N("Case"), Evenement::Click, [&] { l << N("autre"); });
  });
  m.definirTexte(N("Nom"), N("Dupont"));
  // Case goes from 1 to 0, a real change, so the replacement handler runs and adds "autre".
  m.definirValeur(N("Case"), 0);
  EXPECT_EQ(l, (QStringList{N("Dup"), N("case"), N("après"), N("autre")}));
}

}  // namespace
}  // namespace velorand
