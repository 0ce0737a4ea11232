// A print into a PDF file whose writes fail (the file-size limit of the
// process stands for a full disk: every write past it is refused), on each
// road that prints to a PDF: a list through the printer choice, the care
// sheet's acts, the receipt. The failure is said, naming the file; nothing is
// left where the user asked for the PDF (a PDF already there is kept as it
// was), no temporary beside it; the same print without the fault gives the
// whole file. A print killed mid-job leaves its temporary: the next print
// into the folder removes it, not a running print's.
#include "feuille_papier_test.h"

#include "printing/fenetres/feuille_papier_qt.h"
#include "printing/fenetres/impression_qt.h"
#include "printing/fenetres/recu_qt.h"
#include "printing/fenetres/sortie_pdf.h"
#include "velorand_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velorand;
using namespace velorand::printing;
using namespace velorand::printing::test;

namespace {

// While it lives, files of this process cannot grow past `octets`.
class DisquePlein {
 public:
  explicit DisquePlein(rlim_t octets) {
    ::getrlimit(RLIMIT_FSIZE, &avant_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = avant_;
    r.rlim_cur = octets;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
  }
  ~DisquePlein() {
    ::setrlimit(RLIMIT_FSIZE, &avant_);
    std::signal(SIGXFSZ, signal_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit avant_{};
  void (*signal_)(int) = nullptr;
  bool ok_ = false;
};

class PdfEcritureRefusee : public ::testing::Test, public FeuillePapierBase {
 protected:
  PdfEcritureRefusee() { velorand::testing::ApplicationTests(); }
  QString Dossier() const { return QString::fromStdString(b.espace().path("sorties")); }
  QString Pdf(const char* nom) const { return Dossier() + u'/' + N(nom); }
  void SetUp() override { QDir().mkpath(Dossier()); }
  // What the folder holds, hidden files included.
  QStringList Restes() const { return QDir(Dossier()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  QByteArray Octets(const QString& chemin) const {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString DernierMessage() const { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
};

TEST_F(PdfEcritureRefusee, ListeParLeChoixDImprimante) {
  GrilleImpression g;
  g.entetes = {N("N°"), N("Nom")};
  g.largeurs = {600, 1500};
  g.adroite = {false, false};
  for (int i = 1; i <= 40; ++i) g.lignes << QStringList{QString::number(i), N("Dupont")};
  const QString pdf = Pdf("liste.pdf");
  auto imprimer = [&] {
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<FrmChoixImprimante*>(w); c && c->isVisible()) c->Command1->click();
    });
    return ImprimerGrille(ctx, g, N("Liste"), QDate(2026, 4, 20), ctx.fichierinilocal, ModeImpression::Imprimante,
                          {nullptr, pdf, {}});
  };
  {
    DisquePlein plein(4096);
    ASSERT_TRUE(plein.ok());
    EXPECT_FALSE(imprimer());
  }
  EXPECT_TRUE(DernierMessage().contains(QDir::toNativeSeparators(pdf))) << DernierMessage().toStdString();
  EXPECT_TRUE(Restes().isEmpty()) << Restes().join(u' ').toStdString();
  // Without the fault: the whole file, alone in its folder.
  ASSERT_TRUE(imprimer());
  EXPECT_TRUE(Octets(pdf).startsWith("%PDF"));
  EXPECT_EQ(Restes(), QStringList{N("liste.pdf")});
  // A PDF already there is kept as it was when the next print fails.
  const QByteArray ancien = Octets(pdf);
  {
    DisquePlein plein(4096);
    EXPECT_FALSE(imprimer());
  }
  EXPECT_EQ(Octets(pdf), ancien);
  EXPECT_EQ(Restes(), QStringList{N("liste.pdf")});
}

TEST_F(PdfEcritureRefusee, ActesDeLaFeuille) {
  Section("verso01", {"margeh=10", "margeg=5", "nbrligne=3", "interligne=400", "t2=1000,500", "c1=1500,2000",
                      "c0=100,2000", "orientation=1"});
  Lignes(5);
  const QString pdf = Pdf("actes.pdf");
  OptionsFeuille o;
  o.choix = [pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  };
  {
    DisquePlein plein(4096);
    ASSERT_TRUE(plein.ok());
    printing::ImprimerFSE(ctx, controleur.get(), N("DUPONT"), N("JEANNE"), o);
  }
  EXPECT_TRUE(DernierMessage().contains(QDir::toNativeSeparators(pdf))) << DernierMessage().toStdString();
  EXPECT_TRUE(Restes().isEmpty()) << Restes().join(u' ').toStdString();
  printing::ImprimerFSE(ctx, controleur.get(), N("DUPONT"), N("JEANNE"), o);
  EXPECT_TRUE(Octets(pdf).startsWith("%PDF"));
  EXPECT_EQ(Restes(), QStringList{N("actes.pdf")});
}

TEST_F(PdfEcritureRefusee, Recu) {
  const QString recu = QString::fromStdString(b.espace().path("recu.rtf"));
  velorand::testing::writeFile(recu.toStdString(), "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Re\\'e7u de DUPONT\\par}");
  const QString pdf = Pdf("recu.pdf");
  auto preparer = [pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
  };
  {
    DisquePlein plein(4096);
    ASSERT_TRUE(plein.ok());
    EXPECT_FALSE(ImprimerRecu(ctx, recu, preparer));
  }
  EXPECT_TRUE(DernierMessage().contains(QDir::toNativeSeparators(pdf))) << DernierMessage().toStdString();
  EXPECT_TRUE(Restes().isEmpty()) << Restes().join(u' ').toStdString();
  ASSERT_TRUE(ImprimerRecu(ctx, recu, preparer));
  EXPECT_TRUE(Octets(pdf).startsWith("%PDF"));
  EXPECT_EQ(Restes(), QStringList{N("recu.pdf")});
}

TEST_F(PdfEcritureRefusee, TemporaireDUneImpressionTuee) {
  // A child starts a print into mort.pdf and is killed before it ends.
  QPrinter tue(QPrinter::HighResolution);
  tue.setOutputFormat(QPrinter::PdfFormat);
  tue.setOutputFileName(Pdf("mort.pdf"));
  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    FichierPdf f(tue);
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int etat = 0;
  ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFSIGNALED(etat));
  const QStringList laisses = Restes();
  ASSERT_EQ(laisses.size(), 1) << laisses.join(u' ').toStdString();
  EXPECT_TRUE(laisses[0].startsWith(N(".mort.pdf.velorand-%1-").arg(enfant))) << laisses[0].toStdString();

  // A print still running here, a hidden file of the user's own.
  QPrinter vivant(QPrinter::HighResolution);
  vivant.setOutputFormat(QPrinter::PdfFormat);
  vivant.setOutputFileName(Pdf("en-cours.pdf"));
  FichierPdf enCours(vivant);
  velorand::testing::writeFile(Pdf(".notes.velorand-1-2").toStdString(), "à moi");

  const QString recu = QString::fromStdString(b.espace().path("recu.rtf"));
  velorand::testing::writeFile(recu.toStdString(), "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Recu\\par}");
  ASSERT_TRUE(ImprimerRecu(ctx, recu, [this](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(Pdf("recu.pdf"));
  }));
  const QStringList restes = Restes();
  ASSERT_EQ(restes.size(), 3) << restes.join(u' ').toStdString();
  EXPECT_TRUE(restes[0].startsWith(N(".en-cours.pdf.velorand-%1-").arg(::getpid()))) << restes[0].toStdString();
  EXPECT_EQ(restes.mid(1), (QStringList{N(".notes.velorand-1-2"), N("recu.pdf")}));
}

}  // namespace
