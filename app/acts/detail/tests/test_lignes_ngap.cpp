// The NGAP rows of the detailed entry: complement and its supplements, the
// count, the reimbursement base, the prior-agreement code and the ALD box.
#include "acts/detail/tests/detail_test.h"

#include "common/profil.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class LignesNGAP : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    Situation();
    ctx->feuille.prixnuit = Decimal(1000, 2);
    ctx->feuille.prixferie = Decimal(500, 2);
    ctx->feuille.prixurgence = Decimal(300, 2);
    ctx->feuille.prixnuitsfi = Decimal(1200, 2);
    ctx->feuille.prixferiesfi = Decimal(800, 2);
  }
  // NGAP act `code` in slot 1 of line 0 dated `date`, charged `montant`.
  sheet::prestation_facturee& NGAP(const char* code, const char* date = "01/06/2025", const char* montant = "20") {
    sheet::prestation_facturee& p = Acte(0, 1, code, false);
    ctx->feuille.saisiefse[0].datesaisie = QString::fromLatin1(date);
    p.quantite = Decimal::Entier(1);
    p.coefficient = Decimal::Entier(1);
    p.prixunitaire = Decimal::DepuisTexte(QString::fromLatin1(montant));
    p.montantpaye = m(montant);
    return p;
  }
  void Taper(const char* colonne, const QString& texte, int i = 0) { modele->definirTexte(Indice(colonne, i), texte); }
  lignedetailNGAP& L() { return detail().lignesDetail[0]; }
  void Specialite(const char* s) { ctx->cartes.cps.situcps[1].champ[13] = s; }
};

TEST_F(LignesNGAP, ComplementDUnActeSFI) {
  NGAP("SFI");
  Ouvrir();
  // A small letter: shown and stored in capitals, one supplement only.
  Taper("comp", QStringLiteral("n"));
  EXPECT_EQ(T("comp", 0), N("N"));
  EXPECT_EQ(L().complementp, N("N"));
  EXPECT_EQ(L().montantpaye, m("32"));
  EXPECT_EQ(T("montant", 0), N("32,00"));
  // On a Sunday F replaces N.
  Taper("comp", QStringLiteral("F"));
  EXPECT_EQ(L().complementp, N("F"));
  EXPECT_EQ(L().montantpaye, m("28"));
  EXPECT_TRUE(Boites().isEmpty());
  // X is no complement: refused, with what the column takes; F and its supplement stay.
  Taper("comp", QStringLiteral("X"));
  EXPECT_EQ(T("comp", 0), N("F"));
  EXPECT_EQ(L().complementp, N("F"));
  EXPECT_EQ(L().montantpaye, m("28"));
  EXPECT_EQ(Boites(), QStringList{N("Velorand|« X » n'est pas un complément de prestation : la colonne CP prend N, F ou U.")});
  // Emptied: F's supplement is removed, nothing added.
  Taper("comp", QString());
  EXPECT_EQ(L().complementp, QString());
  EXPECT_EQ(L().montantpaye, m("20"));
}

TEST_F(LignesNGAP, ComplementFerieRefuseUnJourDeSemaine) {
  NGAP("SFI", "02/06/2025");
  Ouvrir();
  Taper("comp", QStringLiteral("N"));
  ASSERT_EQ(L().montantpaye, m("32"));
  Taper("comp", QStringLiteral("F"));
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Le complément F n'est autorisé que pour les jours fériés")});
  EXPECT_EQ(boites.questions().back().icone, Dialogues::Icone::Information);
  EXPECT_EQ(T("comp", 0), N("N"));
  EXPECT_EQ(L().complementp, N("N"));
  EXPECT_EQ(L().montantpaye, m("32"));
}

TEST_F(LignesNGAP, PlancherFerieDesInfirmiersAvant2009) {
  struct Cas {
    const char* specialite;
    const char* date;
    const char* montant;
  };
  // 28/12/2008 and 04/01/2009 are Sundays.
  for (const Cas& c : {Cas{"24", "28/12/2008", "27.80"}, Cas{"24", "04/01/2009", "25"}, Cas{"01", "28/12/2008", "25"}}) {
    ctx->feuille.saisiefse[0] = sheet::lignesaisie{};
    NGAP("ZZQ", c.date);
    Specialite(c.specialite);
    Ouvrir();
    Taper("comp", QStringLiteral("F"));
    EXPECT_EQ(L().montantpaye, m(c.montant)) << c.specialite << ' ' << c.date;
  }
}

