/*
 * Gives the settings tests a ready workstation: fresh bases, a context bound to them and a minimal
 * main INI. A test prepares the INI or the scripted answers first, runs the code on ctx, then
 * reads back the files, the parametres table or the boxes shown. Window tests must call
 * applicationFenetres before creating a widget.
 */
#pragma once
// A context on fresh bases of one engine, with scripted message boxes and a
// main INI in the workspace's etc/.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"
#include "velorand_testing.h"
#include "velorand_qstring_gtest.h"

#include <QApplication>

#include <memory>
#include <ostream>


namespace velorand::settings::test {

inline QApplication& applicationFenetres() {
  // QApplication keeps references to argc and argv, hence statics that live as long as it does.
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// The printers of a workstation that has none.
inline QStringList AucuneImprimante() { return {}; }

class Poste {
 public:
  explicit Poste(data::Moteur moteur = data::Moteur::SQLite) : b(moteur) {
    ini = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
    velorand::testing::writeFile(ini.toStdString(), "[general]\r\n");
    ctx.fichierinilocal = ini;
  }
  std::string chemin(const std::string& relatif) const { return b.espace().path(relatif); }
  QString lireParametre(const char* nom) {
    QSqlQuery q = ctx.bases->executer(QStringLiteral("select valeur from parametres where nom = ?"),
                                      {QString::fromLatin1(nom)});
    // The marker tells a row that does not exist from one whose value is empty.
    return q.next() ? q.value(0).toString() : QStringLiteral("#absent");
  }

  data::test::BasesDeTest b;
  // Members are built in declaration order: b must come before essai, which takes its workstation
  // from it, and the two references below point into essai.
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  QString ini;
};

}  // namespace velorand::settings::test
