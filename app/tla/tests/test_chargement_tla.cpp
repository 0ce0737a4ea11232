// Loading signed workstation invoices into the portable terminal through
// the service library and the SSV stand-in's simulated terminal: an FSE
// alone, a DRE alone, an FSE with its DRE, a reloaded invoice, a library
// error on the second of three, a 1.3x terminal, an unregistered terminal,
// an accepted invoice whose group does not come back, a database failure
// during the walk, replacement mode, the simulator's prompts.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "tla/chargement_tla.h"
#include "tla/terminal_tla.h"

#include <QDir>
#include <QSqlQuery>

using namespace velorand;
using namespace velorand::tla;

namespace {

// Fixture of the loading tests: a workspace database with one practitioner, a simulated terminal
// plugged in and registered, and scripted boxes. A test stores invoices with Facture or Paire,
// sends them with Charger, then checks three sides: Etat for the database, DansLeTerminal for the
// terminal, boites_ for what the user was shown.
class ChargementTLA : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->parametres.tlaactif = true;
    // With toutTLA set, the speciality level is 2 whatever the practitioner's speciality, so only
    // the test that sets it back to 0 depends on the speciality rule.
    EcrireTexte(ctx_->fichierinilocal, "general", "toutTLA", QStringLiteral("1"));
    // Leaves a single practitioner, IdPS 1, the number that Facture stores and Charger passes.
    ctx_->bases->executer(QStringLiteral("DELETE FROM praticien"));
    ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (IdPS, nomps, prenomps, noidentfac, cleidentfac, "
                                         "specialite) VALUES (1, 'MARTIN', 'Paul', '99100001', '9', '01')"));
    // Comes last because Brancher writes table TLA through ctx_->bases.
    Brancher("SV140200");
  }
  void TearDown() override {
    // The databases are released before the base class's TearDown, since the context was built
    // over its workspace ws_.
    ctx_->bases.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"tla", "debrancher"}), 0);
    AvecSesamLiaison::TearDown();
  }
  // A terminal with its numbering header, registered in table TLA.
  void Brancher(const QString& identification, bool enregistrer = true) {
    // An ASSERT that fails here leaves only this helper: a test that calls Brancher itself would
    // carry on with its next line.
    ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "brancher", "TLA42"}), 0);
    const QString ini = QString::fromStdString(ws_.path("lecteur/tla/terminal.ini"));
    EcrireTexte(ini, "terminal", "entete", QStringLiteral("042"));
    EcrireTexte(ini, "terminal", "identification", identification);
    // Emptying the table lets a test call Brancher again to swap the terminal: the new row
    // replaces the one from SetUp instead of joining it. With enregistrer false the table stays
    // empty, which makes the terminal an unregistered one.
    ctx_->bases->executer(QStringLiteral("DELETE FROM TLA"));
    if (enregistrer)
      ctx_->bases->executer(QStringLiteral("INSERT INTO TLA (identTLA, versionLogiciel, numeroSerie, enteteNumeroFse, "
                                           "supprime) VALUES (?, '0310', 'TLA42', 42, 0)"),
                            {identification});
  }
  // A signed invoice stored for the terminal: its header and its signed group (150 for an FSE, 160 for a DRE).
  qint32 Facture(const char* typefacture, int groupe = 0, int nbcharg = 0) {
    // The issuer 991000019 is the practitioner's noidentfac 99100001 followed by the key 9.
    // RETURNING hands back the new SDES_CODE, which the group's row below needs.
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("INSERT INTO stockage_DES (SDES_TYPE_FSE, SDES_TYPE_FACTURE, SDES_EMPLACEMENT_FACTURE, "
                       "SDES_FSE_SIGNEE, SDES_NO_EMETTEUR, SDES_NB_CHARG_TLA, SDES_CODE_PRATICIEN, SDES_NO_DRE_ASSOCIEE, "
                       "SDES_NO_FSE_ASSOCIEE) VALUES ('T', ?, 'TLA', -1, '991000019', ?, 1, 0, 0) RETURNING SDES_CODE"),
        {QString::fromLatin1(typefacture), nbcharg});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(q.next());
    const qint32 code = q.value(0).toInt();
    // Type "2" is the DRE. A group given by the caller wins over both defaults, which is how a
    // test makes an invoice that the library refuses.
    if (groupe == 0) groupe = QByteArray(typefacture) == "2" ? 160 : 150;
    // The type is padded to six digits, which Etat later cuts off to name the group. Type 150 with
    // code 7 gives "000150<#F>CRL7<#F>FACT7<#F>".
    const QString texte = QStringLiteral("%1<#F>CRL%2<#F>FACT%2<#F>").arg(groupe, 6, 10, QChar(u'0')).arg(code);
    ctx_->bases->executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES "
                                         "(?, -1, ?)"),
                          {code, texte});
    return code;
  }
  // The two rows must exist before they can name each other, so the links are written afterwards,
  // one in each direction.
  std::pair<qint32, qint32> Paire() {
    const qint32 fse = Facture("1"), dre = Facture("2");
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_DRE_ASSOCIEE = ? WHERE SDES_CODE = ?"), {dre, fse});
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_FSE_ASSOCIEE = ? WHERE SDES_CODE = ?"), {fse, dre});
    return {fse, dre};
  }
  QSqlRecord Entete(qint32 code) {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"), {code});
    return q.next() ? q.record() : QSqlRecord();
  }
  // The rows are read at the moment of the call. After a change to stockage_DES a new selection is
  // needed for the loading to see it; Charger makes one each time.
  QList<QSqlRecord> Selection(const QList<qint32>& codes) {
    QList<QSqlRecord> s;
    for (qint32 c : codes) s << Entete(c);
    return s;
  }
  // State, serial number and count of an invoice, and the types of its signed groups in order.
  QString Etat(qint32 code) {
    const QSqlRecord r = Entete(code);
    QStringList types;
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE <> 0 ORDER BY "
                       "SFSE_CODE"),
        {code});
    while (q.next()) types << q.value(0).toString().left(6);
    // An invoice never loaded reads "0//0 000150": the state and serial number columns left unset
    // give 0 and an empty text. After one loading it reads "1/TLA42/1 000150,000156".
    return QStringLiteral("%1/%2/%3 %4")
        .arg(r.value(QStringLiteral("SDES_ETAT_TLA")).toInt())
        .arg(r.value(QStringLiteral("SDES_NO_SERIE_TLA")).toString())
        .arg(r.value(QStringLiteral("SDES_NB_CHARG_TLA")).toInt())
        .arg(types.join(u','));
  }
  // The invoices the simulated terminal holds.
  int DansLeTerminal() {
    // One file per invoice sent, so a pair counts for two and a reloading adds one more.
    return static_cast<int>(QDir(QString::fromStdString(ws_.path("lecteur/tla/pdt"))).entryList(QDir::Files).size());
  }
  // version_ is filled by the call, so a test can check the terminal version found even when the
  // loading was refused.
  BilanChargement Charger(const QList<qint32>& codes) {
    return ChargerFacturesTLA(*ctx_, 1, Selection(codes), version_, OperationsParDefaut(*ctx_));
  }
  QStringList Textes() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.texte;
    return t;
  }

  // Declared before ctx_, hence destroyed after it: the context is built with these boxes and must
  // not outlive them.
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  int version_ = 0;
};

