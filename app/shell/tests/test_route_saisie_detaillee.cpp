// The road of a user to the detailed act entry on a new demo workspace as the
// program wires it (offscreen, the simulated reader): the demo doctor's card
// and a demo Vitale card read, the beneficiary chosen, "DEQP003" typed on the
// first line, F8: the act in the CCAM grid with its price and regroupement
// code; its amount changed and OK: the sheet recomputed, the focus on
// "En&registrer"; Annuler leaves the sheet as it was. "ZBQK002", which needs
// a radiology approval the demo card lacks: OK lists the error to correct and
// the window stays open.
#include "programme_demo.h"

#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "caresheet/fenetres/boite_actes.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "shell/fenetres/menu_principal.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

using essai::Attendre;

class RouteSaisieDetaillee : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\n"));
    ASSERT_NO_FATAL_FAILURE(demo.lireVitale(false));
    ASSERT_GT(demo.ctx->cartes.benec, 0);
  }
  QWidget* w(const QString& nom) { return demo.fenetres->formsoin()->fenetre()->controle(nom); }
  caresheet::ModeleFormsoin& m() { return demo.fenetres->formsoin()->modele(); }
  void touche(QWidget* cible, int cle, const QString& texte = {}) {
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &appui);
    QApplication::processEvents();
  }
  // The act typed on line 0, then the arrow down as a user leaves the box.
  void taper(const QString& texte) {
    const QString cp = N("cp(0)");
    w(cp)->setFocus();
    m().donnerFocus(cp);
    QApplication::processEvents();
    for (QChar c : texte) {
      const int cle = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.unicode() - u'A');
      touche(w(cp), cle, QString(c));
    }
    touche(w(cp), Qt::Key_Down);
    m().donnerFocus(cp);
    w(cp)->setFocus();
    QApplication::processEvents();
  }
  // F8 with `reponse` run on the detailed entry window; false when it did not open.
  bool F8(const std::function<void(acts::FrmDetailCCAM&)>& reponse) {
    QAction* f8 = demo.frm->menu().entree(N("saidetail"));
    if (!f8 || !f8->isEnabled()) return false;
    return essai::Repondre(N("frmdetailCCAM"), [&] { f8->trigger(); },
                           [&](QWidget* f) { reponse(*dynamic_cast<acts::FrmDetailCCAM*>(f)); });
  }
  static QLineEdit* champ(acts::FrmDetailCCAM& f, const char* nom) {
    return qobject_cast<QLineEdit*>(f.widget(N(nom)));
  }

  essai::ProgrammeDemo demo;
};

// The amount typed into mtccam(0) as a user types it, then the focus moved on.
void TaperMontant(acts::FrmDetailCCAM& f, const QString& montant) {
  QLineEdit* mt = qobject_cast<QLineEdit*>(f.widget(N("mtccam(0)")));
  mt->setFocus();
  QApplication::processEvents();
  mt->selectAll();
  for (QChar c : montant) {
    const int cle = c.isDigit() ? Qt::Key_0 + c.digitValue() : int(Qt::Key_Comma);
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, QString(c));
    QApplication::sendEvent(mt, &appui);
  }
  f.widget(N("epccam(0)"))->setFocus();
  QApplication::processEvents();
}

TEST_F(RouteSaisieDetaillee, UnActeCCAMDetailleModifieEtEnregistre) {
  taper(N("DEQP003"));
  const Montant avant = demo.ctx->feuille.facfse.mttotal;
  ASSERT_EQ(avant, Montant::DepuisCentimes(1426)) << demo.questions();
  const auto acte = [&]() -> const sheet::prestation_facturee& {
    const int k = demo.ctx->feuille.saisiefse[0].prestfac[0];
    return demo.ctx->feuille.facfse.prest[static_cast<std::size_t>(k)];
  };
  // Annuler: the amount typed in the window leaves the sheet as it was.
  QString code, montant, regroupement;
  ASSERT_TRUE(F8([&](acts::FrmDetailCCAM& f) {
    code = champ(f, "ccam(0)")->text();
    montant = champ(f, "mtccam(0)")->text();
    regroupement = champ(f, "crccam(0)")->text();
    TaperMontant(f, N("30,00"));
    qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  })) << demo.questions();
  EXPECT_EQ(code, N("DEQP003"));
  EXPECT_EQ(montant, N("14,26"));
  EXPECT_EQ(regroupement, N("ATM"));
  EXPECT_EQ(demo.ctx->feuille.facfse.mttotal, avant);
  EXPECT_EQ(acte().montantpaye, avant);
  EXPECT_EQ(demo.ctx->feuille.saisiefse[0].prestasaisie, N("DEQP003"));

  // OK: the amount typed reaches the sheet, recomputed; the focus on "En&registrer".
  bool ferme = false;
  ASSERT_TRUE(F8([&](acts::FrmDetailCCAM& f) {
    TaperMontant(f, N("20,00"));
    qobject_cast<QPushButton*>(f.widget(N("Command1")))->click();

    ferme = !f.isVisible();
    if (!ferme) qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  }));
  EXPECT_TRUE(ferme) << demo.questions();
  EXPECT_EQ(acte().montantpaye, Montant::DepuisCentimes(2000));
  EXPECT_EQ(demo.ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(2000)) << demo.questions();
  EXPECT_EQ(m().focus(), N("enregreg"));
  EXPECT_EQ(m().c(N("enregreg")).legende.isEmpty() ? m().c(N("enregreg")).texte : m().c(N("enregreg")).legende,
            N("En&registrer"));
}

