// Storing a row of the CCAM grid into its work line, the line control that
// colours the row, and the handlers of the row's amount, qualifier,
// exoneration, date and association fields.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/garde.h"
#include "acts/detail/texte_detail.h"

#include "acts/actes_locaux.h"
#include "acts/controles_ccam.h"
#include "acts/controles_tables.h"
#include "acts/feries.h"
#include "acts/lookups_srt.h"
#include "acts/question_srt.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/touches_saisie.h"

namespace velorand::acts {

namespace {

// Keeps the first n characters, padded with blanks.
QString Fixe(const QString& t, int n) { return (t + sheet::Blancs(n)).left(n); }

}  // namespace

// Runs the row's control, copies its fields into work line w, reprices unless pasDeCalcul is set,
// then calls the display. Work lines count from 1, so w = 0 or a w past the last line is refused,
// as is a call made during a display or another store. The result is false on every path and says
// nothing about success.
bool ControleurDetailCCAM::DETCCAM_MAJwork(int indexEcran, int indexW, bool recalculGlobal, bool pasDeCalcul) {
  const int r = indexEcran, w = indexW;
  if (affichageCCAMencours_ || majEnCours_ || w < 1 || w > detail().lignesCCAM.size()) return false;
  Garde maj(majEnCours_);
  auto t = [&](const char* c) { return m_.c(N(c, r)).texte; };
  // This test must come before the control, which turns an empty amount into 0 and so hides that
  // the user erased it. An erased amount loses its forced mark and can follow the base again.
  if (t("mtccam").isEmpty()) ligneW(w).donneeforcee[1] = false;
  // The control also fills in a default activity and phase and packs the modifiers, so it has to
  // run before the copies below for the work line to receive the corrected text.
  DETCCAM_ControleLigneSaisie(r, false);
  {
    lignetravailCCAM& l = ligneW(w);
    l.remboursementexceptionnelCCAM = Fixe(t("RE"), 1);
    l.supplementchargeCCAM = Fixe(t("SC"), 1);
    l.activiteCCAM = Fixe(t("act"), 1);
    l.phasetraitementCCAM = Fixe(t("ph"), 1);
    l.detaildent = t("dentccam");
    for (int k = 1; k <= 4; ++k)
      l.modCCAM.modAMO[static_cast<std::size_t>(k)] =
          Fixe(m_.c(Indice(QStringLiteral("mod%1").arg(k).toLatin1().constData(), r)).texte, 1);
    l.codjustifCCAM = Fixe(t("just1"), 1);
    l.qualifdep = t("qdccam");
    l.ep = Fixe(t("epccam"), 1);
    l.datep = Fixe(t("epdateccam"), 10);
    // A typed unit price is kept only when ToucheSaisie has set mark 3. Unreadable text clears the
    // mark.
    const std::optional<Montant> pu = LireMontantChamp(t("puccam"));
    if (pu && l.donneeforcee[3])
      l.prixunitaire = *pu;
    else
      l.donneeforcee[3] = false;
    l.montantpaye = LireMontantChamp(t("mtccam")).value_or(Montant());
    l.regroupementCCAM = Fixe(t("crccam"), 4);
    l.associationCCAM = Fixe(t("caccam"), 1);
  }
  if (!pasDeCalcul) {
    const int de = recalculGlobal ? 1 : w, a = recalculGlobal ? static_cast<int>(detail().lignesCCAM.size()) : w;
    for (int i = de; i <= a; ++i) {
      prixUnitaire(i);
      calculerTaux(i);
    }
    // The base on screen counts only if mark 2 is set, and it goes in after the pricing loop.
    // calculerTaux then runs again for w with the typed base in place.
    const std::optional<Montant> base = LireMontantChamp(t("brccam"));
    if (base && ligneW(w).donneeforcee[2])
      ligneW(w).baseremb = *base;
    else
      ligneW(w).donneeforcee[2] = false;
    calculerTaux(w);
    for (int i = de; i <= a; ++i) {
      lignetravailCCAM& l = ligneW(i);
      // A forced amount or base caps the base at the amount: base 25.00 with amount 20.00 gives
      // base 20.00. Qualifier G is exempt, because its amount is zero and the cap would wipe out
      // the base that qdccamChange may have to restore. With neither mark set, the amount follows
      // the base.
      if (l.donneeforcee[1] || l.donneeforcee[2]) {
        if (l.montantpaye < l.baseremb && l.qualifdep != QLatin1String("G")) l.baseremb = l.montantpaye;
      } else {
        l.montantpaye = l.baseremb;
      }
    }
    CTRLCCAM_InitTableControles(ctx_, w, true);
  }
  DETCCAM_AfficherScrollbar();
  DETCCAM_AffichageDetail(premiereligneCCAM_);
  return false;
}

// Checks one row against the reference and the local acts, turning each field red or clearing it,
// and normalises some fields before testing them. It changes the screen only, not the work line.
// The result is false whether or not an error was found.
bool ControleurDetailCCAM::DETCCAM_ControleLigneSaisie(int ind, bool) {
  const int r = ind;
  const QDate date = dateSoin();
  auto nom = [&](const char* c) { return N(c, r); };
  auto t = [&](const char* c) { return m_.c(N(c, r)).texte; };
  const QString code = t("ccam").trimmed();
  // Without a care date nothing can be asked of the reference: the code is red.
  if (!date.isValid()) {
    colorer(nom("ccam"), true);
    return false;
  }
  const qint16 type = CTRLCCAM_TypeActe(ctx_, date, code);
  const QString re = t("RE");
  colorer(nom("RE"),
          !(type == 3 ? (re == QLatin1String("N") || re == QLatin1String("O")) : re == sheet::Blancs(1)));
  m_.definirTexte(nom("SC"), t("SC").trimmed());
  colorer(nom("SC"), !(t("SC").isEmpty() || t("SC") == QLatin1String("C")));
  const bool local = CCAM_ActeExisteLocal(ctx_, code);
  colorer(nom("ccam"), !(CCAM_ActeExisteSRT(ctx_, date, code) || local));
  // The default activity must be in place before the phase is checked, because CCAM_PhasesActe
  // receives the activity too.
  if (t("act").trimmed().isEmpty()) m_.definirTexte(nom("act"), activiteDefaut_);
  colorer(nom("act"), !(CCAM_ActivitesActe(ctx_, date, t("act"), code) || local));
  if (t("ph").trimmed().isEmpty()) m_.definirTexte(nom("ph"), phaseDefaut_);
  colorer(nom("ph"), !(CCAM_PhasesActe(ctx_, date, t("ph"), code, t("act")) || local));
  colorer(nom("dentccam"), !CCAM_VerifierNumerosDents(t("dentccam")));

  // Gaps between modifiers are closed up. With mod1 and mod3 blank, mod2 = F and mod4 = U, joints
  // becomes FU plus four blanks, and the fields then read F, U, blank, blank. The added blanks
  // guarantee one character for each of the four fields.
  QString joints;
  for (int k = 1; k <= 4; ++k) {
    const QString m = m_.c(Indice(QStringLiteral("mod%1").arg(k).toLatin1().constData(), r)).texte;
    if (!m.trimmed().isEmpty()) joints += m.trimmed();
  }
  joints += sheet::Blancs(4);
  QStringList mods;
  for (int k = 1; k <= 4; ++k) {
    const QString n = Indice(QStringLiteral("mod%1").arg(k).toLatin1().constData(), r);
    m_.definirTexte(n, joints.mid(k - 1, 1));
    colorer(n, false);
    mods << n;
  }
  // Each of the six pairs is tested once, and both members of an incompatible pair turn red.
  // Colours were reset in the loop above, so a modifier that suits one partner keeps the red
  // earned with another.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      QString m1 = m_.c(mods[a]).texte, m2 = m_.c(mods[b]).texte;
      if (m1.trimmed().isEmpty() || m2.trimmed().isEmpty()) continue;
      if (!CCAM_ModificateursCompatibles(ctx_, m1, m2, date)) {
        colorer(mods[a], true);
        colorer(mods[b], true);
      }
    }
  static const QStringList qualifs{QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"),
                                   QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("B"),
                                   QStringLiteral("C"), QStringLiteral("L")};
  colorer(nom("qdccam"), !qualifs.contains(t("qdccam")));
  static const QStringList justifs{QString(),          QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4"),
                                   QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("9"),
                                   QStringLiteral("R"), QStringLiteral("C")};
  colorer(nom("just1"), !justifs.contains(t("just1")));
  m_.definirTexte(nom("epccam"), t("epccam").trimmed());
  const QString ep = t("epccam");
  static const QStringList eps{QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("5")};
  colorer(nom("epccam"), !(ep.isEmpty() || eps.contains(ep)));
  if (ep.isEmpty()) m_.definirTexte(nom("epdateccam"), QString());
  if (eps.contains(ep)) colorer(nom("epdateccam"), !LireDateSaisie(t("epdateccam")).isValid());
  // An empty amount becomes 0, and unreadable text gets a second try with its decimal separator
  // converted. Zero is accepted; a negative amount, or text that still cannot be read, turns the
  // field red.
  if (t("mtccam").isEmpty()) m_.definirTexte(nom("mtccam"), QStringLiteral("0"));
  if (!LireMontantChamp(t("mtccam"))) m_.definirTexte(nom("mtccam"), ConvertitSeparateurDecimal(t("mtccam")));
  const std::optional<Montant> mt = LireMontantChamp(t("mtccam"));
  colorer(nom("mtccam"), !(mt && *mt >= Montant()));
  colorer(nom("crccam"), !(t("crccam").trimmed().isEmpty() || CCAM_CodesRegroupement(ctx_, t("crccam"), date)));
  colorer(nom("caccam"), !(t("caccam").trimmed().isEmpty() || CCAM_ListeTB022(ctx_, t("caccam"), date)));
  // The checks from here on only add red, so they must follow the ones above, which may clear the
  // same fields.
  if (!CTRLCCAM_ActiviteActe(ctx_, date, code, t("act"))) colorer(nom("act"), true);
  for (const QString& n : mods)
    if (!CTRLCCAM_ModificateursActe(ctx_, date, code, t("act"), m_.c(n).texte)) colorer(n, true);
  FeriesReferenceSRT feries(ctx_);
  if (!EstFerieOuFinDeSemaine(ctx_, feries, QString(), date, ctx_.cartes.cps.champSituation(13)))
    for (const QString& n : mods)
      if (m_.c(n).texte == QLatin1String("F")) colorer(n, true);
  return false;
}

