/*
 * Turns the bytes of an XML file into a DonneesXML record, then hands the part the sheet needs to
 * ctx.feuille.xml. A character loop joins the names of the open elements into one upper-case path
 * and, at each '<', passes that path and the text just read to Analyseur. The path is looked up in
 * a table built from two lists of keys, one for single fields and one for act lines, and the rule
 * of the key decides how the text is checked and stored. Act lines fill in file order, so a value
 * goes to the line opened last.
 */
#include "xmlimport/analyse_xml.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/texte_ansi.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace velorand::xmlimport {

namespace {

// How a value becomes its field.
enum class Regle {
  Entier,            // kept whole
  Rogne,             // any text, spaces around removed
  OuiNon,            // "O" or "N", stored as that letter
  Booleen,           // "O" true, "N" false
  DateHeure,         // a date; anything else: the parse's date and time
  DatePJ,            // a date, stored dd/mm/yyyy
  OrigPJ,            // numeric, at most 3 characters
  NaturePJ,          // numeric, 1 to the entries of the supporting-document list, rounded
  Situation,         // exactly 5 characters, untrimmed
  Mode012,           // "0", "1" or "2"
  Mode01,            // "0" or "1"
  PremierCaractere,  // the first character, a space when empty
  RangSV,            // the leading number, rounded
  Ignore             // known, not used
};

using Champ = std::variant<std::monostate, QString DonneesXML::*, bool DonneesXML::*, qint16 DonneesXML::*,
                           QDateTime DonneesXML::*>;

// The rule must fit the type that champ points to: the std::get calls in Analyseur::scalaire throw
// std::bad_variant_access on another type, and that shows only when the key turns up in a file.
struct CleScalaire {
  const char* cle;
  Champ champ;
  Regle regle;
};

// The key is the field's own name: TEXTE(BENEFNOM, Entier) gives "BENEFNOM", &DonneesXML::BENEFNOM
// and Regle::Entier. A field filled from a key of another name needs its row written out in full.
#define TEXTE(nom, regle) {#nom, &DonneesXML::nom, Regle::regle}
#define IGNORE(nom) {#nom, std::monostate{}, Regle::Ignore}

// A key is the names of the nested elements joined without a separator: DATEFSE inside IDFSE gives
// IDFSEDATEFSE. When a key comes twice in a file, the last accepted value stays.
const CleScalaire kClesScalaires[] = {
    TEXTE(PATIENTASSURENOM, Entier), TEXTE(PATIENTASSUREPRENOM, Entier), TEXTE(PATIENTASSUREADRESSE, Entier),
    TEXTE(PATIENTASSURECP, Entier), TEXTE(PATIENTASSUREVILLE, Entier), TEXTE(PATIENTASSURESECU, Entier),
    TEXTE(PATIENTASSURECLESECU, Entier), TEXTE(PATIENTASSUREREGIME, Entier), TEXTE(PATIENTASSURECAISSE, Entier),
    TEXTE(PATIENTASSURECENTRE, Entier), TEXTE(PATIENTASSUREGESTION, Entier), TEXTE(PATIENTASSUREMUTUELLE, Entier),
    TEXTE(PATIENTASSUREADHERENT, Entier), TEXTE(PATIENTASSUREFINDROITS, Entier),
    TEXTE(PATIENTBENEFICIAIRENOM, Entier), TEXTE(PATIENTBENEFICIAIREPRENOM, Entier),
    TEXTE(PATIENTBENEFICIAIREADRESSE, Entier), TEXTE(PATIENTBENEFICIAIRECP, Entier),
    TEXTE(PATIENTBENEFICIAIREVILLE, Entier), TEXTE(PATIENTBENEFICIAIREDATENAISSANCE, Entier),
    TEXTE(PATIENTBENEFICIAIREQUALITE, Entier), TEXTE(PATIENTBENEFICIAIRETYPEIMMAT, Entier),
    TEXTE(PATIENTBENEFICIAIRERANGGEM, Entier), TEXTE(PATIENTBENEFICIAIRELIBELLEVITALE, Entier),
    TEXTE(BENEFNOM, Entier), TEXTE(BENEFPRENOM, Entier), TEXTE(BENEFRG, Entier), TEXTE(BENEFDATNAIS, Entier),
    TEXTE(BENEFDATNAISC, Entier), TEXTE(BENEFSSASSURE, Entier), TEXTE(BENEFRANGSV, RangSV), IGNORE(BENEFSEXE),
    IGNORE(BENEFSSBENEF),
    TEXTE(IDFSEDATEFSE, DateHeure), TEXTE(IDFSEDATEPJ, DatePJ), TEXTE(IDFSEORIGPJ, OrigPJ),
    TEXTE(IDFSENATUREPJ, NaturePJ), TEXTE(IDFSESITUATIONSSVITALE, Situation),
    TEXTE(IDFSELIBELLEVITALEVITALE, Rogne), TEXTE(IDFSEFORCERMODE, Mode012), TEXTE(IDFSELIEUEXEC, Mode01),
    TEXTE(IDFSETPAMO, OuiNon), TEXTE(IDFSETPCOMP, OuiNon), TEXTE(IDFSEALDFSE, OuiNon), TEXTE(IDFSEACCFSE, OuiNon),
    TEXTE(IDFSEACCTFSE, OuiNon), TEXTE(IDFSEMATFSE, OuiNon),
    TEXTE(IDFSEATTCMU, Booleen), TEXTE(IDFSEACTSERIE, Booleen), TEXTE(IDFSEATTESTATIONCOMP, Booleen),
    TEXTE(IDFSEENTDEFCOMP, Booleen), TEXTE(IDFSEDRE, Booleen), TEXTE(IDFSEDRESSFSE, Booleen),
    TEXTE(IDFSEPARCOURSJEMT, Booleen), TEXTE(IDFSEPARCOURSAUTMT, Booleen), TEXTE(IDFSEPARCOURSPASMT, Booleen),
    // The three dates of the accident, work accident and maternity fill one field.
    TEXTE(IDFSEDATEACC, Rogne), {"IDFSEDATEACCT", &DonneesXML::IDFSEDATEACC, Regle::Rogne},
    {"IDFSEDATEMAT", &DonneesXML::IDFSEDATEACC, Regle::Rogne},
    TEXTE(IDFSECONTRATCOMP, Rogne), TEXTE(IDFSEIDPRESCRIPTEUR, Rogne), TEXTE(IDFSENOMPRESCRIPTEUR, Rogne),
    TEXTE(IDFSEDATEPRESCRIPTION, Rogne), TEXTE(IDFSEDATEENTENTE, Rogne), TEXTE(IDFSECODEENTENTE, Rogne),
    TEXTE(IDFSEADHCOMP, Rogne), TEXTE(IDFSEROUTAGECOMP, Rogne), TEXTE(IDFSEDOMAINECOMP, Rogne),
    TEXTE(IDFSETRAITEMENTCOMP, Rogne), TEXTE(IDFSEASSURECOMP, Rogne), TEXTE(IDFSECODESTS, Rogne),
    TEXTE(IDFSEDEBVALIDCOMP, Rogne), TEXTE(IDFSEFINVALIDCOMP, Rogne), TEXTE(IDFSESTSFORMULE, Rogne),
    TEXTE(IDFSEPARCOURSNOM, Rogne), TEXTE(IDFSEPARCOURSPRENOM, Rogne), TEXTE(IDFSEPARCOURSIPS, PremierCaractere),
    IGNORE(IDFSETOPM), IGNORE(IDFSETOPCOMP), IGNORE(IDFSEPCCOMP), IGNORE(IDFSENOPCCOMP), IGNORE(IDFSENOACCT),
    IGNORE(IDFSECLEACCT), IGNORE(IDFSEREGACCT), IGNORE(IDFSECAIACCT), IGNORE(IDFSECENTACCT), IGNORE(IDFSEPRESCSAL),
    IGNORE(IDFSEPRESCSPECIA), IGNORE(IDFSEDESYNCHRO), IGNORE(IDFSEACTIONPREV), IGNORE(IDFSEACTENN),
    IGNORE(IDFSEEXOHORSFACT),
};

#undef TEXTE
#undef IGNORE

// What an act-line value does.
enum class RegleLigne {
  Ouvre,            // DATEACTES: opens the next act line
  Texte,            // a field of the line
  Appareil,         // a whole number
  Booleen,          // "O" true, "N" false
  AjouteTexte,      // one more entry of a list
  AjouteNombre,     // one more entry, numeric, as a number
  AjouteNumerique,  // one more entry, numeric, as text
  AjouteDate,       // one more entry, a date, as text
  OuvreDetail,      // ACTE / ACTES of LDETAIL: opens a detailed line
  CCAMNumerique,    // into the current detailed line's entry, numeric, as text
  CCAMTexte,        // into the current detailed line's entry
  Ignore
};

// Entries count from 1 and entry 0 is unused, so a list that has received values has a size of its
// counter plus one.
struct Liste {
  std::variant<QStringList LigneActeXML::*, QList<double> LigneActeXML::*> entrees;
  qint16 LigneActeXML::* compteur;
};

// LISTE(QTE) pairs QTE with nbQTE, so a new list needs a counter named the same way.
#define LISTE(nom) Liste{&LigneActeXML::nom, &LigneActeXML::nb##nom}

// As for the single fields, champ must hold the type its rule reads. It is empty for rules that do
// not read it: Appareil, for one, writes its field directly.
struct CleLigne {
  const char* cle;
  RegleLigne regle;
  std::variant<std::monostate, QString LigneActeXML::*, bool LigneActeXML::*, Liste> champ;
};

// DETAIL and PRIX given directly on the act line and those given under LDETAIL go to the same two
// lists. Likewise, both keys of ACTES fill one field, the later value replacing the earlier.
const CleLigne kClesLignes[] = {
    {"ACTESLIGNEACTEDATEACTES", RegleLigne::Ouvre, &LigneActeXML::DATEACTES},
    {"ACTESLIGNEACTESAISIEACTES", RegleLigne::Texte, &LigneActeXML::ACTES},
    {"ACTESLIGNEACTEACTES", RegleLigne::Texte, &LigneActeXML::ACTES},
    {"ACTESLIGNEACTEAPPAREIL", RegleLigne::Appareil, std::monostate{}},
    {"ACTESLIGNEACTEALD", RegleLigne::Texte, &LigneActeXML::ALD},
    {"ACTESLIGNEACTEFERIE", RegleLigne::Booleen, &LigneActeXML::FERIE},
    {"ACTESLIGNEACTENUIT", RegleLigne::Booleen, &LigneActeXML::NUIT},
    {"ACTESLIGNEACTECODEENTENTE", RegleLigne::Texte, &LigneActeXML::CODEENTENTE},
    {"ACTESLIGNEACTEDATEENTENTE", RegleLigne::Texte, &LigneActeXML::DATEENTENTE},
    {"ACTESLIGNEACTEDETAIL", RegleLigne::AjouteTexte, LISTE(DETAIL)},
    {"ACTESLIGNEACTEPRIX", RegleLigne::AjouteNombre, LISTE(PRIX)},
    {"ACTESLIGNEACTELDETAILACTE", RegleLigne::OuvreDetail, std::monostate{}},
    {"ACTESLIGNEACTELDETAILACTES", RegleLigne::OuvreDetail, std::monostate{}},
    {"ACTESLIGNEACTELDETAILDETAIL", RegleLigne::AjouteTexte, LISTE(DETAIL)},
    {"ACTESLIGNEACTELDETAILPRIX", RegleLigne::AjouteNombre, LISTE(PRIX)},
    {"ACTESLIGNEACTELDETAILQD", RegleLigne::AjouteTexte, LISTE(QD)},
    {"ACTESLIGNEACTELDETAILCP", RegleLigne::AjouteTexte, LISTE(CP)},
    {"ACTESLIGNEACTELDETAILJUST", RegleLigne::AjouteTexte, LISTE(JUST)},
    {"ACTESLIGNEACTELDETAILQTE", RegleLigne::AjouteNombre, LISTE(QTE)},
    {"ACTESLIGNEACTELDETAILEP", RegleLigne::AjouteNumerique, LISTE(EP)},
    {"ACTESLIGNEACTELDETAILFORMULE", RegleLigne::AjouteNumerique, LISTE(FORMULE)},
    {"ACTESLIGNEACTELDETAILDATEP", RegleLigne::AjouteDate, LISTE(DATEP)},
    {"ACTESLIGNEACTELDETAILACTCCAM", RegleLigne::CCAMNumerique, LISTE(ACTCCAM)},
    {"ACTESLIGNEACTELDETAILPTCCAM", RegleLigne::CCAMNumerique, LISTE(PTCCAM)},
    {"ACTESLIGNEACTELDETAILASSCCAM", RegleLigne::CCAMNumerique, LISTE(ASSCCAM)},
    {"ACTESLIGNEACTELDETAILMODCCAM", RegleLigne::CCAMTexte, LISTE(MODCCAM)},
    {"ACTESLIGNEACTELDETAILRECCAM", RegleLigne::Ignore, std::monostate{}},
    {"ACTESLIGNEACTELDETAILPU", RegleLigne::Ignore, std::monostate{}},
    {"ACTESLIGNEACTELDETAILTAUXR", RegleLigne::Ignore, std::monostate{}},
    {"ACTESLIGNEACTELDETAILRMO", RegleLigne::Ignore, std::monostate{}},
    {"ACTESLIGNEACTELDETAILSCCCCAM", RegleLigne::Ignore, std::monostate{}},
};

// Padded when a detailed line opens: first against the lines already opened,
// then against the new count.
const Liste kListesAvant[] = {LISTE(PRIX), LISTE(DETAIL), LISTE(QD), LISTE(CP), LISTE(QTE),
                              LISTE(JUST), LISTE(EP), LISTE(DATEP), LISTE(FORMULE)};
// Values for these lists overwrite the last entry instead of adding one, so that entry must exist
// before the value arrives. RECCAM is padded like the others, but its key is ignored, so its
// entries stay empty.
const Liste kListesApres[] = {LISTE(ACTCCAM), LISTE(PTCCAM), LISTE(ASSCCAM), LISTE(RECCAM), LISTE(MODCCAM)};

#undef LISTE

// One of the two pointers is set, never both: Analyseur::valeur tests scalaire and otherwise
// dereferences ligne without a test.
struct Cle {
  const CleScalaire* scalaire = nullptr;
  const CleLigne* ligne = nullptr;
};

// Built at the first call and kept for the life of the program. Its entries point into the two
// static arrays above, which therefore must not become temporaries.
const QHash<QString, Cle>& TableCles() {
  static const QHash<QString, Cle> table = [] {
    QHash<QString, Cle> t;
    for (const CleScalaire& c : kClesScalaires) t.insert(QString::fromLatin1(c.cle), {&c, nullptr});
    for (const CleLigne& c : kClesLignes) t.insert(QString::fromLatin1(c.cle), {nullptr, &c});
    return t;
  }();
  return table;
}

// Worked out from the table, so a longer key added later needs no change here. At present the
// result is 32, the length of PATIENTBENEFICIAIREDATENAISSANCE.
qsizetype LongueurCleMax() {
  static const qsizetype longueur = [] {
    qsizetype n = 0;
    for (auto it = TableCles().cbegin(); it != TableCles().cend(); ++it) n = std::max(n, it.key().size());
    return n;
  }();
  return longueur;
}

// A date, or a date and a time of day after a blank ("hh:mm" or "hh:mm:ss"),
// as the workstation reads a date and time.
std::optional<QDateTime> DateHeureRegionale(const QString& texte) {
  const QString t = texte.trimmed();
  const qsizetype blanc = t.indexOf(u' ');
  // The first blank separates the two parts: "05/03/2024 8:30" gives 5 March 2024, then the format
  // with seconds fails and "H:mm" gives 08:30. An unreadable time, as in "05/03/2024 25:00", makes
  // the whole value fail and does not fall back to midnight.
  const auto date = DateRegionale(blanc < 0 ? t : t.left(blanc));
  if (!date) return std::nullopt;
  if (blanc < 0) return QDateTime(*date, QTime(0, 0));
  const QString h = t.mid(blanc + 1).trimmed();
  QTime heure = QTime::fromString(h, QStringLiteral("H:mm:ss"));
  if (!heure.isValid()) heure = QTime::fromString(h, QStringLiteral("H:mm"));
  if (!heure.isValid()) return std::nullopt;
  return QDateTime(*date, heure);
}

// Ties to the even value, as the workstation rounds.
std::optional<qint64> Arrondi(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4, where std::round would give 3
  // and 4.
  const double r = std::nearbyint(v);
  // The bound lies just under 2^63, about 9.22e18. Converting a double beyond the range of qint64
  // is undefined behaviour, so the test must come before the cast.
  if (r < -9.0e18 || r > 9.0e18) return std::nullopt;
  return static_cast<qint64>(r);
}

// The range is tested on the rounded value: 32767.4 gives 32767, while 32767.5 rounds to 32768 and
// gives nothing.
std::optional<qint16> Entier16(double v) {
  const auto r = Arrondi(v);
  if (!r || *r < std::numeric_limits<qint16>::min() || *r > std::numeric_limits<qint16>::max()) return std::nullopt;
  return static_cast<qint16>(*r);
}

// A list entry added: its counter and size move together.
template <typename T>
void Ajouter(LigneActeXML& l, const Liste& liste, const T& valeur) {
  // T has to be the entry type of the list, QString or double, as std::get throws on the other
  // one.
  auto& entrees = l.*std::get<QList<T> LigneActeXML::*>(liste.entrees);
  qint16& compteur = l.*liste.compteur;
  // A full list drops the value without a remark.
  if (compteur >= MaxEntreesXML) return;
  ++compteur;
  entrees.resize(compteur + 1);
  entrees[compteur] = valeur;
}

// Adds at most one blank entry, an empty text or 0. One is enough because nbACTE rises by one at
// each detailed line and the lists are caught up every time.
void Completer(LigneActeXML& l, const Liste& liste, qint16 jusqua) {
  if (jusqua <= l.*liste.compteur) return;
  if (std::holds_alternative<QStringList LigneActeXML::*>(liste.entrees))
    Ajouter(l, liste, QString());
  else
    Ajouter(l, liste, 0.0);
}

class Analyseur {
 public:
  // The parameters are kept by reference, so they must outlive the analyser.
  Analyseur(const ParametresAnalyseXML& p) : p_(p) { r_.donnees = InitDonneesXML(p.che10, p.maintenant); }

