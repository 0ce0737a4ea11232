#pragma once
// Answers the printer choice as a user who prints into a PDF file: at the
// next turn of the event loop, the "Fichier PDF" entry and OK, then in the
// file dialog that follows, `fichier` (empty: the file dialog cancelled).
#include "printing/fenetres/impression_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace velorand::printing::test {

// The visible window of type T, if any.
template <class T>
T* FenetreVisible(const char* nom = nullptr) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<T*>(w); f && f->isVisible() && (!nom || f->objectName() == QLatin1String(nom))) return f;
  return nullptr;
}

// At the next turn of the event loop, gives `fichier` to the PDF file dialog (empty: cancels it).
inline void RepondreFichierPdf(const QString& fichier, QString* dossierPropose = nullptr) {
  QTimer::singleShot(0, [fichier, dossierPropose] {
    auto* d = FenetreVisible<QFileDialog>("choixFichierPdf");
    if (!d) return;
    if (dossierPropose) *dossierPropose = d->directory().absolutePath();
    if (fichier.isEmpty()) {
      d->reject();
      return;
    }
    d->selectFile(fichier);
    // QFileDialog's own accept, through its public base.
    static_cast<QDialog*>(d)->accept();
  });
}

// `vu` counts the choice windows answered.
inline void ChoisirPdf(const QString& fichier, int* vu = nullptr, QString* dossierPropose = nullptr) {
  QTimer::singleShot(0, [fichier, vu, dossierPropose] {
    auto* c = FenetreVisible<FrmChoixImprimante>();
    if (!c) return;
    if (vu) ++*vu;
    for (int i = 0; i < c->List1->count(); ++i)
      if (c->List1->item(i)->data(Qt::UserRole).toBool()) c->List1->setCurrentRow(i);
    RepondreFichierPdf(fichier, dossierPropose);
    c->Command1->click();
    // The file dialog cancelled: the choice stays open, then cancelled too.
    if (c->isVisible()) c->Command2->click();
  });
}

}  // namespace velorand::printing::test
