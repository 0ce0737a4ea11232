/*
 * Creates a DRE that rectifies or cancels a stored one, by copying it under a new number and
 * signing the copy. The dialogue first settles which DRE and which operation, then checks the
 * stored groups and the convention of each complementary group. A rectification also passes
 * through its window, which works on a second set of groups. Nothing is stored before the last
 * confirmation; duplication, header reset and marked groups then go into one transaction, and the
 * signature comes after it. The callbacks in services are optional, and without saisie the
 * function ends at the first question.
 */
#include "invoice/dre/creation_dre.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/dialogues.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "invoice/signature.h"
#include "invoice/stockage.h"
#include "invoice/textes_facture.h"
#include "rules/complementaires/conventions.h"
#include "rules/complementaires/contrats.h"
#include "rules/complementaires/recherche_conventions.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <cmath>

namespace velorand::invoice::dre {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Pads with zeros to nine digits, 1234 giving "000001234"; a longer number is not cut.
QString Neuf(qint64 n) { return QString::number(n).rightJustified(9, u'0'); }

// The header of the copy: the state of a new, untransmitted invoice.
void ReinitialiserEntete(data::BasesDonnees& b, qint32 code, bool desynchronise) {
  QString sql = QStringLiteral(
      "UPDATE stockage_DES SET SDES_FSE_SIGNEE = 0, SDES_REGROUP_LOT = '', SDES_NO_LOT = 0, SDES_TRANS_EN_COURS = 0, "
      "SDES_TRANS_DEMANDEE = 0, SDES_DATE_DEMANDE = NULL, SDES_TRANSMISE = 0, SDES_DATE_TRANS = NULL, SDES_ARL = 0, "
      "SDES_DATE_ARL = NULL, SDES_ACCEPTEE = 0, SDES_ANNULEE = 0, SDES_ANCIEN_NO_LOT = NULL, SDES_NO_FSE_ASSOCIEE = 0, "
      "SDES_NO_DRE_ASSOCIEE = 0, SDES_NO_FACTURE_ASSOCIEE = 0");
  // The values must follow the order of the question marks: the optional "D" of SDES_TYPE_FSE
  // first, the invoice code last.
  QVariantList v;
  if (desynchronise) {
    sql += QStringLiteral(", SDES_TYPE_FSE = ?");
    v << QStringLiteral("D");
  }
  v << code;
  b.executer(sql + QStringLiteral(" WHERE SDES_CODE = ?"), v);
}

}  // namespace

qint32 NumeroDRESaisi(const QString& reponse) {
  const double v = std::trunc(NombreEnTete(reponse));
  // The range is tested on the double because converting a value that does not fit qint32 is
  // undefined. 0 is the answer for an unusable entry, and the caller tests for it.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(NumeroFactureMaximum)) return 0;
  return static_cast<qint32>(v);
}

// Fills the list in stored order and tells whether every group could be read. An unreadable group
// is still added, and an empty list returns true, so the caller must also check that the groups it
// needs are there.
bool LireGroupesNonSignes(ContexteApplication& ctx, qint32 numero, std::vector<SSVbloc>& groupes) {
  groupes.clear();
  QSqlQuery q = ctx.bases->executer(
      QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE = 0 ORDER BY SFSE_CODE"),
      {numero});
  bool lisibles = true;
  while (q.next()) {
    const QByteArray texte = versAnsi(NZChaine(q.value(0)).trimmed());
    const SSVbloc g = DecoupeBufferSSV(texte);
    // Two signs of a bad group: no positive type after the split, or no "<#F>" separator in the
    // raw text.
    if (g.typegroupe <= 0 || !texte.contains("<#F>")) lisibles = false;
    groupes.push_back(g);
  }
  return lisibles;
}

// Only groups 1321 and 1110 are touched. It runs on the copy's groups after duplication, since a
// rectification writes the new number into them.
void MarquerCopie(std::vector<SSVbloc>& groupes, bool rectification, qint32 reference, qint32 nouveau) {
  for (SSVbloc& g : groupes) {
    if (g.typegroupe == 1321) {
      // The field is 16 characters wide in both cases: a rectification puts the nine-digit
      // reference and seven blanks, a cancellation leaves it all blank.
      DefinirChampDRE(g, 4, rectification ? Neuf(reference) + QString(7, u' ') : QString(16, u' '));
      // Keeps the first three characters and sets the one after them: "0011" becomes "001A" for a
      // rectification and "0012" for a cancellation.
      DefinirChampDRE(g, 5, ChampDRE(g, 5).left(3) + (rectification ? QStringLiteral("A") : QStringLiteral("2")));
    } else if (g.typegroupe == 1110 && rectification) {
      DefinirChampDRE(g, 1, Neuf(nouveau));
    }
  }
}

