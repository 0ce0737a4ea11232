// The NGAP rows of the detailed entry: the tooth chart, the act's extra data,
// the header clicks, the qualifier list from the care pathway, the lists
// hidden when their box loses the focus, the display's tab order and rmo.
#include "acts/detail/geometrie_detail.h"
#include "acts/detail/tests/detail_test.h"

#include "caresheet/donnees_feuille.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class EntetesNGAP : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    Situation();
  }
  sheet::prestation_facturee& NGAP(const char* code, int slot = 1) {
    sheet::prestation_facturee& p = Acte(0, slot, code, false);
    p.quantite = Decimal::Entier(1);
    p.coefficient = Decimal::Entier(1);
    p.prixunitaire = Decimal::Entier(20);
    p.montantpaye = m("20");
    return p;
  }
  void Specialite(const char* s) { ctx->cartes.cps.situcps[1].champ[13] = s; }
  lignedetailNGAP& L(int k = 0) { return detail().lignesDetail[k]; }
  bool Visible(const char* nom) const { return modele->c(QString::fromLatin1(nom)).visible; }
};

TEST_F(EntetesNGAP, SchemaDentaireAuBoutonDroitEtALEntete) {
  struct Cas {
    const char* specialite;
    const char* acte;
    int bouton;
    bool ouvert;
  };
  // Teeth for 18, 19, 36, 45, and for 01 on "SCM" only; the left button opens nothing.
  for (const Cas& c : {Cas{"19", "ZZQ", 2, true}, Cas{"45", "ZZQ", 2, true}, Cas{"01", "SCM", 2, true},
                       Cas{"01", "ZZQ", 2, false}, Cas{"27", "ZZQ", 2, false}, Cas{"19", "ZZQ", 1, false},
                       Cas{"xx", "ZZQ", 2, false}}) {
    ctx->feuille.saisiefse[0] = sheet::lignesaisie{};
    NGAP(c.acte).detaildent = QStringLiteral("11");
    Specialite(c.specialite);
    Ouvrir();
    fenetres->dents = {QStringLiteral("38")};
    controleur->SourisNGAP(QStringLiteral("nomenc"), 0, c.bouton);
    EXPECT_EQ(fenetres->schemas, c.ouvert ? 1 : 0) << c.specialite << ' ' << c.acte << ' ' << c.bouton;
    // The tooth clicked goes through the box's own check into the act.
    EXPECT_EQ(L().detaildent, c.ouvert ? N("38") : N("11")) << c.specialite << ' ' << c.acte;
    if (c.ouvert) {
      EXPECT_EQ(controleur->rangeeListeNGAP(), 0);
    }
  }
  // The header "Dent" opens it for the top row; closed without a tooth, nothing changes.
  ctx->feuille.saisiefse[0] = sheet::lignesaisie{};
  NGAP("ZZQ").detaildent = QStringLiteral("11");
  Specialite("19");
  Ouvrir();
  fenetres->dents = {QStringLiteral("21")};
  modele->cliquer(Indice("Label1", 1));
  EXPECT_EQ(L().detaildent, N("21"));
  modele->cliquer(Indice("Label1", 1));
  EXPECT_EQ(fenetres->schemas, 2);
  EXPECT_EQ(L().detaildent, N("21"));
  EXPECT_EQ(T("nomenc", 0), N("21"));
}

TEST_F(EntetesNGAP, DonneesSupplementairesDeLActeSurSaProprePlace) {
  // A CCAM act before the NGAP act: the window gets the NGAP act's own slot.
  Acte(0, 1, "AAAA001");
  NGAP("C", 2);
  Ouvrir();
  fenetres->infos = [](ContexteApplication&, sheet::facture& f, caresheet::LigneDetailNGAP& l) {
    EXPECT_EQ(l.montantpaye, m("20"));
    f.prest[static_cast<std::size_t>(l.emplacement)].rembamo = m("5");
    caresheet::AjouterForcage5(f, l.emplacement);
    return true;
  };
  modele->cliquer(Indice("plusngap", 0));
  EXPECT_EQ(fenetres->infosNGAP, QList<int>{2});
  EXPECT_TRUE(c("plusngap", 0).rouge);
  EXPECT_TRUE(controleur->copie().emplacements.value(2).forcageacteNGAP.contient(QStringLiteral("5")));
  EXPECT_EQ(controleur->copie().emplacements.value(2).rembamo, m("5"));
  // The pricing the entry runs reads the sheet's slot: it holds the forcing too.
  EXPECT_TRUE(caresheet::ContientForcage5(ctx->feuille.facfse, 2));
  // Closed with Annuler: nothing changes, the button stays red.
  fenetres->infos = {};
  modele->cliquer(Indice("plusngap", 0));
  EXPECT_TRUE(c("plusngap", 0).rouge);
  // Cancel of the entry gives the sheet's slot back as it was.
  controleur->Annuler();
  EXPECT_FALSE(caresheet::ContientForcage5(ctx->feuille.facfse, 2));
  EXPECT_EQ(ctx->feuille.facfse.prest[2].rembamo, Montant());
}

