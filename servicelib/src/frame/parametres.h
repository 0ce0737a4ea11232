#pragma once
// orvosv32.ini as the library reads it: in the Windows folder of the
// workspace, read again at every call, never written by the library.

#include <string>
#include <string_view>

namespace orvosv {

// Section of the library's own settings (case-insensitive: the program's
// "options" is the same section).
inline constexpr const char* SectionOptions = "Options";

std::string FichierParametres();  // <workspace>/etc/orvosv32.ini

long LireOption(const std::string& cle, long defaut);
std::string LireOptionTexte(const std::string& cle, const std::string& defaut = {});
long LireParametre(const std::string& section, const std::string& cle, long defaut);
std::string LireParametreTexte(const std::string& section, const std::string& cle, const std::string& defaut = {});

// [Options] Sesamini (default "c:\windows\sesam.ini"), as a local path.
std::string CheminSesamIni();
// [Options] Sesamini2, as a local path.
std::string CheminSesamIni2();

// The library's texts are Windows-1252 bytes; sources are UTF-8.
std::string Ansi(std::string_view utf8);

}  // namespace orvosv
