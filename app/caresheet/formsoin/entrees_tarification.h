#pragma once
// The sheet as the pricing's reuse keeps and compares it (facfse and
// saisiefse), field by field. Each struct walked has its list of fields below,
// checked at build time against the struct itself (its number of fields and
// its size): a field added to one of them breaks the build until it is listed
// here, so the reuse never misses a change of it.
//
// The comparison takes two texts (or lists) in the very same storage as equal
// without reading them, and two structs with all the same bytes as equal
// without walking them; the copy leaves alone what is already the very same.
// Both give what == and = give.

#include "caresheet/etat_feuille.h"
#include "common/interface_ssv.h"
#include "common/montant.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace velorand::reprise {

template <auto... M>
struct Champs {
  static constexpr std::size_t nombre = sizeof...(M);
};

// The fields of T, each once; none for a struct compared and copied whole.
template <class T>
struct ChampsDe;

// The number of fields of an aggregate: the most initialisers it takes.
struct NImporteQuoi {
  template <class T>
  operator T() const;  // only named in unevaluated operands
};
template <class T, class... A>
constexpr std::size_t NombreDeChamps() {
  if constexpr (requires { T{A{}..., NImporteQuoi{}}; }) return NombreDeChamps<T, A..., NImporteQuoi>();
  else return sizeof...(A);
}

template <auto A, auto B>
constexpr bool Differents() {
  if constexpr (std::is_same_v<decltype(A), decltype(B)>) return A != B;
  else return true;
}
template <auto Premier, auto... Suite>
constexpr bool TousDifferents() {
  if constexpr (sizeof...(Suite) == 0) return true;
  else return (Differents<Premier, Suite>() && ...) && TousDifferents<Suite...>();
}
template <auto... M>
constexpr bool Distincts(Champs<M...>) {
  return TousDifferents<M...>();
}

// Every field of T listed once, and T as it was when the list was written.
template <class T, std::size_t Taille>
constexpr bool ListeComplete() {
  using Liste = typename ChampsDe<T>::liste;
  return Liste::nombre == NombreDeChamps<T>() && Distincts(Liste{}) && sizeof(T) == Taille;
}

#define VELORAND_LISTE_COMPLETE(T, taille)                                                                    \
  static_assert(ListeComplete<T, taille>(),                                                                   \
                #T " has changed: list each of its fields once in ChampsDe<" #T "> "                         \
                "(caresheet/formsoin/entrees_tarification.h), so that the pricing's reuse compares it, then " \
                "give its new size here")

template <>
struct ChampsDe<ListeCodes> {
  using T = ListeCodes;
  using liste = Champs<&T::nb, &T::elements>;
};
VELORAND_LISTE_COMPLETE(ListeCodes, 32);

template <>
struct ChampsDe<SSVbloc> {
  using T = SSVbloc;
  using liste = Champs<&T::typegroupe, &T::champ, &T::nbchamps>;
};
VELORAND_LISTE_COMPLETE(SSVbloc, 40);

template <>
struct ChampsDe<ListeGroupes> {
  using T = ListeGroupes;
  using liste = Champs<&T::nb, &T::elements>;
};
VELORAND_LISTE_COMPLETE(ListeGroupes, 32);

template <>
struct ChampsDe<couverturefse> {
  using T = couverturefse;
  using liste = Champs<&T::ald, &T::situation, &T::codeT153>;
};
VELORAND_LISTE_COMPLETE(couverturefse, 56);

template <>
struct ChampsDe<tableaumodificateursCCAM> {
  using T = tableaumodificateursCCAM;
  using liste = Champs<&T::modAMO, &T::modAMC>;
};
VELORAND_LISTE_COMPLETE(tableaumodificateursCCAM, 240);

template <>
struct ChampsDe<executant> {
  using T = executant;
  using liste = Champs<&T::numident, &T::cleident, &T::specia, &T::zonetarif, &T::condexer, &T::codeconv,
                       &T::numrpps, &T::numstructure, &T::lieuexercice, &T::identreseau>;
};
VELORAND_LISTE_COMPLETE(executant, 240);

