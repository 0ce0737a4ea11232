/*
 * Keeps the register of terminals in step with the terminal that is connected. The functions
 * identify the terminal through ORVOSV_TLA_IdentifierTLA, read its output groups by field position
 * and compare them with the live rows of table TLA. The library holds the groups of its last
 * operation, so groups must be read before the next identification or load. A header stays used
 * after its terminal is removed: both the search for the next range and the duplicate check look
 * at removed rows as well.
 */
#include "tla/registre_tla.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"

#include <QSqlQuery>

#include <cmath>

namespace velorand::tla {
namespace {

const QString TitreIdentification = QStringLiteral("Velorand - Identification TLA");
const QString Identification = QStringLiteral("SV140200");
// These three codes are told apart from other library errors. TLA_VerifierConfiguration stays
// silent on the first and the last and has its own warning for the second, while
// TLA_IdentifierNouveau treats the first two as steps of the detection.
constexpr int CodeNonTLA = 0xF081;
constexpr int CodeEnteteNonInitialisee = 0xF052;
constexpr int CodeLecteurMuet = 0x0400;
constexpr int TailleGroupe = 1000;

void Avertir(ContexteApplication& ctx, const QString& texte) {
  ctx.dialogues.message(TitreIdentification, texte, Dialogues::Icone::Exclamation);
}

// Output group i of the last operation; nullopt when the fetch answers 0 or less.
std::optional<GroupeSV> Groupe(ContexteApplication& ctx, int i) {
  // The buffer is given at its full size before the call, which receives that same size as its
  // limit.
  QByteArray buffer(TailleGroupe, ' ');
  if (ctx.orvosv32.ORVOSV_RecupStruct(i, buffer, TailleGroupe) <= 0) return std::nullopt;
  // The text stops at the first NUL; the blanks of the initial filling after it are dropped.
  const int nul = buffer.indexOf('\0');
  GroupeSV g;
  g.Buffer(nul < 0 ? buffer : buffer.left(nul));
  return g;
}

}  // namespace

// A null result means the identification itself failed, with a non-zero code. When it succeeds but
// group 0 cannot be fetched, the result is an empty group, whose fields all read as "".
// TLA_IdentifierNouveau then stops at the missing serial number with 3.
std::optional<GroupeSV> IdentifierTLA(ContexteApplication& ctx, int& code) {
  code = ctx.orvosv32.ORVOSV_TLA_IdentifierTLA(ctx.cartes.ressourcevitale, Identification);
  if (code != 0) return std::nullopt;
  std::optional<GroupeSV> g = Groupe(ctx, 0);
  return g ? g : GroupeSV();
}

QString ChampTLA(const GroupeSV& g, int i) {
  return i >= 0 && i < g.NombreDeChamps() ? depuisAnsi(g.Champ(i)) : QString();
}

// Takes the longest start made of one optional sign, digits and dots, then converts it: " 12AB"
// gives 12, "-3" gives -3. A start that is not a number as a whole, such as "1.2.3", gives 0 like
// an empty text.
double ValeurTLA(const QString& texte) {
  const QString t = texte.trimmed();
  qsizetype fin = 0;
  if (fin < t.size() && (t[fin] == u'-' || t[fin] == u'+')) ++fin;
  while (fin < t.size() && (t[fin].isDigit() || t[fin] == u'.')) ++fin;
  bool ok = false;
  const double v = t.left(fin).toDouble(&ok);
  return ok ? v : 0.0;
}

QString TypeFonctionnelForce(ContexteApplication& ctx, const GroupeSV& g) {
  const QString type = ChampTLA(g, 3);
  // Without the setting the terminal's own value is returned and no box appears, so normal use
  // never depends on the question service.
  if (LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "typeTLA", 0) == 0) return type;
  QuestionsTLA* questionsTLA = ctx.services.tla.questions;
  if (questionsTLA == nullptr) return type;
  const std::optional<QString> r = questionsTLA->saisie(
      QStringLiteral("FORCAGE"), QStringLiteral("FORCAGE : entrez le type de TLA\r\n[Défaut : ") + type + u']', type);
  // A cancelled box gives an empty text and not the terminal's type; TLA_TypeConnecte then answers
  // 0.
  return r.value_or(QString());
}

