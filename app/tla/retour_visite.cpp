/*
 * Brings back to the workstation what a terminal collected during visits: beneficiary cards,
 * workstation invoices it secured, and invoices made on it. TLA_RetourVisite runs the three
 * unloads in that order and TLA_DechargerBeneficiairesSeuls runs the first alone. Each unload
 * fetches the library's output, writes it to the database, checks that the practitioner's card is
 * still in place, and erases the terminal last, so that a stop on the way leaves the data on at
 * least one side. The unloads share the counters of Compteurs(), which the closing message reads,
 * and the card state in ctx.cartes. Because a library operation replaces the output groups of the
 * one before, groups are copied before anything else calls the library.
 */
#include "tla/retour_visite.h"

#include "cards/decodage_vitale.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/vitale/formulaire_cartes.h"
#include "cards/vitale/positions_vitale.h"
#include "caresheet/regime_caisse_centre.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/interface_ssv.h"
#include "common/journal.h"
#include "common/liaison_orvosv32.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/sablier.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "data/patient.h"
#include "tla/acces_tla.h"
#include "tla/services_tla.h"
#include "tla/registre_tla.h"
#include "tla/terminal_tla.h"
#include "tla/titre_tla.h"

#include "sesamvitale.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace velorand::tla {
namespace {

const QString Crlf = QStringLiteral("\r\n");
// The PdT unload compares with this exact value, which means that no group came back. Other
// negative types end a fetch loop too but are not read there as an unsecured invoice.
constexpr int FinDesGroupes = -4;

// One output group of the library's last operation: its type (negative: none)
// and its fields, with its text as fetched (blanks trimmed) to store.
struct GroupeRecu {
  // A group that was never fetched looks like the end of the groups, not like a valid type 0.
  int type = FinDesGroupes;
  SSVbloc bloc;
  QString texte;
};

// Fetches one group and gives it in two forms: bloc, split into fields to be read, and texte,
// translated from Windows-1252 to be stored. On a negative type both stay empty.
GroupeRecu Recuperer(ContexteApplication& ctx, int index, int taille) {
  GroupeRecu g;
  QByteArray tampon;
  g.type = ctx.orvosv32.ORVOSV_RecupStruct(index, tampon, taille);
  if (g.type < 0) return g;
  // The library's text ends at its first NUL; the blanks around it are trimmed before the split.
  const int nul = tampon.indexOf('\0');
  const QByteArray texte = (nul < 0 ? tampon : tampon.left(nul)).trimmed();
  g.bloc = DecoupeBufferSSV(texte);
  g.texte = depuisAnsi(texte);
  return g;
}

// Every output group from index 0 until the end marker (bounded by the library's own limit).
QList<GroupeRecu> RecupererTous(ContexteApplication& ctx, int taille) {
  QList<GroupeRecu> groupes;
  // The loop ends at the first negative type. The upper bound keeps it finite if no end marker
  // ever came.
  for (int i = 0; i < 100000; ++i) {
    GroupeRecu g = Recuperer(ctx, i, taille);
    if (g.type < 0) break;
    groupes << std::move(g);
  }
  return groupes;
}

QString Champ(const SSVbloc& g, int i) {
  // The index is checked against the announced count and against the real list, so a group that
  // announces more fields than it holds gives "" for the rest.
  return i >= 0 && i < g.nbchamps && i < g.champ.size() ? depuisAnsi(g.champ[i]) : QString();
}

QString Texte(const SSVbloc& g) { return depuisAnsi(ConstruitBufferSSV(g)).trimmed(); }

SSVbloc Bloc(int type, const QStringList& champs) {
  SSVbloc b;
  b.typegroupe = type;
  b.champ.clear();
  for (const QString& c : champs) b.champ << versAnsi(c);
  // nbchamps is set from the list because Champ relies on it: left at another value, the fields
  // just added could read as empty.
  b.nbchamps = static_cast<int>(champs.size());
  return b;
}

// The numeric value a terminal's number text begins with; nullopt when it holds no digit.
std::optional<qint64> Numero(const QString& texte) {
  const QString t = texte.trimmed();
  qsizetype n = 0;
  while (n < t.size() && t[n].isDigit()) ++n;
  // Eighteen digits always fit a qint64, nineteen may not, so longer numbers are refused.
  // "007000001" gives 7000001, "12A" gives 12, and "A12" gives nullopt.
  if (n == 0 || n > 18) return std::nullopt;
  return t.left(n).toLongLong();
}

// A card date (yyyymmdd...) as the engine stores a date; Null when blank,
// "000000000000" or not a date.
QVariant DateBase(data::BasesDonnees& bd, const QString& texte) {
  // The text is first turned into dd/MM/yyyy and then parsed again as a QDate, so a date that does
  // not exist in the calendar is stored as Null.
  const QVariant jjmmaaaa = DateJJMMAAAA(texte);
  if (jjmmaaaa.isNull()) return QVariant();
  const QDate d = QDate::fromString(jjmmaaaa.toString(), QStringLiteral("dd/MM/yyyy"));
  return d.isValid() ? bd.valeurDate(d) : QVariant();
}

QString CodePorteur(ContexteApplication& ctx) { return ctx.cartes.codeporteur; }

// Forgets the card last read, the chosen beneficiary and the field positions, which return to the
// layout of group 101. The practitioner's data in ctx.cartes is left alone, since the unloads
// still need it to identify themselves to the library.
void RazCarte(ContexteApplication& ctx) {
  cards::EtatCartes& c = ctx.cartes;
  c.vitale = CarteVitale{};
  c.benec = 0;
  c.vitalelue = false;
  cards::IndicesChampsGroupes101(c.positions);
}

// The card check every unload ends with: true when the card is still the
// practitioner's; else its warning (`codeInvalide`: the -2 text's second line).
bool CarteToujoursLa(ContexteApplication& ctx, const QString& codeInvalide) {
  // -2 and -1 each have their warning; any other answer counts as the card being there. The
  // callers commit or erase after this check, so false must stop them.
  switch (TLA_CPSPresente(ctx)) {
    case -2:
      ctx.dialogues.message(Titre, QStringLiteral("Impossible de prendre en compte le changement de CPS :") + Crlf +
                                       codeInvalide,
                            Dialogues::Icone::Exclamation);
      return false;
    case -1:
      ctx.dialogues.message(Titre, QStringLiteral("La CPS a été retirée du lecteur"), Dialogues::Icone::Exclamation);
      return false;
    default:
      return true;
  }
}

int Effacer(ContexteApplication& ctx, const QString& identification, const QString& sorte) {
  // The last argument selects what is erased: "BEN", "PDT" or "TLA", one for each unload. The
  // other two kinds are not requested by that call.
  return ctx.orvosv32.ORVOSV_TLA_EffacerTLA(ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale, CodePorteur(ctx),
                                           identification, sorte);
}

// Says that the data is already stored here, so that a failed erase is not taken for a failed
// unload and nobody enters the data again.
void EffacementRefuse(ContexteApplication& ctx, int code, const QString& quoi) {
  ctx.dialogues.message(Titre,
                        QStringLiteral("Le TLA n'a pas pu être effacé (") + quoi +
                            QStringLiteral(") : ") + MessageErreurSV(code) + Crlf +
                            QStringLiteral("Ce qui a été déchargé est enregistré sur le poste de travail ; "
                                           "le prochain retour de visite l'effacera du TLA."),
                        Dialogues::Icone::Exclamation);
}

// ---- beneficiaries ----

// One card record of the unload: its groups, and those that carry the
// terminal's context (41, 42, 106, 110) in their order.
struct Enregistrement {
  // The first group is the 101 or 40 that opened the record; the others follow in the order the
  // library gave them.
  QList<SSVbloc> groupes;
};

// The context groups that follow beneficiary b's group (its own periods;
// for layout 40 its group 41 itself), and the record's context group. Not
// every period of the record: that would give one family member's ALD and
// situation periods to the others.
QList<SSVbloc> ContexteBeneficiaire(const Enregistrement& e, int groupebenef, int b) {
  QList<SSVbloc> liste;
  // Counts the beneficiary groups met so far, so it tells whose groups are being read. For two
  // beneficiaries each followed by a 106, then a 110, b = 2 keeps the second 106 and the 110.
  int courant = 0;
  for (const SSVbloc& g : e.groupes) {
    if (g.typegroupe == groupebenef) ++courant;
    // Groups 110 and 42 belong to the whole record, so each beneficiary receives them wherever
    // they stand.
    if (g.typegroupe == 110 || g.typegroupe == 42)
      liste << g;
    else if (courant == b && (g.typegroupe == 106 || g.typegroupe == 41))
      liste << g;
  }
  return liste;
}

void EcrireContextePatient(data::BasesDonnees& bd, qint32 identifiant, const QList<SSVbloc>& liste) {
  bd.executer(QStringLiteral("update patient set tla_recup = ? where identifiant = ?"), {-1, identifiant});
  // The old periods are removed before the new ones are added. Without this, unloading the same
  // card twice would double them.
  bd.executer(QStringLiteral("delete from periodecodecouv where idpatient = ?"), {identifiant});
  auto periode = [&](const QString& debut, const QString& fin, const QString& ald, const QString& situ) {
    bd.executer(QStringLiteral("insert into periodecodecouv (idpatient, datedebut, datefin, codeald, codesitu) "
                               "values (?, ?, ?, ?, ?)"),
                {identifiant, DateBase(bd, debut), DateBase(bd, fin), ald, situ});
  };
  for (const SSVbloc& g : liste) {
    switch (g.typegroupe) {
      case 41: {
        // Two counted lists of pairs, then the counted periods of four fields.
        int p = 9;
        // Steps over two lists that each start with their own count. With "2" in field 9, p goes
        // to 9 + 1 + 4 = 14; with "0" in field 14 it goes to 15, where the number of periods
        // stands. An empty or negative count is taken as 0.
        for (int liste2 = 0; liste2 < 2; ++liste2) p += 1 + 2 * qMax(0, Champ(g, p).trimmed().toInt());
        const int n = qMax(0, Champ(g, p).trimmed().toInt());
        // Each period uses the four fields after p. The test on p + 4 stops at the last complete
        // period when the group is shorter than its count says. With one period counted in field
        // 15, fields 16 to 19 are read.
        for (int i = 0; i < n && p + 4 < g.nbchamps; ++i, p += 4)
          periode(Champ(g, p + 1), Champ(g, p + 2), Champ(g, p + 3), Champ(g, p + 4));
        break;
      }
      case 106:
        periode(Champ(g, 0), Champ(g, 1), Champ(g, 2), Champ(g, 3));
        break;
      case 110:
      case 42:
        // Groups 110 and 42 share fields 0 to 6; the AMC zone is taken from field 7 of a 110 and
        // stored empty for a 42. The columns are overwritten, so if a record held several of these
        // groups the last one would remain.
        bd.executer(QStringLiteral("update patient set tla_datelecture = ?, tla_typecontexte = ?, tla_accidentdc = ?, "
                                   "tla_dateaccdc = ?, tla_datemater = ?, tla_dateacctrav = ?, tla_noacctrav = ?, "
                                   "tla_zoneamc = ? where identifiant = ?"),
                    {DateBase(bd, Champ(g, 0)), Champ(g, 1), Champ(g, 2), DateBase(bd, Champ(g, 3)),
                     DateBase(bd, Champ(g, 4)), DateBase(bd, Champ(g, 5)), Champ(g, 6),
                     g.typegroupe == 110 ? Champ(g, 7) : QStringLiteral(""), identifiant});
        break;
      default:
        break;
    }
  }
}

// Beneficiary b of the card data into the patient base, with its context, in one unit of work.
void EcrireBeneficiaire(ContexteApplication& ctx, int b, const QList<SSVbloc>& contexte) {
  data::BasesDonnees& bd = *ctx.bases;
  // A reference into the card state, not a copy: it is valid while ctx.cartes.vitale still holds
  // this record.
  const BeneficiaireVitale& ben = ctx.cartes.vitale.beneficiaire(b);
  data::ContexteRemplissage remplissage;
  remplissage.dispositionvitale = ctx.cartes.positions.dispositionvitale;
  remplissage.dechargementTLA = true;
  // The rights go into the row in the older layouts only: in the 1.40 layout
  // they would write the sheet's contract, which an unload does not have,
  // over the stored member number.
  if (remplissage.dispositionvitale != 2) {
    cards::FormulaireCartesDonnees formulaire(ctx.feuille);
    cards::rights::SourceDroits source{ctx, ctx.feuille, formulaire};
    // Rights are judged on the date of the last act of the sheet, or on today's date when the
    // sheet has none.
    const QDate date = formulaire.dateDernierActe().isValid() ? formulaire.dateDernierActe() : QDate::currentDate();
    remplissage.droitsComplementaires = cards::rights::DroitsComplementairesOuverts(source, b, QString(), date);
  }
  // The row, its context flag and its periods succeed or fail together. An exception leaves
  // through here to TLA_DechargerDonneesBeneficiaires, which then keeps the data on the terminal.
  bd.enTransaction(
      [&] {
        const QList<qint32> trouves = data::RechercherPatient(bd, ctx.cartes.vitale, b);
        qint32 identifiant = 0;
        if (trouves.isEmpty()) {
          identifiant = data::CreerPatient(bd, ctx.cartes.vitale, b, remplissage);
          EcrireJournal(ctx, QStringLiteral("Déchargement bénéficiaire : ") + ben.champs.value(0) + u' ' +
                                 ben.champs.value(2) + QStringLiteral(" (Création)"));
        } else {
          // When several patients match the card, the first one found is updated and the others
          // are left as they are.
          identifiant = trouves.first();
          // The name is read before the update, so the log names the patient as stored so far and
          // not as the card spells it.
          QSqlQuery q = bd.executer(QStringLiteral("select nomassu, prenomassu from patient where identifiant = ?"),
                                    {identifiant});
          const QString nom = q.next() ? NZTexte(q.value(0)).toString() + u' ' + NZTexte(q.value(1)).toString()
                                       : QString();
          // The read is closed before MajPatient writes to the same table.
          q.finish();
          data::MajPatient(bd, identifiant, ctx.cartes.vitale, b, remplissage);
          EcrireJournal(ctx, QStringLiteral("Déchargement bénéficiaire : ") + nom + QStringLiteral(" (Mise à jour)"));
        }
        // Needs the identifiant of a row that exists, hence after both the creation and the
        // update.
        EcrireContextePatient(bd, identifiant, contexte);
      },
      {QStringLiteral("patient")});
}

}  // namespace

