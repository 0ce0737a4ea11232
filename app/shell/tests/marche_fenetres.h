#pragma once
// The walk of the windows' conventions: each window opened as the program
// opens it, on the demo program, then driven as its row of conventions
// (common/conventions_fenetres.h) says: the default button and no other, the
// combos that take typing and no other (what is typed shows in them), a click
// into a box selected on entry, Down in a list, the arrow keys on a tab strip,
// Escape, Enter; the boxes it shows carry their icon, and the window opens
// whole on the screen. Each fault is told as "window : what".
#include "programme_demo.h"

#include "common/conventions_fenetres.h"
#include "common/erreur.h"
#include "common/conventions_fenetres_qt.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace velorand::essai {

struct OuvertureFenetre {
  const char* fenetre;
  std::function<void(ProgrammeDemo&)> ouvrir;  // makes the program open the window
};

class MarcheFenetres : public QObject {
 public:
  explicit MarcheFenetres(ProgrammeDemo& p) : p_(p) {
    qApp->installEventFilter(this);
    p_.boiteVue = [this](const QString&, const QString& texte, Dialogues::Icone icone) {
      if (!cible_) return;
      const ConventionsFenetre* c = ConventionsDe(cible_->objectName());
      if (c && IconeBoite(*c, texte) != icone)
        faute(QStringLiteral("la boîte « %1 » porte l'icône %2").arg(texte.left(60)).arg(static_cast<int>(icone)));
    };
  }
  ~MarcheFenetres() override { p_.boiteVue = {}; }

  // A window closed, even one whose Escape and close box do nothing.
  static void Fermer(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
    else w->close();
  }

