/*
 * Copies one table from a SQLite reference base into the program's own base, as described by a
 * block chosen by mode. The block gives the captions, the target table, its columns and the schema
 * that picks the copy method. MajTablesReference opens the reference read-only, checks the file,
 * the table, the columns and the values, and then runs Copie in one transaction, so a refusal
 * leaves the target as it was. BaseReference does the reading and turns read failures into errors,
 * while Copie does the writing and counts rows. The level deduced from the reference's table names
 * decides which columns are copied and, for some tables, what is deleted first.
 */
#include "settings/refupdate/majbaseref.h"

#include "common/dialogues.h"
#include "common/erreur.h"
#include "data/bases.h"
#include "settings/refupdate/contrats.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>

#include <vector>

namespace velorand::settings::refupdate {

namespace {

constexpr int kErreurReference = 3044;  // the reference base or one of its tables cannot be used

enum class Schema {
  Remplacer,        // cleared, then one row per source row
  Renumeroter,      // replaced, numero running from 1
  AjouterAbsents,   // rows added on their primary key, nothing changed
  Organismes,       // cleared, then keyed on regime, caisse and the trimmed centre
  Correspondances,  // keyed on the trimmed mutnum and regcaicen; cleared first at level 160
  Conventions,      // mutuelles4, by the level, then the special contract rows
};

// With a level of 160, a column is left out when the reference is at 131 or 140, since it may not
// exist there; 0 means copied at every level.
struct Colonne {
  const char* nom;
  int niveau = 0;  // copied from this schema level on
};

// The order of `colonnes` matters to the methods that read by position: organismes() takes the
// first three as its key and correspondances() the first two. Reordering such a list changes what
// is compared.
struct Bloc {
  int mode;
  const char* legende;  // nullptr: the form does not run it
  const char* progression;
  const char* table;
  Schema schema;
  bool controleVide;
  std::vector<Colonne> colonnes;
};

// mutuelles4 in its field order: the 21 contract columns, specialite, then
// the 17 convention columns (positions 22 to 38); numero, the key, is never copied.
const std::vector<Colonne> kContrat = {
    {"numcontrat"}, {"typecontrat"}, {"convent"}, {"typeps"}, {"typepresta"}, {"presta"}, {"stmalpres"},
    {"malpres"},    {"stnrpres"},    {"nrres"},   {"ortpres"}, {"phres"},     {"stratlimit"}, {"tauxlimit"},
    {"limite1"},    {"limforfait"},  {"franchise"}, {"seuil"}, {"typassure"}, {"obsstrateg"}, {"obslimit"}};
const std::vector<Colonne> kConvention = {
    {"identsignataire"}, {"libellesignataire"}, {"libelleorganisme"}, {"typeconvention"}, {"criteresecondaire"},
    {"typeaccord"},      {"Routage"},           {"hote"},             {"domaine"},        {"oper"},
    {"aiguillageSTS"},   {"activationsts"},     {"dreannul"},         {"dremodif"},       {"conventiongroupee"},
    {"attestationpapier"}, {"mutnumcorresp"}};

// Places specialite between the two groups, which makes 21 + 1 + 17 = 39 names.
std::vector<Colonne> colonnesConventions() {
  std::vector<Colonne> c = kContrat;
  c.push_back({"specialite"});
  c.insert(c.end(), kConvention.begin(), kConvention.end());
  return c;
}

// Built at the first call and kept until the program ends, so pointers to its elements stay valid.
const std::vector<Bloc>& blocs() {
  static const std::vector<Bloc> k = {
      {0, "Mettre à jour la table : organismes destinataires",
       "Mise à jour de la table 'Organismes destinataires' en cours...", "orgadest", Schema::Organismes, true,
       {{"regime"}, {"caisse"}, {"centre"}, {"libelle"}, {"destinataire"}, {"centreinfo"}, {"libelleregime", 160},
        {"adresse1", 160}, {"adresse2", 160}, {"ville", 160}, {"codpost", 160}, {"cedex", 160}, {"telephone", 160},
        {"fax", 160}}},
      {1, "Mettre à jour la table : Codes prestations", "Mise à jour de la table 'Prestations' en cours...",
       "prestations", Schema::Remplacer, true,
       {{"code"}, {"libelle"}, {"forcage", 140}, {"nonsoumisemtm", 160}, {"Type", 160}, {"typenomenclature", 160},
        {"groupefonctgeneral", 160}, {"groupefonctdetail", 160}, {"codageaffine", 160}}},
      {2, "Mettre à jour la table : Compatibilités Codes prestations",
       "Mise à jour de la table 'Compatibilités prestations' en cours...", "prestadiv", Schema::Remplacer, true,
       {{"codeprestation"}, {"actnatass"}, {"actnatasat"}, {"actnatasm"}, {"prescription"}, {"coefficient"},
        {"coefmin"}, {"coefmax"}, {"inddepl"}, {"majnuit"}, {"trtheorRGA"}, {"TRtheorAMPIN3"}, {"TRtheorAMPI"},
        {"trtheorCRPCEN"}, {"SDSMG"}, {"actnatassmg"}}},
      {3, "Mettre à jour la table : Validité bénéficiaire prestations",
       "Mise à jour de la table 'Comptabilité bénéficiaires prestations' en cours...", "prestaqual",
       Schema::Remplacer, true,
       {{"codeprestation"}, {"assure"}, {"Conjoint"}, {"concubin"}, {"enfant"}, {"autreayantdroit"},
        {"conjointdivorce"}, {"conjointveuf"}, {"conjointsepare"}, {"actegratuit"}, {"deplanp"}, {"exigence"},
        {"entente"}, {"nonremb"}, {"collateral"}, {"ageminm", 160}, {"agemaxm", 160}, {"agemina", 160},
        {"agemaxa", 160}, {"da", 160}, {"dm", 160}, {"daed", 160}, {"dmde", 160}}},
      {4, "Mettre à jour la table : Nécessité d'une entente préalable", "Mise à jour de la table 'Entente' en cours...",
       "entente", Schema::Remplacer, true, {{"codeprestation"}, {"coefficient"}, {"specialite"}}},
      {5, "Mettre à jour la table : Taux de remboursement SS",
       "Mise à jour de la table 'Taux de remboursement' en cours...", "tauremb1", Schema::Remplacer, true,
       {{"numero"}, {"debutvalid"}, {"finvalid"}, {"regimepat"}, {"typeps"}, {"codecouverture"}, {"ald"},
        {"accident"}, {"prest"}, {"tauxremb"}, {"justifexo"}}},
      {12, "Mettre à jour la table : Tarifs SS", "Mise à jour de la table 'Tarifs S.S. en €' en cours...",
       "prixprestE", Schema::Renumeroter, true,
       {{"specia"}, {"Prestation"}, {"zonetarif"}, {"prixconv"}, {"prixauto"}, {"convention"}, {"majornuit"},
        {"majordjf"}, {"debutvalid"}, {"finvalid"}}},
      {13, "Mettre à jour la table : Tarifs Personnels", "Mise à jour de la table 'Tarifs personnels en €' en cours...",
       "saisie_actesE", Schema::AjouterAbsents, true,
       {{"specialite"}, {"acte_saisi"}, {"acte"}, {"coef_autorise"}, {"acte_equiv"}, {"prix_acte"},
        {"complement_prest"}, {"qualif_depense"}, {"pasliste"}, {"ancien_prix_acte"}, {"ANCIEN_PRIX_DATE_FIN"}}},
      {15, "Mettre à jour la table : Types de destinataires",
       "Mise à jour de la table 'Types de destinataires' en cours...", "typedest", Schema::Remplacer, true,
       {{"regime"}, {"typedestinataire"}}},
      // Modes 16 and 21 update the tables their menu entries load (associated
      // acts, AMC groupings) from the reference base, as the other tables.
      {16, "Mettre à jour la table : Prestations obligatoirement associées",
       "Mise à jour de la table 'Prestations associées' en cours...", "prestaass", Schema::Remplacer, true,
       {{"presta"}, {"associe"}, {"specia"}}},
      {17, "Mettre à jour la table : Mutuelles et complémentaires",
       "Mise à jour de la table 'Mutuelle 1.40 en €' en cours...", "mutuelles4", Schema::Conventions, false,
       colonnesConventions()},
      {18, "Mettre à jour la table :", "Mise à jour de la table 'Gestion accidents' en cours...", "gestionAccident",
       Schema::Remplacer, true,
       {{"regime"}, {"risqueat"}, {"caisse"}, {"centre"}, {"fseAT"}, {"fseatps"}, {"refusFSEAVP"}, {"fseatic"}}},
      {19, "Mettre à jour la table : 2 annexe 0", "Mise à jour de la table A0T2 en cours...", "A0T2", Schema::Remplacer,
       true,
       {{"convention"}, {"coord"}, {"qd"}, {"declamt"}, {"IPS"}, {"CMUC"}, {"specialite"}, {"nonspecialite"}}},
      {20, "Mettre à jour la table : Correspondances mutuelles",
       "Mise à jour de la table 'Correspondances mutuelles' en cours...", "mutcorresp", Schema::Correspondances, true,
       {{"mutnum"}, {"regcaicen"}, {"noamc"}, {"libelle"}}},
      {21, "Mettre à jour la table : Regroupements AMC", "Mise à jour de la table 'Regroupements AMC' en cours...",
       "mutregroup", Schema::Remplacer, true,
       {{"AMC"}, {"libelleOC"}, {"typconv"}, {"Libelletyp"}, {"critsec"}, {"orgsignataire"}, {"libelleOS"}}},
  };
  return k;
}

// A mode with no block, such as 14, gives nullptr, and each caller has to test for it.
const Bloc* blocDuMode(int mode) {
  for (const Bloc& b : blocs())
    if (b.mode == mode) return &b;
  return nullptr;
}

QString texte(const char* s) { return QString::fromUtf8(s); }

// The reference base, read-only, on a connection of its own.
class BaseReference {
 public:
  // bases: the workstation's, whose log receives the engine's own texts.
  BaseReference(const QString& chemin, const data::BasesDonnees& bases)
      : bases_(bases), chemin_(chemin), nom_(QUuid::createUuid().toString()) {
    // Tested before opening so that a missing file gets its own message, apart from the one for a
    // file that exists but is not readable.
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
      throw Erreur(kErreurReference, QStringLiteral("La base de référence %1 est introuvable.").arg(chemin));
    // The name is a fresh UUID because Qt replaces an existing connection of the same name; two
    // readers alive together therefore keep separate connections.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom_);
    db.setDatabaseName(chemin);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QSqlQuery essai(db);
    if (db.open()) data::InstallerComparaisonTextes(db);
    // SQLite reads the file lazily, so opening can succeed on a file that is no database. The
    // first real query is what shows it.
    if (!db.isOpen() || !essai.exec(QStringLiteral("select count(*) from sqlite_master")))
      throw Erreur(kErreurReference,
                   QStringLiteral("Le fichier %1 n'est pas une base de référence lisible.").arg(chemin));
    // Listed once and kept: both the lookup of a table's stored name and the schema level work
    // from this list.
    tables_ = db.tables(QSql::AllTables);
  }
  ~BaseReference() {
    // Passing false fetches the connection without reopening it. Qt wants no query or handle of
    // the connection left when it is removed, so queries made through this class must not outlive
    // it.
    QSqlDatabase::database(nom_, false).close();
    QSqlDatabase::removeDatabase(nom_);
  }
  BaseReference(const BaseReference&) = delete;
  BaseReference& operator=(const BaseReference&) = delete;

