/*
 * Lays out list views and fills them with query rows, following column definitions kept in INI
 * files. InitialiserListe loads the definition, copying its section from VLlistes.ini when the
 * local INI has none, and builds the columns; RemplirListe then turns records into items. Both go
 * through ColonneEnPosition, which maps a display position to a column number, so cells and
 * headers agree. RemplirListe does not load the definition it is given, so InitialiserListe has to
 * come first.
 */
#include "common/listes.h"

#include "common/contexte.h"
#include "common/profil.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>

namespace velorand::printing {

namespace {

QString Section(const QString& forme) { return forme + QStringLiteral("_liste"); }

// The column number goes between prefix and suffix: "cols", 2 and "1" give cols21.
QByteArray Cle(const char* racine, int i, const char* suite = "") {
  return QByteArray(racine) + QByteArray::number(i) + suite;
}

// Prefix and suffix of the keys copied for a column. InitialiserListe reads the same names, so a
// key added there needs an entry here or it stays behind in VLlistes.ini.
const char* const Cles[][2] = {{"colaff", ""}, {"colt", ""}, {"colw", ""}, {"cola", ""},
                               {"c", ""},      {"cols", "1"}, {"cols", "2"}, {"f", ""}};

// The program's number patterns ("##0", "####0.00"): digits and decimals.
QString Formater(const QVariant& v, const QString& format) {
  if (format.isEmpty()) return v.toString();
  if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
    const QDate d = v.toDate();
    // In Qt formats mm means minutes and MM the month, so dd/mm/yyyy becomes dd/MM/yyyy before
    // use.
    return d.toString(QString(format).replace(QStringLiteral("mm"), QStringLiteral("MM")));
  }
  bool ok = false;
  const double x = v.toString().toDouble(&ok);
  if (!ok) return v.toString();
  const qsizetype point = format.indexOf(u'.');
  // The decimals are the characters after the point: "####0.00" has 8 characters with the point at
  // index 5, so 8 - 5 - 1 = 2.
  const int decimales = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(x, 'f', decimales);
}

int LireColnb(const QString& ini, const QString& section, long defaut) {
  return static_cast<int>(LireEntier(ini, section.toUtf8().constData(), "colnb", defaut));
}

}  // namespace

int CopierDefinitionListe(ContexteApplication& ctx, const QString& section, const QString& iniCible) {
  const QString source = QDir(ctx.espace.racine).filePath(QStringLiteral("VLlistes.ini"));
  const QByteArray s = section.toUtf8();
  const int n = static_cast<int>(LireEntier(source, s.constData(), "colnb", 0));
  if (n > 0) {
    EcrireTexte(iniCible, s.constData(), "colnb", QString::number(n));
    for (int i = 1; i <= n; ++i)
      for (const auto& c : Cles) {
        const QByteArray cle = Cle(c[0], i, c[1]);
        const QString v = LireTexte(source, s.constData(), cle.constData());
        // Empty values are not written, so the later read falls back on its own defaults.
        if (!v.isEmpty()) EcrireTexte(iniCible, s.constData(), cle.constData(), v);
      }
    if (ctx.listes.derniereSectionAbsente == section) ctx.listes.derniereSectionAbsente.clear();
    return 0;
  }
  // Only the last missing section is remembered, so two missing ones asked for in turn bring the
  // message back each time.
  if (section != ctx.listes.derniereSectionAbsente) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Affichage de la liste impossible : \nSection [") + section +
                              QStringLiteral("] absente du fichier de définition \n") +
                              QDir::toNativeSeparators(source) + QStringLiteral("\nContactez le service technique"),
                          Dialogues::Icone::Aucune);
    ctx.listes.derniereSectionAbsente = section;
  }
  return -1;
}

// Columns are numbered from 1; entry 0 of position is skipped because it holds the count. When two
// columns claim the same position, the lower number wins.
int ColonneEnPosition(const DefinitionListe& d, int position) {
  if (d.nombre == 0) return 0;
  for (int i = 1; i <= d.nombre; ++i)
    if (d.position[static_cast<size_t>(i)] == position) return i;
  return -1;
}

DefinitionListe& DefinitionDe(ContexteApplication& ctx, const QString& forme) {
  for (auto& [nom, d] : ctx.listes.definitions)
    if (nom == forme) return d;
  ctx.listes.definitions.emplace_back(forme, DefinitionListe{});
  return ctx.listes.definitions.back().second;
}

int AjusterLargeursColonnes(const DefinitionListe& d, VueListe& vue) {
  for (int p = 1; p <= d.nombre && p <= vue.colonnes.size(); ++p) {
    const int i = ColonneEnPosition(d, p);
    // Widths are thousandths of the view: 250 in a view of 9000 twips gives 9000 * 250 / 1000 =
    // 2250. The product is taken in 64 bits so that it cannot overflow before the division.
    if (i > 0) vue.colonnes[p - 1].largeur = static_cast<int>(static_cast<qint64>(vue.largeur) * d.largeur[static_cast<size_t>(i)] / 1000);
  }
  return 0;
}