template <>
struct ChampsDe<prestation_facturee> {
  using T = prestation_facturee;
  using liste =
      Champs<&T::presta, &T::complementp, &T::quantite, &T::coefficient, &T::prixunitaire, &T::qualifdep,
             &T::naturemajo, &T::montantpaye, &T::tauxremb, &T::codjustif, &T::codjustifCCAM, &T::baseremb,
             &T::rembamo, &T::rembcomp, &T::rembcompforce, &T::denombrement, &T::rmo, &T::ep, &T::datep,
             &T::diviseur, &T::actedetail, &T::detaildent, &T::prestaCCAM, &T::extensionCCAM, &T::activiteCCAM,
             &T::phasetraitementCCAM, &T::associationCCAM, &T::remboursementexceptionnelCCAM,
             &T::supplementchargeCCAM, &T::DonneesCCAM, &T::regroupementCCAM, &T::modCCAM, &T::baserembthAMO,
             &T::baserembhorsforfait, &T::montantpersonnelpresta, &T::topexofacture, &T::forcageCCAM,
             &T::forcageAMO, &T::forcageAMC, &T::forcageacteNGAP, &T::FormuleSTSacte, &T::DescFormuleSTSacte,
             &T::LibFormuleSTSacte, &T::ChoixFormuleSTSacte, &T::donneeforcee, &T::forcagePAV, &T::mtm, &T::mtsmg,
             &T::topsmg, &T::codeT153, &T::prixunitairelu>;
};
VELORAND_LISTE_COMPLETE(prestation_facturee, 1152);

template <>
struct ChampsDe<lignesaisie> {
  using T = lignesaisie;
  using liste = Champs<&T::datesaisie, &T::prestasaisie, &T::complementp, &T::ordo, &T::prescri, &T::mthono,
                       &T::depass, &T::fraisid, &T::fraisikn, &T::fraisikm, &T::totaldu, &T::prestfac, &T::appasaisi,
                       &T::ald, &T::wald, &T::couvertureligne, &T::executantligne, &T::lieuexec, &T::wlieuexec,
                       &T::preventioncommune, &T::cpreventionc>;
};
VELORAND_LISTE_COMPLETE(lignesaisie, 1048);

template <>
struct ChampsDe<identfse> {
  using T = identfse;
  using liste = Champs<&T::fsevalid, &T::nofse>;
};
VELORAND_LISTE_COMPLETE(identfse, 72);

template <>
struct ChampsDe<complemebtairemutuelle> {
  using T = complemebtairemutuelle;
  using liste = Champs<&T::modegestion, &T::typecontrat, &T::contrat, &T::contratEDI, &T::noamc, &T::noadherent,
                       &T::identifiantassureAMC, &T::indictrt, &T::Routage, &T::hote, &T::domaine, &T::aiguillage,
                       &T::typeservice, &T::service, &T::piecejustif, &T::nonaccordAMO, &T::typeconvention,
                       &T::criteresecondaire, &T::normeretour, &T::desactivationSTS, &T::referencejustif,
                       &T::operateurreglement, &T::justifcomp>;
};
VELORAND_LISTE_COMPLETE(complemebtairemutuelle, 520);

template <>
struct ChampsDe<facture> {
  using T = facture;
  using liste =
      Champs<&T::ident, &T::couvfse, &T::nofseann, &T::datefseann, &T::natop, &T::datfse, &T::nbprest, &T::aldfse,
             &T::prevention, &T::matfse, &T::accfse, &T::acctfse, &T::dateaccmat, &T::noacc, &T::cleacct, &T::tpamo,
             &T::tpcomp, &T::lieuexecfse, &T::carnetm, &T::atnbjours, &T::atdatefin, &T::datpres,
             &T::idprescripteur, &T::speciaprescripteur, &T::idprescription, &T::nomprescrip, &T::mttotal, &T::mtdu,
             &T::mutuelleforcee, &T::fsesansvitale, &T::pourletla, &T::patientmedecinreferent, &T::topcmu,
             &T::tpcoordonne, &T::abandonpatient, &T::actenouveaune, &T::actionprevention,
             &T::acteexoneranthorsfact, &T::cc, &T::FormuleSTSfacture, &T::DescFormuleSTSfacture,
             &T::LibFormuleSTSfacture, &T::ChoixFormuleSTSfacture, &T::STSidentModule, &T::STSversionModule,
             &T::forcageFACAMO, &T::forcageFACAMC, &T::topMT, &T::IPS, &T::majorationok, &T::signalementmaj,
             &T::depassementok, &T::signalementdep, &T::modulationtaux, &T::nomorienteur, &T::prenomorienteur,
             &T::aideacquiscomp, &T::prescripteursalarie, &T::prescripteurbenevole, &T::identstructureprescripteur,
             &T::rppsprescripteur, &T::smgfse, &T::montantsmg, &T::smgsanssgs, &T::smgactesrembourses,
             &T::smgactesnonrembourses, &T::smgsdsmgrembourses, &T::smgsdsmgnonrembourses,
             &T::smgdatenonrembourses, &T::smgdaterembourses, &T::prest>;
};
VELORAND_LISTE_COMPLETE(facture, 236040);

