// test-servers: postgres
// Signing and securing of stored invoices through the service library and
// the SSV stand-in: an FSE, an FSE with its DRE (two linked invoices), a
// second signing, the warning that still signs, an overlong criterion, a DRE
// copy removed during the signing, an invoice not found, the test forcing of
// the type letter, and the securing of a pre-signed invoice; on both engines
// (on PostgreSQL an FSE alone is signed in one statement).
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "stockage_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "invoice/signature.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// Signs and secures invoices that Stockage has written, then reads the header table stockage_DES
// and the group table stockage_FSE to see what changed. SetUp opens the bases on the engine given
// by the test parameter, puts the card in and builds the store; Stocker then writes an invoice,
// and the small query helpers count its rows and decode its signed block. The scripted dialogues
// keep each message shown, and the tests treat those messages as part of the result. Signing needs
// the context, the bases and a stored invoice, in that order.
class SignatureFacture : public AvecSesamLiaison, public ::testing::WithParamInterface<Moteur> {
 protected:
  void SetUp() override {
    // The base fixture owns the workspace used below, so its SetUp comes first; TearDown mirrors
    // this by calling the base last.
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites_, .dossierBibliotheque = velorand::testing::dossierLib()});
    // Only the opening parameters depend on the engine. All that follows is common, so each
    // assertion has to hold on both.
    data::ParametresBases p;
    if (GetParam() == Moteur::PostgreSQL)
      p.serveur = data::test::nouvelleBasePostgres();
    else
      p = data::test::parametresSQLite(ws_.root());
    ctx_->bases = BasesDonnees::ouvrir(p);
    ctx_->fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    ctx_->cartes.ressourcecps = QStringLiteral("CPS");
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->cartes.codeporteur = QStringLiteral("1234");
    Inserer("cps", "cps-medecin");
    stockage_ = std::make_unique<Stockage>(*ctx_->bases, boites_);
  }
  void TearDown() override {
    // The store was built on *ctx_->bases, so it goes before them.
    stockage_.reset();
    ctx_->bases.reset();
    // Expects the removal to succeed after every test, so a test that takes the card out must put
    // it back before it ends.
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }

  // Starts from the example header and replaces only the two type letters. The header is created
  // first because its code is needed to build the groups.
  qint32 Stocker(const QString& typefse, const QString& typefacture) {
    EnteteStockage e = EnteteExemple();
    e.typefse = typefse;
    e.typefacture = typefacture;
    const qint32 code = stockage_->CreerStockage(BaseStockage::Stockage, e);
    std::vector<SSVbloc> groupes = GroupesExemple(code);
    // Goes just before the last example group, which stays last. One more or one less group here
    // changes the 7 unsigned rows that the tests count.
    groupes.insert(groupes.end() - 1, Groupe(1321, {"", "0012345678"}));
    // The ASSERT_ macros need a function returning void, so a failed write is only reported here
    // and the test goes on with the code.
    EXPECT_TRUE(stockage_->Stocker(BaseStockage::Stockage, code, groupes));
    return code;
  }
  qint64 Nombre(const QString& sql, const QVariantList& v = {}) { return data::test::compter(*ctx_->bases, sql, v); }
  // Compares with <> 0 and not with = 1, since a true flag need not be 1: the header's
  // SDES_FSE_SIGNEE reads -1 once signed.
  qint64 Signes(qint32 code) {
    return Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE <> 0"), {code});
  }
  qint64 NonSignes(qint32 code) {
    return Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE = 0"), {code});
  }
  QSqlRecord Entete(qint32 code) { return LireEntete(*ctx_->bases, QStringLiteral("stockage_DES"), code); }
  // QSqlRecord gives an invalid value for an unknown column, which becomes an empty string here.
  // Compare with an expected text, as a misspelt column would pass a test for emptiness.
  QString Champ(qint32 code, const char* colonne) { return Entete(code).value(QLatin1String(colonne)).toString(); }
  // Turns the stored text back into bytes before decoding the group number, and gives -1 when no
  // row is signed. There is no ORDER BY, so the answer is only definite while the invoice has a
  // single signed row.
  int TypeSigne(qint32 code) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE <> 0"), {code});
    return q.next() ? DecoupeBufferSSV(versAnsi(q.value(0).toString())).typegroupe : -1;
  }
  // Writes a section named after the service function, holding the criterion it is to return. The
  // test of the length limit calls this twice and relies on the second value replacing the first.
  void ForcerCRL(const char* fonction, const std::string& crl) {
    velorand::testing::writeFile(ws_.path("lecteur/forcer.ini"), std::string("[") + fonction + "]\ncrl=" + crl + "\n");
  }
  QStringList Titres() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.titre;
    return t;
  }

  // Declared first so that it is destroyed last: the context and the store are both built with it.
  velorand::DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<Stockage> stockage_;
};

