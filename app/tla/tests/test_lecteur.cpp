// The reader tab's logic against the SSV stand-in's reader: the
// configuration list, a reader that does not answer, the report file, the
// reader's clock, the software filter by maker.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"
#include "tla/lecteur.h"

#include <QFile>

using namespace velorand;
using namespace velorand::tla;

namespace {

// Each test gets a context on the workspace root of the base fixture, with boites_ answering in
// place of the dialogue boxes. boites_ is declared before ctx_, so the context, which holds a
// pointer to it, is destroyed first.
class LecteurSV : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites_, .dossierBibliotheque = velorand::testing::dossierLib()});
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
  }
  void TearDown() override {
    // Withdraws the code that LecteurQuiNeRepondPas forces on SSV_LireConfig. It is done here and
    // not in the test because googletest also runs TearDown after an ASSERT has ended the test
    // early.
    orvosv_test::LecteurDemo({"oublier", "SSV_LireConfig"});
    AvecSesamLiaison::TearDown();
  }
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
};

TEST_F(LecteurSV, ListeDeConfiguration) {
  const int version = ctx_->orvosv32.ORVOSV_VersionNumber();
  EXPECT_EQ(version, 33350);
  const ConfigurationLecteur c = LireConfig(*ctx_, version);
  // An ASSERT, since the lines below index the list and a shorter one would be read past its end.
  ASSERT_GE(c.lignes.size(), 20) << c.lignes.join(u'\n').toStdString();
  EXPECT_TRUE(c.lignes[0].startsWith(QStringLiteral("Date et heure : "))) << c.lignes[0].toStdString();
  EXPECT_EQ(c.lignes[2], QStringLiteral("Numéro de version des SSV : 0550"));
  EXPECT_EQ(c.lignes[3], QStringLiteral("Numéro de version du GALSS : 0340"));
  EXPECT_EQ(c.lignes[4], QStringLiteral("Numéro de version du PSS   : 0330"));
  EXPECT_TRUE(c.lignes.contains(QStringLiteral("     Nom du logiciel : DEMO140"))) << c.lignes.join(u'\n').toStdString();
  // filter keeps the lines that contain the text, so this counts components wherever they stand in
  // the list.
  EXPECT_EQ(c.lignes.filter(QStringLiteral("Identifiant du composant : ")).size(), 3);
  EXPECT_FALSE(c.constructeur.isEmpty());
  EXPECT_EQ(c.date.size(), 10);
  EXPECT_EQ(c.heure.size(), 5);
  // Below 2.70 the clock is not read.
  EXPECT_FALSE(LireConfig(*ctx_, 32269).lignes[0].startsWith(QStringLiteral("Date et heure")));

  // The report: the list, then the three fixed lines, Windows-1252 and CR LF.
  const QString chemin = QString::fromStdString(ws_.path("ConfigLecteur.txt"));
  ASSERT_TRUE(EcrireRapportConfiguration(chemin, {QStringLiteral("Numéro de version des SSV : 0550")}));
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is opened without QIODevice::Text, so CR LF is compared byte for byte. versAnsi gives
  // the expected text in the same one-byte encoding.
  EXPECT_EQ(f.readAll(), versAnsi(QStringLiteral("Numéro de version des SSV : 0550\r\n"
                                                 "Identifiant du système d'exploitation : 7\r\n"
                                                 "Numéro d'agrément du logiciel : VLRX7K315608\r\n"
                                                 "**********\r\n")));
  // A missing folder is not created: the write fails and the caller learns it from the return
  // value alone.
  EXPECT_FALSE(EcrireRapportConfiguration(QString::fromStdString(ws_.path("pas/de/dossier/ConfigLecteur.txt")), {}));
}

