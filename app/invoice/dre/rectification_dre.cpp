/*
 * Edits a copy of a DRE's groups in memory through a form model and keeps its totals in step with
 * its acts. Loading scans the groups, fills the list and boxes and notes the positions of groups
 * 1321 and 1910; choosing an item notes the act's position. The handlers write back through these
 * positions, so groups must not be inserted, removed or reordered without loading again. An amount
 * goes from its box to the act, then into the sums of group 1910, which decide whether saving is
 * offered. The member number stays in its box until the save.
 */
#include "invoice/dre/rectification_dre.h"

#include "common/dialogues.h"
#include "common/outils_texte.h"
#include "common/texte_ansi.h"
#include "invoice/textes_facture.h"
#include "velorand/utf8_qt.h"

#include <QLocale>

#include <vector>

#include <cmath>

namespace velorand::invoice::dre {

namespace {

// The screen form "0.00" with the workstation's decimal comma.
QString Euros(Montant m) { return m.texteEcran(); }
// Cents of a field as stored (blanks around, no sign): 0 when not a number.
qint64 Centimes(const QString& champ) {
  // A field holding a separator, such as "7,95", does not parse and counts as 0, so amounts have
  // to be stored as bare cents: "795".
  bool ok = false;
  const qint64 v = champ.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}
// "20260415" gives "15/04/2026"; a text that is no real date is shown as stored, not blanked.
QString DateCourte(const QString& champ) {
  const QDate d = DAMJ2D(champ);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : champ;
}

// One control of the window. The rectangle is in twips and, for a control with a parent, relative
// to that frame.
struct Place {
  const char* nom;
  GenreControle genre;
  const char* parent;
  const char* legende;
  QRect dessin;
};

// The single source for both the model's controls and the window's geometry. Each frame comes
// before the controls naming it as parent, and the model receives them in this order.
const std::vector<Place>& Places() {
  using G = GenreControle;
  static const std::vector<Place> places = {
      {rectification::kCadreDonneesComplementaires, G::Cadre, "", "Données complémentaires de la DRE", {120, 60, 3900, 1440}},
      {"Label1", G::Etiquette, rectification::kCadreDonneesComplementaires, "Type de contrat :", {120, 300, 2200, 300}},
      {rectification::kTypeContrat, G::Texte, rectification::kCadreDonneesComplementaires, "", {2400, 280, 500, 320}},
      {"Label2", G::Etiquette, rectification::kCadreDonneesComplementaires, "No Organisme complémentaire :", {120, 680, 2200, 300}},
      {rectification::kNumeroOrganismeComplementaire, G::Texte, rectification::kCadreDonneesComplementaires, "", {2400, 660, 1380, 320}},
      {"Label3", G::Etiquette, rectification::kCadreDonneesComplementaires, "No adhérent :", {120, 1060, 2200, 300}},
      {rectification::kNumeroAdherent, G::Texte, rectification::kCadreDonneesComplementaires, "", {2400, 1040, 1380, 320}},
      {rectification::kCadreTotaux, G::Cadre, "", "Total de la facture", {4140, 60, 4020, 2400}},
      {"Label4", G::Etiquette, rectification::kCadreTotaux, "Nombre de prestations :", {120, 300, 2600, 300}},
      {rectification::kNombrePrestations, G::Texte, rectification::kCadreTotaux, "", {2800, 280, 1100, 320}},
      {"Label5", G::Etiquette, rectification::kCadreTotaux, "Total des montants facturés :", {120, 640, 2600, 300}},
      {rectification::kTotalFacture, G::Texte, rectification::kCadreTotaux, "", {2800, 620, 1100, 320}},
      {"Label6", G::Etiquette, rectification::kCadreTotaux, "Total remboursable par l'AMO :", {120, 980, 2600, 300}},
      {rectification::kTotalAMO, G::Texte, rectification::kCadreTotaux, "", {2800, 960, 1100, 320}},
      {"Label7", G::Etiquette, rectification::kCadreTotaux, "Total de la participation assuré :", {120, 1320, 2600, 300}},
      {rectification::kTotalParticipationAssure, G::Texte, rectification::kCadreTotaux, "", {2800, 1300, 1100, 320}},
      {"Label8", G::Etiquette, rectification::kCadreTotaux, "Total théorique remb. AMC :", {120, 1660, 2600, 300}},
      {rectification::kTotalTheoriqueAMC, G::Texte, rectification::kCadreTotaux, "", {2800, 1640, 1100, 320}},
      {"Label9", G::Etiquette, rectification::kCadreTotaux, "Total remboursement AMC :", {120, 2000, 2600, 300}},
      {rectification::kTotalAMC, G::Texte, rectification::kCadreTotaux, "", {2800, 1980, 1100, 320}},
      {rectification::kCadrePrestations, G::Cadre, "", "Prestations facturées", {120, 2520, 8040, 2900}},
      {rectification::kPrestations, G::Liste, rectification::kCadrePrestations, "", {120, 300, 3000, 2450}},
      {"Label10", G::Etiquette, rectification::kCadrePrestations, "Date d'exécution :", {3240, 300, 2600, 300}},
      {rectification::kDateExecution, G::Texte, rectification::kCadrePrestations, "", {5900, 280, 1900, 300}},
      {"Label11", G::Etiquette, rectification::kCadrePrestations, "Code prestation :", {3240, 620, 2600, 300}},
      {rectification::kCodePrestation, G::Texte, rectification::kCadrePrestations, "", {5900, 600, 1900, 300}},
      {"Label12", G::Etiquette, rectification::kCadrePrestations, "Coefficient :", {3240, 940, 2600, 300}},
      {rectification::kCoefficient, G::Texte, rectification::kCadrePrestations, "", {5900, 920, 1900, 300}},
      {"Label13", G::Etiquette, rectification::kCadrePrestations, "Quantité :", {3240, 1260, 2600, 300}},
      {rectification::kQuantite, G::Texte, rectification::kCadrePrestations, "", {5900, 1240, 1900, 300}},
      {"Label14", G::Etiquette, rectification::kCadrePrestations, "Base de remboursement :", {3240, 1580, 2600, 300}},
      {rectification::kBaseRemboursement, G::Texte, rectification::kCadrePrestations, "", {5900, 1560, 1900, 300}},
      {"Label15", G::Etiquette, rectification::kCadrePrestations, "Taux applicable à la prestation :", {3240, 1900, 2600, 300}},
      {rectification::kTaux, G::Texte, rectification::kCadrePrestations, "", {5900, 1880, 1900, 300}},
      {"Label16", G::Etiquette, rectification::kCadrePrestations, "Montant remboursable par l'AMO :", {3240, 2220, 2600, 300}},
      {rectification::kMontantAMO, G::Texte, rectification::kCadrePrestations, "", {5900, 2200, 1900, 300}},
      {"Label17", G::Etiquette, rectification::kCadrePrestations, "Montant remboursement AMC :", {3240, 2540, 2600, 300}},
      {rectification::kMontantAMC, G::Texte, rectification::kCadrePrestations, "", {5900, 2520, 1900, 300}},
      {rectification::kAnnulerModifications, G::Bouton, "", "Annuler les modifications effectuées", {120, 5520, 3000, 420}},
      {rectification::kEnregistrer, G::Bouton, "", "&Enregistrer la DRE de rectification", {3240, 5520, 3000, 420}},
      {rectification::kAnnuler, G::Bouton, "", "&Annuler", {6360, 5520, 1800, 420}},
  };
  return places;
}

}  // namespace

QList<QPair<QString, QRect>> ModeleDRErectification::Dessins() {
  QList<QPair<QString, QRect>> d;
  for (const Place& p : Places()) d.append({N(p.nom), p.dessin});
  return d;
}

// Fields are numbered from 1. Both the declared count and the real list bound the read, so a
// missing field gives an empty text and not an access out of range.
QString ChampDRE(const SSVbloc& g, int n) {
  if (n < 1 || n > g.nbchamps || n > g.champ.size()) return {};
  return depuisAnsi(g.champ.at(n - 1));
}

// A group that is too short is extended with empty fields: writing field 15 of a group holding 12
// also creates 13 and 14. The declared count follows, otherwise ChampDRE would not see the new
// field; it is never lowered.
void DefinirChampDRE(SSVbloc& g, int n, const QString& valeur) {
  if (n < 1) return;
  while (g.champ.size() < n) g.champ.append(QByteArray());
  if (g.nbchamps < n) g.nbchamps = n;
  g.champ[n - 1] = versAnsi(valeur);
}

// Expects year, month and day as eight digits. Missing or non-numeric parts become 0, which makes
// the date invalid; callers have to test isValid().
QDate DAMJ2D(const QString& texte) {
  return QDate(texte.mid(0, 4).toInt(), texte.mid(4, 2).toInt(), texte.mid(6, 2).toInt());
}

Montant MtC2MtE(const QString& texte) { return Montant::DepuisCentimes(Centimes(texte)); }

QString mtv2p(const QString& texte) { return QString(texte).replace(u'.', u','); }

// Gives cents only for a text with exactly two decimals: "12,50" becomes "1250", but "12,5" would
// become "125". Pass it the screen form, not what was typed.
QString mtv2b(const QString& texte) { return QString(texte).remove(u'.').remove(u','); }

ModeleDRErectification::ModeleDRErectification() : ModeleFormulaire({QStringLiteral("DRErectification")}) {
  for (const Place& p : Places())
    ajouter({N(p.nom), p.genre, N(p.parent), N(p.legende), {}, p.dessin});

  definirLongueurMax(N(rectification::kTypeContrat), 2);
  definirLongueurMax(N(rectification::kNumeroOrganismeComplementaire), 10);
  definirLongueurMax(N(rectification::kNumeroAdherent), 8);
  definirLongueurMax(N(rectification::kNombrePrestations), 3);
  for (int i = 2; i <= 6; ++i) definirLongueurMax(QStringLiteral("G1910C%1").arg(i), 8);
  // Eight characters leave room for "99999,99", comma included.
  definirLongueurMax(N(rectification::kMontantAMC), 8);
}

// True for the boxes of the three groups except the member number and the act's AMC amount, the
// two that can be edited. Names outside these prefixes, such as buttons, give false.
bool ModeleDRErectification::Verrouille(const QString& nom) {
  return (nom.startsWith(QLatin1String("G1321C")) || nom.startsWith(QLatin1String("G1910C")) ||
          nom.startsWith(QLatin1String("G1610C"))) &&
         nom != QLatin1String(rectification::kNumeroAdherent) && nom != QLatin1String(rectification::kMontantAMC);
}

ControleurDRErectification::ControleurDRErectification(Dialogues& dialogues, CopieDRE& copie)
    : dialogues_(dialogues), copie_(copie) {
  // Nothing has been edited yet, so there is nothing to save or undo.
  m_.activer(N(rectification::kEnregistrer), false);
  m_.activer(N(rectification::kAnnulerModifications), false);
  m_.brancher(N(rectification::kPrestations), Evenement::Click, [this] { Selectionner(); });
  m_.brancher(N(rectification::kNumeroAdherent), Evenement::Change, [this] {
    // Loading writes to this same box; without the flag, a change raised by the load would count
    // as an edit.
    if (chargement_) return;
    modifiee_ = true;
    // The totals decide the save button: a member number typed while the AMC
    // total exceeds the insured person's share leaves it disabled.
    if (ligne1910_ >= 0) Afficher1910(copie_.groupes[static_cast<std::size_t>(ligne1910_)]);
    else m_.activer(N(rectification::kAnnulerModifications), true);
  });
  // While typing, the box only turns red on an unreadable amount. Checking and writing wait until
  // it is left, since a half-typed number may be invalid for a moment.
  m_.brancher(N(rectification::kMontantAMC), Evenement::Change, [this] {
    m_.definirRouge(N(rectification::kMontantAMC), !EstNumerique(mtv2p(m_.c(N(rectification::kMontantAMC)).texte)));
  });
  m_.brancher(N(rectification::kMontantAMC), Evenement::LostFocus, [this] { QuitterMontant(); });
  m_.brancher(N(rectification::kEnregistrer), Evenement::Click, [this] {
    // The member number goes into the copy before the end is signalled, so that whoever opened the
    // window finds it there.
    Enregistrer1321();
    Terminer(false);
  });
  m_.brancher(N(rectification::kAnnuler), Evenement::Click, [this] { Terminer(true); });
  m_.brancher(N(rectification::kAnnulerModifications), Evenement::Click, [this] {
    copie_.groupes = copie_.origine;
    // Reset before loading, because the load sets the save and undo buttons from this flag.
    modifiee_ = false;
    ChargerGroupesDRE();
  });
}

// The copy must be filled before this call: the title and the boxes are read from it.
void ControleurDRErectification::Afficher() {
  titre_ = N("Saisie d'une DRE de rectification de la DRE No ") + QString::number(copie_.numero);
  ChargerGroupesDRE();
}

void ControleurDRErectification::FermetureFenetre() {
  if (!terminee_) Terminer(true);
}

// Only the first call counts, so closing the window after a save cannot turn it into an
// abandonment. The flags are set before fermer runs, since the window's closing code tests them.
// An abandonment leaves the edits in the copy; abandonnee_ is what tells the two endings apart.
void ControleurDRErectification::Terminer(bool abandon) {
  if (terminee_) return;
  abandonnee_ = abandon;
  terminee_ = true;
  if (fermer) fermer();
}

void ControleurDRErectification::Message(const QString& texte) {
  dialogues_.message(kTitre, texte, Dialogues::Icone::Exclamation);
}

void ControleurDRErectification::Effacer16xx() {
  // The amount stays locked until Selectionner finds an act to receive it.
  m_.activer(N(rectification::kMontantAMC), false);
  for (const char* nom : {rectification::kDateExecution, rectification::kCodePrestation, rectification::kCoefficient, rectification::kQuantite, rectification::kBaseRemboursement, rectification::kTaux, rectification::kMontantAMO, rectification::kMontantAMC})
    m_.definirTexte(N(nom), {});
}

void ControleurDRErectification::ChargerGroupesDRE() {
  chargement_ = true;
  // Clears the loading flag on every way out of the method, exceptions included; left on, it would
  // make later typing in the member number go unnoticed.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{chargement_};
  m_.viderListe(N(rectification::kPrestations));
  // Positions from an earlier load may no longer match the groups; -1 means not found, or no act
  // chosen.
  ligne1321_ = ligne1910_ = ligneActe_ = -1;
  Effacer16xx();
  QStringList elements;
  QString date1610;
  for (std::size_t i = 0; i < copie_.groupes.size(); ++i) {
    const SSVbloc& g = copie_.groupes[i];
    switch (g.typegroupe) {
      case 1321:
        for (int n = 1; n <= 3; ++n) m_.definirTexte(QStringLiteral("G1321C%1").arg(n), ChampDRE(g, n));
        ligne1321_ = static_cast<int>(i);
        break;
      case 1610:
        // Kept beyond this case because a 2100 that follows rebuilds the item with this date.
        date1610 = DateCourte(ChampDRE(g, 2));
        elements << date1610 + QStringLiteral(" - ") + ChampDRE(g, 4);
        break;
      case 1620:
      case 1630:
        // These acts hold their code in field 3, where a 1610 has it in field 4.
        elements << DateCourte(ChampDRE(g, 2)) + QStringLiteral(" - ") + ChampDRE(g, 3);
        break;
      case 1910:
        m_.definirTexte(N(rectification::kNombrePrestations), ChampDRE(g, 1));
        ligne1910_ = static_cast<int>(i);
        Afficher1910(g);
        break;
      case 2100:
        // The CCAM code of the act just before: one item for the act.
        if (!elements.isEmpty()) {
          // Replacing the item, not adding one, keeps the list at one item per act, which
          // Selectionner relies on to find the act by its rank.
          elements.removeLast();
          elements << date1610 + QStringLiteral(" - ") + ChampDRE(g, 2);
        }
        break;
      default: break;
    }
  }
  for (const QString& e : elements) m_.ajouterElement(N(rectification::kPrestations), e);
  // With a group 1910, Afficher1910 has already set both buttons; without one they are set here.
  if (ligne1910_ < 0) {
    m_.activer(N(rectification::kEnregistrer), modifiee_);
    m_.activer(N(rectification::kAnnulerModifications), modifiee_);
  }
}

// Turns the item's rank into a group position by counting acts alone. With groups 1610, 2100 and
// 1620, item 1 is the 1620: the 1610 counts as 0 and the 2100 is passed over.
void ControleurDRErectification::Selectionner() {
  const int index = m_.c(N(rectification::kPrestations)).index;
  ligneActe_ = -1;
  if (index < 0) return;
  int compte = -1;
  for (std::size_t i = 0; i < copie_.groupes.size(); ++i) {
    const SSVbloc& g = copie_.groupes[i];
    if (!EstActe(g.typegroupe)) continue;
    if (++compte != index) continue;
    auto champ = [&](int n) { return ChampDRE(g, n); };
    m_.definirTexte(N(rectification::kDateExecution), DateCourte(champ(2)));
    if (g.typegroupe == 1610) {
      m_.definirTexte(N(rectification::kCodePrestation), champ(4));
      m_.definirTexte(N(rectification::kCoefficient), Euros(MtC2MtE(champ(8))));
      m_.definirTexte(N(rectification::kQuantite), champ(9));
      m_.definirTexte(N(rectification::kBaseRemboursement), Euros(MtC2MtE(champ(12))));
      m_.definirTexte(N(rectification::kTaux), champ(13));
      m_.definirTexte(N(rectification::kMontantAMO), Euros(MtC2MtE(champ(14))));
      m_.definirTexte(N(rectification::kMontantAMC), Euros(MtC2MtE(champ(15))));
    } else {
      m_.definirTexte(N(rectification::kCodePrestation), champ(3));
      m_.definirTexte(N(rectification::kCoefficient), {});
      // The quantity is in field 5 of a 1620 and field 4 of a 1630; the other fields read here
      // have the same numbers in both.
      m_.definirTexte(N(rectification::kQuantite), champ(g.typegroupe == 1620 ? 5 : 4));
      m_.definirTexte(N(rectification::kBaseRemboursement), Euros(MtC2MtE(champ(7))));
      m_.definirTexte(N(rectification::kTaux), champ(8));
      m_.definirTexte(N(rectification::kMontantAMO), Euros(MtC2MtE(champ(9))));
      m_.definirTexte(N(rectification::kMontantAMC), Euros(MtC2MtE(champ(10))));
    }
    // From here on, leaving the amount box writes to this act.
    ligneActe_ = static_cast<int>(i);
    m_.activer(N(rectification::kMontantAMC), true);
    // A 2100 belongs to the act it follows, so the search stops at the next act. Its code then
    // replaces the one shown from the act itself, as in the list.
    for (std::size_t j = i + 1; j < copie_.groupes.size() && !EstActe(copie_.groupes[j].typegroupe); ++j)
      if (copie_.groupes[j].typegroupe == 2100) {
        m_.definirTexte(N(rectification::kCodePrestation), ChampDRE(copie_.groupes[j], 2));
        break;
      }
    return;
  }
}

// Checks the typed amount, rewrites it in screen form, stores it in the chosen act and updates the
// totals. "12.5" becomes "12,5", is read as 12.5, shown as "12,50" and stored as "1250".
void ControleurDRErectification::QuitterMontant() {
  const QString boite = N(rectification::kMontantAMC);
  QString texte = m_.c(boite).texte.trimmed();
  // An emptied box means a zero amount, not an error.
  if (texte.isEmpty()) texte = QStringLiteral("0");
  const QString p = mtv2p(texte);
  if (!EstNumerique(p)) {
    Message(N("Le montant saisi est invalide..."));
    return;
  }
  // The C locale needs a decimal point and no blanks, whatever the workstation's settings. The
  // upper bound tested next keeps the value in cents, at most 1e17, well within 64 bits before it
  // is rounded.
  const double valeur = QLocale::c().toDouble(VirguleEnPoint(p).remove(u' '));
  // A negative amount, or one longer than the group's field, is refused:
  // nothing is written and the text stays as typed.
  if (!std::isfinite(valeur) || valeur < 0 || valeur >= 1e15) {
    Message(N("Le montant saisi est invalide..."));
    return;
  }
  // Rounding comes before the length check because the rounded cents are what must fit the field:
  // "1.005" gives "1,01", then "101".
  const QString affiche = Euros(ArrondiMontant(valeur));
  const QString centimes = mtv2b(affiche);
  if (affiche.startsWith(u'-') || centimes.size() > ChiffresMontantDRE) {
    Message(N("Le montant saisi est invalide..."));
    return;
  }
  m_.definirTexte(boite, affiche);
  if (ligneActe_ < 0 || ligneActe_ >= static_cast<int>(copie_.groupes.size())) {
    Message(N("Erreur de mise à jour de la structure 1610/1620/1630 de la DRE..."));
    return;
  }
  SSVbloc& g = copie_.groupes[static_cast<std::size_t>(ligneActe_)];
  if (!EstActe(g.typegroupe)) {
    Message(N("Erreur de mise à jour de la structure 1610/1620/1630 de la DRE..."));
    Enregistrer1910();
    return;
  }
  // Field 15 holds the AMC amount of a 1610, field 10 that of the other acts. It is written before
  // the totals, which are summed from the groups and not from the box.
  DefinirChampDRE(g, g.typegroupe == 1610 ? 15 : 10, centimes);
  Enregistrer1910();
}

void ControleurDRErectification::Enregistrer1910() {
  // The sum is redone over the whole copy, not adjusted by a difference, so leaving the box twice
  // with the same amount changes nothing.
  qint64 somme = 0;
  for (const SSVbloc& g : copie_.groupes) {
    if (g.typegroupe == 1610) somme += Centimes(ChampDRE(g, 15));
    else if (g.typegroupe == 1620 || g.typegroupe == 1630) somme += Centimes(ChampDRE(g, 10));
  }
  if (ligne1910_ < 0 || ligne1910_ >= static_cast<int>(copie_.groupes.size())) {
    Message(N("Erreur de mise à jour de la structure 1910 de la DRE..."));
    return;
  }
  // Set before Afficher1910, which enables the save and undo buttons from it.
  modifiee_ = true;
  SSVbloc& g = copie_.groupes[static_cast<std::size_t>(ligne1910_)];
  // The theoretical total and the paid total take the same sum: acts of 1250 and 300 store "1550"
  // in both.
  DefinirChampDRE(g, 5, QString::number(somme));
  DefinirChampDRE(g, 6, QString::number(somme));
  Afficher1910(g);
}

void ControleurDRErectification::Afficher1910(const SSVbloc& g) {
  m_.activer(N(rectification::kEnregistrer), modifiee_);
  m_.activer(N(rectification::kAnnulerModifications), modifiee_);
  for (int n = 2; n <= 6; ++n) m_.definirTexte(QStringLiteral("G1910C%1").arg(n), Euros(MtC2MtE(ChampDRE(g, n))));
  // Compared in cents, and strictly: a total of 1095 against a share of 1095 passes, 1550 does
  // not.
  const bool depasse = Centimes(ChampDRE(g, 5)) > Centimes(ChampDRE(g, 4));
  m_.definirRouge(N(rectification::kTotalTheoriqueAMC), depasse);
  m_.definirRouge(N(rectification::kTotalAMC), depasse);
  // Comes last so that it overrides the enabling above. Undo stays available, giving the user a
  // way back from an excessive total.
  if (depasse) m_.activer(N(rectification::kEnregistrer), false);
}

void ControleurDRErectification::Enregistrer1321() {
  if (ligne1321_ < 0 || ligne1321_ >= static_cast<int>(copie_.groupes.size())) {
    Message(N("Erreur de mise à jour de la structure 1321 de la DRE..."));
    return;
  }
  // Capitals come before the cut because they can lengthen a text ("ß" becomes "SS"). The padding
  // comes last and gives the field its fixed width: "ab12" is stored as "AB12" and four blanks.
  const QString adherent = m_.c(N(rectification::kNumeroAdherent)).texte.trimmed().toUpper().left(8).leftJustified(8);
  DefinirChampDRE(copie_.groupes[static_cast<std::size_t>(ligne1321_)], 3, adherent);
}

}  // namespace velorand::invoice::dre
