#include "data/parametres.h"

#include <array>

namespace velorand::data {

namespace {
QString normaliser(const QString& nom) { return nom.trimmed().toUpper(); }

// The read of n names; made once for the short lists a caller asks at every save.
QString TexteLecture(qsizetype n) {
  const auto faire = [](qsizetype k) {
    return QStringLiteral("select nom, valeur from parametres where nom in (%1)")
        .arg(QStringList(k, QStringLiteral("?")).join(u','));
  };
  static const std::array<QString, 9> textes = [&faire] {
    std::array<QString, 9> t;
    for (qsizetype k = 1; k < 9; ++k) t[static_cast<std::size_t>(k)] = faire(k);
    return t;
  }();
  return n > 0 && n < 9 ? textes[static_cast<std::size_t>(n)] : faire(n);
}

// A number's value, not a text that reads as one.
bool estNombre(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}
}  // namespace

QString LireParametre(BasesDonnees& base, QString& nom, const QString& defaut) {
  nom = normaliser(nom);
  try {
    QSqlQuery q = base.executer(QStringLiteral("select valeur from parametres where nom = ?"), {nom});
    if (!q.next()) return defaut;
    return q.value(0).isNull() ? QString() : q.value(0).toString();
  } catch (const Erreur& e) {
    // The default, not an empty text: callers would read an empty rate or ceiling as 0.
    base.journaliser(QStringLiteral("LireParametre %1 : %2").arg(nom, e.description()));
    return defaut;
  }
}

QStringList LireParametres(BasesDonnees& base, const QStringList& noms, const QString& defaut) {
  QStringList normes;
  QVariantList liees;
  for (const QString& n : noms) {
    normes << normaliser(n);
    liees << normes.last();
  }
  QStringList valeurs(normes.size(), defaut);
  if (normes.isEmpty()) return valeurs;
  QList<bool> trouves(normes.size(), false);
  int lignes = 0, rendues = 0;
  try {
    QSqlQuery q = base.executer(TexteLecture(normes.size()), liees);
    while (q.next()) {
      ++lignes;
      const QString nom = q.value(0).toString();
      bool rendue = false;
      for (qsizetype i = 0; i < normes.size(); ++i) {
        if (nom.compare(normes[i], Qt::CaseInsensitive) != 0) continue;
        valeurs[i] = q.value(1).isNull() ? QString() : q.value(1).toString();
        trouves[i] = true;
        rendue = true;
      }
      if (rendue) ++rendues;
    }
  } catch (const Erreur& e) {
    base.journaliser(QStringLiteral("LireParametres %1 : %2").arg(normes.join(u','), e.description()));
    return QStringList(normes.size(), defaut);
  }
  // A row this comparison gives to no name (the engine folds that name's
  // letters otherwise): the names left read one by one, as the engine matches them.
  if (lignes > rendues)
    for (qsizetype i = 0; i < normes.size(); ++i)
      if (!trouves[i]) valeurs[i] = LireParametre(base, normes[i], defaut);
  return valeurs;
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
  // As values: a number against a numeric text compares as numbers; two
  // texts compare as texts ("01" given "1" is a change).
  bool egal = texteActuel == texteNouveau;
  if (!actuel.isNull() && !valeur.isNull() && (estNombre(actuel) || estNombre(valeur))) {
    bool okA = false, okN = false;
    const double a = texteActuel.toDouble(&okA), n = texteNouveau.toDouble(&okN);
    if (okA && okN) egal = a == n;
  }
  if (!egal) enregistrement.setValue(i, valeur);
}

}  // namespace velorand::data
