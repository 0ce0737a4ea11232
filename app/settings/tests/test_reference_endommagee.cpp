// test-servers: postgres
// A reference base that cannot be read to the end replaces nothing: a file
// with a page overwritten in the middle is refused before the copy, and a
// read that fails part-way rolls the block back, naming the table and row.
#include "reference_test.h"
#include "settings_test.h"

#include "settings/refupdate/majbaseref.h"
#include "velorand/utf8_qt.h"

#include <QFile>
#include <QSqlRecord>

#include <limits>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::refupdate;
using namespace velorand::settings::test;
using data::Moteur;

namespace {

const QStringList kPrixSansNumero{N("specia"), N("Prestation"), N("zonetarif"), N("prixconv"), N("prixauto"), N("convention"),
                                   N("majornuit"), N("majordjf"), N("debutvalid"), N("finvalid")};

class ReferenceEndommagee : public ::testing::TestWithParam<Moteur> {
 protected:
  ReferenceEndommagee() : poste(GetParam()) { applicationFenetres(); }

  QString chemin(const char* nom) { return QString::fromStdString(poste.chemin(nom)); }
  // Every row of a table, sorted, each as its values joined by "|".
  QStringList contenu(const QString& table) {
    QStringList r;
    QSqlQuery q = poste.ctx.bases->executer(N("select * from ") + table);
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < q.record().count(); ++i) v << (q.value(i).isNull() ? N("~") : q.value(i).toString());
      r << v.join(u'|');
    }
    r.sort();
    return r;
  }
  // Runs the update, which must be refused; returns the refusal's text.
  QString refus(const QString& reference, int mode, int specialite = 0) {
    try {
      MajTablesReference(*poste.ctx.bases, poste.boites, reference, mode, specialite, {},
                         [this](const QString& l) { journal << l; });
    } catch (const Erreur& e) {
      return e.description();
    }
    ADD_FAILURE() << "mode " << mode << " : pas de refus";
    return {};
  }

  Poste poste;
  QStringList journal;
};

