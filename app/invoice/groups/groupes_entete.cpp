/*
 * Turns the invoice on the sheet, the cards read, the form and the settings into the header groups
 * 1110 to 1515, appended to chantier_.fsessv. FormaterGroupesEntete decides which groups apply and
 * calls their builders in ascending group number, and the first negative result ends the run with
 * the groups already appended left in place. A builder whose group does not apply returns 1
 * without appending, so 1 does not prove that a group exists. Values settled on the way
 * (prescriber, contract type, STS module, Alsace-Moselle regime) go into chantier_.marques, where
 * the builders read them back, so a mark must be set before the builder that needs it runs.
 */
#include "invoice/groups/groupes_entete.h"

#include "common/conversions.h"
#include "common/pliage.h"
#include "common/texte_ansi.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/champs_groupe.h"
#include "common/dialogues.h"

#include <algorithm>

namespace velorand::invoice {
namespace {

const QChar Nul(u'\0');

QString SansNul(const QString& t) { return QString(t).remove(Nul); }
QString Plier(const QString& t) { return MajusculeSansAccent(t); }

// A card code read as a number (Val): leading digits, 0 otherwise.
qint64 Nombre(const QString& t) {
  // The whole trimmed text has to be an integer: " 075 " gives 75, while "12A" and an empty text
  // give 0.
  bool ok = false;
  const qint64 n = t.trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

bool EstNombre(const QString& t) {
  // Up to 15 digits between blanks read as a number without the general
  // reading (a centre code, a contract type); anything else goes that way.
  const QStringView v = QStringView(t).trimmed();
  // The empty test is needed because all_of is true on an empty range, which would make a blank
  // text a number.
  if (!v.isEmpty() && v.size() <= 15 &&
      std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return true;
  bool ok = false;
  // A decimal comma is accepted, so "12,5" counts as a number here although Nombre gives 0 for it.
  QString(t).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok;
}

}  // namespace

// A leading NUL makes the text blank whatever follows it; trimmed() alone would not do, since NUL
// is not a white space.
bool EstBlanc(const QString& texte) { return texte.startsWith(Nul) || texte.trimmed().isEmpty(); }

// Gives twelve characters, the date and then four zeros: 5 March 2024 becomes "202403050000". An
// invalid date gives an empty text, which 1513 uses as its test for a missing date.
QString DateGroupe(const QDate& date) {
  if (!date.isValid()) return {};
  int annee = 0, mois = 0, jour = 0;
  date.getDate(&annee, &mois, &jour);
  // Written by hand for four-digit years (Qt's format parser is most of the
  // cost otherwise); others as Qt writes them.
  if (annee < 1 || annee > 9999) return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000");
  // The buffer starts uninitialized, so exactly twelve characters must be written: four calls of
  // deux make eight and the loop adds four.
  QString r(12, Qt::Uninitialized);
  char16_t* p = reinterpret_cast<char16_t*>(r.data());
  // Holds for 0 to 99 only; the year bound above keeps annee / 100 within that, so 2024 is written
  // as 20 then 24.
  const auto deux = [&p](int v) {
    *p++ = static_cast<char16_t>(u'0' + v / 10);
    *p++ = static_cast<char16_t>(u'0' + v % 10);
  };
  deux(annee / 100);
  deux(annee % 100);
  deux(mois);
  deux(jour);
  for (int i = 0; i < 4; ++i) *p++ = u'0';
  return r;
}

QString DateGroupe(const QString& texte) { return DateGroupe(LireDateSaisie(Rogne(texte))); }

// Replaces character for character and so keeps the length: in field 1 of group 1330 the return
// norm follows this text and must not shift. "A?" becomes "AX".
QString FiltrerCritereSecondaire(const QString& texte) {
  QString r = texte;
  for (QChar& c : r) {
    if (c == QLatin1Char('?'))
      c = QLatin1Char('X');
    else if (c == Nul)
      c = QLatin1Char(' ');
  }
  return r;
}

// Unlike the filter above, this one shortens the text, which moves nothing in group 1330 because
// it is the last piece of its field.
QString FiltrerNormeRetour(const QString& texte) { return QString(texte).remove(QLatin1Char('?')).remove(Nul); }

SSVbloc& GroupesEntete::nouveau(qint32 type, int nbchamps) {
  TableauGroupesFSE& t = chantier_.fsessv;
  return t.NouveauGroupe(type, nbchamps, 0, false);
}

// Situations count from 1, so index 0 means none. A missing situation and a field past its end
// both give an empty text, which the callers test as "absent".
QString GroupesEntete::situation(int champ) const {
  const DonneesCPS& c = entree_.cartes.cps;
  if (c.situec < 1 || c.situec >= c.situcps.size()) return {};
  const SSVbloc& s = c.situcps[c.situec];
  return champ < s.champ.size() ? depuisAnsi(s.champ[champ]) : QString();
}

// Same bounds as situation(), but the stored bytes go to the field without passing through a
// QString. The two sets of guards must stay alike, or a field could be tested as present and
// written as empty.
void GroupesEntete::fixerSituation(SSVbloc& g, int i, int champ) const {
  const DonneesCPS& c = entree_.cartes.cps;
  if (c.situec < 1 || c.situec >= c.situcps.size()) return Fixer(g, i, QString());
  const SSVbloc& s = c.situcps[c.situec];
  if (champ >= s.champ.size()) return Fixer(g, i, QString());
  g.champ[i] = ChampGroupeAnsi(s.champ[champ]);
}

QString GroupesEntete::cps(int champ) const {
  const SSVbloc& b = entree_.cartes.cps.bloc1cps;
  return champ < b.champ.size() ? depuisAnsi(b.champ[champ]) : QString();
}

// The folded counterpart of cps(): a field the card block lacks is written as a folded empty text
// instead of being read out of range.
void GroupesEntete::fixerCpsPlie(SSVbloc& g, int i, int champ) const {
  const SSVbloc& b = entree_.cartes.cps.bloc1cps;
  if (champ >= b.champ.size()) return Fixer(g, i, Plier(QString()));
  g.champ[i] = ChampPlieAnsi(b.champ[champ]);
}

// Decides both the complementary groups (1321, 1322, 1330) and group 1450, so a change here moves
// them together. The third-party payment flag is not required: a DRE or dressfse invoice meets it
// by itself.
bool GroupesEntete::conditionComplementaire() const {
  return Oui(entree_.feuille.facfse.tpcomp) || reglages_.transfertversoct == 1 || form_.DRE || form_.dressfse;
}

qint16 GroupesEntete::FormaterGroupesEntete(bool pourSTS) {
  const sheet::facture& f = entree_.feuille.facfse;
  const ContexteConstructeurs& c = chantier_.constructeurs;
  const PraticienCourant& p = entree_.cartes.praticien;
  const QString categorie = p.categoriepraticien;
  qint16 r = 0;
// Expands to a bare if that returns from the enclosing function. An else written straight after it
// would bind to that hidden if, hence the braces wherever a branch has an else. A result of 0,
// which 1321 can give, does not stop the run.
#define VELORAND_ETAPE(appel)  \
  if ((r = (appel)) < 0) return r

  VELORAND_ETAPE(FormaterGroupe1110());
  VELORAND_ETAPE(FormaterGroupe1120());
  VELORAND_ETAPE(FormaterGroupe1130());
  if (!situation(5).isEmpty()) VELORAND_ETAPE(FormaterGroupe1140());
  VELORAND_ETAPE(FormaterGroupe1150());
  const BeneficiaireVitale& b = BeneficiaireChoisi(entree_.cartes);
  if (entree_.cartes.vitalelue && entree_.cartes.positions.posnircertifie > 0 &&
      entree_.cartes.positions.dispositionvitale == 2 && !b.nircertifie.isEmpty())
    VELORAND_ETAPE(FormaterGroupe1160());

  // Care pathway.
  const int index = c.indexfse >= 1 && c.indexfse <= 10 ? c.indexfse : 1;
  // For the STS the cover's codeT153 is not consulted; otherwise the invoice must be in shaping
  // and that code non-zero. An index outside 1 to 10 has been replaced by 1 before the lookup.
  if (p.specialiteparcours &&
      (pourSTS || (c.miseenformeencours && f.couvfse[static_cast<std::size_t>(index)].codeT153 != 0))) {
    if (form_.listmt == QLatin1String("Urgence - U") || !EstBlanc(f.IPS) || !EstBlanc(f.topMT))
      VELORAND_ETAPE(FormaterGroupe1180());
  }

  // Prescription.
  const QString s = situation(13);
  const bool datevalide = LireDateSaisie(Rogne(f.datpres)).isValid();
  // One prescriber group at most comes out of this block, the volunteer flag winning over the
  // salaried one, and none without a readable prescription date.
  if (categorie == QLatin1String("H") || categorie == QLatin1String("A") || s == QLatin1String("21")) {
    if (f.prescripteurbenevole) {
      // The result is not tested: 1214 returns 1 on each of its paths.
      if (datevalide) FormaterGroupe1214();
    } else if (f.prescripteursalarie) {
      if (datevalide) VELORAND_ETAPE(FormaterGroupe1213());
    } else if (datevalide) {
      VELORAND_ETAPE(FormaterGroupe1211());
    }
  }
  // Speciality 21 is left out because the block above has already handled it; without the test a
  // category R practitioner of that speciality could get a second prescription group.
  if (s != QLatin1String("21") && categorie == QLatin1String("R")) {
    // These cases carry the date alone. Group 1212 is appended even when the date cannot be read,
    // and its single field is then empty.
    if (form_.actserie || s == QLatin1String("36") || s == QLatin1String("18") || s == QLatin1String("19")) {
      VELORAND_ETAPE(FormaterGroupe1212());
    } else if (!f.datpres.isEmpty() && datevalide) {
      // With no prescriber known, the practitioner's own number and key (situation fields 8 and 9)
      // stand in. This has to come before 1211, which appends nothing for an empty prescriber.
      if (chantier_.marques.IdPrescripteur(f).isEmpty()) chantier_.marques.idprescripteur = situation(8) + situation(9);
      VELORAND_ETAPE(FormaterGroupe1211());
    }
  }
  if (categorie == QLatin1String("R")) VELORAND_ETAPE(FormaterGroupe1220());

  VELORAND_ETAPE(FormaterGroupe1310());

  // Complementary insurance.
  if (conditionComplementaire()) {
    // Group 1322 takes the place of both 1321 and 1330.
    if (form_.TopM) {
      VELORAND_ETAPE(FormaterGroupe1322());
    } else {
      VELORAND_ETAPE(FormaterGroupe1321());
      // Coordinated payment never gets a 1330. Otherwise a management mode other than 1 always
      // does, and mode 1 does only when the complementary number is not the AME contract, there is
      // no new referent convention and topcmu is off.
      if (!f.tpcoordonne &&
          (f.cc.modegestion != 1 ||
           (services_.NumeroComplementaireBenef() != reglages_.contratAME && !form_.conventionreferentnew &&
            !f.topcmu)))
        VELORAND_ETAPE(FormaterGroupe1330());
    }
  }

  VELORAND_ETAPE(FormaterGroupe1410());
  if (Oui(f.smgfse) || !Oui(f.ident.fsevalid)) VELORAND_ETAPE(FormaterGroupe1420());
  // The group is appended when either list holds a forcing; the result is not tested because 1440
  // returns 1 on each path.
  if (f.forcageFACAMO.nb > 0 || f.forcageFACAMC.nb > 0) FormaterGroupe1440();
  if (!pourSTS && p.utilisationSTS && conditionComplementaire()) VELORAND_ETAPE(FormaterGroupe1450());
  VELORAND_ETAPE(FormaterGroupe1511());
  VELORAND_ETAPE(FormaterGroupe1512());
  VELORAND_ETAPE(FormaterGroupe1513());
  VELORAND_ETAPE(FormaterGroupe1515());
#undef VELORAND_ETAPE
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1110() {
  const sheet::facture& f = entree_.feuille.facfse;
  const int index = chantier_.constructeurs.indexfse;
  const qint32 numero = chantier_.marques.NumeroFSE(f, index);
  SSVbloc& g = nouveau(1110, 6);
  FixerNombre(g, 0, qint64{numero}, QStringLiteral("000000000"));
  FixerNombre(g, 1, qint64{f.natop}, QStringLiteral("0"));
  Fixer(g, 2, DateGroupe(f.datfse));
  Fixer(g, 3, situation(0).left(1));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1120() {
  const PraticienCourant& p = entree_.cartes.praticien;
  SSVbloc& g = nouveau(1120, 14);
  // A replacement changes only the first four fields, which then name the practitioner replaced.
  // The other fields still come from the card read, and 1150 writes that card's own number and
  // name.
  if (p.moderemplacement == 1) {
    Fixer(g, 0, p.noidentfacremplace);
    Fixer(g, 1, p.cleidentfacremplace);
    Fixer(g, 2, p.nomremplace);
    Fixer(g, 3, p.prenomremplace);
  } else {
    fixerSituation(g, 0, 8);
    fixerSituation(g, 1, 9);
    fixerCpsPlie(g, 2, 5);
    fixerCpsPlie(g, 3, 6);
  }
  fixerSituation(g, 4, 12);
  Fixer(g, 5, FormatMotif(situation(13), QStringLiteral("00")));
  // Fields 6 to 10 take situation fields 14 to 18.
  for (int i = 6; i <= 10; ++i) fixerSituation(g, i, i + 8);
  const QString mode = situation(1);
  // Anything but "1" or "01" gives "L", an absent situation included.
  Fixer(g, 11, mode == QLatin1String("1") || mode == QLatin1String("01") ? QStringLiteral("S") : QStringLiteral("L"));
  // The second number and its key are taken from the card only when its field 1 is "8" or "6";
  // otherwise fields 12 and 13 stay as nouveau made them. 1211 uses the same test.
  if (cps(1) == QLatin1String("8") || cps(1) == QLatin1String("6")) {
    Fixer(g, 12, cps(2).left(10));
    Fixer(g, 13, cps(3).left(1));
  }
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1130() {
  const sheet::facture& f = entree_.feuille.facfse;
  const AssureVitale& a = entree_.cartes.vitale.assure;
  const BeneficiaireVitale& b = BeneficiaireChoisi(entree_.cartes);
  SSVbloc& g = nouveau(1130, 9);
  Fixer(g, 0, a.typeimmat);
  Fixer(g, 1, a.nir);
  // The key goes through a number so that it is written on two digits; a blank or unreadable key
  // gives "00".
  FixerNombre(g, 2, Nombre(a.cle), QStringLiteral("00"));
  Fixer(g, 3, b.naissance);
  Fixer(g, 4, b.rang);
  Fixer(g, 5, b.qualite);
  // When none of these holds, the cover fields 6 and 7 are left as nouveau made them.
  const bool k = (form_.mdfse == 0) || form_.fsessvitale || form_.modeTLA() || form_.desynchronise();
  if (k) {
    const int index = chantier_.constructeurs.indexfse;
    const sheet::couverturefse& cle = f.couvfse[static_cast<std::size_t>(index >= 1 && index <= 10 ? index : 1)];
    Fixer(g, 6, cle.ald);
    Fixer(g, 7, FormatMotif(cle.situation, QStringLiteral("0000")));
  }
  if (Oui(f.carnetm)) Fixer(g, 8, QStringLiteral("O"));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1140() {
  // The caller has tested field 5 but not field 7. If either is missing there is no group, and 1
  // lets the header go on.
  if (situation(5).isEmpty() || situation(7).isEmpty()) return 1;
  SSVbloc& g = nouveau(1140, 3);
  fixerSituation(g, 0, 4);
  fixerSituation(g, 1, 5);
  Fixer(g, 2, Plier(situation(7)));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1150() {
  if (situation(10).isEmpty()) return 1;
  SSVbloc& g = nouveau(1150, 5);
  fixerSituation(g, 0, 8);
  fixerSituation(g, 1, 9);
  fixerCpsPlie(g, 2, 5);
  fixerCpsPlie(g, 3, 6);
  Fixer(g, 4, QStringLiteral("2"));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1160() {
  const BeneficiaireVitale& b = BeneficiaireChoisi(entree_.cartes);
  SSVbloc& g = nouveau(1160, 2);
  Fixer(g, 0, b.nircertifie);
  Fixer(g, 1, b.clenircertifie);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1180() {
  const sheet::facture& f = entree_.feuille.facfse;
  SSVbloc& g = nouveau(1180, 7);
  Fixer(g, 0, f.IPS.left(1));
  Fixer(g, 1, f.topMT.left(1));
  // The referring doctor's names are written only when the whole IPS text is "O" or "M", although
  // field 0 keeps just its first character.
  if (f.IPS == QLatin1String("O") || f.IPS == QLatin1String("M")) {
    Fixer(g, 4, Plier(form_.nomoriente.trimmed()));
    Fixer(g, 5, Plier(form_.prenomoriente.trimmed()));
  }
  if (entree_.cartes.praticien.optioncoordinationpraticien == QLatin1String("O")) Fixer(g, 6, QStringLiteral("O"));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1211() {
  const sheet::facture& f = entree_.feuille.facfse;
  const QString& prescripteur = chantier_.marques.IdPrescripteur(f);
  // No prescriber is not an error: the group is left out and the header continues.
  if (prescripteur.isEmpty()) return 1;
  SSVbloc& g = nouveau(1211, 7);
  // The identifier is expected on nine characters: "123456789" gives "12345678" here and the key
  // "9" in the next field.
  Fixer(g, 0, prescripteur.left(8));
  Fixer(g, 1, prescripteur.right(1));
  Fixer(g, 2, DateGroupe(f.datpres));
  Fixer(g, 3, f.idprescription);
  // For category A the RPPS number is the one typed for the prescriber, split ten characters plus
  // one; for the others it can only come from the practitioner's own card.
  if (entree_.cartes.praticien.categoriepraticien == QLatin1String("A")) {
    Fixer(g, 4, f.rppsprescripteur.left(10));
    Fixer(g, 5, f.rppsprescripteur.right(1));
  } else if (cps(1) == QLatin1String("8") || cps(1) == QLatin1String("6")) {
    Fixer(g, 4, cps(2).left(10));
    Fixer(g, 5, cps(3).left(1));
  }
  Fixer(g, 6, f.identstructureprescripteur);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1212() {
  SSVbloc& g = nouveau(1212, 1);
  Fixer(g, 0, DateGroupe(entree_.feuille.facfse.datpres));
  return 1;
}

namespace {
// Shared by 1213 and 1214, which have the same eight fields. Compared with 1211 the speciality is
// inserted in field 2, so the date and all that follows stand one field further.
void Prescripteur121x(SSVbloc& g, const sheet::facture& f, const QString& prescripteur) {
  Fixer(g, 0, prescripteur.left(8));
  Fixer(g, 1, prescripteur.right(1));
  FixerNombre(g, 2, qint64{f.speciaprescripteur}, QStringLiteral("00"));
  Fixer(g, 3, DateGroupe(f.datpres));
  Fixer(g, 4, f.idprescription);
  Fixer(g, 5, f.rppsprescripteur.left(10));
  Fixer(g, 6, f.rppsprescripteur.right(1));
  Fixer(g, 7, f.identstructureprescripteur);
}
}  // namespace

qint16 GroupesEntete::FormaterGroupe1213() {
  const sheet::facture& f = entree_.feuille.facfse;
  const QString& prescripteur = chantier_.marques.IdPrescripteur(f);
  if (prescripteur.isEmpty()) return 1;
  Prescripteur121x(nouveau(1213, 8), f, prescripteur);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1214() {
  const sheet::facture& f = entree_.feuille.facfse;
  const QString& prescripteur = chantier_.marques.IdPrescripteur(f);
  if (prescripteur.isEmpty() || !f.prescripteurbenevole) return 1;
  Prescripteur121x(nouveau(1214, 8), f, prescripteur);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1220() {
  const sheet::facture& f = entree_.feuille.facfse;
  // The group depends on the number of days alone; an unreadable end date just leaves field 1
  // empty.
  if (f.atnbjours.isEmpty()) return 1;
  SSVbloc& g = nouveau(1220, 2);
  Fixer(g, 0, f.atnbjours);
  Fixer(g, 1, DateGroupe(f.atdatefin));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1310() {
  const sheet::facture& f = entree_.feuille.facfse;
  const CarteVitale& v = entree_.cartes.vitale;
  SSVbloc& g = nouveau(1310, 5);
  if (Oui(f.smgfse) && form_.CheckSMG) {
    const char* smg[] = {"08", "835", "0300", "835", "000"};
    for (int i = 0; i < 5; ++i) Fixer(g, i, QString::fromLatin1(smg[i]));
    // Without a chosen beneficiary the fixed codes do not stand: the code below writes the five
    // fields again and ends with -1.
    if (entree_.cartes.benec != 0) return 1;
  }
  // The codes the group carries: the card's, or the work-accident insurer
  // typed on the form, which the card never takes.
  QString regimeGroupe = v.assure.regime, caisseGroupe = v.assure.caisse, centreGroupe = v.assure.centre;
  if (form_.accidenttravail && !form_.modeTLA()) {
    const QString regime = FormatMotif(form_.regacc, QStringLiteral("00"));
    const QString caisse = FormatMotif(form_.caisseacc, QStringLiteral("000"));
    const QString centre = FormatMotif(form_.centacc, QStringLiteral("0000"));
    // Both sides are put in the same format before comparing, so "1" and "01" are the same regime
    // and do not count as a change of insurer.
    if (regime != FormatMotif(v.assure.regime, QStringLiteral("00")) ||
        caisse != FormatMotif(v.assure.caisse, QStringLiteral("000")) ||
        centre != FormatMotif(v.assure.centre, QStringLiteral("0000"))) {
      regimeGroupe = regime;
      caisseGroupe = caisse;
      centreGroupe = centre;
      // An invoice without fsevalid has its typed codes checked in every case; with it, only when
      // regime and fund are neither empty nor all zeros.
      if (!Oui(f.ident.fsevalid) ||
          (!caisse.isEmpty() && !(regime == QLatin1String("00") || regime.isEmpty()) &&
           caisse != QLatin1String("000")))
        services_.ControlerRegimeCaisseCentre(regime, caisse, centre);
    }
  }
  Fixer(g, 0, FormatMotif(regimeGroupe, QStringLiteral("00")));
  Fixer(g, 1, FormatMotif(caisseGroupe, QStringLiteral("000")));
  const QString centre = centreGroupe.trimmed();
  QString c = QStringLiteral("0000");
  // The centre is brought to four digits. 1234 stays "1234"; 12 becomes "0120" under regime 03,
  // where the zero is added behind, and "0012" under another regime. A blank or non-numeric centre
  // keeps "0000".
  if (!centre.isEmpty() && EstNombre(centre)) {
    const qint64 n = Nombre(centre);
    if (n > 999)
      c = FormatMotif(n, QStringLiteral("0000"));
    else if (FormatMotif(regimeGroupe, QStringLiteral("00")) == QLatin1String("03"))
      c = FormatMotif(n, QStringLiteral("000")) + u'0';
    else
      c = u'0' + FormatMotif(n, QStringLiteral("000"));
  }
  Fixer(g, 2, c);
  Fixer(g, 3, v.orgadest);
  Fixer(g, 4, v.centreinfo);
  // The group is already appended when -1 is returned for a missing beneficiary; that result stops
  // FormaterGroupesEntete.
  return entree_.cartes.benec != 0 ? 1 : -1;
}

qint16 GroupesEntete::FormaterGroupe1321() {
  const sheet::facture& f = entree_.feuille.facfse;
  const sheet::complemebtairemutuelle& cc = f.cc;
  const int mg = cc.modegestion;
  if (f.topcmu) {
    const QString& contrat = chantier_.marques.TypeContrat(f);
    // A numeric type of zero, such as "00", counts as no type, and NULs are removed first so that
    // they do not hide the number. The mark must be set before TypeContrat is read again below.
    const bool sanstype = EstNombre(SansNul(contrat)) ? Nombre(SansNul(contrat)) == 0 : EstBlanc(contrat);
    if (sanstype) chantier_.marques.typecontrat = QStringLiteral("89");
  }
  SSVbloc& g = nouveau(1321, 13);

  const QString& typecontrat = chantier_.marques.TypeContrat(f);
  QString type = EstBlanc(typecontrat) ? QString() : FormatMotif(Rogne(typecontrat), QStringLiteral("00"));
  if (type.isEmpty()) type = QStringLiteral("00");
  if (f.topcmu && !entree_.complementaires.cmu.cmusortant)
    type = mg == 2 && reglages_.transfertversoct != 0 ? QStringLiteral("99") : QStringLiteral("89");
  // Comes last because it overrides the rest: management mode 2 with transfertversoct at 1 gives
  // "99" whatever type was found. A topcmu invoice in mode 1, not cmusortant, keeps "89".
  if (mg == 2 && reglages_.transfertversoct == 1) type = QStringLiteral("99");
  Fixer(g, 0, type);

  QString organisme = services_.NumeroComplementaireBenef().toUpper();
  // In these cases the real complementary number is replaced by blanks ending in "M".
  if ((f.topcmu && mg != 2) || (f.patientmedecinreferent && mg != 2) || f.tpcoordonne)
    organisme = QStringLiteral("         M");
  Fixer(g, 1, organisme);
  Fixer(g, 2, SansNul(cc.noadherent).toUpper().leftJustified(8, QLatin1Char(' ')));
  Fixer(g, 3, cc.referencejustif);
  // Four positions of one character each. The padding keeps a blank for an empty value so that the
  // later ones do not shift: nothing typed, complementary payment on and no dressfse give "  T1".
  Fixer(g, 4, cc.piecejustif.left(1).leftJustified(1) + cc.nonaccordAMO.left(1).leftJustified(1) +
                  (Oui(f.tpcomp) ? u'T' : u'H') + (form_.dressfse ? u'6' : u'1'));

  const int disposition = entree_.cartes.positions.dispositionvitale;
  const QString identifiant = EstBlanc(cc.identifiantassureAMC) ? QString() : Rogne(cc.identifiantassureAMC);
  if (disposition == 1 || disposition == 2) {
    // When r is true the routing, domain and host fields are sent empty.
    const bool r = mg == 1 || (f.patientmedecinreferent && mg != 2) || f.tpcoordonne;
    FixerRogne(g, 5, cc.contratEDI);
    Fixer(g, 6, QStringLiteral("99"));
    Fixer(g, 7, r ? QString() : cc.Routage);
    Fixer(g, 8, r ? QString() : Rogne(cc.domaine));
    Fixer(g, 9, f.tpcoordonne ? QStringLiteral("62") : Rogne(cc.indictrt));
    Fixer(g, 10, r ? QString() : cc.hote);
    Fixer(g, 11, EstBlanc(cc.identifiantassureAMC) ? QString() : cc.identifiantassureAMC);
    // Undoes fields 2 and 11 set above, so it has to stay after them.
    if (f.tpcoordonne) {
      Fixer(g, 2, QString());
      Fixer(g, 11, QString());
    }
    // Returns 0 where the other path returns 1; the caller treats both as success.
    return 0;
  }
  if (entree_.cartes.vitalelue) {
    // On this path the member number typed on the form replaces the one of the complementary
    // record written in field 2 above.
    Fixer(g, 2, SansNul(form_.noadh).toUpper().leftJustified(8, QLatin1Char(' ')));
    Fixer(g, 3, QString());
    Fixer(g, 4, QString());
    Fixer(g, 5, QString());
    Fixer(g, 10, cc.hote);
    // Padded to fifteen with zeros in front when the card was read, so "12345" becomes
    // "000000000012345"; the other branch pads with blanks behind.
    Fixer(g, 11, identifiant.isEmpty() ? QString() : identifiant.rightJustified(15, QLatin1Char('0')));
  } else {
    Fixer(g, 5, QString());
    FixerRogne(g, 10, cc.hote);
    Fixer(g, 11, identifiant.isEmpty() ? QString() : identifiant.leftJustified(15, QLatin1Char(' ')));
  }
  Fixer(g, 6, QStringLiteral("99"));
  Fixer(g, 7, cc.Routage);
  FixerRogne(g, 8, cc.domaine);
  FixerRogne(g, 9, cc.indictrt);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1322() {
  SSVbloc& g = nouveau(1322, 1);
  Fixer(g, 0, form_.legendeTopM == QLatin1String("TOPR") ? QStringLiteral("R") : QStringLiteral("M"));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1330() {
  const sheet::facture& f = entree_.feuille.facfse;
  const sheet::complemebtairemutuelle& cc = f.cc;
  SSVbloc& g = nouveau(1330, 3);
  QString zone0;
  // The settlement operator comes first. Without one, a convention number is required, and the
  // management mode picks the AMC number (1) or the contract (2); in the remaining cases the field
  // is empty.
  if (!Blanc(cc.operateurreglement)) {
    zone0 = Rogne(cc.operateurreglement);
  } else if (entree_.complementaires.numeroconvention > 0) {
    if (cc.modegestion == 1 && !Blanc(cc.noamc))
      zone0 = Rogne(cc.noamc).toUpper();
    else if (cc.modegestion == 2)
      zone0 = Rogne(cc.contrat).toUpper();
  }
  Fixer(g, 0, zone0);
  QString zone1 = QStringLiteral("01") + FormatMotif(situation(13), QStringLiteral("00")) +
                  FormatMotif(situation(12), QStringLiteral("0"));
  // A leading NUL marks an unset convention, and fourteen blanks hold its place. An empty text
  // does not begin with NUL and takes the other branch, where it becomes two blanks.
  if (cc.typeconvention.startsWith(Nul))
    zone1 += sheet::Blancs(14);
  else
    zone1 += cc.typeconvention.left(2).leftJustified(2) + FiltrerCritereSecondaire(cc.criteresecondaire) +
             FiltrerNormeRetour(cc.normeretour);
  Fixer(g, 1, zone1);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1410() {
  const sheet::facture& f = entree_.feuille.facfse;
  const bool amo = Oui(f.tpamo), comp = Oui(f.tpcomp);
  const qint64 regime = Nombre(entree_.cartes.vitale.assure.regime);
  // Stays 1 when neither part is paid by a third party.
  int code = 1;
  if (!amo && comp) {
    code = form_.DRE || form_.dressfse ? 1 : 4;
  } else if (amo && !comp) {
    code = regime == 4 && form_.Check3 ? 5 : 2;
  } else if (amo && comp) {
    // The order of these tests matters. A zero complementary total gives 4 before the regime is
    // looked at, unless CASAME is set. With 12.00 due, regime 1 and management mode 1 the code is
    // 3; in mode 2 without coordinated payment it is 2.
    if (entree_.feuille.totalcomplementaire.centimes() == 0 && !form_.CASAME)
      code = 4;
    else if ((regime == 4 || regime == 7) && !f.topcmu && form_.Check3)
      code = 5;
    else if (f.cc.modegestion != 2 || f.tpcoordonne)
      code = 3;
    else
      code = 2;
  }
  SSVbloc& g = nouveau(1410, 2);
  Fixer(g, 0, QString::number(code));
  if (form_.decavf) Fixer(g, 1, QStringLiteral("O"));
  // Only warns the user; the group and the result stay the same.
  if (f.mtdu.centimes() > 0 && code == 1 && reglages_.encoursagrement == 1 && reglages_.messagetp != 0)
    chantier_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Attention fse sans tiers payant !!!! "));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1420() {
  const sheet::facture& f = entree_.feuille.facfse;
  const bool smg = Oui(f.smgfse);
  // The caller also comes here for an invoice without fsevalid on which nothing was chosen in the
  // list; that case ends without a group.
  if (!smg && !(!Oui(f.ident.fsevalid) && form_.indexCombonpj >= 0)) return 1;
  SSVbloc& g = nouveau(1420, 3);
  Fixer(g, 0, smg ? QStringLiteral("1") : FormatMotif(qint64{form_.donneeCombonpj}, QStringLiteral("0")));
  Fixer(g, 1, DateGroupe(form_.datepj));
  if (form_.indexCombonpj >= 0 && form_.donneeCombonpj == 2) Fixer(g, 2, FormatMotif(form_.origpj, QStringLiteral("000")));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1440() {
  const sheet::facture& f = entree_.feuille.facfse;
  SSVbloc& g = nouveau(1440, 3);
  // No forcing is written as one blank, not as an empty field.
  Fixer(g, 0, f.forcageFACAMO.nb <= 0 ? QStringLiteral(" ") : CombinerForcagesAMO(f.forcageFACAMO));
  Fixer(g, 1, f.forcageFACAMC.nb <= 0 ? QStringLiteral(" ") : ForcageAMCFacture(f.forcageFACAMC, chantier_.dialogues));
  QString version;
  // An unreadable SRT version only leaves field 2 unset, whereas 1450 fails when the STS version
  // cannot be read.
  if (services_.LireVersionSRT(version) == 0) Fixer(g, 2, version);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1450() {
  const sheet::facture& f = entree_.feuille.facfse;
  SSVbloc& g = nouveau(1450, 2);
  const QString& identModule = chantier_.marques.IdentModuleSTS(f);
  const QString& versionModule = chantier_.marques.VersionModuleSTS(f);
  // An identifier of one character with a version of four is taken as already known and repeated
  // without asking the service. Any other lengths cause a new reading, which is then kept in
  // marques.
  if (identModule.size() == 1 && versionModule.size() == 4) {
    Fixer(g, 0, identModule);
    Fixer(g, 1, versionModule);
    return 1;
  }
  QString identifiant, version;
  if (services_.LireVersionSTS(identifiant, version) != 0) {
    chantier_.dialogues.message(QStringLiteral("Velorand"),
                                QStringLiteral("Impossible de lire la version des STS pour la structure 1450"));
    return -1;
  }
  Fixer(g, 0, identifiant);
  Fixer(g, 1, version);
  chantier_.marques.moduleSTS = std::make_pair(identifiant, version);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1511() {
  const sheet::facture& f = entree_.feuille.facfse;
  // Only for invoices that are neither SMG, accident nor maternity. An accident invoice without a
  // readable date gets no 1511 from here and no 1513 either.
  if (Oui(f.smgfse) || Oui(f.acctfse) || Oui(f.matfse)) return 1;
  SSVbloc& g = nouveau(1511, 2);
  if (Oui(f.accfse)) Fixer(g, 0, DateGroupe(f.dateaccmat));
  if (!Oui(f.ident.fsevalid)) {
    // "N" is recorded as the default before the value is read back, so the field is filled even
    // when no regime was known.
    if (chantier_.marques.RegimeAlsaceMoselle(entree_.cartes).isEmpty())
      chantier_.marques.regimealsacemoselle = QStringLiteral("N");
    Fixer(g, 1, chantier_.marques.RegimeAlsaceMoselle(entree_.cartes));
  }
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1512() {
  const sheet::facture& f = entree_.feuille.facfse;
  if (!Oui(f.matfse)) return 1;
  SSVbloc& g = nouveau(1512, 1);
  Fixer(g, 0, DateGroupe(f.dateaccmat));
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1513() {
  const sheet::facture& f = entree_.feuille.facfse;
  if (!Oui(f.acctfse) || DateGroupe(f.dateaccmat).isEmpty()) return 1;
  SSVbloc& g = nouveau(1513, 3);
  Fixer(g, 0, DateGroupe(f.dateaccmat));
  Fixer(g, 1, f.noacc);
  Fixer(g, 2, f.cleacct);
  return 1;
}

qint16 GroupesEntete::FormaterGroupe1515() {
  const sheet::facture& f = entree_.feuille.facfse;
  if (!Oui(f.smgfse)) return 1;
  SSVbloc& g = nouveau(1515, 1);
  // The text typed on the form only decides whether the amount is written; the amount itself is
  // the sheet's montantsmg. The group is appended in both cases.
  if (EstNombre(form_.SMGMT)) FixerCentimes(g, 0, f.montantsmg, QStringLiteral("######0"));
  return 1;
}

}  // namespace velorand::invoice
