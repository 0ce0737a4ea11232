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

namespace parcours {

// The regroupement codes of the SRT table "TB13-1" at `date`, as (code, label)
// in the library's order: the groups 3118 up to the first result that is not
// positive. A library error is shown (GestionErreurSV) and gives nothing.
std::optional<QList<QPair<QString, QString>>> RegroupementsSRT(ContexteApplication& ctx, const QDate& date);

class ModeleFrmparregroup : public ModeleReglages {
 public:
  ModeleFrmparregroup();
};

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
}  // namespace velorand
