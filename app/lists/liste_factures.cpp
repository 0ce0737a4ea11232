#include "lists/liste_factures.h"

#include "common/outils_texte.h"
#include "data/motif.h"
#include "records/identite/identite.h"
#include "transmission/liste_fs.h"

#include <QLocale>
#include <QSqlQuery>

namespace velorand::listes {
namespace {

using transmission::Drapeau;
using transmission::Entier;
using transmission::NombreDebut;
using transmission::Texte;

const char* const kEchappement = " ESCAPE '\\'";

// The payment amounts of each invoice, read in the list's own query: of
// several rows of one kind, the one entered last (highest key) counts.
const char* const kSelect =
    // Only the columns the rows, the commands and the exact tests read: a
    // long list stays quick to read and to look up by name.
    "SELECT stockage_DES.SDES_CODE, stockage_DES.SDES_NOMPATIENT, stockage_DES.SDES_PRENOMPATIENT, "
    "stockage_DES.SDES_NOSECU, stockage_DES.SDES_DATFSE, stockage_DES.SDES_TYPE_FSE, stockage_DES.SDES_TYPE_FACTURE, "
    "stockage_DES.SDES_TYPE_FLUX, stockage_DES.SDES_REGROUP_LOT, stockage_DES.SDES_CENTREINFO, "
    "stockage_DES.SDES_CODE_PRATICIEN, stockage_DES.SDES_FSE_SIGNEE, stockage_DES.SDES_TRANSMISE, "
    "stockage_DES.SDES_TRANS_DEMANDEE, stockage_DES.SDES_ARL, stockage_DES.SDES_ACCEPTEE, stockage_DES.SDES_ANNULEE, "
    "stockage_DES.SDES_ATRAITERMAN, stockage_DES.SDES_TRAITEMAN, stockage_DES.SDES_ETAT_TLA, "
    "stockage_DES.SDES_NB_CHARG_TLA, stockage_DES.SDES_NO_LOT, stockage_DES.SDES_NO_FSE_ASSOCIEE, "
    "stockage_DES.SDES_NO_FACT_TLA, stockage_DES.SDES_TPAMO, stockage_DES.SDES_TPCOMP, stockage_DES.SDES_TRIBORDEREAU, "
    "stockage_DES.SDES_ABSENCEORDO, ENVOI_LOT.ENV_ARL_NO_LOT, ENVOI_LOT.ENV_ARL_NO_LOT_DRE, praticien.nomps, praticien.prenomps, "
    "pt.montanttotal AS liste_montanttotal, pa.montantdu AS liste_montantamo, pc.montantdu AS liste_montantcomp "
    "FROM stockage_DES LEFT JOIN praticien ON stockage_DES.SDES_CODE_PRATICIEN = praticien.idps "
    "LEFT JOIN ENVOI_LOT ON stockage_DES.SDES_NO_LOT = ENVOI_LOT.ENV_CODE "
    "LEFT JOIN paiements pt ON pt.identpaiement = (SELECT max(p.identpaiement) FROM paiements p "
    "WHERE p.nofse = stockage_DES.SDES_CODE) "
    "LEFT JOIN paiements pa ON pa.identpaiement = (SELECT max(p.identpaiement) FROM paiements p "
    "WHERE p.nofse = stockage_DES.SDES_CODE AND p.typetierspayant = 'CPAM') "
    "LEFT JOIN paiements pc ON pc.identpaiement = (SELECT max(p.identpaiement) FROM paiements p "
    "WHERE p.nofse = stockage_DES.SDES_CODE AND p.typetierspayant = 'COMP')";

data::MotifLike Prefixe(const QString& texte) { return data::TraduireMotif(MotifSaisi(texte) + u'*'); }

QString Date(const QSqlRecord& r) {
  const QDate d = data::BasesDonnees::lireDate(r.value(QStringLiteral("SDES_DATFSE")));
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

double Montant(const QSqlRecord& r, const char* nom) { return NZZero(transmission::Valeur(r, nom)).toDouble(); }

QString Titre(const QString& debut, int nombre, const QDate& jour) {
  return QStringLiteral("%1 [%2 facture(s)] - %3")
      .arg(debut)
      .arg(nombre)
      .arg(QLocale(QLocale::French, QLocale::France).toString(jour, QStringLiteral("dd MMMM yyyy")));
}

}  // namespace

QString MotifSaisi(const QString& texte) {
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
  QList<std::function<bool(const QSqlRecord&)>> gardes;
  auto prefixe = [&](const char* colonne, const QString& texte) {
    const data::MotifLike m = Prefixe(texte);
    const QString nom = QString::fromLatin1(colonne).section(u'.', -1);
    gardes << [m, nom](const QSqlRecord& r) { return m.correspond(NZTexte(r.value(nom)).toString()); };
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
      gardes << [tout, nom, prenom](const QSqlRecord& r) {
        const QString n = Texte(r, "SDES_NOMPATIENT");
        return tout.correspond(n) || (nom.correspond(n) && prenom.correspond(Texte(r, "SDES_PRENOMPATIENT")));
      };
    } else {
      et(prefixe("stockage_DES.SDES_NOMPATIENT", f.patient));
    }
  }
  if (!f.noss.isEmpty()) et(prefixe("stockage_DES.SDES_NOSECU", f.noss));
  if (const qint64 n = NombreDebut(f.nofse); !f.nofse.isEmpty() && n > 0)
    et(TexteSQL(QStringLiteral("(stockage_DES.SDES_CODE = ? or stockage_DES.SDES_NO_FACT_TLA = ? or "
                               "stockage_DES.SDES_NO_FSE_ASSOCIEE = ?)"),
                {n, n, n}));
  if (!f.nolot.isEmpty()) {
    const qint64 n = NombreDebut(f.nolot);
    if (n != 0)
      et(TexteSQL(QStringLiteral("(stockage_DES.SDES_NO_LOT = ? or ENVOI_LOT.ENV_ARL_NO_LOT = ?)"), {n, n}));
    else
      et(prefixe("ENVOI_LOT.ENV_ARL_NO_LOT_DRE", f.nolot.toUpper()));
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
    ou(f.cases[1], "(stockage_DES.SDES_TYPE_FSE = 'E' OR stockage_DES.SDES_TYPE_FSE = 'S')");
    ou(f.cases[2], "(stockage_DES.SDES_TYPE_FSE = 'I' OR stockage_DES.SDES_TYPE_FSE = 'G')");
    ou(f.cases[3], "(stockage_DES.SDES_TYPE_FSE = 'D')");
    fermer();
    ou(f.cases[4], "(stockage_DES.SDES_FSE_SIGNEE = 0 AND stockage_DES.SDES_TRANSMISE = 0 AND stockage_DES.SDES_ARL = 0)");
    ou(f.cases[5], "(stockage_DES.SDES_FSE_SIGNEE <> 0 AND stockage_DES.SDES_TRANSMISE = 0 AND stockage_DES.SDES_ARL = 0)");
    ou(f.cases[6], "(stockage_DES.SDES_TRANSMISE <> 0 AND stockage_DES.SDES_ARL = 0)");
    ou(f.cases[7], "(stockage_DES.SDES_ARL <> 0 AND stockage_DES.SDES_ACCEPTEE <> 0)");
    ou(f.cases[8], "(stockage_DES.SDES_ARL <> 0 AND stockage_DES.SDES_ACCEPTEE = 0)");
    fermer();
  }
  clause = AjouteCritere(clause, QStringLiteral("AND"), std::nullopt);
  requete.sql = QString::fromLatin1(kSelect);
  requete.valeurs = clause.valeurs;
  // Nulls sort first on both engines, as on the desktop engine.
  if (genre == GenreListe::Bordereau)
    requete.sql += QStringLiteral(" WHERE") + clause.texte +
                   QStringLiteral(" ORDER BY COALESCE(stockage_DES.SDES_CODE_PRATICIEN, 0), "
                                  "COALESCE(stockage_DES.SDES_TRIBORDEREAU, ''), COALESCE(stockage_DES.SDES_NO_LOT, 0), "
                                  "stockage_DES.SDES_CODE");
  else if (!clause.texte.isEmpty())
    requete.sql += QStringLiteral(" WHERE") + clause.texte +
                   (f.triParLot ? QStringLiteral(" ORDER BY COALESCE(stockage_DES.SDES_NO_LOT, 0), stockage_DES.SDES_CODE")
                                : QStringLiteral(" ORDER BY stockage_DES.SDES_CODE"));
  if (!gardes.isEmpty())
    requete.garde = [gardes](const QSqlRecord& r) {
      return std::all_of(gardes.begin(), gardes.end(), [&r](const auto& g) { return g(r); });
    };
  return requete;
}

std::optional<QList<QSqlRecord>> ChargerFactures(data::BasesDonnees& bases, const FiltresFactures& f, GenreListe genre) {
  const RequeteFactures requete = ConstruireRequeteFactures(f, genre, bases.moteur());
  if (requete.sql.isEmpty()) return std::nullopt;
  QSqlQuery q = bases.executer(requete.sql, requete.valeurs);
  q.setForwardOnly(true);
  QList<QSqlRecord> lignes;
  while (q.next()) {
    QSqlRecord r = q.record();
    if (!requete.garde || requete.garde(r)) lignes << std::move(r);
  }
  return lignes;
}

QString MontantListe(double montant) {
  return QString::number(montant, 'f', 2).replace(u'.', u',');
}

QStringList CellulesGestion(const QSqlRecord& r) {
  const QString marqueur = transmission::MarqueurFlux(r);
  QStringList c;
  c << transmission::CelluleFacture(r, marqueur) << transmission::CelluleLot(r, marqueur)
    << Texte(r, "nomps") + u' ' + Texte(r, "prenomps")
    << Texte(r, "SDES_NOMPATIENT").trimmed() + u' ' + Texte(r, "SDES_PRENOMPATIENT") << Texte(r, "SDES_NOSECU") << Date(r)
    << transmission::LibelleTypeEtat(r) << MontantListe(Montant(r, "liste_montanttotal"))
    << MontantListe(Montant(r, "liste_montantamo")) << MontantListe(Montant(r, "liste_montantcomp"));
  const QString regroup = Texte(r, "SDES_REGROUP_LOT");
  c << (regroup.size() > 15 ? regroup.mid(11, 2) + u'/' + regroup.mid(13, 3) + u'/' + Texte(r, "SDES_CENTREINFO")
                            : QString());
  c << QString();
  return c;
}

QStringList CellulesBordereau(const QSqlRecord& r) {
  QStringList c;
  const qint64 tla = Entier(r, "SDES_NO_FACT_TLA");
  c << QStringLiteral("FSE") + QString::number(tla != 0 ? tla : Entier(r, "SDES_CODE"));
  if (Entier(r, "SDES_NO_LOT") != 0) {
    const qint64 arl = Entier(r, "ENV_ARL_NO_LOT");
    c << (arl > 0 ? QString::number(arl) : Texte(r, "ENV_ARL_NO_LOT_DRE"));
  } else {
    c << QString();
  }
  c << Texte(r, "nomps") + u' ' + Texte(r, "prenomps")
    << Texte(r, "SDES_NOMPATIENT").trimmed() + u' ' + Texte(r, "SDES_PRENOMPATIENT");
  const QString nir = Texte(r, "SDES_NOSECU");
  const int cle = dossiers::CleNIRTexte(nir);
  c << (cle >= 0 ? nir + QString::number(cle) : nir) << Date(r) << Texte(r, "SDES_ABSENCEORDO")
    << MontantListe(Montant(r, "liste_montanttotal"));
  const bool amo = Texte(r, "SDES_TPAMO") == QLatin1String("O"), comp = Texte(r, "SDES_TPCOMP") == QLatin1String("O");
  c << (amo && comp ? QStringLiteral("TP") : comp ? QStringLiteral("TPC") : amo ? QStringLiteral("TPO") : QStringLiteral("A"));
  c << MontantListe(Montant(r, "liste_montantcomp")) << Texte(r, "SDES_TRIBORDEREAU") << QString();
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

}  // namespace velorand::listes
