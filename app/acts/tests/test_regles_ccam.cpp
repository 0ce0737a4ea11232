// The CCAM control table, the SRT rules on the work lines and on the sheet's
// CCAM acts, the SRT controls and the compatibility and association rules,
// through the SRT stand-in loaded by name on the test's own reference. The
// zones sent are read back from the service library's input-zone trace; the
// answers the stand-in's demo rules cannot give are scripted.
#include "acts/controles_ccam.h"
#include "acts/controles_srt.h"
#include "acts/regles_ccam.h"

#include "acts/tests/referentiel_test.h"
#include "caresheet/donnees_feuille.h"
#include "common/journal.h"
#include "velorand/utf8_qt.h"

#include <QFile>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

Montant m(const char* euros) { return Montant::DepuisTexte(QString::fromLatin1(euros)); }

// Sets up a situation in which the rules can be asked: a beneficiary, an executant and a fund. A
// test then adds work lines with Ligne() or sheet acts with Acte(), may fix the answer with
// Script(), calls a rule, and compares the zone sent, the fields changed and the boxes shown.
class ReglesCCAM : public AvecReferentielCCAM {
 protected:
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    // Zone() reads what the library writes to its journal, so the trace of the input zones has to
    // be on before the first rule is called.
    Options("FichierSeul=1\nAffichageBlocsSRTAppliquerRegle=1\n");
    // Controles needs GGGG007 and the modifier E added here; they give it an act that can be
    // refused for its speciality or its approval, and a modifier that depends on age.
    Referentiel(std::string(kReferentielTest) +
                // radiology approval needed, speciality 01 only
                "acte|GGGG007|1|20200101||1|1|N|N|0|N||Court G|Long G|\n"
                "activite|GGGG007|1|Activité 1|1|ADI||O|N|0|01|0|0\n"
                "prix|GGGG007|1|0|1|20200101|4000|0\n"
                "modificateur|E|Enfant|0|1000|N|E|0|4\n");
    SSVbloc s;
    // Seventeen empty fields, 0 to 16, so that the indexes written below exist and nbchamps ends
    // at 17.
    for (int i = 0; i <= 16; ++i) s.champ.append(QByteArray());
    // Fields 8 and 9 are the executant's number and key, which come back in the zones as
    // 12345678|9 when the entry line names nobody.
    s.champ[8] = "12345678";
    s.champ[9] = "9";
    s.champ[12] = "1";
    s.champ[13] = "01";
    s.nbchamps = static_cast<int32_t>(s.champ.size());
    // Index 0 is a filler: situations count from 1 and situec = 0 means that none is chosen, in
    // which case C-Base is not asked.
    ctx->cartes.cps.situcps = {SSVbloc{}, s};
    ctx->cartes.cps.situec = 1;
    ctx->cartes.benec = 1;
    ctx->cartes.praticien.caissepraticien = 571;
    // Moves the reading point past whatever the setup wrote, so that the first Zone() of a test
    // shows only its own calls.
    Zone();
  }

  // The zones sent to SRT_AppliquerRegle since the last call, one group a
  // line: "type:field 0|field 1|...".
  QString Zone() {
    // The whole journal is read again each time and only the part after lu_ is kept. The min()
    // matters because substr throws when its start lies beyond the end, as it would if the journal
    // had become shorter.
    const std::string tout = Journal();
    const QString texte = QString::fromLatin1(tout.substr(std::min(lu_, tout.size())));
    lu_ = tout.size();
    QStringList lignes;
    for (const QString& l : texte.split(QStringLiteral("\r\n"))) {
      const qsizetype t = l.indexOf(QStringLiteral("[Type "));
      if (t >= 0) {
        // Skips the six characters of "[Type " and stops at the bracket: "[Type 3400]" starts the
        // line "3400:".
        lignes << l.mid(t + 6, l.indexOf(u']', t) - t - 6) + u':';
      } else if (l.trimmed().startsWith(QStringLiteral("Champ ")) && !lignes.isEmpty()) {
        // The value lies between the first quote and the last quote followed by a blank and a
        // bracket, so a quote inside the value does not cut it. For "571" [ with a = 0 and b = 4,
        // mid(1, 3) gives 571.
        const qsizetype a = l.indexOf(u'"'), b = l.lastIndexOf(QStringLiteral("\" ["));
        const QString v = l.mid(a + 1, b - a - 1);
        lignes.last() += (lignes.last().endsWith(u':') ? QString() : QStringLiteral("|")) + v;
      }
    }
    return lignes.join(u'\n');
  }
  // The next answers of `regle`, one block each.
  void Script(const std::string& regle, const QStringList& blocs) {
    // One block serves one call, so a test that calls the rule twice and wants both scripted gives
    // two blocks, as AvertissementsDePrixEtDeBaseUneFoisParFeuille does for C-Pu.
    velorand::testing::writeFile(ws_.path("srt/regle_" + regle + ".txt"),
                                 blocs.join(QStringLiteral("\n---\n")).toStdString());
  }

  // Appends a work line for activity 1 and phase 0 and returns it for further filling. The
  // reference points into the list, so it holds only until the next append or resize; tests that
  // add more lines go back through detail().
  lignetravailCCAM& Ligne(const char* code) {
    lignetravailCCAM l;
    l.presta = QString::fromLatin1(code);
    l.activiteCCAM = QStringLiteral("1");
    l.phasetraitementCCAM = QStringLiteral("0");
    // The table is filled before the append because forcing depends on it: a slot whose forcable
    // flag is unset cannot be accepted.
    CTRLCCAM_InitTableControles(l, false);
    detail().lignesCCAM.append(l);
    return detail().lignesCCAM.last();
  }
  SaisieDetaillee& detail() { return ctx->actes.saisiedetail; }

  // Act `code` in slot `s` of entry line `j` (dated 01/06/2025).
  sheet::prestation_facturee& Acte(int j, int s, const char* code, bool ccam = true) {
    sheet::lignesaisie& l = ctx->feuille.saisiefse[static_cast<std::size_t>(j)];
    l.datesaisie = QStringLiteral("01/06/2025");
    l.prestasaisie += (l.prestasaisie.isEmpty() ? QString() : QStringLiteral("+")) + QString::fromLatin1(code);
    // Takes the first free place of the entry line. Zero marks a free place, which is why slots
    // have to be numbered from 1, and the line must still have one free.
    int k = 0;
    while (l.prestfac[static_cast<std::size_t>(k)] != 0) ++k;
    l.prestfac[static_cast<std::size_t>(k)] = static_cast<qint16>(s);
    sheet::prestation_facturee& p = Slot(s);
    p.presta = QString::fromLatin1(code);
    p.prestaCCAM = ccam;
    p.activiteCCAM = QStringLiteral("1");
    p.phasetraitementCCAM = QStringLiteral("0");
    return p;
  }
  sheet::prestation_facturee& Slot(int s) { return ctx->feuille.facfse.prest[static_cast<std::size_t>(s)]; }
  QStringList Erreurs() {
    QStringList t;
    // Gives "line/slot text". The message is inserted last, so a percent sign followed by a digit
    // inside it is not taken for a placeholder.
    for (const ErreurCCAM& e : ctx->actes.erreursCCAM) t << QStringLiteral("%1/%2 %3").arg(e.ligne).arg(e.controle).arg(e.message);
    return t;
  }

  // Same day as the one Acte() writes on the entry lines; the zones show it as 202506010000.
  const QDate date{2025, 6, 1};

 private:
  // Length of the journal already returned by Zone(), which makes each reading start where the
  // previous one ended.
  std::size_t lu_ = 0;
};