TEST_F(LecteurSV, LecteurQuiNeRepondPas) {
  // With this code forced, LireConfig still returns a list, of ten lines whose values say that the
  // reader gave no answer. The form can thus show it like any other list.
  ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_LireConfig", "0400"}), 0);
  const ConfigurationLecteur c = LireConfig(*ctx_, 33350);
  ASSERT_EQ(c.lignes.size(), 10);
  EXPECT_EQ(c.lignes[0], QStringLiteral("Date et heure : pas de réponse du lecteur"));
  EXPECT_EQ(c.lignes[1], QStringLiteral("Numéro de version des SSV   : pas de réponse du lecteur"));
  EXPECT_EQ(c.lignes[7], QStringLiteral("Système d'exploitation : pas de réponse du lecteur"));
  EXPECT_EQ(c.lignes[9], QStringLiteral("**********"));
  // The date stays empty, where a successful reading gives ten characters.
  EXPECT_TRUE(c.date.isEmpty());
}

TEST_F(LecteurSV, HorlogeDuLecteur) {
  // DateSaisie joins the two texts typed in the form and DateLecteur writes them year first
  // without separators: 31/12/2009 and 23:59 become 200912312359.
  const QDateTime d = DateSaisie(QStringLiteral("31/12/2009"), QStringLiteral("23:59"));
  ASSERT_TRUE(d.isValid());
  EXPECT_EQ(DateLecteur(d), QStringLiteral("200912312359"));
  // A day that does not exist, or an empty time, gives an invalid date and not a corrected one, so
  // a caller must test isValid before it sends anything to the reader.
  EXPECT_FALSE(DateSaisie(QStringLiteral("31/02/2009"), QStringLiteral("10:00")).isValid());
  EXPECT_FALSE(DateSaisie(QStringLiteral("31/12/2009"), QString()).isValid());
  // The last argument equals the length of the text, 12 characters. The reading that follows must
  // give the same minute back, in the first line and in the two separate fields.
  ASSERT_EQ(ctx_->orvosv32.ORVOSV_MajDateLecteur(QStringLiteral("Log_SV"), DateLecteur(d), 12), 0);
  const ConfigurationLecteur c = LireConfig(*ctx_, 33350);
  EXPECT_EQ(c.lignes[0], QStringLiteral("Date et heure : 31/12/2009 23:59"));
  EXPECT_EQ(c.date, QStringLiteral("31/12/2009"));
  EXPECT_EQ(c.heure, QStringLiteral("23:59"));
  EXPECT_EQ(TexteErreurDateLecteur(0xF022), QStringLiteral("Lecteur en cours d'utilisation"));
  EXPECT_EQ(TexteErreurDateLecteur(1024), QStringLiteral("Erreur de communication avec le lecteur"));
  EXPECT_EQ(TexteErreurDateLecteur(0xF092), QStringLiteral("Opération de mise à jour annulée par l'utilisateur"));
  // A code without a text of its own comes out as a space and its decimal value.
  EXPECT_EQ(TexteErreurDateLecteur(7), QStringLiteral(" 7"));
}

TEST(LogicielLecteur, FiltreParConstructeur) {
  // The maker is recognised whatever the case and with words after the name: "Dassault AT" and
  // "dassault" both give 3.
  EXPECT_EQ(FiltreLogicielLecteur(QStringLiteral("Dassault AT")), 3);
  EXPECT_EQ(FiltreLogicielLecteur(QStringLiteral("dassault")), 3);
  EXPECT_EQ(FiltreLogicielLecteur(QStringLiteral("Ascom Monetel")), 1);
  EXPECT_EQ(FiltreLogicielLecteur(QStringLiteral("XIRING")), 2);
  EXPECT_EQ(FiltreLogicielLecteur(QStringLiteral("GEMPLUS")), 4);
  EXPECT_EQ(FiltreLogicielLecteur(QStringLiteral("DEMO")), 5);
  // The first twelve characters are cut as year, month, day, hour and minute. What follows them,
  // here XX, is ignored.
  EXPECT_EQ(SpecDate(QStringLiteral("200912312359XX")), QStringLiteral("31/12/2009 23:59"));
}

}  // namespace
