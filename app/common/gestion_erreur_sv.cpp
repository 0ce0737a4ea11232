/*
 * Turns a numeric code returned by the SESAM-Vitale services or by the ORVOSV32 library into a
 * French message, then keeps, shows and logs it. The text is sought first among exact codes, then
 * among ranges of the code's leading hexadecimal digits; when both fail, the heading with the code
 * stands alone. Callers pass a return code through GestionErreurSV and get the same code back, so
 * reporting never alters their control flow. The last message is left in the application context,
 * while the dialog and the log each depend on their own switch.
 */
#include "common/gestion_erreur_sv.h"

#include "common/contexte.h"
#include "common/texte_ansi.h"
#include "orvosv32.h"
#include "sesamvitale.h"
#include "common/profil.h"

#include <QDir>

#include <QFile>

#include <map>
#include <utility>

namespace velorand {
namespace {

// Used when the caller gives no title, both as the dialog's caption and at the head of the log
// entry.
const QString kTitreDefaut = QStringLiteral("Une Erreur SESAM-Vitale a été rencontrée");
// The line break is written out in full because the log file is opened without Qt's text mode,
// which means no "\n" is translated on the way to disk. The same break separates the lines of a
// message.
const QString kSaut = QStringLiteral("\r\n");

// Holds pointers to string literals, so entries cost no allocation and stay valid for the life of
// the program. The literals are read as UTF-8 when the message is built, so this source must be
// kept in that encoding or the accents will be garbled.
struct Texte {
  const char* ligne1;
  // Null means there is no second line, and the message builder tests for it. An entry gives one
  // only to add advice or a cause, as 0xF006 does.
  const char* ligne2 = nullptr;
};

// Exact codes: SESAM-Vitale codes by their hexadecimal value, then the
// library's own negative codes.
const std::map<int, Texte>& codesExacts() {
  // Built on the first call and kept afterwards. A map holds one text per key, so a constant whose
  // value equals a code already listed would silently lose one of the two texts: check this when
  // adding an entry. Hexadecimal keys are positive ints, so 0xF006 is 61446; the same bits read as
  // a signed 16-bit number, -4090, would find nothing here.
  static const std::map<int, Texte> table = {
      // Reader access manager (GALSS) and its settings file.
      {0x0001, {"Le canal de communication avec le lecteur n'est pas ouvert."}},
      {0x0002, {"Le canal de communication avec le lecteur est déjà ouvert."}},
      {0x0004, {"Le lecteur est occupé par une autre application."}},
      {0x0008, {"Délai d'attente dépassé lors d'un échange avec le lecteur."}},
      {0x0010, {"Echange interrompu : message trop long pour le lecteur."}},
      {0x0040, {"Echange abandonné par le lecteur (lecteur réinitialisé)."}},
      {0x0200, {"Erreur de protocole lors d'un échange avec le lecteur."}},
      {0x0400, {"Le lecteur de cartes SESAM-Vitale ne répond pas."}},
      {0x0800, {"Le lecteur a signalé une erreur matérielle."}},
      {0x8001, {"Fichier GALSS.INI introuvable ou illisible."}},
      {0x8002, {"Section absente du fichier GALSS.INI."}},
      {0x8003, {"Clé absente ou incorrecte dans le fichier GALSS.INI."}},
      {0x8004, {"Nombre de canaux incorrect dans le fichier GALSS.INI."}},
      {0x8005, {"Nombre de lecteurs incorrect dans le fichier GALSS.INI."}},
      {0x8006, {"Nom de ressource en double dans le fichier GALSS.INI."}},
      {0x8007, {"Port de communication du lecteur inaccessible ou déjà utilisé."}},
      {0x800A, {"Mémoire insuffisante pour le gestionnaire d'accès au lecteur (GALSS)."}},
      {0x800C, {"La fonction d'initialisation du PSS signale une erreur ou valeurs 'Tcanal' et 'Caractéristiques' "
                "incorrectes dans le GALSS.INI"}},
      {0x800D, {"Ressource du lecteur déjà réservée par une autre application."}},
      {0x800E, {"Ressource du lecteur non réservée."}},
      {0x800F, {"Session avec le lecteur non ouverte."}},
      {0x8010, {"Nombre maximal de sessions avec le lecteur atteint."}},
      {0x8011, {"Le serveur du gestionnaire d'accès au lecteur (GALSS) ne répond pas."}},
      {0x8012, {"Version du gestionnaire d'accès au lecteur (GALSS) incompatible."}},
      {0x8014, {"Protocole de communication incorrect dans le fichier GALSS.INI."}},
      {0x8FFF, {"Fonctionnalités du GALSS inaccessibles."}},
      // Memory zones of the SESAM-Vitale services.
      {0xA000, {"Zone mémoire fournie en entrée non valide"}},
      // Portable terminal.
      {0xC100, {"Le TLA ne répond pas"}},
      {0xC200, {"Données du TLA incohérentes"}},
      {0xC300, {"Opération refusée par le TLA"}},
      // CCAM reference look-ups.
      {0xD000, {"Erreur d'accès au référentiel électronique"}},
      {0xD001, {"Table absente du référentiel électronique"}},
      {0xD002, {"Donnée absente du référentiel électronique"}},
      {0xD003, {"Pas de valeur à la date de référence"}},
      {0xD004, {"Date de référence invalide"}},
      {0xD005, {"Code acte invalide"}},
      {0xD006, {"Numéro de caisse invalide"}},
      {0xD007, {"Identifiant de table invalide"}},
      {0xD008, {"Critère de recherche invalide"}},
      {0xD009, {"Aucune donnée ne correspond à la recherche"}},
      // CCAM rule checks.
      {0xD100, {"Erreur lors du contrôle des actes CCAM"}},
      {0xD102, {"Règle de contrôle inconnue"}},
      {0xD103, {"Données présentées au contrôle incomplètes"}},
      {0xD106, {"Acte CCAM inconnu à la date de réalisation"}},
      {0xD107, {"Activité de l'acte CCAM invalide"}},
      {0xD108, {"Phase de traitement de l'acte CCAM invalide"}},
      {0xD109, {"Modificateur de l'acte CCAM invalide"}},
      {0xD110, {"Groupe de l'acte présenté en entrée incohérent"}},
      {0xD111, {"Groupe du praticien présenté en entrée incohérent"}},
      {0xD112, {"Groupe 3430 incohérent"}},
      {0xD113, {"Groupe du bénéficiaire présenté en entrée incohérent"}},
      {0xD114, {"Groupe de la facture présenté en entrée incohérent"}},
      {0xD115, {"Groupe des dates présenté en entrée incohérent"}},
      {0xD121, {"Association d'actes non autorisée"}},
      {0xD122, {"Code d'association incohérent"}},
      // SRT trace.
      {0xD200, {"Impossible d'activer la trace du module SRT"}},
      {0xD201, {"Impossible d'écrire le fichier de trace du module SRT"}},
      // Initialisation and state of the SRT and STS libraries.
      {0xD600, {"Image du référentiel électronique déjà en mémoire OU module STS non encore initialisé"}},
      {0xD610, {"Fichier du référentiel électronique inaccessible"}},
      {0xD611, {"Fichier modifref.srt inaccessible"}},
      {0xD620, {"Version du fichier du référentiel électronique incompatible avec la bibliothèque de fonctions"}},
      {0xD621, {"Version du fichier modifref.srt incompatible avec la bibliothèque de fonctions"}},
      {0xD630, {"Fichier du référentiel électronique non intègre"}},
      {0xD631, {"Fichier modifref.srt non intègre"}},
      {0xD640, {"Fichier du référentiel électronique non valide"}},
      {0xD641, {"Fichier modifref.srt non valide"}},
      {0xD650, {"Fichier du référentiel électronique incomplet"}},
      {0xD651, {"Fichier modifref.srt incomplet"}},
      {0xD670, {"Les modules STS sont déjà initialisés"}},
      {0xD680, {"Fichier de configuration SESAM.INI inaccessible ou incorrect"}},
      {0xD700, {"Le référentiel électronique n'est pas chargé en mémoire"}},
      {0xD7F0, {"Les modules STS ne sont pas initialisés"}},
      {0xD800, {"Impossible d'enregistrer les modifications du référentiel électronique"}},
      {0xDF00, {"Impossible de charger le référentiel CCAM"}},
      {0xDF01, {"Impossible de charger les modules STS"}},
      {0xDFEF, {"Saturation de la mémoire vive"}},
      {0xDFFC, {"Paramètre d'appel incorrect"}},
      {0xDFFE, {"Fonction non disponible dans cette version de la bibliothèque"}},
      {0xDFFF, {"Erreur interne de la bibliothèque de fonctions"}},
      // Invoice formatting.
      {0xE100, {"Erreur lors du formatage de la facture"}},
      {0xE300, {"La facture n'a pas pu être sécurisée"}},
      {0xE310, {"La DRE est non sécurisée car un lecteur de version antérieure à la 1.40 est branché sur le poste "
                "de travail"}},
      // Cards and reader.
      {SV_CPS_ABSENTE, {"Carte de Professionnel de Santé absente du lecteur"}},
      {SV_CPS_BLOQUEE, {"Carte de Professionnel de Santé bloquée."}},
      {SV_CODE_PORTEUR_FAUX, {"Opération impossible : le code porteur que vous avez saisi est faux."}},
      {SV_CPS_NON_VALIDE, {"Carte de Professionnel de Santé non valide."}},
      {SV_CPS_RETIREE, {"Carte de Professionnel de Santé retirée du lecteur."}},
      {0xF006, {"Carte de Professionnel de Santé non autorisée à formater une facture ou un lot de factures.",
                "Si vous souhaitez formater une facture, vous pouvez utiliser le mode désynchronisé."}},
      {SV_CPS_INACCESSIBLE, {"Carte de Professionnel de Santé inaccessible"}},
      {SV_VITALE_ABSENTE, {"Carte Vitale absente du lecteur"}},
      {SV_VITALE_DEFAUT, {"Défaut de communication avec la carte Vitale."}},
      {0xF015, {"Carte Vitale retirée du lecteur."}},
      {0xF016, {"Code du régime d'assurance maladie inscrit sur la carte Vitale non géré par le lecteur."}},
      {SV_DATE_EXONERATION_ASSURE, {"Anomalie de la date d'exonération du ticket modérateur de l'assuré"}},
      {SV_DATE_EXONERATION_BENEFICIAIRE, {"Anomalie de la date d'exonération du ticket modérateur du bénéficiaire"}},
      {0xF019, {"Incohérence des données mutuelles et AMC situées en carte"}},
      {0xF022, {"Sécurisation d'une série de lots en cours ou version du logiciel lecteur incorrecte (< 2.0) pour "
                "cette opération"}},
      {0xF023, {"Numéro d'immatriculation transmis différent de celui de la carte Vitale."}},
      {SV_CPS_NE_CORRESPOND_PAS, {"Carte Professionnel de Santé ne correspondant pas à l'operation demandée."}},
      {SV_SITUATION_ABSENTE, {"Le numéro de situation fourni en entrée ne figure pas sur la CPS."}},
      {SV_CARTES_INCOMPATIBLES, {"Les deux cartes introduites dans le lecteur sont incompatibles : l'une est une carte de test alors "
                "que l'autre est une carte réelle ou type de CPS présente incompatible avec les lots à traiter"}},
      {0xF030, {"Erreur du lecteur de cartes à puces."}},
      {SV_DELAI_CODE_PORTEUR, {"Délai de saisie du code porteur atteint"}},
      {0xF032, {"Problème de chargement interne au lecteur"}},
      {0xF033, {"Version logiciel déjà hébergée ou obsolète"}},
      {0xF034, {"Le format du logiciel lecteur est incorrect"}},
      {0xF035, {"La taille du logiciel lecteur est trop importante par rapport à la mémoire du lecteur"}},
      {0xF040, {"La mémoire du TLA est insuffisante"}},
      {0xF052, {"Entête FSE non initialisée sur le TLA"}},
      {0xF082, {"Le délai de confirmation est atteint"}},
      {0xF084, {"Problème de chargement interne au lecteur"}},
      {0xF088, {"Date invalide lors de la mise à jour de la date du lecteur ou champs du groupe 51 incorrects dans "
                "ChargerApplication"}},
      {0xF091, {"Le lecteur de cartes a refusé la mise à jour"}},
      {0xF092, {"L'utilisateur a refusé la mise à jour"}},
      {0xF093, {"La version du logiciel est déjà hébergée ou obsolète"}},
      {0xF094, {"La mise à jour de l'application TLA est impossible car des données sont mémorisées dans le TLA"}},
      {0xF095, {"Taille du logiciel trop importante par rapport à la mémoire du lecteur"}},
      {0xF096, {"L'application à charger n'est pas authentique"}},
      {0xF097, {"Le format du logiciel est incorrect"}},
      {0xF0F0, {"Présence simultanée de périodes de droits mutuelles et AMC"}},
      {0xF0FF, {"Message du lecteur incohérent."}},
      {0xF100, {"Erreur de synchronisation dans les échanges entre le lecteur et l'ordinateur"}},
      {0xF101, {"Nom de ressource inexistant dans le fichier de configuration GALSS.INI ou ressources incompatibles."}},
      // Initialisation of the SSV library.
      {0xF388, {"Fichier de configuration SESAM.INI introuvable"}},
      {0xF398, {"Fichier de configuration SESAM.INI incorrect"}},
      {0xF600, {"La fonction InitialiserBibliothèque n'est pas encore appelée ou la fonction Terminer a déjà été "
                "appelée"}},
      {0xF6F1, {"La bibliothèque SESAM-Vitale est déjà initialisée"}},
      {0xF6F2, {"Erreur lors de l'initialisation de la bibliothèque SESAM-Vitale"}},
      // Memory zones.
      {0xF800, {"Mémoire insuffisante pour la zone de sortie"}},
      {0xF801, {"Zone mémoire d'entrée absente"}},
      {0xF802, {"Taille de la zone mémoire d'entrée incorrecte"}},
      {0xF803, {"Zone mémoire de sortie non libérée"}},
      {0xF807, {"Impossible de libérer la zone mémoire"}},
      {0xF810, {"Zone mémoire non allouée par les services SESAM-Vitale"}},
      // Lots and files of lots.
      {0xFB00, {"Aucune facture à mettre en lot"}},
      {0xFB01, {"Nombre de factures du lot trop important"}},
      {0xFB02, {"Factures de natures différentes dans un même lot"}},
      {0xFB03, {"Facture déjà présente dans un lot"}},
      {0xFB04, {"Facture non sécurisée : elle ne peut pas être mise en lot"}},
      {0xFB05, {"Numéro de lot incorrect"}},
      {0xFB06, {"Taille maximale du lot dépassée"}},
      {0xFB07, {"Lot non signé"}},
      {0xFC01, {"Aucun lot à mettre dans le fichier"}},
      {0xFC02, {"Lots de destinataires différents dans un même fichier"}},
      // Acknowledgements, fields, series mode.
      {0xFD00, {"Pas d'ARL dans le fichier de retour."}},
      {0xFDFF, {"Fichier de retour illisible ou incorrect"}},
      {0xFE00, {"Valeur d'un champ incorrecte"}},
      {0xFF00, {"Le lecteur est en mode de sécurisation des lots en série."}},
      // The service library's own codes, by the meaning the library gives them:
      // -1, -3 and -8 name a size or file fault, a file that cannot be opened and
      // several output zones, not a buffer, a block size or a 64 KB block.
      {ORVOSV_ERR_TAILLE, {"Taille de buffer ou d'argument incorrecte, fichier incomplet ou interrogation du lecteur "
                           "impossible"}},
      {ORVOSV_ERR_BUFFER_TROP_PETIT, {"Buffer trop petit"}},
      {ORVOSV_ERR_FICHIER, {"Impossible d'ouvrir ou de lire le fichier"}},
      {ORVOSV_ERR_STRUCTURE_ABSENTE, {"Structure non existante"}},
      {ORVOSV_ERR_ORDRE_APPEL, {"Ordre d'appel des fonctions incorrect"}},
      {ORVOSV_ERR_TYPE_STRUCTURE, {"Mauvais type de structure passé en argument"}},
      {ORVOSV_ERR_TEXTE_STRUCTURE, {"Problème dans la structure passée en argument"}},
      {ORVOSV_ERR_ZONES_MULTIPLES, {"La bibliothèque SESAM-Vitale a renvoyé plusieurs zones de sortie au lieu d'une "
                                    "seule"}},
      {ORVOSV_ERR_ZLIB_CHARGEMENT, {"Impossible de charger la bibliothèque de compression ZLIB.DLL.",
                                    "Cette bibliothèque n'existe pas sur votre système ou n'est pas de la bonne "
                                    "version."}},
      {ORVOSV_ERR_ZLIB_COMPRESSION, {"Erreur rencontrée pendant la compression d'un fichier avec ZLIB.DLL."}},
      {ORVOSV_ERR_ZLIB_DECOMPRESSION, {"Erreur rencontrée pendant la décompression d'un fichier avec ZLIB.DLL."}},
      {ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE, {"Impossible de charger la bibliothèque SESAM-Vitale depuis le dossier "
                                            "indiqué par repdll"}},
      {ORVOSV_ERR_FONCTION_SV_ABSENTE, {"Fonction introuvable dans la bibliothèque SESAM-Vitale"}},
      {ORVOSV_ERR_INTERNE, {"Erreur interne de la bibliothèque ORVOSV32 (mémoire insuffisante ou erreur du système "
                            "de fichiers) : l'opération a été arrêtée"}},
  };
  // Handing out a reference is sound because the table is static, and it spares copying the whole
  // map for each error.
  return table;
}

// Tells the service library's own codes from SESAM-Vitale ones. It affects only the heading of the
// message, not the search for its text, so a new library code needs both an entry in the table and
// a place in this test.
bool codePropre(int code) {
  // Both ends count: -1 and -11 are in the range, 0 and -12 are not. The three codes named after
  // it are accepted one by one.
  return (code <= -1 && code >= -11) || code == ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE ||
         code == ORVOSV_ERR_FONCTION_SV_ABSENTE || code == ORVOSV_ERR_INTERNE;
}

// One range of codes sharing a text. Placeholders such as "iii" or "nnn" are shown as they are,
// never replaced by a number: the reader works them out from the code in the heading.
struct Motif {
  // Three uppercase hexadecimal digits, and the bound is included. Lowercase digits or another
  // length would break the text comparison.
  const char* premiere;
  // Also included, so a range covering a single prefix repeats the same key: "D61" to "D61" takes
  // every four-digit code from D610 to D61F that has no exact text.
  const char* derniere;
  // The ranges do not overlap, so their order in the table has no effect. Keep it that way, since
  // the search stops at the first match.
  const char* texte;
};

// Keys are the first three hexadecimal digits of the code, compared as text.
const Motif kMotifs[] = {
    {"900", "9FF", "9iii : Format du iiième champ de l'ensemble des groupes mémoires fournis en entrée non valide"},
    {"A00", "A7F", "Aiii : Identifiant du iiième groupe des groupes mémoires fournis en entrée non géré par la fonction"},
    {"A80", "AFF", "A??? - A800 = i : Nombre de champs incorrect dans le ième groupe de la zone mémoire présentée en entrée"},
    {"B00", "BFF", "Bnnn : Le groupe nnn de la zone présentée en entrée manque ou est présent plusieurs fois"},
    {"D61", "D61", "D61i : Un fichier de tables externes du module STS no i est inaccessible"},
    {"D62", "D62", "D62i : La version d'un fichier de tables externes est incompatible avec la version du module STS no i"},
    {"D63", "D63", "D63i : Un fichier de tables externes du module STS no i n'est pas intègre"},
    {"D64", "D64", "D64i : Un fichier de tables externes du module STS no i n'est pas valide"},
    {"D65", "D65", "D65i : Un fichier de tables externes du module STS no i n'est pas complet"},
    {"D66", "D66", "D66i : Le nom d'un fichier de tables externes du module STS no i est différent de celui indiqué dans son entête"},
    {"DFE", "DFE", "DFEi : Erreur interne du module STS no i"},
    {"E00", "E0F", "E0ii : Groupe 1610 de la prestation ii présentée en entrée incorrect OU incompatibilité 1610/1620/1810 en entrée des STS"},
    {"E20", "E2F", "E2ii : Valeur du iième champ incorrecte"},
    {"F61", "F61", "F61i : Le fichier contenant les tables SSV, identifié par i est inaccessible"},
    {"F62", "F62", "F62i : Le fichier contenant les tables SSV, identifié par i est incompatible avec la bibliothèque"},
    {"F63", "F63", "F63i : Le fichier contenant les tables SSV, identifié par i est non intègre"},
    {"F64", "F64", "F64i : Le fichier contenant les tables SSV, identifié par i a une structure interne incorrecte"},
    {"F65", "F65", "F65i : Des tables du fichier contenant les tables SSV identifié par i n'ont pas pu être chargée"},
    {"F66", "F66", "F66i : Le nom du fichier contenant les tables SSV identifié par i est incorrect"},
    {"F80", "F8F", "Erreur de paramètre"},
    {"F90", "FAF", "F??? - F900 = i : ième groupe de données non valide ou mal positionné dans la zone d'entrée"},
    {"FD0", "FDF", "FDii : Contenu du iième ARL incorrect"},
    {"FF0", "FFF", "Erreur interne aux services SESAM-Vitale"},
};

// Appends one entry to the log when the local settings ask for it. Failure is silent: an error
// report must not be interrupted because its own trace could not be written.
void journaliser(const ContexteApplication& ctx, const QString& titre, const QString& message) {
  // Any value other than 1 turns the log off, and so does a missing setting, through the default
  // of 0. The test comes first so that no folder is created when logging is off.
  if (LireEntier(ctx.fichierinilocal, "Options", "LogErreurSV", 0) != 1) return;
  // Opening a file does not create its missing parent folders, so the path is made first. The
  // result is not needed, since a failure shows up at the open below.
  QDir().mkpath(ctx.espace.log());
  QFile log(ctx.espace.log() + QStringLiteral("/ORVOsv32.log"));
  // Append mode keeps earlier entries, and creates the file the first time.
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  // The text is converted to ANSI bytes before writing. Two line breaks end the entry, leaving a
  // blank line before the next one. The file is closed when the local object goes out of scope.
  log.write(versAnsi(titre + QStringLiteral(" : ") + message + kSaut + kSaut));
}

}  // namespace

// Pads on the left with zeros up to four digits: "1" becomes "0001", "F006" is returned unchanged,
// and a longer text is never cut. The range search needs this so that the first three digits have
// the same weight for small and large codes.
QString PadHexa(const QString& texte) { return texte.size() >= 4 ? texte : texte.rightJustified(4, QLatin1Char('0')); }

// Builds the message without side effects: nothing is shown, stored or logged. The steps go from
// the most specific to the most general, and a code unknown to both tables still gets a usable
// heading.
QString MessageErreurSV(int code) {
  // The unsigned cast gives a negative code its 32-bit pattern: -3 becomes FFFFFFFD instead of
  // "-3". Uppercase is required as well, because the keys of the ranges are compared as text.
  const QString h = QString::number(static_cast<quint32>(code), 16).toUpper();
  // The decimal form keeps the sign, so a negative code can still be recognised beside its long
  // hexadecimal form.
  const QString d = QString::number(code);
  // Answered before the general heading is built, because this message has a fixed heading of its
  // own without the hexadecimal form.
  if (code == ORVOSV_FONCTION_OBSOLETE)
    return QStringLiteral("Erreur SESAM-Vitale 99999 : ") + kSaut +
           QStringLiteral("Fonction inexistante dans la bibliothèque SSVW32.DLL");

  // For 0xF006 this gives "Erreur SESAM-Vitale 0xF006 (61446)". The colon is left out here and
  // added only when a text follows.
  const QString tete = (codePropre(code) ? QStringLiteral("Erreur ORVOSV 0x") : QStringLiteral("Erreur SESAM-Vitale 0x")) +
                       h + QStringLiteral(" (") + d + QStringLiteral(")");
  const auto& exacts = codesExacts();
  // Exact codes must be tried before ranges, since several fall inside one. 0xD610 has its own
  // text about the reference file, although the range "D61" would also take it; 0xD612 has none
  // and falls through to the range.
  if (const auto it = exacts.find(code); it != exacts.end()) {
    QString message = tete + QStringLiteral(" : ") + kSaut + QString::fromUtf8(it->second.ligne1);
    if (it->second.ligne2) message += kSaut + QString::fromUtf8(it->second.ligne2);
    return message;
  }
  // Only the first three digits count: D612 gives "D61", and code 5 becomes "0005" and gives
  // "000", which no range holds. A small negative code without an exact text starts with FFF and
  // so meets the last range.
  const QString cle = PadHexa(h).left(3);
  for (const Motif& m : kMotifs) {
    // Comparing as text gives the numeric order here, because both sides have three digits and "0"
    // to "9" sort before "A" to "F". For 0xA905 the key "A90" lies between "A80" and "AFF", so the
    // text on the number of fields is chosen.
    if (QLatin1String(m.premiere) <= cle && cle <= QLatin1String(m.derniere))
      return tete + QStringLiteral(" : ") + kSaut + QString::fromUtf8(m.texte);
  }
  // No text is known: the caller gets the heading with both forms of the code, never an empty
  // message.
  return tete;
}

// The single entry point for reporting. It can wrap a service call directly, as the code comes
// back unchanged whether or not anything was shown. Passing false for afficher suppresses only the
// dialog: the message is still kept in the context and offered to the log.
int GestionErreurSV(ContexteApplication& ctx, int code, bool afficher, const QString& titre) {
  // These two codes are not reported at all. They also leave DernierMessageSV untouched, so after
  // a success it still holds the message of the last failure: test the returned code, not that
  // text, to know whether a call failed.
  if (code == ORVOSV_OK || code == ORVOSV_SRT_DONNEES_NON_VALIDES) return code;
  const QString message = MessageErreurSV(code);
  // Chosen once so that the dialog and the log entry carry the same title.
  const QString legende = titre.isEmpty() ? kTitreDefaut : titre;
  // Stored before the dialog opens, so the text is already available while the user is reading it,
  // and also when nothing is displayed.
  ctx.DernierMessageSV = message;
  if (afficher) ctx.dialogues.message(legende, message, Dialogues::Icone::Exclamation, Dialogues::Boutons::Ok);
  // Comes after the dialog call and does not depend on it, so errors handled silently are traced
  // too, provided the log is switched on.
  journaliser(ctx, legende, message);
  return code;
}

}  // namespace velorand
