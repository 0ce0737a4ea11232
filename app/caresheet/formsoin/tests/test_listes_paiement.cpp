// The payment panel's lists from real bases: the modes numbered 10 and above
// only with [options] reglementapresvitale, the default mode selected only
// when it lies in the list, the banks in table order (by name for a new
// practitioner).
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

class ListesPaiement : public ::testing::Test {
 protected:
  ListesPaiement() {
    data::test::application();
    ctx.fichierinilocal = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), "[options]\n");
    ctx.bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    data::BasesDonnees& b = *ctx.bases;
    b.executer(QStringLiteral("delete from modereglement"));
    b.executer(QStringLiteral("delete from banque"));
    for (const auto& [ident, libelle] : {std::pair{3, "Chèque"}, {10, "Différé"}, {1, "Espèces"}})
      b.executer(QStringLiteral("insert into modereglement (ident, libelle) values (?, ?)"),
                 {ident, QString::fromUtf8(libelle)});
    for (const char* nom : {"LCL", "BNP"})
      b.executer(QStringLiteral("insert into banque (nom) values (?)"), {QString::fromLatin1(nom)});
  }
  const EtatControle& c(const char* nom) { return modele.c(QString::fromLatin1(nom)); }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  ModeleFormsoin modele;
};

TEST_F(ListesPaiement, ModesSous10SaufDemandeEtDefautDansLaListe) {
  ControleurFormsoin f(ctx, modele);
  EcrireTexte(ctx.fichierinilocal, "options", "defautreglement", QStringLiteral("1"));
  f.ChargerListeModesReglement();
  // In the table's order (its key's, on these engines).
  EXPECT_EQ(c("Comboreglement").elements, QStringList({QStringLiteral("Espèces"), QStringLiteral("Chèque")}));
  EXPECT_EQ(c("Comboreglement").donnees.value(1).toInt(), 3);
  EXPECT_EQ(c("Comboreglement").index, 1);
  // Beyond the list: nothing selected.
  EcrireTexte(ctx.fichierinilocal, "options", "defautreglement", QStringLiteral("2"));
  f.ChargerListeModesReglement();
  EXPECT_EQ(c("Comboreglement").index, -1);

  EcrireTexte(ctx.fichierinilocal, "options", "reglementapresvitale", QStringLiteral("1"));
  f.ChargerListeModesReglement();
  EXPECT_EQ(c("Comboreglement").elements.size(), 3);
  EXPECT_EQ(c("Comboreglement").elements.value(2), QStringLiteral("Différé"));
  EXPECT_EQ(c("Comboreglement").donnees.value(2).toInt(), 10);
  EXPECT_EQ(c("Comboreglement").index, 2);
}

TEST_F(ListesPaiement, BanquesEtTablesVides) {
  ControleurFormsoin f(ctx, modele);
  f.ChargerListeBanques();
  EXPECT_EQ(c("Combobanque").elements.size(), 2);
  EXPECT_TRUE(c("Combobanque").elements.contains(QStringLiteral("LCL")));
  ctx.bases->executer(QStringLiteral("delete from banque"));
  ctx.bases->executer(QStringLiteral("delete from modereglement"));
  f.ChargerListeBanques();
  f.ChargerListeModesReglement();
  EXPECT_TRUE(c("Combobanque").elements.isEmpty());
  EXPECT_TRUE(c("Comboreglement").elements.isEmpty());
  EXPECT_EQ(c("Comboreglement").index, -1);
}

// The practitioner's refill (a login, a card reading) sorts by name, leaves
// out an unnamed row and replaces what the list held.
TEST_F(ListesPaiement, LeRemplissageDuPraticienTrieLesBanquesParNom) {
  ControleurFormsoin f(ctx, modele);
  modele.ajouterElement(QStringLiteral("Combobanque"), QStringLiteral("ANCIENNE"));
  ctx.bases->executer(QStringLiteral("insert into banque (nom) values ('')"));
  ctx.bases->executer(QStringLiteral("insert into banque (nom) values ('Crédit Mutuel')"));
  f.ChargeListeBanques();
  EXPECT_EQ(c("Combobanque").elements,
            QStringList({QStringLiteral("BNP"), QStringLiteral("Crédit Mutuel"), QStringLiteral("LCL")}));
}

}  // namespace
