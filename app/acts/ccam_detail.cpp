/*
 * Turns answers of the SRT reference into the lines and lists of the act detail display.
 * LignesDetailCCAM names the tables to ask, GroupesDetailCCAM builds the input groups for each
 * kind of entry, and RechercherValeurCCAM makes one lookup and passes its output groups to
 * ValeurGroupesCCAM for the text and date of effect. ChargerValeursCombos settles which activity
 * and phase the act offers. AnnulerModificationDetail reuses the same input groups and raises
 * ctx.actes.referentielCCAMmodifie once a change is cancelled.
 */
#include "acts/ccam_detail.h"

#include "acts/base_ccam.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"

namespace velorand::acts {

namespace {

// Cuts by position without checking the length: "20240315" gives "15/03/2024". Callers test for an
// empty text first, which would otherwise come out as "//".
QString DateAffichee(const QString& aaaammjj) {
  return aaaammjj.mid(6, 2) + u'/' + aaaammjj.mid(4, 2) + u'/' + aaaammjj.left(4);
}

// The index must be within both the declared count and the fields really held; beyond either it
// reads as empty, so optional fields can be asked for without a test.
QString Champ(const SSVbloc& g, int i) {
  return i < g.nbchamps && i < g.champ.size() ? Texte(g.champ[i]) : QString();
}

// A line whose value is a message: it cannot be modified and has no date of effect.
LigneDetailCCAM LigneAbsente(const QString& table, const QString& libelle, const QString& valeur, int lignes) {
  return {table, libelle, valeur, false, {}, LignesValeurCCAM(valeur, lignes), CouleurDetailCCAM::Absente};
}

}  // namespace

// Each level adds a key to the one before: act, then activity, then phase. CaissePhase sends two
// groups, the fund's first.
QList<GroupeEntree> GroupesDetailCCAM::groupes(EntreeDetail e) const {
  switch (e) {
    case EntreeDetail::Acte: return {Groupe(3100, {acte})};
    case EntreeDetail::Activite: return {Groupe(3101, {acte, activite})};
    case EntreeDetail::Phase: return {Groupe(3102, {acte, activite, phase})};
    case EntreeDetail::CaissePhase: return {Groupe(3120, {caisse}), Groupe(3102, {acte, activite, phase})};
  }
  return {};
}

int LignesValeurCCAM(const QString& valeur, int nbrelig) {
  // A given height is not compared with the text, so a long value does not enlarge it. 0 means
  // that the height is computed.
  if (nbrelig != 0) return std::min(nbrelig, 15);
  const int n = int(valeur.trimmed().size());
  // Rounds up: 80 characters give 119 / 40 = 2 lines, 81 give 120 / 40 = 3. An empty value gives
  // 0, which the clamp raises to 1.
  return std::clamp((n + 39) / 40, 1, 15);
}

QString ValeurGroupesCCAM(const QList<SSVbloc>& groupes, QString* dateEffet, const QString& separateur3119) {
  QString v;
  auto ajouter = [&v](const QString& t) { v += (v.isEmpty() ? QString() : QStringLiteral("; ")) + t; };
  // Some group types add to the text and others replace it. 3110, 3118, 3119 and the default case
  // accumulate; 3113 to 3116 assign, so the last such group wins over what came before it.
  for (const SSVbloc& g : groupes) {
    const QString f0 = Champ(g, 0);
    switch (g.typegroupe) {
      // Padded to two characters: "7" becomes "07".
      case 3110: ajouter(f0.size() < 2 ? QString(2 - f0.size(), u'0') + f0 : f0); break;
      case 3113:
        if (!f0.isEmpty()) v = DateAffichee(f0);
        break;
      // The last digit of the thousandths becomes the decimal of the percentage: "125" gives "125
      // millièmes (12.5%)".
      case 3114: v = f0 + QStringLiteral(" millièmes (") + f0.left(f0.size() - 1) + u'.' + f0.right(1) + QStringLiteral("%)"); break;
      case 3115: {
        const QString f1 = Champ(g, 1);
        // An empty or unreadable field converts to 0, and a zero part is left out with its unit:
        // "16" and "0" give "16 Année(s)", "15" and "90" give "15 Année(s) / 90 Jour(s)". Two
        // zeros empty the text.
        const double y = f0.trimmed().toDouble(), j = f1.trimmed().toDouble();
        if (y == 0 && j != 0) v = f1 + QStringLiteral(" Jour(s)");
        else if (y != 0 && j == 0) v = f0 + QStringLiteral(" Année(s)");
        else if (y == 0 && j == 0) v.clear();
        else v = f0 + QStringLiteral(" Année(s) / ") + f1 + QStringLiteral(" Jour(s)");
        break;
      }
      case 3116: v = f0 == QLatin1String("O") ? QStringLiteral("Oui") : QStringLiteral("Non"); break;
      case 3118: {
        const QString f1 = Champ(g, 1);
        ajouter(f0 + (f1.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" (") + f1 + u')'));
        break;
      }
      case 3119: {
        // Field 0 holds the count and the values start at field 1: "2", "A", "B" joined by "; "
        // gives "A; B". If the count exceeds the fields held, Champ supplies empty texts.
        const int n = f0.trimmed().toInt();
        for (int i = 1; i <= n; ++i) v += (v.isEmpty() ? QString() : separateur3119) + Champ(g, i);
        break;
      }
      case 3130:
        // Leaves by the pointer and never enters the value text. When this group is absent the
        // date stays empty, which callers read as no change by the user.
        if (!f0.isEmpty() && dateEffet) *dateEffet = DateAffichee(f0);
        break;
      default: ajouter(f0); break;
    }
  }
  return v;
}

