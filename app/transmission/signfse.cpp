/*
 * Runs the window in which stored invoices are listed, marked, signed, cancelled and put into
 * lots, with small helpers for its date filters and weekly news page. The controller keeps its
 * state in the model m_: LoadFS fills the list and a parallel vector of marks, clicks and
 * automatic selection change the marks, and ActualiserBoutons derives the buttons from the row,
 * the marks and the selected range. Grid rows count from 1 while the vectors count from 0; Ligne
 * and Marquer make the shift. Signer and the filter choices raise listeARecharger, which Tick acts
 * on at its next call, whereas Preparer and SupprimerFacture reload at once. Neighbouring areas
 * are reached through the callbacks of voisins_, several of which get a default in the
 * constructor.
 */
#include "transmission/signfse.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/touches_saisie.h"
#include "invoice/signature.h"
#include "tla/retour_visite.h"
#include "tla/terminal_tla.h"
#include "transmission/etats_lot.h"
#include "transmission/reglages_signfse.h"
#include "transmission/signfse_voisins.h"

#include <QSqlQuery>

namespace velorand::transmission {
namespace {

// The same four letters stand in the IN list of ProposerSignatureNonSignees, so the two have to
// change together. Type D is left out because Signer has a separate path for it.
bool TypePreparable(const QString& t) {
  return t == QLatin1String("E") || t == QLatin1String("I") || t == QLatin1String("S") || t == QLatin1String("G");
}

}  // namespace

// Returns true when no invoice is left to sign: either none was found or each one found got
// signed. A failed search, a "no" from the user or a single unsigned invoice gives false.
bool ProposerSignatureNonSignees(ContexteApplication& ctx) {
  // The codes are all read before the first signature, so signing, which changes these rows,
  // cannot disturb a query still being walked.
  QList<qint32> codes;
  try {
    // COALESCE makes a null cancelled, sent or lot column count as 0, so such rows are still
    // offered. The EXISTS keeps only invoices that have at least one unsigned row in stockage_FSE.
    QSqlQuery q = ctx.bases->executer(
        QStringLiteral("SELECT d.SDES_CODE FROM stockage_DES d WHERE d.SDES_FSE_SIGNEE = 0 AND "
                       "COALESCE(d.SDES_ANNULEE, 0) = 0 AND COALESCE(d.SDES_TRANSMISE, 0) = 0 AND "
                       "COALESCE(d.SDES_NO_LOT, 0) = 0 AND d.SDES_TYPE_FSE IN ('E', 'I', 'S', 'G') AND "
                       "d.SDES_CODE_PRATICIEN = ? AND EXISTS (SELECT 1 FROM stockage_FSE g WHERE "
                       "g.SFSE_CODE_STOCK = d.SDES_CODE AND g.SFSE_SIGNEE = 0) ORDER BY d.SDES_CODE"),
        {ctx.cartes.praticien.idpscourant});
    while (q.next()) codes << q.value(0).toInt();
  } catch (const Erreur& e) {
    AfficheErreur(ctx, QStringLiteral("Recherche des factures non signées"), e);
    return false;
  }
  if (codes.isEmpty()) return true;
  QStringList numeros;
  for (qint32 c : codes) numeros << QString::number(c);
  const QString texte =
      codes.size() == 1
          ? QStringLiteral("La facture N° %1 a été enregistrée sans être signée (son enregistrement a été "
                           "interrompu).\r\nVoulez-vous la signer maintenant ?")
                .arg(numeros.first())
          : QStringLiteral("Les factures N° %1 ont été enregistrées sans être signées (leur enregistrement a été "
                           "interrompu).\r\nVoulez-vous les signer maintenant ?")
                .arg(numeros.join(QStringLiteral(", ")));
  if (ctx.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) !=
      Dialogues::Oui)
    return false;
  bool toutes = true;
  for (qint32 c : codes) {
    // Reset on each turn and left false when SignerFSEStockee raises: that invoice then gets both
    // the error and the "not signed" message, and the loop goes on to the next one.
    bool signee = false;
    try {
      signee = invoice::SignerFSEStockee(ctx, invoice::BaseStockage::Stockage, c) ==
               invoice::ResultatSignature::Signee;
    } catch (const Erreur& e) {
      AfficheErreur(ctx, QStringLiteral("Impossible de signer la facture"), e);
    }
    if (!signee) {
      toutes = false;
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("La facture N° %1 n'a pas été signée.").arg(c),
                            Dialogues::Icone::Exclamation);
    }
  }
  return toutes;
}

// The order matters: the constructor pairs these names by position with its captions, these eight
// first and the terminal buttons after them.
QStringList BoutonsPdT() {
  return {QStringLiteral("bAuto"),  QStringLiteral("bRien"), QStringLiteral("bSigner"), QStringLiteral("bEnvoi"),
          QStringLiteral("bImpARL"), QStringLiteral("bTrans"), QStringLiteral("bARL"),    QStringLiteral("bDelete")};
}

