// The options dialog's catalogue and checks: the saving and receipt group
// loaded from the main INI and written back, the validation rules in their
// order with their messages, and the dialog's lifecycle offscreen (its place,
// OK's word, the default filters in mode 0).
#include "settings_test.h"

#include "common/profil.h"
#include "settings/aides_options.h"
#include "settings/catalogue_options.h"
#include "settings/fenetres/frmoptions.h"
#include "transmission/fenetres/param_selections.h"

#include <QDir>
#include <QSqlQuery>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

// The list box puts a blank entry first, so "Laser" is at index 1 and "Recus" at index 2.
const QStringList kImprimantes{QStringLiteral("Laser"), QStringLiteral("Recus")};
// Passed to ChargerOptions in place of the system's printer list, so results do not depend on the
// machine running the tests.
QStringList Imprimantes() { return kImprimantes; }

// GoogleTest builds a new fixture for each test, so no INI key or database row carries over from
// one to the next.
class EssaiCatalogueOptions : public ::testing::Test {
 protected:
  // The "#absent" default tells a key that was never written from one written empty.
  QString lire(const char* cle) { return LireTexte(poste.ini, "options", cle, QStringLiteral("#absent")); }
  void ecrire(const char* cle, const char* valeur) { EcrireTexte(poste.ini, "options", cle, QString::fromUtf8(valeur)); }
  Poste poste;
};

TEST_F(EssaiCatalogueOptions, SansCleLesDefautsPuisLEnregistrement) {
  ModeleOptions m;
  ChargerOptions(poste.ctx, m, Imprimantes);
  EXPECT_FALSE(m.chargementencours);
  // With an empty INI these boxes load unticked; the name is streamed so that a failure tells
  // which one.
  for (const char* c : {"opcmd", "opctou", "opapfse", "Check3", "Check4"}) EXPECT_EQ(m.c(QLatin1String(c)).valeur, 0) << c;
  EXPECT_TRUE(m.estCoche(Indice("Option1", 2)));
  EXPECT_TRUE(m.estCoche(Indice("optttx", 0)));
  EXPECT_EQ(m.c(QStringLiteral("List4")).index, -1);
  EXPECT_EQ(m.c(QStringLiteral("List4")).elements, (QStringList{QString(), QStringLiteral("Laser"), QStringLiteral("Recus")}));
  // The receipt printer list shows for choice 3 of Option1, and the default here is choice 2.
  EXPECT_FALSE(m.c(QStringLiteral("List4")).visible);
  EnregistrerOptions(poste.ctx, m);
  EXPECT_EQ(lire("oprecu"), QStringLiteral("2"));
  EXPECT_EQ(lire("utittx"), QStringLiteral("0"));
  EXPECT_EQ(lire("noupatient"), QStringLiteral("0"));
  // With receipt choice 2 the save leaves the printer key out altogether, rather than writing it
  // empty.
  EXPECT_EQ(lire("printerrecu"), QStringLiteral("#absent"));
}

