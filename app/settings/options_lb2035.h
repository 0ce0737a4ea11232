#pragma once
// The options dialog's accounting-link settings of the current practitioner:
// read from his row of table praticien, the two sets of default values, and
// their save (the row, the practitioner's working copies, then the link's
// registration in the accounting program).

#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

struct ReglagesLb2035 {
  QString chelien, cherecettes, chenoemie, cpterecettese, cptetiersamo, cptetiersmut;
  int lboptccam = 0;  // "Tels quels", "Code Regroupement", "Table de correspondance"
  bool traiterretours = false;  // "Export automatique des RSP"
};

// The current practitioner's (idpscourant) row; none: empty values.
ReglagesLb2035 LireReglagesLb2035(ContexteApplication& ctx);

// "Valeurs par défaut (version Lb2035 >=7.0)" (version7) or "< 7.0": the
// default paths, "9000" for both tiers-payant accounts, the receipts account
// (the nomenclature's for version 7, "7000" for version 6), "Code Regroupement".
void ValeursParDefautLb2035(ContexteApplication& ctx, ReglagesLb2035& r, bool version7);

// The receipts account once the link path names an existing version 7 base;
// none otherwise.
QString CompteNomenclature(ContexteApplication& ctx, const QString& chelien);

// Writes the row and the working copies; with a link path, registers the
// link (ParametrerLienLb2035 with "VELORAND"). Without a current
// practitioner: ErreurBase in French, nothing written.
void EnregistrerReglagesLb2035(ContexteApplication& ctx, const ReglagesLb2035& r);

}  // namespace velorand::settings
