#pragma once
// fmajcomp "Mise à jour des conventions complémentaires": the convention rows
// of mutuelles4 that belong to the current situation's speciality, searched
// as the user types, shown read-only, entered new or changed, checked against
// the rules of a hand-made convention and written; deleted after a question.
//
// A flag the user did not touch keeps its stored value: a box shows a flag as
// the readers read it (a Null activationsts keeps the STS active, a Null
// attestationpapier does not set the paper attestation), and a change writes
// only the fields the user changed, so an untouched imported row stays as it
// was, Nulls included.

#include "common/listes.h"
#include "rules/parcours/reglages_communs.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
struct DonneesCPS;
}  // namespace velorand

namespace velorand::rules {

namespace complementaires {

class ModeleFmajcomp : public parcours::ModeleReglages {
 public:
  ModeleFmajcomp();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace fmajcomp {
inline constexpr const char* kSelectionContrat = "Text1";
inline constexpr const char* kContrats = "ListView1";
inline constexpr const char* kCadreConvention = "Frame1";
inline constexpr const char* kLegendeTypeContrat = "Label12";
inline constexpr const char* kLegendeCodeSTS = "Label13";
inline constexpr const char* kCodeSTS = "Combo1";
// The DRE agreement type.
inline constexpr const char* kCadreAccordDRE = "Frame2";
inline constexpr const char* kAccordTiersPayant = "Option1(0)";
inline constexpr const char* kAccordHorsTiersPayant = "Option1(1)";
inline constexpr const char* kAccordTiersPayantEtHors = "Option1(2)";
// The contract's flags.
inline constexpr const char* kAttestationPapier = "Check1(0)";
inline constexpr const char* kAcceptationDREAnnulation = "Check1(1)";
inline constexpr const char* kAcceptationDRERectification = "Check1(2)";
inline constexpr const char* kConventionGroupee = "Check1(3)";
inline constexpr const char* kDesactivationSTS = "Check1(4)";
inline constexpr const char* kAncienneTable = "Command1";
}  // namespace fmajcomp

class ControleurFmajcomp {
 public:
  // cps: the practitioner card, whose current situation gives the speciality.
  ControleurFmajcomp(ContexteApplication& ctx, const DonneesCPS& cps);

  ModeleFmajcomp& modele() { return m_; }

  // The load: false (after its message) without a current billing situation,
  // whose speciality the rows belong to; the window does not open then. The
  // list is laid out from its definition (fmajcomp_liste); without one the
  // load stops there (after the definitions' own message) and the window
  // opens with an empty list.
  bool Form_Load();
  // Window place in twips from [fmajcomp] (0 when absent).
  int top() const { return top_; }
  int left() const { return left_; }
  // Unload: the place written unless the window is minimised or maximised.
  void Form_Unload(bool etatNormal, int top, int left);

  // The search for `texte` (a prefix of the AMC number, secondary criterion,
  // signatory identifier or either label; quotes and wildcards are plain
  // characters) into the list's rows; the number found.
  int recherchecomp(const QString& texte);
  void razconv();
  // The rules of a hand-made convention over the fields, each failed rule in
  // its own box; true when the row may be saved.
  bool controlecomp();
  // Writes the fields: a new row in creation mode, else the selected row.
  void majcomp();

  // The list as its definition lays it out: the columns, then one item per
  // row, its own text first (numero in the shipped definition).
  const printing::VueListe& vue() const { return vue_; }
  const QList<QStringList>& lignes() const { return vue_.elements; }

  bool creation() const { return creation_; }
  bool contratCourantModifie() const { return contratcourant_; }
  // Set by the window: closes it (fermer, after its steps).
  std::function<void()> fermeture;
  // Given by the window: "Ancienne table", the table editor over the rows of
  // mutuelles4 in place of this window; without it the button is disabled.
  void DefinirAncienneTable(std::function<void()> ouvrir);

 private:
  void rechercher();  // Text1's change
  void afficher();    // a list row shown
  void nouveau();
  void modifier();
  void annuler();
  void valider();
  void supprimer();
  void fermer();
  void etatConsultation();
  void etatSansLigne();
  void activerChamps(bool actif);
  qint32 numeroSelectionne() const;
  bool estContratDeLaFeuille() const;
  // The fields as they are now, by column.
  QHash<QString, QVariant> valeursChamps() const;
  // The fields as the row was shown, by column.
  QHash<QString, QString> etatChamps() const;

  ContexteApplication& ctx_;
  ModeleFmajcomp m_;
  const DonneesCPS& cps_;
  std::optional<int> specialite_;
  printing::VueListe vue_;
  // The numero of each listed row, read from the row itself: the actions act
  // on it whatever the workstation's list definition shows first.
  QList<qint32> numeros_;
  bool creation_ = false;
  bool contratcourant_ = false;
  int top_ = 0, left_ = 0;
  // What the fields showed of the row when it was shown: untouched fields
  // are not written.
  QHash<QString, QString> montre_;
  std::function<void()> ancienneTable_;
};

}  // namespace complementaires
}  // namespace velorand::rules
