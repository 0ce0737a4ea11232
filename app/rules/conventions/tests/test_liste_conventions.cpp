// The convention editor's list laid out by its list definition: the shipped
// fmajcomp_liste copied into the workstation's main INI and showing the
// conventions' own columns, numero first; a workstation whose definition
// shows something else first still acts on the row chosen; without any
// definition the editor opens on an empty list; "Ancienne table" runs what
// the window gives it.
#include "rules/complementaires/tests/complementaires_test.h"

#include "common/profil.h"
#include "data/bases.h"
#include "rules/conventions/editeur_conventions.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

class ListeConventions : public ::testing::Test {
 protected:
  qint32 Ligne(const char* contrat, const char* signataire, const char* libelle, int specialite = 1) {
    f.Executer(N("insert into mutuelles4 (specialite, numcontrat, identsignataire, libelleorganisme, typeconvention, "
                 "typeaccord, aiguillageSTS) values (?, ?, ?, ?, 'RO', 'T', '8')"),
               {specialite, N(contrat), N(signataire), N(libelle)});
    QSqlQuery q = f.ctx.bases->executer(N("select max(numero) from mutuelles4"));
    q.next();
    return q.value(0).toInt();
  }
  qint64 Nombre() {
    QSqlQuery q = f.ctx.bases->executer(N("select count(*) from mutuelles4"));
    q.next();
    return q.value(0).toLongLong();
  }
  const QString& ini() const { return f.ctx.fichierinilocal; }

  FeuilleComplementaire f;
};

TEST_F(ListeConventions, LaDefinitionLivreeMontreLesConventionsNumeroEnTete) {
  f.ListesLivrees();
  const qint32 a = Ligne("11111111", "SIGA", "MUTUELLE A");
  const qint32 b = Ligne("22222222", "SIGB", "MUTUELLE B");
  ControleurFmajcomp c(f.ctx, f.ctx.cartes.cps);
  ASSERT_TRUE(c.Form_Load());
  // Copied into the main INI, accents read as the program writes them.
  EXPECT_EQ(LireEntier(ini(), "fmajcomp_liste", "colnb", 0), 11);
  EXPECT_EQ(LireTexte(ini(), "fmajcomp_liste", "c1"), N("numero"));
  QStringList titres;
  for (const auto& colonne : c.vue().colonnes) titres << colonne.titre;
  EXPECT_EQ(titres, (QStringList{N("Numéro"), N("Numéro AMC"), N("Signataire"), N("Libellé signataire"),
                                 N("Libellé AMC"), N("Type"), N("Critère sec."), N("Accord"), N("Routage"), N("Hote"),
                                 N("Code STS")}));
  // Widths in thousandths of the list's 10335 twips.
  EXPECT_EQ(c.vue().colonnes[0].largeur, 620);
  ASSERT_EQ(c.lignes().size(), 2);
  EXPECT_EQ(c.lignes()[0], (QStringList{QString::number(a), N("11111111"), N("SIGA"), {}, N("MUTUELLE A"), N("RO"), {},
                                        N("T"), {}, {}, N("8")}));
  EXPECT_EQ(c.modele().c(N("ListView1")).elements, (QStringList{QString::number(a), QString::number(b)}));
  EXPECT_EQ(c.modele().c(N("AMC")).texte, N("11111111"));
  EXPECT_EQ(c.modele().c(N("Combo1")).elements, (QStringList{N("4"), N("8"), N("M"), N("R")}));
}

TEST_F(ListeConventions, UnePremiereColonneAutreQueLeNumeroVisePourtantLaLigneChoisie) {
  // This workstation numbers its rows first: the texts 1 and 2, not the rows' numbers.
  EcrireTexte(ini(), "fmajcomp_liste", "colnb", N("2"));
  EcrireTexte(ini(), "fmajcomp_liste", "c1", N("numéroligne"));
  EcrireTexte(ini(), "fmajcomp_liste", "c2", N("numcontrat"));
  // Rows of another speciality hold the numbers 1 to 3.
  for (int i = 0; i < 3; ++i) Ligne("00000000", "AUTRE", "AUTRE SPECIALITE", 19);
  const qint32 a = Ligne("11111111", "SIGA", "MUTUELLE A");
  Ligne("22222222", "SIGB", "MUTUELLE B");
  ASSERT_GT(a, 2);
  ControleurFmajcomp c(f.ctx, f.ctx.cartes.cps);
  ASSERT_TRUE(c.Form_Load());
  EXPECT_EQ(c.modele().c(N("ListView1")).elements, (QStringList{N("1"), N("2")}));
  EXPECT_EQ(c.lignes()[1], (QStringList{N("2"), N("22222222")}));
  c.modele().definirIndex(N("ListView1"), 1);
  EXPECT_EQ(c.modele().c(N("AMC")).texte, N("22222222"));
  f.dialogues.repondre(Dialogues::Ok);
  c.modele().cliquer(N("supprimer"));
  // The row chosen is gone; the row numbered 2 of the other speciality stays.
  QSqlQuery q = f.ctx.bases->executer(N("select numero from mutuelles4 where specialite = 1"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), a);
  EXPECT_FALSE(q.next());
  EXPECT_EQ(Nombre(), 4);
}

TEST_F(ListeConventions, SansDefinitionLaFenetreSOuvreSurUneListeVide) {
  Ligne("11111111", "SIGA", "MUTUELLE A");
  ControleurFmajcomp c(f.ctx, f.ctx.cartes.cps);
  EXPECT_TRUE(c.Form_Load());
  ASSERT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_TRUE(f.dialogues.questions()[0].texte.startsWith(N("Affichage de la liste impossible : \nSection "
                                                            "[fmajcomp_liste] absente du fichier de définition")));
  EXPECT_TRUE(c.lignes().isEmpty());
  EXPECT_TRUE(c.modele().c(N("ListView1")).elements.isEmpty());
  EXPECT_TRUE(c.modele().c(N("Combo1")).elements.isEmpty());
  EXPECT_TRUE(c.modele().c(N("AMC")).texte.isEmpty());
  // Reported once while it keeps failing.
  ControleurFmajcomp d(f.ctx, f.ctx.cartes.cps);
  EXPECT_TRUE(d.Form_Load());
  EXPECT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_EQ(Nombre(), 1);
}

TEST_F(ListeConventions, AncienneTableOuvreCeQueLaFenetreDonne) {
  f.ListesLivrees();
  Ligne("11111111", "SIGA", "MUTUELLE A");
  ControleurFmajcomp c(f.ctx, f.ctx.cartes.cps);
  ASSERT_TRUE(c.Form_Load());
  EXPECT_FALSE(c.modele().c(N("Command1")).actif);
  int ouvertures = 0;
  c.DefinirAncienneTable([&] { ++ouvertures; });
  // Offered while browsing and during an entry.
  EXPECT_TRUE(c.modele().c(N("Command1")).actif);
  c.modele().cliquer(N("Nouveau"));
  EXPECT_TRUE(c.modele().c(N("Command1")).actif);
  c.modele().cliquer(N("Command1"));
  EXPECT_EQ(ouvertures, 1);
  EXPECT_EQ(Nombre(), 1);
  c.DefinirAncienneTable({});
  EXPECT_FALSE(c.modele().c(N("Command1")).actif);
}

}  // namespace