  // Receives every path the reading loop meets, including those of elements that only hold other
  // elements. A path missing from the table is dropped without a remark.
  void valeur(const QString& chemin, const QString& texte) {
    // A path longer than every key is none: deep nesting costs no hashing of long paths.
    if (chemin.size() > LongueurCleMax()) return;
    const auto& table = TableCles();
    const auto it = table.constFind(chemin);
    if (it == table.constEnd()) return;
    if (it->scalaire) scalaire(*it->scalaire, texte);
    else ligne(*it->ligne, texte);
  }

  // Moves the result out, so it is to be called once, after the last value.
  AnalyseXML resultat() { return std::move(r_); }

 private:
  // A value its rule rejects leaves the field as it was, either at its initial value or as an
  // earlier element set it. DateHeure and RangSV differ: they always write, with a fallback value
  // when the text cannot be read.
  void scalaire(const CleScalaire& c, const QString& texte) {
    DonneesXML& d = r_.donnees;
    // Rules that use v accept spaces around the value; those that use texte see it exactly as
    // read.
    const QString v = SansEspacesAutour(texte);
    auto poser = [&](const QString& valeur) { d.*std::get<QString DonneesXML::*>(c.champ) = valeur; };
    auto poserEntier = [&](qint16 valeur) { d.*std::get<qint16 DonneesXML::*>(c.champ) = valeur; };
    switch (c.regle) {
      case Regle::Entier: poser(texte); break;
      case Regle::Rogne: poser(v); break;
      case Regle::OuiNon:
        if (v == u"O" || v == u"N") poser(v);
        break;
      case Regle::Booleen:
        if (v == u"O" || v == u"N") d.*std::get<bool DonneesXML::*>(c.champ) = v == u"O";
        break;
      case Regle::DateHeure: {
        const auto date = DateHeureRegionale(v);
        d.*std::get<QDateTime DonneesXML::*>(c.champ) = date ? *date : p_.maintenant;
        break;
      }
      case Regle::DatePJ:
        if (const auto date = DateRegionale(v)) poser(date->toString(QStringLiteral("dd/MM/yyyy")));
        break;
      case Regle::OrigPJ:
        // The test asks whether a number was read, not whether it differs from zero, so "0" is
        // accepted.
        if (NombreRegional(v) && v.size() <= 3) poser(v);
        break;
      case Regle::NaturePJ:
        if (const auto n = NombreRegional(v); n && *n > 0 && *n <= p_.entreesCombonpj)
          if (const auto e = Entier16(*n)) poserEntier(*e);
        break;
      case Regle::Situation:
        // Spaces count in the five characters, which is why the untrimmed text is both measured
        // and stored.
        if (texte.size() == 5) poser(texte);
        break;
      case Regle::Mode012:
        if (v == u"0" || v == u"1" || v == u"2") poserEntier(static_cast<qint16>(v.toInt()));
        break;
      case Regle::Mode01:
        if (v == u"0" || v == u"1") poserEntier(static_cast<qint16>(v.toInt()));
        break;
      case Regle::PremierCaractere: poser(v.isEmpty() ? QStringLiteral(" ") : v.left(1)); break;
      // A leading number that does not fit 16 bits gives 0.
      case Regle::RangSV: poserEntier(Entier16(NombreEnTete(texte)).value_or(0)); break;
      case Regle::Ignore: break;
    }
  }

