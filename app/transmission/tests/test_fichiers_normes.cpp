// The road of a normed convention file received by mail: from a trusted
// sender it is copied to the mailbox's Conv folder, the run offers it at its
// end, the import window lists it; "&Tout mettre à jour" applies its lines
// and sets the file aside as ".old", "&Annuler" leaves it waiting.
#include "transmission/tests/jambe_sans_echange.h"
#include "envoi_test.h"
#include "velorand_application.h"

#include "rules/fenetres/imports_import_table_qt.h"
#include "transmission/envoi/teletransmission.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class FichiersNormes : public AvecLotsPrets {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecLotsPrets::SetUp();
    ctx_->services.regles.attenteImportTable = 0;
  }
  // When the import window has listed its lines: `bouton` clicked (bounded wait).
  void Cliquer(int bouton, int* lignes) {
    auto essais = std::make_shared<int>(0);
    auto etape = std::make_shared<std::function<void()>>();
    *etape = [bouton, lignes, essais, etape] {
      auto* w = dynamic_cast<rules::complementaires::FenetreImportTable*>(QApplication::activeModalWidget());
      if (w && w->lu()) {
        *lignes = w->liste()->topLevelItemCount();
        w->bouton(bouton)->click();
        return;
      }
      if (++*essais < 1000) {
        QTimer::singleShot(10, *etape);
      } else if (QWidget* m = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "the import window did not list its file";
        m->close();
      }
    };
    QTimer::singleShot(0, *etape);
  }
  qint64 Conventions(const char* signataire) {
    return Nombre(QStringLiteral("SELECT count(*) FROM mutuelles4 WHERE identsignataire = ?"), {QString::fromLatin1(signataire)});
  }
};

TEST_F(FichiersNormes, DUnExpediteurDeConfianceAppliqueOuEnAttente) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  const QList<qint32> lots = Lots(1);
  const QString boite = NumeroBAL(Emetteur(lots[0]));
  const QString in = Dossier(lots[0], DossierBAL::In);
  const QString conv = Dossier(lots[0], DossierBAL::Conv);
  EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "Conventions",
              ("EmetteursDeConfiance" + boite).toLatin1().constData(), QStringLiteral("conv@mutuelle.fr"));
  // 22 fields: a convention file by its first line.
  Ecrire(in + QStringLiteral("CNV00001"), "C;;;;;SIGNORME;Mutuelle;;RC;;;;Organisme;;;;;;;;;\r\n");
  Ecrire(in + QStringLiteral("ETC00001"), Compagnon("Mutuelle <conv@mutuelle.fr>"));
  transmission::test::JambeSansEchange jambe;
  OptionsRun o;
  o.importerTable = rules::complementaires::ImportateurTable(*ctx_, cards::CartesCourantes(ctx_->cartes));
  // The run's question, the waiting files' question, the update's confirmation.
  for (int i = 0; i < 3; ++i) boites_.repondre(Dialogues::Oui);
  int lignes = 0;
  Cliquer(2, &lignes);
  EXPECT_TRUE(TransmettreMaintenant(*ctx_, Appelant::MenuPrincipal, nullptr, jambe, o));
  EXPECT_EQ(lignes, 1);
  EXPECT_EQ(Conventions("SIGNORME"), 1);
  EXPECT_FALSE(QFile::exists(conv + QStringLiteral("CNV00001")));
  EXPECT_TRUE(QFile::exists(conv + QStringLiteral("CNV00001.old")));
  bool offert = false;
  for (const auto& q : boites_.questions())
    if (q.texte.startsWith(QStringLiteral("Des fichiers normés (Conventions complémentaires)"))) offert = true;
  EXPECT_TRUE(offert);

  // Cancelled in the window: the file waits for the next run.
  Ecrire(conv + QStringLiteral("CNV00002"), "C;;;;;SIGATTENTE;Mutuelle;;RC;;;;Organisme;;;;;;;;;\r\n");
  for (int i = 0; i < 2; ++i) boites_.repondre(Dialogues::Oui);
  Cliquer(3, &lignes);
  EXPECT_TRUE(TransmettreMaintenant(*ctx_, Appelant::MenuPrincipal, nullptr, jambe, o));
  EXPECT_EQ(Conventions("SIGATTENTE"), 0);
  EXPECT_TRUE(QFile::exists(conv + QStringLiteral("CNV00002")));
  EXPECT_FALSE(QFile::exists(conv + QStringLiteral("CNV00002.old")));
}

}  // namespace
