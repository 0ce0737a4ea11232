#pragma once
// The form-state model every form of the program runs on: each control by its
// name with what the window shows of it (text, tick or option, selection and
// items, enabled, visible, caption, hint, colours), and the form's handlers by
// control and event. A value set through it runs that control's handler only
// when the value changes, as a user's change would, before the caller goes
// on: a form's cascades happen here, in one place. The form's thin window
// mirrors it both ways (common/formulaire/fenetres/liaison_qt.h); its
// controller binds the handlers; tests drive it without a window.

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <utility>

namespace velorand {

enum class GenreControle {
  Panneau,     // 3-D panel
  Cadre,       // frame with a caption
  Onglets,     // a tabbed area
  Page,        // one tab of it ("optfds:0" ...)
  Etiquette,   // label
  Texte,       // text box
  Case,        // check box
  Case3D,      // 3-D check box (no caption of its own)
  Option,      // option button
  Combo,       // combo box
  Liste,       // list box
  Bouton,      // command button
  Bouton3D,    // 3-D command button
  Image,       // picture box
  Minuterie,   // timer, no widget
  Invisible,   // rich-text box, common dialog: no widget shown
};

// A control as the form's design declares it: name (an element of a control
// array carries its index, "Check1(0)"), kind, parent ("" or the form's name
// for the form itself), caption, hint, place at design (twips, in the parent;
// empty where the window lays it out), visibility, list items.
struct DefinitionControle {
  DefinitionControle(QString n = {}, GenreControle g = GenreControle::Etiquette, QString p = {}, QString l = {},
                     QString b = {}, QRect d = {}, bool v = true, QStringList e = {})
      : nom(std::move(n)), genre(g), parent(std::move(p)), legende(std::move(l)), bulle(std::move(b)), dessin(d),
        visible(v), elements(std::move(e)) {}
  QString nom;
  GenreControle genre;
  QString parent;
  QString legende;
  QString bulle;
  QRect dessin;
  bool visible;
  QStringList elements;
};

// Name of an element of a control array: "Check1(0)".
inline QString Indice(const char* tableau, int i) {
  return QString::fromLatin1(tableau) + u'(' + QString::number(i) + u')';
}

enum class Evenement { Change, Click, GotFocus, LostFocus, DblClick };

// How a box takes what is typed into it, declared on the control (or on every
// element of an array) and applied by the window's binding to its widget.
namespace saisie {
enum : quint8 {
  Chiffres = 1,    // number or code box: the French digit row typed without Shift gives digits
  Majuscules = 2,  // letters typed arrive in capitals
  Date = 4,        // date box: the digit row, then + - m n y a step a valid date; its KeyDown
                   // records whether the key was the keypad minus (kept a minus)
  Selection = 8,   // the whole text selected on getting the focus, by Tab or by a click
  Combo = 16,      // a combo box with typing: the text of its edit part is the control's
  MultiLigne = 32,  // a multi-line text box: Enter starts a new line (CR LF in the text), Tab leaves it
};
}  // namespace saisie

// Key codes of KeyDown and KeyPress as the forms' handlers read them.
namespace clavier {
inline constexpr int Retour = 8;  // Backspace (KeyPress)
inline constexpr int Entree = 13;
inline constexpr int Echap = 27;
inline constexpr int Suppr = 46;        // Delete (KeyDown)
inline constexpr int SupprTapee = 127;  // Delete, counted as typing (KeyPress)
inline constexpr int MoinsPave = 109;   // the numeric keypad's minus (KeyDown)
}  // namespace clavier

struct EtatControle {
  GenreControle genre = GenreControle::Etiquette;
  QString parent;             // the frame or panel that holds it
  QString texte;              // a text box's or combo's text, a label's caption (see ReglesFormulaire)
  int valeur = 0;             // check box: 0, 1, 2 (greyed); option: 0 or 1
  int index = -1;             // selected item (-1: none)
  QStringList elements;       // items of a list or combo
  QList<QVariant> donnees;    // their item data
  bool actif = true;
  bool visible = true;
  QString legende;            // caption, where the form keeps it apart from texte
  QString bulle;              // tool tip
  qint32 fond = -1;           // back colour set by code (0xBBGGRR); -1: the layout's or the system's
  bool rouge = false;         // text drawn in red (a value that is not valid)
  bool gras = false;
  int longueurMax = 0;        // a text box's maximum length; 0: none
};

// What differs from one form to another in how its model behaves.
struct ReglesFormulaire {
  // Named in the unknown-control error ("Contrôle inconnu de choixbenvit : x"); empty: not named.
  QString forme;
  // Where captions go: every control's in texte (each shows one text), or
  // only labels' there (a text box's design caption is its first text) and
  // the others' in legende.
  enum class Legendes { DansTexte, DansLegende } legendes = Legendes::DansTexte;
  // What cliquer() is: a user's click (a disabled or hidden control takes
  // none, a check box flips, an option is chosen, then Click), or the Click
  // handler raised as the form's own code raises it, whatever the control's state.
  enum class Clics { CommeUtilisateur, CommeCode } clics = Clics::CommeUtilisateur;
};

class ModeleFormulaire {
 public:
  using Gestionnaire = std::function<void(const QString& nom)>;

