#pragma once
// The document merge (RemplirModeleRTF): a model, an RTF document or a form
// file of the CERFA filler, read byte by byte as Windows-1252 text; every
// "%name" placeholder replaced by a value of the sheet in progress, and the
// acts table rows %ACTESFACTUREnn built from the entry lines.
//
// The values are gathered beforehand (ValeursDocument) so the merge itself
// reads no state: tests give it their own table.

#include "sheet/etat_feuille.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>

namespace velorand::documents {

// What a merge reads.
struct DonneesFusion {
  // Upper-cased placeholder name -> text. A name whose condition failed maps
  // to its own name; a name not in the table is written back "%" + NAME.
  QHash<QString, QString> valeurs;
  // The entry lines and the invoice (ACTES and the acts table); null: none.
  const std::array<sheet::lignesaisie, sheet::DerniereLigne + 1>* saisiefse = nullptr;
  const sheet::facture* facfse = nullptr;
};

// The text of row `numero` of the acts table (cells separated by "\cell",
// the last cell end left to the model) and the model cells it replaces:
// 6, or 0 when no row has that number. `rtf`: cell texts escaped for RTF.
struct LigneActes {
  QString texte;
  int cellules = 0;
};
LigneActes ConstruireLigneActes(int numero, const DonneesFusion& d, bool rtf);

// The entry lines for %ACTES; empty when no line is in use.
QString TexteActes(const DonneesFusion& d, bool rtf);

// A value as an RTF model holds it: "\", "{", "}" escaped, every character
// outside ASCII as \'hh of its Windows-1252 byte.
QString EchapperRTF(const QString& texte);

// The merge of model bytes into document bytes. Raises Erreur (naming the
// model) on a placeholder cut by the end of the model.
QByteArray FusionnerModele(const QByteArray& modele, const DonneesFusion& d, bool rtf, const QString& nomModele);

// RemplirModeleRTF: reads the model, writes the document. The document is
// replaced only when the whole merge succeeded (a temporary file renamed
// into place); any failure raises Erreur naming the model or the document.
// A model whose name ends with ".rtf" gets its values escaped; a form file
// gets them as they are.
void RemplirModeleRTF(const QString& modele, const QString& document, const DonneesFusion& d);

// Formats of the merge, in the workstation's decimal separator.
QString FormatMontant(const Decimal& valeur);        // "######0.00"
QString FormatCoefficient(const Decimal& valeur);    // "###0.0"

}  // namespace velorand::documents