// One static set shared by the unloads and the closing messages. It keeps its values between two
// runs, so each command resets what it reports before it starts.
CompteursRetourVisite& Compteurs() {
  static CompteursRetourVisite c;
  return c;
}

// pdt1 adds the counts of PdT invoices that came back and pdt2 those to be loaded again. The lines
// for TLA invoices and beneficiaries appear in either case.
QString TexteResumeRetourVisite(const CompteursRetourVisite& c, bool pdt1, bool pdt2) {
  auto n = [](qint32 v) { return QString::number(v); };
  QString t = QStringLiteral("Traitement de retour visite terminé : ") + Crlf + Crlf;
  if (pdt1)
    t += QStringLiteral("FSE PdT signées : ") + n(c.nbFsePdtSignees) + Crlf + QStringLiteral("DRE PdT signées : ") +
         n(c.nbDrePdtSignees) + Crlf + Crlf + QStringLiteral("FSE PdT pré-signées : ") + n(c.nbFsePdtPreSignees) +
         Crlf + QStringLiteral("DRE PdT pré-signées : ") + n(c.nbDrePdtPreSignees) + Crlf + Crlf;
  t += QStringLiteral("FSE TLA signées : ") + n(c.nbFseTlaSignees) + Crlf + Crlf;
  if (pdt2)
    t += QStringLiteral("FSE PdT à recharger dans le TLA : ") + n(c.nbFsePdtARecharger) + Crlf +
         QStringLiteral("DRE PdT à recharger dans le TLA : ") + n(c.nbDrePdtARecharger) + Crlf + Crlf;
  t += QStringLiteral("Données bénéficiaires : ") + n(c.nbDonneesBeneficiaires) + Crlf + Crlf;
  return t;
}

