/*
 * Loads the rules of an act code from prestations, prestadiv and prestaqual into one ReglesPresta,
 * then answers from that structure whether a quality, a sheet nature or an age is refused. Its
 * codeprestation field tells whether the rules are loaded: it stays empty unless both prestadiv
 * and prestaqual have a row, and the quality and nature checks then forbid nothing. Rules are
 * therefore loaded before any check, for the same code. The prior-agreement coefficients and the
 * public holidays are read separately, straight from their own tables.
 */
#include "data/regles_actes.h"

#include "common/outils_texte.h"
#include "data/valeur_texte.h"

#include <cmath>

namespace velorand::data {

namespace {

// NZDouble: Null gives 0, a comma reads as the decimal point, no number gives 0.
double nzDouble(const QVariant& v) {
  // A number as the driver gives it is its own value: no text to make and
  // read back (the rules are read at each act of each check). A double's
  // text is the shortest that reads back the same.
  if (v.isNull()) return 0.0;
  // Other types, such as text, leave the switch and are parsed from their text below.
  switch (v.metaType().id()) {
    case QMetaType::Int: return static_cast<double>(*static_cast<const int*>(v.constData()));
    case QMetaType::LongLong: return static_cast<double>(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Double: return *static_cast<const double*>(v.constData());
    default: break;
  }
  bool ok = false;
  const double d = VirguleEnPoint(texte(v)).trimmed().toDouble(&ok);
  return ok ? d : 0.0;
}

// Any non-zero number is true, so -1 and 1 both count; a text that is no number, such as "O",
// gives 0 and so false.
bool booleen(const QVariant& v) { return !v.isNull() && nzDouble(v) != 0.0; }

// Permission is the default: only a text starting with a capital N refuses, and an empty one
// allows.
bool permis(const QVariant& v) { return !texte(v).startsWith(u'N'); }

}  // namespace

// The position is only a hint that saves a search by name. It is used when the column there bears
// the expected name, whatever the case; otherwise the name is looked up, and an absent column
// gives a null value instead of an error.
QVariant ValeurColonne(const QSqlQuery& q, const QSqlRecord& noms, ColonneLigne colonne) {
  int i = colonne.position;
  bool ici = i < noms.count();
  if (ici) {
    // The name as created first; PostgreSQL gives it in lower case.
    const QString nom = noms.fieldName(i);
    ici = nom == colonne.nom || nom.compare(colonne.nom, Qt::CaseInsensitive) == 0;
  }
  if (!ici) i = noms.indexOf(colonne.nom);
  return i < 0 ? QVariant() : q.value(i);
}

QSqlQuery LignePrestation(BasesDonnees& base, const QString& code) {
  return base.executer(QStringLiteral("select * from prestations where code = ?"), {code});
}

QSqlQuery LignePrestadiv(BasesDonnees& base, const QString& code) {
  return base.executer(QStringLiteral("select * from prestadiv where codeprestation = ?"), {code});
}

// Keeps the rules already in hand when the code is the same, so a change made in the base
// meanwhile is not seen. After an incomplete load codeprestation is empty, and the next call reads
// again.
void ChargerReglesPresta(BasesDonnees& base, ReglesPresta& regles, const QString& code) {
  if (!regles.codeprestation.isEmpty() && code == regles.codeprestation) return;
  regles = LireReglesPresta(base, code);
}

ReglesPresta LireReglesPresta(BasesDonnees& base, const QString& code, LecteurLignesActe* lecteur) {
  ReglesPresta regles;
  // The columns' names taken before the row: after it, the record would
  // carry a copy of every value.
  QSqlQuery q = LignePrestation(base, code);
  QSqlRecord noms = q.record();
  if (q.next()) regles.groupefonctgeneral = texte(ValeurColonne(q, noms, colonnes::kGroupeFonctGeneral));
  // The reader gets the query already moved to its row, or past the end when there is none, and
  // must be called before q is reused for the next table.
  if (lecteur) lecteur->prestation(q, noms);

  q = LignePrestadiv(base, code);
  noms = q.record();
  if (q.next()) {
    regles.codeprestation = code;
    regles.actnatass = permis(ValeurColonne(q, noms, colonnes::kActNatAss));
    regles.actnatasm = permis(ValeurColonne(q, noms, colonnes::kActNatAsM));
    regles.actnatasat = permis(ValeurColonne(q, noms, colonnes::kActNatAsAt));
    regles.coefmin = static_cast<float>(nzDouble(ValeurColonne(q, noms, colonnes::kCoefMin)));
    regles.coefmax = static_cast<float>(nzDouble(ValeurColonne(q, noms, colonnes::kCoefMax)));
    regles.actnatassmg = booleen(ValeurColonne(q, noms, colonnes::kActNatAsSMG));
  }
  if (lecteur) lecteur->prestadiv(q, noms);

  // The columns by position, in the order they are read.
  q = base.executer(QStringLiteral("select assure, collateral, Conjoint, conjointdivorce, concubin, conjointsepare, "
                                   "enfant, conjointveuf, autreayantdroit, actegratuit, deplanp, exigence, entente, "
                                   "nonremb, ageminm, agemaxm, agemina, agemaxa, da, dm, daed, dmde "
                                   "from prestaqual where codeprestation = ?"),
                    {code});
  // Without a prestaqual row the rules are incomplete: clearing the code switches the checks off,
  // though the fields read so far stay filled.
  if (!q.next()) {
    regles.codeprestation.clear();
    return regles;
  }
  int i = 0;
  // Each call takes the next column, so the assignments below must keep exactly the order of the
  // select list.
  auto b = [&] { return booleen(q.value(i++)); };
  auto f = [&] { return static_cast<float>(nzDouble(q.value(i++))); };
  regles.assure = b();
  regles.collateral = b();
  regles.Conjoint = b();
  regles.conjointdivorce = b();
  regles.concubin = b();
  regles.conjointsepare = b();
  regles.enfant = b();
  regles.conjointveuf = b();
  regles.autreayantdroit = b();
  regles.actegratuit = b();
  regles.deplanp = b();
  regles.exigence = b();
  regles.entente = b();
  regles.nonremb = b();
  regles.ageminm = f();
  regles.agemaxm = f();
  regles.agemina = f();
  regles.agemaxa = f();
  regles.da = b();
  regles.dm = b();
  regles.daed = b();
  regles.dmde = b();
  return regles;
}

// Gives a value only for a whole number: "6" gives 6, while "6,5" or a plain word gives nothing,
// which the quality check takes as not forbidden.
std::optional<double> NombreQualite(const QString& qualite) {
  if (!EstNumerique(qualite)) return std::nullopt;
  const double v = NombreEnTete(VirguleEnPoint(qualite.trimmed()));
  if (v != std::floor(v)) return std::nullopt;
  return v;
}

bool QualiteInterditePresta(const ReglesPresta& r, const QString& qualite) {
  if (r.codeprestation.isEmpty()) return false;
  return QualiteInterditePresta(r, NombreQualite(qualite));
}

bool QualiteInterditePresta(const ReglesPresta& r, std::optional<double> qualite) {
  if (r.codeprestation.isEmpty() || !qualite) return false;
  // Codes without a case, 7 among them, are never forbidden.
  switch (static_cast<int>(*qualite)) {
    case 0: return !r.assure;
    case 1: return !r.collateral;
    case 2: return !r.Conjoint;
    case 3: return !r.conjointdivorce;
    case 4: return !r.concubin;
    case 5: return !r.conjointsepare;
    case 6: return !r.enfant;
    case 8: return !r.conjointveuf;
    case 9: return !r.autreayantdroit;
    default: return false;
  }
}

// The first nature marked "O" decides alone: with both smgfse and matfse at "O", only actnatassmg
// is looked at. The general flag actnatass serves when none is marked.
bool NatureInterditePresta(const ReglesPresta& r, const NatureFeuille& n) {
  if (r.codeprestation.isEmpty()) return false;
  if (n.smgfse == QLatin1String("O")) return !r.actnatassmg;
  if (n.matfse == QLatin1String("O")) return !r.actnatasm;
  if (n.acctfse == QLatin1String("O")) return !r.actnatasat;
  return !r.actnatass;
}

// A limit of 0 means no limit, and the bounds themselves are accepted. With agemaxa = 16 and a
// birth on 10/03/2010, an act on 10/03/2026 passes and one on 11/03/2026 does not. Fractions of a
// month or year are dropped by the casts.
bool oklimiteagepresta(const ReglesPresta& r, Dialogues& dialogues, const QString& code, const QDate& dateActe,
                       const QDate& naissance) {
  // Rules of another code cannot judge this act, so it passes; the message appears only if other
  // rules were really loaded.
  if (code != r.codeprestation) {
    if (!r.codeprestation.isEmpty())
      dialogues.message(QStringLiteral("Velorand"), QStringLiteral("QZ oklimiteagepresta prestas différentes"));
    return true;
  }
  bool ok = true;
  if (r.agemaxm > 0 && dateActe > naissance.addMonths(static_cast<int>(r.agemaxm))) ok = false;
  if (r.agemaxa > 0 && dateActe > naissance.addYears(static_cast<int>(r.agemaxa))) ok = false;
  if (r.ageminm > 0 && dateActe < naissance.addMonths(static_cast<int>(r.ageminm))) ok = false;
  if (r.agemina > 0 && dateActe < naissance.addYears(static_cast<int>(r.agemina))) ok = false;
  return ok;
}

// The order by id matters: ReponseCoefficientEntente stops at the first entry that decides.
QList<float> CoefficientsEntente(BasesDonnees& base, const QString& code, qint32 specialite) {
  QSqlQuery q = base.executer(QStringLiteral("select coefficient from entente where codeprestation = ? and specialite = ? order by id"),
                              {code.trimmed(), specialite});
  QList<float> coefficients;
  while (q.next()) coefficients.append(static_cast<float>(q.value(0).toDouble()));
  return coefficients;
}

// Returns -1 when the coefficient is listed, -2 when an entry of -1 is met first, 0 otherwise.
// With the list 2, -1, 5, asking for 2 gives -1, but 5 gives -2 since the search stops before
// reaching it. The equality is exact, which works because both sides are held as float.
qint16 ReponseCoefficientEntente(const QList<float>& coefficients, float coefficient) {
  for (const float c : coefficients) {
    if (c == coefficient) return -1;
    if (c == -1.0f) return -2;
  }
  return 0;
}

// Signals each pair of code and coefficient once per list: a repeat returns 0 without reading the
// base, even for another speciality. A result of 0 thus means either nothing to signal or already
// signalled; only non-zero answers are remembered.
qint16 LireCoefficientEntente(BasesDonnees& base, QList<EntenteSignalee>& ententessignalees, const QString& code,
                              qint32 specialite, float coefficient) {
  for (const EntenteSignalee& e : ententessignalees)
    if (e.codeprestation == code && e.coefficient == coefficient) return 0;
  const qint16 r = ReponseCoefficientEntente(CoefficientsEntente(base, code, specialite), coefficient);
  if (r != 0) ententessignalees.append({code, coefficient});
  return r;
}

// Each element pairs the date as displayed with the row's ident; sorting is done by the base on
// the date itself, since the day-first text would not sort in calendar order.
QList<ElementListe> ChargerJoursFeries(BasesDonnees& base) {
  QList<ElementListe> l;
  QSqlQuery q = base.executer(QStringLiteral("select dateferie, ident from jourferies order by dateferie"));
  while (q.next())
    l.append({BasesDonnees::lireDate(q.value(0)).toString(QStringLiteral("dd/MM/yyyy")), q.value(1)});
  return l;
}

}  // namespace velorand::data
