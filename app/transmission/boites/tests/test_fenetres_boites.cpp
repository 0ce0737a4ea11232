// The mailbox windows under the offscreen platform on SQLite: the geometry
// the two mailboxes share, the sizes snapping to their minimums, the column
// widths, the processing-errors list opened for one lot by the outgoing
// mailbox and for one invoice by its description, the follow-up dialog, the
// printed list (PDF read back with pdftotext, and the text-file mode line by
// line), the outgoing mailbox's default selections, and its run (its own
// dial-up countdown, the log window, the news).
#include "boites_test.h"

#include "common/fenetre_journal.h"
#include "common/journal.h"
#include "common/texte_ansi.h"
#include "invoice/fenetres/freedit.h"
#include "invoice/fenetres/frmmessage.h"
#include "printing/fenetres/feuille_papier_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/fenetres/param_selections.h"
#include "transmission/messagerie/fenetres/fenetre_actualites.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace velorand::transmission::boites::test {
namespace {

// Returns the one QApplication of the process, reusing an instance that already exists. Qt keeps
// references to argc and argv for the life of the application, hence their static storage, and the
// object is never deleted here.
QApplication& Appli() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// The tests run on the data prepared by AvecBoites, with real window objects on top. Questions are
// answered beforehand through boites_.repondre, so an answer queued too late or in the wrong order
// changes the branch taken. SetUp creates the application first, because Qt aborts when a QWidget
// is built without one.
class Fenetres : public AvecBoites {
 protected:
  void SetUp() override {
    Appli();
    AvecBoites::SetUp();
  }
};

// One mailbox writes the size and the other reads it through the ini file, in twips: 700 pixels
// are stored as 700 * TwipsParPixel under the inbox section, although the outgoing mailbox was the
// one closed. Its column widths go under its own section.
TEST_P(Fenetres, LesDeuxCorbeillesPartagentLeurPlace) {
  {
    OutBox f(*ctx_);
    f.resize(700, 400);
    f.move(30, 45);
    f.grille->setColumnWidth(0, 50);
    f.close();
  }
  EXPECT_EQ(LireEntier(ctx_->fichierinilocal, "inbox", "width", 0), 700 * TwipsParPixel);
  EXPECT_EQ(LireEntier(ctx_->fichierinilocal, "outbox", "col1width", 0), 50 * TwipsParPixel);
  EXPECT_EQ(LireEntier(ctx_->fichierinilocal, "outbox", "width", -1), -1);
  InBox arrivee(*ctx_);
  EXPECT_EQ(arrivee.size(), QSize(700, 400));
  // Smaller than the minimum: the window keeps 9400 x 4140 twips.
  arrivee.resize(100, 100);
  EXPECT_EQ(arrivee.size(), QSize(LargeurMinimale / TwipsParPixel, HauteurMinimale / TwipsParPixel));
  EXPECT_EQ(arrivee.grille->columnWidth(6), 8670 / TwipsParPixel);
}

// Both lots are refused. The second error belongs to the other lot but carries this lot's number
// in ERSP_NO_LOT_TRANS: a list opened on the internal number alone must leave it out and still
// show the first error, which is already marked treated.
TEST_P(Fenetres, LaCorbeilleDepartOuvreLesErreursDuLot) {
  const qint32 lot = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_NOM_PRAT", "DUPONT"}});
  const qint32 autre = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_ARL_NO_LOT", 77}});
  Erreur({{"ERSP_NO_LOT", QString::number(lot)}, {"ERSP_CORRIGEE", -1}, {"ERSP_LIBELLE", "traitée"},
          {"ERSP_DATE_RSP", Date(2026, 4, 2)}});
  Erreur({{"ERSP_NO_LOT", QString::number(autre)}, {"ERSP_NO_LOT_TRANS", QString::number(lot)}, {"ERSP_LIBELLE", "autre"},
          {"ERSP_DATE_RSP", Date(2026, 4, 2)}});
  OutBox f(*ctx_);
  f.CkLot[4]->setChecked(true);
  // bRecharger asks the next Tick to reload the list, and Rafraichir then copies the model into
  // the widgets. The grid read before both steps would still show the old rows.
  f.modele().bRecharger = true;
  f.controleur().Tick();
  f.Rafraichir();
  ASSERT_EQ(f.grille->rowCount(), 2);
  // ClicListe counts rows from 1, so this is grid row 0. The button states change in the model,
  // and a second Rafraichir carries them to the buttons.
  f.controleur().ClicListe(1);
  f.Rafraichir();
  EXPECT_TRUE(f.boutons[QStringLiteral("bVisuErreur")]->isEnabled());
  EXPECT_EQ(f.boutons[QStringLiteral("BtnAccepter")]->text(), QStringLiteral("A traiter manuellement"));
  QStringList vues;
  // This hook takes the place of the window the button would open. It builds the list without
  // exec(), so click() returns without a dialog to close.
  f.voisins().ouvrirErreursLot = [&](qint32 l) {
    ErreursTrans e(*ctx_, &f);
    // The filters go into the model before LoadErreur, which queries with them. CKNCORN false lets
    // treated errors through, and NoLotInterneUniquement restricts the search to the internal lot
    // number.
    e.modele().CKNCORN = false;
    e.modele().NoLotInterneUniquement = true;
    e.modele().cLot = QString::number(l);
    e.controleur().LoadErreur();
    e.AppliquerFiltres();
    for (int r = 0; r < e.grille->rowCount(); ++r) vues << e.grille->item(r, 2)->text();
    EXPECT_FALSE(e.CKNCORN->isChecked());
    EXPECT_EQ(e.cLot->text(), QString::number(lot));
  };
  f.boutons[QStringLiteral("bVisuErreur")]->click();
  EXPECT_EQ(vues, QStringList{QStringLiteral("traitée")});
}

// An insurer's long reason stands whole in its cell, wrapped on as many lines as it needs.
TEST_P(Fenetres, LaRaisonDUneErreurEstEntiere) {
  const QString raison = QStringLiteral("Lot refusé : code 100 - le fichier reçu ne respecte pas la norme d'échange, "
                                        "corrigez puis transmettez le lot à nouveau");
  Erreur({{"ERSP_NO_LOT", "3"}, {"ERSP_LIBELLE", raison}, {"ERSP_DATE_RSP", Date(2026, 4, 7)}});
  ErreursTrans e(*ctx_);
  e.show();
  QApplication::processEvents();
  ASSERT_EQ(e.grille->rowCount(), 1);
  // The item's text margin, as the view's style draws it.
  const int marge = e.grille->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, e.grille) + 1;
  // The cell loses the margin on its left and right only. boundingRect then wraps the reason in
  // that same width and returns the height the text needs, which must not exceed the height of the
  // row.
  const QRect cellule = e.grille->visualRect(e.grille->model()->index(0, 2)).adjusted(marge, 0, -marge, 0);
  const QRect texte = e.grille->fontMetrics().boundingRect(cellule, Qt::TextWordWrap, raison);
  EXPECT_LE(texte.height(), cellule.height()) << e.grille->rowHeight(0);
}

