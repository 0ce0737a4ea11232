/*
 * Settles which complementary data the sheet takes from the card, from what was typed or from the
 * convention row. For the switch code, the input is turned into fact bits and compared with a rule
 * table picked by genre; the first rule that fits gives the code, the message and the return
 * value, so the order of the rows is part of the logic. The treatment indicator is a cascade that
 * splits on the management mode, and the DRE routing, host and domain share one test. Nothing is
 * kept between calls.
 */
#include "rules/complementaires/donnees_carte.h"

#include "common/dialogues.h"
#include "rules/complementaires/titre_complementaires.h"

#include <span>
#include <cstdint>

namespace velorand::rules::complementaires {

namespace {

// What the rules of the switch-code sets test, as bits.
enum Fait : std::uint32_t {
  NumConv = 1u << 0,  // a convention applies
  A = 1u << 1,        // attestation
  U = 1u << 2,        // the card's data are used
  TegalC = 1u << 3,   // typed code = convention's
  KegalC = 1u << 4,   // card code = convention's
  Kvide = 1u << 5,    // trimmed card code empty
  Tplein = 1u << 6,   // typed code not empty
  TpleinB = 1u << 7,  // trimmed typed code not empty
  AP0 = 1u << 8,
  AP1 = 1u << 9,
  S = 1u << 10,  // STS active
  M2 = 1u << 11,  // separate management (DRE)
  // The two forms of "card code agrees" of the sets.
  G1R2 = 1u << 12,  // (Kvide or NumConv and U) and K = C
  KCouVide = 1u << 13,  // K = C or Kvide
};

// Which text goes to the result; Vide leaves it empty, as it was cleared on entry.
enum class Code { Convention, Carte, Saisi, Vide };

// A rule fits when every bit of requis is set and no bit of exclus is. A 0 in quandMessage or
// quandRetour asks for nothing more. When quandRetour is not met the return value is 0, but the
// code chosen by the rule still stands.
struct Regle {
  std::uint32_t requis;
  std::uint32_t exclus;
  Code code;
  int message;                // 0 none, else 1 to 4
  std::uint32_t quandMessage;  // facts the message also needs
  int retour;                  // -1 or 0
  std::uint32_t quandRetour;   // facts the -1 also needs
};

// The third row is reached with a card code that differs from the convention's, since an equal one
// with NumConv and U has already fitted G1R2. The last row is the fallback when a convention
// applies.
constexpr Regle kGenre12[] = {
    {NumConv | A | TegalC, 0, Code::Convention, 0, 0, 0, 0},
    {G1R2, 0, Code::Convention, 0, 0, 0, 0},
    {NumConv | U, A, Code::Carte, 0, 0, 0, 0},
    {NumConv | A | AP0, 0, Code::Saisi, 0, 0, -1, 0},
    {NumConv | A | AP1, 0, Code::Convention, 0, 0, 0, 0},
    {A, NumConv, Code::Saisi, 0, 0, -1, 0},
    {NumConv, 0, Code::Convention, 0, 0, 0, 0},
};

// The third row empties the code and returns 0 in either management mode; S and M2 decide the
// message alone. Further down, a typed code facing a paper attestation of 0 is kept, and M2 adds
// both the message and the -1. With S unset those rows are skipped and the convention's code is
// used.
constexpr Regle kGenre3[] = {
    {NumConv | A | TegalC, 0, Code::Convention, 0, 0, 0, 0},
    {NumConv | U | KCouVide, 0, Code::Convention, 0, 0, 0, 0},
    {NumConv | U, A, Code::Vide, 1, S | M2, 0, 0},
    {S | NumConv | Tplein | A | AP0, 0, Code::Saisi, 1, M2, -1, M2},
    {S | NumConv | Tplein | A | AP1, 0, Code::Convention, 2, 0, 0, 0},
    {Tplein | A, NumConv, Code::Saisi, 1, 0, -1, 0},
    {NumConv, 0, Code::Convention, 0, 0, 0, 0},
};

// Here the row that empties the code needs M2 and returns -1; in another mode the same card falls
// through to the last row and the convention's code. A typed code made of blanks misses the two
// TpleinB rows but still fits the Tplein row.
constexpr Regle kGenre4[] = {
    {NumConv | A | TegalC, 0, Code::Convention, 0, 0, 0, 0},
    {NumConv | U | KCouVide, 0, Code::Convention, 0, 0, 0, 0},
    {NumConv | U | M2, A, Code::Vide, 3, 0, -1, 0},
    {TpleinB | A | NumConv | AP0, 0, Code::Saisi, 3, M2, -1, M2},
    {TpleinB | A | NumConv | AP1, 0, Code::Convention, 4, 0, 0, 0},
    {Tplein | A, NumConv, Code::Saisi, 3, 0, -1, 0},
    {NumConv, 0, Code::Convention, 0, 0, 0, 0},
};

QString MessageAiguillage(int numero, const QString& code) {
  const QString debut =
      QStringLiteral("Code aiguillage STS présent sur le support différent du code présent dans la convention (") +
      code + QStringLiteral(")") + SautLigneComplementaires();
  switch (numero) {
    case 1:
      return debut + QStringLiteral("Vous ne pourrez faire de DRE ou bien mettre éventuellement à jour la table des "
                                    "conventions");
    case 2:
      return debut + QStringLiteral("Le code de la convention sera utilisé") + SautLigneComplementaires() +
             QStringLiteral("ou bien mettre éventuellement à jour la table des conventions");
    case 3:
      return debut + QStringLiteral("Vous ne pouvez faire de DRE ou bien mettre éventuellement à jour la table des "
                                    "conventions");
    default:
      return debut + QStringLiteral("Le code de la convention sera utilisé ou bien mettre éventuellement à jour la "
                                    "table des conventions");
  }
}

// Compared with a number: "0" and 0 match 0, Null and other texts nothing.
bool EgalNombre(const QVariant& v, int n) {
  if (v.isNull()) return false;
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  return ok && d == n;
}

// The typed values stand for a convention that accepts them.
bool SaisieRetenue(const Convention& c, const QString& routage, const QString& hote, const QString& domaine,
                   int attestation) {
  // The typed values are taken together or not at all: an empty domain also drops the typed
  // routing and host. The attestation counts here at exactly 1.
  return c.typeaccord == QLatin1String("H") && !(attestation == 1 && c.attestationpapier == QLatin1String("1")) &&
         !routage.isEmpty() && !hote.isEmpty() && !domaine.isEmpty();
}

}  // namespace

int VariantVrai(const QVariant& valeur) {
  if (valeur.isNull() || !valeur.isValid()) return 1;  // Not Null is Null, read as False
  qint64 n = 0;
  if (valeur.typeId() == QMetaType::Bool) {
    n = valeur.toBool() ? -1 : 0;
  } else {
    const QString t = valeur.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0)
      n = -1;
    else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
             t.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0)
      n = 0;
    else {
      bool ok = false;
      const double d = t.toDouble(&ok);
      if (!ok) return 0;  // not a number: a type mismatch, nothing set
      // The fraction is cut toward zero before the complement, so "-1.5" becomes -1 and gives 1,
      // while "0.9" becomes 0 and gives 0.
      n = static_cast<qint64>(d);
    }
  }
  // The complement is 0 for -1 alone: 1 becomes -2 and 0 becomes -1, and both give 0.
  return ~n == 0 ? 1 : 0;
}

