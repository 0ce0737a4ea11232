/*
 * Prices one care sheet given as JSON and returns the amounts as JSON. CalculerFeuilleJSON fills
 * one Execution, shared by the reading functions, then runs the pricing and the totals and lets
 * Resultat write what they left in the context. The order of reading counts: the settings give the
 * tariff suffix and the practitioner the speciality used to load the act list, the sheet gives the
 * dates and boxes the lines need, and the card comes last because its rights depend on the latest
 * act date. EntreeInvalide carries a refused input and Erreur other failures; each becomes an exit
 * code and a message.
 */
#include "outils/calcul_feuille/feuille_json.h"

#include "caresheet/parcours_actes.h"
#include "caresheet/referentiel_ccam.h"
#include "cards/lecture_cartes.h"
#include "cards/rights/couverture_datee.h"
#include "cards/vitale/formulaire_cartes.h"
#include "caresheet/affectation.h"
#include "rules/date_dernier_acte.h"
#include "common/conversions.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/jours_feries.h"
#include "caresheet/saisie_actes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "data/bases.h"
#include "pricing/pav.h"
#include "pricing/remboursements_feuille.h"
#include "pricing/taux_acte.h"
#include "rules/parcours/calcul_parcours.h"
#include "velorand/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

namespace velorand::outils {

namespace {

// The command prices without the CCAM reference: no CCAM act is known; a
// holiday is one of the local table.
class ReferentielSansCCAM : public caresheet::ReferentielCCAM {
 public:
  // Keeps a reference to the context, which must outlive this object.
  explicit ReferentielSansCCAM(ContexteApplication& ctx) : ctx_(ctx) {}
  bool EstJourFerie(const QDate& date) override {
    // Without open databases the answer is that no day is a holiday. The call is qualified because
    // the method's own name would otherwise hide the free function.
    return ctx_.bases && velorand::caresheet::EstJourFerie(*ctx_.bases, date);
  }

 private:
  ContexteApplication& ctx_;
};

using pricing::ParametresRemboursement;

// Bad input: the command stops with exit code 2 and this message.
struct EntreeInvalide {
  QString message;
};

// Being noreturn, it lets the readers below end on a refusal without returning a value, as `texte`
// does.
[[noreturn]] void refuser(const QString& message) { throw EntreeInvalide{message}; }

// One object of the input: its fields are checked against the names it may
// hold, and read by kind, each error naming the field by its path.
class Objet {
 public:
  // Refuses a value that is not an object, then the first key outside `champs`, so a misspelt
  // optional field is reported instead of silently taking its default. A missing section arrives
  // as an undefined value and is refused here too, which makes practitioner, card and sheet
  // compulsory.
  Objet(const QJsonValue& valeur, QString chemin, const QStringList& champs) : chemin_(std::move(chemin)) {
    if (!valeur.isObject()) refuser(QStringLiteral("« %1 » doit être un objet JSON.").arg(chemin_));
    o_ = valeur.toObject();
    for (auto it = o_.begin(); it != o_.end(); ++it)
      if (!champs.contains(it.key()))
        refuser(QStringLiteral("Champ inconnu « %1 » dans « %2 » (champs possibles : %3).")
                    .arg(it.key(), chemin_, champs.join(QStringLiteral(", "))));
  }

  // A field set to null counts as absent and takes the default like a missing one.
  bool a(const char* cle) const { return o_.contains(QLatin1String(cle)) && !o_.value(QLatin1String(cle)).isNull(); }
  QJsonValue valeur(const char* cle) const { return o_.value(QLatin1String(cle)); }
  QString chemin(const char* cle) const { return chemin_ + QLatin1Char('.') + QLatin1String(cle); }

  // A number is accepted where a text is expected: 75 and "75" read alike. A code that starts with
  // a zero must be given as a string, since a JSON number cannot hold it.
  QString texte(const char* cle, const QString& defaut = {}) const {
    if (!a(cle)) return defaut;
    const QJsonValue v = valeur(cle);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return nombreEnTexte(v.toDouble());
    refuser(QStringLiteral("« %1 » doit être un texte.").arg(chemin(cle)));
  }
  bool booleen(const char* cle, bool defaut = false) const {
    if (!a(cle)) return defaut;
    const QJsonValue v = valeur(cle);
    if (!v.isBool()) refuser(QStringLiteral("« %1 » doit valoir true ou false.").arg(chemin(cle)));
    return v.toBool();
  }
  // Takes a number without a fraction, or a string holding an integer: 3, 3.0 and " 3 " give 3,
  // while 3.5 and "abc" are refused. A string first leaves `ok` false, then toInt decides.
  int entier(const char* cle, int defaut = 0) const {
    if (!a(cle)) return defaut;
    const QJsonValue v = valeur(cle);
    bool ok = v.isDouble() && v.toDouble() == static_cast<double>(static_cast<int>(v.toDouble()));
    int n = ok ? static_cast<int>(v.toDouble()) : 0;
    if (v.isString()) n = v.toString().trimmed().toInt(&ok);
    if (!ok) refuser(QStringLiteral("« %1 » doit être un nombre entier.").arg(chemin(cle)));
    return n;
  }
  // A number and a string both go through text, so they meet the same parser and the same refusal.
  Decimal decimal(const char* cle, const Decimal& defaut) const {
    if (!a(cle)) return defaut;
    return lireDecimal(texte(cle), chemin(cle));
  }
  // The parser's Erreur is turned into a refusal that names the field; left as it is, it would end
  // the command with the exit code of an internal failure instead of the one for bad input.
  Montant montant(const char* cle, const Montant& defaut = {}) const {
    if (!a(cle)) return defaut;
    const QString t = texte(cle);
    try {
      return Montant::DepuisTexte(t);
    } catch (const Erreur&) {
      refuser(QStringLiteral("« %1 » n'est pas un montant en euros (2 décimales au plus) : « %2 ».").arg(chemin(cle), t));
    }
  }
  // Has no default: where a date is optional, the caller first checks that the field is there.
  QDate date(const char* cle) const {
    const QString t = texte(cle);
    const QDate d = LireDateSaisie(t);
    if (!d.isValid()) refuser(QStringLiteral("« %1 » n'est pas une date jj/mm/aaaa : « %2 ».").arg(chemin(cle), t));
    return d;
  }
  // One of the values listed.
  QString choix(const char* cle, const QStringList& valeurs, const QString& defaut) const {
    // The default goes through the same check as a given value, so it must be in the list. This is
    // why the act's `complement` lists the empty text among its values.
    const QString t = texte(cle, defaut);
    if (!valeurs.contains(t))
      refuser(QStringLiteral("« %1 » vaut « %2 » ; valeurs possibles : %3.")
                  .arg(chemin(cle), t, valeurs.join(QStringLiteral(", "))));
    return t;
  }

