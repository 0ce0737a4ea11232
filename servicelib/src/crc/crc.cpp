// CRC of a file made of a 46-byte header, fixed-length records and a 2-byte
// trailer (CRC high byte first).

#include "crc/crc.h"

#include <cstdio>
#include <cstring>

#include "frame/erreurs.h"
#include "orvosv32.h"
#include "velorand/workspace.h"

namespace orvosv {

uint16_t CRC16Octet(uint16_t registre, unsigned char octet) {
  for (int bit = 7; bit >= 0; --bit) {
    const bool haut = registre & 0x8000;
    registre = static_cast<uint16_t>((registre << 1) | ((octet >> bit) & 1));
    if (haut) registre ^= 0x1021;
  }
  return registre;
}

uint16_t CRC16Donnees(uint16_t registre, const unsigned char* octets, size_t taille) {
  for (size_t i = 0; i < taille; ++i) registre = CRC16Octet(registre, octets[i]);
  return registre;
}

uint16_t CRC16Zone(const unsigned char* octets, size_t taille) {
  uint16_t r = CRC16Donnees(0, octets, taille);
  r = CRC16Octet(r, 0);
  return CRC16Octet(r, 0);
}

namespace {

constexpr size_t TailleEntete = 46;

class Fichier {
 public:
  // The path follows the rule of every export: a Windows-style path is
  // mapped into the workspace.
  explicit Fichier(const char* chemin)
      : f_(chemin ? std::fopen(velorand::workspace::localPath(chemin).c_str(), "rb") : nullptr) {}
  ~Fichier() {
    if (f_) std::fclose(f_);
  }
  Fichier(const Fichier&) = delete;
  Fichier& operator=(const Fichier&) = delete;
  bool ouvert() const { return f_ != nullptr; }
  // Reads exactly n bytes: 0 done, -1 too short, -3 read error.
  int lire(unsigned char* dest, size_t n) {
    const size_t lu = n ? std::fread(dest, 1, n, f_) : 0;
    if (lu == n) return 0;
    return std::ferror(f_) ? ORVOSV_ERR_FICHIER : ORVOSV_ERR_TAILLE;
  }

 private:
  FILE* f_;
};

// Reads the header and the records; `crc` receives the register before the
// closing zero bytes. 0, -1 or -3.
int32_t LireDonnees(Fichier& f, uint16_t& crc) {
  unsigned char entete[TailleEntete];
  if (int r = f.lire(entete, TailleEntete)) return r;
  crc = CRC16Donnees(0, entete, ::strnlen(reinterpret_cast<const char*>(entete), TailleEntete));
  const unsigned char c = entete[37];
  const size_t longueur = (c >= '0' && c <= '9') ? static_cast<size_t>(c - '0') : 0;
  // Record count: the decimal number at offset 38, read within the header.
  size_t i = 38;
  while (i < TailleEntete && (entete[i] == ' ' || entete[i] == '\t')) ++i;
  bool negatif = false;
  if (i < TailleEntete && (entete[i] == '+' || entete[i] == '-')) negatif = entete[i++] == '-';
  long long nombre = 0;
  for (; i < TailleEntete && entete[i] >= '0' && entete[i] <= '9'; ++i) nombre = nombre * 10 + (entete[i] - '0');
  // Empty records add nothing: a header announcing millions of them costs no loop.
  if (negatif || longueur == 0) nombre = 0;
  unsigned char enregistrement[9];
  for (long long n = 0; n < nombre; ++n) {
    if (int r = f.lire(enregistrement, longueur)) return r;
    crc = CRC16Donnees(crc, enregistrement, longueur);
  }
  return 0;
}

uint16_t Cloturer(uint16_t crc) { return CRC16Octet(CRC16Octet(crc, 0), 0); }

}  // namespace
}  // namespace orvosv

using namespace orvosv;

extern "C" {

int32_t ORVOSV_VerifCRCFichier(const char* cheminFichier) try {
  Fichier f(cheminFichier);
  if (!f.ouvert()) return ORVOSV_ERR_FICHIER;
  uint16_t crc = 0;
  if (int32_t r = LireDonnees(f, crc)) return r;
  unsigned char fin[2];
  if (int r = f.lire(fin, 2)) return r;
  return (fin[0] * 256 + fin[1]) == Cloturer(crc) ? 0 : ORVOSV_ERR_BUFFER_TROP_PETIT;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_VerifCRCFichier");
}

int32_t ORVOSV_CalculCRCFichier(const char* cheminFichier) try {
  Fichier f(cheminFichier);
  if (!f.ouvert()) return ORVOSV_ERR_FICHIER;
  uint16_t crc = 0;
  if (int32_t r = LireDonnees(f, crc)) return r;
  return Cloturer(crc);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_CalculCRCFichier");
}

}  // extern "C"
