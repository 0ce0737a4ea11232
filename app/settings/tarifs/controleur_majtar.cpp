#include "settings/tarifs/controleur_majtar.h"

#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/outils_texte.h"
#include "common/touches_saisie.h"
#include "data/bases.h"
#include "data/parametres.h"
#include "settings/catalogue_options.h"
#include "settings/tarifs/actes_personnels.h"
#include "settings/tarifs/deplacements.h"
#include "settings/tarifs/prix_actes.h"
#include "velorand/utf8_qt.h"

namespace velorand::settings::tarifs {

namespace {

QString dep(int i) { return Indice("tarifdep", i); }
QString date(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

const char* const kListes[] = {"", "List1", "List2", "List3", "List4"};

const QString kConfirmerRemplacer = QStringLiteral("Etes vous sur de vouloir remplacer un (ou plusieurs) enregistrement(s) ?");
const QString kConfirmerSupprimer = QStringLiteral("Etes vous sur de vouloir supprimer un (ou plusieurs) enregistrement(s) ?");
const QString kDateInvalide = QStringLiteral("Veuillez Entrer une Date Valide .SVP");
const QString kMiseAJour = QStringLiteral("Mise à jour en cours, Patientez ....");
const QString kSuppression = QStringLiteral("Suppression en cours, Patientez ....");

// The commands of the act-price and travel tabs, by what they do.
struct BoutonsOnglet {
  const char* lire;
  const char* ecrire;
  const char* supprimer;
  const char* annuler;
};
const BoutonsOnglet kBoutons[2] = {{"Command3", "Command1", "Command2", "Command10"},
                                   {"Command4", "Command5", "Command6", "Command11"}};

}  // namespace

ModeleMajtar::ModeleMajtar() : ModeleFormulaire({QStringLiteral("majtar")}) {
  using G = GenreControle;
  for (int i = 1; i <= 3; ++i) ajouter({N("Frame") + QString::number(i), G::Cadre, {}, QStringLiteral("Tarifs")});
  for (int i = 1; i <= 15; ++i) ajouter({N("Text") + QString::number(i), G::Texte, {}, {}});
  for (int i = 0; i < 6; ++i) ajouter({dep(i), G::Texte, {}, {}});
  ajouter({N("Check1"), G::Case, {}, QStringLiteral("Coefficient autorisé")});
  ajouter({N("Check2"), G::Case, {}, QStringLiteral("Toutes les Spécialités")});
  ajouter({N("Check3"), G::Case, {}, QStringLiteral("Désactivé dans la liste")});
  const char* const boutons[] = {"&Mise à Jour", "&Supprimer", "&Lire tarif", "&Lire tarif", "&Mise à Jour",
                                 "&Supprimer",   "&Mise à Jour", "&Supprimer", "&Lire tarif", "&Annuler",
                                 "&Annuler",     "&Annuler",    "&Suivant",   "&Précédent", "..."};
  for (int i = 1; i <= 15; ++i)
    ajouter({N("Command") + QString::number(i), G::Bouton, {}, QString::fromUtf8(boutons[i - 1])});
  ajouter({N("Label1"), G::Etiquette, {}, QStringLiteral("Spécialités")});
  ajouter({N("Label2"), G::Etiquette, {}, QStringLiteral("Zones tarifaires")});
  ajouter({N("Label5"), G::Etiquette, {}, {}});
  ajouter({N("Timer1"), G::Minuterie, {}, {}});
  for (int i = 1; i <= 4; ++i) ajouter({N(kListes[i]), G::Invisible, {}, {}});
  ajouter({N("List5"), G::Liste, {}, {}, {}, {}, false});
  for (const char* cache : {"Command13", "Command14", "Text14", "Text15"}) montrer(N(cache), false);
  definirLongueurMax(N("Text8"), 10);
}

SituationTarifs LireSituationTarifs(const ContexteApplication& ctx) {
  SituationTarifs s;
  const DonneesCPS& cps = ctx.cartes.cps;
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return s;
  const SSVbloc& g = cps.situcps[cps.situec];
  if (g.champ.size() <= 14) return s;
  s.presente = true;
  s.convention = DonneesCPS::champ(g, 12).trimmed();
  s.specialite = DonneesCPS::champ(g, 13).trimmed();
  s.zone = DonneesCPS::champ(g, 14).trimmed();
  return s;
}

ControleurMajtar::ControleurMajtar(ContexteApplication& ctx, int mode)
    : ctx_(ctx), mode_(mode == 1 ? 1 : 0), suffixe_(ctx.parametres.suffixeeuro) {
  auto b = [this](const char* nom, std::function<void()> f) { m_.brancher(N(nom), Evenement::Click, std::move(f)); };
  // Tab 0.
  b("Command3", [this] {
    m_.montrer(N("Command13"), false);
    m_.montrer(N("Command14"), false);
    if (m_.c(N("List1")).index < 0) return message(QStringLiteral("Il faut séléctionner une Spécialité"));
    if (m_.c(N("List2")).index < 0) return message(QStringLiteral("Il faut séléctionner une zone tarifaire"));
    if (t("Text1").isEmpty()) {
      message(QStringLiteral("Il faut sélectionner une prestation pour en lire le tarif"));
      return m_.donnerFocus(N("Text1"));
    }
    lireTarifPrestation();
  });
  b("Command1", [this] { majTarifPrestation(); });
  b("Command2", [this] { supprimerTarifPrestation(); });
  b("Command10", [this] { annulerTarifsSS(); });
  m_.brancher(N("Text1"), Evenement::Change, [this] {
    if (!m_.c(N("Command1")).actif) m_.activer(N("Command3"), !t("Text1").isEmpty());
  });
  // Tab 1.
  b("Command4", [this] { lireTarifDeplacement(); });
  b("Command5", [this] { majTarifDeplacement(); });
  b("Command6", [this] { supprimerTarifDeplacement(); });
  b("Command11", [this] { annulerDeplacement(); });
  // Tab 2.
  b("Command9", [this] { lireTarifPersonnel(); });
  b("Command15", [this] { listeActes(); });
  b("Command7", [this] { majTarifPersonnel(); });
  b("Command8", [this] { supprimerTarifPersonnel(); });
  b("Command12", [this] { annulerTarifPersonnel(); });
  b("Check2", [this] { check2(); });
  b("List5", [this] {
    const EtatControle& l = m_.c(N("List5"));
    if (l.index < 0) return;
    const QString ligne = l.elements[l.index];
    const qsizetype p = ligne.indexOf(QStringLiteral(" ("));
    m_.definirTexte(N("Text8"), p >= 0 ? ligne.left(p + 1) : ligne);
    m_.montrer(N("List5"), false);
    lireTarifPersonnel();
  });
  // History.
  b("Command13", [this] { suivant(-1); });
  b("Command14", [this] { suivant(+1); });
  // A complete date typed as 8 or 6 digits becomes dd/mm/yyyy.
  for (const char* nom : {"Text5", "Text6", "Text15"})
    m_.brancher(N(nom), Evenement::Change, [this, nom] {
      const QString f = FormateDateSaisie(t(nom));
      if (f != t(nom)) m_.definirTexte(N(nom), f);
    });
}

// ---------------------------------------------------------------- small pieces

data::BasesDonnees& ControleurMajtar::bases() {
  if (!ctx_.bases) throw Erreur(91, QStringLiteral("La base de facturation n'est pas ouverte."));
  return *ctx_.bases;
}

QString ControleurMajtar::t(const char* nom) const { return m_.c(N(nom)).texte; }

void ControleurMajtar::message(const QString& texte) { ctx_.dialogues.message(QStringLiteral("Velorand"), texte); }

bool ControleurMajtar::confirmer(const QString& texte) {
  return ctx_.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Aucune,
                                Dialogues::Boutons::OuiNon) == Dialogues::Oui;
}

void ControleurMajtar::vider(std::initializer_list<const char*> noms) {
  for (const char* n : noms) m_.definirTexte(N(n), {});
}

void ControleurMajtar::dire() {
  if (listesChangees) listesChangees();
}

bool ControleurMajtar::selectionne(int liste, int i) const {
  if (liste == 2) return m_.c(N("List2")).index == i && i >= 0;
  return i >= 0 && i < selections_[liste].size() && selections_[liste][i];
}

QList<int> ControleurMajtar::selection(int liste) const {
  QList<int> s;
  const int n = static_cast<int>(m_.c(N(kListes[liste])).elements.size());
  for (int i = 0; i < n; ++i)
    if (selectionne(liste, i)) s << i;
  return s;
}

int ControleurMajtar::premierSelectionne(int liste) const {
  const QList<int> s = selection(liste);
  return s.isEmpty() ? -1 : s.first();
}

void ControleurMajtar::deselectionner(int liste) {
  if (liste == 2) {
    m_.definirIndex(N("List2"), -1);
  } else {
    selections_[liste].fill(false);
  }
  dire();
}

void ControleurMajtar::selectionner(int liste, int i, bool oui) {
  if (i < 0 || i >= m_.c(N(kListes[liste])).elements.size()) return;
  if (liste == 2) {
    if (oui) m_.definirIndex(N("List2"), i);
    else if (m_.c(N("List2")).index == i) m_.definirIndex(N("List2"), -1);
  } else {
    selections_[liste].resize(m_.c(N(kListes[liste])).elements.size());
    selections_[liste][i] = oui;
  }
  dire();
}

void ControleurMajtar::cliquerListe(int liste, int i) {
  const QString nom = N(kListes[liste]);
  if (!m_.c(nom).actif || !m_.c(nom).visible || i < 0 || i >= m_.c(nom).elements.size()) return;
  if (liste == 2) return selectionner(2, i, true);
  if (liste == 1) m_.definirIndex(nom, i);
  selectionner(liste, i, !selectionne(liste, i));
}

void ControleurMajtar::devantListes(int gauche, int droite) {
  if (gauche) devantGauche_ = gauche;
  if (droite) devantDroite_ = droite;
  dire();
}

int ControleurMajtar::codeSpecialite(int i) const { return m_.c(N("List1")).donnees.value(i).toInt(); }
int ControleurMajtar::codeZone(int i) const { return m_.c(N("List2")).donnees.value(i).toInt(); }

int ControleurMajtar::specialiteSituation() const { return static_cast<int>(NombreEnTete(situation_.specialite)); }

void ControleurMajtar::pendantPasse(const QString& texte, const std::function<void()>& passe) {
  QList<bool> actifs;
  for (int i = 1; i <= 15; ++i) {
    actifs << m_.c(N("Command") + QString::number(i)).actif;
    m_.activer(N("Command") + QString::number(i), false);
  }
  m_.definirTexte(N("Label5"), texte);
  auto retablir = [&] {
    for (int i = 1; i <= 15; ++i) m_.activer(N("Command") + QString::number(i), actifs[i - 1]);
    m_.definirTexte(N("Label5"), {});
  };
  try {
    passe();
  } catch (...) {
    retablir();
    throw;
  }
  retablir();
}

void ControleurMajtar::montrerListesSource() {
  for (const char* l : {"List1", "List2"}) {
    m_.montrer(N(l), true);
    m_.activer(N(l), true);
  }
  devantListes(1, 2);
}

void ControleurMajtar::viderDeplacements() {
  for (int k = 0; k < 6; ++k) m_.definirTexte(dep(k), {});
  vider({"Text5"});
}

QList<int> ControleurMajtar::specialitesCibles() const {
  QList<int> r;
  for (int s : selection(3)) r << codeSpecialite(s);
  return r;
}

QList<int> ControleurMajtar::zonesCibles() const {
  QList<int> r;
  for (int z : selection(4)) r << codeZone(z);
  return r;
}

bool ControleurMajtar::datesDansLOrdre(const QDate& debut, const QDate& fin) {
  if (fin >= debut) return true;
  message(QStringLiteral("la Date de Début de Validité doit etre Antérieure à la Date de Fin de Validité =") + t("Text6"));
  m_.donnerFocus(N("Text5"));
  return false;
}

void ControleurMajtar::apresEcriture(int onglet) {
  historique_[onglet].clear();
  position_[onglet] = -1;
  const BoutonsOnglet& b = kBoutons[onglet];
  m_.activer(N(b.lire), true);
  m_.activer(N(b.ecrire), false);
  m_.activer(N(b.supprimer), false);
  m_.activer(N(b.annuler), true);
}

bool ControleurMajtar::lireDates(QDate& debut, QDate& fin) {
  debut = LireDateSaisie(t("Text5"));
  fin = LireDateSaisie(t("Text6"));
  if (!debut.isValid() || !fin.isValid()) {
    message(kDateInvalide);
    m_.donnerFocus(N(debut.isValid() ? "Text6" : "Text5"));
    return false;
  }
  return true;
}

bool ControleurMajtar::lireMontants(const QStringList& boites, QList<Montant>& montants) {
  montants.clear();
  for (const QString& nom : boites) {
    m_.definirTexte(nom, ConvertitSeparateurDecimal(m_.c(nom).texte));
    const std::optional<Montant> v = LireMontant(m_.c(nom).texte);
    if (!v) {
      message(QStringLiteral("Montant non numerique"));
      m_.donnerFocus(nom);
      return false;
    }
    montants << *v;
  }
  return true;
}

// ---------------------------------------------------------------- opening

void ControleurMajtar::charger() {
  situation_ = LireSituationTarifs(ctx_);
  const QString legende = suffixe_.toUpper() == QLatin1String("E") ? QStringLiteral("Tarifs en euros")
                                                                    : QStringLiteral("Tarifs en francs");
  for (const char* f : {"Frame1", "Frame2", "Frame3"}) m_.definirLegende(N(f), legende);
  if (mode_ == 0) {
    onglet_ = 0;
    m_.activer(N("Command3"), false);
    m_.montrer(N("Command13"), false);
    m_.montrer(N("Command14"), false);
  } else {
    onglet_ = 2;
    m_.montrer(N("List2"), false);
  }
  devantListes(1, 2);
  for (const char* c : {"Command1", "Command2", "Command5", "Command6", "Command10", "Command11", "Command12"})
    m_.activer(N(c), false);
  ChargerListesTarifs();
  initlist1();
  initlist2();
  if (mode_ == 1) {
    m_.montrer(N("List2"), false);
    m_.montrer(N("List4"), false);
    // The only tab of this mode is chosen as a click would: "Toutes les
    // Spécialités" is shown and the commands start from the choosing state.
    choisirOnglet(2);
  }
  m_.montrer(N("Text14"), true);
  m_.montrer(N("Text15"), true);
}

QString ControleurMajtar::effetTarifsSS() {
  QString aligner;
  if (QString nom = NomTarifsSecu(ctx_); !nom.isEmpty())
    aligner = data::LireParametre(bases(), nom, QStringLiteral("0")).trimmed();
  const QString base = QStringLiteral(
      "Ces tarifs sont les bases de remboursement de l'Assurance Maladie. Les feuilles de soins facturent vos tarifs "
      "personnels (Paramètres › Tarifs personnels)");
  if (aligner == QLatin1String("1"))
    return base + QStringLiteral(" : à la prochaine lecture de votre CPS, Velorand vous proposera d'aligner ceux qui "
                                 "diffèrent du nouveau tarif.");
  return base + QStringLiteral(", qui ne changent pas : modifiez-les vous-même, ou cochez « Aligner systématiquement "
                               "les tarifs sur les tarifs de la CPAM » dans les options pour que Velorand vous "
                               "propose de les aligner à chaque lecture de votre CPS.");
}

void ControleurMajtar::ChargerListesTarifs() {
  m_.definirTexte(N("Text6"), date(FinOuverte()));
  m_.viderListe(N("List1"));
  m_.viderListe(N("List3"));
  m_.montrer(N("Check2"), false);
  QSqlQuery q = bases().executer(QStringLiteral("select code, libelle from specialites order by code"));
  int n = 0;
  while (q.next()) {
    const int code = q.value(0).toInt();
    const QString texte = u'(' + QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')) + QStringLiteral(") ") +
                          q.value(1).toString();
    m_.ajouterElement(N("List1"), texte, code);
    m_.ajouterElement(N("List3"), texte, code);
    ++n;
  }
  selections_[1] = QList<bool>(n, false);
  selections_[3] = QList<bool>(n, false);
  if (n == 0) {
    message(QStringLiteral("Erreur !! Pas de spécialité dans la base !!!"));
    dire();
    return;
  }
  for (const char* l : {"List2", "List4"}) {
    m_.viderListe(N(l));
    for (const ZoneTarif& z : kZonesTarifs) m_.ajouterElement(N(l), QString::fromUtf8(z.texte), z.code);
  }
  selections_[4] = QList<bool>(kZonesTarifs.size(), false);
  dire();
}

void ControleurMajtar::initlist1() {
  const qsizetype n = m_.c(N("List1")).elements.size();
  if (n == 0 || !situation_.presente) return;
  const int specialite = specialiteSituation();
  int i = 0;
  while (specialite > codeSpecialite(i) && i < n - 1) ++i;
  m_.definirIndex(N("List1"), i);
  if (codeSpecialite(i) == specialite) selectionner(1, i, true);
}

void ControleurMajtar::initlist2() {
  const qsizetype n = m_.c(N("List2")).elements.size();
  if (n == 0 || !situation_.presente) return;
  selectionner(2, 0, true);
  bool ok = false;
  const int convention = situation_.convention.toInt(&ok);
  if (!ok) return;
  const int cible = convention * 100 + static_cast<int>(NombreEnTete(situation_.zone));
  int i = 0;
  while (codeZone(i) != cible && i < n - 1) ++i;
  selectionner(2, i, true);
}

void ControleurMajtar::choisirOnglet(int i) {
  if (!ongletVisible(i)) return;
  onglet_ = i;
  m_.definirValeur(N("Check2"), 0);
  if (i < 2) {
    const BoutonsOnglet& b = kBoutons[i];
    m_.montrer(N("Check2"), false);
    m_.montrer(N("Label2"), true);
    m_.activer(N(b.lire), true);
    for (const char* c : {b.ecrire, b.supprimer, b.annuler}) m_.activer(N(c), false);
    montrerListesSource();
    for (int l = 1; l <= 4; ++l) deselectionner(l);
    if (i == 0)
      vider({"Text1", "Text2", "Text7", "Text3", "Text4", "Text5"});
    else
      viderDeplacements();
    initlist1();
    initlist2();
  } else {
    m_.montrer(N("Check2"), true);
    m_.montrer(N("Label2"), false);
    m_.activer(N("Command9"), true);
    m_.activer(N("Command7"), false);
    m_.definirLegende(N("Command7"), QStringLiteral("Mise à Jour"));
    m_.activer(N("Command8"), false);
    m_.activer(N("Command12"), false);
    deselectionner(1);
    for (int k = 0; k < m_.c(N("List1")).elements.size(); ++k)
      if (situation_.presente && codeSpecialite(k) == specialiteSituation()) selectionner(1, k, true);
    devantListes(1, 0);
    for (const char* l : {"List2", "List3", "List4"}) m_.montrer(N(l), false);
    vider({"Text8", "Text9", "Text5", "Text10", "Text11", "Text12", "Text13"});
    m_.definirValeur(N("Check1"), 0);
    initlist2();
  }
}

// ---------------------------------------------------------------- tab 0: act prices

void ControleurMajtar::lireTarifPrestation() {
  vider({"Text2", "Text3", "Text4"});
  const int zone = codeZone(m_.c(N("List2")).index);
  for (int s : selection(1)) {
    historique_[0] = LirePrixActe(bases(), suffixe_, codeSpecialite(s), t("Text1"), zone);
    position_[0] = historique_[0].isEmpty() ? -1 : 0;
    if (historique_[0].isEmpty()) {
      message(QStringLiteral("Cette prestation n'existe pas pour cette spécialité"));
      break;
    }
    montrerPeriode(0, historique_[0].first());
  }
  m_.activer(N("Command1"), true);
  if (!t("Text7").isEmpty() || !t("Text2").isEmpty()) {
    m_.definirLegende(N("Command1"), QStringLiteral("Mise à Jour"));
    m_.activer(N("Command2"), true);
  } else {
    m_.definirLegende(N("Command1"), QStringLiteral("&Créer"));
  }
  m_.montrer(N("Command13"), true);
  m_.montrer(N("Command14"), true);
  m_.activer(N("Command3"), false);
  m_.activer(N("Command10"), true);
  montrerListesChoisies();
}

// After a read: the chosen zones and specialities shown in the lists of the target.
void ControleurMajtar::montrerListesChoisies() {
  for (const char* l : {"List3", "List4"}) {
    m_.montrer(N(l), true);
    m_.activer(N(l), true);
  }
  devantListes(3, 4);
  deselectionner(3);
  deselectionner(4);
  selectionner(3, premierSelectionne(1), true);
  selectionner(4, m_.c(N("List2")).index, true);
}

void ControleurMajtar::majTarifPrestation() {
  QDate debut, fin;
  if (!lireDates(debut, fin)) return;
  QList<Montant> mt;
  if (!lireMontants({N("Text2"), N("Text7"), N("Text3"), N("Text4")}, mt)) return;
  // Refused before the question: refused after it, the practitioner's zone would be
  // selected again and a delete would then work on that zone, not the one read.
  if (!datesDansLOrdre(debut, fin)) return;
  if (!confirmer(kConfirmerRemplacer)) return refusTarifPrestation(false);
  const QList<int> specialites = specialitesCibles(), zones = zonesCibles();
  pendantPasse(kMiseAJour, [&] {
    MajPrixActe(bases(), suffixe_, specialites, zones, t("Text1"), {mt[0], mt[1], mt[2], mt[3]}, debut, fin);
  });
  apresEcriture(0);
  for (int l : {3, 4, 1, 2}) deselectionner(l);
  montrerListesSource();
  vider({"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"});
  initlist1();
  initlist2();
}

void ControleurMajtar::refusTarifPrestation(bool apresSuppression) {
  deselectionner(3);
  deselectionner(4);
  vider({"Text1", "Text7", "Text2", "Text3", "Text4", "Text5"});
  m_.activer(N("Command1"), false);
  m_.activer(N("Command2"), false);
  m_.activer(N("Command3"), true);
  devantListes(1, 2);
  deselectionner(1);
  deselectionner(2);
  if (apresSuppression) {
    initlist1();
    initlist2();
  }
}

void ControleurMajtar::supprimerTarifPrestation() {
  if (!confirmer(kConfirmerSupprimer)) return refusTarifPrestation(true);
  const QDate debut = LireDateSaisie(t("Text5"));
  if (!debut.isValid()) {
    message(kDateInvalide);
    return m_.donnerFocus(N("Text5"));
  }
  const QList<int> specialites = specialitesCibles();
  const int zone = codeZone(m_.c(N("List2")).index);
  pendantPasse(kSuppression,
               [&] { SupprimerPrixActe(bases(), suffixe_, specialites, zone, t("Text1"), debut); });
  apresEcriture(0);
  deselectionner(3);
  deselectionner(2);
  vider({"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"});
}

void ControleurMajtar::annulerTarifsSS() {
  m_.montrer(N("Command13"), false);
  m_.montrer(N("Command14"), false);
  for (int l = 1; l <= 4; ++l) deselectionner(l);
  vider({"Text1", "Text2", "Text3", "Text4", "Text5", "Text7"});
  initlist1();
  initlist2();
  for (const char* c : {"Command1", "Command2", "Command3"}) m_.activer(N(c), false);
  devantListes(1, 2);
}

// ---------------------------------------------------------------- tab 1: travel allowances

void ControleurMajtar::lireTarifDeplacement() {
  m_.montrer(N("Command13"), false);
  m_.montrer(N("Command14"), false);
  if (m_.c(N("List1")).index < 0) return message(QStringLiteral("Il faut séléctionner une Spécialité"));
  if (m_.c(N("List2")).index < 0) return message(QStringLiteral("Il faut séléctionner une zone tarifaire"));
  for (int k = 0; k < 6; ++k) m_.definirTexte(dep(k), {});
  const int zone = codeZone(m_.c(N("List2")).index);
  bool lu = false;
  for (int s : selection(1)) {
    historique_[1] = LireDeplacement(bases(), suffixe_, codeSpecialite(s), zone);
    position_[1] = historique_[1].isEmpty() ? -1 : 0;
    if (!historique_[1].isEmpty()) {
      montrerPeriode(1, historique_[1].first());
      lu = true;
    }
  }
  m_.activer(N("Command4"), false);
  m_.activer(N("Command5"), true);
  m_.activer(N("Command11"), true);
  m_.montrer(N("Command13"), true);
  m_.montrer(N("Command14"), true);
  // As on the act-price tab: the key read is the target, and only a tariff read can be deleted.
  if (lu) m_.activer(N("Command6"), true);
  montrerListesChoisies();
}

void ControleurMajtar::majTarifDeplacement() {
  QDate debut, fin;
  if (!lireDates(debut, fin)) return;
  QList<Montant> mt;
  QStringList boites;
  for (int k = 0; k < 6; ++k) boites << dep(k);
  if (!lireMontants(boites, mt)) return;
  if (!datesDansLOrdre(debut, fin)) return;
  if (!confirmer(kConfirmerRemplacer)) return refusDeplacement();
  const QList<int> specialites = specialitesCibles(), zones = zonesCibles();
  pendantPasse(kMiseAJour, [&] { MajDeplacement(bases(), suffixe_, specialites, zones, mt, debut, fin); });
  apresEcriture(1);
  for (int l : {3, 4, 1, 2}) deselectionner(l);
  montrerListesSource();
  viderDeplacements();
}

void ControleurMajtar::refusDeplacement() {
  deselectionner(3);
  deselectionner(4);
  viderDeplacements();
  m_.activer(N("Command5"), false);
  m_.activer(N("Command6"), false);
  m_.activer(N("Command4"), true);
  devantListes(1, 2);
  deselectionner(1);
  deselectionner(2);
}

void ControleurMajtar::supprimerTarifDeplacement() {
  if (!confirmer(kConfirmerSupprimer)) return refusDeplacement();
  const QDate debut = LireDateSaisie(t("Text5"));
  if (!debut.isValid()) {
    message(kDateInvalide);
    return m_.donnerFocus(N("Text5"));
  }
  const QList<int> specialites = specialitesCibles();
  const int zone = codeZone(m_.c(N("List2")).index);
  pendantPasse(kSuppression, [&] { SupprimerDeplacement(bases(), suffixe_, specialites, zone, debut); });
  apresEcriture(1);
  deselectionner(3);
  deselectionner(2);
  viderDeplacements();
}

void ControleurMajtar::annulerDeplacement() {
  for (int l = 1; l <= 4; ++l) deselectionner(l);
  viderDeplacements();
  m_.activer(N("Command4"), true);
  m_.activer(N("Command5"), false);
  m_.activer(N("Command6"), false);
  initlist1();
  initlist2();
  devantListes(1, 2);
}

// ---------------------------------------------------------------- history

void ControleurMajtar::suivant(int sens) {
  if (onglet_ > 1) return;
  const QList<PeriodeTarif>& h = historique_[onglet_];
  int& p = position_[onglet_];
  const QString fin = sens < 0 ? QStringLiteral("Pas de tarif suivant") : QStringLiteral("Pas de tarif précédent");
  if (h.isEmpty()) return message(fin);
  const int cible = p + sens;
  if (cible < 0 || cible >= h.size()) {
    p = cible < 0 ? 0 : static_cast<int>(h.size()) - 1;
    return message(fin);
  }
  p = cible;
  montrerPeriode(onglet_, h[p]);
}

void ControleurMajtar::montrerPeriode(int tab, const PeriodeTarif& p) {
  if (tab == 0) {
    const char* const boites[] = {"Text2", "Text7", "Text3", "Text4"};  // prixconv, prixauto, majornuit, majordjf
    for (int i = 0; i < 4; ++i) m_.definirTexte(N(boites[i]), TexteMontant(p.montants.value(i)));
  } else {
    for (int i = 0; i < 6; ++i) m_.definirTexte(dep(i), TexteMontant(p.montants.value(i)));
  }
  m_.definirTexte(N("Text5"), date(p.debut));
  m_.definirTexte(N("Text6"), date(p.fin));
}

// ---------------------------------------------------------------- tab 2: personal acts

void ControleurMajtar::lireTarifPersonnel() {
  const bool tous = m_.estCoche(N("Check2"));
  if (m_.c(N("List1")).index < 0 && !tous) return message(QStringLiteral("Il faut séléctionner une Spécialité"));
  if (t("Text8").isEmpty()) {
    message(QStringLiteral("Il faut sélectionner une prestation pour en lire le tarif"));
    return m_.donnerFocus(N("Text8"));
  }
  vider({"Text9", "Text10", "Text11", "Text12", "Text13"});
  m_.definirValeur(N("Check1"), 0);
  m_.definirValeur(N("Check3"), 0);
  auto remplir = [this](const ActePersonnel& a, bool ancien) {
    m_.definirTexte(N("Text8"), a.acteSaisi);
    m_.definirTexte(N("Text9"), a.acte);
    m_.definirValeur(N("Check1"), a.coefAutorise ? 1 : 0);
    m_.definirValeur(N("Check3"), a.pasListe ? 1 : 0);
    m_.definirTexte(N("Text10"), a.acteEquiv);
    m_.definirTexte(N("Text11"), a.prix ? (*a.prix >= 0 ? QStringLiteral(" ") : QString()) +
                                              Decimal::DepuisDouble(*a.prix).reduit().texte()
                                        : QString());
    m_.definirTexte(N("Text12"), a.complement);
    m_.definirTexte(N("Text13"), a.qualif);
    if (ancien) {
      m_.definirTexte(N("Text14"), TexteMontant(a.ancienPrix));
      m_.definirTexte(N("Text15"), date(a.ancienPrixFin));
    }
  };
  // A typed code standing for another act without a coefficient of its own
  // is billed at that act's row: its own price here is never billed. Said,
  // and that row offered.
  auto renvoi = [this](const ActePersonnel& a, const QString& specialite, bool ancien, auto& remplirLigne) {
    if (a.coefAutorise || a.acte.trimmed().isEmpty() || CodeActeSaisi(a.acte) == CodeActeSaisi(a.acteSaisi)) return;
    const QString saisi = CodeActeSaisi(a.acteSaisi), acte = CodeActeSaisi(a.acte);
    const QString texte = MessageActeFactureComme(saisi, acte);
    const auto cible = LireActePersonnel(bases(), suffixe_, specialite, acte);
    if (!cible) return message(texte);
    if (confirmer(texte + QStringLiteral("\n\nAfficher la ligne « %1 » pour modifier le tarif facturé ?").arg(acte)))
      remplirLigne(*cible, ancien);
  };
  if (tous) {
    const auto a = LireActePersonnel(bases(), suffixe_, {}, t("Text8"));
    if (!a) message(QStringLiteral("Cette prestation n'existe pas, ou n'est pas commune à toutes les spécialités"));
    else {
      remplir(*a, false);
      renvoi(*a, QString(), false, remplir);
    }
  } else if (const int s = premierSelectionne(1); s >= 0) {
    const auto a = LireActePersonnel(bases(), suffixe_, QString::number(codeSpecialite(s)), t("Text8"));
    if (!a)
      message(QStringLiteral("Cette prestation n'existe pas pour cette spécialité, ou n'est pas commune à toutes les "
                             "spécialités"));
    else {
      remplir(*a, true);
      renvoi(*a, QString::number(codeSpecialite(s)), true, remplir);
    }
  }
  m_.activer(N("Command7"), true);
  const bool lu = !t("Text11").isEmpty();
  m_.definirLegende(N("Command7"), lu ? QStringLiteral("Mise à Jour") : QStringLiteral("&Créer"));
  m_.activer(N("Command8"), lu);
  m_.activer(N("Command9"), false);
  m_.activer(N("Command12"), true);
  for (const char* l : {"List2", "List4"}) {
    m_.montrer(N(l), false);
    m_.activer(N(l), false);
  }
  m_.montrer(N("List1"), true);
  devantListes(1, 0);
  m_.activer(N("List1"), !tous);
}

void ControleurMajtar::listeActes() {
  m_.viderListe(N("List5"));
  const int s = premierSelectionne(1);
  if (s < 0) return;
  const QStringList lignes = ListeActesPersonnels(bases(), suffixe_, QString::number(codeSpecialite(s)));
  if (lignes.isEmpty()) return;
  for (const QString& l : lignes) m_.ajouterElement(N("List5"), l);
  m_.montrer(N("List5"), true);
}

void ControleurMajtar::majTarifPersonnel() {
  if (t("Text8").isEmpty()) return message(QStringLiteral("Veuillez saisir une prestation S V P"));
  if (t("Text9").isEmpty())
    return message(QStringLiteral("Veuillez saisir l' acte normalisé correspondant à la prestation"));
  const QDate finAncien = LireDateSaisie(t("Text15"));
  if (!t("Text15").isEmpty() && !finAncien.isValid())
    return message(QStringLiteral("Veuillez saisir une ancienne date valide SVP"));
  if (t("Text15").isEmpty() && !t("Text14").isEmpty())
    return message(QStringLiteral("Veuillez saisir une date de fin valide SVP"));
  ActePersonnel a;
  // An empty price stores 0 and an empty old price nothing; letters are refused.
  for (const char* nom : {"Text11", "Text14"}) {
    m_.definirTexte(N(nom), ConvertitSeparateurDecimal(t(nom)));
    if (t(nom).trimmed().isEmpty()) continue;
    const std::optional<Montant> v = LireMontant(t(nom));
    if (!v) {
      message(QStringLiteral("Montant non numerique"));
      return m_.donnerFocus(N(nom));
    }
    (QLatin1String(nom) == QLatin1String("Text11") ? a.prix : a.ancienPrix) = v->versDouble();
  }
  if (!a.prix) a.prix = 0.0;
  a.acteSaisi = t("Text8");
  a.acte = t("Text9");
  a.acteEquiv = t("Text10");
  a.complement = t("Text12");
  a.qualif = t("Text13");
  a.coefAutorise = m_.estCoche(N("Check1"));
  a.pasListe = m_.estCoche(N("Check3"));
  a.ancienPrixFin = finAncien;
  const bool renvoi = !a.coefAutorise && CodeActeSaisi(a.acte) != CodeActeSaisi(a.acteSaisi);
  if (!confirmer((renvoi ? MessageActeFactureComme(CodeActeSaisi(a.acteSaisi), CodeActeSaisi(a.acte)) +
                               QStringLiteral("\n\n")
                         : QString()) +
                 QStringLiteral("Etes vous sur de vouloir remplacer ou ajouter un enregistrement ?")))
    return refusTarifPersonnel();
  QStringList specialites;
  for (int s : selection(1)) specialites << QString::number(codeSpecialite(s));
  const bool tous = m_.estCoche(N("Check2"));
  pendantPasse(tous ? QString() : kMiseAJour, [&] {
    if (tous) EcrireActeToutesSpecialites(bases(), suffixe_, a);
    if (!specialites.isEmpty()) EcrireActePersonnel(bases(), suffixe_, specialites, a);
  });
  vider({"Text8", "Text9", "Text10", "Text11", "Text12", "Text13", "Text14", "Text15"});
  m_.definirValeur(N("Check1"), 0);
  m_.definirValeur(N("Check3"), 0);
  deselectionner(1);
  devantListes(1, 0);
  if (tous) {
    m_.definirValeur(N("Check2"), 0);
    m_.montrer(N("List1"), true);
    m_.activer(N("List1"), true);
  }
  m_.activer(N("Command9"), true);
  m_.activer(N("Command12"), true);
  m_.activer(N("Command7"), false);
  m_.activer(N("Command8"), false);
  initlist1();
}

void ControleurMajtar::supprimerTarifPersonnel() {
  if (!confirmer(QStringLiteral("Etes vous sur de vouloir supprimer un enregistrement?"))) return refusTarifPersonnel();
  const QString acte = t("Text8");
  if (m_.estCoche(N("Check2"))) {
    bool fait = false;
    pendantPasse(kSuppression, [&] { fait = SupprimerActePersonnel(bases(), suffixe_, kToutesSpecialites, acte); });
    if (!fait) {
      message(QStringLiteral("Cette Prestation n'existe pas ou n'est pas commune à toutes les Spécialités"));
      vider({"Text8"});
      m_.definirValeur(N("Check2"), 0);
      m_.activer(N("List3"), true);
      return;
    }
  }
  m_.definirValeur(N("Check2"), 0);
  const int s = premierSelectionne(1);
  if (s >= 0) {
    bool fait = false;
    pendantPasse(kSuppression, [&] {
      fait = SupprimerActePersonnel(bases(), suffixe_, QString::number(codeSpecialite(s)), acte);
    });
    if (!fait) {
      message(QStringLiteral("Cette Prestation n'existe pas "));
      vider({"Text8"});
      selectionner(1, s, false);
      return;
    }
  }
  selectionner(1, premierSelectionne(1), false);
  vider({"Text8", "Text9", "Text10", "Text11", "Text12", "Text13"});
  m_.definirValeur(N("Check1"), 0);
  m_.definirValeur(N("Check2"), 0);
  m_.activer(N("Command9"), true);
  m_.activer(N("Command12"), true);
  m_.activer(N("Command7"), false);
  m_.activer(N("Command8"), false);
}

void ControleurMajtar::refusTarifPersonnel() {
  if (m_.estCoche(N("Check2"))) {
    m_.definirValeur(N("Check2"), 0);
    m_.montrer(N("List1"), true);
    m_.activer(N("List1"), true);
  }
  deselectionner(3);
  vider({"Text5", "Text8"});
  m_.definirValeur(N("Check1"), 0);
  vider({"Text9", "Text10", "Text11", "Text12", "Text13", "Text14", "Text15"});
  m_.activer(N("Command7"), false);
  m_.activer(N("Command8"), false);
  m_.activer(N("Command9"), true);
  devantListes(1, 0);
  deselectionner(1);
}

void ControleurMajtar::annulerTarifPersonnel() {
  deselectionner(1);
  for (int k = 0; k < m_.c(N("List1")).elements.size(); ++k)
    if (situation_.presente && codeSpecialite(k) == specialiteSituation()) selectionner(1, k, true);
  deselectionner(3);
  vider({"Text5", "Text8"});
  m_.definirValeur(N("Check1"), 0);
  m_.definirValeur(N("Check2"), 0);
  vider({"Text9", "Text10", "Text11", "Text12", "Text13", "Text14", "Text15"});
  m_.activer(N("Command7"), false);
  m_.definirLegende(N("Command7"), QStringLiteral("Mise à Jour"));
  m_.activer(N("Command8"), false);
  m_.activer(N("Command9"), true);
  devantListes(1, 0);
  m_.montrer(N("List5"), false);
}

void ControleurMajtar::check2() {
  if (m_.estCoche(N("Check2"))) {
    m_.activer(N("List1"), false);
    deselectionner(1);
    m_.activer(N("List3"), false);
    deselectionner(3);
    m_.montrer(N("List2"), false);
    m_.montrer(N("List4"), false);
    m_.activer(N("Command9"), true);
    for (const char* c : {"Command7", "Command8", "Command12"}) m_.activer(N(c), false);
    vider({"Text8", "Text9", "Text10", "Text11", "Text12", "Text13"});
    m_.definirValeur(N("Check1"), 0);
  } else {
    m_.montrer(N("List1"), true);
    m_.activer(N("List1"), true);
    devantListes(1, 0);
  }
}

// ---------------------------------------------------------------- keys, timer, closing

int ControleurMajtar::touche(const QString& nom, int code, bool moinsPave) {
  static const QStringList montants{N("Text2"), N("Text3"), N("Text4"), N("Text7"), N("Text11")};
  static const QStringList dates{N("Text5"), N("Text6"), N("Text15")};
  if (montants.contains(nom)) return ConvertirToucheChiffre(code, moinsPave);
  if (!dates.contains(nom)) return code;
  int k = ConvertirToucheChiffre(code, moinsPave);
  const QString texte = ModifierDateTouche(m_.c(nom).texte, k);
  if (k == 0) m_.definirTexte(nom, texte);
  return k;
}

void ControleurMajtar::tic() { m_.montrer(N("Label5"), !m_.c(N("Label5")).visible); }

void ControleurMajtar::fermer() {
  EtatSaisieActes& s = ctx_.feuille.saisieactes;
  if (ctx_.bases && s.SpecialiteChargee != 0)
    ChargerSaisieActes(s, *ctx_.bases, suffixe_, s.SpecialiteChargee, s.NiveauControleSaisie, s.NiveauControleAnalyse,
                       true);
}

}  // namespace velorand::settings::tarifs
