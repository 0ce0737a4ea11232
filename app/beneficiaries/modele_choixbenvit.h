#pragma once
// The form-state model of choixbenvit: every control by its name with what
// the window shows of it. A value set through it runs that control's handler
// only when the value changes, as a user's change would; the window mirrors
// it both ways, tests drive it without a window.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand::beneficiaires {

enum class Genre { Liste, Bouton, Case, Option, Cadre, Etiquette, Texte };
enum class Evenement { Change, Click, LostFocus, DblClick };

struct Controle {
  Genre genre = Genre::Etiquette;
  QString parent;           // the frame that holds it, empty for the form
  QString texte;            // a box's text, a label's, button's or frame's caption
  int valeur = 0;           // check box or option: 0 or 1
  int index = -1;           // selected line of a list
  QStringList elements;     // lines of a list
  bool actif = true;
  bool visible = true;
  QString bulle;            // tool tip
  qint32 fond = -1;         // back colour set by code (0xBBGGRR); -1: the system's
  bool rouge = false;       // a text box's text drawn in red
  bool gras = false;
  int longueurMax = 0;      // a text box's maximum length; 0: none
};

// Back colours the display sets.
constexpr qint32 kFondBouton = -1;          // the system button face
constexpr qint32 kFondOrangeClair = 8438015;  // red 255, green 192, blue 128

class ModeleChoixBenvit {
 public:
  using Gestionnaire = std::function<void()>;

  // The controls of the design, with their design captions.
  ModeleChoixBenvit();

  bool existe(const QString& nom) const { return c_.contains(nom); }
  const Controle& c(const QString& nom) const;
  const QStringList& noms() const { return ordre_; }

  // Values: run the handler when the value changes.
  void definirTexte(const QString& nom, const QString& texte);  // Change
  void definirValeur(const QString& nom, int valeur);           // Click (an option set to 1 clears its siblings)
  void definirIndex(const QString& nom, int index);             // Click of a list
  // Events the user makes.
  void cliquer(const QString& nom);
  void quitter(const QString& nom);        // LostFocus
  void doubleCliquer(const QString& nom);  // DblClick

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
  void ajouterElement(const QString& nom, const QString& texte);

  void brancher(const QString& nom, Evenement e, Gestionnaire g);

  // Told after every change of a control (the window refreshes it).
  std::function<void(const QString& nom)> change;

 private:
  Controle& m(const QString& nom);
  void ajouter(const QString& nom, Genre genre, const QString& texte, const QString& parent = {});
  void lancer(const QString& nom, Evenement e);
  void dire(const QString& nom) {
    if (change) change(nom);
  }

  QHash<QString, Controle> c_;
  QStringList ordre_;
  QHash<QString, Gestionnaire> gestionnaires_;
};

}  // namespace velorand::beneficiaires
