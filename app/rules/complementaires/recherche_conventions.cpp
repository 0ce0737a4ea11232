/*
 * Finds the conventions that can apply to a beneficiary, by two searches: one for conventions of
 * type RO, one by AMC number and routing criteria. Both first read mutregroup for signatory
 * bodies, use them to select rows of mutuelles4, and hand a non-empty list to one common step that
 * keeps a row silently or opens the choice window. The convention number is both input and output:
 * a number already held is looked for in the list first. The window gives its answer through the
 * shared complementary state.
 */
#include "rules/complementaires/recherche_conventions.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/motif.h"
#include "rules/complementaires/choix_convention.h"
#include "rules/complementaires/contrats.h"
#include "rules/complementaires/conventions.h"
#include "rules/parcours/masques.h"

#include <QSqlRecord>

namespace velorand::rules::complementaires {

namespace {

// Nulls first, then the values, then the key: one order on both engines.
QString Ordre(const char* colonne) {
  // The column name goes into the SQL text itself, so it must be a constant from the code and not
  // a value from outside.
  return QStringLiteral("case when %1 is null then 0 else 1 end, %1").arg(QLatin1String(colonne));
}

// The values are bound in the order of the question marks, so callers must add each one as they
// add its placeholder.
QList<Convention> Lignes(data::BasesDonnees& base, const QString& sql, const QVariantList& valeurs) {
  QList<Convention> r;
  QSqlQuery q = base.executer(sql, valeurs);
  while (q.next()) r << LireConvention(q.record());
  return r;
}

struct Beneficiaire {
  QString regime, caisse, centre;
  bool correspond(const QVariant& critere) const { return parcours::CorrespondAMC(regime, caisse, centre, critere); }
};

// Taking the result R: silently, or through the choice window.
bool Prendre(ContexteApplication& ctx, const QList<Convention>& R, const Beneficiaire& b, bool ro, bool paires,
             const QString& numeroAMC, QString& sortie, qint32& numeroconvention) {
  // R must not be empty: row 0 is read below when the number held is not in the list. Both
  // searches return before this point when they have no rows.
  int courant = 0;
  bool trouve = false;
  for (int i = 0; i < R.size(); ++i)
    if (R[i].numero == numeroconvention) {
      courant = i;
      trouve = true;
      break;
    }
  // At 1, the default, the window is shown even for a single convention. Otherwise a single row is
  // taken silently.
  const long unique = LireEntier(ctx.fichierinilocal, "general", "afficheconventionunique", 1);
  if (trouve || (R.size() < 2 && unique != 1)) {
    if (!ro && !paires) {
      numeroconvention = R[courant].numero;
      return true;
    }
    // Starts at the row already held and goes forward only. With rows 10, 20 and 30 and 20 held,
    // 20 is tried, then 30, but not 10. If none matches, the result is false and the number is
    // left as it was.
    for (int i = courant; i < R.size(); ++i) {
      if (!b.correspond(QVariant(R[i].criteresecondaire))) continue;
      numeroconvention = R[i].numero;
      if (!ro) sortie = R[i].numcontrat.isEmpty() ? numeroAMC : R[i].numcontrat;
      return true;
    }
    return false;
  }
  EtatComplementaires& c = ctx.complementaires;
  // Emptied before the window opens, so that an earlier choice is not read back as the answer to
  // this one.
  c.numeroconventionchoisie = 0;
  c.contratconventionchoisie.clear();
  ChoixConvention choix(ctx);
  const int n = choix.remplirlistecomp(R, ro ? b.regime + b.caisse + b.centre : QString());
  if (ro) {
    // Rows were found but none suits the beneficiary: the result is still true, with number 0.
    // Callers have to test the number as well as the return value.
    if (n == 0) {
      numeroconvention = 0;
      return true;
    }
    // The list can shrink to one row even when R held several, hence this second test of the
    // setting.
    if (n == 1 && LireEntier(ctx.fichierinilocal, "general", "afficheconventionunique", 1) == 0) {
      numeroconvention = choix.numero(0);
      return true;
    }
  }
  MontrerChoixConvention(choix);
  numeroconvention = c.numeroconventionchoisie;
  if (ro) {
    if (numeroconvention == 0) sortie.clear();
  } else {
    // When regroupements were found, a choice without a contract falls back on the AMC number
    // searched with; without them the contract stays empty.
    sortie = !c.contratconventionchoisie.isEmpty() || !paires ? c.contratconventionchoisie : numeroAMC;
  }
  return true;
}

}  // namespace

bool RechercherConventionsRO(ContexteApplication& ctx, const EntreeRecherche& e, QString& noamc,
                             qint32& numeroconvention, int& origine) {
  if (!ctx.bases) return false;
  data::BasesDonnees& base = *ctx.bases;
  const Beneficiaire b{e.regime, e.caisse, e.centre};
  const QString prefixeRegime = PrefixeLikeExact(e.regime);
  // 1. The AMC number to search with.
  QString N;
  if (!noamc.isEmpty()) {
    N = noamc;
  } else if (e.amcCarte.isEmpty() && e.numeroAMC2.isEmpty()) {
    // The LIKE on the regime only narrows the candidates; the full criterion and the contract mask
    // are checked on each row below.
    QSqlQuery q = base.executer(QStringLiteral("select regcaicen, mutnum, noamc from mutcorresp where regcaicen like ? "
                                               "escape '\\' order by ") +
                                    Ordre("regcaicen") + u',' + Ordre("mutnum") + QStringLiteral(", id"),
                                {prefixeRegime});
    int comptes = 0;
    while (q.next()) {
      if (!b.correspond(q.value(0)) || !parcours::MasqueCorrespond(e.contrat, q.value(1))) continue;
      ++comptes;
      N = NZChaine(q.value(2));
    }
    // Two or more matching rows leave the insurer undecided, so nothing is chosen, even if they
    // carry the same number.
    if (comptes > 1) {
      noamc.clear();
      numeroconvention = 0;
      return false;
    }
    // Handed back to the caller as well, and empty when no row matched.
    noamc = N;
  } else {
    N = e.numeroAMC2.left(10);
  }
  // 2. The signatory bodies.
  QStringList organismes;
  if (e.amcCarte.isEmpty()) {
    QString sql = QStringLiteral("select critsec, orgsignataire from mutregroup where (critsec like ? escape '\\' or "
                                 "critsec is null or critsec = '') and typconv = 'RO'");
    QVariantList v{prefixeRegime};
    // Without a number the bodies of every insurer are candidates, and the regime criterion alone
    // sorts them.
    if (!N.isEmpty()) {
      sql += QStringLiteral(" and AMC = ?");
      v << N;
    }
    QSqlQuery q = base.executer(sql + QStringLiteral(" order by ") + Ordre("critsec") + QStringLiteral(", AMC, orgsignataire"), v);
    while (q.next())
      if (b.correspond(q.value(0))) organismes << NZChaine(q.value(1));
    // With neither a number nor a signatory body, the contract itself serves as the number to
    // search with.
    if (N.isEmpty() && organismes.isEmpty()) N = e.contrat;
  } else {
    // The card's number replaces whatever step 1 settled, and no signatory body is looked up for
    // it.
    N = e.amcCarte;
  }
  // 3. The conventions; the speciality is bound as a number: none, no convention.
  const std::optional<int> specialite = e.specialite;
  QList<Convention> R;
  if (specialite) {
    QString sql = QStringLiteral(
        "select * from mutuelles4 where specialite = ? and (presta is null or presta = '') and (typepresta is null or "
        "typepresta = 'M') and (typeconvention is null or typeconvention = '' or typeconvention = 'RO') and "
        "(criteresecondaire is null or criteresecondaire = '' or criteresecondaire like ? escape '\\') and "
        "(conventiongroupee is null");
    QVariantList v{*specialite, prefixeRegime};
    // An empty "in ()" is not valid SQL, so the branch is left out without bodies. Three bodies
    // give "in (?,?,?)", and their values follow the speciality and the regime prefix in v.
    if (!organismes.isEmpty()) {
      sql += QStringLiteral(" or (conventiongroupee = '1' and identsignataire in (%1))")
                 .arg(QStringList(organismes.size(), QStringLiteral("?")).join(u','));
      for (const QString& o : organismes) v << o;
    }
    // An ungrouped row's contract number is matched with the number as a
    // pattern ("*", "?", "#" act, as the table's own engine reads it): the
    // LIKE takes the candidates, the pattern itself decides.
    const data::MotifLike motif = data::TraduireMotif(N);
    sql += QStringLiteral(" or (conventiongroupee = '0'");
    // With no number, ungrouped rows are taken whatever their contract number.
    if (!N.isEmpty()) {
      sql += QStringLiteral(" and numcontrat like ? escape '\\'");
      v << motif.like;
    }
    sql += QStringLiteral(")) order by ") + Ordre("identsignataire") + QStringLiteral(", numero");
    R = Lignes(base, sql, v);
    // Only ungrouped rows are tested again; grouped ones were selected by their signatory body,
    // not by contract number.
    if (!N.isEmpty())
      R.removeIf([&motif](const Convention& c) {
        return c.conventiongroupee == QLatin1String("0") && !motif.correspond(c.numcontrat);
      });
    // 4. The secondary criterion of one row at least must match.
    bool verifie = false;
    if (!R.isEmpty()) {
      // A beneficiary without regime, fund and centre has nothing to compare, so the rows are
      // accepted as they are.
      if ((e.regime + e.caisse + e.centre).isEmpty()) verifie = true;
      // One matching row is enough to keep the whole list, including rows that do not match.
      for (const Convention& c : R)
        if (!verifie && b.correspond(c.critere())) verifie = true;
    }
    // 5. The conventions of the speciality for the regime, whatever the insurer.
    if (!N.isEmpty() && organismes.isEmpty() && !verifie)
      R = Lignes(base,
                 QStringLiteral("select * from mutuelles4 where specialite = ? and (presta is null or presta = '') and "
                                "(typepresta is null or typepresta = '' or typepresta = 'M') and (typeconvention is "
                                "null or typeconvention = '' or typeconvention = 'RO') and criteresecondaire like ? "
                                "escape '\\' order by numero"),
                 {*specialite, prefixeRegime});
  }
  if (R.isEmpty()) {
    noamc.clear();
    numeroconvention = 0;
    return false;
  }
  // Set before the row is taken, so it is 1 even when the next call returns false.
  origine = 1;
  return Prendre(ctx, R, b, true, false, N, noamc, numeroconvention);
}

bool RechercherConventionsAMC(ContexteApplication& ctx, const EntreeRecherche& e, QString& contratsortie,
                              qint32& numeroconvention, int& origine) {
  const QString& amc = e.contrat;
  const QString& k = e.criteres;
  QString T1, T2;
  QStringList codes;
  // The first character tells how the rest is cut. "1AB123" gives type AB and code 123;
  // "2ABCD111222333444" gives types AB and CD and four codes. Other characters than a space take
  // the type from the routing, and an empty text acts as a space. A text that is too short yields
  // empty parts.
  const QChar forme = k.isEmpty() ? u' ' : k.at(0);
  if (forme == u'1') {
    T1 = k.mid(1, 2);
    codes << k.mid(3, 3);
  } else if (forme == u'2') {
    T1 = k.mid(1, 2);
    T2 = k.mid(3, 2);
    codes << k.mid(5, 3) << k.mid(8, 3) << k.mid(11, 3) << k.mid(14, 3);
  } else if (forme != u' ') {
    T1 = e.routage;
  }
  const QString C1 = codes.value(0);
  // Past this test at least one condition exists, so the "where" written below is followed by
  // something.
  if (C1.isEmpty() && T1.isEmpty() && amc.isEmpty()) {
    contratsortie.clear();
    return false;
  }
  if (!ctx.bases) return false;
  data::BasesDonnees& base = *ctx.bases;
  // The regroupements: pairs of signatory body and convention type.
  QString sql = QStringLiteral("select orgsignataire, typconv from mutregroup where");
  QVariantList v;
  if (!C1.isEmpty()) {
    sql += QStringLiteral(" (critsec = ?");
    v << C1;
    // The first code must be present for the others to count; empty ones among them are skipped.
    for (int i = 1; i < codes.size(); ++i)
      if (!codes[i].isEmpty()) {
        sql += QStringLiteral(" or critsec = ?");
        v << codes[i];
      }
    sql += QStringLiteral(" or critsec is null or critsec = '')");
  } else if (!T1.isEmpty()) {
    // With a type but no code, only regroupements without a criterion are kept. This also gives
    // the " and" that follows a condition to join.
    sql += QStringLiteral(" (critsec is null or critsec = '')");
  }
  if (!T1.isEmpty()) {
    if (!T2.isEmpty()) {
      sql += QStringLiteral(" and (typconv = ? or typconv = ?)");
      v << T1 << T2;
    } else {
      sql += QStringLiteral(" and typconv = ?");
      v << T1;
    }
  }
  if (!amc.isEmpty()) {
    // With the AMC number alone, this is the first condition and takes no "and".
    sql += !C1.isEmpty() || !T1.isEmpty() ? QStringLiteral(" and AMC = ?") : QStringLiteral(" AMC = ?");
    v << amc;
  }
  QList<QPair<QString, QString>> paires;
  {
    QSqlQuery q = base.executer(sql + QStringLiteral(" order by ") + Ordre("critsec") + QStringLiteral(", AMC, orgsignataire"), v);
    while (q.next()) paires.append({NZChaine(q.value(0)), NZChaine(q.value(1))});
  }
  // Without a number or a regroupement there is no signatory body to select conventions by.
  if (amc.isEmpty() && paires.isEmpty()) {
    contratsortie.clear();
    return false;
  }
  const std::optional<int> specialite = e.specialite;
  QList<Convention> R;
  if (specialite) {
    sql = QStringLiteral("select * from mutuelles4 where specialite = ? and ");
    v = {*specialite};
    if (!paires.isEmpty()) {
      sql += u'(';
      // Each pair ends with "or" because the AMC number itself follows as the last signatory body.
      // One pair gives "((identsignataire = ? and typeconvention = ?) or identsignataire = ?)".
      for (const auto& [organisme, type] : paires) {
        sql += QStringLiteral("(identsignataire = ? and typeconvention = ?) or ");
        v << organisme << type;
      }
      sql += QStringLiteral("identsignataire = ?)");
    } else {
      sql += QStringLiteral("identsignataire = ?");
    }
    v << amc;
    // The AMC number's own term carries no type, so the type is asked again for the whole group.
    // The parentheses above keep this "and" from binding to the last term only.
    if (!T1.isEmpty()) {
      if (!T2.isEmpty()) {
        sql += QStringLiteral(" and (typeconvention = ? or typeconvention = ?)");
        v << T1 << T2;
      } else {
        sql += QStringLiteral(" and typeconvention = ?");
        v << T1;
      }
    }
    R = Lignes(base, sql + QStringLiteral(" order by numero"), v);
  }
  if (R.isEmpty()) {
    contratsortie.clear();
    return false;
  }
  origine = 2;
  // The flag for pairs decides whether rows are checked against the secondary criterion on the
  // silent path; without regroupements the row is taken unchecked.
  return Prendre(ctx, R, {e.regime, e.caisse, e.centre}, false, !paires.isEmpty(), amc, contratsortie,
                 numeroconvention);
}

bool RechercherConventionsAMC(ContexteApplication& ctx, const QString& numeroAMC, std::optional<int> specialite,
                              QString& contratsortie, qint32& numeroconvention) {
  // With no criteria given, the search rests on the AMC number and the speciality alone; an empty
  // number returns false and clears contratsortie. The origin is not passed on.
  EntreeRecherche e;
  e.contrat = numeroAMC;
  e.specialite = specialite;
  int origine = 0;
  return RechercherConventionsAMC(ctx, e, contratsortie, numeroconvention, origine);
}

}  // namespace velorand::rules::complementaires
