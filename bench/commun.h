#pragma once
// What several benchmarks set up alike: the stop on a failed check, the
// median of the rounds, the bases in a folder, and the CCAM workspace (the
// stand-in library in repdll, a generated SRT reference, its distribution
// file's records).

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/contexte.h"
#include "common/liaison_orvosv32.h"
#include "data/bases.h"

namespace velorand::banc {

// The benchmark's check failed: said on stderr under the program's name, exit code 1.
[[noreturn]] inline void Arreter(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
  std::exit(1);
}

inline double Mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The invoicing and patient bases as SQLite files in `dossier`.
inline data::ParametresBases BasesDans(const QString& dossier) {
  data::ParametresBases p;
  p.chemins.facturation = QDir(dossier).filePath(QStringLiteral("sesam32.mdb"));
  p.chemins.patient = QDir(dossier).filePath(QStringLiteral("orvomed.mdb"));
  return p;
}

// Every base in the workspace's bd/ folder, as the program lays them, the CCAM and detail ones included.
inline void OuvrirBasesEspace(ContexteApplication& ctx, const QString& racine) {
  data::ParametresBases p;
  const QString bd = racine + QStringLiteral("/bd/");
  p.chemins.facturation = p.chemins.envoi = p.chemins.brouillon = bd + QStringLiteral("sesam32.mdb");
  p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
  p.chemins.ccam = bd + QStringLiteral("CCAM.mdb");
  p.chemins.detail = bd + QStringLiteral("detail.mdb");
  ctx.bases = data::BasesDonnees::ouvrir(p);
  if (!ctx.bases) Arreter(QStringLiteral("bases"));
}

// The card's situation 1 of speciality 01 (general practice), the current one.
inline void SituationGeneraliste(ContexteApplication& ctx) {
  SSVbloc s;
  s.typegroupe = 2;
  s.nbchamps = 21;
  s.champ = QList<QByteArray>(21);
  s.champ[13] = "01";
  ctx.cartes.cps.situcps[1] = s;
  ctx.cartes.cps.situec = 1;
}

inline void EcrireFichier(const std::string& chemin, const std::string& texte) {
  const QString c = QString::fromStdString(chemin);
  QDir().mkpath(QFileInfo(c).path());
  QFile f(c);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(texte.data(), static_cast<qint64>(texte.size())) != static_cast<qint64>(texte.size()))
    Arreter(QStringLiteral("écriture de ") + c);
}

#if __has_include("velorand_dossiers.h")
#include "velorand_dossiers.h"
// In the workspace `racine`: orvosv32.ini points repdll at the stand-ins and
// sesam.ini names the SRT reference; its path is returned, to be written.
inline std::string EspaceReferentiel(const std::string& racine) {
  const std::string referentiel = racine + "/srt/bench.srt";
  EcrireFichier(racine + "/etc/orvosv32.ini",
                "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" + racine + "/etc/sesam.ini\n");
  EcrireFichier(racine + "/etc/sesam.ini", "[SRT]\nreferentiel=" + referentiel + "\n");
  return referentiel;
}

#endif

// Loading the library initialised SRT already, on no reference: again, on the workspace's.
inline void RelancerSRT(BibliothequeSV& sv) {
  sv.ORVOSV_SRT_TermLIB();
  if (const int code = sv.ORVOSV_SRT_InitLIB(0); code != 0) Arreter(QStringLiteral("ORVOSV_SRT_InitLIB : %1").arg(code));
}

// The i-th fictitious CCAM code: two letters from i, `milieu`, three digits.
inline std::string CodeCCAM(int i, const char* milieu = "ZX") {
  char c[16];
  std::snprintf(c, sizeof c, "%c%c%.2s%03d", 'A' + i / 26000 % 26, 'A' + i / 1000 % 26, milieu, i % 1000);
  return c;
}

// One record of a CCAM distribution file: its kind, then texts at 1-based positions.
inline std::string EnregistrementCCAM(const char* genre, std::initializer_list<std::pair<int, std::string>> champs,
                                      std::size_t largeur) {
  std::string l(largeur, ' ');
  l.replace(0, 7, genre);
  for (const auto& [position, texte] : champs) l.replace(static_cast<size_t>(position - 1), texte.size(), texte);
  return l + "\r\n";
}

// The reference's act `code` with its one activity; `fin`: its end date, or empty.
inline std::string ActeReferentiel(const std::string& code, const std::string& fin) {
  return "acte|" + code + "|1|20050101|" + fin + "|1|1|N|N|0|N||Court " + code + "|Long " + code + "|\nactivite|" +
         code + "|1|Activité 1|1|ADE||N|N|0|*|0|0\n";
}

// One SRT question made straight through the library: zone, group (none when
// empty), operation, every output group read. The count of groups read, or
// -1000 - the operation's code when it fails.
inline int QuestionSRT(BibliothequeSV& sv, const QByteArray& groupe, const std::function<int()>& operation,
                       std::vector<char>& tampon) {
  sv.ORVOSV_SRT_CommencerZoneEntree();
  if (!groupe.isEmpty()) sv.ORVOSV_SRT_CompleterZoneEntree(groupe, static_cast<int>(groupe.size()));
  const int code = operation();
  if (code != 0) return -1000 - code;
  int lus = 0;
  while (sv.ORVOSV_RecupStruct(lus, tampon.data(), static_cast<int>(tampon.size()) - 1) > 0) ++lus;
  return lus;
}

// CCAM-1 asked straight through the library for the act of a distribution
// record (zone, group, operation, one output group): is it valid on `date`?
inline bool ActeConnu(BibliothequeSV& sv, const QByteArray& enregistrement, const QString& date, std::vector<char>& tampon) {
  const QByteArray groupe = "003100<#F>" + enregistrement.mid(7, 7) + "<#F>";
  sv.ORVOSV_SRT_CommencerZoneEntree();
  sv.ORVOSV_SRT_CompleterZoneEntree(groupe, static_cast<int>(groupe.size()));
  return sv.ORVOSV_SRT_ConsulterDonnee(QStringLiteral("CCAM-1"), date) == 0 &&
         sv.ORVOSV_RecupStruct(0, tampon.data(), static_cast<int>(tampon.size()) - 1) == 3116 &&
         std::string(tampon.data()).find("<#F>O<#F>") != std::string::npos;
}

}  // namespace velorand::banc