QStringList BoutonsTLA() {
  QStringList b;
  for (int i = 1; i <= 8; ++i) b << QStringLiteral("bTLA%1").arg(i);
  return b;
}

// Only 8 selects the third-party wording; any other value gives the 3-day text. A change of the
// limits in ClicGrille has to be carried over here.
QString TexteDelaiAtteint(int limite) {
  return (limite == 8 ? QStringLiteral("Délai de transmission atteint (8 jours pour les feuilles en Tiers payant)")
                      : QStringLiteral("Délai de transmission atteint (3 jours pour les feuilles en HORS Tiers payant)")) +
         QStringLiteral("\n\rVous ne pouvez plus désélectionner cette Facture.");
}

// A default is set only where the caller left a callback empty, so a caller can replace one
// routine and keep the others. The lambdas hold ctx by reference, so the context must outlive the
// controller.
ControleurSignFSE::ControleurSignFSE(ContexteApplication& ctx, ModeleSignFSE& modele, VoisinsSignFSE voisins)
    : ctx_(ctx), m_(modele), voisins_(std::move(voisins)) {
  // The portable-terminal area's own routines replace these once it is built.
  if (!voisins_.praticienAutoriseTLA)
    voisins_.praticienAutoriseTLA = [&ctx](qint32 idps) { return PraticienAutoriseTLA(ctx, idps); };
  if (!voisins_.verifierCPS) voisins_.verifierCPS = [&ctx] { return tla::TLA_VerifierCPS(ctx); };
  const tla::OperationsTerminal terminal = tla::OperationsParDefaut(ctx);
  if (!voisins_.terminal.identifierConnecte) voisins_.terminal.identifierConnecte = terminal.identifierConnecte;
  if (!voisins_.terminal.version140) voisins_.terminal.version140 = terminal.version140;
  if (!voisins_.terminal.praticienAutorise) voisins_.terminal.praticienAutorise = terminal.praticienAutorise;
  if (!voisins_.terminal.numeroSerieConnecte) voisins_.terminal.numeroSerieConnecte = terminal.numeroSerieConnecte;
  if (!voisins_.cpsPresente) voisins_.cpsPresente = [&ctx] { return tla::TLA_CPSPresente(ctx); };
  if (!voisins_.retourVisite)
    voisins_.retourVisite = [&ctx](qint32 idps, const QString& ident, const QString& serie) {
      tla::TLA_RetourVisite(ctx, idps, ident, serie);
    };
  if (!voisins_.dechargerBeneficiaires)
    voisins_.dechargerBeneficiaires = [&ctx](qint32 idps, const QString& ident, const QString& serie) {
      tla::TLA_DechargerBeneficiairesSeuls(ctx, idps, ident, serie);
    };
  if (!voisins_.afficherInformations) voisins_.afficherInformations = [&ctx] { tla::TLA_AfficherInformations(ctx); };
  // The service is copied into the lambda, so a later change in ctx.services is not seen here.
  // When neither side provides it, the callback stays empty.
  if (!voisins_.suppression.supprimerFSELb2035 && ctx.services.transmission.suppressionFSELb2035)
    voisins_.suppression.supprimerFSELb2035 = [&ctx, s = ctx.services.transmission.suppressionFSELb2035](qint32 n) {
      s(ctx, n);
    };
  // One caption for each name in noms, in the same order: index 2 is bSigner, and index 8, the
  // first terminal button, is bTLA1.
  static const QStringList legendes{QStringLiteral("Sélection auto."),
                                    QStringLiteral("Désélectionner Tout"),
                                    QStringLiteral("&Signer la facture"),
                                    QStringLiteral("&Préparer les fact. sélectionnées"),
                                    QStringLiteral("&Imprimer l'accusé de réception"),
                                    QStringLiteral("Préparer et &Télétransmettre"),
                                    QStringLiteral("&Visualiser l'accusé de réception"),
                                    QStringLiteral("Annuler facture"),
                                    QStringLiteral("Sélection Auto"),
                                    QStringLiteral("Désélectionner Tout"),
                                    QStringLiteral("Retour de visite"),
                                    QStringLiteral("Charger les fact. sélectionnées"),
                                    QStringLiteral("Déchargement bénéficiaires"),
                                    QStringLiteral("Charger dans le simulateur TLA"),
                                    QStringLiteral("Informations sur le TLA connecté"),
                                    QStringLiteral("Annuler la facture")};
  const QStringList noms = BoutonsPdT() + BoutonsTLA();
  // Buttons already in the model keep their state and caption; only absent ones are created,
  // enabled.
  for (int i = 0; i < noms.size(); ++i)
    if (!m_.boutons.contains(noms[i])) m_.boutons[noms[i]] = EtatBouton{true, legendes[i]};
}

