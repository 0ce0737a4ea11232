/*
 * Prepares a Vitale reading and decides whether it may go on. AvantLectureVitaleCommande runs its
 * steps in a fixed order, some on the care-sheet form and some on the shared context, and the
 * first refusal shows a message and returns false. Nothing is undone then: a date already
 * corrected or a card file already chosen stays. ChoisirCarteVirtuelle writes its choice to
 * settings files, so it has to run before the reading that uses them.
 */
#include "shell/commandes_cartes.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/formulaire/modele_formulaire.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QRegularExpression>

namespace velorand::shell {

namespace {

const QString Titre = QStringLiteral("Velorand");

// vlsoin.ini of the Windows folder, whatever main INI the command line named.
QString VlsoinWindows(const ContexteApplication& ctx) { return ctx.espace.profil(QStringLiteral("vlsoin.ini")); }

// Leaves the sheet alone when its date is free or agrementencours is 1. Otherwise the user is told
// of the change but cannot decline it.
void corrigerDate(ContexteApplication& ctx, ModeleFormulaire& m, const QDate& aujourdhui) {
  if (caresheet::DateFeuilleLibre(ctx) || ctx.parametres.agrementencours == 1) return;
  const QString jour = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
  const QString date = m.c(N(caresheet::formsoin::kDateFeuille)).texte;
  // Compares text, not dates: 1/2/2026 differs from 01/02/2026 and would be rewritten.
  if (date == jour) return;
  ctx.dialogues.message(N("ATTENTION"), N("La date de la facture est modifiée par la date du jour : ") + jour);
  // The first act follows only if it carried the sheet's old date. With a sheet at 03/02 and a
  // first act at 01/02, only the sheet moves to today.
  if (m.existe(Indice(caresheet::formsoin::kDatesActes, 0)) &&
      m.c(Indice(caresheet::formsoin::kDatesActes, 0)).texte == date)
    m.definirTexte(Indice(caresheet::formsoin::kDatesActes, 0), jour);
  m.definirTexte(N(caresheet::formsoin::kDateFeuille), jour);
}

}  // namespace

bool ChoisirCarteVirtuelle(ContexteApplication& ctx, const QString& nom) {
  // The stand-in library opens the file from the workspace root: a plain name only.
  static const QRegularExpression simple(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,99}$"));
  // The pattern bars slashes and a leading dot, but "a..b" would pass it, hence the separate test
  // for two dots.
  if (!simple.match(nom).hasMatch() || nom.contains(QStringLiteral(".."))) {
    ctx.dialogues.message(Titre, N("Le nom de carte virtuelle « ") + nom +
                                     N(" » n'est pas un simple nom de fichier (lettres, chiffres, point, tiret) : "
                                       "la carte n'est pas changée."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  const QString sesam1 = ctx.espace.profil(ctx.parametres.fichiersesamini);
  const QString sesam2 = ctx.espace.profil(ctx.parametres.fichiersesamini2);
  QStringList fichiers{sesam1};
  // Both settings may name one file; comparing the cleaned paths avoids writing it twice.
  if (QDir::cleanPath(sesam2) != QDir::cleanPath(sesam1)) fichiers << sesam2;
  for (const QString& f : fichiers) {
    // All five names receive the same file, so the card does not depend on which number is
    // selected. The name 0102 is stored as 0102.IN.
    EcrireTexte(f, "testssv", "numerofichiervitale", QStringLiteral("1"));
    for (int i = 1; i <= 5; ++i)
      EcrireTexte(f, "testssv", QStringLiteral("nomfichiervitale%1").arg(i).toLatin1().constData(),
                  nom + QStringLiteral(".IN"));
  }
  // Stored without the extension, so that offering it as the next default and accepting it passes
  // the name check and adds .IN just once.
  EcrireTexte(VlsoinWindows(ctx), "options", "dernierecartevirtuelle", nom);
  return true;
}

bool AvantLectureVitaleCommande(ContexteApplication& ctx, ModeleFormulaire* formsoin, const QDate& aujourdhui,
                                const SaisieTexte& saisie) {
  if (formsoin) corrigerDate(ctx, *formsoin, aujourdhui);
  // Before any refusal: the card read next is decoded whole, beneficiary choice included.
  ctx.cartes.derniernirvitale = N("99999");
  if (ctx.cartes.sanslecteur) {
    ctx.dialogues.message(Titre, N("Mais il n'y a pas de lecteur installé sur ce poste !"));
    return false;
  }
  // The box is cleared but left enabled, so the user can tick it again.
  if (formsoin && formsoin->estCoche(N(caresheet::formsoin::kAideMedicaleEtat))) {
    ctx.dialogues.message(Titre, N("Lecture carte Vitale : Aide Médicale d'Etat annulée"));
    formsoin->definirValeur(N(caresheet::formsoin::kAideMedicaleEtat), 0);
    formsoin->activer(N(caresheet::formsoin::kAideMedicaleEtat), true);
  }
  // saisie may be an empty function, and calling one throws, so it is tested before the question
  // is asked.
  if (LireEntier(ctx.fichierinilocal, "options", "cartevirtuelle", 0) == 1 && saisie) {
    const QString defaut = LireTexte(VlsoinWindows(ctx), "options", "dernierecartevirtuelle", N("0102"), 100);
    const std::optional<QString> r =
        saisie(N("Lecture d'un fichier de carte VITALE virtuelle"),
               N("Fichier de carte virtuelle à utiliser ?\r\n[0 pour lire la carte VITALE qui se trouve dans le "
                 "lecteur]\r\n[Annuler pour utiliser les valeurs actuelles du fichier sesam.ini]"),
               defaut);
    // Cancel, an empty answer or "9": the current [testssv] values kept, as the box offers.
    const QString nom = r ? r->trimmed() : QString();
    // "0" has no special case here: it is a valid plain name and is written as 0.IN.
    if (!nom.isEmpty() && nom != QLatin1String("9") && !ChoisirCarteVirtuelle(ctx, nom)) return false;
  }
  // Last in order, so a refusal here keeps the virtual card already written. The date comes from
  // the context's sheet data, not from the form's control.
  if (formsoin && formsoin->estCoche(N(caresheet::formsoin::kActesEnSerie)) &&
      !LireDateSaisie(ctx.feuille.facfse.datpres).isValid()) {
    ctx.dialogues.message(Titre, N("Acte en série et Date de prescription ou de début des soins non valide. La date "
                                   "de prescription ou de début des soins doit être renseignée"));
    return false;
  }
  return true;
}

}  // namespace velorand::shell
