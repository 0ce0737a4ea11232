#pragma once
// What the three list windows of the mailboxes share, without any widget:
// the record set of the last load (row r of the grid is record r), the
// settings of their geometry and column widths, the flow mark of a lot, the
// lot-number filter and the date forms of their cells.

#include "common/outils_texte.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission::boites {

constexpr int TwipsParPixel = 15;

// A command button: enabled and caption.
struct Bouton {
  bool actif = false;
  QString legende;
};

// The record set of a list's last load, kept until the next load replaces
// it; grid row r (from 1) shows record r.
class JeuEnregistrements {
 public:
  void vider() { lignes_.clear(); }
  void ajouter(const QSqlRecord& r) { lignes_.push_back(r); }
  int taille() const { return static_cast<int>(lignes_.size()); }
  bool vide() const { return lignes_.empty(); }
  // Record of grid row r, or null past the last record.
  QSqlRecord* ligne(int r) {
    if (r < 1 || r > taille()) return nullptr;
    return &lignes_[static_cast<size_t>(r - 1)];
  }

 private:
  std::vector<QSqlRecord> lignes_;
};

// A field of a record: Null or absent gives an invalid variant.
QVariant Champ(const QSqlRecord& r, const char* nom);
QString Texte(const QSqlRecord& r, const char* nom);  // Null: empty, trimmed on the right only
qint64 Entier(const QSqlRecord& r, const char* nom);  // Null or not a number: 0
bool Vrai(const QSqlRecord& r, const char* nom);      // a Yes/No field (Null: False)

// Position and size of a window, in twips.
struct Geometrie {
  int largeur = 0, hauteur = 0, haut = 0, gauche = 0;
};
// Reads [section] width, height, top, left with these defaults.
Geometrie LireGeometrie(const QString& ini, const char* section, const Geometrie& defaut);
// Writes the four keys as whole numbers.
void EcrireGeometrie(const QString& ini, const char* section, const Geometrie& g);
// Column widths [section] col1width.. from defaults (twips).
std::vector<int> LireLargeurs(const QString& ini, const char* section, const std::vector<int>& defauts);
void EcrireLargeurs(const QString& ini, const char* section, const std::vector<int>& largeurs);
// The list windows cannot be made smaller than 9400 x 4140 twips.
constexpr int LargeurMinimale = 9400, HauteurMinimale = 4140;
Geometrie TailleAuMoins(Geometrie g);

// The flow mark of a lot: the 24th character of ENV_REGROUP_FIC in capitals
// when it is D or T, else ENV_TYPE_FLUX when it is D or T, else none.
QString MarqueFlux(const QString& regroupfic, const QString& typeflux);

// The lot-number filter of the mailboxes: the quotes typed become blanks,
// n is the number the text begins with (blanks ignored), texte the text in capitals.
struct NumeroLotTape {
  double n = 0;
  QString texte;
};
NumeroLotTape LireNumeroLot(QString saisie);

// The general date form: dd/mm/yyyy, then hh:mm:ss when the time is not midnight.
QString DateGenerale(const QDateTime& d);
// The long date form: "jeudi 16 avril 2026".
QString DateLongue(const QDate& d);
// A date-time cell of a list: the general form, empty for Null.
QString CelluleDate(const QVariant& v);

// The practitioner filter: a prefix match without regard to case, the quotes
// typed read as blanks; the value bound with LIKE (wildcards typed are literal).
TexteSQL FiltrePrefixe(const QString& colonne, QString saisie);

// Runs `sql` and keeps every record.
void ChargerJeu(ContexteApplication& ctx, JeuEnregistrements& jeu, const TexteSQL& sql);

}  // namespace velorand::transmission::boites
