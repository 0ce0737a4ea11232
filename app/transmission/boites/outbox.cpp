/*
 * Lists the lots to send or already sent, and runs the commands that move a lot from one state to
 * another. The filters and ticked states of the shared model become a query; its records stay in
 * the controller, and the selected one decides which buttons are active. The commands that change
 * a lot take its number from the selection and read the lot again from the database, because the
 * list may be out of date. Most writes to a lot and its invoices share one transaction, after
 * which the list is loaded again. The number in ENV_ETAT ties together the texts, filters, buttons
 * and commands, so a change to its meaning touches them all.
 */
#include "transmission/boites/outbox.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/saut_ligne.h"
#include "data/bases.h"
#include "transmission/constantes.h"
#include "transmission/envoi/boites.h"
#include "transmission/envoi/envois_interrompus.h"
#include "transmission/envoi/teletransmission.h"
#include "transmission/etats_lot.h"
#include "transmission/signfse.h"
#include "transmission/suppression_facture.h"

#include <QSqlQuery>

#include <cmath>

namespace velorand::transmission::boites {

namespace {

QString LigneVide() { return SautLigne() + SautLigne(); }

// Shared by the list and by the rereading of a single lot, so both give records with the same
// fields. It stops after the join, which lets each caller add its own WHERE or ORDER BY.
const char* const kColonnesLot =
    "SELECT ENVOI_LOT.ENV_CODE, ENVOI_LOT.ENV_ARL_PROV, ENVOI_LOT.NB_TRANS, ENVOI_LOT.ENV_REGROUP_FIC, "
    "ENVOI_LOT.ENV_ARL_NO_LOT, ENVOI_LOT.ENV_ARL_NO_LOT_DRE, ENVOI_LOT.ENV_DATE_ENVOI, ENVOI_LOT.ENV_NOM_PRAT, "
    "ENVOI_LOT.ENV_NBRE_FSE, ENVOI_LOT.ENV_ETAT, ENVOI_LOT.ENV_ACCEPTE, ENVOI_LOT.ENV_FSE_MAJ, ENVOI_LOT.ENV_DATE_ARL, "
    "ENVOI_LOT.ENV_DATE_RECEPT_ARL, ENVOI_LOT.ENV_RSS_SUJET, ENVOI_LOT.ENV_RSS_DEST, ENVOI_LOT.ENV_FICHIER, "
    "ENVOI_LOT.ENV_DATE_T_MANUEL, ENVOI_LOT.ENV_TYPE_FLUX, ENVOI_LOT.ENV_DESTINATAIRE, ARL.ARL_CODE, "
    "ARL.ARL_LIBELLE_TRAIT, ENVOI_LOT.ENV_DEBUT_ENVOI_SUJET FROM ENVOI_LOT LEFT JOIN ARL ON "
    "ENVOI_LOT.ENV_CODE_ARL = ARL.ARL_CODE";

// The lot as the database holds it now (its state may have moved since the list was loaded).
std::optional<QSqlRecord> LotActuel(data::BasesDonnees& bd, qint64 code) {
  QSqlQuery q = bd.executer(QString::fromLatin1(kColonnesLot) + QStringLiteral(" WHERE ENVOI_LOT.ENV_CODE = ?"), {code});
  if (!q.next()) return std::nullopt;
  return q.record();
}

// The lot as stored now, for a command on it: nothing when it is gone or
// cannot be read (that failure shown in the error box when `signaler`).
std::optional<QSqlRecord> LotPourCommande(ContexteApplication& ctx, qint64 code, bool signaler) {
  try {
    return LotActuel(*ctx.bases, code);
  } catch (const Erreur& e) {
    if (signaler) AfficheErreur(ctx, QString(), e);
    return std::nullopt;
  }
}

// Yes or No on `texte`, No by default: true on Yes.
bool Confirme(ContexteApplication& ctx, const QString& texte) {
  return ctx.dialogues.message(kTitre, texte, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) == Dialogues::Oui;
}

// These names are the keys of the model's buttons. The same spelling, accents included, is used
// wherever a button is looked up below.
const QStringList kBoutons{QStringLiteral("bEnvoyer"),  QStringLiteral("bVisuErreur"), QStringLiteral("BtnAccepter"),
                           QStringLiteral("bParamètres"), QStringLiteral("bDifférer"), QStringLiteral("BtnTraite"),
                           QStringLiteral("bSupprimer"), QStringLiteral("bDetail")};

// The outbox's units write the lots and their invoices' flags: the sending
// and billing bases, one file on SQLite.
QStringList BasesLots() { return {QStringLiteral("envoi"), QStringLiteral("facturation")}; }

}  // namespace

// Each entry holds the text to type, the state the lot moves to, and the acceptance to write. An
// entry without acceptance leaves ENV_ACCEPTE as it is; "/REJETTE*" and "/VALIDONS*" both lead to
// state 4 and differ only in that flag.
const std::array<SequenceCachee, 5>& SequencesCachees() {
  static const std::array<SequenceCachee, 5> s{{{"/REPOUSSE*", 2, std::nullopt},
                                                {"/REEXPEDI*", 1, std::nullopt},
                                                {"/AMANUELS*", 6, std::nullopt},
                                                {"/REJETTE*", 4, false},
                                                {"/VALIDONS*", 4, true}}};
  return s;
}

QString TexteEtatLot(const QSqlRecord& r) {
  const QVariant etat = Champ(r, "ENV_ETAT");
  if (etat.isNull()) return {};
  const qint64 trans = Entier(r, "NB_TRANS");
  // A packed lot whose sending began and never ended: the interrupted sends' own state text.
  if (EnvoiInterrompu(etat, Champ(r, "ENV_DEBUT_ENVOI_SUJET"))) return QStringLiteral("Envoi interrompu");
  switch (etat.toInt()) {
    case 0:
    case 5:
      return QStringLiteral("A envoyer");
    case 1:
      // NB_TRANS tells a first sending from a repeat: in state 1, a count of 0 gives "A envoyer"
      // and 2 gives "A réenvoyer".
      return trans == 0 ? QStringLiteral("A envoyer") : QStringLiteral("A réenvoyer");
    case 2:
      return QStringLiteral("Différé");
    case 3:
      // The provisional flag comes before the count: while it is set the lot reads "En attente",
      // however often it was sent.
      if (Vrai(r, "ENV_ARL_PROV")) return QStringLiteral("En attente");
      return trans == 1 ? QStringLiteral("Envoyé") : QStringLiteral("Réenvoyé");
    case 4:
      return Vrai(r, "ENV_ACCEPTE") ? QStringLiteral("Accepté") : QStringLiteral("Refusé");
    case 6:
      return QStringLiteral("A traiter manuellement");
    case 7:
      return QStringLiteral("Traité manuellement");
    default:
      return {};
  }
}

// Builds the eight cells of a lot's row. The caller looks up `erreur`, the text of a processing
// error, which is shown only when no acknowledgement label or dated description takes its place.
QStringList CellulesLot(const QSqlRecord& r, const QString& erreur) {
  QStringList c;
  const QString marque = MarqueFlux(Texte(r, "ENV_REGROUP_FIC"), Texte(r, "ENV_TYPE_FLUX"));
  const qint64 arlno = Entier(r, "ENV_ARL_NO_LOT");
  c << Texte(r, "ENV_CODE") + marque + u'/' + (arlno == 0 ? Texte(r, "ENV_ARL_NO_LOT_DRE") : QString::number(arlno));
  c << Texte(r, "ENV_NOM_PRAT") << Texte(r, "ENV_NBRE_FSE") << TexteEtatLot(r) << CelluleDate(Champ(r, "ENV_DATE_ENVOI"));
  QString description;
  // State 4 without a linked acknowledgement record has no label to show, so the description is
  // made from the acceptance flag and ENV_DATE_ARL.
  if (Entier(r, "ENV_ETAT") == 4 && Champ(r, "ARL_CODE").isNull()) {
    const QString date = DateLongue(data::BasesDonnees::lireDateHeure(Champ(r, "ENV_DATE_ARL")).date());
    description = Vrai(r, "ENV_ACCEPTE")
                      ? QStringLiteral("Lot accepté le ") + date
                      : QStringLiteral("Lot refusé le ") + date + QStringLiteral(" suite à un message de service (code 3xxx)");
  } else {
    const QString libelle = Texte(r, "ARL_LIBELLE_TRAIT");
    description = libelle.isEmpty() ? erreur : libelle.toLower();
  }
  c << description << Texte(r, "ENV_RSS_SUJET");
  const QString dest = Texte(r, "ENV_RSS_DEST");
  // Without ENV_RSS_DEST the cell is built from ENV_DESTINATAIRE, a slash and ENV_REGROUP_FIC; the
  // slash is dropped when the first of these is empty.
  if (dest.isEmpty()) {
    const QString destinataire = Texte(r, "ENV_DESTINATAIRE");
    c << (destinataire.isEmpty() ? QString() : destinataire + u'/') + Texte(r, "ENV_REGROUP_FIC");
  } else {
    c << dest;
  }
  return c;
}

namespace {
// The keys count from 1 while the array counts from 0: index 0 gives "Check1Def" and index 4 gives
// "Check5Def".
QByteArray CleSelection(size_t i) { return QByteArray("Check") + QByteArray::number(static_cast<int>(i) + 1) + "Def"; }
}  // namespace

std::array<bool, 5> SelectionsParDefaut(const QString& ini) {
  // These values hold for a key that is missing or blank. A key that has text replaces its box: 1
  // ticks it and another number unticks it, so "0" in Check1Def turns the first box off.
  std::array<bool, 5> cases{true, true, true, false, false};
  for (size_t i = 0; i < cases.size(); ++i) {
    const QByteArray cle = CleSelection(i);
    if (LireTexte(ini, "outbox", cle.constData()).trimmed().isEmpty()) continue;
    cases[i] = LireEntier(ini, "outbox", cle.constData(), 0) == 1;
  }
  return cases;
}

void EcrireSelectionsParDefaut(const QString& ini, const std::array<bool, 5>& cases) {
  for (size_t i = 0; i < cases.size(); ++i)
    EcrireTexte(ini, "outbox", CleSelection(i).constData(), cases[i] ? QStringLiteral("1") : QStringLiteral("0"));
}

void EffacerSelectionsParDefaut(const QString& ini) {
  // A blank value is read by SelectionsParDefaut as no choice, so the built-in defaults apply
  // again.
  for (size_t i = 0; i < 5; ++i) EcrireTexte(ini, "outbox", CleSelection(i).constData(), QString());
}

ControleurOutBox::ControleurOutBox(ContexteApplication& ctx, ModeleOutBox& modele, VoisinsOutBox voisins)
    : ctx_(ctx), m_(modele), v_(std::move(voisins)) {
  // The buttons start inactive and stay so until PositionnerBoutons is called; only the captions
  // are set here.
  for (const QString& b : kBoutons) m_.boutons[b] = Bouton{false, {}};
  m_.boutons[QStringLiteral("bEnvoyer")].legende = QStringLiteral("Transmettre maintenant");
  m_.boutons[QStringLiteral("bVisuErreur")].legende = QStringLiteral("Erreurs de traitement");
  m_.boutons[QStringLiteral("BtnAccepter")].legende = QStringLiteral("Accepter manuellement");
  m_.boutons[QStringLiteral("bParamètres")].legende = QStringLiteral("Paramètres de transmission");
  m_.boutons[QStringLiteral("bDifférer")].legende = QStringLiteral("Différer l'envoi du lot");
  m_.boutons[QStringLiteral("BtnTraite")].legende = QStringLiteral("Traitement manuel du lot");
  m_.boutons[QStringLiteral("bSupprimer")].legende = QStringLiteral("Supprimer le lot");
  m_.boutons[QStringLiteral("bDetail")].legende = QStringLiteral("Détail du lot");
  m_.lignes = {QStringList(8, QString())};
}

void ControleurOutBox::InitSelection() {
  const std::array<bool, 5> cases = SelectionsParDefaut(ctx_.fichierinilocal);
  // The reload flag is raised only when a box really changed, so reading the same settings again
  // costs no query.
  if (cases != m_.cases) {
    m_.cases = cases;
    m_.bRecharger = true;
  }
}

void ControleurOutBox::LoadLot() {
  m_.lignes = {QStringList(8, QString())};
  // The order follows the boxes of the model: entry i is used when m_.cases[i] is ticked, so the
  // two must be changed together. The fourth box has two conditions, lots accepted in state 4 and
  // lots in state 7. State 0 belongs to no box.
  static const std::array<QStringList, 5> conditions{
      QStringList{QStringLiteral("(ENVOI_LOT.ENV_ETAT = 1)")}, QStringList{QStringLiteral("(ENVOI_LOT.ENV_ETAT = 2)")},
      QStringList{QStringLiteral("((ENVOI_LOT.ENV_ETAT = 3) OR (ENVOI_LOT.ENV_ETAT = 5))")},
      QStringList{QStringLiteral("(ENVOI_LOT.ENV_ETAT = 4 AND ENVOI_LOT.ENV_ACCEPTE <> 0)"),
                  QStringLiteral("(ENVOI_LOT.ENV_ETAT = 7)")},
      QStringList{QStringLiteral("((ENVOI_LOT.ENV_ETAT = 4 OR ENVOI_LOT.ENV_ETAT = 6) AND ENVOI_LOT.ENV_ACCEPTE = 0)")}};
  TexteSQL etats;
  for (size_t i = 0; i < 5; ++i)
    if (m_.cases[i])
      for (const QString& c : conditions[i]) etats = AjouteCritere(etats, QStringLiteral("OR"), TexteSQL(c));
  etats = AjouteCritere(etats, QStringLiteral("OR"), std::nullopt);
  TexteSQL clause;
  // With no box ticked there is no condition on the state, and lots in whatever state are listed,
  // state 0 included.
  if (!etats.texte.isEmpty()) clause = AjouteCritere(clause, QStringLiteral("AND"), etats);
  if (!m_.cPrat.isEmpty()) clause = AjouteCritere(clause, QStringLiteral("AND"), FiltrePrefixe(QStringLiteral("ENVOI_LOT.ENV_NOM_PRAT"), m_.cPrat));
  if (!m_.cNoLot.isEmpty()) {
    // The number decides the comparison. 12 looks for ENV_CODE or ENV_ARL_NO_LOT equal to 12, 12.5
    // matches nothing, and 0 falls back to comparing the text with ENV_ARL_NO_LOT_DRE.
    const NumeroLotTape n = LireNumeroLot(m_.cNoLot);
    if (n.n != 0 && n.n != std::floor(n.n))
      clause = AjouteCritere(clause, QStringLiteral("AND"), TexteSQL(QStringLiteral("(1 = 0)")));  // no lot has a fractional number
    else if (n.n != 0)
      clause = AjouteCritere(clause, QStringLiteral("AND"),
                             TexteSQL(QStringLiteral("(ENVOI_LOT.ENV_CODE = ? OR ENVOI_LOT.ENV_ARL_NO_LOT = ?)"),
                                      {static_cast<qint64>(n.n), static_cast<qint64>(n.n)}));
    else
      clause = AjouteCritere(clause, QStringLiteral("AND"), TexteSQL(QStringLiteral("(ENVOI_LOT.ENV_ARL_NO_LOT_DRE = ?)"), {n.texte}));
  }
  clause = AjouteCritere(clause, QStringLiteral("AND"), std::nullopt);
  // The bound values must stand in the order of the question marks in the clause, which is why
  // text and values are built up together in one object.
  TexteSQL sql(QString::fromLatin1(kColonnesLot), clause.valeurs);
  if (!clause.texte.isEmpty()) sql.texte += QStringLiteral(" WHERE") + clause.texte;
  sql.texte += QStringLiteral(" ORDER BY ENVOI_LOT.ENV_CODE");
  ChargerJeu(ctx_, jeu_, sql);
  QList<QStringList> lignes;
  for (int r = 1; r <= jeu_.taille(); ++r) {
    const QSqlRecord& lot = *jeu_.ligne(r);
    // One query per lot, sorted so that the first row is the error with the highest ERSP_IDENT;
    // the others are not shown in the list. The lot number is passed as text, as in the other
    // queries on ERREURS_RSP here.
    QSqlQuery e = ctx_.bases->executer(
        QStringLiteral("SELECT ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NO_LOT = ? ORDER BY ERSP_IDENT DESC"),
        {QString::number(Entier(lot, "ENV_CODE"))});
    const QString erreur = e.next() ? NZTexte(e.value(0)).toString() : QString();
    lignes << CellulesLot(lot, erreur);
  }
  // When no lot was found, the blank row set at the start stays in the list, while the title
  // counts the records and shows 0.
  if (!lignes.isEmpty()) m_.lignes = lignes;
  m_.selStartRow = 1;
  m_.titre = QStringLiteral("Corbeille départ [%1 lot(s)]").arg(jeu_.taille());
  m_.bRecharger = false;
}

bool ControleurOutBox::ErreursDuLot(qint64 lot) {
  QSqlQuery e = ctx_.bases->executer(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NO_LOT = ?"),
                                     {QString::number(lot)});
  return e.next() && e.value(0).toLongLong() > 0;
}

// First sets the buttons that hold without a selection, then, after a click on the list, opens
// those that the state of the selected lot allows. It works from the loaded record; the commands
// check the stored lot again themselves.
void ControleurOutBox::PositionnerBoutons(bool bClickOnListe) {
  auto& b = m_.boutons;
  b[QStringLiteral("bDetail")].actif = false;
  b[QStringLiteral("bEnvoyer")].actif = true;
  // The caption is reset along with the state, because an earlier selection may have turned it
  // into the reactivate or send-again command.
  b[QStringLiteral("bDifférer")] = {false, QStringLiteral("Différer l'envoi du lot")};
  b[QStringLiteral("bSupprimer")].actif = false;
  b[QStringLiteral("BtnTraite")].actif = false;
  b[QStringLiteral("bParamètres")].actif = true;
  b[QStringLiteral("BtnAccepter")].actif = false;
  if (!bClickOnListe) return;
  const QSqlRecord* lot = LotSelectionne();
  if (!lot) return;  // the no-selection buttons
  b[QStringLiteral("bVisuErreur")].actif = ErreursDuLot(Entier(*lot, "ENV_CODE"));
  b[QStringLiteral("bDetail")].actif = true;
  // Both captions are put back first, since states 4 and 7 below replace them and the previous lot
  // may have been in one of these.
  b[QStringLiteral("BtnAccepter")].legende = QStringLiteral("Accepter manuellement");
  b[QStringLiteral("BtnTraite")].legende = QStringLiteral("Traitement manuel du lot");
  const QVariant etat = Champ(*lot, "ENV_ETAT");
  const bool jamaisEnvoye = Champ(*lot, "ENV_DATE_ENVOI").isNull();
  // A null state becomes -1 and falls to the default case, as does state 3: the lot can be looked
  // at, but not deferred, deleted or accepted.
  switch (etat.isNull() ? -1 : etat.toInt()) {
    case 0:
      b[QStringLiteral("bSupprimer")].actif = true;
      break;
    case 1:
    case 2:
      // One button serves both directions: it defers a lot in state 1 and reactivates one in state
      // 2, and Differer makes the same choice from the stored state.
      b[QStringLiteral("bDifférer")] = {true, etat.toInt() == 1 ? QStringLiteral("Différer l'envoi du lot")
                                                              : QStringLiteral("Réactiver l'envoi du lot")};
      // A lot that already has a sending date cannot be deleted from states 1, 2 and 5.
      b[QStringLiteral("bSupprimer")].actif = jamaisEnvoye;
      break;
    case 4:
      b[QStringLiteral("bSupprimer")].actif = true;
      // Only a refused lot gets this button, under a caption that announces the move to manual
      // processing; Accepter takes its matching branch for such a lot.
      if (!Vrai(*lot, "ENV_ACCEPTE")) b[QStringLiteral("BtnAccepter")] = {true, QStringLiteral("A traiter manuellement")};
      break;
    case 5:
      b[QStringLiteral("bSupprimer")].actif = jamaisEnvoye;
      // The interrupted sends offer their "send again" command on this button.
      if (EnvoiInterrompu(etat, Champ(*lot, "ENV_DEBUT_ENVOI_SUJET")))
        b[QStringLiteral("bDifférer")] = {true, LegendeEnvoyerANouveau()};
      break;
    case 6:
      b[QStringLiteral("BtnTraite")].actif = true;
      break;
    case 7:
      b[QStringLiteral("BtnTraite")] = {true, QStringLiteral("Imprimer le lot")};
      break;
    default:
      break;
  }
}

void ControleurOutBox::Charger() {
  // The boxes must be read before the loading, which builds its state filter from them.
  InitSelection();
  m_.bRecharger = true;
  LoadLot();
  PositionnerBoutons(false);
}

void ControleurOutBox::Recharger() {
  m_.bRecharger = true;
  LoadLot();
  // Loading goes back to the first row, so the buttons return to their no-selection state until
  // the next click.
  PositionnerBoutons(false);
}

void ControleurOutBox::Tick() {
  if (!m_.bRecharger) return;
  m_.selStartRow = 1;
  LoadLot();
  PositionnerBoutons(false);
  m_.bRecharger = false;
}

void ControleurOutBox::ClicListe(int ligne) {
  m_.selStartRow = ligne;
  PositionnerBoutons(true);
}

void ControleurOutBox::DoubleClicListe() {
  // The blank row of an empty list has no record behind it, so a double click there does nothing.
  const QSqlRecord* lot = LotSelectionne();
  if (!lot || !v_.ouvrirFacturesLot) return;
  v_.ouvrirFacturesLot(static_cast<qint32>(Entier(*lot, "ENV_CODE")));
}

void ControleurOutBox::ToucheListe(QChar c) {
  // Ten characters are enough for the longest sequences, such as "/REPOUSSE*". Older keys drop out
  // on the left as new ones arrive.
  m_.sTouchesTapees = (m_.sTouchesTapees + c).right(10);
  const QString tampon = m_.sTouchesTapees.toUpper();
  for (const SequenceCachee& s : SequencesCachees()) {
    const QString seq = QString::fromLatin1(s.texte);
    // The end of the buffer is compared in upper case, so small letters work too. "/REJETTE*" has
    // nine characters and matches whatever key came before it.
    if (tampon.right(seq.size()) != seq || (seq.size() == 10 && tampon.size() != 10)) continue;
    const QSqlRecord* lot = LotSelectionne();
    if (!lot) return;
    const qint64 code = Entier(*lot, "ENV_CODE");
    const auto vers = static_cast<EtatDuLot>(s.etat);
    data::BasesDonnees& bd = *ctx_.bases;
    try {
      const std::optional<QSqlRecord> actuel = LotActuel(bd, code);
      if (!actuel) return;
      // The rule is applied to the state just read from the database, not to the one in the list,
      // so a lot that has moved meanwhile is not forced into a forbidden change.
      if (!PassageLotPermis(Acteur::SequenceCachee, EtatLotDe(Champ(*actuel, "ENV_ETAT")), vers)) return;
      const auto factures = EtatFacturesApres(Acteur::SequenceCachee, vers, s.accepte.value_or(true));
      // The lot and its invoices change in one transaction, so a failure cannot leave an accepted
      // lot with invoices that are not.
      bd.enTransaction([&] {
        // With an acceptance, the flag is written with the state, -1 for yes and 0 for no; without
        // one, ENV_ACCEPTE keeps its value. The provisional flag is cleared in both cases.
        if (s.accepte)
          bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ?, ENV_ACCEPTE = ?, ENV_ARL_PROV = 0 WHERE ENV_CODE = ?"),
                      {s.etat, *s.accepte ? -1 : 0, code});
        else
          bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ?, ENV_ARL_PROV = 0 WHERE ENV_CODE = ?"), {s.etat, code});
        // The invoices follow the result of EtatFacturesApres: accepted ones are stamped with the
        // current time, refused ones go through MarquerLotRefuse, and with another result they are
        // left alone.
        if (factures == invoice::EtatFacture::Acceptee)
          bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_ARL = -1, SDES_DATE_ARL = ?, SDES_ACCEPTEE = -1 WHERE "
                                     "SDES_NO_LOT = ?"),
                      {bd.valeurDateHeure(QDateTime::currentDateTime()), code});
        else if (factures == invoice::EtatFacture::Refusee)
          MarquerLotRefuse(ctx_, static_cast<qint32>(code));
      }, BasesLots());
      // Written after the transaction, so a command that failed leaves no line in the log.
      EcrireJournal(ctx_, QStringLiteral("Corbeille départ : commande %1 sur le lot %2 (état %3)")
                              .arg(seq)
                              .arg(code)
                              .arg(s.etat));
    } catch (const Erreur&) {
      // A typed command gives up silently; the lot is unchanged.
    }
    return;
  }
}

