#include "caresheet/formsoin/formulaire_droits_formsoin.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"

namespace velorand {

bool FormulaireDroitsFormsoin::ouverte(const char* nom) const {
  return ctx_.feuille.formsoin.formsoincharge && modele_.existe(QString::fromLatin1(nom));
}

bool FormulaireDroitsFormsoin::cochee(const char* nom) const {
  return modele_.c(QString::fromLatin1(nom)).valeur == 1;
}

void FormulaireDroitsFormsoin::cocher(const char* nom, bool coche) {
  modele_.definirValeur(QString::fromLatin1(nom), coche ? 1 : 0);
}

void FormulaireDroitsFormsoin::cocherALD(bool coche) {
  if (!ouverte("Check2")) {
    FormulaireDroitsSansFeuille::cocherALD(coche);
    return;
  }
  aldDuDialogue_ = true;
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{aldDuDialogue_};
  cocher("Check2", coche);
}

void FormulaireDroitsFormsoin::choisirPieceJustificative(int index) {
  if (ouverte("Combonpj")) modele_.definirIndex(QStringLiteral("Combonpj"), index);
  else FormulaireDroitsSansFeuille::choisirPieceJustificative(index);
}

void FormulaireDroitsFormsoin::cocherAlsaceMoselle(bool coche) {
  if (ouverte("alsacemosnew")) cocher("alsacemosnew", coche);
  else FormulaireDroitsSansFeuille::cocherAlsaceMoselle(coche);
}

bool FormulaireDroitsFormsoin::tiersPayantAMO() const {
  return ouverte("tpamo") ? cochee("tpamo") : FormulaireDroitsSansFeuille::tiersPayantAMO();
}

void FormulaireDroitsFormsoin::cocherTiersPayantAMO() {
  // The sheet's flag follows the box, as the box's own click sets it.
  ctx_.feuille.facfse.tpamo = QStringLiteral("O");
  if (ouverte("tpamo")) cocher("tpamo", true);
  else FormulaireDroitsSansFeuille::cocherTiersPayantAMO();
}

bool FormulaireDroitsFormsoin::forcerCMU() const {
  return ouverte("CMU") ? cochee("CMU") : FormulaireDroitsSansFeuille::forcerCMU();
}

bool FormulaireDroitsFormsoin::dreSansFse() const {
  return ouverte("dressfse") ? cochee("dressfse") : FormulaireDroitsSansFeuille::dreSansFse();
}

void FormulaireDroitsFormsoin::cocherDRE() {
  if (ouverte("DRE")) cocher("DRE", true);
  else FormulaireDroitsSansFeuille::cocherDRE();
}

}  // namespace velorand
