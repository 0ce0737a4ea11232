// The documents from the main window's menus on a new workspace: the
// examination request, the receipt of the sheet, the last receipt and the
// prior-agreement CERFA forms handed to a stand-in form filler.
#include "fenetre_principale_test.h"

#include "common/tests/bureau_note.h"
#include "data/tests/bases_test.h"
#include "printing/fenetres/recu_qt.h"
#include "records/documents/modeles_documents.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

// Drives the document entries of the main window against files in the test's own workspace folder.
// A test writes the models and small shell programs there, triggers a menu entry, then reads back
// the document produced, the argument the program received and the last message recorded in
// boites. A beneficiary is set only by beneficiaire(), so a test can check the refusal without a
// patient first and the document afterwards.
class MenuDocuments : public FenetreTest {
 protected:
  QString chemin(const QString& nom) const { return QDir(QString::fromStdString(ws.root())).filePath(nom); }
  // The ASSERT returns from this helper only: a file that cannot be opened marks the test as
  // failed, but the calling test goes on.
  void fichier(const QString& nom, const QByteArray& o, bool executable = false) {
    QFile f(chemin(nom));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(o);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  // A program that writes its one argument into arg.txt beside it.
  void programme(const QString& nom) { fichier(nom, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/arg.txt\"\n", true); }
  // The launched program runs beside the test, so its file is awaited for at most 10 seconds.
  // arg.txt is not removed afterwards: a second wait in the same test would find the first one's
  // file.
  QByteArray attendreArgument() {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(chemin(N("arg.txt"))) && t.elapsed() < 10000) QThread::msleep(20);
    // The shell creates arg.txt before printf fills it, so the file can exist while still empty;
    // the pause leaves time for the write.
    QThread::msleep(50);
    QFile f(chemin(N("arg.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Gives an empty array both for an empty file and for one that cannot be opened.
  QByteArray contenu(const QString& nom) {
    QFile f(chemin(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // One beneficiary in the list and benec at 1: the current beneficiary is counted from 1, not
  // from 0.
  void beneficiaire() {
    BeneficiaireVitale b;
    b.nomusuel = N("MARTIN");
    ctx->cartes.vitale.benef = {b};
    ctx->cartes.benec = 1;
  }
  // Without any question asked this gives an empty string, so a missing message fails the
  // comparison instead of reading the back of an empty list.
  QString dernierMessage() const { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
};

TEST_F(MenuDocuments, DemandeDExamenRemplieDansLeDossierDuProgrammeEtMontree) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  fichier(N("modlbe.rtf"), "{\\rtf1 Bon pour %NOM\\par}\n");
  programme(N("Orvopad"));
  FrmMain& f = creer();
  ASSERT_TRUE(f.menu().entree(N("bonexam"))->isEnabled());
  f.menu().entree(N("bonexam"))->trigger();
  EXPECT_EQ(dernierMessage(), N("Pas de patient en cours pour le bon d'examen : Choisissez un patient ou bien lisez "
                                "une carte VITALE"));
  // The refusal comes before any output: no document is left behind.
  EXPECT_FALSE(QFile::exists(chemin(N("be.rtf"))));

  beneficiaire();
  f.menu().entree(N("bonexam"))->trigger();
  // %NOM has become MARTIN, and the model's LF line end comes out as CRLF.
  EXPECT_EQ(contenu(N("be.rtf")), QByteArray("{\\rtf1 Bon pour MARTIN\\par}\r\n"));
  EXPECT_EQ(attendreArgument(), chemin(N("be.rtf")).toUtf8());
  EXPECT_EQ(dernierMessage(), N("Cliquez sur OK une fois le document fermé"));
}

TEST_F(MenuDocuments, QuittanceDUneFeuilleSansTotalEtDerniereQuittanceManquante) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  fichier(N("modlrecu.rtf"), "%NOM\n");
  FrmMain& f = creer();
  f.menu().entree(N("MnuFileprintfac"))->trigger();
  EXPECT_EQ(dernierMessage(), N("Il faut au moins choisir un patient\n\rOu bien lire une carte VITALE"));
  beneficiaire();
  // Set by hand so that the check after the trigger proves the entry puts it back to false, even
  // when no receipt comes out.
  ctx->factures.constructeurs.miseenformeencours = true;
  const auto avant = boites.questions().size();
  f.menu().entree(N("MnuFileprintfac"))->trigger();
  EXPECT_FALSE(ctx->factures.constructeurs.miseenformeencours);
  EXPECT_FALSE(QFile::exists(chemin(N("recu.rtf"))));
  // With a patient but no total the entry stays silent: neither a file nor a new message.
  EXPECT_EQ(boites.questions().size(), avant);
  f.menu().entree(N("mnuderrecu"))->trigger();
  EXPECT_EQ(dernierMessage(), N("Dernier reçu non trouvé !"));
}

// The last receipt goes to the installation's editor when it is there, even
// with a word processor chosen for the models.
TEST_F(MenuDocuments, DerniereQuittanceMontreeDansLEditeur) {
  ecrire("options", "utittx", N("1"));
  fichier(N("recu.rtf"), "{\\rtf1 recu\\par}\n");
  programme(N("Orvopad"));
  FrmMain& f = creer();
  f.menu().entree(N("mnuderrecu"))->trigger();
  EXPECT_EQ(attendreArgument(), chemin(N("recu.rtf")).toUtf8());
}

// Without Orvopad the last receipt shows in the program's own window (print
// and PDF there), whatever word processor the desktop has; a model to edit
// without one says which package to install.
TEST_F(MenuDocuments, DerniereQuittanceDansLaVueDuProgrammeEtModeleSansTraitementDeTexte) {
  ecrire("options", "utittx", N("1"));
  fichier(N("recu.rtf"), "{\\rtf1 Part de l'assur\\'e9(e) 26,00\\par}\n");
  fichier(N("modlrecu.rtf"), "{\\rtf1 %NOM\\par}\n");
  velorand::test::BureauNote bureau;
  bureau.programme = false;
  ctx->bureau = &bureau;
  QString vu;
  // The preview is routed to the real document window, with a hook that reads its text and closes
  // it. The zero timer makes both happen from the event loop, after the hook has returned.
  ctx->services.dossiers.apercuDocument = [&vu](ContexteApplication& c, const QString& document) {
    printing::AfficherDocumentRTF(c, document, nullptr, [&vu](printing::FenetreDocumentRTF& w) {
      QTimer::singleShot(0, &w, [&vu, &w] {
        vu = w.texte();
        w.Fermer->click();
      });
    });
  };
  FrmMain& f = creer();
  const auto avant = boites.questions().size();
  f.menu().entree(N("mnuderrecu"))->trigger();
  // The RTF escape \'e9 is shown as é, and the control words are gone from the text.
  EXPECT_EQ(vu, N("Part de l'assuré(e) 26,00"));
  EXPECT_EQ(boites.questions().size(), avant);
  EXPECT_TRUE(bureau.urls.isEmpty());
  f.menu().entree(N("parmodrecu"))->trigger();
  EXPECT_TRUE(bureau.urls.isEmpty());
  EXPECT_TRUE(dernierMessage().contains(N("paquet Debian « libreoffice-writer »"))) << dernierMessage().toStdString();
  // The same entry with a program available: the model now goes to the desktop as a local file
  // URL.
  bureau.programme = true;
  f.menu().entree(N("parmodrecu"))->trigger();
  EXPECT_EQ(bureau.urls, QList<QUrl>{QUrl::fromLocalFile(chemin(N("modlrecu.rtf")))});
  // Both hooks refer to locals of this test, while ctx belongs to the fixture and outlives them,
  // so they are cleared before the body ends.
  ctx->services.dossiers.apercuDocument = {};
  ctx->bureau = nullptr;
}

// The form's two files differ in case (S3108_01.fce, s3108_01.pdf), and an old vlCER.pdf is
// already there. The first window, made before these files exist, shows the entries disabled; the
// second is made once they are in place.
TEST_F(MenuDocuments, FormulairesDAccordPrealableTrouvesSansEgardALaCasse) {
  ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
  {
    FrmMain& f = creer();
    f.ActiveMenus(true);
    EXPECT_FALSE(f.menu().entree(N("mnu12040"))->isEnabled());
    EXPECT_FALSE(f.menu().entree(N("parmodentAT"))->isEnabled());
  }
  fichier(N("S3108_01.fce"), "NOM=%NOM,\n");
  fichier(N("s3108_01.pdf"), "%PDF vierge");
  fichier(N("vlCER.pdf"), "ancien");
  programme(N("fcerfa.exe"));
  FrmMain& f = creer();
  f.ActiveMenus(true);
  ASSERT_TRUE(f.menu().entree(N("mnu12040"))->isEnabled());
  // The neighbouring form has no files here, so finding one form does not enable the other.
  EXPECT_FALSE(f.menu().entree(N("mnu12041"))->isEnabled());
  f.menu().entree(N("mnu12040"))->trigger();
  EXPECT_EQ(dernierMessage(), N("Choisissez d'abord un patient"));
  beneficiaire();
  f.menu().entree(N("mnu12040"))->trigger();
  // The old vlCER.pdf has been overwritten with the blank form.
  EXPECT_EQ(contenu(N("vlCER.pdf")), QByteArray("%PDF vierge"));
  // A form file takes its values as they are, not escaped for RTF.
  EXPECT_EQ(contenu(N("vlCer.fce")), QByteArray("NOM=MARTIN,\r\n"));
  EXPECT_EQ(attendreArgument(), chemin(N("vlCer.fce")).toUtf8());

  // The field model goes to the desktop's handler for its type, not to the editor.
  velorand::test::BureauNote bureau;
  ctx->bureau = &bureau;
  // The editor is installed on purpose: the URL noted below shows that it is passed over.
  programme(N("Orvopad"));
  f.menu().entree(N("parmodentam"))->trigger();
  ASSERT_EQ(bureau.urls.size(), 1);
  EXPECT_EQ(bureau.urls.first(), QUrl::fromLocalFile(chemin(N("S3108_01.fce"))));
  ctx->bureau = nullptr;
}

}  // namespace