// Runs `travail` in a transaction on the lot and invoice bases, shows an Erreur in the error box,
// and loads the list again in both cases. Callers take the lot number by value beforehand, as the
// records of the list are replaced here.
template <typename F>
void ControleurOutBox::Transaction(F&& travail) {
  try {
    ctx_.bases->enTransaction(travail, BasesLots());
  } catch (const Erreur& e) {
    AfficheErreur(ctx_, QString(), e);
  }
  Recharger();
}

void ControleurOutBox::Transmettre() {
  // The list is loaded again only when the run reports true, but the news check below follows in
  // either case.
  if (v_.transmettre && v_.transmettre()) Recharger();
  VerifierActualites(QDate::currentDate());
}

void ControleurOutBox::VerifierActualites(const QDate& aujourdhui) {
  const QString& ini = ctx_.fichierinilocal;
  const long aucune = LireEntier(ini, "actualites", "aucune", 0);
  // The value 1 in `aucune` turns the news off before the date is considered; with another value,
  // ActualitesAOuvrir decides from the day and the text kept in `dejavu`.
  if (aucune == 1) return;
  if (ActualitesAOuvrir(aujourdhui, aucune, LireTexte(ini, "actualites", "dejavu")) && v_.afficherActualites)
    v_.afficherActualites();
}

