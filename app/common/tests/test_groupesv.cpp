/*
 * Checks a group made of a numeric type and an ordered list of byte-string fields, which turns
 * into one text, the type and then the fields separated by <#F>, and back again. The tests build a
 * group through its setters, then compare its text, the size it announces, the fields left after
 * edits and the errors raised on misuse. The last two cover the debug output, to a file and to a
 * dialog box, where a running number owned by the caller is carried from one call to the next.
 */
#include <gtest/gtest.h>

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/groupesv.h"
#include "velorand/ini.h"
#include "velorand_testing.h"

using namespace velorand;

namespace {

QList<QByteArray> champs(const GroupeSV& g) {
  QList<QByteArray> l;
  for (int i = 0; i < g.NombreDeChamps(); ++i) l.append(g.Champ(i));
  return l;
}

// The class error text a misuse raises, or empty when none.
QString erreurDe(const std::function<void()>& f) {
  // Only ErreurGroupeSV is turned into text; another exception type passes through this helper and
  // fails the test.
  try {
    f();
  } catch (const ErreurGroupeSV& e) {
    return e.description();
  }
  return {};
}

}  // namespace

TEST(GroupeSV, NouvelleInstance) {
  GroupeSV g;
  EXPECT_EQ(g.NombreDeChamps(), 0);
  EXPECT_EQ(g.TypeDeGroupe(), 0);
  EXPECT_EQ(g.Taillebuffer(), 10);
  // The size is already 10 here, six digits plus one separator, yet reading the text is refused as
  // long as the type is 0.
  EXPECT_EQ(erreurDe([&] { (void)g.Buffer(); }),
            QStringLiteral("Erreur rencontrée dans la classe GroupeSV : \r\n"
                           "Tentative de lecture du buffer avec un type de structure non défini"));
  EXPECT_EQ(ErreurGroupeSV::titre(), QStringLiteral("Erreur dans GroupeSV"));
}

TEST(GroupeSV, ConstruitSonTampon) {
  GroupeSV g;
  g.TypeDeGroupe(5);
  g.AjouterChamp("A");
  g.AjouterChamp("");
  EXPECT_EQ(g.Buffer(), QByteArray("000005<#F>A<#F><#F>"));
  // 6 for the type, 4 for its separator, 1 + 4 for "A" and 0 + 4 for the empty field make 19.
  EXPECT_EQ(g.Taillebuffer(), 19);

  GroupeSV h;
  // Raising the count adds empty fields: three of them give four separators, because one also
  // follows the type.
  h.NombreDeChamps(3);
  h.TypeDeGroupe(12);
  EXPECT_EQ(h.Buffer(), QByteArray("000012<#F><#F><#F><#F>"));

  // A type can need more than six characters, as 1234567 does, so the announced size has to follow
  // the type as well as the fields.
  for (int32_t type : {1, 1234567, -5, -1234567}) {
    GroupeSV t;
    t.TypeDeGroupe(type);
    t.AjouterChamp("abc");
    // The explicit length keeps the leading NUL, which would otherwise end the string at zero
    // bytes.
    t.AjouterChamp(QByteArray("\0\r\n", 3));
    EXPECT_EQ(t.Taillebuffer(), t.Buffer().size()) << type;
  }
}

TEST(GroupeSV, NombreDeChampsEtSuppression) {
  GroupeSV g;
  g.TypeDeGroupe(9);
  for (const char* v : {"a", "b", "c", "d", "e"}) g.AjouterChamp(v);
  // Lowering the count drops fields from the end; 0 empties the group but leaves its type.
  g.NombreDeChamps(2);
  EXPECT_EQ(champs(g), (QList<QByteArray>{"a", "b"}));
  g.NombreDeChamps(0);
  EXPECT_EQ(g.NombreDeChamps(), 0);
  EXPECT_EQ(g.TypeDeGroupe(), 9);

  for (const char* v : {"a", "b", "c"}) g.AjouterChamp(v);
  // Indexes start at 0 and later fields move down, so "c" goes from 2 to 1 and is the one replaced
  // next.
  g.SupprimerChamp(0);
  EXPECT_EQ(champs(g), (QList<QByteArray>{"b", "c"}));
  g.Champ(1, "x");
  EXPECT_EQ(champs(g), (QList<QByteArray>{"b", "x"}));
  g.SupprimerChamps();
  EXPECT_EQ(g.NombreDeChamps(), 0);
  EXPECT_EQ(g.TypeDeGroupe(), 9);
}