// Loads into a local first: if ChargerListe raises, the old list and its marks still match. A
// successful load clears the marks, because they go by position and the new rows may stand
// elsewhere.
void ControleurSignFSE::LoadFS() {
  const ListeFS liste = ChargerListe(*ctx_.bases, m_.filtres);
  m_.liste = liste;
  // The marks vector must be as long as the list; Marquees and ClicGrille index one by the other
  // without a further check.
  m_.marques.assign(static_cast<size_t>(liste.lignes.size()), false);
  // A truncated list leaves the title as it was, since its row count would not be the real total.
  if (!liste.tronquee) m_.titre = TitreListe(static_cast<int>(liste.lignes.size()), QDate::currentDate());
}

// Gives null outside 1 to the list's size, which is how callers recognise an empty list. The
// pointer aims into m_.liste and must not be used after LoadFS replaces it.
const QSqlRecord* ControleurSignFSE::Ligne(int n) const {
  if (n < 1 || n > m_.liste.lignes.size()) return nullptr;
  return &m_.liste.lignes[n - 1];
}

// Returns the codes in list order, not in the order the user marked them.
QList<qint32> ControleurSignFSE::Marquees() const {
  QList<qint32> codes;
  for (int i = 0; i < static_cast<int>(m_.marques.size()); ++i)
    if (m_.marques[static_cast<size_t>(i)]) codes << static_cast<qint32>(Entier(m_.liste.lignes[i], "SDES_CODE"));
  return codes;
}

// An invoice has to be signed, not sent, not requested for sending, not cancelled and of a
// preparable type. A signed D invoice therefore fails whatever its other flags.
bool ControleurSignFSE::Preparable(const QSqlRecord& r) const {
  return Drapeau(r, "SDES_FSE_SIGNEE") && !Drapeau(r, "SDES_TRANSMISE") && !Drapeau(r, "SDES_TRANS_DEMANDEE") &&
         !Drapeau(r, "SDES_ANNULEE") && TypePreparable(Texte(r, "SDES_TYPE_FSE"));
}

// In the terminal list a row in state 0 can be marked without meeting Preparable, so an unsigned
// invoice is accepted there.
bool ControleurSignFSE::CasTerminal(const QSqlRecord& r) const {
  return m_.filtres.tla && Entier(r, "SDES_ETAT_TLA") == 0;
}

void ControleurSignFSE::Marquer(int ligne, bool marque) {
  if (ligne >= 1 && ligne <= static_cast<int>(m_.marques.size())) m_.marques[static_cast<size_t>(ligne - 1)] = marque;
}

// Column 7 toggles the mark; a click in another column only selects the row. A mark set or cleared
// here is carried to the associated invoice when it is in the list too.
void ControleurSignFSE::ClicGrille(int ligne, int colonne) {
  const QSqlRecord* r = Ligne(ligne);
  if (!r) return;  // the empty row of an empty list
  m_.selStartRow = ligne;
  if (colonne != 7) {
    // Columns 1 to 7 are what ActualiserBoutons takes as a whole row; any other range turns the
    // row's buttons off.
    m_.selStartCol = 1;
    m_.selEndCol = 7;
    ActualiserBoutons(true);
    return;
  }
  // Aucune leaves both the row and its associate as they are, while Demarquee clears the mark on
  // both.
  enum class Issue { Aucune, Marquee, Demarquee } issue = Issue::Aucune;
  if (m_.marques[static_cast<size_t>(ligne - 1)]) {
    const QDate date = data::BasesDonnees::lireDate(r->value(QStringLiteral("SDES_DATFSE")));
    // The time limit concerns only the removal of a mark outside the terminal list. It is skipped
    // when autoriseqz is 1 or the invoice date cannot be read.
    if (!m_.filtres.tla && LireEntier(ctx_.fichierinilocal, "signfse", "autoriseqz", 0) != 1 && date.isValid()) {
      const qint64 jours = date.daysTo(QDate::currentDate());
      // The limit day itself still passes: with SDES_TPAMO at "O", 8 days is accepted and 9
      // refused; otherwise 3 is accepted and 4 refused.
      const int limite = Texte(*r, "SDES_TPAMO") == QLatin1String("O") ? 8 : 3;
      if (jours > limite) {
        ctx_.dialogues.message(QStringLiteral("Velorand"), TexteDelaiAtteint(limite));
        return;
      }
    }
    issue = Issue::Demarquee;
  } else if (CasTerminal(*r)) {
    if (m_.versionTLA == 1) {
      // With version 1, only a type "1" invoice without an associated DRE can be marked; any other
      // gets the message and ends unmarked.
      if (Texte(*r, "SDES_TYPE_FACTURE").trimmed() == QLatin1String("1") && Entier(*r, "SDES_NO_DRE_ASSOCIEE") == 0) {
        issue = Issue::Marquee;
      } else {
        ctx_.dialogues.message(QStringLiteral("Velorand"),
                               QStringLiteral("Le TLA connecté est un TLA 1.3x et ne permet pas de charger des DRE.\r\n"
                                              "\r\nVous ne pouvez pas sélectionner les FSE+DRE ou les DRE seules."),
                               Dialogues::Icone::Exclamation);
        issue = Issue::Demarquee;
      }
    } else if (!Drapeau(*r, "SDES_ANNULEE")) {
      issue = Issue::Marquee;
    }
  } else if (Preparable(*r)) {
    issue = Issue::Marquee;
  }
  if (issue != Issue::Aucune) {
    const bool marque = issue == Issue::Marquee;
    Marquer(ligne, marque);
    // The FSE number wins when it is not zero, else the DRE number is taken; 0 means no associate.
    // Signer and AnnulerFactureEtAssociee choose the same way.
    const qint64 associee =
        Entier(*r, "SDES_NO_FSE_ASSOCIEE") != 0 ? Entier(*r, "SDES_NO_FSE_ASSOCIEE") : Entier(*r, "SDES_NO_DRE_ASSOCIEE");
    if (associee != 0)
      for (int i = 0; i < m_.liste.lignes.size(); ++i) {
        const QSqlRecord& a = m_.liste.lignes[i];
        if (Entier(a, "SDES_CODE") != associee) continue;
        // The associate follows only if it could be marked in its own right, so the pair may end
        // with just one mark.
        if (CasTerminal(a) || Preparable(a)) Marquer(i + 1, marque);
        break;
      }
  }
  m_.selStartCol = 1;
  m_.selEndCol = 7;
  ActualiserBoutons(false);
}

