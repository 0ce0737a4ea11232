/*
 * Finds the ALD and situation codes that apply to a beneficiary at a care date, and carries the
 * resets and conversions that go with those rights. The four code functions share codeBenef, which
 * tries forced codes, then the period list (layout 2 or TLA mode), then the counted lists of the
 * other non-zero layouts, and last the beneficiary's own field in layout 0. Both scans take their
 * date from dateReferenceScan and return the first period holding it, or a fixed default. The card
 * state and the sheet are shared with the callers, so a re-read or a reset changes what later
 * calls see.
 */
#include "cards/rights/droits_amo.h"

#include "cards/lecture_cartes.h"
#include "cards/rights/communs_droits.h"
#include "cards/rights/date_droits.h"
#include "cards/vitale/dates_carte.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/texte_ansi.h"

#include <QHash>

#include <utility>

namespace velorand::cards::rights {

namespace {

Erreur carteIncomplete(int b) {
  return Erreur(numeros::IndiceHorsLimites,
                QStringLiteral("Les périodes de droits du bénéficiaire %1 de la carte VITALE sont incomplètes.").arg(b));
}

// Field `i` of a group; a field past its end is a card the program cannot read.
const QString& champ(const QStringList& champs, int i, int b) {
  if (i < 0 || i >= champs.size()) throw carteIncomplete(b);
  return champs[i];
}

// The reference date of the scans: the date choice, today when it gives none.
QDate dateReferenceScan(SourceDroits& s, int serie, const QDate& dateref, const QDate& datesoin) {
  ContexteApplication& ctx = s.ctx;
  // True makes the date choice use the care date for categories R and A. It is false just for a
  // non-series question on a form marked as a series act, which then takes the prescription date
  // unless the regime is 3.
  const bool drapeau = serie == 1 || !s.formulaire.actserie();
  // A category without a date rule keeps the care date rather than no date.
  QDate sortie = datesoin;
  const QString& assure = ctx.cartes.vitale.assure.regime;
  // dateref is passed in the place of the last act's date, so it is what comes back for
  // specialties 19 and 36 on a dental sheet.
  const int r = ChoisirDateDroits(datesoin, s.feuille.facfse.datpres, s.feuille.facfse.datfse,
                                  ctx.cartes.praticien.categoriepraticien, SpecialiteSituationCourante(ctx.cartes.cps),
                                  drapeau, dateref, sortie, assure, s.feuille.presenceactedentaire);
  return r == 1 ? sortie : QDate::currentDate();
}

QString defaut(int quel) { return quel == CodeALD ? QStringLiteral("0") : QStringLiteral("0100"); }

enum class Fonction { ALD, Situation, ALDSerie, SituationSerie };

QString codeBenef(SourceDroits& s, Fonction f, int b, QString& code, QDate& dateref, const QDate& datesoin) {
  EtatCartes& c = s.ctx.cartes;
  const bool ald = f == Fonction::ALD || f == Fonction::ALDSerie;
  // Forced codes win before any layout is looked at, cut to the width of a real code: one
  // character for ALD, four for the situation.
  if (c.forcagecouverture) return ald ? c.forcageald.left(1) : c.forcagesituation.left(4);
  const int quel = ald ? CodeALD : CodeSituation;
  const int serie = f == Fonction::ALDSerie || f == Fonction::SituationSerie ? 1 : 0;
  // The layout first: the form's box is only read when it decides.
  if (c.positions.dispositionvitale == 2 || s.formulaire.modeTLA())
    return CodeCouverturePeriode(s, quel, b, dateref, serie, datesoin);
  if (c.positions.dispositionvitale != 0) return CodeCouverturePeriode41(s, quel, b, dateref, serie, datesoin);

  // Layout 0: the beneficiary group's own field, after a re-read at the sheet's dates.
  const QDate dernier = s.formulaire.dateDernierActe();
  const QString& datpres = s.feuille.facfse.datpres;
  bool relire = false;
  QDate d2 = dernier;
  QString d3 = datpres;
  // Each question has its own condition for a re-read. The situation needs a valid sheet that is
  // not fsessvitale, while ALD accepts either state but needs a card that was read. The series
  // forms ignore the form's state and replace the last act and prescription dates with the
  // caller's reference and care dates.
  switch (f) {
    case Fonction::Situation:
      relire = c.relecturedroits && s.formulaire.fsevalid() && !s.formulaire.fsessvitale();
      break;
    case Fonction::ALD:
      relire = c.relecturedroits && c.vitalelue && (s.formulaire.fsevalid() || s.formulaire.fsessvitale());
      break;
    case Fonction::ALDSerie:
    case Fonction::SituationSerie:
      relire = c.relecturedroits && c.vitalelue;
      d2 = dateref;
      d3 = datesoin.toString(QStringLiteral("dd/MM/yyyy"));
      break;
  }
  if (relire) {
    // The beneficiary is fetched after this call because the re-read may replace the card data,
    // and a reference taken earlier could then dangle. Without a re-reader, the field is taken
    // from the card data as it stands.
    if (s.relecture) s.relecture->RelireDroitsVitale(datesoin, d2, d3);
    const BeneficiaireVitale& ben = c.vitale.beneficiaire(c.benec);
    code = champ(ben.champs, ald ? c.positions.poscodeald : c.positions.possituation, c.benec);
  }
  return code;
}

}  // namespace

QDate DatePeriodeCarte(const QString& texte, const QDate& siVide) {
  if (texte.isEmpty()) return siVide;
  const QDate d = LireDateSaisie(FormatDateCarte(texte));
  if (!d.isValid())
    throw Erreur(numeros::IndiceHorsLimites,
                 QStringLiteral("La date de période « %1 » de la carte VITALE n'est pas une date.").arg(texte));
  return d;
}

int ChoisirDateDroits(const QDate& datesoin, const QString& datpres, const QDate& datfse, const QString& categorie,
                      const QString& specialite, bool serie, const QDate& date2, QDate& sortie, const QString& regime,
                      bool feuilledentaire) {
  // A date of four-digit year reads back from its text as itself: no text.
  if (datesoin.isValid() && datesoin.year() >= 1000 && datesoin.year() <= 9999)
    return ChoisirDateDroits(datesoin, datpres, datfse, categorie, valeur(specialite), serie, date2, sortie,
                             valeur(regime), feuilledentaire);
  // An invalid date becomes an empty text here, and unusual years also go through text, so the
  // text reader decides what they are worth.
  return ChoisirDateDroits(datesoin.toString(QStringLiteral("dd/MM/yyyy")), datpres, datfse, categorie,
                           valeur(specialite), serie, date2, sortie, valeur(regime), feuilledentaire);
}

QString CodeALDBenef(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin) {
  return codeBenef(s, Fonction::ALD, b, code, dateref, datesoin);
}
QString CodeSituationBenef(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin) {
  return codeBenef(s, Fonction::Situation, b, code, dateref, datesoin);
}
QString CodeALDBenefSerie(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin) {
  return codeBenef(s, Fonction::ALDSerie, b, code, dateref, datesoin);
}
QString CodeSituationBenefSerie(SourceDroits& s, int b, QString& code, QDate& dateref, const QDate& datesoin) {
  return codeBenef(s, Fonction::SituationSerie, b, code, dateref, datesoin);
}

// Unlike the layout 2 scan, this one finds its periods by counting through a flat list of fields,
// so one wrong count shifts all that follows. A field past the end of the list raises Erreur
// instead of giving a default.
QString CodeCouverturePeriode41(SourceDroits& s, int quel, int b, QDate& dateref, int serie, const QDate& datesoin) {
  const QDate ref = dateReferenceScan(s, serie, dateref, datesoin);
  const QStringList& f = s.ctx.cartes.vitale.beneficiaire(b).champs;
  const int P = s.ctx.cartes.positions.posperiodes41;
  const int a = valeur(champ(f, P, b));
  const int bb = valeur(champ(f, P + 2 * a + 1, b));
  // Two counted lists of two-field entries come before the periods. With P = 10, a = 2 and bb = 1,
  // the entries of the first list fill 11 to 14, the second count is at 15, its entry fills 16 and
  // 17, and the period count is at 18.
  const int L = P + 2 * a + 2 * bb + 2;
  const int c = valeur(champ(f, L, b));
  for (int k = 0; k < c; ++k) {
    // Each period takes four fields: start, end, ALD, situation. With L = 18 the first period
    // starts at 19 and the second at 23.
    const int B = L + 1 + 4 * k;
    const QDate debut = DatePeriodeCarte(champ(f, B, b), kDebutOuvert);
    const QDate fin = DatePeriodeCarte(champ(f, B + 1, b), kFinOuverte);
    // Both bounds are included, and where periods overlap the first in card order wins.
    if (debut <= ref && ref <= fin) return champ(f, quel == CodeALD ? B + 2 : B + 3, b);
  }
  return defaut(quel);
}

namespace {

// The beneficiary's first rights period holding the scans' reference date;
// null when none does (or no beneficiary is chosen).
const PeriodeCouvertureCarte* PeriodeCouverture(SourceDroits& s, int b, const QDate& dateref, int serie,
                                                const QDate& datesoin) {
  const QDate ref = dateReferenceScan(s, serie, dateref, datesoin);
  // No beneficiary chosen (TLA mode without a card): an empty list.
  if (b == 0) return nullptr;
  // The list is not const because the loop corrects an end date in the card data itself, so later
  // readers of that period see the corrected text too.
  QList<PeriodeCouvertureCarte>& percc = s.ctx.cartes.vitale.beneficiaire(b).percc;
  const auto n = percc.size();
  for (qsizetype k = 0; k < n; ++k) {
    PeriodeCouvertureCarte& p = percc[k];
    // 29/02/1998 does not exist: the cards that carry it mean the 28th.
    if (p.fin == QLatin1String("199802290000")) p.fin = QStringLiteral("199802280000");
    const QDate debut = DatePeriodeCarte(p.debut, kDebutOuvert);
    const QDate fin = DatePeriodeCarte(p.fin, kFinOuverte);
    // The pointer aims into the card's own list: read the codes from it before anything replaces
    // or resizes the card data.
    if (debut <= ref && ref <= fin) return &p;
  }
  return nullptr;
}

}  // namespace

QString CodeCouverturePeriode(SourceDroits& s, int quel, int b, QDate& dateref, int serie, const QDate& datesoin) {
  const PeriodeCouvertureCarte* p = PeriodeCouverture(s, b, dateref, serie, datesoin);
  if (!p) return defaut(quel);
  return quel == CodeALD ? p->codeald : p->codesitu;
}

std::optional<std::pair<QString, QString>> CodesBenefEnUneFois(SourceDroits& s, int b, const QDate& dateref,
                                                               bool serie, const QDate& datesoin) {
  const EtatCartes& c = s.ctx.cartes;
  // This test mirrors the order of choices in codeBenef, and the two must change together.
  // Otherwise the paired answer could differ from the codes asked for one by one.
  if (c.forcagecouverture || !(c.positions.dispositionvitale == 2 || s.formulaire.modeTLA())) return std::nullopt;
  const PeriodeCouvertureCarte* p = PeriodeCouverture(s, b, dateref, serie ? 1 : 0, datesoin);
  // Finding no period is still an answer, "0" with "0100"; nullopt is kept for the cases this path
  // does not serve.
  if (!p) return std::make_pair(defaut(CodeALD), defaut(CodeSituation));
  return std::make_pair(p->codeald, p->codesitu);
}

QDate DateReferenceDroits(const QString& categorie, const QString& specialite, const QDate& datesoin,
                          const QString& datpres, const QString& datepremieracte, const QString& prestation1,
                          QString& libelle) {
  const int spe = valeur(specialite);
  if (categorie == QLatin1String("R")) {
    // In category R these specialties read rights at the prescription date, labelled as the start
    // of care; the others use the first act's date. If the chosen text is not a valid date,
    // control drops to the care date at the end.
    const bool debutSoins = spe == 18 || spe == 19 || spe == 36 || spe == 44 || spe == 45;
    const QDate candidat = LireDateSaisie(debutSoins ? datpres : datepremieracte);
    if (candidat.isValid()) {
      libelle = debutSoins ? QStringLiteral("Date début soins") : QStringLiteral("Date premier acte");
      return candidat;
    }
  } else if (categorie == QLatin1String("A") || categorie == QLatin1String("B") || categorie == QLatin1String("P")) {
    const QDate prescription = LireDateSaisie(datpres);
    // Specialty 27 billing DVO or PA ignores even a valid prescription date and takes the care
    // date.
    const bool dentaire = (prestation1 == QLatin1String("DVO") || prestation1 == QLatin1String("PA")) && spe == 27;
    if (!dentaire && prescription.isValid()) {
      libelle = QStringLiteral("Date prescription");
      return prescription;
    }
  }
  // Every other case, other categories included: the care date, never a
  // date before any right.
  libelle = QStringLiteral("Date prestation");
  return datesoin;
}

IndicateursComplementaire IndicateursDeLaFeuille(const sheet::facture& f) {
  IndicateursComplementaire i;
  i.topcmu = f.topcmu ? QStringLiteral("TOPCMU") : QString();
  i.idmut = f.cc.contrat;
  i.modegestion = QString::number(f.cc.modegestion);
  i.indictrt = f.cc.indictrt;
  // Elements count from 1, so slot 0 is skipped. Testing the size as well as nb keeps a count
  // larger than the list from reading past its end.
  for (int k = 1; k <= f.forcageFACAMO.nb && k < f.forcageFACAMO.elements.size(); ++k)
    i.forcagesamo += f.forcageFACAMO.elements[k];
  for (int k = 1; k <= f.forcageFACAMC.nb && k < f.forcageFACAMC.elements.size(); ++k)
    i.forcagescomp += f.forcageFACAMC.elements[k];
  return i;
}

void AfficheIndicateursComplementaire(const sheet::facture& f, FormulaireCartes& formulaire) {
  formulaire.afficherIndicateurs(IndicateursDeLaFeuille(f));
}

void RazDonneesFSE(ContexteApplication& ctx, sheet::EtatFeuille& feuille) {
  // Only the type is zeroed; the group's fields and their count keep their old content.
  const auto razGroupe = [](SSVbloc& groupe) { groupe.typegroupe = 0; };
  ctx.complementaires.compforce = false;
  ctx.complementaires.motifappelSTS = QStringLiteral("P");
  feuille.sts.montantsSTSmodifies = false;
  sheet::facture& f = feuille.facfse;
  // The bound is included and the loop ignores how many acts are in use, so no slot keeps an old
  // complementary amount that a later act could pick up.
  for (int i = 0; i <= sheet::DernierEmplacementLibre; ++i) {
    f.prest[static_cast<std::size_t>(i)].rembcomp = Montant();
    f.prest[static_cast<std::size_t>(i)].rembcompforce = false;
  }
  razGroupe(f.FormuleSTSfacture);
  razGroupe(f.DescFormuleSTSfacture);
  razGroupe(f.LibFormuleSTSfacture);
  f.ChoixFormuleSTSfacture.vider();
  for (int i = 0; i <= sheet::DernierEmplacementLibre; ++i) {
    sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(i)];
    razGroupe(p.FormuleSTSacte);
    razGroupe(p.DescFormuleSTSacte);
    razGroupe(p.LibFormuleSTSacte);
    p.forcageAMC.vider();
    p.ChoixFormuleSTSacte.vider();
  }
  f.STSidentModule.clear();
  f.STSversionModule.clear();
}

