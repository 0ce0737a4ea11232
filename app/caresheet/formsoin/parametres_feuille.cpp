/*
 * Loads the sheet's layout settings from the local and general INI files. A first stage finds the
 * speciality and its sections, from the current situation or from the local defaults; a second
 * reads colours, line count and element positions from the general file's section for that
 * speciality. Numbers pass through EntierParametre, then are clamped to their field's range.
 */
#include "caresheet/formsoin/parametres_feuille.h"

#include "common/outils_texte.h"
#include "common/profil.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velorand::caresheet {

namespace {

// The byte arrays are named so that the pointers handed to LireTexte stay valid during the call.
QString lire(const QString& fichier, const QString& section, const QString& cle, const QString& defaut) {
  const QByteArray s = section.toLatin1(), c = cle.toLatin1();
  return LireTexte(fichier, s.constData(), c.constData(), defaut, 250).trimmed();
}

// Saturates instead of wrapping: 40000 read for a qint16 becomes 32767.
template <typename T>
T borne(qint64 v) {
  return static_cast<T>(std::clamp<qint64>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

}  // namespace

// Ties go to the even number: 2.5 gives 2 and 3.5 gives 4. A value that is not finite gives 0.
qint64 EntierParametre(const QString& texte) {
  const double v = std::nearbyint(NombreEnTete(texte));  // the default rounding mode: halves to even
  if (!std::isfinite(v)) return 0;
  // Below 2^53, so the bound is exact as a double and the cast cannot overflow.
  constexpr double limite = 9.0e15;
  return static_cast<qint64>(std::clamp(v, -limite, limite));
}

ParamFeuille ChargerParamFeuille(const SourcesParamFeuille& sources, const ParamFeuille& precedent) {
  ParamFeuille p;
  // Kept from the previous settings because the branch without a current situation does not read
  // it.
  p.sectionfse = precedent.sectionfse;
  const QString& local = sources.iniLocal;
  const QString& general = sources.iniGeneral;

  p.largeurfeuille = borne<qint32>(EntierParametre(lire(local, "general", "largeurrfsoin", "10000")));
  p.hauteurfeuille = borne<qint32>(EntierParametre(lire(local, "general", "hauteurrfsoin", "10000")));

  if (sources.situationCourante) {
    // Pads to two digits: "7" becomes "007", then "07".
    p.specialitefeuille = (QStringLiteral("00") + sources.specialiteSituation).right(2);
    const QString section = QStringLiteral("specia") + p.specialitefeuille;
    p.sectionrecto = lire(general, section, "recto", "recto01");
    p.sectionverso = lire(general, section, "verso", "verso01");
    p.sectionfse = lire(general, section, "fse", "fse01");
    const QString renvoi = lire(general, section, "specia", {});
    // A section may refer to another: "specia12" makes 12 the speciality for the reads below,
    // while the recto, verso and fse just read are kept. The referral is followed once.
    if (renvoi.left(6) == QLatin1String("specia")) p.specialitefeuille = renvoi.mid(6, 2);
  } else {
    const QString defaut = lire(local, "defaut", "specia", "specia01");
    // Without the "specia" prefix the setting is ignored and 36 is used.
    p.specialitefeuille = defaut.left(6) == QLatin1String("specia") ? defaut.mid(6, 2) : QStringLiteral("36");
    p.sectionrecto = lire(local, "defaut", "recto", "recto01");
    p.sectionverso = lire(local, "defaut", "verso", "verso01");
  }

  const QString section = QStringLiteral("specia") + p.specialitefeuille;
  auto entier = [&](const char* cle, const QString& defaut = {}) {
    return EntierParametre(lire(general, section, QString::fromLatin1(cle), defaut));
  };
  p.couleurpg = borne<qint32>(entier("couleurpg"));
  p.couleurpp = borne<qint32>(entier("couleurpp"));
  const qint32 pl = borne<qint32>(entier("couleurpl"));
  // Zero counts as not set and takes couleurpp instead.
  p.couleurpl = pl != 0 ? pl : p.couleurpp;
  p.couleurzs = borne<qint32>(entier("couleurzs", QStringLiteral("12648447")));
  p.titregeneral = lire(general, section, "titregeneral", QStringLiteral(" "));
  // Bounded because this count drives loops over the act rows.
  p.nblignesfeuille = static_cast<qint16>(std::clamp<qint64>(entier("nbligs1"), MinLignesFeuille, MaxLignesFeuille));

  auto element = [&](int n) {
    ElementFeuille& e = p.elements[n];
    const QString k = QString::number(n);
    e.pan = lire(general, section, QStringLiteral("pan") + k, QStringLiteral("0"));
    e.tit = lire(general, section, QStringLiteral("tit") + k, {});
    e.gau = borne<qint16>(EntierParametre(lire(general, section, QStringLiteral("gau") + k, {})));
    e.hau = borne<qint16>(EntierParametre(lire(general, section, QStringLiteral("hau") + k, {})));
    e.lar = borne<qint16>(EntierParametre(lire(general, section, QStringLiteral("lar") + k, {})));
    e.top = borne<qint16>(EntierParametre(lire(general, section, QStringLiteral("top") + k, {})));
  };
  // Numbers outside these three ranges are not read and keep their initial values.
  for (int n = 0; n <= 7; ++n) element(n);
  for (int n = 11; n <= 14; ++n) element(n);
  for (int n = 51; n <= 55; ++n) element(n);
  return p;
}

}  // namespace velorand::caresheet
