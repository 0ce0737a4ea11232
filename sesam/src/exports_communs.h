#pragma once
// The bodies of the exports that the SSV, SRT and STS stand-ins have alike
// (*_TermLIB, *_LibererZoneMem, *_InitTrace), written once and compiled into
// each library: each gives its prefix, its codes, its journal and its zones.
// The library's lock is held by the caller.

#include <functional>
#include <string>

namespace sesam {

struct ExportsCommuns {
  const char* prefixe;  // "SSV", "SRT", "STS"
  unsigned short nonInitialisee;
  unsigned short zoneNonAllouee;
  unsigned short parametreIncorrect;
  // Journals the call with its code and returns the code.
  std::function<unsigned short(const std::string& appel, unsigned short code)> terminer;
  // Gives back a zone the library handed out; false when it did not.
  std::function<bool(void* zone)> liberer;

  // *_TermLIB once the library's own state is reset: OK when it was initialised.
  unsigned short termLib(bool etaitInitialisee) const;
  unsigned short libererZoneMem(void* zone) const;
  // *_InitTrace of a library whose trace is its journal: the call journaled, the arguments checked.
  unsigned short initTrace(const char* cheminFichier, const char* modeOuverture, unsigned short module,
                           unsigned char niveau) const;
};

}  // namespace sesam
