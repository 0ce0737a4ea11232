// The manual complementary coverage: the form's tabs and boxes, a known
// contract recorded into the sheet, the card data and the form, an unknown
// one offered to the conventions editor, each refusal leaving everything as
// it was, Annuler and the close box handing back an empty contract, and the
// CMU forced through frmcmu then this form.

#include "droits_test.h"

#include "cards/rights/forcages.h"

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;
using namespace velorand::cards::rights::test;

namespace {

// Works the manual entry on a sheet dated 15/06/2026 with a card whose first beneficiary is used,
// and one known contract, 12345678, in the conventions table. Tests either script the window
// through fenetres.manuel and call saisir(), or build the form directly to look at its boxes. The
// sheet, the card data and the tick boxes are then compared with what a recorded or refused entry
// must leave.
class CompManuel : public DroitsTest {
 protected:
  CompManuel() {
    carte(2);
    ctx->feuille.facfse.datfse = QDate(2026, 6, 15);
    ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("15/06/2026");  // line 0 dated, as the form dates it
    ctx->feuille.facfse.ident.fsevalid = QStringLiteral("O");
    // A general practitioner, and the convention of his speciality routed by
    // the AMO for the beneficiary's fund (regime 01, caisse 751).
    SSVbloc situation;
    // Sized up front because the speciality is written at index 13, the only field filled here; it
    // matches specialite 1 in the row inserted below.
    situation.champ = QList<QByteArray>(21);
    situation.champ[13] = "01";
    ctx->cartes.cps.situcps[1] = situation;
    // Selects the situation stored just above at the same index; the two must stay in step for the
    // speciality to be found.
    ctx->cartes.cps.situec = 1;
    // The backslash in the criterion splits the question marks so that the last two and the quote
    // cannot be read as a trigraph; the database still receives 01751 and four question marks.
    ctx->bases->executer(QStringLiteral(
        "insert into mutuelles4 (numcontrat, typecontrat, criteresecondaire, typeconvention, oper, aiguillageSTS, "
        "attestationpapier, typeaccord, specialite, identsignataire, conventiongroupee) "
        "values ('12345678', 1, '01751???\?', 'RO', 'OPER', 'M', '0', '', 1, '12345678', '0')"));
  }
  // A complete entry for contract 12345678.
  static void remplir(SaisieComplementaireManuelle& s) {
    s.Text2 = QStringLiteral("12345678");
    s.Text1 = QStringLiteral("ab123");
    s.Text7 = QStringLiteral("x1");
    s.Text8 = QStringLiteral("01/01/2026");
    s.Text9 = QStringLiteral("31/12/2026");
    s.Text10 = QStringLiteral("m");
  }
  QString saisir(const QString& proposition = QString()) {
    return SaisirComplementaireManuel(*ctx, fenetres, *feuille, proposition);
  }
  // True when the sheet has no complementary contract, management mode, forcing or patient waiver,
  // the card groups equal those of the copy given, and contratmanuel is empty. The copy must be
  // taken before the entry is opened.
  bool inchange(const CarteVitale& carte) {
    const sheet::complemebtairemutuelle vide;
    const sheet::facture& f = ctx->feuille.facfse;
    return f.cc.contrat == vide.contrat && f.cc.noamc == vide.noamc && f.cc.modegestion == 0 && !f.abandonpatient &&
           ctx->cartes.vitale.beneficiaire(1).mutuelles == carte.beneficiaire(1).mutuelles &&
           ctx->cartes.vitale.beneficiaire(1).donneescomp == carte.beneficiaire(1).donneescomp &&
           f.forcageFACAMO.nb == 0 && ctx->complementaires.contratmanuel.isEmpty();
  }
};

TEST_F(CompManuel, OngletsEtZonesALOuverture) {
  // Must be set before the form is built, since the constructor takes the state of Check2 from it;
  // without it the box opens ticked, as the next test shows.
  ctx->complementaires.cmu.cmucaisse = true;
  SaisieComplementaireManuelle s(*ctx, fenetres, *feuille, QString());
  EXPECT_TRUE(s.Text2.isEmpty());
  EXPECT_EQ(s.Text3, QStringLiteral("RO"));
  EXPECT_FALSE(s.Text3Enabled);
  EXPECT_TRUE(s.Text11Visible);
  EXPECT_FALSE(s.Text4Visible || s.Text6Visible || s.Text12Visible || s.Text13Visible);
  EXPECT_FALSE(s.Check2);  // "CMU caisse": no attestation ticked
  s.Text11 = QStringLiteral("AMC");
  s.Text12 = QStringLiteral("TC");
  s.Text13 = QStringLiteral("CS");
  s.choisirOnglet(1);
  // Changing tab empties Text3 and Text11 but keeps Text12 and Text13.
  EXPECT_TRUE(s.Text3.isEmpty() && s.Text11.isEmpty());
  EXPECT_EQ(s.Text12, QStringLiteral("TC"));
  EXPECT_EQ(s.Text13, QStringLiteral("CS"));
  EXPECT_TRUE(s.Text4Visible && s.Text6Visible && s.Text3Enabled && !s.Text11Visible);
  s.Text3 = QStringLiteral("ro");
  // Leaving Text2 with RO in Text3, in either case of letters, locks Text4 and Text6.
  s.Text2_PerteFocus();
  EXPECT_FALSE(s.Text4Enabled || s.Text6Enabled);
  s.Text3 = QStringLiteral("01");
  // With true the call must leave the boxes locked even though Text3 now holds 01; the same call
  // without it unlocks them.
  s.Text3_PerteFocus(true);  // the convention choice is shown: nothing
  EXPECT_FALSE(s.Text4Enabled);
  s.Text3_PerteFocus();
  EXPECT_TRUE(s.Text4Enabled && s.Text6Enabled);
  s.choisirOnglet(0);
  EXPECT_EQ(s.Text3, QStringLiteral("RO"));
  const struct {
    // Text5 is padded to two digits and Text6 to three: 5 gives 05 and 005. A value that is not a
    // number is left alone.
    const char *avant, *trt, *hote;
  } nombres[] = {{"5", "05", "005"}, {"AB", "AB", "AB"}, {"12", "12", "012"}};
  for (const auto& n : nombres) {
    s.Text5 = s.Text6 = QString::fromLatin1(n.avant);
    s.Text5_PerteFocus();
    s.Text6_PerteFocus();
    EXPECT_EQ(s.Text5, QString::fromLatin1(n.trt));
    EXPECT_EQ(s.Text6, QString::fromLatin1(n.hote));
  }
  s.Text7_DoubleClic();
  EXPECT_EQ(s.Text7, QStringLiteral("1800175123456"));
  QString date = QStringLiteral("01022026");
  // DateBoite rewrites its argument in place and adds the slashes. 31 February is refused and the
  // text stays as typed.
  EXPECT_TRUE(SaisieComplementaireManuelle::DateBoite(date));
  EXPECT_EQ(date, QStringLiteral("01/02/2026"));
  date = QStringLiteral("31022026");
  EXPECT_FALSE(SaisieComplementaireManuelle::DateBoite(date));
  EXPECT_EQ(date, QStringLiteral("31022026"));
}

TEST_F(CompManuel, UnContratConnuEstEnregistre) {
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
    EXPECT_EQ(s.Text2, QStringLiteral("12345678"));  // the proposal
    EXPECT_TRUE(s.Check2);
    remplir(s);
    s.Check3 = true;
    s.Check4 = true;
    EXPECT_TRUE(s.ok());
    // Text5 was left empty by remplir(), so this value comes from ok().
    EXPECT_EQ(s.Text5, QStringLiteral("01"));
    EXPECT_EQ(s.Text10, QStringLiteral("M"));
  }};
  // The answer to the typed prompt; it comes back below as referencejustif, in capitals and padded
  // to 16 characters.
  fenetres.saisies = {QStringLiteral("ref1")};
  // The practitioner's own setting, without which the STS check further down would prove nothing
  // about this entry.
  ctx->cartes.praticien.utilisationSTSpraticien = true;
  EXPECT_EQ(saisir(QStringLiteral("12345678")), QStringLiteral("12345678"));
  EXPECT_EQ(ctx->complementaires.contratmanuel, QStringLiteral("12345678"));
  const sheet::complemebtairemutuelle& cc = ctx->feuille.facfse.cc;
  // The sheet keeps fixed-width fields: the contract is padded to 10 characters, the member number
  // to 8, the contract type to 2. Comparisons with these fields must include the blanks.
  EXPECT_EQ(cc.contrat, QStringLiteral("12345678  "));
  EXPECT_EQ(cc.modegestion, 1);
  EXPECT_EQ(cc.aiguillage, QStringLiteral("M"));
  EXPECT_EQ(cc.indictrt, QStringLiteral("01"));
  EXPECT_EQ(cc.noadherent, QStringLiteral("AB123   "));
  EXPECT_EQ(cc.identifiantassureAMC, QStringLiteral("X1").leftJustified(15));
  EXPECT_EQ(cc.criteresecondaire, QStringLiteral("01751????"));
  EXPECT_EQ(cc.typeconvention, QStringLiteral("RO"));
  EXPECT_EQ(cc.typecontrat, QStringLiteral("1 "));
  EXPECT_EQ(cc.operateurreglement, QStringLiteral("OPER      "));
  EXPECT_EQ(cc.piecejustif, QStringLiteral("2"));
  EXPECT_EQ(cc.referencejustif, QStringLiteral("REF1").leftJustified(16));
  EXPECT_EQ(cc.nonaccordAMO, QStringLiteral("D"));
  EXPECT_TRUE(ctx->feuille.facfse.abandonpatient);
  // No card read: the complementary share is priced by the STS service.
  EXPECT_TRUE(ctx->cartes.praticien.utilisationSTS);
  EXPECT_TRUE(ForcageAMOPresent(ctx->feuille.facfse, QStringLiteral("N")));
  // The indicator shows the padded contract, whereas the card group below holds the bare eight
  // characters.
  EXPECT_EQ(cartes->indicateurs.idmut, cc.contrat);
  // The card data: the contract as the beneficiary's mutuelle and its period.
  const BeneficiaireVitale& b = ctx->cartes.vitale.beneficiaire(1);
  ASSERT_EQ(b.mutuelles.size(), 1);
  EXPECT_EQ(b.mutuelles[0].value(ctx->cartes.positions.posmutnumero), QStringLiteral("12345678"));
  EXPECT_FALSE(cases.tpamo || cases.dre);
  // On failure this prints the messages that were shown, which tell why the entry was refused.
  EXPECT_TRUE(textes().isEmpty()) << textes().join(u'|').toStdString();
}

