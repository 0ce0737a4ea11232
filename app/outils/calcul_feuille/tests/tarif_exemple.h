#pragma once
// The small tariff the calcul-feuille sheets and the pricing benchmark run on.
#include "data/bases.h"

#include <QDate>
#include <QMetaType>
#include <QVariant>

namespace velorand::outils::test {

// A small euro tariff from 2000 on: a general practitioner (speciality 1,
// zone 1, convention 1) and a nurse (speciality 24), rate 70 % for the
// ordinary coverage 00100 and 100 % for the ALD coverage 10100; KC at 2.00,
// whose coefficient 60 or more is exonerated. The out-of-pathway majoration
// is the shipped rule (40 % "Hors parcours - S" from 2009), its ceiling 10 %
// of the price of C: 2.30.
inline void RemplirTarifExemple(data::BasesDonnees& b) {
  for (const char* t : {"tauremb1", "prestadiv", "prestations", "prixprestE", "prixdepE", "saisie_actesE"})
    b.executer(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
  b.executer(QStringLiteral("delete from parametres where nom in ('ACTE_HP', 'TAUX_UNCAM')"));
  b.executer(QStringLiteral("insert into parametres (nom, valeur) values ('ACTE_HP', 'C'), ('TAUX_UNCAM', '1000')"));
  const QVariant debut = b.valeurDate(QDate(2000, 1, 1));
  const QVariant fin = b.valeurDate(QDate(2099, 12, 31));
  const QVariant nul(QMetaType::fromType<QString>());
  for (const char* typeps : {"R", "A"}) {
    b.executer(QStringLiteral("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                              "ald, accident, prest, tauxremb, justifexo) values (0, ?, ?, 1, ?, '00100', ?, ?, ?, "
                              "?, 0)"),
               {debut, fin, QString::fromLatin1(typeps), nul, nul, nul, *typeps == 'R' ? 70 : 60});
    b.executer(QStringLiteral("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, "
                              "ald, accident, prest, tauxremb, justifexo) values (0, ?, ?, 1, ?, '10100', ?, ?, ?, "
                              "100, 4)"),
               {debut, fin, QString::fromLatin1(typeps), nul, nul, nul});
  }
  for (const char* acte : {"C", "CS", "V", "KC", "AMI", "AIS", "PAV", "IK", "IFA", "HN", "ADC"}) {
    b.executer(QStringLiteral("insert into prestadiv (codeprestation, trtheorRGA) values (?, 70)"),
               {QString::fromLatin1(acte)});
    b.executer(QStringLiteral("insert into prestations (code) values (?)"), {QString::fromLatin1(acte)});
  }
  const struct {
    int specia;
    const char* acte;
    double prix;
  } prix[] = {{1, "C", 23.0}, {1, "CS", 33.333}, {1, "V", 33.0}, {1, "KC", 2.0}, {1, "PAV", 0.0}, {1, "HN", 0.0},
              {24, "AMI", 3.15}, {24, "AIS", 2.05}};
  for (const auto& p : prix)
    b.executer(QStringLiteral("insert into prixprestE (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                              "majornuit, majordjf, debutvalid, finvalid) values (?, ?, 1, 1, ?, ?, 35, 19.06, ?, ?)"),
               {p.specia, QString::fromLatin1(p.acte), p.prix, p.prix, debut, fin});
  b.executer(QStringLiteral("insert into prixdepE (specia, convention, zonetarif, indemid, indemif, indemifa, prixik, "
                            "prixikm, prixiks, debutvalid, finvalid) values (24, 1, 1, 2.5, 2.5, 2.5, 0.35, 0.5, 0.61, "
                            "?, ?)"),
             {debut, fin});
  // The general practitioner's act list: C and V at their price, the night
  // supplement for the AME share.
  const struct {
    const char* saisi;
    double prix;
  } liste[] = {{"C", 23.0}, {"V", 33.0}, {"PAV", 0.0}, {"NUIT", 35.0}};
  for (const auto& a : liste)
    b.executer(QStringLiteral("insert into saisie_actesE (specialite, acte_saisi, acte, coef_autorise, prix_acte) "
                              "values ('1', ?, ?, 1, ?)"),
               {QString::fromLatin1(a.saisi), QString::fromLatin1(a.saisi), a.prix});
}

}  // namespace velorand::outils::test