TEST_F(ReglesCCAM, TableDeControleRemplieUneFois) {
  lignetravailCCAM l;
  CTRLCCAM_InitTableControles(l, false);
  EXPECT_EQ(l.controles[0].code, QStringLiteral("CC8"));
  EXPECT_EQ(l.controles[0].message, N("Cet acte n'existe pas dans le référentiel : "));
  EXPECT_EQ(l.controles[30].message, N("Demande de remboursement exceptiionnel"));
  EXPECT_EQ(l.controles[39].code, QStringLiteral("CC7"));
  // Slots 10 and 42 are left blank, so code that walks the table must expect entries without a
  // code.
  EXPECT_TRUE(l.controles[10].code.isEmpty() && l.controles[10].message.isEmpty());
  EXPECT_TRUE(l.controles[42].code.isEmpty());
  EXPECT_FALSE(l.controles[36].parligne);
  EXPECT_TRUE(l.controles[38].parligne);
  EXPECT_TRUE(l.controles[22].forcable);
  EXPECT_FALSE(l.controles[15].forcable);
  // Totals over slots 0 to 41 catch a flag changed in a slot that the checks above do not name.
  int forcables = 0, parFacture = 0;
  for (int i = 0; i < 42; ++i) {
    forcables += l.controles[static_cast<std::size_t>(i)].forcable;
    parFacture += !l.controles[static_cast<std::size_t>(i)].parligne;
  }
  EXPECT_EQ(forcables, 20);
  EXPECT_EQ(parFacture, 5);
  // A second call changes nothing, not even force; raz clears force only.
  l.controles[14].force = true;
  l.controles[14].message = QStringLiteral("changé");
  CTRLCCAM_InitTableControles(l, false);
  EXPECT_TRUE(l.controles[14].force);
  EXPECT_EQ(l.controles[14].message, QStringLiteral("changé"));
  CTRLCCAM_InitTableControles(l, true);
  EXPECT_FALSE(l.controles[14].force);
  EXPECT_TRUE(l.controles[14].forcable);
  EXPECT_EQ(l.controles[14].message, QStringLiteral("changé"));
}