// SuiviErreur is given a function that plays the user on the dialog, so no timer has to feed a
// modal loop. The first pass saves a correction and a remark; the second changes the remark and
// cancels.
TEST_P(Fenetres, LeSuiviDUneErreurDansSaFenetre) {
  Erreur({{"ERSP_NO_LOT", "3"}, {"ERSP_LIBELLE", "Rejet"}, {"ERSP_DATE_RSP", Date(2026, 4, 7)}});
  ErreursTrans e(*ctx_);
  ASSERT_EQ(e.grille->rowCount(), 1);
  e.grille->cellClicked(0, 1);
  EXPECT_TRUE(e.bCorrection->isEnabled());
  e.SuiviErreur([](QDialog& d) {
    auto& c = static_cast<ErreurCorrection&>(d);
    EXPECT_FALSE(c.Command3->isVisible());
    c.cCorr->click();
    c.cComm->setPlainText(QStringLiteral("appelé la caisse"));
    c.Command1->click();
  });
  EXPECT_EQ(e.grille->item(0, 3)->text(), QStringLiteral("Oui"));
  EXPECT_EQ(e.grille->item(0, 5)->text(), QStringLiteral("appelé la caisse"));
  EXPECT_EQ(Valeur(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP")), QStringLiteral("appelé la caisse"));
  // Annuler after a change writes nothing.
  e.SuiviErreur([](QDialog& d) {
    auto& c = static_cast<ErreurCorrection&>(d);
    c.cComm->setPlainText(QStringLiteral("autre"));
    c.Command2->click();
  });
  EXPECT_EQ(Valeur(QStringLiteral("SELECT ERSP_REMARQUES FROM ERREURS_RSP")), QStringLiteral("appelé la caisse"));
  EXPECT_EQ(e.grille->item(0, 5)->text(), QStringLiteral("appelé la caisse"));
}

// The list goes through three outputs: a text file with both rows, the printer replaced by a PDF,
// and a text file with a selection. The grid g is taken once, so the two text files start from the
// same columns and rows.
TEST_P(Fenetres, LaListeImprimee) {
  Erreur({{"ERSP_NO_LOT", "12"}, {"ERSP_NO_FSE", 56}, {"ERSP_LIBELLE", "Assuré inconnu de la caisse"},
          {"ERSP_DATE_RSP", Date(2026, 4, 7, 14, 30)}});
  Erreur({{"ERSP_NOM_FICHIER", "VIR0001"}, {"ERSP_LIBELLE", "Virus"}, {"ERSP_DATE_RSP", Date(2026, 4, 6)}});
  ErreursTrans e(*ctx_);
  const printing::GrilleImpression g = e.GrilleImpression();
  const QString fichier = QString::fromStdString(ws_.path("liste.txt"));
  printing::ImprimerGrille(*ctx_, g, QStringLiteral("Liste erreurs de traitement"), QDateTime(QDate(2026, 4, 20), QTime(9, 0)),
                           ctx_->fichierinilocal, printing::ModeImpression::Fichier, {nullptr, {}, fichier});
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lignes = depuisAnsi(f.readAll()).split(QStringLiteral("\r\n"));
  // Cells are cut or padded to the width of their heading plus one blank: under "Erreur", 6
  // characters, "Assuré inconnu de la caisse" becomes "Assuré" and "Virus" gets one more blank.
  // The title is padded to 70 characters, and the empty last string comes from the final line
  // break.
  EXPECT_EQ(lignes, (QStringList{
                        QStringLiteral("20/04/2026        ") + QStringLiteral("Liste erreurs de traitement").leftJustified(70) +
                            QStringLiteral("     Page : 1"),
                        QStringLiteral("N°Lot[Fact] Date erreur Erreur Corrigée Date correction Remarques Signalée le "),
                        QStringLiteral("12/? [56]   07/04/2026  Assuré Non                                            "),
                        QStringLiteral("(Virus)     06/04/2026  Virus  Non                                            "),
                        QString()}));
  // "Imprimer la liste": the printer choice, then the printer (a PDF file here), read back.
  const QString pdf = QString::fromStdString(ws_.path("liste.pdf"));
  // ImprimerListe blocks in the printer choice, so the click is queued beforehand. The zero timer
  // fires once that dialog's event loop runs, and Command1 accepts the choice.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<printing::FrmChoixImprimante*>(w); c && c->isVisible()) c->Command1->click();
  });
  e.ImprimerListe(printing::ModeImpression::Imprimante, pdf);
  QProcess p;
  // The final dash sends the text to standard output, and -layout keeps the columns side by side.
  // If pdftotext can't be started, waitForFinished returns false and the test stops there.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texte = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(texte.contains(QStringLiteral("Liste erreurs de traitement"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("12/? [56]"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("Page :"))) << texte.toStdString();
  // "Annuler" prints nothing.
  QFile::remove(pdf);
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<printing::FrmChoixImprimante*>(w); c && c->isVisible()) c->Command2->click();
  });
  e.ImprimerListe(printing::ModeImpression::Imprimante, pdf);
  EXPECT_FALSE(QFile::exists(pdf));
  // The selection prints only the marked rows.
  printing::ImprimerSelectionGrille(*ctx_, g, QStringLiteral("Sélection"), QString(), ctx_->fichierinilocal,
                                    printing::ModeImpression::Fichier, {false, true}, {nullptr, {}, fichier});
  f.close();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList selection = depuisAnsi(f.readAll()).split(QStringLiteral("\r\n"));
  // Four parts: the title line, the headings, the one marked row and the empty string after the
  // last line break. The flags {false, true} drop the first row.
  ASSERT_EQ(selection.size(), 4);
  // No date was given, so its place stays blank: 10 characters of date and 8 of spacing make the
  // 18 blanks before the title.
  EXPECT_TRUE(selection[0].startsWith(QString(18, u' ') + QStringLiteral("Sélection")));
  EXPECT_TRUE(selection[2].startsWith(QStringLiteral("(Virus)")));
}

