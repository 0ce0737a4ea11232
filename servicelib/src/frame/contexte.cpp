/*
 * Holds the one context object, makes each transport's state when first asked for, and empties
 * them all at the library's end.
 */
#include "frame/contexte.h"

#include "internet/etat.h"
#include "mail/etat.h"
#include "rss/etat.h"

namespace orvosv {

ContexteBibliotheque& ContexteBibliotheque::Instance() {
  // Never destroyed: the end of the library empties it explicitly, and no
  // static destructor may run before that.
  static ContexteBibliotheque* contexte = new ContexteBibliotheque;
  return *contexte;
}

// Defaulted here, where the three included headers complete the state types: unique_ptr cannot
// delete a type that is only forward-declared.
ContexteBibliotheque::ContexteBibliotheque() = default;
ContexteBibliotheque::~ContexteBibliotheque() = default;

internet::EtatInternet& ContexteBibliotheque::Internet() {
  if (!m_Internet) m_Internet = std::make_unique<internet::EtatInternet>();
  return *m_Internet;
}

rss::EtatRSS& ContexteBibliotheque::RSS() {
  if (!m_RSS) m_RSS = std::make_unique<rss::EtatRSS>();
  return *m_RSS;
}

messagerie::EtatMessagerie& ContexteBibliotheque::Messagerie() {
  if (!m_Messagerie) m_Messagerie = std::make_unique<messagerie::EtatMessagerie>();
  return *m_Messagerie;
}

// The object stays usable: a transport asked for afterwards gets a fresh state. The trace flags
// keep their values.
void ContexteBibliotheque::Vider() {
  m_Struct.RemoveAll();
  for (auto& z : m_Zones) z.reset();
  m_BlocCourant.reset();
  m_Internet.reset();
  m_RSS.reset();
  m_Messagerie.reset();
}

}  // namespace orvosv
