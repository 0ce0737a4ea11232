// A named operation's usual reads taken in one round trip on a server
// (lectures_avancees.h), through libpq's pipeline mode on the driver's
// connection. Tested in tests/test_lectures_memorisees.cpp.
#include "data/lectures_avancees.h"

#include "data/libpq_pilote.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDriver>
#include <QSqlField>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>

namespace velorand::data {

namespace {

// A read's statement prepared on the connection: its parameters' types;
// none named when the server refused to prepare it.
struct InstructionAvancee {
  QByteArray nom;
  std::vector<Oid> types;
};

// Per connection, in the thread that uses it: the statements prepared, by text.
struct PrepareesConnexion {
  PGconn* conn = nullptr;
  int pid = 0;  // its server process: a connection opened again may get the old one's address
  std::unordered_map<QString, InstructionAvancee> instructions;
};

thread_local std::unordered_map<const BasesDonnees*, PrepareesConnexion> preparees;

// Past it, the statements of reads no longer taken are freed.
constexpr std::size_t kInstructionsGardees = 128;

// The type the driver gives a column of this server type (its own table).
int TypeSelonPilote(Oid type) {
  switch (type) {
    case 16: return QMetaType::Bool;
    case 20: return QMetaType::LongLong;
    case 21: case 23: case 24: case 28: case 29: case 2278: return QMetaType::Int;
    case 700: case 701: case 1700: return QMetaType::Double;
    case 702: case 703: case 1082: return QMetaType::QDate;
    case 1083: case 1266: return QMetaType::QTime;
    case 1114: case 1184: return QMetaType::QDateTime;
    case 17: return QMetaType::QByteArray;
    default: return QMetaType::QString;
  }
}

bool TypePris(int type) {
  switch (type) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QString: return true;
    default: return false;
  }
}

// A value as the driver gives it from the same text, for the types taken.
QVariant ValeurSelonPilote(int type, Oid typeServeur, const char* val, int taille, QSql::NumericalPrecisionPolicy p) {
  const QByteArray octets = QByteArray::fromRawData(val, taille);
  switch (type) {
    case QMetaType::Bool: return QVariant(val[0] == 't');
    case QMetaType::QString: return QString::fromUtf8(val, taille);
    case QMetaType::LongLong: return val[0] == '-' ? QVariant(octets.toLongLong()) : QVariant(octets.toULongLong());
    case QMetaType::Int: return QVariant(std::atoi(val));
    case QMetaType::Double: {
      constexpr Oid kNumeric = 1700;
      if (typeServeur == kNumeric && p == QSql::HighPrecision) return QString::fromLatin1(val, taille);
      bool ok = false;
      double d = octets.toDouble(&ok);
      if (!ok) {
        if (qstricmp(val, "NaN") == 0) d = std::numeric_limits<double>::quiet_NaN();
        else if (qstricmp(val, "Infinity") == 0) d = std::numeric_limits<double>::infinity();
        else if (qstricmp(val, "-Infinity") == 0) d = -std::numeric_limits<double>::infinity();
        else return QVariant();
      }
      if (typeServeur == kNumeric && p == QSql::LowPrecisionInt64) return QVariant(qlonglong(d));
      if (typeServeur == kNumeric && p == QSql::LowPrecisionInt32) return QVariant(int(d));
      return QVariant(d);
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(val, taille), Qt::ISODate));
    default: return QVariant();
  }
}

// The rows of a read's results, when its columns are those the driver gave
// it before (names and types) and each type is one taken so.
std::optional<std::vector<QVariantList>> Lignes(const std::vector<PGresult*>& resultats, const QSqlRecord& colonnes,
                                                QSql::NumericalPrecisionPolicy p) {
  const PGresult* premier = resultats.front();
  const int n = PQnfields(premier);
  if (n != colonnes.count()) return std::nullopt;
  std::vector<int> types(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const QSqlField champ = colonnes.field(i);
    const int type = TypeSelonPilote(PQftype(premier, i));
    if (type != champ.metaType().id() || !TypePris(type) || champ.name() != QString::fromUtf8(PQfname(premier, i)))
      return std::nullopt;
    types[std::size_t(i)] = type;
  }
  std::vector<QVariantList> lignes;
  for (const PGresult* r : resultats) {
    for (int l = 0; l < PQntuples(r); ++l) {
      QVariantList ligne;
      ligne.reserve(n);
      for (int i = 0; i < n; ++i) {
        const int type = types[std::size_t(i)];
        if (PQgetisnull(r, l, i))
          ligne << QVariant(QMetaType(type), nullptr);
        else
          ligne << ValeurSelonPilote(type, PQftype(r, i), PQgetvalue(r, l, i), PQgetlength(r, l, i), p);
      }
      lignes.push_back(std::move(ligne));
    }
  }
  return lignes;
}

