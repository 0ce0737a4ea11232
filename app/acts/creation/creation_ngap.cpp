/*
 * Loads, checks and saves one NGAP act whose data is spread over a price table, an entry table,
 * prestations, prestadiv and prestaqual. ChargerActeNGAP fills the record from the rows it finds,
 * or from defaults; VerifierActeNGAP validates it and rewrites typed numbers in place;
 * EnregistrerActeNGAP writes all the tables in one transaction. The check has to come before the
 * save, since the save converts prices, rates and the start date without refusing any, and does
 * not test whether the current tariff may be replaced. SituationCreation supplies the price row's
 * key and the suffix that picks the tables.
 */
#include "acts/creation/creation_ngap.h"

#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::acts {

namespace {

const QDate kFinOuverte(3999, 12, 31);
// A price row ending on or after this day counts as still open. New rows end at kFinOuverte, well
// beyond it, so they pass the test in VerifierActeNGAP.
const QDate kSeuilOuvert(2099, 12, 31);

QString TablePrix(const QString& suffixe) {
  // The suffix becomes part of a table name, which cannot be a bound parameter, so it has to be
  // checked before any SQL is built. The return value is not needed; "e" then gives "prixpreste".
  caresheet::TableSaisieActes(suffixe);  // refuses a suffix other than "" or "e"
  return QStringLiteral("prixprest") + suffixe;
}

// A stored amount as the form shows it: Null reads as 0, decimal comma.
QString TexteNombre(const QVariant& v) { return ConvertitSeparateurDecimal(QString::number(NZDouble(v), 'g', 15)); }
// Two decimals are fixed here: 3.5 shows as "3,50", where TexteNombre shows "3,5".
QString TexteMontant(const QVariant& v) {
  return ConvertitSeparateurDecimal(QString::number(NZDouble(v), 'f', 2));
}
// Reads the text flags that ON writes, allowing lower case and blanks around them. Flags saved as
// 0 or 1 are read with EstOui instead, so the two readers are not interchangeable.
bool EstO(const QVariant& v) { return NZChaine(v).trimmed().toUpper() == u"O"; }
QString ON(bool b) { return b ? N("O") : N("N"); }
// The typed number (decimal comma or point) as a value; empty gives Null.
QVariant Nombre(const QString& texte) {
  const QString t = texte.trimmed();
  if (t.isEmpty()) return {};
  return QVariant(NZDouble(QVariant(VirguleEnPoint(t))));
}
// Unlike Nombre, this gives a number even for empty text, for the columns that are not to receive
// Null.
double Valeur(const QString& texte) { return NZDouble(QVariant(VirguleEnPoint(texte.trimmed()))); }

QStringList Distincts(data::BasesDonnees& b, const QString& colonne) {
  QStringList l;
  // The column name is placed in the SQL twice by the one arg call, since a name cannot be bound;
  // pass fixed names only, not typed text.
  QSqlQuery q = b.executer(QStringLiteral("select distinct %1 from prestations order by %1").arg(colonne));
  while (q.next()) {
    const QString v = NZChaine(q.value(0));
    if (!v.isEmpty()) l << v;
  }
  return l;
}

std::optional<PrixCourant> LirePrixCourant(data::BasesDonnees& b, const SituationCreation& s, const QString& code,
                                           QSqlRecord* rec = nullptr) {
  // The first row is the one with the latest start, and among equal starts the highest id. It may
  // begin in the future, a case VerifierActeNGAP refuses.
  QSqlQuery q = b.executer(QStringLiteral("select * from %1 where specia = ? and zonetarif = ? and convention = ? "
                                          "and prestation = ? order by debutvalid desc, id desc")
                               .arg(TablePrix(s.suffixe)),
                           {s.specialite, s.zone, s.convention, code});
  if (!q.next()) return std::nullopt;
  if (rec) *rec = q.record();
  PrixCourant p;
  p.id = q.value(N("id")).toLongLong();
  p.debut = data::BasesDonnees::lireDate(q.value(N("debutvalid")));
  p.fin = data::BasesDonnees::lireDate(q.value(N("finvalid")));
  return p;
}

// rec is written only when a row is found. ChargerActeNGAP reuses one record for several tables,
// so after a false result it still holds the previous table's row and must not be read.
bool Existe(data::BasesDonnees& b, const QString& sql, const QVariantList& v, QSqlRecord* rec = nullptr) {
  QSqlQuery q = b.executer(sql, v);
  if (!q.next()) return false;
  if (rec) *rec = q.record();
  return true;
}

// Runs one table's write, naming the table on failure.
template <class F>
void Ecrire(const QString& table, F&& f) {
  try {
    f();
  } catch (const Erreur& e) {
    // The error number is kept and only the text gains the table name. Throwing again also carries
    // the failure out of the transaction body; exceptions of other types pass through unchanged.
    throw Erreur(e.numero(), QStringLiteral("Enregistrement de l'acte impossible (table %1) : %2").arg(table, e.description()));
  }
}

// Updates the row of the key or adds it: the columns not named keep their values.
void EcrireLigne(data::BasesDonnees& b, const QString& table, const QString& cle, const QVariant& valeurCle,
                 const QStringList& colonnes, QVariantList valeurs) {
  // valeurs must follow colonnes in number and order, without the key. It is taken by value
  // because the key is added to it below, at a different end in each branch.
  if (Existe(b, QStringLiteral("select %1 from %2 where %1 = ?").arg(cle, table), {valeurCle})) {
    QStringList sets;
    for (const QString& c : colonnes) sets << c + N(" = ?");
    // The key goes last, to meet the "?" of the where clause after those of the set list.
    valeurs << valeurCle;
    b.executer(QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets.join(u", "), cle), valeurs);
  } else {
    // The key goes first here. For columns a and b with key k the text is "insert into t (k, a, b)
    // values (?, ?, ?)", hence one placeholder more than there are columns.
    valeurs.prepend(valeurCle);
    b.executer(QStringLiteral("insert into %1 (%2, %3) values (%4)")
                   .arg(table, cle, colonnes.join(u", "), QStringList(colonnes.size() + 1, N("?")).join(u", ")),
               valeurs);
  }
}