  // Returns a fresh handle at each call instead of a stored member, which would still be holding
  // the connection when the destructor removes it.
  QSqlDatabase db() const { return QSqlDatabase::database(nom_, false); }
  const QStringList& tables() const { return tables_; }

  // The table's name as stored; raises Erreur when it is missing.
  QString table(const QString& nom) const {
    // The comparison ignores case but the stored spelling is returned, and that is the name used
    // in later statements and messages.
    for (const QString& t : tables_)
      if (t.compare(nom, Qt::CaseInsensitive) == 0) return t;
    throw Erreur(kErreurReference, QStringLiteral("La table %1 manque dans la base de référence %2.").arg(nom, chemin_));
  }
  void verifierColonnes(const QString& table, const QStringList& colonnes) const {
    // table_xinfo, unlike the driver's record, lists generated columns too.
    QStringList presentes;
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("pragma table_xinfo(%1)")
                    .arg(db().driver()->escapeIdentifier(table, QSqlDriver::TableName))))
      echec(q, table);
    while (q.next()) presentes << q.value(1).toString();
    for (const QString& c : colonnes) {
      // Case is ignored, as SQLite does for names, so "Routage" in a block matches "routage" in
      // the file. The first missing column stops the run before any write.
      if (!presentes.contains(c, Qt::CaseInsensitive))
        throw Erreur(kErreurReference, QStringLiteral("La colonne %1 de la table %2 manque dans la base de référence %3.")
                                           .arg(c, table, chemin_));
    }
  }
  // SQLite's own check of the whole file, before anything is read: a damaged
  // page stops a table's read part-way, and the rows before it look complete.
  void verifierIntegrite(const QString& cible) const {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QStringList defauts;
    if (q.exec(QStringLiteral("pragma quick_check"))) {
      // An intact file gives the single row "ok". On a damaged one, reading stops after three
      // findings, which is enough for the log.
      while (q.next() && defauts.size() < 3)
        if (q.value(0).toString() != QLatin1String("ok")) defauts << q.value(0).toString();
    }
    if (q.lastError().isValid()) defauts << bases_.texteEchecFichier(q.lastError(), chemin_);
    if (!defauts.isEmpty()) {
      // SQLite's own words on the damage, for the log.
      bases_.journaliser(QStringLiteral("Base de référence %1 endommagée : %2").arg(chemin_, defauts.join(QStringLiteral(" ; "))));
      // The user's message names the target table and points to the log, where the engine's own
      // texts have just been written.
      throw Erreur(kErreurReference, QStringLiteral("La base de référence %1 est endommagée : la table %2 n'a pas "
                                                    "été mise à jour. Reprenez une base de référence intacte (le "
                                                    "détail est dans le journal des événements).")
                                         .arg(chemin_, cible));
    }
  }
  bool vide(const QString& table) const {
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("select 1 from %1 limit 1").arg(table))) echec(q, table);
    // No row can mean an empty table or a failed read, so the error is looked at before the answer
    // is "empty"; otherwise a read failure would pass for a table without rows.
    if (q.next()) return false;
    if (q.lastError().isValid()) echec(q, table);
    return true;
  }
  // The next row of a read; a read that fails raises Erreur naming the table
  // and the row, so that the unit rolls back instead of keeping a table cut short.
  bool suivante(QSqlQuery& q, const QString& table, int& ligne, const QString& cible) const {
    if (q.next()) {
      // Counted before the caller sees the row, so `ligne` is 1 on the first row and stays on the
      // row in hand while it is written.
      ++ligne;
      return true;
    }
    // A false from next() without an error is the normal end. With one, the row at fault is the
    // one after the last read: after 41 good rows the message says 42.
    if (!q.lastError().isValid()) return false;
    throw Erreur(kErreurReference, QStringLiteral("La ligne %1 de la table %2 de la base de référence %3 ne peut être "
                                                  "lue : %4. La table %5 est restée comme avant.")
                                       .arg(QString::number(ligne + 1), table, chemin_,
                                            bases_.texteEchecFichier(q.lastError(), chemin_), cible));
  }
  // Every value of the table's columns that the workstation's table `cible`
  // keeps as numbers (the columns of `colonnes` that its `types` say are
  // numeric) must read as a number, or be empty (Null): the first that does
  // not raises Erreur naming the table, its row and its column, before
  // anything is written.
  void verifierNombres(const QString& table, const QStringList& colonnes, const QSqlRecord& types,
                       const QString& cible) const {
    QStringList numeriques;
    for (const QString& c : colonnes) {
      // The types come from the target table, not from the reference, because SQLite lets a column
      // hold values of any type whatever its declaration.
      switch (types.field(c).metaType().id()) {
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
        case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Float: case QMetaType::Double:
          numeriques << c;
          break;
        default: break;
      }
    }
    // A table whose copied columns are all of other types is not read at all by this check.
    if (numeriques.isEmpty()) return;
    QSqlQuery q = lire(table, numeriques);
    int ligne = 0;
    while (suivante(q, table, ligne, cible)) {
      for (int i = 0; i < numeriques.size(); ++i) {
        const QVariant v = q.value(i);
        // Values SQLite already holds as numbers pass at once; only texts are parsed. Null passes
        // too, but an empty text does not, since it does not parse as a number.
        if (v.isNull() || v.metaType().id() != QMetaType::QString) continue;
        bool ok = false;
        v.toString().trimmed().toDouble(&ok);
        if (ok) continue;
        // The value is cut to 40 characters so that a long text does not swamp the message.
        throw Erreur(kErreurReference,
                     QStringLiteral("La table %1 de la base de référence %2 n'est pas appliquée : la valeur « %3 » de "
                                    "la ligne %4, colonne %5, n'est pas un nombre. La table %6 est restée comme avant ; "
                                    "reprenez une base de référence correcte.")
                         .arg(table, chemin_, v.toString().left(40), QString::number(ligne), numeriques[i], cible));
      }
    }
  }
  // Every row of the table, the columns in their order, in stored order.
  QSqlQuery lire(const QString& table, const QStringList& colonnes) const {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // Ordering by rowid gives the check and the copy the same sequence, so a row number in a
    // message means the same row in both. It also requires a table that has a rowid.
    if (!q.exec(QStringLiteral("select %1 from %2 order by rowid").arg(colonnes.join(QLatin1Char(',')), table)))
      echec(q, table);
    return q;
  }

 private:
  // Must be called while the failed query still holds its error, as the message is taken from it.
  [[noreturn]] void echec(const QSqlQuery& q, const QString& table) const {
    throw Erreur(kErreurReference, QStringLiteral("La table %1 de la base de référence %2 ne peut être lue : %3")
                                       .arg(table, chemin_, bases_.texteEchecFichier(q.lastError(), chemin_)));
  }
  // Held by reference, so the workstation's base object must outlive this reader.
  const data::BasesDonnees& bases_;
  QString chemin_;
  QString nom_;
  QStringList tables_;
};

