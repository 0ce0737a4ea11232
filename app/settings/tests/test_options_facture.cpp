// test-servers: postgres
// The options dialog's invoice defaults, the practitioner's own options (his
// row of praticien, on both engines) and the act-entry aids: loaded, shown
// and written back as a user would leave them.
#include "settings_test.h"

#include "common/profil.h"
#include "data/tests/praticien_test.h"
#include "settings/aides_options.h"
#include "settings/catalogue_options.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;
using data::Moteur;

namespace {

// The fallback "#absent" tells a key that is missing from one that is written with an empty value.
QString Lire(const QString& ini, const char* section, const char* cle) {
  return LireTexte(ini, section, cle, QStringLiteral("#absent"));
}

TEST(OptionsFacture, TypeSignatureLieuEtDefauts) {
  struct Cas {
    const char *modefse, *signer, *lieu;
    int bouton, signature, lieuChoisi;
    const char *modeEcrit, *signerEcrit, *lieuEcrit;
  };
  // Out-of-range values fall back to a default button, and the save then writes that button's
  // number. In the first row modefse140 0 gives button 1 and is written as 1, signerfse140 9 also
  // gives 1, and lieuexec 7 gives 0. The valid values 4, 3, 2 and 1 come back unchanged, while
  // modefse140 5 falls back to 1.
  for (const Cas& c : std::vector<Cas>{{"0", "9", "7", 1, 1, 0, "1", "1", "0"},
                                       {"5", "3", "1", 1, 3, 1, "1", "3", "1"},
                                       {"4", "2", "0", 4, 2, 0, "4", "2", "0"}}) {
    // A Poste and a model are built for every row, so that what one case saves is not carried into
    // the next.
    Poste p;
    EcrireTexte(p.ini, "options", "modefse140", N(c.modefse));
    EcrireTexte(p.ini, "options", "signerfse140", N(c.signer));
    EcrireTexte(p.ini, "options", "lieuexec", N(c.lieu));
    // The key is written as AVECDRE, shown by the control avecDRE and read back as avecdre: the
    // case of the letters must not matter.
    EcrireTexte(p.ini, "options", "AVECDRE", QStringLiteral("1"));
    EcrireTexte(p.ini, "options", "che12", QStringLiteral("1"));
    EcrireTexte(p.ini, "general", "prestadefaut", QStringLiteral("  C  "));
    ModeleOptions m;
    ChargerOptions(p.ctx, m, AucuneImprimante);
    EXPECT_TRUE(m.estCoche(Indice("modefse140", c.bouton))) << c.modefse;
    EXPECT_TRUE(m.estCoche(Indice("signerfse140", c.signature))) << c.signer;
    EXPECT_TRUE(m.estCoche(Indice("Option2", c.lieuChoisi))) << c.lieu;
    EXPECT_TRUE(m.estCoche(N("avecDRE")));
    EXPECT_TRUE(m.estCoche(N("Check1(2)")));
    EXPECT_FALSE(m.estCoche(N("tpamo")));
    EnregistrerOptions(p.ctx, m);
    EXPECT_EQ(Lire(p.ini, "options", "modefse140"), N(c.modeEcrit));
    EXPECT_EQ(Lire(p.ini, "options", "signerfse140"), N(c.signerEcrit));
    EXPECT_EQ(Lire(p.ini, "options", "lieuexec"), N(c.lieuEcrit));
    EXPECT_EQ(Lire(p.ini, "options", "avecdre"), QStringLiteral("1"));
    EXPECT_EQ(Lire(p.ini, "options", "che12"), QStringLiteral("1"));
    // tpamo was never put in the INI, yet the save writes it: an unchecked box is stored as 0, not
    // left absent. okdesynchro below follows the same rule.
    EXPECT_EQ(Lire(p.ini, "options", "tpamo"), QStringLiteral("0"));
    EXPECT_EQ(Lire(p.ini, "general", "prestadefaut"), QStringLiteral("C"));
    EXPECT_EQ(Lire(p.ini, "general", "okdesynchro"), QStringLiteral("0"));
  }
}

TEST(OptionsFacture, LeModeDePaiementParDefautEtLaDevise) {
  Poste p;
  // The table is emptied so that the combo holds exactly the three modes inserted below, with
  // valid indexes 0 to 2.
  p.ctx.bases->executer(QStringLiteral("delete from modereglement"));
  for (int i = 1; i <= 3; ++i)
    p.ctx.bases->executer(QStringLiteral("insert into modereglement (ident, libelle) values (?, ?)"),
                          {i, QStringLiteral("Mode %1").arg(i)});
  // The index equal to the count: none selected, the key left as it is.
  EcrireTexte(p.ini, "options", "defautreglement", QStringLiteral("3"));
  EcrireTexte(p.ini, "options", "devisetrans", QStringLiteral("1"));
  // The currency values in memory start from 0 and an empty suffix, so the 1 and the "e" expected
  // later can't be left over from the setup.
  p.ctx.parametres.devisetarifs = 0;
  p.ctx.parametres.suffixeeuro.clear();
  ModeleOptions m;
  ChargerOptions(p.ctx, m, AucuneImprimante);
  EXPECT_EQ(m.c(N("Combo5")).elements, (QStringList{N("Mode 1"), N("Mode 2"), N("Mode 3")}));
  EXPECT_EQ(m.c(N("Combo5")).index, -1);
  EnregistrerOptions(p.ctx, m);
  EXPECT_EQ(Lire(p.ini, "options", "defautreglement"), QStringLiteral("3"));
  // The INI said 1, but the save writes 2 whatever was there.
  EXPECT_EQ(Lire(p.ini, "options", "devisetrans"), QStringLiteral("2"));
  EXPECT_EQ(p.ctx.parametres.devisetarifs, 1);
  EXPECT_EQ(p.ctx.parametres.suffixeeuro, QStringLiteral("e"));
  // With a real selection the same model now writes its index over the old 3, where index -1 had
  // left the key alone.
  m.definirIndex(N("Combo5"), 1);
  EnregistrerOptions(p.ctx, m);
  EXPECT_EQ(Lire(p.ini, "options", "defautreglement"), QStringLiteral("1"));
}

class OptionsPraticien : public ::testing::TestWithParam<Moteur> {
 protected:
  // The row names just four columns, none of them an option tested by default value, so the first
  // test sees the options unset. The new idps is read back with max(idps) and made current,
  // because ligne() and poser() find the row through it.
  OptionsPraticien() : p(GetParam()) {
    QSqlQuery q = p.ctx.bases->executer(
        QStringLiteral("insert into praticien (nomps, noidentfac, specialite, caisseexecutant) values ('DUPONT', '1', 1, 751)"));
    QSqlQuery id = p.ctx.bases->executer(QStringLiteral("select max(idps) from praticien"));
    id.next();
    p.ctx.cartes.praticien.idpscourant = id.value(0).toInt();
  }
  // The row is queried anew at each call, so call this after EnregistrerOptions to see what was
  // stored. The returned record holds its own values and outlives the query.
  QSqlRecord ligne() {
    QSqlQuery q = p.ctx.bases->executer(QStringLiteral("select * from praticien where idps = ?"),
                                        {p.ctx.cartes.praticien.idpscourant});
    q.next();
    return q.record();
  }
  // The assignments are pasted into the SQL as they are, so the caller must quote text values, as
  // in defautcodeactivite = 'A'. The idps is bound as a parameter.
  void poser(const QString& affectations) {
    p.ctx.bases->executer(QStringLiteral("update praticien set %1 where idps = ?").arg(affectations),
                          {p.ctx.cartes.praticien.idpscourant});
  }
  Poste p;
};

TEST_P(OptionsPraticien, ToutNullPuisEnregistreTelQuel) {
  EcrireTexte(p.ini, "general", "formuleactedefaut", QStringLiteral("7"));
  ModeleOptions m;
  ChargerOptions(p.ctx, m, AucuneImprimante);
  // Unset columns do not all mean unchecked: these four options default to on, the two on the next
  // line to off.
  for (const char* coche : {"wccam", "wngap", "wsts", "wstsauto"}) EXPECT_TRUE(m.estCoche(N(coche))) << coche;
  for (const char* vide : {"wexec", "wstsinfo"}) EXPECT_FALSE(m.estCoche(N(vide))) << vide;
  // Both lists show index 2, but they are stored differently: woptccam is saved as index plus one,
  // giving 3 in detailoptionRechCCAM, while woptcadre is saved as the index itself, giving 2 in
  // detailcadrerechccam.
  EXPECT_EQ(m.c(N("woptccam")).index, 2);
  EXPECT_EQ(m.c(N("woptcadre")).index, 2);
  EXPECT_EQ(m.c(N("wact")).texte, QStringLiteral("1"));
  EXPECT_EQ(m.c(N("wpha")).texte, QStringLiteral("0"));
  EXPECT_EQ(m.c(N("nocaiss")).texte, QStringLiteral("751"));
  EXPECT_EQ(m.c(N("nbsaisie")).texte, QStringLiteral("2"));
  EXPECT_EQ(m.c(N("formdef")).texte, QStringLiteral("007"));
  EXPECT_TRUE(m.c(N("woptccam")).actif);
  EXPECT_TRUE(m.c(N("formdef")).actif);
  // Set to the opposite of the unchecked wexec box, so that the false checked after the save
  // proves the value in memory was refreshed along with the row.
  p.ctx.cartes.praticien.gestionExecutant = true;
  EnregistrerOptions(p.ctx, m);
  const QSqlRecord r = ligne();
  struct Attendu {
    const char* champ;
    QVariant valeur;
  };
  for (const Attendu& a : {Attendu{"gestionCCAM", 1}, Attendu{"gestionNGAP", 1}, Attendu{"utilisationSTS", 1},
                           Attendu{"stsassistanceauto", 1}, Attendu{"stsaffichageinformation", 0},
                           Attendu{"gestionExecutant", 0}, Attendu{"detailoptionRechCCAM", 3},
                           Attendu{"detailcadrerechccam", 2}, Attendu{"caisseexecutant", 751}})
    EXPECT_EQ(r.value(N(a.champ)).toInt(), a.valeur.toInt()) << a.champ;
  EXPECT_EQ(r.value(N("defautcodeactivite")).toString(), QStringLiteral("1"));
  EXPECT_EQ(r.value(N("defautcodephase")).toString(), QStringLiteral("0"));
  EXPECT_FALSE(p.ctx.cartes.praticien.gestionExecutant);
  EXPECT_EQ(Lire(p.ini, "general", "formuleactedefaut"), QStringLiteral("007"));
  EXPECT_EQ(LireTexte(FichierGeneral(p.ctx), "specia01", "nbligs1"), QStringLiteral("2"));
}

TEST_P(OptionsPraticien, MoinsUnCaisseOnzeEtCodesNonNumeriques) {
  // Each value needs converting: -1 counts as checked and is saved as 1, fund 11 is shown on three
  // digits as 011, and the non-numeric activity code A ends up stored as 1.
  poser(QStringLiteral("utilisationSTS = -1, caisseexecutant = 11, gestionCCAM = 0, defautcodeactivite = 'A'"));
  ModeleOptions m;
  ChargerOptions(p.ctx, m, AucuneImprimante);
  EXPECT_TRUE(m.estCoche(N("wsts")));
  EXPECT_EQ(m.c(N("nocaiss")).texte, QStringLiteral("011"));
  // CCAM off: its four defaults are out of reach.
  EXPECT_FALSE(m.c(N("woptccam")).actif);
  EXPECT_FALSE(m.c(N("wact")).actif);
  // The blanks around the 3 must be gone from the stored phase code. The field is set through the
  // model, although CCAM is off, and the save still writes it.
  m.definirTexte(N("wpha"), QStringLiteral(" 3 "));
  m.definirTexte(N("nbsaisie"), QStringLiteral("12"));
  p.ctx.cartes.praticien.utilisationSTS = false;
  EnregistrerOptions(p.ctx, m);
  const QSqlRecord r = ligne();
  EXPECT_EQ(r.value(N("utilisationSTS")).toInt(), 1);
  EXPECT_EQ(r.value(N("gestionCCAM")).toInt(), 0);
  EXPECT_EQ(r.value(N("defautcodeactivite")).toString(), QStringLiteral("1"));
  EXPECT_EQ(r.value(N("defautcodephase")).toString(), QStringLiteral("3"));
  // The fund in memory is the number 11, not the padded text 011 shown in the field.
  EXPECT_EQ(p.ctx.cartes.praticien.caissepraticien, 11);
  EXPECT_FALSE(p.ctx.cartes.praticien.gestionCCAM);
  // The STS stay as they were until the practitioner is identified again.
  EXPECT_FALSE(p.ctx.cartes.praticien.utilisationSTS);
  EXPECT_EQ(LireTexte(FichierGeneral(p.ctx), "specia01", "nbligs1"), QStringLiteral("12"));
}

TEST_P(OptionsPraticien, LAlignementDesTarifsParNumeroDeFacturation) {
  p.ctx.cartes.cps = data::test::cpsMedecin();
  p.ctx.cartes.cps.situec = 1;
  // Changes the billing number on the card that is already in the context; the option is looked up
  // in parametres under that number followed by TARIFSSECU.
  auto numero = [&](const char* n) { data::test::changerChamp(p.ctx.cartes.cps, 1, 8, N(n)); };
  numero("11111111");
  p.ctx.bases->executer(QStringLiteral("insert into parametres (nom, valeur) values ('11111111TARIFSSECU', ' 1')"));
  ModeleOptions m;
  ChargerOptions(p.ctx, m, AucuneImprimante);
  EXPECT_TRUE(m.estCoche(N("tarifssecu")));
  numero("22222222");
  // A second model starts blank, so the box found unchecked comes from the missing 22222222 row
  // and not from the first load.
  ModeleOptions autre;
  ChargerOptions(p.ctx, autre, AucuneImprimante);
  EXPECT_FALSE(autre.estCoche(N("tarifssecu")));
  EnregistrerOptions(p.ctx, autre);
  // Values carry a leading blank, on reading as on writing. Saving under the second number creates
  // its own row with 0 and leaves the first number's 1 untouched.
  EXPECT_EQ(p.lireParametre("22222222TARIFSSECU"), QStringLiteral(" 0"));
  EXPECT_EQ(p.lireParametre("11111111TARIFSSECU"), QStringLiteral(" 1"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, OptionsPraticien, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

TEST(OptionsAides, PAVCurseurEtParcours) {
  struct Cas {
    const char *niveau, *montant, *clignotant, *click;
    int bouton;
    const char* montre;
    bool coche;
    int choix;
    const char *niveauEcrit, *montantEcrit, *clignotantEcrit, *clickEcrit;
  };
  // A null pointer means the key is absent. Levels other than a known one give 3, and a missing or
  // unreadable amount gives 18, shown as "18.00" for "abc" but written as "18,00". The click
  // choice is reversed between file and screen: 0 selects button 1 and is written back as 0, while
  // 1 or no key selects button 0 and is written as 1.
  for (const Cas& c : std::vector<Cas>{
           {nullptr, "abc", "2", "0", 3, "18.00", false, 1, "3", "18,00", "0", "0"},
           {"1", "5", "1", nullptr, 1, "5,00", true, 0, "1", "5,00", "1", "1"},
           {"9", nullptr, nullptr, "1", 3, "18,00", false, 0, "3", "18,00", "0", "1"},
           // A third decimal typed: the program's half-up rounding.
           {"1", "2,675", "1", nullptr, 1, "2,68", true, 0, "1", "2,68", "1", "1"},
       }) {
    Poste p;
    // Skips null values, so that the key is really missing from the INI instead of being present
    // and empty.
    auto poser = [&](const char* cle, const char* v) {
      if (v) EcrireTexte(p.ini, "options", cle, N(v));
    };
    poser("niveauPAV", c.niveau);
    poser("montantPAV", c.montant);
    poser("curseurclignotant", c.clignotant);
    poser("choixorienteclick", c.click);
    EcrireTexte(p.ini, "options", "caracterecurseur", QStringLiteral("#-"));
    ModeleOptions m;
    // Empty until the callback runs, so the last check can tell a timer switched off from one that
    // was never addressed.
    std::optional<bool> timer;
    m.activerClignotement = [&](bool b) { timer = b; };
    ChargerOptions(p.ctx, m, AucuneImprimante);
    EXPECT_TRUE(m.estCoche(Indice("Optionpav", c.bouton))) << c.montant;
    EXPECT_EQ(m.c(N("montantPAV")).texte, N(c.montre));
    EXPECT_EQ(m.estCoche(N("chkcurseur")), c.coche);
    EXPECT_TRUE(m.estCoche(Indice("Optionclick", c.choix)));
    EXPECT_EQ(m.c(N("carcurseur")).texte, QStringLiteral("#-"));
    // This is the same colour as the 12632256 expected in the INI below, there written in decimal.
    EXPECT_EQ(m.c(N("SSPanel8")).fond, 0xC0C0C0);
    EXPECT_EQ(m.c(N("cbbtnsaisieactes")).index, 0);
    // As OK leaves it: the checks write the amount with the decimal comma.
    EntreesControle e;
    e.montantPAV = m.c(N("montantPAV")).texte;
    // Stops the case if the checks refuse the entry, since the corrected amount is read from e
    // just after. The order matters: the amount goes through ControleOptions, back into the model,
    // and then into the save.
    ASSERT_TRUE(ControleOptions(p.ctx, e));
    m.definirTexte(N("montantPAV"), *e.montantPAV);
    EnregistrerOptions(p.ctx, m);
    EXPECT_EQ(Lire(p.ini, "options", "niveauPAV"), N(c.niveauEcrit));
    EXPECT_EQ(Lire(p.ini, "options", "montantPAV"), N(c.montantEcrit));
    EXPECT_EQ(Lire(p.ini, "options", "curseurclignotant"), N(c.clignotantEcrit));
    EXPECT_EQ(Lire(p.ini, "options", "choixorienteclick"), N(c.clickEcrit));
    EXPECT_EQ(Lire(p.ini, "options", "caracterecurseur"), QStringLiteral("#-"));
    EXPECT_EQ(Lire(p.ini, "options", "couleurcurseur"), QStringLiteral("12632256"));
    EXPECT_EQ(Lire(p.ini, "options", "actionboutonacte"), QStringLiteral("0"));
    // Just the first character of "#-" becomes the entry cursor, while the field and the INI keep
    // both.
    EXPECT_EQ(p.ctx.feuille.curseursaisie, QLatin1Char('#'));
    EXPECT_EQ(timer, std::optional<bool>(c.coche));
  }
}

TEST(OptionsAides, LaFormuleSTSParDefaut) {
  struct Cas {
    const char *tape, *reste;
    bool averti;
  };
  // From 1 to 999 the number is padded to three digits, so 7 becomes 007. An empty field is
  // accepted without a word; 0, 1000, -5 and abc are cleared with a warning.
  for (const Cas& c : std::vector<Cas>{{"7", "007", false},
                                       {"999", "999", false},
                                       {"", "", false},
                                       {"0", "", true},
                                       {"1000", "", true},
                                       {"-5", "", true},
                                       {"abc", "", true}}) {
    ModeleOptions m;
    QStringList avertissements;
    m.avertir = [&](const QString& t) { avertissements << t; };
    m.definirTexte(N("formdef"), N(c.tape));
    // Leaving the field is what triggers the check, so it must follow definirTexte. No Poste is
    // needed: the rule works on the model alone.
    m.quitter(N("formdef"));
    EXPECT_EQ(m.c(N("formdef")).texte, N(c.reste)) << c.tape;
    // The whole list is compared, so a warning given twice fails as well as one that is missing.
    EXPECT_EQ(avertissements,
              c.averti ? QStringList{N("Le numéro de formule par défaut dans les STS doit être compris entre 001 et 999")}
                       : QStringList{})
        << c.tape;
  }
}

TEST(OptionsAides, LesOptionsATCacheesEnModeAgrement) {
  Poste p;
  // Must be set before ChargerOptions, which is the call expected to hide the frame.
  p.ctx.parametres.agrementencours = 1;
  ModeleOptions m;
  ChargerOptions(p.ctx, m, AucuneImprimante);
  EXPECT_FALSE(m.c(N("Frame_AT")).visible);
}

}  // namespace