  explicit ModeleFormulaire(ReglesFormulaire regles = {});

  bool existe(const QString& nom) const { return c_.contains(nom); }
  // Ticked (value 1, not greyed); a control the form lacks reads unticked.
  bool estCoche(const QString& nom) const { return existe(nom) && c(nom).valeur == 1; }
  // An unknown name is an Erreur IndiceHorsLimites.
  const EtatControle& c(const QString& nom) const;
  // The control, or null when the form lacks it: one look-up.
  const EtatControle* trouver(const QString& nom) const {
    const auto it = c_.constFind(nom);
    return it == c_.constEnd() ? nullptr : &*it;
  }
  // Changes whenever the controls may have moved in memory (one added or
  // removed, the model copied, moved or assigned, the controls unshared): a
  // pointer from trouver stays valid while the model's generation is the same.
  // No two states of any models share a value.
  quint64 generation() const { return generation_.valeur; }
  // The caption a control shows, wherever the rules keep it.
  const QString& legende(const QString& nom) const;
  // The controls in design order.
  QStringList noms() const { return ordre_; }
  const ReglesFormulaire& regles() const { return regles_; }

  // Values: run the handler when the value changes.
  void definirTexte(const QString& nom, const QString& texte);  // Change (cut to longueurMax)
  void definirValeur(const QString& nom, int valeur);  // Click; an option set to 1 clears its siblings, set to 0 runs nothing
  void definirIndex(const QString& nom, int index);    // Click; the text becomes the item's
  // Events.
  void cliquer(const QString& nom);         // see ReglesFormulaire::clics
  void donnerFocus(const QString& nom);     // LostFocus of the one that had it, GotFocus of this one
  void quitter(const QString& nom);         // LostFocus
  void doubleCliquer(const QString& nom);   // DblClick
  // A handler raised as code raises it, whatever the control's state.
  void declencher(const QString& nom, Evenement e);
  const QString& focus() const { return focus_; }
  // The form's default button: Enter clicks it wherever the focus is (but on
  // another button). Empty: none.
  void definirParDefaut(const QString& nom);
  const QString& parDefaut() const { return parDefaut_; }

