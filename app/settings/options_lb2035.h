#pragma once
// The options dialog's link tabs: the accounting-link settings of the
// practitioner chosen in the tab's list (his row of table praticien), the
// two sets of default values, their save (the link's registration in the
// accounting program, then the fields that changed); and the practice
// program's two paths.

#include <QList>
#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

struct ReglagesLb2035 {
  QString chelien, chelb, cherecettes, chenoemie, prefixe, cpterecettese, cptetiersamo, cptetiersmut;
  int lboptccam = 0;  // "Tels quels", "Code Regroupement", "Table de correspondance"
  bool traiterretours = false;  // "Export automatique des RSP"
};

// One entry of a tab's practitioner list: his name and IdPS.
struct EntreePraticien {
  QString nom;
  qint32 idps = 0;
};
// Every practitioner row, in IdPS order; avecNom: only those with a name.
QList<EntreePraticien> ListePraticiens(ContexteApplication& ctx, bool avecNom);
// The entry of the practitioner working: the last one bearing the card's
// name; without a card name, his own row; -1: none.
int EntreeDuPraticienCourant(ContexteApplication& ctx, const QList<EntreePraticien>& liste);

// The practitioner's row; none: empty values. The accounts show as whole
// numbers, 0 as an empty box.
ReglagesLb2035 LireReglagesLb2035(ContexteApplication& ctx, qint32 idps);

// "Valeurs par défaut (version Lb2035 >=7.0)" (version7) or "< 7.0": the
// default paths, "9000" for both tiers-payant accounts, the receipts account
// (the nomenclature's for version 7, "7000" for version 6), "Code Regroupement".
void ValeursParDefautLb2035(ContexteApplication& ctx, ReglagesLb2035& r, bool version7);

// The receipts account once the link path names an existing version 7 base;
// none otherwise.
QString CompteNomenclature(ContexteApplication& ctx, const QString& chelien);

// With a link path, registers the link (ParametrerLienLb2035 with
// "VELORAND"); then writes the fields that differ from the row (an empty
// account box over a stored 0 leaves it), the export flag always. The current
// practitioner's working copies are left: read again at his next
// identification. No such row: nothing.
void EnregistrerReglagesLb2035(ContexteApplication& ctx, qint32 idps, const ReglagesLb2035& r);

// The practice program's INI file and link file of a practitioner.
struct LienOrvomed {
  QString chefini, cheflien;
};
LienOrvomed LireLienOrvomed(ContexteApplication& ctx, qint32 idps);
void EnregistrerLienOrvomed(ContexteApplication& ctx, qint32 idps, const LienOrvomed& l);

}  // namespace velorand::settings
