// The accounting link on a real SQLite base and workspace, with scripted
// boxes: golden lines of the two exchange files, the piece rule, the care
// sheet's single and detailed forms, the payment saved alone, the returns of
// an RSP reception, the removal of an invoice, the accounting program's
// base (banks, nomenclature, its lock), the stored invoice's records, and
// the writer's one write (a child killed while it writes leaves whole
// transfers only).
#include "../../../data/tests/bases_test.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/listes_paiement.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/interface_ssv.h"
#include "common/montant.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "payments/brouillons_formsoin.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/facture_stockee_lb2035.h"
#include "payments/lb2035/suppression_lb2035.h"
#include "payments/lb2035/tables_lb2035.h"
#include "payments/lb2035/transfert_fse.h"
#include "payments/lb2035/transfert_rsp.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <shapefil.h>

#include <csignal>
#include <sys/resource.h>
#include <optional>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::payments::lb2035;

namespace {

// The accounting program under Wine: a POSIX byte-range lock (not flock)
// held by another process, named "lb2035", until the object goes.
class VerrouPosixTenu {
 public:
  VerrouPosixTenu(const QString& chemin, bool exclusif) {
    const QByteArray nom = QFile::encodeName(chemin);
    int pret[2], fin[2];
    if (::pipe(pret) != 0 || ::pipe(fin) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pret[0]);
      ::close(fin[1]);
      ::prctl(PR_SET_NAME, "lb2035");
      const int fd = ::open(nom.constData(), exclusif ? O_RDWR : O_RDONLY);
      struct flock l {};
      l.l_type = exclusif ? F_WRLCK : F_RDLCK;
      l.l_whence = SEEK_SET;
      char c = fd >= 0 && ::fcntl(fd, F_SETLK, &l) == 0 ? '1' : '0';
      if (::write(pret[1], &c, 1) != 1) ::_exit(1);
      while (::read(fin[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(pret[1]);
    ::close(fin[0]);
    fin_ = fin[1];
    char c = '0';
    pris_ = pid_ > 0 && ::read(pret[0], &c, 1) == 1 && c == '1';
    ::close(pret[0]);
  }
  ~VerrouPosixTenu() {
    if (fin_ >= 0) ::close(fin_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool pris() const { return pris_; }

 private:
  pid_t pid_ = -1;
  int fin_ = -1;
  bool pris_ = false;
};

class LienLb2035 : public ::testing::Test {
 protected:
  LienLb2035() : b(Moteur::SQLite) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\nlienlb2035=1\n");
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    controleur = std::make_unique<caresheet::ControleurFormsoin>(
        ctx, modele, std::make_unique<caresheet::CrochetsFormsoinSansAnalyseur>(ctx, modele));
    controleur->aujourdhui = [] { return QDate(2009, 3, 5); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    ComptaPraticien& c = ctx.cartes.praticien.comptapraticien;
    c.chelien = N("C:\\Lb2035\\01\\Lb2035.mdb");
    c.cpterecettese = N("7000");
    c.cptetiersamo = N("9000");
    c.cptetiersmut = N("9001");
    QDir().mkpath(Racine() + N("/Lb2035/01"));
    modele.definirIndex(N("Combotiers"), 0);
    modele.definirTexte(N("t(2)"), N("DUPONT"));
    modele.definirTexte(N("t(3)"), N("JEAN"));
    modele.definirTexte(N("datefds"), N("05/03/2009"));
    ctx.feuille.facfse.ident.nofse[1] = 123;
  }
  ~LienLb2035() override { QLocale::setDefault(QLocale::c()); }

  QString Racine() const { return QString::fromStdString(b.espace().root()); }
  QString Recettes() const { return Racine() + N("/Lb2035/01/lb2035.lb"); }
  void Reglage(const char* section, const char* cle, const QString& v) { EcrireTexte(ctx.fichierinilocal, section, cle, v); }
  QStringList Lignes(const QString& chemin) const {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString t = depuisAnsi(f.readAll());
    EXPECT_TRUE(t.isEmpty() || t.endsWith(N("\r\n"))) << t.toStdString();
    return t.split(N("\r\n"), Qt::SkipEmptyParts);
  }
  QString DernierMessage() const { return boites.questions().empty() ? QString() : boites.questions().back().texte; }

  // An act in slot `slot` on entry line `ligne`, at position `rang`.
  void Acte(int ligne, int rang, int slot, const char* code, qint64 centimes, const char* date = "05/03/2009") {
    sheet::lignesaisie& l = ctx.feuille.saisiefse[ligne];
    if (l.prestasaisie.isEmpty()) l.prestasaisie = N(code);
    else l.prestasaisie += u'+' + N(code);
    l.datesaisie = N(date);
    l.prestfac[rang] = static_cast<qint16>(slot);
    sheet::prestation_facturee& p = ctx.feuille.facfse.prest[slot];
    p.presta = N(code);
    p.montantpaye = Montant::DepuisCentimes(centimes);
    p.coefficient = Decimal::Entier(1);
    p.quantite = Decimal::Entier(1);
    ++ctx.factures.nbActesTransfert;  // as the invoice check counts it by default
  }
  void Paiement(int payeur, int mode, qint64 centimes, const char* banque = "", const char* encaissement = "") {
    caresheet::LigneReglement r;
    r.codepayeur = payeur;
    r.indexmode = mode;
    r.montant = Montant::DepuisCentimes(centimes);
    r.devise = N("E");
    r.banquepayeur = N(banque);
    r.dateencaissement = N(encaissement);
    ctx.reglements.lignesreglement << r;
  }

  BasesDeTest b;
  velorand::testing::ContexteEssai contexteEssai{b.poste()};
  DialoguesScriptees& boites = contexteEssai.boites;
  ContexteApplication& ctx = contexteEssai.ctx;
  caresheet::ModeleFormsoin modele;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
};

TEST(EcritureLb2035, PieceMontantsEtTexte) {
  const struct {
    qint64 n;
    const char* piece;
  } pieces[] = {{123, "FSE123"}, {99999, "FSE99999"}, {100000, "F100000"}, {1234567, "F1234567"}, {123456789, "F3456789"}};
  for (const auto& p : pieces) EXPECT_EQ(PieceFSE(p.n), N(p.piece)) << p.n;
  EXPECT_EQ(FormatMontant(-1850), N("-18.50"));
  EXPECT_EQ(FormatMontant(5), N("0.05"));
  EXPECT_EQ(FormatMontant(0), N("0.00"));
  EXPECT_EQ(FormatQuantite(Decimal(125, 1)), N("12.5"));
  EXPECT_EQ(FormatQuantite(Decimal::Entier(12)), N("12.0"));
  EXPECT_EQ(FormatQuantite(Decimal(105, 2)), N("1.1"));
  // A quote in a name is an apostrophe; a comma stays inside the quotes; widths cut.
  EcritureLb2035 e;
  e.date = N("05/03/09");
  e.libelle = N("O\"BRIEN, JEAN-PIERRE DE LA MONTAGNE ET DES BOIS");
  e.tiers = N("   CAISSE PRIMAIRE ");
  e.banque = N("CREDIT AGRICOLE");
  const QString l = LigneLb2035(e, GenreLigne::TiersPayant);
  EXPECT_TRUE(l.contains(N("\"O'BRIEN, JEAN-PIERRE DE LA MONTAGNE \","))) << l.toStdString();
  EXPECT_TRUE(l.contains(N("\"CAISSE P\""))) << l.toStdString();
  EXPECT_TRUE(l.contains(N("\"CREDIT A\""))) << l.toStdString();
}

TEST(EcritureLb2035, CheminDesRecettes) {
  ComptaPraticien c;
  EXPECT_EQ(ResoudreCheminRecettes(c), QString());
  c.chelien = N("C:\\wlb2035\\01\\lbfsys.inf");
  EXPECT_EQ(ResoudreCheminRecettes(c), N("C:\\wlb2035\\01\\lb2035.lb"));
  EXPECT_EQ(c.cherecettes, N("C:\\wlb2035\\01\\lb2035.lb"));
  c.cherecettes = N("D:\\compta\\");
  EXPECT_EQ(ResoudreCheminRecettes(c), N("D:\\compta\\lb2035.lb"));
  c.cherecettes.clear();
  c.chelien = N("C:\\a.mdb");
  try {
    ResoudreCheminRecettes(c);
    ADD_FAILURE();
  } catch (const ErreurLb2035& e) {
    EXPECT_EQ(e.description(), N("Le chemin du lien Lb2035 n'est pas valide"));
  }
  EspaceTravail espace{N("/tmp/ws")};
  EXPECT_EQ(CheminLocal(espace, N("C:\\Lb2035\\01\\lb2035.lb")), N("/tmp/ws/Lb2035/01/lb2035.lb"));
  EXPECT_THROW(CheminLocal(espace, N("C:\\..\\..\\etc\\passwd")), ErreurLb2035);
  EXPECT_THROW(CheminLocal(espace, N("..\\dehors.lb")), ErreurLb2035);
}

TEST_F(LienLb2035, LigneUniqueDOr) {
  Acte(0, 0, 1, "C", 2300);
  Paiement(caresheet::payeurs::Patient, 0, 2300);
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()),
            QStringList{N(R"("05/03/09","01","0",23.00,100,"DUPONT JEAN","FSE123","A","C",0.00,"7000","",1.0,"","",F,"","","2")")});
  // A cheque: mode 6, its bank and cashing date; the path stored back.
  QFile::remove(Recettes());
  ctx.reglements.lignesreglement.clear();
  Paiement(caresheet::payeurs::Patient, 1, 2300, "BNP", "10/03/2009");
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()).value(0),
            N(R"("05/03/09","01","6",23.00,100,"DUPONT JEAN","FSE123","A","C",0.00,"7000","",1.0,"","BNP",F,"","10/03/2009","2")"));
  EXPECT_EQ(ctx.cartes.praticien.comptapraticien.cherecettes, N("C:\\Lb2035\\01\\lb2035.lb"));
}

TEST_F(LienLb2035, FormeDetaillee) {
  Acte(0, 0, 1, "C", 2300);
  Paiement(caresheet::payeurs::Patient, 0, 690);
  modele.definirValeur(N("tpamo"), 1);
  ctx.feuille.totalamo = Montant::DepuisCentimes(1610);
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()),
            (QStringList{
                N(R"("05/03/09","90","9",23.00,0,"DUPONT JEAN","FSE123","A","C",0.00,"9000","GRAP",1.0,"","",T,"",,"2")"),
                N(R"("05/03/09","01","0",6.90,100,"DUPONT JEAN","FSE123","A","REG",0.00,"7000","",1.0,"","","T","","","2")"),
                N(R"("05/03/09","90","9",16.10,0,"DUPONT JEAN","FSE123","A","REG",0.00,"9000","CPAM",1.0,"","",T,"",,"2")")}));
  // Called again, the same sheet gives the same lines: nothing is counted twice.
  QFile::remove(Recettes());
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()).size(), 3);
}