// Makes a new identification, so groups fetched earlier by a caller are replaced. Callers that
// loop over groups must copy what they need first.
qint32 TLA_TypeConnecte(ContexteApplication& ctx) {
  int code = 0;
  const std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  if (!g) {
    GestionErreurSV(ctx, code, true);
    return 0;
  }
  return static_cast<qint32>(std::lround(ValeurTLA(TypeFonctionnelForce(ctx, *g))));
}

// Header 7 gives "[007000001-007999999]". The width of 3 pads with zeros but does not cut a longer
// number.
QString TrancheTLA(int entete) {
  const QString nnn = QStringLiteral("%1").arg(entete, 3, 10, QChar(u'0'));
  return u'[' + nnn + QStringLiteral("000001-") + nnn + QStringLiteral("999999]");
}

qint16 TLA_ProchaineTranche(ContexteApplication& ctx) {
  // The query has no filter on supprime on purpose: a removed terminal may have issued invoices in
  // its range, so its header must not be given again.
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT max(enteteNumeroFse) AS MAXFSE FROM TLA"));
  if (!q.next()) return 1;
  // On an empty table max() still returns one row, holding NULL, which converts to 0 and gives
  // header 1.
  return static_cast<qint16>(q.value(0).toInt() + 1);
}

QByteArray GroupeEnteteFSE(qint16 entete) {
  GroupeSV g;
  g.TypeDeGroupe(200);
  // The length 6 is needed because the literal holds NUL bytes: without it the text would end at
  // the first one, here at its very start.
  QByteArray champ("\x00\x00\xA0\x05\x80\x03", 6);
  // The header is written as three digits, so 7 is sent as "007".
  champ += QByteArray::number(entete).rightJustified(3, '0');
  g.AjouterChamp(champ);
  return g.Buffer();
}

bool TLA_InitialiserEnteteFSE(ContexteApplication& ctx, qint16 entete) {
  const QString nnn = QStringLiteral("%1").arg(entete, 3, 10, QChar(u'0'));
  // A header above 999 does not fit the nine-digit invoice number.
  if (entete < 1 || entete > 999) {
    Avertir(ctx, QStringLiteral("Plus aucune tranche de numérotation n'est disponible."));
    return false;
  }
  const QByteArray texte = GroupeEnteteFSE(entete);
  // The input zone is opened, filled, then loaded into the terminal, in that order. The result of
  // the last call decides between success and the warning with the value to enter by hand.
  GestionErreurSV(ctx, ctx.orvosv32.ORVOSV_TLA_CommencerZoneEntree(), true);
  // The size is passed explicitly because the group contains NUL bytes and cannot be measured as
  // an ordinary C string.
  GestionErreurSV(ctx, ctx.orvosv32.ORVOSV_TLA_CompleterZoneEntree(texte, static_cast<int>(texte.size())), true);
  const int code = GestionErreurSV(ctx, ctx.orvosv32.ORVOSV_TLA_ChargerDonneesTLA(ctx.cartes.ressourcevitale), true);
  if (code == 0) return true;
  Avertir(ctx, QStringLiteral("Velorand n'a pas pu initialiser l'entête FSE sur ce TLA.\r\n"
                              "Essayez de procéder à cette initialisation manuellement.\r\n\r\n"
                              "Il est conseillé d'utiliser la valeur : ") +
                   nnn);
  return false;
}