// Gives n placeholders without a trailing comma: 3 gives "?,?,?" and 0 gives an empty text.
QString marques(qsizetype n) {
  QStringList m;
  for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
  return m.join(QLatin1Char(','));
}

// For typedest the result is "insert into typedest (regime,typedestinataire) values (?,?)". Names
// are placed in the text as they are, so they must come from the block list; values are bound.
QString insertion(const QString& table, const QStringList& colonnes) {
  return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, colonnes.join(QLatin1Char(',')), marques(colonnes.size()));
}

// Takes the first n columns of the current row, in select order, which has to be the order of the
// insert's column list.
QVariantList valeurs(const QSqlQuery& q, int n) {
  QVariantList v;
  v.reserve(n);
  for (int i = 0; i < n; ++i) v << q.value(i);
  return v;
}

// Null as the empty text, bound as a text (a null QString binds as Null).
QString nonNul(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }
// Used for lookup keys: an equality test against a bound Null matches no row in SQL, whereas the
// empty text can match.
QString nzChaine(const QVariant& v) { return nonNul(v.isNull() ? QString() : v.toString()); }
// The text "12" gives 12; a value that does not convert, such as "2A", gives 0 instead of an
// error.
qint64 nzEntier(const QVariant& v) {
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  return ok ? n : 0;
}