TEST_F(LignesNGAP, Comptage) {
  NGAP("ZZQ");
  Ouvrir();
  Taper("denombrement", QStringLiteral("3"));
  EXPECT_EQ(L().denombrement, 3);
  EXPECT_EQ(L().montantpaye, m("60"));
  // 0, or past 16 bits: red, nothing changes.
  for (const char* t : {"0", "40000"}) {
    Taper("denombrement", QString::fromLatin1(t));
    EXPECT_TRUE(c("denombrement", 0).rouge) << t;
    EXPECT_EQ(L().denombrement, 3) << t;
    EXPECT_EQ(L().montantpaye, m("60")) << t;
  }
  // Not a number: "1".
  Taper("denombrement", QStringLiteral("abc"));
  EXPECT_EQ(T("denombrement", 0), N("1"));
  EXPECT_FALSE(c("denombrement", 0).rouge);
  EXPECT_EQ(L().denombrement, 1);
  EXPECT_EQ(L().montantpaye, m("20"));
  // An amount typed by hand stays.
  L().montantpaye = m("23");
  Taper("denombrement", QStringLiteral("2"));
  EXPECT_EQ(L().denombrement, 2);
  EXPECT_EQ(L().montantpaye, m("23"));
}

TEST_F(LignesNGAP, Base) {
  NGAP("ZZQ");
  Ouvrir();
  Taper("baseremb", QStringLiteral("12.5"));
  EXPECT_FALSE(c("baseremb", 0).rouge);
  EXPECT_EQ(ctx->feuille.facfse.prest[1].baseremb, m("12.5"));
  Taper("baseremb", QStringLiteral("1.2.5"));
  EXPECT_TRUE(c("baseremb", 0).rouge);
  EXPECT_EQ(ctx->feuille.facfse.prest[1].baseremb, m("12.5"));
  Taper("baseremb", QStringLiteral("7,25"));
  EXPECT_EQ(ctx->feuille.facfse.prest[1].baseremb, m("7.25"));
}

TEST_F(LignesNGAP, LeCodeDAccordPrealablePrendLaDateDePrescription) {
  NGAP("ZZQ");
  OuvertureDetail o;
  o.datePrescription = QStringLiteral("15/05/2025");
  Ouvrir(o);
  Taper("ep", QStringLiteral("4"));
  EXPECT_EQ(L().ep, N("4"));
  EXPECT_EQ(T("epdate", 0), QString());
  Taper("ep", QString());
  EXPECT_EQ(L().ep, N(" "));
  ASSERT_TRUE(EcrireTexte(ctx->fichierinilocal, "options", "dateepcommeprescription", QStringLiteral("1")));
  Taper("ep", QStringLiteral("4"));
  EXPECT_EQ(T("epdate", 0), N("15/05/2025"));
  EXPECT_EQ(L().datep, N("15/05/2025"));
  // A date already there stays.
  Taper("epdate", QStringLiteral("01/05/2025"));
  Taper("ep", QStringLiteral("0"));
  EXPECT_EQ(L().datep, N("01/05/2025"));
  // An emptied date box turns red and the act keeps its date.
  Taper("epdate", QString());
  EXPECT_TRUE(c("epdate", 0).rouge);
  EXPECT_EQ(L().datep, N("01/05/2025"));
  Taper("epdate", QStringLiteral("02052025"));
  EXPECT_FALSE(c("epdate", 0).rouge);
  EXPECT_EQ(L().datep, N("02/05/2025"));
}

// A stored code without a date takes the prescription date when its row is
// shown, so OK no longer refuses it.
TEST_F(LignesNGAP, UnCodeDAccordPrealableEnregistreSansDatePrendLaDateALAffichage) {
  ASSERT_TRUE(EcrireTexte(ctx->fichierinilocal, "options", "dateepcommeprescription", QStringLiteral("1")));
  sheet::prestation_facturee& p = NGAP("ZZQ");
  p.ep = QStringLiteral("4");
  p.datep = QString(10, u' ');
  OuvertureDetail o;
  o.datePrescription = QStringLiteral("15/05/2025");
  Ouvrir(o);
  EXPECT_EQ(T("ep", 0), N("4"));
  EXPECT_EQ(T("epdate", 0), N("15/05/2025"));
  EXPECT_EQ(L().datep, N("15/05/2025"));
  EXPECT_FALSE(c("epdate", 0).rouge);
}

