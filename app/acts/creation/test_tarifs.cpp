#include "acts/creation/test_tarifs.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "data/bases.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::actes {

namespace {

QString N(const char* t) { return QString::fromUtf8(t); }

// Format(x, "000000.00") with the workstation's decimal comma.
QString Nombre(const QVariant& v, int entiers, int decimales) {
  const double d = NZDouble(v);
  QString t = QString::number(std::abs(d), 'f', decimales);
  const int point = decimales > 0 ? t.indexOf(u'.') : t.size();
  if (point < entiers) t.prepend(QString(entiers - point, u'0'));
  if (d < 0) t.prepend(u'-');
  return t.replace(u'.', u',');
}
QString Chiffres(const QVariant& v, int n) { return QString::number(NZEntier(v)).rightJustified(n, u'0'); }

}  // namespace

QString FichierTestTarifs(const ContexteApplication& ctx) { return ctx.espace.log() + N("/testt.txt"); }

QByteArray TexteTarifs(data::BasesDonnees& b) {
  QByteArray sortie;
  auto ligne = [&](const QString& t) { sortie += t.toLatin1() + "\r\n"; };
  QStringList codes;
  QSqlQuery p = b.executer(N("select code from prestations"));
  while (p.next()) codes << NZChaine(p.value(0));
  const QVariant depuis = b.valeurDate(QDate(2006, 1, 1));
  for (const QString& c : codes) {
    QString texte = c + N("  ");
    for (int s = 1; s <= 99; ++s) {
      QSqlQuery q = b.executer(N("select specialite, prix_acte from saisie_actesE where specialite = ? and acte_saisi = ?"),
                               {QString::number(s), c});
      while (q.next()) texte += Chiffres(q.value(0), 2) + u' ' + Nombre(q.value(1), 6, 2) + N("  ");
    }
    ligne(texte);
    ligne(QString());
    texte = c + N("  ");
    for (int s = 1; s <= 99; ++s) {
      QSqlQuery q = b.executer(N("select * from prixprestE where specia = ? and prestation = ? and (debutvalid >= ? or "
                                 "finvalid >= ?) order by id"),
                               {s, c, depuis, depuis});
      while (q.next()) {
        const QSqlRecord r = q.record();
        const QDate debut = data::BasesDonnees::lireDate(r.value(N("debutvalid")));
        ligne(texte + debut.toString(N("dd/MM/yyyy")) + u' ' + Chiffres(r.value(N("specia")), 2) + u' ' +
              NZChaine(r.value(N("Prestation"))) + u' ' + Chiffres(r.value(N("zonetarif")), 2) + N("  ") +
              Nombre(r.value(N("prixconv")), 5, 2) + u' ' + Chiffres(r.value(N("convention")), 1) + u' ' +
              Nombre(r.value(N("majornuit")), 2, 2) + u' ' + Nombre(r.value(N("majordjf")), 2, 2));
        texte.clear();
      }
    }
  }
  return sortie;
}

void TestActes(ContexteApplication& ctx) {
  const QString chemin = FichierTestTarifs(ctx);
  QDir().mkpath(ctx.espace.log());
  const QByteArray texte = TexteTarifs(*ctx.bases);
  QSaveFile f(chemin);
  if (!f.open(QIODevice::WriteOnly) || f.write(texte) != texte.size() || !f.commit())
    throw Erreur(numeros::AccesFichier, QStringLiteral("Écriture impossible du fichier %1 : %2").arg(chemin, f.errorString()));
}

int RecopierTarifsPersonnels(data::BasesDonnees& b, const QString& de, const QString& vers) {
  int ajoutes = -1;
  b.enTransaction([&] {
    ajoutes = -1;
    QList<QSqlRecord> source;
    QSqlQuery q = b.executer(N("select * from saisie_actesE where specialite = ? order by acte_saisi"), {de});
    while (q.next()) source << q.record();
    if (source.isEmpty()) return;
    ajoutes = 0;
    for (QSqlRecord r : source) {
      const QString acte = NZChaine(r.value(N("acte_saisi")));
      if (b.executer(N("select 1 from saisie_actesE where specialite = ? and acte_saisi = ?"), {vers, acte}).next())
        continue;
      r.setValue(N("specialite"), vers);
      QStringList colonnes;
      QVariantList valeurs;
      for (int i = 0; i < r.count(); ++i) {
        colonnes << r.fieldName(i);
        valeurs << r.value(i);
      }
      b.executer(QStringLiteral("insert into saisie_actesE (%1) values (%2)")
                     .arg(colonnes.join(u", "), QStringList(colonnes.size(), N("?")).join(u", ")),
                 valeurs);
      ++ajoutes;
    }
  });
  return ajoutes;
}

}  // namespace velorand::actes
