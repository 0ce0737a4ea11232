/*
 * Converts groups to and from their text form, where a marker stands before each field and after
 * the last one. The two writers lay the text out alike and take its size from GetLongueurVB; one
 * returns a string, the other fills the caller's buffer. The reader takes the type first, then
 * cuts the rest at the markers.
 */
#include "ancien/tools.h"

#include <cstring>
#include <string_view>

namespace ancien {
using namespace orvosv;

namespace {
constexpr std::string_view Marqueur = "<#F>";

// Skips blanks, takes one optional sign, then stops at the first character that is not a digit; no
// digit gives 0. "65537" gives 1 and "-1" gives 65535.
uint16_t LireType(const char* texte) {
  const char* p = texte;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negatif = false;
  if (*p == '+' || *p == '-') negatif = (*p++ == '-');
  uint32_t v = 0;  // only the low 16 bits matter, so wrapping is harmless
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  if (negatif) v = 0u - v;
  return static_cast<uint16_t>(v);
}
}  // namespace

std::unique_ptr<DataBloc> LireBufferVB(const char* texte, int32_t longueur) {
  auto bloc = std::make_unique<DataBloc>(LireType(texte));
  // The first marker must stand at offset 6 within the text's first NUL.
  if (::strnlen(texte, 10) < 10 || std::string_view(texte + 6, 4) != Marqueur) return bloc;
  if (longueur <= 10) return bloc;
  // From here the given length decides, not a NUL, so a field may hold NUL bytes.
  const std::string_view reste(texte + 10, static_cast<size_t>(longueur) - 10);
  size_t curseur = 0;
  // A field ends where the next marker starts: "000012<#F>AB<#F><#F>" gives "AB", then an empty
  // field.
  for (;;) {
    const size_t m = reste.find(Marqueur, curseur);
    if (m == std::string_view::npos) break;  // bytes after the last marker are not a field
    bloc->AddField(Octets(reste.substr(curseur, m - curseur)));
    curseur = m + Marqueur.size();
  }
  return bloc;
}

namespace {
void EcrireType(char* dest, uint16_t type) {
  // "%06ld" of a 16-bit value: always 6 digits.
  uint32_t v = type;
  for (int i = 5; i >= 0; --i) {
    dest[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}
}  // namespace

Octets BufferVB(const DataBloc& bloc) {
  Octets r(static_cast<size_t>(bloc.GetLongueurVB()), '\0');
  char* p = r.data();
  EcrireType(p, bloc.GetType());
  p += 6;
  for (const DataFld& f : bloc.GetFields()) {
    std::memcpy(p, Marqueur.data(), 4);
    p += 4;
    std::memcpy(p, f.GetValue().data(), f.GetValue().size());
    p += f.GetValue().size();
  }
  std::memcpy(p, Marqueur.data(), 4);
  return r;
}

int32_t EcrireBufferVB(const DataBloc& bloc, char* buffer, int32_t taille) {
  if (taille < 6) return -2;
  const int64_t n = bloc.GetLongueurVB();
  if (n > taille) return -2;
  char* p = buffer;
  EcrireType(p, bloc.GetType());
  p += 6;
  for (const DataFld& f : bloc.GetFields()) {
    std::memcpy(p, Marqueur.data(), 4);
    p += 4;
    if (!f.GetValue().empty()) std::memcpy(p, f.GetValue().data(), f.GetValue().size());
    p += f.GetValue().size();
  }
  std::memcpy(p, Marqueur.data(), 4);
  p[4] = '\0';
  return static_cast<int32_t>(n);
}

}  // namespace ancien