// Misuse raises an error the caller can catch; the instance is unchanged.
TEST(GroupeSV, UnMauvaisUsageLeveUneErreurSansRienChanger) {
  GroupeSV g;
  g.TypeDeGroupe(3);
  g.AjouterChamp("a");
  struct Cas {
    std::function<void()> f;
    const char* texte;
  } cas[] = {
      {[&] { (void)g.Champ(1); }, "Tentative de lecture d'un champ non défini"},
      {[&] { g.Champ(1, "z"); }, "Tentative de mise à jour d'un champ non défini"},
      {[&] { g.SupprimerChamp(1); }, "Tentative de suppression d'un champ non défini"},
      {[&] { g.NombreDeChamps(-1); }, "Tentative de définition d'un nombre de champ inférieur à zéro"},
  };
  // The lambdas all work on the same g, so a change left by one misuse would show in the field
  // check that follows it.
  for (const auto& c : cas) {
    EXPECT_EQ(erreurDe(c.f), QStringLiteral("Erreur rencontrée dans la classe GroupeSV : \r\n") + QString::fromUtf8(c.texte));
    EXPECT_EQ(champs(g), QList<QByteArray>{"a"});
  }
  // Negative indexes raise the general out-of-bounds error instead. Handlers are tried in order,
  // so ErreurGroupeSV comes first to make sure it is reported as a failure.
  for (auto f : std::vector<std::function<void()>>{[&] { (void)g.Champ(-1); }, [&] { g.Champ(-1, "z"); },
                                                   [&] { g.SupprimerChamp(-1); }}) {
    try {
      f();
      ADD_FAILURE();
    } catch (const ErreurGroupeSV&) {
      ADD_FAILURE() << "a negative index is an ordinary index error";
    } catch (const Erreur& e) {
      EXPECT_EQ(e.numero(), numeros::IndiceHorsLimites);
    }
  }
  EXPECT_EQ(champs(g), QList<QByteArray>{"a"});
}

TEST(GroupeSV, RelitUnTexte) {
  GroupeSV g;
  g.TypeDeGroupe(99);
  g.AjouterChamp("old");
  // Reading a text replaces both the old type and the old fields, and the spaces around it are
  // ignored.
  g.Buffer("  000003<#F>x<#F>y<#F>  ");
  EXPECT_EQ(g.TypeDeGroupe(), 3);
  EXPECT_EQ(champs(g), (QList<QByteArray>{"x", "y"}));

  // A whole output buffer, and the card fix-ups.
  QByteArray tampon("000105<#F>a<#F>12345678901<#F>");
  // The NUL and the 100 spaces after it must not reach the fields. In group 105 an
  // eleven-character second field also gains a leading zero.
  tampon += '\0' + QByteArray(100, ' ');
  g.Buffer(tampon);
  EXPECT_EQ(champs(g), (QList<QByteArray>{"a", "012345678901"}));
}

