/*
 * Turns the patient values of an imported file into a row of the patient table, or finds the
 * billed beneficiary among the rows already there. ControlerPatientXML goes before
 * CreerPatientXML: it completes the record in place, and the creation itself refuses nothing,
 * storing null or 0 for a number it cannot read. Creation and lookup both leave their patient in
 * ctx.idpatientcourant, but the lookup changes it only once a row is accepted.
 */
#include "xmlimport/patient_xml.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "cards/lecture_cartes.h"
#include "cards/rights/droits_amo.h"
#include "cards/vitale/formulaire_cartes.h"
#include "cards/vitale/positions_vitale.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/pliage.h"
#include "data/bases.h"
#include "records/fiche_patient.h"
#include "records/identite/identite.h"
#include "xmlimport/analyse_xml.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace velorand::xmlimport {

namespace {

// The system window-text colour, for each identity field of a new row.
constexpr qint32 kCouleurTexte = -2147483640;
const char* const kColonnesCouleur[] = {"fcnom", "fcprenom", "fcadresse", "fccp", "fcville",
                                        "fctel", "fctelp",   "fcsecu",    "fcdnaiss"};

// Rounds to the nearest integer, a half going to the even one by default (2.5 gives 2). The range
// is tested before the cast, which is undefined for a value that does not fit; the empty QVariant
// is stored as null.
QVariant NombreOuNul(const QString& texte) {
  const auto n = NombreRegional(texte);
  if (!n || std::abs(*n) > 2147483647.0) return {};
  return static_cast<qint32>(std::nearbyint(*n));
}

// An unreadable or out-of-range number gives 0 here, so the stored 0 does not tell it from a real
// zero.
qint32 NombreOuZero(const QString& texte) { return NombreOuNul(texte).toInt(); }

QString DateLunaire(const QString& d) {
  // A readable date not written on 10 characters is padded first: 1/2/1950, read day first, goes
  // on as 01/02/1950. Other text goes on unchanged, so a birth date that no calendar has is not
  // lost here.
  if (const auto date = DateRegionale(d); date && d.size() != 10)
    return records::DateVersAAAAMMJJ(date->toString(QStringLiteral("dd/MM/yyyy")));
  return records::DateVersAAAAMMJJ(d);
}

// Both sides of a name comparison must go through this, or names differing only by case or accents
// would not match.
QString Plie(const QString& texte) { return MajusculeSansAccent(texte.trimmed()); }

// One column of the patient row.
struct ColonnePatient {
  // Goes into the SQL text itself, so it must come from a literal and never from the file; valeur
  // is bound.
  QString nom;
  QVariant valeur;
};

// The columns of the patient row, in the order the file fills them.
QList<ColonnePatient> RemplirPatientXML(const data::BasesDonnees& base, const DonneesXML& x) {
  const QString& d = x.PATIENTBENEFICIAIREDATENAISSANCE;
  // A birth date that cannot be read leaves dnaiss null, while datelunaire is still filled from
  // the same text.
  const auto naissance = DateRegionale(d);
  const auto finDroits = DateRegionale(x.PATIENTASSUREFINDROITS);
  auto nul = [] { return QVariant(); };
  const QString vide = QString(QLatin1String(""));
  return {
      {QStringLiteral("nom"), x.PATIENTBENEFICIAIRENOM},
      {QStringLiteral("prenom"), x.PATIENTBENEFICIAIREPRENOM},
      {QStringLiteral("adresse"), x.PATIENTBENEFICIAIREADRESSE},
      {QStringLiteral("cp"), x.PATIENTBENEFICIAIRECP},
      {QStringLiteral("ville"), x.PATIENTBENEFICIAIREVILLE},
      {QStringLiteral("datelunaire"), DateLunaire(d)},
      {QStringLiteral("dnaiss"), naissance ? base.valeurDate(*naissance) : nul()},
      {QStringLiteral("nomassu"), x.PATIENTASSURENOM},
      {QStringLiteral("prenomassu"), x.PATIENTASSUREPRENOM},
      {QStringLiteral("adresseassu"), x.PATIENTASSUREADRESSE},
      {QStringLiteral("cpassu"), x.PATIENTASSURECP},
      {QStringLiteral("villeassu"), x.PATIENTASSUREVILLE},
      {QStringLiteral("secuassu"), x.PATIENTASSURESECU},
      {QStringLiteral("clesecuassu"), x.PATIENTASSURECLESECU},
      {QStringLiteral("regime"), x.PATIENTASSUREREGIME},
      // The fund is a number column: a fund that is no number is left empty.
      {QStringLiteral("caissegest"), NombreOuNul(x.PATIENTASSURECAISSE)},
      {QStringLiteral("centregest"), NombreOuZero(x.PATIENTASSURECENTRE)},
      {QStringLiteral("codegestion"), x.PATIENTASSUREGESTION},
      {QStringLiteral("identmutuelle"), x.PATIENTASSUREMUTUELLE},
      {QStringLiteral("garantiesmutuelle"), vide},
      {QStringLiteral("noadhermut"), x.PATIENTASSUREADHERENT},
      {QStringLiteral("droitsmutuelle"), vide},
      {QStringLiteral("ranggem"), x.PATIENTBENEFICIAIRERANGGEM},
      {QStringLiteral("typeimmat"), x.PATIENTBENEFICIAIRETYPEIMMAT},
      {QStringLiteral("qualite"), NombreOuZero(x.PATIENTBENEFICIAIREQUALITE)},
      {QStringLiteral("datefindroits"), finDroits ? base.valeurDate(*finDroits) : nul()},
      {QStringLiteral("datefincentpcent"), nul()},
      {QStringLiteral("libellecartevitale"), NombreOuZero(x.PATIENTBENEFICIAIRELIBELLEVITALE)},
      {QStringLiteral("conventionreferent"), vide},
  };
}

}  // namespace

