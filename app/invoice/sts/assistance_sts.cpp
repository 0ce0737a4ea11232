/*
 * Runs the window where a user reviews and corrects the result of the complementary tarification
 * call. The working state is the live list ctx.feuille.sts.groupessortieSTS, in which a group may
 * be followed by a 3790 giving display and modification codes for its fields. AfficherTout
 * completes that list from the input groups and the sheet, then flattens it into rows for the
 * patient, invoice, formula and error tabs. Edits are written back into the groups through the
 * position each row keeps. The closing and recalculating buttons apply the groups to the sheet
 * before calling the service again, so that the call works on the corrected values.
 */
#include "invoice/sts/assistance_sts.h"

#include "cards/rights/droits_amo.h"
#include "caresheet/donnees_feuille.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/groupesv.h"
#include "common/profil.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand::invoice {
namespace {

const QString kOnglets = QStringLiteral("SSTab1");
// Tab pages are named after the tab control, from "SSTab1:0" to "SSTab1:3". The index is the one
// the rest of the code switches on: 0 patient, 1 invoice, 2 formulas, 3 errors.
QString Page(int i) { return kOnglets + u':' + QString::number(i); }

const char* const kLegendeDonnees =
    "Colonne Mod? : Non=champ non modifiable, Facul=ce champ peut être modifié, Oblig=ce champ doit être modifié.";

// A 3790 of `g`'s field count: "NN" but "OF" for the fields given.
SSVbloc Modification(const SSVbloc& g, std::initializer_list<int> modifiables) {
  // Field 1 holds the count, so the code of field k sits in field k + 1, the offset
  // AjouterLignesGroupe reads with. The first letter governs display and the second modification:
  // "NN" keeps a field out of the grid, "OF" shows it as modifiable. For a group of 15 fields with
  // 15 given, the result is "15", fourteen "NN", then "OF".
  QStringList champs{QString::number(g.nbchamps)};
  for (int k = 1; k <= g.nbchamps; ++k)
    champs << (std::find(modifiables.begin(), modifiables.end(), k) != modifiables.end() ? N("OF") : N("NN"));
  return GroupeSTS(3790, champs);
}

}  // namespace

// Parents are declared before the controls placed in them: the form, then the tab control, then
// its four pages and their contents.
ModeleFrmSTS::ModeleFrmSTS() : ModeleFormulaire({QStringLiteral("frmSTS")}) {
  const QString f = QStringLiteral("frmSTS");
  ajouter({f, GenreControle::Panneau, {}, N("Assistance à la tarification de la part complémentaire")});
  ajouter({N(frmsts::kActes), GenreControle::Liste, f});
  ajouter({kOnglets, GenreControle::Onglets, f, {}, {}, {}, true,
           {N("Données du patient"), N("Données de la facture"), N("Formules à appliquer"), N("&Erreurs rencontrées")}});
  for (int i = 0; i < 4; ++i) ajouter({Page(i), GenreControle::Page, kOnglets});
  ajouter({N(frmsts::kGrillePatient), GenreControle::Panneau, Page(0)});
  ajouter({N(frmsts::kLegendePatient), GenreControle::Etiquette, Page(0), N(kLegendeDonnees)});
  ajouter({N(frmsts::kGrilleFacture), GenreControle::Panneau, Page(1)});
  ajouter({N(frmsts::kLegendeFacture), GenreControle::Etiquette, Page(1), N(kLegendeDonnees)});
  ajouter({N(frmsts::kLegendeFormule), GenreControle::Etiquette, Page(2), N("Formule à appliquer : ")});
  ajouter({N(frmsts::kFormule), GenreControle::Combo, Page(2)});
  ajouter({N(frmsts::kLegendeCalculTheorique), GenreControle::Etiquette, Page(2), N("Calcul théorique : ")});
  ajouter({N(frmsts::kCalculTheorique), GenreControle::Etiquette, Page(2)});
  ajouter({N(frmsts::kGrilleFormule), GenreControle::Panneau, Page(2)});
  ajouter({N(frmsts::kLegendeColonneModifiable), GenreControle::Etiquette, Page(2),
           N("Colonne Mod? : Non=champ non modifiable, Oui=champ modifiable, Oblig=ce champ DOIT être modifié.")});
  ajouter({N(frmsts::kGrilleErreurs), GenreControle::Panneau, Page(3)});
  ajouter({N(frmsts::kLegendeCommentaire), GenreControle::Etiquette, Page(3), N("Commentaire")});
  ajouter({N(frmsts::kLegendeAvertissement), GenreControle::Etiquette, Page(3),
           N("Avertissement (aucune correction n'est nécessaire)")});
  ajouter({N(frmsts::kLegendeErreurBloquante), GenreControle::Etiquette, Page(3), N("Erreur bloquante")});
  ajouter({N(frmsts::kFermer), GenreControle::Bouton, f, N("&Fermer")});
  ajouter({N(frmsts::kRecalculer), GenreControle::Bouton, f, N("&Recalculer")});
  ajouter({N(frmsts::kEffacerToutRecalculer), GenreControle::Bouton, f, N("Effacer &Tout et recalculer")});
  ajouter({N(frmsts::kEffacerPrestationRecalculer), GenreControle::Bouton, f, N("Effacer pour cette prestation et recalculer")});
  ajouter({N(frmsts::kGroupesEntree), GenreControle::Bouton, f, N("E"), N("Groupes STS en entrée")});
  ajouter({N(frmsts::kGroupesSortie), GenreControle::Bouton, f, N("S"), N("Groupes STS en sortie")});
  ajouter({N(frmsts::kMinuterieChargement), GenreControle::Minuterie, f});
  ajouter({N(frmsts::kMinuterieGrilles), GenreControle::Minuterie, f});
  // These three backgrounds are the key to the row colours set in ChargerErreursTarification;
  // change both places together.
  definirFond(N(frmsts::kLegendeCommentaire), 0xFFFFFF);
  definirFond(N(frmsts::kLegendeAvertissement), 0xC0E0FF);
  definirFond(N(frmsts::kLegendeErreurBloquante), 0xC0C0FF);
  // Both timers start off. Load arms the first and EcrireLigneGrille the second, and each handler
  // switches its own timer off again, so one arming gives one run.
  activer(N(frmsts::kMinuterieChargement), false);
  activer(N(frmsts::kMinuterieGrilles), false);
}

