#include "common/interface_ssv.h"

#include "common/erreur.h"

namespace velorand {
namespace {

const QByteArray kMarqueur("<#F>");

// The number that starts the text: leading blanks, an optional sign, digits.
// Only the first six characters count, as the group number takes six digits.
int32_t lireType(const QByteArray& texte) {
  const QByteArray tete = texte.left(6);
  qsizetype i = 0;
  while (i < tete.size() && tete[i] == ' ') ++i;
  bool negatif = false;
  if (i < tete.size() && (tete[i] == '-' || tete[i] == '+')) negatif = tete[i++] == '-';
  int64_t valeur = 0;
  while (i < tete.size() && tete[i] >= '0' && tete[i] <= '9') valeur = valeur * 10 + (tete[i++] - '0');
  return static_cast<int32_t>(negatif ? -valeur : valeur);
}

QByteArray sansBlancs(const QByteArray& champ) {
  qsizetype debut = 0;
  qsizetype fin = champ.size();
  while (debut < fin && champ[debut] == ' ') ++debut;
  while (fin > debut && champ[fin - 1] == ' ') --fin;
  return champ.mid(debut, fin - debut);
}

}  // namespace

QByteArray FormateTypeGroupe(qint64 type) {
  QByteArray chiffres = QByteArray::number(type < 0 ? -type : type);
  if (chiffres.size() < 6) chiffres.prepend(QByteArray(6 - chiffres.size(), '0'));
  return type < 0 ? "-" + chiffres : chiffres;
}

SSVbloc DecoupeBufferSSV(const QByteArray& texte) {
  SSVbloc bloc;
  bloc.typegroupe = lireType(texte);
  qsizetype courant = texte.indexOf(kMarqueur);
  if (courant < 0) return bloc;
  bloc.champ.clear();
  for (;;) {
    const qsizetype suivant = texte.indexOf(kMarqueur, courant + kMarqueur.size());
    if (suivant < 0) break;
    bloc.champ.append(texte.mid(courant + kMarqueur.size(), suivant - courant - kMarqueur.size()));
    courant = suivant;
  }
  bloc.nbchamps = static_cast<int32_t>(bloc.champ.size());
  if (bloc.champ.isEmpty()) bloc.champ.append(QByteArray());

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

QByteArray ConstruitBufferSSV(const SSVbloc& bloc) {
  if (bloc.nbchamps > bloc.champ.size())
    throw Erreur(numeros::IndiceHorsLimites,
                 QStringLiteral("L'indice n'appartient pas à la sélection (champ %1 d'un groupe de %2 champs)")
                     .arg(bloc.champ.size())
                     .arg(bloc.nbchamps));
  QByteArray texte = FormateTypeGroupe(bloc.typegroupe);
  for (int32_t i = 0; i < bloc.nbchamps; ++i) {
    texte += kMarqueur;
    texte += bloc.champ[i];
  }
  texte += kMarqueur;
  return texte;
}

}  // namespace velorand
