#pragma once
// frmparregroup "Paramètres codes regroupements CCAM": the CCAM regroupement
// codes of the SRT reference, and for each its compatibility flags of table
// prestaqual and its two theoretical rates of table prestadiv. Each Apply is
// one unit of work and sets FORCAGEN.

#include "rules/parcours/reglages_communs.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

// The regroupement codes of the SRT table "TB13-1" at `date`, as (code, label)
// in the library's order: the groups 3118 up to the first result that is not
// positive. A library error is shown (GestionErreurSV) and gives nothing.
std::optional<QList<QPair<QString, QString>>> RegroupementsSRT(ContexteApplication& ctx, const QDate& date);

class ModeleFrmparregroup : public ModeleReglages {
 public:
  ModeleFrmparregroup();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace frmparregroup {
inline constexpr const char* kCodesRegroupement = "List1";
inline constexpr const char* kCadreCompatibilite = "Frame1";
// The compatibility boxes (acte gratuit ... cumul DM + DE), one per column of the row.
inline constexpr const char* kActeGratuit = "Check1";
inline constexpr const char* kDeplacementNonPrescrit = "Check2";
inline constexpr const char* kExigenceParticuliere = "Check3";
inline constexpr const char* kEntenteDirecte = "Check4";
inline constexpr const char* kNonRembourse = "Check5";
inline constexpr const char* kDepassementAutorise = "Check6";
inline constexpr const char* kDepassementMaitrise = "Check7";
inline constexpr const char* kCumulDepassementAutoriseEntente = "Check8";
inline constexpr const char* kCumulDepassementMaitriseExigence = "Check9";
inline constexpr const char* kCadreTaux = "Frame2";
inline constexpr const char* kTauxMajorationCRPCEN = "Text1";
inline constexpr const char* kTauxRemboursementCRPCEN = "Text2";
inline constexpr const char* kTauxRemboursementAutres = "Text3";
inline constexpr const char* kAppliquer = "Command3";
inline constexpr const char* kFermer = "Command1";
}  // namespace frmparregroup

class ControleurFrmparregroup {
 public:
  explicit ControleurFrmparregroup(ContexteApplication& ctx);

  ModeleFrmparregroup& modele() { return m_; }
  // Fills the list from the SRT reference; false when the window must not open.
  bool ChargerCombo();
  void misajour();

 private:
  void afficher();
  QString code() const;

  ContexteApplication& ctx_;
  ModeleFrmparregroup m_;
  bool chargement_ = false;
  bool modifie_ = false;
};

}  // namespace parcours
}  // namespace velorand::rules
