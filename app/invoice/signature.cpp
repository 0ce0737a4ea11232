/*
 * Turns the unsigned groups of a stored invoice into signed ones, and a pre-signed group into a
 * secured one. Both ways run alike: read the rows, feed them to the service library in its order
 * of calls, fetch the output groups, check their type and the length of their grouping criterion,
 * and only then write. The signing statements are built once per base and shared by every signing.
 * An invoice of kind 3 also gets a linked copy, made by Stockage inside the same unit of work and
 * holding the second output group.
 */
#include "invoice/signature.h"

#include "common/contexte.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "common/profil.h"
#include "common/texte_ansi.h"

#include <QSqlQuery>

#include <array>

namespace velorand::invoice {
namespace {

constexpr int RetourFSENonSecurisee = 58128;  // the DRE is unsecured (old reader): still signed

QString TexteCRLTropLong(const QString& objet) {
  return QStringLiteral(
             "ERREUR SYSTEME : Le Critère de Regroupement par Lots (CRL) renvoyé par les API Sesam-Vitale fait plus "
             "de 71 caractères. Impossible de signer %1. Contactez le support technique Velorand.")
      .arg(objet);
}

// The text the library wrote into an output buffer: up to its NUL, blanks
// removed at both ends.
QByteArray TexteSortie(const QByteArray& buffer) {
  // Without a NUL the whole buffer counts as text. For example, two blanks, "AB", a blank, a NUL
  // and leftover bytes give "AB". Other white space than the blank is kept.
  QByteArray texte = buffer.left(buffer.indexOf('\0') < 0 ? buffer.size() : buffer.indexOf('\0'));
  while (!texte.isEmpty() && texte.front() == ' ') texte.remove(0, 1);
  while (!texte.isEmpty() && texte.back() == ' ') texte.chop(1);
  return texte;
}

// The lot grouping criterion: field 0 of an output group.
QString CRL(const QByteArray& texte) {
  // An output without any field gives an empty criterion instead of reading champ[0].
  const SSVbloc g = DecoupeBufferSSV(texte);
  return g.nbchamps > 0 ? depuisAnsi(g.champ[0]) : QString();
}

bool Parmi(int valeur, std::initializer_list<int> valeurs) {
  for (int v : valeurs)
    if (v == valeur) return true;
  return false;
}

// A check failed after the service call: the box to show once nothing is open.
struct Refus {
  QString titre, texte;
  Dialogues::Icone icone;
};

// The statements of a signing on each base: made once, the save signs at
// every save.
struct TextesSignature {
  // lecture reads the header with its unsigned groups; supprimer, ajout and marquer are the three
  // writes, and une joins them into a single statement.
  QString lecture, supprimer, ajout, marquer, une;
};
const TextesSignature& Textes(BaseStockage base) {
  // The lambda runs at the first call only; later calls share its result. Index 0 is the stockage
  // base and 1 the brouillon base, and the return below uses the same rule.
  static const std::array<TextesSignature, 2> textes = [] {
    std::array<TextesSignature, 2> t;
    for (const BaseStockage b : {BaseStockage::Stockage, BaseStockage::Brouillon}) {
      const QString des = NomBase(b) + QStringLiteral("_DES");
      const QString fse = NomBase(b) + QStringLiteral("_FSE");
      TextesSignature& x = t[b == BaseStockage::Brouillon ? 1 : 0];
      // The test on SFSE_SIGNEE stands in the join, not in the WHERE, so a header without unsigned
      // groups still gives one row, with a null group. The header columns repeat on each row.
      x.lecture = QStringLiteral("SELECT d.SDES_TYPE_FSE, d.SDES_TYPE_FACTURE, g.SFSE_SSVBLOC FROM %1 d "
                                 "LEFT JOIN %2 g ON g.SFSE_CODE_STOCK = d.SDES_CODE AND g.SFSE_SIGNEE = 0 "
                                 "WHERE d.SDES_CODE = ? ORDER BY g.SFSE_CODE")
                      .arg(des, fse);
      // Only signed rows go. The unsigned ones stay, so an invoice can be signed again from them.
      x.supprimer = QStringLiteral("DELETE FROM %1 WHERE SFSE_SIGNEE <> 0 AND SFSE_CODE_STOCK = ?").arg(fse);
      x.ajout = QStringLiteral("INSERT INTO %1 (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, -1, ?)").arg(fse);
      x.marquer = QStringLiteral("UPDATE %1 SET SDES_FSE_SIGNEE = -1, SDES_REGROUP_LOT = ?, "
                                 "SDES_EMPLACEMENT_FACTURE = ? WHERE SDES_CODE = ?")
                      .arg(des);
      // PostgreSQL runs each writing part of a WITH to its end, and all of them see the rows as
      // they were before the statement. The delete therefore cannot remove the signed row that the
      // insert beside it adds.
      x.une = QStringLiteral("WITH supprimes AS (%1), ajoute AS (%2) %3").arg(x.supprimer, x.ajout, x.marquer);
    }
    return t;
  }();
  return textes[base == BaseStockage::Brouillon ? 1 : 0];
}

}  // namespace

QString EmplacementFacture(const QString& typefse) {
  return typefse == QLatin1String("T") ? QStringLiteral("TLA") : QStringLiteral("PDT");
}

// Letters are compared exactly and untrimmed: "E" gives 3, while "e", "I" or an empty text falls
// through to 0.
int ModeSecurisation(const QString& t) {
  if (t == QLatin1String("S")) return 1;
  if (t == QLatin1String("T")) return 2;
  if (t == QLatin1String("E")) return 3;
  if (t == QLatin1String("D")) return 4;
  if (t == QLatin1String("G")) return 5;
  return 0;
}

// Introuvable comes back only when the header or its unsigned groups are missing; later refusals
// give Echec after their message. An Erreur raised by the first read is not caught here and goes
// to the caller, while one raised by the final writes becomes a box.
ResultatSignature SignerFSEStockee(ContexteApplication& ctx, BaseStockage base, qint32 numero,
                                   const SaisieTexte& saisie, const Stockage::Ecrit* ecrit) {
  data::BasesDonnees& bd = *ctx.bases;
  const QString des = NomBase(base) + QStringLiteral("_DES");
  const QString fse = NomBase(base) + QStringLiteral("_FSE");
  // The header's two columns the signing goes by.
  struct Entete {
    QString typeFse;
    QString typeFacture;
  };
  // Reads the header alone, for use after the forced values have been written; the groups have
  // gone to the library by then.
  auto entete = [&]() -> std::optional<Entete> {
    QSqlQuery q = bd.executer(
        QStringLiteral("SELECT SDES_TYPE_FSE, SDES_TYPE_FACTURE FROM %1 WHERE SDES_CODE = ?").arg(des), {numero});
    if (!q.next()) return std::nullopt;
    return Entete{q.value(0).toString(), q.value(1).toString()};
  };
  // Gives the unsigned groups of any number in this base; it serves to check that the DRE copy
  // really received some.
  auto groupesNonSignes = [&](qint32 n) {
    QList<QByteArray> textes;
    QSqlQuery q = bd.executer(
        QStringLiteral("SELECT SFSE_SSVBLOC FROM %1 WHERE SFSE_SIGNEE = 0 AND SFSE_CODE_STOCK = ? ORDER BY SFSE_CODE")
            .arg(fse),
        {n});
    while (q.next()) textes << versAnsi(q.value(0).toString());
    return textes;
  };

  // The header and its unsigned groups in one read (a round trip on a server).
  std::optional<Entete> tete;
  QList<QByteArray> groupes;
  // A draft is read from its base even if ecrit is given, because Stockage keeps written texts
  // only for the stockage base.
  if (ecrit && base == BaseStockage::Stockage) {
    // Just written by a committed unit: the same bytes a read would give.
    tete = Entete{ecrit->typefse, ecrit->typefacture};
    groupes = ecrit->groupes;
  } else {
    QSqlQuery q = bd.executer(Textes(base).lecture, {numero});
    while (q.next()) {
      // The header is taken from the first row; the following rows only bring further groups.
      if (!tete) tete = Entete{q.value(0).toString(), q.value(1).toString()};
      const QVariant g = q.value(2);
      if (!g.isNull()) groupes << versAnsi(g.toString());
    }
  }
  // Covers both a missing header and a header whose joined group was null. Nothing has been sent
  // to the library at this point.
  if (!tete || groupes.isEmpty()) {
    ctx.dialogues.message(QStringLiteral("Signature d'une FSE"),
                          QStringLiteral("La FSE N° %1 n'a pas été stockée. Cette FSE ne peut pas être signée. Il est "
                                         "conseillé de la supprimer.")
                              .arg(numero),
                          Dialogues::Icone::Exclamation);
    return ResultatSignature::Introuvable;
  }

  BibliothequeSV& sv = ctx.orvosv32;
  // The library takes the groups between ORVOSV_CommencerFSE and ORVOSV_TerminerFSE, one call per
  // group and in SFSE_CODE order. A failure in this sequence returns before any signed row is
  // written.
  if (GestionErreurSV(ctx, sv.ORVOSV_CommencerFSE(), true) != 0) return ResultatSignature::Echec;
  for (const QByteArray& texte : groupes)
    if (GestionErreurSV(ctx, sv.ORVOSV_CompleterFSE(texte, static_cast<int>(texte.size())), true) != 0)
      return ResultatSignature::Echec;

  // The forced letter and kind must be settled before ORVOSV_TerminerFSE, which receives both.
  // They are written at once, ahead of the final unit and not in it. A cancelled or empty answer
  // leaves the column as it is.
  if (saisie && LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "forcage_type", 0) != 0) {
    const QString type = tete->typeFse;
    if (const auto r = saisie(QStringLiteral("FORCAGE : entrez SDES_TYPE_FSE\r\n(S)ans vitale, (T)LA, (E)lectronique, "
                                             "(D)ésynchronisée, dé(G)radée, (I)ris \r\n[Défaut : ") +
                              type + QStringLiteral("]"));
        r && !r->isEmpty())
      bd.executer(QStringLiteral("UPDATE %1 SET SDES_TYPE_FSE = ? WHERE SDES_CODE = ?").arg(des), {r->toUpper(), numero});
    const QString facture = tete->typeFacture;
    if (const auto r = saisie(QStringLiteral("FORCAGE : entrez SDES_TYPE_FACTURE\r\n1=FSE, 2=DRE, 3=FSE+DRE\r\n"
                                             "[Défaut : ") +
                              facture + QStringLiteral("]"));
        r && !r->isEmpty())
      bd.executer(QStringLiteral("UPDATE %1 SET SDES_TYPE_FACTURE = ? WHERE SDES_CODE = ?").arg(des), {*r, numero});
    // Read back so that the signing goes by what the columns now hold, not by what was typed.
    tete = entete();
    if (!tete) return ResultatSignature::Echec;
  }

