#include "common/interface_ssv.h"

#include "common/erreur.h"

#include <QVarLengthArray>

#include <string.h>

#include <algorithm>

namespace velorand {
namespace {

// The number that starts the text: leading blanks, an optional sign, digits.
// Only the first six characters count, as the group number takes six digits.
int32_t lireType(const QByteArray& texte) {
  const qsizetype n = std::min<qsizetype>(texte.size(), 6);
  const char* tete = texte.constData();
  qsizetype i = 0;
  while (i < n && tete[i] == ' ') ++i;
  bool negatif = false;
  if (i < n && (tete[i] == '-' || tete[i] == '+')) negatif = tete[i++] == '-';
  int64_t valeur = 0;
  while (i < n && tete[i] >= '0' && tete[i] <= '9') valeur = valeur * 10 + (tete[i++] - '0');
  return static_cast<int32_t>(negatif ? -valeur : valeur);
}

QByteArray sansBlancs(const QByteArray& champ) {
  qsizetype debut = 0;
  qsizetype fin = champ.size();
  while (debut < fin && champ[debut] == ' ') ++debut;
  while (fin > debut && champ[fin - 1] == ' ') --fin;
  return champ.mid(debut, fin - debut);
}

// Room for a sign and the 20 digits of the largest magnitude.
constexpr qsizetype ChiffresTypeMaximum = 21;

// The group number's characters into `sortie`, as FormateTypeGroupe gives
// them; their count. Written by hand: every group of every save goes
// through it.
qsizetype EcrireType(qint64 type, char* sortie) {
  char chiffres[20];
  int n = 0;
  // The magnitude taken unsigned, so the smallest value has one too.
  quint64 v = type < 0 ? 0 - static_cast<quint64>(type) : static_cast<quint64>(type);
  do {
    chiffres[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  qsizetype k = 0;
  if (type < 0) sortie[k++] = '-';
  for (int i = n; i < 6; ++i) sortie[k++] = '0';
  while (n > 0) sortie[k++] = chiffres[--n];
  return k;
}

}  // namespace

QByteArray FormateTypeGroupe(qint64 type) {
  char texte[ChiffresTypeMaximum];
  return QByteArray(texte, EcrireType(type, texte));
}

SSVbloc DecoupeBufferSSV(const QByteArray& texte) {
  const int32_t type = lireType(texte);
  // The markers found in one pass, then the list made once at its size.
  QVarLengthArray<qsizetype, 64> marques;
  const char* const debut = texte.constData();
  const char* const fin = debut + texte.size();
  for (const char* p = debut; fin - p >= kMarqueurChamp.size();) {
    const void* m = ::memmem(p, static_cast<size_t>(fin - p), kMarqueurChamp.constData(), kMarqueurChamp.size());
    if (!m) break;
    marques.append(static_cast<const char*>(m) - debut);
    p = static_cast<const char*>(m) + kMarqueurChamp.size();
  }
  if (marques.isEmpty()) return SSVbloc{.typegroupe = type};
  QList<QByteArray> champs;
  champs.reserve(std::max<qsizetype>(marques.size() - 1, 1));
  for (qsizetype i = 1; i < marques.size(); ++i) {
    const qsizetype a = marques[i - 1] + kMarqueurChamp.size();
    champs.append(texte.mid(a, marques[i] - a));
  }
  const auto nombre = static_cast<int32_t>(champs.size());
  if (champs.isEmpty()) champs.append(QByteArray());
  SSVbloc bloc{.typegroupe = type, .champ = std::move(champs), .nbchamps = nombre};

  // Card groups come with padded names and a NIR without its leading zero.
  switch (bloc.typegroupe) {
    case 1:
      for (int i : {2, 5, 6})
        if (i < bloc.nbchamps) bloc.champ[i] = sansBlancs(bloc.champ[i]);
      break;
    case 2:
      if (bloc.nbchamps > 7) bloc.champ[7] = sansBlancs(bloc.champ[7]);
      break;
    case 105:
      if (bloc.nbchamps > 1 && bloc.champ[1].size() == 11) bloc.champ[1].prepend('0');
      break;
    default:
      break;
  }
  return bloc;
}

namespace {

// kMarqueurChamp's bytes, of a size known here: each is written by one store.
constexpr char MarqueurChamp[4] = {'<', '#', 'F', '>'};

// `n` bytes from `source` to `p`; the end. Most fields hold a few bytes:
// those are moved by two loads and two stores (overlapping when shorter),
// without a call.
inline char* CopierOctets(char* p, const char* source, qsizetype n) {
  if (n > 16) {
    ::memcpy(p, source, static_cast<size_t>(n));
  } else if (n >= 8) {
    quint64 a, b;
    ::memcpy(&a, source, 8);
    ::memcpy(&b, source + n - 8, 8);
    ::memcpy(p, &a, 8);
    ::memcpy(p + n - 8, &b, 8);
  } else if (n >= 4) {
    quint32 a, b;
    ::memcpy(&a, source, 4);
    ::memcpy(&b, source + n - 4, 4);
    ::memcpy(p, &a, 4);
    ::memcpy(p + n - 4, &b, 4);
  } else {
    for (qsizetype i = 0; i < n; ++i) p[i] = source[i];
  }
  return p + n;
}

// The text of `bloc` written where `place(taille)` says, once its size is known.
template <class Place>
void EcrireBufferSSV(const SSVbloc& bloc, Place place) {
  if (bloc.nbchamps > bloc.champ.size())
    throw Erreur(numeros::IndiceHorsLimites,
                 QStringLiteral("L'indice n'appartient pas à la sélection (champ %1 d'un groupe de %2 champs)")
                     .arg(bloc.champ.size())
                     .arg(bloc.nbchamps));
  char type[ChiffresTypeMaximum];
  const qsizetype tailleType = EcrireType(bloc.typegroupe, type);
  constexpr qsizetype marque = sizeof MarqueurChamp;
  qsizetype taille = tailleType + marque;
  for (int32_t i = 0; i < bloc.nbchamps; ++i) taille += marque + bloc.champ[i].size();
  char* p = place(taille);
  p = CopierOctets(p, type, tailleType);
  for (int32_t i = 0; i < bloc.nbchamps; ++i) {
    ::memcpy(p, MarqueurChamp, marque);
    p += marque;
    p = CopierOctets(p, bloc.champ[i].constData(), bloc.champ[i].size());
  }
  ::memcpy(p, MarqueurChamp, marque);
}

}  // namespace

QByteArray ConstruitBufferSSV(const SSVbloc& bloc) {
  // Made at its size and copied into.
  QByteArray texte;
  EcrireBufferSSV(bloc, [&texte](qsizetype taille) {
    texte = QByteArray(taille, Qt::Uninitialized);
    return texte.data();
  });
  return texte;
}

void ConstruitBufferSSV(const SSVbloc& bloc, QByteArray& texte) {
  EcrireBufferSSV(bloc, [&texte](qsizetype taille) {
    texte.resize(taille);
    return texte.data();
  });
}

}  // namespace velorand
