/*
 * Makes a practitioner recognised by name and password the current one, in two calls.
 * PraticienConnecte fills ctx.cartes from his database row, then has the sheet and card areas load
 * their data, and stops if his fund is refused. ApresConnexion then prepares the care sheet and,
 * with a reader, warns about the unread card.
 */
#include "shell/connexion.h"

#include "common/contexte.h"
#include "data/praticiens.h"
#include "common/profil.h"

namespace velorand::shell {

bool PraticienConnecte(ContexteApplication& ctx, Aires& aires, const QSqlRecord& rsPraticien, const QString& nom) {
  cards::EtatCartes& c = ctx.cartes;
  // Comes first: the specialty used further down is worked out from the c.cps filled here.
  data::PraticienDepuisCPS(rsPraticien, 1, c.cps, c.praticien);
  aires.feuille->ChargeListeBanques();
  // Raised before the fund check, so a refusal has to lower it again.
  ctx.scrutation.praticienlogin = true;
  aires.feuille->ChargeActesPersonnels();
  // A fund that is none refuses the login as it refuses a card.
  if (!aires.cartes->VerifCaissePraticien()) {
    ctx.scrutation.praticienlogin = false;
    return false;
  }
  aires.cartes->ChargeOptionsPraticien();
  aires.cartes->ChargeLibelleSpecialite();
  // Reached only past the fund check, so a refused login leaves the earlier lastcps as it was.
  EcrireTexte(ctx.fichierinilocal, "general", "lastcps", nom);
  const QString specialite = cards::SpecialiteSituationCourante(c.cps);
  c.praticien.categoriepraticien = cards::CategoriePS(specialite);
  // toInt() gives 0 when the specialty is empty or not a number.
  aires.feuille->ChargerSaisieActes(specialite.trimmed().toInt(), 3, 3);
  return true;
}

void ApresConnexion(ContexteApplication& ctx, Aires& aires) {
  ctx.scrutation.loginencours = false;
  aires.feuille->ChargerParamFeuille();
  aires.feuille->ConstruireFeuilleSoins();
  aires.feuille->AfficherDroitsPatient();
  // Without a reader no card could have been read, so there is nothing to warn about.
  if (ctx.cartes.sanslecteur) return;
  const QString titre = QStringLiteral("Velorand");
  const QString nonPrise = QStringLiteral(
      "Votre Carte de Professionnel de Santé n'a pas été prise en compte.\r\n"
      "Vous ne pourrez pas signer vos factures en mode 'Sécurisé'.");
  if (LireEntier(ctx.fichierinilocal, "general", "okdesynchro", 0) == 1 && ctx.cartes.lecteurV140) {
    ctx.dialogues.message(titre,
                          QStringLiteral("ATTENTION ! \r\n\r\n") + nonPrise +
                              QStringLiteral("\r\n\r\nIl est conseillé de signer vos factures en mode "
                                             "'Désynchronisé'."),
                          Dialogues::Icone::Information);
    if (aires.feuille->DesynchroniseDisponible()) aires.feuille->SelectionnerDesynchronise();
  } else {
    ctx.dialogues.message(titre, QStringLiteral("ATTENTION !! \r\n\r\n") + nonPrise, Dialogues::Icone::Information);
  }
}

}  // namespace velorand::shell
