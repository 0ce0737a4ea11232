// The receipt of a saved invoice, as the save asks for it by [options]
// oprecu: filled only, filled and shown, filled and printed; on a real base
// and the program folder of a workspace.
#include "invoice/enregistrement/enregistrement_feuille.h"

#include "common/bureau.h"
#include "common/profil.h"
#include "data/bases.h"
#include "records/tests/dossiers_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>

using namespace velorand;
using namespace velorand::records::test;

namespace {

// Stands in for the desktop: no window is ever found, and a document to open is only noted by its
// local path and reported as opened, so a test can check what would have been shown.
class BureauTest : public Bureau {
 public:
  int ListeFenetres(QString&) override { return 0; }
  bool RamenerFenetre(const QString&, const QString&, int) override { return false; }
  bool FermerFenetre(const QString&) override { return false; }
  bool OuvrirUrl(const QUrl& url) override {
    ouverts << url.toLocalFile();
    return true;
  }
  QStringList ouverts;
};

class Recu : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The template sits in the workspace root under the name the tests later remove; its three
    // fields are filled from the data set below.
    QFile f(chemin(N("modlrecu.rtf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 %NOM %TOTALFAC %ACTES\\par}\n");
    f.close();
    BeneficiaireVitale b;
    b.nomusuel = N("MARTIN");
    t.ctx.cartes.vitale.benef = {b};
    t.ctx.cartes.benec = 1;
    sheet::facture& fac = t.ctx.feuille.facfse;
    fac.datfse = QDate(2026, 12, 16);
    fac.prest[1].presta = N("C");
    fac.prest[1].montantpaye = Montant::DepuisCentimes(2650);
    t.ctx.feuille.saisiefse[0].datesaisie = N("16/12/2026");
    t.ctx.feuille.saisiefse[0].prestasaisie = N("C");
    t.ctx.feuille.saisiefse[0].prestfac[0] = 1;
    t.ctx.bureau = &bureau;
  }
  void TearDown() override {
    // The default locale is process-wide, so it is put back to C for the tests that follow.
    QLocale::setDefault(QLocale::c());
  }
  QString chemin(const QString& nom) const { return QDir(t.ctx.espace.racine).filePath(nom); }
  // A file that cannot be opened reads as empty, so a missing receipt fails the comparison with
  // kRecu.
  QByteArray lire(const QString& nom) {
    QFile f(chemin(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  ContexteDossiers t;
  BureauTest bureau;
  // Declared after t because members are initialised in declaration order and this one is built
  // from t's context.
  invoice::ServicesApresEnregistrementContexte apres{t.ctx};
};

// 2650 centimes come out as 26,50 with the French comma, and the template's LF line end becomes
// CRLF.
const QByteArray kRecu = "{\\rtf1 MARTIN 26,50 C\\par}\r\n";

TEST_F(Recu, RempliSeulement) {
  // Mode 2 fills the receipt without opening it or asking anything; 12 is the invoice number.
  apres.Recu(2, 12);
  EXPECT_EQ(lire(N("recu.rtf")), kRecu);
  EXPECT_TRUE(bureau.ouverts.isEmpty());
  EXPECT_TRUE(t.boites.questions().empty());
}

TEST_F(Recu, RempliMontreEtGarde) {
  QDir(t.ctx.espace.racine).mkpath(N("factures"));
  EcrireTexte(t.ctx.fichierinilocal, "options", "sauvegarderecu", N("1"));
  EcrireTexte(t.ctx.fichierinilocal, "options", "utittx", N("1"));
  apres.Recu(0, 12);
  EXPECT_EQ(lire(N("recu.rtf")), kRecu);
  // The kept copy is named from the invoice number padded to six digits: 12 gives fse000012.
  EXPECT_EQ(lire(N("factures/fse000012.rtf")), kRecu);
  EXPECT_EQ(bureau.ouverts, QStringList{chemin(N("recu.rtf"))});
  ASSERT_EQ(t.boites.questions().size(), 1u);
  EXPECT_EQ(t.boites.questions()[0].texte, N("Cliquez sur OK une fois le document fermé"));
}

TEST_F(Recu, ImprimeParLeCrochetDesFenetres) {
  QStringList imprimes;
  // No print hook is set yet, so mode 3 ends in one message saying that the receipt was not
  // printed; the second call below reaches the hook with the full path.
  apres.Recu(3, 12);
  ASSERT_EQ(t.boites.questions().size(), 1u);
  EXPECT_TRUE(t.boites.questions()[0].texte.contains(N("n'a pas été imprimé")));
  t.ctx.services.facturation.impressionRecu = ([&](ContexteApplication&, const QString& doc) { imprimes << doc; });
  apres.Recu(3, 12);
  EXPECT_EQ(imprimes, QStringList{chemin(N("recu.rtf"))});
  EXPECT_EQ(lire(N("recu.rtf")), kRecu);
}

TEST_F(Recu, UnModeleManquantEstDitQuelQueSoitLeChoix) {
  QFile::remove(chemin(N("modlrecu.rtf")));
  for (const int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    apres.Recu(mode, 12);
    ASSERT_FALSE(t.boites.questions().empty());
    const QString texte = t.boites.questions().back().texte;
    EXPECT_TRUE(texte.startsWith(N("Impossible de trouver le modèle de reçu"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(N("feuille de soins 12"))) << texte.toStdString();
    EXPECT_FALSE(QFile::exists(chemin(N("recu.rtf"))));
  }
  // One message for each of the two modes, neither of which leaves a receipt behind.
  EXPECT_EQ(t.boites.questions().size(), 2u);
}

TEST_F(Recu, UneQuittanceEnEchecEstDiteEtLEnregistrementContinue) {
  // The billing identifier holds path separators, which a template name cannot contain.
  QSqlQuery q = t.ctx.bases->executer(N("insert into praticien (nomps, noidentfac, cleidentfac) values ('X', '../../a/b', '9') returning IdPS"));
  // The returned IdPS is readable only once the query has moved to its first row.
  q.next();
  t.ctx.cartes.praticien.idpscourant = q.value(0).toInt();
  // The refusal must come as a message and not as an exception, which would interrupt the caller's
  // save.
  EXPECT_NO_THROW(apres.Recu(2, 12));
  ASSERT_EQ(t.boites.questions().size(), 1u);
  EXPECT_TRUE(t.boites.questions()[0].texte.contains(N("ne peut pas nommer un modèle"))) << t.boites.questions()[0].texte.toStdString();
}

}  // namespace
