#pragma once
// The application context of a test, built as main() builds the program's:
// a workspace with its etc/ and log/ folders, named by VELORAND_WORKSPACE
// while it lives; the message boxes; the context on that root, its main INI
// etc/vlsoin.ini and the service library found by name; then, when asked,
// the main INI's text and the bases (data/tests/contexte_test.h gives them).
// What a test varies is in OptionsContexte.

#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "velorand_testing.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace velorand::testing {

struct OptionsContexte {
  // The workspace's root; empty: a fresh temporary workspace, removed with
  // the fixture. A root given is the test's: the fixture leaves it and the
  // environment as they are.
  std::string racine{};
  // The message boxes; null: the fixture's scripted ones (boites).
  Dialogues* dialogues = nullptr;
  // The folder of liborvosv32.so; empty: found by name, as the program does.
  std::string dossierBibliotheque{};
  // Written to the main INI before the bases open; none: no file written.
  std::optional<std::string> ini{};
  // Opens the bases into the context once it is built: fresh ones
  // (data::test::BasesEssai), or the program's opening from the main INI
  // (data::OuvrirBases); none: no base.
  std::function<void(ContexteApplication&)> bases{};
};

// The context on a workspace and boxes that the test keeps (options.racine
// and options.dialogues given), built as ContexteEssai builds its own.
inline std::unique_ptr<ContexteApplication> ContexteSurEspace(const OptionsContexte& options) {
  if (options.racine.empty() || !options.dialogues)
    throw std::logic_error("ContexteSurEspace: the workspace and the boxes are the test's");
  auto ctx = std::make_unique<ContexteApplication>(*options.dialogues, QString::fromStdString(options.racine),
                                                   QString::fromStdString(options.dossierBibliotheque));
  if (options.ini) velorand::testing::writeFile(ctx->fichierinilocal.toStdString(), *options.ini);
  if (options.bases) options.bases(*ctx);
  return ctx;
}

class ContexteEssai {
 public:
  explicit ContexteEssai(OptionsContexte options = {})
      : espace_(options.racine.empty() ? std::make_unique<velorand::testing::TempWorkspace>() : nullptr),
        racine_(espace_ ? espace_->root() : options.racine),
        contexte_(avecEspace(std::move(options))),
        ctx(*contexte_) {}
  ContexteEssai(const ContexteEssai&) = delete;
  ContexteEssai& operator=(const ContexteEssai&) = delete;

  const std::string& racine() const { return racine_; }
  std::string chemin(const std::string& relatif) const { return racine_ + "/" + relatif; }
  // The fresh workspace (none when the test gave its root).
  const velorand::testing::TempWorkspace& espace() const {
    if (!espace_) throw std::logic_error("ContexteEssai: the workspace is the test's own");
    return *espace_;
  }

 private:
  std::unique_ptr<ContexteApplication> avecEspace(OptionsContexte options) {
    options.racine = racine_;
    if (!options.dialogues) options.dialogues = &boites;
    return ContexteSurEspace(options);
  }

  std::unique_ptr<velorand::testing::TempWorkspace> espace_;
  std::string racine_;

 public:
  DialoguesScriptees boites;

 private:
  std::unique_ptr<ContexteApplication> contexte_;

 public:
  ContexteApplication& ctx;
};

}  // namespace velorand::testing
