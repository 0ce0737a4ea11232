/*
 * Turns what the SESAM-Vitale libraries answer into the text lines of the workstation report. One
 * driver calls each component, collects the output groups of that call and hands them, with the
 * return code, to a function that only formats and never touches a library. Constant tables pair
 * each caption with a field index. The groups are those of the last operation, so they must be
 * collected before the next component is called.
 */
#include "settings/composants_sesam.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/liaison_orvosv32.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "common/versions.h"

namespace velorand::settings {

namespace {

// A caption and the index, from 0, of the field printed after it. The order of a table is the
// order of its lines and need not follow the indices: kR begins with field 6.
struct Libelle {
  const char* texte;
  int champ;
};

// clang-format off
const Libelle kS1[] = {{"[SSV] Version SSV : ", 0}, {"[SSV] Version GALSS : ", 1}, {"[SSV] Version PSS : ", 2}};
const Libelle kS2[] = {
    {"[SSV] Constructeur Lecteur : ", 0}, {"[SSV] Type Lecteur : ", 1}, {"[SSV] No Série Lecteur : ", 2},
    {"[SSV] OS Lecteur : ", 3}, {"[SSV] Nbre Logiciels Lecteur : ", 4}, {"[SSV] Nom Logiciel Lecteur : ", 5},
    {"[SSV] No Version Logiciel Lecteur : ", 6}, {"[SSV] Date et Heure Lecteur : ", 7},
    {"[SSV] Checksum Logiciel Lecteur : ", 8}};
const Libelle kS3[] = {
    {"[SSV] Version Bibliothèque SSV : ", 0}, {"[SSV] Libellé fichier tables SSV : ", 1},
    {"[SSV] Version fichier tables SSV : ", 2}, {"[SSV] Nbre fichiers tables : ", 3},
    {"[SSV] Code régime des orga.dest.: ", 4}, {"[SSV] Numéro de version RUF: ", 5}};
const Libelle kS4[] = {
    {"[SSV] Version Bibliothèque GALSS : ", 0}, {"[SSV] Version Serveur GALSS : ", 1},
    {"[SSV] Version Client GALSS : ", 2}, {"[SSV] Version Bibliothèque gestion GALSS.INI : ", 3}};
const Libelle kR[] = {
    {"[SRT] Version partie logicielle : ", 6}, {"[SRT] Version Référentiel : ", 0}, {"[SRT] Version base CCAM : ", 1},
    {"[SRT] Date Modif Référentiel : ", 2}, {"[SRT] Variante Référentiel : ", 3},
    {"[SRT] Commentaire Référentiel : ", 4}, {"[SRT] Révision Référentiel : ", 5}};
const Libelle kT[] = {
    {"[STS] Identification module : ", 0}, {"[STS] Variante : ", 3}, {"[STS]     Version module : ", 1},
    {"[STS]     Version Fichier Tables : ", 2}, {"[STS]     Commentaire : ", 4}};
const Libelle kL[] = {
    {"[TLA] Identification : ", 0}, {"[TLA] Version Logiciel : ", 1}, {"[TLA] Numéro de Série : ", 2},
    {"[TLA] Type fonctionnel : ", 3}, {"[TLA] Entête No FSE : ", 4},
    {"[TLA] Nbre Identifications de Facturation: ", 5}};
// clang-format on

// Each line of the table whose field the group has; a missing field drops its line only.
template <std::size_t N>
void lignesTable(QStringList& lignes, const SSVbloc& g, const Libelle (&table)[N], bool version = false) {
  // A missing field is skipped, not taken as the end: when field 6 is absent, kR still prints
  // fields 0 to 5. With version set, a field "0140" is printed as "01.40".
  for (const Libelle& l : table)
    if (const auto champ = ChampGroupe(g, l.champ))
      lignes << QString::fromUtf8(l.texte) + (version ? FormeVersion(*champ) : *champ);
}

bool estGroupe(const QList<SSVbloc>& groupes, int index, int numero) {
  // The size is tested first, so a position past the end answers false instead of reading outside
  // the list; callers need not count the groups.
  return index < groupes.size() && groupes[index].typegroupe == numero;
}

// The output groups of the last operation, at most the first 100.
QList<SSVbloc> groupesSortie(BibliothequeSV& sv) {
  QList<SSVbloc> groupes;
  RecupererStructures(sv, tailles::Configuration, groupes);
  if (groupes.size() > 100) groupes.resize(100);
  return groupes;
}

}  // namespace

// left and right return the whole text when it is shorter than two characters, so no length is out
// of range. Beyond four characters the middle is lost: "01402" gives "01.02".
QString FormeVersion(const QString& champ) { return champ.left(2) + QLatin1Char('.') + champ.right(2); }

std::optional<QString> ChampGroupe(const SSVbloc& groupe, int i) {
  // Two limits apply, the count the group carries in nbchamps and the real length of its list; the
  // smaller one rules, so a count that is too high cannot lead past the end.
  if (i < 0 || i >= groupe.nbchamps || i >= groupe.champ.size()) return std::nullopt;
  return depuisAnsi(groupe.champ[i]);
}

QStringList LignesSSV(int code, const QList<SSVbloc>& groupes) {
  // On failure this single line replaces the whole section, whatever groups were passed.
  if (code != 0) return {QStringLiteral("[SSV] (Pas de réponse du lecteur)")};
  QStringList l;
  // Types 60 to 63 are expected at positions 0 to 3; one found elsewhere gives no lines. Only this
  // first table holds nothing but versions, hence the flag.
  if (estGroupe(groupes, 0, 60)) {
    l << QString();
    lignesTable(l, groupes[0], kS1, true);
  }
  if (estGroupe(groupes, 1, 61)) lignesTable(l, groupes[1], kS2);
  if (estGroupe(groupes, 2, 62)) lignesTable(l, groupes[2], kS3);
  if (estGroupe(groupes, 3, 63)) lignesTable(l, groupes[3], kS4);
  l << QString();
  // Groups of type 64 carry a name in field 1 and its value in field 2. The search starts at 2,
  // not 4, so they are found even when 62 or 63 is absent and they stand earlier; the type test
  // passes over those two when present. A group lacking either field gives no line.
  for (int i = 2; i < groupes.size() && i < 100; ++i) {
    if (groupes[i].typegroupe != 64) continue;
    const auto nom = ChampGroupe(groupes[i], 1), valeur = ChampGroupe(groupes[i], 2);
    if (nom && valeur) l << QStringLiteral("[SSV] ") + *nom + QStringLiteral(" : ") + *valeur;
  }
  return l;
}

QStringList LignesSRT(int code, const QList<SSVbloc>& groupes, const QString& versionFichier) {
  // An error code and an unexpected first group both give an empty list, so the DLL's version line
  // goes too.
  if (code != 0 || !estGroupe(groupes, 0, 3600)) return {};
  QStringList l{QString()};
  lignesTable(l, groupes[0], kR);
  l << QStringLiteral("[SRT] Version SRTW32.DLL : ") + versionFichier;
  return l;
}

QStringList LignesSTS(int code, const QList<SSVbloc>& groupes) {
  if (code != 0) return {};
  QStringList l;
  // These groups are looked for at every position, and each one of type 3780 makes its own block
  // after a blank line: two modules give two blocks.
  for (const SSVbloc& g : groupes) {
    if (g.typegroupe != 3780) continue;
    l << QString();
    lignesTable(l, g, kT);
  }
  return l;
}

QStringList LignesTLA(int code, const QList<SSVbloc>& groupes) {
  if (code != 0) return {QStringLiteral("[TLA] (Pas de réponse du lecteur)")};
  QStringList l;
  // Code 0 with another first group gives no line at all; the message above is kept for a call
  // that failed.
  if (estGroupe(groupes, 0, 65)) lignesTable(l, groupes[0], kL);
  return l;
}

QString CleSesamIni(const DonneesCPS& cps, const QString& optioncoordination) {
  // Index 0 counts as no situation. The upper bound protects the access to situcps just below.
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return QStringLiteral("sesamini");
  const auto convention = ChampGroupe(cps.situcps[cps.situec], 12);
  if (!convention) return QStringLiteral("sesamini");
  const QString c = convention->trimmed();
  const bool coordonne = optioncoordination == QLatin1String("O");
  // The convention is compared once trimmed, the option exactly: " 2 " with "O" gives sesamini,
  // while "2" with "o" gives sesamini2.
  if (c == QLatin1String("1") || ((c == QLatin1String("2") || c == QLatin1String("3")) && coordonne))
    return QStringLiteral("sesamini");
  return QStringLiteral("sesamini2");
}

// Within a step the lines are built before the first is appended, so an exception from a library
// leaves no half section, and what earlier steps appended stays.
void LignesComposantsSesam(ContexteApplication& ctx, const std::function<void(const QString&)>& ajouter) {
  auto ajouterTout = [&](const QStringList& lignes) {
    for (const QString& l : lignes) ajouter(l);
  };
  BibliothequeSV& sv = ctx.orvosv32;
  const QString orvosv = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  const QString repdll = LireTexte(orvosv, "Options", "repdll", {}, 255);
  auto versionFichier = [&](const char* nom) {
    return FormaterVersion(LireVersionFichier(CheminComposantSesam(repdll, QString::fromLatin1(nom))));
  };
  // 1. The reader and the SSV library.
  EtapeRapport([&] {
    const int code = sv.ORVOSV_LireConfiguration();
    // No groups are asked for after an error; LignesSSV tests the code first, so the empty list is
    // never looked at.
    ajouterTout(LignesSSV(code, code == 0 ? groupesSortie(sv) : QList<SSVbloc>{}));
  });
  // 2. The sesam.ini of the practitioner's convention.
  EtapeRapport([&] {
    const QString cle = CleSesamIni(ctx.cartes.cps, ctx.cartes.praticien.optioncoordinationpraticien);
    const QString valeur = LireTexte(orvosv, "options", cle.toLatin1().constData(), QStringLiteral("sesam.ini"), 255);
    ajouter(QString());
    ajouter(QStringLiteral("[SRT] Sesam.ini : ") + valeur);
  });
  // 3. The SRT library and its reference.
  EtapeRapport([&] {
    const int code = sv.ORVOSV_SRT_LireVersion();
    // The file version is worked out even when the code is not 0, and LignesSRT then drops it. If
    // working it out throws, the whole [SRT] section is left out.
    ajouterTout(LignesSRT(code, code == 0 ? groupesSortie(sv) : QList<SSVbloc>{}, versionFichier("srtw32.dll")));
  });
  // 4. The STS modules.
  EtapeRapport([&] {
    const int code = sv.ORVOSV_STS_LireVersion();
    ajouterTout(LignesSTS(code, code == 0 ? groupesSortie(sv) : QList<SSVbloc>{}));
  });
  // 5. The portable terminal, when one is used.
  if (ctx.parametres.tlaactif) {
    // Added outside the step, so this blank line is there even when the terminal's step fails.
    ajouter(QString());
    EtapeRapport([&] {
      const int code = sv.ORVOSV_TLA_IdentifierTLA(ctx.cartes.ressourcevitale, QStringLiteral("SV140200"));
      ajouterTout(LignesTLA(code, code == 0 ? groupesSortie(sv) : QList<SSVbloc>{}));
    });
  }
  // 6. The card libraries.
  ajouter(QString());
  ajouter(QStringLiteral("[CPS] Version CPSW32.DLL : ") + versionFichier("cpsw32.dll"));
  ajouter(QStringLiteral("[CPS] Version SSCASW32.DLL : ") + versionFichier("sscasw32.dll"));
  ajouter(QStringLiteral("[CPS] Version CPTABW32.DLL : ") + versionFichier("cptabw32.dll"));
}

}  // namespace velorand::settings