// Works in three phases: fetch and split all records, write each beneficiary in its own unit, then
// check the card and erase. The erase asks for all beneficiary data at once, so one failed write
// is enough to cancel it.
void TLA_DechargerDonneesBeneficiaires(ContexteApplication& ctx, const QString& identification) {
  CompteursRetourVisite& compteurs = Compteurs();
  const QString contexteErreur = QStringLiteral("Erreur rencontrée dans la fonction TLA_DechargerDonneesBeneficiaires");
  QList<Enregistrement> enregistrements;
  int disposition = cards::Disposition101;
  try {
    const int code = ctx.orvosv32.ORVOSV_TLA_DechargerBeneficiaires(ctx.cartes.ressourcecps,
                                                                    ctx.cartes.ressourcevitale, CodePorteur(ctx),
                                                                    identification);
    if (code == SV_DONNEES_TLA_INCORRECTES) {
      // A record the terminal cannot hand over whole: nothing is stored and nothing erased.
      const QString texte = QStringLiteral("Les données bénéficiaires du TLA n'ont pas pu être déchargées : un "
                                           "enregistrement de carte est illisible ou trop volumineux. Aucun "
                                           "bénéficiaire n'a été enregistré ; les données restent dans le TLA.");
      EcrireJournal(ctx, QStringLiteral("Déchargement bénéficiaires refusé (code %1) : ").arg(code, 0, 16).toUpper() + texte);
      ctx.dialogues.message(Titre, texte, Dialogues::Icone::Exclamation);
      compteurs.nbDonneesBeneficiaires = 0;
      return;
    }
    // The code has been tested for the unreadable record above, which has its own message; here
    // the general error box handles the others, before the return.
    GestionErreurSV(ctx, code, true);
    if (code != 0) return;
    // Every group is fetched and split into records before any write, so no
    // other library call comes between the unload and its last fetch.
    const QList<GroupeRecu> groupes = RecupererTous(ctx, tailles::Configuration);
    // The type of the very first group decides the layout for the whole unload: 40 for the older
    // one, otherwise 101.
    if (!groupes.isEmpty() && groupes.front().type == 40) disposition = cards::Disposition40;
    const int assure = disposition == cards::Disposition40 ? 40 : 101;
    for (const GroupeRecu& g : groupes) {
      // The insured group opens a new record and the groups after it join that record. The
      // sequence 101, x, y, 101, z gives two records of three and two groups. Groups before the
      // first opener have no record and are dropped.
      if (g.type == assure) enregistrements << Enregistrement{};
      if (!enregistrements.isEmpty()) enregistrements.back().groupes << g.bloc;
    }
  } catch (const Erreur& e) {
    AfficheErreur(ctx, contexteErreur, e);
    compteurs.nbDonneesBeneficiaires = 0;
    return;
  }
  cards::PositionsVitale& p = ctx.cartes.positions;
  // The positions must match the layout before the decoding: the loop below uses p.groupebenef to
  // share the context between beneficiaries, and EcrireBeneficiaire passes the layout on to the
  // patient row.
  if (disposition == cards::Disposition40)
    cards::IndicesChampsGroupes40(p);
  else
    cards::IndicesChampsGroupes101(p);
  // A record that cannot be read or a beneficiary that cannot be written
  // keeps the data on the terminal (erased, they would be lost), and a
  // failed erase is said (not taken for a success).
  bool tousEcrits = true;
  for (const Enregistrement& e : enregistrements) {
    // Counts card records and not persons: a card with four beneficiaries adds one.
    ++compteurs.nbDonneesBeneficiaires;
    // Clears the beneficiary chosen earlier, since that number would point into the card decoded
    // next.
    ctx.cartes.benec = 0;
    if (!cards::DecoderEnregistrementCarte(e.groupes, disposition, ctx.cartes.vitale)) {
      EcrireJournal(ctx, QStringLiteral("Déchargement bénéficiaires : un enregistrement de carte n'a pas pu être lu, "
                                        "il reste dans le TLA"));
      tousEcrits = false;
      // The other records are still decoded and stored; the flag alone is enough to prevent the
      // erase at the end.
      continue;
    }
    // Beneficiaries are numbered from 1, as in ContexteBeneficiaire, so the upper bound is
    // included.
    for (int b = 1; b <= ctx.cartes.vitale.benef.size(); ++b) {
      const BeneficiaireVitale& ben = ctx.cartes.vitale.beneficiaire(b);
      if (ben.champs.size() < 11) {
        EcrireJournal(ctx, QStringLiteral("Déchargement bénéficiaire ignoré (moins de 11 champs) : ") +
                               ben.champs.value(0) + u' ' + ben.champs.value(2));
        continue;
      }
      // Each beneficiary has its own try, so one refused row does not stop the next ones. Those
      // already written stay, and the next unload finds them as existing patients and updates
      // them.
      try {
        EcrireBeneficiaire(ctx, b, ContexteBeneficiaire(e, p.groupebenef, b));
      } catch (const Erreur& err) {
        tousEcrits = false;
        AfficheErreur(ctx,
                      QStringLiteral("Le bénéficiaire ") + ben.champs.value(0) + u' ' + ben.champs.value(2) +
                          QStringLiteral(" n'a pas pu être enregistré ; les bénéficiaires restent dans le TLA"),
                      err);
      }
    }
  }
  try {
    // The writes above are already kept at this point; a missing or changed card prevents the
    // erase, and the data is unloaded again next time.
    if (!CarteToujoursLa(ctx, QStringLiteral("Veuillez réintroduire la bonne carte"))) {
      compteurs.nbDonneesBeneficiaires = 0;
      return;
    }
    if (!tousEcrits) {
      ctx.dialogues.message(Titre,
                            QStringLiteral("Des données bénéficiaires n'ont pas pu être enregistrées : elles restent "
                                           "dans le TLA pour le prochain déchargement."),
                            Dialogues::Icone::Exclamation);
      return;
    }
    // Reached when all writes went through and the card is still there. Placed earlier, the erase
    // could remove data that the base had not accepted.
    if (const int code = Effacer(ctx, identification, QStringLiteral("BEN")); code != 0)
      EffacementRefuse(ctx, code, QStringLiteral("bénéficiaires"));
  } catch (const Erreur& e) {
    AfficheErreur(ctx, contexteErreur, e);
    compteurs.nbDonneesBeneficiaires = 0;
  }
}

