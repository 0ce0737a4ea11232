/*
 * Loads a beneficiary's services and the family's into text boxes, then writes them back in the
 * card's own form. The constructor turns card dates into dd/mm/yyyy; ok checks the boxes, converts
 * them back and adds the forcing to the invoice. Between the two the card data are not touched, so
 * annuler has nothing to undo. The object keeps references to the context and the invoice, which
 * must outlive it.
 */
#include "cards/rights/services_amo.h"

#include "cards/rights/forcages.h"
#include "cards/vitale/dates_carte.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/outils_texte.h"

#include <QDate>
#include <QRegularExpression>

namespace velorand::cards::rights {

namespace {

// The card's way of saying no date; it is shown as an empty box.
const QString kSansDate = QStringLiteral("000000000000");

QString dateAffichee(const QString& carte) { return carte == kSansDate ? QString() : FormatDateCarte(carte); }

QDate date(const QString& t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); }

// A service code: digits only (a sign or a decimal point is no code).
bool codeValide(const QString& t) {
  static const QRegularExpression chiffres(QStringLiteral("^[0-9]+$"));
  return chiffres.match(t.trimmed()).hasMatch();
}

// Two digits at least, as "5" gives "05". Call it on a text that codeValide accepts, since another
// would turn into "00".
QString codeCarte(const QString& t) { return QStringLiteral("%1").arg(t.trimmed().toInt(), 2, 10, QLatin1Char('0')); }

// A box written as the card writes dates; a box without a date as it stands.
QString dateCarte(const QString& t) {
  // The card's form has twelve characters, the day then four zeros: 15/04/2026 gives
  // "202604150000".
  const QDate d = date(t);
  return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000") : t;
}

QString champ(const QStringList& l, int i) { return i >= 0 && i < l.size() ? l[i] : QString(); }

}  // namespace

ServicesAMO::ServicesAMO(ContexteApplication& ctx, sheet::facture& f, int b) : ctx_(ctx), facture_(f), b_(b) {
  const CarteVitale& carte = ctx.cartes.vitale;
  const BeneficiaireVitale& ben = carte.beneficiaire(b);
  bool rouge = false;
  Text1 = ben.codeservice;
  datdeb = DateChangee(dateAffichee(ben.debutservice), rouge);
  datfin = DateChangee(dateAffichee(ben.finservice), rouge);
  // An empty family list means the card has no family services; their boxes then stay empty and ok
  // skips them.
  Frame2Visible = !carte.amofamille.isEmpty();
  if (!Frame2Visible) return;
  Text2 = champ(carte.amofamille, 0);
  datdebf = DateChangee(dateAffichee(champ(carte.amofamille, 1)), rouge);
  datfinf = DateChangee(dateAffichee(champ(carte.amofamille, 2)), rouge);
}

QString ServicesAMO::DateChangee(const QString& texte, bool& rouge) {
  const QString t = FormateDateSaisie(texte);
  rouge = !date(t).isValid();
  return t;
}

bool ServicesAMO::refuser(const QString& message) {
  ctx_.dialogues.message(QStringLiteral("Velorand"), message);
  return false;
}

bool ServicesAMO::ok() {
  if (ferme_) return true;
  auto verifier = [this](const QString& code, const QString& debut, const QString& fin) {
    if (!codeValide(code)) return refuser(QStringLiteral("Code service doit être numérique"));
    // Code 0 stands without dates, so they are not checked and dateCarte may get an empty box.
    if (code.trimmed().toInt() == 0) return true;
    const QDate d = date(debut), f = date(fin);
    if (!d.isValid()) return refuser(QStringLiteral("Date de début doit être numérique"));
    if (!f.isValid()) return refuser(QStringLiteral("Date de fin doit être numérique"));
    // Equal dates pass: a service may start and end on the same day.
    if (d > f) return refuser(QStringLiteral("Date de fin doit être supérieure à la date de début"));
    return true;
  };
  if (!verifier(Text1, datdeb, datfin)) return false;
  CarteVitale& carte = ctx_.cartes.vitale;
  const bool famille = !carte.amofamille.isEmpty();
  // Both groups are checked before the first write, so a refusal on the family leaves the
  // beneficiary unchanged too.
  if (famille && !verifier(Text2, datdebf, datfinf)) return false;

  BeneficiaireVitale& ben = carte.beneficiaire(b_);
  ben.codeservice = codeCarte(Text1);
  ben.debutservice = dateCarte(datdeb);
  ben.finservice = dateCarte(datfin);
  // The group as read carries the fields only in the layout that has them.
  const PositionsVitale& p = ctx_.cartes.positions;
  if (p.dispositionvitale == 2) {
    // The group's fields repeat the values just set. A position that is negative or past the end
    // is skipped; the group is not enlarged.
    for (const auto& [pos, v] : {std::pair{p.poscodeservice, ben.codeservice}, std::pair{p.posdebutservice, ben.debutservice},
                                 std::pair{p.posfinservice, ben.finservice}})
      if (pos >= 0 && pos < ben.champs.size()) ben.champs[pos] = v;
  }
  if (famille) {
    const QString valeurs[3] = {codeCarte(Text2), dateCarte(datdebf), dateCarte(datfinf)};
    // The order is code, start, end, the one the constructor reads. A shorter list takes only what
    // it has room for.
    for (int i = 0; i < 3 && i < carte.amofamille.size(); ++i) carte.amofamille[i] = valeurs[i];
  }
  AjouteForcageAMO(facture_, QStringLiteral("S"));
  ferme_ = accepte_ = true;
  return true;
}

void ServicesAMO::annuler() { ferme_ = true; }

}  // namespace velorand::cards::rights
