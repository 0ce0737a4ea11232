/*
 * Runs the actions of the TLA tab: it lists the live register rows, removes one, detects a
 * terminal, changes a numbering range and erases data held on the terminal. Terminal access goes
 * through the registre_tla functions or the ORVOSV library, and register changes go to table TLA.
 * A removed row is flagged and not deleted, because the next range is computed from the greatest
 * header of the whole table, removed rows included. Each action asks its question before it
 * changes anything, and a refusal leaves register and terminal as they were.
 */
#include "tla/onglet_tla.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/gestion_erreur_sv.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "data/bases.h"
#include "tla/rapport_tla.h"
#include "tla/registre_tla.h"
#include "tla/terminal_tla.h"

#include <QSqlQuery>

namespace velorand::tla {

// The order here is the order in which ChargerListeTLA fills LigneTLA::colonnes. SupprimerTLA also
// reads that list by position (2 for the serial number, 4 for the range), so a column moved here
// must be moved in both.
const QStringList EntetesGrilleTLA{QStringLiteral("Version CdC"), QStringLiteral("Version Logiciel"),
                                   QStringLiteral("No Série"), QStringLiteral("Type fonctionnel"),
                                   QStringLiteral("Plage de numérotation")};

QList<LigneTLA> ChargerListeTLA(ContexteApplication& ctx) {
  QList<LigneTLA> lignes;
  // The fields are read below by their position in this SELECT, so a column added in the middle
  // shifts the q.value indexes.
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT codeTLA, identTLA, versionLogiciel, numeroSerie, typeFonct, "
                                                   "enteteNumeroFse FROM TLA WHERE supprime = 0 "
                                                   "ORDER BY enteteNumeroFse DESC"));
  while (q.next()) {
    LigneTLA l;
    l.codeTLA = q.value(0).toInt();
    const QString type = q.value(4).toString();
    // The list starts at identTLA: codeTLA stays out of the grid and is kept apart as the key for
    // SupprimerTLA. A row of type 1 with header 7 shows "1 (Prescripteurs)" and
    // "[007000001-007999999]".
    l.colonnes << q.value(1).toString() << q.value(2).toString() << q.value(3).toString()
               << type + QStringLiteral(" (") + TLA_LibelleTypeFonctionnel(type) + u')'
               << TrancheTLA(q.value(5).toInt());
    lignes << l;
  }
  return lignes;
}

bool SupprimerTLA(ContexteApplication& ctx, const LigneTLA& ligne) {
  const auto r = ctx.dialogues.message(
      QStringLiteral("Velorand - Suppression d'un TLA"),
      QStringLiteral("Voulez-vous vraiment supprimer le TLA qui a pour numéro de série '") + ligne.colonnes.value(2) +
          QStringLiteral("' ?\r\n\r\nAttention : La plage de numérotation ") + ligne.colonnes.value(4) +
          QStringLiteral(" ne pourra pas être réutilisée."),
      Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1);
  if (r != Dialogues::Oui) return false;
  // The row stays in the table with its header. TLA_ProchaineTranche therefore still counts it,
  // which is what makes the question's statement true that the range cannot be used again.
  ctx.bases->executer(QStringLiteral("UPDATE TLA SET supprime = 1 WHERE codeTLA = ?"), {ligne.codeTLA});
  return true;
}

bool DetecterNouveauTLA(ContexteApplication& ctx) {
  const auto r = ctx.dialogues.message(QStringLiteral("Velorand - Détection d'un TLA"),
                                       QStringLiteral("Vérifiez que le TLA est bien connecté et sous tension,\r\n"
                                                      "et appuyez sur OK pour commencer la détection."),
                                       Dialogues::Icone::Information, Dialogues::Boutons::OkAnnuler);
  if (r != Dialogues::Ok) return false;
  // TLA_IdentifierNouveau shows its own messages for the refusals it decides, so its non-zero
  // codes are reduced to false here without another box.
  return TLA_IdentifierNouveau(ctx) == 0;
}

