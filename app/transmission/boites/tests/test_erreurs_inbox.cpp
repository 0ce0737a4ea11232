// test-servers: postgres
// The incoming mailbox, the processing-errors list and its follow-up, and
// the detail window's load on SQLite and PostgreSQL: rows of each kind, the
// filters and dates, the follow-up's OK, unchanged OK and Annuler.
#include "boites_test.h"

#include "transmission/boites/erreurs_trans.h"
#include "transmission/boites/inbox.h"
#include "transmission/boites/visuarl.h"

namespace velorand::transmission::boites::test {
namespace {

using V = QVariantMap;

// A type of its own gives these tests their own suite, which the instantiation at the end runs
// once per engine.
class Listes : public AvecBoites {};

TEST_P(Listes, LaCorbeilleArrivee) {
  // Four acknowledgements cover the cases: one without a lot, one of type 999 with a reception,
  // one with a code outside the known ones, and one without any processing code, which counts as
  // accepted. A lot points to its acknowledgement through ENV_CODE_ARL, and the acknowledgement to
  // its received file through ARL_CODE_RECEPTION.
  const qint32 rec = Reception({{"REC_CHEMIN_FICHIER", "/bal/In/ARL00001"}, {"REC_DATE_RECEPT", Date(2026, 4, 16, 8, 5)}});
  const qint32 orpheline = Arl({{"ARL_CODE_TRAIT", "2002"}, {"ARL_TYPE_CODE_TRAIT", "2"}, {"ARL_LIBELLE_TRAIT", "SANS LOT"}});
  const qint32 a999 = Arl({{"ARL_CODE_TRAIT", "1001"}, {"ARL_TYPE_CODE_TRAIT", "999"}, {"ARL_CODE_RECEPTION", rec}});
  const qint32 ahors = Arl({{"ARL_CODE_TRAIT", "7777"}, {"ARL_TYPE_CODE_TRAIT", "8"}, {"ARL_LIBELLE_TRAIT", "Code Inconnu"}});
  const qint32 acceptee = Arl({{"ARL_NO_LOT", "3"}});
  const qint32 l12 = Lot({{"ENV_CODE_ARL", a999}, {"ENV_NOM_PRAT", "DUPONT"}, {"ENV_ARL_NO_LOT", 12}});
  const qint32 lDre = Lot({{"ENV_CODE_ARL", ahors}, {"ENV_NOM_PRAT", "MARTIN"}, {"ENV_ARL_NO_LOT_DRE", "ABC"}, {"ENV_TYPE_FLUX", "D"}});
  const qint32 lAcc = Lot({{"ENV_CODE_ARL", acceptee}, {"ENV_NOM_PRAT", "DUPONT"}, {"ENV_ARL_NO_LOT", 3}});
  (void)orpheline;
  ModeleInBox m;
  QStringList ouverts;
  // Only the first callback is set; it records the lot text that Detail passes on.
  ControleurInBox c(*ctx_, m, {[&](const QString& lot) { ouverts << lot; }, {}, {}});
  c.Charger();
  // Only the refused ones on opening; the one matched to no lot first.
  ASSERT_EQ(m.lignes.size(), 3);
  // The wording comes from the code, not from the stored label: 2002 shows "Contenu lot incorrect"
  // although the row holds "SANS LOT".
  EXPECT_EQ(m.lignes[0], (QStringList{"?", "[Lot non trouvé]", "Contenu lot incorrect", "2002 (Contenu lot incorrect)", "", "",
                                      "sans lot"}));
  // The first cell is the lot's key, a slash and its number, so number 12 on key 1 reads "1/12".
  // The date and path come from the reception row.
  EXPECT_EQ(m.lignes[1], (QStringList{QStringLiteral("%1/12").arg(l12), "DUPONT", "Accepté", "1001 (Structure lot incorrecte)",
                                      "16/04/2026 08:05:00", "/bal/In/ARL00001", ""}));
  // A lot of flux D puts a D after its key and shows the DRE number instead. The unknown code
  // leaves the label cells empty and is reported in the last cell, even though the row has a
  // label.
  EXPECT_EQ(m.lignes[2], (QStringList{QStringLiteral("%1D/ABC").arg(lDre), "MARTIN", "", "", "", "", "code inconnu"}));
  EXPECT_EQ(m.titre, QStringLiteral("Corbeille arrivée [3 accusé(s) de réception]"));
  c.ClicListe(1);
  c.Detail();  // "?": nothing
  c.ClicListe(3);
  c.Detail();
  // The callback gets the part before the slash, with its D, and the earlier Detail on the
  // unmatched row added nothing.
  EXPECT_EQ(ouverts, QStringList{QStringLiteral("%1D").arg(lDre)});
  struct Cas {
    bool acceptes, refuses;
    QString prat, nolot;
    int lignes;
    QString premier;
  };
  // Neither state box ticked filters nothing, just like both ticked: 4 rows each time. The
  // practitioner filter ignores case and drops the row without a lot, leaving 2. The number filter
  // also looks at the DRE number, as "abc" finds "ABC", and a quote typed before the 3 does not
  // stop lot 3 from being found.
  const std::vector<Cas> cas{
      {true, false, "", "", 1, QStringLiteral("%1/3").arg(lAcc)},
      {false, false, "", "", 4, "?"},
      {true, true, "", "", 4, "?"},
      {true, true, "dup", "", 2, QStringLiteral("%1/12").arg(l12)},
      {true, true, "", "abc", 1, QStringLiteral("%1D/ABC").arg(lDre)},
      {true, true, "", "12", 1, QStringLiteral("%1/12").arg(l12)},
      {true, true, "", "'3", 1, QStringLiteral("%1/3").arg(lAcc)},
      {true, true, "", "zzz", 0, ""},
  };
  for (const Cas& x : cas) {
    SCOPED_TRACE((x.prat + u'|' + x.nolot).toStdString());
    m.acceptes = x.acceptes;
    m.refuses = x.refuses;
    m.cPrat = x.prat;
    m.cNoLot = x.nolot;
    // A filter change only raises the flag; the next Tick does the reload and lowers it.
    c.FiltreModifie();
    c.Tick();
    EXPECT_EQ(c.jeu().taille(), x.lignes);
    // Safe to index for "zzz" too: an empty list keeps one blank row, so the first cell is ""
    // while the record set holds 0.
    EXPECT_EQ(m.lignes[0][0], x.premier);
    EXPECT_FALSE(m.bRecharger);
  }
}

TEST_P(Listes, LaColonneZeroEtLesFiltresDesErreurs) {
  struct Cas {
    V erreur;
    QString colonne0;
  };
  // The file name's first three letters give the text only when the error has neither lot nor
  // invoice number. A zero counts as missing, as the VIR row with "0" and 0 shows, whereas VIR1
  // with lot 12 and invoice 56 reads "12/? [56]". REM and a missing file name fall back to the
  // question marks.
  const std::vector<Cas> cas{
      {{{"ERSP_NOM_FICHIER", "FIC00001"}}, "(Fichier)"},
      {{{"ERSP_NOM_FICHIER", "MES00001"}}, "(Message)"},
      {{{"ERSP_NOM_FICHIER", "VIR00001"}, {"ERSP_NO_LOT", "0"}, {"ERSP_NO_FSE", 0}}, "(Virus)"},
      {{{"ERSP_NOM_FICHIER", "ARP00001"}}, "(ARL provisoire)"},
      {{{"ERSP_NOM_FICHIER", "XXX00001"}}, "(Service?)"},
      {{{"ERSP_NOM_FICHIER", "REM00001"}}, "?/? [?]"},
      {{}, "?/? [?]"},
      {{{"ERSP_NO_LOT", "12"}, {"ERSP_NO_FSE", 56}, {"ERSP_NOM_FICHIER", "VIR1"}}, "12/? [56]"},
      {{{"ERSP_NO_LOT", "12"}, {"ERSP_NO_LOT_TRANS", "7"}, {"ERSP_NO_FSE", 0}}, "12/7 [?]"},
  };
  // One error a day from 1 to 9 March, at 14:00. The distinct dates fix the sort order, and the
  // hour shows whether a date bound takes in the whole day.
  int jour = 1;
  for (const Cas& c : cas) {
    V e = c.erreur;
    e["ERSP_DATE_RSP"] = Date(2026, 3, jour++, 14, 0);
    Erreur(e);
  }
  ModeleErreursTrans m;
  ControleurErreursTrans c(*ctx_, m);
  c.Charger(QDate(2026, 4, 20));
  // With 9 cases, case 0 is the oldest and lands on row 8, case 8 on row 0.
  ASSERT_EQ(m.lignes.size(), static_cast<qsizetype>(cas.size()));
  // Newest first.
  for (size_t i = 0; i < cas.size(); ++i) EXPECT_EQ(m.lignes[static_cast<int>(cas.size() - 1 - i)][0], cas[i].colonne0) << i;
  // Marking all as treated needs rows in the list, but the detail button needs a selected row, and
  // loading selects none.
  EXPECT_TRUE(m.Command1.actif);
  EXPECT_FALSE(m.bARL.actif);
  // Dates: the start box alone, the end box alone, a partial start.
  struct Filtre {
    QString debut, fin, lot, fse;
    bool interne;
    int lignes;
  };
  // The end date covers its whole day: 03/03 keeps the errors of the 1st, 2nd and 3rd at 14:00. A
  // partial start is matched as text from the left, so "01/03" finds one error and "03/2026" none.
  // Lot "7" exists only as ERSP_NO_LOT_TRANS, so it is found just when the internal-number box is
  // off. Invoice "5" finds 56 by its beginning, and a quote inside the lot number gives an empty
  // list instead of an SQL error.
  const std::vector<Filtre> filtres{
      {"", "20/04/2026", "", "", false, 9},
      {"05/03/2026", "", "", "", false, 6},  // from the 4th at midnight: the error of the 4th at 14:00 is listed
      {"", "03/03/2026", "", "", false, 3},
      {"03/2026", "", "", "", false, 0},      // the like form on the date's beginning
      {"01/03", "", "", "", false, 1},
      {"", "", "12", "", true, 2},
      {"", "", "7", "", true, 0},
      {"", "", "7", "", false, 1},
      {"", "", "", "5", false, 1},
      {"", "", "1'2", "", true, 0},
  };
  for (const Filtre& f : filtres) {
    SCOPED_TRACE((f.debut + u'|' + f.fin + u'|' + f.lot + u'|' + f.fse).toStdString());
    m.cDateErr = f.debut;
    m.cdatefinErr = f.fin;
    m.cLot = f.lot;
    m.cFSE = f.fse;
    m.NoLotInterneUniquement = f.interne;
    c.FiltreModifie();
    c.Tick();
    EXPECT_EQ(c.jeu().taille(), f.lignes);
  }
  // An empty list: count 0, one blank row, Command1 off, a click leaves the buttons off.
  m.cLot = QStringLiteral("999");
  // Called directly, without the flag and Tick, and it still reads the filters as they stand in
  // the model.
  c.LoadErreur();
  EXPECT_EQ(m.titre, QStringLiteral("Erreurs de traitement [0 erreur(s)]"));
  EXPECT_FALSE(m.Command1.actif);
  c.ClicListe(1);
  EXPECT_FALSE(m.bARL.actif);
  EXPECT_FALSE(m.bCorrection.actif);
}

TEST_P(Listes, LeDetailDUneErreur) {
  // The two numbers sit on either side of a limit: 999999 is passed on as the invoice key, while
  // 1000000 is looked up in SDES_NO_FACT_TLA and replaced by that invoice's key.
  const qint32 tla = Facture({{"SDES_NO_FACT_TLA", 1000000}});
  Erreur({{"ERSP_NO_FSE", 999999}, {"ERSP_NO_LOT", "4"}, {"ERSP_DATE_RSP", Date(2026, 4, 5)}});
  Erreur({{"ERSP_NO_FSE", 1000000}, {"ERSP_NO_LOT", "4"}, {"ERSP_DATE_RSP", Date(2026, 4, 4)}});
  Erreur({{"ERSP_NO_FSE", 12}, {"ERSP_CHEMIN_FICHIER", "/bal/Err/MES00001"}, {"ERSP_DATE_RSP", Date(2026, 4, 3)}});
  QStringList vus;
  ModeleErreursTrans m;
  // The first callback receives an invoice and perhaps a lot, with -1 written here for no lot; the
  // second receives a file path.
  ControleurErreursTrans c(*ctx_, m,
                           {[&](qint32 f, std::optional<qint32> l) { vus << QStringLiteral("%1 %2").arg(f).arg(l ? *l : -1); },
                            [&](const QString& chemin) { vus << chemin; }});
  c.Charger(QDate(2026, 4, 20));
  for (int r = 1; r <= 3; ++r) {
    c.ClicListe(r);
    EXPECT_TRUE(m.bARL.actif);
    c.DetailErreur();
  }
  // Rows come newest first, so the order of the calls follows the dates 5, 4 and 3 April. The
  // third error has invoice number 12 but no lot, and its file is opened instead.
  EXPECT_EQ(vus, (QStringList{"999999 4", QStringLiteral("%1 4").arg(tla), "/bal/Err/MES00001"}));
}

TEST_P(Listes, ToutesLesErreursAfficheesTraitees) {
  Erreur({{"ERSP_DATE_RSP", Date(2026, 4, 5)}});
  Erreur({{"ERSP_DATE_RSP", Date(2026, 4, 6)}});
  // Truth is stored as -1. The default filter hides this treated error, which is why the list
  // holds 2 of the 3.
  Erreur({{"ERSP_DATE_RSP", Date(2026, 4, 7)}, {"ERSP_CORRIGEE", -1}, {"ERSP_DATE_CORR", Date(2026, 4, 8)}});
  ModeleErreursTrans m;
  ControleurErreursTrans c(*ctx_, m);
  c.Charger(QDate(2026, 4, 20));
  EXPECT_EQ(c.jeu().taille(), 2);
  // The answer is queued before the call that asks the question. A No writes nothing, yet the list
  // is still flagged for reload.
  boites_.repondre(Dialogues::Non);
  c.ToutesTraitees();
  EXPECT_TRUE(m.bRecharger);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_CORRIGEE = 0")), 2);
  boites_.repondre(Dialogues::Oui);
  c.ToutesTraitees();
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_CORRIGEE = 0")), 0);
  // The one treated before keeps its date.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_DATE_CORR = ?"), {Date(2026, 4, 8)}), 1);
  // The reload flag is set, so this Tick reads the base again and the default filter now leaves
  // nothing.
  c.Tick();
  EXPECT_EQ(c.jeu().taille(), 0);
}

TEST_P(Listes, LeSuiviDUneErreur) {
  bd().executer(QStringLiteral("INSERT INTO patient (regime, caissegest, centregest) VALUES ('01', 751, '0000')"));
  // The invoice names patient 999999, whom the base does not hold; this leads to the
  // unknown-scheme text in Label6.
  const qint32 f = Facture({{"SDES_NOPATIENT", 999999}});
  const qint32 traitee = Erreur({{"ERSP_NO_LOT", "3"}, {"ERSP_NO_FSE", f}, {"ERSP_LIBELLE", "Rejet"}, {"ERSP_CORRIGEE", -1},
                                 {"ERSP_DATE_CORR", Date(2026, 4, 8, 10, 0)}, {"ERSP_REMARQUES", "vu"},
                                 {"ERSP_DATE_RSP", Date(2026, 4, 7)}});
  const qint32 nontraitee = Erreur({{"ERSP_NOM_FICHIER", "VIR001"}, {"ERSP_DATE_RSP", Date(2026, 4, 6)}});
  ModeleErreursTrans m;
  // Unticking this filter lets the treated error into the list beside the untreated one.
  m.CKNCORN = false;
  ControleurErreursTrans c(*ctx_, m);
  c.Charger(QDate(2026, 4, 20));
  ASSERT_EQ(c.jeu().taille(), 2);
  // COALESCE is needed because joining a NULL remark would make the whole text NULL, and Valeur
  // would then return "-" without showing the flag.
  auto ligne = [&](qint32 ident) {
    return Valeur(QStringLiteral("SELECT ERSP_CORRIGEE || '|' || COALESCE(ERSP_REMARQUES, '') FROM ERREURS_RSP WHERE ERSP_IDENT = ?"),
                  {ident});
  };
  // A treated error, OK without any change: its stored date stays.
  c.ClicListe(1);
  {
    // Each block stands for one opening of the dialog: a new model, filled from the row selected
    // in the list controller, which is also where the result goes back.
    ModeleCorrection mc;
    ControleurCorrection cc(c, mc);
    EXPECT_TRUE(mc.cCorr);
    EXPECT_EQ(mc.legendeCorr, QStringLiteral("Corrigée le 08/04/2026 10:00:00"));
    EXPECT_TRUE(mc.Command3);
    EXPECT_EQ(mc.Label6, QStringLiteral("Regime patient inconnu"));
    EXPECT_EQ(mc.Label1, QStringLiteral("N°Lot[Fact] : 3/? [%1]").arg(f));
    EXPECT_TRUE(cc.Valider());
  }
  // Key and date are checked together, so a date replaced by the current time would give 0 here.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_IDENT = ? AND ERSP_DATE_CORR = ?"),
                   {traitee, Date(2026, 4, 8, 10, 0)}),
            1);
  EXPECT_EQ(m.lignes[0][4], QStringLiteral("08/04/2026 10:00:00"));
  // Unticked and OK: False, no date.
  {
    ModeleCorrection mc;
    ControleurCorrection cc(c, mc);
    // Unticking takes the date out of the caption at once, but the base changes only in Valider.
    // The remark is left alone, hence "0|vu" below.
    cc.ClicCorrigee(false);
    EXPECT_EQ(mc.legendeCorr, QStringLiteral("Corrigée"));
    cc.Valider();
  }
  EXPECT_EQ(ligne(traitee), QStringLiteral("0|vu"));
  EXPECT_EQ(Valeur(QStringLiteral("SELECT ERSP_DATE_CORR FROM ERREURS_RSP WHERE ERSP_IDENT = ?"), {traitee}), QStringLiteral("-"));
  // Cells 3 to 5 are the treated state, its date and the remark. Valider refreshes them in the
  // list itself, since no Tick or load runs in between.
  EXPECT_EQ(m.lignes[0].mid(3, 3), (QStringList{"Non", "", "vu"}));
  // An untreated message row: no invoice button, ticked with a comment, OK.
  c.ClicListe(2);
  {
    ModeleCorrection mc;
    ControleurCorrection cc(c, mc);
    // This error carries no invoice number, so there is no invoice to open and no patient to
    // describe.
    EXPECT_FALSE(mc.Command3);
    EXPECT_TRUE(mc.Label6.isEmpty());
    EXPECT_EQ(mc.legendeCorr, QStringLiteral("Corrigée"));
    // The time is passed in, which makes the caption and the stored date predictable to the
    // second.
    cc.ClicCorrigee(true, QDateTime(QDate(2026, 4, 20), QTime(9, 15, 30)));
    EXPECT_EQ(mc.legendeCorr, QStringLiteral("Corrigée le 20/04/2026 09:15:30"));
    mc.cComm = QStringLiteral("relancé");
    cc.Valider();
  }
  EXPECT_EQ(ligne(nontraitee), QStringLiteral("-1|relancé"));
  EXPECT_EQ(m.lignes[1].mid(3, 3), (QStringList{"Oui", "20/04/2026 09:15:30", "relancé"}));
  // Annuler: nothing is written (the dialog simply does not call Valider).
  {
    ModeleCorrection mc;
    ControleurCorrection cc(c, mc);
    cc.ClicCorrigee(false);
  }
  EXPECT_EQ(ligne(nontraitee), QStringLiteral("-1|relancé"));
}

