// The TLA tab of the preparation window's controller, with the terminal's
// answers scripted: the tab change saving and putting back each tab's
// filters, the terminal's kind found on entering the tab, the automatic
// selection with and without a 1.3x terminal, the return of visit and the
// beneficiary unloading with their card and confirmation stops, the
// loading's early stops.
#include "transmission/tests/signfse_test.h"

#include "common/profil.h"

using namespace velorand;
using namespace velorand::transmission;
using transmission::test::Facture;

namespace {

class OngletTLA : public transmission::test::PosteSignFSE {
 protected:
  void SetUp() override {
    PosteSignFSE::SetUp();
    ctx_->parametres.tlaactif = true;
    ctx_->cartes.praticien.idpscourant = 1;
    VoisinsSignFSE v;
    v.terminal.identifierConnecte = [] { return 7; };
    v.terminal.version140 = [this](qint32) { return version_; };
    v.terminal.praticienAutorise = [this](qint32 idps, bool, bool) { return niveau_.value(idps, 2); };
    v.terminal.numeroSerieConnecte = [this] { return serie_; };
    v.praticienAutoriseTLA = [this](qint32 idps) { return niveau_.value(idps, 2); };
    v.cpsPresente = [this] { return carte_; };
    v.retourVisite = [this](qint32 idps, const QString& ident, const QString& serie) {
      appels_ << QStringLiteral("retour %1 %2 %3").arg(idps).arg(ident, serie);
    };
    v.dechargerBeneficiaires = [this](qint32 idps, const QString& ident, const QString& serie) {
      appels_ << QStringLiteral("beneficiaires %1 %2 %3").arg(idps).arg(ident, serie);
    };
    controleur_ = std::make_unique<ControleurSignFSE>(*ctx_, modele_, v);
    modele_.praticiens = {{1, QStringLiteral("MARTIN Paul (99100001)")}, {2, QStringLiteral("ALBERT Anne (99100002)")}};
  }
  qint32 AjouterTLA(Facture f) {
    f.emplacement = QStringLiteral("TLA");
    f.type = QStringLiteral("T");
    f.signee = -1;
    return Ajouter(f);
  }
  void OuvrirTLA() {
    modele_.filtres.tla = true;
    modele_.filtres.cases[0] = true;
    controleur_->LoadFS();
  }
  QList<qint32> Marquees() { return controleur_->Marquees(); }

  int version_ = 3, carte_ = 0;
  QString serie_ = QStringLiteral("TLA42");
  QMap<qint32, int> niveau_;
  QStringList appels_;
};

TEST_P(OngletTLA, ChangementDOngletFiltresSauvesEtRemis) {
  FiltresOnglet pdt;
  pdt.cases[5] = pdt.cases[8] = true;
  pdt.praticien = 2;
  pdt.patient = QStringLiteral("DUP");
  pdt.datefse = QStringLiteral("15/04/2026");
  std::optional<FiltresOnglet> remettre;
  // Before the first tick nothing is served.
  EXPECT_FALSE(controleur_->ChangerOnglet(true, pdt, remettre));
  EXPECT_FALSE(ctx_->transmission.onglets.pdtMemorises);
  EXPECT_EQ(modele_.ongletCourant, 0);
  controleur_->Tick();
  // First entry into the TLA tab: the PdT settings saved, nothing to put back, the terminal's kind found.
  version_ = 1;
  ASSERT_TRUE(controleur_->ChangerOnglet(true, pdt, remettre));
  EXPECT_FALSE(remettre.has_value());
  EXPECT_TRUE(ctx_->transmission.onglets.pdtMemorises);
  EXPECT_EQ(modele_.versionTLA, 1);
  EXPECT_EQ(modele_.ongletCourant, 1);
  EXPECT_TRUE(boites_.questions().empty());
  // Back to PdT: its settings come back exactly; the TLA ones are kept.
  FiltresOnglet tla;
  tla.cases[4] = true;
  tla.praticien = 1;
  ASSERT_TRUE(controleur_->ChangerOnglet(false, tla, remettre));
  ASSERT_TRUE(remettre.has_value());
  EXPECT_EQ(*remettre, pdt);
  EXPECT_EQ(modele_.versionTLA, 1);  // not reset on the PdT tab
  // The TLA tab again, no terminal answering: the warning, then its own settings.
  version_ = 0;
  ASSERT_TRUE(controleur_->ChangerOnglet(true, pdt, remettre));
  EXPECT_EQ(*remettre, tla);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(
      QStringLiteral("ATTENTION : Velorand n'a pas pu déterminer le type de TLA connecté.\r\n")));
  // A practitioner entry the list no longer holds comes back as "(Tous)".
  modele_.praticiens.removeLast();
  ASSERT_TRUE(controleur_->ChangerOnglet(false, tla, remettre));
  EXPECT_EQ(remettre->praticien, 0);
  // "&Fermer": nothing is put back afterwards.
  controleur_->OublierFiltresOnglets();
  ASSERT_TRUE(controleur_->ChangerOnglet(true, pdt, remettre));
  EXPECT_FALSE(remettre.has_value());
}

