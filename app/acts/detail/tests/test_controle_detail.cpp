// test-servers: postgres
// The CCAM check of the detailed entry, on the test's own reference through
// the SRT stand-in (scripted where its demo rules cannot answer), with the
// forcing dialog scripted and real bases.
#include "acts/detail/tests/detail_test.h"

#include "acts/controles_ccam.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/profil.h"

#include <QFile>
#include <QSqlQuery>


using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Runs the CCAM check on entries built act by act and compares its verdict, errors, message boxes
// and stored results. A test puts acts in the sheet, scripts the rule answers it needs, calls
// `Ouvrir`, then `CTRLCCAM_ControlerFacture`, which gives 1 when the entry is accepted and -1 when
// it is refused. Errors are read from `ctx->actes.erreursCCAM` through `Erreurs`, and messages
// from `Boites`. Changes to the sheet must come before `Ouvrir`, since the check works on the
// lines loaded then; typing in the window comes after it. The last fixture repeats the executant
// insertion on two database engines.
class ControleDetail : public AvecSaisieDetaillee {
 public:
  using AvecReferentielCCAM::ctx;
  using AvecSaisieDetaillee::controleur;

  // The base fixture comes first, then the reference gains two acts of its own. Each test
  // therefore starts with a beneficiary born on 1 January 1980 and entry-wide rules that report
  // nothing, and changes only what it is about.
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    // Four modifier positions; GGGG007 needs a radiology approval.
    Referentiel(std::string(kReferentielTest) + "parametre|TB15-2||4\n"
                "acte|GGGG007|1|20200101||1|1|N|N|0|N||Court G|Long G|\n"
                "activite|GGGG007|1|Activité 1|1|ADI||O|N|0|01|0|0\n"
                "prix|GGGG007|1|0|1|20200101|4000|0\n"
                // The reference gives no highest phase of its activity.
                "acte|HHHH008|1|20200101||1|1|N|N|0|N||Court H|Long H|\n"
                "activite|HHHH008|1|Activité 1||ADE||N|N|0|*|0|0\n"
                "prix|HHHH008|1|0|1|20200101|1000|0\n");
    Situation();
    BeneficiaireNeLe("19800101");
    // The rules over the whole entry find nothing unless a test says otherwise.
    RienSurLEntree();
  }
  // The rules over the whole entry find nothing, for the next few checks.
  void RienSurLEntree() {
    // Each rule gets six identical blocks, enough for several checks in a row. A test that scripts
    // one of these rules itself replaces its whole file, quiet blocks included.
    const QStringList rien(6, QStringLiteral("groupe|3531"));
    Script("C-Association", rien);
    Script("C-Compatibilite", rien);
  }
  // The date is written year, month, day without separators, unlike the sheet's care date, which
  // is day/month/year with slashes. The list is cut or grown to a single beneficiary at index 0.
  void BeneficiaireNeLe(const char* naissance) {
    ctx->cartes.vitale.benef.resize(1);
    ctx->cartes.vitale.benef[0].naissance = QString::fromLatin1(naissance);
  }
  // Writes one answer file per rule, with a line of three dashes between blocks. `C-Dent`, for
  // example, goes to srt/regle_C-Dent.txt. Several groups inside one block stay together,
  // separated by a plain line break.
  void Script(const std::string& regle, const QStringList& blocs) {
    velorand::testing::writeFile(ws_.path("srt/regle_" + regle + ".txt"),
                                 blocs.join(QStringLiteral("\n---\n")).toStdString());
  }
  // The case lambdas and the free function `NGAP` hold the fixture by reference from outside the
  // class, and create their acts through this public forwarder.
  sheet::prestation_facturee& ActePublic(int j, int s, const char* code, bool ccam = true) {
    return Acte(j, s, code, ccam);
  }
  // Types into the window's model, so the entry must already be open. The other overload converts
  // its text from UTF-8 and ends here.
  void Texte(const char* nom, const QString& texte) { modele->definirTexte(QString::fromLatin1(nom), texte); }
  void Texte(const char* nom, const char* texte) { Texte(nom, QString::fromUtf8(texte)); }
  // An act as the entry would leave it right: its regroupement, no exoneration.
  static sheet::prestation_facturee& Propre(sheet::prestation_facturee& p, const char* regroupement = "ADE") {
    // The regroupement is padded to four characters, "ADE" becoming "ADE ". It must match the
    // act's activity in the reference or control 29 reports CC7, so acts other than ADE ones pass
    // their own code.
    p.regroupementCCAM = sheet::Fixe(QString::fromLatin1(regroupement), 4);
    p.codjustifCCAM = QStringLiteral("0");
    p.tauxremb = 70;
    return p;
  }
  // The errors of the last check: "line/slot code message".
  QStringList Erreurs() {
    QStringList e;
    for (const ErreurCCAM& x : ctx->actes.erreursCCAM) {
      // Error lines count from 1, while `controle` directly indexes the line's table of controls.
      // An error whose line is outside the CCAM lines gets an empty code instead of a read out of
      // bounds.
      const QString code = x.ligne >= 1 && x.ligne <= detail().lignesCCAM.size()
                               ? W(x.ligne).controles[static_cast<std::size_t>(x.controle)].code
                               : QString();
      e << QStringLiteral("%1/%2 %3 %4").arg(x.ligne).arg(x.controle).arg(code, x.message);
    }
    return e;
  }
};

