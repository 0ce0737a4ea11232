// test-servers: postgres
// An invoice stored and left unsigned by a stop between the store and the
// signing: the preparation window, and the start-up step of the transmission
// area, offer it for signing, on SQLite and PostgreSQL; signed on Yes, it
// then goes into a lot. Another practitioner's invoice is not offered.
#include "lots_test.h"

#include "transmission/fenetres/transmission_velorand.h"
#include "transmission/signfse.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

class SignatureInterrompue : public SurLesDeuxMoteurs<AvecFacturesSignees> {
 protected:
  // Stored as the save leaves it before signing.
  qint32 StockeeNonSignee(qint32 praticien) {
    invoice::EnteteStockage e = invoice::test::EnteteExemple();
    e.codepraticien = praticien;
    const qint32 code = stockage_->CreerStockage(invoice::BaseStockage::Stockage, e);
    EXPECT_TRUE(stockage_->Stocker(invoice::BaseStockage::Stockage, code, invoice::test::GroupesExemple(code)));
    return code;
  }
  int Signee(qint32 code) { return Entete(code).value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(); }
};

TEST_P(SignatureInterrompue, UneFactureNonSigneeEstProposeeALaSignature) {
  ctx_->cartes.praticien.idpscourant = 3;
  const qint32 deja = AvecFacturesSignees::Signee();
  const qint32 interrompue = StockeeNonSignee(3);
  const qint32 autre = StockeeNonSignee(4);
  ASSERT_EQ(Signee(interrompue), 0);

  // No: nothing signed, offered again next time.
  boites_.repondre(Dialogues::Non);
  EXPECT_FALSE(ProposerSignatureNonSignees(*ctx_));
  ASSERT_EQ(boites_.questions().size(), 1u) << Titres().join(u'\n').toStdString();
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("La facture N° %1 a été enregistrée sans être signée (son enregistrement a été "
                           "interrompu).\r\nVoulez-vous la signer maintenant ?")
                .arg(interrompue));
  EXPECT_EQ(Signee(interrompue), 0);

  boites_.repondre(Dialogues::Oui);
  EXPECT_TRUE(ProposerSignatureNonSignees(*ctx_)) << Titres().join(u'\n').toStdString();
  EXPECT_EQ(boites_.questions().size(), 2u) << Titres().join(u'\n').toStdString();
  EXPECT_NE(Signee(interrompue), 0);
  EXPECT_EQ(Signee(autre), 0);
  EXPECT_NE(Signee(deja), 0);

  // Nothing left to offer; the signed invoice goes into a lot.
  EXPECT_TRUE(ProposerSignatureNonSignees(*ctx_));
  EXPECT_EQ(boites_.questions().size(), 2u);
  const ResultatPreparation r = EnvoyerFSESelection(*ctx_, {interrompue}, Options(5));
  EXPECT_TRUE(r.ok) << Titres().join(u'\n').toStdString();
  EXPECT_EQ(r.factures, QList<qint32>{interrompue});
}

// The start: the transmission area's step 10 s after it (the first
// signalling of processing errors) offers the unsigned invoice once a
// practitioner is known; later calls (after each run) do not ask again.
TEST_P(SignatureInterrompue, AuDemarrageUneFactureNonSigneeEstProposee) {
  const qint32 interrompue = StockeeNonSignee(3);
  int signalements = 0;
  TransmissionVelorand t(*ctx_, nullptr, nullptr, [&] { ++signalements; });
  ctx_->cartes.praticien.idpscourant = 0;
  t.SignalerErreursTraitement();
  EXPECT_TRUE(boites_.questions().empty());
  ctx_->cartes.praticien.idpscourant = 3;
  boites_.repondre(Dialogues::Oui);
  t.SignalerErreursTraitement();
  ASSERT_EQ(boites_.questions().size(), 1u) << Titres().join(u'\n').toStdString();
  EXPECT_TRUE(boites_.questions()[0].texte.startsWith(QStringLiteral("La facture N° %1 a été enregistrée sans être signée")
                                                          .arg(interrompue)));
  EXPECT_NE(Signee(interrompue), 0);
  EXPECT_EQ(signalements, 2);
  StockeeNonSignee(3);
  t.SignalerErreursTraitement();
  EXPECT_EQ(boites_.questions().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, SignatureInterrompue, ::testing::Values(false, true), NomMoteur);

}  // namespace