// Runs its checks in a fixed order: kind of reader, header, serial number, same serial, same
// header, software version, then the insert. The first one that fails decides the code returned
// and the message shown, so moving a check changes what the user is told.
qint32 TLA_IdentifierNouveau(ContexteApplication& ctx) {
  int code = ctx.orvosv32.ORVOSV_TLA_IdentifierTLA(ctx.cartes.ressourcevitale, Identification);
  if (code == CodeNonTLA) {
    Avertir(ctx, QStringLiteral("Impossible de prendre en compte ce TLA : \r\n"
                                "le lecteur connecté ne semble pas être un lecteur TLA."));
    return 7;
  }
  // A terminal without a header can still be registered: the next range is offered and loaded at
  // once. Refusal and failed load both answer 2 and write no row.
  if (code == CodeEnteteNonInitialisee) {
    const qint16 nnn = TLA_ProchaineTranche(ctx);
    const QString n3 = QStringLiteral("%1").arg(nnn, 3, 10, QChar(u'0'));
    const auto r = ctx.dialogues.message(TitreIdentification,
                                         QStringLiteral("L'entête FSE n'a pas été initialisée sur ce TLA.\r\n\r\n"
                                                        "Voulez-vous attribuer à ce TLA la tranche de \r\n"
                                                        "numérotation [") +
                                             n3 + QStringLiteral("000001-") + n3 + QStringLiteral("999999] ?"),
                                         Dialogues::Icone::Question, Dialogues::Boutons::OuiNon);
    if (r != Dialogues::Oui) return 2;
    if (!TLA_InitialiserEnteteFSE(ctx, nnn)) return 2;
  }
  // The first call served to learn the code. This second identification gives the groups, and
  // after a load it reads the header the terminal now holds.
  std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  if (!g) return GestionErreurSV(ctx, code, true);
  const QString ident = ChampTLA(*g, 0), logiciel = ChampTLA(*g, 1), serie = ChampTLA(*g, 2);
  // The serial number is what later lookups use to find this terminal in the register, so a blank
  // one cannot be accepted.
  if (serie.trimmed().isEmpty()) {
    Avertir(ctx, QStringLiteral("Impossible de prendre en compte ce TLA : \r\nSon numéro de série n'est pas défini."));
    return 3;
  }
  // Live rows alone are compared here, so a terminal that was removed passes this check.
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT identTLA, versionLogiciel FROM TLA WHERE supprime = 0 AND numeroSerie = ?"), {serie});
  if (q.next()) {
    // Same serial but another identification or software version: the old row has to be removed
    // first, hence a code of its own.
    if (q.value(0).toString() != ident || q.value(1).toString() != logiciel) {
      Avertir(ctx, QStringLiteral("Le logiciel lecteur de ce TLA a changé.\r\n"
                                  "Vous devez supprimer l'ancien TLA de votre système \r\navant d'ajouter le nouveau."));
      return 5;
    }
    Avertir(ctx, QStringLiteral("Un TLA avec le même numéro de série (") + serie + QStringLiteral(") a déjà été configuré."));
    return 1;
  }
  const int h = static_cast<int>(ValeurTLA(ChampTLA(*g, 4)));
  const QString dejaUtilisee = QStringLiteral("Impossible de prendre en compte ce TLA : \r\nLa tranche de numérotation ") +
                               TrancheTLA(h).chopped(1) + QStringLiteral("]\r\nest déjà utilisée par un autre TLA.");
  // This search includes removed rows. A removed terminal that comes back with its former header
  // is therefore stopped here with 4 until it receives a new range.
  q = ctx.bases->executer(QStringLiteral("SELECT codeTLA FROM TLA WHERE enteteNumeroFse = ?"), {h});
  if (q.next()) {
    Avertir(ctx, dejaUtilisee);
    return 4;
  }
  const QString version = ident.left(4);
  // The first four characters are compared as text: "SV12" is refused with 6, "SV13" goes on with
  // the warning below, and "SV14" goes on without a message.
  if (version < QLatin1String("SV13")) {
    Avertir(ctx, QStringLiteral("Impossible de prendre en compte ce TLA : \r\n"
                                "Cette version de Velorand nécessite un TLA de version 1.40 ou supérieure."));
    return 6;
  }
  if (version < QLatin1String("SV14"))
    Avertir(ctx, QStringLiteral("La version du logiciel de ce TLA est inférieure à 1.40.\r\n\r\n"
                                "Velorand peut utiliser ce TLA, mais il ne vous sera pas possible de \r\n"
                                "réaliser des Demandes de Remboursement Electroniques (DRE).\r\n\r\n"
                                "Nous vous recommandons d'effectuer la mise à jour de votre TLA\r\n"
                                "en version 1.40. Contactez le fournisseur de votre matériel\r\n"
                                "pour savoir comment effectuer cette mise à jour."));
  try {
    ctx.bases->executer(QStringLiteral("INSERT INTO TLA (identTLA, versionLogiciel, numeroSerie, typeFonct, "
                                       "enteteNumeroFse, nbreIdentFact) VALUES (?, ?, ?, ?, ?, ?)"),
                        {ident, logiciel, serie, ChampTLA(*g, 3), h, ChampTLA(*g, 5)});
  } catch (const data::ErreurBase&) {
    // Another workstation registered the same header (or serial) meanwhile:
    // the unique indexes refused this row.
    QSqlQuery s = ctx.bases->executer(
        QStringLiteral("SELECT codeTLA FROM TLA WHERE supprime = 0 AND numeroSerie = ?"), {serie});
    if (s.next()) {
      Avertir(ctx, QStringLiteral("Un TLA avec le même numéro de série (") + serie + QStringLiteral(") a déjà été configuré."));
      return 1;
    }
    Avertir(ctx, dejaUtilisee);
    return 4;
  }
  return 0;
}

