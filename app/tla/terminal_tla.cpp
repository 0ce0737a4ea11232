/*
 * Answers what the preparation window needs to know about the connected terminal and about the
 * practitioner's rights on it. Identification goes through IdentifierTLA, whose group of fields is
 * compared with table TLA, gives the serial number or supplies the functional type.
 * TLA_PraticienAutorise brings the parts together: the configuration check, the level from
 * NiveauSpecialite, then the reduction by NiveauTerminal. No state is kept here, so each function
 * that needs the terminal identifies it again.
 */
#include "tla/terminal_tla.h"

#include "cards/lecture_cartes.h"
#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "tla/registre_tla.h"
#include "tla/titre_tla.h"

#include <QSqlQuery>

#include <stdexcept>

namespace velorand::tla {
namespace {

bool EstEntier(const QString& texte) {
  const QString t = texte.trimmed();
  bool ok = false;
  t.toDouble(&ok);
  return t.isEmpty() || ok;
}

}  // namespace

qint32 TLA_IdentifierConnecte(ContexteApplication& ctx) {
  int code = 0;
  const std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  if (!g) return -1;
  const QString entete = ChampTLA(*g, 4);
  try {
    // The throw sends an unreadable group to the same handler as an exception from the query, so
    // both end with the box and -1. The numbering header is compared as a number: "042" from the
    // terminal matches a stored 42.
    if (g->NombreDeChamps() < 5 || !EstEntier(entete)) throw std::runtime_error("identification");
    QSqlQuery q = ctx.bases->executer(
        QStringLiteral("SELECT codeTLA FROM TLA WHERE supprime = 0 AND identTLA = ? AND versionLogiciel = ? AND "
                       "numeroSerie = ? AND enteteNumeroFse = ? ORDER BY codeTLA"),
        {ChampTLA(*g, 0), ChampTLA(*g, 1), ChampTLA(*g, 2), ValeurTLA(entete)});
    // Should several rows match, the ORDER BY makes the lowest codeTLA the answer.
    return q.next() ? q.value(0).toInt() : 0;
  } catch (const std::exception&) {
    ctx.dialogues.message(Titre,
                          QStringLiteral("Erreur : impossible d'identifier le TLA connecté, il a probablement renvoyé "
                                         "des informations incorrectes.\r\nVous devez impérativement corrigez le "
                                         "paramétrage de ce TLA avant de l'utiliser.\r\n\r\nIdentification : ") +
                              ChampTLA(*g, 0) + QStringLiteral("\r\nVersion logiciel : ") + ChampTLA(*g, 1) +
                              QStringLiteral("\r\nNuméro de série : ") + ChampTLA(*g, 2) +
                              QStringLiteral("\r\nEntête FSE : ") + entete + QStringLiteral("\r\n"),
                          Dialogues::Icone::Critique);
    return -1;
  }
}

int TLA_Version140(ContexteApplication& ctx, qint32 codeTLA) {
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT identTLA FROM TLA WHERE codeTLA = ?"), {codeTLA});
  if (!q.next()) return 0;
  const QString ident = NZTexte(q.value(0)).toString().toUpper();
  if (ident.startsWith(QLatin1String("SV13"))) return 1;
  if (ident.startsWith(QLatin1String("SV14"))) return 3;
  return 0;
}

QString TLA_NumeroSerieConnecte(ContexteApplication& ctx) {
  int code = 0;
  const std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  GestionErreurSV(ctx, code, true);
  return g ? ChampTLA(*g, 2) : QString();
}

int NiveauSpecialite(const QString& specialite, bool toutTLA) {
  if (toutTLA) return 2;
  static const QStringList aucune{QStringLiteral("06"), QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("36"),
                                  QStringLiteral("37"), QStringLiteral("38"), QStringLiteral("44"), QStringLiteral("45"),
                                  QStringLiteral("74"), QStringLiteral("76"), QStringLiteral("78")};
  // Tested before the category, so these specialities get 0 whatever CategoriePS would return for
  // them.
  if (aucune.contains(specialite)) return 0;
  if (specialite == QLatin1String("21")) return 2;
  const QString categorie = cards::CategoriePS(specialite);
  if (categorie == QLatin1String("A")) return 2;
  if (categorie == QLatin1String("R")) return 1;
  return 0;  // H, B or no number
}

int NiveauTerminal(int niveau, int typeFonctionnel) {
  // A type keeps a level whole or drops it to 0: level 2 on type 1 gives 0, not 1. Types not
  // listed leave the level as it is.
  switch (typeFonctionnel) {
    case 1: return niveau == 1 ? 1 : 0;
    case 2:
    case 5: return niveau == 2 ? 2 : 0;
    case 4: return 0;
    default: return niveau;
  }
}

int TLA_PraticienAutorise(ContexteApplication& ctx, qint32 idps, bool verifier, bool identifier) {
  if (!ctx.parametres.tlaactif) return 0;
  if (verifier && TLA_VerifierConfiguration(ctx) == 0) return 0;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT specialite FROM praticien WHERE IdPS = ?"), {idps});
  if (!q.next()) return 0;
  const int niveau = NiveauSpecialite(NZTexte(q.value(0)).toString(),
                                      LireEntier(ctx.fichierinilocal, "general", "toutTLA", 0) != 0);
  // Level 0 returns here too, so the terminal is not queried for a practitioner who has no
  // function on it.
  if (!identifier || niveau == 0) return niveau;
  int code = 0;
  const std::optional<GroupeSV> g = IdentifierTLA(ctx, code);
  if (!g) {
    GestionErreurSV(ctx, code, true);
    return 0;
  }
  return NiveauTerminal(niveau, static_cast<int>(ValeurTLA(TypeFonctionnelForce(ctx, *g))));
}

}  // namespace velorand::tla
