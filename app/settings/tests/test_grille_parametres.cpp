// test-servers: postgres
// The program parameters grid on both engines: the twelve rows and their
// defaults, the checks of an edit as the grid stores it, and the save with a
// question per changed row.
#include "settings_test.h"

#include "settings/grille_parametres.h"

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;
using data::Moteur;

namespace {

// The model is built by charger() and not by the constructor, so a test can first prepare the
// parametres table. Until charger() has run, modele is null and the other helpers cannot be used.
class Grille : public ::testing::TestWithParam<Moteur> {
 protected:
  Grille() : poste(GetParam()) { applicationFenetres(); }
  int ligne(const QString& nom) const {
    for (int i = 0; i < modele->liste().size(); ++i)
      if (modele->liste()[i].nom == nom) return i;
    return -1;
  }
  // Building a new model drops pending edits, and the values just read become the ones later edits
  // are compared with.
  void charger() {
    modele = std::make_unique<ModeleGrilleParametres>(poste.ctx);
    modele->charger();
  }
  void saisir(const char* nom, const QString& texte) {
    const int i = ligne(QString::fromLatin1(nom));
    ASSERT_GE(i, 0) << nom;
    // setData() returns true for refused values too, since the table of cases below goes through
    // here with entries like "12a". Whether an entry was accepted is seen only in valeur() and in
    // the boxes shown. An ASSERT here ends the helper, not the test calling it.
    ASSERT_TRUE(modele->setData(modele->index(i, 1), texte));
  }
  QString valeur(const char* nom) const { return modele->liste()[ligne(QString::fromLatin1(nom))].valeur; }

