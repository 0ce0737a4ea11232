/*
 * Runs the patient window's logic on a model: handlers change boxes, list and buttons there, read
 * and write the patient base, and Ok hands the chosen patient to the care-sheet form and the card
 * data. A search fills the list and loads its first row; the boxes are then checked by
 * ControlerFichePatient and written by enregistrer. The flags in ctx_.dossiers (mode, patient
 * loaded, new patient) steer which row a save aims at. ligne_ holds the stored record and
 * rangeeFiche_ the key behind the boxes, so Ok needs a row loaded or saved before it can fill in
 * the sheet.
 */
#include "records/frmpatient.h"

#include "caresheet/parcours_actes.h"
#include "cards/lecture_cartes.h"
#include "cards/rights/droits_amo.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/programmes.h"
#include "common/touches_saisie.h"
#include "caresheet/formsoin/defauts_patient.h"
#include "data/bases.h"
#include "data/orgadest.h"
#include "records/communs_dossiers.h"
#include "records/etat_dossiers.h"
#include "records/identite/identite.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <cmath>
#include <memory>

namespace velorand::records {

namespace {

// Unlike nombre(), a blank inside the number ends it.
double nombreFiche(const QString& t) { return NombreEnTete(t.trimmed().replace(u',', u'.')); }
bool estDate(const QString& t) { return LireDateSaisie(t).isValid(); }
// Pads with zeros on the left and cuts nothing: chiffres(6, 2) gives "06", chiffres(123, 2) gives
// "123".
QString chiffres(long v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); }

// Whether any of the bases holds the table (the practice program's, which
// the patient base may or may not carry).
bool tableExiste(data::BasesDonnees& b, const QString& nom) {
  QSqlQuery q = b.moteur() == data::Moteur::SQLite
                    ? b.executer(QStringLiteral("select count(*) from pragma_table_list where lower(name) = lower(?)"), {nom})
                    : b.executer(QStringLiteral("select count(*) from information_schema.tables where lower(table_name) = "
                                                "lower(?) and table_schema = any(current_schemas(false))"),
                                 {nom});
  return q.next() && q.value(0).toLongLong() > 0;
}

// Keys of the model's button map. activer and Load reach the map with operator[], which adds an
// entry for an unknown key, so a name misspelt there would raise no error.
const char* const kBoutons[] = {"Command1", "supprimer", "nouveau", "modifier", "cok", "cann", "btdefaut", "Command2"};

}  // namespace

// The order is part of the stored data: ClicQualite writes the position as a two-digit code, so
// "Enfant" at position 6 becomes "06" in box 27. Moving an entry would change the meaning of codes
// already saved, and the 0 to 9 limits elsewhere rely on ten entries.
const QStringList& LibellesQualites() {
  static const QStringList l{N("Assuré"),
                             N("Ascendant, descendant, collatéraux ascendants"),
                             N("Conjoint"),
                             N("Conjoint divorcé"),
                             N("Concubin"),
                             N("Conjoint séparé"),
                             N("Enfant"),
                             N("Bénéficiaire hors article 313"),
                             N("Conjoint veuf"),
                             N("Autre ayant droit")};
  return l;
}

// Tests run from top to bottom and stop at the first refusal, and some lean on those before them.
// The sheet is changed by the padding of the centre even when a later test refuses it.
int ControlerFichePatient(Dialogues& dialogues, FichePatient& f) {
  auto& t = f.text;
  // Regime "03" with centre "123" gives "1230". The regime is compared as a number, so "3" and
  // "03" both count.
  if (estNombre(t[17]) && nombreFiche(t[17]) == 3 && t[19].size() == 3) t[19] += u'0';
  auto refus = [&](const char* message) {
    dialogues.message(kTitre, N(message));
    return -1;
  };
  if (t[17] == QLatin1String("01") && t[18] == QLatin1String("000")) return refus("Caisse invalide pour le régime général");
  if (t[2].isEmpty()) return refus("Nom du patient obligatoire");
  // A birth date passes if either test accepts it. It may not be empty, whereas the end-of-rights
  // dates in boxes 28, 21 and 22 are tested only when filled.
  if (!estDate(t[8]) && !EstDateJJMMAAAA(t[8]))
    return refus("Date de naissance invalide entrez une date sous la forme JJ/MM/AAAA");
  if (!estNombre(f.text10)) return refus("Rang gemmellaire non numérique");
  if (t[15].size() != 13) return refus("Numéro SS invalide");
  if (!t[28].isEmpty() && !estDate(t[28])) return refus("Date de fin droits mutuelle invalide");
  if (!t[21].isEmpty() && !estDate(t[21])) return refus("Date de fin droits invalide");
  if (!t[22].isEmpty() && !estDate(t[22])) return refus("Date de fin droits 100% invalide");
  if (t[16].size() != 2) return refus("Clé Numéro SS invalide");
  if (!estNombre(t[16])) return refus("Clé Numéro SS non numérique");
  // By now box 15 has 13 characters and box 16 two characters that read as a number, which the
  // conversion and the key check depend on.
  int cle = static_cast<int>(std::lround(nombreFiche(t[16])));
  if (CleNIR(t[15], cle) == -1) return refus("Clé Numéro SS non valide");
  if (t[26] != QLatin1String("A") && t[26] != QLatin1String("B")) return refus("Type immatriculation invalide");
  // The range matches the ten entries of LibellesQualites; "06" passes as 6.
  if (!estNombre(t[27]) || nombreFiche(t[27]) < 0 || nombreFiche(t[27]) > 9) return refus("Qualité du beneficiaire invalide");
  return 0;
}

