#pragma once
// The form-state model of Formsoin: every control by its name with what the
// window shows of it (text, tick or option, selection and items, enabled,
// visible, caption, hint, focus). A value set through it runs that control's
// handler only when the value changes, as a user's change would, before the
// caller goes on: the cascades the form relies on happen here, in one place.
// The window mirrors it both ways; tests drive it without a window.

#include "caresheet/formsoin/controles_formsoin.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace velorand {

enum class Evenement { Change, Click, GotFocus, LostFocus };

struct EtatControle {
  GenreControle genre = GenreControle::Etiquette;
  QString parent;
  QString texte;              // a text box's or combo's text, a label's caption
  int valeur = 0;             // check box: 0, 1, 2 (greyed); option: 0 or 1
  int index = -1;             // selected item (-1: none)
  QStringList elements;       // items of a list or combo
  QList<QVariant> donnees;    // their item data
  bool actif = true;
  bool visible = true;
  QString legende;            // caption (labels hold theirs in texte)
  QString bulle;
  qint32 fond = -1;           // background colour set by code; -1: the layout's
  bool rouge = false;         // text drawn in red (a value that is not valid)
};

class ModeleFormsoin {
 public:
  using Gestionnaire = std::function<void(const QString& nom)>;

  // The controls of the design (act line 0 only).
  ModeleFormsoin();

  bool existe(const QString& nom) const { return c_.contains(nom); }
  // Ticked (value 1, not greyed); a control the layout lacks reads unticked.
  bool estCoche(const QString& nom) const { return existe(nom) && c(nom).valeur == 1; }
  const EtatControle& c(const QString& nom) const;
  QStringList noms() const { return ordre_; }

  // Values: run the handler when the value changes.
  void definirTexte(const QString& nom, const QString& texte);
  void definirValeur(const QString& nom, int valeur);   // tick (0, 1, 2) or option (an option set to 1 clears its siblings)
  void definirIndex(const QString& nom, int index);
  void donnerFocus(const QString& nom);
  void cliquer(const QString& nom);                      // a button pressed                  // LostFocus of the one that had it, GotFocus of this one
  const QString& focus() const { return focus_; }

  // Properties: no handler.
  void montrer(const QString& nom, bool visible);
  void activer(const QString& nom, bool actif);
  void definirLegende(const QString& nom, const QString& legende);
  void definirBulle(const QString& nom, const QString& bulle);
  void definirFond(const QString& nom, qint32 couleur);
  void definirRouge(const QString& nom, bool rouge);
  void viderListe(const QString& nom);
  void ajouterElement(const QString& nom, const QString& texte, const QVariant& donnee = {});

  // Act-line elements, loaded and unloaded by the layout.
  void chargerElement(const DefinitionControle& d);
  void dechargerElement(const QString& nom);

  // Handler of a control, or of every element of an array ("cp").
  void brancher(const QString& nomOuTableau, Evenement e, Gestionnaire g);

  // Told after every change of a control (the window refreshes it); an empty
  // name after a change of the control list.
  std::function<void(const QString& nom)> change;
  // Told when a control is enabled or disabled (the main menu follows the
  // save button).
  std::function<void(const QString& nom, bool actif)> activation;

  // Array name and index of "cp(3)": ("cp", 3); ("Label1", -1) otherwise.
  static std::pair<QString, int> Tableau(const QString& nom);

 private:
  EtatControle& m(const QString& nom);
  void lancer(const QString& nom, Evenement e);
  void dire(const QString& nom) {
    if (change) change(nom);
  }

  QHash<QString, EtatControle> c_;
  QStringList ordre_;
  QString focus_;
  QHash<QString, Gestionnaire> gestionnaires_;
};

}  // namespace velorand
