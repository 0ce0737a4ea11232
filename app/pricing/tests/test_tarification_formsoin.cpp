// The care-sheet form priced for real, without a window: the boxes of the
// form reach the rates, the amounts follow every change they depend on, each
// act takes the coverage of its date, a row clicked into is priced, the flat
// contribution reaches the totals.
#include "caresheet/formsoin/tests/crochets_test.h"
#include "pricing/remboursements_feuille.h"
#include "pricing/tarification_feuille.h"
#include "records/documents/modeles_documents.h"
#include "rules/parcours/calcul_parcours.h"
#include "velorand_dossiers.h"

#include <QFile>
#include <QSqlQuery>

using namespace velorand;
using namespace velorand::caresheet::formsoin::test;

namespace {

// The form with the pricing the program gives it.
class TarificationFormsoin : public CrochetsFeuille {
 protected:
  TarificationFormsoin() { pricing::BrancherTarificationFeuille(ctx.services); }
  // A nurse's C at 25,00 typed on line 0 for a regime-4 patient in situation
  // 0401, the card read; its slot.
  const sheet::prestation_facturee& acteInfirmierSncf() {
    b->executer(N("insert into prestations (code) values ('C')"));
    for (const char* table : {"prixprest", "prixpreste"})
      b->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                                 "debutvalid, finvalid) values (24, 'C', 1, 1, 25, 25, ?, ?)")
                      .arg(N(table)),
                  {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(2099, 12, 31))});
    SSVbloc situation;
    situation.champ = QList<QByteArray>(16);
    situation.champ[12] = "1";   // the convention
    situation.champ[13] = "24";  // a nurse
    situation.champ[14] = "1";   // the tariff zone
    ctx.cartes.cps.situcps = {SSVbloc{}, situation};
    ctx.cartes.cps.situec = 1;
    ctx.cartes.praticien.categoriepraticien = N("A");
    ctx.cartes.vitale.assure.regime = N("04");
    BeneficiaireVitale beneficiaire;
    beneficiaire.codeSituation = N("0401");
    ctx.cartes.vitale.benef = {beneficiaire};
    ctx.cartes.benec = 1;
    ctx.cartes.vitalelue = true;
    ctx.feuille.facfse.ident.fsevalid = N("O");
    taper(0, N("c"));
    controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
    return slot(position(0, 0));
  }
};

}  // namespace

// The SNCF boxes reach the rates: a regime-4 patient in situation 0401 has a
// auxiliary's act at 100 % only when the prescription comes from an SNCF doctor.
TEST_F(TarificationFormsoin, LaCasePrescriptionSncfAtteintLeTaux) {
  const sheet::prestation_facturee& c = acteInfirmierSncf();
  ASSERT_GT(position(0, 0), 0);
  const auto taux = [&](bool prescriptionSncf) {
    modele.definirValeur(N("Check5"), prescriptionSncf ? 1 : 0);
    crochets().CalculerRemboursements();
    return c.tauxremb;
  };
  EXPECT_EQ(taux(true), 100);
  EXPECT_NE(taux(false), 100);
}

// The same act typed before the box is ticked: the click alone prices it
// again, its AMO part follows the rate both ways.
TEST_F(TarificationFormsoin, LaCasePrescriptionSncfCliqueeRecalculeLActeDejaTape) {
  const sheet::prestation_facturee& c = acteInfirmierSncf();
  ASSERT_GT(position(0, 0), 0);
  const int theorique = c.tauxremb;
  const Montant partTheorique = c.rembamo;
  ASSERT_NE(theorique, 100);
  ASSERT_GT(c.montantpaye, partTheorique);
  modele.definirValeur(N("Check5"), 1);
  EXPECT_EQ(c.tauxremb, 100);
  EXPECT_EQ(c.rembamo, c.montantpaye);
  modele.definirValeur(N("Check5"), 0);
  EXPECT_EQ(c.tauxremb, theorique);
  EXPECT_EQ(c.rembamo, partTheorique);
}

