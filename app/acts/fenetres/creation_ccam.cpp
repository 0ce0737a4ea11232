/*
 * Creates, updates or deletes a CCAM act that the reference does not hold, in two phases told
 * apart by edition_. First only the code is asked: verifierCode checks its form, refuses a code
 * the reference knows, loads the local act if there is one and opens the fields with editer(true).
 * Then ok or supprimer writes the act and ReinitialiserSaisie goes back to the code. Load has to
 * run first, since it fills the group list in which verifierCode looks up the act's group.
 */
#include "acts/fenetres/creation_ccam.h"

#include "acts/lookups_srt.h"
#include "acts/personnels/tables_praticien.h"
#include "common/contexte.h"
#include "common/outils_texte.h"
#include "velorand/utf8_qt.h"

#include <QScopeGuard>

namespace velorand::acts {

namespace {

const QString kTitre = QStringLiteral("Velorand");
// The controls that open with the editing phase. The code's box and label are left out because
// editer switches them the other way.
const QStringList kChampsActe{N("lbLibelle"), N("tbLibelle"), N("lbRegroup"), N("cbRegroup"), N("lbPU"),
                              N("tbPU"),      N("cbPersos"),  N("btnOK"),     N("btnSupprimer")};

}  // namespace

ModeleCreationCCAM::ModeleCreationCCAM() : ModeleFormulaire({QStringLiteral("FormCreateActeCCAM")}) {
  using G = GenreControle;
  ajouter({N(creationccam::kCadreAvertissement), G::Cadre, {}, N("Attention !")});
  ajouter({N(creationccam::kAvertissement), G::Etiquette, N(creationccam::kCadreAvertissement),
           N("Cet écran permet de créer ou mettre à jour des actes CCAM qui n'existent pas dans le référentiel CCAM "
             "fourni avec Velorand. Pour mettre à jour un acte CCAM présent dans le référentiel, vous devez utiliser "
             "l'écran \"Référentiel CCAM\" (Menu 'Paramètres' / Choix de menu 'Référentiel CCAM' / Choix de l'acte à "
             "modifier / Bouton 'Détail de l'acte').")});
  ajouter({N(creationccam::kCadreActe), G::Cadre});
  ajouter({N("lbCodeActe"), G::Etiquette, N(creationccam::kCadreActe), N("Code acte CCAM : ")});
  ajouter({N("cbCodeActe"), G::Combo, N(creationccam::kCadreActe)});
  ajouter({N(creationccam::kImporterHorsCabinet), G::Bouton, N(creationccam::kCadreActe), N("..."),
           N("Ajout d'actes de la CCAM hors cabinet (télécharger au préalable la CCAM tarifante sur le site "
             "www.ameli.fr)")});
  ajouter({N("lbLibelle"), G::Etiquette, N(creationccam::kCadreActe), N("Libellé : ")});
  ajouter({N("tbLibelle"), G::Texte, N(creationccam::kCadreActe)});
  ajouter({N("lbRegroup"), G::Etiquette, N(creationccam::kCadreActe), N("Code regroupement : ")});
  ajouter({N("cbRegroup"), G::Combo, N(creationccam::kCadreActe)});
  ajouter({N("lbPU"), G::Etiquette, N(creationccam::kCadreActe), N("Prix unitaire : ")});
  ajouter({N("tbPU"), G::Texte, N(creationccam::kCadreActe)});
  ajouter({N("cbPersos"), G::Case, N(creationccam::kCadreActe), N("Ajouter à la liste des tarifs personnels CCAM")});
  ajouter({N("btnSupprimer"), G::Bouton, {}, N("Supprimer ce code acte CCAM")});
  ajouter({N("btnOK"), G::Bouton, {}, N("&OK")});
  ajouter({N("btnAnnuler"), G::Bouton, {}, N("&Annuler")});
  // Eight characters leave room for a price such as 12345,67.
  definirLongueurMax(N("tbPU"), 8);
  definirSaisie(N("tbLibelle"), saisie::MultiLigne);
  definirRouge(N(creationccam::kCadreAvertissement), true);
}

ControleurCreationCCAM::ControleurCreationCCAM(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N("cbCodeActe"), Evenement::Change, [this] { cbCodeActeChange(); });
  // A code picked in the list is checked whatever its length, while a typed one waits for 7
  // characters. If cbCodeActeChange has already run the check, the second call finds edition_ set
  // or the code cleared and returns without a second message.
  m_.brancher(N("cbCodeActe"), Evenement::Click, [this] {
    cbCodeActeChange();
    verifierCode();
  });
  m_.brancher(N("cbCodeActe"), Evenement::LostFocus, [this] { verifierCode(); });
  // Enter leaves the code for "&Annuler": the focus lost checks it.
  m_.brancherTouche(N("cbCodeActe"), [this](const QString&, int& touche) {
    if (touche != clavier::Entree) return;
    touche = 0;
    m_.donnerFocus(N("btnAnnuler"));
  });
  m_.brancher(N("btnOK"), Evenement::Click, [this] { ok(); });
  m_.brancher(N("btnSupprimer"), Evenement::Click, [this] { supprimer(); });
  m_.brancher(N("btnAnnuler"), Evenement::Click, [this] { ReinitialiserSaisie(); });
  m_.brancher(N(creationccam::kImporterHorsCabinet), Evenement::Click, [this] {
    // Called with no code and no editing under way, ReinitialiserSaisie would close the window, so
    // it is called only when there is something to reset. A disabled code box means that an act is
    // being edited.
    if (!m_.c(N("cbCodeActe")).texte.isEmpty() || !m_.c(N("cbCodeActe")).actif) ReinitialiserSaisie();
    if (ouvrirImport) ouvrirImport();
    // The import can have added acts, so the codes are read again once it returns.
    chargerCodes();
  });
}