TEST_F(EntetesNGAP, AnnulerRendLesPlacesDeLaFeuille) {
  // DVO's base is typed into the sheet's slot and the exoneration prices it
  // again there while the entry is open; Cancel gives the slot back.
  NGAP("DVO").baseremb = m("20");
  ctx->feuille.facfse.prest[1].tauxremb = 70;
  Ouvrir();
  ASSERT_FALSE(modele->verrouille(Indice("baseremb", 0)));
  modele->definirTexte(Indice("baseremb", 0), QStringLiteral("12,50"));
  ASSERT_EQ(ctx->feuille.facfse.prest[1].baseremb, m("12.50"));
  modele->definirTexte(Indice("just", 0), QStringLiteral("3"));
  controleur->Annuler();
  const sheet::prestation_facturee& p = ctx->feuille.facfse.prest[1];
  EXPECT_EQ(p.baseremb, m("20"));
  EXPECT_EQ(p.tauxremb, 70);
  EXPECT_EQ(p.montantpaye, m("20"));
  EXPECT_EQ(p.codjustif, 0);
}

TEST_F(EntetesNGAP, LeForcageRetireRemetLeBoutonEnNoir) {
  NGAP("C");
  caresheet::AjouterForcage5(ctx->feuille.facfse, 1);
  ASSERT_TRUE(caresheet::ContientForcage5(ctx->feuille.facfse, 1));
  Ouvrir();
  EXPECT_TRUE(c("plusngap", 0).rouge);
  fenetres->infos = [](ContexteApplication&, sheet::facture& f, caresheet::LigneDetailNGAP& l) {
    caresheet::RetirerForcage5(f, l.emplacement);
    return true;
  };
  modele->cliquer(Indice("plusngap", 0));
  EXPECT_FALSE(c("plusngap", 0).rouge);
  EXPECT_FALSE(caresheet::ContientForcage5(ctx->feuille.facfse, 1));
}

TEST_F(EntetesNGAP, LesClicsDEnteteOuvrentLesListesDeLaPremiereLigne) {
  NGAP("C");
  ctx->cartes.praticien.categoriepraticien = QStringLiteral("R");
  Ouvrir();
  modele->cliquer(Indice("Label1", 8));
  EXPECT_TRUE(Visible("List2"));
  EXPECT_FALSE(Visible("List3"));
  EXPECT_EQ(controleur->rangeeListeNGAP(), 0);
  // "QD": the care pathway's qualifiers, the specialist's among them; List2 hidden.
  modele->cliquer(Indice("Label1", 11));
  EXPECT_TRUE(Visible("List3"));
  EXPECT_FALSE(Visible("List2"));
  const QStringList& q = modele->c(QStringLiteral("List3")).elements;
  ASSERT_EQ(q.size(), 10);
  EXPECT_EQ(q.at(5), N("A - Dépassement autorisé"));
  EXPECT_EQ(q.last(), N("L - Prestation soumise à un accord de prise en charge SMG"));
  EXPECT_EQ(modele->cadres.value(QStringLiteral("List3")).size(), QSizeF(4300, 2020));
  // A pick writes the top row's qualifier.
  modele->definirIndex(QStringLiteral("List3"), 5);
  EXPECT_EQ(L().qualifdep, N("A"));
  // Any other header does nothing.
  modele->cliquer(Indice("Label1", 3));
  for (const char* l : {"List1", "List2", "List3", "List4"}) EXPECT_FALSE(Visible(l)) << l;
}

TEST_F(EntetesNGAP, LesClicsDEnteteNeFontRienSansPremiereLigne) {
  OuvrirVide();
  ASSERT_FALSE(c("comp", 0).visible);
  fenetres->dents = {QStringLiteral("38")};
  for (int j : {1, 8, 11}) modele->cliquer(Indice("Label1", j));
  EXPECT_EQ(fenetres->schemas, 0);
  for (const char* l : {"List1", "List2", "List3", "List4"}) EXPECT_FALSE(Visible(l)) << l;
}

