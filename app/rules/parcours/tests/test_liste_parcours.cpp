// The situation list and the pathway codes, over fresh SQLite bases and the
// pathway boxes of a form held here.
#include "parcours_test.h"

#include "rules/parcours/liste_parcours.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

// The form the rules drive, reduced to plain fields: a test ticks a box by setting a member and
// reads back what the rules did. Refilling the list drops the selection to -1, so a selection
// found after a refill was put there by RemplirListeParcours.
class Forme : public FormeParcours {
 public:
  ListeSituations liste() const override { return l; }
  void remplir(const QStringList& legendes) override {
    ++remplissages;
    l.elements = legendes;
    l.index = -1;
  }
  void selectionner(int index) override { l.index = index; }
  bool jesuismt() const override { return jemt; }
  bool autremt() const override { return declmt; }
  bool aucunmt() const override { return pasmt; }
  bool ame() const override { return false; }
  QString datefds() const override { return date; }
  void activerNomsOriente() override { nomsActifs = true; }
  // Selects by caption; a situation missing from the current list gives index -1, that is, no
  // selection.
  void choisir(Situation s) { l.index = static_cast<int>(l.elements.indexOf(Legende(s))); }

  ListeSituations l;
  int remplissages = 0;
  bool jemt = false, declmt = false, pasmt = false, nomsActifs = false;
  QString date = N("05/03/2026");
};

QStringList Legendes(std::initializer_list<Situation> l) {
  QStringList r;
  for (Situation s : l) r << Legende(s);
  return r;
}

using S = Situation;

// Follows one sheet while the boxes change. RemplirListeParcours builds the offer and its
// selection, then ControlerParcours turns the selection into codes on the sheet. Sheet, form and
// list state are shared by the steps, so their order matters: what one leaves selected can decide
// what the next one selects.
TEST(ListeParcours, OffresEtSelection) {
  FeuilleParcours f;
  Forme forme;
  EtatListeParcours etat_;
  f.ctx.feuille.facfse.datfse = QDate(2026, 3, 5);
  // No act: the list stays empty.
  EXPECT_EQ(RemplirListeParcours(f.ctx, f.sujet(), forme, etat_), 0);
  EXPECT_TRUE(forme.l.elements.isEmpty());
  f.Acte(0, "C");
  RemplirListeParcours(f.ctx, f.sujet(), forme, etat_);
  EXPECT_EQ(forme.l.elements, Legendes({S::Indiquez, S::HorsParcours, S::HorsResidence, S::MedecinArmees, S::Urgence}));
  EXPECT_EQ(forme.l.index, 0);
  // The same offer again: not refilled, the choice stays.
  forme.choisir(S::HorsParcours);
  const int avant = forme.remplissages;
  RemplirListeParcours(f.ctx, f.sujet(), forme, etat_);
  EXPECT_EQ(forme.remplissages, avant);
  EXPECT_TRUE(forme.l.est(S::HorsParcours));
  ControlerParcours(f.ctx, f.sujet(), forme);
  // The two codes are compared as one string, topMT first and IPS second: here topMT is blank and
  // IPS is S.
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N(" S"));
  EXPECT_TRUE(f.ctx.feuille.facfse.modulationtaux);
  forme.pasmt = true;
  ControlerParcours(f.ctx, f.sujet(), forme);
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N("NS"));
  EXPECT_TRUE(f.ctx.feuille.facfse.modulationtaux);
  EXPECT_TRUE(f.ctx.feuille.facfse.depassementok);
  EXPECT_FALSE(f.ctx.feuille.facfse.majorationok);
  // "je suis le méd. traitant" after "Hors parcours - S": T, N, U, T selected.
  forme.pasmt = false;
  forme.jemt = true;
  RemplirListeParcours(f.ctx, f.sujet(), forme, etat_);
  EXPECT_EQ(forme.l.elements, Legendes({S::MedecinTraitant, S::NouveauMT, S::Urgence}));
  EXPECT_TRUE(forme.l.est(S::MedecinTraitant));
  ControlerParcours(f.ctx, f.sujet(), forme);
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N("OT"));
  // Another treating doctor: his list, the previous caption kept when offered.
  forme.jemt = false;
  forme.declmt = true;
  // Urgence is at index 2 in the list still shown and at index 5 in the one about to replace it,
  // so the selection has to be carried over by caption, not by position.
  forme.choisir(S::Urgence);
  RemplirListeParcours(f.ctx, f.sujet(), forme, etat_);
  EXPECT_EQ(forme.l.elements, Legendes({S::Indiquez, S::OrienteMT, S::OrienteAutreMedecin, S::HorsParcours,
                                        S::HorsResidence, S::Urgence, S::MTRemplace, S::MedecinArmees}));
  EXPECT_TRUE(forme.l.est(S::Urgence));
  ControlerParcours(f.ctx, f.sujet(), forme);
  // Urgence leaves topMT blank even though declmt is ticked, unlike MedecinArmees just below,
  // which gives O.
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N(" U"));
  forme.choisir(S::MedecinArmees);
  ControlerParcours(f.ctx, f.sujet(), forme);
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N("OM"));
  EXPECT_TRUE(forme.nomsActifs);
  // Switched off: the list keeps its entries and selection.
  f.Ini("gestionparcours=0\n");
  // Copied before the call so that the comparison has the earlier entries to go by. The -1
  // returned tells a switched-off pathway apart from the 0 given for a sheet without acts.
  const ListeSituations garde = forme.l;
  EXPECT_EQ(RemplirListeParcours(f.ctx, f.sujet(), forme, etat_), -1);
  EXPECT_EQ(forme.l.elements, garde.elements);
  EXPECT_EQ(forme.l.index, garde.index);
  // No beneficiary: emptied; the codes " " / " ".
  f.Ini("");
  f.ctx.cartes.benec = 0;
  RemplirListeParcours(f.ctx, f.sujet(), forme, etat_);
  EXPECT_TRUE(forme.l.elements.isEmpty());
  EXPECT_EQ(forme.l.index, -1);
  ControlerParcours(f.ctx, f.sujet(), forme);
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N("  "));
}