// The handlers capture this, so the controller must stay at the same address for as long as they
// can fire. The two timers are given no handler here.
ControleurFrmSTS::ControleurFrmSTS(ContexteApplication& ctx, ServicesAppelSTS& services)
    : ctx_(ctx), services_(services) {
  m_.brancher(N(frmsts::kFermer), Evenement::Click, [this] { Fermer_Click(); });
  m_.brancher(N(frmsts::kRecalculer), Evenement::Click, [this] { Recalculer_Click(); });
  m_.brancher(N(frmsts::kEffacerToutRecalculer), Evenement::Click, [this] { EffacerTout_Click(); });
  m_.brancher(N(frmsts::kEffacerPrestationRecalculer), Evenement::Click, [this] { EffacerPrestation_Click(); });
  m_.brancher(N(frmsts::kGroupesEntree), Evenement::Click, [this] { AfficherGroupes(true); });
  m_.brancher(N(frmsts::kGroupesSortie), Evenement::Click, [this] { AfficherGroupes(false); });
  m_.brancher(N(frmsts::kActes), Evenement::Click, [this] { ListActes_Click(); });
  // PositionnerTabs comes first because it can move the selection from the first row to an act;
  // the reload then reads the row finally selected.
  m_.brancher(kOnglets, Evenement::Click, [this] {
    PositionnerTabs();
    ListActes_Click();
  });
  m_.brancher(N(frmsts::kFormule), Evenement::Click, [this] { ComboFormule_Click(); });
}

// A reference to the live list, not a copy. Grid rows remember positions in it, so inserting or
// removing a group before a row's own makes that row point at another group until the rows are
// loaded again.
QList<SSVbloc>& ControleurFrmSTS::sorties() { return ctx_.feuille.sts.groupessortieSTS; }
int ControleurFrmSTS::emplacement(qint64 n) const { return EmplacementActeSTS(ctx_, n); }

// The act number goes in as a local copy, so whatever the call writes through that parameter is
// dropped, while the motive is the context's own string and keeps what the call puts there.
int ControleurFrmSTS::appeler(bool assistance) {
  qint32 acte = ctx_.feuille.sts.noprestationSTS;
  return AppelerSTS(ctx_, services_, assistance, ctx_.complementaires.motifappelSTS, acte, false);
}

// Returns the act number stored with the row, not the row index: 0 for "[Toutes prestations]", -1
// when no row is selected. The two differ once an act is skipped: with acts 1 and 3 listed, row 2
// yields 3.
int ControleurFrmSTS::acteSelectionne() const {
  const EtatControle& l = m_.c(N(frmsts::kActes));
  if (l.index < 0 || l.index >= l.donnees.size()) return -1;
  return l.donnees[l.index].toInt();
}

// The inverse of acteSelectionne's lookup: the row showing act n, or -1 when the list has none.
int ControleurFrmSTS::ligneActe(int n) const {
  const EtatControle& l = m_.c(N(frmsts::kActes));
  for (int i = 0; i < l.donnees.size(); ++i)
    if (l.donnees[i].toInt() == n) return i;
  return -1;
}

int ControleurFrmSTS::ongletSelectionne() const { return m_.c(kOnglets).index; }
bool ControleurFrmSTS::ongletVisible(int i) const { return m_.c(Page(i)).visible; }
void ControleurFrmSTS::selectionnerOnglet(int i) { m_.definirIndex(kOnglets, i); }
void ControleurFrmSTS::montrerOnglet(int i, bool visible) { m_.montrer(Page(i), visible); }

void ControleurFrmSTS::rafraichir() {
  if (rafraichirGrilles) rafraichirGrilles();
}

// The two buttons that dump the raw groups are shown only while agrementencours is set. The timer
// is armed last, so that the first reload by Timer1_Timer finds the window already filled.
void ControleurFrmSTS::Load() {
  const bool agrement = ctx_.parametres.agrementencours != 0;
  m_.montrer(N(frmsts::kGroupesEntree), agrement);
  m_.montrer(N(frmsts::kGroupesSortie), agrement);
  AfficherTout();
  m_.activer(N(frmsts::kMinuterieChargement), true);
}

// A stored corner beyond the screen's far edge goes back to 0: on a screen 1080 high, a top of
// 1400 becomes 0 while 1080 is kept. Sizes are raised to the minimum, whatever the file says.
ControleurFrmSTS::Place ControleurFrmSTS::LirePlace(int largeurEcran, int hauteurEcran) const {
  const QString& ini = ctx_.fichierinilocal;
  Place p;
  p.largeur = static_cast<int>(LireEntier(ini, "frmSTS", "width", LargeurMin));
  p.hauteur = static_cast<int>(LireEntier(ini, "frmSTS", "height", HauteurMin));
  p.haut = static_cast<int>(LireEntier(ini, "frmSTS", "top", 0));
  p.gauche = static_cast<int>(LireEntier(ini, "frmSTS", "left", 0));
  if (p.haut > hauteurEcran) p.haut = 0;
  if (p.gauche > largeurEcran) p.gauche = 0;
  p.largeur = std::max(p.largeur, static_cast<int>(LargeurMin));
  p.hauteur = std::max(p.hauteur, static_cast<int>(HauteurMin));
  return p;
}

void ControleurFrmSTS::EcrirePlace(const Place& p) const {
  const QString& ini = ctx_.fichierinilocal;
  EcrireTexte(ini, "frmSTS", "width", QString::number(p.largeur));
  EcrireTexte(ini, "frmSTS", "height", QString::number(p.hauteur));
  EcrireTexte(ini, "frmSTS", "top", QString::number(p.haut));
  EcrireTexte(ini, "frmSTS", "left", QString::number(p.gauche));
}

