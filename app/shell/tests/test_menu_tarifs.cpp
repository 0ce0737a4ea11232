// The tariff commands of the main window, tried as a new user would:
// Paramètres › Tarifs S.S. › "Mise à jour des Tarifs S.S." (a price of C for
// the practitioner's zone from tomorrow, then read for a sheet of tomorrow),
// Tarifs personnels, Table nationale de Biologie › "Regénération des
// tarifs", Outils › Spécial › "Vérifier les tarifs personnels (Addendum v2Bis)".
#include "fenetre_principale_test.h"

#include "data/codes_praticien.h"
#include "data/tests/bases_test.h"
#include "settings/fenetres/majtar.h"
#include "velorand/utf8_qt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class MenuTarifs : public FenetreTest {
 protected:
  MenuTarifs() {
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    ctx->parametres.suffixeeuro = QStringLiteral("e");
    ctx->bases->executer(QStringLiteral("delete from prixprestE"));
  }
  void situation() {
    SSVbloc s;
    s.champ = QList<QByteArray>(15);
    s.champ[12] = "1";
    s.champ[13] = "01";
    s.champ[14] = "10";
    ctx->cartes.cps.situcps[1] = s;
    ctx->cartes.cps.situec = 1;
  }
  // Runs `agir` on the editor once it is the modal window (tried for a bounded while).
  void quandOuvert(std::function<void(settings::FenetreMajtar&)> agir) {
    auto essais = std::make_shared<int>(0);
    auto repondre = std::make_shared<std::function<void()>>();
    *repondre = [this, agir, essais, repondre] {
      auto* f = dynamic_cast<settings::FenetreMajtar*>(QApplication::activeModalWidget());
      if (f == nullptr) {
        if (++*essais < 200) QTimer::singleShot(10, *repondre);
        return;
      }
      ouvert = true;
      agir(*f);
      f->reject();
    };
    QTimer::singleShot(0, *repondre);
  }
  bool ouvert = false;
};

TEST_F(MenuTarifs, TarifsSSPuisUneFeuilleDeDemain) {
  FrmMain& f = creer();
  ASSERT_TRUE(f.menu().entree(N("majtarss"))->isEnabled());
  // Without a current situation the command does nothing.
  boites.limiter(5);
  f.menu().entree(N("majtarss"))->trigger();
  EXPECT_TRUE(boites.questions().empty());
  situation();
  const QDate demain = QDate::currentDate().addDays(1);
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Ok);   // "Cette prestation n'existe pas pour cette spécialité"
  boites.repondre(Dialogues::Oui);  // the update's confirmation
  quandOuvert([&](settings::FenetreMajtar& m) {
    EXPECT_TRUE(m.onglets()->isTabVisible(0));
    auto boite = [&](const char* nom) { return m.findChild<QLineEdit*>(N(nom)); };
    boite("Text1")->setText(N("C"));
    emit boite("Text1")->textEdited(N("C"));
    m.findChild<QPushButton*>(N("Command3"))->click();
    const std::pair<const char*, const char*> valeurs[] = {
        {"Text2", "26,50"}, {"Text7", "0"}, {"Text3", "0"}, {"Text4", "0"}};
    for (const auto& [nom, v] : valeurs) {
      boite(nom)->setText(N(v));
      emit boite(nom)->textEdited(N(v));
    }
    const QString d = demain.toString(QStringLiteral("dd/MM/yyyy"));
    boite("Text5")->setText(d);
    emit boite("Text5")->textEdited(d);
    m.findChild<QPushButton*>(N("Command1"))->click();
  });
  f.menu().entree(N("majtarss"))->trigger();
  ASSERT_TRUE(ouvert);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(N("ATTENTION !!!!\n\rVous entrez dans une fonction de paramétrage")));
  EXPECT_EQ(boites.reponsesRestantes(), 0u);
  // Once written, it says what it wrote.
  EXPECT_EQ(boites.questions().back().texte,
            N("Tarif de C enregistré du %1 au 31/12/2999 pour 1 spécialité et 1 zone tarifaire.")
                .arg(demain.toString(QStringLiteral("dd/MM/yyyy"))))
      << boites.questions().back().texte.toStdString();
  // The sheet of tomorrow is priced with it; today's is not.
  EXPECT_EQ(data::PrixPrestation(*ctx->bases, ctx->cartes.cps, N("e"), N("C"), N("aucun"), demain), N("2650"));
  EXPECT_EQ(data::PrixPrestation(*ctx->bases, ctx->cartes.cps, N("e"), N("C"), N("aucun"), QDate::currentDate()),
            N("aucun"));
}

TEST_F(MenuTarifs, TarifsPersonnelsBiologieEtVerification) {
  FrmMain& f = creer();
  situation();
  quandOuvert([&](settings::FenetreMajtar& m) {
    EXPECT_FALSE(m.onglets()->isTabVisible(0));
    EXPECT_TRUE(m.onglets()->isTabVisible(2));
  });
  f.menu().entree(N("majtarperso"))->trigger();
  EXPECT_TRUE(ouvert);
  ctx->cartes.cps.situec = 0;
  boites.limiter(5);
  f.menu().entree(N("majtartnb"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Aucun praticien en cours : la spécialité n'est pas connue."));
  ctx->bases->executer(QStringLiteral("delete from saisie_actesE"));
  f.menu().entree(N("mnuVerifTarifsPersos"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Aucune correction n'est nécessaire dans\r\nvos tarifs personnels Velorand."));
}

}  // namespace
