/*
 * Cuts a stream of bytes into records, then reads each record's fixed-position zones into rows,
 * rejections or log lines. DecoupeurRSP gathers characters across calls and hands each finished
 * record to its callback. AnalyseurRSP looks at the three-character type: some records just fill
 * the context c_, others combine that context with their own amounts to give a result. Records
 * must therefore be analysed in file order with the same analyser. Doubtful zones are listed in
 * the result as anomalies, while some short records, impossible dates and out-of-range numbers
 * throw ErreurRSP.
 */
#include "transmission/retours/lecture_rsp.h"

#include <cstring>
#include <limits>

namespace velorand::transmission::retours {

namespace {

bool Blanc(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A zone past the record's end comes out as a null QString; the column then gets an empty text,
// whereas Date below gives a null variant for a missing date.
QVariant Texte(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

QString T(QStringView v) { return v.toString(); }
QString Tr(QStringView v) { return v.trimmed().toString(); }

[[noreturn]] void Court(const QString& type, qsizetype longueur) {
  throw ErreurRSP(echecs::EnregistrementCourt, QStringLiteral("Enregistrement %1 trop court (%2 caractères)").arg(type).arg(longueur));
}

// A "102"/"071" date zone: numeric and not "000000" must be a date.
QDate DateObligatoire(QStringView zone, const QString& type) {
  const QDate d = DateJJMMAA(zone);
  // Callers have already set aside zones that are not six digits. "310299" gets this far, names 31
  // February 1999, and the exception ends the record's analysis before any row is made.
  if (!d.isValid())
    throw ErreurRSP(echecs::DateIncorrecte,
                    QStringLiteral("Date incorrecte « %1 » dans l'enregistrement %2").arg(zone.toString(), type));
  return d;
}

QVariant Date(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A zone the numeric reading takes whole: blanks anywhere, a sign first,
// digits and one decimal point.
bool ToutNumerique(QStringView zone) {
  qsizetype i = 0;
  while (i < zone.size() && Blanc(zone[i])) ++i;
  // The sign is accepted here and nowhere later: " -5" passes, "5-" fails. A blank or empty zone
  // passes as well, since it has no character to refuse.
  if (i < zone.size() && (zone[i] == u'-' || zone[i] == u'+')) ++i;
  bool point = false;
  for (; i < zone.size(); ++i) {
    const QChar c = zone[i];
    if (Blanc(c) || (c >= u'0' && c <= u'9')) continue;
    // The first point is let through and a second one falls to the refusal: "12 3.4" is numeric,
    // "1.2.3" is not.
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    return false;
  }
  return true;
}

// The zones of a record read as numbers or dates, checked where they are
// there: what the reading would otherwise take without a word. An amount
// or a date that cannot be read makes the record unreadable.
class Controle {
 public:
  // Holds a view of the record and references into the caller's result, so it must not outlive
  // either. Marking a record unreadable does not stop the reading; the row is still built, with
  // the flag beside it.
  Controle(QStringView r, QStringList& anomalies, bool& illisible)
      : r_(r), anomalies_(anomalies), illisible_(illisible) {}
  // The record's type reads up to `fin`.
  void Longueur(int fin) {
    // A short record is noted but not marked unreadable: zones past its end then read as empty.
    if (r_.size() < fin)
      anomalies_ << QStringLiteral("enregistrement de %1 caractères au lieu de %2 au moins").arg(r_.size()).arg(fin);
  }
  void Nombre(int debut, int fin) {
    if (r_.size() >= fin && !ToutNumerique(Zone(r_, debut, fin))) Signaler(debut, fin);
  }
  // An amount in cents: digits (blanks skipped), no sign nor point.
  void Montant(int debut, int fin) {
    // A zone cut by the record's end is not judged here; the callers have Longueur report the
    // missing length first.
    if (r_.size() < fin) return;
    for (const QChar c : Zone(r_, debut, fin))
      if (!Blanc(c) && (c < u'0' || c > u'9')) {
        Signaler(debut, fin);
        illisible_ = true;
        // One bad character settles the zone, so it gives a single anomaly however many follow.
        return;
      }
  }
  // A DDMMYY zone: a calendar date, "000000" or blanks for none.
  void Date(int debut, int fin) {
    const QStringView z = Zone(r_, debut, fin);
    if (r_.size() < fin || z.trimmed().isEmpty() || z == u"000000") return;
    // "12A599" is reported as not numeric and "310299" as not a date. Both go on to set illisible_
    // below; the return in the last branch spares valid dates.
    if (!SixChiffres(z)) {
      Signaler(debut, fin);
    } else if (!DateJJMMAA(z).isValid()) {
      anomalies_ << QStringLiteral("zone %1-%2 « %3 » n'est pas une date").arg(debut).arg(fin).arg(Visible(z));
    } else {
      return;
    }
    illisible_ = true;
  }

 private:
  void Signaler(int debut, int fin) {
    anomalies_ << QStringLiteral("zone %1-%2 « %3 » non numérique").arg(debut).arg(fin).arg(Visible(Zone(r_, debut, fin)));
  }
  QStringView r_;
  QStringList& anomalies_;
  bool& illisible_;
};

}  // namespace

const std::array<const char*, NombreColonnesRetour> NomsColonnesRetour = {
    "devise", "datecreation", "dernieredate", "fsecreation", "nompatient", "prenompatient", "facture", "remarques",
    "identrsp", "regimeemetteur", "caisseemetteur", "centreemetteur", "archivage", "destinataire", "datecomptable",
    "libellevir1", "libellevir2", "payeur", "typeretour", "lieuexecution", "complementfacture", "lot",
    "datecreationlot", "typefacturePS", "datefacturation", "traitementAMC", "Natureass", "immatass", "cleimmatass",
    "nomass", "nomusageass", "prenomass", "NIRindiv", "cleNIRindiv", "bendnaiss", "benrnaiss", "bennom", "benprenom",
    "benunitegest", "tpcomp", "mtcomp", "basecomp", "montantact", "montantsup", "depense", "tcalsace", "mtalsace",
    "Dateprescription", "datedessoins"};

QString MessageEchecRSP(const Erreur& e) {
  return QStringLiteral("Erreur %1(%2) en cours de traitement d'un fichier Rejets/Signalement/Paiements")
      .arg(e.numero())
      .arg(e.description());
}

QVariant MontantVariant(Montant m) { return QVariant::fromValue(m); }

// ---------------------------------------------------------------- zones

QString Visible(QStringView zone) {
  QString t = zone.toString();
  // Control characters are replaced one for one, so the text keeps its length and an anomaly
  // message stays on one line.
  for (QChar& c : t)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'?';
  return t;
}

// Positions count from 1 and both ends are included: Zone(r, 12, 13) is r[11] and r[12]. A zone
// that starts past the end is empty, one that crosses the end is cut there. The result is a view,
// valid as long as the text behind `r`.
QStringView Zone(QStringView r, int debut, int fin) {
  if (debut < 1 || fin < debut || debut > r.size()) return {};
  return r.mid(debut - 1, fin - debut + 1);
}

QStringView ZoneFin(QStringView r, int debut) {
  if (debut < 1 || debut > r.size()) return {};
  return r.mid(debut - 1);
}

// Builds the number as whole digits plus a count of decimals: "-12.50" gives mantissa 1250 and
// scale 2, then Decimal(-1250, 2).
Numerique ValeurNumerique(QStringView zone) {
  Numerique n;
  qsizetype i = 0;
  while (i < zone.size() && Blanc(zone[i])) ++i;
  bool negatif = false;
  if (i < zone.size() && (zone[i] == u'-' || zone[i] == u'+')) negatif = zone[i++] == u'-';
  qint64 mantisse = 0;
  int echelle = 0, chiffres = 0;
  bool point = false;
  for (; i < zone.size(); ++i) {
    const QChar c = zone[i];
    if (Blanc(c)) continue;
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    // Reading stops at the first foreign character and keeps what came before: "12A3" gives 12.
    // Controle is what reports such a zone.
    if (c < u'0' || c > u'9') break;
    // Leading zeros do not use up the 18 digits. After the point they must count: in "0.05" the 0
    // raises the scale to 1 and the 5 to 2.
    if (mantisse == 0 && c == u'0' && !point) continue;
    // Eighteen digits fit in a qint64; with more, the multiplication below could overflow.
    if (++chiffres > 18) {
      if (!point) n.depasse = true;  // further decimals are dropped; whole digits are an overflow
      continue;
    }
    mantisse = mantisse * 10 + (c.unicode() - u'0');
    if (point) ++echelle;
  }
  n.valeur = Decimal(negatif ? -mantisse : mantisse, echelle);
  return n;
}

qint64 EntierDe(QStringView zone, bool* depasse) {
  const Numerique n = ValeurNumerique(zone);
  if (depasse) *depasse = n.depasse;
  const Decimal d = n.valeur.arrondiDemiEloigne(0);
  qint64 v = d.mantisse();
  // The mantissa counts units of the last decimal, so any scale left after rounding is divided out
  // to reach the whole number.
  for (int e = d.echelle(); e > 0; --e) v /= 10;
  return v;
}

Montant MontantZone(QStringView zone, QChar signe) {
  const Montant m = Montant::DepuisCentimes(EntierDe(zone));
  // Any sign but P gives a negative amount, and so does the null QChar passed when the record has
  // no sign: "00001250" is 12.50 with P and -12.50 otherwise.
  return signe == u'P' ? m : -m;
}

bool SixChiffres(QStringView zone) {
  if (zone.size() != 6) return false;
  for (QChar c : zone)
    if (c < u'0' || c > u'9') return false;
  return true;
}

QDate DateJJMMAA(QStringView zone) {
  if (!SixChiffres(zone)) return {};
  const int j = zone.mid(0, 2).toInt(), m = zone.mid(2, 2).toInt(), a = zone.mid(4, 2).toInt();
  // The two-digit year turns at 30: "150329" is 15 March 2029, "150330" is 15 March 1930. Six
  // digits that name no day, "000000" among them, give an invalid QDate.
  return QDate(a <= 29 ? 2000 + a : 1900 + a, m, j);
}

QString DateNaissance(const QString& aammjj) {
  // Turns "850314" into "14/03/85", then into "14/03/1985" if that is a date. Otherwise the
  // reordered text is returned with its short year: "850000" gives "00/00/85".
  const QString t = aammjj.right(2) + u'/' + aammjj.mid(2, 2) + u'/' + aammjj.left(2);
  if (t.size() == 8) {
    const QDate d = DateJJMMAA(QString(t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 2)));
    if (d.isValid()) return d.toString(QStringLiteral("dd/MM/yyyy"));
  }
  return t;
}

QString SansQuotes(const QString& texte) {
  QString t = texte;
  // A quote becomes a space rather than vanishing, so the parts of a name stay apart: "D'ARC"
  // gives "D ARC".
  t.replace(u'\'', u' ').replace(u'"', u' ');
  return t.trimmed();
}

// ---------------------------------------------------------------- cutting

int ValeurSuite(const QByteArray& e) {
  // Characters 4 and 5 of a record decide how the next one is cut. "CP", "00" or a text without
  // digits gives 0, and the next record ends at 128 characters at the latest; any other number
  // makes it run on to its "@".
  const QByteArray z = e.mid(3, 2);
  if (z == "CP") return 0;
  const qint64 v = EntierDe(QString::fromLatin1(z));
  return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

bool ResteNeutre(const QByteArray& reste) {
  // Padding is spaces, tabs, NUL and the 0x1A end-of-file mark of DOS. An empty remainder is
  // neutral as well.
  for (char c : reste)
    if (c != ' ' && c != '\0' && c != '\x1A' && c != '\t') return false;
  return true;
}

// `fin`: the offset of the "@" that closes the record, or just past its last character.
void DecoupeurRSP::Analyser(qint64 fin) {
  // The buffer and the cut's details are taken and reset before the callback runs, so nothing of
  // this record leaks into the next even if the callback throws.
  const QByteArray e = tampon_;
  tampon_.clear();
  // An "@" right after a record already ended at 128 characters closes an empty one. It still goes
  // to the callback, placed at the "@", and brings suite_ back to 0.
  if (e.isEmpty()) decoupe_.position = fin;
  const Decoupe d = decoupe_;
  decoupe_ = {};
  analyser_(e, d);
  suite_ = ValeurSuite(e);
}

// Can be called with blocks of any size, since an unfinished record waits in tampon_. After 100
// characters, a block of 60 gives its first 28 to that record and the other 32 start the next.
// Whatever follows the last cut stays in tampon_ when the call ends.
void DecoupeurRSP::Ajouter(const char* octets, qsizetype n) {
  qsizetype i = 0;
  while (i < n) {
    // The next stretch of plain characters, up to a complete record when no continuation is asked.
    qsizetype borne = n;
    // suite_ changes just after tampon_ has been emptied, so when it is 0 the buffer holds fewer
    // than 128 characters here and the room left is positive.
    if (suite_ == 0) borne = std::min<qsizetype>(n, i + (128 - tampon_.size()));
    qsizetype j = i;
    while (j < borne && octets[j] != '@' && octets[j] != '\r' && octets[j] != '\n') ++j;
    // The position is set by a record's first character alone, as an offset from the start of the
    // stream: lus_ covers the earlier blocks, `i` this one.
    if (j > i && tampon_.isEmpty()) decoupe_.position = lus_ + i;
    tampon_.append(octets + i, j - i);
    i = j;
    if (suite_ == 0 && tampon_.size() == 128) {
      Analyser(lus_ + i);
      // Back to the top without consuming a byte: the record just analysed may have changed
      // suite_, and with it the limit for the next stretch.
      continue;
    }
    if (i < n) {  // "@", carriage return or line feed
      if (octets[i] == '@')
        Analyser(lus_ + i);
      else if (suite_ == 0 && !tampon_.isEmpty() && decoupe_.finDeLigne == 0)
        decoupe_.finDeLigne = static_cast<int>(tampon_.size());
      ++i;
    }
  }
  lus_ += n;
}

// ---------------------------------------------------------------- analysis

AnalyseurRSP::AnalyseurRSP(qint32 reception, QString mandataire, QString identification, const QDateTime& debut)
    : reception_(reception), mandataire_(std::move(mandataire)), identification_(std::move(identification)) {
  // The start time stands in as creation date until a 070 record brings a valid one.
  c_.datecreation = debut;
}

bool AnalyseurRSP::Passe(bool paiement) const {
  // Without a mandataire everything passes. Otherwise the last 020 record must name it, or, for
  // payments alone, the identification given to the constructor.
  if (mandataire_.isEmpty()) return true;
  if (c_.texte020 == mandataire_) return true;
  return paiement && identification_ == mandataire_;
}

qint32 AnalyseurRSP::NumeroFacture() const {
  bool depasse = false;
  // Read when a row or a rejection is built, not when the number arrives: a 102 record with a
  // number over 2147483647 is accepted, and the exception comes with the next result that needs
  // it.
  const qint64 n = EntierDe(c_.nofacture, &depasse);
  if (depasse || n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min()) {
    // The zone may run to any length: the message shows its start only.
    const QString numero = c_.nofacture.trimmed();
    throw ErreurRSP(echecs::HorsLimites,
                    QStringLiteral("Numéro de facture hors limites « %1 »")
                        .arg(numero.size() > 20 ? numero.left(20) + QStringLiteral("… (%1 caractères)").arg(numero.size()) : numero));
  }
  return static_cast<qint32>(n);
}

LigneRetour AnalyseurRSP::Commun(bool paiement) const {
  LigneRetour l;
  auto& v = l.v;
  v[devise] = Texte(c_.devise);
  v[datecreation] = Date(c_.datecreation.date());
  v[dernieredate] = Date(c_.datecreation.date());
  v[fsecreation] = NumeroFacture();
  v[nompatient] = Texte(SansQuotes(c_.nompatient));
  v[prenompatient] = Texte(SansQuotes(c_.prenompatient));
  v[facture] = Texte(c_.facture.trimmed());
  v[remarques] = QStringLiteral("");
  v[identrsp] = reception_;
  v[regimeemetteur] = Texte(c_.regimeemetteur);
  v[caisseemetteur] = Texte(c_.caisseemetteur);
  v[centreemetteur] = Texte(c_.centreemetteur);
  v[archivage] = Texte(c_.archivage);
  v[destinataire] = Texte(c_.destinataire);
  v[datecomptable] = Date(c_.datecomptable);  // the zero date is stored as none
  v[libellevir1] = Texte(c_.libellevir1);
  v[libellevir2] = Texte(c_.libellevir2);
  v[payeur] = Texte(c_.payeur);
  v[typeretour] = Texte(c_.typeretour);
  v[lieuexecution] = Texte(c_.lieuexecution);
  v[complementfacture] = Texte(c_.complementfacture);
  v[lot] = Texte(c_.lot);
  v[datecreationlot] = Date(c_.datecreationlot);
  v[typefacturePS] = Texte(c_.typefacturePS);
  v[datefacturation] = Date(c_.datefacturation);
  if (paiement) {
    // On a payment row an empty traitementAMC leaves the column unset, while the other rows store
    // an empty text. The return below also leaves the insured and beneficiary columns unset for
    // payments.
    if (!c_.traitementAMC.isEmpty()) v[traitementAMC] = c_.traitementAMC;
    v[Natureass] = Texte(c_.Natureass);
    return l;
  }
  v[traitementAMC] = Texte(c_.traitementAMC);
  v[Natureass] = Texte(c_.Natureass);
  v[immatass] = Texte(c_.immatass);
  v[cleimmatass] = Texte(c_.cleimmatass);
  v[nomass] = Texte(SansQuotes(c_.nomass));
  v[nomusageass] = Texte(SansQuotes(c_.nomusageass));
  v[prenomass] = Texte(SansQuotes(c_.prenomass));
  v[NIRindiv] = Texte(c_.NIRindiv);
  v[cleNIRindiv] = Texte(c_.cleNIRindiv);
  v[bendnaiss] = DateNaissance(c_.bendnaiss);
  v[benrnaiss] = Texte(c_.benrnaiss);
  v[bennom] = Texte(SansQuotes(c_.bennom));
  v[benprenom] = Texte(SansQuotes(c_.benprenom));
  v[benunitegest] = Texte(c_.benunitegest);
  return l;
}

Analyse AnalyseurRSP::Analyser(const QString& e) {
  Analyse a;
  const QStringView r(e);
  // A type matched by no branch, such as that of an empty record, returns the result as it was
  // created.
  const QString type = e.left(3);
  auto ligne = [&](LigneRetour l) {
    a.genre = Analyse::Genre::Ligne;
    a.ligne = std::move(l);
  };
  const Decimal zero;
  Controle controle(r, a.anomalies, a.illisible);
  if (type == u"000") {
    c_.regimeemetteur = T(Zone(r, 12, 13));
    c_.caisseemetteur = T(Zone(r, 14, 16));
    c_.centreemetteur = T(Zone(r, 17, 19));
    c_.devise = Zone(r, 70, 70) == u"U" ? QStringLiteral("E") : QStringLiteral("F");
    // Archiving text from an earlier 160 record must not reach the rows of a new 000. The other
    // context fields not set here keep their value until their own record replaces it.
    c_.archivage.clear();
    const QString norme = T(Zone(r, 62, 64));
    static const QStringList connues = {QStringLiteral("576"), QStringLiteral("578"), QStringLiteral("580"),
                                        QStringLiteral("603"), QStringLiteral("613"), QStringLiteral("900")};
    // An unlisted norm is logged but does not stop the reading; the context above is already set
    // for the records that follow.
    if (!connues.contains(norme)) {
      a.genre = Analyse::Genre::Journal;
      a.journal = QStringLiteral("RSP %1 Norme : %2").arg(reception_).arg(norme);
    }
  } else if (type == u"020") {
    if (e.size() < 11) Court(type, e.size());
    c_.texte020 = T(ZoneFin(r, 12));
  } else if (type == u"040") {
    if (e.size() < 7) Court(type, e.size());
    if (ZoneFin(r, 8) != c_.destinataire) c_.destinataire = T(Zone(r, 6, 20));
  } else if (type == u"070") {
    controle.Date(6, 11);
    const QDate d = DateJJMMAA(Zone(r, 6, 11));
    // A missing or impossible date keeps the creation date already held.
    if (d.isValid()) c_.datecreation = QDateTime(d, QTime(0, 0));
  } else if (type == u"071") {
    controle.Date(6, 11);
    const QStringView z = Zone(r, 6, 11);
    // Here a missing or zero date clears the previous one, so a transfer does not inherit the
    // accounting date of the one before.
    c_.datecomptable = SixChiffres(z) && z != u"000000" ? DateObligatoire(z, type) : QDate();
    c_.libellevir1 = Tr(Zone(r, 12, 43));
    c_.libellevir2 = Tr(Zone(r, 44, 75));
    c_.payeur = Tr(Zone(r, 76, 85));
  } else if (type == u"080") {
    if (e.size() < 5) Court(type, e.size());
    c_.facture = Tr(ZoneFin(r, 6));
  } else if (type == u"081") {
    c_.typeretour = T(Zone(r, 6, 7));
    c_.lieuexecution = Tr(Zone(r, 8, 21));
  } else if (type == u"100") {
    if (e.size() < 5) Court(type, e.size());
    c_.nofacture = T(ZoneFin(r, 6));
  } else if (type == u"102") {
    controle.Longueur(39);
    controle.Nombre(6, 14);
    controle.Date(24, 29);
    controle.Date(31, 36);
    c_.nofacture = T(Zone(r, 6, 14));
    c_.complementfacture = Tr(Zone(r, 15, 20));
    c_.lot = T(Zone(r, 21, 23));
    // Same characters as the lot, but trimmed. They replace the text of an earlier 080 record, so
    // the rows after a 102 carry the lot as their facture.
    c_.facture = Tr(Zone(r, 21, 23));
    const QStringView lot = Zone(r, 24, 29);
    if (SixChiffres(lot) && lot != u"000000") c_.datecreationlot = DateObligatoire(lot, type);
    c_.typefacturePS = T(Zone(r, 30, 30));
    const QStringView fact = Zone(r, 31, 36);
    if (SixChiffres(fact) && fact != u"000000") c_.datefacturation = DateObligatoire(fact, type);
    c_.traitementAMC = Tr(Zone(r, 37, 37));
    c_.Natureass = Tr(Zone(r, 38, 39));
  } else if (type == u"103") {
    c_.immatass = Tr(Zone(r, 6, 18));
    c_.cleimmatass = Tr(Zone(r, 19, 20));
    // Kept for the text of the 290 and 294 rejections; a later 110 record replaces it.
    c_.libelleassure = c_.immatass + u'(' + c_.cleimmatass + u')';
    c_.nomass = Tr(Zone(r, 21, 45));
    c_.nomusageass = Tr(Zone(r, 46, 70));
    c_.prenomass = Tr(Zone(r, 71, 85));
    c_.NIRindiv = Tr(Zone(r, 86, 98));
    c_.cleNIRindiv = Tr(Zone(r, 99, 100));
    c_.bendnaiss = Tr(Zone(r, 101, 106));
    c_.benrnaiss = Tr(Zone(r, 107, 107));
    c_.bennom = Tr(Zone(r, 108, 132));
    c_.benprenom = Tr(Zone(r, 133, 147));
    // The patient is the beneficiary until a 120 record gives another name.
    c_.nompatient = c_.bennom;
    c_.prenompatient = c_.benprenom;
    c_.benunitegest = Tr(Zone(r, 148, 151));
  } else if (type == u"110") {
    if (e.size() < 5) Court(type, e.size());
    c_.libelleassure = Tr(ZoneFin(r, 6));
  } else if (type == u"120") {
    c_.nompatient = Tr(Zone(r, 13, 37));
    c_.prenompatient = Tr(Zone(r, 38, 52));
  } else if (type == u"160") {
    if (e.size() < 5) Court(type, e.size());
    c_.archivage = ZoneFin(r, 6).left(30).toString();
  } else if (type == u"198") {
    c_.Dateprescription = QDate();
    // A zero amount gives no row, and neither does a record for another mandataire; both leave
    // before the checks, so they raise no anomaly either.
    if (Zone(r, 15, 22) == u"00000000" || !Passe(false)) return a;
    controle.Longueur(23);
    controle.Montant(15, 22);
    LigneRetour l = Commun(false);
    l.v[tpcomp] = QVariant::fromValue(zero);
    l.v[mtcomp] = MontantVariant(Montant());
    l.v[basecomp] = MontantVariant(Montant());
    // r[22] is position 23, the sign. The spending below takes the same digits as positive:
    // "00001250" without P gives -12.50 here and 12.50 there.
    l.v[montantact] = MontantVariant(MontantZone(Zone(r, 15, 22), Zone(r, 23, 23).isEmpty() ? QChar() : r[22]));
    l.v[depense] = MontantVariant(MontantZone(Zone(r, 15, 22), u'P'));
    l.v[tcalsace] = QVariant::fromValue(zero);
    l.v[mtalsace] = MontantVariant(Montant());
    l.v[datedessoins] = Date(c_.datefacturation);
    ligne(std::move(l));
  } else if (type == u"199") {
    c_.Dateprescription = QDate();
    // Both amounts must be zero for the record to be skipped. In a record that stops before
    // position 25 the second zone is empty, not zero, so the row is made.
    if ((Zone(r, 15, 22) == u"00000000" && Zone(r, 25, 33) == u"000000000") || !Passe(false)) return a;
    controle.Longueur(22);
    controle.Montant(6, 13);
    controle.Montant(15, 22);
    LigneRetour l = Commun(false);
    l.v[tpcomp] = QVariant::fromValue(ValeurNumerique(Zone(r, 6, 13)).valeur);
    l.v[mtcomp] = MontantVariant(MontantZone(Zone(r, 15, 22), u'P'));
    l.v[basecomp] = MontantVariant(MontantZone(Zone(r, 6, 13), u'P'));
    l.v[datedessoins] = Date(c_.datefacturation);
    ligne(std::move(l));
  } else if (type == u"262") {
    c_.Dateprescription = QDate();
    c_.immatass = Tr(Zone(r, 91, 103));
    c_.cleimmatass = Tr(Zone(r, 104, 105));
    c_.bendnaiss = Tr(Zone(r, 106, 111));
    c_.benrnaiss = Tr(Zone(r, 112, 112));
    // Tested after the context is filled: even a record that gives no row updates the insured's
    // number and the birth zones for the rows to come.
    if (!Passe(false)) return a;
    controle.Longueur(112);
    LigneRetour l = Commun(false);
    for (ColonneRetour c : {tpcomp, tcalsace}) l.v[c] = QVariant::fromValue(zero);
    for (ColonneRetour c : {mtcomp, basecomp, montantact, depense, mtalsace}) l.v[c] = MontantVariant(Montant());
    l.v[datedessoins] = Date(c_.datefacturation);
    ligne(std::move(l));
  } else if (type == u"210" || type == u"212" || type == u"216") {
    c_.Dateprescription = DateJJMMAA(Zone(r, 16, 21));
    c_.datedessoins = DateJJMMAA(Zone(r, 22, 27));
    // Payments are the one case where the constructor's identification can also open the filter.
    if (!Passe(true)) return a;
    controle.Longueur(117);
    controle.Date(16, 21);
    controle.Date(22, 27);
    controle.Montant(53, 60);
    controle.Nombre(99, 101);
    controle.Montant(102, 109);
    controle.Montant(110, 117);
    if (Zone(r, 86, 86) != u"S") {  // read only without the supplement marker
      controle.Montant(78, 85);
      controle.Nombre(88, 90);
      controle.Montant(91, 98);
    }
    // Position 61 holds one sign for all the amounts of the record, the complementary and spending
    // ones included.
    const QChar signe = e.size() >= 61 ? e[60] : QChar();
    const Montant montant = MontantZone(Zone(r, 53, 60), signe);
    LigneRetour l = Commun(true);
    l.v[tpcomp] = QVariant::fromValue(ValeurNumerique(Zone(r, 99, 101)).valeur);
    l.v[mtcomp] = MontantVariant(MontantZone(Zone(r, 102, 109), signe));
    l.v[basecomp] = MontantVariant(MontantZone(Zone(r, 110, 117), signe));
    const bool prescription = c_.Dateprescription.isValid(), soins = c_.datedessoins.isValid();
    if (Zone(r, 86, 86) != u"S") {
      l.v[montantact] = MontantVariant(montant);
      l.v[depense] = MontantVariant(MontantZone(Zone(r, 78, 85), signe));
      l.v[mtalsace] = MontantVariant(MontantZone(Zone(r, 91, 98), signe));
      l.v[tcalsace] = QVariant::fromValue(ValeurNumerique(Zone(r, 88, 90)).valeur);
      if (prescription) l.v[Dateprescription] = c_.Dateprescription;
      if (soins) l.v[datedessoins] = c_.datedessoins;
    } else {
      l.v[montantsup] = MontantVariant(montant);
      // A supplement stores its dates as a pair or not at all, whereas an act above stores
      // whichever of the two is valid.
      if (prescription && soins) {
        l.v[Dateprescription] = c_.Dateprescription;
        l.v[datedessoins] = c_.datedessoins;
      }
    }
    ligne(std::move(l));
  } else if (type == u"290" || type == u"294") {
    const QString assure = QStringLiteral(" (Assuré : ") + c_.libelleassure.trimmed() + u' ' + c_.regimeemetteur + u'/' +
                           c_.caisseemetteur + u')';
    QString libelle;
    if (type == u"290") {
      // Three blanks in positions 8 to 10 mean there is no rejection to report.
      if (Zone(r, 8, 10) == u"   ") return a;
      if (e.size() < 18) Court(type, e.size());
      // Takes the text from position 18 up to, but without, the last character: a record of 30
      // gives positions 18 to 29. The length check above keeps the count from going negative.
      libelle = e.mid(17, e.size() - 18).trimmed() + assure;
    } else {
      libelle = Tr(Zone(r, 16, 95)) + assure + QStringLiteral("\n\rSoins du ") + Tr(Zone(r, 103, 108)) +
                QStringLiteral("  ") + Tr(Zone(r, 123, 152));
    }
    a.genre = Analyse::Genre::Rejet;
    // Rejections are not filtered by Passe, unlike rows. An invoice number out of range throws
    // here, before the rejection is filled.
    a.rejet = {libelle, NumeroFacture(), c_.facture, c_.destinataire};
  }
  return a;
}

}  // namespace velorand::transmission::retours