// Rebuilds the whole window from the current groups; Load and the three recalculating buttons go
// through here. The order matters: the act list is filled first because the completion of the
// groups and the error lines look acts up in it, and the groups are completed before any grid
// reads them.
void ControleurFrmSTS::AfficherTout() {
  PositionnerTabs();
  RemplirListePrestations();
  // A former refusal may have hidden these pages, so they are shown again before the new answer
  // decides.
  for (int i = 0; i < 3; ++i) montrerOnglet(i, true);
  selectionnerOnglet(1);
  // The loaders below only ever raise these flags. Without this reset, a tab or message state from
  // the former answer would survive a recalculation.
  donneespatient = donneesfacture = donneesformule = choixformules = false;
  messagesSTS = refus = messagesPresents = false;
  InsererStructuresManquantesEntree();
  ChargerErreursTarification();
  ChargerChoixFormules(ctx_.feuille.sts.noprestationSTS);
  // Loading with act 0 is enough to decide which tabs to show: the flags are raised for act-level
  // groups too, even though their rows are left out.
  ChargerDonneesFacture(0);
  ChargerDonneesPatient();
  ChargerDonneesFormule(0);
  // The same setting is read as a number here, as a switch, and as text in ChargerChoixFormules,
  // as the code to look for. "012" passes as 12 and is then compared as "012"; a missing value or
  // "000" leaves the acts alone.
  if (LireEntier(ctx_.fichierinilocal, "general", "formuleactedefaut", 0) > 0) {
    const QList<QVariant> actes = m_.c(N(frmsts::kActes)).donnees;
    // Going backwards ends on row 1, the first act; row 0 stands for the whole invoice and is not
    // visited. The act numbers were copied beforehand, so the loop does not depend on the control
    // while it changes the selection.
    for (int i = static_cast<int>(actes.size()) - 1; i >= 1; --i) {
      m_.definirIndex(N(frmsts::kActes), i);
      ChargerChoixFormules(actes[i].toInt());
    }
  }
  rafraichir();
  montrerOnglet(0, donneespatient);
  montrerOnglet(1, donneesfacture);
  montrerOnglet(2, donneesformule || choixformules);
  // A refusal wins over ordinary messages and leaves the error tab alone on screen. With messages
  // only, the data tabs stay reachable beside it.
  if (refus) {
    for (int i = 0; i < 3; ++i) montrerOnglet(i, false);
    montrerOnglet(3, true);
    selectionnerOnglet(3);
  } else if (messagesSTS) {
    montrerOnglet(3, true);
    selectionnerOnglet(3);
  } else {
    montrerOnglet(3, false);
  }
  for (const char* nom : {frmsts::kLegendeFormule, frmsts::kFormule, frmsts::kLegendeCalculTheorique, frmsts::kCalculTheorique})
    m_.montrer(QString::fromLatin1(nom), choixformules);
  m_.definirTexte(N(frmsts::kCalculTheorique), QString());
}

// Row 0 carries the value 0, which the loaders read as the whole invoice. Acts without a slot or
// with a blank code are skipped, so each row stores its act number n for later lookups.
void ControleurFrmSTS::RemplirListePrestations() {
  const QString l = N(frmsts::kActes);
  m_.viderListe(l);
  m_.ajouterElement(l, N("[Toutes prestations]"), 0);
  const sheet::facture& f = ctx_.feuille.facfse;
  const ContexteConstructeurs& c = ctx_.factures.constructeurs;
  for (int n = 1; n <= sheet::DernierEmplacementLibre; ++n) {
    const int k = emplacement(n);
    if (k == 0) continue;
    const QString code = f.prest[static_cast<std::size_t>(k)].presta.trimmed();
    if (code.isEmpty()) continue;
    // corr_prest is indexed by act number, and its first column gives the line of saisiefse from
    // which the date is taken.
    const int ligne = c.corr_prest[static_cast<std::size_t>(n)][0];
    m_.ajouterElement(l, ctx_.feuille.saisiefse[static_cast<std::size_t>(ligne)].datesaisie + N(" - ") + code, n);
  }
  m_.definirIndex(l, 0);
}

void ControleurFrmSTS::PositionnerTabs() {
  const QString l = N(frmsts::kActes);
  // On the formula tab, "[Toutes prestations]" gives way to the first act when there is one. A
  // list holding only row 0 keeps it, so that an invoice-level formula can still be shown.
  if (ongletSelectionne() == 2 && m_.c(l).index == 0 && m_.c(l).elements.size() > 1) m_.definirIndex(l, 1);
  const int t = ongletSelectionne();
  const bool liste = t == 1 || t == 2;
  m_.montrer(l, liste);
  m_.montrer(N(frmsts::kEffacerPrestationRecalculer), liste);
}

// Reloads only the tab in front, for the selected act; no selection counts as 0, the whole
// invoice. The error tab has nothing that depends on the act, so it falls to the default case.
void ControleurFrmSTS::ListActes_Click() {
  const int n = std::max(acteSelectionne(), 0);
  switch (ongletSelectionne()) {
    case 0:
      ChargerDonneesPatient();
      m_.montrer(N(frmsts::kGrillePatient), !DonneesPatient.isEmpty());
      break;
    case 1:
      ChargerDonneesFacture(n);
      m_.montrer(N(frmsts::kGrilleFacture), !DonneesFacture.isEmpty());
      break;
    case 2: {
      // The theoretical calculation belongs to the formula chosen before, so it is cleared and
      // hidden until StockerOuRemplacerFormule finds the description of a new choice.
      m_.definirTexte(N(frmsts::kCalculTheorique), QString());
      m_.montrer(N(frmsts::kLegendeCalculTheorique), false);
      m_.montrer(N(frmsts::kCalculTheorique), false);
      ChargerChoixFormules(n);
      ChargerDonneesFormule(n);
      const bool formules = !m_.c(N(frmsts::kFormule)).elements.isEmpty();
      m_.montrer(N(frmsts::kLegendeFormule), formules);
      m_.montrer(N(frmsts::kFormule), formules);
      m_.montrer(N(frmsts::kGrilleFormule), !DonneesFormule.isEmpty());
      break;
    }
    default:
      break;
  }
  rafraichir();
}