// The whole chain runs inside AfficherTexteFacture, which blocks: the description opens, its error
// button is clicked, it closes, and the list opens in its turn. Two queued steps play the user,
// and the results are checked after the call returns. The second invoice of the same lot shows
// that the list is filtered by invoice.
TEST_P(Fenetres, LaDescriptionOuvreLesErreursDeSaFacture) {
  Erreur({{"ERSP_NO_LOT", "12"}, {"ERSP_NO_FSE", 56}, {"ERSP_LIBELLE", "Assuré inconnu"}, {"ERSP_CORRIGEE", -1},
          {"ERSP_DATE_RSP", Date(2026, 4, 7)}});
  Erreur({{"ERSP_NO_LOT", "12"}, {"ERSP_NO_FSE", 57}, {"ERSP_LIBELLE", "Autre facture"}, {"ERSP_DATE_RSP", Date(2026, 4, 7)}});
  ctx_->services.facturation.listeErreurs = &AfficherErreursFacture;
  ctx_->factures.nofseaffichee = QStringLiteral("56");
  ctx_->factures.erreursnontraitees = false;
  QStringList vues;
  QString filtre;
  // The starting values are the opposite of the expected ones, so a step that never ran can't pass
  // for a success.
  bool nonTraitees = true, descriptionOuverte = true, vue = false;
  int essais = 0;
  // The list shows once the description is gone; each step polls, bounded.
  std::function<void()> liste = [&] {
    auto* e = qobject_cast<ErreursTrans*>(QApplication::activeModalWidget());
    if (!e) {
      // Polling every 10 ms with at most 200 tries bounds the wait to about two seconds. On the
      // last try the modal window in the way is closed, so that the blocking call can return and
      // ASSERT_TRUE(vue) reports the failure.
      if (++essais < 200) QTimer::singleShot(10, liste);
      else if (QWidget* w = QApplication::activeModalWidget()) w->close();
      return;
    }
    vue = true;
    descriptionOuverte = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<invoice::FrmMessage*>(w) && w->isVisible()) descriptionOuverte = true;
    e->controleur().Tick();
    e->Rafraichir();
    filtre = e->cFSE->text();
    nonTraitees = e->CKNCORN->isChecked();
    for (int r = 0; r < e->grille->rowCount(); ++r) vues << e->grille->item(r, 2)->text();
    e->reject();
  };
  // Queued before the blocking call, this runs once the description is the active modal window.
  // The captures by reference hold because the locals live until the test ends.
  QTimer::singleShot(0, [&] {
    auto* m = qobject_cast<invoice::FrmMessage*>(QApplication::activeModalWidget());
    if (!m) return;
    m->Cmderreur->click();
    QTimer::singleShot(0, liste);
  });
  invoice::AfficherTexteFacture(*ctx_, QStringLiteral("Patient"), QStringLiteral("   Actes de la facture  56"), true);
  ASSERT_TRUE(vue);
  EXPECT_FALSE(descriptionOuverte);
  EXPECT_EQ(filtre, QStringLiteral("56"));
  EXPECT_FALSE(nonTraitees);  // the invoice's error is treated: every error listed
  EXPECT_EQ(vues, QStringList{QStringLiteral("Assuré inconnu")});
}