  Poste poste;
  std::unique_ptr<ModeleGrilleParametres> modele;
};

TEST_P(Grille, DouzeLignesEtLeursDefauts) {
  // With these rows gone the grid must fall back on its defaults: 1750 for TAUX_DA, a price for
  // VAL_CS and an empty text for the three _HM parameters. PMSS gets an unusual value to show that
  // a row present in the table is read.
  poste.ctx.bases->executer(QStringLiteral("delete from parametres where nom in ('VAL_MPC_HM', 'VAL_MCS_HM', "
                                           "'VAL_MCC_HM', 'TAUX_DA', 'VAL_CS')"));
  poste.ctx.bases->executer(QStringLiteral("update parametres set valeur = '300000' where nom = 'PMSS'"));
  charger();
  ASSERT_EQ(modele->rowCount(), 12);
  // Joining the texts checks order and content in one comparison. The three empty _HM values
  // appear as four bars in a row between 327 and CS+MPC.
  QStringList noms, valeurs;
  for (const ParametreGrille& p : modele->liste()) {
    noms << p.nom;
    valeurs << p.valeur;
    // Both values start equal; a save asks about a row only once they differ.
    EXPECT_EQ(p.ancienneValeur, p.valeur);
  }
  EXPECT_EQ(noms.join(u' '), QStringLiteral("PMSS TAUX_DA TAUX_DM VAL_CS VAL_MPC VAL_MCS VAL_MCC VAL_MPC_HM VAL_MCS_HM "
                                            "VAL_MCC_HM ACTE_HP TAUX_UNCAM"));
  // TAUX_DA its default; VAL_CS the regulated price of a CS (23 euros in the reference data).
  EXPECT_EQ(valeurs.join(u'|'), QStringLiteral("300000|1750|1500|2300|200|300|327||||CS+MPC|1000"));
  EXPECT_EQ(modele->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Paramètre"));
  EXPECT_EQ(modele->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Valeur"));
  EXPECT_EQ(modele->data(modele->index(0, 0), Qt::DisplayRole).toString(),
            QStringLiteral("Plafond Mensuel de la Sécurité Sociale (en centimes d'€)"));
  EXPECT_FALSE(modele->flags(modele->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(modele->flags(modele->index(0, 1)) & Qt::ItemIsEditable);
  // The latest regulated price of a CS in force, whatever the profile, when no situation is current;
  // a price not due yet is not taken.
  poste.ctx.bases->executer(QStringLiteral("insert into prixprest (numero, specia, Prestation, zonetarif, convention, "
                                           "prixconv, debutvalid) values (9001, 99, 'CS', 9, 9, 26.5, ?)"),
                            {poste.ctx.bases->valeurDate(QDate(2025, 1, 1))});
  // Dated five years from the current day, so this price is still to come whenever the test is
  // run.
  poste.ctx.bases->executer(QStringLiteral("insert into prixprest (numero, specia, Prestation, zonetarif, convention, "
                                           "prixconv, debutvalid) values (9002, 99, 'CS', 9, 9, 31.5, ?)"),
                            {poste.ctx.bases->valeurDate(QDate::currentDate().addYears(5))});
  // Entry 3 is VAL_CS, and 26.5 euros gives 2650 in cents. The list is built apart from the model,
  // whose own values stay as loaded, which is why the save below finds nothing to ask.
  EXPECT_EQ(InitialiserListeParametres(poste.ctx)[3].valeur, QStringLiteral("2650"));
  // Nothing changed: the save asks nothing and writes nothing (the _HM rows stay absent).
  modele->enregistrer();
  EXPECT_TRUE(poste.boites.questions().empty());
  EXPECT_EQ(poste.lireParametre("VAL_MPC_HM"), QStringLiteral("#absent"));
}

TEST_P(Grille, ControlesDUneSaisie) {
  charger();
  const QString numerique = QStringLiteral("Ce paramètre doit contenir une valeur numérique.");
  const QString obligatoire = QStringLiteral("Ce paramètre est obligatoire.");
  struct Cas {
    const char* nom;
    QString saisie, valeur, message;
  };
  // The cases run in order on one model. Numbers allow digits only, so a sign or a decimal point
  // is refused, and zero counts as empty. Too short a text is refused: 999 has three characters,
  // 1000 with four passes. Too long a text is cut and kept with a message: 1234567 becomes 123456.
  // Spaces around are trimmed and letters put in upper case.
  const Cas cas[] = {
      {"PMSS", "12a", "294600", numerique},
      {"PMSS", "-5", "294600", numerique},
      {"PMSS", "1.5", "294600", numerique},
      {"PMSS", "0", "294600", obligatoire},
      {"PMSS", "000", "294600", obligatoire},
      {"PMSS", "", "294600", obligatoire},
      {"PMSS", " 310000 ", "310000", ""},
      {"TAUX_UNCAM", "999", "1000", "La longueur de ce paramètre doit être supérieure à 4 caractère(s)"},
      {"TAUX_UNCAM", "1000", "1000", ""},
      {"TAUX_UNCAM", "1234567", "123456", "La longueur de ce paramètre est limitée à 6 caractère(s)"},
      {"ACTE_HP", "  cs+mpc ", "CS+MPC", ""},
      {"ACTE_HP", "   ", "CS+MPC", obligatoire},
      {"VAL_MPC_HM", "", "", ""},
      {"VAL_MPC_HM", "12345678", "1234567", "La longueur de ce paramètre est limitée à 7 caractère(s)"},
  };
  for (const Cas& c : cas) {
    // The boxes pile up over the cases, so each case is judged by the difference: one more with a
    // message, none without.
    const std::size_t avant = poste.boites.questions().size();
    saisir(c.nom, c.saisie);
    const std::string trace = std::string(c.nom) + " <" + c.saisie.toStdString() + ">";
    EXPECT_EQ(valeur(c.nom), c.valeur) << trace;
    if (c.message.isEmpty()) {
      EXPECT_EQ(poste.boites.questions().size(), avant) << trace;
    } else {
      ASSERT_EQ(poste.boites.questions().size(), avant + 1) << trace;
      const auto& q = poste.boites.questions().back();
      EXPECT_EQ(q.texte, c.message) << trace;
      EXPECT_EQ(q.titre, QStringLiteral("Velorand"));
      EXPECT_EQ(q.icone, Dialogues::Icone::Information);
    }
  }
  // A refused value puts back the value of the opening, even after an accepted edit.
  saisir("PMSS", QStringLiteral("320000"));
  saisir("PMSS", QStringLiteral("x"));
  EXPECT_EQ(valeur("PMSS"), QStringLiteral("294600"));
  // Nothing reaches the base before the save.
  EXPECT_EQ(poste.lireParametre("TAUX_UNCAM"), QStringLiteral("1000"));
}

TEST_P(Grille, EnregistrementUneQuestionParParametre) {
  poste.ctx.bases->executer(QStringLiteral("delete from parametres where nom = 'VAL_MCC'"));
  charger();
  saisir("TAUX_DA", QStringLiteral("1800"));
  saisir("TAUX_DM", QStringLiteral("1600"));
  saisir("VAL_MCC", QStringLiteral("330"));  // no row: added on Yes
  saisir("TAUX_UNCAM", QStringLiteral("1100"));
  saisir("TAUX_UNCAM", QStringLiteral("1000"));  // typed back: no question
  // Answers are used in the order of the grid's rows: No for TAUX_DA, Yes for TAUX_DM, Yes for
  // VAL_MCC. The fourth edited row, TAUX_UNCAM, is back at its loaded value and takes no answer.
  poste.boites.repondre(Dialogues::Non);
  poste.boites.repondre(Dialogues::Oui);
  poste.boites.repondre(Dialogues::Oui);
  modele->enregistrer();
  ASSERT_EQ(poste.boites.questions().size(), 3u);
  const auto& q = poste.boites.questions()[0];
  EXPECT_EQ(q.texte, QStringLiteral("Voulez-vous vraiment modifier le paramètre\r\n'Taux Conventionnel du DA (en millièmes)' ?"
                                    "\r\n\r\nAncienne valeur : 1750\r\nNouvelle valeur : 1800\r\n\r\nAttention : une mise à "
                                    "jour incorrecte de ce paramètre peut entrainer des ,\r\nincohérences ou des "
                                    "dysfonctionnements du logiciel..."));
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(q.boutonParDefaut, 1);
  EXPECT_EQ(q.icone, Dialogues::Icone::Exclamation);
  // The row answered No keeps its old value in the table, and the refusal does not stop the two
  // that follow from being written.
  EXPECT_EQ(poste.lireParametre("TAUX_DA"), QStringLiteral("1750"));
  EXPECT_EQ(poste.lireParametre("TAUX_DM"), QStringLiteral("1600"));
  EXPECT_EQ(poste.lireParametre("VAL_MCC"), QStringLiteral("330"));
  // A written value is the new reference: a second save asks only for the one refused.
  poste.boites.repondre(Dialogues::Non);
  modele->enregistrer();
  // Three boxes from the first save and one from this one. TAUX_DA still differs, 1800 against
  // 1750, while the two written rows no longer do.
  ASSERT_EQ(poste.boites.questions().size(), 4u);
  EXPECT_TRUE(poste.boites.questions()[3].texte.contains(QStringLiteral("Nouvelle valeur : 1800")));
}

TEST_P(Grille, UneEcritureRefuseeEstDite) {
  charger();
  saisir("TAUX_DA", QStringLiteral("1800"));
  saisir("TAUX_DM", QStringLiteral("1600"));
  // Dropped after loading, so the model still has its values and edits but every write to the
  // table must fail.
  poste.ctx.bases->executer(QStringLiteral("drop table parametres"));
  poste.boites.repondre(Dialogues::Oui);
  poste.boites.repondre(Dialogues::Ok);
  poste.boites.repondre(Dialogues::Oui);
  modele->enregistrer();
  // Each of the two parameters gives a question and then a failure message, four boxes in all. The
  // third being the question on TAUX_DM shows that a failed write does not end the save.
  ASSERT_EQ(poste.boites.questions().size(), 4u);
  EXPECT_EQ(poste.boites.questions()[1].texte,
            QStringLiteral("Le paramètre 'Taux Conventionnel du DA (en millièmes)' n'a pas pu être enregistré dans la "
                           "base de facturation."));
  EXPECT_TRUE(poste.boites.questions()[2].texte.contains(QStringLiteral("Taux Conventionnel du DM")));
  // Not written, so still a change at the next save.
  EXPECT_EQ(modele->liste()[1].ancienneValeur, QStringLiteral("1750"));
}

// Both engines have to give the same defaults, messages and written values, as the expectations
// are shared.
INSTANTIATE_TEST_SUITE_P(Moteurs, Grille, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

}  // namespace