qint32 TLA_VerifierConfiguration(ContexteApplication& ctx) {
  if (!ctx.parametres.tlaactif) return 0;
  int code = 0;
  const std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  if (!g) {
    // A silent reader or one that is not a terminal gives 0 without a box, so checking a
    // workstation with no terminal connected does not disturb the user.
    if (code == CodeLecteurMuet || code == CodeNonTLA) return 0;
    if (code == CodeEnteteNonInitialisee) {
      Avertir(ctx, QStringLiteral("Velorand ne peut pas prendre en compte ce TLA car son entête FSE n'a pas été "
                                  "initialisée."));
      return 0;
    }
    GestionErreurSV(ctx, code, true);
    Avertir(ctx, QStringLiteral("Impossible de prendre en compte ce TLA : une erreur SESAM-Vitale a été rencontrée."));
    return 0;
  }
  // The row is found by serial number, then its software and its header are compared. The first
  // difference is explained and the answer is 0, as for an unregistered terminal.
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT codeTLA, identTLA, versionLogiciel, enteteNumeroFse FROM TLA "
                                                   "WHERE supprime = 0 AND numeroSerie = ?"),
                                    {ChampTLA(*g, 2)});
  const QString debut = QStringLiteral("Velorand ne peut pas prendre en compte ce TLA car ");
  if (!q.next()) {
    Avertir(ctx, debut + QStringLiteral("il n'a pas été configuré."));
    return 0;
  }
  if (q.value(1).toString() != ChampTLA(*g, 0) || q.value(2).toString() != ChampTLA(*g, 1)) {
    Avertir(ctx, debut + QStringLiteral("le logiciel lecteur de ce TLA a changé."));
    return 0;
  }
  // The comparison is numeric, so a stored 7 and a field sent as "007" count as the same header.
  if (q.value(3).toDouble() != ValeurTLA(ChampTLA(*g, 4))) {
    Avertir(ctx, debut + QStringLiteral("sa tranche de numérotation FSE a été modifiée depuis sa configuration."));
    return 0;
  }
  return q.value(0).toInt();
}

// Adds fields 3 and 7 of each practitioner group. Two practitioners holding 3 and 1, then 0 and 2,
// give 6. The -1 comes without a box because ChangerPlageTLA words its own message.
qint32 TLA_NombreFacturesStockees(ContexteApplication& ctx) {
  int code = 0;
  const std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  if (!g) return -1;
  const int n = static_cast<int>(ValeurTLA(ChampTLA(*g, 5)));
  qint32 total = 0;
  for (int i = 1; i <= n; ++i) {
    const std::optional<GroupeSV> p = Groupe(ctx, i);
    if (!p) continue;
    total += static_cast<qint32>(ValeurTLA(ChampTLA(*p, 3)) + ValeurTLA(ChampTLA(*p, 7)));
  }
  return total;
}

qint32 TLA_VersionsConfigurees(ContexteApplication& ctx) {
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT identTLA FROM TLA WHERE supprime = 0"));
  bool sv13 = false, sv14 = false;
  while (q.next()) {
    // Upper case makes the prefix test independent of how the identification was stored.
    const QString ident = q.value(0).toString().toUpper();
    sv13 = sv13 || ident.startsWith(QLatin1String("SV13"));
    sv14 = sv14 || ident.startsWith(QLatin1String("SV14"));
  }
  // The case of both versions must be tested first, since each of the two tests after it would
  // also be true.
  if (sv13 && sv14) return 2;
  if (sv13) return 1;
  if (sv14) return 3;
  return 0;
}

}  // namespace velorand::tla
