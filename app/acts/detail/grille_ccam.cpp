// The CCAM grid of the detailed entry: its scroll bar, the display of the
// work lines, the keyboard moves, and the handlers of the act code, the
// row menu and the copy of the association code.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/garde.h"
#include "acts/detail/texte_detail.h"

#include "acts/actes_locaux.h"
#include "acts/lookups_srt.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/touches_saisie.h"

namespace velorand::acts {

namespace {

// The placeholder that marks the add row's empty code box. ccamGotFocus removes it, ccamLostFocus
// puts it back, and both ccamChange and ccamLostFocus test for it so that it is not looked up as
// an act code.
const QString Ajout = QStringLiteral("(Ajout)");


// The columns that the Delete key empties as a whole in ToucheBas. Code, amount, tooth and date
// columns are absent, so Delete does not wipe them there.
bool Vide(const QString& colonne) {
  static const QStringList vides{QStringLiteral("SC"),    QStringLiteral("act"),    QStringLiteral("ph"),
                                 QStringLiteral("just1"), QStringLiteral("qdccam"), QStringLiteral("epccam"),
                                 QStringLiteral("caccam")};
  return vides.contains(colonne);
}

constexpr int ToucheMoinsPave = 109, ToucheSuppr = 46, FlecheBas = 40, ToucheHaut = 38, PageBas = 34, PageHaut = 33;

}  // namespace

// Returns no value for empty or unreadable text, so a caller can tell "nothing usable" from an
// amount of zero. Spaces are dropped and a comma is read as the decimal point: "1 234,5" becomes
// "1234.5", then goes through ArrondiMontant.
std::optional<Montant> LireMontantChamp(const QString& texte) {
  QString t = texte.trimmed();
  t.remove(u' ');
  if (t.isEmpty()) return std::nullopt;
  t.replace(u',', u'.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || t.contains(u'e', Qt::CaseInsensitive) || t.contains(QLatin1String("inf"), Qt::CaseInsensitive) ||
      t.contains(QLatin1String("nan"), Qt::CaseInsensitive))
    return std::nullopt;
  return ArrondiMontant(v);
}

QString FormatMontant(const Montant& m) { return m.texteEcran(); }

// At least one row is generated, even for a count of zero or less, so that the grid can still
// offer its add row.
void ControleurDetailCCAM::definirRangeesCCAM(int n) { m_.genererRangeesCCAM(std::max(1, n)); }

void ControleurDetailCCAM::DETCCAM_AfficherScrollbar() {
  const int lignes = static_cast<int>(detail().lignesCCAM.size()), rangees = m_.rangeesCCAM();
  ModeleDetailCCAM::Defilement& d = m_.defilementCCAM;
  // The bar appears as soon as the lines fill all the rows, because the add row then no longer
  // fits: 8 lines in 8 rows need it, 7 do not.
  d.visible = lignes >= rangees;
  d.minimum = 1;
  const int max = lignes - rangees + 2;
  // When the lines leave several rows free the computed maximum is not positive, and the line
  // count replaces it: 3 lines in 8 rows give -3, hence 3. With no line it is 0, which is below
  // the minimum.
  d.maximum = max > 0 ? max : lignes;
}

// Redraws the grid from a 1-based line: filled rows first, then one add row if a row is left, then
// hidden rows. premiereligneCCAM_ is set before any box is written, because the Change handlers
// wired in brancherGrille add it to their row to find the line to update.
void ControleurDetailCCAM::DETCCAM_AffichageDetail(int premiereligne) {
  Garde affichage(affichageCCAMencours_);
  m_.defilementCCAM.valeur = premiereligne;
  premiereligneCCAM_ = premiereligne;
  if (!ouverture_.gestionCCAM) return;
  const int lignes = static_cast<int>(detail().lignesCCAM.size()), rangees = m_.rangeesCCAM();
  // r outlives the loop: it ends as the number of filled rows, which is also the index of the
  // first free one.
  int r = 0;
  for (; r < rangees && premiereligne + r <= lignes; ++r) {
    const lignetravailCCAM& l = ligneW(premiereligne + r);
    for (const QString& c : ColonnesCCAM()) m_.montrer(Indice(c.toLatin1().constData(), r), true);
    m_.montrer(N("plusccam", r), true);
    m_.definirRouge(N("plusccam", r), l.donneeforcee[4]);
    auto ecrire = [&](const char* c, const QString& t) { m_.definirTexte(N(c, r), t); };
    ecrire("RE", l.remboursementexceptionnelCCAM);
    ecrire("SC", l.supplementchargeCCAM.trimmed());
    ecrire("ccam", l.presta.trimmed());
    ecrire("act", l.activiteCCAM.trimmed());
    ecrire("ph", l.phasetraitementCCAM.trimmed());
    ecrire("dentccam", l.detaildent.trimmed());
    m_.definirBulle(N("dentccam", r), l.detaildent.trimmed());
    for (int k = 1; k <= 4; ++k)
      m_.definirTexte(Indice(QStringLiteral("mod%1").arg(k).toLatin1().constData(), r),
                      l.modCCAM.modAMO[static_cast<std::size_t>(k)].trimmed());
    ecrire("just1", l.codjustifCCAM.trimmed());
    ecrire("qdccam", l.qualifdep.trimmed());
    ecrire("puccam", FormatMontant(l.prixunitaire));
    ecrire("mtccam", FormatMontant(l.montantpaye));
    ecrire("epccam", l.ep.trimmed());
    ecrire("epdateccam", l.datep.trimmed());
    ecrire("brccam", FormatMontant(l.baseremb));
    // The rate is a plain number shown through the amount format, so it is first turned into
    // hundredths: 70 becomes 7000 hundredths, an amount of 70. The widening to 64 bits comes
    // before the multiplication.
    ecrire("tauxrccam", FormatMontant(Montant::DepuisCentimes(qint64{l.tauxremb} * 100)));
    ecrire("crccam", l.regroupementCCAM.trimmed());
    ecrire("caccam", l.associationCCAM.trimmed());
    DETCCAM_ControleLigneSaisie(r, false);
    m_.definirBulle(N("ccam", r), CCAM_LibelleSRT(ctx_, true, m_.c(N("ccam", r)).texte));
    for (const QString& c : ColonnesCCAM()) {
      const QString nom = Indice(c.toLatin1().constData(), r);
      // On an existing line the act code is locked, since only the add row creates acts, as are
      // the rate and crccam. The add row below reverses this: its code is the one box left open.
      m_.verrouiller(nom, c == QLatin1String("ccam") || c == QLatin1String("tauxrccam") || c == QLatin1String("crccam"));
      m_.definirArretTab(nom, true);
    }
  }
  // -1 means that no row is free. The comparisons of a row with rangeeajoutCCAM_ then fail for
  // each real row, so no box is taken for the add row.
  rangeeajoutCCAM_ = -1;
  if (r < rangees) {
    rangeeajoutCCAM_ = r;
    for (const QString& c : ColonnesCCAM()) {
      const QString nom = Indice(c.toLatin1().constData(), r);
      const bool code = c == QLatin1String("ccam");
      m_.verrouiller(nom, !code);
      m_.definirArretTab(nom, code);
      m_.montrer(nom, code);
    }
    m_.montrer(N("plusccam", r), false);
    // The row may have shown a real line before a scroll or a deletion, so the hidden boxes are
    // cleared too and not only the code.
    for (const QString& c : ColonnesCCAM()) {
      const QString nom = Indice(c.toLatin1().constData(), r);
      m_.definirTexte(nom, c == QLatin1String("RE")     ? sheet::Blancs(1)
                           : c == QLatin1String("ccam") ? Ajout
                                                        : QString());
    }
    // A refused code may have left this box red, and the placeholder must not inherit that colour.
    m_.definirRouge(N("ccam", r), false);
    m_.definirBulle(N("ccam", r), L("Saisissez un acte CCAM et appuyez sur la touche TABULATION ou sélectionnez-le "
                                    "dans la partie 'Recherche des actes CCAM'"));
    for (int s = r + 1; s < rangees; ++s) {
      for (const QString& c : ColonnesCCAM()) m_.montrer(Indice(c.toLatin1().constData(), s), false);
      m_.montrer(N("plusccam", s), false);
    }
  }
}

void ControleurDetailCCAM::focaliser(const QString& nom) {
  m_.donnerFocus(nom);
  m_.selectionner(nom, 0, 0);
}

// Moves the focus or scrolls for one key press. ind enters as the current row and leaves as the
// row aimed at, even when the focus stays put: going up from row 0 leaves -1. Keys without a case
// change nothing.
void ControleurDetailCCAM::DETCCAM_Deplacement(const QString& colonne, int& ind, int touche) {
  const QByteArray col = colonne.toLatin1();
  auto champ = [&](int i) { return Indice(col.constData(), i); };
  const int r = ind, F = premiereligneCCAM_, lignes = static_cast<int>(detail().lignesCCAM.size());
  ModeleDetailCCAM::Defilement& d = m_.defilementCCAM;
  switch (touche) {
    // The page keys scroll by a single line within the limits of the bar and do not touch the
    // focus.
    case PageBas:
      if (d.valeur < d.maximum) DETCCAM_AffichageDetail(d.valeur + 1);
      return;
    case PageHaut:
      if (d.valeur > d.minimum) DETCCAM_AffichageDetail(d.valeur - 1);
      return;
    case FlecheBas: {
      if (r == rangeeajoutCCAM_) return;
      ind = r + 1;
      // Visibility is tested in the same column. The add row shows its code box alone, so coming
      // down in another column finds nothing there and goes on to the scrolling below.
      if (r + 1 < m_.rangeesCCAM() && m_.c(champ(r + 1)).visible) {
        focaliser(champ(r + 1));
        return;
      }
      if (F + r > lignes) return;
      // The limits are refreshed first because the next test reads the maximum, which the redraw
      // itself does not recompute.
      DETCCAM_AfficherScrollbar();
      if (F + 1 > d.maximum) return;
      DETCCAM_AffichageDetail(F + 1);
      if (m_.c(champ(r)).visible) {
        focaliser(champ(r));
        if (r == rangeeajoutCCAM_) m_.definirTexte(champ(r), QString());
      } else if (r >= 1) {
        focaliser(champ(r - 1));
      }
      return;
    }
    case ToucheHaut:
      ind = r - 1;
      if (r - 1 < 0) {
        if (F == 1) return;
        DETCCAM_AfficherScrollbar();
        DETCCAM_AffichageDetail(F - 1);
        return;
      }
      if (m_.c(champ(r - 1)).visible) focaliser(champ(r - 1));
      return;
    default:
      return;
  }
}

// Handles a key press for both grids. moinsPave_ is rewritten at each key in a date column, so it
// tells whether the latest one was the keypad minus. Unit price boxes ignore these keys, and NGAP
// dates stop before the Delete and movement steps.
void ControleurDetailCCAM::ToucheBas(const QString& colonne, int rangee, int touche) {
  const QString nom = Indice(colonne.toLatin1().constData(), rangee);
  if (colonne == QLatin1String("puccam")) return;
  if (colonne == QLatin1String("epdate")) {  // an NGAP row's date: the keypad minus only
    moinsPave_ = touche == ToucheMoinsPave;
    return;
  }
  if (colonne == QLatin1String("epdateccam")) moinsPave_ = touche == ToucheMoinsPave;
  if (touche == ToucheSuppr && Vide(colonne)) m_.definirTexte(nom, QString());
  int ind = rangee;
  DETCCAM_Deplacement(colonne, ind, touche);
}

// Looks in the SRT table at the care date, then among the local acts. Without a valid care date no
// code counts as known, not even a local one.
bool ControleurDetailCCAM::acteConnu(const QString& code) {
  const QDate date = dateSoin();
  if (!date.isValid()) return false;
  return CCAM_ActeExisteSRT(ctx_, date, code) || CCAM_ActeExisteLocal(ctx_, code);
}

// Only the placeholder is removed. A refused code left in the add row stays, so it can be
// corrected instead of typed again.
void ControleurDetailCCAM::ccamGotFocus(int i) {
  if (i == rangeeajoutCCAM_ && m_.c(N("ccam", i)).texte == Ajout) m_.definirTexte(N("ccam", i), QString());
}

void ControleurDetailCCAM::ccamChange(int i) {
  const QString t = m_.c(N("ccam", i)).texte;
  if (i == rangeeajoutCCAM_ && (t == Ajout || t.isEmpty())) return;
  colorer(N("ccam", i), !acteConnu(t.trimmed()));
}

// Turns the code typed in the add row into a new line when the focus leaves. Other rows return at
// once. Without a valid care date the code cannot be looked up, so it stays in place, red.
void ControleurDetailCCAM::ccamLostFocus(int i) {
  if (i != rangeeajoutCCAM_) return;
  const QString code = m_.c(N("ccam", i)).texte.trimmed().toUpper();
  // The typed text is already in upper case here, so the placeholder has to be raised too before
  // comparing.
  if (code.isEmpty() || code == Ajout.toUpper()) {
    m_.definirTexte(N("ccam", i), Ajout);
    colorer(N("ccam", i), false);
    return;
  }
  const QDate date = dateSoin();
  if (!date.isValid()) {
    colorer(N("ccam", i), true);
    return;
  }
  bool inconnu = false;
  if (CCAM_ActeExisteSRT(ctx_, date, code)) {
    DETCCAM_AjouterPrestationManuel(code, std::nullopt, activiteDefaut_, phaseDefaut_, inconnu);
    // From the fields after the grid the focus comes back to the new add row.
    static const QStringList apres{QStringLiteral("NoFINESS"), QStringLiteral("ald"), QStringLiteral("radionbis"),
                                   QStringLiteral("IdFiliere")};
    // Adding the act redraws the grid, so the add row is read again instead of reusing i. It may
    // be -1 when the rows are full, and then there is no box to focus.
    if (rangeeajoutCCAM_ >= 0 && apres.contains(ModeleFormulaire::Tableau(m_.focus()).first))
      m_.donnerFocus(N("ccam", rangeeajoutCCAM_));
  } else if (CCAM_ActeExisteLocal(ctx_, code)) {
    inconnu = true;
    DETCCAM_AjouterPrestationManuel(code, CCAM_PrixUnitaireActe(ctx_, code), activiteDefaut_, phaseDefaut_, inconnu);
  } else {
    // An unknown code stays in the add row, red.
    colorer(N("ccam", i), true);
  }
}

ControleurDetailCCAM::EtatMenuActe ControleurDetailCCAM::MenuActe(int rangee) const {
  EtatMenuActe e;
  const int w = premiereligneCCAM_ + rangee;
  if (rangee == rangeeajoutCCAM_ || w < 1 || w > ctx_.actes.saisiedetail.lignesCCAM.size()) return e;
  // Only a line added in this window may be removed; the detail needs a code
  // known at a care date.
  const lignetravailCCAM& l = ctx_.actes.saisiedetail.lignesCCAM.at(w - 1);
  // acteConnu is not declared const although this method is, hence the cast; its body assigns no
  // member.
  const bool connu = const_cast<ControleurDetailCCAM*>(this)->acteConnu(l.presta.trimmed());
  e.detail = connu;
  e.supprimer = connu && l.numprest == 0;
  return e;
}

void ControleurDetailCCAM::CCAM_mnuActe_SupprimerActe(int rangee) {
  if (!MenuActe(rangee).supprimer) return;
  const int w = premiereligneCCAM_ + rangee;
  detail().lignesCCAM.removeAt(w - 1);
  // The bar is recomputed before the redraw, because the starting line is checked against the new
  // maximum.
  DETCCAM_AfficherScrollbar();
  int premiere = w > premiereligneCCAM_ ? premiereligneCCAM_ : 1;
  if (premiere > std::max(1, m_.defilementCCAM.maximum)) premiere = std::max(1, m_.defilementCCAM.maximum);
  DETCCAM_AffichageDetail(premiere);
}

void ControleurDetailCCAM::CCAM_mnuActe_AfficherDetail(int rangee) {
  if (!MenuActe(rangee).detail) return;
  const QDate d = dateSoin().isValid() ? dateSoin() : QDate::currentDate();
  fenetres_->AfficherDetailActe(ctx_, ligneW(premiereligneCCAM_ + rangee).presta, activiteDefaut_, phaseDefaut_,
                                QString::number(ctx_.cartes.praticien.caissepraticien).trimmed(), d);
}

// Copies the association code of the first visible row to all the lines, including those scrolled
// out of sight. Nothing is copied when row 0 is the add row, since its box belongs to no line.
void ControleurDetailCCAM::btnRecopAssoc() {
  if (detail().lignesCCAM.isEmpty() || rangeeajoutCCAM_ == 0) return;
  const QString code = m_.c(N("caccam", 0)).texte;
  // One character is kept whatever was typed: an empty box gives a blank and "12" gives "1".
  const QString fixe = (code + sheet::Blancs(1)).left(1);
  for (lignetravailCCAM& l : detail().lignesCCAM) l.associationCCAM = fixe;
  DETCCAM_MAJwork(0, premiereligneCCAM_, true, false);
  DETCCAM_AffichageDetail(premiereligneCCAM_);
}

void ControleurDetailCCAM::brancherGrille() {
  auto rangee = [](const QString& nom) { return ModeleFormulaire::Tableau(nom).second; };
  // Builds a handler that stores one row into its line. It captures this, so premiereligneCCAM_ is
  // read when the event fires and the line stays right after a scroll.
  auto maj = [this, rangee](bool global, bool sans) {
    return [=, this](const QString& nom) {
      const int r = rangee(nom);
      DETCCAM_MAJwork(r, premiereligneCCAM_ + r, global, sans);
    };
  };
  m_.brancher(QStringLiteral("ccam"), Evenement::GotFocus, [this, rangee](const QString& n) { ccamGotFocus(rangee(n)); });
  m_.brancher(QStringLiteral("ccam"), Evenement::Change, [this, rangee](const QString& n) { ccamChange(rangee(n)); });
  m_.brancher(QStringLiteral("ccam"), Evenement::LostFocus, [this, rangee](const QString& n) { ccamLostFocus(rangee(n)); });
  for (const char* c : {"mod1", "mod2", "mod3", "mod4", "ph", "RE", "SC", "act"})
    m_.brancher(QString::fromLatin1(c), Evenement::Change, maj(true, false));
  m_.brancher(QStringLiteral("caccam"), Evenement::Change, [this, rangee](const QString& n) { caccamChange(rangee(n)); });
  m_.brancher(QStringLiteral("tauxrccam"), Evenement::LostFocus, maj(true, false));
  m_.brancher(QStringLiteral("brccam"), Evenement::LostFocus, [this, rangee](const QString& n) {
    const int r = rangee(n);
    auto formater = [this](const QString& nom) {
      if (const std::optional<Montant> v = LireMontantChamp(m_.c(nom).texte)) m_.definirTexte(nom, FormatMontant(*v));
    };
    // The box is put in amount format before the row is stored, then both amounts are formatted
    // again from whatever text they hold after the update. Text that cannot be read as an amount
    // is left as typed.
    formater(n);
    DETCCAM_MAJwork(r, premiereligneCCAM_ + r, true, false);
    formater(N("mtccam", r));
    formater(N("brccam", r));
  });
  m_.brancher(QStringLiteral("dentccam"), Evenement::Change, [this](const QString& n) { m_.definirBulle(n, m_.c(n).texte); });
  m_.brancher(QStringLiteral("crccam"), Evenement::Change, maj(false, false));
  m_.brancher(QStringLiteral("dentccam"), Evenement::LostFocus, maj(false, true));
  m_.brancher(QStringLiteral("epccam"), Evenement::Change, [this, rangee](const QString& n) {
    const int r = rangee(n);
    DETCCAM_MAJwork(r, premiereligneCCAM_ + r, false, true);
    // An agreement date makes no sense without an accepted code. The red mark is read after the
    // update, so one set by that step counts too.
    if (m_.c(n).texte.isEmpty() || m_.c(n).rouge) m_.definirTexte(N("epdateccam", r), QString());
  });
  m_.brancher(QStringLiteral("epdateccam"), Evenement::GotFocus, [this](const QString& n) {
    m_.selectionner(n, 0, static_cast<int>(m_.c(n).texte.size()));
  });
  m_.brancher(QStringLiteral("epdateccam"), Evenement::LostFocus, [this, rangee](const QString& n) {
    const int r = rangee(n);
    // A date typed beside an empty code is dropped before the row is stored, so it does not reach
    // the line.
    if (m_.c(N("epccam", r)).texte.trimmed().isEmpty()) m_.definirTexte(n, QString());
    DETCCAM_MAJwork(r, premiereligneCCAM_ + r, false, true);
  });
  m_.brancher(QStringLiteral("epdateccam"), Evenement::Change, [this, rangee](const QString& n) { epdateChange(rangee(n)); });
  m_.brancher(QStringLiteral("qdccam"), Evenement::Change, [this, rangee](const QString& n) { qdccamChange(rangee(n)); });
  m_.brancher(QStringLiteral("just1"), Evenement::Change, [this, rangee](const QString& n) { just1Change(rangee(n)); });
  m_.brancher(QStringLiteral("just1"), Evenement::GotFocus, [this](const QString& n) { valeurAvantSaisie_ = m_.c(n).texte; });
  m_.brancher(QStringLiteral("puccam"), Evenement::LostFocus, [this, rangee](const QString& n) { puccamLostFocus(rangee(n)); });
  m_.brancher(QStringLiteral("mtccam"), Evenement::LostFocus, [this, rangee](const QString& n) { mtccamLostFocus(rangee(n)); });
  // These boxes open with their first character selected, so that a key typed replaces it.
  for (const char* c : {"RE", "mod1", "mod2", "mod3", "mod4"})
    m_.brancher(QString::fromLatin1(c), Evenement::GotFocus, [this](const QString& n) { m_.selectionner(n, 0, 1); });
  m_.brancher(QStringLiteral("plusccam"), Evenement::Click, [this, rangee](const QString& n) {
    const int r = rangee(n), w = premiereligneCCAM_ + r;
    if (w < 1 || w > detail().lignesCCAM.size()) return;
    fenetres_->InfosCompPrestaCCAM(ctx_, w);
    // The window just shown receives the line number and may change the forced values, so the mark
    // is read again from the line.
    m_.definirRouge(n, ligneW(w).donneeforcee[4]);
  });
  for (const char* c : {"RE", "SC", "act", "ph", "mod1", "mod2", "mod3", "mod4", "just1", "qdccam", "epccam", "caccam",
                        "crccam"}) {
    const bool droite = QLatin1String(c) == QLatin1String("caccam") || QLatin1String(c) == QLatin1String("crccam");
    m_.brancher(QString::fromLatin1(c), Evenement::Click, [this, rangee, droite](const QString& n) {
      const int r = rangee(n);
      DET_AfficherListeChoix(m_.c(N("ccam", r)).texte, m_.c(N("act", r)).texte, n, r, droite);
    });
    m_.brancher(QString::fromLatin1(c), Evenement::LostFocus, [this](const QString&) { DET_CacherListeChoix(); });
  }
}

}  // namespace velorand::acts