TEST_F(LienLb2035, DeuxActesSansPaiementEtPatientSuivant) {
  Acte(0, 0, 1, "C", 2300);
  Acte(0, 1, 2, "MTD", 500);
  Acte(1, 0, 3, "K", 1000, "06/03/2009");
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  QStringList l = Lignes(Recettes());
  ASSERT_EQ(l.size(), 4);
  EXPECT_TRUE(l[2].startsWith(N(R"("06/03/09","90","9",10.00,0,"DUPONT JEAN","FSE123","A","K")")));
  EXPECT_EQ(l[3], N(R"("05/03/09","01","9",0.00,100,"DUPONT JEAN","FSE123","A","REG",0.00,"7000","",1.0,"","",T,"","","2")"));
  // The care-pathway code is left out with ignoreactesparcours; a payment for the next patient gives no line.
  QFile::remove(Recettes());
  Reglage("general", "ignoreactesparcours", N("1"));
  Paiement(caresheet::payeurs::Patient, 0, 1000);
  Paiement(caresheet::payeurs::PatientSuivant, 0, 500);
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  l = Lignes(Recettes());
  ASSERT_EQ(l.size(), 3);
  EXPECT_FALSE(l.join(u'\n').contains(N("MTD")));
  EXPECT_TRUE(l[2].contains(N(",10.00,100,")));
  // One line per entry line: the typed text and the sum of its acts.
  QFile::remove(Recettes());
  Reglage("options", "lbactsaisie", N("1"));
  ctx.cartes.praticien.comptapraticien.prefixe = N("X");
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  l = Lignes(Recettes());
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0], N(R"("05/03/09","90","9",28.00,0,"DUPONT JEAN","FSE123","A","C+MTDX",0.00,"9000","GRAP",1.0,"","","T","",,"2")"));
}

// The code of a CCAM act by lboptccam: itself (0), its regroupement code and
// the prefix (1), the correspondence table lbccam or, without its row, the
// regroupement code (2); another act: its code and the prefix.
// The count that chooses the form is the one the invoice check left (it
// counts the acts, test_parcours_controle); a last payment for the next
// patient is no payer. Two acts of which the check counted one (a
// care-pathway code left out) give the single line.
TEST_F(LienLb2035, ComptageDesLignesEtDesPayeurs) {
  Acte(0, 0, 1, "C", 2500);
  Acte(0, 1, 2, "MTN", 500);
  Paiement(caresheet::payeurs::Patient, 0, 1000);
  Paiement(caresheet::payeurs::PatientSuivant, 0, 500);
  for (int compte : {0, 1, 5}) {
    ctx.factures.nbActesTransfert = compte;
    const CompteursFeuille n = CompterFeuille(ctx, *controleur);
    EXPECT_EQ(n.nblignes, compte);
    EXPECT_EQ(n.nbpayeurs, 1);
  }
  ctx.reglements.lignesreglement.removeLast();
  ctx.factures.nbActesTransfert = 1;
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
  QFile::remove(Recettes());
  ctx.factures.nbActesTransfert = 2;
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_GT(Lignes(Recettes()).size(), 1);
}

