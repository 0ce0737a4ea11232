// frmAbout under the offscreen platform: the report built once the box is
// shown, the code word on OK, the Ctrl+F12 switch, the save commands and the
// opening of what a line names.
#include "velorand_dossiers.h"
#include "poste_sesam.h"

#include "common/bureau.h"
#include "common/tests/bureau_note.h"
#include "settings/fenetres/frmabout.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

// A workstation with the about box already shown and its report built. The desktop, the file
// dialog and the quit action are replaced by members that record what was asked, so each test
// reads the effects there.
class APropos : public PosteSesam {
 protected:
  APropos() {
    // A current practitioner with a billing number: the report asks nothing.
    b->executer(QStringLiteral("insert into praticien (idps, nomps, noidentfac, cleidentfac) values (7, 'DEMO', '99100001', '9')"));
    // The practitioner inserted above must be made current before the box is shown, since the
    // report is built from this context.
    ctx.cartes.praticien.idpscourant = 7;
    ctx.bureau = &bureau;
    // Quitting only adds to a counter, so the test process goes on and can count the requests.
    fenetre = std::make_unique<FrmAbout>(ctx, nullptr, [this] { ++quitter; });
    // Stands for the file dialog: it notes its four arguments joined by bars and answers with
    // choix, where an empty string means cancelled.
    fenetre->choisirFichier = [this](const QString& titre, const QString& propose, const QString& filtre,
                                     const QString& dossier) {
      demandes << (titre + u'|' + propose + u'|' + filtre + u'|' + dossier);
      return choix;
    };
    fenetre->show();
    // The report comes once the timer has ticked; bounded wait.
    QElapsedTimer t;
    // Building the report depends on the event loop, so events are pumped until Timer1 stops, for
    // 20 seconds at most; without that the list could still be empty when a test starts.
    t.start();
    while (fenetre->Timer1->isActive() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // sendEvent delivers the key press straight to the widget, so its effects are visible on return,
  // with no need for focus.
  void taper(QWidget* w, int touche, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texte = {}) {
    QKeyEvent e(QEvent::KeyPress, touche, m, texte);
    QCoreApplication::sendEvent(w, &e);
  }
  // Types one character per event on the OK button. The key code is 0, so only the text of the
  // event can be recognised.
  void taperTexte(const QString& texte) {
    for (QChar c : texte) taper(fenetre->cmdOK, 0, Qt::NoModifier, QString(c));
  }
  QStringList liste() const {
    QStringList l;
    for (int i = 0; i < fenetre->List1->count(); ++i) l << fenetre->List1->item(i)->text();
    return l;
  }

  // Declared before fenetre, so it is destroyed after the window that reaches it through ctx.
  velorand::test::BureauNote bureau;
  std::unique_ptr<FrmAbout> fenetre;
  int quitter = 0;
  QStringList demandes;
  // Tests set it before clicking; left empty, each file dialog counts as cancelled.
  QString choix;
};

TEST_F(APropos, LeRapportEstConstruitUneFois) {
  EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("A propos de Velorand"));
  EXPECT_EQ(fenetre->lblTitle->text(), QStringLiteral("Velorand"));
  const QStringList l = liste();
  // Fatal, because the first line is read just after.
  ASSERT_GT(l.size(), 40);
  EXPECT_TRUE(l[0].startsWith(QStringLiteral("[STR] Velorand version ")));
  EXPECT_FALSE(fenetre->Timer1->isActive());
  QCoreApplication::processEvents();
  // With the timer stopped, another round of events must not add the report a second time.
  EXPECT_EQ(liste(), l);
}

TEST_F(APropos, MotCodeSurOK) {
  const int n = fenetre->List1->count();
  // The word is case-sensitive: capitals add nothing.
  taperTexte(QStringLiteral("PIVOLINE"));
  // A foreign letter in the middle breaks the sequence; the letters typed before and after it do
  // not join up.
  taperTexte(QStringLiteral("pivxoline"));
  EXPECT_EQ(fenetre->List1->count(), n);
  taperTexte(QStringLiteral("pivolinepivoline"));
  // Typing the word twice in a row adds two lines in all, the approval number being the last.
  ASSERT_EQ(fenetre->List1->count(), n + 2);
  EXPECT_EQ(liste().last(), QStringLiteral("[SYS] Numéro d'agrément : VLRX7K315608"));
}

TEST_F(APropos, BasculeDuModeTest) {
  // Three near misses come first: the right keys on the second line, then on the first line with
  // Shift added, then with F11. The switch needs the first line and exactly Ctrl+F12.
  fenetre->List1->setCurrentRow(1);
  taper(fenetre->List1, Qt::Key_F12, Qt::ControlModifier);
  fenetre->List1->setCurrentRow(0);
  taper(fenetre->List1, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  taper(fenetre->List1, Qt::Key_F11, Qt::ControlModifier);
  EXPECT_EQ(quitter, 0);
  EXPECT_TRUE(boites.questions().empty());
  // The marker as default value tells a key never written from one written empty.
  EXPECT_EQ(LireTexte(ini, "general", "encoursagrement", QStringLiteral("#absent")), QStringLiteral("#absent"));

  const QString orvosv = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  // The first line is still current from the attempts above, so only the keys change.
  taper(fenetre->List1, Qt::Key_F12, Qt::ControlModifier);
  EXPECT_EQ(quitter, 1);
  // The switch also closes the box, as the settings written take effect with the stop it
  // announces.
  EXPECT_FALSE(fenetre->isVisible());
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("IloveVelorand"));
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Passage en mode développement\r\nArrêt de Velorand"));
  EXPECT_EQ(LireTexte(ini, "general", "encoursagrement"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(ini, "general", "gestionparcours"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(ini, "RSS", "centretest"), QStringLiteral("349"));
  EXPECT_EQ(LireTexte(ini, "FORCAGE_DEBUG", "entete_fichier"), QStringLiteral("0"));
  EXPECT_EQ(LireTexte(orvosv, "Options", "DumpAll"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(orvosv, "Options", "DumpLast"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(orvosv, "Options", "repdll"), QString::fromStdString(velorand::testing::dossierSesam()));
  QFile journal(QString::fromStdString(b.espace().path("log/Velorand.log")));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // The log is written in a single-byte encoding, hence the é as E9.
  EXPECT_TRUE(journal.readAll().contains("Passage en mode d\xe9veloppement"));

  // Back to user mode from a new box.
  FrmAbout autre(ctx, nullptr, [this] { ++quitter; });
  // This box is not shown, so the test supplies the first line itself and calls the handler
  // directly.
  autre.List1->addItem(QStringLiteral("[STR] Velorand version"));
  autre.List1->setCurrentRow(0);
  autre.BasculeModeTest(Qt::Key_F12, Qt::ControlModifier);
  // Both boxes share the counter, so the second switch brings it to 2.
  EXPECT_EQ(quitter, 2);
  EXPECT_EQ(boites.questions()[1].texte, QStringLiteral("Passage en mode utilisateur\r\nArrêt de Velorand"));
  // The direction follows the state stored by the first switch: encoursagrement was 1 and returns
  // to 0.
  EXPECT_EQ(LireTexte(ini, "general", "encoursagrement"), QStringLiteral("0"));
  // Not every setting is undone: this one keeps the value written on the way to development mode.
  EXPECT_EQ(LireTexte(ini, "general", "gestionparcours"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(ini, "RSS", "test"), QStringLiteral("0"));
  EXPECT_EQ(LireTexte(orvosv, "Options", "DumpAll"), QStringLiteral("0"));
  EXPECT_EQ(LireTexte(orvosv, "Options", "DumpLast"), QStringLiteral("1"));  // kept in both directions
}

TEST_F(APropos, EnregistrementsEtAnnulation) {
  // Cancelled: nothing asked, nothing written.
  fenetre->Command3->click();
  ASSERT_EQ(demandes.size(), 1);
  // The filter holds a bar of its own, so the joined text has five parts for four arguments.
  EXPECT_EQ(demandes[0], QStringLiteral("Enregistrer dans un fichier texte|ConfigVelorand.txt|Fichier texte (*.txt)|*.txt|") +
                             racine());
  EXPECT_TRUE(boites.questions().empty());
  // n lines give n + 1.
  choix = racine() + QStringLiteral("/config.txt");
  fenetre->Command3->click();
  QFile f(choix);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The extra line is the approval number that the text export adds after the list.
  EXPECT_EQ(f.readAll().count("\r\n"), fenetre->List1->count() + 1);
  f.close();
  // An existing file: the question, No keeps it.
  velorand::testing::writeFile(choix.toStdString(), "garde");
  // The answer is queued before the click, because the question is asked and answered inside it.
  boites.repondre(Dialogues::Non);
  fenetre->Command3->click();
  EXPECT_EQ(boites.questions().back().texte,
            QStringLiteral("Le fichier ") + choix + QStringLiteral(" existe déjà.\r\nVoulez-vous l'écraser ?"));
  EXPECT_EQ(velorand::testing::readFile(choix.toStdString()), "garde");
  // The MIF command proposes the name of the day.
  choix.clear();
  // choix is empty again, so the dialog is cancelled and only the proposed name is of interest.
  fenetre->Command2->click();
  const QDate j = QDate::currentDate();
  // The day of the year is padded to three digits, day 36 giving 036. The letter is A because the
  // folder holds no MIF file of the day.
  EXPECT_EQ(demandes.last(), QStringLiteral("Créer un fichier de configuration au format MIF|SV%1%2A.MIF|Fichier de "
                                            "configuration (*.MIF)|*.MIF|")
                                     .arg(j.toString(QStringLiteral("yy")))
                                     .arg(j.dayOfYear(), 3, 10, QLatin1Char('0')) +
                                 racine());
  fenetre->Command1->click();
  EXPECT_TRUE(demandes.last().startsWith(QStringLiteral("Créer un fichier de configuration consolidé|VLconfig.txt|")));
  fenetre->cmdSysInfo->click();
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Les Informations Systèmes ne sont pas disponibles actuellement"));
}

TEST_F(APropos, DoubleClicSurUnChemin) {
  const std::string etc = b.espace().path("etc/");
  // The targets must exist on disk, as a line whose path leads nowhere opens nothing.
  velorand::testing::writeFile(etc + "Site.INI", "[a]\n");
  velorand::testing::writeFile(b.espace().path("bd/base.mdb"), "x");
  const QString lignes[] = {
      QStringLiteral("[INI] Fichier : ") + QString::fromStdString(etc) + QStringLiteral("Site.INI"),
      QStringLiteral("[BD] Base facturation : bd\\base.mdb"),  // written the Windows way: its folder
      QStringLiteral("[SYS] Dossier Windows : ") + QString::fromStdString(etc).chopped(1),
      QStringLiteral("[BD] Base détail : bd\\absent\\detail.mdb"),  // no such folder: nothing
      QStringLiteral("[STR] Cahier des charges SESAM-Vitale :  - CdC 1.40.9"),  // no path: nothing
  };
  for (const QString& l : lignes) {
    fenetre->List1->addItem(l);
    fenetre->List1->setCurrentRow(fenetre->List1->count() - 1);
    // Called directly after making the line current, since the handler works on the current line
    // and needs no mouse event.
    fenetre->List1_DblClick();
  }
  // Five lines but three openings, in the order of the lines; the last two must leave no trace.
  ASSERT_EQ(bureau.urls.size(), 3);
  // The INI file is opened itself, whereas for the database below it is the folder that opens.
  EXPECT_EQ(bureau.urls[0], QUrl::fromLocalFile(QString::fromStdString(etc) + QStringLiteral("Site.INI")));
  // The relative path with its backslash is resolved under the workspace: bd\base.mdb leads to the
  // bd folder there.
  EXPECT_EQ(bureau.urls[1].toLocalFile(), QString::fromStdString(b.espace().path("bd/")));
  EXPECT_EQ(bureau.urls[2].toLocalFile(), QString::fromStdString(etc).chopped(1));
}

}  // namespace