// Works on the row kept in selStartRow, not on the mouse position, so the click has to be handled
// first.
void ControleurSignFSE::DoubleClicGrille() {
  const QSqlRecord* r = Ligne(m_.selStartRow);
  if (!r || !voisins_.decrireFacture) return;
  voisins_.decrireFacture(static_cast<qint32>(Entier(*r, "SDES_CODE")));
}

void ControleurSignFSE::ToucheGrille(QChar caractere) {
  // Keeps the last nine characters typed and compares the whole buffer, ignoring case.
  // SequenceAnnulation therefore has to be nine characters long to be recognised after earlier
  // typing.
  m_.tampontouches = (m_.tampontouches + caractere).right(9);
  if (m_.tampontouches.toUpper() != QLatin1String(SequenceAnnulation)) return;
  const QSqlRecord* r = Ligne(m_.selStartRow);
  if (!r) return;
  AnnulerFactureEtAssociee(ctx_, static_cast<qint32>(Entier(*r, "SDES_CODE")));
}

// Only adds marks: rows marked before stay marked even if they are not preparable.
void ControleurSignFSE::SelectionAuto() {
  for (int i = 0; i < m_.liste.lignes.size(); ++i)
    if (Preparable(m_.liste.lignes[i])) Marquer(i + 1, true);
  ActualiserBoutons(false);
}

void ControleurSignFSE::ToutDeselectionner() {
  std::fill(m_.marques.begin(), m_.marques.end(), false);
  ActualiserBoutons(false);
}