TEST_F(ReglesCCAM, TextesDErreurEtForcage) {
  EXPECT_TRUE(CTRLCCAM_ErreursToutesForcees(*ctx));
  Ligne("AAAA001");
  // With an empty last argument, the slot's own text is completed by the detail, here
  // "Modificateur inconnu : " and "Z"; a text given there, as for slot 6, is used alone and the
  // detail is dropped.
  AjouterErreurCCAM(*ctx, QStringLiteral("Z"), 1, 4, QString());
  AjouterErreurCCAM(*ctx, QStringLiteral("ignoré"), 1, 6, QStringLiteral("Texte complet"));
  AjouterErreurCCAM(*ctx, QStringLiteral("dent 11"), 1, 27, QString());
  EXPECT_EQ(Erreurs(), QStringList({N("1/4 Modificateur inconnu : Z"), N("1/6 Texte complet"), N("1/27 dent 11")}));
  EXPECT_FALSE(CTRLCCAM_ErreursToutesForcees(*ctx));
  for (int slot : {4, 6}) detail().lignesCCAM[0].controles[static_cast<std::size_t>(slot)].force = true;
  EXPECT_FALSE(CTRLCCAM_ErreursToutesForcees(*ctx)) << "slot 27 not forced";
  detail().lignesCCAM[0].controles[27].force = true;
  EXPECT_TRUE(CTRLCCAM_ErreursToutesForcees(*ctx));
  // Slot 15 may not be forced, whatever its flag says.
  detail().lignesCCAM[0].controles[15].force = true;
  AjouterErreurCCAM(*ctx, QStringLiteral("ID"), 1, 15, QString());
  EXPECT_FALSE(CTRLCCAM_ErreursToutesForcees(*ctx));
  // An error naming no work line cannot be forced.
  ctx->actes.erreursCCAM = {{5, 4, QStringLiteral("x")}};
  EXPECT_FALSE(CTRLCCAM_ErreursToutesForcees(*ctx));
}

