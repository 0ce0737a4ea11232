/*
 * Copies entry lines of the care sheet, with their billed acts, to other dates. CopierLigne leads:
 * PreparerCopieLigne builds a request from the source line and up to two lines after it, the
 * calendar callback completes it, and CopierLigneAuxDates carries it out. A line does not hold its
 * acts: prestfac holds slot numbers into the sheet's shared table facfse.prest, 0 meaning no act.
 * Copying a line therefore means taking free slots in that table, filling them from the source's
 * slots and noting their numbers in the new line.
 */
#include "caresheet/copie_lignes.h"

#include "caresheet/affectation.h"
#include "common/conversions.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/referentiel_ccam.h"
#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "data/bases.h"

namespace velorand::caresheet {

namespace {

// Line numbers from callers are checked here, DerniereLigne itself being valid; the error is
// thrown before the array is touched.
lignesaisie& ligneDe(ContexteApplication& ctx, int ligne) {
  if (ligne < 0 || ligne > DerniereLigne)
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
  return ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
}

// The slot number is not checked: callers must first rule out 0, which stands for no act.
prestation_facturee& emplacement(ContexteApplication& ctx, int k) {
  return ctx.feuille.facfse.prest[static_cast<std::size_t>(k)];
}

// Rows of the current speciality and rows for 'ALL' both match, and callers read just the first,
// so the order decides: the row of speciality '1' comes before the 'ALL' one. The column list is
// pasted into the statement and must be text of the program; the speciality and the act are bound.
QSqlQuery acteSaisi(ContexteApplication& ctx, const QString& acte, const QString& colonnes) {
  return ctx.bases->executer(QStringLiteral("select %1 from %2 where (specialite = ? or specialite = 'ALL') "
                                            "and acte_saisi = ? order by specialite")
                                 .arg(colonnes, TableSaisieActes(ctx.parametres.suffixeeuro)),
                             {SpecialiteCourante(ctx), acte});
}

// Leaves out codjustifCCAM and the prior agreement, which CopierCodeJustif and
// CopierEntentePrealable bring over.
void copierCCAM(prestation_facturee& j, const prestation_facturee& s) {
  j.qualifdep = s.qualifdep;
  j.complementp = s.complementp;
  j.montantpaye = s.montantpaye;
  j.rmo = s.rmo;
  j.detaildent = s.detaildent;
  j.activiteCCAM = s.activiteCCAM;
  j.associationCCAM = s.associationCCAM;
  j.DonneesCCAM = s.DonneesCCAM;
  j.extensionCCAM = s.extensionCCAM;
  j.modCCAM = s.modCCAM;
  j.phasetraitementCCAM = s.phasetraitementCCAM;
  j.regroupementCCAM = s.regroupementCCAM;
  j.remboursementexceptionnelCCAM = s.remboursementexceptionnelCCAM;
  j.supplementchargeCCAM = s.supplementchargeCCAM;
  j.montantpersonnelpresta = s.montantpersonnelpresta;
  j.quantite = s.quantite;
  j.coefficient = s.coefficient;
  j.donneeforcee = s.donneeforcee;
  // Emptied rather than copied, so the new act does not inherit the source's forcing.
  j.forcageCCAM.vider();
}

// Takes ep but not datep, which CopierEntentePrealable adds.
void copierNGAP(prestation_facturee& j, const prestation_facturee& s) {
  j.complementp = s.complementp;
  j.quantite = s.quantite;
  j.coefficient = s.coefficient;
  j.prixunitaire = s.prixunitaire;
  j.qualifdep = s.qualifdep;
  j.naturemajo = s.naturemajo;
  j.montantpaye = s.montantpaye;
  j.codjustif = s.codjustif;
  j.denombrement = s.denombrement;
  j.rmo = s.rmo;
  j.ep = s.ep;
  j.diviseur = s.diviseur;
  j.actedetail = s.actedetail;
  j.detaildent = s.detaildent;
}

}  // namespace

// Gives each act of the source a free slot, at the same position in the destination. Returns false
// when the source has no act or the slots run out; in the second case the acts already copied stay
// in place.
bool AjouterActesSaisis(ContexteApplication& ctx, int source, int destination, bool appliquerTarif) {
  const lignesaisie& src = ligneDe(ctx, source);
  lignesaisie& dst = ligneDe(ctx, destination);
  facture& fac = ctx.feuille.facfse;
  for (int i = 0; i <= DerniereLigne; ++i) {
    const int ks = src.prestfac[static_cast<std::size_t>(i)];
    // The first 0 ends the source's list; at position 0 it means there is nothing to copy.
    if (ks == 0) {
      if (i == 0) return false;
      break;
    }
    // The search starts at 1 because 0 means no act in prestfac. A slot is free while its presta
    // is empty, so this one needs its code before the next act is handled.
    int libre = 0;
    for (int j = 1; j <= DernierEmplacementLibre && libre == 0; ++j)
      if (fac.prest[static_cast<std::size_t>(j)].presta.isEmpty()) libre = j;
    if (libre == 0) {
      ctx.dialogues.message(QStringLiteral("Velorand"),
                            QStringLiteral("Nombre maximum de prestations atteint pour une feuille de soins"));
      return false;
    }
    dst.prestfac[static_cast<std::size_t>(i)] = static_cast<qint16>(libre);
    const prestation_facturee& s = emplacement(ctx, ks);
    prestation_facturee& j = emplacement(ctx, libre);
    ChangerActeEmplacement(fac, libre, s.presta);
    j.prestaCCAM = s.prestaCCAM;
    // CCAM acts end here: the price change below concerns the others only.
    if (s.prestaCCAM) {
      copierCCAM(j, s);
      continue;
    }
    copierNGAP(j, s);
    if (!appliquerTarif) continue;
    QSqlQuery q = acteSaisi(ctx, s.presta, QStringLiteral("prix_acte, ancien_prix_acte, ANCIEN_PRIX_DATE_FIN"));
    // Without a former price and its end date there is no change to follow, and the copied price
    // and amount stand.
    if (!q.next() || q.value(1).isNull() || q.value(2).isNull()) continue;
    const QDate date = LireDateSaisie(dst.datesaisie);
    const QDate fin = data::BasesDonnees::lireDate(q.value(2));
    // The former price still holds on its end day: with an end of 30 June, a copy dated 30 June
    // takes ancien_prix_acte and one dated 1 July takes prix_acte. A line date that cannot be read
    // also leads to prix_acte.
    if (date.isValid() && date.daysTo(fin) >= 0)
      j.prixunitaire = Decimal::DepuisDouble(q.value(1).toDouble());
    else if (!q.value(0).isNull())
      j.prixunitaire = Decimal::DepuisDouble(q.value(0).toDouble());
    // Must come after the new price, since the amount copied from the source was worked out with
    // the old one.
    j.montantpaye = MontantActe(j.coefficient, j.quantite, j.diviseur, j.prixunitaire);
  }
  return true;
}

// f(destination slot, source slot) for each act of the source whose
// position in the destination holds the same code.
template <typename F>
void pourActesCommuns(ContexteApplication& ctx, int destination, int source, F&& f) {
  const lignesaisie& src = ligneDe(ctx, source);
  const lignesaisie& dst = ligneDe(ctx, destination);
  for (int i = 0; i <= DerniereLigne && src.prestfac[static_cast<std::size_t>(i)] != 0; ++i) {
    const int kd = dst.prestfac[static_cast<std::size_t>(i)];
    const prestation_facturee& s = emplacement(ctx, src.prestfac[static_cast<std::size_t>(i)]);
    // Acts are compared position by position, not searched for: C then K against K then C has
    // nothing in common. After AjouterActesSaisis the positions of both lines agree.
    if (kd != 0 && emplacement(ctx, kd).presta == s.presta) f(emplacement(ctx, kd), s);
  }
}

void CopierEntentePrealable(ContexteApplication& ctx, int destination, int source) {
  pourActesCommuns(ctx, destination, source, [](prestation_facturee& d, const prestation_facturee& s) {
    d.ep = s.ep;
    d.datep = s.datep;
  });
}

// The kind of the source act chooses which of the two code fields is copied; the other is left as
// it was.
void CopierCodeJustif(ContexteApplication& ctx, int destination, int source) {
  pourActesCommuns(ctx, destination, source, [](prestation_facturee& d, const prestation_facturee& s) {
    if (s.prestaCCAM)
      d.codjustifCCAM = s.codjustifCCAM;
    else
      d.codjustif = s.codjustif;
  });
}

namespace {

// Adds the amount to the acts of the line that qualify and marks them in complementp. The mark is
// also the guard: an act already marked no longer equals Blancs(1), so it gets one surcharge at
// most, and an act marked F cannot take N as well.
void AppliquerMajoration(ContexteApplication& ctx, int ligne, Montant majoration, const QString& marque) {
  const lignesaisie& l = ligneDe(ctx, ligne);
  for (int i = 0; i <= DerniereLigne; ++i) {
    const int k = l.prestfac[static_cast<std::size_t>(i)];
    if (k == 0) continue;
    prestation_facturee& p = emplacement(ctx, k);
    // The first act qualifies whatever its divisor, a later one only when its divisor is 1: a
    // second act with divisor 2 gets nothing.
    if (i != 0 && p.diviseur != Decimal::Entier(1)) continue;
    if (!EstMajorationNuit(*ctx.bases, p.presta) || p.complementp != Blancs(1)) continue;
    p.complementp = marque;
    p.montantpaye = majoration + p.montantpaye;
  }
}

Montant MontantActe(ContexteApplication& ctx, const QString& code) {
  QSqlQuery q = acteSaisi(ctx, code, QStringLiteral("prix_acte"));
  // An unknown act or a null price gives a default amount, not an error.
  if (!q.next() || q.value(0).isNull()) return Montant();
  return ArrondiMontant(q.value(0).toDouble());
}

}  // namespace

void AppliquerMajorationFerie(ContexteApplication& ctx, int ligne, Montant majoration) {
  AppliquerMajoration(ctx, ligne, majoration, QStringLiteral("F"));
}

void AppliquerMajorationNuit(ContexteApplication& ctx, int ligne, Montant majoration) {
  AppliquerMajoration(ctx, ligne, majoration, QStringLiteral("N"));
}

// Both surcharges are priced as acts of the entry table, so they are looked up for the current
// speciality like the others.
Montant MontantMajorationFerie(ContexteApplication& ctx) { return MontantActe(ctx, QStringLiteral("FERIE")); }
Montant MontantMajorationNuit(ContexteApplication& ctx) { return MontantActe(ctx, QStringLiteral("NUIT")); }

// Only the two supplement choices are carried over from the previous request; the dates and the
// ticked lines start afresh.
std::optional<DemandeCopie> PreparerCopieLigne(ContexteApplication& ctx, int source, const DemandeCopie& precedente) {
  const lignesaisie& src = ligneDe(ctx, source);
  if (src.prestasaisie.isEmpty()) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Aucune prestation n'a été saisie dans cette ligne : on ne peut pas la recopier"));
    return std::nullopt;
  }
  DemandeCopie d;
  d.supplementferie = precedente.supplementferie;
  d.supplementsamedi = precedente.supplementsamedi;
  d.lignes[0] = {true, src.prestasaisie};
  for (int l = 1; l <= 2; ++l) {
    const int s = source + l;
    if (s > DerniereLigne) break;
    const QString texte = ctx.feuille.saisiefse[static_cast<std::size_t>(s)].prestasaisie;
    if (!texte.trimmed().isEmpty()) d.lignes[static_cast<std::size_t>(l)] = {true, texte};
  }
  // The settings can switch a supplement on but never off, and samedicommeferie counts only while
  // ajouteferie is 1.
  if (LireEntier(ctx.fichierinilocal, "general", "ajouteferie", 0) == 1) {
    d.supplementferie = true;
    if (LireEntier(ctx.fichierinilocal, "general", "samedicommeferie", 0) == 1) d.supplementsamedi = true;
  }
  return d;
}