void ControleurOutBox::Differer() {
  const QSqlRecord* lot = LotSelectionne();
  if (!lot) return;
  const qint64 code = Entier(*lot, "ENV_CODE");
  try {
    data::BasesDonnees& bd = *ctx_.bases;
    const std::optional<QSqlRecord> actuel = LotActuel(bd, code);
    if (!actuel) return;
    // An interrupted sending comes first, because the same button then carries the send-again
    // command. That method loads the list itself when needed, hence the direct return.
    if (EnvoiInterrompu(Champ(*actuel, "ENV_ETAT"), Champ(*actuel, "ENV_DEBUT_ENVOI_SUJET"))) {
      EnvoyerANouveauLot(code);
      return;
    }
    const std::optional<EtatDuLot> etat = EtatLotDe(Champ(*actuel, "ENV_ETAT"));
    // The target is the opposite of the stored state: AEnvoyer becomes Differe, and Differe
    // becomes AEnvoyer. Other states also get a target here but are stopped by the next test.
    const EtatDuLot vers = etat == EtatDuLot::AEnvoyer ? EtatDuLot::Differe : EtatDuLot::AEnvoyer;
    // The UPDATE repeats the state that was read. If the lot moved between the reading and the
    // writing, no row matches and the newer state is kept; the reload then shows it.
    if ((etat == EtatDuLot::AEnvoyer || etat == EtatDuLot::Differe) && PassageLotPermis(Acteur::CommandeBoite, etat, vers))
      bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = ? WHERE ENV_CODE = ? AND ENV_ETAT = ?"),
                  {static_cast<int>(vers), code, static_cast<int>(*etat)});
  } catch (const Erreur&) {
    // Defer and reactivate stop silently at an error.
    return;
  }
  Recharger();
}

