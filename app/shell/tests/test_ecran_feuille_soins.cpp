// The care sheet on a laptop's screen (1366 × 768) and on 1024 × 768, as the
// program opens it on a new demo workspace whose drafts are managed (the
// "&Brouillon" button shown): the main window takes the screen, the sheet
// inside it shows every button and the shares whole, none cut by the
// window's edge or lying over another; the same once the sheet is maximised.
#include "programme_demo.h"
#include "velorand_ecran_essai.h"

#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

// What of the sheet's buttons and shares does not show whole.
QStringList CachesOuChevauches(QWidget* feuille) {
  QStringList fautes;
  QList<QWidget*> vus;
  for (QPushButton* b : feuille->findChildren<QPushButton*>()) {
    if (!b->isVisible()) continue;
    vus << b;
    const QString nom = b->objectName() + N(" « ") + b->text() + N(" »");
    if (b->visibleRegion().boundingRect() != b->rect())
      fautes << nom + N(" coupé (%1 visibles sur %2 × %3)")
                          .arg(b->visibleRegion().boundingRect().height())
                          .arg(b->width())
                          .arg(b->height());
    const QRect ici(b->mapToGlobal(QPoint(0, 0)), b->size());
    if (!b->screen()->availableGeometry().contains(ici)) fautes << nom + N(" hors de l'écran");
  }
  for (int i = 0; i < vus.size(); ++i)
    for (int j = i + 1; j < vus.size(); ++j) {
      const QRect a(vus[i]->mapToGlobal(QPoint(0, 0)), vus[i]->size()), b(vus[j]->mapToGlobal(QPoint(0, 0)), vus[j]->size());
      if (a.intersects(b)) fautes << vus[i]->objectName() + N(" sur ") + vus[j]->objectName();
    }
  // The shares: their lines shown whole.
  auto* parts = feuille->findChild<QLabel*>(N("Label25"));
  const QRect vue = parts ? parts->visibleRegion().boundingRect() : QRect();
  const int lignes = parts ? static_cast<int>(parts->text().count(u'\n')) + 1 : 0;
  if (!parts || !parts->isVisible() || parts->text().isEmpty() || vue.width() < parts->width() ||
      vue.height() < lignes * parts->fontMetrics().lineSpacing())
    fautes << N("les parts (Label25) cachées ou coupées : %1 ligne(s), %2 px visibles").arg(lignes).arg(vue.height());
  if (vus.size() < 5) fautes << N("%1 boutons visibles").arg(vus.size());
  return fautes;
}

class EcranFeuilleSoins : public ::testing::TestWithParam<QSize> {};

TEST_P(EcranFeuilleSoins, ChaqueBoutonDeLaFeuilleEstEnVue) {
  const QSize ecran = GetParam();
  if (velorand::testing::RejoueSurUnEcran(ecran.width(), ecran.height())) return;
  essai::ProgrammeDemo p;
  p.preparer = [](const QString& ini) { EcrireTexte(ini, "general", "gestionbrouillon", QStringLiteral("1")); };
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ASSERT_NO_FATAL_FAILURE(p.lireVitale());
  // A consultation: the shares show under the total.
  essai::TaperActeC(*p.fenetres->formsoin());
  QApplication::processEvents();
  ASSERT_EQ(p.frm->screen()->availableGeometry().size(), ecran) << "the test's screen";
  EXPECT_TRUE(p.frm->screen()->availableGeometry().contains(p.frm->frameGeometry()))
      << p.frm->frameGeometry().width() << " × " << p.frm->frameGeometry().height();
  QWidget* feuille = p.fenetres->formsoin()->fenetre();
  ASSERT_NE(feuille, nullptr);
  ASSERT_TRUE(feuille->isVisible());
  const QStringList ouverte = CachesOuChevauches(feuille);
  EXPECT_TRUE(ouverte.isEmpty()) << ouverte.join(N(" | ")).toStdString();

  // Maximised in the main window.
  auto* cadre = qobject_cast<QMdiSubWindow*>(feuille->parentWidget());
  ASSERT_NE(cadre, nullptr);
  cadre->showMaximized();
  QApplication::processEvents();
  const QStringList agrandie = CachesOuChevauches(feuille);
  EXPECT_TRUE(agrandie.isEmpty()) << agrandie.join(N(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tailles, EcranFeuilleSoins, ::testing::Values(QSize(1366, 768), QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                           return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

}  // namespace
