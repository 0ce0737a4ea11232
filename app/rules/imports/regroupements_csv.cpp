/*
 * Parses the regroupement file into lines, lists those that pass the practitioner's filters, and
 * writes the ticked ones to mutregroup in one transaction. Reading and applying are tied by a
 * number: each list entry holds the 1-based place of its parsed line. The apply must therefore
 * receive the same lignes the list was built with, in the same order. Filtered lines stay in
 * lignes, so hiding one does not shift the numbers of the others.
 */
#include "rules/imports/regroupements_csv.h"

#include "common/contexte.h"
#include "rules/cartes_regles.h"
#include "common/erreur.h"
#include "data/bases.h"

#include <QSqlQuery>

#include <optional>

namespace velorand::rules::complementaires {

namespace {

// Empty list: everybody passes; else one of its ","-pieces must be the value.
bool DansListe(const QString& liste, const QString& valeur) {
  // Pieces are compared whole and untrimmed: "01,12" accepts "01" but not "1", and "123" does not
  // accept "1".
  if (liste.isEmpty()) return true;
  const QStringList pieces = liste.split(QLatin1Char(','));
  return pieces.contains(valeur);
}

}  // namespace

LectureRegroupements LireRegroupementsCSV(ContexteApplication& ctx, const CartesRegles& cartes, QString& fichier,
                                          const ChoixFichier& choisir) {
  LectureRegroupements r;
  const detail::ProfilPraticien ps = detail::LireProfilPraticien(cartes.cps, ctx.parametres.modecentresante);
  const QString chemin = detail::FichierALire(fichier, choisir, QStringLiteral("reg*.*"));
  if (chemin.isEmpty()) return r;
  const QStringList lignes = detail::LireLignesAnsi(chemin);
  r.lu = true;
  std::optional<bool> agrement;  // asked at the first line that needs it
  for (int i = 0; i < lignes.size(); ++i) {
    QString ligne = lignes.at(i);
    if (ligne.isEmpty()) continue;
    // A leading ASCII digit means the line starts with the AMC, without the action columns. Once
    // the answer is Oui, "C;;;" moves it into place: "123;Lib" becomes "C;;;123;Lib", so 123 is
    // position 4 and Lib position 5, as a creation open to everybody. After Non the line is cut as
    // it stands.
    if (ligne.at(0).isDigit() && ligne.at(0).unicode() < 128) {
      if (!agrement) agrement = detail::EstBaseAgrement(ctx, QStringLiteral("regroupements"));
      if (*agrement) ligne.prepend(QStringLiteral("C;;;"));
    }
    // The header is recognised by its opening quote, so this test has to come before Champs
    // removes the quotes.
    if (ligne.left(4) == QLatin1String("\"cod")) continue;
    const QStringList champs = detail::Champs(ligne, 10);
    LigneRegroupCSV l;
    // Empty and header lines count here, so an error message gives the number seen in the file;
    // numero counts only the lines kept.
    l.ligneFichier = i + 1;
    for (int n = 1; n <= 10; ++n) l.p[static_cast<std::size_t>(n)] = champs[n - 1];
    l.p[6] = l.p[6].trimmed();
    // The type was trimmed just above, so " RO" is padded as well. "75010" becomes "000075010"
    // before the look-up and the apply, which both compare this padded criterion.
    if (l.p[6] == QLatin1String("RO")) l.p[8] = CompleterZeros(l.p[8], 9);
    // Appending before the filters makes size() the 1-based number of this very line, which numero
    // takes below.
    r.lignes.append(l);
    if (ps.connu && (!DansListe(l.p[2], ps.categorie) || !DansListe(l.p[3], ps.specialite))) continue;
    // A deletion is offered only when a matching row exists; the query runs for "S" lines alone.
    if (l.p[1] == QLatin1String("S") && !RegroupementExiste(ctx, l)) continue;
    LigneImport li;
    li.numero = static_cast<int>(r.lignes.size());
    li.colonnes = {TexteAction(l.p[1]), l.p[4], l.p[8], l.p[5], l.p[10]};
    r.liste.append(li);
  }
  return r;
}

// Without open bases the answer is false, so the reader lists no deletion line.
bool RegroupementExiste(ContexteApplication& ctx, const LigneRegroupCSV& l) {
  if (!ctx.bases) return false;
  return ctx.bases->executer(QStringLiteral("select 1 from mutregroup where AMC = ? and critsec = ?"),
                             detail::TextesNonNuls({l.pos(4), l.pos(8)}))
      .next();
}

void MajRegroupementsCSV(ContexteApplication& ctx, const QList<LigneRegroupCSV>& lignes, const QList<LigneImport>& liste) {
  if (!ctx.bases) throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("La base de facturation n'est pas ouverte."));
  data::BasesDonnees& b = *ctx.bases;
  // Remembers the line being written so that the catch below can name it in the message.
  const LigneRegroupCSV* enCours = nullptr;
  try {
    b.enTransaction(
        [&] {
          enCours = nullptr;
          // The schema holds the key and refuses a Null criterion; a base
          // filled by another program may still hold one.
          b.executer(QStringLiteral("update mutregroup set critsec = '' where critsec is null"));
          for (const LigneImport& li : liste) {
            if (!li.cochee) continue;
            // A number outside 1 to size() throws within the transaction, so the lines already
            // written are undone too.
            if (li.numero < 1 || li.numero > lignes.size())
              throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Ligne d'import %1 inconnue.").arg(li.numero));
            const LigneRegroupCSV& l = lignes.at(li.numero - 1);
            enCours = &l;
            // These three columns identify a row. Null critsec values were turned into '' above
            // because SQL equality does not match Null: such a row would be missed here and its
            // line taken for a new one.
            const QVariantList cle{l.pos(4), l.pos(8), l.pos(9)};
            QSqlQuery& q = b.executerPreparee(
                QStringLiteral("select 1 from mutregroup where AMC = ? and critsec = ? and orgsignataire = ?"),
                detail::TextesNonNuls(cle));
            const bool trouve = q.next();
            // The answer is already in trouve, so the select is closed before a write follows.
            q.finish();
            const bool suppression = l.pos(1) == QLatin1String("S");
            if (!trouve) {
              // Deleting a row that is not there is no error, and a line whose three key fields
              // are all empty creates nothing.
              if (suppression || (l.pos(4).isEmpty() && l.pos(8).isEmpty() && l.pos(9).isEmpty())) continue;
              b.executerPreparee(QStringLiteral("insert into mutregroup (AMC, libelleOC, typconv, Libelletyp, critsec, "
                                                "orgsignataire, libelleOS) values (?, ?, ?, ?, ?, ?, ?)"),
                                 detail::TextesNonNuls({l.pos(4), l.pos(5), l.pos(6), l.pos(7).left(30), l.pos(8),
                                                        l.pos(9), l.pos(10)}));
            } else if (suppression) {
              b.executerPreparee(
                  QStringLiteral("delete from mutregroup where AMC = ? and critsec = ? and orgsignataire = ?"),
                  detail::TextesNonNuls(cle));
            } else {
              b.executerPreparee(QStringLiteral("update mutregroup set libelleOC = ?, typconv = ?, Libelletyp = ?, "
                                                "libelleOS = ? where AMC = ? and critsec = ? and orgsignataire = ?"),
                                 detail::TextesNonNuls({l.pos(5).left(30), l.pos(6), l.pos(7), l.pos(10), l.pos(4),
                                                        l.pos(8), l.pos(9)}));
            }
          }
          enCours = nullptr;
        },
        {QStringLiteral("facturation")});
  } catch (const Erreur& e) {
    const QString ou = enCours ? QStringLiteral("à la ligne %1 du fichier (AMC %2)").arg(enCours->ligneFichier).arg(enCours->pos(4))
                               : QStringLiteral("avant la première ligne");
    // The original error number is kept for the caller; only the text is replaced, with the cause
    // placed after the line.
    throw Erreur(e.numero(), QStringLiteral("La mise à jour de la table des regroupements a échoué %1 : %2\r\nAucune "
                                            "modification n'a été enregistrée.")
                                 .arg(ou, e.description()));
  }
}

}  // namespace velorand::rules::complementaires