  // Fifteen significant digits give back the decimal as it was typed: 0.1 gives "0.1", where
  // seventeen would give "0.10000000000000001".
  static QString nombreEnTexte(double v) { return QString::number(v, 'g', 15); }
  static Decimal lireDecimal(const QString& t, const QString& chemin) {
    try {
      return Decimal::DepuisTexte(t);
    } catch (const Erreur&) {
      refuser(QStringLiteral("« %1 » n'est pas un nombre : « %2 ».").arg(chemin, t));
    }
  }

 private:
  QJsonObject o_;
  QString chemin_;
};

QString ON(bool b) { return b ? QStringLiteral("O") : QStringLiteral("N"); }

// A coverage code: the ALD code (1 character) and the situation code (4 digits).
pricing::CouvertureCarte LireCouverture(const QString& texte, const QString& chemin) {
  static const QRegularExpression forme(QStringLiteral("^[0-9][0-9]{4}$"));
  if (!forme.match(texte).hasMatch())
    refuser(QStringLiteral("« %1 » doit être un code de couverture de 5 chiffres (ALD puis situation), "
                           "pas « %2 ».")
                .arg(chemin, texte));
  // "10100" splits into ALD "1" and situation "0100".
  return {texte.left(1), texte.right(4)};
}

// The workspace's main INI copied into a private folder, so that the
// sheet's settings apply to this run alone.
QString CopierReglages(const QString& fichierIni, const QTemporaryDir& dossier) {
  // The copy lasts as long as the caller's temporary folder, which removes it when it is
  // destroyed.
  const QString copie = dossier.filePath(QStringLiteral("vlsoin.ini"));
  if (!QFile::copy(fichierIni, copie))
    throw Erreur(0, QStringLiteral("Le fichier de réglages %1 ne peut pas être lu.").arg(fichierIni));
  // QFile::copy also copies the permissions of the source. The settings may be read-only and are
  // written to afterwards, so the owner is given the right to write, and nobody else the right to
  // read.
  QFile::setPermissions(copie, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return copie;
}

// `ini` must be the private copy, never the workspace's file. A failed write stops the run: going
// on would price with the workspace's value instead of the sheet's.
void EcrireReglage(const QString& ini, const char* section, const char* cle, const QString& valeur) {
  if (!ini::writeString(ini.toStdString(), section, cle, valeur.toStdString()))
    throw Erreur(0, QStringLiteral("Le réglage %1 ne peut pas être écrit dans la copie des réglages.")
                        .arg(QString::fromLatin1(cle)));
}

// What one run builds up, passed by reference from one step to the next. `dialogues` stands before
// `ctx` because the context is built on it: members are destroyed in reverse order, so the context
// goes first.
struct Execution {
  DialoguesScriptees dialogues;
  std::unique_ptr<ContexteApplication> ctx;
  ParametresRemboursement p;
  QString fichierIni;  // the private copy
  // The sheet's two third-party payment boxes, kept from the reading of the sheet until the
  // totals.
  bool tpamo = false;
  bool tpcomp = false;
  // Remarks that do not come through the dialogues, such as those of the act-string parser;
  // Resultat places them ahead of the dialogue texts.
  QStringList messages;
  bool droitsDates = false;  // the card gave rights periods: each act takes its own date's
  QString situationparcours;  // the caption chosen in the care-pathway list; empty: none
};

// The form's boxes the rights routines read: the sheet's series box.
class FormulaireCartesOutil : public cards::FormulaireCartesDonnees {
 public:
  FormulaireCartesOutil(ContexteApplication& ctx, bool serie)
      : cards::FormulaireCartesDonnees(ctx.feuille), serie_(serie) {}
  bool actserie() const override { return serie_; }

 private:
  bool serie_;
};

// Writes the sheet's settings into the private copy, then reads the values back from it. The
// sheet, the settings file and the defaults thus follow one path, and code that reads the file by
// itself finds the same values.
void LireReglages(const QJsonObject& racine, Execution& x) {
  // The one section that may be left out: undefined becomes an empty object. An explicit null is
  // not undefined and is refused.
  const Objet s(racine.value(QStringLiteral("settings")).isUndefined() ? QJsonValue(QJsonObject())
                                                                       : racine.value(QStringLiteral("settings")),
                QStringLiteral("settings"),
                {QStringLiteral("niveauPAV"), QStringLiteral("montantPAV"), QStringLiteral("tarifOM"),
                 QStringLiteral("tarifantilles"), QStringLiteral("tarifguyanereunion"), QStringLiteral("tarifmayotte"),
                 QStringLiteral("contratAME"), QStringLiteral("datealignementampi"), QStringLiteral("tarifsEuro")});
  const QString& ini = x.fichierIni;
  if (s.a("niveauPAV")) EcrireReglage(ini, "options", "niveauPAV", QString::number(s.entier("niveauPAV")));
  if (s.a("montantPAV")) {
    // The text is written as typed; the amount read from it on the next line serves only as a
    // check.
    const QString m = s.texte("montantPAV");
    (void)s.montant("montantPAV");  // refused when not an amount
    EcrireReglage(ini, "options", "montantPAV", m);
  }
  for (const char* cle : {"tarifOM", "tarifantilles", "tarifguyanereunion", "tarifmayotte"})
    if (s.a(cle)) EcrireReglage(ini, "general", cle, QString::number(s.entier(cle)));
  if (s.a("contratAME")) EcrireReglage(ini, "general", "contratAME", s.texte("contratAME"));
  if (s.a("datealignementampi")) {
    (void)s.date("datealignementampi");
    EcrireReglage(ini, "options", "datealignementampi", s.texte("datealignementampi"));
  }
  // Euro tariffs: as the start-up decides, unless the sheet says.
  int devise = static_cast<int>(LireEntier(ini, "general", "devisetarif", 0));
  // The last step that applies wins: devisetarif, then devisetrans, whose value 2 (also its
  // default) forces 1, then the sheet's tarifsEuro. With none of the three given, devise is 1 and
  // the suffix is "e".
  if (LireEntier(ini, "options", "devisetrans", 2) == 2) devise = 1;
  if (s.a("tarifsEuro")) devise = s.booleen("tarifsEuro") ? 1 : 0;
  x.p.suffixeeuro = devise == 1 ? QStringLiteral("e") : QString();
  x.ctx->parametres.devisetarifs = devise;
  x.ctx->parametres.suffixeeuro = x.p.suffixeeuro;

  x.p.fichierinilocal = ini;
  // The defaults in these calls serve when neither the sheet nor the settings file gives the
  // value.
  x.p.pav.niveauPAV = static_cast<int>(LireEntier(ini, "options", "niveauPAV", 1));
  x.p.pav.montantPAV = pricing::MontantPAV(LireTexte(ini, "options", "montantPAV", QStringLiteral("18,00")));
  x.p.numcontratAME = LireTexte(ini, "general", "contratAME", QStringLiteral("75500017"));
  const QString ampi = LireTexte(ini, "options", "datealignementampi", QStringLiteral("01/01/2001"));
  // A date that cannot be read leaves the former value in place without a refusal: the sheet's own
  // date was checked above, so only one from the settings file can fail here.
  if (const QDate d = LireDateSaisie(ampi); d.isValid()) x.p.situation.dateAlignementAMPI = d;
}

// Puts the same facts in two places, the pricing parameters and the card state of the context,
// because the pricing is handed both. A value changed in one must be changed in the other.
void LirePraticien(const QJsonObject& racine, Execution& x) {
  const Objet s(racine.value(QStringLiteral("practitioner")), QStringLiteral("practitioner"),
                {QStringLiteral("specialite"), QStringLiteral("categorie"), QStringLiteral("convention"),
                 QStringLiteral("zone"), QStringLiteral("gestionCCAM"), QStringLiteral("utilisationSTS")});
  const QString specialite = s.texte("specialite").trimmed();
  bool ok = false;
  const int n = specialite.toInt(&ok);
  if (!ok || n < 1 || n > 99)
    refuser(QStringLiteral("« practitioner.specialite » doit être un code de spécialité (1 à 99), pas « %1 ».")
                .arg(specialite));
  // The category follows from the speciality. The optional field is only compared with it: a
  // different value is refused, and an equal one changes nothing.
  const QString categorie = cards::CategoriePS(specialite);
  if (s.a("categorie") && s.texte("categorie") != categorie)
    refuser(QStringLiteral("La catégorie « %1 » de « practitioner.categorie » contredit la spécialité %2, "
                           "de catégorie « %3 ».")
                .arg(s.texte("categorie"), specialite, categorie));
  ParametresRemboursement& p = x.p;
  p.situec = 1;
  // Rebuilt from the number, so "07" and "7" both become "7".
  p.specialite = QString::number(n);
  p.categorie = categorie;
  p.convention = s.texte("convention", QStringLiteral("1")).trimmed();
  p.zone = s.texte("zone", QStringLiteral("1")).trimmed();
  p.utilisationSTS = s.booleen("utilisationSTS");

  cards::EtatCartes& c = x.ctx->cartes;
  SSVbloc situation;
  // Fields of this group are found by position. Only three are filled: 12 with the convention, 13
  // with the speciality, 14 with the zone; the others stay empty.
  situation.champ = QList<QByteArray>(15);
  situation.champ[12] = p.convention.toLatin1();
  situation.champ[13] = p.specialite.toLatin1();
  situation.champ[14] = p.zone.toLatin1();
  situation.nbchamps = 14;
  c.cps.situcps[1] = situation;
  // Same number as p.situec and as the index of the entry just filled; the three have to agree.
  c.cps.situec = 1;
  c.praticien.categoriepraticien = categorie;
  c.praticien.gestionCCAM = s.booleen("gestionCCAM", true);
  c.praticien.utilisationSTS = p.utilisationSTS;
}

// The card: its rights give one coverage for the sheet, the one of the
// period covering the latest act date.
void LireCarte(const QJsonObject& racine, Execution& x, const QDate& dateDroits) {
  const Objet s(racine.value(QStringLiteral("card")), QStringLiteral("card"),
                {QStringLiteral("disposition"), QStringLiteral("utilisable"), QStringLiteral("regime"),
                 QStringLiteral("caisse"), QStringLiteral("centre"), QStringLiteral("codegestion"),
                 QStringLiteral("naissance"), QStringLiteral("droits"), QStringLiteral("couverture"),
                 QStringLiteral("patient")});
  ParametresRemboursement& p = x.p;
  // An absent field means layout 2, the one that the rights periods require.
  const int disposition = s.entier("disposition", 2);
  if (disposition < 0 || disposition > 2) refuser(QStringLiteral("« card.disposition » vaut 0, 1 ou 2."));
  // Rights periods are the lists of layout 2.
  if (s.a("droits") && disposition != 2)
    refuser(QStringLiteral("« card.disposition » vaut 2 quand la carte donne ses « droits »."));
  const bool utilisable = s.booleen("utilisable", true);
  p.benec = 1;
  const QString regime = s.texte("regime", QStringLiteral("01")).trimmed();
  bool ok = false;
  // The number goes to the pricing parameters and the text, leading zero kept, to the insured's
  // codes: "01" gives 1 in the first and "01" in the second.
  p.regime = regime.toInt(&ok);
  if (!ok) refuser(QStringLiteral("« card.regime » doit être un code de régime numérique, pas « %1 ».").arg(regime));
  p.codegestion = s.texte("codegestion", QStringLiteral("10"));
  if (s.a("naissance")) p.dateNaissance = s.date("naissance").toString(QStringLiteral("dd/MM/yyyy"));
  // LireFeuille replaces p.situation as a whole, so it must have run before this line or the value
  // would be lost. The degraded state worked out after this function also depends on it.
  p.situation.vitalelue = utilisable;
  x.ctx->cartes.vitalelue = utilisable;
  // The care-pathway rules compare the card's codes.
  AssureVitale& assure = x.ctx->cartes.vitale.assure;
  assure.regime = regime;
  assure.caisse = s.texte("caisse").trimmed();
  assure.centre = s.texte("centre").trimmed();
  x.ctx->cartes.positions.dispositionvitale = disposition;

  if (s.a("droits") && s.a("couverture"))
    refuser(QStringLiteral("« card » donne soit « droits », soit « couverture », pas les deux."));
  // The two forms exclude each other. With neither, p.couverture keeps the value it had on entry.
  if (s.a("couverture")) {
    p.couverture = LireCouverture(s.texte("couverture"), s.chemin("couverture"));
  } else if (s.a("droits")) {
    if (!s.valeur("droits").isArray()) refuser(QStringLiteral("« card.droits » doit être une liste de périodes."));
    const QJsonArray periodes = s.valeur("droits").toArray();
    // The periods as the card gives them (layout 2's list), read at each act's date.
    BeneficiaireVitale beneficiaire;
    bool trouvee = false;
    for (int i = 0; i < periodes.size(); ++i) {
      const QString chemin = QStringLiteral("card.droits[%1]").arg(i);
      const Objet d(periodes[i], chemin,
                    {QStringLiteral("debut"), QStringLiteral("fin"), QStringLiteral("ald"), QStringLiteral("situation")});
      const QDate debut = d.date("debut");
      const QDate fin = d.date("fin");
      // The situation is filled with zeros on the left up to four digits: ALD "1" with situation
      // "100" gives "10100". A missing ALD counts as "0".
      const pricing::CouvertureCarte cv =
          LireCouverture(d.texte("ald", QStringLiteral("0")) + d.texte("situation").rightJustified(4, QLatin1Char('0')),
                         chemin);
      beneficiaire.percc.append({debut.toString(QStringLiteral("yyyyMMdd")), fin.toString(QStringLiteral("yyyyMMdd")),
                                 cv.ald, cv.situation});
      // Both ends of a period are included, and the first one that fits wins when periods overlap.
      // The loop goes on afterwards because later periods must still join the beneficiary's list.
      if (!trouvee && debut <= dateDroits && dateDroits <= fin) {
        p.couverture = cv;
        trouvee = true;
      }
    }
    // Not a refusal: the sheet is still priced, with ALD 0 and situation 0000, and the message
    // says why.
    if (!trouvee)
      x.messages << QStringLiteral("Aucune période de droits de la carte ne couvre le %1.")
                        .arg(dateDroits.toString(QStringLiteral("dd/MM/yyyy")));
    if (!trouvee) p.couverture = {QStringLiteral("0"), QStringLiteral("0000")};
    cards::EtatCartes& c = x.ctx->cartes;
    // The list holds this beneficiary alone, and benec counts from 1, so 1 designates it.
    c.vitale.benef = {beneficiaire};
    c.benec = 1;
    // Makes the caller install the function that looks up the coverage at each act's date;
    // p.couverture then serves as the fallback.
    x.droitsDates = true;
  }
  // Comes after the three cases above, so that the PAV parameters receive the situation finally
  // retained.
  p.pav.situation = p.couverture.situation;

  if (s.a("patient")) {
    const Objet pat(s.valeur("patient"), s.chemin("patient"),
                    {QStringLiteral("present"), QStringLiteral("libellecartevitale")});
    if (pat.booleen("present", true)) {
      // As with a record set, neither before the first record nor after the last means that a
      // patient record is there. With `present` at false both flags stay as they were.
      p.situation.patient.bof = false;
      p.situation.patient.eof = false;
      if (pat.a("libellecartevitale")) p.situation.patient.libellecartevitale = pat.entier("libellecartevitale");
    }
  }
}

// Fills the invoice members first, because the pricing situation is derived from them, then adds
// what the input alone can tell. Must run after LireReglages, whose alignment date it carries
// over, and before LireCarte, which completes the situation.
void LireFeuille(const QJsonObject& racine, Execution& x) {
  const Objet s(racine.value(QStringLiteral("sheet")), QStringLiteral("sheet"),
                {QStringLiteral("datfse"), QStringLiteral("datpres"), QStringLiteral("mode"),
                 QStringLiteral("couverturesaisie"), QStringLiteral("accident"), QStringLiteral("accidentTravail"),
                 QStringLiteral("maternite"), QStringLiteral("smg"), QStringLiteral("montantsmg"),
                 QStringLiteral("aldfse"), QStringLiteral("serie"), QStringLiteral("nouveauNe"),
                 QStringLiteral("prevention"), QStringLiteral("alsaceMoselle"), QStringLiteral("sncf100"),
                 QStringLiteral("prescriptionSNCF"), QStringLiteral("specialitePrescripteur"), QStringLiteral("tpamo"),
                 QStringLiteral("tpcomp"), QStringLiteral("ame"), QStringLiteral("contratAMC"),
                 QStringLiteral("parcours")});
  ParametresRemboursement& p = x.p;
  sheet::facture& f = x.ctx->feuille.facfse;
  f.datfse = s.date("datfse");
  f.datpres = s.texte("datpres");
  // The invoice keeps the typed text; the date is read only to refuse a wrong one. An empty text
  // is allowed.
  if (!f.datpres.isEmpty()) (void)s.date("datpres");
  const QString mode = s.choix("mode",
                               {QStringLiteral("securise"), QStringLiteral("sansvitale"), QStringLiteral("degrade"),
                                QStringLiteral("tla"), QStringLiteral("nonsecurise"), QStringLiteral("sansfse")},
                               QStringLiteral("securise"));
  // The mode is spread over several flags: "sansfse" and "sansvitale" act on the invoice here,
  // "degrade" and "tla" on the situation further down. The other two modes set no flag of their
  // own and give the same sheet.
  f.ident.fsevalid = mode == QLatin1String("sansfse") ? QStringLiteral("N") : QStringLiteral("O");
  f.fsesansvitale = mode == QLatin1String("sansvitale");
  f.accfse = ON(s.booleen("accident"));
  f.acctfse = ON(s.booleen("accidentTravail"));
  f.matfse = ON(s.booleen("maternite"));
  f.smgfse = s.booleen("smg") ? QStringLiteral("O") : QStringLiteral("N");
  f.montantsmg = s.montant("montantsmg");
  f.aldfse = ON(s.booleen("aldfse"));
  f.tpamo = ON(s.booleen("tpamo"));
  f.tpcomp = ON(s.booleen("tpcomp"));
  x.tpamo = f.tpamo == QLatin1String("O");
  x.tpcomp = f.tpcomp == QLatin1String("O");

  // The situation is rebuilt from the invoice and replaces the former one. The alignment date was
  // set by LireReglages and would be lost, so it is carried over.
  p.situation = [&] {
    pricing::SituationFeuille sf = pricing::SituationDepuisFeuille(f);
    sf.dateAlignementAMPI = p.situation.dateAlignementAMPI;
    return sf;
  }();
  p.situation.modedegrade = mode == QLatin1String("degrade");
  p.situation.modetla = mode == QLatin1String("tla");
  p.actserie = p.situation.actserie = s.booleen("serie");
  p.nouveauNe = s.booleen("nouveauNe");
  f.actenouveaune = p.nouveauNe;
  p.prevention = s.booleen("prevention");
  f.actionprevention = p.prevention;
  p.situation.alsacemoselle = s.booleen("alsaceMoselle");
  p.situation.medecinsncf100 = s.booleen("sncf100");
  p.situation.prescriptionsncf = s.booleen("prescriptionSNCF");
  if (s.a("specialitePrescripteur")) {
    const int sp = s.entier("specialitePrescripteur");
    f.speciaprescripteur = static_cast<qint16>(sp);
    p.situation.speciaprescrip = sp;
    p.situation.indexspeciaprescrip = 1;
    // Only the listed codes count as a specialist here: 18 gives true, 1 gives false. Without the
    // field the flag keeps its value.
    p.situation.prescripteurspecialiste = QList<int>{7, 18, 19, 36, 70, 77}.contains(sp);
  }
  p.caseAME = s.booleen("ame");
  p.numcontratcomplementaire = s.texte("contratAMC");
  // The contract number goes to the context as well as to the parameters, so that both describe
  // the same contract.
  x.ctx->complementaires.contratcourant.numero = p.numcontratcomplementaire;
  if (s.a("couverturesaisie"))
    p.couverturesaisie = LireCouverture(s.texte("couverturesaisie"), s.chemin("couverturesaisie")).texte();
  if (s.a("parcours")) {
    const Objet pc(s.valeur("parcours"), s.chemin("parcours"),
                   {QStringLiteral("medecinTraitant"), QStringLiteral("situation"), QStringLiteral("modulationtaux"),
                    QStringLiteral("libelle")});
    f.patientmedecinreferent = pc.booleen("medecinTraitant");
    f.topMT = sheet::Fixe(pc.texte("situation"), 1);
    f.modulationtaux = pc.booleen("modulationtaux");
    // The caption has no place in the invoice; it waits in the Execution until the form's boxes
    // are filled for the pricing.
    x.situationparcours = pc.texte("libelle").trimmed();
  }
}

// The acts of a line given one by one: bound to the next free slots as the
// binding would, with the values the sheet gives.
void RemplirActes(Execution& x, int ligne, const QJsonArray& actes, const QString& chemin, int& dernier) {
  sheet::lignesaisie& l = x.ctx->feuille.saisiefse[static_cast<std::size_t>(ligne)];
  sheet::facture& f = x.ctx->feuille.facfse;
  QStringList codes;
  for (int j = 0; j < actes.size(); ++j) {
    const QString ch = QStringLiteral("%1[%2]").arg(chemin).arg(j);
    const Objet a(actes[j], ch,
                  {QStringLiteral("code"), QStringLiteral("ccam"), QStringLiteral("quantite"),
                   QStringLiteral("coefficient"), QStringLiteral("diviseur"), QStringLiteral("complement"),
                   QStringLiteral("qualifdep"), QStringLiteral("montantpaye"), QStringLiteral("denombrement"),
                   QStringLiteral("justification"), QStringLiteral("regroupement"), QStringLiteral("montantAMOForce"),
                   QStringLiteral("donneeforcee"), QStringLiteral("montantAMCForce")});
    const QString code = a.texte("code").trimmed().toUpper();
    if (code.isEmpty()) refuser(QStringLiteral("« %1 » n'a pas de code d'acte.").arg(ch));
    // `dernier` is the last slot taken by any line so far. It is tested before it is raised, so
    // the slot DernierEmplacementLibre can still be used and slot 0 is never given out here.
    if (dernier >= sheet::DernierEmplacementLibre)
      refuser(QStringLiteral("La feuille a plus de %1 actes.").arg(sheet::DernierEmplacementLibre));
    const int k = ++dernier;
    // Ranks in a line count from 0, slots from 1: after a first line of two acts, the next line
    // has prestfac[0] = 3.
    l.prestfac[static_cast<std::size_t>(j)] = static_cast<qint16>(k);
    sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(k)];
    // Comes before the assignments below, so that the values given by the sheet have the last
    // word.
    caresheet::ChangerActeEmplacement(f, k, code);
    p.prestaCCAM = a.booleen("ccam");
    // Left out, the quantity, coefficient and divisor are 1, which changes neither a product nor a
    // quotient.
    p.quantite = a.decimal("quantite", Decimal::Entier(1));
    p.coefficient = a.decimal("coefficient", Decimal::Entier(1));
    p.diviseur = a.decimal("diviseur", Decimal::Entier(1));
    p.complementp = a.choix("complement", {QString(), QStringLiteral("N"), QStringLiteral("F"), QStringLiteral("U")},
                            QString());
    p.qualifdep = a.texte("qualifdep");
    p.montantpaye = a.montant("montantpaye");
    p.denombrement = static_cast<qint16>(a.entier("denombrement", 1));
    p.regroupementCCAM = sheet::Fixe(a.texte("regroupement"), 4);
    // The justification has two homes: a one-character text for a CCAM act and a number for the
    // others. Resultat makes the same distinction when it writes the act out.
    if (p.prestaCCAM) {
      p.codjustifCCAM = sheet::Fixe(a.texte("justification", QStringLiteral("0")), 1);
      p.activiteCCAM = QStringLiteral("1");
    } else {
      p.codjustif = static_cast<qint16>(a.entier("justification"));
      if (x.ctx->bases) caresheet::LireForcageActe(*x.ctx->bases, f, k);
    }
    // The amount comes with a mark saying that it is forced: donneeforcee[4] for a CCAM act,
    // AjouterForcage5 for another. One must not be set without the other.
    if (a.a("montantAMOForce")) {
      p.rembamo = a.montant("montantAMOForce");
      if (p.prestaCCAM) p.donneeforcee[4] = true;
      else caresheet::AjouterForcage5(f, k);
    }
    // Same pairing for the complementary share, with a single flag for both kinds of act.
    if (a.a("montantAMCForce")) {
      p.rembcomp = a.montant("montantAMCForce");
      p.rembcompforce = true;
    }
    if (a.a("donneeforcee")) {
      if (!p.prestaCCAM) refuser(QStringLiteral("« %1.donneeforcee » ne vaut que pour un acte CCAM.").arg(ch));
      const Objet d(a.valeur("donneeforcee"), a.chemin("donneeforcee"),
                    {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")});
      // The keys "0", "2" and "3" are indices of donneeforcee: justification, reimbursement base
      // and unit price. Each sets its flag and its value together, and "0" replaces the
      // justification read above. Index 4 is covered by montantAMOForce.
      if (d.a("0")) {
        p.donneeforcee[0] = true;
        p.codjustifCCAM = sheet::Fixe(d.texte("0"), 1);
      }
      if (d.a("2")) {
        p.donneeforcee[2] = true;
        p.baseremb = d.montant("2");
      }
      if (d.a("3")) {
        p.donneeforcee[3] = true;
        p.prixunitaire = d.decimal("3", Decimal());
      }
    }
    codes << code;
  }
  // Rebuilds the typed text from the codes, C and MD giving "C+MD", so that the line carries the
  // same kind of text as one given as a string.
  l.prestasaisie = codes.join(QLatin1Char('+'));
}

// An act string: cut by the act-string parser over the practitioner's act
// list, then bound to slots by the care sheet's binding.
void AnalyserChaine(Execution& x, int ligne, const QString& chaine, const QString& chemin) {
  ContexteApplication& ctx = *x.ctx;
  sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
  l.prestasaisie = chaine.toUpper();
  caresheet::EnvironnementSaisie env;
  // The parser receives a bare pointer and a length, so saisiefse must not be resized or moved
  // while `env` is in use.
  env.saisiefse = ctx.feuille.saisiefse.data();
  env.nblignes = static_cast<int>(ctx.feuille.saisiefse.size());
  env.datefds = ctx.feuille.facfse.datfse.toString(QStringLiteral("dd/MM/yyyy"));
  env.gestionCCAM = ctx.cartes.praticien.gestionCCAM;
  QList<sheet::tSaisieActe> jetons;
  qint16 nb = 0;
  caresheet::AnalyseurSaisie analyseur(ctx.feuille.saisieactes, env);
  analyseur.AfficherSaisiePresta(l.prestasaisie, ligne);
  const bool erreurs = analyseur.AnalyserSaisiePresta(l.prestasaisie, jetons, nb, ligne);
  // These remarks reach the user through the result. When the refusal below is thrown no result is
  // written, and its own text is the only one to come out.
  for (const QString& m : analyseur.messages()) x.messages << m;
  if (erreurs)
    refuser(QStringLiteral("« %1 » : la saisie « %2 » n'est pas reconnue par la liste des actes du praticien.")
                .arg(chemin, chaine));
  // The tokens become acts first; slots are taken only by the binding at the end, so a string that
  // was refused has taken none.
  const QList<caresheet::ActeAnalyse> actes = caresheet::ActesDesJetons(jetons, nb);
  caresheet::EntreesAffectation entrees;
  entrees.datefds = env.datefds;
  entrees.ame = x.p.caseAME;
  entrees.dateprescription = ctx.feuille.facfse.datpres;
  // Looks the value up in the act list of the context, which LireLignes must have loaded before
  // this call. The reference to ctx stays valid because the function object is used within this
  // function.
  entrees.valeurActeSaisi = [&ctx](const QString& code) {
    return caresheet::ValeurActeSaisi(ctx.feuille.saisieactes, code).versDouble();
  };
  ReferentielSansCCAM ccam(ctx);
  // A false result is reported as a lack of free slots.
  if (!AffecterLignePrestations(ctx, ligne, actes, entrees, ccam))
    refuser(QStringLiteral("« %1 » : plus de place pour les actes de la feuille.").arg(chemin));
}

// Input line i goes to saisiefse[i]. A line gives its acts as one string or one by one, and both
// forms may be mixed in a sheet; `dernier` keeps the second form from reusing slots the first has
// taken.
void LireLignes(const QJsonObject& racine, Execution& x) {
  const QJsonValue v = racine.value(QStringLiteral("lines"));
  if (!v.isArray()) refuser(QStringLiteral("« lines » doit être une liste de lignes d'actes."));
  const QJsonArray lignes = v.toArray();
  // Lines count from 0 to DerniereLigne included, hence the + 1.
  if (lignes.size() > sheet::DerniereLigne + 1)
    refuser(QStringLiteral("La feuille a plus de %1 lignes.").arg(sheet::DerniereLigne + 1));
  ContexteApplication& ctx = *x.ctx;
  // The act list is loaded once, at the first line given as a string. A sheet without such a line
  // does without it here, and PrixSupplements loads it later.
  bool listeChargee = false;
  int dernier = 0;
  for (int i = 0; i < lignes.size(); ++i) {
    const QString chemin = QStringLiteral("lines[%1]").arg(i);
    const Objet o(lignes[i], chemin,
                  {QStringLiteral("date"), QStringLiteral("actes"), QStringLiteral("ald"), QStringLiteral("executant")});
    sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(i)];
    l.datesaisie = o.texte("date");  // as typed: a date that is not one is the computation's to meet
    // The line's own ALD box, distinct from the aldfse box of the sheet.
    l.ald = ON(o.booleen("ald"));
    if (o.a("executant")) {
      const Objet e(o.valeur("executant"), o.chemin("executant"),
                    {QStringLiteral("numero"), QStringLiteral("specialite"), QStringLiteral("zone")});
      l.executantligne.numident = sheet::Fixe(e.texte("numero"), 8);
      l.executantligne.specia = sheet::Fixe(e.texte("specialite"), 2);
      l.executantligne.zonetarif = sheet::Fixe(e.texte("zone"), 2);
    }
    const QJsonValue actes = o.valeur("actes");
    if (actes.isString()) {
      if (actes.toString().trimmed().isEmpty()) refuser(QStringLiteral("« %1.actes » est vide.").arg(chemin));
      if (!listeChargee) {
        caresheet::ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, x.p.suffixeeuro, x.p.specialite.toInt(), 3, 3);
        listeChargee = true;
      }
      // Slots taken by the binding come after those of earlier lines.
      AnalyserChaine(x, i, actes.toString(), o.chemin("actes"));
      // The first 0 ends the acts of the line. The highest slot found becomes `dernier`: if the
      // binding took slots 3 and 4, the next act given as an object takes 5.
      for (int j = 0; j <= sheet::DerniereLigne && l.prestfac[static_cast<std::size_t>(j)] != 0; ++j)
        dernier = std::max<int>(dernier, l.prestfac[static_cast<std::size_t>(j)]);
    } else if (actes.isArray() && !actes.toArray().isEmpty()) {
      RemplirActes(x, i, actes.toArray(), o.chemin("actes"), dernier);
    } else {
      refuser(QStringLiteral("« %1.actes » doit être une chaîne d'actes ou une liste d'actes non vide.").arg(chemin));
    }
  }
  // The AME box as on the form: every act, typed or given as an object, not reimbursable by the AMO.
  if (x.p.caseAME) caresheet::QualifDepNTousActes(ctx.feuille.facfse);
}

// The prices of the personal acts "NUIT" and "FERIE" that the AME share adds.
void PrixSupplements(Execution& x) {
  sheet::EtatSaisieActes& s = x.ctx->feuille.saisieactes;
  // A speciality of 0 shows that no act string needed the list; it is then loaded with the same
  // arguments as in LireLignes.
  if (s.SpecialiteChargee == 0)
    caresheet::ChargerSaisieActes(s, *x.ctx->bases, x.p.suffixeeuro, x.p.specialite.toInt(), 3, 3);
  const QString date = x.ctx->feuille.facfse.datfse.toString(QStringLiteral("dd/MM/yyyy"));
  auto prix = [&](const char* code) {
    // The list is keyed by case-folded codes, so "NUIT" is looked up as "nuit".
    const auto it = s.rsSaisieActes.constFind(QString::fromLatin1(code).toCaseFolded());
    // A code missing from the list gives a default Decimal instead of an error, as does a code
    // without a price on the sheet's date.
    if (it == s.rsSaisieActes.constEnd()) return Decimal();
    return caresheet::PrixActeSaisi(*it, date).value_or(Decimal());
  };
  x.ctx->feuille.prixnuit = prix("NUIT");
  x.ctx->feuille.prixferie = prix("FERIE");
}

QString TexteDecimal(const Decimal& d) { return d.reduit().texte(); }

// Reads the amounts back from the sheet, where the pricing and the totals have put them, so it
// must run after both. `r` adds the rate statuses and the AMO base forcing, `totaux` the
// third-party payment and the sum to pay.
QJsonObject Resultat(Execution& x, const pricing::ResultatRemboursements& r, const caresheet::AffichageTotaux& totaux) {
  const sheet::EtatFeuille& e = x.ctx->feuille;
  QJsonArray actes;
  QJsonArray lignes;
  Montant sommeAMO, sommeAMC;
  sheet::ParcourirLignes(e.saisiefse, [&](int l) {
    const sheet::lignesaisie& ligne = e.saisiefse[static_cast<std::size_t>(l)];
    QJsonObject lo;
    lo[QStringLiteral("ligne")] = l;
    // The ALD code followed by the situation, the form card.couverture takes as input: "0" and
    // "0100" give "00100".
    lo[QStringLiteral("couverture")] = ligne.couvertureligne.ald + ligne.couvertureligne.situation;
    lignes.append(lo);
    return true;
  });
  caresheet::ParcourirActes(e.saisiefse, e.facfse, [&](const caresheet::ActeParcouru& pos) {
    const sheet::prestation_facturee& p = e.facfse.prest[static_cast<std::size_t>(pos.emplacement)];
    QJsonObject a;
    a[QStringLiteral("ligne")] = pos.ligne;
    a[QStringLiteral("rang")] = pos.rang;
    a[QStringLiteral("emplacement")] = pos.emplacement;
    a[QStringLiteral("code")] = p.presta;
    a[QStringLiteral("ccam")] = p.prestaCCAM;
    a[QStringLiteral("montantpaye")] = p.montantpaye.texte();
    a[QStringLiteral("prixUnitaire")] = TexteDecimal(p.prixunitaire);
    a[QStringLiteral("natureMajoration")] = p.naturemajo.trimmed();
    a[QStringLiteral("baseTheorique")] = p.baserembthAMO.texte();
    a[QStringLiteral("base")] = p.baseremb.texte();
    a[QStringLiteral("taux")] = p.tauxremb;
    const auto& statut = r.statutsTaux[static_cast<std::size_t>(pos.emplacement)];
    // An act without a status gets an explicit null, so the key is present for each act.
    a[QStringLiteral("statutTaux")] = statut ? QJsonValue(*statut) : QJsonValue();
    // The type of this value depends on the act: a text for a CCAM act, a number for another. A
    // reader of the output must accept both.
    if (p.prestaCCAM)
      a[QStringLiteral("justification")] = p.codjustifCCAM.trimmed();
    else
      a[QStringLiteral("justification")] = p.codjustif;
    a[QStringLiteral("mtm")] = p.mtm.texte();
    a[QStringLiteral("amo")] = p.rembamo.texte();
    a[QStringLiteral("amc")] = p.rembcomp.texte();
    // Element 0 is left out: with nb at 2, elements 1 and 2 are given. mid stops at the end of the
    // list if nb goes beyond it.
    a[QStringLiteral("forcageAMC")] = QJsonArray::fromStringList(p.forcageAMC.elements.mid(1, p.forcageAMC.nb));
    // Summed over the acts written here and given as remboursementAMO and remboursementAMC, beside
    // the totals the sheet itself holds, which go out as amo and amc.
    sommeAMO += p.rembamo;
    sommeAMC += p.rembcomp;
    actes.append(a);
    return true;
  });
  QJsonObject t;
  t[QStringLiteral("honoraires")] = e.facfse.mttotal.texte();
  t[QStringLiteral("du")] = e.facfse.mtdu.texte();
  t[QStringLiteral("amo")] = e.totalamo.texte();
  t[QStringLiteral("amc")] = e.totalcomplementaire.texte();
  t[QStringLiteral("remboursementAMO")] = sommeAMO.texte();
  t[QStringLiteral("remboursementAMC")] = sommeAMC.texte();
  t[QStringLiteral("tiersPayant")] = totaux.tierspay.texte();
  t[QStringLiteral("aPayer")] = totaux.mtpaye.texte();
  QJsonObject o;
  o[QStringLiteral("actes")] = actes;
  o[QStringLiteral("lignes")] = lignes;
  o[QStringLiteral("totaux")] = t;
  o[QStringLiteral("forcagebaseAMO")] = r.forcagebaseAMO;
  QStringList messages = x.messages;
  // Nobody sees the dialogues of this command, so the texts they recorded are added to the
  // messages of the result.
  for (const auto& q : x.dialogues.questions()) messages << q.texte;
  o[QStringLiteral("messages")] = QJsonArray::fromStringList(messages);
  return o;
}

// The parser's reason in French (its errorString() is English).
QString TexteErreurJson(QJsonParseError::ParseError e) {
  // There is no default label, so a compiler can point out an enumerator left out; a value outside
  // the list reaches the last return.
  switch (e) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("objet non terminé");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("« : » manquant après un nom de champ");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("liste non terminée");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("« , » manquante entre deux valeurs");
    case QJsonParseError::IllegalValue: return QStringLiteral("valeur invalide");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("texte terminé au milieu d'un nombre");
    case QJsonParseError::IllegalNumber: return QStringLiteral("nombre invalide");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("séquence d'échappement invalide");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("texte qui n'est pas de l'UTF-8 valide");
    case QJsonParseError::UnterminatedString: return QStringLiteral("chaîne non terminée");
    case QJsonParseError::MissingObject: return QStringLiteral("objet ou liste attendu");
    case QJsonParseError::DeepNesting: return QStringLiteral("imbrication trop profonde");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("document trop volumineux");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("données en trop après la fin");
    case QJsonParseError::NoError: break;
  }
  return QStringLiteral("erreur inconnue");
}

}  // namespace

