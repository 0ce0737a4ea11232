// The care pathway's boxes on the care-sheet form: the three treating-doctor
// boxes exclude each other, a named doctor ticks "autre M.T.", the colleagues'
// list, the situation chosen; the pathway rules read the boxes as they stand.
#include "caresheet/edition_saisie.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/saut_ligne.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "data/motif.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand::caresheet {

namespace {

// Compared with the text of the situation box, so it has to match the list's entry to the letter.
const QString Armees = QStringLiteral("Orienté par médecin des armées - M");

}  // namespace

void ControleurFormsoin::brancherParcours() {
  ModeleFormsoin& m = modele_;
  for (const char* nom : {formsoin::kJeSuisMedecinTraitant, formsoin::kAutreMedecinTraitant, formsoin::kAucunMedecinTraitant})
    m.brancher(N(nom), Evenement::Click, [this](const QString& n) { caseMedecinTraitant_Click(n); });
  for (const char* nom : {formsoin::kNomOriente, formsoin::kPrenomOriente})
    m.brancher(N(nom), Evenement::Change, [this](const QString&) {
      // The two boxes must agree before the tick moves: both empty removes it, both filled sets
      // it. With one of the two filled neither test holds, so the tick does not flicker while the
      // user goes from one box to the other.
      const bool vides = modele_.c(N(formsoin::kNomOriente)).texte.isEmpty() && modele_.c(N(formsoin::kPrenomOriente)).texte.isEmpty();
      const bool remplis = !modele_.c(N(formsoin::kNomOriente)).texte.isEmpty() && !modele_.c(N(formsoin::kPrenomOriente)).texte.isEmpty();
      if (vides && modele_.estCoche(N(formsoin::kAutreMedecinTraitant))) cocher(formsoin::kAutreMedecinTraitant, false);
      else if (remplis && !modele_.estCoche(N(formsoin::kAutreMedecinTraitant))) cocher(formsoin::kAutreMedecinTraitant, true);
    });
  m.brancher(N(formsoin::kSituationParcours), Evenement::Click, [this](const QString&) {
    // Situations set by the program are ignored, while the rules choose one or the list is being
    // filled. Running the check then would start it again in the middle of its own work. Without a
    // beneficiary there is nothing to check.
    if (ctx_.cartes.benec == 0 || crochets_->selectionSituationEnCours() || remplissageParcours_) return;
    crochets_->ControlerParcours();
    recalculerTout();
  });
}

// Keeps the three boxes exclusive, opens or closes the name boxes to match, then prices the sheet
// again.
void ControleurFormsoin::caseMedecinTraitant_Click(const QString& nom) {
  // Unticking another box below raises that box's Click, which comes back here. The flag makes
  // that inner call return at once, so one click gives one pricing.
  if (majcasesmt_) return;
  ModeleFormsoin& m = modele_;
  const bool coche = m.estCoche(nom);
  auto decocherAutres = [&] {
    for (const char* autre : {formsoin::kJeSuisMedecinTraitant, formsoin::kAutreMedecinTraitant, formsoin::kAucunMedecinTraitant}) {
      if (nom == QLatin1String(autre) || !m.estCoche(N(autre))) continue;
      majcasesmt_ = true;
      m.definirValeur(N(autre), 0);
      majcasesmt_ = false;
    }
  };
  auto activerNoms = [&](bool actif) {
    m.activer(N(formsoin::kNomOriente), actif);
    m.activer(N(formsoin::kPrenomOriente), actif);
  };
  if (nom == QLatin1String(formsoin::kJeSuisMedecinTraitant)) {
    if (coche) decocherAutres();
    // The names are closed but kept, unlike in the "aucun" case below, which empties them.
    activerNoms(!coche);
  } else if (nom == QLatin1String(formsoin::kAutreMedecinTraitant)) {
    if (coche) {
      decocherAutres();
      activerNoms(true);
    } else {
      // With "autre" unticked, the names stay open for one situation alone, the armed forces'
      // doctor, who still has to be named.
      activerNoms(m.c(N(formsoin::kSituationParcours)).texte == Armees);
    }
  } else {
    if (coche) {
      decocherAutres();
      // Emptied after the other boxes are unticked: the Change handler of the names then finds
      // "autre" already off and has nothing to untick.
      m.definirTexte(N(formsoin::kNomOriente), QString());
      m.definirTexte(N(formsoin::kPrenomOriente), QString());
    }
    activerNoms(!coche);
  }
  queueParcours();
  // "je suis le méd. traitant" offers no reset of forced complementary amounts.
  if (nom == QLatin1String(formsoin::kJeSuisMedecinTraitant)) recalculer();
  else recalculerTout();
  majcasesmt_ = false;
}

