// The two dialogs of the mail transports. They need the main program's widget
// application; a process without one (a command, a test) cannot ask, and the
// answer is then Cancel.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "mail/comptes.h"
#include "velorand/text1252.h"

namespace orvosv::messagerie {

namespace {

// The cast gives null both when there is no application object and when there is only a plain
// QCoreApplication. The thread test then turns away calls from other threads, because Qt widgets
// may only be used from the application's own thread.
bool AvecEcran() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

// These two carry text across the border with Qt, through UTF-8 in both directions, so the callers
// keep the library's single-byte strings before and after a dialog.
QString Q(const std::string& ansi) { return QString::fromStdString(velorand::text1252::toUtf8(ansi)); }
std::string Ansi(const QString& s) { return velorand::text1252::fromUtf8(s.toStdString()); }

// The box is created as a child of the dialog, which therefore frees it. The buttons only end
// exec(), with Accepted or Rejected; each dialog reads its fields afterwards.
QDialogButtonBox* Boutons(QDialog* d) {
  auto* boutons = new QDialogButtonBox(d);
  auto* ok = boutons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  boutons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(boutons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(boutons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return boutons;
}

// The library's own dialogs: grey background, black text.
void Couleurs(QDialog& d) {
  QPalette p = d.palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  p.setColor(QPalette::WindowText, Qt::black);
  d.setPalette(p);
}

}  // namespace

// Both strings are input and output: they prefill the fields and are replaced on OK. A refusal, or
// no way to ask, puts the word CANCEL in both, so the caller has to test for it before using them
// as a login.
void DialogueConnexionMessagerie(std::string& utilisateur, std::string& motDePasse) {
  if (!AvecEcran()) {
    utilisateur = motDePasse = "CANCEL";
    return;
  }
  QDialog d;
  d.setObjectName(QStringLiteral("DialogueConnexionMessagerie"));
  Couleurs(d);
  d.setWindowTitle(QStringLiteral("Connexion au serveur de messagerie"));
  auto* disposition = new QVBoxLayout(&d);
  disposition->addWidget(
      new QLabel(QStringLiteral("Entrez les informations de connexion à votre serveur de messagerie (POP3) : "), &d));
  auto* champs = new QFormLayout;
  auto* nom = new QLineEdit(Q(utilisateur), &d);
  nom->setObjectName(QStringLiteral("edit1014"));
  auto* mot = new QLineEdit(Q(motDePasse), &d);
  mot->setObjectName(QStringLiteral("edit1015"));
  mot->setEchoMode(QLineEdit::Password);
  champs->addRow(QStringLiteral("Nom d'utilisateur : "), nom);
  champs->addRow(QStringLiteral("Mot de passe : "), mot);
  disposition->addLayout(champs);
  disposition->addWidget(Boutons(&d));
  if (d.exec() == QDialog::Accepted) {
    utilisateur = Ansi(nom->text());
    motDePasse = Ansi(mot->text());
  } else {
    utilisateur = motDePasse = "CANCEL";
  }
}

bool DialogueProfilWanadoo(const std::vector<std::string>& profils, std::string& choix, bool& toujours) {
  // Cleared before the first possible return, so a refusal cannot leave an earlier true behind.
  // The choice itself is left as it was when the answer is false.
  toujours = false;
  if (!AvecEcran()) return false;
  QDialog d;
  d.setObjectName(QStringLiteral("DialogueProfilWanadoo"));
  Couleurs(d);
  d.setWindowTitle(QStringLiteral("Connexion au réseau Wanadoo Santé"));
  auto* disposition = new QVBoxLayout(&d);
  disposition->addWidget(
      new QLabel(QStringLiteral("Sélectionnez le profil que vous utilisez pour vous connecter à Wanadoo Santé :"), &d));
  auto* liste = new QComboBox(&d);
  liste->setObjectName(QStringLiteral("combo1001"));
  liste->setEditable(false);
  QStringList textes;
  for (const auto& p : profils) textes << Q(p);
  // Only the displayed copy is sorted. The search for the preferred profile below walks the
  // original list, since its order decides which one is last.
  textes.sort();
  liste->addItems(textes);
  // The last entry of the layer's list whose name begins with WANADOO.
  QString prefere;
  for (const auto& p : profils)
    if (Q(p).toUpper().startsWith(QStringLiteral("WANADOO"))) prefere = Q(p);
  // The index is looked up in the sorted list. With Wanadoo B, Autre, Wanadoo A, the preferred one
  // is Wanadoo A, shown at index 1; without a match, -1 leaves nothing selected.
  liste->setCurrentIndex(prefere.isEmpty() ? -1 : liste->findText(prefere));
  auto* ligne = new QFormLayout;
  ligne->addRow(QStringLiteral("Service : "), liste);
  disposition->addLayout(ligne);
  auto* case1017 = new QCheckBox(QStringLiteral("Toujours utiliser ce profil pour se connecter à Wanadoo Sante"), &d);
  case1017->setObjectName(QStringLiteral("check1017"));
  disposition->addWidget(case1017);
  disposition->addWidget(Boutons(&d));
  if (d.exec() != QDialog::Accepted) return false;
  // OK with nothing selected still returns true, with an empty choice.
  choix = liste->currentIndex() < 0 ? std::string{} : Ansi(liste->currentText());
  toujours = case1017->isChecked();
  return true;
}

}  // namespace orvosv::messagerie
