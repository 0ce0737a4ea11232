// The split of a care sheet into FSE: the one walk of its lines and acts
// (a 0 ends a line, a free slot is skipped, a line without act text is
// passed over, the first line with neither date nor act text ends the sheet), one key per distinct ALD / situation / care-pathway code in entry
// order, the prescription date for two FSE or more, the count message only
// when asked, and an eleventh key refused with its count.
#include "caresheet/parcours_actes.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/decoupage_fse.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velorand;
using namespace velorand::invoice;

namespace {

struct ActeDecoupe {
  const char* code;
  qint16 t153 = 0;
};

class Feuille {
 public:
  Feuille() : f_(std::make_unique<sheet::EtatFeuille>()) {}
  sheet::EtatFeuille& operator*() { return *f_; }
  sheet::EtatFeuille* operator->() { return f_.get(); }

  // A line in use with its coverage and its acts, each in a new slot; a null
  // code leaves a free slot at that position.
  void ligne(const char* date, const char* ald, const char* situation, std::initializer_list<ActeDecoupe> actes) {
    sheet::lignesaisie& l = f_->saisiefse[static_cast<std::size_t>(lignes_++)];
    l.datesaisie = QString::fromLatin1(date);
    l.prestasaisie = QStringLiteral("acte");
    l.couvertureligne.ald = QString::fromLatin1(ald);
    l.couvertureligne.situation = QString::fromLatin1(situation);
    int rang = 0;
    for (const ActeDecoupe& a : actes) {
      const int k = ++emplacements_;
      sheet::prestation_facturee& p = f_->facfse.prest[static_cast<std::size_t>(k)];
      p.presta = a.code ? QString::fromLatin1(a.code) : QString();
      p.codeT153 = a.t153;
      l.prestfac[static_cast<std::size_t>(rang++)] = static_cast<qint16>(k);
    }
  }
  int lignes_ = 0;
  int emplacements_ = 0;

 private:
  std::unique_ptr<sheet::EtatFeuille> f_;
};

QString Cles(const sheet::facture& f, int nb) {
  QStringList l;
  for (int i = 1; i <= nb; ++i) {
    const sheet::couverturefse& c = f.couvfse[static_cast<std::size_t>(i)];
    l << c.ald + u'/' + c.situation + u'/' + QString::number(c.codeT153);
  }
  return l.join(QLatin1Char(' '));
}

const ExclusionParcoursFn Toujours = [](const QString&) { return true; };

}  // namespace

TEST(ParcoursActes, UnZeroFinitLaLigneUnEmplacementLibreEstSauteLaPremiereLigneVideFinitLaFeuille) {
  Feuille f;
  f.ligne("01/03/2026", "0", "0100", {{"C"}, {nullptr}, {"K"}});
  f.ligne("02/03/2026", "0", "0100", {{"V"}});
  f->saisiefse[3].prestasaisie = QStringLiteral("oublie");  // after the unused line 2
  f->saisiefse[3].prestfac[0] = 40;
  f->facfse.prest[40].presta = QStringLiteral("Z");
  QStringList vus;
  caresheet::ParcourirActes(f->saisiefse, f->facfse, [&](const caresheet::ActeParcouru& a) {
    vus << QStringLiteral("%1.%2=%3").arg(a.ligne).arg(a.rang).arg(f->facfse.prest[a.emplacement].presta);
    return true;
  });
  EXPECT_EQ(vus.join(u' '), QStringLiteral("0.0=C 0.2=K 1.0=V"));

  // A line with a date and no act text (a row clicked into) holds no act and
  // is passed over: the acts after it are walked.
  f->saisiefse[2].datesaisie = QStringLiteral("03/03/2026");
  vus.clear();
  caresheet::ParcourirActes(f->saisiefse, f->facfse, [&](const caresheet::ActeParcouru& a) {
    vus << QStringLiteral("%1.%2=%3").arg(a.ligne).arg(a.rang).arg(f->facfse.prest[a.emplacement].presta);
    return true;
  });
  EXPECT_EQ(vus.join(u' '), QStringLiteral("0.0=C 0.2=K 1.0=V 3.0=Z"));

  // The visitor stops the walk.
  int n = 0;
  EXPECT_FALSE(
      caresheet::ParcourirActes(f->saisiefse, f->facfse, [&](const caresheet::ActeParcouru&) { return ++n < 2; }));
  EXPECT_EQ(n, 2);

  // A slot number outside the act slots is an error, not a read out of bounds.
  f->saisiefse[0].prestfac[3] = 500;
  EXPECT_THROW(caresheet::ParcourirActes(f->saisiefse, f->facfse, [](const caresheet::ActeParcouru&) { return true; }),
               Erreur);
}