// Two cases lead to a signature: a D invoice already flagged signed is secured, and an unsigned E,
// I, S or G invoice is signed. The result speaks for the selected invoice alone, not for its
// associate.
bool ControleurSignFSE::Signer() {
  const QSqlRecord* r = Ligne(m_.selStartRow);
  if (!r) return false;
  const qint32 code = static_cast<qint32>(Entier(*r, "SDES_CODE"));
  const QString type = Texte(*r, "SDES_TYPE_FSE");
  const qint64 associee =
      Entier(*r, "SDES_NO_FSE_ASSOCIEE") != 0 ? Entier(*r, "SDES_NO_FSE_ASSOCIEE") : Entier(*r, "SDES_NO_DRE_ASSOCIEE");
  // Reads the associate from the database because it may be outside the loaded list and its flags
  // may have changed since loading.
  auto enteteDe = [&](qint64 n) -> std::optional<QSqlRecord> {
    QSqlQuery q = ctx_.bases->executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"), {n});
    if (q.next()) return q.record();
    return std::nullopt;
  };
  bool signe = false;
  try {
    if (type == QLatin1String("D") && Drapeau(*r, "SDES_FSE_SIGNEE")) {
      // The associate is handled only after the first invoice succeeded, and only if it is itself
      // a signed D; its own outcome does not change the returned value.
      auto securiser = [&](qint32 n, qint64 assoc) {
        bool ok = invoice::SecuriserFactureStockee(ctx_, invoice::BaseStockage::Stockage, n);
        if (ok && assoc != 0)
          if (auto a = enteteDe(assoc); a && Texte(*a, "SDES_TYPE_FSE") == QLatin1String("D") && Drapeau(*a, "SDES_FSE_SIGNEE"))
            invoice::SecuriserFactureStockee(ctx_, invoice::BaseStockage::Stockage, static_cast<qint32>(assoc));
        return ok;
      };
      signe = securiser(code, associee);
      QSqlQuery autres = ctx_.bases->executer(
          QStringLiteral("SELECT SDES_CODE, SDES_NO_FSE_ASSOCIEE, SDES_NO_DRE_ASSOCIEE FROM stockage_DES WHERE "
                         "SDES_CODE_PRATICIEN = ? AND SDES_TYPE_FSE = 'D' AND SDES_FSE_SIGNEE <> 0 AND SDES_CODE <> ? "
                         "AND SDES_CODE <> ? ORDER BY SDES_CODE"),
          {Entier(*r, "SDES_CODE_PRATICIEN"), code, associee});
      // The other invoices are copied out before the question and the loop, so the query is
      // finished when their rows start to change.
      QList<std::pair<qint32, qint64>> liste;
      while (autres.next())
        liste << std::pair<qint32, qint64>{autres.value(0).toInt(), autres.value(1).toLongLong() != 0
                                                                         ? autres.value(1).toLongLong()
                                                                         : autres.value(2).toLongLong()};
      if (signe && !liste.isEmpty() &&
          ctx_.dialogues.message(QStringLiteral("Velorand"),
                                 QStringLiteral("Il existe d'autres factures désynchronisées non signées\r\nVoulez-vous "
                                                "les signer maintenant ?"),
                                 Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
        // Both members of a pair can be in the list. If 20 has associate 21 and the reverse,
        // securing 20 also takes care of 21; both are noted here and 21 is skipped at its turn.
        QList<qint64> faites{code, associee};
        for (const auto& [n, assoc] : liste) {
          if (faites.contains(n)) continue;
          securiser(n, assoc);
          faites << n << assoc;
        }
      }
    } else if (!Drapeau(*r, "SDES_FSE_SIGNEE") && TypePreparable(type)) {
      signe = invoice::SignerFSEStockee(ctx_, invoice::BaseStockage::Stockage, code) ==
              invoice::ResultatSignature::Signee;
      if (signe && associee != 0)
        if (auto a = enteteDe(associee); a && !Drapeau(*a, "SDES_FSE_SIGNEE"))
          invoice::SignerFSEStockee(ctx_, invoice::BaseStockage::Stockage, static_cast<qint32>(associee));
    }
  } catch (const Erreur& e) {
    AfficheErreur(ctx_, QStringLiteral("Impossible de signer la facture"), e);
    return false;
  }
  // Also reached when neither case applied, for example for an E invoice that is already signed.
  if (!signe) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("La facture N° %1 n'a pas été signée.").arg(code),
                           Dialogues::Icone::Exclamation);
    return false;
  }
  // The list is not reloaded here; Tick does it and moves the selection back to the first row.
  m_.listeARecharger = true;
  return true;
}

// False means that the card check failed and nothing was attempted. True means that the
// preparation ran, even if it built no lot.
bool ControleurSignFSE::Preparer() {
  if (voisins_.verifierCPS && !voisins_.verifierCPS()) return false;
  OptionsPreparation o;
  o.maxfseparlot = maxfseparlot;
  o.demanderCodePorteur = voisins_.demanderCodePorteur;
  // Taken before the reload, which clears the marks; the copy also serves below to tell "nothing
  // marked" from "nothing could be prepared".
  const QList<qint32> marquees = Marquees();
  const ResultatPreparation r = EnvoyerFSESelection(ctx_, marquees, o);
  // The lots built leave the list without a word otherwise: which, and where they go.
  if (!r.lots.isEmpty()) {
    QStringList lots;
    for (const qint32 lot : r.lots) {
      // The count comes from the rows now carrying the lot number, not from the number of marks.
      QSqlQuery q = ctx_.bases->executer(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = ?"), {lot});
      lots << QStringLiteral("lot N° %1 (%2 facture(s))").arg(lot).arg(q.next() ? q.value(0).toInt() : 0);
    }
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           QStringLiteral("Préparation terminée : ") + lots.join(QStringLiteral(", ")) +
                               QStringLiteral(".\r\nCes lots partiront à la prochaine transmission (menu Transmission > "
                                              "Transmettre maintenant) ; la Corbeille Départ les montre."),
                           Dialogues::Icone::Information);
  } else if (r.ok && !marquees.isEmpty()) {
    // Shown only when the call succeeded with something marked; an empty selection or a result
    // that is not ok gets no message here.
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           QStringLiteral("Aucun lot n'a été préparé : aucune des factures sélectionnées n'est à la fois "
                                          "signée et hors lot."),
                           Dialogues::Icone::Information);
  }
  // The reload follows at once, so a pending request is dropped; otherwise Tick would load again
  // and lose the selected row.
  m_.listeARecharger = false;
  LoadFS();
  ActualiserBoutons(false);
  return true;
}

