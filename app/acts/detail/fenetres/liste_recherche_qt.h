#pragma once
// The detailed entry's windows opened from its logic (the CCAM detail and
// search windows, the input box, the busy pointer) and the CCAM act search
// list listrech drawn from the controller's grid: its clicks, keys, popup
// menu RECH_mnuActe and tooltips go back to the controller; the keyword box
// Combmc is made editable and fills its list when it drops down.

#include "acts/detail/controleur_detail.h"

#include <QTableWidget>

#include <functional>

class QComboBox;
class QMenu;

namespace velorand::acts {

// The windows the entry opens, for the real program (the window adds the
// calendar, the tooth chart and the complementary information).
class FenetresDetailQt : public FenetresDetail {
 public:
  FenetresDetailQt(ContexteApplication& ctx, QWidget* parent) : ctx_(ctx), parent_(parent) {}
  void AfficherDetailActe(ContexteApplication& ctx, const QString& code, const QString& activite, const QString& phase,
                          const QString& caisse, const QDate& date) override;
  ActeChoisiCCAM RechercherActeCCAM(ContexteApplication& ctx, const RechercheCCAM& recherche) override;
  std::optional<QString> SaisirTexte(const QString& titre, const QString& question, const QString& defaut) override;
  void Sablier(bool actif) override;

 protected:
  ContexteApplication& ctx_;
  QWidget* parent_;
};

class ListeRechercheQt : public QTableWidget {
 public:
  // `signaler` runs a user's act as the window's binding does (errors shown).
  ListeRechercheQt(ListeRechercheCCAM& liste, QWidget* cadre, std::function<void(const std::function<void()>&)> signaler);
  ~ListeRechercheQt() override;
  // The grid placed in its frame (twips, 15 a pixel): 90, 690, the frame's width - 150, height - 800.
  void placer(const QRectF& cadreTwips);
  // The keyword box taken over: editable, its typing and drop-down heard.
  void lierMotsCles(QComboBox* combo);
  // A model change the binding just showed: the keyword box keeps the model's text.
  void modeleChange(const QString& nom, const QString& texte);
  // Redrawn from the controller's grid.
  void montrer();
  // The popup menu as it would pop up now (tests).
  QMenu* menu() const { return menu_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  void preparerMenu();
  void montrerSelection();

  ListeRechercheCCAM& l_;
  std::function<void(const std::function<void()>&)> signaler_;
  QMenu* menu_ = nullptr;
  QComboBox* combo_ = nullptr;
  bool dessin_ = false;
};

}  // namespace velorand::acts
