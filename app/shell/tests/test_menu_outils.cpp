// The support commands of the main window, tried as a new user would:
// Paramètres › Organismes destinataires › "Importer table GIE orgadest.csv",
// Outils › "Forcer le traitement des retours", Outils › Spécial ›
// "Décalage numero de facture"; Gestion › "Déclaration médecin traitant"
// with the reader counter stand-in; the CCAM and express act-creation entries.
#include "velorand_dossiers.h"
#include "fenetre_principale_test.h"

#include "cards/compteur_carte.h"
#include "velorand_lancer.h"

#include "common/texte_ansi.h"
#include "data/tests/bases_test.h"
#include "rules/fenetres/imports_import_table_qt.h"
#include "settings/refupdate/contrats.h"
#include "shell/fenetres/commandes_outils.h"
#include "velorand/utf8_qt.h"

#include <QPushButton>
#include <QTreeWidget>

#include <QInputDialog>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

// Runs the support commands from the menu on a SQLite base opened in the test's workspace.
// Triggering an entry can block in a modal window, so answers are prepared first: message boxes
// take theirs from boites.repondre, in order, and input boxes or import windows are handled by
// timers queued before the trigger. Results are then read from the base through n(), from the
// recorded questions and from the files written.
class MenuOutils : public FenetreTest {
 protected:
  MenuOutils() { ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root())); }
  // Answers the next input box with `texte` (tried for a bounded while).
  void repondreSaisie(const QString& texte) {
    // The counter and the function are shared because the timers run them after repondreSaisie has
    // returned.
    auto essais = std::make_shared<int>(0);
    auto repondre = std::make_shared<std::function<void()>>();
    *repondre = [this, texte, essais, repondre] {
      // Null as long as no modal window is up or the modal one is not an input box, a warning for
      // example; the next try comes 10 ms later, up to about 3 seconds.
      auto* d = dynamic_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (d == nullptr) {
        if (++*essais < 300) QTimer::singleShot(10, *repondre);
        return;
      }
      // The prompt is kept so that the test can check what was asked.
      invites << d->labelText();
      d->setTextValue(texte);
      d->accept();
    };
    QTimer::singleShot(0, *repondre);
  }
  // Returns the single number a query yields; it also serves to read back an id.
  qint64 n(const QString& sql) { return data::test::compter(*ctx->bases, sql); }
  QStringList invites;
};

TEST_F(MenuOutils, LesEntreesSontBranchees) {
  FrmMain& f = creer();
  for (const char* nom : {"importorgadest", "importtts", "impcorrespgie", "forcerARL", "ForcerRSP", "mdecalage", "mnuexpfact",
                          "mnuexpb2", "visujournal", "mnuMaint", "assinst", "mnuvlini", "mnuHelpContents"})
    EXPECT_TRUE(f.menu().branche(N(nom))) << nom;
  EXPECT_TRUE(f.menu().branche(N("mgesdmt")));
  EXPECT_TRUE(f.menu().branche(N("mgeshri")));
  // The CCAM and express act-creation entries, over the acts area's windows.
  for (const char* nom : {"mnuCCAM", "createacte", "createacteccam", "mnuccamreindex"})
    EXPECT_TRUE(f.menu().branche(N(nom))) << nom;
}

// The CCAM windows and express forms, recording how they are opened.
class FenetresActesEnregistrees : public acts::FenetresActes {
 public:
  // Only a reference is kept: the list belongs to the test, which reads it after each trigger.
  explicit FenetresActesEnregistrees(QStringList& journal) : j_(journal) {}
  // The last two digits sum up the flags: the first is 1 when a selection is asked for, the second
  // is 1 only when edition, autresDonnees and progression are all set and no act code is given.
  void CCAM_AfficherRecherche(const acts::RechercheCCAM& r) override {
    // The first arg fills %1 to %5 in one pass, the next two fill %6 and %7. A search can thus
    // read "recherche 4 0 751 [1] 17/06/2026 0 1".
    j_ << N("recherche %1 %2 %3 [%4] %5 %6 %7").arg(r.activite, r.phase, r.caisse, r.specialite,
                                                    r.date.toString(N("dd/MM/yyyy")))
              .arg(r.selection ? 1 : 0)
              .arg(r.edition && r.autresDonnees && r.progression && r.codeActe.isEmpty() ? 1 : 0);
  }
  // Answers true without indexing anything; the two digits tell whether it was forced and whether
  // progress was asked for.
  bool CCAM_VerifierIndexation(bool forcer, bool progression) override {
    j_ << N("indexation %1 %2").arg(forcer ? 1 : 0).arg(progression ? 1 : 0);
    return true;
  }
  void Formcreateacte() override { j_ << N("Formcreateacte"); }
  void FormCreateActeCCAM() override { j_ << N("FormCreateActeCCAM"); }

