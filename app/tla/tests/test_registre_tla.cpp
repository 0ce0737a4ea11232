// test-servers: postgres
// The register of portable terminals on SQLite and PostgreSQL, against the
// SSV stand-in's simulated terminal: the detection of a new terminal in
// every case it refuses or accepts, the header loaded into the terminal, the
// configuration check, the invoices held, the registered versions, the
// access rules.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/parametres.h"
#include "cards/cps/lecture_cps.h"
#include "tla/acces_tla.h"
#include "tla/controleur_lecteur.h"
#include "tla/onglet_tla.h"
#include "tla/registre_tla.h"
#include "tla/terminal_tla.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::tla;
using data::Moteur;

namespace {

// Plays the input box of the register. Each call notes its title, prompt and default in vues, then
// gives the same reponse, which is not used up. An empty reponse stands for a cancelled box.
class QuestionsScriptees : public QuestionsTLA {
 public:
  std::optional<QString> saisie(const QString& titre, const QString& invite, const QString& defaut) override {
    vues << titre + u'|' + invite + u'|' + defaut;
    return reponse;
  }
  std::optional<QString> reponse;
  QStringList vues;
};

class RegistreTLA : public AvecSesamLiaison, public ::testing::WithParamInterface<Moteur> {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites_, .dossierBibliotheque = velorand::testing::dossierLib()});
    data::ParametresBases p = data::test::parametresSQLite(ws_.root());
    // For PostgreSQL the SQLite settings are dropped altogether and replaced by a new database on
    // the server.
    if (GetParam() == Moteur::PostgreSQL) {
      p = data::ParametresBases{};
      p.serveur = data::test::nouvelleBasePostgres();
    }
    ctx_->bases = data::BasesDonnees::ouvrir(p);
    // The local ini file is moved into the workspace, because some tests write the general and
    // FORCAGE_DEBUG sections.
    ctx_->fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    // Needed by the checks: with this flag off, TLA_VerifierConfiguration gives 0 without looking
    // for a match.
    ctx_->parametres.tlaactif = true;
    ctx_->bases->executer(QStringLiteral("DELETE FROM TLA"));
    ctx_->services.tla.questions = &questions_;
  }
  void TearDown() override {
    ctx_->bases.reset();
    // The last row of the detection table leaves a code forced on SSV_IdentifierTLA, and nothing
    // in that test clears it afterwards.
    orvosv_test::LecteurDemo({"oublier", "SSV_IdentifierTLA"});
    orvosv_test::LecteurDemo({"tla", "debrancher"});
    AvecSesamLiaison::TearDown();
  }

 public:
  QString Ini() const { return QString::fromStdString(ws_.path("lecteur/tla/terminal.ini")); }
  // Plugs the terminal in, then overwrites its fields, so the next identification reads these
  // values. An empty entete is a terminal whose header is not initialised. The ASSERT leaves only
  // this helper when it fails: the calling test goes on.
  void Brancher(const QString& ident, const QString& logiciel, const QString& serie, const QString& entete,
                const QString& type = QStringLiteral("3")) {
    ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "brancher", "TLA42"}), 0);
    EcrireTexte(Ini(), "terminal", "identification", ident);
    EcrireTexte(Ini(), "terminal", "logiciel", logiciel);
    EcrireTexte(Ini(), "terminal", "serie", serie);
    EcrireTexte(Ini(), "terminal", "entete", entete);
    EcrireTexte(Ini(), "terminal", "type", type);
  }
  // Registers a row without going through the detection. The header is a number here, 42 for the
  // terminal's "042". It is public because the lambdas of CasDetection call it through a
  // RegistreTLA reference, which a test class derived from the fixture could not do with a
  // protected member.
  void Ligne(const QString& ident, const QString& logiciel, const QString& serie, int entete, bool supprime) {
    ctx_->bases->executer(QStringLiteral("INSERT INTO TLA (identTLA, versionLogiciel, numeroSerie, typeFonct, "
                                         "enteteNumeroFse, nbreIdentFact, supprime) VALUES (?, ?, ?, '3', ?, '0', ?)"),
                          {ident, logiciel, serie, entete, supprime ? 1 : 0});
  }
  // Counts removed rows too, since a removal may only set supprime.
  qint64 Lignes() { return data::test::compter(*ctx_->bases, QStringLiteral("SELECT count(*) FROM TLA")); }
  // Puts all the boxes shown into one text, titles included, for a search by content and for the
  // failure messages. A text is therefore found whichever box holds it.
  QString Textes() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.titre + u':' + q.texte;
    return t.join(u'|');
  }

  DialoguesScriptees boites_;
  QuestionsScriptees questions_;
  // Declared after boites_ and questions_, to which it holds pointers, so that it is destroyed
  // before them.
  std::unique_ptr<ContexteApplication> ctx_;
};

