// The options dialog's tab "Lien Lb2035" under the offscreen platform: the
// current practitioner's settings shown, the version 7 defaults with the
// accounting program's nomenclature, the save into his row (his working
// copies left for the next identification), the registration's message for a
// version 6 link; no current practitioner: the tab is greyed and nothing is
// written.
#include "settings_test.h"

#include "settings/fenetres/frmoptions.h"
#include "velorand/utf8_qt.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QFileInfo>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

class OptionsLb2035 : public ::testing::Test {
 protected:
  OptionsLb2035() {
    applicationFenetres();
    QSqlQuery q = poste.ctx.bases->executer(N("INSERT INTO praticien (noidentfac, cleidentfac, noidentnat, nomps, chelien, "
                                              "cpterecettese, lboptccam, caisseexecutant) VALUES ('12345678', '9', '99900011112', "
                                              "'DEMO', 'C:\\ancien\\Lb2035.mdb', '7000', 2, 751) RETURNING IdPS"));
    idps = q.next() ? q.value(0).toInt() : 0;
    EcrireTexte(poste.ini, "general", "lienlb2035", N("1"));
    QDir().mkpath(Racine() + N("/Lb2035/01"));
    const QString nom = N("fixture-nomenc");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(N("QSQLITE"), nom);
      db.setDatabaseName(Racine() + N("/Lb2035/01/Lb2035.mdb"));
      db.open();
      QSqlQuery c(db);
      c.exec(N("CREATE TABLE lbfsys (cle TEXT, code TEXT, libelle TEXT, VALEUR TEXT)"));
      c.exec(N("INSERT INTO lbfsys VALUES ('VNC', 'NOMENC', 'n', '3')"));
      db.close();
    }
    QSqlDatabase::removeDatabase(nom);
  }
  QString Racine() const { return QString::fromStdString(poste.b.espace().root()); }
  QString colonne(const char* nom) {
    QSqlQuery q = poste.ctx.bases->executer(N("SELECT %1 FROM praticien WHERE IdPS = ?").arg(N(nom)), {idps});
    return q.next() ? q.value(0).toString() : N("#absent");
  }
  Poste poste;
  qint32 idps = 0;
};

TEST_F(OptionsLb2035, ValeursParDefautEtEnregistrement) {
  poste.ctx.cartes.praticien.idpscourant = idps;
  ComptaPraticien& copies = poste.ctx.cartes.praticien.comptapraticien;
  copies.chelien = N("C:\\ancien\\Lb2035.mdb");
  copies.cherecettes = N("C:\\ancien\\lb2035.lb");
  copies.cpterecettese = N("7000");
  copies.lboptccam = 2;
  poste.ctx.cartes.praticien.traiterretours = false;
  FrmOptions f(poste.ctx, nullptr);
  EXPECT_EQ(f.SSTab1->tabText(f.SSTab1->indexOf(f.List2->parentWidget())), N("Lien Lb2035"));
  EXPECT_EQ(f.cheminlien->text(), N("C:\\ancien\\Lb2035.mdb"));
  EXPECT_TRUE(f.optccam[2]->isChecked());
  f.defaut7->click();
  EXPECT_EQ(f.cheminlien->text(), N("C:\\Lb2035\\01\\Lb2035.mdb"));
  EXPECT_EQ(f.cheminrecettes->text(), N("C:\\Lb2035\\01\\lb2035.lb"));
  EXPECT_EQ(f.cheminnoemie->text(), N("C:\\Lb2035\\01\\noemie.lb"));
  // The file there is no Jet base (an SQLite file under the name): its
  // nomenclature cannot be read, the default account stays.
  EXPECT_EQ(f.cpterecettes->text(), N("7000"));
  EXPECT_EQ(f.cptetiersamo->text(), N("9000"));
  EXPECT_TRUE(f.optccam[1]->isChecked());
  f.exportrsp->setChecked(true);
  f.cmdApply->click();
  EXPECT_EQ(colonne("chelien"), N("C:\\Lb2035\\01\\Lb2035.mdb"));
  EXPECT_EQ(colonne("cpterecettese"), N("7000"));
  EXPECT_EQ(colonne("lboptccam").toInt(), 1);
  EXPECT_NE(colonne("traiterretours").toInt(), 0);
  // The running values stay until the practitioner is identified again.
  EXPECT_EQ(copies.cherecettes, N("C:\\ancien\\lb2035.lb"));
  EXPECT_EQ(copies.chelien, N("C:\\ancien\\Lb2035.mdb"));
  EXPECT_EQ(copies.lboptccam, 2);
  EXPECT_FALSE(poste.ctx.cartes.praticien.traiterretours);
  // A version 7 base that exists needs no registration: no message.
  EXPECT_TRUE(poste.boites.questions().empty());
  // Version 6: its defaults; the link file missing, then present without its
  // table lbfpar (the registration says so).
  f.defaut6->click();
  EXPECT_EQ(f.cpterecettes->text(), N("7000"));
  poste.boites.repondre(Dialogues::Non);  // the missing link file is not created by the checks
  f.cmdApply->click();
  ASSERT_FALSE(poste.boites.questions().empty());
  EXPECT_TRUE(poste.boites.questions().back().texte.startsWith(N("Impossible de trouver le fichier  C:\\wlb2035\\01\\lbfsys.inf")));
  QDir().mkpath(Racine() + N("/wlb2035/01"));
  velorand::testing::writeFile(poste.chemin("wlb2035/01/lbfsys.inf"), "");
  f.cheminrecettes->setText(N("C:\\wlb2035\\01\\"));
  f.cmdok->click();
  const auto& q = poste.boites.questions();
  ASSERT_GE(q.size(), 2u);  // the link's word, then OK's
  EXPECT_TRUE(q[q.size() - 2].texte.startsWith(N(" Erreur n° 3078. Impossible de paramétrer le lien avec Lb2035.")))
      << q[q.size() - 2].texte.toStdString();
  EXPECT_EQ(colonne("cherecettes"), N("C:\\wlb2035\\01\\"));
}