// After a scroll the boxes whose text changes run their handlers on the
// record their row now shows: a justification shown anew prices its act.
TEST_F(LignesNGAP, UnDefilementRejoueLesZonesSurLActeQueLaLigneMontre) {
  Situation();
  for (int s = 1; s <= 13; ++s) {
    sheet::prestation_facturee& p = Acte(0, s, "ZZQ", false);
    p.quantite = p.coefficient = Decimal::Entier(1);
    p.codjustif = static_cast<qint16>(s % 2 ? 0 : 3);
  }
  Ouvrir();
  ASSERT_GE(detail().lignesDetail.size(), modele->rangeesNGAP() + 1);
  ASSERT_EQ(T("just", 1), N("3"));
  // The act row 1 shows, its base changed behind the window's back.
  const qint32 slot = detail().lignesDetail[1].numprest;
  ctx->feuille.facfse.prest[static_cast<std::size_t>(slot)].baseremb = m("99");
  controleur->scrlbarChange(1);
  // Row 0 now shows it: its justification box changed, the act is priced.
  EXPECT_EQ(T("just", 0), N("3"));
  EXPECT_NE(ctx->feuille.facfse.prest[static_cast<std::size_t>(slot)].baseremb, m("99"));
  EXPECT_EQ(T("baseremb", 0), FormatMontant(ctx->feuille.facfse.prest[static_cast<std::size_t>(slot)].baseremb));
  EXPECT_EQ(detail().lignesDetail[1].codjustif, 3);
}

TEST_F(LignesNGAP, ALDSansDroitsTarifeChaqueActe) {
  NGAP("ZZQ");
  QString code = QStringLiteral("2");
  OuvertureDetail o;
  o.codeALD = [&code](const QDate&) { return code; };
  Ouvrir(o);
  Taper("just", QStringLiteral("9"));
  ctx->feuille.facfse.prest[1].baseremb = m("99");
  code = QStringLiteral("0");
  modele->cliquer(QStringLiteral("ald"));
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Pas de droits ALD")});
  EXPECT_EQ(boites.questions().back().icone, Dialogues::Icone::Information);
  EXPECT_EQ(ctx->feuille.saisiefse[0].wald, N("N"));
  // The rows show the priced justification and rate again.
  EXPECT_EQ(T("just", 0), QString::number(L().codjustif));
  EXPECT_NE(ctx->feuille.facfse.prest[1].baseremb, m("99"));
  EXPECT_EQ(T("tauxremb", 0), FormatMontant(Montant::DepuisCentimes(ctx->feuille.facfse.prest[1].tauxremb * 100)));
}

TEST_F(LignesNGAP, UnActeNGAPApresUnActeCCAMEstTarifeASaProprePosition) {
  Acte(0, 1, "AAAA001");
  sheet::prestation_facturee& p = Acte(0, 2, "ZZQ", false);
  p.quantite = p.coefficient = Decimal::Entier(1);
  Ouvrir();
  ctx->feuille.facfse.prest[2].baseremb = m("99");
  // The pricing starts the act from a base of 0: it reached slot 2.
  controleur->TarifierNGAP(1);
  EXPECT_NE(ctx->feuille.facfse.prest[2].baseremb, m("99"));
  EXPECT_EQ(controleur->copie().emplacements.value(2).baseremb, ctx->feuille.facfse.prest[2].baseremb);
}

TEST_F(LignesNGAP, Qualifier) {
  NGAP("ZZQ");
  Ouvrir();
  ctx->feuille.reponsescontrolefacture.depassementincompatibleaccepte = 1;
  // "g": a free act, its amount emptied; the save's overrun warning may come again.
  Taper("qd", QStringLiteral("g"));
  EXPECT_EQ(T("qd", 0), N("G"));
  EXPECT_EQ(L().qualifdep, N("G"));
  EXPECT_EQ(L().montantpaye, Montant());
  EXPECT_EQ(T("montant", 0), N("0,00"));
  EXPECT_EQ(ctx->feuille.reponsescontrolefacture.depassementincompatibleaccepte, 0);
  // A physiotherapist has no direct agreement; a general practitioner has.
  Specialite("26");
  Taper("qd", QStringLiteral("d"));
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Pas d'entente directe pour votre spécialité")});
  EXPECT_EQ(boites.questions().back().icone, Dialogues::Icone::Information);
  EXPECT_EQ(T("qd", 0), QString());
  EXPECT_EQ(L().qualifdep, QString());
  Specialite("01");
  Taper("qd", QStringLiteral("D"));
  EXPECT_EQ(L().qualifdep, N("D"));
  EXPECT_TRUE(Boites().isEmpty());
  // A complement typed under QD: refused, with where it goes; D stays.
  Taper("qd", QStringLiteral("u"));
  EXPECT_EQ(Boites(), QStringList{N("Velorand|« U » n'est pas un qualificatif de dépense : la colonne QD prend D, E, F, "
                                    "G, N ou L.\r\n« U - Urgence » est un complément de prestation : tapez-le dans la "
                                    "colonne CP.")});
  EXPECT_EQ(T("qd", 0), N("D"));
  EXPECT_EQ(L().qualifdep, N("D"));
  // "F" puts a midwife's act away from the practice.
  ASSERT_EQ(modele->c(QStringLiteral("Option1")).valeur, 0);
  Taper("qd", QStringLiteral("F"));
  EXPECT_EQ(modele->c(QStringLiteral("Option1")).valeur, 0);
  Specialite("21");
  Taper("qd", QString());
  Taper("qd", QStringLiteral("f"));
  EXPECT_EQ(modele->c(QStringLiteral("Option1")).valeur, 1);
  EXPECT_EQ(ctx->feuille.saisiefse[0].wlieuexec, 1);
}

