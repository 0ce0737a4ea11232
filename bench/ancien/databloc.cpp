/*
 * Converts groups between objects and their length-prefixed byte form. Reading goes down from zone
 * to group to field, and each level passes on just the bytes it has left, so a length that claims
 * more than that is refused before anything is copied. Writing relies on the field-area length
 * that AddField keeps up to date, which lets a group's header go out before its fields are
 * visited.
 */
#include "ancien/databloc.h"

#include "ancien/datablocarray.h"

namespace ancien {
using namespace orvosv;

bool DataFld::Lire(const unsigned char* octets, size_t disponible, Octets& valeur, size_t& consommes) {
  DataLen dl;
  if (!DataLen::Decoder(octets, disponible, dl)) return false;
  const size_t entete = static_cast<size_t>(dl.GetTaille());
  const size_t l = static_cast<size_t>(dl.GetLen());
  // Comparing with what is left, rather than testing entete + l against disponible, keeps a huge l
  // from overflowing the sum.
  if (disponible - entete < l) return false;
  valeur.assign(reinterpret_cast<const char*>(octets + entete), l);
  consommes = entete + l;
  return true;
}

std::unique_ptr<DataBloc> DataBloc::Lire(const unsigned char* octets, size_t disponible, size_t* consommes) {
  // Two type bytes and at least one length byte: nothing shorter can be a group.
  if (!octets || disponible < 3) return nullptr;
  auto bloc = std::make_unique<DataBloc>((static_cast<unsigned>(octets[0]) << 8) | octets[1]);
  DataLen dl;
  if (!DataLen::Decoder(octets + 2, disponible - 2, dl)) return nullptr;
  size_t pos = 2 + static_cast<size_t>(dl.GetTaille());
  size_t reste = static_cast<size_t>(dl.GetLen());
  if (disponible - pos < reste) return nullptr;
  while (reste > 0) {
    Octets valeur;
    size_t pris = 0;
    // A field may not run past the group's own area.
    if (!DataFld::Lire(octets + pos, reste, valeur, pris)) return nullptr;
    bloc->AddField(std::move(valeur));
    pos += pris;
    reste -= pris;
  }
  if (consommes) *consommes = pos;
  return bloc;
}

Octets DataBloc::GetAlphaType() const {
  Octets r;
  r.push_back(static_cast<char>(m_Type >> 8));
  r.push_back(static_cast<char>(m_Type & 0xFF));
  return r;
}

bool DataBloc::AddField(Octets value) {
  DataFld f(std::move(value));
  if (static_cast<int64_t>(f.GetValue().size()) > LongueurMax || m_LongueurChamps + f.GetTailleSSV() > LongueurMax)
    return false;
  // The sum counts each field's length bytes as well as its value, so it is exactly the L that
  // AjouterBuffer writes in the header.
  m_LongueurChamps += f.GetTailleSSV();
  m_Fields.push_back(std::move(f));
  return true;
}

void DataBloc::AjouterBuffer(Octets& dest) const {
  dest.reserve(dest.size() + static_cast<size_t>(GetBlocLen()));
  dest.push_back(static_cast<char>(m_Type >> 8));
  dest.push_back(static_cast<char>(m_Type & 0xFF));
  AjouterLongueur(dest, m_LongueurChamps);
  for (const DataFld& f : m_Fields) {
    AjouterLongueur(dest, static_cast<int64_t>(f.GetValue().size()));
    dest += f.GetValue();
  }
}

const Octets& DataBloc::GetBuffer() {
  // Rebuilt in full at each call, so fields added since the last one are included.
  m_Buffer.clear();
  AjouterBuffer(m_Buffer);
  return m_Buffer;
}

int64_t DataBloc::GetLongueurVB() const {
  // Six type digits and the closing marker; fields of 3 and 0 bytes give 10 + 7 + 4 = 21.
  int64_t l = 6 + 4;
  for (const DataFld& f : m_Fields) l += 4 + static_cast<int64_t>(f.GetValue().size());
  return l;
}

Octets DataBlocArray::GetBuffer() const {
  Octets r;
  r.reserve(static_cast<size_t>(GetTotalLen()));
  for (const auto& b : m_Blocs) b->AjouterBuffer(r);
  return r;
}

int64_t DataBlocArray::GetTotalLen() const {
  int64_t t = 0;
  for (const auto& b : m_Blocs) t += b->GetBlocLen();
  return t;
}

bool ParcourirZone(const void* zone, size_t taille, const std::function<void(std::unique_ptr<DataBloc>)>& traiter) {
  // Tested before the pointer, so an empty zone is valid even when its address is null.
  if (taille == 0) return true;
  if (!zone) return false;
  const auto* octets = static_cast<const unsigned char*>(zone);
  size_t pos = 0;
  while (pos < taille) {
    size_t lus = 0;
    auto bloc = DataBloc::Lire(octets + pos, taille - pos, &lus);
    if (!bloc) return false;
    // By the bytes read, not by the length the group re-encodes to.
    pos += lus;
    traiter(std::move(bloc));
  }
  return true;
}

}  // namespace ancien
