/*
 * Shows the control errors of an invoice in two lists and records in the caller's own list which
 * ones to force. Each row carries its error's position, and forcer() uses that position to write
 * the tick back, so there is no separate result to collect after the window closes.
 */
#include "invoice/fenetres/frmcontrolecomplet.h"

#include <QApplication>
#include <QTreeWidget>
#include <QPushButton>

namespace velorand::invoice {

FrmControleComplet::FrmControleComplet(QList<ErreurSRT>& erreurs, const QString& fichierIni, QWidget* parent)
    : CadreErreursCCAM(fichierIni,
                       QStringLiteral("Vous devez cocher les erreurs que vous ne souhaitez pas corriger (Forçage)."),
                       false, parent),
      erreurs_(erreurs) {
  setObjectName(QStringLiteral("frmControleComplet"));
  ListeForcables = listF;
  ListeAutres = listNF;
  CocherTout = Command2;
  DecocherTout = Command3;
  Fermer = Command1;
  ListeForcables->setObjectName(QStringLiteral("ListeForcables"));
  ListeAutres->setObjectName(QStringLiteral("ListeAutres"));
  // The position i ties a row to its error: the list must not be reordered or resized while the
  // window is open. Errors already marked to force start ticked.
  for (int i = 0; i < erreurs_.size(); ++i) {
    const ErreurSRT& e = erreurs_[i];
    ajouter(e.forcable, e.code + QStringLiteral(" - ") + e.libelle, i, e.aforcer);
  }
}

void FrmControleComplet::forcer(int index, bool force) {
  if (index >= 0 && index < erreurs_.size()) erreurs_[index].aforcer = force;
}

void FenetreErreursSRTModale::Afficher(QList<ErreurSRT>& erreurs) {
  // The default arrow while the user reads, the hourglass back after.
  const bool sablier = QApplication::overrideCursor() != nullptr;
  if (sablier) QApplication::setOverrideCursor(Qt::ArrowCursor);
  FrmControleComplet f(erreurs, fichierIni_, parent_);
  f.exec();
  if (sablier) QApplication::restoreOverrideCursor();
}

}  // namespace velorand::invoice
