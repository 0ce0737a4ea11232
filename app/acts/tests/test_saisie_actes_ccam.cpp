// The quick act-string parser: a table of strings with the tokens and error
// ranges they give, against a personal act list in a real billing base and
// the CCAM reference of the acts area over the SRT stand-in.
#include "acts/referentiel_ccam_srt.h"
#include "acts/tests/referentiel_test.h"

#include "sheet/etat_feuille.h"
#include "caresheet/saisie_actes.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// The tests share one act list, loaded into etat, and one environment, env, which the parser reads
// through pointers. A test changes the table, the list, a row or env, then calls analyser and
// compares tokens, error ranges and messages. The parser leaves its ranges and the cursor position
// in etat.
class SaisieActes : public velorand::acts::test::AvecReferentielCCAM {
 protected:
  // The rows must be in saisie_actes before ChargerSaisieActes reads them; a test that adds an act
  // later has to load the list again. The speciality 1 given there matches the '1' of the rows.
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    ReferentielDemo();
    OuvrirBases();
    b = ctx->bases.get();
    ccam = std::make_unique<acts::ReferentielCCAMSRT>(*ctx);
    // Speciality 1: plain acts, an act with coefficients, expansions, a
    // cycle, an empty expansion, an old price.
    acte("1", "C", "C", false, 25.0);
    acte("1", "K", "K", true, 1.92);
    acte("1", "MPC", "MPC", false, 5.0);
    acte("1", "X", "C+MPC", false, 0);
    acte("1", "D2", "2C", false, 0);
    // Y and W name each other, so expanding either one would never end without a limit.
    acte("1", "Y", "W", false, 0);
    acte("1", "W", "Y", false, 0);
    acte("1", "E", "", false, 0);
    acte("1", "X2", "C+ZZ+K3", false, 0);
    // The act V costs 30 now and 25 up to 15 March 2026. Its equivalent act, complement and
    // expense qualifier are filled so that their copy into the token can be checked.
    b->executer(QStringLiteral("insert into saisie_actes (specialite, acte_saisi, acte, coef_autorise, prix_acte, "
                               "ancien_prix_acte, ANCIEN_PRIX_DATE_FIN, acte_equiv, complement_prest, qualif_depense) "
                               "values ('1', 'V', 'V', 0, 30, 25, ?, 'VEQ', 'N', 'G')"),
                {b->valeurDate(QDate(2026, 3, 15))});
    b->executer(QStringLiteral("insert into ActesCCAM (CodeActeCCAM, Libelle) values ('AHQP001', 'Électromyographie')"));
    caresheet::ChargerSaisieActes(etat, *b, QString(), 1, 3, 3);
    // env keeps a raw pointer to the array of this fixture, and another to the reference owned by
    // ccam. Both must outlive every analysis.
    env.saisiefse = lignes.data();
    env.nblignes = static_cast<int>(lignes.size());
    env.datefds = QStringLiteral("01/06/2025");
    env.ccam = ccam.get();
  }
  // The reference was built on *ctx, so it is released before the base class takes the context
  // down.
  void TearDown() override {
    ccam.reset();
    AvecReferentielCCAM::TearDown();
  }

  // A row whose expansion equals its code is a plain act, as C is; with any other text, as "C+MPC"
  // for X, typing the code gives the acts of that text.
  void acte(const char* specialite, const char* code, const char* developpe, bool coef, double prix) {
    b->executer(QStringLiteral("insert into saisie_actes (specialite, acte_saisi, acte, coef_autorise, prix_acte) "
                               "values (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(specialite), QString::fromLatin1(code), QString::fromUtf8(developpe), coef ? 1 : 0, prix});
  }

  // The string closed as the entry box's loss of focus closes it.
  bool analyser(QString& chaine, QList<sheet::tSaisieActe>& actes, QStringList* messages = nullptr, int ligne = 0) {
    // Both steps are needed in this order, on the same analyser: the first goes through the string
    // prefix by prefix, the second closes it and fills the tokens. Both may show messages, which
    // is why a message can be seen twice. The string is passed by reference and may come back
    // changed.
    caresheet::AnalyseurSaisie a(etat, env);
    a.AfficherSaisiePresta(chaine, ligne);
    qint16 nb = 0;
    const bool erreurs = a.AnalyserSaisiePresta(chaine, actes, nb, ligne);
    // The array can be longer than the number of tokens, as it carries a closing entry, and is
    // left untouched when there is none. Only the first nb entries count.
    actes = actes.mid(0, nb);
    if (messages) *messages = a.messages();
    return erreurs;
  }

  BasesDonnees* b = nullptr;
  sheet::EtatSaisieActes etat;
  std::array<sheet::lignesaisie, sheet::DerniereLigne + 1> lignes{};
  caresheet::EnvironnementSaisie env;
  std::unique_ptr<acts::ReferentielCCAMSRT> ccam;
};

// One expected token. The group start counts from 1 and is the position of the '+' that opens the
// group, or 1 for the first group: in "C+2K20" the K has 2, in "C++K" it has 3. All acts of one
// expansion carry the start of the typed token.
struct Jeton {
  const char* code;
  int quantite;
  const char* coef;
  int debutgroupe;
};

// Writes tokens as quantity x code * coefficient @ group start, so "C+2K20" reads "1xC*1@1
// 2xK*20@2". The expected tokens go through the same format below, and a mismatch shows as
// readable text.
QString decrire(const QList<sheet::tSaisieActe>& actes) {
  QStringList t;
  for (const auto& a : actes)
    t << QStringLiteral("%1x%2*%3@%4").arg(a.nombreactes).arg(a.actesaisi, a.coefsaisi).arg(a.debutgroupe);
  return t.join(u' ');
}
QString decrire(const std::vector<Jeton>& jetons) {
  QStringList t;
  for (const auto& j : jetons)
    t << QStringLiteral("%1x%2*%3@%4").arg(j.quantite).arg(QString::fromLatin1(j.code), QString::fromLatin1(j.coef)).arg(j.debutgroupe);
  return t.join(u' ');
}
// Sorted, so the order in which ranges were recorded is not tested, but duplicates stay and are.
// Both ends count from 1 and are included.
QString decrire(const QList<sheet::ErreurSaisie>& erreurs) {
  QStringList t;
  for (const auto& e : erreurs) t << QStringLiteral("(%1,%2)").arg(e.debut).arg(e.fin);
  t.sort();
  return t.join(u' ');
}

}  // namespace