// ---- PdT invoices ----

void TLA_DechargerFacturesPdT(ContexteApplication& ctx, qint32 idps, const QString& identification,
                              const QString& serie) {
  CompteursRetourVisite& c = Compteurs();
  // Used on each path that undoes the unit of work, so the closing message does not count invoices
  // whose changes were rolled back.
  auto zero = [&c] {
    c.nbFsePdtSignees = c.nbDrePdtSignees = c.nbFsePdtPreSignees = c.nbDrePdtPreSignees = 0;
    c.nbFsePdtARecharger = c.nbDrePdtARecharger = 0;
  };
  data::BasesDonnees& bd = *ctx.bases;
  QStringList journal;
  try {
    // Held in an optional so that it can be ended early with reset(). Ended without valider(), it
    // undoes the changes to all invoices of this unload.
    std::optional<data::UniteDeTravail> unite(std::in_place, bd, QStringList{QStringLiteral("facturation")});
    QList<qint64> codes;
    {
      // Selects invoices that are on this terminal, for this practitioner, in state 1 and not
      // cancelled. The codes are copied first because the loop changes the state and place columns
      // this query filters on.
      QSqlQuery q = bd.executer(
          QStringLiteral("select SDES_CODE from stockage_DES where SDES_CODE_PRATICIEN = ? and "
                         "SDES_EMPLACEMENT_FACTURE = 'TLA' and SDES_ETAT_TLA = 1 and SDES_NO_SERIE_TLA = ? and "
                         "SDES_ANNULEE = 0 order by SDES_CODE"),
          {idps, serie});
      while (q.next()) codes << q.value(0).toLongLong();
    }
    for (qint64 code : codes) {
      QList<QString> envoyes;
      {
        // One invoice may have several signed rows. They are copied before the loop, which deletes
        // rows from the same table.
        QSqlQuery q = bd.executer(QStringLiteral("select SFSE_SSVBLOC from stockage_FSE where SFSE_CODE_STOCK = ? "
                                                 "and SFSE_SIGNEE <> 0 order by SFSE_CODE"),
                                  {code});
        while (q.next()) envoyes << NZTexte(q.value(0)).toString();
      }
      for (const QString& texte : envoyes) {
        const SSVbloc envoye = DecoupeBufferSSV(versAnsi(texte.trimmed()));
        // Groups 156 (FSE) and 166 (DRE) are the ones the terminal is asked about; other signed
        // rows are passed over.
        if (envoye.typegroupe != 156 && envoye.typegroupe != 166) continue;
        const bool fse = envoye.typegroupe == 156;
        // The input zone, the unload and the fetch of group 0 with no other library call between.
        ctx.orvosv32.ORVOSV_TLA_CommencerZoneEntree();
        // The group is rebuilt from its parsed fields, so the blanks trimmed from the stored text
        // are not sent.
        const QByteArray octets = ConstruitBufferSSV(envoye);
        ctx.orvosv32.ORVOSV_TLA_CompleterZoneEntree(octets, static_cast<int>(octets.size()));
        const int retour = ctx.orvosv32.ORVOSV_TLA_DechargerFacturesPdT(
            ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale, CodePorteur(ctx), identification);
        // The answer is fetched before GestionErreurSV runs, so that nothing stands between the
        // unload and its fetch.
        const GroupeRecu recu = retour == 0 ? Recuperer(ctx, 0, tailles::Configuration) : GroupeRecu{};
        GestionErreurSV(ctx, retour, true);
        if (retour != 0) {
          // A library error undoes the invoices already handled in this run as well. Nothing has
          // been erased, so all of them can be asked for again at the next return of visit.
          unite.reset();
          zero();
          return;
        }
        const int t = recu.type;
        // 153 and 163 bring a fully secured FSE or DRE, 154 and 164 a partly secured one. These
        // four are handled together because they differ only in type letter, stored text and
        // counter.
        if (t == 153 || t == 163 || t == 154 || t == 164) {
          const bool complete = t == 153 || t == 163;
          // The invoice number given by the terminal is in field 3. Without it the invoice cannot
          // be linked to its number, so its rows are left untouched.
          const std::optional<qint64> numero = Numero(Champ(recu.bloc, 3));
          if (!numero) {
            ctx.dialogues.message(Titre,
                                  QStringLiteral("Le TLA a renvoyé la facture N° %1 sans numéro de facture : elle "
                                                 "n'est pas modifiée.")
                                      .arg(code),
                                  Dialogues::Icone::Exclamation);
            continue;
          }
          // The group that had been sent is replaced by the secured one inserted below; keeping
          // both would leave two signed rows for one invoice.
          bd.executer(QStringLiteral("delete from stockage_FSE where SFSE_CODE_STOCK = ? and SFSE_SIGNEE <> 0"),
                      {code});
          // State 2 and place 'PDT' take the invoice out of the selection above, so a later return
          // of visit does not ask for it again. The type becomes "E" when fully secured and "D"
          // when partly.
          bd.executer(QStringLiteral("update stockage_DES set SDES_REGROUP_LOT = ?, SDES_NO_FACT_TLA = ?, "
                                     "SDES_ETAT_TLA = 2, SDES_EMPLACEMENT_FACTURE = 'PDT', SDES_TYPE_FSE = ? "
                                     "where SDES_CODE = ?"),
                      {Champ(recu.bloc, 1).toUpper(), *numero,
                       complete ? QStringLiteral("E") : QStringLiteral("D"), code});
          const QString signe =
              complete ? Texte(Bloc(t == 153 ? 150 : 160, {Champ(recu.bloc, 1), Champ(recu.bloc, 0)})) : recu.texte;
          bd.executer(QStringLiteral("insert into stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) "
                                     "values (?, -1, ?)"),
                      {code, signe});
          // The kind is taken from the group received, not from the one sent.
          const bool fseRecue = t == 153 || t == 154;
          if (complete) {
            ++(fseRecue ? c.nbFsePdtSignees : c.nbDrePdtSignees);
            journal << (fseRecue ? QStringLiteral("Déchargement FSE PdT sécurisée : ")
                                 : QStringLiteral("Déchargement DRE PdT sécurisée : ")) +
                           QString::number(*numero);
          } else {
            ++(fseRecue ? c.nbFsePdtPreSignees : c.nbDrePdtPreSignees);
            journal << (fseRecue ? QStringLiteral("Déchargement FSE PdT partiellement sécurisée : ")
                                 : QStringLiteral("Déchargement DRE PdT partiellement sécurisée : ")) +
                           QString::number(*numero);
          }
          break;  // the invoice is back: a second 156 of a reloading is not sent again
        } else if (t == FinDesGroupes) {
          // No group came back: the terminal did not secure this invoice. State 0 with no serial
          // or number frees it from the terminal so that it can be loaded again.
          bd.executer(QStringLiteral("update stockage_DES set SDES_ETAT_TLA = 0, SDES_NO_SERIE_TLA = '', "
                                     "SDES_NO_FACT_TLA = 0 where SDES_CODE = ?"),
                      {code});
          // Removes the groups prepared for the terminal, recognised by the type at the start of
          // their text. Signed rows of other types stay.
          bd.executer(QStringLiteral("delete from stockage_FSE where SFSE_CODE_STOCK = ? and SFSE_SIGNEE <> 0 and "
                                     "(SFSE_SSVBLOC like '000156%' or SFSE_SSVBLOC like '000166%')"),
                      {code});
          // Nothing was received here, so the kind can be known only from the group that was sent.
          ++(fse ? c.nbFsePdtARecharger : c.nbDrePdtARecharger);
          journal << (fse ? QStringLiteral("FSE non sécurisée à recharger : ")
                          : QStringLiteral("DRE non sécurisée à recharger : ")) +
                         QString::number(code);
          break;
        } else {
          ctx.dialogues.message(Titre,
                                QStringLiteral("Le TLA a renvoyé pour la facture N° %1 un groupe inattendu (%2) : "
                                               "elle n'est pas modifiée.")
                                    .arg(code)
                                    .arg(t),
                                Dialogues::Icone::Exclamation);
        }
      }
    }
    // The check comes before the commit, unlike the beneficiaries: if the card was changed or
    // removed, none of these changes is kept.
    if (!CarteToujoursLa(ctx, QStringLiteral("vous devez saisir un code porteur valide"))) {
      unite.reset();
      zero();
      return;
    }
    // Committed before the erase: a stop between them leaves the invoices
    // stored and out of state 1, so the next return of visit erases them only.
    unite->valider();
    // Ends the unit before the log lines and the erase, which must not run inside it.
    unite.reset();
    // Logged once committed: an unloading rolled back is not in the log.
    for (const QString& ligne : journal) EcrireJournal(ctx, ligne);
  } catch (const Erreur& e) {
    // By the time this runs the unit has been destroyed by the exception, and the return keeps the
    // erase below from being reached.
    AfficheErreur(ctx, QStringLiteral("Erreur rencontrée dans la fonction TLA_DechargerFacturesPdT"), e);
    zero();
    return;
  }
  // A failed erase is said: the next return of visit erases them.
  if (const int code = Effacer(ctx, identification, QStringLiteral("PDT")); code != 0)
    EffacementRefuse(ctx, code, QStringLiteral("factures PdT"));
}