// A right click on a lot box opens the default selections. The first pass edits and saves them,
// the second restores the installation defaults, and both must reach the ini file and the boxes of
// the open mailbox.
TEST_P(Fenetres, LesSelectionsParDefautDeLaCorbeilleDepart) {
  OutBox f(*ctx_);
  auto clicDroit = [&](QCheckBox* c) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), c->mapToGlobal(QPointF(2, 2)), Qt::RightButton, Qt::RightButton,
                  Qt::NoModifier);
    QApplication::sendEvent(c, &e);
  };
  f.voisins().ouvrirParamSelections = [&] {
    ParamSelections p(*ctx_, 4, &f);
    EXPECT_EQ(p.cadrePdT, nullptr);
    EXPECT_EQ(p.cadreTLA, nullptr);
    ASSERT_NE(p.cadreOutBox, nullptr);
    QList<bool> cases;
    for (QCheckBox* c : p.casesOutBox) cases << c->isChecked();
    EXPECT_EQ(cases, (QList<bool>{true, true, true, false, false}));
    p.casesOutBox[0]->setChecked(false);
    p.casesOutBox[4]->setChecked(true);
    p.Enregistrer->click();
  };
  clicDroit(f.CkLot[2]);
  QStringList cles;
  // The ini keys count from 1 while the boxes count from 0: unticking box 0 writes Check1Def as 0
  // and ticking box 4 writes Check5Def as 1, which gives 0, 1, 1, 0, 1.
  for (int i = 1; i <= 5; ++i)
    cles << LireTexte(ctx_->fichierinilocal, "outbox", QByteArray("Check" + QByteArray::number(i) + "Def").constData());
  EXPECT_EQ(cles, (QStringList{"0", "1", "1", "0", "1"}));
  EXPECT_FALSE(f.CkLot[0]->isChecked());
  EXPECT_TRUE(f.CkLot[4]->isChecked());
  EXPECT_TRUE(f.modele().bRecharger);
  // Back to the installation defaults: the keys emptied read as the defaults.
  f.voisins().ouvrirParamSelections = [&] {
    ParamSelections p(*ctx_, 4, &f);
    boites_.repondre(Dialogues::Oui);
    p.Standard->click();
  };
  clicDroit(f.CkLot[0]);
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "outbox", "Check5Def", QStringLiteral("absente")), QString());
  EXPECT_TRUE(f.CkLot[0]->isChecked());
  EXPECT_FALSE(f.CkLot[4]->isChecked());
}