// Marks a priced field as typed, which later lets DETCCAM_MAJwork tell a typed value from a
// calculated one: mark 3 for the unit price, 1 for the amount, 2 for the base. A locked field or a
// row with no work line leaves the marks alone.
int ControleurDetailCCAM::ToucheSaisie(const QString& colonne, int rangee, int touche) {
  touche = ConvertirToucheChiffre(touche, false);
  const QString nom = Indice(colonne.toLatin1().constData(), rangee);
  const int w = premiereligneCCAM_ + rangee;
  if (m_.verrouille(nom) || w < 1 || w > detail().lignesCCAM.size()) return touche;
  if (colonne == QLatin1String("puccam")) ligneW(w).donneeforcee[3] = true;
  if (colonne == QLatin1String("mtccam")) ligneW(w).donneeforcee[1] = true;
  if (colonne == QLatin1String("brccam") && !affichageCCAMencours_) ligneW(w).donneeforcee[2] = true;
  return touche;
}

void ControleurDetailCCAM::puccamLostFocus(int i) {
  const QString nom = N("puccam", i);
  const QString t = m_.c(nom).texte;
  if (t.trimmed().isEmpty())
    m_.definirTexte(nom, FormatMontant(Montant()));
  else if (const std::optional<Montant> v = LireMontantChamp(t))
    m_.definirTexte(nom, FormatMontant(*v));
  DETCCAM_MAJwork(i, premiereligneCCAM_ + i, false, false);
}