// ---- invoices made on the terminal ----

void TLA_OrganismeDestinataire(ContexteApplication& ctx, qint32 regime, const QString& caisse, const QString& centre,
                               QString& destination, QString& centreinfo) {
  // The card state is cleared before and after the search, so a caller must not expect
  // ctx.cartes.vitale to survive this call.
  RazCarte(ctx);
  const caresheet::DestinataireRegime d =
      caresheet::DeterminerDestinataire(*ctx.bases, QString::number(regime).rightJustified(2, u'0'), caisse, centre);
  // Both results are emptied first. A refusal therefore leaves them empty, which
  // TLA_DechargerFacturesTLA recognises and turns into an invoice to be treated by hand.
  destination.clear();
  centreinfo.clear();
  if (d.accepte) {
    destination = d.orgadest;
    centreinfo = d.centreinfo;
  } else if (!d.refus.isEmpty()) {
    ctx.dialogues.message(Titre, d.refus, Dialogues::Icone::Exclamation);
  }
  RazCarte(ctx);
}

namespace {

// numeroTexte is the number as the terminal wrote it, and numero its value as stored and compared
// in the database.
struct FactureTLA {
  QString facture, nature, numeroTexte, regime, caisse, centre;
  qint64 numero = 0;
};

// The fields read of a group 72; nullopt when it lacks one.
std::optional<FactureTLA> LireGroupe72(const SSVbloc& g) {
  // The highest field read is number 6, so at least seven are needed.
  if (g.nbchamps < 7) return std::nullopt;
  FactureTLA f{Champ(g, 0), Champ(g, 1), Champ(g, 2), Champ(g, 4), Champ(g, 5), Champ(g, 6)};
  const std::optional<qint64> n = Numero(f.numeroTexte);
  bool regimeNumerique = false;
  f.regime.trimmed().toInt(&regimeNumerique);
  // The regime must be a whole number because it is passed on as an integer, and the invoice text
  // must be present because it is sent back for translation and stored as signed.
  if (!n || !regimeNumerique || f.facture.isEmpty()) return std::nullopt;
  f.numero = *n;
  return f;
}

}  // namespace

