// The SRT full control through the service library and the SRT stand-in,
// scripted per control call: the window offscreen and a tick, the codes on
// the right acts and not twice; a two-invoice sheet whose first invoice has
// a CCAM error or a library failure; answers naming an act that is not a
// CCAM act of the invoice.
#include "velorand_dossiers.h"
#include "velorand_application.h"
#include "actes_test.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"
#include "common/profil.h"
#include "invoice/controle/controle_srt.h"
#include "invoice/fenetres/frmcontrolecomplet.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QPushButton>
#include <QTimer>

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

QApplication& Application() {
  return velorand::testing::ApplicationTests();
}

// Records what it was shown and ticks the errors it is told to.
class FenetreNotee : public FenetreErreursSRT {
 public:
  void Afficher(QList<ErreurSRT>& erreurs) override {
    QStringList codes;
    for (ErreurSRT& e : erreurs) {
      codes << e.code;
      if (cocher.contains(e.code)) e.aforcer = true;
    }
    vues << codes.join(u',');
  }
  QStringList cocher, vues;
};

class ControleSRT : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    Application();
    AvecSesamLiaison::SetUp();
    poste = std::make_unique<Poste>(QString::fromStdString(ws_.root()), QString::fromStdString(velorand::testing::dossierLib()));
    poste->ctx().fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    poste->ctx().cartes.praticien.caissepraticien = 751;
    BibliothequeSV& sv = poste->ctx().orvosv32;
    sv.ORVOSV_SRT_TermLIB();
    ASSERT_EQ(sv.ORVOSV_SRT_InitLIB(0), 0);
  }
  void TearDown() override {
    poste.reset();
    AvecSesamLiaison::TearDown();
  }
  // The answers of the next control calls, one block each.
  void Script(const QStringList& blocs) {
    velorand::testing::writeFile(ws_.path("srt/controle_complet.txt"), blocs.join(QStringLiteral("\n---\n")).toStdString());
  }
  sheet::prestation_facturee& Ccam(int ligne) {
    sheet::prestation_facturee& a = PoserActe(*poste, ligne, QStringLiteral("HBJD001"), "43,38", true);
    a.regroupementCCAM = QStringLiteral("ADE ");
    return a;
  }
  int Controler(FenetreErreursSRT& f) {
    return ControleCompletSRT(poste->ctx(), poste->form, poste->reglages, poste->services, f, false);
  }
  // The input group types of each full control the stand-in received.
  QStringList Entrees() const {
    QStringList l;
    for (const QString& ligne : QString::fromStdString(velorand::testing::readFile(ws_.path("log/srtw32-demo.log")))
                                    .split(u'\n'))
      if (ligne.contains(QLatin1String("SRT_ControleComplet entree=")))
        l << ligne.section(QLatin1String("entree="), 1).section(u' ', 0, 0);
    return l;
  }
  QStringList Messages() const {
    QStringList l;
    for (const auto& q : poste->boites.questions()) l << q.texte;
    return l;
  }

  std::unique_ptr<Poste> poste;
};

const QString ErreurForcable =
    QStringLiteral("code|53538\ngroupe|3520|CC8|O|Acte non valide à la date de l'acte|HBJD001|1|0001\n"
                   "groupe|2000|0001|X\ngroupe|3520|CCAM-9|N|Association interdite|HBJD001|1|0001");

