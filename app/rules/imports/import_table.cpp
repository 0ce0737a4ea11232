/*
 * Holds the state and decisions behind the import window, without drawing anything. `tag` selects
 * the table, "1" for conventions and "2" for regroupements, and must be set with `fichier` before
 * the first timer tick, which reads the file once. Ticks then change the list, and the buttons ask
 * for confirmation where needed before the matching writer gets the rows and the list together.
 * Closing saves the layout in the local ini file, under column keys that carry the same tag.
 */
#include "rules/imports/import_table.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "rules/complementaires/titre_complementaires.h"

namespace velorand::rules::complementaires {

namespace {

int Lire(const QString& ini, const QString& cle, int defaut) {
  // The temporary byte array lives until the end of the full expression, so the key pointer stays
  // valid during the call.
  return static_cast<int>(LireEntier(ini, "imptab", cle.toLatin1().constData(), defaut));
}

}  // namespace

ImportTable::ImportTable(ContexteApplication& ctx, const CartesRegles& cartes) : ctx_(ctx), cartes_(cartes) {
  const QString& ini = ctx.fichierinilocal;
  disposition_.width = Lire(ini, QStringLiteral("width"), 9735);
  disposition_.height = Lire(ini, QStringLiteral("height"), 5415);
  disposition_.top = Lire(ini, QStringLiteral("top"), 1260);
  disposition_.left = Lire(ini, QStringLiteral("left"), 270);
  titres_ = {QStringLiteral("Sel"),  QStringLiteral("col2"), QStringLiteral("col3"), QStringLiteral("col4"),
             QStringLiteral("col5"), QStringLiteral("col5"), QStringLiteral("Type ")};
  // In force until the first tick, and kept after it when the tag is neither "1" nor "2".
  largeurs_ = {539, 1620, 1095, 1048, 2880, 2880, 400};
}

void ImportTable::premierTop(const ChoixFichier& choisir) {
  if (topDonne_) return;
  // Set before the reading, which may wait on a dialog: a tick arriving meanwhile returns at once
  // instead of reading the file a second time.
  topDonne_ = true;
  if (tag != QLatin1String("1") && tag != QLatin1String("2")) return;
  const bool conventions = tag == QLatin1String("1");
  static const int kDefauts[] = {539, 1620, 1095, 1048, 2880, 2880, 2880};
  const int n = conventions ? 7 : 6;
  // The tag ends the key, so each table keeps its own widths: the third column is col3width1 for
  // conventions and col3width2 for regroupements. With six columns read, the seventh keeps its
  // starting width.
  for (int i = 0; i < n; ++i)
    largeurs_[i] = Lire(ctx_.fichierinilocal, QStringLiteral("col%1width").arg(i + 1) + tag, kDefauts[i]);
  if (conventions)
    titres_ = {QStringLiteral("Sel"),       QStringLiteral("Action"),
               QStringLiteral("Signataire"), QStringLiteral("Sélection"),
               QStringLiteral("Libellé signataire"), QStringLiteral("Libellé organisme"),
               QStringLiteral("Type")};
  else
    titres_ = {QStringLiteral("Sel"),       QStringLiteral("Action"),
               QStringLiteral("Signataire"), QStringLiteral("Sélection"),
               QStringLiteral("Libellé Org.Comp."), QStringLiteral("Libellé Org.Signat."),
               QStringLiteral("Type ")};
  // The caption before the reading: a file chosen in the dialog leaves it with empty parentheses.
  legende_ = (conventions ? QStringLiteral("Importation table 'Complémentaires' (")
                          : QStringLiteral("Importation table 'Regroupements' (")) +
             fichier + QLatin1Char(')');
  if (conventions) {
    LectureConventions r = LireConventionsCSV(ctx_, cartes_, fichier, choisir);
    // Nothing was read, so the rows and the list stay as they were. Otherwise both are replaced
    // together, because the list refers to the rows by number.
    if (!r.lu) return;
    conventions_ = std::move(r.lignes);
    liste_ = std::move(r.liste);
  } else {
    LectureRegroupements r = LireRegroupementsCSV(ctx_, cartes_, fichier, choisir);
    if (!r.lu) return;
    regroupements_ = std::move(r.lignes);
    liste_ = std::move(r.liste);
  }
}

void ImportTable::cocher(int index, bool coche) {
  // `index` counts from 0, unlike the line's own `numero`; an index outside the list is ignored.
  if (index >= 0 && index < liste_.size()) liste_[index].cochee = coche;
}

void ImportTable::cocherTout(bool coche) {
  for (LigneImport& l : liste_) l.cochee = coche;
}

bool ImportTable::confirmer(const QString& question) {
  return ctx_.dialogues.message(kTitreComplementaires, question, Dialogues::Icone::Question,
                                Dialogues::Boutons::OuiNon) == Dialogues::Oui;
}

void ImportTable::appliquer() {
  if (tag == QLatin1String("1"))
    MajConventionsCSV(ctx_, cartes_, conventions_, liste_);
  else if (tag == QLatin1String("2"))
    MajRegroupementsCSV(ctx_, regroupements_, liste_);
  // Reached once the writer has returned. If it raises an error, the result keeps its former value
  // and the error goes on to the caller.
  resultat_ = 1;
}

bool ImportTable::Command1() {
  // A refusal returns false with the ticks unchanged and nothing written.
  if (!confirmer(QStringLiteral("Confirmez-vous la mise à jour des éléments sélectionnés ?"))) return false;
  appliquer();
  return true;
}

bool ImportTable::Command2() {
  if (!confirmer(QStringLiteral("Confirmez-vous la mise à jour complète de la table ?"))) return false;
  // Ticked after the confirmation, so a refusal does not lose the user's selection.
  cocherTout(true);
  appliquer();
  return true;
}

bool ImportTable::Command3() {
  // Leaves with result 0 and no question, whereas Command5 asks first and then gives 1.
  resultat_ = 0;
  return true;
}

void ImportTable::Command4() { cocherTout(true); }

bool ImportTable::Command5() {
  if (!confirmer(QStringLiteral("Voulez-vous vraiment ignorer toutes les mises à jour ?"))) return false;
  // The same result as after an update although nothing is written, so 1 does not prove that the
  // table changed.
  resultat_ = 1;
  return true;
}

void ImportTable::Command6() { cocherTout(false); }

void ImportTable::fermer(bool etatNormal, const DispositionImportTable& d, const QList<int>& largeursTwips) {
  // Outside the normal state nothing is saved, so the sizes of a maximised or minimised window do
  // not replace the stored ones.
  if (!etatNormal) return;
  const QString& ini = ctx_.fichierinilocal;
  EcrireTexte(ini, "imptab", "width", QString::number(d.width));
  EcrireTexte(ini, "imptab", "height", QString::number(d.height));
  EcrireTexte(ini, "imptab", "top", QString::number(d.top));
  EcrireTexte(ini, "imptab", "left", QString::number(d.left));
  // Writes at most six widths, fewer if the caller gives fewer, under the keys premierTop reads
  // back.
  for (int i = 0; i < 6 && i < largeursTwips.size(); ++i)
    EcrireTexte(ini, "imptab", (QStringLiteral("col%1width").arg(i + 1) + tag).toLatin1().constData(),
                QString::number(largeursTwips.at(i)));
}

}  // namespace velorand::rules::complementaires
