/*
 * Gives each test a fresh base of the engine named by its parameter, the rows it needs and a
 * controller to try on them. SetUp opens the base, builds the context on it, replaces the
 * practitioners by two known ones, then creates the controller on that context and the fixture's
 * model. A test then stores invoices and lots with the helpers; the codes they return serve as
 * keys for the later calls. Helpers and controller share one context, so a test can store rows,
 * run the controller and read back what it wrote.
 */
#pragma once
// Stored invoices of the preparation window's tests: a header row as the
// list reads it, a pair linked, a lot; a context on fresh bases of one engine
// with scripted boxes.
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "transmission/signfse.h"

#include <QSqlQuery>

namespace velorand::transmission::test {

using data::BasesDonnees;
using data::Moteur;

// The defaults describe an unsigned, unsent invoice of practitioner 1 in no lot, so a test sets
// just the fields it is about. regroup and serietla stay null strings unless set.
struct Facture {
  QString nom = QStringLiteral("DUPONT"), prenom = QStringLiteral("JEAN"), nosecu = QStringLiteral("1690175123456");
  QDate date = QDate(2026, 4, 15);
  QString type = QStringLiteral("E"), typefacture = QStringLiteral("1"), emplacement = QStringLiteral("PDT");
  QString tpamo = QStringLiteral("N"), flux = QStringLiteral("D"), regroup;
  int praticien = 1, signee = 0, transmise = 0, demandee = 0, arl = 0, acceptee = 0, annulee = 0, atraiter = 0,
      traitee = 0, etattla = 0, nbcharg = 0;
  qint64 nolot = 0, fseassoc = 0, dreassoc = 0, facttla = 0;
  QString serietla;
};

class PosteSignFSE : public ::testing::TestWithParam<Moteur> {
 protected:
  // The practitioners already in the base go first, which frees codes 1 and 2 for the rows below.
  void SetUp() override {
    bases_ = std::make_unique<data::test::BasesDeTest>(GetParam());
    ctx_ = velorand::testing::ContexteSurEspace(bases_->poste(&boites_));
    BasesDonnees& b = *ctx_->bases;
    b.executer(QStringLiteral("DELETE FROM praticien"));
    b.executer(QStringLiteral("INSERT INTO praticien (IdPS, nomps, prenomps, noidentfac, cleidentfac) VALUES "
                              "(1, 'MARTIN', 'Paul', '99100001', '9'), (2, 'ALBERT', 'Anne', '99100002', '1')"));
    controleur_ = std::make_unique<ControleurSignFSE>(*ctx_, modele_);
  }

  // The values are bound by position: their order must follow the column list, whose last column,
  // the emitter, is a literal. A new field needs its column, its question mark and its value at
  // the same rank.
  qint32 Ajouter(const Facture& f) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral(
            "INSERT INTO stockage_DES (SDES_NOMPATIENT, SDES_PRENOMPATIENT, SDES_NOSECU, SDES_DATFSE, SDES_TYPE_FSE, "
            "SDES_TYPE_FACTURE, SDES_EMPLACEMENT_FACTURE, SDES_TPAMO, SDES_TYPE_FLUX, SDES_REGROUP_LOT, "
            "SDES_CODE_PRATICIEN, SDES_FSE_SIGNEE, SDES_TRANSMISE, SDES_TRANS_DEMANDEE, SDES_ARL, SDES_ACCEPTEE, "
            "SDES_ANNULEE, SDES_ATRAITERMAN, SDES_TRAITEMAN, SDES_ETAT_TLA, SDES_NB_CHARG_TLA, SDES_NO_LOT, "
            "SDES_NO_FSE_ASSOCIEE, SDES_NO_DRE_ASSOCIEE, SDES_NO_FACT_TLA, SDES_NO_SERIE_TLA, SDES_NO_EMETTEUR) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '991000019') "
            "RETURNING SDES_CODE"),
        {f.nom, f.prenom, f.nosecu, ctx_->bases->valeurDate(f.date), f.type, f.typefacture, f.emplacement, f.tpamo,
         f.flux, f.regroup, f.praticien, f.signee, f.transmise, f.demandee, f.arl, f.acceptee, f.annulee, f.atraiter,
         f.traitee, f.etattla, f.nbcharg, f.nolot, f.fseassoc, f.dreassoc, f.facttla, f.serietla});
    // ASSERT cannot be used in a function that returns a value, so a failed insert is reported
    // here and 0 is returned.
    EXPECT_TRUE(q.next());
    return q.value(0).toInt();
  }
  // Writes the link in both rows and turns `dre` into an invoice of type 2; `fse` keeps its own
  // type. A code that matches no row changes nothing and raises no failure here.
  void Lier(qint32 fse, qint32 dre) {
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_DRE_ASSOCIEE = ? WHERE SDES_CODE = ?"), {dre, fse});
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_FSE_ASSOCIEE = ?, SDES_TYPE_FACTURE = '2' "
                                         "WHERE SDES_CODE = ?"),
                          {fse, dre});
  }
  qint32 Lot(int etat, int arl, const QString& dre = {}) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ARL_NO_LOT, ENV_ARL_NO_LOT_DRE) VALUES (?, ?, ?) RETURNING ENV_CODE"),
        {etat, arl, dre});
    EXPECT_TRUE(q.next());
    return q.value(0).toInt();
  }
  // The header flags of invoice `code` as they are stored.
  QSqlRecord EnteteDe(qint32 code) {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"), {code});
    return q.next() ? q.record() : QSqlRecord();
  }
  // -1 means the query gave no row, which a count of 0 cannot be mistaken for.
  qint64 Compter(const QString& sql, const QVariantList& valeurs = {}) {
    QSqlQuery q = ctx_->bases->executer(sql, valeurs);
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  // Members are destroyed from the last to the first: the controller goes before the model and
  // context it was built on, and the boxes outlive the base that was given their address.
  DialoguesScriptees boites_;
  std::unique_ptr<data::test::BasesDeTest> bases_;
  std::unique_ptr<ContexteApplication> ctx_;
  ModeleSignFSE modele_;
  std::unique_ptr<ControleurSignFSE> controleur_;
};

}  // namespace velorand::transmission::test
