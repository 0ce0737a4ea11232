/*
 * Carries out the delete command on one invoice, which may mean printing, closing manual
 * processing, restoring, cancelling or deleting. The row's flags select the case, the user
 * confirms, and the writes of that case run in one transaction that reads the row again first
 * wherever an associated invoice is involved. Receipts are collected during the transaction and
 * leave the accounting file only after it. The result tells the caller whether rows were written,
 * even when a later step failed.
 */
#include "transmission/suppression_facture.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "invoice/stockage.h"
#include "invoice/paiements_facture.h"
#include "transmission/constantes.h"
#include "transmission/etats_lot.h"
#include "transmission/liste_fs.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::transmission {
namespace {

// The run-time error of a row that is not there ("no current record").
constexpr int AucunEnregistrement = 3021;

const QString Continuer = QStringLiteral("\r\n\r\nEtes-vous sûr de vouloir continuer ?");

// The part of a stockage_DES row that selects the case and finds the second invoice. A link field
// of 0 means there is no associated invoice.
struct Entete {
  qint32 code = 0;
  invoice::DrapeauxFacture d;
  qint32 nolot = 0;
  qint64 fseAssociee = 0, dreAssociee = 0, factTLA = 0;
  // The associated FSE when there is one, else the associated DRE.
  qint64 associee() const { return fseAssociee != 0 ? fseAssociee : dreAssociee; }
};

// Returns nullopt for a missing row, which suits an associated invoice that may be gone.
// EnteteExistante is the form for the invoice being handled, whose absence is an error.
std::optional<Entete> LireEntete(data::BasesDonnees& bd, qint64 code) {
  QSqlQuery q = bd.executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"), {code});
  if (!q.next()) return std::nullopt;
  const QSqlRecord r = q.record();
  Entete e;
  e.code = static_cast<qint32>(Entier(r, "SDES_CODE"));
  e.d = invoice::DrapeauxDe(r);
  e.nolot = static_cast<qint32>(Entier(r, "SDES_NO_LOT"));
  e.fseAssociee = Entier(r, "SDES_NO_FSE_ASSOCIEE");
  e.dreAssociee = Entier(r, "SDES_NO_DRE_ASSOCIEE");
  e.factTLA = Entier(r, "SDES_NO_FACT_TLA");
  return e;
}

Entete EnteteExistante(data::BasesDonnees& bd, qint64 code) {
  std::optional<Entete> e = LireEntete(bd, code);
  if (!e) throw Erreur(AucunEnregistrement, QStringLiteral("la facture N° %1 n'existe plus").arg(code));
  return *e;
}

// "la DRE N° n et sa FSE associée", "la FSE N° n et sa DRE associée" or "la facture N° n".
QString Designation(const Entete& e) {
  // The wording is deduced from the link: a row that points to an FSE is named as the DRE. Invoice
  // 12 with associated FSE 11 reads "la DRE N° 12 et sa FSE associée", and 11 itself is not shown.
  if (e.fseAssociee != 0) return QStringLiteral("la DRE N° %1 et sa FSE associée").arg(e.code);
  if (e.dreAssociee != 0) return QStringLiteral("la FSE N° %1 et sa DRE associée").arg(e.code);
  return QStringLiteral("la facture N° %1").arg(e.code);
}

// Only an explicit Yes counts; any other result of the box is a refusal.
bool Confirmer(ContexteApplication& ctx, const QString& texte) {
  return ctx.dialogues.message(kTitre, texte, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) ==
         Dialogues::Oui;
}

// The SET clause is pasted into the statement as text, so it must be a literal from this code and
// never user input. Only the number is bound. A number without a row updates nothing and raises no
// error, and flags are written as -1 for true and 0 for false.
void PoserDrapeaux(data::BasesDonnees& bd, qint64 code, const char* sql) {
  bd.executer(QStringLiteral("UPDATE stockage_DES SET %1 WHERE SDES_CODE = ?").arg(QLatin1String(sql)), {code});
}

// The link is off unless the setting is exactly 1; a missing entry reads as 0.
bool LienComptable(ContexteApplication& ctx) {
  return LireEntier(ctx.fichierinilocal, "general", "lienlb2035", 0) == 1;
}

// The payment and act rows of an invoice number, inside the open unit.
void SupprimerPaiementsEtActes(ContexteApplication& ctx, qint64 numero) {
  auto journal = [&ctx](const QString& ligne) { EcrireJournal(ctx, ligne); };
  SupprimerReglementsFSE(*ctx.bases, static_cast<qint32>(numero), journal);
  SupprimerActesFSE(*ctx.bases, static_cast<qint32>(numero), journal);
}

// An associated invoice that a deletion would take with it must be neither
// signed nor in a lot: the text of the refusal, or empty.
QString RefusSuppressionAssociee(const Entete& e, const std::optional<Entete>& a) {
  // Without an associated row there is nothing to protect, so an empty text is returned and the
  // deletion may go on.
  if (!a || (!a->d.signee && a->nolot == 0)) return {};
  // The lot is named before the signature: an associated invoice that is both signed and in a lot
  // is reported as "dans un lot".
  return QStringLiteral("La facture N° %1 ne peut pas être supprimée : sa facture associée N° %2 est %3.")
      .arg(e.code)
      .arg(a->code)
      .arg(a->nolot != 0 ? QStringLiteral("dans un lot") : QStringLiteral("signée"));
}

// A refusal addressed to the user, as opposed to a failure. Thrown inside a transaction body, it
// skips the remaining writes. It derives from Erreur, so its catch clause must stay ahead of the
// general one, or refusals would be journaled and shown as errors.
class Refus : public Erreur {
 public:
  explicit Refus(const QString& texte) : Erreur(0, texte) {}
};

}  // namespace

