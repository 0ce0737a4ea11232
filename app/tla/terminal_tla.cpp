#include "tla/terminal_tla.h"

#include "cards/lecture_cartes.h"
#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::tla {
namespace {

const QString Titre = QStringLiteral("Velorand");
const QString Identification = QStringLiteral("SV140200");

// The text an output buffer holds: up to its NUL, blanks around removed.
QByteArray TexteSortie(const QByteArray& buffer) {
  const int nul = buffer.indexOf('\0');
  return (nul < 0 ? buffer : buffer.left(nul)).trimmed();
}

// ORVOSV_TLA_IdentifierTLA and its group 0; nullopt with the library's code.
std::optional<SSVbloc> Identifier(ContexteApplication& ctx, int& code) {
  code = ctx.orvosv32.ORVOSV_TLA_IdentifierTLA(ctx.cartes.ressourcevitale, Identification);
  if (code != 0) return std::nullopt;
  QByteArray buffer;
  ctx.orvosv32.ORVOSV_RecupStruct(0, buffer, tailles::Petite);
  return DecoupeBufferSSV(TexteSortie(buffer));
}

QString Champ(const SSVbloc& g, int i) { return i < g.champ.size() ? QString::fromLatin1(g.champ[i]).trimmed() : QString(); }

void PasEncoreDisponible(ContexteApplication& ctx, const QString& quoi) {
  ctx.dialogues.message(Titre, quoi + QStringLiteral(" n'est pas encore disponible dans cette version de Velorand."),
                        Dialogues::Icone::Information);
}

}  // namespace

qint32 TLA_IdentifierConnecte(ContexteApplication& ctx) {
  int code = 0;
  const std::optional<SSVbloc> g = Identifier(ctx, code);
  if (!g) return -1;
  bool entier = false;
  const int entete = Champ(*g, 4).toInt(&entier);
  if (g->nbchamps < 5 || !entier) {
    QString recus;
    for (int i = 0; i < g->nbchamps && i < g->champ.size(); ++i)
      recus += QStringLiteral("\r\nChamp %1 : %2").arg(i).arg(QString::fromLatin1(g->champ[i]));
    ctx.dialogues.message(Titre,
                          QStringLiteral("Erreur : impossible d'identifier le TLA connecté, il a probablement renvoyé "
                                         "des informations incorrectes.\r\nInformations reçues :") +
                              recus,
                          Dialogues::Icone::Exclamation);
    return -1;
  }
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT codeTLA FROM TLA WHERE supprime = 0 AND identTLA = ? AND versionLogiciel = ? AND "
                     "numeroSerie = ? AND enteteNumeroFse = ? ORDER BY codeTLA"),
      {Champ(*g, 0), Champ(*g, 1), Champ(*g, 2), entete});
  return q.next() ? q.value(0).toInt() : 0;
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
  const std::optional<SSVbloc> g = Identifier(ctx, code);
  GestionErreurSV(ctx, code, true);
  return g ? Champ(*g, 2) : QString();
}

int TLA_PraticienAutorise(ContexteApplication& ctx, qint32 idps, bool /*verifier*/, bool identifier) {
  if (!ctx.tla.tlaactif) return 0;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT specialite FROM praticien WHERE IdPS = ?"), {idps});
  if (!q.next()) return 0;
  int niveau = 0;
  const QString specialite = NZTexte(q.value(0)).toString().trimmed();
  static const QStringList aucune{QStringLiteral("06"), QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("36"),
                                  QStringLiteral("37"), QStringLiteral("38"), QStringLiteral("44"), QStringLiteral("45"),
                                  QStringLiteral("74"), QStringLiteral("76"), QStringLiteral("78")};
  if (LireEntier(ctx.fichierinilocal, "general", "toutTLA", 0) != 0) {
    niveau = 2;
  } else if (!aucune.contains(specialite)) {
    const QString categorie = CategoriePS(specialite);
    if (specialite == QLatin1String("21") || categorie == QLatin1String("A")) niveau = 2;
    else if (categorie == QLatin1String("R")) niveau = 1;
  }
  if (!identifier || niveau == 0) return niveau;
  int code = 0;
  const std::optional<SSVbloc> g = Identifier(ctx, code);
  if (!g) {
    GestionErreurSV(ctx, code, true);
    return 0;
  }
  const QString type = Champ(*g, 3);
  if (type == QLatin1String("1")) return niveau == 1 ? 1 : 0;
  if (type == QLatin1String("2") || type == QLatin1String("5")) return niveau == 2 ? 2 : 0;
  if (type == QLatin1String("4")) return 0;
  return niveau;
}

int TLA_CPSPresente(ContexteApplication& ctx) {
  return ctx.orvosv32.ORVOSV_TestPresenceCPS(ctx.cartes.ressourcecps) == -1 ? -1 : 0;
}

void TLA_RetourVisite(ContexteApplication& ctx, qint32, const QString&, const QString&) {
  PasEncoreDisponible(ctx, QStringLiteral("Le retour de visite du TLA"));
}

void TLA_DechargerBeneficiairesSeuls(ContexteApplication& ctx, qint32, const QString&, const QString&) {
  PasEncoreDisponible(ctx, QStringLiteral("Le déchargement des bénéficiaires du TLA"));
}

void TLA_AfficherInformations(ContexteApplication& ctx) {
  PasEncoreDisponible(ctx, QStringLiteral("Le rapport d'informations sur le TLA connecté"));
}

}  // namespace velorand::tla
