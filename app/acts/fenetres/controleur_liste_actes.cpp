/*
 * Fills three grids with the practitioner's acts, CCAM acts and saved entries, and turns keys and
 * mouse presses on them into the act text of one care-sheet line. A pick adds a code to the entry
 * box; validating writes that box to the line, while a saved entry is replayed by its id. Load has
 * to run first: it sets the comparison date, the initial text and the price count used later.
 * Closing from a button or a pick goes through terminer, which runs Unload before telling the
 * window.
 */
#include "acts/fenetres/controleur_liste_actes.h"

#include "acts/base_ccam.h"
#include "acts/lookups_srt.h"
#include "acts/personnels/parametrage_liste.h"
#include "acts/personnels/saisies_enregistrees.h"
#include "acts/personnels/tables_praticien.h"
#include "sheet/etat_feuille.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QRegularExpression>

namespace velorand::acts {

namespace {

QString prixGrille(Montant m) {
  return QString::number(m.versDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The number at the start of a price cell, a comma read as a point.
Montant nombreEnTete(const QString& texte) {
  // Captures just the leading number, so the currency sign and marker behind it do not matter:
  // "30,00 € (+ )" gives 30.00. A cell that does not start with a number gives the default amount.
  static const QRegularExpression nombre(QStringLiteral("^\\s*(-?[0-9]+(?:[.,][0-9]*)?)"));
  const auto r = nombre.match(texte);
  if (!r.hasMatch()) return Montant();
  return ArrondiMontant(r.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
}

}  // namespace

// An emptied grid keeps one blank row, so row 0 can still be read and lignes() is 1, not 0. vierge
// makes ajouterLigne overwrite that row instead of leaving it above the records.
void GrilleListe::vider() {
  cellules = {QStringList(colonnes)};
  fonds = {-1};
  row = col = colSel = topRow = 0;
  vierge = true;
}

void GrilleListe::ajouterLigne(const QStringList& c, qint32 fond) {
  // The first record fills row 0, the others each a new last row.
  if (vierge) {
    cellules[0] = c;
    fonds[0] = fond;
  } else {
    cellules.append(c);
    fonds.append(fond);
  }
  vierge = false;
}

ModeleListeActes::ModeleListeActes() : ModeleFormulaire({QStringLiteral("ListeActes")}) {
  using G = GenreControle;
  ajouter({N(listeactes::kLegendeRecherche), G::Etiquette, {}, QStringLiteral("Recherche :")});
  ajouter({N("tbRecherche"),
           G::Texte,
           {},
           {},
           QStringLiteral("Entrez les premières lettres de l'acte personnel à rechercher (Entrée=Sélection, "
                          "Alt+P=Actes personnels, Alt+C=Actes personnels CCAM")});
  ajouter({N("lblentree"), G::Etiquette, {}, QStringLiteral("<Entrée> pour valider"), {}, {}, false});
  ajouter({N("lbl1"), G::Etiquette, {}, QStringLiteral("Bouton droit : Sélectionner et Valider")});
  ajouter({N("lbl2"), G::Etiquette, {}, QStringLiteral("Bouton gauche : Sélectionner")});
  ajouter({N("lbl3"), G::Etiquette, {}, QStringLiteral("Bouton roulette : Annuler")});
  ajouter({N("tbSaisie"), G::Texte});
  ajouter({N(listeactes::kParametrerListe), G::Bouton, {}, QStringLiteral("Paramétrer la &Liste")});
  ajouter({N(listeactes::kSupprimerSaisie), G::Bouton, {}, QStringLiteral("Supprimer cette saisie")});
  ajouter({N(listeactes::kOK), G::Bouton, {}, QStringLiteral("&Ok")});
  ajouter({N(listeactes::kAnnuler), G::Bouton, {}, QStringLiteral("&Annuler")});
  ajouter({N("recupperso"), G::Bouton, {}, QStringLiteral("Recopie des tarifs personnels CCAM d'un autre praticien")});
  ajouter({N("Timer1"), G::Minuterie});
}

// Tab 4 has no grid of its own and falls through to fgsaisies, so the caller gets a valid
// reference on that tab too.
GrilleListe& ModeleListeActes::grille(int ongletGrille) {
  if (ongletGrille == 1) return fgperso;
  if (ongletGrille == 2) return fgccam;
  return fgsaisies;
}

// ligne is held between 0 and DerniereLigne because it later indexes saisiefse directly. The
// handlers capture this, so the controller must not be copied or moved once built.
ControleurListeActes::ControleurListeActes(ContexteApplication& ctx, int ligne, bool ame, FenetresListeActes* fenetres)
    : ctx_(ctx), ligne_(qBound(0, ligne, sheet::DerniereLigne)), ame_(ame), fenetres_(fenetres) {
  m_.brancher(N(listeactes::kParametrerListe), Evenement::Click, [this] { Command1_Click(); });
  m_.brancher(N(listeactes::kAnnuler), Evenement::Click, [this] { Command2_Click(); });
  m_.brancher(N(listeactes::kOK), Evenement::Click, [this] { Command3_Click(); });
  m_.brancher(N(listeactes::kSupprimerSaisie), Evenement::Click, [this] { Command4_Click(); });
  m_.brancher(N("recupperso"), Evenement::Click, [this] { recupperso_Click(); });
  m_.brancher(N("tbSaisie"), Evenement::DblClick, [this] { tbSaisie_DblClick(); });
}

bool ControleurListeActes::Load() {
  if (!CCAM_OuvrirBase(ctx_, ctx_.fichierinilocal, QStringLiteral("general"), QStringLiteral("baseccam"))) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Erreur d'ouverture de la base CCAM."),
                           Dialogues::Icone::Critique);
    terminer(false);
    return false;
  }
  date_ = DateLigneSaisie(ctx_, ligne_);
  ChargerActesPerso();
  ChargerActesCCAM();
  ChargerSaisies();
  InitialiserFenetre();
  // InitialiserFenetre changes tab only when the saved one differs from the current one; this call
  // sets the controls' visibility even when tab 1 stays.
  ChoisirOnglet(m_.onglet);
  saisieinitiale_ = texte("tbSaisie");
  // Counted after InitialiserFenetre, which empties the price list when the line has no text; an
  // earlier count could be too high.
  prixAvant_ = ctx_.feuille.saisieactes.SP_PrixPresta.size();
  ActiverBoutons();
  m_.minuterie = true;
  return true;
}

void ControleurListeActes::ChargerActesPerso() {
  m_.fgperso.vider();
  for (const ActeListe& a : ActesListe(ctx_, false))
    m_.fgperso.ajouterLigne({QString(), a.acteSaisi, TextePrixListe(a.prix)});
  m_.direGrilles();
}

// Compares each stored price with the reference at date_. A stored 30.00 against a reference of
// 28.00 gives "30,00 € (+ )" on pink, and against 30.00 it gives "30,00 € (= )" on light green;
// "!" replaces the space when the lookup sets modifie. A code unknown at that date gets "? " on
// red, without a price lookup.
void ControleurListeActes::ChargerActesCCAM() {
  m_.fgccam.vider();
  if (ctx_.bases) {
    for (const ActePraticien& a :
         ActesPersonnelsCCAM(*ctx_.bases, ctx_.cartes.praticien.idpscourant, OrdreActes::ParCode)) {
      QString marqueur;
      qint32 fond;
      if (!CCAM_ActeExisteSRT(ctx_, date_, a.code)) {
        marqueur = QStringLiteral("? ");
        fond = FondRouge;
      } else {
        bool modifie = false;
        // PrendreActe repeats this lookup with the same arguments. The two must stay alike, or a
        // row marked "=" could be picked as a differing price.
        const Montant reference =
            CCAM_PrixUnitaireSRT(ctx_, a.code, QStringLiteral("1"), QStringLiteral("0"), date_, modifie);
        const QChar fin = modifie ? u'!' : u' ';
        if (a.montant == reference) {
          marqueur = u'=' + QString(fin);
          fond = FondVertClair;
        } else {
          marqueur = (reference > a.montant ? u'-' : u'+') + QString(fin);
          fond = FondRose;
        }
      }
      m_.fgccam.ajouterLigne({a.libelle, a.code, prixGrille(a.montant) + QStringLiteral(" € (") + marqueur + u')'},
                             fond);
    }
  }
  m_.direGrilles();
}

// The record id sits as text in column 0, which Resize gives no width; replay and deletion read it
// there. The label is in column 1, where the search looks.
void ControleurListeActes::ChargerSaisies() {
  m_.fgsaisies.vider();
  if (ctx_.bases)
    for (const SaisieEnregistree& s : SaisiesPraticien(*ctx_.bases, ctx_.cartes.praticien.idpscourant))
      m_.fgsaisies.ajouterLigne({QString::number(s.id), s.libelle});
  m_.direGrilles();
}

void ControleurListeActes::InitialiserFenetre() {
  const QString& ini = ctx_.fichierinilocal;
  const int largeur = static_cast<int>(LireEntier(ini, "ListeActes", "width", 3790));
  const int hauteur = static_cast<int>(LireEntier(ini, "ListeActes", "height", 4560));
  const int onglet = static_cast<int>(LireEntier(ini, "ListeActes", "tabstrip", 1));
  // A saved "+" tab is not restored.
  if (onglet >= 1 && onglet <= 3 && onglet != m_.onglet) ChoisirOnglet(onglet);
  Resize(largeur, hauteur);
  sheet::EtatFeuille& f = ctx_.feuille;
  const sheet::lignesaisie& l = f.saisiefse[ligne_];
  QString saisie = l.prestasaisie;
  QString recherche;
  totalligne_ = TotalLigne(ctx_, ligne_);
  if (saisie.isEmpty()) caresheet::ViderPrixPresta(f.saisieactes);
  const QList<sheet::ErreurSaisie>& erreurs = f.saisieactes.ErreursSaisie;
  if (!erreurs.isEmpty() && erreurs[0].debut > 0 && erreurs[0].debut <= saisie.size()) {
    // debut and fin count from 1 and fin is included. With "C+XYZ" and an error from 3 to 5, "XYZ"
    // goes to the search box and "C+" is kept, then loses its plus to become "C". Text after the
    // error is dropped.
    recherche = saisie.mid(erreurs[0].debut - 1, qMax(0, erreurs[0].fin - erreurs[0].debut + 1));
    saisie = saisie.left(erreurs[0].debut - 1);
  }
  while (saisie.endsWith(u'+')) saisie.chop(1);
  m_.definirTexte(N("tbSaisie"), saisie);
  m_.definirTexte(N("tbRecherche"), recherche);
  ActiverBoutons();
}

// a and b are what the window has beyond its design size of 3790 by 4560. The minimum width of
// 5600 keeps the bottom buttons apart: a is then 1810 and Annuler starts at 3565, just past the
// delete button's end at 3510. With a at 0 the two would overlap.
void ControleurListeActes::Resize(int largeur, int hauteur) {
  m_.largeur = qMax(largeur, 5600);
  m_.hauteur = qMax(hauteur, 4560);
  const int a = m_.largeur - 3790, b = m_.hauteur - 4560;
  QHash<QString, QRect>& p = m_.places;
  p[N("TabStrip1")] = QRect(0, 0, a + 3555, 435);
  p[N(listeactes::kLegendeRecherche)] = QRect(60, 510, 900, 255);
  p[N("tbRecherche")] = QRect(990, 480, 945, 285);
  p[N("lblentree")] = QRect(1980, 510, a + 1515, 255);
  for (const char* g : {"fgperso", "fgccam", "fgsaisies"}) p[N(g)] = QRect(60, 840, a + 3435, b + 1635);
  p[N("lbl1")] = QRect(60, b + 2550, a + 3435, 255);
  p[N("lbl2")] = QRect(60, b + 2805, a + 3435, 255);
  p[N("lbl3")] = QRect(60, b + 3060, a + 3435, 255);
  p[N("tbSaisie")] = QRect(60, b + 3420, a + 3435, 285);
  p[N(listeactes::kParametrerListe)] = QRect(60, b + 3780, 1750, 375);
  p[N(listeactes::kSupprimerSaisie)] = QRect(1860, b + 3780, 1650, 375);
  p[N(listeactes::kAnnuler)] = QRect(a + 1755, b + 3780, 855, 375);
  p[N(listeactes::kOK)] = QRect(a + 2670, b + 3780, 855, 375);
  p[N("recupperso")] = QRect(m_.largeur / 2 - 1755 / 2, 2640, 1755, 765);
  m_.fgperso.largeurs = {0, a + 1980, 1360};
  m_.fgccam.largeurs = {a + 980, 1000, 1360};
  m_.fgsaisies.largeurs = {0, a + 3500};
  m_.direGrilles();
}

void ControleurListeActes::ChoisirOnglet(int onglet) {
  m_.onglet = qBound(1, onglet, 4);
  const int o = m_.onglet;
  for (const char* nom : {listeactes::kLegendeRecherche, "tbRecherche", "lblentree", "lbl1", "lbl2", "lbl3", "tbSaisie"})
    if (qstrcmp(nom, "lblentree") != 0 || o == 4) m_.montrer(N(nom), o != 4);
  m_.montrer(N("recupperso"), o == 4);
  m_.montrer(N(listeactes::kParametrerListe), o == 1 || o == 3);
  m_.definirLegende(N(listeactes::kParametrerListe),
                    o == 3 ? QStringLiteral("&Enregistrer cette saisie") : QStringLiteral("Paramétrer la &Liste"));
  m_.montrer(N(listeactes::kSupprimerSaisie), o == 3);
  ActiverBoutons();
  // Forgetting the last search makes the timer look for the same text again in the new tab's grid.
  derniererecherche_.clear();
  m_.minuterie = true;
  m_.direGrilles();
}

// On tab 3 the first button is enabled just for the text the line had at opening: a blank text,
// one changed by picks or one replaced by a saved entry disables it. Deletion is switched off on
// each call, so Grille_MouseDown enables it after AfficherSaisie, which comes through here.
void ControleurListeActes::ActiverBoutons() {
  bool actif = true;
  if (m_.onglet == 3) {
    const QString s = texte("tbSaisie");
    actif = s == saisieinitiale_ && !saisiechoisie_ && !s.trimmed().isEmpty();
  }
  m_.activer(N(listeactes::kParametrerListe), actif);
  m_.activer(N(listeactes::kSupprimerSaisie), false);
}

// Runs once per start: it stops the timer itself, and typing in the search box or changing tab
// starts it again.
void ControleurListeActes::Timer1_Timer() {
  GrilleListe& g = grilleOnglet();
  // Column 1 to column 1 does not count as a selection, so when nothing matches, Enter picks no
  // act on the two act tabs.
  g.col = 1;
  g.colSel = 1;
  const QString recherche = texte("tbRecherche").trimmed();
  m_.definirTexte(N("tbRecherche"), recherche);
  if (!recherche.isEmpty() && recherche != derniererecherche_) {
    m_.montrer(N("lblentree"), false);
    const QString cherche = recherche.toUpper();
    for (int r = 0; r < g.lignes(); ++r) {
      g.row = r;
      if (g.texte(r, 1).left(cherche.size()).toUpper() == cherche) {
        g.topRow = r;
        g.selectionner(r);
        m_.montrer(N("lblentree"), true);
        break;
      }
    }
  }
  derniererecherche_ = recherche;
  m_.minuterie = false;
  m_.direGrilles();
}

void ControleurListeActes::tbRecherche_KeyDown(int touche, bool alt) {
  if (alt && (touche == 'P' || touche == 'C' || touche == 'S')) {
    const int o = touche == 'P' ? 1 : touche == 'C' ? 2 : 3;
    if (o != m_.onglet) ChoisirOnglet(o);
    m_.minuterie = true;
    return;
  }
  GrilleListe& g = grilleOnglet();
  switch (touche) {
    case touchesliste::Entree:
      if (m_.onglet <= 2)
        PrendreActe(2);
      else
        AfficherSaisie(2);
      return;
    case touchesliste::Haut:
    case touchesliste::Bas: {
      int r = 0;
      // With nothing selected, either arrow goes to row 0; otherwise it moves by one row and stops
      // at the first or last.
      if (g.selectionnee()) r = qBound(0, g.row + (touche == touchesliste::Haut ? -1 : 1), g.lignes() - 1);
      g.selectionner(r);
      break;
    }
    case touchesliste::Debut:
    case touchesliste::Fin:
      g.row = touche == touchesliste::Debut ? 0 : g.lignes() - 1;
      g.col = 0;
      g.colSel = 2;
      break;
    default:
      m_.minuterie = true;
      return;
  }
  m_.direGrilles();
}

void ControleurListeActes::Grille_MouseDown(int rangee, int bouton) {
  GrilleListe& g = grilleOnglet();
  if (rangee < 0 || rangee >= g.lignes()) {
    // Below the last row: nothing is selected; the middle button still closes.
    if (bouton == 4) terminer(false);
    return;
  }
  g.selectionner(rangee);
  m_.direGrilles();
  if (m_.onglet <= 2) {
    PrendreActe(bouton);
  } else {
    AfficherSaisie(bouton);
    // fermee_ is read after terminer may have called fermer, so that callback must not destroy the
    // controller. The blank row has no id and leaves deletion disabled.
    if (!fermee_ && !g.texte(g.row, 0).isEmpty()) m_.activer(N(listeactes::kSupprimerSaisie), true);
  }
}

// The left button adds the code and stays open, the right one adds it and validates, the middle
// one closes without validating.
void ControleurListeActes::PrendreActe(int bouton) {
  if (bouton == 4) {
    terminer(false);
    return;
  }
  GrilleListe& g = grilleOnglet();
  if (!g.selectionnee()) return;
  g.col = 1;
  const QString code = g.texte(g.row, 1);
  const QString saisie = texte("tbSaisie");
  m_.definirTexte(N("tbSaisie"), saisie.isEmpty() ? code : saisie + u'+' + code);
  if (m_.onglet == 2 && !code.isEmpty()) {
    Montant prix = nombreEnTete(g.texte(g.row, 2));
    bool modifie = false;
    // A price equal to the reference is passed on as the default amount, so that a differing price
    // alone is carried as such: 30.00 against a reference of 28.00 stays 30.00. A code unknown at
    // the date keeps its cell price, since the comparison is then skipped.
    if (CCAM_ActeExisteSRT(ctx_, date_, code) &&
        prix == CCAM_PrixUnitaireSRT(ctx_, code, QStringLiteral("1"), QStringLiteral("0"), date_, modifie))
      prix = Montant();
    caresheet::AjouterPrixPresta(ctx_.feuille.saisieactes, code, prix.valeur());
  }
  if (bouton != 1) {
    ctx_.feuille.saisiefse[ligne_].prestasaisie = texte("tbSaisie");
    terminer(true);
    return;
  }
  g.selectionner(g.row);
  ActiverBoutons();
  m_.direGrilles();
}

void ControleurListeActes::AfficherSaisie(int bouton) {
  if (bouton == 4) {
    terminer(false);
    return;
  }
  saisiechoisie_ = true;
  GrilleListe& g = m_.fgsaisies;
  g.col = 0;
  const QString id = g.texte(g.row, 0);
  if (id.isEmpty()) return;
  QStringList textes;
  if (ctx_.bases)
    for (const LigneSaisie& l : LignesSaisie(*ctx_.bases, id.toLongLong())) textes << TexteLigneSaisie(l);
  // This joined text is what the box shows; the replay below works from the id, not from the text.
  m_.definirTexte(N("tbSaisie"), textes.join(u'+'));
  ActiverBoutons();
  g.selectionner(g.row);
  m_.direGrilles();
  if (bouton != 1) {
    const bool fait = AppliquerSaisie(ctx_, ligne_, id.toLongLong(), ame_);
    terminer(fait);
  }
}

void ControleurListeActes::tbSaisie_DblClick() {
  // The entry box's double click dumps the invoice in approval mode (ctx.services.actes).
  const auto& vidage = ctx_.services.actes.vidageMemoireListe;
  if (ctx_.parametres.agrementencours != 0 && vidage) vidage(ctx_);
}

void ControleurListeActes::Command1_Click() {
  // Stopped while a modal window is open, whose event loop could otherwise let the search run in
  // the middle of this step.
  m_.minuterie = false;
  if (m_.onglet == 1) {
    if (fenetres_) fenetres_->ParametrerListe();
    ChargerActesPerso();
  } else if (m_.onglet == 3) {
    EnregistrerSaisie();
  }
  m_.minuterie = true;
}

void ControleurListeActes::EnregistrerSaisie() {
  const QString saisie = texte("tbSaisie");
  if (saisie.isEmpty()) {
    m_.activer(N(listeactes::kSupprimerSaisie), false);
    return;
  }
  const std::optional<QString> description =
      fenetres_ ? fenetres_->SaisirDescription(DescriptionProposee(saisie, totalligne_)) : std::nullopt;
  if (!description || description->isEmpty()) return;
  // The acts:: prefix is needed because this method hides the free function of the same name. On a
  // result of 0 the grid and the box stay as they were.
  if (acts::EnregistrerSaisie(ctx_, ctx_.cartes.praticien.idpscourant, ligne_, saisie, *description) == 0) return;
  ChargerSaisies();
  InitialiserFenetre();
}

void ControleurListeActes::Command2_Click() { terminer(false); }

void ControleurListeActes::Command3_Click() {
  if (m_.onglet == 3) {
    const GrilleListe& g = m_.fgsaisies;
    terminer(AppliquerSaisie(ctx_, ligne_, g.texte(g.row, 0).toLongLong(), ame_));
    return;
  }
  ctx_.feuille.saisiefse[ligne_].prestasaisie = texte("tbSaisie");
  terminer(true);
}

void ControleurListeActes::Command4_Click() {
  GrilleListe& g = m_.fgsaisies;
  g.col = 0;
  const qint64 id = g.texte(g.row, 0).toLongLong();
  if (!ctx_.bases) return;
  const std::optional<QString> libelle = LibelleSaisie(*ctx_.bases, id);
  // The blank row's id reads as 0. When no label is found for an id, nothing is asked and nothing
  // is deleted.
  if (!libelle) return;
  const auto r = ctx_.dialogues.message(
      QStringLiteral("Velorand"),
      QStringLiteral("Voulez-vous vraiment supprimer la saisie\r\n'") + *libelle + QStringLiteral("' ?"),
      Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1);
  if (r != Dialogues::Oui) {
    m_.activer(N(listeactes::kSupprimerSaisie), false);
    return;
  }
  SupprimerSaisie(*ctx_.bases, id);
  ChargerSaisies();
  m_.definirTexte(N("tbSaisie"), saisieinitiale_);
  // Reset before InitialiserFenetre, whose call to ActiverBoutons would otherwise keep the
  // recording button disabled.
  saisiechoisie_ = false;
  InitialiserFenetre();
}

void ControleurListeActes::recupperso_Click() {
  if (fenetres_) fenetres_->RecopierActes();
  terminer(false);
}

void ControleurListeActes::terminer(bool validee) {
  // fermee_ is set before fermer is called, so a close that comes back here returns at once.
  // validee_ is set before Unload, which reads it.
  if (fermee_) return;
  fermee_ = true;
  validee_ = validee;
  Unload();
  if (fermer) fermer();
}

// May run again after terminer: the same size and tab are written, and validee_ still tells
// whether the prices are kept.
void ControleurListeActes::Unload() {
  const QString& ini = ctx_.fichierinilocal;
  EcrireTexte(ini, "ListeActes", "width", QString::number(m_.largeur));
  EcrireTexte(ini, "ListeActes", "height", QString::number(m_.hauteur));
  EcrireTexte(ini, "ListeActes", "tabstrip", QString::number(m_.onglet));
  m_.minuterie = false;
  // The prices picked here price nothing when the line was not validated.
  if (!validee_ && prixAvant_ > 0) {
    QList<sheet::tSP_PrixPresta>& prix = ctx_.feuille.saisieactes.SP_PrixPresta;
    if (prix.size() > prixAvant_) prix.resize(prixAvant_);
  }
}

}  // namespace velorand::acts
