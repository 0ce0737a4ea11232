// The work-stoppage boxes of the care-sheet form, t(4) "nombre de jours" and
// t(5) "jusqu'au": what the user types reaches facfse.atnbjours and atdatefin,
// and so group 1220 of the invoice.
#include "entete_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

class ArretTravail : public ::testing::Test {
 protected:
  ArretTravail()
      : controleur(p.ctx(), modele, std::make_unique<caresheet::CrochetsFormsoinSansAnalyseur>(p.ctx(), modele)) {
    controleur.aujourdhui = [] { return QDate(2006, 2, 1); };
    modele.definirTexte(N("datefds"), N("10/02/2006"));
  }
  // Keys typed into a box as the window hands them over: a key the
  // controller gives back unchanged goes into the box.
  void taper(const QString& boite, const QString& texte) {
    modele.donnerFocus(boite);
    for (QChar c : texte) {
      const int rendue = controleur.ToucheBoite(boite, c.unicode());
      if (rendue == c.unicode()) modele.definirTexte(boite, modele.c(boite).texte + c);
    }
  }
  void quitter() { modele.donnerFocus(N("datefds")); }
  const sheet::facture& f() { return p.ctx().feuille.facfse; }
  QString groupe1220() { return p.construire(&GroupesEntete::FormaterGroupe1220); }

  Poste p;
  caresheet::ModeleFormsoin modele;
  caresheet::ControleurFormsoin controleur;
};

}  // namespace

TEST_F(ArretTravail, LeNombreDeJoursDonneLaFinEtLeGroupe1220) {
  taper(N("t(4)"), N("3"));
  quitter();
  EXPECT_EQ(modele.c(N("t(5)")).texte, N("12/02/2006"));
  EXPECT_EQ(f().atnbjours, N("3"));
  EXPECT_EQ(f().atdatefin, N("12/02/2006"));
  EXPECT_EQ(groupe1220(), N("1220 3|200602120000"));

  // "+" and "-" in the last-day box move it and keep it.
  taper(N("t(5)"), N("+"));
  EXPECT_EQ(modele.c(N("t(5)")).texte, N("13/02/2006"));
  EXPECT_EQ(f().atdatefin, N("13/02/2006"));
  taper(N("t(5)"), N("--"));
  EXPECT_EQ(f().atdatefin, N("11/02/2006"));

  // Without a sheet date the count starts today.
  modele.definirTexte(N("datefds"), QString());
  modele.definirTexte(N("t(4)"), N("2"));
  modele.donnerFocus(N("t(4)"));
  modele.donnerFocus(N("t(5)"));
  EXPECT_EQ(f().atdatefin, N("02/02/2006"));
}

TEST_F(ArretTravail, UnNombreQuiNEnEstPasUnOuEfface) {
  taper(N("t(4)"), N("3"));
  quitter();
  // A count that is not a number: the last day is emptied, the sheet keeps
  // its values until a key is typed on that text.
  modele.definirTexte(N("t(4)"), N("3x"));
  modele.donnerFocus(N("t(4)"));
  quitter();
  EXPECT_TRUE(modele.c(N("t(5)")).texte.isEmpty());
  EXPECT_EQ(f().atnbjours, N("3"));
  taper(N("t(4)"), N("4"));
  EXPECT_TRUE(f().atnbjours.isEmpty());
  // The count erased: no work stoppage reaches the invoice.
  modele.definirTexte(N("t(4)"), QString());
  quitter();
  EXPECT_TRUE(f().atnbjours.isEmpty());
  EXPECT_TRUE(f().atdatefin.isEmpty());
  EXPECT_EQ(groupe1220(), QString());
}

TEST_F(ArretTravail, LeDernierJourTapeDonneLeNombreDeJours) {
  // 99 days ahead with no count: 100, with its leading blank; the typed last
  // day reaches the sheet with it.
  modele.definirTexte(N("t(5)"), N("11/05/2006"));
  modele.donnerFocus(N("t(5)"));
  quitter();
  EXPECT_EQ(modele.c(N("t(4)")).texte, N(" 100"));
  EXPECT_EQ(f().atnbjours, N("100"));
  EXPECT_EQ(f().atdatefin, N("11/05/2006"));
  EXPECT_EQ(groupe1220(), N("1220 100|200605110000"));
  // 100 days ahead, or today: no count given.
  for (const char* fin : {"12/05/2006", "01/02/2006"}) {
    modele.definirTexte(N("t(4)"), QString());
    modele.definirTexte(N("t(5)"), N(fin));
    modele.donnerFocus(N("t(5)"));
    quitter();
    EXPECT_TRUE(modele.c(N("t(4)")).texte.isEmpty()) << fin;
  }
  // A count typed is never overwritten.
  modele.definirTexte(N("t(4)"), N("5"));
  modele.definirTexte(N("t(5)"), N("10/03/2006"));
  modele.donnerFocus(N("t(5)"));
  quitter();
  EXPECT_EQ(modele.c(N("t(4)")).texte, N("5"));
}