  const QString typefse = tete->typeFse;
  // Stockage pads this column to one character, so an empty kind is stored as a blank. Trimmed, it
  // is empty again and toInt gives 0.
  const QString typefacture = tete->typeFacture.trimmed();
  const int genre = typefacture.toInt();
  const int code = sv.ORVOSV_TerminerFSE(ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale, ctx.cartes.codeporteur,
                                         genre, ModeSecurisation(typefse));
  // This code is still reported, but the result of the report is ignored and the signing goes on.
  // For any other code, a non-zero result ends it.
  if (code == RetourFSENonSecurisee)
    GestionErreurSV(ctx, code, true);
  else if (GestionErreurSV(ctx, code, true) != 0)
    return ResultatSignature::Echec;

  // Every output group is fetched and checked before anything is written.
  QByteArray buffer;
  // Output group 0 is the signed invoice. Its type is the return value, its text goes into buffer.
  const int type0 = RecupererTexte(sv, 0, tailles::Groupes, buffer);
  if (!Parmi(type0, {150, 151, 152, 160, 161, 162})) {
    ctx.dialogues.message(QStringLiteral("Erreur RecupStruct"),
                          QStringLiteral("Structure récupérée différente de 150, 151, 152, 160, 161 ou 162 dans "
                                         "SignerFSEStockee()"),
                          Dialogues::Icone::Critique);
    return ResultatSignature::Echec;
  }
  // Taken out now, because the fetch of the second group reuses buffer.
  const QByteArray signe = TexteSortie(buffer);
  const QString crl = CRL(signe);
  // Kind 3 asks for an FSE and a DRE, so the library must give a second output group, and only
  // types 160 to 162 are accepted for it.
  const bool avecDRE = typefacture == QLatin1String("3");
  QByteArray signeDRE;
  QString crlDRE;
  if (avecDRE) {
    const int type1 = RecupererTexte(sv, 1, tailles::Groupes, buffer);
    if (!Parmi(type1, {160, 161, 162})) {
      ctx.dialogues.message(QStringLiteral("Erreur RecupStruct"),
                            QStringLiteral("Structure récupérée différente de 160, 161 ou 162 dans SignerFSEStockee()"),
                            Dialogues::Icone::Critique);
      return ResultatSignature::Echec;
    }
    signeDRE = TexteSortie(buffer);
    crlDRE = CRL(signeDRE);
  }
  // The DRE's criterion too: the column holds 71 characters, a longer one
  // would be cut and put the invoice in the wrong lot.
  for (const QString& c : {crl, crlDRE})
    if (c.size() > LongueurMaximumCRL) {
      // 71 characters pass and 72 are refused. When the loop reaches the DRE's criterion, that of
      // the FSE has already passed, so a text that is too long cannot equal it and the message
      // names the right one.
      ctx.dialogues.message(QStringLiteral("Velorand - SignerFSEStockee"),
                            TexteCRLTropLong(c == crl ? QStringLiteral("la FSE") : QStringLiteral("la DRE")),
                            Dialogues::Icone::Critique);
      return ResultatSignature::Echec;
    }

