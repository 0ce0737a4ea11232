#pragma once
// "Paiement Carte Bancaire": the amount to pay handed to the card-payment
// program VL_AscCB.exe of the program folder through VL_AscCB.ini.

#include <QString>

namespace velorand {
struct ContexteApplication;
class ModeleFormulaire;
}

namespace velorand::shell {

// The amount text: the sheet's amount to pay when its leading number is not
// zero, else the amount of the sheet saved last when not zero, else "0".
// Numbers are read in the workstation's format ("0,50" is not zero).
QString MontantPaiementCarte(const QString& mtpaye, const QString& derniereFeuille);

// Writes [paiement] montant and devise, then starts VL_AscCB.exe without
// waiting; nothing when the card link is off ([general] lienascomcb). A
// missing program is said in French.
void PaiementCarteBancaire(ContexteApplication& ctx, const QString& mtpaye);

// "Espèces ", "Chèque ", "CB": position 0, 1 or 3 of the care sheet's
// payment mode list (Comboreglement), which takes the focus when enabled; a
// position the list does not hold selects nothing.
void ChoisirModeReglement(ModeleFormulaire& formsoin, int position);

}  // namespace velorand::shell
