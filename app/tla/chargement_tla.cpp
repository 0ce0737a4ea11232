/*
 * Sends the selected signed invoices to the portable terminal and records what it accepted. For
 * each selected row, UniteDe reads the database again and gathers the signed groups of one loading
 * unit, and Charger hands them to the library. ChargerFacturesTLA then fetches the returned groups
 * by index and writes the unit in one transaction, while ChargerSimulateurTLA stops after the
 * loading call. Both entry points share ctx.tla.sequenceEnCours, which refuses a second sequence
 * while one is running.
 */
#include "tla/chargement_tla.h"

#include "data/carte_ps.h"
#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "common/outils_texte.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "tla/terminal_tla.h"
#include "tla/titre_tla.h"

#include <QSqlQuery>

#include <optional>

namespace velorand::tla {
namespace {

constexpr int TypeFSEChargee = 156, TypeDREChargee = 166;

qint64 Nombre(const QSqlRecord& r, const char* nom) { return NZZero(r.value(QLatin1String(nom))).toLongLong(); }

// Empty when the row no longer exists; callers take that as a unit to pass over.
std::optional<QSqlRecord> Entete(data::BasesDonnees& bd, qint64 code) {
  QSqlQuery q = bd.executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"), {code});
  if (!q.next()) return std::nullopt;
  return q.record();
}

// The first signed group of an invoice: the one signed at the workstation
// (the groups a loading brings back come after it).
std::optional<QString> PremierGroupeSigne(data::BasesDonnees& bd, qint64 code) {
  // A loading inserts its own rows with SFSE_SIGNEE at -1, which also pass the <> 0 test, so only
  // the SFSE_CODE order keeps the workstation's group in front.
  QSqlQuery q = bd.executer(QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND "
                                           "SFSE_SIGNEE <> 0 ORDER BY SFSE_CODE"),
                            {code});
  if (!q.next()) return std::nullopt;
  return NZTexte(q.value(0)).toString();
}

// One loading unit: the invoices in call order with their signed groups.
struct Unite {
  // codes and groupes run in parallel: index 0 is the FSE or the lone invoice, index 1 the DRE
  // that goes with it.
  QList<qint64> codes;
  QList<QString> groupes;
  QString emetteur;
};

// Gives nothing when the row is gone, is no unit of its own, has lost its paired DRE, or lacks a
// signed group; the caller then skips it. For example, FSE 120 with SDES_NO_DRE_ASSOCIEE 121 gives
// codes 120 and 121, while row 121, of type 2 with SDES_NO_FSE_ASSOCIEE 120, gives nothing, so
// selecting both rows loads the pair once.
std::optional<Unite> UniteDe(ContexteApplication& ctx, const QSqlRecord& ligne) {
  data::BasesDonnees& bd = *ctx.bases;
  // The row as it is now: another loading or workstation may have moved it.
  const std::optional<QSqlRecord> r = Entete(bd, Nombre(ligne, "SDES_CODE"));
  if (!r) return std::nullopt;
  const GenreUnite genre = GenreDe(*r);
  if (genre == GenreUnite::Aucune) return std::nullopt;
  Unite u;
  u.codes << Nombre(*r, "SDES_CODE");
  if (genre == GenreUnite::FSEEtDRE) {
    if (!Entete(bd, Nombre(*r, "SDES_NO_DRE_ASSOCIEE"))) return std::nullopt;
    u.codes << Nombre(*r, "SDES_NO_DRE_ASSOCIEE");
  }
  for (qint64 c : u.codes) {
    const std::optional<QString> g = PremierGroupeSigne(bd, c);
    if (!g) return std::nullopt;  // passed over without a message
    u.groupes << *g;
  }
  u.emetteur = EmetteurChargement(ctx, *r);
  return u;
}

// The input list and the loading call; the library's code, reported.
int Charger(ContexteApplication& ctx, const Unite& u) {
  // The input list is begun for each unit and filled in the order of codes, FSE before DRE.
  // ChargerFacturesTLA expects the returned groups in that same order.
  BibliothequeSV& sv = ctx.orvosv32;
  sv.ORVOSV_TLA_CommencerZoneEntree();
  for (const QString& texte : u.groupes) {
    GroupeSV g;
    g.SupprimerChamps();
    g.Buffer(versAnsi(texte));
    sv.ORVOSV_TLA_CompleterZoneEntree(g.Buffer(), g.Taillebuffer());
  }
  const int code = sv.ORVOSV_TLA_ChargerFacturesPdT(ctx.cartes.ressourcevitale, u.emetteur);
  GestionErreurSV(ctx, code, true);
  return code;
}

QString Liste(const QList<qint32>& codes) {
  QStringList t;
  for (qint32 c : codes) t << QString::number(c);
  return t.join(QStringLiteral(", "));
}

// Releases the terminal when the sequence ends, whatever way it ends.
class Sequence {
 public:
  // Only the instance that found the flag down raises it, and only that one lowers it: a refused
  // second sequence must not release the terminal under the one still running.
  explicit Sequence(ContexteApplication& ctx) : ctx_(ctx), libre_(!ctx.tla.sequenceEnCours) {
    if (libre_) ctx_.tla.sequenceEnCours = true;
  }
  ~Sequence() {
    if (libre_) ctx_.tla.sequenceEnCours = false;
  }
  bool libre() const { return libre_; }