// Stores each invoice made on the terminal as a new one here. All of them share one unit of work:
// an unreadable group, a translation error or a lost card undoes the whole unload and leaves the
// terminal as it was. After the commit come the erase, then the accounting transfers.
void TLA_DechargerFacturesTLA(ContexteApplication& ctx, qint32 idps, const QString& identification,
                              const QString& serie) {
  CompteursRetourVisite& c = Compteurs();
  data::BasesDonnees& bd = *ctx.bases;
  // Remembers the invoices created in this run, because the transfers after the commit must not
  // touch those found already stored.
  QList<qint32> stockees;
  QStringList journal;
  // Becomes false when an invoice of the terminal cannot be stored here. The erase covers all TLA
  // invoices together, so a single one of these keeps them all on the terminal.
  bool effacer = true;
  try {
    std::optional<data::UniteDeTravail> unite(std::in_place, bd, QStringList{QStringLiteral("facturation")});
    const int code = ctx.orvosv32.ORVOSV_TLA_DechargerFseTLA(ctx.cartes.ressourcecps, ctx.cartes.ressourcevitale,
                                                            CodePorteur(ctx), identification);
    QList<SSVbloc> groupes72;
    // Copied before any translation: each one replaces the library's output groups.
    if (code == 0)
      for (const GroupeRecu& g : RecupererTous(ctx, tailles::Configuration))
        if (g.type == 72) groupes72 << g.bloc;
    GestionErreurSV(ctx, code, true);
    if (code != 0) {
      c.nbFseTlaSignees = 0;
      return;
    }
    QSqlRecord praticien;
    {
      QSqlQuery q = bd.executer(QStringLiteral("select * from praticien where idps = ?"), {idps});
      // With no row the record stays empty, and the practitioner columns are then left out of the
      // update below.
      if (q.next()) praticien = q.record();
    }
    auto colonne = [&praticien](const char* nom) { return NZTexte(praticien.value(QLatin1String(nom))).toString(); };
    for (const SSVbloc& g72 : groupes72) {
      // Leaving here ends the unit without a commit, so invoices stored earlier in this loop are
      // undone too, as the message announces.
      const std::optional<FactureTLA> f = LireGroupe72(g72);
      if (!f) {
        ctx.dialogues.message(Titre,
                              QStringLiteral("Le TLA a renvoyé une facture illisible (") + Champ(g72, 2) +
                                  QStringLiteral(") : aucune facture du TLA n'est déchargée, le TLA les garde toutes."),
                              Dialogues::Icone::Exclamation);
        c.nbFseTlaSignees = 0;
        return;
      }
      QString destination, centreinfo;
      // The destination is looked up before the input zone is opened, since this search may show a
      // box.
      TLA_OrganismeDestinataire(ctx, f->regime.trimmed().toInt(), f->caisse, f->centre, destination, centreinfo);
      // The input zone, the translation and the fetch of its groups with no other library call between.
      const QByteArray g73 =
          ConstruitBufferSSV(Bloc(73, {f->nature, destination.isEmpty() ? QStringLiteral("000") : destination,
                                       f->facture}));
      ctx.orvosv32.ORVOSV_TLA_CommencerZoneEntree();
      ctx.orvosv32.ORVOSV_TLA_CompleterZoneEntree(g73, static_cast<int>(g73.size()));
      // Group 73 asks for one invoice at a time. Its translated groups are copied at once, because
      // the next turn of the loop replaces them.
      const int traduction = ctx.orvosv32.ORVOSV_TLA_TraduireFSE();
      const QList<GroupeRecu> traduits =
          traduction == 0 ? RecupererTous(ctx, tailles::Configuration) : QList<GroupeRecu>{};
      GestionErreurSV(ctx, traduction, true);
      if (traduction != 0) {
        c.nbFseTlaSignees = 0;
        return;
      }
      // An invoice already stored under this number: the same one, stored by a
      // return of visit whose erase did not run, is erased now; another one
      // (another terminal or practitioner) keeps this one on the terminal:
      // erased, this secured invoice would be lost everywhere.
      {
        QSqlQuery q = bd.executer(QStringLiteral("select SDES_CODE_PRATICIEN, SDES_NO_SERIE_TLA, SDES_NB_CHARG_TLA, "
                                                 "SDES_EMPLACEMENT_FACTURE from stockage_DES where SDES_NO_FACT_TLA = ?"),
                                  {f->numero});
        if (q.next()) {
          // Made on this terminal (never loaded into it) for this practitioner.
          const bool meme = NZZero(q.value(0)).toInt() == idps && NZTexte(q.value(1)).toString() == serie &&
                            NZZero(q.value(2)).toInt() == 0 &&
                            NZTexte(q.value(3)).toString() == QLatin1String("PDT");
          if (!meme) {
            // The loop goes on: the other invoices are still stored. At the next return of visit
            // they are found here as the same ones and are not stored twice.
            effacer = false;
            ctx.dialogues.message(
                Titre,
                QStringLiteral("La facture numéro ") + QString::number(f->numero) +
                    QStringLiteral(" existe déjà sur votre poste de travail.") + Crlf +
                    QStringLiteral("Cette facture ne peut pas être prise en compte : elle reste dans le TLA, qui "
                                   "n'est pas effacé de ses factures.") +
                    Crlf + Crlf + QStringLiteral("(Si la tranche de numérotation de votre TLA a été entièrement "
                                                 "utilisée,") +
                    Crlf +
                    QStringLiteral("Vous devez paramétrer votre TLA pour utiliser une autre tranche de numérotation)"),
                Dialogues::Icone::Exclamation);
          }
          // Skips the storage for both cases. For the same invoice effacer is unchanged, so the
          // erase can still take place.
          continue;
        }
      }
      const CrochetsRetourVisite& crochets = ctx.services.tla.retourVisite;
      const qint32 sdes = crochets.creerStockage ? crochets.creerStockage(ctx) : 0;
      // No callback, or a callback that answers 0, means there is no row to fill. The exception
      // undoes the unload and prevents the erase.
      if (sdes == 0)
        throw Erreur(data::numeros::ErreurMoteur,
                     QStringLiteral("La facture numéro %1 du TLA n'a pas pu être créée.").arg(f->numero));
      // Column values are gathered here and written by one UPDATE at the end, so later steps can
      // replace an earlier value, as the invalid destination does with SDES_ANNULEE.
      QMap<QString, QVariant> v;
      v[QStringLiteral("SDES_CODE_PRATICIEN")] = idps;
      v[QStringLiteral("SDES_TYPE_FSE")] = QStringLiteral("E");
      v[QStringLiteral("SDES_FSE_SIGNEE")] = -1;
      v[QStringLiteral("SDES_ANNULEE")] = 0;
      v[QStringLiteral("SDES_TYPE_FACTURE")] = QStringLiteral("1");
      v[QStringLiteral("SDES_EMPLACEMENT_FACTURE")] = QStringLiteral("PDT");
      v[QStringLiteral("SDES_ETAT_TLA")] = 0;
      v[QStringLiteral("SDES_NO_FACT_TLA")] = f->numero;
      v[QStringLiteral("SDES_NO_SERIE_TLA")] = serie;
      // Zero loads marks an invoice made on the terminal itself. Together with the serial, the
      // practitioner and the place, this is what the duplicate check above looks for.
      v[QStringLiteral("SDES_NB_CHARG_TLA")] = 0;
      v[QStringLiteral("SDES_CENTREINFO")] = centreinfo.isEmpty() ? QStringLiteral("000") : centreinfo;
      journal << QStringLiteral("Déchargement FSE TLA sécurisée : ") + QString::number(f->numero);
      if (!praticien.isEmpty()) {
        v[QStringLiteral("SDES_IDENT_PS")] = colonne("noidentfac");
        v[QStringLiteral("SDES_CLE_IDENT_PS")] = colonne("cleidentfac");
        // A missing or zero situation number is stored as 1.
        const int situ = NZZero(praticien.value(QStringLiteral("numerosituation"))).toInt();
        v[QStringLiteral("SDES_NO_SITU")] = situ == 0 ? 1 : situ;
        // In replacement mode the sender is the replaced practitioner, while the identification
        // columns above keep the one of idps.
        if (ctx.cartes.praticien.moderemplacement != 0) {
          v[QStringLiteral("SDES_NO_EMETTEUR")] =
              ctx.cartes.praticien.noidentfacremplace + ctx.cartes.praticien.cleidentfacremplace;
        } else {
          v[QStringLiteral("SDES_NO_EMETTEUR")] = colonne("noidentfac") + colonne("cleidentfac");
        }
        v[QStringLiteral("SDES_NOM_PRAT")] = colonne("nomps");
        v[QStringLiteral("SDES_RAISON_SOCIALE")] = colonne("raisonsocstruc");
        v[QStringLiteral("SDES_TYPE_IDENT_STRUCTURE")] = colonne("typidentstruc");
        v[QStringLiteral("SDES_IDENT_STRUCTURE")] = colonne("noidentstruc");
        v[QStringLiteral("SDES_CLE_IDENT_STRUCTURE")] = colonne("cleidentstruc");
      }
      // The secured invoice is stored even so, since the terminal's copy will be erased. It is
      // marked cancelled and to be treated by hand.
      if (destination.isEmpty() || centreinfo.isEmpty()) {
        ctx.dialogues.message(Titre,
                              QStringLiteral("Un triplet régime/caisse/centre gestionnaire invalide (") + f->regime +
                                  QStringLiteral(" / ") + f->caisse + QStringLiteral(" / ") + f->centre +
                                  QStringLiteral(") a été rencontré pendant le déchargement de la FSE numéro ") +
                                  QString::number(sdes) + QStringLiteral(". Cette FSE doit être traitée manuellement."),
                              Dialogues::Icone::Exclamation);
        v[QStringLiteral("SDES_ANNULEE")] = -1;
        v[QStringLiteral("SDES_ATRAITERMAN")] = -1;
      }
      QStringList nonSignes;
      for (const GroupeRecu& g : traduits) {
        // Group 6 supplies the lot key and is not stored as a row of its own. The character at
        // index 20 of the key, its 21st, is the flow type; a shorter key gives an empty one.
        if (g.type == 6) {
          const QString cle = Champ(g.bloc, 0);
          v[QStringLiteral("SDES_REGROUP_LOT")] = cle.toUpper();
          v[QStringLiteral("SDES_TYPE_FLUX")] = cle.mid(20, 1);
          continue;
        }
        if (g.type == 1110) {
          const QString d = Champ(g.bloc, 2);
          // The first eight characters are the date: "20240315" followed by anything gives 15
          // March 2024. An invalid one is stored as Null.
          const QDate date = QDate::fromString(d.left(8), QStringLiteral("yyyyMMdd"));
          v[QStringLiteral("SDES_DATFSE")] = date.isValid() ? bd.valeurDate(date) : QVariant();
        } else if (g.type == 1130) {
          // The patient is searched by insured number, birth date and birth rank, the lowest
          // identifiant being taken if several match. Patients unloaded just before in
          // TLA_RetourVisite can already be found here.
          QSqlQuery q = bd.executer(QStringLiteral("select identifiant, nom, prenom, secuassu from patient where "
                                                   "secuassu = ? and datelunaire = ? and ranggem = ? "
                                                   "order by identifiant"),
                                    {Champ(g.bloc, 1), Champ(g.bloc, 3).left(8), Champ(g.bloc, 4)});
          if (q.next()) {
            v[QStringLiteral("SDES_NOPATIENT")] = q.value(0);
            v[QStringLiteral("SDES_NOMPATIENT")] = NZTexte(q.value(1)).toString();
            v[QStringLiteral("SDES_PRENOMPATIENT")] = NZTexte(q.value(2)).toString();
            v[QStringLiteral("SDES_NOSECU")] = NZTexte(q.value(3)).toString();
          } else {
            // An unknown patient gets number 0 and no name; the invoice is stored all the same.
            v[QStringLiteral("SDES_NOPATIENT")] = 0;
          }
        }
        // Groups 1110 and 1130 were read for their values but are stored as well, like the other
        // translated groups.
        nonSignes << g.texte;
      }
      // The translated groups go in as unsigned rows (0), in the order received. The signed row
      // (-1) follows, holding group 150 with the lot key and the invoice text.
      for (const QString& t : nonSignes)
        bd.executer(QStringLiteral("insert into stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) "
                                   "values (?, 0, ?)"),
                    {sdes, t});
      bd.executer(QStringLiteral("insert into stockage_FSE (SFSE_CODE_STOCK, SFSE_SIGNEE, SFSE_SSVBLOC) "
                                 "values (?, -1, ?)"),
                  {sdes, Texte(Bloc(150, {NZTexte(v.value(QStringLiteral("SDES_REGROUP_LOT"))).toString(),
                                          f->facture}))});
      QStringList affectations;
      QVariantList valeurs;
      // Names and values are appended in the same pass so that each "?" meets its value; sdes is
      // added last for the WHERE clause.
      for (auto it = v.cbegin(); it != v.cend(); ++it) {
        affectations << it.key() + QStringLiteral(" = ?");
        valeurs << it.value();
      }
      valeurs << sdes;
      bd.executer(QStringLiteral("update stockage_DES set %1 where SDES_CODE = ?")
                      .arg(affectations.join(QStringLiteral(", "))),
                  valeurs);
      stockees << sdes;
      ++c.nbFseTlaSignees;
    }
    // As for the PdT invoices, a card no longer in place leaves before the commit, so none of the
    // invoices above is kept.
    if (!CarteToujoursLa(ctx, QStringLiteral("vous devez saisir un code porteur valide"))) {
      c.nbFseTlaSignees = 0;
      return;
    }
    // Committed before the erase: a stop between them leaves the invoices
    // stored and on the terminal; the next return of visit finds them stored
    // under the same number and serial, stores nothing and erases them.
    unite->valider();
    unite.reset();
    // Logged once committed: a rolled-back unloading is not in the log.
    for (const QString& ligne : journal) EcrireJournal(ctx, ligne);
  } catch (const Erreur& e) {
    // The unit was left uncommitted by the exception, so the count returns to 0 and the erase is
    // not reached.
    AfficheErreur(ctx, QStringLiteral("Erreur rencontrée dans la fonction TLA_DechargerFacturesTLA"), e);
    c.nbFseTlaSignees = 0;
    return;
  }
  // A failed erase is said (the invoices are stored; the next return of
  // visit erases them).
  if (effacer) {
    if (const int code = Effacer(ctx, identification, QStringLiteral("TLA")); code != 0)
      EffacementRefuse(ctx, code, QStringLiteral("factures TLA"));
  }
  // After the commit: an error here is said and leaves the invoices stored.
  try {
    // Works from the stored numbers after the commit, so an accounting error cannot undo an
    // invoice that may already be gone from the terminal.
    for (qint32 n : stockees)
      if (const TransfertFactureStockee& t = ctx.services.tla.transfertFactureLb2035) t(ctx, n, 2);
    // Payments are recorded when the local setting asks for it and a callback is set; by default
    // they are not.
    if (LireEntier(ctx.fichierinilocal, "general", "enregregfsetla", 0) != 0 && ctx.services.tla.retourVisite.enregistrerPaiements)
      for (qint32 n : stockees) ctx.services.tla.retourVisite.enregistrerPaiements(ctx, n, idps);
  } catch (const Erreur& e) {
    AfficheErreur(ctx,
                  QStringLiteral("Les factures du TLA sont enregistrées, mais leur transfert en comptabilité ou "
                                 "leurs règlements n'ont pas pu être faits"),
                  e);
  }
}

