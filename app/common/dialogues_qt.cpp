#include "common/dialogues_qt.h"

#include <QApplication>
#include <QMessageBox>

namespace velorand {
namespace {

QMessageBox::StandardButton boutonQt(Dialogues::Reponse r) {
  switch (r) {
    case Dialogues::Ok: return QMessageBox::Ok;
    case Dialogues::Annuler: return QMessageBox::Cancel;
    case Dialogues::Abandon: return QMessageBox::Abort;
    case Dialogues::Reessayer: return QMessageBox::Retry;
    case Dialogues::Ignorer: return QMessageBox::Ignore;
    case Dialogues::Oui: return QMessageBox::Yes;
    case Dialogues::Non: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon iconeQt(Dialogues::Icone icone) {
  switch (icone) {
    case Dialogues::Icone::Critique: return QMessageBox::Critical;
    case Dialogues::Icone::Question: return QMessageBox::Question;
    case Dialogues::Icone::Exclamation: return QMessageBox::Warning;
    case Dialogues::Icone::Information: return QMessageBox::Information;
    case Dialogues::Icone::Aucune: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Dialogues::Reponse DialoguesQt::afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons,
                                        int boutonParDefaut) {
  QString affiche = texte;
  affiche.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Without a parent of its own the box goes over the window in front (a
  // modal dialog's box left without one can open behind it, where the dialog
  // seems to do nothing).
  QWidget* parent = parent_ ? parent_ : QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(iconeQt(icone), titre, affiche, QMessageBox::NoButton, parent);
  const QList<Reponse> possibles = reponsesPossibles(boutons);
  for (Reponse r : possibles) box.addButton(boutonQt(r));
  box.setDefaultButton(boutonQt(possibles.value(boutonParDefaut, possibles.front())));
  // A box closed without a button gives Cancel when there is one, else the only button.
  if (possibles.contains(Annuler)) box.setEscapeButton(QMessageBox::Cancel);
  else if (possibles.size() == 1) box.setEscapeButton(boutonQt(possibles.front()));

  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int resultat = box.exec();
  QApplication::restoreOverrideCursor();

  for (Reponse r : possibles)
    if (resultat == boutonQt(r)) return r;
  return possibles.contains(Annuler) ? Annuler : possibles.front();
}

}  // namespace velorand