// An empty amount stays empty, unlike an empty unit price, because DETCCAM_MAJwork must see it
// empty to drop mark 1. Unreadable text is tried again with the separator converted, and kept in
// that form if it still fails.
void ControleurDetailCCAM::mtccamLostFocus(int i) {
  const QString nom = N("mtccam", i);
  const QString t = m_.c(nom).texte;
  if (!t.isEmpty() && !LireMontantChamp(t)) {
    const QString c = ConvertitSeparateurDecimal(t);
    const std::optional<Montant> v = LireMontantChamp(c);
    m_.definirTexte(nom, v ? FormatMontant(*v) : c);
  } else if (const std::optional<Montant> v = LireMontantChamp(t)) {
    m_.definirTexte(nom, FormatMontant(*v));
  }
  DETCCAM_MAJwork(i, premiereligneCCAM_ + i, false, false);
}

// Qualifier G sets the amount to zero and keeps the previous one in the line; leaving G puts it
// back, or the base if the kept amount is zero. The old qualifier is read from the work line, so
// DETCCAM_MAJwork, which overwrites it, must come last.
void ControleurDetailCCAM::qdccamChange(int i) {
  const int w = premiereligneCCAM_ + i;
  if (affichageCCAMencours_ || majEnCours_ || w < 1 || w > detail().lignesCCAM.size()) return;
  const QString nouveau = m_.c(N("qdccam", i)).texte;
  lignetravailCCAM& l = ligneW(w);
  if (nouveau == QLatin1String("G")) {
    l.montantavantgratuit = l.montantpaye;
    l.donneeforcee[1] = true;
    m_.definirTexte(N("mtccam", i), FormatMontant(Montant()));
  } else if (l.qualifdep == QLatin1String("G")) {
    const Montant rendu = l.montantavantgratuit == Montant() ? l.baseremb : l.montantavantgratuit;
    m_.definirTexte(N("mtccam", i), FormatMontant(rendu));
    // With a base of 25.00, a kept amount of 30.00 stays marked as forced, while 25.00 clears the
    // mark and the amount follows the base again.
    l.donneeforcee[1] = rendu != l.baseremb;
  }
  DETCCAM_MAJwork(i, w, true, false);
}