  // Keys. KeyDown of a box (key codes as clavier::): a date box records
  // whether it is the keypad minus, then the handler; the key to go on with,
  // 0 when the handler took it. KeyPress (a character, or clavier::Retour,
  // Entree, SupprTapee): the box's declared filters (saisie), then the
  // handler; the character to type, 0 when it is dropped.
  using GestionnaireTouche = std::function<void(const QString& nom, int& touche)>;
  void brancherToucheBas(const QString& nomOuTableau, GestionnaireTouche g);
  void brancherTouche(const QString& nomOuTableau, GestionnaireTouche g);
  int appuyer(const QString& nom, int touche);
  int taper(const QString& nom, int touche);
  // The last KeyDown of a date box was the keypad minus: the digit row's filter keeps "-".
  bool moinsPave() const { return moinsPave_; }
  // What a box takes (saisie::), declared for a control or an array.
  void definirSaisie(const QString& nomOuTableau, quint8 s);
  quint8 saisie(const QString& nom) const;
  // The order Tab goes through the controls, where the form gives one.
  void definirOrdreTabulation(const QStringList& noms) { ordreTabulation_ = noms; }
  const QStringList& ordreTabulation() const { return ordreTabulation_; }

  // Properties: no handler.
  void montrer(const QString& nom, bool visible);
  void activer(const QString& nom, bool actif);
  void definirLegende(const QString& nom, const QString& legende);  // a caption, no Change
  void definirBulle(const QString& nom, const QString& bulle);
  void definirFond(const QString& nom, qint32 couleur);
  void definirRouge(const QString& nom, bool rouge);
  void definirGras(const QString& nom, bool gras);
  void definirLongueurMax(const QString& nom, int longueur);
  void viderListe(const QString& nom);
  void ajouterElement(const QString& nom, const QString& texte, const QVariant& donnee = {});

  // Controls added after the design (the elements of a control array the
  // form loads) and removed; a name already there is left as it is.
  void chargerElement(const DefinitionControle& d);
  void dechargerElement(const QString& nom);

  // Handler of a control, or of every element of an array ("cp" for "cp(3)").
  // A name that is neither a control nor an array of the form is an error.
  void brancher(const QString& nomOuTableau, Evenement e, Gestionnaire g);
  void brancher(const QString& nomOuTableau, Evenement e, std::function<void()> g);

  // Told after every change of a control (the window refreshes it); an empty
  // name after a change of the control list.
  std::function<void(const QString& nom)> change;
  // Told when a control is enabled or disabled (a menu that follows a button).
  std::function<void(const QString& nom, bool actif)> activation;

  // Array name and index of "cp(3)": ("cp", 3); ("Label1", -1) otherwise.
  static std::pair<QString, int> Tableau(const QString& nom);

 protected:
  // The design's controls, in order (a form's constructor); a name given twice is an error.
  void ajouter(const DefinitionControle& d);
  EtatControle& m(const QString& nom);

 private:
  EtatControle depuis(const DefinitionControle& d) const;
  void lancer(const QString& nom, Evenement e);
  // A name that is neither a control nor an array of the form is an error.
  void verifierNom(const QString& nomOuTableau) const;
  void dire(const QString& nom) {
    if (change) change(nom);
  }

  // A fresh value at each copy, move or assignment, for both sides.
  struct Generation {
    static quint64 Nouvelle();
    quint64 valeur = Nouvelle();
    Generation() = default;
    Generation(const Generation&) {}
    Generation(Generation&& autre) noexcept { autre.valeur = Nouvelle(); }
    Generation& operator=(const Generation&) {
      valeur = Nouvelle();
      return *this;
    }
    Generation& operator=(Generation&& autre) noexcept {
      valeur = Nouvelle();
      autre.valeur = Nouvelle();
      return *this;
    }
  };

  // The handlers of one control or array, by event; bit e of `lies` says
  // whether event e has one.
  struct Branchements {
    std::array<Gestionnaire, 5> gestionnaire;
    quint8 lies = 0;
  };

  ReglesFormulaire regles_;
  Generation generation_;
  QHash<QString, EtatControle> c_;
  QStringList ordre_;
  QString focus_;
  QString parDefaut_;
  QHash<QString, Branchements> gestionnaires_;
  QHash<QString, GestionnaireTouche> touchesBas_, touches_;
  QHash<QString, quint8> saisies_;
  QStringList ordreTabulation_;
  bool moinsPave_ = false;
};

}  // namespace velorand
