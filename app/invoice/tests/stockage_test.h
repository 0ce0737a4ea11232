#pragma once
// Stored invoices for tests: fresh bases of one engine, a storage over them
// with scripted boxes, a header and groups as a builder makes them.
#include "data/tests/bases_test.h"

#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "invoice/stockage.h"

#include <QSqlRecord>

namespace velorand::invoice::test {

// A base trigger that refuses the groups of a second invoice, for the
// failures of a sheet's unit of work; `active` false drops it.
inline void PanneSecondeFSE(data::BasesDonnees& base, bool active) {
  if (base.moteur() == data::Moteur::SQLite) {
    base.executer(active ? QStringLiteral("CREATE TRIGGER panne_test BEFORE INSERT ON stockage_FSE WHEN EXISTS "
                                          "(SELECT 1 FROM stockage_FSE WHERE SFSE_CODE_STOCK <> NEW.SFSE_CODE_STOCK) "
                                          "BEGIN SELECT RAISE(ABORT, 'panne simulée'); END")
                         : QStringLiteral("DROP TRIGGER panne_test"));
    return;
  }
  if (active) {
    base.executer(QStringLiteral(
        "CREATE FUNCTION panne_test() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF EXISTS (SELECT 1 FROM "
        "stockage_fse WHERE sfse_code_stock <> NEW.sfse_code_stock) THEN RAISE EXCEPTION 'panne simulée'; END IF; "
        "RETURN NEW; END $$"));
    base.executer(QStringLiteral(
        "CREATE TRIGGER panne_test BEFORE INSERT ON stockage_fse FOR EACH ROW EXECUTE FUNCTION panne_test()"));
  } else {
    base.executer(QStringLiteral("DROP TRIGGER panne_test ON stockage_fse"));
  }
}

inline EnteteStockage EnteteExemple() {
  EnteteStockage e;
  e.datfse = QDate(2026, 4, 15);
  e.nopatient = 12;
  e.nompatient = QStringLiteral("DUPONT");
  e.prenompatient = QStringLiteral("JEANNE");
  e.nosecu = QStringLiteral("2690175123456");
  e.aldfse = QStringLiteral("N");
  e.accfse = QStringLiteral("N");
  e.tpamo = QStringLiteral("O");
  e.tpcomp = QStringLiteral("N");
  e.lieuexec = 1;
  e.codepraticien = 3;
  e.typefse = QStringLiteral("E");
  e.identps = QStringLiteral("99900011");
  e.cleidentps = QStringLiteral("4");
  e.nositu = 1;
  e.noemetteur = QStringLiteral("999000114");
  e.nomprat = QStringLiteral("MEDECIN DEMO");
  e.typefacture = QStringLiteral("1");
  e.typeflux = QStringLiteral("D");
  e.tribordereau = QStringLiteral("A01");
  e.naissbenef = QStringLiteral("01/01/1969");
  return e;
}

inline SSVbloc Groupe(qint32 type, const QList<QByteArray>& champs) {
  SSVbloc g;
  g.typegroupe = type;
  g.champ = champs.isEmpty() ? QList<QByteArray>{QByteArray()} : champs;
  g.nbchamps = static_cast<int32_t>(champs.size());
  return g;
}

// A small invoice: identification, practitioner, insured person, recipient,
// one act and the totals, then the end marker.
inline std::vector<SSVbloc> GroupesExemple(qint32 numero) {
  return {Groupe(1110, {QByteArray::number(numero).rightJustified(9, '0'), "1", "202604150000"}),
          Groupe(1120, {"99900011", "4"}),
          Groupe(1130, {"", "2690175123456", "12"}),
          Groupe(1310, {"01", "999", "9999", "01999999", "000"}),
          Groupe(1610, {"0001", "202604150000", "", "C", "", "2650", "", "100", "1"}),
          Groupe(1910, {"0001", "2650", "1855", "795", "", "0"}),
          SSVbloc{}};
}

inline bool MemesGroupes(const std::vector<SSVbloc>& a, const std::vector<SSVbloc>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].typegroupe != b[i].typegroupe || a[i].nbchamps != b[i].nbchamps) return false;
    for (int j = 0; j < a[i].nbchamps; ++j)
      if (a[i].champ[j] != b[i].champ[j]) return false;
  }
  return true;
}

inline QSqlRecord LireEntete(data::BasesDonnees& b, const QString& table, qint32 code) {
  QSqlQuery q = b.executer(QStringLiteral("SELECT * FROM %1 WHERE SDES_CODE = ?").arg(table), {code});
  return q.next() ? q.record() : QSqlRecord();
}

// The counter of stockage_DES placed so that the next number is `suivant`.
inline void PlacerCompteur(data::BasesDonnees& b, qint64 suivant) {
  b.executer(QStringLiteral("UPDATE numfacture SET nofacture = ?"), {suivant - 1});
  if (b.moteur() == data::Moteur::SQLite) {
    b.executer(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'stockage_DES'"));
    b.executer(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('stockage_DES', ?)"), {suivant - 1});
  } else {
    b.executer(QStringLiteral("SELECT setval(pg_get_serial_sequence('stockage_des', 'sdes_code'), ?)"), {suivant - 1});
  }
}

}  // namespace velorand::invoice::test
