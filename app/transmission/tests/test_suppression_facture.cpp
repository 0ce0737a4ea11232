// The one command on a stored invoice of the preparation window, on seeded
// invoices with scripted answers, on SQLite and PostgreSQL: each case alone
// and in a pair, the payments question, the refused invoice's two clicks,
// the refusal of a deletion that would take a signed associate, a failure
// between the two rows of a pair, an empty list and a row gone.
// test-servers: postgres
#include "transmission/tests/signfse_test.h"

#include "common/journal.h"
#include "common/profil.h"
#include "transmission/etats_lot.h"
#include "transmission/suppression_facture.h"

#include <QFile>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::data;
using transmission::test::Facture;

namespace {

class Suppression : public transmission::test::PosteSignFSE {
 protected:
  void SetUp() override {
    PosteSignFSE::SetUp();
    VoisinsSignFSE v;
    v.suppression.imprimerFacture = [this](qint32 c) { imprimees_ << c; };
    v.suppression.supprimerFSELb2035 = [this](qint32 n) { recettes_ << n; };
    controleur_ = std::make_unique<ControleurSignFSE>(*ctx_, modele_, v);
    modele_.filtres.cases[0] = true;
  }
  // Payment and act rows of an invoice number.
  void Reglements(qint64 nofse) {
    ctx_->bases->executer(QStringLiteral("INSERT INTO paiements (nofse, payeur) VALUES (?, 'DUPONT')"), {nofse});
    ctx_->bases->executer(QStringLiteral("INSERT INTO actes (nofse, Prestation) VALUES (?, 'C')"), {nofse});
  }
  qint64 Lignes(qint64 nofse) {
    return Compter(QStringLiteral("SELECT COUNT(*) FROM paiements WHERE nofse = ?"), {nofse}) +
           Compter(QStringLiteral("SELECT COUNT(*) FROM actes WHERE nofse = ?"), {nofse});
  }
  void Groupes(qint32 code) {
    ctx_->bases->executer(
        QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, 0, 'x')"), {code});
  }
  bool Existe(qint32 code) { return !EnteteDe(code).isEmpty(); }
  invoice::DrapeauxFacture Drapeaux(qint32 code) { return invoice::DrapeauxDe(EnteteDe(code)); }
  // Runs the command on the row of `code`.
  void Commande(qint32 code) {
    controleur_->LoadFS();
    modele_.selStartRow = 0;
    for (int i = 0; i < modele_.liste.lignes.size(); ++i)
      if (modele_.liste.lignes[i].value(QStringLiteral("SDES_CODE")).toInt() == code) modele_.selStartRow = i + 1;
    ASSERT_GT(modele_.selStartRow, 0);
    modele_.selStartCol = 1;
    modele_.selEndCol = 7;
    controleur_->SupprimerFacture();
  }
  QString Journal() {
    QFile f(CheminJournal(ctx_->espace));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  QStringList Textes() {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.texte;
    return t;
  }
  // A failure of the engine on any update of invoice `code`.
  void PanneSurMiseAJour(qint32 code) {
    BasesDonnees& b = *ctx_->bases;
    if (b.moteur() == Moteur::SQLite) {
      b.executer(QStringLiteral("CREATE TRIGGER panne_test BEFORE UPDATE ON stockage_DES WHEN NEW.SDES_CODE = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'panne simulée'); END")
                     .arg(code));
      return;
    }
    b.executer(QStringLiteral("CREATE FUNCTION panne_test() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                              "NEW.sdes_code = %1 THEN RAISE EXCEPTION 'panne simulée'; END IF; RETURN NEW; END $$")
                   .arg(code));
    b.executer(QStringLiteral("CREATE TRIGGER panne_test BEFORE UPDATE ON stockage_des FOR EACH ROW EXECUTE FUNCTION "
                              "panne_test()"));
  }
  // An FSE and its DRE, both with payment and act rows.
  std::pair<qint32, qint32> Paire(int signee) {
    Facture f;
    f.signee = signee;
    const qint32 fse = Ajouter(f);
    f.typefacture = QStringLiteral("2");
    const qint32 dre = Ajouter(f);
    Lier(fse, dre);
    Reglements(fse);
    Reglements(dre);
    Groupes(fse);
    Groupes(dre);
    return {fse, dre};
  }

  QList<qint32> imprimees_, recettes_;
};

// Each case, alone and in a pair (the command on either row), answered Yes
// throughout: the question names the case, both rows take the flags of the
// move table, the payment rows follow the payments question.
TEST_P(Suppression, ChaqueCasSeulEtEnPaire) {
  struct Cas {
    const char* nom;
    int signee, annulee;
    CasFacture cas;
    const char* verbe;  // of the confirmation
  };
  const Cas cas[] = {{"suppression", 0, 0, CasFacture::Supprimer, "supprimer"},
                     {"annulation", -1, 0, CasFacture::Annuler, "annuler"},
                     {"restauration", -1, -1, CasFacture::Restaurer, "restaurer"}};
  for (const Cas& c : cas)
    for (int forme = 0; forme < 3; ++forme) {  // alone, from the FSE, from the DRE
      SCOPED_TRACE(QStringLiteral("%1, forme %2").arg(QLatin1String(c.nom)).arg(forme).toStdString());
      auto [fse, dre] = Paire(c.signee);
      if (forme == 0) {
        ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_DRE_ASSOCIEE = NULL WHERE SDES_CODE = ?"),
                              {fse});
        dre = 0;
      }
      ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_ANNULEE = ? WHERE SDES_CODE IN (?, ?)"),
                            {c.annulee, fse, dre});
      const qint32 choisie = forme == 2 ? dre : fse;
      const size_t avant = boites_.questions().size();
      boites_.repondre(Dialogues::Oui);
      if (c.cas == CasFacture::Annuler) boites_.repondre(Dialogues::Oui);  // the payments question
      Commande(choisie);
      ASSERT_GT(boites_.questions().size(), avant);
      const auto& q = boites_.questions()[avant];
      const QString designation = forme == 0   ? QStringLiteral("la facture N° %1").arg(fse)
                                  : forme == 1 ? QStringLiteral("la FSE N° %1 et sa DRE associée").arg(fse)
                                               : QStringLiteral("la DRE N° %1 et sa FSE associée").arg(dre);
      EXPECT_TRUE(q.texte.startsWith(QStringLiteral("Vous allez %1 ").arg(QLatin1String(c.verbe)) + designation))
          << q.texte.toStdString();
      EXPECT_TRUE(q.texte.endsWith(QStringLiteral("\r\n\r\nEtes-vous sûr de vouloir continuer ?")));
      EXPECT_EQ(q.icone, Dialogues::Icone::Question);
      EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
      EXPECT_EQ(q.boutonParDefaut, 1);
      for (qint32 code : {fse, dre}) {
        if (code == 0) continue;
        if (c.cas == CasFacture::Supprimer) {
          EXPECT_FALSE(Existe(code));
          EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {code}), 0);
        } else {
          invoice::DrapeauxFacture attendu;
          attendu.signee = true;
          attendu.annulee = c.annulee != 0;
          attendu = DrapeauxApres(c.cas, attendu);
          EXPECT_EQ(Drapeaux(code).annulee, attendu.annulee);
        }
        // Deleted and cancelled with Yes to the payments question: the rows are gone; a restore recreates nothing.
        EXPECT_EQ(Lignes(code), c.cas == CasFacture::Restaurer ? 2 : 0);
      }
      // The list was reloaded and no row is left selected for the command.
      EXPECT_FALSE(modele_.listeARecharger);
      EXPECT_EQ(boites_.reponsesRestantes(), 0u);
    }
}

