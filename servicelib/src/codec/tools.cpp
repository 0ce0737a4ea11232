#include "codec/tools.h"

#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace orvosv {

namespace {
constexpr std::string_view Marqueur = "<#F>";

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
  const std::string_view reste(texte + 10, static_cast<size_t>(longueur) - 10);
  // The markers first, so that the group is written once at its size.
  size_t marques[64];
  std::vector<size_t> autres;
  size_t n = 0;
  for (size_t curseur = 0;;) {
    const size_t m = reste.find(Marqueur, curseur);
    if (m == std::string_view::npos) break;  // bytes after the last marker are not a field
    if (n < std::size(marques))
      marques[n] = m;
    else
      autres.push_back(m);
    ++n;
    curseur = m + Marqueur.size();
  }
  if (n == 0) return bloc;
  const size_t dernier = n <= std::size(marques) ? marques[n - 1] : autres.back();
  bloc->Reserver(n, dernier - 4 * (n - 1));
  size_t curseur = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t m = i < std::size(marques) ? marques[i] : autres[i - std::size(marques)];
    bloc->AddField(reste.substr(curseur, m - curseur));
    curseur = m + Marqueur.size();
  }
  return bloc;
}

Octets BufferVB(const DataBloc& bloc) {
  Octets r(static_cast<size_t>(bloc.GetLongueurVB()), '\0');
  bloc.EcrireVB(r.data());
  return r;
}

int32_t EcrireBufferVB(const DataBloc& bloc, char* buffer, int32_t taille) {
  if (taille < 6) return -2;
  const int64_t n = bloc.GetLongueurVB();
  if (n > taille) return -2;
  bloc.EcrireVB(buffer);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

}  // namespace orvosv
