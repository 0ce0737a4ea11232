/*
 * Turns a path, a raw line or a practitioner card into the plain values the CSV readers work on. A
 * reader settles the path with FichierALire, loads the lines, then cuts each one with Champs into
 * a fixed number of fields. The profile taken from the card lets it filter those lines, and
 * TextesNonNuls prepares their fields for binding in SQL. These functions keep no state between
 * calls.
 */
#include "rules/imports/lignes_import.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/lecture_import.h"
#include "data/codes_praticien.h"
#include "rules/complementaires/titre_complementaires.h"

#include <QFileInfo>

namespace velorand::rules::complementaires {

QString CompleterZeros(const QString& texte, int longueur) {
  return texte.size() < longueur ? QString(longueur - texte.size(), QLatin1Char('0')) + texte : texte;
}

QString TexteAction(const QString& code) {
  if (code.isEmpty() || code == QLatin1String("C")) return QStringLiteral("Création");
  if (code == QLatin1String("M")) return QStringLiteral("Modification");
  if (code == QLatin1String("S")) return QStringLiteral("Suppression");
  if (code == QLatin1String("I")) return QStringLiteral("Sans changement");
  return code;
}

namespace detail {

QString FichierALire(QString& fichier, const ChoixFichier& choisir, const QString& nom) {
  // fichier is written only once the chosen path is known to exist, so a cancelled or mistyped
  // choice leaves it empty. A missing callback counts as a cancelled choice.
  if (fichier.isEmpty()) {
    const QString choisi = choisir ? choisir(nom, QStringLiteral("Fichiers csv|*.csv")) : QString();
    if (choisi.isEmpty() || !QFileInfo::exists(choisi)) return {};
    fichier = choisi;
  }
  // A name that exists but cannot be read (a folder, no right) is reported by the reading.
  return QFileInfo::exists(fichier) ? fichier : QString();
}

QStringList LireLignesAnsi(const QString& chemin) { return LireLignesImport(chemin); }

// With n = 4, "a;b" gives "a", "", "", "b" and one separator: the unfinished field goes to the
// last place, not to the second.
QStringList Champs(const QString& ligne, int n, int* separateurs) {
  QStringList c;
  c.reserve(n);
  qsizetype debut = 0;
  int vus = 0;
  while (c.size() < n - 1) {
    const qsizetype fin = ligne.indexOf(QLatin1Char(';'), debut);
    if (fin < 0) break;
    c.append(ligne.mid(debut, fin - debut).remove(QLatin1Char('"')));
    debut = fin + 1;
    ++vus;
  }
  // The fields that no ";" ended stay empty; the rest of the line is the last one.
  while (c.size() < n - 1) c.append(QString());
  // Whatever follows the nth ";" is dropped: "a;b;c;d" cut into 3 gives a, b, c and three
  // separators.
  const qsizetype fin = ligne.indexOf(QLatin1Char(';'), debut);
  if (fin >= 0) ++vus;
  c.append(ligne.mid(debut, fin < 0 ? -1 : fin - debut).remove(QLatin1Char('"')));
  if (separateurs) *separateurs = vus;
  return c;
}

bool EstBaseAgrement(ContexteApplication& ctx, const QString& table) {
  return ctx.dialogues.message(kTitreComplementaires,
                               QStringLiteral("La table des ") + table +
                                   QStringLiteral(" semble une base d'agrément ... est-ce le cas ?"),
                               Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
}

// Only a null QString held as a text value is replaced; a QVariant that is itself null stays Null.
QVariantList TextesNonNuls(QVariantList valeurs) {
  for (QVariant& v : valeurs)
    if (v.typeId() == QMetaType::QString && !v.isNull() && v.toString().isNull()) v = QVariant(QStringLiteral(""));
  return valeurs;
}

ProfilPraticien LireProfilPraticien(const DonneesCPS& cps, bool modecentresante) {
  ProfilPraticien p;
  // Index 0 means no situation, so valid ones run from 1 to size() - 1.
  if (cps.situec < 1 || cps.situec >= cps.situcps.size()) return p;
  try {
    p.specialite = data::CodeSpecialitePS(cps);
    p.categorie = data::TypePSTarif(cps, modecentresante);
    p.connu = true;
  } catch (const Erreur&) {
    // The speciality may already be set when the category throws; the reset keeps a half-filled
    // profile from getting out.
    p = ProfilPraticien{};  // a situation too short to give field 13
  }
  return p;
}

}  // namespace detail

}  // namespace velorand::rules::complementaires