TEST_F(EntetesNGAP, ListeDesQualificatifsRemplieParLaSourisSeulement) {
  NGAP("C");
  ctx->cartes.praticien.categoriepraticien = QStringLiteral("R");
  Ouvrir();
  // "+": the list as it is (the form's five items).
  EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("qd"), 0, '+'), 0);
  EXPECT_EQ(modele->c(QStringLiteral("List3")).elements.size(), 5);
  // The mouse: refilled for the category.
  controleur->SourisNGAP(QStringLiteral("qd"), 0, 1);
  EXPECT_TRUE(Visible("List3"));
  EXPECT_EQ(modele->c(QStringLiteral("List3")).elements.size(), 10);
  ctx->cartes.praticien.categoriepraticien = QStringLiteral("A");
  controleur->SourisNGAP(QStringLiteral("qd"), 0, 2);
  EXPECT_EQ(modele->c(QStringLiteral("List3")).elements.size(), 6);
}

TEST_F(EntetesNGAP, ListeDExonerationEtMemeElementChoisiDeuxFois) {
  NGAP("C");
  Ouvrir();
  controleur->SourisNGAP(QStringLiteral("just"), 0, 1);
  ASSERT_TRUE(Visible("List1"));
  modele->definirIndex(QStringLiteral("List1"), 3);
  EXPECT_EQ(T("just", 0), N("5"));
  EXPECT_EQ(L().codjustif, 5);
  EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("just"), 0, '+'), 0);
  EXPECT_TRUE(Visible("List1"));
  modele->definirIndex(QStringLiteral("List1"), 0);
  EXPECT_EQ(L().codjustif, 0);
  // The item picked last time, picked again after the box changed.
  controleur->SourisNGAP(QStringLiteral("comp"), 0, 1);
  modele->definirIndex(QStringLiteral("List2"), 2);
  ASSERT_EQ(T("comp", 0), N("U"));
  modele->definirTexte(Indice("comp", 0), QString());
  controleur->SourisNGAP(QStringLiteral("comp"), 0, 1);
  modele->definirIndex(QStringLiteral("List2"), 2);
  EXPECT_EQ(T("comp", 0), N("U"));
}

TEST_F(EntetesNGAP, UneZoneQuiPerdLeFocusMasqueSaListe) {
  NGAP("C");
  Ouvrir();
  struct Cas {
    const char* colonne;
    const char* liste;
  };
  for (const Cas& c : {Cas{"just", "List1"}, Cas{"comp", "List2"}, Cas{"qd", "List3"}, Cas{"ep", "List4"}}) {
    const QString boite = Indice(c.colonne, 0);
    modele->donnerFocus(boite);
    controleur->SourisNGAP(QString::fromLatin1(c.colonne), 0, 1);
    ASSERT_TRUE(Visible(c.liste)) << c.colonne;
    modele->donnerFocus(Indice("montant", 0));
    EXPECT_FALSE(Visible(c.liste)) << c.colonne;
  }
}

TEST_F(EntetesNGAP, AffichagesOrdreDeTabulationEtPlaceRmo) {
  // The rows' fields take their places in the window's order row by row.
  const QStringList melange{QStringLiteral("Command1"), Indice("qd", 1),    Indice("comp", 0), Indice("presta", 0),
                            Indice("rmo", 1),          Indice("comp", 1),  Indice("rmo", 0),  Indice("ep", 2)};
  EXPECT_EQ(NGAP_OrdreTabAffichage(melange, 2),
            (QStringList{QStringLiteral("Command1"), Indice("rmo", 0), Indice("comp", 0), Indice("presta", 0),
                         Indice("rmo", 1), Indice("comp", 1), Indice("qd", 1), Indice("ep", 2)}));
  // The window's own sequence already runs so: the display keeps it.
  const QStringList fenetre = DET_SequenceTabulation(3, 2);
  EXPECT_EQ(NGAP_OrdreTabAffichage(fenetre, 3), fenetre);
  for (int i : {0, 1, 10}) {
    EXPECT_EQ(RectangleRmoAffiche(i).top(), 420 + 325 * i + 100) << i;
    EXPECT_EQ(RectangleRmoAffiche(i).left(), RectangleChamp(QStringLiteral("rmo"), i).left());
  }
  NGAP("C");
  NGAP("V", 2);
  Ouvrir();
  EXPECT_EQ(modele->cadres.value(Indice("rmo", 1)).top(), 845);
  EXPECT_FALSE(c("rmo", 1).visible);
}

}  // namespace