ValeurCCAM RechercherValeurCCAM(ContexteApplication& ctx, const QString& table, const QString& libelle, bool modifiable,
                                const QList<GroupeEntree>& entree, int lignes, const QDate& date) {
  ValeurCCAM r;
  // Asked silently because several non-zero codes are ordinary answers here; the branches below
  // sort them, and only the rest reach GestionErreurSV.
  const ReponseSRT rep = ConsulterSRT(ctx, table, date, entree, TraitementCode::Silencieux, true);
  const int a = rep.code;
  if (a != 0 || !rep.valable) {
    // Must stay ahead of the range test, which also contains 36865 and yields no line: an unknown
    // act would then show nothing instead of "Non".
    if (table == QLatin1String("CCAM-1") && a == 36865)
      r.ligne = LigneAbsente(table, libelle, QStringLiteral("Non"), lignes);
    else if (a >= 36865 && a <= 36870)
      ;
    else if (table == QLatin1String("CCAM-47a") && a == 53254)
      r.ligne = LigneAbsente(table, libelle, QStringLiteral("[Valeur inexistante pour cette caisse]"), lignes);
    else if (a == 53251)
      r.ligne = LigneAbsente(table, libelle, QStringLiteral("[Pas de valeur à la date de référence]"), lignes);
    else
      GestionErreurSV(ctx, a, true);
    return r;
  }
  LigneDetailCCAM l;
  l.code = table;
  l.libelle = libelle;
  // Comes first because it also fills dateEffet: the height needs the text and the colour needs
  // the date.
  l.valeur = ValeurGroupesCCAM(rep.groupes, &l.dateEffet);
  l.modifiable = modifiable;
  l.lignes = LignesValeurCCAM(l.valeur, lignes);
  l.couleur = !modifiable ? CouleurDetailCCAM::Defaut
              : l.dateEffet.isEmpty() ? CouleurDetailCCAM::Modifiable
                                      : CouleurDetailCCAM::Modifiee;
  r.ligne = l;
  // The existence: field 0 of the last group read.
  if (!rep.groupes.isEmpty()) r.existe = Champ(rep.groupes.last(), 0) == QLatin1String("O");
  return r;
}

