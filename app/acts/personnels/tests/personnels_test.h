/*
 * Prepares a context with a reference, open bases, a practitioner card and a dated care sheet, on
 * which the act tests run. Ouvrir must run before the helpers, since they write to the bases and
 * the sheet it sets up. The slot helpers fill one numbered act slot, and ligne then ties slot
 * numbers to an entry line; they return references into the sheet, so a test can go on setting
 * fields in place. The parameterised class does the opening in SetUp, once per engine.
 */
#pragma once
// Fixture of the personal act lists: the acts area's reference fixture with a
// few more acts and a modifier, real bases, a practitioner (idps 20) of
// speciality 01 and helpers to fill the care sheet's slots and lines.

#include "acts/tests/referentiel_test.h"
#include "sheet/etat_feuille.h"
#include "data/praticiens.h"
#include "data/tests/praticien_test.h"

#include <QSqlQuery>

namespace velorand::acts::test {

inline const std::string kReferentielPersonnels = std::string(kReferentielTest) +
                                                  "acte|GGGG007|1|20200101||1|1|N|N|0|N||Court G|Long G|\n"
                                                  "activite|GGGG007|1|Activité 1|1|ADE||N|N|0|*|0|0\n"
                                                  "prix|GGGG007|1|0|1|20200101|2880|0\n"
                                                  "modificateur|M|Majoré|0|1000|N|T|0|0\n";

class AvecActesPersonnels : public AvecReferentielCCAM {
 protected:
  // The engine is a parameter, so a test class chooses it when it opens the bases.
  void Ouvrir(data::Moteur moteur) {
    Referentiel(kReferentielPersonnels);
    OuvrirBases(moteur);
    ctx->cartes.cps = data::CartePraticienDemo();
    // Situation 1 is the one filled here: its field list is padded to 20 entries so that field 13,
    // the speciality, exists before it is changed.
    ctx->cartes.cps.situec = 1;
    while (ctx->cartes.cps.situcps[1].champ.size() < 20) ctx->cartes.cps.situcps[1].champ.append(QByteArray());
    data::test::changerChamp(ctx->cartes.cps, 1, 13, QStringLiteral("01"));
    ctx->cartes.praticien.idpscourant = 20;
    // A fixed date, on which the line date falls back when a line has no readable date of its own.
    ctx->feuille.facfse.datfse = QDate(2025, 3, 10);
  }
  QSqlQuery sql(const QString& texte, const QVariantList& valeurs = {}) { return ctx->bases->executer(texte, valeurs); }
  qint64 compter(const QString& texte, const QVariantList& valeurs = {}) {
    return data::test::compter(*ctx->bases, texte, valeurs);
  }
  // A personal CCAM tariff row.
  void tarif(qint32 idps, const QString& code, double montant, bool perso = true,
             const QString& activite = QStringLiteral("1"), int frequence = 0) {
    sql(QStringLiteral("insert into CCAM_Praticien (idps, code_acte, activite, phase, libelle, libelle_long, montant, "
                       "acteperso, frequence) values (?, ?, ?, '0', ?, ?, ?, ?, ?)"),
        {idps, code, activite, QStringLiteral("Lib ") + code, QStringLiteral("Long ") + code, montant, perso ? 1 : 0,
         frequence});
  }
  // An NGAP act slot.
  sheet::prestation_facturee& ngap(int k, const QString& code, qint64 centimes) {
    // The slot is reset first, so nothing from an earlier use of the same slot number leaks into
    // the test.
    sheet::prestation_facturee& p = ctx->feuille.facfse.prest[k];
    p = sheet::prestation_facturee{};
    p.presta = code;
    p.montantpaye = Montant::DepuisCentimes(centimes);
    p.quantite = p.coefficient = Decimal::Entier(1);
    return p;
  }
  // A CCAM act slot.
  sheet::prestation_facturee& ccam(int k, const QString& code, qint64 centimes) {
    // Starts from the NGAP slot, so quantity and coefficient are 1 here too. The regroupement
    // carries a trailing blank, which recording is expected to trim to "ADE".
    sheet::prestation_facturee& p = ngap(k, code, centimes);
    p.prestaCCAM = true;
    p.activiteCCAM = QStringLiteral("1");
    p.phasetraitementCCAM = QStringLiteral("0");
    p.regroupementCCAM = QStringLiteral("ADE ");
    return p;
  }
  // Line `l`: its text and slots.
  sheet::lignesaisie& ligne(int l, const QString& texte, std::initializer_list<qint16> emplacements,
                     const QString& date = QStringLiteral("10/03/2025")) {
    sheet::lignesaisie& s = ctx->feuille.saisiefse[l];
    s = sheet::lignesaisie{};
    s.prestasaisie = texte;
    s.datesaisie = date;
    // Slot numbers go in from index 0 in the order given; the remaining entries keep their
    // default.
    int i = 0;
    for (qint16 k : emplacements) s.prestfac[i++] = k;
    return s;
  }
};

// The same on each engine (the test's parameter).
class AvecActesPersonnelsMoteurs : public AvecActesPersonnels, public ::testing::WithParamInterface<data::Moteur> {
 protected:
  void SetUp() override {
    AvecActesPersonnels::SetUp();
    Ouvrir(GetParam());
  }
};

}  // namespace velorand::acts::test