// ---- the two commands ----

void TLA_RetourVisite(ContexteApplication& ctx, qint32 idps, const QString& identification, const QString& serie) {
  // Held in an optional so that it can be ended before the closing message, while it covers the
  // whole unload.
  std::optional<Sablier> sablier(std::in_place);
  // Resets all counters, since an unload that is skipped or stops early leaves its own untouched.
  Compteurs() = {};
  RazCarte(ctx);
  EcrireJournal(ctx, QStringLiteral("Démarrage de la procédure de retour visite TLA, PS =") + identification +
                         QStringLiteral(", NoSérie=") + serie);
  // Beneficiaries come first: the invoice unload then finds their patient rows when it links an
  // invoice to a patient.
  TLA_DechargerDonneesBeneficiaires(ctx, identification);
  const qint32 courant = ctx.cartes.praticien.idpscourant;
  // The right is checked for the current practitioner, while the invoices unloaded are those of
  // idps. Level 2 is required for the workstation's invoices.
  if (TLA_PraticienAutorise(ctx, courant, false, true) == 2) TLA_DechargerFacturesPdT(ctx, idps, identification, serie);
  // A terminal of type 5 has no TLA invoices to unload. An identification that fails answers 0, so
  // the unload is still tried and reports its own error.
  if (TLA_TypeConnecte(ctx) != 5) TLA_DechargerFacturesTLA(ctx, idps, identification, serie);
  EcrireJournal(ctx, QStringLiteral("Fin de la procédure de retour visite TLA"));
  RazCarte(ctx);
  // The care sheet is reset through an optional callback, after the card state it may depend on
  // has been cleared.
  if (const auto initialiser = ctx.services.tla.retourVisite.initialiserFeuille) initialiser(ctx);
  sablier.reset();
  // The rights are asked again after the unload, so the blocks shown in the summary follow the
  // state at that moment.
  const bool pdt1 = TLA_PraticienAutorise(ctx, courant, false, true) == 2;
  const bool pdt2 = TLA_PraticienAutorise(ctx, courant, false, true) == 2;
  ctx.dialogues.message(Titre, TexteResumeRetourVisite(Compteurs(), pdt1, pdt2), Dialogues::Icone::Information);
}

