/*
 * Drives the purge panel: it keeps a duration and an automatic flag per item in the local ini
 * file, runs the purge and reports on it. Charger comes first, as it fills the lists and picks the
 * starting item; choosing an item loads its settings, and each change is written back at once. A
 * purge holds the transmission guard from its start, asks its questions, then handles one item or
 * all of them while the counters in execution_ grow. The handlers share the model m_, and the view
 * follows it through the refresh hook. On SQLite a purge may end with a compaction, after which
 * the program is stopped.
 */
#include "maintenance/autopurg.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"
#include "maintenance/elements_purge.h"
#include "transmission/envoi/teletransmission.h"

#include <QFile>
#include <QSqlQuery>

namespace velorand::maintenance {

namespace {
constexpr const char* kSection = "AutoPurge";
// Each item has its own keys, for example "Item3" and "Interval3". The result is a temporary: take
// constData() only inside the call that uses it, as the readers and writers here do.
QByteArray Cle(const char* nom, int item) { return QByteArray(nom) + QByteArray::number(item); }
}  // namespace

// Returns the path of the file behind the connection, or an empty text without a base or on
// another engine. SQLite lists attached bases as well, so the row is picked by its name in column
// 1; column 2 is the file.
QString FichierBaseEnvoi(ContexteApplication& ctx) {
  if (!ctx.bases || ctx.bases->moteur() != data::Moteur::SQLite) return {};
  QSqlQuery q = ctx.bases->executer(QStringLiteral("PRAGMA database_list"));
  while (q.next())
    if (q.value(1).toString() == QLatin1String("main")) return q.value(2).toString();
  return {};
}

ControleurAutoPurg::ControleurAutoPurg(ContexteApplication& ctx, ModeleAutoPurg& modele, CrochetsAutoPurg crochets)
    : ctx_(ctx), m_(modele), crochets_(std::move(crochets)), execution_(ctx) {
  // Without a base this is false, the same as for SQLite.
  postgres_ = ctx_.bases && ctx_.bases->moteur() == data::Moteur::PostgreSQL;
}

// The hook may be unset, in which case the panel's work goes on without any redraw.
void ControleurAutoPurg::Rafraichir(int fois) {
  if (crochets_.rafraichir) crochets_.rafraichir(fois);
}

void ControleurAutoPurg::Charger(int itemPurgeInitial) {
  const QString& ini = ctx_.fichierinilocal;
  m_.top = static_cast<int>(LireEntier(ini, kSection, "top", 0));
  m_.left = static_cast<int>(LireEntier(ini, kSection, "left", 0));
  m_.hauteur = HauteurRepos;
  m_.cItemListe.clear();
  for (const ElementPurge& e : ElementsPurge()) m_.cItemListe << QString::fromUtf8(e.libelle);
  m_.cDureeListe.clear();
  for (const DureeConservation& d : DureesConservation()) m_.cDureeListe << QString::fromUtf8(d.texte);
  m_.CheckCompactVisible = !postgres_;
  // ToutesLesPurges is itself a valid choice, hence the strict comparison. Outside the range
  // nothing is selected, the controls are off, and the LoadParam at the end returns at once.
  if (itemPurgeInitial < 0 || itemPurgeInitial > ToutesLesPurges) {
    m_.cItem = -1;
    m_.tDureeActif = m_.cDureeActif = m_.cPurgeAutoActif = m_.bPurgerActif = false;
  } else {
    cItem_Click(itemPurgeInitial);
  }
  LoadParam();
}

// An index outside the list leaves the current choice and its settings as they are.
void ControleurAutoPurg::cItem_Click(int index) {
  if (index < 0 || index > ToutesLesPurges) return;
  m_.cItem = index;
  m_.tDureeActif = m_.cDureeActif = m_.cPurgeAutoActif = m_.bPurgerActif = true;
  LoadParam();
}

void ControleurAutoPurg::LoadParam() {
  if (m_.cItem < 0) return;
  const QString& ini = ctx_.fichierinilocal;
  // Hand-edited values: an Item other than 0 or 1 reads as 0, Interval through DureeLue.
  const bool automatique = LireEntier(ini, kSection, Cle("Item", m_.cItem).constData(), 0) == 1;
  const int duree = DureeLue(LireEntier(ini, kSection, Cle("Interval", m_.cItem).constData(), 2));
  // A value shown that changes runs its click handler, which stores it again.
  if (m_.cPurgeAuto != automatique) cPurgeAuto_Click(automatique);
  if (m_.cDuree != duree) cDuree_Click(duree);
  m_.CheckCompact = !postgres_ && LireEntier(ini, kSection, "CompactDB", 1) != 0;
}

// Writes both keys of the chosen item together, whichever of the two changed. Without a choice
// there is no key to write to. A duration of -1, nothing picked yet, is stored as 0.
void ControleurAutoPurg::WriteParam() {
  if (m_.cItem < 0) return;
  const QString& ini = ctx_.fichierinilocal;
  EcrireTexte(ini, kSection, Cle("Item", m_.cItem).constData(), m_.cPurgeAuto ? QStringLiteral("1") : QStringLiteral("0"));
  EcrireTexte(ini, kSection, Cle("Interval", m_.cItem).constData(), QString::number(std::max(m_.cDuree, 0)));
}

// An index outside the list is dropped, so it reaches neither the model nor the ini file.
void ControleurAutoPurg::cDuree_Click(int index) {
  if (index < 0 || index >= NombreDurees) return;
  m_.cDuree = index;
  WriteParam();
}

void ControleurAutoPurg::cPurgeAuto_Click(bool coche) {
  m_.cPurgeAuto = coche;
  WriteParam();
}

// Shows the running totals of execution_. Besides the timer, bPurger_Click calls it directly after
// each item, so the figures are right even if no tick came in between.
void ControleurAutoPurg::Timer1_Timer() {
  m_.comptec = QStringLiteral("Enregistrement(s) supprimé(s) : %1\r\nFichiers(s) supprimé(s) : %2")
                   .arg(execution_.compteurs.NbEnregSupprimes)
                   .arg(execution_.compteurs.NbFichiersSupprimes);
  Rafraichir();
}

void ControleurAutoPurg::PositionnerLibelle(int item) {
  QString texte = QStringLiteral("Traitement en cours : purge de ");
  // item is the one being purged, not the one chosen: under "all" it changes at each step. A value
  // outside either list leaves its part of the sentence out.
  if (item >= 0 && item < NombreElementsPurge) texte += QString::fromUtf8(ElementsPurge()[static_cast<size_t>(item)].phrase);
  if (m_.cDuree >= 0 && m_.cDuree < NombreDurees)
    texte += QString::fromUtf8(DureesConservation()[static_cast<size_t>(m_.cDuree)].progression);
  m_.traitec = texte;
  Rafraichir(10);
}

// Needs a chosen item, which bPurger_Click checks first. ElementsPurge must also have an entry for
// ToutesLesPurges, as that index is used here too.
QString ControleurAutoPurg::TextePurge() const {
  QString t = QString::fromUtf8(ElementsPurge()[static_cast<size_t>(m_.cItem)].phrase);
  if (m_.cDuree >= 0 && m_.cDuree < NombreDurees) t += QString::fromUtf8(DureesConservation()[static_cast<size_t>(m_.cDuree)].texte);
  return t;
}

void ControleurAutoPurg::bPurger_Click(const QDate& aujourdhui) {
  if (m_.cItem < 0 || m_.cItem > ToutesLesPurges) return;
  // The purge and a transmission run never run side by side: the run guard for the whole purge.
  std::unique_ptr<transmission::GardeTransmission> garde = transmission::PrendreGardeTransmission(ctx_);
  if (!garde) {
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           QStringLiteral("Une télétransmission est en cours : la purge est impossible pour le moment."),
                           Dialogues::Icone::Exclamation);
    return;
  }
  // The journal is trimmed to the chosen keeping time before any question,
  // so also when the purge is then declined.
  if (QFile::exists(CheminJournal(ctx_.espace)) && !PurgerJournal(ctx_, m_.cDuree, aujourdhui))
    EcrireJournal(ctx_, QStringLiteral("Purge : le journal des événements n'a pas pu être réduit."));
  const QString texte = TextePurge();
  if (ctx_.dialogues.message(QStringLiteral("Purge manuelle"), QStringLiteral("Voulez vous purger ") + texte + QStringLiteral(" ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  // "Yes" goes straight on. With any other answer the purge stops if there is no backup hook, if
  // the offer is declined or if the backup fails, tested in that order.
  if (ctx_.dialogues.message(
          QStringLiteral("Purge manuelle"),
          QStringLiteral("ATTENTION : ce traitement peut durer plusieurs heures et ne doit pas être interrompu.\r\n\r\n"
                         "De plus, vous devez avoir fait une sauvegarde complète de Velorand avant de lancer une purge."
                         "\r\n\r\nAvez-vous fait une sauvegarde ?"),
          Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui) {
    // No backup yet: the one the program makes at quitting is offered here,
    // and the purge goes on once it is made.
    if (!crochets_.sauvegarder ||
        ctx_.dialogues.message(QStringLiteral("Purge manuelle"),
                               QStringLiteral("Velorand peut copier maintenant ses bases dans le dossier des "
                                              "sauvegardes, comme à la fermeture, puis lancer la purge.\r\n\r\n"
                                              "Voulez-vous faire cette sauvegarde maintenant ?"),
                               Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui ||
        !crochets_.sauvegarder())
      return;
  }
  // Fixed here for the whole run: the stored setting, the compaction and the end of the program
  // all follow this one value.
  const bool compacter = !postgres_ && m_.CheckCompact;
  // The compaction ends the program: a sheet being typed is asked about first, as at quitting.
  if (compacter && crochets_.laisserFeuille && !crochets_.laisserFeuille()) return;

  m_.hauteur = HauteurPurge;
  // These controls stay off while items are purged, since a refresh may let the user act in
  // between. The duration list is left on.
  m_.bPurgerActif = m_.Command2Actif = m_.CheckCompactActif = false;
  Rafraichir();
  EcrireJournal(ctx_, QStringLiteral("Lancement d'une purge de ") + texte);
  if (!postgres_) EcrireTexte(ctx_.fichierinilocal, kSection, "CompactDB", compacter ? QStringLiteral("1") : QStringLiteral("0"));
  // Starts the totals from zero, so the report covers this run and not an earlier one.
  execution_.compteurs = {};
  QStringList echecs;
  // A failed item is remembered by its label and the next ones still run.
  auto purger = [&](int item) {
    PositionnerLibelle(item);
    // The keeping time as the list shows it now: the user may change it between items.
    if (!execution_.PurgerElement(item, m_.cDuree, aujourdhui))
      echecs << QString::fromUtf8(ElementsPurge()[static_cast<size_t>(item)].libelle);
    Timer1_Timer();
  };
  if (m_.cItem == ToutesLesPurges) {
    for (int i = 0; i < NombreElementsPurge; ++i) purger(i);
  } else {
    purger(m_.cItem);
  }
  m_.traitec.clear();
  Timer1_Timer();
  const CompteursPurge& c = execution_.compteurs;
  EcrireJournal(ctx_, QStringLiteral("Fin de la purge (Enregistrement(s) supprimé(s) : %1, Fichiers(s) supprimé(s) : %2)")
                          .arg(c.NbEnregSupprimes)
                          .arg(c.NbFichiersSupprimes));
  // After a failed item the report says so and names it.
  rapport_ = echecs.isEmpty() ? QStringLiteral("La purge s'est terminée correctement :")
                              : QStringLiteral("La purge s'est terminée avec des erreurs :\r\n") + echecs.join(QStringLiteral("\r\n"));
  rapport_ += QStringLiteral("\r\n\r\nEnregistrement(s) supprimé(s) : %1\r\nFichiers(s) supprimé(s) : %2")
                  .arg(c.NbEnregSupprimes)
                  .arg(c.NbFichiersSupprimes);
  // What stayed because it is not settled, and why.
  if (const QString gardes = TexteGardes(c); !gardes.isEmpty()) {
    rapport_ += QStringLiteral("\r\n\r\n") + gardes;
    // The copy is needed because replace changes the text in place and gardes also serves the
    // report. The line breaks become " ; " so that the journal entry stays on one line.
    EcrireJournal(ctx_, QStringLiteral("Purge : ") + QString(gardes).replace(QStringLiteral("\r\n"), QStringLiteral(" ; ")));
  }
  if (compacter) {
    m_.traitec = QStringLiteral("Compactage de la base de données '") + ctx_.espace.nomAffiche(FichierBaseEnvoi(ctx_)) +
                 QStringLiteral("'\r\n--- VEUILLEZ PATIENTER ---");
    Timer1_Timer();
    // The result only changes the wording of the report. The program is stopped in both cases,
    // since its timers were halted before the compaction.
    const bool compacte = Purge_CompactDatabase();
    rapport_ += compacte ? QStringLiteral("\r\n\r\nLa base de données de télétransmission a été compactée.")
                         : QStringLiteral("\r\n\r\nLa base de données de télétransmission n'a pas été compactée.");
    rapport_ += QStringLiteral("\r\nVelorand doit maintenant être arrêté...");
    ctx_.dialogues.message(QStringLiteral("Velorand"), rapport_, Dialogues::Icone::Information);
    WriteParam();
    // Released by hand because the hook below runs before this method returns, and would otherwise
    // end the program with the guard still held.
    garde.reset();
    if (crochets_.finProgramme) crochets_.finProgramme();
    return;
  }
  ctx_.dialogues.message(QStringLiteral("Velorand"), rapport_, Dialogues::Icone::Information);
  m_.hauteur = HauteurRepos;
  m_.bPurgerActif = m_.Command2Actif = m_.CheckCompactActif = true;
  Rafraichir();
}

// Called only when the engine is not PostgreSQL and the box was ticked. Returns false after
// telling the user about the error, so the caller need only add its own line to the report.
bool ControleurAutoPurg::Purge_CompactDatabase() {
  EcrireJournal(ctx_, QStringLiteral("Début du compactage"));
  Rafraichir();
  // The program ends after the compaction: the timers are never started again.
  if (crochets_.arreterMinuteries) crochets_.arreterMinuteries();
  const QString fichier = FichierBaseEnvoi(ctx_);
  EcrireJournal(ctx_, QStringLiteral("\tCompactage de ") + fichier);
  try {
    // In place, in one transaction under the rollback journal: a failure leaves the base as it was.
    ctx_.bases->executer(QStringLiteral("VACUUM main"));
  } catch (const Erreur& e) {
    EcrireJournal(ctx_, QStringLiteral("ERREUR %1 (%2)").arg(e.numero()).arg(e.description()));
    EcrireJournal(ctx_, QStringLiteral("ERREUR : impossible de compacter la base ") + fichier);
    ctx_.dialogues.message(
        QStringLiteral("Velorand"),
        QStringLiteral("Erreur %1 (%2)\r\n\r\nUne erreur s'est produite avant le compactage de la base de données "
                       "Velorand.\r\nCette erreur a peut-être été provoquée par un manque de place sur le disque dur "
                       "C:\r\n\r\nVotre base de donnée n'a pas été compactée mais vous pouvez utiliser Velorand "
                       "normalement...")
            .arg(e.numero())
            .arg(e.description()),
        Dialogues::Icone::Critique);
    return false;
  }
  EcrireJournal(ctx_, QStringLiteral("Fin du compactage"));
  return true;
}

// A maximised or minimised window is not stored, so the ini file keeps the last normal place.
// Charger reads back top and left, and takes the height from HauteurRepos.
void ControleurAutoPurg::Decharger(int gauche, int haut, int largeur, int hauteur, bool etatNormal) {
  if (!etatNormal) return;
  const QString& ini = ctx_.fichierinilocal;
  EcrireTexte(ini, kSection, "width", QString::number(largeur));
  EcrireTexte(ini, kSection, "height", QString::number(hauteur));
  EcrireTexte(ini, kSection, "top", QString::number(haut));
  EcrireTexte(ini, kSection, "left", QString::number(gauche));
}

}  // namespace velorand::maintenance