TEST_F(LienLb2035, CodeDesActesCCAM) {
  Acte(0, 0, 1, "QZFA001", 3000);
  Acte(0, 1, 2, "C", 2300);
  ctx.feuille.facfse.prest[1].prestaCCAM = true;
  ctx.feuille.facfse.prest[1].regroupementCCAM = N("ADC ");
  ctx.cartes.praticien.comptapraticien.prefixe = N("P");
  b->executer(N("INSERT INTO lbccam (ccam, codelb) VALUES ('QZFA001', 'CHIR')"));
  const struct {
    int option;
    const char *ccam, *autre;
  } cas[] = {{0, "QZFA001", "CP"}, {1, "ADC P", "CP"}, {2, "CHIRP", "CP"}};
  for (const auto& c : cas) {
    QFile::remove(Recettes());
    ctx.cartes.praticien.comptapraticien.lboptccam = static_cast<qint16>(c.option);
    ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
    const QStringList l = Lignes(Recettes());
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].split(u',')[8], u'"' + N(c.ccam) + u'"') << c.option;
    EXPECT_EQ(l[1].split(u',')[8], u'"' + N(c.autre) + u'"') << c.option;
  }
  QFile::remove(Recettes());
  b->executer(N("DELETE FROM lbccam"));
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()).value(0).split(u',').value(8), N("\"ADC P\""));
}

// A sheet begun with an amount carried over from the previous one is written
// in detail; with no payment for the next patient the carry-over ends there.
TEST_F(LienLb2035, PaiementReporte) {
  Acte(0, 0, 1, "C", 2300);
  Paiement(caresheet::payeurs::Patient, 0, 2300);
  controleur->options.reportapplique = true;
  controleur->options.montantreporte = Montant::DepuisCentimes(500);
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()).size(), 2);
  EXPECT_FALSE(controleur->options.reportapplique);
  EXPECT_TRUE(controleur->options.montantreporte.estNul());
  // The carry-over gone, the same sheet is one line.
  QFile::remove(Recettes());
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
}

TEST_F(LienLb2035, ReglementSeulEtRefus) {
  Paiement(caresheet::payeurs::Patient, 3, 1500);
  ASSERT_TRUE(TransfertFSELb2035(ctx, *controleur, 1));
  EXPECT_EQ(Lignes(Recettes()).value(0),
            N(R"("05/03/09","01","7",15.00,100,"DUPONT JEAN","FSMT","A","",0.00,"7000","",1.0,"","",F,"","","2")"));
  modele.definirValeur(N("tpamo"), 1);
  EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 1));
  EXPECT_EQ(DernierMessage(), N("Pas de feuille de soins en mode tiers payant pour ce mode\n\rLe montant n'a pas été "
                                "transféré dans Lb2035"));
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
  // No link: nothing, silently.
  modele.definirValeur(N("tpamo"), 0);
  ctx.cartes.praticien.comptapraticien.chelien.clear();
  const auto avant = boites.questions().size();
  EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(boites.questions().size(), avant);
}

TEST_F(LienLb2035, GardeDExportEtVerrou) {
  Acte(0, 0, 1, "C", 2300);
  Paiement(caresheet::payeurs::Patient, 0, 2300);
  {
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("export\x1a");
  }
  boites.repondre(Dialogues::Non);
  EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(DernierMessage(), N("Le fichier d'échange Lb2035 contient le resultat d'un export.\n\rVoulez vous l'effacer "
                                "pour enregistrer ?"));
  {
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("export\x1a"));
  }
  boites.repondre(Dialogues::Oui);
  EXPECT_TRUE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
  // The accounting program holds the file: the 3051 message, the file as it was.
  QFile tenu(Recettes());
  ASSERT_TRUE(tenu.open(QIODevice::ReadOnly));
  ASSERT_EQ(::flock(tenu.handle(), LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(boites.questions().back().titre, N("Attention"));
  EXPECT_EQ(DernierMessage(), N("Une session d'LB2035 est ouverte !\r\nFermer cette session pour comptabiliser des actes."));
  tenu.close();
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
  {  // The same with its POSIX lock (Wine, a network file system).
    VerrouPosixTenu posix(Recettes(), true);
    ASSERT_TRUE(posix.pris());
    const std::size_t avant = boites.questions().size();
    EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 0));
    EXPECT_EQ(boites.questions().size(), avant + 1);
    EXPECT_EQ(DernierMessage(), N("Une session d'LB2035 est ouverte !\r\nFermer cette session pour comptabiliser des actes."));
  }
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
  // A folder that does not exist: the error number, nothing written.
  ctx.cartes.praticien.comptapraticien.cherecettes = N("C:\\absent\\lb2035.lb");
  EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_TRUE(DernierMessage().startsWith(N("Lien Lb2035 Erreur n° 76. impossible enregistrement!")));
  EXPECT_EQ(boites.questions().back().titre, N("Annulé"));
  // A link path too short to give the receipts file's folder, a path out of the workspace: said, nothing written.
  ctx.cartes.praticien.comptapraticien.cherecettes.clear();
  ctx.cartes.praticien.comptapraticien.chelien = N("C:\\a.mdb");
  EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_EQ(DernierMessage(), N("Le chemin du lien Lb2035 n'est pas valide"));
  ctx.cartes.praticien.comptapraticien.cherecettes = N("..\\..\\lb2035.lb");
  EXPECT_FALSE(TransfertFSELb2035(ctx, *controleur, 0));
  EXPECT_TRUE(DernierMessage().endsWith(N("sort du dossier de travail : il est refusé.")));
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
}

TEST_F(LienLb2035, LibelleDuPayeur) {
  Reglage("options", "nbparcodetpamo", N("2"));
  Reglage("options", "parcodetpamo1", N("01751????"));
  Reglage("options", "corcodetpamo1", N("CPAM75"));
  Reglage("options", "parcodetpamo2", N("??751????"));
  Reglage("options", "corcodetpamo2", N("JAMAIS"));
  EXPECT_EQ(LibelleCaisseTPLb2035(ctx.fichierinilocal, N("01"), N("751"), N("0123")), N("CPAM75"));
  EXPECT_EQ(LibelleCaisseTPLb2035(ctx.fichierinilocal, N("01"), N("752"), N("0123")), N("CPAM"));
  EXPECT_EQ(LibelleCaisseTPLb2035(ctx.fichierinilocal, N("02"), N("751"), N("0123")), N("CPAM"));
  EXPECT_EQ(LibelleCaisseTPCompLb2035(ctx.fichierinilocal, 2, N("01"), N("751"), N("0123")), N("CPAM"));
  EXPECT_EQ(LibelleCaisseTPCompLb2035(ctx.fichierinilocal, 1, N("01"), N("751"), N("0123")), N("CPAM75"));
}


// A receipts line of piece `piece` and label `libelle`.
QByteArray LigneRecette(const char* piece, const char* libelle = "DUPONT JEAN", const char* date = "05/03/09") {
  return QByteArray("\"") + date + R"(","01","0",23.00,100,")" + libelle + "\",\"" + piece +
         R"(","A","C",0.00,"7000","",1.0,"","",F,"","","2")";
}

