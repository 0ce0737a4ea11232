/*
 * Moves a patient between the base, the search list, the boxes of the patient sheet and the card
 * data of a care sheet. A search yields row keys; a row read by key fills the boxes, and on saving
 * the boxes become a list of columns, written in a transaction and read back. The same row can
 * also fill the card structures in the context, after which it is checked and the sheet's results
 * are reset. Base, cards and care sheet are all reached through the application context, which
 * these functions change in place.
 */
#include "records/fiche_patient.h"

#include "cards/lecture_cartes.h"
#include "cards/rights/droits_amo.h"
#include "cards/rights/forcages.h"
#include "caresheet/regime_caisse_centre.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/pliage.h"
#include "data/bases.h"
#include "data/motif.h"
#include "records/communs_dossiers.h"
#include "records/etat_dossiers.h"
#include "records/identite/identite.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <cmath>

namespace velorand::records {

namespace {

// Accepts the ASCII digits alone, so digits of other scripts are refused, and an empty text is not
// a number.
bool chiffres(const QString& t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A value written with at least `n` digits when it reads as a number, else unchanged.
QString formater(const QString& valeur, int n) {
  // With n = 3, "7" gives "007"; with n = 2, "1,6" is read as 1.6, rounded to 2 and gives "02". A
  // negative number is written without padding.
  if (!EstNumerique(valeur)) return valeur;
  const double v = NombreEnTete(valeur.trimmed().replace(u',', u'.'));
  const qint64 entier = std::llround(v);
  return entier < 0 ? QString::number(entier) : QStringLiteral("%1").arg(entier, n, 10, QLatin1Char('0'));
}

// Null and unreadable dates both come back as the empty text, which callers take as "no date".
QString dateJJMMAAAA(const QVariant& v) {
  if (v.isNull()) return {};
  const QDate d = data::BasesDonnees::lireDate(v);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// dd/mm/yyyy from the 8 characters yyyymmdd.
QString depuisLunaire(const QString& l) { return l.mid(6, 2) + u'/' + l.mid(4, 2) + u'/' + l.left(4); }

// The cast drops the decimals, so 12.7 gives 12, where `formater` would round to 13.
qint64 nombreEnTete(const QString& t) { return static_cast<qint64>(NombreEnTete(t)); }

// The Null keeps the date type, which lets `valeursMoteur` recognise the column as a date even
// without a value.
QVariant dateOuNull(const QString& t) {
  const QDate d = LireDateSaisie(t);
  return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// datelunaire as the birth-date box gives it.
QString lunaireDepuisBoite(const QString& t) {
  // A text of ten characters is passed on as typed, even for a day the calendar lacks such as
  // 31/02/1950. A text of another length that reads as a date is first written out as dd/mm/yyyy.
  const QDate d = LireDateSaisie(t);
  if (t.size() == 10 || !d.isValid()) return DateVersAAAAMMJJ(t);
  return DateVersAAAAMMJJ(d.toString(QStringLiteral("dd/MM/yyyy")));
}

// Gives the values in the order of the columns, since the statements bind them by position. Dates
// take the engine's own form, and a Null date is bound as a Null text.
QVariantList valeursMoteur(data::BasesDonnees& bases, const Colonnes& c) {
  QVariantList r;
  for (const auto& [nom, v] : c)
    r << (v.metaType().id() == QMetaType::QDate ? (v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : bases.valeurDate(v.toDate())) : v);
  return r;
}

}  // namespace

QString Colonne(const QSqlRecord& r, const QString& nom) {
  // A column absent from the record reads as an invalid value, which also counts as Null. This is
  // what lets the empty record of a new patient go through the same code as a stored row.
  const QVariant v = r.value(nom);
  return v.isNull() ? QString() : v.toString();
}

std::optional<QSqlRecord> LirePatient(data::BasesDonnees& bases, qint32 identifiant) {
  QSqlQuery q = bases.executer(QStringLiteral("select * from patient where identifiant = ?"), {identifiant});
  if (!q.next()) return std::nullopt;
  return q.record();
}

// Key 0 stands for no current patient; neither that case nor a missing base sends a query.
std::optional<QSqlRecord> PatientCourant(ContexteApplication& ctx) {
  if (!ctx.bases || ctx.idpatientcourant == 0) return std::nullopt;
  return LirePatient(*ctx.bases, ctx.idpatientcourant);
}

// The tests run in order and the first failure ends the check, so at most one message is shown.
// One of the two birth dates is enough.
int ControlerPatientCourant(Dialogues& dialogues, const QSqlRecord& r) {
  auto c = [&](const char* nom) { return Colonne(r, QString::fromLatin1(nom)); };
  if (c("nomassu").isEmpty()) return -1;
  if (c("dnaiss").isEmpty() && c("datelunaire").isEmpty()) return -1;
  if (c("ranggem").isEmpty()) {
    dialogues.message(kTitre, N("Contrôle patient : rang gemmellaire non renseigné"));
    return -1;
  }
  // Thirteen characters is the number without its two-digit key, which has its own column. The
  // text is measured as stored, so blanks inside it count.
  if (c("secuassu").size() != 13) return -1;
  if (!EstNumerique(c("qualite"))) return -1;
  const QString cle = c("clesecuassu");
  if (cle.isEmpty() || !EstNumerique(cle)) return -1;
  // The key may be stored with decimals or a comma; it is rounded to an integer before `CleNIR`
  // judges it against the number, and -1 is the answer that refuses the row.
  int k = static_cast<int>(std::lround(NombreEnTete(cle.trimmed().replace(u',', u'.'))));
  if (CleNIR(c("secuassu"), k) == -1) return -1;
  const QString type = c("typeimmat");
  if (type != QLatin1String("A") && type != QLatin1String("B")) {
    dialogues.message(kTitre, N("Type immatriculation invalide"));
    return -1;
  }
  return 0;
}

QString TexteEntreePatient(const QString& naissance, const QString& nom, const QString& prenom) {
  const int n = static_cast<int>(nom.size());
  // The empty name is tested first: a length of 0 would otherwise fall in the "up to 8" case and
  // get 20 blanks instead of 35.
  const int remplissage = n == 0 ? 35 : n <= 8 ? 20 : n <= 15 ? 5 : 0;
  return naissance + QString(4, u' ') + nom + QString(remplissage, u' ') + u'\t' + prenom;
}

// The statement sent to the base proposes rows and `retenue` decides again on each of them. The
// name patterns are built without accents (X), while the registration number is compared with M.
// The base must be open: it is used without a test.
QList<EntreePatient> ChargerListePatients(ContexteApplication& ctx, const QString& critere) {
  data::BasesDonnees& bases = *ctx.bases;
  const QString T = critere;
  const QString M = data::MotifRechercheTexte(T);
  const QString X = data::MotifSansAccents(M);
  QList<EntreePatient> liste;

  auto dateEntree = [](const QSqlRecord& r) {
    const QString d = dateJJMMAAAA(r.value(QStringLiteral("dnaiss")));
    if (!d.isEmpty()) return d;
    const QString l = Colonne(r, QStringLiteral("datelunaire"));
    return l.size() == 8 ? depuisLunaire(l) : QStringLiteral("\?\?/\?\?/\?\?\?\?");
  };
  // False once the limit was passed (the user told).
  auto ajouter = [&](const QSqlRecord& r) {
    // The size is tested before adding, with "greater than": the list can reach 32761 entries, and
    // the message comes with the next row. Each caller stops on false, so the user is told once.
    if (liste.size() > kLimiteListePatients) {
      ctx.dialogues.message(kTitre, N("La liste a dépassé le maximum \nElle n'est que partiellement chargée"));
      return false;
    }
    liste.append({TexteEntreePatient(dateEntree(r), Colonne(r, QStringLiteral("nom")), Colonne(r, QStringLiteral("prenom"))),
                  r.value(QStringLiteral("identifiant")).toInt()});
    return true;
  };

  const QString like = QStringLiteral(" like ? escape '\\'");
  // An empty criterion lists every patient. Leaving here also guarantees that T has a first
  // character when it is tested further down.
  if (T.isEmpty()) {
    QSqlQuery q = bases.executer(QStringLiteral("select * from patient order by nom, prenom"));
    while (q.next())
      if (!ajouter(q.record())) break;
    return liste;
  }

  // On SQLite the text columns' own comparison keeps the engine from
  // reading an index for LIKE: each prefix is also given as a range.
  const bool plages = bases.moteur() == data::Moteur::SQLite;
  QVariantList valeurs;
  // Returns the text of one condition and, as a side effect, appends its values. With a usable
  // prefix on SQLite that is three values for three marks: lower bound, excluded upper bound, then
  // the pattern. Otherwise it is the pattern alone.
  auto terme = [&](const char* colonne, const data::MotifLike& m) {
    const QString c = QString::fromLatin1(colonne);
    QString bas, haut;
    if (plages && m.bornes(bas, haut)) {
      valeurs << bas << haut << m.like;
      return QStringLiteral("(%1 >= ? and %1 < ? and %1").arg(c) + like + u')';
    }
    valeurs << m.like;
    return c + like;
  };
  const data::MotifLike x = data::TraduireMotif(X + u'*');
  // One term a statement: the values go in the order of the marks.
  QString sql = QStringLiteral("select * from patient where ");
  sql += terme("nom", x);
  // The registration number is compared whole, without the added *, so the start of a number finds
  // nothing here; that is left to the second search.
  sql += QStringLiteral(" or secu = ?");
  valeurs << M;
  sql += QStringLiteral(" or ");
  sql += terme("nomassu", x);
  std::optional<data::MotifLike> w1, w2;
  // The last blank parts the name from the first name: "DE LA TOUR ANNE" looks for names beginning
  // with DE LA TOUR and first names beginning with ANNE. The same pair is then tried on the
  // insured person's columns.
  const int p = static_cast<int>(T.lastIndexOf(u' '));
  if (p >= 0) {
    w1 = data::TraduireMotif(data::MotifSansAccents(M.left(p)) + u'*');
    w2 = data::TraduireMotif(data::MotifSansAccents(M.mid(p + 1)) + u'*');
    sql += QStringLiteral(" or (");
    sql += terme("nom", *w1);
    sql += QStringLiteral(" and ");
    sql += terme("prenom", *w2);
    sql += QStringLiteral(") or (");
    sql += terme("nomassu", *w1);
    sql += QStringLiteral(" and ");
    sql += terme("prenomassu", *w2);
    sql += u')';
  }
  // Repeats the conditions of the statement on the values read, so a row the engine matched by its
  // own rules for case or accents is dropped if the patterns disagree. w2 is read only behind the
  // test of w1 because the two are set together.
  auto retenue = [&](const QSqlRecord& r) {
    auto c = [&](const char* nom) { return Colonne(r, QString::fromLatin1(nom)); };
    if (x.correspond(c("nom")) || x.correspond(c("nomassu")) || c("secu").compare(M, Qt::CaseInsensitive) == 0)
      return true;
    return w1 && ((w1->correspond(c("nom")) && w2->correspond(c("prenom"))) ||
                  (w1->correspond(c("nomassu")) && w2->correspond(c("prenomassu"))));
  };
  bool trouve = false;
  {
    QSqlQuery q = bases.executer(sql + QStringLiteral(" order by nom, prenom"), valeurs);
    while (q.next()) {
      const QSqlRecord r = q.record();
      if (!retenue(r)) continue;
      // Set only for a row that was kept: rows the engine proposed but `retenue` refused do not
      // prevent the search by number.
      trouve = true;
      // Past the limit the whole function ends, not just the loop.
      if (!ajouter(r)) return liste;
    }
  }
  if (!trouve && T[0] >= u'0' && T[0] <= u'9') {
    const data::MotifLike s = data::TraduireMotif(M + u'*');
    // `terme` appends to this same list, so the values of the first statement must go or they
    // would be bound to the marks of the second.
    valeurs.clear();
    // Called in a statement of its own so that the values are in the list before the query is
    // given it.
    const QString nir = terme("secu", s);
    QSqlQuery q = bases.executer(QStringLiteral("select * from patient where ") + nir + QStringLiteral(" order by nom"),
                                 valeurs);
    while (q.next()) {
      const QSqlRecord r = q.record();
      if (!s.correspond(Colonne(r, QStringLiteral("secu")))) continue;
      if (!ajouter(r)) break;
    }
  }
  return liste;
}

ReferentPraticien ReferentCourant(const ContexteApplication& ctx) {
  ReferentPraticien p;
  const SSVbloc& b = ctx.cartes.cps.bloc1cps;
  // Field 2 exists only when the group holds at least three; otherwise the number stays empty,
  // which the sheet code takes as no card read.
  if (b.champ.size() > 2) p.numeroCarte = DonneesCPS::champ(b, 2);
  p.referent = ctx.cartes.praticien.referentpraticien;
  return p;
}

void AfficherFichePatient(FichePatient& f, const QSqlRecord& r, const ReferentPraticien& praticien) {
  // The clearing matters for boxes the code below may leave alone: box 8 stays empty when the
  // lunar text is present but is not 8 characters long, and box 14 is given no value here. Boxes
  // 28 to 31 are outside the loop but are all assigned below.
  for (int i = 0; i <= 27; ++i) f.text[i].clear();
  auto c = [&](const char* nom) { return Colonne(r, QString::fromLatin1(nom)); };
  const QString numdossier = c("numdossier");
  f.text[0] = numdossier.isEmpty() ? c("identifiant") : numdossier;
  f.text[1] = dateJJMMAAAA(r.value(QStringLiteral("datecre")));
  const char* simples[] = {"nom", "nomjf", "prenom", "adresse", "cp", "ville"};
  for (int i = 0; i < 6; ++i) f.text[2 + i] = c(simples[i]);
  // The birth date: the lunar text when it has 8 characters, else dnaiss when datelunaire is Null.
  const QVariant lunaire = r.value(QStringLiteral("datelunaire"));
  if (lunaire.isNull())
    f.text[8] = dateJJMMAAAA(r.value(QStringLiteral("dnaiss")));
  else if (lunaire.toString().size() == 8)
    f.text[8] = depuisLunaire(lunaire.toString());
  f.text[21] = dateJJMMAAAA(r.value(QStringLiteral("datefindroits")));
  f.text[22] = dateJJMMAAAA(r.value(QStringLiteral("datefincentpcent")));
  f.text[28] = dateJJMMAAAA(r.value(QStringLiteral("datefinmutuelle")));
  const char* assure[] = {"nomassu", "prenomassu", "adresseassu", "cpassu", "villeassu"};
  for (int i = 0; i < 5; ++i) f.text[9 + i] = c(assure[i]);
  f.text[15] = SupprimerEspaces(c("secuassu"));
  f.text[16] = c("clesecuassu");
  // The codes are padded for display: regime 1 shows 01, fund 75 shows 075, centre 12 shows 0012.
  // On saving, the regime is stored as the text shown, while fund and centre go back to plain
  // numbers.
  f.text[17] = formater(c("regime"), 2);
  f.text[18] = formater(c("caissegest"), 3);
  f.text[19] = formater(c("centregest"), 4);
  f.text[20] = c("codegestion");
  f.text[23] = c("identmutuelle");
  f.text[24] = c("garantiesmutuelle");
  f.text[25] = c("noadhermut");
  f.text[26] = c("typeimmat");
  const QString rang = c("ranggem");
  // A missing or non-numeric rank shows as 0, so the box is never empty after a row is shown.
  f.text10 = QString::number(EstNumerique(rang) ? std::lround(NombreEnTete(rang.trimmed().replace(u',', u'.'))) : 0);
  // No card number and no stored convention are no referent convention.
  f.check2 = (!praticien.numeroCarte.isEmpty() || !c("conventionreferent").isEmpty()) &&
                     c("conventionreferent") == praticien.numeroCarte && praticien.referent
                 ? 1
                 : 0;
  f.check1 = c("droitsmutuelle") == QLatin1String("1") ? 1 : 0;
  f.text5 = c("traitementAMC").trimmed();
  f.text6 = c("hotegestionnaireAMC").trimmed();
  f.text4 = c("domaineAMC").trimmed();
  f.text3 = c("routagefluxAMC").trimmed();
  f.aiguillageSTS = c("aiguillageSTS").trimmed();
  f.text[30] = c("noamc").trimmed();
  f.text[31] = c("noassureAMC").trimmed();
  f.text[29] = dateJJMMAAAA(r.value(QStringLiteral("datedebutcomp")));
  f.text[27] = c("qualite");
  // The list must be filled before the row is shown; with an empty one the index is left as it
  // was.
  if (!f.combo1.isEmpty()) {
    const qint32 ident = NZEntier(r.value(QStringLiteral("libellecartevitale")));
    // The search stops on the last entry at the latest, so the index stays in range and a value
    // found nowhere selects that last entry.
    int i = 0;
    while (f.combo1[i].ident != ident && i < f.combo1.size() - 1) ++i;
    f.combo1Index = i;
  }
}

// Reads the boxes and the stored row but writes nothing: it returns the columns, and the caller
// builds the update or the insert from them. The stored row serves for the two decisions that
// depend on earlier values, the terminal flag and the referent convention.
Colonnes CopierFicheVersPatient(const FichePatient& f, const QSqlRecord& actuel, const ReferentPraticien& praticien) {
  Colonnes c;
  const QString& naissance = f.text[8];
  const QDate dnaiss = LireDateSaisie(naissance);
  // Tells when the box text itself is what goes into datelunaire. Only then is it compared with
  // the stored lunar text below; a shorter text that reads as a date is compared through dnaiss
  // alone.
  const bool lunaireEcrite = naissance.size() == 10 || !dnaiss.isValid();
  // A portable-terminal row stays usable for the terminal only while its identity is unchanged.
  if (NZBooleen(actuel.value(QStringLiteral("tla_recup"))) != 0) {
    bool change = false;
    auto texte = [&](const char* col, const QString& boite) {
      const QVariant v = actuel.value(QString::fromLatin1(col));
      // A column still Null is not an identity value that changed, so filling it in for the first
      // time keeps the row usable by the terminal.
      if (!v.isNull() && v.toString() != boite) change = true;
    };
    auto nombre = [&](const char* col, const QString& boite) {
      const QVariant v = actuel.value(QString::fromLatin1(col));
      // Compared as numbers, so the padding added for display does not count: 075 in the box
      // equals a stored 75.
      if (!v.isNull() && nombreEnTete(v.toString()) != nombreEnTete(boite)) change = true;
    };
    texte("nom", f.text[2]);
    texte("prenom", f.text[4]);
    if (dnaiss.isValid()) {
      const QVariant v = actuel.value(QStringLiteral("dnaiss"));
      if (!v.isNull() && data::BasesDonnees::lireDate(v) != dnaiss) change = true;
    }
    if (lunaireEcrite) texte("datelunaire", DateVersAAAAMMJJ(naissance));
    texte("secuassu", f.text[15]);
    texte("clesecuassu", f.text[16]);
    nombre("qualite", f.text[27]);
    texte("regime", f.text[17]);
    nombre("caissegest", f.text[18]);
    nombre("centregest", f.text[19]);
    texte("ranggem", f.text10);
    if (change) c.append({QStringLiteral("tla_recup"), false});
  }
  auto t = [&](const char* col, const QVariant& v) { c.append({QString::fromLatin1(col), v}); };
  t("nom", f.text[2]);
  t("nomjf", f.text[3]);
  t("prenom", f.text[4]);
  t("adresse", f.text[5]);
  t("cp", f.text[6]);
  t("ville", f.text[7]);
  t("datelunaire", lunaireDepuisBoite(naissance));
  // When the box does not read as a date, the column is left out of the list and an update keeps
  // the dnaiss already stored.
  if (dnaiss.isValid()) t("dnaiss", dnaiss);
  t("nomassu", f.text[9]);
  t("prenomassu", f.text[10]);
  t("adresseassu", f.text[11]);
  t("cpassu", f.text[12]);
  t("villeassu", f.text[13]);
  t("secuassu", f.text[15]);
  t("clesecuassu", f.text[16]);
  t("regime", f.text[17]);
  // The cast removes the display padding, so 075 is stored as 75.
  t("caissegest", nombreEnTete(f.text[18]));
  t("centregest", nombreEnTete(f.text[19]));
  t("codegestion", f.text[20]);
  t("identmutuelle", f.text[23]);
  t("garantiesmutuelle", f.text[24]);
  t("noadhermut", f.text[25]);
  t("droitsmutuelle", QString::number(f.check1));
  // An emptied or unreadable box writes Null and so erases the stored date, unlike dnaiss above.
  t("datefinmutuelle", dateOuNull(f.text[28]));
  t("routagefluxAMC", f.text3);
  t("domaineAMC", f.text4);
  t("traitementAMC", f.text5);
  t("hotegestionnaireAMC", f.text6);
  t("aiguillageSTS", f.aiguillageSTS);
  t("noamc", f.text[30]);
  t("noassureAMC", f.text[31]);
  t("datedebutcomp", dateOuNull(f.text[29]));
  t("ranggem", f.text10);
  t("typeimmat", f.text[26]);
  t("qualite", nombreEnTete(f.text[27]));
  t("datefindroits", dateOuNull(f.text[21]));
  t("datefincentpcent", dateOuNull(f.text[22]));
  // With no valid selection, 0 is stored instead of reading outside the list.
  t("libellecartevitale", f.combo1Index >= 0 && f.combo1Index < f.combo1.size() ? f.combo1[f.combo1Index].ident : 0);
  // Ticked, the row takes this practitioner's card number. Unticked, the column is emptied only if
  // it held that same number, so a convention made with another practitioner stays. In the other
  // cases the column is not written at all.
  if (f.check2 == 1)
    t("conventionreferent", praticien.numeroCarte);
  else if (!praticien.numeroCarte.isEmpty() && Colonne(actuel, QStringLiteral("conventionreferent")) == praticien.numeroCarte)
    t("conventionreferent", QString());
  return c;
}

std::optional<QSqlRecord> EnregistrerFichePatient(ContexteApplication& ctx, const FichePatient& fiche,
                                                  const EtatDossiers& etat, std::optional<qint32> selection) {
  data::BasesDonnees& bases = *ctx.bases;
  const ReferentPraticien praticien = ReferentCourant(ctx);
  std::optional<qint32> cle;
  // An update needs both a selected key and a loaded sheet; failing either, `cle` stays empty and
  // the code goes on to the creation.
  if (selection && etat.PatientCharge) {
    bases.enTransaction([&] {
      // Starts the unit without a key, so that if it were run again nothing would remain of an
      // earlier attempt.
      cle.reset();
      // The row is read again inside the unit, so the comparisons are made with what the base
      // holds now and not with what was shown when the sheet was opened.
      QSqlQuery q = bases.executer(QStringLiteral("select * from patient where identifiant = ?"), {*selection});
      if (!q.next()) return;
      const QSqlRecord actuel = q.record();
      // The record has been copied, so the cursor can be released before the same row is updated.
      q.finish();
      const Colonnes c = CopierFicheVersPatient(fiche, actuel, praticien);
      QStringList affectations;
      for (const auto& [nom, v] : c) affectations << nom + QStringLiteral(" = ?");
      QVariantList valeurs = valeursMoteur(bases, c);
      // The key goes last because its mark is the last one of the statement, after those of the
      // columns.
      valeurs << *selection;
      bases.executer(QStringLiteral("update patient set %1 where identifiant = ?").arg(affectations.join(QStringLiteral(", "))),
                     valeurs);
      cle = *selection;
    }, {QStringLiteral("patient")});
  }
  // A loaded row that has disappeared is created again only for a new patient.
  if (!cle) {
    if (!etat.NouveauPatient) return std::nullopt;
    bases.enTransaction([&] {
      // The empty record stands for a row with no earlier values: there is no stored convention to
      // clear and no identity to compare.
      Colonnes c = CopierFicheVersPatient(fiche, QSqlRecord(), praticien);
      for (const char* couleur : {"fcnom", "fcprenom", "fcadresse", "fccp", "fcville", "fctel", "fctelp", "fcsecu", "fcdnaiss"})
        c.prepend({QString::fromLatin1(couleur), kCouleurTexteFenetre});
      // The names are taken after the colours were put in front, and the values come from the same
      // list, so each mark lines up with its column.
      QStringList noms;
      for (const auto& [nom, v] : c) noms << nom;
      // The key is the engine's own, taken inside the unit: two workstations never share one.
      QSqlQuery q = bases.executer(QStringLiteral("insert into patient (%1) values (%2) returning identifiant")
                                       .arg(noms.join(QStringLiteral(", ")),
                                            QStringList(noms.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                   valeursMoteur(bases, c));
      if (!q.next())
        throw data::ErreurBase(data::numeros::ErreurMoteur, N("Aucune clé rendue par la création du patient."));
      cle = q.value(0).toInt();
    }, {QStringLiteral("patient")});
  }
  // The row is read again after the unit, so the caller gets what the base stored and not the
  // texts of the boxes.
  return LirePatient(bases, *cle);
}

void PatientDepuisVitale(ContexteApplication& ctx, const QSqlRecord& r, int& benec) {
  // The number received is kept apart, because `benec` may be changed by the checks at the end.
  const int i = benec;
  CarteVitale& v = ctx.cartes.vitale;
  auto c = [&](const char* nom) { return Colonne(r, QString::fromLatin1(nom)); };
  // 1. No accident nor family group; the complementary lists emptied.
  v.accidenttravail.clear();
  v.amofamille.clear();
  while (v.benef.size() < std::max(i, 1)) v.benef.append(BeneficiaireVitale{});
  // The list has already been lengthened to hold beneficiary i, so nothing is appended while these
  // references are in use. The lists emptied are those of the first beneficiary, even when the
  // patient is another one.
  BeneficiaireVitale& b1 = v.beneficiaire(1);
  b1.perdamo.clear();
  b1.percc.clear();
  b1.mutuelles.clear();
  b1.perdmut.clear();
  b1.donneescomp.clear();
  // 2. and 3. The assured group of layout 0.
  AssureVitale& a = v.assure;
  a.champs = QStringList(9);
  a.typeimmat = c("typeimmat");
  a.nir = c("secuassu");
  a.cle = c("clesecuassu");
  a.regime = formater(c("regime"), 2);
  a.centre = formater(c("centregest"), 4);
  a.caisse = formater(c("caissegest"), 3);
  a.codegestion = formater(c("codegestion"), 2);
  // The order here is that of the card group, fund before centre. Nine fields were prepared and
  // seven are filled, so the last two stay empty.
  const QString champsAssure[7] = {a.typeimmat, a.nir, a.cle, a.regime, a.caisse, a.centre, a.codegestion};
  for (int k = 0; k < 7; ++k) a.champs[k] = champsAssure[k];
  // 4. The beneficiary group.
  BeneficiaireVitale& b = v.beneficiaire(i);
  b.champs = QStringList(13);
  b.nomusuel = MajusculeSansAccent(c("nom"));
  b.nompatronymique = c("nomjf");
  b.prenom = MajusculeSansAccent(c("prenom"));
  for (QString& ligne : b.adresse) ligne.clear();
  // Address, postal code and town share one line cut at 32 characters: an address of 28 leaves
  // room for a blank and the first three characters of the postal code.
  b.adresse[0] = (MajusculeSansAccent(c("adresse")) + u' ' + MajusculeSansAccent(c("cp")) + u' ' +
                  MajusculeSansAccent(c("ville"))).left(32);
  const QVariant lunaire = r.value(QStringLiteral("datelunaire"));
  if (lunaire.isNull()) {
    const QDate d = data::BasesDonnees::lireDate(r.value(QStringLiteral("dnaiss")));
    // The card form is yyyymmdd followed by four zeros: 1 March 1950 gives 195003010000. The lunar
    // text takes precedence whenever it is not Null.
    b.naissance = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000") : QString();
  } else {
    b.naissance = lunaire.toString() + QStringLiteral("0000");
  }
  b.rang = c("ranggem");
  b.qualite = formater(c("qualite"), 2);
  b.mutuelle = c("identmutuelle");
  b.garanties = c("garantiesmutuelle");
  const QString champsBenef[13] = {b.nomusuel, b.nompatronymique, b.prenom, b.adresse[0], b.naissance, b.rang,
                                   b.qualite, QStringLiteral("N"), c("codald"), c("situationfactu"), b.mutuelle,
                                   QString(), b.garanties};
  for (int k = 0; k < 13; ++k) b.champs[k] = champsBenef[k];
  // 5. The identity shown on the sheet, in the card read's layout and as
  // whole: the address and numbers of the previous patient do not stay.
  QStringList& id = ctx.cartes.identitepatient;
  // Read before the list is replaced just below, as it is the last resort when the row gives
  // neither a lunar text in digits nor a readable dnaiss.
  const QString naissanceAvant = id.value(cards::IdentiteNaissance);
  id = QStringList(cards::ChampsIdentite);
  id[cards::IdentiteNom] = b.nomusuel;
  id[cards::IdentitePrenom] = b.prenom;
  id[cards::IdentiteNomAssure] = MajusculeSansAccent(c("nomassu"));
  id[cards::IdentitePrenomAssure] = MajusculeSansAccent(c("prenomassu"));
  id[cards::IdentiteAdresse] = b.adresse[0];
  const QString l = lunaire.toString();
  // The lunar text is only rearranged, not checked against the calendar: 19500230 shows as
  // 30/02/1950. If it holds anything but digits, dnaiss is tried instead.
  if (!lunaire.isNull() && chiffres(l))
    id[cards::IdentiteNaissance] = depuisLunaire(l);
  else if (const QDate d = data::BasesDonnees::lireDate(r.value(QStringLiteral("dnaiss"))); d.isValid())
    id[cards::IdentiteNaissance] = d.toString(QStringLiteral("dd/MM/yyyy"));
  else
    id[cards::IdentiteNaissance] = naissanceAvant;
  id[cards::IdentiteNIR] = a.nir;
  id[cards::IdentiteQualite] = b.qualite;
  id[cards::IdentiteTypeImmat] = a.typeimmat;
  id[cards::IdentiteFinDroits] = dateJJMMAAAA(r.value(QStringLiteral("datefindroits")));
  id[cards::IdentiteFinCentPourCent] = dateJJMMAAAA(r.value(QStringLiteral("datefincentpcent")));
  // 6. and 7. The checks, and the reset whatever they found.
  if (ControlerPatientCourant(ctx.dialogues, r) == -1) benec = 0;
  // The fund check receives only the context, so the number is placed there for it and read back
  // afterwards in case it was changed.
  ctx.cartes.benec = benec;
  caresheet::ControlerRegimeCaisseCentre(ctx);
  benec = ctx.cartes.benec;
  cards::rights::RazDonneesFSE(ctx, ctx.feuille);
}

// Returns its last argument unchanged: true tells the caller that the user was informed and that
// the third-party payment results were reset too.
bool RazComplementairePatient(ContexteApplication& ctx, cards::FormulaireCartes& formulaire, bool dreOuTpcomp) {
  cards::rights::RazDonneesComplementaire(ctx, ctx.feuille.facfse, formulaire);
  ctx.complementaires.cmu = {};
  sheet::EtatFeuille& f = ctx.feuille;
  // These two fields are filled with blanks to their full width, 10 and 2 characters, and not made
  // empty.
  f.facfse.cc.noamc = QString(10, u' ');
  f.facfse.cc.typecontrat = QString(2, u' ');
  ctx.complementaires.contratcourant.numero.clear();
  if (dreOuTpcomp) {
    ctx.dialogues.message(kTitre, N("Les demandes de tiers payant complémentaire sont réinitialisées"));
    cards::rights::RazDonneesFSE(ctx, ctx.feuille);
  }
  f.facfse.topcmu = false;
  // The first beneficiary is reached by index, so an empty list has to be ruled out first.
  if (!ctx.cartes.vitale.benef.isEmpty()) {
    BeneficiaireVitale& b1 = ctx.cartes.vitale.benef[0];
    b1.perdamo.clear();
    b1.percc.clear();
    b1.mutuelles.clear();
    b1.perdmut.clear();
    b1.donneescomp.clear();
    b1.nbrufcomp = 0;
    b1.champs.clear();
  }
  // One forced entry on either side is enough for both sides to be cleared.
  if (f.facfse.forcageFACAMO.nb > 0 || f.facfse.forcageFACAMC.nb > 0) {
    cards::rights::RazForcagesAMO(ctx.feuille.facfse);
    cards::rights::RazForcagesAMC(ctx.feuille.facfse);
  }
  return dreOuTpcomp;
}

}  // namespace velorand::records
