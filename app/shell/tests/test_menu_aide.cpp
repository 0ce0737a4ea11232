// "?" › "Sommaire de l'aide" (F1) from the main window: the French help the
// start delivers into the program folder, shown in a window of the program's
// own (no browser needed); a help removed since the start is said, not ignored.
#include "fenetre_principale_test.h"

#include "common/bureau_qt.h"
#include "shell/reglages_principale.h"
#include "velorand/utf8_qt.h"

#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTextBrowser>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

QTextBrowser* fenetreAide() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("fenetreAide") && w->isVisible()) return qobject_cast<QTextBrowser*>(w);
  return nullptr;
}

class MenuAide : public FenetreTest {
 protected:
  MenuAide() { ctx->bureau = &bureau; }
  ~MenuAide() override {
    if (QTextBrowser* a = fenetreAide()) a->close();
  }
  BureauQt bureau;
};

TEST_F(MenuAide, F1OuvreLAideLivreeAuDemarrage) {
  LivrerAide(ctx->espace.racine);
  FrmMain& f = creer();
  QAction* entree = f.menu().entree(N("mnuHelpContents"));
  ASSERT_NE(entree, nullptr);
  EXPECT_EQ(entree->shortcut(), QKeySequence(Qt::Key_F1));
  entree->trigger();
  QTextBrowser* aide = fenetreAide();
  ASSERT_NE(aide, nullptr) << "no help window";
  EXPECT_EQ(aide->windowTitle(), N("Aide de Velorand"));
  const QString texte = aide->toPlainText();
  // The first day's road, the menus and what to do on an error.
  for (const char* attendu : {"La première journée", "Préparation des factures", "Transmettre maintenant",
                              "expéditeur non reconnu", "Lot refusé par l'ARL", "A traiter manuellement",
                              "Ouvrir Brouillon", "Les touches"})
    EXPECT_TRUE(texte.contains(N(attendu))) << attendu;
  // Where the member number and an exceeding are typed, what a sheet not saved says.
  for (const char* attendu : {"dans « No adhérent » de la fenêtre « Choix bénéficiaire carte Vitale »",
                              "dans la colonne « Montant » et le qualificatif du dépassement dans la colonne « QD »",
                              "« Feuille non enregistrée : … »"})
    EXPECT_TRUE(texte.contains(N(attendu))) << attendu;
  EXPECT_TRUE(boites.questions().empty());
}

// Every "« Menu » > « Entrée »" road the help names is a visible entry of
// the main window's menus, with the captions its load gives them
// ("Préparation des factures"); the command that makes a workspace is named.
TEST_F(MenuAide, LesEntreesNommeesParLAideExistent) {
  LivrerAide(ctx->espace.racine);
  FrmMain& f = creer();
  f.Load();
  f.menu().entree(N("mnuHelpContents"))->trigger();
  QTextBrowser* aide = fenetreAide();
  ASSERT_NE(aide, nullptr);
  const QString texte = aide->toPlainText();
  const auto sansEsperluette = [](QString t) { return t.remove(u'&').trimmed(); };
  QMenuBar* barre = f.findChild<QMenuBar*>();
  ASSERT_NE(barre, nullptr);
  const QRegularExpression chemin(N("«\\s*([^»]+?)\\s*»((?:\\s*>\\s*«\\s*[^»]+?\\s*»)+)"));
  const QRegularExpression etape(N("«\\s*([^»]+?)\\s*»"));
  int vus = 0;
  for (auto it = chemin.globalMatch(texte); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QList<QAction*> actions = barre->actions();
    QStringList noms{m.captured(1)};
    for (auto e = etape.globalMatch(m.captured(2)); e.hasNext();) noms << e.next().captured(1);
    QAction* trouvee = nullptr;
    for (const QString& nom : noms) {
      trouvee = nullptr;
      for (QAction* a : actions)
        if (sansEsperluette(a->text()) == nom && a->isVisible()) trouvee = a;
      if (!trouvee) break;
      actions = trouvee->menu() ? trouvee->menu()->actions() : QList<QAction*>();
    }
    EXPECT_NE(trouvee, nullptr) << m.captured(0).toStdString();
    ++vus;
  }
  EXPECT_GT(vus, 3);
  EXPECT_TRUE(texte.contains(N("velorand --nouvel-espace"))) << texte.toStdString();
  EXPECT_FALSE(texte.contains(N("README")));
  // Escape closes it, as it closes the program's dialogs.
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(aide->viewport(), &echap);
  QApplication::processEvents();
  EXPECT_EQ(fenetreAide(), nullptr);
}

TEST_F(MenuAide, UneAideRetireeEstDite) {
  FrmMain& f = creer();
  f.menu().entree(N("mnuHelpContents"))->trigger();
  EXPECT_EQ(fenetreAide(), nullptr);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.contains(N("aide_velorand.html est absent"))) << boites.questions()[0].texte.toStdString();
}

TEST_F(MenuAide, LaLivraisonRemetUneAideChangeeEtLaisseLaBonne) {
  const QString chemin = ctx->espace.racine + N("/aide_velorand.html");
  LivrerAide(ctx->espace.racine);
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray livree = f.readAll();
  f.close();
  ASSERT_TRUE(livree.contains("<html"));
  // An older version's help is replaced by this program's.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("<html><body>ancienne aide</body></html>");
  f.close();
  LivrerAide(ctx->espace.racine);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), livree);
  f.close();
  // The same help is not written again.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  f.close();
  const QDateTime recule = QFileInfo(chemin).lastModified();
  LivrerAide(ctx->espace.racine);
  EXPECT_EQ(QFileInfo(chemin).lastModified(), recule);
}

}  // namespace
