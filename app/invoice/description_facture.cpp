/*
 * Builds the readable text of one stored invoice from four queries run in turn: the header in
 * stockage_DES, the unsigned groups in stockage_FSE, the errors in ERREURS_RSP and the payments in
 * retourpaiements. The header comes first because it can turn a terminal number into the storage
 * code that the later queries bind. The groups are walked twice: once to collect the CCAM texts by
 * act number, then in stored order to write the lines, with a few locals carrying state from one
 * group to the next. Amounts stay in whole cents until they are written.
 */
#include "invoice/description_facture.h"

#include "caresheet/utilitaires_feuille.h"

#include "common/montant.h"
#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/interface_ssv.h"
#include "common/texte_ansi.h"
#include "data/bases.h"
#include "invoice/textes_facture.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <functional>

namespace velorand::invoice {
namespace {

// Bounds the act numbers that groups 2100 and 1610 carry in field 0. Both passes test against it
// before indexing, so 0 to 202 are usable and a group 2100 outside that range is skipped.
constexpr int TailleTableCCAM = 203;

// A group whose missing fields read empty.
struct Groupe {
  SSVbloc bloc;
  // Tests both the announced field count and the real size of the list, so a group cut short reads
  // as empty instead of being read past its end. The text comes back untrimmed; use t() where
  // padding must not count as content.
  QString F(int n) const {
    return n >= 0 && n < bloc.nbchamps && n < bloc.champ.size() ? depuisAnsi(bloc.champ[n]) : QString();
  }
  QString t(int n) const { return F(n).trimmed(); }
};

// The number a text starts with (sign allowed); 0 when none.
qint64 NombreEnTete(const QString& texte) {
  const QString s = texte.trimmed();
  int i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  const int debut = i;
  while (i < s.size() && s[i].isDigit()) ++i;
  // A sign alone, or a text that starts with something else, gives 0. "-12,5" gives -12, since
  // reading stops at the first character that is not a digit.
  if (i == debut) return 0;
  return s.left(i).toLongLong();
}

bool EstNumerique(const QString& texte) {
  bool ok = false;
  texte.trimmed().toDouble(&ok);
  return ok;
}

// "#0.00" in the user's locale, no grouping, from cents.
QString Euros(qint64 centimes) {
  // The sign is set aside first because the quotient would lose it: -5 cents divides to 0, yet
  // must read "-0.05". The remainder is padded to two digits, so 1205 gives 12.05 with the
  // locale's decimal sign.
  const qint64 a = centimes < 0 ? -centimes : centimes;
  return (centimes < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLocale().decimalPoint() +
         QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

// A date held as yyyymmdd followed by four digits, written dd/mm/yyyy.
QString DateGroupe(const QString& texte) {
  // Reads just the first eight characters: "202403151200" gives "15/03/2024". A shorter text or a
  // non-digit among the eight gives an empty string, which callers print as it is.
  const QString s = texte.trimmed();
  if (s.size() < 8) return {};
  for (int i = 0; i < 8; ++i)
    if (!s[i].isDigit()) return {};
  return s.mid(6, 2) + u'/' + s.mid(4, 2) + u'/' + s.left(4);
}

// The same letter reads differently for CCAM acts and the others: D gives " - D" or " - ED". A
// letter outside the list is shown for a CCAM act and dropped for the others.
QString SuffixeQualificatif(const QString& q, bool ccam) {
  if (q == QLatin1String("A")) return QStringLiteral(" - DA");
  if (q == QLatin1String("D")) return ccam ? QStringLiteral(" - D") : QStringLiteral(" - ED");
  if (q == QLatin1String("E")) return QStringLiteral(" - DE");
  if (q == QLatin1String("M")) return QStringLiteral(" - DM");
  if (q == QLatin1String("N")) return QStringLiteral(" - NON REMBOURSE");
  if (q == QLatin1String("G")) return QStringLiteral(" - GRATUIT");
  if (q == QLatin1String("L")) return QStringLiteral(" - SMG");
  if (q.isEmpty() || q == QLatin1String(" ")) return {};
  return ccam ? QStringLiteral(" - ") + q : QString();
}

// The quantity of an act or a travel line: empty for 1.
QString TexteQuantite(const QString& champ) {
  // The result is glued in front of the act code, so "02" gives "2" and "01" gives nothing.
  const qint64 n = NombreEnTete(champ);
  return n == 1 ? QString() : QString::number(n);
}

// Runs one section's query; a failure leaves the section out.
void Section(data::BasesDonnees& bd, const QString& sql, const QVariantList& valeurs,
             const std::function<void(QSqlQuery&)>& lire) {
  try {
    // The rows are read inside the same try as the query, so an Erreur thrown halfway also ends
    // here. Text that the reader had already appended stays in the description.
    QSqlQuery q = bd.executer(sql, valeurs);
    lire(q);
  } catch (const Erreur&) {
    // The section is missing from the description.
  }
}

}  // namespace

DescriptionFacture TexteFactureStockee(ContexteApplication& ctx, qint32& numero, bool masquerboutonerreurs) {
  data::BasesDonnees& bd = *ctx.bases;
  // Set before the header query, so for a terminal number it keeps the number the caller gave and
  // not the storage code found below.
  ctx.factures.nofseaffichee = QString::number(numero);
  QString texte;

  // The invoice's header: by storage code, or by portable-terminal number.
  const bool parTLA = numero >= 1000000;
  Section(bd,
          parTLA ? QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_NO_FACT_TLA = ? ORDER BY SDES_CODE")
                 : QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"),
          {numero}, [&](QSqlQuery& q) {
            // Without a header row the patient line is missing and numero is unchanged; the later
            // sections still run with it.
            if (!q.next()) return;
            const QSqlRecord r = q.record();
            // Changes the caller's variable too. The later queries bind numero after this point,
            // so they look up the storage code. When several rows share a terminal number, the
            // ORDER BY makes the lowest SDES_CODE win.
            if (parTLA) numero = r.value(QStringLiteral("SDES_CODE")).toInt();
            texte += QStringLiteral("Patient : ") + r.value(QStringLiteral("SDES_NOMPATIENT")).toString().trimmed() +
                     u' ' + r.value(QStringLiteral("SDES_PRENOMPATIENT")).toString().trimmed() + QStringLiteral(" (") +
                     r.value(QStringLiteral("SDES_NOSECU")).toString().trimmed() + u')' + CRLF;
          });

  std::vector<Groupe> groupes;
  // The order by SFSE_CODE matters: the second pass writes the groups as they come, and details
  // such as 1730 or 1820 complete the line of the act before them.
  Section(bd,
          QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE = 0 "
                         "ORDER BY SFSE_CODE"),
          {numero}, [&](QSqlQuery& q) {
            while (q.next()) groupes.push_back(Groupe{DecoupeBufferSSV(versAnsi(q.value(0).toString()))});
          });
  // With no unsigned group the text says so, but errors and payments are still added after it.
  if (groupes.empty()) {
    texte += CRLF + QStringLiteral("Pas d'information disponible sur la facture");
  } else {
    // First pass: the CCAM texts of the acts, which follow their act group.
    std::array<QString, TailleTableCCAM> ccam;
    for (const Groupe& g : groupes) {
      // Group 2100 is collected beforehand because the act line of 1610 needs its text and comes
      // earlier in the sequence.
      if (g.bloc.typegroupe != 2100) continue;
      const qint64 n = NombreEnTete(g.F(0));
      if (n < 0 || n >= TailleTableCCAM) continue;
      QString& e = ccam[static_cast<size_t>(n)];
      // Assigned, not appended: a second group 2100 with the same act number replaces the first.
      e = g.F(1);
      // Fields 5 to 8 are joined without separators, and only when field 5 holds more than blanks:
      // "A" and "B" in fields 5 and 6 give " - AB - ".
      if (!g.t(5).isEmpty()) e += QStringLiteral(" - ") + (g.F(5) + g.F(6) + g.F(7) + g.F(8)).trimmed() + QStringLiteral(" - ");
      if (!g.F(9).isEmpty()) e += QStringLiteral(" ASS. [") + g.F(9) + QStringLiteral("] ");
    }

    // Second pass.
    int nature = 0;
    // Remembers whether the previous act line came from the CCAM table; the dental CMU test below
    // reads it for the next act.
    bool dernierCCAM = false;
    qint64 exclu = 0;  // cents of the CMU dental acts
    // Filled by group 1410 and read by the totals of 1910, so it relies on 1410 coming first. Left
    // empty, it counts as different from "1" and the AMO share is printed.
    QString modeTiers;
    const auto a = [](const QString& champ) { return Euros(NombreEnTete(champ)); };
    for (const Groupe& g : groupes) {
      switch (g.bloc.typegroupe) {
        case 1110: {
          const QString date = g.t(2);
          // A date is written only when it has 8 or 12 characters and no decimal point; otherwise
          // the line ends after " du ".
          const bool datee = (date.size() == 8 || date.size() == 12) && EstNumerique(date) && !date.contains(u'.');
          texte += QStringLiteral("Facture ") + g.t(0) + QStringLiteral(" du ") + (datee ? DateGroupe(date) : QString()) + CRLF;
          break;
        }
        case 1120: {
          const DonneesCPS& cps = ctx.cartes.cps;
          bool autre = true;
          if (cps.situec >= 1 && cps.situec < cps.situcps.size()) {
            const SSVbloc& s = cps.situcps[cps.situec];
            // The practitioner is named only when the identifier differs from field 8 of the
            // card's current situation. Without a usable situation nothing can be compared, so the
            // name is printed.
            autre = !(s.nbchamps > 8 && g.t(0) == depuisAnsi(s.champ[8]).trimmed());
          }
          if (autre) texte += QStringLiteral("Praticien ") + g.t(0) + u' ' + g.t(1) + CRLF;
          break;
        }
        case 1130: texte += QStringLiteral("Assuré ") + g.t(1) + u'/' + g.t(2) + CRLF; break;
        case 1150: texte += QStringLiteral("Praticien remplacé par : ") + g.t(0) + u' ' + g.t(1) + CRLF; break;
        case 1180:
          texte += QStringLiteral("Parcours de soins : ") + CRLF;
          if (g.t(1) == QLatin1String("O"))
            texte += QStringLiteral("  Le patient a déclaré un Médecin Traitant ('") + g.t(1) + QStringLiteral("')") + CRLF;
          else
            texte += QStringLiteral("  Le patient n'a pas déclaré de Médecin Traitant ('") + g.t(1) + QStringLiteral("')") + CRLF;
          texte += QStringLiteral("  Indicateur de Parcours de soins = ") + caresheet::LibelleParcoursSoins(g.t(0)) +
                   QStringLiteral(" ('") + g.t(0) + QStringLiteral("')") + CRLF;
          if (!g.F(4).isEmpty()) texte += QStringLiteral("  Oriente par ") + g.t(4) + u' ' + g.t(5) + CRLF;
          if (!g.t(6).isEmpty()) texte += QStringLiteral("  Contrat accès aux soins='") + g.t(6) + u'\'' + CRLF;
          break;
        case 1211:
        case 1213: {
          if (ctx.cartes.praticien.categoriepraticien == QLatin1String("R")) break;
          // The two prescription groups hold the date in different places: field 2 in 1211, field
          // 3 in 1213.
          const QString d = g.F(g.bloc.typegroupe == 1211 ? 2 : 3);
          texte += QStringLiteral("Prescription du : ") + d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4) +
                   QStringLiteral(" par ") + g.t(0) + u'(' + g.t(1) + u')' + CRLF;
          break;
        }
        case 1310:
          texte += QStringLiteral("Destinataire : ") + g.t(0) + u'/' + g.t(1) + u'/' + g.t(2) + QStringLiteral(" => ") +
                   g.t(3) + u'/' + g.t(4) + CRLF;
          break;
        case 1321:
          // Code 89 in field 0 selects the CMU wording, and the number in field 1 then tells the
          // Caisse variant from the plain one.
          if (g.F(0) != QLatin1String("89"))
            texte += QStringLiteral("Complémentaire : ") + g.F(1) + CRLF;
          else
            texte += (g.F(1) == QLatin1String("0099999997") ? QStringLiteral("CMU Complémentaire Caisse")
                                                            : QStringLiteral("CMU Complémentaire")) +
                     CRLF;
          break;
        case 1410: modeTiers = g.F(0); break;
        case 1440:
          texte += CRLF + QStringLiteral("FORCAGE : AMO {") + g.F(0) + QStringLiteral("}     AMC {") + g.F(1) +
                   QStringLiteral("}") + CRLF;
          break;
        case 1511:
          // Group 1511 serves two cases: an empty field 0 means illness, a filled one is the
          // accident date.
          texte += g.F(0).isEmpty() ? QStringLiteral("Nature d'assurance : Maladie") + CRLF + CRLF
                                    : QStringLiteral("Nature d'assurance : Accident du ") + DateGroupe(g.F(0)) + CRLF + CRLF;
          // From here on nature only decides who ends an act line. At 0 the lettered act and the
          // travel line stay open for the groups that follow; at any other value they end
          // themselves.
          nature = 0;
          break;
        case 1512:
          texte += QStringLiteral("Nature d'assurance : Maternité du ") + DateGroupe(g.F(0)) + CRLF + CRLF;
          nature = 1;
          break;
        case 1513:
          texte += QStringLiteral("Nature d'assurance : Accident du travail du ") + DateGroupe(g.F(0)) + CRLF + CRLF;
          nature = 2;
          break;
        case 1514:
          texte += QStringLiteral("Nature d'assurance : Prévention") + CRLF + CRLF;
          nature = 3;
          break;
        case 1515:
          texte += QStringLiteral("Nature d'assurance : SMG") + CRLF + QStringLiteral("Montant PEC SMG : ") + a(g.F(0)) +
                   CRLF + CRLF;
          nature = 4;
          break;
        case 1610: {
          const qint64 n = NombreEnTete(g.F(0));
          // The act number links this group to its text from the first pass. An empty entry, or a
          // number out of range, makes the act a lettered one written from its own code, quantity
          // and coefficient.
          const QString entree = n >= 0 && n < TailleTableCCAM ? ccam[static_cast<size_t>(n)] : QString();
          if (!entree.isEmpty()) {
            texte += DateGroupe(g.F(1)) + QStringLiteral(" : ") + entree + u' ' + g.F(3) + u' ' + QStringLiteral(" (") +
                     a(g.F(5)) + QStringLiteral("€ )") + SuffixeQualificatif(g.F(6), true) + CRLF;
            dernierCCAM = true;
          } else {
            // The coefficient is in hundredths and 100 is left out. With quantity 2, code "XX" and
            // coefficient 250 the line reads "2XX2.50", using the locale's decimal sign.
            const qint64 coefficient = NombreEnTete(g.F(7));
            const QString coef = coefficient == 100 ? QString() : Euros(coefficient);
            if (!dernierCCAM) {
              bool cmu = false;
              try {
                cmu = caresheet::EstActeDentaireCMU(bd, g.F(3));
              } catch (const Erreur&) {
                // Reference not readable: the act is not excluded.
              }
              // The act is still listed with its amount; only the totals of group 1910 take the
              // sum off.
              if (cmu) exclu += NombreEnTete(g.F(5));
            }
            texte += DateGroupe(g.F(1)) + QStringLiteral(" : ") + TexteQuantite(g.F(8)) + g.F(3) + coef +
                     QStringLiteral(" (") + a(g.F(5)) + QStringLiteral("€ )");
            if (g.F(4) == QLatin1String("N")) texte += QStringLiteral(" - NUIT");
            if (g.F(4) == QLatin1String("F")) texte += QStringLiteral(" - FERIE");
            texte += SuffixeQualificatif(g.F(6), false);
            // Ends the line at once when the insurance nature is not 0. For nature 0 the line
            // waits for the group 1820, 1840 or 1870 that closes it.
            if (nature != 0) texte += CRLF;
            dernierCCAM = false;
          }
          if (g.bloc.nbchamps >= 16 && !g.F(15).isEmpty()) texte += QStringLiteral(" MTM : ") + a(g.F(15));
          break;
        }
        case 1620:
        case 1630: {
          const bool forfait = g.bloc.typegroupe == 1620;
          // Lump sums (1620) and the travel of 1630 hold quantity and amount in swapped fields: 4
          // and 3 for the first, 3 and 4 for the second.
          texte += DateGroupe(g.F(1)) + QStringLiteral(" : ") + TexteQuantite(g.F(forfait ? 4 : 3)) + g.F(2) +
                   QStringLiteral(" (") + a(g.F(forfait ? 3 : 4)) + QStringLiteral("€ )");
          const QString q = g.t(10);
          if (q == QLatin1String("N"))
            texte += QStringLiteral(" - NON REMBOURSE");
          else if (q == QLatin1String("G"))
            texte += QStringLiteral(" - GRATUIT");
          else if (!q.isEmpty())
            texte += QStringLiteral(" - ") + q;
          if (nature != 0) texte += CRLF;
          break;
        }
        case 1730: texte += QStringLiteral(" - CODE LPP : ") + g.t(1); break;
        case 1820:
          // Only a numeric code other than "0", or the letter C, is shown. The line break after it
          // is written in either case, since this group may be what closes the act's line.
          if (g.F(1) != QLatin1String("0") && (EstNumerique(g.F(1)) || g.F(1) == QLatin1String("C")))
            texte += QStringLiteral(" - EXO {") + g.F(1) + u'}';
          texte += CRLF;
          break;
        case 1840:
          // The date must be numeric as well as the code present, so no "du" is written without a
          // date behind it.
          if (!g.F(1).isEmpty() && EstNumerique(g.F(2)))
            texte += QStringLiteral(" - EP {") + g.F(1) + QStringLiteral("} du ") + DateGroupe(g.F(2));
          texte += CRLF;
          break;
        case 1870:
          if (!g.F(1).isEmpty()) texte += QStringLiteral("Exécutant : ") + g.F(1) + u' ' + g.F(2);
          texte += CRLF;
          break;
        case 1910: {
          const qint64 total = NombreEnTete(g.F(1)), amo = NombreEnTete(g.F(2)), reste = NombreEnTete(g.F(3)),
                       comp = NombreEnTete(g.F(5));
          // Example in cents: total 10000, AMO 7000, rest 3000, complementary 2000, excluded 500.
          // This gives TOTAL 95.00, AMO 70.00, COMP 20.00 and ASSURE 5.00, the excluded acts being
          // taken off both the total and the insured's share.
          texte += CRLF + QStringLiteral("TOTAL : ") + Euros(total - exclu) + QStringLiteral("€ ");
          if (modeTiers != QLatin1String("1")) {
            texte += QStringLiteral("  AMO : ") + Euros(amo) + QStringLiteral("€ ");
            if (comp > 0)
              texte += QStringLiteral("  COMP : ") + Euros(comp) + QStringLiteral("€ ") + QStringLiteral("  ASSURE : ") +
                       Euros(reste - comp - exclu) + QStringLiteral("€ ");
            else
              texte += QStringLiteral("  ASSURE : ") + Euros(reste - exclu) + QStringLiteral("€ ");
          } else if (comp > 0) {
            // In mode "1" the AMO share is not deducted from what the insured pays: 10000 less a
            // complementary part of 2000 leaves 80.00.
            texte += QStringLiteral(" HTPAMO ") + QStringLiteral("  COMP : ") + Euros(comp) + QStringLiteral("€ ") +
                     QStringLiteral("  ASSURE : ") + Euros(total - comp) + QStringLiteral("€ ");
          } else {
            texte += QStringLiteral(" -  PAS DE TIERS PAYANT");
          }
          texte += CRLF;
          break;
        }
        case 2000: texte += QStringLiteral("FORCAGE 2000 {") + g.F(1) + u'}' + CRLF; break;
        case 2010: texte += QStringLiteral("FORCAGE 2010 {") + g.F(1) + u'}' + CRLF; break;
        case 2030: texte += QStringLiteral("Prévention Commune AMO/AMC {") + g.F(2) + u'}' + CRLF; break;
        case 2200:
          texte += QStringLiteral("Numéros de dents : {");
          for (int i = 1; i <= 16; ++i) {
            if (g.F(i).isEmpty()) continue;
            texte += g.F(i);
            // The plus sign is written only when the very next field is filled, so "11" and "12"
            // give {11+12} with nothing trailing.
            if (i < 16 && !g.F(i + 1).isEmpty()) texte += u'+';
          }
          texte += u'}' + CRLF;
          break;
        default: break;
      }
    }
  }