// Carries out the pending reload, then the automatic selection if one is waiting. The selection
// has to come second because LoadFS clears the marks.
void ControleurSignFSE::Tick() {
  if (m_.listeARecharger) {
    // The range becomes a single cell, so the buttons that act on one row stay off until the user
    // clicks.
    m_.selStartRow = m_.selStartCol = m_.selEndCol = 1;
    LoadFS();
    ActualiserBoutons(false);
    // Lowered only after the load, so that if LoadFS raises, the request stands for the next call.
    m_.listeARecharger = false;
    if (m_.selectionAutoAFaire) {
      // Consumed at the first reload even when selectionAuto is 0, so later reloads do not mark
      // rows again.
      m_.selectionAutoAFaire = false;
      if (m_.selectionAuto != 0) {
        if (!m_.filtres.tla)
          SelectionAuto();
        else if (voisins_.selectionAutoTLA)
          voisins_.selectionAutoTLA();
        else
          SelectionAutoTLA();
      }
    }
  }
  m_.fenetrePrete = true;
  // The lot search mode lasts for one call: whoever sets it must also raise listeARecharger before
  // the next Tick, or it is lost without having been used.
  m_.filtres.modeRechercheLot = false;
}

void ControleurSignFSE::VisualiserARL() {
  const QSqlRecord* r = Ligne(m_.selStartRow);
  if (!r || !voisins_.visualiserFacture) return;  // an empty list does nothing
  voisins_.visualiserFacture(static_cast<qint32>(Entier(*r, "SDES_CODE")));
}

void ControleurSignFSE::SupprimerFacture() {
  const QSqlRecord* r = Ligne(m_.selStartRow);
  // The code is copied because the reload below leaves r pointing into a replaced list. An empty
  // list passes no code and lets the called function decide.
  const std::optional<qint32> code =
      r ? std::optional<qint32>(static_cast<qint32>(Entier(*r, "SDES_CODE"))) : std::nullopt;
  // The namespace is needed: inside the class, the plain name would find this method instead of
  // the free function.
  if (transmission::SupprimerFacture(ctx_, code, voisins_.suppression) == IssueSuppression::Modifiee) {
    m_.listeARecharger = false;
    LoadFS();
    // The row still listed takes the caption of its new state.
    if (const QSqlRecord* apres = Ligne(m_.selStartRow); apres && code && Entier(*apres, "SDES_CODE") == *code)
      ActualiserBoutons(true);
  }
  // This refresh sets which buttons are enabled but no caption, so the one just given to the row's
  // button stays.
  ActualiserBoutons(false);
}

// Each kind of list, terminal or not, has its own flag, so its default boxes are read once until
// Decharger or ApresParamSelections clears it. Returns whether they were applied by this call.
bool ControleurSignFSE::ChargerSelectionsDefaut() {
  bool& charges = m_.filtres.tla ? m_.filtresTLACharges : m_.filtresPdTCharges;
  const bool poser = !charges;
  if (poser) {
    charges = true;
    m_.filtres.cases = CasesParDefaut(ctx_.fichierinilocal, m_.filtres.tla);
    m_.listeARecharger = true;
  }
  m_.praticienDefaut = static_cast<qint32>(LireEntier(ctx_.fichierinilocal, "signfse", "PraticienDef", 0));
  return poser;
}

// Clearing both flags makes the other list take the new settings too when it is next shown. The
// call then applies the defaults at once and returns true.
bool ControleurSignFSE::ApresParamSelections() {
  m_.filtresPdTCharges = m_.filtresTLACharges = false;
  return ChargerSelectionsDefaut();
}

void ControleurSignFSE::ChoisirPraticien(int entree) {
  m_.selectionPraticien = entree;
  // Entry 1 is praticiens[0]; entry 0 or one past the end gives 0.
  m_.filtres.idpsPraticien = entree > 0 && entree <= m_.praticiens.size() ? m_.praticiens[entree - 1].idps : 0;
  m_.listeARecharger = true;
  // The terminal commands depend on the practitioner: refreshed before the reload.
  if (m_.filtres.tla) ActualiserBoutons(false);
}

void ControleurSignFSE::Decharger() { m_.filtresPdTCharges = m_.filtresTLACharges = false; }

QString FormaterDateFiltre(const QString& texte) { return FormateDateSaisie(texte); }

// Both tests are needed: "1/2/2024" fails on its length, and "31/02/2024" has ten characters but
// is no real date.
bool DateFiltreValide(const QString& texte) {
  return texte.size() == 10 && QDate::fromString(texte, QStringLiteral("dd/MM/yyyy")).isValid();
}

int ToucheRecherche(int code, bool paveNumerique) { return ConvertirToucheChiffre(code, paveNumerique); }

int ToucheDate(QString& texte, int code, bool paveNumerique) {
  int touche = ConvertirToucheChiffre(code, paveNumerique);
  texte = ModifierDateTouche(texte, touche);
  return touche;
}