// Turns each 3750 into a message row and sorts it by the first character of its code. 1 to 4 raise
// messagesSTS and 9 raises refus, the two flags AfficherTout uses to choose tabs. Other codes
// still get a row, but neither a flag nor a colour.
void ControleurFrmSTS::ChargerErreursTarification() {
  messages.clear();
  for (const SSVbloc& g : sorties()) {
    if (g.typegroupe != 3750) continue;
    LigneMessageSTS l;
    l.code = ChampSTS(g, 1);
    l.libelle = ChampSTS(g, 2);
    const qint64 acte = ValeurSTS(ChampSTS(g, 3));
    if (acte != 0) {
      // The label comes from the act list, so RemplirListePrestations must have run. An act that
      // is not listed leaves the label empty.
      const int i = ligneActe(static_cast<int>(acte));
      if (i >= 0) l.prestation = m_.c(N(frmsts::kActes)).elements[i];
    }
    const QChar premier = l.code.isEmpty() ? QChar() : l.code[0];
    if (premier == u'1' || premier == u'2' || premier == u'3' || premier == u'4') {
      l.fond = premier == u'1' ? 0xFFFFFF : premier == u'2' ? 0xC0E0FF : 0xC0C0FF;
      messagesSTS = messagesPresents = true;
    } else if (premier == u'9') {
      l.fond = 0xC0C0FF;
      refus = messagesPresents = true;
    }
    messages << l;
  }
}

// Completes the output with groups the window needs but the answer lacks, so that they can be
// shown and edited like the rest. Groups already present are left as they are, so values from the
// service or the user win over those of the input and the sheet.
void ControleurFrmSTS::InsererStructuresManquantesEntree() {
  sheet::EtatSTS& s = ctx_.feuille.sts;
  const QList<SSVbloc> copie = s.groupessortieSTS;
  s.groupessortieSTS.clear();
  const bool avec1450 =
      std::any_of(copie.begin(), copie.end(), [](const SSVbloc& g) { return g.typegroupe == 1450; });
  // Without a 1450 the service is called once more, with assistance off and with local copies of
  // the motive and act number, so the context's motive is not passed for writing. The saved groups
  // are then put back behind what the list holds, except the 3750, so that messages of the former
  // answer are not shown again.
  if (!avec1450) {
    QString motif = ctx_.complementaires.motifappelSTS;
    qint32 acte = 0;
    AppelerSTS(ctx_, services_, false, motif, acte, false);
    for (const SSVbloc& g : copie)
      if (g.typegroupe != 3750) s.groupessortieSTS << g;
  } else {
    s.groupessortieSTS << copie;
  }
  QList<SSVbloc>& sortie = s.groupessortieSTS;
  const auto existe = [&sortie](int type, qint64 acte, bool parActe) {
    return std::any_of(sortie.begin(), sortie.end(), [&](const SSVbloc& g) {
      return g.typegroupe == type && (!parActe || ValeurSTS(ChampSTS(g, 1)) == acte);
    });
  };
  for (const SSVbloc& g : QList<SSVbloc>(s.groupesentreeSTS)) {
    if (g.typegroupe == 1610 || g.typegroupe == 1620 || g.typegroupe == 1630) {
      // One group per type and act: a 1610 for act 2 in the output blocks the input's 1610 for act
      // 2, but not the one for act 3.
      if (existe(g.typegroupe, ValeurSTS(ChampSTS(g, 1)), true)) continue;
      // Only field 15 of a 1610, or field 10 of a 1620 or 1630, is shown and open to change. These
      // are the same fields RemettreAZeroMontantsAMC resets.
      sortie << g << Modification(g, {g.typegroupe == 1610 ? 15 : 10});
    } else if (g.typegroupe == 1910 && !existe(1910, 0, false)) {
      sortie << g << Modification(g, {5, 6});
    }
  }
  // The group and its 3790 must stay side by side, since the pairing is by position alone.
  const auto ajouter = [&sortie](const SSVbloc& g) { sortie << g << CreerGroupe3790(g); };
  const sheet::facture& f = ctx_.feuille.facfse;
  const QList<QVariant> actes = m_.c(N(frmsts::kActes)).donnees;
  const int dernier = actes.isEmpty() ? 0 : actes.last().toInt();
  for (int n = 1; n <= dernier; ++n) {
    const int k = emplacement(n);
    if (k == 0) continue;
    const sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(k)];
    // Element 0 of this list is not used; the choices run from 1 to nb. The second test stops the
    // loop if nb is larger than the list really is.
    for (int i = 1; i <= p.ChoixFormuleSTSacte.nb && i < p.ChoixFormuleSTSacte.elements.size(); ++i) {
      const SSVbloc& choix = p.ChoixFormuleSTSacte.elements[i];
      const QString code = ChampSTS(choix, 2);
      if (!std::any_of(sortie.begin(), sortie.end(), [&](const SSVbloc& g) {
            return g.typegroupe == 3760 && ValeurSTS(ChampSTS(g, 1)) == n && ChampSTS(g, 2) == code;
          }))
        ajouter(choix);
    }
    // The type test also serves as a presence test: EffacerFormulePrestation sets these copies to
    // type 0, which keeps an erased formula from being put back here.
    if (p.DescFormuleSTSacte.typegroupe == 3760 && !existe(3760, n, true)) ajouter(p.DescFormuleSTSacte);
    if (p.FormuleSTSacte.typegroupe == 3710 && !existe(3710, n, true)) ajouter(p.FormuleSTSacte);
    if (p.LibFormuleSTSacte.typegroupe == 3715 && !existe(3715, n, true)) ajouter(p.LibFormuleSTSacte);
  }
  for (int i = 1; i <= f.ChoixFormuleSTSfacture.nb && i < f.ChoixFormuleSTSfacture.elements.size(); ++i) {
    const SSVbloc& choix = f.ChoixFormuleSTSfacture.elements[i];
    const QString code = ChampSTS(choix, 2);
    if (!std::any_of(sortie.begin(), sortie.end(),
                     [&](const SSVbloc& g) { return g.typegroupe == 3760 && ChampSTS(g, 2) == code; }))
      ajouter(choix);
  }
  if (f.DescFormuleSTSfacture.typegroupe == 3760 && !existe(3760, 0, false)) ajouter(f.DescFormuleSTSfacture);
  if (f.FormuleSTSfacture.typegroupe == 3720 && !existe(3720, 0, false)) ajouter(f.FormuleSTSfacture);
  if (f.LibFormuleSTSfacture.typegroupe == 3725 && !existe(3725, 0, false)) ajouter(f.LibFormuleSTSfacture);
  // The stored count must follow the groups just appended.
  s.nbsortiesappelSTS = static_cast<int>(sortie.size());
}