#undef VELORAND_LISTE_COMPLETE

template <class T>
concept AvecChamps = requires { typename ChampsDe<T>::liste; };
template <class T>
struct EstTableau : std::false_type {};
template <class T, std::size_t N>
struct EstTableau<std::array<T, N>> : std::true_type {};
template <class T>
struct TableauDeNombres : std::false_type {};
template <class T, std::size_t N>
struct TableauDeNombres<std::array<T, N>> : std::bool_constant<std::is_integral_v<T>> {};
template <class T>
struct EstListe : std::false_type {};
template <class T>
struct EstListe<QList<T>> : std::true_type {};
template <class T>
constexpr bool EstSuite = std::is_same_v<T, QString> || EstListe<T>::value;

// The kept copy is made the very image of the sheet, padding included: a
// struct whose bytes are all the same as the other's then holds the same
// storages and numbers, so one byte comparison tells it is equal and a
// copy of it is not needed. Texts and lists have no padding; a trivially
// copyable value is copied whole; a listed struct copies the bytes between
// and after its fields.
static_assert(sizeof(QString) == 3 * sizeof(void*) && sizeof(QList<QString>) == 3 * sizeof(void*));
static_assert(std::is_trivially_copyable_v<Decimal> && std::is_trivially_copyable_v<Montant> &&
              std::is_trivially_copyable_v<QDate>);

template <class T>
[[gnu::always_inline]] inline bool MemesOctets(const T& a, const T& b) {
  return std::memcmp(static_cast<const void*>(std::addressof(a)), static_cast<const void*>(std::addressof(b)),
                     sizeof(T)) == 0;
}

// The bytes of T outside its own fields (a field's inner padding is the
// field's own), measured once on a real object.
struct Trou {
  std::size_t debut, longueur;
};
template <std::size_t N>
struct Trous {
  std::array<Trou, N + 1> trou{};
  std::size_t nb = 0;
};
template <class T, auto... M>
const Trous<sizeof...(M)>& TrousDe(const T& objet, Champs<M...>) {
  static const Trous<sizeof...(M)> trous = [&objet] {
    const auto* base = reinterpret_cast<const unsigned char*>(std::addressof(objet));
    std::array<Trou, sizeof...(M)> champs{
        {{static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(std::addressof(objet.*M)) - base),
          sizeof(objet.*M)}...}};
    std::sort(champs.begin(), champs.end(), [](const Trou& a, const Trou& b) { return a.debut < b.debut; });
    Trous<sizeof...(M)> t;
    std::size_t fin = 0;
    for (const Trou& c : champs) {
      if (c.debut > fin) t.trou[t.nb++] = {fin, c.debut - fin};
      fin = std::max(fin, c.debut + c.longueur);
    }
    if (sizeof(T) > fin) t.trou[t.nb++] = {fin, sizeof(T) - fin};
    return t;
  }();
  return trous;
}

template <class T>
[[gnu::always_inline]] inline bool MemeValeur(const T& a, const T& b);
template <class T>
[[gnu::always_inline]] inline void Recopier(T& vers, const T& depuis);
template <class E, std::size_t N>
void RecopierElements(std::array<E, N>& vers, const std::array<E, N>& depuis);