TEST_F(SaisieActes, ChainesJetonsEtErreurs) {
  const bool cycle = true;
  // Some rows traced: "3*D2" expands to 2C and gives 3 x 2 = 6 C; "0C" counts as one; in "K2.5.1"
  // the second point and what follows it, characters 5 to 6, are wrong, while the token keeps the
  // whole coefficient. In "C+X2" the unknown ZZ inside the expansion is reported on characters 3
  // to 4, where X2 was typed, and its neighbours C and K are still kept.
  const struct {
    const char* chaine;
    const char* apres;  // the string written back
    std::vector<Jeton> jetons;
    const char* erreurs;
    bool message;
  } cas[] = {
      {"", "", {}, "", false},
      {"C", "C", {{"C", 1, "1", 1}}, "", false},
      {"C+2K20", "C+2K20", {{"C", 1, "1", 1}, {"K", 2, "20", 2}}, "", false},
      {"K0.5", "K0.5", {{"K", 1, "0.5", 1}}, "", false},
      {"K1/2", "K1/2", {{"K", 1, "1/2", 1}}, "", false},
      {"2C", "2C", {{"C", 2, "1", 1}}, "", false},
      {"2*C", "2*C", {{"C", 2, "1", 1}}, "", false},
      {"0C", "0C", {{"C", 1, "1", 1}}, "", false},
      // Expansions: quantities multiply, through nested expansions too.
      {"2*X", "2*X", {{"C", 2, "1", 1}, {"MPC", 2, "1", 1}}, "", false},
      {"3*D2", "3*D2", {{"C", 6, "1", 1}}, "", false},
      {"E", "E", {}, "", false},
      // A wrong act inside an expansion marks the typed token that expanded.
      {"C+X2", "C+X2", {{"C", 1, "1", 1}, {"C", 1, "1", 2}, {"K", 1, "3", 2}}, "(3,4)", false},
      {"K2.5.1", "K2.5.1", {{"K", 1, "2.5.1", 1}}, "(5,6)", false},
      {"K2.5.1N", "K2.5.1N", {{"K", 1, "2.5.1", 1}}, "(7,7)", false},
      // A range is recorded each time a check meets it: by the prefixes'
      // analyses that keep it and by the closing one.
      {"+C", "+C", {{"C", 1, "1", 1}}, "(1,1) (1,1)", false},
      {"C++K", "C++K", {{"C", 1, "1", 1}, {"K", 1, "1", 3}}, "(2,3) (2,3) (2,3) (2,3)", false},
      {"C*+K", "C*+K", {{"C", 1, "1", 1}, {"K", 1, "1", 3}}, "(2,2) (2,2) (2,2) (2,3)", false},
      {"C*2", "C*2", {{"C", 1, "2", 1}}, "(3,3)", false},
      {"K20N", "K20N", {{"K", 1, "20", 1}}, "(4,4)", false},
      {"3", "3", {}, "(1,1)", false},
      {"ZZ", "ZZ", {}, "(1,2)", false},
      {"C-K", "C-K", {}, "(1,3) (2,2) (2,2)", false},
      {"C+", "C", {{"C", 1, "1", 1}}, "", false},
      {"+", "", {}, "", false},
      {"k20", "k20", {{"k", 1, "20", 1}}, "", false},
      // A cycle of personal acts: refused with its message, no hang; the
      // message once per full analysis (the prefixes', the closing one).
      {"Y", "Y", {}, "(1,1)", cycle},
      {"C+Y", "C+Y", {{"C", 1, "1", 1}}, "(2,3)", cycle},
      // CCAM: in the SRT reference, or only in the local act table.
      {"DEQP003", "DEQP003", {{"DEQP003", 1, "1", 1}}, "", false},
      {"AHQP001", "AHQP001", {{"AHQP001", 1, "1", 1}}, "", false},
      {"DEQP0031", "DEQP0031", {{"DEQP003", 1, "1", 1}}, "(8,8)", false},
      {"ZZZZ999", "ZZZZ999", {}, "(1,7)", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chaine);
    QString chaine = QString::fromLatin1(c.chaine);
    QList<sheet::tSaisieActe> actes;
    QStringList messages;
    const bool erreurs = analyser(chaine, actes, &messages);
    // A '+' left at the end is removed when the string is closed: "C+" comes back as "C" and "+"
    // as an empty string, without error.
    EXPECT_EQ(chaine, QString::fromLatin1(c.apres));
    EXPECT_EQ(decrire(actes), decrire(c.jetons));
    EXPECT_EQ(decrire(etat.ErreursSaisie), QString::fromLatin1(c.erreurs)) << decrire(etat.ErreursSaisie).toStdString();
    EXPECT_EQ(erreurs, !etat.ErreursSaisie.isEmpty());
    // Two messages for a cycle: one from the analysis of the prefixes, one from the closing
    // analysis.
    EXPECT_EQ(messages, c.message ? QStringList(2, caresheet::MessageLimiteRecursion()) : QStringList{});
    // The cursor is placed after the last character of the string as written back, so 1 for "C+".
    EXPECT_EQ(etat.PositionCurseur, chaine.size());
  }
}