// Follows the normal path for each kind of invoice, then a second loading of one of them.
TEST_F(ChargementTLA, FSESeuleDRESeulePaireEtRechargement) {
  const qint32 fse = Facture("1"), dre = Facture("2");
  const auto [pf, pd] = Paire();
  const BilanChargement b = Charger({fse, dre, pf, pd});  // the paired DRE is passed over: it travels with its FSE
  EXPECT_TRUE(b.lance);
  EXPECT_EQ(version_, 3);
  EXPECT_EQ(b.chargees, (QList<qint32>{fse, dre, pf, pd}));
  EXPECT_TRUE(b.sansGroupe.isEmpty() && b.refusees.isEmpty());
  // The signed group stays first and the one that came back from the terminal is added after it:
  // 156 for an FSE, 166 for a DRE.
  EXPECT_EQ(Etat(fse), QStringLiteral("1/TLA42/1 000150,000156"));
  EXPECT_EQ(Etat(dre), QStringLiteral("1/TLA42/1 000160,000166"));
  EXPECT_EQ(Etat(pf), QStringLiteral("1/TLA42/1 000150,000156"));
  EXPECT_EQ(Etat(pd), QStringLiteral("1/TLA42/1 000160,000166"));
  EXPECT_EQ(DansLeTerminal(), 4);
  EXPECT_TRUE(boites_.questions().empty()) << Textes().join(u'|').toStdString();

  // A reloading ("A Recharger") sends the workstation's group again and counts 2.
  ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_ETAT_TLA = 0 WHERE SDES_CODE = ?"), {fse});
  EXPECT_EQ(Charger({fse}).chargees, QList<qint32>{fse});
  // The returned group is appended again, not replaced, so the first 000156 remains beside the new
  // one.
  EXPECT_EQ(Etat(fse), QStringLiteral("1/TLA42/2 000150,000156,000156"));
  EXPECT_EQ(DansLeTerminal(), 5);
}

