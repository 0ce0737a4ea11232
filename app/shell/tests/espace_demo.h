#pragma once
// Test helpers: a workspace made from data/demo-workspace (as scripts/demo-workspace
// makes one) and a run of the velorand program on it with scripted answers.

#include "velorand_dossiers.h"
#include "velorand_testing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velorand::essai {

// Copies data/demo-workspace into the workspace, @SESAM_DIR@ and @WINDIR@ replaced.
inline void remplirEspaceDemo(const testing::TempWorkspace& ws) {
  const QString source = QString::fromStdString(testing::dossierSource() + "/data/demo-workspace");
  QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString chemin = it.next();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) continue;
    QByteArray octets = f.readAll();
    octets.replace("@SESAM_DIR@", QByteArray::fromStdString(testing::dossierSesam()));
    octets.replace("@WINDIR@", QByteArray::fromStdString(ws.path("etc")));
    testing::writeFile(ws.path(QDir(source).relativeFilePath(chemin).toStdString()), octets.toStdString());
  }
}

struct Execution {
  int code = -1;
  bool termine = false;
  QString sortie;
  QString questions;  // the boxes asked, as the script's journal holds them
};

// A file of the workspace (logs, INI files: Windows-1252) as text.
inline QString lireLatin1(const std::string& chemin) {
  return QString::fromLatin1(QByteArray::fromStdString(testing::readFile(chemin)));
}

// Starts velorand <workspace>/etc/vlsoin.ini with the given answers (the
// script reponses.txt of the workspace, its journal beside it). With essai
// true the tests' own liborvosv32.so is found first; `environnement` adds or
// replaces variables ("NAME=value").
inline void demarrerVelorand(QProcess& p, const testing::TempWorkspace& ws, const QStringList& reponses,
                             bool essai = false, const QStringList& environnement = {}) {
  const QString script = QString::fromStdString(ws.path("reponses.txt"));
  testing::writeFile(script.toStdString(), reponses.join(QLatin1Char('\n')).toStdString() + "\n");
  QFile::remove(script + QStringLiteral(".journal"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELORAND_WORKSPACE"), QString::fromStdString(ws.root()));
  env.insert(QStringLiteral("VELORAND_DIALOGUES"), script);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (essai && !testing::dossierEssaiOrvosv32().empty())
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QString::fromStdString(testing::dossierEssaiOrvosv32()));
  for (const QString& v : environnement) env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(testing::dossierBin() + "/velorand"), {QString::fromStdString(ws.path("etc/vlsoin.ini"))});
}

// Runs velorand as demarrerVelorand starts it and waits for its end.
inline Execution lancerVelorand(const testing::TempWorkspace& ws, const QStringList& reponses, bool essai = false,
                                const QStringList& environnement = {}) {
  const QString script = QString::fromStdString(ws.path("reponses.txt"));
  QProcess p;
  demarrerVelorand(p, ws, reponses, essai, environnement);
  Execution e;
  e.termine = p.waitForFinished(60000);
  if (!e.termine) {
    p.kill();
    p.waitForFinished(5000);
  }
  e.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  e.sortie = QString::fromUtf8(p.readAllStandardOutput());
  QFile journal(script + QStringLiteral(".journal"));
  if (journal.open(QIODevice::ReadOnly)) e.questions = QString::fromUtf8(journal.readAll());
  return e;
}

}  // namespace velorand::essai