// The prescriber speciality chosen in the form's combo reaches the rates of a
// pharmacist's act: a regime-5 patient in 00550 is paid the theoretical rate
// only for a prescriber whose speciality opens it, and a regime-4 patient in
// 0401 is paid 100 % for a listed specialist.
TEST_F(TarificationFormsoin, LaSpecialiteDuPrescripteurAtteintLeTaux) {
  // A pharmacist's PH7, its theoretical rate 65.
  b->executer(N("insert into prestations (code) values ('PH7')"));
  b->executer(N("delete from prestadiv where codeprestation = 'PH7'"));
  b->executer(N("insert into prestadiv (codeprestation, trtheorRGA) values ('PH7', 65)"));
  b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, acte_equiv, prix_acte) values "
                             "('ALL', 'PH7', 'PH7', 'PH7', 10)")
                  .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro)));
  caresheet::ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3, true);
  b->executer(N("delete from specialites"));
  b->executer(N("insert into specialites (code, libelle, ouvratp) values (1, 'Médecine générale', 0)"));
  b->executer(N("insert into specialites (code, libelle, ouvratp) values (19, 'Chirurgie dentaire', 1)"));
  crochets().ChargeListesSpecialites();
  SSVbloc situation;
  situation.champ = QList<QByteArray>(16);
  situation.champ[13] = "50";  // a pharmacist
  ctx.cartes.cps.situcps = {SSVbloc{}, situation};
  ctx.cartes.cps.situec = 1;
  ctx.cartes.praticien.categoriepraticien = N("H");
  BeneficiaireVitale beneficiaire;
  beneficiaire.codeALD = N("0");
  carteLue({beneficiaire});
  modele.definirTexte(N("saiprescripteur(0)"), N("01/03/2025"));
  taper(0, N("ph7"));
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  ASSERT_EQ(slot(position(0, 0)).presta, N("PH7"));
  const QStringList& specialites = modele.c(N("speciaprescrip")).elements;
  // Rate -1 (not reimbursed) leaves the act at 0.
  const struct {
    const char *regime, *situation, *specialite;
    int taux;
  } cas[] = {
      {"05", "0550", "Chirurgie dentaire", 65},  // its row opens the RATP rate
      {"05", "0550", "Médecine générale", 0},
      {"05", "0550", nullptr, 0},
      {"04", "0401", "Chirurgie dentaire", 100},  // a listed specialist
      {"04", "0401", "Médecine générale", 65},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(std::string(k.regime) + " " + k.situation + " " + (k.specialite ? k.specialite : "-"));
    ctx.cartes.vitale.assure.regime = N(k.regime);
    ctx.cartes.vitale.benef[0].codeSituation = N(k.situation);
    modele.definirIndex(N("speciaprescrip"), k.specialite ? static_cast<int>(specialites.indexOf(N(k.specialite))) : -1);
    crochets().CalculerRemboursements();
    EXPECT_EQ(slot(position(0, 0)).tauxremb, k.taux);
  }
}

// The prescriber speciality list reaches the rates: a regime-4 patient in
// situation 0401 has an auxiliary's act at 100 % when the prescriber's
// speciality chosen there is in list 1 of T20X; the first entry never counts.
TEST_F(TarificationFormsoin, LaListeDesSpecialitesDuPrescripteurAtteintLeTaux) {
  b->executer(N("delete from specialites"));
  b->executer(N("insert into specialites (code, libelle, ouvratp) values (1, 'Médecine générale', 0)"));
  b->executer(N("insert into specialites (code, libelle, ouvratp) values (7, 'Gynécologie', 0)"));
  b->executer(N("insert into specialites (code, libelle, ouvratp) values (30, 'Ophtalmologie', 1)"));
  b->executer(N("insert into T20X (notable, specia) values (1, 7)"));
  crochets().ChargeListesSpecialites();
  acteInfirmierSncf();
  ASSERT_GT(position(0, 0), 0);
  const auto indice = [&](int specialite) {
    const QList<QVariant>& donnees = modele.c(N("speciaprescrip")).donnees;
    for (int i = 0; i < donnees.size(); ++i)
      if (donnees[i].toInt() == specialite) return i;
    return -1;
  };
  const auto taux = [&](int specialite) {
    modele.definirIndex(N("speciaprescrip"), indice(specialite));
    crochets().CalculerRemboursements();
    return slot(position(0, 0)).tauxremb;
  };
  ASSERT_GT(indice(7), 0);
  EXPECT_EQ(taux(7), 100);
  EXPECT_NE(taux(30), 100);
  EXPECT_NE(taux(-1), 100);
}