QString LegendeEnvoyerANouveau() { return QStringLiteral("Envoyer à nouveau le lot"); }

// An interrupted sending: the message may have left; the user is asked to
// check first, then its file is given back to the next run (once).
void ControleurOutBox::EnvoyerANouveauLot(qint64 code) {
  // Checked before the question is asked, so nothing is given back to a next run while the current
  // one is still working.
  if (ctx_.scrutation.transmissionencours) {
    ctx_.dialogues.message(kTitre, TexteTransmissionEnCours(), Dialogues::Icone::Exclamation);
    return;
  }
  const QString texte =
      QStringLiteral("L'envoi du lot N° %1 a été interrompu avant d'être confirmé : il n'est peut-être pas parti.")
          .arg(code) +
      LigneVide() +
      QStringLiteral("Vérifiez d'abord dans les messages envoyés de votre messagerie qu'il n'est pas parti, sinon la "
                     "caisse le recevra deux fois.") +
      LigneVide() + QStringLiteral("Voulez-vous l'envoyer à nouveau à la prochaine transmission ?");
  // On No the lot keeps its interrupted state, and the command can be chosen again later.
  if (!Confirme(ctx_, texte)) return;
  try {
    EnvoyerANouveau(ctx_, static_cast<qint32>(code));
  } catch (const Erreur& e) {
    AfficheErreur(ctx_, QString(), e);
  }
  Recharger();
}

