// The form's prescription block, payment panel, sheet date and "Situation"
// frame without a window, on a real SQLite base: acts typed on the first
// line with their totals, the franc switch, a partial payment, the
// prescriber's boxes and RPPS dialog driven by scripted answers, the bank
// list, the sheet date and the coverage box.
#include "../../../data/tests/bases_test.h"

#include "common/conversions.h"
#include "caresheet/formsoin/affichage_droits.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/references_actes.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "velorand/utf8_qt.h"

#include <QLocale>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// An RPPS number (10 digits and the key) that passes the key check.
QString RPPS(const char* dix) {
  // The key is worked out with a zero held in its place, so ten digits become an eleven-character
  // number. RPPS("1000012345") therefore starts with those ten digits and ends with their key.
  const QString d = N(dix);
  return d + QString::number(CleModulo10(d + u'0'));
}

// Google Test builds a new fixture for each TEST_F, so the base, the sheet in ctx and the
// controller start afresh and no test sees the lines, banks or prescribers of another one.
class Panneaux : public ::testing::Test {
 protected:
  // The order of the steps matters: the prices and lists go into the base first, then
  // ChargerSaisieActes reads the acts, and the controller loads its parameters and lists last. A
  // row inserted later stays out of the lists until they are reloaded, as the bank test does with
  // ChargerListeBanques.
  Panneaux() : b(Moteur::SQLite) {
    // The expected amounts use the decimal comma. The default locale belongs to the whole process,
    // hence the reset in the destructor.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ctx.parametres.devisetarifs = 1;
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    // The scrolling test counts on these eight rows for its first displayed line and its captions.
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    // C at 25.00 and IK at 0.50 are the prices behind the expected totals: 2500 centimes for one
    // C, and slightly more for "C+2IK".
    for (const auto& [code, prix] : {std::pair{"C", 25.0}, std::pair{"IK", 0.5}})
      b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', ?, ?, ?)")
                      .arg(TableSaisieActes(ctx.parametres.suffixeeuro)),
                  {N(code), N(code), prix});
    // The table is emptied so that the speciality list holds just the three rows below. The RPPS
    // test relies on their positions: index 0 is code 1 and index 1 is code 19.
    b->executer(N("delete from specialites"));
    b->executer(N("insert into specialites (code, libelle, ouvratp) values (1, 'Médecine générale', 0)"));
    b->executer(N("insert into specialites (code, libelle, ouvratp) values (19, 'Chirurgie dentaire', 0)"));
    b->executer(N("insert into specialites (code, libelle, ouvratp) values (30, 'Ophtalmologie', 1)"));
    // The identifier is stored as a seven-digit number, which lets a test see it padded to nine
    // digits on the form.
    b->executer(N("insert into prescripteur (nompresc, identpresc) values ('DURAND', 1234567)"));
    ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3);
    controleur = std::make_unique<ControleurFormsoin>(ctx, modele);
    // The day is fixed before Load, so that dates filled in by default are 10/03/2025 whenever the
    // tests run.
    controleur->aujourdhui = [] { return QDate(2025, 3, 10); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->Resize(QSize(12370, 10375));
  }
  // Puts back the C locale, otherwise tests run later in the same process would format numbers the
  // French way.
  ~Panneaux() override { QLocale::setDefault(QLocale::c()); }

  // Sends the text one character at a time through the controller's key handler, as a keyboard
  // would. The first argument is the row on the screen, not the line of the sheet; the two differ
  // once the grid has scrolled.
  void taper(int rangee, const QString& texte) {
    for (QChar c : texte) controleur->cp_KeyPress(rangee, c);
  }
  // Replaces the whole text of a control through the model. The controller reacts to that change,
  // so a single call is enough to reformat a date, turn a box red or switch the buttons.
  void texte(const char* nom, const QString& t) { modele.definirTexte(N(nom), t); }
  const EtatControle& c(const char* nom) { return modele.c(N(nom)); }
  // Returns the first column of the first row, or -1 when the query gives no row, which keeps a
  // failed lookup apart from a true count of 0.
  int compter(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = b->executer(sql, v);
    return q.next() ? q.value(0).toInt() : -1;
  }

  // Members are built from top to bottom and destroyed in reverse. The base must exist before
  // essai takes its poste(), boites and ctx refer into essai, and controleur comes last so that it
  // goes before the model and the context it was given.
  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
  std::unique_ptr<ControleurFormsoin> controleur;
};

}  // namespace