TEST_P(ReferenceEndommagee, UnePageEcraseeAuMilieuEstRefusee) {
  const QString fichier = chemin("ref-endommagee.db");
  {
    BaseReferenceTest r(fichier, 131);
    r.table(N("prixprestE"), kPrixSansNumero);
    r.lignes(N("prixprestE"), kPrixSansNumero, 30000, [](int i) {
      return QVariantList{1, N("C") + QString::number(i), 0, 25.0, 30.0, 0, 0, 0, N("2020-01-01"), QVariant()};
    });
  }
  // A middle page of the table overwritten: the rows before it still read.
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const qint64 page = 4096, pages = f.size() / page;
  ASSERT_GT(pages, 100);
  ASSERT_TRUE(f.seek(pages / 2 * page));
  ASSERT_EQ(f.write(QByteArray(page, '\xa5')), page);
  f.close();

  for (int n = 0; n < 3; ++n)
    poste.ctx.bases->executer(N("insert into prixprestE (numero, Prestation, prixconv) values (?, ?, 23)"),
                              {n + 1, N("ANCIEN") + QString::number(n)});
  const QStringList avant = contenu(N("prixprestE"));
  const QString texte = refus(fichier, 12);
  EXPECT_TRUE(texte.contains(N("prixprestE"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(N("endommagée"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(fichier)) << texte.toStdString();
  EXPECT_EQ(contenu(N("prixprestE")), avant);
  EXPECT_TRUE(journal.isEmpty());
  EXPECT_TRUE(poste.boites.questions().empty());
}

// A sound file whose last copied column is computed on read and fails on
// row 120 of 200: the read stops part-way with an error, in every scheme.
TEST_P(ReferenceEndommagee, UneLectureEnEchecNeRemplaceRien) {
  struct Cas {
    int mode;
    const char* table;
    QStringList colonnes;  // the block's columns at level 160; the last one fails
    QStringList cles;      // the columns given a value
    std::function<QVariantList(int)> valeurs;
  };
  const Cas cas[] = {
      {12, "prixprestE", kPrixSansNumero, {N("specia"), N("Prestation")},
       [](int i) { return QVariantList{1, N("C") + QString::number(i)}; }},
      {1, "prestations",
       {N("code"), N("libelle"), N("forcage"), N("nonsoumisemtm"), N("Type"), N("typenomenclature"),
        N("groupefonctgeneral"), N("groupefonctdetail"), N("codageaffine")},
       {N("code")}, [](int i) { return QVariantList{N("P") + QString::number(i)}; }},
      {13, "saisie_actesE",
       {N("specialite"), N("acte_saisi"), N("acte"), N("coef_autorise"), N("acte_equiv"), N("prix_acte"),
        N("complement_prest"), N("qualif_depense"), N("pasliste"), N("ancien_prix_acte"), N("ANCIEN_PRIX_DATE_FIN")},
       {N("specialite"), N("acte_saisi")}, [](int i) { return QVariantList{N("1"), N("A") + QString::number(i)}; }},
      {0, "orgadest",
       {N("regime"), N("caisse"), N("centre"), N("libelle"), N("destinataire"), N("centreinfo"), N("libelleregime"),
        N("adresse1"), N("adresse2"), N("ville"), N("codpost"), N("cedex"), N("telephone"), N("fax")},
       {N("regime"), N("caisse"), N("centre")}, [](int i) { return QVariantList{1, i, N("0001")}; }},
      {20, "mutcorresp", {N("mutnum"), N("regcaicen"), N("noamc"), N("libelle")}, {N("mutnum"), N("regcaicen")},
       [](int i) { return QVariantList{N("M") + QString::number(i), N("011010001")}; }},
      {17, "mutuelles4", ColonnesMutuelles(), {N("numcontrat"), N("identsignataire")},
       [](int i) { return QVariantList{QString::number(10000000 + i), N("S") + QString::number(i)}; }},
  };
  auto ecrire = [&](const char* sql) { poste.ctx.bases->executer(N(sql)); };
  ecrire("insert into prixprestE (numero, Prestation) values (1, 'ANCIEN')");
  ecrire("insert into prestations (code, libelle) values ('GARDE', 'garde')");
  ecrire("insert into saisie_actesE (specialite, acte_saisi, prix_acte) values ('1', 'PERSO', 5)");
  ecrire("insert into orgadest (regime, caisse, centre, libelle) values (9, 9, '9999', 'ancien')");
  ecrire("insert into mutcorresp (mutnum, regcaicen) values ('ANCIEN', '1')");
  ecrire("insert into mutuelles4 (numcontrat, specialite) values ('ANCIEN', 1)");
  for (const Cas& c : cas) {
    const QString fichier = chemin("ref-lecture.db");
    QFile::remove(fichier);
    {
      BaseReferenceTest r(fichier, 160);
      QStringList stockees = c.colonnes.mid(0, c.colonnes.size() - 1);
      stockees << N("poison");
      r.table(N(c.table), stockees);
      QStringList ecrites = c.cles;
      ecrites << N("poison");
      r.lignes(N(c.table), ecrites, 200, [&](int i) {
        QVariantList v = c.valeurs(i);
        v << (i == 119 ? QVariant(std::numeric_limits<qint64>::min()) : QVariant());
        return v;
      });
      // Added once the rows are in: computed on each read, abs() of the
      // smallest integer raises an overflow.
      r.executer(N("alter table %1 add column %2 as (abs(poison))").arg(N(c.table), c.colonnes.last()));
    }
    const QStringList avant = contenu(N(c.table));
    const QStringList correspondances = contenu(N("mutcorresp"));
    const QString texte = refus(fichier, c.mode, 1);
    EXPECT_TRUE(texte.contains(N(c.table), Qt::CaseInsensitive)) << c.mode << texte.toStdString();
    EXPECT_TRUE(texte.contains(N("La ligne 120 de la table"))) << c.mode << texte.toStdString();
    EXPECT_EQ(contenu(N(c.table)), avant) << c.mode;
    EXPECT_EQ(contenu(N("mutcorresp")), correspondances) << c.mode;
  }
  EXPECT_TRUE(journal.isEmpty());
  EXPECT_TRUE(poste.boites.questions().empty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ReferenceEndommagee, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
