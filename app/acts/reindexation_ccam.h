#pragma once
// The local index of the SRT CCAM reference (CCAM_Arborescence, CCAM_Acte,
// CCAM_MotsCles) brought up to the installed reference version. The whole
// reference is read first (the progress shown, events let run between acts);
// then the three tables are replaced and the versions written in one unit of
// work, without yielding, under a lock that makes a second workstation's
// rebuild wait. A rebuild that fails replaces nothing: the old index and its
// versions stay, and the next check asks again.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace velorand {

struct ContexteApplication;

namespace acts {

// What the rebuild shows while it reads the reference.
struct SuiviReindexation {
  // The label and the gauge (maximum 0: no gauge yet).
  std::function<void(const QString& libelle, int position, int maximum)> afficher;
  // Lets pending window events run.
  std::function<void()> ceder;
};

// True when the index is up to date on return or the user declined the
// rebuild; false when the rebuild failed or did not start (its message
// shown). forcer: no comparison and no question. suivi: null, nothing shown
// (events still let run when it gives ceder).
bool CCAM_VerifierIndexation(ContexteApplication& ctx, bool forcer, const SuiviReindexation* suivi = nullptr);

// The chapter tree of one act as the reference's "CCAM-16a" gives it: its
// texts from the act's own chapter up to the top-level chapter.
struct ChapitreCCAM {
  QString libelle;            // title: first line, at most 255 characters
  QString libelleRecherche;   // letters and digits of the title
  QString notes;
  int niveau = 0;
  int parent = -1;            // index of the parent in the list; -1 at the top
};
// The chapters read so far, each (libelleRecherche, parent) once; a chapter
// before the chapters under it.
class ArborescenceCCAM {
 public:
  // Adds the chapters of `textes` (the act's own first) that are not there
  // yet; the index of the act's own chapter (-1 when textes is empty).
  int enregistrer(const QList<QString>& textes);
  const QList<ChapitreCCAM>& chapitres() const { return chapitres_; }

 private:
  QList<ChapitreCCAM> chapitres_;
  QHash<QPair<QString, int>, int> index_;
};

// The characters before the first CR or LF.
QString CCAM_PremiereLigne(const QString& texte);
// The letters A-Z, a-z and digits 0-9 of the text, in order.
QString CCAM_LibelleRecherche(const QString& texte);
// The text without its leading CR and LF.
QString CCAM_EnleverSautsDeLigne(const QString& texte);

// The question asked before a rebuild. jamaisIndexee: the workspace's CCAM
// base was never indexed (a new workspace), which its first line says
// instead of an update of the reference that did not happen.
QString QuestionReindexation(bool jamaisIndexee = false);

}  // namespace acts
}  // namespace velorand