void ProposerImpressionTraitementManuel(ContexteApplication& ctx, qint32 numero, qint32 lot,
                                        const std::function<void(qint32 code)>& imprimer) {
  // Asks about one invoice, then checks that its row still exists before printing. Both the single
  // invoice and the lot below go through it.
  auto proposer = [&](qint32 n) {
    if (ctx.dialogues.message(kTitre,
                              QStringLiteral("Traitement manuel de la facture : \r\nVoulez-vous imprimer la facture N° ") +
                                  QString::number(n) + QStringLiteral(" ?"),
                              Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
      return;
    QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_CODE = ?"), {n});
    if (!q.next()) {
      ctx.dialogues.message(kTitre, QStringLiteral("ERREUR : Impossible de trouver la facture numéro %1").arg(n),
                            Dialogues::Icone::Exclamation);
      return;
    }
    // The print service is optional; when it is empty, a Yes prints nothing.
    if (imprimer) imprimer(n);
  };
  // A number of 0 or less skips its part. Invoice 12 with lot 0 gives one question, while invoice
  // 0 with a lot of three invoices gives up to four: one for the lot, then one for each invoice.
  if (numero > 0) proposer(numero);
  if (lot > 0 && ctx.dialogues.message(kTitre,
                                       QStringLiteral("Traitement manuel du lot : \r\nVoulez-vous imprimer le lot N° ") +
                                           QString::number(lot) + QStringLiteral(" ?"),
                                       Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui) {
    // The numbers are collected first, so the questions and the printing do not run in the middle
    // of reading the query.
    QList<qint32> factures;
    QSqlQuery q = ctx.bases->executer(
        QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE SDES_NO_LOT = ? ORDER BY SDES_CODE"), {lot});
    while (q.next()) factures << q.value(0).toInt();
    for (qint32 f : factures) proposer(f);
  }
}

IssueSuppression SupprimerFacture(ContexteApplication& ctx, std::optional<qint32> code,
                                  const ServicesSuppressionFacture& services) {
  data::BasesDonnees& bd = *ctx.bases;
  // Set only after enTransaction has returned, so a unit that throws is not counted as written.
  bool ecrit = false;
  const QStringList base{QStringLiteral("facturation")};
  // Receipts to take out of the accounting file once the unit is committed.
  QList<qint64> recettes;
  try {
    // An empty list takes the general error path: the journal line carries 0 as the number and the
    // result is Erreur.
    if (!code) throw Erreur(AucunEnregistrement, QStringLiteral("la liste ne contient aucune facture"));
    Entete e = EnteteExistante(bd, *code);

    // A refused invoice of an acknowledged lot becomes cancelled and to
    // process by hand before any question.
    if (RefuseeAMarquer(e.d, EtatLot(bd, e.nolot))) {
      // Committed in its own unit, so it stands even if the user then answers No; the result is
      // Modifiee in that case.
      bd.enTransaction([&] { PoserDrapeaux(bd, e.code, "SDES_ANNULEE = -1, SDES_ATRAITERMAN = -1"); }, base);
      ecrit = true;
      // The flags have just changed, and CasDe below must choose from the new ones.
      e = EnteteExistante(bd, e.code);
    }

    const QString texte = Designation(e);
    switch (CasDe(e.d)) {
      case CasFacture::ImprimerTraitee:
        ProposerImpressionTraitementManuel(ctx, e.code, 0, services.imprimerFacture);
        break;

      case CasFacture::TraitementManuel:
        // Printing is offered before the question about completion, and answering No there leaves
        // the row as it was, so the command can be run again later.
        ProposerImpressionTraitementManuel(ctx, e.code, 0, services.imprimerFacture);
        if (!Confirmer(ctx, QStringLiteral("Confirmez-vous que le traitement manuel de la facture N° %1 est terminé ?")
                                .arg(e.code)))
          break;
        bd.enTransaction([&] { PoserDrapeaux(bd, e.code, "SDES_TRAITEMAN = -1"); }, base);
        ecrit = true;
        break;

      case CasFacture::Restaurer:
        if (!Confirmer(ctx, QStringLiteral("Vous allez restaurer ") + texte +
                                QStringLiteral(". Les informations de réglement et de paiement seront restaurées si "
                                               "elles n'ont pas été supprimées lors de l'annulation.") +
                                Continuer))
          break;
        bd.enTransaction(
            [&] {
              // Time passes while the question is open, so the row and its link are read again
              // inside the unit.
              const Entete r = EnteteExistante(bd, e.code);
              // Only the cancelled flag is reset. Payment rows removed at cancellation are not
              // created again here.
              PoserDrapeaux(bd, r.code, "SDES_ANNULEE = 0");
              // A missing associated row is skipped.
              if (r.associee() != 0) PoserDrapeaux(bd, r.associee(), "SDES_ANNULEE = 0");
            },
            base);
        ecrit = true;
        break;

      case CasFacture::Annuler: {
        if (!Confirmer(ctx, QStringLiteral("Vous allez annuler ") + texte +
                                QStringLiteral(". Cette feuille pourra éventuellement être restaurée.") + Continuer))
          break;
        // A No here does not stop the cancellation; it only keeps the payment and act rows.
        const bool paiements = Confirmer(
            ctx, QStringLiteral("Voulez-vous supprimer les informations de réglement et de paiement concernant cette "
                                "facture ?"));
        bd.enTransaction(
            [&] {
              // The list lives outside the body, so it is emptied first: if the body runs again,
              // no receipt is listed twice.
              recettes.clear();
              const Entete r = EnteteExistante(bd, e.code);
              PoserDrapeaux(bd, r.code, "SDES_ANNULEE = -1");
              if (paiements) {
                SupprimerPaiementsEtActes(ctx, r.code);
                // The payments are removed under the invoice's own number, but the receipt goes
                // under the terminal's number when there is one. Invoice 50 with SDES_NO_FACT_TLA
                // 9 lists 9; with 0 it lists 50.
                recettes << (r.factTLA > 0 ? r.factTLA : r.code);
              }
              // A plain return ends the body normally, so the cancellation of the main invoice is
              // kept. The same holds when the associated row is missing.
              if (r.associee() == 0) return;
              const std::optional<Entete> a = LireEntete(bd, r.associee());
              if (!a) return;
              PoserDrapeaux(bd, a->code, "SDES_ANNULEE = -1");
              if (paiements) {
                SupprimerPaiementsEtActes(ctx, a->code);
                recettes << a->code;
              }
            },
            base);
        ecrit = true;
        break;
      }

      case CasFacture::Supprimer: {
        // Tested before the question, so the user is not asked to confirm a deletion that would be
        // refused anyway.
        const QString refus =
            RefusSuppressionAssociee(e, e.associee() != 0 ? LireEntete(bd, e.associee()) : std::nullopt);
        if (!refus.isEmpty()) throw Refus(refus);
        if (!Confirmer(ctx, QStringLiteral("Vous allez supprimer ") + texte +
                                QStringLiteral(". Cette feuille ne pourra pas être restaurée. ") + Continuer))
          break;
        invoice::Stockage stockage(bd, ctx.dialogues, [&ctx](const QString& l) { EcrireJournal(ctx, l); });
        bd.enTransaction(
            [&] {
              recettes.clear();
              const Entete r = EnteteExistante(bd, e.code);
              // Read again inside the unit: another workstation may have signed it meanwhile.
              if (r.d.signee) throw Refus(QStringLiteral("La facture N° %1 a été signée entre-temps : elle n'est pas "
                                                         "supprimée.")
                                              .arg(r.code));
              const std::optional<Entete> a = r.associee() != 0 ? LireEntete(bd, r.associee()) : std::nullopt;
              // The same test on the rows just read, since the associated invoice may have been
              // signed or put in a lot while the question was open.
              if (const QString t = RefusSuppressionAssociee(r, a); !t.isEmpty()) throw Refus(t);
              SupprimerPaiementsEtActes(ctx, r.code);
              recettes << r.code;
              // The link alone is enough to remove the associated payments and list the receipt;
              // only the removal of the stored invoice needs its row to exist.
              if (r.associee() != 0) {
                SupprimerPaiementsEtActes(ctx, r.associee());
                recettes << r.associee();
                if (a) stockage.SupprimerStockage(invoice::BaseStockage::Stockage, a->code);
              }
              stockage.SupprimerStockage(invoice::BaseStockage::Stockage, r.code);
            },
            base);
        ecrit = true;
        break;
      }
    }
    // The accounting exchange file, once the rows are committed.
    if (!recettes.isEmpty() && LienComptable(ctx) && services.supprimerFSELb2035)
      for (qint64 n : recettes) services.supprimerFSELb2035(static_cast<qint32>(n));
  } catch (const Refus& r) {
    // A refusal is shown as a plain message and is neither journaled nor reported as Erreur.
    ctx.dialogues.message(kTitre, r.description(), Dialogues::Icone::Exclamation);
    return ecrit ? IssueSuppression::Modifiee : IssueSuppression::Inchangee;
  } catch (const Erreur& err) {
    const QString ligne = QStringLiteral("Erreur durant la suppression d'une facture : ") + QString::number(code.value_or(0));
    EcrireJournal(ctx, ligne);
    AfficheErreur(ctx, ligne, err);
    // What was committed before the failure (a refused invoice's marking,
    // rows whose accounting removal failed) is shown by a reload.
    return ecrit ? IssueSuppression::Modifiee : IssueSuppression::Erreur;
  }
  // Reached after a completed case and after a No. Without any write, the caller gets Inchangee.
  return ecrit ? IssueSuppression::Modifiee : IssueSuppression::Inchangee;
}

}  // namespace velorand::transmission
