// The reads kept within an operation (lectures_memorisees.h), and which
// reads a named operation takes ahead at its start on a server
// (lectures_avancees.cpp). Right
// only under the rule of README.md ("The reads kept within an operation").
// Tested in tests/test_lectures_memorisees.cpp.
#include "data/lectures_memorisees.h"

#include "data/lectures_avancees.h"
#include "data/lectures_gardees.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_set>

namespace velorand::data {

namespace {

// Per connection, the scopes opened on it in this thread, innermost last.
thread_local std::unordered_map<const BasesDonnees*, std::deque<Memoire>> memoires;

// The reads a named operation made and still kept at its end (a write had
// forgotten those of its tables), and of them the ones its run before kept
// too: those its next run takes at its start, in one round trip, on a server.
// Only what the reads are is kept from one run to the next (their texts,
// values and columns), never their rows: each run reads the rows it uses.
struct FormeLecture {
  QSqlRecord colonnes;
  bool tailleDesLignes = true;    // size() gave the number of rows
  bool toucheesDesLignes = true;  // numRowsAffected() likewise
  int taille = -1, lignesTouchees = -1;  // otherwise, their values
};
struct Habitudes {
  std::unordered_set<CleLecture, HachageCle> dernieres;
  std::vector<std::pair<CleLecture, FormeLecture>> regulieres;
  bool refusees = false;  // the server refused one: not taken ahead again on this connection
};

thread_local std::map<std::pair<const BasesDonnees*, QString>, Habitudes> habitudes;

// Bounds on what is taken ahead: reads, and rows of one read.
constexpr std::size_t kLecturesAvancees = 64;
constexpr std::size_t kLignesAvancees = 256;

// The named operation's regular reads, taken in one round trip and kept as
// if each had run.
void lireAvance(BasesDonnees& bases, Memoire& memoire, Habitudes& h) {
  if (h.refusees || h.regulieres.empty() || bases.moteur() != Moteur::PostgreSQL || bases.transactionOuverte() ||
      !bases.mecanismes().lecturesAvancees)
    return;
  std::vector<LectureAPrendre> lectures;
  lectures.reserve(h.regulieres.size());
  for (const auto& [cle, forme] : h.regulieres) lectures.push_back({&cle, &forme.colonnes});
  LecturesPrises prises = PrendreDAvance(bases, lectures);
  if (prises.refus) h.refusees = true;
  for (std::size_t k = 0; k < prises.lignes.size(); ++k) {
    if (!prises.lignes[k]) continue;
    const FormeLecture& forme = h.regulieres[k].second;
    auto lecture = std::make_shared<LectureGardee>();
    lecture->colonnes = forme.colonnes;
    const int n = static_cast<int>(prises.lignes[k]->size());
    lecture->taille = forme.tailleDesLignes ? n : forme.taille;
    lecture->lignesTouchees = forme.toucheesDesLignes ? n : forme.lignesTouchees;
    lecture->lignes = std::move(*prises.lignes[k]);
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
      const int n = static_cast<int>(lecture->lignes.size());
      forme.tailleDesLignes = lecture->taille == n;
      forme.toucheesDesLignes = lecture->lignesTouchees == n;
      forme.taille = lecture->taille;
      forme.lignesTouchees = lecture->lignesTouchees;
      h.regulieres.emplace_back(cle, std::move(forme));
    }
  }
  // In a steady order from run to run.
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
namespace {

// A kept read handed out as a query of its rows.
QSqlQuery servir(BasesDonnees& bases, const QString& sql, const std::shared_ptr<const LectureGardee>& lecture) {
  lecture->servie = true;
  return QSqlQuery(new ResultatMemorise(bases.connexion().driver(), sql, lecture));
}

}  // namespace

std::optional<QSqlQuery> ServirSiGardee(BasesDonnees& bases, const QString& sql, const QVariantList& valeurs) {
  Memoire* memoire = memoireDe(&bases);
  if (!memoire || memoire->enLecture || memoire->aPrendre || memoire->lectures.empty() ||
      !bases.mecanismes().lecturesGardees)
    return std::nullopt;
  auto it = memoire->lectures.find(CleLecture(sql, qHash(sql), valeurs));
  if (it == memoire->lectures.end()) return std::nullopt;
  return servir(bases, sql, it->second);
}

std::optional<QSqlQuery> ServirOuOublier(BasesDonnees& bases, const QString& sql, const Classement& c,
                                         const QVariantList& valeurs) {
  Memoire* memoire = memoireDe(&bases);
  if (!memoire || memoire->enLecture || !bases.mecanismes().lecturesGardees) return std::nullopt;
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
  return servir(bases, sql, it->second);
}

void oublierHabitudes(const BasesDonnees* bases) {
  OublierLecturesAvancees(bases);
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
  const QStringList tables = tablesEcrites(sql, c);
  if (tables.isEmpty()) {
    memoire.lectures.clear();
    return;
  }
  for (auto it = memoire.lectures.begin(); it != memoire.lectures.end();) {
    const CleLecture& cle = it->first;
    // Each kept text's words are found once, not searched again at each write.
    if (!cle.mots) cle.mots = MotsDuTexte::de(cle.sql);
    bool nommee = false;
    for (qsizetype t = 0; t < tables.size() && !nommee; ++t)
      nommee = cle.mots->peutNommer(tables[t]) && nomme(cle.sql, tables[t]);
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
  if (bases_.moteur() == Moteur::PostgreSQL && memoire.active && bases_.mecanismes().lecturesGardees)
    noterHabitudes(&bases_, memoire);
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
