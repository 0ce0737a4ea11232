/*
 * Builds a context and its bases over a temporary workspace, then stores and signs example
 * invoices whose codes feed the lot preparation under test. SetUp must have run before an invoice
 * can be made, since storing goes through stockage_ and signing through ctx_. The message boxes
 * and PIN requests met on the way are kept in the fixture for the tests to check. A template on
 * top reruns a fixture on either database engine by overriding the virtual ParametresBases that
 * SetUp calls.
 */
#pragma once
// Signed invoices for the lot tests: stored and signed through the service
// library and the SSV stand-in, as the care sheet's save leaves them.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "../../invoice/tests/stockage_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "invoice/signature.h"
#include "transmission/lots.h"

#include <memory>
#include <optional>
#include <string>

namespace velorand::transmission::test {

class AvecFacturesSignees : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = velorand::testing::ContexteSurEspace(
        {.racine = ws_.root(), .dialogues = &boites_, .dossierBibliotheque = velorand::testing::dossierLib()});
    // Virtual call: a derived fixture chooses the engine here, so whatever its override reads must
    // be set before this SetUp runs.
    ctx_->bases = data::BasesDonnees::ouvrir(ParametresBases());
    ctx_->fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    ctx_->cartes.ressourcecps = QStringLiteral("CPS");
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->cartes.codeporteur = QStringLiteral("1234");
    Inserer("cps", "cps-medecin");
    stockage_ = std::make_unique<invoice::Stockage>(*ctx_->bases, boites_);
  }
  void TearDown() override {
    // The store was built on *ctx_->bases, so it goes before the bases do.
    stockage_.reset();
    ctx_->bases.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  virtual data::ParametresBases ParametresBases() { return data::test::parametresSQLite(ws_.root()); }

  // A stored invoice signed through the stand-in (typefacture "3": an FSE
  // and its DRE, the DRE under the next number); its number.
  qint32 Signee(const QString& typefacture = QStringLiteral("1"), const QDate& date = QDate(2026, 4, 15)) {
    invoice::EnteteStockage e = invoice::test::EnteteExemple();
    e.typefacture = typefacture;
    e.datfse = date;
    const qint32 code = stockage_->CreerStockage(invoice::BaseStockage::Stockage, e);
    std::vector<SSVbloc> groupes = invoice::test::GroupesExemple(code);
    // Inserted just before the last example group, which stays last; the example list must
    // therefore not be empty.
    groupes.insert(groupes.end() - 1,
                   invoice::test::Groupe(1321, {"89", "0012345678", "", "", "", "", "99", "ROUTAGE", "mutuelle.fr",
                                                    "", "hote.mutuelle.fr", "", ""}));
    EXPECT_TRUE(stockage_->Stocker(invoice::BaseStockage::Stockage, code, groupes));
    // EXPECT does not stop the test: after a failed signature the code is still returned, and
    // later checks run on an unsigned invoice.
    EXPECT_EQ(invoice::SignerFSEStockee(*ctx_, invoice::BaseStockage::Stockage, code),
              invoice::ResultatSignature::Signee);
    return code;
  }
  QList<qint32> Signees(int n) {
    QList<qint32> codes;
    for (int i = 0; i < n; ++i) codes << Signee();
    return codes;
  }

  qint64 Nombre(const QString& sql, const QVariantList& v = {}) { return data::test::compter(*ctx_->bases, sql, v); }
  QSqlRecord Entete(qint32 code) { return invoice::test::LireEntete(*ctx_->bases, QStringLiteral("stockage_DES"), code); }
  QStringList Titres() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.titre + QStringLiteral(": ") + q.texte;
    return t;
  }

  // The options of a preparation whose PIN window answers `pin` (nullopt: cancelled).
  OptionsPreparation Options(int max, std::optional<QString> pin = QStringLiteral("1234")) {
    OptionsPreparation o;
    o.maxfseparlot = max;
    o.aujourdhui = QDate(2026, 4, 20);
    // Captures the fixture, so the options must not outlive it. A cancelled PIN request is counted
    // too.
    o.demanderCodePorteur = [this, pin] {
      ++demandesPIN_;
      return pin;
    };
    return o;
  }

  // Declared before ctx_ and so destroyed after it: the context is given the address of these
  // boxes.
  velorand::DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<invoice::Stockage> stockage_;
  int demandesPIN_ = 0;
};

// A fixture run on SQLite (false) and on a fresh base of the test PostgreSQL server (true).
template <class Base>
class SurLesDeuxMoteurs : public Base, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    data::test::application();
    // Must precede Base::SetUp, which already asks ParametresBases for the engine; set later, the
    // test would run on SQLite.
    if (this->GetParam()) serveur_ = data::test::nouvelleBasePostgres();
    Base::SetUp();
  }
  data::ParametresBases ParametresBases() override {
    if (!serveur_) return Base::ParametresBases();
    data::ParametresBases p;
    p.serveur = *serveur_;
    return p;
  }

  std::optional<data::ServeurPostgres> serveur_;
};
// Used as a suffix of the test name, where GoogleTest takes letters, digits and underscores but no
// spaces or hyphens.
inline std::string NomMoteur(const ::testing::TestParamInfo<bool>& i) { return i.param ? "PostgreSQL" : "SQLite"; }

}  // namespace velorand::transmission::test
