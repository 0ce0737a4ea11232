/*
 * Decides whether the practitioner card in the reader may go on with a terminal operation.
 * TLA_VerifierCPS is the gate: outside health-centre mode it passes at once, otherwise it runs
 * TLA_CPSPresente and then CPS_Praticiens_OK. That order matters, because the second reads the
 * card with the codeporteur2 that the first left in ctx.cartes.
 */
#include "tla/acces_tla.h"

#include "cards/cartes.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/liaison_orvosv32.h"
#include "common/pliage.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "data/parametres.h"

#include <QSqlQuery>

namespace velorand::tla {
namespace {

constexpr int TailleCarte = 65000;

// A health-centre situation: centre codes "09" and "99", convention "9",
// speciality "99", and an invoicing number whose third character is "0".
bool SituationCentreSante(const GroupeSV& g) {
  // A missing field reads as empty, so a short group fails the comparison instead of being read
  // past its end.
  auto champ = [&g](int i) { return i < g.NombreDeChamps() ? g.Champ(i) : QByteArray(); };
  return champ(15) == "09" && champ(12) == "9" && champ(14) == "99" && champ(13) == "99" && champ(8).size() >= 3 &&
         champ(8).at(2) == '0';
}

void AvertirCentre(ContexteApplication& ctx, const QString& texte) {
  ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Mode Centre de Santé :\r\n\r\n") + texte,
                        Dialogues::Icone::Exclamation);
}

}  // namespace

int TLA_CPSPresente(ContexteApplication& ctx) {
  cards::EtatCartes& c = ctx.cartes;
  const int r = ctx.orvosv32.ORVOSV_TestPresenceCPS(c.ressourcecps);
  if (r == -1) return -1;
  // Answer 1 needs no form: the PIN already held is copied for the card read in CPS_Praticiens_OK.
  if (r == 1) {
    c.codeporteur2 = c.codeporteur;
    return 0;
  }
  if (r != 0) return 0;
  // A cancelled form must not pass for an earlier accepted one.
  c.codeporteur2valide = false;
  // The form answers only through codeporteur2valide: when no form is connected, the flag stays
  // false and the result is -2.
  if (const auto& codePin2 = ctx.services.tla.codePin2) codePin2();
  return c.codeporteur2valide ? 1 : -2;
}

bool CPS_Praticiens_OK(ContexteApplication& ctx) {
  cards::EtatCartes& c = ctx.cartes;
  const int code = ctx.orvosv32.ORVOSV_LireCartePS(c.ressourcecps, c.ressourcevitale, c.codeporteur2);
  GestionErreurSV(ctx, code, true, QStringLiteral("CPS_Praticiens_OK"));
  if (code != 0) return false;
  QString nom, prenom;
  QByteArray numero;
  bool centre = false;
  // Bounded: the library answers -4 past its last group.
  for (int i = 0; i < 1000 && !centre; ++i) {
    QByteArray buffer(TailleCarte, ' ');
    const int type = ctx.orvosv32.ORVOSV_RecupStruct(i, buffer, TailleCarte);
    if (type == -4) break;
    if (type != 1 && type != 2) continue;
    // The text ends at the first NUL; without one the whole buffer is taken.
    const int nul = buffer.indexOf('\0');
    GroupeSV g;
    g.Buffer(nul < 0 ? buffer : buffer.left(nul));
    auto champ = [&g](int k) { return k < g.NombreDeChamps() ? g.Champ(k) : QByteArray(); };
    // The loop stops at the first matching situation, so the names reach the query only if their
    // type 1 group came before it.
    if (type == 1) {
      nom = MajusculeSansAccent(depuisAnsi(champ(5)));
      prenom = MajusculeSansAccent(depuisAnsi(champ(6)));
    } else if (SituationCentreSante(g)) {
      numero = champ(8);
      centre = true;
    }
  }
  if (!centre) return true;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT IdPS FROM praticien WHERE noidentfac = ? AND nomps = ? AND prenomps = ?"),
      {depuisAnsi(numero), nom, prenom});
  return q.next();
}

bool TLA_VerifierCPS(ContexteApplication& ctx) {
  QString nom = QStringLiteral("CENTREDESANTE");
  if (data::LireParametre(*ctx.bases, nom, {}) != QLatin1String("1")) return true;
  const int p = TLA_CPSPresente(ctx);
  // -1 (no card) and -2 (no accepted PIN) both stop here, before the card is read.
  if (p < 0 || p > 1) {
    AvertirCentre(ctx, QStringLiteral("Impossible de vérifier la CPS présente dans le lecteur : \r\nAbandon de l'opération."));
    return false;
  }
  if (CPS_Praticiens_OK(ctx)) return true;
  AvertirCentre(ctx, QStringLiteral("Cette CPS n'est pas définie dans la liste des praticiens : \r\n"
                                    "L'opération demandée est impossible avec cette CPS."));
  return false;
}

}  // namespace velorand::tla
