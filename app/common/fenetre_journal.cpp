#include "common/fenetre_journal.h"

#include "common/texte_ansi.h"
#include "common/profil.h"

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
    const QByteArray s = versAnsi(nomParametres);
    const long largeur = LireEntier(fichierIni, s.constData(), "width", 0),
               hauteur = LireEntier(fichierIni, s.constData(), "height", 0);
    if (largeur > 0 && hauteur > 0) {
      resize(static_cast<int>(largeur), static_cast<int>(hauteur));
      move(static_cast<int>(LireEntier(fichierIni, s.constData(), "left", x())),
           static_cast<int>(LireEntier(fichierIni, s.constData(), "top", y())));
    }
  }
  setWindowTitle(legende);
  texte_->appendPlainText(ligne);
  if (afficher && !isVisible()) show();
}

QString FenetreJournal::texte() const { return texte_->toPlainText(); }

void FenetreJournal::closeEvent(QCloseEvent* event) {
  if (!nomParametres_.isEmpty()) {
    const QByteArray s = versAnsi(nomParametres_);
    EcrireTexte(fichierIni_, s.constData(), "width", QString::number(width()));
    EcrireTexte(fichierIni_, s.constData(), "height", QString::number(height()));
    EcrireTexte(fichierIni_, s.constData(), "top", QString::number(y()));
    EcrireTexte(fichierIni_, s.constData(), "left", QString::number(x()));
  }
  event->accept();
}

}  // namespace velorand
