/*
 * Writes the workstation's SESAM-Vitale configuration to a file, as fixed-width FC records or as a
 * MIF component, and also saves a list of lines the caller already has. For the first two the path
 * is the same: the library is asked, its groups 60 and 61 are decoded into one
 * ConfigurationLecteur, a builder turns that into lines, and one shared routine writes them. Texts
 * are padded to their final width at decoding, and the builders rely on it without padding them
 * again. Each export tells the user how it ended and returns true only once the file is written.
 */
#include "settings/exports_configuration.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/liaison_orvosv32.h"
#include "common/saut_ligne.h"
#include "common/texte_ansi.h"
#include "settings/aides_options.h"
#include "settings/composants_sesam.h"
#include "settings/rapport_poste.h"
#include "settings/titre_parametres.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace velorand::settings {

namespace {


// Blanks on the right, or cut, to `largeur` characters.
QString fixe(const QString& texte, int largeur) { return texte.left(largeur).leftJustified(largeur, u' '); }

// A missing field becomes an empty text, which fixe then fills with blanks, so the record built
// from it keeps its length.
QString champ(const SSVbloc& g, int i) { return ChampGroupe(g, i).value_or(QString()); }

// The leading digits of a text as a number (0 without any).
long nombreEnTete(const QString& texte) {
  // Nine digits at most, so the value fits a 32-bit long. Leading blanks are passed over: " 12AB"
  // gives 12, "AB" gives 0.
  static const QRegularExpression chiffres(QStringLiteral("^\\s*(\\d{1,9})"));
  const QRegularExpressionMatch m = chiffres.match(texte);
  return m.hasMatch() ? m.captured(1).toLong() : 0;
}

// The configuration, or nothing when the library cannot be asked either.
std::optional<ConfigurationLecteur> lire(ContexteApplication& ctx) {
  try {
    // An Erreur becomes the same empty result as a refused or unexpected answer, so the exports
    // have one case to test. Other exceptions go through to the caller.
    return LireConfigurationLecteur(ctx.orvosv32);
  } catch (const Erreur&) {
    return std::nullopt;
  }
}

// One message for every cause: an Erreur from the library, a non-zero code, groups that are not
// the expected ones and, for the MIF, a reader system that is not a number.
void impossible(ContexteApplication& ctx) {
  ctx.dialogues.message(kTitre,
                        Lignes({QStringLiteral("Impossible d'accéder au lecteur SESAM-Vitale :"),
                                QStringLiteral("Le fichier de configuration n'a pas été généré...")}),
                        Dialogues::Icone::Exclamation);
}

// Writes the lines (CR LF after each) in place; a failure is said and leaves no file behind.
bool ecrire(ContexteApplication& ctx, const QString& chemin, const QStringList& lignes) {
  // The whole content is converted and joined in memory first, so the file is written in a single
  // call. The last line gets its CR LF too.
  QByteArray octets;
  for (const QString& l : lignes) octets += versAnsi(l) + "\r\n";
  try {
    EcrireFichierPourAutres(chemin, octets);
    return true;
  } catch (const Erreur& e) {
    ctx.dialogues.message(kTitre, Lignes({QStringLiteral("Le fichier %1 n'a pas pu être écrit :").arg(chemin), e.description()}),
                          Dialogues::Icone::Exclamation);
    return false;
  }
}

// One attribute of a MIF group. type is written as it stands; "Start Enum" opens a list whose
// items are in enumeration. valeur is also written as it stands, so a text must bring its own
// quotes.
struct Attribut {
  const char* nom;
  int id;
  const char* description;
  const char* type;
  QStringList enumeration;
  QString valeur;  // empty: no Value line
};

void groupe(QStringList& l, const QStringList& entete, const QList<Attribut>& attributs) {
  l << QStringLiteral("Start Group") << entete << QString();
  for (const Attribut& a : attributs) {
    l << QStringLiteral("Start Attribute") << QStringLiteral("Name = \"%1\"").arg(QLatin1String(a.nom))
      << QStringLiteral("ID = %1").arg(a.id) << QStringLiteral("Description = \"%1\"").arg(QString::fromUtf8(a.description))
      << QStringLiteral("Type = ") + QLatin1String(a.type);
    // End Enum is written only along with items, so an attribute of type "Start Enum" needs a
    // non-empty enumeration, or its list would stay open.
    if (!a.enumeration.isEmpty()) l << a.enumeration << QStringLiteral("End Enum");
    if (!a.valeur.isEmpty()) l << QStringLiteral("Value = ") + a.valeur;
    l << QStringLiteral("End Attribute") << QString();
  }
  l << QStringLiteral("End Group") << QString();
}

// Each string of rangs is a complete row in braces, its values in the order of the attributes of
// the group declared just before. The entete repeats that group's Class, which ties the two
// together.
void table(QStringList& l, const QStringList& entete, const QStringList& rangs) {
  l << QStringLiteral("Start Table") << entete << rangs << QStringLiteral("End Table") << QString();
}

}  // namespace

