/*
 * Builds the table that maps each placeholder name of a document model to its text, reading the
 * cards, the sheet, the patient row and the form's controls. ValeursDocument does it in one pass
 * through two helpers: mettre sets a value in any case, while sous leaves the placeholder's own
 * name when its condition fails. Missing data mostly becomes empty text through Champ, Texte and
 * Coche, so callers need not test for a form or a card field. The result also points into
 * ctx.feuille, so it must not outlive the context.
 */
#include "records/documents/valeurs_documents.h"

#include "common/contexte.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/formulaire/modele_formulaire.h"
#include "cards/rights/droits_amo.h"
#include "velorand/utf8_qt.h"

#include <QLocale>
#include <QVariant>

namespace velorand::documents {

namespace {

// An index outside the block gives empty text, so a short or unread card block does not stop the
// merge.
QString Champ(const SSVbloc& g, int i) {
  return i >= 0 && i < g.champ.size() ? DonneesCPS::champ(g, i) : QString();
}

QString Texte(const ModeleFormulaire* f, const char* nom) {
  const QString n = QString::fromLatin1(nom);
  return f && f->existe(n) ? f->c(n).texte : QString();
}

// Only the value 1 counts as ticked. A null form or a control it does not have counts as not
// ticked.
bool Coche(const ModeleFormulaire* f, const char* nom) {
  const QString n = QString::fromLatin1(nom);
  return f && f->existe(n) && f->c(n).valeur == 1;
}

// "7" becomes "07" and "123" stays "123". Text that is not a whole number comes back trimmed, and
// empty text stays empty.
QString Deux(const QString& t) {
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : t.trimmed();
}

// The sheet's data, with the care sheet's series and invoicing-mode boxes
// when the form is given.
class CartesDocument : public cards::FormulaireCartesDonnees {
 public:
  // Hands the sheet to the base class and adds only the answers that come from controls. The form
  // is not owned and may be null, in which case both answers are false.
  CartesDocument(ContexteApplication& ctx, const ModeleFormulaire* f)
      : cards::FormulaireCartesDonnees(ctx.feuille), f_(f) {}
  bool actserie() const override { return Coche(f_, caresheet::formsoin::kActesEnSerie); }
  bool modeTLA() const override {
    return f_ && f_->existe(N(caresheet::formsoin::kModeTLA)) && f_->c(N(caresheet::formsoin::kModeTLA)).valeur != 0;
  }