TEST_F(LignesNGAP, MontantEtJustification) {
  NGAP("ZZQ");
  Ouvrir();
  struct Cas {
    const char* texte;
    const char* montant;
    bool rouge;
  };
  for (const Cas& c : {Cas{"31.5", "31.5", false}, Cas{"abc", "31.5", true}, Cas{"1.2.3", "31.5", true},
                       Cas{"28,10", "28.10", false}}) {
    Taper("montant", QString::fromLatin1(c.texte));
    EXPECT_EQ(L().montantpaye, m(c.montant)) << c.texte;
    EXPECT_EQ(this->c("montant", 0).rouge, c.rouge) << c.texte;
  }
  // "r" is 999, shown "R"; any other text is 0.
  Taper("just", QStringLiteral("r"));
  EXPECT_EQ(L().codjustif, 999);
  EXPECT_EQ(T("just", 0), N("R"));
  Taper("just", QStringLiteral("x"));
  EXPECT_EQ(L().codjustif, 0);
  EXPECT_EQ(T("just", 0), N("0"));
}

TEST_F(LignesNGAP, ColonneDeDetailParSpecialite) {
  struct Cas {
    const char* specialite;
    const char* titre;
    bool verrouille;
    int longueur;
  };
  // A speciality that is not a number: the row of any other.
  for (const Cas& c : {Cas{"19", "Dent", false, 2}, Cas{"01", "Dent", false, 2}, Cas{"37", "Détail", false, 0},
                       Cas{"27", "Code LPP", false, 7}, Cas{"24", "Détail", true, 0}, Cas{"x", "Détail", true, 0}}) {
    ctx->feuille.saisiefse[0] = sheet::lignesaisie{};
    NGAP("ZZQ").detaildent = QStringLiteral("LPP12345");
    Specialite(c.specialite);
    Ouvrir();
    EXPECT_EQ(T("Label1(1)"), N(c.titre)) << c.specialite;
    EXPECT_EQ(modele->verrouille(Indice("nomenc", 0)), c.verrouille) << c.specialite;
    EXPECT_EQ(this->c("nomenc", 0).longueurMax, c.longueur) << c.specialite;
    if (!c.verrouille) {
      EXPECT_EQ(T("nomenc", 0), N("LPP12345").left(c.longueur ? c.longueur : 8)) << c.specialite;
    }
  }
}

TEST_F(LignesNGAP, AffichageDeLaLigne) {
  ctx->bases->executer(QStringLiteral("insert into prestations (code, groupefonctgeneral, groupefonctdetail) "
                                      "values ('IFD', 'ID', 'FORFAIT'), ('IK', 'ID', 'KILOM'), ('IXX', 'ID', 'AUTRE')"));
  ctx->bases->executer(QStringLiteral("insert into appareils (libelle, ident) values ('Panoramique', 7)"));
  struct Cas {
    const char* code;
    bool complement, compte, base, appareil;
  };
  for (const Cas& c : {Cas{"ZZQ", true, true, true, false}, Cas{"IFD", false, false, true, false},
                       Cas{"IK", false, false, true, false}, Cas{"IXX", false, true, true, false},
                       Cas{"DVO", true, true, false, false}, Cas{"ZN", true, true, true, true}}) {
    ctx->feuille.saisiefse[0] = sheet::lignesaisie{};
    sheet::prestation_facturee& p = NGAP(c.code);
    p.codjustif = 0;
    p.forcageacteNGAP.nb = 1;
    p.forcageacteNGAP.elements = {QString(), QStringLiteral("5")};
    Ouvrir();
    EXPECT_EQ(this->c("comp", 0).visible, c.complement) << c.code;
    EXPECT_TRUE(this->c("qd", 0).visible) << c.code;
    EXPECT_EQ(this->c("denombrement", 0).visible, c.compte) << c.code;
    EXPECT_EQ(modele->verrouille(Indice("baseremb", 0)), c.base) << c.code;
    EXPECT_TRUE(this->c("plusngap", 0).rouge) << c.code;
    EXPECT_FALSE(this->c("rmo", 0).visible) << c.code;
    EXPECT_FALSE(this->c("presta", 1).visible) << c.code;
    EXPECT_EQ(modele->c(QStringLiteral("radionbis")).visible, c.appareil) << c.code;
    if (c.appareil) { EXPECT_EQ(T("radionbis"), N("Panoramique")); }
  }
}

