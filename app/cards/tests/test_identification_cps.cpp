// The special situations of a practitioner card (99/99/9/09) read through the
// service library and the simulated reader: a health-centre card identified
// through its practitioner row, a replacing holder billing for the
// practitioner he replaces (confirmed, then cancelled), and the health
// centre's checks of the row as a table.

#include "lecture_cps_test.h"

#include "common/saut_ligne.h"

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::cps;
using namespace velorand::cards::cps::test;

namespace {

// Checks how the situation fields read from a practitioner card are replaced by values held in
// praticien rows. Two tests go the whole way: they insert the rows, put a demo card in the
// simulated reader, script the answers of the windows in fenetres_, then call CodePin() and
// LectureCPS() in that order. The third fills the card blocks by hand and calls
// VerifSituationCentreSante() alone, one table line after another. Results are read from
// ctx_->cartes, from the database and from the messages collected in boites_. Situation fields are
// read through a helper that gives an empty string for an index past the end of the list.
QString champ(const SSVbloc& g, int i) { return i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString(); }

class IdentificationCPS : public EssaiLectureCPS {
 protected:
  // A practitioner row; returns its IdPS.
  qint32 praticien(const QVariantMap& colonnes) {
    // Names, marks and values are filled in the same pass so that they stay aligned. Column names
    // go into the SQL text and values are bound: nomps and prenomps give "insert into praticien
    // (nomps,prenomps) values (?,?)".
    QStringList noms, marques;
    QVariantList valeurs;
    for (auto it = colonnes.begin(); it != colonnes.end(); ++it) {
      noms << it.key();
      marques << QStringLiteral("?");
      valeurs << it.value();
    }
    ctx_->bases->executer(
        QStringLiteral("insert into praticien (%1) values (%2)").arg(noms.join(u','), marques.join(u',')), valeurs);
    // Takes the highest IdPS as that of the row just added, which holds while identifiers grow and
    // nothing else inserts in between.
    return static_cast<qint32>(data::test::compter(*ctx_->bases, QStringLiteral("select max(IdPS) from praticien")));
  }
};

}  // namespace

// The card's fields 12 to 16 must end up with the row's values, while field 8, the billing number,
// stays the card's own. The row already holds caisseexecutant 751, which is the value expected in
// caissepraticien, and no typed answer is scripted for it.
TEST_F(IdentificationCPS, UneCarteDeCentreDeSantePrendLesValeursDeFacturationDeSesLignes) {
  const qint32 idps = praticien({{QStringLiteral("nomps"), QStringLiteral("DEMOCENTRE")},
                                 {QStringLiteral("prenomps"), QStringLiteral("CLAIRE")},
                                 {QStringLiteral("noidentfac"), QStringLiteral("99000005")},
                                 {QStringLiteral("cleidentfac"), QStringLiteral("1")},
                                 {QStringLiteral("specialite"), QStringLiteral("01")},
                                 {QStringLiteral("zonetarifaire"), QStringLiteral("22")},
                                 {QStringLiteral("zoneik"), QStringLiteral("1")},
                                 {QStringLiteral("codconventionnel"), QStringLiteral(" 1 ")},
                                 {QStringLiteral("agrement1"), QStringLiteral("3")},
                                 {QStringLiteral("caisseexecutant"), 751}});
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-centre-sante"}), 0);
  // The mode has to be set before the reading: outside it, VerifSituationCentreSante() refuses
  // such a card, as the table test below shows.
  ctx_->parametres.modecentresante = true;
  fenetres_.pins = {QStringLiteral("1234")};
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);

  EXPECT_TRUE(ctx_->cartes.codeporteurvalide) << textes().join(u'|').toStdString();
  EXPECT_EQ(ctx_->cartes.cps.situec, 1);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, idps);
  EXPECT_EQ(ctx_->cartes.praticien.caissepraticien, 751);
  EXPECT_EQ(ctx_->cartes.praticien.categoriepraticien, QStringLiteral("R"));
  const SSVbloc& s = ctx_->cartes.cps.situcps[1];
  EXPECT_EQ(champ(s, 13), QStringLiteral("01"));
  EXPECT_EQ(champ(s, 14), QStringLiteral("22"));
  // The convention code arrives with the row's blanks still around it; the check accepts " 1 " but
  // the copy does not trim it.
  EXPECT_EQ(champ(s, 12), QStringLiteral(" 1 "));
  EXPECT_EQ(champ(s, 15), QStringLiteral("1"));
  EXPECT_EQ(champ(s, 16), QStringLiteral("3"));
  EXPECT_EQ(champ(s, 8), QStringLiteral("99000005"));  // the card's own billing number
  EXPECT_EQ(ctx_->cartes.praticien.moderemplacement, 0);
  // No second row for the centre's practitioner.
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from praticien")), 1);
  EXPECT_EQ(minuterie_.interval(), 50000);
}