TEST_F(EssaiCatalogueOptions, LesValeursHorsBornesEtLImprimanteDuRecu) {
  struct Cas {
    const char* oprecu;
    const char* printerrecu;
    int index;           // Option1 selected
    int imprimante;      // List4's index
    const char* ecrit;   // oprecu written back
    const char* ecrite;  // printerrecu written back
  };
  // An out-of-range 7 falls back to choice 2, while "abc" reads as 0 and selects choice 0. With
  // choice 3, a printer missing from the list leaves nothing selected and is written back empty;
  // "Recus" is found at index 2 and kept.
  for (const Cas& c : std::vector<Cas>{{"7", "", 2, -1, "2", "#absent"},
                                       {"abc", "", 0, -1, "0", "#absent"},
                                       {"3", "Absente", 3, -1, "3", ""},
                                       {"3", "Recus", 3, 2, "3", "Recus"}}) {
    // Each case needs its own workstation, or the keys saved by the previous one would be loaded
    // here.
    Poste p;
    EcrireTexte(p.ini, "options", "oprecu", QString::fromLatin1(c.oprecu));
    if (*c.printerrecu) EcrireTexte(p.ini, "options", "printerrecu", QString::fromLatin1(c.printerrecu));
    EcrireTexte(p.ini, "options", "opctou", QStringLiteral("1"));
    ModeleOptions m;
    ChargerOptions(p.ctx, m, Imprimantes);
    EXPECT_TRUE(m.estCoche(Indice("Option1", c.index))) << c.oprecu;
    EXPECT_EQ(m.c(QStringLiteral("List4")).visible, c.index == 3) << c.oprecu;
    EXPECT_EQ(m.c(QStringLiteral("List4")).index, c.imprimante) << c.oprecu;
    EXPECT_EQ(m.c(QStringLiteral("opctou")).valeur, 1);
    if (!*c.printerrecu) EcrireTexte(p.ini, "options", "printerrecu", QString());  // cleared by no one
    // The key is certain to be missing before the save, so finding "#absent" afterwards proves
    // that the save did not create it.
    if (!*c.printerrecu) SupprimerCle(p.ini, "options", "printerrecu");
    EnregistrerOptions(p.ctx, m);
    EXPECT_EQ(LireTexte(p.ini, "options", "oprecu"), QString::fromLatin1(c.ecrit)) << c.oprecu;
    EXPECT_EQ(LireTexte(p.ini, "options", "printerrecu", QStringLiteral("#absent")), QString::fromLatin1(c.ecrite)) << c.oprecu;
  }
}

TEST_F(EssaiCatalogueOptions, UneEcritureQuiEchoueEstDite) {
  ModeleOptions m;
  ChargerOptions(poste.ctx, m, Imprimantes);
  // The path is changed after loading, so the load works on a valid INI and the failure comes from
  // the save, whose target folder does not exist.
  poste.ctx.fichierinilocal = QString::fromStdString(poste.chemin("absent/dossier/vlsoin.ini"));
  try {
    EnregistrerOptions(poste.ctx, m);
    // Without this line a save that raised nothing would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const Erreur& e) {
    // The first key of the save is named.
    EXPECT_TRUE(e.description().contains(QStringLiteral("lbactsaisie"))) << e.description().toStdString();
  }
}