// An expansion of two acts that expands into itself: every call of the
// stretch check past the 100th shows the message, one per call, and records
// its error range.
TEST_F(SaisieActes, ChaqueAppelAuDelaDeLaLimiteMontreLeMessage) {
  // Each call opens two more, so a limit on depth alone would let the work double at each level.
  // The limit counts calls over the whole analysis, which keeps it finite.
  acte("1", "Q", "Q+Q", false, 0);
  // Same speciality and levels as in SetUp, loaded again with a last argument of true so that the
  // list includes the act just added.
  caresheet::ChargerSaisieActes(etat, *b, QString(), 1, 3, 3, true);
  QString chaine = QStringLiteral("Q");
  QList<sheet::tSaisieActe> actes;
  QStringList messages;
  EXPECT_TRUE(analyser(chaine, actes, &messages));
  // Calls 101 to 200 of each of the two full analyses.
  EXPECT_EQ(messages, QStringList(200, caresheet::MessageLimiteRecursion()));
  // 100 ranges against 200 messages: the messages of both analyses add up, while the ranges of
  // only one remain.
  EXPECT_EQ(decrire(etat.ErreursSaisie), QStringList(100, QStringLiteral("(1,1)")).join(u' '));
}

// Of the six combinations only one passes: CCAM handling on and a readable sheet date. The code is
// in the local act table throughout, so being listed there does not make up for a missing date.
TEST_F(SaisieActes, CCAMSansGestionOuSansDateEstEnErreur) {
  for (bool gestion : {true, false}) {
    for (const char* date : {"01/06/2025", "32/13/2025", ""}) {
      SCOPED_TRACE(std::string(gestion ? "gestion " : "sans ") + date);
      env.gestionCCAM = gestion;
      env.datefds = QString::fromLatin1(date);
      QString chaine = QStringLiteral("AHQP001");
      QList<sheet::tSaisieActe> actes;
      const bool ok = gestion && QByteArray(date) == "01/06/2025";
      EXPECT_EQ(analyser(chaine, actes), !ok);
      EXPECT_EQ(actes.size(), ok ? 1 : 0);
    }
  }
}