// Adds one row per field of the group at that position, counted from 1, leaving out the fields its
// 3790 hides. Each row keeps the group's position and its field number, which is what lets
// EcrireLigneGrille write the value back.
void ControleurFrmSTS::AjouterLignesGroupe(int position, QList<LigneDonneeSTS>& liste) {
  const QList<SSVbloc>& s = sorties();
  if (position < 1 || position > s.size()) return;
  const SSVbloc& g = s[position - 1];
  // As position counts from 1, s[position] is the group after g, and it describes g only if it is
  // a 3790.
  const SSVbloc* m = position < s.size() && s[position].typegroupe == 3790 ? &s[position] : nullptr;
  bool premier = true;
  for (int k = 1; k <= g.nbchamps; ++k) {
    const bool codeM = m && m->nbchamps >= k + 1;
    const QString code = codeM ? ChampSTS(*m, k + 1) : QString();
    // An empty code hides the field just as one starting with N does. A field beyond the end of
    // the 3790 has no code at all and is shown.
    if (codeM && (code.isEmpty() || code.startsWith(u'N'))) continue;
    // Field 1 of these types is the act number, already given by the selected row.
    if (k == 1 && (g.typegroupe == 1610 || g.typegroupe == 1620 || g.typegroupe == 1630 || g.typegroupe == 2010 ||
                   g.typegroupe == 3710))
      continue;
    LigneDonneeSTS l;
    LibellesChampSTS(s, position, g.typegroupe, k, l);
    l.valeur = ChampSTS(g, k);
    l.positiongroupe = position;
    // Only the first row kept for a group carries its label, even when that row is not field 1.
    if (!premier) l.libellegroupe.clear();
    premier = false;
    // A 3710 holds the act, the code and a count, then pairs whose second half is the value. From
    // field 4 on, the odd fields are therefore the modifiable ones: 5, 7, 9. This rule replaces
    // the letters of the 3790 for the rows that were kept.
    if (g.typegroupe == 3710) {
      const bool valeur = k <= 3 || k % 2 == 1;
      l.codeaffichage = k <= 3 || valeur ? N("O") : N("N");
      l.codemodification = k <= 3 || !valeur ? N("N") : N("F");
    } else if (g.typegroupe == 3720 && !m) {
      if (k >= 2) {
        l.codeaffichage = N("N");
        l.codemodification = N("F");
      }
    } else if (codeM) {
      l.codeaffichage = code.left(1);
      l.codemodification = code.right(1);
    }
    liste << l;
  }
}

void ControleurFrmSTS::ChargerDonneesPatient() {
  DonneesPatient.clear();
  const QList<SSVbloc>& s = sorties();
  for (int p = 1; p <= s.size(); ++p) {
    const int t = s[p - 1].typegroupe;
    if (t != 107 && t != 108 && t != 109 && t != 111) continue;
    donneespatient = true;
    AjouterLignesGroupe(p, DonneesPatient);
  }
}

// Shows invoice-level groups for n = 0 and one act's groups for n > 0, never both together. The
// flag is raised before the test on n, so the tab stays available even when the current selection
// has no rows.
void ControleurFrmSTS::ChargerDonneesFacture(int n) {
  DonneesFacture.clear();
  const QList<SSVbloc>& s = sorties();
  for (int p = 1; p <= s.size(); ++p) {
    const SSVbloc& g = s[p - 1];
    switch (g.typegroupe) {
      case 1321: case 1322: case 1330: case 1440: case 1450: case 1910: case 3700: case 3770:
        donneesfacture = true;
        if (n <= 0) AjouterLignesGroupe(p, DonneesFacture);
        break;
      case 1610: case 1620: case 1630: case 2010:
        donneesfacture = true;
        if (n > 0 && ValeurSTS(ChampSTS(g, 1)) == n) AjouterLignesGroupe(p, DonneesFacture);
        break;
      default:
        break;
    }
  }
}

// 3710 and 3715 belong to an act and name it in field 1; 3720 and 3725 belong to the invoice and
// appear only for n = 0.
void ControleurFrmSTS::ChargerDonneesFormule(int n) {
  DonneesFormule.clear();
  const QList<SSVbloc>& s = sorties();
  for (int p = 1; p <= s.size(); ++p) {
    const SSVbloc& g = s[p - 1];
    if (g.typegroupe == 3710 || g.typegroupe == 3715) {
      donneesformule = true;
      if (n > 0 && ValeurSTS(ChampSTS(g, 1)) == n) AjouterLignesGroupe(p, DonneesFormule);
    } else if (g.typegroupe == 3720 || g.typegroupe == 3725) {
      donneesformule = true;
      if (n <= 0) AjouterLignesGroupe(p, DonneesFormule);
    }
  }
}

