#include "pricing/taux_tables.h"

#include "data/bases.h"
#include "data/regles_actes.h"
#include "pricing/lignes_datees.h"

#include <QSqlRecord>

#include <cmath>

namespace velorand::pricing {

namespace {

bool vide(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// A text column compared exactly (case included); Null equals nothing.
bool egal(const QVariant& v, const QString& texte) { return !v.isNull() && v.toString() == texte; }

}  // namespace

bool LirePourcentage(const QVariant& valeur, int& pourcentage) {
  if (valeur.isNull()) return false;
  bool ok = false;
  const double d = valeur.toDouble(&ok);
  if (!ok || !std::isfinite(d) || std::fabs(d) > 32767.0) return false;
  pourcentage = static_cast<int>(std::nearbyint(d));
  return true;
}

int ChercherTauxRemboursement(data::BasesDonnees& bases, DemandeTaux& d) {
  QString code = d.couverture;
  if (code.startsWith(u'4') || code.startsWith(u'5') || code.startsWith(u'6')) code = QStringLiteral("0") + code.right(4);
  if (d.regime == 7 && d.couverture.mid(1, 2) == QLatin1String("01")) d.regime = 99;

  const QString categorie = d.categorie.trimmed();
  code = code.trimmed();
  // Rows in the order they were delivered (the table's key): the answer of
  // several general rows is the last one, the same on every engine. Every
  // period of the key is read, the date's chosen: a sheet's lines of several
  // dates share the read. The regime's rows when it has some, else those of
  // every regime: one read of every regime's rows, the regime's marked by the
  // engine's own comparison in a first column.
  std::vector<QVariantList> toutes, duRegime;
  for (QVariantList& ligne :
       LignesValides(bases,
                     QStringLiteral("select (regimepat = ?), ald, accident, prest, tauxremb, justifexo, debutvalid, "
                                    "finvalid from tauremb1 where typeps = ? and codecouverture = ? order by id"),
                     {d.regime, categorie, code}, d.dateDroits)) {
    const bool regime = ConditionVraie(ligne.front());
    ligne.removeFirst();
    if (regime) duRegime.push_back(ligne);
    toutes.push_back(std::move(ligne));
  }
  const std::vector<QVariantList>& lignes = d.regime != 99 && !duRegime.empty() ? duRegime : toutes;
  PaireTaux defaut;
  for (const QVariantList& ligne : lignes) {
    const QVariant ald = ligne[0], accident = ligne[1], prest = ligne[2];
    if (!vide(ald) && !egal(ald, d.ald)) continue;
    bool prise = false;
    if (vide(accident)) {
      if (vide(prest)) {
        int t = 0, j = 0;
        if (LirePourcentage(ligne[3], t) && LirePourcentage(ligne[4], j))
          defaut = {t, j};
        else
          defaut = {};
        d.taux = defaut.taux;
        d.justification = defaut.justification;
        continue;
      }
      prise = egal(prest, d.acte);
    } else if (egal(accident, d.accident)) {
      prise = vide(prest) || egal(prest, d.acte);
    }
    if (!prise) continue;
    int t = 0, j = 0;
    if (!LirePourcentage(ligne[3], t) || !LirePourcentage(ligne[4], j)) {
      d.taux = 0;
      d.justification = 0;
      return -10;
    }
    d.taux = t;
    d.justification = j;
    return 1;
  }
  if (defaut.taux < 0 && defaut.justification < 0) {
    d.taux = 0;
    d.justification = 0;
    return -8;
  }
  d.taux = defaut.taux;
  d.justification = defaut.justification;
  return 1;
}

int TauxTousRegimes(data::BasesDonnees& bases, DemandeTaux& demande) {
  DemandeTaux copie = demande;
  copie.regime = 99;
  const int statut = ChercherTauxRemboursement(bases, copie);
  demande.taux = copie.taux;
  demande.justification = copie.justification;
  return statut;
}

int TauxTheoriqueRGA(data::BasesDonnees& bases, const QString& acte, int& taux, int& justification) {
  QSqlQuery q = data::LignePrestadiv(bases, acte.trimmed());
  justification = 0;
  taux = 0;
  if (!q.next()) return -8;
  int t = 0;
  if (!LirePourcentage(q.value(QStringLiteral("trtheorRGA")), t)) return -8;
  taux = t;
  return 1;
}

bool SpecialiteDansListeT20X(data::BasesDonnees& bases, int liste, int specialite) {
  QSqlQuery q = bases.executer(QStringLiteral("select 1 from T20X where notable = ? and specia = ?"), {liste, specialite});
  return q.next();
}

bool ActeDansListeT21X(data::BasesDonnees& bases, int liste, const QString& acte) {
  QSqlQuery q = bases.executer(QStringLiteral("select 1 from T21X where notable = ? and presta = ?"), {liste, acte});
  return q.next();
}

int RegimeDuCodeCouverture(const QString& couverture) {
  const QString deux = couverture.mid(1, 2);
  int i = 0;
  while (i < deux.size() && deux[i] == u' ') ++i;
  int n = 0;
  for (; i < deux.size() && deux[i].isDigit() && deux[i].unicode() < 128; ++i) n = n * 10 + deux[i].digitValue();
  return n;
}

}  // namespace velorand::pricing