// What a block does inside its unit of work; `ligne` follows the source row
// being written, for the message of a refusal.
struct Copie {
  data::BasesDonnees& b;
  const BaseReference& ref;
  const Bloc& bloc;
  int niveau;
  int specialite;
  QString source;      // the reference table's name as stored
  QStringList noms;    // the columns copied at this level
  BilanMaj bilan;
  int ligne = 0;

  bool suivante(QSqlQuery& q) { return ref.suivante(q, source, ligne, texte(bloc.table)); }

  // Qt reports -1 when the driver cannot tell the number of rows; that becomes 0 so the total is
  // never lowered.
  int supprimer(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = b.executer(sql, v);
    return q.numRowsAffected() > 0 ? q.numRowsAffected() : 0;
  }

  // Empties the target, then writes one row per source row. The insert text is built once and
  // reused, and the delete is undone with the rest of the transaction if a later row is refused.
  void remplacer(bool renumeroter) {
    bilan.supprimees += supprimer(QStringLiteral("delete from %1").arg(texte(bloc.table)));
    QStringList cibles = noms;
    // numero goes to the front of the columns here and its value to the front of the row below;
    // the two must stay in step.
    if (renumeroter) cibles.prepend(QStringLiteral("numero"));
    const QString sql = insertion(texte(bloc.table), cibles);
    QSqlQuery q = ref.lire(source, noms);
    while (suivante(q)) {
      QVariantList v = valeurs(q, noms.size());
      // suivante() has already counted this row, so the first one gets numero 1 and the third gets
      // 3, whatever the reference held.
      if (renumeroter) v.prepend(ligne);
      b.executerPreparee(sql, v);
      ++bilan.ajoutees;
    }
  }