TEST_P(SignatureFacture, UneFSESigneeUneSecondeFoisGardeUneSeuleLigneSignee) {
  const qint32 code = Stocker(QStringLiteral("E"), QStringLiteral("1"));
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Signee) << Titres().join(u',').toStdString();
  EXPECT_EQ(Signes(code), 1);
  EXPECT_EQ(NonSignes(code), 7);
  EXPECT_EQ(TypeSigne(code), 150);
  EXPECT_EQ(Entete(code).value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), -1);
  EXPECT_EQ(Champ(code, "SDES_EMPLACEMENT_FACTURE"), QStringLiteral("PDT"));
  EXPECT_TRUE(Champ(code, "SDES_REGROUP_LOT").startsWith(QStringLiteral("F999000114-01999")))
      << Champ(code, "SDES_REGROUP_LOT").toStdString();

  // Signing again must replace the signed row. If it added one, Signes would give 2; if it touched
  // the groups, NonSignes would leave 7.
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Signee);
  EXPECT_EQ(Signes(code), 1);
  EXPECT_EQ(NonSignes(code), 7);
  EXPECT_TRUE(boites_.questions().empty());
}

// The save signs the groups it just wrote without reading them back: what
// it kept must be, byte for byte, what the read gives (an accented field,
// bytes of 0x80-0x9F and blank fields included), and only once its unit
// committed.
TEST_P(SignatureFacture, LaSignatureSansRelectureSigneLesOctetsStockes) {
  // Has to come before Stocker: the second store at the end of this test never calls it, and its
  // Ecrits gives null.
  stockage_->Retenir(true);
  qint32 code = 0;
  {
    UniteDeTravail unite(*ctx_->bases, {QStringLiteral("facturation")});
    EnteteStockage e = EnteteExemple();
    e.typefse = QStringLiteral("E");
    e.typefacture = QStringLiteral("1");
    code = stockage_->CreerStockage(BaseStockage::Stockage, e);
    ASSERT_GT(code, 0);
    std::vector<SSVbloc> groupes = GroupesExemple(code);
    // The two trailing blanks and the empty field would show up any trimming, and 0x81 and 0x9D
    // have no character in Windows-1252, so a plain conversion would lose them. A \x escape takes
    // in every hex digit that follows it: here L, N, a blank or a backslash ends each one, but a
    // letter from A to F would be swallowed.
    groupes.insert(groupes.end() - 1, Groupe(1321, {"", "0012345678", "H\xc9L\xc8NE  ", "", "10 \x80 \x81\x9d"}));
    ASSERT_TRUE(stockage_->Stocker(BaseStockage::Stockage, code, groupes));
    EXPECT_EQ(stockage_->Ecrits(code), nullptr);  // not yet committed
    unite.valider();
  }
  const Stockage::Ecrit* ecrit = stockage_->Ecrits(code);
  // Fatal, because the pointer is dereferenced just below.
  ASSERT_NE(ecrit, nullptr);
  EXPECT_EQ(ecrit->typefse, Champ(code, "SDES_TYPE_FSE"));
  EXPECT_EQ(ecrit->typefacture, Champ(code, "SDES_TYPE_FACTURE"));
  QList<QByteArray> relus;
  // The lists are compared element by element, so the rows must come in the order they were
  // written; without ORDER BY an engine may return them in any order.
  QSqlQuery q = ctx_->bases->executer(
      QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE = 0 ORDER BY SFSE_CODE"),
      {code});
  while (q.next()) relus << versAnsi(q.value(0).toString());
  EXPECT_EQ(relus.size(), 7);
  EXPECT_EQ(ecrit->groupes, relus);

  // The empty braces stand for the input callback, which is not used here; the last argument
  // supplies the kept groups.
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code, {}, ecrit), ResultatSignature::Signee)
      << Titres().join(u',').toStdString();
  EXPECT_EQ(Signes(code), 1);
  EXPECT_EQ(NonSignes(code), 7);
  EXPECT_EQ(TypeSigne(code), 150);
  EXPECT_EQ(Entete(code).value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), -1);
  EXPECT_EQ(Champ(code, "SDES_EMPLACEMENT_FACTURE"), QStringLiteral("PDT"));
  EXPECT_TRUE(boites_.questions().empty());

  // A store that keeps nothing gives nothing to sign from.
  Stockage autre(*ctx_->bases, boites_);
  const qint32 deux = autre.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  ASSERT_TRUE(autre.Stocker(BaseStockage::Stockage, deux, GroupesExemple(deux)));
  EXPECT_EQ(autre.Ecrits(deux), nullptr);
}