 private:
  QStringList& j_;
};

TEST_F(MenuOutils, LesCreationsDActeCCAMEtExpressOuvrentLeursFenetres) {
  QStringList journal;
  // The recording windows are put in place before creer() makes the main window.
  fenetresActes = std::make_unique<FenetresActesEnregistrees>(journal);
  FrmMain& f = creer();
  const QString aujourdhui = QDate::currentDate().toString(N("dd/MM/yyyy"));
  // No practitioner: activity 1, phase 0, no speciality.
  f.menu().entree(N("mnuCCAM"))->trigger();
  // value() gives an empty string when nothing was recorded, so an entry that opens nothing fails
  // here without reading out of range.
  EXPECT_EQ(journal.value(0), N("recherche 1 0 0 [] ") + aujourdhui + N(" 0 1"));
  // The practitioner's defaults, their blanks trimmed; a Null phase gives 0.
  ctx->bases->executer(N("INSERT INTO praticien (nomps, specialite, defautCodeActivite, defautCodePhase) VALUES ('A', 1, ' 4 ', NULL)"));
  // The base assigns the id, so the row just inserted is found again as the highest one.
  ctx->cartes.praticien.idpscourant = static_cast<qint32>(n(N("SELECT max(idps) FROM praticien")));
  ctx->cartes.praticien.caissepraticien = 751;
  f.menu().entree(N("mnuCCAM"))->trigger();
  // The stored ' 4 ' gives activity 4, the Null phase 0, the fund 751 and the speciality [1].
  EXPECT_EQ(journal.value(1), N("recherche 4 0 751 [1] ") + aujourdhui + N(" 0 1"));

  // Express NGAP acts: a current practitioner, then the two warnings.
  boites.repondre(Dialogues::Ok);
  f.menu().entree(N("createacte"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Pas de praticien en cours ... Réessayez plus tard"));
  // From here a practitioner counts as current, and the same entry goes on to its warnings.
  ctx->cartes.cps.situec = 1;
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Non);
  f.menu().entree(N("createacte"))->trigger();
  // Yes then No: refusing the second warning is enough to open nothing, and the journal still
  // holds the two searches.
  EXPECT_EQ(journal.size(), 2);
  EXPECT_TRUE(boites.questions().back().texte.startsWith(N("ATTENTION !!!!\n\rNous déclinons toute responsabilité")));
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  f.menu().entree(N("createacte"))->trigger();
  EXPECT_EQ(journal.value(2), N("Formcreateacte"));
  // Express CCAM acts: no check, no warning.
  ctx->cartes.cps.situec = 0;
  // Counted before the trigger, so that the check below covers only what this entry asks.
  const auto questions = boites.questions().size();
  f.menu().entree(N("createacteccam"))->trigger();
  EXPECT_EQ(journal.value(3), N("FormCreateActeCCAM"));
  EXPECT_EQ(boites.questions().size(), questions);
  // Re-indexing: forced, with its progress window, once the CCAM base answers.
  f.menu().entree(N("mnuccamreindex"))->trigger();
  EXPECT_EQ(journal.value(4), N("indexation 1 1"));
}

// With the base closed the command must stop before indexing: two messages are shown, the second
// naming the CCAM base, and nothing reaches the journal.
TEST_F(MenuOutils, LaReindexationCCAMSArreteQuandLaBaseNeSOuvrePas) {
  QStringList journal;
  fenetresActes = std::make_unique<FenetresActesEnregistrees>(journal);
  FrmMain& f = creer();
  ctx->bases.reset();
  boites.repondre(Dialogues::Ok);
  boites.repondre(Dialogues::Ok);
  f.menu().entree(N("mnuccamreindex"))->trigger();
  EXPECT_TRUE(journal.isEmpty());
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[1].texte, N("Erreur d'ouverture de la base CCAM."));
}