TEST_P(OngletTLA, SelectionAutomatiqueAvecEtSansTLA13x) {
  Facture f;
  const qint32 seule = AjouterTLA(f);
  const qint32 sansNumero = AjouterTLA(f);
  ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_DRE_ASSOCIEE = NULL WHERE SDES_CODE = ?"),
                        {sansNumero});
  f.typefacture = QStringLiteral("2");
  const qint32 dre = AjouterTLA(f);
  f = Facture();
  const qint32 pf = AjouterTLA(f), pd = AjouterTLA(f);
  Lier(pf, pd);
  f.annulee = -1;
  const qint32 annulee = AjouterTLA(f);
  f = Facture();
  f.etattla = 1;
  f.nbcharg = 1;
  const qint32 chargee = AjouterTLA(f);
  f.etattla = 0;
  const qint32 aRecharger = AjouterTLA(f);
  (void)annulee;
  (void)chargee;
  // No terminal determined: every invoice to load or reload, DRE included.
  modele_.versionTLA = 0;
  OuvrirTLA();
  controleur_->SelectionAutoTLA();
  EXPECT_EQ(Marquees(), (QList<qint32>{seule, sansNumero, dre, pf, pd, aRecharger}));
  // A 1.3x terminal: FSE alone whose DRE number is 0, nothing else; the tick after a tab change runs it.
  modele_.versionTLA = 1;
  controleur_->Tick();
  controleur_->TerminerChangementOnglet();
  EXPECT_EQ(Marquees(), (QList<qint32>{seule, aRecharger}));
}

TEST_P(OngletTLA, RetourDeVisite) {
  const qint32 fse = AjouterTLA(Facture());
  OuvrirTLA();
  // No practitioner chosen: nothing.
  controleur_->RetourVisite();
  EXPECT_TRUE(boites_.questions().empty());
  modele_.selectionPraticien = 1;
  // No card in the reader: its message, nothing unloaded.
  carte_ = -1;
  controleur_->RetourVisite();
  carte_ = -2;
  controleur_->RetourVisite();
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_EQ(boites_.questions()[0].texte, QStringLiteral("Vous devez insérer votre CPS avant de lancer ce traitement"));
  EXPECT_TRUE(boites_.questions()[1].texte.startsWith(QStringLiteral("Impossible de prendre en compte le changement de CPS")));
  carte_ = 0;
  // A practitioner without any terminal function.
  niveau_[1] = 0;
  controleur_->RetourVisite();
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Le TLA connecté ne permet pas d'effectuer cette opération."));
  niveau_[1] = 2;
  // A 1.3x terminal: the warning (Yes the default), then the confirmation answered No: no reload.
  modele_.versionTLA = 1;
  ctx_->bases->executer(QStringLiteral("DELETE FROM stockage_DES WHERE SDES_CODE = ?"), {fse});
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Non);
  controleur_->RetourVisite();
  const auto& q = boites_.questions();
  ASSERT_EQ(q.size(), 5u);
  EXPECT_TRUE(q[3].texte.startsWith(QStringLiteral("ATTENTION : le TLA connecté est en version 1.3x\r\n")));
  EXPECT_EQ(q[3].boutonParDefaut, 0);
  EXPECT_EQ(q[4].texte, QStringLiteral("Voulez-vous commencer la procédure de retour de visite\r\npour le praticien MARTIN "
                                       "Paul (99100001) ?\r\n\r\nNuméro de série du TLA connecté : TLA42"));
  EXPECT_EQ(q[4].boutonParDefaut, 1);
  EXPECT_TRUE(appels_.isEmpty());
  EXPECT_EQ(modele_.liste.lignes.size(), 1);
  // Yes: the unloading with the billing identification, then the list reloaded.
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  controleur_->RetourVisite();
  EXPECT_EQ(appels_, QStringList{QStringLiteral("retour 1 991000019 TLA42")});
  EXPECT_TRUE(modele_.liste.lignes.isEmpty());
}

