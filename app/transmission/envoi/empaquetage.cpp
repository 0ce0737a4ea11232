/*
 * Turns the lots waiting to be sent into files ready for mailing. A run takes the mailbox lock,
 * moves out of the Out folders what no lot row names, then groups the waiting lots and handles
 * each group in a unit of work of its own: pick a free name, claim the lots, format, write the
 * file, mark the invoices. A group's failure is caught and the loop goes on, so a bad lot holds
 * back only its own group. The lock must cover both sweep and packing, because a file just written
 * is named by no committed row until its unit commits.
 */
#include "transmission/envoi/empaquetage.h"

#include "common/contexte.h"
#include "common/fichiers.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/interface_ssv.h"
#include "common/journal.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "transmission/constantes.h"
#include "transmission/envoi/boites.h"
#include "transmission/etats_lot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>

namespace velorand::transmission {

namespace {

// A failure of one group: a service code for GestionErreurSV, or a text.
class EchecGroupe : public Erreur {
 public:
  // Code 0 means the text alone tells the failure; any other code is passed to GestionErreurSV by
  // the handler in EmpaqueterLots.
  EchecGroupe(int code, const QString& texte) : Erreur(data::numeros::ErreurMoteur, texte), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The type is set before the fields, which keep the order of the list.
QByteArray Groupe(int type, const QList<QByteArray>& champs) {
  GroupeSV g;
  g.TypeDeGroupe(type);
  for (const QByteArray& c : champs) g.AjouterChamp(c);
  return g.Buffer();
}

// Compares ENV_BAL with the folder path as text, and packing stores that same text. If
// CheminsBALPraticien built the path differently, packed files would look unnamed and be swept
// away.
QSet<QString> FichiersNommes(data::BasesDonnees& bd, const QString& dossier) {
  QSet<QString> noms;
  QSqlQuery q = bd.executer(QStringLiteral("SELECT ENV_FICHIER FROM ENVOI_LOT WHERE ENV_BAL = ? AND ENV_FICHIER <> ''"),
                            {dossier});
  while (q.next()) noms.insert(q.value(0).toString());
  return noms;
}

// Hidden and system entries are listed too, so that a dot file in Out is swept and its name counts
// as taken.
QStringList FichiersDuDossier(const QString& dossier) {
  return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The lock that keeps two runs of this workspace from packing or sweeping the
// same Out folders at once. An flock is dropped by the kernel when its holder
// dies, so a killed run never leaves it behind, whatever its file holds.
class VerrouBAL {
 public:
  // The root is created first because the lock file lies directly in it. Every failure just leaves
  // pris_ false, so a caller must test pris() before it touches a folder.
  explicit VerrouBAL(const QString& racine) {
    QDir().mkpath(racine);
    const QByteArray chemin = QFile::encodeName(racine + QStringLiteral(".empaquetage.lck"));
    // O_CLOEXEC keeps a child process from inheriting the descriptor, which would hold the lock
    // after this run has closed its own.
    fd_ = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // Another run holds it: wait for it at most ten seconds.
    for (int essai = 0; essai < 100; ++essai) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        pris_ = true;
        return;
      }
      // Only a lock held elsewhere or an interrupted call can clear by waiting; other errors give
      // up at once.
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      QThread::msleep(100);
    }
  }
  // Closing the descriptor drops the lock. The file stays: deleting it could let one run lock the
  // old file while another locks a new one.
  ~VerrouBAL() {
    if (fd_ >= 0) ::close(fd_);
  }
  VerrouBAL(const VerrouBAL&) = delete;
  VerrouBAL& operator=(const VerrouBAL&) = delete;
  bool pris() const { return pris_; }

