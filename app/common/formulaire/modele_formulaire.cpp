/*
 * Keeps the state of a form's controls in a hash by name and turns changes into notifications. The
 * value setters get the control from m(), which throws on an unknown name, and stop when the new
 * value equals the old one, so a handler that sets its own control to the same value does not
 * loop. A real change is stored, told to the window by dire(), and only then does lancer() run the
 * form's handler, which may call other setters in turn. For keys, appuyer() must come before
 * taper(), which relies on the keypad minus it recorded.
 */
#include "common/formulaire/modele_formulaire.h"

#include "common/erreur.h"
#include "common/touches_saisie.h"

#include <atomic>

namespace velorand {

namespace {

// One handler slot for each event.
static_assert(static_cast<int>(Evenement::DblClick) == 4);

// depuis, legende and definirLegende all ask this one test, so a caption is read from the same
// field it was written to.
bool legendeEnTexte(const ReglesFormulaire& r, GenreControle g) {
  return r.legendes == ReglesFormulaire::Legendes::DansTexte || g == GenreControle::Etiquette;
}

}  // namespace

// One counter serves all models, and it is atomic so that models on different threads still get
// distinct values. It is incremented before being returned, so the first value is 1.
quint64 ModeleFormulaire::Generation::Nouvelle() {
  static std::atomic<quint64> compteur{0};
  return ++compteur;
}

ModeleFormulaire::ModeleFormulaire(ReglesFormulaire regles) : regles_(std::move(regles)) {}

EtatControle ModeleFormulaire::depuis(const DefinitionControle& d) const {
  EtatControle c;
  c.genre = d.genre;
  c.parent = d.parent;
  c.visible = d.visible;
  c.bulle = d.bulle;
  // A text box's design caption becomes its first text under either rule. Nothing is told and no
  // handler runs for it.
  if (legendeEnTexte(regles_, d.genre) || d.genre == GenreControle::Texte) c.texte = d.legende;
  else c.legende = d.legende;
  c.elements = d.elements;
  // Item data runs parallel to the items and starts as each one's position: three items get 0, 1,
  // 2.
  for (int i = 0; i < d.elements.size(); ++i) c.donnees.append(QVariant(i));
  return c;
}

void ModeleFormulaire::ajouter(const DefinitionControle& d) {
  if (c_.contains(d.nom))
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Contrôle en double : ") + d.nom);
  c_.insert(d.nom, depuis(d));
  // An insertion can make the hash move its entries, so pointers obtained earlier must be seen as
  // stale.
  generation_.valeur = Generation::Nouvelle();
  ordre_.append(d.nom);
}

std::pair<QString, int> ModeleFormulaire::Tableau(const QString& nom) {
  const int p = nom.indexOf(u'(');
  if (p < 0 || !nom.endsWith(u')')) return {nom, -1};
  bool ok = false;
  // For "cp(3)", p is 2 and the size 5, so one character is read from position 3: "3". When the
  // part in brackets is not a number, the whole name comes back with -1, as for a plain control.
  const int i = QStringView(nom).mid(p + 1, nom.size() - p - 2).toInt(&ok);
  return ok ? std::pair<QString, int>{nom.left(p), i} : std::pair<QString, int>{nom, -1};
}

// The reference points into the hash and is good only while the generation is unchanged.
const EtatControle& ModeleFormulaire::c(const QString& nom) const {
  auto it = c_.constFind(nom);
  if (it == c_.constEnd()) {
    const QString forme = regles_.forme.isEmpty() ? QString() : QStringLiteral(" de ") + regles_.forme;
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Contrôle inconnu") + forme + QStringLiteral(" : ") + nom);
  }
  return *it;
}

const QString& ModeleFormulaire::legende(const QString& nom) const {
  const EtatControle& e = c(nom);
  return legendeEnTexte(regles_, e.genre) ? e.texte : e.legende;
}

EtatControle& ModeleFormulaire::m(const QString& nom) {
  // A write never reaches the controls of a copy sharing them: unshared first
  // (they move, so the generation changes).
  if (!c_.isDetached()) {
    c_.detach();
    generation_.valeur = Generation::Nouvelle();
  }
  // The cast is sound because the hash is unshared by now and c() only looks up, without copying.
  // Callers also use m() just for its error on an unknown name.
  return const_cast<EtatControle&>(c(nom));
}

void ModeleFormulaire::lancer(const QString& nom, Evenement e) {
  // Looked up by name, then by array name: the handlers run at every change
  // of a value, and a key made of the name and the event cost an allocation.
  const int i = static_cast<int>(e);
  // Click is event 1, so its bit is 2; LostFocus is event 3, so its bit is 8.
  const quint8 bit = static_cast<quint8>(1u << i);
  auto it = gestionnaires_.constFind(nom);
  // An element with handlers of its own, but none for this event, still falls back to those of its
  // array.
  if (it == gestionnaires_.constEnd() || !(it->lies & bit)) {
    // Only an element of an array has a second place to look.
    if (!nom.endsWith(u')')) return;
    const QString tableau = Tableau(nom).first;
    if (tableau.size() == nom.size()) return;
    it = gestionnaires_.constFind(tableau);
    if (it == gestionnaires_.constEnd() || !(it->lies & bit)) return;
  }
  const Gestionnaire g = it->gestionnaire[static_cast<std::size_t>(i)];  // a handler may rebind
  // The handler gets the element's full name even when it was bound to the array, so it can tell
  // which element it runs for.
  g(nom);
}

void ModeleFormulaire::verifierNom(const QString& nomOuTableau) const {
  if (existe(nomOuTableau)) return;
  // The bracket is part of the prefix, so "cp" is not taken for an array merely because a control
  // "cp2" exists. At least one element must be present when the array is named.
  const QString element = nomOuTableau + u'(';
  bool tableau = false;
  for (const QString& nom : ordre_) tableau = tableau || nom.startsWith(element);
  if (!tableau) c(nomOuTableau);  // the unknown-control error
}

void ModeleFormulaire::brancher(const QString& nomOuTableau, Evenement e, Gestionnaire g) {
  // Checked first, since the lookup below would create an entry for a wrong name. Binding the same
  // event again replaces its handler.
  verifierNom(nomOuTableau);
  Branchements& b = gestionnaires_[nomOuTableau];
  const int i = static_cast<int>(e);
  b.gestionnaire[static_cast<std::size_t>(i)] = std::move(g);
  b.lies = static_cast<quint8>(b.lies | (1u << i));
}

void ModeleFormulaire::brancher(const QString& nomOuTableau, Evenement e, std::function<void()> g) {
  brancher(nomOuTableau, e, Gestionnaire([g = std::move(g)](const QString&) { g(); }));
}

namespace {

// The handler of a control, or of the array it is an element of.
template <class T>
const T* DuControle(const QHash<QString, T>& h, const QString& nom) {
  // An entry for the element hides the array's entirely: a filter of 0 declared on "cp(3)"
  // switches off the one declared on "cp".
  if (const auto it = h.constFind(nom); it != h.constEnd()) return &*it;
  if (!nom.endsWith(u')')) return nullptr;
  const auto it = h.constFind(ModeleFormulaire::Tableau(nom).first);
  return it == h.constEnd() ? nullptr : &*it;
}

}  // namespace

void ModeleFormulaire::brancherToucheBas(const QString& nomOuTableau, GestionnaireTouche g) {
  verifierNom(nomOuTableau);
  touchesBas_.insert(nomOuTableau, std::move(g));
}

void ModeleFormulaire::brancherTouche(const QString& nomOuTableau, GestionnaireTouche g) {
  verifierNom(nomOuTableau);
  touches_.insert(nomOuTableau, std::move(g));
}

void ModeleFormulaire::definirSaisie(const QString& nomOuTableau, quint8 s) {
  verifierNom(nomOuTableau);
  saisies_.insert(nomOuTableau, s);
}

quint8 ModeleFormulaire::saisie(const QString& nom) const {
  const quint8* s = DuControle(saisies_, nom);
  return s ? *s : 0;
}

int ModeleFormulaire::appuyer(const QString& nom, int touche) {
  m(nom);
  // Only date boxes write the flag; a key pressed in another box leaves it as it was.
  if (saisie(nom) & saisie::Date) moinsPave_ = touche == clavier::MoinsPave;
  if (const GestionnaireTouche* g = DuControle(touchesBas_, nom)) {
    const GestionnaireTouche h = *g;  // a handler may rebind
    h(nom, touche);
  }
  return touche;
}

int ModeleFormulaire::taper(const QString& nom, int touche) {
  const quint8 s = saisie(nom);
  // Digits come before capitals: é has to become 2 while it is still é, not É.
  if (s & (saisie::Chiffres | saisie::Date)) touche = ConvertirToucheChiffre(touche, moinsPave_);
  // QChar holds one UTF-16 unit, hence the upper bound; 0 is left alone because it means the key
  // was dropped.
  if ((s & saisie::Majuscules) && touche > 0 && touche < 0x10000) touche = QChar(touche).toUpper().unicode();
  if (s & saisie::Date) {
    // The key comes back as 0 when it stepped the date: "+" on 15/04/2024 gives 16/04/2024. The
    // new text then raises Change, and the KeyPress handler is not run.
    const QString texte = ModifierDateTouche(m(nom).texte, touche);
    if (touche == 0) definirTexte(nom, texte);
  }
  if (touche == 0) return 0;
  if (const GestionnaireTouche* g = DuControle(touches_, nom)) {
    const GestionnaireTouche h = *g;
    h(nom, touche);
  }
  return touche;
}

void ModeleFormulaire::definirTexte(const QString& nom, const QString& texte) {
  EtatControle& c = m(nom);
  // Cut before the comparison: with a maximum of 3, setting "abcd" over "abc" changes nothing and
  // raises no Change.
  const QString t = c.genre == GenreControle::Texte && c.longueurMax > 0 ? texte.left(c.longueurMax) : texte;
  if (c.texte == t) return;
  c.texte = t;
  dire(nom);
  lancer(nom, Evenement::Change);
}

void ModeleFormulaire::definirValeur(const QString& nom, int valeur) {
  EtatControle& c = m(nom);
  if (c.valeur == valeur) return;
  c.valeur = valeur;
  if (c.genre == GenreControle::Option && valeur != 0) {
    // Option buttons of one frame exclude one another.
    // Unshared here if the controls were shared: they move.
    if (!c_.isDetached()) generation_.valeur = Generation::Nouvelle();
    // Siblings are the options with the same parent. They are cleared and told to the window
    // without a Click of their own; options in another frame keep their value.
    for (auto it = c_.begin(); it != c_.end(); ++it)
      if (it.key() != nom && it->genre == GenreControle::Option && it->parent == c.parent && it->valeur != 0) {
        it->valeur = 0;
        dire(it.key());
      }
  }
  dire(nom);
  if (c.genre == GenreControle::Option && valeur == 0) return;  // only the option chosen is clicked
  lancer(nom, Evenement::Click);
}

void ModeleFormulaire::definirIndex(const QString& nom, int index) {
  EtatControle& c = m(nom);
  // An index outside the list means no selection: 2 in a list of two items becomes -1 and empties
  // the text.
  if (index < -1 || index >= c.elements.size()) index = -1;
  if (c.index == index) return;
  c.index = index;
  c.texte = index >= 0 ? c.elements[index] : QString();
  dire(nom);
  // Choosing an item raises Click alone, although the text changed too.
  lancer(nom, Evenement::Click);
}

void ModeleFormulaire::cliquer(const QString& nom) {
  const EtatControle& c = m(nom);
  if (regles_.clics == ReglesFormulaire::Clics::CommeCode) {
    lancer(nom, Evenement::Click);
    return;
  }
  if (!c.actif || !c.visible) return;
  if (c.genre == GenreControle::Case || c.genre == GenreControle::Case3D) {
    // A click on a check box flips it, which is its Click.
    definirValeur(nom, c.valeur == 1 ? 0 : 1);
    return;
  }
  if (c.genre == GenreControle::Option) {
    // Clicking an option already chosen runs nothing.
    if (c.valeur != 1) definirValeur(nom, 1);
    return;
  }
  lancer(nom, Evenement::Click);
}

void ModeleFormulaire::donnerFocus(const QString& nom) {
  m(nom);
  if (focus_ == nom) return;
  const QString ancien = focus_;
  // Stored before any handler runs, so a LostFocus handler reading focus() already sees the new
  // control.
  focus_ = nom;
  dire(nom);
  // The previous control may have been removed since, and running an event for it would make no
  // sense.
  if (!ancien.isEmpty() && c_.contains(ancien)) lancer(ancien, Evenement::LostFocus);
  lancer(nom, Evenement::GotFocus);
}

void ModeleFormulaire::definirParDefaut(const QString& nom) {
  if (!nom.isEmpty()) m(nom);
  if (parDefaut_ == nom) return;
  const QString ancien = parDefaut_;
  parDefaut_ = nom;
  // Both the old and the new button are told, since each changes the way it is shown.
  if (!ancien.isEmpty() && c_.contains(ancien)) dire(ancien);
  if (!nom.isEmpty()) dire(nom);
}

void ModeleFormulaire::quitter(const QString& nom) {
  m(nom);
  // With the focus cleared, the next donnerFocus does not raise LostFocus a second time for this
  // control.
  if (focus_ == nom) focus_.clear();
  lancer(nom, Evenement::LostFocus);
}

void ModeleFormulaire::doubleCliquer(const QString& nom) {
  m(nom);
  lancer(nom, Evenement::DblClick);
}

void ModeleFormulaire::declencher(const QString& nom, Evenement e) {
  // Needed for the error: lancer ignores a name it has no handler for.
  m(nom);
  lancer(nom, e);
}

void ModeleFormulaire::montrer(const QString& nom, bool visible) {
  EtatControle& c = m(nom);
  if (c.visible == visible) return;
  c.visible = visible;
  dire(nom);
}

void ModeleFormulaire::activer(const QString& nom, bool actif) {
  EtatControle& c = m(nom);
  if (c.actif == actif) return;
  c.actif = actif;
  dire(nom);
  if (activation) activation(nom, actif);
}

void ModeleFormulaire::definirLegende(const QString& nom, const QString& legende) {
  EtatControle& c = m(nom);
  QString& cible = legendeEnTexte(regles_, c.genre) ? c.texte : c.legende;
  if (cible == legende) return;
  cible = legende;
  dire(nom);
}

namespace {

// A property that only the window shows: told when it changes.
template <class T>
bool remplacer(T& valeur, const T& nouvelle) {
  if (valeur == nouvelle) return false;
  valeur = nouvelle;
  return true;
}

}  // namespace

void ModeleFormulaire::definirBulle(const QString& nom, const QString& bulle) {
  if (remplacer(m(nom).bulle, bulle)) dire(nom);
}

void ModeleFormulaire::definirFond(const QString& nom, qint32 couleur) {
  if (remplacer(m(nom).fond, couleur)) dire(nom);
}

void ModeleFormulaire::definirRouge(const QString& nom, bool rouge) {
  if (remplacer(m(nom).rouge, rouge)) dire(nom);
}

void ModeleFormulaire::definirGras(const QString& nom, bool gras) {
  if (remplacer(m(nom).gras, gras)) dire(nom);
}

void ModeleFormulaire::definirLongueurMax(const QString& nom, int longueur) {
  // Text already in the box is not cut; the limit applies from the next definirTexte.
  if (remplacer(m(nom).longueurMax, longueur)) dire(nom);
}

void ModeleFormulaire::viderListe(const QString& nom) {
  EtatControle& c = m(nom);
  c.elements.clear();
  c.donnees.clear();
  // The selection is dropped directly, without definirIndex, so emptying a list raises no Click.
  c.index = -1;
  if (c.genre == GenreControle::Combo) c.texte.clear();
  dire(nom);
}

void ModeleFormulaire::ajouterElement(const QString& nom, const QString& texte, const QVariant& donnee) {
  EtatControle& c = m(nom);
  c.elements.append(texte);
  // Appended together with the text to keep both lists aligned. When the caller gives no data the
  // item holds an empty QVariant, not its position as design items do.
  c.donnees.append(donnee);
  dire(nom);
}

void ModeleFormulaire::chargerElement(const DefinitionControle& d) {
  if (c_.contains(d.nom)) return;
  // Handlers and filters declared on the array apply to the new element at once, because they are
  // looked up by name at each event.
  ajouter(d);
  dire(QString());
}

void ModeleFormulaire::dechargerElement(const QString& nom) {
  if (!c_.remove(nom)) return;
  generation_.valeur = Generation::Nouvelle();
  ordre_.removeAll(nom);
  // The focus is forgotten without a LostFocus. What was bound to the element's own name stays,
  // and serves again if it is loaded anew.
  if (focus_ == nom) focus_.clear();
  dire(QString());
}

}  // namespace velorand
