// The practitioner form, the devices window and the correspondents directory
// under the offscreen platform: what the user types and clicks reaches their
// controllers, and what they change shows.
#include "records/fenetres/praticiens_qt.h"

#include "common/bureau.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "data/praticiens.h"
#include "records/fenetres/tests/clavier_test.h"
#include "records/tests/dossiers_test.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"
#include "velorand_clavier_essai.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;

namespace {

// Sends the press and then the release straight to the widget with sendEvent, so both are handled
// before the function returns and the caller can check the effect at once. The point (2, 2) is in
// the widget's own coordinates, so the widget must cover it.
void cliquer(QWidget* w) {
  const QPointF p(2, 2);
  QMouseEvent appui(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &appui);
  QMouseEvent relache(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &relache);
}

// A desktop that opens nothing: each address asked for is kept in `ouvertes` in call order, and
// true is returned as if it had been opened. The window calls report no window found.
class BureauEnregistreur : public Bureau {
 public:
  int ListeFenetres(QString&) override { return 0; }
  bool RamenerFenetre(const QString&, const QString&, int) override { return false; }
  bool FermerFenetre(const QString&) override { return false; }
  bool OuvrirUrl(const QUrl& url) override {
    ouvertes << url.toString();
    return true;
  }
  QStringList ouvertes;
};

TEST(FenetresPraticiens, FrmpsSurLePraticienCourant) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  // The table is emptied so that the practitioner created next is the only row, and its key the
  // one the window must show.
  t.ctx.bases->executer(N("delete from praticien"));
  const qint32 idps = data::CreerPraticienDemo(*t.ctx.bases, N("secret"));
  t.ctx.cartes.cps = data::CartePraticienDemo();
  t.ctx.cartes.praticien.idpscourant = idps;
  EcrireTexte(t.ctx.fichierinilocal, "frmps", "left", N("300"));
  FenetreFrmps f(t.ctx, nullptr);
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Gestion des praticiens"));
  EXPECT_EQ(static_cast<QGroupBox*>(f.w("FramePrat"))->title(), N("Praticien ") + QString::number(idps));
  EXPECT_EQ(static_cast<QLineEdit*>(f.w("nomps"))->text(), N("DEMOLIBRE"));
  auto* motpass = static_cast<QLineEdit*>(f.w("motpass"));
  EXPECT_TRUE(motpass->isVisible());
  EXPECT_TRUE(motpass->text().isEmpty());
  EXPECT_EQ(motpass->echoMode(), QLineEdit::Password);
  // The top row of the French keyboard gives digits in the speciality box.
  auto* specialite = static_cast<QLineEdit*>(f.w("specialite"));
  // The box and the model are both emptied, so the two typed keys are the whole of what the model
  // holds afterwards.
  specialite->clear();
  f.controleur().modele().definirTexte(N("specialite"), QString());
  // On a French keyboard the unshifted keys of 1 and 5 give & and (, so these two characters must
  // reach the model as 15.
  taper(specialite, N("&("));
  EXPECT_EQ(f.controleur().modele().c(N("specialite")).texte, N("15"));
  // Check2 shows its date box; a date typed as 8 digits is written out, then steps by a key.
  static_cast<QCheckBox*>(f.w("Check2"))->click();
  auto* date = static_cast<QLineEdit*>(f.w("Text1"));
  EXPECT_TRUE(date->isVisible());
  taper(date, N("01032024"));
  EXPECT_EQ(date->text(), N("01/03/2024"));
  taper(date, N("+"));
  EXPECT_EQ(date->text(), N("02/03/2024"));
  // Escape closes without saving and keeps the place.
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key goes to the window itself, not to the box typed in last.
  QApplication::sendEvent(&f, &echap);
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(LireTexte(t.ctx.fichierinilocal, "frmps", "left").isEmpty());
  // The model held 15 when Escape came; the row still reads 01, which shows that the typed value
  // never reached the base.
  QSqlQuery q = t.ctx.bases->executer(N("select specialite from praticien where IdPS = ?"), {idps});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), N("01"));
}