 private:
  int fd_ = -1;
  bool pris_ = false;
};

// Expects the caller to hold VerrouBAL. A file is kept as soon as a lot of any state names it, and
// one that cannot be moved stays where it is for the next sweep.
QStringList Balayer(ContexteApplication& ctx) {
  QStringList deplaces;
  data::BasesDonnees& bd = *ctx.bases;
  for (const QString& boite : BoitesAuxLettres(ctx)) {
    const QString out = CheminsBALPraticien(ctx, boite, DossierBAL::Out);
    const QStringList fichiers = FichiersDuDossier(out);
    if (fichiers.isEmpty()) continue;
    const QSet<QString> nommes = FichiersNommes(bd, out);
    for (const QString& nom : fichiers) {
      if (nommes.contains(nom)) continue;
      const QString div = CheminsBALPraticien(ctx, boite, DossierBAL::Div);
      QDir().mkpath(div);
      QString cible = div + nom;
      // A name already present in Div gets a suffix: 000001, then 000001.1, 000001.2, up to .999.
      // If that is taken too, the rename fails, since QFile::rename does not overwrite.
      for (int i = 1; QFile::exists(cible) && i < 1000; ++i) cible = div + nom + QStringLiteral(".%1").arg(i);
      if (QFile::rename(out + nom, cible)) {
        EcrireJournal(ctx, QStringLiteral("Fichier de la corbeille départ sans lot : %1 déplacé vers %2")
                               .arg(out + nom, cible));
        deplaces << cible;
      } else {
        EcrireJournal(ctx, QStringLiteral("Fichier de la corbeille départ sans lot : %1 n'a pas pu être déplacé vers %2")
                               .arg(out + nom, cible));
      }
    }
  }
  return deplaces;
}

struct LotAEmpaqueter {
  qint32 code = 0;
  int factures = 0;
};

// A lot file that could not be written (a full disk...): its lots stay to
// send and each gets a processing error, once while it is not dealt with.
void SignalerEcritureImpossible(ContexteApplication& ctx, const QList<LotAEmpaqueter>& lots, const QString& cause) {
  // Runs after the group's unit has rolled back and in a unit of its own, or the error rows would
  // vanish with it. A failure here is only logged, so the next group still gets its turn.
  try {
    ctx.bases->enTransaction(
        [&] {
          for (const LotAEmpaqueter& l : lots) {
            ErreurTraitement e;
            e.lot = l.code;
            e.libelle = QStringLiteral("Le fichier du lot n'a pas pu être écrit");
            e.remarques = cause + QStringLiteral(" Le lot reste à envoyer : il sera empaqueté à la prochaine "
                                                 "transmission. Vérifiez la place libre sur le disque des boîtes aux "
                                                 "lettres.");
            CreerErreurTraitementUneFois(ctx, e);
          }
        },
        {QStringLiteral("envoi")});
  } catch (const Erreur& e) {
    EcrireJournal(ctx, QStringLiteral("Empaquetage des lots : l'erreur de traitement n'a pas pu être enregistrée : %1")
                           .arg(e.description()));
  }
}

}  // namespace

// Starts from 1 at each call, so freed names are used again: with 000001 and 000003 taken, the
// answer is 000002.
QString NomFichierLibre(const QSet<QString>& pris) {
  for (int n = 1; n <= 999999; ++n) {
    const QString nom = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    if (!pris.contains(nom)) return nom;
  }
  return {};
}

// An empty list means either that nothing was moved or that the lock was not obtained.
QStringList MettreDeCoteFichiersSansLot(ContexteApplication& ctx) {
  VerrouBAL verrou(RacineBAL(ctx));
  if (!verrou.pris()) return {};
  return Balayer(ctx);
}

// The waiting lots are read once, outside the units, so the list may be stale; the conditional
// update inside each unit decides what is really taken. Files and lots enter the result only after
// their unit has returned.
ResultatEmpaquetage EmpaqueterLots(ContexteApplication& ctx, const OptionsEmpaquetage& options) {
  ResultatEmpaquetage resultat;
  VerrouBAL verrou(RacineBAL(ctx));
  if (!verrou.pris()) {
    resultat.verrouPris = false;
    EcrireJournal(ctx, QStringLiteral("Empaquetage des lots : un autre traitement utilise les boîtes aux lettres, "
                                      "les lots attendent la prochaine transmission."));
    return resultat;
  }
  resultat.misDeCote = Balayer(ctx);
  data::BasesDonnees& bd = *ctx.bases;

  // The groups: emitter, then file key in capitals; lots in number order.
  std::map<std::pair<QString, QString>, QList<LotAEmpaqueter>> groupes;
  {
    QSqlQuery q = bd.executer(QStringLiteral(
        "SELECT ENV_CODE, ENV_NO_EMETTEUR, ENV_REGROUP_FIC, ENV_NBRE_FSE FROM ENVOI_LOT WHERE ENV_ETAT IN (0, 1) "
        "ORDER BY ENV_CODE"));
    // Keys are trimmed and the file part put in capitals, so "ab " and "AB" make one group. The
    // map visits groups in key order.
    while (q.next())
      groupes[{q.value(1).toString().trimmed(), q.value(2).toString().trimmed().toUpper()}].append(
          {q.value(0).toInt(), q.value(3).toInt()});
  }

  BibliothequeSV& sv = ctx.orvosv32;
  int indice = 0;
  for (const auto& [cle, lots] : groupes) {
    const QString& emetteur = cle.first;
    const QString out = CheminsBALPraticien(ctx, emetteur, DossierBAL::Out);
    QString ecrit;          // the file this group's unit wrote
    QList<qint32> pris;     // the lots it took
    bool incertain = false;
    bool ecritureEchouee = false;
    try {
      if (!QDir().mkpath(out))
        throw EchecGroupe(0, QStringLiteral("Impossible de créer le répertoire boite aux lettres '%1'.").arg(out));
      if (options.avantFormatage) options.avantFormatage(indice);
      bd.enTransaction(
          [&] {
            // Run again after a lost connection: what the first try wrote goes.
            if (!ecrit.isEmpty()) QFile::remove(ecrit);
            // These variables outlive the unit, so a second try must start from empty ones or it
            // would count the first try's lots again.
            ecrit.clear();
            pris.clear();
            // Both sources are needed: a row may name a file no longer on disk, and a file without
            // a row may be one the sweep could not move.
            QSet<QString> occupes = FichiersNommes(bd, out);
            for (const QString& f : FichiersDuDossier(out)) occupes.insert(f);
            const QString nom = NomFichierLibre(occupes);
            if (nom.isEmpty())
              throw EchecGroupe(0, QStringLiteral("Plus aucun nom de fichier libre dans %1.").arg(out));

            // Taken only from state 0 or 1: a lot another run packed meanwhile is left out.
            int factures = 0;
            for (const LotAEmpaqueter& l : lots) {
              QSqlQuery& u = bd.executerPreparee(
                  QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ?, ENV_BAL = ?, ENV_FICHIER = ?, ENV_FSE_MAJ = -1 "
                                 "WHERE ENV_CODE = ? AND ENV_ETAT IN (0, 1)"),
                  {static_cast<int>(EtatDuLot::Empaquete), out, nom, l.code});
              if (u.numRowsAffected() == 1) {
                pris << l.code;
                factures += l.factures;
              }
            }
            // No lot could still be claimed: the unit ends with no file, and the group counts
            // neither as packed nor as failed.
            if (pris.isEmpty()) return;

            // Group 92: one field per lot, the lot as its formatting gave it.
            QList<QByteArray> champsLots;
            for (qint32 lot : pris) {
              // A lot without prepared data fails the whole group, which also undoes the claims on
              // its other lots.
              QSqlQuery b = bd.executer(QStringLiteral("SELECT ELB_SSVBLOC FROM ENVOI_LOT_BLOC WHERE ELB_ENV_CODE = ? "
                                                       "ORDER BY ELB_ORDRE"),
                                        {lot});
              if (!b.next())
                throw EchecGroupe(0, QStringLiteral("Le lot %1 n'a pas de données préparées : il ne peut pas être "
                                                    "empaqueté.")
                                         .arg(lot));
              const SSVbloc sortie = DecoupeBufferSSV(versAnsi(b.value(0).toString()));
              if (sortie.nbchamps < 1 || sortie.champ[0].isEmpty())
                throw EchecGroupe(0, QStringLiteral("Les données préparées du lot %1 sont illisibles : il ne peut pas "
                                                    "être empaqueté.")
                                         .arg(lot));
              champsLots << sortie.champ[0];
            }
            const QByteArray g90 =
                Groupe(90, {versAnsi(emetteur), versAnsi(nom),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1(),
                            QByteArray::number(pris.size())});
            const QByteArray g92 = Groupe(92, champsLots);
            // Totals come from the lots claimed, not from the group as first read. Of three lots
            // with 10, 20 and 5 invoices, if the second is no longer available the group says 2
            // lots and 15 invoices.
            const QByteArray g94 = Groupe(94, {QByteArray::number(pris.size()), QByteArray::number(factures)});
            // The call returns only a code; the formatted file is fetched afterwards with
            // ORVOSV_RecupStruct.
            const int code = sv.ORVOSV_FormaterFichier(g90, static_cast<int>(g90.size()), g92,
                                                       static_cast<int>(g92.size()), g94, static_cast<int>(g94.size()));
            if (code != 0) throw EchecGroupe(code, MessageErreurSV(code));
            QByteArray buffer;
            const int r = sv.ORVOSV_RecupStruct(0, buffer, tailles::Configuration);
            // A missing structure is given code 0 and so is shown as plain text, while a negative
            // result keeps its code for GestionErreurSV.
            if (r == StructureAbsente || r < 0)
              throw EchecGroupe(r == StructureAbsente ? 0 : r,
                                QStringLiteral("Le formatage du fichier n'a rendu aucune donnée."));
            const SSVbloc fichier = DecoupeBufferSSV(buffer.left(buffer.indexOf('\0') < 0 ? buffer.size()
                                                                                          : buffer.indexOf('\0')));
            // Field 1 announces the number of lots. A missing field gives -1 and text that is no
            // number gives 0, so neither can equal the count of claimed lots, which is at least 1
            // here.
            const int annonces = fichier.nbchamps > 1 ? fichier.champ[1].trimmed().toInt() : -1;
            if (fichier.nbchamps < 1 || fichier.champ[0].isEmpty() || annonces != pris.size())
              throw EchecGroupe(0, QStringLiteral("Le fichier formaté pour %1 annonce %2 lot(s) au lieu de %3 : il "
                                                  "n'a pas été déposé.")
                                       .arg(emetteur)
                                       .arg(annonces)
                                       .arg(pris.size()));

            // Whole and synced on disk under its name before the unit that packs its lots commits.
            try {
              EcrireFichierPourAutres(out + nom, fichier.champ[0]);
            } catch (const Erreur&) {
              // Lets the outer handler tell a disk failure from the others, since only that one
              // writes processing errors for the lots.
              ecritureEchouee = true;
              throw;
            }
            // Set only once the file is whole; the handler and a second try remove the file
            // through this path.
            ecrit = out + nom;

            const QVariant jour = bd.valeurDate(QDate::currentDate());
            // The invoices are marked in the same unit as their lots, so that a rollback undoes
            // both.
            for (qint32 lot : pris)
              bd.executerPreparee(
                  QStringLiteral("UPDATE stockage_DES SET SDES_TRANSMISE = -1, SDES_DATE_TRANS = ? WHERE SDES_NO_LOT = ?"),
                  {jour, lot});
          },
          {QStringLiteral("envoi"), QStringLiteral("facturation")});
    } catch (const Erreur& e) {
      if (const auto* perdue = dynamic_cast<const data::ConnexionPerdue*>(&e)) incertain = perdue->issueIncertaine();
      // Rolled back: the lots stay to send. A commit of unknown outcome keeps
      // its file: if the lots were not packed, the next run puts it aside.
      if (!ecrit.isEmpty() && !incertain) QFile::remove(ecrit);
      ++resultat.groupesEnEchec;
      const auto* echec = dynamic_cast<const EchecGroupe*>(&e);
      EcrireJournal(ctx, QStringLiteral("Empaquetage des lots de %1 (%2) en échec : %3")
                             .arg(emetteur, cle.second, e.description()));
      if (ecritureEchouee) SignalerEcritureImpossible(ctx, lots, e.description());
      // A service code is passed on even in an unattended run; other failures, already logged
      // above, add a box only when interactive.
      if (echec && echec->code() != 0)
        GestionErreurSV(ctx, echec->code(), options.interactif);
      else if (options.interactif)
        ctx.dialogues.message(QStringLiteral("Velorand"),
                              QStringLiteral("Les lots de %1 n'ont pas pu être empaquetés :\r\n%2\r\nIls seront "
                                             "empaquetés à la prochaine transmission.")
                                  .arg(emetteur, e.description()),
                              Dialogues::Icone::Exclamation);
      ++indice;
      continue;
    }
    // The unit has returned without error here; an empty list means there was nothing left to
    // claim.
    if (!pris.isEmpty()) {
      resultat.fichiers << ecrit;
      resultat.lots << pris;
      EcrireJournal(ctx, QStringLiteral("Empaquetage de %1 lot(s) de %2 dans %3").arg(pris.size()).arg(emetteur, ecrit));
    }
    ++indice;
  }
  return resultat;
}

}  // namespace velorand::transmission