const QList<LigneTableDetail>& LignesDetailCCAM() {
  using E = EntreeDetail;
  // Built on the first call and then shared. A height of 0 is computed from the value. The rows
  // marked modifiable (CCAM-37, 39, 42 and 47a) are the tables AnnulerModificationDetail accepts,
  // with the same entry kind; a new modifiable row has to be added there too, or its change cannot
  // be cancelled.
  static const QList<LigneTableDetail> t = {
      {"CCAM-1", "Existence du code de l'acte", E::Acte, 0, false},
      {"CCAM-2", "Activités applicables", E::Acte, 0, false},
      {"CCAM-3", "Codes extension documentaire", E::Activite, 0, false},
      {"CCAM-4a", "Nbre max. de phases de traitement", E::Activite, 0, false},
      {"CCAM-5", "Code structuré de l'acte", E::Acte, 0, false},
      {"CCAM-6", "Modificateurs applicables", E::Activite, 0, false},
      {"CCAM-7", "Libellé court", E::Acte, 0, false},
      {"CCAM-8", "Libellé long", E::Acte, 0, false},
      {"CCAM-9", "Type d'acte", E::Acte, 0, false},
      {"CCAM-9.1", "Procédures incluant l'acte", E::Acte, 0, false},
      {"CCAM-10", "Conditions générales", E::Acte, 0, false},
      {"CCAM-11", "Notes", E::Acte, 0, false},
      {"CCAM-12", "Catégorie médicale", E::Activite, 0, false},
      {"CCAM-13", "Actes pouvant être associés", E::Activite, 0, false},
      {"CCAM-14", "Actes incompatibles", E::Acte, 0, false},
      {"CCAM-15", "Sexe compatible", E::Acte, 0, false},
      {"CCAM-16a", "Arborescence", E::Acte, 0, false},
      {"CCAM-18", "Date de création", E::Acte, 0, false},
      {"CCAM-19", "Date de fin", E::Acte, 0, false},
      {"CCAM-20", "Numéros de recommandations médicales", E::Activite, 0, false},
      {"CCAM-22", "Admission au remboursement", E::Acte, 0, false},
      {"CCAM-24", "Acte soumis à entente préalable", E::Acte, 0, false},
      {"CCAM-25", "Codes d'éxo. du Ticket Modérateur", E::Acte, 0, false},
      {"CCAM-30.1", "Natures d'assurance permises", E::Acte, 0, false},
      {"CCAM-32a", "Spécialités autorisées à exécuter l'acte", E::Activite, 0, false},
      {"CCAM-37", "Prix unitaire de base\r\n(En centimes d'Euros)", E::Phase, 2, true},
      {"CCAM-39", "Supplément de charge en cabinet\r\n(En centimes d'Euros)", E::Phase, 2, true},
      {"CCAM-40a", "Nécessité d'un agrément radio", E::Activite, 0, false},
      {"CCAM-41", "Frais de déplacement autorisés", E::Acte, 0, false},
      {"CCAM-42", "Code regroupement", E::Activite, 0, true},
      {"CCAM-43a", "Acte dentaire (Nbre min. de dents)", E::Phase, 0, false},
      {"CCAM-44", "Dents incompatibles", E::Phase, 0, false},
      {"CCAM-45", "Age minimum", E::Phase, 0, false},
      {"CCAM-46", "Age maximum", E::Phase, 0, false},
      {"CCAM-47a", "Majoration de prix unitaire pour DOM\r\n(Coeff. ou taux en millièmes)", E::CaissePhase, 2, true},
  };
  return t;
}

