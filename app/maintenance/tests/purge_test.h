/*
 * Provides a fixture that runs the purge tests on both engines, with helpers that plant data
 * around a fixed limit date. SetUp opens the bases and points balpath at a folder of the
 * workspace; the Ajouter helpers then turn the Facture and Lot structs into rows, and Nombre,
 * Codes and Journal read back what a purge left. The row helpers go through bd(), so they need the
 * bases that SetUp opens and TearDown closes.
 */
#pragma once
// A context over fresh bases of one engine (SQLite files in the test
// workspace, or a new database on the test PostgreSQL server), a mailbox
// root inside the workspace, and the rows the purge items look at.
#include "../../data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "velorand_testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velorand::maintenance::test {

// 31 August minus six months: the last day of February.
inline const QDate kAujourdhui(2026, 8, 31);
constexpr int kSixMois = 1;
inline const QDate kLimite(2026, 2, 28);
// 27 February and 1 March 2026, one day on each side of the limit, so that a comparison wrong by a
// day shows.
inline const QDate kAvant = kLimite.addDays(-1);
inline const QDate kApres = kLimite.addDays(1);

// The defaults give a signed invoice that is neither accepted nor cancelled, in no lot, dated just
// after the limit. A test sets the fields it is about.
struct Facture {
  QString type = QStringLiteral("E");
  bool acceptee = false, annulee = false, signee = true;
  QDate arl = {}, datfse = kApres;
  qint64 lot = 0;
};

// Dates left empty are stored as NULL through Moment, and a codeARL of 0 is stored as NULL too.
struct Lot {
  int etat = 4;
  bool accepte = true;
  QDate receptARL = {}, manuel = {};
  QString bal = {}, fichier = {};
  qint64 codeARL = 0;
};

// Scripted boxes that also let a test look at the windows when each box shows.
class BoitesObservees : public DialoguesScriptees {
 public:
  std::function<void(const QString& texte)> observer;

 protected:
  Reponse afficher(const QString& titre, const QString& texte, Icone icone, Boutons boutons, int defaut) override {
    // Runs before the scripted answer is taken, so the test sees the state as it is while the box
    // would be open.
    if (observer) observer(texte);
    return DialoguesScriptees::afficher(titre, texte, icone, boutons, defaut);
  }
};