bool ChangerPlageTLA(ContexteApplication& ctx) {
  const QString titre = QStringLiteral("Velorand - Changer la plage de numérotation d'un TLA");
  // A negative count means the terminal could not be identified and a positive one that it still
  // holds invoices. The change goes on at exactly 0.
  const qint32 n = TLA_NombreFacturesStockees(ctx);
  const QString debut = QStringLiteral("Impossible de modifier la numérotation FSE de ce lecteur :\r\n");
  if (n < 0) {
    ctx.dialogues.message(titre, debut + QStringLiteral("Ce lecteur n' pas pu être vérifié suite à une erreur SESAM-Vitale."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  if (n > 0) {
    ctx.dialogues.message(titre,
                          debut + QStringLiteral("Ce lecteur contient des FSE ou des DRE.\r\n\r\n"
                                                 "Cette opération n'est possible que si le lecteur a été vidé au préalable."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  // This is a proposal computed before the question, while other workstations may still register a
  // terminal. The same maximum is read again once the terminal has taken the header.
  const qint16 entete = TLA_ProchaineTranche(ctx);
  const QString nnn = QStringLiteral("%1").arg(entete, 3, 10, QChar(u'0'));
  const auto r = ctx.dialogues.message(titre,
                                       QStringLiteral("Voulez-vous vraiment attribuer la plage de \r\nnumérotation [") +
                                           nnn + QStringLiteral("000001-") + nnn +
                                           QStringLiteral("999999] au TLA connecté ?"),
                                       Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1);
  if (r != Dialogues::Oui) return false;
  // The serial number selects the register row to replace further down, and it is taken before the
  // header is loaded.
  const QString serie = TLA_NumeroSerieConnecte(ctx);
  // A failed load has already shown its warning inside TLA_InitialiserEnteteFSE, and the register
  // has not been touched yet.
  if (!TLA_InitialiserEnteteFSE(ctx, entete)) return false;
  // The terminal now numbers from the new header: record it at once, so
  // that no workstation proposes it again.
  data::UniteDeTravail unite(*ctx.bases);
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT codeTLA, identTLA, versionLogiciel, typeFonct, nbreIdentFact FROM TLA "
                     "WHERE supprime = 0 AND numeroSerie = ?"),
      {serie});
  // Removed rows count in this maximum, as they do in TLA_ProchaineTranche; otherwise the two
  // values could differ without any other workstation being involved.
  QSqlQuery m = ctx.bases->executer(QStringLiteral("SELECT max(enteteNumeroFse) FROM TLA"));
  const int suivant = m.next() ? m.value(0).toInt() + 1 : 1;
  // With a greatest header of 12 the proposal was 13. If another workstation registered 13 during
  // the question, suivant is 14, no row is written and the box advises "014".
  if (suivant != entete) {
    ctx.dialogues.message(titre,
                          QStringLiteral("La plage de numérotation a été attribuée à un autre TLA entre-temps.\r\n"
                                         "Il est conseillé d'utiliser la valeur : ") +
                              QStringLiteral("%1").arg(suivant, 3, 10, QChar(u'0')),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  if (q.next()) {
    // Flagging the old row and adding a new one keeps the former header in the table, so it still
    // counts in the maximum. An update in place would lose the trace of the old range.
    ctx.bases->executer(QStringLiteral("UPDATE TLA SET supprime = 1 WHERE codeTLA = ?"), {q.value(0)});
    ctx.bases->executer(QStringLiteral("INSERT INTO TLA (identTLA, versionLogiciel, numeroSerie, typeFonct, "
                                       "enteteNumeroFse, nbreIdentFact) VALUES (?, ?, ?, ?, ?, ?)"),
                        {q.value(1), q.value(2), serie, q.value(3), suivant, q.value(4)});
  }
  // The flag and the new row become permanent together here; the returns above leave the unit
  // without this call.
  unite.valider();
  return true;
}

void EffacerDonneesTLA(ContexteApplication& ctx, int index) {
  static const char* const effaces[] = {
      "toutes les FSE et DRE créées sur le TLA",
      "toutes les FSE et DRE créées sur le poste de travail et chargées sur le TLA",
      "toutes les données bénéficiaires mémorisées en visite"};
  static const char* const sortes[] = {"TLA", "PDT", "BEN"};
  // The two arrays are read at index - 1, so a value outside 1 to 3 must stop here.
  if (index < 1 || index > 3) return;
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT nomps, prenomps, noidentfac, cleidentfac FROM praticien WHERE IdPS = ?"),
      {ctx.cartes.praticien.idpscourant});
  // Without a praticien row there is no invoicing number to erase for, so the function ends before
  // its question.
  if (!q.next()) return;
  // The library receives the invoicing number and its key joined as one text, with no separator.
  const QString identification = q.value(2).toString() + q.value(3).toString();
  const QString nom = q.value(0).toString() + u' ' + q.value(1).toString() + QStringLiteral(" (") + identification + u')';
  const auto r = ctx.dialogues.message(
      QStringLiteral("Velorand - Effacement des données TLA"),
      QStringLiteral("ATTENTION : cette fonction ne doit pas être utlisée sans l'accord du Support Technique "
                     "Velorand...\r\n\r\nVoulez-vous vraiment supprimer ") +
          QString::fromUtf8(effaces[index - 1]) + QStringLiteral("\r\n par le praticien ") + nom + QStringLiteral(" ?"),
      Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1);
  if (r != Dialogues::Oui) return;
  // The position of sortes matches that of effaces: index 2 names the workstation invoices in the
  // question and sends "PDT" to the library.
  const QString sorte = QString::fromLatin1(sortes[index - 1]);
  const int code = ctx.orvosv32.ORVOSV_TLA_EffacerTLA(ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale,
                                                      ctx.cartes.codeporteur, identification, sorte);
  // An erase leaves nothing on the terminal: the log keeps who asked it.
  EcrireJournal(ctx, QStringLiteral("Effacement des données TLA (%1) par le praticien %2 : code %3")
                         .arg(sorte, nom)
                         .arg(code));
  GestionErreurSV(ctx, code, true);
}

// Compares the keys typed so far with the start of the word. A key that breaks the match clears
// the whole entry and is not kept as a new first letter: after two right keys and a wrong third,
// typing starts again from the first. The comparison is case-sensitive.
bool CodeEffacement(QString& saisie, QChar touche) {
  static const QString mot = QStringLiteral("pivolune");
  saisie += touche;
  if (!mot.startsWith(saisie)) {
    saisie.clear();
    return false;
  }
  if (saisie == mot) {
    // Clearing on completion lets the word be typed again later, each time giving one true.
    saisie.clear();
    return true;
  }
  return false;
}

}  // namespace velorand::tla
