// Taking the drop folder's file: moved into the workspace, deleted once its
// sheet is stored; refused files set aside with their message; one file per tick; the wait
// while the file still changes; an open or foreign drop folder or a file that
// cannot be moved left alone; a file a crash left in xml/encours taken again
// once, then set aside.

#include "fichier_xml_test.h"

#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "xmlimport/fichier_xml.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <gtest/gtest.h>

#include <string_view>

namespace velorand::xmlimport {
namespace {

using FichierXml = test::FichierXmlEssai;
using test::kSimple;

// The cases run one after another in the same workspace, so files and message boxes from earlier
// cases are still there. Checks therefore compare with a state noted before the tick instead of
// expecting an absolute count.
TEST_F(FichierXml, UnFichierEnregistreEstSupprimeUnRefusMisDeCoteAvecSonMessage) {
  // The body alone is TailleMaxFichierXML blanks, and the two tags add 15 bytes, so the file is
  // over the limit whatever its value. Root and closing tag are correct, which leaves size as the
  // reason for the refusal.
  const QByteArray grand = "<TRFSE>" + QByteArray(TailleMaxFichierXML, ' ') + "</TRFSE>";
  struct Cas {
    const char* nom;
    QByteArray octets;
    const char* dossier;  // where the file ends ("" when deleted once its sheet is stored)
    const char* message;  // a part of the message shown, or empty
  } cas[] = {
      {"root in lower case", "<trfse><BENEF><NOM>MARTIN</NOM></BENEF></trfse>", "", ""},
      {"closing tag then line ends", kSimple, "", ""},
      {"XML declaration", "<?xml version=\"1.0\"?>" + kSimple, "refuses", "contient des données incorrectes ... \n\rRevoyez votre paramétrage"},
      {"byte-order mark", "\xEF\xBB\xBF" + kSimple, "refuses", "contient des données incorrectes"},
      {"blank before the root", " " + kSimple, "refuses", "contient des données incorrectes"},
      {"file cut short", "<TRFSE><BENEF><NOM>MARTIN</NOM>", "refuses", "est incomplet : la balise </TRFSE> manque."},
      {"empty file", "", "refuses", "contient des données incorrectes"},
      {"too large", grand, "refuses", "est trop volumineux"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::size_t avant = t.boites.questions().size();
    // The previous case left this flag true, and a tick that finds it true takes nothing. Without
    // the reset the second case would get -1.
    t.ctx.scrutation.importxmlencours = false;
    deposer(QStringLiteral("trfse.xml"), c.octets);
    // Refused files of earlier cases stay in the folder. This list, taken before the tick, is
    // subtracted further down to find the one file the tick added.
    const QStringList ranges = fichiers(xml(c.dossier));
    // The result 0 means that a file was taken from the drop folder, not that its content was
    // accepted: refused cases return 0 as well and also leave importxmlencours true.
    EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 0), 0);
    EXPECT_TRUE(t.ctx.scrutation.importxmlencours);
    EXPECT_TRUE(fichiers(depot).isEmpty());
    if (!*c.dossier) {
      // Waits until its sheet is stored, then goes.
      EXPECT_EQ(seul("encours"), c.octets);
      Enregistrer();
      EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
      // This holds because the two accepted cases stand first in the table. An accepted case added
      // after a refused one would find the earlier refused files here and fail.
      EXPECT_TRUE(fichiers(xml("refuses")).isEmpty());
      EXPECT_FALSE(QFileInfo::exists(xml("traites")));
      EXPECT_EQ(t.boites.questions().size(), avant);
      EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
      continue;
    }
    EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
    QStringList nouveaux = fichiers(xml(c.dossier));
    for (const QString& n : ranges) nouveaux.removeOne(n);
    ASSERT_EQ(nouveaux.size(), 1);
    // Each refused case drops the same name, trfse.xml, so the stored name needs something in
    // front of the dash to keep the files apart. Only the ending is checked, as the prefix changes
    // from one file to the next.
    EXPECT_TRUE(nouveaux[0].endsWith(QStringLiteral("-trfse.xml"))) << nouveaux[0].toStdString();
    QFile range(xml(c.dossier) + u'/' + nouveaux[0]);
    ASSERT_TRUE(range.open(QIODevice::ReadOnly));
    EXPECT_EQ(range.readAll(), c.octets) << "the file is kept as it came";
    // The file carries a patient's name, so neither the group nor other users may read it. The
    // next check asks the same of the folder that holds it.
    EXPECT_EQ(range.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(xml(c.dossier)).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    if (*c.message) {
      ASSERT_EQ(t.boites.questions().size(), avant + 1);
      EXPECT_TRUE(t.boites.questions().back().texte.contains(QString::fromUtf8(c.message)))
          << t.boites.questions().back().texte.toStdString();
      // The first refused case comes right after one that left MARTIN in the record, so an empty
      // name proves that a refusal clears the earlier import as well as skipping its own.
      EXPECT_TRUE(t.ctx.importxml.donnees.BENEFNOM.isEmpty()) << "a refused file imports nothing";
    } else {
      EXPECT_EQ(t.boites.questions().size(), avant);
      EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
    }
  }
  EXPECT_TRUE(journal().contains(QStringLiteral("Démarrage du traitement du fichier xml :") + depot + QStringLiteral("/trfse.xml")));
}

// The pattern replaces the single path the tick looks for. Each tick takes at most one matching
// file, and the next one has to wait until importxmlencours is false again.
TEST_F(FichierXml, UnJokerPrendUnFichierParFeuilleDansLOrdreDesNoms) {
  suivi.fichierxml = depot + QStringLiteral("/*.xml");
  deposer(QStringLiteral("b.xml"), kSimple);
  // This file is written after b.xml, yet ALBERT must come out first. The order therefore comes
  // from the names and not from the time of arrival.
  deposer(QStringLiteral("a.xml"), "<TRFSE><BENEF><NOM>ALBERT</NOM></BENEF></TRFSE>");
  deposer(QStringLiteral("c.txt"), kSimple);
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 0), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "ALBERT");
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1), -1) << "the sheet of a.xml is not saved yet";
  EXPECT_EQ(fichiers(depot), (QStringList{"b.xml", "c.txt"}));
  t.ctx.scrutation.importxmlencours = false;  // saved, or a new sheet started
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 2), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
  t.ctx.scrutation.importxmlencours = false;
  // Both xml files have been taken, and c.txt does not match the pattern, so the tick has nothing
  // to do and the text file stays in place.
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 3), -1);
  EXPECT_EQ(fichiers(depot), QStringList{"c.txt"});
}

