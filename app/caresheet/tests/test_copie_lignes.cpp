// test-servers: postgres
// Copies of entry lines to the dates picked in the calendar: the lines they
// fill, their acts, supplements on Sundays, Saturdays and public holidays,
// the tariff change inside the span, prior agreements and justification
// codes, and the limits.
#include "../../data/tests/bases_test.h"

#include "caresheet/referentiel_ccam.h"
#include "caresheet/affectation.h"
#include "caresheet/copie_lignes.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/jours_feries.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "caresheet/tests/referentiel_vide.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class Copie : public ::testing::TestWithParam<Moteur> {
 protected:
  Copie() : b(GetParam()) {
    ctx.fichierinilocal = QString::fromStdString(b.espace().path("vlsoin.ini"));
    ctx.cartes.cps.situec = 1;
    SSVbloc situation;
    situation.champ = QList<QByteArray>(14);
    situation.champ[13] = "01";
    ctx.cartes.cps.situcps[1] = situation;
    ctx.feuille.facfse.aldfse = QStringLiteral("N");
    b->executer(QStringLiteral("insert into prestadiv (codeprestation, majnuit) values ('C', 'O'), ('K', 'O'), ('V', null)"));
    const QString acte = QStringLiteral(
        "insert into saisie_actes (specialite, acte_saisi, prix_acte, ancien_prix_acte, ANCIEN_PRIX_DATE_FIN) "
        "values (?, ?, ?, ?, ?)");
    const QVariant sans(QMetaType::fromType<double>());
    b->executer(acte, {QStringLiteral("1"), QStringLiteral("FERIE"), 19.06, sans, QVariant(QMetaType::fromType<QDate>())});
    b->executer(acte, {QStringLiteral("1"), QStringLiteral("C"), 26.5, 25.0, b->valeurDate(QDate(2025, 7, 10))});
    for (const QDate& d : {QDate(2025, 7, 14), QDate(2025, 11, 1)})
      b->insererSiAbsent(QStringLiteral("jourferies"), {QStringLiteral("dateferie")}, {b->valeurDate(d)});
  }

  // Types `texte` on line `ligne` dated `date`, bound as the form would bind it.
  void saisir(int ligne, const QList<ActeAnalyse>& actes, const QString& texte, const QString& date) {
    lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
    l.prestasaisie = texte;
    l.datesaisie = date;
    EntreesAffectation e;
    e.datefds = date;
    ASSERT_TRUE(AffecterLignePrestations(ctx, ligne, actes, e, ccam));
  }
  static ActeAnalyse acte(const char* code, double prix, const char* coefficient = "1") {
    ActeAnalyse a;
    a.codesaisi = QString::fromLatin1(code);
    a.prixunitaire = prix;
    a.coefficient = QString::fromLatin1(coefficient);
    return a;
  }
  const lignesaisie& ligne(int i) { return ctx.feuille.saisiefse[static_cast<std::size_t>(i)]; }
  const prestation_facturee& acteDe(int i, int k = 0) {
    return ctx.feuille.facfse.prest[static_cast<std::size_t>(ligne(i).prestfac[static_cast<std::size_t>(k)])];
  }
  static DemandeCopie demande(QList<QDate> dates, bool ferie = true, bool samedi = false) {
    DemandeCopie d;
    d.lignes[0] = {true, QStringLiteral("C")};
    d.dates = std::move(dates);
    d.supplementferie = ferie;
    d.supplementsamedi = samedi;
    return d;
  }

  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  velorand::test::ReferentielVide ccam;
};

}  // namespace