TEST_F(EssaiCatalogueOptions, LesReglesDansLeurOrdre) {
  // Each case starts from default entries and sets just what its rule looks at. A field left unset
  // is not checked, whereas one set to an empty string is: an empty depass is refused, yet the
  // other cases never set it and still pass that rule.
  struct Cas {
    std::function<void(EntreesControle&)> poser;
    bool attendu;
    const char* message;  // the last box; "" : none
  };
  const QString lbfsys = QString::fromStdString(poste.chemin("lb/lbfsys.inf"));
  // The folder must exist because the Oui answer further down writes lbfsys.inf into it; the file
  // itself is left missing so that the question gets asked.
  QDir().mkpath(QFileInfo(lbfsys).absolutePath());
  // The cases sit on both sides of each limit: 999999 passes and 1000000 fails, 20 lines pass
  // while 21 and 0 fail, 8 contract digits pass and 7 fail. Positions matter, since the loop makes
  // an extra check on index 9, the "1.5" amount; a case inserted before it would shift that check.
  const std::vector<Cas> cas{
      {[](EntreesControle& e) { e.depass = QStringLiteral("999999"); }, true, ""},
      {[](EntreesControle& e) { e.depass = QStringLiteral("1000000"); }, false, "Montant de dépassement trop élévé"},
      {[](EntreesControle& e) { e.depass = QString(); }, false, "Entrez un montant numerique pour le dépassement"},
      {[](EntreesControle& e) { e.lienBanque = QStringLiteral("/nulle/part/Lb2035.mdb"); }, true, ""},
      {[](EntreesControle& e) { e.nocaiss = QStringLiteral("012"); }, true, ""},
      {[](EntreesControle& e) { e.nocaiss = QStringLiteral("12"); }, false, "Le numéro de caisse est invalide"},
      {[](EntreesControle& e) { e.nocaiss = QStringLiteral("000"); }, false, "Le numéro de caisse est invalide"},
      {[](EntreesControle& e) { e.nocaiss = QStringLiteral("1e2"); }, false, "Le numéro de caisse est invalide"},
      {[](EntreesControle& e) { e.nocaiss = QString(); }, false, "Le numéro de caisse est invalide"},
      {[](EntreesControle& e) { e.montantPAV = QStringLiteral("1.5"); }, true, ""},
      {[](EntreesControle& e) { e.montantPAV = QStringLiteral("abc"); }, false,
       "Le montant Participation Assuré en ville est invalide"},
      {[](EntreesControle& e) { e.PMSS = QStringLiteral("1.5"); }, false,
       "Saisie du Plafond Mensuel de la Sécurité Sociale incorrecte. Vous devez saisir le montant en centimes d'Euros."},
      {[](EntreesControle& e) { e.nbsaisie = QStringLiteral("20"); }, true, ""},
      {[](EntreesControle& e) { e.nbsaisie = QStringLiteral("21"); }, false,
       "Le nombre de lignes de saisie doit être compris entre 1 et 20."},
      {[](EntreesControle& e) { e.nbsaisie = QStringLiteral("0"); }, false,
       "Le nombre de lignes de saisie doit être compris entre 1 et 20."},
      {[](EntreesControle& e) { e.nocontratAME = QStringLiteral("1234567"); }, false, "Le numéro de contrat AME est invalide"},
      {[](EntreesControle& e) { e.nocontratAME = QStringLiteral("12345678"); }, true, ""},
      {[](EntreesControle& e) { e.marges = {{QStringLiteral("Marge Haut"), QStringLiteral("12345")}}; }, false,
       "La marge « Marge Haut » ne peut pas dépasser 4 chiffres."},
      {[](EntreesControle& e) { e.tailles = {{QStringLiteral("Taille"), QStringLiteral("100")}}; }, false,
       "La taille « Taille » ne peut pas dépasser 2 chiffres."},
      {[](EntreesControle& e) { e.Text17 = QStringLiteral("a:\\sauve"); }, false, "La sauvegarde ne peut être effectuée sur A:"},
      {[](EntreesControle& e) { e.Text17 = QStringLiteral("/F A:"); }, false,
       "La sauvegarde ne peut être effectuée sur A: Indiquez une unité valide"},
      {[](EntreesControle& e) {
         // The same kind of destination is refused in the two cases above; setting passauver is
         // what lets drive A: through.
         e.Text17 = QStringLiteral("A:");
         e.passauver = true;
       },
       true, ""},
      {[](EntreesControle& e) { e.listeSauvegarde = QString(255, u'x'); }, false,
       "La liste des dossiers à sauvegarder ne peut pas dépasser 254 caractères."},
      {[](EntreesControle& e) { e.pascompressfc = true; }, false, "Entrez un dossier de destination pour la sauvegarde"},
  };
  for (size_t i = 0; i < cas.size(); ++i) {
    // A new workstation per case starts with no recorded box, which is what makes the count of
    // exactly one meaningful.
    Poste p;
    EntreesControle e;
    cas[i].poser(e);
    EXPECT_EQ(ControleOptions(p.ctx, e), cas[i].attendu) << i;
    if (*cas[i].message) {
      // ASSERT rather than EXPECT: with no box recorded, reading the first one below would go out
      // of range.
      ASSERT_EQ(p.boites.questions().size(), 1u) << i;
      EXPECT_EQ(p.boites.questions()[0].texte, QString::fromUtf8(cas[i].message)) << i;
    } else {
      EXPECT_TRUE(p.boites.questions().empty()) << i;
    }
    // The check also rewrites the entry in place: "1.5" typed with a point comes back as "1,50",
    // with a comma and two decimals.
    if (i == 9) { EXPECT_EQ(*e.montantPAV, QStringLiteral("1,50")); }
  }
  // A missing lbfsys.inf: asked; Oui writes the index files of its own folder, Non only says it.
  EntreesControle e;
  e.lienBanque = lbfsys;
  // The answer has to be queued before the call, because the box is answered while ControleOptions
  // runs.
  poste.boites.repondre(Dialogues::Non);
  EXPECT_TRUE(ControleOptions(poste.ctx, e));
  // The refusal leads to a second box, so the last one is read here. Refusing does not fail the
  // check, it just leaves the file uncreated.
  EXPECT_EQ(poste.boites.questions().back().texte, QStringLiteral("Vous devrez le créer avant la prochaine utilisation de Velorand"));
  EXPECT_FALSE(QFile::exists(lbfsys));
  poste.boites.repondre(Dialogues::Oui);
  EXPECT_TRUE(ControleOptions(poste.ctx, e));
  // The index paths are expected with native separators and one separator before the file name, so
  // the expected folder is built the same way.
  const QString dossier = QDir::toNativeSeparators(QFileInfo(lbfsys).absolutePath()) + QDir::separator();
  EXPECT_EQ(LireTexte(lbfsys, "FoxPro 2.0", "MDX1"), dossier + QStringLiteral("LBFRUB.CDX"));
  EXPECT_EQ(LireTexte(lbfsys, "FoxPro 2.0", "MDX2"), dossier + QStringLiteral("LBFSYS.CDX"));
  // The copy mode needs a destination; a program not installed on drive C:
  // passes without looking for robocopy, so nothing is asked.
  EntreesControle copie;
  copie.pascompressfc = true;
  // A lone space counts as no destination, just like an empty field.
  copie.Text17 = QStringLiteral(" ");
  EXPECT_FALSE(ControleOptions(poste.ctx, copie));
  EXPECT_EQ(poste.boites.questions().back().texte, QStringLiteral("Entrez un dossier de destination pour la sauvegarde"));
  // The boxes of the earlier steps are still recorded on this workstation, so silence is shown by
  // an unchanged count, not by an empty list.
  const size_t posees = poste.boites.questions().size();
  copie.Text17 = QStringLiteral("/sauvegardes");
  EXPECT_TRUE(ControleOptions(poste.ctx, copie));
  EXPECT_EQ(poste.boites.questions().size(), posees);
}

