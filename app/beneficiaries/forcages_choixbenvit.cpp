// The rights forcing commands of choixbenvit: the card's convention details,
// CMU, the patient record's contract, ALD, maternity, the AMO services, and
// the validation or prolongation of complementary rights.

#include "beneficiaries/controleur_choixbenvit.h"

#include "beneficiaries/communs_beneficiaires.h"
#include "beneficiaries/patients_choix.h"
#include "cards/rights/choix_cmu.h"
#include "cards/rights/droits_amo.h"
#include "cards/rights/forcages.h"
#include "cards/rights/services_amo.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

namespace velorand::beneficiaries {

namespace {

// Characters `debut` to `debut + n - 1` (from 1) of `t`; empty beyond its end.
QString groupe(const QString& t, int debut, int n) { return t.mid(debut - 1, n); }

// The card holds eight date digits and four zeros, so 29 February 2024 is written as
// "202402290000". An invalid date formats as an empty text and leaves only "0000".
QString dateCarte(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000"); }

// A card date text "yyyymmdd..." as a date; invalid when it is none.
QDate lireCarte(const QString& t) { return QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd")); }

// Reads a date as the form's boxes and the patient record show it. Text that does not fit gives an
// invalid date, so callers test isValid() before they use the result.
QDate lireBoite(const QString& t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// Runs `f` with the form's copy of the card put in place of the context's, for the rights
// functions that read and write the card through the context. A nested call runs `f` directly: the
// form's card is already in place, and loading `carte_` again would lose what the outer call has
// written so far.
void ControleurChoixBenvit::surCarte(const std::function<void()>& f) {
  if (surcarte_ > 0) {
    f();
    return;
  }
  // The context's card data while `f` runs are the form's; the context's own
  // come back however it ends, and the form keeps what `f` wrote only when it
  // ends normally.
  struct Garde {
    // The guard keeps a copy of the context's card taken before the swap, and its destructor
    // undoes the swap on a normal return as well as on an exception.
    ControleurChoixBenvit& c;
    CarteVitale avant;
    bool fini = false;
    ~Garde() {
      // The result is taken out before the next line overwrites the context's card; the other way
      // round, the form would receive the old card instead of the changes.
      if (fini) c.carte_ = c.ctx_.cartes.vitale;
      c.ctx_.cartes.vitale = std::move(avant);
      --c.surcarte_;
    }
  } garde{*this, ctx_.cartes.vitale};
  ++surcarte_;
  ctx_.cartes.vitale = carte_;
  f();
  // Reached only when `f` has not thrown. A `return` inside the lambda counts as a normal end too,
  // so what it wrote before returning is kept.
  garde.fini = true;
}

// Cuts a convention text by fixed positions, according to its first character. With '1',
// characters 2-3 are the type and 4-6 the criterion. With '2', characters 2-3 and 4-5 are two
// types, followed by up to four criteria of three characters: "24512001002" shows types "45 / 12"
// and criteria "001 / 002". Any other first character, or an empty text, gives an empty result.
QString ControleurChoixBenvit::DetailConventionEDI(const QString& f) {
  const QString crlf = QStringLiteral("\r\n");
  if (f.startsWith(u'1'))
    return QStringLiteral("Type de convention : ") + groupe(f, 2, 2) + crlf + QStringLiteral("Critère secondaire : ") +
           groupe(f, 4, 3);
  if (!f.startsWith(u'2')) return {};
  QString t = QStringLiteral("Types de conventions : ") + groupe(f, 2, 2) + QStringLiteral(" / ") + groupe(f, 4, 2) +
              crlf + QStringLiteral("Critères secondaires : ") + groupe(f, 6, 3);
  // The first criterion at position 6 is shown even when empty; these three are added only when
  // the text reaches them, so a short text leaves no trailing slashes.
  for (int debut : {9, 12, 15})
    if (!groupe(f, debut, 3).isEmpty()) t += QStringLiteral(" / ") + groupe(f, debut, 3);
  return t;
}

// Shows the detail for the complementary entry the form currently points at.
// `indicecomplementaire` counts from 1, hence the `k - 1`. No selection, an index out of range, or
// a text with nothing to decode ends without a message.
void ControleurChoixBenvit::detailConvention() {
  const int s = selection();
  if (s < 1 || s > carte_.benef.size()) return;
  const QList<QStringList>& amc = benef(s).donneescomp;
  const int k = etat_.indicecomplementaire;
  const QString f = k >= 1 && k <= amc.size() ? champ(amc[k - 1], ctx_.cartes.positions.posamcnumedi) : QString();
  if (f.isEmpty()) return;
  const QString t = DetailConventionEDI(f);
  if (!t.isEmpty()) ctx_.dialogues.message(kTitre, t);
}

// Runs the CMU dialog, then fills the complementary boxes according to the kind of CMU chosen. The
// branches are tried in order, so `cmucaisse` wins over `cmureferencee`, which wins over
// `cmusortant`; failing all three, the contract typed in the dialog is used.
void ControleurChoixBenvit::forcerCMU() {
  sheet::facture& f = ctx_.feuille.facfse;
  cards::rights::DialogueCMU dialogue(ctx_.dialogues, etat_.choixcmuforce, f.topcmu);
  // The callback drives the dialog. When none is set, or it comes back with the dialog still open,
  // the dialog is cancelled so that a closed dialog is what gets applied.
  if (dialogueCMU) dialogueCMU(dialogue);
  if (!dialogue.ferme()) dialogue.annuler();
  // Applied as the care sheet applies it: a refused accord takes the CMU off.
  if (!cards::rights::AppliquerChoixCMU(dialogue.resultat(), etat_.choixcmuforce, f, formulaire_)) return;
  const rules::ChoixCMU& c = etat_.choixcmuforce;
  ModeleChoixBenvit& m = modele_;
  auto mettre = [&m](const char* n, const QString& t) { m.definirTexte(QString::fromLatin1(n), t); };
  if (!c.cmusortant) etat_.cmuforcee = true;
  // Emptied first, so that nothing from the previous contract survives in a branch that does not
  // fill these boxes. The domain is filled again from the settings further down.
  for (const char* n : {choixbenvit::kNumeroAdherent, choixbenvit::kRoutage, choixbenvit::kDomaine, choixbenvit::kHote}) mettre(n, QString());
  mettre(choixbenvit::kTraitement, QStringLiteral("01"));
  if (c.cmucaisse) {
    mettre(choixbenvit::kContrat, QStringLiteral("99999997"));
    mettre(choixbenvit::kIndicateurSTS, QStringLiteral("U"));
    mettre(choixbenvit::kRoutage, QStringLiteral("RO"));
    mettre(choixbenvit::kTraitement, QStringLiteral("62"));
  } else if (c.cmureferencee) {
    mettre(choixbenvit::kIndicateurSTS, QString());
    // Seven spaces and an R make eight characters, the same length as the other fixed contract
    // numbers here.
    mettre(choixbenvit::kContrat, c.cmuenvoidirect ? QStringLiteral("       R") : QStringLiteral("88888888"));
    mettre(choixbenvit::kRoutage, QStringLiteral("RO"));
  } else if (c.cmusortant) {
    // This case writes the contract type into the sheet itself, and it sets neither `cmuforcee`
    // nor `topcmu`.
    mettre(choixbenvit::kContrat, QStringLiteral("55555551"));
    f.cc.typecontrat = QStringLiteral("01");
    mettre(choixbenvit::kRoutage, QStringLiteral("RO"));
  } else {
    mettre(choixbenvit::kContrat, c.contratcmusaisi);
  }
  // After the boxes, whose change handling clears it.
  if (!c.cmusortant) f.topcmu = true;
  // Called once `topcmu` has its final value, since the function is given the sheet that carries
  // it.
  cards::rights::AfficheIndicateursComplementaire(ctx_.feuille.facfse, formulaire_);
  mettre(choixbenvit::kNumeroAssureAMC, QString());
  mettre(choixbenvit::kDomaine, ctx_.parametres.domainemessagerie.trimmed().toUpper());
  m.montrer(N(choixbenvit::kAttestationPresentee), true);
  m.donnerFocus(N(choixbenvit::kRoutage));
}

// Copies the complementary cover of the patient record into the boxes; without a record it does
// nothing. Blank domain, host and date columns leave the box as it is, a blank routing becomes
// "RO", while treatment and STS are copied even when empty.
void ControleurChoixBenvit::donneesFiche() {
  if (!patient_) return;
  const QSqlRecord& r = *patient_;
  auto col = [&r](const char* n) { return ColonnePatient(r, n); };
  ModeleChoixBenvit& m = modele_;
  auto mettre = [&m](const char* n, const QString& t) { m.definirTexte(QString::fromLatin1(n), t); };
  etat_.cmuforcee = false;
  const QString identmutuelle = col("identmutuelle"), routage = col("routagefluxAMC");
  // Compared before the contract box is overwritten just below; afterwards the two would match and
  // the forcing code would not be added.
  if (routage == QLatin1String("RO") && identmutuelle != m.c(N(choixbenvit::kContrat)).texte)
    cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("N"));
  mettre(choixbenvit::kContrat, identmutuelle);
  mettre(choixbenvit::kNumeroAdherent, col("noadhermut").trimmed());
  m.montrer(N(choixbenvit::kAttestationPresentee), true);
  // The handler for leaving the contract box is called directly. Leaving that box can empty the
  // contract's other fields, so the member number is written again and the remaining boxes are
  // filled only after this call.
  text2LostFocus();
  mettre(choixbenvit::kNumeroAdherent, col("noadhermut").trimmed());
  mettre(choixbenvit::kRoutage, routage.trimmed().isEmpty() ? QStringLiteral("RO") : routage);
  if (!col("domaineAMC").trimmed().isEmpty()) mettre(choixbenvit::kDomaine, col("domaineAMC"));
  mettre(choixbenvit::kTraitement, col("traitementAMC"));
  if (!col("hotegestionnaireAMC").trimmed().isEmpty()) mettre(choixbenvit::kHote, col("hotegestionnaireAMC"));
  const QString fin = ColonneDatePatient(r, "datefinmutuelle"), debut = ColonneDatePatient(r, "datedebutcomp");
  if (!fin.isEmpty()) mettre(choixbenvit::kFinValidite, fin);
  if (!debut.isEmpty()) mettre(choixbenvit::kDebutValidite, debut);
  mettre(choixbenvit::kIndicateurSTS, col("aiguillageSTS"));
  etat_.donneesfiche = true;
}

// Asks for confirmation, then tries to force the ALD rights on the form's card. The forcing code
// "A" and the ticked ALD answer follow only when ForcerDroitsALD returns true; any answer but Oui
// changes nothing.
void ControleurChoixBenvit::forcerALD() {
  const int s = selection();
  if (s < 1 || s > carte_.benef.size()) return;
  if (ctx_.dialogues.message(QStringLiteral("Forçage droits ALD"),
                             QStringLiteral("Confirmez-vous que les soins sont en rapport avec une ALD et qu'une "
                                            "attestation papier a été présentée ?"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler) != Dialogues::Oui)
    return;
  bool force = false;
  surCarte([&] {
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
    force = cards::rights::ForcerDroitsALD(source, s, formulaire_.dateDernierActe());
  });
  if (!force) return;
  cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("A"));
  modele_.definirValeur(N(choixbenvit::kALDOui), 1);
}

// Forces maternity rights in one of two ways, chosen by the beneficiary's situation code. When it
// does not end in "03", one confirmation is asked and the rights are forced; when it does, a new
// end date is asked for. Either way the code "M" is added only if the forcing function reports
// success.
void ControleurChoixBenvit::forcerMaternite() {
  const int s = selection();
  if (s < 1 || s > carte_.benef.size()) return;
  const QDate d = formulaire_.dateDernierActe();
  surCarte([&] {
    cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaire_, relecture_};
    QString situation = champ(benef(s).champs, ctx_.cartes.positions.possituation);
    QDate dateref = d;
    const QString code = cards::rights::CodeSituationBenef(source, s, situation, dateref, d);
    if (!code.endsWith(QLatin1String("03"))) {
      if (ctx_.dialogues.message(QStringLiteral("Forçage droits Maternite"),
                                 QStringLiteral("Confirmez-vous le forcage de la date de fin des droits au titre de la "
                                                "maternité ?"),
                                 Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler) != Dialogues::Oui)
        return;
      // The code only when a period really changed.
      if (cards::rights::ForcerDroitsMaternite(ctx_, s))
        cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("M"));
      // Leaves only the lambda: surCarte still ends normally and keeps the changes made to the
      // card.
      return;
    }
    QString texte;
    // Asks again until the text is a valid date or empty. Cancelling counts as empty and stops
    // without a change. A typed text is remembered even when it is no date, so the next question
    // is given it.
    for (;;) {
      const std::optional<QString> t = questions_.saisie(
          QStringLiteral("Forcage droits maternité"),
          QStringLiteral("Confirmez que vous souhaitez forcer le changement de date de fin d'exonération au titre de "
                         "la maternité en entrant la nouvelle date (accouchement)"),
          derniereFinMaternite_);
      texte = t.value_or(QString());
      if (t) derniereFinMaternite_ = texte;
      if (texte.isEmpty() || LireDateSaisie(texte).isValid()) break;
    }
    if (texte.isEmpty()) return;
    if (cards::rights::ForcerFinMaternite(ctx_, s, texte, d))
      cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("M"));
  });
}

// Opens the AMO services dialog once confirmed. The dialog works on the context, so it runs inside
// surCarte, where its changes to the card reach the form's copy.
void ControleurChoixBenvit::forcerServicesAMO() {
  const int s = selection();
  if (s < 1 || s > carte_.benef.size()) return;
  if (ctx_.dialogues.message(QStringLiteral("Forçage droits AMO Famille"),
                             QStringLiteral("Confirmez-vous le forcage des services AMO famille et beneficiaire ?"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNonAnnuler) != Dialogues::Oui)
    return;
  // Nothing follows the dialog: showing the beneficiary again would undo a
  // CMU forced or contract boxes typed just before.
  surCarte([&] {
    cards::rights::ServicesAMO dialogue(ctx_, ctx_.feuille.facfse, s);
    if (dialogueServicesAMO) dialogueServicesAMO(dialogue);
    if (!dialogue.ferme()) dialogue.annuler();
  });
}

// Validates or prolongs the complementary rights of the selected beneficiary. With one mutuelle
// and neither complementary data nor a period, it creates a period; otherwise it moves the dates
// of the last complementary entry and the last mutuelle period. Every date is checked before the
// card is written, so a refusal leaves the card untouched.
void ControleurChoixBenvit::prolongerDroits() {
  const int s = selection();
  if (s < 1 || s > carte_.benef.size()) return;
  ModeleChoixBenvit& m = modele_;
  m.montrer(N(choixbenvit::kProlongerDroitsComplementaire), false);
  const cards::PositionsVitale& p = ctx_.cartes.positions;
  const QDate dernier = formulaire_.dateDernierActe();
  const BeneficiaireVitale& b = benef(s);
  const rules::EtatComplementaires& cp = ctx_.complementaires;
  const QString finFiche = patient_ ? ColonneDatePatient(*patient_, "datefinmutuelle") : QString();
  const QString debutFiche = patient_ ? ColonneDatePatient(*patient_, "datedebutcomp") : QString();
  // A period that would end before it starts is refused, and nothing is changed.
  auto refuse = [&](const QDate& debut, const QDate& fin) {
    // A period of a single day is accepted, and an unreadable date is not grounds for refusal. A
    // start on 01/07/2026 with an end on 30/06/2026 is refused, and the button hidden above is
    // shown again for another try.
    if (!debut.isValid() || !fin.isValid() || debut <= fin) return false;
    ctx_.dialogues.message(kTitre, QStringLiteral("Les droits complémentaires ne peuvent pas être prolongés : la "
                                                  "période finirait le %1, avant son début le %2. Rien n'est modifié.")
                                       .arg(fin.toString(QStringLiteral("dd/MM/yyyy")),
                                            debut.toString(QStringLiteral("dd/MM/yyyy"))));
    m.montrer(N(choixbenvit::kProlongerDroitsComplementaire), true);
    return true;
  };

  if (b.donneescomp.isEmpty() && b.mutuelles.size() == 1 && b.perdmut.isEmpty()) {
    // Validation of rights without a period.
    QDate fin = dernier;
    // The record's end date replaces the last act's even when it is earlier. With a last act on
    // 15/06/2026 and a record ending 31/05/2026, the check below then refuses.
    if (patient_ && lireBoite(finFiche).isValid()) fin = lireBoite(finFiche);
    if (refuse(dernier, fin)) return;
    BeneficiaireVitale& w = carte_.beneficiaire(s);
    QStringList periode(2);
    if (p.posperdebut >= 0 && p.posperdebut < 2) periode[p.posperdebut] = dateCarte(dernier);
    if (p.posperfin >= 0 && p.posperfin < 2) periode[p.posperfin] = dateCarte(fin);
    w.perdmut = {periode};
    m.montrer(N(choixbenvit::kAttestationPresentee), true);
    // Called before the contract box is read: the test below needs the number as displayed for the
    // new period.
    AfficherBeneficiaire();
    const QString t = m.c(N(choixbenvit::kContrat)).texte;
    if (t == cp.numcontratcmubis || t == cp.numcontratcmu) {
      etat_.cmuforcee = true;
      cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("N"));
    }
    return;
  }

  // Prolongation: the new dates first, checked, then written.
  std::optional<QString> finAMC;
  bool codeAMC = false;
  if (!b.donneescomp.isEmpty()) {
    const QStringList& e = b.donneescomp.last();
    if (refuse(lireCarte(champ(e, p.posamcdebut)), dernier)) return;
    // Treatment "63" still gets its new end date, but without the forcing code "D".
    codeAMC = champ(e, p.posamcindictrt) != QLatin1String("63");
    finAMC = dateCarte(dernier);
  }
  std::optional<QString> debutMut, finMut;
  bool codeAMO = false;
  if (!b.perdmut.isEmpty()) {
    const QStringList& e = b.perdmut.last();
    const QString numero = b.mutuelles.isEmpty() ? QString() : champ(b.mutuelles.last(), p.posmutnumero).trimmed();
    // The code "D" is held back when the last mutuelle is one of the three CMU contract numbers;
    // having no mutuelle at all counts as not CMU.
    codeAMO = b.mutuelles.isEmpty() ||
              !(numero == cp.numcontratcmu || numero == cp.numcontratcmubis || numero == cp.numcontratcmuter);
    QDate debut = lireCarte(champ(e, p.posperdebut)), fin = dernier;
    // Without a patient record the start can only move back, to the prescription date or, if that
    // is unreadable, to the first act. A start of 10/06/2026 with a prescription of 05/06/2026
    // becomes 05/06/2026. The assignment inside the call updates `debut` too, so the check below
    // sees the new start.
    if (!patient_) {
      const QDate prescription = LireDateSaisie(ctx_.feuille.facfse.datpres);
      const QDate premiere = LireDateSaisie(ctx_.feuille.saisiefse[0].datesaisie);
      if (debut.isValid() && prescription.isValid()) {
        if (debut > prescription) debutMut = dateCarte(debut = prescription);
      } else if (debut.isValid() && !prescription.isValid() && premiere.isValid() && debut > premiere) {
        debutMut = dateCarte(debut = premiere);
      }
    } else {
      // The record's end is used only if it is not before the last act; otherwise the last act
      // stays the end. The record's start, when readable, replaces the card's whether earlier or
      // later.
      const QDate f = lireBoite(finFiche);
      if (f.isValid() && f >= dernier) fin = f;
      if (lireBoite(debutFiche).isValid()) debutMut = dateCarte(debut = lireBoite(debutFiche));
    }
    // The complementary end date may already be computed here but is not yet written, so refusing
    // the mutuelle period leaves both unchanged.
    if (refuse(debut, fin)) return;
    finMut = dateCarte(fin);
  }

  BeneficiaireVitale& w = carte_.beneficiaire(s);
  if (finAMC) {
    if (codeAMC) cards::rights::AjouteForcageAMC(ctx_.feuille.facfse, QStringLiteral("D"));
    QStringList& e = w.donneescomp.last();
    // An entry too short to have this position is not lengthened.
    if (p.posamcfin >= 0 && p.posamcfin < e.size()) e[p.posamcfin] = *finAMC;
  }
  if (finMut) {
    if (codeAMO) cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("D"));
    QStringList& e = w.perdmut.last();
    if (p.posperfin >= 0 && p.posperfin < e.size()) e[p.posperfin] = *finMut;
    if (debutMut && p.posperdebut >= 0 && p.posperdebut < e.size()) e[p.posperdebut] = *debutMut;
  }
  // Set before the beneficiary is shown again, so the flag is already true while
  // AfficherBeneficiaire runs.
  etat_.apresprolongation = true;
  m.montrer(N(choixbenvit::kAttestationPresentee), true);
  AfficherBeneficiaire();
}

}  // namespace velorand::beneficiaries