// "12.5" -> "12,5" when the comma form is a number (the rates' rule).
QString PointEnVirgule(const QString& t) {
  QString v = t;
  // The test runs on a copy, so text that fails it stays as typed and is judged in that form by
  // the caller.
  if (v.contains(u'.') && EstNumerique(QString(v).replace(u'.', u','))) v.replace(v.indexOf(u'.'), 1, u',');
  return v;
}

}  // namespace

const QStringList& ColonnesDivers() {
  // These names serve both as prestadiv columns and as keys of f.divers. Loading loops over them,
  // but EnregistrerActeNGAP names each one by hand, so a column added here must be added there too
  // or it will be read and not saved.
  static const QStringList l{N("actnatass"), N("actnatasm"), N("actnatasat"), N("inddepl"), N("majnuit")};
  return l;
}

const QStringList& ColonnesQualites() {
  // Loading and saving both loop over this list, so a name added here is handled by both and must
  // exist as a column of prestaqual. For an act without a row it starts ticked unless
  // ChargerActeNGAP excludes it.
  static const QStringList l{N("conjointdivorce"), N("conjoint"),     N("concubin"),      N("collateral"),
                             N("assure"),          N("conjointsepare"), N("nonremb"),      N("entente"),
                             N("exigence"),        N("deplanp"),      N("conjointveuf"),  N("enfant"),
                             N("autreayantdroit"), N("da"),           N("dm"),            N("daed"),
                             N("dmde")};
  return l;
}

SituationCreation SituationCreationCourante(const ContexteApplication& ctx) {
  const auto& sit = ctx.cartes.cps.situationCourante();
  // The numbers used below count from 1 while the fields are indexed from 0: champ(13) reads index
  // 12. Text that is not an integer gives 0 through toInt.
  auto champ = [&](int n) { return DonneesCPS::champ(sit, n - 1).trimmed(); };
  SituationCreation s;
  s.convention = champ(13).toInt();
  s.specialite = champ(14).toInt();
  s.zone = champ(15).toInt();
  s.categorie = ctx.cartes.praticien.categoriepraticien;
  s.suffixe = ctx.parametres.suffixeeuro;
  return s;
}

// The first rate is for RGA, the second for CRPCEN, as text ready for the form. They are used only
// when the act has no prestadiv row.
std::pair<QString, QString> TauxParDefaut(const QString& categorie) {
  if (categorie == u"R") return {N("70"), N("85")};
  return {N("60"), N("80")};
}