// Two tables that narrow the offer for act C. A T153 row leaves NonConcerne alone in the list,
// already selected; a T05BIS row puts Urgence first and selected, with HorsParcours as the other
// choice.
TEST(ListeParcours, NonConcerneEtUrgence) {
  {
    FeuilleParcours f;
    Forme forme;
    EtatListeParcours etat;
    f.Acte(0, "C");
    f.Executer(N("insert into T153 (Prestation) values ('C')"));
    RemplirListeParcours(f.ctx, f.sujet(), forme, etat);
    EXPECT_EQ(forme.l.elements, Legendes({S::NonConcerne}));
    EXPECT_TRUE(forme.l.est(S::NonConcerne));
    // Preset to true, because the false expected below would prove nothing if it were already
    // there.
    f.ctx.feuille.facfse.majorationok = true;
    ControlerParcours(f.ctx, f.sujet(), forme);
    EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N("  "));
    EXPECT_FALSE(f.ctx.feuille.facfse.majorationok);
  }
  {
    FeuilleParcours f;
    Forme forme;
    EtatListeParcours etat;
    f.Acte(0, "C");
    f.Executer(N("insert into T05BIS (Prestation) values ('C')"));
    RemplirListeParcours(f.ctx, f.sujet(), forme, etat);
    EXPECT_EQ(forme.l.elements, Legendes({S::Urgence, S::HorsParcours}));
    EXPECT_TRUE(forme.l.est(S::Urgence));
    // The box is ticked without refilling the list. Urgence is still selected, so topMT stays
    // blank where MedecinTraitant would give O.
    forme.jemt = true;
    ControlerParcours(f.ctx, f.sujet(), forme);
    EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N(" U"));
  }
}

