/*
 * Asks the user what to do about a recommended purge: four exclusive options, one list of delays
 * placed beside an option, and OK. Clicks update the model m_, through the controller for the
 * options and directly for the list, and Afficher shows the result. OK hands ini_ to the
 * controller and is the only way out, since reject does nothing and closeEvent refuses until fini_
 * is set.
 */
#include "maintenance/fenetres/frmquestionpurge_qt.h"


#include <QCloseEvent>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velorand::maintenance {

FrmQuestionPurge::FrmQuestionPurge(const QString& fichierIni, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ini_(fichierIni), c_(m_) {
  setObjectName(QStringLiteral("frmquestionpurge"));
  setWindowTitle(QStringLiteral("ATTENTION PURGE RECOMMANDEE"));
  setModal(true);
  setFixedSize(640, 330);
  Text1 = new QPlainTextEdit(this);
  Text1->setReadOnly(true);
  Text1->setFrameShape(QFrame::NoFrame);
  Text1->setBackgroundRole(QPalette::Button);
  Text1->viewport()->setBackgroundRole(QPalette::Button);
  Text1->setPlainText(QStringLiteral(
      "Attention\n"
      "Velorand a détecté qu'une purge des anciennes feuilles de \n"
      "soins et des fichiers envoyés est vraisemblablement nécessaire. \n"
      "Il est recommandé d'effectuer cette purge dès maintenant, mais \n"
      "ce traitement peut durer plusieurs minutes voire plusieurs dizaines de minutes selon \n"
      "votre machine. Vous pouvez donc reporter ce traitement à plus \n"
      "tard. Attention il est recommandé d'effectuer une sauvegarde avant de lancer le traitement de purge.\n"));
  Text1->setGeometry(8, 8, 624, 160);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The order matters: the index is the number given to Option1_Click and the one m_.option
  // selects in Afficher.
  static const std::array<const char*, 4> legendes{
      "Lancer le traitement de purge immédiatement", "Lancer le traitement et ne plus me le proposer avant :",
      "Reporter ce traitement et me le proposer :", "Ne pas lancer le traitement et ne plus me le proposer"};
  for (size_t i = 0; i < 4; ++i) {
    Option1[i] = new QRadioButton(QString::fromUtf8(legendes[i]), this);
    Option1[i]->setGeometry(8, 172 + 28 * static_cast<int>(i), 400, 24);
    connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool v) {
      // toggled also fires for the button that goes off, so one click would count twice; only the
      // one going on is handled, and not when Afficher set it.
      if (!v || affichage_) return;
      c_.Option1_Click(static_cast<int>(i));
      Afficher();
    });
  }
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (!affichage_) m_.Combo1 = i;
  });
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(270, 292, 100, 28);
  connect(Command1, &QPushButton::clicked, this, [this] {
    c_.Command1_Click(ini_);
    // Set before accept, so that a close event from here on is no longer refused.
    fini_ = true;
    accept();
  });
  // Must come before Afficher, which uses m_.option as an index into Option1 and so needs it to be
  // 0 to 3.
  c_.Charger();
  Afficher();
}

void FrmQuestionPurge::Afficher() {
  affichage_ = true;
  Option1[static_cast<size_t>(m_.option)]->setChecked(true);
  if (Combo1->count() != m_.Combo1Liste.size()) {
    Combo1->clear();
    Combo1->addItems(m_.Combo1Liste);
  }
  Combo1->setCurrentIndex(m_.Combo1);
  // Same row formula as the options: Combo1Ligne = 1 gives y = 200, level with the second one, and
  // x = 412 clears their right edge at 408.
  Combo1->setGeometry(412, 172 + 28 * m_.Combo1Ligne, 210, 24);
  Combo1->setVisible(m_.Combo1Visible);
  affichage_ = false;
}

void FrmQuestionPurge::closeEvent(QCloseEvent* e) {
  if (!fini_) return e->ignore();
  QDialog::closeEvent(e);
}

}  // namespace velorand::maintenance