ActeNGAPCharge ChargerActeNGAP(data::BasesDonnees& b, const SituationCreation& s, const QString& codeSaisi,
                               const QDate& aujourdhui, const FicheActeNGAP& precedente) {
  ActeNGAPCharge r;
  FicheActeNGAP& f = r.fiche;
  const QString code = codeSaisi.trimmed().toUpper();
  f.code = code;
  f.debut = aujourdhui.toString(N("dd/MM/yyyy"));
  QSqlRecord rec;
  r.prix = LirePrixCourant(b, s, code, &rec);
  // Without a price row for this specialty, zone and convention, the three amounts keep the values
  // of a new record.
  if (r.prix) {
    f.prix = TexteNombre(rec.value(N("prixconv")));
    f.djf = TexteMontant(rec.value(N("majordjf")));
    f.nuit = TexteMontant(rec.value(N("majornuit")));
  }
  r.saisie = Existe(b,
                    QStringLiteral("select acte_saisi from %1 where specialite = ? and acte_saisi = ?")
                        .arg(caresheet::TableSaisieActes(s.suffixe)),
                    {QString::number(s.specialite), code});
  // These two boxes carry over from the act shown before. A prestations row replaces the first and
  // a prestadiv row the second, so a new code keeps the previous choices.
  f.codageaffine = precedente.codageaffine;
  f.sdsmg = precedente.sdsmg;
  r.prestation = Existe(b, N("select * from prestations where code = ?"), {code}, &rec);
  if (r.prestation) {
    f.libelle = NZChaine(rec.value(N("libelle")));
    f.nonsoumisemtm = EstOui(rec.value(N("nonsoumisemtm")));
    // An empty type counts as "A"; "S", "D" and "K" are kept. Another value leaves f.type as it
    // was and raises typeInvalide for the caller to deal with.
    const QString t = NZChaine(rec.value(N("Type"))).trimmed().toUpper();
    if (t.isEmpty() || t == u"A") f.type = u'A';
    else if (t == u"S" || t == u"D" || t == u"K") f.type = t.at(0);
    else r.typeInvalide = true;
    f.codageaffine = EstOui(rec.value(N("codageaffine")));
    f.typenomenclature = NZChaine(rec.value(N("typenomenclature")));
    f.groupefonctgeneral = NZChaine(rec.value(N("groupefonctgeneral")));
    f.groupefonctdetail = NZChaine(rec.value(N("groupefonctdetail")));
    r.forcage = NZChaine(rec.value(N("forcage")));
  }
  // The three choice lists come from the whole prestations table, so they are filled for an
  // unknown code as well.
  r.nomenclatures = Distincts(b, N("typenomenclature"));
  r.groupesGeneraux = Distincts(b, N("groupefonctgeneral"));
  r.groupesDetail = Distincts(b, N("groupefonctdetail"));
  r.prestadiv = Existe(b, N("select * from prestadiv where codeprestation = ?"), {code}, &rec);
  if (!r.prestadiv) {
    f.smg = true;
    std::tie(f.tauxRGA, f.tauxCRPCEN) = TauxParDefaut(s.categorie);
    // By default the three "actnat" boxes are ticked, while inddepl and majnuit are not.
    for (const QString& c : ColonnesDivers()) f.divers[c] = c.startsWith(N("actnat"));
    f.coefficient = false;
    f.prescription = s.categorie == u"A";
  } else {
    f.smg = EstOui(rec.value(N("actnatassmg")));
    f.tauxRGA = TexteNombre(rec.value(N("trtheorRGA")));
    f.tauxCRPCEN = TexteNombre(rec.value(N("trtheorCRPCEN")));
    for (const QString& c : ColonnesDivers()) f.divers[c] = EstO(rec.value(c));
    f.prescription = EstO(rec.value(N("prescription")));
    f.coefficient = EstO(rec.value(N("coefficient")));
    if (f.coefficient) {
      // Null stays an empty text instead of "0,00", so that a bound that was never set goes back
      // as Null when the act is saved.
      auto coef = [&](const char* c) {
        const QVariant v = rec.value(N(c));
        return v.isNull() ? QString() : ConvertitSeparateurDecimal(QString::number(NZDouble(v), 'f', 2));
      };
      f.coefmin = coef("coefmin");
      f.coefmax = coef("coefmax");
    }
    f.sdsmg = EstOui(rec.value(N("SDSMG")));
  }
  r.prestaqual = Existe(b, N("select * from prestaqual where codeprestation = ?"), {code}, &rec);
  if (!r.prestaqual) {
    // Without a row, eleven of the seventeen boxes start ticked; the six named in the test start
    // clear.
    for (const QString& c : ColonnesQualites())
      f.qualites[c] = !(c == u"entente" || c == u"deplanp" || c == u"da" || c == u"dm" || c == u"daed" || c == u"dmde");
  } else {
    for (const QString& c : ColonnesQualites()) f.qualites[c] = EstOui(rec.value(c));
    // As with the coefficients, Null gives an empty text, which keeps "no age" apart from an age
    // of 0.
    auto age = [&](const char* c) {
      const QVariant v = rec.value(N(c));
      return v.isNull() ? QString() : ConvertitSeparateurDecimal(QString::number(NZDouble(v), 'g', 10));
    };
    f.ageminm = age("ageminm");
    f.agemina = age("agemina");
    f.agemaxm = age("agemaxm");
    f.agemaxa = age("agemaxa");
  }
  return r;
}