void ControleurOutBox::Supprimer() {
  const QSqlRecord* sel = LotSelectionne();
  if (!sel) return;
  const qint64 code = Entier(*sel, "ENV_CODE");
  // A failure to read the lot ends the command without a message here, unlike in Accepter and
  // TraitementManuel.
  const std::optional<QSqlRecord> lot = LotPourCommande(ctx_, code, false);
  if (!lot) return;
  const int etat = static_cast<int>(Entier(*lot, "ENV_ETAT"));
  // In state 5 the presence of a file name makes the difference: with one, the transmission has
  // been prepared and deletion is refused; without one, it goes on.
  if (etat == 5 && !Texte(*lot, "ENV_FICHIER").isEmpty()) {
    ctx_.dialogues.message(kTitre,
                           QStringLiteral("Velorand a déjà préparé la télétransmission de ce lot. Il vous est impossible de le "
                                          "supprimer."),
                           Dialogues::Icone::Exclamation);
    return;
  }
  // Acceptance decides both the text of the question and what happens to the invoices, so the user
  // is told about the same case that is carried out below.
  const bool accepte = etat == 4 && Vrai(*lot, "ENV_ACCEPTE");
  const qint64 nbre = Entier(*lot, "ENV_NBRE_FSE");
  QString texte = QStringLiteral("Vous allez supprimer le lot N° %1").arg(code);
  if (accepte)
    texte += nbre == 1 ? QStringLiteral(" qui contient une feuille de soins acceptée par la CAM. ")
                       : QStringLiteral(" qui contient %1 feuilles de soins acceptées par la CAM. ").arg(nbre);
  else
    texte += nbre == 1 ? QStringLiteral(" qui contient une feuille de soins. Cette feuille de soins va revenir à l'état "
                                        "'Signée' et pourra être réintégrée dans un autre lot. ")
                       : QStringLiteral(" qui contient %1 feuilles de soins. Ces feuilles de soins vont revenir à l'état "
                                        "'Signées' et pourront être réintégrées dans un autre lot. ")
                             .arg(nbre);
  texte += LigneVide() + QStringLiteral("Etes-vous sûr de vouloir continuer ?");
  if (!Confirme(ctx_, texte)) return;
  // The old number is kept on the invoices only if the lot was sent at least once: NB_TRANS 0
  // gives null, 2 gives the lot number.
  const QVariant ancien = Entier(*lot, "NB_TRANS") > 0 ? QVariant(code) : QVariant();
  data::BasesDonnees& bd = *ctx_.bases;
  Transaction([&] {
    // Invoices of an accepted lot are not touched and keep its number. The others are detached and
    // their sending flags cleared, in the same transaction as the deletion, so a failure cannot
    // leave them pointing to a lot that is gone.
    if (!accepte)
      bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_NO_LOT = 0, SDES_TRANS_EN_COURS = 0, SDES_TRANS_DEMANDEE = 0, "
                                 "SDES_TRANSMISE = 0, SDES_ARL = 0, SDES_ACCEPTEE = 0, SDES_ANCIEN_NO_LOT = ? WHERE "
                                 "SDES_NO_LOT = ?"),
                  {ancien, code});
    bd.executer(QStringLiteral("DELETE FROM ENVOI_LOT WHERE ENV_CODE = ?"), {code});
  });
}

