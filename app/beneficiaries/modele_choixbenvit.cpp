#include "beneficiaries/modele_choixbenvit.h"

#include "common/erreur.h"

namespace velorand::beneficiaires {

namespace {
QString cle(const QString& nom, Evenement e) { return nom + u'#' + QString::number(static_cast<int>(e)); }
}  // namespace

ModeleChoixBenvit::ModeleChoixBenvit() {
  ajouter(QStringLiteral("List1"), Genre::Liste, {});
  ajouter(QStringLiteral("insc"), Genre::Bouton, QStringLiteral("INS-C"));
  ajouter(QStringLiteral("Command9"), Genre::Bouton, QStringLiteral("Modifier le siècle de naissance (si erroné)"));
  ajouter(QStringLiteral("Command1"), Genre::Bouton, QStringLiteral("&OK"));
  ajouter(QStringLiteral("Command3"), Genre::Bouton, QStringLiteral("&Annuler"));
  ajouter(QStringLiteral("Command5"), Genre::Bouton, QStringLiteral("Forcer des droits ALD"));
  ajouter(QStringLiteral("Command6"), Genre::Bouton, QStringLiteral("Forcer les droits maternité"));
  ajouter(QStringLiteral("Command7"), Genre::Bouton, QStringLiteral("Forcer les services AMO"));
  ajouter(QStringLiteral("Command8"), Genre::Bouton,
          QStringLiteral("Prolonger la validité de droits mutuelle/complémentaire/CMU valables jusqu'au :"));
  ajouter(QStringLiteral("Frame1"), Genre::Cadre, {});
  ajouter(QStringLiteral("optpat0"), Genre::Case, QStringLiteral("Création patient"), QStringLiteral("Frame1"));
  ajouter(QStringLiteral("optpat1"), Genre::Case, QStringLiteral("Mise à jour Patient"), QStringLiteral("Frame1"));
  ajouter(QStringLiteral("Check1"), Genre::Case, QStringLiteral("Convention médecin référent"));
  ajouter(QStringLiteral("Frame3"), Genre::Cadre, QStringLiteral("S'agit-il d'un accident ?"));
  ajouter(QStringLiteral("Option1"), Genre::Option, QStringLiteral("Oui"), QStringLiteral("Frame3"));
  m(QStringLiteral("Option1")).bulle =
      QStringLiteral("Cocher si les soins sont en rapport avec un accident de droit commun causé par un tiers");
  ajouter(QStringLiteral("Option2"), Genre::Option, QStringLiteral("Non"), QStringLiteral("Frame3"));
  ajouter(QStringLiteral("Frame4"), Genre::Cadre, QStringLiteral("Soins en rapport avec l'ALD ?"));
  ajouter(QStringLiteral("Option3"), Genre::Option, QStringLiteral("Oui"), QStringLiteral("Frame4"));
  ajouter(QStringLiteral("Option4"), Genre::Option, QStringLiteral("Non"), QStringLiteral("Frame4"));
  ajouter(QStringLiteral("Frame5"), Genre::Cadre, QStringLiteral("Sur Attestation Assurance Maladie"));
  ajouter(QStringLiteral("Check5"), Genre::Case, QStringLiteral("Aide à l'acquisisition complémentaire"),
          QStringLiteral("Frame5"));
  ajouter(QStringLiteral("labdroits"), Genre::Etiquette, QStringLiteral("DROITS NON OUVERTS"));
  ajouter(QStringLiteral("LabCMU"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label3"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label8"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label13"), Genre::Etiquette, {});
  ajouter(QStringLiteral("Label14"), Genre::Etiquette, {});

  // The complementary frame: each box under its label.
  const QString f2 = QStringLiteral("Frame2");
  ajouter(f2, Genre::Cadre, QStringLiteral("Complémentaire /Mutuelle/CMU"));
  const struct {
    const char* texte;
    const char* etiquette;
    const char* legende;
  } boites[] = {{"Text2", "Label2", "Contrat"},
                {"Text1", "Label1", "No adhérent"},
                {"Text3", "Label4", "Routage"},
                {"Text4", "Label5", "Domaine"},
                {"Text5", "Label6", "Trt"},
                {"Text6", "Label7", "Hôte"},
                {"Text10", "Label12", "STS"},
                {"Text7", "Label9", "No assuré AMC"},
                {"Text11", "Label15", "No AMC"},
                {"Text12", "Label16", "Typ Conv"},
                {"Text13", "Label17", "Crit sec"},
                {"Text8", "Label10", "Date début de validité"},
                {"Text9", "Label11", "Date fin de validité"}};
  for (const auto& b : boites) {
    ajouter(QString::fromLatin1(b.etiquette), Genre::Etiquette, QString::fromUtf8(b.legende), f2);
    ajouter(QString::fromLatin1(b.texte), Genre::Texte, {}, f2);
  }
  ajouter(QStringLiteral("Command10"), Genre::Bouton, QStringLiteral("+"), f2);
  m(QStringLiteral("Command10")).bulle =
      QStringLiteral("Informations complémentaires sur les types de convention et critères secondaires");
  ajouter(QStringLiteral("Command2"), Genre::Bouton, QStringLiteral("Forcer CMU"), f2);
  ajouter(QStringLiteral("Command4"), Genre::Bouton, QStringLiteral("Données Fiche"), f2);
  ajouter(QStringLiteral("Check2"), Genre::Case, QStringLiteral("Attest. présentée"), f2);
  ajouter(QStringLiteral("Check3"), Genre::Case, QStringLiteral("Prise en charge"), f2);
  ajouter(QStringLiteral("Check4"), Genre::Case, QStringLiteral("Entente : Réponse défavor. accord AMO"), f2);
  ajouter(QStringLiteral("Check6"), Genre::Case, QStringLiteral("Pas Tiers Payant sur la part Complémentaire"), f2);
}

void ModeleChoixBenvit::ajouter(const QString& nom, Genre genre, const QString& texte, const QString& parent) {
  Controle c;
  c.genre = genre;
  c.texte = texte;
  c.parent = parent;
  c_.insert(nom, c);
  ordre_ << nom;
}

const Controle& ModeleChoixBenvit::c(const QString& nom) const {
  const auto it = c_.constFind(nom);
  if (it == c_.constEnd())
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Contrôle inconnu de choixbenvit : ") + nom);
  return *it;
}

Controle& ModeleChoixBenvit::m(const QString& nom) { return const_cast<Controle&>(c(nom)); }

void ModeleChoixBenvit::lancer(const QString& nom, Evenement e) {
  const auto it = gestionnaires_.constFind(cle(nom, e));
  if (it != gestionnaires_.constEnd()) (*it)();
}

void ModeleChoixBenvit::definirTexte(const QString& nom, const QString& texte) {
  Controle& c = m(nom);
  QString t = texte;
  if (c.genre == Genre::Texte && c.longueurMax > 0) t = t.left(c.longueurMax);
  if (c.texte == t) return;
  c.texte = t;
  dire(nom);
  lancer(nom, Evenement::Change);
}

void ModeleChoixBenvit::definirValeur(const QString& nom, int valeur) {
  Controle& c = m(nom);
  if (c.valeur == valeur) return;
  c.valeur = valeur;
  if (c.genre == Genre::Option && valeur == 1) {
    for (auto it = c_.begin(); it != c_.end(); ++it)
      if (it.key() != nom && it->genre == Genre::Option && it->parent == c.parent && it->valeur != 0) {
        it->valeur = 0;
        dire(it.key());
      }
  }
  dire(nom);
  lancer(nom, Evenement::Click);
}

void ModeleChoixBenvit::definirIndex(const QString& nom, int index) {
  Controle& c = m(nom);
  if (index < -1 || index >= c.elements.size()) index = -1;
  if (c.index == index) return;
  c.index = index;
  dire(nom);
  lancer(nom, Evenement::Click);
}

void ModeleChoixBenvit::cliquer(const QString& nom) {
  Controle& c = m(nom);
  if (!c.actif || !c.visible) return;
  if (c.genre == Genre::Case) {
    // A click on a check box flips it, which is its Click.
    definirValeur(nom, c.valeur == 1 ? 0 : 1);
    return;
  }
  if (c.genre == Genre::Option) {
    if (c.valeur == 1) return;
    definirValeur(nom, 1);
    return;
  }
  lancer(nom, Evenement::Click);
}

void ModeleChoixBenvit::quitter(const QString& nom) {
  m(nom);
  lancer(nom, Evenement::LostFocus);
}

void ModeleChoixBenvit::doubleCliquer(const QString& nom) {
  m(nom);
  lancer(nom, Evenement::DblClick);
}

void ModeleChoixBenvit::montrer(const QString& nom, bool visible) {
  Controle& c = m(nom);
  if (c.visible == visible) return;
  c.visible = visible;
  dire(nom);
}

void ModeleChoixBenvit::activer(const QString& nom, bool actif) {
  Controle& c = m(nom);
  if (c.actif == actif) return;
  c.actif = actif;
  dire(nom);
}

void ModeleChoixBenvit::definirLegende(const QString& nom, const QString& legende) {
  Controle& c = m(nom);
  if (c.texte == legende) return;
  c.texte = legende;
  dire(nom);
}

void ModeleChoixBenvit::definirBulle(const QString& nom, const QString& bulle) {
  m(nom).bulle = bulle;
  dire(nom);
}

void ModeleChoixBenvit::definirFond(const QString& nom, qint32 couleur) {
  m(nom).fond = couleur;
  dire(nom);
}

void ModeleChoixBenvit::definirRouge(const QString& nom, bool rouge) {
  m(nom).rouge = rouge;
  dire(nom);
}

void ModeleChoixBenvit::definirGras(const QString& nom, bool gras) {
  m(nom).gras = gras;
  dire(nom);
}

void ModeleChoixBenvit::definirLongueurMax(const QString& nom, int longueur) {
  m(nom).longueurMax = longueur;
  dire(nom);
}

void ModeleChoixBenvit::viderListe(const QString& nom) {
  Controle& c = m(nom);
  c.elements.clear();
  c.index = -1;
  dire(nom);
}

void ModeleChoixBenvit::ajouterElement(const QString& nom, const QString& texte) {
  m(nom).elements << texte;
  dire(nom);
}

void ModeleChoixBenvit::brancher(const QString& nom, Evenement e, Gestionnaire g) {
  m(nom);
  gestionnaires_.insert(cle(nom, e), std::move(g));
}

}  // namespace velorand::beneficiaires