// Compares the new code with the one held before typing to decide whether the rate becomes forced
// (mark 0) and whether to ask about it. Going from 0 to 3 or from 3 to 0 does neither.
void ControleurDetailCCAM::just1Change(int i) {
  const int w = premiereligneCCAM_ + i;
  const QString O = valeurAvantSaisie_, Nv = m_.c(N("just1", i)).texte;
  // An emptied field (Delete before the new code is typed) asks nothing and
  // marks nothing: the question comes once, with the code typed next.
  if (!affichageCCAMencours_ && Nv != O && !Nv.isEmpty() && w >= 1 && w <= detail().lignesCCAM.size()) {
    // Only a Yes writes the rate, in the work line and on screen; after a No the mark already set
    // remains. The amount is built from hundredths, so 80 becomes 8000, that is 80.00.
    auto question = [&](int taux) {
      const QString q = L("Forçage exonération ticket modérateur : voulez-vous forcer le taux de remboursement à %1%?")
                            .arg(taux);
      if (ctx_.dialogues.message(QStringLiteral("Velorand"), q, Dialogues::Icone::Question,
                                 Dialogues::Boutons::OuiNon) != Dialogues::Oui)
        return;
      ligneW(w).tauxremb = static_cast<qint16>(taux);
      m_.definirTexte(N("tauxrccam", i), FormatMontant(Montant::DepuisCentimes(qint64{taux} * 100)));
    };
    if (O == QLatin1String("0")) {
      if (Nv != QLatin1String("3")) {
        ligneW(w).donneeforcee[0] = true;
        question(Nv == QLatin1String("9") ? 80 : 100);
      }
    } else if (O == QLatin1String("3")) {
      if (Nv != QLatin1String("0")) ligneW(w).donneeforcee[0] = true;
    } else {
      ligneW(w).donneeforcee[0] = true;
      // The rate shows with the user's separator: read it as an amount.
      const std::optional<Montant> taux = LireMontantChamp(m_.c(N("tauxrccam", i)).texte);
      if (taux && *taux == Montant::DepuisCentimes(10000) && Nv == QLatin1String("0")) question(70);
    }
  }
  DETCCAM_MAJwork(i, w, true, false);
  if (w >= 1 && w <= detail().lignesCCAM.size()) calculerTaux(w);
}

void ControleurDetailCCAM::epdateChange(int i) {
  const QString nom = N("epdateccam", i);
  const QString t = FormateDateSaisie(m_.c(nom).texte);
  m_.definirTexte(nom, t);
  colorer(nom, !LireDateSaisie(t).isValid());
}