TEST(CompterFSE, ClesDansLOrdreDesActes) {
  struct Cas {
    const char* nom;
    std::function<void(Feuille&)> remplir;
    const char* cles;
  };
  const Cas cas[] = {
      {"aucune ligne", [](Feuille&) {}, ""},
      {"une cle", [](Feuille& f) {
         f.ligne("01/03/2026", "0", "0100", {{"C"}, {"K"}});
         f.ligne("02/03/2026", "0", "0100", {{"V"}});
       }, "0/0100/0"},
      {"ALD", [](Feuille& f) {
         f.ligne("01/03/2026", "0", "0100", {{"C"}});
         f.ligne("02/03/2026", "1", "0100", {{"C"}});
       }, "0/0100/0 1/0100/0"},
      {"situation", [](Feuille& f) {
         f.ligne("01/03/2026", "0", "0100", {{"C"}});
         f.ligne("02/03/2026", "0", "3100", {{"C"}});
         f.ligne("03/03/2026", "0", "0100", {{"C"}});
       }, "0/0100/0 0/3100/0"},
      {"parcours sur une ligne", [](Feuille& f) {
         f.ligne("01/03/2026", "0", "0100", {{"C", 2}, {"K", 0}, {"V", 2}});
       }, "0/0100/2 0/0100/0"},
      // An act after a free slot of its line is billed, under its own key.
      {"apres un emplacement libre", [](Feuille& f) {
         f.ligne("01/03/2026", "0", "0100", {{"C"}, {nullptr}, {"K", 3}});
       }, "0/0100/0 0/0100/3"},
      // An act after a line with a date and no act text is billed too.
      {"apres une ligne datee sans acte", [](Feuille& f) {
         f.ligne("01/03/2026", "0", "0100", {{"C"}});
         f->saisiefse[1].datesaisie = QStringLiteral("02/03/2026");
         f.lignes_ = 2;
         f.ligne("03/03/2026", "1", "0100", {{"C"}});
       }, "0/0100/0 1/0100/0"},
  };
  for (const Cas& c : cas) {
    Feuille f;
    c.remplir(f);
    ContexteConstructeurs k;
    DialoguesScriptees boites;
    const int nb = CompterFSE(*f, k, Toujours, boites, true);
    EXPECT_EQ(Cles(f->facfse, nb), QLatin1String(c.cles)) << c.nom;
    EXPECT_EQ(k.nbfse, nb) << c.nom;
    // The count message only for two FSE or more.
    EXPECT_EQ(boites.questions().size(), nb >= 2 ? 1u : 0u) << c.nom;
    if (nb >= 2) {
      EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Le nombre de fse à générer est :") + QString::number(nb));
    }
  }
}

TEST(CompterFSE, HorsParcoursLeCodeDeLActeNeComptePas) {
  Feuille f;
  f.ligne("01/03/2026", "0", "0100", {{"C", 2}, {"K", 0}});
  ContexteConstructeurs k;
  DialoguesScriptees boites;
  EXPECT_EQ(CompterFSE(*f, k, [](const QString&) { return false; }, boites, true), 1);
  EXPECT_EQ(Cles(f->facfse, 1), QStringLiteral("0/0100/0"));
  EXPECT_EQ(CodeT153ActeCourant(*f, 0, 0, Toujours), 2);
}