// The context and the model are kept by reference and must outlive the controller; the neighbours
// are moved into it.
ControleurFrmPatient::ControleurFrmPatient(ContexteApplication& ctx, ModeleFrmPatient& modele, VoisinsFrmPatient voisins)
    : ctx_(ctx), m_(modele), v_(std::move(voisins)) {
  // Buttons start enabled and visible, the defaults of BoutonPatient; Load and the search then
  // narrow this.
  for (const char* b : kBoutons) m_.boutons.insert(QString::fromLatin1(b), {});
}

bool ControleurFrmPatient::EstBoiteDate(int i) { return i == 8 || i == 21 || i == 22 || i == 28 || i == 29; }
// Takes in all the date boxes as well, so the early return in ToucheTapee does not skip the date
// handling.
bool ControleurFrmPatient::EstBoiteChiffres(int i) {
  return i == 6 || i == 8 || i == 12 || (i >= 15 && i <= 22) || i == 28 || i == 29;
}

void ControleurFrmPatient::activer(const char* bouton, bool actif) { m_.boutons[QString::fromLatin1(bouton)].actif = actif; }

// Gives no value when the index lies outside the list, as after a search without result. A caller
// that got a value may therefore index m_.lispat with lispatIndex.
std::optional<qint32> ControleurFrmPatient::selection() const {
  if (m_.lispatIndex < 0 || m_.lispatIndex >= m_.lispat.size()) return std::nullopt;
  return m_.lispat[m_.lispatIndex].identifiant;
}

void ControleurFrmPatient::Load() {
  m_.haut = static_cast<int>(LireEntier(ctx_.fichierinilocal, "fpatient", "top", 0));
  m_.gauche = static_cast<int>(LireEntier(ctx_.fichierinilocal, "fpatient", "left", 0));
  // Nothing is selected yet; Rechercher enables deletion once it has found a patient.
  activer("supprimer", false);
  auto montrer = [&](const char* b, bool v) { m_.boutons[QString::fromLatin1(b)].visible = v; };
  // Mode 1 is the selection use: the commands that change patients are hidden and the window
  // shrinks to the search panel. Other modes get the full maintenance window.
  if (ctx_.dossiers.ModeFichePatient == 1) {
    for (const char* b : {"nouveau", "modifier", "supprimer", "btdefaut"}) montrer(b, false);
    m_.panneauSeul = true;
    m_.largeur = 4200;
    m_.hauteur = 7420;
    m_.legende = N("Sélection des patients");
  } else {
    m_.hauteur = 7635;
    m_.largeur = 9195;
    m_.legende = N("Mise à jour des patients");
    montrer("btdefaut", true);
  }
  if (v_.formsoin) {
    const caresheet::Disposition& d = v_.formsoin->disposition();
    // A control the layout does not hold gives -1, which the model takes as the system's colour.
    auto fond = [&](const QString& nom) { return d.contient(nom) ? d.at(nom).fond : -1; };
    m_.couleurTitresCadres = fond(QStringLiteral("Formsoin"));
    m_.couleurPanneau = fond(QStringLiteral("Labpres(0)"));
  }
}

void ControleurFrmPatient::Unload(bool reduiteOuAgrandie) {
  // The stored position is left alone here, so that the next Load reopens the window at its last
  // normal place.
  if (reduiteOuAgrandie) return;
  EcrireTexte(ctx_.fichierinilocal, "fpatient", "top", QString::number(m_.haut));
  EcrireTexte(ctx_.fichierinilocal, "fpatient", "left", QString::number(m_.gauche));
}

// Empties the list and selection first, so a failed search leaves no stale row to act on. With
// results, the first row is loaded as if clicked; without any, save, delete and OK are disabled
// while the boxes keep what they showed.
void ControleurFrmPatient::Rechercher() {
  m_.lispat.clear();
  m_.lispatIndex = -1;
  sablier(true);
  try {
    m_.lispat = ChargerListePatients(ctx_, m_.critrech);
  } catch (...) {
    // The hourglass has to go off before the error travels on, or it would stay on for good.
    sablier(false);
    throw;
  }
  sablier(false);
  const bool trouve = !m_.lispat.isEmpty();
  m_.lispatActif = trouve;
  activer("modifier", trouve);
  activer("supprimer", trouve);
  activer("cok", trouve);
  if (trouve) ClicListe(0);
}

