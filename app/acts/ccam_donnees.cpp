/*
 * Builds the lines of the CCAM data that are looked up by fund, modifier or association rather
 * than by act, and prepares their change or cancellation. LignesDonneesCCAM picks the tables of a
 * tab; most go through Ligne, which makes the lookup and turns it into a line, while answers that
 * need their own reading are built in place. SaisieDonnee and AnnulerDonneeCCAM start from the
 * table name of such a line and rebuild its input groups from the same ContexteDonneesCCAM, so the
 * three must agree on the keys of each table.
 */
#include "acts/ccam_donnees.h"

#include "acts/base_ccam.h"
#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"

namespace velorand::acts {

namespace {

// An index past the fields held reads as empty text.
QString ChampGroupe(const SSVbloc& g, int i) { return i < g.champ.size() ? Texte(g.champ[i]) : QString(); }

// One lookup as this window makes it: 36865 no row, 53251 a row without value.
std::optional<LigneDetailCCAM> Ligne(ContexteApplication& ctx, const QString& table, const QString& libelle,
                                     const QList<GroupeEntree>& entree, int lignes, bool modifiable, const QDate& date) {
  const ReponseSRT r = ConsulterSRT(ctx, table, date, entree, TraitementCode::Silencieux, true);
  // This code and the next are ordinary outcomes, taken out before the general test, which would
  // report them as errors.
  if (r.code == 36865) return std::nullopt;
  // The height is worked out for an empty value: 1 line when lignes is 0, else the height given.
  if (r.code == 53251)
    return LigneDetailCCAM{table, libelle, QStringLiteral("[Pas de valeur à la date de référence]"), false, {},
                           LignesValeurCCAM(QString(), lignes), CouleurDetailCCAM::Absente};
  if (r.code != 0 || !r.valable) {
    GestionErreurSV(ctx, r.code, true);
    return std::nullopt;
  }
  LigneDetailCCAM l{table, libelle, {}, modifiable, {}, 1, CouleurDetailCCAM::Defaut};
  // Fills dateEffet as well, so it must precede the choice of colour. The "; " keeps a list of
  // values on one line where the default separator would break it.
  l.valeur = ValeurGroupesCCAM(r.groupes, &l.dateEffet, QStringLiteral("; "));
  l.lignes = LignesValeurCCAM(l.valeur, lignes);
  if (modifiable) l.couleur = l.dateEffet.isEmpty() ? CouleurDetailCCAM::Modifiable : CouleurDetailCCAM::Modifiee;
  return l;
}

}  // namespace

std::optional<QStringList> ListeDonneesCCAM(ContexteApplication& ctx, const QString& table, const QDate& date) {
  const ReponseSRT r = ConsulterSRT(ctx, table, date, {}, TraitementCode::Affiche, true);
  // nullopt tells a failed question apart from a valid answer without groups, which gives an empty
  // list.
  if (!r.valable) return std::nullopt;
  QStringList l;
  for (const SSVbloc& g : r.groupes) l << ChampGroupe(g, 0) + QStringLiteral(" - ") + ChampGroupe(g, 1);
  return l;
}

QList<LigneDetailCCAM> LignesDonneesCCAM(ContexteApplication& ctx, int onglet, const ContexteDonneesCCAM& c,
                                         bool* ajouts) {
  QList<LigneDetailCCAM> lignes;
  // A lookup without a line adds nothing, so the tab simply gets shorter.
  auto ajouter = [&](const std::optional<LigneDetailCCAM>& l) {
    if (l) lignes << *l;
  };
  const QDate& d = c.date;
  // Group 3120 carries the fund, 3121 the modifier and 3122 the association, here as in
  // SaisieDonnee and AnnulerDonneeCCAM.
  const QList<GroupeEntree> caisse{Groupe(3120, {c.caisse})};
  const QList<GroupeEntree> modificateur{Groupe(3121, {c.modificateur})};
  // Reset on entry so that the answer for an earlier tab does not linger; only tab 2 can set it.
  if (ajouts) *ajouts = false;
  switch (onglet) {
    case 0: {
      ajouter(Ligne(ctx, QStringLiteral("TB07-1"), QStringLiteral("Seuil d'éxonération du ticket modérateur (en centimes d'Euros)"),
                    caisse, 2, true, d));
      // Not made by Ligne, because the answer is a flag to be put into words and the label carries
      // the date.
      const ReponseSRT f = ConsulterSRT(ctx, QStringLiteral("TB08-1"), d, caisse, TraitementCode::Affiche, true);
      if (f.valable) {
        const auto champ = f.champ(0, 0);
        // Three outcomes: no field leaves the value empty, "N" gives "Non", and whatever else
        // gives "Oui".
        const QString v = !champ ? QString() : *champ == "N" ? QStringLiteral("Non") : QStringLiteral("Oui");
        lignes << LigneDetailCCAM{QStringLiteral("TB08-1"),
                                  QStringLiteral("La date de référence (") +
                                      (c.reference.isEmpty() ? d.toString(QStringLiteral("dd/MM/yyyy")) : c.reference) +
                                      QStringLiteral(") est-elle un jour férie"),
                                  v, false, {}, 2, CouleurDetailCCAM::Defaut};
      }
      ajouter(Ligne(ctx, QStringLiteral("TB12-1"), QStringLiteral("Forfait applicable pour des PS non conventionnés (en centimes d'Euros)"),
                    {}, 2, true, d));
      ajouter(Ligne(ctx, QStringLiteral("TB12-2"),
                    QStringLiteral("Taux de réduction applicable à la base de remboursement (BR) pour des PS non conventionnés (en millièmes)"),
                    {}, 3, true, d));
      ajouter(Ligne(ctx, QStringLiteral("TB15-2"), QStringLiteral("Nombre de modificateurs transmissibles à l'AMC"), {}, 2, false, d));
      ajouter(Ligne(ctx, QStringLiteral("TB19-1"), QStringLiteral("Nombre de modificateurs tarifant"), {}, 0, false, d));
      ajouter(Ligne(ctx, QStringLiteral("TB20-1"), QStringLiteral("Codes 'Associations non prévues' utilisables conjointement."),
                    {}, 0, false, d));
      // This table is not queried: the line only sends the user to the search window.
      const QString mots = QStringLiteral("[Voir les zones 'mots-clés' de l'écran de recherche CCAM]");
      lignes << LigneDetailCCAM{QStringLiteral("TB21-1"), QStringLiteral("Liste des mots-clés"), mots, false, {},
                                LignesValeurCCAM(mots, 0), CouleurDetailCCAM::Absente};
      break;
    }
    case 1: {
      ajouter(Ligne(ctx, QStringLiteral("TB06-1"), QStringLiteral("Age minimum pour un code modificateur"), modificateur, 0, false, d));
      ajouter(Ligne(ctx, QStringLiteral("TB06-2"), QStringLiteral("Age maximum pour un code modificateur"), modificateur, 0, false, d));
      // The modifiers compatible with the chosen one, and the others.
      QString compatibles, incompatibles;
      bool echec = false;
      for (const QString& autre : c.modificateurs) {
        if (autre == c.modificateur) continue;
        // Two groups of the same type, the chosen modifier first. With A chosen among A, B and C,
        // the pairs asked are A with B and A with C.
        const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("TB09-1"), d, {Groupe(3121, {c.modificateur}), Groupe(3121, {autre})},
                                          TraitementCode::Affiche, true);
        if (!r.valable) {
          // One failed pair drops both lists: the modifiers not yet asked would be missing from
          // each, and a partial list would look complete.
          echec = true;
          break;
        }
        const auto champ = r.champ(0, 0);
        // Without a field the pair cannot be classed, so the modifier goes into neither list.
        if (!champ) continue;
        (*champ == "N" ? incompatibles : compatibles) += autre + QStringLiteral("; ");
      }
      // Both lines are added even when a list is empty, and both carry the code TB09-1, so the
      // code alone does not tell them apart.
      if (!echec) {
        lignes << LigneDetailCCAM{QStringLiteral("TB09-1"), QStringLiteral("Modificateurs compatibles"), compatibles, false,
                                  {}, LignesValeurCCAM(compatibles, 0), CouleurDetailCCAM::Defaut};
        lignes << LigneDetailCCAM{QStringLiteral("TB09-1"), QStringLiteral("Modificateurs non compatibles"), incompatibles,
                                  false, {}, LignesValeurCCAM(incompatibles, 0), CouleurDetailCCAM::Defaut};
      }
      ajouter(Ligne(ctx, QStringLiteral("TB10-1"), QStringLiteral("Top contrôle de cohérence d'un modificateur"), modificateur, 2, false, d));
      ajouter(Ligne(ctx, QStringLiteral("TB10-2"), QStringLiteral("Top présence multiple d'un modificateur"), modificateur, 0, false, d));
      ajouter(Ligne(ctx, QStringLiteral("TB11-1"), QStringLiteral("Forfait associé à un modificateur (en centimes d'Euros)"), modificateur, 2, true, d));
      ajouter(Ligne(ctx, QStringLiteral("TB11-2"), QStringLiteral("Taux associé à un modificateur (en millièmes)"), modificateur, 2, true, d));
      ajouter(Ligne(ctx, QStringLiteral("TB15-1"), QStringLiteral("Modificateur pour l'Assurance Maladie Complémentaire (AMC)"), modificateur, 2, false, d));
      break;
    }
    case 2: {
      const ReponseSRT r = ConsulterSRT(ctx, QStringLiteral("TB13-1"), d, {}, TraitementCode::Affiche, true);
      if (!r.valable) break;
      // The line being built. A 3118 group opens it, a following 3130 gives it a date of effect,
      // and the next 3118 or the end of the loop adds it to the list: 3118 X, 3130, 3118 Y gives X
      // dated and Y plain.
      std::optional<LigneDetailCCAM> enCours;
      for (const SSVbloc& g : r.groupes) {
        if (g.typegroupe == 3118) {
          // A line whose label is empty is dropped when it closes.
          if (enCours && !enCours->libelle.isEmpty()) lignes << *enCours;
          enCours = LigneDetailCCAM{QStringLiteral("TB13-1"), ChampGroupe(g, 0), ChampGroupe(g, 1), false, {}, 1, CouleurDetailCCAM::Defaut};
          enCours->lignes = LignesValeurCCAM(enCours->valeur, 0);
        } else if (g.typegroupe == 3130 && enCours) {
          // A 3130 group met before a first 3118 has no line to date and is passed over.
          const QString j = ChampGroupe(g, 0);
          // In this tab the date itself makes a line modifiable, unlike in Ligne, where the caller
          // decides.
          enCours->modifiable = true;
          enCours->dateEffet = j.mid(6, 2) + u'/' + j.mid(4, 2) + u'/' + j.left(4);
          enCours->couleur = CouleurDetailCCAM::Modifiee;
          if (ajouts) *ajouts = true;
        }
      }
      // No further 3118 closes the last line; without this it would be lost.
      if (enCours && !enCours->libelle.isEmpty()) lignes << *enCours;
      break;
    }
    case 3:
      ajouter(Ligne(ctx, QStringLiteral("TB02-1"), QStringLiteral("Règle tarifaire pour association non prévue"),
                    {Groupe(3122, {c.association})}, 2, true, d));
      break;
    default: break;
  }
  return lignes;
}