std::optional<ConfigurationLecteur> DecoderConfiguration(const SSVbloc& g60, const SSVbloc& g61) {
  // The counts cover the highest fields read below, index 2 in g60 and index 6 in g61, so a short
  // group is refused as a whole instead of giving a partly blank configuration.
  if (g60.nbchamps < 3 || g61.nbchamps < 7) return std::nullopt;
  ConfigurationLecteur c;
  // Five characters hold a dotted version exactly: "0140" gives "01.40". A field "7" gives "7.7"
  // and two blanks, an empty one a dot and four blanks.
  c.ssv = fixe(FormeVersion(champ(g60, 0)), 5);
  c.galss = fixe(FormeVersion(champ(g60, 1)), 5);
  c.pss = fixe(FormeVersion(champ(g60, 2)), 5);
  c.fabricant = fixe(champ(g61, 0), 15);
  c.type = fixe(champ(g61, 1), 30);
  c.serie = fixe(champ(g61, 2), 20);
  c.os = fixe(champ(g61, 3), 2);
  bool ok = false;
  const int os = champ(g61, 3).trimmed().toInt(&ok);
  // Left unset when the field is not a number or is negative. The FC records use the text in os
  // and can still be made; LignesMIF needs the number and refuses without it.
  if (ok && os >= 0) c.osNombre = os;
  const QString nom = champ(g61, 5);
  // The name and version of the reader's software are kept only if the reader counts at least one
  // and the name begins with EI, in capitals or not. With a count of "0", or a name starting
  // otherwise, both become blanks of the same widths, 30 and 5.
  const bool regle = nombreEnTete(champ(g61, 4)) >= 1 && nom.left(2).toUpper() == QLatin1String("EI");
  c.logiciel = fixe(regle ? nom : QString(), 30);
  c.versionLogiciel = fixe(regle ? FormeVersion(champ(g61, 6)) : QString(), 5);
  return c;
}

std::optional<ConfigurationLecteur> LireConfigurationLecteur(BibliothequeSV& sv) {
  if (sv.ORVOSV_LireConfiguration() != 0) return std::nullopt;
  QByteArray tampon;
  // RecupStruct takes a position and its result is compared with the group's type, so 60 must come
  // first and 61 second; any other order or type gives no configuration.
  if (sv.ORVOSV_RecupStruct(0, tampon, tailles::Configuration) != 60) return std::nullopt;
  // Cut up now, because the next call fills the same buffer again.
  const SSVbloc g60 = DecoupeBufferSSV(tampon);
  if (sv.ORVOSV_RecupStruct(1, tampon, tailles::Configuration) != 61) return std::nullopt;
  return DecoderConfiguration(g60, DecoupeBufferSSV(tampon));
}