void ControleurOutBox::Accepter() {
  const QSqlRecord* sel = LotSelectionne();
  if (!sel) return;
  const qint64 code = Entier(*sel, "ENV_CODE");
  const std::optional<QSqlRecord> lot = LotPourCommande(ctx_, code, true);
  if (!lot) return;
  data::BasesDonnees& bd = *ctx_.bases;
  // The stored state chooses between two commands: a refused lot (state 4, not accepted) goes to
  // manual processing in state 6, and any other goes to manual acceptance.
  const bool refuse = Entier(*lot, "ENV_ETAT") == 4 && !Vrai(*lot, "ENV_ACCEPTE");
  if (refuse) {
    if (!Confirme(ctx_, QStringLiteral("Voulez-vous vraiment traiter manuellement le lot N° %1 ?").arg(code) + LigneVide() +
                        QStringLiteral("Les feuilles de soins constituant ce lot vont rester à l'état 'Refusée' ne pourront plus "
                                       "jamais être retransmises.") +
                        LigneVide() + QStringLiteral("Etes-vous sûr de vouloir continuer ?")))
      return;
    // The lot, its error and its invoices move together: a failure leaves all three as they were.
    Transaction([&] {
      bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 6 WHERE ENV_CODE = ?"), {code});
      ErreurTraitement e;
      e.lot = static_cast<qint32>(code);
      e.libelle = QStringLiteral("Vous avez choisi de traiter ce lot manuellement.");
      e.remarques = QStringLiteral("Vous devez envoyer à votre caisse un duplicata papier des factures contenues dans ce lot.");
      CreerErreurTraitement(ctx_, e);
      MarquerLotRefuse(ctx_, static_cast<qint32>(code));
    });
    return;
  }
  if (!Confirme(ctx_, QStringLiteral("Voulez-vous vraiment accepter manuellement le lot N° %1 ?").arg(code) + LigneVide() +
                      QStringLiteral("Les feuilles de soins constituant ce lot seront considérées comme acceptées et ne pourront "
                                     "plus jamais être retransmises. N'exécutez pas ce traitement sans l'aval de la CAM ou du "
                                     "support technique Velorand.") +
                      LigneVide() + QStringLiteral("Etes-vous sûr de vouloir continuer ?")))
    return;
  Transaction([&] {
    // Taken once, so the lot and its invoices carry exactly the same date and time.
    const QVariant maintenant = bd.valeurDateHeure(QDateTime::currentDateTime());
    bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 4, ENV_ACCEPTE = -1, ENV_FSE_MAJ = -1, ENV_DATE_ARL = ?, "
                               "ENV_DATE_RECEPT_ARL = ? WHERE ENV_CODE = ?"),
                {maintenant, maintenant, code});
    bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_ARL = -1, SDES_DATE_ARL = ?, SDES_ACCEPTEE = -1 WHERE SDES_NO_LOT = ?"),
                {maintenant, code});
  });
}

