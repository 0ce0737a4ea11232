#include "records/identite/identite.h"

#include <optional>

namespace velorand::records {

namespace {

bool chiffres(QStringView t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The NIR as a number: a numeric text read whole (more than 18 digits would
// not fit and is refused), or a Corsican NIR with "2A" (19) or "2B" (18) at
// position 6.
std::optional<qint64> lireNIR(const QString& nir) {
  if (nir.size() < 13) return std::nullopt;
  QString n;
  if (chiffres(nir)) {
    n = nir;
  } else if (nir.indexOf(QLatin1String("2A")) == 5) {
    n = nir.left(5) + QLatin1String("19") + nir.right(6);
  } else if (nir.indexOf(QLatin1String("2B")) == 5) {
    n = nir.left(5) + QLatin1String("18") + nir.right(6);
  } else {
    return std::nullopt;
  }
  if (!chiffres(n) || n.size() > 18) return std::nullopt;
  return n.toLongLong();
}

}  // namespace

int CleNIRTexte(const QString& nir) {
  const auto n = lireNIR(nir);
  if (!n) return -1;
  return static_cast<int>(97 - *n % 97);
}

int CleNIR(const QString& nir, int& cle) {
  const int calculee = CleNIRTexte(nir);
  if (calculee < 0) return -1;
  if (calculee == cle) return 0;
  cle = calculee;
  return -1;
}

bool EstDateJJMMAAAA(const QString& texte) {
  if (texte.size() < 10) return false;
  const QStringView t(texte);
  return chiffres(t.mid(6, 4)) && chiffres(t.mid(3, 2)) && chiffres(t.mid(0, 2)) && t[2] == u'/' && t[5] == u'/';
}

QString DateVersAAAAMMJJ(const QString& texte) { return texte.mid(6, 4) + texte.mid(3, 2) + texte.mid(0, 2); }

QString SupprimerEspaces(const QString& texte) {
  QString r = texte;
  r.remove(u' ');
  return r;
}

}  // namespace velorand::records