 private:
  ContexteApplication& ctx_;
  bool libre_;
};

bool Occupe(ContexteApplication& ctx, const Sequence& s) {
  if (s.libre()) return false;
  ctx.dialogues.message(Titre, QStringLiteral("Une opération est déjà en cours avec le TLA : attendez qu'elle soit "
                                              "terminée."),
                        Dialogues::Icone::Exclamation);
  return true;
}

}  // namespace

// The DRE link is tested before the type, so a row that carries one is FSEEtDRE whatever its type.
// A type 3 row without that link, a DRE tied to an FSE and an unreadable type (0) all end as
// Aucune.
GenreUnite GenreDe(const QSqlRecord& r) {
  const int type = NZTexte(r.value(QStringLiteral("SDES_TYPE_FACTURE"))).toString().trimmed().toInt();
  if (Nombre(r, "SDES_NO_DRE_ASSOCIEE") != 0) return GenreUnite::FSEEtDRE;
  if (type == 1) return GenreUnite::FSESeule;
  if (type == 2 && Nombre(r, "SDES_NO_FSE_ASSOCIEE") == 0) return GenreUnite::DRESeule;
  return GenreUnite::Aucune;
}

QString EmetteurChargement(ContexteApplication& ctx, const QSqlRecord& r) {
  // In this mode the row's own emitter is ignored; fields 8 and 9 are joined without a separator.
  if (ctx.cartes.praticien.moderemplacement != 0) {
    const SSVbloc& situation = ctx.cartes.cps.situationCourante();
    return DonneesCPS::champ(situation, 8) + DonneesCPS::champ(situation, 9);
  }
  return NZTexte(r.value(QStringLiteral("SDES_NO_EMETTEUR"))).toString();
}

// The functions hold ctx by reference, so it must outlive the returned structure.
OperationsTerminal OperationsParDefaut(ContexteApplication& ctx) {
  OperationsTerminal o;
  o.identifierConnecte = [&ctx] { return TLA_IdentifierConnecte(ctx); };
  o.version140 = [&ctx](qint32 code) { return TLA_Version140(ctx, code); };
  o.praticienAutorise = [&ctx](qint32 idps, bool v, bool i) { return TLA_PraticienAutorise(ctx, idps, v, i); };
  o.numeroSerieConnecte = [&ctx] { return TLA_NumeroSerieConnecte(ctx); };
  return o;
}

