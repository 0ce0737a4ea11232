// The apply steps of the normed CSV imports on both engines: the convention
// lines searched by their exact key (an empty value is not a Null, but for
// the contract number), inserted, updated or deleted, the special contract rows of an empty table without a card, the
// column rules; the regroupement lines with their 30-character cuts; a
// failure at one line leaving the table as it was.
// test-servers: postgres
#include "rules/imports/tests/imports_test.h"

#include "rules/imports/conventions_csv.h"
#include "rules/imports/regroupements_csv.h"
#include "settings/refupdate/contrats.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

QString L(const std::map<int, const char*>& c) { return LigneConv(c); }

class Appliquer : public ::testing::TestWithParam<data::Moteur> {
 protected:
  Appliquer() {
    settings::refupdate::BrancherContratsSpeciaux(f.ctx.services);
    f.ctx.cartes.codeporteurvalide = true;
  }
  // Reads the lines and applies them, the lines `nonCochees` (from 0) left unticked.
  void Importer(const QStringList& lignes, const QList<int>& nonCochees = {}) {
    QString fichier = f.Fichier(lignes);
    LectureConventions r = LireConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
    for (int i = 0; i < r.liste.size(); ++i) r.liste[i].cochee = !nonCochees.contains(i);
    MajConventionsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), r.lignes, r.liste);
  }
  qint64 Nombre(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = f.ctx.bases->executer(sql, v);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QVariant Valeur(const char* colonne, const char* signataire) {
    QSqlQuery q = f.ctx.bases->executer(
        QStringLiteral("select %1 from mutuelles4 where identsignataire = ? order by numero").arg(QLatin1String(colonne)),
        {N(signataire)});
    return q.next() ? q.value(0) : QVariant(N("#absent"));
  }
  qint64 Lignes() { return Nombre(N("select count(*) from mutuelles4")); }
  // A row of speciality 1 whose key texts are those given, the others empty
  // texts (never Null).
  qint32 Convention(const char* signataire, const char* contrat, const char* groupee = "", const char* type = "") {
    QSqlQuery q = f.ctx.bases->executer(
        N("insert into mutuelles4 (specialite, typecontrat, identsignataire, numcontrat, conventiongroupee, "
          "typeconvention, criteresecondaire, typeaccord) values (1, 0, ?, ?, ?, ?, ?, ?) returning numero"),
        {N(signataire), N(contrat), N(groupee), N(type), N(""), N("")});
    return q.next() ? q.value(0).toInt() : 0;
  }
  // A refusal of the engine for any row written with that signatory.
  void Piege(const char* table, const char* colonne) {
    if (GetParam() == data::Moteur::SQLite) {
      for (const char* quand : {"insert", "update"})
        f.Executer(N("create trigger piege_%1 before %1 on %2 when new.%3 = 'PIEGE' begin select raise(abort, 'refus "
                     "du piège'); end")
                       .arg(QLatin1String(quand), QLatin1String(table), QLatin1String(colonne)));
    } else {
      f.Executer(N("create function piege() returns trigger as $$ begin if new.%1 = 'PIEGE' then raise exception "
                   "'refus du piège'; end if; return new; end $$ language plpgsql")
                     .arg(QString::fromLatin1(colonne).toLower()));
      f.Executer(N("create trigger piege before insert or update on %1 for each row execute function piege()")
                     .arg(QLatin1String(table)));
    }
  }
  FichiersImport f{GetParam()};
};