// Takes the same parameters as TLA_RetourVisite, but the practitioner's number is unnamed because
// this unload does not use it.
void TLA_DechargerBeneficiairesSeuls(ContexteApplication& ctx, qint32, const QString& identification,
                                     const QString& serie) {
  // Only this counter is reset, as it is the only one the closing message below shows.
  Compteurs().nbDonneesBeneficiaires = 0;
  {
    // The inner block ends the Sablier before the closing message opens.
    const Sablier sablier;
    RazCarte(ctx);
    EcrireJournal(ctx, QStringLiteral("Démarrage de la procédure de déchargement des bénéficiaires, PS =") +
                           identification + QStringLiteral(", NoSérie=") + serie);
    TLA_DechargerDonneesBeneficiaires(ctx, identification);
    EcrireJournal(ctx, QStringLiteral("Fin de la procédure de déchargement des bénéficiaires"));
    RazCarte(ctx);
  }
  ctx.dialogues.message(Titre,
                        QStringLiteral("Traitement de déchargement des bénéficiaires terminé : ") + Crlf + Crlf +
                            QStringLiteral("Données bénéficiaires : ") +
                            QString::number(Compteurs().nbDonneesBeneficiaires) + Crlf + Crlf,
                        Dialogues::Icone::Information);
}

}  // namespace velorand::tla
