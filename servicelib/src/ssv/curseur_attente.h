#pragma once
// The wait cursor over a long step (file reading, transfer to the reader).
// Only under a running widget application, on its own thread; nothing
// otherwise.

namespace orvosv {

class CurseurAttente {
 public:
  CurseurAttente();
  ~CurseurAttente();
  CurseurAttente(const CurseurAttente&) = delete;
  CurseurAttente& operator=(const CurseurAttente&) = delete;

 private:
  bool m_Actif = false;
};

}  // namespace orvosv
