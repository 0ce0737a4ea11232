// test-servers: postgres
// The convention editor fmajcomp over real bases, driven through its model:
// the search, the flags as the readers read them, an untouched imported row
// saved unchanged, the entry rules, the standard row kept, a row deleted
// meanwhile, the deletion and the closing after a change of the sheet's contract.
#include "rules/complementaires/tests/complementaires_test.h"

#include "common/profil.h"
#include "data/bases.h"
#include "rules/conventions/editeur_conventions.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

class Editeur : public ::testing::TestWithParam<data::Moteur> {
 protected:
  Editeur() : c(f.ctx, f.ctx.cartes.cps) {
    f.ListesLivrees();
    c.fermeture = [this] { ++fermetures; };
  }

  // A row as an import lays it: only the given columns, every other one Null.
  qint32 Ligne(const QString& colonnes, const QVariantList& valeurs) {
    QStringList marques(valeurs.size(), N("?"));
    f.Executer(N("insert into mutuelles4 (%1) values (%2)").arg(colonnes, marques.join(u',')), valeurs);
    QSqlQuery q = f.ctx.bases->executer(N("select max(numero) from mutuelles4"));
    q.next();
    return q.value(0).toInt();
  }
  // Every column of the row, Null kept apart from empty.
  QVariantMap Stockee(qint32 numero) {
    QSqlQuery q = f.ctx.bases->executer(N("select * from mutuelles4 where numero = ?"), {numero});
    QVariantMap m;
    if (!q.next()) return m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toLower(), r.value(i));
    return m;
  }
  qint64 Nombre(const char* sql) {
    QSqlQuery q = f.ctx.bases->executer(N(sql));
    q.next();
    return q.value(0).toLongLong();
  }
  QStringList Liste() { return c.modele().c(N("ListView1")).elements; }
  const EtatControle& E(const char* nom) { return c.modele().c(N(nom)); }
  void Taper(const char* nom, const char* texte) { c.modele().definirTexte(N(nom), N(texte)); }
  void Cliquer(const char* nom) { c.modele().cliquer(N(nom)); }
  QStringList Messages() {
    QStringList m;
    for (const auto& q : f.dialogues.questions()) m << q.texte;
    return m;
  }

  FeuilleComplementaire f{GetParam()};
  ControleurFmajcomp c;
  int fermetures = 0;
};

TEST_P(Editeur, LaRechercheSurCinqColonnesParMotifEtSansLesAutresSpecialites) {
  const qint32 b = Ligne(N("specialite, numcontrat, identsignataire, libelleorganisme, aiguillageSTS"),
                         {1, N("22222222"), N("SIGB"), N("O'MUTUELLE"), N("8")});
  const qint32 a2 = Ligne(N("specialite, numcontrat, identsignataire, libellesignataire"), {1, N("33333333"), N("SIGA"), N("100% SANTE")});
  const qint32 a1 = Ligne(N("specialite, numcontrat, identsignataire, criteresecondaire"), {1, N("11111111"), N("SIGA"), N("01751????")});
  const qint32 x = Ligne(N("specialite, numcontrat, identsignataire"), {1, N("1_000000"), N("SIGC")});
  Ligne(N("specialite, numcontrat, identsignataire"), {19, N("11111111"), N("SIGA")});
  Ligne(N("numcontrat, identsignataire"), {N("11111111"), N("SIGA")});  // standard row
  ASSERT_TRUE(c.Form_Load());
  const auto S = [](qint32 n) { return QString::number(n); };
  // Every row of the speciality, by signatory then AMC number; the first shown.
  EXPECT_EQ(Liste(), (QStringList{S(a1), S(a2), S(b), S(x)}));
  EXPECT_EQ(E("AMC").texte, N("11111111"));
  EXPECT_EQ(c.lignes().first().first(), S(a1));
  struct Cas {
    const char* texte;
    QStringList attendu;
  } cas[] = {
      {"1", {S(a1), S(a2), S(x)}},    // AMC number, signatory's label
      {"SIGA", {S(a1), S(a2)}},       // signatory
      {"sigb", {S(b)}},               // whatever the case
      {"0175", {S(a1)}},              // secondary criterion
      {"O'MUT", {S(b)}},              // a quote is a character
      {"100%", {S(a2)}},              // "%" too
      {"1_", {S(x)}},                 // and "_"
      {"*SANTE", {S(a2)}},            // "*" any run of characters
      {"SIG?", {S(a1), S(a2), S(b), S(x)}},  // "?" any one
      {"1#", {S(a1), S(a2)}},         // "#" a digit
      {"SIG[AB]", {S(a1), S(a2), S(b)}},     // a class
      {"*", {S(a1), S(a2), S(b), S(x)}},
      {"%", {}},
      {"MUTUELLE", {}},               // a prefix, not a part
  };
  for (const Cas& k : cas) {
    Taper("Text1", k.texte);
    EXPECT_EQ(Liste(), k.attendu) << k.texte;
  }
  // Nothing found: the fields are cleared, nothing to change or delete.
  EXPECT_TRUE(E("AMC").texte.isEmpty());
  EXPECT_EQ(E("Option1(2)").valeur, 1);
  for (const char* bouton : {"modifier", "supprimer", "Valider"}) EXPECT_FALSE(E(bouton).actif) << bouton;
  EXPECT_TRUE(E("Nouveau").actif);
  const auto questions = f.dialogues.questions().size();
  Cliquer("modifier");
  Cliquer("supprimer");
  EXPECT_EQ(f.dialogues.questions().size(), questions);
  // A search typed during an entry abandons it: the first row found is browsed.
  Cliquer("Nouveau");
  EXPECT_TRUE(c.creation());
  Taper("Text1", "SIGA");
  EXPECT_FALSE(c.creation());
  EXPECT_TRUE(E("ListView1").visible);
  EXPECT_EQ(E("AMC").texte, N("11111111"));
  EXPECT_TRUE(E("modifier").actif);
  EXPECT_FALSE(E("Valider").actif);
}

