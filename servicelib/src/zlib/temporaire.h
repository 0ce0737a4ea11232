#pragma once
// The library's private temporary folder: <workspace>/tmp/orvosv32/, mode
// 0700, created on first use. Lot copies, downloaded mail and scratch files
// live there and nowhere else.

#include <string>

namespace orvosv {

// The folder's path with its trailing "/", or empty when it cannot be made.
std::string DossierTemporaire();

}  // namespace orvosv