TEST_F(LignesNGAP, ListesTouchesEtCalendrier) {
  NGAP("SFI");
  Ouvrir();
  // "+" opens the list under the box and is dropped; a pick writes the row's box.
  struct Cas {
    const char* colonne;
    const char* liste;
    int element;
    const char* ecrit;
  };
  for (const Cas& c : {Cas{"comp", "List2", 0, "N"}, Cas{"ep", "List4", 1, "4"}, Cas{"qd", "List3", 3, "G"}}) {
    EXPECT_EQ(controleur->ToucheCodee(QString::fromLatin1(c.colonne), 0, '+'), 0) << c.colonne;
    EXPECT_TRUE(modele->c(QString::fromLatin1(c.liste)).visible) << c.colonne;
    modele->definirIndex(QString::fromLatin1(c.liste), c.element);
    EXPECT_FALSE(modele->c(QString::fromLatin1(c.liste)).visible) << c.colonne;
    EXPECT_EQ(T(c.colonne, 0), N(c.ecrit)) << c.colonne;
  }
  EXPECT_EQ(L().complementp, N("N"));
  EXPECT_EQ(L().montantpaye, Montant());  // "G", a free act
  EXPECT_EQ(L().ep, N("4"));
  EXPECT_EQ(L().qualifdep, N("G"));
  // The agreement code takes digits from the digit row ("é" is 2).
  EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("ep"), 0, 0xE9), '2');
  // The date: keys step it, the right button opens the calendar.
  Taper("epdate", QStringLiteral("10/05/2025"));
  EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("epdate"), 0, '+'), 0);
  EXPECT_EQ(T("epdate", 0), N("11/05/2025"));
  EXPECT_EQ(L().datep, N("11/05/2025"));
  fenetres->calendrier = QDate(2025, 5, 20);
  controleur->SourisNGAP(QStringLiteral("epdate"), 0, 1);
  EXPECT_TRUE(fenetres->calendriers.isEmpty());
  controleur->SourisNGAP(QStringLiteral("epdate"), 0, 2);
  EXPECT_EQ(fenetres->calendriers, QList<QDate>{QDate(2025, 5, 11)});
  EXPECT_EQ(L().datep, N("20/05/2025"));
}

TEST_F(LignesNGAP, CodeDeDetailParSpecialite) {
  struct Cas {
    const char* specialite;
    const char* acte;
    const char* tape;
    const char* garde;
    bool rouge;
  };
  // A dentist's tooth: a number; emptied or a word shows red and the tooth stays.
  for (const Cas& c : {Cas{"19", "ZZQ", "36", "36", false}, Cas{"19", "ZZQ", "", "11", true},
                       Cas{"19", "ZZQ", "ab", "11", true}, Cas{"01", "SCM", "2x", "11", true},
                       Cas{"01", "SCM", "24", "24", false}, Cas{"27", "ZZQ", "1234567", "1234567", false},
                       Cas{"37", "ZZQ", "", "", false}}) {
    ctx->feuille.saisiefse[0] = sheet::lignesaisie{};
    NGAP(c.acte).detaildent = QStringLiteral("11");
    Specialite(c.specialite);
    Ouvrir();
    modele->verrouiller(Indice("nomenc", 0), false);
    Taper("nomenc", QString::fromLatin1(c.tape));
    EXPECT_EQ(L().detaildent, N(c.garde)) << c.specialite << ' ' << c.tape;
    EXPECT_EQ(this->c("nomenc", 0).rouge, c.rouge) << c.specialite << ' ' << c.tape;
  }
}

}  // namespace