// Texts and lists: the same storage (start and length) holds the same
// elements; the walk visits some 15 000 of them, most in the same storage.
inline const QChar* Debut(const QString& t) { return reinterpret_cast<const QChar*>(t.data_ptr().data()); }  // null: null
template <class E>
const E* Debut(const QList<E>& l) {
  return l.constData();
}
template <class T>
[[gnu::always_inline]] inline bool MemeSuite(const T& a, const T& b) {
  return a.size() == b.size() && (Debut(a) == Debut(b) || a == b);
}
template <class T>
[[gnu::always_inline]] inline void RecopierSuite(T& vers, const T& depuis) {
  if (Debut(vers) == Debut(depuis) && vers.size() == depuis.size() && (vers.isSharedWith(depuis) || !Debut(vers)))
    return;
  vers = depuis;
}

template <class T, auto... M>
bool MemesChamps(const T& a, const T& b, Champs<M...>) {
  return (MemeValeur(a.*M, b.*M) && ...);
}
template <class T, auto... M>
void RecopierChamps(T& vers, const T& depuis, Champs<M...> liste) {
  (Recopier(vers.*M, depuis.*M), ...);
  const auto& t = TrousDe(depuis, liste);
  auto* v = reinterpret_cast<unsigned char*>(std::addressof(vers));
  const auto* d = reinterpret_cast<const unsigned char*>(std::addressof(depuis));
  for (std::size_t i = 0; i < t.nb; ++i) std::memcpy(v + t.trou[i].debut, d + t.trou[i].debut, t.trou[i].longueur);
}

// a == b.
template <class T>
[[gnu::always_inline]] inline bool MemeValeur(const T& a, const T& b) {
  if constexpr (EstSuite<T>) {
    return MemeSuite(a, b);
  } else if constexpr (std::is_same_v<T, Decimal>) {
    return (a.mantisse() == b.mantisse() && a.echelle() == b.echelle()) || a == b;
  } else if constexpr (AvecChamps<T>) {
    return MemesOctets(a, b) || MemesChamps(a, b, typename ChampsDe<T>::liste{});
  } else if constexpr (TableauDeNombres<T>::value) {
    // Whole numbers: equal exactly when their bytes are.
    return MemesOctets(a, b);
  } else if constexpr (EstTableau<T>::value) {
    if (MemesOctets(a, b)) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!MemeValeur(a[i], b[i])) return false;
    return true;
  } else {
    return a == b;
  }
}

// The elements of an array whose bytes differ somewhere. Elements of the
// size of a slot or a line go by runs of eight: a run whose bytes are all
// the same is already copied (the copy of each of its elements would leave
// it as it is), and the sheet's slots and lines are mostly such runs: one
// comparison for eight, not eight.
template <class E, std::size_t N>
void RecopierElements(std::array<E, N>& vers, const std::array<E, N>& depuis) {
  if constexpr (sizeof(E) >= 256) {
    constexpr std::size_t kRun = 8;
    for (std::size_t debut = 0; debut < N; debut += kRun) {
      const std::size_t fin = std::min(N, debut + kRun);
      if (std::memcmp(static_cast<const void*>(&vers[debut]), static_cast<const void*>(&depuis[debut]),
                      (fin - debut) * sizeof(E)) == 0)
        continue;
      for (std::size_t i = debut; i < fin; ++i) Recopier(vers[i], depuis[i]);
    }
  } else {
    for (std::size_t i = 0; i < N; ++i) Recopier(vers[i], depuis[i]);
  }
}

// vers = depuis, and the same bytes.
template <class T>
[[gnu::always_inline]] inline void Recopier(T& vers, const T& depuis) {
  if constexpr (EstSuite<T>) {
    RecopierSuite(vers, depuis);
  } else if constexpr (std::is_trivially_copyable_v<T>) {
    std::memcpy(static_cast<void*>(std::addressof(vers)), static_cast<const void*>(std::addressof(depuis)), sizeof(T));
  } else if constexpr (AvecChamps<T>) {
    if (!MemesOctets(vers, depuis)) RecopierChamps(vers, depuis, typename ChampsDe<T>::liste{});
  } else if constexpr (EstTableau<T>::value) {
    if (MemesOctets(vers, depuis)) return;
    RecopierElements(vers, depuis);
  } else {
    static_assert(sizeof(T) == 0, "a type the kept copy cannot make the image of: list its fields");
  }
}

}  // namespace velorand::reprise