  const TextesSignature& textes = Textes(base);
  const QString& supprimer = textes.supprimer;
  const QString& ajout = textes.ajout;
  const QString& marquer = textes.marquer;
  // The single statement is for a signing that stands alone. Within a caller's open unit a lost
  // connection would take the earlier writes with it, so making only this statement again would
  // not be enough. A DRE needs a new number first, hence several statements.
  if (!avecDRE && bd.moteur() == data::Moteur::PostgreSQL && !bd.transactionOuverte()) {
    // On a server the three writes go as one statement, atomic by itself:
    // one round trip instead of five. It leaves the same rows whether or not
    // an earlier run of it was done, so a run cut by a lost connection is
    // made again once on the new one.
    const QString& une = textes.une;
    // In the order of the marks in the joined text: one value for the delete, two for the insert,
    // three for the update.
    const QVariantList valeurs{numero, numero, depuisAnsi(signe), crl.toUpper(), EmplacementFacture(typefse), numero};
    try {
      // The inner try makes one more attempt. If that one fails too, its error leaves the handler
      // and reaches the outer catch.
      try {
        bd.executer(une, valeurs);
      } catch (const data::ConnexionPerdue&) {
        bd.executer(une, valeurs);
      }
    } catch (const Erreur& e) {
      AfficheErreur(ctx, QStringLiteral("Erreur dans la fonction SignerFSEStockee"), e);
      return ResultatSignature::Echec;
    }
    return ResultatSignature::Signee;
  }

