/*
 * Decides which care pathway situations the form offers, turns the chosen one into the sheet's
 * codes, and checks the entry. RemplirListeParcours builds the list from the acts, the
 * beneficiary, the practitioner and the form's choices. ControlerParcours then writes topMT, IPS
 * and three billing flags into the sheet for the selected situation. VerifierSaisieParcours reads
 * that IPS, so it needs the codes of the current selection to be in place. EtatListeParcours
 * carries the remembered selection and the displayed list between these steps.
 */
#include "rules/parcours/liste_parcours.h"

#include "common/contexte.h"
#include "rules/cartes_regles.h"
#include "common/conversions.h"
#include "common/profil.h"
#include "data/bases.h"
#include "rules/parcours/exclusions.h"
#include "rules/parcours/valeurs_colonnes.h"

#include <QSqlQuery>

namespace velorand::rules::parcours {
namespace {

using S = Situation;

// Field 13 of the current situation: the practitioner's speciality; empty without one.
QString SpecialitePraticien(const DonneesCPS& cps) {
  // Situations are numbered from 1; anything lower means that none is current.
  if (cps.situec < 1) return {};
  const SSVbloc& s = cps.situation(cps.situec);
  return s.champ.size() > 13 ? QString::fromLatin1(s.champ[13]).trimmed() : QString();
}

// Tells whether the sheet's date falls within the validity of a particular context, counted from
// the installation date. Months are converted at 30.45 days: 24 months make 730.8 days, so day 730
// still counts and day 731 does not. A missing duration row or an unreadable date gives false.
bool Installe(ContexteApplication& ctx, const DonneesCPS& cps, const FormeParcours& forme, int contexte,
              const QString& dateinstall) {
  // Without a speciality the text is empty and converts to 0, so only the general duration can
  // match.
  const int specialite = SpecialitePraticien(cps).toInt();
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select durval from T18 where contexte = ? and (specialite = 0 or specialite = ?) "
                     "order by specialite desc"),
      {contexte, specialite});
  // The descending order puts the speciality's own row ahead of the general row 0, and only the
  // first row is read. The context also requires that the patient has another doctor as declared
  // doctor on the form.
  if (!q.next() || !forme.autremt()) return false;
  const QDate installation = LireDateSaisie(dateinstall), feuille = LireDateSaisie(forme.datefds());
  if (!installation.isValid() || !feuille.isValid()) return false;
  const double mois = q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
  return static_cast<double>(installation.daysTo(feuille)) < mois * 30.45;
}

void Drapeaux(sheet::facture& f, bool valeur) {
  f.majorationok = valeur;
  f.depassementok = valeur;
  f.modulationtaux = valeur;
}

// Replaces the displayed list and restores the selection by its text, since positions change from
// one list to another. An unchanged list is left alone, which keeps the user's selection. With no
// remembered text, or with premier equal to 1, the first entry is selected.
void Appliquer(FormeParcours& forme, EtatListeParcours& etat, const QStringList& nouvelle, const QString& texte,
               long premier) {
  if (nouvelle == etat.listesituations) return;
  forme.remplir(nouvelle);
  if (nouvelle.isEmpty()) return;
  if (texte.isEmpty()) {
    forme.selectionner(0);
    return;
  }
  // Raised while the selection is being restored, so that code sharing this state can tell it from
  // a user's choice; the destructor below lowers it on any exit.
  etat.selectionsituation = true;
  struct Baisser {
    bool& b;
    ~Baisser() { b = false; }
  } baisser{etat.selectionsituation};
  forme.selectionner(-1);
  // Stays 0, the first entry, when the remembered situation is no longer offered.
  int choix = 0;
  if (premier != 1) {
    const int n = static_cast<int>(nouvelle.size());
    for (int i = 0; i < n; ++i)
      if (nouvelle[i] == texte) choix = i;
  }
  forme.selectionner(choix);
}

}  // namespace

// A missing maximum age means no upper limit, the same 999 the settings window fills in.
int EntierOuMax(const QVariant& v) { return v.isNull() ? 999 : v.toInt(); }

// Context 1 of T18, counted from the practitioner's first installation date.
bool GeneralisteRecemmentInstalle(ContexteApplication& ctx, const CartesRegles& cartes, const FormeParcours& forme) {
  return Installe(ctx, cartes.cps, forme, 1, cartes.praticien.datepreminstallpraticien);
}

// Context 2 of T18, with its own installation date.
bool InstalleZoneSousMedicalisee(ContexteApplication& ctx, const CartesRegles& cartes, const FormeParcours& forme) {
  return Installe(ctx, cartes.cps, forme, 2, cartes.praticien.dateinstallsmpraticien);
}