TEST_P(Editeur, UneLigneImporteeIntacteResteCeQuElleEtait) {
  // Null flags, Null labels, Null type: as a reference update leaves them.
  const qint32 n = Ligne(N("specialite, numcontrat, identsignataire, typeconvention, aiguillageSTS, criteresecondaire"),
                         {1, N("12345678"), N("SIG1"), N("RO"), N("8"), QVariant()});
  ASSERT_TRUE(c.Form_Load());
  // Shown as every reader reads them: STS active, no paper attestation,
  // cancellation and rectification accepted, neither grouped.
  EXPECT_EQ(E("Check1(4)").valeur, 0);
  EXPECT_EQ(E("Check1(0)").valeur, 0);
  EXPECT_EQ(E("Check1(1)").valeur, 1);
  EXPECT_EQ(E("Check1(2)").valeur, 1);
  EXPECT_EQ(E("Check1(3)").valeur, 0);
  EXPECT_EQ(E("Option1(2)").valeur, 1);
  EXPECT_EQ(E("typcontrat").texte, N("0"));
  // Read-only while browsing; the identifying fields stay so in a change.
  EXPECT_FALSE(E("libAMC").actif);
  EXPECT_TRUE(E("Text1").actif);
  const QVariantMap avant = Stockee(n);
  Cliquer("modifier");
  EXPECT_FALSE(E("ListView1").visible);
  for (const char* champ : {"AMC", "signataire", "typconv", "critsec"}) EXPECT_FALSE(E(champ).actif) << champ;
  EXPECT_TRUE(E("libAMC").actif);
  EXPECT_TRUE(E("Check1(4)").actif);
  Cliquer("Valider");
  EXPECT_TRUE(f.dialogues.questions().empty());
  EXPECT_EQ(Stockee(n), avant);
  // A changed label and the STS switched off: those two columns only.
  Cliquer("modifier");
  Taper("libAMC", "MUTUELLE UN");
  Cliquer("Check1(4)");
  Cliquer("Valider");
  QVariantMap attendu = avant;
  attendu[N("libelleorganisme")] = N("MUTUELLE UN");
  attendu[N("activationsts")] = N("N");
  const QVariantMap apres = Stockee(n);
  EXPECT_EQ(apres, attendu);
  EXPECT_TRUE(apres.value(N("attestationpapier")).isNull());
  EXPECT_TRUE(apres.value(N("criteresecondaire")).isNull());
  EXPECT_EQ(Nombre("select count(*) from mutuelles4"), 1);
  // Shown again after the save: the switch as stored.
  EXPECT_EQ(E("Check1(4)").valeur, 1);
  EXPECT_TRUE(E("ListView1").visible);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Editeur, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));

class EditeurSQLite : public Editeur {};