void ControleurCreationCCAM::Load() {
  chargerCodes();
  m_.viderListe(N("cbRegroup"));
  for (const QString& r : ChargerRegroupementsCCAM(ctx_)) m_.ajouterElement(N("cbRegroup"), r);
  m_.definirTexte(N("tbPU"), N("0,00"));
  editer(false);
  // At opening the price box takes typing too.
  m_.activer(N("tbPU"), true);
  m_.donnerFocus(N("cbCodeActe"));
}

void ControleurCreationCCAM::chargerCodes() {
  m_.viderListe(N("cbCodeActe"));
  for (const QString& c : ChargerCodesActesCCAM(ctx_)) m_.ajouterElement(N("cbCodeActe"), c);
}

// Code and fields are never open together: the code stays fixed while its act is edited, so ok and
// supprimer work on the code that was checked.
void ControleurCreationCCAM::editer(bool oui) {
  edition_ = oui;
  m_.activer(N("cbCodeActe"), !oui);
  m_.activer(N("lbCodeActe"), !oui);
  for (const QString& n : kChampsActe) m_.activer(n, oui);
}

void ControleurCreationCCAM::cbCodeActeChange() {
  const QString t = m_.c(N("cbCodeActe")).texte;
  // Written back only when a letter changes. The next line reads the box again, so "abcd123" is
  // checked as "ABCD123".
  if (t != t.toUpper()) m_.definirTexte(N("cbCodeActe"), t.toUpper());
  if (m_.c(N("cbCodeActe")).texte.size() == 7) verifierCode();
}

void ControleurCreationCCAM::verifierCode() {
  if (edition_ || verification_) return;
  // Messages, focus moves and text changes below can raise the events that lead here. The flag
  // stops a nested check, and the scope guard clears it on each of the return paths.
  verification_ = true;
  const auto fin = qScopeGuard([this] { verification_ = false; });
  // The price can be typed before the code, so its decimal separator is put right before it is
  // read further down.
  m_.definirTexte(N("tbPU"), ConvertitSeparateurDecimal(m_.c(N("tbPU")).texte));
  const QString code = m_.c(N("cbCodeActe")).texte.trimmed();
  if (code.isEmpty()) return;
  // Refusing empties the code and leaves edition_ false, so the user starts again from the code.
  auto refuser = [&](const QString& message) {
    ctx_.dialogues.message(kTitre, message, Dialogues::Icone::Exclamation);
    m_.definirTexte(N("cbCodeActe"), QString());
    m_.donnerFocus(N("cbCodeActe"));
  };
  if (!CodeActeCCAMValide(code))
    return refuser(N("Le code acte CCAM doit être composé de 7 caractères : 4 lettres et 3 chiffres"));
  if (CCAM_ActeExisteSRT(ctx_, QDate::currentDate(), code))
    return refuser(N("Cet acte existe dans le référentiel CCAM. Vous devez utiliser le référentiel pour le "
                     "modifier.\r\n(Menu 'Paramètres' / Choix de menu 'Référentiel CCAM' / Choix de l'acte à modifier "
                     "/ Bouton 'Détail de l'acte')"));
  acte_ = LireActeCCAMLocal(*ctx_.bases, code);
  // For a code not yet in the local table the fields keep what they hold, including a price typed
  // beforehand.
  if (acte_) {
    m_.definirTexte(N("tbLibelle"), acte_->libelle);
    m_.definirTexte(N("tbPU"), acte_->prix ? acte_->prix->texteEcran() : QString());
    const QStringList& r = m_.c(N("cbRegroup")).elements;
    // Only the first three characters identify a group, the rest of the row being its text. If no
    // row matches, the index is left as it was, and ok refuses to save while it is -1.
    for (int i = 0; i < r.size(); ++i)
      if (r[i].left(3) == acte_->regroupement.left(3)) m_.definirIndex(N("cbRegroup"), i);
  }
  // The price as loaded is kept apart from the box, which the user may change. It decides whether
  // the personal tariff box starts ticked, and ok passes it on beside the new price.
  prixPerso_ = LirePrixUnitaire(m_.c(N("tbPU")).texte);
  m_.definirValeur(N("cbPersos"), prixPerso_ && ActePersonnelCoche(ctx_, code, *prixPerso_) ? 1 : 0);
  editer(true);
  m_.donnerFocus(N("tbLibelle"));
}