// The third argument of DetecterFichierXML is the tick's time, in the same unit as attentexml.
// Feeding it by hand lets the test step through the wait without sleeping.
TEST_F(FichierXml, UnFichierQuiGrossitEncoreEstPrisUneFoisStable) {
  EcrireTexte(t.ctx.fichierinilocal, "options", "attentexml", QStringLiteral("300"));
  // The content stops in the middle of a name. Taken at this point it would be refused as
  // incomplete, which is what the wait prevents.
  deposer(QStringLiteral("trfse.xml"), "<TRFSE><BENEF><NOM>MAR");
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1000), -1);
  // 200 have passed since the file was first seen at 1000, less than the 300 asked for.
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1200), -1);
  deposer(QStringLiteral("trfse.xml"), kSimple);  // the writer ends its file
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1400), -1) << "changed: the wait starts again";
  EXPECT_FALSE(t.ctx.scrutation.importxmlencours);
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1600), -1);
  // The wait counts from 1400, when the change was noticed. At 1600 it had reached 200, and at
  // 1700 it reaches exactly 300, which is enough.
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1700), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
}

// Two flags are tried first, a Vitale card read in progress and an import in progress. Either one
// stops the tick before the file is touched, and the listing further down confirms that the file
// is still there.
TEST_F(FichierXml, RienNEstPrisPendantUnTraitementNiDepuisUnDossierOuvert) {
  deposer(QStringLiteral("trfse.xml"), kSimple);
  t.ctx.scrutation.lecturevitaleencours = true;
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 0), -1);
  t.ctx.scrutation.lecturevitaleencours = false;
  t.ctx.scrutation.importxmlencours = true;
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 0), -1);
  t.ctx.scrutation.importxmlencours = false;

  // Open to others: said to the user once, naming the folder and what to do, not at every tick.
  const QString ouvert = QStringLiteral("Import XML arrêté : le dossier ") + depot +
                         QStringLiteral(" est modifiable par d'autres utilisateurs. Retirez-leur le droit d'écriture");
  // Qt's permission value has one hexadecimal digit each for owner, current user, group and
  // others, with 4 for read, 2 for write and 1 for execute. 0x7777 therefore opens the folder to
  // everybody.
  QFile::setPermissions(depot, QFileDevice::Permissions(0x7777));
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 0), -1);
  // The second tick meets the same open folder but adds neither a log line nor a box. Otherwise
  // the user would get a new box at each tick.
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1), -1);
  EXPECT_EQ(fichiers(depot), QStringList{"trfse.xml"});
  EXPECT_FALSE(t.ctx.scrutation.importxmlencours);
  EXPECT_EQ(journal().count(QStringLiteral("est modifiable par d'autres utilisateurs")), 1);
  ASSERT_EQ(t.boites.questions().size(), 1u);
  EXPECT_TRUE(t.boites.questions()[0].texte.startsWith(ouvert)) << t.boites.questions()[0].texte.toStdString();
  EXPECT_EQ(t.boites.questions()[0].icone, Dialogues::Icone::Exclamation);

  // Closed, then opened again: the new occurrence is said again.
  QFile::setPermissions(depot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The file that waited is taken at the first tick after the folder is closed, without a restart.
  // This good tick also ends the occurrence, so a later opening is reported anew.
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 2), 0);
  EXPECT_EQ(t.boites.questions().size(), 1u) << "a sound folder says nothing";
  t.ctx.scrutation.importxmlencours = false;
  // In 0x7775 others can read and enter but not write, while the group keeps its write right. That
  // right alone must stop the import. The drop folder is empty by now, so the report does not
  // depend on a waiting file.
  QFile::setPermissions(depot, QFileDevice::Permissions(0x7775));
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 3), -1);
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 4), -1);
  ASSERT_EQ(t.boites.questions().size(), 2u);
  EXPECT_TRUE(t.boites.questions()[1].texte.startsWith(ouvert));
  EXPECT_EQ(journal().count(QStringLiteral("est modifiable par d'autres utilisateurs")), 2);
}