// The tables accepted are those LignesDonneesCCAM passes to Ligne as modifiable. One added there
// needs its case here and in AnnulerDonneeCCAM.
std::optional<SaisieDonneeCCAM> SaisieDonnee(const QString& table, const QString& valeur, const ContexteDonneesCCAM& c) {
  // A rate is displayed as "125 millièmes (12.5%)", which is not a number to edit, so the rate
  // tables start from this text instead of the displayed value.
  const QString nombre = NombreEnTete(valeur);
  // Each case pairs the input groups with a group type that follows the unit: 3117 for amounts in
  // cents, 3114 for thousandths.
  if (table == QLatin1String("TB07-1"))
    return SaisieDonneeCCAM{QStringLiteral("Seuil d'éxonération du ticket modérateur") + kCRLF + QStringLiteral("(en centimes d'Euros) :"),
                            valeur, {{Groupe(3120, {c.caisse})}, 3117}};
  // Both TB12 tables are looked up without a key, hence the empty input groups.
  if (table == QLatin1String("TB12-1"))
    return SaisieDonneeCCAM{QStringLiteral("Forfait applicable pour des PS non conventionnés") + kCRLF +
                                QStringLiteral("(en centimes d'Euros) :"),
                            valeur, {{}, 3117}};
  if (table == QLatin1String("TB12-2"))
    return SaisieDonneeCCAM{QStringLiteral("Taux de réduction applicable à la base de remboursement (BR)") + kCRLF +
                                QStringLiteral("pour des PS non conventionnés (en millièmes) :"),
                            nombre, {{}, 3114}};
  if (table == QLatin1String("TB11-1"))
    return SaisieDonneeCCAM{QStringLiteral("Forfait associé à un modificateur") + kCRLF + QStringLiteral("(en centimes d'Euros) :"),
                            nombre, {{Groupe(3121, {c.modificateur})}, 3117}};
  if (table == QLatin1String("TB11-2"))
    return SaisieDonneeCCAM{QStringLiteral("Taux associé à un modificateur (en millièmes) :"), nombre,
                            {{Groupe(3121, {c.modificateur})}, 3114}};
  if (table == QLatin1String("TB02-1"))
    return SaisieDonneeCCAM{QStringLiteral("Règle tarifaire pour une association non prévue") + kCRLF + QStringLiteral("(en millièmes) :"),
                            nombre, {{Groupe(3122, {c.association})}, 3114}};
  // Reached by TB13-1, for instance: its lines can be cancelled but have no value to type.
  return std::nullopt;
}