// The records have no separators: a reader of the file finds each field by its position, so the
// widths set by DecoderConfiguration must not change. FC2, for instance, is 3 + 15 + 30 + 2 + 30 +
// 5 + 8 = 93 characters. The serial number appears in none of the records; only the MIF carries
// it.
QStringList EnregistrementsFC(const ConfigurationLecteur& c, const QDate& jour) {
  return {QStringLiteral("FC0000000") + jour.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("01.01"),
          QStringLiteral("FC1") + QLatin1String(kNumeroAgrement) + QStringLiteral("07") + c.ssv + c.galss + c.pss +
              QStringLiteral("00000001"),
          QStringLiteral("FC2") + c.fabricant + c.type + c.os + c.logiciel + c.versionLogiciel + QStringLiteral("00000001"),
          QStringLiteral("FC90004000100010000")};
}

std::optional<QStringList> LignesMIF(const ConfigurationLecteur& c, const QDateTime& quand) {
  // Checked before anything is built, because the reader's row further down dereferences osNombre
  // without another test.
  if (!c.osNombre) return std::nullopt;
  QStringList l{QStringLiteral("Start Component"), QStringLiteral("Name= \"MIF SESAM-Vitale\""),
                QStringLiteral("Description= \"Ce composant decrit une configuration SESAM-Vitale.\""), QString()};
  // The whole list is written out as the enumeration of TypeOS, and its Value line selects item 7.
  // This is the workstation's system; the reader's own is OSLecteur, filled from osNombre.
  const QStringList typesOS{
      QStringLiteral("0 = \"Autre\""),
      QStringLiteral("1 = \" DOS à partir de la version 3.3\""),
      QStringLiteral("2 = \" MAC OS versions 7 pour Mac 68000 et PowerPC \""),
      QStringLiteral("3 = \" OS/2, de la version 2 à Warp 4\""),
      QStringLiteral("4 = \" SCO version 5 et compatibles \""),
      QStringLiteral("5 = \" AiX version 4 et compatibles \""),
      QStringLiteral("6 = \" Win16 : Windows 3.1, Windows 3.11 et Windows pour WorkGroup \""),
      QStringLiteral("7 = \" Win32 : Windows 95, Windows NT 3.5, Windows NT 4.0\""),
      QStringLiteral("8 = \"PROLOGUE TwinServer \"")};
  // This group and the next hold a single set of values, given directly in Value lines. The three
  // after them leave valeur empty and are each followed by a table that supplies the rows.
  groupe(l,
         {QStringLiteral("Name = \"Entete MIF\""), QStringLiteral("ID = 1"),
          QStringLiteral("Class = \"MIF SESAM-Vitale|Entete MIF|1000\""),
          QStringLiteral("Description = \"Ce groupe decrit les attributs techniques du fichier MIF.\"")},
         {{"VersionMIF", 1, "Version de la MIF.", "String(4)", {}, QStringLiteral("\"2.00\"")},
          {"DateHeureMIF", 2, "Date et heure de creation du fichier MIF", "String(12)", {},
           QLatin1Char('"') + quand.toString(QStringLiteral("yyyyMMddHHmm")) + QLatin1Char('"')},
          {"IdEmetteurMIF", 3, "Identifiant emetteur du fichier de configuration", "Integer(6)", {}, QStringLiteral("000000")},
          {"IdProprietaire", 4, "Identifiant du proprietaire du fichier de configuration", "String(20)", {},
           QStringLiteral("\"Orvo Velorand 1.00  \"")},
          {"TypeOS", 5, "Code du systeme d'exploitation du poste de travail", "Start Enum", typesOS, QStringLiteral("7")}});
  groupe(l,
         {QStringLiteral("Name = \"Progiciel de Sante\""), QStringLiteral("Id = 2"),
          QStringLiteral("Class = \"MIF SESAM-Vitale|Progiciel de Sante|2000\""),
          QStringLiteral("Description = \" Ce groupe decrit les attributs identifiant le progiciel implanté sur le poste "
                         "de travail utilisant les modules SESAM-Vitale.\"")},
         {{"AgrementProgiciel", 1,
           "Numero d'agrement du progiciel du professionnel de sante implante sur le poste de travail", "String(12)", {},
           QLatin1Char('"') + QLatin1String(kNumeroAgrement) + QLatin1Char('"')}});
  // Key gives the ids of the attributes that identify a row: here the module's name alone, since
  // each module has one row.
  groupe(l,
         {QStringLiteral("Name = \"Bibliotheque SV\""), QStringLiteral("Key = 1"),
          QStringLiteral("Class = \"Progiciel de Sante|Bibliotheque SV|2100\""),
          QStringLiteral("Description = \"Ce groupe decrit les attributs d'une bibliotheque SESAM-Vitale.\"")},
         {{"NomModuleSV", 1, "Nom du module de la bibliotheque SESAM-Vitale.", "Start Enum",
           {QStringLiteral("1 = \"SSV\""), QStringLiteral("2 = \"GALSS\""), QStringLiteral("3 = \"PSS\"")}, {}},
          {"VersionModuleSV", 2, "Version du module de la bibliotheque SESAM-Vitale.", "String(5)", {}, {}}});
  // The first value of a row is the number of the module in the enumeration above, not its name:
  // an SSV version 01.40 gives {1,"01.40"}. The two lists must keep the same numbering.
  table(l,
        {QStringLiteral("Name = \"Table Bibliotheque SV\""), QStringLiteral("ID =3"),
         QStringLiteral("Class = \"Progiciel de Sante|Bibliotheque SV|2100\"")},
        {QStringLiteral("{1,\"") + c.ssv + QStringLiteral("\"}"), QStringLiteral("{2,\"") + c.galss + QStringLiteral("\"}"),
         QStringLiteral("{3,\"") + c.pss + QStringLiteral("\"}")});
  // A reader is identified by its maker and its serial number, attributes 1 and 3, so the serial
  // must stay third in the row below.
  groupe(l,
         {QStringLiteral("Name = \"Lecteur Physique\""), QStringLiteral("Key = 1, 3"),
          QStringLiteral("Class = \"Progiciel de Sante|Lecteur Physique|2200\""),
          QStringLiteral("Description = \"Ce groupe decrit les attributs d'un lecteur physique.\"")},
         {{"Constructeur", 1, "Constructeur du lecteur physique.", "String(15)", {}, {}},
          {"TypeLecteur", 2, "Libelle du type de lecteur physique.", "String(30)", {}, {}},
          {"NoSerieLecteur", 3, "Numero de serie du lecteur physique.", "String(20)", {}, {}},
          {"NoLecteur", 4, "Numero d'ordre identifiant le lecteur physique au sein du poste de travail.", "Integer(2)", {}, {}},
          {"OSLecteur", 5, "OS du lecteur physique.", "Integer(2)", {}, {}}});
  // A single reader is described, numbered 01. Its system is written with at least two digits: 7
  // gives 07, and 12 stays 12.
  table(l,
        {QStringLiteral("Name = \"Table Lecteur Physique\""), QStringLiteral("ID  =4"),
         QStringLiteral("Class = \"Progiciel de Sante|Lecteur Physique|2200\"")},
        {QStringLiteral("{\"") + c.fabricant + QStringLiteral("\",\"") + c.type + QStringLiteral("\", \"") + c.serie +
         QStringLiteral("\",01,") + QStringLiteral("%1").arg(*c.osNombre, 2, 10, QLatin1Char('0')) + QLatin1Char('}')});
  groupe(l,
         {QStringLiteral("Name = \"Logiciel Lecteur\""), QStringLiteral("Class = \"Lecteur Physique|Logiciel Lecteur|2210\""),
          QStringLiteral("Key = 1,2"),
          QStringLiteral("Description = \"Ce groupe decrit les attributs d'identification du logiciel SESAM-Vitale "
                         "implante dans le lecteur physique.\"")},
         {{"NoLecteurLog", 1, "Numero d'ordre identifiant le lecteur physique au sein du poste de travail.", "Integer(2)", {}, {}},
          {"NomLogicielLecteur", 2, "Nom du logiciel implante dans le lecteur physique.", "String(30)", {}, {}},
          {"VersionLogicielLecteur", 3, "Version du logiciel implante dans le lecteur physique.", "String(5)", {}, {}}});
  // The leading 01 refers to the reader's row above and must match its number. When decoding kept
  // no software, the row is still written, with blanks between the quotes.
  table(l,
        {QStringLiteral("Name = \"Logiciel Lecteur\""), QStringLiteral("ID  = 5"),
         QStringLiteral("Class = \"Lecteur Physique|Logiciel Lecteur|2210\"")},
        {QStringLiteral("{01,\"") + c.logiciel + QStringLiteral("\",\"") + c.versionLogiciel + QStringLiteral("\"}")});
  l << QStringLiteral("End Component");
  return l;
}

