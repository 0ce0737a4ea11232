#include "maintenance/execution_purge.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "data/bases.h"
#include "maintenance/elements_purge.h"
#include "transmission/envoi/boites.h"
#include "transmission/envoi/reception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace velorand::maintenance {

namespace {

constexpr const char* kConseil =
    "Il est très fortement déconseillé de continuer à télétransmettre avant d'avoir résolu ce problème et relancé "
    "une purge sans obtenir d'erreur.";

// One item's pass inside its unit of work: the cutoff and what it removed.
class Passe {
 public:
  Passe(ContexteApplication& ctx, const QDate& limite, qint32& fichiers)
      : ctx_(ctx), bd_(*ctx.bases), limite_(limite), valeurLimite_(bd_.valeurDate(limite)), fichiers_(fichiers) {
    racine_ = Normalise(transmission::RacineBAL(ctx_));
  }

  qint32 enregistrements = 0;
  // What this pass kept (counted once its unit is committed).
  QHash<qint64, RaisonGarde> gardees;
  QSet<qint64> lotsGardes;
  qint32 montantsGardes = 0;

  // A plain criterion: the rows the statement itself deleted.
  void Supprimer(const QString& sql, const QVariantList& valeurs = {}) {
    enregistrements += bd_.executer(sql, valeurs).numRowsAffected();
  }
  void SupprimerAvantLimite(const QString& sql) { Supprimer(sql, {valeurLimite_}); }

