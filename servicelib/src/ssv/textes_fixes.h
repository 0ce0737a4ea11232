#pragma once
// Reader names and the CPS holder code are copied into fixed fields (9 and 13
// characters plus the NUL) before they reach the SESAM-Vitale library. Longer
// or missing texts break a caller's obligation: they are reported with the
// failed condition and the copy stops at the field's end.

#include <cstddef>
#include <cstring>

#include <string.h>

#include "frame/erreurs.h"
#include "sesamvitale.h"

namespace orvosv {

template <size_t N>
class TexteFixe {
 public:
  // The conditions name the obligations, e.g. "strlen(pLecteurCPS) <= LONG_RESSOURCE";
  // null when the caller tested them itself.
  TexteFixe(const char* texte, const char* conditionNonNul, const char* conditionLongueur) {
    if (!texte) {
      if (conditionNonNul) RapportDiagnostic(conditionNonNul);
      return;
    }
    const size_t n = ::strnlen(texte, N + 1);
    if (n > N && conditionLongueur) RapportDiagnostic(conditionLongueur);
    std::memcpy(m_Texte, texte, n > N ? N : n);
  }
  const char* c_str() const { return m_Texte; }
  // Zeros over the field (a secret's copy, gone with its holder).
  void Effacer() { ::explicit_bzero(m_Texte, sizeof m_Texte); }

 private:
  char m_Texte[N + 1] = {};
};

using NomLecteur = TexteFixe<LONG_RESSOURCE>;

// The holder code: NULL stays NULL (no PIN given). Its copy is overwritten
// once the call that made it returns.
class CodePorteur {
 public:
  explicit CodePorteur(const char* code)
      : m_Present(code != nullptr),
        m_Texte(code, nullptr, "strlen(pCodePorteur) <= LONG_CODEPORTEURPS") {}
  ~CodePorteur() { m_Texte.Effacer(); }
  CodePorteur(const CodePorteur&) = delete;
  CodePorteur& operator=(const CodePorteur&) = delete;
  const char* ptr() const { return m_Present ? m_Texte.c_str() : nullptr; }

 private:
  bool m_Present;
  TexteFixe<LONG_CODEPORTEURPS> m_Texte;
};

}  // namespace orvosv