TEST_F(EssaiCatalogueOptions, LeDialogueSaPlaceEtLesSelections) {
  // Qt needs the application object before any widget is built, so this must stay ahead of
  // FrmOptions.
  applicationFenetres();
  ecrire("oprecu", "3");
  // Positions are stored at 15 units per pixel: 1500 here puts the window at x = 100.
  EcrireTexte(poste.ini, "frmoptions", "left", QStringLiteral("1500"));
  FrmOptions f(poste.ctx, nullptr);
  EXPECT_EQ(f.x(), 100);
  EXPECT_TRUE(f.modele().estCoche(Indice("Option1", 3)));
  ASSERT_NE(f.controle(QStringLiteral("List4")), nullptr);
  EXPECT_FALSE(f.controle(QStringLiteral("List4"))->isHidden());
  EXPECT_GT(f.modele().versionsysteme, 0.0);
  bool quatre = false;
  // Stands in for running the child dialog, so the click below returns at once instead of waiting
  // for a user. The static_cast relies on Command10 opening a ParamSelections.
  f.executerParamSelections = [&](QDialog& d) {
    auto& p = static_cast<transmission::ParamSelections&>(d);
    // The four frames must all be present, and the height goes through the same 15 to 1
    // conversion, with integer division: 6815 / 15 = 454.
    quatre = p.cadrePdT && p.cadreTLA && p.cadreGestion && p.cadreOutBox && p.height() == 6815 / 15;
  };
  f.Command10->click();
  // The flag starts false, so this also fails if the click never opened the dialog.
  EXPECT_TRUE(quatre);
  // Annuler writes no setting, but the place.
  f.modele().definirValeur(QStringLiteral("opcmd"), 1);
  f.move(40, 50);
  // Cancelling drops the ticked opcmd but still saves the place, converted back: 40 x 15 = 600 and
  // 50 x 15 = 750.
  f.cmdCancel->click();
  EXPECT_EQ(lire("opcmd"), QStringLiteral("#absent"));
  EXPECT_EQ(LireTexte(poste.ini, "frmoptions", "left"), QStringLiteral("600"));
  EXPECT_EQ(LireTexte(poste.ini, "frmoptions", "top"), QStringLiteral("750"));
}

}  // namespace