// Code 2 may halve the amount, and codes 1, 2, 4 and 5 may price a row still at zero when some
// line of the grid holds a local act. The results go to the screen fields, which the closing
// DETCCAM_MAJwork reads back.
void ControleurDetailCCAM::caccamChange(int i) {
  const int w = premiereligneCCAM_ + i;
  const QString code = m_.c(N("caccam", i)).texte;
  const QString pu = N("puccam", i), mt = N("mtccam", i), br = N("brccam", i);
  // Not while the grid is rewritten: a scroll would halve or reprice a line
  // again each time its code reaches a row.
  if (!ctx_.actes.chargementencours && !affichageCCAMencours_ && w >= 1 && w <= detail().lignesCCAM.size()) {
    const long demande = LireEntier(ctx_.fichierinilocal, "general", "demandeprixassoc", 0);
    const long force = LireEntier(ctx_.fichierinilocal, "general", "forceprixassoc", 0);
    if ((demande != 0 || force != 0) && code == QLatin1String("2")) {
      // Both boxes read as whole amounts, either separator: a decimal comma
      // cutting 25,50 to 25 would hide a second act's price.
      const std::optional<Montant> prix = LireMontantChamp(m_.c(pu).texte),
                                   montant = LireMontantChamp(m_.c(mt).texte);
      // Half is proposed only when the amount exceeds a non-zero unit price: 20.00 and 50.00 give
      // 25.00. With forceprixassoc set it is written without asking, even if demandeprixassoc is
      // set too.
      if (prix && montant && *prix > Montant() && *prix < *montant) {
        const QString proposition = FormatMontant(Montant::ArrondiMontant(montant->valeur() * Decimal(5, 1)));
        if (force != 0) {
          m_.definirTexte(mt, proposition);
        } else {
          const std::optional<QString> reponse =
              fenetres_->SaisirTexte(L("Détail CCAM"), L("Montant facturé pour acte"), proposition);
          // Cancelling the box empties the amount; unless the local pricing below refills it,
          // DETCCAM_MAJwork then drops its forced mark.
          m_.definirTexte(mt, reponse.value_or(QString()));
        }
      }
    }
    static const QStringList prixes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                    QStringLiteral("5")};
    if (prixes.contains(code)) {
      const QDate date = LireDateSaisie(copie_.ligne.datesaisie);
      bool local = false;
      for (const lignetravailCCAM& l : detail().lignesCCAM)
        local = local || (!CCAM_ActeExisteSRT(ctx_, date, l.presta) && CCAM_ActeExisteLocal(ctx_, l.presta));
      const std::optional<Montant> prix = LireMontantChamp(m_.c(pu).texte);
      // A non-zero amount or base blocks the pricing, so existing values are not overwritten.
      // Empty and unreadable boxes count as zero.
      const bool zero = LireMontantChamp(m_.c(mt).texte).value_or(Montant()) == Montant() &&
                        LireMontantChamp(m_.c(br).texte).value_or(Montant()) == Montant();
      // An empty or unreadable unit price prices nothing: the fields stay.
      if (local && zero && prix) {
        const QString acte = m_.c(N("ccam", i)).texte, act = m_.c(N("act", i)).texte, ph = m_.c(N("ph", i)).texte;
        const bool ref = CCAM_ActeExisteSRT(ctx_, date, acte);
        Montant total;
        Montant s;
        if (ref && !m_.c(N("RE", i)).texte.trimmed().isEmpty() &&
            CCAM_SupplementCabinetApplicable(ctx_, acte, act, ph, date, s))
          total = total + s;
        if (ref && !m_.c(N("SC", i)).texte.trimmed().isEmpty()) {
          const Montant sup = CCAM_SupplementCabinetSRT(ctx_, acte, act, ph, date);
          if (sup > Montant() && !CTRLCCAM_ActeHorsCabinet()) total = total + sup;
        }
        // A price of 20.00 with 5.00 of supplements gives 25.00, or 12.50 under code 2. Both marks
        // are set so that DETCCAM_MAJwork keeps the two values as typed ones.
        Montant valeur = *prix + total;
        if (code == QLatin1String("2")) valeur = Montant::ArrondiMontant(valeur.valeur() * Decimal(5, 1));
        m_.definirTexte(mt, FormatMontant(valeur));
        m_.definirTexte(br, FormatMontant(valeur));
        ligneW(w).donneeforcee[1] = ligneW(w).donneeforcee[2] = true;
      }
    }
  }
  DETCCAM_MAJwork(i, w, true, false);
}

// Ticking needs a code of 1, 2 or 3 for the care date; with benec at 0 or no codeALD callback the
// code stays empty and is refused. A refusal unticks the box and returns before anything is stored
// or repriced.
void ControleurDetailCCAM::aldClick() {
  if (remplissageEnCours_) return;
  sheet::lignesaisie& l = ctx_.feuille.saisiefse.at(static_cast<std::size_t>(detail().lignesaisiedetail));
  if (m_.estCoche(QStringLiteral("ald"))) {
    QString code;
    if (ctx_.cartes.benec != 0 && ouverture_.codeALD) code = ouverture_.codeALD(LireDateSaisie(l.datesaisie));
    if (code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3")) {
      l.wald = QStringLiteral("O");
    } else {
      ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Pas de droits ALD"), Dialogues::Icone::Information);
      m_.definirValeur(QStringLiteral("ald"), 0);
      return;
    }
  } else {
    l.wald = QStringLiteral("N");
  }
  // Only the rows the grid has: a line below them has no fields to store.
  for (int e = 0; e <= detail().lignesCCAM.size() && e < m_.rangeesCCAM(); ++e)
    DETCCAM_MAJwork(e, premiereligneCCAM_ + e, true, false);
  TarifierToutNGAP();
}

}  // namespace velorand::acts
