#pragma once
// The contract-row upsert of the convention table: a contract row added with
// the fixed rule values when it is missing, only its contract type corrected
// when it is there.

#include <QString>

namespace velorand {
struct ServicesAires;
}

namespace velorand::data {
class BasesDonnees;
}

namespace velorand::settings::refupdate {

// presta "    " (four blanks) names the contract's base row (presta Null or
// four blanks); any other value is matched exactly and stored trimmed. The
// contract number is compared without its trailing blanks (leading blanks
// count). table: "mutuelles4" only.
enum class IssueContrat { Inchange, Ajoute, Corrige };
IssueContrat MajContratPresta(data::BasesDonnees& bases, const QString& table, const QString& numcontrat,
                      const QString& typepresta, const QString& presta, int typecontrat);

// The eighteen special contract rows (CMU, AME, "R" and "M" contracts), in
// their order, through MajContratPresta: the rows added and those corrected.
struct BilanContrats {
  int ajoutes = 0, corriges = 0;
};
BilanContrats MajContratsSpeciaux(data::BasesDonnees& bases);

// Gives the normed convention import (complementaires::MajConventionsCSV)
// these rows for an empty table (services.regles.contratsSpeciaux): the program at start-up.
void BrancherContratsSpeciaux(ServicesAires& services);

}  // namespace velorand::settings::refupdate
