/*
 * Gathers the header values of an invoice and has storage create its row. CreerEnteteFSE checks
 * the invoice index, asks DescripteurFacture for the values, passes them to CreerStockage and
 * keeps the number it returns. DescripteurFacture copies fields of the sheet, the cards and the
 * practitioner, and leaves the coded ones (sort key, flow type, invoicing mode, invoice type) to
 * small functions that depend on their arguments alone.
 */
#include "invoice/groups/entete_fse.h"

#include "common/erreur.h"
#include "common/texte_ansi.h"

namespace velorand::invoice {
namespace {

// Field i of a card group as text; empty when the group lacks it.
QString ChampCarte(const SSVbloc& g, int i) {
  return i >= 0 && i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString();
}

// situec counts from 1, so entry 0 is never chosen. Out of range, the reference is to a static
// empty group, which outlives the call and makes ChampCarte return empty texts.
const SSVbloc& SituationCourante(const DonneesCPS& cps) {
  static const SSVbloc aucune;
  return cps.situec >= 1 && cps.situec < cps.situcps.size() ? cps.situcps[cps.situec] : aucune;
}

}  // namespace

// The bounds of the W range compare as text, not as numbers. "01" gives "A01", "95" gives "W95"
// and "10" gives "Z10".
QString CodeTriBordereau(const QString& regime) {
  QString lettre = QStringLiteral("Z");
  if (regime == QLatin1String("01"))
    lettre = QStringLiteral("A");
  else if (regime == QLatin1String("02"))
    lettre = QStringLiteral("G");
  else if (regime == QLatin1String("03"))
    lettre = QStringLiteral("I");
  else if (regime >= QLatin1String("91") && regime <= QLatin1String("99"))
    lettre = QStringLiteral("W");
  return lettre + regime;
}

// Demonstration needs all three values to match, while either the centre or the caisse is enough
// for a test.
QString TypeFlux(const QString& regime, const QString& caisse, const QString& centre) {
  if (regime == QLatin1String("01") && caisse == QLatin1String("999") && centre == QLatin1String("9999"))
    return QStringLiteral("D");
  if (centre == QLatin1String("0349") || caisse == QLatin1String("349")) return QStringLiteral("T");
  return QStringLiteral("R");
}

// A desynchronised form gives "D" whatever mdfse holds, so it is tested before the mode.
QString LettreModeFSE(const FormulaireFacture& form) {
  if (form.desynchronise()) return QStringLiteral("D");
  switch (form.mdfse) {
    case 0: return QStringLiteral("E");
    case 1: return QStringLiteral("S");
    case 4: return QStringLiteral("T");
    case 2: return QStringLiteral("G");
    default: return QStringLiteral("I");
  }
}

// The order of the tests sets the priority: transfertversoct at 1 gives "1" even with dressfse or
// DRE set, and dressfse wins over DRE.
QString TypeFacture(const FormulaireFacture& form, const ReglagesFacture& reglages) {
  if (reglages.transfertversoct == 1) return QStringLiteral("1");
  if (form.dressfse) return QStringLiteral("2");
  if (form.DRE) return QStringLiteral("3");
  return QStringLiteral("1");
}

EnteteStockage DescripteurFacture(const FeuilleAFacturer& feuille, int indexfse) {
  const sheet::facture& f = feuille.feuille.facfse;
  const CarteVitale& v = feuille.cartes.vitale;
  const PraticienCourant& p = feuille.cartes.praticien;
  const SSVbloc& situ = SituationCourante(feuille.cartes.cps);
  const BeneficiaireVitale& b = BeneficiaireChoisi(feuille.cartes);
  const FormulaireFacture& form = feuille.form;
  (void)indexfse;  // every invoice of the sheet gets the same header values

  EnteteStockage e;
  e.datfse = f.datfse;
  e.nopatient = feuille.patient;
  e.nompatient = b.nomusuel;
  e.prenompatient = b.prenom;
  e.nosecu = v.assure.nir;
  e.aldfse = f.aldfse;
  e.accfse = f.accfse;
  e.tpamo = f.tpamo;
  e.tpcomp = f.tpcomp;
  e.lieuexec = f.lieuexecfse;
  e.carnetm = f.carnetm;
  e.atnbjours = f.atnbjours;
  e.atdatefin = f.atdatefin;
  e.datpres = f.datpres;
  e.idprescripteur = f.idprescripteur;
  e.idprescription = f.idprescription;
  e.nofseann = 0;
  e.datefseann = QDate();  // the zero date
  e.nomprescript = f.nomprescrip;
  e.codepraticien = p.idpscourant;
  e.fsesignee = false;
  e.typefse = LettreModeFSE(form);
  const QString identps = ChampCarte(situ, 8), cleps = ChampCarte(situ, 9);
  e.identps = identps;
  bool ok = false;
  // The key goes through a number, which drops blanks and leading zeros: " 07" is stored as "7".
  // An empty or non-numeric key is stored as "0".
  const qint64 cle = cleps.trimmed().toLongLong(&ok);
  e.cleidentps = QString::number(ok ? cle : 0);
  const QString numero = ChampCarte(situ, 0);
  // Takes the character code of the field's first character, not its digits read as a number: a
  // byte of value 1 gives 1, the character "1" would give 49.
  e.nositu = numero.isEmpty() ? 0 : static_cast<qint16>(numero.at(0).unicode());
  // In replacement mode the issuer number is built from the replaced practitioner's identifier and
  // key; otherwise from the card's own, with cleps as read rather than the normalised key above.
  e.noemetteur = p.moderemplacement == 1 ? p.noidentfacremplace.trimmed() + p.cleidentfacremplace
                                         : identps + cleps;
  e.nomprat = ChampCarte(feuille.cartes.cps.bloc1cps, 5);
  e.raisonsociale = ChampCarte(situ, 7);
  e.centreinfo = v.centreinfo;
  e.typeidentstructure = ChampCarte(situ, 4);
  e.identstructure = ChampCarte(situ, 5);
  e.cleidentstructure = ChampCarte(situ, 6);
  e.typefacture = TypeFacture(form, feuille.reglages);
  // Outside replacement mode the replacing practitioner is cleared, so that
  // a sheet billed in replacement does not lend its identifier to the next.
  e.idremplacant = p.moderemplacement == 1 ? QString::number(p.idpscourant) : QString();
  e.typeflux = TypeFlux(v.assure.regime, v.assure.caisse, v.assure.centre);
  e.tribordereau = CodeTriBordereau(v.assure.regime);
  // Reorders a year-month-day text: "19800215" becomes "15/02/1980". A shorter text leaves the
  // field at its default.
  if (b.naissance.size() >= 8)
    e.naissbenef = b.naissance.mid(6, 2) + u'/' + b.naissance.mid(4, 2) + u'/' + b.naissance.left(4);
  return e;
}

// The index is checked before storage is called, so a bad one creates no row. nofse has 11 entries
// because invoices count from 1.
qint32 CreerEnteteFSE(const FeuilleAFacturer& feuille, int indexfse, Stockage& stockage,
                      std::array<qint32, 11>& nofse, qint32 reserve) {
  if (indexfse < 1 || indexfse > 10)
    throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
  const qint32 numero = stockage.CreerStockage(BaseStockage::Stockage, DescripteurFacture(feuille, indexfse), reserve);
  nofse[static_cast<std::size_t>(indexfse)] = numero;
  return numero;
}

}  // namespace velorand::invoice