void CreerDRERectificationAnnulation(ContexteApplication& ctx, const ServicesDRE& services) {
  Dialogues& d = ctx.dialogues;
  data::BasesDonnees& b = *ctx.bases;
  auto avertir = [&](const QString& texte) { d.message(kTitre, texte, Dialogues::Icone::Exclamation); };

  QString noidentfac;
  {
    // Read once before the loop, to compare with the creator of each DRE entered. With no row it
    // stays empty.
    QSqlQuery q = b.executer(QStringLiteral("SELECT noidentfac FROM praticien WHERE idps = ?"),
                             {ctx.cartes.praticien.idpscourant});
    if (q.next()) noidentfac = NZChaine(q.value(0));
  }
  if (d.message(kTitre,
                N("ATTENTION : l'accès à cette fonction va effacer la facture en cours de saisie...") + kCRLF +
                    N("Etes-vous sûr de vouloir continuer ?"),
                Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  // The sheet is cleared as soon as the user agrees, before any number is asked. Giving up later
  // does not bring it back.
  if (services.initialiserFeuille) services.initialiserFeuille();

  // A DRE not found, of the wrong type or not transmitted, or a wrong letter, starts the questions
  // again. An abandoned question, an unusable number or a failed check on the groups or convention
  // leaves the function.
  for (;;) {
    const std::optional<QString> reponse =
        services.saisie ? services.saisie(N("Indiquez le numéro de DRE que vous souhaitez Rectifier ou Annuler :"))
                        : std::nullopt;
    if (!reponse || reponse->isEmpty()) return;
    const qint32 numero = NumeroDRESaisi(*reponse);
    if (numero == 0) {
      avertir(N("ERREUR : Le numéro de DRE indiqué est incorrect..."));
      return;
    }
    const QString affiche = QString::number(numero);
    QSqlQuery q = b.executer(QStringLiteral("SELECT SDES_TYPE_FACTURE, SDES_TRANSMISE, SDES_IDENT_PS, SDES_NOM_PRAT, "
                                            "SDES_NO_FSE_ASSOCIEE FROM stockage_DES WHERE SDES_CODE = ?"),
                             {numero});
    if (!q.next()) {
      avertir(N("ERREUR : La DRE numéro ") + affiche + N(" n'a pas été trouvée."));
      continue;
    }
    const QString typefacture = NZChaine(q.value(0)).trimmed();
    const bool transmise = NZEntier(q.value(1)) != 0;
    const QString identps = NZChaine(q.value(2));
    const QString nomprat = NZChaine(q.value(3));
    const qint32 fseassociee = NZEntier(q.value(4));
    q.finish();
    // A rectification refers to the associated number when there is one, otherwise to the DRE
    // itself: number 500 associated with 420 gives 420.
    const qint32 reference = fseassociee != 0 ? fseassociee : numero;

    bool desynchronise = false;
    if (identps.trimmed() != noidentfac.trimmed()) {
      if (d.message(kTitre,
                    N("ATTENTION : Cette DRE a été créée par le praticien ") + identps + N(" (") + nomprat + N(")") +
                        kCRLF + kCRLF +
                        N("Voulez-vous créer la DRE d'annulation ou de rectification en mode désynchronisé ?"),
                    Dialogues::Icone::Exclamation, Dialogues::Boutons::OuiNon, 0) != Dialogues::Oui)
        return;
      // Only the copy's header is affected: ReinitialiserEntete then stores type "D".
      desynchronise = true;
    }
    if (typefacture != QLatin1String("2")) {
      avertir(N("ERREUR : La facture numéro ") + affiche + N(" n'est pas une DRE."));
      continue;
    }
    // A non-zero DRE_RA_NE in the local settings file lifts the requirement that the DRE has been
    // transmitted.
    if (!transmise && LireEntier(ctx.fichierinilocal, "FORCAGE_DEBUG", "DRE_RA_NE", 0) == 0) {
      avertir(N("ERREUR : La DRE numéro ") + affiche + N(" n'a pas été transmise."));
      continue;
    }
    const std::optional<QString> lettre =
        services.saisie ? services.saisie(N("Voulez-vous (R)ectifier ou (A)nnuler cette DRE ?")) : std::nullopt;
    if (!lettre || lettre->isEmpty()) return;
    const QString operation = lettre->toUpper();
    if (operation != QLatin1String("R") && operation != QLatin1String("A")) {
      avertir(N("ERREUR : Vous devez saisir R pour rectifier ou A pour annuler."));
      continue;
    }
    const bool rectification = operation == QLatin1String("R");

    CopieDRE copie;
    copie.numero = numero;
    const bool lisibles = LireGroupesNonSignes(ctx, numero, copie.origine);
    const bool avec1910 = std::any_of(copie.origine.begin(), copie.origine.end(),
                                      [](const SSVbloc& g) { return g.typegroupe == 1910; });
    // A list without group 1910 is refused even when every group reads well; this also catches an
    // empty list.
    if (!lisibles || !avec1910) {
      avertir(N("Erreur de mise à jour de la structure 1910 de la DRE..."));
      return;
    }
    // origine stays as read and serves the convention check below; groupes is the set that will be
    // marked and stored.
    copie.groupes = copie.origine;

    qint32 numeroconvention = 0;
    for (const SSVbloc& g : copie.origine) {
      if (g.typegroupe != 1321) continue;
      const QString amc = ChampDRE(g, 2);
      // The search key drops a leading "00": "0012345678" is looked up as "12345678". The messages
      // keep the full number.
      const QString cle = amc.startsWith(QLatin1String("00")) ? amc.mid(2) : amc;
      QString contrat;
      const bool trouvee = rules::complementaires::RechercherConventionsAMC(
          ctx, cle, rules::complementaires::SpecialiteCourante(ctx.cartes.cps), contrat, numeroconvention);
      const std::optional<rules::complementaires::Convention> c =
          trouvee && numeroconvention != 0 ? rules::complementaires::LireConvention(b, numeroconvention) : std::nullopt;
      if (!c) {
        avertir(N("ERREUR : La convention PS-AMC n'a pas été trouvée, génération d'une DRE d'annulation ou de "
                  "rectification impossible."));
        return;
      }
      // Each operation has its own permission in the convention. Only "N" refuses, so an empty
      // setting allows it.
      const QString permis = (rectification ? c->dremodif : c->dreannul).trimmed().toUpper();
      if (permis == QLatin1String("N")) {
        avertir(N("ERREUR : La convention PS-AMC de l'organisme complémentaire '") + amc + N("'") + kCRLF +
                (rectification ? N(" n'autorise pas la création d'une DRE de rectification.")
                               : N(" n'autorise pas la création d'une DRE d'annulation.")));
        return;
      }
    }

    // A cancellation skips the window and keeps the groups as they were read, apart from the marks
    // set below.
    if (rectification) {
      ControleurDRErectification fenetre(d, copie);
      fenetre.Afficher();
      if (services.fenetre) services.fenetre(fenetre);
      // A window that did not end by its save counts as cancelled.
      if (!fenetre.terminee() || fenetre.abandonnee()) return;
    }
    const QString question = rectification ? N("Confirmez-vous la création d'une DRE de rectification de la DRE numéro ")
                                           : N("Confirmez-vous la création d'une DRE d'annulation de la DRE numéro ");
    if (d.message(kTitre, question + *reponse + N(" ?"), Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) !=
        Dialogues::Oui)
      return;

    // The copy, its reset header and its marked groups in one unit of work.
    Stockage stockage(b, d, [&ctx](const QString& ligne) { EcrireJournal(ctx, ligne); });
    qint32 nouveau = 0;
    try {
      b.enTransaction(
          [&] {
            // Duplication must come first: it gives the number that the header reset, the marking
            // and the storing all use.
            nouveau = stockage.DupliquerStockage(numero, false, false);
            ReinitialiserEntete(b, nouveau, desynchronise);
            // The marks go onto a local list, so copie keeps the groups as the window left them.
            std::vector<SSVbloc> groupes = copie.groupes;
            MarquerCopie(groupes, rectification, reference, nouveau);
            stockage.Stocker(BaseStockage::Stockage, nouveau, groupes);
          },
          {QStringLiteral("facturation")});
    } catch (const Erreur& e) {
      // Stops here, since after a failure there is no stored copy to sign.
      stockage.signaler(QStringLiteral("Erreur dans la fonction CreerDRERectificationAnnulation"), e);
      return;
    }

    if (services.sablier) services.sablier(true);
    ResultatSignature signee = ResultatSignature::Echec;
    {
      // The destructor takes the hourglass away even if signing throws. The block ends before the
      // final message, so the message appears without it.
      struct Retablir {
        const ServicesDRE& s;
        ~Retablir() {
          if (s.sablier) s.sablier(false);
        }
      } retablir{services};
      // Signing lies outside the transaction: when it fails, the new DRE stays stored unsigned and
      // the message says so.
      signee = SignerFSEStockee(ctx, BaseStockage::Stockage, nouveau, services.saisie);
    }
    const QString debut = rectification ? N("La DRE de rectification numéro ") : N("La DRE d'annulation numéro ");
    d.message(kTitre,
              debut + QString::number(nouveau) +
                  (signee == ResultatSignature::Signee ? N(" a été générée.")
                                                       : N(" a été générée, mais elle n'a pas pu être signée.")),
              Dialogues::Icone::Information);
    return;
  }
}

}  // namespace velorand::invoice::dre