// DEQP003 in the CCAM grid: each word of the heading stands over its own
// column, whole, and the amounts lie under "Prix Unit.", "Montant" and "Base R".
TEST_F(RouteSaisieDetaillee, LesEntetesCCAMSontAuDessusDeLeursColonnes) {
  taper(N("DEQP003"));
  const char* const colonnes[][2] = {{"Prix Unit.", "puccam"}, {"Montant", "mtccam"}, {"EP", "epccam"},
                                     {"Date EP", "epdateccam"}, {"Base R", "brccam"}, {"Taux R", "tauxrccam"},
                                     {"Reg.", "crccam"},        {"CCAM", "ccam"},     {"Assoc.", "caccam"}};
  QStringList decales;
  QStringList valeurs;
  ASSERT_TRUE(F8([&](acts::FrmDetailCCAM& f) {
    QWidget* entete = f.widget(N("LabelCCAM(15)"));
    ASSERT_NE(entete, nullptr);
    for (const auto& [mot, colonne] : colonnes) {
      QWidget* boite = f.widget(N(colonne) + N("(0)"));
      ASSERT_NE(boite, nullptr) << colonne;
      const int milieu = boite->mapTo(&f, QPoint(boite->width() / 2, 0)).x();
      // The heading's word over the box: its label, or the caption's own text at that place.
      QLabel* l = nullptr;
      for (QLabel* c : entete->findChildren<QLabel*>())
        if (c->isVisible() && c->text() == N(mot)) l = c;
      if (!l) {
        decales << N(mot) + N(" : aucun intitulé à lui");
        continue;
      }
      const int gauche = l->mapTo(&f, QPoint(l->indent(), 0)).x();
      const int droite = l->mapTo(&f, QPoint(l->width(), 0)).x();
      const int largeur = l->fontMetrics().horizontalAdvance(l->text());
      if (milieu < gauche || milieu > droite || gauche + largeur > droite + 1)
        decales << N(mot) + N(" [%1, %2] texte %3, boîte au milieu %4").arg(gauche).arg(droite).arg(largeur).arg(milieu);
      if (auto* e = qobject_cast<QLineEdit*>(boite)) valeurs << N(mot) + u'=' + e->text();
    }
    qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  })) << demo.questions();
  EXPECT_TRUE(decales.isEmpty()) << decales.join(N(" | ")).toStdString();
  EXPECT_TRUE(valeurs.contains(N("Prix Unit.=14,26")) && valeurs.contains(N("Montant=14,26")) &&
              valeurs.contains(N("Base R=14,26")) && valeurs.contains(N("Reg.=ATM")))
      << valeurs.join(N(" | ")).toStdString();
}

// The radiology act without the card's approval: OK lists the error and the
// window stays open until Annuler.
TEST_F(RouteSaisieDetaillee, UnActeDeRadiologieSansAgrementResteACorriger) {
  taper(N("ZBQK002"));
  const Montant avant = demo.ctx->feuille.facfse.mttotal;
  QString titre;
  QStringList erreurs;
  bool resteOuvert = false;
  ASSERT_TRUE(F8([&](acts::FrmDetailCCAM& f) {
    ASSERT_EQ(champ(f, "ccam(0)")->text(), N("ZBQK002"));
    // The list of errors, read and closed.
    QTimer guet;
    QObject::connect(&guet, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d || d == &f || !titre.isEmpty()) return;
      titre = d->windowTitle();
      for (QTreeWidget* l : d->findChildren<QTreeWidget*>())
        for (int i = 0; i < l->topLevelItemCount(); ++i) erreurs << l->topLevelItem(i)->text(0);
      for (QWidget* e : d->findChildren<QWidget*>())
        if (auto* t = qobject_cast<QLabel*>(e)) erreurs << t->text();
      d->close();
    });
    guet.start(50);
    qobject_cast<QPushButton*>(f.widget(N("Command1")))->click();
    guet.stop();
    resteOuvert = f.isVisible();
    qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  })) << demo.questions();
  EXPECT_TRUE(resteOuvert);
  EXPECT_EQ(titre, N("Controle CCAM : Liste des erreurs rencontrées"));
  EXPECT_TRUE(erreurs.contains(N("RC9 - Incompatibilité entre un acte et l'agrément radio de l'éxécutant : ZBQK002")))
      << erreurs.join(u'|').toStdString();
  EXPECT_EQ(demo.ctx->feuille.facfse.mttotal, avant);
}