// Returns 1 when the beneficiary's age is in the specific direct access range, 2 when it is in the
// range outside it, and 0 for neither or when data is missing. The age is a difference of years:
// someone born in December 2008 counts as 16 throughout 2024.
int AgeAccesDirectSpecifique(ContexteApplication& ctx, const FeuilleEtCartes& s) {
  const QString specialite = SpecialitePraticien(s.cartes.cps);
  const BeneficiaireVitale* beneficiaire = s.cartes.beneficiaire();
  if (specialite.isEmpty() || !beneficiaire) return 0;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("select adsagemin, adsagemax, hadsagemin, hadsagemax from specialites where code = ?"),
      {specialite.toInt()});
  if (!q.next()) return 0;
  const QVariant adsmin = q.value(0), adsmax = q.value(1), hadsmin = q.value(2), hadsmax = q.value(3);
  // Four zeros mean that the speciality has no age range at all, not a range limited to age 0.
  if (EntierColonne(adsmin) == 0 && EntierColonne(adsmax) == 0 && EntierColonne(hadsmin) == 0 &&
      EntierColonne(hadsmax) == 0)
    return 0;
  const QString carte = beneficiaire->naissance;
  QDate naissance = QDate::fromString(carte.left(8), QStringLiteral("yyyyMMdd"));
  const QDate datfse = s.feuille.facfse.datfse;
  if (!naissance.isValid()) {
    // A card birth date with month and day 00.
    if (EntierColonne(adsmax) > 200 && EntierColonne(adsmin) == 0) return 1;
    // A range from 0 to beyond 200 accepts anyone, so the answer needs no birth date. The same
    // test on the first range comes before it and wins.
    if (EntierColonne(hadsmax) > 200 && EntierColonne(hadsmin) == 0) return 2;
    // The first of January stands in for the unknown day; as only years are subtracted, it does
    // not alter the age.
    naissance = QDate::fromString(carte.left(4) + QStringLiteral("0101"), QStringLiteral("yyyyMMdd"));
    if (!naissance.isValid()) return 0;
  }
  if (!datfse.isValid()) return 0;
  // Calendar years, not completed years.
  const int age = datfse.year() - naissance.year();
  // The first range wins where both match. With 0 to 15 and 16 to no maximum, an age of 15 gives 1
  // and an age of 16 gives 2.
  if (EntierColonne(adsmin) <= age && age <= EntierOuMax(adsmax)) return 1;
  if (EntierColonne(hadsmin) <= age && age <= EntierOuMax(hadsmax)) return 2;
  return 0;
}

// Works from the most restrictive case to the general one and stops at the first that settles the
// list: no beneficiary, no act, pathway not applicable, emergency acts, then the normal choices.
// Returns -1 when pathway management is switched off in the ini file, and 0 otherwise.
int RemplirListeParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, FormeParcours& forme,
                         EtatListeParcours& etat, long premier) {
  if (LireEntier(ctx.fichierinilocal, "general", "gestionparcours", 1) == 0) return -1;
  const ListeSituations shown = forme.liste();
  // An empty list or none selected remembers nothing: the next offer starts
  // at its first entry, not at another sheet's situation.
  etat.situationparcoursmemorisee = shown.selection();
  // Taken from the form itself, so Appliquer compares the new list with what is really displayed.
  etat.listesituations = shown.elements;
  // Without a beneficiary nothing can be offered, and the remembered list is emptied along with
  // the displayed one.
  if (s.cartes.benec == 0) {
    forme.remplir({});
    etat.listesituations.clear();
    return 0;
  }
  bool acte = false;
  for (const sheet::lignesaisie& l : s.feuille.saisiefse)
    if (!l.prestasaisie.isEmpty() && l.prestfac[0] != 0) {
      acte = true;
      break;
    }
  if (!acte) {
    Appliquer(forme, etat, {}, QString(), premier);
    return 0;
  }
  QString d1, d2;
  // Both dates are passed empty, so ExclusionParcours uses the sheet's own. One failed condition
  // is enough to leave the single entry saying that the pathway is not concerned.
  if (!ExclusionParcours(ctx, s, d1, d2, forme.ame()) || !ActesConcernesParcours(ctx, s) ||
      !s.cartes.praticien.specialiteparcours) {
    // The empty text selects the first entry instead of looking for the earlier situation, which
    // has no place in this list.
    Appliquer(forme, etat, {Legende(S::NonConcerne)}, QString(), premier);
    return 0;
  }
  if (ContexteUrgenceActes(ctx, s)) {
    Appliquer(forme, etat, {Legende(S::Urgence), Legende(S::HorsParcours)}, QString(), premier);
    return 0;
  }
  QList<S> l;
  const bool autre = forme.autremt();
  // The declared doctor gets a short list of their own; age ranges and installation contexts
  // matter only to other practitioners.
  if (forme.jesuismt()) {
    l = {S::MedecinTraitant, S::NouveauMT, S::Urgence};
  } else {
    const int age = AgeAccesDirectSpecifique(ctx, s);
    // The prompt comes first in the age lists, so a user without a remembered situation starts on
    // a request to choose.
    if (age == 2) {
      l = {S::Indiquez};
      if (autre) l << S::OrienteMT << S::HorsResidence << S::MedecinArmees;
      l << S::HorsAccesDirect << S::Urgence << S::HorsParcours;
    } else if (age == 1 && autre) {
      l = {S::Indiquez,      S::AccesDirectSpecifique, S::HorsAccesDirect, S::OrienteMT,
           S::HorsParcours,  S::HorsResidence,         S::Urgence,         S::MedecinArmees};
    } else if (age == 1) {
      l = {S::Indiquez, S::HorsAccesDirect, S::HorsParcours, S::HorsResidence, S::Urgence, S::MedecinArmees};
    } else if (autre) {
      // The two installation contexts are placed before the prompt, so the first one that applies
      // becomes the default selection.
      if (GeneralisteRecemmentInstalle(ctx, s.cartes, forme)) l << S::GeneralisteRecemmentInstalle;
      if (InstalleZoneSousMedicalisee(ctx, s.cartes, forme)) l << S::ZoneSousMedicalisee;
      l << S::Indiquez << S::OrienteMT << S::OrienteAutreMedecin << S::HorsParcours << S::HorsResidence << S::Urgence
        << S::MTRemplace << S::MedecinArmees;
    } else {
      l = {S::Indiquez, S::HorsParcours, S::HorsResidence, S::MedecinArmees, S::Urgence};
    }
  }
  QStringList legendes;
  for (S situation : l) legendes << Legende(situation);
  // Only this general case passes the remembered text, so a choice survives a change of list if it
  // is still offered.
  Appliquer(forme, etat, legendes, etat.situationparcoursmemorisee, premier);
  return 0;
}

