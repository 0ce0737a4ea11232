/*
 * Turns a billed care sheet into lines for the Lb2035 accounting file, and can take those lines
 * back out. TransfertFSELb2035 builds a short-lived Transfert, whose executer first checks mode,
 * path and guard, then counts lines and payers with CompterFeuille to choose between one summary
 * line and a detailed set of act, payment and third-party lines. The lines are gathered in memory
 * and written by a single AjouterLignes call, after which the path and lines are handed back in an
 * AjoutLb2035. AnnulerTransfertFSELb2035 needs that record to undo the write. The shared state is
 * the context, from which sheet, settlements and account settings are read, and the form
 * controller; the detailed path may also reset their carried-over amount.
 */
#include "payments/lb2035/transfert_fse.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/parcours_actes.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/monnaie.h"
#include "common/profil.h"
#include "data/bases.h"
#include "invoice/groups/groupes_actes.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "velorand/utf8_qt.h"

#include <QDate>
#include <QSqlQuery>

namespace velorand::payments::lb2035 {

namespace {

// Callers test the result in two ways: lbaut, lbrefman and lbactsaisie count as on only when equal
// to 1, whereas gerecodetpamo and gerecodetpcomp count as on for any value but 0.
long Options(const ContexteApplication& ctx, const char* cle, const char* section = "options") {
  return LireEntier(ctx.fichierinilocal, section, cle, 0);
}

// The slots of the acts of entry line j, in their order, as they are billed.
QList<int> ActesDeLigne(const sheet::EtatFeuille& f, int j) {
  // The values collected are indexes into facfse.prest. Their order matters, because the summary
  // line takes its code and quantity from the first one.
  QList<int> r;
  caresheet::ParcourirActesLigne(f.saisiefse, f.facfse, j, [&r](const caresheet::ActeParcouru& a) {
    r << a.emplacement;
    return true;
  });
  return r;
}

// The unit value is coefficient over divisor, rounded before it is multiplied by the quantity:
// coefficient 3, divisor 2 and quantity 2 give 1.5, then 3. A zero divisor yields a quantity of 0
// instead of a division by zero.
QString Quantite(const sheet::prestation_facturee& p) {
  const double div = p.diviseur.versDouble();
  const Montant unite = ArrondiMontant(div != 0 ? p.coefficient.versDouble() / div : 0.0);
  return FormatQuantite(unite.valeur() * p.quantite);
}

// Keeps references only, so the context and the controller must outlive it. fe_ aliases the
// context's sheet and m_ the controller's model, which means reads always see their current state.
class Transfert {
 public:
  Transfert(ContexteApplication& ctx, caresheet::ControleurFormsoin& f)
      : ctx_(ctx), f_(f), m_(f.modele()), fe_(ctx.feuille) {}

  QString texte(const char* nom) const { return m_.c(N(nom)).texte; }
  bool coche(const char* nom) const { return m_.estCoche(N(nom)); }
  QString legende(const char* nom) const { return m_.legende(N(nom)); }

  // An act outside CCAM gets its own code plus the prefix. For a CCAM act lboptccam decides: 0
  // keeps the bare code without prefix, 2 looks the code up in the lbccam table, and any other
  // value uses the grouping code. The grouping code is also the fallback for 2 when there is no
  // database or no matching row.
  QString codeActe(const sheet::prestation_facturee& p) const {
    const QString& prefixe = ctx_.cartes.praticien.comptapraticien.prefixe;
    const int opt = ctx_.cartes.praticien.comptapraticien.lboptccam;
    if (!p.prestaCCAM || opt == 0) return opt == 0 && p.prestaCCAM ? p.presta : p.presta + prefixe;
    if (opt == 2 && ctx_.bases) {
      QSqlQuery q = ctx_.bases->executer(N("SELECT codelb FROM lbccam WHERE ccam = ?"), {p.presta});
      if (q.next()) return q.value(0).toString() + prefixe;
    }
    return sheet::Fixe(p.regroupementCCAM, 4) + prefixe;
  }