  std::optional<Refus> refus;
  try {
    bd.enTransaction(
        [&] {
          // Cleared at each start of the work, so that a refusal from an earlier run cannot be
          // shown for a later failure.
          refus.reset();
          bd.executer(supprimer, {numero});
          bd.executerPreparee(ajout, {numero, depuisAnsi(signe)});
          // Must come before the copy: DupliquerStockage copies SDES_FSE_SIGNEE and
          // SDES_EMPLACEMENT_FACTURE, and that is how the DRE's header gets its signed flag and
          // place. Its copied criterion is replaced further down.
          bd.executer(marquer, {crl.toUpper(), EmplacementFacture(typefse), numero});
          if (!avecDRE) return;
          Stockage stockage(bd, ctx.dialogues);
          // Only unsigned groups are copied, so the FSE's signed group just inserted does not end
          // up under the DRE. A unit being open, the copy joins it and its errors come out here.
          const qint32 dre = stockage.DupliquerStockage(numero, true, false);
          QSqlQuery copie = bd.executer(QStringLiteral("SELECT 1 FROM %1 WHERE SDES_CODE = ?").arg(des), {dre});
          if (!copie.next() || groupesNonSignes(dre).isEmpty()) {
            refus = Refus{QStringLiteral("Signature d'une DRE"),
                          QStringLiteral("La DRE N° %1 n'a pas été stockée. Cette DRE ne peut pas être signée. Il est "
                                         "conseillé de la supprimer.")
                              .arg(dre),
                          Dialogues::Icone::Exclamation};
            // The throw makes the whole unit roll back, FSE included. The catch then finds refus
            // filled and shows that text instead of the general error.
            throw Erreur(data::numeros::ErreurMoteur, refus->texte);
          }
          // If invoice 500 gets copy 501, row 501 becomes kind 2 with FSE link 500, and row 500
          // becomes kind 1 with DRE link 501. Each side's other link is set to 0.
          bd.executer(QStringLiteral("UPDATE %1 SET SDES_TYPE_FACTURE = '2', SDES_REGROUP_LOT = ?, "
                                     "SDES_NO_FSE_ASSOCIEE = ?, SDES_NO_DRE_ASSOCIEE = 0 WHERE SDES_CODE = ?")
                          .arg(des),
                      {crlDRE.toUpper(), numero, dre});
          // With its kind now 1, signing this invoice again produces no second DRE.
          bd.executer(QStringLiteral("UPDATE %1 SET SDES_TYPE_FACTURE = '1', SDES_NO_FSE_ASSOCIEE = 0, "
                                     "SDES_NO_DRE_ASSOCIEE = ? WHERE SDES_CODE = ?")
                          .arg(des),
                      {dre, numero});
          bd.executerPreparee(ajout, {dre, depuisAnsi(signeDRE)});
        },
        {base == BaseStockage::Stockage ? QStringLiteral("facturation") : QStringLiteral("brouillon")});
  } catch (const Erreur& e) {
    // Rolled back: the earlier signed rows are back, the flags unchanged.
    if (refus)
      ctx.dialogues.message(refus->titre, refus->texte, refus->icone);
    else
      AfficheErreur(ctx, QStringLiteral("Erreur dans la fonction SignerFSEStockee"), e);
    return ResultatSignature::Echec;
  }
  return ResultatSignature::Signee;
}