// The index is dropped with the old list, since the same position would point to another label in
// the new regime's list.
void ControleurFrmPatient::chargerExonerations(const QString& regime) {
  m_.fiche.combo1 = cards::rights::ListeExonerations(*ctx_.bases, regime);
  m_.fiche.combo1Index = -1;
}

// Selects a row, reads it again from the base and fills the boxes from it. The steps are ordered:
// flags, record and key, exemption labels, boxes, and last the red marks and quality list that
// depend on the boxes.
void ControleurFrmPatient::ClicListe(int index) {
  m_.lispatIndex = index;
  for (int i = 0; i <= 27; ++i) m_.fiche.text[i].clear();
  const std::optional<qint32> id = selection();
  if (!id) return;
  ctx_.dossiers.PatientCharge = true;
  ctx_.dossiers.NouveauPatient = false;
  ligne_ = LirePatient(*ctx_.bases, *id);
  // The key is set only if the row was really read, so a later save cannot fall back on a patient
  // who could not be loaded.
  rangeeFiche_.reset();
  if (ligne_) rangeeFiche_ = *id;
  if (!ligne_) {
    ctx_.dialogues.message(kTitre, N("Probleme"));
    return;
  }
  // The labels of the row's regime first, so that the sheet selects its own.
  const QString regime = Colonne(*ligne_, QStringLiteral("regime"));
  // A regime stored as "1" becomes "01", the two-digit form Nouveau also passes; one that is not a
  // number is kept as it is.
  const QString deux = estNombre(regime) ? chiffres(std::lround(nombreFiche(regime)), 2) : regime;
  // Regime "00" keeps the labels already loaded.
  if (deux != QLatin1String("00")) chargerExonerations(deux);
  AfficherFichePatient(m_.fiche, *ligne_, ReferentCourant(ctx_));
  // AfficherFichePatient fills the boxes without going through ChangerTexte, so the red marks are
  // worked out here. An empty date is not marked.
  for (int i : {8, 21, 22, 28, 29}) m_.rouge[i] = !m_.fiche.text[i].isEmpty() && !estDate(m_.fiche.text[i]);
  // Puts the same text back into box 27 just to move the quality list to the matching entry.
  ChangerTexte(27, m_.fiche.text[27]);
}

// The list keeps its selected row. What tells enregistrer that the boxes no longer belong to it
// are the two flags, PatientCharge off and NouveauPatient on.
void ControleurFrmPatient::Nouveau() {
  // Every box is emptied, the last seven too: the patient shown before would
  // otherwise lend the new one his complementary numbers. The registration
  // type and twin rank start at the values "Défaut" gives, so that the checks
  // of those two boxes do not refuse a form just emptied.
  m_.fiche = FichePatient{};
  m_.fiche.text[26] = QStringLiteral("A");
  m_.fiche.text10 = QStringLiteral("1");
  m_.rouge.fill(false);
  rangeeFiche_.reset();
  ctx_.dossiers.PatientCharge = false;
  ctx_.dossiers.NouveauPatient = true;
  // While a new patient is being typed, OK is the button left to save him; Modifier turns the
  // other three back on after a save.
  activer("modifier", false);
  activer("supprimer", false);
  activer("nouveau", false);
  activer("cok", true);
  // Resetting the sheet also emptied the exemption list, so it is loaded again, for regime "01".
  chargerExonerations(QStringLiteral("01"));
}

// Saves the boxes and, when a row was written, makes it the current one. The flags go to the save
// as a copy, so the adjustment below does not reach the shared ones.
bool ControleurFrmPatient::enregistrer() {
  // The boxes still show the row they were loaded from or last saved into
  // (after "Modifier", or after OK saved a new patient and a question stopped
  // it): a change goes into that row, neither nowhere nor into a second new row.
  EtatDossiers etat = ctx_.dossiers;
  std::optional<qint32> cible = selection();
  // Example: OK saves a new patient as row 57, then the accident question is cancelled.
  // NouveauPatient is now off and rangeeFiche_ is 57, so the next OK updates row 57 even if the
  // list still has row 12 selected. The same branch serves a second "Modifier", which leaves both
  // flags off.
  if (!(cible && etat.PatientCharge) && !etat.NouveauPatient && rangeeFiche_) {
    cible = rangeeFiche_;
    etat.PatientCharge = true;
  }
  sablier(true);
  try {
    // Nothing written: the sheet stays on the row it stood on.
    if (std::optional<QSqlRecord> r = EnregistrerFichePatient(ctx_, m_.fiche, etat, cible)) {
      // Ok and DoubleClicTexte read ligne_, so it must hold the row as just written, not as first
      // loaded.
      ligne_ = r;
      rangeeFiche_ = r->value(QStringLiteral("identifiant")).toInt();
      ctx_.dossiers.NouveauPatient = false;
    }
  } catch (const Erreur& e) {
    sablier(false);
    // The unit of work was rolled back: the boxes and flags stay as they were.
    ctx_.dialogues.message(kTitre, N("Le patient n'a pas été enregistré dans la base des patients :\n") + e.description(),
                           Dialogues::Icone::Exclamation);
    return false;
  }
  sablier(false);
  return true;
}