  // With gerecodetpamo at 0 the label is the fixed "CPAM"; otherwise it is looked up from the
  // scheme, fund and centre captions shown on the form.
  QString libelleAMO() const {
    if (Options(ctx_, "gerecodetpamo") == 0) return N("CPAM");
    return LibelleCaisseTPLb2035(ctx_.fichierinilocal, legende(caresheet::formsoin::kRegime),
                                 legende(caresheet::formsoin::kCaisse), legende(caresheet::formsoin::kCentre));
  }
  // Same rule as libelleAMO but under its own option, and the lookup also depends on the sheet's
  // modegestion.
  QString libelleComp() const {
    if (Options(ctx_, "gerecodetpcomp") == 0) return N("CPAM");
    return LibelleCaisseTPCompLb2035(ctx_.fichierinilocal, fe_.facfse.cc.modegestion,
                                     legende(caresheet::formsoin::kRegime), legende(caresheet::formsoin::kCaisse),
                                     legende(caresheet::formsoin::kCentre));
  }

  bool executer(int mode, AjoutLb2035* ajout);

 private:
  // Shortens the year for the accounting line: "05/03/2024" becomes "05/03/24". Text that doesn't
  // parse as a date is passed on trimmed rather than dropped.
  QString dateFds() const {
    const QDate d = QDate::fromString(texte(caresheet::formsoin::kDateFeuille).trimmed(), N("dd/MM/yyyy"));
    return d.isValid() ? d.toString(N("dd/MM/yy")) : texte(caresheet::formsoin::kDateFeuille).trimmed();
  }
  // Index 0 gives "0", 3 gives "7" and everything else "6". Callers compare the result with "6" to
  // decide whether bank and cashing date are filled in, so a change here also changes those
  // fields.
  static QString ModeDe(const caresheet::LigneReglement& r) {
    return r.indexmode == 0 ? N("0") : r.indexmode == 3 ? N("7") : N("6");
  }
  // Unlike dateFds, this keeps the four-digit year and returns an empty string for an unreadable
  // date.
  static QString DateValide(const QString& t) {
    return QDate::fromString(t.trimmed(), N("dd/MM/yyyy")).isValid() ? t.trimmed() : QString();
  }
  QString depassementUnique(const caresheet::LigneReglement* premier) const;
  // No currency conversion is needed here, because act lines are declared in the tariff currency.
  // depassementUnique does convert, since it follows the currency of the payment.
  QString depassementActe(const sheet::prestation_facturee& p) const {
    if (Options(ctx_, "lbaut") == 1 && !p.montantpaye.estNul()) return FormatMontant((p.montantpaye - p.baseremb).centimes());
    return N("0.00");
  }