TEST_F(SaisieActes, ActeCCAMNonPrisEnChargeEtPrixNul) {
  QString chaine = QStringLiteral("AZZX013+DEQP003");
  QList<sheet::tSaisieActe> actes;
  ASSERT_FALSE(analyser(chaine, actes));
  ASSERT_EQ(actes.size(), 2);
  // The act that is not covered is marked 'N', the other has a blank. For CCAM acts the parser
  // sets no price, equivalent act or complement, so the caller must not read a price from the
  // token.
  EXPECT_EQ(actes[0].qualifdepense, QLatin1Char('N'));
  EXPECT_EQ(actes[1].qualifdepense, QLatin1Char(' '));
  for (const auto& a : actes) {
    EXPECT_TRUE(a.prixacte.estNul());
    EXPECT_TRUE(a.acteequiv.isEmpty());
    EXPECT_EQ(a.complementprest, QLatin1Char(' '));
  }
  // An act whose validity ended before the sheet's date is not one.
  env.datefds = QStringLiteral("01/06/2026");
  chaine = QStringLiteral("BZZX037");
  EXPECT_TRUE(analyser(chaine, actes));
}

// The end date is included: the 15th still gives 25, the 16th gives 30. An empty or unreadable
// date gives the current price.
TEST_F(SaisieActes, AncienPrixJusquaSaDateDeFin) {
  const struct { const char* date; double prix; } cas[] = {
      {"15/03/2026", 25}, {"14/03/2026", 25}, {"16/03/2026", 30}, {"", 30}, {"pas une date", 30},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.date);
    // The date is that of the row being typed, here row 2, whose index is also passed to analyser.
    // The sheet date of 01/06/2025 is no fallback: it would give 25 for the empty date, where 30
    // is expected.
    lignes[2].datesaisie = QString::fromLatin1(c.date);
    QString chaine = QStringLiteral("V");
    QList<sheet::tSaisieActe> actes;
    ASSERT_FALSE(analyser(chaine, actes, nullptr, 2));
    ASSERT_EQ(actes.size(), 1);
    EXPECT_EQ(actes[0].prixacte, Decimal::DepuisDouble(c.prix));
    EXPECT_EQ(actes[0].acteequiv, QStringLiteral("VEQ"));
    EXPECT_EQ(actes[0].complementprest, QLatin1Char('N'));
    EXPECT_EQ(actes[0].qualifdepense, QLatin1Char('G'));
  }
}

TEST_F(SaisieActes, SaisieIncrementaleGardeLesGroupesPrecedents) {
  caresheet::AnalyseurSaisie a(etat, env);
  QString chaine;
  for (const QChar c : QStringLiteral("ZZ+C")) {
    chaine += c;
    // The cursor is moved to the end of the string before each call, as typing would do, because
    // the analysis works on the group at the cursor.
    etat.PositionCurseur = static_cast<qint16>(chaine.size());
    a.AnalyserPositionSaisie(chaine, etat.PositionCurseur, 0);
  }
  // The error of the first group was found while "ZZ" was typed and must outlast the analysis of
  // the next group, once and not repeated.
  EXPECT_EQ(decrire(etat.ErreursSaisie), QStringLiteral("(1,2)"));
  ASSERT_EQ(etat.ActesSaisis.size(), 1);
  EXPECT_EQ(etat.ActesSaisis[0].actesaisi, QStringLiteral("C"));
  // While the '+' is the last character it is no error.
  chaine = QStringLiteral("C+");
  a.AfficherSaisiePresta(chaine, 0);
  EXPECT_TRUE(etat.ErreursSaisie.isEmpty());
}

