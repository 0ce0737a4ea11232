// A test-only liborvosv32.so that stands in front of the real one: each
// export of the system check forwards to the real library (loaded by its
// build path) unless <workspace>/etc/essai_orvosv32.ini [reponses] sets its
// answer, so that a test can meet an older library or other components
// without rebuilding anything:
//   version=33349          ORVOSV_VersionNumber
//   srt=0xD621,0xD600      ORVOSV_SRT_InitLIB, one answer per call (the last repeats)
//   sts=0                  ORVOSV_STS_InitLIB
//   groupe60=0533|0340|0330            the fields of group 60 after a good configuration read
//   groupe61=M|T|S|OS|1|TLA|0199       the fields of group 61 likewise
#include "orvosv32.h"
#include "velorand/ini.h"
#include "velorand_dossiers.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void* vraie() {
  static void* h = dlopen((velorand::testing::dossierLib() + "/liborvosv32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return h;
}

template <typename F>
F suivre(const char* nom) {
  void* h = vraie();
  return h ? reinterpret_cast<F>(dlsym(h, nom)) : nullptr;
}

std::string reglage(const char* cle) {
  const char* ws = std::getenv("VELORAND_WORKSPACE");
  if (!ws) return {};
  return velorand::ini::readString(std::string(ws) + "/etc/essai_orvosv32.ini", "reponses", cle);
}

std::vector<std::string> couper(const std::string& texte, char sep) {
  std::vector<std::string> parts;
  std::string::size_type debut = 0;
  for (;;) {
    const auto fin = texte.find(sep, debut);
    parts.push_back(texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
    if (fin == std::string::npos) return parts;
    debut = fin + 1;
  }
}

int nombre(const std::string& t) { return static_cast<int>(std::strtol(t.c_str(), nullptr, 0)); }

int g_appelsSRT = 0;
bool g_configurationLue = false;

int ecrireGroupe(int type, const std::string& champs, char* buffer, int32_t size) {
  std::string texte = std::to_string(type);
  texte.insert(0, 6 - texte.size(), '0');
  for (const auto& c : couper(champs, '|')) texte += "<#F>" + c;
  texte += "<#F>";
  if (size <= 0) return -1;
  if (static_cast<int32_t>(texte.size()) + 1 > size) return -2;
  std::memcpy(buffer, texte.c_str(), texte.size() + 1);
  return type;
}

}  // namespace

extern "C" {

ORVOSV_API int32_t ORVOSV_VersionNumber(void) {
  const std::string v = reglage("version");
  if (!v.empty()) return nombre(v);
  return suivre<decltype(&ORVOSV_VersionNumber)>("ORVOSV_VersionNumber")();
}

ORVOSV_API int32_t ORVOSV_SRT_InitLIB(int32_t mode) {
  const std::string v = reglage("srt");
  if (!v.empty()) {
    const auto reponses = couper(v, ',');
    const auto i = static_cast<std::size_t>(g_appelsSRT++);
    return nombre(reponses[i < reponses.size() ? i : reponses.size() - 1]);
  }
  return suivre<decltype(&ORVOSV_SRT_InitLIB)>("ORVOSV_SRT_InitLIB")(mode);
}

ORVOSV_API int32_t ORVOSV_STS_InitLIB(void) {
  const std::string v = reglage("sts");
  if (!v.empty()) return nombre(v);
  return suivre<decltype(&ORVOSV_STS_InitLIB)>("ORVOSV_STS_InitLIB")();
}

ORVOSV_API int32_t ORVOSV_LireConfiguration(void) {
  const int32_t r = suivre<decltype(&ORVOSV_LireConfiguration)>("ORVOSV_LireConfiguration")();
  g_configurationLue = r == 0;
  return r;
}

// The start-up reads the card after the check: its groups are the real library's.
ORVOSV_API int32_t ORVOSV_LireCartePS(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur) {
  g_configurationLue = false;
  return suivre<decltype(&ORVOSV_LireCartePS)>("ORVOSV_LireCartePS")(lecteurCPS, lecteurVitale, codePorteur);
}

ORVOSV_API int32_t ORVOSV_RecupStruct(int32_t index, char* buffer, int32_t size) {
  if (g_configurationLue && (index == 0 || index == 1)) {
    const std::string champs = reglage(index == 0 ? "groupe60" : "groupe61");
    if (!champs.empty()) return ecrireGroupe(index == 0 ? 60 : 61, champs, buffer, size);
  }
  return suivre<decltype(&ORVOSV_RecupStruct)>("ORVOSV_RecupStruct")(index, buffer, size);
}

}  // extern "C"