QString NomFichierMIF(const QDate& jour, const QString& dossier) {
  // The year on two digits, then the day of the year on three: day 32 of a year ending in 05 gives
  // SV05032A.MIF, or SV05032B.MIF if the first is already in the folder.
  const QString base = QStringLiteral("SV") + jour.toString(QStringLiteral("yy")) +
                       QStringLiteral("%1").arg(jour.dayOfYear(), 3, 10, QLatin1Char('0'));
  // The letters are tried in the folder the save dialog opens on, where the
  // file goes, not in the process's working folder.
  for (char lettre = 'A'; lettre <= 'Z'; ++lettre) {
    const QString nom = base + QLatin1Char(lettre) + QStringLiteral(".MIF");
    if (!QFileInfo::exists(AjouterAntiSlash(dossier) + nom)) return nom;
  }
  // With all 26 letters taken, the first name is proposed again, so the result may name an
  // existing file.
  return base + QStringLiteral("A.MIF");
}

bool ExporteConfigurationTexte(ContexteApplication& ctx, const QString& chemin) {
  // The reader is asked before the file is touched: when it does not answer, a file already at
  // this path stays as it was.
  const std::optional<ConfigurationLecteur> c = lire(ctx);
  if (!c) {
    impossible(ctx);
    return false;
  }
  // ecrire has already told the user why it failed, so no second message is shown.
  if (!ecrire(ctx, chemin, EnregistrementsFC(*c, QDate::currentDate()))) return false;
  ctx.dialogues.message(kTitre,
                        QStringLiteral("La configuration de ce poste a été enregistrée au format 01.01 dans le fichier ") +
                            chemin + QLatin1Char('.'),
                        Dialogues::Icone::Information);
  return true;
}

