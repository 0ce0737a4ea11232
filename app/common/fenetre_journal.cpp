/*
 * Shows log lines in a window that opens when a line arrives and takes its place from an INI
 * section. AfficherLog drives it and, when asked to wait, runs the event loop itself. The "OK"
 * click and the close event only set flags, which that loop reads to know when to return.
 */
#include "common/fenetre_journal.h"

#include "common/profil.h"
#include "common/texte_ansi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QThread>

namespace velorand {

namespace {

// Twips of the settings against pixels (15 twips a pixel at 96 dpi).
int Pixels(long twips) { return static_cast<int>(twips / 15); }
// Pixels() drops the remainder, so a stored value may come back smaller: 8000 twips are 533
// pixels, saved as 7995, which then stays the same.
long Twips(int pixels) { return static_cast<long>(pixels) * 15; }

void CederDeuxFois() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

}  // namespace

FenetreJournal::FenetreJournal(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      texte_(new QPlainTextEdit(this)),
      command1_(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName(QStringLiteral("fenetrelog"));
  texte_->setObjectName(QStringLiteral("Text1"));
  command1_->setObjectName(QStringLiteral("Command1"));
  texte_->setReadOnly(true);
  texte_->setLineWrapMode(QPlainTextEdit::NoWrap);
  texte_->setGeometry(Pixels(30), Pixels(30), Pixels(8145), Pixels(3705));
  command1_->setGeometry(Pixels(6330), Pixels(3810), Pixels(1845), Pixels(345));
  command1_->hide();
  connect(command1_, &QPushButton::clicked, this, [this] { fenlogok_ = true; });
  // A fixed border: the user does not resize it; its stored size is set by code.
  setFixedSize(Pixels(8220), Pixels(4200));
}

void FenetreJournal::Ouvrir(const QString& legende, const QString& section, const QString& fichierIni) {
  setWindowTitle(legende);
  texte_->clear();
  command1_->hide();
  const QByteArray s = versAnsi(section);
  long gauche = LireEntier(fichierIni, s.constData(), "left", 0), haut = LireEntier(fichierIni, s.constData(), "top", 0);
  const QScreen* ecran = QGuiApplication::primaryScreen();
  // With no screen known, a 1920 by 1080 one is assumed; a left of 30000 twips (2000 pixels) then
  // becomes 0.
  const QRect zone = ecran ? ecran->geometry() : QRect(0, 0, 1920, 1080);
  // A place beyond the screen (a second monitor removed) comes back to the edge; negative values stay.
  if (Pixels(gauche) > zone.width()) gauche = 0;
  if (Pixels(haut) > zone.height()) haut = 0;
  const long hauteur = LireEntier(fichierIni, s.constData(), "height", 4200),
             largeur = LireEntier(fichierIni, s.constData(), "width", 8000);
  move(Pixels(gauche), Pixels(haut));
  // The floor of 50 pixels keeps a zero or negative stored size from making a window that cannot
  // be seen.
  setFixedSize(std::max(Pixels(largeur), 50), std::max(Pixels(hauteur), 50));
  show();
  fenlogouverte_ = true;
}

// x() and y() count the window frame as move() does, height() and width() leave it out as
// setFixedSize() does, so Ouvrir puts back what is written here.
void FenetreJournal::EnregistrerPlace(const QString& section, const QString& fichierIni) {
  const QByteArray s = versAnsi(section);
  EcrireTexte(fichierIni, s.constData(), "left", QString::number(Twips(x())));
  EcrireTexte(fichierIni, s.constData(), "top", QString::number(Twips(y())));
  EcrireTexte(fichierIni, s.constData(), "height", QString::number(Twips(height())));
  EcrireTexte(fichierIni, s.constData(), "width", QString::number(Twips(width())));
}

void FenetreJournal::AfficherLog(const QString& ligne, const QString& legende, const QString& nomParametres,
                                 bool afficher, bool attendre, const QString& fichierIni) {
  const QString section = nomParametres + QStringLiteral("fenlog");
  if (!afficher) {
    // close() reaches closeEvent, which clears fenlogouverte_; the next line to show then goes
    // through Ouvrir again, which empties the text.
    if (fenlogouverte_) close();
    CederDeuxFois();
    return;
  }
  if (!fenlogouverte_) Ouvrir(legende, section, fichierIni);
  // Appended without scrolling to it, as the user may be reading above.
  QScrollBar* barre = texte_->verticalScrollBar();
  // Moving the cursor to the end scrolls the view, so the position is taken before and put back
  // after.
  const int position = barre->value();
  texte_->moveCursor(QTextCursor::End);
  texte_->insertPlainText(ligne + QLatin1Char('\n'));
  barre->setValue(position);
  if (attendre) {
    EnregistrerPlace(section, fichierIni);
    command1_->move(width() - command1_->width() - Pixels(100), texte_->y() + texte_->height() + Pixels(60));
    command1_->show();
    QElapsedTimer attente;
    attente.start();
    // fenlogok_ stays set after a press: a second waiting call returns at once unless a call that
    // does not wait came between.
    while (!fenlogok_ && fenlogouverte_ && attente.elapsed() < kAttenteMaxMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      // processEvents returns as soon as nothing is pending; the pause keeps the loop from taking
      // a whole processor.
      QThread::msleep(10);
    }
  } else {
    fenlogok_ = false;
  }
  CederDeuxFois();
}

QString FenetreJournal::texte() const { return texte_->toPlainText(); }

void FenetreJournal::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The 810 twips (54 pixels) kept free below leave room for the "OK" button, which AfficherLog
  // places under the text.
  texte_->setGeometry(Pixels(30), Pixels(30), std::max(width() - Pixels(200), 10), std::max(height() - Pixels(810), 10));
}

void FenetreJournal::closeEvent(QCloseEvent* event) {
  fenlogouverte_ = false;
  event->accept();
}

}  // namespace velorand