  // Applies one value to the act line opened last. Only Ouvre creates a line, so it is handled
  // before the current line is looked up.
  void ligne(const CleLigne& c, const QString& texte) {
    DonneesXML& d = r_.donnees;
    const QString v = SansEspacesAutour(texte);
    if (c.regle == RegleLigne::Ignore) return;
    if (c.regle == RegleLigne::Ouvre) {
      if (d.nblignesacte >= MaxEntreesXML) {
        remarque(QStringLiteral("Fichier XML : ligne d'actes au-delà de %1 ignorée").arg(MaxEntreesXML));
        return;
      }
      ++d.nblignesacte;
      // Lines count from 1 like the list entries, so the vector holds one element more than
      // nblignesacte.
      d.lignesacte.resize(d.nblignesacte + 1);
      d.lignesacte[d.nblignesacte].DATEACTES = v;
      // The line is opened even when its date is refused. Otherwise the values that follow would
      // overwrite those of the previous line.
      if (!DateRegionale(v))
        refuser(QStringLiteral("DATEACTES « %1 » de la ligne d'actes %2 n'est pas une date du calendrier")
                    .arg(v)
                    .arg(d.nblignesacte));
      return;
    }
    // Before the first DATEACTES there is no act line to write into.
    if (d.nblignesacte == 0) return;
    LigneActeXML& l = d.lignesacte[d.nblignesacte];
    switch (c.regle) {
      case RegleLigne::Texte: l.*std::get<QString LigneActeXML::*>(c.champ) = v; break;
      case RegleLigne::Appareil: {
        bool ok = false;
        // Only a plain whole number within 32 bits passes: "2,0" gives 0 and a remark.
        const qint32 n = v.toInt(&ok);
        l.APPAREIL = ok ? n : 0;
        if (!ok)
          remarque(QStringLiteral("Fichier XML : APPAREIL « %1 » de la ligne d'actes %2 n'est pas un nombre entier, "
                                  "0 retenu")
                       .arg(v)
                       .arg(d.nblignesacte));
        break;
      }
      case RegleLigne::Booleen:
        if (v == u"O" || v == u"N") l.*std::get<bool LigneActeXML::*>(c.champ) = v == u"O";
        break;
      case RegleLigne::AjouteTexte: Ajouter(l, std::get<Liste>(c.champ), v); break;
      case RegleLigne::AjouteNombre:
        // Text that is not a number adds nothing, and the counter stays behind until the next
        // detailed line opens and pads the list.
        if (const auto n = NombreRegional(v)) {
          // An amount or a quantity no act can have: the sheet cannot be made from it.
          const bool prix = std::get<Liste>(c.champ).compteur == &LigneActeXML::nbPRIX;
          if (*n < 0 || *n > (prix ? PrixMaxXML : QuantiteMaxXML)) {
            // The two maxima shown here are written by hand and have to follow PrixMaxXML and
            // QuantiteMaxXML if those change.
            refuser(QStringLiteral("%1 « %2 » de la ligne d'actes %3 est hors des valeurs possibles (de 0 à %4)")
                        .arg(prix ? QStringLiteral("PRIX") : QStringLiteral("QTE"), v)
                        .arg(d.nblignesacte)
                        .arg(prix ? QStringLiteral("99 999,99") : QStringLiteral("9 999")));
            break;
          }
          Ajouter(l, std::get<Liste>(c.champ), *n);
        }
        break;
      case RegleLigne::AjouteNumerique:
        // The number is only a check: the text is stored as written, so leading zeros are kept.
        if (NombreRegional(v)) Ajouter(l, std::get<Liste>(c.champ), v);
        break;
      case RegleLigne::AjouteDate:
        if (DateRegionale(v)) Ajouter(l, std::get<Liste>(c.champ), v);
        break;
      case RegleLigne::OuvreDetail:
        if (l.nbACTE >= MaxEntreesXML) return;
        // The order matters. If the first detailed line has no QTE, opening the second calls
        // Completer with nbACTE still at 1, which puts 0 in QTE entry 1, and the second line's
        // quantity then lands in entry 2. Counting the new line first would pad its own entry and
        // push its quantity to entry 3.
        for (const Liste& liste : kListesAvant) Completer(l, liste, l.nbACTE);
        ++l.nbACTE;
        // Runs after the count has moved, so the new line already has its blank CCAM entries,
        // ready to be overwritten.
        for (const Liste& liste : kListesApres) Completer(l, liste, l.nbACTE);
        break;
      case RegleLigne::CCAMNumerique:
      case RegleLigne::CCAMTexte: {
        if (c.regle == RegleLigne::CCAMNumerique && !NombreRegional(v)) break;
        const Liste& liste = std::get<Liste>(c.champ);
        // These counters move only when a detailed line opens, so n is the current detailed line
        // and 0 means none is open yet. A second value for the same line replaces the first.
        const qint16 n = l.*liste.compteur;
        if (n == 0) {
          remarque(QStringLiteral("Fichier XML : valeur CCAM « %1 » de la ligne d'actes %2 donnée avant toute ligne "
                                  "détaillée, ignorée")
                       .arg(v)
                       .arg(d.nblignesacte));
          break;
        }
        (l.*std::get<QStringList LigneActeXML::*>(liste.entrees))[n] = v;
        break;
      }
      case RegleLigne::Ouvre:
      case RegleLigne::Ignore: break;
    }
  }