struct CasDetection {
  const char* nom;
  // When false no terminal is plugged in: ident, serie and entete are not used, and the terminal's
  // header is not compared at the end.
  bool branche;
  const char* ident;
  const char* serie;
  const char* entete;                  // "" : not initialised (F052)
  std::vector<Dialogues::Reponse> reponses;
  std::function<void(RegistreTLA&)> avant;  // rows already registered
  const char* forcer;                  // a code forced on the identification, or nullptr
  // 0 registered, 1 already registered, 2 header refused or no range left, 3 blank serial number,
  // 4 range held by another row, 5 software changed, 6 version too old, 7 not a terminal. An SSV
  // error comes back as its own code, as 0x0400 does.
  qint32 attendu;
  const char* enteteTerminal;          // the header the terminal holds afterwards
  const char* boite;                   // a text the boxes hold ("" : no box)
};

TEST_P(RegistreTLA, DetectionDUnNouveauTerminal) {
  // A terminal without a header is offered the highest registered one plus one, removed rows
  // included: an empty register gives 001, a removed 7 gives 008, and 999 leaves nothing to offer.
  // A version SV13 is registered after a warning, but the warning depends on capitals: sv130100
  // passes without a box.
  const std::vector<CasDetection> cas = {
      {"pas un TLA", false, "SV140200", "TLA42", "042", {}, {}, nullptr, 7, "", "ne semble pas être un lecteur TLA"},
      {"entête acceptée", true, "SV140200", "TLA42", "", {Dialogues::Oui}, {}, nullptr, 0, "001",
       "tranche de \r\nnumérotation [001000001-001999999] ?"},
      {"entête refusée", true, "SV140200", "TLA42", "", {Dialogues::Non}, {}, nullptr, 2, "", "L'entête FSE n'a pas"},
      {"entête 7 supprimée donne 008", true, "SV140200", "TLA42", "", {Dialogues::Oui},
       [](RegistreTLA& t) { t.Ligne("SV140200", "0310", "ANCIEN", 7, true); }, nullptr, 0, "008", "[008000001-"},
      {"plus de tranche après 999", true, "SV140200", "TLA42", "", {Dialogues::Oui},
       [](RegistreTLA& t) { t.Ligne("SV140200", "0310", "ANCIEN", 999, true); }, nullptr, 2, "",
       "Plus aucune tranche de numérotation n'est disponible."},
      {"série blanche", true, "SV140200", "   ", "042", {}, {}, nullptr, 3, "042", "Son numéro de série n'est pas défini."},
      {"entête d'un TLA supprimé", true, "SV140200", "TLA42", "042", {},
       [](RegistreTLA& t) { t.Ligne("SV140200", "0310", "AUTRE", 42, true); }, nullptr, 4, "042",
       "La tranche de numérotation [042000001-042999999]\r\nest déjà utilisée par un autre TLA."},
      {"logiciel changé", true, "SV140200", "TLA42", "042", {},
       [](RegistreTLA& t) { t.Ligne("SV140200", "0300", "TLA42", 5, false); }, nullptr, 5, "042",
       "Le logiciel lecteur de ce TLA a changé."},
      {"SV12", true, "SV120000", "TLA42", "042", {}, {}, nullptr, 6, "042", "version 1.40 ou supérieure"},
      {"SV13 averti", true, "SV130100", "TLA42", "042", {}, {}, nullptr, 0, "042", "inférieure à 1.40"},
      {"SV14 silencieux", true, "SV140200", "TLA42", "042", {}, {}, nullptr, 0, "042", ""},
      {"SV15 silencieux", true, "SV150000", "TLA42", "042", {}, {}, nullptr, 0, "042", ""},
      {"sv13 minuscule silencieux", true, "sv130100", "TLA42", "042", {}, {}, nullptr, 0, "042", ""},
      {"détecté deux fois", true, "SV140200", "TLA42", "042", {},
       [](RegistreTLA& t) { t.Ligne("SV140200", "0310", "TLA42", 42, false); }, nullptr, 1, "042",
       "Un TLA avec le même numéro de série (TLA42) a déjà été configuré."},
      {"lecteur muet", true, "SV140200", "TLA42", "042", {}, {}, "0400", 0x0400, "042", "Erreur SESAM-Vitale 0x"},
  };
  for (const CasDetection& c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case starts from an empty register, with no forced code and no terminal, so the order
    // of the table does not matter.
    ctx_->bases->executer(QStringLiteral("DELETE FROM TLA"));
    orvosv_test::LecteurDemo({"oublier", "SSV_IdentifierTLA"});
    orvosv_test::LecteurDemo({"tla", "debrancher"});
    // Assigned in place and not rebuilt elsewhere, because the context keeps the address of
    // boites_.
    boites_ = DialoguesScriptees();
    if (c.branche) Brancher(QString::fromUtf8(c.ident), QStringLiteral("0310"), QString::fromUtf8(c.serie),
                            QString::fromUtf8(c.entete));
    // Comes after the terminal is set up and before the rows are counted, so the rows it adds
    // belong to the starting state.
    if (c.avant) c.avant(*this);
    if (c.forcer) { ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_IdentifierTLA", c.forcer}), 0); }
    // Queued before the call, since the detection asks its questions while it runs.
    for (auto r : c.reponses) boites_.repondre(r);
    const qint64 avant = Lignes();
    EXPECT_EQ(TLA_IdentifierNouveau(*ctx_), c.attendu) << Textes().toStdString();
    // Only result 0 adds a row. Any refusal must leave the register as it was.
    EXPECT_EQ(Lignes(), avant + (c.attendu == 0 ? 1 : 0));
    // Checked on refusals as well: answering Non leaves the header empty, and a terminal that
    // already had 042 keeps it.
    if (c.branche) { EXPECT_EQ(LireTexte(Ini(), "terminal", "entete"), QString::fromUtf8(c.enteteTerminal)); }
    if (*c.boite == 0) {
      EXPECT_TRUE(boites_.questions().empty()) << Textes().toStdString();
    } else {
      EXPECT_TRUE(Textes().contains(QString::fromUtf8(c.boite))) << Textes().toStdString();
      // The forced error opens a box of another kind, so the title is compared only in the other
      // cases.
      if (!c.forcer) { EXPECT_EQ(boites_.questions().front().titre, QStringLiteral("Velorand - Identification TLA")); }
    }
    if (c.attendu == 0) {
      QSqlQuery q = ctx_->bases->executer(QStringLiteral(
          "SELECT identTLA, versionLogiciel, numeroSerie, typeFonct, enteteNumeroFse, supprime FROM TLA "
          "WHERE numeroSerie = 'TLA42'"));
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.ident));
      // The terminal holds three digits and the row a number, so "008" is compared as 8.
      EXPECT_EQ(q.value(4).toInt(), QString::fromUtf8(c.enteteTerminal).toInt());
      EXPECT_FALSE(q.value(5).toBool());
      // Registered and unchanged: the configuration check gives its row.
      EXPECT_GT(TLA_VerifierConfiguration(*ctx_), 0);
      // Both functions must find the same row and give its codeTLA.
      EXPECT_EQ(TLA_IdentifierConnecte(*ctx_), TLA_VerifierConfiguration(*ctx_));
    }
  }
}