  // Processing errors received for the invoice.
  bool boutonerreurs = false;
  // Uses the storage code, also when the caller gave a terminal number.
  Section(bd, QStringLiteral("SELECT ERSP_CORRIGEE, ERSP_LIBELLE FROM ERREURS_RSP WHERE ERSP_NO_FSE = ? ORDER BY ERSP_IDENT"),
          {numero}, [&](QSqlQuery& q) {
            bool premiere = true;
            while (q.next()) {
              if (premiere) {
                premiere = false;
                // Hiding the button does not hide the errors: their text is added either way.
                boutonerreurs = !masquerboutonerreurs;
                texte += CRLF + CRLF;
                // The first row by ERSP_IDENT alone chooses the heading and sets
                // erreursnontraitees, whatever the later rows say. With no row the flag keeps the
                // value it had before the call.
                if (q.value(0).toInt() != 0) {
                  texte += QStringLiteral("Description de l'erreur ou du signalement (CORRIGE) : ") + CRLF;
                  ctx.factures.erreursnontraitees = false;
                } else {
                  texte += QStringLiteral("Description de l'erreur ou du signalement : ") + CRLF;
                  ctx.factures.erreursnontraitees = true;
                }
              }
              texte += q.value(1).toString() + CRLF;
            }
          });

  // Payments returned for it.
  Section(bd,
          QStringLiteral("SELECT dernieredate, datedessoins, depense, montantact, montantsup, mtcomp, mtalsace "
                         "FROM retourpaiements WHERE fsecreation = ? ORDER BY ident"),
          {numero}, [&](QSqlQuery& q) {
            qint64 amo = 0, sup = 0, comp = 0, als = 0;
            bool premiere = true;
            // A null amount counts as 0. The others are rounded to cents row by row, so the totals
            // are exact integer sums of the figures printed.
            const auto centimes = [&](int i) { return q.value(i).isNull() ? 0 : ArrondiMontant(q.value(i).toDouble()).centimes(); };
            const auto date = [&](int i) {
              const QDate d = data::BasesDonnees::lireDate(q.value(i));
              return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            };
            while (q.next()) {
              if (premiere) {
                premiere = false;
                texte += CRLF + QStringLiteral("Règlements :") + CRLF;
              }
              texte += QStringLiteral("le ") + date(0) + QStringLiteral(" Acte du : ") + date(1) + u' ';
              // A zero amount is not printed, a negative one is. The expense is shown for
              // information and enters no total.
              if (const qint64 v = centimes(2)) texte += QStringLiteral(" DEP : ") + Euros(v);
              // The comma keeps the addition under the same condition as the text; the amounts
              // below follow the same form.
              if (const qint64 v = centimes(3)) texte += QStringLiteral(" AMO : ") + Euros(v), amo += v;
              if (const qint64 v = centimes(4)) texte += QStringLiteral(" SUP : ") + Euros(v), sup += v;
              if (const qint64 v = centimes(5)) texte += QStringLiteral(" COMP : ") + Euros(v), comp += v;
              if (const qint64 v = centimes(6)) texte += QStringLiteral(" ALS/MOS : ") + Euros(v), als += v;
              texte += CRLF;
            }
            // Written only when at least one payment was read. With AMO 7000, SUP 500, COMP 2000
            // and ALS 300, the total is 98.00, of which the bracket shows AMO 75.00 and COMP
            // 20.00; the ALS part counts in the total alone.
            if (!premiere)
              texte += CRLF + QStringLiteral("Total réglé : ") + Euros(amo + sup + comp + als) + QStringLiteral("€ ") +
                       QStringLiteral(" ( AMO: ") + Euros(amo + sup) + QStringLiteral("€ COMP : ") + Euros(comp) +
                       QStringLiteral("€ ") + u')';
          });

  DescriptionFacture d;
  d.texte = texte;
  // For a terminal number that was found, the title shows the storage code that replaced it.
  d.titre = QStringLiteral("   Actes de la facture  ") + QString::number(numero);
  d.boutonerreurs = boutonerreurs;
  return d;
}

}  // namespace velorand::invoice
