/*
 * Keeps individual contract rows of mutuelles4 in line with fixed values. One function looks a row
 * up by contract number, typepresta and presta, then leaves it, corrects its contract type or
 * inserts it; a second one runs a fixed list through it and counts the outcomes. The third stores
 * that list run as a callback in the shared services, so that the import rules can call it. None
 * of them opens a transaction, so the caller decides what is undone together.
 */
#include "settings/refupdate/contrats.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "data/bases.h"
#include "rules/imports/conventions_csv.h"

#include <QSqlQuery>

namespace velorand::settings::refupdate {

namespace {
// Compared exactly: an empty presta is not the base row and goes through the plain equality test.
const QString kBaseRow = QStringLiteral("    ");
}

IssueContrat MajContratPresta(data::BasesDonnees& b, const QString& table, const QString& numcontrat, const QString& typepresta,
                      const QString& presta, int typecontrat) {
  // The table name goes into the statement: only the one contract table.
  if (table.compare(QLatin1String("mutuelles4"), Qt::CaseInsensitive) != 0)
    throw Erreur(5, QStringLiteral("Table de contrats inconnue : %1").arg(table));
  // The chop mirrors the rtrim of the query, so "R   " finds "R" but "       R" stays a different
  // contract.
  QString numero = numcontrat;
  while (numero.endsWith(QLatin1Char(' '))) numero.chop(1);
  const bool ligneDeBase = presta == kBaseRow;
  // Both forms hold exactly one placeholder, so the same three bound values serve either.
  const QString condition = ligneDeBase ? QStringLiteral("(presta is null or presta = ?)") : QStringLiteral("presta = ?");
  QSqlQuery q = b.executer(QStringLiteral("select numero, typecontrat from mutuelles4 where rtrim(numcontrat) = ? and "
                                          "typepresta = ? and ") +
                               condition + QStringLiteral(" order by numero"),
                           {numero, typepresta, presta});
  if (q.next()) {
    // Both values are copied out before finish(), after which the query can no longer be read.
    const QVariant actuel = q.value(1);
    const QVariant cle = q.value(0);
    q.finish();
    // A Null contract type is left alone and reported as unchanged, not filled in.
    if (actuel.isNull() || actuel.toInt() == typecontrat) return IssueContrat::Inchange;
    b.executer(QStringLiteral("update mutuelles4 set typecontrat = ? where numero = ?"), {typecontrat, cle});
    return IssueContrat::Corrige;
  }
  q.finish();
  QStringList colonnes{QStringLiteral("numcontrat"), QStringLiteral("typecontrat"), QStringLiteral("typepresta")};
  // The number is stored as received, trailing blanks included; only the lookup uses the chopped
  // form.
  QVariantList valeurs{numcontrat, typecontrat, typepresta};
  // The second rule pair is for contract 75500017 and for presta starting with FD or equal to FPC
  // or FPO. So "99999997", "D", "FDA" gets stnrpres 1 and nrres 100 besides stmalpres 3 and
  // malpres 100, whereas its base row gets only the last two.
  bool secondeRegle = numcontrat == QLatin1String("75500017");
  if (!ligneDeBase) {
    colonnes << QStringLiteral("presta");
    valeurs << presta.trimmed();
    if (presta.left(2) == QLatin1String("FD") || presta == QLatin1String("FPC") || presta == QLatin1String("FPO"))
      secondeRegle = true;
  }
  if (secondeRegle) {
    colonnes << QStringLiteral("stnrpres") << QStringLiteral("nrres");
    valeurs << 1 << 100;
  }
  colonnes << QStringLiteral("stmalpres") << QStringLiteral("malpres");
  valeurs << 3 << 100;
  QStringList marques;
  for (qsizetype i = 0; i < colonnes.size(); ++i) marques << QStringLiteral("?");
  b.executer(QStringLiteral("insert into mutuelles4 (%1) values (%2)").arg(colonnes.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
             valeurs);
  return IssueContrat::Ajoute;
}

BilanContrats MajContratsSpeciaux(data::BasesDonnees& b) {
  struct Special {
    const char* numcontrat;
    const char* typepresta;
    const char* presta;
    int typecontrat;
  };
  static const Special kSpeciaux[] = {
      {"88888888", "D", "    ", 89}, {"88888888", "M", "    ", 89}, {"99999997", "D", "    ", 89},
      {"99999997", "M", "    ", 89}, {"       R", "M", "    ", 89}, {"       M", "M", "    ", 89},
      {"99999997", "D", "FDA", 89},   {"99999997", "D", "FDC", 89},  {"99999997", "D", "FDO", 89},
      {"99999997", "D", "FDR", 89},   {"99999997", "D", "FPC", 89},  {"99999997", "D", "FPO", 89},
      {"M", "M", "", 0},              {"M", "D", "", 0},             {"R", "M", "", 0},
      {"R", "D", "", 0},              {"75500017", "M", "", 0},      {"75500017", "D", "", 0},
  };
  BilanContrats bilan;
  for (const Special& s : kSpeciaux) {
    const IssueContrat issue = MajContratPresta(b, QStringLiteral("mutuelles4"), QString::fromLatin1(s.numcontrat),
                                                QString::fromLatin1(s.typepresta), QString::fromLatin1(s.presta), s.typecontrat);
    // Unchanged rows count in neither total, so a second run over an untouched table returns 0 and
    // 0.
    if (issue == IssueContrat::Ajoute) ++bilan.ajoutes;
    if (issue == IssueContrat::Corrige) ++bilan.corriges;
  }
  return bilan;
}

void BrancherContratsSpeciaux(ServicesAires& services) {
  // The callback drops the counts and captures nothing, so it has no lifetime tie to this call.
  services.regles.contratsSpeciaux = [](data::BasesDonnees& b) { MajContratsSpeciaux(b); };
}

}  // namespace velorand::settings::refupdate