int ControlerPatientXML(ContexteApplication& ctx) {
  DonneesXML& x = ctx.importxml.donnees;
  // The first failing check ends the control, so a file with several faults logs one reason only.
  auto refus = [&](const QString& raison) {
    EcrireJournal(ctx, raison);
    return -1;
  };
  const auto regime = NombreRegional(x.PATIENTASSUREREGIME);
  if (!regime) return refus(QStringLiteral("Régime non numérique"));
  // The régime is compared as a number. Centre "123" becomes "1230" in the record itself, where
  // CreerPatientXML reads it; a second call finds 4 characters and adds nothing.
  if (*regime == 3 && x.PATIENTASSURECENTRE.size() == 3) x.PATIENTASSURECENTRE += u'0';
  if (x.PATIENTASSURENOM.isEmpty()) return refus(QStringLiteral("Nom du patient obligatoire"));
  const QString& naissance = x.PATIENTBENEFICIAIREDATENAISSANCE;
  // Either reading is enough. When only the second accepts the date, the row is created with an
  // empty dnaiss.
  if (!DateRegionale(naissance) && !records::EstDateJJMMAAAA(naissance))
    return refus(QStringLiteral("Date de naissance invalide entrez une date sous la forme JJ/MM/AAAA"));
  if (!NombreRegional(x.PATIENTBENEFICIAIRERANGGEM)) return refus(QStringLiteral("Rang gemmellaire non numérique"));
  // Only the length is tested here; the content is judged with the key by CleNIR below.
  if (x.PATIENTASSURESECU.size() != 13) return refus(QStringLiteral("Numéro SS invalide"));
  if (!x.PATIENTASSUREFINDROITS.isEmpty() && !DateRegionale(x.PATIENTASSUREFINDROITS))
    return refus(QStringLiteral("Date de fin droits mutuelle invalide"));
  if (x.PATIENTASSURECLESECU.size() != 2) return refus(QStringLiteral("Clé Numéro SS invalide"));
  const auto cle = NombreRegional(x.PATIENTASSURECLESECU);
  if (!cle) return refus(QStringLiteral("Clé Numéro SS non numérique"));
  // The length of 2 checked above keeps the number small enough for the cast. CleNIR gets this
  // local value, so the record keeps the key as text, with its leading zero.
  int copie = static_cast<int>(std::nearbyint(*cle));
  if (records::CleNIR(x.PATIENTASSURESECU, copie) != 0) return refus(QStringLiteral("Clé Numéro SS non valide"));
  if (x.PATIENTBENEFICIAIRETYPEIMMAT != u"A" && x.PATIENTBENEFICIAIRETYPEIMMAT != u"B")
    return refus(QStringLiteral("Type immatriculation invalide"));
  const auto qualite = NombreRegional(x.PATIENTBENEFICIAIREQUALITE);
  // The empty text is tested apart, so it is refused whatever NombreRegional answers for it; 0 and
  // 9 are both accepted.
  if (x.PATIENTBENEFICIAIREQUALITE.isEmpty() || !qualite || *qualite < 0 || *qualite > 9)
    return refus(QStringLiteral("Qualité du beneficiaire invalide"));
  return 0;
}

void CreerPatientXML(ContexteApplication& ctx) {
  data::BasesDonnees& base = *ctx.bases;
  const DonneesXML& x = ctx.importxml.donnees;
  qint32 identifiant = 0;
  base.enTransaction([&] {
    // Every file adds its row: no row of the same person is sought.
    QList<ColonnePatient> colonnes = RemplirPatientXML(base, x);
    // Prepending puts these columns in reverse order, which does not matter: each name travels
    // with its value.
    for (const char* couleur : kColonnesCouleur) colonnes.prepend({QString::fromLatin1(couleur), kCouleurTexte});
    QStringList noms, marques;
    QVariantList valeurs;
    // The three lists grow in the same pass, so that the nth mark stands for the nth name and the
    // nth value.
    for (const ColonnePatient& c : colonnes) {
      noms << c.nom;
      marques << QStringLiteral("?");
      valeurs << c.valeur;
    }
    // The returning clause gives the key of the very row inserted, with no second query that could
    // pick another one.
    QSqlQuery q = base.executer(QStringLiteral("insert into patient (%1) values (%2) returning identifiant")
                                    .arg(noms.join(u", "), marques.join(u", ")),
                                valeurs);
    if (!q.next())
      throw data::ErreurBase(data::numeros::ErreurMoteur, QStringLiteral("Aucune clé rendue par la création du patient."));
    identifiant = q.value(0).toInt();
  }, {QStringLiteral("patient")});
  // Set only after the unit of work has returned: when it throws, the previous patient stays
  // current.
  ctx.idpatientcourant = identifiant;
}

