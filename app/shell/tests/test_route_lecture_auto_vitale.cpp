// The Vitale card put in the reader while the program runs on a new demo
// workspace (offscreen, the simulated reader, automatic reading on as the demo
// ships it): the polling that found the reader empty keeps watching, and the
// card inserted afterwards is read by itself: the beneficiary choice opens and
// its beneficiary comes to the sheet, with no command and no click.
#include "programme_demo.h"

#include "common/contexte.h"
#include "shell/fenetres/minuteries.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

// Counts the windows of a title that show.
class Guet : public QObject {
 public:
  explicit Guet(QString titre) : titre_(std::move(titre)) { qApp->installEventFilter(this); }
  ~Guet() override { qApp->removeEventFilter(this); }
  int vues = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
        static_cast<QWidget*>(o)->windowTitle() == titre_)
      ++vues;
    return false;
  }

 private:
  QString titre_;
};

TEST(RouteLectureAutoVitale, LaCarteInsereeEnCoursDeRouteEstLue) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  ContexteApplication& ctx = *demo.ctx;
  auto* minuteries = demo.frm->findChild<shell::MinuteriesPrincipales*>();
  ASSERT_NE(minuteries, nullptr);
  ASSERT_TRUE(minuteries->timervitale.isActive());  // the demo's automatic reading
  int tours = 0;
  QObject::connect(&minuteries->timervitale, &QTimer::timeout, [&tours] { ++tours; });
  // The polling finds the reader empty first.
  ASSERT_TRUE(Attendre([&] { return tours >= 2; }, 30)) << demo.questions();
  ASSERT_EQ(ctx.cartes.benec, 0);

  Guet choix(QStringLiteral("Choix bénéficiaire carte Vitale"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  EXPECT_TRUE(Attendre([&] { return ctx.cartes.benec > 0 && ctx.idpatientcourant != 0; }, 40)) << demo.questions();
  EXPECT_EQ(choix.vues, 1);
  EXPECT_TRUE(ctx.cartes.vitalelue);
}

}  // namespace
