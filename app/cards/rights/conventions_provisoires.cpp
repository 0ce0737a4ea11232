/*
 * Finds a complementary convention in mutuelles4 and settles, value by value, whether what was
 * typed, what the card holds or what the convention says is kept. The lookups give a convention
 * number, LireConvention turns it into a ConventionAMC, and the remaining functions work on that
 * row without touching the database. They keep no state: results come back as return values or
 * through `code`, and the user is told of conflicts through the dialogues passed in.
 */
#include "cards/rights/conventions_provisoires.h"

#include "cards/rights/droits_complementaires.h"

#include "common/conversions.h"
#include "common/dialogues.h"
#include "common/saut_ligne.h"
#include "data/bases.h"

#include <QSqlRecord>

namespace velorand::droits {

namespace {

const QString kTitre = QStringLiteral("Velorand");

// Columns are fetched by name, so the "select *" that feeds this does not depend on the table's
// column order.
ConventionAMC lireLigne(const QSqlQuery& q) {
  const QSqlRecord r = q.record();
  auto t = [&](const char* nom) { return NZChaine(r.value(QLatin1String(nom))); };
  ConventionAMC c;
  c.numero = NZEntier(r.value(QStringLiteral("numero")));
  c.numcontrat = t("numcontrat");
  c.criteresecondaire = t("criteresecondaire");
  c.typeconvention = t("typeconvention");
  c.typecontrat = t("typecontrat");
  c.oper = t("oper");
  c.activationsts = t("activationsts");
  c.aiguillageSTS = t("aiguillageSTS");
  c.attestationpapier = t("attestationpapier");
  c.typeaccord = t("typeaccord");
  c.Routage = t("Routage");
  c.hote = t("hote");
  c.domaine = t("domaine");
  return c;
}

// The typed value stands only when the convention accepts typed values and
// all three were typed, unless a paper attestation is both typed and required.
bool saisieRetenue(const ConventionAMC& c, const QString& routage, const QString& hote, const QString& domaine,
                   int attestation) {
  // Routing, host and domain stand or fall together: with "H" and all three typed they are kept,
  // but one empty box, or attestation 1 against a convention holding "1", sends all three back to
  // the convention.
  return c.typeaccord == QLatin1String("H") && !routage.isEmpty() && !hote.isEmpty() && !domaine.isEmpty() &&
         !(attestation == 1 && c.attestationpapier.trimmed() == QLatin1String("1"));
}

// A typed STS switch code that differs from the convention's: the typed one
// when the convention needs no paper attestation (refused, -1, for a DRE in
// separate management), else the convention's, with a message when it needs
// one. `refus` opens the refusal's second line.
int codeSTSDifferent(Dialogues& dialogues, const ConventionAMC& c, const QString& saisi, int modegestion,
                     const QString& refus, QString& code) {
  const QString attest = c.attestationpapier.trimmed();
  const QString debut =
      QStringLiteral("Code aiguillage STS présent sur le support différent du code présent dans la convention (") +
      c.aiguillageSTS + QStringLiteral(")") + SautLigne();
  // The typed code is stored before the management mode is tested, so `code` holds it even when -1
  // is returned.
  if (attest == QLatin1String("0")) {
    code = saisi;
    if (modegestion == 2) {
      dialogues.message(kTitre, debut + refus + QStringLiteral(" faire de DRE ou bien mettre éventuellement à jour la "
                                                              "table des conventions"));
      return -1;
    }
    return 0;
  }
  // Any value other than "0" keeps the convention's code, but only "1" shows the message; a blank
  // one is settled silently.
  code = c.aiguillageSTS;
  if (attest == QLatin1String("1"))
    dialogues.message(kTitre, debut + QStringLiteral("Le code de la convention sera utilisé ou bien mettre "
                                                     "éventuellement à jour la table des conventions"));
  return 0;
}

}  // namespace

std::optional<ConventionAMC> LireConvention(data::BasesDonnees& base, qint32 numero) {
  QSqlQuery q = base.executer(QStringLiteral("select * from mutuelles4 where numero = ?"), {numero});
  if (!q.next()) return std::nullopt;
  return lireLigne(q);
}

ContratTrouve ChargerContratMutuelle(data::BasesDonnees& base, const QString& contrat, const QString& routage,
                                     const QString& noamc, const QString& indiceAMC) {
  ContratTrouve r;
  r.noamc = noamc;
  // Done before the lookup, so the number taken from the hint is returned even when the contract
  // is not found. A typed number is never replaced.
  if (noamc.trimmed().isEmpty() && routage.trimmed().toUpper() == QLatin1String("RO") &&
      !indiceAMC.trimmed().isEmpty())
    r.noamc = indiceAMC.trimmed().left(10);
  // A blank contract stops here, without a query, leaving trouve false, numeroconvention 0 and
  // modegestion 0.
  const QString numero = SansBlancsFinaux(contrat);
  if (numero.isEmpty()) return r;
  QSqlQuery q = base.executer(QStringLiteral("select numero from mutuelles4 where numcontrat = ? and "
                                             "(presta is null or presta = '') order by numero"),
                              {numero});
  if (!q.next()) return r;
  r.trouve = true;
  r.numeroconvention = NZEntier(q.value(0));
  // " ro " and an empty routing both give mode 1; any other code gives mode 2.
  const QString rt = routage.trimmed().toUpper();
  r.modegestion = rt.isEmpty() || rt == QLatin1String("RO") ? 1 : 2;
  return r;
}

// Unlike ChargerContratMutuelle, this neither strips trailing blanks nor filters on presta, so the
// two can return different numbers for the same contract.
std::optional<qint32> ConventionDuContrat(data::BasesDonnees& base, const QString& contrat) {
  QSqlQuery q =
      base.executer(QStringLiteral("select numero from mutuelles4 where numcontrat = ? order by numero"), {contrat});
  if (!q.next()) return std::nullopt;
  return NZEntier(q.value(0));
}

QString RoutageConvention(const ConventionAMC& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation) {
  // Tested before the typed values, so an "RO" convention overrides a typed routing even where the
  // typed host and domain are kept.
  if (c.typeconvention.trimmed() == QLatin1String("RO")) return QStringLiteral("RO");
  return saisieRetenue(c, routage, hote, domaine, attestation) ? routage : c.Routage.trimmed();
}

QString HoteConvention(const ConventionAMC& c, const QString& routage, const QString& hote, const QString& domaine,
                       int attestation) {
  return saisieRetenue(c, routage, hote, domaine, attestation) ? hote : c.hote.trimmed();
}

QString DomaineConvention(const ConventionAMC& c, const QString& routage, const QString& hote, const QString& domaine,
                          int attestation) {
  return saisieRetenue(c, routage, hote, domaine, attestation) ? domaine : c.domaine.trimmed();
}

int ControleAiguillageSTSSaisie(Dialogues& dialogues, const ConventionAMC& c, const QString& saisi, int modegestion,
                                QString& code) {
  const QString conv = c.aiguillageSTS;
  // A blank box counts as agreement and takes the convention's code without a message; the
  // comparison itself is exact, blanks included.
  if (saisi == conv || saisi.trimmed().isEmpty()) {
    code = conv;
    return 0;
  }
  return codeSTSDifferent(dialogues, c, saisi, modegestion, QStringLiteral("Vous ne pouvez"), code);
}

QString DonneesAMCCarteSaisie(Dialogues& dialogues, const EntreeIndicateur& e) {
  // Single management always ends with a value. The CMU cases come first and give "62" whatever
  // was typed; then the card's value, then "01" for an AME contract whose box is not ticked, then
  // the typed value. A blank outcome becomes "01".
  if (e.modegestion == 1) {
    if ((e.contratCarte && e.topcmu) || e.cmu.cmucaisse || e.cmu.cmuautrecontrat ||
        (e.cmu.cmureferencee && e.cmu.cmuenvoidirect))
      return QStringLiteral("62");
    QString r;
    if (e.contratCarte)
      r = e.valeurCarte;
    else if (e.contratAME && !e.ameCoche)
      r = QStringLiteral("01");
    else
      r = e.saisi;
    return r.trimmed().isEmpty() ? QStringLiteral("01") : r;
  }
  QString r;
  // Here the convention decides: with "0" the typed value is kept, or "00" when it is blank; any
  // other setting gives "32" and ignores the typed value.
  if (e.attestation || e.piecejustif == QLatin1String("0")) {
    if (e.attestationpapier.trimmed() == QLatin1String("0"))
      r = e.saisi.trimmed().isEmpty() ? QStringLiteral("00") : e.saisi;
    else
      r = QStringLiteral("32");
  } else {
    // The sole branch that can end empty: boxes filled from the patient record outrank the card,
    // and with neither source there is no value.
    r = e.donneesFiche ? e.saisi : e.contratCarte ? e.valeurCarte : QString();
  }
  // The message does not stop anything by itself; the empty result is still returned, and the
  // caller has to test for it.
  if (r.isEmpty() && e.modegestion == 2) dialogues.message(kTitre, QStringLiteral("Indicateur de traitement non renseigné"));
  return r;
}

int ControleAiguillageSTSCarte(Dialogues& dialogues, const ConventionAMC* c, qint32 numeroconvention,
                               bool contratCarte, int attestation, const QString& carte, const QString& saisi,
                               int modegestion, QString& code) {
  // Cleared first so that a contract without a convention number returns 0 with an empty code, not
  // the caller's earlier value.
  code.clear();
  if (numeroconvention == 0) return 0;
  const QString conv = c ? c->aiguillageSTS : QString();
  // The card is tested before a differing typed code, so a card contract whose own code is blank
  // or matches takes the convention's code with no message, even if the box says otherwise.
  if ((attestation == 1 && saisi == conv) ||
      (contratCarte && (carte.trimmed().isEmpty() || carte == conv))) {
    code = conv;
    return 0;
  }
  // The only path that can return -1. It needs the attestation, a convention row, a typed code and
  // an activationsts other than "N".
  if (attestation == 1 && c && !saisi.isEmpty() && c->activationsts != QLatin1String("N"))
    return codeSTSDifferent(dialogues, *c, saisi, modegestion, QStringLiteral("Vous ne pourrez"), code);
  // The card's code is compared but never returned: with "A" in the convention, "B" on the card
  // and no attestation, the result is "A".
  code = conv;
  return 0;
}

}  // namespace velorand::droits