TEST_F(LienLb2035, SuppressionDUneFacture) {
  const struct {
    qint64 numero;
    QList<QByteArray> gardees, otees;
  } cas[] = {
      {123, {LigneRecette("FSE12"), LigneRecette("FSE1234"), LigneRecette("F123")}, {LigneRecette("FSE123")}},
      {12, {LigneRecette("FSE123"), LigneRecette("FSE120")}, {LigneRecette("FSE12"), LigneRecette("FSE12")}},
      {100000, {LigneRecette("FSE10000"), LigneRecette("F1000000")}, {LigneRecette("F100000")}},
      // No other stored invoice ends with 2345678 here: the piece is this one's alone.
      {12345678, {LigneRecette("F12345678"), LigneRecette("FSE45678")}, {LigneRecette("F2345678")}},
      {10000005, {LigneRecette("FSE5"), LigneRecette("F50")}, {LigneRecette("F0000005"), LigneRecette("F5")}},
      {42, {LigneRecette("REF", "X Y / FSE420"), LigneRecette("FSE4, 2", "A, B")},
       {LigneRecette("REF", "X Y / FSE42"), LigneRecette("FSE42", "VIRGULE, DANS LE NOM")}},
  };
  for (const auto& c : cas) {
    QByteArray contenu, attendu;
    for (int i = 0; i < std::max(c.gardees.size(), c.otees.size()); ++i) {
      if (i < c.otees.size()) contenu += c.otees[i] + "\r\n";
      if (i < c.gardees.size()) {
        contenu += c.gardees[i] + "\r\n";
        attendu += c.gardees[i] + "\r\n";
      }
    }
    {
      QFile f(Recettes());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(contenu);
    }
    SupprimerFSELb2035(ctx, c.numero);
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), attendu) << c.numero;
  }
  // A last line without line feed is kept (with its line end now); the temporary file is gone.
  {
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(LigneRecette("FSE123") + "\r\n" + LigneRecette("FSE124"));
  }
  SupprimerFSELb2035(ctx, 123);
  EXPECT_EQ(Lignes(Recettes()), QStringList{QString::fromLatin1(LigneRecette("FSE124"))});
  EXPECT_FALSE(QFile::exists(Racine() + N("/Lb2035/01/templb.lb")));
  // Held by the accounting program: 3051, the file unchanged.
  {
    QFile tenu(Recettes());
    ASSERT_TRUE(tenu.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(tenu.handle(), LOCK_EX | LOCK_NB), 0);
    try {
      SupprimerFSELb2035(ctx, 124);
      ADD_FAILURE();
    } catch (const ErreurLb2035& e) {
      EXPECT_EQ(e.numero(), SessionOuverte);
    }
  }
  for (const bool exclusif : {true, false}) {  // a POSIX lock, read or write
    VerrouPosixTenu posix(Recettes(), exclusif);
    ASSERT_TRUE(posix.pris());
    try {
      SupprimerFSELb2035(ctx, 124);
      ADD_FAILURE() << exclusif;
    } catch (const ErreurLb2035& e) {
      EXPECT_EQ(e.numero(), SessionOuverte) << exclusif;
    }
  }
  EXPECT_EQ(Lignes(Recettes()).size(), 1);
  // An empty file, a missing file, no link: nothing changes.
  QFile::resize(Recettes(), 0);
  SupprimerFSELb2035(ctx, 124);
  EXPECT_EQ(QFileInfo(Recettes()).size(), 0);
  QFile::remove(Recettes());
  SupprimerFSELb2035(ctx, 124);
  EXPECT_FALSE(QFile::exists(Recettes()));
  ctx.cartes.praticien.comptapraticien.chelien.clear();
  SupprimerFSELb2035(ctx, 124);
  QFile journal(Racine() + N("/log/Velorand.log"));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  const QString j = QString::fromUtf8(journal.readAll());
  EXPECT_TRUE(j.contains(N("Suppression fse lb2035 : longueur nulle : sortie")));
  EXPECT_TRUE(j.contains(N("Fin Suppression fse lb2035 : 123")));
}

// Lines not as the writer makes them, read by the same rule as its own: a
// field's text is its bytes without their quotes, a comma between quotes is
// the field's, a line needs eight fields; carriage returns inside a line
// are dropped from the lines kept.
TEST_F(LienLb2035, SuppressionLignesDeFormeRare) {
  const QByteArray debut = R"("05/03/09","01","0",23.00,100,)";
  const struct {
    QByteArray ligne;
    bool otee;
    QByteArray gardee;  // as written back, when not the line itself
  } cas[] = {
      {debut + R"("DUPONT JEAN",FSE123,"A")", true, {}},
      {debut + R"("DUPONT JEAN","FSE"123,"A")", true, {}},
      {debut + R"("DUPONT JEAN",F"SE12"3,"A")", true, {}},
      {debut + R"("DUPONT JEAN","FSE123")", false, {}},
      {debut + R"("DUPONT JEAN","FSE123",)", true, {}},
      {debut + R"("DUPONT, JEAN / FSE123","REF","A")", true, {}},
      {debut + R"("DUPONT "JEAN" / FSE123","REF","A")", true, {}},
      {debut + R"("DUPONT JEAN / FSE1234","REF","A")", false, {}},
      {debut + R"("DUPONT JEAN","FSE,123","A")", false, {}},
      {debut + "\"DUPONT\rJEAN\",\"FSE1\r23\",\"A\"", true, {}},
      {debut + "\"DUPONT\rJEAN\",\"FSE124\",\"A\"", false, debut + R"("DUPONTJEAN","FSE124","A")"},
      {QByteArray("\"FSE123\""), false, {}},
  };
  QByteArray contenu, attendu;
  for (const auto& c : cas) {
    contenu += c.ligne + "\r\n";
    if (!c.otee) attendu += (c.gardee.isEmpty() ? c.ligne : c.gardee) + "\r\n";
    EXPECT_EQ(LigneDeFacture(QByteArray(c.ligne).replace('\r', QByteArray()), 123), c.otee) << c.ligne.toStdString();
  }
  {
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
  }
  SupprimerFSELb2035(ctx, 123);
  QFile f(Recettes());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), attendu);
}