TEST_P(RegistreTLA, EnteteDuGroupe200) {
  // The length is given because the bytes include zeros, at which a plain C string would end: 10
  // characters, 6 bytes, then 7 characters make 23. The literal is split before 007 because the
  // digits would otherwise be read as part of the \x03 escape. Header 7 is written on three
  // digits.
  const QByteArray g = GroupeEnteteFSE(7);
  EXPECT_EQ(g, QByteArray("000200<#F>\x00\x00\xA0\x05\x80\x03" "007<#F>", 23));
  EXPECT_EQ(TLA_ProchaineTranche(*ctx_), 1);
  Ligne("SV140200", "0310", "A", 7, true);
  // The removed row still counts, so a range that was once given out is not given to another
  // terminal.
  EXPECT_EQ(TLA_ProchaineTranche(*ctx_), 8);
}

TEST_P(RegistreTLA, VerificationDeLaConfiguration) {
  // The terminal stays the same for the whole table. Only the registered row changes, which shows
  // which difference causes each refusal.
  Brancher("SV140200", "0310", "TLA42", "042");
  struct Cas {
    const char* nom;
    std::function<void()> avant;
    qint32 positif;  // 1: a codeTLA, 0: 0
    const char* boite;
  };
  const std::vector<Cas> cas = {
      {"non configuré", [] {}, 0, "car il n'a pas été configuré."},
      {"logiciel changé", [this] { Ligne("SV140200", "0300", "TLA42", 42, false); }, 0,
       "car le logiciel lecteur de ce TLA a changé."},
      {"tranche modifiée", [this] { Ligne("SV140200", "0310", "TLA42", 43, false); }, 0,
       "car sa tranche de numérotation FSE a été modifiée depuis sa configuration."},
      {"conforme", [this] { Ligne("SV140200", "0310", "TLA42", 42, false); }, 1, ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ctx_->bases->executer(QStringLiteral("DELETE FROM TLA"));
    boites_ = DialoguesScriptees();
    c.avant();
    const qint32 r = TLA_VerifierConfiguration(*ctx_);
    // The codeTLA is assigned by the database, so only its sign is compared.
    EXPECT_EQ(r > 0, c.positif == 1);
    if (*c.boite) EXPECT_TRUE(Textes().contains(QString::fromUtf8(c.boite))) << Textes().toStdString();
    else EXPECT_TRUE(boites_.questions().empty()) << Textes().toStdString();
  }
  // Header not loaded, then not a terminal, then terminal off: each 0.
  boites_ = DialoguesScriptees();
  EcrireTexte(Ini(), "terminal", "entete", QString());
  // The matching row of the last case is still registered, so this 0 comes from the empty header
  // and not from a missing row.
  EXPECT_EQ(TLA_VerifierConfiguration(*ctx_), 0);
  EXPECT_TRUE(Textes().contains(QStringLiteral("son entête FSE n'a pas été initialisée."))) << Textes().toStdString();
  boites_ = DialoguesScriptees();
  orvosv_test::LecteurDemo({"tla", "debrancher"});
  EXPECT_EQ(TLA_VerifierConfiguration(*ctx_), 0);
  // An absent terminal is not an error for this check: it gives 0 without a box, unlike the
  // refusals above.
  EXPECT_TRUE(boites_.questions().empty());
  ctx_->parametres.tlaactif = false;
  EXPECT_EQ(TLA_VerifierConfiguration(*ctx_), 0);
}

TEST_P(RegistreTLA, FacturesStockeesEtVersionsConfigurees) {
  Brancher("SV140200", "0310", "TLA42", "042");
  EXPECT_EQ(TLA_NombreFacturesStockees(*ctx_), 0);  // no practitioner stored
  // The result sums up the versions of the rows not removed: 0 for none, 1 for SV13 alone, 2 for
  // SV13 and SV14 together, 3 for SV14 alone. The steps below go through the four values in turn,
  // and lower case is accepted.
  EXPECT_EQ(TLA_VersionsConfigurees(*ctx_), 0);
  Ligne("SV130100", "0310", "A", 1, true);
  Ligne("SV140200", "0310", "B", 2, true);
  EXPECT_EQ(TLA_VersionsConfigurees(*ctx_), 0);  // only removed rows
  Ligne("sv130100", "0310", "C", 3, false);
  EXPECT_EQ(TLA_VersionsConfigurees(*ctx_), 1);
  Ligne("SV140200", "0310", "D", 4, false);
  EXPECT_EQ(TLA_VersionsConfigurees(*ctx_), 2);
  ctx_->bases->executer(QStringLiteral("UPDATE TLA SET supprime = 1 WHERE numeroSerie = 'C'"));
  EXPECT_EQ(TLA_VersionsConfigurees(*ctx_), 3);
  orvosv_test::LecteurDemo({"tla", "debrancher"});
  // -1 keeps a terminal that cannot be read apart from one that holds no invoice, which gives 0
  // above.
  EXPECT_EQ(TLA_NombreFacturesStockees(*ctx_), -1);
}

// Invoices made on the terminal, FSE and DRE of every practitioner, are
// counted; those prepared on the workstation (PdT) are not.
TEST_P(RegistreTLA, FacturesFaitesSurLeTerminalSeules) {
  Brancher("SV140200", "0310", "TLA42", "042");
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "visite", "991000019", "vitale-famille"}), 0);
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "visite", "991000019", "vitale-famille"}), 0);
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "visite", "992000027", "vitale-famille"}), 0);
  const QString tla = QString::fromStdString(ws_.path("lecteur/tla"));
  // Adds a fourth invoice, of nature DRE, to those of the three visits. The file written next goes
  // under pdt and must not change the total of 4.
  EcrireTexte(tla + QStringLiteral("/tla/992000027-00009.ini"), "facture", "nature", QStringLiteral("DRE"));
  EcrireTexte(tla + QStringLiteral("/pdt/992000027-00001.ini"), "facture", "type", QStringLiteral("156"));
  EXPECT_EQ(TLA_NombreFacturesStockees(*ctx_), 4);
  EXPECT_TRUE(boites_.questions().empty());
}

