#include "cards/decodage_vitale.h"

#include "common/texte_ansi.h"
#include "orvosv32.h"

namespace velorand::cards {


namespace {

constexpr int kDernierGroupe = 300;  // groups 0 to 300 are fetched
constexpr int kBeneficiairesMax = 19;
constexpr int kAbsent = -1;          // a field the layout does not carry

// Field positions of the assured and beneficiary groups in one layout.
struct Positions {
  int groupeassure, groupebenef;
  // Assured group.
  int numserie, finvalidite, typeimmat, nirassure, clenir, regime, caisse, centre, codegestion;
  // Beneficiary group.
  int nomusuel, nompatronymique, prenom;
  int adresse[5];
  int nircertifie, clenircertifie, datecertification, datenaissance, ranggemellaire, qualite;
  int codeservice, debutservice, finservice;
  int mutuelle, garantiesmutuelle;
};

constexpr Positions kPositions[] = {
    // Groups 4 and 5.
    {4, 5, kAbsent, kAbsent, 0, 1, 2, 3, 4, 5, 6,
     0, 1, 2, {3, kAbsent, kAbsent, kAbsent, kAbsent}, kAbsent, kAbsent, kAbsent, 4, 5, 6,
     kAbsent, kAbsent, kAbsent, 10, 12},
    // Groups 40 and 41.
    {40, 41, 1, kAbsent, 2, 3, 4, 5, 6, 7, 8,
     0, 1, 2, {3, kAbsent, kAbsent, kAbsent, kAbsent}, kAbsent, kAbsent, kAbsent, 4, 5, 6,
     kAbsent, kAbsent, kAbsent, 7, 8},
    // Groups 101 and 104.
    {101, 104, 1, 2, 6, 7, 8, 9, 10, 11, 12,
     0, 1, 2, {3, 4, 5, 6, 7}, 8, 9, 10, 11, 12, 13,
     14, 15, 16, kAbsent, kAbsent},
};

// Fields of the lists' groups.
constexpr int kMutTypeServices = 3, kMutServices = 4;  // 107
constexpr int kAmcRoutage = 6, kAmcHote = 7, kAmcDomaine = 8;  // 109

QString champ(const SSVbloc& g, int i) {
  return i >= 0 && i < g.nbchamps && i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString();
}

QStringList champs(const SSVbloc& g) {
  QStringList l;
  for (int i = 0; i < g.nbchamps && i < g.champ.size(); ++i) l << depuisAnsi(g.champ[i]);
  return l;
}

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
  return s.rightJustified(largeur, u'0');
}

// Default values and formats of beneficiary n (1-based), and for the first
// one those of the assured group.
void NormaliseBeneficiaire(CarteVitale& carte, int n) {
  if (n == 1) {
    carte.assure.regime = surChiffres(carte.assure.regime, 2, QStringLiteral("00"));
    carte.assure.caisse = surChiffres(carte.assure.caisse, 3, QStringLiteral("000"));
    carte.assure.centre = surChiffres(carte.assure.centre, 4, QStringLiteral("0000"));
  }
  BeneficiaireVitale& b = carte.benef[n - 1];
  if (b.naissance.size() == 8) b.naissance += QStringLiteral("0000");
  b.rang = surChiffres(b.rang, 1, QStringLiteral("1"));
  b.qualite = surChiffres(b.qualite, 2, QStringLiteral("00"));
}

// Layout 40/41: the beneficiary's mutuelle, carried by fields 7 and 8 of its
// group, becomes an element of its mutuelle list.
void CompleteBeneficiaire40(BeneficiaireVitale& b, const SSVbloc& g) {
  const QString numero = champ(g, 7).trimmed();
  QString f0 = chiffres(numero) ? surChiffres(numero, 8, QString()) : numero;
  if (f0.size() == 7) f0 = u'0' + numero;
  b.mutuelles.append({f0, champ(g, 8).trimmed(), QStringLiteral("32"), QString(), QString(), QString()});
}

void lireAssure(const Positions& p, const SSVbloc& g, AssureVitale& a) {
  a = {};
  a.serie = champ(g, p.numserie);
  a.typeimmat = champ(g, p.typeimmat);
  a.nir = champ(g, p.nirassure);
  a.cle = champ(g, p.clenir);
  a.regime = champ(g, p.regime);
  a.caisse = champ(g, p.caisse);
  a.centre = champ(g, p.centre);
  a.codegestion = champ(g, p.codegestion);
  a.finvalidite = champ(g, p.finvalidite);
}

BeneficiaireVitale lireBeneficiaire(const Positions& p, const SSVbloc& g) {
  BeneficiaireVitale b;
  b.nomusuel = champ(g, p.nomusuel);
  b.nompatronymique = champ(g, p.nompatronymique);
  b.prenom = champ(g, p.prenom);
  for (int i = 0; i < 5; ++i) b.adresse[i] = champ(g, p.adresse[i]);
  b.nircertifie = champ(g, p.nircertifie);
  b.clenircertifie = champ(g, p.clenircertifie);
  b.datecertification = champ(g, p.datecertification);
  b.naissance = champ(g, p.datenaissance);
  b.rang = champ(g, p.ranggemellaire);
  b.qualite = champ(g, p.qualite);
  b.codeservice = champ(g, p.codeservice);
  b.debutservice = champ(g, p.debutservice);
  b.finservice = champ(g, p.finservice);
  b.mutuelle = champ(g, p.mutuelle);
  b.garanties = champ(g, p.garantiesmutuelle);
  return b;
}

void ajouterMutuelle(BeneficiaireVitale& b, const SSVbloc& g) {
  QStringList m = champs(g);
  if (!m.isEmpty() && m[0].size() < 8) m[0] = (QStringLiteral("0000000") + m[0]).right(8);
  if (m.size() > kMutServices) {
    if (m.value(kMutTypeServices) != QLatin1String("7"))
      m[kMutServices].clear();
    else
      m[kMutServices].truncate(10);
  }
  b.mutuelles.append(m);
}

void ajouterDonneesComp(BeneficiaireVitale& b, const SSVbloc& g) {
  QStringList d = champs(g);
  // Routing, host and domain go together: one missing blanks the three.
  if (d.value(kAmcRoutage).isEmpty() || d.value(kAmcHote).isEmpty() || d.value(kAmcDomaine).isEmpty())
    for (int i : {kAmcRoutage, kAmcHote, kAmcDomaine})
      if (i < d.size()) d[i].clear();
  b.donneescomp.append(d);
}

}  // namespace

