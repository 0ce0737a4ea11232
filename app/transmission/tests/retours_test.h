/*
 * Composes return files byte by byte, has them read against a small prepared database and gives
 * back the resulting rows as texts. The record builders fill fixed positions and Fichier joins
 * them into the content that Lire hands to the RSP reader. The fixture's SetUp first creates the
 * practitioners, lots and invoices that those records refer to, on the engine given by the test
 * parameter. Lignes, Erreurs, Refusee and Journal then show what the reading left behind.
 */
#pragma once
// RSP return files for the tests: records placed zone by zone, two
// practitioners with their mailboxes, lots sent and not sent, stored
// invoices; the rows and errors read back as texts.
#include "../../data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "transmission/retours/tables_rsp.h"
#include "velorand_qstring_gtest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <memory>
#include <ostream>


namespace velorand::transmission::test {

// One record: blanks with its type at 1-3 and each zone at its 1-based position.
class Enr {
 public:
  explicit Enr(const char* type, int longueur = 128) : t_(longueur, ' ') { z(1, QString::fromLatin1(type)); }
  // Positions count bytes after versAnsi, from 1 up. A value is never cut: one too long runs into
  // the next zone, and zones set later overwrite earlier ones. Past the end the record grows with
  // blanks, so z(127, "ABCD") takes 128 bytes to 130.
  Enr& z(int debut, const QString& valeur) {
    const QByteArray b = versAnsi(valeur);
    if (t_.size() < debut - 1 + b.size()) t_.resize(debut - 1 + b.size(), ' ');
    t_.replace(debut - 1, b.size(), b);
    return *this;
  }
  const QByteArray& octets() const { return t_; }

