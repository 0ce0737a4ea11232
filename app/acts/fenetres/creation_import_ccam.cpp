/*
 * Searches a CCAM distribution file for acts and adds the ticked ones. Load opens the CCAM base
 * and asks for the file; rechercher creates the reader lecture_, and TrancheRecherche moves its
 * results into lignes_ slice by slice until the file ends or actccamarret is set. ajouter then
 * passes the ticked rows on and closes the window. lecture_ exists only while a search runs, and
 * enRecherche relies on that.
 */
#include "acts/fenetres/creation_import_ccam.h"

#include "acts/base_ccam.h"
#include "acts/creation/import_ccam.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

#include <QFileInfo>

namespace velorand::acts {

namespace {

constexpr int kLargeurMin = 9000, kHauteurMin = 3000;

// Places at design (twips).
const QHash<QString, QRect>& Dessin() {
  // Resize looks places up by these names. The controller works on its own copy, so the design
  // places stay unchanged.
  static const QHash<QString, QRect> d{
      {N("Label2"), QRect(150, 180, 1605, 255)},  {N(importccam::kCodeRecherche), QRect(1800, 150, 675, 285)},
      {N("Label3"), QRect(2610, 180, 735, 255)},  {N(importccam::kLibelleRecherche), QRect(3390, 150, 2115, 285)},
      {N(importccam::kRechercher), QRect(5790, 150, 1215, 285)}, {N(importccam::kArreter), QRect(7080, 150, 1215, 285)},
      {N("ListView1"), QRect(120, 510, 8715, 2565)}, {N(importccam::kEtat), QRect(150, 3210, 5835, 255)},
      {N(importccam::kAjouterSelection), QRect(6030, 3210, 2835, 285)}};
  return d;
}

}  // namespace

ModeleImportCCAM::ModeleImportCCAM() : ModeleFormulaire({QStringLiteral("CCAMhorscab")}) {
  using G = GenreControle;
  ajouter({N("Label2"), G::Etiquette, {}, N("Code à rechercher :")});
  ajouter({N(importccam::kCodeRecherche), G::Texte});
  ajouter({N("Label3"), G::Etiquette, {}, N("libellé :")});
  ajouter({N(importccam::kLibelleRecherche), G::Texte});
  ajouter({N(importccam::kRechercher), G::Bouton, {}, N("Rechercher")});
  ajouter({N(importccam::kArreter), G::Bouton, {}, N("Annuler")});
  ajouter({N(importccam::kEtat), G::Etiquette});
  ajouter({N(importccam::kAjouterSelection), G::Bouton, {}, N("Ajouter les actes sélectionnés")});
  definirLongueurMax(N(importccam::kCodeRecherche), 7);
  definirLongueurMax(N(importccam::kLibelleRecherche), 20);
}

ControleurImportCCAM::ControleurImportCCAM(ContexteApplication& ctx) : ctx_(ctx), places_(Dessin()) {
  m_.brancher(N(importccam::kRechercher), Evenement::Click, [this] { rechercher(); });
  m_.brancher(N(importccam::kArreter), Evenement::Click, [this] { actccamarret = true; });
  m_.brancher(N(importccam::kAjouterSelection), Evenement::Click, [this] { ajouter(); });
}

// A reader still open is released with lecture_; none of the callbacks is called.
ControleurImportCCAM::~ControleurImportCCAM() = default;

bool ControleurImportCCAM::Load() {
  if (!CCAM_OuvrirBase(ctx_, ctx_.fichierinilocal, QStringLiteral("general"), QStringLiteral("baseccam"))) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), N("Erreur d'ouverture de la base CCAM."),
                           Dialogues::Icone::Critique);
    return false;
  }
  chemin_.clear();
  // Without a file dialog set, the path is empty and treated like a cancelled choice.
  const QString f = choisirFichier ? choisirFichier(N("Fichier de la CCAM tarifante"), ctx_.espace.racine,
                                                    N("cam*.*"), N("Fichiers CCAM|cam*.*"))
                                   : QString();
  if (f.isEmpty() || !QFileInfo(f).isFile()) {
    // Load still returns true here: the window opens and Timer1_Timer closes it. chemin_ stays
    // empty meanwhile, so rechercher refuses to start.
    minuterie_ = true;
    if (armerMinuterie) armerMinuterie();
    return true;
  }
  chemin_ = f;
  return true;
}