// Type 3 is split by the signing: the stored invoice becomes type 1 and a new one of type 2 is
// added, each with its own 7 groups and its own signed block, 150 for the first and 160 for the
// second.
TEST_P(SignatureFacture, UneFSEAvecSaDREDevientDeuxFacturesLiees) {
  const qint32 code = Stocker(QStringLiteral("E"), QStringLiteral("3"));
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Signee) << Titres().join(u',').toStdString();
  // Counts on the copy taking the next header code, so no other invoice may be stored between
  // Stocker and the signing.
  const qint32 dre = code + 1;
  EXPECT_EQ(Champ(code, "SDES_TYPE_FACTURE"), QStringLiteral("1"));
  EXPECT_EQ(Champ(dre, "SDES_TYPE_FACTURE"), QStringLiteral("2"));
  // The links cross. With codes 10 and 11, invoice 10 has 11 as its DRE and 0 as its FSE, while
  // invoice 11 has 10 as its FSE and 0 as its DRE.
  EXPECT_EQ(Entete(code).value(QStringLiteral("SDES_NO_DRE_ASSOCIEE")).toInt(), dre);
  EXPECT_EQ(Entete(code).value(QStringLiteral("SDES_NO_FSE_ASSOCIEE")).toInt(), 0);
  EXPECT_EQ(Entete(dre).value(QStringLiteral("SDES_NO_FSE_ASSOCIEE")).toInt(), code);
  EXPECT_EQ(Entete(dre).value(QStringLiteral("SDES_NO_DRE_ASSOCIEE")).toInt(), 0);
  EXPECT_EQ(NonSignes(code), 7);
  EXPECT_EQ(NonSignes(dre), 7);
  EXPECT_EQ(TypeSigne(code), 150);
  EXPECT_EQ(TypeSigne(dre), 160);
  EXPECT_TRUE(Champ(dre, "SDES_REGROUP_LOT").startsWith(QStringLiteral("D999000114"))) << Champ(dre, "SDES_REGROUP_LOT").toStdString();
  EXPECT_EQ(Entete(dre).value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), -1);
}

TEST_P(SignatureFacture, LAvertissementDUnLecteurAncienSigneQuandMeme) {
  // The forced code must be in place before the signing. The result is still Signee, so the
  // dialogue is the only trace of the warning checked here.
  ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_FormaterFactures", "E310"}), 0);
  const qint32 code = Stocker(QStringLiteral("E"), QStringLiteral("1"));
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Signee);
  EXPECT_EQ(Signes(code), 1);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(QStringLiteral("La DRE est non sécurisée")))
      << boites_.questions()[0].texte.toStdString();
}

TEST_P(SignatureFacture, UnCritereDe71CaracteresEstGardeDe72LaFactureResteNonSignee) {
  ForcerCRL("SSV_FormaterFactures", std::string(71, 'c'));
  const qint32 code = Stocker(QStringLiteral("E"), QStringLiteral("1"));
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Signee);
  // The criterion was forced in lower case and is expected in capitals, so this checks the
  // conversion as well as the length of 71.
  EXPECT_EQ(Champ(code, "SDES_REGROUP_LOT"), QString(71, u'C'));

  ForcerCRL("SSV_FormaterFactures", std::string(72, 'c'));
  // Type 3 on purpose: a signing that failed late could leave a copy behind. The count of 2
  // headers below, one for each call of Stocker, shows that none remains.
  const qint32 autre = Stocker(QStringLiteral("E"), QStringLiteral("3"));
  EXPECT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, autre), ResultatSignature::Echec);
  EXPECT_EQ(Titres(), QStringList{QStringLiteral("Velorand - SignerFSEStockee")});
  EXPECT_EQ(Signes(autre), 0);
  EXPECT_EQ(Entete(autre).value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 2);
}