// Returns an empty text when no address is set. Otherwise adds a missing slash and the week: 15
// March 2024 gives a page named 202411.htm.
QString AdresseActualites(const QString& ini, const QDate& jour) {
  QString base = LireTexte(ini, "actualites", "adresse").trimmed();
  if (base.isEmpty()) return {};
  if (!base.endsWith(u'/')) base += u'/';
  return base + TexteSemaineAdresse(jour) + QStringLiteral(".htm");
}

// The two choices are independent: the first records this week's key for ActualitesAOuvrir to
// compare, the second writes the 1 that stops the page from opening at all.
void FermerActualites(const QString& ini, const QDate& jour, bool cetteInformation, bool aucuneInformation) {
  if (cetteInformation) EcrireTexte(ini, "actualites", "dejavu", CleSemaineDejavu(jour));
  if (aucuneInformation) EcrireTexte(ini, "actualites", "aucune", QStringLiteral("1"));
}

// Enables first and then takes away, so the order of the steps decides the result. With ligne
// true, the selected row's state also counts and sets the caption of the cancel button; an empty
// list leaves the buttons as they were.
void ControleurSignFSE::ActualiserBoutons(bool ligne) {
  if (m_.liste.lignes.isEmpty()) return;
  auto actif = [&](const QString& nom, bool a) { m_.boutons[nom].actif = a; };
  const bool ligneEntiere = m_.selStartCol == 1 && m_.selEndCol == 7;
  const bool uneMarque = std::find(m_.marques.begin(), m_.marques.end(), true) != m_.marques.end();
  const QSqlRecord* r = Ligne(m_.selStartRow);
  if (!m_.filtres.tla) {
    for (const QString& b : BoutonsPdT()) actif(b, true);
    if (ligne) {
      if (!r) {
        for (const QString& b : BoutonsPdT()) actif(b, false);
        return;
      }
      if (Drapeau(*r, "SDES_ARL") || Drapeau(*r, "SDES_TRANSMISE") || Drapeau(*r, "SDES_TRANS_DEMANDEE"))
        actif(QStringLiteral("bDelete"), false);
      if (!Drapeau(*r, "SDES_ARL")) actif(QStringLiteral("bImpARL"), false);
      const QString type = Texte(*r, "SDES_TYPE_FSE");
      const bool signee = Drapeau(*r, "SDES_FSE_SIGNEE");
      // Keeps the button for the same two cases that Signer handles: a signed D, or an unsigned
      // invoice of a preparable type.
      if (!(type == QLatin1String("D") && signee) && (signee || !TypePreparable(type)))
        actif(QStringLiteral("bSigner"), false);
      const bool annulee = Drapeau(*r, "SDES_ANNULEE");
      EtatBouton& supprimer = m_.boutons[QStringLiteral("bDelete")];
      // Tested from the most specific state to the plainest: a cancelled invoice with both manual
      // flags gets the print caption. These assignments also enable the button again, so they must
      // follow the test that disabled it for sent invoices.
      if (annulee && Drapeau(*r, "SDES_TRAITEMAN")) {
        supprimer = {true, QStringLiteral("Imprimer la facture")};
      } else if (annulee && Drapeau(*r, "SDES_ATRAITERMAN")) {
        supprimer = {true, QStringLiteral("Traitement manuel de la facture")};
      } else if (annulee) {
        supprimer = {true, QStringLiteral("Restaurer la facture")};
      } else if (signee && Drapeau(*r, "SDES_ARL") && !Drapeau(*r, "SDES_ACCEPTEE") &&
                 EtatLot(*ctx_.bases, static_cast<qint32>(Entier(*r, "SDES_NO_LOT"))) == 4) {
        // Gives back the button that the acknowledgement had disabled. The lot's state is queried
        // last, only once the invoice's own flags have passed.
        supprimer = {true, QStringLiteral("Traitement manuel de la facture")};
      } else {
        // Changes the caption alone, so the button stays disabled for an invoice sent or being
        // sent.
        supprimer.legende = signee ? QStringLiteral("Annuler la facture") : QStringLiteral("Supprimer la facture");
      }
    }
    if (!ligneEntiere)
      for (const char* b : {"bSigner", "bDelete", "bARL", "bImpARL"}) actif(QLatin1String(b), false);
    if (!uneMarque) {
      actif(QStringLiteral("bEnvoi"), false);
      actif(QStringLiteral("bTrans"), false);
    }
    return;
  }
  for (const char* b : {"bTLA3", "bTLA4", "bTLA5", "bTLA6", "bTLA8"}) actif(QLatin1String(b), true);
  EtatBouton& annuler = m_.boutons[QStringLiteral("bTLA8")];
  if (ligne && r) {
    // State 0 is required to cancel, but a cancelled invoice can be restored whatever its state.
    annuler.actif = Entier(*r, "SDES_ETAT_TLA") == 0;
    if (Drapeau(*r, "SDES_ANNULEE"))
      annuler = {true, QStringLiteral("Restaurer la facture")};
    else
      annuler.legende = QStringLiteral("Annuler la facture");
  } else {
    annuler.actif = false;
  }
  if (!ligneEntiere) annuler.actif = false;
  if (!uneMarque) {
    actif(QStringLiteral("bTLA4"), false);
    actif(QStringLiteral("bTLA6"), false);
  }
  // Without a chosen practitioner the four terminal commands are off, and the return keeps the
  // index below within the list.
  if (m_.selectionPraticien <= 0 || m_.selectionPraticien > m_.praticiens.size()) {
    for (const char* b : {"bTLA3", "bTLA4", "bTLA5", "bTLA6"}) actif(QLatin1String(b), false);
    return;
  }
  const int autorise = voisins_.praticienAutoriseTLA
                           ? voisins_.praticienAutoriseTLA(m_.praticiens[m_.selectionPraticien - 1].idps)
                           : 2;
  // With 0, bTLA3 and bTLA4 are both disabled; with 1, only bTLA4 is. Any other value, such as the
  // 2 used without a callback, leaves the state set by the marks.
  if (autorise == 0) {
    actif(QStringLiteral("bTLA3"), false);
    actif(QStringLiteral("bTLA4"), false);
    actif(QStringLiteral("bTLA5"), true);
  } else if (autorise == 1) {
    actif(QStringLiteral("bTLA4"), false);
    actif(QStringLiteral("bTLA5"), true);
  }
}