void AfficheRetourNegatif(Dialogues& boites, int code) {
  if (code >= 0 || code == ORVOSV_ERR_STRUCTURE_ABSENTE) return;
  boites.message(QStringLiteral("Velorand"), QStringLiteral("La fonction a renvoyé la valeur %1").arg(code));
}

bool DecodeDonneesVitale(BibliothequeSV& sv, Dialogues& boites, int disposition, CarteVitale& carte) {
  const Positions& p = kPositions[disposition == Disposition4 ? 0 : disposition == Disposition40 ? 1 : 2];
  carte = CarteVitale{};
  carte.disposition = disposition == Disposition4 || disposition == Disposition40 ? disposition : Disposition101;
  // The beneficiary the list groups belong to; none before the first
  // beneficiary group, nor past the last slot.
  int courant = -1;
  QByteArray tampon;
  for (int i = 0; i <= kDernierGroupe; ++i) {
    const int g = sv.ORVOSV_RecupStruct(i, tampon, tailles::Groupes);
    AfficheRetourNegatif(boites, g);
    if (i == 0) {
      if (g != p.groupeassure) {
        boites.message(QStringLiteral("Velorand"), QStringLiteral("Pas de 4 ??  %1").arg(p.groupeassure));
        return false;
      }
      lireAssure(p, DecoupeBufferSSV(tampon), carte.assure);
      continue;
    }
    if (g < 0) break;
    const SSVbloc bloc = DecoupeBufferSSV(tampon);
    if (g == p.groupebenef) {
      if (carte.benef.size() >= kBeneficiairesMax) {
        courant = -1;
        continue;
      }
      carte.benef.append(lireBeneficiaire(p, bloc));
      courant = static_cast<int>(carte.benef.size()) - 1;
      NormaliseBeneficiaire(carte, courant + 1);
      if (g == 41 && !champ(bloc, 7).trimmed().isEmpty()) CompleteBeneficiaire40(carte.benef[courant], bloc);
      continue;
    }
    // Groups 105 to 111 belong to the last beneficiary group met.
    BeneficiaireVitale* b = courant >= 0 ? &carte.benef[courant] : nullptr;
    switch (g) {
      // The card data have no place yet for the family AMO services (102),
      // the work accident (103), the AMO rights periods (105) and 111; 110 is
      // never kept.
      case 102:
      case 103:
      case 105:
      case 110:
      case 111:
        break;
      case 106:
        if (b) b->percc.append({champ(bloc, 0), champ(bloc, 1), champ(bloc, 2), champ(bloc, 3)});
        break;
      case 107:
        if (b) ajouterMutuelle(*b, bloc);
        break;
      case 108:
        if (!b) break;
        if (bloc.nbchamps == 0)
          b->perdmut.clear();
        else
          b->perdmut.append(champs(bloc));
        break;
      case 109:
        if (b) ajouterDonneesComp(*b, bloc);
        break;
      default:
        boites.message(QStringLiteral("Velorand"), QStringLiteral("Id de bloc inconnu ?"));
        return false;
    }
  }
  return true;
}

}  // namespace velorand::cards
