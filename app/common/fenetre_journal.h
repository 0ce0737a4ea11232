#pragma once
// The log window: the live mirror of the event log during a transmission run.

#include "common/journal.h"

#include <QWidget>

class QPlainTextEdit;

namespace velorand {

class FenetreJournal : public QWidget, public MiroirJournal {
  Q_OBJECT
 public:
  explicit FenetreJournal(QWidget* parent = nullptr);

  // Appends the line; the first call places the window as [nomParametres] of
  // fichierIni says (width, height, top, left), closing it saves its placement there.
  void AfficherLog(const QString& ligne, const QString& legende, const QString& nomParametres, bool afficher,
                   bool attendre, const QString& fichierIni) override;
  QString texte() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* texte_;
  QString nomParametres_;
  QString fichierIni_;
};

}  // namespace velorand