TEST_P(Appliquer, ActionsAvecCarte) {
  const qint32 existante = Convention("SIGC", "11111111", "1", "RC");
  Convention("SIGS", "22222222", "", "RC");
  Convention("SIGS", "22222222", "", "RC");
  // Listed for deletion (its key found when the file is read), but its Null
  // criterion is not the line's empty one: kept.
  Convention("SIGK", "33333333", "", "RC");
  f.Executer(N("update mutuelles4 set criteresecondaire = null where identsignataire = 'SIGK'"));
  Importer({L({{1, "C"}, {6, "SIGC"}, {8, "1"}, {9, "RC"}, {12, "11111111"}, {7, "Nouveau libellé"}}),
            L({{1, "M"}, {6, "SIGM"}, {9, "RC"}}), L({{1, "I"}, {6, "SIGI"}}), L({{1, "S"}, {6, "SIGS"}, {9, "RC"}, {12, "22222222"}}),
            L({{1, "S"}, {6, "SIGC"}, {8, "0"}}), L({{1, "C"}, {6, "NONCOCHEE"}}),
            L({{1, "S"}, {6, "SIGK"}, {9, "RC"}, {12, "33333333"}})},
           {4});
  // The "C" line found its row (an empty criterion equal to the line's).
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where identsignataire = 'SIGC'")), 1);
  EXPECT_EQ(Valeur("numero", "SIGC").toInt(), existante);
  EXPECT_EQ(Valeur("libellesignataire", "SIGC").toString(), N("Nouveau libellé"));
  EXPECT_EQ(Valeur("criteresecondaire", "SIGC").toString(), QString());
  EXPECT_FALSE(Valeur("criteresecondaire", "SIGC").isNull());
  EXPECT_EQ(Valeur("specialite", "SIGM").toInt(), 1);
  EXPECT_EQ(Valeur("typecontrat", "SIGI").toInt(), 0);
  // "S": the first matching row only.
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where identsignataire = 'SIGS'")), 1);
  EXPECT_EQ(Valeur("numero", "NONCOCHEE").toString(), N("#absent"));
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where identsignataire = 'SIGK'")), 1);
  // With a card, no special contract row.
  EXPECT_EQ(Lignes(), 5);
}

TEST_P(Appliquer, SansCarteLesContratsSpeciauxPuisLaLigne) {
  f.ctx.cartes.codeporteurvalide = false;
  Importer({L({{1, "C"}, {6, "SIG"}, {9, "RC"}})});
  EXPECT_EQ(Lignes(), 19);
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where specialite = 0")), 0);
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where specialite is null")), 19);
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where numcontrat = '99999997' and typecontrat = 89")), 8);
  // The table is no longer empty: the next import lays nothing more.
  Importer({L({{1, "C"}, {6, "SIG2"}})});
  EXPECT_EQ(Lignes(), 20);
  // Without the reference update's rows the apply refuses and writes nothing.
  f.Executer(N("delete from mutuelles4"));
  f.ctx.services.regles.contratsSpeciaux = {};
  EXPECT_THROW(Importer({L({{1, "C"}, {6, "SIG"}})}), Erreur);
  EXPECT_EQ(Lignes(), 0);
}