// Translates the selected situation into topMT and IPS and sets the three flags. The tests run in
// order of priority: emergency, pathway not applicable, the two situations that hold whoever the
// declared doctor is, the practitioner being that doctor, then the rest. Moving a branch changes
// the codes wherever two conditions hold together.
void ControlerParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, FormeParcours& forme) {
  sheet::facture& f = s.feuille.facfse;
  const ListeSituations l = forme.liste();
  const auto codes = [&f](const char* topmt, const char* ips) {
    f.topMT = QString::fromLatin1(topmt);
    f.IPS = QString::fromLatin1(ips);
  };
  const bool autre = forme.autremt();
  // When the acts themselves are in an emergency context, topMT is blank even for the declared
  // doctor, and the flags are lowered.
  if (l.est(S::Urgence) && ContexteUrgenceActes(ctx, s)) {
    codes(" ", "U");
    Drapeaux(f, false);
    return;
  }
  // An emergency chosen for ordinary acts keeps the declared doctor visible in topMT and leaves
  // the flags as they stand.
  if (l.est(S::Urgence)) {
    codes(forme.jesuismt() ? "O" : " ", "U");
    return;
  }
  QString d1, d2;
  if (!ExclusionParcours(ctx, s, d1, d2, forme.ame()) || !ActesConcernesParcours(ctx, s) ||
      !s.cartes.praticien.specialiteparcours) {
    // Blank codes erase those left by a situation chosen before the sheet changed.
    codes(" ", " ");
    Drapeaux(f, false);
    return;
  }
  if (l.est(S::HorsResidence)) {
    codes(autre ? "O" : "N", "H");
    Drapeaux(f, false);
  } else if (l.est(S::MedecinArmees)) {
    codes(autre ? "O" : "N", "M");
    Drapeaux(f, false);
    // The referring doctor's name is needed here, and VerifierSaisieParcours asks for it when it
    // is missing.
    forme.activerNomsOriente();
  } else if (forme.jesuismt()) {
    codes("O", l.est(S::NouveauMT) ? "N" : "T");
    Drapeaux(f, false);
  } else if (l.est(S::HorsAccesDirect) || l.est(S::HorsParcours)) {
    // Outside the pathway, the surcharge flag is lowered and the excess fee flag raised.
    f.IPS = QStringLiteral("S");
    f.majorationok = false;
    f.depassementok = true;
    f.modulationtaux = true;
    if (l.est(S::HorsAccesDirect)) {
      f.topMT = autre ? QStringLiteral("O") : QStringLiteral("N");
      // Outside direct access the rate is modulated only when no other declared doctor is
      // indicated, whereas the other situation keeps it modulated in both cases.
      f.modulationtaux = !autre;
    } else {
      // Three outcomes: "O" with another declared doctor, "N" when the form says there is none,
      // and a blank when neither is indicated.
      f.topMT = autre ? QStringLiteral("O") : forme.aucunmt() ? QStringLiteral("N") : QStringLiteral(" ");
    }
  } else if (l.est(S::MTRemplace)) {
    codes("O", "R");
    Drapeaux(f, false);
  } else if (l.est(S::AccesDirectSpecifique)) {
    codes("O", "D");
    Drapeaux(f, false);
  } else if (l.est(S::OrienteMT)) {
    codes("O", "O");
    Drapeaux(f, false);
  } else if (l.est(S::OrienteAutreMedecin)) {
    codes("O", "M");
    Drapeaux(f, false);
  } else if (l.est(S::GeneralisteRecemmentInstalle) && GeneralisteRecemmentInstalle(ctx, s.cartes, forme)) {
    // The context is tested again and not taken from the list, as the sheet's date may have
    // changed since; if it no longer holds, the last branch applies.
    codes("O", "J");
    Drapeaux(f, false);
  } else if (l.est(S::ZoneSousMedicalisee) && InstalleZoneSousMedicalisee(ctx, s.cartes, forme)) {
    codes("O", "B");
    Drapeaux(f, false);
  } else if (l.est(S::Indiquez) || l.elements.isEmpty()) {
    // The prompt: nothing changes until a situation is chosen.
  } else {
    // Reached by a situation that none of the branches accepts. The message is off unless the ini
    // file asks for it, but the codes are set either way.
    if (LireEntier(ctx.fichierinilocal, "general", "afficheerreurparcours", 0) != 0)
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Cas d'erreur de gestion du parcours de soins"));
    codes("O", " ");
  }
}