// A refusal by the library concerns one invoice only: the walk goes on to the third, and the
// refused one keeps its state, count and groups.
TEST_F(ChargementTLA, ErreurDeLaBibliothequeSurLaDeuxiemeDeTrois) {
  const qint32 a = Facture("1"), b = Facture("1", 151), c = Facture("1");  // the stand-in refuses a 151
  const BilanChargement bilan = Charger({a, b, c});
  EXPECT_EQ(bilan.chargees, (QList<qint32>{a, c}));
  EXPECT_EQ(bilan.refusees, QList<qint32>{b});
  EXPECT_EQ(Etat(b), QStringLiteral("0//0 000151"));
  ASSERT_EQ(boites_.questions().size(), 1u);  // the service error box
  EXPECT_EQ(DansLeTerminal(), 2);
}

// On a 1.3x terminal a pair blocks the whole selection, even the lone FSE that could have been
// loaded. The version is still reported, 1 for "SV13".
TEST_F(ChargementTLA, TerminalEnVersion13x) {
  Brancher("SV130200");
  const qint32 fse = Facture("1");
  const auto [pf, pd] = Paire();
  // A pair selected: refused, nothing loaded, no field changed.
  BilanChargement b = Charger({fse, pf});
  EXPECT_FALSE(b.lance);
  EXPECT_EQ(version_, 1);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(QStringLiteral("Le TLA connecté est un TLA 1.3x et ne permet pas "
                                                                      "de charger des DRE.\r\n\r\nVous devez désélectionner")));
  EXPECT_EQ(Etat(fse), QStringLiteral("0//0 000150"));
  EXPECT_EQ(DansLeTerminal(), 0);
  // FSE alone only: loaded, then the 1.3x notice.
  b = Charger({fse});
  EXPECT_EQ(b.chargees, QList<qint32>{fse});
  // boites_ keeps adding up within a test: the refusal box is the first, the notice the second.
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_TRUE(boites_.questions()[1].texte.startsWith(QStringLiteral("ATTENTION : Le TLA connecté est un TLA 1.3x : ")));
  (void)pd;
}