bool AnnulerDonneeCCAM(ContexteApplication& ctx, const QString& table, const ContexteDonneesCCAM& c) {
  QList<GroupeEntree> entree;
  // TB12-1 and TB12-2 are cancelled under the common name TB12, and the two TB11 tables under
  // TB11, so the question does not say which of the two lines was picked.
  QString nom = table;
  if (table == QLatin1String("TB07-1")) {
    entree = {Groupe(3120, {c.caisse})};
  } else if (table == QLatin1String("TB12-1") || table == QLatin1String("TB12-2")) {
    nom = QStringLiteral("TB12");
  } else if (table == QLatin1String("TB11-1") || table == QLatin1String("TB11-2")) {
    nom = QStringLiteral("TB11");
    entree = {Groupe(3121, {c.modificateur})};
  } else if (table == QLatin1String("TB02-1")) {
    entree = {Groupe(3122, {c.association})};
  } else if (table != QLatin1String("TB13-1")) {
    // TB13-1 goes on with no input group; a table not named above stops here without a question.
    return false;
  }
  const ReponseSRT r = PoserQuestionSRT(
      ctx, entree, [&](BibliothequeSV& sv) { return sv.ORVOSV_SRT_AnnulerModification(nom); }, TraitementCode::Affiche, true);
  // The flag is raised only after code 0; a failure leaves it as it was.
  if (r.code != 0) return false;
  ctx.actes.referentielCCAMmodifie = true;
  return true;
}

}  // namespace velorand::acts
