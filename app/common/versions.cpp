/*
 * Reads versions from library file names, from the build's own constant and from the service
 * library, and formats them for display. File names and the constant go through the same parser,
 * so both obey the same limits. Failure gives an all-zero version or an empty string, never an
 * exception of its own.
 */
#include "common/versions.h"

#include "common/contexte.h"
#include "common/outils_texte.h"
#include "common/texte_ansi.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef VELORAND_VERSION_PROGRAMME
#error "VELORAND_VERSION_PROGRAMME must be set by the build"
#endif

namespace velorand {
namespace {

// Up to four numbers after ".so." ("1", "1.2", "1.2.3" or "1.2.3.4").
VersionFichier depuisTexte(const QString& texte) {
  VersionFichier v;
  // Lets part i fill field i; parts not given stay at their initial value, so "5.40" displays as
  // 5.40.0.
  quint16* membres[] = {&v.majeur, &v.mineur, &v.build, &v.revision};
  const QStringList parties = texte.split(u'.');
  for (qsizetype i = 0; i < parties.size() && i < 4; ++i) {
    bool ok = false;
    const uint n = parties[i].toUInt(&ok);
    // One bad part discards them all, so no half-read version gets out.
    if (!ok || n > 0xFFFF) return {};
    *membres[i] = static_cast<quint16>(n);
  }
  return v;
}

}  // namespace

VersionFichier LireVersionFichier(const QString& chemin) {
  const QFileInfo info(chemin);
  if (!info.exists() || !info.isFile()) return {};
  // Follows links, so "libx.so" pointing to "libx.so.1.2" yields 1.2.
  const QString nom = QFileInfo(info.canonicalFilePath()).fileName();
  static const QRegularExpression kVersion(QStringLiteral(R"(\.so\.(\d+(?:\.\d+){0,3})$)"));
  const QRegularExpressionMatch m = kVersion.match(nom);
  return m.hasMatch() ? depuisTexte(m.captured(1)) : VersionFichier{};
}

QString FormaterVersion(const VersionFichier& v) {
  return QStringLiteral("%1.%2.%3").arg(v.majeur).arg(v.mineur).arg(v.build);
}

VersionFichier VersionProgramme() { return depuisTexte(QStringLiteral(VELORAND_VERSION_PROGRAMME)); }

QString VersionBibliothequeSV(ContexteApplication& ctx) {
  QByteArray tampon;
  if (ctx.orvosv32.ORVOSV_VersionString(tampon, 100) < 0) return {};
  return CoupeAuNul(depuisAnsi(tampon)).trimmed();
}

QString CheminComposantSesam(const QString& dossier, const QString& nomWindows) {
  QString base = nomWindows.toLower();
  // "SRTW32.DLL" becomes "srtw32", then "libsrtw32.so".
  if (base.endsWith(QStringLiteral(".dll"))) base.chop(4);
  return QDir(dossier).filePath(QStringLiteral("lib") + base + QStringLiteral(".so"));
}

}  // namespace velorand
