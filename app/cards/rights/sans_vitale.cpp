/*
 * Turns a coverage answer given by hand into a five-digit code and applies it to the context, the
 * patient row and the form. ChoisirDroitsSansVitale gathers the labels, the patient's fields and a
 * lookup, lets the windows run the dialog object, then passes its result to
 * AppliquerDroitsSansVitale. The dialog keeps its choices in its own members: oui builds a whole
 * result before closing, non and annuler close with a blank one, and the first close stands. The
 * outcome ends in reponsechoixdroits whichever way the dialog closed.
 */
#include "cards/rights/sans_vitale.h"

#include "cards/rights/communs_droits.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/saut_ligne.h"
#include "data/bases.h"

#include <algorithm>

namespace velorand::cards::rights {

namespace {

// A typed coverage code: five digits, an ALD code from 0 to 3 first.
bool codeCouvertureValide(const QString& t) {
  if (t.size() != 5) return false;
  for (QChar ch : t)
    if (ch < u'0' || ch > u'9') return false;
  return t[0] <= u'3';
}

// The regime as the label list and the built code both take it: "1" becomes "01". Text that is no
// number keeps its first two characters, so "2A7" gives "2A".
QString deuxChiffres(const QString& regime) {
  bool ok = false;
  const int v = regime.trimmed().toInt(&ok);
  return ok && v >= 0 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : regime.trimmed().left(2);
}

}  // namespace

ChoixDroitsSansVitale::ChoixDroitsSansVitale(Dialogues& dialogues, int mode, QList<EntreeExoneration> entrees,
                                             const QString& regime, const PatientDroits& patient, bool lignesEnUsage,
                                             LectureLibelle lecture)
    : dialogues_(dialogues),
      entrees_(std::move(entrees)),
      regime_(regime),
      patient_(patient),
      lignesEnUsage_(lignesEnUsage),
      lecture_(std::move(lecture)) {
  const QString saut = QStringLiteral("\n\r");
  if (mode == 0)
    Label1 = QStringLiteral("Forcage FSE sans VITALE") + saut +
             QStringLiteral("Confirmez-vous que le patient ne peut exprimer sa volonté ?") + saut +
             QStringLiteral("et confirmez-vous le libellé présent sur la carte VITALE ou l'attestation?");
  else if (mode == 1)
    Label1 = QStringLiteral("Forcage FSE sans VITALE") + saut +
             QStringLiteral("Confirmez-vous le libellé présent sur la carte VITALE ou l'attestation?");
  // The patient's last label; when the list does not hold it, the empty first entry.
  int choisi = entrees_.isEmpty() ? -1 : 0;
  // The first entry with the patient's ident wins. Going through selectionner also sets Text1 and
  // Frame2Visible, so the window opens with a date that matches its label. An empty list leaves
  // -1, and then only a typed code can be accepted.
  for (int i = 0; i < entrees_.size(); ++i)
    if (entrees_[i].ident == patient_.libellecartevitale) {
      choisi = i;
      break;
    }
  selectionner(choisi);
}

bool ChoixDroitsSansVitale::libelleContient(const QString& texte) const {
  return selection_ >= 0 && entrees_[selection_].libelle.contains(texte);
}

void ChoixDroitsSansVitale::selectionner(int index) {
  // An index outside the list becomes -1, so selection_ is either -1 or a valid index into
  // entrees_.
  selection_ = index >= 0 && index < entrees_.size() ? index : -1;
  const bool cent = libelleContient(QStringLiteral("100"));
  Frame2Visible = cent;
  // The date follows the label: one holding "100" shows the end of the 100 % coverage, another the
  // end of the rights. What the box held before is replaced, by nothing when the patient has no
  // such date.
  const QDate d = cent ? patient_.datefincentpcent : patient_.datefindroits;
  Text1 = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void ChoixDroitsSansVitale::saisieListe() { Frame2Visible = libelleContient(QStringLiteral("ALD")); }

bool ChoixDroitsSansVitale::Text1_Change() {
  Text1 = FormateDateSaisie(Text1);
  return LireDateSaisie(Text1).isValid();
}

bool ChoixDroitsSansVitale::oui() {
  // A second call after the close neither checks again nor replaces the answer already given.
  if (ferme_) return true;
  const QString refus = QStringLiteral("Entrez un libellé présent sur la carte VITALE ou l'attestation ou un code "
                                       "couverture correct");
  // A typed code is used as it stands, so it is checked whenever one is typed.
  if ((selection_ < 0 && Text2.isEmpty()) || (!Text2.isEmpty() && !codeCouvertureValide(Text2))) {
    dialogues_.message(kTitre, refus);
    return false;
  }
  // The question is compulsory only while its frame shows. A typed code can therefore pass with no
  // ALD answer.
  if (Frame2Visible && reponseALD == 0) {
    dialogues_.message(kTitre, QStringLiteral("Réponse à la question soins en rapport avec l'ALD obligatoire"));
    return false;
  }
  QString code;
  if (!Text2.isEmpty()) {
    code = Text2;
  } else {
    const std::optional<QString> equivalent = lecture_ ? lecture_(entrees_[selection_].ident) : std::nullopt;
    bool ok = true;
    const QString eq = equivalent ? equivalent->trimmed() : QString();
    const int valeur = eq.toInt(&ok);
    // An empty equivalent belongs to a known label and passes; it is tested apart because toInt
    // fails on it. A label not found, a text that is no number or a value outside 0 to 99999
    // cannot make a five-digit code and is refused.
    if (!equivalent || (!eq.isEmpty() && (!ok || valeur < 0 || valeur > 99999))) {
      // The list's empty first entry: what is missing is said, not only that it is unknown.
      const bool aucun = entrees_[selection_].ident == 0 && entrees_[selection_].libelle.trimmed().isEmpty();
      dialogues_.message(kTitre, QStringLiteral(" libellé vitale inconnu ") +
                                     (aucun ? QStringLiteral("\r\nAucun libellé n'est choisi : choisissez celui qui "
                                                             "est présent sur la carte VITALE ou l'attestation, ou "
                                                             "tapez le code couverture.")
                                            : QString()));
      // Not accepted yet: the frame's close after this refusal is a cancel.
      return false;
    }
    if (eq.isEmpty()) {
      code = QStringLiteral("00100");
    } else {
      // The equivalent gives the first digit and the last two, the regime the two between. With
      // "30005" and regime "2" the code is "3" + "02" + "05", so "30205"; "100" is first padded to
      // "00100".
      const QString c = QStringLiteral("%1").arg(valeur, 5, 10, QLatin1Char('0'));
      code = c.left(1) + deuxChiffres(regime_) + c.right(2);
    }
  }

  ResultatSansVitale r;
  r.codecouverturesaisi = code;
  // A first digit of 0 leaves the ALD answer at Inchangee, so the form's ALD box is not touched.
  // With another digit, no answer counts as Non: "10100" typed without one unticks the box.
  if (code.left(1) != QLatin1String("0")) {
    if (reponseALD == 1) {
      r.ald = ResultatSansVitale::ALD::Oui;
      if (lignesEnUsage_)
        r.reporterALD = dialogues_.message(kTitre,
                                           QStringLiteral("Voulez-vous reporter le choix ald sur toutes les lignes "
                                                          "d'actes déjà saisies ?"),
                                           Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
    } else {
      r.ald = ResultatSansVitale::ALD::Non;
    }
  }
  // A label is recorded only for a real entry and a known patient. Otherwise libelle stays 0,
  // which is what makes the update of the patient row be skipped.
  if (selection_ >= 0 && entrees_[selection_].ident > 0 && patient_.identifiant > 0) {
    r.libelle = entrees_[selection_].ident;
    r.centpourcent = libelleContient(QStringLiteral("100"));
    r.date = LireDateSaisie(Text1);
  }
  // The indicator follows the code the sheet takes: a typed code wins over
  // the list, whose empty first entry stays selected while the user types.
  if (!Text2.isEmpty() || selection_ < 0) {
    // Only the last two digits of a typed code count here: "10105" sets the indicator, "10100"
    // does not.
    const int fin = Text2.right(2).toInt();
    r.alsace = fin == 5 || fin == 6;
  } else {
    r.alsace = entrees_[selection_].libelle.toUpper().contains(QStringLiteral("ALSACE"));
  }
  r.aideacquiscomp = Check5;
  // The answer is given last, once everything it stands for is known.
  r.reponse = DroitsAcceptes;
  resultat_ = r;
  ferme_ = true;
  return true;
}

void ChoixDroitsSansVitale::non() {
  if (ferme_) return;
  resultat_ = ResultatSansVitale{};
  resultat_.reponse = DroitsRefuses;
  ferme_ = true;
}

void ChoixDroitsSansVitale::annuler() {
  if (ferme_) return;
  resultat_ = ResultatSansVitale{};
  ferme_ = true;
}

// Windows that return without calling oui, non or annuler leave the dialog open, and the blank
// result then reads as answer 2.
ResultatSansVitale ChoixDroitsSansVitale::resultat() const { return ferme_ ? resultat_ : ResultatSansVitale{}; }

PatientDroits LirePatientDroits(ContexteApplication& ctx) {
  PatientDroits p;
  // Without bases, current patient or row, identifiant stays 0, and oui then has no label to
  // record.
  if (!ctx.bases || ctx.idpatientcourant <= 0) return p;
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select libellecartevitale, datefincentpcent, datefindroits "
                                                   "from patient where identifiant = ?"),
                                    {ctx.idpatientcourant});
  if (!q.next()) return p;
  p.identifiant = ctx.idpatientcourant;
  p.libellecartevitale = NZEntier(q.value(0));
  p.datefincentpcent = data::BasesDonnees::lireDate(q.value(1));
  p.datefindroits = data::BasesDonnees::lireDate(q.value(2));
  return p;
}

void AppliquerDroitsSansVitale(ContexteApplication& ctx, const ResultatSansVitale& r, FeuilleDroits& feuille) {
  EtatCartes& c = ctx.cartes;
  if (r.reponse != DroitsAcceptes) {
    // Only a refusal empties the code; a cancel keeps the one from before.
    if (r.reponse == DroitsRefuses) c.codecouverturesaisi.clear();
    c.reponsechoixdroits = r.reponse;
    return;
  }
  // The patient row first: a failing write leaves the sheet and the card as they were.
  if (r.libelle > 0 && ctx.bases && ctx.idpatientcourant > 0) {
    data::BasesDonnees& b = *ctx.bases;
    // A column name cannot be bound as a parameter, so it is put into the text, chosen from these
    // two constants. The values themselves are bound.
    const QString champDate = r.centpourcent ? QStringLiteral("datefincentpcent") : QStringLiteral("datefindroits");
    b.enTransaction(
        [&] {
          // Without a valid date only the label is written, and the date already in the row is
          // kept.
          if (r.date.isValid())
            b.executer(QStringLiteral("update patient set libellecartevitale = ?, %1 = ? where identifiant = ?")
                           .arg(champDate),
                       {r.libelle, b.valeurDate(r.date), ctx.idpatientcourant});
          else
            b.executer(QStringLiteral("update patient set libellecartevitale = ? where identifiant = ?"),
                       {r.libelle, ctx.idpatientcourant});
        },
        {QStringLiteral("patient")});
  }
  c.codecouverturesaisi = r.codecouverturesaisi;
  // The code splits into one ALD digit and four of situation: "30205" gives "3" and "0205".
  const QString ald = r.codecouverturesaisi.left(1);
  const QString situation = r.codecouverturesaisi.right(4);
  // benec counts from 1, and a value outside the list means there is no beneficiary to update. The
  // code in codecouverturesaisi is set either way.
  if (c.benec >= 1 && c.benec <= c.vitale.benef.size()) {
    BeneficiaireVitale& ben = c.vitale.beneficiaire(c.benec);
    ben.codeALD = ald;
    ben.codeSituation = situation;
    // Layouts 1 and 2 keep these codes in periods, not in fields of the group:
    // there the typed code lives in codecouverturesaisi alone.
    const PositionsVitale& p = c.positions;
    if (p.dispositionvitale == 0 && p.poscodeald >= 0 && p.possituation >= 0) {
      // The group may have been read shorter than these positions. It grows to hold the larger
      // one, 8 fields for positions 4 and 7, and is never cut.
      const int n = std::max(p.poscodeald, p.possituation) + 1;
      if (ben.champs.size() < n) ben.champs.resize(n);
      ben.champs[p.poscodeald] = ald;
      ben.champs[p.possituation] = situation;
    }
  }
  // Both the box and the lines' data take the answer; Inchangee matches neither branch and leaves
  // them as they are.
  if (r.ald == ResultatSansVitale::ALD::Oui) {
    feuille.cases.cocherALD(true);
    feuille.cartes.definirALD(true, r.reporterALD);
  } else if (r.ald == ResultatSansVitale::ALD::Non) {
    feuille.cases.cocherALD(false);
    feuille.cartes.definirALD(false, false);
  }
  feuille.cases.choisirPieceJustificative(3);
  c.regimealsacemoselle = r.alsace ? QStringLiteral("O") : QStringLiteral("N");
  feuille.cases.cocherAlsaceMoselle(r.alsace);
  feuille.cartes.definirAideAcquisComp(r.aideacquiscomp);
  // Third-party payment is ticked only when it is not yet, and is never unticked here.
  if (r.aideacquiscomp && !feuille.cases.tiersPayantAMO()) feuille.cases.cocherTiersPayantAMO();
  feuille.cases.majParcoursSoins();
  c.reponsechoixdroits = r.reponse;
  Ceder(200);
  // The amounts come last, once the code, the boxes and the answer are in place; the totals follow
  // the reimbursements.
  feuille.feuille.CalculerRemboursements();
  feuille.feuille.CalculerTotauxFeuille();
  feuille.feuille.AfficherMontantsRembourses();
}

int ChoisirDroitsSansVitale(ContexteApplication& ctx, FenetresDroits& fenetres, FeuilleDroits& feuille) {
  EtatCartes& c = ctx.cartes;
  const int mode = c.praticien.categoriepraticien == QLatin1String("B") ? 1 : 0;
  // Holds the mode while the dialog is open. AppliquerDroitsSansVitale overwrites it with the
  // answer on each of its paths.
  c.reponsechoixdroits = mode;
  const QString regime = c.vitale.assure.regime;
  QList<EntreeExoneration> entrees;
  if (ctx.bases) entrees = ListeExonerations(*ctx.bases, deuxChiffres(regime));
  // None means no such label, or no bases, and makes oui refuse; a text, even empty, means the
  // label exists. The context is captured by reference, which holds because the dialog ends with
  // this function.
  LectureLibelle lecture = [&ctx](qint32 ident) -> std::optional<QString> {
    if (!ctx.bases) return std::nullopt;
    QSqlQuery q = ctx.bases->executer(QStringLiteral("select couvertequiv from libellevitale where ident = ?"), {ident});
    if (!q.next()) return std::nullopt;
    return NZChaine(q.value(0));
  };
  ChoixDroitsSansVitale dialogue(ctx.dialogues, mode, std::move(entrees), regime, LirePatientDroits(ctx),
                                 feuille.cartes.lignesEnUsage(), std::move(lecture));
  fenetres.choixSansVitale(dialogue);
  AppliquerDroitsSansVitale(ctx, dialogue.resultat(), feuille);
  return c.reponsechoixdroits;
}

}  // namespace velorand::cards::rights
