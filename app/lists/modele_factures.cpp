/*
 * Feeds a Qt table view with the invoices of one list, formatting cells on demand and keeping a
 * separate flag per row for the last column. A load replaces the rows through a model reset and
 * later pages are appended by row insertion; both keep the flags as long as the rows. An empty
 * list still reports one row, so cell reads must accept a row number with nothing behind it. Large
 * sets of replaced rows are parked and destroyed in slices by a timer.
 */
#include "lists/modele_factures.h"

#include <algorithm>

#include <cstdlib>

namespace velorand::lists {
namespace {

constexpr int kColonneSel = ColonnesListe - 1;

bool ADroite(int colonne) { return colonne >= 7 && colonne <= 9; }
const QVariant kADroite(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));

// Dropped rows freed at one turn of the event loop: a millisecond or two.
constexpr size_t kTrancheLiberee = 5000;

}  // namespace

QStringList EntetesListe(GenreListe genre) {
  if (genre == GenreListe::Gestion)
    return {QStringLiteral("Facture"), QStringLiteral("Lot"), QStringLiteral("Praticien    "),
            QStringLiteral("Patient                    "), QStringLiteral("N° sécu        "), QStringLiteral("Date FS     "),
            QStringLiteral("Type/Etat      "), QStringLiteral("Montant FS "), QStringLiteral("Remb AMO "),
            QStringLiteral("R. COMP"), QStringLiteral("Dest"), QStringLiteral("Sél")};
  return {QStringLiteral("Facture  "), QStringLiteral("Lot "), QStringLiteral("P."), QStringLiteral("Patient           "),
          QStringLiteral("NIR            "), QStringLiteral("Date FS   "), QStringLiteral("Abs"), QStringLiteral("Mt. FS  "),
          QStringLiteral("Type dest."), QStringLiteral("R. COMP"), QStringLiteral("Dest"), QStringLiteral("Sél")};
}

ModeleFactures::ModeleFactures(GenreListe genre, QObject* parent)
    : QAbstractTableModel(parent), genre_(genre), entetes_(EntetesListe(genre)) {
  liberation_.setSingleShot(true);
  // A zero interval fires once the pending events are handled, so painting and input go between
  // two slices.
  liberation_.setInterval(0);
  connect(&liberation_, &QTimer::timeout, this, [this] {
    if (anciennes_.empty()) return;
    std::vector<LigneFacture>& v = anciennes_.back();
    // Erasing from the end moves no remaining row: 12000 dropped rows go as 5000, 5000, then 2000,
    // over three turns.
    v.erase(v.end() - static_cast<std::ptrdiff_t>(std::min(kTrancheLiberee, v.size())), v.end());
    if (v.empty()) anciennes_.pop_back();
    if (!anciennes_.empty()) {
      liberation_.start();
      return;
    }
    // The allocator merges and sorts the freed blocks at its next large
    // request (the next reload's query text would wait for it): one made
    // here, while idle, and given back.
    void* volatile bloc = std::malloc(4096);
    std::free(bloc);
  });
}

size_t ModeleFactures::aLiberer() const {
  size_t n = 0;
  for (const auto& v : anciennes_) n += v.size();
  return n;
}

int ModeleFactures::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(1, static_cast<int>(lignes_.size()));
}

int ModeleFactures::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColonnesListe; }

// The pointer refers into lignes_: Remplacer or Ajouter can leave it dangling, so it must not be
// kept across them.
const LigneFacture* ModeleFactures::ligne(int ligne) const {
  return ligne >= 0 && ligne < static_cast<int>(lignes_.size()) ? &lignes_[static_cast<size_t>(ligne)] : nullptr;
}

QVariant ModeleFactures::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole)
    return ADroite(index.column()) ? kADroite : QVariant();
  if (role != Qt::DisplayRole) return {};
  const LigneFacture* l = ligne(index.row());
  if (!l) return QString();  // the blank row
  if (index.column() == kColonneSel) return marquee(index.row()) ? QStringLiteral("Oui") : QString();
  return CelluleListe(*l, genre_, index.column());
}