// Two practitioners are mixed in one situation: fields 4 to 7 and 12 to 18 come from the replaced
// one's row, fields 8 to 11 remain those of the card's holder. A second reading without a
// replacement must then clear what the first one set.
TEST_F(IdentificationCPS, LeTitulaireRemplacantFacturePourLeRemplacePuisAnnulerNeLaisseRien) {
  const qint32 remplace = praticien({{QStringLiteral("nomps"), QStringLiteral("DEMOLIBRE")},
                                     {QStringLiteral("prenomps"), QStringLiteral("ALICE")},
                                     {QStringLiteral("noidentfac"), QStringLiteral("99100001")},
                                     {QStringLiteral("cleidentfac"), QStringLiteral("9")},
                                     {QStringLiteral("specialite"), QStringLiteral("01")},
                                     {QStringLiteral("zonetarifaire"), QStringLiteral("10")},
                                     {QStringLiteral("zoneik"), QStringLiteral("2")},
                                     {QStringLiteral("codconventionnel"), QStringLiteral("1")},
                                     {QStringLiteral("agrement1"), QStringLiteral("4")},
                                     {QStringLiteral("agrement2"), QStringLiteral("5")},
                                     {QStringLiteral("agrement3"), QStringLiteral("6")},
                                     {QStringLiteral("typidentstruc"), QStringLiteral("4")},
                                     {QStringLiteral("noidentstruc"), QStringLiteral("99100001")},
                                     {QStringLiteral("cleidentstruc"), QStringLiteral("9")},
                                     {QStringLiteral("raisonsocstruc"), QStringLiteral("CABINET DEMO")}});
  // The replaced practitioner is stored by billing number alone, 99100001, but the replacing one
  // with the key appended: 99100007 and key 6 give 991000076. The idps column points to the row
  // inserted above.
  ctx_->bases->executer(QStringLiteral("insert into remplacant (identremplace, situationremplace, identremplacant, "
                                       "situationremplacant, idps) values (?, 1, ?, 1, ?)"),
                        {QStringLiteral("99100001"), QStringLiteral("991000076"), QString::number(remplace)});
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-remplacant"}), 0);
  // Answers with the first replacement offered. value(0) gives a default entry on an empty list
  // instead of failing, and the size check after the reading catches that case.
  fenetres_.remplace = [](const QList<Remplacement>& l) { return l.value(0).ident; };  // choixremplace: OK
  fenetres_.pins = {QStringLiteral("1234")};
  // The replacing holder has no praticien row yet, so there is no stored caisse to take; this
  // typed answer is the one found in caissepraticien at the end.
  fenetres_.saisies = {QStringLiteral("921")};
  lecture_->CodePin();
  lecture_->LectureCPS(minuterie_);

  ASSERT_TRUE(ctx_->cartes.codeporteurvalide) << textes().join(u'|').toStdString();
  ASSERT_EQ(fenetres_.remplacementsListes.size(), 1);
  EXPECT_EQ(fenetres_.remplacementsListes[0].identremplace, QStringLiteral("99100001"));
  EXPECT_EQ(fenetres_.remplacementsListes[0].nom, QStringLiteral("DEMOLIBRE"));
  const PraticienCourant& p = ctx_->cartes.praticien;
  EXPECT_EQ(p.moderemplacement, 1);
  EXPECT_EQ(p.noidentfacremplace, QStringLiteral("99100001"));
  EXPECT_EQ(p.cleidentfacremplace, QStringLiteral("9"));
  EXPECT_EQ(p.noidentfacremplacant, QStringLiteral("99100007"));
  EXPECT_EQ(p.cleidentfacremplacant, QStringLiteral("6"));
  EXPECT_EQ(p.nomremplace, QStringLiteral("DEMOLIBRE"));
  EXPECT_EQ(p.prenomremplace, QStringLiteral("ALICE"));
  const SSVbloc& s = ctx_->cartes.cps.situcps[1];
  // Structure and billing values of the replaced practitioner...
  const QStringList attendus{QStringLiteral("4"),  QStringLiteral("99100001"), QStringLiteral("9"),
                             QStringLiteral("CABINET DEMO"), QStringLiteral("1"), QStringLiteral("01"),
                             QStringLiteral("10"), QStringLiteral("2"),  QStringLiteral("4"), QStringLiteral("5"),
                             QStringLiteral("6")};
  // Field numbers matching attendus position by position: attendus[3], "CABINET DEMO", belongs to
  // field 7 and attendus[4], the convention code, to field 12. The two lists must keep the same
  // length and order.
  const int champs[] = {4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(champ(s, champs[i]), attendus[i]) << "champ " << champs[i];
  // ...the card's own billing and replacement numbers.
  EXPECT_EQ(champ(s, 8), QStringLiteral("99100007"));
  EXPECT_EQ(champ(s, 9), QStringLiteral("6"));
  EXPECT_EQ(champ(s, 10), QStringLiteral("99100007"));
  EXPECT_EQ(champ(s, 11), QStringLiteral("6"));
  // The row written is the replacing holder's, a new one.
  EXPECT_GT(p.idpscourant, remplace);
  EXPECT_EQ(data::test::compter(*ctx_->bases, QStringLiteral("select count(*) from praticien where nomps = ? and "
                                                             "noidentfac = ?"),
                                {QStringLiteral("DEMOREMPLACE"), QStringLiteral("99100007")}),
            1);
  EXPECT_EQ(p.caissepraticien, 921);

  // Read again as a new card; the replacement declined this time (Annuler).
  fenetres_.remplace = nullptr;
  // A name that differs from the holder's makes the card count as a new one. The validity flag is
  // cleared as well, so the final check shows that the refused reading did not set it again.
  ctx_->cartes.nomdernierporteur = QStringLiteral("####");
  ctx_->cartes.codeporteurvalide = false;
  // The count before the reading proves that the last message comes from this reading and not from
  // the first one.
  const auto avant = boites_.questions().size();
  lecture_->LectureCPS(minuterie_);
  // Goes back from 1 to 0, and idpscourant from the new row to 0: nothing of the accepted
  // replacement may remain once it is declined.
  EXPECT_EQ(ctx_->cartes.praticien.moderemplacement, 0);
  EXPECT_EQ(ctx_->cartes.praticien.idpscourant, 0);
  EXPECT_FALSE(ctx_->cartes.codeporteurvalide);
  ASSERT_GT(boites_.questions().size(), avant);
  EXPECT_EQ(textes().last(), QStringLiteral("Cette carte ne peut être utilisée actuellement"));
}

// Each refused line of the table breaks one rule and keeps the other values acceptable, so exactly
// one message is expected and it names the rule at fault.
TEST_F(IdentificationCPS, ControlesDesLignesCentreDeSanteEnTable) {
  const qint32 idps = praticien({{QStringLiteral("nomps"), QStringLiteral("DEMOCENTRE")},
                                 {QStringLiteral("prenomps"), QStringLiteral("CLAIRE")},
                                 {QStringLiteral("noidentfac"), QStringLiteral("99000005")}});
  struct Cas {
    // Values written to the praticien row. The zone is judged together with the speciality: 30 is
    // refused for 24 and 01 but accepted for 26, and 22 is accepted for 01. Blanks around the
    // convention code do not count, so " 1 " passes.
    const char *specialite, *zone, *zoneik, *convention;
    const char* refus;  // nullptr: identified
  } cas[] = {
      {"24", "30", "1", "1", "Zone tarifaire invalide pour cette spécialité"},
      {"24", "20", "1", "1", nullptr},
      {"26", "30", "1", "1", nullptr},  // category A
      {"01", "22", "1", "1", nullptr},  // category R
      {"01", "30", "1", "1", "Zone tarifaire invalide pour cette spécialité"},
      {"50", "99", "0", "1", nullptr},  // no zone test
      {"01", "10", "3", "1", "Zone IK invalide"},
      {"01", "10", "2", " 1 ", nullptr},
      {"01", "10", "1", "2", "Le code conventionnel 2 est invalide pour un Centre de Santé : seule la valeur 1 est "
                             "acceptée"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.specialite) + "/" + c.zone + "/" + c.zoneik + "/" + c.convention);
    // The same row is rewritten for each case; its name and billing number stay equal to those put
    // in the card blocks below, so that only the four tested columns vary.
    ctx_->bases->executer(QStringLiteral("update praticien set specialite = ?, zonetarifaire = ?, zoneik = ?, "
                                         "codconventionnel = ? where IdPS = ?"),
                          {QString::fromLatin1(c.specialite), QString::fromLatin1(c.zone),
                           QString::fromLatin1(c.zoneik), QString::fromLatin1(c.convention), idps});
    DonneesCPS& cps = ctx_->cartes.cps;
    // The blocks are rebuilt for each case because an accepted one copies the row's values over
    // them.
    cps.bloc1cps = SSVbloc{};
    cps.bloc1cps.champ = {"1", "0", "10099999038", "8", "22", "DEMOCENTRE", "CLAIRE"};
    cps.bloc1cps.nbchamps = 7;
    QList<QByteArray> champs(21);
    champs[8] = "99000005";
    // Starting values of the special situation. They differ from the specialities in the table, so
    // field 13 tells whether the copy took place; in the line for speciality 50 the zone is also
    // 99, and field 14 alone would not show it.
    champs[12] = "9";
    champs[13] = "99";
    champs[14] = "99";
    champs[15] = "09";
    cps.situcps[1] = SSVbloc{};
    cps.situcps[1].champ = champs;
    cps.situcps[1].nbchamps = 21;
    const auto avant = boites_.questions().size();
    ctx_->parametres.modecentresante = true;
    // Returns 1, the situation asked for, when the row is accepted, and -1 after showing a message
    // when it is refused.
    const int r = VerifSituationCentreSante(*ctx_, fenetres_, 1);
    if (c.refus) {
      EXPECT_EQ(r, -1);
      ASSERT_EQ(boites_.questions().size(), avant + 1);
      EXPECT_EQ(textes().last(), QString::fromUtf8(c.refus));
      EXPECT_EQ(champ(cps.situcps[1], 13), QStringLiteral("99"));  // nothing copied
    } else {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(boites_.questions().size(), avant);
      EXPECT_EQ(champ(cps.situcps[1], 13), QString::fromLatin1(c.specialite));
      EXPECT_EQ(champ(cps.situcps[1], 14), QString::fromLatin1(c.zone));
    }
    // Outside health-centre mode the card is refused with its own text.
    ctx_->parametres.modecentresante = false;
    // An accepted case has overwritten these fields, so the special situation is put back before
    // the second call; the refusal then comes from the mode, whatever the table line holds.
    cps.situcps[1].champ = champs;
    EXPECT_EQ(VerifSituationCentreSante(*ctx_, fenetres_, 1), -1);
    // Only the beginning of the message is compared, so its remaining text can change without
    // touching this test.
    EXPECT_TRUE(textes().last().startsWith(QStringLiteral("Carte de Professionnel CENTRE DE SANTE.")));
  }
}