// Eight characters are a mutuelle's number; eight and a blank, as typed, an AMC's.
TEST_F(CompManuel, LaLongueurDuContratTapeAvecSonBlancFinalChoisitLeGroupeCarte) {
  const struct {
    const char* contrat;
    int mutuelles, amc;
  } cas[] = {{"12345678", 1, 0}, {"12345678 ", 0, 1}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.contrat);
    // Loads the card again so that the group written by the first case is not counted in the
    // second.
    carte(2);
    fenetres.manuel = {[&c](SaisieComplementaireManuelle& s) {
      remplir(s);
      // Comes after remplir(), which would otherwise put back the contract without its blank.
      s.Text2 = QString::fromLatin1(c.contrat);
      EXPECT_TRUE(s.ok());
    }};
    saisir();
    const BeneficiaireVitale& b = ctx->cartes.vitale.beneficiaire(1);
    EXPECT_EQ(b.mutuelles.size(), c.mutuelles);
    // An assertion, because the next lines index the list.
    ASSERT_EQ(b.donneescomp.size(), c.amc);
    if (c.amc) {
      // The blank only picks the group; the number is stored without it.
      EXPECT_EQ(b.donneescomp[0].value(ctx->cartes.positions.posamcnumb2), QStringLiteral("12345678"));
    }
  }
}

