/*
 * Edits the act text of an entry line key by key, around a cursor held in the shared entry state.
 * Typed characters and special keys have separate functions; both first bring the cursor back
 * inside the text, and hand text and cursor to the analyser after an edit. Error ranges become one
 * flag per character.
 */
#include "caresheet/edition_saisie.h"

#include "common/touches_saisie.h"

namespace velorand::caresheet {

void SaisiePrestaTouche(AnalyseurSaisie& analyseur, EtatSaisieActes& etat, int& code, QString& chaine, int ligne,
                        bool moinsPaveNumerique) {
  code = ConvertirToucheChiffre(code, moinsPaveNumerique);
  // The text may be shorter than the cursor left by an earlier key; QString::insert past the end
  // would pad with spaces.
  if (etat.PositionCurseur > chaine.size()) etat.PositionCurseur = static_cast<qint16>(chaine.size());
  if (code == 8) {
    if (etat.PositionCurseur > 0) {
      chaine.remove(etat.PositionCurseur - 1, 1);
      --etat.PositionCurseur;
    }
  } else if (code > 32 && code != 39 && code <= 0xFFFF) {
    if (chaine.isEmpty() && etat.PositionCurseur > 0) etat.PositionCurseur = 0;
    chaine.insert(etat.PositionCurseur, QString(QChar(code)).toUpper());
    ++etat.PositionCurseur;
  }
  // Runs for every key, even one that changed nothing.
  analyseur.AnalyserPositionSaisie(chaine, etat.PositionCurseur, ligne);
}

bool SaisiePrestaToucheSpeciale(AnalyseurSaisie& analyseur, EtatSaisieActes& etat, int touche, QString& chaine,
                                int ligne) {
  const qint16 longueur = static_cast<qint16>(chaine.size());
  qint16& curseur = etat.PositionCurseur;
  if (curseur > longueur) curseur = longueur;
  switch (touche) {
    case touches::Fin: curseur = longueur; return true;
    case touches::Debut: curseur = 0; return true;
    case touches::Gauche:
      if (curseur > 0) --curseur;
      return true;
    case touches::Droite:
      if (curseur < longueur) ++curseur;
      return true;
    case touches::Suppr:
      // Nothing follows the cursor: false, without a new analysis.
      if (curseur >= longueur) return false;
      chaine.remove(curseur, 1);
      analyseur.AnalyserPositionSaisie(chaine, curseur, ligne);
      return true;
    default: return false;
  }
}

QList<bool> CaracteresEnErreur(const QString& chaine, const QList<ErreurSaisie>& erreurs) {
  QList<bool> rouge(chaine.size(), false);
  // Bounds count from 1, both included, clipped to the text: 0 to 2 marks indexes 0 and 1.
  for (const ErreurSaisie& e : erreurs)
    for (int i = std::max<int>(e.debut, 1); i <= e.fin && i <= chaine.size(); ++i) rouge[i - 1] = true;
  return rouge;
}

}  // namespace velorand::caresheet