 private:
  QByteArray t_;
};

// A file: 128-character records followed by CR LF, any other length closed by "@".
inline QByteArray Fichier(const QList<Enr>& enregistrements) {
  // The closing mark follows the actual length: 128 bytes become 130 with CR LF, a 151-byte record
  // becomes 152 with "@". A zone that makes a record grow thus changes its ending as well.
  QByteArray f;
  for (const Enr& e : enregistrements) f += e.octets() + (e.octets().size() == 128 ? QByteArray("\r\n") : QByteArray("@"));
  return f;
}

// The usual records of a file addressed to practitioner 12345678 9.
inline Enr Entete(const QString& norme = QStringLiteral("580"), const QString& devise = QStringLiteral("U")) {
  return Enr("000").z(12, QStringLiteral("01")).z(14, QStringLiteral("961")).z(17, QStringLiteral("001")).z(62, norme).z(70, devise);
}
// The default is the nine characters 123456789 padded with zeros to fifteen, filling 6-20; it
// matches the ENV_NO_EMETTEUR of the first practitioner's lots in SetUp.
inline Enr Destination(const QString& emetteur = QStringLiteral("000000123456789")) { return Enr("040").z(6, emetteur); }
inline Enr Facture102(const QString& numero, const QString& lot = QStringLiteral("007"), bool suite = false) {
  Enr e("102");
  // The next zones bound the arguments: `numero` has 9 bytes (6-14) and `lot` 3 (21-23). Anything
  // longer is overwritten by the zone that follows.
  e.z(6, numero).z(15, QStringLiteral("CPL001")).z(21, lot).z(24, QStringLiteral("150426")).z(30, QStringLiteral("1"));
  e.z(31, QStringLiteral("100426")).z(37, QStringLiteral("A")).z(38, QStringLiteral("10"));
  // Positions 4-5 stay blank unless a continuation is asked for; pass true when Assure103 comes
  // next in the file.
  if (suite) e.z(4, QStringLiteral("01"));
  return e;
}
// A "103" of 151 characters (its predecessor asks for the continuation).
inline Enr Assure103() {
  // The full length is given at the start; the last zone, four bytes from 148, ends exactly at
  // 151, so nothing grows.
  return Enr("103", 151)
      .z(6, QStringLiteral("1850375123456"))
      .z(19, QStringLiteral("12"))
      .z(21, QStringLiteral("MARTIN"))
      .z(46, QStringLiteral("D'ARC"))
      .z(71, QStringLiteral("PAUL"))
      .z(86, QStringLiteral("2850375123457"))
      .z(99, QStringLiteral("34"))
      .z(101, QStringLiteral("850315"))
      .z(107, QStringLiteral("2"))
      .z(108, QStringLiteral("MARTIN"))
      .z(133, QStringLiteral("LÉA"))
      .z(148, QStringLiteral("0123"));
}
inline Enr Ligne198(const QString& montant, const QString& signe) {
  // The amount has eight bytes, 15-22, before the sign at 23; a shorter one leaves blanks on its
  // right, so pass it already padded with zeros.
  return Enr("198").z(15, montant).z(23, signe);
}
// A payment line: amount at 53-60, sign at 61, marker at 86, dates at 16-21 and 22-27.
inline Enr Paiement(const char* type, const QString& montant, const QString& signe, const QString& marque,
                    const QString& prescription, const QString& soins) {
  // Zones from 78 on are fixed apart from the marker, which has two bytes (86-87) before the
  // constant at 88.
  return Enr(type)
      .z(16, prescription)
      .z(22, soins)
      .z(53, montant)
      .z(61, signe)
      .z(78, QStringLiteral("00002500"))
      .z(86, marque)
      .z(88, QStringLiteral("080"))
      .z(91, QStringLiteral("00000300"))
      .z(99, QStringLiteral("100"))
      .z(102, QStringLiteral("00000450"))
      .z(110, QStringLiteral("00002000"));
}

// Each test starts from the same rows, on SQLite files in its own workspace or on a new PostgreSQL
// base.
class AvecRetours : public ::testing::TestWithParam<data::Moteur> {
 protected:
  void SetUp() override {
    data::test::application();
    data::ParametresBases p;
    if (GetParam() == data::Moteur::SQLite)
      p = data::test::parametresSQLite(ws_.root());
    else
      p.serveur = data::test::nouvelleBasePostgres();
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_});
    ctx_->bases = data::BasesDonnees::ouvrir(p);
    EcrireTexte(ctx_->fichierinilocal, "general", "balpath", Racine() + QStringLiteral("/BAL/"));
    // A test workspace: its received files come from this machine.
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "espaceessai", QStringLiteral("1"));
    // The lots' sender number is noidentfac followed by its key: 12345678 and 9 give 123456789,
    // 87654321 and 0 give 876543210. Change one and the lots no longer belong to their
    // practitioner.
    idps1_ = Praticien(QStringLiteral("12345678"), QStringLiteral("9"), QStringLiteral("99900011112"));
    Praticien(QStringLiteral("87654321"), QStringLiteral("0"), QStringLiteral("99900022223"));
    // Lots: two sent under number 7 (the newer wins), one 8 never sent, a DRE
    // lot ABC, and the other practitioner's lot 9.
    lot7ancien_ = Lot(QStringLiteral("123456789"), 7, {}, 1);
    lot7_ = Lot(QStringLiteral("123456789"), 7, {}, 2);
    lot8_ = Lot(QStringLiteral("123456789"), 8, {}, 0);
    lotDre_ = Lot(QStringLiteral("123456789"), 0, QStringLiteral("ABC"), 1);
    lot9Autre_ = Lot(QStringLiteral("876543210"), 9, {}, 1);
    // lot7ancien_ gets no invoice, so only the newer lot 7 has one that a return can touch.
    fse7_ = Facture(lot7_);
    fseDre_ = Facture(lotDre_);
    fse9Autre_ = Facture(lot9Autre_);
    fse8_ = Facture(lot8_);
  }
  void TearDown() override { ctx_->bases.reset(); }

  QString Racine() const { return QString::fromStdString(ws_.root()); }
  data::BasesDonnees& bd() { return *ctx_->bases; }
  qint64 Nombre(const QString& sql, const QVariantList& v = {}) { return data::test::compter(bd(), sql, v); }

  qint32 Praticien(const QString& noidentfac, const QString& cle, const QString& noidentnat) {
    QSqlQuery q = bd().executer(QStringLiteral("INSERT INTO praticien (noidentfac, cleidentfac, noidentnat, nomps) VALUES "
                                               "(?, ?, ?, 'DEMO') RETURNING IdPS"),
                                {noidentfac, cle, noidentnat});
    return q.next() ? q.value(0).toInt() : 0;
  }
  qint32 Lot(const QString& emetteur, int numero, const QString& dre, int envois) {
    // ENV_ETAT is 3 even for a lot never sent; NB_TRANS alone sets it apart, 0 for lot8_. An empty
    // `dre` is stored as NULL, not as an empty text.
    QSqlQuery q = bd().executer(QStringLiteral("INSERT INTO ENVOI_LOT (ENV_ETAT, NB_TRANS, ENV_NO_EMETTEUR, ENV_ARL_NO_LOT, "
                                               "ENV_ARL_NO_LOT_DRE) VALUES (3, ?, ?, ?, ?) RETURNING ENV_CODE"),
                                {envois, emetteur, numero, dre.isEmpty() ? QVariant() : QVariant(dre)});
    return q.next() ? q.value(0).toInt() : 0;
  }
  qint32 Facture(qint32 lot) {
    // SDES_NO_LOT takes the lot's ENV_CODE, not its number such as 7. The invoice starts
    // transmitted, acknowledged and accepted (-1 each), so Refusee is false until SDES_ACCEPTEE is
    // set to 0.
    QSqlQuery q = bd().executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NO_LOT, SDES_TRANSMISE, SDES_ARL, SDES_ACCEPTEE) "
                                               "VALUES (?, -1, -1, -1) RETURNING SDES_CODE"),
                                {lot});
    return q.next() ? q.value(0).toInt() : 0;
  }
  // An accepted invoice of `emetteur` whose lot was then deleted from the
  // outgoing mailbox (an accepted lot's invoices keep their number and flags).
  qint32 FactureDeLotSupprime(const QString& emetteur, int numero) {
    const qint32 lot = Lot(emetteur, numero, {}, 1);
    const qint32 code = Facture(lot);
    // Facture leaves the sender empty; it is written here because, once the lot is deleted, the
    // invoice's lot code leads to no row that could give it.
    bd().executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_EMETTEUR = ? WHERE SDES_CODE = ?"), {emetteur, code});
    bd().executer(QStringLiteral("DELETE FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot});
    return code;
  }
  // Refused: transmitted, acknowledged and not accepted.
  bool Refusee(qint32 code) {
    // A NULL flag or an unknown code matches no row and gives false.
    return Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_CODE = ? AND SDES_ACCEPTEE = 0 AND "
                                 "SDES_TRANSMISE <> 0 AND SDES_ARL <> 0"),
                  {code}) == 1;
  }

  // The file read as the dispatch reads it, inside a unit that registers it first.
  retours::BilanRSP Lire(const QByteArray& contenu, const QString& nom = QStringLiteral("RSP00001"),
                         const QString& boite = QStringLiteral("12345678")) {
    retours::BilanRSP bilan;
    // Registration and reading share one unit, so a rollback removes the RECEPTION_ARL row along
    // with what the reading wrote.
    bd().enTransaction(
        [&] {
          QSqlQuery q = bd().executer(QStringLiteral("INSERT INTO RECEPTION_ARL (REC_CODEBAL, REC_NOM_FICHIER) VALUES (?, ?) "
                                                     "RETURNING REC_CODE"),
                                      {boite, nom});
          // Kept in the fixture so that a test can look up rows by the last file read; -1 when the
          // insert returned no row.
          reception_ = q.next() ? q.value(0).toInt() : -1;
          // The content is set before opening: QBuffer does not accept setData once open.
          QBuffer b;
          b.setData(contenu);
          b.open(QIODevice::ReadOnly);
          bilan = retours::TraiterFichierRSP(*ctx_, {boite, nom, QStringLiteral("/bal/") + nom, reception_}, b);
        },
        {QStringLiteral("envoi"), QStringLiteral("facturation")});
    return bilan;
  }

  // The rows of retourpaiements (in creation order), the columns asked as texts:
  // dates yyyy-MM-dd, amounts with two decimals, "-" for none.
  QList<QStringList> Lignes(const QStringList& colonnes) {
    // Names are compared with their case, as in "Dateprescription"; a column spelled otherwise
    // misses its format and comes out as the driver's own text.
    static const QStringList dates = {"datecreation", "dernieredate", "datecomptable", "datecreationlot", "datefacturation",
                                      "Dateprescription", "datedessoins"};
    // Formatting through a double makes the engines agree: 25, 25.0 and 25.00 all read "25.00".
    static const QStringList montants = {"montantact", "montantsup", "depense", "mtcomp", "basecomp", "mtalsace"};
    QList<QStringList> lignes;
    QSqlQuery q = bd().executer(QStringLiteral("SELECT %1 FROM retourpaiements ORDER BY ident").arg(colonnes.join(u", ")));
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < colonnes.size(); ++i) {
        const QVariant v = q.value(i);
        // Tested first, since a NULL amount would otherwise read "0.00" and pass for a real zero.
        if (v.isNull())
          l << QStringLiteral("-");
        else if (dates.contains(colonnes[i]))
          l << data::BasesDonnees::lireDate(v).toString(QStringLiteral("yyyy-MM-dd"));
        else if (montants.contains(colonnes[i]))
          l << QString::number(v.toDouble(), 'f', 2);
        else if (colonnes[i] == u"tpcomp" || colonnes[i] == u"tcalsace")
          l << QString::number(v.toDouble());
        else
          l << v.toString();
      }
      lignes << l;
    }
    return lignes;
  }
  QList<QStringList> Erreurs(const QStringList& colonnes) {
    QList<QStringList> lignes;
    QSqlQuery q = bd().executer(QStringLiteral("SELECT %1 FROM ERREURS_RSP ORDER BY ERSP_IDENT").arg(colonnes.join(u", ")));
    while (q.next()) {
      QStringList l;
      // No formatting by column here: dates and numbers come as the driver writes them. NULL gives
      // "-", an empty text stays empty.
      for (int i = 0; i < colonnes.size(); ++i) l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
      lignes << l;
    }
    return lignes;
  }
  QString Journal() {
    // A log that cannot be opened, for instance because nothing was written yet, reads as empty.
    QFile f(CheminJournal(ctx_->espace));
    return f.open(QIODevice::ReadOnly) ? depuisAnsi(f.readAll()) : QString();
  }

  // Declared first, so destroyed last: the context over this folder, which also holds the address
  // of boites_, is gone before either.
  velorand::testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  qint32 idps1_ = 0, reception_ = 0;
  qint32 lot7ancien_ = 0, lot7_ = 0, lot8_ = 0, lotDre_ = 0, lot9Autre_ = 0;
  qint32 fse7_ = 0, fseDre_ = 0, fse9Autre_ = 0, fse8_ = 0;
};

}  // namespace velorand::transmission::test
