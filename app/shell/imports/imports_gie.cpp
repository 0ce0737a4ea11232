/*
 * Reads a CSV file wholly into memory, keeps one row per key, and only then empties and refills
 * the table within one transaction, when enough lines were accepted. The two importers share the
 * splitting into fields, the detection of cut labels and the closing messages. They differ on bad
 * lines, as one asks the caller and the other skips them silently, and on duplicates, as one keeps
 * the first line of a key and the other the last. The outcome travels in a ResultatImport, whose
 * recharge flag tells whether the table was replaced.
 */
#include "shell/imports/imports_gie.h"

#include "common/erreur.h"
#include "common/lecture_import.h"
#include "data/parametres.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>

namespace velorand::shell::imports {

namespace {

const QString kTitreErreur = QStringLiteral("Velorand");
// Joins of the closing messages: a line feed then a carriage return.
const QString kLFCR = QStringLiteral("\n\r");

// Both importers end with this text whenever the table was not replaced, whether too few lines
// were accepted or the reading was stopped.
QString echec() {
  return QStringLiteral("ATTENTION") + kLFCR + QStringLiteral(" La table n'a pas été rechargée ") + kLFCR +
         QStringLiteral("Vérifiez le fichier");
}

// Splits at every ";" and then drops the quotes, so quotes do not protect a separator: "a;b" in
// quotes gives the two fields a and b. texteAuDela exists to notice the surplus this leaves.
QStringList champs(const QString& ligne) {
  QStringList c = ligne.split(QLatin1Char(';'));
  for (QString& x : c) x.remove(QLatin1Char('"'));
  return c;
}

// A whole number that a 32-bit integer holds; blanks around it are allowed.
std::optional<qint32> nombre(const QString& texte) {
  bool ok = false;
  const qlonglong v = texte.trimmed().toLongLong(&ok);
  // Parsing in 64 bits first lets a value such as 3000000000 be refused here instead of wrapping
  // round in the cast.
  if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return std::nullopt;
  return static_cast<qint32>(v);
}

// A missing number becomes a null variant of type int, so it stays distinct from a real 0.
QVariant entier(const std::optional<qint32>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

// A label was cut at a ";" it held when text follows the layout's last
// field; the empty field that a line ending with ";" leaves is nothing.
bool texteAuDela(const QStringList& c, int n) {
  // With n = 6, a line of six fields closed by ";" splits into seven, the last one empty, and is
  // not taken for a cut label.
  for (qsizetype i = n; i < c.size(); ++i)
    if (!c[i].trimmed().isEmpty()) return true;
  return false;
}

// The closing line that names the stored lines whose label a ";" cut.
QString lignesCoupees(const QList<int>& coupees) {
  // The empty result lets callers append this to their message without a test.
  if (coupees.isEmpty()) return {};
  QStringList n;
  for (int l : coupees) n << QString::number(l);
  return kLFCR + (coupees.size() == 1 ? QStringLiteral("Libellé coupé au « ; » qu'il contenait, ligne ")
                                      : QStringLiteral("Libellés coupés au « ; » qu'ils contenaient, lignes ")) +
         n.join(QStringLiteral(", "));
}

}  // namespace

QString MessageImportArrete() {
  return QStringLiteral("ATTENTION\r\nLa table n'a pas été rechargée\r\nL'ancienne table est conservée.");
}

ResultatImport ImporterOrgadest(data::BasesDonnees& bases, const QString& fichier, const QuestionLigne& question) {
  const QStringList lignes = LireLignesImport(fichier);
  ResultatImport r;
  // Set by a heading line and kept for the lines that follow: fourteen fields when true, six when
  // false. A file without such a heading is read in the short layout.
  bool long_ = false;
  QSet<QString> cles;
  QList<QVariantList> rangs;
  int numero = 0;
  for (const QString& ligne : lignes) {
    ++numero;
    bool refusee = false, versionLigne = false;
    if (ligne.isEmpty()) {
      refusee = true;
    } else if (ligne.left(4) == QLatin1String("\"cod")) {
      if (ligne.contains(QStringLiteral("\"régime\""))) long_ = true;
      // Only this heading is passed over in silence. Another line starting with "cod" may still
      // have switched the layout above, but it is refused and so leads to the question.
      if (ligne.mid(1, 11) == QStringLiteral("code régime")) continue;
      refusee = true;
    } else {
      QStringList c = champs(ligne);
      // Missing fields are padded with empty ones up to n, which keeps the indexes below in range,
      // up to c[13] in the long layout. An empty field in a numeric place then fails nombre and
      // the line is refused.
      const int n = long_ ? 14 : 6;
      const bool coupee = texteAuDela(c, n);
      while (c.size() < n) c.append(QString());
      // The version line is recognised by its label and needs only a numeric regime; its other
      // numbers may be missing and are then stored as null.
      versionLigne = c[3].toUpper() == QStringLiteral("VERSION DE LA TABLE");
      const auto regime = nombre(c[0]);
      const auto caisse = nombre(c[1]);
      const auto destinataire = nombre(long_ ? c[5] : c[4]);
      const auto centreinfo = nombre(long_ ? c[6] : c[5]);
      refusee = !regime || (!versionLigne && (!caisse || !destinataire || !centreinfo));
      QString centre = c[2];
      if (!refusee && versionLigne && centre.isEmpty()) centre = QStringLiteral("0");
      // Fields -1, 45 and an empty centre give 1.45.0: the sign is dropped and the centre has
      // become 0 above. The same line also goes on to be stored as a row.
      if (versionLigne) {
        QString reg = c[0].trimmed();
        if (reg.startsWith(QLatin1Char('-')) || reg.startsWith(QLatin1Char('+'))) reg.remove(0, 1);
        r.version = reg + QLatin1Char('.') + c[1] + QLatin1Char('.') + centre;
      }
      if (!refusee) {
        // Regime and fund are stored as numbers: "011" and "11" are one fund.
        const QString cle = QString::number(*regime) + QLatin1Char('\x1f') +
                            (caisse ? QString::number(*caisse) : c[1].trimmed()) + QLatin1Char('\x1f') + centre;
        if (!cles.contains(cle)) {  // the first line of a key wins
          cles.insert(cle);
          // The values follow the column order of the INSERT below. The long layout has the
          // regime's label in c[4], which moves the two numbers after it to c[5] and c[6]; the
          // short layout has no source for the last eight columns and leaves them as empty
          // strings.
          QVariantList v{*regime, entier(caisse), centre, c[3], entier(destinataire), entier(centreinfo)};
          if (long_)
            v << c[4].left(70) << c[7] << c[8] << c[9] << c[10] << c[11] << c[12] << c[13];
          else
            for (int i = 0; i < 8; ++i) v << QString();
          rangs.append(v);
          if (coupee) r.coupees << numero;
        }
      }
    }
    // An unreadable version line never raises the question, whereas an empty line does. Stopping
    // here keeps the rows out of the table, however many were gathered.
    if (refusee && !versionLigne && !question(ligne)) {
      r.arrete = true;
      break;
    }
  }
  r.lignes = rangs.size();
  // Exactly 100 rows are not enough; 101 are.
  if (r.lignes > 100 && !r.arrete) {
    bases.enTransaction(
        [&] {
          bases.executer(QStringLiteral("DELETE FROM orgadest"));
          for (const QVariantList& v : rangs)
            bases.executerPreparee(QStringLiteral("INSERT INTO orgadest (regime, caisse, centre, libelle, destinataire, "
                                                  "centreinfo, libelleregime, adresse1, adresse2, ville, codpost, cedex, "
                                                  "telephone, fax) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                                   v);
        },
        {QStringLiteral("facturation")});
    r.recharge = true;
    r.message = QStringLiteral(" La table a été rechargée avec succès ") + kLFCR + QStringLiteral("Version : ") + r.version +
                lignesCoupees(r.coupees);
  } else {
    r.message = echec();
  }
  return r;
}

ResultatImport ImporterCorrespondances(data::BasesDonnees& bases, const QString& fichier) {
  const QStringList lignes = LireLignesImport(fichier);
  ResultatImport r;
  QHash<QString, int> index;  // key -> place in rangs
  QList<QVariantList> rangs;
  QHash<QString, int> coupee;  // key -> line whose label was cut, for the line that wins
  int numero = 0;
  for (const QString& ligne : lignes) {
    ++numero;
    // Three separators guarantee that c[3] exists. Shorter lines are skipped without a question
    // and do not count towards the minimum.
    if (ligne.isEmpty() || ligne.left(4) == QLatin1String("\"cod") || ligne.count(QLatin1Char(';')) < 3) continue;
    const QStringList c = champs(ligne);
    const QVariantList v{c[0], CompleterZeros(c[1], 9), c[2], c[3].trimmed()};
    // The key uses the padded code, so two spellings that pad to the same code are one entry.
    const QString cle = c[0] + QLatin1Char('\x1f') + v[1].toString();
    if (texteAuDela(c, 4))
      coupee.insert(cle, numero);
    else
      coupee.remove(cle);
    if (index.contains(cle))
      rangs[index.value(cle)] = v;  // the last line of a key wins
    else {
      index.insert(cle, rangs.size());
      rangs.append(v);
    }
    // Replaced duplicates count too: four lines with one key give lignes = 4 and a single row.
    ++r.lignes;
  }
  if (r.lignes >= 4) {
    bases.enTransaction(
        [&] {
          bases.executer(QStringLiteral("DELETE FROM mutcorresp"));
          for (const QVariantList& v : rangs)
            bases.executerPreparee(
                QStringLiteral("INSERT INTO mutcorresp (mutnum, regcaicen, noamc, libelle) VALUES (?,?,?,?)"), v);
          // The version is the file's name without its last extension: table.v12.csv gives
          // table.v12. It is written in the same unit of work as the rows, and a failure throws so
          // that the two stay together.
          QString nom = QStringLiteral("VER_CORRESPONDANCE");
          QVariant valeur = QFileInfo(fichier).completeBaseName();
          if (!data::EcrireParametre(bases, nom, valeur))
            throw Erreur(3146, QStringLiteral("La version de la table des correspondances n'a pas pu être enregistrée."));
        },
        {QStringLiteral("facturation")});
    r.recharge = true;
    // A QHash has no order of its own, so the line numbers are sorted before they are shown.
    QList<int> coupees = coupee.values();
    std::sort(coupees.begin(), coupees.end());
    r.coupees = coupees;
    r.message = QStringLiteral(" La table a été rechargée avec succès ") + lignesCoupees(r.coupees);
  } else {
    r.message = echec();
  }
  return r;
}

}  // namespace velorand::shell::imports
