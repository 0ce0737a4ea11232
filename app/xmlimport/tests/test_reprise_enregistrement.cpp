// test-servers: postgres
// A sheet whose save did not end, on SQLite and PostgreSQL. Stopped inside
// its save: the next start takes its file again when no invoice of that very
// file (its digest) was stored since the save began, whatever the invoices of
// its patient, and sets it aside naming the invoice otherwise; a file taken
// again so and stopped again is set aside. An automatic save that stored
// nothing: its file is set aside in xml/refuses with its reason, the user
// told once; one that a failure of the bases stopped is taken again by the
// next start when its sheet was still not stored then. A file an older
// program set aside with its patient's witness keeps that rule.
#include "fichier_xml_test.h"

#include "xmlimport/etat_importxml.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace velorand::xmlimport {
namespace {

class RepriseEnregistrement : public test::FichierXmlEssai, public ::testing::WithParamInterface<data::Moteur> {
 protected:
  RepriseEnregistrement() : FichierXmlEssai(GetParam()) {}

  static QByteArray Feuille(const char* nom) {
    return "<TRFSE><BENEF><NOM>" + QByteArray(nom) + "</NOM></BENEF></TRFSE>\r\n";
  }
  // The drop folder's file taken, its sheet's patient chosen, its save begun.
  void Commencer(const char* nom, qint32 patient, qint64 tic) {
    t.ctx.scrutation.importxmlencours = false;
    deposer(QStringLiteral("trfse.xml"), Feuille(nom));
    ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, tic), 0);
    ASSERT_EQ(t.ctx.importxml.donnees.BENEFNOM, QLatin1String(nom));
    t.ctx.idpatientcourant = patient;
    ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Avant);
  }
  static QString Empreinte(const QByteArray& octets) {
    return QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex());
  }
  // An invoice of the patient stored, as a save does: of the file `octets`
  // (none: a sheet typed by hand).
  qint64 Facture(qint32 patient, const QByteArray& octets = {}) {
    QSqlQuery q = t.ctx.bases->executer(
        QStringLiteral("INSERT INTO stockage_DES (SDES_NOPATIENT, SDES_EMPREINTE_XML) VALUES (?, ?) RETURNING SDES_CODE"),
        {patient, octets.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : Empreinte(octets)});
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // The automatic save stored nothing: `echec`, the failure of the bases it met (empty: a refusal).
  void Echouer(const QString& echec) {
    ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Abandonnee);
    t.ctx.feuille.enregistrement.echecenregistrement = echec;
    MettreDeCoteFeuilleNonEnregistree(t.ctx, suivi);
    t.ctx.scrutation.importxmlencours = false;
  }
  QStringList questions() const {
    QStringList l;
    for (const auto& q : t.boites.questions()) l << q.texte;
    return l;
  }
};

TEST_P(RepriseEnregistrement, ArreteDansSonEnregistrementLeFichierEstReprisSiRienNaEteEnregistre) {
  Facture(7);  // the base's invoices before: numbers only grow
  Commencer("ALPHA", 21, 0);
  QString marque;
  ASSERT_EQ(seul("encours", &marque), Feuille("ALPHA"));
  EXPECT_TRUE(marque.endsWith(QStringLiteral("-h") + Empreinte(Feuille("ALPHA")) + QLatin1String(MarqueEnregistrement)))
      << marque.toStdString();
  // Another sheet of the same patient stored meanwhile proves nothing.
  Facture(21);
  Redemarrer();
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 1), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, QStringLiteral("ALPHA")) << "taken again";
  EXPECT_TRUE(questions().isEmpty()) << questions().join(u'\n').toStdString();
  EXPECT_TRUE(journal().contains(QStringLiteral("est repris : l'enregistrement de sa feuille a été interrompu")));
  // Stopped once more inside the save of the file taken again: set aside.
  ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Avant);
  Redemarrer();
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 2), 0);
  EXPECT_TRUE(t.ctx.importxml.donnees.BENEFNOM.isEmpty());
  EXPECT_EQ(seul("refuses"), Feuille("ALPHA"));
  ASSERT_EQ(questions().size(), 1);
  EXPECT_TRUE(questions()[0].contains(QStringLiteral("vérifiez dans la liste des factures"))) << questions()[0].toStdString();

  // Stopped after its invoice was stored: set aside, the invoice named.
  Commencer("BRAVO", 22, 3);
  Facture(21);  // another patient's meanwhile
  Facture(22, Feuille("ALPHA"));  // its patient's, of another file
  const qint64 facture = Facture(22, Feuille("BRAVO"));
  Redemarrer();
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 4), 0);
  EXPECT_TRUE(t.ctx.importxml.donnees.BENEFNOM.isEmpty());
  EXPECT_EQ(fichiers(xml("refuses")).size(), 2);
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
  ASSERT_EQ(questions().size(), 2);
  EXPECT_TRUE(questions()[1].contains(QStringLiteral("avait abouti (facture n° %1)").arg(facture)))
      << questions()[1].toStdString();
}