// A statement's state from its results: the last one's (a row each, then
// its end), or the failure met among them.
ExecStatusType Etat(const std::vector<PGresult*>& resultats) {
  for (const PGresult* r : resultats)
    if (PQresultStatus(r) == PGRES_FATAL_ERROR || PQresultStatus(r) == PGRES_PIPELINE_ABORTED) return PQresultStatus(r);
  return PQresultStatus(resultats.back());
}

// Reads a pipeline's answers up to its end (its sync); f sees each
// statement's results in turn (several for a read in single-row mode, which
// the driver's last statement may leave set for the first one: a result a
// row, then its end). False when the connection failed on the way.
template <class F>
bool LireJusquALaFin(PGconn* c, F&& f) {
  std::vector<PGresult*> resultats;
  const auto liberer = [&] {
    for (PGresult* r : resultats) PQclear(r);
    resultats.clear();
  };
  // Bounded: a server sends each statement's rows and its end, then the sync.
  for (int tours = 0; tours < (1 << 22); ++tours) {
    PGresult* r = PQgetResult(c);
    if (!r) {
      const bool ok = PQstatus(c) == CONNECTION_OK;
      if (ok && !resultats.empty()) f(resultats);  // one statement's end
      liberer();
      if (!ok) return false;
      continue;
    }
    if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
      PQclear(r);
      liberer();
      return true;
    }
    resultats.push_back(r);
  }
  liberer();
  return false;
}

// Prepares the reads' statements the connection lacks, in one round trip:
// each statement prepared, then described for its parameters' types. A
// statement the server refuses stays unnamed (its read is not taken on this
// connection); those skipped after it are prepared at the next run. False
// when the connection failed.
bool Preparer(PGconn* c, PrepareesConnexion& p, const std::vector<LectureAPrendre>& lectures) {
  std::vector<QString> manquants;
  for (const LectureAPrendre& l : lectures)
    if (!p.instructions.count(l.cle->sql) && std::find(manquants.begin(), manquants.end(), l.cle->sql) == manquants.end())
      manquants.push_back(l.cle->sql);
  if (manquants.empty()) return true;
  // Bounded: the statements of reads no longer taken go first.
  std::vector<QByteArray> liberes;
  if (p.instructions.size() + manquants.size() > kInstructionsGardees) {
    for (auto it = p.instructions.begin(); it != p.instructions.end();) {
      const bool prise = std::any_of(lectures.begin(), lectures.end(),
                                     [&](const LectureAPrendre& l) { return l.cle->sql == it->first; });
      if (prise) {
        ++it;
        continue;
      }
      if (!it->second.nom.isEmpty()) liberes.push_back(it->second.nom);
      it = p.instructions.erase(it);
    }
  }
  static std::atomic<quint64> compteur{0};
  std::vector<QByteArray> noms;
  if (PQenterPipelineMode(c) != 1) return false;
  bool envoye = true;
  for (const QByteArray& nom : liberes) {
    const QByteArray texte = "DEALLOCATE " + nom;
    envoye = envoye && PQsendQueryParams(c, texte.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  }
  for (const QString& sql : manquants) {
    noms.push_back("velorand_lecture_" + QByteArray::number(++compteur, 16));
    envoye = envoye && PQsendPrepare(c, noms.back().constData(), marquesNumerotees(sql).toUtf8().constData(), 0, nullptr) == 1 &&
             PQsendDescribePrepared(c, noms.back().constData()) == 1;
  }
  envoye = envoye && PQpipelineSync(c) == 1;
  // The answers in their order: the frees, then a preparation and a
  // description for each statement.
  std::size_t rang = 0;
  enum class Issue { Sautee, Refusee, Preparee, Decrite };
  std::vector<Issue> issues(manquants.size(), Issue::Sautee);
  std::vector<InstructionAvancee> faites(manquants.size());
  const bool lu = envoye && LireJusquALaFin(c, [&](const std::vector<PGresult*>& resultats) {
    const std::size_t k = rang++;
    if (k < liberes.size()) return;
    const std::size_t i = (k - liberes.size()) / 2;
    if (i >= manquants.size()) return;
    const PGresult* r = resultats.back();
    const ExecStatusType etat = Etat(resultats);
    if (etat == PGRES_FATAL_ERROR) issues[i] = Issue::Refusee;
    if (etat != PGRES_COMMAND_OK) return;
    if ((k - liberes.size()) % 2 == 0) {
      issues[i] = Issue::Preparee;
      return;
    }
    if (issues[i] != Issue::Preparee) return;
    issues[i] = Issue::Decrite;
    faites[i].nom = noms[i];
    for (int j = 0; j < PQnparams(r); ++j) faites[i].types.push_back(PQparamtype(r, j));
  });
  if (PQexitPipelineMode(c) != 1 || !lu) return false;
  for (std::size_t i = 0; i < manquants.size(); ++i)
    if (issues[i] == Issue::Decrite || issues[i] == Issue::Refusee) p.instructions[manquants[i]] = std::move(faites[i]);
  return true;
}

}  // namespace

