/*
 * Turns a group number and a field number into the French labels, maximum length and kind shown in
 * the window. Two constant tables hold the fixed groups and fields, and a linear search over them
 * fills a row that first receives generic labels. The parameter fields of groups 3710 and 3720
 * have no entry in the tables, because their labels depend on the formula: these are looked up in
 * the 3760 groups of the same output list. That list is read and left unchanged, and a row's value
 * and group position are for the caller to fill in afterwards.
 */
#include "invoice/sts/libelles_sts.h"

#include "invoice/sts/appel_sts.h"

namespace velorand::invoice {
namespace {

// The label is UTF-8 text without the group number, which is put in front of it when the row is
// built.
struct LibelleGroupe {
  int groupe;
  const char* libelle;
};

// A group number missing here is not an error: its row keeps the generic label, for example
// "Groupe3760".
const LibelleGroupe kGroupes[] = {
    {107, "Données mutuelle"},
    {108, "Période de droits mutuelle"},
    {109, "Données AMC"},
    {111, "Données bénéf. pour l’AMC"},
    {1321, "Données compl. Facture"},
    {1322, "Organisme mutualiste"},
    {1330, "Données compl. additionnelles"},
    {1440, "Forçage niveau Facture"},
    {1450, "Tarif. compl."},
    {1610, "Prestation"},
    {1620, "Ind. Forf. de Déplacement"},
    {1630, "Ind. Kilom. de déplacement"},
    {1910, "Total de la Facture"},
    {2010, "Forçage AMC niveau acte"},
    {3700, "Contexte de tarification"},
    {3710, "Formule AMC au niveau acte"},
    {3715, "Libellé de la formule AMC"},
    {3720, "Formule AMC au niveau facture"},
    {3770, "Zone tampon AMC"},
};

// The pair of groupe and champ is the search key. The length becomes longueurmax, and the letter,
// 'A' or 'N', becomes the row's one-letter type.
struct LibelleChamp {
  int groupe, champ;
  const char* libelle;
  int longueur;
  char type;
};

// Groups 3710 and 3720 stop at fields 3 and 2 here, since the later fields are the formula's
// parameters and are labelled by LibellesParametreFormule. A pair must stay unique: the search
// does not stop at a match, so a later duplicate would win.
const LibelleChamp kChamps[] = {
    {107, 1, "Identification mutuelle", 8, 'A'},
    {107, 2, "Garanties effectives", 8, 'A'},
    {107, 3, "Indicateur de traitement mutuelle", 2, 'N'},
    {107, 4, "Type de services associés", 1, 'A'},
    {107, 5, "Services associés au contrat", 17, 'A'},
    {107, 6, "Code aiguillage STS", 1, 'A'},
    {108, 1, "Date de début droits mutuelle", 12, 'N'},
    {108, 2, "Date de fin droits mutuelle", 12, 'N'},
    {109, 1, "Numéro de complémentaire B2", 10, 'A'},
    {109, 2, "Numéro de complémentaire EDI", 19, 'A'},
    {109, 3, "Numéro d’adhérent AMC", 8, 'A'},
    {109, 4, "Indicateur de traitement AMC", 2, 'N'},
    {109, 5, "Date de début de validité de présence des données AMC", 12, 'N'},
    {109, 6, "Date de fin de validité de présence des données AMC", 12, 'N'},
    {109, 7, "Code de routage flux AMC", 2, 'A'},
    {109, 8, "Identifiant d’hôte", 3, 'A'},
    {109, 9, "Nom de domaine AMC", 20, 'A'},
    {109, 10, "Code aiguillage STS", 1, 'A'},
    {109, 11, "Type de services associés", 1, 'A'},
    {109, 12, "Services associés au contrat", 17, 'A'},
    {111, 1, "Données RUF bénéf. compl.", 115, 'A'},
    {1321, 1, "Type de contrat", 2, 'N'},
    {1321, 2, "N° organisme complémentaire", 10, 'A'},
    {1321, 3, "N° adhérent", 8, 'A'},
    {1321, 4, "Données AMC zone 1", 16, 'A'},
    {1321, 5, "Données AMC zone 2", 4, 'A'},
    {1321, 6, "N° organisme complémentaire EDI", 19, 'A'},
    {1321, 7, "Code application", 2, 'A'},
    {1321, 8, "Code de routage flux AMC(", 2, 'A'},
    {1321, 9, "Domaine", 20, 'A'},
    {1321, 10, "Indicateur de traitement AMC ou mutuelle", 2, 'N'},
    {1321, 11, "Identifiant hôte gestionnaire", 3, 'A'},
    {1321, 12, "Zone supplémentaire certifiée", 15, 'A'},
    {1321, 13, "Zone supplémentaire non certifiée", 7, 'A'},
    {1322, 1, "Top mutualiste", 1, 'A'},
    {1330, 1, "N° opérateur de réglement AMC", 10, 'A'},
    {1330, 2, "Contexte conventionnel AMC", 34, 'A'},
    {1330, 3, "Zone supplémentaire certifiée", 48, 'A'},
    {1440, 1, "Indicateur de forçage AMO niveau facture", 1, 'A'},
    {1440, 2, "Indicateur de forçage AMC niveau facture", 1, 'A'},
    {1440, 3, "N° de version de référentiel électronique SRT", 4, 'N'},
    {1450, 1, "Identifiant du module STS", 1, 'A'},
    {1450, 2, "No de version du module STS", 4, 'A'},
    {1610, 1, "N° de la prestation", 4, 'N'},
    {1610, 2, "Date d’exécution", 12, 'N'},
    {1610, 3, "Lieu d’exécution", 1, 'N'},
    {1610, 4, "Code prestation", 4, 'A'},
    {1610, 5, "Code complément prestation(", 1, 'A'},
    {1610, 6, "Montant des honoraires (dépassement compris)", 7, 'N'},
    {1610, 7, "Qualificatif de la dépense", 1, 'A'},
    {1610, 8, "Coefficient", 6, 'N'},
    {1610, 9, "Quantité", 2, 'N'},
    {1610, 10, "Dénombrement", 2, 'N'},
    {1610, 11, "Prix unitaire", 7, 'N'},
    {1610, 12, "Base de remboursement", 7, 'N'},
    {1610, 13, "Taux applicable à la prestation", 3, 'N'},
    {1610, 14, "Montant remboursable par l’AMO", 7, 'N'},
    {1610, 15, "Montant théoriquement remboursable par l'AMC", 7, 'N'},
    {1610, 16, "Mt majoration TM à la charge de l'assuré", 7, 'N'},
    {1620, 1, "N° de la prestation IFD", 4, 'N'},
    {1620, 2, "Date déplacement IFD", 12, 'N'},
    {1620, 3, "Code IFD", 5, 'A'},
    {1620, 4, "Montant de IFD", 7, 'N'},
    {1620, 5, "Quantité (IFD)", 2, 'N'},
    {1620, 6, "Prix unitaire (IFD)", 7, 'N'},
    {1620, 7, "Base de remboursement IFD", 7, 'N'},
    {1620, 8, "Taux applicable à l’indemnité forfaitaire", 3, 'N'},
    {1620, 9, "Montant remboursable par l’AMO", 7, 'N'},
    {1620, 10, "Montant théoriquement remboursable par l'AMC", 7, 'N'},
    {1620, 11, "Qualificatif de la dépense (IFD)", 1, 'A'},
    {1620, 12, "Mt majoration TM à la charge de l'assuré", 7, 'N'},
    {1630, 1, "N° de la prestation IK", 4, 'N'},
    {1630, 2, "Date déplacement IK", 12, 'N'},
    {1630, 3, "Type d'IK", 5, 'A'},
    {1630, 4, "Nombre de kilomètres", 2, 'A'},
    {1630, 5, "Montant de l’IK", 7, 'N'},
    {1630, 6, "Prix unitaire du kilomètre", 7, 'N'},
    {1630, 7, "Base de remboursement par l’AMO", 7, 'N'},
    {1630, 8, "Taux applicable à l’IK", 3, 'N'},
    {1630, 9, "Montant remboursable par l’AMO", 7, 'N'},
    {1630, 10, "Montant théoriquement remboursable par l'AMC", 7, 'N'},
    {1630, 11, "Qualificatif de la dépense (IK)", 1, 'A'},
    {1630, 12, "Mt majoration TM à la charge de l'assuré", 7, 'N'},
    {1910, 1, "Nombre de prestations", 3, 'N'},
    {1910, 2, "Total des montants facturés", 8, 'N'},
    {1910, 3, "Total remboursable par l’AMO", 8, 'N'},
    {1910, 4, "Total de la participation assuré", 8, 'N'},
    {1910, 5, "Total théoriquement remboursable par l'AMC", 8, 'N'},
    {1910, 6, "Total remboursable par l’AMC", 8, 'N'},
    {2010, 1, "N° de la prestation (de rattachement)", 4, 'N'},
    {2010, 2, "Indicateur de forçage AMC niveau acte", 1, 'A'},
    {3700, 1, "Top CMU", 1, 'A'},
    {3700, 2, "Top médecin référent", 1, 'A'},
    {3710, 1, "No de la prestation", 4, 'N'},
    {3710, 2, "No de formule", 3, 'A'},
    {3710, 3, "Nombre de paramètres", 2, 'N'},
    {3715, 1, "No de la prestation", 4, 'N'},
    {3715, 2, "Libellé", 255, 'A'},
    {3720, 1, "No de formule", 3, 'A'},
    {3720, 2, "Nombre de paramètres", 2, 'N'},
    {3770, 1, "Tampon", 255, 'A'},
};

}  // namespace

// Any code other than "N" and "F", an empty one included, reads as "Oblig".
QString LigneDonneeSTS::modification() const {
  if (codemodification == QLatin1String("N")) return QStringLiteral("Non");
  if (codemodification == QLatin1String("F")) return QStringLiteral("Oui");
  return QStringLiteral("Oblig");
}

void LibellesChampSTS(const QList<SSVbloc>& sorties, int position, int numerogroupe, int numerochamp,
                      LigneDonneeSTS& ligne) {
  // The whole row is reset, so a row used again keeps nothing of its former field. Values set by
  // the caller before this call, such as valeur or positiongroupe, are lost and must be set after
  // it.
  ligne = LigneDonneeSTS{};
  // Fallback labels for what the tables do not know: group 9999, field 5 would show "Groupe9999"
  // and "Champ5", with the default kind "A" and length 255.
  ligne.libellegroupe = QStringLiteral("Groupe") + QString::number(numerogroupe);
  ligne.libellechamp = QStringLiteral("Champ") + QString::number(numerochamp);
  ligne.numerogroupe = numerogroupe;
  ligne.numerochamp = numerochamp;
  for (const LibelleGroupe& g : kGroupes)
    if (g.groupe == numerogroupe)
      ligne.libellegroupe = QString::number(numerogroupe) + u' ' + QString::fromUtf8(g.libelle);
  // The group label is already set at this point; the parameter function fills in the field label,
  // length and kind, so the table of fields is not searched.
  if ((numerogroupe == 3710 && numerochamp >= 4) || (numerogroupe == 3720 && numerochamp >= 3)) {
    LibellesParametreFormule(sorties, position, numerochamp, ligne);
    return;
  }
  // Without a match the row keeps its generic field label and the default kind and length.
  for (const LibelleChamp& c : kChamps)
    if (c.groupe == numerogroupe && c.champ == numerochamp) {
      ligne.libellechamp = QString::fromUtf8(c.libelle);
      ligne.longueurmax = c.longueur;
      ligne.type = QString(QLatin1Char(c.type));
    }
}

// The kind of formula, act or invoice, is taken from the group found at the position and not from
// a number passed in, so the position must lead to the same 3710 or 3720 group the field belongs
// to. A field number below the first parameter field is not expected here.
void LibellesParametreFormule(const QList<SSVbloc>& sorties, int position, int numerochamp, LigneDonneeSTS& ligne) {
  // Defaults for a parameter whose description is not found: numeric, at most 8 characters.
  ligne.longueurmax = 8;
  ligne.type = QStringLiteral("N");
  // Positions count from 1. Outside the list the row keeps the label it came with, such as
  // "Champ4", and the two defaults above.
  if (position < 1 || position > sorties.size()) return;
  const SSVbloc& g = sorties[position - 1];
  const bool acte = g.typegroupe == 3710;
  // 3710: fields 4 and 5 are parameter 1, 6 and 7 parameter 2...; 3720: 3 and 4, 5 and 6...
  const int premier = acte ? 4 : 3;
  // Two fields make one parameter, its number and then its value. In a 3710, field 6 gives (6 - 4)
  // / 2 + 1 = 2 with remainder 0, the number of parameter 2; field 7 also gives 2 but with
  // remainder 1, its value.
  const int p = (numerochamp - premier) / 2 + 1;
  const bool numero = (numerochamp - premier) % 2 == 0;
  if (numero) {
    ligne.libellechamp = QStringLiteral("No de paramètre ") + QString::number(p);
    ligne.longueurmax = 2;
    return;
  }
  // Shown when no description of the formula gives a better label.
  ligne.libellechamp = QStringLiteral("Paramètre ") + QString::number(p);
  // The formula's number follows the act number in a 3710 but comes first in a 3720. The act
  // number read next is therefore meaningful for a 3710, and is compared in that case alone.
  const qint64 code = ValeurSTS(ChampSTS(g, acte ? 2 : 1));
  const qint64 noacte = ValeurSTS(ChampSTS(g, 1));
  // Looks for the 3760 describing this formula. One without an act number suits both kinds of
  // formula; one with an act number suits a 3710 of the same act and is passed over for a 3720.
  // The first suitable description ends the search.
  for (const SSVbloc& d : sorties) {
    if (d.typegroupe != 3760 || ValeurSTS(ChampSTS(d, 2)) != code) continue;
    const QString a = ChampSTS(d, 1);
    if (!a.isEmpty() && !(acte && ValeurSTS(a) == noacte)) continue;
    if (d.nbchamps >= 4 * p + 2) {
      // A description gives four fields to a parameter: for parameter 2 the label is field 11 and
      // the kind is the first letter of field 12.
      ligne.libellechamp = ChampSTS(d, 4 * p + 3);
      ligne.longueurmax = 8;
      ligne.type = ChampSTS(d, 4 * p + 4).left(1);
    }
    return;
  }
}

}  // namespace velorand::invoice