QList<int> CopierLigneAuxDates(ContexteApplication& ctx, int source, const DemandeCopie& demande) {
  QList<int> copiees;
  const lignesaisie& src = ligneDe(ctx, source);
  if (demande.dates.isEmpty()) return copiees;
  bool coche = false;
  for (const ChoixLigneCopie& c : demande.lignes) coche = coche || c.coche;
  if (!coche) {
    ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Rien à recopier!!!"));
    return copiees;
  }
  // The span of dates starts from the source line's date, or from the first
  // date picked when the source has none.
  QDate debut = LireDateSaisie(src.datesaisie);
  if (!debut.isValid()) debut = demande.dates.first();
  QDate fin = debut;
  for (const QDate& d : demande.dates) BornerDates(d, debut, fin);
  // Asked once for the whole span before any line changes, so the same answer applies to every
  // copy.
  const bool tarif = ControleChangementTarif(ctx, debut, fin, source, SpecialiteCourante(ctx));

  // Both are obtained on first need and kept for the remaining dates.
  std::optional<Montant> majoration;
  std::unique_ptr<ReferentielCCAM> referentiel;
  for (const QDate& d : demande.dates) {
    for (int l = 0; l < 3; ++l) {
      const ChoixLigneCopie& choix = demande.lignes[static_cast<std::size_t>(l)];
      const int s = source + l;
      if (!choix.coche || choix.texte.isEmpty() || s > DerniereLigne) continue;
      int cible = -1;
      // Line 0 is never a target, even when empty.
      for (int k = 1; k <= DerniereLigne && cible < 0; ++k)
        if (ctx.feuille.saisiefse[static_cast<std::size_t>(k)].prestasaisie.isEmpty()) cible = k;
      // With no empty line left, this copy is passed over and adds nothing to the result.
      if (cible < 0) continue;
      const lignesaisie& ls = ctx.feuille.saisiefse[static_cast<std::size_t>(s)];
      lignesaisie& lc = ctx.feuille.saisiefse[static_cast<std::size_t>(cible)];
      // This text also marks the line as taken for the next search.
      lc.prestasaisie = ls.prestasaisie;
      lc.datesaisie = d.toString(QStringLiteral("dd/MM/yyyy"));
      lc.lieuexec = ls.lieuexec;
      // Noted before the acts are added, so a line left incomplete by a refusal is still reported
      // to the caller.
      copiees.append(cible);
      // A refusal ends the whole copy; the remaining lines and dates are not tried.
      if (!AjouterActesSaisis(ctx, s, cible, tarif)) return copiees;
      CopierEntentePrealable(ctx, cible, s);
      // A row on screen keeps its source's ALD answer; a line off screen, which
      // the user does not see, takes the sheet's.
      const EtatFormsoin& grille = ctx.feuille.formsoin;
      const bool surEcran =
          cible >= grille.premiereligneaffichee && cible < grille.premiereligneaffichee + grille.param.nblignesfeuille;
      lc.ald = surEcran ? ls.ald : ctx.feuille.facfse.aldfse;
      if (ctx.feuille.facfse.ident.fsevalid != QLatin1String("O")) CopierCodeJustif(ctx, cible, s);
      // Must exist before the test below, which asks it about any day that is not a Sunday.
      if (demande.supplementferie && !referentiel) referentiel = ReferentielCCAMDuProgramme(ctx);
      const bool dimancheOuFerie =
          demande.supplementferie && (d.dayOfWeek() == Qt::Sunday || referentiel->EstJourFerie(d));
      const bool samedi = demande.supplementsamedi && d.dayOfWeek() == Qt::Saturday;
      if (dimancheOuFerie || samedi) {
        if (!majoration) majoration = MontantMajorationFerie(ctx);
        if (dimancheOuFerie) AppliquerMajorationFerie(ctx, cible, *majoration);
        // A Saturday that is also a holiday passes through both calls, but the F set by the first
        // keeps the second from adding the amount again.
        if (samedi) AppliquerMajorationFerie(ctx, cible, *majoration);
      }
    }
  }
  return copiees;
}

}  // namespace velorand::caresheet

namespace velorand::caresheet {

int ActionBoutonActe(const ContexteApplication& ctx) {
  return static_cast<int>(LireEntier(ctx.fichierinilocal, "options", "actionboutonacte", 0));
}

// The callback edits a local request, kept in the sheet before the copy runs so that the next call
// starts from its supplement choices. If the callback leaves the dates empty, nothing is copied
// and the list is empty.
QList<int> CopierLigne(ContexteApplication& ctx, int source, const std::function<void(DemandeCopie&)>& calendrier) {
  const std::optional<DemandeCopie> preparee = PreparerCopieLigne(ctx, source, ctx.feuille.copie);
  if (!preparee) return {};
  DemandeCopie demande = *preparee;
  calendrier(demande);
  ctx.feuille.copie = demande;
  return CopierLigneAuxDates(ctx, source, demande);
}

}  // namespace velorand::caresheet