TEST_P(Suppression, QuestionDesPaiementsOuiEtNonAvecLienComptable) {
  EcrireTexte(ctx_->fichierinilocal, "general", "lienlb2035", QStringLiteral("1"));
  // A DRE made on the portable terminal, with its FSE: No keeps every payment row.
  auto [fse, dre] = Paire(-1);
  ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_FACT_TLA = 42000001 WHERE SDES_CODE = ?"), {dre});
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Non);
  Commande(dre);
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_EQ(boites_.questions()[1].texte, QStringLiteral("Voulez-vous supprimer les informations de réglement et de "
                                                          "paiement concernant cette facture ?"));
  EXPECT_TRUE(Drapeaux(fse).annulee && Drapeaux(dre).annulee);
  EXPECT_EQ(Lignes(fse) + Lignes(dre), 4);
  EXPECT_TRUE(recettes_.isEmpty());
  // Restoring the FSE restores both.
  boites_.repondre(Dialogues::Oui);
  Commande(fse);
  EXPECT_FALSE(Drapeaux(fse).annulee || Drapeaux(dre).annulee);
  // Yes: both rows' payments go, the receipts under the terminal number, then the FSE's own.
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  Commande(dre);
  EXPECT_EQ(Lignes(fse) + Lignes(dre), 0);
  EXPECT_EQ(recettes_, (QList<qint32>{42000001, fse}));
  EXPECT_TRUE(Journal().contains(QStringLiteral("Suppression reglements identifiant : %1").arg(dre)));
  // Deleting an unsigned terminal invoice removes its receipts under its own number.
  Facture f;
  f.facttla = 42000002;
  const qint32 seule = Ajouter(f);
  recettes_.clear();
  boites_.repondre(Dialogues::Oui);
  Commande(seule);
  EXPECT_FALSE(Existe(seule));
  EXPECT_EQ(recettes_, QList<qint32>{seule});
  // The link off: nothing removed from the accounting file.
  EcrireTexte(ctx_->fichierinilocal, "general", "lienlb2035", QStringLiteral("0"));
  const qint32 autre = Ajouter(Facture());
  recettes_.clear();
  boites_.repondre(Dialogues::Oui);
  Commande(autre);
  EXPECT_FALSE(Existe(autre));
  EXPECT_TRUE(recettes_.isEmpty());
}