TEST_F(ControleSRT, LaFenetreCocheLErreurEtLesCodesVontAuxBonsActes) {
  sheet::prestation_facturee& a = Ccam(0);
  a.forcageAMO.nb = 1;
  a.forcageAMO.elements << QStringLiteral("OLD");
  sheet::prestation_facturee& c = PoserActe(*poste, 0, QStringLiteral("C"), "25");
  Script({ErreurForcable, ErreurForcable});

  FenetreErreursSRTModale fenetre(poste->ctx().fichierinilocal, nullptr);
  QStringList forcables, autres;
  const auto cocher = [&] {
    auto* f = qobject_cast<FrmControleComplet*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Controle CCAM : Liste des erreurs rencontrées"));
    forcables.clear(), autres.clear();
    for (int i = 0; i < f->ListeForcables->topLevelItemCount(); ++i)
      forcables << f->ListeForcables->topLevelItem(i)->text(0);
    for (int i = 0; i < f->ListeAutres->topLevelItemCount(); ++i) autres << f->ListeAutres->topLevelItem(i)->text(0);
    // Both lists are report views of the one column.
    for (QWidget* l : {static_cast<QWidget*>(f->ListeForcables), static_cast<QWidget*>(f->ListeAutres)}) {
      const auto* h = l->findChild<QHeaderView*>();
      ASSERT_TRUE(h && !h->isHidden() && h->count() == 1);
      EXPECT_EQ(h->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Libellé de l'erreur rencontrée"));
    }
    f->ListeForcables->topLevelItem(0)->setCheckState(0, Qt::Checked);
    f->Fermer->click();
  };
  for (int essai = 0; essai < 2; ++essai) {
    QTimer::singleShot(0, cocher);
    EXPECT_EQ(Controler(fenetre), -1);
    EXPECT_EQ(forcables, QStringList{QStringLiteral("CC8 - Acte non valide à la date de l'acte   (HBJD001)")});
    EXPECT_EQ(autres, QStringList{QStringLiteral("CCAM-9 - Association interdite   (HBJD001)")});
    // The AMO forcing answered replaces the act's own; the forced error is there once.
    EXPECT_EQ(a.forcageAMO.nb, 1);
    EXPECT_EQ(a.forcageAMO.elements.value(1), QStringLiteral("X"));
    EXPECT_EQ(a.forcageCCAM.nb, 1) << "essai " << essai;
    EXPECT_EQ(a.forcageCCAM.elements.value(1), QStringLiteral("CC8"));
    EXPECT_EQ(c.forcageAMO.nb, 0);
    EXPECT_EQ(c.forcageCCAM.nb, 0);
  }
  // The control sends no 2000, 2010 or 2030 of a CCAM act; the forced error goes back as 3530.
  const QStringList entrees = Entrees();
  ASSERT_EQ(entrees.size(), 2);
  EXPECT_FALSE(entrees[0].contains(QLatin1String("2000"))) << entrees[0].toStdString();
  EXPECT_FALSE(entrees[0].contains(QLatin1String("3530")));
  EXPECT_TRUE(entrees[1].contains(QLatin1String("3530")));
  EXPECT_TRUE(entrees[1].endsWith(QLatin1String("1910,3500]"))) << entrees[1].toStdString();
  // The window's place is kept.
  EXPECT_GT(LireEntier(poste->ctx().fichierinilocal, "Forcage", "width", 0), 0);
}

TEST_F(ControleSRT, UneErreurSurLaPremiereFSENEmpechePasDeControlerLaSeconde) {
  Ccam(0);
  PoserActe(*poste, 1, QStringLiteral("C"), "25");
  poste->ctx().feuille.saisiefse[1].couvertureligne.ald = QStringLiteral("1");
  Script({QStringLiteral("code|53538\ngroupe|3520|CC8|O|Acte non valide|HBJD001|1|0001"), QStringLiteral("code|0")});
  FenetreNotee f;
  EXPECT_EQ(Controler(f), -1);
  EXPECT_EQ(f.vues, QStringList{QStringLiteral("CC8")});
  EXPECT_EQ(Entrees().size(), 2);
  EXPECT_TRUE(poste->ctx().factures.constructeurs.erreursSRT.isEmpty());  // the second FSE's own list
}

TEST_F(ControleSRT, UnEchecDeLaBibliothequeArreteLeControle) {
  Ccam(0);
  PoserActe(*poste, 1, QStringLiteral("C"), "25");
  poste->ctx().feuille.saisiefse[1].couvertureligne.ald = QStringLiteral("1");
  Script({QStringLiteral("code|53505"), QStringLiteral("code|0")});
  FenetreNotee f;
  EXPECT_EQ(Controler(f), -1);
  EXPECT_EQ(Entrees().size(), 1);
  ASSERT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(Messages().contains(QStringLiteral("Erreur rencontrée dans le contrôle complet CCAM : 53505")));
}

TEST_F(ControleSRT, UneReponseQuiNeNommeAucunActeCCAMDeLaFSEEstSignaleeSansRienEcrire) {
  sheet::prestation_facturee& a = Ccam(0);
  sheet::prestation_facturee& c = PoserActe(*poste, 0, QStringLiteral("C"), "25");
  Script({QStringLiteral("code|53538\ngroupe|2000|0002|Y\ngroupe|2000|0007|Z\n"
                         "groupe|3520|CC8|O|Acte non valide|C|2|0002|0009")});
  FenetreNotee f;
  f.cocher << QStringLiteral("CC8");
  EXPECT_EQ(Controler(f), -1);
  EXPECT_EQ(a.forcageAMO.nb, 0);
  EXPECT_EQ(a.forcageCCAM.nb, 0);
  EXPECT_EQ(c.forcageAMO.nb, 0);
  EXPECT_EQ(c.forcageacteNGAP.nb, 0);
  EXPECT_EQ(c.forcageCCAM.nb, 0);
  ASSERT_FALSE(Messages().isEmpty());
  const QString m = Messages().last();
  for (const char* extrait : {"n° 2", "n° 7", "n° 9"}) EXPECT_TRUE(m.contains(QString::fromUtf8(extrait))) << m.toStdString();
}

// Each answer is read alone: after a long answer (in the same control, or
// in the control before), a short one gets none of its fields.
TEST_F(ControleSRT, UneReponseCourteNeGardeRienDeLaReponseLonguePrecedente) {
  Ccam(0);
  const QString longue = QStringLiteral("groupe|3520|CC8|O|Acte non valide à la date de l'acte|HBJD001|3|0001|0002|0003");
  const QString courte = QStringLiteral("groupe|3520|CC9|N|Court");
  Script({QStringLiteral("code|53538\n") + longue + u'\n' + courte, QStringLiteral("code|53538\n") + courte,
          QStringLiteral("code|53538\n") + longue, QStringLiteral("code|53538\n") + courte});
  FenetreNotee f;
  for (int controle = 0; controle < 4; ++controle) {
    EXPECT_EQ(Controler(f), -1) << controle;
    const QList<ErreurSRT>& erreurs = poste->ctx().factures.constructeurs.erreursSRT;
    ASSERT_FALSE(erreurs.isEmpty()) << controle;
    const ErreurSRT& e = erreurs.last();
    if (controle == 2) {
      EXPECT_EQ(e.libelle, QStringLiteral("Acte non valide à la date de l'acte   (HBJD001)"));
      EXPECT_EQ(e.numerosactes, (QList<int>{1, 2, 3}));
      continue;
    }
    EXPECT_EQ(e.code, QStringLiteral("CC9")) << controle;
    EXPECT_FALSE(e.forcable) << controle;
    EXPECT_EQ(e.libelle, QStringLiteral("Court   ()")) << controle;
    EXPECT_TRUE(e.numerosactes.isEmpty()) << controle;
  }
  EXPECT_EQ(f.vues, (QStringList{QStringLiteral("CC8,CC9"), QStringLiteral("CC9"), QStringLiteral("CC8"),
                                 QStringLiteral("CC9")}));
}

TEST_F(ControleSRT, SansErreurLaFenetreNeSOuvrePasEtLeControleReussit) {
  PoserActe(*poste, 0, QStringLiteral("C"), "25");  // a sheet of NGAP acts only is controlled too
  Script({QStringLiteral("code|0")});
  FenetreNotee f;
  EXPECT_EQ(Controler(f), 1);
  EXPECT_TRUE(f.vues.isEmpty());
  ASSERT_EQ(Entrees().size(), 1);
  EXPECT_TRUE(Entrees()[0].contains(QLatin1String("1610,1820,2020,1910,3500"))) << Entrees()[0].toStdString();
}

}  // namespace

namespace {

// A CCAM act first on a line with travel allowances, its error forced at an
// earlier control: the control is given the act's groups, then the line's
// travel groups, then the forced error's 3530.
TEST_F(ControleSRT, LErreurForceeSuitLesDeplacementsDeSaLigne) {
  sheet::prestation_facturee& a = Ccam(0);
  a.forcageCCAM.nb = 1;
  a.forcageCCAM.elements = {QString(), QStringLiteral("CC8")};
  PoserActe(*poste, 0, QStringLiteral("ID"), "10");
  PoserActe(*poste, 0, QStringLiteral("IK"), "2");
  Script({QStringLiteral("code|0")});
  FenetreNotee f;
  EXPECT_EQ(Controler(f), 1);
  ASSERT_EQ(Entrees().size(), 1);
  EXPECT_TRUE(Entrees()[0].contains(QLatin1String("1610,1820,2020,2100,1620,1820,2020,1630,1820,2020,3530,1910")))
      << Entrees()[0].toStdString();
}

}  // namespace