TEST_F(FichierXml, UnFichierNonDeplacableEstSauteJusquACeQuIlChange) {
  // A plain file named xml at the workspace root makes it impossible to create xml/encours below
  // it, so the move fails even when the test runs as root, where permission bits would not stop
  // it.
  QFile bloque(t.ctx.espace.racine + QStringLiteral("/xml"));  // a file where the folder should be
  ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
  bloque.close();
  deposer(QStringLiteral("trfse.xml"), kSimple);
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 0), -1);
  // The flag must stay false after a failed move, because a true value would block later ticks
  // although no import is running.
  EXPECT_FALSE(t.ctx.scrutation.importxmlencours);
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1), -1);
  // Two ticks leave one log line: the file that failed is remembered and passed over, not tried
  // and reported again at each tick.
  EXPECT_EQ(journal().count(QStringLiteral("n'a pas pu être déplacé")), 1);
  EXPECT_EQ(fichiers(depot), QStringList{"trfse.xml"});

  ASSERT_TRUE(QFile::remove(bloque.fileName()));
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 2), -1) << "unchanged: still skipped";
  // Removing the obstacle is not enough, as the tick before shows. One added blank counts as a
  // change, and the file is then tried again.
  deposer(QStringLiteral("trfse.xml"), kSimple + " ");
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 3), 0);
  EXPECT_TRUE(fichiers(depot).isEmpty());
}

