#pragma once
// The sheet as the pricing's reuse keeps and compares it (facfse and
// saisiefse), field by field. Each struct walked has its list of fields below,
// checked at build time against the struct itself (its number of fields and
// its size): a field added to one of them breaks the build until it is listed
// here, so the reuse never misses a change of it.
//
// The comparison takes two texts (or lists) in the very same storage as equal
// without reading them; the copy leaves a text that is already the very same
// storage as it is. Both give what == and = give.

#include "caresheet/etat_feuille.h"
#include "common/interface_ssv.h"
#include "common/montant.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <cstring>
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
// An array walked element by element; one of whole numbers compared and copied whole.
template <class T>
struct TableauDObjets : std::false_type {};
template <class T, std::size_t N>
struct TableauDObjets<std::array<T, N>> : std::bool_constant<!std::is_integral_v<T>> {};
template <class T>
struct TableauDeNombres : std::false_type {};
template <class T, std::size_t N>
struct TableauDeNombres<std::array<T, N>> : std::bool_constant<std::is_integral_v<T>> {};
template <class T>
struct EstListe : std::false_type {};
template <class T>
struct EstListe<QList<T>> : std::true_type {};

// A struct made only of texts, lists and whole numbers, without a byte of
// padding: two of them with the same bytes hold the same storages and numbers,
// so they are equal, and one is an exact copy of the other.
template <class T>
constexpr bool Brut = std::is_integral_v<T> || std::is_same_v<T, QString> || EstListe<T>::value;
template <class T, std::size_t N>
constexpr bool Brut<std::array<T, N>> = Brut<T>;
template <class C, class T>
T TypeDuChamp(T C::*);
template <class T, auto... M>
constexpr bool QueDesOctetsDeValeur(Champs<M...>) {
  return (Brut<decltype(TypeDuChamp(M))> && ...) && (sizeof(decltype(TypeDuChamp(M))) + ...) == sizeof(T);
}
template <class T>
constexpr bool SansRembourrage = [] {
  if constexpr (AvecChamps<T>) return QueDesOctetsDeValeur<T>(typename ChampsDe<T>::liste{});
  else return false;
}();
template <class T>
[[gnu::always_inline]] inline bool MemesOctets(const T& a, const T& b) {
  static_assert(SansRembourrage<T>);
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
}

template <class T>
[[gnu::always_inline]] inline bool MemeValeur(const T& a, const T& b);
template <class T>
[[gnu::always_inline]] inline void Recopier(T& vers, const T& depuis);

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
void RecopierChamps(T& vers, const T& depuis, Champs<M...>) {
  (Recopier(vers.*M, depuis.*M), ...);
}

// a == b.
template <class T>
[[gnu::always_inline]] inline bool MemeValeur(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, QString> || EstListe<T>::value) {
    return MemeSuite(a, b);
  } else if constexpr (std::is_same_v<T, Decimal>) {
    return (a.mantisse() == b.mantisse() && a.echelle() == b.echelle()) || a == b;
  } else if constexpr (AvecChamps<T>) {
    if constexpr (SansRembourrage<T>)
      if (MemesOctets(a, b)) return true;
    return MemesChamps(a, b, typename ChampsDe<T>::liste{});
  } else if constexpr (TableauDObjets<T>::value) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!MemeValeur(a[i], b[i])) return false;
    return true;
  } else if constexpr (TableauDeNombres<T>::value) {
    // Whole numbers: equal exactly when their bytes are.
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
  } else {
    return a == b;
  }
}

// vers = depuis.
template <class T>
[[gnu::always_inline]] inline void Recopier(T& vers, const T& depuis) {
  if constexpr (std::is_same_v<T, QString> || EstListe<T>::value) {
    RecopierSuite(vers, depuis);
  } else if constexpr (AvecChamps<T>) {
    if constexpr (SansRembourrage<T>)
      if (MemesOctets(vers, depuis)) return;
    RecopierChamps(vers, depuis, typename ChampsDe<T>::liste{});
  } else if constexpr (TableauDObjets<T>::value) {
    for (std::size_t i = 0; i < vers.size(); ++i) Recopier(vers[i], depuis[i]);
  } else {
    vers = depuis;
  }
}

static_assert(SansRembourrage<executant> && SansRembourrage<tableaumodificateursCCAM>);
static_assert(!SansRembourrage<couverturefse> && !SansRembourrage<ListeCodes> && !SansRembourrage<prestation_facturee>);

}  // namespace velorand::reprise
