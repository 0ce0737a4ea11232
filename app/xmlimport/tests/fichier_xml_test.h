#pragma once
// The XML file tests' fixture: a workspace over fresh bases of one engine, a
// drop folder of its own, the files of each xml/ sub-folder, a stop of the
// program between two ticks.

#include "records/tests/dossiers_test.h"

#include "common/journal.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "xmlimport/fichier_xml.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velorand::xmlimport::test {

inline const QByteArray kSimple = "<TRFSE><BENEF><NOM>MARTIN</NOM><PRENOM>Paul</PRENOM></BENEF></TRFSE>\r\n";

class FichierXmlEssai : public ::testing::Test {
 protected:
  explicit FichierXmlEssai(data::Moteur moteur = data::Moteur::SQLite) : t(moteur) {}
  void SetUp() override {
    depot = t.ctx.espace.racine + QStringLiteral("/depot");
    ASSERT_TRUE(QDir().mkpath(depot));
    QFile::setPermissions(depot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    suivi.fichierxml = depot + QStringLiteral("/trfse.xml");
    EcrireTexte(t.ctx.fichierinilocal, "options", "attentexml", QStringLiteral("0"));
  }
  void deposer(const QString& nom, const QByteArray& octets) {
    QFile f(depot + u'/' + nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
  }
  QStringList fichiers(const QString& dossier) const {
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  QString xml(const char* sous) const { return t.ctx.espace.racine + QStringLiteral("/xml/") + QLatin1String(sous); }
  // Puts a file in xml/encours as a crash between the two moves leaves it.
  void laisserEnCours(const QString& nom, const QByteArray& octets) {
    ASSERT_TRUE(QDir().mkpath(xml("encours")));
    QFile f(xml("encours") + u'/' + nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
  }
  // The one file of the sub-folder, read whole.
  QByteArray seul(const char* sous, QString* nom = nullptr) const {
    const QStringList n = fichiers(xml(sous));
    if (n.size() != 1) return "(" + QByteArray::number(n.size()) + " fichiers)";
    if (nom) *nom = n[0];
    QFile f(xml(sous) + u'/' + n[0]);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The care sheet's save around its store.
  void Enregistrer() {
    ASSERT_FALSE(t.ctx.importxml.fichierEnAttente.isEmpty());
    ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Avant);
    ClasserFeuilleXML(t.ctx, invoice::EtapeEnregistrementXML::Faite);
    EXPECT_TRUE(t.ctx.importxml.fichierEnAttente.isEmpty());
  }
  // A stop of the program: its state gone, the files left as they are.
  void Redemarrer() {
    t.ctx.importxml = EtatImportXml{};
    t.ctx.scrutation.importxmlencours = false;
    suivi = SuiviFichierXML{};
    suivi.fichierxml = depot + QStringLiteral("/trfse.xml");
  }
  QString journal() const {
    QFile f(CheminJournal(t.ctx.espace));
    return f.open(QIODevice::ReadOnly) ? depuisAnsi(f.readAll()) : QString();
  }

  records::test::ContexteDossiers t;
  QString depot;
  SuiviFichierXML suivi;
};

}  // namespace velorand::xmlimport::test