// The amounts follow every change they depend on, through the real
// computation: the line typed, an option of the sheet, the patient and the
// sheet's date.
TEST_F(TarificationFormsoin, LesMontantsSuiventChaqueChangement) {
  b->executer(N("insert into prestations (code) values ('C')"));
  for (const char* table : {"prixprest", "prixpreste"})
    b->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                               "majornuit, majordjf, debutvalid, finvalid) values (1, 'C', 1, 1, 23, 23, 35, 19.06, ?, ?)")
                    .arg(N(table)),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(2099, 12, 31))});
  generaliste();
  BeneficiaireVitale assure, enfant;
  assure.codeALD = N("0");
  assure.codeSituation = N("0100");
  enfant.codeALD = N("0");
  enfant.codeSituation = N("0102");  // a situation the rate table takes at 100 %
  carteLue({assure, enfant});
  situation0102ACentPourCent();

  // The line typed.
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  sheet::prestation_facturee& c = ctx.feuille.facfse.prest[static_cast<std::size_t>(position(0, 0))];
  EXPECT_EQ(c.baseremb, Montant::DepuisCentimes(2300));
  const qint16 taux = c.tauxremb;

  // The sheet's date (the rights and travel allowances are read at it): a
  // date recomputes, a text that is not one yet does not.
  c.baseremb = Montant();
  modele.definirTexte(N("datefds"), N("10/02/202"));
  EXPECT_EQ(c.baseremb, Montant());
  modele.definirTexte(N("datefds"), N("10/02/2025"));
  EXPECT_EQ(c.baseremb, Montant::DepuisCentimes(2300));

  // An option: maternity pays the act at 100 %.
  modele.definirValeur(N("mater"), 1);
  EXPECT_EQ(c.tauxremb, 100);
  modele.definirValeur(N("mater"), 0);
  EXPECT_EQ(c.tauxremb, taux);

  // The patient: another beneficiary confirmed, another coverage.
  ctx.cartes.benec = 2;
  controleur->RecalculerFeuille();
  EXPECT_EQ(ctx.feuille.saisiefse[0].couvertureligne.situation, N("0102"));
}

// Each act is priced on the coverage of its own date: a card whose rights
// change in the middle of the sheet gives each line the rate of the period
// its date falls in. A rights period the card cannot give as a date is told
// once, and the sheet keeps the coverage the card reading left.
TEST_F(TarificationFormsoin, ChaqueActePrendLaCouvertureDeSaDate) {
  b->executer(N("insert into prestations (code) values ('C')"));
  generaliste();
  ctx.cartes.positions.dispositionvitale = 2;
  BeneficiaireVitale assure;
  assure.codeALD = N("0");
  assure.codeSituation = N("0100");
  assure.percc = {{N("20250101"), N("20250228"), N("0"), N("0100")}, {N("20250301"), QString(), N("0"), N("0102")}};
  carteLue({assure});
  situation0102ACentPourCent();
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
  taper(1, N("c"));
  controleur->TraiterToucheLigneActes(1, caresheet::touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  ASSERT_GT(position(1, 0), 0);
  ctx.feuille.saisiefse[0].datesaisie = N("20/02/2025");
  ctx.feuille.saisiefse[1].datesaisie = N("05/03/2025");
  crochets().CalculerRemboursements();
  const auto couverture = [&](int l) {
    const sheet::lignesaisie& ligne = ctx.feuille.saisiefse[static_cast<std::size_t>(l)];
    return ligne.couvertureligne.ald + ligne.couvertureligne.situation;
  };
  EXPECT_EQ(couverture(0), N("00100"));
  EXPECT_EQ(couverture(1), N("00102"));
  EXPECT_NE(slot(position(0, 0)).tauxremb, 100);
  EXPECT_EQ(slot(position(1, 0)).tauxremb, 100);
  EXPECT_TRUE(boites.questions().empty());

  // A period end that is not a date.
  ctx.cartes.vitale.benef[0].percc[0].fin = N("2025XX28");
  ctx.cartes.vitale.benef[0].codeSituation = N("0102");
  crochets().CalculerRemboursements();
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.contains(N("2025XX28")));
  EXPECT_EQ(couverture(0), N("00102"));
  EXPECT_EQ(slot(position(0, 0)).tauxremb, 100);
}