TEST_F(Panneaux, LesActesDeLaPremiereLigneRemplissentLesLignesEtLesTotaux) {
  EXPECT_EQ(c("bta(0)").legende, N("01"));
  modele.donnerFocus(N("cp(0)"));
  EXPECT_FALSE(c("enregreg").actif);  // nothing is saved while a line is typed
  taper(0, N("C+2IK"));
  // The Down key is what records the line: until then the characters are only typed in the row. It
  // stores the text and today's date in saisiefse and bills the acts.
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  EXPECT_EQ(ctx.feuille.saisiefse[0].prestasaisie, N("C+2IK"));
  EXPECT_EQ(ctx.feuille.saisiefse[0].datesaisie, N("10/03/2025"));
  const auto& f = ctx.feuille.facfse;
  // prestfac links a typed line to its billed acts: it holds their positions in facfse.prest,
  // counted from 1. The checks on c0 and c1 are ASSERTs because both values then serve as indices.
  const qint16 c0 = ctx.feuille.saisiefse[0].prestfac[0];
  const qint16 c1 = ctx.feuille.saisiefse[0].prestfac[1];
  ASSERT_GT(c0, 0);
  ASSERT_GT(c1, 0);
  EXPECT_EQ(f.prest[c0].presta, N("C"));
  EXPECT_EQ(f.prest[c1].presta, N("IK"));
  EXPECT_EQ(f.mttotal, f.prest[c0].montantpaye + f.prest[c1].montantpaye);
  // C alone makes 2500 centimes, so a larger total shows that the IK part was billed too.
  EXPECT_GT(f.mttotal, Montant::DepuisCentimes(2500));
  EXPECT_EQ(c("c(5)").texte, f.mttotal.texteEcran());
}

TEST_F(Panneaux, LesFlechesAuTraversDUnDefilementGardentChaqueLigne) {
  // Ten lines on an eight-row grid, then back up to the top.
  modele.donnerFocus(N("cp(0)"));
  for (int ligne = 0; ligne < 10; ++ligne) {
    const int rangee = ligne - ctx.feuille.formsoin.premiereligneaffichee;
    taper(rangee, ligne % 2 ? N("C") : N("2C"));
    controleur->TraiterToucheLigneActes(rangee, touches::Bas, 0);
  }
  EXPECT_EQ(ctx.feuille.formsoin.premiereligneaffichee, 3);
  EXPECT_EQ(c("bta(0)").legende, N("04"));
  EXPECT_EQ(c("cp(0)").texte, N("C"));
  // Eleven presses are more than the scroll needs; the extra ones at the top must leave the first
  // line at 0 and the recorded lines unchanged.
  for (int i = 0; i < 11; ++i) controleur->TraiterToucheLigneActes(0, touches::Haut, 0);
  EXPECT_EQ(ctx.feuille.formsoin.premiereligneaffichee, 0);
  for (int ligne = 0; ligne < 10; ++ligne) {
    EXPECT_EQ(ctx.feuille.saisiefse[ligne].prestasaisie, ligne % 2 ? N("C") : N("2C")) << ligne;
    EXPECT_FALSE(ctx.feuille.saisiefse[ligne].datesaisie.isEmpty()) << ligne;
  }
  for (int r = 0; r < 8; ++r) EXPECT_EQ(c(Indice("cp", r).toLatin1().constData()).texte, r % 2 ? N("C") : N("2C"));
  // Five even lines of 2C and five odd lines of C make 15 consultations at 25,00, or 375,00.
  EXPECT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(15 * 2500));
}

TEST_F(Panneaux, LaBasculeFrancConvertitLeResteAPayer) {
  // The amount due is set straight on the caption, without typing any act: 23,00 euros at 6.55957
  // francs give 150,87.
  modele.definirLegende(N("mtpaye"), N("23,00"));
  EXPECT_EQ(ctx.feuille.formsoin.devisereglement, 1);
  modele.cliquer(N("SSCommand1(1)"));
  EXPECT_EQ(ctx.feuille.formsoin.devisereglement, 0);
  // The two buttons share one place: a click on one hides it and shows the other, which leads back
  // to the first currency. devisereglement is 1 for euros and 0 for francs.
  EXPECT_TRUE(c("SSCommand1(0)").visible);
  EXPECT_FALSE(c("SSCommand1(1)").visible);
  EXPECT_EQ(c("Montantregle").texte, N("150,87"));
  // Back to euros; a partial payment already recorded is left out.
  ctx.feuille.montantdejaregle = Montant::DepuisCentimes(300);
  modele.cliquer(N("SSCommand1(0)"));
  EXPECT_EQ(ctx.feuille.formsoin.devisereglement, 1);
  // 23,00 due less the 3,00 already paid leaves 20,00.
  EXPECT_EQ(c("Montantregle").texte, N("20,00"));
}