void ControleurFrmPatient::Modifier() {
  if (ctx_.dossiers.ModeFichePatient == 1) return;
  if (ControlerFichePatient(ctx_.dialogues, m_.fiche) == -1) return;
  if (!enregistrer()) return;
  // With both flags off, the next save finds its row through rangeeFiche_ instead of the list
  // selection.
  ctx_.dossiers.PatientCharge = false;
  ctx_.dossiers.NouveauPatient = false;
  activer("modifier", true);
  activer("supprimer", true);
  activer("nouveau", true);
}

// Deletes the selected patient unless consultations or payments refer to him. Both counts come
// before the confirmation, so the user is not asked about a deletion that would then be refused.
void ControleurFrmPatient::Supprimer() {
  const std::optional<qint32> id = selection();
  if (!id) return;
  data::BasesDonnees& b = *ctx_.bases;
  // A patient base without the practice program's consultation table counts none.
  qint64 consultations = 0;
  // The table is looked up first because counting in a missing one would be an SQL error.
  if (tableExiste(b, QStringLiteral("consultation"))) {
    QSqlQuery t = b.executer(QStringLiteral("select count(*) from consultation where identifiant = ?"), {*id});
    if (t.next()) consultations = t.value(0).toLongLong();
  }
  if (consultations > 0) {
    ctx_.dialogues.message(kTitre, N("Impossible de supprimer un patient qui est lié à des consultations"));
    return;
  }
  QSqlQuery p = b.executer(QStringLiteral("select count(*) from paiements where identpatient = ?"), {QString::number(*id)});
  if (p.next() && p.value(0).toLongLong() > 0) {
    ctx_.dialogues.message(kTitre, N("Impossible de supprimer un patient qui a été facturé"));
    return;
  }
  // Any answer other than yes keeps the patient. The list can be indexed directly, since
  // selection() gave a value above.
  if (ctx_.dialogues.message(kTitre, N("Confirmez-vous la suppression du patient ") + m_.lispat[m_.lispatIndex].texte,
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  try {
    b.enTransaction([&] { b.executer(QStringLiteral("delete from patient where identifiant = ?"), {*id}); },
                    {QStringLiteral("patient")});
  } catch (const Erreur& e) {
    ctx_.dialogues.message(kTitre, N("Le patient n'a pas été supprimé de la base des patients :\n") + e.description(),
                           Dialogues::Icone::Exclamation);
    return;
  }
  // Runs the search again with the same criteria: the deleted row leaves the list and the first
  // remaining patient is loaded.
  Rechercher();
}

// Completes the sheet without overwriting: a box already filled keeps its text and a blank default
// is ignored. Values go through ChangerTexte, so that the quality list follows box 27.
void ControleurFrmPatient::Defaut() {
  const caresheet::DefautsPatient d = caresheet::LireDefautsPatient(ctx_.fichierinilocal);
  auto& t = m_.fiche.text;
  auto siVide = [&](int i, const QString& v) {
    if (t[i].isEmpty() && !v.trimmed().isEmpty()) ChangerTexte(i, v.trimmed());
  };
  siVide(17, d.regime);
  siVide(18, d.caisse);
  siVide(19, d.centre);
  siVide(27, d.qualite);
  siVide(12, d.cp);
  // The dialog proposes 00 for an absent management code; the patient keeps none.
  siVide(20, LireTexte(ctx_.fichierinilocal, "defpatient1", "gestion", QString(), 3));
  siVide(13, d.ville);
  // The twin rank lies outside the text array, so siVide cannot fill it.
  if (m_.fiche.text10.isEmpty()) m_.fiche.text10 = QStringLiteral("1");
  siVide(26, QStringLiteral("A"));
  // Patient and insured boxes complete each other, both ways: a name typed in box 2 goes to an
  // empty box 9, and the reverse. If both are filled, neither changes. This runs after the
  // defaults, so a default postcode put into box 12 also reaches an empty box 6.
  for (auto [p, a] : {std::pair{2, 9}, {4, 10}, {5, 11}, {6, 12}, {7, 13}}) {
    siVide(p, t[a]);
    siVide(a, t[p]);
  }
}

void ControleurFrmPatient::Command2() {
  if (v_.ouvrirDefauts) v_.ouvrirDefauts();
}

// Raises the closing flag and nothing else; patients already saved stay saved.
void ControleurFrmPatient::Annuler() { m_.ferme = true; }

// Entry point for a changed box: it keeps the model's text, red mark and quality list in step.
// Indices outside 0 to 31, the size of the red marks, are ignored.
void ControleurFrmPatient::ChangerTexte(int i, const QString& texte) {
  if (i < 0 || i > 31) return;
  QString t = texte;
  if (EstBoiteDate(i)) {
    // The reformatted date is what gets stored, and the validity test looks at that form, not at
    // the raw input.
    t = FormateDateSaisie(t);
    m_.rouge[i] = !estDate(t);
  }
  m_.fiche.text[i] = t;
  if (i == 27) {
    // A blank box counts as 0 and selects the first label; "06" selects position 6; "12" or
    // letters end with no selection.
    const int position = t.trimmed().isEmpty() ? 0 : estNombre(t) ? static_cast<int>(std::lround(nombreFiche(t))) : -2;
    // Outside -1 to 9 the list keeps no selection.
    m_.list1Index = position >= 0 && position <= 9 ? position : -1;
  }
}

void ControleurFrmPatient::ToucheEnfoncee(int i, int code) {
  // Remembered for ToucheTapee, which gets a character code and could not tell the keypad's minus
  // by itself. This handler must therefore run first.
  if (EstBoiteDate(i)) moinsPave_ = code == 109;
}

// Boxes that do not take digits get their key back unchanged. In a date box the text itself may be
// altered before the returned code is typed; ChangerTexte is called only on a real change.
int ControleurFrmPatient::ToucheTapee(int i, int code) {
  if (!EstBoiteChiffres(i)) return code;
  code = ConvertirToucheChiffre(code, moinsPave_);
  if (EstBoiteDate(i)) {
    const QString t = ModifierDateTouche(m_.fiche.text[i], code);
    if (t != m_.fiche.text[i]) ChangerTexte(i, t);
  }
  return code;
}

// For the regime, fund, centre and management boxes, 17 to 20. The message is built from the
// stored row, so edits not yet saved do not show in it.
void ControleurFrmPatient::DoubleClicTexte(int i) {
  if (i < 17 || i > 20 || !selection() || !ligne_) return;
  const QSqlRecord& r = *ligne_;
  ctx_.dialogues.message(kTitre, data::InfoRegimeDestinataire(*ctx_.bases, Colonne(r, QStringLiteral("regime")),
                                                              Colonne(r, QStringLiteral("caissegest")),
                                                              Colonne(r, QStringLiteral("centregest")), true));
}

void ControleurFrmPatient::ClicDroitQualite() { m_.list1Visible = true; }

// Sets list position and box together, hence no need for ChangerTexte: choosing position 6 writes
// "06". The list that the right click opened is hidden again.
void ControleurFrmPatient::ClicQualite(int index) {
  if (index < 0 || index > 9) return;
  m_.list1Index = index;
  m_.list1Bulle = LibellesQualites()[index];
  m_.fiche.text[27] = chiffres(index, 2);
  m_.list1Visible = false;
}

void ControleurFrmPatient::DefilerQualites(int index) {
  m_.list1Bulle = index >= 0 && index < LibellesQualites().size() ? LibellesQualites()[index] : QString();
}

// Boxes 14 to 19 map to diagnostic entries 0 to 5. The new text is stored first, then entries 0 to
// 2 are overwritten from the card data when there is enough of it.
void ControleurFrmPatient::ChangerDiagnostic(int index, const QString& texte) {
  if (index < 14 || index > 19) return;
  auto& d = m_.diagnostic;
  d[index - 14] = texte;
  // Diagnostics only: whatever the card data lacks leaves the rest as it was;
  // a failure of the rights routines is said by the error routine.
  cards::EtatCartes& c = ctx_.cartes;
  // Beneficiaries count from 1 and list positions from 0. No selection (-1) gives 0 and stops at
  // the next test, as does a position beyond the beneficiaries read.
  const int b = m_.list1Index + 1;
  if (b < 1 || b > c.vitale.benef.size()) return;
  SignalerErreurs(ctx_, {}, [&] {
    BeneficiaireVitale& benef = c.vitale.beneficiaire(b);
    const int pos = c.positions.posouverturedroits;
    if (pos < 0 || pos >= benef.champs.size()) return;
    d[0] = benef.champs[pos];
    // Owns a card form created here until the lambda ends, since cartes is a bare pointer. The
    // care-sheet form's own comes first, then one built on its model, then one on the sheet data
    // alone.
    std::unique_ptr<cards::FormulaireCartes> propres;
    cards::FormulaireCartes* cartes = v_.formsoin ? v_.formsoin->formulaireCartes : nullptr;
    if (!cartes && v_.formsoin)
      cartes = (propres = std::make_unique<caresheet::FormulaireCartesFormsoin>(ctx_, v_.formsoin->modele())).get();
    if (!cartes) cartes = (propres = std::make_unique<cards::FormulaireCartesDonnees>(ctx_.feuille)).get();
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, *cartes};
    const QDate date = cartes->dateDernierActe();
    QDate dateref = date;
    d[1] = cards::rights::CodeALDBenef(source, b, benef.codeALD, dateref, date);
    // Put back so that the situation code starts from the date of the last act, whatever the ALD
    // call left in dateref.
    dateref = date;
    d[2] = cards::rights::CodeSituationBenef(source, b, benef.codeSituation, dateref, date);
  });
}

void ControleurFrmPatient::ClicCombo1(int index) {
  m_.fiche.combo1Index = index;
  m_.combo1Bulle = index >= 0 && index < m_.fiche.combo1.size() ? m_.fiche.combo1[index].libelle : QString();
}

void ControleurFrmPatient::ClicPlan(bool assure) {
  // The address is taken from the boxes as they stand, saved or not: 11 to 13 for the insured, 5
  // to 7 for the patient.
  const auto& t = m_.fiche.text;
  const QString adresse = assure ? t[11] + u' ' + t[12] + u' ' + t[13] : t[5] + u' ' + t[6] + u' ' + t[7];
  if (v_.ouvrirPlan)
    v_.ouvrirPlan(adresse);
  else
    OuvrePlan(ctx_, adresse);
}

void ControleurFrmPatient::DoubleClicListe() { Ok(); }

// ---------------------------------------------------------------- OK

namespace {

// The care-sheet form's identity boxes from the patient row.
void RemplirIdentiteFeuille(caresheet::ModeleFormsoin& f, const QSqlRecord& r) {
  f.definirTexte(N(caresheet::formsoin::kImmatriculation), Colonne(r, QStringLiteral("secuassu")));
  f.definirTexte(N(caresheet::formsoin::kCleImmatriculation), Colonne(r, QStringLiteral("clesecuassu")));
  f.definirTexte(N(caresheet::formsoin::kPrenomBeneficiaire), Colonne(r, QStringLiteral("prenom")));
  f.definirTexte(N(caresheet::formsoin::kNomMalade), Colonne(r, QStringLiteral("nom")));
  f.definirTexte(N(caresheet::formsoin::kPrenomMalade), Colonne(r, QStringLiteral("prenom")));
}

}  // namespace

void ControleurFrmPatient::ChoisirPatientSelectionne() {
  const std::optional<qint32> id = selection();
  // Dropped first so that Ok can tell a failed choice by the missing row.
  ligne_.reset();
  if (!id || !v_.formsoin) return;
  caresheet::ControleurFormsoin& fs = *v_.formsoin;
  caresheet::ModeleFormsoin& f = fs.modele();
  ctx_.idpatientcourant = *id;
  ligne_ = LirePatient(*ctx_.bases, *id);
  if (!ligne_) return;
  const QSqlRecord& r = *ligne_;
  RemplirIdentiteFeuille(f, r);
  // PatientDepuisVitale works on this local number and sets it to 0 to refuse the row; the result
  // is then copied into the shared card data.
  int benec = 1;
  ctx_.cartes.benec = 1;
  PatientDepuisVitale(ctx_, r, benec);
  ctx_.cartes.benec = benec;
  if (benec == 0) return;
  // In this mode the terminal's context is loaded before the rights are displayed.
  if (f.estCoche(N(caresheet::formsoin::kModeTLA))) fs.crochets().ChargeContexteTLA();
  fs.AfficherDroitsPatient();
}

// Two routes lead to a common part: maintenance checks and saves the boxes first, selection takes
// the stored row. ferme is set at the very end, so any early return leaves the window open; what
// was saved or handed to the form by then is not undone.
void ControleurFrmPatient::Ok() {
  if (!v_.formsoin) return;
  caresheet::ControleurFormsoin& fs = *v_.formsoin;
  caresheet::ModeleFormsoin& f = fs.modele();
  // Stands in when the form has no card form of its own. It is a local of the whole method because
  // cartes may refer to it until the end.
  caresheet::FormulaireCartesFormsoin propres(ctx_, f);
  cards::FormulaireCartes& cartes = fs.formulaireCartes ? *fs.formulaireCartes : propres;
  EtatDossiers& e = ctx_.dossiers;
  cards::EtatCartes& c = ctx_.cartes;
  // When the reset reports true, the two complementary boxes are unticked on the form as well. The
  // maintenance route runs this twice, before and after the patient is taken.
  auto razComplementaire = [&] {
    if (RazComplementairePatient(
            ctx_, cartes,
            f.estCoche(N(caresheet::formsoin::kDRE)) || f.estCoche(N(caresheet::formsoin::kTiersPayantAMC)))) {
      if (f.estCoche(N(caresheet::formsoin::kTiersPayantAMC)))
        f.definirValeur(N(caresheet::formsoin::kTiersPayantAMC), 0);
      if (f.estCoche(N(caresheet::formsoin::kDRE))) f.definirValeur(N(caresheet::formsoin::kDRE), 0);
    }
  };
  // Forgets the last card reading, so that data of a previous card does not mix with a patient
  // chosen from the base. The insured's fields emptied here are rebuilt further down.
  auto razLectureVitale = [&] {
    c.vitalelue = false;
    cards::IndicesChampsGroupes4(c);
    c.vitale.assure.champs.clear();
    cartes.cocherFsevalid(false);
    cards::rights::RazDonneesComplementaire(ctx_, ctx_.feuille.facfse, cartes);
    cards::rights::RazDonneesFSE(ctx_, ctx_.feuille);
  };
  const QString invalide = N("Données patient invalides pour une feuille de soins");

  // 1. A portable-terminal patient loses that use once saved here.
  if (selection() && !e.NouveauPatient && e.ModeFichePatient == 0 && ligne_ &&
      NZBooleen(ligne_->value(QStringLiteral("tla_recup"))) != 0) {
    const auto r = ctx_.dialogues.message(
        kTitre,
        N("Attention ce patient provient d'un déchargement de TLA\r\nLa mise à jour du patient fait qu'il devient "
          "impossible de faire des fse pour le TLA\r\nVoulez-vous mettre à jour ce patient ?"),
        Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler);
    if (r == Dialogues::Annuler) return;
    // No means taking the patient without the update: mode 1 leads to the selection branch, which
    // uses the stored row and leaves the edits in the boxes unsaved.
    if (r == Dialogues::Non) e.ModeFichePatient = 1;
  }
  if (e.ModeFichePatient == 0) {
    // 2. Maintenance: checked, saved, then taken.
    if (ControlerFichePatient(ctx_.dialogues, m_.fiche) == -1) return;
    if (!enregistrer()) return;
    // A save may succeed without writing anything, in which case there may be no row to go on
    // with.
    if (!ligne_) return;
    razComplementaire();
    RemplirIdentiteFeuille(f, *ligne_);
    c.benec = 1;
    cards::IndicesChampsGroupes4(c);
    int benec = 1;
    PatientDepuisVitale(ctx_, *ligne_, benec);
    c.benec = benec;
    if (c.benec == 0) return;
    ctx_.idpatientcourant = ligne_->value(QStringLiteral("identifiant")).toInt();
    fs.AfficherDroitsPatient();
    razLectureVitale();
    // Tested again because the resets just above work on the same card data.
    if (c.benec == 0) {
      ctx_.dialogues.message(kTitre, invalide);
      return;
    }
  } else {
    // 3. Selection: the stored row as it is.
    cards::IndicesChampsGroupes4(c);
    ChoisirPatientSelectionne();
    razLectureVitale();
    // Both tests are needed: without a selection or a stored row the method returns early and
    // benec may still hold the number of an earlier patient.
    if (c.benec == 0 || !ligne_) {
      ctx_.dialogues.message(kTitre, invalide);
      return;
    }
  }
  // Both branches guarantee a row at this point. The copy keeps the remaining steps independent of
  // ligne_.
  const QSqlRecord r = *ligne_;
  // 4. Regime 09.
  if (Colonne(r, QStringLiteral("regime")) == QLatin1String("09")) {
    // In maintenance the patient has already been saved by now; it is the invoicing that stops.
    ctx_.dialogues.message(kTitre, N("Les spécificités du régime 09 (Banque de France) ont disparu\r\n(bénéficiaires "
                                     "rattachés au régime des fonctionnaires)\r\nVous ne pouvez pas facturer avec cette carte"));
    return;
  }
  // 5.1 and 5.2 The complementary data again, then the accident question.
  razComplementaire();
  const auto accident = ctx_.dialogues.message(
      N("Attention!"),
      N("Choix d'un nouveau patient pour une feuille de soins\r\n\r\nS'agit-il d'un accident de droit commun causé par un tiers ?"),
      Dialogues::Icone::Question, Dialogues::Boutons::OuiNonAnnuler, 2);
  if (accident == Dialogues::Annuler) return;
  sheet::EtatFeuille& fe = ctx_.feuille;
  const bool oui = accident == Dialogues::Oui;
  // Yes gives "O", a ticked accident box and tab 0; no gives "N", an unticked box and tab 1.
  fe.facfse.accfse = oui ? QStringLiteral("O") : QStringLiteral("N");
  f.definirValeur(N(caresheet::formsoin::kAccident), oui ? 1 : 0);
  f.definirIndex(N(caresheet::formsoin::kOnglets), oui ? 0 : 1);
  // 5.3 The referent convention.
  const ReferentPraticien p = ReferentCourant(ctx_);
  // The practitioner's own referent flag comes first: without it, a patient with no convention
  // would match an empty card number.
  const bool referent = p.referent && Colonne(r, QStringLiteral("conventionreferent")) == p.numeroCarte;
  fe.facfse.patientmedecinreferent = referent;
  f.definirValeur(N(caresheet::formsoin::kConventionReferent), referent ? 1 : 0);
  // 5.4 and 5.5
  ctx_.idpatientcourant = r.value(QStringLiteral("identifiant")).toInt();
  // razLectureVitale emptied this list, and the loop below assigns by position, so it needs its
  // nine entries beforehand. Seven are filled, from the registration type at 0 to the management
  // code at 6; the last two stay empty.
  c.vitale.assure.champs = QStringList(9);
  {
    const AssureVitale& a = c.vitale.assure;
    const QString champs[7] = {a.typeimmat, a.nir, a.cle, a.regime, a.caisse, a.centre, a.codegestion};
    for (int k = 0; k < 7; ++k) c.vitale.assure.champs[k] = champs[k];
  }
  cards::rights::PrepareGroupeAssure101SansCarte(ctx_);
  cards::IndicesChampsPeriodes(c.positions);
  // 5.6 The invoicing mode.
  if (f.estCoche(N(caresheet::formsoin::kModeTLA)) && c.benec > 0) {
    fs.crochets().ChargeContexteTLA();
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, cartes};
    const QDate date = cartes.dateDernierActe();
    QDate dateref = date;
    // A copy, so the call is not handed the beneficiary's own code.
    QString code = c.vitale.beneficiaire(c.benec).codeALD;
    const QString ald = cards::rights::CodeALDBenef(source, c.benec, code, dateref, date).trimmed();
    // Other codes ask nothing and leave the sheet's ALD answer as it was.
    if (ald == QLatin1String("1") || ald == QLatin1String("2") || ald == QLatin1String("3")) {
      const bool aldOui = ctx_.dialogues.message(N("Attention!"), N("Les soins sont-ils en rapport avec l'ALD du patient"),
                                                 Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
      fe.facfse.aldfse = aldOui ? QStringLiteral("O") : QStringLiteral("N");
      f.definirValeur(N(caresheet::formsoin::kEnRapportALD), aldOui ? 1 : 0);
      const sheet::lignesaisie& l0 = fe.saisiefse[0];
      // Carrying the answer over is offered only if the first line has a valid date and an act;
      // otherwise nothing has been entered that could take it.
      if (LireDateSaisie(l0.datesaisie).isValid() && !l0.prestasaisie.isEmpty() &&
          ctx_.dialogues.message(kTitre, N("Voulez-vous reporter le choix ald sur toutes les lignes d'actes déjà saisies ?"),
                                 Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
        for (int i = 0; i < sheet::FinLignesSaisies(fe.saisiefse); ++i)
          fe.saisiefse[static_cast<std::size_t>(i)].ald = fe.facfse.aldfse;
        // The lines' ALD mark has changed, so the sheet is recalculated before the reimbursed
        // amounts are shown again.
        fs.RecalculerFeuille();
        fs.crochets().AfficherMontantsRembourses();
      }
    }
  } else if (f.estCoche(N(caresheet::formsoin::kModeDegrade))) {
    // Any answer but yes leaves the window open, with the patient's data already on the sheet.
    if (fs.ChoisirModeDegrade() != Dialogues::Oui) return;
  } else {
    // A speciality that is not a number (no practitioner situation) selects "Dégradée".
    bool ok = false;
    int specialite = 0;
    try {
      specialite = DonneesCPS::champ(c.cps.situationCourante(), 13).trimmed().toInt(&ok);
    } catch (const Erreur&) {
      ok = false;
    }
    // Speciality 37 ticks the mode without Vitale card, any other the degraded mode. ok is tested
    // too, since a failed conversion has no usable number.
    f.definirValeur(
        ok && specialite == 37 ? N(caresheet::formsoin::kModeSansVitale) : N(caresheet::formsoin::kModeDegrade), 1);
  }
  // The patient's draft comes back here as at the card's beneficiary choice:
  // a patient without card has no other way to get his kept sheet back.
  if (fs.rechargerBrouillonPatient) fs.rechargerBrouillonPatient(ctx_.idpatientcourant);
  // 5.7 The care pathway, where the workstation does not manage its list.
  if (c.praticien.specialiteparcours) {
    // A missing setting counts as 1 and just refills the pathway list; 0 checks the pathway at
    // once and recalculates the sheet.
    if (LireEntier(ctx_.fichierinilocal, "general", "gestionparcours", 1) == 0) {
      fs.crochets().ControlerParcours();
      fs.RecalculerFeuille();
      fs.crochets().AfficherMontantsRembourses();
    } else {
      fs.crochets().RemplirListeParcours(false);
    }
  }
  // 5.8
  m_.ferme = true;
}

// Drives a controller on a throwaway model whose list holds this one patient, without Load or a
// search. Success is read from ferme, which Ok sets after its last step, so a cancelled question
// or a refused row gives false.
bool ChoisirPatientPourFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, qint32 identifiant) {
  ModeleFrmPatient m;
  m.lispat = {EntreePatient{QString(), identifiant}};
  const int mode = ctx.dossiers.ModeFichePatient;
  // Forces the selection branch of Ok, so that the row is taken without being checked or saved;
  // the caller's mode is put back afterwards.
  ctx.dossiers.ModeFichePatient = 1;
  ControleurFrmPatient c(ctx, m, VoisinsFrmPatient{&formsoin, {}, {}, {}});
  c.ClicListe(0);
  // Without a row ClicListe has already shown its message, and the result stays false.
  if (c.ligne()) c.Ok();
  ctx.dossiers.ModeFichePatient = mode;
  return m.ferme;
}

}  // namespace velorand::records