TEST_F(CompManuel, LeContratAmeDuPosteCocheLaCaseAmo) {
  // The AME contract is a setting: a workstation whose AME contract is this one.
  ctx->complementaires.numcontratame = QStringLiteral("12345678");
  ctx->cartes.praticien.utilisationSTSpraticien = true;
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
    remplir(s);
    EXPECT_TRUE(s.ok());
  }};
  EXPECT_EQ(saisir(), QStringLiteral("12345678"));
  EXPECT_TRUE(cases.tpamo);
  EXPECT_FALSE(ctx->cartes.praticien.utilisationSTS);
  // The usual AME number is no AME contract here.
  ctx->bases->executer(QStringLiteral("update mutuelles4 set numcontrat = '75500017' where numcontrat = '12345678'"));
  // Reset by hand, since the first entry left it ticked.
  cases.tpamo = false;
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
    remplir(s);
    s.Text2 = QStringLiteral("75500017");
    EXPECT_TRUE(s.ok());
  }};
  EXPECT_EQ(saisir(), QStringLiteral("75500017"));
  EXPECT_FALSE(cases.tpamo);
}

TEST_F(CompManuel, ChaqueRefusGardeLaFenetreOuverteSansRienChanger) {
  const CarteVitale carte = ctx->cartes.vitale;
  // Each row spoils one box of an otherwise valid entry. Against the reference date of 15/06/2026,
  // a start on the 16th and an end on the 14th each miss by one day. An empty start date has its
  // own message, while an empty end date is reported as invalid.
  const struct {
    const char* boite;
    const char* valeur;
    const char* message;
  } cas[] = {
      {"Text10", "5", "Code aiguillage STS invalide"},
      {"Text8", "", "Saisissez une date de début de validité pour le contrat complémentaire"},
      {"Text8", "32/01/2026", "Date de début de validité invalide"},
      {"Text9", "", "Date de fin de validité invalide"},
      {"Text8", "16/06/2026", "Contrat complémentaire et date de début postérieure à la date de référence"},
      {"Text9", "14/06/2026", "Contrat complémentaire et date de fin antérieure à la date de référence"},
      {"Check2", "", "Vous devez valider qu'une attestation a été présentée pour faire un tiers payant sur la part "
                     "complémentaire"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.message);
    // Clears the messages already recorded, so that exactly one is expected per case.
    boites = DialoguesScriptees{};
    fenetres.manuel = {[&](SaisieComplementaireManuelle& s) {
      remplir(s);
      const QString v = QString::fromUtf8(c.valeur);
      const QString boite = QString::fromLatin1(c.boite);
      if (boite == QLatin1String("Text10")) s.Text10 = v;
      if (boite == QLatin1String("Text8")) s.Text8 = v;
      if (boite == QLatin1String("Text9")) s.Text9 = v;
      if (boite == QLatin1String("Check2")) s.Check2 = false;
      EXPECT_FALSE(s.ok());
      EXPECT_FALSE(s.ferme());
      // Steps before the refusal leave their marks on the boxes only.
      EXPECT_EQ(s.Text5.isEmpty(), boite == QLatin1String("Text10"));
    }};
    EXPECT_TRUE(saisir().isEmpty());
    ASSERT_EQ(textes().size(), 1);
    EXPECT_EQ(textes()[0], QString::fromUtf8(c.message));
    EXPECT_TRUE(inchange(carte));
  }
  // A period starting and ending on the reference date is accepted.
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
    remplir(s);
    // Both bounds are inclusive.
    s.Text8 = s.Text9 = QStringLiteral("15/06/2026");
    EXPECT_TRUE(s.ok());
  }};
  EXPECT_EQ(saisir(), QStringLiteral("12345678"));
}