// A payment in francs against a sheet priced in euros: the amount the
// switch offers, or the same typed by hand, settles the sheet; a franc less
// does not.
TEST_F(Panneaux, LeMontantEnFrancsRegleLaFeuille) {
  modele.donnerFocus(N("cp(0)"));
  taper(0, N("C"));
  controleur->TraiterToucheLigneActes(0, touches::Bas, 0);
  ASSERT_EQ(ctx.feuille.facfse.mttotal, Montant::DepuisCentimes(2500));
  // The focus has to leave the act line first, because saving stays off while a line is being
  // typed.
  modele.donnerFocus(N("Montantregle"));
  modele.cliquer(N("SSCommand1(1)"));
  ASSERT_EQ(ctx.feuille.formsoin.devisereglement, 0);
  // 25,00 euros at 6.55957 make 163.98925 francs, rounded to 163,99. Converted back, 163,99 francs
  // cover the 25,00 due, whereas 162,99 come to about 24,85 and count as a partial payment.
  EXPECT_EQ(c("Montantregle").texte, N("163,99"));
  EXPECT_TRUE(c("enregreg").actif);
  EXPECT_FALSE(c("regpar").actif);
  texte("Montantregle", N("162,99"));
  EXPECT_FALSE(c("enregreg").actif);
  EXPECT_TRUE(c("regpar").actif);
  texte("Montantregle", N("163,99"));
  EXPECT_TRUE(c("enregreg").actif);
  EXPECT_FALSE(c("regpar").actif);
}

TEST_F(Panneaux, UnReglementInferieurAuDuEstPartiel) {
  // The total is set directly on the sheet, so the comparison is tested without any billed act.
  ctx.feuille.facfse.mttotal = Montant::DepuisCentimes(2500);
  struct Cas {
    const char* tape;
    bool partiel;
  };
  // The cases sit on both sides of the limit: one centime less is partial, the exact sum is not,
  // and "25" is read like "25,00". The two buttons exclude each other: regpar for a partial
  // payment, enregreg for a full one.
  for (const Cas& k : {Cas{"24,99", true}, Cas{"25,00", false}, Cas{"25", false}, Cas{"0,50", true}}) {
    texte("Montantregle", N(k.tape));
    EXPECT_EQ(c("regpar").actif, k.partiel) << k.tape;
    EXPECT_EQ(c("enregreg").actif, !k.partiel) << k.tape;
    EXPECT_FALSE(c("Montantregle").rouge) << k.tape;
    EXPECT_TRUE(c("Combotiers").actif) << k.tape;
  }
  texte("Montantregle", N("douze"));
  EXPECT_TRUE(c("Montantregle").rouge);
  // Zero is a readable amount but no payment, so the controls that describe the payment are
  // switched off.
  texte("Montantregle", N("0,00"));
  for (const char* nom : {"Text1", "Combotiers", "Comboreglement", "Combobanque", "SSCheck1"})
    EXPECT_FALSE(c(nom).actif) << nom;
}

TEST_F(Panneaux, DateDePrescriptionEtIdentifiant) {
  // Eight digits typed without separators get their slashes, and the sheet receives the same text
  // as the box.
  texte("saiprescripteur(0)", N("05032025"));
  EXPECT_EQ(c("saiprescripteur(0)").texte, N("05/03/2025"));
  EXPECT_EQ(ctx.feuille.facfse.datpres, N("05/03/2025"));
  texte("saiprescripteur(0)", N("31/02/2025"));
  EXPECT_TRUE(c("saiprescripteur(0)").rouge);
  // An impossible date empties datpres, so the 05/03/2025 accepted before cannot remain on the
  // sheet behind a red box. A wrong identifier is treated differently: it is kept.
  EXPECT_TRUE(ctx.feuille.facfse.datpres.isEmpty());
  // A known prescriber: the identifier on nine digits, no new prescriber.
  const QStringList& noms = c("combosaiprescripteur(1)").elements;
  ASSERT_TRUE(noms.contains(N("DURAND")));
  modele.definirIndex(N("combosaiprescripteur(1)"), static_cast<int>(noms.indexOf(N("DURAND"))));
  EXPECT_EQ(c("saiprescripteur(2)").texte, N("001234567"));
  EXPECT_EQ(ctx.feuille.facfse.idprescripteur, N("001234567"));
  EXPECT_EQ(ctx.feuille.facfse.nomprescrip, N("DURAND"));
  EXPECT_FALSE(ctx.feuille.formsoin.nouveauprescripteur);
  // A wrong identifier is kept, in red.
  texte("saiprescripteur(2)", N("123"));
  EXPECT_EQ(ctx.feuille.facfse.idprescripteur, N("123"));
  EXPECT_TRUE(c("saiprescripteur(2)").rouge);
}

