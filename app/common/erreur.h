#pragma once
// The one error convention of the program's C++ code: an error carries a
// number and a French description, as the run-time errors the program reports
// ("ERREUR : " number (description)). Service-library codes are not errors:
// they stay integer results and go through GestionErreurSV.

#include <QString>

#include <stdexcept>

namespace velorand {

// Numbers of the errors raised by the program's own helpers.
namespace numeros {
constexpr int IndiceHorsLimites = 9;
constexpr int TypeIncompatible = 13;
constexpr int ChargementBibliotheque = 48;
constexpr int FichierIntrouvable = 53;
constexpr int AccesFichier = 75;
constexpr int PointEntreeIntrouvable = 453;
constexpr int ErreurGroupeSV = 513;
// An error of a library the program uses, not one of its own.
constexpr int ErreurInattendue = 51;
}  // namespace numeros

class Erreur : public std::runtime_error {
 public:
  Erreur(int numero, const QString& description);
  int numero() const { return numero_; }
  const QString& description() const { return description_; }

 private:
  int numero_;
  QString description_;
};

// Misuse of a GroupeSV: a programming error that the caller may catch and
// roll back; titre() is the caption to show it under.
class ErreurGroupeSV : public Erreur {
 public:
  explicit ErreurGroupeSV(const QString& texte);
  static QString titre() { return QStringLiteral("Erreur dans GroupeSV"); }
};

}  // namespace velorand