QString DonneesAMCCarte(Dialogues& dialogues, const EntreeDonneesAMC& e) {
  const QString carte = e.donneescarte ? e.indicateurcarte : QString();
  const ChoixCMU& cmu = e.cmu;
  // cmureferencee counts only together with cmuenvoidirect; either of the other two flags is
  // enough by itself.
  const bool cmuSansCarte = cmu.cmucaisse || cmu.cmuautrecontrat || (cmu.cmureferencee && cmu.cmuenvoidirect);
  QString r;
  if (e.modegestion == 1) {
    if (e.donneescarte) {
      if (e.topcmu || cmuSansCarte) return QStringLiteral("62");
      return carte.trimmed().isEmpty() ? QStringLiteral("01") : carte;
    }
    if (cmuSansCarte) return QStringLiteral("62");
    if (e.contrat.trimmed() == e.contratAME && !e.ameCoche) return QStringLiteral("01");
    return e.indicateursaisi.trimmed().isEmpty() ? QStringLiteral("01") : e.indicateursaisi;
  }
  // Outside mode 1 the attestation outranks the card, whose indicator is looked at when this test
  // fails. An attestationpapier other than "0", empty included, gives "32" whatever was typed.
  if (e.piecejustif == QLatin1String("0") || e.attestation != 0) {
    if (e.attestationpapier == QLatin1String("0"))
      r = e.indicateursaisi.trimmed().isEmpty() ? QStringLiteral("00") : e.indicateursaisi;
    else
      r = QStringLiteral("32");
  } else if (!carte.trimmed().isEmpty()) {
    r = carte;
  } else if (e.ficheChoixbenvit) {
    r = e.trtChoixbenvit;
  }
  // The attestation branch cannot end empty, so this concerns a blank card indicator with nothing
  // from choixbenvit. The empty text is still returned after the message.
  if (r.isEmpty() && e.modegestion == 2)
    dialogues.message(kTitreComplementaires, QStringLiteral("Indicateur de traitement non renseigné"));
  return r;
}