LecturesPrises PrendreDAvance(BasesDonnees& bases, const std::vector<LectureAPrendre>& lectures) {
  LecturesPrises prises;
  prises.lignes.resize(lectures.size());
  if (lectures.empty() || bases.connexionARouvrir() || bases.transactionOuverte()) return prises;
  const QSqlDriver* pilote = bases.connexion().driver();
  PGconn* c = connexionPostgres(pilote);
  if (!c) return prises;
  finirPilote(c);
  if (PQtransactionStatus(c) != PQTRANS_IDLE || PQpipelineStatus(c) != PQ_PIPELINE_OFF) return prises;
  PrepareesConnexion& p = preparees[&bases];
  if (p.conn != c || p.pid != PQbackendPID(c)) p = PrepareesConnexion{c, PQbackendPID(c), {}};
  if (!Preparer(c, p, lectures)) return prises;

  // Each read whose values go as parameters, in one pipeline.
  std::vector<std::size_t> envoyees;
  std::string tampon;
  std::vector<qsizetype> decalages;
  std::vector<const char*> pointeurs;
  if (PQenterPipelineMode(c) != 1) return prises;
  bool envoye = true;
  for (std::size_t k = 0; envoye && k < lectures.size(); ++k) {
    const auto trouvee = p.instructions.find(lectures[k].cle->sql);
    if (trouvee == p.instructions.end()) continue;
    const InstructionAvancee& instruction = trouvee->second;
    const QVariantList& valeurs = lectures[k].cle->valeurs;
    if (instruction.nom.isEmpty() || qsizetype(instruction.types.size()) != valeurs.size()) continue;
    tampon.clear();
    decalages.resize(instruction.types.size());
    bool parametres = true;
    for (std::size_t i = 0; parametres && i < instruction.types.size(); ++i)
      parametres = parametrePostgres(valeurs[qsizetype(i)], instruction.types[i], tampon, decalages[i]);
    if (!parametres) continue;
    pointeurs.resize(decalages.size());
    for (std::size_t i = 0; i < decalages.size(); ++i)
      pointeurs[i] = decalages[i] < 0 ? nullptr : tampon.data() + decalages[i];
    // libpq copies the parameters as it queues the statement.
    envoye = PQsendQueryPrepared(c, instruction.nom.constData(), int(pointeurs.size()), pointeurs.data(), nullptr,
                                 nullptr, 0) == 1;
    if (envoye) envoyees.push_back(k);
  }
  envoye = envoye && PQpipelineSync(c) == 1;
  // The answers in the reads' order; after a refusal the server skips the
  // rest (PGRES_PIPELINE_ABORTED) up to the sync.
  const QSql::NumericalPrecisionPolicy precision = pilote->numericalPrecisionPolicy();
  std::size_t rang = 0;
  bool repondu = false;
  QString refusee;
  const bool lu = envoye && LireJusquALaFin(c, [&](const std::vector<PGresult*>& resultats) {
    repondu = true;
    if (rang >= envoyees.size()) return;
    const std::size_t k = envoyees[rang++];
    const ExecStatusType etat = Etat(resultats);
    if (etat == PGRES_TUPLES_OK) {
      prises.lignes[k] = Lignes(resultats, *lectures[k].colonnes, precision);
    } else if (etat == PGRES_FATAL_ERROR) {
      prises.refus = true;
      refusee = lectures[k].cle->sql;
    }
  });
  const bool fini = PQexitPipelineMode(c) == 1;
  if (repondu) bases.compterInstruction();
  // Its statement may be what failed (a plan the schema changed under).
  if (!refusee.isNull()) p.instructions.erase(refusee);
  // Taking them ahead only spares round trips: on a failure the reads run as
  // usual, and meet it again if it is theirs.
  if (!lu || !fini) {
    for (auto& l : prises.lignes) l.reset();
    prises.refus = false;
  }
  return prises;
}

void OublierLecturesAvancees(const BasesDonnees* bases) { preparees.erase(bases); }

}  // namespace velorand::data
