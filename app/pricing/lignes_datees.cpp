#include "pricing/lignes_datees.h"

#include "data/bases.h"
#include "data/regles_actes.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::pricing {

namespace {

// <0, 0 or >0 as the stored value stands to the date for the engine.
int Comparer(const QVariant& stocke, const QVariant& date, data::Moteur moteur) {
  if (moteur == data::Moteur::PostgreSQL && stocke.metaType().id() == QMetaType::QDate &&
      date.metaType().id() == QMetaType::QDate) {
    const QDate a = stocke.toDate(), b = date.toDate();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  if (moteur == data::Moteur::PostgreSQL && stocke.metaType().id() == QMetaType::QDateTime) {
    const QDateTime a = stocke.toDateTime(), b = date.toDate().startOfDay();
    return a < b ? -1 : a > b ? 1 : 0;
  }
  // Text against the date's text: what a TEXT column compares.
  return QString::compare(stocke.toString(), date.toString(), Qt::CaseSensitive);
}

// A value of the read's key: the same type, both Null or neither, the same
// value (a Null convention is not 0, "1" is not 1).
bool memeValeur(const QVariant& a, const QVariant& b) {
  return a.metaType() == b.metaType() && a.isNull() == b.isNull() && (a.isNull() || a == b);
}

bool memesValeurs(const QVariantList& a, const QVariantList& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!memeValeur(a[i], b[i])) return false;
  return true;
}

// The reads a pricing keeps, bounded: past it a read runs each time.
constexpr std::size_t LecturesGardeesMax = 64;

struct Memoire {
  data::BasesDonnees* bases = nullptr;
  MemoireLignesDatees::Gardees* gardees = nullptr;
};

thread_local Memoire memoireCourante;

}  // namespace

// Every row of the key as read, its period columns included.
struct MemoireLignesDatees::Lecture {
  QString selection;
  QVariantList valeurs;
  int n = 0;
  std::vector<QVariantList> lignes;
};

struct LigneActeGardee {
  TableActes table;
  QString code;
  std::optional<QSqlRecord> ligne;
};

struct MemoireLignesDatees::Gardees {
  std::vector<Lecture> lectures;
  std::vector<LigneActeGardee> actes;
};

MemoireLignesDatees::MemoireLignesDatees(data::BasesDonnees& bases) : bases_(bases) {
  if (memoireCourante.gardees) return;
  gardees_ = new Gardees();
  memoireCourante = {&bases_, gardees_};
}

MemoireLignesDatees::~MemoireLignesDatees() {
  if (!gardees_) return;
  memoireCourante = {};
  delete gardees_;
}

std::optional<QSqlRecord> LigneActe(data::BasesDonnees& bases, TableActes table, const QString& code) {
  const auto lire = [&]() -> std::optional<QSqlRecord> {
    QSqlQuery q = table == TableActes::Prestations ? data::LignePrestation(bases, code)
                                                   : data::LignePrestadiv(bases, code);
    if (!q.next()) return std::nullopt;
    return q.record();
  };
  if (memoireCourante.bases != &bases || !memoireCourante.gardees) return lire();
  std::vector<LigneActeGardee>& actes = memoireCourante.gardees->actes;
  for (const LigneActeGardee& a : actes)
    if (a.table == table && a.code == code) return a.ligne;
  std::optional<QSqlRecord> ligne = lire();
  if (actes.size() < LecturesGardeesMax) actes.push_back({table, code, ligne});
  return ligne;
}

std::vector<QVariantList> LignesValides(data::BasesDonnees& bases, const QString& selection,
                                        const QVariantList& valeurs, const QDate& date) {
  std::vector<QVariantList> lignes;
  const QVariant d = bases.valeurDate(date);
  if (d.isNull()) return lignes;
  std::vector<MemoireLignesDatees::Lecture>* gardees =
      memoireCourante.bases == &bases && memoireCourante.gardees ? &memoireCourante.gardees->lectures : nullptr;
  const MemoireLignesDatees::Lecture* lecture = nullptr;
  MemoireLignesDatees::Lecture lue;
  if (gardees) {
    for (const MemoireLignesDatees::Lecture& l : *gardees)
      if (l.selection == selection && memesValeurs(l.valeurs, valeurs)) {
        lecture = &l;
        break;
      }
  }
  if (!lecture) {
    QSqlQuery q = bases.executer(selection, valeurs);
    lue.n = q.record().count() - 2;
    const int colonnes = lue.n + 2;
    while (q.next()) {
      QVariantList ligne;
      ligne.reserve(colonnes);
      for (int i = 0; i < colonnes; ++i) ligne << q.value(i);
      lue.lignes.push_back(std::move(ligne));
    }
    if (gardees && gardees->size() < LecturesGardeesMax) {
      lue.selection = selection;
      lue.valeurs = valeurs;
      gardees->push_back(std::move(lue));
      lecture = &gardees->back();
    } else {
      lecture = &lue;
    }
  }
  const int n = lecture->n;
  for (const QVariantList& ligne : lecture->lignes) {
    const QVariant& debut = ligne[n];
    const QVariant& fin = ligne[n + 1];
    if (debut.isNull() || fin.isNull()) continue;
    if (Comparer(debut, d, bases.moteur()) > 0 || Comparer(fin, d, bases.moteur()) < 0) continue;
    lignes.push_back(ligne.mid(0, n));
  }
  return lignes;
}

}  // namespace velorand::pricing