TEST_F(Panneaux, LePrescripteurTapeEntreDansLaTableALEnregistrementUneSeuleFois) {
  // The apostrophe is deliberate test data: pasted unescaped into an SQL statement, it would end
  // the string too early.
  texte("combosaiprescripteur(1)", N("L'HOTE"));
  texte("saiprescripteur(2)", N("12345678"));
  EXPECT_TRUE(ctx.feuille.formsoin.nouveauprescripteur);
  EXPECT_EQ(ctx.feuille.facfse.nomprescrip, N("L'HOTE"));
  controleur->EnregistrerPrescripteurSaisi();
  // The first call inserts the row and lowers nouveauprescripteur; the second finds the flag down
  // and must add nothing, so the count stays at 1.
  controleur->EnregistrerPrescripteurSaisi();
  EXPECT_FALSE(ctx.feuille.formsoin.nouveauprescripteur);
  EXPECT_EQ(compter(N("select count(*) from prescripteur where identpresc = ?"), {12345678}), 1);
  EXPECT_EQ(c("combosaiprescripteur(1)").texte, N("L'HOTE"));
}

TEST_F(Panneaux, DrapeauxDeSpecialite) {
  const QStringList& l = c("speciaprescrip").elements;
  // The index is looked up by label, so the test does not depend on the order of the list.
  modele.definirIndex(N("speciaprescrip"), static_cast<int>(l.indexOf(N("Chirurgie dentaire"))));
  EXPECT_TRUE(ctx.feuille.formsoin.specialiteprescripteurliste);
  // This flag follows the ouvratp column set in the fixture: 0 for code 19, 1 for code 30. Each
  // choice rewrites both flags, so nothing remains of the previous speciality, and index -1 clears
  // them both.
  EXPECT_FALSE(ctx.feuille.formsoin.specialiteprescripteurouvratp);
  modele.definirIndex(N("speciaprescrip"), static_cast<int>(l.indexOf(N("Ophtalmologie"))));
  EXPECT_FALSE(ctx.feuille.formsoin.specialiteprescripteurliste);
  EXPECT_TRUE(ctx.feuille.formsoin.specialiteprescripteurouvratp);
  modele.definirIndex(N("speciaprescrip"), -1);
  EXPECT_FALSE(ctx.feuille.formsoin.specialiteprescripteurliste);
  EXPECT_FALSE(ctx.feuille.formsoin.specialiteprescripteurouvratp);
}