TEST_P(Suppression, FactureRefuseeDeuxClicsPuisImpressionSeule) {
  const qint32 lot = Lot(4, 7);
  Facture f;
  f.signee = f.transmise = f.demandee = f.arl = -1;
  f.nolot = lot;
  const qint32 code = Ajouter(f);
  // First click: marked before any question; No to the print, No to the end.
  boites_.repondre(Dialogues::Non);
  boites_.repondre(Dialogues::Non);
  Commande(code);
  invoice::DrapeauxFacture d = Drapeaux(code);
  EXPECT_TRUE(d.annulee && d.atraiterman && !d.traiteman);
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_EQ(boites_.questions()[0].texte, QStringLiteral("Traitement manuel de la facture : \r\nVoulez-vous imprimer la "
                                                          "facture N° %1 ?")
                                              .arg(code));
  EXPECT_EQ(boites_.questions()[1].texte,
            QStringLiteral("Confirmez-vous que le traitement manuel de la facture N° %1 est terminé ?").arg(code));
  EXPECT_EQ(modele_.boutons[QStringLiteral("bDelete")].legende, QStringLiteral("Traitement manuel de la facture"));
  EXPECT_TRUE(imprimees_.isEmpty());
  // Second click: Yes to the print and to the end.
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  Commande(code);
  d = Drapeaux(code);
  EXPECT_TRUE(d.annulee && d.atraiterman && d.traiteman);
  EXPECT_EQ(imprimees_, QList<qint32>{code});
  EXPECT_EQ(modele_.boutons[QStringLiteral("bDelete")].legende, QStringLiteral("Imprimer la facture"));
  // Then only the print offer.
  boites_.repondre(Dialogues::Oui);
  Commande(code);
  EXPECT_EQ(boites_.questions().size(), 5u);
  EXPECT_EQ(imprimees_.size(), 2);
  EXPECT_EQ(invoice::EtatDe(Drapeaux(code)), invoice::EtatFacture::TraiteeMain);

  // An invoice accepted by its acknowledgement is simply cancelled.
  f.acceptee = -1;
  const qint32 acceptee = Ajouter(f);
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Non);
  Commande(acceptee);
  d = Drapeaux(acceptee);
  EXPECT_TRUE(d.annulee && !d.atraiterman);
  EXPECT_TRUE(boites_.questions()[5].texte.startsWith(QStringLiteral("Vous allez annuler la facture N° ")));
}

TEST_P(Suppression, SuppressionRefuseeQuandLAssocieeEstSigneeOuEnLot) {
  for (const char* etat : {"SDES_FSE_SIGNEE = -1", "SDES_NO_LOT = 9"}) {
    SCOPED_TRACE(etat);
    auto [fse, dre] = Paire(0);
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET %1 WHERE SDES_CODE = ?").arg(QLatin1String(etat)), {dre});
    const size_t avant = boites_.questions().size();
    Commande(fse);
    ASSERT_EQ(boites_.questions().size(), avant + 1);
    EXPECT_TRUE(boites_.questions().back().texte.startsWith(
        QStringLiteral("La facture N° %1 ne peut pas être supprimée : sa facture associée N° %2 est ").arg(fse).arg(dre)));
    EXPECT_EQ(boites_.questions().back().icone, Dialogues::Icone::Exclamation);
    EXPECT_TRUE(Existe(fse) && Existe(dre));
    EXPECT_EQ(Lignes(fse) + Lignes(dre), 4);
  }
}