  void remarque(const QString& texte) {
    // A flood of remarks from one hostile file stays bounded.
    if (r_.remarques.size() < 100) r_.remarques << texte;
  }
  // Adding a refusal does not stop the reading, so one pass can report several.
  void refuser(const QString& texte) {
    if (r_.refus.size() < 100) r_.refus << texte;
  }

  const ParametresAnalyseXML& p_;
  AnalyseXML r_;
};

}  // namespace

// Sets the two fields whose starting values depend on the workstation; the others keep the
// defaults of DonneesXML.
DonneesXML InitDonneesXML(bool che10, const QDateTime& maintenant) {
  DonneesXML d;
  d.IDFSEDATEFSE = maintenant;
  d.IDFSEACTSERIE = che10;
  return d;
}

// Removes the space character alone, unlike QString::trimmed, so tabs and line breaks stay in the
// value. A text made of spaces gives an empty one, the second loop stopping at debut.
QString SansEspacesAutour(const QString& texte) {
  qsizetype debut = 0, fin = texte.size();
  while (debut < fin && texte[debut] == u' ') ++debut;
  while (fin > debut && texte[fin - 1] == u' ') --fin;
  return texte.mid(debut, fin - debut);
}

std::optional<double> NombreRegional(const QString& texte) {
  if (!EstNumerique(texte)) return std::nullopt;
  QString t;
  for (QChar c : texte)
    if (!c.isSpace() && c != QChar(0xA0) && c != QChar(0x202F)) t += c == u',' ? QChar(u'.') : (c == u'D' || c == u'd' ? QChar(u'E') : c);
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<QDate> DateRegionale(const QString& texte) {
  // The \2 requires the same separator twice, so "05/03-2024" is refused. Day-first and year-first
  // texts cannot be confused, as the first group has at most two digits here and exactly four in
  // the other pattern.
  static const QRegularExpression jma(QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{2}|\d{4})$)"));
  static const QRegularExpression amj(QStringLiteral(R"(^(\d{4})([/-])(\d{1,2})\2(\d{1,2})$)"));
  const QString t = texte.trimmed();
  if (const auto m = jma.match(t); m.hasMatch()) {
    int annee = m.captured(4).toInt();
    // Two-digit years turn at 30: 29 gives 2029 and 30 gives 1930.
    if (m.captured(4).size() == 2) annee += annee < 30 ? 2000 : 1900;
    const QDate d(annee, m.captured(3).toInt(), m.captured(1).toInt());
    // The pattern lets 31/02/2024 through; QDate finds it invalid and nothing is returned.
    if (d.isValid()) return d;
    return std::nullopt;
  }
  if (const auto m = amj.match(t); m.hasMatch()) {
    const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

// Expects properly nested elements, since the path is kept by length alone. A file of fewer than
// nine characters never enters the loop and gives the initial record.
AnalyseXML AnalyserFichierXML(const QByteArray& fichier, const ParametresAnalyseXML& parametres) {
  Analyseur a(parametres);
  // One character per byte: the Windows-1252 code page.
  const QString texteFichier = depuisAnsi(fichier);
  QString chemin, texte;
  bool dansBalise = false, balisefin = false;
  // From the eighth byte; the last byte closes the root and is not looked at.
  for (qsizetype p = 7; p < texteFichier.size() - 1; ++p) {
    const QChar c = texteFichier[p];
    if (c == u'<') {
      dansBalise = true;
      // Runs at opening and closing tags alike. At an opening tag the text is usually the blanks
      // between elements, and the path of an element that only holds others, such as
      // ACTESLIGNEACTE, is no key, so nothing is stored.
      a.valeur(chemin, texte);
      texte.clear();
    } else if (c == u'>') {
      // Upper case makes the element names match the keys however the file writes them.
      const QString balise = texte.toUpper();
      if (balisefin) {
        // Closing DATEACTES cuts 9 characters from ACTESLIGNEACTEDATEACTES and leaves
        // ACTESLIGNEACTE. The name itself is not compared, and one longer than the path leaves the
        // path alone.
        if (!chemin.isEmpty() && chemin.size() >= balise.size()) chemin.chop(balise.size());
      } else {
        chemin += balise;
      }
      dansBalise = false;
      balisefin = false;
      texte.clear();
    } else if (c == u'/' && dansBalise) {
      // The slash is not added to the text, so a closing name has the same length as its opening
      // one. Outside a tag a slash is ordinary text, as in 05/03/2024.
      balisefin = true;
    } else {
      texte += c;
    }
  }
  return a.resultat();
}

// Puts the record back to its starting state and passes it on, so that the sheet keeps nothing of
// a file read before.
void InitDonneesXML(ContexteApplication& ctx) {
  ctx.importxml.donnees =
      InitDonneesXML(LireEntier(ctx.fichierinilocal, "options", "che10", 0) == 1, QDateTime::currentDateTime());
  DonnerFichierALaFeuille(ctx);
}

// Has to be called again after each change of ctx.importxml.donnees, because the sheet holds its
// own copy.
void DonnerFichierALaFeuille(ContexteApplication& ctx) {
  const DonneesXML& x = ctx.importxml.donnees;
  sheet::FeuilleXML f;
  f.contratcompxml = x.IDFSECONTRATCOMP.trimmed();
  f.attcmuxml = x.IDFSEATTCMU;
  f.formulefacture = x.IDFSESTSFORMULE.trimmed();
  // The lines and codes the record counts and holds, no more.
  for (int i = 1; i <= x.nblignesacte && i < x.lignesacte.size(); ++i) {
    const LigneActeXML& l = x.lignesacte[i];
    // The extra one is for the unused entry 0: two codes take entries 0 to 2. The smaller of count
    // and size is used, so a line without codes gives an empty list.
    f.formulesactes << l.FORMULE.mid(0, qMin<qsizetype>(l.nbFORMULE + 1, l.FORMULE.size()));
  }
  // Replaces the whole structure, so fields not set above return to their defaults.
  ctx.feuille.xml = std::move(f);
}

// The record and the sheet are replaced even when there are refusals, so the caller has to look at
// the returned list before using them. Remarks go to the journal and are not returned.
QStringList AnalyserFichierXML(ContexteApplication& ctx, const QByteArray& fichier) {
  ParametresAnalyseXML p;
  p.che10 = LireEntier(ctx.fichierinilocal, "options", "che10", 0) == 1;
  p.maintenant = QDateTime::currentDateTime();
  AnalyseXML r = AnalyserFichierXML(fichier, p);
  // Must come before DonnerFichierALaFeuille, which reads the record from ctx and not from r.
  ctx.importxml.donnees = std::move(r.donnees);
  DonnerFichierALaFeuille(ctx);
  for (const QString& remarque : r.remarques) EcrireJournal(ctx, remarque);
  return r.refus;
}

}  // namespace velorand::xmlimport
