/*
 * Writes a beneficiary's rights as tab-separated lines, gathered in one list and joined at the
 * end. An empty entry in the list becomes a blank line, which is how the titles are set off from
 * their rows. Columns that a card group lacks come out empty, because value() past the end of a
 * list returns an empty string.
 */
#include "caresheet/formsoin/affichage_droits.h"

#include "data/carte_vitale.h"
#include "cards/vitale/dates_carte.h"

#include <QStringList>

namespace velorand::caresheet {

namespace {

const QChar Tab = QLatin1Char('\t');

// An absent date is spelled out here, while the mutual and complementary rows pass theirs straight
// to FormatDateCarte.
QString debut(const QString& champ) {
  return champ.isEmpty() ? QStringLiteral("INDETERMINEE") : cards::FormatDateCarte(champ);
}

QString fin(const QString& champ) {
  return champ.isEmpty() ? QStringLiteral("INDETERMINEE") : QStringLiteral("    ") + cards::FormatDateCarte(champ);
}

}  // namespace

QString TexteDroitsBeneficiaire(const BeneficiaireVitale& b) {
  QStringList l;
  l << QStringLiteral("Etat des périodes de droits assurance obligatoire") << QString();
  for (const QStringList& g : b.perdamo) l << debut(g.value(0)) + Tab + fin(g.value(1));
  l << QString() << QStringLiteral("Etat des couvertures droits assurance obligatoire") << QString();
  for (const PeriodeCouvertureCarte& p : b.percc)
    l << debut(p.debut) + Tab + fin(p.fin) + Tab + p.codeald + Tab + p.codesitu;
  if (!b.perdmut.isEmpty()) {
    l << QString() << QStringLiteral("Etat des périodes de droits mutuelle") << QString();
    for (const QStringList& g : b.perdmut)
      l << cards::FormatDateCarte(g.value(0)) + Tab + cards::FormatDateCarte(g.value(1));
  }
  // The complementary contracts show their own fields only: no dates of
  // another section stand before them.
  if (!b.mutuelles.isEmpty()) {
    l << QString() << QStringLiteral("Etat des  droits mutuelle") << QString();
    for (const QStringList& g : b.mutuelles)
      l << g.value(0) + Tab + g.value(1) + Tab + g.value(2) + Tab + g.value(5);
  }
  if (!b.donneescomp.isEmpty()) {
    l << QString() << QStringLiteral("Etat des droits assurance complémentaire") << QString();
    // The dates are fields 4 and 5 of the group but open the line, ahead of fields 0 and 2.
    for (const QStringList& g : b.donneescomp)
      l << cards::FormatDateCarte(g.value(4)) + Tab + cards::FormatDateCarte(g.value(5)) + Tab + g.value(0) + Tab +
               g.value(2);
  }
  // This box's own line break: line feed, then carriage return.
  return l.join(QStringLiteral("\n\r"));
}

}  // namespace velorand::caresheet
