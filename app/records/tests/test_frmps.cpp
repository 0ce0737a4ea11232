// test-servers: postgres
// The practitioners kept by hand: the checks before a save, the save (row,
// workstation keys, working copies, password), and the form's controller:
// opening, replacement mode, new then apply, deletion, substitutes and the
// series-of-care layout, on real bases.
#include "records/frmps.h"

#include "cards/cps/remplacements.h"
#include "caresheet/formsoin/parametres_feuille.h"
#include "common/conversions.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/praticiens.h"
#include "records/tests/dossiers_test.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <deque>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;
using data::Moteur;

namespace {

// A billing number with its right key.
QString cle(const QString& numero) { return QString::number(CleModulo10(numero + N("0"))); }

// The records context with both practitioner tables emptied, plus shortcuts to insert rows and
// read back columns, counts and settings. Starting from nothing lets tests compare exact row
// counts.
class Praticiens : public ContexteDossiers {
 public:
  explicit Praticiens(Moteur moteur = Moteur::SQLite) : ContexteDossiers(moteur) {
    ctx.bases->executer(N("delete from remplacant"));
    ctx.bases->executer(N("delete from praticien"));
  }
  qint32 praticien(const QString& nom, const QString& noidentfac, const QString& motdepasse = {},
                   const QString& specialite = N("01")) {
    // The first name and several codes are fixed; what the tests vary is bound. "returning" gives
    // the new id in the same query on both engines. An empty password is stored as a typed null,
    // meaning no password set, and another one as its hash, since the login check expects a hash.
    QSqlQuery q = ctx.bases->executer(
        N("insert into praticien (nomps, prenomps, noidentfac, cleidentfac, noidentnat, codconventionnel, specialite, "
          "zonetarifaire, zoneik, agrement1, Password) values (?, 'Alice', ?, ?, '', '1', ?, '24', '1', '0', ?) "
          "returning IdPS"),
        {nom, noidentfac, cle(noidentfac), specialite,
         motdepasse.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(data::HacherMotDePasse(motdepasse))});
    q.next();
    return q.value(0).toInt();
  }
  QVariant colonne(qint32 idps, const char* nom) {
    // A column name cannot be a bound parameter, so it goes into the SQL text. A row that no
    // longer exists gives an invalid QVariant.
    QSqlQuery q = ctx.bases->executer(N("select %1 from praticien where IdPS = ?").arg(N(nom)), {idps});
    return q.next() ? q.value(0) : QVariant();
  }
  int nombre(const char* table) {
    QSqlQuery q = ctx.bases->executer(N("select count(*) from %1").arg(N(table)));
    q.next();
    return q.value(0).toInt();
  }
  // The card holder DEMOLIBRE logged in on row `idps`.
  void porteur(qint32 idps) {
    // The demonstration card replaces the whole of cps, and idpscourant links the session to a
    // row. The save and the form compare that id with the row being edited to tell one's own
    // record from another's.
    ctx.cartes.cps = data::CartePraticienDemo();
    ctx.cartes.praticien.idpscourant = idps;
  }
  // Empty when nothing has been asked yet, so back() is never called on an empty list.
  QString dernierMessage() const { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
  // The default "absent" separates a key that was never written from one holding "0"; the save
  // tests rely on that difference.
  QString ini(const char* cle) { return LireTexte(ctx.fichierinilocal, "general", cle, N("absent")); }
};

SaisiePraticien valide() {
  // An entry that passes the checks. Its key is computed from the number, so the two agree; a test
  // that changes the number must compute the key again.
  SaisiePraticien s;
  s.nomps = N("MARTIN");
  s.prenomps = N("Paul");
  s.noidentfac = N("99100002");
  s.cleidentfac = cle(s.noidentfac);
  s.codconvention = N("1");
  s.specialite = N("01");
  s.zonetarifaire = N("24");
  s.zoneik = N("1");
  s.agrement1 = N("0");
  return s;
}

class Verification : public ::testing::TestWithParam<Moteur> {};

// Runs the checks on both engines, one altered entry per row. An accepted entry must say nothing,
// and a refused one must add a single message.
TEST_P(Verification, LesTreizeControlesDansLeurOrdre) {
  Praticiens t(GetParam());
  const qint32 courant = t.praticien(N("DEMOLIBRE"), N("99100001"));
  // With the helper's fixed first name this row is MARTIN Alice, the one the duplicate case must
  // run into.
  t.praticien(N("MARTIN"), N("99100002"));
  t.ctx.cartes.praticien.idpscourant = courant;
  struct Cas {
    const char* nom;
    std::function<void(SaisiePraticien&)> changer;
    bool nouveau;
    std::optional<qint32> selection;
    const char* message;  // "" : accepted
  };
  // Renames the entry to DURAND before each change, so it meets an existing practitioner only
  // where the row sets the names itself.
  const auto nouveauNom = [](SaisiePraticien& s) { s.nomps = N("DURAND"); };
  // Limits are tested from both sides where they matter: approval 6 passes and 7 does not,
  // speciality 0 and 81 fall outside 1 to 80, and 50 is inside the range but refused by a rule of
  // its own.
  const Cas cas[] = {
      {"nom vide", [](SaisiePraticien& s) { s.nomps.clear(); }, false, {}, "Champ nom du praticien invalide"},
      {"prénom vide", [](SaisiePraticien& s) { s.prenomps.clear(); }, false, {}, "Champ prénom du praticien invalide"},
      {"agrément vide", [](SaisiePraticien& s) { s.agrement1.clear(); }, false, {}, "Premier champ agrément invalide"},
      {"agrément 6", [](SaisiePraticien& s) { s.agrement1 = N("6"); }, false, {}, ""},
      {"agrément 7", [](SaisiePraticien& s) { s.agrement1 = N("7"); }, false, {}, "Premier champ agrément invalide"},
      {"clé fausse", [](SaisiePraticien& s) { s.cleidentfac = QString::number((s.cleidentfac.toInt() + 1) % 10); },
       false, {}, "Champ identification ou cle invalide"},
      {"zone vide", [](SaisiePraticien& s) { s.zonetarifaire.clear(); }, false, {}, "Champ zone tarifaire invalide"},
      {"zone ik vide", [](SaisiePraticien& s) { s.zoneik.clear(); }, false, {}, "Champ zone ik invalide"},
      {"convention vide", [](SaisiePraticien& s) { s.codconvention.clear(); }, false, {},
       "Champ code convention du praticien invalide"},
      {"spécialité en lettres", [](SaisiePraticien& s) { s.specialite = N("ab"); }, false, {},
       "Le code spécialité doit être numérique"},
      {"spécialité 0", [](SaisiePraticien& s) { s.specialite = N("0"); }, false, {},
       "Le code spécialité doit être compris entre 1 et 80"},
      {"spécialité 81", [](SaisiePraticien& s) { s.specialite = N("81"); }, false, {},
       "Le code spécialité doit être compris entre 1 et 80"},
      {"spécialité 50", [](SaisiePraticien& s) { s.specialite = N("50"); }, false, {},
       "La spécialité 50 (Pharmacie) est interdite"},
      {"déjà présent à la casse près",
       [](SaisiePraticien& s) {
         // "martin" and "alice" differ from the stored names in case alone. Both are changed
         // because the comparison takes the last name and first name together.
         s.nomps = N("martin");
         s.prenomps = N("alice");
       },
       true, {}, "Praticien déjà présent"},
      {"le même en modification", [](SaisiePraticien& s) { s.prenomps = N("Alice"); }, false, {}, ""},
      {"une apostrophe", [](SaisiePraticien& s) { s.nomps = N("D'ARTAGNAN"); }, true, {}, ""},
      {"date fausse",
       [](SaisiePraticien& s) {
         // The tick decides whether the date is looked at. With check2 set, 31 February is
         // refused; a row further down leaves it unticked and the text "n'importe" goes through.
         s.check2 = true;
         s.text1 = N("31/02/2020");
       },
       false, {}, "Date installation invalide"},
      {"date juste non cochée", [](SaisiePraticien& s) { s.text1 = N("n'importe"); }, false, {}, ""},
      {"zone sous-médicalisée",
       [](SaisiePraticien& s) {
         // check3 and text2 form the same kind of pair as check2 and text1, with the same message.
         s.check3 = true;
         s.text2 = N("pas une date");
       },
       false, {}, "Date installation invalide"},
      {"se désactiver", [](SaisiePraticien& s) { s.desactive = true; }, false, courant,
       "Vous ne pouvez pas vous désactiver vous-même\r\nUtilisez éventuellement une autre situation d'exercice"},
      {"désactiver sans sélection", [](SaisiePraticien& s) { s.desactive = true; }, true, {}, ""},
  };
  for (const Cas& c : cas) {
    SaisiePraticien s = valide();
    // Called before the row's own change, which can then overwrite the name, as the empty,
    // duplicate and apostrophe cases do.
    nouveauNom(s);
    c.changer(s);
    // The dialogs are shared by the whole table, so the count is taken before each call and the
    // difference is compared.
    const std::size_t avant = t.boites.questions().size();
    const bool ok = VerifierFichePraticien(t.ctx, s, c.nouveau, c.selection);
    EXPECT_EQ(ok, *c.message == 0) << c.nom;
    if (*c.message != 0) {
      ASSERT_EQ(t.boites.questions().size(), avant + 1) << c.nom;
      EXPECT_EQ(t.dernierMessage(), N(c.message)) << c.nom;
    } else {
      EXPECT_EQ(t.boites.questions().size(), avant) << c.nom;
    }
  }
}

// Saves four entries in turn and looks at the three places a save can write: the practitioner's
// row, the workstation's settings, and the working copies in the context.
TEST_P(Verification, EnregistrementSelonLaLigneEtLePoste) {
  Praticiens t(GetParam());
  const qint32 courant = t.praticien(N("DEMOLIBRE"), N("99100001"), N("ancien"));
  // Both rows carry the same name and differ by billing number and password, so the save must tell
  // them apart by id, and the login at the end by password.
  const qint32 autre = t.praticien(N("DEMOLIBRE"), N("99100003"), N("autre"));
  t.porteur(courant);
  t.ctx.cartes.praticien.depcmupraticien = false;
  // Set to "1" beforehand, so the "0" expected after the second case shows that an active
  // practitioner's key is really rewritten.
  EcrireTexte(t.ctx.fichierinilocal, "general", "99100003desactivee", N("1"));
  struct Cas {
    const char* nom;
    qint32 idps;
    const char* motpass;
    bool outremer;
    int listom;
    bool desactive;
    const char* tarifOM;
    const char* territoires;  // antilles, guyane-réunion, mayotte
    const char* cleDesactivee;
    bool copies;  // the working copies follow
  };
  // The order of the rows matters because they share one settings file. The second writes tarifOM
  // "1" with territory "010"; the third ticks overseas but chooses no territory, listom -1, and
  // must bring everything back to "0" and "000".
  const Cas cas[] = {
      {"le sien sans mot de passe", courant, "", false, -1, false, "0", "000", "absent", true},
      {"l'autre, mot tapé", autre, "pirate", true, 1, false, "1", "010", "0", false},
      {"outre-mer sans territoire", courant, "neuf", true, -1, false, "0", "000", "absent", true},
      {"l'autre désactivé", autre, "", false, -1, true, "0", "000", "1", false},
  };
  for (const Cas& c : cas) {
    // The working copies are put back to known values for each case, otherwise a copy made by an
    // earlier one would look like the work of this one.
    t.ctx.cartes.praticien.depcmupraticien = false;
    t.ctx.cartes.praticien.optioncoordinationpraticien = N("N");
    SaisiePraticien s = valide();
    s.nomps = N("DEMOLIBRE");
    s.prenomps = N("Alice");
    s.noidentfac = c.idps == courant ? N("99100001") : N("99100003");
    s.cleidentfac = cle(s.noidentfac);
    s.depcmu = true;
    s.check1 = true;
    s.check2 = true;
    s.text1 = N("02/03/2024");
    s.motpass = N(c.motpass);
    s.tarifOutremer = c.outremer;
    s.listom = c.listom;
    s.desactive = c.desactive;
    ASSERT_EQ(EnregistrerFichePraticien(t.ctx, s, false, c.idps), ResultatFichePraticien::Enregistre) << c.nom;
    EXPECT_EQ(t.ini("tarifOM"), N(c.tarifOM)) << c.nom;
    EXPECT_EQ(t.ini("tarifantilles") + t.ini("tarifguyanereunion") + t.ini("tarifmayotte"), N(c.territoires)) << c.nom;
    // Held in a variable because constData() points into it and the pointer is used in the call
    // that follows.
    const QByteArray cleIni = versAnsi(s.noidentfac + N("desactivee"));
    EXPECT_EQ(LireTexte(t.ctx.fichierinilocal, "general", cleIni.constData(), N("absent")), N(c.cleDesactivee))
        << c.nom;
    // The copies describe the practitioner logged in, so they follow when his own row is saved and
    // keep their old values when another's is.
    EXPECT_EQ(t.ctx.cartes.praticien.depcmupraticien, c.copies) << c.nom;
    EXPECT_EQ(t.ctx.cartes.praticien.optioncoordinationpraticien, c.copies ? N("O") : N("N")) << c.nom;
    if (c.copies) {
      EXPECT_EQ(t.ctx.cartes.praticien.datepreminstallpraticien, N("02/03/2024"));
    }
    EXPECT_EQ(t.colonne(c.idps, "optioncoordination").toString(), N("O")) << c.nom;
    // The text is day first: 02/03/2024 is stored as 2 March 2024.
    EXPECT_EQ(data::BasesDonnees::lireDate(t.colonne(c.idps, "datepreminstall")), QDate(2024, 3, 2)) << c.nom;
    // The national number is not typed; the save makes it from the billing number followed by its
    // key.
    EXPECT_EQ(t.colonne(c.idps, "noidentnat").toString(), s.noidentfac + s.cleidentfac) << c.nom;
  }
  // The stored password is a hash; only the logged-in practitioner's own row took the typed one.
  const QString stocke = t.colonne(courant, "Password").toString();
  EXPECT_TRUE(data::EstEmpreinte(stocke));
  EXPECT_TRUE(data::VerifierMotDePasse(stocke, N("neuf")));
  EXPECT_TRUE(data::VerifierMotDePasse(t.colonne(autre, "Password").toString(), N("autre")));
  // The wait after a failed login is replaced by a function that does nothing, so the refused
  // attempt below does not slow the test.
  data::LimiteurConnexions limiteur([](std::chrono::milliseconds) {});
  QSqlRecord rs;
  EXPECT_EQ(data::IdentifierPraticien(*t.ctx.bases, t.boites, t.ctx.fichierinilocal, N("DEMOLIBRE"), N("ancien"),
                                      limiteur, rs),
            -1);
  // The full login agrees with the stored hash: the old password gives -1 and the new one the id
  // of the right row, although two rows share the name.
  EXPECT_EQ(data::IdentifierPraticien(*t.ctx.bases, t.boites, t.ctx.fichierinilocal, N("DEMOLIBRE"), N("neuf"),
                                      limiteur, rs),
            courant);
}

// Two ends of a record's life: the creation of a row, then a save onto a row deleted in the
// meantime.
TEST_P(Verification, NouveauEtLigneDisparue) {
  Praticiens t(GetParam());
  SaisiePraticien s = valide();
  s.nomps = N("D'ARTAGNAN");
  s.motpass = N("secret");
  qint32 idps = 0;
  // The last argument receives the id of the row created, which the reads below need.
  ASSERT_EQ(EnregistrerFichePraticien(t.ctx, s, true, {}, {}, &idps), ResultatFichePraticien::Enregistre);
  EXPECT_EQ(t.colonne(idps, "nomps").toString(), N("D'ARTAGNAN"));
  EXPECT_EQ(t.colonne(idps, "noidentnat").toString(), s.noidentfac + s.cleidentfac);
  EXPECT_EQ(t.colonne(idps, "typcarteps").toString(), N("0"));
  EXPECT_TRUE(t.colonne(idps, "Password").isNull());  // a new row is nobody's login yet

  // The save must notice that its update finds no row and report Disparu. Inserting again would
  // bring back a practitioner someone else had deleted, hence the count of 0.
  t.ctx.bases->executer(N("delete from praticien where IdPS = ?"), {idps});
  // The entry asks for no overseas tariff, so a completed save would write "0" here. Finding "1"
  // afterwards proves that the settings are left alone when the row is gone.
  EcrireTexte(t.ctx.fichierinilocal, "general", "tarifOM", N("1"));
  EXPECT_EQ(EnregistrerFichePraticien(t.ctx, s, false, idps), ResultatFichePraticien::Disparu);
  EXPECT_EQ(t.nombre("praticien"), 0);
  EXPECT_EQ(t.dernierMessage(),
            N("Ce praticien n'existe plus : il a été supprimé entre-temps. La liste est rechargée."));
  EXPECT_EQ(t.ini("tarifOM"), N("1"));  // nothing of the workstation either
}

// Each test above runs once per engine, and nomMoteur puts the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Moteurs, Verification, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

// ---------------------------------------------------------------- the form

class Formulaire : public ::testing::TestWithParam<Moteur> {
 protected:
  // Declared before the controller, which is built on its context, so the context is still there
  // when the controller is destroyed.
  Praticiens t{GetParam()};
  std::deque<std::optional<QString>> reponses;
  std::vector<QString> invites;
  std::unique_ptr<ControleurFrmps> c;
  qint32 courant = 0, autre = 0;