// Fills the combo with the formulas open to act n, then selects the one in force. If the act has
// none, the default code of the ini file is tried; if that is missing too or not on offer, no
// entry is selected here.
void ControleurFrmSTS::ChargerChoixFormules(int n) {
  const QString combo = N(frmsts::kFormule);
  m_.viderListe(combo);
  // Remembered because StockerOuRemplacerFormule must store the formula for the act the combo was
  // filled for, whatever row the list shows by then.
  acteCombo_ = n;
  for (const SSVbloc& g : sorties()) {
    if (g.typegroupe != 3760) continue;
    choixformules = true;
    const qint64 a = ValeurSTS(ChampSTS(g, 1));
    // An empty or zero act number marks a formula offered to every act. For n = 0 only those
    // remain.
    if (a == 0 || a == n) m_.ajouterElement(combo, ChampSTS(g, 2) + N(" - ") + ChampSTS(g, 3));
  }
  QString courante;
  bool trouvee = false;
  for (const SSVbloc& g : sorties()) {
    if (n >= 1 && g.typegroupe == 3710 && ValeurSTS(ChampSTS(g, 1)) == n) {
      courante = ChampSTS(g, 2);
      trouvee = true;
      break;
    }
    if (n == 0 && g.typegroupe == 3720) {
      courante = ChampSTS(g, 1);
      trouvee = true;
      break;
    }
  }
  const QStringList entrees = m_.c(combo).elements;
  QString cherchee = courante;
  if (!trouvee) {
    if (n < 1 || entrees.isEmpty()) return;
    cherchee = LireTexte(ctx_.fichierinilocal, "general", "formuleactedefaut", QString());
    if (cherchee.isEmpty()) return;
  }
  // An entry starts with its code, taken as three characters, and is compared on those alone, as
  // in StockerOuRemplacerFormule.
  for (int i = 0; i < entrees.size(); ++i)
    if (entrees[i].left(3) == cherchee) {
      m_.definirIndex(combo, i);
      return;
    }
}

void ControleurFrmSTS::ComboFormule_Click() {
  StockerOuRemplacerFormule();
  ChargerDonneesFormule(std::max(acteSelectionne(), 0));
  m_.montrer(N(frmsts::kGrilleFormule), true);
  rafraichir();
}

// Writes the chosen formula as a 3710 for an act or a 3720 for the invoice, built from its 3760
// description and followed by its own 3790. One pass finds both r, the position of the formula
// already in place (0 when none), and the description. Without a description nothing is changed.
void ControleurFrmSTS::StockerOuRemplacerFormule() {
  const int n = acteCombo_;
  const EtatControle& combo = m_.c(N(frmsts::kFormule));
  const QString code = combo.index >= 0 && combo.index < combo.elements.size() ? combo.elements[combo.index].left(3)
                                                                               : QString();
  QList<SSVbloc>& s = sorties();
  int r = 0;
  const SSVbloc* d = nullptr;
  for (int p = 1; p <= s.size(); ++p) {
    const SSVbloc& g = s[p - 1];
    if (g.typegroupe == 3710 && n >= 1 && ValeurSTS(ChampSTS(g, 1)) == n) r = p;
    if (g.typegroupe == 3720 && n == 0) r = p;
    if (g.typegroupe == 3760 && ChampSTS(g, 2) == code &&
        (ChampSTS(g, 1).isEmpty() || (n >= 1 && ValeurSTS(ChampSTS(g, 1)) == n))) {
      d = &g;
      m_.definirTexte(N(frmsts::kCalculTheorique), ChampSTS(g, 4));
      m_.montrer(N(frmsts::kLegendeCalculTheorique), true);
      m_.montrer(N(frmsts::kCalculTheorique), true);
    }
  }
  if (!d) return;
  // A copy is needed: d points into the list that the lines below write to and may enlarge.
  const SSVbloc description = *d;
  if (r > 0) {
    const SSVbloc& g = s[r - 1];
    // Choosing the same formula again stops here, which keeps the parameter values already entered
    // for it.
    if (ChampSTS(g, g.typegroupe == 3710 ? 2 : 1) == code) return;
  }
  // The amounts and forcings of the act came with the former formula, so they are dropped before
  // the new one is stored.
  if (n >= 1) {
    RemettreAZeroMontantsAMC(n);
    ViderForcageAMCPrestation(n);
  }
  QStringList champs, codes;
  if (n >= 1) {
    champs << QString::number(n);
    codes << N("NN");
  }
  // Field 5 gives the number of parameters, and parameter p is read from fields 4p + 2 and 4p + 5:
  // 6 and 9 for the first, 10 and 13 for the second. For act 3 with two parameters the 3710 has 7
  // fields, and its 3790 reads "7", NN, ON, ON, NN, OF, NN, OF. The 3720 has no act field, hence
  // 6.
  const qint64 nb = ValeurSTS(ChampSTS(description, 5));
  champs << code.trimmed() << QString::number(nb);
  codes << N("ON") << N("ON");
  for (int p = 1; p <= nb; ++p) {
    champs << ChampSTS(description, 4 * p + 2) << ChampSTS(description, 4 * p + 5);
    codes << N("NN") << N("OF");
  }
  const SSVbloc g = GroupeSTS(n >= 1 ? 3710 : 3720, champs);
  codes.prepend(QString::number(champs.size()));
  const SSVbloc m = GroupeSTS(3790, codes);
  if (r == 0) {
    s << g << m;
    return;
  }
  // Replacing in place keeps the positions of the groups before it. As r counts from 1, s[r] is
  // the group right after the formula.
  s[r - 1] = g;
  // The formula's own 3790 is replaced; any other group after it stays.
  if (r < s.size() && s[r].typegroupe == 3790)
    s[r] = m;
  else
    s.insert(r, m);
}

