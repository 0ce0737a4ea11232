/*
 * Shows the payments passed in by the caller and keeps the window's size and position in the
 * "reglements" section of the INI file. The file holds twips: the constructor divides to get
 * pixels and enregistrerPlace multiplies back, so both must use the same factor.
 */
#include "payments/fenetres/frmreg.h"

#include "common/profil.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::payments {

namespace {
constexpr int TwipsParPixel = 15;
}

FrmReg::FrmReg(const QStringList& items, const QString& fichierIni, QWidget* parent)
    : QDialog(parent), fichierIni_(fichierIni) {
  setObjectName(QStringLiteral("frmreg"));
  setWindowTitle(QStringLiteral("Règlement feuille de soins"));
  // The defaults are in twips like the stored values, because the division applies to both: 5835
  // by 3645 opens at 389 by 243 pixels.
  auto pixels = [&](const char* cle, long defaut) {
    return static_cast<int>(LireEntier(fichierIni_, "reglements", cle, defaut) / TwipsParPixel);
  };
  resize(pixels("width", 5835), pixels("height", 3645));
  move(pixels("left", 0), pixels("top", 0));

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->addItems(items);
  Command2 = new QPushButton(QStringLiteral("&Supprimer"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setEnabled(false);
  Command1 = new QPushButton(QStringLiteral("&OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(Command2);
  boutons->addWidget(Command1);
  auto* l = new QVBoxLayout(this);
  l->addWidget(List1);
  l->addLayout(boutons);
}

void FrmReg::enregistrerPlace() {
  // A minimized or maximized window writes nothing, so the last normal place stays in the file.
  if (isMinimized() || isMaximized()) return;
  // width() and height() leave out the frame as resize() does, while x() and y() include it as
  // move() does, so the stored values fit the calls that read them back.
  EcrireTexte(fichierIni_, "reglements", "width", QString::number(width() * TwipsParPixel));
  EcrireTexte(fichierIni_, "reglements", "height", QString::number(height() * TwipsParPixel));
  EcrireTexte(fichierIni_, "reglements", "top", QString::number(y() * TwipsParPixel));
  EcrireTexte(fichierIni_, "reglements", "left", QString::number(x() * TwipsParPixel));
}

void FrmReg::closeEvent(QCloseEvent* e) {
  enregistrerPlace();
  QDialog::closeEvent(e);
}

// OK and Escape end here, not in closeEvent.
void FrmReg::done(int r) {
  enregistrerPlace();
  QDialog::done(r);
}

}  // namespace velorand::payments