// The keys of each box of frmps, typed into the window: the codes read the
// digit row, the installation dates too and step; the names take every key.
TEST(FenetresPraticiens, FrmpsLesTouchesDeChaqueBoite) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  t.ctx.bases->executer(N("delete from praticien"));
  t.ctx.cartes.praticien.idpscourant = data::CreerPraticienDemo(*t.ctx.bases, N("secret"));
  t.ctx.cartes.cps = data::CartePraticienDemo();
  FenetreFrmps f(t.ctx, nullptr);
  f.show();
  static_cast<QCheckBox*>(f.w("Check3"))->click();
  ModeleFrmps& m = f.controleur().modele();
  // One case: the text the box starts with, the keys struck, their modifier, and the text expected
  // in both the model and the box.
  struct Cas {
    const char* boite;
    const char* avant;
    const char* touches;
    Qt::KeyboardModifiers mod;
    const char* apres;
  };
  // On the digit row é is 2, à is 0, ' is 4 and - is 6, so "éà" gives 20, "&-" gives 16 and the
  // eight keys of the first Text2 case give 02042024, shown as 02/04/2024. In a date, n goes back
  // one month and the keypad minus one day; the keypad modifier tells that minus from the 6 of the
  // digit row. The first name keeps é& as typed.
  for (const Cas& c : {Cas{"zoneik", "", "\u00e9\u00e0", Qt::NoModifier, "20"},
                       Cas{"zonetarifaire", "", "&-", Qt::NoModifier, "16"},
                       Cas{"Text2", "", "\u00e0\u00e9\u00e0'\u00e9\u00e0\u00e9'", Qt::NoModifier, "02/04/2024"},
                       Cas{"Text2", "02/04/2024", "n", Qt::NoModifier, "02/03/2024"},
                       Cas{"Text2", "02/03/2024", "-", Qt::KeypadModifier, "01/03/2024"},
                       Cas{"prenomps", "", "\u00e9&", Qt::NoModifier, "\u00e9&"}}) {
    m.definirTexte(N(c.boite), N(c.avant));
    auto* e = static_cast<QLineEdit*>(f.w(c.boite));
    e->setFocus();
    // The cursor goes to the end with nothing selected, so the keys act on the starting text
    // instead of replacing a selection.
    e->end(false);
    velorand::testing::Frapper(e, N(c.touches), c.mod);
    EXPECT_EQ(m.c(N(c.boite)).texte, N(c.apres)) << c.boite << " " << c.touches;
    EXPECT_EQ(e->text(), N(c.apres)) << c.boite;
  }
}

TEST(FenetresPraticiens, AppareilsSansModale) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  // With the table emptied, the row read at the end can only come from the entry made below.
  t.ctx.bases->executer(N("delete from appareils"));
  FenetreFapprad* f = AfficherAppareils(t.ctx, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->isModal());
  EXPECT_EQ(f->windowTitle(), N("Mise à jour des appareils"));
  EXPECT_EQ(AfficherAppareils(t.ctx, nullptr), f);  // one window at a time
  static_cast<QPushButton*>(f->w("Command1"))->click();
  taper(f->w("libelle"), N("Scanner 1"));
  taper(f->w("identification"), N("123"));
  taper(f->w("zoneimplantation"), N("paris"));
  EXPECT_EQ(static_cast<QLineEdit*>(f->w("zoneimplantation"))->text(), N("PARIS"));
  // The cancel button is the default one, so Ok has to be clicked explicitly to save.
  EXPECT_TRUE(static_cast<QPushButton*>(f->w("btannuler"))->isDefault());
  static_cast<QPushButton*>(f->w("btok"))->click();
  QApplication::processEvents();
  QSqlQuery q = t.ctx.bases->executer(N("select libelle, zoneimplantation from appareils"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), N("SCANNER 1"));
  EXPECT_EQ(q.value(1).toString(), N("PARIS"));
  EXPECT_FALSE(f->isVisible());  // Ok closed it
  // A deletion asked for with deleteLater is not carried out by processEvents outside a running
  // event loop, so pending ones are delivered here. The pointer f must not be used after this
  // line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FenetresPraticiens, AnnuaireChercheAffichePuisEcrit) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  BureauEnregistreur bureau;
  // The context keeps a bare pointer to a local object. The desktop is destroyed before the
  // context, which was declared first, so the pointer is put back to null at the end of the test.
  t.ctx.bureau = &bureau;
  t.ctx.bases->executer(N("delete from annuaireCSV"));
  t.ctx.bases->executer(N("insert into annuaireCSV (nom, prenom, \"code postal\", email) values "
                          "('MARTIN', 'Anne', '75001', 'anne@example.org'), ('DURAND', 'Luc', '69001', '')"));
  FenetreAnnuaire f(t.ctx, nullptr);
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Annuaire des correspondants SESAM-VITALE"));
  EXPECT_EQ(f.Gridreb->model()->rowCount(), 0);
  EXPECT_EQ(f.Gridreb->model()->headerData(1, Qt::Horizontal).toString(), N("Nom  "));
  // The grid stays empty until a criterion is typed; 75 then keeps Anne MARTIN, whose postal code
  // is 75001, and leaves out Luc DURAND at 69001.
  taper(f.w("Text1"), N("75"));
  ASSERT_EQ(f.Gridreb->model()->rowCount(), 1);
  // The signal is raised directly, without a mouse event, to run what the window has connected to
  // a click on a row.
  f.Gridreb->clicked(f.Gridreb->model()->index(0, 0));
  auto* mail = static_cast<QLabel*>(f.w("Labelcor(9)"));
  EXPECT_EQ(mail->text(), N("anne@example.org"));
  EXPECT_TRUE(mail->font().underline());
  cliquer(mail);
  EXPECT_EQ(bureau.ouvertes, QStringList{N("mailto:anne@example.org")});
  f.Gridreb->setColumnWidth(0, 100);
  f.done(QDialog::Rejected);
  // The column width is stored at 15 units a pixel: 100 pixels give 1500. It is written even
  // though the window was closed as rejected.
  EXPECT_EQ(LireTexte(t.ctx.fichierinilocal, "annuaireCSV", "col1width"), N("1500"));
  EXPECT_FALSE(LireTexte(t.ctx.fichierinilocal, "annuaireCSV", "width").isEmpty());
  t.ctx.bureau = nullptr;
}

}  // namespace