int InitialiserListe(ContexteApplication& ctx, DefinitionListe& d, const QString& forme, VueListe& vue) {
  vue.elements.clear();
  vue.colonnes.clear();
  const QString ini = ctx.fichierinilocal;
  const QString section = Section(forme);
  int n = LireColnb(ini, section, 0);
  if (n == 0) {
    // On failure the view stays without columns or items, and d is left as it was.
    if (CopierDefinitionListe(ctx, section, ini) < 0) return -1;
    n = LireColnb(ini, section, 1);
  }
  // The definition is read again only when the column count differs from the one held; other
  // changes under the same count leave d as it is.
  if (n != d.nombre) {
    const QByteArray s = section.toUtf8();
    d = DefinitionListe{};
    d.nombre = n;
    // One extra entry lets the arrays be indexed directly by column number.
    const size_t taille = static_cast<size_t>(n) + 1;
    d.position.assign(taille, 0);
    d.largeur.assign(taille, 0);
    d.alignement.assign(taille, 0);
    for (QStringList* l : {&d.titre, &d.cols1, &d.cols2, &d.champ, &d.format}) *l = QStringList(static_cast<qsizetype>(taille));
    d.position[0] = n;
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<size_t>(i);
      d.position[k] = static_cast<int>(LireEntier(ini, s.constData(), Cle("colaff", i).constData(), i));
      d.titre[i] = LireTexte(ini, s.constData(), Cle("colt", i).constData());
      d.largeur[k] = static_cast<int>(LireEntier(ini, s.constData(), Cle("colw", i).constData(), 100));
      d.alignement[k] = static_cast<int>(LireEntier(ini, s.constData(), Cle("cola", i).constData(), 0));
      d.champ[i] = LireTexte(ini, s.constData(), Cle("c", i).constData());
      // The field name must be read first, since it is the default here.
      d.cols1[i] = LireTexte(ini, s.constData(), Cle("cols", i, "1").constData(), d.champ[i]);
      d.cols2[i] = LireTexte(ini, s.constData(), Cle("cols", i, "2").constData());
      d.format[i] = LireTexte(ini, s.constData(), Cle("f", i).constData());
    }
  }
  for (int p = 1; p <= n; ++p) {
    ColonneVue c;
    // A position no column claims still gets a blank column, which keeps view index p - 1 in step
    // with position p.
    const int i = ColonneEnPosition(d, p);
    if (i > 0) {
      c.titre = d.titre[i];
      c.alignement = d.alignement[static_cast<size_t>(i)];
    }
    vue.colonnes.append(c);
  }
  AjusterLargeursColonnes(d, vue);
  return 0;
}

int RemplirListe(ContexteApplication& ctx, DefinitionListe& d, const QString& forme, VueListe& vue, QSqlQuery& q,
                 const std::function<void(const QSqlRecord&)>& parLigne,
                 const std::function<bool(const QSqlRecord&)>& garder) {
  const QString section = Section(forme);
  int compteur = 0;
  // A query already on a row starts there; calling next() would skip that row.
  if (q.at() < 0) q.next();
  for (; q.isValid(); q.next()) {
    // Rejected rows are left before the counter moves, so row numbers have no gaps.
    if (garder && !garder(q.record())) continue;
    ++compteur;
    if (LireColnb(ctx.fichierinilocal, section, 0) == 0) {
      CopierDefinitionListe(ctx, section, ctx.fichierinilocal);
      LireColnb(ctx.fichierinilocal, section, 1);
    }
    const QSqlRecord r = q.record();
    QStringList element;
    // Cells follow the headers: at position p the column whose colaff is p.
    for (int p = 1; p <= d.nombre; ++p) {
      const int i = ColonneEnPosition(d, p);
      const QString champ = i > 0 ? d.champ[i] : QString();
      QString cellule;
      if (champ.isEmpty()) {
      } else if (p == 1 && champ == QStringLiteral("numéroligne")) {
        cellule = QString::number(compteur);
      } else if (r.indexOf(champ) >= 0) {
        const QVariant v = r.value(champ);
        const bool date = r.field(champ).metaType().id() == QMetaType::QDate ||
                          r.field(champ).metaType().id() == QMetaType::QDateTime;
        if (v.isNull() || v.toString().isEmpty()) cellule.clear();
        else cellule = date && d.format[i].isEmpty() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : Formater(v, d.format[i]);
      }
      element << cellule;
    }
    // Items are added after those already present, and parLigne runs once the new one is last in
    // the list.
    vue.elements.append(element);
    if (parLigne) parLigne(r);
  }
  return compteur;
}

}  // namespace velorand::printing
