// The card polling after the windows and choices that stop it, on a new demo
// workspace as the program runs it (offscreen, the simulated reader,
// automatic reading on): each list, preparation, mailbox and copy window of
// the menus keeps both pollings off while it is open and gives them back to
// the care sheet when it closes, by its button, Escape (where the window has a
// cancel button) or the close box; a card put in afterwards is read by
// itself. The beneficiary choice ended by "Annuler" (or its close box) or by
// OK after "Lire carte Vitale": the card left in is not offered again, the
// next one is read as it goes in.
#include "shell/tests/guet_fenetre.h"
#include "programme_demo.h"

#include "beneficiaries/fenetres/choixbenvit_qt.h"
#include "common/contexte.h"
#include "shell/fenetres/minuteries.h"
#include "velorand/utf8_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace velorand;
using essai::Attendre;
using GuetFenetre = shell::test::GuetFenetre;

enum class Fin { Bouton, Echap, CaseFermeture };

// Escape typed where the window's focus is.
void Echap(QWidget* fenetre) {
  QWidget* cible = fenetre->focusWidget() ? fenetre->focusWidget() : fenetre;
  QKeyEvent appui(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(cible, &appui);
}

// Closes the window `titre` (its caption's beginning) once it shows, the way
// `fin` says; notes the pollings while it was open.
class Fermeture {
 public:
  Fermeture(ContexteApplication& ctx, QString titre, Fin fin, QString bouton) {
    QObject::connect(&guet_, &QTimer::timeout, [this, &ctx, titre, fin, bouton] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (vue || !w->isVisible() || !w->windowTitle().startsWith(titre)) continue;
        vue = true;
        ouverteSansScrutation = !ctx.scrutation.scrutationvitale;
        if (fin == Fin::Echap) {
          Echap(w);
        } else if (fin == Fin::CaseFermeture) {
          w->close();
        } else {
          for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == bouton) {
              b->click();
              break;
            }
        }
        return;
      }
    });
    guet_.start(50);
  }
  bool vue = false;
  bool ouverteSansScrutation = false;

 private:
  QTimer guet_;
};

class RouteScrutation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
    auto* minuteries = demo.frm->findChild<shell::MinuteriesPrincipales*>();
    ASSERT_NE(minuteries, nullptr);
    ASSERT_TRUE(minuteries->timervitale.isActive());
    QObject::connect(&minuteries->timervitale, &QTimer::timeout, [this] { ++tours; });
    guet.emplace(N("Choix bénéficiaire carte Vitale"));
  }
  int vues() const { return guet->vues; }
  bool attendreTours(int n) {
    const int depart = tours;
    return Attendre([&] { return tours >= depart + n; }, 60);
  }
  // The card `carte` put in and read by the polling, its choice the `n`-th shown.
  bool lueParLaScrutation(const std::string& carte, int n) {
    EXPECT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", carte}), 0);
    return Attendre([&] { return vues() == n && demo.ctx->idpatientcourant != 0; }, 60);
  }

  essai::ProgrammeDemo demo;
  std::optional<GuetFenetre> guet;  // made once the application is
  int tours = 0;
};

TEST_F(RouteScrutation, ChaqueFenetreFermeeRendLaScrutationALaFeuille) {
  ContexteApplication& ctx = *demo.ctx;
  struct Cas {
    const char* entree;
    const char* titre;
    Fin fin;
    const char* bouton;
  };
  const Cas cas[] = {
      {"trSign", "Préparation des factures", Fin::Bouton, "&Fermer"},
      {"trSign", "Préparation des factures", Fin::CaseFermeture, ""},
      {"gesfds", "Gestion des feuilles de soins", Fin::Bouton, "&Fermer"},
      {"gesfds", "Gestion des feuilles de soins", Fin::CaseFermeture, ""},
      {"mgbordord", "Préparation du bordereau", Fin::Echap, ""},
      {"trArr", "Corbeille arrivée", Fin::Bouton, "&Fermer"},
      {"trDep", "Corbeille départ", Fin::CaseFermeture, ""},
      {"trErrTrans", "Erreurs de traitement", Fin::Echap, ""},
      {"reeditfse", "Copie de FSE/DRE", Fin::Bouton, "&Annuler"},
      {"reeditfse", "Copie de FSE/DRE", Fin::Echap, ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.entree) + " " + c.titre + " " + std::to_string(static_cast<int>(c.fin)));
    Fermeture f(ctx, N(c.titre), c.fin, N(c.bouton));
    demo.frm->menu().entree(N(c.entree))->trigger();
    ASSERT_TRUE(Attendre([&] { return f.vue; }, 20)) << demo.questions();
    ASSERT_TRUE(Attendre([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(N(c.titre))) return false;
      return true;
    }, 20));
    QApplication::processEvents();
    EXPECT_TRUE(f.ouverteSansScrutation);
    EXPECT_TRUE(ctx.scrutation.scrutationvitale);
    EXPECT_TRUE(ctx.scrutation.scrutationcps);
  }
  // The next card is read as it goes in, with no command.
  EXPECT_TRUE(lueParLaScrutation("vitale-famille", 1)) << demo.questions();
}

