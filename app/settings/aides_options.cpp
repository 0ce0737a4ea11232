/*
 * Gives the options dialog its small lookups. The per-speciality functions share one path: the
 * local INI file names the general parameter file, the speciality code is normalised to name a
 * section of it, and that section may send on to another, so reading and saving always reach the
 * same key. The control lists are constant tables that callers walk to enable or filter boxes.
 */
#include "settings/aides_options.h"

#include "common/contexte.h"
#include "common/profil.h"

#include <QFileInfo>

#include <algorithm>

namespace velorand::settings {

namespace {

QString fichierGeneral(ContexteApplication& ctx) {
  // The default covers an absent key; the test on the next line covers a key that is present but
  // empty.
  const QString nom = LireTexte(ctx.fichierinilocal, "general", "velorandini", QStringLiteral("velorand.ini"), 256);
  return ctx.espace.profil(nom.isEmpty() ? QStringLiteral("velorand.ini") : nom);
}

}  // namespace

QString FichierGeneral(ContexteApplication& ctx) { return fichierGeneral(ctx); }

// Changes the caller's specialite. The reference to another section is followed once only: a
// section reached this way is not asked for its own specia key.
QString SectionSpecialite(ContexteApplication& ctx, QString& specialite) {
  specialite = specialite.trimmed();
  bool ok = false;
  const int code = specialite.toInt(&ok);
  if (ok) specialite = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
  const QString section = QStringLiteral("specia") + specialite;
  const QString renvoi = LireTexte(fichierGeneral(ctx), section.toLatin1().constData(), "specia", {}, 256);
  // Only two characters are kept after the prefix: "specia07 x" gives "specia07".
  if (renvoi.left(6) == QLatin1String("specia")) return QStringLiteral("specia") + renvoi.mid(6, 2);
  return section;
}

qint16 RecupNbLignesSaisie(ContexteApplication& ctx, QString& specialite) {
  const QString section = SectionSpecialite(ctx, specialite);
  return static_cast<qint16>(LireEntier(fichierGeneral(ctx), section.toLatin1().constData(), "nbligs1", 2));
}

bool SauveNbLignesSaisie(ContexteApplication& ctx, QString& specialite, qint16& nombre) {
  const QString section = SectionSpecialite(ctx, specialite);
  // The caller's variable takes the corrected number, so it can show what was really stored: 0
  // becomes 1 and 25 becomes 20.
  nombre = std::clamp<qint16>(nombre, 1, 20);
  return EcrireTexte(fichierGeneral(ctx), section.toLatin1().constData(), "nbligs1", QString::number(nombre));
}

QString AjouterAntiSlash(const QString& chemin) {
  return chemin.endsWith(QLatin1Char('/')) ? chemin : chemin + QLatin1Char('/');
}

bool UtiliserRobocopy(ContexteApplication& ctx) {
  bool trouve = false;
  for (const QString& dossier : {ctx.espace.racine, ctx.espace.windows()})
    if (QFileInfo(AjouterAntiSlash(dossier) + QStringLiteral("robocopy.exe")).isFile()) trouve = true;
  return trouve;
}

const QStringList& ControlesCCAM() {
  // A static list, so the reference returned stays valid for the whole run.
  static const QStringList c{QStringLiteral("woptccam"), QStringLiteral("lblwoptccam"), QStringLiteral("woptcadre"),
                             QStringLiteral("lblwoptcadre"), QStringLiteral("wact"), QStringLiteral("lblwact"),
                             QStringLiteral("wpha"), QStringLiteral("lblwpha")};
  return c;
}

const QStringList& ControlesSTS() {
  static const QStringList c{QStringLiteral("wstsauto"), QStringLiteral("wstsinfo"), QStringLiteral("lblformdef"),
                             QStringLiteral("formdef")};
  return c;
}

const QStringList& BoitesChiffres() {
  static const QStringList c{QStringLiteral("Text12"), QStringLiteral("Text13"), QStringLiteral("Text8"),
                             QStringLiteral("Text9"),  QStringLiteral("Text14"), QStringLiteral("wact"),
                             QStringLiteral("wpha")};
  return c;
}

}  // namespace velorand::settings