TEST_P(Appliquer, CleExacteSaufLeNumeroDeContrat) {
  f.ctx.cartes.codeporteurvalide = false;
  // Rows of the common scope: empty key texts, the contract number Null or
  // empty; then one whose grouped convention is Null.
  const QString insertion = N("insert into mutuelles4 (identsignataire, conventiongroupee, typeconvention, "
                              "criteresecondaire, typeaccord, numcontrat, typecontrat) values (?, ?, 'RC', ?, '', ?, ?)");
  const QVariant vide = N(""), nul = QVariant(QMetaType::fromType<QString>());
  f.Executer(insertion, {N("SIGN"), vide, vide, nul, QVariant(QMetaType::fromType<int>())});
  f.Executer(insertion, {N("SIG89"), vide, vide, vide, 89});
  f.Executer(insertion, {N("SIGG"), nul, vide, vide, 0});
  for (int fois = 0; fois < 2; ++fois)
    Importer({L({{1, "C"}, {6, "SIGN"}, {9, "RC"}, {14, "O"}, {15, "X"}, {16, "1"}}),
              L({{1, "M"}, {6, "SIG89"}, {9, " RC "}, {14, "o"}, {15, "XY"}}),
              L({{1, "C"}, {6, "SIGG"}, {9, "RC"}, {7, "ajoutée"}})});
  // A Null contract number is found by an empty column, then written as the
  // empty text; never duplicated.
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where identsignataire in ('SIGN', 'SIG89')")), 2);
  EXPECT_EQ(Valeur("numcontrat", "SIGN").toString(), QString());
  EXPECT_FALSE(Valeur("numcontrat", "SIGN").isNull());
  EXPECT_FALSE(Valeur("numcontrat", "SIG89").isNull());
  // A Null key text is not the line's empty value: a second row is added
  // once (then found), the first left as it was.
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where identsignataire = 'SIGG'")), 2);
  EXPECT_TRUE(Valeur("libellesignataire", "SIGG").isNull());
  EXPECT_EQ(Nombre(N("select count(*) from mutuelles4 where identsignataire = 'SIGG' and conventiongroupee = '' "
                     "and libellesignataire = ?"),
                   {N("ajoutée")}),
            1);
  EXPECT_EQ(Lignes(), 4);
  EXPECT_EQ(Valeur("typecontrat", "SIGN").toInt(), 0);
  EXPECT_FALSE(Valeur("typecontrat", "SIGN").isNull());
  EXPECT_EQ(Valeur("typecontrat", "SIG89").toInt(), 89);
  EXPECT_EQ(Valeur("activationsts", "SIGN").toString(), N("N"));
  EXPECT_EQ(Valeur("activationsts", "SIG89").toString(), N("O"));
  EXPECT_EQ(Valeur("aiguillageSTS", "SIGN").toString(), N("X"));
  EXPECT_TRUE(Valeur("aiguillageSTS", "SIG89").isNull());
  EXPECT_EQ(Valeur("attestationpapier", "SIGN").toString(), N("1"));
  EXPECT_EQ(Valeur("attestationpapier", "SIG89").toString(), N("0"));
  EXPECT_EQ(Valeur("mutnumcorresp", "SIGN").toString(), QString());
  EXPECT_FALSE(Valeur("mutnumcorresp", "SIGN").isNull());
}

TEST_P(Appliquer, ColonnesQuinzeEtQuatorze) {
  Convention("SIGA", "");
  f.Executer(N("update mutuelles4 set aiguillageSTS = 'K', mutnumcorresp = 'ANCIEN'"));
  Importer({L({{1, "C"}, {6, "SIGA"}, {14, "1"}})});
  EXPECT_EQ(Valeur("aiguillageSTS", "SIGA").toString(), N("K"));
  EXPECT_EQ(Valeur("activationsts", "SIGA").toString(), N("N"));
  EXPECT_EQ(Valeur("mutnumcorresp", "SIGA").toString(), QString());
  Importer({L({{1, "C"}, {6, "SIGA"}, {15, "ZZ"}})});
  EXPECT_EQ(Valeur("aiguillageSTS", "SIGA").toString(), N("K"));
  EXPECT_EQ(Valeur("activationsts", "SIGA").toString(), N("O"));
  // An apostrophe is a value like another.
  Importer({L({{1, "C"}, {6, "L'APOSTROPHE"}, {7, "d'un libellé'"}})});
  EXPECT_EQ(Valeur("libellesignataire", "L'APOSTROPHE").toString(), N("d'un libellé'"));
}

TEST_P(Appliquer, UnEchecALaLigneKLaisseLaTableCommeElleEtait) {
  Convention("SIGA", "");
  f.Executer(N("update mutuelles4 set libellesignataire = 'avant'"));
  Piege("mutuelles4", "identsignataire");
  try {
    Importer({L({{1, "C"}, {6, "SIGA"}, {7, "après"}}), L({{1, "C"}, {6, "NOUVEAU"}}), N(""),
              L({{1, "C"}, {6, "PIEGE"}}), L({{1, "C"}, {6, "APRES"}})});
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().contains(N("à la ligne 4 du fichier (signataire PIEGE)"))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(N("Aucune modification n'a été enregistrée."))) << e.description().toStdString();
  }
  EXPECT_EQ(Lignes(), 1);
  EXPECT_EQ(Valeur("libellesignataire", "SIGA").toString(), N("avant"));
}

