/*
 * Builds and runs a small modal text window. The constructor creates the text box and the OK
 * button without placing them; resizeEvent positions both, at first display and at each later
 * size.
 */
#include "tla/fenetres/frminfo_qt.h"

#include "tla/rapport_tla.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace velorand::tla {

FrmInfo::FrmInfo(const QString& titre, const QString& texte, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInfo"));
  setWindowTitle(titre);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no close box
  setMinimumSize(2000 / TwipsParPixel, 2000 / TwipsParPixel);
  texte_ = new QPlainTextEdit(this);
  texte_->setObjectName(QStringLiteral("Texte"));
  texte_->setReadOnly(true);
  texte_->setFocusPolicy(Qt::NoFocus);  // the focus goes to OK
  texte_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The replace works on a copy, since it edits its string in place and texte is const.
  texte_->setPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  resize(6225 / TwipsParPixel, 4800 / TwipsParPixel);
  ok_->setFocus();
}

void FrmInfo::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The layout is computed in twips and divided back to pixels: 415 pixels go in as 6225 twips,
  // and the fixed button size comes out as 49 by 23.
  const DispositionFrmInfo d = DispositionInfo(width() * TwipsParPixel, height() * TwipsParPixel);
  const int p = TwipsParPixel;
  texte_->setGeometry(90 / p, 90 / p, d.texteLargeur / p, d.texteHauteur / p);
  ok_->setGeometry(d.okGauche / p, d.okHaut / p, 735 / p, 345 / p);
}

void AfficherFrmInfo(const QString& titre, const QString& texte) {
  FrmInfo f(titre, texte);
  f.exec();
}

}  // namespace velorand::tla