// Terminal invoices 2000005, 12000005, ... share the piece F2000005: each
// removal takes its own line only (patient, then date), and a line that
// could be two invoices' stops it with the lines named.
TEST_F(LienLb2035, SuppressionDUneFactureDeMemePiece) {
  const struct {
    int code;
    qint64 tla;
    const char *nom, *prenom;
    QDate date;
  } factures[] = {{1, 12000005, "DUPONT", "JEAN", {2009, 3, 5}},  {2, 2000005, "MARTIN", "PAUL", {2009, 3, 5}},
                  {3, 22000005, "DUPONT", "JEAN", {2009, 3, 6}},  {4, 32000005, "LEGRAND", "ANNE", {2009, 3, 5}},
                  {5, 42000005, "LEGRAND", "ANNE", {2009, 3, 5}}, {6, 0, "DURAND", "LUC", {2009, 3, 5}}};
  for (const auto& f : factures)
    ctx.bases->executer(N("INSERT INTO stockage_DES (SDES_CODE, SDES_NO_FACT_TLA, SDES_NOMPATIENT, SDES_PRENOMPATIENT, "
                          "SDES_DATFSE, SDES_ANNULEE) VALUES (?, ?, ?, ?, ?, 0)"),
                        {f.code, f.tla, N(f.nom), N(f.prenom), ctx.bases->valeurDate(f.date)});
  const QByteArray dupont = LigneRecette("F2000005"), martin = LigneRecette("F2000005", "MARTIN PAUL"),
                   dupont6 = LigneRecette("F2000005", "DUPONT JEAN", "06/03/09"),
                   legrand = LigneRecette("F2000005", "LEGRAND ANNE"), autre = LigneRecette("FSE5");
  const QList<QByteArray> toutes{dupont, martin, dupont6, legrand, autre};
  auto fichier = [&](const QList<QByteArray>& lignes) {
    QByteArray octets;
    for (const QByteArray& l : lignes) octets += l + "\r\n";
    return octets;
  };
  const struct {
    qint64 numero;
    QList<QByteArray> otees;
    bool message;
  } cas[] = {{12000005, {dupont}, false},
             {2000005, {martin}, false},
             {22000005, {dupont6}, false},
             {32000005, {}, true}};
  for (const auto& c : cas) {
    {
      QFile f(Recettes());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(fichier(toutes));
    }
    const size_t avant = boites.questions().size();
    SupprimerFSELb2035(ctx, c.numero);
    QList<QByteArray> restent = toutes;
    for (const QByteArray& o : c.otees) restent.removeOne(o);
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fichier(restent)) << c.numero;
    ASSERT_EQ(boites.questions().size(), avant + (c.message ? 1 : 0)) << c.numero;
    if (c.message) {
      EXPECT_EQ(boites.questions().back().titre, N("Attention"));
      EXPECT_TRUE(DernierMessage().contains(N("05/03/09  LEGRAND ANNE  23.00  F2000005"))) << DernierMessage().toStdString();
      EXPECT_TRUE(DernierMessage().contains(N("aucune ligne n'a été supprimée")));
    }
  }
  // An invoice whose row is already deleted: its line goes when no other
  // invoice of the piece is that patient's on that date; a line under another
  // invoice's patient on another date stops the removal.
  ctx.bases->executer(N("DELETE FROM stockage_DES WHERE SDES_CODE IN (2, 1)"));
  {
    QFile f(Recettes());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(fichier({martin, dupont6, legrand, autre}));
  }
  SupprimerFSELb2035(ctx, 2000005);
  QFile f(Recettes());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), fichier({dupont6, legrand, autre}));
  f.close();
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(fichier(toutes));
  f.close();
  const size_t avant = boites.questions().size();
  SupprimerFSELb2035(ctx, 12000005);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), fichier(toutes));
  EXPECT_EQ(boites.questions().size(), avant + 1);
}

// A FoxPro table of the accounting program (version 6), its text fields
// 60 wide and its numbers 1 digit: one row per list of values, "*" first
// marks a deleted row. The texts go in as Windows-1252 bytes whatever the
// language byte `page` says.
void TableDbf(const QString& chemin, const QStringList& champs, const QList<QStringList>& lignes,
              const char* page = "LDID/87") {
  DBFHandle h = DBFCreateEx(QFile::encodeName(chemin).constData(), page);
  ASSERT_NE(h, nullptr);
  for (const QString& c : champs) {
    const bool nombre = c.startsWith(u'#');
    DBFAddField(h, (nombre ? c.mid(1) : c).toLatin1().constData(), nombre ? FTInteger : FTString, nombre ? 1 : 60, 0);
  }
  for (int i = 0; i < lignes.size(); ++i) {
    QStringList l = lignes[i];
    const bool efface = l.value(0) == N("*");
    if (efface) l.removeFirst();
    for (int c = 0; c < l.size(); ++c)
      if (champs[c].startsWith(u'#')) DBFWriteIntegerAttribute(h, i, c, l[c].toInt());
      else if (l[c] == N("NULL")) DBFWriteNULLAttribute(h, i, c);
      else DBFWriteStringAttribute(h, i, c, versAnsi(l[c]).constData());
    if (efface) DBFMarkRecordDeleted(h, i, 1);
  }
  DBFClose(h);
  // shapelib names the file .dbf; FoxPro names it in capitals.
  const QString cree = chemin.chopped(4) + N(".dbf");
  if (cree != chemin) {
    ASSERT_TRUE(QFile::rename(cree, chemin));
  }
}

// The rows of a FoxPro table, every field as text.
QList<QStringList> LireDbf(const QString& chemin) {
  QList<QStringList> r;
  DBFHandle h = DBFOpen(QFile::encodeName(chemin).constData(), "rb");
  if (!h) return r;
  for (int i = 0; i < DBFGetRecordCount(h); ++i) {
    QStringList l;
    for (int c = 0; c < DBFGetFieldCount(h); ++c) l << depuisAnsi(QByteArray(DBFReadStringAttribute(h, i, c)));
    r << l;
  }
  DBFClose(h);
  return r;
}