TEST_P(Appliquer, Regroupements) {
  const char* l35 = "Libellé de trente-cinq caractères..";
  ASSERT_EQ(N(l35).size(), 35);
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire, libelleOC, Libelletyp) values ('R', '', 'OS', "
               "'x', 'y')"));
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire) values ('S', '000000456', 'OS')"));
  QString fichier =
      f.Fichier({N("C;;;N;%1;RC;%1;;OS;libOS").arg(N(l35)), N("M;;;R;%1;RC;%1;;OS;libOS").arg(N(l35)),
                 N("I;;;123;OC; RO ;T;456;OS2;L"), N("S;;;S;OC;RO;T;456;OS;L"), N("S;;;S;OC;RO;T;457;OS;L"),
                 N("C;;;;;;;;;")},
                "reg.csv");
  LectureRegroupements r = LireRegroupementsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  ASSERT_EQ(r.liste.size(), 5);
  for (LigneImport& l : r.liste) l.cochee = true;
  MajRegroupementsCSV(f.ctx, r.lignes, r.liste);
  auto lire = [&](const char* amc, const char* col) {
    QSqlQuery q = f.ctx.bases->executer(N("select %1 from mutregroup where AMC = ?").arg(QLatin1String(col)), {N(amc)});
    return q.next() ? q.value(0).toString() : N("#absent");
  };
  // Insert: the type label cut, the insurer's label whole; rewrite: the other way round.
  EXPECT_EQ(lire("N", "Libelletyp"), N(l35).left(30));
  EXPECT_EQ(lire("N", "libelleOC"), N(l35));
  EXPECT_EQ(lire("R", "libelleOC"), N(l35).left(30));
  EXPECT_EQ(lire("R", "Libelletyp"), N(l35));
  EXPECT_EQ(lire("123", "critsec"), N("000000456"));
  EXPECT_EQ(lire("123", "typconv"), N("RO"));
  EXPECT_EQ(lire("S", "AMC"), N("#absent"));
  // The line of three empty key values writes nothing.
  EXPECT_EQ(Nombre(N("select count(*) from mutregroup")), 3);
  // Applied again: the same rows, no key trouble.
  MajRegroupementsCSV(f.ctx, r.lignes, r.liste);
  EXPECT_EQ(Nombre(N("select count(*) from mutregroup")), 3);
  // A failure rolls every line back.
  Piege("mutregroup", "libelleOS");
  fichier = f.Fichier({N("C;;;NOUVEAU;OC;RC;T;;OS;L"), N("C;;;AUTRE;OC;RC;T;;OS;PIEGE")}, "reg.csv");
  r = LireRegroupementsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  for (LigneImport& l : r.liste) l.cochee = true;
  EXPECT_THROW(MajRegroupementsCSV(f.ctx, r.lignes, r.liste), Erreur);
  EXPECT_EQ(lire("NOUVEAU", "AMC"), N("#absent"));
}

// The regroupement table's key is (AMC, critsec, orgsignataire): a criterion
// not given is the empty text, and two rows differing only by their
// convention type are one too many. The version line is a row like another.
TEST_P(Appliquer, CleDesRegroupements) {
  f.Executer(N("insert into mutregroup (AMC, orgsignataire, typconv) values ('A', 'OS', 'RC')"));
  EXPECT_EQ(Nombre(N("select count(*) from mutregroup where AMC = 'A' and critsec = ''")), 1);
  EXPECT_THROW(f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire, typconv) values ('A', '', 'OS', 'RO')")),
               Erreur);
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire, typconv) values ('A', '', 'OS2', 'RO')"));
  EXPECT_EQ(Nombre(N("select count(*) from mutregroup where AMC = 'A'")), 2);
  QString fichier = f.Fichier({N("M;;;V;VERSION DE LA TABLE;;20240101;;;")}, "reg.csv");
  LectureRegroupements r = LireRegroupementsCSV(f.ctx, cards::CartesPourRegles(f.ctx.cartes), fichier, {});
  ASSERT_EQ(r.liste.size(), 1);
  r.liste[0].cochee = true;
  MajRegroupementsCSV(f.ctx, r.lignes, r.liste);
  EXPECT_EQ(Nombre(N("select count(*) from mutregroup where AMC = 'V' and libelleOC = 'VERSION DE LA TABLE' and "
                     "Libelletyp = '20240101' and critsec = '' and orgsignataire = ''")),
            1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Appliquer, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));

}  // namespace