// The version of a register row, deleted or not, its identification put in
// capitals first.
TEST_P(RegistreTLA, VersionDUneLigneDuRegistre) {
  Ligne("sv140200", "0310", "A", 1, false);
  Ligne("SV130100", "0310", "B", 2, true);
  Ligne("SV150000", "0310", "C", 3, false);
  // Sorted by header so that codes[0] to codes[2] are the rows A, B and C whatever codes the
  // engine assigned.
  QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT codeTLA FROM TLA ORDER BY enteteNumeroFse"));
  QList<qint32> codes;
  while (q.next()) codes << q.value(0).toInt();
  ASSERT_EQ(codes.size(), 3);
  // 3 stands for SV14 and 1 for SV13, even when the row is removed. SV15 gives 0, the same result
  // as a code that no row has, so 0 alone does not prove that the row is missing.
  EXPECT_EQ(TLA_Version140(*ctx_, codes[0]), 3);
  EXPECT_EQ(TLA_Version140(*ctx_, codes[1]), 1);
  EXPECT_EQ(TLA_Version140(*ctx_, codes[2]), 0);
  EXPECT_EQ(TLA_Version140(*ctx_, codes[2] + 100), 0);
}

TEST_P(RegistreTLA, TypeConnecteEtForcage) {
  Brancher("SV140200", "0310", "TLA42", "042", QStringLiteral("5"));
  EXPECT_EQ(TLA_TypeConnecte(*ctx_), 5);
  EXPECT_TRUE(questions_.vues.isEmpty());
  // With this key the type is asked for instead of being taken from the terminal. The type read,
  // 5, becomes the default offered, and the answer 2 is what the function returns.
  EcrireTexte(ctx_->fichierinilocal, "FORCAGE_DEBUG", "typeTLA", QStringLiteral("1"));
  questions_.reponse = QStringLiteral("2");
  EXPECT_EQ(TLA_TypeConnecte(*ctx_), 2);
  EXPECT_EQ(questions_.vues.value(0), QStringLiteral("FORCAGE|FORCAGE : entrez le type de TLA\r\n[Défaut : 5]|5"));
  questions_.reponse.reset();  // cancelled: type 0
  EXPECT_EQ(TLA_TypeConnecte(*ctx_), 0);
}

