// test-servers: postgres
// The patient of a care-sheet file on real bases of both engines: the checks
// in their order, the row written from the file (one more row for each file,
// the same person's too), and the billed beneficiary looked up with bound values.

#include "records/tests/dossiers_test.h"

#include "cards/vitale/formulaire_cartes.h"
#include "common/journal.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "xmlimport/analyse_xml.h"
#include "xmlimport/patient_xml.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace velorand::xmlimport {
namespace {

using records::test::ContexteDossiers;
using data::Moteur;

// Writes the pairs as elements in the order given. Values are inserted without escaping, so a
// caller must not pass a bare < or & in them.
QByteArray Balises(const QList<QPair<QByteArray, QByteArray>>& valeurs) {
  QByteArray t;
  for (const auto& [nom, valeur] : valeurs) t += "<" + nom + ">" + valeur + "</" + nom + ">";
  return t;
}

// A file whose PATIENT passes every check; `changer` replaces values by element name.
QByteArray FichierPatient(const QList<QPair<QByteArray, QByteArray>>& changer = {},
                          const QByteArray& benef = QByteArray()) {
  // The key fits the number: 1500175123456 leaves 22 when divided by 97, and 97 - 22 = 75. A test
  // that changes SECU alone therefore also breaks the key.
  QList<QPair<QByteArray, QByteArray>> assure{
      {"NOM", "DUPONT"},     {"PRENOM", "Jean"},  {"SECU", "1500175123456"}, {"CLESECU", "75"},
      {"REGIME", "01"},      {"CAISSE", "751"},   {"CENTRE", "123"},         {"GESTION", "10"},
      {"ADRESSE", "1 rue A"}, {"CP", "75001"},    {"VILLE", "PARIS"},        {"FINDROITS", ""}};
  QList<QPair<QByteArray, QByteArray>> beneficiaire{
      {"NOM", "DUPONT"}, {"PRENOM", "Jean"}, {"ADRESSE", "1 rue A"}, {"DATENAISSANCE", "01/02/1950"}, {"QUALITE", "0"},
      {"TYPEIMMAT", "A"}, {"RANGGEM", "1"},  {"LIBELLEVITALE", "3"}};
  // A plain name replaces the value in both blocks when both have it, as with NOM or ADRESSE. The
  // prefix "B:" limits the change to BENEFICIAIRE. A name found in neither block changes nothing
  // and gives no error, so a misspelt one leaves the file valid.
  for (const auto& [nom, valeur] : changer) {
    const bool benefOnly = nom.startsWith("B:");
    const QByteArray n = benefOnly ? nom.mid(2) : nom;
    // The loop goes over pointers and the inner one over references, so that the lists themselves
    // are changed and not copies of them.
    for (auto* liste : {&assure, &beneficiaire}) {
      if (benefOnly && liste == &assure) continue;
      for (auto& [k, v] : *liste)
        if (k == n) v = valeur;
    }
  }
  return "<TRFSE><PATIENT><ASSURE>" + Balises(assure) + "</ASSURE><BENEFICIAIRE>" + Balises(beneficiaire) +
         "</BENEFICIAIRE></PATIENT>" + benef + "</TRFSE>";
}

// Uses the form of the analyser that takes its parameters directly and stores the record in ctx
// itself. The previous record is replaced as a whole, so nothing from an earlier case remains.
void Charger(ContexteApplication& ctx, const QByteArray& fichier) {
  ParametresAnalyseXML p;
  p.maintenant = QDateTime::currentDateTime();
  ctx.importxml.donnees = AnalyserFichierXML(fichier, p).donnees;
}

// Empty parts are skipped because the text after the final line end would otherwise count as the
// last line. If the log cannot be opened the result is empty, and a check for a reason then fails.
QString DerniereLigneJournal(ContexteApplication& ctx) {
  QFile f(CheminJournal(ctx.espace));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QStringList lignes = depuisAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  return lignes.isEmpty() ? QString() : lignes.last();
}

// Each test runs once per engine, with a context of its own built from the parameter.
class PatientXML : public ::testing::TestWithParam<Moteur> {
 protected:
  PatientXML() : t(GetParam()) {}
  QSqlRecord Ligne(qint32 id) {
    QSqlQuery q = t.ctx.bases->executer(QStringLiteral("select * from patient where identifiant = ?"), {id});
    EXPECT_TRUE(q.next());
    return q.record();
  }
  // Counts the whole table and not one person's rows, so the expected totals rely on the test
  // having written all of them itself.
  int Compter() {
    QSqlQuery q = t.ctx.bases->executer(QStringLiteral("select count(*) from patient"));
    q.next();
    return q.value(0).toInt();
  }
  ContexteDossiers t;
};

// Each refused case changes one element of a file that otherwise passes, so the reason logged can
// be traced to that value. The unchanged file comes first to prove that the base is accepted.
TEST_P(PatientXML, LesControlesRefusentDansLeurOrdreAvecLeurRaison) {
  struct Cas {
    QList<QPair<QByteArray, QByteArray>> changer;
    const char* raison;  // "" accepted
  } const cas[] = {
      {{}, ""},
      {{{"REGIME", "R1"}}, "Régime non numérique"},
      {{{"B:DATENAISSANCE", "00/00/1950"}}, ""},
      {{{"B:DATENAISSANCE", "1950-02-30"}}, "Date de naissance invalide entrez une date sous la forme JJ/MM/AAAA"},
      {{{"RANGGEM", "a"}}, "Rang gemmellaire non numérique"},
      {{{"SECU", "150017512345"}}, "Numéro SS invalide"},
      {{{"FINDROITS", "31/13/2024"}}, "Date de fin droits mutuelle invalide"},
      {{{"CLESECU", "7"}}, "Clé Numéro SS invalide"},
      {{{"CLESECU", "7a"}}, "Clé Numéro SS non numérique"},
      {{{"CLESECU", "74"}}, "Clé Numéro SS non valide"},
      {{{"TYPEIMMAT", "C"}}, "Type immatriculation invalide"},
      {{{"QUALITE", "10"}}, "Qualité du beneficiaire invalide"},
      {{{"QUALITE", "-1"}}, "Qualité du beneficiaire invalide"},
      {{{"QUALITE", ""}}, "Qualité du beneficiaire invalide"},
  };
  for (const Cas& c : cas) {
    Charger(t.ctx, FichierPatient(c.changer));
    const int r = ControlerPatientXML(t.ctx);
    if (!*c.raison) {
      EXPECT_EQ(r, 0) << c.changer.value(0).second.constData();
      continue;
    }
    EXPECT_EQ(r, -1) << c.raison;
    // The reason must end the last line of the log, so a message left by an earlier case does not
    // satisfy the check once another line has followed it.
    EXPECT_TRUE(DerniereLigneJournal(t.ctx).endsWith(QString::fromUtf8(c.raison))) << c.raison;
  }
  EXPECT_TRUE(t.boites.questions().empty()) << "the checks show no box";
}

TEST_P(PatientXML, LigneEcriteDepuisLeFichierChaqueFichierAjouteLaSienne) {
  // Regime 03 is chosen because it changes the centre: 123 from the file is stored as 1230. The
  // last part of this test goes back to 01, where 123 stays 123.
  Charger(t.ctx, FichierPatient({{"REGIME", "03"}}));
  ASSERT_EQ(ControlerPatientXML(t.ctx), 0);
  CreerPatientXML(t.ctx);
  const qint32 id = t.ctx.idpatientcourant;
  QSqlRecord r = Ligne(id);
  EXPECT_EQ(r.value("centregest").toInt(), 1230) << "régime 3: the centre completed";
  // The birth date is stored twice, as text in year, month, day order and as a real date.
  // 01/02/1950 gives "19500201" in one column and 1 February 1950 in the other.
  EXPECT_EQ(r.value("datelunaire").toString(), "19500201");
  EXPECT_EQ(data::BasesDonnees::lireDate(r.value("dnaiss")), QDate(1950, 2, 1));
  EXPECT_EQ(r.value("fcnom").toInt(), -2147483640);
  EXPECT_EQ(r.value("fcdnaiss").toInt(), -2147483640);
  EXPECT_EQ(r.value("caissegest").toInt(), 751);
  EXPECT_EQ(r.value("libellecartevitale").toInt(), 3);
  EXPECT_TRUE(r.value("datefindroits").isNull());

  // The same person again, with a new address: a second row, the first one as it was.
  Charger(t.ctx, FichierPatient({{"REGIME", "03"}, {"B:ADRESSE", "2 rue B"}}));
  // CreerPatientXML does not look for an existing row: the same person with another address gets a
  // new id, and the first row keeps its address.
  ASSERT_EQ(ControlerPatientXML(t.ctx), 0);
  CreerPatientXML(t.ctx);
  EXPECT_NE(t.ctx.idpatientcourant, id);
  EXPECT_EQ(Compter(), 2);
  EXPECT_EQ(Ligne(t.ctx.idpatientcourant).value("adresse").toString(), "2 rue B");
  EXPECT_EQ(Ligne(id).value("adresse").toString(), "1 rue A");

  // Régime 01 keeps centre 123; a lunar date leaves dnaiss empty.
  Charger(t.ctx, FichierPatient({{"B:DATENAISSANCE", "00/00/1950"}}));
  ASSERT_EQ(ControlerPatientXML(t.ctx), 0);
  CreerPatientXML(t.ctx);
  r = Ligne(t.ctx.idpatientcourant);
  EXPECT_EQ(r.value("centregest").toInt(), 123);
  // With day and month at 00 the text column can still hold the value, "19500000", but no calendar
  // date matches it, so dnaiss is null.
  EXPECT_EQ(r.value("datelunaire").toString(), "19500000");
  EXPECT_TRUE(r.value("dnaiss").isNull());
  EXPECT_EQ(Compter(), 3);
}

TEST_P(PatientXML, RechercheParLeBeneficiaireFacture) {
  // The rows share the same insured person, number and key. Only name, first name and birth date
  // can tell them apart, which are the values the cases search by.
  auto patient = [&](const char* nom, const char* prenom, const char* lunaire, const char* rang) {
    return t.patient({{"nom", QString::fromUtf8(nom)},
                      {"prenom", QString::fromUtf8(prenom)},
                      {"nomassu", QStringLiteral("DUPONT")},
                      {"prenomassu", QStringLiteral("Jean")},
                      {"secuassu", QStringLiteral("1500175123456")},
                      {"clesecuassu", QStringLiteral("75")},
                      {"regime", QStringLiteral("01")},
                      {"caissegest", 751},
                      {"centregest", 123},
                      {"typeimmat", QStringLiteral("A")},
                      {"qualite", 0},
                      {"ranggem", QString::fromLatin1(rang)},
                      {"datelunaire", QString::fromLatin1(lunaire)},
                      {"dnaiss", QDate::fromString(QString::fromLatin1(lunaire), QStringLiteral("yyyyMMdd"))}});
  };
  // Stored with accents and searched below as HELENE, so the row is found only if the comparison
  // ignores both case and accents.
  const qint32 helene = patient("Hélène", "Anne", "19500201", "1");
  patient("MARTIN", "Paul", "19600101", "1");
  patient("MARTIN", "Paul", "19600101", "1");
  // The third MARTIN row has a blank after the name. It is the last one written, and it must still
  // equal the file's patient name "MARTIN", so the blank may not count in the comparison.
  const qint32 martin3 = patient("MARTIN ", "Paul", "19600101", "1");
  const qint32 oneil = patient("O'NEIL", "Sean", "19700101", "1");
  cards::FormulaireCartesDonnees formulaire(t.ctx.feuille);

  // When several rows fit, the file's own patient name decides. Searching martin finds three rows:
  // without a PATIENT block nobody is chosen, and with MARTIN in it the last row is. Criteria are
  // combined, so MARTIN with Pierre finds nobody, and a lone * does not match everyone.
  struct Cas {
    QByteArray benef;
    QByteArray patientNom;  // PATIENT/BENEFICIAIRE/NOM, "" for no PATIENT at all
    qint32 attendu;         // 0: not found
  } const cas[] = {
      {"<NOM>HELENE</NOM>", "", helene},
      {"<NOM>*</NOM>", "", 0},
      {"<NOM>O'NEIL</NOM><PRENOM>sean</PRENOM>", "", oneil},
      {"<DATNAISC>19500201</DATNAISC>", "", helene},
      {"<DATNAIS>01/02/1950</DATNAIS><RG>1</RG>", "", helene},
      // Three rows: the last one only, and only when its name is the file's patient name.
      {"<NOM>martin</NOM>", "", 0},
      {"<NOM>martin</NOM>", "MARTIN", martin3},
      {"<SSASSURE>1500175123456</SSASSURE>", "", 0},  // no criterion: nobody
      {"<NOM>MARTIN</NOM><PRENOM>Pierre</PRENOM>", "", 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.benef.constData());
    const QByteArray patientXml =
        c.patientNom.isEmpty()
            ? QByteArray()
            : "<PATIENT><ASSURE><NOM>X</NOM></ASSURE><BENEFICIAIRE><NOM>" + c.patientNom + "</NOM></BENEFICIAIRE></PATIENT>";
    Charger(t.ctx, "<TRFSE>" + patientXml + "<BENEF>" + c.benef + "</BENEF></TRFSE>");
    // 7 is neither of the two expected results, 0 for nobody and 1 for one found, so the check
    // proves that the search wrote the value itself.
    t.ctx.cartes.benec = 7;
    RechercherPatientXML(t.ctx, formulaire);
    if (c.attendu == 0) {
      EXPECT_EQ(t.ctx.cartes.benec, 0);
      continue;
    }
    EXPECT_EQ(t.ctx.cartes.benec, 1);
    EXPECT_EQ(t.ctx.idpatientcourant, c.attendu);
    // The form is shared by the cases and filled from the row found. The file of these cases does
    // not give the insured number except in the case that finds nobody, so the value here comes
    // from the base.
    EXPECT_EQ(formulaire.textes.value("r(0)"), "1500175123456");
    EXPECT_EQ(formulaire.textes.value("r(1)"), "75");
    EXPECT_EQ(formulaire.textes.value("t(2)"), formulaire.textes.value("r(10)"));
    EXPECT_EQ(t.ctx.cartes.positions.dispositionvitale, 0);
    EXPECT_EQ(t.ctx.cartes.vitale.assure.champs.size(), 9);
    EXPECT_EQ(t.ctx.cartes.vitale.assure.nir, "1500175123456");
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, PatientXML, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
}  // namespace velorand::xmlimport