void ControleurOutBox::TraitementManuel() {
  const QSqlRecord* sel = LotSelectionne();
  if (!sel) return;
  const qint64 code = Entier(*sel, "ENV_CODE");
  // Printing is offered first, whatever the state. For a lot in state 7, whose button reads
  // "Imprimer le lot", the command ends after this step.
  ProposerImpressionTraitementManuel(ctx_, 0, static_cast<qint32>(code), v_.imprimerFacture);
  // Read after the printing step, so that the state tested is the one in force when the
  // confirmation is asked.
  const std::optional<QSqlRecord> lot = LotPourCommande(ctx_, code, true);
  if (!lot || Entier(*lot, "ENV_ETAT") != 6) return;
  if (!Confirme(ctx_, QStringLiteral("Confirmez-vous que le traitement manuel du lot N° %1 est terminé ?").arg(code)))
    return;
  data::BasesDonnees& bd = *ctx_.bases;
  // Rolled back with the error box on a failure, as the other commands do.
  Transaction([&] {
    // The lot, its invoices and its processing errors are closed together. The same moment dates
    // the end of manual processing and the correction of the errors.
    const QVariant maintenant = bd.valeurDateHeure(QDateTime::currentDateTime());
    bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 7, ENV_DATE_T_MANUEL = ? WHERE ENV_CODE = ?"), {maintenant, code});
    bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_TRAITEMAN = -1, SDES_ANNULEE = -1 WHERE SDES_NO_LOT = ?"), {code});
    bd.executer(QStringLiteral("UPDATE ERREURS_RSP SET ERSP_CORRIGEE = -1, ERSP_DATE_CORR = ? WHERE ERSP_NO_LOT = ?"),
                {maintenant, QString::number(code)});
  });
}

void ControleurOutBox::VisuErreur() {
  const QSqlRecord* lot = LotSelectionne();
  if (!lot || !v_.ouvrirErreursLot) return;
  v_.ouvrirErreursLot(static_cast<qint32>(Entier(*lot, "ENV_CODE")));
}

void ControleurOutBox::Parametres() {
  if (v_.ouvrirParamEnv) v_.ouvrirParamEnv();
}

void ControleurOutBox::ParamSelections() {
  if (v_.ouvrirParamSelections) v_.ouvrirParamSelections();
  // Reads the settings again after the window was called. A changed box only raises the reload
  // flag, and the list follows at the next tick.
  InitSelection();
}

}  // namespace velorand::transmission::boites