TEST_P(Listes, LeDetailDUneFacture) {
  // The load follows a chain: invoice to lot, lot to acknowledgement, acknowledgement to received
  // file. Each invoice below breaks or changes one link.
  const qint32 rec = Reception({{"REC_CHEMIN_FICHIER", "/bal/In/ARL1"}});
  const qint32 refus = Arl({{"ARL_CODE_TRAIT", "2002"}, {"ARL_TYPE_CODE_TRAIT", "2"}, {"ARL_LIBELLE_TRAIT", "Contenu"},
                            {"ARL_CODE_RECEPTION", rec}});
  const qint32 lotRefuse = Lot({{"ENV_ETAT", 4}, {"ENV_CODE_ARL", refus}, {"ENV_ARL_NO_LOT", 7}, {"ENV_FICHIER", "LOT7"},
                                {"ENV_BAL", "12345678/"}});
  const qint32 lotAccepte = Lot({{"ENV_ETAT", 4}, {"ENV_ACCEPTE", -1}, {"ENV_ARL_NO_LOT_DRE", "XYZ"}, {"ENV_TYPE_FLUX", "D"}});
  const qint32 fRefusee = Facture({{"SDES_NO_LOT", lotRefuse}, {"SDES_ARL", -1}, {"SDES_NOMPATIENT", "DUPONT "},
                                   {"SDES_PRENOMPATIENT", "Jean"}});
  // The 21st character of the group field, here t, appears in upper case after both the invoice
  // key and the lot key. The lot's own flux D is not what these two texts show.
  const qint32 fAcceptee = Facture({{"SDES_NO_LOT", lotAccepte}, {"SDES_ARL", -1}, {"SDES_REGROUP_LOT", "12345678901234567890t"}});
  // Same refused lot as the first invoice, but with its own acknowledgement flag at 0: the
  // invoice's flag decides, not the lot's link.
  const qint32 fSansArl = Facture({{"SDES_NO_LOT", lotRefuse}, {"SDES_ARL", 0}});
  const qint32 fHorsLot = Facture({{"SDES_NO_LOT", 0}});
  // Error A is tied to the invoice by its number and B only to its lot, with invoice number 0.
  // Both belong in the first invoice's list.
  Erreur({{"ERSP_NO_FSE", fRefusee}, {"ERSP_LIBELLE", "A"}, {"ERSP_DATE_RSP", Date(2026, 4, 5)}});
  Erreur({{"ERSP_NO_FSE", 0}, {"ERSP_NO_LOT", QString::number(lotRefuse)}, {"ERSP_LIBELLE", "B"}, {"ERSP_CORRIGEE", -1},
          {"ERSP_DATE_CORR", Date(2026, 4, 9)}, {"ERSP_DATE_RSP", Date(2026, 4, 5)}});
  Erreur({{"ERSP_NO_FSE", fHorsLot}, {"ERSP_LIBELLE", "C"}, {"ERSP_DATE_RSP", Date(2026, 4, 6)}});
  VueVisuArl v = ChargerVisuArl(*ctx_, fRefusee);
  ASSERT_TRUE(v.trouvee);
  EXPECT_EQ(v.c3, QStringLiteral("DUPONT Jean"));
  EXPECT_EQ(v.c8, QStringLiteral("Contenu lot incorrect"));
  EXPECT_EQ(v.c9, QStringLiteral("2002 (Contenu lot incorrect)"));
  EXPECT_EQ(v.c13, QStringLiteral("/bal/In/ARL1"));
  // Mailbox folder and file name are simply joined; the slash is already part of the stored
  // folder.
  EXPECT_EQ(v.c10, QStringLiteral("12345678/LOT7"));
  EXPECT_EQ(v.c12, QStringLiteral("7   (Lot Velorand: %1)").arg(lotRefuse));
  // Within one date the treated error comes first.
  EXPECT_EQ(v.erreurs, (QStringList{"05/04/2026 : B (Corrigée le 09/04/2026)", "05/04/2026 : A (Non corrigée)"}));
  v = ChargerVisuArl(*ctx_, fAcceptee);
  EXPECT_EQ(v.c1, QStringLiteral("%1T").arg(fAcceptee));
  EXPECT_EQ(v.c8, QStringLiteral("Accepté"));
  EXPECT_EQ(v.c9, QStringLiteral("Accepté"));
  // The DRE number takes the place of the ordinary lot number, which this lot does not have.
  EXPECT_EQ(v.c12, QStringLiteral("XYZ   (Lot Velorand: %1T)").arg(lotAccepte));
  v = ChargerVisuArl(*ctx_, fSansArl);
  // The missing acknowledgement has its own flag and text, and the fields that would come from it
  // stay empty.
  EXPECT_TRUE(v.sansAccuse);
  EXPECT_EQ(v.c8, QStringLiteral("Pas d'Accusé de Réception reçu"));
  EXPECT_TRUE(v.c9.isEmpty() && v.c11.isEmpty() && v.c13.isEmpty());
  v = ChargerVisuArl(*ctx_, fHorsLot);
  // Without a lot there is no number before the bracket and no file to name. The error list stays
  // empty too, even though error C carries this invoice's number.
  EXPECT_EQ(v.c12, QStringLiteral("(Lot Velorand: 0)"));
  EXPECT_EQ(v.c10, QStringLiteral("N'existe pas dans le répertoire BAL"));
  EXPECT_TRUE(v.erreurs.isEmpty());
  // Opened from a lot: its first invoice; with nothing found, the box.
  EXPECT_EQ(FactureAVisualiser(*ctx_, 0, lotRefuse), fRefusee);
  // 0 means that nothing was found, and passing that 0 to the load gives the general message; a
  // key that is not 0 but unknown gives a message naming the number.
  EXPECT_EQ(FactureAVisualiser(*ctx_, 0, 4242), 0);
  EXPECT_FALSE(ChargerVisuArl(*ctx_, 0).trouvee);
  EXPECT_EQ(boites_.questions().back().texte, QStringLiteral("Il n'a a pas d'informations complémentaires à visualiser."));
  EXPECT_FALSE(ChargerVisuArl(*ctx_, 4242).trouvee);
  EXPECT_TRUE(boites_.questions().back().texte.contains(QStringLiteral("La feuille de soins numéro 4242 n'existe pas")));
  // The hidden cancellation marks the invoice alone.
  EXPECT_TRUE(AnnulerFacture(*ctx_, fRefusee));
  // The cancelled mark is again -1. An unknown key makes the call return false.
  EXPECT_EQ(Valeur(QStringLiteral("SELECT SDES_ANNULEE FROM stockage_DES WHERE SDES_CODE = ?"), {fRefusee}), QStringLiteral("-1"));
  EXPECT_FALSE(AnnulerFacture(*ctx_, 4242));
}

// Runs each test on both engines, so SQL that suits only one of them fails under that engine's
// name.
INSTANTIATE_TEST_SUITE_P(Moteurs, Listes, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
}  // namespace velorand::transmission::boites::test