namespace {

// C at 23.00 and V at 150.00 for the general practitioner, PAV at 0, and a
// card whose situation 0104 the rate table pays at 100 % (justification 3).
class MontantsFeuille : public TarificationFormsoin {
 protected:
  MontantsFeuille() {
    for (const auto& [code, prix] : {std::pair{"C", 23.0}, std::pair{"V", 150.0}, std::pair{"PAV", 0.0}}) {
      b->executer(N("insert into prestations (code) values (?)"), {N(code)});
      if (N(code) != N("C"))  // C is in the personal act list already
        b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', ?, ?, ?)")
                      .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro)),
                  {N(code), N(code), prix});
      for (const char* table : {"prixprest", "prixpreste"})
        b->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                                   "majornuit, majordjf, debutvalid, finvalid) values (1, ?, 1, 1, ?, ?, 35, 19.06, ?, ?)")
                        .arg(N(table)),
                    {N(code), prix, prix, b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(2099, 12, 31))});
    }
    caresheet::ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3, true);
    generaliste();
    BeneficiaireVitale assure;
    assure.codeALD = N("0");
    assure.codeSituation = N("0104");
    carteLue({assure});
    b->executer(N("insert into tauremb1 (numero, debutvalid, finvalid, regimepat, typeps, codecouverture, tauxremb, "
                  "justifexo) values (0, ?, ?, 1, 'R', '00104', 100, 3)"),
                {b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(3999, 12, 31))});
    modele.definirValeur(N("tpamo"), 1);
  }
};

}  // namespace

// A row clicked into (not reached by the arrow keys) takes today's date when
// its act box gets the focus, so the act typed there is priced.
TEST_F(MontantsFeuille, UneLigneCliqueePrendLaDateDuJour) {
  taper(0, N("c"));
  modele.donnerFocus(N("cp(1)"));  // the click: line 0 is bound on the way
  EXPECT_EQ(modele.c(N("datact(1)")).texte, N("10/03/2025"));
  EXPECT_EQ(ctx.feuille.saisiefse[1].datesaisie, N("10/03/2025"));
  taper(1, N("c"));
  modele.donnerFocus(N("cp(0)"));
  ASSERT_GT(position(1, 0), 0);
  const sheet::prestation_facturee& c = slot(position(1, 0));
  EXPECT_EQ(c.baseremb, Montant::DepuisCentimes(2300));
  EXPECT_EQ(c.tauxremb, 100);
  EXPECT_EQ(c.rembamo, Montant::DepuisCentimes(2300)) << "the AMO share of the act";
  // A dated row keeps its date.
  modele.definirTexte(N("datact(2)"), N("01/03/2025"));
  modele.donnerFocus(N("cp(2)"));
  EXPECT_EQ(ctx.feuille.saisiefse[2].datesaisie, N("01/03/2025"));
}

// A row clicked into and left without an act keeps the date it took: the
// act typed on the row after it is priced, and counted in the sheet's
// totals like the one before it.
TEST_F(MontantsFeuille, UnActeApresUneLigneDateeSansActeCompteAuxTotaux) {
  taper(0, N("c"));
  modele.donnerFocus(N("cp(1)"));
  modele.donnerFocus(N("cp(2)"));
  taper(2, N("c"));
  modele.donnerFocus(N("cp(0)"));
  ASSERT_FALSE(ctx.feuille.saisiefse[1].datesaisie.isEmpty());
  ASSERT_TRUE(ctx.feuille.saisiefse[1].prestasaisie.isEmpty());
  ASSERT_GT(position(2, 0), 0);
  const sheet::prestation_facturee& c = slot(position(2, 0));
  EXPECT_EQ(c.baseremb, Montant::DepuisCentimes(2300));
  EXPECT_EQ(c.rembamo, Montant::DepuisCentimes(2300));
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(5000));
  EXPECT_EQ(ctx.feuille.totalamo, Montant::DepuisCentimes(4600));
  EXPECT_EQ(ctx.feuille.facfse.mtdu, Montant::DepuisCentimes(400));
  EXPECT_EQ(modele.c(N("Montantregle")).texte, L("4,00"));
}