// An NGAP act on the same road: the header "QD" opens the care pathway's
// qualifiers under the top row, plusngap the act's extra data; Annuler in
// both leaves the sheet as it was.
TEST_F(RouteSaisieDetaillee, UnActeNGAPSesQualificatifsEtSesInformations) {
  taper(N("C"));
  const Montant avant = demo.ctx->feuille.facfse.mttotal;
  ASSERT_GT(avant, Montant()) << demo.questions();
  // The act the sheet made of it (the demo doctor's consultation).
  const QString code = demo.ctx->feuille.facfse.prest[static_cast<std::size_t>(demo.ctx->feuille.saisiefse[0].prestfac[0])].presta;
  QString presta;
  QStringList qualificatifs;
  QString titre;
  ASSERT_TRUE(F8([&](acts::FrmDetailCCAM& f) {
    presta = champ(f, "presta(0)")->text();
    QWidget* entete = f.widget(N("Label1(11)"));
    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(entete->mapToGlobal(QPoint(2, 2))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(entete, &appui);
    QApplication::processEvents();
    auto* liste = qobject_cast<QListWidget*>(f.widget(N("List3")));
    if (liste->isVisible())
      for (int i = 0; i < liste->count(); ++i) qualificatifs << liste->item(i)->text();
    essai::Repondre(N("frmInfosCompPresta"), [&] { qobject_cast<QPushButton*>(f.widget(N("plusngap(0)")))->click(); },
                    [&](QWidget* d) {
                      titre = d->windowTitle();
                      d->findChild<QPushButton*>(N("Command2"))->click();
                    });
    qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  })) << demo.questions();
  EXPECT_EQ(presta, code);
  ASSERT_FALSE(qualificatifs.isEmpty());
  EXPECT_EQ(qualificatifs.first(), N("D - Entente directe"));
  EXPECT_EQ(qualificatifs.last(), N("L - Prestation soumise à un accord de prise en charge SMG"));
  EXPECT_EQ(titre, N("Informations complémentaires pour la prestation NGAP : ") + code);
  EXPECT_EQ(demo.ctx->feuille.facfse.mttotal, avant);
}

// The NGAP headings each over its own column, whole and named in full; "D"
// typed under "CP" is refused with a word saying where it goes, the act
// still priced; under "QD" with 40,00 billed, OK: the sheet's line shows the
// qualifier and the amount beside "C".
TEST_F(RouteSaisieDetaillee, UnDepassementSeTapeSousQDEtSeVoitSurLaLigne) {
  taper(N("C"));
  const auto slot = [&]() -> const sheet::prestation_facturee& {
    return demo.ctx->feuille.facfse.prest[static_cast<std::size_t>(demo.ctx->feuille.saisiefse[0].prestfac[0])];
  };
  const Montant base = slot().baseremb;
  ASSERT_GT(base, Montant()) << demo.questions();
  const auto taperDans = [&](QLineEdit* e, const QString& texte) {
    e->setFocus();
    QApplication::processEvents();
    e->selectAll();
    for (QChar c : texte) {
      const int cle = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u',' ? int(Qt::Key_Comma) : Qt::Key_A + (c.unicode() - u'A');
      QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &appui);
      QApplication::processEvents();
    }
  };
  QStringList entetes;
  QString refus, compApres, baseApres;
  bool ferme = false;
  ASSERT_TRUE(F8([&](acts::FrmDetailCCAM& f) {
    // Each heading over its box, its text whole inside it, apart from the next.
    int finPrecedente = -1;
    for (const auto& [entete, boite] : {std::pair{"Label1(2)", "presta(0)"}, std::pair{"Label1(8)", "comp(0)"},
                                        std::pair{"Label1(11)", "qd(0)"}, std::pair{"Label1(1)", "nomenc(0)"}}) {
      auto* l = qobject_cast<QLabel*>(f.widget(N(entete)));
      QWidget* b = f.widget(N(boite));
      const int gauche = l->mapTo(&f, QPoint(0, 0)).x(), droite = gauche + l->width();
      const int bg = b->mapTo(&f, QPoint(0, 0)).x(), bd = bg + b->width();
      const int texte = l->fontMetrics().horizontalAdvance(l->text());
      if (gauche < bg || droite > bd || texte > l->width() || gauche <= finPrecedente)
        entetes << N("%1 [%2, %3] texte %4, boîte [%5, %6], précédent %7")
                       .arg(l->text()).arg(gauche).arg(droite).arg(texte).arg(bg).arg(bd).arg(finPrecedente);
      finPrecedente = droite;
    }
    if (f.widget(N("Label1(8)"))->toolTip() != N("Complément prestation")) entetes << N("CP sans bulle");
    if (f.widget(N("Label1(11)"))->toolTip() != N("Qualificatif de la dépense")) entetes << N("QD sans bulle");
    const std::size_t avant = demo.script->questions().size();
    taperDans(champ(f, "comp(0)"), N("D"));
    if (demo.script->questions().size() > avant) refus = demo.script->questions().back().texte;
    compApres = champ(f, "comp(0)")->text();
    baseApres = champ(f, "baseremb(0)")->text();
    taperDans(champ(f, "qd(0)"), N("D"));
    taperDans(champ(f, "montant(0)"), N("40,00"));
    champ(f, "ep(0)")->setFocus();
    QApplication::processEvents();
    qobject_cast<QPushButton*>(f.widget(N("Command1")))->click();
    ferme = !f.isVisible();
    if (!ferme) qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  })) << demo.questions();
  EXPECT_TRUE(entetes.isEmpty()) << entetes.join(N(" | ")).toStdString();
  EXPECT_EQ(refus, N("« D » n'est pas un complément de prestation : la colonne CP prend N, F ou U.\r\n« D - Entente "
                     "directe » est un qualificatif de dépense : tapez-le dans la colonne QD."))
      << demo.questions();
  EXPECT_EQ(compApres, QString());
  EXPECT_EQ(baseApres, base.texteEcran());
  ASSERT_TRUE(ferme) << demo.questions();
  EXPECT_EQ(slot().qualifdep, N("D"));
  EXPECT_EQ(slot().montantpaye, Montant::DepuisCentimes(4000));
  EXPECT_EQ(slot().baseremb, base);
  // The line in the sheet: "C", and beside it the qualifier with the amount billed.
  auto* acte = qobject_cast<caresheet::BoiteActes*>(w(N("cp(0)")));
  ASSERT_NE(acte, nullptr);
  ASSERT_TRUE(acte->dessin);
  EXPECT_EQ(acte->texte(), N("C"));
  EXPECT_EQ(acte->dessin().note, N("D 40,00"));
  EXPECT_TRUE(acte->dessin().bulle.contains(N("dépassement %1 €").arg((Montant::DepuisCentimes(4000) - base).texteEcran())))
      << acte->dessin().bulle.toStdString();
}

