/*
 * The constructor pushes a wait cursor and the destructor pops it, but only when m_Actif records
 * that the push took place.
 */
#include "ssv/curseur_attente.h"

#include <QApplication>
#include <QThread>

namespace orvosv {

CurseurAttente::CurseurAttente() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app && QThread::currentThread() == app->thread()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_Actif = true;
  }
}

CurseurAttente::~CurseurAttente() {
  if (m_Actif) QApplication::restoreOverrideCursor();
}

}  // namespace orvosv
