/*
 * Keeps invoices and drafts, each as one header row and a list of encoded groups tied to it by the
 * header's number. An invoice takes its number from a counter row, a draft from its own table.
 * Most methods work through dansUnite: inside a caller's unit an error goes back to the caller,
 * otherwise the method opens its own unit, shows the error and returns a failure value. When
 * retention is on, the header must be stored before its groups, so that both are also kept in
 * memory and an invoice can be signed without being read back.
 */
#include "invoice/stockage.h"

#include "common/dialogues.h"
#include "common/journal.h"
#include "common/texte_ansi.h"

#include <QSqlQuery>

#include <array>

namespace velorand::invoice {
namespace {

using data::BasesDonnees;

// The bases a unit of work on `base` writes (their write lock is taken at once).
QStringList BasesEcrites(BaseStockage base) {
  return {base == BaseStockage::Stockage ? QStringLiteral("facturation") : QStringLiteral("brouillon")};
}

// The signing code builds the same two names from NomBase, so a change of suffix must be made
// there too.
QString TableEntetes(BaseStockage base) { return NomBase(base) + QStringLiteral("_DES"); }
QString TableGroupes(BaseStockage base) { return NomBase(base) + QStringLiteral("_FSE"); }

constexpr int Vrai = -1;  // Yes/No columns hold -1 and 0

// Shown both when the counter passes the highest number and when the base itself refuses
// SDES_CODE.
const QString kLimite = QStringLiteral(
    "Impossible de stocker la feuille de soins : numéro de FSE supérieur à 999999999.\r\n"
    "Vous devez créer une deuxième base de données Velorand.");

// The header's insert on each base, its number given (reserved) or returned
// by the base: made once, a header is stored at every save. The values go
// in CreerStockage in the columns' order.
const QString& TexteInsertionEntete(BaseStockage base, bool numeroDonne) {
  // The index is 0 or 2 for the base, plus 1 when the number is given: a draft with its number is
  // text 3.
  static const std::array<QString, 4> textes = [] {
    std::array<QString, 4> t;
    for (const BaseStockage b : {BaseStockage::Stockage, BaseStockage::Brouillon})
      for (const bool donne : {false, true}) {
        QString colonnes = QStringLiteral(
            "SDES_NO_LOT,SDES_TRANS_DEMANDEE,SDES_ARL,SDES_DATFSE,SDES_NOPATIENT,SDES_NOMPATIENT,SDES_PRENOMPATIENT,"
            "SDES_NOSECU,SDES_ALDFSE,SDES_ACCFSE,SDES_TPAMO,SDES_TPCOMP,SDES_LIEUEXEC,SDES_CARNETM,SDES_ATDATEFIN,"
            "SDES_ATNBJOURS,SDES_DATPRES,SDES_IDPRESCRIPTEUR,SDES_IDPRESCRIPTION,SDES_NOFSEANN,SDES_DATEFSEANN,"
            "SDES_NOM_PRESCRIPT,SDES_CODE_PRATICIEN,SDES_FSE_SIGNEE,SDES_TYPE_FSE,SDES_IDENT_PS,SDES_CLE_IDENT_PS,"
            "SDES_NO_SITU,SDES_NO_EMETTEUR,SDES_NOM_PRAT,SDES_RAISON_SOCIALE,SDES_CENTREINFO,");
        // The draft table does without these columns. CreerStockage leaves out the matching values
        // under the same test, so both places must change together.
        if (b != BaseStockage::Brouillon)
          colonnes += QStringLiteral(
              "SDES_TYPE_IDENT_STRUCTURE,SDES_IDENT_STRUCTURE,SDES_CLE_IDENT_STRUCTURE,SDES_TYPE_FACTURE,"
              "SDES_EMPLACEMENT_FACTURE,SDES_NO_FACTURE_ASSOCIEE,SDES_NO_FSE_ASSOCIEE,SDES_NO_DRE_ASSOCIEE,"
              "SDES_IDREMPLACANT,SDES_TYPE_FLUX,SDES_ETAT_TLA,SDES_NO_FACT_TLA,SDES_NO_SERIE_TLA,SDES_NB_CHARG_TLA,");
        colonnes += QStringLiteral("SDES_ABSENCEORDO,SDES_TRIBORDEREAU,SDES_NAISSBENEF");
        if (b != BaseStockage::Brouillon) colonnes += QStringLiteral(",SDES_EMPREINTE_XML");
        if (donne) colonnes += QStringLiteral(",SDES_CODE");
        // One mark per column, counted from the commas: "A,B,C" has two commas and gets three
        // marks. An invoice has 50 columns and a draft 35, plus one when the number is given.
        const QStringList marques(colonnes.count(QLatin1Char(',')) + 1, QStringLiteral("?"));
        QString& texte = t[static_cast<std::size_t>((b == BaseStockage::Brouillon ? 2 : 0) + (donne ? 1 : 0))];
        texte = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(TableEntetes(b), colonnes, marques.join(QLatin1Char(',')));
        // A number the base gives is read back at once.
        if (!donne) texte += QStringLiteral(" RETURNING SDES_CODE");
      }
    return t;
  }();
  return textes[static_cast<std::size_t>((base == BaseStockage::Brouillon ? 2 : 0) + (numeroDonne ? 1 : 0))];
}

// The driver's text names the constraint; the message shown does not.
bool EstRefusDuNumero(const data::ErreurBase& e) {
  // Both words are needed: a check on another column, or another kind of error on sdes_code, must
  // not be told as a number limit.
  return e.texteMoteur().contains(QLatin1String("check constraint"), Qt::CaseInsensitive) &&
         e.texteMoteur().contains(QLatin1String("sdes_code"), Qt::CaseInsensitive);
}

}  // namespace

// This name is also the prefix of the tables, so changing it changes every query built from it.
QString NomBase(BaseStockage base) {
  return base == BaseStockage::Stockage ? QStringLiteral("stockage") : QStringLiteral("brouillon");
}

// With a width of 4, "AB" is padded with two blanks and "ABCDE" is cut to "ABCD". A negative width
// leaves the value as it is.
QString SurLargeur(const QString& valeur, int largeur) {
  // Cut or padded in one step, and shared when already at its width: a
  // header has some thirty of them.
  if (largeur < 0 || valeur.size() == largeur) return valeur;
  if (valeur.size() > largeur) return valeur.left(largeur);
  return valeur.leftJustified(largeur, QLatin1Char(' '));
}

// The furthest step wins: with an answer received, only d.acceptee decides, whatever the sent and
// signed flags say. For a cancelled invoice only the manual handling flags count, done before to
// do.
EtatFacture EtatDe(const DrapeauxFacture& d) {
  if (!d.annulee) {
    if (d.arl) return d.acceptee ? EtatFacture::Acceptee : EtatFacture::Refusee;
    if (d.transmise) return EtatFacture::Transmise;
    return d.signee ? EtatFacture::Signee : EtatFacture::NonSignee;
  }
  if (d.traiteman) return EtatFacture::TraiteeMain;
  if (d.atraiterman) return EtatFacture::ATraiterMain;
  return EtatFacture::Autre;
}

// A column that is NULL or not in the record reads as 0, thus false, so the query must select all
// seven. Yes is stored as -1, hence the test against 0.
DrapeauxFacture DrapeauxDe(const QSqlRecord& r) {
  auto vrai = [&](const char* nom) { return r.value(QLatin1String(nom)).toInt() != 0; };
  DrapeauxFacture d;
  d.annulee = vrai("SDES_ANNULEE");
  d.signee = vrai("SDES_FSE_SIGNEE");
  d.transmise = vrai("SDES_TRANSMISE");
  d.arl = vrai("SDES_ARL");
  d.acceptee = vrai("SDES_ACCEPTEE");
  d.atraiterman = vrai("SDES_ATRAITERMAN");
  d.traiteman = vrai("SDES_TRAITEMAN");
  return d;
}

// The journal may be left empty; SupprimerStockage tests it before writing its line.
Stockage::Stockage(BasesDonnees& bases, Dialogues& dialogues, std::function<void(const QString&)> journal)
    : bases_(bases), dialogues_(dialogues), journal_(std::move(journal)) {}

// The text comes back only for a failure of the base itself. A refusal of the data, or an error of
// another type, gives an empty string.
QString EchecDesBases(const Erreur& e) {
  const auto* b = dynamic_cast<const data::ErreurBase*>(&e);
  return b && !b->refusDeDonnees() ? e.description() : QString();
}

// A base failure is remembered in echecBase_ as well as shown. An ErreurStockage with a title
// brings its own box; any other error is shown with the context and its number.
void Stockage::signaler(const QString& contexte, const Erreur& e) {
  if (const QString echec = EchecDesBases(e); !echec.isEmpty()) echecBase_ = echec;
  if (const auto* s = dynamic_cast<const ErreurStockage*>(&e); s && !s->titre().isEmpty()) {
    dialogues_.message(s->titre(), s->description(), static_cast<Dialogues::Icone>(s->icone()));
    return;
  }
  dialogues_.message(QStringLiteral("Velorand"), TexteErreur(contexte, e.numero(), e.description()),
                     Dialogues::Icone::Critique);
}

// Callers must be ready for both outcomes: an exception when their unit is open, the value echec
// after a box when none is.
template <typename R, typename F>
R Stockage::dansUnite(BaseStockage base, const QString& contexte, R echec, F&& travail) {
  // Inside the caller's unit: a failure goes back to it and its unit rolls back whole.
  if (bases_.transactionOuverte()) return travail();
  // The result of the work is returned only if enTransaction ends normally; an error raised after
  // travail has finished still gives echec.
  R resultat = echec;
  try {
    bases_.enTransaction([&] { resultat = travail(); }, BasesEcrites(base));
  } catch (const Erreur& e) {
    signaler(contexte, e);
    return echec;
  }
  return resultat;
}

// A number of 0 or less means none was given. Must run inside a unit, since the number taken and
// the header that uses it have to be kept or undone together.
qint32 Stockage::inserer(BaseStockage base, const QVariantList& valeurs, qint32 numero) {
  try {
    // An invoice takes its number from the counter row, in this unit.
    if (numero <= 0 && base == BaseStockage::Stockage) numero = prendreNumero();
    // Chosen after the number is taken, so an invoice uses the text with SDES_CODE. Only a draft
    // without a number goes on to the returned one.
    const QString& sql = TexteInsertionEntete(base, numero > 0);
    if (numero > 0) {
      bases_.ecrire(sql, valeurs + QVariantList{numero});
      return numero;
    }
    // Always inside a unit (dansUnite): the statement stays prepared for the next header.
    QSqlQuery& q = bases_.executerPreparee(sql, valeurs);
    if (!q.next()) throw data::ErreurBase(data::numeros::ErreurMoteur, QStringLiteral("Numéro de facture non rendu"));
    const qint32 nouveau = q.value(0).toInt();
    // The prepared query is kept for later headers, so its result is released here once the number
    // has been read.
    q.finish();
    return nouveau;
  } catch (const data::ErreurBase& e) {
    if (EstRefusDuNumero(e)) throw ErreurStockage(QStringLiteral("Velorand"), kLimite, int(Dialogues::Icone::Critique));
    throw;
  }
}

// Called on its own, it keeps the counter's step at once: a number reserved and then not used
// leaves a gap. Returns 0 after a failure has been shown.
qint32 Stockage::ReserverNumero() {
  return dansUnite<qint32>(BaseStockage::Stockage, QStringLiteral("Erreur dans la fonction ReserverNumero"), 0,
                           [&] { return prendreNumero(); });
}

namespace {

// The counter past every stored number too (a header a restored copy or
// another program added).
QString Suivant(data::Moteur moteur) {
  // With the counter at 120 and 125 the highest stored number, the next is 126; with the counter
  // at 130 it is 131. Deleting the last invoice therefore does not free its number. The two
  // engines name the larger of two values differently.
  return QStringLiteral("%1(nofacture, (SELECT COALESCE(MAX(SDES_CODE), 0) FROM stockage_DES)) + 1")
      .arg(moteur == data::Moteur::PostgreSQL ? QStringLiteral("GREATEST") : QStringLiteral("MAX"));
}

}  // namespace

// Gives the number and moves the counter in one statement, so two workstations cannot read the
// same value. The row holds the last number given, not the next one.
qint32 Stockage::prendreNumero() {
  const bool serveur = bases_.moteur() == data::Moteur::PostgreSQL;
  // Made once per engine: taken at every save. On a server the row stays
  // locked until the unit ends, so that another workstation waits for the
  // number after this one; the identity's own sequence follows, for a
  // program that still takes its numbers there.
  static const QString sql[2] = {
      QStringLiteral("UPDATE numfacture SET nofacture = %1 RETURNING nofacture").arg(Suivant(data::Moteur::SQLite)),
      QStringLiteral("UPDATE numfacture SET nofacture = %1 RETURNING nofacture, "
                     "setval(CAST(pg_get_serial_sequence('stockage_des', 'sdes_code') AS regclass), GREATEST(nofacture, "
                     "COALESCE(pg_sequence_last_value(CAST(pg_get_serial_sequence('stockage_des', 'sdes_code') AS "
                     "regclass)), 1)))")
          .arg(Suivant(data::Moteur::PostgreSQL))};
  // Only the first returned column is read; on a server the second one is there to move the
  // sequence, and never backwards. For number 126, a sequence at 90 goes to 126 and one at 200
  // stays there.
  QSqlQuery& q = bases_.executerPreparee(sql[serveur ? 1 : 0]);
  qint64 numero = q.next() ? q.value(0).toLongLong() : 0;
  q.finish();
  if (numero == 0) {
    // The row gone (a base edited by hand): made again from the numbers stored.
    numero = prochain();
    bases_.executer(QStringLiteral("INSERT INTO numfacture (nofacture) VALUES (?)"), {numero});
  }
  // Tested in 64 bits, before the cast could cut the value. The exception also undoes the
  // counter's step when the unit rolls back.
  if (numero <= 0 || numero > NumeroFactureMaximum)
    throw ErreurStockage(QStringLiteral("Velorand"), kLimite, int(Dialogues::Icone::Critique));
  return static_cast<qint32>(numero);
}

// Works out the next number without taking it. The outer COALESCE serves a missing counter row;
// with no invoice stored either, the result is 1.
qint64 Stockage::prochain() {
  // Made once per engine: read at every save.
  static const auto texte = [](data::Moteur m) {
    return QStringLiteral("SELECT COALESCE((SELECT %1 FROM numfacture), (SELECT COALESCE(MAX(SDES_CODE), 0) + 1 FROM "
                          "stockage_DES))")
        .arg(Suivant(m));
  };
  static const QString sql[2] = {texte(data::Moteur::SQLite), texte(data::Moteur::PostgreSQL)};
  QSqlQuery q = bases_.executer(sql[bases_.moteur() == data::Moteur::PostgreSQL ? 1 : 0]);
  const qint64 numero = q.next() ? q.value(0).toLongLong() : 1;
  q.finish();
  return numero;
}

// A forecast only: nothing is reserved, and another workstation may take the number first. Unlike
// the methods built on dansUnite, it shows its errors and returns 0 even within a caller's unit.
qint32 Stockage::ProchainNumero() {
  qint64 numero = 0;
  try {
    numero = prochain();
  } catch (const Erreur& e) {
    signaler(QStringLiteral("Erreur dans la fonction ProchainNumero"), e);
    return 0;
  }
  if (numero <= 0 || numero > NumeroFactureMaximum) {
    // No context is needed, because an ErreurStockage with a title is shown with its own text.
    signaler(QString(), ErreurStockage(QStringLiteral("Velorand"), kLimite, int(Dialogues::Icone::Critique)));
    return 0;
  }
  return static_cast<qint32>(numero);
}

// The number may come from ReserverNumero; with 0 or less, inserer finds one. The number of the
// stored header is returned.
qint32 Stockage::CreerStockage(BaseStockage base, const EnteteStockage& e, qint32 numero) {
  return dansUnite<qint32>(base, QStringLiteral("Erreur dans la fonction CreerStockage"), 0, [&]() -> qint32 {
    QVariantList v;
    v.reserve(60);
    // The values follow the column list of TexteInsertionEntete one for one, since they are bound
    // by position. The first three zeros are the lot, the requested transmission and the ARL flag
    // of a new sheet.
    v << 0 << 0 << 0 << bases_.valeurDate(e.datfse) << e.nopatient << SurLargeur(e.nompatient, 27)
      << SurLargeur(e.prenompatient, 27) << SurLargeur(e.nosecu, 13) << SurLargeur(e.aldfse, 1)
      << SurLargeur(e.accfse, 1) << SurLargeur(e.tpamo, 1) << SurLargeur(e.tpcomp, 1) << e.lieuexec
      << SurLargeur(e.carnetm, 1) << SurLargeur(e.atdatefin, 12) << SurLargeur(e.atnbjours, 3)
      << SurLargeur(e.datpres, 12) << SurLargeur(e.idprescripteur, 8) << SurLargeur(e.idprescription, 15)
      << e.nofseann
      << bases_.valeurDate(e.datefseann)  // the zero date is stored as no date
      << SurLargeur(e.nomprescript, 27) << e.codepraticien << (e.fsesignee ? Vrai : 0) << SurLargeur(e.typefse, 1)
      << e.identps << e.cleidentps << e.nositu << e.noemetteur << e.nomprat << e.raisonsociale << e.centreinfo;
    // The same test as in the column list; if they differed, the number of values would no longer
    // match the marks.
    if (base != BaseStockage::Brouillon)
      v << SurLargeur(e.typeidentstructure, 2) << SurLargeur(e.identstructure, 14)
        << SurLargeur(e.cleidentstructure, 1) << SurLargeur(e.typefacture, 1) << SurLargeur(e.emplacementfacture, 3)
        << e.nofactureassociee << e.nofseassociee << e.nodreassociee << SurLargeur(e.idremplacant, 8)
        << SurLargeur(e.typeflux, 1) << e.etattla << e.nofacttla << e.noserietla << e.nbchargtla;
    v << QString() << SurLargeur(e.tribordereau, 3) << SurLargeur(e.naissbenef, 10);
    // Without an XML origin a typed null is bound, so the column holds NULL and not an empty text.
    if (base != BaseStockage::Brouillon) v << (origineXML_.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : origineXML_);
    const qint32 code = inserer(base, v, numero);
    // Kept with the same padding as the row, so it equals what a read would give. The key is the
    // number alone, hence no drafts: one with the same number could be mistaken for the invoice.
    if (retenir_ && base == BaseStockage::Stockage && code > 0)
      ecrits_[code] = Ecrit{SurLargeur(e.typefse, 1), SurLargeur(e.typefacture, 1), {}};
    return code;
  });
}

// Gives nothing while a unit is open, since its rows may still be rolled back. The pointer leads
// into the map held by this object, so it must not be kept beyond it.
const Stockage::Ecrit* Stockage::Ecrits(qint32 code) const {
  if (bases_.transactionOuverte()) return nullptr;
  const auto i = ecrits_.find(code);
  return i == ecrits_.end() ? nullptr : &i->second;
}

// Groups are taken up to the first one of type 0, which marks the end: types 10, 20, 0, 30 store
// two rows. Rows are added to those already there, not put in their place.
bool Stockage::Stocker(BaseStockage base, qint32 code, const std::vector<SSVbloc>& groupes) {
  return dansUnite<bool>(base, QStringLiteral("Erreur dans la fonction Stocker"), false, [&] {
    // Several rows a statement (one round trip on a server); the rows keep
    // their order in SFSE_CODE.
    std::size_t n = 0;
    while (n < groupes.size() && groupes[n].typegroupe != 0) ++n;
    QVariantList valeurs;
    valeurs.reserve(static_cast<qsizetype>(2 * n));
    // Kept only after its header (CreerStockage); more groups go after.
    const auto retenu = ecrits_.find(code);
    // Null when retention is off, for a draft, or when this object has not stored the header; the
    // rows are then written without being kept.
    Ecrit* ecrit = retenir_ && base == BaseStockage::Stockage && retenu != ecrits_.end() ? &retenu->second : nullptr;
    if (ecrit) ecrit->groupes.reserve(ecrit->groupes.size() + static_cast<qsizetype>(n));
    for (std::size_t k = 0; k < n; ++k) {
      const QByteArray octets = ConstruitBufferSSV(groupes[k]);
      // The bytes a read of the row gives back: every Windows-1252 byte
      // comes back from its character as itself.
      if (ecrit) ecrit->groupes << octets;
      valeurs << code << depuisAnsi(octets);
    }
    // Made once: the groups are stored at every save.
    static const QString debuts[2] = {
        QStringLiteral("INSERT INTO %1 (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES ")
            .arg(TableGroupes(BaseStockage::Stockage)),
        QStringLiteral("INSERT INTO %1 (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES ")
            .arg(TableGroupes(BaseStockage::Brouillon))};
    // The middle 0 marks the group as unsigned. Two marks are left per row, which is the 2 handed
    // to insererLignes.
    static const QString ligne = QStringLiteral("(?, 0, ?)");
    bases_.insererLignes(debuts[base == BaseStockage::Brouillon ? 1 : 0], ligne, 2, valeurs);
    return true;
  });
}

// Reads signed and unsigned groups alike, in stored order. The caller's vector is replaced only
// once the whole read has worked; an invoice without groups gives true and the end marker alone.
bool Stockage::RecupererStockage(BaseStockage base, qint32 code, std::vector<SSVbloc>& groupes) {
  return dansUnite<bool>(base, QStringLiteral("Erreur dans la fonction RecupererStockage"), false, [&] {
    std::vector<SSVbloc> lus;
    QSqlQuery q = bases_.executer(
        QStringLiteral("SELECT SFSE_SSVBLOC FROM %1 WHERE SFSE_CODE_STOCK = ? ORDER BY SFSE_CODE").arg(TableGroupes(base)),
        {code});
    while (q.next()) lus.push_back(DecoupeBufferSSV(versAnsi(q.value(0).toString())));
    // The end marker of type 0 that Stocker stops at, so a list read here can be stored again as
    // it is.
    lus.push_back(SSVbloc{});
    groupes = std::move(lus);
    return true;
  });
}

// The log line comes before the unit, so it is written even if the deletion then fails. An unknown
// number removes nothing and still gives true.
bool Stockage::SupprimerStockage(BaseStockage base, qint32 code) {
  if (journal_) journal_(QStringLiteral("Suppression stockage ") + NomBase(base) + QStringLiteral(" identifiant : ") +
                         QString::number(code));
  return dansUnite<bool>(base, QStringLiteral("Erreur dans la fonction SupprimerStockage"), false, [&] {
    // Header and groups go in one unit, so that no groups are left without a header.
    bases_.executer(QStringLiteral("DELETE FROM %1 WHERE SDES_CODE = ?").arg(TableEntetes(base)), {code});
    bases_.executer(QStringLiteral("DELETE FROM %1 WHERE SFSE_CODE_STOCK = ?").arg(TableGroupes(base)), {code});
    return true;
  });
}

// Type 0 means every type. No box is shown here: an error goes to the caller whether or not a unit
// was open.
void Stockage::SupprimerBlocsStockage(BaseStockage base, qint32 code, bool signes, qint32 type) {
  auto travail = [&] {
    // The type is inside the encoded text, not in a column, so the rows are read and decoded to
    // choose them.
    QSqlQuery q = bases_.executer(QStringLiteral("SELECT SFSE_CODE, SFSE_SSVBLOC FROM %1 WHERE SFSE_CODE_STOCK = ? AND "
                                                 "SFSE_SIGNEE %2 0 ORDER BY SFSE_CODE")
                                      .arg(TableGroupes(base), signes ? QStringLiteral("<>") : QStringLiteral("=")),
                                  {code});
    // The keys are gathered first and deleted afterwards, so the table does not change while it is
    // being read.
    QVariantList aSupprimer;
    while (q.next())
      if (type == 0 || DecoupeBufferSSV(versAnsi(q.value(1).toString())).typegroupe == type)
        aSupprimer << q.value(0);
    for (const QVariant& c : aSupprimer)
      bases_.executer(QStringLiteral("DELETE FROM %1 WHERE SFSE_CODE = ?").arg(TableGroupes(base)), {c});
  };
  if (bases_.transactionOuverte())
    travail();
  else
    bases_.enTransaction(travail, BasesEcrites(base));
}

// Copies an invoice under a new number, always within the stockage tables. Columns outside this
// list, such as SDES_EMPREINTE_XML, are not carried over; the signing and transmission flags are,
// so the caller must correct what does not hold for the copy.
qint32 Stockage::DupliquerStockage(qint32 code, bool nonSignes, bool signes) {
  static const QString colonnes = QStringLiteral(
      "SDES_CODE_PRATICIEN,SDES_DATFSE,SDES_NOPATIENT,SDES_NOMPATIENT,SDES_PRENOMPATIENT,SDES_NOSECU,SDES_ALDFSE,"
      "SDES_ACCFSE,SDES_TPAMO,SDES_TPCOMP,SDES_LIEUEXEC,SDES_CARNETM,SDES_ATNBJOURS,SDES_ATDATEFIN,SDES_DATPRES,"
      "SDES_IDPRESCRIPTEUR,SDES_IDPRESCRIPTION,SDES_NOFSEANN,SDES_DATEFSEANN,SDES_NOM_PRESCRIPT,SDES_TYPE_FSE,"
      "SDES_FSE_SIGNEE,SDES_REGROUP_LOT,SDES_NO_LOT,SDES_TRANS_EN_COURS,SDES_TRANS_DEMANDEE,SDES_DATE_DEMANDE,"
      "SDES_TRANSMISE,SDES_DATE_TRANS,SDES_ARL,SDES_DATE_ARL,SDES_ACCEPTEE,SDES_IDENT_PS,SDES_CLE_IDENT_PS,"
      "SDES_NO_SITU,SDES_NO_EMETTEUR,SDES_NOM_PRAT,SDES_RAISON_SOCIALE,SDES_CENTREINFO,SDES_ANNULEE,"
      "SDES_ANCIEN_NO_LOT,SDES_TYPE_IDENT_STRUCTURE,SDES_IDENT_STRUCTURE,SDES_CLE_IDENT_STRUCTURE,"
      "SDES_TYPE_FACTURE,SDES_EMPLACEMENT_FACTURE,SDES_NO_FSE_ASSOCIEE,SDES_NO_DRE_ASSOCIEE,"
      "SDES_NO_FACTURE_ASSOCIEE,SDES_IDREMPLACANT,SDES_TYPE_FLUX,SDES_ETAT_TLA,SDES_NO_FACT_TLA,SDES_NO_SERIE_TLA,"
      "SDES_NB_CHARG_TLA");
  auto travail = [&]() -> qint32 {
    // Without this test an unknown number would go unnoticed: the INSERT from a SELECT would add
    // no row, raise no error, and a new number would be used up.
    if (!bases_.executer(QStringLiteral("SELECT 1 FROM stockage_DES WHERE SDES_CODE = ?"), {code}).next())
      throw ErreurStockage(QStringLiteral("Velorand"),
                           QStringLiteral("ERREUR GRAVE dans la fonction DupliquerStockage : stockage no ") +
                               QString::number(code) + QStringLiteral(" non trouvé"),
                           int(Dialogues::Icone::Critique));
    const qint32 nouveau = prendreNumero();
    bases_.executer(
        QStringLiteral("INSERT INTO stockage_DES (SDES_CODE,%1) SELECT ?,%1 FROM stockage_DES WHERE SDES_CODE = ?").arg(colonnes),
        {nouveau, code});
    // With both flags false only the header is copied. With both true the filter is empty and
    // every group follows.
    if (nonSignes || signes) {
      const QString filtre = nonSignes && signes ? QString()
                             : nonSignes         ? QStringLiteral(" AND SFSE_SIGNEE = 0")
                                                 : QStringLiteral(" AND SFSE_SIGNEE <> 0");
      // Each group keeps its own signed flag, and the ordering makes the copy follow the sequence
      // of the source.
      bases_.executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) "
                                     "SELECT ?, SFSE_SIGNEE, SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?%1 "
                                     "ORDER BY SFSE_CODE")
                          .arg(filtre),
                      {nouveau, code});
    }
    return nouveau;
  };
  // The signing depends on this: within its unit a failure here must come out as an exception, so
  // that the signed FSE is undone too.
  if (bases_.transactionOuverte()) return travail();
  qint32 nouveau = 0;
  try {
    bases_.enTransaction([&] { nouveau = travail(); }, BasesEcrites(BaseStockage::Stockage));
  } catch (const ErreurStockage& e) {
    // Only the errors of this class are shown and turned into 0, such as an unknown invoice or a
    // number past the limit. Any other error passes on to the caller.
    signaler({}, e);
    return 0;
  }
  return nouveau;
}

}  // namespace velorand::invoice