void ControleurImportCCAM::Resize(int& largeur, int& hauteur) {
  largeur = std::max(largeur, kLargeurMin);
  hauteur = std::max(hauteur, kHauteurMin);
  QRect& liste = places_[N("ListView1")];
  // At the minimum of 9000 x 3000 the list measures 8700 x 1300. From its top at 510 it ends at
  // 1810, which leaves 190 above the bottom row placed at 2000.
  liste.setSize({largeur - 300, hauteur - 1700});
  places_[N(importccam::kEtat)].moveTop(hauteur - 1000);
  places_[N(importccam::kAjouterSelection)].moveTop(hauteur - 1000);
}

void ControleurImportCCAM::boutonsRecherche(bool enCours) {
  m_.activer(N(importccam::kRechercher), !enCours);
  m_.activer(N(importccam::kAjouterSelection), !enCours);
  m_.activer(N(importccam::kArreter), enCours);
}

void ControleurImportCCAM::rechercher() {
  // The file is tested again because it may have gone since it was chosen.
  if (enRecherche() || chemin_.isEmpty() || !QFileInfo(chemin_).isFile()) return;
  // An earlier "Annuler" leaves the flag set, and the new search would stop at its first slice.
  actccamarret = false;
  boutonsRecherche(true);
  lecture_ = std::make_unique<LectureDistribution>(ctx_, m_.c(N(importccam::kCodeRecherche)).texte.trimmed(),
                                                   m_.c(N(importccam::kLibelleRecherche)).texte.trimmed());
  lignes_.clear();
  if (lignesChangees) lignesChangees(0);
  if (!lecture_->ouvrir(chemin_)) return terminerRecherche();
  // With planifier each slice asks for the next, so only the first is asked for here. The loop
  // below serves when there is no planifier.
  if (planifier) return planifier();
  while (TrancheRecherche()) {
  }
}

bool ControleurImportCCAM::TrancheRecherche() {
  // A slice already planned can still arrive after the search has ended.
  if (!lecture_) return false;
  if (actccamarret) {
    terminerRecherche();
    return false;
  }
  // At least one line is read per slice, so a setting of 0 cannot keep the search from advancing.
  const LectureDistribution::Etat etat = lecture_->lire(std::max(1, lignesParTranche));
  const QList<ActeDistribution>& actes = lecture_->actes();
  const int depuis = lecture_->premierChange();
  for (int i = depuis; i < actes.size(); ++i) {
    // Only the act is replaced, so the row keeps its tick. With 5 rows, a first change at 4 and 7
    // acts, row 4 is updated, rows 5 and 6 are added unticked, and the view is told 4.
    if (i < lignes_.size()) lignes_[i].acte = actes[i];
    else lignes_.append({actes[i], false});
  }
  if (depuis < lignes_.size() && lignesChangees) lignesChangees(depuis);
  // Read before terminerRecherche, which destroys the reader along with the list that actes refers
  // to.
  m_.definirTexte(N(importccam::kEtat), lecture_->progression());
  if (etat != LectureDistribution::Etat::EnCours) {
    terminerRecherche();
    return false;
  }
  if (planifier) planifier();
  return true;
}

void ControleurImportCCAM::terminerRecherche() {
  lecture_.reset();
  boutonsRecherche(false);
}

void ControleurImportCCAM::Unload() {
  if (!enRecherche()) return;
  // The reader goes at once, without waiting for a slice to notice the flag.
  actccamarret = true;
  terminerRecherche();
}

void ControleurImportCCAM::Timer1_Timer() {
  minuterie_ = false;
  if (fermer) fermer();
}

void ControleurImportCCAM::cocher(int ligne, bool coche) {
  if (ligne >= 0 && ligne < lignes_.size()) lignes_[ligne].coche = coche;
}

void ControleurImportCCAM::ajouter() {
  if (enRecherche()) return;
  QList<ActeDistribution> choisis;
  int premier = -1;
  for (int i = 0; i < lignes_.size(); ++i) {
    if (!lignes_[i].coche) continue;
    // An empty price becomes "0" in the row before the row is copied, so the list and the added
    // act agree. premier keeps the first row changed, which is where the view has to refresh from.
    if (lignes_[i].acte.prix.isEmpty()) {
      lignes_[i].acte.prix = N("0");
      if (premier < 0) premier = i;
    }
    choisis << lignes_[i].acte;
  }
  if (premier >= 0 && lignesChangees) lignesChangees(premier);
  AjouterActesDistribution(ctx_, choisis);
  if (fermer) fermer();
}

}  // namespace velorand::acts