// Returns a corrected value instead of refusing the entry, after telling the user. In any type but
// "A" only the digits are kept: "12,50" becomes "1250", which is right for an amount in centimes,
// and an entry without digits becomes "0".
QString ControleurFrmSTS::ControlerSaisieValeur(const LigneDonneeSTS& ligne, const QString& texte) {
  QString t = texte.trimmed();
  const QString titre = QStringLiteral("Velorand");
  if (ligne.type.toUpper() != QLatin1String("A")) {
    QString chiffres;
    for (const QChar c : t)
      if (c >= u'0' && c <= u'9') chiffres += c;
    if (chiffres != t) {
      ctx_.dialogues.message(titre,
                             N("Ce champ doit contenir une valeur numérique.") + N("\r\n\r\n") +
                                 N("A noter : Les montants doivent être saisis en centimes et les taux en centièmes"),
                             Dialogues::Icone::Information);
      t = chiffres.isEmpty() ? N("0") : chiffres;
    } else if (t.isEmpty()) {
      ctx_.dialogues.message(titre, N("Ce champ doit contenir une valeur numérique."), Dialogues::Icone::Information);
      t = N("0");
    }
  }
  // The limit applies after the digits are filtered and cuts from the right: with 4 allowed,
  // "12345" becomes "1234". A limit of 0 means none.
  if (ligne.longueurmax > 0 && t.size() > ligne.longueurmax) {
    ctx_.dialogues.message(titre,
                           N("La longueur de ce champ est limitée à ") + QString::number(ligne.longueurmax) +
                               N(" caractère(s)"),
                           Dialogues::Icone::Information);
    t = t.left(ligne.longueurmax);
  }
  return t;
}

// Writes a grid entry to its row and to the group behind it; here position counts from 0 in the
// rows, while positiongroupe counts from 1 in the groups. An empty value is ignored, so a field
// cannot be blanked this way. Two fields have further effects: the amount of a 1610 and the total
// of a 1910, which is shared out among its acts.
void ControleurFrmSTS::EcrireLigneGrille(QList<LigneDonneeSTS>& liste, const QString& valeur, int position) {
  if (valeur.isEmpty() || position < 0 || position >= liste.size()) return;
  LigneDonneeSTS& l = liste[position];
  QList<SSVbloc>& s = sorties();
  if (l.positiongroupe < 1 || l.positiongroupe > s.size()) return;
  l.valeur = valeur;
  l.modifie = true;
  SSVbloc& g = s[l.positiongroupe - 1];
  EcrireChampSTS(g, l.numerochamp, valeur);
  sheet::facture& f = ctx_.feuille.facfse;
  // Only the current invoice's groups reach its act slots (an earlier
  // invoice's act n is another act than this one's).
  const int debut = ctx_.feuille.sts.debutsortiesappelSTS;
  // Marking the amount as forced is what lets it outlast ViderForcagesAMCSTS, which runs when the
  // window closes or recalculates. place is an index from 0, like debut.
  const auto forcer = [&](const SSVbloc& acte, int place) {
    if (place < debut) return;
    if (const int k = emplacement(ValeurSTS(ChampSTS(acte, 1)))) {
      caresheet::AjouterValeurPrestation(f, k, N("1"));
      f.prest[static_cast<std::size_t>(k)].rembcompforce = true;
    }
  };
  if (g.typegroupe == 1610 && l.numerochamp == 15) {
    ctx_.feuille.sts.montantsSTSmodifies = true;
    forcer(g, l.positiongroupe - 1);
  } else if (g.typegroupe == 1910 && l.numerochamp == 6) {
    const qint64 saisi = ValeurSTS(valeur);
    qint64 t = saisi;
    // The acts of the same answer: the 1610 groups after the previous invoice's total.
    int premier = l.positiongroupe - 1;
    while (premier > 0 && s[premier - 1].typegroupe != 1910) --premier;
    // The total is handed out in list order, each act taking at most field 6 minus field 14. With
    // room for 1000 and 800, a total of 1500 gives 1000 and 500. Once nothing is left, later acts
    // with room receive 0, so no former amount remains in them. An act with either field empty is
    // passed over.
    for (int p = premier; p < l.positiongroupe - 1; ++p) {
      SSVbloc& a = s[p];
      if (a.typegroupe != 1610 || ChampSTS(a, 6).isEmpty() || ChampSTS(a, 14).isEmpty()) continue;
      const qint64 u = ValeurSTS(ChampSTS(a, 6)) - ValeurSTS(ChampSTS(a, 14));
      if (u > t) {
        EcrireChampSTS(a, 15, QString::number(t));
        t = 0;
      } else {
        EcrireChampSTS(a, 15, QString::number(u));
        t -= u;
      }
      forcer(a, p);
    }
    // With room for 1000 and 800, a total of 2000 leaves 200 over: field 6 goes back to 1800, in
    // the group and in the row alike, so that the total matches what the acts hold.
    if (t > 0) {
      // What the acts could not take is not kept in the total.
      const QString reparti = QString::number(saisi - t);
      EcrireChampSTS(s[l.positiongroupe - 1], 6, reparti);
      l.valeur = reparti;
      ctx_.dialogues.message(
          QStringLiteral("Velorand"),
          N("Le total remboursable par l’AMC saisi dépasse ce que les prestations peuvent recevoir : ") +
              QString::number(t) + N(" centimes n'ont pu être répartis. Le total est ramené à ") + reparti + N("."),
          Dialogues::Icone::Exclamation);
    }
  }
  // The grids are refreshed later by TimerDBgrid_Timer, not in the middle of the edit.
  m_.activer(N(frmsts::kMinuterieGrilles), true);
}