TEST_F(Panneaux, DialogueRPPSPiloteParDesReponsesScriptees) {
  facture& f = ctx.feuille.facfse;
  // Each opening takes the next scripted answer: the entry, then OK (true) or Annuler (false).
  std::vector<std::function<bool(SaisieRPPS&)>> reponses;
  // Holds one entry per opening. An empty entry means either an accepted answer or a cancelled
  // one; a text is the reason of the refusal.
  std::vector<std::optional<QString>> refus;
  // Stands in for the real dialog. The answer is copied before erase destroys it, and front()
  // needs a queued answer, so each expected opening must be preceded by a push_back.
  controleur->afficherRPPS = [&](SaisieRPPS& s) {
    const auto r = reponses.front();
    reponses.erase(reponses.begin());
    // OK goes through the dialog's own check, which records the speciality first.
    const bool ok = r(s);
    refus.push_back(ok ? s.valider() : std::nullopt);
    return ok && !refus.back();
  };
  const QString rpps = RPPS("1000012345");

  // Cancel right after ticking: the box stays ticked, nothing is written, the speciality neither.
  reponses.push_back([](SaisieRPPS& s) {
    s.mode = SaisieRPPS::Salarie;
    s.indexSpecialite = 0;
    return false;
  });
  // Ticking the box opens the dialog at once, which uses up the answer queued just above.
  modele.definirValeur(N("Check6"), 1);
  EXPECT_EQ(c("Check6").valeur, 1);
  EXPECT_EQ(c("Check6").legende, N("RPPS/salarié/ bénévole"));
  EXPECT_EQ(f.speciaprescripteur, 0);
  EXPECT_FALSE(f.prescripteursalarie);

  // A refused entry (10 characters for a salaried prescriber) writes nothing but the speciality.
  reponses.push_back([&](SaisieRPPS& s) {
    s.mode = SaisieRPPS::Salarie;
    // Dropping the key leaves ten characters, which makes the entry invalid.
    s.rpps = rpps.left(10);
    s.indexSpecialite = 0;
    return true;
  });
  // A right click reopens the dialog while the box stays ticked, so the entry can be corrected
  // without unticking it.
  controleur->Check6_ClicDroit();
  ASSERT_TRUE(refus.back());
  EXPECT_EQ(*refus.back(), N("Numéro RPPS invalide"));
  // The speciality is recorded before the identifiers are checked, hence code 1 on the sheet in
  // spite of the refusal.
  EXPECT_EQ(f.speciaprescripteur, 1);
  EXPECT_FALSE(f.prescripteursalarie);
  EXPECT_TRUE(f.rppsprescripteur.isEmpty());

  // Salarié with a right RPPS and a speciality.
  reponses.push_back([&](SaisieRPPS& s) {
    EXPECT_EQ(s.specialites().value(1).libelle, N("(19)Chirurgie dentaire"));
    s.mode = SaisieRPPS::Salarie;
    s.rpps = rpps;
    s.indexSpecialite = 1;
    return true;
  });
  controleur->Check6_ClicDroit();
  EXPECT_FALSE(refus.back());
  EXPECT_TRUE(f.prescripteursalarie);
  EXPECT_EQ(f.rppsprescripteur, rpps);
  EXPECT_EQ(f.speciaprescripteur, 19);
  EXPECT_EQ(c("Check6").legende, N("RPPS Salarié"));

  // Reopening shows what was recorded; Annuler changes nothing.
  reponses.push_back([&](SaisieRPPS& s) {
    // The dialog is filled from the sheet: the mode, the number and the speciality come back as
    // accepted last time. The answer then alters two of them before cancelling, to show that the
    // changes are dropped.
    EXPECT_EQ(s.mode, SaisieRPPS::Salarie);
    EXPECT_EQ(s.rpps, rpps);
    EXPECT_EQ(s.indexSpecialite, 1);
    EXPECT_EQ(s.titre(), N("RPPS et spécialité Prescripteur"));
    s.mode = SaisieRPPS::Benevole;
    s.indexSpecialite = 0;
    return false;
  });
  controleur->Check6_ClicDroit();
  EXPECT_TRUE(f.prescripteursalarie);
  EXPECT_EQ(f.speciaprescripteur, 19);

  // Unticking clears the five fields and the caption.
  modele.definirValeur(N("Check6"), 0);
  EXPECT_FALSE(f.prescripteursalarie);
  EXPECT_TRUE(f.rppsprescripteur.isEmpty());
  EXPECT_EQ(f.speciaprescripteur, 0);
  EXPECT_EQ(c("Check6").legende, N("RPPS/salarié/ bénévole"));

  // Libéral with both boxes empty leaves the box unticked.
  reponses.push_back([](SaisieRPPS& s) {
    s.mode = SaisieRPPS::Liberal;
    return true;
  });
  modele.definirValeur(N("Check6"), 1);
  // The box was set to 1 and ends at 0: the controller unticks it itself when the accepted dialog
  // gives nothing to record.
  EXPECT_EQ(c("Check6").valeur, 0);
  EXPECT_EQ(c("Check6").legende, N("RPPS/salarié/ bénévole"));
}

// Needs neither base nor controller: the dialog's object is built on an empty sheet with no
// speciality, and refus() is called directly.
TEST(SaisieRPPS, ControlesDesIdentifiants) {
  const facture f;
  struct Cas {
    SaisieRPPS::Mode mode;
    QString structure, rpps;
    const char* refus;
  };
  const QString bon = RPPS("1000012345");
  QString mauvais = bon;
  // Index 10 is the key, the last of the eleven characters. Adding one modulo 10 gives another
  // digit that is sure to be wrong, a 9 becoming 0.
  mauvais[10] = QChar(u'0' + (bon[10].digitValue() + 1) % 10);
  // The wording depends on the mode: the same ten characters give "Numéro RPPS invalide" for a
  // salaried prescriber and "Clé numéro RPPS invalide" for a "Libéral" one.
  const Cas cas[] = {
      {SaisieRPPS::Salarie, {}, bon.left(10), "Numéro RPPS invalide"},
      {SaisieRPPS::Liberal, {}, bon.left(10), "Clé numéro RPPS invalide"},
      {SaisieRPPS::Liberal, {}, mauvais, "Clé numéro RPPS invalide"},
      {SaisieRPPS::Liberal, N("12345678901234"), {}, "Clé identifications structure invalide"},
      {SaisieRPPS::Benevole, {}, bon, nullptr},
      {SaisieRPPS::Liberal, RPPS("1000012345").left(8) + QString::number(CleModulo10(N("123456780"))), {}, nullptr},
  };
  for (const Cas& k : cas) {
    SaisieRPPS s(f, {});
    s.mode = k.mode;
    s.structure = k.structure;
    s.rpps = k.rpps;
    const auto r = s.refus();
    if (k.refus) {
      // ASSERT stops the test here, since the next line reads the text of the refusal.
      ASSERT_TRUE(r) << k.structure.toStdString() << k.rpps.toStdString();
      EXPECT_EQ(*r, QString::fromUtf8(k.refus));
    }
  }
  // A structure of 9 characters with letters read as digits passes with its key.
  SaisieRPPS s(f, {});
  const QString lettres = N("A2345678");
  // The key is computed on 12345678 while the identifier starts with A, so it passes only if A
  // counts as 1.
  s.structure = lettres + QString::number(CleModulo10(N("123456780")));
  EXPECT_FALSE(s.refus());
  // The structure box takes 14 characters, so a long identifier is refused rather than cut.
  EXPECT_EQ(SaisieRPPS::LongueurStructure, 14);
}