// A coverage box changed with a complementary amount forced by hand: the
// Yes/No box asks before it is cleared, with no icon.
TEST_F(MontantsFeuille, LaQuestionDuMontantComplementaireForceNAPasDIcone) {
  taper(0, N("c"));
  modele.donnerFocus(N("cp(1)"));
  ASSERT_GT(position(0, 0), 0);
  sheet::prestation_facturee& c = ctx.feuille.facfse.prest[static_cast<std::size_t>(position(0, 0))];
  c.rembcomp = Montant::DepuisCentimes(500);
  c.rembcompforce = true;
  ctx.cartes.praticien.utilisationSTS = true;
  // A contract typed by hand, its convention known.
  b->executer(N("insert into mutuelles4 (numcontrat, typecontrat, specialite) values ('C1', 0, 1)"));
  QSqlQuery convention = b->executer(N("select max(numero) from mutuelles4"));
  ASSERT_TRUE(convention.next());
  ctx.complementaires.contratcourant.numero = N("C1");
  ctx.complementaires.numeroconvention = convention.value(0).toInt();
  ctx.feuille.facfse.cc.contrat = N("C1").leftJustified(10);
  ctx.feuille.facfse.cc.modegestion = 1;
  ctx.feuille.facfse.mutuelleforcee = true;
  modele.definirValeur(N("tpcomp"), 1);
  ASSERT_TRUE(modele.estCoche(N("tpcomp")));
  ASSERT_TRUE(c.rembcompforce);
  const std::size_t avant = boites.questions().size();
  const QStringList situationsAvant = modele.c(N("listmt")).elements;
  boites.repondre(Dialogues::Non);
  modele.definirValeur(N("mater"), 1);
  // The treating-doctor list is filled again by the click; it does not ask
  // on its own: the question comes once.
  ASSERT_NE(modele.c(N("listmt")).elements, situationsAvant);
  ASSERT_EQ(boites.questions().size(), avant + 1);
  const auto& q = boites.questions()[avant];
  EXPECT_EQ(q.texte, N("Réinitialisation montant complémentaire forcé ? 5,00"));
  EXPECT_EQ(q.icone, Dialogues::Icone::Aucune);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(c.rembcomp, Montant::DepuisCentimes(500)) << "No keeps it";
}

// Under the care pathway, binding a line prices the sheet: a line of a
// reloaded draft shows its amounts without anything else being typed.
TEST_F(MontantsFeuille, UneLigneDuBrouillonEstTarifeeSousLeParcours) {
  ctx.cartes.praticien.specialiteparcours = true;
  for (int i = 0; i < 2; ++i) {
    sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(i)];
    l.prestasaisie = N("C");
    l.datesaisie = N("10/03/2025");
    controleur->AfficherLigneBrouillon(i, i);
  }
  // The second line changes no pathway situation offered: only the binding prices it.
  ASSERT_GT(position(1, 0), 0);
  EXPECT_EQ(slot(position(1, 0)).rembamo, Montant::DepuisCentimes(2300));
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(5000));
}

// The flat contribution on the form: the act bears it in its slot, so the
// totals, the amount offered in Montantregle and forcagebaseAMO (from the
// sheet's second computation on) all see the forced AMO amount.
TEST_F(MontantsFeuille, LaParticipationForfaitaireAtteintLesTotauxEtLEnregistrement) {
  velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n[options]\nniveauPAV=4\n");
  taper(0, N("v+pav"));
  modele.donnerFocus(N("cp(1)"));
  ASSERT_GT(position(0, 1), 0);
  const sheet::prestation_facturee& v = slot(position(0, 0));
  EXPECT_EQ(v.rembamo, Montant::DepuisCentimes(13200)) << "150.00 at 100 % less 18.00";
  EXPECT_TRUE(caresheet::ContientForcage5(ctx.feuille.facfse, position(0, 0)));
  EXPECT_EQ(ctx.feuille.facfse.mtdu, Montant::DepuisCentimes(1800));
  EXPECT_EQ(modele.c(N("Montantregle")).texte, L("18,00"));
  controleur->RecalculerFeuille();
  EXPECT_TRUE(crochets().forcagebaseAMO());
  EXPECT_EQ(v.rembamo, Montant::DepuisCentimes(13200));
  EXPECT_TRUE(boites.questions().empty()) << "level 4: no message";
}

