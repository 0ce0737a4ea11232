// The automatic convention update settings over the real transmission: the
// convention folder from the default mailbox root, two practitioners' trusted
// senders kept apart, and a normed file mailed from an address saved there
// taken by the next reception and offered to the import by "Analyser le
// dossier maintenant".
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"
#include "rules/conventions/reglages_import.h"
#include "transmission/envoi/boites.h"
#include "transmission/envoi/reception.h"
#include "transmission/messagerie/reglages_conventions.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::transmission;

namespace {

class ReglagesConventions : public ::testing::Test {
 protected:
  ReglagesConventions() : b(data::Moteur::SQLite) {
    // A test workspace: its received files come from this machine.
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n[ParamEnv]\nespaceessai=1\n");
    a = Praticien("12345678", "1");
    autre = Praticien("87654321", "2");
  }
  qint32 Praticien(const char* no, const char* cle) {
    QSqlQuery q = ctx.bases->executer(N("INSERT INTO praticien (nomps, noidentfac, cleidentfac, specialite) VALUES "
                                        "('DOC', ?, ?, 1) RETURNING IdPS"),
                                      {N(no), N(cle)});
    q.next();
    return q.value(0).toInt();
  }
  // The window's load for that practitioner, its list replaced by `liste` and closed.
  QString Ouvrir(qint32 idps, const QString* liste = nullptr) {
    ctx.cartes.praticien.idpscourant = idps;
    rules::complementaires::ControleurParamImportConventions c(ctx, ctx.cartes.praticien.idpscourant,
                                                        ServicesReglagesConventions(ctx));
    EXPECT_TRUE(c.Form_Load());
    const QString lue = c.modele().c(N("Text2")).texte;
    if (liste) c.modele().definirTexte(N("Text2"), *liste);
    c.modele().cliquer(N("Command1"));
    return lue;
  }
  void Ecrire(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
  }

  data::test::BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& dialogues = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  qint32 a = 0, autre = 0;
};

TEST_F(ReglagesConventions, LeDossierParDefautEtDeuxListesSeparees) {
  ctx.cartes.praticien.idpscourant = a;
  rules::complementaires::ControleurParamImportConventions c(ctx, ctx.cartes.praticien.idpscourant,
                                                      ServicesReglagesConventions(ctx));
  ASSERT_TRUE(c.Form_Load());
  // No balpath: the default root, the mailbox folder, then "Conv".
  EXPECT_EQ(QDir::cleanPath(c.dossier()),
            QDir::cleanPath(ctx.espace.chemin(N("C:\\Velorand\\BAL\\")) + N("/12345678/Conv")));
  EXPECT_EQ(c.modele().legende(N("Command2")), QDir::toNativeSeparators(c.dossier()));

  const QString listeA = N("conv@mut-a.fr"), listeB = N("x@mut-b.fr;y@mut-b.fr"), vide;
  EXPECT_TRUE(Ouvrir(a, &listeA).isEmpty());
  EXPECT_TRUE(Ouvrir(autre, &listeB).isEmpty());
  EXPECT_EQ(Ouvrir(a), listeA);
  EXPECT_EQ(Ouvrir(autre, &vide), listeB);
  EXPECT_TRUE(Ouvrir(autre).isEmpty());
  // One key per mailbox, the one the reception reads.
  const QString ini = ctx.espace.profil(N("orvosv32.ini"));
  EXPECT_EQ(LireTexte(ini, "Conventions", "EmetteursDeConfiance12345678"), listeA);
  EXPECT_TRUE(LireTexte(ini, "Conventions", "EmetteursDeConfiance87654321", N("absente")).isEmpty());
}

TEST_F(ReglagesConventions, UnFichierDUneAdresseGardeeEstPrisAuProchainPassage) {
  const QString liste = N("autre@x.fr; conv@mut-a.fr");
  Ouvrir(a, &liste);
  // Two normed files mailed to the practitioner, one from a trusted sender.
  const QString in = CheminsBALPraticien(ctx, N("12345678"), DossierBAL::In);
  QStringList champs;
  for (int i = 0; i < 22; ++i) champs << N("x");
  const QByteArray ligne = "C;" + champs.mid(1).join(u';').toLatin1() + "\r\n";
  Ecrire(in + N("CNV00001"), ligne);
  Ecrire(in + N("ETC00001"), "[Velorand]\r\nEmetteur=Mutuelle A <Conv@Mut-A.fr>\r\nReturnPath=conv@mut-a.fr\r\n\r\n[Message]\r\n");
  Ecrire(in + N("CNV00002"), ligne);
  Ecrire(in + N("ETC00002"), "[Velorand]\r\nEmetteur=pirate@mut-a.fr.example\r\n\r\n[Message]\r\n");
  OptionsReception o;
  o.interactif = false;
  TraiterBALArrivee(ctx, o);
  const QString conv = CheminsBALPraticien(ctx, N("12345678"), DossierBAL::Conv);
  EXPECT_TRUE(QFile::exists(conv + N("CNV00001")));
  EXPECT_FALSE(QFile::exists(conv + N("CNV00002")));

  // "Analyser le dossier maintenant": the question, then the file to the import window.
  QStringList importes;
  ctx.cartes.praticien.idpscourant = a;
  rules::complementaires::ControleurParamImportConventions c(
      ctx, ctx.cartes.praticien.idpscourant, ServicesReglagesConventions(ctx, [&](const QString& chemin, int genre) {
        importes << QFileInfo(chemin).fileName() + u'/' + QString::number(genre);
        return 1;
      }));
  ASSERT_TRUE(c.Form_Load());
  dialogues.repondre(Dialogues::Oui);
  c.modele().cliquer(N("Command3"));
  EXPECT_EQ(importes, QStringList{N("CNV00001/1")});
  EXPECT_TRUE(QFile::exists(conv + N("CNV00001.old")));
  EXPECT_FALSE(QFile::exists(conv + N("CNV00001")));
  EXPECT_TRUE(c.modele().c(N("Command1")).actif);
}

TEST_F(ReglagesConventions, UneListeQuiNePeutEtreGardeeNEstAbandonneeQueSurDemande) {
  const QString ini = ctx.espace.profil(N("orvosv32.ini"));
  QFile::remove(ini);
  ASSERT_TRUE(QDir().mkpath(ini));  // a folder where the file should be: it cannot be written
  ctx.cartes.praticien.idpscourant = a;
  rules::complementaires::ControleurParamImportConventions c(ctx, ctx.cartes.praticien.idpscourant,
                                                      ServicesReglagesConventions(ctx));
  int fermetures = 0;
  c.fermeture = [&] { ++fermetures; };
  ASSERT_TRUE(c.Form_Load());
  c.modele().definirTexte(N("Text2"), N("conv@mut-a.fr"));
  dialogues.repondre(Dialogues::Non);
  c.modele().cliquer(N("Command1"));
  EXPECT_EQ(fermetures, 0);
  EXPECT_TRUE(dialogues.questions().back().texte.endsWith(N("Fermer sans l'enregistrer ?")));
  EXPECT_EQ(c.modele().c(N("Text2")).texte, N("conv@mut-a.fr"));
  dialogues.repondre(Dialogues::Oui);
  c.modele().cliquer(N("Command1"));
  EXPECT_EQ(fermetures, 1);
}

}  // namespace