TEST_F(FichierXml, UnDossierDeDepotDUnAutreUtilisateurEstRefuse) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing the folder's owner needs root";
  deposer(QStringLiteral("trfse.xml"), kSimple);
  // chown takes a path in bytes, and encodeName gives the form in which Qt itself passes the name
  // to the system.
  const QByteArray d = QFile::encodeName(depot);
  // The program runs here as uid 0, so 65534 is another user. Root could read the folder anyway,
  // which shows that the refusal rests on the owner and not on a failed access.
  ASSERT_EQ(::chown(d.constData(), 65534, 65534), 0);
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 0), -1);
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 1), -1);
  EXPECT_EQ(fichiers(depot), QStringList{"trfse.xml"});
  EXPECT_FALSE(t.ctx.scrutation.importxmlencours);
  // The text must give both uids, the folder's and the program's, so that the user knows to whom
  // the folder has to be given.
  const QString refus = QStringLiteral("Import XML arrêté : le dossier ") + depot +
                        QStringLiteral(" appartient à un autre utilisateur (uid 65534). Donnez ce dossier à "
                                       "l'utilisateur qui fait tourner le programme (uid 0)");
  EXPECT_EQ(journal().count(refus), 1);
  ASSERT_EQ(t.boites.questions().size(), 1u) << "said once to the user";
  EXPECT_TRUE(t.boites.questions()[0].texte.startsWith(refus)) << t.boites.questions()[0].texte.toStdString();

  ASSERT_EQ(::chown(d.constData(), 0, 0), 0);  // root's own folder is the program's
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 2), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
}

// The file left in xml/encours goes before the drop folder. The two files hold different names,
// MARTIN and ALBERT, so the record shows which one was taken.
TEST_F(FichierXml, UnFichierLaisseEnCoursParUnPlantageEstImporteDAbord) {
  laisserEnCours(QStringLiteral("20260101-000000000-trfse.xml"), kSimple);
  deposer(QStringLiteral("trfse.xml"), "<TRFSE><BENEF><NOM>ALBERT</NOM></BENEF></TRFSE>");
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 0), 0);
  EXPECT_TRUE(t.ctx.scrutation.importxmlencours);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
  Enregistrer();
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty()) << "deleted once its sheet is stored";
  EXPECT_TRUE(fichiers(xml("refuses")).isEmpty());
  EXPECT_EQ(fichiers(depot), QStringList{"trfse.xml"}) << "the drop folder waits";
  EXPECT_TRUE(journal().contains(QStringLiteral("Reprise du fichier xml interrompu :") + xml("encours") +
                                 QStringLiteral("/20260101-000000000-trfse.xml")));
  EXPECT_TRUE(t.boites.questions().empty());

  // The test lowers the flag itself to let the next tick run. Only then does the file still
  // waiting in the drop folder get its turn.
  t.ctx.scrutation.importxmlencours = false;
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 1), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "ALBERT");
}

TEST_F(FichierXml, UnFichierQuiATueSaRepriseEstMisDeCoteAvecLaRaison) {
  // The suffix MarqueReprise in the file's name says that it was already taken again once. The
  // count of interruptions thus survives a crash, since it lives in the name and not in memory.
  laisserEnCours(QStringLiteral("20260101-000000000-trfse.xml") + QLatin1String(MarqueReprise), kSimple);
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 0), 0);
  EXPECT_TRUE(t.ctx.importxml.donnees.BENEFNOM.isEmpty()) << "nothing imported";
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
  QString nom;
  EXPECT_EQ(seul("refuses", &nom), kSimple);
  // The stored name ends with the earlier name in full, its own prefix included, behind a new
  // prefix. The retry mark is gone from it, and the message below leaves it out as well.
  EXPECT_TRUE(nom.endsWith(QStringLiteral("-20260101-000000000-trfse.xml"))) << nom.toStdString();
  ASSERT_EQ(t.boites.questions().size(), 1u);
  const QString texte = t.boites.questions().back().texte;
  EXPECT_TRUE(texte.startsWith(QStringLiteral("Le Fichier ") + xml("encours") +
                               QStringLiteral("/20260101-000000000-trfse.xml n'est pas importé : son traitement a été "
                                              "interrompu deux fois par un arrêt du programme.")))
      << texte.toStdString();
  EXPECT_TRUE(journal().contains(texte));
}

