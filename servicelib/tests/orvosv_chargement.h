#pragma once
// Loads liborvosv32.so by its path, as the program does, and binds exports by name.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "velorand_dossiers.h"
#include "orvosv32.h"

namespace orvosv_test {

inline void* Bibliotheque() {
  static void* h = dlopen((velorand::testing::dossierLib() + "/liborvosv32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return h;
}

inline void* Symbole(const char* nom) {
  void* h = Bibliotheque();
  if (!h) ADD_FAILURE() << "liborvosv32.so: " << dlerror();
  void* s = h ? dlsym(h, nom) : nullptr;
  if (h && !s) ADD_FAILURE() << "export missing: " << nom;
  return s;
}

}  // namespace orvosv_test

// The export `nom` of the loaded library, typed from its declaration.
#define ORVOSV(nom) (reinterpret_cast<decltype(&nom)>(::orvosv_test::Symbole(#nom)))