TEST_P(EditeurSQLite, LesReglesDUneConventionSaisie) {
  Ligne(N("specialite, numcontrat, identsignataire, aiguillageSTS"), {1, N("11111111"), N("SIG1"), N("M")});
  ASSERT_TRUE(c.Form_Load());
  Cliquer("Nouveau");
  // The STS code of the row shown stays; every other field starts empty.
  EXPECT_EQ(E("Combo1").texte, N("M"));
  EXPECT_TRUE(E("AMC").texte.isEmpty());
  EXPECT_EQ(E("Option1(2)").valeur, 1);
  EXPECT_FALSE(E("ListView1").visible);
  EXPECT_FALSE(E("modifier").actif);
  Taper("AMC", "77777777");
  Taper("signataire", "SIG7");
  Cliquer("Check1(0)");
  Cliquer("Valider");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().at(0), N("Mode tiers payant et hors tiers payant incompatible avec indicateur d'usage de "
                                "l'attestation à 1\n\rVous devez créer deux lignes de convention dans ce cas"));
  EXPECT_EQ(Nombre("select count(*) from mutuelles4"), 1);
  // "U" only for a convention of type RO, typed in any case; an empty code only with the STS off.
  Cliquer("Option1(0)");
  c.modele().definirTexte(N("Combo1"), N("U"));
  Taper("typconv", "ro");
  Taper("Routage", "ab");
  c.modele().definirTexte(N("Combo1"), {});
  Cliquer("Valider");
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages().last(), N("Code aiguillage STS invalide ou indiquer désactiver STS"));
  EXPECT_EQ(E("typconv").texte, N("RO"));
  EXPECT_EQ(E("Routage").texte, N("AB"));
  c.modele().definirTexte(N("Combo1"), N("U"));
  Cliquer("Valider");
  EXPECT_EQ(Messages().size(), 2u);
  QSqlQuery q = f.ctx.bases->executer(N("select specialite, typeaccord, attestationpapier, activationsts, dreannul, "
                                        "conventiongroupee, typecontrat, typeconvention, mutnumcorresp, stmalpres from "
                                        "mutuelles4 where numcontrat = '77777777'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(q.value(1).toString(), N("T"));
  EXPECT_EQ(q.value(2).toString(), N("1"));
  EXPECT_EQ(q.value(3).toString(), N("O"));
  EXPECT_EQ(q.value(4).toString(), N("N"));
  EXPECT_EQ(q.value(5).toString(), N("0"));
  EXPECT_EQ(q.value(6).toInt(), 0);
  EXPECT_EQ(q.value(7).toString(), N("RO"));
  EXPECT_TRUE(q.value(8).isNull());
  EXPECT_TRUE(q.value(9).isNull());
  // Another type refuses "U"; ticking the switch accepts an empty code and writes "N".
  Cliquer("Nouveau");
  Taper("AMC", "88888888");
  Taper("typconv", "01");
  c.modele().definirTexte(N("Combo1"), N("U"));
  Cliquer("Valider");
  EXPECT_EQ(Messages().last(), N("Code aiguillage STS invalide"));
  c.modele().definirTexte(N("Combo1"), N("u"));
  Taper("typconv", "RO");
  Cliquer("Valider");
  EXPECT_EQ(Messages().last(), N("Code aiguillage STS invalide"));
  c.modele().definirTexte(N("Combo1"), {});
  Cliquer("Check1(4)");
  Cliquer("Valider");
  EXPECT_EQ(Messages().size(), 4u);
  QSqlQuery s = f.ctx.bases->executer(N("select activationsts from mutuelles4 where numcontrat = '88888888'"));
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toString(), N("N"));
}

TEST_P(EditeurSQLite, UneLigneStandardOuDisparueNEstPasModifiee) {
  const qint32 n = Ligne(N("specialite, numcontrat, identsignataire, aiguillageSTS, typecontrat"),
                         {1, N("11111111"), N("SIG1"), N("8"), 89});
  ASSERT_TRUE(c.Form_Load());
  // Turned into a standard row since it was listed: kept, the change is a row of the speciality.
  f.Executer(N("update mutuelles4 set specialite = null where numero = ?"), {n});
  const QVariantMap standard = Stockee(n);
  Cliquer("modifier");
  Taper("libsign", "SIGNATAIRE");
  Cliquer("Valider");
  EXPECT_EQ(Stockee(n), standard);
  QSqlQuery q = f.ctx.bases->executer(
      N("select specialite, numcontrat, libellesignataire, typecontrat, dreannul from mutuelles4 where numero <> ?"), {n});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(q.value(1).toString(), N("11111111"));
  EXPECT_EQ(q.value(2).toString(), N("SIGNATAIRE"));
  EXPECT_EQ(q.value(3).toInt(), 89);
  EXPECT_TRUE(q.value(4).isNull());
  // Deleted by another workstation: told, nothing written, the list searched again.
  Taper("Text1", "SIG1");
  ASSERT_EQ(Liste().size(), 1);
  f.Executer(N("delete from mutuelles4 where specialite = 1"));
  Cliquer("modifier");
  Taper("libsign", "AUTRE");
  Cliquer("Valider");
  EXPECT_EQ(Messages().last(), N("MAJ et pas trouvé ???"));
  EXPECT_EQ(Nombre("select count(*) from mutuelles4"), 1);
  EXPECT_TRUE(Liste().isEmpty());
}

