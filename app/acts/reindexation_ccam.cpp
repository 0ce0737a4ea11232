/*
 * Rebuilds the workspace's CCAM tables from the installed SRT reference when the stored versions
 * differ from the installed ones, or when the caller forces it. CCAM_VerifierIndexation asks the
 * library for its versions, compares them and may ask the user; LireReferentiel then fills an
 * Index in memory, and RemplacerIndex writes that Index. While in memory, acts and chapters point
 * to each other by position in a list; these positions become database ids only as the rows are
 * inserted. Chapters must therefore be written before acts, and each parent before its children.
 */
#include "acts/reindexation_ccam.h"

#include "acts/base_ccam.h"
#include "acts/question_srt.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/liaison_orvosv32.h"
#include "data/bases.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace velorand::acts {

namespace {

// The version question's answer when the reference cannot be loaded; it gets a message of its own
// with the possible causes instead of the general error handling.
constexpr int kReferentielIllisible = 0xDF00;
// The answer for an act without a chapter tree. It is not a failure: the act is left out of the
// index and the reading goes on.
constexpr int kSansArborescence = 0xD003;

// One future row of CCAM_Acte. chapitre is a position in Index::arbre, not a database id; -1 is
// written as parent 0.
struct ActeIndexe {
  QString acte, court, libelle, notes;
  int chapitre = -1;
};

// All that is read before the database is touched. positions keeps each act code once in actes.
struct Index {
  ArborescenceCCAM arbre;
  QList<ActeIndexe> actes;
  QHash<QString, int> positions;  // act code -> its row in actes
  QStringList motsCles;
};

// Reads the first group only. A missing field gives an empty text, so callers cannot tell it from
// an empty one.
QString ChampTexte(const ReponseSRT& r, int i) { return Texte(r.champ(0, i).value_or(QByteArray())); }

void Afficher(const SuiviReindexation* s, const QString& libelle, int position, int maximum) {
  if (s && s->afficher) s->afficher(libelle, position, maximum);
}
// Events run here, so the user can start another action, even this check again. It is called only
// before and during the reading, never inside the transaction.
void Ceder(const SuiviReindexation* s) {
  if (s && s->ceder) s->ceder();
}

// One table of the act at today's date; its failure shown.
std::optional<ReponseSRT> TableActe(ContexteApplication& ctx, const QString& table, const QString& code,
                                    const QDate& jour) {
  // The question itself shows a failure, so a caller that gets nothing back only has to stop.
  ReponseSRT r = ConsulterSRT(ctx, table, jour, {Groupe(3100, {code})}, TraitementCode::Affiche, true);
  if (!r.valable) return std::nullopt;
  return r;
}

// The whole reference read into memory; none when a question failed (shown).
std::optional<Index> LireReferentiel(ContexteApplication& ctx, const SuiviReindexation* suivi) {
  // One date for the whole run: a rebuild that passes midnight still reads every table as of the
  // same day.
  const QDate jour = QDate::currentDate();
  Index index;
  const ReponseSRT liste = PoserQuestionSRT(
      ctx, {}, [](BibliothequeSV& sv) { return sv.ORVOSV_SRT_RechercherParFiltre(QString()); },
      TraitementCode::Affiche, true);
  if (!liste.valable) return std::nullopt;
  // Field 0 holds the number of codes, which follow in fields 1 to n. A missing, unreadable or
  // negative count is taken as 0.
  const int n = std::max(0, EntierSRT(liste.champ(0, 0)).value_or(0));
  Afficher(suivi, QString(), 0, n);
  Ceder(suivi);
  for (int i = 1; i <= n; ++i) {
    Afficher(suivi, QStringLiteral("Indexation de la CCAM en cours, acte %1/%2").arg(i).arg(n), i, n);
    Ceder(suivi);
    const QString code = ChampTexte(liste, i);
    // Asked silently because kSansArborescence is an ordinary answer here; the other failures are
    // shown explicitly below.
    const ReponseSRT arbre =
        ConsulterSRT(ctx, QStringLiteral("CCAM-16a"), jour, {Groupe(3100, {code})}, TraitementCode::Silencieux, true);
    if (arbre.code == kSansArborescence) continue;
    if (arbre.code != 0) {
      GestionErreurSV(ctx, arbre.code, true);
      return std::nullopt;
    }
    QList<QString> textes;
    // Same layout as the list of acts: with a count of 3, fields 1 to 3 are the texts, the act's
    // own chapter first.
    const int niveaux = std::max(0, EntierSRT(arbre.champ(0, 0)).value_or(0));
    for (int k = 1; k <= niveaux; ++k) textes << ChampTexte(arbre, k);
    const int chapitre = index.arbre.enregistrer(textes);
    const auto court = TableActe(ctx, QStringLiteral("CCAM-7"), code, jour);
    if (!court) return std::nullopt;
    const auto libelle = TableActe(ctx, QStringLiteral("CCAM-8"), code, jour);
    if (!libelle) return std::nullopt;
    const auto notes = TableActe(ctx, QStringLiteral("CCAM-11"), code, jour);
    if (!notes) return std::nullopt;
    ActeIndexe a{code, ChampTexte(*court, 0).left(70), ChampTexte(*libelle, 0), ChampTexte(*notes, 0), chapitre};
    // An act listed twice keeps its first row and takes the later chapter.
    if (auto p = index.positions.find(code); p != index.positions.end()) {
      index.actes[*p].chapitre = chapitre;
    } else {
      // The size is taken before the append, so it is the row the act is about to get; swapping
      // the two lines would shift every position by one.
      index.positions.insert(code, index.actes.size());
      index.actes << a;
    }
  }
  Afficher(suivi, QStringLiteral("Indexation de la CCAM en cours, récupération de la liste des mots-clés"), n, n);
  Ceder(suivi);
  // A keyword table that cannot be read is said and the rebuild goes on
  // without keywords: dropping the whole rebuild would only have every CCAM
  // window ask again for one that fails again.
  const ReponseSRT mots = ConsulterSRT(ctx, QStringLiteral("TB21-1"), jour, {}, TraitementCode::Affiche, true);
  // Unlike the two lists above, the bound is the group's number of fields, not a count read from
  // field 0: with nbchamps at 4, fields 1 to 3 are read. The second test keeps k inside the list
  // actually received.
  if (mots.valable && !mots.groupes.isEmpty())
    for (int k = 1; k < mots.groupes[0].nbchamps && k < mots.groupes[0].champ.size(); ++k)
      index.motsCles << ChampTexte(mots, k).left(50);
  return index;
}

// Inserts the parameter, or updates its value when the insertion reports that nothing was added.
void EcrireParametre(data::BasesDonnees& b, const QString& nom, const QString& valeur) {
  if (!b.insererSiAbsent(QStringLiteral("ccam_parametres"), {QStringLiteral("parametre"), QStringLiteral("valeur")},
                         {nom, valeur}))
    b.executer(QStringLiteral("update ccam_parametres set valeur = ? where parametre = ?"), {valeur, nom});
}

// Both versions must match. The third text, stored as DateModification, is not compared.
bool VersionsEgales(ContexteApplication& ctx, const QStringList& versions) {
  return CCAM_LireParametre(ctx, QStringLiteral("VersionReferentiel")) == versions[0] &&
         CCAM_LireParametre(ctx, QStringLiteral("VersionCCAM")) == versions[1];
}

// The three tables replaced and the versions written in one unit of work.
void RemplacerIndex(ContexteApplication& ctx, const Index& index, const QStringList& versions, bool forcer) {
  data::BasesDonnees& b = *ctx.bases;
  b.enTransaction(
      [&] {
        // One workstation at a time; the other waits here, then finds the
        // index current unless it was asked to force.
        if (b.moteur() == data::Moteur::PostgreSQL)
          b.executer(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("ccam_reindexation")});
        // Compared again because the caller's comparison dates from before the long reading.
        // Leaving here deletes and writes nothing.
        if (!forcer && VersionsEgales(ctx, versions)) return;
        b.executer(QStringLiteral("delete from CCAM_Arborescence"));
        b.executer(QStringLiteral("delete from CCAM_Acte"));
        b.executer(QStringLiteral("delete from CCAM_MotsCles"));
        const QList<ChapitreCCAM>& chapitres = index.arbre.chapitres();
        // ids[i] is the database id of chapter i. Parents come first in the list, so ids[c.parent]
        // is already filled: for parents -1, 0, 1 the rows receive 0, ids[0] and ids[1].
        QList<qint64> ids(chapitres.size(), 0);
        for (int i = 0; i < chapitres.size(); ++i) {
          const ChapitreCCAM& c = chapitres[i];
          QSqlQuery& q = b.executerPreparee(
              QStringLiteral("insert into CCAM_Arborescence (libelle, libelle_recherche, notes, niveau, parent) "
                             "values (?, ?, ?, ?, ?) returning id"),
              {c.libelle, c.libelleRecherche, c.notes, c.niveau, c.parent < 0 ? qint64(0) : ids[c.parent]});
          if (!q.next()) throw Erreur(data::numeros::ErreurMoteur, QStringLiteral("Chapitre non enregistré : ") + c.libelle);
          ids[i] = q.value(0).toLongLong();
        }
        for (const ActeIndexe& a : index.actes)
          b.executerPreparee(
              QStringLiteral("insert into CCAM_Acte (acte, libelle_court, libelle, notes, parent) values (?, ?, ?, ?, ?)"),
              {a.acte, a.court, a.libelle, a.notes, a.chapitre < 0 ? qint64(0) : ids[a.chapitre]});
        for (const QString& mc : index.motsCles)
          b.executerPreparee(QStringLiteral("insert into CCAM_MotsCles (mc) values (?)"), {mc});
        // These versions were asked before the reading began. If the reference changes meanwhile,
        // the stored values differ from the installed ones and the next check asks for a rebuild.
        EcrireParametre(b, QStringLiteral("VersionReferentiel"), versions[0]);
        EcrireParametre(b, QStringLiteral("VersionCCAM"), versions[1]);
        EcrireParametre(b, QStringLiteral("DateModification"), versions[2]);
      },
      {QStringLiteral("ccam")});
}

}  // namespace

