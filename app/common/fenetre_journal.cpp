#include "common/fenetre_journal.h"

#include "common/texte_ansi.h"
#include "velorand/ini.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace velorand {

FenetreJournal::FenetreJournal(QWidget* parent) : QWidget(parent, Qt::Window), texte_(new QPlainTextEdit(this)) {
  texte_->setReadOnly(true);
  auto* disposition = new QVBoxLayout(this);
  disposition->setContentsMargins(0, 0, 0, 0);
  disposition->addWidget(texte_);
  resize(600, 300);
}

void FenetreJournal::AfficherLog(const QString& ligne, const QString& legende, const QString& nomParametres,
                                 bool afficher, bool /*attendre: the mirror never waits*/, const QString& fichierIni) {
  if (nomParametres_.isEmpty() && !nomParametres.isEmpty()) {
    nomParametres_ = nomParametres;
    fichierIni_ = fichierIni;
    const std::string f = fichierIni.toStdString(), s = versAnsi(nomParametres).toStdString();
    const long largeur = ini::readInt(f, s, "width", 0), hauteur = ini::readInt(f, s, "height", 0);
    if (largeur > 0 && hauteur > 0) {
      resize(static_cast<int>(largeur), static_cast<int>(hauteur));
      move(static_cast<int>(ini::readInt(f, s, "left", x())), static_cast<int>(ini::readInt(f, s, "top", y())));
    }
  }
  setWindowTitle(legende);
  texte_->appendPlainText(ligne);
  if (afficher && !isVisible()) show();
}

QString FenetreJournal::texte() const { return texte_->toPlainText(); }

void FenetreJournal::closeEvent(QCloseEvent* event) {
  if (!nomParametres_.isEmpty()) {
    const std::string f = fichierIni_.toStdString(), s = versAnsi(nomParametres_).toStdString();
    ini::writeInt(f, s, "width", width());
    ini::writeInt(f, s, "height", height());
    ini::writeInt(f, s, "top", y());
    ini::writeInt(f, s, "left", x());
  }
  event->accept();
}

}  // namespace velorand
