// The convention editor closed after a change of the sheet's own convention,
// on a new demo workspace as the program wires it (offscreen, the simulated
// reader): the sheet loses its beneficiary before the new sheet's question and
// the patient's identity after it, even when the user keeps the sheet.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

// Types `texte` into a box as a user does, after erasing what it held.
void Taper(QLineEdit* boite, const QString& texte) {
  boite->setFocus();
  boite->end(false);
  for (qsizetype i = boite->text().size(); i > 0; --i) {
    QKeyEvent effacer(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(boite, &effacer);
  }
  for (const QChar ch : texte) {
    QKeyEvent appui(QEvent::KeyPress, int(ch.unicode()), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(boite, &appui);
  }
  QApplication::processEvents();
}

TEST(RouteConventionsFeuille, FermerApresLeContratDeLaFeuilleOteLeBeneficiaireMemeFeuilleGardee) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrerAvecActeC());
  ContexteApplication& ctx = *demo.ctx;
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  ASSERT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C")) << demo.questions();
  ASSERT_NE(ctx.cartes.benec, 0);
  ASSERT_FALSE(fs.modele().c(QLatin1String(caresheet::formsoin::kNomBeneficiaire)).texte.isEmpty());
  // The sheet's convention (the demo card's).
  const QString contrat = ctx.feuille.facfse.cc.contrat.trimmed();
  ASSERT_FALSE(contrat.isEmpty());
  int beneficiaireALaQuestion = -1;
  QStringList manquants;
  // The editor, opened by the menu: its row changed, saved, then closed.
  ctx.services.regles.essaiFenetresConventions = [&](QWidget* w) {
    if (w->objectName() != QLatin1String("fmajcomp")) return;
    QTimer::singleShot(0, w, [&, w] {
      // The contract typed into the search box.
      if (auto* recherche = w->findChild<QLineEdit*>(N("Text1"))) Taper(recherche, contrat);
      // Its row signed by the contract's signatory clicked in the list.
      auto* liste = w->findChild<QTreeWidget*>(N("ListView1"));
      auto* signataire = w->findChild<QLineEdit*>(N("signataire"));
      for (int i = 0; liste && signataire && i < liste->topLevelItemCount() && signataire->text() != contrat; ++i) {
        liste->setCurrentItem(liste->topLevelItem(i));
        QApplication::processEvents();
      }
      for (const char* nom : {"modifier", "Valider", "fermer"}) {
        auto* b = w->findChild<QPushButton*>(N(nom));
        if (!b || !b->isEnabled()) {
          manquants << N(nom);
          continue;
        }
        b->click();
        QApplication::processEvents();
        // The demo row's STS code is not one the editor accepts: "8" typed.
        auto* sts = w->findChild<QComboBox*>(N("Combo1"));
        if (qstrcmp(nom, "modifier") == 0 && sts && sts->lineEdit()) Taper(sts->lineEdit(), N("8"));
      }
    });
  };
  // Yes to the two warnings of the reference tables, OK to the editor's own,
  // Cancel on the new sheet's question: the sheet is kept.
  demo.script->repondre(Dialogues::Oui);
  demo.script->repondre(Dialogues::Oui);
  demo.script->repondre(Dialogues::Ok);
  static_cast<essai::ScriptEtBoites&>(*demo.script).reelle = [&](const QString& texte) {
    if (texte.startsWith(N("Attention la feuille précédente va être annulée !"))) beneficiaireALaQuestion = ctx.cartes.benec;
    return false;
  };
  const std::size_t avant = demo.script->questions().size();
  demo.script->repondre(Dialogues::Annuler);
  demo.frm->menu().entree(N("majconv"))->trigger();
  ASSERT_TRUE(Attendre([&] { return QApplication::activeModalWidget() == nullptr; })) << demo.questions();
  EXPECT_TRUE(manquants.isEmpty()) << manquants.join(u',').toStdString();
  const auto& q = demo.script->questions();
  QStringList textes;
  for (std::size_t i = avant; i < q.size(); ++i) textes << q[i].texte;
  ASSERT_TRUE(textes.size() >= 2 && textes.last().startsWith(N("Attention la feuille précédente va être annulée !")))
      << demo.questions() << textes.join(u'|').toStdString();
  EXPECT_EQ(beneficiaireALaQuestion, 0);
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C"));
  EXPECT_EQ(ctx.cartes.benec, 0);
  EXPECT_TRUE(fs.modele().c(QLatin1String(caresheet::formsoin::kNomBeneficiaire)).texte.isEmpty());
}

}  // namespace
