#pragma once
// A practitioner of speciality 01 (category 1) over fresh bases, with empty
// convention and regroupement tables, and CSV files written into the
// workspace in Windows-1252.

#include "rules/complementaires/tests/complementaires_test.h"
#include "common/texte_ansi.h"

#include <QStringList>

#include <map>

namespace velorand::rules::complementaires::test {

class FichiersImport : public FeuilleComplementaire {
 public:
  using FeuilleComplementaire::FeuilleComplementaire;

  // A file of these lines, each ended by CR LF.
  QString Fichier(const QStringList& lignes, const char* nom = "conv.csv") {
    const std::string chemin = b.espace().path(nom);
    QByteArray octets;
    for (const QString& l : lignes) octets += versAnsi(l) + "\r\n";
    velorand::testing::writeFile(chemin, octets.toStdString());
    return QString::fromStdString(chemin);
  }
};

// A convention line of 22 fields: every column empty but those given.
inline QString LigneConv(const std::map<int, const char*>& colonnes, int champs = 22) {
  QStringList c;
  for (int n = 1; n <= champs; ++n) {
    const auto it = colonnes.find(n);
    c << (it == colonnes.end() ? QString() : QString::fromUtf8(it->second));
  }
  return c.join(u';');
}

}  // namespace velorand::rules::complementaires::test