TEST(CompterFSE, DateDePrescriptionPourDeuxFSEEtPasDeMessageSansDemande) {
  struct Cas {
    bool deuxcles;
    const char* datpres;
    const char* attendue;
  };
  const Cas cas[] = {{true, "", "01/03/2026"},
                     {true, "31/02/2026", "01/03/2026"},
                     {true, "15/02/2026", "15/02/2026"},
                     {false, "", ""}};
  for (const Cas& c : cas) {
    Feuille f;
    f.ligne("01/03/2026", "0", "0100", {{"C"}});
    f.ligne("02/03/2026", c.deuxcles ? "1" : "0", "0100", {{"C"}});
    f->facfse.datpres = QString::fromLatin1(c.datpres);
    ContexteConstructeurs k;
    DialoguesScriptees boites;
    CompterFSE(*f, k, Toujours, boites, false);
    EXPECT_EQ(f->facfse.datpres, QLatin1String(c.attendue)) << c.datpres;
    EXPECT_TRUE(boites.questions().empty());
  }
}

TEST(CompterFSE, OnzeClesSontRefuseesAvecLeurNombre) {
  for (int nbcles : {10, 11, 12}) {
    Feuille f;
    for (int i = 0; i < nbcles; ++i) {
      const QByteArray situation = QByteArray::number(3100 + i);
      f.ligne("01/03/2026", "0", situation.constData(), {{"C"}});
    }
    ContexteConstructeurs k;
    DialoguesScriptees boites;
    const int nb = CompterFSE(*f, k, Toujours, boites, false);
    if (nbcles <= NombreFSEMaximum) {
      EXPECT_EQ(nb, nbcles);
      EXPECT_TRUE(boites.questions().empty());
      continue;
    }
    EXPECT_EQ(nb, -1);
    EXPECT_EQ(k.nbfse, 0);
    EXPECT_EQ(f->facfse.couvfse[1].situation, QString());
    EXPECT_EQ(f->facfse.datpres, QString());
    ASSERT_EQ(boites.questions().size(), 1u);
    EXPECT_TRUE(boites.questions()[0].texte.contains(QStringLiteral("%1 couvertures").arg(nbcles)))
        << boites.questions()[0].texte.toStdString();
  }
}

// The pathway exclusion is asked once per date within one walk, and each
// date keeps its own answer; the next walk asks again.
// The exclusion asked once for each date of the walk, and each act keyed by
// the answer for its own date, whichever date is excluded.
TEST(CompterFSE, LExclusionDuParcoursEstDemandeeUneFoisParDateDansUnParcours) {
  const struct {
    const char* exclue;
    const char* cles;
  } cas[] = {{"02/03/2026", "0/0100/0 0/0100/2"}, {"01/03/2026", "0/0100/2 0/0100/0"}};
  for (const auto& c : cas) {
    Feuille f;
    f.ligne("01/03/2026", "0", "0100", {{"C", 2}, {"K", 2}});
    f.ligne("02/03/2026", "0", "0100", {{"C", 2}});
    f.ligne("01/03/2026", "0", "0100", {{"V", 2}});
    QStringList demandes;
    const ExclusionParcoursFn exclusion = [&demandes, &c](const QString& date) {
      demandes << date;
      return date == QLatin1String(c.exclue);
    };
    ContexteConstructeurs k;
    DialoguesScriptees boites;
    EXPECT_EQ(CompterFSE(*f, k, exclusion, boites, false), 2) << c.exclue;
    EXPECT_EQ(Cles(f->facfse, 2), QLatin1String(c.cles)) << c.exclue;
    EXPECT_EQ(demandes, QStringList({QStringLiteral("01/03/2026"), QStringLiteral("02/03/2026")})) << c.exclue;
    CompterFSE(*f, k, exclusion, boites, false);
    EXPECT_EQ(demandes.size(), 4) << c.exclue;
  }

  // The same through the wrapper a build uses: an empty date is a date of its own.
  QStringList vues;
  ExclusionParDate parDate([&vues](const QString& date) {
    vues << date;
    return date.isEmpty();
  });
  EXPECT_FALSE(parDate(QStringLiteral("01/03/2026")));
  EXPECT_TRUE(parDate(QString()));
  EXPECT_FALSE(parDate(QStringLiteral("01/03/2026")));
  EXPECT_TRUE(parDate(QString()));
  EXPECT_EQ(vues.size(), 2);
}
