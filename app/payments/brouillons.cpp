/*
 * Saves the care sheet in entry as a draft, brings it back, lists drafts, marks them as billed and
 * deletes them. Storing flattens the sheet into a run of blocks, an entry line followed by its own
 * acts; that order is the only link between an act and its line, and loading relies on it.
 * Reloading takes two steps that share blocsbrouillon: RecupererBrouillon fills it from the base,
 * then ChargerBrouillon copies it to the sheet. The lookups by patient also filter on the current
 * practitioner, while those by draft number do not.
 */
#include "payments/brouillons.h"

#include "common/contexte.h"
#include "common/outils_texte.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "invoice/stockage.h"

namespace velorand::payments {

using invoice::BaseStockage;

namespace {

const QString Titre = QStringLiteral("Velorand");

// nbchamps is taken from the list, so the count ChargerBrouillon checks (4 for a line, 5 for an
// act) is set by the braces at the call. Adding a field there means changing the check too.
SSVbloc Bloc(qint32 type, const QStringList& champs) {
  SSVbloc b;
  b.typegroupe = type;
  b.champ.clear();
  for (const QString& c : champs) b.champ.append(versAnsi(c));
  b.nbchamps = static_cast<int32_t>(champs.size());
  return b;
}

// An index past the last field gives an empty text, so a short block reads as blanks. Only the
// upper bound is tested: i must not be negative.
QString Champ(const SSVbloc& b, int i) { return i < b.champ.size() ? depuisAnsi(b.champ.at(i)) : QString(); }

// A field of bloc1cps as text.
QString ChampCPS(const SSVbloc& b, int i) { return Champ(b, i); }

}  // namespace

// The minus sign takes the place of the blank: -23.5 gives "-23.5", and zero gets the blank like a
// positive amount.
QString TexteMontantBrouillon(const Montant& montant) {
  const QString t = montant.valeur().reduit().texte();
  return montant.centimes() < 0 ? t : QLatin1Char(' ') + t;
}

Montant LireMontantBrouillon(const QString& texte) { return ArrondiMontant(NombreEnTete(texte)); }

QString FactureBrouillon::texte() const {
  QString t = QStringLiteral("FSE n° %1").arg(numero);
  // Without a valid date the text stops after the number, as in "FSE n° 12".
  if (date.isValid()) t += QStringLiteral(" du ") + date.toString(QStringLiteral("dd/MM/yyyy"));
  return t;
}

namespace {

// NULL columns become number 0 and an invalid date, which facture() reads as not billed.
FactureBrouillon LireFacture(const QVariant& numero, const QVariant& date) {
  return {numero.isNull() ? 0 : numero.toInt(), date.isNull() ? QDate() : date.toDate()};
}

}  // namespace

Brouillons::Brouillons(ContexteApplication& ctx, data::BasesDonnees& bases) : ctx_(ctx), bases_(bases) {}

// Both refusals come before any work on the base, and the header and blocks are complete in memory
// before the unit of work opens. The callers test for -1 as success.
int Brouillons::StockerBrouillon(const PatientBrouillon& patient) {
  const sheet::EtatFeuille& f = ctx_.feuille;
  if (f.saisiefse[0].prestasaisie.isEmpty()) {
    ctx_.dialogues.message(Titre, QStringLiteral("Il faut au moins un acte sur la première ligne pour stocker au brouillon ! "));
    return 0;
  }
  if (ctx_.cartes.benec == 0) {
    ctx_.dialogues.message(Titre, QStringLiteral("Il faut au moins choisir un patient pour stocker au brouillon ! "));
    return 0;
  }
  const sheet::facture& fac = f.facfse;
  invoice::EnteteStockage e;
  e.datfse = fac.datfse;
  // Without a current patient row the draft is still stored, under patient 0 and with no name.
  // BrouillonsDuPraticien leaves such drafts out.
  e.nopatient = patient.courant ? patient.identifiant : 0;
  if (patient.courant) {
    e.nompatient = patient.nom;
    e.prenompatient = patient.prenom;
    e.nosecu = patient.secuassu;
  }
  e.aldfse = fac.aldfse;
  e.accfse = fac.accfse;
  e.tpamo = fac.tpamo;
  e.tpcomp = fac.tpcomp;
  e.lieuexec = fac.lieuexecfse;
  e.carnetm = fac.carnetm;
  e.atnbjours = fac.atnbjours;
  e.atdatefin = fac.atdatefin;
  e.datpres = fac.datpres;
  e.idprescripteur = fac.idprescripteur;
  e.idprescription = fac.idprescription;
  e.nomprescript = fac.nomprescrip;
  e.codepraticien = ctx_.cartes.praticien.idpscourant;
  e.typefse = QStringLiteral("B");
  e.identps = ChampCPS(ctx_.cartes.cps.bloc1cps, 2).left(8);
  e.cleidentps = ChampCPS(ctx_.cartes.cps.bloc1cps, 3);
  e.nositu = ctx_.cartes.cps.situec;
  e.centreinfo = ctx_.cartes.vitale.centreinfo;

  std::vector<SSVbloc> blocs;
  // The lines with acts and their acts as they are billed: none after a
  // dated line without acts or after a slot without code is left out.
  sheet::ParcourirLignes(f.saisiefse, [&](int i) {
    const sheet::lignesaisie& l = f.saisiefse[i];
    // The line's block has to go in before its acts: on reload, an act is attached to the last
    // line read.
    blocs.push_back(Bloc(GroupeLigneBrouillon, {l.datesaisie, l.prestasaisie, l.ordo, l.prescri}));
    for (int j = 0; j <= sheet::DerniereLigne; ++j) {
      // prestfac holds slot numbers into fac.prest, and the first value outside 1 to
      // DernierEmplacement ends the list. With {3, 4, 0, ...} slots 3 and 4 are stored and the
      // loop stops at the 0.
      const int k = l.prestfac[j];
      if (k <= 0 || k > sheet::DernierEmplacement) break;
      const sheet::prestation_facturee& a = fac.prest[k];
      // Only this act is dropped; the acts after it on the same line are still stored.
      if (a.presta.isEmpty()) continue;
      blocs.push_back(Bloc(GroupeActeBrouillon,
                           {a.presta, TexteMontantBrouillon(a.montantpaye), a.complementp, a.qualifdep, a.rmo}));
    }
    return true;
  });
  // The end block: ChargerBrouillon stops at the first block whose typegroupe is 0.
  blocs.push_back(SSVbloc{});
  // Set before the base is touched, so blocsbrouillon shows the new blocks even when the store
  // then fails.
  blocsbrouillon = blocs;

  invoice::Stockage stockage(bases_, ctx_.dialogues);
  try {
    data::UniteDeTravail unite(bases_, {QStringLiteral("brouillon")});
    // The earlier draft goes in the same unit as the new one is written.
    if (patient.courant) SupprimerBrouillon(patient.identifiant);
    codebrouillon = stockage.CreerStockage(BaseStockage::Brouillon, e);
    if (codebrouillon == 0) return 0;  // its box shown; the unit rolls back
    // Leaving before valider undoes the deletion above as well, which is what keeps the earlier
    // draft.
    if (!stockage.Stocker(BaseStockage::Brouillon, codebrouillon, blocs)) return 0;
    unite.valider();
  } catch (const Erreur& erreur) {
    // The unit went out of scope before this handler runs, so the rollback is done by the time the
    // box waits for the user.
    stockage.signaler(QStringLiteral("Erreur dans la fonction StockerBrouillon"), erreur);
    return 0;
  }
  return -1;
}

int Brouillons::RecupererBrouillon(qint32 numero) {
  blocsbrouillon.clear();
  invoice::Stockage stockage(bases_, ctx_.dialogues);
  std::vector<SSVbloc> lus;
  // Read into a local list first, so blocks from a read that fails halfway never reach
  // blocsbrouillon.
  if (!stockage.RecupererStockage(BaseStockage::Brouillon, numero, lus)) return 0;
  blocsbrouillon = std::move(lus);
  return -1;
}

// Expects blocsbrouillon to hold the blocks of this same numero. It writes only what the draft
// contains: sheet lines beyond the draft's last one are not cleared, and the sheet date (datfse)
// is not restored.
void Brouillons::ChargerBrouillon(qint32 numero, const std::function<void(int, int)>& ligneAffichee) {
  sheet::facture& fac = ctx_.feuille.facfse;
  QSqlQuery q = bases_.executer(
      QStringLiteral("SELECT SDES_ALDFSE, SDES_ACCFSE, SDES_TPAMO, SDES_TPCOMP, SDES_LIEUEXEC, SDES_CARNETM, "
                     "SDES_ATNBJOURS, SDES_ATDATEFIN, SDES_DATPRES, SDES_IDPRESCRIPTEUR, SDES_IDPRESCRIPTION, "
                     "SDES_NOM_PRESCRIPT FROM brouillon_DES WHERE SDES_CODE = ?"),
      {numero});
  // With no header row the header fields keep their values, and the blocks are loaded all the
  // same.
  if (q.next()) {
    auto t = [&](int i) { return q.value(i).toString().trimmed(); };
    fac.aldfse = t(0);
    fac.accfse = t(1);
    fac.tpamo = t(2);
    fac.tpcomp = t(3);
    fac.lieuexecfse = static_cast<qint16>(t(4).toInt());
    fac.carnetm = t(5);
    fac.atnbjours = t(6);
    fac.atdatefin = t(7);
    fac.datpres = t(8);
    fac.idprescripteur = t(9);
    fac.idprescription = t(10);
    fac.nomprescrip = t(11);
  }
  const sheet::EtatFormsoin& forme = ctx_.feuille.formsoin;
  const int premiere = forme.premiereligneaffichee;
  const int derniere = premiere + forme.param.nblignesfeuille - 1;
  int ligne = -1, position = -1, emplacement = 0;
  auto refus = [&] { ctx_.dialogues.message(Titre, QStringLiteral("probleme de stockage du brouillon : saisie")); };
  for (const SSVbloc& b : blocsbrouillon) {
    if (b.typegroupe == 0) return;
    if (b.typegroupe == GroupeLigneBrouillon) {
      // The limit is tested before the increment, so DerniereLigne itself can still be filled. On
      // a refusal the blocks already copied stay on the sheet.
      if (b.nbchamps != 4 || ligne >= sheet::DerniereLigne) return refus();
      ++ligne;
      // Positions restart on each line while slots go on counting over the whole sheet. Two lines
      // with 2 acts and 1 act give prestfac {1, 2, 0} and {3, 0}.
      position = -1;
      sheet::lignesaisie& l = ctx_.feuille.saisiefse[ligne];
      l.datesaisie = Champ(b, 0);
      l.prestasaisie = Champ(b, 1);
      l.ordo = Champ(b, 2);
      l.prescri = Champ(b, 3);
      if (ligne >= premiere && ligne <= derniere && ligneAffichee) ligneAffichee(ligne, ligne - premiere);
    } else if (b.typegroupe == GroupeActeBrouillon) {
      // A negative ligne means an act came before any entry line, so it has no line to belong to.
      // The other tests keep prestfac and fac.prest within their bounds.
      if (b.nbchamps != 5 || ligne < 0 || position >= sheet::DerniereLigne ||
          emplacement >= sheet::DernierEmplacementLibre)
        return refus();
      ++position;
      ++emplacement;
      sheet::lignesaisie& l = ctx_.feuille.saisiefse[ligne];
      l.prestfac[position] = static_cast<qint16>(emplacement);
      // The line's list ends after its last act.
      if (position < sheet::DerniereLigne) l.prestfac[position + 1] = 0;
      sheet::prestation_facturee& a = fac.prest[emplacement];
      a.presta = Champ(b, 0);
      a.montantpaye = LireMontantBrouillon(Champ(b, 1));
      a.complementp = Champ(b, 2);
      a.qualifdep = Champ(b, 3);
      a.rmo = Champ(b, 4);
    }
  }
}

// The order makes the choice stable: with several drafts the lowest code is taken.
std::optional<qint32> Brouillons::BrouillonDuPatient(qint32 patient) {
  QSqlQuery q = bases_.executer(QStringLiteral("SELECT SDES_CODE FROM brouillon_DES WHERE SDES_CODE_PRATICIEN = ? AND "
                                               "SDES_NOPATIENT = ? ORDER BY SDES_CODE"),
                                {ctx_.cartes.praticien.idpscourant, patient});
  if (!q.next()) return std::nullopt;
  return q.value(0).toInt();
}

// An unknown number gives an empty invoice, which reads the same as a draft not billed.
FactureBrouillon Brouillons::Facturation(qint32 numero) {
  QSqlQuery q = bases_.executer(
      QStringLiteral("SELECT SDES_FSE_FACTUREE, SDES_DATE_FACTUREE FROM brouillon_DES WHERE SDES_CODE = ?"), {numero});
  return q.next() ? LireFacture(q.value(0), q.value(1)) : FactureBrouillon{};
}

std::vector<ResumeBrouillon> Brouillons::BrouillonsDuPraticien() {
  std::vector<ResumeBrouillon> liste;
  // The subquery takes the block with the lowest SFSE_CODE of each draft, to show the acts of its
  // first line without reading the others.
  QSqlQuery q = bases_.executer(
      QStringLiteral("SELECT d.SDES_CODE, d.SDES_NOPATIENT, d.SDES_NOMPATIENT, d.SDES_PRENOMPATIENT, d.SDES_NOSECU, "
                     "d.SDES_DATFSE, (SELECT f.SFSE_SSVBLOC FROM brouillon_FSE f WHERE f.SFSE_CODE_STOCK = d.SDES_CODE "
                     "ORDER BY f.SFSE_CODE LIMIT 1), d.SDES_FSE_FACTUREE, d.SDES_DATE_FACTUREE FROM brouillon_DES d "
                     "WHERE d.SDES_CODE_PRATICIEN = ? AND "
                     "d.SDES_NOPATIENT > 0 ORDER BY d.SDES_NOMPATIENT, d.SDES_PRENOMPATIENT, d.SDES_CODE"),
      {ctx_.cartes.praticien.idpscourant});
  while (q.next()) {
    ResumeBrouillon r;
    r.code = q.value(0).toInt();
    r.patient = q.value(1).toInt();
    r.nom = q.value(2).toString().trimmed();
    r.prenom = q.value(3).toString().trimmed();
    r.nosecu = q.value(4).toString().trimmed();
    r.date = q.value(5).toDate();
    const SSVbloc ligne = DecoupeBufferSSV(versAnsi(q.value(6).toString()));
    // Field 1 is the act text, as StockerBrouillon lays the line out. If the first block is of
    // another type, actes stays empty.
    if (ligne.typegroupe == GroupeLigneBrouillon) r.actes = Champ(ligne, 1).trimmed();
    r.facture = LireFacture(q.value(7), q.value(8));
    liste.push_back(r);
  }
  return liste;
}

// The blocks go first because they are found through the header's code: with the headers gone, the
// subquery would match nothing and the blocks would be left behind.
void Brouillons::SupprimerBrouillon(qint32 patient) {
  auto travail = [&] {
    const QVariantList cle{ctx_.cartes.praticien.idpscourant, patient};
    bases_.executer(QStringLiteral("DELETE FROM brouillon_FSE WHERE SFSE_CODE_STOCK IN (SELECT SDES_CODE FROM "
                                   "brouillon_DES WHERE SDES_CODE_PRATICIEN = ? AND SDES_NOPATIENT = ?)"),
                    cle);
    bases_.executer(QStringLiteral("DELETE FROM brouillon_DES WHERE SDES_CODE_PRATICIEN = ? AND SDES_NOPATIENT = ?"),
                    cle);
  };
  // Joins the caller's transaction when there is one, as in StockerBrouillon, so that both are
  // undone together; otherwise opens its own.
  if (bases_.transactionOuverte()) travail();
  else bases_.enTransaction(travail, {QStringLiteral("brouillon")});
}

bool Brouillons::RechargerBrouillonPatient(qint32 patient, const std::function<void(int, int)>& ligneAffichee) {
  // Reloading needs exactly 1, whereas ProposerSuppressionBrouillon acts on any value but 0.
  if (ctx_.parametres.brouillonsactifs != 1) return false;
  const auto numero = BrouillonDuPatient(patient);
  if (!numero || Facturation(*numero).facture()) return false;
  return RechargerBrouillon(*numero, ligneAffichee);
}

bool Brouillons::RechargerBrouillon(qint32 numero, const std::function<void(int, int)>& ligneAffichee) {
  if (RecupererBrouillon(numero) != -1) return false;
  ChargerBrouillon(numero, ligneAffichee);
  return true;
}

void Brouillons::ProposerSuppressionBrouillon(qint32 patient, const FactureBrouillon& facture) {
  if (ctx_.parametres.brouillonsactifs == 0 || !BrouillonDuPatient(patient)) return;
  // The default invoice has number 0: nothing is marked then, and only the question is asked.
  if (facture.facture()) {
    auto marquer = [&] {
      // Only rows without an invoice are touched: a draft marked 12 keeps 12 when invoice 15 is
      // saved for the same patient.
      bases_.executer(QStringLiteral("UPDATE brouillon_DES SET SDES_FSE_FACTUREE = ?, SDES_DATE_FACTUREE = ? WHERE "
                                     "SDES_CODE_PRATICIEN = ? AND SDES_NOPATIENT = ? AND (SDES_FSE_FACTUREE IS NULL OR "
                                     "SDES_FSE_FACTUREE = 0)"),
                      {facture.numero, bases_.valeurDate(facture.date), ctx_.cartes.praticien.idpscourant, patient});
    };
    // With its own transaction the mark is complete before the question opens; inside a caller's
    // transaction it shares the fate of that one.
    if (bases_.transactionOuverte()) marquer();
    else bases_.enTransaction(marquer, {QStringLiteral("brouillon")});
  }
  if (ctx_.dialogues.message(Titre, QStringLiteral("Suppression de la feuille en préparation dans le brouillon ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui)
    SupprimerBrouillon(patient);
}

}  // namespace velorand::payments
