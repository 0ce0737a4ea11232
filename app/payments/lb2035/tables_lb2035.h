#pragma once
// The accounting program's own tables: the link registration, its banks and
// its nomenclature. Version 7 keeps them in the Jet base Lb2035.mdb, read
// with mdbtools' libmdb (read only: version 7 needs no registration);
// version 6 keeps FoxPro 2.0 tables (lbfpar.dbf, lbfsys.dbf beside
// lbfsys.inf), read and written with shapelib's DBF functions under a lock
// on the table's file, the one the accounting program holds in its session.

#include "caresheet/formsoin/listes_paiement.h"

#include <QList>
#include <QString>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments::lb2035 {

// Version 7: a link path ending with "MDB" (any case).
bool EstVersion7(const QString& lien);

// ParametrerLienLb2035: a version 7 link needs no registration (a missing
// file is said); a version 6 one is said missing, or registered in lbfpar:
// the row of `code` gets the receipts path (asked before replacing another),
// or is added. The table's file is locked for the whole registration (held
// by the accounting program: "Une session d'LB2035 est ouverte !") and
// copied to lbfpar.bak beside it before it is written. `lien` and
// `recettes` as typed (Windows-style). Its messages are its own.
void ParametrerLienLb2035(ContexteApplication& ctx, const QString& lien, const QString& code, const QString& recettes);

// OuvrirConnexionLb2035: the Jet base at `chemin` opened for reading;
// ouverte() false when it cannot be opened (missing, not a Jet base).
class ConnexionLb2035 {
 public:
  explicit ConnexionLb2035(const QString& chemin);
  ~ConnexionLb2035();
  ConnexionLb2035(const ConnexionLb2035&) = delete;
  ConnexionLb2035& operator=(const ConnexionLb2035&) = delete;
  bool ouverte() const { return mdb_ != nullptr; }
  // The rows of `table` in stored order, the values of `colonnes` (any
  // case) as text, a Null as empty. Raises ErreurLb2035 naming a missing
  // table or column.
  QList<QStringList> lignes(const QString& table, const QStringList& colonnes) const;

 private:
  void* mdb_ = nullptr;
};

// ChargerBanquesLb2035: the banks of the accounting program by label, with
// their codes; its messages are its own (the banks read before an error stay).
QList<caresheet::BanqueLb2035> ChargerBanquesLb2035(ContexteApplication& ctx);

// ChargerNomenclatureLb2035: the receipts account of the nomenclature
// ("7060" for nomenclature 3), "7000" otherwise or on any error.
QString ChargerNomenclatureLb2035(ContexteApplication& ctx, const QString& lien);

}  // namespace velorand::payments::lb2035
