/*
 * Builds the invoice list of the preparation window: the filters become one parameterised SELECT,
 * and each row found becomes seven display texts. ChargerListe runs the query from
 * ConstruireRequeteListe and keeps the raw records; CellulesLigne later reads such a record
 * through LireFactureListe and passes the result to the marker and label functions. The column
 * names read must therefore stay in step with the SELECT. The file keeps no state between calls.
 * The practitioner choices and the state of a lot are read by separate queries.
 */
#include "transmission/liste_fs.h"

#include "common/outils_texte.h"
#include "data/expressions_sql.h"
#include "data/motif.h"
#include "transmission/etats_lot.h"

#include <QLocale>

#include <array>
#include <QSqlQuery>

namespace velorand::transmission {
namespace {

// Names the backslash as the LIKE escape character, so the patterns bound beside it have to be
// escaped with that same character.
const char* const kEchappement = " ESCAPE '\\'";

}  // namespace

// QSqlRecord gives an invalid QVariant for a column it lacks, not an error, so a misspelt name
// passes silently through the three readers below.
QVariant Valeur(const QSqlRecord& r, const char* nom) { return r.value(QLatin1String(nom)); }

bool Drapeau(const QSqlRecord& r, const char* nom) { return NZZero(Valeur(r, nom)).toLongLong() != 0; }
qint64 Entier(const QSqlRecord& r, const char* nom) { return NZZero(Valeur(r, nom)).toLongLong(); }
QString Texte(const QSqlRecord& r, const char* nom) { return NZTexte(Valeur(r, nom)).toString(); }

// Reads the number at the start of a typed text, skipping blanks: "12 34" gives 1234, "12A" gives
// 12, "A12" gives 0. Callers take 0 as "no number".
qint64 NombreDebut(const QString& texte) {
  qint64 n = 0;
  int chiffres = 0;
  for (QChar c : texte) {
    if (c == u' ') continue;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; hence the ASCII limit.
    if (!c.isDigit() || c.unicode() > 127) break;
    // Eighteen digits fit in a qint64; from the nineteenth on the rest is ignored and the first
    // eighteen are kept.
    if (++chiffres > 18) break;  // beyond any number the base holds
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

// Each filter adds one criterion joined by AND, and an empty one adds nothing. A criterion carries
// its own bound values, so the order of the question marks and that of the values stay the same as
// long as both are added together.
RequeteListe ConstruireRequeteListe(const FiltresListe& f, data::Moteur moteur) {
  TexteSQL clause;
  auto et = [&](const TexteSQL& c) { clause = AjouteCritere(clause, QStringLiteral("AND"), c); };
  const QString escape = QLatin1String(kEchappement);

  // This criterion is present whatever the filters, so WHERE always has a condition. The null test
  // is needed because in SQL a null compared with <> is not true, and those invoices would drop
  // out. Rows marked 'TMP' appear in neither list.
  if (f.tla)
    et(QStringLiteral("(SDES_EMPLACEMENT_FACTURE = 'TLA')"));
  else
    et(QStringLiteral("(SDES_EMPLACEMENT_FACTURE is null or (SDES_EMPLACEMENT_FACTURE <> 'TLA' AND "
                      "SDES_EMPLACEMENT_FACTURE <> 'TMP'))"));
  if (f.idpsPraticien > 0) et(TexteSQL(QStringLiteral("(stockage_DES.SDES_CODE_PRATICIEN = ?)"), {f.idpsPraticien}));
  if (!f.patient.isEmpty()) {
    // Quotes blanked first, so that a quote also cuts the name from the first name.
    QString texte = f.patient;
    EnleveQuotes(texte);
    // The last blank is the cut, so compound names work: "LE GOFF ANNE" is searched as a whole
    // name, or as name "LE GOFF" with first name "ANNE".
    const qsizetype blanc = texte.lastIndexOf(u' ');
    if (blanc >= 0)
      et(TexteSQL(QStringLiteral("((stockage_DES.SDES_NOMPATIENT like ?%1) OR (stockage_DES.SDES_NOMPATIENT like ?%1 "
                                 "and stockage_DES.SDES_PRENOMPATIENT like ?%1))")
                      .arg(escape),
                  {data::PrefixeLike(texte), data::PrefixeLike(texte.left(blanc)), data::PrefixeLike(texte.mid(blanc + 1))}));
    else
      et(TexteSQL(QStringLiteral("(stockage_DES.SDES_NOMPATIENT like ?%1)").arg(escape), {data::PrefixeLike(texte)}));
  }
  if (!f.noss.isEmpty())
    et(TexteSQL(QStringLiteral("(stockage_DES.SDES_NOSECU like ?%1)").arg(escape), {data::PrefixeLike(f.noss)}));
  if (!f.nofse.isEmpty()) {
    // A text without a leading number gives 0 and leaves the list unfiltered. Otherwise the number
    // may match the invoice's own code, its TLA number or the associated FSE.
    const qint64 n = NombreDebut(f.nofse);
    if (n > 0)
      et(TexteSQL(QStringLiteral("(stockage_DES.SDES_CODE = ? or stockage_DES.SDES_NO_FACT_TLA = ? or "
                                 "stockage_DES.SDES_NO_FSE_ASSOCIEE = ?)"),
                  {n, n, n}));
  }
  if (!f.nolot.isEmpty()) {
    // The same box has four meanings: a serial number prefix for TLA, the exact internal lot in
    // lot search mode, else either lot number, and, when no number can be read, the DRE lot text.
    // "812" goes to the numeric test, "A12" to the DRE one.
    const qint64 n = NombreDebut(f.nolot);
    if (f.tla)
      et(TexteSQL(QStringLiteral("(stockage_DES.SDES_NO_SERIE_TLA like ?%1)").arg(escape),
                  {QString::number(n) + u'%'}));
    else if (f.modeRechercheLot)
      et(TexteSQL(QStringLiteral("(stockage_DES.SDES_NO_LOT = ?)"), {n}));
    else if (n != 0)
      et(TexteSQL(QStringLiteral("(stockage_DES.SDES_NO_LOT = ? or ENVOI_LOT.ENV_ARL_NO_LOT = ?)"), {n, n}));
    else {
      QString texte = f.nolot;
      EnleveQuotes(texte);
      et(TexteSQL(QStringLiteral("(ENVOI_LOT.ENV_ARL_NO_LOT_DRE = ?)"), {texte.toUpper()}));
    }
  }
  // Both arguments go in one arg call, which replaces them in a single pass; a percent sequence
  // inside the date expression is then not taken for a placeholder.
  if (!f.datefse.isEmpty())
    et(TexteSQL(QStringLiteral("(%1 like ?%2)").arg(data::ExpressionDateJJMMAAAA(QStringLiteral("stockage_DES.SDES_DATFSE"), moteur), escape),
                {data::PrefixeLike(f.datefse)}));
  // cases[0] switches off all the tests below, so cancelled invoices are listed too. Otherwise
  // boxes of one group are joined by OR and the groups by AND: boxes 1 and 4 give type E or S, and
  // unsigned.
  if (!f.cases[0]) {
    TexteSQL groupe;
    auto ou = [&](const char* c) { groupe = AjouteCritere(groupe, QStringLiteral("OR"), TexteSQL(c)); };
    // Closes a group and empties it for the next. With no box ticked the group stays empty and
    // sets no condition, rather than excluding everything.
    auto fermer = [&] {
      groupe = AjouteCritere(groupe, QStringLiteral("OR"), std::nullopt);
      if (!groupe.texte.isEmpty()) et(groupe);
      groupe = TexteSQL();
    };
    if (!f.tla) {
      if (f.cases[1]) ou("(stockage_DES.SDES_TYPE_FSE = 'E' OR stockage_DES.SDES_TYPE_FSE = 'S')");
      if (f.cases[2]) ou("(stockage_DES.SDES_TYPE_FSE = 'I' OR stockage_DES.SDES_TYPE_FSE = 'G')");
      if (f.cases[3]) ou("(stockage_DES.SDES_TYPE_FSE = 'D')");
      fermer();
      if (f.cases[4])
        ou("(stockage_DES.SDES_ANNULEE = 0 and stockage_DES.SDES_FSE_SIGNEE = 0 AND stockage_DES.SDES_TRANSMISE = 0 "
           "AND stockage_DES.SDES_ARL = 0)");
      if (f.cases[5])
        ou("(stockage_DES.SDES_ANNULEE = 0 and stockage_DES.SDES_FSE_SIGNEE <> 0 AND stockage_DES.SDES_TRANSMISE = 0 "
           "AND stockage_DES.SDES_ARL = 0)");
      if (f.cases[6]) ou("(stockage_DES.SDES_ANNULEE = 0 and stockage_DES.SDES_TRANSMISE <> 0 AND stockage_DES.SDES_ARL = 0)");
      // Boxes 7 and 8 also take cancelled invoices handled manually: setting SDES_TRAITEMAN moves
      // one from box 8 to box 7. A cancelled invoice with neither manual flag matches no state
      // box.
      if (f.cases[7]) {
        ou("(stockage_DES.SDES_ANNULEE = 0 and stockage_DES.SDES_ARL <> 0 AND stockage_DES.SDES_ACCEPTEE <> 0)");
        ou("(SDES_ANNULEE <> 0 AND SDES_TRAITEMAN <> 0)");
      }
      if (f.cases[8]) {
        ou("(stockage_DES.SDES_ANNULEE = 0 and stockage_DES.SDES_ARL <> 0 AND stockage_DES.SDES_ACCEPTEE = 0)");
        ou("(SDES_ANNULEE <> 0 AND SDES_ATRAITERMAN <> 0 AND SDES_TRAITEMAN = 0)");
      }
      fermer();
    } else {
      et(QStringLiteral("(stockage_DES.SDES_ANNULEE = 0)"));
      if (f.cases[4]) ou("(stockage_DES.SDES_ETAT_TLA is null OR stockage_DES.SDES_ETAT_TLA = 0)");
      if (f.cases[5]) ou("(stockage_DES.SDES_ETAT_TLA = 1)");
      fermer();
    }
  }
  clause = AjouteCritere(clause, QStringLiteral("AND"), std::nullopt);
  // Both joins are LEFT so that an invoice without a lot or a known practitioner stays in the
  // list. ChargerListe appends a LIMIT to this text, so ORDER BY must remain its last clause.
  return {QStringLiteral("SELECT stockage_DES.*, ENVOI_LOT.ENV_ARL_NO_LOT, ENVOI_LOT.ENV_ARL_NO_LOT_DRE, praticien.nomps, "
                         "praticien.prenomps FROM stockage_DES LEFT JOIN praticien ON stockage_DES.SDES_CODE_PRATICIEN "
                         "= praticien.idps LEFT JOIN ENVOI_LOT ON stockage_DES.SDES_NO_LOT = ENVOI_LOT.ENV_CODE WHERE") +
              clause.texte + QStringLiteral(" ORDER BY SDES_CODE"),
          clause.valeurs};
}

FactureListe LireFactureListe(const QSqlRecord& r) {
  FactureListe f;
  f.code = Entier(r, "SDES_CODE");
  f.noFactTla = Entier(r, "SDES_NO_FACT_TLA");
  f.noFseAssociee = Entier(r, "SDES_NO_FSE_ASSOCIEE");
  f.noLot = Entier(r, "SDES_NO_LOT");
  f.arlNoLot = Entier(r, "ENV_ARL_NO_LOT");
  f.etatTla = Entier(r, "SDES_ETAT_TLA");
  f.nbChargTla = Entier(r, "SDES_NB_CHARG_TLA");
  f.typeFacture = Texte(r, "SDES_TYPE_FACTURE");
  f.typeFse = Texte(r, "SDES_TYPE_FSE");
  f.typeFlux = Texte(r, "SDES_TYPE_FLUX");
  f.regroupLot = Texte(r, "SDES_REGROUP_LOT");
  f.arlNoLotDre = Texte(r, "ENV_ARL_NO_LOT_DRE");
  f.signee = Drapeau(r, "SDES_FSE_SIGNEE");
  f.transmise = Drapeau(r, "SDES_TRANSMISE");
  f.transDemandee = Drapeau(r, "SDES_TRANS_DEMANDEE");
  f.arl = Drapeau(r, "SDES_ARL");
  f.acceptee = Drapeau(r, "SDES_ACCEPTEE");
  f.annulee = Drapeau(r, "SDES_ANNULEE");
  f.atraiterman = Drapeau(r, "SDES_ATRAITERMAN");
  f.traiteman = Drapeau(r, "SDES_TRAITEMAN");
  return f;
}

// The letter inside regroupLot wins over typeFlux; its position depends on the invoice type, and
// type "3" has none. A text too short gives an empty mid, which falls through to typeFlux.
QString MarqueurFlux(const FactureListe& f) {
  const QString typefacture = f.typeFacture.trimmed();
  QString car;
  if (typefacture == QLatin1String("2"))
    car = f.regroupLot.mid(42, 1).toUpper();
  else if (typefacture != QLatin1String("3"))
    car = f.regroupLot.mid(20, 1).toUpper();
  if (car == QLatin1String("D") || car == QLatin1String("T")) return car;
  return f.typeFlux == QLatin1String("T") || f.typeFlux == QLatin1String("D") ? f.typeFlux : QString();
}

QString CelluleFacture(const FactureListe& f, const QString& marqueur) {
  const QString typefacture = f.typeFacture.trimmed();
  const QString genre = typefacture == QLatin1String("2")   ? QStringLiteral("DRE")
                        : typefacture == QLatin1String("3") ? QStringLiteral("FAC")
                                                            : QStringLiteral("FSE");
  // The first non-zero number is shown: TLA number, then for type "2" the associated FSE, then the
  // code itself. Code 120 of type "2" with associated FSE 118 and marker "T" gives "120T/DRE118".
  qint64 numero = f.noFactTla;
  if (numero == 0 && typefacture == QLatin1String("2")) numero = f.noFseAssociee;
  if (numero == 0) numero = f.code;
  return QString::number(f.code) + marqueur + u'/' + genre + QString::number(numero);
}

QString CelluleLot(const FactureListe& f, const QString& marqueur) {
  if (f.noLot == 0) return {};
  return QString::number(f.noLot) + marqueur + u'/' + (f.arlNoLot > 0 ? QString::number(f.arlNoLot) : f.arlNoLotDre);
}

// The order of the tests decides the label, as several flags may be set at once. With arl set and
// acceptee not, the text is "Refusée" even if transmise is set; a cancellation comes before all of
// these.
QString LibelleTypeEtat(const FactureListe& f) {
  const QString& mode = f.typeFse;
  if (mode == QLatin1String("T")) {
    if (f.annulee) return QStringLiteral("TLA / Annulée");
    // The load count separates a first load from a repeat: state 0 with count 0 is "A Charger",
    // with count 2 "A Recharger".
    if (f.etatTla == 0 && f.nbChargTla == 0) return QStringLiteral("TLA / A Charger");
    if (f.etatTla == 0) return QStringLiteral("TLA / A Recharger");
    if (f.etatTla == 1 && f.nbChargTla == 1) return QStringLiteral("TLA / Chargée");
    if (f.etatTla == 1) return QStringLiteral("TLA / Rechargée");
    return QStringLiteral("TLA / To do");
  }
  static const QList<std::pair<QString, QString>> modes{
      {QStringLiteral("I"), QStringLiteral("Non Séc.")}, {QStringLiteral("S"), QStringLiteral("Sans Vitale")},
      {QStringLiteral("E"), QStringLiteral("Sécurisé")}, {QStringLiteral("D"), QStringLiteral("Désync.")},
      {QStringLiteral("G"), QStringLiteral("Dégradé")}};
  QString texteMode = QStringLiteral("?");
  for (const auto& [lettreMode, libelle] : modes)
    if (mode == lettreMode) texteMode = libelle;
  QString etat;
  if (f.annulee && f.traiteman) etat = QStringLiteral(" / Traitée manuellement");
  else if (f.annulee && f.atraiterman) etat = QStringLiteral(" / A traiter manuellement");
  else if (f.annulee) etat = QStringLiteral(" / Annulée");
  else if (f.arl && f.acceptee) etat = QStringLiteral(" / Transmise");
  else if (f.arl) etat = QStringLiteral(" / Refusée");
  else if (f.transmise) etat = QStringLiteral(" / Trans. en cours");
  else if (f.transDemandee) etat = QStringLiteral(" / Trans. demandée");
  else if (f.signee && mode == QLatin1String("D")) etat = QStringLiteral(" / Pré-signée");
  else if (f.signee) etat = QStringLiteral(" / Signée");
  else etat = QStringLiteral(" / Non signée");
  return texteMode + etat;
}

// The order of the cells is that of the list's columns; only the second changes meaning with
// `tla`, from lot to serial number.
std::array<QString, 7> CellulesLigne(const QSqlRecord& r, bool tla) {
  std::array<QString, 7> c;
  const FactureListe f = LireFactureListe(r);
  const QString lettre = MarqueurFlux(f);
  const QString suffixe = lettre == QLatin1String("D")   ? QStringLiteral(" (Démo)")
                          : lettre == QLatin1String("T") ? QStringLiteral(" (Test)")
                                                         : QString();
  c[0] = CelluleFacture(f, lettre);
  c[1] = tla ? Texte(r, "SDES_NO_SERIE_TLA") : CelluleLot(f, lettre);
  c[2] = Texte(r, "nomps") + QStringLiteral(" (") + Texte(r, "SDES_NO_EMETTEUR") + u')';
  c[3] = Texte(r, "SDES_NOMPATIENT").trimmed() + u' ' + Texte(r, "SDES_PRENOMPATIENT").trimmed() + suffixe;
  c[4] = Texte(r, "SDES_NOSECU");
  const QDate date = data::BasesDonnees::lireDate(r.value(QStringLiteral("SDES_DATFSE")));
  c[5] = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  c[6] = LibelleTypeEtat(f);
  return c;
}

QString TitreListe(int nombre, const QDate& jour) {
  return QStringLiteral("Préparation des factures [%1 facture(s)] - %2")
      .arg(nombre)
      .arg(QLocale().toString(jour, QStringLiteral("dd MMMM yyyy")));
}

ListeFS ChargerListe(data::BasesDonnees& bases, const FiltresListe& f) {
  const RequeteListe requete = ConstruireRequeteListe(f, bases.moteur());
  // One row more than the maximum is asked for: its arrival is what shows that the list was cut.
  // It is not kept, and a result of exactly the maximum is not marked as truncated.
  QSqlQuery q = bases.executer(requete.sql + QStringLiteral(" LIMIT %1").arg(LignesMaximum + 1), requete.valeurs);
  ListeFS liste;
  while (q.next()) {
    const QSqlRecord r = q.record();
    if (liste.lignes.size() >= LignesMaximum) {
      liste.tronquee = true;
      break;
    }
    liste.lignes << r;
  }
  return liste;
}

QList<PraticienListe> ChargerPraticiens(data::BasesDonnees& bases, qint32 defaut, qint32 idpscourant, int& selection) {
  QList<PraticienListe> liste;
  selection = 0;
  QSqlQuery q = bases.executer(
      QStringLiteral("SELECT nomps, prenomps, idps, noidentnat, noidentfac, cleidentfac FROM praticien ORDER BY nomps, "
                     "prenomps"));
  // A non-zero default excludes the current practitioner: if it is not in the table, selection
  // stays 0 and idpscourant is not tried.
  const qint32 cherche = defaut != 0 ? defaut : idpscourant;
  while (q.next()) {
    liste << PraticienListe{q.value(2).toInt(), NZTexte(q.value(0)).toString() + u' ' + NZTexte(q.value(1)).toString() +
                                                    QStringLiteral(" (") + NZTexte(q.value(4)).toString() + u')'};
    // The size is taken after the append, so selection counts from 1 and 0 means no match.
    if (cherche != 0 && liste.back().idps == cherche) selection = static_cast<int>(liste.size());
  }
  return liste;
}

int EtatLot(data::BasesDonnees& bases, qint32 code) {
  try {
    QSqlQuery q = bases.executer(QStringLiteral("SELECT ENV_ETAT FROM ENVOI_LOT WHERE ENV_CODE = ?"), {code});
    if (!q.next()) return EtatLotInconnu;
    bool ok = false;
    const int etat = q.value(0).toInt(&ok);
    // A null may convert to 0 with ok true, so it is tested apart; otherwise it would pass for
    // state 0. No row, a non-number or a value outside 0 to 7 also gives EtatLotInconnu.
    return ok && !q.value(0).isNull() && etat >= 0 && etat <= 7 ? etat : EtatLotInconnu;
  } catch (const Erreur&) {
    return EtatLotInconnu;  // "99 on any error": the callers only test for 4
  }
}

}  // namespace velorand::transmission