TEST_P(SignatureFacture, UneCopieDeDREDisparueAnnuleToutLaSignature) {
  const qint32 code = Stocker(QStringLiteral("E"), QStringLiteral("3"));
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Signee);  // earlier signed rows
  // The copy's header is taken away as soon as it is added.
  ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_TYPE_FACTURE = '3' WHERE SDES_CODE = ?"), {code});
  const bool postgres = GetParam() == Moteur::PostgreSQL;
  if (postgres) {
    // PostgreSQL needs a function for the trigger to run, where SQLite takes the statement in the
    // trigger itself. The value returned by an AFTER row trigger is ignored, hence NULL.
    ctx_->bases->executer(QStringLiteral("CREATE FUNCTION copie_disparue() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                         "DELETE FROM stockage_DES WHERE SDES_CODE = NEW.SDES_CODE; RETURN NULL; END $$"));
    ctx_->bases->executer(QStringLiteral("CREATE TRIGGER copie_disparue AFTER INSERT ON stockage_DES FOR EACH ROW "
                                         "EXECUTE FUNCTION copie_disparue()"));
  } else {
    ctx_->bases->executer(QStringLiteral("CREATE TRIGGER copie_disparue AFTER INSERT ON stockage_DES BEGIN "
                                         "DELETE FROM stockage_DES WHERE SDES_CODE = NEW.SDES_CODE; END"));
  }
  // Read before the failing signing, to prove afterwards that the header has its earlier criterion
  // back.
  const QString crl = Champ(code, "SDES_REGROUP_LOT");
  EXPECT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Echec);
  EXPECT_EQ(Titres(), QStringList{QStringLiteral("Signature d'une DRE")});
  EXPECT_FALSE(ctx_->bases->transactionOuverte());
  EXPECT_EQ(Champ(code, "SDES_TYPE_FACTURE"), QStringLiteral("3"));
  EXPECT_EQ(Champ(code, "SDES_REGROUP_LOT"), crl);
  EXPECT_EQ(Signes(code), 1);  // the first signing's row is back
  // The first signing's copy holds code + 1 and is left alone; a higher code could only come from
  // the copy that was undone.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK > ?"), {code + 1}), 0);
  // The bases take the next write.
  ctx_->bases->executer(postgres ? QStringLiteral("DROP TRIGGER copie_disparue ON stockage_DES")
                                 : QStringLiteral("DROP TRIGGER copie_disparue"));
  EXPECT_GT(Stocker(QStringLiteral("E"), QStringLiteral("1")), 0);
}

TEST_P(SignatureFacture, UneFactureIntrouvableNestNiSigneeNiAReessayer) {
  EXPECT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, 4242), ResultatSignature::Introuvable);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("Signature d'une FSE"));
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("La FSE N° 4242 n'a pas été stockée. Cette FSE ne peut pas être signée. Il est conseillé "
                           "de la supprimer."));
  // The service library's log has no formatting call, so the signing stopped before reaching the
  // library.
  EXPECT_EQ(JournalSsv().find("SSV_FormaterFactures"), std::string::npos);
}

TEST_P(SignatureFacture, SansCarteLaSignatureEchoueSansRienEcrire) {
  // Taken out before Stocker, which shows that storing works without the card and only the signing
  // fails.
  Retirer();
  const qint32 code = Stocker(QStringLiteral("E"), QStringLiteral("1"));
  EXPECT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Echec);
  EXPECT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(Signes(code), 0);
  // Puts the card back, since TearDown expects its removal to succeed.
  Inserer("cps", "cps-medecin");
}

TEST_P(SignatureFacture, LeForcageDeTestChangeLaLettreDeType) {
  velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[FORCAGE_DEBUG]\nforcage_type=1\n");
  const qint32 code = Stocker(QStringLiteral("E"), QStringLiteral("1"));
  QStringList invites;
  // One reply for each expected prompt, as the callback pops one at every call; another prompt
  // needs another reply. The second is a present but empty string, not nullopt, and leaves
  // SDES_TYPE_FACTURE at its stored 1.
  std::deque<std::optional<QString>> reponses{QStringLiteral("t"), QString()};
  const auto saisie = [&](const QString& invite) {
    invites << invite;
    auto r = reponses.front();
    reponses.pop_front();
    return r;
  };
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code, saisie), ResultatSignature::Signee);
  ASSERT_EQ(invites.size(), 2);
  EXPECT_TRUE(invites[0].endsWith(QStringLiteral("[Défaut : E]")));
  EXPECT_TRUE(invites[1].startsWith(QStringLiteral("FORCAGE : entrez SDES_TYPE_FACTURE")));
  // The reply was a small t and the stored letter is a capital. The case matters:
  // EmplacementFacture gives TLA for T but PDT for t.
  EXPECT_EQ(Champ(code, "SDES_TYPE_FSE"), QStringLiteral("T"));
  EXPECT_EQ(Champ(code, "SDES_TYPE_FACTURE"), QStringLiteral("1"));
  EXPECT_EQ(Champ(code, "SDES_EMPLACEMENT_FACTURE"), QStringLiteral("TLA"));
}