// Refills the colleagues' list from the start of a name. Each entry carries its identconfrere as
// data, which choixnomoriente uses to find the colleague again.
void ControleurFormsoin::chargelisteoriente(const QString& entree) {
  const QString liste = N(formsoin::kNomOriente);
  modele_.viderListe(liste);
  if (ctx_.bases) {
    // The typed start as a search pattern, bound: a quote or any other sign
    // matches one character of any kind, "*" and "?" keep their meaning.
    QSqlQuery q = ctx_.bases->executer(
        N("select identconfrere, nom, prenom from confrere where nom like ? escape '\\' order by nom"),
        {MotifLike(data::MotifRechercheTexte(entree)) + u'%'});
    while (q.next())
      modele_.ajouterElement(liste, q.value(1).toString() + u' ' + q.value(2).toString(), q.value(0));
  }
  modele_.definirTexte(liste, QString());
}

// Puts the chosen colleague's name and first name in their own boxes. They are read again from the
// database because the list entry joins both in a single text.
void ControleurFormsoin::choixnomoriente() {
  const EtatControle& c = modele_.c(N(formsoin::kNomOriente));
  if (c.index < 0 || !ctx_.bases) return;
  QSqlQuery q = ctx_.bases->executer(N("select nom, prenom from confrere where identconfrere = ?"),
                                     {c.donnees.value(c.index)});
  if (!q.next()) return;
  modele_.definirTexte(N(formsoin::kNomOriente), q.value(0).toString());
  modele_.definirTexte(N(formsoin::kPrenomOriente), q.value(1).toString());
  // The Change handler has already ticked the box when both names are filled; this covers a
  // colleague recorded without a first name.
  if (!modele_.estCoche(N(formsoin::kAutreMedecinTraitant))) cocher(formsoin::kAutreMedecinTraitant, true);
}

// Enter takes the selected colleague, Delete removes the one named in the boxes. The result is
// false after Enter and when a deletion stops short; it is true for the other keys, for an empty
// name and after a completed deletion.
bool ControleurFormsoin::nomoriente_KeyDown(int touche) {
  if (touche == touches::Entree) {
    choixnomoriente();
    return false;
  }
  if (touche != touches::Suppr) return true;
  const QString nom = modele_.c(N(formsoin::kNomOriente)).texte;
  const QString prenom = modele_.c(N(formsoin::kPrenomOriente)).texte;
  if (nom.isEmpty()) return true;
  const QString titre = N("Velorand");
  // The names as patterns, a full-length box read as a prefix; bound values.
  auto motif = [](const QString& texte) {
    // A name of 14 characters has to match whole. One of 15 gets a "*" and also finds the longer
    // names it begins.
    return MotifLike(data::MotifRechercheTexte(texte.toUpper()) + (texte.size() >= 15 ? N("*") : QString()));
  };
  QString sql = N("select identconfrere, nom, prenom from confrere where upper(nom) like ? escape '\\'");
  QVariantList valeurs{motif(nom)};
  if (!prenom.isEmpty()) {
    sql += N(" and upper(prenom) like ? escape '\\'");
    valeurs << motif(prenom);
  } else {
    // With no first name typed, the search is limited to colleagues who have none, so that a
    // namesake is not offered for deletion.
    sql += N(" and (prenom = '' or prenom is null)");
  }
  // When several colleagues match, the lowest identifier is the one proposed, and the deletion
  // touches that one alone.
  sql += N(" order by identconfrere");
  if (!ctx_.bases) return false;
  QSqlQuery q = ctx_.bases->executer(sql, valeurs);
  if (!q.next()) {
    ctx_.dialogues.message(titre, N("Confrère non trouvé !!"));
    return false;
  }
  const QVariant ident = q.value(0);
  const QString question = N("Confirmez-vous la suppression du confrère ") + q.value(1).toString() + u' ' +
                           q.value(2).toString() + SautLigne() +
                           N("ATTENTION TOUTES LES ASSOCIATIONS AVEC LES PATIENTS SERONT PERDUES !!!");
  // The identifier and the question are already copied, so the query can be closed. It must not
  // stay active on the table while the deletions run.
  q.finish();
  if (ctx_.dialogues.message(titre, question, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) !=
      Dialogues::Oui)
    return false;
  // The links and the colleague go together or not at all.
  data::BasesDonnees& b = *ctx_.bases;
  b.enTransaction(
      [&] {
        b.executer(N("delete from medtraitant where identconfrere = ?"), {ident});
        b.executer(N("delete from confrere where identconfrere = ?"), {ident});
      },
      {N("patient")});
  // With both names emptied, their Change handler also unticks "autre M.T.".
  modele_.definirTexte(N(formsoin::kNomOriente), QString());
  modele_.definirTexte(N(formsoin::kPrenomOriente), QString());
  modele_.viderListe(N(formsoin::kNomOriente));
  return true;
}

void ControleurFormsoin::prenomoriente_DoubleClick() {
  if (modele_.estCoche(N(formsoin::kJeSuisMedecinTraitant))) crochets_->ProposerMedecinTraitant();
  else if (modele_.estCoche(N(formsoin::kAutreMedecinTraitant))) crochets_->MajMedecinTraitant();
}

}  // namespace velorand::caresheet