// Returns true only once the final unit is done. Every false comes after a message box or a
// library call reported through GestionErreurSV.
bool SecuriserFactureStockee(ContexteApplication& ctx, BaseStockage base, qint32 numero) {
  data::BasesDonnees& bd = *ctx.bases;
  const QString des = NomBase(base) + QStringLiteral("_DES");
  const QString fse = NomBase(base) + QStringLiteral("_FSE");
  // Returns false so that a refusal can show its box and leave the function in one statement.
  auto boite = [&](const QString& texte) {
    ctx.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Critique);
    return false;
  };

  QSqlQuery praticien = bd.executer(QStringLiteral("SELECT noidentfac, cleidentfac FROM praticien WHERE IdPS = ?"),
                                    {ctx.cartes.praticien.idpscourant});
  if (!praticien.next())
    return boite(QStringLiteral("Fonction SecuriserFactureStockee: enregistrement praticien courant non trouvé"));
  // The number and its key are joined as text: "1234" and "5" give "12345".
  const QString facturation = praticien.value(0).toString() + praticien.value(1).toString();

  QSqlQuery tete = bd.executer(QStringLiteral("SELECT 1 FROM %1 WHERE SDES_CODE = ?").arg(des), {numero});
  QSqlQuery signes = bd.executer(
      QStringLiteral("SELECT SFSE_CODE, SFSE_SSVBLOC FROM %1 WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE <> 0 "
                     "ORDER BY SFSE_CODE")
          .arg(fse),
      {numero});
  // signes.next() also places the query on the first signed row, which the two reads below rely
  // on.
  if (!tete.next() || !signes.next())
    return boite(QStringLiteral(
        "Fonction SecuriserFactureStockee: Impossible de trouver la facture à sécuriser dans le stockage"));
  // The key is kept so that the final delete removes this one row, leaving any other signed row of
  // the invoice.
  const QVariant codeSigne = signes.value(0);
  const QByteArray texteSigne = versAnsi(signes.value(1).toString());

  BibliothequeSV& sv = ctx.orvosv32;
  // The input zone is opened, filled with the one signed group and then secured, in that order. A
  // reported failure stops before anything is written.
  if (GestionErreurSV(ctx, sv.ORVOSV_TLA_CommencerZoneEntree(), true) != 0) return false;
  GroupeSV groupe;
  groupe.Buffer(texteSigne);
  // Checked before the group is handed over; a group of another type never reaches the library.
  if (!Parmi(groupe.TypeDeGroupe(), {151, 154, 161, 164}))
    return boite(QStringLiteral("Fonction SecuriserFactureStockee: structure récupérée différente de 151, 154, 161 ou 164"));
  if (GestionErreurSV(ctx, sv.ORVOSV_TLA_CompleterZoneEntree(groupe.Buffer(), groupe.Taillebuffer()), true) != 0)
    return false;
  // The library wants text, so the character code becomes a string of one character.
  const QString situation(QChar(static_cast<ushort>(ctx.cartes.cps.situec)));
  if (GestionErreurSV(ctx,
                      sv.ORVOSV_TLA_SecuriserFacture(ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale,
                                                     ctx.cartes.codeporteur, situation, facturation),
                      true) != 0)
    return false;
  QByteArray buffer;
  const int type = RecupererTexte(sv, 0, tailles::Configuration, buffer);
  // The secured group comes back as 150 or 160, a narrower set than the signing accepts.
  if (type != 150 && type != 160) {
    ctx.dialogues.message(QStringLiteral("Erreur RecupStruct"),
                          QStringLiteral("Structure récupérée différente de 150 ou 160 dans SecuriserFactureStockee()"),
                          Dialogues::Icone::Critique);
    return false;
  }
  const QByteArray secure = TexteSortie(buffer);
  const QString crl = CRL(secure);
  // As at signing: a criterion the column cannot hold whole is refused.
  if (crl.size() > LongueurMaximumCRL) {
    ctx.dialogues.message(QStringLiteral("Velorand - SecuriserFactureStockee"), TexteCRLTropLong(QStringLiteral("la FSE")),
                          Dialogues::Icone::Critique);
    return false;
  }

  try {
    bd.enTransaction(
        [&] {
          // Delete, header update and insert stand or fall together; a failure leaves the
          // pre-signed group and the old letter in place.
          bd.executer(QStringLiteral("DELETE FROM %1 WHERE SFSE_CODE = ?").arg(fse), {codeSigne});
          // The signed flag and the place are left alone. From here on ModeSecurisation gives 3
          // for this invoice.
          bd.executer(QStringLiteral("UPDATE %1 SET SDES_TYPE_FSE = 'E', SDES_REGROUP_LOT = ? WHERE SDES_CODE = ?").arg(des),
                      {crl.toUpper(), numero});
          bd.executer(
              QStringLiteral("INSERT INTO %1 (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) VALUES (?, -1, ?)").arg(fse),
              {numero, depuisAnsi(secure)});
        },
        {base == BaseStockage::Stockage ? QStringLiteral("facturation") : QStringLiteral("brouillon")});
  } catch (const Erreur& e) {
    AfficheErreur(ctx, QStringLiteral("Erreur dans la fonction SecuriserFactureStockee"), e);
    return false;
  }
  return true;
}

}  // namespace velorand::invoice
