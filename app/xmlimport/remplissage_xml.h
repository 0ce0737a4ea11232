#pragma once
// The care sheet filled from the file's data record (ctx.importxml.donnees):
// through the form's model, so each box set runs the form's own handler as a
// user's click or typing would; the acts typed into the entry lines, bound to
// their slots and completed with the file's values.

#include "xmlimport/etat_importxml.h"

#include <QString>

#include <functional>

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

struct ContexteApplication;

namespace xmlimport {

// The input box for an unknown prescriber: (prompt, title) -> the answer (empty: cancelled).
using DemandeTexte = std::function<QString(const QString& invite, const QString& titre)>;

// Always 0: the messages are the user's, the sheet stays on the form.
int RemplirFSEXML(ContexteApplication& ctx, caresheet::ControleurFormsoin& feuille, const DemandeTexte& demander);

// The completion of entry line d's acts from the file's act line, in this
// order: the file's prices, the prior agreements, the detailed values, the
// CCAM bases (rule C-Base on a line with a CCAM act), a paid amount below its
// base raised to it, then the night and holiday supplements once.
void CompleterActesXML(ContexteApplication& ctx, int d, const LigneActeXML& ligne);

}  // namespace xmlimport
}  // namespace velorand
