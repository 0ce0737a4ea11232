#include "invoice/groupes_fse.h"

#include "common/dialogues.h"
#include "common/texte_ansi.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace velorand::invoice {

namespace {
// Lists kept for the next series: a few series' worth, each of a group's size.
constexpr std::size_t ListesLibresMaximum = 256;
constexpr qsizetype ChampsListeLibreMaximum = 64;
}  // namespace

void TableauGroupesFSE::Reinitialiser() {
  // A list shared with a copy of the series (kept for storage) is left to it.
  // Kept last group first, so that the next series' first groups, taken
  // from the end, find the lists of the same groups of this one.
  for (auto it = groupes_.rbegin(); it != groupes_.rend(); ++it) {
    SSVbloc& g = *it;
    if (listesLibres_.size() >= ListesLibresMaximum) break;
    if (!g.champ.isDetached() || g.champ.capacity() > ChampsListeLibreMaximum) continue;
    g.champ.clear();
    listesLibres_.push_back(std::move(g.champ));
  }
  groupes_.assign(1, SSVbloc{});
  index_ = -1;
}

qint16 TableauGroupesFSE::AjouterGroupeFSE(qint16 n) {
  const qint16 suivant = static_cast<qint16>(n + 1);
  groupes_.resize(static_cast<size_t>(suivant) + 1);
  groupes_[static_cast<size_t>(suivant)] = SSVbloc{};
  return suivant;
}

void TableauGroupesFSE::AjouterMarqueurFin() {
  FixerIndex(AjouterGroupeFSE(index_));
}

