// The shortcut keys of the main window as the program shows it on the demo
// workspace, the care sheet open in its inner window: no key belongs to two
// actions, so none is ambiguous; Ctrl+W typed in the sheet opens "Copie
// Feuille de soin".
#include "programme_demo.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QKeyEvent>
#include <QMap>

namespace {

using namespace velorand;
using essai::Attendre;

// Where an action sits, for the failure's message.
QString Chemin(const QAction* a) {
  QStringList noms;
  for (const QObject* o = a; o; o = o->parent())
    noms.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
  return noms.join(QLatin1Char('/')) + QStringLiteral(" « ") + a->text() + QStringLiteral(" »");
}

QWidget* FenetreVisible(const QString& nom) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == nom && w->isVisible()) return w;
  return nullptr;
}

TEST(RouteRaccourcis, UneSeuleActionParRaccourciEtCtrlWCopieLaFeuille) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
  QWidget* feuille = demo.fenetres->formsoin()->fenetre();
  ASSERT_TRUE(feuille && feuille->isVisible());

  // Every action of the window, its menus, toolbars and inner window.
  QMap<QString, QStringList> actions;
  for (const QAction* a : demo.frm->findChildren<QAction*>())
    for (const QKeySequence& k : a->shortcuts()) actions[k.toString()] << Chemin(a);
  EXPECT_TRUE(actions.contains(N("Ctrl+W")));
  for (auto it = actions.cbegin(); it != actions.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " : " << it.value().join(N(" ; ")).toStdString();

  // Ctrl+W where the user types it: in the sheet.
  demo.frm->activateWindow();
  ASSERT_TRUE(Attendre([&] { return QApplication::activeWindow() == demo.frm; }, 10));
  QWidget* cible = feuille->focusWidget() ? feuille->focusWidget() : feuille;
  QKeyEvent appui(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
  QApplication::sendEvent(cible, &appui);
  QKeyEvent relache(QEvent::KeyRelease, Qt::Key_W, Qt::ControlModifier);
  QApplication::sendEvent(cible, &relache);
  ASSERT_TRUE(Attendre([] { return FenetreVisible(N("freedit")) != nullptr; }, 10)) << demo.questions();
  FenetreVisible(N("freedit"))->close();
  // The inner window is still there.
  EXPECT_TRUE(feuille->isVisible());
}

}  // namespace