// GeneralisteRecemmentInstalle is selected by itself while the installation of 01/02/2026 lies
// within the T18 period. With durval at 2, 5 March is inside and 5 June outside, as a period of
// two months would have it.
TEST(ListeParcours, GeneralisteInstalleEtErreur) {
  FeuilleParcours f;
  Forme forme;
  EtatListeParcours etat;
  forme.declmt = true;
  f.Acte(0, "C");
  f.Executer(N("insert into T18 (contexte, specialite, durval) values (1, 0, 2)"));
  f.ctx.cartes.praticien.datepreminstallpraticien = N("01/02/2026");
  RemplirListeParcours(f.ctx, f.sujet(), forme, etat);
  ASSERT_FALSE(forme.l.elements.isEmpty());
  EXPECT_TRUE(forme.l.est(S::GeneralisteRecemmentInstalle));
  ControlerParcours(f.ctx, f.sujet(), forme);
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N("OJ"));
  // The period ended with J still selected: the error case, its message only when asked for.
  forme.date = N("05/06/2026");
  // Only the form's date has moved and the list was not refilled, so the selection now contradicts
  // the period: topMT keeps its O and IPS goes blank.
  ControlerParcours(f.ctx, f.sujet(), forme);
  EXPECT_EQ(f.ctx.feuille.facfse.topMT + f.ctx.feuille.facfse.IPS, N("O "));
  EXPECT_TRUE(f.dialogues.questions().empty());
  f.Ini("afficheerreurparcours=1\n");
  // The rewritten ini file counts at once: the same call on the same state now shows its message.
  ControlerParcours(f.ctx, f.sujet(), forme);
  ASSERT_EQ(f.dialogues.questions().size(), 1u);
  EXPECT_EQ(f.dialogues.questions()[0].texte, N("Cas d'erreur de gestion du parcours de soins"));
}

// The result is 1 when the age falls in the ads range, 2 when it falls in the hads range and 0
// when it falls in neither. Age is a difference of years: a birth on 31/12/2009 counts as 17 on
// 01/01/2026, one day after turning 16, so 15 to 25 fits and 18 to 25 does not.
TEST(ListeParcours, AgeAccesDirectSpecifique) {
  struct Cas {
    const char* naissance;
    QDate datfse;
    QVariant adsmin, adsmax, hadsmin, hadsmax;
    int attendu;
  };
  const QVariant nul;
  // A null upper bound sets no limit, so a range from 16 takes in a patient of 16. A range that is
  // null at both ends matches nobody, as the last case shows.
  const Cas cas[] = {
      {"20091231", QDate(2026, 1, 1), 15, 25, 0, 14, 1},   // 17 in calendar years
      {"20091231", QDate(2026, 1, 1), 18, 25, 0, 14, 0},
      {"20151231", QDate(2026, 1, 1), 15, 25, 0, 14, 2},   // 11: the other range
      {"20200101", QDate(2026, 1, 1), 16, nul, 0, 15, 2},
      {"20100000", QDate(2026, 3, 5), 16, nul, 0, 15, 1},  // month and day 00: from 1 January 2010
      {"20100000", QDate(2026, 3, 5), 0, 999, 0, 0, 1},
      {"20100000", QDate(2026, 3, 5), 17, 30, 0, 0, 0},
      {"20100315", QDate(2026, 3, 5), 0, 0, nul, nul, 0},
  };
  for (const Cas& c : cas) {
    FeuilleParcours f;
    f.ctx.cartes.vitale.beneficiaire(1).naissance = N(c.naissance);
    f.ctx.feuille.facfse.datfse = c.datfse;
    // Code 1 is the specialty of the fixture's card situation. Its row is replaced so that the
    // four bounds come from the case alone.
    f.Executer(N("delete from specialites where code = 1"));
    f.Executer(N("insert into specialites (code, adsagemin, adsagemax, hadsagemin, hadsagemax) values (1, ?, ?, ?, ?)"),
               {c.adsmin, c.adsmax, c.hadsmin, c.hadsmax});
    EXPECT_EQ(AgeAccesDirectSpecifique(f.ctx, f.sujet()), c.attendu) << c.naissance;
  }
  // A null bound becomes 999, beyond any real age, which is how an open upper limit passes the
  // same comparison as a filled one.
  EXPECT_EQ(EntierOuMax(QVariant()), 999);
  EXPECT_EQ(EntierOuMax(12), 12);
}

}  // namespace