// Weeks run from Sunday to Saturday and restart at 1 on 1 January, unlike ISO weeks. In 2024,
// which began on a Monday, 6 January is in week 1 and 7 January in week 2; 31 December is in week
// 53 and the next day in week 1.
int SemaineActualites(const QDate& jour) {
  const QDate premier(jour.year(), 1, 1);
  // Sunday of the week that holds 1 January (dayOfWeek: Monday 1 .. Sunday 7).
  const QDate debut = premier.addDays(-(premier.dayOfWeek() % 7));
  return static_cast<int>(debut.daysTo(jour) / 7) + 1;
}

// The week is not padded here, unlike in CleSemaineDejavu: 15 January 2024 gives 20243 for the
// address and 202403 for the key.
QString TexteSemaineAdresse(const QDate& jour) {
  return QString::number(jour.year()) + QString::number(SemaineActualites(jour));
}

// Two digits keep the keys in order when compared as numbers: unpadded, week 1 of 2025 would be
// 20251 and fall below 202452.
QString CleSemaineDejavu(const QDate& jour) {
  return QString::number(jour.year()) + QString::number(SemaineActualites(jour)).rightJustified(2, u'0');
}

// Opens once a week: after the key is stored, the same week compares equal and gives false. A
// stored value that is not a number reads as 0, so the page opens.
bool ActualitesAOuvrir(const QDate& jour, long aucune, const QString& dejavu) {
  if (aucune == 1) return false;
  return CleSemaineDejavu(jour).toLongLong() > dejavu.trimmed().toLongLong();
}

// The associate goes with it: a DRE left standing for a cancelled FSE (or the
// reverse) would be sent for an invoice that no longer exists.
void AnnulerFactureEtAssociee(ContexteApplication& ctx, qint32 code) {
  data::BasesDonnees& bd = *ctx.bases;
  // Declared outside the transaction because the journal line needs it afterwards.
  qint64 associee = 0;
  // The associate is looked up and both rows are updated in one transaction, so the pair is
  // cancelled together or not at all.
  bd.enTransaction(
      [&] {
        QSqlQuery q = bd.executer(
            QStringLiteral("SELECT SDES_NO_FSE_ASSOCIEE, SDES_NO_DRE_ASSOCIEE FROM stockage_DES WHERE SDES_CODE = ?"),
            {code});
        if (!q.next()) return;
        associee = NZZero(q.value(0)).toLongLong() != 0 ? NZZero(q.value(0)).toLongLong() : NZZero(q.value(1)).toLongLong();
        // Without an associate the code is bound twice: invoice 12 alone gives 12 and 12, and the
        // second condition matches no other row.
        bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_ANNULEE = -1 WHERE SDES_CODE = ? OR SDES_CODE = ?"),
                    {code, associee != 0 ? associee : code});
      },
      {QStringLiteral("facturation")});
  // Written after the transaction, so an exception coming out of it leaves no journal line for a
  // cancellation that did not happen.
  EcrireJournal(ctx, associee != 0 ? QStringLiteral("Facture N° %1 annulée avec sa facture associée N° %2 (séquence de "
                                                    "touches de la fenêtre de préparation)")
                                         .arg(code)
                                         .arg(associee)
                                   : QStringLiteral("Facture N° %1 annulée (séquence de touches de la fenêtre de "
                                                    "préparation)")
                                         .arg(code));
}

}  // namespace velorand::transmission