// An NGAP act in slot `s` of line 0.
sheet::prestation_facturee& NGAP(ControleDetail& t, int s, const char* code) {
  sheet::prestation_facturee& p = t.ActePublic(0, s, code, false);
  // A blank means no prior agreement; the cases on prior agreement overwrite it with "1" or "4"
  // afterwards.
  p.ep = QStringLiteral(" ");
  return p;
}

TEST_F(ControleDetail, ErreursDUneSaisie) {
  const struct {
    const char* cas;
    // Runs before `Ouvrir`, on a sheet just emptied, so it must create every act the case needs.
    std::function<void(ControleDetail&)> saisie;
    QStringList erreurs;
  } cas[] = {
      {"act of line 1 out of force: none of the rules over the entry",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "BBBB002"));
         Propre(t.ActePublic(0, 2, "AAAA001"));
         t.Script("C-Association", {QStringLiteral("groupe|3320|1||N")});
         t.Script("C-Compatibilite", {QStringLiteral("groupe|3320|1||4|Texte 4\ngroupe|3531")});
         t.BeneficiaireNeLe("20260101");
       },
       {N("1/1 CC8 Acte non valide à la date des soins : BBBB002"), N("2/21 RC13 Acte incompatible avec l'age du bénéficiaire : AAAA001")}},
      {"act of line 2 out of force: the rules over the entry still run on line 1",
       [](ControleDetail& t) {
         // The errors of the lines come before those of the whole entry, which is why 2/1 is
         // expected ahead of 1/6.
         Propre(t.ActePublic(0, 1, "AAAA001"));
         Propre(t.ActePublic(0, 2, "BBBB002"));
         t.Script("C-Association", {QStringLiteral("groupe|3320|1||N")});
       },
       {N("2/1 CC8 Acte non valide à la date des soins : BBBB002"), N("1/6 CC1 Association non prévue : vous devez indiquer un code association pour la prestation AAAA001")}},
      {"rules over the entry in slot order: association, birth date, compatibility",
       [](ControleDetail& t) {
         // Control 21 belongs to the line's own check and comes first; the entry-wide controls
         // follow as 6, 35 and 37.
         Propre(t.ActePublic(0, 1, "AAAA001"));
         t.Script("C-Association", {QStringLiteral("groupe|3320|1||N")});
         t.Script("C-Compatibilite", {QStringLiteral("groupe|3320|1||4|Texte 4\ngroupe|3531")});
         t.BeneficiaireNeLe("20260101");
       },
       {N("1/21 RC13 Acte incompatible avec l'age du bénéficiaire : AAAA001"), N("1/6 CC1 Association non prévue : vous devez indiquer un code association pour la prestation AAAA001"), N("1/35 CC16 La date de naissance du bénéficiaire est postérieure à la date des soins"), N("1/37 RC17 Texte 4")}},
      {"no highest phase given: phase 0 refused",
       [](ControleDetail& t) { Propre(t.ActePublic(0, 1, "HHHH008")); },
       {N("1/3 RC2 Acte incompatible avec la phase de traitement spécifiée : HHHH008")}},
      {"travel IK refused",
       [](ControleDetail& t) {
         // FFFF006 needs O or N in the RE column. Without this O the case would also report CC11
         // and hide that RC6 alone comes from the travel act.
         Propre(t.ActePublic(0, 1, "FFFF006")).remboursementexceptionnelCCAM = QStringLiteral("O");
         NGAP(t, 2, "IK");
       },
       {N("1/15 RC6 Acte FFFF006 incompatible avec prestation IK")}},
      {"F twice on a working Tuesday",
       [](ControleDetail& t) {
         // The holiday modifier is tested at each position, so two F on one line give the same
         // RC11 twice. They do not give RC18, which the case with F on two separate lines obtains.
         sheet::prestation_facturee& p = Propre(t.ActePublic(0, 1, "AAAA001"));
         p.modCCAM.modAMO[1] = QStringLiteral("F");
         p.modCCAM.modAMO[2] = QStringLiteral("F");
         t.ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("03/06/2025");
       },
       {N("1/19 RC11 Date d'exécution incompatible avec le modificateur Férie : 03/06/2025"), N("1/19 RC11 Date d'exécution incompatible avec le modificateur Férie : 03/06/2025")}},
      {"one tooth for two",
       [](ControleDetail& t) {
         sheet::prestation_facturee& p = Propre(t.ActePublic(0, 1, "DDDD004"), "TDS");
         // One tooth is given where the act wants at least two, hence CC5. The next case gives two
         // teeth and that error disappears.
         p.detaildent = QStringLiteral("11");
         p.supplementchargeCCAM = QStringLiteral("C");
         p.remboursementexceptionnelCCAM = QStringLiteral("O");
         t.Script("C-Dent", {QStringLiteral("groupe|2200|1|O")});
       },
       {N("1/16 RC7 Acte nécessitant une entente préalable : DDDD004"), N("1/26 CC3 Acte complémentaire ne pouvant être facturé seul : DDDD004"), N("1/27 CC5 Le nombre minimum de dents à indiquer pour l'acte DDDD004 est 2")}},
      {"tooth refused by C-Dent",
       [](ControleDetail& t) {
         sheet::prestation_facturee& p = Propre(t.ActePublic(0, 1, "DDDD004"), "TDS");
         p.detaildent = QStringLiteral("11 21");
         p.supplementchargeCCAM = QStringLiteral("C");
         p.remboursementexceptionnelCCAM = QStringLiteral("O");
         // The letters at the end of the answer follow the order of the teeth: O accepts 11 and N
         // refuses 21, so RC14 names 21 only.
         t.Script("C-Dent", {QStringLiteral("groupe|2200|1|O|N")});
       },
       {N("1/16 RC7 Acte nécessitant une entente préalable : DDDD004"), N("1/22 RC14 Le numéro de dent 21 n'est pas compatible avec l'acte DDDD004"), N("1/26 CC3 Acte complémentaire ne pouvant être facturé seul : DDDD004")}},
      {"regroupement not the reference's", [](ControleDetail& t) { Propre(t.ActePublic(0, 1, "AAAA001"), "TDS"); }, {N("1/29 CC7 Le code regroupement indiqué pour l'acte AAAA001 ne correspond pas à celui indiqué dans le référentiel")}},
      {"RE against each act type",
       [](ControleDetail& t) {
         // The same column is wrong in opposite ways: filled in for an act that is reimbursed
         // anyway, left empty for one reimbursed only in some circumstances.
         Propre(t.ActePublic(0, 1, "AAAA001")).remboursementexceptionnelCCAM = QStringLiteral("O");
         Propre(t.ActePublic(0, 2, "FFFF006"));
       },
       {N("1/30 CC11 L'acte AAAA001 est remboursable, vous ne devez rien indiquer dans la colonne Remboursement Exceptionnel (RE)"), N("2/30 CC11 L'acte CCAM FFFF006 est remboursable selon circonstances, indiquez O ou N dans la colonne Remboursement Exceptionnel (RE)")}},
      {"a modifier on two lines",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001")).modCCAM.modAMO[1] = QStringLiteral("F");
         Propre(t.ActePublic(0, 2, "AAAA001")).modCCAM.modAMO[1] = QStringLiteral("F");
       },
       {N("1/25 RC18 Ce code modificateur ne peut pas être indiqué plus d'une fois sur l'ensemble de la facture : F"), N("2/25 RC18 Ce code modificateur ne peut pas être indiqué plus d'une fois sur l'ensemble de la facture : F")}},
      {"birth date after the care date",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001"));
         t.BeneficiaireNeLe("20260101");
       },
       {N("1/21 RC13 Acte incompatible avec l'age du bénéficiaire : AAAA001"), N("1/35 CC16 La date de naissance du bénéficiaire est postérieure à la date des soins")}},
      {"association P and N",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001"));
         sheet::prestation_facturee& p = Propre(t.ActePublic(0, 2, "FFFF006"));
         p.associationCCAM = QStringLiteral("1");
         p.remboursementexceptionnelCCAM = QStringLiteral("O");
         t.Script("C-Association", {QStringLiteral("groupe|3320|2||P\ngroupe|3320|1||N")});
       },
       {N("2/6 CC1 Association prévue : vous ne devez pas indiquer de code association pour la prestation FFFF006"), N("1/6 CC1 Association non prévue : vous devez indiquer un code association pour la prestation AAAA001")}},
      {"compatibility kind 4",
       [](ControleDetail& t) {
         Propre(t.ActePublic(0, 1, "AAAA001"));
         t.Script("C-Compatibilite", {QStringLiteral("groupe|3320|1||4|Texte 4\ngroupe|3531")});
       },
       {N("1/37 RC17 Texte 4")}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    ctx->feuille = sheet::EtatFeuille{};
    // The previous case may have moved the birth date or scripted the entry rules, so both are put
    // back before the new case makes its own changes.
    BeneficiaireNeLe("19800101");
    RienSurLEntree();
    c.saisie(*this);
    Ouvrir();
    // No forcing is ticked in the dialog, so each case must be refused. The empty box list then
    // shows that CCAM errors go through the error list and not through a message.
    EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), -1);
    EXPECT_EQ(Boites(), QStringList());
    EXPECT_EQ(Erreurs(), c.erreurs);
  }
}

