/*
 * Turns the stored groups of one invoice into receipts lines and appends them in one go.
 * Transferer loads the header row and the groups, then a first pass over the groups settles the
 * date, the payers and their parts. The receipts path and its guard come next, before the settings
 * are read. More than one payer or act gives act records followed by receipts; otherwise one
 * record is made from the last act and the flagged payer. Groups are read through Lecteur, whose
 * errors end the transfer before AjouterLignes is reached, and the public entry point turns them
 * into messages.
 */
#include "payments/lb2035/facture_stockee_lb2035.h"

#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/dialogues.h"
#include "common/montant.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <vector>

namespace velorand::payments::lb2035 {

namespace {

// Reads the fields of one invoice's groups; a missing field or a bad number
// is said with the invoice's number.
class Lecteur {
 public:
  explicit Lecteur(qint64 facture) : facture_(facture) {}
  // The index must lie inside both the list and the count the group declares. The max lets field 0
  // be read even when nbchamps is 0, as long as the list holds it.
  QByteArray champ(const SSVbloc& g, int i) const {
    if (i >= g.champ.size() || i >= std::max(g.nbchamps, 1))
      throw ErreurLb2035(9, N("La facture N° %1 ne peut être transférée vers Lb2035 : le groupe %2 n'a pas de champ %3.")
                                .arg(facture_)
                                .arg(g.typegroupe)
                                .arg(i));
    return g.champ[i];
  }
  QString texte(const SSVbloc& g, int i) const { return depuisAnsi(champ(g, i)); }
  // An empty field is no number either, so it raises error 13 instead of counting as 0.
  qint64 entier(const SSVbloc& g, int i) const {
    bool ok = false;
    const qint64 n = champ(g, i).trimmed().toLongLong(&ok);
    if (!ok) throw pasNombre(g, i);
    return n;
  }
  Decimal decimal(const SSVbloc& g, int i) const {
    const QString t = texte(g, i).trimmed();
    bool ok = false;
    t.toDouble(&ok);
    if (!ok) throw pasNombre(g, i);
    return Decimal::DepuisTexte(t);
  }
  // "yyyymmdd..." as "dd/mm/yy".
  QString date(const SSVbloc& g, int i) const {
    const QString t = texte(g, i);
    if (t.size() < 8) throw pasNombre(g, i);
    return t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.mid(2, 2);
  }

