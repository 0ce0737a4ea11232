// The convention windows from the main window of a new workspace:
// Paramètres › Conventions complémentaires / Mutuelles, the editor after the
// double warning and the automatic update settings with the practitioner's
// convention folder under the default mailbox root.
#include "velorand_dossiers.h"
#include "fenetre_principale_test.h"

#include "data/tests/bases_test.h"
#include "rules/fenetres/complementaires_conventions_qt.h"
#include "settings/fenetres/frmpartab.h"
#include "velorand/utf8_qt.h"

#include <QDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

QStringList ouvertes;
QString dossier;
// Each window says who it is and closes as soon as it runs, as Escape closes it.
void fermerAussitot(QWidget* w) {
  ouvertes << w->objectName() + u'|' + w->windowTitle();
  if (auto* b = w->findChild<QPushButton*>(N("Command2"))) dossier = b->text();
  QTimer::singleShot(0, w, [w] { static_cast<QDialog*>(w)->reject(); });
}

// The editor's "Ancienne table" pressed as soon as it runs.
void ancienneTable(QWidget* w) {
  ouvertes << w->objectName() + u'|' + w->windowTitle();
  QTimer::singleShot(0, w, [w] {
    auto* b = w->findChild<QPushButton*>(N("Command1"));
    if (b && b->isEnabled()) b->click();
    if (w->isVisible()) static_cast<QDialog*>(w)->reject();
  });
}

class MenuConventions : public FenetreTest {
 protected:
  MenuConventions() {
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    ouvertes.clear();
    dossier.clear();
    ctx->services.regles.essaiFenetresConventions = &fermerAussitot;
    // A GP's billing situation and the practitioner's row with its billing identification.
    SSVbloc s;
    s.typegroupe = 2;
    s.nbchamps = 21;
    s.champ = QList<QByteArray>(21);
    s.champ[13] = "01";
    ctx->cartes.cps.situcps[1] = s;
    ctx->cartes.cps.situec = 1;
    QSqlQuery q = ctx->bases->executer(N("INSERT INTO praticien (nomps, noidentfac, cleidentfac, specialite) VALUES "
                                         "('DOC', '12345678', '9', 1) RETURNING IdPS"));
    q.next();
    ctx->cartes.praticien.idpscourant = q.value(0).toInt();
  }
};

TEST_F(MenuConventions, LesEntreesOuvrentLeursFenetres) {
  FrmMain& f = creer();
  for (const char* e : {"majmutx", "mnuConvDisplay", "convconvmut", "majconv", "impmut"})
    EXPECT_TRUE(f.menu().entree(N(e))->isEnabled()) << e;
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  f.menu().entree(N("majconv"))->trigger();
  f.menu().entree(N("mnuConvDisplay"))->trigger();
  EXPECT_EQ(ouvertes, (QStringList{N("fmajcomp|Mise à jour des conventions complémentaires"),
                                   N("ParamImportConventions|Procédures de mise à jour automatique des tables de "
                                     "conventions")}));
  EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(dossier)),
            QDir::cleanPath(ctx->espace.chemin(N("C:\\Velorand\\BAL\\")) + N("/12345678/Conv")));
  // A No to the first warning opens nothing.
  ouvertes.clear();
  boites.repondre(Dialogues::Non);
  f.menu().entree(N("majconv"))->trigger();
  EXPECT_TRUE(ouvertes.isEmpty());
}

// From a new workspace (the shipped list definitions), the editor's "Ancienne
// table" leaves it for the table editor over the speciality's convention rows.
TEST_F(MenuConventions, AncienneTableOuvreLEditeurDeTablesEnMode4) {
  velorand::testing::writeFile(ws.path("VLlistes.ini"),
                               velorand::testing::readFile(velorand::testing::dossierSource() + "/data/demo-workspace/VLlistes.ini"));
  ctx->services.regles.essaiFenetresConventions = &ancienneTable;
  FrmMain& f = creer();
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  f.menu().entree(N("majconv"))->trigger();
  EXPECT_EQ(ouvertes, QStringList{N("fmajcomp|Mise à jour des conventions complémentaires")});
  settings::FenetrePartab* editeur = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<settings::FenetrePartab*>(w); p && p->isVisible()) editeur = p;
  ASSERT_NE(editeur, nullptr) << boites.questions().size();
  EXPECT_EQ(editeur->modele().mode().mode, 4);
  EXPECT_EQ(editeur->modele().tableName().toLower(), N("mutuelles4"));
  // The list's definition reached the workstation's main INI.
  EXPECT_EQ(LireTexte(ini, "fmajcomp_liste", "c1"), N("numero"));
  editeur->close();
}

// What the editor asks of the sheet: its contract, and after a change of it
// a new sheet and the patient's identity cleared (RouteConventionsFeuille).
TEST_F(MenuConventions, LEditeurLitLeContratDeLaFeuille) {
  creer();
  ctx->feuille.facfse.cc.contrat = N("SIGF      ");
  const rules::complementaires::FeuilleConventions& s = ctx->services.regles.feuilleConventions;
  ASSERT_TRUE(s.ContratFeuille && s.NouvelleFeuille && s.RazIdentitePatient && s.OterBeneficiaire);
  EXPECT_EQ(s.ContratFeuille(), N("SIGF      "));
}

}  // namespace