TEST_P(RepriseEnregistrement, UnEnregistrementEchoueEstMisDeCoteEtReprisAuDemarrageSuivant) {
  // A lost server, a refusal, a server lost once it had stored the sheet.
  Commencer("DELTA", 31, 0);
  Echouer(QStringLiteral("connexion au serveur perdue"));
  EXPECT_TRUE(t.ctx.importxml.fichierEnAttente.isEmpty());
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
  QString nom;
  ASSERT_EQ(seul("refuses", &nom), Feuille("DELTA"));
  EXPECT_TRUE(nom.endsWith(QStringLiteral("-h") + Empreinte(Feuille("DELTA")) + QLatin1String(MarqueInterruption)))
      << nom.toStdString();
  EXPECT_TRUE(journal().contains(QStringLiteral("est mis de côté : l'enregistrement automatique de sa feuille n'a pas "
                                                "abouti (connexion au serveur perdue)")));
  ASSERT_EQ(questions().size(), 1);
  EXPECT_TRUE(questions()[0].startsWith(QStringLiteral("Des feuilles de soins importées n'ont pas pu être enregistrées")));
  Commencer("ECHO", 32, 1);
  Echouer({});
  Commencer("FOXTROT", 34, 2);
  Echouer(QStringLiteral("disque plein"));
  EXPECT_EQ(questions().size(), 1) << "told once";
  EXPECT_EQ(fichiers(xml("refuses")).size(), 3);
  EXPECT_EQ(fichiers(xml("refuses")).filter(QLatin1String(MarqueInterruption)).size(), 2);
  const qint64 facture = Facture(34, Feuille("FOXTROT"));
  // DELTA's patient has another sheet stored meanwhile: DELTA's is still not.
  Facture(31);

  Redemarrer();
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 3), -1);  // the refused files looked at, once
  EXPECT_EQ(fichiers(xml("encours")).size(), 1);
  EXPECT_EQ(fichiers(xml("refuses")).size(), 2);
  EXPECT_TRUE(fichiers(xml("refuses")).filter(QLatin1String(MarqueInterruption)).isEmpty());
  ASSERT_EQ(questions().size(), 2);
  EXPECT_TRUE(questions()[1].contains(QStringLiteral("sa feuille a été enregistrée depuis (facture n° %1)").arg(facture)))
      << questions()[1].toStdString();
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 4), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, QStringLiteral("DELTA"));
  // The bases fail its save again: set aside again, for the start after.
  ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Avant);
  Echouer(QStringLiteral("disque plein"));
  EXPECT_EQ(fichiers(xml("refuses")).filter(QLatin1String(MarqueInterruption)).size(), 1);
  Redemarrer();
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 5), -1);
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 6), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, QStringLiteral("DELTA"));
  Enregistrer();
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty()) << "deleted once its sheet is stored";
  // Nothing more at the ticks after.
  t.ctx.scrutation.importxmlencours = false;
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 7), -1);
  EXPECT_EQ(fichiers(xml("refuses")).size(), 2);
  EXPECT_EQ(questions().size(), 3) << "told again in the session after";
}

// Set aside by an older program, its witness naming the patient: any invoice
// of that patient stored since keeps it aside, none takes it again.
TEST_P(RepriseEnregistrement, UnTemoinDuPatientGardeSaRegle) {
  ASSERT_TRUE(QDir().mkpath(xml("refuses")));
  for (const char* nom : {"20260101-120000000-a.xml.f0-p41.interrompu", "20260101-120000000-b.xml.f0-p42.interrompu"}) {
    QFile f(xml("refuses") + u'/' + QLatin1String(nom));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Feuille(nom));
  }
  const qint64 facture = Facture(41);
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 0), -1);
  EXPECT_EQ(fichiers(xml("encours")).size(), 1);
  EXPECT_EQ(fichiers(xml("refuses")), QStringList{QStringLiteral("20260101-120000000-a.xml")});
  ASSERT_EQ(questions().size(), 1);
  EXPECT_TRUE(questions()[0].contains(QStringLiteral("la facture n° %1 de son patient a été enregistrée").arg(facture)))
      << questions()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RepriseEnregistrement, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
}  // namespace velorand::xmlimport