BilanChargement ChargerFacturesTLA(ContexteApplication& ctx, qint32 idps, const QList<QSqlRecord>& selection,
                                   int& versionTLA, const OperationsTerminal& op) {
  BilanChargement bilan;
  const Sequence sequence(ctx);
  if (Occupe(ctx, sequence)) return bilan;
  // Set before the checks that can still refuse the loading, so the caller learns the version even
  // then; it is left untouched only when another sequence is running.
  versionTLA = op.version140(op.identifierConnecte());
  // The whole selection is scanned before the first loading call, so a refusal here leaves nothing
  // half sent.
  if (versionTLA == 1)
    for (const QSqlRecord& r : selection)
      if (const int type = NZTexte(r.value(QStringLiteral("SDES_TYPE_FACTURE"))).toString().trimmed().toInt();
          type == 2 || type == 3 || Nombre(r, "SDES_NO_DRE_ASSOCIEE") != 0) {
        ctx.dialogues.message(Titre,
                              QStringLiteral("Le TLA connecté est un TLA 1.3x et ne permet pas de charger des DRE.\r\n"
                                             "\r\nVous devez désélectionner les FSE+DRE et les DRE seules pour "
                                             "effectuer le chargement."),
                              Dialogues::Icone::Exclamation);
        return bilan;
      }
  if (op.praticienAutorise(idps, true, true) < 2) {
    ctx.dialogues.message(Titre, QStringLiteral("Le TLA connecté ne permet pas d'effectuer cette opération."),
                          Dialogues::Icone::Exclamation);
    return bilan;
  }
  // The serial number is written on every recorded invoice, so it must be known before the
  // terminal receives the first one.
  const QString serie = op.numeroSerieConnecte();
  if (serie.isEmpty()) {
    ctx.dialogues.message(Titre,
                          QStringLiteral("Impossible d'effectuer cette opération : une erreur s'est produite pendant "
                                         "la lecture du numéro de série du TLA."),
                          Dialogues::Icone::Exclamation);
    return bilan;
  }
  // From here on the flag stays true even if each row is passed over or refused: it tells that the
  // checks passed, not that something was loaded.
  bilan.lance = true;
  data::BasesDonnees& bd = *ctx.bases;
  for (const QSqlRecord& ligne : selection) {
    std::optional<Unite> u;
    // A read failure costs this row alone: nothing has been sent for it yet, so the walk can go
    // on.
    try {
      u = UniteDe(ctx, ligne);
    } catch (const Erreur& e) {
      AfficheErreur(ctx, QStringLiteral("Impossible de lire la facture N° %1").arg(Nombre(ligne, "SDES_CODE")), e);
      continue;
    }
    if (!u) continue;
    if (Charger(ctx, *u) != 0) {
      // A refused unit is listed by its first code only; for a pair, that is the FSE.
      bilan.refusees << static_cast<qint32>(u->codes.front());
      continue;
    }
    // Every output group is fetched before the unit of work opens.
    QList<std::optional<QString>> retours;
    for (int i = 0; i < u->codes.size(); ++i) {
      QByteArray buffer;
      const int type = ctx.orvosv32.ORVOSV_RecupStruct(i, buffer, tailles::Configuration);
      // A lone invoice accepts either type, but in a pair the position decides: index 0 must be
      // 156 and index 1 must be 166. If a pair answers 156 and then something else, the FSE has
      // its group and the DRE has none, which puts the DRE in sansGroupe.
      const bool attendu = u->codes.size() == 1 ? (type == TypeFSEChargee || type == TypeDREChargee)
                                                : type == (i == 0 ? TypeFSEChargee : TypeDREChargee);
      const int nul = buffer.indexOf('\0');
      retours << (attendu ? std::optional<QString>(depuisAnsi((nul < 0 ? buffer : buffer.left(nul)).trimmed()))
                          : std::nullopt);
    }
    // The terminal said it holds them: marked loaded even without their
    // group back, so that they are never loaded twice.
    try {
      // The updates and inserts of one unit stand or fall together, so an FSE is not left marked
      // as loaded without its DRE.
      bd.enTransaction(
          [&] {
            for (int i = 0; i < u->codes.size(); ++i) {
              // COALESCE makes an unset count start at 0: the first loading writes 1, where null +
              // 1 would stay null.
              bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_ETAT_TLA = 1, SDES_NO_SERIE_TLA = ?, "
                                         "SDES_NB_CHARG_TLA = COALESCE(SDES_NB_CHARG_TLA, 0) + 1 WHERE SDES_CODE = ?"),
                          {serie, u->codes[i]});
              if (retours[i])
                bd.executer(QStringLiteral("INSERT INTO stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) "
                                           "VALUES (?, -1, ?)"),
                            {u->codes[i], *retours[i]});
            }
          },
          {QStringLiteral("facturation")});
      // The lists are filled only after the transaction has gone through, so a unit that was
      // rolled back is not reported as recorded.
      for (int i = 0; i < u->codes.size(); ++i)
        (retours[i] ? bilan.chargees : bilan.sansGroupe) << static_cast<qint32>(u->codes[i]);
    } catch (const Erreur& e) {
      // The terminal already holds these invoices although the database does not say so; the box
      // asks the user not to load them again, since their rows still look unloaded.
      for (qint64 c : u->codes) bilan.nonEnregistrees << static_cast<qint32>(c);
      AfficheErreur(ctx,
                    QStringLiteral("La facture N° %1 a été chargée dans le TLA mais son chargement n'a pas pu être "
                                   "enregistré : ne la chargez pas de nouveau")
                        .arg(u->codes.front()),
                    e);
    }
  }
  if (!bilan.sansGroupe.isEmpty())
    ctx.dialogues.message(Titre,
                          QStringLiteral("Le TLA a accepté ces factures sans renvoyer leur preuve de chargement : ") +
                              Liste(bilan.sansGroupe) +
                              QStringLiteral(".\r\nElles sont dans le TLA : ne les chargez pas de nouveau, leur "
                                             "retour de visite devra être fait depuis le TLA."),
                          Dialogues::Icone::Exclamation);
  if (versionTLA == 1)
    ctx.dialogues.message(Titre,
                          QStringLiteral("ATTENTION : Le TLA connecté est un TLA 1.3x : \r\n\r\nLe chargement s'est "
                                         "effectué correctement mais certaines données confidentielles n'ont pas pu "
                                         "être chiffrées."),
                          Dialogues::Icone::Exclamation);
  return bilan;
}

