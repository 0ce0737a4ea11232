/*
 * Decodes the groups of a Vitale card into a CarteVitale, either live from the library or from a
 * saved list of groups. Both ways expect the assured group first, then treat each beneficiary
 * group as the owner of the list groups that follow it, which filerGroupe stores. Field positions
 * come from the PositionsVitale of the card's layout, and values are padded or defaulted right
 * after being read. The two Relire functions replace a single part of a card already decoded,
 * through the same reading and tidying steps.
 */
#include "cards/decodage_vitale.h"

#include "cards/vitale/positions_vitale.h"
#include "common/saut_ligne.h"
#include "common/texte_ansi.h"
#include "orvosv32.h"

namespace velorand::cards {


namespace {

constexpr int kBeneficiairesMax = 19;

// Fields of the lists' groups.
constexpr int kMutTypeServices = 3, kMutServices = 4;  // 107
constexpr int kAmcRoutage = 6, kAmcHote = 7, kAmcDomaine = 8;  // 109

// A position outside the group, negative ones included, gives an empty text, so the readers below
// can ask for any position of a layout. Both the announced field count and the real list size
// limit the index.
QString champ(const SSVbloc& g, int i) {
  return i >= 0 && i < g.nbchamps && i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString();
}

QStringList champs(const SSVbloc& g) {
  QStringList l;
  for (int i = 0; i < g.nbchamps && i < g.champ.size(); ++i) l << depuisAnsi(g.champ[i]);
  return l;
}

// Accepts only the digits 0 to 9, where QChar::isDigit would also take other scripts' digits. An
// empty text is not a number.
bool chiffres(const QString& t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The numeric value of `t` on at least `largeur` digits, `defaut` when `t` is not a number.
QString surChiffres(const QString& t, int largeur, const QString& defaut) {
  QString s = t.trimmed();
  if (!chiffres(s)) return defaut;
  while (s.size() > 1 && s[0] == u'0') s.remove(0, 1);
  // The width is a minimum: on 2 digits, "007" is stripped to "7" and becomes "07", while "1234"
  // on 3 digits stays whole. The loop above spares the last character, so "000" still gives a
  // digit.
  return s.rightJustified(largeur, u'0');
}

// Default values and formats of beneficiary n (1-based), and for the first
// one those of the assured group.
// The tidied value goes back into the group as read too.
void reporter(QStringList& champs, int pos, const QString& valeur) {
  if (pos >= 0 && pos < champs.size()) champs[pos] = valeur;
}

void normaliseAssure(AssureVitale& a, const PositionsVitale& p) {
  a.regime = surChiffres(a.regime, 2, QStringLiteral("00"));
  a.caisse = surChiffres(a.caisse, 3, QStringLiteral("000"));
  a.centre = surChiffres(a.centre, 4, QStringLiteral("0000"));
  reporter(a.champs, p.posregime, a.regime);
  reporter(a.champs, p.poscaisse, a.caisse);
  reporter(a.champs, p.poscentre, a.centre);
}

// The assured group is tidied along with beneficiary 1, so on a card without beneficiaries its
// codes stay as read. The slot n must already be in the list.
void NormaliseBeneficiaire(CarteVitale& carte, const PositionsVitale& p, int n) {
  if (n == 1) normaliseAssure(carte.assure, p);
  BeneficiaireVitale& b = carte.benef[n - 1];
  // An eight-character date is brought to twelve with four zeros; other lengths are left alone.
  if (b.naissance.size() == 8) b.naissance += QStringLiteral("0000");
  b.rang = surChiffres(b.rang, 1, QStringLiteral("1"));
  b.qualite = surChiffres(b.qualite, 2, QStringLiteral("00"));
  reporter(b.champs, p.posdatenaissance, b.naissance);
  reporter(b.champs, p.posranggemellaire, b.rang);
  reporter(b.champs, p.posqualite, b.qualite);
}

// Layout 40/41: the beneficiary's mutuelle, carried by fields 7 and 8 of its
// group, becomes an element of its mutuelle list.
void CompleteBeneficiaire40(BeneficiaireVitale& b, const SSVbloc& g) {
  const QString numero = champ(g, 7).trimmed();
  QString f0 = chiffres(numero) ? surChiffres(numero, 8, QString()) : numero;
  // Numeric numbers already have at least 8 digits here ("123" became "00000123"), so this adds a
  // zero only to a seven-character number containing something other than digits.
  if (f0.size() == 7) f0 = u'0' + numero;
  b.mutuelles.append({f0, champ(g, 8).trimmed(), QStringLiteral("32"), QString(), QString(), QString()});
}

void lireAssure(const PositionsVitale& p, const SSVbloc& g, AssureVitale& a) {
  // Reset first, so nothing from an earlier reading survives in members that are not filled below.
  a = {};
  a.groupe = g.typegroupe;
  a.champs = champs(g);
  a.nature = champ(g, p.posnature);
  a.serie = champ(g, p.posnumserie);
  a.typeimmat = champ(g, p.postypeimmat);
  a.nir = champ(g, p.posnirassure);
  a.cle = champ(g, p.posclenir);
  a.regime = champ(g, p.posregime);
  a.caisse = champ(g, p.poscaisse);
  a.centre = champ(g, p.poscentre);
  a.codegestion = champ(g, p.poscodegestion);
  a.finvalidite = champ(g, p.posfinvalidite);
}

// Values are taken as read. The caller must place the result in the card and then call
// NormaliseBeneficiaire, which needs its rank.
BeneficiaireVitale lireBeneficiaire(const PositionsVitale& p, const SSVbloc& g) {
  BeneficiaireVitale b;
  b.champs = champs(g);
  b.nomusuel = champ(g, p.posnomusuel);
  b.nompatronymique = champ(g, p.posnompatronymique);
  b.prenom = champ(g, p.posprenom);
  const int adresses[5] = {p.posadresse, p.posadresse2, p.posadresse3, p.posadresse4, p.posadresse5};
  for (int i = 0; i < 5; ++i) b.adresse[i] = champ(g, adresses[i]);
  b.nircertifie = champ(g, p.posnircertifie);
  b.clenircertifie = champ(g, p.posclenircertifie);
  b.datecertification = champ(g, p.posdatecertification);
  b.naissance = champ(g, p.posdatenaissance);
  b.rang = champ(g, p.posranggemellaire);
  b.qualite = champ(g, p.posqualite);
  b.codeservice = champ(g, p.poscodeservice);
  b.debutservice = champ(g, p.posdebutservice);
  b.finservice = champ(g, p.posfinservice);
  // The newest layout carries the mutuelle in its lists only.
  if (p.dispositionvitale != 2) {
    b.mutuelle = champ(g, p.posmutuelle);
    b.garanties = champ(g, p.posgarantiesmutuelle);
  }
  return b;
}

void ajouterMutuelle(BeneficiaireVitale& b, const SSVbloc& g, bool telQuel) {
  QStringList m = champs(g);
  // Pads a short number on the left with zeros: "123" becomes "0000000123", whose last 8
  // characters are "00000123".
  if (!m.isEmpty() && m[0].size() < 8) m[0] = (QStringLiteral("0000000") + m[0]).right(8);
  if (!telQuel && m.size() > kMutServices) {
    // Unless the group is kept as read, the services field survives only for type "7", and then
    // only its first 10 characters.
    if (m.value(kMutTypeServices) != QLatin1String("7"))
      m[kMutServices].clear();
    else
      m[kMutServices].truncate(10);
  }
  b.mutuelles.append(m);
}

void ajouterDonneesComp(BeneficiaireVitale& b, const SSVbloc& g, bool telQuel) {
  // The value() calls below return an empty text past the end, so a group too short to hold the
  // three fields counts as one with a missing field.
  QStringList d = champs(g);
  // Routing, host and domain go together: one missing blanks the three.
  if (!telQuel && (d.value(kAmcRoutage).isEmpty() || d.value(kAmcHote).isEmpty() || d.value(kAmcDomaine).isEmpty()))
    for (int i : {kAmcRoutage, kAmcHote, kAmcDomaine})
      if (i < d.size()) d[i].clear();
  b.donneescomp.append(d);
}

// Files a list group (102, 103, 105 to 111) into the card data; groups 105
// to 111 belong to beneficiary `courant` (0-based; -1: none yet, not kept).
// False for any other group number.
bool filerGroupe(CarteVitale& carte, int courant, int g, const SSVbloc& bloc, bool telQuel) {
  // The pointer holds only while benef does not grow; nothing in this function adds a beneficiary.
  BeneficiaireVitale* b = courant >= 0 ? &carte.benef[courant] : nullptr;
  switch (g) {
    case 102:
      carte.amofamille = champs(bloc);
      break;
    case 103:
      carte.accidenttravail = champs(bloc);
      break;
    case 105:
      if (!b) break;
      b->donnees140 = true;
      // An empty group discards the periods gathered so far for this beneficiary, whereas a filled
      // one adds a period. Group 108 follows the same rule.
      if (bloc.nbchamps == 0)
        b->perdamo.clear();
      else
        b->perdamo.append(champs(bloc));
      break;
    case 106:
      if (b) b->percc.append({champ(bloc, 0), champ(bloc, 1), champ(bloc, 2), champ(bloc, 3)});
      break;
    case 107:
      if (b) ajouterMutuelle(*b, bloc, telQuel);
      break;
    case 108:
      if (!b) break;
      if (bloc.nbchamps == 0)
        b->perdmut.clear();
      else
        b->perdmut.append(champs(bloc));
      break;
    case 109:
      if (b) ajouterDonneesComp(*b, bloc, telQuel);
      break;
    case 110:  // never kept
      break;
    case 111:
      if (!b) break;
      // The count covers each group 111 received, but rufcomp holds only the fields of the latest.
      ++b->nbrufcomp;
      b->rufcomp = champs(bloc);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace

void AfficheRetourNegatif(Dialogues& boites, int code) {
  // An absent structure is not reported, so a loop that asks for groups until none is left can end
  // without a dialog.
  if (code >= 0 || code == ORVOSV_ERR_STRUCTURE_ABSENTE) return;
  boites.message(QStringLiteral("Velorand"), QStringLiteral("La fonction a renvoyé la valeur %1").arg(code));
}

void RelireAssure(CarteVitale& carte, int disposition, const SSVbloc& g) {
  const PositionsVitale p = PositionsDisposition(disposition);
  lireAssure(p, g, carte.assure);
  normaliseAssure(carte.assure, p);
}

// Rebuilds beneficiary n from its own group. That group does not carry the list data, so what
// lireBeneficiaire leaves unset is copied over from the old entry, or it would be lost. A new
// member filled from the list groups has to be added to these copies.
void RelireBeneficiaire(CarteVitale& carte, int disposition, int n, const SSVbloc& g) {
  const PositionsVitale p = PositionsDisposition(disposition);
  BeneficiaireVitale& ancien = carte.beneficiaire(n);
  BeneficiaireVitale b = lireBeneficiaire(p, g);
  b.codeALD = ancien.codeALD;
  b.codeSituation = ancien.codeSituation;
  b.droitsComplementaires = ancien.droitsComplementaires;
  b.percc = ancien.percc;
  b.mutuelles = ancien.mutuelles;
  b.perdmut = ancien.perdmut;
  b.donneescomp = ancien.donneescomp;
  b.donnees140 = ancien.donnees140;
  b.perdamo = ancien.perdamo;
  b.nbrufcomp = ancien.nbrufcomp;
  b.rufcomp = ancien.rufcomp;
  // ancien refers to the slot inside carte, so this replaces it in place, and only then can
  // NormaliseBeneficiaire work on the new values.
  ancien = b;
  NormaliseBeneficiaire(carte, p, n);
}

bool DecodeDonneesVitale(BibliothequeSV& sv, Dialogues& boites, int disposition, CarteVitale& carte,
                         const ReglesDecodage& regles) {
  // Any disposition other than 4 and 40 is read with the positions of layout 101.
  const PositionsVitale p =
      PositionsDisposition(disposition == Disposition4 || disposition == Disposition40 ? disposition : Disposition101);
  carte = CarteVitale{};
  // The beneficiary the list groups belong to; none before the first
  // beneficiary group (those groups are not kept).
  int courant = -1;
  QByteArray tampon;
  for (int i = 0; i <= regles.dernierGroupe; ++i) {
    // The argument is the index of the group on the card; the return value is its type number, or
    // negative when there is none or on an error.
    const int g = sv.ORVOSV_RecupStruct(i, tampon, tailles::Groupes);
    AfficheRetourNegatif(boites, g);
    if (i == 0) {
      if (g != p.groupeassure) {
        boites.message(QStringLiteral("Velorand"), QStringLiteral("Pas de 4 ??   %1").arg(p.groupeassure));
        return false;
      }
      lireAssure(p, DecoupeBufferSSV(tampon), carte.assure);
      continue;
    }
    // A negative return ends the card normally: the result is still true, even if no beneficiary
    // was found. When false is returned further down, carte may already be partly filled.
    if (g < 0) break;
    const SSVbloc bloc = DecoupeBufferSSV(tampon);
    if (g == p.groupebenef) {
      // Nineteen slots: a card with more is refused rather than cut, so no
      // beneficiary is billed from a card the program read in part.
      if (carte.benef.size() >= kBeneficiairesMax) {
        boites.message(QStringLiteral("Velorand"),
                       Lignes({QStringLiteral("Cette carte VITALE porte plus de 19 bénéficiaires."),
                               QStringLiteral("Velorand ne peut pas l'utiliser.")}));
        return false;
      }
      carte.benef.append(lireBeneficiaire(p, bloc));
      // Kept as an index, since a later append may move the list's elements in memory.
      courant = static_cast<int>(carte.benef.size()) - 1;
      NormaliseBeneficiaire(carte, p, courant + 1);
      // Only group 41 carries the mutuelle in fields 7 and 8, and a blank field 7 adds no entry.
      if (g == 41 && !champ(bloc, 7).trimmed().isEmpty()) CompleteBeneficiaire40(carte.benef[courant], bloc);
      continue;
    }
    if (!filerGroupe(carte, courant, g, bloc, regles.complementairesTelsQuels)) {
      boites.message(QStringLiteral("Velorand"), QStringLiteral("Id de bloc inconnu ?"));
      return false;
    }
  }
  return true;
}

// Same walk over groups already cut up, but without dialogs: failures are only returned. Here just
// layout 40 has its own positions, and all other values, 4 included, use those of 101.
bool DecoderEnregistrementCarte(const QList<SSVbloc>& groupes, int disposition, CarteVitale& carte) {
  const PositionsVitale p = PositionsDisposition(disposition == Disposition40 ? disposition : Disposition101);
  carte = CarteVitale{};
  if (groupes.isEmpty() || groupes.front().typegroupe != p.groupeassure) return false;
  lireAssure(p, groupes.front(), carte.assure);
  int courant = -1;
  for (qsizetype i = 1; i < groupes.size(); ++i) {
    const SSVbloc& bloc = groupes[i];
    const int g = bloc.typegroupe;
    if (g == p.groupebenef) {
      if (carte.benef.size() >= kBeneficiairesMax) return false;
      carte.benef.append(lireBeneficiaire(p, bloc));
      courant = static_cast<int>(carte.benef.size()) - 1;
      NormaliseBeneficiaire(carte, p, courant + 1);
      if (g == 41 && !champ(bloc, 7).trimmed().isEmpty()) CompleteBeneficiaire40(carte.benef[courant], bloc);
      continue;
    }
    // The result is ignored on purpose of tolerance: an unknown group, which makes
    // DecodeDonneesVitale fail, is skipped here. The final false applies the usual tidying of the
    // mutuelle and routing fields.
    filerGroupe(carte, courant, g, bloc, false);  // the terminal's context groups and others: passed over
  }
  return true;
}

}  // namespace velorand::cards