// Writes "0", not an empty text, into the amount of the first group of each type for act n. The
// break leaves only the inner loop, so the other two types are still handled.
void ControleurFrmSTS::RemettreAZeroMontantsAMC(int n) {
  QList<SSVbloc>& s = sorties();
  for (const auto& [type, champ] : {std::pair{1610, 15}, std::pair{1620, 10}, std::pair{1630, 10}})
    for (SSVbloc& g : s)
      if (g.typegroupe == type && ValeurSTS(ChampSTS(g, 1)) == n) {
        EcrireChampSTS(g, champ, N("0"));
        break;
      }
}

void ControleurFrmSTS::ViderForcageAMCPrestation(int n) {
  if (const int k = emplacement(n)) ctx_.feuille.facfse.prest[static_cast<std::size_t>(k)].forcageAMC.vider();
}

// Removes the formula from the sheet and from the output. Both are needed, as
// InsererStructuresManquantesEntree would otherwise restore it from the sheet. The list of
// formulas on offer is kept, so another can be chosen. For n = 0 only the invoice formula goes and
// the acts' amounts stay.
void ControleurFrmSTS::EffacerFormulePrestation(int n) {
  sheet::facture& f = ctx_.feuille.facfse;
  QList<SSVbloc>& s = sorties();
  if (n == 0) {
    f.FormuleSTSfacture.typegroupe = f.DescFormuleSTSfacture.typegroupe = f.LibFormuleSTSfacture.typegroupe = 0;
    for (SSVbloc& g : s)
      if (g.typegroupe == 3720) {
        // The group is neutralised by type 0 and not removed, which keeps the positions of all the
        // others valid.
        g.typegroupe = 0;
        break;
      }
    return;
  }
  if (const int k = emplacement(n)) {
    sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(k)];
    p.FormuleSTSacte.typegroupe = p.DescFormuleSTSacte.typegroupe = p.LibFormuleSTSacte.typegroupe = 0;
    p.forcageAMC.vider();
    p.rembcomp = Montant();
    p.rembcompforce = false;
  }
  RemettreAZeroMontantsAMC(n);
  for (SSVbloc& g : s)
    if (g.typegroupe == 3710 && ValeurSTS(ChampSTS(g, 1)) == n) {
      g.typegroupe = 0;
      break;
    }
}

// Switched off first, so that the initial reload happens once.
void ControleurFrmSTS::Timer1_Timer() {
  m_.activer(N(frmsts::kMinuterieChargement), false);
  ListActes_Click();
}

void ControleurFrmSTS::TimerDBgrid_Timer() {
  m_.activer(N(frmsts::kMinuterieGrilles), false);
  rafraichir();
}

// The corrections reach the sheet before the call, since the call sends the invoices of that
// sheet. The forcing lists are emptied on both sides of the application. Reimbursements are
// recomputed before the totals, once the new answer is in, and the window closes last.
void ControleurFrmSTS::Fermer_Click() {
  ViderForcagesAMCSTS(ctx_);
  AppliquerSortiesSTS(ctx_);
  ViderForcagesAMCSTS(ctx_);
  appeler(true);
  if (services_.calculerRemboursements) services_.calculerRemboursements();
  if (services_.calculerTotauxFeuille) services_.calculerTotauxFeuille();
  if (fermer) fermer();
}

void ControleurFrmSTS::Recalculer_Click() {
  // Row and tab are noted now because AfficherTout resets both.
  const int ligne = m_.c(N(frmsts::kActes)).index;
  const int onglet = ongletSelectionne();
  ViderForcagesAMCSTS(ctx_);
  AppliquerSortiesSTS(ctx_);
  ViderForcagesAMCSTS(ctx_);
  // Stays 0, meaning no automatic assistance, when there is no database or no row for the
  // practitioner.
  int automatique = 0;
  if (ctx_.bases) {
    QSqlQuery q = ctx_.bases->executer(QStringLiteral("select STSassistanceAuto from praticien where idps = ?"),
                                       {ctx_.cartes.praticien.idpscourant});
    if (q.next()) automatique = static_cast<int>(NZEntier(q.value(0)));
  }
  appeler(automatique == 1);
  AfficherTout();
  // Messages take precedence over going back to the former tab: the user is left on the errors.
  if (messagesPresents && ongletVisible(3)) {
    selectionnerOnglet(3);
    return;
  }
  // The rebuilt list may be shorter, so the old row is restored only if it still exists.
  if (ligne >= 0 && ligne < m_.c(N(frmsts::kActes)).elements.size())
    m_.definirIndex(N(frmsts::kActes), ligne);
  selectionnerOnglet(onglet);
  PositionnerTabs();
  ListActes_Click();
}

// Unlike Recalculer_Click, this does not apply the output groups first: that would carry the
// window's edits back into the sheet just reset.
void ControleurFrmSTS::EffacerTout_Click() {
  cards::rights::RazDonneesFSE(ctx_, ctx_.feuille);
  appeler(true);
  AfficherTout();
}

// On "[Toutes prestations]" n is 0 and the invoice formula is erased; with no selection nothing
// happens. The erasure comes before the application, so the act's zeroed amounts are the ones
// applied, while edits made to other acts are still taken along.
void ControleurFrmSTS::EffacerPrestation_Click() {
  const int n = acteSelectionne();
  if (n < 0) return;
  EffacerFormulePrestation(n);
  AppliquerSortiesSTS(ctx_);
  appeler(true);
  AfficherTout();
}

// Shows the groups one after the other from a copy of the list; an answer of 2 stops before the
// next one.
void ControleurFrmSTS::AfficherGroupes(bool entree) {
  const QList<SSVbloc> groupes = entree ? ctx_.feuille.sts.groupesentreeSTS : ctx_.feuille.sts.groupessortieSTS;
  for (const SSVbloc& g : groupes) {
    GroupeSV affiche;
    affiche.Buffer(ConstruitBufferSSV(g));
    int boutons = 65;
    QString titre;
    int32_t premier = 0;
    if (affiche.AfficherPourDebug(ctx_, entree ? N("STS - En entrée") : N("STS - En sortie"), boutons, titre,
                                  premier) == 2)
      return;
  }
}

}  // namespace velorand::invoice
