/*
 * Two separate maintenance jobs on the practice's own act prices. The first reads the distinct
 * acts of saisie_actesE, passes each through a fixed replacement table, shows what would change,
 * optionally writes a report, and then corrects or deletes the rows if the user agrees. The same
 * correction function serves both the preview and the writing pass, so what is announced is what
 * is applied. The second job recomputes the B acts of the current practitioner's speciality from
 * the tnb coefficients and the price of B. Both need an open billing base and write inside one
 * transaction.
 */
#include "settings/refupdate/tarifs_personnels.h"

#include "common/contexte.h"
#include "common/bureau.h"
#include "common/fichiers.h"
#include "common/montant.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "settings/tarifs/periodes.h"
#include "settings/titre_parametres.h"

#include <QDir>
#include <QUrl>

namespace velorand::settings::refupdate {

// First text: the code to replace, in capitals; second text: its replacement, empty when the code
// is simply dropped. No replacement is itself a first text, so an act already corrected goes
// through again unchanged; keep this true when adding a pair. The array size must follow the
// number of pairs, since missing ones would be filled with null pointers.
const std::array<std::pair<const char*, const char*>, 45> kCodesRemplaces = {{
    {"MTO", ""},   {"MTN", ""},    {"MTD", ""},   {"MTU", ""},   {"MTH", ""},   {"MTR", ""},   {"HCS", ""},
    {"LC", "C"},   {"LCC", "KCC"}, {"LCM", "SCM"}, {"LCS", "CS"}, {"LDD", "MDD"}, {"LDE", "MDE"}, {"LDI", "MDI"},
    {"LDN", "MDN"}, {"LES", "SES"}, {"LFA", "KFA"}, {"LFB", "KFB"}, {"LFD", "KFD"}, {"LFH", "STH"}, {"LHR", "THR"},
    {"LID", "ID"}, {"LK", "K"},    {"LKE", "KE"}, {"LKC", "KC"}, {"LMD", "MD"}, {"LMN", "MM"}, {"LMO", "KMO"},
    {"LNP", "CNP"}, {"LP", "P"},   {"LPC", "MPC"}, {"LRA", "PRA"}, {"LRO", "PRO"}, {"LRT", "ORT"}, {"LSC", "CSC"},
    {"LST", "CST"}, {"LTC", "MTC"}, {"LTH", "KTH"}, {"LV", "V"},   {"LVA", "VA"}, {"LVP", "VNP"}, {"LVS", "VS"},
    {"LZ", "Z"},   {"LZM", "ZM"}, {"LZN", "ZN"},
}};

namespace {

// Returns null when the code is not in the table, and an empty text when it is there but must
// disappear; callers have to tell the two apart. The comparison is case-sensitive, so the code
// must arrive in capitals and trimmed.
const char* remplacant(const QString& code) {
  for (const auto& [ancien, nouveau] : kCodesRemplaces)
    if (code == QLatin1String(ancien)) return nouveau;
  return nullptr;
}

const QString kCrLf = QStringLiteral("\r\n");

QString texteAttention() {
  return QStringLiteral(
      "ATTENTION : la correction automatique ne peut pas \r\ntraiter tous les cas de figures : il est recommandé de "
      "\r\nvérifier manuellement lors de la saisie des prochaines\r\nfeuilles de soins que le résultat obtenu est "
      "correct (à \r\nl'aide de la fenêtre 'Saisie détaillée').\r\n\r\n");
}

QString texteEntete() {
  return QStringLiteral(
      "Le nouveau Cahier des Charges SESAM-Vitale n'autorise plus les actes \r\nde parcours de soins MTO, MTN, MTD, "
      "MTU, MTH, MTR, HCS ni les actes \r\nen L (LC, LCS, LK, ...).\r\n\r\nL'indicateur de Parcours de Soins doit "
      "maintenant, s'il est nécessaire, \r\nêtre indiqué directement sur l'écran principal de Velorand.\r\n\r\nLes "
      "actes personnels suivants, détectés dans votre configuration,\r\nne sont donc plus valides et doivent être "
      "corrigés :\r\n\r\n");
}

// A Null column read as the empty text, bound as that text and not as Null.
QString texte(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

// One distinct combination of the four values that later serve as the key for the update or
// delete; it may stand for several rows. Nulls have already become empty texts and the coefficient
// flag a plain yes or no.
struct ActeLu {
  QString saisi, acte, equiv;
  bool coef;
};

}  // namespace

// Returns an empty text when nothing has to change, "<DELETE>" when no code is left, otherwise the
// corrected act; a line is added to lignes only in the last two cases. For example "MTO+LCC" gives
// "KCC", "MTO+MTN" gives "<DELETE>" and "C+K" gives an empty text.
QString CorrectionActePersonnel(const QString& acteSaisi, const QString& acte, bool coefAutorise, QStringList& lignes) {
  const QString saisi = acteSaisi.toUpper(), texte = acte.toUpper();
  // Code by code between the "+": a plain text replacement pair after pair
  // would turn C+LCC into C+CC (the "+LC" of an earlier pair) instead of C+KCC.
  const QStringList codes = texte.trimmed().split(u'+');
  bool concerne = false;
  QStringList restes;
  for (const QString& c : codes) {
    const char* n = remplacant(c.trimmed());
    if (n) {
      concerne = true;
      if (*n) restes << QString::fromLatin1(n);
    } else {
      // An unaffected code goes back untrimmed, so the spacing around it survives in the corrected
      // act.
      restes << c;
    }
  }
  // An empty act also leaves here: it splits into one empty code that the table does not hold, so
  // it is not taken for an act to delete.
  if (!concerne) return {};
  const QString s = restes.join(u'+');
  if (s.trimmed().isEmpty()) {
    lignes << (coefAutorise ? QStringLiteral("L'acte %1 n'existe plus et doit être supprimé").arg(saisi)
                            : QStringLiteral("L'acte %1 (%2) doit être supprimé").arg(saisi, texte));
    return QStringLiteral("<DELETE>");
  }
  lignes << QStringLiteral("L'acte %1 (%2) doit être corrigé en %3").arg(saisi, texte, s);
  return s;
}

void VerifierTarifsPersonnels(ContexteApplication& ctx, const QString& dossier) {
  if (!ctx.bases) throw Erreur(91, QStringLiteral("La base de facturation n'est pas ouverte."));
  data::BasesDonnees& b = *ctx.bases;
  Dialogues& d = ctx.dialogues;
  QList<ActeLu> actes;
  {
    // The block releases the query before the dialogs and the transaction start. Any non-zero
    // coef_autorise reads as 1 and null as 0, so rows differing only in that respect merge into
    // one entry.
    QSqlQuery q = b.executer(QStringLiteral(
        "select distinct acte_saisi, acte, acte_equiv, case when coalesce(coef_autorise, 0) <> 0 then 1 else 0 end "
        "as coef from saisie_actesE order by coef desc, acte_saisi, acte"));
    while (q.next())
      actes << ActeLu{texte(q.value(0)), texte(q.value(1)), texte(q.value(2)), q.value(3).toInt() != 0};
  }
  if (actes.isEmpty()) {
    d.message(kTitre, QStringLiteral("Aucune correction n'est nécessaire dans\r\nvos tarifs personnels Velorand."),
              Dialogues::Icone::Information);
    return;
  }
  QStringList lignes;
  // Preview pass: only the lines are wanted, the returned text is ignored and nothing is written.
  for (const ActeLu& a : actes) CorrectionActePersonnel(a.saisi, a.acte, a.coef, lignes);
  if (lignes.isEmpty()) {
    d.message(kTitre, QStringLiteral("Aucune correction n'est nécessaire dans\r\nles tarifs personnels Velorand."),
              Dialogues::Icone::Information);
    return;
  }
  QString liste;
  // The dialog shows at most five lines; with 7 corrections it lists 5 and adds "(+ 2
  // correction(s))". The report written below carries them all.
  for (int i = 0; i < std::min<qsizetype>(5, lignes.size()); ++i) liste += QStringLiteral("- ") + lignes[i] + kCrLf;
  if (lignes.size() > 5)
    liste += QStringLiteral("-  ...    (+ %1 correction(s))").arg(lignes.size() - 5) + kCrLf;
  const QString question = kCrLf + QStringLiteral("Désirez-vous visualiser la liste de ces actes dans le bloc-notes "
                                                  "de façon \r\nà l'imprimer ou l'enregistrer (Recommandé) ?") + kCrLf;
  // Answering no only skips the report; the automatic correction is still offered afterwards.
  if (d.message(kTitre, texteEntete() + liste + question, Dialogues::Icone::Information, Dialogues::Boutons::OuiNon) ==
      Dialogues::Oui) {
    QString rapport = texteEntete();
    for (const QString& l : lignes) rapport += QStringLiteral("- ") + l + kCrLf;
    rapport += kCrLf + kCrLf + texteAttention() + kCrLf;
    const QString chemin = QDir(dossier).filePath(kRapportCorrections);
    try {
      EcrireFichierPourAutres(chemin, versAnsi(rapport));
    } catch (const Erreur&) {
      d.message(kTitre, QStringLiteral("Impossible d'écrire le fichier ") + QDir::toNativeSeparators(chemin),
                Dialogues::Icone::Critique);
      // A report that cannot be written ends the run here, before any correction is offered.
      return;
    }
    if (ctx.bureau) ctx.bureau->OuvrirUrl(QUrl::fromLocalFile(chemin));
  }
  if (d.message(kTitre,
                QStringLiteral("Voulez-vous effectuer une correction automatique\r\nde vos tarifs personnels "
                               "(Recommandé) ?\r\n\r\nSi vous répondez non à cette question, \r\nvous devrez effectuer "
                               "manuellement l'ensemble\r\ndes modifications nécessaires.\r\n\r\n") +
                    texteAttention(),
                Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  int corriges = 0;
  // Must mirror the normalisation of the select above: a null acte was read as an empty text and a
  // flag of -1 as 1, so a bare comparison with the stored columns would miss those rows.
  const QString condition = QStringLiteral(
      "acte_saisi = ? and coalesce(acte, '') = ? and coalesce(acte_equiv, '') = ? and "
      "(case when coalesce(coef_autorise, 0) <> 0 then 1 else 0 end) = ?");
  try {
    b.enTransaction([&] {
      corriges = 0;
      // Receives the lines of this second pass, which were already shown to the user.
      QStringList ignorees;
      for (const ActeLu& a : actes) {
        const QString r = CorrectionActePersonnel(a.saisi, a.acte, a.coef, ignorees);
        if (r.isEmpty()) continue;
        // The key holds the values as read, not the capitals used for the correction, so an act
        // stored in lower case is still found.
        const QVariantList cle{a.saisi, a.acte, a.equiv, a.coef ? 1 : 0};
        if (r == QLatin1String("<DELETE>")) {
          b.executer(QStringLiteral("delete from saisie_actesE where ") + condition, cle);
        } else {
          // Binding order follows the statement: the two new values first, then the four of the
          // key. acte_equiv takes the corrected act too, whatever it held before.
          QVariantList v{r, r};
          v << cle;
          b.executer(QStringLiteral("update saisie_actesE set acte = ?, acte_equiv = ? where ") + condition, v);
        }
        // Counts combinations, not rows: several rows sharing the same key add one.
        ++corriges;
      }
    }, {QStringLiteral("facturation")});
  } catch (const Erreur& e) {
    d.message(kTitre,
              QStringLiteral("La correction des tarifs personnels a échoué ; rien n'a été modifié.\r\n") + e.description(),
              Dialogues::Icone::Critique);
    return;
  }
  d.message(kTitre, QStringLiteral("Mise à jour terminée : \r\n%1 tarif(s) personnel(s) ont été corrigés.").arg(corriges),
            Dialogues::Icone::Information);
}

// Creates or reprices one act per tnb code, for the current speciality only. Missing prerequisites
// end in a message with nothing written; an Erreur raised by the base is not caught here and
// reaches the caller.
void MajTarifsBiologie(ContexteApplication& ctx) {
  if (!ctx.bases) throw Erreur(91, QStringLiteral("La base de facturation n'est pas ouverte."));
  data::BasesDonnees& b = *ctx.bases;
  const QString titre = QStringLiteral("Velorand");
  const DonneesCPS& cps = ctx.cartes.cps;
  bool ok = false;
  int specialite = 0;
  // Index 0 is not accepted as a current situation, and the size tests come before the access to
  // field 13. If any of them fails, or the field is not a number, ok stays false.
  if (cps.situec >= 1 && cps.situec < cps.situcps.size() && cps.situcps[cps.situec].champ.size() > 13)
    specialite = DonneesCPS::champ(cps.situcps[cps.situec], 13).trimmed().toInt(&ok);
  if (!ok) {
    ctx.dialogues.message(titre, QStringLiteral("Aucun praticien en cours : la spécialité n'est pas connue."),
                          Dialogues::Icone::Exclamation);
    return;
  }
  const QString table = tarifs::NomTableTarifs("saisie_actes", ctx.parametres.suffixeeuro);
  // Going through an integer drops leading zeros: a field of "05" is looked up and stored as "5".
  const QString codeSpecialite = QString::number(specialite);
  std::optional<double> prixB;
  // The price of B is this speciality's (else the common row's): the first
  // row of any speciality would price one practice's acts at another's rate.
  {
    // Rows without a price are filtered out before the sort, so a speciality row whose price is
    // null gives way to the 'ALL' row.
    QSqlQuery q = b.executer(QStringLiteral("select prix_acte from %1 where acte_saisi = 'B' and "
                                            "(specialite = ? or specialite = 'ALL') and prix_acte is not null "
                                            "order by case when specialite = 'ALL' then 1 else 0 end")
                                 .arg(table),
                             {codeSpecialite});
    if (q.next()) prixB = q.value(0).toDouble();
  }
  if (!prixB) {
    ctx.dialogues.message(titre, QStringLiteral("On ne connait pas le tarif de base de la prestation B"));
    return;
  }
  QList<std::pair<qint64, double>> tnb;
  {
    QSqlQuery q = b.executer(QStringLiteral("select code, coefficientb from tnb where coefficientb is not null order by code"));
    while (q.next()) tnb.append({q.value(0).toLongLong(), q.value(1).toDouble()});
  }
  if (tnb.isEmpty()) {
    ctx.dialogues.message(titre, QStringLiteral("La table nationale de biologie est vide ... faire d'abord une mise à jour"));
    return;
  }
  // The product is made in decimal and rounded before it becomes a double: a coefficient of 70 at
  // 0.27 gives 18.90.
  const Decimal prix = Decimal::DepuisDouble(*prixB);
  b.enTransaction([&] {
    for (const auto& [code, coef] : tnb) {
      // Padded to at least four digits: code 126 becomes "B0126", while a five-digit code keeps
      // its full length.
      const QString acte = QStringLiteral("B%1").arg(code, 4, 10, QLatin1Char('0'));
      // A price is kept in cents, as the act entry bills it.
      const double montant = Montant::ArrondiMontant(Decimal::DepuisDouble(coef) * prix).versDouble();
      // Looks at this speciality's row alone; an 'ALL' row for the same act is neither changed nor
      // counted as existing, and a specific row is added beside it.
      QSqlQuery q = b.executer(QStringLiteral("select prix_acte from %1 where specialite = ? and acte_saisi = ?").arg(table),
                               {codeSpecialite, acte});
      if (!q.next()) {
        b.executer(QStringLiteral("insert into %1 (specialite, acte_saisi, prix_acte, acte, acte_equiv, coef_autorise) "
                                  "values (?, ?, ?, 'B', 'B', -1)")
                       .arg(table),
                   {codeSpecialite, acte, montant});
      } else if (q.value(0).isNull() || q.value(0).toDouble() != montant) {
        // Only the price is touched, so an existing row keeps its acte, acte_equiv and coefficient
        // flag; a row already at the right price is not written.
        b.executer(QStringLiteral("update %1 set prix_acte = ? where specialite = ? and acte_saisi = ?").arg(table),
                   {montant, codeSpecialite, acte});
      }
    }
  }, {QStringLiteral("facturation")});
}

}  // namespace velorand::settings::refupdate