TEST_F(Panneaux, LesBanquesSAjoutentParEntreeEtNeSOtentQueParLaCommande) {
  ctx.bases->executer(N("insert into banque (nom) values ('CIC')"));
  // The row was inserted behind the controller's back, so the list must be read again before CIC
  // can be chosen.
  controleur->ChargerListeBanques();
  modele.definirIndex(N("Comboreglement"), 0);
  texte("Combobanque", N("LA POSTE"));
  EXPECT_TRUE(ctx.feuille.formsoin.nouvellebanque);
  EXPECT_EQ(ctx.feuille.formsoin.banquesaisie, N("LA POSTE"));
  // Typing a bank moves the payment mode from index 0 to index 1, as a bank goes with a cheque.
  EXPECT_EQ(c("Comboreglement").index, 1);
  // Enter saves the new bank and is returned unchanged, so the key keeps its usual effect. A key
  // used up by the controller gives 0, as with '+' on a date.
  EXPECT_EQ(controleur->ToucheBoite(N("Combobanque"), touches::Entree), touches::Entree);
  EXPECT_EQ(compter(N("select count(*) from banque where nom = 'LA POSTE'")), 1);
  EXPECT_TRUE(c("Combobanque").elements.contains(N("LA POSTE")));
  EXPECT_EQ(c("Combobanque").texte, N("LA POSTE"));
  // Backspace edits the text only.
  modele.definirIndex(N("Combobanque"), static_cast<int>(c("Combobanque").elements.indexOf(N("CIC"))));
  EXPECT_EQ(ctx.feuille.formsoin.banquesaisie, N("CIC"));
  controleur->ToucheBoite(N("Combobanque"), touches::RetourArriere);
  EXPECT_EQ(compter(N("select count(*) from banque where nom = 'CIC'")), 1);
  // The command asks first; "Non" keeps the bank, "Oui" removes it.
  boites.repondre(Dialogues::Non);
  controleur->SupprimerBanqueSaisie();
  EXPECT_EQ(compter(N("select count(*) from banque where nom = 'CIC'")), 1);
  boites.repondre(Dialogues::Oui);
  controleur->SupprimerBanqueSaisie();
  EXPECT_EQ(compter(N("select count(*) from banque where nom = 'CIC'")), 0);
  EXPECT_FALSE(c("Combobanque").elements.contains(N("CIC")));
  // A bank typed and saved once is not added again by later saves.
  texte("Combobanque", N("BNP"));
  controleur->EnregistrerBanqueSaisie();
  EXPECT_EQ(compter(N("select count(*) from banque where nom = 'BNP'")), 1);
  EXPECT_FALSE(ctx.feuille.formsoin.nouvellebanque);
  // The row is removed directly so that the next save can be observed: if the lowered flag were
  // ignored, BNP would come back and the count would be 1.
  ctx.bases->executer(N("delete from banque where nom = 'BNP'"));
  controleur->EnregistrerBanqueSaisie();
  EXPECT_EQ(compter(N("select count(*) from banque where nom = 'BNP'")), 0);
}

TEST_F(Panneaux, LeModeChequeMontreLaDateDEncaissement) {
  // The list is replaced by four modes in a known order, so that index 1 is "Chèque" whatever the
  // base holds.
  modele.viderListe(N("Comboreglement"));
  for (const char* m : {"Espèces", "Chèque", "Virement", "CB"}) modele.ajouterElement(N("Comboreglement"), N(m));
  modele.definirIndex(N("Comboreglement"), 1);
  EXPECT_TRUE(c("datenc").visible);
  EXPECT_TRUE(c("Label28").visible);
  // The cashing date starts at the controller's today, and '+' then moves it one day forward.
  EXPECT_EQ(c("datenc").texte, N("10/03/2025"));
  EXPECT_EQ(controleur->ToucheBoite(N("datenc"), '+'), 0);
  EXPECT_EQ(c("datenc").texte, N("11/03/2025"));
  modele.definirIndex(N("Comboreglement"), 2);
  EXPECT_FALSE(c("datenc").visible);
  texte("Combobanque", N("CIC"));
  // Going back to "Espèces" clears the bank, which has no meaning for a cash payment.
  modele.definirIndex(N("Comboreglement"), 0);
  EXPECT_TRUE(c("Combobanque").texte.isEmpty());
}

