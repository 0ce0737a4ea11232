#include "common/bureau_qt.h"

#include "common/fermeture_echap.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QWidget>

namespace velorand {

namespace {

// The application's own windows, hidden ones included (they can be brought back); no menus or tips.
QList<QWidget*> fenetres() {
  QList<QWidget*> r;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop) r << w;
  }
  return r;
}

}  // namespace

int BureauQt::ListeFenetres(QString& liste) {
  const QString sep = QStringLiteral("<#F>");
  liste.clear();
  const QList<QWidget*> ws = fenetres();
  for (QWidget* w : ws) liste += sep + QString::fromLatin1(w->metaObject()->className()) + sep + w->windowTitle();
  liste += sep;
  return static_cast<int>(ws.size());
}

bool BureauQt::RamenerFenetre(const QString& classe, const QString& titre, int affichage) {
  for (QWidget* w : fenetres()) {
    if (QString::fromLatin1(w->metaObject()->className()) != classe || w->windowTitle().trimmed() != titre) continue;
    w->hide();
    switch (affichage) {
      case 0: break;
      case 2: case 6: w->showMinimized(); break;
      case 3: w->showMaximized(); w->raise(); w->activateWindow(); break;
      case 4: w->showNormal(); break;
      default: w->showNormal(); w->raise(); w->activateWindow(); break;
    }
    return true;
  }
  return false;
}

bool BureauQt::FermerFenetre(const QString& titre) {
  for (QWidget* w : fenetres()) {
    if (w->windowTitle() != titre) continue;
    w->close();
    return true;
  }
  return false;
}

bool BureauQt::OuvrirUrl(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

bool BureauQt::AfficherAide(const QString& fichier) {
  const QUrl source = QUrl::fromLocalFile(fichier);
  if (!QFileInfo(fichier).isReadable()) return false;
  QTextBrowser* aide = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("fenetreAide")) aide = qobject_cast<QTextBrowser*>(w);
  if (!aide) {
    aide = new QTextBrowser;
    aide->setObjectName(QStringLiteral("fenetreAide"));
    aide->setAttribute(Qt::WA_DeleteOnClose);
    aide->setWindowTitle(QStringLiteral("Aide de Velorand"));
    // Links to the web go to the desktop's browser; the help's own anchors stay here.
    aide->setOpenExternalLinks(true);
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(0, 0, 1024, 768);
    aide->resize(qMin(800, zone.width() * 9 / 10), qMin(700, zone.height() * 9 / 10));
    // A window of its own: Escape closes it, as it does the program's dialogs.
    FermerSurEchap(aide);
  }
  aide->setSource(source);
  if (aide->toPlainText().trimmed().isEmpty()) {
    aide->close();
    return false;
  }
  aide->show();
  aide->raise();
  aide->activateWindow();
  return true;
}

}  // namespace velorand
