#include "caresheet/formsoin/modele_formsoin.h"

#include "common/erreur.h"

namespace velorand {

namespace {

QString cle(const QString& nom, Evenement e) { return nom + u'#' + QString::number(static_cast<int>(e)); }

EtatControle depuis(const DefinitionControle& d) {
  EtatControle c;
  c.genre = d.genre;
  c.parent = d.parent;
  c.visible = d.visible;
  c.bulle = d.bulle;
  if (d.genre == GenreControle::Etiquette || d.genre == GenreControle::Texte) c.texte = d.legende;
  else c.legende = d.legende;
  c.elements = d.elements;
  for (int i = 0; i < d.elements.size(); ++i) c.donnees.append(QVariant(i));
  return c;
}

}  // namespace

ModeleFormsoin::ModeleFormsoin() {
  for (const DefinitionControle& d : ControlesFormsoin()) {
    c_.insert(d.nom, depuis(d));
    ordre_.append(d.nom);
  }
}

std::pair<QString, int> ModeleFormsoin::Tableau(const QString& nom) {
  const int p = nom.indexOf(u'(');
  if (p < 0 || !nom.endsWith(u')')) return {nom, -1};
  bool ok = false;
  const int i = nom.mid(p + 1, nom.size() - p - 2).toInt(&ok);
  return ok ? std::pair<QString, int>{nom.left(p), i} : std::pair<QString, int>{nom, -1};
}

const EtatControle& ModeleFormsoin::c(const QString& nom) const {
  auto it = c_.constFind(nom);
  if (it == c_.constEnd()) throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Contrôle inconnu : ") + nom);
  return *it;
}

EtatControle& ModeleFormsoin::m(const QString& nom) {
  auto it = c_.find(nom);
  if (it == c_.end()) throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Contrôle inconnu : ") + nom);
  return *it;
}

void ModeleFormsoin::lancer(const QString& nom, Evenement e) {
  auto it = gestionnaires_.constFind(cle(nom, e));
  if (it == gestionnaires_.constEnd()) it = gestionnaires_.constFind(cle(Tableau(nom).first, e));
  if (it == gestionnaires_.constEnd()) return;
  const Gestionnaire g = *it;  // a handler may rebind
  g(nom);
}

void ModeleFormsoin::brancher(const QString& nomOuTableau, Evenement e, Gestionnaire g) {
  gestionnaires_.insert(cle(nomOuTableau, e), std::move(g));
}

void ModeleFormsoin::definirTexte(const QString& nom, const QString& texte) {
  EtatControle& c = m(nom);
  if (c.texte == texte) return;
  c.texte = texte;
  dire(nom);
  lancer(nom, Evenement::Change);
}

void ModeleFormsoin::definirValeur(const QString& nom, int valeur) {
  EtatControle& c = m(nom);
  if (c.valeur == valeur) return;
  c.valeur = valeur;
  if (c.genre == GenreControle::Option && valeur != 0) {
    // Option buttons of one frame exclude one another.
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

void ModeleFormsoin::definirIndex(const QString& nom, int index) {
  EtatControle& c = m(nom);
  if (index < -1 || index >= c.elements.size()) index = -1;
  if (c.index == index) return;
  c.index = index;
  c.texte = index >= 0 ? c.elements[index] : QString();
  dire(nom);
  lancer(nom, Evenement::Click);
}

void ModeleFormsoin::donnerFocus(const QString& nom) {
  m(nom);
  if (focus_ == nom) return;
  const QString ancien = focus_;
  focus_ = nom;
  dire(nom);
  if (!ancien.isEmpty() && c_.contains(ancien)) lancer(ancien, Evenement::LostFocus);
  lancer(nom, Evenement::GotFocus);
}

void ModeleFormsoin::cliquer(const QString& nom) {
  m(nom);
  lancer(nom, Evenement::Click);
}

void ModeleFormsoin::montrer(const QString& nom, bool visible) {
  EtatControle& c = m(nom);
  if (c.visible == visible) return;
  c.visible = visible;
  dire(nom);
}

void ModeleFormsoin::activer(const QString& nom, bool actif) {
  EtatControle& c = m(nom);
  if (c.actif == actif) return;
  c.actif = actif;
  dire(nom);
  if (activation) activation(nom, actif);
}

void ModeleFormsoin::definirLegende(const QString& nom, const QString& legende) {
  EtatControle& c = m(nom);
  QString& cible = c.genre == GenreControle::Etiquette ? c.texte : c.legende;
  if (cible == legende) return;
  cible = legende;
  dire(nom);
}

void ModeleFormsoin::definirBulle(const QString& nom, const QString& bulle) {
  EtatControle& c = m(nom);
  if (c.bulle == bulle) return;
  c.bulle = bulle;
  dire(nom);
}

void ModeleFormsoin::definirFond(const QString& nom, qint32 couleur) {
  EtatControle& c = m(nom);
  if (c.fond == couleur) return;
  c.fond = couleur;
  dire(nom);
}

void ModeleFormsoin::definirRouge(const QString& nom, bool rouge) {
  EtatControle& c = m(nom);
  if (c.rouge == rouge) return;
  c.rouge = rouge;
  dire(nom);
}

void ModeleFormsoin::viderListe(const QString& nom) {
  EtatControle& c = m(nom);
  c.elements.clear();
  c.donnees.clear();
  c.index = -1;
  if (c.genre == GenreControle::Combo) c.texte.clear();
  dire(nom);
}

void ModeleFormsoin::ajouterElement(const QString& nom, const QString& texte, const QVariant& donnee) {
  EtatControle& c = m(nom);
  c.elements.append(texte);
  c.donnees.append(donnee);
  dire(nom);
}

void ModeleFormsoin::chargerElement(const DefinitionControle& d) {
  if (c_.contains(d.nom)) return;
  c_.insert(d.nom, depuis(d));
  ordre_.append(d.nom);
  dire(QString());
}

void ModeleFormsoin::dechargerElement(const QString& nom) {
  if (!c_.remove(nom)) return;
  ordre_.removeAll(nom);
  if (focus_ == nom) focus_.clear();
  dire(QString());
}

}  // namespace velorand
