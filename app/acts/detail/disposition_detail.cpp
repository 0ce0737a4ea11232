// The detailed entry window's layout on its model, in twips: the resize
// sequence, the frames, the rows fitted to them, the scroll bars, the tab
// order and the place kept when the window closes.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/garde.h"
#include "acts/detail/geometrie_detail.h"
#include "acts/detail/texte_detail.h"

#include "common/contexte.h"
#include "common/profil.h"

namespace velorand::acts {

// The order matters: the frames come first because AfficherChampsSaisie reads their heights to
// count the rows, and the tab order comes last because it is built from those row counts. The size
// returned may differ from the one asked, and the window then resizes itself to it.
QSize ControleurDetailCCAM::Form_Resize(QSize twips) {
  m_.taille = TailleFenetreDetail(twips);
  DET_CacherListeChoix();
  DET_AfficherFrames();
  AfficherChampsSaisie();
  DET_DefinirTabindex();
  return m_.taille;
}

// The free function of the same name computes the layout; this method only copies it into the
// model. A rectangle or visibility left out of the result keeps the value the model already has.
void ControleurDetailCCAM::DET_AfficherFrames() {
  const bool ngap = ouverture_.gestionNGAP, ccam = ouverture_.gestionCCAM;
  const CadresDetail r = acts::DET_AfficherFrames(m_.taille, ouverture_.gestionExecutant, ngap, ccam);
  const auto placer = [this](const char* nom, const std::optional<QRectF>& rect, std::optional<bool> visible) {
    const QString n = QString::fromLatin1(nom);
    if (rect) m_.cadres[n] = *rect;
    if (visible) m_.montrer(n, *visible);
  };
  placer("Frameexecutant", r.executant, r.executantVisible);
  placer("FrameRechCCAM", r.recherche, r.rechercheVisible);
  placer("FrameNGAP", r.ngap, r.ngapVisible);
  placer("FrameCCAM", r.ccam, r.ccamVisible);
  // Neither grid: the NGAP frame keeps its design place.
  if (!ngap && !ccam && !m_.cadres.contains(QStringLiteral("FrameNGAP")))
    m_.cadres[QStringLiteral("FrameNGAP")] = QRectF(50, 2460, r.infos.width(), 1582);
  placer("FrameInfos", QRectF(r.infos), true);
  m_.hautBoutons = r.hautBoutons;
}

void ControleurDetailCCAM::AfficherChampsSaisie() {
  // A fill can set off another one, so the flag is held for the whole pass; scrlbarChange and
  // DET_DefinirTabindex also return while it is set.
  if (remplissageEnCours_) return;
  Garde remplissage(remplissageEnCours_);
  Garde chargement(ctx_.actes.chargementencours);
  // The imaging device's list shows when the entry gave it devices.
  const bool appareils = !m_.c(QStringLiteral("radionbis")).elements.isEmpty();
  m_.montrer(QLatin1String(detailccam::kLegendeAppareilRI), appareils);
  m_.montrer(QStringLiteral("radionbis"), appareils);
  // A frame with no rectangle recorded yet keeps the current number of rows.
  const auto rangees = [this](const char* cadre, int actuelles) {
    const auto it = m_.cadres.constFind(QString::fromLatin1(cadre));
    return it == m_.cadres.cend() ? actuelles : RangeesPourCadre(it->height());
  };
  if (ouverture_.gestionNGAP) {
    m_.genererRangeesNGAP(rangees("FrameNGAP", m_.rangeesNGAP()));
    derniererangeeNGAP_ = m_.rangeesNGAP() - 1;
    DET_AffichageExecutant();
    afficherNGAP();
    NGAP_AfficherScrollbar();
  }
  DET_Affichagecomplementaire();
  if (ouverture_.gestionCCAM) {
    definirRangeesCCAM(rangees("FrameCCAM", m_.rangeesCCAM()));
    DET_AffichageExecutant();
    // The CCAM grid restarts at position 1 on each layout, whereas the NGAP grid keeps its offset
    // decalageNGAP_.
    DETCCAM_AffichageDetail(1);
    DETCCAM_AfficherScrollbar();
  }
}

void ControleurDetailCCAM::NGAP_AfficherScrollbar() {
  const BarreDefilement b = acts::NGAP_AfficherScrollbar(m_.rangeesNGAP(), static_cast<int>(detail().lignesDetail.size()));
  ModeleDetailCCAM::Defilement& d = m_.defilementNGAP;
  d.minimum = b.minimum;
  d.maximum = b.maximum;
  d.visible = b.visible;
  // std::clamp needs ordered bounds: with a minimum of 0 and a maximum of -2, the upper bound
  // becomes 0 and so does the value.
  d.valeur = std::clamp(decalageNGAP_, d.minimum, std::max(d.minimum, d.maximum));
}

void ControleurDetailCCAM::scrlbarChange(int valeur) {
  if (remplissageEnCours_) return;
  decalageNGAP_ = std::max(0, valeur);
  m_.defilementNGAP.valeur = decalageNGAP_;
  afficherNGAP(true);
}

void ControleurDetailCCAM::scrollbarCCAMChange(int valeur) {
  if (affichageCCAMencours_) return;
  DETCCAM_AffichageDetail(valeur);
}

void ControleurDetailCCAM::CliquerCadre(const QString& cadre) {
  if (cadre == QLatin1String("FrameNGAP"))
    for (int i = 1; i <= 4; ++i) m_.montrer(QStringLiteral("List%1").arg(i), false);
  DET_CacherListeChoix();
}

void ControleurDetailCCAM::DET_DefinirTabindex() {
  if (remplissageEnCours_) return;
  m_.ordreTab = DET_SequenceTabulation(m_.rangeesNGAP(), m_.rangeesCCAM());
  // CCAM takes the focus when both grids are managed. The caret goes after the text already in the
  // search box, at position 2 for a two-letter code, with nothing selected.
  if (ouverture_.gestionCCAM) {
    const QString sel = QStringLiteral("selCCAM");
    m_.donnerFocus(sel);
    const int n = static_cast<int>(m_.c(sel).texte.size());
    m_.selectionner(sel, n, 0);
  } else if (ouverture_.gestionNGAP) {
    const QString comp = Indice("comp", 0);
    m_.donnerFocus(m_.c(comp).visible ? comp : Indice("saisie", 0));
  }
}

void ControleurDetailCCAM::Form_Unload(const QRect& placeTwips, bool etatNormal) {
  // A minimised or maximised window leaves the last normal place in the file.
  if (!etatNormal) return;
  const QString& ini = ctx_.fichierinilocal;
  const std::pair<const char*, int> cles[] = {{"width", placeTwips.width()},
                                              {"height", placeTwips.height()},
                                              {"top", placeTwips.top()},
                                              {"left", placeTwips.left()}};
  // The first failed write ends the loop, so the user gets one message and not four; keys written
  // before it stay.
  for (const auto& [cle, valeur] : cles)
    if (!EcrireTexte(ini, "detailfseCCAM", cle, QString::number(valeur))) {
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             L("La position de la fenêtre de saisie détaillée n'a pas pu être enregistrée dans ") + ini,
                             Dialogues::Icone::Exclamation);
      return;
    }
}

}  // namespace velorand::acts