  // Stored invoices by a criterion on their header, then the groups left without one.
  void Factures(const QString& critere) {
    QList<qint64> codes;
    QSqlQuery q = bd_.executer(QStringLiteral("SELECT SDES_CODE FROM stockage_DES WHERE ") + critere, {valeurLimite_});
    while (q.next()) codes << q.value(0).toLongLong();
    q.finish();
    SupprimerParCodes(QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"), codes);
    GroupesOrphelins();
  }
  // Items 0 and 2: only the settled invoices of the criterion.
  void FacturesReglees(const QString& critere) {
    QList<qint64> codes;
    for (const Candidate& c : Candidates(critere))
      if (c.raison == RaisonGarde::Aucune) codes << c.code;
    SupprimerParCodes(QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"), codes);
    GroupesOrphelins();
  }

  // Item 12: an amount still expected stays while its invoice does.
  void Paiements() {
    const QString attendu = QStringLiteral(
        "typetierspayant IS NOT NULL AND typetierspayant <> '' AND EXISTS (SELECT 1 FROM stockage_DES WHERE "
        "stockage_DES.SDES_CODE = paiements.nofse)");
    QSqlQuery q = bd_.executer(QStringLiteral("SELECT count(*) FROM paiements WHERE datefds < ? AND ") + attendu,
                               {valeurLimite_});
    montantsGardes += q.next() ? q.value(0).toInt() : 0;
    q.finish();
    SupprimerAvantLimite(QStringLiteral("DELETE FROM paiements WHERE datefds < ? AND NOT (") + attendu +
                         QLatin1Char(')'));
  }

  // The groups of the headers this pass removed: a sweep of every group
  // would make each purge cost the whole store.
  void GroupesOrphelins() {
    SupprimerParCodes(QStringLiteral("stockage_FSE"), QStringLiteral("SFSE_CODE_STOCK"), facturesRetirees_);
    facturesRetirees_.clear();
  }

  // Item 3: the accepted lots, then the lots treated by hand, each with its
  // invoices and its Out file; the acknowledgements left without a lot; the
  // Out files no lot names.
  void Lots() {
    // Both kinds in one read: a lot is of one kind, and a file they share is
    // judged once both are gone, against the lots that remain.
    SupprimerLots(QStringLiteral("(ENV_ETAT = 4 AND ENV_ACCEPTE <> 0 AND ENV_DATE_RECEPT_ARL < ?) OR (ENV_ETAT = 7 AND "
                                 "ENV_DATE_T_MANUEL < ?)"));
    GroupesOrphelins();
    PurgerARLNonRapproches();
    PurgerFichiersOutOrphelins();
  }

  void PurgerARLNonRapproches() {
    // No lot names it, and no reception row of it is dated on or after the cutoff.
    SupprimerAvantLimite(QStringLiteral(
        "DELETE FROM ARL WHERE NOT EXISTS (SELECT 1 FROM ENVOI_LOT WHERE ENVOI_LOT.ENV_CODE_ARL = ARL.ARL_CODE) AND "
        "NOT EXISTS (SELECT 1 FROM RECEPTION_ARL WHERE RECEPTION_ARL.REC_CODE = ARL.ARL_CODE_RECEPTION AND "
        "RECEPTION_ARL.REC_DATE_RECEPT >= ?)"));
  }

  // Received files by the name of their reception row, before the cutoff,
  // with their companion (its prefix) when there is one.
  void Receptions(const QString& critere, const char* compagnon) {
    QSqlQuery q = bd_.executer(QStringLiteral("SELECT REC_CODE, REC_CHEMIN_FICHIER FROM RECEPTION_ARL WHERE (") +
                                   critere + QStringLiteral(") AND REC_DATE_RECEPT < ? ORDER BY REC_CODE"),
                               {valeurLimite_});
    QList<QPair<qint64, QString>> lignes;
    while (q.next()) lignes.append({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
    q.finish();
    for (const auto& [code, texte] : lignes) {
      const QString chemin = texte.isEmpty() ? QString() : Chemin(texte);
      // A file out of reach (its folder missing: an unmounted share) would come back without its row.
      if (!chemin.isEmpty() && !QFileInfo::exists(chemin) && DossierInjoignable(chemin)) continue;
      if (!chemin.isEmpty() && QFileInfo::exists(chemin)) {
        if (!DansLaRacine(chemin)) {
          EcrireJournal(ctx_, QStringLiteral("Purge : le fichier reçu %1 est hors de la racine des boites aux lettres, "
                                             "il est gardé avec sa réception.")
                                  .arg(chemin));
          continue;
        }
        // A received file that stays keeps its row: the transmission run would take it again.
        if (!SupprimerFichier(chemin)) continue;
      }
      if (compagnon && chemin.size() >= 8) {
        const QString c = chemin.left(chemin.size() - 8) + QLatin1String(compagnon) + chemin.right(5);
        if (QFileInfo::exists(c) && DansLaRacine(c)) SupprimerFichier(c);
      }
      enregistrements +=
          bd_.executerPreparee(QStringLiteral("DELETE FROM RECEPTION_ARL WHERE REC_CODE = ?"), {code}).numRowsAffected();
    }
  }

  // Companions (ETA, ETR) and the mail layer's sender records (hidden
  // ".<name>.expediteur") left beside no received file, in the In and Err
  // folders of every mailbox: a run stopped between a received file and its
  // companion, or a purge of the file, leaves one that nothing reads any more.
  void PurgerCompagnonsOrphelins() {
    const QString racine = transmission::RacineBAL(ctx_);
    if (!QFileInfo(racine).isDir()) return;
    QStringList dossiers;
    for (transmission::DossierBAL d : {transmission::DossierBAL::In, transmission::DossierBAL::Err})
      dossiers << SousDossierBAL(d);
    for (const QString& nom : QDir(racine).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      if (nom.startsWith(QLatin1Char('.'))) continue;
      for (const QString& sous : dossiers) {
        const QDir dossier(racine + nom + QLatin1Char('/') + sous);
        if (!dossier.exists()) continue;
        const QStringList fichiers = dossier.entryList(QDir::Files, QDir::Name);
        QSet<QString> presents;
        for (const QString& f : fichiers) presents.insert(f.toUpper());
        for (const QString& f : fichiers) {
          const QString n = f.toUpper();
          if (n.size() != 8) continue;
          const QString principal = n.startsWith(QLatin1String("ETA"))   ? QStringLiteral("ARL")
                                    : n.startsWith(QLatin1String("ETR")) ? QStringLiteral("RSP")
                                                                         : QString();
          if (principal.isEmpty() || presents.contains(principal + n.mid(3))) continue;
          SupprimerFichier(dossier.filePath(f));
        }
        const QString suffixe = QStringLiteral(".expediteur");
        for (const QString& f : dossier.entryList({QStringLiteral(".*") + suffixe}, QDir::Files | QDir::Hidden, QDir::Name)) {
          const QString recu = f.mid(1, f.size() - 1 - suffixe.size());
          if (recu.isEmpty() || presents.contains(recu.toUpper())) continue;
          SupprimerFichier(dossier.filePath(f));
        }
      }
    }
  }

  void PurgerToutesReceptionsFichiersAbsents() {
    enregistrements += transmission::SupprimerReceptionsFichiersAbsents(ctx_, {});
  }

  // Received ARL files that no acknowledgement row refers to, once older than the cutoff:
  // a young one may be a file whose processing failed and still waits for the next run.
  void PurgerReceptionsARLOrphelines() {
    Receptions(QStringLiteral("REC_NOM_FICHIER LIKE 'ARL%' AND NOT EXISTS (SELECT 1 FROM ARL WHERE "
                              "ARL.ARL_CODE_RECEPTION = RECEPTION_ARL.REC_CODE)"),
               "ETA");
  }

  void PurgerRSP() { Receptions(QStringLiteral("REC_NOM_FICHIER LIKE 'RSP%'"), "ETR"); }

  void PurgerMessagesDeService() {
    QStringList l;
    for (const char* p : {"FIC", "MES", "REM", "VIR", "ETA", "ARP", "ETR"})
      l << QStringLiteral("REC_NOM_FICHIER LIKE '%1%'").arg(QLatin1String(p));
    Receptions(l.join(QStringLiteral(" OR ")), nullptr);
  }

  // The common end of every item.
  void FinCommune() {
    PurgerToutesReceptionsFichiersAbsents();
    PurgerReceptionsARLOrphelines();
    PurgerCompagnonsOrphelins();
    Supprimer(QStringLiteral("DELETE FROM stockage_STS WHERE NOT EXISTS (SELECT 1 FROM stockage_DES WHERE "
                             "stockage_DES.SDES_CODE = stockage_STS.SSTS_CODE_STOCK)"));
  }

 private:
  // An invoice a criterion selects, with the reason it is kept for.
  struct Candidate {
    qint64 code = 0, lot = 0;
    RaisonGarde raison = RaisonGarde::Aucune;
  };
  // The invoices of a criterion on stockage_DES (its "?" the cutoff), each
  // judged by its state, its lot's and its payments; the kept ones recorded.
  QList<Candidate> Candidates(const QString& critere, bool avecLimite = true) {
    // The flags come as the bits of one number: each column a row costs a
    // conversion, the row's fetch grows with its columns, and the judging
    // (RaisonDeGarder) is the same. A flag is set as toInt() != 0 reads it.
    static const QString drapeaux = [] {
      QStringList bits;
      int bit = 1;
      for (const char* colonne : {"SDES_ANNULEE", "SDES_FSE_SIGNEE", "SDES_TRANSMISE", "SDES_ARL", "SDES_ACCEPTEE",
                                  "SDES_ATRAITERMAN", "SDES_TRAITEMAN"}) {
        bits << QStringLiteral("CASE WHEN CAST(%1 AS integer) <> 0 THEN %2 ELSE 0 END").arg(QLatin1String(colonne)).arg(bit);
        bit <<= 1;
      }
      bits << QStringLiteral("CASE WHEN ENVOI_LOT.ENV_CODE IS NULL THEN 0 ELSE %1 END").arg(bit);
      bits << QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM paiements WHERE paiements.nofse = stockage_DES.SDES_CODE "
                             "AND paiements.typetierspayant <> '') THEN %1 ELSE 0 END")
                  .arg(bit << 1);
      return bits.join(QStringLiteral(" + "));
    }();
    QSqlQuery q = bd_.executer(QStringLiteral("SELECT stockage_DES.SDES_CODE, stockage_DES.SDES_NO_LOT, ENVOI_LOT.ENV_ETAT, ") +
                                   drapeaux +
                                   QStringLiteral(" FROM stockage_DES LEFT JOIN ENVOI_LOT ON ENVOI_LOT.ENV_CODE = "
                                                  "stockage_DES.SDES_NO_LOT WHERE ") +
                                   critere,
                               avecLimite ? QVariantList{valeurLimite_} : QVariantList{});
    QList<Candidate> candidates;
    while (q.next()) {
      Candidate c;
      c.code = q.value(0).toLongLong();
      c.lot = q.value(1).toLongLong();
      const int b = q.value(3).toInt();
      // By place: a record built per row costs more than the row itself.
      invoice::DrapeauxFacture d;
      d.annulee = b & 1;
      d.signee = b & 2;
      d.transmise = b & 4;
      d.arl = b & 8;
      d.acceptee = b & 16;
      d.atraiterman = b & 32;
      d.traiteman = b & 64;
      c.raison = RaisonDeGarder(d, b & 128, transmission::EtatLotDe(q.value(2)), b & 256);
      if (c.raison != RaisonGarde::Aucune) gardees.insert(c.code, c.raison);
      candidates.append(c);
    }
    return candidates;
  }

  // Rows by their codes, a bounded number of values per statement.
  void SupprimerParCodes(const QString& table, const QString& colonne, const QList<qint64>& codes) {
    if (table == QLatin1String("stockage_DES")) facturesRetirees_ += codes;
    if (bd_.moteur() == data::Moteur::PostgreSQL) {
      // One array a statement: each statement is a round trip and a plan.
      constexpr qsizetype kParTableau = 20000;
      for (qsizetype i = 0; i < codes.size(); i += kParTableau) {
        QStringList liste;
        for (qsizetype k = i; k < std::min(codes.size(), i + kParTableau); ++k) liste << QString::number(codes[k]);
        Supprimer(QStringLiteral("DELETE FROM %1 WHERE %2 = ANY (CAST(? AS bigint[]))").arg(table, colonne),
                  {QLatin1Char('{') + liste.join(QLatin1Char(',')) + QLatin1Char('}')});
      }
      return;
    }
    constexpr qsizetype kParInstruction = 500;
    for (qsizetype i = 0; i < codes.size(); i += kParInstruction) {
      const qsizetype n = std::min(kParInstruction, codes.size() - i);
      QVariantList valeurs;
      for (qsizetype k = 0; k < n; ++k) valeurs << codes[i + k];
      QStringList marques(n, QStringLiteral("?"));
      Supprimer(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(table, colonne, marques.join(QLatin1Char(','))),
                valeurs);
    }
  }

  // The lots of a criterion (each "?" the cutoff) with their invoices and
  // their files, but a lot holding an invoice that is not settled: it stays whole.
  void SupprimerLots(const QString& critere) {
    QSqlQuery q = bd_.executer(QStringLiteral("SELECT ENV_CODE, ENV_BAL, ENV_FICHIER FROM ENVOI_LOT WHERE ") + critere,
                               QVariantList(critere.count(u'?'), valeurLimite_));
    QList<qint64> lots;
    QHash<qint64, QPair<QString, QString>> fichiers;
    while (q.next()) {
      const qint64 code = q.value(0).toLongLong();
      lots << code;
      const QString bal = q.value(1).toString().trimmed(), fichier = q.value(2).toString().trimmed();
      // A lot never packed has no file.
      if (!bal.isEmpty() && !fichier.isEmpty()) fichiers.insert(code, {bal, fichier});
    }
    q.finish();
    if (lots.isEmpty()) return;
    // The lots by their numbers (read from the table): planned as a lookup
    // a lot, where a subquery was planned as a scan of every invoice.
    QStringList numeros;
    for (qint64 l : lots) numeros << QString::number(l);
    const QList<Candidate> factures =
        Candidates(QStringLiteral("stockage_DES.SDES_NO_LOT IN (") + numeros.join(QLatin1Char(',')) + QLatin1Char(')'), false);
    for (const Candidate& c : factures)
      if (c.raison != RaisonGarde::Aucune) lotsGardes.insert(c.lot);
    QList<qint64> codesFactures, codesLots;
    for (const Candidate& c : factures)
      if (!lotsGardes.contains(c.lot)) codesFactures << c.code;
    for (qint64 l : lots)
      if (!lotsGardes.contains(l)) codesLots << l;
    SupprimerParCodes(QStringLiteral("stockage_DES"), QStringLiteral("SDES_CODE"), codesFactures);
    SupprimerParCodes(QStringLiteral("ENVOI_LOT"), QStringLiteral("ENV_CODE"), codesLots);
    // A removed lot's file goes once no lot left names it: a lot kept with
    // its invoices keeps it. Read after the removal, only the other lots
    // naming these files come back, not the removed ones.
    QSet<QString> noms;
    for (qint64 l : codesLots)
      if (fichiers.contains(l)) noms.insert(NomCompare(fichiers[l].second));
    QSet<QString> nommes;
    for (const LotFichier& l : LotsNommant(noms)) nommes.insert(Cle(l.bal, l.fichier));
    QSet<QString> vus;
    for (qint64 l : codesLots) {
      if (!fichiers.contains(l)) continue;
      const auto& [bal, fichier] = fichiers[l];
      const QString cle = Cle(bal, fichier);
      if (nommes.contains(cle) || vus.contains(cle)) continue;
      vus.insert(cle);
      auto dossier = dossiers_.constFind(bal);
      if (dossier == dossiers_.cend()) dossier = dossiers_.insert(bal, Chemin(bal));
      const QString chemin = *dossier + QLatin1Char('/') + fichier;
      // Removed at once: only a removal that fails asks whether the file was there.
      if (QFile::remove(chemin))
        ++fichiers_;
      else if (QFileInfo::exists(chemin))
        SupprimerFichier(chemin);
    }
  }

  // A lot's file by its folder (compared normalised) and its name (case aside).
  QString Cle(const QString& bal, const QString& fichier) {
    // Every lot names one of a few folders: each normalised once.
    auto it = dossiersNormalises_.constFind(bal);
    if (it == dossiersNormalises_.cend()) it = dossiersNormalises_.insert(bal, Normalise(bal));
    return *it + QLatin1Char('/') + NomCompare(fichier);
  }
  static QString NomCompare(const QString& fichier) { return fichier.trimmed().toLower(); }

  // A lot with a file, as the file steps read it.
  struct LotFichier {
    qint64 code = 0;
    QString bal, fichier;
  };

  // Every lot with a file whose name compares equal to one of `noms` (each
  // a NomCompare), its folder not compared: reading only these keeps a
  // purge's cost to what it removes, not to every lot of the store. SQL's
  // LOWER and TRIM do not fold and trim as the program does for every name,
  // so the statement reads a superset, exact for any name: a name of
  // printable ASCII alone compares in SQL as in the program (ASCII letters
  // folded, spaces trimmed); any other name is always read. The exact
  // comparison is made here. Both parts are written as the lot name indexes
  // are (schema version 45), each part a query of its own: an OR of the two
  // is a scan of every lot on SQLite.
  QList<LotFichier> LotsNommant(const QSet<QString>& noms) {
    // An empty name too: a lot's name of spaces alone names a file of spaces alone.
    QStringList ascii;
    for (const QString& n : noms)
      if (std::all_of(n.cbegin(), n.cend(), [](QChar c) { return c >= u' ' && c <= u'~'; })) ascii << n;
    const bool pg = bd_.moteur() == data::Moteur::PostgreSQL;
    // On PostgreSQL as text: citext compares and matches through the server's lowering, row by row.
    const QString debut = QStringLiteral(
                              "SELECT ENV_CODE, ENV_BAL, ENV_FICHIER FROM ENVOI_LOT WHERE ENV_FICHIER IS NOT NULL AND ") +
                          (pg ? QStringLiteral("CAST(ENV_FICHIER AS text) <> '' AND ")
                              : QStringLiteral("ENV_FICHIER <> '' AND "));
    // Outside the printable ASCII range.
    const QString autre = debut + (pg ? QStringLiteral("CAST(ENV_FICHIER AS text) ~ '[^ -~]'")
                                      : QStringLiteral("CAST(ENV_FICHIER AS text) GLOB '*[^ -~]*'"));
    // ASCII letters alone folded: the "C" collation, not the server's locale (a Turkish one folds "I" elsewhere).
    const QString nom = debut + (pg ? QStringLiteral("lower(trim(CAST(ENV_FICHIER AS text)) COLLATE \"C\")")
                                    : QStringLiteral("lower(trim(CAST(ENV_FICHIER AS text)))"));
    QList<LotFichier> lots;
    QSet<qint64> lus;
    auto lire = [&](const QString& sql, const QVariantList& valeurs) {
      QSqlQuery q = bd_.executer(sql, valeurs);
      while (q.next()) {
        LotFichier l;
        l.code = q.value(0).toLongLong();
        l.fichier = q.value(2).toString();
        if (!noms.contains(NomCompare(l.fichier)) || lus.contains(l.code)) continue;
        lus.insert(l.code);
        l.bal = q.value(1).toString();
        lots << l;
      }
    };
    if (ascii.isEmpty()) {
      if (!noms.isEmpty()) lire(autre, {});
      return lots;
    }
    if (pg) {
      // One array, both parts in one statement: a statement is a round trip.
      QStringList elements;
      for (QString n : ascii)
        elements << u'"' + n.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
      lire(autre + QStringLiteral(" UNION ALL ") + nom + QStringLiteral(" = ANY (CAST(? AS text[]))"),
           {u'{' + elements.join(u',') + u'}'});
      return lots;
    }
    constexpr qsizetype kParInstruction = 500;
    for (qsizetype i = 0; i < ascii.size(); i += kParInstruction) {
      const qsizetype n = std::min(kParInstruction, ascii.size() - i);
      QVariantList valeurs;
      for (qsizetype k = 0; k < n; ++k) valeurs << ascii[i + k];
      // The names outside ASCII once, with the first batch.
      lire((i == 0 ? autre + QStringLiteral(" UNION ALL ") : QString()) + nom + QStringLiteral(" IN (") +
               QStringList(n, QStringLiteral("?")).join(u',') + u')',
           valeurs);
    }
    return lots;
  }

  // The files of the Out folders that no lot names, once older than the
  // cutoff: a lot being packed or not yet sent keeps its file.
  void PurgerFichiersOutOrphelins() {
    const QString racine = transmission::RacineBAL(ctx_);
    if (!QFileInfo(racine).isDir()) {
      EcrireJournal(ctx_, QStringLiteral("Purge : la racine des boites aux lettres %1 est introuvable, les fichiers "
                                         "Out ne sont pas vérifiés.")
                              .arg(racine));
      return;
    }
    const QString out = SousDossierBAL(transmission::DossierBAL::Out);
    // Dates first: only the lots naming an old file are read.
    QList<QPair<QString, QString>> anciens;
    QSet<QString> noms;
    const QDir dossierRacine(racine);
    for (const QString& nom : dossierRacine.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      if (nom.startsWith(QLatin1Char('.'))) continue;
      const QString dossier = racine + nom + QLatin1Char('/') + out;
      if (!QFileInfo(dossier).isDir()) continue;
      for (const QString& fichier : FichiersAvantLaLimite(dossier)) {
        anciens.append({dossier, fichier});
        noms.insert(NomCompare(fichier));
      }
    }
    if (anciens.isEmpty()) return;
    QSet<QString> nommes;
    for (const LotFichier& l : LotsNommant(noms)) nommes.insert(Cle(l.bal, l.fichier));
    for (const auto& [dossier, fichier] : anciens)
      if (!nommes.contains(Cle(dossier, fichier))) SupprimerFichier(dossier + QLatin1Char('/') + fichier);
  }

  // The files of a folder (as QDir::Files lists them: not hidden, regular
  // or a link to one) last modified on a day before the cutoff, local time,
  // by name. One directory read and one stat a file: QDir's listing and a
  // local date per file cost several times that, for every file of the
  // Out folders at every purge.
  QStringList FichiersAvantLaLimite(const QString& dossier) {
    QStringList fichiers;
    DIR* d = ::opendir(QFile::encodeName(dossier).constData());
    if (!d) return fichiers;
    const qint64 debut = limite_.startOfDay().toSecsSinceEpoch();
    // Two days aside from the cutoff's first second no change of local time blurs the day.
    constexpr qint64 kMarge = 2 * 86400;
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      struct stat etat;
      if (::fstatat(::dirfd(d), e->d_name, &etat, 0) != 0 || !S_ISREG(etat.st_mode)) continue;
      const qint64 t = etat.st_mtim.tv_sec;
      if (t >= debut + kMarge) continue;
      const QString nom = QFile::decodeName(e->d_name);
      if (t >= debut - kMarge && QFileInfo(dossier + QLatin1Char('/') + nom).lastModified().date() >= limite_) continue;
      fichiers << nom;
    }
    ::closedir(d);
    fichiers.sort();
    return fichiers;
  }

  // A folder's name under a mailbox, as the packing and the reception build it.
  QString SousDossierBAL(transmission::DossierBAL d) {
    const QString boite = transmission::CheminsBALPraticien(ctx_, QStringLiteral("X"), transmission::DossierBAL::Praticien);
    return transmission::CheminsBALPraticien(ctx_, QStringLiteral("X"), d).mid(boite.size());
  }

  // Attributes made writable, then removed and counted; a file that stays
  // is written to the event log. True when the file is gone.
  bool SupprimerFichier(const QString& chemin) {
    QFile f(chemin);
    // A read-only file is made writable and tried again.
    if (!f.remove() && !(f.setPermissions(f.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner) && f.remove())) {
      EcrireJournal(ctx_, QStringLiteral("Purge : le fichier %1 n'a pas pu être supprimé (%2).").arg(chemin, f.errorString()));
      return false;
    }
    ++fichiers_;
    return true;
  }

  // A stored path in the workspace, whatever its separators, without a final "/".
  QString Chemin(const QString& texte) const {
    QString c = texte.trimmed();
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!c.startsWith(QLatin1Char('/'))) c = ctx_.espace.chemin(c);
    return QDir::cleanPath(c);
  }
  // The same compared without regard to case.
  QString Normalise(const QString& texte) const { return Chemin(texte).toLower(); }
  bool DossierInjoignable(const QString& chemin) {
    const QString dossier = QFileInfo(chemin).absolutePath();
    if (QFileInfo(dossier).isDir()) return false;
    if (!injoignables_.contains(dossier)) {
      injoignables_.insert(dossier);
      EcrireJournal(ctx_, QStringLiteral("Purge : le dossier %1 est introuvable, ses réceptions sont gardées.").arg(dossier));
    }
    return true;
  }
  bool DansLaRacine(const QString& chemin) const {
    return !racine_.isEmpty() && Normalise(chemin).startsWith(racine_ + QLatin1Char('/'));
  }

  ContexteApplication& ctx_;
  data::BasesDonnees& bd_;
  QDate limite_;
  QVariant valeurLimite_;
  qint32& fichiers_;
  QString racine_;
  QSet<QString> injoignables_;
  QHash<QString, QString> dossiersNormalises_, dossiers_;
  // Headers removed since the last group step.
  QList<qint64> facturesRetirees_;
};

using Etapes = std::function<void(Passe&)>;

const std::array<Etapes, NombreElementsPurge>& EtapesDesElements() {
  static const std::array<Etapes, NombreElementsPurge> etapes{{
      [](Passe& p) { p.FacturesReglees(QStringLiteral("SDES_ACCEPTEE <> 0 AND SDES_TYPE_FSE IN ('E', 'G') AND SDES_DATE_ARL < ?")); },
      [](Passe& p) { p.Factures(QStringLiteral("SDES_ACCEPTEE <> 0 AND SDES_TYPE_FSE = 'I' AND SDES_DATE_ARL < ?")); },
      [](Passe& p) { p.FacturesReglees(QStringLiteral("SDES_TYPE_FSE = 'S' AND SDES_DATFSE < ?")); },
      [](Passe& p) { p.Lots(); },
      [](Passe& p) { p.Factures(QStringLiteral("SDES_ANNULEE <> 0 AND SDES_DATFSE < ?")); },
      [](Passe& p) { p.Factures(QStringLiteral("SDES_FSE_SIGNEE = 0 AND SDES_DATFSE < ?")); },
      [](Passe& p) { p.PurgerARLNonRapproches(); },
      [](Passe& p) { p.PurgerRSP(); },
      [](Passe& p) { p.SupprimerAvantLimite(QStringLiteral("DELETE FROM ERREURS_RSP WHERE ERSP_DATE_RSP < ? AND ERSP_CORRIGEE <> 0")); },
      [](Passe& p) { p.PurgerMessagesDeService(); },
      [](Passe& p) { p.SupprimerAvantLimite(QStringLiteral("DELETE FROM retourpaiements WHERE retourtraite = 'T' AND datecreation < ?")); },
      [](Passe& p) { p.SupprimerAvantLimite(QStringLiteral("DELETE FROM retourpaiements WHERE datecreation < ?")); },
      [](Passe& p) { p.Paiements(); },
  }};
  return etapes;
}

}  // namespace

RaisonGarde RaisonDeGarder(const invoice::DrapeauxFacture& d, bool lotTrouve,
                           std::optional<transmission::EtatDuLot> etatLot, bool paiementAttendu) {
  using invoice::EtatFacture;
  using transmission::EtatDuLot;
  const EtatFacture e = invoice::EtatDe(d);
  if (e == EtatFacture::Refusee || e == EtatFacture::ATraiterMain) return RaisonGarde::RejeteeNonTraitee;
  const bool lotAcquitte = lotTrouve && (etatLot == EtatDuLot::Acquitte || etatLot == EtatDuLot::TraiteMain);
  if ((lotTrouve && !lotAcquitte) || (e == EtatFacture::Transmise && !lotAcquitte)) return RaisonGarde::LotNonAcquitte;
  if (e == EtatFacture::Signee) return RaisonGarde::SigneeNonEnvoyee;
  return paiementAttendu ? RaisonGarde::PaiementAttendu : RaisonGarde::Aucune;
}

QString TexteRaisonGarde(RaisonGarde r) {
  switch (r) {
    case RaisonGarde::RejeteeNonTraitee: return QStringLiteral("rejetée(s) et non traitée(s)");
    case RaisonGarde::LotNonAcquitte: return QStringLiteral("dans un lot non acquitté");
    case RaisonGarde::SigneeNonEnvoyee: return QStringLiteral("signée(s) et jamais envoyée(s)");
    case RaisonGarde::PaiementAttendu:
      return QStringLiteral("paiement de l'assurance maladie ou de la complémentaire encore attendu");
    case RaisonGarde::Aucune: break;
  }
  return {};
}

QString TexteGardes(const CompteursPurge& c) {
  QStringList lignes;
  if (!c.facturesGardees.isEmpty()) {
    lignes << QStringLiteral("Facture(s) gardée(s) car non réglée(s) : %1").arg(c.facturesGardees.size());
    for (RaisonGarde r : {RaisonGarde::RejeteeNonTraitee, RaisonGarde::LotNonAcquitte, RaisonGarde::SigneeNonEnvoyee,
                          RaisonGarde::PaiementAttendu}) {
      const auto n = std::count(c.facturesGardees.cbegin(), c.facturesGardees.cend(), r);
      if (n) lignes << QStringLiteral("  - %1 : %2").arg(TexteRaisonGarde(r)).arg(n);
    }
  }
  if (!c.lotsGardes.isEmpty())
    lignes << QStringLiteral("Lot(s) gardé(s) avec ces factures : %1").arg(c.lotsGardes.size());
  if (c.montantsGardes)
    lignes << QStringLiteral("Montant(s) attendu(s) gardé(s) avec leur facture : %1").arg(c.montantsGardes);
  return lignes.join(QStringLiteral("\r\n"));
}

QString TexteErreurPurge(int numero, const QString& description) {
  return QStringLiteral("Erreur %1 pendant la purge : %2").arg(numero).arg(description);
}

bool ExecutionPurge::PurgerElement(int item, int duree, const QDate& aujourdhui) {
  const QDate limite = DateLimite(aujourdhui, duree);
  const bool connu = item >= 0 && item < NombreElementsPurge;
  if (!connu)
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Type de purge non implémentée..."),
                           Dialogues::Icone::Critique);
  try {
    qint32 enregistrements = 0;
    QHash<qint64, RaisonGarde> gardees;
    QSet<qint64> lotsGardes;
    qint32 montantsGardes = 0;
    ctx_.bases->enTransaction(
        [&] {
          // Run again after a lost connection: only what this try removes counts.
          Passe p(ctx_, limite, compteurs.NbFichiersSupprimes);
          if (connu) EtapesDesElements()[static_cast<size_t>(item)](p);
          p.FinCommune();
          enregistrements = p.enregistrements;
          gardees = p.gardees;
          lotsGardes = p.lotsGardes;
          montantsGardes = p.montantsGardes;
        },
        {QStringLiteral("facturation")});
    compteurs.NbEnregSupprimes += enregistrements;
    for (auto i = gardees.cbegin(); i != gardees.cend(); ++i)
      if (!compteurs.facturesGardees.contains(i.key())) compteurs.facturesGardees.insert(i.key(), i.value());
    compteurs.lotsGardes.unite(lotsGardes);
    compteurs.montantsGardes += montantsGardes;
    return true;
  } catch (const Erreur& e) {
    const QString texte = TexteErreurPurge(e.numero(), e.description());
    EcrireJournal(ctx_, texte + QStringLiteral(". ") + QString::fromUtf8(kConseil));
    ctx_.dialogues.message(QStringLiteral("Velorand"), texte + QStringLiteral("\r\n\r\n") + QString::fromUtf8(kConseil),
                           Dialogues::Icone::Critique);
    return false;
  }
}

bool PurgerJournal(ContexteApplication& ctx, int duree, const QDate& aujourdhui) {
  const QDate limite = DateLimite(aujourdhui, duree);
  const QString chemin = CheminJournal(ctx.espace);
  QFile journal(chemin);
  if (!journal.open(QIODevice::ReadOnly)) return false;
  const QByteArray contenu = journal.readAll();
  journal.close();
  auto ecrire = [](const QString& fichier, const QByteArray& octets) {
    QSaveFile f(fichier);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit();
  };
  if (!ecrire(chemin + QStringLiteral(".old"), contenu)) return false;
  QByteArray garde;
  garde.reserve(contenu.size());
  qsizetype debut = 0;
  while (debut < contenu.size()) {
    qsizetype fin = contenu.indexOf('\n', debut);
    fin = fin < 0 ? contenu.size() : fin + 1;
    const QByteArray ligne = contenu.mid(debut, fin - debut);
    debut = fin;
    const QDate d = QDate::fromString(QString::fromLatin1(ligne.left(10)), QStringLiteral("dd/MM/yyyy"));
    if (ligne.size() >= 10 && d.isValid() && d <= limite) continue;
    garde += ligne;
  }
  return ecrire(chemin, garde);
}

}  // namespace velorand::maintenance