// The act suffix is a text: "01" changed to "1" is a change, stored as typed.
TEST_F(OptionsLb2035, LeSuffixeChangeDe01A1EstEnregistre) {
  poste.ctx.bases->executer(N("UPDATE praticien SET prefixe = '01' WHERE IdPS = ?"), {idps});
  poste.ctx.cartes.praticien.idpscourant = idps;
  for (const char* tape : {"1", "1.0", "1"}) {
    FrmOptions f(poste.ctx, nullptr);
    f.prefixe->setText(QString::fromLatin1(tape));
    f.cmdApply->click();
    EXPECT_EQ(colonne("prefixe"), QString::fromLatin1(tape));
  }
  FrmOptions relu(poste.ctx, nullptr);
  EXPECT_EQ(relu.prefixe->text(), N("1"));
}

TEST_F(OptionsLb2035, SansPraticienCourantRienNEstEcrit) {
  FrmOptions f(poste.ctx, nullptr);
  EXPECT_EQ(f.List2->currentItem(), nullptr);  // no practitioner chosen: nothing of the tab is saved
  f.cheminlien->setText(N("C:\\x\\Lb2035.mdb"));
  f.cmdok->click();
  EXPECT_EQ(colonne("chelien"), N("C:\\ancien\\Lb2035.mdb"));
}

// The bank-link file of a version 6 link typed in "Lien Lb2035", missing:
// Oui at OK writes the file so named, whatever its name, its index files in
// its folder; with no practitioner chosen the box is checked all the same.
TEST_F(OptionsLb2035, OuiCreeLeFichierDeLienBanqueTape) {
  for (const bool praticien : {true, false}) {
    SCOPED_TRACE(praticien);
    poste.ctx.cartes.praticien.idpscourant = praticien ? idps : 0;
    const QString lien = praticien ? N("C:\\lb\\liensb.inf") : N("C:\\lb2\\liensb.inf");
    const QString local = poste.ctx.espace.chemin(lien);
    QDir().mkpath(QFileInfo(local).absolutePath());
    ASSERT_FALSE(QFile::exists(local));
    FrmOptions f(poste.ctx, nullptr);
    ASSERT_EQ(f.List2->currentItem() != nullptr, praticien);
    if (praticien) {
      f.cheminlien->selectAll();
      QTest::keyClicks(f.cheminlien, lien);
      ASSERT_EQ(f.cheminlien->text(), lien);
    } else {
      f.cheminlien->setText(lien);
    }
    const std::size_t avant = poste.boites.questions().size();
    poste.boites.repondre(Dialogues::Oui);
    f.cmdok->click();
    ASSERT_GT(poste.boites.questions().size(), avant);
    EXPECT_EQ(poste.boites.questions()[avant].texte,
              N("Le fichier de lien banques Lb2035 n'existe pas ... Voulez-vous le créer ?"));
    EXPECT_EQ(LireTexte(local, "FoxPro 2.0", "MDX1"), lien.chopped(10) + N("LBFRUB.CDX"));
    EXPECT_EQ(LireTexte(local, "FoxPro 2.0", "MDX2"), lien.chopped(10) + N("LBFSYS.CDX"));
    for (std::size_t i = avant; i < poste.boites.questions().size(); ++i)
      EXPECT_NE(poste.boites.questions()[i].texte, N("Vous devrez le créer avant la prochaine utilisation de Velorand"));
  }
}

}  // namespace

