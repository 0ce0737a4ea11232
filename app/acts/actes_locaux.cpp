/*
 * Reads the acts the program keeps locally, records what a practitioner bills and how his CCAM
 * entry is set up, and checks or completes typed CCAM text. The four act lookups share one read,
 * LireActeCCAMLocal, and answer with an empty, zero or false value when the bases are closed or
 * the row is absent. The two writes run as units of work on the ccam base and first look for an
 * existing row to decide between changing and adding. The settings write turns an Erreur into a
 * log entry and false; elsewhere here an Erreur goes up to the caller.
 */
#include "acts/actes_locaux.h"

#include "acts/lookups_srt.h"
#include "acts/recherche_ccam.h"
#include "acts/personnels/tables_praticien.h"
#include "sheet/etat_feuille.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "data/bases.h"
#include "data/motif.h"

#include <QSet>
#include <optional>
#include <QSqlQuery>

namespace velorand::acts {

Montant CCAM_PrixUnitaireActe(ContexteApplication& ctx, const QString& code) {
  if (!ctx.bases) return Montant();
  const auto acte = LireActeCCAMLocal(*ctx.bases, code);
  // A row without a price has none: 0.
  return acte && acte->prix ? *acte->prix : Montant();
}

QString CCAM_LibelleActe(ContexteApplication& ctx, const QString& code) {
  // Closed bases become the same empty optional as a missing row, so a single test below covers
  // both.
  const auto acte = ctx.bases ? LireActeCCAMLocal(*ctx.bases, code) : std::nullopt;
  return acte ? acte->libelle : QString();
}

QString CCAM_CodeRegroupementActe(ContexteApplication& ctx, const QString& code) {
  const auto acte = ctx.bases ? LireActeCCAMLocal(*ctx.bases, code) : std::nullopt;
  return acte ? acte->regroupement : QString();
}

bool CCAM_ActeExisteLocal(ContexteApplication& ctx, const QString& code) {
  return ctx.bases && LireActeCCAMLocal(*ctx.bases, code).has_value();
}

void CCAM_MemoriserActePraticien(ContexteApplication& ctx, qint32 idps, const QString& code, Montant montant,
                                 const QString& activite, const QString& phase) {
  // Tested before the labels are asked, so an amount that will not be stored costs no SRT
  // question.
  if (montant <= Montant() || !ctx.bases) return;
  // The labels of a new row, asked before the unit of work opens.
  const QString court = CCAM_LibelleSRT(ctx, false, code);
  const QString libelleLong = CCAM_LibelleSRT(ctx, true, code);
  data::BasesDonnees& b = *ctx.bases;
  b.enTransaction(
      [&] {
        // The amount belongs to the key: the same act billed at 25.00 and then at 30.00 makes two
        // rows, each counting its own uses. A row that is found only gains one in frequence.
        if (auto present = TrouverActePraticien(b, {idps, code, montant, activite, phase})) {
          ++present->frequence;
          ModifierActePraticien(b, *present);
          return;
        }
        AjouterActePraticien(b, {0, idps, code, activite, phase, court, libelleLong, montant, false, 1});
      },
      {QStringLiteral("ccam")});
}

QString CCAM_MontantTexte(Montant montant) { return montant.valeur().reduit().texte(); }

bool CCAM_VerifierNumerosDents(const QString& texte) {
  // Past the end this gives an empty string instead of reading out of range, which lets a short
  // text run through all 16 slots.
  auto car = [&texte](int i) { return i < texte.size() ? QString(texte.at(i)) : QString(); };
  // The empty string is a member so that the slot of the last number, which no separator follows,
  // is accepted.
  static const QSet<QString> separateurs{QStringLiteral(","), QStringLiteral(";"), QStringLiteral("+"),
                                         QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("/"), QString()};
  QSet<QString> vus;
  // Slot j takes its digits at 3j and 3j+1 and its separator at 3j+2. "11,12" fills slots 0 and 1
  // and leaves the others empty; "11,12,11" is refused at j = 2 as a repeat. An empty text is
  // valid.
  for (int j = 0; j < 16; ++j) {
    const QString c1 = car(3 * j), c2 = car(3 * j + 1), sep = car(3 * j + 2);
    // One-character strings compare by character code, so a blank falls below "0" and a letter
    // above "8": both are refused without a separate digit test.
    if (!c1.isEmpty() && (c1 < QLatin1String("0") || c1 > QLatin1String("8"))) return false;
    if (!c2.isEmpty() && (c2 < QLatin1String("1") || c2 > QLatin1String("8"))) return false;
    // An unused slot must not enter the set, or the second one would be taken for a repeated
    // number.
    if (!c1.isEmpty() || !c2.isEmpty()) {
      const QString numero = c1 + c2;
      if (vus.contains(numero)) return false;
      vus.insert(numero);
    }
    if (!separateurs.contains(sep)) return false;
  }
  return true;
}

bool CCAM_EnregistrerInfosPraticien(ContexteApplication& ctx, const InfosPraticienCCAM& infos, bool conserverExistant,
                                    bool ignorerMemePraticien) {
  if (ignorerMemePraticien && infos.idps == ctx.actes.idpsInfosPraticien) return false;
  // Set before the write, so a call that fails or leaves the existing row alone still counts as
  // the last call for this practitioner.
  ctx.actes.idpsInfosPraticien = infos.idps;
  // Trimming serves only the blank test: a value that is not blank is stored as given.
  const QString activite = infos.defautactivite.trimmed().isEmpty() ? QStringLiteral("1") : infos.defautactivite;
  const QString phase = infos.defautphase.trimmed().isEmpty() ? QStringLiteral("0") : infos.defautphase;
  // The order is that of the placeholders in both statements below, with IdPS appended last. A new
  // column has to go to the same place in this list, the update and the insert.
  const QVariantList valeurs{infos.nomprenom,
                             infos.specialite,
                             sheet::Fixe(infos.codeconvention, 1),
                             sheet::Fixe(infos.identps, 8),
                             sheet::Fixe(infos.cleidentps, 1),
                             sheet::Fixe(infos.caisse, 3),
                             infos.optionpardefaut,
                             infos.cadrerecherche,
                             infos.nombreminimumlettres,
                             activite,
                             phase};
  try {
    // Thrown inside the try so that closed bases are logged and answered like a database failure.
    if (!ctx.bases) throw Erreur(3024, QStringLiteral("La base CCAM n'est pas ouverte."));
    data::BasesDonnees& b = *ctx.bases;
    b.enTransaction(
        [&] {
          QSqlQuery q = b.executer(QStringLiteral("select IdPS from CCAM_InfosPraticien where IdPS = ?"), {infos.idps});
          const bool present = q.next();
          // Releases the select before the same connection writes to the table.
          q.finish();
          // Leaves the lambda only: the function still answers true when the existing row is kept.
          if (present && conserverExistant) return;
          if (present) {
            b.executer(QStringLiteral("update CCAM_InfosPraticien set NomPrenom = ?, specialite = ?, codeconvention = ?, "
                                      "identps = ?, cleidentps = ?, CaisseExecutant = ?, OptionParDefaut = ?, "
                                      "CadreRecherche = ?, NombreMinimumLettres = ?, DefautActivite = ?, "
                                      "DefautPhase = ? where IdPS = ?"),
                       valeurs + QVariantList{infos.idps});
          } else {
            b.executer(QStringLiteral("insert into CCAM_InfosPraticien (NomPrenom, specialite, codeconvention, identps, "
                                      "cleidentps, CaisseExecutant, OptionParDefaut, CadreRecherche, "
                                      "NombreMinimumLettres, DefautActivite, DefautPhase, IdPS) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       valeurs + QVariantList{infos.idps});
          }
        },
        {QStringLiteral("ccam")});
  } catch (const Erreur& e) {
    EcrireJournal(ctx, TexteErreur(QStringLiteral("CCAM_EnregistrerInfosPraticien"), e.numero(), e.description()));
    return false;
  }
  return true;
}

QStringList CCAM_ChargerMotsCles(ContexteApplication& ctx, const QString& texte) {
  QStringList mots;
  if (texte.isEmpty() || !ctx.bases) return mots;
  // Sorted: the LIKE goes through no index, whose order it once gave. The
  // typed text is a pattern, as in the search window.
  const QString motif = MotifCCAM(texte) + u'%';
  QString condition = QStringLiteral("upper(mc) like upper(?) escape '\\'");
  QVariantList valeurs{motif};
  // On SQLite the column's comparison keeps LIKE from the index: the
  // pattern's literal ASCII start also goes as a range of it.
  data::MotifLike debut;
  // Stops at the first character that is not plain text for LIKE: the pattern "dent%" gives the
  // prefix "dent", "hépa%" only "h".
  for (const QChar c : motif) {
    if (c == u'%' || c == u'_' || c == u'\\' || c.unicode() < 0x20 || c.unicode() > 0x7e) break;
    debut.prefixe += c;
  }
  QString bas, haut;
  // The range only narrows the rows read, and the LIKE still decides. Without usable bounds the
  // LIKE runs alone.
  if (ctx.bases->moteur() == data::Moteur::SQLite && debut.bornes(bas, haut)) {
    condition = QStringLiteral("mc >= ? and mc < ? and ") + condition;
    // The bounds come first because their placeholders were put in front of the LIKE.
    valeurs = {bas, haut, motif};
  }
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select mc from CCAM_MotsCles where ") + condition +
                                        QStringLiteral(" order by mc"),
                                    valeurs);
  while (q.next()) mots << q.value(0).toString().trimmed();
  return mots;
}

}  // namespace velorand::acts