// A stored sheet's file that cannot be deleted (here a folder stands in its
// place) is said, on screen and in the log, and left where it is.
TEST_F(FichierXml, UnFichierQuiNePeutEtreSupprimeEstSignale) {
  deposer(QStringLiteral("trfse.xml"), kSimple);
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 0), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
  ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Avant);
  // The path has to be read between the two steps: Avant leaves it filled in, and Faite empties
  // it.
  const QString fichier = t.ctx.importxml.fichierEnAttente;
  ASSERT_TRUE(QFile::remove(fichier));
  // The folder gets a subfolder so that it is not empty. Neither deleting it as a file nor
  // removing it as an empty folder can then succeed.
  ASSERT_TRUE(QDir().mkpath(fichier + QStringLiteral("/plein")));
  ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Faite);
  // The pending path is cleared even though the deletion failed, so it does not stay attached to
  // the next sheet.
  EXPECT_TRUE(t.ctx.importxml.fichierEnAttente.isEmpty());
  EXPECT_TRUE(QFileInfo(fichier).isDir());
  ASSERT_EQ(t.boites.questions().size(), 1u);
  const QString texte = t.boites.questions().back().texte;
  // The message names the file twice: here by the drop folder path the user knows, and at its end
  // by the place where it still lies. The reason between the brackets is left open by the test.
  EXPECT_TRUE(texte.startsWith(QStringLiteral("La feuille du fichier ") + depot +
                               QStringLiteral("/trfse.xml est enregistrée, mais le fichier n'a pas pu être supprimé (")))
      << texte.toStdString();
  EXPECT_TRUE(texte.endsWith(QStringLiteral(") : il reste dans ") + fichier + u'.')) << texte.toStdString();
  EXPECT_TRUE(journal().contains(texte));
}

// A stop after the file was taken and before its sheet was stored: the next
// start takes it again; so does a stop during the store that stored nothing
// (RepriseEnregistrement says the rest); an import that ends without a
// stored sheet sets it aside, said in the log.
TEST_F(FichierXml, UneFeuilleNonEnregistreeNEstPasPerdue) {
  deposer(QStringLiteral("trfse.xml"), kSimple);
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 0), 0);
  EXPECT_EQ(seul("encours"), kSimple) << "kept until its sheet is stored";
  Redemarrer();
  // The drop folder is empty at this point, so the file can only come from xml/encours. A single
  // interruption is not enough to set it aside.
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 1), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN") << "taken again";
  Enregistrer();
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
  EXPECT_TRUE(t.boites.questions().empty());

  // Stopped during a store that stored nothing: taken again by itself.
  t.ctx.scrutation.importxmlencours = false;
  deposer(QStringLiteral("trfse.xml"), kSimple);
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 2), 0);
  // Only the step before the store is run, and the restart follows without Faite. This stands for
  // a stop in the middle of a store that wrote nothing.
  ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Avant);
  Redemarrer();
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 3), 0);
  EXPECT_EQ(t.ctx.importxml.donnees.BENEFNOM, "MARTIN");
  Enregistrer();
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
  EXPECT_TRUE(fichiers(xml("refuses")).isEmpty());
  EXPECT_TRUE(t.boites.questions().empty());

  // The import ended without a store (no patient found, a new sheet).
  t.ctx.scrutation.importxmlencours = false;
  deposer(QStringLiteral("abandon.xml"), kSimple);
  suivi.fichierxml = depot + QStringLiteral("/abandon.xml");
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 4), 0);
  // The flag goes down without ClasserFeuilleXML having been called, which is how an import given
  // up looks to the next tick.
  t.ctx.scrutation.importxmlencours = false;
  // The tick returns -1 because no new file was taken, yet by its end the abandoned file has left
  // xml/encours for xml/refuses.
  EXPECT_EQ(DetecterFichierXML(t.ctx, suivi, 5), -1);
  EXPECT_EQ(fichiers(xml("refuses")).size(), 1);
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
  EXPECT_TRUE(journal().contains(QStringLiteral("/abandon.xml est mis de côté : sa feuille n'a pas été enregistrée")));
}