TEST_P(RegistreTLA, IdentificationIllisible) {
  Brancher("SV140200", "0310", "TLA42", "4X2");
  // -1 marks a header that is not a number, and the raw text is shown in a critical box. The
  // serial number is still readable below, since it does not depend on the header.
  EXPECT_EQ(TLA_IdentifierConnecte(*ctx_), -1);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].icone, Dialogues::Icone::Critique);
  EXPECT_TRUE(Textes().contains(QStringLiteral("Numéro de série : TLA42\r\nEntête FSE : 4X2"))) << Textes().toStdString();
  EXPECT_EQ(TLA_NumeroSerieConnecte(*ctx_), QStringLiteral("TLA42"));
}

TEST_P(RegistreTLA, OngletTLA) {
  EXPECT_TRUE(ChargerListeTLA(*ctx_).isEmpty());
  Ligne("SV140200", "0310", "UN", 1, false);
  Ligne("SV140200", "0310", "TROIS", 3, false);
  Ligne("SV140200", "0310", "DEUX", 2, false);
  QList<LigneTLA> l = ChargerListeTLA(*ctx_);
  ASSERT_EQ(l.size(), 3);
  // The list is sorted by header, highest first: inserted as 1, 3, 2, the rows come out as 3, 2,
  // 1. The last column is built from the header, 3 giving 003000001 to 003999999.
  EXPECT_EQ(l[0].colonnes, (QStringList{"SV140200", "0310", "TROIS", "3 (Prescripteurs & Auxilliaires Médicaux)",
                                        "[003000001-003999999]"}));
  EXPECT_EQ(l[2].colonnes[2], QStringLiteral("UN"));
  // Removal by the row's codeTLA: the other rows stay.
  boites_.repondre(Dialogues::Oui);
  // The second line is DEUX, header 2. The list is a copy, so it has to be loaded again to see the
  // removal.
  EXPECT_TRUE(SupprimerTLA(*ctx_, l[1]));
  l = ChargerListeTLA(*ctx_);
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].colonnes[2], QStringLiteral("TROIS"));
  EXPECT_EQ(l[1].colonnes[2], QStringLiteral("UN"));

  // A range change: the terminal takes header 4, its row follows at once.
  Brancher("SV140200", "0310", "TLA42", "042");
  Ligne("SV140200", "0310", "TLA42", 42, false);
  boites_ = DialoguesScriptees();
  boites_.repondre(Dialogues::Oui);
  // The highest registered header is 42, so the new one is 43. It is written to the terminal as
  // "043" and to the row as 43. If only one of the two changed, the configuration check would
  // report a modified range.
  ASSERT_TRUE(ChangerPlageTLA(*ctx_)) << Textes().toStdString();
  EXPECT_EQ(LireTexte(Ini(), "terminal", "entete"), QStringLiteral("043"));
  const qint32 connecte = TLA_IdentifierConnecte(*ctx_);
  EXPECT_GT(connecte, 0);
  QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT enteteNumeroFse FROM TLA WHERE codeTLA = ?"), {connecte});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 43);
  EXPECT_EQ(TLA_ProchaineTranche(*ctx_), 44);  // 43 is never proposed again
}