void RazDonneesComplementaire(ContexteApplication& ctx, sheet::facture& f, FormulaireCartes& formulaire) {
  f.topcmu = false;
  AfficheIndicateursComplementaire(f, formulaire);
  ctx.complementaires.contratcourant.numero.clear();
  sheet::complemebtairemutuelle& cc = f.cc;
  // Supplies the default of each field. Assigning the whole object would be shorter but would lose
  // a contract type "01", so a field added to the structure must also be added to this list if it
  // is to be reset.
  const sheet::complemebtairemutuelle vide;
  cc.aiguillage = vide.aiguillage;
  cc.contrat = vide.contrat;
  cc.contratEDI = vide.contratEDI;
  cc.criteresecondaire = vide.criteresecondaire;
  cc.domaine = vide.domaine;
  cc.hote = vide.hote;
  cc.identifiantassureAMC = vide.identifiantassureAMC;
  cc.indictrt = vide.indictrt;
  cc.modegestion = 0;
  cc.noadherent = vide.noadherent;
  cc.normeretour = vide.normeretour;
  cc.operateurreglement = vide.operateurreglement;
  cc.piecejustif = vide.piecejustif;
  cc.referencejustif = vide.referencejustif;
  cc.Routage = vide.Routage;
  cc.service = vide.service;
  // A contract type "01" survives the reset.
  if (cc.typecontrat != QLatin1String("01")) cc.typecontrat = vide.typecontrat;
  cc.typeconvention = vide.typeconvention;
  cc.typeservice = vide.typeservice;
  cc.desactivationSTS = false;
  cc.nonaccordAMO = vide.nonaccordAMO;
  f.tpcoordonne = false;
  cc.noamc = vide.noamc;
}

