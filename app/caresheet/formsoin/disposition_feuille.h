#pragma once
// The care sheet's geometry: where the layout puts each control of Formsoin,
// as rectangles in twips inside each control's parent, with the visibility,
// captions and colours the layout decides. Pure functions of the settings
// (parametres_feuille.h) and of the sizes in hand; the window applies them.

#include "caresheet/formsoin/controles_formsoin.h"
#include "caresheet/formsoin/parametres_feuille.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace velorand::caresheet {

constexpr qint32 Blanc = 0xFFFFFF;

struct Placement {
  QString parent;
  QRect r;                             // twips, in the parent
  qint32 fond = -1, texte = -1;        // colours (red in the low byte); -1: as it is
  // What the layout changed, for the model to take over.
  std::optional<bool> visible;
  std::optional<QString> legende;

  int gauche() const { return r.x(); }
  int haut() const { return r.y(); }
  int largeur() const { return r.width(); }
  int hauteur() const { return r.height(); }
  int droite() const { return r.x() + r.width(); }
  int bas() const { return r.y() + r.height(); }
};

class Disposition {
 public:
  // The form at design with act lines 0 to nblignes - 1.
  static Disposition Dessin(int nblignes);

  Placement& operator[](const QString& nom);
  const Placement& at(const QString& nom) const;
  bool contient(const QString& nom) const { return p_.contains(nom); }
  void retirer(const QString& nom) { p_.remove(nom); }
  void ajouter(const QString& nom, const Placement& p) { p_.insert(nom, p); }
  QStringList noms() const { return p_.keys(); }
  // Forgets the changes of visibility and caption once the model has them.
  void oublierChangements();

  // Controls brought to the front, in that order.
  QStringList premierPlan;
  // The form is hidden then shown by the layout (false while the login,
  // the situation choice or the beneficiary choice is open).
  bool formeCacheeMontree = false;

 private:
  QHash<QString, Placement> p_;
};

// What the layout reads besides the settings.
struct EntreesMiseEnPage {
  int dernierelignechargee = 0;  // highest line element loaded
  bool fenetreModaleOuverte = false;  // login, situation or beneficiary choice open
  bool brouillon = false;  // "&Brouillon" shown in the button bar (drafts managed)
};

// ConstruireFeuilleSoins as geometry: the form's size is d["Formsoin"].r.
// Loads or unloads the line controls so that lines 0 to nblignesfeuille - 1
// exist, and returns the new dernierelignechargee.
int MettreEnPage(Disposition& d, const ParamFeuille& p, const EntreesMiseEnPage& e);

// The parts the layout runs, each on its own for the tests.
void PlacerGrilleActes(Disposition& d, const ParamFeuille& p);
void PlacerBlocPrescription(Disposition& d, const ParamFeuille& p);
void PlacerNomsBeneficiaire(Disposition& d, const ParamFeuille& p);
void PlacerParcours(Disposition& d, const ParamFeuille& p);
void PlacerPaiement(Disposition& d, const ParamFeuille& p);
// brouillon: "&Brouillon" shown, a fifth button after "Règlement partiel".
void PlacerBarreBoutons(Disposition& d, bool brouillon = false);
void PlacerRecto(Disposition& d);

// Smallest size of the form (twips).
constexpr int LargeurMinFeuille = 9435;
constexpr int HauteurMinFeuille = 6060;

}  // namespace velorand::caresheet
