#pragma once
// The diagnostic tool's reports: the state a window and its four tests share
// (one struct, owned by the window), the report writer and the names of the
// reports in Diag/ of the workspace.

#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::maintenance::diag {

// The four tests, in the order of the window's rows and of the complete test.
enum IndexTest { TestPOP = 0, TestSMTP = 1, TestLecteur = 2, TestDisque = 3 };
constexpr int kNombreTests = 4;

struct EtatDiag {
  int etatdiag = -1;          // state of the mail dialogue
  qint32 nbmessagesdiag = 0;  // messages announced by the POP3 server
  QString identdiag, clediag; // the practitioner's identifier and key, as the reports are named
  QString fichierrapport;     // the report EcrireRapport writes to
};

// Opens fichierrapport (emptied when `nouveau`, else appended to; readable by
// its owner only), writes `texte` in Windows-1252, CR LF after it when
// `finligne`, and closes it. Any
// failure (no folder, empty path, locked file) is ignored: reports are a help.
void EcrireRapport(const EtatDiag& etat, bool nouveau, const QString& texte, bool finligne = true);

// The folder of the reports: <workspace>/Diag/ (ends with "/").
QString DossierDiag(const ContexteApplication& ctx);
// "POP.log", "SMTP.log", "LECTEUR.log", "DISQUE.log".
QString SuffixeRapport(int index);
// "Diag" + ident + key (their letters and digits only).
QString NomDiag(const EtatDiag& etat);
// DossierDiag + NomDiag + suffix.
QString FichierRapport(const ContexteApplication& ctx, const EtatDiag& etat, int index);

// The identifier and key of the current practitioner as the reports are
// named: none without a practitioner having a billing number and key; under
// the health network the national identifier less its last character and its
// key, else the billing number and its key.
void IdentifiantDiag(ContexteApplication& ctx, QString& ident, QString& cle);

}  // namespace velorand::maintenance::diag