  void SetUp() override {
    courant = t.praticien(N("DEMOLIBRE"), N("99100001"), N("ancien"));
    // Speciality 18 and no password, in contrast with the current practitioner's 01, so the parts
    // of the form that depend on speciality or on one's own row can be seen to change.
    autre = t.praticien(N("MARTIN"), N("99100002"), {}, N("18"));
    t.porteur(courant);
  }
  // Opening is left to the tests and not done in SetUp, because some of them must change the
  // context before Load reads it.
  ModeleFrmps& ouvrir() {
    VoisinsFrmps v;
    v.saisir = [this](const QString& q, const QString&, const QString&) {
      invites.push_back(q);
      // An empty queue answers nullopt, which stands for a cancelled prompt. This also ends a
      // command that would otherwise keep asking.
      if (reponses.empty()) return std::optional<QString>();
      auto r = reponses.front();
      reponses.pop_front();
      return r;
    };
    c = std::make_unique<ControleurFrmps>(t.ctx, v);
    c->Load();
    return c->modele();
  }
  // Finds an entry by the id stored beside it, so tests do not depend on the order of the list. It
  // returns -1 when the id is not there.
  int indexDe(qint32 idps) {
    const auto& d = c->modele().c(N("List1")).donnees;
    for (int i = 0; i < d.size(); ++i)
      if (d[i].toInt() == idps) return i;
    return -1;
  }
};

// On opening, the logged-in practitioner is selected with the parts reserved for himself visible.
// Selecting another must hide the password box and the substitutes frame.
TEST_P(Formulaire, OuvreSurLePraticienCourant) {
  ModeleFrmps& m = ouvrir();
  EXPECT_EQ(m.c(N("List1")).elements,
            (QStringList{N("DEMOLIBRE (99100001") + cle(N("99100001")) + N(")"),
                         N("MARTIN (99100002") + cle(N("99100002")) + N(")")}));
  EXPECT_EQ(m.c(N("FramePrat")).texte, N("Praticien ") + QString::number(courant));
  EXPECT_TRUE(m.c(N("btok")).actif);
  EXPECT_TRUE(m.c(N("motpass")).visible);
  EXPECT_TRUE(m.c(N("motpass")).texte.isEmpty());  // the stored hash is never shown
  EXPECT_TRUE(m.c(N("FrameRemplacants")).visible);
  EXPECT_TRUE(m.c(N("Command5")).visible);
  m.definirIndex(N("List1"), indexDe(autre));
  EXPECT_FALSE(m.c(N("motpass")).visible);
  EXPECT_FALSE(m.c(N("FrameRemplacants")).visible);
  EXPECT_FALSE(m.c(N("Command5")).visible);  // speciality 18
}

TEST_P(Formulaire, SansPraticienCourantRienNEstAffiche) {
  // Set after SetUp and before opening. Rows exist in the list, but none is chosen for the user,
  // so both saving buttons stay disabled.
  t.ctx.cartes.praticien.idpscourant = 0;
  ModeleFrmps& m = ouvrir();
  EXPECT_EQ(m.c(N("List1")).index, -1);
  EXPECT_FALSE(m.c(N("btok")).actif);
  EXPECT_FALSE(m.c(N("Command2")).actif);
  EXPECT_EQ(m.c(N("FramePrat")).texte, N("Praticien"));
}

TEST_P(Formulaire, ModeRemplacementAppliquerSurSaSeuleLigne) {
  t.ctx.cartes.praticien.moderemplacement = 1;
  // Matches the billing number of the MARTIN row: in replacement mode the user is the substitute,
  // and that row is the one he may change.
  t.ctx.cartes.praticien.noidentfacremplacant = N("99100002");
  ModeleFrmps& m = ouvrir();
  // The row selected at opening belongs to the practitioner replaced, so the four buttons are
  // hidden at first.
  for (const char* b : {"Command1", "Command2", "Command3", "btok"}) EXPECT_FALSE(m.c(N(b)).visible) << b;
  // On his own row apply and OK appear, but not the button for a new practitioner; going back to
  // the other row hides them again.
  m.definirIndex(N("List1"), indexDe(autre));
  EXPECT_TRUE(m.c(N("Command2")).visible);
  EXPECT_TRUE(m.c(N("btok")).visible);
  EXPECT_FALSE(m.c(N("Command1")).visible);
  m.definirIndex(N("List1"), indexDe(courant));
  EXPECT_FALSE(m.c(N("Command2")).visible);
  EXPECT_FALSE(m.c(N("btok")).visible);
  EXPECT_FALSE(m.c(N("FrameRemplacants")).visible);
}

TEST_P(Formulaire, NouveauAppliquerPuisOkMetAJour) {
  ModeleFrmps& m = ouvrir();
  // Starts a new practitioner. The boxes are then filled one by one through the model, as typing
  // would do.
  m.cliquer(N("Command1"));
  const SaisiePraticien s = valide();
  m.definirTexte(N("nomps"), N("DURAND"));
  m.definirTexte(N("prenomps"), s.prenomps);
  m.definirTexte(N("noidentfac"), N("99100004"));
  m.definirTexte(N("cleidentfac"), cle(N("99100004")));
  m.definirTexte(N("codconvention"), s.codconvention);
  m.definirTexte(N("specialite"), s.specialite);
  m.definirTexte(N("zonetarifaire"), s.zonetarifaire);
  m.definirTexte(N("zoneik"), s.zoneik);
  m.definirTexte(N("agrement1"), s.agrement1);
  // Apply inserts the row and leaves new mode. OK is disabled until an entry is selected again.
  m.cliquer(N("Command2"));
  EXPECT_FALSE(c->nouveauPraticien());
  EXPECT_FALSE(m.c(N("btok")).actif);
  ASSERT_EQ(m.c(N("List1")).elements.size(), 3);
  EXPECT_EQ(t.nombre("praticien"), 3);
  // The new entry is third although DURAND comes before MARTIN in the alphabet, so the list is not
  // sorted by name.
  m.definirIndex(N("List1"), 2);
  m.definirTexte(N("prenomps"), N("Pierre"));
  m.cliquer(N("btok"));
  EXPECT_TRUE(m.ferme);
  // Still 3 rows: the second save changed the row just created. Had new mode survived the apply,
  // there would be 4.
  EXPECT_EQ(t.nombre("praticien"), 3);
  QSqlQuery q = t.ctx.bases->executer(N("select prenomps from praticien where nomps = 'DURAND'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), N("Pierre"));
}

// Goes through the refusals one after the other, then removes the obstacle and confirms. The row
// count is read before and after, since a message alone would not prove that the row stayed.
TEST_P(Formulaire, SuppressionsRefusees) {
  // Recognised by the name "Administrateur"; the rest of the row is ordinary.
  const qint32 admin = t.praticien(N("Administrateur"), N("99100005"));
  ModeleFrmps& m = ouvrir();
  m.cliquer(N("Command3"));
  EXPECT_EQ(t.dernierMessage(), N("Vous ne pouvez pas vous supprimer vous-même !!!!"));
  m.definirIndex(N("List1"), indexDe(admin));
  m.cliquer(N("Command3"));
  EXPECT_EQ(t.dernierMessage(), N("Vous ne pouvez pas vous supprimer l'administrateur !!!!"));
  // An invoice of his still waiting for its acknowledgement keeps him.
  t.ctx.bases->executer(N("insert into stockage_DES (SDES_CODE_PRATICIEN) values (?)"), {autre});
  t.ctx.bases->executer(N("insert into remplacant (identremplace, situationremplace, identremplacant, "
                          "situationremplacant, idps) values ('99100002', 1, '123456789', 1, ?)"),
                        {autre});
  m.definirIndex(N("List1"), indexDe(autre));
  m.cliquer(N("Command3"));
  EXPECT_EQ(t.dernierMessage(), N("Ce praticien a 1 facture(s) ni acquittée(s) ni annulée(s) : il ne peut pas être "
                                  "supprimé."));
  EXPECT_EQ(t.nombre("praticien"), 3);
  // A cancelled invoice no longer holds the practitioner back, so the same click now reaches the
  // confirmation.
  t.ctx.bases->executer(N("update stockage_DES set SDES_ANNULEE = -1"));
  // The confirmation is accepted with Ok, not Oui as in the patient window.
  t.boites.repondre(Dialogues::Ok);
  m.cliquer(N("Command3"));
  EXPECT_EQ(t.dernierMessage(), N("Confirmez-vous la suppression de ce praticien ?"));
  EXPECT_EQ(t.nombre("praticien"), 2);
  EXPECT_EQ(t.nombre("remplacant"), 1);  // his substitutes' rows are left in place
}

TEST_P(Formulaire, RemplacantsSaisisEtProposesALaLecture) {
  ModeleFrmps& m = ouvrir();
  t.ctx.cartes.cps.situec = 1;
  const QString propre = N("99100001") + cle(N("99100001"));
  const QString valide = N("12345678") + cle(N("12345678"));
  // Answers are consumed in order, the prompt coming back after each refusal. The first has 8
  // digits without its key, the second is the user's own number, and the third is accepted. The
  // situation "12" is too long, then "1" is taken. That makes three refusals and three messages.
  reponses = {N("12345678"), propre, valide, N("12"), N("1")};
  t.boites.limiter(10);
  m.cliquer(N("Command6"));
  const auto& q = t.boites.questions();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].texte, N("identification invalide (9 caractères numériques avec la clé)"));
  EXPECT_EQ(q[1].texte, N("Vous ne pouvez vous remplacer vous meme"));
  EXPECT_EQ(q[2].texte, N("numéro de situation invalide (1 caractère numérique)"));
  EXPECT_EQ(m.c(N("List2")).elements, QStringList{valide + N("  (1)")});
  // The same pair again: nothing added, nothing said.
  reponses = {valide, N("1")};
  m.cliquer(N("Command6"));
  EXPECT_EQ(t.boites.questions().size(), 3u);
  EXPECT_EQ(t.nombre("remplacant"), 1);
  // The substitute's card reading finds it.
  const QList<cards::Remplacement> r = cards::ChargerRemplacements(*t.ctx.bases, {valide}, 1);
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0].identremplace, N("99100001"));
  EXPECT_EQ(r[0].idps, courant);
  EXPECT_EQ(r[0].nom, N("DEMOLIBRE"));
  // A cancelled prompt ends the command.
  m.cliquer(N("Command6"));
  EXPECT_EQ(t.nombre("remplacant"), 1);
  m.definirIndex(N("List2"), 0);
  m.cliquer(N("Command7"));
  EXPECT_TRUE(m.c(N("List2")).elements.isEmpty());
  EXPECT_EQ(t.nombre("remplacant"), 0);
}

