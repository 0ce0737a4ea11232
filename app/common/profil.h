#pragma once
// The program's one INI reader: settings read and written the way the
// Windows profile functions do (velorand/ini.h underneath), as program text
// (the files are Windows-1252). A file is named by its path: ctx.espace.profil()
// gives the path of a bare name or of a Windows-style path.

#include <QByteArray>
#include <QString>

#include <optional>

namespace velorand {

// The value (at most taille - 1 characters), `defaut` when the key is missing.
QString LireTexte(const QString& fichier, const char* section, const char* cle, const QString& defaut = {},
                  int taille = 250);
// As LireTexte, nothing when the key is missing (a present empty key reads as empty).
std::optional<QString> LireTexteSiPresent(const QString& fichier, const char* section, const char* cle,
                                          int taille = 250);
// The leading number of the value, 0 without one, `defaut` when missing or empty.
long LireEntier(const QString& fichier, const char* section, const char* cle, long defaut);
// The file's bytes as the reader has them; nothing when it cannot be read.
std::optional<QByteArray> ContenuProfil(const QString& fichier);
// True when the file has the section (compared without case).
bool SectionPresente(const QString& fichier, const char* section);
// Writes the value (atomically); false when the file could not be written.
bool EcrireTexte(const QString& fichier, const char* section, const char* cle, const QString& valeur);
// Removes the key; false when the file could not be written.
bool SupprimerCle(const QString& fichier, const char* section, const char* cle);

// Lets the event loop run `fois` times (nothing without an application).
void Ceder(int fois);

}  // namespace velorand