void ChargerSimulateurTLA(ContexteApplication& ctx, bool praticienChoisi, const QList<QSqlRecord>& selection) {
  const QString titre = QStringLiteral("Chargement FSE TLA (Simulateur)");
  const Sequence sequence(ctx);
  if (Occupe(ctx, sequence)) return;
  if (ctx.dialogues.message(titre,
                            QStringLiteral("Passez le simulateur de TLA en mode 'Chargement FSE TLA' et appuyez sur OK "
                                           "pour continuer..."),
                            Dialogues::Icone::Information, Dialogues::Boutons::OkAnnuler) != Dialogues::Ok)
    return;
  // Without a chosen practitioner the walk is skipped, but the second prompt still follows, so the
  // simulator is put back in connected mode.
  if (praticienChoisi)
    for (const QSqlRecord& ligne : selection) {
      try {
        // The code is not needed here: Charger has already reported it through GestionErreurSV,
        // and the walk goes on to the next row.
        if (const std::optional<Unite> u = UniteDe(ctx, ligne)) Charger(ctx, *u);
      } catch (const Erreur& e) {
        AfficheErreur(ctx, QStringLiteral("Impossible de lire la facture N° %1").arg(Nombre(ligne, "SDES_CODE")), e);
      }
    }
  ctx.dialogues.message(titre,
                        QStringLiteral("Repassez le simulateur de TLA en mode 'Connecté 1.40' et appuyez sur OK pour "
                                       "continuer..."),
                        Dialogues::Icone::Information, Dialogues::Boutons::OkAnnuler);
}

}  // namespace velorand::tla