TEST_P(Formulaire, ActesSerieParLaSectionRenvoyee) {
  // The general settings file is placed in the test's own Windows folder before the form opens, so
  // the layout is written there.
  t.ctx.parametres.fichierinigeneral = t.ctx.espace.windows() + N("/velorand.ini");
  // The section of speciality 01 just points to specia36. The layout has to be written to the
  // section that is read in the end.
  EcrireTexte(t.ctx.parametres.fichierinigeneral, "specia01", "specia", N("specia36"));
  ModeleFrmps& m = ouvrir();
  t.boites.repondre(Dialogues::Oui);
  m.cliquer(N("Command5"));
  EXPECT_EQ(t.dernierMessage(), N("Vous devrez relancer Velorand pour que les modifications soient prises en compte"));
  caresheet::SourcesParamFeuille sources{t.ctx.fichierinilocal, t.ctx.parametres.fichierinigeneral, N("01"), true};
  // Reads the layout back through the loader the care sheet uses, asking for speciality 01.
  // Getting 36 and the new elements proves that the redirection was followed both in writing and
  // in reading.
  const sheet::ParamFeuille p = ChargerParamFeuille(sources);
  EXPECT_EQ(p.specialitefeuille, N("36"));
  EXPECT_EQ(p.elements[12].tit, N("Proposition des soins :"));
  EXPECT_EQ(p.elements[11].pan, N("1"));
  EXPECT_EQ(p.elements[12].hau, 900);
  // The pointing section itself must stay without layout keys.
  EXPECT_EQ(LireTexte(t.ctx.parametres.fichierinigeneral, "specia01", "tit12"), QString());
  // Letters in the box: said, nothing written.
  m.definirTexte(N("specialite"), N("xx"));
  m.cliquer(N("Command5"));
  EXPECT_EQ(t.dernierMessage(), N("spécialité invalide)"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Formulaire, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
