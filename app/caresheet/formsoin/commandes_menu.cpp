/*
 * Moves the act grid over the sheet's entry lines and copies an entry line into free ones. A grid
 * row r shows line premiereligneaffichee + r, and the commands convert between the two before
 * touching a control. The copies write text and date into the sheet first, then have the hooks or
 * AjouterActesSaisis bind the acts, then copy the agreement and justification data that belong to
 * those acts. Totals are recomputed last, once the lines are complete.
 */
#include "caresheet/formsoin/commandes_menu.h"

#include "caresheet/affectation.h"
#include "caresheet/copie_lignes.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/referentiel_ccam.h"
#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

namespace velorand::caresheet {

namespace {

const QString FormatDate = QStringLiteral("dd/MM/yyyy");

void attendre(const CederBoucle& ceder, int fois) {
  if (ceder) ceder(fois);
}

lignesaisie& ligne(ContexteApplication& ctx, int i) { return ctx.feuille.saisiefse[static_cast<std::size_t>(i)]; }

// Rows 0 on with the lines from premiereligneaffichee on: down to the first
// empty line, date, number, act text drawn in the normal colour, then parsed;
// the rows after it show their own lines too (the grid may have moved), not parsed.
void redessinerJusquAuVide(ControleurFormsoin& f, const CederBoucle& ceder, int pause) {
  ContexteApplication& ctx = f.contexte();
  EtatFormsoin& e = f.etat();
  ModeleFormsoin& m = f.modele();
  bool remplie = true;
  for (int r = 0; r < e.param.nblignesfeuille; ++r) {
    const int l = e.premiereligneaffichee + r;
    if (l > DerniereLigne) break;
    // Once an empty line is met this stays false, so a filled line after a gap is shown but not
    // parsed.
    remplie = remplie && !ligne(ctx, l).prestasaisie.isEmpty();
    if (m.existe(Indice(formsoin::kDatesActes, r))) m.definirTexte(Indice(formsoin::kDatesActes, r), ligne(ctx, l).datesaisie);
    if (m.existe(Indice(formsoin::kNumerosLignes, r)))
      m.definirLegende(Indice(formsoin::kNumerosLignes, r), QStringLiteral("%1").arg(l + 1, 2, 10, QLatin1Char('0')));
    if (m.existe(Indice(formsoin::kCodesActes, r))) m.definirFond(Indice(formsoin::kCodesActes, r), e.param.couleurpp);
    f.crochets().AfficherSaisiePresta(r, l, true);
    if (!remplie) continue;
    attendre(ceder, pause);
    f.crochets().AnalyserSaisiePresta(r, l);
    attendre(ceder, pause);
  }
}

// The line in entry parsed and bound again before the copy reads the sheet.
void reprendreLigneCourante(ControleurFormsoin& f) {
  EtatFormsoin& e = f.etat();
  const int rangee = e.lignecourante - e.premiereligneaffichee;
  // A current line scrolled out of the grid has no row to parse from; it is only bound again.
  if (rangee >= 0 && rangee < e.param.nblignesfeuille) f.crochets().AnalyserSaisiePresta(rangee, e.lignecourante);
  f.crochets().AffecterLignePrestations(e.lignecourante);
}

}  // namespace

int LigneCibleCopie(const EtatFeuille& feuille) {
  // Starting at 1 guarantees that the target has a line before it, which RecopierPrestation reads
  // as its source. The first gap is taken, even if filled lines follow it.
  for (int i = 1; i <= DerniereLigne; ++i)
    if (feuille.saisiefse[static_cast<std::size_t>(i)].prestasaisie.isEmpty()) return i;
  return -1;
}

void RevenirPremierActe(ControleurFormsoin& f, const CederBoucle& ceder) {
  f.etat().premiereligneaffichee = 0;
  redessinerJusquAuVide(f, ceder, 200);
}

void AllerDernierActe(ControleurFormsoin& f, const CederBoucle& ceder) {
  ContexteApplication& ctx = f.contexte();
  EtatFormsoin& e = f.etat();
  // Stops at the last line before the first gap; filled lines beyond a gap are not reached.
  int i = 0;
  while (i < DerniereLigne && !ligne(ctx, i + 1).prestasaisie.isEmpty()) ++i;
  const int n = e.param.nblignesfeuille;
  // When the filled lines fit in the rows, all of them are shown from line 0.
  e.premiereligneaffichee = static_cast<qint16>(i >= n ? i - n + 1 : 0);
  redessinerJusquAuVide(f, ceder, 200);
  // What a click in the first act box does: the suggestion list goes.
  if (f.modele().existe(N(formsoin::kActesPersonnels))) f.modele().montrer(N(formsoin::kActesPersonnels), false);
}

int RecopierPrestation(ControleurFormsoin& f, bool lendemain) {
  ContexteApplication& ctx = f.contexte();
  EtatFormsoin& e = f.etat();
  const int i = LigneCibleCopie(ctx.feuille);
  if (i < 0) return -1;
  lignesaisie& cible = ligne(ctx, i);
  const lignesaisie& source = ligne(ctx, i - 1);
  cible.prestasaisie = source.prestasaisie;
  if (!lendemain) {
    cible.datesaisie = f.aujourdhui().toString(FormatDate);
  } else if (const QDate d = LireDateSaisie(source.datesaisie); d.isValid()) {
    cible.datesaisie = d.addDays(1).toString(FormatDate);
  }
  const int rangee = i - e.premiereligneaffichee;
  if (rangee >= 0 && rangee < e.param.nblignesfeuille) {
    // Must run before lignecourante moves to the copy, since it parses and binds the line that was
    // in entry until now.
    reprendreLigneCourante(f);
    f.crochets().AfficherSaisiePresta(rangee, i, true);
    e.lignecourante = static_cast<qint16>(i);
    if (f.modele().existe(Indice(formsoin::kDatesActes, rangee))) f.modele().definirTexte(Indice(formsoin::kDatesActes, rangee), cible.datesaisie);
  }
  // Done for a target outside the grid too, so that the copy has its acts even when no row shows
  // it.
  f.crochets().AffecterLignePrestations(i);
  CopierEntentePrealable(ctx, i, i - 1);
  const QString& fsevalid = ctx.feuille.facfse.ident.fsevalid;
  // The two commands differ on a state other than "O" and "N": the next-day copy then takes the
  // justification codes, the same-day copy does not.
  if (lendemain ? fsevalid != QLatin1String("O") : fsevalid == QLatin1String("N")) CopierCodeJustif(ctx, i, i - 1);
  if (LireEntier(ctx.fichierinilocal, "general", "ajouteferie", 0) == 1) {
    // A copy without a valid date (the day after an undated line) gets no majoration.
    const QDate d = LireDateSaisie(cible.datesaisie);
    if (d.isValid() && (d.dayOfWeek() == Qt::Sunday || ReferentielCCAMDuProgramme(ctx)->EstJourFerie(d)))
      AppliquerMajorationFerie(ctx, i, MontantMajorationFerie(ctx));
  }
  f.crochets().CalculerRemboursements();
  f.crochets().CalculerTotauxFeuille();
  if (lendemain) f.crochets().AfficherMontantsRembourses();
  return i;
}

int RecopierPrestation99(ControleurFormsoin& f, const CederBoucle& ceder) {
  ContexteApplication& ctx = f.contexte();
  EtatFormsoin& e = f.etat();
  const QDate d0 = LireDateSaisie(ligne(ctx, 0).datesaisie);
  if (!d0.isValid()) {
    ctx.dialogues.message(N("Velorand"), N("La date de la première ligne n'est pas une date valide : la prestation "
                                           "ne peut pas être recopiée 99 fois."));
    return 0;
  }
  const int source = e.premiereligneaffichee;
  reprendreLigneCourante(f);
  QDate premiere = d0, derniere = d0;
  BornerDates(d0.addDays(99), premiere, derniere);
  // Asked once before the loop; the answer is handed to AjouterActesSaisis for each copy.
  const bool tarif = ControleChangementTarif(ctx, premiere, derniere, source, SpecialiteCourante(ctx));
  int copies = 0;
  for (int k = 1; k <= 99; ++k) {
    // Searched again on each pass: the line just written now has text, so the search moves on to
    // the next gap.
    const int i = LigneCibleCopie(ctx.feuille);
    if (i < 0) break;
    lignesaisie& cible = ligne(ctx, i);
    cible.prestasaisie = ligne(ctx, source).prestasaisie;
    // The day follows the pass number and not the line number, so skipping over lines already
    // filled leaves no hole in the dates.
    cible.datesaisie = d0.addDays(k).toString(FormatDate);
    const int rangee = i - e.premiereligneaffichee;
    if (rangee >= 0 && rangee < e.param.nblignesfeuille) {
      if (f.modele().existe(Indice(formsoin::kDatesActes, rangee))) f.modele().definirTexte(Indice(formsoin::kDatesActes, rangee), cible.datesaisie);
      attendre(ceder, 2);
    }
    if (!AjouterActesSaisis(ctx, source, i, tarif)) break;
    ++copies;
    CopierEntentePrealable(ctx, i, source);
    cible.ald = ctx.feuille.facfse.aldfse;
    if (ctx.feuille.facfse.ident.fsevalid != QLatin1String("O")) CopierCodeJustif(ctx, i, source);
  }
  // Line r in row r: the grid goes back to the top.
  e.premiereligneaffichee = 0;
  redessinerJusquAuVide(f, ceder, 100);
  f.crochets().CalculerRemboursements();
  f.crochets().CalculerTotauxFeuille();
  return copies;
}

}  // namespace velorand::caresheet