TEST_F(CompManuel, UnContratInconnuProposeLEditeurDeConventions) {
  // No convention of the speciality for the regime either (the search's fallback).
  ctx->bases->executer(QStringLiteral("update mutuelles4 set criteresecondaire = '02751???\?' where numcontrat = "
                                      "'12345678'"));
  const CarteVitale carte = ctx->cartes.vitale;
  // One answer for each ok(): Oui opens the editor on the typed number, Non does not, hence a
  // single entry in editeurs. The form stays open after both.
  boites.repondre(Dialogues::Oui);
  boites.repondre(Dialogues::Non);
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
    remplir(s);
    s.Text2 = QStringLiteral("99990000");
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.ferme());
  }};
  EXPECT_TRUE(saisir().isEmpty());
  EXPECT_EQ(fenetres.editeurs, QStringList{QStringLiteral("99990000")});
  ASSERT_EQ(boites.questions().size(), 2u);
  const auto& q = boites.questions()[0];
  EXPECT_TRUE(q.texte.startsWith(QStringLiteral("Attention : Le numéro de contrat complémentaire n'est pas connu")));
  EXPECT_TRUE(q.texte.endsWith(QStringLiteral("Voulez-vous accéder à la table des conventions pour créer ce contrat ?")));
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNonAnnuler);
  EXPECT_EQ(q.boutonParDefaut, 1);
  EXPECT_TRUE(inchange(carte));
}

TEST_F(CompManuel, AnnulerEtLaCaseDeFermetureNeRendentRien) {
  const CarteVitale carte = ctx->cartes.vitale;
  // A contract left by an earlier entry; inchange() requires it to be empty afterwards, so giving
  // up also clears it.
  ctx->complementaires.contratmanuel = QStringLiteral("12345678");
  // The first callback cancels, after which even a complete entry is refused by ok(). The second
  // returns without validating, which stands for the close box.
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
                       remplir(s);
                       s.annuler();
                       EXPECT_FALSE(s.ok());
                     },
                     [](SaisieComplementaireManuelle& s) { remplir(s); }};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(saisir(QStringLiteral("12345678")).isEmpty());
    EXPECT_TRUE(inchange(carte));
  }
  EXPECT_TRUE(textes().isEmpty());
}