// A reader without keypad: the run's script answers the executant card's
// PIN too.
class RouteLireCPSExecutant : public RouteSaisieDetaillee {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\npin=1234\n"));
    ASSERT_NO_FATAL_FAILURE(demo.lireVitale(false));
    EcrireTexte(demo.ctx->fichierinilocal, "general", "codepinlecteur", N("0"));
  }
};

// A practitioner of category "R" who manages executants: "&Lire CPS" clicked
// reads the executant's card put in the reader (its PIN asked, its one
// situation taken) and fills the executant's fields.
TEST_F(RouteLireCPSExecutant, LireCPSRemplitLExecutant) {
  taper(N("C"));
  PraticienCourant& p = demo.ctx->cartes.praticien;
  p.categoriepraticien = N("R");
  p.gestionExecutant = true;
  QStringList champs;
  ASSERT_TRUE(F8([&](acts::FrmDetailCCAM& f) {
    auto* lire = qobject_cast<QPushButton*>(f.widget(N("Command4")));
    ASSERT_NE(lire, nullptr);
    ASSERT_TRUE(lire->isVisible());
    ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "cps2", "cps-cardiologue"}), 0);
    QTest::mouseClick(lire, Qt::LeftButton);
    QApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(f.widget(N("Combo1")));
    ASSERT_NE(combo, nullptr);
    champs << combo->currentText();
    for (const char* nom : {"Text1", "Text2", "Text3", "Text4", "Text5"}) champs << champ(f, nom)->text();
    qobject_cast<QPushButton*>(f.widget(N("Command2")))->click();
  })) << demo.questions();
  EXPECT_EQ(champs, (QStringList{N("DEMOCARDIO"), N("991000092"), N("03"), N("24"), N("0"), N("1")}))
      << demo.questions();
}

}  // namespace
