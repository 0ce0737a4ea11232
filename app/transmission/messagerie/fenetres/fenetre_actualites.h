#pragma once
// The news window frmalerte "Actualités": the week's page of the maker's
// site ([actualites] adresse, none by default) fetched over HTTP into a text
// browser, until the user dismisses that week's page or every page. It
// decides by itself whether it has something to show: when it has not (news
// switched off, the week already seen, no address, no page for the week) it
// unloads itself, without a word, whoever opened it.

#include <QDate>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace velorand::transmission::messagerie {

class FenetreActualites : public QWidget {
  Q_OBJECT
 public:
  // `ini`: the main INI. `jour`: today (tests give another day). The window
  // deletes itself when it closes.
  explicit FenetreActualites(const QString& ini, const QDate& jour = QDate::currentDate(), QWidget* parent = nullptr);
  ~FenetreActualites() override;

  // Load: reads the settings and starts the fetch, or arms the self-unload.
  // `afficher`: show the window at once (the callers that show it); false:
  // it becomes visible only when the page has loaded (the start-up path).
  void Charger(bool afficher);

  // Timeraffichage of the callers that enable it (the transmission run).
  QTimer* Timeraffichage() const { return timerAffichage_; }

  QTextBrowser* navigateur() const { return navigateur_; }
  QCheckBox* Check1() const { return check1_; }
  QCheckBox* Check2() const { return check2_; }
  QPushButton* Command1() const { return command1_; }
  QLabel* Label1() const { return label1_; }

  // The longest page taken: a larger answer is not shown.
  static constexpr qint64 kTailleMaxPage = 1024 * 1024;

 signals:
  void pageChargee();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fermer();
  void Decharger();
  void NavigationTerminee(QNetworkReply* reponse);

  QString ini_;
  QDate jour_;
  QTextBrowser* navigateur_;
  QLabel* label1_;
  QCheckBox* check1_;
  QCheckBox* check2_;
  QPushButton* command1_;
  QTimer* timerAffichage_;
  QTimer* timerUnload_;
  QNetworkAccessManager* reseau_ = nullptr;
  QPointer<QNetworkReply> reponse_;
  bool pageVisible_ = false;
};

// Shows the news window modeless (the main window's menu "Consulter les
// actualités", after a run started from the main window or OutBox): it
// unloads itself when it has nothing to show.
void AfficherActualites(const QString& ini, QWidget* parent);
// The start-up path: loads the window hidden after `ms`; it shows when the week's page has loaded.
void ChargerActualitesPlusTard(const QString& ini, QWidget* parent, int ms);

}  // namespace velorand::transmission::messagerie