// Returns the message of the first failed test, or an empty text when all pass. The record is
// changed along the way, so after a refusal some numbers may already have been rewritten with a
// comma.
QString VerifierActeNGAP(FicheActeNGAP& f, const ActeNGAPCharge& charge, const QDate& aujourdhui) {
  if (f.code != f.code.toUpper()) return N("Les actes saisis doivent être en majuscule");
  // The length is taken after trimming, because the save trims and capitalises the value before
  // storing it; outer blanks do not count towards the 8.
  if (f.typenomenclature.trimmed().toUpper().size() > 8) return N("Type de nomenclature invalide");
  if (f.groupefonctgeneral.trimmed().toUpper().size() > 8 || f.groupefonctdetail.trimmed().toUpper().size() > 8)
    return N("Groupe fonctionnel invalide");
  if (!f.prix.isEmpty()) f.prix = ConvertitSeparateurDecimal(f.prix);
  if (!EstNumerique(f.prix)) return N("Prix invalide");
  // An empty surcharge is accepted and becomes "0" in the record itself, unlike an age or
  // coefficient, which may stay empty.
  auto majoration = [](QString& t) {
    if (t.isEmpty()) {
      t = N("0");
      return true;
    }
    t = ConvertitSeparateurDecimal(t);
    return EstNumerique(t);
  };
  if (!majoration(f.djf)) return N("Prix invalide");
  // The bounds are tested only when the box is ticked. Otherwise the save stores Null for both,
  // whatever the text holds.
  if (f.coefficient) {
    for (QString* t : {&f.coefmin, &f.coefmax}) {
      if (t->isEmpty()) continue;
      *t = ConvertitSeparateurDecimal(*t);
      if (!EstNumerique(*t)) return N("Coefficient invalide");
    }
  }
  if (!majoration(f.nuit)) return N("Prix invalide");
  const QDate debut = LireDateSaisie(f.debut);
  if (!debut.isValid()) return N("Date de debut invalide");
  f.tauxRGA = PointEnVirgule(f.tauxRGA);
  if (!EstNumerique(f.tauxRGA)) return N("Taux de remboursement invalide");
  f.tauxCRPCEN = PointEnVirgule(f.tauxCRPCEN);
  if (!EstNumerique(f.tauxCRPCEN)) return N("Taux de remboursement CRPCEN invalide");
  if (charge.prix) {
    const PrixCourant& p = *charge.prix;
    // Only an open row that has already begun may be replaced. A row ending 31/12/2023 is refused,
    // as is one that starts tomorrow; one ending 31/12/3999 and begun last month goes on to the
    // next test.
    if (p.fin < kSeuilOuvert || p.debut > aujourdhui) return N("Tarif SS existant pour cet acte. Mise à jour impossible");
    // A start on or before the current row's (not edited in place) would close that row before it begins.
    if (p.debut != aujourdhui && debut <= p.debut)
      return QStringLiteral("Date de debut invalide : le tarif en cours commence le %1").arg(p.debut.toString(N("dd/MM/yyyy")));
  }
  auto ages = [](const QString& a, const QString& b) {
    // The conversion works on temporary values, so the ages stay as typed. Nombre accepts a comma
    // or a point when they are saved.
    return (a.isEmpty() || EstNumerique(ConvertitSeparateurDecimal(a))) &&
           (b.isEmpty() || EstNumerique(ConvertitSeparateurDecimal(b)));
  };
  if (!ages(f.ageminm, f.agemina)) return N("Age minimum invalide");
  if (!ages(f.agemaxm, f.agemaxa)) return N("Age maximum invalide");
  return {};
}