// "Hors parcours - S" chosen in the situation list: the out-of-pathway
// majoration of T14, at most the ceiling (10 % of CS), lowers the AMO amount.
// The receipt of that sheet, a fee of 25.00 over a tariff of 23.00: the act
// row, the sub-total, the total and the summary give one patient share, the
// sheet's, and the fee says its exceeding.
TEST_F(TarificationFormsoin, HorsParcoursBaisseLeMontantAMOSurLaFeuilleEtSaQuittance) {
  b->executer(N("delete from prestations where code in ('C', 'CS')"));
  b->executer(N("insert into prestations (code, Type) values ('C', 'A')"));
  for (const char* table : {"T14", "T152", "T153", "T05BIS", "T18"}) b->executer(QStringLiteral("delete from %1").arg(N(table)));
  for (const char* table : {"prixprest", "prixpreste"}) {
    b->executer(QStringLiteral("delete from %1").arg(N(table)));
    for (const char* code : {"C", "CS"})
      b->executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                                 "debutvalid, finvalid) values (1, ?, 1, 1, 23, 23, ?, ?)")
                      .arg(N(table)),
                  {N(code), b->valeurDate(QDate(2000, 1, 1)), b->valeurDate(QDate(2099, 12, 31))});
  }
  b->executer(N("insert into T14 (natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, tauxhorsparcours) "
                "values ('M', 0, 0, '', '', 'Hors parcours - S', '', 30)"));
  // The ceiling as the practitioner's options loading works it out.
  ctx.parcours.plafondmtm =
      rules::parcours::ChargerParametresParcours(*b, ctx.parametres.suffixeeuro, QDate::currentDate());
  EXPECT_EQ(ctx.parcours.plafondmtm, Montant::DepuisCentimes(230));
  generaliste();
  ctx.cartes.praticien.specialiteparcours = true;
  BeneficiaireVitale assure;
  assure.naissance = N("19800101");
  assure.codeSituation = N("0102");
  situation0102ACentPourCent();
  carteLue({assure});
  modele.montrer(N("Panelparcours"), true);
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  const sheet::prestation_facturee& c = ctx.feuille.facfse.prest[static_cast<std::size_t>(position(0, 0))];
  ASSERT_GT(c.tauxremb, 0);
  EXPECT_EQ(modele.c(N("listmt")).texte, N("Indiquez la situation du patient"));
  const Montant avant = c.rembamo;
  EXPECT_EQ(c.mtm, Montant());
  const int hors = static_cast<int>(modele.c(N("listmt")).elements.indexOf(N("Hors parcours - S")));
  ASSERT_GE(hors, 0);
  modele.definirIndex(N("listmt"), hors);
  EXPECT_EQ(c.mtm, Montant::DepuisCentimes(230));
  EXPECT_EQ(c.rembamo, avant - Montant::DepuisCentimes(230));

  ASSERT_EQ(c.montantpaye, Montant::DepuisCentimes(2500));
  ASSERT_EQ(c.baseremb, Montant::DepuisCentimes(2300));
  const QString part = documents::FormatMontant((c.montantpaye - c.rembamo - c.rembcomp).valeur());
  ASSERT_EQ(part, documents::FormatMontant(Montant::DepuisCentimes(430).valeur())) << "25.00 - (23.00 - 2.30)";
  QFile livre(QString::fromStdString(velorand::testing::dossierSource() + "/data/modeles/modlrecu.rtf"));
  ASSERT_TRUE(livre.open(QIODevice::ReadOnly));
  const documents::SourceDocument s = documents::SourceFeuille(ctx, &modele);
  const QString recu = QString::fromLatin1(documents::FusionnerModele(
      livre.readAll(), documents::ValeursDocument(ctx, s.facture, s.patient, s.formsoin, QDate(2025, 3, 10)), true,
      N("modlrecu.rtf")));
  // A row of the acts table by its first cell: its cells.
  auto cellules = [&](const QString& premiere) {
    for (const QString& ligne : recu.split(N("\r\n"))) {
      const QStringList cs = ligne.split(N("\\cell"));
      if (cs.size() == 8 && cs[0].endsWith(u' ' + premiere)) {
        QStringList t;
        for (const QString& x : cs.mid(1, 6)) t << x.trimmed();
        return t;
      }
    }
    return QStringList();
  };
  EXPECT_EQ(cellules(N("10/03/2025")),
            (QStringList{{}, N("C"), documents::FormatCoefficient(Decimal::Entier(1)),
                         documents::FormatMontant(Decimal::Entier(23)),
                         documents::FormatMontant(Decimal::Entier(25)), documents::FormatMontant(Decimal::Entier(25))}))
      << recu.toStdString();
  EXPECT_EQ(cellules(N("Sous-total :")).value(5), part);
  EXPECT_EQ(cellules(N("Total")).value(5), part);
  EXPECT_TRUE(recu.contains(N("Part de l'assur\\'e9(e)\\cell\\pard\\plain\\intbl\\qr\\f0\\fs20 ") + part +
                            N(" \\'80\\cell")))
      << recu.toStdString();
  EXPECT_TRUE(recu.contains(N("Tarif unitaire\\cell Honoraires\\cell Part de l'assur\\'e9(e)\\cell")));
}

