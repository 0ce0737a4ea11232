/*
 * Reads the convention file into rows the user can tick, then writes the ticked ones to
 * mutuelles4. The reading pass keeps the lines that concern the current practitioner, repairs a
 * few values and builds two lists in step, the full rows and their display lines, tied by a number
 * starting at 1. The writing pass follows that number back to the row and finds its record through
 * a shared key table, whose order also fixes the order of the bound values. Deletion lines are
 * looked up with the same key more loosely, an empty value matching anything.
 */
#include "rules/imports/conventions_csv.h"

#include "common/contexte.h"
#include "rules/cartes_regles.h"
#include "common/erreur.h"
#include "common/journal.h"
#include "data/bases.h"
#include "rules/complementaires/contrats.h"

#include <QSqlQuery>

#include <optional>

namespace velorand::rules::complementaires {

namespace {


// A whole number, blanks around it allowed, on three digits.
QString Hote(const QString& v) {
  // " 7 " becomes "007", "-5" becomes "-005", and "1234" stays as it is because three digits is a
  // minimum. Text that is not a number, the empty string included, comes back untouched with its
  // blanks.
  bool ok = false;
  const qlonglong n = v.trimmed().toLongLong(&ok);
  if (!ok) return v;
  const QString chiffres = QStringLiteral("%1").arg(n < 0 ? -n : n, 3, 10, QLatin1Char('0'));
  return n < 0 ? QStringLiteral("-") + chiffres : chiffres;
}

// Needs a non-empty line, since it reads the first character; the caller skips empty lines
// beforehand.
bool DebutDeLigneCMSI(const QString& l) {
  const QChar c = l.at(0);
  return c == u'I' || c == u'C' || c == u'M' || c == u'S';
}

// The key columns of a line, as the apply compares them.
struct Cle {
  const char* colonne;
  int numero;
  // Compare and store the value without its surrounding blanks.
  bool rogne;
  bool videOuNul = false;  // an empty value also finds a Null
};
// The order is a contract: the update and the insert name these six columns first, in this order,
// and their values are bound by walking this table. The signatory must stay first, because
// ConventionExiste handles it apart and starts its loop at the second entry.
constexpr Cle kCle[] = {{"identsignataire", 6, false},   {"conventiongroupee", 8, false},
                        {"typeconvention", 9, true},     {"criteresecondaire", 10, false},
                        {"typeaccord", 11, false},       {"numcontrat", 12, false, true}};

QString ValeurCle(const LigneConventionCSV& l, const Cle& k) {
  return k.rogne ? l.col(k.numero).trimmed() : l.col(k.numero);
}

}  // namespace

LectureConventions LireConventionsCSV(ContexteApplication& ctx, const CartesRegles& cartes, QString& fichier,
                                      const ChoixFichier& choisir) {
  LectureConventions r;
  const QString chemin = detail::FichierALire(fichier, choisir, QStringLiteral("conv*.*"));
  // No path leaves `lu` false, which tells the caller to keep what it already has.
  if (chemin.isEmpty()) return r;
  const QStringList lignes = detail::LireLignesAnsi(chemin);
  r.lu = true;
  const detail::ProfilPraticien ps = detail::LireProfilPraticien(cartes.cps, ctx.parametres.modecentresante);
  std::optional<bool> agrement;  // asked at the first line that needs it
  for (int i = 0; i < lignes.size(); ++i) {
    QString ligne = lignes.at(i);
    if (ligne.isEmpty()) continue;
    if (!DebutDeLigneCMSI(ligne)) {
      if (!agrement) agrement = detail::EstBaseAgrement(ctx, QStringLiteral("conventions"));
      // A line without an action letter starts directly at the signatory. The prefix supplies
      // action C in column 1 and leaves columns 2 to 5 empty, so the line's own first field lands
      // in column 6.
      if (*agrement) ligne.prepend(QStringLiteral("C;;;;;"));
    }
    if (ligne.left(4) == QLatin1String("\"cod")) continue;
    int separateurs = 0;
    const QStringList champs = detail::Champs(ligne, 22, &separateurs);
    if (separateurs < 6) {
      ++r.malformees;
      continue;
    }
    // An empty category or speciality on the line applies to everybody. The category column may
    // hold several, hence `contains`, while the speciality must be equal. With an unknown
    // practitioner neither filter applies.
    if (ps.connu && !champs[1].isEmpty() && !champs[1].contains(ps.categorie)) continue;
    if (ps.connu && !champs[2].isEmpty() && champs[2] != ps.specialite) continue;
    LigneConventionCSV l;
    l.ligneFichier = i + 1;
    // `champs` counts from 0 and the columns from 1, so champs[5] becomes c[6], the signatory;
    // c[0] stays unused.
    for (int n = 1; n <= 22; ++n) l.c[static_cast<std::size_t>(n)] = champs[n - 1];
    // These repairs come before the deletion look-up and the display, because columns 6, 9 and 10
    // belong to the key: an unrepaired value would search for another record.
    if (l.c[6] == QLatin1String("50510000")) l.c[6] = QStringLiteral("050510000");
    if (l.c[9] == QLatin1String("RO")) l.c[10] = CompleterZeros(l.c[10], 9);
    l.c[21] = Hote(l.c[21]);
    if (l.c[1] == QLatin1String("S")) {
      // A deletion is listed only when there is something to delete. A failed search counts as not
      // found, so one bad line does not stop the reading.
      bool existe = false;
      try {
        existe = ConventionExiste(ctx, cartes, l);
      } catch (const Erreur& e) {
        // The line is not shown; the reason stays in the event log.
        EcrireJournal(ctx, QStringLiteral("Ligne %1 du fichier %2 : recherche de la convention à supprimer impossible : %3")
                               .arg(i + 1)
                               .arg(chemin, e.description()));
      }
      if (!existe) continue;
    }
    r.lignes.append(l);
    LigneImport li;
    li.numero = static_cast<int>(r.lignes.size());
    li.colonnes = {TexteAction(l.c[1]), l.c[6], l.c[10], l.c[7], l.c[13], l.c[9]};
    r.liste.append(li);
  }
  if (r.malformees > 0)
    EcrireJournal(ctx, QStringLiteral("Fichier de conventions %1 : %2 ligne(s) de moins de six champs ignorée(s)")
                           .arg(chemin)
                           .arg(r.malformees));
  return r;
}

bool ConventionExiste(ContexteApplication& ctx, const CartesRegles& cartes, const LigneConventionCSV& l) {
  const std::optional<int> specialite = SpecialiteCourante(cartes.cps);
  if (!specialite || !ctx.bases) return false;
  // The speciality is compared here: the engine then searches by the signatory's index.
  QString sql = QStringLiteral("select specialite from mutuelles4 where identsignataire = ?");
  QVariantList valeurs{l.col(6)};
  // An empty key value adds no condition and so widens the search. The signatory is the exception:
  // it is in the query from the start, even when empty.
  for (std::size_t k = 1; k < std::size(kCle); ++k) {
    const QString v = ValeurCle(l, kCle[k]);
    if (v.isEmpty()) continue;
    sql += QStringLiteral(" and %1 = ?").arg(QLatin1String(kCle[k].colonne));
    valeurs << v;
  }
  QSqlQuery q = ctx.bases->executer(sql, detail::TextesNonNuls(valeurs));
  while (q.next())
    if (!q.value(0).isNull() && q.value(0).toInt() == *specialite) return true;
  return false;
}

void MajConventionsCSV(ContexteApplication& ctx, const CartesRegles& cartes, const QList<LigneConventionCSV>& lignes,
                       const QList<LigneImport>& liste) {
  if (!ctx.bases) throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("La base de facturation n'est pas ouverte."));
  data::BasesDonnees& b = *ctx.bases;
  // Chooses the scope of the whole update: with a valid card, the rows of its speciality; without
  // one, the rows whose speciality is Null.
  const bool carte = cartes.codeporteurvalide;
  std::optional<int> specialite;
  if (carte) {
    // Settled before the transaction opens, since the code inside dereferences `specialite`
    // whenever there is a card.
    specialite = SpecialiteCourante(cartes.cps);
    if (!specialite)
      throw Erreur(numeros::IndiceHorsLimites,
                   QStringLiteral("La situation de facturation en cours ne donne pas de spécialité : la table des "
                                  "conventions n'a pas été mise à jour."));
  }
  // Points to the row being written, for the error message. It lives outside the try block so that
  // the handler can still read it.
  const LigneConventionCSV* enCours = nullptr;
  try {
    b.enTransaction(
        [&] {
          enCours = nullptr;
          if (!carte && !b.executer(QStringLiteral("select 1 from mutuelles4 limit 1")).next()) {
            const ContratsSpeciaux& speciaux = ctx.services.regles.contratsSpeciaux;
            if (!speciaux)
              throw Erreur(numeros::IndiceHorsLimites,
                           QStringLiteral("Les contrats particuliers (CMU, AME...) ne peuvent pas être écrits dans "
                                          "cette version."));
            speciaux(b);
            // The scope without a card is a Null speciality, so rows left at 0 would not be found
            // by the searches below.
            b.executer(QStringLiteral("update mutuelles4 set specialite = null where specialite = 0"));
          }
          for (const LigneImport& li : liste) {
            if (!li.cochee) continue;
            // Row numbers start at 1. An unknown one raises an error, which abandons the whole
            // update instead of skipping the line.
            if (li.numero < 1 || li.numero > lignes.size())
              throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("Ligne d'import %1 inconnue.").arg(li.numero));
            const LigneConventionCSV& l = lignes.at(li.numero - 1);
            enCours = &l;
            // The key is exact: an empty value finds only a stored empty
            // text, never a Null, but for the contract number, where both
            // match. The scope is checked here rather than in the query, so
            // that the engine searches by the signatory's index and not by
            // the speciality's.
            QString sql = QStringLiteral("select numero, specialite from mutuelles4 where 1 = 1");
            QVariantList valeurs;
            for (const Cle& k : kCle) {
              const QString v = ValeurCle(l, k);
              const QLatin1String col(k.colonne);
              if (v.isEmpty() && k.videOuNul) {
                sql += QStringLiteral(" and (%1 = '' or %1 is null)").arg(col);
              } else {
                sql += QStringLiteral(" and %1 = ?").arg(col);
                valeurs << v;
              }
            }
            sql += QStringLiteral(" order by numero");
            // A null QString would be bound as SQL Null, which `=` never matches, so the values go
            // through TextesNonNuls first.
            QSqlQuery& q = b.executerPreparee(sql, detail::TextesNonNuls(valeurs));
            bool trouve = false;
            // Stops on the first row in scope, which leaves the query positioned on it. If several
            // rows share the key, the one with the lowest `numero` is changed and the others stay.
            while (!trouve && q.next()) {
              const QVariant s = q.value(1);
              // Null is tested apart because toInt() turns it into 0, which could pass for a
              // speciality.
              trouve = carte ? !s.isNull() && s.toInt() == *specialite : s.isNull();
            }
            // Copied before finish(), after which the query no longer gives values.
            const QVariant numero = trouve ? q.value(0) : QVariant();
            q.finish();
            const bool suppression = l.col(1) == QLatin1String("S");
            // A listed deletion can still find nothing here, as this key is exact where
            // ConventionExiste let empty values match anything.
            if (!trouve && suppression) continue;
            if (trouve && suppression) {
              b.executerPreparee(QStringLiteral("delete from mutuelles4 where numero = ?"), {numero});
              continue;
            }
            // Unless column 15 holds exactly one character, aiguillageSTS is left out of the
            // statement: an update keeps the stored value and an insert takes the column's
            // default.
            const bool aiguillage = l.col(15).size() == 1;
            // The sense is reversed: "O" or "1" in column 14 stores "N", and anything else, empty
            // included, stores "O".
            const QString activation =
                l.col(14) == QLatin1String("O") || l.col(14) == QLatin1String("1") ? QStringLiteral("N") : QStringLiteral("O");
            const QString attestation = l.col(16) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            // Key columns first, in kCle's order, then the others.
            QVariantList v;
            for (const Cle& k : kCle) v << ValeurCle(l, k);
            // Must follow the column order of both statements below. The empty QString stands at
            // mutnumcorresp, and column 19 comes last because it goes to `oper`.
            v << l.col(7) << l.col(13) << activation << attestation << l.col(17) << l.col(18) << l.col(20)
              << l.col(21) << l.col(22) << QString() << l.col(19);
            // Placed straight after `oper`, where both statements insert the optional column;
            // `numero` or the speciality has to follow it.
            if (aiguillage) v << l.col(15);
            if (trouve) {
              v << numero;
              // An existing typecontrat is kept and a Null one becomes 0, the value an insert
              // gives. The speciality is not touched, the row having been chosen by it.
              b.executerPreparee(
                  QStringLiteral("update mutuelles4 set identsignataire = ?, conventiongroupee = ?, typeconvention = ?, "
                                 "criteresecondaire = ?, typeaccord = ?, numcontrat = ?, libellesignataire = ?, "
                                 "libelleorganisme = ?, activationsts = ?, attestationpapier = ?, dreannul = ?, "
                                 "dremodif = ?, Routage = ?, hote = ?, domaine = ?, mutnumcorresp = ?, oper = ?%1, "
                                 "typecontrat = coalesce(typecontrat, 0) where numero = ?")
                      .arg(aiguillage ? QStringLiteral(", aiguillageSTS = ?") : QString()),
                  detail::TextesNonNuls(v));
            } else {
              // Without a card a typed Null is bound, so the next import without a card finds this
              // row again.
              v << (carte ? QVariant(*specialite) : QVariant(QMetaType::fromType<int>()));
              b.executerPreparee(
                  QStringLiteral("insert into mutuelles4 (identsignataire, conventiongroupee, typeconvention, "
                                 "criteresecondaire, typeaccord, numcontrat, libellesignataire, libelleorganisme, "
                                 "activationsts, attestationpapier, dreannul, dremodif, Routage, hote, domaine, "
                                 "mutnumcorresp, oper%1, specialite, typecontrat) values (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?%2, ?, 0)")
                      .arg(aiguillage ? QStringLiteral(", aiguillageSTS") : QString(),
                           aiguillage ? QStringLiteral(", ?") : QString()),
                  detail::TextesNonNuls(v));
            }
          }
          enCours = nullptr;
        },
        {QStringLiteral("facturation")});
  } catch (const Erreur& e) {
    // Names the line of the file and not the row number, since skipped lines make the two differ.
    // The original error number is kept for the caller.
    const QString ou = enCours ? QStringLiteral("à la ligne %1 du fichier (signataire %2)")
                                     .arg(enCours->ligneFichier)
                                     .arg(enCours->col(6))
                               : QStringLiteral("avant la première ligne");
    throw Erreur(e.numero(), QStringLiteral("La mise à jour de la table des conventions a échoué %1 : %2\r\nAucune "
                                            "modification n'a été enregistrée.")
                                 .arg(ou, e.description()));
  }
}

}  // namespace velorand::rules::complementaires