// A dropped file in lower case, through the cycle into the record: the
// patient values kept whole, the others trimmed or refused by their rule,
// [options] che10 read, the detailed lines padded.
TEST_F(FichierXml, UnFichierDeposeEnMinusculesDonneSesChampsSelonLeursRegles) {
  EcrireTexte(t.ctx.fichierinilocal, "options", "che10", QStringLiteral("1"));
  deposer(QStringLiteral("trfse.xml"),
          "<trfse><patient><assure><nom>  Dupont </nom></assure></patient><benef><nom> DUPONT </nom>"
          "<rangsv>3abc</rangsv></benef><idfse><situationssvitale>0110</situationssvitale>"
          "<naturepj>5</naturepj><datepj>1-2-2024</datepj><contratcomp> 12 </contratcomp></idfse>"
          "<actes><ligneacte><dateactes>01/03/2024</dateactes><ldetail><acte>1</acte><detail>C</detail></ldetail>"
          "<ldetail><acte>2</acte><detail>MD</detail><qd>QD2</qd></ldetail></ligneacte>"
          "<ligneacte><dateactes>02/03/2024</dateactes><actes>K</actes></ligneacte></actes></trfse>\r\n");
  ASSERT_EQ(DetecterFichierXML(t.ctx, suivi, 0), 0);
  const DonneesXML& d = t.ctx.importxml.donnees;
  EXPECT_EQ(d.PATIENTASSURENOM, u"  Dupont ");
  EXPECT_EQ(d.BENEFNOM, u" DUPONT ");
  // The leading digits count and the rest is dropped: "3abc" gives 3.
  EXPECT_EQ(d.BENEFRANGSV, 3);
  // The file gives four characters, "0110", and the value is emptied instead of being completed.
  EXPECT_EQ(d.IDFSESITUATIONSSVITALE, u"");
  EXPECT_EQ(d.IDFSENATUREPJ, 0);
  // Day and month are padded and the dashes become slashes: "1-2-2024" is read day first and gives
  // 01/02/2024.
  EXPECT_EQ(d.IDFSEDATEPJ, u"01/02/2024");
  EXPECT_EQ(d.IDFSECONTRATCOMP, u"12");
  EXPECT_TRUE(d.IDFSEACTSERIE);
  ASSERT_EQ(d.nblignesacte, 2);
  // The lists are indexed by act number, from 1, with slot 0 left empty. QD is given for act 2
  // alone, so slot 1 is filled with an empty string to keep QD in step with DETAIL.
  EXPECT_EQ(d.lignesacte[1].QD, (QStringList{"", "", "QD2"}));
  EXPECT_EQ(d.lignesacte[1].DETAIL, (QStringList{"", "C", "MD"}));
  // ACTES is the name of the outer block and also of a field inside LIGNEACTE. The inner one must
  // be read as the line's own value, here K.
  EXPECT_EQ(d.lignesacte[2].ACTES, u"K");
  EXPECT_EQ(t.ctx.feuille.xml.contratcompxml, u"12");
}

}  // namespace
}  // namespace velorand::xmlimport
