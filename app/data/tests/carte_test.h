/*
 * Builds a fixed card holding one insured and two beneficiaries, returned by value so that a test
 * can alter its copy without touching another's. The second beneficiary starts as a copy of the
 * first, then differs field by field.
 */
#pragma once
// A demo Vitale card built by hand (the demo family card's insured and child).
#include "data/carte_vitale.h"

namespace velorand::data::test {

inline CarteVitale carteFamille() {
  CarteVitale c;
  c.disposition = 2;
  c.assure.serie = QStringLiteral("99000000000000000001");
  c.assure.typeimmat = QStringLiteral("01");
  c.assure.nir = QStringLiteral("2850399123456");
  // The key follows from the number: 2850399123456 modulo 97 is 75, and 97 - 75 = 22. Change both
  // together, here and in emma's certified pair.
  c.assure.cle = QStringLiteral("22");
  c.assure.regime = QStringLiteral("01");
  c.assure.caisse = QStringLiteral("999");
  c.assure.centre = QStringLiteral("9999");
  c.assure.codegestion = QStringLiteral("10");
  c.assure.finvalidite = QStringLiteral("20351231");
  BeneficiaireVitale emma;
  emma.nomusuel = emma.nompatronymique = QStringLiteral("DEMOFAMILLE");
  emma.prenom = QStringLiteral("Emma");
  emma.adresse[0] = QStringLiteral("12 RUE DE LA DEMONSTRATION");
  emma.adresse[1] = QStringLiteral("BATIMENT B");
  emma.adresse[4] = QStringLiteral("99999 VILLE-DEMO");
  emma.nircertifie = QStringLiteral("2850399123456");
  emma.clenircertifie = QStringLiteral("22");
  emma.datecertification = QStringLiteral("20200101");
  emma.naissance = QStringLiteral("19850315");
  emma.rang = QStringLiteral("1");
  emma.qualite = QStringLiteral("00");
  emma.percc = {{QStringLiteral("202001010000"), QStringLiteral("202612310000"), QStringLiteral("4"), QStringLiteral("0100")}};
  emma.mutuelles = {{QStringLiteral("99990001"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("7"),
                     QStringLiteral("TIERSDEMO"), QStringLiteral("1")}};
  emma.perdmut = {{QStringLiteral("202001010000"), QStringLiteral("203512310000")}};
  // Copied once emma is complete: whatever is not overwritten below, such as the names, address
  // and percc, stays hers.
  BeneficiaireVitale lucas = emma;
  lucas.prenom = QStringLiteral("Lucas");
  lucas.nircertifie = QString();
  lucas.naissance = QStringLiteral("20150620");
  lucas.qualite = QStringLiteral("06");
  // Without these two clears the copy would keep emma's mutuelles and perdmut entries.
  lucas.mutuelles.clear();
  lucas.perdmut.clear();
  c.benef = {emma, lucas};
  return c;
}

}  // namespace velorand::data::test