  ContexteApplication& ctx_;
  caresheet::ControleurFormsoin& f_;
  const caresheet::ModeleFormsoin& m_;
  sheet::EtatFeuille& fe_;
};

QString Transfert::depassementUnique(const caresheet::LigneReglement* premier) const {
  const QList<int> actes = ActesDeLigne(fe_, 0);
  if (Options(ctx_, "lbaut") != 1 || actes.isEmpty()) return N("0.00");
  const sheet::prestation_facturee& p = fe_.facfse.prest[actes.first()];
  if (p.montantpaye.estNul()) return N("0.00");
  Montant x = p.montantpaye - p.baseremb;
  const bool paiementEuros = premier && premier->devise == u"E";
  const bool tarifsEuros = ctx_.parametres.suffixeeuro.toUpper() == u"E";
  if (tarifsEuros && !paiementEuros) x = EurosVersFrancs(x);
  else if (!tarifsEuros && paiementEuros) x = FrancsVersEuros(x);
  return FormatMontant(x.centimes());
}

// Returns false before anything is written when the mode is refused, no accounts path is resolved
// or the export guard declines. Errors from the helpers travel up as exceptions to
// TransfertFSELb2035.
bool Transfert::executer(int mode, AjoutLb2035* ajout) {
  ComptaPraticien& compta = ctx_.cartes.praticien.comptapraticien;
  const bool tpamo = coche(caresheet::formsoin::kTiersPayantAMO), tpcomp = coche(caresheet::formsoin::kTiersPayantAMC);
  QString piece;
  const qint32 nofse = fe_.facfse.ident.nofse[1];
  // Mode 1 has no form number to refer to, so its piece is the fixed "FSMT", and a ticked
  // third-party box stops the transfer with a message.
  if (mode == 1) {
    if (tpamo || tpcomp) {
      ctx_.dialogues.message(N("Velorand"), N("Pas de feuille de soins en mode tiers payant pour ce mode\n\r"
                                              "Le montant n'a pas été transféré dans Lb2035"));
      return false;
    }
    piece = N("FSMT");
  } else {
    piece = PieceFSE(nofse);
  }
  const bool refman = Options(ctx_, "lbrefman") == 1;
  // With lbrefman set, the first 8 characters of the "paid by" field replace whichever piece was
  // chosen above, and the form number moves to the label instead.
  if (refman) piece = texte(caresheet::formsoin::kPayePar).left(8);
  const QString recettes = ResoudreCheminRecettes(compta);
  if (recettes.isEmpty()) return false;
  const QString chemin = CheminLocal(ctx_.espace, recettes);
  if (!GardeResultatExport(ctx_, chemin)) return false;

  const CompteursFeuille compteurs = CompterFeuille(ctx_, f_);
  const QString nom = texte(caresheet::formsoin::kNomBeneficiaire),
                prenom = texte(caresheet::formsoin::kPrenomBeneficiaire);
  QString defaut = nom.trimmed() + u' ' + prenom.trimmed();
  if (refman) defaut += N(" / FSE") + QString::number(nofse);
  const QString text1 = texte(caresheet::formsoin::kPayePar);
  // The payer's text goes in front of the beneficiary's name only when lbrefman is off and that
  // text isn't blank.
  const QString libelleTexte =
      !refman && !text1.trimmed().isEmpty() ? text1.trimmed() + N(" / ") + nom + u' ' + prenom.trimmed() : defaut;

  const QList<caresheet::LigneReglement>& reglements = ctx_.reglements.lignesreglement;
  const caresheet::LigneReglement* premier = reglements.isEmpty() ? nullptr : &reglements.first();
  const QString montantDernier = reglements.isEmpty() ? QString() : FormatMontant(reglements.last().montant.centimes());
  const bool euros = ctx_.parametres.devisetarifs != 0;
  const QString deviseTarifs = euros ? N("2") : N("1");
  const Montant totalamo = fe_.totalamo, totalcomp = fe_.totalcomplementaire;
  const QString date = dateFds();
  const bool lbactsaisie = Options(ctx_, "lbactsaisie") == 1;
  QStringList lignes;

  // One line is enough only for a single act with a single payer and no carried-over amount. One
  // act with a patient settlement plus a ticked AMO box and a positive AMO total counts 2 payers,
  // so it takes the detailed path.
  if (compteurs.nblignes <= 1 && compteurs.nbpayeurs <= 1 && !f_.options.reportapplique) {
    EcritureLb2035 e;
    e.date = date;
    e.piece = piece;
    e.detaille = N("F");
    const QString tiersTexte = texte(caresheet::formsoin::kPayeur);
    // When both shares are due, AMO wins over the complementary one for amount and third party
    // below. Either of them also rules out the patient case, whatever the payer text says.
    const bool amo = tpamo && totalamo > Montant(), comp = tpcomp && totalcomp > Montant();
    const bool patient = tiersTexte == N("Paiement patient") && !amo && !comp;
    e.libelle = libelleTexte;
    const QList<int> actes = ActesDeLigne(fe_, 0);
    if (lbactsaisie) e.rubrique = fe_.saisiefse[0].prestasaisie.trimmed();
    else if (!actes.isEmpty()) e.rubrique = codeActe(fe_.facfse.prest[actes.first()]);
    e.quantite = lbactsaisie || actes.isEmpty() ? N("1.0") : Quantite(fe_.facfse.prest[actes.first()]);
    e.depassement = depassementUnique(premier);
    if (patient) {
      // Throughout this method journal "01" goes with percentage "100" and "90" with "0"; keep the
      // pairs together when adding a kind of line.
      e.journal = N("01");
      // Without a settlement, or with one of zero, the mode is "9", the same value used for lines
      // that aren't patient payments.
      e.mode = !premier || premier->montant.estNul() ? N("9") : ModeDe(*premier);
      e.montant = premier ? montantDernier : N("0.00");
      e.pourcentage = N("100");
      e.compte = compta.cpterecettese;
      if (e.mode == u"6" && premier) {
        e.banque = premier->banquepayeur;
        e.dateencaissement = DateValide(premier->dateencaissement);
      }
    } else {
      e.journal = N("90");
      e.mode = N("9");
      e.montant = amo ? FormatMontant(totalamo.centimes()) : comp ? FormatMontant(totalcomp.centimes()) : montantDernier;
      e.pourcentage = N("0");
      e.compte = compta.cptetiersamo;
      if (amo) e.tiers = libelleAMO();
      else if (comp) e.tiers = libelleComp();
      else if (tiersTexte.trimmed() == N("Paiement différé")) e.tiers = N("DIF");
      else if (tiersTexte == N("Paiement patient suivant")) e.tiers = N("GRAP");
    }
    // A line without a third party is in the currency of the first settlement ("2" for euros, "1"
    // otherwise). A line with one uses the tariff currency.
    if (e.tiers.trimmed().isEmpty()) e.devise = premier && premier->devise == u"E" ? N("2") : N("1");
    else e.devise = deviseTarifs;
    lignes << LigneLb2035(e, GenreLigne::LigneUnique);
  } else {
    bool suivant = false;
    for (const caresheet::LigneReglement& r : reglements)
      suivant = suivant || r.codepayeur == caresheet::payeurs::PatientSuivant;
    // A carried-over amount only stands if some settlement row is for the next patient; otherwise
    // the flag, amount and currency are reset in the shared state. The detailed path has already
    // been chosen by then, so clearing the flag doesn't change how this form is written.
    if (f_.options.reportapplique && !suivant) {
      f_.options.reportapplique = false;
      f_.options.montantreporte = Montant();
      ctx_.reglements.devisepatientsuivant.clear();
    }
    // Act lines.
    const bool ignorer = Options(ctx_, "ignoreactesparcours", "general") == 1;
    sheet::ParcourirLignes(fe_.saisiefse, [&](int j) {
      const sheet::lignesaisie& l = fe_.saisiefse[j];
      const QDate d = QDate::fromString(l.datesaisie.trimmed(), N("dd/MM/yyyy"));
      EcritureLb2035 e;
      // Each act line carries the date of its own entry line, whereas the payment lines further
      // down all use the date of the form.
      e.date = d.isValid() ? d.toString(N("dd/MM/yy")) : l.datesaisie.trimmed();
      e.journal = N("90");
      e.mode = N("9");
      e.pourcentage = N("0");
      e.compte = compta.cptetiersamo;
      e.tiers = N("GRAP");
      e.libelle = defaut;
      e.piece = piece;
      e.detaille = N("T");
      const QList<int> actes = ActesDeLigne(fe_, j);
      // With lbactsaisie there is one accounting line per entry line, under the code as typed:
      // acts paid 20.00 and 5.50 give a single line of 25.50. Otherwise each act gets its own
      // line.
      if (lbactsaisie) {
        Montant somme;
        for (int s : actes) somme += fe_.facfse.prest[s].montantpaye;
        e.rubrique = l.prestasaisie.trimmed() + compta.prefixe;
        e.montant = FormatMontant(somme.centimes());
        e.devise = N("2");
        // The line's acts are summed: its amount above the base is left at zero.
        lignes << LigneLb2035(e, GenreLigne::ActeParLigneSaisie);
        return true;
      }
      for (int s : actes) {
        const sheet::prestation_facturee& p = fe_.facfse.prest[s];
        // Acts with an HCS code are left out of the act-by-act lines when ignoreactesparcours is 1
        // in the "general" section, not in "options".
        if (ignorer && invoice::EstCodeHCS(p.presta.trimmed())) continue;
        e.montant = FormatMontant(p.montantpaye.centimes());
        e.quantite = Quantite(p);
        e.rubrique = codeActe(p);
        e.depassement = depassementActe(p);
        e.devise = deviseTarifs;
        lignes << LigneLb2035(e, GenreLigne::ActeParActe);
      }
      return true;
    });
    // Payment lines.
    EcritureLb2035 base;
    base.date = date;
    base.piece = piece;
    base.detaille = N("T");
    base.rubrique = N("REG");
    // With no settlement and no payer, a zero line is still written so that the form has a payment
    // entry. If a third party is the only payer, the loop below has nothing to do and the
    // third-party lines stand alone.
    if (reglements.isEmpty() && compteurs.nbpayeurs == 0) {
      EcritureLb2035 e = base;
      e.montant = N("0.00");
      e.devise = N("2");
      e.journal = N("01");
      e.compte = compta.cpterecettese;
      e.pourcentage = N("100");
      e.mode = N("9");
      e.libelle = defaut;
      lignes << LigneLb2035(e, GenreLigne::ReglementNul);
    } else {
      QString banque, encaissement;
      for (const caresheet::LigneReglement& r : reglements) {
        // The next patient's row is not a payment for this form, so it gets no line.
        if (r.codepayeur == caresheet::payeurs::PatientSuivant) continue;
        EcritureLb2035 e = base;
        e.montant = FormatMontant(r.montant.centimes());
        e.devise = r.devise == u"E" ? N("2") : N("1");
        e.libelle = libelleTexte;
        e.journal = N("90");
        e.mode = N("9");
        e.pourcentage = N("0");
        // The defaults set above suit third parties; only the patient case overrides journal, mode
        // and percentage. An unknown payer code falls back to the AMO account with "DIF".
        switch (r.codepayeur) {
          case caresheet::payeurs::Patient:
            e.journal = N("01");
            e.mode = ModeDe(r);
            e.pourcentage = N("100");
            e.compte = compta.cpterecettese;
            if (e.mode == u"6") {
              if (!texte(caresheet::formsoin::kBanqueEmettrice).isEmpty()) {
                banque = r.banquepayeur;
                encaissement = DateValide(r.dateencaissement);
              } else {
                banque.clear();
              }
            }
            break;
          case caresheet::payeurs::Avance: e.compte = compta.cpterecettese, e.tiers = N("DIF"); break;
          case caresheet::payeurs::TiersAMO: e.compte = compta.cptetiersamo, e.tiers = libelleAMO(); break;
          case caresheet::payeurs::TiersMutuelle: e.compte = compta.cptetiersmut, e.tiers = libelleComp(); break;
          case caresheet::payeurs::AMG: e.compte = compta.cptetiersamo, e.tiers = N("AMG"); break;
          default: e.compte = compta.cptetiersamo, e.tiers = N("DIF"); break;
        }
        e.banque = banque;
        e.dateencaissement = encaissement;
        lignes << LigneLb2035(e, GenreLigne::Reglement);
      }
    }
    // Tiers-payant lines.
    const QString libelleTP = !refman && !text1.trimmed().isEmpty() ? nom + u' ' + prenom.trimmed() : defaut;
    auto tiersPayant = [&](const Montant& total, const QString& compte, const QString& tiers) {
      EcritureLb2035 e = base;
      e.montant = FormatMontant(total.centimes());
      e.mode = N("9");
      e.journal = N("90");
      e.compte = compte;
      e.pourcentage = N("0");
      e.tiers = tiers;
      e.devise = deviseTarifs;
      e.libelle = libelleTP;
      lignes << LigneLb2035(e, GenreLigne::TiersPayant);
    };
    // Both lines may be written for one form, each needing its box ticked and a total other than
    // zero.
    if (!totalamo.estNul() && tpamo) tiersPayant(totalamo, compta.cptetiersamo, libelleAMO());
    if (!totalcomp.estNul() && tpcomp) tiersPayant(totalcomp, compta.cptetiersmut, libelleComp());
  }
  // Built whole, then appended in one write: a failure leaves no half
  // detailed form in the accounting program's file.
  AjouterLignes(chemin, lignes);
  // Filled only after the write has succeeded; if AjouterLignes throws, the caller's record stays
  // as it was and there is nothing to undo.
  if (ajout) *ajout = {chemin, lignes};
  return true;
}

}  // namespace

// Counts settlement rows, leaving out a final row for the next patient, then adds the ticked third
// parties. A patient row followed by a next-patient row gives 1, and a ticked AMO box with a
// positive total makes it 2. executer relies on these counts to choose its layout.
CompteursFeuille CompterFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin) {
  CompteursFeuille c;
  const sheet::EtatFeuille& f = ctx.feuille;
  c.nblignes = ctx.factures.nbActesTransfert;
  const QList<caresheet::LigneReglement>& r = ctx.reglements.lignesreglement;
  c.nbpayeurs = static_cast<int>(r.size());
  if (!r.isEmpty() && r.last().codepayeur == caresheet::payeurs::PatientSuivant) --c.nbpayeurs;
  const caresheet::ModeleFormsoin& m = formsoin.modele();
  if (m.estCoche(N(caresheet::formsoin::kTiersPayantAMO)) && f.totalamo > Montant()) ++c.nbpayeurs;
  if (m.estCoche(N(caresheet::formsoin::kTiersPayantAMC))) ++c.nbpayeurs;
  return c;
}

