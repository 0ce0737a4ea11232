/*
 * Answers desktop requests by working on the application's own top-level widgets and by asking the
 * system's handlers. Listing, bringing back and closing windows share one filtered window list,
 * rebuilt at each call, so no widget pointer is kept between calls. Finding a program for a file
 * goes from its name to its MIME names, then through the desktop entries and association lists.
 * The help is shown in a single reusable text window.
 */
#include "common/bureau_qt.h"

#include "common/fermeture_echap.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QStandardPaths>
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
  // One window of class QWidget titled Aide gives "<#F>QWidget<#F>Aide<#F>"; with no window the
  // list is a lone separator.
  for (QWidget* w : ws) liste += sep + QString::fromLatin1(w->metaObject()->className()) + sep + w->windowTitle();
  liste += sep;
  return static_cast<int>(ws.size());
}

bool BureauQt::RamenerFenetre(const QString& classe, const QString& titre, int affichage) {
  for (QWidget* w : fenetres()) {
    // The window's title is trimmed but `titre` is not: a caller passing outer blanks finds
    // nothing. The first match wins.
    if (QString::fromLatin1(w->metaObject()->className()) != classe || w->windowTitle().trimmed() != titre) continue;
    // Hiding comes first for every state, so 0 has nothing left to do and the others show the
    // window afresh.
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
    // The result tells that a window was found; its close event may still refuse.
    w->close();
    return true;
  }
  return false;
}

bool BureauQt::OuvrirUrl(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

bool BureauQt::ProgrammePour(const QString& fichier) {
  // Only the name is matched: the file is not read and need not exist.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(fichier, QMimeDatabase::MatchExtension);
  QStringList noms;
  if (type.isValid() && !type.isDefault())
    noms = QStringList{type.name()} + type.aliases();
  else if (QFileInfo(fichier).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0)
    noms = {QStringLiteral("application/rtf"), QStringLiteral("text/rtf")};  // no type database on this system
  if (noms.isEmpty()) return false;
  auto nomme = [&noms](const QByteArray& ligne, bool entree) {
    // "MimeType=a;b;" in a desktop entry; "a=x.desktop;" in an association list.
    const QString t = QString::fromUtf8(ligne).trimmed();
    if (entree) {
      if (!t.startsWith(QLatin1String("MimeType="))) return false;
      for (const QString& n : t.mid(9).split(u';', Qt::SkipEmptyParts))
        if (noms.contains(n.trimmed())) return true;
      return false;
    }
    const qsizetype egal = t.indexOf(u'=');
    // Needs a key before the equals sign and a program after it: "text/rtf=" alone names none.
    return egal > 0 && noms.contains(t.left(egal).trimmed()) && !t.mid(egal + 1).trimmed().isEmpty();
  };
  auto contient = [&](const QString& chemin, bool entree) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool retiree = false;  // "[Removed Associations]" names programs not to use
    while (!f.atEnd()) {
      const QByteArray ligne = f.readLine().trimmed();
      // Any other section header ends the removed section, so later lines count again.
      if (ligne.startsWith('[')) retiree = ligne == "[Removed Associations]";
      else if (!retiree && nomme(ligne, entree)) return true;
    }
    return false;
  };
  QStringList listes;
  for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
    listes << QDir(d).filePath(QStringLiteral("mimeapps.list"));
  for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const QDir dossier(d);
    listes << dossier.filePath(QStringLiteral("mimeapps.list")) << dossier.filePath(QStringLiteral("mimeinfo.cache"));
    // Desktop entries are tried first, and one match ends the search before any association list
    // is opened.
    for (const QString& e : dossier.entryList({QStringLiteral("*.desktop")}, QDir::Files))
      if (contient(dossier.filePath(e), true)) return true;
  }
  for (const QString& l : listes)
    if (contient(l, false)) return true;
  return false;
}

bool BureauQt::AfficherAide(const QString& fichier) {
  const QUrl source = QUrl::fromLocalFile(fichier);
  if (!QFileInfo(fichier).isReadable()) return false;
  QTextBrowser* aide = nullptr;
  // The object name is the only link to a help window already open, which is then reused.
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
    // At most 800 by 700, and nine tenths of the free area: 1024 by 768 gives 800 by 691.
    aide->resize(qMin(800, zone.width() * 9 / 10), qMin(700, zone.height() * 9 / 10));
    // A window of its own: Escape closes it, as it does the program's dialogs.
    FermerSurEchap(aide);
  }
  aide->setSource(source);
  // A page without text counts as a failed load; a reused window is closed too.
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
