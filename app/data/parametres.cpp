#include "data/parametres.h"

namespace velorand::data {

namespace {
QString normaliser(const QString& nom) { return nom.trimmed().toUpper(); }
}  // namespace

QString LireParametre(BasesDonnees& base, QString& nom, const QString& defaut) {
  nom = normaliser(nom);
  try {
    QSqlQuery q = base.executer(QStringLiteral("select valeur from parametres where nom = ?"), {nom});
    if (!q.next()) return defaut;
    return q.value(0).isNull() ? QString() : q.value(0).toString();
  } catch (const Erreur& e) {
    base.journaliser(QStringLiteral("LireParametre %1 : %2").arg(nom, e.description()));
    return defaut;
  }
}

bool EcrireParametre(BasesDonnees& base, QString& nom, QVariant& valeur) {
  nom = normaliser(nom);
  valeur = valeur.isNull() ? QString() : valeur.toString();
  try {
    // One row per name: an insert that meets the name updates it, so two
    // workstations adding the same new name cannot make two rows.
    base.executer(QStringLiteral("insert into parametres (nom, valeur) values (?, ?) "
                                 "on conflict (nom) do update set valeur = excluded.valeur"),
                  {nom, valeur.toString().left(255)});
    return true;
  } catch (const Erreur& e) {
    base.journaliser(QStringLiteral("EcrireParametre %1 : %2").arg(nom, e.description()));
    return false;
  }
}

void MajChampSiDifferent(QSqlRecord& enregistrement, const QString& champ, const QVariant& valeur) {
  const int i = enregistrement.indexOf(champ);
  if (i < 0) throw Erreur(3265, QStringLiteral("Élément non trouvé dans cette collection : ") + champ);
  const QVariant actuel = enregistrement.value(i);
  const QString texteActuel = actuel.isNull() ? QString() : actuel.toString();
  const QString texteNouveau = valeur.isNull() ? QString() : valeur.toString();
  bool okA = false, okN = false;
  const double a = texteActuel.toDouble(&okA), n = texteNouveau.toDouble(&okN);
  const bool egal = (okA && okN) ? a == n : texteActuel == texteNouveau;
  if (!egal) enregistrement.setValue(i, valeur);
}

}  // namespace velorand::data