 private:
  ErreurLb2035 pasNombre(const SSVbloc& g, int i) const {
    return ErreurLb2035(13, N("La facture N° %1 ne peut être transférée vers Lb2035 : le champ %2 du groupe %3 n'est "
                              "pas valide.")
                                .arg(facture_)
                                .arg(i)
                                .arg(g.typegroupe));
  }
  qint64 facture_;
};

// One act as the records need it: date already dd/mm/yy, quantity already in the file's form,
// montant in centimes as FormatMontant expects.
struct Acte {
  QString date, code, quantite;
  qint64 montant = 0;
};

bool EstActe(int type) { return type == 1610 || type == 1620 || type == 1630; }
// Groups that the merging in EnregistrementsActes steps over. A type that is neither here nor in
// EstActe closes the date's record.
bool EntreDeux(int type) {
  switch (type) {
    case 1810: case 1820: case 2000: case 2010: case 2020: case 2030: case 3710: case 2100: return true;
    default: return false;
  }
}

// The field positions differ by type. The callers pass only types accepted by EstActe, so the
// default case is 1630.
Acte LireActe(const Lecteur& l, const SSVbloc& g) {
  Acte a;
  a.date = l.date(g, 1);
  switch (g.typegroupe) {
    case 1610:
      a.code = l.texte(g, 3).trimmed();
      a.montant = l.entier(g, 5);
      // Field 7 is in hundredths and is rounded before it is multiplied by field 8: "100" and "2"
      // give 1 x 2, written "2.0".
      a.quantite = FormatQuantite(Montant::ArrondiMontant(l.decimal(g, 7).diviseParPuissanceDix(2)).valeur() *
                                  l.decimal(g, 8));
      break;
    case 1620:
      a.code = l.texte(g, 2).trimmed();
      a.montant = l.entier(g, 3);
      a.quantite = FormatQuantite(Montant::ArrondiMontant(l.decimal(g, 4)).valeur());
      break;
    default:
      a.code = l.texte(g, 2).trimmed();
      a.montant = l.entier(g, 4);
      a.quantite = FormatQuantite(Montant::ArrondiMontant(l.decimal(g, 3)).valeur());
      break;
  }
  return a;
}

}  // namespace

// With lboptccam 0 these codes make the act pass leave a 1610 out, its group 2100 giving the
// record instead.
bool EstRegroupementCCAM(const QString& code) {
  static const QStringList codes{N("ACO"), N("ADA"), N("ADC"), N("ADI"), N("ADE"), N("ADP"), N("ATM"), N("AXI"),
                                 N("DEN"), N("IMP"), N("PAR"), N("PDA"), N("PFE"), N("PFM"), N("SDE"), N("TOR")};
  return codes.contains(code);
}

QStringList EnregistrementsActes(const QList<SSVbloc>& groupes, const ValeursActes& v, qint64 facture) {
  const Lecteur l(facture);
  QStringList lignes;
  // The last act read, kept across turns of the loop because a group 2100 copies its date, amount
  // and quantity.
  Acte courant;
  auto ecrire = [&](const Acte& a) {
    EcritureLb2035 e;
    e.date = a.date;
    e.journal = N("90");
    e.mode = N("9");
    e.montant = FormatMontant(a.montant);
    e.pourcentage = N("0");
    e.libelle = v.libelle;
    e.piece = v.piece;
    e.rubrique = a.code;
    e.compte = v.compte;
    e.tiers = N("GRAP");
    e.quantite = a.quantite;
    e.detaille = N("T");
    e.devise = v.tarifseuros ? N("2") : N("1");
    lignes << LigneLb2035(e, GenreLigne::Stockee);
  };
  // Marks the groups already added to an earlier record, so that their amounts are not booked a
  // second time when the outer loop reaches them.
  std::vector<bool> fusionne(groupes.size(), false);
  for (qsizetype i = 0; i < groupes.size(); ++i) {
    const SSVbloc& g = groupes[i];
    if (g.typegroupe == 1610) {
      // Read before any of the skips below: a 2100 that follows must find this act in courant even
      // when the act was merged or left out.
      courant = LireActe(l, g);
      const bool regroupement = EstRegroupementCCAM(courant.code);
      if (!v.fusion) {
        // With lboptccam 0 the act is written through its group 2100.
        if (!regroupement || v.lboptccam != 0) ecrire(courant);
        continue;
      }
      if (regroupement && v.lboptccam == 0) continue;
      if (fusionne[i]) continue;  // in its date's record already
      // Every following act of the date joins the record, past the groups
      // that stand between acts (a 2100 included), until another kind of
      // group or an act of another date. No bound on the groups looked at,
      // and none past the last: either would leave the date's receipts out
      // of the books.
      Acte fusion = courant;
      for (qsizetype j = i + 1; j < groupes.size(); ++j) {
        const SSVbloc& s = groupes[j];
        if (EntreDeux(s.typegroupe)) continue;
        if (!EstActe(s.typegroupe)) break;
        const Acte a = LireActe(l, s);
        if (a.date != courant.date) break;
        // Left out of the sum because its 2100 writes it separately, but the search goes on to
        // later acts of the date.
        if (s.typegroupe == 1610 && EstRegroupementCCAM(a.code) && v.lboptccam == 0) continue;
        fusionne[j] = true;
        fusion.montant += a.montant;
        fusion.code += u'+';
        // Only a 1620 or 1630 shows its quantity, and only when it isn't 1.0: "ABC" followed by a
        // 1620 "IK" of quantity 2.0 gives "ABC+2.0IK", which the cut to 8 characters below turns
        // into "ABC+2.0I".
        if (s.typegroupe != 1610 && a.quantite != N("1.0")) fusion.code += a.quantite;
        fusion.code += a.code;
      }
      fusion.code = fusion.code.left(8);
      fusion.quantite = N("1.0");
      ecrire(fusion);
    } else if (g.typegroupe == 1620 || g.typegroupe == 1630) {
      // With merging on, these acts are written only as part of a 1610's record, by the search
      // above.
      if (v.fusion) continue;
      courant = LireActe(l, g);
      // An ATM act gets no record of its own here, yet it stays in courant for a 2100 that
      // follows.
      if (courant.code != N("ATM")) ecrire(courant);
    } else if (g.typegroupe == 2100 && v.lboptccam == 0) {
      // A copy, so that several 2100 after one act each start from that act's values and change
      // only the code.
      Acte a = courant;
      a.code = l.texte(g, 1).trimmed();
      ecrire(a);
    }
  }
  return lignes;
}

namespace {

// The invoice's patient becomes the current one, unless a care sheet is in
// use: its receipts, documents and payment rows read the current patient,
// which must stay the sheet's own.
void DevenirPatientCourant(ContexteApplication& ctx, qint64 patient) {
  if (caresheet::FeuilleEnUsage(ctx)) return;
  QSqlQuery q = ctx.bases->executer(N("SELECT identifiant FROM patient WHERE identifiant = ?"), {patient});
  if (q.next()) ctx.idpatientcourant = q.value(0).toInt();
}

// drapeau says the payer takes part according to group 1910 and the tiers-payant code; part is its
// share in centimes. The two are tested separately, since a flagged payer can have a share of 0.
struct Payeur {
  bool drapeau = false;
  qint64 part = 0;
};

bool Transferer(ContexteApplication& ctx, qint64 code, int mode) {
  data::BasesDonnees& bd = *ctx.bases;
  const auto introuvable = [&] {
    ctx.dialogues.message(N("Transfert vers Lb2035"),
                          N("La feuille de soins N° ") + QString::number(code) +
                              N(" n'a pas été stockée ou n'est pas signée."),
                          Dialogues::Icone::Exclamation);
    return false;
  };
  QSqlQuery qe = bd.executer(
      N("SELECT sdes_no_fact_tla, sdes_nompatient, sdes_prenompatient, SDES_NOPATIENT FROM stockage_DES "
        "WHERE SDES_CODE = ?"),
      {code});
  if (!qe.next()) return introuvable();
  const qint64 tla = static_cast<qint64>(NZDouble(qe.value(0)));
  const QString nom = NZChaine(qe.value(1)).trimmed(), prenom = NZChaine(qe.value(2)).trimmed();
  const qint64 nopatient = static_cast<qint64>(NZDouble(qe.value(3)));
  qe.finish();
  QList<SSVbloc> groupes;
  // The order matters: the act pass relies on which groups follow one another, and the first pass
  // on 1410 coming before 1910.
  QSqlQuery qg = bd.executer(N("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_SIGNEE = 0 AND SFSE_CODE_STOCK = ? "
                               "ORDER BY SFSE_CODE"),
                             {code});
  while (qg.next()) groupes.append(DecoupeBufferSSV(versAnsi(qg.value(0).toString())));
  qg.finish();
  if (groupes.isEmpty()) return introuvable();
  // From here the patient stays the current one even if a later step stops the transfer.
  DevenirPatientCourant(ctx, nopatient);

  // Going through a number drops leading zeros: code 100123 gives "00123", then 123 and piece
  // "FSE123"; terminal number 10000012 gives "F12". SupprimerFSELb2035 rebuilds these pieces with
  // remainders to find the lines, so both must change together.
  const QString cinq = QString::number(QString::number(code).right(5).toLongLong());
  const QString piece = mode == 1 ? N("FSMT")
                        : tla == 0 ? N("FSE") + cinq
                                   : u'F' + QString::number(QString::number(tla).right(7).toLongLong());

  // First pass: date, payer, tiers-payant code and the parts of group 1910.
  const Lecteur l(code);
  QString date, regime, caisse, tp;
  qint64 nbactes = 0;
  Payeur patient, amo, amc;
  for (const SSVbloc& g : groupes) {
    switch (g.typegroupe) {
      case 1110: date = l.date(g, 2); break;
      case 1310:
        regime = l.texte(g, 0);
        caisse = l.texte(g, 1);
        break;
      case 1410: tp = l.texte(g, 0).trimmed(); break;
      // tp is used at once, so the 1410 group must already have been read. The flags compare the
      // raw text with "0", while the parts are read as numbers.
      case 1910: {
        nbactes = l.entier(g, 0);
        const QString f1 = l.texte(g, 1), f2 = l.texte(g, 2), f5 = l.texte(g, 5);
        const qint64 total = l.entier(g, 1), partAmo = l.entier(g, 2), partAmc = l.entier(g, 5);
        if (f1 != N("0")) {
          patient.drapeau = true;
          // With total 5000, partAmo 3500 and partAmc 1000, code 1 leaves the patient 4000, as no
          // amo receipt is made for that code; the other codes leave 500.
          patient.part = tp == N("1") ? total - partAmc : total - partAmo - partAmc;
        }
        if (f2 != N("0") && (tp == N("2") || tp == N("3") || tp == N("5"))) {
          amo.drapeau = true;
          amo.part = partAmo;
        }
        // Eight zeros differ from "0", hence the extra test for code 2. For codes 3, 4 and 5 they
        // still raise the flag with a part of 0, which counts in nbpayeurs but gives no receipt.
        if (f5 != N("0") && (tp == N("3") || tp == N("4") || tp == N("5") || (tp == N("2") && f5 != N("00000000")))) {
          amc.drapeau = true;
          amc.part = partAmc;
        }
        break;
      }
      default: break;
    }
  }

  // A reference, because ResoudreCheminRecettes stores the resolved path back into the context's
  // own settings.
  ComptaPraticien& compta = ctx.cartes.praticien.comptapraticien;
  const QString recettes = ResoudreCheminRecettes(compta);
  // No link is configured: the transfer ends without a message.
  if (recettes.isEmpty()) return false;
  const QString chemin = CheminLocal(ctx.espace, recettes);
  if (!GardeResultatExport(ctx, chemin)) return false;

  const QString& ini = ctx.fichierinilocal;
  QString libelle = nom + u' ' + prenom;
  // The removal also recognises an invoice by this label ending, so its form must match the one
  // built in ReferencesDeLaFacture.
  if (LireEntier(ini, "options", "lbrefman", 0) == 1) libelle += N(" / FSE") + cinq;
  const bool euros = ctx.parametres.devisetarifs != 0;
  // Stays empty when the setting is outside 0 to 4; the grouped receipt then uses "9".
  QString modePatient;
  switch (LireEntier(ini, "options", "defautreglement", 0)) {
    case 0: modePatient = N("0"); break;
    case 1: modePatient = N("6"); break;
    case 2: modePatient = N("9"); break;
    case 3: modePatient = N("7"); break;
    case 4: modePatient = N("1"); break;
    default: break;
  }
  // The masks are consulted only when the setting named by cle is not 0, with "0000" given as the
  // centre.
  auto organisme = [&](const char* cle) {
    return LireEntier(ini, "options", cle, 0) != 0 ? LibelleCaisseTPLb2035(ini, regime, caisse, N("0000"))
                                                    : N("CPAM");
  };
  const int nbpayeurs = int(patient.drapeau) + int(amo.drapeau) + int(amc.drapeau);
  const bool tiers = tp == N("2") || tp == N("3") || tp == N("5");
  QStringList lignes;
  EcritureLb2035 base;
  base.libelle = libelle;
  base.piece = piece;
  // Either count is enough: one act shared by two payers is grouped too, since a single record can
  // carry only one amount.
  if (nbpayeurs > 1 || nbactes > 1) {
    ValeursActes v;
    v.piece = piece;
    v.libelle = libelle;
    v.compte = compta.cptetiersamo;
    v.tarifseuros = euros;
    v.fusion = LireEntier(ini, "options", "lbactsaisie", 0) == 1;
    v.lboptccam = compta.lboptccam;
    lignes = EnregistrementsActes(groupes, v, code);
    // Adds one receipt after the act records. The label, piece, quantity and the other defaults
    // come from base.
    auto recu = [&](qint64 part, const QString& journal, const QString& modeRecu, const QString& pourcentage,
                    const QString& compte, const QString& tiersTexte, const QString& devise, GenreLigne genre) {
      EcritureLb2035 e = base;
      e.date = date;
      e.journal = journal;
      e.mode = modeRecu;
      e.montant = FormatMontant(part);
      e.pourcentage = pourcentage;
      e.rubrique = N("REG");
      e.compte = compte;
      e.tiers = tiersTexte;
      e.detaille = N("T");
      e.devise = devise;
      lignes << LigneLb2035(e, genre);
    };
    if (patient.drapeau) {
      if (patient.part > 0)
        recu(patient.part, N("01"), modePatient.isEmpty() ? N("9") : modePatient, N("100"), compta.cpterecettese, {},
             N("2"), GenreLigne::RecuPatientStockee);
    } else {
      // An unflagged patient still gets a receipt, of 0.00, whereas a flagged one with a part of 0
      // or less gets none.
      recu(0, N("01"), N("9"), N("100"), compta.cpterecettese, {}, N("2"), GenreLigne::RecuPatientStockee);
    }
    if (amo.part > 0 && amo.drapeau)
      recu(amo.part, N("90"), N("9"), N("0"), compta.cptetiersamo, organisme("gerecodetpamo"), euros ? N("2") : N("1"),
           GenreLigne::Stockee);
    if (amc.part > 0 && amc.drapeau)
      recu(amc.part, N("90"), N("9"), N("0"), compta.cptetiersmut, organisme("gerecodetpcomp"), euros ? N("2") : N("1"),
           GenreLigne::Stockee);
  } else {
    Acte acte;
    // There is no break, so the last act wins. Without one the date and code stay empty and the
    // quantity falls back to 1.0 below.
    for (const SSVbloc& g : groupes)
      if (EstActe(g.typegroupe)) acte = LireActe(l, g);
    EcritureLb2035 e = base;
    e.date = acte.date;
    e.rubrique = acte.code;
    e.quantite = acte.quantite.isEmpty() ? N("1.0") : acte.quantite;
    // At most one payer is flagged in this branch. For the patient the act's own amount is taken,
    // not the part worked out from 1910; with no payer flagged the amount is 0.
    const qint64 montant = patient.drapeau ? acte.montant : amo.drapeau ? amo.part : amc.drapeau ? amc.part : 0;
    e.montant = FormatMontant(montant);
    // The tiers-payant code alone picks the journal, percentage and account here, whichever payer
    // is flagged. Code 4 is not among them and is booked like a patient payment.
    e.journal = tiers ? N("90") : N("01");
    e.mode = tiers ? N("9") : patient.drapeau ? modePatient : N("9");
    e.pourcentage = tiers ? N("0") : N("100");
    e.compte = tiers ? compta.cptetiersamo : compta.cpterecettese;
    e.tiers = tiers ? organisme("gerecodetpamo") : QString();
    e.detaille = N("F");
    e.devise = N("2");
    lignes << LigneLb2035(e, GenreLigne::Stockee);
  }
  // Reached only once every line is built, so a bad field in a late group leaves nothing appended.
  AjouterLignes(chemin, lignes);
  return true;
}

}  // namespace

// False covers a refusal, a missing link and an unknown invoice as well as an error. Only Erreur
// and types derived from it are caught; other exceptions reach the caller.
bool TransfertFactureStockeeLb2035(ContexteApplication& ctx, qint64 code, int mode) {
  try {
    if (!ctx.bases) throw ErreurLb2035(91, N("La base de facturation n'est pas ouverte."));
    return Transferer(ctx, code, mode);
  } catch (const Erreur& e) {
    SignalerErreurLb2035(ctx, e);
    return false;
  }
}

}  // namespace velorand::payments::lb2035