TEST_F(ChargementTLA, TerminalNonEnregistreEtPraticienSansFonctionTLA) {
  // An unregistered terminal is refused by the configuration check, which names why.
  Brancher("SV140200", false);
  const qint32 fse = Facture("1");
  EXPECT_FALSE(Charger({fse}).lance);
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Velorand ne peut pas prendre en compte ce TLA car il n'a pas été configuré."));
  EXPECT_EQ(Etat(fse), QStringLiteral("0//0 000150"));
  Brancher("SV140200");
  // Assigned in place, so the context goes on using the same object while the count restarts at
  // zero. The single box expected at the end of the test therefore also proves that the accepted
  // loading showed none.
  boites_ = DialoguesScriptees();
  EXPECT_TRUE(Charger({fse}).lance);
  EXPECT_EQ(Etat(fse), QStringLiteral("1/TLA42/1 000150,000156"));
  // A practitioner without terminal functions is refused.
  EcrireTexte(ctx_->fichierinilocal, "general", "toutTLA", QStringLiteral("0"));
  // Speciality 06 is on the list that gives level 0, but NiveauSpecialite reads that list only
  // when toutTLA is 0, hence the setting changed just before.
  ctx_->bases->executer(QStringLiteral("UPDATE praticien SET specialite = '06'"));
  EXPECT_FALSE(Charger({fse}).lance);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte, QStringLiteral("Le TLA connecté ne permet pas d'effectuer cette opération."));
}

// The library is made to answer 0, success, without a group coming back. The invoices are still
// recorded as loaded, with state, serial number and count, but end up in sansGroupe instead of
// chargees.
TEST_F(ChargementTLA, AccepteeSansGroupeEnregistreeEtSignalee) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"forcer", "SSV_ChargerFacturesPdT", "0"}), 0);
  const auto [pf, pd] = Paire();
  const qint32 seule = Facture("1");
  const BilanChargement b = Charger({pf, seule});
  // Lifted as soon as the loading is over, before the checks, since this fixture's own TearDown
  // does not undo it.
  ASSERT_EQ(orvosv_test::LecteurDemo({"oublier", "SSV_ChargerFacturesPdT"}), 0);
  EXPECT_TRUE(b.chargees.isEmpty());
  // Only pf was selected, yet its DRE is reported too, right after it: the two travel together.
  EXPECT_EQ(b.sansGroupe, (QList<qint32>{pf, pd, seule}));
  for (qint32 c : {pf, seule}) EXPECT_EQ(Etat(c), QStringLiteral("1/TLA42/1 000150"));
  EXPECT_EQ(Etat(pd), QStringLiteral("1/TLA42/1 000160"));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(QStringLiteral("%1, %2, %3.").arg(pf).arg(pd).arg(seule)));
}

// The failure strikes after the terminal has accepted the invoice, so it cannot count as refused:
// it goes to nonEnregistrees, with a box that names it.
TEST_F(ChargementTLA, PanneDeLaBaseSurUneUniteLaMarcheContinue) {
  const qint32 a = Facture("1"), b = Facture("1");
  // Created after both invoices are stored, otherwise it would block the insertion of a's own
  // signed group. It fires for code a alone, so b can be recorded.
  ctx_->bases->executer(QStringLiteral("CREATE TRIGGER panne_test BEFORE INSERT ON stockage_FSE WHEN NEW.SFSE_CODE_STOCK "
                                       "= %1 BEGIN SELECT RAISE(ABORT, 'panne simulée'); END")
                            .arg(a));
  const BilanChargement bilan = Charger({a, b});
  EXPECT_EQ(bilan.nonEnregistrees, QList<qint32>{a});
  EXPECT_EQ(bilan.chargees, QList<qint32>{b});
  EXPECT_EQ(Etat(a), QStringLiteral("0//0 000150"));  // the unit rolled back whole
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(QStringLiteral("La facture N° %1 a été chargée dans le TLA").arg(a)));
}