TEST_P(OngletTLA, DechargementDesBeneficiairesSansControleDuPraticien) {
  OuvrirTLA();
  modele_.selectionPraticien = 2;
  niveau_[2] = 0;
  boites_.repondre(Dialogues::Oui);
  controleur_->DechargerBeneficiaires();
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Voulez-vous commencer la procédure de déchargement des bénéficiaires\r\npour le praticien "
                           "ALBERT Anne (99100002) ?\r\n\r\nNuméro de série du TLA connecté : TLA42"));
  EXPECT_EQ(appels_, QStringList{QStringLiteral("beneficiaires 2 991000021 TLA42")});
  // Without a card: the message only.
  carte_ = -1;
  controleur_->DechargerBeneficiaires();
  EXPECT_EQ(appels_.size(), 1);
  EXPECT_EQ(boites_.questions().size(), 2u);
}

TEST_P(OngletTLA, ChargementSansPraticienNeFaitRien) {
  AjouterTLA(Facture());
  OuvrirTLA();
  controleur_->SelectionAutoTLA();
  modele_.selectionPraticien = 0;
  controleur_->ActualiserBoutons(false);
  controleur_->ChargerTLA();
  EXPECT_FALSE(modele_.boutons[QStringLiteral("bTLA4")].actif);
  EXPECT_FALSE(modele_.boutons[QStringLiteral("bTLA6")].actif);
  EXPECT_FALSE(modele_.listeARecharger);
  EXPECT_TRUE(boites_.questions().empty());
  // The simulator still shows both prompts and sends nothing.
  controleur_->ChargerSimulateur();
  EXPECT_EQ(boites_.questions().size(), 2u);
}

// "Charger les fact. sélectionnées" stopped before loading anything (a 1.3x
// terminal with a DRE marked, a practitioner not entitled, no serial number):
// its box, and the next tick leaves the marks as they were.
TEST_P(OngletTLA, UnArretAvantLeChargementGardeLesMarques) {
  const qint32 fse = AjouterTLA(Facture());
  Facture d;
  d.typefacture = QStringLiteral("2");
  const qint32 dre = AjouterTLA(d);
  struct Cas {
    const char* nom;
    int version, niveau;
    QString serie;
    const char* debut;
  } cas[] = {
      {"TLA 1.3x et une DRE", 1, 2, QStringLiteral("TLA42"), "Le TLA connecté est un TLA 1.3x"},
      {"praticien non autorisé", 3, 1, QStringLiteral("TLA42"), "Le TLA connecté ne permet pas"},
      {"numéro de série illisible", 3, 2, QString(), "Impossible d'effectuer cette opération"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    version_ = c.version;
    niveau_[1] = c.niveau;
    serie_ = c.serie;
    OuvrirTLA();
    modele_.selectionPraticien = 1;
    controleur_->Tick();
    controleur_->ToutDeselectionner();
    modele_.versionTLA = 0;  // not known until the loading asks the terminal
    for (int ligne = 1; ligne <= 2; ++ligne) controleur_->ClicGrille(ligne, 7);
    ASSERT_EQ(Marquees(), (QList<qint32>{fse, dre}));
    const size_t avant = boites_.questions().size();
    controleur_->ChargerTLA();
    ASSERT_EQ(boites_.questions().size(), avant + 1);
    EXPECT_TRUE(boites_.questions().back().texte.startsWith(QString::fromUtf8(c.debut)))
        << boites_.questions().back().texte.toStdString();
    controleur_->Tick();
    EXPECT_EQ(Marquees(), (QList<qint32>{fse, dre}));
    EXPECT_EQ(EnteteDe(fse).value(QStringLiteral("SDES_NB_CHARG_TLA")).toInt(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(SQLite, OngletTLA, ::testing::Values(velorand::data::Moteur::SQLite));

}  // namespace