// With both levels at 0 the unknown ZZ is no error and the valid C gives no token, so the absence
// of errors here does not mean the string was understood.
TEST_F(SaisieActes, NiveauxSousTroisNiJetonNiErreur) {
  caresheet::ChargerSaisieActes(etat, *b, QString(), 1, 0, 0);
  QString chaine = QStringLiteral("ZZ+C");
  QList<sheet::tSaisieActe> actes;
  EXPECT_FALSE(analyser(chaine, actes));
  EXPECT_TRUE(actes.isEmpty());
}

TEST_F(SaisieActes, CodesNumeriques) {
  acte("50", "1104", "1104", false, 10);
  acte("50", "A", "A", false, 2);
  caresheet::ChargerSaisieActes(etat, *b, QString(), 50, 3, 3);
  // With this set, a run of digits can be an act code: "1104" is the act and not a quantity,
  // whereas a lone "3" is an error in the table above. A quantity then needs the '*', as in
  // "2*1104".
  env.SpecialiteCodesNumeriques = true;
  const struct { const char* chaine; const char* jetons; const char* erreurs; } cas[] = {
      {"1104", "1x1104*1@1", ""},
      {"2*1104", "2x1104*1@1", ""},
      {"A", "1xA*1@1", ""},
      {"1105", "", "(1,4)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chaine);
    QString chaine = QString::fromLatin1(c.chaine);
    QList<sheet::tSaisieActe> actes;
    analyser(chaine, actes);
    EXPECT_EQ(decrire(actes), QString::fromLatin1(c.jetons));
    // The unknown "1105" is marked over its whole length, 1 to 4, and not cut into a quantity and
    // a rest.
    EXPECT_EQ(decrire(etat.ErreursSaisie), QString::fromLatin1(c.erreurs));
  }
}

TEST_F(SaisieActes, TableauDeLAppelant) {
  QList<sheet::tSaisieActe> tableau{sheet::tSaisieActe{}};
  // Starts at -1 so that the count must really be written by the call.
  qint16 nb = -1;
  QString chaine = QStringLiteral("C+K2");
  caresheet::AnalyseurSaisie a(etat, env);
  a.AfficherSaisiePresta(chaine, 0);
  a.AnalyserSaisiePresta(chaine, tableau, nb, 0);
  EXPECT_EQ(nb, 2);
  // The caller's array of one entry grows to the two tokens plus a closing entry, whose group
  // start of 0 cannot be that of a token, since those count from 1.
  ASSERT_EQ(tableau.size(), 3);
  EXPECT_EQ(tableau[2].debutgroupe, 0);
  // No token: the array is left as it was.
  QList<sheet::tSaisieActe> garde{tableau[0]};
  chaine = QStringLiteral("ZZ");
  a.AfficherSaisiePresta(chaine, 0);
  a.AnalyserSaisiePresta(chaine, garde, nb, 0);
  // The count drops to 0 while the array keeps its old C. A caller has to go by the count, or it
  // would take the acts of an earlier string for those of this one.
  EXPECT_EQ(nb, 0);
  ASSERT_EQ(garde.size(), 1);
  EXPECT_EQ(garde[0].actesaisi, QStringLiteral("C"));
}

TEST_F(SaisieActes, PrixDesActesChoisisConsommes) {
  caresheet::AjouterPrixPresta(etat, QStringLiteral("DEQP003"), Decimal(1426, 2));
  // The code is found whatever its case, and reading a price uses it up: the second read of the
  // same act gives a null amount, as does an empty code.
  EXPECT_EQ(caresheet::ValeurActeSaisi(etat, QStringLiteral("deqp003")), Decimal(1426, 2));
  EXPECT_TRUE(caresheet::ValeurActeSaisi(etat, QStringLiteral("DEQP003")).estNul());
  EXPECT_TRUE(caresheet::ValeurActeSaisi(etat, QString()).estNul());
  caresheet::ViderPrixPresta(etat);
  // Clearing leaves one entry in the list, so its size is not the number of prices held.
  EXPECT_EQ(etat.SP_PrixPresta.size(), 1);
}