void EnregistrerActeNGAP(data::BasesDonnees& b, const SituationCreation& s, const FicheActeNGAP& f,
                         const MarquesCreation& marques, const QDate& aujourdhui) {
  const QString code = f.code.trimmed();
  const QString tablePrix = TablePrix(s.suffixe), tableSaisie = caresheet::TableSaisieActes(s.suffixe);
  // Converted once, before the transaction, so the price table and the entry table receive the
  // same price.
  const double prix = Valeur(f.prix), nuit = Valeur(f.nuit), djf = Valeur(f.djf);
  const QDate debut = LireDateSaisie(f.debut);
  const QString specialite = QString::number(s.specialite);
  // One transaction covers all the tables, since a price row closed without its successor would
  // leave the act with no current tariff.
  b.enTransaction([&] {
    Ecrire(tablePrix, [&] {
      // The current row is read again here, not taken from the loaded data. Give the save the same
      // aujourdhui as the check: the check allows a start on or before the row's own only when
      // that row began today, and the branches below rely on it.
      const std::optional<PrixCourant> courant = LirePrixCourant(b, s, code);
      auto ajouter = [&] {
        QSqlQuery q = b.executer(QStringLiteral("select max(numero) from %1").arg(tablePrix));
        // max gives one row holding Null when the table is empty, so both conditions are needed;
        // numbering then starts at 1.
        const qint64 numero = q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() + 1 : 1;
        b.executer(QStringLiteral("insert into %1 (numero, specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                                  "majornuit, majordjf, debutvalid, finvalid) values (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)")
                       .arg(tablePrix),
                   {numero, s.specialite, code, s.zone, s.convention, prix, nuit, djf, b.valeurDate(debut),
                    b.valeurDate(kFinOuverte)});
      };
      if (!courant) {
        ajouter();
      } else if (courant->debut == aujourdhui) {
        // A row begun today is corrected in place. The typed start date is not used in this case,
        // and the row keeps its own dates.
        b.executer(QStringLiteral("update %1 set prixconv = ?, majornuit = ?, majordjf = ? where id = ?").arg(tablePrix),
                   {prix, nuit, djf, courant->id});
      } else {
        // The old row ends the day before the new one starts. With a start of 01/03/2024 it ends
        // on 29/02/2024, and the new row runs from 01/03/2024 to 31/12/3999, with no gap or
        // overlap.
        b.executer(QStringLiteral("update %1 set finvalid = ? where id = ?").arg(tablePrix),
                   {b.valeurDate(debut.addDays(-1)), courant->id});
        ajouter();
      }
    });
    Ecrire(tableSaisie, [&] {
      // An existing entry row has only its price changed, so its equivalent act and coefficient
      // setting survive. A new row uses the code itself for both acte and acte_equiv.
      if (Existe(b, QStringLiteral("select acte_saisi from %1 where specialite = ? and acte_saisi = ?").arg(tableSaisie),
                 {specialite, code}))
        b.executer(QStringLiteral("update %1 set prix_acte = ? where specialite = ? and acte_saisi = ?").arg(tableSaisie),
                   {prix, specialite, code});
      else
        b.executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, acte_equiv, prix_acte, coef_autorise, "
                                  "ancien_prix_acte) values (?, ?, ?, ?, ?, 1, NULL)")
                       .arg(tableSaisie),
                   {specialite, code, code, code, prix});
    });
    const QString type(f.type);
    const QString nomenc = f.typenomenclature.trimmed().toUpper(), gfg = f.groupefonctgeneral.trimmed().toUpper(),
                  gfd = f.groupefonctdetail.trimmed().toUpper();
    Ecrire(N("prestations"), [&] {
      QSqlRecord rec;
      if (!Existe(b, N("select forcage from prestations where code = ?"), {code}, &rec)) {
        // A new code records its pathway box too.
        b.executer(N("insert into prestations (code, libelle, Type, forcage, codageaffine, nonsoumisemtm, "
                     "typenomenclature, groupefonctgeneral, groupefonctdetail) values (?, ?, ?, 'A', ?, ?, ?, ?, ?)"),
                   {code, f.libelle.trimmed(), type, int(f.codageaffine), int(f.nonsoumisemtm), nomenc, gfg, gfd});
      } else {
        QString forcage = NZChaine(rec.value(0));
        // A value already stored is kept; an empty one becomes "C" only when the modification mark
        // is set.
        if (marques.modification && forcage.isEmpty()) forcage = N("C");
        // When there is still nothing to store, the original value is written back, so Null stays
        // Null and does not turn into an empty text.
        const QVariant fv = forcage.isEmpty() ? rec.value(0) : QVariant(forcage);
        b.executer(N("update prestations set libelle = ?, Type = ?, forcage = ?, codageaffine = ?, nonsoumisemtm = ?, "
                     "typenomenclature = ?, groupefonctgeneral = ?, groupefonctdetail = ? where code = ?"),
                   {f.libelle.trimmed(), type, fv, int(f.codageaffine), int(f.nonsoumisemtm), nomenc, gfg, gfd, code});
      }
    });
    Ecrire(N("prestadiv"), [&] {
      // The full-cover box overrides the typed rates: all four rates become 100. Without it, the
      // first two come from the form and the last two are fixed: 70 and 50 for category "R", 60
      // and 50 for the others.
      const QVariant rga = f.centPourCent ? 100.0 : Valeur(f.tauxRGA);
      const QVariant crpcen = f.centPourCent ? 100.0 : Valeur(f.tauxCRPCEN);
      const int ampin3 = f.centPourCent ? 100 : (s.categorie == u"R" ? 70 : 60);
      const int ampi = f.centPourCent ? 100 : 50;
      // Gives Null when the coefficient box is clear, so unticking it erases bounds stored
      // earlier.
      auto coef = [&](const QString& t) { return f.coefficient && EstNumerique(t) ? Nombre(t) : QVariant(); };
      // The fifteen names and fifteen values are matched by position only, so change both lists
      // together. The last two flags are stored as 0 or 1 and the other boxes as "O" or "N", which
      // is how ChargerActeNGAP reads them back.
      EcrireLigne(b, N("prestadiv"), N("codeprestation"), code,
                  {N("actnatass"), N("actnatasm"), N("actnatasat"), N("inddepl"), N("majnuit"), N("coefficient"),
                   N("coefmin"), N("coefmax"), N("prescription"), N("trtheorRGA"), N("trtheorCRPCEN"),
                   N("TRtheorAMPIN3"), N("TRtheorAMPI"), N("SDSMG"), N("actnatassmg")},
                  {ON(f.divers.value(N("actnatass"))), ON(f.divers.value(N("actnatasm"))),
                   ON(f.divers.value(N("actnatasat"))), ON(f.divers.value(N("inddepl"))),
                   ON(f.divers.value(N("majnuit"))), ON(f.coefficient), coef(f.coefmin), coef(f.coefmax),
                   ON(f.prescription), rga, crpcen, ampin3, ampi, int(f.sdsmg), int(f.smg)});
    });
    Ecrire(N("prestaqual"), [&] {
      QStringList colonnes;
      QVariantList valeurs;
      for (const QString& c : ColonnesQualites()) {
        colonnes << c;
        // A quality missing from the map reads as false and is stored as 0.
        valeurs << int(f.qualites.value(c));
      }
      for (auto [c, t] : {std::pair{"ageminm", &f.ageminm}, std::pair{"agemina", &f.agemina},
                          std::pair{"agemaxm", &f.agemaxm}, std::pair{"agemaxa", &f.agemaxa}}) {
        colonnes << N(c);
        // An age left empty is written as Null and so clears one stored before.
        valeurs << Nombre(*t);
      }
      EcrireLigne(b, N("prestaqual"), N("codeprestation"), code, colonnes, valeurs);
    });
    Ecrire(N("parametres"), [&] {
      for (auto [marque, nom] : {std::pair{marques.taux, "FORCAGEN"}, std::pair{marques.parcours, "FORCAGET"},
                                 std::pair{marques.smg, "FORCAGEZ"}}) {
        // A mark that is not set leaves its parameter as it stands; nothing here resets one to 0.
        if (!marque) continue;
        QString n = N(nom);
        QVariant v = N("1");
        // A refusal comes back as false, so it is turned into an exception; otherwise the
        // transaction would go on without the parameter. Ecrire then adds the table name to the
        // message.
        if (!data::EcrireParametre(b, n, v))
          throw Erreur(numeros::ErreurInattendue, QStringLiteral("Le paramètre %1 n'a pu être écrit.").arg(n));
      }
    });
  });
}

}  // namespace velorand::acts