TEST_F(ControleDetail, ForcageDUneErreur) {
  Propre(Acte(0, 1, "BBBB002"));
  Propre(Acte(0, 2, "AAAA001"));
  Ouvrir();
  // Closed without a tick: nothing stored, the window stays.
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), -1);
  EXPECT_EQ(fenetres->forcages, 1);
  EXPECT_EQ(Erreurs(), QStringList{N("1/1 CC8 Acte non valide à la date des soins : BBBB002")});
  EXPECT_EQ(Boites(), QStringList());
  // Only the unused place at index 0 is there, so no code has been stored.
  EXPECT_TRUE(ctx->feuille.facfse.prest[1].forcageCCAM.elements.size() == 1);
  // Ticked: stored with its forcing code.
  fenetres->forcage = [](ContexteApplication& c) { c.actes.saisiedetail.lignesCCAM[0].controles[1].force = true; };
  // The scripted dialog ticks control 1 of the first line, the very one that reported CC8 as
  // "1/1", and the check accepts the entry in the same run.
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), 1);
  EXPECT_EQ(fenetres->forcages, 2);
  const sheet::ListeCodes& codes = ctx->feuille.facfse.prest[1].forcageCCAM;
  EXPECT_EQ(codes.nb, 1);
  // Skips index 0, since the stored codes begin at 1.
  EXPECT_EQ(codes.elements.mid(1, codes.nb), QStringList{QStringLiteral("CC8")});
  EXPECT_EQ(ctx->feuille.facfse.prest[2].forcageCCAM.nb, 0);
  // The next opening finds the error forced: no dialog.
  Ouvrir();
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), 1);
  // Opening starts the dialog count again from zero, so 0 here means that no dialog was shown
  // since the new opening.
  EXPECT_EQ(fenetres->forcages, 0);
  // Checking an entry already forced must not add the code a second time.
  EXPECT_EQ(ctx->feuille.facfse.prest[1].forcageCCAM.nb, 1);
}