int ControleAiguillageSTS(Dialogues* dialogues, const EntreeAiguillageSTS& e, QString& resultat) {
  // An unknown genre, or facts that no rule fits, leave this empty code and return 0. The caller
  // must not pass one of the strings of e as resultat, since they are read after this line.
  resultat.clear();
  std::span<const Regle> regles;
  if (e.genre == 1 || e.genre == 2) regles = kGenre12;
  else if (e.genre == 3) regles = kGenre3;
  else if (e.genre == 4) regles = kGenre4;
  else return 0;
  const QString& K = e.codecarte;
  const QString& T = e.codesaisi;
  const QString& C = e.codeconvention;
  std::uint32_t f = 0;
  if (e.numeroconvention != 0) f |= NumConv;
  if (e.attestation != 0) f |= A;
  if (e.donneescarte) f |= U;
  // Codes are compared untrimmed: "AB " differs from "AB", and two empty codes are equal.
  if (T == C) f |= TegalC;
  if (K == C) f |= KegalC;
  if (K.trimmed().isEmpty()) f |= Kvide;
  if (!T.isEmpty()) f |= Tplein;
  if (!T.trimmed().isEmpty()) f |= TpleinB;
  if (EgalNombre(e.attestationpapier, 0)) f |= AP0;
  if (EgalNombre(e.attestationpapier, 1)) f |= AP1;
  if (e.activationsts != QLatin1String("N")) f |= S;
  if (e.modegestion == 2) f |= M2;
  // Built from the bits above, so it must come after them. A blank card code needs no convention
  // here, but it must still equal the convention's code.
  if ((f & Kvide || (f & NumConv && f & U)) && f & KegalC) f |= G1R2;
  if (f & (KegalC | Kvide)) f |= KCouVide;
  for (const Regle& r : regles) {
    if ((f & r.requis) != r.requis || (f & r.exclus) != 0) continue;
    switch (r.code) {
      case Code::Convention: resultat = C; break;
      case Code::Carte: resultat = K; break;
      case Code::Saisi: resultat = T; break;
      case Code::Vide: break;
    }
    // Without dialogues the code and the return value are the same; the message alone is dropped.
    if (r.message != 0 && (f & r.quandMessage) == r.quandMessage && dialogues)
      dialogues->message(kTitreComplementaires, MessageAiguillage(r.message, C));
    return r.retour != 0 && (f & r.quandRetour) == r.quandRetour ? r.retour : 0;
  }
  return 0;
}

QString RoutageConvention(const Convention& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation) {
  // Tested before the typed values, so a typed routing cannot replace "RO", though the typed host
  // and domain can still stand for such a convention.
  if (c.typeconvention == QLatin1String("RO")) return QStringLiteral("RO");
  return SaisieRetenue(c, routage, hote, domaine, attestation) ? routage : c.Routage.trimmed();
}

QString HoteConvention(const Convention& c, const QString& routage, const QString& hote, const QString& domaine,
                       int attestation) {
  return SaisieRetenue(c, routage, hote, domaine, attestation) ? hote : c.hote.trimmed();
}

QString DomaineConvention(const Convention& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation) {
  return SaisieRetenue(c, routage, hote, domaine, attestation) ? domaine : c.domaine.trimmed();
}

}  // namespace velorand::rules::complementaires
