#include "invoice/controle/regles_presta.h"

#include "caresheet/etat_feuille.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "data/regles_actes.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::facturation {
namespace {

QString Texte(const QSqlQuery& q, const char* colonne) {
  const QVariant v = q.value(QString::fromLatin1(colonne));
  return v.isNull() ? QString() : v.toString();
}

// A yes/no mark of prestadiv: a text is "no" when it starts with "N"; a
// number (the yes/no columns) is "no" when it is 0. Null reads as empty: yes.
bool Marque(const QSqlQuery& q, const char* colonne) {
  const QVariant v = q.value(QString::fromLatin1(colonne));
  if (v.isNull()) return true;
  bool numerique = false;
  const double n = v.toString().trimmed().toDouble(&numerique);
  if (numerique) return n != 0;
  return !v.toString().startsWith(u'N');
}

// A flag of prestaqual: true unless 0 (Null reads as 0).
bool Drapeau(const QSqlQuery& q, const char* colonne) {
  const QVariant v = q.value(QString::fromLatin1(colonne));
  if (v.isNull()) return false;
  bool numerique = false;
  const double n = v.toString().trimmed().toDouble(&numerique);
  return numerique ? n != 0 : !v.toString().trimmed().isEmpty();
}

float Simple(const QSqlQuery& q, const char* colonne) {
  const QVariant v = q.value(QString::fromLatin1(colonne));
  return v.isNull() ? 0.0f : static_cast<float>(v.toDouble());
}

// Whole months and whole years from `naissance` to `date`.
int MoisEntiers(const QDate& naissance, const QDate& date) {
  int mois = (date.year() - naissance.year()) * 12 + (date.month() - naissance.month());
  if (date.day() < naissance.day()) --mois;
  return mois;
}

}  // namespace

void ChargerReglesPresta(ContexteApplication& ctx, ReglesPresta& regles, const QString& code) {
  if (code == regles.codePrestaChargee) return;
  regles = ReglesPresta{};
  data::BasesDonnees& b = *ctx.bases;
  {
    QSqlQuery q = data::LignePrestation(b, code);
    if (q.next()) {
      regles.typenomenclature = Texte(q, "typenomenclature");
      regles.groupefonctgeneral = Texte(q, "groupefonctgeneral");
      regles.groupefonctdetail = Texte(q, "groupefonctdetail");
      regles.codageaffine = Texte(q, "codageaffine");
    }
  }
  {
    QSqlQuery q = data::LignePrestadiv(b, code);
    if (!q.next()) return;
    regles.codePrestaChargee = code;
    regles.coefmin = Simple(q, "coefmin");
    regles.coefmax = Simple(q, "coefmax");
    regles.actnatass = Marque(q, "actnatass");
    regles.actnatasm = Marque(q, "actnatasm");
    regles.actnatasat = Marque(q, "actnatasat");
    regles.actnatassmg = Marque(q, "actnatassmg");
    regles.prescription = Marque(q, "prescription");
    regles.coefficient = Marque(q, "coefficient");
    regles.inddepl = Marque(q, "inddepl");
    regles.majnuit = Marque(q, "majnuit");
    regles.SDSMG = Texte(q, "SDSMG");
  }
  QSqlQuery q = b.executer(QStringLiteral("select * from prestaqual where codeprestation = ?"), {code});
  if (!q.next()) {
    regles.codePrestaChargee.clear();
    return;
  }
  regles.assure = Drapeau(q, "assure");
  regles.collateral = Drapeau(q, "collateral");
  regles.Conjoint = Drapeau(q, "Conjoint");
  regles.conjointdivorce = Drapeau(q, "conjointdivorce");
  regles.concubin = Drapeau(q, "concubin");
  regles.conjointsepare = Drapeau(q, "conjointsepare");
  regles.enfant = Drapeau(q, "enfant");
  regles.conjointveuf = Drapeau(q, "conjointveuf");
  regles.autreayantdroit = Drapeau(q, "autreayantdroit");
  regles.deplanp = Drapeau(q, "deplanp");
  regles.exigence = Drapeau(q, "exigence");
  regles.actegratuit = Drapeau(q, "actegratuit");
  regles.entente = Drapeau(q, "entente");
  regles.nonremb = Drapeau(q, "nonremb");
  regles.ageminm = Simple(q, "ageminm");
  regles.agemaxm = Simple(q, "agemaxm");
  regles.agemina = Simple(q, "agemina");
  regles.agemaxa = Simple(q, "agemaxa");
  regles.da = Drapeau(q, "da");
  regles.dm = Drapeau(q, "dm");
  regles.daed = Drapeau(q, "daed");
  regles.dmde = Drapeau(q, "dmde");
}

bool oklimiteagepresta(const ReglesPresta& regles, const QString& code, const QDate& dateActe,
                       const QDate& naissance) {
  if (code != regles.codePrestaChargee || regles.codePrestaChargee.isEmpty()) return true;
  const int mois = MoisEntiers(naissance, dateActe);
  const int ans = mois / 12;
  if (regles.ageminm > 0 && mois < regles.ageminm) return false;
  if (regles.agemaxm > 0 && mois > regles.agemaxm) return false;
  if (regles.agemina > 0 && ans < regles.agemina) return false;
  if (regles.agemaxa > 0 && ans > regles.agemaxa) return false;
  return true;
}

bool QualiteInterditePresta(const ReglesPresta& regles, const QString& qualite) {
  if (regles.codePrestaChargee.isEmpty()) return false;
  bool ok = false;
  const int q = qualite.trimmed().toInt(&ok);
  if (!ok) return false;
  switch (q) {
    case 0: return !regles.assure;
    case 1: return !regles.collateral;
    case 2: return !regles.Conjoint;
    case 3: return !regles.conjointdivorce;
    case 4: return !regles.concubin;
    case 5: return !regles.conjointsepare;
    case 6: return !regles.enfant;
    case 8: return !regles.conjointveuf;
    case 9: return !regles.autreayantdroit;
    default: return false;
  }
}

bool NatureInterditePresta(const ReglesPresta& regles, const facture& f) {
  if (regles.codePrestaChargee.isEmpty()) return false;
  const auto O = [](const QString& v) { return v == QLatin1String("O"); };
  if (O(f.smgfse)) return !regles.actnatassmg;
  if (O(f.matfse)) return !regles.actnatasm;
  if (O(f.acctfse)) return !regles.actnatasat;
  return !regles.actnatass;
}

int LireCoefficientEntente(ContexteApplication& ctx, ActesEntente& actes, const QString& code,
                           const QString& specialite, float coefficient) {
  for (const auto& a : actes)
    if (a.first == code && a.second == coefficient) return 0;
  // The speciality is compared as a number ("01" is 1); one that is no number matches none.
  bool ok = false;
  const int specia = specialite.trimmed().toInt(&ok);
  if (!ok) return 0;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select coefficient from entente where codeprestation = ? and specialite = ? order by id"),
      {code.trimmed(), specia});
  QList<float> coefficients;
  while (q.next()) coefficients << (q.value(0).isNull() ? 0.0f : static_cast<float>(q.value(0).toDouble()));
  int r = 0;
  if (coefficients.contains(coefficient))
    r = -1;
  else if (coefficients.contains(-1.0f))
    r = -2;
  if (r != 0) actes.append({code, coefficient});
  return r;
}

}  // namespace velorand::facturation
