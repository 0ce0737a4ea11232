// The program's message boxes on a 1024 × 768 and a 1366 × 768 screen: a
// long text wraps within the box, whose lines all show whole, and the box
// fits the screen (the texts are the program's longest boxes). A tall window
// whose title bar the desktop put above the screen comes down whole.
#include "common/ajustement_ecran.h"
#include "common/dialogues_qt.h"
#include "velorand_application.h"
#include "velorand_ecran_essai.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

const QStringList& TextesLongs() {
  static const QStringList t{
      QStringLiteral("La clé repdll de la section [Options] de etc/orvosv32.ini doit nommer le dossier qui contient les "
                     "bibliothèques SESAM-Vitale du poste (libssvw32.so, libsrtw32.so, libstsw32.so et libcpsw32.so) : "
                     "sans elles, aucune carte n'est lue (vide, elles sont cherchées dans les dossiers de bibliothèques du "
                     "système ; velorand --nouvel-espace [dossier] --repdll <dossier des bibliothèques> la renseigne)."),
      QStringLiteral("Recopie des conventions complémentaires standard pour votre spécialité\r\nVotre spécialité n'a encore "
                     "aucune convention avec les complémentaires santé : Velorand y copie les conventions nationales "
                     "standard, pour que le tiers payant complémentaire de vos patients (CMU, AME...) soit calculé. Vous "
                     "pourrez les modifier dans « Paramètres » > « Conventions complémentaires / Mutuelles »."),
      QStringLiteral("Vous allez supprimer le lot N° 3 qui contient une feuille de soins. Cette feuille de soins va revenir "
                     "à l'état 'Signée' et pourra être réintégrée dans un autre lot. Etes-vous sûr de vouloir continuer ?"),
      QStringLiteral("/home/praticien/.local/share/velorand/bal/In/ARL00000000000000000000000000000000000000000000000001"
                     "_dossier_de_reception_de_la_caisse_primaire_d_assurance_maladie_lot_refuse.txt"),
  };
  return t;
}

// What of the shown box is cut: its lines, or the box itself off the screen.
QStringList Coupes(QMessageBox* b, const QString& texte) {
  QStringList fautes;
  const QRect zone = b->screen()->availableGeometry();
  if (!zone.contains(b->frameGeometry()))
    fautes << QStringLiteral("la boîte dépasse l'écran (%1 px de large)").arg(b->frameGeometry().width());
  auto* l = b->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!l) return fautes << QStringLiteral("pas d'étiquette");
  if (l->wordWrap()) {
    if (l->heightForWidth(l->contentsRect().width()) > l->contentsRect().height() + 1)
      fautes << QStringLiteral("les lignes ne tiennent pas en hauteur");
  } else {
    for (const QString& ligne : l->text().split(u'\n'))
      if (l->fontMetrics().horizontalAdvance(ligne) > l->contentsRect().width())
        fautes << QStringLiteral("ligne coupée : ") + ligne.left(40);
  }
  if (l->width() > zone.width()) fautes << QStringLiteral("étiquette plus large que l'écran");
  (void)texte;
  return fautes;
}

void VerifierBoites() {
  velorand::testing::ApplicationTests();
  InstallerAjustementEcran();
  QStringList fautes;
  for (const QString& texte : TextesLongs()) {
    QTimer::singleShot(200, [&fautes, texte] {
      auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!b) {
        fautes << QStringLiteral("pas de boîte : ") + texte.left(30);
        return;
      }
      for (const QString& f : Coupes(b, texte)) fautes << texte.left(30) + QStringLiteral(" : ") + f;
      b->done(QMessageBox::Ok);
    });
    DialoguesQt().message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon);
  }
  EXPECT_TRUE(fautes.isEmpty()) << fautes.join(QStringLiteral("\n")).toStdString();
}

TEST(BoitesEcran1024, LesLignesLonguesSePlientDansLaBoite) {
  if (velorand::testing::RejoueSurUnEcran(1024, 768)) return;
  VerifierBoites();
}

TEST(BoitesEcran1366, LesLignesLonguesSePlientDansLaBoite) {
  if (velorand::testing::RejoueSurUnEcran(1366, 768)) return;
  VerifierBoites();
}

// The desktop places a window as tall as the screen with its title bar above
// it (as it did the journal's viewer): brought down, it keeps its bottom on the screen.
TEST(BoitesEcran1024, UneFenetreRameneeSousLeHautDeLEcranGardeSonBasDessus) {
  if (velorand::testing::RejoueSurUnEcran(1024, 768)) return;
  velorand::testing::ApplicationTests();
  InstallerAjustementEcran();
  QDialog d;
  d.setObjectName(QStringLiteral("essaiJournal"));
  auto* l = new QVBoxLayout(&d);
  l->addWidget(new QPlainTextEdit(&d));
  d.show();
  const QRect zone = d.screen()->availableGeometry();
  d.setGeometry(10, zone.top() - 38, 800, zone.height());
  ASSERT_LT(d.frameGeometry().top(), zone.top());
  QTest::qWait(400);
  EXPECT_TRUE(zone.contains(d.frameGeometry()))
      << d.frameGeometry().y() << " " << d.frameGeometry().height() << " sur " << zone.height();
}

}  // namespace