namespace {

TEST_F(EssaiCatalogueOptions, LesReglagesGenerauxDuPoste) {
  // Nothing stored: "Maximisé", no toolbar, teleservices off, news shown, no update check.
  {
    // The inner scope keeps this default model apart from the second one, loaded after the INI has
    // been filled.
    ModeleOptions m;
    ChargerOptions(poste.ctx, m, Imprimantes);
    EXPECT_TRUE(m.estCoche(Indice("Option3", 2)));
    for (const char* c : {"opbouti", "opboutigi", "opboutitx", "CheckTS", "Checkactualites", "corvomajVerif", "corvomajDownload"})
      EXPECT_EQ(m.c(QLatin1String(c)).valeur, 0) << c;
    // Both boxes depend on another that is unticked here: the large icons on the toolbar, the
    // download on the update check.
    EXPECT_FALSE(m.c(QStringLiteral("opboutigi")).actif);
    EXPECT_FALSE(m.c(QStringLiteral("corvomajDownload")).actif);
    EXPECT_TRUE(m.c(QStringLiteral("TextTS")).texte.isEmpty());
  }
  struct Cas {
    const char* etatinit;
    int choisi;
    const char* ecrit;
  };
  // 3 and -1 lie outside the choices and fall back to 2, while 1 is kept.
  for (const Cas& c : std::vector<Cas>{{"3", 2, " 2"}, {"-1", 2, " 2"}, {"1", 1, " 1"}}) {
    Poste p;
    EcrireTexte(p.ini, "general", "etatinit", QString::fromLatin1(c.etatinit));
    ModeleOptions m;
    ChargerOptions(p.ctx, m, Imprimantes);
    EXPECT_TRUE(m.estCoche(Indice("Option3", c.choisi))) << c.etatinit;
    EnregistrerOptions(p.ctx, m);
    // The raw bytes are compared because the number is written with a leading space, which a
    // parsed read might hide.
    EXPECT_TRUE(ContenuProfil(p.ini).value_or(QByteArray()).contains(QByteArray("etatinit=") + c.ecrit)) << c.etatinit;
  }
  // okts in lower case is read and written back as okTS; Download needs Verif.
  EcrireTexte(poste.ini, "general", "okts", QStringLiteral("1"));
  // Stored ticked while its companion Verif is missing, so the load must bring it back to 0.
  EcrireTexte(poste.ini, "Orvomaj", "Download", QStringLiteral("1"));
  // The model keeps the folder part with its final separator: "D:\\Data\\" without the file name.
  EcrireTexte(poste.ini, "general", "basefactu", QStringLiteral("D:\\Data\\Sesam32.mdb"));
  EcrireTexte(poste.ini, "general", "balpath", QStringLiteral("D:\\bal"));
  ModeleOptions m;
  ChargerOptions(poste.ctx, m, Imprimantes);
  EXPECT_EQ(m.dossierbasefactu, QStringLiteral("D:\\Data\\"));
  // "D:\\bal" has 6 characters, so a size of 7 means exactly one separator was added, whichever
  // one the platform uses.
  EXPECT_TRUE(m.dossierbal.startsWith(QStringLiteral("D:\\bal")) && m.dossierbal.size() == 7);
  EXPECT_EQ(m.c(QStringLiteral("CheckTS")).valeur, 1);
  EXPECT_EQ(m.c(QStringLiteral("corvomajDownload")).valeur, 0);
  // Ticked by the user with no address: the insurer's site; a typed address stays.
  m.definirValeur(QStringLiteral("CheckTS"), 0);
  // The passage from 0 to 1 is what fills in the default address, hence the untick just before.
  m.definirValeur(QStringLiteral("CheckTS"), 1);
  EXPECT_EQ(m.c(QStringLiteral("TextTS")).texte, QString::fromLatin1(AdresseTeleservices));
  // The spaces are deliberate: the address must survive another untick and tick, then be saved
  // trimmed.
  m.definirTexte(QStringLiteral("TextTS"), QStringLiteral("  https://exemple.fr "));
  m.definirValeur(QStringLiteral("CheckTS"), 0);
  m.definirValeur(QStringLiteral("CheckTS"), 1);
  // The toolbar with large icons and text.
  m.definirValeur(QStringLiteral("opbouti"), 1);
  // The boxes unlock one after another: the toolbar enables the large icons, and these in turn
  // enable the text.
  EXPECT_TRUE(m.c(QStringLiteral("opboutigi")).actif);
  EXPECT_FALSE(m.c(QStringLiteral("opboutitx")).actif);
  m.definirValeur(QStringLiteral("opboutigi"), 1);
  EXPECT_TRUE(m.c(QStringLiteral("opboutitx")).actif);
  m.definirValeur(QStringLiteral("opboutitx"), 1);
  m.definirValeur(QStringLiteral("corvomajDownload"), 1);  // without Verif: written 0
  EnregistrerOptions(poste.ctx, m);
  const QByteArray contenu = ContenuProfil(poste.ini).value_or(QByteArray());
  EXPECT_EQ(LireTexte(poste.ini, "general", "okTS"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(poste.ini, "general", "siteTS"), QStringLiteral("https://exemple.fr"));
  EXPECT_EQ(LireTexte(poste.ini, "Orvomaj", "Download"), QStringLiteral("0"));
  EXPECT_TRUE(contenu.contains("opboutitx= 1"));
  // LireEntier reads past the leading space seen in the raw content, so the padded form still
  // loads as 1.
  for (const char* cle : {"opbouti", "opboutigi", "opboutitx"}) EXPECT_EQ(LireEntier(poste.ini, "options", cle, 0), 1) << cle;
  // Counting without regard to case shows that the existing "okts" line was reused; a second line
  // spelled "okTS" would give 2.
  EXPECT_EQ(contenu.toLower().count("okts="), 1);
}

}  // namespace

namespace {

TEST_F(EssaiCatalogueOptions, LesOptionsDImpression) {
  // Print settings live in the general parameter file, not in the main INI, so the keys below are
  // written and read there.
  const QString general = FichierGeneral(poste.ctx);
  {
    ModeleOptions m;
    ChargerOptions(poste.ctx, m, Imprimantes);
    // These are the values of a workstation whose recto01 and verso01 sections hold nothing yet.
    EXPECT_TRUE(m.estCoche(QStringLiteral("Option8")));  // "Paysage"
    EXPECT_EQ(m.c(QStringLiteral("Text10")).texte, QStringLiteral("0"));
    EXPECT_EQ(m.c(QStringLiteral("Combo1")).texte, QStringLiteral("Courier New"));
    EXPECT_EQ(m.c(QStringLiteral("Check2")).valeur, 0);
    EXPECT_EQ(m.c(QStringLiteral("Combo2")).texte, QStringLiteral("9"));
    EXPECT_EQ(m.c(QStringLiteral("SSCheck2")).valeur, 1);
  }
  // One stored text feeds two controls: the family "Arial" goes to Combo1 and the bold suffix,
  // whatever its case, ticks Check2. Saving joins them again as "Arial gras".
  EcrireTexte(general, "recto01", "police", QStringLiteral("Arial GRAS"));
  EcrireTexte(general, "recto01", "orientation", QStringLiteral("1"));
  EcrireTexte(general, "verso01", "margeh", QStringLiteral("15"));
  ModeleOptions m;
  int bips = 0;
  // The beep is replaced by a counter before loading, so the single beep expected below also shows
  // that loading made none.
  m.bip = [&] { ++bips; };
  ChargerOptions(poste.ctx, m, Imprimantes);
  EXPECT_TRUE(m.estCoche(QStringLiteral("Option9")));
  EXPECT_EQ(m.c(QStringLiteral("Combo1")).texte, QStringLiteral("Arial"));
  EXPECT_EQ(m.c(QStringLiteral("Check2")).valeur, 1);
  // A margin that is not a number: beep, red, and the loaded value back on leaving.
  m.definirTexte(QStringLiteral("Text12"), QStringLiteral("1a"));
  EXPECT_EQ(bips, 1);
  EXPECT_TRUE(m.c(QStringLiteral("Text12")).rouge);
  // Leaving the field is what undoes the bad entry; until then the typed text stays and is shown
  // in red. The value restored is the 15 loaded from verso01.
  m.quitter(QStringLiteral("Text12"));
  EXPECT_EQ(m.c(QStringLiteral("Text12")).texte, QStringLiteral("15"));
  EXPECT_FALSE(m.c(QStringLiteral("Text12")).rouge);
  // Too long for the key: refused before anything is written.
  m.definirTexte(QStringLiteral("Text10"), QStringLiteral("123456"));
  EntreesControle e;
  // Copies the model's print fields into entries that are otherwise unset, so the other rules stay
  // out of this check.
  EntreesImpression(m, e);
  EXPECT_FALSE(ControleOptions(poste.ctx, e));
  EXPECT_EQ(poste.boites.questions().back().texte, QStringLiteral("La marge « Marge Haut » ne peut pas dépasser 4 chiffres."));
  // The margin is put right first, leaving the three-digit size as the one entry that can cause
  // the next refusal.
  m.definirTexte(QStringLiteral("Text10"), QStringLiteral("12"));
  m.definirTexte(QStringLiteral("Combo4"), QStringLiteral("100"));
  // Fresh entries, so nothing remains of the refused margin.
  EntreesControle t;
  EntreesImpression(m, t);
  EXPECT_FALSE(ControleOptions(poste.ctx, t));
  m.definirTexte(QStringLiteral("Combo4"), QStringLiteral("11"));
  EnregistrerOptions(poste.ctx, m);
  EXPECT_EQ(LireTexte(general, "recto01", "police"), QStringLiteral("Arial gras"));
  EXPECT_EQ(LireTexte(general, "recto01", "orientation"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(general, "recto01", "margeh"), QStringLiteral("12"));
  // The verso orientation was never stored nor changed: the save writes the default, 2, next to
  // the 1 kept for the recto.
  EXPECT_EQ(LireTexte(general, "verso01", "orientation"), QStringLiteral("2"));
  EXPECT_EQ(LireTexte(general, "verso01", "taille"), QStringLiteral("11"));
  EXPECT_EQ(LireTexte(general, "verso01", "msgpage"), QStringLiteral("1"));
}

}  // namespace

namespace {

TEST_F(EssaiCatalogueOptions, LeDernierPrescripteurSupprime) {
  // Emptying the table first makes the lists and the final count depend on the three rows inserted
  // below alone.
  poste.ctx.bases->executer(QStringLiteral("delete from prescripteur"));
  poste.ctx.bases->executer(
      QStringLiteral("insert into prescripteur (nompresc, identpresc) values ('DR MARTIN', 7), ('', 8), ('DR DURAND', 9)"));
  ModeleOptions m;
  ChargerOptions(poste.ctx, m, Imprimantes);
  // The row with an empty name is left out of the list, and the first remaining name is selected.
  EXPECT_EQ(m.c(QStringLiteral("List1")).elements, (QStringList{QStringLiteral("DR MARTIN"), QStringLiteral("DR DURAND")}));
  EXPECT_EQ(m.c(QStringLiteral("List1")).index, 0);
  // Deletes the selected prescriber. The selection then falls on the next name, which is why the
  // second call removes DR DURAND without choosing it.
  SupprimerPrescripteur(poste.ctx, m);
  EXPECT_EQ(m.c(QStringLiteral("List1")).elements, QStringList{QStringLiteral("DR DURAND")});
  SupprimerPrescripteur(poste.ctx, m);
  EXPECT_TRUE(m.c(QStringLiteral("List1")).elements.isEmpty());
  EXPECT_EQ(m.c(QStringLiteral("List1")).index, -1);
  SupprimerPrescripteur(poste.ctx, m);  // no selection: nothing
  QSqlQuery q = poste.ctx.bases->executer(QStringLiteral("select count(*) from prescripteur"));
  ASSERT_TRUE(q.next());
  // Three rows less the two deletions leave one: the last call, made with nothing selected, must
  // not have touched the table.
  EXPECT_EQ(q.value(0).toInt(), 1);  // the unnamed row stays
}

}  // namespace

namespace {

TEST_F(EssaiCatalogueOptions, LesCouleursDeLaFeuille) {
  const QString general = FichierGeneral(poste.ctx);
  EcrireTexte(general, "specia01", "couleurpg", QStringLiteral("255"));
  EcrireTexte(general, "specia01", "couleurpp", QStringLiteral("65280"));
  // A stored 0 stands for no label colour, so the panel takes the 65280 of couleurpp instead.
  EcrireTexte(general, "specia01", "couleurpl", QStringLiteral("0"));
  EcrireTexte(general, "specia01", "couleurppdef", QStringLiteral("123"));
  ModeleOptions m;
  ChargerOptions(poste.ctx, m, Imprimantes);
  EXPECT_EQ(m.c(QStringLiteral("SSPanel7")).fond, 255);
  EXPECT_EQ(m.c(QStringLiteral("SSPanel6")).fond, 65280);  // no label colour: the background's
  // A scripted colour dialog: black and a cancel change nothing, a colour is taken.
  std::vector<std::optional<qint32>> reponses{0, std::nullopt, 4242};
  size_t n = 0;
  // Each click takes the next answer of the list. There are three answers for three clicks; a
  // further click would read past the end of the vector.
  m.choisirCouleur = [&](qint32) { return reponses[n++]; };
  for (int i = 0; i < 3; ++i) m.cliquer(QStringLiteral("Command15"));
  // The value is checked after all three clicks, so a black or a cancel that wrongly changed the
  // colour would be hidden if 4242 were not the last answer.
  EXPECT_EQ(m.c(QStringLiteral("SSPanel7")).fond, 4242);
  EnregistrerOptions(poste.ctx, m);
  EXPECT_EQ(LireTexte(general, "specia01", "couleurpg"), QStringLiteral("4242"));
  // The colour actually shown is what gets saved: the 0 in the file is replaced by the 65280
  // borrowed from the background.
  EXPECT_EQ(LireTexte(general, "specia01", "couleurpl"), QStringLiteral("65280"));
  // Saving also updates the care sheet parameters held in the context, not just the file.
  EXPECT_EQ(poste.ctx.feuille.formsoin.param.couleurpg, 4242);
  // "Couleurs par défaut" without couleurpldef: the label background takes the background's default.
  m.cliquer(QStringLiteral("Command6"));
  // No default is stored for this colour, so it goes to 0; the other two panels both take the 123
  // of couleurppdef.
  EXPECT_EQ(m.c(QStringLiteral("SSPanel7")).fond, 0);
  EXPECT_EQ(m.c(QStringLiteral("SSPanel5")).fond, 123);
  EXPECT_EQ(m.c(QStringLiteral("SSPanel6")).fond, 123);
}

}  // namespace

namespace {

TEST_F(EssaiCatalogueOptions, DepassementContratAMEEtPlafond) {
  // Set before loading, as this is the number Command8 is expected to bring back at the end.
  poste.ctx.complementaires.numcontratame = QStringLiteral("75500017");
  // Without its row the ceiling takes its built-in default, 294600, and the save has to create the
  // row again.
  poste.ctx.bases->executer(QStringLiteral("delete from parametres where nom = 'PMSS'"));
  ModeleOptions m;
  ChargerOptions(poste.ctx, m, Imprimantes);
  EXPECT_EQ(m.c(QStringLiteral("depass")).texte, QStringLiteral("9999"));
  EXPECT_EQ(m.c(QStringLiteral("PMSS")).texte, QStringLiteral("294600"));
  // The field is hidden here, yet its value is still saved to the parametres table, as checked
  // below.
  EXPECT_FALSE(m.c(QStringLiteral("PMSS")).visible);
  // The surrounding spaces must be gone both in the INI and in the context.
  m.definirTexte(QStringLiteral("nocontratAME"), QStringLiteral("  12345678 "));
  EnregistrerOptions(poste.ctx, m);
  EXPECT_EQ(LireTexte(poste.ini, "general", "contratAME"), QStringLiteral("12345678"));
  EXPECT_EQ(poste.ctx.complementaires.numcontratame, QStringLiteral("12345678"));
  EXPECT_EQ(poste.lireParametre("PMSS"), QStringLiteral("294600"));
  EXPECT_EQ(LireTexte(poste.ini, "options", "depass"), QStringLiteral("9999"));
  // Brings back 75500017 although the save has just replaced it with 12345678 in the INI and in
  // the context.
  m.cliquer(QStringLiteral("Command8"));
  EXPECT_EQ(m.c(QStringLiteral("nocontratAME")).texte, QStringLiteral("75500017"));
}

}  // namespace
