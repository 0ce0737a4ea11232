#pragma once
// frmimpconf "Importer une table de confrères à partir de ORVOmed": adds the
// fellow doctors of the practice program's database (an SQLite file named by
// [path] mdb of its "orvom32.ini", opened read-only) to table confrere under
// their folded names, those not there yet; never changes or deletes a row.

#include "rules/parcours/reglages_communs.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

class ModeleFrmimpconf : public ModeleReglages {
 public:
  ModeleFrmimpconf();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace frmimpconf {
inline constexpr const char* kFichierIni = "Text1";
inline constexpr const char* kBase = "Text2";
inline constexpr const char* kImporter = "Command2";
inline constexpr const char* kFermer = "Command1";
}  // namespace frmimpconf

class ControleurFrmimpconf {
 public:
  explicit ControleurFrmimpconf(ContexteApplication& ctx);

  ModeleFrmimpconf& modele() { return m_; }
  // Fills both paths from "orvom32.ini" of the Windows folder when it names a database.
  void Form_Load();
  // The busy pointer on (true) and off during an import; the window's.
  std::function<void(bool)> occupe;

 private:
  void Text1_Change();
  void Text2_Change();
  void Command2_Click();
  int importer(const QString& chemin);

  ContexteApplication& ctx_;
  ModeleFrmimpconf m_;
};

}  // namespace parcours
}  // namespace velorand::rules