TEST_P(Copie, TroisDatesDontUnDimancheEtUnFerie) {
  saisir(0, {acte("C", 26.5)}, QStringLiteral("C"), QStringLiteral("07/07/2025"));
  ctx.feuille.saisiefse[0].lieuexec = 2;
  ctx.feuille.saisiefse[0].ald = QStringLiteral("O");
  // The tariff change of 10/07 lies inside the span: asked once, before any copy.
  boites.repondre(Dialogues::Oui);
  const QList<int> lignes = CopierLigneAuxDates(
      ctx, 0, demande({QDate(2025, 7, 9), QDate(2025, 7, 13), QDate(2025, 7, 14)}));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(lignes, (QList<int>{1, 2, 3}));

  const struct { const char* date; qint64 centimes; const char* complement; } attendus[] = {
      {"09/07/2025", 2500, " "},   // a Wednesday, before the tariff change: the old price
      {"13/07/2025", 4556, "F"},   // a Sunday: 26.50 + 19.06
      {"14/07/2025", 4556, "F"},   // a public holiday
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(attendus[i].date);
    EXPECT_EQ(ligne(i + 1).prestasaisie, QStringLiteral("C"));
    EXPECT_EQ(ligne(i + 1).datesaisie, QString::fromLatin1(attendus[i].date));
    EXPECT_EQ(ligne(i + 1).lieuexec, 2);
    EXPECT_EQ(ligne(i + 1).ald, QStringLiteral("N"));  // off the one-row grid: the sheet's
    EXPECT_EQ(acteDe(i + 1).presta, QStringLiteral("C"));
    EXPECT_EQ(acteDe(i + 1).montantpaye, Montant::DepuisCentimes(attendus[i].centimes));
    EXPECT_EQ(acteDe(i + 1).complementp, QString::fromLatin1(attendus[i].complement));
  }
  // Four billed acts in all, each in a slot of its own.
  EntreesTotaux entrees;
  entrees.utilisationSTS = true;
  CalculerTotauxFeuille(ctx, entrees);
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(2650 + 2500 + 4556 + 4556));
}

TEST_P(Copie, SamediEtOptions) {
  saisir(0, {acte("K", 2.15, "2/2"), acte("C", 26.5), acte("K", 2.15, "3/2")}, QStringLiteral("K2/2+C+K3/2"),
         QStringLiteral("20/10/2025"));
  // A Saturday without the Saturday option, then with it; a Saturday holiday with both: once.
  CopierLigneAuxDates(ctx, 0, demande({QDate(2025, 10, 25)}, true, false));
  EXPECT_EQ(acteDe(1, 1).complementp, QStringLiteral(" "));
  CopierLigneAuxDates(ctx, 0, demande({QDate(2025, 10, 25), QDate(2025, 11, 1)}, true, true));
  for (int i : {2, 3}) {
    SCOPED_TRACE(i);
    // The first act takes it whatever its divisor; a later act only with divisor 1.
    EXPECT_EQ(acteDe(i, 0).montantpaye, Montant::DepuisCentimes(215 + 1906));
    EXPECT_EQ(acteDe(i, 1).montantpaye, Montant::DepuisCentimes(2650 + 1906));
    EXPECT_EQ(acteDe(i, 1).complementp, QStringLiteral("F"));
    EXPECT_EQ(acteDe(i, 2).complementp, QStringLiteral(" "));
    EXPECT_EQ(acteDe(i, 2).montantpaye, Montant::DepuisCentimes(323));
  }
  // A weekday without the options: nothing added.
  CopierLigneAuxDates(ctx, 0, demande({QDate(2025, 10, 22)}, false, false));
  EXPECT_EQ(acteDe(4, 1).montantpaye, Montant::DepuisCentimes(2650));
  // Run twice on a line, the majoration is added once.
  AppliquerMajorationFerie(ctx, 2, Montant::DepuisCentimes(1906));
  EXPECT_EQ(acteDe(2, 1).montantpaye, Montant::DepuisCentimes(2650 + 1906));
}

TEST_P(Copie, OrdreDesLignesEtLigneZeroVide) {
  saisir(1, {acte("C", 26.5)}, QStringLiteral("C"), QStringLiteral("06/10/2025"));
  saisir(2, {acte("V", 30)}, QStringLiteral("V"), QStringLiteral("06/10/2025"));
  ctx.feuille.saisiefse[3].prestasaisie = QStringLiteral("   ");  // blank: not offered

  const auto d = PreparerCopieLigne(ctx, 1, DemandeCopie{});
  ASSERT_TRUE(d.has_value());
  EXPECT_TRUE(d->lignes[0].coche && d->lignes[1].coche);
  EXPECT_EQ(d->lignes[1].texte, QStringLiteral("V"));
  EXPECT_FALSE(d->lignes[2].coche);
  EXPECT_TRUE(d->lignes[2].texte.isEmpty());

  DemandeCopie choix = *d;
  choix.dates = {QDate(2025, 10, 7), QDate(2025, 10, 8)};
  // Line 0 is empty but never a target: the copies go from line 1 on.
  EXPECT_EQ(CopierLigneAuxDates(ctx, 1, choix), (QList<int>{4, 5, 6, 7}));
  EXPECT_TRUE(ligne(0).prestasaisie.isEmpty());
  EXPECT_TRUE(ligne(0).datesaisie.isEmpty());
  EXPECT_EQ(ligne(4).prestasaisie, QStringLiteral("C"));
  EXPECT_EQ(ligne(4).datesaisie, QStringLiteral("07/10/2025"));
  EXPECT_EQ(ligne(5).prestasaisie, QStringLiteral("V"));
  EXPECT_EQ(ligne(5).datesaisie, QStringLiteral("07/10/2025"));
  EXPECT_EQ(ligne(6).prestasaisie, QStringLiteral("C"));
  EXPECT_EQ(ligne(7).datesaisie, QStringLiteral("08/10/2025"));
  EXPECT_EQ(acteDe(7).presta, QStringLiteral("V"));
}

