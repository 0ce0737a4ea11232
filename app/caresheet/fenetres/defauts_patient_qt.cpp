/*
 * Shows the patient defaults read from the INI in a form built from a table, and writes them back
 * on OK. The values live in one local structure: the boxes are filled from it, and the OK handler
 * copies them back into it before writing the file.
 */
#include "caresheet/fenetres/defauts_patient_qt.h"

#include "caresheet/formsoin/defauts_patient.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::caresheet {

bool AfficherDefautsPatient(QWidget* parent, const QString& fichierini, Dialogues& dialogues) {
  QDialog d(parent);
  d.setObjectName(QStringLiteral("fdefpat"));
  d.setWindowTitle(QStringLiteral("Valeurs par défaut patient"));
  DefautsPatient v = LireDefautsPatient(fichierini);
  // Ties a box to the field of v it edits; valeur points into v, which must therefore stay in
  // place while the dialog runs.
  struct Boite {
    const char* nom;
    const char* libelle;
    int longueur;
    QString* valeur;
  };
  // The OK handler pairs boites[i] with textes[i], so both must keep the same order and length.
  const Boite boites[] = {{"Text1", "Régime :", 2, &v.regime},     {"Text2", "Caisse :", 3, &v.caisse},
                          {"Text3", "Centre :", 4, &v.centre},     {"Text4", "Code gestion :", 2, &v.gestion},
                          {"Text5", "Qualité :", 2, &v.qualite},   {"Text6", "Code post.:", 6, &v.cp},
                          {"Text7", "Ville :", 50, &v.ville}};
  auto* formulaire = new QFormLayout;
  QList<QLineEdit*> textes;
  for (const Boite& b : boites) {
    auto* e = new QLineEdit(*b.valeur, &d);
    e->setObjectName(QLatin1String(b.nom));
    // Qt cuts a text already longer than the limit: a stored "123" shows as "12" in a box of 2,
    // and OK then writes "12".
    e->setMaxLength(b.longueur);
    formulaire->addRow(QString::fromUtf8(b.libelle), e);
    textes << e;
  }
  auto* ok = new QPushButton(QStringLiteral("&OK"), &d);
  ok->setObjectName(QStringLiteral("Command1"));
  auto* annuler = new QPushButton(QStringLiteral("&Annuler"), &d);
  annuler->setObjectName(QStringLiteral("Command2"));
  auto* rangee = new QHBoxLayout;
  rangee->addWidget(ok);
  rangee->addWidget(annuler);
  auto* colonne = new QVBoxLayout(&d);
  colonne->addLayout(formulaire);
  colonne->addLayout(rangee);
  QObject::connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
  // Capturing by reference works because exec() runs inside this function, so v, boites and textes
  // outlive each click.
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    for (int i = 0; i < textes.size(); ++i) *boites[i].valeur = textes[i]->text();
    // A file that cannot be written keeps the dialog open, after saying so.
    if (EcrireDefautsPatient(fichierini, v, dialogues)) d.accept();
  });
  return d.exec() == QDialog::Accepted;
}

}  // namespace velorand::caresheet