QByteArray Octets(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Version 6: the banks of lbfsys.dbf by label with their codes (deleted rows
// and other keys left out), the list of the form and the code of the chosen
// bank; the table held by the accounting program: the open session.
// A table's texts are read in the code page its language byte names: byte
// 0x82 is "é" in a DOS 850 table, "‚" in a Windows one.
TEST_F(LienLb2035, BanquesSelonLaPageDeCodeDeLaTable) {
  ctx.cartes.praticien.comptapraticien.chelien = N("C:\\wlb2035\\01\\lbfsys.inf");
  QDir().mkpath(Racine() + N("/wlb2035/01"));
  velorand::testing::writeFile(b.espace().path("wlb2035/01/lbfsys.inf"), "");
  const QString table = Racine() + N("/wlb2035/01/LBFSYS.DBF");
  for (const auto& [page, libelle] : {std::pair{"LDID/2", "Crédit Agricole"}, {"LDID/3", "Cr‚dit Agricole"},
                                      {"LDID/87", "Cr‚dit Agricole"}}) {
    QFile::remove(table);
    TableDbf(table, {N("cle"), N("code"), N("libelle"), N("VALEUR")}, {{N("BQE"), N("CA"), N("Cr‚dit Agricole"), N("")}},
             page);
    const QList<caresheet::BanqueLb2035> banques = ChargerBanquesLb2035(ctx);
    ASSERT_EQ(banques.size(), 1) << page;
    EXPECT_EQ(banques[0].libelle, N(libelle)) << page;
  }
}

TEST_F(LienLb2035, BanquesDeLaVersion6) {
  ctx.cartes.praticien.comptapraticien.chelien = N("C:\\wlb2035\\01\\lbfsys.inf");
  QDir().mkpath(Racine() + N("/wlb2035/01"));
  velorand::testing::writeFile(b.espace().path("wlb2035/01/lbfsys.inf"), "");
  const QString table = Racine() + N("/wlb2035/01/LBFSYS.DBF");
  TableDbf(table, {N("cle"), N("code"), N("libelle"), N("VALEUR")},
           {{N("BQE"), N("SG"), N("SOCIETE GENERALE "), N("")},
            {N("BQE"), N("BNP"), N("BNP PARIBAS"), N("")},
            {N("*"), N("BQE"), N("CA"), N("AAA EFFACEE"), N("")},
            {N("BQE"), N("LP"), N("NULL"), N("")},
            {N("XXX"), N("Z"), N("AUTRE"), N("")},
            {N("VNC"), N("NOMENC"), N("nomenclature"), N("3")}});
  const QList<caresheet::BanqueLb2035> banques = ChargerBanquesLb2035(ctx);
  ASSERT_EQ(banques.size(), 3);
  EXPECT_EQ(banques[0].libelle, QString());
  EXPECT_EQ(banques[0].code, N("LP"));
  EXPECT_EQ(banques[1].libelle, N("BNP PARIBAS"));
  EXPECT_EQ(banques[1].code, N("BNP"));
  EXPECT_EQ(banques[2].libelle, N("SOCIETE GENERALE"));
  // The form's list: labels shown, codes kept; the payment frame reads the code of the chosen bank.
  ctx.services.feuille.banquesLb2035 = &ChargerBanquesLb2035;
  controleur->ChargerListeBanques();
  EXPECT_EQ(modele.c(N("Combobanque")).elements, (QStringList{QString(), N("BNP PARIBAS"), N("SOCIETE GENERALE")}));
  modele.definirIndex(N("Combobanque"), 1);
  EXPECT_EQ(controleur->LireCadreReglement().codesbanqueslb2035.value(1), N("BNP"));
  // A version 6 link gives the default receipts account.
  EXPECT_EQ(ChargerNomenclatureLb2035(ctx, N("C:\\wlb2035\\01\\lbfsys.inf")), N("7000"));
  // Held by the accounting program: the open session, no bank.
  {
    QFile tenu(table);
    ASSERT_TRUE(tenu.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(tenu.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(ChargerBanquesLb2035(ctx).isEmpty());
    EXPECT_EQ(DernierMessage(), N("Une session d'LB2035 est ouverte !\r\nFermer cette session pour comptabiliser des actes."));
  }
  {
    VerrouPosixTenu posix(table, true);
    ASSERT_TRUE(posix.pris());
    const std::size_t avant = boites.questions().size();
    EXPECT_TRUE(ChargerBanquesLb2035(ctx).isEmpty());
    EXPECT_EQ(boites.questions().size(), avant + 1);
    EXPECT_EQ(DernierMessage(), N("Une session d'LB2035 est ouverte !\r\nFermer cette session pour comptabiliser des actes."));
  }
  // Not a FoxPro table, or no table at all: the error number and what failed.
  velorand::testing::writeFile(table.toStdString(), "pas une table");
  EXPECT_TRUE(ChargerBanquesLb2035(ctx).isEmpty());
  EXPECT_TRUE(DernierMessage().startsWith(N(" Erreur n° 3049. Impossible de charger les banques depuis Lb2035.\r\n")))
      << DernierMessage().toStdString();
  QFile::remove(table);
  EXPECT_TRUE(ChargerBanquesLb2035(ctx).isEmpty());
  EXPECT_TRUE(DernierMessage().startsWith(N(" Erreur n° 3078. Impossible de charger les banques depuis Lb2035.")));
  // The link file itself missing.
  QFile::remove(Racine() + N("/wlb2035/01/lbfsys.inf"));
  EXPECT_TRUE(ChargerBanquesLb2035(ctx).isEmpty());
  EXPECT_TRUE(DernierMessage().contains(N("  vérifiez s'il n'a pas été supprimé ou déplacé.\n\r")));
}

// Version 6: the receipts file registered in lbfpar.dbf under the program's
// code: added (a copy of the table kept first), left alone when it is
// there, replaced only on Yes; refused whole when the table is held, or when
// the path would not fit its field.
TEST_F(LienLb2035, InscriptionDansLbfpar) {
  const QString lien = N("C:\\wlb2035\\01\\lbfsys.inf");
  QDir().mkpath(Racine() + N("/wlb2035/01"));
  velorand::testing::writeFile(b.espace().path("wlb2035/01/lbfsys.inf"), "");
  const QString table = Racine() + N("/wlb2035/01/LBFPAR.DBF");
  TableDbf(table, {N("code"), N("libelle"), N("#mswin"), N("#delirien")},
           {{N("AUTRE"), N("C:\\autre\\recettes.lb"), N("2"), N("1")}});
  const QByteArray origine = Octets(table);
  const QString recettes = N("C:\\wlb2035\\01\\lb2035.lb");
  ParametrerLienLb2035(ctx, lien, N("VELORAND"), recettes + N("  "));
  EXPECT_EQ(DernierMessage(), N("Pour terminer le paramétrage du lien, lancer une réindexation des tables dans Lb2035"));
  EXPECT_EQ(LireDbf(table), (QList<QStringList>{{N("AUTRE"), N("C:\\autre\\recettes.lb"), N("2"), N("1")},
                                                {N("VELORAND"), recettes, N("2"), N("1")}}));
  EXPECT_EQ(Octets(Racine() + N("/wlb2035/01/LBFPAR.bak")), origine);

  // The same path again, the code in another case: no question, no change.
  const auto avant = boites.questions().size();
  const QByteArray inscrite = Octets(table);
  ParametrerLienLb2035(ctx, lien, N("velorand"), recettes);
  EXPECT_EQ(boites.questions().size(), avant);
  EXPECT_EQ(Octets(table), inscrite);

  // Another path: asked; No keeps the old one, Yes puts the new one.
  const QString autre = N("D:\\compta\\lb2035.lb");
  boites.repondre(Dialogues::Non);
  ParametrerLienLb2035(ctx, lien, N("VELORAND"), autre);
  EXPECT_EQ(DernierMessage(), N("Voulez-vous remplacer le lien ") + recettes + N(" par ") + autre);
  EXPECT_EQ(Octets(table), inscrite);
  boites.repondre(Dialogues::Oui);
  ParametrerLienLb2035(ctx, lien, N("VELORAND"), autre);
  EXPECT_EQ(LireDbf(table).value(1), (QStringList{N("VELORAND"), autre, N("2"), N("1")}));
  EXPECT_EQ(Octets(Racine() + N("/wlb2035/01/LBFPAR.bak")), inscrite);

  // Held by the accounting program: the open session, nothing written, nothing asked.
  const QByteArray remplacee = Octets(table);
  {
    QFile tenu(table);
    ASSERT_TRUE(tenu.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(tenu.handle(), LOCK_SH | LOCK_NB), 0);
    ParametrerLienLb2035(ctx, lien, N("VELORAND"), recettes);
    EXPECT_EQ(DernierMessage(), N("Une session d'LB2035 est ouverte !\r\nFermer cette session pour paramétrer le lien."));
  }
  EXPECT_EQ(Octets(table), remplacee);
  {  // A shared POSIX lock of the accounting program: the registration rewrites nothing.
    VerrouPosixTenu posix(table, false);
    ASSERT_TRUE(posix.pris());
    const std::size_t avantVerrou = boites.questions().size();
    ParametrerLienLb2035(ctx, lien, N("VELORAND"), recettes);
    EXPECT_EQ(boites.questions().size(), avantVerrou + 1);
    EXPECT_EQ(DernierMessage(), N("Une session d'LB2035 est ouverte !\r\nFermer cette session pour paramétrer le lien."));
  }
  EXPECT_EQ(Octets(table), remplacee);
  // A path longer than the field: refused, not cut.
  const QString longue = N("C:\\") + QString(70, u'x') + N("\\lb2035.lb");
  ParametrerLienLb2035(ctx, lien, N("NOUVEAU"), longue);
  EXPECT_TRUE(DernierMessage().startsWith(N(" Erreur n° 3163. Impossible de paramétrer le lien avec Lb2035. Vérifiez votre "
                                            "configuration.\r\n")))
      << DernierMessage().toStdString();
  EXPECT_EQ(LireDbf(table).size(), 2);
  // No lbfpar beside the link file: said with its number.
  QFile::remove(table);
  ParametrerLienLb2035(ctx, lien, N("VELORAND"), recettes);
  EXPECT_TRUE(DernierMessage().startsWith(N(" Erreur n° 3078. Impossible de paramétrer le lien")));
}

// Version 7: Lb2035.mdb is a Jet base, read with libmdb. A file that is no
// Jet base (here an SQLite file under that name) cannot be opened: the
// banks are said unreachable and the nomenclature gives the default account;
// an existing version 7 link needs no registration; missing files are said.
TEST_F(LienLb2035, TablesDeLaVersion7) {
  const QString mdb = Racine() + N("/Lb2035/01/Lb2035.mdb");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(N("QSQLITE"), N("pas-jet"));
    db.setDatabaseName(mdb);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(N("CREATE TABLE lbfsys (cle TEXT, code TEXT, libelle TEXT, VALEUR TEXT)")));
    ASSERT_TRUE(q.exec(N("INSERT INTO lbfsys VALUES ('VNC', 'NOMENC', 'nomenclature', '3')")));
    db.close();
  }
  QSqlDatabase::removeDatabase(N("pas-jet"));
  EXPECT_FALSE(ConnexionLb2035(mdb).ouverte());
  EXPECT_TRUE(ChargerBanquesLb2035(ctx).isEmpty());
  EXPECT_TRUE(DernierMessage().startsWith(N("Impossible d'ouvrir le fichier  C:\\Lb2035\\01\\Lb2035.mdb\r\n")));
  EXPECT_EQ(ChargerNomenclatureLb2035(ctx, N("C:\\Lb2035\\01\\Lb2035.mdb")), N("7000"));
  EXPECT_EQ(ChargerNomenclatureLb2035(ctx, N("C:\\Lb2035\\02\\Lb2035.mdb")), N("7000"));
  const auto avant = boites.questions().size();
  ParametrerLienLb2035(ctx, N("C:\\Lb2035\\01\\Lb2035.mdb"), N("VELORAND"), N("C:\\Lb2035\\01\\lb2035.lb"));
  EXPECT_EQ(boites.questions().size(), avant);
  ctx.cartes.praticien.comptapraticien.chelien = N("C:\\Lb2035\\09\\Lb2035.mdb");
  EXPECT_TRUE(ChargerBanquesLb2035(ctx).isEmpty());
  EXPECT_TRUE(DernierMessage().startsWith(N("Impossible d'ouvrir le fichier  C:\\Lb2035\\09\\Lb2035.mdb\r\n")));
  ParametrerLienLb2035(ctx, N("C:\\Lb2035\\09\\Lb2035.mdb"), N("VELORAND"), {});
  EXPECT_TRUE(DernierMessage().startsWith(N("Impossible de trouver le fichier  C:\\Lb2035\\09\\Lb2035.mdb\r\n")));
}

// A child writes detailed transfers of 30 lines until it is killed: at a
// random instant, or within a transfer's write (its file-size limit reached
// there, the system kills it). The file then holds whole transfers only, on
// both roads. Replaced beside, it does at every instant. Written in place
// (through a link to the accounting program's file), a kill within the write
// leaves part of a transfer until the next writer takes the lock and undoes it.
TEST_F(LienLb2035, ProcessusTueEnPleineEcriture) {
  const QString compta = Racine() + N("/compta/lb2035.lb");
  // Beside the file the link reaches.
  const QString journal = Racine() + N("/compta/.lb2035.lb-journal");
  ASSERT_TRUE(QDir().mkpath(Racine() + N("/compta")));
  const struct {
    const char* nom;
    bool lien;
  } routes[] = {{"replaced beside", false}, {"in place through a link", true}};
  const QString ligne = QString::fromLatin1(LigneRecette("FSE123")) + QString(200, u'x');
  const QStringList lignes(30, ligne);
  const QByteArray transfert = (ligne.toLatin1() + "\r\n").repeated(30);
  std::mt19937 alea(std::random_device{}());
  for (const auto& r : routes) {
    SCOPED_TRACE(r.nom);
    const QString fichier = r.lien ? compta : Recettes();
    for (int essai = 0; essai < 12; ++essai) {
      const bool limite = essai % 2 == 1;
      SCOPED_TRACE(limite ? "killed within the write" : "killed at a random instant");
      QFile::remove(Recettes());
      QFile::remove(compta);
      if (r.lien) { ASSERT_TRUE(QFile::link(compta, Recettes())); }
      const int avant = static_cast<int>(alea() % 3);
      const qint64 dans = 1000 + static_cast<qint64>(alea() % static_cast<unsigned>(transfert.size() - 1000));
      const pid_t enfant = ::fork();
      ASSERT_GE(enfant, 0);
      if (enfant == 0) {
        if (limite) {
          for (int i = 0; i < avant; ++i) AjouterLignes(Recettes(), lignes);
          std::signal(SIGXFSZ, SIG_DFL);
          const rlimit l{static_cast<rlim_t>(avant * transfert.size() + dans), RLIM_INFINITY};
          ::setrlimit(RLIMIT_FSIZE, &l);
        }
        for (int i = 0; i < 100000; ++i) AjouterLignes(Recettes(), lignes);
        ::_exit(0);
      }
      if (!limite) {
        ::usleep(1000 + alea() % 20000);
        ::kill(enfant, SIGKILL);
      }
      int etat = 0;
      ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
      ASSERT_TRUE(WIFSIGNALED(etat));
      if (limite) {
        EXPECT_EQ(WTERMSIG(etat), SIGXFSZ);
        // In place, the killed writer left part of a transfer behind it.
        if (r.lien) {
          EXPECT_EQ(QFileInfo(compta).size(), avant * transfert.size() + dans);
        }
      }
      if (!QFile::exists(fichier)) continue;
      if (r.lien) {
        QFile verrou(Recettes());
        VerrouillerEchange(verrou, Recettes(), QIODevice::ReadOnly);
      }
      QFile f(fichier);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QByteArray contenu = f.readAll();
      EXPECT_EQ(contenu.size() % transfert.size(), 0) << contenu.size();
      EXPECT_TRUE(contenu == transfert.repeated(contenu.size() / transfert.size())) << "whole lines only";
      if (limite) {
        EXPECT_EQ(contenu.size(), avant * transfert.size());
      }
      EXPECT_FALSE(QFile::exists(journal));
      // The next write removes the temporary the killed writer may have left beside.
      AjouterLignes(Recettes(), lignes);
      EXPECT_TRUE(QDir(Racine() + N("/Lb2035/01")).entryList({N(".lb2035.lb.*")}, QDir::Files | QDir::Hidden).isEmpty());
      EXPECT_FALSE(QFile::exists(journal));
      EXPECT_EQ(Lignes(fichier).size() % 30, 0);
      EXPECT_EQ(QFileInfo(Recettes()).isSymLink(), r.lien);
    }
  }
}

// A writer through the link killed within its write, then a transfer written
// through the accounting file's own path (in place: the file has a second
// name), then one through the link: the first to take the lock undoes the
// killed write, and no transfer written after it is lost.
TEST_F(LienLb2035, LeJournalEstCeluiDuFichierAtteint) {
  const QString compta = Racine() + N("/compta/lb2035.lb");
  ASSERT_TRUE(QDir().mkpath(Racine() + N("/compta")));
  auto transfert = [](const char* piece) {
    const QString ligne = QString::fromLatin1(LigneRecette(piece)) + QString(200, u'x');
    return QStringList(30, ligne);
  };
  auto octets = [](const QStringList& lignes) {
    QByteArray contenu;
    for (const QString& l : lignes) contenu += l.toLatin1() + "\r\n";
    return contenu;
  };
  const QStringList premier = transfert("FSE001"), tue = transfert("FSE002"), reel = transfert("FSE003"),
                    lien = transfert("FSE004");
  QFile::remove(Recettes());
  ASSERT_TRUE(QFile::link(compta, Recettes()));
  AjouterLignes(Recettes(), premier);
  ASSERT_EQ(::link(QFile::encodeName(compta).constData(), QFile::encodeName(compta + N(".copie")).constData()), 0);
  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit l{static_cast<rlim_t>(octets(premier).size() + 1000), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &l);
    AjouterLignes(Recettes(), tue);
    ::_exit(0);
  }
  int etat = 0;
  ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFSIGNALED(etat));
  ASSERT_EQ(QFileInfo(compta).size(), octets(premier).size() + 1000);
  AjouterLignes(compta, reel);
  AjouterLignes(Recettes(), lien);
  QFile f(compta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == octets(premier) + octets(reel) + octets(lien)) << "transferts perdus ou en partie";
  EXPECT_FALSE(QFile::exists(Racine() + N("/compta/.lb2035.lb-journal")));
  EXPECT_FALSE(QFile::exists(Racine() + N("/Lb2035/01/.lb2035.lb-journal")));
}

