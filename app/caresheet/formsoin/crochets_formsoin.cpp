#include "caresheet/formsoin/crochets_formsoin.h"

#include "caresheet/donnees_feuille.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"

namespace velorand {

void CrochetsFormsoinProvisoires::CalculerTotauxFeuille() {
  EntreesTotaux e;
  e.tpamo = modele_.c(QStringLiteral("tpamo")).valeur == 1;
  e.tpcomp = modele_.c(QStringLiteral("tpcomp")).valeur == 1;
  velorand::CalculerTotauxFeuille(ctx_, e);
}

bool CrochetsFormsoinProvisoires::AnalyserSaisiePresta(int rangee, int) {
  const EtatFormsoin& e = ctx_.feuille.formsoin;
  const QString nom = Indice("cp", rangee);
  if (!e.affectationsuspendue && modele_.existe(nom)) modele_.definirFond(nom, e.param.couleurpp);
  return false;
}

void CrochetsFormsoinProvisoires::AfficherSaisiePresta(int rangee, int ligne, bool garderFond) {
  const QString nom = Indice("cp", rangee);
  if (!garderFond) modele_.definirFond(nom, ctx_.feuille.formsoin.param.couleurzs);
  modele_.definirTexte(nom, ctx_.feuille.saisiefse.at(ligne).prestasaisie);
}

void CrochetsFormsoinProvisoires::SaisiePrestaTouche(int rangee, int ligne, QChar touche) {
  QString& texte = ctx_.feuille.saisiefse.at(ligne).prestasaisie;
  if (touche == u'\b') texte.chop(1);
  else if (touche.unicode() > 32 && touche != u'\'') texte += touche.toUpper();
  AfficherSaisiePresta(rangee, ligne, true);
}

}  // namespace velorand