TEST_P(EditeurSQLite, SuppressionEtFermetureApresLeContratDeLaFeuille) {
  const qint32 courant = Ligne(N("specialite, numcontrat, identsignataire, aiguillageSTS"), {1, N("12345678"), N("SIGF"), N("8")});
  const qint32 autre = Ligne(N("specialite, numcontrat, identsignataire, aiguillageSTS"), {1, N("99999999"), N("SIGA"), N("8")});
  int nouvelles = 0, identites = 0, beneficiaireALaQuestion = -1;
  bool garder = true;
  f.ctx.cartes.benec = 1;
  f.ctx.services.regles.feuilleConventions = {[] { return N("SIGF      "); },
                                              [&] {
                                                ++nouvelles;
                                                beneficiaireALaQuestion = f.ctx.cartes.benec;
                                                return !garder;
                                              },
                                              [&] { ++identites; },
                                              [&] { f.ctx.cartes.benec = 0; }};
  ASSERT_TRUE(c.Form_Load());
  // The other row first: Cancel keeps it, OK deletes it.
  f.dialogues.repondre(Dialogues::Annuler);
  Cliquer("supprimer");
  EXPECT_EQ(f.dialogues.questions().back().titre, N("ATTENTION"));
  EXPECT_EQ(Nombre("select count(*) from mutuelles4"), 2);
  f.dialogues.repondre(Dialogues::Ok);
  Cliquer("supprimer");
  EXPECT_TRUE(Stockee(autre).isEmpty());
  // The sheet's contract cannot be deleted.
  ASSERT_EQ(Liste(), QStringList{QString::number(courant)});
  Cliquer("supprimer");
  EXPECT_EQ(Messages().last(), N("Le contrat à supprimer est en cours pour la feuille de soins : suppression impossible"));
  EXPECT_FALSE(Stockee(courant).isEmpty());
  // Its change, then closing: the warning; the beneficiary dropped before the
  // new sheet asks, the identity cleared even when the user keeps the sheet.
  Cliquer("modifier");
  Cliquer("Valider");
  EXPECT_TRUE(c.contratCourantModifie());
  Cliquer("fermer");
  EXPECT_EQ(Messages().last(), N("Vous avez modifié des éléments du contrat complémentaire en cours : la feuille de "
                                 "soins va être annulée"));
  EXPECT_EQ(nouvelles, 1);
  EXPECT_EQ(beneficiaireALaQuestion, 0);
  EXPECT_EQ(f.ctx.cartes.benec, 0);
  EXPECT_EQ(identites, 1);
  EXPECT_EQ(fermetures, 1);
  garder = false;
  f.ctx.cartes.benec = 2;
  Cliquer("fermer");
  EXPECT_EQ(f.ctx.cartes.benec, 0);
  EXPECT_EQ(identites, 2);
  EXPECT_EQ(fermetures, 2);
}

TEST_P(EditeurSQLite, SansSituationLaFenetreNeSOuvrePasEtSaPlaceEstGardee) {
  f.ctx.cartes.cps.situec = 0;
  EXPECT_FALSE(c.Form_Load());
  EXPECT_EQ(f.dialogues.questions().size(), 1u);
  ControleurFmajcomp d(f.ctx, f.ctx.cartes.cps);
  f.ctx.cartes.cps.situec = 1;
  ASSERT_TRUE(d.Form_Load());
  EXPECT_EQ(d.top(), 0);
  // Right after loading with nothing to show: what needs a row is disabled.
  for (const char* b : {"modifier", "supprimer", "Valider"}) EXPECT_FALSE(d.modele().c(N(b)).actif) << b;
  EXPECT_FALSE(d.modele().c(N("Command1")).actif);
  d.Form_Unload(true, 1200, 900);
  d.Form_Unload(false, 1, 1);
  ControleurFmajcomp e(f.ctx, f.ctx.cartes.cps);
  ASSERT_TRUE(e.Form_Load());
  EXPECT_EQ(e.top(), 1200);
  EXPECT_EQ(e.left(), 900);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, EditeurSQLite, ::testing::Values(data::Moteur::SQLite));

}  // namespace
