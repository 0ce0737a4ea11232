#pragma once
// The accounting program's own tables: the link registration, its banks and
// its nomenclature. Version 7 keeps them in Lb2035.mdb, read here as an
// SQLite file through Qt SQL; the version 6 FoxPro tables (beside
// lbfsys.inf) cannot be read here: the registration asks the user to
// register the receipts file by hand, the banks are the program's own.

#include "caresheet/formsoin/listes_paiement.h"

#include <QList>
#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::lb2035 {

// Version 7: a link path ending with "MDB" (any case).
bool EstVersion7(const QString& lien);

// ParametrerLienLb2035: a version 7 link needs no registration (a missing
// file is said); a version 6 one is said missing, or registered by hand (the
// 3027 message). `lien` and `recettes` as typed (Windows-style).
void ParametrerLienLb2035(ContexteApplication& ctx, const QString& lien, const QString& code, const QString& recettes);

// OuvrirConnexionLb2035: the name of an open read-only connection on the
// file, or empty when it cannot be opened (missing, not a base). The caller
// removes it (FermerConnexionLb2035).
QString OuvrirConnexionLb2035(const QString& chemin);
void FermerConnexionLb2035(const QString& connexion);

// ChargerBanquesLb2035: the banks of the accounting program by label, with
// their codes; its messages are its own (the banks read before an error stay).
QList<BanqueLb2035> ChargerBanquesLb2035(ContexteApplication& ctx);

// ChargerNomenclatureLb2035: the receipts account of the nomenclature
// ("7060" for nomenclature 3), "7000" otherwise or on any error.
QString ChargerNomenclatureLb2035(ContexteApplication& ctx, const QString& lien);

}  // namespace velorand::lb2035