// "AME" accepted on the sheet makes the AME contract the sheet's
// complementary contract for the pricing too: the act's complementary share
// is the AME one, the act at its tariff (23.00) under a fee of 25.00.
TEST_F(MontantsFeuille, AMEAccepteeAtteintLaPartComplementaire) {
  ctx.complementaires.numcontratame = N("75500017");
  b->executer(N("insert into mutuelles4 (numcontrat, typecontrat, specialite) values ('75500017', 0, 1)"));
  // A situation the compulsory insurer pays at 70 %.
  ctx.cartes.vitale.benef[0].codeSituation = N("0100");
  taper(0, N("c"));
  controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
  ASSERT_GT(position(0, 0), 0);
  boites.repondre(Dialogues::Oui);
  modele.definirValeur(N("CASAME"), 1);
  ASSERT_FALSE(modele.c(N("CASAME")).actif);
  EXPECT_EQ(ctx.complementaires.contratcourant.numero, N("75500017"));
  const sheet::prestation_facturee& c = slot(position(0, 0));
  EXPECT_EQ(c.montantpaye, Montant::DepuisCentimes(2500));
  EXPECT_EQ(c.rembcomp, Montant::DepuisCentimes(2300));
}

// What the rates read of the beneficiary and of the lines: the birth date as
// dd/MM/yyyy (none for a text shorter than yyyyMMdd), the latest act date of
// the lines in use.
TEST_F(TarificationFormsoin, LesParametresLisentLaNaissanceEtLaDerniereDate) {
  ctx.cartes.benec = 1;
  const struct {
    const char* naissance;
    const char* lue;
  } naissances[] = {{"19800101", "01/01/1980"}, {"20011231", "31/12/2001"}, {"200112319", "31/12/2001"},
                    {"2001123", ""},           {"", ""},                     {"ABCDEFGH", "GH/EF/ABCD"}};
  for (const auto& c : naissances) {
    SCOPED_TRACE(c.naissance);
    BeneficiaireVitale beneficiaire;
    beneficiaire.naissance = QString::fromLatin1(c.naissance);
    ctx.cartes.vitale.benef = {beneficiaire};
    EXPECT_EQ(pricing::ParametresDepuisContexte(ctx, caresheet::CasesFormulaire{}).dateNaissance,
              QString::fromLatin1(c.lue));
  }
  auto& l = ctx.feuille.saisiefse;
  for (std::size_t i = 0; i < 4; ++i) l[i].prestasaisie = N("C");
  l[0].datesaisie = N("01/02/2026");
  l[1].datesaisie = N("15/03/2026");
  l[2].datesaisie = N("pas une date");
  l[3].datesaisie = N("10/03/2026");
  l[5].datesaisie = N("31/12/2026");  // after an undated line
  EXPECT_EQ(pricing::ParametresDepuisContexte(ctx, caresheet::CasesFormulaire{}).dateDernierActe, QDate(2026, 3, 15));
}