TEST_F(ReglesCCAM, ExonerationDUneLigne) {
  ctx->feuille.facfse.actenouveaune = true;
  ctx->feuille.facfse.acteexoneranthorsfact = true;
  // A first line that is not asked about, so that the 2 in groups 3440 and 3421 proves the
  // requested line was sent.
  Ligne("FFFF006");
  lignetravailCCAM& l = Ligne("AAAA001");
  l.baseremb = l.baserembhorsforfait = l.baserembthAMO = m("12.83");
  qint16 taux = -1;
  QString justification = QStringLiteral("x");
  ASSERT_TRUE(CTRLCCAM_ExoActeLigne(*ctx, detail(), QStringLiteral("1"), 2, date, taux, justification));
  EXPECT_EQ(Zone(), QStringLiteral("3400:1|571\n3440:2|202506010000|AAAA001|N\n3421:2|1283|1283|1283"));
  EXPECT_EQ(taux, 100);
  EXPECT_EQ(justification, QStringLiteral("4"));
  // A blank rate: the rule ran, no rate.
  Script("C-ExoActe", {QStringLiteral("groupe|3431|2|  |3")});
  EXPECT_TRUE(CTRLCCAM_ExoActeLigne(*ctx, detail(), QStringLiteral("1"), 2, date, taux, justification));
  // The rate is blank, so the justification 3 of the same group is dropped as well.
  EXPECT_EQ(taux, 0);
  EXPECT_TRUE(justification.isEmpty());
  Zone();

  // Without a prevention action nothing is asked.
  taux = 7;
  // Here the outputs are reset although the rule is not asked; CTRLCCAM_ExoPrevention, the variant
  // for a sheet act, leaves them as they were.
  EXPECT_FALSE(CTRLCCAM_ExoPreventionLigne(*ctx, detail(), 2, date, taux, justification));
  EXPECT_EQ(taux, 0);
  EXPECT_TRUE(justification.isEmpty());
  EXPECT_TRUE(Zone().isEmpty());
  // With one, "C-ExoPrevention" answers D115 for an act that is not a
  // prevention act: accepted, no rate.
  ctx->feuille.facfse.actionprevention = true;
  EXPECT_TRUE(CTRLCCAM_ExoPreventionLigne(*ctx, detail(), 2, date, taux, justification));
  EXPECT_EQ(Zone(), QStringLiteral("3430:001|202506010000|AAAA001|O"));
  EXPECT_EQ(taux, 0);
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(ReglesCCAM, PrixUnitaireEtBasesDesLignes) {
  for (int i = 0; i < 4; ++i) Ligne("FFFF006");
  lignetravailCCAM& l5 = Ligne("AAAA001");
  ASSERT_TRUE(CTRLCCAM_PrixUnitaireLigne(*ctx, detail(), QStringLiteral("1"), 5, date));
  EXPECT_EQ(Zone(), QStringLiteral("3400:1|571\n3410:1|202506010000|AAAA001|1|0"));
  EXPECT_EQ(detail().lignesCCAM[4].prixunitaire, m("12.83"));
  // A unit price given by hand stays.
  detail().lignesCCAM[4].prixunitaire = m("9");
  // donneeforcee[3] protects the unit price; the call still answers true.
  detail().lignesCCAM[4].donneeforcee[3] = true;
  EXPECT_TRUE(CTRLCCAM_PrixUnitaireLigne(*ctx, detail(), QStringLiteral("1"), 5, date));
  EXPECT_EQ(detail().lignesCCAM[4].prixunitaire, m("9"));
  static_cast<void>(l5);

  // C-Base: each base goes to the line its group names, even when the answer
  // skips or reorders lines; a base given by hand stays.
  detail().lignesCCAM.resize(2);
  detail().lignesCCAM[1].donneeforcee[2] = true;
  detail().lignesCCAM[1].baseremb = m("7");
  Script("C-Base", {QStringLiteral("groupe|3421|2|4000|3500|4100\ngroupe|3421|1|1000|900|1100\ngroupe|3421|9|1|1|1")});
  ASSERT_TRUE(CTRLCCAM_BaseLigne(*ctx, detail(), QStringLiteral("1"), date));
  const lignetravailCCAM &a = detail().lignesCCAM[0], &b = detail().lignesCCAM[1];
  EXPECT_EQ(QStringList({a.baseremb.texte(), a.baserembhorsforfait.texte(), a.baserembthAMO.texte()}),
            QStringList({QStringLiteral("10.00"), QStringLiteral("9.00"), QStringLiteral("11.00")}));
  // Only baserembhorsforfait follows the answer, 3500 cents giving 35.00. baserembthAMO takes the
  // amount given by hand, 7.00, and not the 41.00 of the group.
  EXPECT_EQ(QStringList({b.baseremb.texte(), b.baserembhorsforfait.texte(), b.baserembthAMO.texte()}),
            QStringList({QStringLiteral("7.00"), QStringLiteral("35.00"), QStringLiteral("7.00")}));
  // The executant is the billing situation's when the entry line has none.
  EXPECT_TRUE(Zone().contains(QStringLiteral("3420:1|202506010000|0||FFFF006|1|0||||||||12345678|9")));
  // No billing situation: nothing asked.
  ctx->cartes.cps.situec = 0;
  EXPECT_FALSE(CTRLCCAM_BaseLigne(*ctx, detail(), QStringLiteral("1"), date));
  EXPECT_TRUE(Zone().isEmpty());
}

TEST_F(ReglesCCAM, ExonerationDesCodesSpeciauxDeLaLigne) {
  ctx->cartes.vitale.assure.regime = QStringLiteral("10");
  lignetravailCCAM& l = Ligne("FFFF006");
  l.regroupementCCAM = QStringLiteral("PFM ");
  // With regime 10 and this grouping code, a rate of 170 is sent as 100, and the line must still
  // hold 170 after the call.
  l.tauxremb = 170;
  l.codjustifCCAM = QStringLiteral("0");
  lignetravailCCAM& f = Ligne("AAAA001");
  // donneeforcee[0] protects both the rate and its justification, so 55 and "C" have to survive
  // the call.
  f.donneeforcee[0] = true;
  f.tauxremb = 55;
  f.codjustifCCAM = QStringLiteral("C");
  EXPECT_FALSE(CTRLCCAM_ExoFactureParametres(*ctx, detail(), date, QStringLiteral("N"), QStringLiteral("1")));
  const QString zone = Zone();
  EXPECT_TRUE(zone.contains(QStringLiteral("3431:0001|100|0"))) << zone.toStdString();
  EXPECT_EQ(detail().lignesCCAM[0].tauxremb, 170);
  EXPECT_EQ(detail().lignesCCAM[1].tauxremb, 55);
  EXPECT_EQ(detail().lignesCCAM[1].codjustifCCAM, QStringLiteral("C"));
  // A rate that is not a number, a line that is not there: ignored, logged.
  Script("C-exofacture", {QStringLiteral("groupe|3431|0001||3\ngroupe|3431|0007|100|3")});
  detail().lignesCCAM[0].tauxremb = 70;
  CTRLCCAM_ExoFactureParametres(*ctx, detail(), date, QStringLiteral("N"), QStringLiteral("1"));
  EXPECT_EQ(detail().lignesCCAM[0].tauxremb, 70);
  // No beneficiary: no rule.
  ctx->cartes.benec = 0;
  Zone();
  EXPECT_FALSE(CTRLCCAM_ExoFactureParametres(*ctx, detail(), date, QStringLiteral("N"), QStringLiteral("1")));
  EXPECT_TRUE(Zone().isEmpty());
}

TEST_F(ReglesCCAM, LesCodesForcesDUnActeSontEnvoyes) {
  sheet::prestation_facturee& p = Acte(0, 1, "AAAA001");
  p.forcageCCAM.nb = 2;
  // Codes are counted from 1: element 0 is a filler and nb = 2 covers RC5 and CC8. Each goes out
  // as its own group 3530 after the act's group.
  p.forcageCCAM.elements = {QString(), QStringLiteral("RC5"), QStringLiteral("CC8")};
  Acte(0, 2, "C", false);
  CTRLCCAM_PrixUnitaireFacture(*ctx, QStringLiteral("1"));
  EXPECT_EQ(Zone(), QStringLiteral("3400:1|571\n3410:1|202506010000|AAAA001|1|0\n3530:1|RC5\n3530:1|CC8"));
  EXPECT_EQ(p.prixunitaire, Decimal(1283, 2));
  // A unit price given by hand stays.
  p.prixunitaire = Decimal(5, 0);
  p.donneeforcee[3] = true;
  CTRLCCAM_PrixUnitaireFacture(*ctx, QStringLiteral("1"));
  EXPECT_EQ(p.prixunitaire, Decimal(5, 0));
  Zone();
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  // section() skips the first two groups, 3400 and the act's own. The price given by hand follows
  // in cents, 5.00 as 500.
  EXPECT_EQ(Zone().section(u'\n', 2),
            QStringLiteral("3411:1|500\n3530:1|RC5\n3530:1|CC8"));
}

// The sheet's C-Base answers: an act of 30.00 (3000 cents).
TEST_F(ReglesCCAM, BaseDesActesDeLaFeuille) {
  const struct {
    const char* nom;
    const char* reponse;
    const char* paye;
    const char* qualif;
    int taux;
    bool amoForce;
    // Expected amounts after the call. A zero amount paid takes the base, 30.00, unless the act is
    // free (G); a paid amount of 25 lowers the base to 25.00. The AMO share is the base times the
    // rate, 30.00 at 70 giving 21.00, and 170 counts as 100 per cent, giving 30.00. Group 3531
    // keeps the base of 12.00 and copies it to the two other bases.
    const char *base, *payeApres, *amo, *horsForfait, *theorique;
  } cas[] = {
      {"amount 0", "groupe|3421|1|3000|2500|2900", "0", "", 0, false, "30.00", "30.00", "0.00", "25.00", "29.00"},
      {"amount cuts the base", "groupe|3421|1|3000|2500|2900", "25", "", 0, false, "25.00", "25.00", "0.00", "25.00", "29.00"},
      {"free act", "groupe|3421|1|3000|2500|2900", "0", "G", 0, false, "30.00", "0.00", "0.00", "25.00", "29.00"},
      {"rate 70", "groupe|3421|1|3000|2500|2900", "0", "", 70, false, "30.00", "30.00", "21.00", "25.00", "29.00"},
      {"AMO forced", "groupe|3421|1|3000|2500|2900", "0", "", 70, true, "30.00", "30.00", "9.99", "25.00", "29.00"},
      {"rate 170", "groupe|3421|1|3000|2500|2900", "30", "", 170, false, "30.00", "30.00", "30.00", "25.00", "29.00"},
      {"3531", "groupe|3531|1", "30", "", 70, false, "12.00", "30.00", "9.99", "12.00", "12.00"},
      {"an act not sent", "groupe|3421|2|3000|2500|2900", "30", "", 70, false, "12.00", "30.00", "9.99", "1.00", "2.00"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Acte() adds to the line's codes and takes its next free place, so both the entry lines and
    // the slots are emptied before a row is built.
    ctx->feuille.saisiefse = {};
    ctx->feuille.facfse.prest = {};
    sheet::prestation_facturee& p = Acte(0, 1, "FFFF006");
    p.montantpaye = m(c.paye);
    p.qualifdep = QString::fromLatin1(c.qualif);
    p.tauxremb = static_cast<qint16>(c.taux);
    p.donneeforcee[4] = c.amoForce;
    // Distinct starting amounts, 9.99, 12, 1 and 2, make it visible which fields the rule left
    // alone, as in the row "an act not sent".
    p.rembamo = m("9.99");
    p.baseremb = m("12");
    p.baserembhorsforfait = m("1");
    p.baserembthAMO = m("2");
    Script("C-Base", {QString::fromLatin1(c.reponse)});
    CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
    EXPECT_EQ(p.baseremb.texte(), QLatin1String(c.base));
    EXPECT_EQ(p.montantpaye.texte(), QLatin1String(c.payeApres));
    EXPECT_EQ(p.rembamo.texte(), QLatin1String(c.amo));
    EXPECT_EQ(p.baserembhorsforfait.texte(), QLatin1String(c.horsForfait));
    EXPECT_EQ(p.baserembthAMO.texte(), QLatin1String(c.theorique));
  }
  EXPECT_TRUE(Boites().isEmpty());
  // The group naming an act not sent is noted in the event log.
  QFile journal(CheminJournal(ctx->espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // Exactly one entry after eight rows: only the last row answers for act 2, which was not sent.
  EXPECT_EQ(QString::fromLatin1(journal.readAll()).count(N("Règle C-Base : groupe 3421 ignoré")), 1);
}

TEST_F(ReglesCCAM, TauxDesActesDeLaFeuille) {
  ctx->cartes.vitale.assure.regime = QStringLiteral("10");
  sheet::prestation_facturee& p = Acte(0, 1, "FFFF006");
  p.regroupementCCAM = QStringLiteral("TOR ");
  p.tauxremb = 170;
  p.codjustifCCAM = QStringLiteral("0");
  p.baseremb = p.baserembhorsforfait = p.baserembthAMO = m("30");
  sheet::prestation_facturee& f = Acte(0, 2, "AAAA001");
  f.donneeforcee[0] = true;
  f.tauxremb = 55;
  CTRLCCAM_ExoFacture(*ctx, QStringLiteral("1"));
  // The first five groups are the fund's and those of act 1; what act 2 sends comes after and is
  // not compared. The rate 170 goes out as 100 under regime 10 with this grouping.
  EXPECT_EQ(Zone().section(u'\n', 0, 4),
            QStringLiteral("3400:1|571\n3450:0001|202506010000|FFFF006\n3421:0001|3000|3000|3000\n3431:0001|100|0\n"
                           "3441:0001|N"));
  EXPECT_EQ(p.tauxremb, 170);
  EXPECT_EQ(p.codjustifCCAM, QStringLiteral("0"));
  EXPECT_EQ(f.tauxremb, 55);
  // Another regime: the rates pass unchanged.
  ctx->cartes.vitale.assure.regime = QStringLiteral("01");
  CTRLCCAM_ExoFacture(*ctx, QStringLiteral("1"));
  EXPECT_TRUE(Zone().contains(QStringLiteral("3431:0001|170|0")));
  EXPECT_EQ(p.tauxremb, 170);
}

TEST_F(ReglesCCAM, AucunActeEnvoyeSansBeneficiaireNiActeCCAM) {
  Acte(0, 1, "FFFF006");
  // Three separate reasons to send nothing are tried in turn, each after putting the previous one
  // right, so that a silent zone can be blamed on one cause.
  ctx->cartes.benec = 0;
  CTRLCCAM_PrixUnitaireFacture(*ctx, QStringLiteral("1"));
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  CTRLCCAM_ExoFacture(*ctx, QStringLiteral("1"));
  EXPECT_TRUE(Zone().isEmpty());
  ctx->cartes.benec = 1;
  Slot(1).prestaCCAM = false;
  CTRLCCAM_PrixUnitaireFacture(*ctx, QStringLiteral("1"));
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  CTRLCCAM_ExoFacture(*ctx, QStringLiteral("1"));
  EXPECT_TRUE(Zone().isEmpty());
  // A line whose date is not a date sends no act.
  Slot(1).prestaCCAM = true;
  ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("31/02/2025");
  CTRLCCAM_PrixUnitaireFacture(*ctx, QStringLiteral("1"));
  EXPECT_TRUE(Zone().isEmpty());
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(ReglesCCAM, ReglesDExonerationAUnActe) {
  ctx->feuille.facfse.actenouveaune = true;
  Acte(0, 3, "AAAA001");
  qint16 taux = 9;
  QString justification = QStringLiteral("x");
  EXPECT_FALSE(CTRLCCAM_ExoPrevention(*ctx, date, QStringLiteral("AAAA001"), taux, justification));
  EXPECT_EQ(taux, 9);
  EXPECT_TRUE(Zone().isEmpty());
  ASSERT_TRUE(CTRLCCAM_ExoActe(*ctx, 3, QStringLiteral("1"), date, QStringLiteral("AAAA001"), true, m("30"), m("30"),
                               m("30"), taux, justification));
  EXPECT_EQ(Zone(), QStringLiteral("3400:1|571\n3440:3|202506010000|AAAA001|N\n3421:3|3000|3000|3000"));
  EXPECT_EQ(taux, 100);
  EXPECT_EQ(justification, QStringLiteral("4"));
  EXPECT_EQ(Slot(3).topexofacture, QStringLiteral("N"));
  // An NGAP act sends group 3400 alone; no rate found, the outs kept, the
  // indicator still stored.
  Script("C-ExoActe", {QStringLiteral("groupe|3431|||\ngroupe|3441|3|O")});
  taux = 9;
  // The scripted rate group is empty while the indicator is filled, which shows that the two are
  // taken from the answer independently.
  EXPECT_FALSE(CTRLCCAM_ExoActe(*ctx, 3, QStringLiteral("1"), date, QStringLiteral("C"), false, m("0"), m("0"), m("0"),
                                taux, justification));
  EXPECT_EQ(Zone(), QStringLiteral("3400:1|571"));
  EXPECT_EQ(taux, 9);
  EXPECT_EQ(Slot(3).topexofacture, QStringLiteral("O"));
  // Asked for work line 3 of the detailed entry: slot 3 keeps its indicator.
  ReglesCCAMSRT regles(*ctx);
  int t = 0;
  Script("C-ExoActe", {QStringLiteral("groupe|3431|3|100|3\ngroupe|3441|3|N")});
  // The false argument says that 3 is a work line. The scripted indicator N must then not reach
  // sheet slot 3, which still holds the O stored above.
  EXPECT_TRUE(regles.ExoActe(3, false, QStringLiteral("1"), date, QStringLiteral("AAAA001"), true, m("130"), m("130"),
                             m("130"), t, justification));
  EXPECT_EQ(t, 100);
  EXPECT_EQ(Slot(3).topexofacture, QStringLiteral("O"));
}

TEST_F(ReglesCCAM, AvertissementsDePrixEtDeBaseUneFoisParFeuille) {
  OuvrirBases();
  Acte(0, 1, "FFFF006");
  Acte(0, 2, "AAAA001");
  const QString titre = QStringLiteral("Velorand|");
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  const QStringList affichees = Boites();
  ASSERT_EQ(affichees.size(), 1);
  EXPECT_EQ(affichees[0],
            titre + N("ATTENTION : Le référentiel CCAM n'a pas pu calculer la base de remboursement d'un ou plusieurs "
                      "actes de la facture.\r\nCette erreur est normale si vous avez associé des actes sans indiquer "
                      "de code 'Association non prévue'.\r\n\r\n\r\nVeuillez corriger les erreurs rencontrées à "
                      "l'aide de l'écran de saisie détaillée."));
  // A new sheet shows it again; not while an XML import or a load runs.
  caresheet::ReinitialiserDonneesFeuille(*ctx, date);
  Acte(0, 1, "FFFF006");
  Acte(0, 2, "AAAA001");
  // A warning held back by either flag does not count as shown: once both are off, the next
  // failure shows its box.
  ctx->scrutation.importxmlencours = true;
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  ctx->scrutation.importxmlencours = false;
  ctx->actes.chargementencours = true;
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  EXPECT_TRUE(Boites().isEmpty());
  ctx->actes.chargementencours = false;
  CTRLCCAM_BaseFacture(*ctx, QStringLiteral("1"));
  EXPECT_EQ(Boites().size(), 1);
  // C-Pu's own warning, once.
  Script("C-Pu", {QStringLiteral("code|36865"), QStringLiteral("code|36865")});
  // Two failing blocks are scripted, since both calls must fail for the single box to prove
  // anything.
  CTRLCCAM_PrixUnitaireFacture(*ctx, QStringLiteral("1"));
  CTRLCCAM_PrixUnitaireFacture(*ctx, QStringLiteral("1"));
  EXPECT_EQ(Boites(), QStringList({titre + N("ATTENTION : Le référentiel CCAM n'a pas pu calculer le prix unitaire "
                                             "d'un ou plusieurs actes de la facture.\r\nUtilisez l'écran de saisie "
                                             "détaillée (F8) pour corriger la saisie ou accepter les forcages "
                                             "proposés.")}));
}

TEST_F(ReglesCCAM, Controles) {
  // Refused (-99): silent, even for C-Age-1 whose failures show.
  EXPECT_FALSE(CTRLCCAM_AgeModificateur(*ctx, date, QStringLiteral("E"), QStringLiteral("200001010000")));
  // On 01/06/2025 the two dates given are 25 and 2 years back, which puts the first out of reach
  // of modifier E.
  EXPECT_TRUE(CTRLCCAM_AgeModificateur(*ctx, date, QStringLiteral("E"), QStringLiteral("202301010000")));
  EXPECT_TRUE(Boites().isEmpty());
  // An unknown modifier is a failure: shown for C-Age-1.
  EXPECT_FALSE(CTRLCCAM_AgeModificateur(*ctx, date, QStringLiteral("Q"), QStringLiteral("202301010000")));
  EXPECT_EQ(Boites().size(), 1);
  // C-Executant: a failure only logged; a blank code asks nothing.
  EXPECT_TRUE(CTRLCCAM_Executant(*ctx, date, QStringLiteral("01"), QStringLiteral("GGGG007"), QStringLiteral("1")));
  EXPECT_FALSE(CTRLCCAM_Executant(*ctx, date, QStringLiteral("02"), QStringLiteral("GGGG007"), QStringLiteral("1")));
  ctx->DernierMessageSV.clear();
  EXPECT_FALSE(CTRLCCAM_Executant(*ctx, date, QStringLiteral("01"), QStringLiteral("ZZZZ999"), QStringLiteral("1")));
  EXPECT_FALSE(ctx->DernierMessageSV.isEmpty());
  ctx->DernierMessageSV.clear();
  EXPECT_FALSE(CTRLCCAM_Executant(*ctx, date, QStringLiteral("01"), QStringLiteral("   "), QStringLiteral("1")));
  EXPECT_TRUE(ctx->DernierMessageSV.isEmpty());
  EXPECT_TRUE(Boites().isEmpty());
  // CCAM-40a "N": no C-Radio, even without an approval.
  EXPECT_TRUE(CTRLCCAM_AgrementRadio(*ctx, date, QStringLiteral("AAAA001"), QStringLiteral("1"), QString()));
  EXPECT_FALSE(CTRLCCAM_AgrementRadio(*ctx, date, QStringLiteral("GGGG007"), QStringLiteral("1"), QString()));
  EXPECT_TRUE(CTRLCCAM_AgrementRadio(*ctx, date, QStringLiteral("GGGG007"), QStringLiteral("1"), QStringLiteral("1")));
  // An act missing from the reference passes this control, so a true answer does not prove that
  // the act exists.
  EXPECT_TRUE(CTRLCCAM_AgrementRadio(*ctx, date, QStringLiteral("ZZZZ999"), QStringLiteral("1"), QString()));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_TRUE(CTRLCCAM_NatureAssurance(*ctx, date, QStringLiteral("10"), QStringLiteral("AAAA001")));
  EXPECT_FALSE(CTRLCCAM_NatureAssurance(*ctx, date, QStringLiteral("30"), QStringLiteral("AAAA001")));
  EXPECT_TRUE(CTRLCCAM_CodageCCAMObligatoire(*ctx, date, QStringLiteral("01"), QStringLiteral("C")));
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(ReglesCCAM, DentsDUneLigne) {
  Ligne("DDDD004").detaildent = QStringLiteral("11 21");
  Script("C-Dent", {QStringLiteral("groupe|2200|1|O|N")});
  // The scripted letters answer tooth by tooth, so O accepts 11 and N refuses 21. The call still
  // returns true, because the rule ran; the refused tooth is reported only through the error list.
  EXPECT_TRUE(CTRLCCAM_NumerosDents(*ctx, date, 1));
  EXPECT_EQ(Zone(), QStringLiteral("3300:1|202506010000|DDDD004|1|0\n2200:1|11|21||||||||||||||"));
  EXPECT_EQ(Erreurs(), QStringList({N("1/22 Le numéro de dent 21 n'est pas compatible avec l'acte DDDD004")}));
  // A leading zero is not sent and the text names the tooth as sent.
  ctx->actes.erreursCCAM.clear();
  detail().lignesCCAM[0].detaildent = QStringLiteral("08");
  Script("C-Dent", {QStringLiteral("groupe|2200|1|N")});
  EXPECT_TRUE(CTRLCCAM_NumerosDents(*ctx, date, 1));
  EXPECT_TRUE(Zone().endsWith(QStringLiteral("2200:1|8|||||||||||||||")));
  EXPECT_EQ(Erreurs(), QStringList({N("1/22 Le numéro de dent 8 n'est pas compatible avec l'acte DDDD004")}));
  // Blank teeth ask nothing.
  ctx->actes.erreursCCAM.clear();
  detail().lignesCCAM[0].detaildent = QStringLiteral("   ");
  EXPECT_TRUE(CTRLCCAM_NumerosDents(*ctx, date, 1));
  EXPECT_TRUE(Zone().isEmpty());
  EXPECT_TRUE(Erreurs().isEmpty());
}

TEST_F(ReglesCCAM, ConstatsDeCompatibiliteEtDAssociation) {
  Ligne("AAAA001").controles[14].force = true;
  Ligne("FFFF006").associationCCAM = QStringLiteral("1");
  const struct {
    const char* nom;
    bool compatibilite;
    const char* reponse;
    bool attendu;
    QStringList erreurs;
  } cas[] = {
      {"kinds 1 and 2", true, "groupe|3320|1||1|a\ngroupe|3320|2||2|b\ngroupe|3531", true, {}},
      {"kind 3", true, "groupe|3320|2||3|Incompatible", false, {N("2/36 Incompatible")}},
      {"kind 4 on slot 37", true, "groupe|3320|1||4|Texte 4\ngroupe|3531\ngroupe|3320|2||4|après la fin", false,
       {N("1/37 Texte 4")}},
      {"empty text", true, "groupe|3320|1||3|", false, {N("1/36 Les libellés sont renvoyés par la fonction")}},
      {"no such line", true, "groupe|3320|7||3|Sur la ligne 7", false, {N("1/36 Sur la ligne 7")}},
      {"too short", true, "groupe|3320|2||3", false, {N("1/36 Les libellés sont renvoyés par la fonction")}},
      {"only the end", true, "groupe|3531", true, {}},
      {"P without a code", false, "groupe|3320|1||P", true, {}},
      {"P with a code", false, "groupe|3320|2||P", false,
       {N("2/6 Association prévue : vous ne devez pas indiquer de code association pour la prestation FFFF006")}},
      {"N with a code", false, "groupe|3320|2||N", true, {}},
      {"N and E without", false, "groupe|3320|1||N\ngroupe|3320|1||E", false,
       {N("1/6 Association non prévue : vous devez indiquer un code association pour la prestation AAAA001"),
        N("1/6 Association non prévue de type dentaire : vous devez indiquer un code association pour la "
          "prestation AAAA001")}},
      {"D with a code", false, "groupe|3320|2||D", false,
       {N("2/6 Association prévue de type dentaire : vous ne devez pas indiquer de code association pour la "
          "prestation FFFF006")}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    ctx->actes.erreursCCAM.clear();
    Script(c.compatibilite ? "C-Compatibilite" : "C-Association", {QString::fromUtf8(c.reponse)});
    EXPECT_EQ(c.compatibilite ? CTRLCCAM_CompatibiliteActes(*ctx, date) : CTRLCCAM_Association(*ctx, date),
              c.attendu);
    EXPECT_EQ(Erreurs(), c.erreurs);
    // The forced slot 14 follows its line; the executant is the situation's.
    EXPECT_EQ(Zone(), QStringLiteral("3310:1|202506010000|AAAA001|1|12345678|9\n3530:1|RC5\n"
                                     "3310:2|202506010000|FFFF006|1|12345678|9"));
  }
  // The entry line's own executant.
  ctx->feuille.saisiefse[0].executantligne.numident = QStringLiteral("87654321");
  ctx->feuille.saisiefse[0].executantligne.cleident = QStringLiteral("3");
  CTRLCCAM_CompatibiliteActes(*ctx, date);
  EXPECT_TRUE(Zone().startsWith(QStringLiteral("3310:1|202506010000|AAAA001|1|87654321|3")));
  // A rule that cannot be applied: false, no error, no box.
  ctx->actes.erreursCCAM.clear();
  Script("C-Association", {QStringLiteral("code|36865")});
  // A failure also answers false, so false with an empty list tells a rule that did not run from
  // one that found something.
  EXPECT_FALSE(CTRLCCAM_Association(*ctx, date));
  EXPECT_TRUE(Erreurs().isEmpty());
  EXPECT_TRUE(Boites().isEmpty());
}

}  // namespace