TEST_F(RouteScrutation, LeChoixAnnuleOuValideLaisseLireLaCarteSuivante) {
  ContexteApplication& ctx = *demo.ctx;
  beneficiaries::FenetresVitaleQt* fenetres = demo.fenetres->fenetresVitale();
  ASSERT_NE(fenetres, nullptr);
  // The choice answered as a person does: "&Annuler", then the close box, then OK.
  fenetres->automatique = false;
  std::function<void(beneficiaries::FenetreChoixBenvit&)> reponse;
  fenetres->ouverte = [&reponse](beneficiaries::FenetreChoixBenvit& f) {
    QTimer::singleShot(0, &f, [&f, &reponse] { reponse(f); });
  };
  const auto bouton = [](QWidget& f, const char* nom) {
    auto* b = f.findChild<QAbstractButton*>(N(nom));
    ASSERT_NE(b, nullptr) << nom;
    b->click();
  };
  const std::string voisine = essai::CarteVoisine(demo);

  reponse = [&](QWidget& f) { bouton(f, "Command3"); };  // "&Annuler"
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  ASSERT_TRUE(Attendre([&] { return vues() == 1; }, 60)) << demo.questions();
  ASSERT_TRUE(attendreTours(3));
  EXPECT_EQ(vues(), 1) << "the card left in is offered again";
  EXPECT_EQ(ctx.cartes.benec, 0);
  EXPECT_TRUE(ctx.scrutation.scrutationvitale);
  ASSERT_EQ(velorand::testing::lecteurDemo({"remove", "vitale"}), 0);
  ASSERT_TRUE(attendreTours(2));

  reponse = [&](QWidget& f) { f.close(); };
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", voisine}), 0);
  ASSERT_TRUE(Attendre([&] { return vues() == 2; }, 60)) << demo.questions();
  ASSERT_TRUE(attendreTours(2));
  EXPECT_EQ(ctx.cartes.benec, 0);
  ASSERT_EQ(velorand::testing::lecteurDemo({"remove", "vitale"}), 0);
  ASSERT_TRUE(attendreTours(2));

  // "Lire carte Vitale" and OK: the patient comes to the sheet; the card is
  // taken out, another goes in and is read by itself.
  reponse = [&](QWidget& f) {
    bouton(f, "Option2");  // no accident
    if (auto* ald = f.findChild<QAbstractButton*>(N("Option4")); ald && ald->isVisible()) ald->click();
    bouton(f, "Command1");  // "&OK"
  };
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  demo.frm->menu().entree(N("entvitale"))->trigger();
  ASSERT_TRUE(Attendre([&] { return vues() == 3 && ctx.idpatientcourant != 0; }, 60)) << demo.questions();
  const qint32 premier = ctx.idpatientcourant;
  ASSERT_EQ(velorand::testing::lecteurDemo({"remove", "vitale"}), 0);
  ASSERT_TRUE(attendreTours(2));
  EXPECT_TRUE(lueParLaScrutation(voisine, 4)) << demo.questions();
  EXPECT_NE(ctx.idpatientcourant, premier);
  EXPECT_EQ(ctx.cartes.vitale.assure.nir.left(13), N("1850399654321"));
}

}  // namespace