// Returns 0 when nothing is found, -2 when anomalies were reported and the callback let the checks
// go on, and -1 as soon as the callback returns false.
int VerifierSaisieParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, const FormeParcours& forme,
                           const QString& nom, const QString& prenom,
                           const std::function<bool(const QString&)>& anomalie) {
  const ListeSituations l = forme.liste();
  const QString ips = s.feuille.facfse.IPS;
  const bool autre = forme.autremt();
  // One missing name is enough: both surname and first name are required.
  const bool nomsVides = nom.trimmed().isEmpty() || prenom.trimmed().isEmpty();
  const struct {
    bool condition;
    const char* message;
  } tests[] = {
      {l.est(S::Indiquez), "Dispositif médecin traitant : choisissez le parcours dans la liste"},
      {l.est(S::NouveauMT) && !forme.jesuismt(), "Nouveau médecin traitant implique que vous soyez le médecin traitant"},
      {l.est(S::OrienteMT) && !autre, "Patient orienté et pas de déclaration de médecin traitant"},
      {ips == QLatin1String("M") && !autre && nomsVides, "Orientation par médecin des armées : indiquez les nom et prénom"},
      {autre && (ips == QLatin1String("O") || ips == QLatin1String("M")) && nomsVides,
       "Déclaration de médecin traitant : indiquez les nom et prénom"},
  };
  int resultat = 0;
  // Several messages may follow one another; a callback that returns true keeps the loop going,
  // with the result held at -2.
  for (const auto& t : tests) {
    if (!t.condition) continue;
    if (!anomalie(QString::fromUtf8(t.message))) return -1;
    resultat = -2;
  }
  // The remaining check matters only when the sheet is marked as not concerned although the
  // practitioner's speciality takes part.
  if (!s.cartes.praticien.specialiteparcours || !l.est(S::NonConcerne)) return resultat;
  for (int i = 0; i < 202; ++i) {
    const sheet::lignesaisie& ligne = s.feuille.saisiefse[static_cast<std::size_t>(i)];
    if (sheet::FinDesLignes(ligne)) break;
    if (ligne.prestasaisie.isEmpty()) continue;
    // New empty texts for each line, because ExclusionParcours fills them in and would otherwise
    // reuse the dates of the previous call.
    QString d1, d2;
    if (ExclusionParcours(ctx, s, d1, d2, forme.ame())) continue;
    // Copies, so the line's own date is not overwritten. The same date serves as act date and
    // reference date, which tests the line as if it stood alone on a sheet. The first line to
    // which the pathway applies, while it does not for the whole sheet, ends the check.
    QString date1 = ligne.datesaisie, date2 = ligne.datesaisie;
    if (ExclusionParcours(ctx, s, date1, date2, forme.ame()))
      return anomalie(QStringLiteral("Parcours de soin : le patient est concerné à certaines dates\r\n"
                                     "Vous devez faire deux feuilles de soins"))
                 ? -2
                 : -1;
  }
  return resultat;
}

}  // namespace velorand::rules::parcours
