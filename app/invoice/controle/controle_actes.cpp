// The second and third act sections of the invoice check, run for every
// NGAP act inside the walk, and the reference look-ups they use.
#include "invoice/controle/controle_actes.h"

#include "caresheet/lecture_formsoin.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "data/bases.h"
#include "data/regles_actes.h"
#include "invoice/controle/execution_controle.h"
#include "invoice/controle/services_actes.h"
#include "invoice/controle/valeur_oui.h"
#include "invoice/groups/groupes_actes.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <cmath>
#include <optional>
#include <type_traits>

namespace velorand::invoice {
namespace {

// Rounding to float lets a coefficient be compared with a float constant: 0.9 read as double
// differs from 0.9f, but after this conversion the two are equal.
float Simple(const Decimal& d) { return static_cast<float>(d.versDouble()); }

// The act line of the act messages: form A with the date, form B without.
QString LigneActe(const QString& code, const Decimal& coefficient) {
  return LfCr() + N("pour la prestation ") + code + N("  ") + TexteCoefficient(coefficient);
}
// The date is shown as it was typed, so the message can still name the line when that text does
// not parse.
QString FormeA(const ActeControle& a, const QString& texte) {
  return texte + LigneActe(a.p.presta, a.p.coefficient) + LfCr() + N("du ") + a.l.datesaisie;
}
QString FormeB(const ActeControle& a, const QString& texte) { return texte + LigneActe(a.p.presta, a.p.coefficient); }

// An empty text gives false, so a missing number does not pass as digits.
bool Chiffres(const QString& t) {
  for (const QChar c : t)
    if (!c.isDigit()) return false;
  return !t.isEmpty();
}

// Empty, or one of the one-letter codes: the lists of expense qualifiers
// and act complements, without a list searched at each act.
bool UnDesCodes(const QString& t, QStringView codes) { return t.isEmpty() || (t.size() == 1 && codes.contains(t.front())); }

// An out-of-range slot is clamped to the nearest end of the table and does not throw. The rank is
// not clamped: callers pass 0, or the previous rank once they have ruled out the first act.
const sheet::prestation_facturee& ActePosition(const ContexteApplication& ctx, const sheet::lignesaisie& l,
                                                   int rang) {
  const int k = l.prestfac[static_cast<std::size_t>(rang)];
  return ctx.feuille.facfse.prest[static_cast<std::size_t>(std::clamp(k, 0, sheet::DernierEmplacement))];
}

}  // namespace

// Keeps the last text and its date, so a run of acts sharing one prescription date parses it once.
// The flag is needed for the first call, where an empty text would otherwise equal the unset one
// and return a date that was never read. The returned reference changes with the next different
// text, so callers copy it.
const QDate& DateSaisieLue::lire(const QString& texte) {
  if (!lue_ || texte != texte_) {
    date_ = LireDateSaisie(texte);
    texte_ = texte;
    lue_ = true;
  }
  return date_;
}

// True when the coefficient is accepted. The rules must be those of this very act: with none
// loaded the answer is false without a word, with another act's rules a box says so first.
bool controlecoefficient(const ReglesPresta& regles, Dialogues& dialogues, const QString& code, float coefficient) {
  if (code == regles.codeprestation && !code.isEmpty()) {
    // A bound of zero or less is not applied, and the bounds themselves are accepted. With no
    // minimum and a maximum of 2.5, 2.5 passes and 3 fails; with no bounds, 9999 passes and 10000
    // fails.
    if (regles.coefmin > 0 && coefficient < regles.coefmin) return false;
    if (regles.coefmax > 0 && coefficient > regles.coefmax) return false;
    return coefficient < 10000;
  }
  if (regles.codeprestation.isEmpty()) return false;
  dialogues.message(QStringLiteral("Velorand"), N("Contrôle du coefficient de l'acte ") + code +
                                                    N(" demandé alors que les règles chargées sont celles de l'acte ") +
                                                    regles.codeprestation);
  return false;
}

bool MajorationNuitAutorisee(ContexteApplication& ctx, const QString& code) {
  LecturesControle lectures;
  return MajorationNuitAutorisee(ctx, code, lectures);
}

bool MajorationNuitAutorisee(ContexteApplication& ctx, const QString& code, LecturesControle& lectures) {
  // A code without a value is treated as not allowed, like any value other than "O".
  const std::optional<QString> majnuit = lectures.colonnePrestadiv(ctx, code, ColonnePrestadiv::MajNuit);
  return majnuit && *majnuit == QLatin1String("O");
}

bool DeplacementAutorise(ContexteApplication& ctx, const QString& code, float coefficient, const QString& specialite) {
  LecturesControle lectures;
  return DeplacementAutorise(ctx, code, coefficient, specialite, lectures);
}

bool DeplacementAutorise(ContexteApplication& ctx, const QString& code, float coefficient, const QString& specialite,
                         LecturesControle& lectures) {
  // Without a value travel is refused, while any value except "N", even an empty one, allows it.
  // An "N" is lifted just for code C in speciality 21 at three coefficients; the exact comparison
  // with 0.9f works because callers in this file convert with Simple.
  const std::optional<QString> inddepl = lectures.colonnePrestadiv(ctx, code, ColonnePrestadiv::IndDepl);
  if (!inddepl) return false;
  if (*inddepl != QLatin1String("N")) return true;
  return code == QLatin1String("C") && specialite == QLatin1String("21") &&
         (coefficient == 2.5f || coefficient == 2.0f || coefficient == 0.9f);
}

bool QualificatifInterditPresta(const ReglesPresta& regles, const sheet::facture& f,
                                const sheet::prestation_facturee& acte) {
  // True means forbidden. When the loaded rules belong to another act nothing is forbidden,
  // whereas controlecoefficient refuses in the same case.
  if (acte.presta != regles.codeprestation || regles.codeprestation.isEmpty()) return false;
  // Each qualifier is one letter: any other text is none of them.
  const QString& q = acte.qualifdep;
  if (q.size() != 1) return false;
  switch (q.front().unicode()) {
    case u'G': return !regles.actegratuit;
    case u'D':
    case u'B': return !regles.entente;
    case u'E':
    case u'C': return !regles.exigence;
    case u'N': return !regles.nonremb;
    case u'F': return !regles.deplanp;
    // This letter depends on the invoice and not on the act's rules.
    case u'L': return !O(f.smgfse);
    default: return false;
  }
}

bool PrescriptionObligatoirePresta(ContexteApplication& ctx, int& reponse, const QString& code) {
  LecturesControle lectures;
  return PrescriptionObligatoirePresta(ctx, reponse, code, lectures);
}

bool PrescriptionObligatoirePresta(ContexteApplication& ctx, int& reponse, const QString& code,
                                   LecturesControle& lectures) {
  // Without a value the answer is false, and for SF the question is not asked either. For SF a
  // value that is present only opens the way to the question: its content is not read.
  const std::optional<QString> prescription = lectures.colonnePrestadiv(ctx, code, ColonnePrestadiv::Prescription);
  if (!prescription) return false;
  if (code != QLatin1String("SF")) return *prescription == QLatin1String("O");
  // 0 means not asked yet, 1 yes and 2 no. The caller owns the variable, so an answer kept there
  // spares the user the same question at the next SF act.
  if (reponse == 0) {
    const bool oui =
        ctx.dialogues.message(QStringLiteral("Velorand"),
                              N("Le traitement SF est-il l'observation et le traitement à domicile d'une grossesse "
                                "demandant une surveillance intensive (soumise à prescription médicale)"),
                              Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
    reponse = oui ? 1 : 2;
  }
  return reponse == 1;
}

// ---------------------------------------------------------------- second section

bool SectionActesDeux(ExecutionControle& x, EtatParcoursControle& e, const ActeControle& a) {
  // The tests run in a fixed order and hand each failure to x.anomalie. When that returns false
  // the section stops and returns false; when it returns true the next test still runs, so one act
  // can give several messages. The state in e lasts beyond this act and links it to the others.
  ContexteApplication& ctx = x.ctx;
  const sheet::facture& f = ctx.feuille.facfse;
  const sheet::prestation_facturee& p = a.p;
  const QString& code = p.presta;
  // A message is made only when its test fails: most acts pass them all.
  const auto test = [&](bool echec, const auto& message) {
    // The message may be a ready text or a callable. Only the callable puts off the building of
    // the text until the test has failed, and the captures by reference are sound because it is
    // called before this returns.
    if (!echec) return true;
    if constexpr (std::is_invocable_v<decltype(message)>) return x.anomalie(message());
    else return x.anomalie(message);
  };

  // 1. ATD and ATL after their support act, at most half its amount.
  if (code == QLatin1String("ATL") || code == QLatin1String("ATD")) {
    const QString place = N("La prestation ATD/ATL doit etre placée immédiatement après l'acte support auquel elle "
                            "se rapporte");
    if (a.rang == 0) {
      if (!x.anomalie(FormeB(a, place))) return false;
    } else {
      // The rank is at least 1 here, so the previous act exists on the line.
      const sheet::prestation_facturee& support = ActePosition(ctx, a.l, a.rang - 1);
      // The half is checked as support < 2 x act, in whole centimes, so no division rounds it. For
      // a support of 100.00, an act of 50.00 compares 10000 with 10000 and passes, while 50.01
      // compares 10000 with 10002 and is reported.
      if (!QStringList{QStringLiteral("ORT"), QStringLiteral("SPR"), QStringLiteral("PA")}.contains(support.presta)) {
        if (!x.anomalie(FormeB(a, place))) return false;
      } else if (support.baseremb.centimes() < 2 * p.baseremb.centimes() &&
                 !x.anomalie(FormeB(a, N("Le montant de la prestation ATD/ATL ne peut dépasser 50% du montant "
                                         "facturé pour l'acte ") +
                                           support.presta))) {
        return false;
      }
    }
  }
  // 2. Nursing care prescribed by a midwife.
  if (!test(ctx.cartes.praticien.categoriepraticien == QLatin1String("A") &&
                (code == QLatin1String("AIS") || code == QLatin1String("AMI")) && f.idprescripteur.size() >= 3 &&
                f.idprescripteur[2] == u'5',
            [] { return N("Identification du prescripteur invalide : une sage-femme ne peut prescrire de soins infirmiers"); }))
    return false;
  // 3. The first act of a line.
  if (!test(a.rang == 0 && code.size() > 1 &&
                (code.startsWith(QLatin1String("IK")) || code.startsWith(QLatin1String("ID")) ||
                 code.startsWith(QLatin1String("IF"))),
            [&] { return FormeA(a, N("Première prestation de la ligne invalide")); }))
    return false;
  // 4 to 6. The expense qualifier and the complement.
  const QString qualif = p.qualifdep.trimmed();
  const QString complement = p.complementp.trimmed();
  // A blank text was trimmed to empty and is accepted, and two valid letters together such as "NF"
  // are refused, since just one letter may stand here.
  if (!test(!UnDesCodes(qualif, u"DGFENAMBCL"), [&] { return FormeA(a, N("Qualificatif dépense invalide")); }))
    return false;
  if (!test(qualif == QLatin1String("F") && a.l.lieuexec == 0,
            [&] { return FormeA(a, N("Qualificatif dépense à 'F' Déplacement non prescrit et acte effectué au cabinet")); }))
    return false;
  if (!test(!UnDesCodes(complement, u"NFU"), [&] { return FormeA(a, N("Complément prestation invalide")); }))
    return false;
  // 7 to 9. What the act allows.
  const int benec = ctx.cartes.benec;
  // The beneficiary number counts from 1: 2 reads element 1. Zero or a number past the list gives
  // an empty quality instead of an access outside it.
  const QString qualite =
      benec >= 1 && benec <= ctx.cartes.vitale.benef.size() ? ctx.cartes.vitale.benef[benec - 1].qualite : QString();
  // The quality's number is read again only for another text than the last one.
  if (!e.qualiteLue || qualite != e.texteQualite) {
    e.nombreQualite = data::NombreQualite(qualite);
    e.texteQualite = qualite;
    e.qualiteLue = true;
  }
  // Under maternity, FPE is exempt from the quality rule, whatever the loaded rules say.
  if (!test(!(O(f.matfse) && code == QLatin1String("FPE")) && QualiteInterditePresta(e.regles, e.nombreQualite),
            [&] { return FormeA(a, N("Bénéficiaire invalide")); }))
    return false;
  if (!test(QualificatifInterditPresta(e.regles, f, p), [&] { return FormeA(a, N("Qualificatif dépense invalide")); })) return false;
  if (NatureInterditePresta(e.regles, f)) {
    // This choice only words the message; the refusal is already decided. If several natures are
    // set, the first in this order is named.
    const QString nature = O(f.smgfse) ? N("SMG")
                           : O(f.acctfse) ? N("Accident du travail")
                           : O(f.matfse)  ? N("Maternité")
                                          : QString();
    if (!x.anomalie(FormeA(a, N("Nature d'assurance invalide ") + nature))) return false;
  }
  // 10, 11. Sunday, holiday and night complements (a line without a valid date was reported).
  if (complement == QLatin1String("F") && a.date.isValid() &&
      !EstFerieOuFinDeSemaine(ctx, x.services.actes().feries(), code, a.date, a.specialite) &&
      !x.anomalie(FormeA(a, N("Complément prestation jour férié invalide"))))
    return false;
  // Night and holiday share one flag: after an act with "N", a later act with "F" is reported as
  // the second one. This section only sets the flag, so whoever walks the lines must clear it when
  // a new line starts.
  if (complement == QLatin1String("N") || complement == QLatin1String("F")) {
    if (e.complementNuitFerieLigne) {
      if (!x.anomalie(FormeA(a, N("Complément prestation nuit ou férié invalide (Une seule facturation autorisée)"))))
        return false;
    } else {
      e.complementNuitFerieLigne = true;
    }
  }
  // 12, 13. The complementary amount; fee exceeding under CMU.
  if (!test(O(f.tpcomp) && p.montantpaye - p.rembamo < p.rembcomp,
            [&] { return FormeA(a, N("Montant complémentaire + montant remboursé par AMO supérieur au montant facturé")); }))
    return false;
  // A candidate is an act paid above a non-zero base with no qualifier to explain it, for example
  // base 20 and paid 25.
  if (O(f.tpcomp) && !ctx.cartes.praticien.depcmupraticien && code != QLatin1String("HN") &&
      p.baseremb > Montant() && p.baseremb < p.montantpaye && qualif.isEmpty()) {
    // Kept as a callable so that the beneficiary's complementary number is looked up just for acts
    // that passed the conditions above, and not at all under state medical aid.
    const auto cmu = [&] {
      if (x.feuille.aideMedicaleEtat) return true;
      const QString numero = x.services.actes().NumeroComplementaireBenef();
      return numero == ctx.complementaires.numcontratcmubis || numero == ctx.complementaires.numcontratcmu;
    };
    if (cmu() && !x.anomalie(FormeA(a, N("CMU avec dépassement et pas d'indication d'exigence particulière"))))
      return false;
  }
  // 14. The prior agreement's dates.
  if (!p.ep.trimmed().isEmpty()) {
    const QDate datep = LireDateSaisie(p.datep);
    const QString invalide = FormeA(a, N("Entente préalable avec date invalide"));
    if (!datep.isValid()) {
      if (!x.anomalie(invalide)) return false;
    } else {
      const QDate datpres = e.datePrescription.lire(f.datpres);
      // A positive count means the agreement is older than the prescription: agreement on the 3rd,
      // prescription on the 5th gives 2, which is reported unless the agreement code is "5".
      if (!test(ctx.cartes.praticien.categoriepraticien == QLatin1String("A") && datpres.isValid() &&
                    datep.daysTo(datpres) > 0 && p.ep != QLatin1String("5"),
                [&] { return FormeA(a, N("Entente préalable avec date antérieure à la date de prescription")); }))
        return false;
      if (a.date.isValid()) {
        // Days from the agreement to the act, negative when the act came first. Code "1" needs at
        // least 10 days: 9 is reported, 10 passes. With -3 and code "1" both the first and the
        // second test fail, giving two messages if the check goes on.
        const qint64 d = datep.daysTo(a.date);
        if (!test(d < 0, [&] { return FormeA(a, N("Entente préalable avec date postérieure à la date de l'acte")); })) return false;
        if (!test(d < 10 && p.ep == QLatin1String("1"), invalide)) return false;
        if (!test(d < 0 && (p.ep == QLatin1String("4") || p.ep == QLatin1String("5")), invalide)) return false;
      }
    }
  }
  // 15. The prescription of acts that need one.
  const QDate datpres = e.datePrescription.lire(f.datpres);
  // The SF answer is stored on the sheet, so it outlives this act and this section.
  if (PrescriptionObligatoirePresta(ctx, ctx.feuille.reponsescontrolefacture.traitementSF, code, e.lectures)) {
    const QString& id = f.idprescripteur;
    if (!test(id.trimmed().isEmpty(), [&] { return FormeA(a, N("Pas d'identification du prescripteur")); })) return false;
    // Length and digits come first, so the two control functions receive nothing but nine-digit
    // texts. An empty identifier fails here as well, after its own message above, if the check
    // goes on.
    if (!test(id.size() != 9 || !Chiffres(id) || ControleNumeroIdentification(id) < 0 ||
                  ControleLongueurIdentifiant(id, ctx.cartes.cps.situec) < 0,
              [&] { return FormeA(a, N("Identification du prescripteur invalide")); }))
      return false;
    if (!test(f.datpres.trimmed().isEmpty(), [&] { return FormeA(a, N("Pas de date de prescription")); })) return false;
    if (!test(!datpres.isValid(), [&] { return FormeA(a, N("Date de prescription invalide")); })) return false;
    if (!test((f.prescripteursalarie || f.prescripteurbenevole) && f.speciaprescripteur == 0,
              [] { return N("Spécialité du prescripteur salarié invalide"); }))
      return false;
    if (!test(datpres.isValid() && datpres > f.datfse, [] { return N("Date de prescription postérieure à la date FSE"); }))
      return false;
    // The same day is accepted. Code "5" lifts this comparison, but not the one with the invoice
    // date just above.
    if (!test(datpres.isValid() && a.date.isValid() && p.ep != QLatin1String("5") && datpres > a.date,
              [&] { return FormeA(a, N("Date de prescription invalide")); }))
      return false;
  }
  // 16. The start of care of some specialities and of a series.
  const bool specialite = a.specialite == QLatin1String("36") || a.specialite == QLatin1String("19") ||
                          a.specialite == QLatin1String("18");
  // Applies even to acts that need no prescription, and code "5" gives no exemption here. The date
  // is the one read before the prescription block.
  if (!test((specialite || (ctx.cartes.praticien.categoriepraticien == QLatin1String("R") && x.feuille.actesEnSerie)) &&
                datpres.isValid() && a.date.isValid() && datpres > a.date,
            [&] { return FormeA(a, N("Date de prescription ou de début des soins invalide")); }))
    return false;
  // 17. The night complement of a prevention act.
  if (!test(code == QLatin1String("ZM") && p.complementp == QLatin1String("N") && x.feuille.prevention,
            [&] { return FormeA(a, N("Complément de nuit invalide pour cet acte en action de prévention")); }))
    return false;
  // 18. Visits and travel allowances at the surgery.
  if (a.l.lieuexec == 0) {
    static const QStringList visites = {QStringLiteral("V"), QStringLiteral("VS"), QStringLiteral("VA"),
                                        QStringLiteral("VNP"), QStringLiteral("VL")};
    static const QStringList ik = {QStringLiteral("IK"), QStringLiteral("IKM"), QStringLiteral("IKA"),
                                   QStringLiteral("IKS")};
    static const QStringList id = {QStringLiteral("ID"),  QStringLiteral("IF"),  QStringLiteral("IFA"),
                                   QStringLiteral("IFN"), QStringLiteral("IFO"), QStringLiteral("IFP"),
                                   QStringLiteral("IFR"), QStringLiteral("IFS")};
    // The three lists have no code in common, so at most one message is chosen. An empty message
    // means the act may be done at the surgery.
    QString message;
    if (visites.contains(code))
      message = N("Prestation Visite incompatible avec lieu exécution");
    else if (ik.contains(code))
      message = N("Prestation Indemnité kilométrique incompatible avec lieu exécution");
    else if (id.contains(code))
      message = N("Prestation Indemnité de déplacement incompatible avec lieu exécution");
    if (!message.isEmpty() && !x.anomalie(FormeA(a, message))) return false;
  }
  return true;
}

// ---------------------------------------------------------------- third section

bool SectionActesTrois(ExecutionControle& x, EtatParcoursControle& e, const ActeControle& a) {
  // Works like the second section: a false from x.anomalie ends it, a true lets the next test run.
  // It also gathers sums, positions and flags in e as the acts go by, so the result depends on
  // acts being visited in order.
  ContexteApplication& ctx = x.ctx;
  const sheet::prestation_facturee& p = a.p;
  const QString& code = p.presta;
  const auto rapport = [&](const QString& texte) { return x.anomalie(FormeA(a, texte)); };
  // A message is made only when its test fails: most acts pass them all.
  const auto test = [&](bool echec, const char* texte) { return !echec || rapport(N(texte)); };

  // The coefficient at single precision, as the tests read it; read again
  // after a box, which lets the event loop run.
  float coefficient = Simple(p.coefficient);

  // 1, 2. The weighted coefficient sums (a nil divisor counts as 1).
  const auto pondere = [&] {
    // The quotient is rounded before it is multiplied by the quantity: coefficient 10, divisor 2
    // and quantity 3 give 5, then 15. Rounding the product instead could change the sums.
    const float diviseur = p.diviseur.estNul() ? 1.0f : Simple(p.diviseur);
    return p.quantite.versDouble() * ArrondiMontant(coefficient / diviseur).versDouble();
  };
  static const QStringList actesK = {QStringLiteral("K"), QStringLiteral("KC"), QStringLiteral("KCC"),
                                     QStringLiteral("KE")};
  // Added before any test below can return, so an act counts in the sums even if it is then
  // reported.
  if (actesK.contains(code))
    e.totalCoefK += pondere();
  else if (code == QLatin1String("Z") || code == QLatin1String("ZN"))
    e.totalCoefZ += pondere();

  // 3 to 5. The prior agreement.
  if (p.qualifdep != QLatin1String("N")) {
    ActesEntente& ententes = ctx.feuille.reponsesententes;
    // An agreement whose date does not parse takes the other branch, as if none had been given. A
    // valid one records its code and coefficient once, and later acts pass that list to
    // LireCoefficientEntente.
    if (!p.ep.trimmed().isEmpty() && LireDateSaisie(p.datep).isValid()) {
      if (!ententes.contains({code, coefficient})) ententes.append({code, coefficient});
    } else {
      const int r = LireCoefficientEntente(ctx, ententes, code, a.specialite, coefficient, e.lectures);
      int& reponse = ctx.feuille.reponsescontrolefacture.ententeprealable;
      // A result of -1 is reported without asking. Any other negative result depends on the user's
      // answer: 0 asks, 1 stays silent and 2 reports.
      if (r < 0) {
        const QString necessaire = N("Entente préalable nécessaire");
        if (reponse == 2 || r == -1) {
          if (!rapport(necessaire)) return false;
        } else if (reponse == 0) {
          const bool oui = x.dialogues.message(QStringLiteral("Velorand"),
                                               N("Une Entente préalable est elle nécessaire") + LfCr() +
                                                   N("pour ces prestations ?"),
                                               Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui;
          // Here 2 is yes and 1 is no, the reverse of the SF answer. It is kept on the sheet, so
          // later acts follow it without another box.
          reponse = oui ? 2 : 1;
          if (oui && !rapport(necessaire)) return false;
        }
        coefficient = Simple(p.coefficient);
      }
    }
  }
  // 6, 7. Quantity and coefficient.
  if (!test(p.quantite > Decimal::Entier(99), "Quantité supérieure à 99")) return false;
  // Relies on e.regles having been loaded for this act; otherwise the call shows its own box
  // before the anomaly is reported.
  if (!test(!controlecoefficient(e.regles, x.dialogues, code, coefficient), "Coefficient invalide"))
    return false;
  // 8. The IK zone.
  if (!test(code.startsWith(QLatin1String("IK")) && ctx.cartes.cps.champSituation(15).toInt() == 0,
            "Prestation IK incompatible avec la zone IK"))
    return false;
  // 9. Travel allowances against the line's first act.
  if (code == QLatin1String("ID") || code.startsWith(QLatin1String("IK")) || code.startsWith(QLatin1String("IF"))) {
    // A CCAM act at the head of the line is not tested. The message names that first act and not
    // the allowance, which is why it is built here and not through rapport.
    const sheet::prestation_facturee& premier = ActePosition(ctx, a.l, 0);
    if (!premier.prestaCCAM &&
        !DeplacementAutorise(ctx, premier.presta, Simple(premier.coefficient), a.specialite, e.lectures) &&
        !x.anomalie(N("Prestation ID ou IK incompatible avec la prestation") +
                    LigneActe(premier.presta, premier.coefficient) + LfCr() + N("du ") + a.l.datesaisie))
      return false;
  }
  // 10, 11. The exoneration justification.
  if (p.codjustif == 3) e.situationExoneration = true;
  // The flag stays set once an act carries justification 3, so order matters: a paid act without
  // it is reported after such an act, but not before one.
  if (!test(code != QLatin1String("Z") && code != QLatin1String("ZN") && p.montantpaye > Montant() &&
                p.qualifdep != QLatin1String("N") && p.codjustif != 3 && e.situationExoneration,
            "Code justification invalide (situation d'exonération)"))
    return false;
  // 12, 13. Night and holiday complements (a line without a valid date was reported).
  if (!test((p.complementp == QLatin1String("F") || p.complementp == QLatin1String("N")) &&
                !MajorationNuitAutorisee(ctx, code, e.lectures),
            "Complément de prestation Nuit ou Jour férié invalide"))
    return false;
  // "F" must pass both this calendar test and the permission above; "N" needs the permission
  // alone.
  if (!test(p.complementp == QLatin1String("F") && a.date.isValid() &&
                !EstFerieOuFinDeSemaine(ctx, x.services.actes().feries(), code, a.date, a.specialite),
            "Complément de Jour férié invalide"))
    return false;
  // 14. The device of technical fees.
  if (!test((code == QLatin1String("FTR") || code == QLatin1String("FTN")) && a.l.appasaisi == 0,
            "Indication numéro agrément de l'appareil"))
    return false;
  // 15, 16. Free and non-free acts.
  if (!test(p.qualifdep == QLatin1String("G") && !p.montantpaye.estNul(), "Montant non nul pour acte gratuit"))
    return false;
  // A nil amount is accepted for qualifiers "G" and "N", for PAV and for the care-pathway codes;
  // elsewhere it is reported.
  if (!test(p.qualifdep != QLatin1String("G") && p.qualifdep != QLatin1String("N") && p.montantpaye.estNul() &&
                code != QLatin1String("PAV") && !EstCodeHCS(code),
            "Montant nul pour acte non gratuit"))
    return false;
  // 17, 18. The KC and KFA/KFB bookkeeping.
  if (code == QLatin1String("KC") && Simple(p.coefficient) > e.coefMaxKC) {
    // The comparison is strict, so of two KC acts at 30 the first keeps the position.
    e.positionKCMax = {a.ligne, a.rang};
    e.coefMaxKC = static_cast<qint16>(std::nearbyint(Simple(p.coefficient)));
  }
  if (code == QLatin1String("KFA") || code == QLatin1String("KFB")) {
    // The count covers both codes together, while the position is overwritten each time and ends
    // on the last such act.
    ++e.nbKFAKFB;
    e.positionKFAKFB = {a.ligne, a.rang};
  }
  return true;
}

}  // namespace velorand::invoice