// The terminal is in use for the current practitioner only: loading the
// options of a practitioner of speciality 38 switches it off for every
// access check and hides the reader settings' TLA tab, toutTLA or not; a
// general practitioner's options switch it on again.
TEST_P(RegistreTLA, LeTerminalSuitLaSpecialiteDuPraticienCourant) {
  EcrireTexte(ctx_->fichierinilocal, "general", "TLA", QStringLiteral("1"));
  auto praticien = [&](const char* specialite) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("INSERT INTO praticien (nomps, specialite) VALUES ('TLA', ?) RETURNING IdPS"),
        {QString::fromLatin1(specialite)});
    return q.next() ? q.value(0).toInt() : -1;
  };
  const qint32 radiologue = praticien("38"), generaliste = praticien("01");
  // Sets the current practitioner first, then loads the options, which is what recomputes
  // tlaactif.
  auto courant = [&](qint32 idps) {
    ctx_->cartes.praticien.idpscourant = idps;
    cards::cps::ChargeOptionsPraticien(*ctx_);
  };
  // Builds a new controller at each call, so the tab's visibility is worked out again from the
  // present parameters.
  auto onglet = [&] {
    ControleurLecteur c(*ctx_);
    c.charger();
    return c.modele().c(QStringLiteral("ongletTLA")).visible;
  };
  for (const char* tout : {"1", "0"}) {
    SCOPED_TRACE(tout);
    // Written before courant is called, so that the options are loaded with the new value.
    EcrireTexte(ctx_->fichierinilocal, "general", "toutTLA", QString::fromLatin1(tout));
    courant(radiologue);
    EXPECT_FALSE(ctx_->parametres.tlaactif);
    EXPECT_EQ(TLA_PraticienAutorise(*ctx_, radiologue, false, false), 0);
    // The general practitioner is refused as well, because the terminal is off for the current
    // practitioner, whoever is asked about.
    EXPECT_EQ(TLA_PraticienAutorise(*ctx_, generaliste, false, false), 0);
    EXPECT_FALSE(onglet());
    courant(generaliste);
    EXPECT_TRUE(ctx_->parametres.tlaactif);
    EXPECT_EQ(TLA_PraticienAutorise(*ctx_, generaliste, false, false), *tout == '1' ? 2 : 1);
    EXPECT_TRUE(onglet());
  }
}