  // The other windows that open while one is driven: closed.
  void autre(QWidget* w) {
    if (w == cible_ || !w->isVisible() || w->property("marcheFermee").toBool()) return;
    w->setProperty("marcheFermee", true);
    QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
      if (w) Fermer(w);
    });
  }

  // Opens the window, drives it, closes it; again for Enter when Escape closed it.
  void visiter(const OuvertureFenetre& o) {
    nom_ = QString::fromLatin1(o.fenetre);
    std::fprintf(stderr, "marche : %s\n", o.fenetre);
    const ConventionsFenetre* c = ConventionsDe(nom_);
    if (!c) {
      fautes << nom_ + QStringLiteral(" : aucune ligne de conventions");
      return;
    }
    for (const bool entree : {false, true}) {
      if (entree && !entreeAVoir_) break;
      entreeSeule_ = entree;
      fini_ = false;
      vue_ = false;
      garder_ = false;
      // A form that stays open (the main window, the care sheet) is driven where it stands.
      for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == nom_ && w->isVisible() && FormeConventions(w) == w) {
          vue_ = garder_ = true;
          cible_ = w;
          QTimer::singleShot(0, w, [this] { conduire(); });
        }
      if (!garder_) {
        try {
          o.ouvrir(p_);
        } catch (const Erreur& e) {
          faute(QStringLiteral("erreur à l'ouverture : ") + e.description());
          fini_ = true;
        } catch (const std::exception& e) {
          faute(QStringLiteral("erreur à l'ouverture : ") + QString::fromUtf8(e.what()));
          fini_ = true;
        }
      }
      if (!Attendre([this] { return fini_; }, 20)) {
        faute(vue_ ? QStringLiteral("la visite ne finit pas") : QStringLiteral("la fenêtre ne s'ouvre pas"));
        if (cible_) Fermer(cible_);
        QApplication::processEvents();
        break;
      }
    }
    visitees.insert(nom_);
    cible_ = nullptr;
  }

  QStringList fautes;
  std::set<QString> visitees;

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override {
    if (e->type() != QEvent::Show || !objet->isWidgetType() || vue_) return false;
    auto* w = static_cast<QWidget*>(objet);
    if (w->objectName() != nom_ || !FormeConventions(w) || FormeConventions(w) != w) return false;
    vue_ = true;
    cible_ = w;
    // The PIN window is the walk's, not the answerer's.
    w->setProperty("repondu", true);
    QTimer::singleShot(50, this, [this] { conduire(); });
    return false;
  }

 private:
  void faute(const QString& texte) { fautes << nom_ + QStringLiteral(" : ") + texte; }

  // The widgets of the form named by a list of its row (an array by its name).
  QList<QWidget*> Nommes(QWidget* f, const QString& nom) {
    QList<QWidget*> r;
    for (QWidget* w : f->findChildren<QWidget*>())
      if (FormeConventions(w) == f && (w->objectName() == nom || w->objectName().startsWith(nom + u'(')))
        r << w;
    return r;
  }

  void conduire() {
    QPointer<QWidget> f = cible_;
    if (!f) {
      fini_ = true;
      return;
    }
    const ConventionsFenetre& c = *ConventionsDe(nom_);
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f, 500)) QApplication::processEvents();
    if (!entreeSeule_) verifier(f, c);
    if (f && f->isVisible() && !entreeSeule_) echap(f, c);
    if (f && f->isVisible()) {
      entree(f, c);
      entreeAVoir_ = false;
    } else if (!entreeSeule_) {
      entreeAVoir_ = true;
    }
    if (f && f->isVisible() && !garder_) Fermer(f);
    QApplication::processEvents();
    fini_ = true;
  }

  void verifier(QPointer<QWidget> f, const ConventionsFenetre& c) {
    // Whole on the screen.
    const QRect zone = f->screen()->availableGeometry();
    if (!zone.contains(f->frameGeometry()))
      faute(QStringLiteral("dépasse l'écran (%1,%2 %3×%4 sur %5×%6)")
                .arg(f->frameGeometry().x()).arg(f->frameGeometry().y()).arg(f->frameGeometry().width())
                .arg(f->frameGeometry().height()).arg(zone.width()).arg(zone.height()));
    // Every name of the row is a control of the window.
    for (const char* liste : {c.combos, c.selection, c.lignes, c.onglets})
      for (const QString& n : NomsConventions(liste))
        if (Nommes(f, n).isEmpty()) faute(QStringLiteral("pas de contrôle %1").arg(n));
    for (const char* b : {c.defaut, c.echap})
      if (*b && QLatin1String(b) != QLatin1String(kEchapFerme) && Nommes(f, QString::fromLatin1(b)).isEmpty())
        faute(QStringLiteral("pas de bouton %1").arg(QLatin1String(b)));
    // The default button and no other.
    for (QPushButton* b : f->findChildren<QPushButton*>())
      if (FormeConventions(b) == f && b->isDefault() != (*c.defaut && b->objectName() == QLatin1String(c.defaut)))
        faute(QStringLiteral("%1 « %2 » %3 le bouton par défaut")
                  .arg(b->objectName(), b->text(), b->isDefault() ? "est" : "n'est pas"));
    // The combos typed into and no other.
    for (QComboBox* b : f->findChildren<QComboBox*>())
      if (FormeConventions(b) == f && b->isEditable() != NommeDans(c.combos, b->objectName()))
        faute(QStringLiteral("la liste %1 %2 la saisie").arg(b->objectName(), b->isEditable() ? "prend" : "ne prend pas"));
    // What is typed into a combo that takes typing shows in it.
    for (const QString& n : NomsConventions(c.combos))
      for (QWidget* w : Nommes(f, n)) {
        auto* b = qobject_cast<QComboBox*>(w);
        if (!f || !b || !b->isVisible() || !b->isEnabled() || !b->lineEdit() || b->lineEdit()->isReadOnly()) continue;
        b->lineEdit()->setFocus();
        b->lineEdit()->end(false);
        const QString avant = b->currentText();
        QTest::keyClicks(b->lineEdit(), QStringLiteral("Ab"));
        QApplication::processEvents();
        if (!f) return;
        if (b->currentText() == avant) faute(QStringLiteral("la frappe dans %1 ne s'y voit pas").arg(b->objectName()));
      }
    // A click into a box selected on entry selects its whole text.
    for (const QString& n : NomsConventions(c.selection))
      for (QWidget* w : Nommes(f, n)) {
        auto* e = qobject_cast<QLineEdit*>(w);
        if (!e || !e->isVisible() || !e->isEnabled() || !f) continue;
        if (e->text().isEmpty()) e->setText(QStringLiteral("12"));
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() / 2, e->height() / 2));
        QApplication::processEvents();
        if (f && e->hasFocus() && e->selectedText() != e->text())
          faute(QStringLiteral("un clic dans %1 ne sélectionne pas son texte").arg(e->objectName()));
      }
    // Down in a list moves the row its commands act on, shown selected.
    for (const QString& n : NomsConventions(c.lignes))
      for (QWidget* w : Nommes(f, n)) {
        auto* v = qobject_cast<QAbstractItemView*>(w);
        if (!f || !v || !v->isVisible() || !v->isEnabled() || !v->model() || v->model()->rowCount() < 2 ||
            v->focusPolicy() == Qt::NoFocus || v->selectionMode() == QAbstractItemView::NoSelection)
          continue;
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, 0));
        QTest::keyClick(v, Qt::Key_Down);
        QApplication::processEvents();
        if (!f) return;
        if (v->currentIndex().row() != 1 || !v->selectionModel()->isSelected(v->currentIndex().siblingAtColumn(0)))
          faute(QStringLiteral("Bas dans %1 ne choisit pas la ligne suivante").arg(n));
      }
    // The arrow keys change the tab, and the tab stays.
    for (const QString& n : NomsConventions(c.onglets))
      for (QWidget* w : Nommes(f, n)) {
        auto* barre = qobject_cast<QTabBar*>(w);
        if (auto* t = qobject_cast<QTabWidget*>(w)) barre = t->tabBar();
        if (!f || !barre || !barre->isVisible() || barre->count() < 2) continue;
        const int avant = barre->currentIndex();
        barre->setFocus();
        QTest::keyClick(barre, avant + 1 < barre->count() ? Qt::Key_Right : Qt::Key_Left);
        QTest::qWait(300);
        if (!f) return;
        if (barre->currentIndex() == avant) faute(QStringLiteral("les flèches ne changent pas l'onglet de %1").arg(n));
      }
  }

  // The buttons of the form clicked while `f` runs.
  QStringList Cliques(QWidget* forme, const std::function<void()>& action) {
    auto cliques = std::make_shared<QStringList>();
    QList<QMetaObject::Connection> liens;
    for (QPushButton* b : forme->findChildren<QPushButton*>())
      if (FormeConventions(b) == forme)
        liens << connect(b, &QPushButton::clicked, this, [cliques, n = b->objectName()] { *cliques << n; });
    action();
    for (const auto& l : liens) disconnect(l);
    return *cliques;
  }

  static bool Actif(QWidget* f, const char* nom) {
    for (QPushButton* b : f->findChildren<QPushButton*>())
      if (FormeConventions(b) == f && b->objectName() == QLatin1String(nom)) return b->isVisible() && b->isEnabled();
    return false;
  }

  // The key pressed on the form: it clicks the button named (none where "").
  void presser(QPointer<QWidget> f, Qt::Key touche, const char* bouton, const QString& nom) {
    const bool actif = *bouton && Actif(f, bouton);
    const QStringList cliques = Cliques(f, [&] {
      QTest::keyClick(f, touche);
      QApplication::processEvents();
    });
    const QStringList attendus = actif ? QStringList{QString::fromLatin1(bouton)} : QStringList{};
    if (cliques.mid(0, 1) != attendus)
      faute(QStringLiteral("%1 presse « %2 » où la fenêtre veut « %3 »").arg(nom, cliques.join(u','), attendus.join(u',')));
  }

  void echap(QPointer<QWidget> f, const ConventionsFenetre& c) {
    const bool ferme = QLatin1String(c.echap) == QLatin1String(kEchapFerme);
    presser(f, Qt::Key_Escape, ferme ? "" : c.echap, QStringLiteral("Échap"));
    if (ferme && f && f->isVisible()) faute(QStringLiteral("Échap ne ferme pas la fenêtre"));
    if (!*c.echap && !f) faute(QStringLiteral("Échap ferme la fenêtre"));
  }

  void entree(QPointer<QWidget> f, const ConventionsFenetre& c) {
    presser(f, Qt::Key_Return, c.defaut, QStringLiteral("Entrée"));
  }

  ProgrammeDemo& p_;
  QString nom_;
  QPointer<QWidget> cible_;
  bool vue_ = false, fini_ = false, entreeSeule_ = false, entreeAVoir_ = false, garder_ = false;
};

// The program's menu entry `nom`, chosen.
inline std::function<void(ProgrammeDemo&)> ParMenu(const char* nom) {
  return [nom](ProgrammeDemo& p) {
    QAction* a = p.frm->menu().entree(QString::fromLatin1(nom));
    if (a && a->isEnabled()) a->trigger();
  };
}

}  // namespace velorand::essai
