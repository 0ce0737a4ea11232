// Every window the main menu opens, on a laptop's screen (1366 × 768), as the
// program opens them on a new demo workspace with one consultation saved:
// each button's, box's and label's caption fits its control and each grid's
// column heading fits its column (the font's own measure against the
// control's width); no window opens with its title bar above the screen. The
// main window and every page of the care sheet are looked at too.
#include "programme_demo.h"
#include "velorand_ecran_essai.h"

#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace velorand;

QString SansEsperluette(QString t) {
  t.replace(N("&&"), N("\x01"));
  t.remove(u'&');
  t.replace(N("\x01"), N("&"));
  return t;
}

// The widest line of a caption in the control's font.
int Largeur(const QFontMetrics& fm, const QString& texte) {
  int l = 0;
  for (const QString& ligne : texte.split(u'\n')) l = std::max(l, fm.horizontalAdvance(ligne));
  return l;
}

// What of the window `f` shows cut: "window: control « caption » n px for m".
QStringList Coupes(QWidget* f) {
  QStringList fautes;
  const QString fenetre = f->objectName().isEmpty() ? f->windowTitle() : f->objectName();
  auto faute = [&](QWidget* w, const QString& texte, int besoin, int place) {
    fautes << N("%1 : %2 « %3 » %4 px pour %5").arg(fenetre, w->objectName(), texte).arg(besoin).arg(place);
  };
  for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
    if (!b->isVisible() || b->text().trimmed().isEmpty() || !b->icon().isNull()) continue;
    const QString texte = SansEsperluette(b->text());
    const int l = Largeur(b->fontMetrics(), texte);
    QStyle* s = b->style();
    int besoin = l + 6;
    if (qobject_cast<QCheckBox*>(b))
      besoin = l + s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
               s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    else if (qobject_cast<QRadioButton*>(b))
      besoin = l + s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
               s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    else if (!qobject_cast<QPushButton*>(b))
      continue;
    if (besoin > b->width()) faute(b, texte, besoin, b->width());
  }
  for (QLabel* l : f->findChildren<QLabel*>()) {
    if (!l->isVisible() || l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText ||
        Qt::mightBeRichText(l->text()) || l->width() <= 1)
      continue;
    const QRect r = l->contentsRect();
    if (l->wordWrap()) {
      const int h = l->heightForWidth(l->width());
      if (h > l->height() + 1) faute(l, l->text(), h, l->height());
      continue;
    }
    const int besoin = Largeur(l->fontMetrics(), SansEsperluette(l->text())) + 2 * l->margin() + std::max(0, l->indent());
    if (besoin > r.width() + 1) faute(l, l->text(), besoin, r.width());
  }
  for (QTableView* t : f->findChildren<QTableView*>()) {
    if (!t->isVisible() || !t->model()) continue;
    QHeaderView* h = t->horizontalHeader();
    for (int c = 0; c < t->model()->columnCount(); ++c) {
      if (h->isSectionHidden(c) || h->sectionSize(c) <= 0) continue;
      const QString texte = t->model()->headerData(c, Qt::Horizontal).toString().trimmed();
      if (texte.isEmpty()) continue;
      const int besoin = h->fontMetrics().horizontalAdvance(texte) + 8;
      if (besoin > h->sectionSize(c)) faute(t, texte, besoin, h->sectionSize(c));
    }
  }
  if (f->isWindow() && f->frameGeometry().top() < f->screen()->availableGeometry().top())
    fautes << N("%1 : la barre de titre au-dessus de l'écran (y = %2)").arg(fenetre).arg(f->frameGeometry().top());
  return fautes;
}

// The menu's entries, by name, that run a command rather than open a window,
// or leave the program or the desktop.
const std::set<QString>& Exclues() {
  static const std::set<QString> e{
      N("mnuFileExit"),   N("mnuTransfert"),  N("enregfse"),     N("enregregseul"),  N("brouillon_enreg"),
      N("mnuFileNew"),    N("noufnoup"),      N("entvitale"),    N("entcps"),        N("recnow"),
      N("reclen"),        N("recop200"),      N("premacte"),     N("deract"),        N("nenuclpb"),
      N("modreg0"),       N("modreg6"),       N("modreg7"),      N("mnuCB"),         N("menuReorgWindow"),
      N("mnureinitwin"),  N("enregtaille"),   N("mnuorvomaj"),   N("teleAM"),        N("mnuAnalyseMemoire"),
      N("mnusiteorvo"),   N("parmodep"),      N("parmodrecu"),   N("parmodbe"),      N("parmodentam"),
      N("parmodentAT"),   N("printact"),      N("printassu"),    N("printnou"),      N("MnuFileprintfac"),
      N("bonexam"),       N("mnu12040"),      N("mnu12041"),     N("mnuderrecu"),    N("generertest"),
      N("testtarifs"),    N("mnuHelpContents")};
  return e;
}

void Entrees(QMenu* menu, QList<QAction*>& liste) {
  for (QAction* a : menu->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    if (a->menu()) {
      Entrees(a->menu(), liste);
      continue;
    }
    if (a->isEnabled() && !Exclues().count(a->objectName())) liste << a;
  }
}

TEST(EcranFenetres, ChaqueLegendeTientDansSonControle) {
  if (velorand::testing::RejoueSurUnEcran(1366, 768)) return;
  essai::ProgrammeDemo p;
  p.preparer = [](const QString& ini) { EcrireTexte(ini, "general", "gestionbrouillon", QStringLiteral("1")); };
  QStringList fautes;
  QWidget* vue = nullptr;
  // Every window shown over the program is looked at once, then closed.
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n", [&](QWidget* w) {
    if (qobject_cast<QMessageBox*>(w) || w->property("vue").toBool()) return;
    w->setProperty("vue", true);
    vue = w;
    fautes << Coupes(w);
    QTimer::singleShot(0, w, &QWidget::close);
  }));
  ASSERT_NO_FATAL_FAILURE(p.lireVitale());
  essai::TaperActeC(*p.fenetres->formsoin());
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  essai::TaperActeC(*p.fenetres->formsoin());
  QApplication::processEvents();

  // The main window and each page of the care sheet.
  fautes << Coupes(p.frm);
  QWidget* feuille = p.fenetres->formsoin()->fenetre();
  for (QTabBar* onglets : feuille->findChildren<QTabBar*>())
    for (int i = 0; i < onglets->count(); ++i) {
      onglets->setCurrentIndex(i);
      QApplication::processEvents();
      fautes << Coupes(feuille);
    }

  QList<QAction*> entrees;
  for (QAction* a : p.frm->findChild<QMenuBar*>()->actions())
    if (a->menu()) Entrees(a->menu(), entrees);
  ASSERT_GT(entrees.size(), 20);
  QStringList ouvertes;
  for (QAction* a : entrees) {
    vue = nullptr;
    const QWidgetList avant = QApplication::topLevelWidgets();
    a->trigger();
    QApplication::processEvents();
    // A window left open by its command (not modal): looked at, then closed.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!avant.contains(w) && w->isVisible() && !w->property("vue").toBool() && !qobject_cast<QMessageBox*>(w) &&
          !qobject_cast<QMenu*>(w)) {
        w->setProperty("vue", true);
        vue = w;
        fautes << Coupes(w);
        w->close();
      }
    if (vue) ouvertes << a->objectName();
  }
  fautes.removeDuplicates();
  EXPECT_GT(ouvertes.size(), 15) << ouvertes.join(N(", ")).toStdString();
  EXPECT_TRUE(fautes.isEmpty()) << fautes.size() << " :\n" << fautes.join(N("\n")).toStdString();
}

}  // namespace