// Two writers at once, each retrying while the other holds the file: as
// each replaces the file, neither may write over a transfer of the other.
TEST_F(LienLb2035, DeuxEcrivainsNePerdentAucunTransfert) {
  QFile::remove(Recettes());
  constexpr int transferts = 150;
  pid_t enfants[2];
  for (int e = 0; e < 2; ++e) {
    enfants[e] = ::fork();
    ASSERT_GE(enfants[e], 0);
    if (enfants[e] == 0) {
      const QStringList lignes{QString::fromLatin1(LigneRecette(e == 0 ? "FSE1" : "FSE2")),
                               QString::fromLatin1(LigneRecette(e == 0 ? "FSE1" : "FSE2"))};
      for (int t = 0; t < transferts; ++t) {
        for (int essai = 0;; ++essai) {
          try {
            AjouterLignes(Recettes(), lignes);
            break;
          } catch (const ErreurLb2035& err) {
            if ((err.numero() != SessionOuverte && err.numero() != EcritureEnCours) || essai > 100000) ::_exit(2);
            ::usleep(50);
          }
        }
      }
      ::_exit(0);
    }
  }
  for (pid_t enfant : enfants) {
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  }
  const QStringList lignes = Lignes(Recettes());
  EXPECT_EQ(lignes.filter(N("\"FSE1\"")).size(), 2 * transferts);
  EXPECT_EQ(lignes.filter(N("\"FSE2\"")).size(), 2 * transferts);
  EXPECT_EQ(lignes.size(), 4 * transferts);
}

}  // namespace

