#include "transmission/boites/commun.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/profil.h"
#include "data/bases.h"

#include <QLocale>
#include <QSqlQuery>

namespace velorand::transmission::boites {

QVariant Champ(const QSqlRecord& r, const char* nom) {
  const int i = r.indexOf(QLatin1String(nom));
  return i < 0 ? QVariant() : r.value(i);
}

QString Texte(const QSqlRecord& r, const char* nom) {
  const QVariant v = Champ(r, nom);
  if (v.isNull()) return {};
  QString t = v.toString();
  while (t.endsWith(u' ')) t.chop(1);
  return t;
}

qint64 Entier(const QSqlRecord& r, const char* nom) { return Champ(r, nom).toLongLong(); }

bool Vrai(const QSqlRecord& r, const char* nom) { return EstOui(Champ(r, nom)); }

Geometrie LireGeometrie(const QString& ini, const char* section, const Geometrie& defaut) {
  Geometrie g;
  g.largeur = static_cast<int>(LireEntier(ini, section, "width", defaut.largeur));
  g.hauteur = static_cast<int>(LireEntier(ini, section, "height", defaut.hauteur));
  g.haut = static_cast<int>(LireEntier(ini, section, "top", defaut.haut));
  g.gauche = static_cast<int>(LireEntier(ini, section, "left", defaut.gauche));
  return g;
}

void EcrireGeometrie(const QString& ini, const char* section, const Geometrie& g) {
  EcrireTexte(ini, section, "width", QString::number(g.largeur));
  EcrireTexte(ini, section, "height", QString::number(g.hauteur));
  EcrireTexte(ini, section, "top", QString::number(g.haut));
  EcrireTexte(ini, section, "left", QString::number(g.gauche));
}

std::vector<int> LireLargeurs(const QString& ini, const char* section, const std::vector<int>& defauts) {
  std::vector<int> l;
  for (size_t i = 0; i < defauts.size(); ++i) {
    const QByteArray cle = QByteArray("col") + QByteArray::number(static_cast<int>(i) + 1) + "width";
    l.push_back(static_cast<int>(LireEntier(ini, section, cle.constData(), defauts[i])));
  }
  return l;
}

void EcrireLargeurs(const QString& ini, const char* section, const std::vector<int>& largeurs) {
  for (size_t i = 0; i < largeurs.size(); ++i) {
    const QByteArray cle = QByteArray("col") + QByteArray::number(static_cast<int>(i) + 1) + "width";
    EcrireTexte(ini, section, cle.constData(), QString::number(largeurs[i]));
  }
}

Geometrie TailleAuMoins(Geometrie g) {
  g.largeur = std::max(g.largeur, LargeurMinimale);
  g.hauteur = std::max(g.hauteur, HauteurMinimale);
  return g;
}

QString MarqueFlux(const QString& regroupfic, const QString& typeflux) {
  if (regroupfic.size() >= 24) {
    const QString c = regroupfic.mid(23, 1).toUpper();
    if (c == u"D" || c == u"T") return c;
  }
  if (typeflux == u"D" || typeflux == u"T") return typeflux;
  return {};
}

NumeroLotTape LireNumeroLot(QString saisie) {
  EnleveQuotes(saisie);
  return {NombreEnTete(saisie), saisie.toUpper()};
}

QString DateGenerale(const QDateTime& d) {
  if (!d.isValid()) return {};
  if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("dd/MM/yyyy"));
  return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString DateLongue(const QDate& d) {
  return d.isValid() ? QLocale(QLocale::French, QLocale::France).toString(d, QStringLiteral("dddd d MMMM yyyy")) : QString();
}

QString CelluleDate(const QVariant& v) {
  if (v.isNull()) return {};
  return DateGenerale(data::BasesDonnees::lireDateHeure(v));
}

TexteSQL FiltrePrefixe(const QString& colonne, QString saisie) {
  EnleveQuotes(saisie);
  QString motif = saisie;
  motif.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
  return TexteSQL(QStringLiteral("(UPPER(%1) LIKE UPPER(?) ESCAPE '\\')").arg(colonne), {motif + u'%'});
}

void ChargerJeu(ContexteApplication& ctx, JeuEnregistrements& jeu, const TexteSQL& sql) {
  QSqlQuery q = ctx.bases->executer(sql.texte, sql.valeurs);
  JeuEnregistrements nouveau;
  while (q.next()) nouveau.ajouter(q.record());
  jeu = std::move(nouveau);
}

}  // namespace velorand::transmission::boites