bool ExporteConfigurationMIF(ContexteApplication& ctx, const QString& chemin) {
  const std::optional<ConfigurationLecteur> c = lire(ctx);
  // A missing configuration and a missing system number both end as an empty lignes, which gives
  // one test and one message below. LignesMIF is called only when there is a configuration to
  // pass.
  const std::optional<QStringList> lignes = c ? LignesMIF(*c, QDateTime::currentDateTime()) : std::nullopt;
  if (!lignes) {
    impossible(ctx);
    return false;
  }
  if (!ecrire(ctx, chemin, *lignes)) return false;
  ctx.dialogues.message(
      kTitre,
      QStringLiteral("La configuration de ce poste a été enregistrée au format MIF version 02.00 dans le fichier ") +
          chemin + QLatin1Char('.'),
      Dialogues::Icone::Information);
  return true;
}

// Asks no library: the lines are the caller's. The approval number is added to a copy, as the last
// line, so the caller's list is unchanged and a second save does not add it twice.
bool EnregistrerListeConfiguration(ContexteApplication& ctx, const QString& chemin, const QStringList& lignes) {
  if (!ecrire(ctx, chemin,
              QStringList(lignes) << QStringLiteral("[SYS] Numéro d'agrément du logiciel : ") +
                                         QLatin1String(kNumeroAgrement)))
    return false;
  ctx.dialogues.message(
      kTitre,
      QStringLiteral("La configuration de ce poste a été enregistrée au format texte dans le fichier ") + chemin +
          QLatin1Char('.'),
      Dialogues::Icone::Information);
  return true;
}

}  // namespace velorand::settings