void RechercherPatientXML(ContexteApplication& ctx, cards::FormulaireCartes& formulaire) {
  const DonneesXML& x = ctx.importxml.donnees;
  cards::EtatCartes& c = ctx.cartes;
  // Cleared first, so that each early return below means nobody was found. ctx.idpatientcourant
  // keeps its former value then: callers must test benec, not the identifier.
  c.benec = 0;
  // The criteria the engine compares, bound; the names compared folded below.
  QStringList conditions;
  QVariantList valeurs;
  if (!x.BENEFRG.isEmpty()) {
    conditions << QStringLiteral("ranggem = ?");
    valeurs << x.BENEFRG.trimmed();
  }
  // A date that cannot be read drops the criterion instead of failing the search, which then
  // matches more rows.
  if (const auto date = DateRegionale(x.BENEFDATNAIS)) {
    conditions << QStringLiteral("dnaiss = ?");
    valeurs << ctx.bases->valeurDate(*date);
  }
  // Needs at least 8 characters: "1950023112" is compared as "19500231", while "1950023" sets no
  // criterion.
  if (x.BENEFDATNAISC.size() > 7 && NombreRegional(x.BENEFDATNAISC)) {
    conditions << QStringLiteral("substr(datelunaire, 1, 8) = ?");
    valeurs << x.BENEFDATNAISC.left(8);
  }
  const QString nom = Plie(x.BENEFNOM), prenom = Plie(x.BENEFPRENOM);
  // No criterion at all: nobody is found.
  if (conditions.isEmpty() && x.BENEFNOM.isEmpty() && x.BENEFPRENOM.isEmpty()) return;
  QString sql = QStringLiteral("select identifiant, nom, prenom from patient");
  // With names alone there is no where clause: the whole table is read and the loop below does the
  // sorting out.
  if (!conditions.isEmpty()) sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
  // The order decides which row wins: the loop keeps the last match, hence the highest
  // identifiant.
  QSqlQuery q = ctx.bases->executer(sql + QStringLiteral(" order by identifiant"), valeurs);
  int trouves = 0;
  qint32 dernier = 0;
  QString dernierNom;
  while (q.next()) {
    if (!x.BENEFNOM.isEmpty() && Plie(NZChaine(q.value(1))) != nom) continue;
    if (!x.BENEFPRENOM.isEmpty() && Plie(NZChaine(q.value(2))) != prenom) continue;
    ++trouves;
    dernier = q.value(0).toInt();
    dernierNom = NZChaine(q.value(1));
  }
  q.finish();
  if (trouves == 0) return;
  // Several matches are usual, since each import adds a row. The last is taken only when its name
  // equals the file's patient name, case and accents included, and the file names an insured
  // person. With rows 12 and 40 matching, 40 is taken or nobody is.
  if (trouves > 1 &&
      !(dernierNom.trimmed() == x.PATIENTBENEFICIAIRENOM.trimmed() && !x.PATIENTASSURENOM.isEmpty()))
    return;
  // The search read three columns only; the card data needs the whole row. If it has gone
  // meanwhile, benec stays 0.
  QSqlQuery r = ctx.bases->executer(QStringLiteral("select * from patient where identifiant = ?"), {dernier});
  if (!r.next()) return;
  const QSqlRecord ligne = r.record();
  r.finish();
  ctx.idpatientcourant = dernier;
  // From here the boxes are filled from the stored row, not from the file, whose spelling may
  // differ.
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kImmatriculation),
                                 NZChaine(ligne.value(QStringLiteral("secuassu"))));
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kCleImmatriculation),
                                 NZChaine(ligne.value(QStringLiteral("clesecuassu"))));
  const QString nomLigne = NZChaine(ligne.value(QStringLiteral("nom")));
  const QString prenomLigne = NZChaine(ligne.value(QStringLiteral("prenom")));
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kNomBeneficiaire), nomLigne);
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kNomMalade), nomLigne);
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kPrenomBeneficiaire), prenomLigne);
  formulaire.definirTexteFeuille(N(caresheet::formsoin::kPrenomMalade), prenomLigne);
  // Set before the calls below: the first receives c, and PatientDepuisVitale takes benec as the
  // beneficiary to fill.
  c.benec = 1;
  cards::IndicesChampsGroupes4(c);
  records::PatientDepuisVitale(ctx, ligne, c.benec);
  c.vitale.assure.champs.resize(9);
  cards::rights::PrepareGroupeAssure101SansCarte(ctx);
}

}  // namespace velorand::xmlimport