 private:
  const ModeleFormulaire* f_;
};

}  // namespace

DonneesFusion ValeursDocument(ContexteApplication& ctx, const FactureDocument& facture,
                              const std::optional<QSqlRecord>& patient, const ModeleFormulaire* f,
                              const QDate& aujourdhui) {
  DonneesFusion d;
  // These are pointers into the sheet, not copies: a change to the sheet before the merge is
  // finished shows in what they give.
  d.saisiefse = &ctx.feuille.saisiefse;
  d.facfse = &ctx.feuille.facfse;
  auto& v = d.valeurs;
  auto mettre = [&v](std::initializer_list<const char*> noms, const QString& valeur) {
    for (const char* n : noms) v.insert(QString::fromLatin1(n), valeur);
  };
  // A value under a condition that fails is the placeholder's own name.
  auto sous = [&v](bool condition, std::initializer_list<const char*> noms, const QString& valeur) {
    for (const char* n : noms) v.insert(QString::fromLatin1(n), condition ? valeur : QString::fromLatin1(n));
  };

  const cards::EtatCartes& c = ctx.cartes;
  mettre({"NOMPS"}, Champ(c.cps.bloc1cps, 5));
  mettre({"PRENOMPS"}, Champ(c.cps.bloc1cps, 6));
  mettre({"ADRESSEPS", "TITRE"}, QString());
  // The situation index starts at 1 here; 0 or an index past the list leaves IDPS empty.
  if (c.cps.situec >= 1 && c.cps.situec < c.cps.situcps.size()) {
    const SSVbloc& s = c.cps.situationCourante();
    const QString no = Champ(s, 8);
    // A card keeps the billing number on 8 characters and its key digit in
    // the next field: the key is not lost from the identification.
    const QString cle = no.size() > 8 ? no.mid(8, 1) : Champ(s, 9).trimmed().left(1);
    // With "12345678" in field 8 and "9" in field 9, the number reads "12 3 456789". "123456789"
    // in field 8 alone gives the same, since its ninth character is then taken as the key.
    mettre({"IDPS"}, no.mid(0, 2) + u' ' + no.mid(2, 1) + u' ' + no.mid(3, 5) + cle + u' ' + Champ(s, 1) +
                         u' ' + Champ(s, 12) + u' ' + Deux(Champ(s, 14)) + QStringLiteral("  ") + Deux(Champ(s, 15)));
  } else {
    mettre({"IDPS"}, QString());
  }
  mettre({"PRESCRIPTEUR"}, Texte(f, caresheet::formsoin::kListePrescripteurs));
  mettre({"NUMPRESCRIPTEUR"}, Texte(f, caresheet::formsoin::kIdentifiantPrescripteur));
  // The invoice's date has a four-digit year. Without a valid one, today stands in with two
  // digits: 05/03/2024 against 05/03/24.
  mettre({"DATE"}, facture.datefacture.isValid() ? facture.datefacture.toString(QStringLiteral("dd/MM/yyyy"))
                                                 : aujourdhui.toString(QStringLiteral("dd/MM/yy")));
  // The month name follows the application's default QLocale, not a fixed language.
  mettre({"DATJOUR"}, QLocale().toString(aujourdhui, QStringLiteral("dd MMM yyyy")));

  // benec counts from 1, so the last valid value equals the size of the list.
  const bool choisi = c.benec > 0 && c.benec <= c.vitale.benef.size();
  const bool ligne = choisi && patient.has_value();
  // The arguments of sous are evaluated even when its condition is false, so col has to cope with
  // having no row. A null column gives empty text as well.
  auto col = [&](const char* nom) {
    const QVariant x = patient ? patient->value(QString::fromLatin1(nom)) : QVariant();
    return x.isNull() ? QString() : x.toString();
  };
  sous(ligne, {"ADRESSEASSU"}, col("adresseassu"));
  sous(ligne, {"CPASSU"}, col("cpassu"));
  sous(ligne, {"VILLEASSU"}, col("villeassu"));
  sous(ligne, {"CP", "CPPATIENT"}, col("cp"));
  sous(ligne, {"VILLE", "VILLEPATIENT"}, col("ville"));
  sous(ligne, {"ADRESSE", "ADRESSEPATIENT"}, col("adresse"));
  sous(ligne, {"LIBELLECV"}, col("libellecartevitale"));

  const AssureVitale& a = c.vitale.assure;
  // With nobody chosen, a default beneficiary keeps the reads below valid; sous then discards most
  // of what they give.
  const BeneficiaireVitale b = choisi ? c.vitale.beneficiaire(c.benec) : BeneficiaireVitale();
  bool rangOk = false;
  const int rang = b.rang.trimmed().toInt(&rangOk);
  // Going through a number drops leading zeros: "01" gives "1". Text that is not a number is kept,
  // trimmed.
  mettre({"RGEM"}, rangOk ? QString::number(rang) : b.rang.trimmed());
  sous(choisi, {"NOIMMAT", "NUMSECU"}, a.nir);
  sous(choisi, {"CLEIMMAT", "CLESECU"}, a.cle);
  sous(choisi, {"REGIME"}, a.regime);
  sous(choisi, {"CAISSE"}, a.caisse);
  sous(choisi, {"CENTRE"}, a.centre);
  sous(choisi, {"NOM", "NOMPATIENT"}, b.nomusuel.trimmed());
  sous(choisi, {"PRENOM", "PRENOMPATIENT"}, b.prenom.trimmed());
  // The birth date is cut by position from year, month, day: "19800415" gives "15/04/1980".
  sous(choisi, {"DATNAIS", "DATE_DE_NAISSANCE"},
       b.naissance.mid(6, 2) + u'/' + b.naissance.mid(4, 2) + u'/' + b.naissance.mid(0, 4));
  // Unlike NUMSECU, set whether or not a beneficiary is chosen, and trimmed.
  mettre({"SECU"}, a.nir.trimmed());
  // The coverage at the latest act date, computed now: the sheet's acts may
  // have moved since the beneficiary was chosen.
  QString couverture;
  if (choisi) {
    CartesDocument formulaire(ctx, f);
    cards::rights::SourceDroits source{ctx, ctx.feuille, formulaire};
    const QDate dernier = formulaire.dateDernierActe();
    QDate reference = dernier;
    QString ald = b.champs.value(c.positions.poscodeald);
    QString situation = b.champs.value(c.positions.possituation);
    couverture = cards::rights::CodeALDBenef(source, c.benec, ald, reference, dernier).trimmed();
    // Set back to the latest act date, so the second computation starts from the same date as the
    // first whatever that one left in reference.
    reference = dernier;
    couverture += cards::rights::CodeSituationBenef(source, c.benec, situation, reference, dernier).trimmed();
  }
  mettre({"CODECOUVERTURE"}, couverture);
  // The insured person of the sheet's identity, also for a beneficiary taken
  // without a card.
  mettre({"NOMASSURE", "NOMASSU"}, c.identitepatient.value(2));
  mettre({"PRENOMASSURE", "PRENOMASSU"}, c.identitepatient.value(3));

  const bool accident = Coche(f, caresheet::formsoin::kAccident),
             travail = Coche(f, caresheet::formsoin::kAccidentTravail);
  mettre({"SOINSACCIDENT1"}, accident ? QStringLiteral("Soins en rapport avec un accident") : QString());
  mettre({"SOINSALD"}, Coche(f, caresheet::formsoin::kEnRapportALD)
                           ? QStringLiteral("Soins en rapport avec l'ALD du patient")
                           : QString());
  mettre({"SOINSPREVENTION"}, Coche(f, caresheet::formsoin::kPrevention)
                                  ? QStringLiteral("Soins en rapport avec un acte de prévention")
                                  : QString());
  mettre({"SOINSNOUVEAUNE"},
         Coche(f, caresheet::formsoin::kActeNouveauNe) ? QStringLiteral("Soins destiné à un nouveau-né") : QString());
  // Either accident box brings the date, while SOINSACCIDENT1 and SOINSACCIDENT2 follow kAccident
  // alone.
  mettre({"DATEACCIDENT"},
         accident || travail ? QStringLiteral("Du : ") + Texte(f, caresheet::formsoin::kDateAccident) : QString());
  mettre({"SOINSACCIDENT2"}, accident ? QStringLiteral("OUI") : QStringLiteral("NON"));
  // The order decides when several boxes are ticked: maternity wins over a work accident, and
  // illness is what remains when neither is ticked.
  mettre({"NATUREASSURANCE"}, Coche(f, caresheet::formsoin::kMaternite) ? QStringLiteral("Maternité")
                              : travail         ? QStringLiteral("Accident du Travail")
                                                : QStringLiteral("Maladie"));
  mettre({"CONTRATMUTUELLE"}, Texte(f, "idmut"));

  const sheet::complemebtairemutuelle& cc = ctx.feuille.facfse.cc;
  mettre({"AMCCONTRAT"}, cc.contrat);
  mettre({"AMCAIGUILLAGE"}, cc.aiguillage);
  mettre({"AMCROUTAGE"}, cc.Routage);
  mettre({"AMCHOTE"}, cc.hote);
  mettre({"AMCDOMAINE"}, cc.domaine);
  mettre({"AMCINDICTRT"}, cc.indictrt);
  mettre({"AMCTYPECONV"}, cc.typeconvention);
  mettre({"AMCADHERENT"}, cc.noadherent);
  // The number is read from the sheet, whereas the amounts below come from the facture argument:
  // the caller has to pass amounts that belong to this sheet.
  mettre({"NUMERO"}, QString::number(ctx.feuille.facfse.ident.nofse[1]));
  mettre({"TOTALFAC"}, FormatMontant(facture.total.valeur()));
  mettre({"TOTALAMO"}, FormatMontant(facture.amo.valeur()));
  mettre({"TOTALASS"}, FormatMontant(facture.assure.valeur()));
  mettre({"TOTALAMC1", "TOTALAMC2"}, FormatMontant(facture.amc.valeur()));
  mettre({"MTRECU"}, FormatMontant(facture.regle.valeur()));
  return d;
}

}  // namespace velorand::documents