// The speciality rule and the terminal rule, as tables.
TEST(AccesTLA, ReglesDeSpecialiteEtDeTerminal) {
  // Speciality, toutTLA, expected level. 06 goes from 0 to 2 when toutTLA is set, while 21 and 26
  // have 2 without it. An unknown or empty speciality gets 0, no access.
  const std::vector<std::tuple<const char*, bool, int>> specialites = {
      {"06", false, 0}, {"06", true, 2}, {"38", false, 0}, {"21", false, 2}, {"50", false, 0},
      {"26", false, 2}, {"01", false, 1}, {"39", false, 0}, {"XY", false, 0}, {"", false, 0}};
  for (const auto& [s, tout, n] : specialites) EXPECT_EQ(NiveauSpecialite(QString::fromUtf8(s), tout), n) << s << tout;
  // type -> level kept for 1 and 2
  const std::vector<std::tuple<int, int, int>> terminaux = {{1, 1, 0}, {2, 0, 2}, {3, 1, 2}, {4, 0, 0}, {5, 0, 2}, {0, 1, 2}};
  for (const auto& [type, n1, n2] : terminaux) {
    EXPECT_EQ(NiveauTerminal(1, type), n1) << type;
    EXPECT_EQ(NiveauTerminal(2, type), n2) << type;
  }
}

