#pragma once
// Start-up settings read the way the profile functions read them, as program
// text: a bare file name lies in the Windows folder, a Windows-style path is
// mapped into the workspace; values are cut to the caller's buffer.

#include <QString>

namespace velorand::shell {

// "vlsoin.ini" gives <root>/etc/vlsoin.ini; "c:\winnt\galss.ini" and other
// paths go through workspace::localPath.
QString CheminProfil(const QString& nom);

// The value (at most taille - 1 characters), `defaut` when the key is missing.
QString LireTexte(const QString& fichier, const char* section, const char* cle, const QString& defaut = {},
                  int taille = 250);
// The leading number of the value, 0 without one, `defaut` when missing or empty.
long LireEntier(const QString& fichier, const char* section, const char* cle, long defaut);
bool EcrireTexte(const QString& fichier, const char* section, const char* cle, const QString& valeur);

// Lets the event loop run `fois` times (nothing without an application).
void Ceder(int fois);

}  // namespace velorand::shell
