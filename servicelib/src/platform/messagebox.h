#pragma once
// The library's message boxes. Under the main program (a running
// QApplication) a modal QMessageBox; in a process without one (a command, a
// test) the text goes to stderr. When $ORVOSV_JOURNAL_BOITES names a file,
// every box also appends one line to it: caption, a tab, the text with its
// line feeds written as \n.
//
// Captions and texts are Windows-1252 bytes, like every text of the library.
// A host that set its own boxes (ORVOSV_DefinirBoites) gets every box instead.

#include <string>

namespace orvosv::platform {

// Warning icon, one OK button.
void AfficherBoite(const std::string& titre, const std::string& texte);

// Question icon, Yes and No, No by default. True for Yes. Without a display
// the answer is No.
bool DemanderOuiNon(const std::string& titre, const std::string& texte);

// While the library loads: under a windowed host the boxes wait for the
// host's own (ORVOSV_DefinirBoites) instead of a modal box of their own.
void ChargementEnCours(bool oui);

}  // namespace orvosv::platform