TEST_P(Copie, RefusEtOptionsDuFichier) {
  EXPECT_FALSE(PreparerCopieLigne(ctx, 0, DemandeCopie{}).has_value());
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte,
            QStringLiteral("Aucune prestation n'a été saisie dans cette ligne : on ne peut pas la recopier"));

  saisir(0, {acte("C", 26.5)}, QStringLiteral("C"), QStringLiteral("06/10/2025"));
  DemandeCopie precedente;
  precedente.supplementsamedi = true;
  // The options keep the previous copy's values unless the settings force them on.
  auto d = PreparerCopieLigne(ctx, 0, precedente);
  EXPECT_FALSE(d->supplementferie);
  EXPECT_TRUE(d->supplementsamedi);
  EcrireTexte(ctx.fichierinilocal, "general", "ajouteferie", QStringLiteral("1"));
  d = PreparerCopieLigne(ctx, 0, DemandeCopie{});
  EXPECT_TRUE(d->supplementferie);
  EXPECT_FALSE(d->supplementsamedi);
  EcrireTexte(ctx.fichierinilocal, "general", "samedicommeferie", QStringLiteral("1"));
  d = PreparerCopieLigne(ctx, 0, DemandeCopie{});
  EXPECT_TRUE(d->supplementferie && d->supplementsamedi);

  // Dates but nothing ticked.
  DemandeCopie rien = *d;
  rien.lignes[0].coche = false;
  rien.dates = {QDate(2025, 10, 7)};
  EXPECT_TRUE(CopierLigneAuxDates(ctx, 0, rien).isEmpty());
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Rien à recopier!!!"));
  // No date picked: nothing, no message.
  const std::size_t avant = boites.questions().size();
  rien.dates.clear();
  rien.lignes[0].coche = true;
  EXPECT_TRUE(CopierLigneAuxDates(ctx, 0, rien).isEmpty());
  EXPECT_EQ(boites.questions().size(), avant);
  EXPECT_TRUE(ligne(1).prestasaisie.isEmpty());
}

TEST_P(Copie, EntenteEtJustificationSelonLeModeFSE) {
  saisir(0, {acte("C", 26.5)}, QStringLiteral("C"), QStringLiteral("06/10/2025"));
  ctx.feuille.facfse.prest[1].ep = QStringLiteral("2");
  ctx.feuille.facfse.prest[1].datep = QStringLiteral("01/10/2025");
  ctx.feuille.facfse.prest[1].codjustif = 4;
  CopierLigneAuxDates(ctx, 0, demande({QDate(2025, 10, 7)}, false));
  EXPECT_EQ(acteDe(1).ep, QStringLiteral("2"));
  EXPECT_EQ(acteDe(1).datep, QStringLiteral("01/10/2025"));
  EXPECT_EQ(acteDe(1).codjustif, 4);
  // In FSE mode the justification code is re-derived from the slot's own
  // value; the prior agreement is always copied.
  ctx.feuille.facfse.ident.fsevalid = QStringLiteral("O");
  ctx.feuille.facfse.prest[1].codjustif = 7;
  ctx.feuille.facfse.prest[1].ep = QStringLiteral("3");
  CopierEntentePrealable(ctx, 1, 0);
  EXPECT_EQ(acteDe(1).ep, QStringLiteral("3"));
}