  void ajouterAbsents() {
    QSqlQuery q = ref.lire(source, noms);
    // Found by name with an exact match on case. Both names must stay in the column list of every
    // block using this method, because a missing one gives -1 and the indexing below would fall
    // outside the row.
    const int iSpecialite = noms.indexOf(QStringLiteral("specialite"));
    const int iActe = noms.indexOf(QStringLiteral("acte_saisi"));
    while (suivante(q)) {
      QVariantList v = valeurs(q, noms.size());
      // The key is looked up as text, a Null as the empty text, and stored so.
      v[iSpecialite] = nzChaine(v[iSpecialite]);
      v[iActe] = nzChaine(v[iActe]);
      // Only rows really inserted are counted; one refused because its key exists adds nothing to
      // the totals.
      if (b.insererSiAbsent(texte(bloc.table), noms, v)) ++bilan.ajoutees;
    }
  }

  // Since the table is emptied first, a row found by the lookup comes from earlier in the same
  // source. Two source rows with the same regime, caisse and trimmed centre thus end as one row,
  // carrying the later values if they differ.
  void organismes() {
    bilan.supprimees += supprimer(QStringLiteral("delete from orgadest"));
    const QString sql = insertion(QStringLiteral("orgadest"), noms);
    QStringList affectations;
    for (const QString& c : noms) affectations << c + QStringLiteral(" = ?");
    const QString modification =
        QStringLiteral("update orgadest set %1 where id = ?").arg(affectations.join(QLatin1Char(',')));
    QSqlQuery q = ref.lire(source, noms);
    while (suivante(q)) {
      const QVariantList v = valeurs(q, noms.size());
      // The six columns after id are in the order of the block's first six, which the comparison
      // below depends on. The key is normalised for the lookup only: regime and caisse as
      // integers, centre trimmed.
      QSqlQuery t = b.executer(QStringLiteral("select id, regime, caisse, centre, libelle, destinataire, centreinfo "
                                              "from orgadest where regime = ? and caisse = ? and centre = ? order by id"),
                               {nzEntier(v[0]), nzEntier(v[1]), nonNul(nzChaine(v[2]).trimmed())});
      if (!t.next()) {
        t.finish();
        b.executerPreparee(sql, v);
        ++bilan.ajoutees;
        continue;
      }
      // A Null on either side is no difference by itself.
      bool differe = false;
      // v[i] is set against t.value(i + 1) because id takes position 0. Values are compared as
      // text, so 1 and "1" are equal.
      for (int i = 0; i < 6; ++i) {
        const QVariant cible = t.value(i + 1);
        if (!cible.isNull() && !v[i].isNull() && cible.toString() != v[i].toString()) differe = true;
      }
      const QVariant id = t.value(0);
      t.finish();
      if (!differe) continue;
      QVariantList m = v;
      // id goes last, matching the final placeholder of the update, after one value for each
      // copied column.
      m << id;
      b.executer(modification, m);
      ++bilan.modifiees;
    }
  }

