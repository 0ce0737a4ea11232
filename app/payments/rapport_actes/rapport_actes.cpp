/*
 * Copies the acts and total of a saved sheet onto one consultation row of another program's SQLite
 * database. ReporterActesDossierPatient takes the sheet and the card identity from the context and
 * turns a raised Erreur into a message. ReporterActes follows the links from the practitioner's
 * row to the settings file and on to the database, settles on a single patient, then on a row of
 * the day. Its only write is its last statement, so every earlier return leaves the database as it
 * was. BaseDossier holds the connection for the length of that call.
 */
#include "payments/rapport_actes/rapport_actes.h"

#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/espace.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/motif.h"
#include "data/praticiens.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace velorand::payments::rapport {

namespace {

// A database error of the practice database, naming it (the engine's own
// text goes to the workstation's log).
[[noreturn]] void ErreurDossier(const data::BasesDonnees& bd, const QString& chemin, const QString& quoi,
                                const QSqlError& e) {
  throw Erreur(numeros::ErreurInattendue, QStringLiteral("la base de données du dossier patient %1 %2 (%3)")
                                              .arg(chemin, quoi, bd.texteEchecFichier(e, chemin)));
}

// The connection to the practice database, closed and removed at the end.
class BaseDossier {
 public:
  BaseDossier(const data::BasesDonnees& bd, const QString& chemin, int attenteVerrouMs) : bd_(bd), chemin_(chemin) {
    // Each object takes a fresh connection name, because addDatabase with a name already in use
    // replaces that connection.
    static QAtomicInt compteur;
    nom_ = QStringLiteral("velorand_dossier_patient_%1").arg(compteur.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom_);
    db.setDatabaseName(chemin);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(attenteVerrouMs));
    if (!db.open()) {
      const QSqlError e = db.lastError();
      // The destructor does not run when a constructor throws, so the connection is removed here.
      // The handle is emptied first, as Qt wants no live handle on a connection being removed.
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(nom_);
      ErreurDossier(bd_, chemin_, QStringLiteral("ne peut pas être ouverte"), e);
    }
  }
  // The inner block drops the local handle before removeDatabase. Queries from executer must be
  // gone by then too: a caller declares them after the BaseDossier, so they are destroyed first.
  ~BaseDossier() {
    {
      QSqlDatabase db = QSqlDatabase::database(nom_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(nom_);
  }
  QSqlQuery executer(const QString& sql, const QVariantList& valeurs = {}) {
    QSqlQuery q(QSqlDatabase::database(nom_, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) ErreurDossier(bd_, chemin_, QStringLiteral("est illisible ou verrouillée"), q.lastError());
    for (const QVariant& v : valeurs) q.addBindValue(v);
    if (!q.exec()) ErreurDossier(bd_, chemin_, QStringLiteral("est illisible ou verrouillée"), q.lastError());
    return q;
  }

 private:
  const data::BasesDonnees& bd_;
  QString chemin_, nom_;
};

// A date of the practice database: a date value, or a text beginning with
// yyyy-mm-dd (an ISO date or date and time) or dd/mm/yyyy.
QDate DateDossier(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  // Ten characters keep the date and drop a time: "2026-05-04 09:30:00" becomes "2026-05-04".
  const QString t = v.toString().trimmed().left(10);
  QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
  return d;
}

QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// "#########.00" with the user's decimal separator: no integer digit below one.
QString Prix(const Montant& m) {
  const qint64 c = m.centimes() < 0 ? -m.centimes() : m.centimes();
  QString t = m.centimes() < 0 ? QStringLiteral("-") : QString();
  // The euros are written only from 100 centimes up: with a comma as separator, 4000 gives
  // "40,00", 50 gives ",50" and -50 gives "-,50".
  if (c >= 100) t += QString::number(c / 100);
  return t + caresheet::SeparateurDecimalUtilisateur() + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

data::MotifLike Motif(const QString& nom) { return data::TraduireMotif(data::MotifSansAccents(data::MotifRechercheTexte(nom))); }

}  // namespace

// The card's name makes the pattern and the database's name is the text tested, so the two
// arguments cannot be swapped.
bool NomCorrespond(const QString& carte, const QString& dossier) { return Motif(carte).correspond(dossier); }

Rapport ReporterActes(data::BasesDonnees& bd, const EspaceTravail& espace, qint32 idps, const FeuilleAReporter& f,
                      int attenteVerrouMs) {
  const std::optional<data::LiensPraticien> liens = data::LireLiensPraticien(bd, idps);
  if (!liens || liens->chefini.trimmed().isEmpty()) return Rapport::RienAFaire;
  const QString ini = espace.chemin(liens->chefini.trimmed());
  if (!QFileInfo(ini).isFile()) return Rapport::RienAFaire;
  const QString mdb = LireTexte(ini, "path", "mdb", {}, 256).trimmed();
  if (mdb.isEmpty()) return Rapport::RienAFaire;
  const QString chemin = espace.chemin(mdb);
  // Checked first: opening a missing file would create an empty database.
  if (!QFileInfo(chemin).isFile()) return Rapport::RienAFaire;

  BaseDossier base(bd, chemin, attenteVerrouMs);
  const data::MotifLike nom = Motif(f.nom), prenom = Motif(f.prenom);
  auto memeNom = [&](const QSqlQuery& q) { return nom.correspond(Texte(q.value(1))) && prenom.correspond(Texte(q.value(2))); };

  qint64 identifiant = 0;
  // A birth date that is no calendar date, such as 19690015 with its month 00, fails here and
  // sends the search to the patient open in the other program.
  const QDate naissance = QDate::fromString(f.naissance, QStringLiteral("yyyyMMdd"));
  if (naissance.isValid()) {
    int trouves = 0;
    // The whole table is read because names and dates are compared in code, not in SQL.
    QSqlQuery q = base.executer(QStringLiteral("SELECT identifiant, nom, prenom, dnaiss FROM patient"));
    while (q.next()) {
      if (!memeNom(q) || DateDossier(q.value(3)) != naissance) continue;
      if (++trouves == 1) identifiant = q.value(0).toLongLong();
    }
    // Two homonyms born the same day cannot be told apart, so nothing is written rather than risk
    // the wrong patient's record.
    if (trouves != 1) return Rapport::RienAFaire;
  } else {
    identifiant = LireEntier(ini, "dossier", "patient", 0);
    if (identifiant < 1) return Rapport::RienAFaire;
    // The open patient must also bear the card's names; otherwise the acts would go to whoever
    // happens to be open there.
    int trouves = 0;
    QSqlQuery q = base.executer(QStringLiteral("SELECT identifiant, nom, prenom FROM patient WHERE identifiant = ?"),
                                {identifiant});
    while (q.next())
      if (memeNom(q)) ++trouves;
    if (trouves != 1) return Rapport::RienAFaire;
  }
  // Guards the birth date path, where an identifier that is null or not a number reads as 0.
  if (identifiant < 1) return Rapport::RienAFaire;

  std::optional<qint64> ligne;
  QString actes, prix;
  {
    // The block ends this read before the UPDATE, so no cursor stays open on the table being
    // written. The rowid is kept because identifier and date may fit several rows; the first one
    // of the day is taken.
    QSqlQuery q = base.executer(
        QStringLiteral("SELECT rowid, date, actes, prix FROM consultation WHERE identifiant = ? ORDER BY rowid"),
        {identifiant});
    while (q.next()) {
      if (DateDossier(q.value(1)) != f.aujourdhui) continue;
      ligne = q.value(0).toLongLong();
      actes = Texte(q.value(2));
      prix = Texte(q.value(3));
      break;
    }
  }
  if (!ligne) return Rapport::RienAFaire;
  // Separators go in only after existing text: "C" and "23,00" become "C C K 5 " and "23,00 /
  // 40,00", while an empty row gets "C K 5 " and "40,00".
  if (!actes.isEmpty()) actes += u' ';
  if (!prix.isEmpty()) prix += QStringLiteral(" / ");
  for (const QString& a : f.actes) {
    // An empty act ends the list; whatever follows it is left out.
    if (a.isEmpty()) break;
    actes += a + u' ';
  }
  prix += Prix(f.total);
  base.executer(QStringLiteral("UPDATE consultation SET actes = ?, prix = ? WHERE rowid = ?"), {actes, prix, *ligne});
  return Rapport::Reporte;
}

bool ReporterActesDossierPatient(ContexteApplication& ctx, int attenteVerrouMs) {
  const cards::EtatCartes& c = ctx.cartes;
  // benec counts from 1; 0 means that no beneficiary is chosen.
  if (c.benec < 1 || c.benec > c.vitale.benef.size() || !ctx.bases) return false;
  const BeneficiaireVitale& b = c.vitale.beneficiaire(c.benec);
  if (b.nomusuel.trimmed().isEmpty()) return false;
  FeuilleAReporter f;
  f.nom = b.nomusuel.trimmed();
  f.prenom = b.prenom.trimmed();
  f.naissance = b.naissance.trimmed();
  sheet::ParcourirLignes(ctx.feuille.saisiefse, [&](int l) {
    f.actes << ctx.feuille.saisiefse[static_cast<std::size_t>(l)].prestasaisie;
    return true;
  });
  f.total = ctx.feuille.facfse.mttotal;
  f.aujourdhui = QDate::currentDate();
  try {
    // RienAFaire gives false without a word to the user; only an Erreur leads to the message
    // below.
    return ReporterActes(*ctx.bases, ctx.espace, c.praticien.idpscourant, f, attenteVerrouMs) == Rapport::Reporte;
  } catch (const Erreur& e) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Les actes de la feuille de soins n'ont pas pu être reportés dans le dossier "
                                         "du patient : ") +
                              e.description() +
                              QStringLiteral(".\r\nLa feuille de soins est enregistrée ; reportez ses actes à la main "
                                             "dans le dossier du patient."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
}

}  // namespace velorand::payments::rapport