namespace {

// The magnitude's digits of `valeur`, last first; their count.
int Chiffres(qint64 valeur, char16_t (&chiffres)[20]) {
  // Taken unsigned, so the smallest value has a magnitude too.
  quint64 v = valeur < 0 ? 0 - static_cast<quint64>(valeur) : static_cast<quint64>(valeur);
  int n = 0;
  do {
    chiffres[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  return n;
}

}  // namespace

SSVbloc& TableauGroupesFSE::NouveauGroupe(qint32 type, int nbchamps, qint16 nbactes, bool avecNumeroActe, int reserve) {
  // As AjouterGroupeFSE after the last element, the group made in place.
  const qint16 suivant = static_cast<qint16>(index_ + 1);
  groupes_.resize(static_cast<size_t>(suivant));
  const int taille = std::max(1, nbchamps + reserve);
  QList<QByteArray> champs;
  if (!listesLibres_.empty() && listesLibres_.back().capacity() >= taille) {
    // An emptied list of an earlier series: null fields, as a new one.
    champs = std::move(listesLibres_.back());
    listesLibres_.pop_back();
    champs.resize(taille);
  } else {
    champs = QList<QByteArray>(taille);
  }
  SSVbloc& g = groupes_.emplace_back(SSVbloc{.typegroupe = type, .champ = std::move(champs), .nbchamps = nbchamps});
  FixerIndex(suivant);
  if (avecNumeroActe && nbchamps > 0) {
    // The act number on "0000": up to 100 a shared text (no allocation, no
    // free when the series is reset).
    g.champ[0] = FormatMotifOctets(qint64{nbactes}, QStringLiteral("0000"));
  }
  return g;
}

namespace {

// FormatMotif's characters of a whole number into a text of type T (QString
// or QByteArray), made once at its size; a null T for nothing written.
template <typename T, typename Caractere>
T EcrireMotif(qint64 valeur, const QString& motif) {
  qsizetype minimum = 0;
  for (const QChar c : motif) minimum += c == u'0';
  if (valeur == 0 && minimum == 0) return {};
  char16_t chiffres[20];
  int n = Chiffres(valeur, chiffres);
  const qsizetype signe = valeur < 0 ? 1 : 0;
  T r(signe + std::max<qsizetype>(n, minimum), Qt::Uninitialized);
  auto* p = reinterpret_cast<Caractere*>(r.data());
  if (signe) *p++ = '-';
  for (qsizetype i = n; i < minimum; ++i) *p++ = '0';
  while (n > 0) *p++ = static_cast<Caractere>(chiffres[--n]);
  return r;
}

}  // namespace

// Written by hand (the digits, the zeros the pattern asks, one allocation):
// every number field of every group goes through it.
QString FormatMotif(qint64 valeur, const QString& motif) { return EcrireMotif<QString, char16_t>(valeur, motif); }

namespace {

// The texts of 0 to 100 on one to four zeros, made once and shared: most
// quantities, counts and rates of a group are among them, and a shared text
// costs neither an allocation nor, later, a free.
constexpr qint64 PetitMaximum = 100;
constexpr qsizetype ZerosMaximum = 4;
using PetitsNombres = std::array<std::array<QByteArray, PetitMaximum + 1>, ZerosMaximum + 1>;

const PetitsNombres& Petits() {
  static const PetitsNombres t = [] {
    PetitsNombres r;
    for (qsizetype m = 1; m <= ZerosMaximum; ++m)
      for (qint64 v = 0; v <= PetitMaximum; ++v) r[m][v] = EcrireMotif<QByteArray, char>(v, QString(m, u'0'));
    return r;
  }();
  return t;
}

}  // namespace

QByteArray FormatMotifOctets(qint64 valeur, const QString& motif) {
  qsizetype zeros = 0;
  for (const QChar c : motif) zeros += c == u'0';
  if (valeur >= 0 && valeur <= PetitMaximum && zeros >= 1 && zeros <= ZerosMaximum) return Petits()[zeros][valeur];
  if (valeur == 0 && zeros == 0) return {};
  return EcrireMotif<QByteArray, char>(valeur, motif);
}

QByteArray ChampGroupeParCodePage(const QString& valeur) {
  QString v = valeur;
  v.replace(QChar(u'\0'), QLatin1Char(' '));
  return versAnsi(v);
}

QByteArray ChampGroupeCourt(const QString& valeur) {
  const qsizetype n = valeur.size();
  const auto* s = reinterpret_cast<const char16_t*>(valeur.constData());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = s[i];
    // Beyond Latin-1's letters: through the code page.
    if (u > 0xFF || (u >= 0x80 && u < 0xA0)) return ChampGroupeParCodePage(valeur);
  }
  QByteArray octets(n, Qt::Uninitialized);
  char* d = octets.data();
  for (qsizetype i = 0; i < n; ++i) d[i] = s[i] == 0 ? ' ' : static_cast<char>(s[i]);
  return octets;
}

QString FormatMotif(double valeur, const QString& motif) {
  // std::round takes halves away from zero.
  return FormatMotif(static_cast<qint64>(std::round(valeur)), motif);
}

QString FormatMotif(const QString& valeur, const QString& motif) {
  bool ok = false;
  const double nombre = QString(valeur).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  return ok ? FormatMotif(nombre, motif) : valeur;
}

QString FormatCentimes(Montant montant, const QString& motif) { return FormatMotif(montant.centimes(), motif); }

namespace {

// \s and \d as the group texts' patterns read them: ASCII only.
bool blanc(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool chiffre(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

namespace {

// dd/MM/yyyy at the start (blanks before), then an optional " h:mm" or
// " hh:mm": yyyyMMddhhmm, 0000 for no time, into `r`; false for a text
// that does not start with a date. Read by hand, once per act and group of
// each save.
bool EcrireDateGroupe(const QString& date, char (&r)[12]) {
  const QStringView t(date);
  const qsizetype n = t.size();
  qsizetype i = 0;
  while (i < n && blanc(t[i])) ++i;
  auto chiffres = [&](qsizetype a, qsizetype k) {
    if (a + k > n) return false;
    for (qsizetype j = a; j < a + k; ++j)
      if (!chiffre(t[j])) return false;
    return true;
  };
  if (!chiffres(i, 2) || i + 2 >= n || t[i + 2] != u'/' || !chiffres(i + 3, 2) || i + 5 >= n || t[i + 5] != u'/' ||
      !chiffres(i + 6, 4))
    return false;
  // Every character copied is an ASCII digit.
  const auto copier = [&](qsizetype vers, qsizetype depuis, qsizetype k) {
    for (qsizetype j = 0; j < k; ++j) r[vers + j] = static_cast<char>(t[depuis + j].unicode());
  };
  copier(0, i + 6, 4);
  copier(4, i + 3, 2);
  copier(6, i, 2);
  const qsizetype j = i + 10;
  const qsizetype finBlancs = [&] {
    qsizetype k = j;
    while (k < n && blanc(t[k])) ++k;
    return k;
  }();
  if (finBlancs > j) {
    // One or two digits for the hour, the longer tried first.
    for (qsizetype h : {2, 1}) {
      const qsizetype k = finBlancs;
      if (chiffres(k, h) && k + h < n && t[k + h] == u':' && chiffres(k + h + 1, 2)) {
        if (h == 1) r[8] = '0';
        copier(10 - h, k, h);
        copier(10, k + h + 1, 2);
        return true;
      }
    }
  }
  ::memcpy(r + 8, "0000", 4);
  return true;
}

}  // namespace

QString FormatDateGroupe(const QString& date) {
  char r[12];
  return EcrireDateGroupe(date, r) ? QString::fromLatin1(r, 12) : QString();
}

QByteArray FormatDateGroupeOctets(const QString& date) {
  char r[12];
  if (!EcrireDateGroupe(date, r)) return QByteArray();
  return QByteArray(r, 12);
}

QString CombinerForcagesAMO(const sheet::ListeCodes& l) {
  const int nb = std::min<int>(l.nb, static_cast<int>(l.elements.size()) - 1);
  if (nb <= 0) return QStringLiteral(" ");
  if (nb == 1) return l.elements[1];
  bool m = false, a = false, n = false, s = false, d = false, wyz = false;
  for (int i = 1; i <= nb; ++i) {
    const QString& c = l.elements[i];
    m |= c == QLatin1String("M");
    a |= c == QLatin1String("A");
    n |= c == QLatin1String("N");
    s |= c == QLatin1String("S");
    d |= c == QLatin1String("D");
    wyz |= c == QLatin1String("W") || c == QLatin1String("Y") || c == QLatin1String("Z");
  }
  const char* r = wyz      ? "Y"
                  : m && d ? "O"
                  : m && n ? "P"
                  : m && s ? "R"
                  : m      ? "M"
                  : s && d ? "G"
                  : s && n ? "H"
                  : s      ? "S"
                  : a && d ? "I"
                  : a && n ? "J"
                  : a      ? "A"
                  : n      ? "N"
                  : d      ? "D"
                           : "N";
  return QString::fromLatin1(r);
}

QString ForcageAMCFacture(const sheet::ListeCodes& l, Dialogues& dialogues) {
  const int nb = std::min<int>(l.nb, static_cast<int>(l.elements.size()) - 1);
  if (nb <= 0) return {};
  if (nb > 1)
    dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Plusieurs forcages 1440 zone 2 ... non prévus"));
  return l.elements[1];
}

}  // namespace velorand::invoice
