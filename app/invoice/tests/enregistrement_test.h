#pragma once
// The save's tests on both engines: a workstation over fresh bases (opened as
// another workstation would), the SESAM stand-ins bound, the SRT library
// started afresh, the practitioner's insurer 751; the SRT control's answers
// and the boxes' texts as the tests read them.
#include "velorand_dossiers.h"
#include "actes_test.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"
#include "velorand/utf8_qt.h"

#include <memory>

namespace velorand::invoice::test {

class AvecPosteEnregistrement : public AvecSesamLiaison, public ::testing::WithParamInterface<data::Moteur> {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    b = std::make_unique<data::test::BasesDeTest>(GetParam());
    poste = std::make_unique<Poste>(QString::fromStdString(ws_.root()), QString::fromStdString(velorand::testing::dossierLib()));
    ContexteApplication& ctx = poste->ctx();
    ctx.fichierinilocal = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    ctx.bases = b->autrePoste();
    ctx.cartes.praticien.caissepraticien = 751;
    BibliothequeSV& sv = ctx.orvosv32;
    sv.ORVOSV_SRT_TermLIB();
    ASSERT_EQ(sv.ORVOSV_SRT_InitLIB(0), 0);
  }
  void TearDown() override {
    poste.reset();
    b.reset();
    AvecSesamLiaison::TearDown();
  }

  // The care-sheet form loaded over the workstation's sheet and card: the
  // patient chosen and read, with a rights period covering the act date, the
  // sheet dated 05/03/2026.
  void ChargerFormulaire(caresheet::ControleurFormsoin& controleur, caresheet::ModeleFormsoin& modele) {
    ContexteApplication& ctx = poste->ctx();
    const sheet::facture sheet = ctx.feuille.facfse;
    const CarteVitale carte = ctx.cartes.vitale;
    controleur.ChargerParamFeuille();
    controleur.Load();
    ctx.feuille.facfse = sheet;
    ctx.cartes.vitale = carte;
    ctx.cartes.benec = 1;
    ctx.cartes.vitalelue = true;
    ctx.cartes.vitale.beneficiaire(1).percc = {PeriodeCouvertureCarte{N("20250101"), N("20271231"), {}, {}}};
    modele.definirTexte(N("datefds"), N("05/03/2026"));
  }

  // The answers of the SRT full control, one block a call.
  void Script(const QStringList& blocs) {
    velorand::testing::writeFile(ws_.path("srt/controle_complet.txt"), blocs.join(QStringLiteral("\n---\n")).toStdString());
  }
  QStringList Textes() const {
    QStringList l;
    for (const auto& q : poste->boites.questions()) l << q.texte;
    return l;
  }
  // The number of the sheet's invoice `i` (from 1).
  qint32 Numero(int i) const { return poste->ctx().feuille.facfse.ident.nofse[static_cast<std::size_t>(i)]; }
  qint64 Nombre(const char* table) {
    return data::test::compter(**b, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
  }

  std::unique_ptr<data::test::BasesDeTest> b;
  std::unique_ptr<Poste> poste;
};

}  // namespace velorand::invoice::test