namespace {

class LiensPraticiens : public OptionsLb2035 {
 protected:
  LiensPraticiens() {
    for (const char* nom : {"", "MARTIN"}) {
      QSqlQuery q = poste.ctx.bases->executer(
          N("INSERT INTO praticien (noidentfac, nomps, caisseexecutant, chefini) VALUES ('1', ?, 751, 'c:\\orvo.ini') "
            "RETURNING IdPS"),
          {N(nom)});
      (*nom ? martin : anonyme) = q.next() ? q.value(0).toInt() : 0;
    }
    poste.ctx.cartes.praticien.idpscourant = idps;
  }
  QString colonneDe(qint32 id, const char* nom) {
    QSqlQuery q = poste.ctx.bases->executer(N("SELECT %1 FROM praticien WHERE IdPS = ?").arg(N(nom)), {id});
    return q.next() ? (q.value(0).isNull() ? N("#null") : q.value(0).toString()) : N("#absent");
  }
  qint32 martin = 0, anonyme = 0;
};

TEST_F(LiensPraticiens, SansLienLb2035LOngletEstCacheEtRienNeChange) {
  SupprimerCle(poste.ini, "general", "lienlb2035");
  EcrireTexte(poste.ini, "general", "optionrsplb", N("7"));
  FrmOptions f(poste.ctx, nullptr);
  EXPECT_FALSE(f.SSTab1->isTabVisible(f.SSTab1->indexOf(f.List2->parentWidget())));
  EXPECT_EQ(f.List2->count(), 0);
  // Every row in the practice program's list, nameless ones too; none chosen.
  EXPECT_EQ(f.List3->count(), 3);
  EXPECT_EQ(f.List3->currentItem(), nullptr);
  EXPECT_TRUE(f.modele().estCoche(Indice("Option13", 1)));
  f.cmdApply->click();
  EXPECT_EQ(LireTexte(poste.ini, "general", "optionrsplb"), N("1"));
  EXPECT_EQ(colonne("chelien"), N("C:\\ancien\\Lb2035.mdb"));
  EXPECT_TRUE(poste.boites.questions().empty() || poste.boites.questions().back().texte != N("Choisissez un praticien !"));
}

TEST_F(LiensPraticiens, UnClicDansLaListeChargeLePraticienChoisi) {
  FrmOptions f(poste.ctx, nullptr);
  // The current practitioner chosen in both lists; nameless rows only in the practice program's.
  ASSERT_EQ(f.List2->count(), 2);
  EXPECT_EQ(f.List2->currentItem()->text(), N("DEMO"));
  EXPECT_EQ(f.List3->currentItem()->data(Qt::UserRole).toInt(), idps);
  EXPECT_EQ(f.cheminlien->text(), N("C:\\ancien\\Lb2035.mdb"));
  f.List2->setCurrentRow(1);
  EXPECT_EQ(f.cheminlien->text(), QString());
  EXPECT_EQ(f.cpterecettes->text(), QString());  // a Null account shows empty
  EXPECT_TRUE(f.optccam[0]->isChecked());
  f.cheminlb->setText(N("  C:\\Lb2035\\Lb2035.exe "));
  f.prefixe->setText(N("K"));
  // The practice program's paths of the row clicked.
  f.List3->setCurrentRow(2);
  EXPECT_EQ(f.cheminini->text(), N("c:\\orvo.ini"));
  f.cheminfichierlien->setText(N(" c:\\lien.txt "));
  f.cmdApply->click();
  EXPECT_EQ(colonneDe(martin, "chelb"), N("C:\\Lb2035\\Lb2035.exe"));
  EXPECT_EQ(colonneDe(martin, "prefixe"), N("K"));
  EXPECT_EQ(colonneDe(martin, "cpterecettese"), N("#null"));  // the empty box left it
  EXPECT_EQ(colonneDe(martin, "cheflien"), N("c:\\lien.txt"));
  EXPECT_EQ(colonneDe(idps, "chelb"), N("#null"));  // the first practitioner's typing was not kept
}

TEST_F(LiensPraticiens, ParcourirDemandeUnPraticien) {
  poste.ctx.cartes.praticien.idpscourant = 0;
  FrmOptions f(poste.ctx, nullptr);
  ASSERT_EQ(f.List2->currentItem(), nullptr);
  f.Command2->click();
  ASSERT_EQ(poste.boites.questions().size(), 1u);
  EXPECT_EQ(poste.boites.questions()[0].texte, N("Choisissez un praticien !"));
  // Choosing "Tels quels" hides the correspondence table's button.
  f.List2->setCurrentRow(0);
  f.optccam[0]->setChecked(true);
  EXPECT_TRUE(f.Command9->isHidden());
}

}  // namespace