namespace {
// Rebuilds the block from scratch, so fields that valeurs does not name end up empty rather than
// keeping those of an earlier assured person. Indices must lie between 0 and 13.
void groupe101(ContexteApplication& ctx, const QList<std::pair<int, QString>>& valeurs) {
  SSVbloc& g = ctx.cartes.bloc101assure;
  g = SSVbloc{};
  g.typegroupe = 101;
  g.champ = QList<QByteArray>(14);
  g.nbchamps = 14;
  for (const auto& [i, v] : valeurs) g.champ[i] = versAnsi(v);
}
// A field past the end gives an empty text, so a short group yields empty fields here where champ
// would raise Erreur.
QString champAssure(const ContexteApplication& ctx, int i) { return ctx.cartes.vitale.assure.champs.value(i); }
}  // namespace

// Fields 0 and 1 keep their place and 2 to 8 move up by four, to 6 to 12. Fields 2 to 5 and 13 of
// the new group stay empty.
void PrepareGroupeAssure101(ContexteApplication& ctx) {
  groupe101(ctx, {{0, champAssure(ctx, 0)},
                  {1, champAssure(ctx, 1)},
                  {6, champAssure(ctx, 2)},
                  {7, champAssure(ctx, 3).trimmed()},
                  {8, champAssure(ctx, 4)},
                  {9, champAssure(ctx, 5)},
                  {10, champAssure(ctx, 6)},
                  {11, champAssure(ctx, 7)},
                  {12, champAssure(ctx, 8)}});
}