void ControleurCreationCCAM::ok() {
  if (!edition_) return;
  const EtatControle& r = m_.c(N("cbRegroup"));
  if (r.index < 0) {
    ctx_.dialogues.message(kTitre, N("Le code regroupement est obligatoire"), Dialogues::Icone::Exclamation);
    return;
  }
  m_.definirTexte(N("tbPU"), m_.c(N("tbPU")).texte.trimmed());
  if (m_.c(N("tbPU")).texte.isEmpty()) {
    ctx_.dialogues.message(kTitre, N("Le prix unitaire est obligatoire"), Dialogues::Icone::Exclamation);
    return;
  }
  const std::optional<Montant> prix = LirePrixUnitaire(m_.c(N("tbPU")).texte);
  if (!prix) {
    ctx_.dialogues.message(kTitre, N("Le prix unitaire est invalide"), Dialogues::Icone::Exclamation);
    return;
  }
  // The box shows the price as it was understood, in the same form as a loaded price.
  m_.definirTexte(N("tbPU"), prix->texteEcran());
  ActeCCAMExpress a;
  a.code = m_.c(N("cbCodeActe")).texte.trimmed();
  a.libelle = m_.c(N("tbLibelle")).texte;
  a.regroupement = r.elements.value(r.index).left(3);
  a.prix = *prix;
  a.perso = m_.estCoche(N("cbPersos"));
  a.prixPerso = prixPerso_;
  EnregistrerActeCCAMExpress(ctx_, a);
  ReinitialiserSaisie();
}

void ControleurCreationCCAM::supprimer() {
  if (!edition_) return;
  const QString code = m_.c(N("cbCodeActe")).texte.trimmed();
  if (ctx_.dialogues.message(kTitre, QStringLiteral("Etes-vous sûr de vouloir supprimer le code acte '%1' ?").arg(code),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  // A price that cannot be read does not block the deletion: a default Montant is passed in its
  // place.
  SupprimerActeCCAMExpress(ctx_, code, LirePrixUnitaire(m_.c(N("tbPU")).texte).value_or(Montant{}));
  ReinitialiserSaisie();
}

void ControleurCreationCCAM::ReinitialiserSaisie() {
  // Cancelling works in two steps: the first call clears the entry, and a second one, with no code
  // left, closes the window.
  if (!edition_ && m_.c(N("cbCodeActe")).texte.isEmpty()) {
    if (fermer) fermer();
    return;
  }
  // The code box has to be enabled again before it can take the focus at the end.
  editer(false);
  acte_.reset();
  prixPerso_.reset();
  m_.definirTexte(N("cbCodeActe"), QString());
  m_.definirTexte(N("tbLibelle"), QString());
  m_.definirTexte(N("tbPU"), N("0,00"));
  m_.definirValeur(N("cbPersos"), 0);
  m_.definirIndex(N("cbRegroup"), -1);
  // Read again because a save or a deletion may have changed the list of codes.
  chargerCodes();
  m_.donnerFocus(N("cbCodeActe"));
}

}  // namespace velorand::acts