// Returns the exit code and fills `sortie` on success or `erreur` otherwise, leaving the other one
// untouched. Wrong JSON and refused fields give EntreeInvalide; a missing settings file and an
// Erreur from any step give Echec.
int CalculerFeuilleJSON(const QString& fichierIni, const QByteArray& json, QByteArray& sortie, QString& erreur) {
  QJsonParseError e;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &e);
  if (e.error != QJsonParseError::NoError) {
    erreur = QStringLiteral("JSON invalide à l'octet %1 : %2.").arg(e.offset).arg(TexteErreurJson(e.error));
    return sorties::EntreeInvalide;
  }
  if (!doc.isObject()) {
    erreur = QStringLiteral("La feuille doit être un objet JSON.");
    return sorties::EntreeInvalide;
  }
  const QFileInfo ini(fichierIni);
  if (!ini.isFile()) {
    erreur = QStringLiteral("Fichier de réglages introuvable : %1.").arg(fichierIni);
    return sorties::Echec;
  }
  // The workspace is the parent of the folder that holds the settings file: /a/b/vlsoin.ini gives
  // /a. cleanPath removes the ".." from the text without looking at the disk.
  const QString racine = QDir::cleanPath(ini.absoluteDir().absolutePath() + QStringLiteral("/.."));
  Execution x;
  try {
    // The Objet built from it on the next line is dropped at once: only its constructor matters,
    // which refuses unknown names at the top level.
    const QJsonObject o = doc.object();
    (void)Objet(o, QStringLiteral("(feuille)"),
                {QStringLiteral("settings"), QStringLiteral("practitioner"), QStringLiteral("card"),
                 QStringLiteral("sheet"), QStringLiteral("lines")});
    // Local to the try block, so the private copy of the settings disappears on success, refusal
    // and failure alike. `x` outlives it, and x.fichierIni names no file after this block.
    QTemporaryDir dossier;
    if (!dossier.isValid()) throw Erreur(0, QStringLiteral("Dossier temporaire impossible à créer."));
    x.ctx = std::make_unique<ContexteApplication>(x.dialogues, racine);
    x.fichierIni = CopierReglages(ini.absoluteFilePath(), dossier);
    // The context is pointed at the copy before anything reads a setting through it.
    x.ctx->fichierinilocal = x.fichierIni;
    LireReglages(o, x);
    LirePraticien(o, x);
    LireFeuille(o, x);

    // Opened once the sheet's settings are in the copy, and before the lines, which need the
    // databases for the act list and the forcing of acts.
    const data::ParametresBases parametres = data::LireParametresBases(x.fichierIni, x.ctx->espace);
    x.ctx->bases = data::BasesDonnees::ouvrir(parametres);
    LireLignes(o, x);
    // The latest act date: the rights are those of that date.
    ParametresRemboursement& p = x.p;
    p.dateDernierActe = rules::DateDernierActe(x.ctx->feuille);
    LireCarte(o, x, p.dateDernierActe);
    // Needs the mode from LireFeuille and the card state from LireCarte. A sheet in degraded mode
    // whose card was read does not count as degraded; one in "sansvitale" mode does, whatever the
    // card says.
    p.degrade = (p.situation.modedegrade && !p.situation.vitalelue) || x.ctx->feuille.facfse.fsesansvitale;
    p.situation.feuilledentaire = x.ctx->feuille.presenceactedentaire;
    PrixSupplements(x);

    // The form, the dated coverage and the function drawn from it are locals that the pricing uses
    // through one another, so they must stay alive until it has finished.
    FormulaireCartesOutil formulaire(*x.ctx, p.actserie);
    cards::rights::CouvertureDateeCarte couverture(
        cards::rights::SourceDroits{*x.ctx, x.ctx->feuille, formulaire, nullptr});
    const pricing::CouvertureDatee dater = couverture.fonction();
    if (x.droitsDates) {
      // A copy, so the fallback stays the coverage LireCarte found even if p.couverture changes
      // later. `dater` is held by reference, which means p.couvertureDatee must not be called once
      // this block has ended.
      const pricing::CouvertureCarte repli = p.couverture;
      p.couvertureDatee = [&dater, repli](const QDate& reference, const QDate& date, bool serie,
                                          pricing::CodesCouverture quoi) {
        // A date for which the card gives no coverage takes the one of the sheet.
        return dater(reference, date, serie, quoi).value_or(repli);
      };
    }
    // The ceiling of the out-of-pathway majoration, as the practitioner's options load it.
    x.ctx->parcours.plafondmtm = rules::parcours::ChargerParametresParcours(
        *x.ctx->bases, p.suffixeeuro, QDate::currentDate(), [&x](const QString& l) { x.messages << l; });
    // The boxes are copied from the parameters only now that sheet and card are both read, so the
    // services and `p` describe the same sheet.
    pricing::CasesFormulaire cases;
    cases.degradee = p.situation.modedegrade;
    cases.nouveauNe = p.nouveauNe;
    cases.prevention = p.prevention;
    cases.actserie = p.actserie;
    cases.caseAME = p.caseAME;
    cases.alsacemoselle = p.situation.alsacemoselle;
    cases.medecinsncf100 = p.situation.medecinsncf100;
    cases.prescriptionsncf = p.situation.prescriptionsncf;
    cases.situationparcours = x.situationparcours;
    pricing::ServicesRemboursementFeuille services(*x.ctx, cases,
                                                   std::make_unique<ReferentielSansCCAM>(*x.ctx));
    // The amounts are written into the act slots of the sheet; what is returned only completes
    // them. The totals below therefore come after this call.
    const pricing::ResultatRemboursements r =
        pricing::CalculerRemboursements(x.ctx->feuille, *x.ctx->bases, p, services, x.dialogues);
    // Must precede Resultat, which copies the texts the dialogues hold at that moment; an error
    // reported later would be missing from the result.
    couverture.signalerErreur(x.dialogues);
    caresheet::EntreesTotaux entrees;
    entrees.tpamo = x.tpamo;
    entrees.tpcomp = x.tpcomp;
    entrees.utilisationSTS = p.utilisationSTS;
    const caresheet::AffichageTotaux totaux = CalculerTotauxFeuille(*x.ctx, entrees);
    sortie = QJsonDocument(Resultat(x, r, totaux)).toJson(QJsonDocument::Indented);
    return sorties::Succes;
  } catch (const EntreeInvalide& i) {
    erreur = i.message;
    return sorties::EntreeInvalide;
  } catch (const Erreur& err) {
    // Only the two exception types of this command are caught; another one, such as a lack of
    // memory, goes on to the caller.
    erreur = err.description();
    return sorties::Echec;
  }
}

}  // namespace velorand::outils