// Here the source fields 1 to 6 move up by six, to 7 to 12. Source field 0 is not carried over,
// and fields 0 to 6 and 13 stay empty.
void PrepareGroupeAssure101SansCarte(ContexteApplication& ctx) {
  groupe101(ctx, {{7, champAssure(ctx, 1)},
                  {8, champAssure(ctx, 2)},
                  {9, champAssure(ctx, 3).trimmed()},
                  {10, champAssure(ctx, 4)},
                  {11, champAssure(ctx, 5)},
                  {12, champAssure(ctx, 6)}});
}

bool DroitsAMOExpires(const ContexteApplication& ctx, const QDate& date) {
  const EtatCartes& c = ctx.cartes;
  const bool choisi = c.benec >= 1 && c.benec <= c.vitale.benef.size();
  const bool donnees140 = choisi && c.vitale.beneficiaire(c.benec).donnees140;
  // Once a card has been read, a missing choice of beneficiary or one without donnees140 counts as
  // expired. The tests below are therefore reached either with that data present or with no card
  // read.
  if (!donnees140 && c.vitalelue) return true;
  if (!choisi) return false;
  const QList<QStringList>& periodes = c.vitale.beneficiaire(c.benec).perdamo;
  if (periodes.isEmpty()) return false;
  // Rights count as expired until one period proves otherwise, so a single covering period is
  // enough whatever the others say.
  bool expires = true;
  for (const QStringList& p : periodes) {
    const QString fin = p.value(1);
    // A period without an end is open and keeps the rights alive whatever its start; a missing end
    // field reads as empty too.
    if (fin.isEmpty()) {
      expires = false;
      continue;
    }
    const QDate d = LireDateSaisie(FormatDateCarte(QString(p.value(0)).remove(u' ')));
    const QDate f = LireDateSaisie(FormatDateCarte(fin));
    // Both days are included: a period from 01/01/2024 to 31/12/2024 still covers 31/12/2024 but
    // not 01/01/2025. A period with an unreadable date covers nothing and raises no error.
    if (d.isValid() && f.isValid() && d <= date && date <= f) expires = false;
  }
  return expires;
}

}  // namespace velorand::cards::rights