TEST_P(SignatureFacture, UneFacturePresigneeSeSecuriseUneFoisSeulement) {
  ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (noidentfac, cleidentfac) VALUES ('99100001', '9')"));
  // Reads back the identifier of the row just inserted, because the securing looks the current
  // practitioner up by it.
  QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT max(IdPS) FROM praticien"));
  ASSERT_TRUE(q.next());
  ctx_->cartes.praticien.idpscourant = q.value(0).toInt();
  ctx_->cartes.cps.situec = 1;

  // Type D gives a signed block of type 151, which the securing replaces with 150 while the letter
  // goes from D to E. The signed row is replaced, not added to, so Signes stays at 1.
  const qint32 code = Stocker(QStringLiteral("D"), QStringLiteral("1"));
  ASSERT_EQ(SignerFSEStockee(*ctx_, BaseStockage::Stockage, code), ResultatSignature::Signee);
  EXPECT_EQ(TypeSigne(code), 151);
  ASSERT_TRUE(SecuriserFactureStockee(*ctx_, BaseStockage::Stockage, code)) << Titres().join(u',').toStdString();
  EXPECT_EQ(TypeSigne(code), 150);
  EXPECT_EQ(Signes(code), 1);
  EXPECT_EQ(NonSignes(code), 7);
  EXPECT_EQ(Champ(code, "SDES_TYPE_FSE"), QStringLiteral("E"));
  EXPECT_TRUE(Champ(code, "SDES_REGROUP_LOT").startsWith(QStringLiteral("F999000114")));

  // The block is now 150, which is not among the four types the message lists, so the second call
  // is refused and the signed row stays as it was.
  EXPECT_FALSE(SecuriserFactureStockee(*ctx_, BaseStockage::Stockage, code));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Fonction SecuriserFactureStockee: structure récupérée différente de 151, 154, 161 ou 164"));
  EXPECT_EQ(TypeSigne(code), 150);

  // No practitioner has this identifier. The invoice is still at 150, yet the message is about the
  // practitioner, so that check comes before the one on the block type.
  ctx_->cartes.praticien.idpscourant = 0;
  EXPECT_FALSE(SecuriserFactureStockee(*ctx_, BaseStockage::Stockage, code));
  EXPECT_EQ(boites_.questions().back().texte,
            QStringLiteral("Fonction SecuriserFactureStockee: enregistrement praticien courant non trouvé"));
}

// Runs each TEST_P of the fixture once per engine. The plain TEST below needs neither bases nor
// card and runs once.
INSTANTIATE_TEST_SUITE_P(Moteurs, SignatureFacture, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

TEST(Signature, EmplacementEtModeParLettreDeType) {
  struct Cas {
    const char* lettre;
    const char* emplacement;
    int mode;
  };
  // Only a capital T changes the location. The last four cases cover the fallback, PDT and mode 0:
  // a letter with no mode of its own, an empty one, and small letters, which do not count as their
  // capitals.
  for (const Cas& c : {Cas{"S", "PDT", 1}, Cas{"T", "TLA", 2}, Cas{"E", "PDT", 3}, Cas{"D", "PDT", 4},
                       Cas{"G", "PDT", 5}, Cas{"I", "PDT", 0}, Cas{"", "PDT", 0}, Cas{"e", "PDT", 0},
                       Cas{"t", "PDT", 0}}) {
    EXPECT_EQ(EmplacementFacture(QLatin1String(c.lettre)), QLatin1String(c.emplacement)) << c.lettre;
    EXPECT_EQ(ModeSecurisation(QLatin1String(c.lettre)), c.mode) << c.lettre;
  }
}

}  // namespace
