/*
 * Turns loosely typed values and typed-in text into numbers, truth values, dates and French text,
 * and checks identifiers by their key digit. Most numeric conversions go through valeurNumerique,
 * which keeps an empty value (counted as 0) apart from a null one (no number) and reads text
 * through lireNombre. The NZ functions differ mainly in what they do when that yields nothing:
 * some return 0, others throw an Erreur.
 */
#include "common/conversions.h"

#include "common/erreur.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>

#include <cmath>
#include <optional>

namespace velorand {

namespace {

// Null means a value that has a type but no content; estVide is for a QVariant without even a
// type. The two never overlap.
bool estNull(const QVariant& v) { return v.isValid() && v.isNull(); }
bool estVide(const QVariant& v) { return !v.isValid(); }

bool estNombre(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

const QLocale& francais() {
  static const QLocale l(QLocale::French, QLocale::France);
  return l;
}

// A text as the workstation reads a number: French form first, then the point.
std::optional<double> lireNombre(const QString& texte) {
  // The French reading takes "12,5". "1 234.5" fails it, loses its blanks and is then read as
  // 1234.5.
  QString t = texte.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double v = francais().toDouble(t, &ok);
  if (ok) return v;
  t.remove(u' ').remove(QChar(0xA0)).remove(QChar(0x202F));
  v = QLocale::c().toDouble(t, &ok);
  // These refusals bear on the second reading only: "1.5e3" is not taken as a number here.
  if (ok && !t.contains(u'e', Qt::CaseInsensitive) && !t.contains(u','))
    return v;
  return std::nullopt;
}

std::optional<double> valeurNumerique(const QVariant& v) {
  if (estVide(v)) return 0.0;
  if (estNull(v)) return std::nullopt;
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
  if (estNombre(v)) return v.toDouble();
  if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) return lireNombre(v.toString());
  return std::nullopt;
}

}  // namespace

// The last character is the place of the key and is left out of the sum. For "123456782" the sum
// is 1+4+3+8+5+3+7+7 = 38, so the key is 2. A character that is not a digit counts as 0.
int CleModulo10(const QString& chiffres) {
  int somme = 0;
  for (int i = 0; i + 1 < chiffres.size(); ++i) {
    const QChar c = chiffres[i];
    int d = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
    if (i % 2 == 1) {  // positions 2, 4 ... counted from 1
      d *= 2;
      if (d >= 10) d -= 9;
    }
    somme += d;
  }
  // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
  return (10 - somme % 10) % 10;
}

int ControleNumeroIdentification(const QString& identifiant) {
  if (identifiant.size() != 9 && identifiant.size() != 11) return -1;
  QString chiffres;
  if (identifiant.size() == 9) {
    for (const QChar c : identifiant) {
      if (c >= u'0' && c <= u'9') chiffres += c;
      else if (c >= u'A' && c <= u'I') chiffres += QChar(u'1' + (c.unicode() - u'A'));
    }
  } else {
    chiffres = identifiant;
  }
  if (!lireNombre(chiffres)) return -1;
  return QChar(u'0' + CleModulo10(chiffres)) == identifiant.back() ? 0 : -1;
}

int ControleNumero9(const QString& numero) {
  if (numero.size() != 9 || !lireNombre(numero)) return -1;
  return QChar(u'0' + CleModulo10(numero)) == numero.back() ? 0 : -1;
}

// Looks at the length, not at the key; only the eleven-character form must also read as a number.
// A `situec` of 0 refuses any identifier.
int ControleLongueurIdentifiant(const QString& identifiant, int situec) {
  if (identifiant.size() != 9 && identifiant.size() != 11) return -1;
  if (identifiant.size() == 11 && !lireNombre(identifiant)) return -1;
  if (situec == 0) return -1;
  return 0;
}

bool EstNumerique(const QVariant& valeur) { return valeurNumerique(valeur).has_value(); }

// True only for exactly 1. A boolean true counts as -1 here and so gives false; EstOui accepts
// both.
bool EstVrai1(const QVariant& valeur) {
  const auto v = estVide(valeur) ? std::nullopt : valeurNumerique(valeur);
  return v && *v == 1.0;
}

bool EstOui(const QVariant& valeur) { return NZBooleen(valeur) != 0; }

QString SupprimerNuls(const QString& texte) {
  QString r = texte;
  r.remove(QChar(0));
  return r;
}

// The words written for booleans are those NZBooleen reads back.
QString NZChaine(const QVariant& valeur) {
  if (!valeur.isValid() || valeur.isNull()) return {};
  switch (valeur.typeId()) {
    case QMetaType::Bool:
      return valeur.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::Double:
      // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0,3". The grouping
      // blanks are taken out, so 1234.5 gives "1234,5".
      return francais().toString(valeur.toDouble(), 'g', 15).remove(QChar(0xA0)).remove(QChar(0x202F));
    case QMetaType::Float:
      return francais().toString(valeur.toDouble(), 'g', 7).remove(QChar(0xA0)).remove(QChar(0x202F));
    case QMetaType::QDate:
      return valeur.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
      const QDateTime m = valeur.toDateTime();
      return m.time() == QTime(0, 0) ? m.date().toString(QStringLiteral("dd/MM/yyyy"))
                                     : m.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
      return valeur.toString();
  }
}

// Expects the year first: "20240315" gives "15/03/2024". The digits are moved, not checked as a
// date. The null returned for no date has the text type, so estNull recognises it.
QVariant DateJJMMAAAA(const QString& texte) {
  const QString t = texte.trimmed();
  if (t.isEmpty() || t == QLatin1String("000000000000")) return QVariant(QMetaType::fromType<QString>());
  return texte.mid(6, 2) + u'/' + texte.mid(4, 2) + u'/' + texte.left(4);
}

QVariant ChaineVersNull(const QVariant& valeur) {
  if (NZChaine(valeur).isEmpty()) return QVariant(QMetaType::fromType<QString>());
  return valeur;
}

qint32 NZEntier(const QVariant& valeur) {
  const auto v = valeurNumerique(valeur);
  if (!v) return 0;
  const double arrondi = std::nearbyint(*v);  // the default mode: ties to even
  // Tested after rounding and before the cast, which is undefined outside the range: 2147483647.4
  // passes, 2147483647.5 rounds up and throws.
  if (arrondi > 2147483647.0 || arrondi < -2147483648.0) throw Erreur(6, QStringLiteral("Dépassement de capacité"));
  return static_cast<qint32>(arrondi);
}

double NZDouble(const QVariant& valeur) {
  if (estNull(valeur)) return 0;
  if (const auto v = valeurNumerique(valeur)) return *v;
  QString t = NZChaine(valeur);
  // lireNombre's second reading refuses commas, so they become points for this last try; what
  // still cannot be read counts as 0.
  t.replace(u',', u'.');
  return lireNombre(t).value_or(0.0);
}

// The strict form: null throws 94 and unreadable text throws 13, blanks alone included. An untyped
// value or an empty text gives 0.
double NZDoubleVide(const QVariant& valeur) {
  if (estNull(valeur)) throw Erreur(94, QStringLiteral("Utilisation incorrecte de Null"));
  if (valeur.typeId() == QMetaType::QString && valeur.toString().isEmpty()) return 0;
  if (const auto v = valeurNumerique(valeur)) return *v;
  throw Erreur(13, QStringLiteral("Nombre incorrect : « ") + valeur.toString() + QStringLiteral(" »"));
}

// Any number but 0 gives 1, so both -1 and 1 are true. Text that is neither a number nor one of
// the four words throws, the empty text included.
int NZBooleen(const QVariant& valeur) {
  if (!valeur.isValid() || valeur.isNull()) return 0;
  if (const auto v = valeurNumerique(valeur)) return *v != 0.0 ? 1 : 0;
  const QString t = valeur.toString().trimmed();
  if (t.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return 1;
  if (t.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return 0;
  throw Erreur(13, QStringLiteral("Valeur logique incorrecte : « ") + t + QStringLiteral(" »"));
}

// Places count from 0: "15/03/2024" is read with 6, 3, 0. A field that runs past the text or holds
// anything but 0 to 9 gives an invalid date, as does a day that does not exist.
QDate DateAuxPlaces(QStringView texte, qsizetype annee, qsizetype mois, qsizetype jour) {
  const auto nombre = [&](qsizetype debut, int chiffres) {
    if (debut < 0 || debut + chiffres > texte.size()) return -1;
    int n = 0;
    for (qsizetype i = debut; i < debut + chiffres; ++i) {
      const char16_t c = texte[i].unicode();
      if (c < u'0' || c > u'9') return -1;
      n = n * 10 + (c - u'0');
    }
    return n;
  };
  const int a = nombre(annee, 4), m = nombre(mois, 2), j = nombre(jour, 2);
  if (a < 0 || m < 0 || j < 0) return {};
  return QDate(a, m, j);
}

QString TexteDateSaisie(const QDate& date) {
  const int annee = date.isValid() ? date.year() : 0;
  // Qt's format writer otherwise (the years it pads or signs differently).
  if (annee < 1 || annee > 9999) return date.toString(QStringLiteral("dd/MM/yyyy"));
  const int jour = date.day(), mois = date.month();
  const char16_t texte[10] = {char16_t(u'0' + jour / 10),           char16_t(u'0' + jour % 10),
                              u'/',
                              char16_t(u'0' + mois / 10),           char16_t(u'0' + mois % 10),
                              u'/',
                              char16_t(u'0' + annee / 1000),        char16_t(u'0' + annee / 100 % 10),
                              char16_t(u'0' + annee / 10 % 10),     char16_t(u'0' + annee % 10)};
  // The constructor copies the ten characters, so the local array need not outlive the call.
  return QString(reinterpret_cast<const QChar*>(texte), 10);
}

QDate LireDateSaisie(const QString& texte) {
  const QString t = texte.trimmed();
  if (t.isEmpty()) return {};
  // The usual dd/MM/yyyy read by hand; anything else, or a date that does
  // not exist, goes to the parser below.
  if (t.size() == 10 && t[2] == u'/' && t[5] == u'/') {
    const QDate d = DateAuxPlaces(t, 6, 3, 0);
    if (d.isValid()) return d;
  }
  // The second format takes days and months without a leading zero, such as "5/3/2024".
  // "31/02/2024" fails every attempt and gives an invalid date.
  for (const char* format : {"dd/MM/yyyy", "d/M/yyyy"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(format));
    if (d.isValid()) return d;
  }
  return {};
}

}  // namespace velorand