TEST_P(Suppression, PanneEntreLesDeuxLignesLaisseLaPaireIntacte) {
  auto [fse, dre] = Paire(-1);
  PanneSurMiseAJour(dre);
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  Commande(fse);
  EXPECT_FALSE(Drapeaux(fse).annulee);
  EXPECT_FALSE(Drapeaux(dre).annulee);
  EXPECT_EQ(Lignes(fse) + Lignes(dre), 4);
  EXPECT_TRUE(recettes_.isEmpty());
  ASSERT_EQ(boites_.questions().size(), 3u);
  EXPECT_TRUE(boites_.questions()[2].texte.startsWith(
      QStringLiteral("Erreur durant la suppression d'une facture : %1 : ").arg(fse)));
  EXPECT_EQ(boites_.questions()[2].icone, Dialogues::Icone::Critique);
  EXPECT_TRUE(Journal().contains(QStringLiteral("Erreur durant la suppression d'une facture : %1").arg(fse)));
  // The same failure during a deletion of an unsigned pair: nothing deleted.
  auto [fse2, dre2] = Paire(0);
  if (ctx_->bases->moteur() == Moteur::SQLite)
    ctx_->bases->executer(QStringLiteral("CREATE TRIGGER panne_suppression BEFORE DELETE ON stockage_DES WHEN "
                                         "OLD.SDES_CODE = %1 BEGIN SELECT RAISE(ABORT, 'panne simulée'); END")
                              .arg(fse2));
  else {
    ctx_->bases->executer(QStringLiteral("CREATE FUNCTION panne_suppression() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                         "BEGIN IF OLD.sdes_code = %1 THEN RAISE EXCEPTION 'panne simulée'; END IF; "
                                         "RETURN OLD; END $$")
                              .arg(fse2));
    ctx_->bases->executer(QStringLiteral("CREATE TRIGGER panne_suppression BEFORE DELETE ON stockage_des FOR EACH ROW "
                                         "EXECUTE FUNCTION panne_suppression()"));
  }
  boites_.repondre(Dialogues::Oui);
  Commande(fse2);
  EXPECT_TRUE(Existe(fse2) && Existe(dre2));
  EXPECT_EQ(Lignes(fse2) + Lignes(dre2), 4);
  EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK IN (?, ?)"), {fse2, dre2}), 2);
}

TEST_P(Suppression, ListeVideLigneDisparueEtAssocieeAbsente) {
  // An empty list: the event-log line with 0, a box, nothing else.
  controleur_->LoadFS();
  modele_.selStartRow = 1;
  controleur_->SupprimerFacture();
  EXPECT_TRUE(Journal().contains(QStringLiteral("Erreur durant la suppression d'une facture : 0")));
  ASSERT_EQ(boites_.questions().size(), 1u);
  // A row deleted by another workstation since the list was loaded.
  const qint32 code = Ajouter(Facture());
  controleur_->LoadFS();
  modele_.selStartRow = 1;
  ctx_->bases->executer(QStringLiteral("DELETE FROM stockage_DES WHERE SDES_CODE = ?"), {code});
  controleur_->SupprimerFacture();
  EXPECT_TRUE(Journal().contains(QStringLiteral("Erreur durant la suppression d'une facture : %1").arg(code)));
  EXPECT_EQ(boites_.questions().size(), 2u);
  // Restoring a DRE whose FSE row no longer exists: the DRE alone, no message.
  Facture f;
  f.signee = f.annulee = -1;
  f.typefacture = QStringLiteral("2");
  f.fseassoc = 999999;
  const qint32 dre = Ajouter(f);
  boites_.repondre(Dialogues::Oui);
  Commande(dre);
  EXPECT_FALSE(Drapeaux(dre).annulee);
  EXPECT_EQ(boites_.questions().size(), 3u);
  EXPECT_TRUE(boites_.questions()[2].texte.startsWith(QStringLiteral("Vous allez restaurer la DRE N° %1 et sa FSE").arg(dre)));
}

TEST(MouvementsFacture, CasEtLegendeParDrapeaux) {
  using D = invoice::DrapeauxFacture;
  struct Ligne {
    D d;
    CasFacture cas;
    const char* legende;
  };
  D signee;
  signee.signee = true;
  D annulee = signee;
  annulee.annulee = true;
  D atraiter = annulee;
  atraiter.atraiterman = true;
  D traitee = atraiter;
  traitee.traiteman = true;
  const Ligne lignes[] = {{D{}, CasFacture::Supprimer, "Supprimer la facture"},
                          {signee, CasFacture::Annuler, "Annuler la facture"},
                          {annulee, CasFacture::Restaurer, "Restaurer la facture"},
                          {atraiter, CasFacture::TraitementManuel, "Traitement manuel de la facture"},
                          {traitee, CasFacture::ImprimerTraitee, "Imprimer la facture"}};
  for (const Ligne& l : lignes) {
    EXPECT_EQ(CasDe(l.d), l.cas) << l.legende;
    EXPECT_STREQ(MouvementDe(l.cas).legende, l.legende);
  }
  EXPECT_EQ(invoice::EtatDe(DrapeauxApres(CasFacture::TraitementManuel, atraiter)),
            invoice::EtatFacture::TraiteeMain);
  EXPECT_FALSE(DrapeauxApres(CasFacture::Restaurer, annulee).annulee);
  D refusee = signee;
  refusee.arl = true;
  EXPECT_TRUE(RefuseeAMarquer(refusee, 4));
  EXPECT_FALSE(RefuseeAMarquer(refusee, 3));
  refusee.acceptee = true;
  EXPECT_FALSE(RefuseeAMarquer(refusee, 4));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Suppression, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         [](const auto& infoCas) { return infoCas.param == Moteur::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