QString QuestionReindexation(bool jamaisIndexee) {
  return (jamaisIndexee ? QStringLiteral("La base de données CCAM de cet espace de travail n'a pas encore été indexée "
                                         "sur le référentiel CCAM installé.")
                        : QStringLiteral("Le référentiel CCAM a été mis à jour sur votre ordinateur.")) +
         kCRLF +
         QStringLiteral("Velorand doit procéder à une réindexation de la base de données CCAM.") + kCRLF +
         QStringLiteral("Ce traitement peut durer de 1 à 5 minutes selon la puissance de votre ordinateur.") + kCRLF +
         kCRLF + QStringLiteral("Voulez-vous démarrer l'indexation maintenant ?");
}

bool CCAM_VerifierIndexation(ContexteApplication& ctx, bool forcer, const SuiviReindexation* suivi) {
  // The rebuild lets events run: a second one started meanwhile steps back.
  static bool enCours = false;
  if (enCours) return false;
  enCours = true;
  // Releases the flag on every way out, early returns and exceptions included; otherwise no later
  // check could start.
  const auto fin = qScopeGuard([] { enCours = false; });
  try {
    const ReponseSRT version = PoserQuestionSRT(
        ctx, {}, [](BibliothequeSV& sv) { return sv.ORVOSV_SRT_LireVersion(); }, TraitementCode::Silencieux, false);
    if (version.code == kReferentielIllisible) {
      ctx.dialogues.message(
          TitreGestionCCAM(),
          QStringLiteral("Erreur SESAM Vitale DF00 : Impossible de charger le référentiel CCAM") + kCRLF + kCRLF +
              QStringLiteral("Causes possibles : ") + kCRLF + kCRLF +
              QStringLiteral("- Le référentiel CCAM (tablebin.srt) a été mis à jour sur votre ordinateur et le fichier "
                             "des modifications (modifref.srt) n'est plus compatible. Ce fichier doit être supprimé.") +
              kCRLF + kCRLF + QStringLiteral("- Le référentiel CCAM n'est pas installé correctement.") + kCRLF + kCRLF,
          Dialogues::Icone::Critique);
      return false;
    }
    if (version.code != 0) {
      GestionErreurSV(ctx, version.code, true);
      return false;
    }
    const QStringList versions{ChampTexte(version, 0), ChampTexte(version, 1), ChampTexte(version, 2)};
    if (!ctx.bases) throw Erreur(data::numeros::ErreurMoteur, QStringLiteral("La base CCAM n'est pas ouverte."));
    if (!forcer) {
      if (VersionsEgales(ctx, versions)) return true;
      // Only two empty versions mean a base never indexed; a single one present counts as an
      // update.
      const bool jamais = CCAM_LireParametre(ctx, QStringLiteral("VersionReferentiel")).isEmpty() &&
                          CCAM_LireParametre(ctx, QStringLiteral("VersionCCAM")).isEmpty();
      // Declining leaves the stored versions as they are, so the next unforced check asks again.
      if (ctx.dialogues.message(TitreGestionCCAM(), QuestionReindexation(jamais), Dialogues::Icone::Information,
                                Dialogues::Boutons::OuiNon) != Dialogues::Oui)
        return true;
    }
    Afficher(suivi, QStringLiteral("Préparation de l'indexation..."), 0, 0);
    Ceder(suivi);
    const std::optional<Index> index = LireReferentiel(ctx, suivi);
    if (!index) return false;
    RemplacerIndex(ctx, *index, versions, forcer);
    return true;
  } catch (const Erreur& e) {
    ctx.dialogues.message(TitreGestionCCAM(),
                          QStringLiteral("Une erreur %1 a été rencontrée pendant l'indexation de la base CCAM :")
                                  .arg(e.numero()) +
                              kCRLF + e.description() + kCRLF + kCRLF +
                              QStringLiteral("L'indexation n'a pas été effectuée."),
                          Dialogues::Icone::Critique);
    return false;
  }
}