TEST_F(ControleDetail, UneErreurNonForcableGardeLaFenetreOuverte) {
  Propre(Acte(0, 1, "FFFF006")).remboursementexceptionnelCCAM = QStringLiteral("O");
  NGAP(*this, 2, "IK");
  Ouvrir();
  fenetres->forcage = [](ContexteApplication& c) {
    // Ticks whatever can be ticked, on every line. RC6 is not forcable and stays as it is, which
    // is enough to refuse the entry.
    for (lignetravailCCAM& l : c.actes.saisiedetail.lignesCCAM)
      for (ControleCCAM& k : l.controles) k.force = k.forcable;
  };
  // This is a copy, not a reference; otherwise the comparison below would set the sheet against
  // itself.
  const auto avant = ctx->feuille.saisiefse[0];
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), -1);
  EXPECT_EQ(fenetres->forcages, 1);
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, avant.prestasaisie);
  EXPECT_FALSE(controleur->Command1Click());
}

// A billing number with its right key.
QString Identifiant(const char* numero) {
  // The key is computed on the eight digits followed by a 0 in the key's place, and then takes
  // that place, giving nine digits.
  const QString n = QString::fromLatin1(numero);
  return n + QString::number(CleModulo10(n + u'0'));
}

// Each case has at most one thing wrong and expects its message, or none with the entry stored.
// The accepted cases mark the limits: justification 999 passes where 8 is refused, and for
// speciality 19 tooth 88 passes where 10 is refused.
TEST_F(ControleDetail, ConstatsExecutantEtNGAP) {
  const QString bon = Identifiant("12345678");
  const struct {
    const char* cas;
    const char* specialite;  // of the billing situation
    std::function<void(ControleDetail&)> avant;   // before the opening
    std::function<void(ControleDetail&)> apres;   // in the window
    QString boite;  // empty: the entry is stored
  } cas[] = {
      {"identifier left empty, letters elsewhere", "01", {},
       [](ControleDetail& t) {
         // Without an identifier in Text1, the letters in the speciality and zone boxes are not
         // held against the entry.
         t.Texte("Text2", "AB");
         t.Texte("Text3", "CD");
       },
       {}},
      {"wrong key", "01", {}, [bon](ControleDetail& t) {
         QString faux = bon;
         // Index 8 is the key, after the eight digits. Swapping to 1 when the key is 0, and to 0
         // otherwise, always yields a wrong one.
         faux[8] = bon[8] == u'0' ? u'1' : u'0';
         t.Texte("Text1", faux);
       },
       N("Identification exécutant ou clé invalide")},
      {"speciality not a number", "01", {},
       [bon](ControleDetail& t) {
         // The identifier must be right here, so that the refusal can only come from the
         // speciality; the zone "10" is valid too.
         t.Texte("Text1", bon);
         t.Texte("Text2", "X1");
         t.Texte("Text3", "10");
       },
       N("Spécialité exécutant invalide")},
      {"zone not a number", "01", {},
       [bon](ControleDetail& t) {
         t.Texte("Text1", bon);
         t.Texte("Text2", "01");
         // An empty zone is refused like letters once an identifier is given.
         t.Texte("Text3", "");
       },
       N("Zone tarifaire exécutant invalide")},
      {"qualifier X", "01", [](ControleDetail& t) { NGAP(t, 1, "C").qualifdep = QStringLiteral("X"); }, {},
       N("Qualificatif dépense invalide")},
      {"justification 999", "01", [](ControleDetail& t) { NGAP(t, 1, "C").codjustif = 999; }, {}, {}},
      {"justification 8", "01", [](ControleDetail& t) { NGAP(t, 1, "C").codjustif = 8; }, {},
       N("Code justificatif d'exonération invalide")},
      {"complement Z", "01", [](ControleDetail& t) { NGAP(t, 1, "C").complementp = QStringLiteral("Z"); }, {},
       N("Complément prestation invalide")},
      {"tooth 10 for speciality 19", "19", [](ControleDetail& t) { NGAP(t, 1, "C").detaildent = QStringLiteral("10"); },
       {}, N("Numéro dent traitée invalide")},
      {"tooth 88 for speciality 19", "19", [](ControleDetail& t) { NGAP(t, 1, "C").detaildent = QStringLiteral("88"); },
       {}, {}},
      {"LPP code of 6 digits", "27", [](ControleDetail& t) { NGAP(t, 1, "DVO").detaildent = QStringLiteral("123456"); },
       {}, N("Code LPP invalide")},
      {"forced amount below the AMO part", "01",
       [](ControleDetail& t) {
         // With forcing 5 on the act, a paid amount of 10 is under the 16.10 of the AMO part and
         // is refused.
         sheet::prestation_facturee& p = NGAP(t, 1, "C");
         p.montantpaye = m("10");
         p.rembamo = m("16.10");
         p.forcageacteNGAP.nb = 1;
         p.forcageacteNGAP.elements << QStringLiteral("5");
       },
       {}, N("Montant forcé invalide")},
      {"prior agreement 1", "01", [](ControleDetail& t) { NGAP(t, 1, "C").ep = QStringLiteral("1"); }, {},
       N("Code entente préalable invalide")},
      {"prior agreement 4 without a date", "01", [](ControleDetail& t) { NGAP(t, 1, "C").ep = QStringLiteral("4"); },
       {}, N("Entente préalable avec date invalide")},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    ctx->feuille = sheet::EtatFeuille{};
    // The speciality decides which tooth or LPP checks apply, so it is set for every case before
    // the opening.
    ctx->cartes.cps.situcps[1].champ[13] = QByteArray(c.specialite);
    // Slot 9 keeps this correct CCAM act clear of slot 1, where the cases put their NGAP act.
    Propre(Acte(0, 9, "AAAA001"));
    if (c.avant) c.avant(*this);
    Ouvrir();
    if (c.apres) c.apres(*this);
    // Reading the boxes also empties them, so this drops what the opening or the typing may have
    // shown and leaves only the check's own messages.
    Boites();
    EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), c.boite.isEmpty() ? 1 : -1);
    EXPECT_EQ(Boites(), c.boite.isEmpty() ? QStringList() : QStringList{N("Velorand|") + c.boite});
  }
}

