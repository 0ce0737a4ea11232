#pragma once
// Lots built through the SSV stand-in and a mailbox root inside the test
// workspace, for the packing, received-file and run tests.
#include "lots_test.h"

#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "transmission/envoi/boites.h"
#include "transmission/envoi/reception.h"
#include "transmission/etats_lot.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace velorand::transmission::test {

class AvecLotsPrets : public AvecFacturesSignees {
 protected:
  void SetUp() override {
    AvecFacturesSignees::SetUp();
    racine_ = QString::fromStdString(ws_.path("BAL")) + QLatin1Char('/');
    EcrireTexte(ctx_->fichierinilocal, "general", "balpath", racine_);
    EcrireTexte(ctx_->fichierinilocal, "general", "domainedefaut", QStringLiteral("assurance-maladie.fr"));
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "posteenvoi", QStringLiteral("1"));
    // A test workspace: its mail servers and insurers' peer are on this machine.
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "espaceessai", QStringLiteral("1"));
  }

  // `n` lots of `parLot` invoices each, in state 1; their ENV_CODE.
  QList<qint32> Lots(int n, int parLot = 1) {
    const ResultatPreparation r = EnvoyerFSESelection(*ctx_, Signees(n * parLot), Options(parLot));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lots.size(), n);
    return r.lots;
  }
  QString Emetteur(qint32 lot) {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT ENV_NO_EMETTEUR FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot});
    return q.next() ? q.value(0).toString().trimmed() : QString();
  }
  QString Boite(qint32 lot) { return NumeroBAL(Emetteur(lot)); }
  QString Dossier(qint32 lot, DossierBAL d) { return CheminsBALPraticien(*ctx_, Emetteur(lot), d); }
  int Etat(qint32 lot) {
    return static_cast<int>(Nombre(QStringLiteral("SELECT ENV_ETAT FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}));
  }
  QString Texte(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = ctx_->bases->executer(sql, v);
    return q.next() ? q.value(0).toString() : QString();
  }
  // The lot as the senders leave it: sent once, with its subject and recipient.
  void Envoye(qint32 lot, const QString& sujet = {}, const QString& dest = QStringLiteral("961@961.01.assurance-maladie.fr"),
              int jours = 0, int envois = 1) {
    ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 3, NB_TRANS = ?, ENV_RSS_SUJET = ?, "
                                         "ENV_RSS_DEST = ?, ENV_DATE_ENVOI = ? WHERE ENV_CODE = ?"),
                          {envois, sujet, dest, ctx_->bases->valeurDateHeure(QDateTime::currentDateTime().addDays(-jours)),
                           lot});
  }
  static void Ecrire(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(chemin.left(chemin.lastIndexOf(QLatin1Char('/'))));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
  }
  // A companion as the mail decoder writes it: the sender parsed from the
  // header in its first section, with the envelope sender the server recorded
  // (by default the announced sender's own address), then the message text.
  static QByteArray Compagnon(const QByteArray& de, const QByteArray& message = "corps\r\n",
                              const std::optional<QByteArray>& enveloppe = std::nullopt) {
    const QByteArray retour = enveloppe ? *enveloppe : AdresseNue(QString::fromLatin1(de)).toLatin1();
    return "[Velorand]\r\nEmetteur=" + de + "\r\nSujet=ARL\r\n" +
           (retour.isEmpty() ? QByteArray() : "ReturnPath=" + retour + "\r\n") + "\r\n\r\n[Message]\r\n" + message;
  }
  // The mail layer's private record of a received file's sender (what it
  // writes where no companion names one), written after the file.
  static void Fiche(const QString& chemin, const QByteArray& de, const std::optional<QByteArray>& enveloppe = std::nullopt) {
    const QByteArray retour = enveloppe ? *enveloppe : AdresseNue(QString::fromLatin1(de)).toLatin1();
    Ecrire(CheminFicheExpediteur(chemin),
           "[Velorand]\r\nEmetteur=" + de + "\r\n" + (retour.isEmpty() ? QByteArray() : "ReturnPath=" + retour + "\r\n"));
  }
  // An acknowledgement block of the SSV stand-in's format.
  static QByteArray Bloc(const QString& lot, const QString& emetteur, const QString& type = {}, const QString& code = {},
                         const QString& libelle = QStringLiteral("Lot accepte")) {
    return QStringLiteral("ARLDEMO\r\nlot=%1\r\nemetteur=%2\r\ntype=%3\r\ncode=%4\r\nlibelle=%5\r\ndate=202604201200\r\nFIN\r\n")
        .arg(lot, emetteur, type, code, libelle)
        .toLatin1();
  }
  // The state of the lot's invoices by their flags; Autre when they differ.
  invoice::EtatFacture EtatFactures(qint32 lot) {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_NO_LOT = ?"), {lot});
    std::optional<invoice::EtatFacture> e;
    while (q.next()) {
      const invoice::EtatFacture f = invoice::EtatDe(invoice::DrapeauxDe(q.record()));
      if (e && *e != f) return invoice::EtatFacture::Autre;
      e = f;
    }
    return e.value_or(invoice::EtatFacture::Autre);
  }
  QString NoLot(qint32 lot) { return Texte(QStringLiteral("SELECT ENV_ARL_NO_LOT FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}); }

  QString racine_;
};

}  // namespace velorand::transmission::test
