#include "lists/liste_factures.h"

#include "common/outils_texte.h"
#include "data/motif.h"
#include "records/identite/identite.h"
#include "transmission/liste_fs.h"

#include <QLocale>
#include <QSqlQuery>

namespace velorand::lists {
namespace {

using transmission::NombreDebut;

const char* const kEchappement = " ESCAPE '\\'";

// The list query's columns, in the order of its SELECT: a row is read by
// place, straight from the query. Only the columns the rows, the commands
// and the exact tests read. The payment amounts of each invoice come in the
// same query, one joined row an invoice: of several rows of one kind, the
// one entered last (highest key) counts.
enum Colonne {
  cCode, cNom, cPrenom, cNir, cDate, cTypeFse, cTypeFacture, cTypeFlux, cRegroup, cCentre, cPraticien, cSignee,
  cTransmise, cTransDemandee, cArl, cAcceptee, cAnnulee, cATraiterMan, cTraiteMan, cEtatTla, cNbChargTla, cNoLot,
  cNoFseAssociee, cNoFactTla, cTpAmo, cTpComp, cTri, cAbsence, cArlNoLot, cArlNoLotDre, cNomps, cPrenomps, cTotal,
  cAmo, cComp, cNombre
};
const char* const kColonnes[cNombre] = {
    "stockage_DES.SDES_CODE", "stockage_DES.SDES_NOMPATIENT", "stockage_DES.SDES_PRENOMPATIENT",
    "stockage_DES.SDES_NOSECU", "stockage_DES.SDES_DATFSE", "stockage_DES.SDES_TYPE_FSE",
    "stockage_DES.SDES_TYPE_FACTURE", "stockage_DES.SDES_TYPE_FLUX", "stockage_DES.SDES_REGROUP_LOT",
    "stockage_DES.SDES_CENTREINFO", "stockage_DES.SDES_CODE_PRATICIEN", "stockage_DES.SDES_FSE_SIGNEE",
    "stockage_DES.SDES_TRANSMISE", "stockage_DES.SDES_TRANS_DEMANDEE", "stockage_DES.SDES_ARL",
    "stockage_DES.SDES_ACCEPTEE", "stockage_DES.SDES_ANNULEE", "stockage_DES.SDES_ATRAITERMAN",
    "stockage_DES.SDES_TRAITEMAN", "stockage_DES.SDES_ETAT_TLA", "stockage_DES.SDES_NB_CHARG_TLA",
    "stockage_DES.SDES_NO_LOT", "stockage_DES.SDES_NO_FSE_ASSOCIEE", "stockage_DES.SDES_NO_FACT_TLA",
    "stockage_DES.SDES_TPAMO", "stockage_DES.SDES_TPCOMP", "stockage_DES.SDES_TRIBORDEREAU",
    "stockage_DES.SDES_ABSENCEORDO", "ENVOI_LOT.ENV_ARL_NO_LOT", "ENVOI_LOT.ENV_ARL_NO_LOT_DRE", "praticien.nomps",
    "praticien.prenomps", "pm.liste_montanttotal", "pm.liste_montantamo", "pm.liste_montantcomp"};

const char* const kFrom =
    " FROM stockage_DES LEFT JOIN praticien ON stockage_DES.SDES_CODE_PRATICIEN = praticien.idps "
    "LEFT JOIN ENVOI_LOT ON stockage_DES.SDES_NO_LOT = ENVOI_LOT.ENV_CODE ";

// The payment amounts of the invoices `factures` (a condition on
// paiements.nofse, or empty for all) as one row an invoice: each row ranked
// within its invoice and within its kind, newest first, and the first of
// each kept. One read of the invoices' payments, where a look-up a kind and
// a row would read them three times.
QString JointurePaiements(const QString& factures) {
  return QStringLiteral(
             "LEFT JOIN (SELECT nofse, max(CASE WHEN rang = 1 THEN montanttotal END) AS liste_montanttotal, "
             "max(CASE WHEN genre = 1 AND rangGenre = 1 THEN montantdu END) AS liste_montantamo, "
             "max(CASE WHEN genre = 2 AND rangGenre = 1 THEN montantdu END) AS liste_montantcomp "
             "FROM (SELECT nofse, montanttotal, montantdu, genre, "
             "row_number() OVER (PARTITION BY nofse ORDER BY identpaiement DESC) AS rang, "
             "row_number() OVER (PARTITION BY nofse, genre ORDER BY identpaiement DESC) AS rangGenre "
             "FROM (SELECT nofse, identpaiement, montanttotal, montantdu, CASE WHEN typetierspayant = 'CPAM' THEN 1 "
             "WHEN typetierspayant = 'COMP' THEN 2 ELSE 0 END AS genre FROM paiements%1) p) r GROUP BY nofse) pm "
             "ON pm.nofse = stockage_DES.SDES_CODE")
      .arg(factures.isEmpty() ? QString() : QStringLiteral(" WHERE ") + factures);
}

// The name a column is read by in a record: its alias, else its own name.
QString NomColonne(int c) {
  const QString e = QString::fromLatin1(kColonnes[c]);
  const qsizetype as = e.indexOf(QStringLiteral(" AS "));
  return as >= 0 ? e.mid(as + 4) : e.section(u'.', -1);
}

// The list's SELECT and joins, the payments of the invoices `factures` (see JointurePaiements).
QString Select(const QString& factures = {}) {
  QString s = QStringLiteral("SELECT ");
  for (int c = 0; c < cNombre; ++c) s += (c ? QStringLiteral(", ") : QString()) + QLatin1String(kColonnes[c]);
  return s + QLatin1String(kFrom) + JointurePaiements(factures);
}

// A row from its source (the query, or a record), column c at places[c]
// (-1: absent, read as Null).
template <class Source>
LigneFacture Lire(const Source& s, const std::array<int, cNombre>& places) {
  auto v = [&](Colonne c) { return places[c] >= 0 ? s.value(places[c]) : QVariant(); };
  auto entier = [&](Colonne c) { return v(c).toLongLong(); };
  auto drapeau = [&](Colonne c) { return v(c).toLongLong() != 0; };
  LigneFacture l;
  l.code = entier(cCode);
  l.noFactTla = entier(cNoFactTla);
  l.noFseAssociee = entier(cNoFseAssociee);
  l.noLot = entier(cNoLot);
  l.arlNoLot = entier(cArlNoLot);
  l.etatTla = entier(cEtatTla);
  l.nbChargTla = entier(cNbChargTla);
  l.typeFacture = v(cTypeFacture).toString();
  l.typeFse = v(cTypeFse).toString();
  l.typeFlux = v(cTypeFlux).toString();
  l.regroupLot = v(cRegroup).toString();
  l.arlNoLotDre = v(cArlNoLotDre).toString();
  l.signee = drapeau(cSignee);
  l.transmise = drapeau(cTransmise);
  l.transDemandee = drapeau(cTransDemandee);
  l.arl = drapeau(cArl);
  l.acceptee = drapeau(cAcceptee);
  l.annulee = drapeau(cAnnulee);
  l.atraiterman = drapeau(cATraiterMan);
  l.traiteman = drapeau(cTraiteMan);
  l.praticien = entier(cPraticien);
  l.nom = v(cNom).toString();
  l.prenom = v(cPrenom).toString();
  l.nir = v(cNir).toString();
  l.nomps = v(cNomps).toString();
  l.prenomps = v(cPrenomps).toString();
  l.centreinfo = v(cCentre).toString();
  l.tribordereau = v(cTri).toString();
  l.absenceordo = v(cAbsence).toString();
  l.tpamo = v(cTpAmo).toString();
  l.tpcomp = v(cTpComp).toString();
  l.date = data::BasesDonnees::lireDate(v(cDate));
  l.total = v(cTotal).toDouble();
  l.amo = v(cAmo).toDouble();
  l.comp = v(cComp).toDouble();
  return l;
}

data::MotifLike Prefixe(const QString& texte) { return data::TraduireMotif(MotifSaisi(texte) + u'*'); }

QString Date(const LigneFacture& l) { return l.date.isValid() ? l.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString Titre(const QString& debut, int nombre, const QDate& jour) {
  return QStringLiteral("%1 [%2 facture(s)] - %3")
      .arg(debut)
      .arg(nombre)
      .arg(QLocale(QLocale::French, QLocale::France).toString(jour, QStringLiteral("dd MMMM yyyy")));
}

}  // namespace

QString MotifSaisi(const QString& texte) {
  // A quote typed is searched as a blank, as the stored names have them, and
  // as itself too: a name stored with its apostrophe is found all the same.
  QString motif;
  for (const QChar c : texte) {
    if (c == u'\'' || c == u'"')
      motif += QStringLiteral("[") + c + QStringLiteral(" ]");
    else if (c == u'#' || c == u'[')
      motif += u'[' + QString(c) + u']';
    else
      motif += c;
  }
  return motif;
}

RequeteFactures ConstruireRequeteFactures(const FiltresFactures& f, GenreListe genre, data::Moteur moteur) {
  RequeteFactures requete;
  if (std::none_of(f.cases.begin(), f.cases.end(), [](bool b) { return b; })) return requete;
  TexteSQL clause;
  auto et = [&](const TexteSQL& c) { clause = AjouteCritere(clause, QStringLiteral("AND"), c); };
  QList<std::function<bool(const LigneFacture&)>> gardes;
  auto prefixe = [&](const char* colonne, QString LigneFacture::*champ, const QString& texte) {
    const data::MotifLike m = Prefixe(texte);
    gardes << [m, champ](const LigneFacture& l) { return m.correspond(l.*champ); };
    return TexteSQL(QStringLiteral("(%1 like ?%2)").arg(QLatin1String(colonne), QLatin1String(kEchappement)), {m.like});
  };

  if (f.idpsPraticien > 0) et(TexteSQL(QStringLiteral("(stockage_DES.SDES_CODE_PRATICIEN = ?)"), {f.idpsPraticien}));
  if (!f.patient.isEmpty()) {
    const qsizetype blanc = f.patient.lastIndexOf(u' ');
    if (blanc >= 0) {
      const data::MotifLike tout = Prefixe(f.patient), nom = Prefixe(f.patient.left(blanc)),
                            prenom = Prefixe(f.patient.mid(blanc + 1));
      et(TexteSQL(QStringLiteral("((stockage_DES.SDES_NOMPATIENT like ?%1) OR (stockage_DES.SDES_NOMPATIENT like ?%1 "
                                 "and stockage_DES.SDES_PRENOMPATIENT like ?%1))")
                      .arg(QLatin1String(kEchappement)),
                  {tout.like, nom.like, prenom.like}));
      gardes << [tout, nom, prenom](const LigneFacture& l) {
        return tout.correspond(l.nom) || (nom.correspond(l.nom) && prenom.correspond(l.prenom));
      };
    } else {
      et(prefixe("stockage_DES.SDES_NOMPATIENT", &LigneFacture::nom, f.patient));
    }
  }
  if (!f.noss.isEmpty()) et(prefixe("stockage_DES.SDES_NOSECU", &LigneFacture::nir, f.noss));
  if (const qint64 n = NombreDebut(f.nofse); !f.nofse.isEmpty() && n > 0)
    et(TexteSQL(QStringLiteral("(stockage_DES.SDES_CODE = ? or stockage_DES.SDES_NO_FACT_TLA = ? or "
                               "stockage_DES.SDES_NO_FSE_ASSOCIEE = ?)"),
                {n, n, n}));
  if (!f.nolot.isEmpty()) {
    const qint64 n = NombreDebut(f.nolot);
    if (n != 0)
      et(TexteSQL(QStringLiteral("(stockage_DES.SDES_NO_LOT = ? or ENVOI_LOT.ENV_ARL_NO_LOT = ?)"), {n, n}));
    else  // a DRE lot reference: the whole reference, in capitals
      et(TexteSQL(QStringLiteral("(ENVOI_LOT.ENV_ARL_NO_LOT_DRE = ?)"), {f.nolot.toUpper()}));
  }
  // Dates bound as dates: from the first day, up to the day after the last.
  const auto valeurDate = [moteur](const QDate& d) -> QVariant {
    return moteur == data::Moteur::SQLite ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(d);
  };
  if (f.du.isValid()) et(TexteSQL(QStringLiteral("(stockage_DES.SDES_DATFSE >= ?)"), {valeurDate(f.du)}));
  if (f.au.isValid()) et(TexteSQL(QStringLiteral("(stockage_DES.SDES_DATFSE < ?)"), {valeurDate(f.au.addDays(1))}));
  if (genre == GenreListe::Bordereau) et(QStringLiteral("(stockage_DES.SDES_TYPE_FACTURE = '1')"));
  if (!f.cases[0]) {
    et(QStringLiteral("(stockage_DES.SDES_ANNULEE = 0 OR stockage_DES.SDES_ANNULEE IS NULL)"));
    TexteSQL groupe;
    auto ou = [&](bool coche, const char* c) {
      if (coche) groupe = AjouteCritere(groupe, QStringLiteral("OR"), TexteSQL(c));
    };
    auto fermer = [&] {
      groupe = AjouteCritere(groupe, QStringLiteral("OR"), std::nullopt);
      if (!groupe.texte.isEmpty()) et(groupe);
      groupe = TexteSQL();
    };
    // On SQLite (no statistics) an index led by the type made the planner
    // sort every invoice of the ticked types for one page; the type tested
    // as "+column" walks the list's order instead, as the other boxes do.
    const QString type = QLatin1String(moteur == data::Moteur::SQLite ? "+" : "") + QStringLiteral("stockage_DES.SDES_TYPE_FSE");
    auto types = [&](bool coche, std::initializer_list<const char*> valeurs) {
      if (!coche) return;
      QStringList termes;
      for (const char* v : valeurs) termes << QStringLiteral("%1 = '%2'").arg(type, QLatin1String(v));
      groupe = AjouteCritere(groupe, QStringLiteral("OR"),
                             TexteSQL(u'(' + termes.join(QStringLiteral(" OR ")) + u')'));
    };
    types(f.cases[1], {"E", "S"});
    types(f.cases[2], {"I", "G"});
    types(f.cases[3], {"D"});
    fermer();
    ou(f.cases[4], "(stockage_DES.SDES_FSE_SIGNEE = 0 AND stockage_DES.SDES_TRANSMISE = 0 AND stockage_DES.SDES_ARL = 0)");
    ou(f.cases[5], "(stockage_DES.SDES_FSE_SIGNEE <> 0 AND stockage_DES.SDES_TRANSMISE = 0 AND stockage_DES.SDES_ARL = 0)");
    ou(f.cases[6], "(stockage_DES.SDES_TRANSMISE <> 0 AND stockage_DES.SDES_ARL = 0)");
    ou(f.cases[7], "(stockage_DES.SDES_ARL <> 0 AND stockage_DES.SDES_ACCEPTEE <> 0)");
    ou(f.cases[8], "(stockage_DES.SDES_ARL <> 0 AND stockage_DES.SDES_ACCEPTEE = 0)");
    fermer();
  }
  clause = AjouteCritere(clause, QStringLiteral("AND"), std::nullopt);
  requete.valeurs = clause.valeurs;
  if (!clause.texte.isEmpty()) requete.where = QStringLiteral(" WHERE") + clause.texte;
  requete.sansOrdre = Select() + requete.where;
  // Nulls sort first on both engines, as on the desktop engine. Every order
  // ends on the invoice's number, so that a row is found after another.
  if (genre == GenreListe::Bordereau)
    requete.ordre = {QStringLiteral("COALESCE(stockage_DES.SDES_CODE_PRATICIEN, 0)"),
                     QStringLiteral("COALESCE(stockage_DES.SDES_TRIBORDEREAU, '')"),
                     QStringLiteral("COALESCE(stockage_DES.SDES_NO_LOT, 0)"), QStringLiteral("stockage_DES.SDES_CODE")};
  else if (f.triParLot)
    requete.ordre = {QStringLiteral("COALESCE(stockage_DES.SDES_NO_LOT, 0)"), QStringLiteral("stockage_DES.SDES_CODE")};
  else
    requete.ordre = {QStringLiteral("stockage_DES.SDES_CODE")};
  requete.sql = requete.sansOrdre + QStringLiteral(" ORDER BY ") + requete.ordre.join(QStringLiteral(", "));
  if (!gardes.isEmpty())
    requete.garde = [gardes](const LigneFacture& l) {
      return std::all_of(gardes.begin(), gardes.end(), [&l](const auto& g) { return g(l); });
    };
  return requete;
}

LigneFacture LireLigneFacture(const QSqlRecord& r) {
  std::array<int, cNombre> places{};
  for (int c = 0; c < cNombre; ++c) places[static_cast<size_t>(c)] = r.indexOf(NomColonne(c));
  return Lire(r, places);
}

std::optional<std::vector<LigneFacture>> ChargerFactures(data::BasesDonnees& bases, const FiltresFactures& f,
                                                         GenreListe genre) {
  LectureFactures lecture(bases, f, genre);
  if (!lecture.active()) return std::nullopt;
  std::vector<LigneFacture> lignes;
  // Large pages: a whole read pays little for being cut.
  while (!lecture.finie()) lecture.lire(20000, lignes);
  return lignes;
}

LectureFactures::LectureFactures(data::BasesDonnees& bases, const FiltresFactures& f, GenreListe genre)
    : bases_(bases), requete_(ConstruireRequeteFactures(f, genre, bases.moteur())) {
  finie_ = requete_.sql.isEmpty();
}

std::pair<QString, QVariantList> LectureFactures::requetePage(int n) const {
  // The page's numbers first, read on the invoices' own order and conditions
  // alone (an index walk that stops at the page's end); the payments and the
  // other joins then only for those rows.
  const QString ordre = requete_.ordre.join(QStringLiteral(", "));
  // The lot's row only when a condition reads it: the join alone can turn
  // the planner from the numbers' own order to a sort of every row.
  QString page = QStringLiteral("SELECT stockage_DES.SDES_CODE FROM stockage_DES") +
                 (requete_.where.contains(QLatin1String("ENVOI_LOT."))
                      ? QStringLiteral(" LEFT JOIN ENVOI_LOT ON stockage_DES.SDES_NO_LOT = ENVOI_LOT.ENV_CODE")
                      : QString()) +
                 requete_.where;
  QVariantList valeurs = requete_.valeurs;
  if (!premiere_) {
    QStringList marques;
    for (qsizetype i = 0; i < requete_.ordre.size(); ++i) marques << QStringLiteral("?");
    page += (requete_.where.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + ordre +
            QStringLiteral(") > (") + marques.join(QStringLiteral(", ")) + QStringLiteral(")");
    valeurs += apres_;
  }
  page += QStringLiteral(" ORDER BY ") + ordre + QStringLiteral(" LIMIT %1").arg(std::max(n, 1));
  // The page is named once and read twice (its invoices, their payments).
  const QString dans = QStringLiteral(" IN (SELECT liste_page.SDES_CODE FROM liste_page)");
  return {QStringLiteral("WITH liste_page AS (") + page + QStringLiteral(") ") +
              Select(QStringLiteral("nofse") + dans) + QStringLiteral(" WHERE stockage_DES.SDES_CODE") + dans +
              QStringLiteral(" ORDER BY ") + ordre,
          valeurs};
}

int LectureFactures::lire(int n, std::vector<LigneFacture>& lignes) {
  if (finie_) return 0;
  n = std::max(n, 1);
  const auto [sql, valeurs] = requetePage(n);
  QSqlQuery q = bases_.executer(sql, valeurs);
  q.setForwardOnly(true);  // as executer runs its reads: no row kept behind the cursor
  std::array<int, cNombre> places{};
  for (int c = 0; c < cNombre; ++c) places[static_cast<size_t>(c)] = c;
  int lues = 0, ajoutees = 0;
  LigneFacture l;
  while (q.next()) {
    l = Lire(q, places);
    ++lues;
    if (requete_.garde && !requete_.garde(l)) continue;
    lignes.push_back(l);
    ++ajoutees;
  }
  premiere_ = false;
  if (lues < n) {
    finie_ = true;
  } else {
    // The keys as the order reads them (a Null read as the COALESCE's value).
    apres_.clear();
    for (const QString& cle : requete_.ordre) {
      if (cle.contains(QLatin1String("SDES_CODE_PRATICIEN")))
        apres_ << l.praticien;
      else if (cle.contains(QLatin1String("SDES_TRIBORDEREAU")))
        apres_ << (l.tribordereau.isNull() ? QStringLiteral("") : l.tribordereau);  // a null QString binds Null
      else if (cle.contains(QLatin1String("SDES_NO_LOT")))
        apres_ << l.noLot;
      else
        apres_ << l.code;
    }
  }
  return ajoutees;
}

QString MontantListe(double montant) {
  return QString::number(montant, 'f', 2).replace(u'.', u',');
}

QString CelluleListe(const LigneFacture& l, GenreListe genre, int colonne) {
  if (genre == GenreListe::Gestion) {
    switch (colonne) {
      case 0: return transmission::CelluleFacture(l, transmission::MarqueurFlux(l));
      case 1: return transmission::CelluleLot(l, transmission::MarqueurFlux(l));
      case 2: return l.nomps + u' ' + l.prenomps;
      case 3: return l.nom.trimmed() + u' ' + l.prenom;
      case 4: return l.nir;
      case 5: return Date(l);
      case 6: return transmission::LibelleTypeEtat(l);
      case 7: return MontantListe(l.total);
      case 8: return MontantListe(l.amo);
      case 9: return MontantListe(l.comp);
      case 10:
        return l.regroupLot.size() > 15
                   ? l.regroupLot.mid(11, 2) + u'/' + l.regroupLot.mid(13, 3) + u'/' + l.centreinfo
                   : QString();
      default: return {};
    }
  }
  switch (colonne) {
    case 0: return QStringLiteral("FSE") + QString::number(l.noFactTla != 0 ? l.noFactTla : l.code);
    case 1:
      if (l.noLot == 0) return {};
      return l.arlNoLot > 0 ? QString::number(l.arlNoLot) : l.arlNoLotDre;
    case 2: return l.nomps + u' ' + l.prenomps;
    case 3: return l.nom.trimmed() + u' ' + l.prenom;
    case 4: {
      const int cle = records::CleNIRTexte(l.nir);
      return cle >= 0 ? l.nir + QString::number(cle) : l.nir;
    }
    case 5: return Date(l);
    case 6: return l.absenceordo;
    case 7: return MontantListe(l.total);
    case 8: {
      const bool amo = l.tpamo == QLatin1String("O"), comp = l.tpcomp == QLatin1String("O");
      return amo && comp ? QStringLiteral("TP") : comp ? QStringLiteral("TPC") : amo ? QStringLiteral("TPO") : QStringLiteral("A");
    }
    case 9: return MontantListe(l.comp);
    case 10: return l.tribordereau;
    default: return {};
  }
}

QStringList CellulesGestion(const LigneFacture& l) {
  QStringList c;
  for (int k = 0; k < ColonnesListe; ++k) c << CelluleListe(l, GenreListe::Gestion, k);
  return c;
}

QStringList CellulesBordereau(const LigneFacture& l) {
  QStringList c;
  for (int k = 0; k < ColonnesListe; ++k) c << CelluleListe(l, GenreListe::Bordereau, k);
  return c;
}

QString TitreGestion(int nombre, const QDate& jour) {
  return Titre(QStringLiteral("Gestion des feuilles de soins"), nombre, jour);
}

QString TitreBordereau(int nombre, const QDate& jour) {
  return Titre(QStringLiteral("Préparation du bordereau d'accompagnement des ordonnances"), nombre, jour);
}

std::pair<QDate, QDate> PeriodeBordereau(const QDate& aujourdhui) {
  QDate debut(aujourdhui.year(), aujourdhui.month(), 1);
  if (aujourdhui.day() < 15) debut = debut.addMonths(-1);
  return {debut, debut.addMonths(1).addDays(-1)};
}

QStringList MotifsAbsenceOrdonnance() {
  return {QStringLiteral("    - Aucun"), QStringLiteral("AP - Accord préalable"), QStringLiteral("PFR - Paiement fractionné")};
}

QString MotifRetenu(const QString& texteCombo) { return texteCombo.left(3).toUpper(); }

bool EnregistrerMotifAbsence(data::BasesDonnees& bases, qint32 code, const QString& motif) {
  const QString nouveau = motif.trimmed();
  QSqlQuery q = bases.executer(QStringLiteral("SELECT SDES_ABSENCEORDO FROM stockage_DES WHERE SDES_CODE = ?"), {code});
  if (!q.next() || NZTexte(q.value(0)).toString().trimmed() == nouveau) return false;
  bases.executer(QStringLiteral("UPDATE stockage_DES SET SDES_ABSENCEORDO = ? WHERE SDES_CODE = ?"), {nouveau, code});
  return true;
}

}  // namespace velorand::lists