// Example: {"Skull", "Head", "Body"} adds Body (level 1, parent -1), Head (level 2, parent 0) and
// Skull (level 3, parent 1), and returns 2. Then {"Neck", "Body"} finds Body at 0, adds Neck
// (level 2, parent 0) and returns 3.
int ArborescenceCCAM::enregistrer(const QList<QString>& textes) {
  int parent = -1;
  // From the top-level chapter (the last text) down to the act's own.
  for (int k = textes.size() - 1; k >= 0; --k) {
    const QString& texte = textes[k];
    const QString titre = CCAM_PremiereLigne(texte).left(255);
    const QString recherche = CCAM_LibelleRecherche(titre);
    // The parent is part of the key, so the same title under two chapters makes two entries.
    // Punctuation does not count: "1.2" and "12" under one parent are the same chapter, which
    // keeps its first title and notes.
    const QPair<QString, int> cle{recherche, parent};
    if (auto p = index_.find(cle); p != index_.end()) {
      parent = *p;
      continue;
    }
    ChapitreCCAM c;
    c.libelle = titre;
    c.libelleRecherche = recherche;
    // The rest of the text after the title. When the first line exceeds 255 characters, its end
    // opens the notes instead of being lost.
    c.notes = CCAM_EnleverSautsDeLigne(texte.mid(titre.size()).trimmed());
    c.niveau = int(textes.size()) - k;
    c.parent = parent;
    index_.insert(cle, chapitres_.size());
    parent = chapitres_.size();
    chapitres_ << c;
  }
  return parent;
}

// A text that starts with a line break gives an empty line.
QString CCAM_PremiereLigne(const QString& texte) {
  for (int i = 0; i < texte.size(); ++i)
    if (texte[i] == u'\r' || texte[i] == u'\n') return texte.left(i);
  return texte;
}

// Accented letters are dropped, not replaced by their base letter: "Tête n°2" gives "Tten2".
QString CCAM_LibelleRecherche(const QString& texte) {
  QString r = QStringLiteral("");  // stored as an empty text, never Null
  for (const QChar c : texte)
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) r += c;
  return r;
}

// Later breaks stay: "\r\nA\nB" gives "A\nB". A text made only of breaks gives an empty one.
QString CCAM_EnleverSautsDeLigne(const QString& texte) {
  int i = 0;
  while (i < texte.size() && (texte[i] == u'\r' || texte[i] == u'\n')) ++i;
  return texte.mid(i);
}

}  // namespace velorand::acts