  void correspondances() {
    // Below level 160 the rows already present survive and are updated by key; from 160 on, a
    // match can only be a row written earlier in this same run.
    if (niveau >= 160) bilan.supprimees += supprimer(QStringLiteral("delete from mutcorresp"));
    const QString sql = insertion(QStringLiteral("mutcorresp"), noms);
    QSqlQuery q = ref.lire(source, noms);
    while (suivante(q)) {
      const QVariantList v = valeurs(q, noms.size());
      QSqlQuery t = b.executer(QStringLiteral("select id from mutcorresp where mutnum = ? and regcaicen = ? order by id"),
                               {nonNul(nzChaine(v[0]).trimmed()), nonNul(nzChaine(v[1]).trimmed())});
      if (t.next()) {
        const QVariant id = t.value(0);
        t.finish();
        // Only noamc and libelle are rewritten, positions 2 and 3 of the block's list; the key
        // columns keep their stored form. A match counts as modified even when both values were
        // the same.
        b.executer(QStringLiteral("update mutcorresp set noamc = ?, libelle = ? where id = ?"), {v[2], v[3], id});
        ++bilan.modifiees;
      } else {
        t.finish();
        b.executerPreparee(sql, v);
        ++bilan.ajoutees;
      }
    }
  }

  // Takes one of three routes: from level 160 on, the speciality's rows are replaced; below it, an
  // empty target receives everything, and a filled one receives only rows of signatories it lacks.
  // All three end with the special contract rows.
  void conventions() {
    // The 21 contract columns and the 17 of positions 22 to 38, by name.
    QStringList copies;
    for (const Colonne& c : kContrat) copies << texte(c.nom);
    for (const Colonne& c : kConvention) copies << texte(c.nom);
    if (niveau >= 160) {
      // Only the rows of the given speciality go, so those of other specialities stay. With 0, the
      // rows where it is Null are removed along with those holding 0.
      bilan.supprimees += specialite != 0
                              ? supprimer(QStringLiteral("delete from mutuelles4 where specialite = ?"), {specialite})
                              : supprimer(QStringLiteral("delete from mutuelles4 where specialite is null or specialite = 0"));
      // mutcorresp is emptied in the same transaction, and this route writes nothing back to it;
      // the block of mode 20 is the one that fills it.
      bilan.supprimees += supprimer(QStringLiteral("delete from mutcorresp"));
      QStringList cibles = copies;
      cibles << QStringLiteral("specialite");
      const QString sql = insertion(QStringLiteral("mutuelles4"), cibles);
      QSqlQuery q = ref.lire(source, copies);
      while (suivante(q)) {
        QVariantList v = valeurs(q, copies.size());
        // The source's own specialite is not read: the value given to the run is appended instead,
        // last in the row as in the column list. A later run for that speciality finds its rows by
        // it.
        v << specialite;
        b.executerPreparee(sql, v);
        ++bilan.ajoutees;
      }
    } else {
      QSqlQuery existe = b.executer(QStringLiteral("select 1 from mutuelles4"));
      // Decided before the first insert, because the table stops being empty once copying begins.
      const bool cibleVide = !existe.next();
      existe.finish();
      if (cibleVide) {
        // Here specialite is left out of the insert, and rows without a signatory are copied too,
        // unlike in the branch below.
        const QString sql = insertion(QStringLiteral("mutuelles4"), copies);
        QSqlQuery q = ref.lire(source, copies);
        while (suivante(q)) {
          b.executerPreparee(sql, valeurs(q, copies.size()));
          ++bilan.ajoutees;
        }
      } else {
        // Insert only: a signatory the billing base holds keeps its rows.
        const QString sql = insertion(QStringLiteral("mutuelles4"), noms);
        const int iSignataire = noms.indexOf(QStringLiteral("identsignataire"));
        QSqlQuery q = ref.lire(source, noms);
        while (suivante(q)) {
          const QVariantList v = valeurs(q, noms.size());
          const QString signataire = nzChaine(v[iSignataire]);
          // Rows with a Null or empty signatory cannot be matched against the target, so they are
          // passed over without being counted.
          if (signataire.isEmpty()) continue;
          // The lookup is made for each row and sees what this run has inserted: of two source
          // rows with the same new signatory, the first goes in and the second is skipped.
          QSqlQuery t = b.executer(QStringLiteral("select 1 from mutuelles4 where identsignataire = ?"), {signataire});
          const bool trouve = t.next();
          t.finish();
          if (trouve) continue;
          b.executerPreparee(sql, v);
          ++bilan.ajoutees;
        }
      }
    }
    // Reset so that an error in the special rows, which come from no source row, is not reported
    // with the number of the last row copied.
    ligne = 0;
    // Has to come after the copy: the deletes above could remove these rows, and the test for an
    // empty target would no longer hold.
    const BilanContrats speciaux = MajContratsSpeciaux(b);
    bilan.ajoutees += speciaux.ajoutes;
    bilan.modifiees += speciaux.corriges;
  }
};

}  // namespace