// A CCAM act is copied with its amounts, codes and forcing flags only: the
// divisor, the PAV forcing, the base and the unit price are the target
// slot's own, and its CCAM forcing list is emptied.
TEST_P(Copie, UnActeCCAMNeCopieQueSesChampsCCAM) {
  saisir(0, {acte("C", 26.5)}, QStringLiteral("C"), QStringLiteral("06/10/2025"));
  prestation_facturee& s = ctx.feuille.facfse.prest[1];
  s.presta = QStringLiteral("QZFA001");
  s.prestaCCAM = true;
  s.activiteCCAM = QStringLiteral("1");
  s.montantpaye = Montant::DepuisCentimes(4180);
  s.diviseur = Decimal::Entier(2);
  s.forcagePAV = true;
  s.donneeforcee[2] = s.donneeforcee[3] = true;
  s.baseremb = Montant::DepuisCentimes(3000);
  s.prixunitaire = Decimal::DepuisDouble(41.8);
  // The free slot the copy takes, as a former act left it.
  prestation_facturee& libre = ctx.feuille.facfse.prest[2];
  libre.baseremb = Montant::DepuisCentimes(100);
  libre.prixunitaire = Decimal::DepuisDouble(1);
  CopierLigneAuxDates(ctx, 0, demande({QDate(2025, 10, 7)}, false));
  ASSERT_EQ(ligne(1).prestfac[0], 2);
  const prestation_facturee& j = acteDe(1);
  EXPECT_EQ(j.presta, QStringLiteral("QZFA001"));
  EXPECT_TRUE(j.prestaCCAM);
  EXPECT_EQ(j.activiteCCAM, QStringLiteral("1"));
  EXPECT_EQ(j.montantpaye, Montant::DepuisCentimes(4180));
  EXPECT_EQ(j.donneeforcee, s.donneeforcee);
  EXPECT_EQ(j.diviseur, Decimal::Entier(1));
  EXPECT_FALSE(j.forcagePAV);
  EXPECT_EQ(j.baseremb, Montant::DepuisCentimes(100));
  EXPECT_EQ(j.prixunitaire, Decimal::DepuisDouble(1));
}

TEST_P(Copie, PlusDEmplacementLibre) {
  saisir(0, {acte("C", 26.5), acte("V", 30)}, QStringLiteral("C+V"), QStringLiteral("06/10/2025"));
  for (int k = 3; k <= 200; ++k) ctx.feuille.facfse.prest[static_cast<std::size_t>(k)].presta = QStringLiteral("X");
  EXPECT_EQ(CopierLigneAuxDates(ctx, 0, demande({QDate(2025, 10, 7), QDate(2025, 10, 8)}, false)), (QList<int>{1}));
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Nombre maximum de prestations atteint pour une feuille de soins"));
  // The line keeps its text and date with the act that found a slot; the second date is not copied.
  EXPECT_EQ(ligne(1).prestasaisie, QStringLiteral("C+V"));
  EXPECT_EQ(ligne(1).prestfac[0], 201);
  EXPECT_EQ(ligne(1).prestfac[1], 0);
  EXPECT_TRUE(ligne(2).prestasaisie.isEmpty());
  // A source without a bound act copies nothing.
  ctx.feuille.saisiefse[5].prestasaisie = QStringLiteral("Z");
  EXPECT_FALSE(AjouterActesSaisis(ctx, 5, 6, false));
}

TEST_P(Copie, BoutonDeLigneRetientLesOptions) {
  EXPECT_EQ(ActionBoutonActe(ctx), 0);
  saisir(0, {acte("C", 26.5)}, QStringLiteral("C"), QStringLiteral("06/10/2025"));
  // Cancelled: nothing copied; the options chosen stay for the next copy.
  EXPECT_TRUE(CopierLigne(ctx, 0, [](DemandeCopie& d) { d.dates.clear(); d.supplementsamedi = true; }).isEmpty());
  EXPECT_TRUE(ligne(1).prestasaisie.isEmpty());
  QList<bool> offertes;
  const QList<int> lignes = CopierLigne(ctx, 0, [&](DemandeCopie& d) {
    offertes = {d.lignes[0].coche, d.supplementferie, d.supplementsamedi};
    d.dates = {QDate(2025, 10, 11)};  // a Saturday
  });
  EXPECT_EQ(offertes, (QList<bool>{true, false, true}));
  EXPECT_EQ(lignes, QList<int>{1});
  EXPECT_EQ(acteDe(1).montantpaye, Montant::DepuisCentimes(2650 + 1906));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Copie, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
