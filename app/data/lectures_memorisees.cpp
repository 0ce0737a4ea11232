// The reads kept within an operation (lectures_memorisees.h), and those a
// named operation takes in one statement at its start on a server. Right
// only under the rule of README.md ("The reads kept within an operation").
// Tested in tests/test_lectures_memorisees.cpp.
#include "data/lectures_memorisees.h"

#include "data/lectures_gardees.h"
#include "data/resultat_postgres.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <unordered_set>

namespace velorand::data {

namespace {

// Per connection, the scopes opened on it in this thread, innermost last.
thread_local std::unordered_map<const BasesDonnees*, std::deque<Memoire>> memoires;

// The reads a named operation made and still kept at its end (a write had
// forgotten those of its tables), and of them the ones its run before kept
// too: those its next run takes at its start, in one statement, on a server.
// Only what the reads are is kept from one run to the next (their texts,
// values and columns), never their rows: each run reads the rows it uses.
struct FormeLecture {
  QSqlRecord colonnes;
  std::vector<QMetaType> types;  // colonnes' fields
  bool tailleDesLignes = true;    // size() gave the number of rows
  bool toucheesDesLignes = true;  // numRowsAffected() likewise
  int taille = -1, lignesTouchees = -1;  // otherwise, their values
};
struct Habitudes {
  std::unordered_set<CleLecture, HachageCle> dernieres;
  std::vector<std::pair<CleLecture, FormeLecture>> regulieres;
  bool refusees = false;  // the statement failed once: not tried again on this connection
  // The statement taking them ahead, made again when their texts change.
  QString texte;
  std::vector<QString> textes;  // of the reads it was made for, in order
  // PostgreSQL: it, prepared on libpq's own interface (none: the driver's way).
  std::shared_ptr<ResultatPostgres> preparee;
};

thread_local std::map<std::pair<const BasesDonnees*, QString>, Habitudes> habitudes;

// Bounds on what is taken ahead: reads, and rows of one read.
constexpr std::size_t kLecturesAvancees = 64;
constexpr std::size_t kLignesAvancees = 256;

// A field of a record's text: Null, or its text (a plain value a view into
// the record, a quoted one unescaped into propre).
struct ChampEnregistrement {
  bool nul = true;
  QStringView vue;
  QString propre;
};

// A row as PostgreSQL writes a record, "(a,b,...)": a value is quoted where
// it is empty or holds a blank, a comma, a parenthesis, a quote or a
// backslash (inside, a quote or a backslash doubled, or one backslashed);
// nothing at all stands for Null. The fields in champs (its room kept from
// row to row); false when the text is no record.
bool champsEnregistrement(const QString& t, std::vector<ChampEnregistrement>& champs) {
  champs.clear();
  if (t.size() < 2 || t.front() != u'(' || t.back() != u')') return false;
  qsizetype i = 1;
  const qsizetype fin = t.size() - 1;
  for (;;) {
    ChampEnregistrement& champ = champs.emplace_back();
    if (i == fin || t[i] == u',') {
      champ.nul = true;
    } else {
      champ.nul = false;
      // A value without quotes: taken whole, without a copy.
      qsizetype j = i;
      while (j < fin && t[j] != u',' && t[j] != u'"' && t[j] != u'\\') ++j;
      if (j == fin || t[j] == u',') {
        champ.vue = QStringView(t).sliced(i, j - i);
        i = j;
      } else {
        QString v(0, QChar());  // empty, not null: an empty text as the driver gives it
        bool entre = false;
        for (; i < fin && (entre || t[i] != u','); ++i) {
          const QChar c = t[i];
          if (c == u'"') {
            if (entre && i + 1 < fin && t[i + 1] == u'"') {
              v += c;
              ++i;
            } else {
              entre = !entre;
            }
          } else if (c == u'\\' && entre) {
            if (++i >= fin) return false;
            v += t[i];
          } else {
            v += c;
          }
        }
        if (entre) return false;
        champ.propre = std::move(v);
      }
    }
    if (i == fin) break;
    ++i;  // the comma
  }
  for (ChampEnregistrement& champ : champs)
    if (!champ.nul && !champ.propre.isNull()) champ.vue = champ.propre;
  return true;
}

// A value of the record's text as the PostgreSQL driver gives a column of
// that type from the same text; nothing for a type not taken so.
std::optional<QVariant> valeurPostgres(const QMetaType& type, ChampEnregistrement& champ) {
  if (champ.nul) return QVariant(type);
  const QStringView texte = champ.vue;
  switch (type.id()) {
    case QMetaType::QString:
      return QVariant(champ.propre.isNull() ? texte.toString() : std::move(champ.propre));
    case QMetaType::Bool: return QVariant(texte.startsWith(u't'));
    case QMetaType::Int: return QVariant(texte.toInt());
    case QMetaType::LongLong:
      return texte.startsWith(u'-') ? QVariant(texte.toLongLong()) : QVariant(texte.toULongLong());
    case QMetaType::Double: {
      bool ok = false;
      const double d = texte.toDouble(&ok);
      if (ok) return QVariant(d);
      if (texte.compare(QLatin1StringView("NaN"), Qt::CaseInsensitive) == 0)
        return QVariant(std::numeric_limits<double>::quiet_NaN());
      if (texte.compare(QLatin1StringView("Infinity"), Qt::CaseInsensitive) == 0)
        return QVariant(std::numeric_limits<double>::infinity());
      if (texte.compare(QLatin1StringView("-Infinity"), Qt::CaseInsensitive) == 0)
        return QVariant(-std::numeric_limits<double>::infinity());
      return std::nullopt;
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(texte, Qt::ISODate));
    default: return std::nullopt;
  }
}

// The named operation's regular reads, taken in one statement (each read's
// rows as records, after its number) and kept as if each had run.
// The statement taking the regular reads ahead (h.texte): each read's rows
// as records after its number. One text while the reads stay the same,
// their values bound: prepared (and planned) once on the connection.
void texteAvance(Habitudes& h) {
  bool memesTextes = h.textes.size() == h.regulieres.size();
  for (std::size_t k = 0; memesTextes && k < h.regulieres.size(); ++k)
    memesTextes = h.textes[k] == h.regulieres[k].first.sql;
  if (memesTextes) return;
  h.preparee.reset();
  h.texte.clear();
  h.textes.clear();
  for (std::size_t k = 0; k < h.regulieres.size(); ++k) {
    if (k > 0) h.texte += QStringLiteral(" UNION ALL ");
    // The alias names the whole row: no column of the read may bear it.
    h.texte += QStringLiteral("SELECT ") + QString::number(k) + QStringLiteral(", velorand_ligne::text FROM (") +
               h.regulieres[k].first.sql + QStringLiteral(") velorand_ligne");
    h.textes.push_back(h.regulieres[k].first.sql);
  }
}

QVariantList valeursAvance(const Habitudes& h) {
  QVariantList valeurs;
  qsizetype nombre = 0;
  for (const auto& [cle, lecture] : h.regulieres) nombre += cle.valeurs.size();
  valeurs.reserve(nombre + 1);
  for (std::size_t k = 0; k < h.regulieres.size(); ++k) valeurs += h.regulieres[k].first.valeurs;
  return valeurs;
}

void lireAvance(BasesDonnees& bases, Memoire& memoire, Habitudes& h) {
  if (h.refusees || h.regulieres.empty() || bases.moteur() != Moteur::PostgreSQL || bases.transactionOuverte()) return;
  texteAvance(h);
  const QString sql = h.texte;
  const QVariantList valeurs = valeursAvance(h);
  std::vector<std::vector<QVariantList>> lignes(h.regulieres.size());
  std::vector<bool> refusees(h.regulieres.size(), false);
  // Each row's read and record text, as the driver gives them (an int4 by
  // atoi, a text by QString::fromUtf8).
  std::vector<ChampEnregistrement> champs;
  auto ajouter = [&](std::size_t k, const QString& enregistrement) {
    if (k >= lignes.size() || refusees[k]) return;
    const std::vector<QMetaType>& types = h.regulieres[k].second.types;
    bool bonne = champsEnregistrement(enregistrement, champs) && champs.size() == types.size();
    QVariantList ligne;
    ligne.reserve(qsizetype(types.size()));
    for (std::size_t i = 0; bonne && i < types.size(); ++i) {
      auto v = valeurPostgres(types[i], champs[i]);
      bonne = v.has_value();
      if (bonne) ligne << std::move(*v);
    }
    if (bonne) lignes[k].push_back(std::move(ligne));
    refusees[k] = !bonne;
  };
  // On libpq's own interface when the connection is as the driver left it
  // and every value goes as a parameter; the driver's way otherwise.
  PGresult* r = nullptr;
  if (!bases.connexionARouvrir()) {
    const QSqlDriver* pilote = bases.connexion().driver();
    if (!h.preparee || h.preparee->pilote() != pilote || !h.preparee->surConnexion()) {
      h.preparee = std::make_shared<ResultatPostgres>(pilote);
      if (!h.preparee->preparer(sql, true)) h.preparee.reset();
    }
    bool parametres = false;
    if (h.preparee) r = h.preparee->lireLignes(valeurs, parametres);
    if (!r && parametres) h.preparee.reset();  // failed: prepared again at the next run
  }
  if (r) {
    bases.compterInstruction();
    for (int i = 0; i < PQntuples(r); ++i)
      ajouter(std::size_t(std::atoi(PQgetvalue(r, i, 0))),
              QString::fromUtf8(PQgetvalue(r, i, 1), PQgetlength(r, i, 1)));
    PQclear(r);
  }
  memoire.enLecture = true;
  try {
    if (!r) {
      QSqlQuery q = bases.executer(sql, valeurs);
      while (q.next()) ajouter(q.value(0).toUInt(), q.value(1).toString());
    }
  } catch (const ErreurBase& e) {
    // Taking them ahead only spares round trips: the reads it stood for run
    // as usual, and meet this error again if it is theirs. A statement
    // refused stays refused on this connection; a server lost or out of
    // reach may answer at the next run.
    memoire.enLecture = false;
    if (e.numero() != numeros::ServeurInjoignable) h.refusees = true;  // a lost connection says so too
    return;
  }
  memoire.enLecture = false;
  for (std::size_t k = 0; k < lignes.size(); ++k) {
    if (refusees[k]) continue;
    const FormeLecture& forme = h.regulieres[k].second;
    auto lecture = std::make_shared<LectureGardee>();
    lecture->colonnes = forme.colonnes;
    const int n = static_cast<int>(lignes[k].size());
    lecture->taille = forme.tailleDesLignes ? n : forme.taille;
    lecture->lignesTouchees = forme.toucheesDesLignes ? n : forme.lignesTouchees;
    lecture->lignes = std::move(lignes[k]);
    memoire.lectures.emplace(h.regulieres[k].first, std::move(lecture));
  }
}

// At the operation's end: what it kept, and what it kept as at its run before.
void noterHabitudes(const BasesDonnees* bases, const Memoire& memoire) {
  if (memoire.operation.isEmpty()) return;
  Habitudes& h = habitudes[{bases, memoire.operation}];
  h.regulieres.clear();
  decltype(h.dernieres) servies;
  for (const auto& [cle, lecture] : memoire.lectures) {
    if (!lecture->servie) continue;
    servies.insert(cle);
    if (h.regulieres.size() < kLecturesAvancees && lecture->lignes.size() <= kLignesAvancees && h.dernieres.count(cle)) {
      FormeLecture forme;
      forme.colonnes = lecture->colonnes;
      for (int i = 0; i < forme.colonnes.count(); ++i) forme.types.push_back(forme.colonnes.field(i).metaType());
      const int n = static_cast<int>(lecture->lignes.size());
      forme.tailleDesLignes = lecture->taille == n;
      forme.toucheesDesLignes = lecture->lignesTouchees == n;
      forme.taille = lecture->taille;
      forme.lignesTouchees = lecture->lignesTouchees;
      h.regulieres.emplace_back(cle, std::move(forme));
    }
  }
  // In a steady order, for one text from run to run.
  std::sort(h.regulieres.begin(), h.regulieres.end(), [](const auto& a, const auto& b) {
    return a.first.sql != b.first.sql ? a.first.sql < b.first.sql : a.first.empreinte < b.first.empreinte;
  });
  h.dernieres = std::move(servies);
}

}  // namespace

Memoire* memoireDe(const BasesDonnees* bases) {
  if (memoires.empty()) return nullptr;
  auto it = memoires.find(bases);
  if (it == memoires.end() || it->second.empty() || !it->second.back().active) return nullptr;
  return &it->second.back();
}
std::optional<QSqlQuery> ServirOuOublier(BasesDonnees& bases, const QString& sql, const Classement& c,
                                         const QVariantList& valeurs) {
  Memoire* memoire = memoireDe(&bases);
  if (!memoire || memoire->enLecture) return std::nullopt;
  if (memoire->aPrendre && c.memorisable) {
    memoire->aPrendre = false;
    if (auto it = habitudes.find({&bases, memoire->operation}); it != habitudes.end()) lireAvance(bases, *memoire, it->second);
  }
  if (!c.memorisable) {
    oublierApres(*memoire, sql, c);
    return std::nullopt;
  }
  CleLecture cle(sql, c.empreinte, valeurs);
  auto it = memoire->lectures.find(cle);
  if (it == memoire->lectures.end()) {
    auto lecture = std::make_shared<LectureGardee>();
    memoire->enLecture = true;
    try {
      QSqlQuery q = bases.executer(sql, valeurs);
      lecture->colonnes = q.record();
      lecture->taille = q.size();
      lecture->lignesTouchees = q.numRowsAffected();
      const int n = lecture->colonnes.count();
      while (q.next()) {
        QVariantList ligne;
        ligne.reserve(n);
        for (int i = 0; i < n; ++i) ligne << q.value(i);
        lecture->lignes.push_back(std::move(ligne));
      }
    } catch (...) {
      memoire->enLecture = false;
      throw;
    }
    memoire->enLecture = false;
    it = memoire->lectures.emplace(std::move(cle), std::move(lecture)).first;
  }
  it->second->servie = true;
  return QSqlQuery(new ResultatMemorise(bases.connexion().driver(), sql, it->second));
}

void oublierHabitudes(const BasesDonnees* bases) {
  for (auto it = habitudes.begin(); it != habitudes.end();) it = it->first.first == bases ? habitudes.erase(it) : std::next(it);
}

// What a statement other than a kept read does to the kept rows: the start
// and the commit of a unit, a sequence's number taken, change no row; a
// write forgets the reads that name its table; anything else (a rollback,
// the schema, a read with another effect, a statement not understood)
// forgets them all.
void oublierApres(Memoire& memoire, const QString& sql, const Classement& c) {
  if (memoire.lectures.empty()) return;
  if (c.neutre || c.sequence) return;
  const QStringList tables = tablesEcrites(sql);
  if (tables.isEmpty()) {
    memoire.lectures.clear();
    return;
  }
  for (auto it = memoire.lectures.begin(); it != memoire.lectures.end();) {
    bool nommee = false;
    for (qsizetype t = 0; t < tables.size() && !nommee; ++t) nommee = nomme(it->first.sql, tables[t]);
    it = nommee ? memoire.lectures.erase(it) : std::next(it);
  }
}

void oublierApres(Memoire& memoire, const QString& sql) {
  if (!memoire.lectures.empty()) oublierApres(memoire, sql, classement(sql));
}
LecturesMemorisees::LecturesMemorisees(BasesDonnees& bases, const QString& operation) : bases_(bases) {
  std::deque<Memoire>& pile = memoires[&bases_];
  if (!pile.empty() && pile.back().active) {
    // Made within an operation: part of it.
    ++pile.back().profondeur;
    niveau_ = pile.size() - 1;
    return;
  }
  Memoire& memoire = pile.emplace_back();
  memoire.profondeur = 1;
  niveau_ = pile.size() - 1;
  if (operation.isEmpty()) return;
  memoire.operation = operation;
  memoire.aPrendre = bases_.moteur() == Moteur::PostgreSQL;
}

LecturesMemorisees::~LecturesMemorisees() {
  auto it = memoires.find(&bases_);
  if (it == memoires.end() || niveau_ >= it->second.size()) return;
  Memoire& memoire = it->second[niveau_];
  if (--memoire.profondeur > 0) return;
  // The texts of the reads made are kept for the next run, never their rows.
  if (bases_.moteur() == Moteur::PostgreSQL && memoire.active) noterHabitudes(&bases_, memoire);
  // Scopes end in the order they were opened, innermost first.
  it->second.resize(niveau_);
  if (it->second.empty()) memoires.erase(it);
}

SuspensionLectures::SuspensionLectures(BasesDonnees* bases) : bases_(bases) {
  if (!bases_) return;
  std::deque<Memoire>& pile = memoires[bases_];
  // Whatever runs meanwhile may change any row: the rows kept so far go, and
  // the usual reads are taken ahead again at the next read.
  for (Memoire& memoire : pile) {
    memoire.lectures.clear();
    memoire.aPrendre = !memoire.operation.isEmpty() && bases_->moteur() == Moteur::PostgreSQL;
  }
  Memoire& suspension = pile.emplace_back();
  suspension.profondeur = 1;
  suspension.active = false;
  niveau_ = pile.size() - 1;
}

std::function<void(const std::function<void()>&)> SansLecturesGardees(BasesDonnees* bases) {
  return [bases](const std::function<void()>& afficher) {
    const SuspensionLectures suspension(bases);
    afficher();
  };
}

SuspensionLectures::~SuspensionLectures() {
  if (!bases_) return;
  auto it = memoires.find(bases_);
  if (it == memoires.end() || niveau_ >= it->second.size()) return;
  it->second.resize(niveau_);
  if (it->second.empty()) memoires.erase(it);
}

}  // namespace velorand::data
