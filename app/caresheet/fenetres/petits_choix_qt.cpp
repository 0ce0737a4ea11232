#include "caresheet/fenetres/petits_choix_qt.h"

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velorand::caresheet {

namespace {

// Closes only on a payment mode that can stand.
class DialogueModeReglement : public QDialog {
 public:
  DialogueModeReglement(QWidget* parent, const QList<QVariant>& identifiants)
      : QDialog(parent), identifiants_(identifiants) {}
  QComboBox* liste = nullptr;
  void accept() override {
    if (ModeReglementChoisi(identifiants_, liste->currentIndex())) QDialog::accept();
  }
  void reject() override {}  // Escape and the close box: a mode must be chosen

 private:
  QList<QVariant> identifiants_;
};

}  // namespace

int ChoisirModeReglement(QWidget* parent, const QStringList& libelles, const QList<QVariant>& identifiants) {
  DialogueModeReglement d(parent, identifiants);
  d.setObjectName(QStringLiteral("choixmodereg"));
  d.setWindowTitle(QStringLiteral("Choix du mode de règlement"));
  d.setWindowFlags(d.windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* disposition = new QVBoxLayout(&d);
  d.liste = new QComboBox(&d);
  d.liste->setObjectName(QStringLiteral("Comboreglement"));
  for (int i = 0; i < libelles.size(); ++i) d.liste->addItem(libelles[i], identifiants.value(i));
  d.liste->setCurrentIndex(libelles.isEmpty() ? -1 : 0);
  disposition->addWidget(d.liste);
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  ok->setObjectName(QStringLiteral("Command1"));
  disposition->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  // No mode can stand: nothing to choose, the mode stays to be chosen later.
  bool possible = false;
  for (int i = 0; i < identifiants.size(); ++i) possible = possible || ModeReglementChoisi(identifiants, i);
  if (!possible) return -1;
  d.exec();
  return d.liste->currentIndex();
}

QString ChoisirDent(QWidget* parent, const QPoint& coin) {
  QDialog d(parent);
  d.setObjectName(QStringLiteral("Formdent"));
  d.setWindowTitle(QStringLiteral("SCHEMA DES DENTS"));
  auto* grille = new QGridLayout(&d);
  // The chart as the mouth faces the practitioner: the patient's right on the
  // left; permanent teeth outside, milk teeth inside.
  const auto ajouter = [&](int index, int ligne, int colonne) {
    auto* b = new QPushButton(NumeroDent(index), &d);
    b->setObjectName(QStringLiteral("Labelnodent(%1)").arg(index));
    b->setFlat(true);
    // A two-digit number: the chart of 52 teeth stays narrower than a small screen.
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("888")) + 12);
    QObject::connect(b, &QPushButton::clicked, &d, [&d, b] {
      d.setProperty("dent", b->text());
      d.accept();
    });
    grille->addWidget(b, ligne, colonne);
  };
  // Upper permanent 18..11 | 21..28, upper milk 55..51 | 61..65,
  // lower milk 85..81 | 71..75, lower permanent 48..41 | 31..38.
  for (int i = 0; i < 8; ++i) {
    ajouter(27 - i, 1, 1 + i);
    ajouter(28 + i, 1, 10 + i);
  }
  for (int i = 0; i < 5; ++i) {
    ajouter(9 - i, 2, 4 + i);
    ajouter(4 - i, 2, 10 + i);
  }
  for (int i = 0; i < 5; ++i) {
    ajouter(10 + i, 3, 4 + i);
    ajouter(15 + i, 3, 10 + i);
  }
  for (int i = 0; i < 8; ++i) {
    ajouter(36 + i, 4, 1 + i);
    ajouter(44 + i, 4, 10 + i);
  }
  const char* mots[] = {"DROITE", "DROITE", "GAUCHE", "GAUCHE", "HAUT", "BAS", "HAUT", "BAS"};
  const int places[][2] = {{1, 0}, {4, 0}, {1, 18}, {4, 18}, {0, 4}, {5, 4}, {0, 13}, {5, 13}};
  for (int i = 0; i < 8; ++i) {
    auto* l = new QLabel(QLatin1String(mots[i]), &d);
    l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    grille->addWidget(l, places[i][0], places[i][1]);
  }
  if (!coin.isNull()) d.move(coin);
  if (d.exec() != QDialog::Accepted) return {};
  return d.property("dent").toString();
}

void AfficherChampCCAM(QWidget* parent, const QString& champ, const QString& valeur) {
  QDialog d(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  d.setObjectName(QStringLiteral("CCAMdetailChamp"));
  d.setWindowTitle(TitreChampCCAM(champ));
  auto* disposition = new QVBoxLayout(&d);
  auto* texte = new QPlainTextEdit(&d);
  texte->setObjectName(QStringLiteral("Text1"));
  texte->setReadOnly(true);
  texte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The box shows line breaks; the CR LF pairs are the value's own form.
  texte->setPlainText(ValeurChampCCAM(valeur).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  disposition->addWidget(texte);
  auto* fermer = new QPushButton(QStringLiteral("&Fermer"), &d);
  fermer->setObjectName(QStringLiteral("Command2"));
  disposition->addWidget(fermer);
  QObject::connect(fermer, &QPushButton::clicked, &d, &QDialog::accept);
  d.exec();
}

}  // namespace velorand::caresheet
