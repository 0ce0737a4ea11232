#pragma once
// The main window's document commands: the models edited from Paramètres >
// Modèles, the examination request, the receipt of the sheet in entry, the
// prior-agreement CERFA forms handed to the form filler fcerfa.exe, and the
// last receipt shown.

#include <QString>

namespace velorand {
struct ContexteApplication;
class ModeleFormulaire;
}  // namespace velorand

namespace velorand::shell {

// A file of the program folder by name, without regard to case (the models
// were delivered under both spellings); empty when there is none.
QString FichierDossier(const QString& dossier, const QString& nom);

// parmodep, parmodrecu, parmodbe: the practitioner's model opened for editing.
void EditerModele(ContexteApplication& ctx, const QString& nomModele);
// bonexam: modlbe.rtf filled into be.rtf of the program folder and shown.
void BonExamen(ContexteApplication& ctx, const ModeleFormulaire* formsoin);
// MnuFileprintfac: the receipt of the sheet in entry, when its total is above 0.
void ImprimerFacture(ContexteApplication& ctx, const ModeleFormulaire* formsoin);
// mnu12040 (health insurance), mnu12041 (work accident): the blank form
// copied to vlCER.pdf, its field model filled into vlCer.fce, the form
// filler started with it.
void EntentePrealable(ContexteApplication& ctx, bool travail, const ModeleFormulaire* formsoin);
// parmodentam, parmodentAT: the field model opened with the desktop's handler
// when both the form's files are there; nothing otherwise.
void ModeleEntente(ContexteApplication& ctx, bool travail);
// mnuderrecu: the last filled receipt shown, by Orvopad when there, else in
// the program's own view (print and PDF).
void DernierRecu(ContexteApplication& ctx);

}  // namespace velorand::shell