// The latest act date, one rule for the form, its rights and the pricing:
// lines read from 0 up to the first undated one, with or without an act,
// each later date taking over; 01/01/1900 when line 0 has no date.
TEST_F(TarificationFormsoin, LaDerniereDateDActeEstLaMemePourLeFormulaireEtLaTarification) {
  modele.definirTexte(N("datefds"), N("15/06/2026"));
  const struct {
    const char* nom;
    std::vector<std::pair<const char*, const char*>> lignes;  // act, date ("" undated)
    QDate attendue;
  } cas[] = {
      {"an undated line ends the reading", {{"c", "01/03/2026"}, {"c", ""}, {"c", "10/03/2026"}}, QDate(2026, 3, 1)},
      {"line 0 undated", {{"c", ""}, {"c", "10/03/2026"}}, QDate(1900, 1, 1)},
      {"a dated line without act counts", {{"c", "01/03/2026"}, {"", "05/03/2026"}, {"c", "02/03/2026"}},
       QDate(2026, 3, 5)},
      {"an act after a dated line without act", {{"c", "01/03/2026"}, {"", "10/03/2026"}, {"c", "15/03/2026"}},
       QDate(2026, 3, 15)},
      {"line 0 dated, no act typed yet", {{"", "01/06/2026"}}, QDate(2026, 6, 1)},
      {"no line dated", {}, QDate(1900, 1, 1)},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    controleur->InitialiserFeuilleSoins();  // line 0 takes today's date
    modele.definirTexte(N("datefds"), N("15/06/2026"));
    modele.definirTexte(N("datact(0)"), QString());
    for (std::size_t i = 0; i < k.lignes.size(); ++i) {
      const int r = static_cast<int>(i);
      const QString date = QString::fromLatin1(k.lignes[i].second);
      if (*k.lignes[i].first) {
        modele.donnerFocus(Indice(caresheet::formsoin::kCodesActes, r));  // an undated line takes today's date here
        taper(r, QString::fromLatin1(k.lignes[i].first));
      }
      modele.definirTexte(Indice(caresheet::formsoin::kDatesActes, r), date);
      ASSERT_EQ(ctx.feuille.saisiefse[i].datesaisie, date);
    }
    modele.donnerFocus(N("datefds"));
    caresheet::FormulaireCartesFormsoin formulaire(ctx, modele);
    EXPECT_EQ(formulaire.dateDernierActe(), k.attendue);
    EXPECT_EQ(pricing::ParametresDepuisContexte(ctx, caresheet::CasesFormulaire{}).dateDernierActe, k.attendue);
  }
}

// The rights of the sheet are those of that date: a child's share of a
// regime-93 mutuelle without period is open until 5844 days after the birth,
// counted to line 0's date, not to the sheet's.
TEST_F(TarificationFormsoin, LesDroitsDuPatientSontCeuxDeLaDerniereDateDActe) {
  ctx.cartes.positions = cards::PositionsDisposition(2);
  ctx.cartes.vitale.assure.regime = N("93");
  BeneficiaireVitale enfant;
  enfant.qualite = N("06");
  enfant.naissance = QDate(2026, 6, 1).addDays(-5844).toString(N("yyyyMMdd"));
  enfant.mutuelles = {QStringList(12)};
  carteLue({enfant});
  modele.definirTexte(N("datefds"), N("15/06/2026"));
  modele.definirTexte(N("datact(0)"), N("01/06/2026"));
  EXPECT_EQ(crochets().droitsComplementairesOuverts(), N("O"));
  controleur->AfficherDroitsPatient();
  EXPECT_EQ(modele.c(N("drmutuelle")).texte, N("DROITS OUVERTS"));
}