// An Erreur is reported here and becomes false, so callers can't tell it from a refusal by the
// return value. Other exception types pass through.
bool TransfertFSELb2035(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, int mode,
                        AjoutLb2035* ajout) {
  try {
    return Transfert(ctx, formsoin).executer(mode, ajout);
  } catch (const Erreur& e) {
    SignalerErreurLb2035(ctx, e);
    return false;
  }
}

// An empty result means nothing is left to do: either no lines were recorded or they have been
// removed. Otherwise the returned text is meant for the user and lists the exact lines to delete
// by hand in Lb2035.
QString AnnulerTransfertFSELb2035(ContexteApplication& ctx, const AjoutLb2035& ajout) {
  if (ajout.lignes.isEmpty()) return {};
  QString raison;
  try {
    if (RetirerAjout(ajout)) {
      EcrireJournal(ctx, N("Lien Lb2035 : %1 ligne(s) retirée(s) de %2, le règlement n'étant pas enregistré")
                             .arg(ajout.lignes.size())
                             .arg(ajout.chemin));
      return {};
    }
    // Reached when RetirerAjout returns false without throwing; both kinds of failure then share
    // the log entry and message below.
    raison = N("elles n'y sont plus telles qu'écrites");
  } catch (const Erreur& e) {
    raison = e.description();
  }
  EcrireJournal(ctx, N("Lien Lb2035 : lignes non retirées de %1 (%2)").arg(ajout.chemin, raison));
  return N("Le règlement a été transféré dans Lb2035 mais n'a pas été enregistré dans Velorand ; "
           "ses lignes n'ont pas pu être retirées du fichier %1 (%2).\r\n"
           "Supprimez dans Lb2035 les écritures suivantes :\r\n")
             .arg(ajout.chemin, raison) +
         ajout.lignes.join(N("\r\n"));
}

}  // namespace velorand::payments::lb2035
