// CRC files from outside: the computed CRC agrees with a plain reference
// (the header up to its first NUL, then the records it announces); a file
// closed with that CRC verifies, and with any other it does not.

#include <cstring>

#include "commun.h"
#include "crc/crc.h"
#include "orvosv32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dossier = fuzz::DossierVide("crc");
  const std::string fichier = dossier + "/donnees.crc";
  const std::string octets(reinterpret_cast<const char*>(data), size);
  fuzz::Ecrire(fichier, octets);
  const int32_t calcule = ORVOSV_CalculCRCFichier(fichier.c_str());

  // Reference: record length at offset 37, record count from offset 38.
  std::string lus;
  int32_t attendu = ORVOSV_ERR_TAILLE;
  if (size >= 46) {
    lus = octets.substr(0, ::strnlen(octets.data(), 46));
    const size_t longueur = (data[37] >= '0' && data[37] <= '9') ? data[37] - '0' : 0;
    size_t i = 38;
    while (i < 46 && (data[i] == ' ' || data[i] == '\t')) ++i;
    bool negatif = false;
    if (i < 46 && (data[i] == '+' || data[i] == '-')) negatif = data[i++] == '-';
    unsigned long long nombre = 0;
    for (; i < 46 && data[i] >= '0' && data[i] <= '9'; ++i) nombre = nombre * 10 + (data[i] - '0');
    if (negatif) nombre = 0;
    const unsigned long long fin = 46 + nombre * longueur;
    if (fin <= size) {
      std::string donnees = lus;
      donnees += octets.substr(46, fin - 46);
      attendu = orvosv::CRC16Zone(reinterpret_cast<const unsigned char*>(donnees.data()), donnees.size());
      VERIFIER(calcule == attendu);
      // Closed with its CRC, the file verifies; with another CRC it fails.
      std::string ferme = octets.substr(0, fin);
      ferme += static_cast<char>(calcule >> 8);
      ferme += static_cast<char>(calcule & 0xff);
      fuzz::Ecrire(fichier, ferme);
      VERIFIER(ORVOSV_VerifCRCFichier(fichier.c_str()) == 0);
      ferme.back() = static_cast<char>(ferme.back() ^ 1);
      fuzz::Ecrire(fichier, ferme);
      VERIFIER(ORVOSV_VerifCRCFichier(fichier.c_str()) == ORVOSV_ERR_BUFFER_TROP_PETIT);
      return 0;
    }
  }
  VERIFIER(calcule == ORVOSV_ERR_TAILLE);
  return 0;
}
