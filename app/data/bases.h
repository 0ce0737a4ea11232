#pragma once
// The program's databases. One connection reaches every base: on SQLite the
// billing file is opened and the other files are attached to it (rollback
// journal, synchronous=FULL), so that one transaction over several bases is
// atomic; on PostgreSQL the bases are schemas of one database. The names the
// rest of the program uses (BDFacturation, BDEnvoi, BDPatient...) all give
// that connection.

#include "common/erreur.h"
#include "common/espace.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace velorand::data {

namespace numeros {
constexpr int ErreurMoteur = 3146;  // the engine refused a statement
constexpr int OuvertureBase = 3049;  // a base could not be opened or created
}  // namespace numeros

// An engine error: the statement's error text as the description.
class ErreurBase : public Erreur {
 public:
  ErreurBase(int numero, const QString& description) : Erreur(numero, description) {}
};

enum class Moteur { SQLite, PostgreSQL };

// The paths of the bases (main INI, section general), mapped into the workspace.
struct CheminsBases {
  QString patient;      // cheminbasepatient
  QString facturation;  // cheminbasefactu
  QString brouillon;    // cheminbasebrouillon
  QString envoi;        // cheminbaseenvoi
  QString medic;        // cheminbasemedic
  QString detail;       // cheminbasedetail
  QString ccam;         // baseccam
};

// A PostgreSQL server named by the settings ([postgresql] of the main INI).
// The password, when one is needed, comes from libpq's password file
// (~/.pgpass or PGPASSFILE), never from the INI.
struct ServeurPostgres {
  QString hote;
  int port = 5432;
  QString base;
  QString utilisateur;
};

struct ParametresBases {
  CheminsBases chemins;
  std::optional<ServeurPostgres> serveur;  // none: SQLite files
  // A demo workspace ([demo] praticien = 1): the password of the demo
  // practitioner that a new billing base receives ([demo] motdepasse).
  std::optional<QString> motdepassedemo;
};

// Reads the base settings of the main INI file: keys basepatient, basefactu,
// basebrouillon, baseenvoi, basemedic, basedetail of section general (an empty
// value takes the default), baseccam, and section postgresql (key serveur set:
// PostgreSQL), and section demo. Windows-style paths are mapped into the workspace.
ParametresBases LireParametresBases(const QString& fichierIni, const EspaceTravail& espace);

// True when the billing or the sending path names the delivered reference base.
bool EstBaseDeReference(const CheminsBases& chemins);

class BasesDonnees {
 public:
  // Opens (and creates or migrates) every base. journal receives the
  // messages of failures the callers do not see (may be empty).
  static std::unique_ptr<BasesDonnees> ouvrir(const ParametresBases& parametres,
                                              std::function<void(const QString&)> journal = {});
  ~BasesDonnees();
  BasesDonnees(const BasesDonnees&) = delete;
  BasesDonnees& operator=(const BasesDonnees&) = delete;

  Moteur moteur() const { return moteur_; }
  QSqlDatabase connexion() const;
  QSqlDatabase BDFacturation() const { return connexion(); }
  QSqlDatabase BDEnvoi() const { return connexion(); }
  QSqlDatabase BDPatient() const { return connexion(); }
  QSqlDatabase BDBrouillon() const { return connexion(); }
  QSqlDatabase BDCCAM() const { return connexion(); }
  QSqlDatabase BDTarifsSpecialite() const { return connexion(); }
  QSqlDatabase BDMedic() const { return connexion(); }

  // The schema version of the bases (every base is at this version once open).
  int versionSchema() const { return version_; }
  static int versionCourante();

  // Runs one statement with positional values (?), every value bound.
  QSqlQuery executer(const QString& sql, const QVariantList& valeurs = {});

  // Dates as each engine stores them (text YYYY-MM-DD on SQLite).
  QVariant valeurDate(const QDate& date) const;
  QVariant valeurDateHeure(const QDateTime& moment) const;
  static QDate lireDate(const QVariant& valeur);
  static QDateTime lireDateHeure(const QVariant& valeur);

  void journaliser(const QString& message) const;

  // Used by UniteDeTravail only.
  bool transactionOuverte() const { return transaction_; }
  void marquerTransaction(bool ouverte) { transaction_ = ouverte; }

 private:
  BasesDonnees() = default;
  void ouvrirSQLite(const ParametresBases& parametres);
  void ouvrirPostgres(const ServeurPostgres& serveur);
  void migrer(const std::optional<QString>& motdepassedemo);

  Moteur moteur_ = Moteur::SQLite;
  QString nomConnexion_;
  int version_ = 0;
  bool transaction_ = false;
  // base (facturation, patient, brouillon, ccam, detail) -> SQLite schema alias
  // or PostgreSQL schema.
  QList<QPair<QString, QString>> schemas_;
  std::function<void(const QString&)> journal_;
};

// A write that rolls back unless it is committed. On SQLite it takes the write
// lock at once (BEGIN IMMEDIATE), so that keys and numbers read inside it
// cannot be taken by another workstation before the commit.
class UniteDeTravail {
 public:
  explicit UniteDeTravail(BasesDonnees& bases);
  ~UniteDeTravail();
  UniteDeTravail(const UniteDeTravail&) = delete;
  UniteDeTravail& operator=(const UniteDeTravail&) = delete;
  void valider();

 private:
  BasesDonnees& bases_;
  bool ouverte_ = false;
};

}  // namespace velorand::data
