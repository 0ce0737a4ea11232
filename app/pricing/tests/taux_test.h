#pragma once
// Fresh bases of one engine with the rows a rate test needs: tauremb1,
// prestadiv, prestations and the SNCF lists, and the sheet state the rules read.
#include "../../data/tests/bases_test.h"

#include "common/montant.h"
#include "pricing/calcul_taux.h"

#include <QDate>
#include <QMetaType>
#include <QVariant>

namespace velorand::pricing::test {

using data::Moteur;
using data::test::BasesDeTest;

// Drops a test database once its connections are closed: the shared test
// server then holds only the databases of tests still running.
inline void supprimerBase(const data::ParametresBases& p) {
  if (p.serveur) data::test::executerAdmin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(p.serveur->base)});
}

inline QVariant nul() { return QVariant(QMetaType::fromType<QString>()); }
inline QVariant nulNombre() { return QVariant(QMetaType::fromType<double>()); }
inline QVariant t(const char* texte) { return texte ? QVariant(QString::fromUtf8(texte)) : nul(); }

// An amount or a decimal written as in the tables ("12.50").
inline Montant m(const char* texte) { return Montant::DepuisTexte(QString::fromLatin1(texte)); }
inline Decimal d(const char* texte) { return Decimal::DepuisTexte(QString::fromLatin1(texte)); }

class BaseTaux : public ::testing::TestWithParam<Moteur> {
 protected:
  BaseTaux() : b(GetParam()), ctx{*b, feuille} {}
  ~BaseTaux() override {
    b.fermer();
    supprimerBase(b.parametres());
  }

  // The rows a new workspace received, when a test wants only its own.
  void viderTaux() { b->executer(QStringLiteral("delete from tauremb1")); }

  // One tauremb1 row; null texts for ald, accident and prest by default.
  void taux(int regime, const char* typeps, const char* code, const QVariant& tauxremb, const QVariant& justifexo,
            const QVariant& ald = nul(), const QVariant& accident = nul(), const QVariant& prest = nul(),
            const QDate& debut = QDate(2000, 1, 1), const QDate& fin = QDate(3999, 12, 31)) {
    b->executer(QStringLiteral("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                               "ald, accident, prest, tauxremb, justifexo) values (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {b->valeurDate(debut), b->valeurDate(fin), regime, t(typeps), t(code), ald, accident, prest, tauxremb,
                 justifexo});
  }

  void prestadiv(const char* code, const QVariant& rga, const QVariant& crpcen = nulNombre(),
                 const QVariant& ampi = QVariant(QMetaType::fromType<int>()),
                 const QVariant& ampin3 = QVariant(QMetaType::fromType<int>())) {
    b->executer(QStringLiteral("insert into prestadiv (codeprestation, trtheorRGA, trtheorCRPCEN, TRtheorAMPI, "
                               "TRtheorAMPIN3) values (?, ?, ?, ?, ?)"),
                {t(code), rga, crpcen, ampi, ampin3});
  }

  void prestation(const char* code) {
    b->executer(QStringLiteral("insert into prestations (code) values (?)"), {t(code)});
  }

  void t20x(int liste, int specia) {
    b->executer(QStringLiteral("insert into T20X (notable, specia) values (?, ?)"), {liste, specia});
  }
  void t21x(int liste, const char* presta) {
    b->executer(QStringLiteral("insert into T21X (notable, presta) values (?, ?)"), {liste, t(presta)});
  }

  DemandeTaux demande(int regime, const char* categorie, const char* couverture, const char* ald, const char* acte,
                      int specialite = 1, const char* accident = "N") {
    DemandeTaux d;
    d.regime = regime;
    d.categorie = QString::fromLatin1(categorie);
    d.couverture = QString::fromLatin1(couverture);
    d.ald = QString::fromLatin1(ald);
    d.accident = QString::fromLatin1(accident);
    d.dateDroits = QDate(2011, 3, 15);
    d.acte = QString::fromLatin1(acte);
    d.specialite = specialite;
    return d;
  }

  BasesDeTest b;
  SituationFeuille feuille;
  ContexteTaux ctx;
};

}  // namespace velorand::pricing::test