ListesDetailCCAM ChargerValeursCombos(ContexteApplication& ctx, const QString& acte, const QDate& date,
                                      const QString& activite, const QString& phase) {
  ListesDetailCCAM l;
  const ReponseSRT activites =
      ConsulterSRT(ctx, QStringLiteral("CCAM-2"), date, {Groupe(3100, {acte})}, TraitementCode::Journalise, true);
  if (!activites.valable) {
    // Not shown: both lists stay empty and the context's activity and phase are asked.
    l.chargees = true;
    return l;
  }
  for (const SSVbloc& g : activites.groupes) {
    l.activites << Champ(g, 0) + QStringLiteral(" - ") + Champ(g, 1);
    // The test on l.activite keeps the first match if a code comes twice. The entry has just been
    // appended, hence the size less one.
    if (l.activite < 0 && Champ(g, 0).trimmed() == activite) l.activite = int(l.activites.size()) - 1;
  }
  // The replacement is not shown from here: its warning goes back to the caller with the lists.
  if (l.activite < 0 && !l.activites.isEmpty()) {
    l.activite = 0;
    l.avertissements << QStringLiteral("L'activité '") + activite + QStringLiteral("' n 'est pas associée à l'acte '") +
                            acte + QStringLiteral("' dans le référentiel CCAM : ") + kCRLF +
                            QStringLiteral("L'activité prise en compte pour l'affichage sera l'activité '") +
                            l.activites[0].left(1) + u'\'';
  }
  // Takes the code back from the "code - label" text, which relies on activity codes of one
  // character. Without a list the wanted activity is asked as it is.
  const QString activiteRetenue = l.activite >= 0 ? l.activites[l.activite].left(1) : activite;
  const ReponseSRT phases = ConsulterSRT(ctx, QStringLiteral("CCAM-4a"), date, {Groupe(3101, {acte, activiteRetenue})},
                                         TraitementCode::Affiche, true);
  // The activities already found are returned, but chargees stays false.
  if (!phases.valable) return l;
  // The count becomes phases numbered from 0: 3 gives "0", "1", "2". An unreadable count gives an
  // empty list and no warning.
  const int n = EntierSRT(phases.champ(0, 0)).value_or(0);
  bool ok = false;
  // toInt also gives 0 on failure. Without ok a blank phase would pass for phase 0 and the warning
  // below would be lost.
  const int voulue = phase.trimmed().toInt(&ok);
  for (int i = 0; i < n; ++i) {
    l.phases << QString::number(i);
    if (ok && i == voulue) l.phase = i;
  }
  if (l.phase < 0 && !l.phases.isEmpty()) {
    l.phase = 0;
    l.avertissements << QStringLiteral("La phase '") + phase + QStringLiteral("' n 'est pas associée à l'acte '") + acte +
                            QStringLiteral("' dans le référentiel CCAM : ") + kCRLF +
                            QStringLiteral("La phase prise en compte pour l'affichage sera la phase '0'");
  }
  l.chargees = true;
  return l;
}

bool AnnulerModificationDetail(ContexteApplication& ctx, const QString& table, const GroupesDetailCCAM& g) {
  QList<GroupeEntree> entree;
  // The keys must be those the line was displayed with, so that the cancellation addresses the
  // same entry. Another table leaves before any question is put.
  if (table == QLatin1String("CCAM-37") || table == QLatin1String("CCAM-39"))
    entree = g.groupes(EntreeDetail::Phase);
  else if (table == QLatin1String("CCAM-47a"))
    entree = g.groupes(EntreeDetail::CaissePhase);
  else if (table == QLatin1String("CCAM-42"))
    entree = g.groupes(EntreeDetail::Activite);
  else
    return false;
  const ReponseSRT r = PoserQuestionSRT(
      ctx, entree, [&](BibliothequeSV& sv) { return sv.ORVOSV_SRT_AnnulerModification(table); }, TraitementCode::Affiche,
      true);
  if (r.code != 0) return false;
  ctx.actes.referentielCCAMmodifie = true;
  return true;
}

bool CaisseValide(const QString& caisse) {
  // An empty or blank fund fails the conversion and is refused.
  bool ok = false;
  caisse.trimmed().toDouble(&ok);
  return ok;
}

std::optional<QDate> DateReferenceValide(const QString& texte) {
  // "15/03/24" passes this length test but not the format, which wants four digits for the year;
  // "31/02/2024" has the right form but is no date. Both give nullopt.
  if (texte.size() < 8) return std::nullopt;
  const QDate d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

}  // namespace velorand::acts
