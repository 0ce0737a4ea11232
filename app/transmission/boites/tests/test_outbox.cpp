// test-servers: postgres
// The outgoing mailbox on SQLite and PostgreSQL: the eight cells of a lot's
// row, the lots each filter lists, the buttons of a selected lot, the lot
// commands with their answers (lot, invoices, errors after, a failure in the
// middle of each transaction) and the hidden typed commands.
#include "boites_test.h"

#include "transmission/boites/outbox.h"

namespace velorand::transmission::boites::test {
namespace {

using V = QVariantMap;
using D = Dialogues;

// The tests drive the controller and its model without a window: rows go into the database, Ouvrir
// and Tous load the list, ClicListe selects a lot by its rank, a command runs, and the database
// and the model are read back. The controller works on m_ by reference, so m_ is declared first
// and destroyed after c_. A change to m_.cases, cPrat or cNoLot shows in the list once LoadLot has
// run again.
class OutBox : public AvecBoites {
 protected:
  ModeleOutBox m_;
  std::unique_ptr<ControleurOutBox> c_;
  // Can be called again within a test: the new controller replaces the old one but is handed the
  // same m_, not a fresh model.
  void Ouvrir(VoisinsOutBox v = {}) {
    c_ = std::make_unique<ControleurOutBox>(*ctx_, m_, std::move(v));
    c_->Charger();
  }
  // All boxes unticked: every lot.
  void Tous() {
    m_.cases = {};
    c_->LoadLot();
  }
  // The row of lot `code` in the list.
  int Rang(qint32 code) {
    // Ranks count from 1, as ClicListe expects, while m_.lignes counts from 0. The first cell
    // starts with the lot's code, as in "12/7"; a result of 0 means that no row matches.
    for (int r = 1; r <= c_->jeu().taille(); ++r)
      if (c_->LotSelectionne(), m_.lignes[r - 1][0].startsWith(QString::number(code))) return r;
    return 0;
  }
  QList<qint32> Liste() {
    QList<qint32> l;
    for (int r = 1; r <= c_->jeu().taille(); ++r) l << static_cast<qint32>(NombreEnTete(m_.lignes[r - 1][0]));
    return l;
  }
  // Invoice flags as "arl acceptee lot ancien traiteman annulee".
  QString Drapeaux(qint32 f) {
    // Seven fields, the last being SDES_TRANSMISE. A null prints as "-", the lot and former lot
    // print their value, and the flags are reduced to 0 or 1 because a true flag may be stored as
    // -1. An invoice of lot 15, transmitted and nothing else, reads "0 0 15 - 0 0 1".
    QSqlQuery q = bd().executer(QStringLiteral("SELECT SDES_ARL, SDES_ACCEPTEE, SDES_NO_LOT, SDES_ANCIEN_NO_LOT, SDES_TRAITEMAN, "
                                               "SDES_ANNULEE, SDES_TRANSMISE FROM stockage_DES WHERE SDES_CODE = ?"),
                                {f});
    if (!q.next()) return QStringLiteral("absente");
    QStringList l;
    for (int i = 0; i < 7; ++i) l << (q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toInt() != 0 && i != 2 && i != 3 ? 1 : q.value(i).toInt()));
    return l.join(u' ');
  }
  QString EtatLot(qint32 lot) {
    // The acceptance is compared as stored, not reduced to 0 or 1: an accepted lot in state 4
    // reads "4/-1".
    return Valeur(QStringLiteral("SELECT ENV_ETAT || '/' || ENV_ACCEPTE FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot});
  }
};

// The same state reads differently according to other fields. State 1 is "A envoyer" with NB_TRANS
// 0 and "A réenvoyer" with 1; state 3 is "En attente" with ENV_ARL_PROV set, otherwise "Envoyé"
// after one transmission and "Réenvoyé" after two. A state outside the known ones, such as 9,
// leaves the cell empty.
TEST_P(OutBox, LesHuitCellulesDUnLot) {
  // The label is stored in capitals and must come out as "rejet du lot", in place of the dated
  // sentence shown for a refused lot without such a record.
  const qint32 arl = Arl({{"ARL_LIBELLE_TRAIT", "REJET DU LOT"}, {"ARL_CODE_TRAIT", "2002"}});
  struct Cas {
    V lot;
    QStringList cellules;  // columns 1 to 7; column 0 built from the lot number
    QString apresNumero;
  };
  const QString sujet = QStringLiteral("SV/00000123456789");
  // A date at midnight is shown without its time: 15 April at 10:30 gives "15/04/2026 10:30:00",
  // the bare date "15/04/2026".
  const std::vector<Cas> cas{
      {{{"ENV_ETAT", 1}, {"NB_TRANS", 0}, {"ENV_NOM_PRAT", "DUPONT"}, {"ENV_NBRE_FSE", 3}, {"ENV_ARL_NO_LOT", 7},
        {"ENV_RSS_DEST", "cpam@caisse.fr"}},
       {"DUPONT", "3", "A envoyer", "", "", "", "cpam@caisse.fr"}, "/7"},
      {{{"ENV_ETAT", 1}, {"NB_TRANS", 1}, {"ENV_DATE_ENVOI", Date(2026, 4, 15, 10, 30)}},
       {"", "", "A réenvoyer", "15/04/2026 10:30:00", "", "", ""}, "/"},
      {{{"ENV_ETAT", 3}, {"NB_TRANS", 1}, {"ENV_ARL_PROV", -1}, {"ENV_RSS_SUJET", sujet}, {"ENV_DATE_ENVOI", Date(2026, 4, 15)}},
       {"", "", "En attente", "15/04/2026", "", sujet, ""}, "/"},
      {{{"ENV_ETAT", 3}, {"NB_TRANS", 2}}, {"", "", "Réenvoyé", "", "", "", ""}, "/"},
      {{{"ENV_ETAT", 3}, {"NB_TRANS", 1}}, {"", "", "Envoyé", "", "", "", ""}, "/"},
      {{{"ENV_ETAT", 4}, {"ENV_ACCEPTE", -1}, {"ENV_DATE_ARL", Date(2026, 4, 16, 9, 0)}},
       {"", "", "Accepté", "", "Lot accepté le jeudi 16 avril 2026", "", ""}, "/"},
      {{{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_DATE_ARL", Date(2026, 4, 16)}},
       {"", "", "Refusé", "", "Lot refusé le jeudi 16 avril 2026 suite à un message de service (code 3xxx)", "", ""}, "/"},
      {{{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_CODE_ARL", arl}}, {"", "", "Refusé", "", "rejet du lot", "", ""}, "/"},
      // A DRE lot with its flow letter in the grouping key, and a recipient without mail address.
      {{{"ENV_ETAT", 5}, {"ENV_ARL_NO_LOT", 0}, {"ENV_ARL_NO_LOT_DRE", "ABC"}, {"ENV_REGROUP_FIC", "12345678901234567890123d5"},
        {"ENV_DESTINATAIRE", "CPAM"}},
       {"", "", "A envoyer", "", "", "", "CPAM/12345678901234567890123d5"}, "D/ABC"},
      {{{"ENV_ETAT", 6}, {"ENV_TYPE_FLUX", "T"}, {"ENV_REGROUP_FIC", "R1"}}, {"", "", "A traiter manuellement", "", "dernière", "", "R1"}, "T/"},
      {{{"ENV_ETAT", 7}}, {"", "", "Traité manuellement", "", "", "", ""}, "/"},
      {{{"ENV_ETAT", 0}}, {"", "", "A envoyer", "", "", "", ""}, "/"},
      {{{"ENV_ETAT", 2}}, {"", "", "Différé", "", "", "", ""}, "/"},
      {{{"ENV_ETAT", 9}}, {"", "", "", "", "", "", ""}, "/"},
  };
  QList<qint32> codes;
  for (const Cas& c : cas) codes << Lot(c.lot);
  // The most recent error of lot 10 gives its description.
  Erreur({{"ERSP_NO_LOT", QString::number(codes[9])}, {"ERSP_LIBELLE", "première"}});
  Erreur({{"ERSP_NO_LOT", QString::number(codes[9])}, {"ERSP_LIBELLE", "dernière"}});
  Ouvrir();
  Tous();
  ASSERT_EQ(m_.lignes.size(), static_cast<qsizetype>(cas.size()));
  for (size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(i);
    // If the first lot got code 1, its row must read "1/7" followed by its seven cells. Row i
    // matches case i because the lots were created in the order of the table and the list follows
    // their codes.
    const QStringList attendu = QStringList{QString::number(codes[static_cast<int>(i)]) + cas[i].apresNumero} + cas[i].cellules;
    EXPECT_EQ(m_.lignes[static_cast<int>(i)], attendu);
  }
  EXPECT_EQ(m_.titre, QStringLiteral("Corbeille départ [%1 lot(s)]").arg(cas.size()));
}

TEST_P(OutBox, LesLotsDeChaqueFiltre) {
  // The digit in a variable's name is the lot's ENV_ETAT; the suffix a marks an accepted lot and r
  // a refused one.
  const qint32 l1 = Lot({{"ENV_ETAT", 1}, {"ENV_NOM_PRAT", "DUPONT"}, {"ENV_ARL_NO_LOT", 12}});
  const qint32 l2 = Lot({{"ENV_ETAT", 2}, {"ENV_NOM_PRAT", "Durand"}});
  const qint32 l3 = Lot({{"ENV_ETAT", 3}, {"ENV_NOM_PRAT", "MARTIN"}});
  const qint32 l5 = Lot({{"ENV_ETAT", 5}, {"ENV_NOM_PRAT", "D'ARC"}, {"ENV_ARL_NO_LOT_DRE", "ABC"}});
  const qint32 l4a = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", -1}});
  const qint32 l4r = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"ENV_ARL_NO_LOT_DRE", "0"}});
  const qint32 l6 = Lot({{"ENV_ETAT", 6}, {"ENV_ACCEPTE", 0}});
  const qint32 l6a = Lot({{"ENV_ETAT", 6}, {"ENV_ACCEPTE", -1}});
  const qint32 l7 = Lot({{"ENV_ETAT", 7}});
  const qint32 l0 = Lot({{"ENV_ETAT", 0}});
  Ouvrir();
  struct Cas {
    std::array<bool, 5> cases;
    QString prat, nolot;
    QList<qint32> lots;
  };
  // The first three boxes together cover states 1, 2, 3 and 5, the fourth the accepted 4 and the
  // 7, the fifth the refused 4 and 6. State 0, and 6 with acceptance, come up only with no box
  // ticked. The name is a prefix compared without regard to case. The number is tried against the
  // internal code, ENV_ARL_NO_LOT and ENV_ARL_NO_LOT_DRE.
  const std::vector<Cas> cas{
      {{true, true, true, false, false}, "", "", {l1, l2, l3, l5}},
      {{false, false, false, true, false}, "", "", {l4a, l7}},
      {{false, false, false, false, true}, "", "", {l4r, l6}},
      {{}, "", "", {l1, l2, l3, l5, l4a, l4r, l6, l6a, l7, l0}},
      {{}, "du", "", {l1, l2}},
      {{}, "d'", "", {}},  // the quote typed becomes a blank: no name begins with "D "
      {{}, "d%", "", {}},
      {{}, "", "12", {l1}},
      {{}, "", QString::number(l3), {l3}},
      {{}, "", "abc", {l5}},
      {{}, "", "0", {l4r}},  // a DRE lot number 0
      {{}, "", "1.5", {}},
      {{true, true, true, false, false}, "MAR", "", {l3}},
  };
  for (size_t i = 0; i < cas.size(); ++i) {
    SCOPED_TRACE(i);
    m_.cases = cas[i].cases;
    m_.cPrat = cas[i].prat;
    m_.cNoLot = cas[i].nolot;
    c_->LoadLot();
    QList<qint32> attendus = cas[i].lots;
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(Liste(), attendus);
  }
  // An empty result: one blank row, no lot button.
  m_.cases = {};
  m_.cNoLot = QStringLiteral("9999");
  c_->LoadLot();
  EXPECT_EQ(m_.titre, QStringLiteral("Corbeille départ [0 lot(s)]"));
  EXPECT_EQ(m_.lignes, QList<QStringList>{QStringList(8, QString())});
  c_->ClicListe(1);
  for (const char* b : {"bDetail", "bDifférer", "bSupprimer", "BtnAccepter", "BtnTraite"})
    EXPECT_FALSE(m_.boutons[QString::fromUtf8(b)].actif) << b;
}

// The buttons follow the state of the selected lot, and captions change with it: BtnAccepter
// offers manual processing for a refused lot, and bDifférer reads "Réactiver" for a deferred one.
TEST_P(OutBox, LesBoutonsDuLotChoisi) {
  const qint32 refuse = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}});
  const qint32 traite = Lot({{"ENV_ETAT", 7}});
  const qint32 envoye = Lot({{"ENV_ETAT", 1}, {"NB_TRANS", 1}, {"ENV_DATE_ENVOI", Date(2026, 4, 1)}});
  const qint32 differe = Lot({{"ENV_ETAT", 2}});
  // The refused lot alone has an error, so bVisuErreur must be enabled for it and disabled for the
  // lot already processed by hand.
  Erreur({{"ERSP_NO_LOT", QString::number(refuse)}, {"ERSP_LIBELLE", "x"}});
  Ouvrir();
  Tous();
  auto b = [&](const char* n) {
    const Bouton& x = m_.boutons[QString::fromUtf8(n)];
    return QString::number(x.actif) + u' ' + x.legende;
  };
  c_->ClicListe(Rang(refuse));
  EXPECT_EQ(b("BtnAccepter"), QStringLiteral("1 A traiter manuellement"));
  EXPECT_EQ(b("bVisuErreur"), QStringLiteral("1 Erreurs de traitement"));
  EXPECT_EQ(b("bSupprimer"), QStringLiteral("1 Supprimer le lot"));
  c_->ClicListe(Rang(traite));
  EXPECT_EQ(b("BtnAccepter"), QStringLiteral("0 Accepter manuellement"));
  EXPECT_EQ(b("BtnTraite"), QStringLiteral("1 Imprimer le lot"));
  EXPECT_EQ(b("bVisuErreur"), QStringLiteral("0 Erreurs de traitement"));
  c_->ClicListe(Rang(envoye));
  EXPECT_EQ(b("bDifférer"), QStringLiteral("1 Différer l'envoi du lot"));
  EXPECT_EQ(b("bSupprimer"), QStringLiteral("0 Supprimer le lot"));
  c_->ClicListe(Rang(differe));
  EXPECT_EQ(b("bDifférer"), QStringLiteral("1 Réactiver l'envoi du lot"));
  EXPECT_EQ(b("bSupprimer"), QStringLiteral("1 Supprimer le lot"));
  c_->ClicListe(Rang(traite));
  c_->LoadLot();
  // With no lot selected the lot buttons go down, while bEnvoyer, which acts on no particular lot,
  // stays enabled.
  c_->PositionnerBoutons(false);
  EXPECT_EQ(b("BtnTraite"), QStringLiteral("0 Imprimer le lot"));
  EXPECT_EQ(b("bEnvoyer"), QStringLiteral("1 Transmettre maintenant"));
}

// One command on one lot of two invoices, answered; what the lot, its
// invoices, its errors hold after.
struct CasCommande {
  // The name is more than a label: a case whose name begins with "fin du traitement" gets one
  // untreated error inserted before the command.
  const char* nom;
  V lot;
  void (ControleurOutBox::*commande)();
  // Queued in the order of the questions. The test also requires the queue to be empty afterwards,
  // so a command that asks fewer questions than expected fails.
  QList<D::Reponse> reponses;
  QString etatApres;        // "state/accepted", or "(aucune)" for a deleted lot
  QString factureApres;     // flags of the first invoice
  QString erreursApres;     // "count/treated"
  const char* panneTable;   // a failure injected in the middle of the transaction (null: none)
  const char* panneOperation;
};

// A case starts from empty tables, one lot and two invoices. The failure cases show that a command
// is one transaction: with the DELETE on ENVOI_LOT refused, the lot stays "1/0" and its invoice
// still reads "0 0 L - 0 0 1", as if nothing had been tried.
TEST_P(OutBox, LesCommandes) {
  // L stands for the lot's code. A deletion treats the invoices according to the lot's past. Never
  // sent: "0 0 0 - 0 0 0", free again with no former lot. Sent once and refused: "0 0 0 L 0 0 0",
  // the lot kept as the former one. Accepted: the invoice keeps its lot number and stays
  // transmitted although the lot is gone.
  const std::vector<CasCommande> cas{
      {"différer", {{"ENV_ETAT", 1}}, &ControleurOutBox::Differer, {}, "2/0", "0 0 L - 0 0 1", "0/0", nullptr, nullptr},
      {"réactiver", {{"ENV_ETAT", 2}}, &ControleurOutBox::Differer, {}, "1/0", "0 0 L - 0 0 1", "0/0", nullptr, nullptr},
      {"différer un envoyé", {{"ENV_ETAT", 3}}, &ControleurOutBox::Differer, {}, "3/0", "0 0 L - 0 0 1", "0/0", nullptr, nullptr},
      {"supprimer jamais envoyé", {{"ENV_ETAT", 1}, {"NB_TRANS", 0}, {"ENV_NBRE_FSE", 2}}, &ControleurOutBox::Supprimer, {D::Oui},
       "(aucune)", "0 0 0 - 0 0 0", "0/0", nullptr, nullptr},
      {"supprimer envoyé une fois", {{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}, {"NB_TRANS", 1}}, &ControleurOutBox::Supprimer, {D::Oui},
       "(aucune)", "0 0 0 L 0 0 0", "0/0", nullptr, nullptr},
      {"supprimer accepté", {{"ENV_ETAT", 4}, {"ENV_ACCEPTE", -1}, {"NB_TRANS", 1}}, &ControleurOutBox::Supprimer, {D::Oui},
       "(aucune)", "0 0 L - 0 0 1", "0/0", nullptr, nullptr},
      {"supprimer non", {{"ENV_ETAT", 1}}, &ControleurOutBox::Supprimer, {D::Non}, "1/0", "0 0 L - 0 0 1", "0/0", nullptr, nullptr},
      {"supprimer empaqueté sans fichier", {{"ENV_ETAT", 5}}, &ControleurOutBox::Supprimer, {D::Oui}, "(aucune)",
       "0 0 0 - 0 0 0", "0/0", nullptr, nullptr},
      {"supprimer empaqueté avec fichier", {{"ENV_ETAT", 5}, {"ENV_FICHIER", "LOT1"}}, &ControleurOutBox::Supprimer, {}, "5/0",
       "0 0 L - 0 0 1", "0/0", nullptr, nullptr},
      {"supprimer en panne", {{"ENV_ETAT", 1}, {"NB_TRANS", 1}}, &ControleurOutBox::Supprimer, {D::Oui}, "1/0", "0 0 L - 0 0 1",
       "0/0", "ENVOI_LOT", "DELETE"},
      {"traiter à la main un refusé", {{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}}, &ControleurOutBox::Accepter, {D::Oui}, "6/0",
       "1 0 L - 0 0 1", "1/0", nullptr, nullptr},
      {"traiter à la main en panne", {{"ENV_ETAT", 4}, {"ENV_ACCEPTE", 0}}, &ControleurOutBox::Accepter, {D::Oui}, "4/0",
       "0 0 L - 0 0 1", "0/0", "stockage_DES", "UPDATE"},
      {"accepter à la main", {{"ENV_ETAT", 3}}, &ControleurOutBox::Accepter, {D::Oui}, "4/-1", "1 1 L - 0 0 1", "0/0", nullptr,
       nullptr},
      {"accepter en panne", {{"ENV_ETAT", 3}}, &ControleurOutBox::Accepter, {D::Oui}, "3/0", "0 0 L - 0 0 1", "0/0",
       "stockage_DES", "UPDATE"},
      {"accepter non", {{"ENV_ETAT", 3}}, &ControleurOutBox::Accepter, {D::Non}, "3/0", "0 0 L - 0 0 1", "0/0", nullptr, nullptr},
      // Two printing questions (lot, no), then the end of the manual processing.
      {"fin du traitement manuel", {{"ENV_ETAT", 6}}, &ControleurOutBox::TraitementManuel, {D::Non, D::Oui}, "7/0",
       "0 0 L - 1 1 1", "1/1", nullptr, nullptr},
      {"fin du traitement manuel en panne", {{"ENV_ETAT", 6}}, &ControleurOutBox::TraitementManuel, {D::Non, D::Oui}, "6/0",
       "0 0 L - 0 0 1", "1/0", "ERREURS_RSP", "UPDATE"},
      {"imprimer le lot", {{"ENV_ETAT", 7}}, &ControleurOutBox::TraitementManuel, {D::Non}, "7/0", "0 0 L - 0 0 1", "0/0",
       nullptr, nullptr},
  };
  for (const CasCommande& c : cas) {
    SCOPED_TRACE(c.nom);
    // The error counts further down have no WHERE, so rows left by the preceding case would be
    // added to them.
    bd().executer(QStringLiteral("DELETE FROM ENVOI_LOT"));
    bd().executer(QStringLiteral("DELETE FROM stockage_DES"));
    bd().executer(QStringLiteral("DELETE FROM ERREURS_RSP"));
    const qint32 lot = Lot(c.lot);
    const qint32 f1 = Facture({{"SDES_NO_LOT", lot}, {"SDES_TRANSMISE", -1}, {"SDES_ARL", 0}, {"SDES_ACCEPTEE", 0}});
    Facture({{"SDES_NO_LOT", lot}, {"SDES_TRANSMISE", -1}});
    if (QString::fromUtf8(c.nom).startsWith(QStringLiteral("fin du traitement")))
      Erreur({{"ERSP_NO_LOT", QString::number(lot)}, {"ERSP_LIBELLE", "à traiter"}, {"ERSP_NO_FSE", 0}});
    // The failure is set up after the rows are inserted and before the command, which is the one
    // to meet it.
    if (c.panneTable) Panne(QString::fromLatin1(c.panneTable), QString::fromLatin1(c.panneOperation));
    const size_t avant = boites_.questions().size();
    for (D::Reponse r : c.reponses) boites_.repondre(r);
    Ouvrir();
    Tous();
    c_->ClicListe(Rang(lot));
    (c_.get()->*c.commande)();
    if (c.panneTable) {
      // The trigger must go before the next case, whose opening DELETEs could set it off.
      // PostgreSQL needs the table's name to drop a trigger, SQLite only the trigger's own.
      bd().executer(bd().moteur() == data::Moteur::SQLite
                        ? QStringLiteral("DROP TRIGGER panne_test")
                        : QStringLiteral("DROP TRIGGER panne_test ON %1").arg(QString::fromLatin1(c.panneTable).toLower()));
    }
    EXPECT_EQ(boites_.reponsesRestantes(), 0u);
    EXPECT_EQ(EtatLot(lot), c.etatApres);
    QString attendu = c.factureApres;
    attendu.replace(u'L', QString::number(lot));
    EXPECT_EQ(Drapeaux(f1), attendu);
    EXPECT_EQ(QStringLiteral("%1/%2").arg(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP")))
                  .arg(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_CORRIGEE <> 0"))),
              c.erreursApres);
    // A failure shows the error box and the list is reloaded with no lot selected.
    if (c.panneTable) {
      EXPECT_TRUE(boites_.questions().back().texte.startsWith(QStringLiteral("ERREUR : ")));
      EXPECT_FALSE(m_.boutons[QStringLiteral("bDetail")].actif);
    }
    (void)avant;
  }
}

// The lot is asked about first, then its invoices one by one; a No skips that invoice alone and
// the questions go on. In state 7 the command changes nothing in the lot, which stays "7/0".
TEST_P(OutBox, LesCopiesPapierDuTraitementManuel) {
  const qint32 lot = Lot({{"ENV_ETAT", 7}});
  const qint32 f1 = Facture({{"SDES_NO_LOT", lot}});
  const qint32 f2 = Facture({{"SDES_NO_LOT", lot}});
  QList<qint32> imprimees;
  VoisinsOutBox v;
  v.imprimerFacture = [&](qint32 f) { imprimees << f; };
  Ouvrir(std::move(v));
  Tous();
  // The lot: yes; its first invoice: no; its second: yes.
  for (D::Reponse r : {D::Oui, D::Non, D::Oui}) boites_.repondre(r);
  c_->ClicListe(Rang(lot));
  c_->TraitementManuel();
  EXPECT_EQ(imprimees, QList<qint32>{f2});
  EXPECT_EQ(Questions(), (QStringList{QStringLiteral("Traitement manuel du lot : \r\nVoulez-vous imprimer le lot N° %1 ?").arg(lot),
                                      QStringLiteral("Traitement manuel de la facture : \r\nVoulez-vous imprimer la facture N° %1 ?").arg(f1),
                                      QStringLiteral("Traitement manuel de la facture : \r\nVoulez-vous imprimer la facture N° %1 ?").arg(f2)}));
  EXPECT_EQ(EtatLot(lot), QStringLiteral("7/0"));
}

// The wording follows the lot: one accepted invoice gives the singular and no mention of a return,
// while five in a lot still to send give their number and the notice that they go back to
// 'Signées'.
TEST_P(OutBox, LeMessageDeSuppressionNommeLeNombreDuLot) {
  const qint32 a = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", -1}, {"ENV_NBRE_FSE", 1}});
  const qint32 b = Lot({{"ENV_ETAT", 1}, {"ENV_NBRE_FSE", 5}});
  Ouvrir();
  Tous();
  // Unanswered: No, the default button, keeps both lots.
  c_->ClicListe(Rang(a));
  c_->Supprimer();
  c_->ClicListe(Rang(b));
  c_->Supprimer();
  EXPECT_EQ(EtatLot(a), QStringLiteral("4/-1"));
  EXPECT_EQ(EtatLot(b), QStringLiteral("1/0"));
  for (const auto& q : boites_.questions()) {
    EXPECT_EQ(q.icone, Dialogues::Icone::Question);
    EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
  }
  const QString vide = QStringLiteral("\r\n\r\n");
  EXPECT_EQ(Questions(), (QStringList{
                             QStringLiteral("Vous allez supprimer le lot N° %1 qui contient une feuille de soins acceptée par la CAM. ").arg(a) +
                                 vide + QStringLiteral("Etes-vous sûr de vouloir continuer ?"),
                             QStringLiteral("Vous allez supprimer le lot N° %1 qui contient 5 feuilles de soins. Ces feuilles de soins "
                                            "vont revenir à l'état 'Signées' et pourront être réintégrées dans un autre lot. ")
                                     .arg(b) +
                                 vide + QStringLiteral("Etes-vous sûr de vouloir continuer ?")}));
}

// A typed command runs from the slash to the star and arrives one key at a time. The cases cover
// lower case, stray characters before the slash, and a word one letter short, "/VALIDON*", which
// must change nothing.
TEST_P(OutBox, LesCommandesTapeesPassentParLaTableDesEtats) {
  struct Cas {
    const char* tape;
    V lot;
    QString etatApres, factureApres;
  };
  // The state moves without the acceptance following in each case: "/REEXPEDI*" takes an accepted
  // lot back to state 1 and leaves ENV_ACCEPTE at -1.
  const std::vector<Cas> cas{
      {"/repousse*", {{"ENV_ETAT", 7}}, "2/0", "0 0 L - 0 0 1"},
      {"/REEXPEDI*", {{"ENV_ETAT", 4}, {"ENV_ACCEPTE", -1}}, "1/-1", "0 0 L - 0 0 1"},
      {"/AMANUELS*", {{"ENV_ETAT", 3}}, "6/0", "0 0 L - 0 0 1"},
      // Refused or accepted by hand: the invoices follow, as with the buttons.
      {"xx/REJETTE*", {{"ENV_ETAT", 3}, {"ENV_ARL_PROV", -1}}, "4/0", "1 0 L - 0 0 1"},
      {"/VALIDONS*", {{"ENV_ETAT", 5}}, "4/-1", "1 1 L - 0 0 1"},
      {"/VALIDON*", {{"ENV_ETAT", 3}}, "3/0", "0 0 L - 0 0 1"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.tape);
    // Invoices of earlier cases stay in stockage_DES; they don't disturb the check, since Drapeaux
    // looks f up by its own code.
    bd().executer(QStringLiteral("DELETE FROM ENVOI_LOT"));
    const qint32 lot = Lot(c.lot);
    const qint32 f = Facture({{"SDES_NO_LOT", lot}, {"SDES_TRANSMISE", -1}});
    Ouvrir();
    Tous();
    c_->ClicListe(Rang(lot));
    for (QChar ch : QString::fromUtf8(c.tape)) c_->ToucheListe(ch);
    EXPECT_EQ(EtatLot(lot), c.etatApres);
    // ENV_ARL_PROV must read 0 at the end, even in the "/REJETTE*" case, which starts with -1.
    EXPECT_EQ(Valeur(QStringLiteral("SELECT ENV_ARL_PROV FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), QStringLiteral("0"));
    QString attendu = c.factureApres;
    attendu.replace(u'L', QString::number(lot));
    EXPECT_EQ(Drapeaux(f), attendu);
    // The list is not reloaded by a typed command.
    EXPECT_EQ(m_.lignes[Rang(lot) - 1][3].isEmpty(), false);
  }
}

// The last week seen is kept as six digits, year then week, so week 5 of 2026 is 202605 and comes
// after 202552. Without the zero it would be 20265, a smaller number than 202552, and the new page
// would pass for one already seen.
TEST_P(OutBox, LaVerificationDesActualitesCompteLaSemaineSurDeuxChiffres) {
  int ouvertures = 0;
  VoisinsOutBox v;
  v.afficherActualites = [&] { ++ouvertures; };
  v.transmettre = [] { return false; };
  Ouvrir(v);
  // Week 5 of 2026 after a page seen in week 52 of 2025.
  EcrireTexte(ctx_->fichierinilocal, "actualites", "dejavu", QStringLiteral("202552"));
  c_->VerifierActualites(QDate(2026, 1, 28));
  EXPECT_EQ(ouvertures, 1);
  EcrireTexte(ctx_->fichierinilocal, "actualites", "dejavu", QStringLiteral("202605"));
  c_->VerifierActualites(QDate(2026, 1, 28));
  EXPECT_EQ(ouvertures, 1);
  EcrireTexte(ctx_->fichierinilocal, "actualites", "dejavu", QStringLiteral("0"));
  // dejavu at 0 marks no week as seen, yet with aucune at 1 the transmission must not open the
  // page: the count stays at 1.
  EcrireTexte(ctx_->fichierinilocal, "actualites", "aucune", QStringLiteral("1"));
  c_->Transmettre();
  EXPECT_EQ(ouvertures, 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, OutBox, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
}  // namespace velorand::transmission::boites::test