class AvecPurge : public ::testing::TestWithParam<data::Moteur> {
 protected:
  void SetUp() override {
    data::test::application();
    if (GetParam() == data::Moteur::SQLite) {
      parametres_ = data::test::parametresSQLite(ws_.root());
    } else {
      parametres_.serveur = data::test::nouvelleBasePostgres();
    }
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_});
    ctx_->bases = data::BasesDonnees::ouvrir(parametres_);
    racine_ = QString::fromStdString(ws_.path("BAL")) + QLatin1Char('/');
    EcrireTexte(ctx_->fichierinilocal, "general", "balpath", racine_);
    QDir().mkpath(racine_);
  }
  // Closes the bases while their folder still exists: ws_ is destroyed later, with the fixture.
  void TearDown() override { ctx_->bases.reset(); }

  data::BasesDonnees& bd() { return *ctx_->bases; }
  qint64 Nombre(const QString& sql, const QVariantList& v = {}) { return data::test::compter(bd(), sql, v); }
  // The statement must end in RETURNING: the result is the first column of the first row, or -1
  // when no row comes back.
  qint64 Inserer(const QString& sql, const QVariantList& v) {
    QSqlQuery q = bd().executer(sql, v);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QVariant Jour(const QDate& d) { return bd().valeurDate(d); }
  // The time puts a moment inside the day: kLimite becomes 28/02/2026 10:30, later than that day's
  // midnight.
  QVariant Moment(const QDate& d) { return d.isValid() ? bd().valeurDateHeure(QDateTime(d, QTime(10, 30))) : QVariant(); }

  // A stored invoice with two groups and one STS group. Accepted or dated
  // by an acknowledgement: acknowledged; so, or in a lot: sent.
  qint64 AjouterFacture(const Facture& f) {
    // An invoice with lot 12 and no acknowledgement is stored with SDES_TRANSMISE -1 and SDES_ARL
    // 0; with a valid arl both are -1.
    const bool acquittee = f.acceptee || f.arl.isValid(), transmise = acquittee || f.lot != 0;
    const qint64 code = Inserer(
        QStringLiteral("INSERT INTO stockage_DES (SDES_TYPE_FSE, SDES_ACCEPTEE, SDES_ANNULEE, SDES_FSE_SIGNEE, "
                       "SDES_DATE_ARL, SDES_DATFSE, SDES_NO_LOT, SDES_TRANSMISE, SDES_ARL) VALUES (?, ?, ?, ?, ?, ?, ?, "
                       "?, ?) RETURNING SDES_CODE"),
        {f.type, f.acceptee ? -1 : 0, f.annulee ? -1 : 0, f.signee ? -1 : 0, Moment(f.arl), Jour(f.datfse), f.lot,
         transmise ? -1 : 0, acquittee ? -1 : 0});
    // The child rows carry the new invoice's code, so a test can count what stays behind once the
    // parent is purged.
    for (int i = 0; i < 2; ++i)
      bd().executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, 0, ?)"),
                    {code, QStringLiteral("groupe")});
    bd().executer(QStringLiteral("INSERT INTO stockage_STS (SSTS_CODE_STOCK, SSTS_TYPE, SSTS_SSVBLOC) VALUES (?, 'E', ?)"),
                  {code, QStringLiteral("sts")});
    return code;
  }
  qint64 AjouterLot(const Lot& l) {
    return Inserer(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, ENV_ACCEPTE, ENV_DATE_RECEPT_ARL, ENV_DATE_T_MANUEL, "
                                  "ENV_BAL, ENV_FICHIER, ENV_CODE_ARL) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ENV_CODE"),
                   {l.etat, l.accepte ? -1 : 0, Moment(l.receptARL), Moment(l.manuel), l.bal, l.fichier,
                    l.codeARL ? QVariant(l.codeARL) : QVariant()});
  }
  // Inserts the row alone: a test that needs the file on disk makes it with Fichier under the same
  // path.
  qint64 AjouterReception(const QString& boite, const QString& chemin, const QDate& date) {
    return Inserer(QStringLiteral("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER, REC_CHEMIN_FICHIER, "
                                  "REC_DATE_RECEPT) VALUES (?, ?, ?, ?) RETURNING REC_CODE"),
                   {boite, QFileInfo(chemin).fileName(), chemin, Moment(date)});
  }
  // A payment row of invoice `nofse` (0: none) dated `datefds`; typetierspayant "CPAM" or "COMP": still expected.
  void AjouterPaiement(qint64 nofse, const QDate& datefds, const QVariant& tiers) {
    bd().executer(QStringLiteral("INSERT INTO paiements (nofse, datefds, typetierspayant) VALUES (?, ?, ?)"),
                  {nofse ? QVariant(nofse) : QVariant(), Jour(datefds), tiers});
  }
  qint64 AjouterARL(qint64 reception) {
    return Inserer(QStringLiteral("INSERT INTO ARL (ARL_CODE_RECEPTION, ARL_CODE_TRAIT) VALUES (?, ?) RETURNING ARL_CODE"),
                   {reception ? QVariant(reception) : QVariant(), QStringLiteral("00")});
  }
  // A file of the workspace, last modified on `modifie`.
  QString Fichier(const QString& chemin, const QDate& modifie = kApres) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // that returns a QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("contenu");
    f.close();
    // The file is reopened after the close so that the pending write is already flushed and cannot
    // move the modification time set next.
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_TRUE(f.setFileTime(QDateTime(modifie, QTime(12, 0)), QFileDevice::FileModificationTime));
    return chemin;
  }
  QString Boite(const QString& boite, const char* dossier) { return racine_ + boite + QLatin1Char('/') + QLatin1String(dossier) + QLatin1Char('/'); }
  QSet<qint64> Codes(const QString& sql) {
    QSet<qint64> s;
    QSqlQuery q = bd().executer(sql);
    while (q.next()) s.insert(q.value(0).toLongLong());
    return s;
  }
  QString Journal() {
    QFile f(CheminJournal(ctx_->espace));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }

  velorand::testing::TempWorkspace ws_;
  data::ParametresBases parametres_;
  BoitesObservees boites_;
  // Declared after boites_, hence destroyed before it: the context is given the address of those
  // boxes.
  std::unique_ptr<ContexteApplication> ctx_;
  QString racine_;
};

// GoogleTest accepts letters, digits and underscores in a parameter name, and the names must
// differ between engines.
inline std::string NomMoteur(const ::testing::TestParamInfo<data::Moteur>& i) {
  return i.param == data::Moteur::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace velorand::maintenance::test