// The payment saved alone with CheckLb2035, wired as the program wires it:
// its rows are committed only after the transfer, a refused transfer writes
// nothing, and a refused commit takes the transfer's line back out of the
// receipts file (or says which lines to delete in Lb2035 when the file
// changed meanwhile).
TEST_F(LienLb2035, ReglementSeulEnUneUnite) {
  ctx.cartes.benec = 1;
  ctx.idpatientcourant = 12;
  modele.viderListe(N("Comboreglement"));
  modele.ajouterElement(N("Comboreglement"), N("Espèces"), 0);
  modele.definirLegende(N("mtpaye"), N("30,00"));
  velorand::testing::writeFile(b.espace().path("Lb2035/01/lb2035.lb"), "\"avant\"\r\n");
  // The commit refused when the test says so: a deferred key left broken.
  ctx.bases->executer(N("PRAGMA foreign_keys = ON"));
  ctx.bases->executer(N("CREATE TABLE parent_test (id INTEGER PRIMARY KEY)"));
  ctx.bases->executer(N("CREATE TABLE enfant_test (p INTEGER REFERENCES parent_test (id) DEFERRABLE INITIALLY DEFERRED)"));
  bool casser = false;
  std::optional<std::string> apresTransfert;  // the receipts file as the commit finds it
  AjoutLb2035 ajout;
  controleur->transfertLb2035Reglement = [&] {
    ajout = {};
    const bool ok = TransfertFSELb2035(ctx, *controleur, 1, &ajout);
    if (casser) ctx.bases->executer(N("INSERT INTO enfant_test VALUES (99)"));
    if (apresTransfert) velorand::testing::writeFile(b.espace().path("Lb2035/01/lb2035.lb"), *apresTransfert);
    return ok ? -1 : 0;
  };
  controleur->annulerTransfertLb2035Reglement = [&] { return AnnulerTransfertFSELb2035(ctx, ajout); };
  auto enregistrer = [&](const char* montant) -> QString {
    modele.definirIndex(N("Comboreglement"), 0);
    modele.definirIndex(N("Combotiers"), 0);
    modele.definirValeur(N("CheckLb2035"), 1);
    modele.definirTexte(N("Montantregle"), N(montant));
    try {
      controleur->EnregistrerReglementSeul();
    } catch (const Erreur& e) {
      return e.description();
    }
    return {};
  };
  auto paiements = [&] { return compter(*b, N("SELECT COUNT(*) FROM paiements WHERE nofse = 0")); };

  // The accounting program holds the file: the transfer refused, no row, the payment still on the sheet.
  {
    QFile tenu(Recettes());
    ASSERT_TRUE(tenu.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(tenu.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(enregistrer("12,50"), QString());
    EXPECT_EQ(DernierMessage(), N("Une session d'LB2035 est ouverte !\r\nFermer cette session pour comptabiliser des actes."));
  }
  EXPECT_EQ(paiements(), 0);
  EXPECT_EQ(modele.c(N("Montantregle")).texte, N("12,50"));
  EXPECT_EQ(Lignes(Recettes()), QStringList{N("\"avant\"")});

  // The commit refused after the transfer: no row, and the line taken back.
  casser = true;
  EXPECT_FALSE(enregistrer("12,50").isEmpty());
  EXPECT_EQ(paiements(), 0);
  EXPECT_EQ(Lignes(Recettes()), QStringList{N("\"avant\"")});
  EXPECT_EQ(modele.c(N("Montantregle")).texte, N("12,50"));

  // The file imported by the accounting program meanwhile: the lines to delete said.
  apresTransfert = "";
  const QString texte = enregistrer("12,50");
  EXPECT_TRUE(texte.contains(N("Supprimez dans Lb2035 les écritures suivantes :\r\n\"05/03/09\",\"01\",\"0\",12.50,100,"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(N("\"FSMT\""))) << texte.toStdString();
  EXPECT_EQ(paiements(), 0);

  // Both sides agree: the row and the line.
  casser = false;
  apresTransfert.reset();
  velorand::testing::writeFile(b.espace().path("Lb2035/01/lb2035.lb"), "");
  EXPECT_EQ(enregistrer("12,50"), QString());
  EXPECT_EQ(paiements(), 1);
  ASSERT_EQ(Lignes(Recettes()).size(), 1);
  EXPECT_TRUE(Lignes(Recettes())[0].contains(N(",12.50,100,\"DUPONT JEAN\",\"FSMT\""))) << Lignes(Recettes())[0].toStdString();
  ctx.bases->executer(N("PRAGMA foreign_keys = OFF"));
}