TEST_F(ControleDetail, AvertissementDeDepassementEtCodageCCAMDemande) {
  // Paying 10025.01 on a base of 25 is 10000.01 too much. The message quotes the amount paid, not
  // the excess.
  sheet::prestation_facturee& p = NGAP(*this, 1, "C");
  p.baseremb = m("25");
  p.montantpaye = m("10025.01");
  Ouvrir();
  // Cancel goes back to the entry; OK goes on.
  boites.repondre(Dialogues::Annuler);
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), -1);
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Attention montant en dépassement : 10025,01")});
  boites.repondre(Dialogues::Ok);
  // The same entry passes with the other answer. The box was asked again, because the refusal kept
  // no trace of the first reply.
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), 1);
  EXPECT_EQ(Boites().size(), 1);
}

// The same act is checked twice in one opening, before and after the setting is written, so the
// setting has to be read when the check runs.
TEST_F(ControleDetail, AgrementRadiologieSauteParReglage) {
  Propre(Acte(0, 1, "GGGG007"), "ADI");
  Ouvrir();
  controleur->CTRLCCAM_ControlerFacture();
  QStringList radio;
  for (const QString& e : Erreurs())
    if (e.startsWith(QStringLiteral("1/18 "))) radio << e;
  // Stops here if the control does not fire without the setting; its absence after the second
  // check would then prove nothing.
  ASSERT_EQ(radio.size(), 1);
  // Set: the control passes, one line in the event log says so.
  EcrireTexte(ctx->fichierinilocal, "FORCAGE_DEBUG", "agrementradio", QStringLiteral("1"));
  RienSurLEntree();
  controleur->CTRLCCAM_ControlerFacture();
  for (const QString& e : Erreurs()) EXPECT_FALSE(e.startsWith(QStringLiteral("1/18 "))) << e.toStdString();
  QFile journal(CheminJournal(ctx->espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLatin1(journal.readAll()).contains(QStringLiteral("agrementradio")));
}

class ExecutantNouveau : public ControleDetail, public ::testing::WithParamInterface<data::Moteur> {
 protected:
  void SetUp() override {
    ControleDetail::SetUp();
    // The base fixture has already set up its bases, so only an engine other than SQLite needs
    // them opened again.
    if (GetParam() != data::Moteur::SQLite) OuvrirBases(GetParam());
  }
};

// The executant is recorded even when the check refuses the entry, and a second OK with the same
// identifier must find that row instead of adding another.
TEST_P(ExecutantNouveau, UneLigneAuPremierOKSeulement) {
  Propre(Acte(0, 1, "AAAA001"));
  const QString id = Identifiant("87654321");
  const auto saisir = [&] {
    Ouvrir();
    // The two blanks typed after the identifier must be dropped: the sheet is later expected to
    // hold exactly the nine digits.
    Texte("Text1", id + QStringLiteral("  "));
    Texte("Text2", "01");
    Texte("Text3", "24");
    Texte("Text4", "L");
    Texte("Text5", "1");
    Texte("Combo1", "DURAND Paul");
  };
  const auto compter = [&] {
    QSqlQuery q = ctx->bases->executer(QStringLiteral("select count(*) from executants"));
    q.next();
    return q.value(0).toInt();
  };
  saisir();
  // The row stays even though the check then refuses the entry.
  detail().lignesCCAM[0].regroupementCCAM = QStringLiteral("TDS ");
  // The regroupement was changed to TDS in the open window, which AAAA001 does not have in the
  // reference, so the check refuses the entry after the row is written.
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), -1);
  EXPECT_EQ(compter(), 1);
  QSqlQuery q = ctx->bases->executer(QStringLiteral("select identfac, cleidentfac, specialite, zonetarif, nomexecutant, "
                                                    "modeexercice, codeconvention from executants"));
  ASSERT_TRUE(q.next());
  // Trimmed so that the comparison holds whether or not the column pads its text.
  EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("87654321"));
  EXPECT_EQ(q.value(1).toString(), id.right(1));
  // The table holds the speciality as a number, so "01" comes back as 1, while the sheet keeps the
  // two characters.
  EXPECT_EQ(q.value(2).toInt(), 1);
  EXPECT_EQ(q.value(3).toInt(), 24);
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("DURAND Paul"));
  EXPECT_EQ(q.value(5).toString(), QStringLiteral("L"));
  EXPECT_EQ(q.value(6).toInt(), 1);
  // Opening again reloads the line from the sheet, which never received the wrong regroupement, so
  // this time the entry is accepted.
  saisir();
  EXPECT_EQ(controleur->CTRLCCAM_ControlerFacture(), 1);
  EXPECT_EQ(compter(), 1);
  // The accepted check has split the typed identifier into number and key on the sheet's line.
  const sheet::executant& e = ctx->feuille.saisiefse[0].executantligne;
  EXPECT_EQ(e.numident + e.cleident, id);
  EXPECT_EQ(e.specia, QStringLiteral("01"));
  EXPECT_EQ(e.zonetarif, QStringLiteral("24"));
  EXPECT_EQ(e.codeconv, QStringLiteral("1"));
}

// Runs the test once per engine, with the engine's name in the test name; the PostgreSQL run needs
// a server.
INSTANTIATE_TEST_SUITE_P(Moteurs, ExecutantNouveau, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