// In replacement mode the issuer no longer comes from the invoice's SDES_NO_EMETTEUR but from the
// situation on the practitioner's card.
TEST_F(ChargementTLA, EmetteurEnModeRemplacement) {
  const qint32 fse = Facture("1");
  EXPECT_EQ(EmetteurChargement(*ctx_, Entete(fse)), QStringLiteral("991000019"));
  ctx_->cartes.praticien.moderemplacement = 1;
  ctx_->cartes.cps.situec = 1;
  SSVbloc situation;
  situation.typegroupe = 2;
  // The list is sized before fields 8 and 9 are written, since indexing a QList does not make it
  // grow.
  situation.champ = QList<QByteArray>(12);
  situation.champ[8] = "99300003";
  situation.champ[9] = "5";
  situation.nbchamps = 12;
  // Stored at index 1, the value given to situec above. Fields 8 and 9 are joined: "99300003" and
  // "5" give 993000035.
  ctx_->cartes.cps.situcps[1] = situation;
  EXPECT_EQ(EmetteurChargement(*ctx_, Entete(fse)), QStringLiteral("993000035"));
  EXPECT_EQ(Charger({fse}).chargees, QList<qint32>{fse});
  // The simulated terminal's file name begins with the issuer, which shows that the number really
  // sent is the replaced one.
  EXPECT_EQ(static_cast<int>(QDir(QString::fromStdString(ws_.path("lecteur/tla/pdt")))
                                 .entryList({QStringLiteral("993000035-*")}, QDir::Files)
                                 .size()),
            1);
}

// The simulator path skips the configuration check and records nothing, so the invoice must look
// untouched even after it was sent.
TEST_F(ChargementTLA, SimulateurSansControleNiEnregistrement) {
  const qint32 fse = Facture("1");
  // Cancel at the first prompt: nothing sent, nothing more shown.
  boites_.repondre(Dialogues::Annuler);
  ChargerSimulateurTLA(*ctx_, true, Selection({fse}));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("Chargement FSE TLA (Simulateur)"));
  EXPECT_EQ(boites_.questions()[0].boutons, Dialogues::Boutons::OkAnnuler);
  EXPECT_EQ(DansLeTerminal(), 0);
  // OK: sent, nothing recorded, then the second prompt; an unregistered terminal is no obstacle.
  Brancher("SV140200", false);
  boites_.repondre(Dialogues::Ok);
  ChargerSimulateurTLA(*ctx_, true, Selection({fse}));
  EXPECT_EQ(DansLeTerminal(), 1);
  EXPECT_EQ(Etat(fse), QStringLiteral("0//0 000150"));
  // One prompt from the cancelled run, two from this one.
  ASSERT_EQ(boites_.questions().size(), 3u);
  EXPECT_TRUE(boites_.questions()[2].texte.startsWith(QStringLiteral("Repassez le simulateur de TLA en mode 'Connecté 1.40'")));
  // No practitioner chosen: both prompts, nothing sent.
  ChargerSimulateurTLA(*ctx_, false, Selection({fse}));
  // Two more prompts make five, while the terminal still holds the single invoice of the run
  // before.
  EXPECT_EQ(boites_.questions().size(), 5u);
  EXPECT_EQ(DansLeTerminal(), 1);
}

// sequenceEnCours allows one exchange with the terminal at a time. It is set by hand here to stand
// for another operation under way.
TEST_F(ChargementTLA, UneSequenceALaFois) {
  const qint32 fse = Facture("1");
  ctx_->tla.sequenceEnCours = true;
  EXPECT_FALSE(Charger({fse}).lance);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(QStringLiteral("Une opération est déjà en cours avec le TLA")));
  EXPECT_TRUE(ctx_->tla.sequenceEnCours);  // still the other sequence's
  ctx_->tla.sequenceEnCours = false;
  EXPECT_TRUE(Charger({fse}).lance);
  // A completed loading gives the flag back; if it stayed set, each later loading would be
  // refused.
  EXPECT_FALSE(ctx_->tla.sequenceEnCours);
}

}  // namespace
