// The preparation window's TLA tab: the change of tab with each tab's saved
// filters, the automatic selection, the return of visit, the unloading of
// the beneficiaries, the terminal report and the loadings.
#include "transmission/signfse.h"

#include "common/contexte.h"
#include "common/outils_texte.h"
#include "transmission/constantes.h"

#include <QSqlQuery>

namespace velorand::transmission {
namespace {

const QString PasDeFonction = QStringLiteral("Le TLA connecté ne permet pas d'effectuer cette opération.");

// Identity fields of one praticien row. The identification handed to the terminal services is the
// number with its key appended and no separator, so "12345" with key "6" gives "123456".
struct RangPraticien {
  QString nomps, prenomps, noidentfac, cleidentfac;
  QString identification() const { return noidentfac + cleidentfac; }
};

// Looks the practitioner up by IdPS and trims each field. When no row matches, the four fields
// stay empty and no error is raised, so the callers go on with an empty identification.
RangPraticien LirePraticien(data::BasesDonnees& bd, qint32 idps) {
  RangPraticien p;
  QSqlQuery q = bd.executer(
      QStringLiteral("SELECT nomps, prenomps, noidentfac, cleidentfac FROM praticien WHERE IdPS = ?"), {idps});
  if (q.next()) {
    auto t = [&](int i) { return NZTexte(q.value(i)).toString().trimmed(); };
    p = {t(0), t(1), t(2), t(3)};
  }
  return p;
}

// TLA_CPSPresente and its message; false stops the command.
bool CarteUtilisable(ContexteApplication& ctx, int reponse) {
  // Only -2 and -1 produce a message and stop the command. Every other answer, 0 included, passes
  // silently.
  if (reponse == -2)
    ctx.dialogues.message(kTitre,
                          QStringLiteral("Impossible de prendre en compte le changement de CPS :\r\nvous devez saisir "
                                         "un code porteur valide"),
                          Dialogues::Icone::Exclamation);
  else if (reponse == -1)
    ctx.dialogues.message(kTitre, QStringLiteral("Vous devez insérer votre CPS avant de lancer ce traitement"),
                          Dialogues::Icone::Exclamation);
  return reponse != -1 && reponse != -2;
}

}  // namespace

// Turns the combo entry into a list position. Entry 0 is the "(Tous)" line and has no
// practitioner, so entry 1 is index 0. With two practitioners loaded, entry 2 gives index 1 and
// entry 3 gives nullopt.
std::optional<PraticienListe> ControleurSignFSE::PraticienChoisi() const {
  if (m_.selectionPraticien <= 0 || m_.selectionPraticien > m_.praticiens.size()) return std::nullopt;
  return m_.praticiens[m_.selectionPraticien - 1];
}

// Copies the records out, so the result stays usable after a later LoadFS has replaced the list.
QList<QSqlRecord> ControleurSignFSE::LignesMarquees() const {
  QList<QSqlRecord> lignes;
  // Both lengths are tested because the marks and the rows are separate containers. The walk stops
  // at the shorter one, and a mark without a row is ignored.
  for (int i = 0; i < static_cast<int>(m_.marques.size()) && i < m_.liste.lignes.size(); ++i)
    if (m_.marques[static_cast<size_t>(i)]) lignes << m_.liste.lignes[i];
  return lignes;
}

bool ControleurSignFSE::ChangerOnglet(bool versTLA, const FiltresOnglet& courants,
                                      std::optional<FiltresOnglet>& aRemettre) {
  // Emptied before the readiness test, so that a refused change cannot leave the caller with
  // settings from an earlier call.
  aRemettre.reset();
  if (!m_.fenetrePrete) return false;
  OngletsSignFSE& o = ctx_.transmission.onglets;
  // The tab being left is read from ongletCourant, so this save has to come before the assignment
  // below. Done after it, the controls' values would be stored under the tab being entered.
  if (m_.ongletCourant == 0) {
    o.pdt = courants;
    o.pdtMemorises = true;
  } else {
    o.tla = courants;
    o.tlaMemorises = true;
  }
  m_.ongletCourant = versTLA ? 1 : 0;
  if (versTLA) {
    // The terminal is asked again at each entry into the TLA tab, since another one may have been
    // connected meanwhile. SelectionAutoTLA, RetourVisite and ChargerTLA then work from this
    // stored value.
    m_.versionTLA = voisins_.terminal.version140(voisins_.terminal.identifierConnecte());
    // This is a warning only: with an undetermined terminal the tab still changes and its saved
    // settings are still handed back.
    if (m_.versionTLA == 0)
      ctx_.dialogues.message(kTitre,
                             QStringLiteral("ATTENTION : Velorand n'a pas pu déterminer le type de TLA connecté.\r\n"
                                            "Avant de continuer, vérifiez que votre TLA est bien connecté."),
                             Dialogues::Icone::Exclamation);
    if (o.tlaMemorises) aRemettre = o.tla;
  } else if (o.pdtMemorises) {
    aRemettre = o.pdt;
  }
  // A practitioner entry that the list no longer holds stands for "(Tous)".
  if (aRemettre && (aRemettre->praticien < 0 || aRemettre->praticien > m_.praticiens.size())) aRemettre->praticien = 0;
  return true;
}

// To be called after ChangerOnglet returned true and the controls were refilled, because the
// defaults and the reload work on the filters as they then stand.
void ControleurSignFSE::TerminerChangementOnglet() {
  ChargerSelectionsDefaut();
  // Both requests are raised before the direct call of Tick, so that this very tick finds them
  // instead of a later one of the timer.
  m_.selectionAutoAFaire = true;
  m_.listeARecharger = true;
  Tick();
  if (m_.filtres.tla) ActualiserBoutons(false);
}

// Clears the two flags and leaves the stored values in place. ChangerOnglet reads those values
// only when the flag of the tab is set.
void ControleurSignFSE::OublierFiltresOnglets() {
  ctx_.transmission.onglets.pdtMemorises = ctx_.transmission.onglets.tlaMemorises = false;
}

// Adds marks without removing the ones already set, so rows marked by hand stay marked.
void ControleurSignFSE::SelectionAutoTLA() {
  for (int i = 0; i < m_.liste.lignes.size(); ++i) {
    const QSqlRecord& r = m_.liste.lignes[i];
    // Any state other than 0 excludes the row, as does cancellation, whatever the terminal
    // version.
    if (Drapeau(r, "SDES_ANNULEE") || Entier(r, "SDES_ETAT_TLA") != 0) continue;
    // A 1.3x terminal takes only type "1" rows whose DRE number is present and equal to 0. Type
    // "1" with 0 is marked, while type "1" with 52 or with a null number is passed over.
    if (m_.versionTLA == 1) {
      // An empty DRE number does not count as 0 here: such an FSE is not marked.
      const QVariant dre = r.value(QStringLiteral("SDES_NO_DRE_ASSOCIEE"));
      if (Texte(r, "SDES_TYPE_FACTURE").trimmed() != QLatin1String("1") || dre.isNull() || dre.toLongLong() != 0)
        continue;
    }
    // The list counts from 0 and the grid from 1, so record 0 is grid row 1.
    Marquer(i + 1, true);
  }
  ActualiserBoutons(false);
}

// The checks run in a fixed order: chosen practitioner, card, terminal level, 1.3x warning,
// confirmation. Each one that fails returns before the service is called, leaving the list and its
// marks as they were.
void ControleurSignFSE::RetourVisite() {
  const std::optional<PraticienListe> choisi = PraticienChoisi();
  if (!choisi) return;
  const RangPraticien p = LirePraticien(*ctx_.bases, choisi->idps);
  if (!CarteUtilisable(ctx_, voisins_.cpsPresente())) return;
  if (voisins_.terminal.praticienAutorise(choisi->idps, true, true) < 1) {
    ctx_.dialogues.message(kTitre, PasDeFonction, Dialogues::Icone::Exclamation);
    return;
  }
  // The level tested here is that of idpscourant, not of the practitioner chosen in the combo. The
  // question appears only when that level is 2 and the terminal is a 1.3x.
  if (voisins_.terminal.praticienAutorise(ctx_.cartes.praticien.idpscourant, false, true) == 2 && m_.versionTLA == 1 &&
      ctx_.dialogues.message(
          kTitre,
          QStringLiteral("ATTENTION : le TLA connecté est en version 1.3x\r\n\r\nSi votre TLA contient des FSE "
                         "partiellement sécurisées,\r\nelles ne pourront pas être déchargées et risquent d'être\r\n"
                         "rechargées de nouveau dans le TLA.\r\n\r\nVous devez certifier entièrement ces FSE sur le "
                         "TLA\r\nen mode 'déconnecté' avant de continuer.\r\n\r\nVoulez-vous continuer ?"),
          Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 0) != Dialogues::Oui)
    return;
  // Read once, so that the serial number shown in the confirmation is the one passed to the
  // service.
  const QString serie = voisins_.terminal.numeroSerieConnecte();
  if (ctx_.dialogues.message(kTitre,
                             QStringLiteral("Voulez-vous commencer la procédure de retour de visite\r\npour le "
                                            "praticien ") +
                                 choisi->libelle + QStringLiteral(" ?\r\n\r\nNuméro de série du TLA connecté : ") + serie,
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  voisins_.retourVisite(choisi->idps, p.identification(), serie);
  // LoadFS reloads at once, so a pending request is dropped. Left set, it would ask for a second
  // reload of the same list.
  m_.listeARecharger = false;
  LoadFS();
  ActualiserBoutons(false);
}

// Follows the path of RetourVisite without the level test and the 1.3x question. The confirmation
// names the practitioner from the praticien row instead of the combo's label.
void ControleurSignFSE::DechargerBeneficiaires() {
  const std::optional<PraticienListe> choisi = PraticienChoisi();
  if (!choisi) return;
  const RangPraticien p = LirePraticien(*ctx_.bases, choisi->idps);
  if (!CarteUtilisable(ctx_, voisins_.cpsPresente())) return;
  const QString serie = voisins_.terminal.numeroSerieConnecte();
  if (ctx_.dialogues.message(kTitre,
                             QStringLiteral("Voulez-vous commencer la procédure de déchargement des bénéficiaires\r\n"
                                            "pour le praticien ") +
                                 p.nomps + u' ' + p.prenomps + QStringLiteral(" (") + p.noidentfac +
                                 QStringLiteral(") ?\r\n\r\nNuméro de série du TLA connecté : ") + serie,
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  voisins_.dechargerBeneficiaires(choisi->idps, p.identification(), serie);
  m_.listeARecharger = false;
  LoadFS();
  ActualiserBoutons(false);
}

void ControleurSignFSE::InformationsTLA() { voisins_.afficherInformations(); }

void ControleurSignFSE::ChargerTLA() {
  // Neither loading starts again before the next command-state update.
  m_.boutons[QStringLiteral("bTLA4")].actif = false;
  m_.boutons[QStringLiteral("bTLA6")].actif = false;
  if (m_.liste.lignes.isEmpty()) return;
  const std::optional<PraticienListe> choisi = PraticienChoisi();
  if (!choisi) return;
  // An early stop reloads nothing: the marks stay for the user to correct.
  if (tla::ChargerFacturesTLA(ctx_, choisi->idps, LignesMarquees(), m_.versionTLA, voisins_.terminal).lance)
    m_.listeARecharger = true;
}

// The loading is called even under "(Tous)" and is told only whether a practitioner is chosen.
// Without one no reload is requested, so the marks are kept.
void ControleurSignFSE::ChargerSimulateur() {
  if (m_.liste.lignes.isEmpty()) return;
  const bool choisi = PraticienChoisi().has_value();
  tla::ChargerSimulateurTLA(ctx_, choisi, LignesMarquees());
  if (choisi) m_.listeARecharger = true;
}

}  // namespace velorand::transmission