namespace {

// The result is 0 with nothing to report, -2 when the message is answered OK and -1 when it is
// refused. The fourth case lacks both the declmt box and the name and still expects one message,
// so the check ends at the first thing missing.
TEST(VerifierSaisieParcours, MessagesEtAbandon) {
  struct Cas {
    Situation situation;
    bool jemt, declmt;
    const char* ips;
    const char* nom;
    QStringList reponses;  // "OK" or "Annuler", one per message expected
    int resultat;
  };
  const QString ok = N("OK"), annuler = N("Annuler");
  // OrienteMT still draws a message when declmt is ticked but the name is empty, whereas
  // HorsParcours passes with no box and no name.
  const Cas cas[] = {
      {Situation::Indiquez, false, false, " ", "", {ok}, -2},
      {Situation::Indiquez, false, false, " ", "", {annuler}, -1},
      {Situation::NouveauMT, false, false, "N", "", {ok}, -2},
      {Situation::OrienteMT, false, false, "O", "", {ok}, -2},
      {Situation::MedecinArmees, false, true, "M", "DURAND", {}, 0},
      {Situation::OrienteAutreMedecin, false, false, "M", "", {ok}, -2},
      {Situation::OrienteMT, false, true, "O", "", {ok}, -2},
      {Situation::HorsParcours, false, false, "S", "", {}, 0},
  };
  for (const Cas& c : cas) {
    FeuilleParcours f;
    Forme forme;
    forme.l.elements = {Legende(c.situation)};
    forme.l.index = 0;
    forme.jemt = c.jemt;
    forme.declmt = c.declmt;
    f.ctx.feuille.facfse.IPS = N(c.ips);
    QStringList messages;
    int n = 0;
    const int r = VerifierSaisieParcours(f.ctx, f.sujet(), forme, N(c.nom), N(c.nom), [&](const QString& m) {
      messages << m;
      // Once the answers run out this returns false without reading the list, so an extra message
      // shows up as a wrong count and not as an access out of range.
      return n < c.reponses.size() && c.reponses[n++] == ok;
    });
    EXPECT_EQ(r, c.resultat) << Legende(c.situation).toStdString();
    EXPECT_EQ(messages.size(), c.reponses.size()) << messages.join(u'|').toStdString();
  }
}

TEST(VerifierSaisieParcours, DeuxFeuillesQuandConcerneACertainesDates) {
  // Excluded after 16 years (15/03/2026): the first line's date excludes, the second does not.
  FeuilleParcours f;
  f.Executer(N("insert into T152 (libelle, regime, caisse, centre, agemina, agemaxa) values ('x', 0, 0, 0, 16, 0)"));
  f.Acte(0, "C", "20/03/2026");
  f.Acte(1, "C", "05/03/2026");
  Forme forme;
  forme.l.elements = {Legende(Situation::NonConcerne)};
  forme.l.index = 0;
  QStringList messages;
  EXPECT_EQ(VerifierSaisieParcours(f.ctx, f.sujet(), forme, {}, {}, [&](const QString& m) { messages << m; return true; }), -2);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(N("Parcours de soin : le patient est concerné à certaines dates")));
  // Nothing on the sheet has changed since the previous call, so the refusal alone turns -2 into
  // -1.
  EXPECT_EQ(VerifierSaisieParcours(f.ctx, f.sujet(), forme, {}, {}, [](const QString&) { return false; }), -1);
}

}  // namespace