// Without this line the TEST_P bodies above would not run. nomMoteur supplies the engine's part of
// each test name.
INSTANTIATE_TEST_SUITE_P(Moteurs, RegistreTLA, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace

namespace {

// The card checks against the stand-in's card reader: presence and the
// second PIN form, the health-centre card.
class AccesCarteTLA : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    ctx_->cartes.ressourcecps = QStringLiteral("CPS");
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->bases->executer(QStringLiteral("DELETE FROM praticien"));
    // Stands in for the second PIN form: it counts the openings and writes accepter_ into the flag
    // that the real check reads afterwards.
    ctx_->services.tla.codePin2 = [this] {
      ++formulaires_;
      ctx_->cartes.codeporteur2valide = accepter_;
    };
  }
  void TearDown() override {
    ctx_->bases.reset();
    // Takes out the card that a test may have left in the simulated reader.
    orvosv_test::LecteurDemo({"remove"});
    AvecSesamLiaison::TearDown();
  }
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  int formulaires_ = 0;
  bool accepter_ = false;
};

TEST_F(AccesCarteTLA, PresenceEtSecondCodePorteur) {
  // No card answering: the second PIN form; accepted 1, cancelled -2, also
  // after an earlier acceptance.
  orvosv_test::LecteurDemo({"remove"});
  accepter_ = true;
  EXPECT_EQ(TLA_CPSPresente(*ctx_), 1);
  accepter_ = false;
  // The flag is still true from the acceptance just before. The expected -2 therefore requires
  // TLA_CPSPresente to clear it before it opens the form.
  ctx_->services.tla.codePin2 = [this] { ++formulaires_; };  // cancelled: the flag left as the form found it
  EXPECT_EQ(TLA_CPSPresente(*ctx_), -2);
  EXPECT_EQ(formulaires_, 2);
  // The card in the reader: its PIN copied, no form.
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  ctx_->cartes.codeporteur = QStringLiteral("1234");
  EXPECT_EQ(TLA_CPSPresente(*ctx_), 0);
  EXPECT_EQ(ctx_->cartes.codeporteur2, QStringLiteral("1234"));
  EXPECT_EQ(formulaires_, 2);
  // A reader that does not answer: -1.
  ctx_->cartes.ressourcecps = QStringLiteral("AUCUN_LECTEUR");
  // A failing reader is kept apart from a missing card: -1 and not the PIN form.
  EXPECT_EQ(TLA_CPSPresente(*ctx_), -1);
}

TEST_F(AccesCarteTLA, CarteDeCentreDeSante) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  ctx_->cartes.codeporteur2 = QStringLiteral("1234");
  EXPECT_TRUE(TLA_VerifierCPS(*ctx_));  // not a health centre: no card access
  QString nom = QStringLiteral("CENTREDESANTE");
  QVariant un = QStringLiteral("1");
  // Turns the health-centre rule on. Before this, TLA_VerifierCPS accepted without reading the
  // card.
  ASSERT_TRUE(data::EcrireParametre(*ctx_->bases, nom, un));
  EXPECT_TRUE(CPS_Praticiens_OK(*ctx_));  // no health-centre situation: true, holder unknown
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-centre-sante"}), 0);
  // The centre's card is refused while no praticien row matches its holder. The row inserted next
  // makes the same call succeed.
  EXPECT_FALSE(CPS_Praticiens_OK(*ctx_));
  ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (IdPS, nomps, prenomps, noidentfac, cleidentfac) VALUES "
                                       "(5, 'DEMOCENTRE', 'CLAIRE', '99000005', '1')"));
  EXPECT_TRUE(CPS_Praticiens_OK(*ctx_));
  boites_ = DialoguesScriptees();
  ctx_->cartes.codeporteur2 = QStringLiteral("0000");  // wrong PIN: the box titled CPS_Praticiens_OK, false
  EXPECT_FALSE(CPS_Praticiens_OK(*ctx_));
  // An ASSERT, because the next line reads the first box.
  ASSERT_FALSE(boites_.questions().empty());
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("CPS_Praticiens_OK"));
  // A wrong code was just presented to this simulated card, so it is unblocked before other tests
  // use it.
  orvosv_test::LecteurDemo({"debloquer", "cps-centre-sante"});
}

}  // namespace