// The program's mail side with a leg of the test's own.
class MessagerieEssai : public MessagerieBoitesFenetres {
 public:
  using MessagerieBoitesFenetres::MessagerieBoitesFenetres;
  // Takes the place of the mail exchange: the transfer does nothing but run pendant, which lets
  // the test look at the windows in the middle of a run.
  struct Jambe : JambeMessagerie {
    std::function<void(ContexteApplication&)> pendant;
    void Transferer(ContexteApplication& ctx, int, bool, CompteursRun&) override {
      if (pendant) pendant(ctx);
    }
  };
  JambeMessagerie& jambe() override { return jambe_; }
  void AfficherActualites(QWidget* parent) override {
    ++actualites;
    MessagerieBoitesFenetres::AfficherActualites(parent);
  }
  Jambe jambe_;
  int actualites = 0;
};

// The click runs the whole transmission before it returns: the countdown, the leg, the log and the
// news. What must hold only during the run is noted by the pendant hook; the rest is checked
// afterwards.
TEST_P(Fenetres, LaCorbeilleDepartTransmetAvecSaMinuterieEtLeJournal) {
  const QString& ini = ctx_->fichierinilocal;
  struct Reglage {
    const char *section, *cle, *valeur;
  };
  const Reglage reglages[] = {{"ParamEnv", "posteenvoi", "1"},   {"ParamEnv", "protocole", "2"},
                              {"ParamEnv", "RASconnexion", "1"}, {"ParamEnv", "attenteconnexion", "1"},
                              {"options", "logfenetre", "1"},    {"general", "encoursagrement", "1"}};
  for (const Reglage& r : reglages) EcrireTexte(ini, r.section, r.cle, QString::fromLatin1(r.valeur));
  MessagerieEssai courrier(*ctx_);
  QTimer principale;  // the main window's countdown: never the outgoing mailbox's
  principale.setInterval(1000);
  OuverturesBoites o;
  o.messagerie = &courrier;
  o.timerconnexion = &principale;
  OutBox f(*ctx_, o);
  f.show();
  int ticks = 0;
  QObject::connect(f.Timerconnexion, &QTimer::timeout, [&] { ++ticks; });
  bool cachee = false, journalVisible = false;
  QString journal;
  courrier.jambe_.pendant = [&](ContexteApplication& c) {
    EcrireJournal(c, QStringLiteral("Echange avec la messagerie"));
    cachee = !f.isVisible();
    // The log window is recognised by its type; with another mirror, or none, journalVisible stays
    // false and the expectation fails.
    if (auto* j = dynamic_cast<FenetreJournal*>(c.miroirJournal)) {
      journal = j->texte();
      journalVisible = j->isVisible();
    }
  };
  boites_.repondre(Dialogues::Oui);
  f.boutons[QStringLiteral("bEnvoyer")]->click();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(principale.isActive());
  EXPECT_TRUE(cachee);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(journalVisible);
  EXPECT_TRUE(journal.contains(QStringLiteral("Début de la transmission"))) << journal.toStdString();
  EXPECT_TRUE(journal.contains(QStringLiteral("Echange avec la messagerie"))) << journal.toStdString();
  EXPECT_GE(courrier.actualites, 1);
  int fenetresActualites = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<messagerie::FenetreActualites*>(w)) ++fenetresActualites;
  // However many times the news were asked for, at most one window may remain.
  EXPECT_LE(fenetresActualites, 1);
}

