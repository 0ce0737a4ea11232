#pragma once
// The insurers' peer (tests/pair_assureur, a program of its own) driven from
// the tests: its instructions, its calls, and the rows the road leaves.
#include "messagerie_test.h"
#include "velorand_dossiers.h"

#include "payments/suivi/rapprochement.h"
#include "payments/suivi/selection_retours.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace velorand::transmission::messagerie::test {

class RouteAssureur : public JambesProcessus {
 protected:
  struct Sortie {
    int code = -1;
    QJsonObject json;
    QString erreurs;
  };

  // The peer's instructions: the insurer's mailbox, the practitioner, what to answer.
  void Instructions(const std::string& caisse, const QJsonObject& lots, const QJsonArray& forgeries = {},
                    const QJsonObject& autres = {}) {
    QJsonObject i{{"pop3", QString::fromStdString(mail_.Pop3())},
                  {"smtp", QString::fromStdString(mail_.Smtp())},
                  {"boites", QJsonArray{QJsonObject{{"adresse", QString::fromStdString(caisse)}, {"mdp", "mdp-caisse"}}}},
                  {"praticien", QString::fromStdString(mail_.Adresse(prat_))},
                  {"domaine", domaine_},
                  // The stand-in's invoices go to fund 999, centre 9999: demonstration flow.
                  {"description", "FSEDEMO/B2"},
                  {"etat", QString::fromStdString(ws_.path("pair/etat.json"))},
                  {"lots", lots},
                  {"forgeries", forgeries}};
    for (auto a = autres.begin(); a != autres.end(); ++a) i.insert(a.key(), a.value());
    instructions_ = QString::fromStdString(ws_.path("pair/instructions.json"));
    Ecrire(instructions_, QJsonDocument(i).toJson());
  }
  Sortie Pair(const char* commande) {
    QProcess p;
    p.start(QStringLiteral(VELORAND_PYTHON), {QString::fromStdString(velorand::testing::dossierSource() + "/tests/pair_assureur/pair_assureur.py"), instructions_, QString::fromLatin1(commande)});
    Sortie s;
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished(5000);
      ADD_FAILURE() << "the insurers' peer did not finish: " << commande;
      return s;
    }
    s.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    s.erreurs = QString::fromUtf8(p.readAllStandardError());
    return s;
  }
  // Waits until the practitioner's mailbox holds `n` more messages than `avant`.
  void AttendreMessages(std::size_t avant, std::size_t n) {
    EXPECT_GE(mail_.Messages(prat_, avant + n).size(), avant + n) << "the peer's answers did not arrive";
  }
  std::size_t MessagesPraticien() { return mail_.Messages(prat_, 0).size(); }
  // The peer answers (repondre): an acknowledgement and a return for each
  // file not answered yet (every file with "renvoyer"), in the mailbox once
  // this returns.
  Sortie Repondre() {
    const std::size_t avant = MessagesPraticien();
    Sortie s = Pair("repondre");
    EXPECT_EQ(s.code, 0) << s.erreurs.toStdString();
    AttendreMessages(avant, 2 * static_cast<std::size_t>(s.json.value("repondus").toInt()));
    return s;
  }
  // The invoice of each lot, its payments expected.
  QList<qint32> FacturesPayables(const QList<qint32>& lots) {
    QList<qint32> fse;
    for (qint32 l : lots) {
      fse << Facture(l);
      PaiementsAttendus(fse.back());
    }
    return fse;
  }

  // interactif: the run's boxes asked, its last one included.
  void Run(bool interactif = false) {
    JambeMessagerieReelle jambe;
    LancerTeletransmission(*ctx_, interactif, jambe);
  }
  // Expected payments as the save leaves them: the insurer's part due, the patient's part paid.
  void PaiementsAttendus(qint32 fse) {
    ctx_->bases->executer(QStringLiteral("INSERT INTO paiements (nofse, typetierspayant, montantdu, montantpaye, devise) "
                                         "VALUES (?, 'CPAM', 18.55, 0, 'E')"),
                          {fse});
    ctx_->bases->executer(QStringLiteral("INSERT INTO paiements (nofse, typetierspayant, montantdu, montantpaye, devise) "
                                         "VALUES (?, NULL, 7.95, 7.95, 'E')"),
                          {fse});
  }
  QStringList Paiements(qint32 fse) {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT typetierspayant, montantdu, montantpaye FROM paiements "
                                                       "WHERE nofse = ? ORDER BY montantdu DESC"),
                                        {fse});
    QStringList l;
    while (q.next())
      l << (q.value(0).isNull() ? QStringLiteral("~") : q.value(0).toString()) + u'|' +
               QString::number(q.value(1).toDouble(), 'f', 2) + u'|' + QString::number(q.value(2).toDouble(), 'f', 2);
    return l;
  }
  qint32 Facture(qint32 lot) {
    return static_cast<qint32>(Nombre(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_NO_LOT = ?"), {lot}));
  }
  // ARL, accepted and transmitted flags of an invoice, "-1"/"0".
  QString Drapeaux(qint32 fse) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT SDES_TRANSMISE, SDES_ARL, SDES_ACCEPTEE FROM stockage_DES WHERE SDES_CODE = ?"), {fse});
    if (!q.next()) return {};
    return QStringLiteral("%1/%2/%3").arg(q.value(0).toInt() != 0).arg(q.value(1).toInt() != 0).arg(q.value(2).toInt() != 0);
  }
  // The lot's state, acceptance and acknowledgement link: "state/accepted/arl".
  QString Lot(qint32 lot) {
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("SELECT ENV_ETAT, ENV_ACCEPTE, ENV_CODE_ARL FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot});
    if (!q.next()) return {};
    return QStringLiteral("%1/%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toInt() != 0).arg(!q.value(2).isNull() && q.value(2).toString() != QString());
  }
  // "montantact|depense|mtcomp" of the invoice's return rows.
  QStringList Retours(qint32 fse) {
    QSqlQuery q = ctx_->bases->executer(QStringLiteral("SELECT montantact, depense, mtcomp FROM retourpaiements WHERE "
                                                       "fsecreation = ? ORDER BY ident"),
                                        {fse});
    QStringList l;
    while (q.next())
      l << QStringLiteral("%1|%2|%3")
               .arg(q.value(0).toDouble(), 0, 'f', 2)
               .arg(q.value(1).toDouble(), 0, 'f', 2)
               .arg(q.value(2).toDouble(), 0, 'f', 2);
    return l;
  }
  // The returns follow-up's automatic treatment over every line, confirmed.
  payments::suivi::BilanTraitement Rapprocher() {
    payments::suivi::FiltresRetours f;
    f.datdeb = QStringLiteral("01/01/1990");
    f.datfin = QStringLiteral("31/12/2099");
    f.obligatoire = f.complementaire = false;
    f.nonFSE = f.traites = f.tousPS = f.triFSE = true;
    const payments::suivi::ListeRetours liste = payments::suivi::SelectionRetours(*ctx_->bases, f);
    EXPECT_TRUE(liste.valide);
    boites_.repondre(Dialogues::Oui);
    return payments::suivi::TraiterRetoursAuto(*ctx_->bases, boites_, liste.lignes,
                                               std::vector<bool>(liste.lignes.size(), true));
  }

  QString instructions_;
};

}  // namespace velorand::transmission::messagerie::test