TEST(GroupeSV, ExportsPourDebogage) {
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  GroupeSV a, b;
  a.TypeDeGroupe(101);
  for (const char* v : {"x", "yy", "é"}) a.AjouterChamp(v);
  b.TypeDeGroupe(7);
  b.AjouterChamp("");
  // A single byte E9, unlike the "é" above, which is two bytes in UTF-8; the lengths in brackets
  // count bytes.
  b.AjouterChamp(QByteArray("\xE9", 1));
  const std::string fichier = ws.path("debug.txt");

  int32_t numero = 1;
  a.ExporterPourDebug(ctx, "Groupe ", QString::fromStdString(fichier), numero);
  b.ExporterPourDebug(ctx, "Groupe ", QString::fromStdString(fichier), numero);
  // Started at 1, the number moves on by one per field: 3 for a, then 2 for b, giving 6.
  EXPECT_EQ(numero, 6);
  EXPECT_EQ(velorand::testing::readFile(fichier),
            "Groupe 101\r\n\t001 > x [1]\r\n\t002 > yy [2]\r\n\t003 > \xC3\xA9 [2]\r\n"
            "Groupe 7\r\n\t001 >  [0]\r\n\t002 > \xE9 [1]\r\n");

  ini::writeString(ctx.fichierinilocal.toStdString(), "FORCAGE_DEBUG", "export_pasdenum", "0");
  // Exports append to the file, so the earlier text has to go before the new layout can be checked
  // from position 0.
  std::filesystem::remove(fichier);
  numero = 1;
  a.ExporterPourDebug(ctx, "G", QString::fromStdString(fichier), numero);
  b.ExporterPourDebug(ctx, "G", QString::fromStdString(fichier), numero);
  EXPECT_EQ(numero, 6);
  EXPECT_EQ(velorand::testing::readFile(fichier).find("G101\r\n\t001 / 00001 > x [1]\r\n\t002 / 00002 > yy [2]\r\n"), 0u);
  EXPECT_NE(velorand::testing::readFile(fichier).find("\t002 / 00005 > \xE9 [1]\r\n"), std::string::npos);

  // A number of 0 means no series is being counted, and it stays 0 whatever the number of fields.
  numero = 0;
  a.ExporterPourDebug(ctx, "G", QString::fromStdString(fichier), numero);
  EXPECT_EQ(numero, 0);

  try {
    a.ExporterPourDebug(ctx, "G", QString::fromStdString(ws.path("absent/dossier/f.txt")), numero);
    FAIL();
  } catch (const Erreur& e) {
    EXPECT_EQ(e.numero(), numeros::AccesFichier);
  }
}

TEST(GroupeSV, AffichePourDebogage) {
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  GroupeSV g;
  g.TypeDeGroupe(4);
  // 301 bytes is one too many to be shown whole: the first and last 150 are kept around ".../..."
  // and the middle 'M' disappears. The leading NUL is displayed as "_", while the next field, at
  // exactly 300, is not cut.
  QByteArray long301 = QByteArray(150, 'a') + 'M' + QByteArray(150, 'z');
  long301[0] = '\0';
  g.AjouterChamp(long301);
  g.AjouterChamp(QByteArray(300, 'q'));

  int boutons = 0;
  QString titre;
  int32_t numero = 0;
  boites.repondre(Dialogues::Ok);
  EXPECT_EQ(g.AfficherPourDebug(ctx, "Bloc", boutons, titre, numero), Dialogues::Ok);
  // Given 0 and an empty title, the call writes its defaults back into the caller's variables, so
  // the second call below starts from that title.
  EXPECT_EQ(boutons, 64);
  EXPECT_EQ(titre, QStringLiteral("Affichage d'un GroupeSV"));
  ASSERT_EQ(boites.questions().size(), 1u);
  const auto& q = boites.questions()[0];
  EXPECT_EQ(q.titre, titre);
  EXPECT_EQ(q.icone, Dialogues::Icone::Information);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::Ok);
  const QString attendu = "Bloc [4]\r\n\r\n001 > _" + QString(149, 'a') + ".../..." + QString(150, 'z') + " [301]\r\n" +
                          "002 > " + QString(300, 'q') + " [300]\r\n";
  EXPECT_EQ(q.texte, attendu);

  // A series: OK and Cancel, global numbers.
  boutons = 65;
  // With a starting number other than 0, the fields take 10 and 11 and the caller gets back 12,
  // ready for the next group.
  numero = 10;
  boites.repondre(Dialogues::Annuler);
  EXPECT_EQ(g.AfficherPourDebug(ctx, "Bloc", boutons, titre, numero), Dialogues::Annuler);
  EXPECT_EQ(numero, 12);
  EXPECT_EQ(boites.questions()[1].boutons, Dialogues::Boutons::OkAnnuler);
  EXPECT_TRUE(boites.questions()[1].texte.contains(QStringLiteral("\r\n002 / 00011 > ")));
}