// The manual processing of a refused lot, Yes to print: the duplicate of its
// invoice, printed by the program's copy (here into a PDF file).
TEST_P(Fenetres, LeTraitementManuelImprimeLeDuplicata) {
  const qint32 lot = Lot({{"ENV_ETAT", 7}});
  const qint32 facture = Facture({{"SDES_NO_LOT", lot}, {"SDES_NOMPATIENT", "DUPONT"}, {"SDES_TYPE_FACTURE", 1}});
  bd().executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, 0, ?)"),
                {facture, QByteArray("001610<#F>0001<#F>202604150000<#F><#F>C<#F><#F>2650<#F><#F>100<#F>1<#F>")});
  const QString pdf = QString::fromStdString(ws_.path("duplicata.pdf"));
  EcrireTexte(QString::fromStdString(ws_.path("etc/velorand.ini")), "fse01", "c1", QStringLiteral("1500,3000"));
  // This service still calls the program's own copy routine but settles the printer choice in
  // code: choix returns true, and printing goes on into the PDF. The path is captured by value,
  // since the service stays set in the context after this statement.
  ctx_->services.facturation.impressionCopie = ([pdf](ContexteApplication& c, qint64 code, const invoice::ChoixImprimante&,
                                            QWidget* parent) {
    printing::OptionsFeuille o;
    o.parent = parent;
    o.choix = [pdf](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
      return true;
    };
    printing::ImprimerCopieFSE(c, nullptr, code, o);
  });
  OutBox f(*ctx_);
  // The first three boxes alone would leave out a lot in state 7; with the boxes all ticked it is
  // listed.
  for (QCheckBox* c : f.CkLot) c->setChecked(true);
  f.modele().bRecharger = true;
  f.controleur().Tick();
  f.Rafraichir();
  ASSERT_EQ(f.grille->rowCount(), 1);
  f.controleur().ClicListe(1);
  ASSERT_NE(f.controleur().LotSelectionne(), nullptr);
  boites_.repondre(Dialogues::Oui);  // the lot
  boites_.repondre(Dialogues::Oui);  // its invoice
  f.controleur().TraitementManuel();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texte = QString::fromUtf8(p.readAllStandardOutput());
  // This workspace's copy layout places no item: the copy's words lie over one another, the title's among them.
  for (const char* mot : {"Duplicata", "Feuille", "électronique"})
    EXPECT_TRUE(texte.contains(QString::fromUtf8(mot))) << mot << ' ' << Questions().join('|').toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("DUPONT"))) << texte.toStdString();
  EXPECT_FALSE(ctx_->factures.copieencours);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Fenetres, ::testing::Values(data::Moteur::SQLite), data::test::nomMoteur);

}  // namespace
}  // namespace velorand::transmission::boites::test
