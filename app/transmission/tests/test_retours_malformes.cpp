// test-servers: postgres
// RSP records that are not what they should be, each with one processing
// error naming the file, the record's offset and the zone: a row whose
// amount or date cannot be read (other characters, a sign or a NUL in an
// amount, a date that is no calendar date) is not stored; other oddities are
// read as given: a number zone holding other characters, a record closed
// short of its type's zones, a line shorter than a record (the cutting then
// runs on into the next line). The well-formed records around them are
// applied.
#include "retours_test.h"

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

// A line of the file as given: its characters, then CR LF.
QByteArray Ligne(const Enr& e) { return e.octets() + "\r\n"; }

struct CasMalforme {
  const char* nom;
  QByteArray fichier;
  QList<QStringList> lignes;  // montantact, fsecreation, datecreationlot of the rows
  QStringList erreurs;        // the processing errors' labels, in order
};

// The label of a record cut by a line end.
QString Coupe(int position, const QString& type, int caracteres) {
  return QStringLiteral("RSP00001 octet %1, enregistrement %2 : coupé par une fin de ligne après %3 caractères : la ligne "
                        "est plus courte qu'un enregistrement")
      .arg(position)
      .arg(type)
      .arg(caracteres)
      .left(100);
}

QList<CasMalforme> TableDesCas() {
  const Enr entete = Entete(), facture = Facture102(QStringLiteral("000000501"));
  const QByteArray debut = Fichier({entete, facture});  // two lines of 130 bytes
  const auto l198 = [](const char* montant) { return Ligne198(QString::fromLatin1(montant), QStringLiteral("P")); };
  Enr court(Ligne198(QStringLiteral("00000200"), QStringLiteral("P")));
  const QByteArray ligneCourte = court.octets().left(127) + "\r\n";
  const QStringList bon = {"1.00", "501", "2026-04-15"}, apres = {"3.00", "501", "2026-04-15"};
  const auto p210 = [](const QString& montant, const char* soins) {
    return Paiement("210", montant, QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"),
                    QString::fromLatin1(soins));
  };
  return {
      {"MontantNonNumerique",
       debut + Fichier({l198("00000100"), l198("00001X55"), l198("00000300")}),
       {bon, apres},
       {"RSP00001 octet 390, enregistrement 198 : zone 15-22 « 00001X55 » non numérique"}},
      {"MontantSigneDansSaZone",
       debut + Fichier({l198("00000100"), p210(QStringLiteral("-0000100"), "020426"), l198("00000300")}),
       {bon, apres},
       {"RSP00001 octet 390, enregistrement 210 : zone 53-60 « -0000100 » non numérique"}},
      {"NulDansLeMontant",
       debut + Fichier({l198("00000100"), p210(QString::fromLatin1("0000\0" "100", 8), "020426"), l198("00000300")}),
       {bon, apres},
       {"RSP00001 octet 390, enregistrement 210 : zone 53-60 « 0000?100 » non numérique"}},
      {"DateDeSoinsHorsCalendrier",
       debut + Fichier({l198("00000100"), p210(QStringLiteral("00000700"), "999999"), l198("00000300")}),
       {bon, apres},
       {"RSP00001 octet 390, enregistrement 210 : zone 22-27 « 999999 » n'est pas une date"}},
      {"PaiementFermeCourt",
       // A "210" closed by "@" after 70 characters: its zones from 71 on are not there.
       debut + Fichier({l198("00000100")}) +
           Paiement("210", QStringLiteral("00000700"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"),
                    QStringLiteral("020426"))
               .octets()
               .left(70) +
           "@" + Fichier({l198("00000300")}),
       {bon, {"7.00", "501", "2026-04-15"}, apres},
       {"RSP00001 octet 390, enregistrement 210 : enregistrement de 70 caractères au lieu de 117 au moins"}},
      {"TauxEtDateDePaiementNonNumeriques",
       debut + Fichier({l198("00000100"),
                        Paiement("210", QStringLiteral("00000700"), QStringLiteral("P"), QStringLiteral(" "),
                                 QStringLiteral("01-04-"), QStringLiteral("020426"))
                            .z(99, QStringLiteral("1O0")),
                        l198("00000300")}),
       {bon, apres},
       {"RSP00001 octet 390, enregistrement 210 : zone 16-21 « 01-04- » non numérique"}},
      {"NumeroDeFactureEtDateDeLotNonNumeriques",
       debut + Fichier({l198("00000100"), Facture102(QStringLiteral("0000005X2")).z(24, QStringLiteral("15O426")),
                        l198("00000300")}),
       // Read as given: invoice 5, the lot date kept from the invoice before.
       {bon, {"3.00", "5", "2026-04-15"}},
       {"RSP00001 octet 390, enregistrement 102 : zone 6-14 « 0000005X2 » non numérique"}},
      {"LigneTropCourte",
       // The cutting runs on into the next lines: each record after it says so,
       // and the end of the file, short of a record, is not read.
       debut + Ligne(l198("00000100")) + ligneCourte + Ligne(l198("00000300")) + Ligne(l198("00000400")),
       {bon, {"2.00", "501", "2026-04-15"}},
       {Coupe(390, QStringLiteral("198"), 127), Coupe(520, QStringLiteral("98 "), 127),
        QStringLiteral("Fin du fichier RSP00001 incomplète : 98") + QString(11, u' ') + QStringLiteral("00000400P")}},
  };
}

class RetoursMalformes : public AvecRetours {};

TEST_P(RetoursMalformes, ChaqueEnregistrementIncorrectDonneSonErreurEtLesAutresSontAppliques) {
  for (const CasMalforme& c : TableDesCas()) {
    SCOPED_TRACE(c.nom);
    for (const char* table : {"retourpaiements", "ERREURS_RSP"})
      bd().executer(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const retours::BilanRSP b = Lire(c.fichier);
    EXPECT_EQ(Lignes({"montantact", "fsecreation", "datecreationlot"}), c.lignes);
    QStringList libelles;
    for (const QStringList& e : Erreurs({"ERSP_LIBELLE", "ERSP_NOM_FICHIER", "ERSP_CODEBAL"})) {
      libelles << e[0];
      EXPECT_EQ(e[1], QStringLiteral("RSP00001"));
      EXPECT_EQ(e[2], QStringLiteral("12345678"));
    }
    EXPECT_EQ(libelles, c.erreurs);
    EXPECT_EQ(b.lignes, c.lignes.size());
  }
}

// The remarks give every zone that is not what it should be; blanks inside a
// number are read as the reading takes them, without a word.
TEST_P(RetoursMalformes, LesRemarquesNommentChaqueZone) {
  Lire(Fichier({Entete(), Facture102(QStringLiteral("000000501")),
                Paiement("210", QStringLiteral("0000070A"), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"),
                         QStringLiteral("020426"))
                    .z(78, QStringLiteral("00002 00"))
                    .z(91, QStringLiteral("0000030%"))}));
  const QList<QStringList> e = Erreurs({"ERSP_REMARQUES"});
  ASSERT_EQ(e.size(), 1);
  EXPECT_EQ(e[0][0], QStringLiteral("Enregistrement « 210") + QString(12, u' ') +
                         QStringLiteral("010426020426 » à l'octet 260 du fichier RSP00001 : zone 53-60 « 0000070A » non "
                                        "numérique ; zone 91-98 « 0000030% » non numérique. Il n'a pas été enregistré ; "
                                        "demandez à l'organisme le relevé de ce paiement."));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
}

// A file cut wrongly from its first line on: every record says so, up to a
// bound; one more error gives the number of the others.
TEST_P(RetoursMalformes, UnFichierDecaleDeBoutEnBoutResteLisible) {
  // Patient lines: no digits where a shifted record would ask for a continuation.
  const QByteArray ligne = Enr("120").z(13, QStringLiteral("DURAND")).z(38, QStringLiteral("ANNE")).octets().left(127);
  QByteArray f = Fichier({Entete(), Facture102(QStringLiteral("000000501"))});
  for (int i = 0; i < 40; ++i) f += ligne + "\r\n";
  const retours::BilanRSP b = Lire(f);
  // 40 lines of 127 characters make 39 records of 128, each cut by a line end, and 88 characters left.
  EXPECT_EQ(b.incorrects, 39);
  const QList<QStringList> e = Erreurs({"ERSP_LIBELLE", "ERSP_REMARQUES"});
  ASSERT_EQ(e.size(), 22);
  // Record k starts k characters into line k (129 bytes each).
  for (int k = 0; k < 20; ++k) EXPECT_EQ(e[k][0], Coupe(260 + 130 * k, QString::fromLatin1(ligne.mid(k, 3)), 127 - k));
  EXPECT_TRUE(e[20][0].startsWith(QStringLiteral("Fin du fichier RSP00001 incomplète")));
  EXPECT_EQ(e[21][0], QStringLiteral("RSP00001 : 19 autres enregistrements incorrects"));
  EXPECT_TRUE(e[21][1].contains(QStringLiteral("les 19 suivants (jusqu'à l'octet %1)").arg(260 + 130 * 38)))
      << e[21][1].toStdString();
}

// Payments no invoice of this base can have are stored as the insurer sent
// them, and marked for the user in the processing errors: a payment above the
// invoice's amount, more payment lines for one invoice than it has acts (one
// error for the file, however many). A file whose amount could not be read
// stored nothing of it: the correct file sent after it is no duplicate.
TEST_P(RetoursMalformes, UnPaiementInvraisemblableEstEnregistreEtSignale) {
  const QString no = QString::number(fse7_).rightJustified(9, u'0');
  // Invoice fse7_: one act, 30 € due (23 € by the fund, 7 € by the patient).
  bd().executer(QStringLiteral("INSERT INTO paiements (nofse, typetierspayant, montantdu) VALUES (?, 'CPAM', 23), (?, '', 7)"),
                {fse7_, fse7_});
  bd().executer(QStringLiteral("INSERT INTO actes (nofse, Prestation) VALUES (?, 'C')"), {fse7_});
  const Enr virement = Enr("071").z(6, QStringLiteral("150426")).z(12, QStringLiteral("VIREMENT 42"));
  const auto paiement = [](const char* montant) {
    return Paiement("210", QString::fromLatin1(montant), QStringLiteral("P"), QStringLiteral(" "), QStringLiteral("010426"),
                    QStringLiteral("020426"));
  };
  const auto libelles = [&] {
    QStringList l;
    for (const QStringList& e : Erreurs({"ERSP_LIBELLE", "ERSP_NO_FSE"})) l << e[0] + u'|' + e[1];
    return l;
  };
  const QString facture = QString::number(fse7_);

  // 999 999,99 € for a 30 € invoice.
  retours::BilanRSP b = Lire(Fichier({Entete(), Destination(), virement, Facture102(no), paiement("99999999")}));
  EXPECT_EQ(b.lignes, 1);
  EXPECT_EQ(Lignes({"montantact", "fsecreation", "remarques"}),
            (QList<QStringList>{{"999999.99", facture, "À vérifier : paiement supérieur au montant de la facture (30,00 €)"}}));
  EXPECT_EQ(libelles(), QStringList{QStringLiteral("Retour RSP00001 à vérifier : 999999,99 € payés pour la facture n° %1 "
                                                   "de 30,00 €|%1")
                                        .arg(facture)});

  // One payment line repeated 500 times: all stored, one error.
  for (const char* table : {"retourpaiements", "ERREURS_RSP"}) bd().executer(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
  QList<Enr> repetes{Entete(), Destination(), virement, Facture102(no)};
  for (int i = 0; i < 500; ++i) repetes << paiement("00002300");
  b = Lire(Fichier(repetes), QStringLiteral("RSP00002"));
  EXPECT_EQ(b.lignes, 500);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE remarques = 'À vérifier : 500 paiements "
                                  "pour 1 acte(s)'")),
            500);
  EXPECT_EQ(libelles(), QStringList{QStringLiteral("Retour RSP00002 à vérifier : 500 paiements pour la facture n° %1 de "
                                                   "1 acte(s)|%1")
                                        .arg(facture)});

  // Letters in the amount: nothing stored; the correct file after it is stored, no duplicate.
  for (const char* table : {"retourpaiements", "ERREURS_RSP"}) bd().executer(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
  b = Lire(Fichier({Entete(), Destination(), virement, Facture102(no), paiement("0000AB00")}), QStringLiteral("RSP00003"));
  EXPECT_EQ(b.lignes, 0);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), 0);
  b = Lire(Fichier({Entete(), Destination(), virement, Facture102(no), paiement("00002300")}), QStringLiteral("RSP00004"));
  EXPECT_EQ(b.lignes, 1);
  EXPECT_EQ(Lignes({"montantact", "fsecreation", "remarques"}), (QList<QStringList>{{"23.00", facture, ""}}));
  const QStringList erreurs = libelles();
  ASSERT_EQ(erreurs.size(), 1) << erreurs.join(u'\n').toStdString();
  EXPECT_TRUE(erreurs[0].contains(QStringLiteral("« 0000AB00 » non numérique"))) << erreurs[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RetoursMalformes, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