TEST_F(CompManuel, LesDonneesEnregistreesRemplissentLesZones) {
  // Must come first: the update below needs the patient's row.
  patient();
  ctx->bases->executer(
      QStringLiteral("update patient set identmutuelle = '12345678', noadhermut = ' 42 ', routagefluxAMC = '01', "
                     "domaineAMC = 'dom', traitementAMC = '', hotegestionnaireAMC = 'H1', aiguillageSTS = 'M', "
                     "datedebutcomp = ?, datefinmutuelle = null where identifiant = 7"),
      {ctx->bases->valeurDate(QDate(2026, 1, 1))});
  SaisieComplementaireManuelle s(*ctx, fenetres, *feuille, QString());
  // Filled beforehand to show two different outcomes: Text11 is emptied when the record is loaded,
  // while Text9 survives because the record has no end date.
  s.Text11 = QStringLiteral("AMC");
  s.Text9 = QStringLiteral("31/12/2026");
  s.donneesFiche();
  EXPECT_EQ(s.Command4Tag, QStringLiteral("1"));
  EXPECT_EQ(s.Text2, QStringLiteral("12345678"));
  // The record holds the number between blanks, which are trimmed.
  EXPECT_EQ(s.Text1, QStringLiteral("42"));
  EXPECT_EQ(s.onglet(), 1);
  EXPECT_EQ(s.Text3, QStringLiteral("01"));
  EXPECT_TRUE(s.Text11.isEmpty());
  EXPECT_EQ(s.Text4, QStringLiteral("dom"));
  EXPECT_EQ(s.Text6, QStringLiteral("H1"));
  EXPECT_EQ(s.Text10, QStringLiteral("M"));
  EXPECT_EQ(s.Text8, QStringLiteral("01/01/2026"));
  EXPECT_EQ(s.Text9, QStringLiteral("31/12/2026"));  // no end date on the record: kept
  // From the record, no attestation needs to be ticked.
  s.Check2 = false;
  EXPECT_TRUE(s.ok()) << textes().join(u'|').toStdString();
  // Mode 2 goes with the second tab, against 1 for the RO entry recorded earlier; the supporting
  // document is likewise 0 instead of 2.
  EXPECT_EQ(ctx->feuille.facfse.cc.modegestion, 2);
  EXPECT_EQ(ctx->feuille.facfse.cc.piecejustif, QStringLiteral("0"));
  // Separate management without an act typed: "Dre" ticked; no AMO forcing from the record.
  EXPECT_TRUE(cases.dre);
  EXPECT_FALSE(ForcageAMOPresent(ctx->feuille.facfse, QStringLiteral("N")));
}

TEST_F(CompManuel, LaCmuForceePasseALaSaisieManuelle) {
  // Option 1 sets cmucaisse and yields contract 99999997, which ForcerCMU passes on as the
  // proposal of the manual form.
  fenetres.cmu = {[](DialogueCMU& d) {
    d.choisirOption(1);
    EXPECT_TRUE(d.ok());
  }};
  fenetres.manuel = {[](SaisieComplementaireManuelle& s) {
    EXPECT_EQ(s.Text2, QStringLiteral("99999997"));
    EXPECT_EQ(s.Text3, QStringLiteral("RO"));
    // No attestation is ticked and only the dates are typed, yet ok() accepts: the contract came
    // from the CMU choice.
    EXPECT_FALSE(s.Check2);
    s.Text8 = QStringLiteral("01/01/2026");
    s.Text9 = QStringLiteral("31/12/2026");
    EXPECT_TRUE(s.ok()) << s.Text5.toStdString();
  }};
  EXPECT_TRUE(ForcerCMU(*ctx, fenetres, *feuille));
  EXPECT_EQ(fenetres.ouvertures, 2);
  EXPECT_TRUE(ctx->feuille.facfse.topcmu);
  // The processing code is 62 for this contract, not the 01 given to an ordinary one.
  EXPECT_EQ(ctx->feuille.facfse.cc.indictrt, QStringLiteral("62"));
  EXPECT_EQ(ctx->feuille.facfse.cc.Routage, QStringLiteral("RO"));

  // The CMU choice cancelled: no manual entry.
  fenetres.cmu = {{}};
  EXPECT_FALSE(ForcerCMU(*ctx, fenetres, *feuille));
  // Two openings from the first call and one from this: the manual form was not opened again.
  EXPECT_EQ(fenetres.ouvertures, 3);
  EXPECT_TRUE(ctx->complementaires.cmu.cmuannule);
}

}  // namespace