// An unknown mode and a block without caption both give an empty text, which the form reads as
// nothing to run.
QString LegendeMajref(int mode) {
  const Bloc* b = blocDuMode(mode);
  return b && b->legende ? texte(b->legende) : QString();
}

bool ModeMajrefConnu(int mode) { return blocDuMode(mode) != nullptr; }

int NiveauSchema(const QStringList& tables) {
  // 131 is the floor when neither marker table is present. PARAMETRES raises it to 140 and A0T2 to
  // 160; the tests against the current level keep the highest, so the order of the names has no
  // effect.
  int niveau = 131;
  for (const QString& t : tables) {
    const QString n = t.toUpper();
    if (n == QLatin1String("PARAMETRES") && niveau < 140) niveau = 140;
    if (n == QLatin1String("A0T2") && niveau < 160) niveau = 160;
  }
  return niveau;
}

// The checks go from the whole file to single values and all come before the first write. Errors
// are raised to the caller; an empty source is instead shown in a dialogue and returned as a flag
// in the result.
BilanMaj MajTablesReference(data::BasesDonnees& bases, Dialogues& dialogues, const QString& cheminReference, int mode,
                            int specialiteImport, const std::function<void(const QString&)>& progression,
                            const std::function<void(const QString&)>& journal) {
  const Bloc* bloc = blocDuMode(mode);
  if (!bloc) throw Erreur(5, QStringLiteral("Cette table n'est pas paramétrable."));
  // Declared before the copy object, which keeps a reference to it, so it is destroyed after that
  // object.
  BaseReference ref(cheminReference, bases);
  ref.verifierIntegrite(texte(bloc->table));
  const int niveau = NiveauSchema(ref.tables());
  if (progression) progression(texte(bloc->progression));
  // Finding the stored table name raises if the table is missing, which is before any column is
  // looked at. The column list starts empty and is filled just below according to the level.
  Copie c{bases, ref, *bloc, niveau, specialiteImport, ref.table(texte(bloc->table)), {}, {}};
  for (const Colonne& col : bloc->colonnes)
    if (niveau >= col.niveau) c.noms << texte(col.nom);
  ref.verifierColonnes(c.source, c.noms);
  // Checked before anything is touched; mode 15 too (its emptied typedest
  // would be lost with nothing in its place), and mode 17 at level 160,
  // which would otherwise drop the speciality's rows.
  const bool controle = bloc->controleVide || niveau >= 160;
  // Mode 17 below level 160 is not tested, because that route deletes nothing: an empty source
  // there merely copies no rows.
  if (controle && ref.vide(c.source)) {
    dialogues.message(QStringLiteral("Velorand"), kSourceVide);
    BilanMaj b;
    // Lets the caller tell this early return from a run that found nothing to change; the journal
    // line is not written in this case.
    b.sourceVide = true;
    // The special contract rows owe nothing to the reference table: made all
    // the same (the speciality's rows and mutcorresp stay as they are).
    if (bloc->schema == Schema::Conventions)
      bases.enTransaction(
          [&] {
            const BilanContrats speciaux = MajContratsSpeciaux(bases);
            // Assigned rather than added, so running the body again would give the same totals.
            b.ajoutees = speciaux.ajoutes;
            b.modifiees = speciaux.corriges;
          },
          {QStringLiteral("facturation")});
    return b;
  }
  try {
    bases.enTransaction(
        [&] {
          // Counts and row number restart with the body, so nothing from an earlier attempt can
          // remain in the totals or in an error message.
          c.bilan = {};
          c.ligne = 0;
          // Every value read as the table keeps it, before anything is replaced.
          ref.verifierNombres(c.source, c.noms,
                              bases.executer(QStringLiteral("select %1 from %2 where 1 = 0")
                                                 .arg(c.noms.join(QLatin1Char(',')), texte(bloc->table)))
                                  .record(),
                              texte(bloc->table));
          // Each schema has its case and there is no default, so a value added to the enumeration
          // needs its own line here or the transaction would write nothing.
          switch (bloc->schema) {
            case Schema::Remplacer: c.remplacer(false); break;
            case Schema::Renumeroter: c.remplacer(true); break;
            case Schema::AjouterAbsents: c.ajouterAbsents(); break;
            case Schema::Organismes: c.organismes(); break;
            case Schema::Correspondances: c.correspondances(); break;
            case Schema::Conventions: c.conventions(); break;
          }
        },
        {QStringLiteral("facturation")});
  } catch (const data::ConnexionPerdue&) {
    // Passed on unchanged, ahead of the handler below, whose message would state that the table is
    // as before.
    throw;
  } catch (const data::ErreurBase& e) {
    // The row is named only when one was being written: 12 gives ", ligne 12 de la référence",
    // while a failure in the initial delete or in the special rows gives nothing.
    const QString ou = c.ligne > 0 ? QStringLiteral(", ligne %1 de la référence").arg(c.ligne) : QString();
    // The original error number is kept, so code that tells errors apart by number still can; only
    // the description gains the table and the row.
    throw data::ErreurBase(e.numero(), QStringLiteral("La mise à jour de la table %1 a été refusée%2 : %3. "
                                                      "La table est restée comme avant.")
                                           .arg(texte(bloc->table), ou, e.description()));
  }
  // Reached only once the transaction has returned without an error, so the journal does not
  // announce counts that were rolled back.
  if (journal)
    journal(QStringLiteral("Mise à jour de la table %1 depuis la base de référence : %2 ligne(s) supprimée(s), "
                           "%3 ajoutée(s), %4 modifiée(s)")
                .arg(texte(bloc->table))
                .arg(c.bilan.supprimees)
                .arg(c.bilan.ajoutees)
                .arg(c.bilan.modifiees));
  return c.bilan;
}

}  // namespace velorand::settings::refupdate
