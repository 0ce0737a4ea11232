#pragma once
// The acts of a CCAM distribution file ("cam*.*", fixed-position text
// records) that the SRT reference does not know today, with their label,
// regroupement code and price: what the window "Actes CCAM" lists to add
// them to the personal acts.

#include <QFile>
#include <QList>
#include <QString>

#include <functional>

namespace velorand {

struct ContexteApplication;

namespace acts {

struct ActeDistribution {
  QString code;
  QString libelle;       // trimmed
  QString regroupement;  // of the first dated record before today; empty until then
  QString prix;          // "12,34" from the first price record; empty until then
};

// What the listing tells its caller while it reads, line by line.
struct SuiviDistribution {
  // Act `indice` of the list was added or completed.
  std::function<void(const QList<ActeDistribution>& actes, int indice)> acte;
  // "Au code <code> <listed>/<read> lignes", at every act record.
  std::function<void(const QString& texte)> progression;
  // Asked before each line: true stops the reading.
  std::function<bool()> arret;
};

// The listing read a slice of lines at a time, so that a window reads between
// its events without a loop of its own. Acts are listed when their code starts
// with filtreCode and their label holds filtreLibelle (both compared in upper
// case; empty: any) and CCAM_ActeExisteSRT does not know them today. A record
// without a valid date or a price without digits is skipped; a line is read
// up to a bound, the rest of a longer line skipped.
class LectureDistribution {
 public:
  enum class Etat { EnCours, Finie, Arretee, Erreur };

  LectureDistribution(ContexteApplication& ctx, const QString& filtreCode, const QString& filtreLibelle,
                      SuiviDistribution suivi = {});
  // Opens the file, the list emptied; a file that cannot be opened: its message, false.
  bool ouvrir(const QString& chemin);
  // Reads at most `lignes` lines. A read error: its message naming the file
  // and the line, the acts listed so far kept, Erreur. The file is closed
  // once the state is no longer EnCours.
  Etat lire(int lignes);
  // Stops: the file closed, the acts kept.
  void fermer() { fichier_.close(); }

  const QList<ActeDistribution>& actes() const { return actes_; }
  QList<ActeDistribution>& actes() { return actes_; }
  // The first act the last lire() added or completed; actes().size() when none.
  int premierChange() const { return premierChange_; }
  // The last progress text ("Au code ..."); empty before the first act record.
  const QString& progression() const { return progression_; }
  int lignesLues() const { return numero_; }

 private:
  bool refuser(const QString& cause);
  void changer(int indice);

  ContexteApplication& ctx_;
  QString code_, libelle_;
  SuiviDistribution suivi_;
  QFile fichier_;
  QList<ActeDistribution> actes_;
  QString progression_;
  int numero_ = 0;           // lines read
  int lus_ = 0, listes_ = 0;  // act records read, acts listed
  int courant_ = -1;         // the listed act the next records belong to
  bool regroupementTrouve_ = false;
  int premierChange_ = 0;
};

// The whole file at once into `actes` (emptied first): true, or false when
// it cannot be opened or read (said; the acts listed so far kept).
bool DET_AfficherTotauxListe(ContexteApplication& ctx, const QString& chemin, const QString& filtreCode,
                             const QString& filtreLibelle, QList<ActeDistribution>& actes,
                             const SuiviDistribution& suivi = {});

}  // namespace acts
}  // namespace velorand
