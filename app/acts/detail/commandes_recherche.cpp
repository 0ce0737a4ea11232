// The commands of one row of the CCAM search list: its popup menu, keys,
// double click and tooltips, and the practitioner's personal acts they keep
// in CCAM_Praticien. A command acts on the act of the current row (its code
// and amount, with the entry's default activity and phase); a row holding no
// act (the header, the hint row) offers none.
#include "acts/detail/liste_recherche.h"

#include "acts/detail/controleur_detail.h"
#include "acts/detail/texte_detail.h"
#include "acts/lookups_srt.h"
#include "acts/personnels/tables_praticien.h"
#include "common/contexte.h"
#include "data/bases.h"

#include <QRegularExpression>

#include <algorithm>

namespace velorand::acts {

namespace {

// The number the answer begins with, blanks skipped, either separator
// ("14,00 €" gives 14.00); none when it begins with no digit.
std::optional<Montant> MontantEnTete(QString t) {
  // The comma becomes a point and spaces go before the match, so "1 234,50 €" is read as 1234.50.
  t.replace(u',', u'.');
  t.remove(u' ');
  // Whatever follows the number is ignored. A sign is accepted here, so "-5" comes back as -5 and
  // it is up to ModifierMontant to refuse it.
  static const QRegularExpression nombre(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const QRegularExpressionMatch m = nombre.match(t);
  if (!m.hasMatch()) return std::nullopt;
  return LireMontantChamp(m.captured(0));
}

}  // namespace

// Column 3 holds the code and column 8 the amount. The result has its own copy of both, so a
// command can go on using it after the list has been reloaded or the current row has moved.
std::optional<ListeRechercheCCAM::ActeLigne> ListeRechercheCCAM::acteCourant() const {
  const int l = g_.ligne;
  if (l < 1 || l > nbLignes_) return std::nullopt;
  const QString code = g_.texte(l, 3).trimmed();
  const auto montant = LireMontantChamp(g_.texte(l, 8));
  if (code.isEmpty() || !montant) return std::nullopt;
  return ActeLigne{code, *montant};
}

// Without a code the activity and phase are passed empty too; the entry's defaults go only with a
// given act.
void ListeRechercheCCAM::recharger(const QString& code, Montant montant) {
  RECH_ChargerListeRecherche(code, montant, code.isEmpty() ? QString() : c_.activiteDefaut(),
                             code.isEmpty() ? QString() : c_.phaseDefaut());
}

void ListeRechercheCCAM::AjouterFacture() {
  if (const auto a = acteCourant()) {
    bool inconnu = false;
    c_.DETCCAM_AjouterPrestationManuel(a->code, a->montant, c_.activiteDefaut(), c_.phaseDefaut(), inconnu);
  }
  // The row is reset and announced whether or not an act was added, so the list ends in the same
  // state on a header row.
  resetLigne();
  dire();
}

void ListeRechercheCCAM::AfficherDetail() {
  if (const auto a = acteCourant()) {
    // A care date that does not read as a date: the act as it is today.
    const QDate d = dateSoin().isValid() ? dateSoin() : QDate::currentDate();
    c_.fenetres().AfficherDetailActe(ctx_, a->code, c_.activiteDefaut(), c_.phaseDefaut(),
                                     QString::number(ctx_.cartes.praticien.caissepraticien).trimmed(), d);
  }
  resetLigne();
  dire();
}

void ListeRechercheCCAM::AjouterPerso() {
  const auto a = acteCourant();
  if (!a) {
    resetLigne();
    return dire();
  }
  // The row number is kept now because the mark is set after the database work, and g_.ligne is
  // shared by the whole list.
  const int l = g_.ligne;
  // Both labels are looked up before the transaction opens, which leaves only the search and the
  // write inside it.
  const QString court = CCAM_LibelleSRT(ctx_, false, a->code), libelleLong = CCAM_LibelleSRT(ctx_, true, a->code);
  data::BasesDonnees& b = *ctx_.bases;
  const qint32 idps = ctx_.cartes.praticien.idpscourant;
  b.enTransaction(
      [&] {
        // A record for the same practitioner, code, amount, activity and phase is only flagged as
        // personal, so its other fields are kept and no second one is added.
        if (auto present = TrouverActePraticien(b, {idps, a->code, a->montant, c_.activiteDefaut(), c_.phaseDefaut()})) {
          present->acteperso = true;
          ModifierActePraticien(b, *present);
        } else {
          AjouterActePraticien(
              b, {0, idps, a->code, c_.activiteDefaut(), c_.phaseDefaut(), court, libelleLong, a->montant, true, 0});
        }
      },
      {QStringLiteral("ccam")});
  // The "+" in column 1 is what listrech_Click and SupprimerFrequent read to tell a personal act.
  // It is set on the row directly, without reloading the list.
  marquer(l, 1, QStringLiteral("+"), VertListe);
  resetLigne();
  dire();
}

void ListeRechercheCCAM::ModifierMontant() {
  const auto a = acteCourant();
  data::BasesDonnees& b = *ctx_.bases;
  const qint32 idps = ctx_.cartes.praticien.idpscourant;
  std::optional<ActePraticien> ligne;
  // The amount is part of the search key: the same act held at two amounts is two records, and the
  // one shown on the row is the one changed.
  if (a) ligne = TrouverActePraticien(b, {idps, a->code, a->montant, c_.activiteDefaut(), c_.phaseDefaut()});
  // Past this test both a and ligne hold a value, since the record is searched only when the row
  // has an act.
  if (!ligne) {
    resetDerniereColonne();
    return dire();
  }
  const auto reponse = c_.fenetres().SaisirTexte(
      kTitre, L("Indiquez votre montant personnel en Euros pour l'acte '%1' : ").arg(a->code), FormatMontant(ligne->montant));
  if (!reponse || reponse->trimmed().isEmpty()) {
    resetDerniereColonne();
    return dire();
  }
  // A personal amount must be positive: no answer stores 0.
  const auto nouveau = MontantEnTete(*reponse);
  if (!nouveau || *nouveau <= Montant()) {
    ctx_.dialogues.message(kTitre,
                           L("« %1 » n'est pas un montant valable pour l'acte %2 : indiquez un nombre positif en euros. "
                             "Le montant personnel n'est pas modifié.")
                               .arg(reponse->trimmed(), a->code),
                           Dialogues::Icone::Exclamation);
    resetDerniereColonne();
    return dire();
  }
  bool modifie = false;
  // This must be worked out before the amount is overwritten, as it compares the old amount with
  // the reference price. With 25.00 stored, 25.00 in the reference and 30.00 typed, the record
  // goes to 30.00 and a second one is added at 25.00. With 28.00 stored, the record simply goes to
  // 30.00.
  const bool auReferentiel =
      CCAM_ActeExisteSRT(ctx_, QDate::currentDate(), ligne->code) &&
      ligne->montant == CCAM_PrixUnitaireSRT(ctx_, ligne->code, c_.activiteDefaut(), c_.phaseDefaut(), dateSoin(), modifie);
  // The labels serve only the added reference record, so they are not looked up when there will be
  // none.
  const QString court = auReferentiel ? CCAM_LibelleSRT(ctx_, false, a->code) : QString();
  const QString libelleLong = auReferentiel ? CCAM_LibelleSRT(ctx_, true, a->code) : QString();
  b.enTransaction(
      [&] {
        // Only the record takes the new amount; a->montant still holds the old one, which the
        // added record uses below.
        ligne->montant = *nouveau;
        ModifierActePraticien(b, *ligne);
        // The act stays offered at the reference price beside the new amount.
        if (auReferentiel)
          AjouterActePraticien(
              b, {0, idps, a->code, c_.activiteDefaut(), c_.phaseDefaut(), court, libelleLong, a->montant, true, 0});
      },
      {QStringLiteral("ccam")});
  // The reload is given the new amount, which the record now carries, not the one the row showed.
  recharger(a->code, ligne->montant);
  resetDerniereColonne();
  dire();
}

void ListeRechercheCCAM::PrixReferentiel() {
  const auto a = acteCourant();
  data::BasesDonnees& b = *ctx_.bases;
  std::optional<ActePraticien> ligne;
  if (a)
    ligne = TrouverActePraticien(
        b, {ctx_.cartes.praticien.idpscourant, a->code, a->montant, c_.activiteDefaut(), c_.phaseDefaut()});
  if (ligne) {
    bool modifie = false;
    // The price is asked for the current day, not for the care date of the entry.
    const Montant prix =
        CCAM_PrixUnitaireSRT(ctx_, a->code, c_.activiteDefaut(), c_.phaseDefaut(), QDate::currentDate(), modifie);
    // The missing tariff is tested first, so the user is never offered an amount of zero. Then
    // comes the act already at that price, which needs no write. With 30.00 stored and 25.00 in
    // the reference, the question is put, and only a Yes writes 25.00.
    if (prix.estNul()) {
      ctx_.dialogues.message(kTitre,
                             L("Le référentiel CCAM ne donne pas de tarif pour l'acte %1 à ce jour : son montant "
                               "personnel n'est pas modifié.")
                                 .arg(a->code),
                             Dialogues::Icone::Information);
    } else if (prix == a->montant) {
      ctx_.dialogues.message(kTitre, L("Cet acte est déjà au tarif de référence (%1 €)").arg(FormatMontant(a->montant)),
                             Dialogues::Icone::Information);
    } else if (ctx_.dialogues.message(
                   kTitre,
                   L("Voulez-vous vraiment remettre cet acte personnel au tarif de référence (%1 €) ?")
                       .arg(FormatMontant(prix)),
                   Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
      ligne->montant = prix;
      b.enTransaction([&] { ModifierActePraticien(b, *ligne); }, {QStringLiteral("ccam")});
      recharger(a->code, prix);
    }
  }
  resetDerniereColonne();
  dire();
}

void ListeRechercheCCAM::SupprimerPerso() {
  const auto a = acteCourant();
  if (!a) return;
  const int l = g_.ligne;
  data::BasesDonnees& b = *ctx_.bases;
  auto ligne = TrouverActePraticien(
      b, {ctx_.cartes.praticien.idpscourant, a->code, a->montant, c_.activiteDefaut(), c_.phaseDefaut()}, true);
  if (!ligne) return;
  // The record is not deleted: it loses its personal flag and keeps its frequency.
  ligne->acteperso = false;
  b.enTransaction([&] { ModifierActePraticien(b, *ligne); }, {QStringLiteral("ccam")});
  // Mode 3 reloads the whole list; in the other modes the row stays and only its mark in column 1
  // is wiped.
  if (mode() == 3) recharger();
  else marquer(l, 1, QString(), 0);
  resetDerniereColonne();
  dire();
}

void ListeRechercheCCAM::SupprimerFrequent() {
  const auto a = acteCourant();
  if (!a) return;
  // The mark on the row decides both which record is searched and what happens to it, so it must
  // match the "+" written by AjouterPerso.
  const bool perso = g_.texte(g_.ligne, 1) == QLatin1String("+");
  data::BasesDonnees& b = *ctx_.bases;
  auto ligne = TrouverActePraticien(
      b, {ctx_.cartes.praticien.idpscourant, a->code, a->montant, c_.activiteDefaut(), c_.phaseDefaut()}, perso);
  if (!ligne) return;
  b.enTransaction(
      [&] {
        // A personal act must survive, so only its frequency goes back to 0; an act that is not
        // personal is deleted outright.
        if (perso) {
          ligne->frequence = 0;
          ModifierActePraticien(b, *ligne);
        } else {
          SupprimerActePraticien(b, ligne->id);
        }
      },
      {QStringLiteral("ccam")});
  recharger();
  resetDerniereColonne();
  dire();
}

void ListeRechercheCCAM::listrech_Click(int ligne) {
  // A click past the last row falls back on the last one. The grid must hold at least one row, or
  // the upper bound drops below the lower one, which std::clamp does not allow.
  g_.ligne = g_.ligneSel = std::clamp(ligne, 0, static_cast<int>(g_.lignes.size()) - 1);
  const bool perso = !g_.texte(g_.ligne, 1).trimmed().isEmpty();
  // Adding and removing a personal act exclude each other, following the mark in column 1.
  // Removing a frequent act is offered only in mode 4, on a row with a code.
  menu_.ajouterPerso = !perso;
  menu_.supprimerPerso = perso;
  menu_.supprimerFrequent = mode() == 4 && !g_.texte(g_.ligne, 3).trimmed().isEmpty();
  resetLigne();
  dire();
}

void ListeRechercheCCAM::listrech_DblClick(int ligne) {
  g_.ligne = g_.ligneSel = ligne;
  // The row is not clamped here; acteCourant refuses one outside the acts, so a double click on
  // the header adds nothing.
  if (acteCourant()) AjouterFacture();
}

bool ListeRechercheCCAM::listrech_MouseDown(int bouton, int ligne) {
  if (bouton != 2) return false;
  g_.ligne = g_.ligneSel = std::clamp(ligne, 0, static_cast<int>(g_.lignes.size()) - 1);
  // True is returned only for a row holding an act, once listrech_Click has set the menu's choices
  // for it. On another row the selection is reset and the answer is false.
  if (!acteCourant()) {
    resetDerniereColonne();
    dire();
    return false;
  }
  listrech_Click(g_.ligne);
  if (focaliserListe) focaliserListe();
  return true;
}

void ListeRechercheCCAM::listrech_KeyDown(int touche, bool ctrlSeul) {
  // Ctrl arrives as a key press of its own: it is remembered here, and the next key is read as the
  // shortcut.
  if (ctrlSeul) {
    toucheCtrl_ = QStringLiteral("CTRL");
    return;
  }
  // The shortcuts act on every row holding an act.
  if (acteCourant() && toucheCtrl_ == QLatin1String("CTRL")) {
    // The mark is cleared before the command runs, so one press of Ctrl serves one shortcut.
    toucheCtrl_.clear();
    switch (touche) {
      case 68: AfficherDetail(); break;
      case 65: AjouterFacture(); break;
      case 83: SupprimerPerso(); break;
      case 80: AjouterPerso(); break;
      case 77: ModifierMontant(); break;
      case 82: PrixReferentiel(); break;
      default: break;
    }
  }
  resetLigne();
  dire();
}

void ListeRechercheCCAM::listrech_MouseMove(int ligne, int colonne) {
  static const QString legende =
      L("+=- : Montant supérieur/égal/inférieur au montant du référentiel   ! : Référentiel modifié   ? : Acte non "
        "trouvé dans le référentiel à cette date");
  static const char* const entetes[] = {"+=Autorisé pour votre spécialité", "+=Acte personnel", "+=Acte fréquent",
                                        "Code de l'acte", "Activité", "Phase", "Libellé de l'acte", nullptr, "Montant"};
  if (ligne < 0 || colonne < 0) return;
  // Column 7 shows the legend on the header row too. This test comes first, so the null entry of
  // the header table is never used.
  if (colonne == 7) {
    g_.bulle = legende;
  } else if (ligne == 0) {
    if (colonne <= 8) g_.bulle = L(entetes[colonne]);
  } else if (ligne < infoBulles_.size()) {
    g_.bulle = infoBulles_[ligne];
  }
}

void ListeRechercheCCAM::listrech_SelChange(int ligne, int colonne) {
  // The header cannot stay selected: choosing it sends the focus back to the search box.
  if (ligne == 0 && colonne >= 0) m_.donnerFocus(QStringLiteral("selCCAM"));
  resetLigne();
}

}  // namespace velorand::acts