TEST_F(Panneaux, LaDateDeFeuilleSuitLaZoneEtUneInvalideEstRefuseeALEnregistrement) {
  // Six digits are enough: the two-digit year 25 is read as 2025.
  texte("datefds", N("070325"));
  EXPECT_EQ(c("datefds").texte, N("07/03/2025"));
  EXPECT_EQ(ctx.feuille.facfse.datfse, QDate(2025, 3, 7));
  EXPECT_TRUE(controleur->ControlerDateFeuille());
  EXPECT_TRUE(boites.questions().empty());
  texte("datefds", N("30/02/2025"));
  EXPECT_TRUE(c("datefds").rouge);
  // An impossible date replaces the earlier 07/03/2025 with 30/12/1899, so the sheet does not keep
  // a date that the box no longer shows.
  EXPECT_EQ(ctx.feuille.facfse.datfse, QDate(1899, 12, 30));
  EXPECT_FALSE(controleur->ControlerDateFeuille());
  // The refusal raises one message quoting the text as typed, whereas the correct date above
  // raised none.
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.contains(N("30/02/2025")));
  // Shift and the right button on the frame unlock the box, and lock it again.
  const bool actif = c("datefds").actif;
  // The right click reverses the current state, so the test compares with the state before it
  // rather than with a fixed value.
  controleur->Frame10_ClicDroitMaj();
  EXPECT_NE(c("datefds").actif, actif);
  controleur->Frame10_ClicDroitMaj();
  EXPECT_EQ(c("datefds").actif, actif);
}

TEST(AffichageDroits, SectionsDuCadreDeCouverture) {
  BeneficiaireVitale b;
  // A period is a start and an end as yyyymmdd; an empty end is displayed as INDETERMINEE.
  b.perdamo = {QStringList{N("20050101"), QString()}};
  b.percc = {PeriodeCouvertureCarte{N("20240101"), N("20241231"), N("1"), N("0100")}};
  // With no mutual insurance data the text stops after the compulsory sections: the comparison
  // covers the whole string, so a stray heading would fail it.
  const QString sans = TexteDroitsBeneficiaire(b);
  // Lines broken by a line feed then a carriage return.
  EXPECT_EQ(sans, N("Etat des périodes de droits assurance obligatoire\n\r\n\r01/01/2005\tINDETERMINEE\n\r\n\r"
                    "Etat des couvertures droits assurance obligatoire\n\r\n\r"
                    "01/01/2024\t    31/12/2024\t1\t0100"));
  b.perdmut = {QStringList{N("20240101"), N("20240630")}};
  b.mutuelles = {QStringList{N("12345678"), N("G1"), N("X"), N("3"), N("4"), N("Y")}};
  b.donneescomp = {QStringList{N("AMC"), N("1"), N("CT"), {}, N("20240101"), N("20241231")}};
  // Splitting on the same separator lets whole lines be compared, not just fragments of them.
  const QStringList l = TexteDroitsBeneficiaire(b).split(N("\n\r"));
  EXPECT_TRUE(l.contains(N("01/01/2024\t30/06/2024")));
  // The contract line holds its own fields only.
  EXPECT_TRUE(l.contains(N("12345678\tG1\tX\tY")));
  // The dates come first although they are the last two fields; "1" and the empty field are not
  // displayed.
  EXPECT_TRUE(l.contains(N("01/01/2024\t31/12/2024\tAMC\tCT")));
  // The contract line comes two places after its heading, with one empty line between them.
  EXPECT_EQ(l.indexOf(N("Etat des  droits mutuelle")) + 2, l.indexOf(N("12345678\tG1\tX\tY")));
}

TEST_F(Panneaux, LeClicCouvertureMontreLesDroitsDuBeneficiaireChoisi) {
  modele.cliquer(N("codecouverture"));
  EXPECT_TRUE(boites.questions().empty());  // no beneficiary chosen
  BeneficiaireVitale benef;
  benef.perdamo = {QStringList{N("20050101"), QString()}};
  ctx.cartes.vitale.benef = {benef};
  // benec counts from 1, so the value 1 selects the first beneficiary, benef[0].
  ctx.cartes.benec = 1;
  modele.cliquer(N("codecouverture"));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, TexteDroitsBeneficiaire(benef));
}

