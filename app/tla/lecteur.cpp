/*
 * Turns what the library reports about the reader into labelled lines of text, with the
 * conversions that go with it. LireConfig first has the library read the configuration, then
 * fetches the result as numbered groups through Groupe; the group's type decides which block of
 * lines it produces, and a row of stars closes the block. The index runs on from one block to the
 * next, so the blocks must stay in this order. EcrireRapportConfiguration saves such a list, and
 * the remaining functions depend only on their arguments.
 */
#include "tla/lecteur.h"

#include "common/contexte.h"
#include "common/groupesv.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"

#include <QSaveFile>

namespace velorand::tla {
namespace {

constexpr int TailleConfiguration = 32000;
const QString Etoiles = QStringLiteral("**********");

// Output group i: its type (the fetch result) and its fields.
int Groupe(ContexteApplication& ctx, int i, GroupeSV& g) {
  // The text ends at the first NUL, or fills the whole buffer when there is none. When the type is
  // zero or negative, g keeps the previous group's fields, so callers must test the returned type
  // before reading g.
  QByteArray buffer(TailleConfiguration, ' ');
  const int type = ctx.orvosv32.ORVOSV_RecupStruct(i, buffer, TailleConfiguration);
  if (type > 0) {
    const int nul = buffer.indexOf('\0');
    g = GroupeSV();
    g.Buffer(nul < 0 ? buffer : buffer.left(nul));
  }
  return type;
}

// Adds libelle + field i, or leaves the line out when the group is shorter.
bool Ajouter(QStringList& l, const QString& libelle, const GroupeSV& g, int i) {
  if (i >= g.NombreDeChamps()) return false;
  l << libelle + depuisAnsi(g.Champ(i));
  return true;
}
QString Champ(const GroupeSV& g, int i) { return i < g.NombreDeChamps() ? depuisAnsi(g.Champ(i)) : QString(); }

}  // namespace

QString SpecDate(const QString& t) {
  // mid returns an empty string past the end, so a short text never fails but leaves bare
  // separators: an empty one gives "// :".
  return t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.mid(0, 4) + u' ' + t.mid(8, 2) + u':' + t.mid(10, 2);
}

ConfigurationLecteur LireConfig(ContexteApplication& ctx, int versionbibliotheque) {
  ConfigurationLecteur c;
  QStringList& l = c.lignes;
  const int code = ctx.orvosv32.ORVOSV_LireConfiguration();
  // Any non-zero code ends here: the list still shows its labels, no group is fetched, and
  // constructeur, date and heure stay empty.
  if (code != 0) {
    const QString pas = QStringLiteral("pas de réponse du lecteur");
    l << QStringLiteral("Date et heure : ") + pas << QStringLiteral("Numéro de version des SSV   : ") + pas
      << QStringLiteral("Numéro de version du GALSS : ") + pas << QStringLiteral("Numéro de version du PSS   : ") + pas
      << QStringLiteral("Constructeur : ") + pas << QStringLiteral("Type de lecteur : ") + pas
      << QStringLiteral("Numéro de série : ") + pas << QStringLiteral("Système d'exploitation : ") + pas
      << QStringLiteral("Nombre de logiciels : ") + pas << Etoiles;
    return c;
  }
  // Below this version the clock is not queried, and neither its line nor its row of stars
  // appears.
  if (versionbibliotheque >= VersionDateLecteur) {
    QByteArray date(255, ' ');
    const int d = ctx.orvosv32.ORVOSV_LireDateLecteur(ctx.cartes.ressourcevitale, date, 255);
    const int nul = date.indexOf('\0');
    const QString reponse = QString::fromLatin1(nul < 0 ? date : date.left(nul)).trimmed();
    // Twelve characters are required because the minutes are taken from positions 10 and 11.
    if (d == 0 && reponse.size() >= 12) {
      l << QStringLiteral("Date et heure : ") + SpecDate(reponse);
      c.date = reponse.mid(6, 2) + u'/' + reponse.mid(4, 2) + u'/' + reponse.mid(0, 4);
      c.heure = reponse.mid(8, 2) + u':' + reponse.mid(10, 2);
    } else {
      // The buffer holds no date: say so, and leave the boxes as they were.
      l << QStringLiteral("Date et heure : pas de réponse du lecteur");
    }
    l << Etoiles;
  }
  GroupeSV g;
  if (Groupe(ctx, 0, g) == 60) {
    Ajouter(l, QStringLiteral("Numéro de version des SSV : "), g, 0);
    Ajouter(l, QStringLiteral("Numéro de version du GALSS : "), g, 1);
    Ajouter(l, QStringLiteral("Numéro de version du PSS   : "), g, 2);
    l << Etoiles;
  }
  // i outlives the loop because the later groups are located from it. With two groups of type 61,
  // at 1 and 2, i ends at 3: type 62 is expected at 3, type 63 at 4 and type 64 from 5 on. The
  // limit of 1000 ends the loop even if the library keeps answering 61.
  int i = 1;
  for (; i < 1000 && Groupe(ctx, i, g) == 61; ++i) {
    c.constructeur = Champ(g, 0);
    Ajouter(l, QStringLiteral("Constructeur : "), g, 0);
    Ajouter(l, QStringLiteral("Type de lecteur : "), g, 1);
    Ajouter(l, QStringLiteral("Numéro de série : "), g, 2);
    Ajouter(l, QStringLiteral("OS lecteur : "), g, 3);
    Ajouter(l, QStringLiteral("Nombre de logiciels : "), g, 4);
    // Text that is not a number converts to 0, so no software is listed. Each entry takes four
    // fields starting at 5, and the field count also bounds the loop: with 3 announced but 13
    // fields, entries start at 5 and 9, and the third, at 13, is dropped.
    const int n = Champ(g, 4).trimmed().toInt();
    for (int k = 1; k <= n && 5 + 4 * (k - 1) < g.NombreDeChamps(); ++k) {
      const int b = 5 + 4 * (k - 1);
      l << QStringLiteral("Logiciel numéro %1 : ").arg(k);
      Ajouter(l, QStringLiteral("     Nom du logiciel : "), g, b);
      Ajouter(l, QStringLiteral("     Numéro de version du logiciel : "), g, b + 1);
      // Tested here rather than in Ajouter, which adds the field as received, whereas this one is
      // reformatted first.
      if (b + 2 < g.NombreDeChamps())
        l << QStringLiteral("     Date de création du logiciel : ") + SpecDate(Champ(g, b + 2).trimmed());
      Ajouter(l, QStringLiteral("     Checksum du logiciel : "), g, b + 3);
    }
    l << Etoiles;
  }
  if (Groupe(ctx, i, g) == 62) {
    Ajouter(l, QStringLiteral("N° de version DLL SSV : "), g, 0);
    Ajouter(l, QStringLiteral("Libellé du ficher des tables : "), g, 1);
    Ajouter(l, QStringLiteral("N° de version des tables : "), g, 2);
    Ajouter(l, QStringLiteral("Nombre de fichiers de tables : "), g, 3);
    // Same scheme with two fields per table starting at 4, so table 2 starts at field 6.
    const int m = Champ(g, 3).trimmed().toInt();
    for (int j = 1; j <= m && 4 + 2 * (j - 1) < g.NombreDeChamps(); ++j) {
      const int b = 4 + 2 * (j - 1);
      l << QStringLiteral("Table numéro %1 : ").arg(j);
      Ajouter(l, QStringLiteral("     Code régime : "), g, b);
      Ajouter(l, QStringLiteral("     Version de fichier org. dest. : "), g, b + 1);
    }
    l << Etoiles;
  }
  if (Groupe(ctx, i + 1, g) == 63) {
    Ajouter(l, QStringLiteral("N° de version du GALSS : "), g, 0);
    Ajouter(l, QStringLiteral("N° de version du GALSS serveur : "), g, 1);
    Ajouter(l, QStringLiteral("N° de version du GALSS client : "), g, 2);
    Ajouter(l, QStringLiteral("N° de version du GALSS information : "), g, 3);
    l << Etoiles;
  }
  // Stops at the first group of another type, or when the fetch returns no group.
  for (int k = i + 2; k < 1000 && Groupe(ctx, k, g) == 64; ++k) {
    Ajouter(l, QStringLiteral("Identifiant du composant : "), g, 0);
    Ajouter(l, QStringLiteral("Libellé : "), g, 1);
    Ajouter(l, QStringLiteral("N° de version : "), g, 2);
    l << Etoiles;
  }
  return c;
}

bool EcrireRapportConfiguration(const QString& chemin, const QStringList& lignes) {
  QStringList tout = lignes;
  tout << QStringLiteral("Identifiant du système d'exploitation : 7")
       << QStringLiteral("Numéro d'agrément du logiciel : VLRX7K315608") << Etoiles;
  QSaveFile f(chemin);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // The results of write are not tested one by one, because QSaveFile remembers a failed write and
  // commit then returns false.
  for (const QString& l : tout) f.write(versAnsi(l) + "\r\n");
  return f.commit();
}

QString TexteErreurDateLecteur(int code) {
  // The codes are compared as positive values: 0xF022 is 61474, so the same 16 bits sign-extended
  // to -4062 would fall to the default, which returns the number after a space.
  switch (code) {
    case 4:
    case 8:
    case 0xF022: return QStringLiteral("Lecteur en cours d'utilisation");
    case 64: return QStringLiteral("Lecteur réinitialisé");
    case 512:
    case 1024: return QStringLiteral("Erreur de communication avec le lecteur");
    case 0xF092: return QStringLiteral("Opération de mise à jour annulée par l'utilisateur");
    default: return u' ' + QString::number(code);
  }
}

// Case matters in the format: MM is the month and mm the minutes.
QString DateLecteur(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyyMMddHHmm")); }

QDateTime DateSaisie(const QString& date, const QString& heure) {
  // An empty box gives a null QDateTime, which is invalid like an unreadable entry, so callers
  // need only one isValid test.
  if (date.trimmed().isEmpty() || heure.trimmed().isEmpty()) return {};
  return QDateTime::fromString(date.trimmed() + u' ' + heure.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

int FiltreLogicielLecteur(const QString& constructeur) {
  // Case is ignored but the rest must match exactly, extra spaces included. An unknown or empty
  // maker gives 5.
  const QString c = constructeur.toUpper();
  if (c == QLatin1String("ASCOM MONETEL")) return 1;
  if (c == QLatin1String("XIRING")) return 2;
  if (c == QLatin1String("DASSAULT") || c == QLatin1String("DASSAULT AT")) return 3;
  if (c == QLatin1String("GEMPLUS")) return 4;
  return 5;
}

}  // namespace velorand::tla
