/*
 * Reads the payment-return lines received in a period, joined to their received file, and turns
 * them into grid rows. SelectionRSP returns both the lines and one summary row per file.
 * SelectionDetailRSP later goes over those same lines, without querying them again, to give one
 * row per line and a total per file. Both find a new file by a change of identrsp from one line to
 * the next, so they depend on the order set by the query. The remaining functions mark files as
 * treated or look up a label or path by key.
 */
#include "transmission/retours/selection_rsp.h"

#include "common/conversions.h"

#include <QSqlQuery>

#include <map>

namespace velorand::transmission::retours {

namespace {

// The same letter is written out in the SQL of SelectionRSP and MarquerFichiersTraites, so all
// three must change together.
const QString Traite = QStringLiteral("T");

// Each amount is rounded before it is added, so totals are sums of the rounded amounts.
Montant MontantDe(const QVariant& v) { return ArrondiMontant(NZDouble(v)); }

QString DateTexte(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// LibelleOrganisme splits this text again at its first slash.
QString Organisme(const LigneRSP& l) { return l.regimeemetteur + u'/' + l.caisseemetteur; }

// Columns are read by position, 0 to 20: any change to the SELECT list in SelectionRSP must be
// repeated here.
LigneRSP LireLigne(const QSqlQuery& q) {
  LigneRSP l;
  l.ident = NZEntier(q.value(0));
  l.identrsp = NZEntier(q.value(1));
  l.fsecreation = NZEntier(q.value(2));
  l.destinataire = NZChaine(q.value(3));
  l.retourtraite = NZChaine(q.value(4));
  l.nompatient = NZChaine(q.value(5));
  l.prenompatient = NZChaine(q.value(6));
  l.regimeemetteur = NZChaine(q.value(7));
  l.caisseemetteur = NZChaine(q.value(8));
  l.libellevir1 = NZChaine(q.value(9));
  l.libellevir2 = NZChaine(q.value(10));
  l.datedessoins = data::BasesDonnees::lireDate(q.value(11));
  l.dernieredate = data::BasesDonnees::lireDate(q.value(12));
  l.montantact = MontantDe(q.value(13));
  l.montantsup = MontantDe(q.value(14));
  l.mtalsace = MontantDe(q.value(15));
  l.mtcomp = MontantDe(q.value(16));
  l.depense = MontantDe(q.value(17));
  l.tcalsace = NZDouble(q.value(18));
  l.recNomFichier = NZChaine(q.value(19));
  l.recDateRecept = data::BasesDonnees::lireDateHeure(q.value(20));
  return l;
}

// The tiers-payant payments expected for one FSE: rows of paiements with a
// payer type.
Montant AttenduFSE(data::BasesDonnees& bd, qint32 fse) {
  QSqlQuery q = bd.executer(QStringLiteral("SELECT montantdu FROM paiements WHERE typetierspayant IS NOT NULL AND "
                                           "typetierspayant <> '' AND nofse = ?"),
                            {fse});
  Montant total;
  while (q.next()) total += MontantDe(q.value(0));
  return total;
}

// A file being read: its totals and what its row shows.
struct Fichier {
  qint32 identrsp = 0;
  QString organisme, libelle1, libelle2, nom;
  QDateTime recu;
  QDate emis;
  // paye covers every line of the file, including those tied to no invoice, which horsFSE also
  // adds up separately.
  Montant paye, attendu, horsFSE;
  bool traite = false;
  // The invoice whose expected amount was last added. It goes back to -1 with each file, so an
  // invoice paid by two files is expected in both.
  qint32 derniereFSE = -1;

  // Clears the totals of the previous file before taking the heading from the new file's first
  // line. emis is not set here: it follows each line read.
  void commencer(const LigneRSP& l) {
    *this = Fichier{};
    identrsp = l.identrsp;
    organisme = Organisme(l);
    libelle1 = l.libellevir1;
    libelle2 = l.libellevir2;
    nom = l.recNomFichier;
    recu = l.recDateRecept;
  }
};

QStringList LigneVide() { return QStringList(18, QString()); }

QString Difference(Montant d) { return d.centimes() >= 1 || d.centimes() <= -1 ? d.texteEcran() : QString(); }

}  // namespace

QString formatvidesizero(Montant valeur) { return valeur.estNul() ? QString() : valeur.texteEcran(); }

// Tests both signs before rounding: 0.009 gives an empty text although it would round to 0.01,
// while -0.01 is shown.
QString formatvidesizero(double valeur) {
  if (valeur < 0.01 && -valeur < 0.01) return {};
  return ArrondiMontant(valeur).texteEcran();
}

// Pads on the left with zeros, or keeps the last 15 characters of a longer text. "123456789" has 9
// characters, so it gets 6 zeros; an empty text becomes 15 zeros.
QString NumeroQuinze(const QString& numeroEtCle) {
  const QString n = numeroEtCle.trimmed();
  return n.size() >= 15 ? n.right(15) : QString(15 - n.size(), u'0') + n;
}

ListeRSP SelectionRSP(data::BasesDonnees& bd, const CriteresRSP& c, int limite) {
  ListeRSP liste;
  const QDate debut = LireDateSaisie(c.datdeb), fin = LireDateSaisie(c.datfin);
  if (!debut.isValid() || !fin.isValid()) return liste;
  liste.valide = true;

  QString sql = QStringLiteral(
      "SELECT r.ident, r.identrsp, r.fsecreation, r.destinataire, r.retourtraite, r.nompatient, r.prenompatient, "
      "r.regimeemetteur, r.caisseemetteur, r.libellevir1, r.libellevir2, r.datedessoins, r.dernieredate, r.montantact, "
      "r.montantsup, r.mtalsace, r.mtcomp, r.depense, r.tcalsace, a.REC_NOM_FICHIER, a.REC_DATE_RECEPT "
      "FROM retourpaiements r INNER JOIN RECEPTION_ARL a ON r.identrsp = a.REC_CODE "
      "WHERE a.REC_DATE_RECEPT >= ? AND a.REC_DATE_RECEPT <= ?");
  // The upper bound is the start of the day after datfin, so that files received during the last
  // day are included: 31 March gives 1 April at 00:00.
  QVariantList valeurs{bd.valeurDateHeure(debut.startOfDay()), bd.valeurDateHeure(fin.addDays(1).startOfDay())};
  if (!c.tousPS) {
    sql += QStringLiteral(" AND r.destinataire = ?");
    valeurs << NumeroQuinze(c.numeroPS);
  }
  // The NULL test is needed because in SQL a NULL compared with 'T' is not true, and lines never
  // marked would be left out.
  if (!c.inclureTraites) sql += QStringLiteral(" AND (r.retourtraite IS NULL OR r.retourtraite <> 'T')");
  // For one destinataire, this keeps the lines of a file together and, within it, those of an
  // invoice. The grouping by identrsp and the derniereFSE test both need it.
  sql += QStringLiteral(" ORDER BY r.destinataire, r.identrsp DESC, r.fsecreation DESC, r.datecreation DESC, "
                        "r.nompatient, r.prenompatient, r.datedessoins, r.ident");
  QSqlQuery q = bd.executer(sql, valeurs);
  while (q.next()) liste.rsretour.push_back(LireLigne(q));

  Fichier f;
  bool enCours = false;
  // Both lists grow together, so that identrspligne gives the file of the row at the same index.
  auto ajouter = [&] {
    QStringList r = LigneVide();
    r[1] = f.recu.isValid() ? f.recu.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    r[2] = DateTexte(f.emis);
    r[3] = f.nom;
    r[4] = f.paye.texteEcran();
    r[5] = f.attendu.texteEcran();
    r[6] = f.horsFSE.texteEcran();
    r[7] = Difference(f.attendu - f.paye);
    r[8] = f.organisme;
    r[9] = f.libelle1;
    r[10] = f.libelle2;
    r[17] = f.traite ? Traite : QString();
    liste.lignes << r;
    liste.identrspligne << f.identrsp;
  };
  for (const LigneRSP& l : liste.rsretour) {
    if (liste.lignes.size() >= limite) {
      liste.limiteAtteinte = true;
      break;
    }
    // Ends the whole reading, not just this line. SelectionDetailRSP stops at the same point.
    if (l.identrsp == 0) break;
    if (!enCours || l.identrsp != f.identrsp) {
      if (enCours) ajouter();
      f.commencer(l);
      enCours = true;
    }
    f.paye += l.paye();
    // One treated line is enough to show the whole file as treated.
    if (l.retourtraite == Traite) f.traite = true;
    f.emis = l.dernieredate;
    // An invoice's expected amount counts once, however many lines pay it; a line without invoice
    // brings its own depense. Two lines paying 10.00 and 5.00 on an invoice expected at 20.00,
    // plus a line without invoice with depense 8.00 paid 8.00, give attendu 28.00, paye 23.00,
    // horsFSE 8.00 and a difference of 5.00.
    if (l.fsecreation == 0) {
      f.attendu += l.depense;
      f.horsFSE += l.paye();
    } else if (l.fsecreation != f.derniereFSE) {
      f.derniereFSE = l.fsecreation;
      f.attendu += AttenduFSE(bd, l.fsecreation);
    }
  }
  // A row is added only when the next file begins, so the last file is still pending here.
  if (enCours) ajouter();
  return liste;
}

QString LibelleOrganisme(data::BasesDonnees& bd, const QString& organisme) {
  const qsizetype barre = organisme.indexOf(u'/');
  if (barre < 0) return organisme;
  bool okr = false, okc = false;
  const int regime = organisme.left(barre).trimmed().toInt(&okr);
  const int caisse = organisme.mid(barre + 1).trimmed().toInt(&okc);
  // A text that is not two whole numbers, or has regime 0, comes back unchanged. "01/751" is
  // looked up as regime 1, caisse 751.
  if (!okr || !okc || regime == 0) return organisme;
  QSqlQuery q = bd.executer(QStringLiteral("SELECT libelle FROM orgadest WHERE regime = ? AND caisse = ?"), {regime, caisse});
  if (!q.next()) return organisme;
  static const std::map<int, QString> prefixes{{1, QStringLiteral("CPAM ")},
                                               {2, QStringLiteral("MSA ")},
                                               {4, QStringLiteral("SNCF ")},
                                               {90, QStringLiteral("CAVIMAC ")}};
  // A regime outside the table gets the label with no prefix.
  const auto p = prefixes.find(regime);
  return (p != prefixes.end() ? p->second : QString()) + NZChaine(q.value(0));
}

DetailRSP SelectionDetailRSP(data::BasesDonnees& bd, const std::vector<LigneRSP>& rsretour,
                             const std::vector<bool>& marques, bool selectionSeule, int limite) {
  DetailRSP detail;
  if (rsretour.empty()) return detail;
  // An index past the end of marques counts as unmarked.
  auto marque = [&](size_t k) { return k < marques.size() && marques[k]; };
  if (selectionSeule) {
    bool une = false;
    for (size_t k = 0; k < marques.size(); ++k) une = une || marques[k];
    if (!une) return detail;
  }
  detail.charge = true;

  Fichier f;
  // What is still due on the current invoice as its lines go by.
  Montant reste;
  size_t numero = 0;      // index of the file being read among the record set's files
  bool enCours = false;   // a file is being loaded
  // The cells are not in the order of SelectionRSP's rows: here the file name comes before the
  // issue date, and expected before paid.
  auto total = [&] {
    QStringList r = LigneVide();
    r[1] = f.recu.isValid() ? f.recu.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    r[2] = f.nom;
    r[3] = DateTexte(f.emis);
    r[4] = LibelleOrganisme(bd, f.organisme);
    r[5] = f.attendu.texteEcran();
    r[6] = f.paye.texteEcran();
    r[7] = formatvidesizero(f.attendu - f.paye);
    r[9] = f.libelle1;
    r[10] = f.libelle2;
    detail.lignes << r;
  };

  qint32 courant = 0;  // identrsp of the file the previous line belonged to
  bool premier = true;
  for (const LigneRSP& l : rsretour) {
    if (detail.lignes.size() >= limite) {
      detail.limiteAtteinte = true;
      break;
    }
    if (l.identrsp == 0) break;
    if (premier || l.identrsp != courant) {
      // Skipped files are counted too, so that numero stays equal to the file's row index in the
      // list, which is how marques is indexed.
      if (!premier) ++numero;
      premier = false;
      courant = l.identrsp;
      const bool charger = !selectionSeule || marque(numero);
      if (selectionSeule && numero >= marques.size()) break;  // past the list's last row
      if (charger) {
        // Closes the file loaded before, with a blank row as separator. Skipped files leave f
        // untouched, so its total waits until the next loaded file or the end.
        if (enCours) {
          total();
          detail.lignes << LigneVide();
        }
        f.commencer(l);
        enCours = true;
      } else {
        continue;
      }
    } else if (selectionSeule && !marque(numero)) {
      continue;
    }

    QStringList r = LigneVide();
    r[2] = l.fsecreation != 0 ? QStringLiteral("FSE") + QString::number(l.fsecreation) : QString();
    r[3] = DateTexte(l.datedessoins);
    r[4] = l.nompatient.trimmed() + u' ' + l.prenompatient.trimmed();
    if (l.fsecreation == 0) {
      // The asterisk tells an expected amount taken from the line itself from one read for an
      // invoice.
      r[5] = u'*' + l.depense.texteEcran();
      r[7] = Difference(l.depense - l.paye());
      f.attendu += l.depense;
    } else if (l.fsecreation != f.derniereFSE) {
      f.derniereFSE = l.fsecreation;
      const Montant attendu = AttenduFSE(bd, l.fsecreation);
      f.attendu += attendu;
      r[5] = attendu.texteEcran();
      // The first line of an invoice sets the balance and the following ones reduce it. With 30.00
      // expected and payments of 20.00 then 10.00, the first row shows 10.00 and the second an
      // empty cell.
      reste = attendu - l.paye();
      r[7] = formatvidesizero(reste);
    } else {
      reste -= l.paye();
      r[7] = formatvidesizero(reste);
    }
    r[6] = l.paye().texteEcran();
    r[8] = formatvidesizero(l.tcalsace);
    r[9] = formatvidesizero(l.mtalsace);
    r[10] = formatvidesizero(l.mtcomp);
    f.paye += l.paye();
    f.emis = l.dernieredate;
    detail.lignes << r;
  }
  if (enCours) total();
  return detail;
}

void MarquerFichiersTraites(data::BasesDonnees& bd, const QList<qint32>& identrsp) {
  if (identrsp.isEmpty()) return;
  bd.enTransaction(
      [&] {
        // The update goes by file key alone, so it also marks lines of the file that the
        // selection's criteria left out.
        for (qint32 id : identrsp)
          bd.executer(QStringLiteral("UPDATE retourpaiements SET retourtraite = 'T' WHERE identrsp = ?"), {id});
      },
      {QStringLiteral("facturation")});
}

QString CheminFichierRSP(data::BasesDonnees& bd, qint32 identrsp) {
  if (identrsp < 1) return {};
  QSqlQuery q = bd.executer(QStringLiteral("SELECT REC_CHEMIN_FICHIER FROM RECEPTION_ARL WHERE REC_CODE = ?"), {identrsp});
  return q.next() ? NZChaine(q.value(0)) : QString();
}

}  // namespace velorand::transmission::retours