TEST_F(Panneaux, AfficherPrescripteurMontreLePrescripteurDeLaFeuille) {
  facture& f = ctx.feuille.facfse;
  f.datpres = N("01/03/2025");
  f.nomprescrip = N("MARTIN");
  f.idprescripteur = N("001234567");
  f.prescripteurbenevole = true;
  f.rppsprescripteur = RPPS("1000012345");
  bool ouvert = false;
  // Notes any opening of the dialog. Showing a recorded prescriber ticks Check6 from code, which
  // must not ask the user anything, unlike a tick made on the form.
  controleur->afficherRPPS = [&](SaisieRPPS&) { return ouvert = true; };
  controleur->AfficherPrescripteur();
  EXPECT_FALSE(ouvert);
  EXPECT_EQ(c("saiprescripteur(0)").texte, N("01/03/2025"));
  EXPECT_EQ(c("combosaiprescripteur(1)").texte, N("MARTIN"));
  EXPECT_EQ(c("saiprescripteur(2)").texte, N("001234567"));
  EXPECT_EQ(c("Check6").valeur, 1);
  EXPECT_EQ(c("Check6").legende, N("RPPS Bénévole"));
  // Filling the name box from the sheet must not pass for typing a new prescriber, or the next
  // save would add MARTIN to the table.
  EXPECT_FALSE(ctx.feuille.formsoin.nouveauprescripteur);
  EXPECT_TRUE(f.prescripteurbenevole);
  // An empty prescriber clears the boxes.
  f = facture();
  // The sheet was replaced by an empty one, so showing it again must also untick the box left by
  // the previous prescriber.
  controleur->AfficherPrescripteur();
  EXPECT_TRUE(c("combosaiprescripteur(1)").texte.isEmpty());
  EXPECT_EQ(c("Check6").valeur, 0);
}

TEST_F(Panneaux, LesZonesAccidentEtMedecinTraitantOntLeursLimitesEtAides) {
  const struct {
    const char* nom;
    int longueur;
    const char* bulle;
  } cas[] = {
      {"regacc", 2, ""},
      {"caisseacc", 3, ""},
      {"centacc", 4, ""},
      {"dateacc", 10, "Saisir la date de l'accident du travail"},
      {"noacc", 8, ""},
      {"cleacc", 1, ""},
      {"prenomoriente", 15, "Indiquez ici le PRENOM du médecin traitant"},
      {"nomorientebis", 25, ""},
      {"Check1(0)", 0, "Cocher s'il s'agit d'un accident de droit commun causé par un tiers"},
      {"Check1(1)", 0, "Cocher s'il s'agit d'un accident du travail (feuillet AT obligatoire)"},
      {"Checkjemt", 0, "Cochez cette case si vous êtes le médecin traitant du patient"},
      {"Checkdeclmt", 0,
       "Cochez cette case si le patient a signé une convention de médecin traitant avec un autre praticien"},
      {"Checkpasmt", 0, "Cochez cette case si le patient n'a pas de médecin traitant"},
      {"nomoriente", 0,
       "Indiquez ici le NOM du médecin traitant (ou saisissez les premières lettres du nom et ouvrez la liste)"},
  };
  for (const auto& k : cas) {
    // The checks are shared by all the rows, so the trace names the control that failed.
    SCOPED_TRACE(k.nom);
    EXPECT_EQ(c(k.nom).longueurMax, k.longueur);
    EXPECT_EQ(c(k.nom).bulle, N(k.bulle));
  }
  // A longer text typed is cut to the box.
  texte("noacc", N("1234567890"));
  EXPECT_EQ(c("noacc").texte, N("12345678"));
}

TEST_F(Panneaux, LesDatesAccidentMaterniteEtPieceAvancentAuClavier) {
  // From 28/02/2024, '+' gives the 29th because 2024 is a leap year, ')' goes back a day, 'm' goes
  // forward a month and 'a' goes back a year.
  const struct {
    const char* nom;
    int touche;
    const char* apres;
  } cas[] = {
      {"dateacc", '+', "29/02/2024"},
      {"datmat", 'm', "28/03/2024"},
      {"datepj", 'a', "28/02/2023"},
      {"datmat", ')', "27/02/2024"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.nom);
    // The date is set again for each case, since datmat is used twice and must not start from the
    // earlier result.
    texte(k.nom, N("28/02/2024"));
    // A result of 0 means that the key was used up, so the letter or sign is not typed into the
    // date as well.
    EXPECT_EQ(controleur->ToucheBoite(N(k.nom), k.touche), 0);
    EXPECT_EQ(c(k.nom).texte, N(k.apres));
  }
}
