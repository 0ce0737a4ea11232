/*
 * Cuts the typed act string into tokens at each '+', reads quantity, code and coefficient out of
 * each, and looks the code up in the personal list, then in the CCAM reference.
 * AnalyserPositionSaisie picks the stretch to redo, VerifSaisiePresta splits it, AnalyserActeSaisi
 * reads one token and RechercherActeSaisi may send an expansion back to VerifSaisiePresta. Acts
 * and error ranges gather in the shared EtatSaisieActes, where positions count from 1 and
 * debutgroupe 0 marks a blank slot. ChargerSaisieActes has to run first, for the list and the
 * check levels.
 */
#include "caresheet/saisie_actes.h"

#include "caresheet/referentiel_ccam.h"
#include "common/conversions.h"
#include "caresheet/noms_feuille.h"
#include "common/erreur.h"
#include "data/bases.h"

#include <QSqlRecord>

namespace velorand::caresheet {

namespace {

// Beyond this many stretch checks in one group analysis, the act list holds
// a cycle (or absurdly deep expansions).
constexpr int LimiteAppels = 100;

// ASCII digits only: QChar::isDigit would also accept the digits of other scripts.
bool estChiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool estAlphanumeriqueAscii(QChar c) {
  return estChiffre(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
// The list is filled and searched through this key, so that "c" finds the row "C"; a lookup with
// the raw code would miss.
QString cle(const QString& code) { return code.toCaseFolded(); }
QChar car(const QString& texte, int position) {  // position from 1; a null character outside
  return position >= 1 && position <= texte.size() ? texte[position - 1] : QChar();
}
// The leading digits as a number (a quantity never holds more than a few).
qint32 valeurChiffres(const QString& texte) {
  qint64 v = 0;
  for (QChar c : texte) {
    if (!estChiffre(c)) break;
    // Capped at each step, so that a long run of digits can't overflow.
    v = std::min<qint64>(v * 10 + c.digitValue(), 1000000);
  }
  return static_cast<qint32>(v);
}
// A null price stays distinct from a price of 0: it ends up as sansprix on the act.
std::optional<Decimal> prix(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  return Decimal::DepuisDouble(v.toDouble());
}
QChar premierCaractere(const QVariant& v) {
  const QString t = NZChaine(v);
  return t.isEmpty() ? QLatin1Char(' ') : t[0];
}

}  // namespace

QString MessageLimiteRecursion() {
  return QStringLiteral("ERREUR : Nombre maximum d'appels récursifs atteint dans la fonction VerifSaisiePresta");
}

void ChargerSaisieActes(EtatSaisieActes& etat, data::BasesDonnees& bases, const QString& suffixeeuro, int specialite,
                        int niveauSaisie, int niveauAnalyse, bool forcer) {
  // Speciality 0 is read again at each call; the check levels below are stored even when the list
  // is kept.
  if (forcer || specialite == 0 || specialite != etat.SpecialiteChargee || suffixeeuro != etat.suffixecharge) {
    QHash<QString, ActePersonnel> lignes;
    QSqlQuery q = bases.executer(
        QStringLiteral("select * from %1 where specialite = ? or specialite = 'ALL'").arg(TableSaisieActes(suffixeeuro)),
        {QString::number(specialite)});
    while (q.next()) {
      const QSqlRecord r = q.record();
      ActePersonnel a;
      a.specialite = NZChaine(r.value(QStringLiteral("specialite")));
      a.actesaisi = NZChaine(r.value(QStringLiteral("acte_saisi")));
      a.acte = NZChaine(r.value(QStringLiteral("acte")));
      a.acteequiv = NZChaine(r.value(QStringLiteral("acte_equiv")));
      const QVariant coef = r.value(QStringLiteral("coef_autorise"));
      // A null or empty coef_autorise allows the coefficient; only a value that reads as false
      // refuses it.
      a.coefautorise = coef.isNull() || NZChaine(coef).isEmpty() || NZBooleen(coef) != 0;
      a.complementprest = premierCaractere(r.value(QStringLiteral("complement_prest")));
      a.qualifdepense = premierCaractere(r.value(QStringLiteral("qualif_depense")));
      a.prixacte = prix(r.value(QStringLiteral("prix_acte")));
      a.ancienprixacte = prix(r.value(QStringLiteral("ancien_prix_acte")));
      const QVariant fin = r.value(QStringLiteral("ANCIEN_PRIX_DATE_FIN"));
      if (!fin.isNull()) a.ancienprixdatefin = data::BasesDonnees::lireDate(fin);
      if (a.actesaisi.isEmpty()) continue;
      const QString k = cle(a.actesaisi);
      const auto it = lignes.constFind(k);
      // The speciality's own row before an "ALL" row of the same code.
      if (it == lignes.cend() || (it->specialite.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 &&
                                  a.specialite.compare(QLatin1String("ALL"), Qt::CaseInsensitive) != 0))
        lignes.insert(k, a);
    }
    // Replaced in one go once all rows are read, so rows of the former speciality don't linger.
    etat.rsSaisieActes = std::move(lignes);
    etat.suffixecharge = suffixeeuro;
  }
  etat.NiveauControleSaisie = static_cast<qint16>(niveauSaisie);
  etat.NiveauControleAnalyse = static_cast<qint16>(niveauAnalyse);
  etat.SpecialiteChargee = static_cast<qint16>(specialite);
}

// With an old price ending on 31/03/2026, a line of 31/03 is 0 days before the end and takes the
// old price; 01/04 gives -1 and takes the current one. A line without a valid date takes the
// current price.
std::optional<Decimal> PrixActeSaisi(const ActePersonnel& acte, const QString& datesaisie) {
  const QDate date = LireDateSaisie(datesaisie);
  if (acte.ancienprixacte && acte.ancienprixdatefin.isValid() && date.isValid() &&
      date.daysTo(acte.ancienprixdatefin) >= 0)
    return acte.ancienprixacte;
  return acte.prixacte;
}

void AjouterErreur(EtatSaisieActes& etat, int debut, int fin) {
  etat.ErreursSaisie.append(ErreurSaisie{static_cast<qint16>(debut), static_cast<qint16>(fin)});
}

void SupprimerErreursDepuis(EtatSaisieActes& etat, int position) {
  // Goes by the start of the range: one that begins before `position` stays, even if it reaches
  // past it.
  etat.ErreursSaisie.removeIf([position](const ErreurSaisie& e) { return e.debut >= position; });
}

// Blanks the slots first, then trims the blank ones at the end. A blank slot left between two acts
// stays in the list, so readers have to skip debutgroupe 0.
void SupprimerActesSaisisDepuis(EtatSaisieActes& etat, int position) {
  for (qsizetype i = etat.ActesSaisis.size() - 1; i >= 0; --i)
    if (etat.ActesSaisis[i].debutgroupe >= position) etat.ActesSaisis[i] = tSaisieActe{};
  while (!etat.ActesSaisis.isEmpty() && etat.ActesSaisis.last().debutgroupe == 0) etat.ActesSaisis.removeLast();
}

// Looks at both neighbours of each separator, so one fault can be recorded twice: "C++K" gives the
// range 2 to 3 once from each '+'. At the end of the string the next character is null, which is
// no digit, so "K2." is marked from 3 to 4, one past the text.
void VerifierSeparateurs(EtatSaisieActes& etat, const QString& chaine, int de, int a) {
  for (int i = de; i <= a && i <= chaine.size(); ++i) {
    if (i < 1) continue;
    const QChar c = chaine[i - 1];
    const QChar prec = car(chaine, i - 1);
    const QChar suiv = car(chaine, i + 1);
    if (c == QLatin1Char('+')) {
      if (i == 1) {
        AjouterErreur(etat, i, i);
        continue;
      }
      if (prec == QLatin1Char('+')) AjouterErreur(etat, i - 1, i);
      if (prec == QLatin1Char('*')) AjouterErreur(etat, i - 1, i - 1);
      if (suiv == QLatin1Char('+')) AjouterErreur(etat, i, i + 1);
    } else if (c == QLatin1Char('*')) {
      if (i > 1 && prec == QLatin1Char('*')) AjouterErreur(etat, i - 1, i);
      if (suiv == QLatin1Char('+') || suiv == QLatin1Char('*')) AjouterErreur(etat, i, i + 1);
    } else if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('/')) {
      if (i == 1) {
        AjouterErreur(etat, i, i);
        continue;
      }
      if (!estChiffre(prec)) AjouterErreur(etat, i - 1, i);
      if (!estChiffre(suiv)) AjouterErreur(etat, i, i + 1);
    } else if (!estAlphanumeriqueAscii(c)) {
      AjouterErreur(etat, i, i);
    }
  }
}

void AjouterPrixPresta(EtatSaisieActes& etat, const QString& code, const Decimal& prix) {
  etat.SP_PrixPresta.append({code, prix});
}

Decimal ValeurActeSaisi(EtatSaisieActes& etat, const QString& code) {
  // Slot 0 is the blank one ViderPrixPresta puts there, so the search starts at 1.
  for (qsizetype i = 1; i < etat.SP_PrixPresta.size(); ++i) {
    tSP_PrixPresta& p = etat.SP_PrixPresta[i];
    if (!p.actepresta.isEmpty() && p.actepresta.compare(code, Qt::CaseInsensitive) == 0) {
      const Decimal v = p.prixpresta;
      // Blanked so that the same pick is not used twice: with C picked at 25 then at 30, three
      // calls give 25, 30 and 0.
      p = tSP_PrixPresta{};
      return v;
    }
  }
  return Decimal();
}

void ViderPrixPresta(EtatSaisieActes& etat) { etat.SP_PrixPresta = QList<tSP_PrixPresta>{tSP_PrixPresta{}}; }

// ---------------------------------------------------------------------------

QDate AnalyseurSaisie::dateFeuille() const { return LireDateSaisie(env_.datefds); }

void AnalyseurSaisie::erreur(int debut, int fin, const std::optional<Origine>& origine) {
  // Inside an expansion the positions belong to the act list's text: the
  // typed token that was expanded carries the error instead.
  if (origine) AjouterErreur(e_, origine->debut, origine->fin);
  else AjouterErreur(e_, debut, fin);
}

void AnalyseurSaisie::AfficherSaisiePresta(const QString& chaine, int ligne) {
  e_.ActesSaisis.clear();
  e_.ErreursSaisie.clear();
  // Replays the string as if it were typed: "C+K" is analysed as "C", "C+" and "C+K", each pass
  // replacing the acts and errors of the group it ends in.
  for (int k = 1; k <= chaine.size(); ++k) AnalyserPositionSaisie(chaine.left(k), k, ligne);
  e_.PositionCurseur = static_cast<qint16>(chaine.size());
}

bool AnalyseurSaisie::AnalyserSaisiePresta(QString& chaine, QList<tSaisieActe>& tableau, qint16& nb, int ligne) {
  static const QString fins = QStringLiteral("+.,/");
  while (!chaine.isEmpty() && fins.contains(chaine.back())) chaine.chop(1);
  // The caret may stand past the text just shortened, and AnalyserPositionSaisie compares it with
  // the length.
  if (e_.PositionCurseur > chaine.size()) e_.PositionCurseur = static_cast<qint16>(chaine.size());
  if (chaine.isEmpty()) {
    e_.ActesSaisis.clear();
    e_.ErreursSaisie.clear();
  } else if (e_.NiveauControleAnalyse >= 3) {
    SupprimerActesSaisisDepuis(e_, 1);
    for (int k = 1; k <= chaine.size(); ++k) AnalyserPositionSaisie(chaine.left(k), k, ligne);
    // Needed when NiveauControleSaisie is below 3: AnalyserPositionSaisie then returns before its
    // own separator check.
    VerifierSeparateurs(e_, chaine, 1, static_cast<int>(chaine.size()));
  }
  qint16 n = 0;
  for (const tSaisieActe& a : std::as_const(e_.ActesSaisis)) {
    if (a.debutgroupe == 0) continue;
    ++n;
    // Resizing at each act also cuts off what the caller's list held beyond it, and keeps one
    // blank element at the end.
    tableau.resize(n + 1);
    tableau[n - 1] = a;
    tableau[n] = tSaisieActe{};
  }
  nb = n;
  return !e_.ErreursSaisie.isEmpty();
}

void AnalyseurSaisie::AnalyserPositionSaisie(const QString& chaine, int p, int ligne) {
  const int L = static_cast<int>(chaine.size());
  int k = p;
  // A '+' put in the middle of the string splits a group, so the part before it must be read again
  // too. In "C+K" with p = 2 and the caret at 2, k becomes 1 and the analysis restarts at 1
  // instead of 2.
  if (p >= 2 && car(chaine, p) == QLatin1Char('+') && e_.PositionCurseur < L) k = p - 1;
  int d = 1;
  for (int i = std::min(k, L); i >= 1; --i)
    if (chaine[i - 1] == QLatin1Char('+')) {
      d = i;
      break;
    }
  // True only for an empty string: d never goes beyond L otherwise.
  if (L < d) {
    e_.ErreursSaisie.clear();
    e_.ActesSaisis.clear();
    return;
  }
  // Old results from d on go before the new ones are added, otherwise each keystroke would add the
  // same acts again.
  SupprimerErreursDepuis(e_, d);
  if (e_.NiveauControleSaisie < 3) return;
  SupprimerActesSaisisDepuis(e_, d);
  int c = 0;
  VerifSaisiePresta(d, L, d, L, chaine, 1, c, ligne, std::nullopt);
  VerifierSeparateurs(e_, chaine, d, L);
}

// es and ee bound the analysed stretch of the typed string; s and e bound the part to read in
// `texte`, which is an act list text during an expansion. m is the quantity carried down by the
// expansion. c is shared by the whole analysis and never goes back down, so it counts calls rather
// than depth: a code that expands to itself stops at the 101st call.
void AnalyseurSaisie::VerifSaisiePresta(int es, int ee, int s, int e, const QString& texte, qint32 m, int& c,
                                        int ligne, std::optional<Origine> origine) {
  ++c;
  if (c > LimiteAppels) {
    messages_.append(MessageLimiteRecursion());
    AjouterErreur(e_, es, ee);
    return;
  }
  // A group starts on its own '+', which is stepped over; a lone "+" then leaves nothing to read.
  int debut = car(texte, s) == QLatin1Char('+') ? s + 1 : s;
  if (debut > e) return;
  for (int i = debut; i <= e && i <= texte.size(); ++i) {
    if (texte[i - 1] == QLatin1Char('+')) {
      AnalyserActeSaisi(es, ee, debut, i - 1, texte.mid(debut - 1, i - debut), m, c, ligne, origine);
      debut = i + 1;
    } else if (i == e) {
      AnalyserActeSaisi(es, ee, debut, e, texte.mid(debut - 1, e - debut + 1), m, c, ligne, origine);
    }
  }
}

// Reads one token character by character. Where K accepts a coefficient, "2K20" gives quantity 2,
// code K and coefficient 20. With numeric codes, "3*1104" is first taken as code 3, until the '*'
// turns those digits into the quantity and 1104 becomes the code.
void AnalyseurSaisie::AnalyserActeSaisi(int es, int ee, int ts, int te, const QString& jeton, qint32 m, int& c,
                                        int ligne, std::optional<Origine> origine) {
  if (jeton.isEmpty() || ts == 0) return;
  enum class Etat { Quantite, Code, Coefficient, Reste };
  Etat etat = Etat::Quantite;
  qint32 qv = 0;
  int qs = 0, qe = 0, cs = 0, cfs = 0, cfe = 0, rs = 0;
  QString code, coef, reste;
  bool point = false, barre = false;
  const bool numerique = env_.SpecialiteCodesNumeriques;
  const int n = static_cast<int>(jeton.size());
  auto depuis = [&jeton](int debut, int fin) { return jeton.mid(debut - 1, fin - debut + 1); };

  for (int i = 1; i <= n;) {
    const QChar ch = jeton[i - 1];
    bool consomme = true;
    switch (etat) {
      case Etat::Quantite:
        if (!numerique) {
          if (estChiffre(ch)) {
            if (qs == 0) qs = i;
            qe = i;
            qv = valeurChiffres(depuis(qs, i));
          } else if (ch == QLatin1Char('*')) {
            etat = Etat::Code;
          } else {
            cs = i;
            code = ch;
            etat = Etat::Code;
          }
        } else {
          if (ch == QLatin1Char('*')) {
            qs = 1;
            qe = i;
            qv = valeurChiffres(jeton.left(i));
            cs = i + 1;
            code.clear();
            etat = Etat::Code;
          } else if (estChiffre(ch)) {
            // The digits read so far are the code, not a quantity.
            cs = 1;
            code = jeton.left(i);
            qv = 0;
          } else {
            // A one-character code is a code in this mode too.
            qv = 0;
            qs = qe = 0;
            cs = 1;
            code = jeton.left(i);
            etat = Etat::Code;
          }
        }
        break;
      case Etat::Code:
        if (ch == QLatin1Char('*')) {
          etat = Etat::Coefficient;
        } else if (numerique) {
          code = depuis(cs, i);
        } else if (estChiffre(ch) && !code.isEmpty() && ActeAvecCoefficient(code)) {
          etat = Etat::Coefficient;
          consomme = false;
        } else {
          if (cs == 0) cs = i;  // after "2*" the code starts here
          code += ch;
        }
        break;
      case Etat::Coefficient:
        if (estChiffre(ch) || (ch == QLatin1Char('/') && !barre) || (ch == QLatin1Char('.') && !point)) {
          if (ch == QLatin1Char('/')) barre = true;
          if (ch == QLatin1Char('.')) point = true;
          if (cfs == 0) cfs = i;
          cfe = i;
          coef = depuis(cfs, i);
        } else if (ch == QLatin1Char('/') || ch == QLatin1Char('.')) {
          if (rs == 0) rs = i;
          reste = depuis(rs, i);
        } else {
          // Any other character opens the rest afresh, even after a second '.' or '/'.
          rs = i;
          reste = ch;
          etat = Etat::Reste;
        }
        break;
      case Etat::Reste:
        reste += ch;
        break;
    }
    if (consomme) ++i;
    // Quantity and coefficient default to 1, so "K" counts as one K with coefficient 1, and a
    // typed quantity of 0 also becomes 1.
    if (qv == 0) qv = 1;
    if (coef.isEmpty()) coef = QStringLiteral("1");
  }

  // From a position in the token to one in the text: position 2 of a token starting at 3 is 4.
  const auto decale = [ts](int position) { return position + ts - 1; };
  // Multiplied by the quantity of the expanded code: if A stands for "3K", "2A" gives 6 K.
  // Computed on 64 bits, then capped.
  qv = static_cast<qint32>(std::min<qint64>(static_cast<qint64>(qv) * m, 1000000));
  QString equiv;
  Decimal prixActe;
  bool sansprix = false;
  QChar complement = QLatin1Char(' '), qualif = QLatin1Char(' ');
  if (cs != 0) {
    // An expansion's errors fall on the typed token it came from.
    const Origine source = origine ? *origine : Origine{static_cast<qint16>(ts), static_cast<qint16>(te)};
    const int r = RechercherActeSaisi(es, ee, code, qv, c, equiv, prixActe, sansprix, complement, qualif, ligne, source);
    // 0: unknown code, the whole token is in error. 1: known, but a typed coefficient is in error.
    // 2: known with a coefficient allowed. 3: replaced by its expansion, whose acts are already in
    // the list.
    if (r == 0) {
      erreur(ts, te, origine);
      code.clear();
    } else if (r == 1) {
      if (cfs != 0) erreur(decale(cfs), decale(cfe), origine);
    } else if (r == 3) {
      if (cfs != 0) erreur(decale(cfs), decale(cfe), origine);
      code.clear();
      // Clearing the code and the quantity keeps the expanded token itself from being added, and
      // its quantity from being marked as having no code.
      qv = 0;
      qs = 0;
    }
  }
  if (rs != 0) erreur(decale(rs), ee, origine);
  if (code.isEmpty() && qs != 0) erreur(decale(qs), decale(qe), origine);
  if (!code.isEmpty() && qv != 0 && !coef.isEmpty()) {
    tSaisieActe a;
    // The start of the analysed stretch, even for an act out of an expansion, so that
    // SupprimerActesSaisisDepuis removes it along with the typed text.
    a.debutgroupe = static_cast<qint16>(es);
    a.nombreactes = qv;
    a.actesaisi = code;
    a.coefsaisi = coef;
    a.acteequiv = equiv;
    a.prixacte = prixActe;
    a.sansprix = sansprix;
    a.complementprest = complement;
    a.qualifdepense = qualif;
    e_.ActesSaisis.append(a);
  }
}

int AnalyseurSaisie::RechercherActeSaisi(int es, int ee, const QString& code, qint32 q, int& c, QString& equiv,
                                         Decimal& prixActe, bool& sansprix, QChar& complement, QChar& qualif,
                                         int ligne, std::optional<Origine> origine) {
  if (code.isEmpty()) return 0;
  const auto it = e_.rsSaisieActes.constFind(cle(code));
  // The personal list comes first, so a personal row hides a CCAM act of the same code.
  if (it != e_.rsSaisieActes.cend()) {
    const ActePersonnel& a = *it;
    // A row whose acte is its own code is a plain act; expanding it would recurse until the limit.
    // During the recursion a.acte is read in place, so nothing below may reload the list.
    if (!a.coefautorise && a.acte != a.actesaisi) {
      if (!a.acte.isEmpty()) VerifSaisiePresta(es, ee, 1, static_cast<int>(a.acte.size()), a.acte, q, c, ligne, origine);
      return 3;
    }
    equiv = a.acteequiv;
    // Without entry lines, or with a line number out of range, the date is empty and the current
    // price applies.
    const QString datesaisie =
        env_.saisiefse && ligne >= 0 && ligne < env_.nblignes ? env_.saisiefse[ligne].datesaisie : QString();
    const std::optional<Decimal> p = PrixActeSaisi(a, datesaisie);
    prixActe = p.value_or(Decimal());
    sansprix = !p.has_value();
    complement = a.complementprest;
    qualif = a.qualifdepense;
    return a.coefautorise ? 2 : 1;
  }
  // CCAM acts are checked on the care-sheet date, not on the entry line's date, and come back
  // without a price.
  if (code.size() != 7 || !env_.gestionCCAM || !env_.ccam) return 0;
  // A care-sheet date that is not a date: not a CCAM act.
  const QDate date = dateFeuille();
  if (!date.isValid()) return 0;
  equiv.clear();
  complement = qualif = QLatin1Char(' ');
  prixActe = Decimal();
  sansprix = false;
  if (env_.ccam->ActeExisteSRT(date, code)) {
    if (env_.ccam->TB1819(date, code) &&
        env_.ccam->ConsulterCCAM10(code) == QLatin1String("Non pris en charge"))
      qualif = QLatin1Char('N');
    return 1;
  }
  // Asked only after the dated reference has refused the code.
  if (env_.ccam->ActeExisteLocal(code)) return 1;
  return 0;
}

// A CCAM act answers true although it takes no coefficient: a digit typed after its seven
// characters is then split off and marked alone, instead of making the code unknown.
bool AnalyseurSaisie::ActeAvecCoefficient(const QString& code) {
  if (code.isEmpty()) return false;
  // Only a 7-character code can be a CCAM act: shorter ones are not asked.
  if (code.size() == 7 && env_.ccam) {
    const QDate date = dateFeuille();
    if (date.isValid() && env_.ccam->ActeExisteSRT(date, code)) return true;
  }
  const auto it = e_.rsSaisieActes.constFind(cle(code));
  if (it == e_.rsSaisieActes.cend()) return false;
  return it->coefautorise;
}

}  // namespace velorand::caresheet