QVariant ModeleFactures::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= entetes_.size()) return {};
  if (role == Qt::DisplayRole) return entetes_[section];
  if (role == Qt::TextAlignmentRole && ADroite(section)) return kADroite;
  // Column 8 is a refund only in the management list; in the bordereau it holds the "Type dest."
  // text, hence the test on the list.
  if (role == Qt::ToolTipRole && !bulleRemboursement.isEmpty() && (section == 9 || (section == 8 && genre_ == GenreListe::Gestion)))
    return bulleRemboursement;
  return {};
}

QStringList ModeleFactures::Cellules(int ligne) const {
  // The parameter hides the method of the same name, so the call needs this->.
  const LigneFacture* l = ligne >= 0 ? this->ligne(ligne) : nullptr;
  if (!l) return QStringList(ColonnesListe, QString());
  QStringList c = genre_ == GenreListe::Gestion ? CellulesGestion(*l) : CellulesBordereau(*l);
  c[kColonneSel] = marquee(ligne) ? QStringLiteral("Oui") : QString();
  return c;
}

void ModeleFactures::Remplacer(std::vector<LigneFacture> lignes) {
  beginResetModel();
  lignes_.swap(lignes);
  marques_.assign(lignes_.size(), false);
  suiteMarquee_ = false;
  endResetModel();
  // After the swap the parameter holds the old rows: up to 4999 die with it on return, 5000 or
  // more are queued.
  if (lignes.size() < kTrancheLiberee) return;  // freed here, at once
  anciennes_.push_back(std::move(lignes));
  liberation_.start();
}

void ModeleFactures::Ajouter(std::vector<LigneFacture> lignes) {
  if (lignes.empty()) return;
  // The view already counts the blank row, so inserting n rows would announce n + 1 where rowCount
  // gives n; a reset avoids the mismatch.
  if (lignes_.empty()) {  // the blank row goes
    Remplacer(std::move(lignes));
    return;
  }
  const int debut = static_cast<int>(lignes_.size());
  beginInsertRows({}, debut, debut + static_cast<int>(lignes.size()) - 1);
  lignes_.insert(lignes_.end(), std::make_move_iterator(lignes.begin()), std::make_move_iterator(lignes.end()));
  // Only the new flags take suiteMarquee_; earlier ones keep their toggles. With 100 rows all
  // marked, row 0 toggled off and 50 appended, 149 are marked.
  marques_.resize(lignes_.size(), suiteMarquee_);
  endInsertRows();
}

bool ModeleFactures::marquee(int ligne) const {
  return ligne >= 0 && ligne < static_cast<int>(marques_.size()) && marques_[static_cast<size_t>(ligne)];
}

int ModeleFactures::nombreMarquees() const { return static_cast<int>(std::count(marques_.begin(), marques_.end(), true)); }

void ModeleFactures::MarquerTout(bool marque) {
  std::fill(marques_.begin(), marques_.end(), marque);
  // Remembered for pages not read yet; Basculer leaves it alone, so toggling single rows does not
  // change how later ones arrive.
  suiteMarquee_ = marque;
  MarquesChangees(0, static_cast<int>(marques_.size()) - 1);
}

void ModeleFactures::Basculer(int premiere, int derniere) {
  // With five rows, -2 to 9 becomes 0 to 4; on an empty list the end becomes -1 and the loop does
  // nothing.
  premiere = std::max(premiere, 0);
  derniere = std::min(derniere, static_cast<int>(marques_.size()) - 1);
  for (int i = premiere; i <= derniere; ++i) marques_[static_cast<size_t>(i)] = !marques_[static_cast<size_t>(i)];
  MarquesChangees(premiere, derniere);
}

void ModeleFactures::MarquesChangees(int premiere, int derniere) {
  // An empty range, as from MarquerTout on no rows (0 to -1), must not reach the view as a change.
  if (premiere <= derniere) emit dataChanged(index(premiere, kColonneSel), index(derniere, kColonneSel), {Qt::DisplayRole});
}

}  // namespace velorand::lists