// The road of a user: the Vitale card read and a beneficiary chosen, then
// Gestion › "Déclaration médecin traitant" hands the request to the client.
TEST_F(MenuOutils, DeclarationDeMedecinTraitantParLeMenu) {
  FrmMain& f = creer();
  // The configuration read at run time is pointed at the folder of the simulated reader, the one
  // the card is inserted into below.
  velorand::testing::writeFile(ws.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\n");
  ecrire("general", "teleservices", N("1"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  cards::EtatCartes& c = ctx->cartes;
  c.ressourcevitale = N("Log_SV");
  // Read after the insertion, so the state carries the counter of the card now in the reader.
  c.compteurvitale = cards::LireCompteurVitale(ctx->espace, c.ressourcevitale).compteur;
  BeneficiaireVitale b;
  b.champs = QStringList{N("x")};
  b.nomusuel = N("DURAND");
  b.prenom = N("Paul");
  b.qualite = N("00");
  b.naissance = N("197001010000");
  c.vitale.benef = {b};
  c.benec = 1;
  c.vitalelue = true;
  const std::string client = ws.path("OrvoDMT");
  // The client copies under a temporary name and then renames within the same folder, so recu.xml
  // appears only once complete and the wait below cannot read half a file.
  velorand::testing::writeFile(client, "#!/bin/sh\ncp \"$1\" \"" + ws.path("recu.tmp") + "\" && mv \"" + ws.path("recu.tmp") +
                                           "\" \"" + ws.path("recu.xml") + "\"\n");
  chmod(client.c_str(), 0755);
  f.menu().entree(N("mgesdmt"))->trigger();
  EXPECT_TRUE(boites.questions().empty());
  const QString recu = QString::fromStdString(ws.path("recu.xml"));
  // The client runs beside the test; its file is awaited for about 5 seconds.
  for (int i = 0; i < 500 && !QFile::exists(recu); ++i) QThread::msleep(10);
  const QString texte = QString::fromUtf8(QByteArray::fromStdString(velorand::testing::readFile(ws.path("recu.xml"))));
  EXPECT_TRUE(texte.contains(N("            <nom_assure>DURAND</nom_assure>\r\n")));
  // Counting the CRLF line ends fixes the layout of the request: a line added or dropped shows up
  // here even if the name is right.
  EXPECT_EQ(texte.count(N("\r\n")), 39);
}

TEST_F(MenuOutils, FenetreImportGIEEtGenerationDeBaseDeTest) {
  FrmMain& f = creer();
  settings::refupdate::BrancherContratsSpeciaux(ctx->services);
  ctx->services.regles.attenteImportTable = 0;
  for (const char* nom : {"impcompgie", "impregroupgie"}) {
    EXPECT_TRUE(f.menu().branche(N(nom))) << nom;
    EXPECT_TRUE(f.menu().entree(N(nom))->isEnabled()) << nom;
  }
  // Each import: the file chosen when asked, then "&Tout mettre à jour" confirmed.
  auto importer = [&](const char* entree, const std::string& nom, const QString& contenu) {
    velorand::testing::writeFile(ws.path(nom), versAnsi(contenu).toStdString());
    const QString chemin = QString::fromStdString(ws.path(nom));
    QString demande;
    // Replaces the file chooser and notes the filter it was given. It holds a reference to a
    // local, so it is removed again before this import ends.
    ctx->services.regles.choixFichierImportTable = [&demande, chemin](const QString& motif, const QString&) {
      demande = motif;
      return chemin;
    };
    auto essais = std::make_shared<int>(0);
    auto etape = std::make_shared<std::function<void()>>();
    *etape = [&, essais, etape] {
      auto* importTable = dynamic_cast<rules::complementaires::FenetreImportTable*>(QApplication::activeModalWidget());
      // The window can be up before its file is read; lu() is awaited so that the button acts on a
      // filled list.
      if (importTable && importTable->lu()) {
        EXPECT_GT(importTable->liste()->topLevelItemCount(), 0);
        // The answer is queued before the click, because the click itself raises the confirmation.
        boites.repondre(Dialogues::Oui);
        importTable->bouton(2)->click();
        return;
      }
      // After 1000 tries 10 ms apart the window is closed by force: the trigger below could
      // otherwise stay blocked in it and hang the test.
      if (++*essais < 1000) {
        QTimer::singleShot(10, *etape);
      } else if (QWidget* w = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "the import window did not list its file";
        w->close();
      }
    };
    QTimer::singleShot(0, *etape);
    f.menu().entree(N(entree))->trigger();
    ctx->services.regles.choixFichierImportTable = {};
    EXPECT_EQ(demande, QString::fromLatin1(entree) == QLatin1String("impcompgie") ? N("conv*.*") : N("reg*.*"));
  };
  // The table may already hold rows, so the import is measured as a difference.
  const qint64 avant = n(N("SELECT count(*) FROM mutuelles4"));
  importer("impcompgie", "conv_test.csv", N("C;;;;;SIG1;Mutuelle;;RC;;;;Org;\r\nC;;;;;SIG2;Autre;;RC;;;;Org;\r\n"));
  // No card: the two lines common to all specialities.
  EXPECT_EQ(n(N("SELECT count(*) FROM mutuelles4 WHERE identsignataire IN ('SIG1', 'SIG2') AND specialite IS NULL")), 2);
  // Exactly two more rows: the two lines read were added once each and nothing else came with
  // them.
  EXPECT_EQ(n(N("SELECT count(*) FROM mutuelles4")), avant + 2);
  importer("impregroupgie", "reg_test.csv", N("C;;;123;OC;RO;Lib;456;OS;LibOS\r\n"));
  // The code 456 of the file is stored padded with zeros to nine digits.
  EXPECT_EQ(n(N("SELECT count(*) FROM mutregroup WHERE AMC = '123' AND critsec = '000000456'")), 1);
  ecrire("general", "basefactu", "c:\\velorand\\ref\\radid32iv.mdb");
  boites.repondre(Dialogues::Ok);
  // The entry is enabled by hand, so that the refusal comes from the command itself and not from a
  // greyed entry.
  f.menu().activer(N("generertest"), true);
  f.menu().entree(N("generertest"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Attention base de reference... generation d'une base de test impossible"));
}

TEST_F(MenuOutils, ImportDesOrganismesDestinataires) {
  creer();
  QStringList l{N("\"code régime\";\"caisse\"")};
  // 101 ordinary rows, followed by the version row whose first field is -1.
  for (int i = 1; i <= 101; ++i) l << N("1;%1;0;CPAM;1;2").arg(i);
  l << N("-1;45;;VERSION DE LA TABLE;;");
  const std::string chemin = ws.path("orgadest.csv");
  // The header holds an accented letter, so the text is converted to ANSI bytes before it is
  // written.
  velorand::testing::writeFile(chemin, versAnsi(l.join(N("\r\n")) + N("\r\n")).toStdString());
  boites.repondre(Dialogues::Ok);
  // Called with the path directly, so no file has to be chosen in a window.
  importorgadest_Click(*ctx, fenetre.get(), QString::fromStdString(chemin));
  ASSERT_EQ(boites.questions().size(), 1u);
  // The 45 of the version row reappears as the middle number of 1.45.0.
  EXPECT_EQ(boites.questions()[0].texte, N(" La table a été rechargée avec succès \n\rVersion : 1.45.0"));
  // 101 rows plus the version row, which is stored too; the header line is not.
  EXPECT_EQ(n(N("SELECT count(*) FROM orgadest")), 102);
}

TEST_F(MenuOutils, RetraitementForceDesRSPParLeMenu) {
  FrmMain& f = creer();
  ctx->bases->executer(N("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER) VALUES ('B', 'RSP1'), ('B', 'ARL1')"));
  ctx->bases->executer(N("INSERT INTO retourpaiements (facture) VALUES ('1')"));
  boites.repondre(Dialogues::Non);
  f.menu().entree(N("ForcerRSP"))->trigger();
  // A No to the first question leaves both rows in place.
  EXPECT_EQ(n(N("SELECT count(*) FROM RECEPTION_ARL")), 2);

  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Ok);
  // Queued before the trigger: the criterion is typed while the command is waiting in its input
  // box.
  repondreSaisie(N("RSP*"));
  f.menu().entree(N("ForcerRSP"))->trigger();
  EXPECT_EQ(invites, QStringList{N("Entrez le critere de selection : ")});
  // RSP* removes RSP1 and leaves ARL1.
  EXPECT_EQ(n(N("SELECT count(*) FROM RECEPTION_ARL")), 1);
  EXPECT_EQ(n(N("SELECT count(*) FROM retourpaiements")), 0);
  EXPECT_TRUE(boites.questions().back().texte.startsWith(N("Le traitement des RSP a été réinitialisé.")));
  // The file named by the row is not on disk: the second question says so.
  EXPECT_TRUE(boites.questions()[2].texte.startsWith(N("1 fichier(s) RSP")));
}

TEST_F(MenuOutils, DecalageDesNumerosDeFactureParLeMenu) {
  FrmMain& f = creer();
  // 149 stands as the last sheet number used, the starting point of the shift.
  ctx->bases->executer(N("INSERT INTO stockage_DES (SDES_CODE) VALUES (149)"));
  boites.repondre(Dialogues::Ok);
  repondreSaisie(N("abc"));
  f.menu().entree(N("mdecalage"))->trigger();
  EXPECT_EQ(boites.questions().back().texte, N("Entrez un nombre valide"));
  boites.repondre(Dialogues::Ok);
  repondreSaisie(N("1"));
  f.menu().entree(N("mdecalage"))->trigger();
  // After 149 the next number would be 150; shifted by 1 it becomes 151. The refused "abc" before
  // it moved nothing.
  EXPECT_EQ(boites.questions().back().texte, N("Prochain numéro de feuille : 151"));
  EXPECT_EQ(invites.back(), N("Entrez le nombre de fse à décaler (Entre 1 et 10000) : "));
}

}  // namespace
