/*
 * Turns the application context into an indented text and writes that text to a log file. One
 * Vidage object collects the lines; the free functions append their sections to it, and
 * TexteVidage calls them in the order shown in the file: cards, invoice header, occupied act
 * slots, occupied entry lines, then the correspondence table, device, prices and groups.
 * AnalyseMemoire builds the whole text before it opens the file, so a failure while formatting
 * leaves an earlier dump untouched. The text is converted to ANSI bytes once, just before the
 * write.
 */
#include "maintenance/vidage.h"

#include "acts/textes_debug.h"
#include "common/bureau.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/texte_ansi.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorand::maintenance {

namespace {

using acts::FormaterGroupeTexte;

// CR LF is part of the text itself: the file is written with ::write, which translates no line
// ending, so these two characters reach the disk as they are.
const QString kNl = QStringLiteral("\r\n");

// Accumulates the dump in memory. Depth is a number of leading tabs, and each call ends its own
// line, so sections can be appended one after the other without a separator.
class Vidage {
 public:
  void vide() { t_ += kNl; }
  void ligne(int profondeur, const QString& texte) { t_ += QString(profondeur, u'\t') + texte + kNl; }
  // For instance membre(2, "tpamo", "O") appends two tabs, then "tpamo:O" and the line ending. The
  // name is read as Latin-1, so it must stay a plain unaccented literal.
  void membre(int p, const char* nom, const QString& valeur) { ligne(p, QLatin1String(nom) + u':' + valeur); }
  QString texte() const { return t_; }

 private:
  QString t_;
};

QString Vf(bool b) { return b ? QStringLiteral("Vrai") : QStringLiteral("Faux"); }
// Keeps at most `chiffres` significant digits and drops trailing zeros, then puts a comma in place
// of the point. The C locale makes the result the same on every workstation and adds no thousands
// separator, which a comma could be confused with. With 7 digits, 1234.56789 gives "1234,568" and
// 12.50 gives "12,5".
QString Nombre(double v, int chiffres) {
  QString t = QLocale::c().toString(v, 'g', chiffres);
  return t.replace(u'.', u',');
}
// Seven significant digits correspond to a single-precision number, the fifteen of Double to a
// double-precision one. Both go through a double, so the dump shows a rounded view of the decimal
// and not its exact digits.
QString Simple(const Decimal& d) { return Nombre(d.versDouble(), 7); }
QString Double(double d) { return Nombre(d, 15); }
QString Double(const Montant& m) { return Double(m.versDouble()); }
// An invalid date and the zero date give the same text, so the dump does not tell one from the
// other.
QString DateTexte(const QDate& d) {
  // A date never set is the zero date: its time of midnight alone.
  if (!d.isValid() || d == QDate(1899, 12, 30)) return QStringLiteral("00:00:00");
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}
// The last argument makes leftJustified cut as well as pad, so the result has exactly n
// characters: "ABC" on 2 gives "AB", and an empty text on 2 gives two spaces.
QString Fixe(const QString& t, int n) { return t.leftJustified(n, u' ', true); }

// A list of codes from element 1: "[a,b]", "null" when it cannot be read up
// to `fin` (0: its upper bound, which must be 1 or more).
QString TableauChainesEnTexte(const sheet::ListeCodes& l, qint32 debut, qint32 fin) {
  // The highest index is the size less one: an empty list gives -1 and a list holding element 0
  // alone gives 0. Both mean that there is no code to show.
  const qint32 borne = static_cast<qint32>(l.elements.size()) - 1;
  if (fin == 0) {
    if (borne <= 0) return QStringLiteral("null");
    fin = borne;
  }
  // The empty range is tested before the bounds. With borne at 3, asking for 1 to 3 gives the
  // three codes, 1 to 4 gives "null", and 2 to 1 gives "[]" whatever the list holds.
  if (debut > fin) return QStringLiteral("[]");
  if (debut < 0 || fin > borne) return QStringLiteral("null");
  QStringList e;
  for (qint32 i = debut; i <= fin; ++i) e << l.elements[i];
  return u'[' + e.join(u',') + u']';
}

// One line per group, from element 1. Both limits are needed because nb is a count kept beside the
// list: nb at 5 with 4 elements present shows groups 1 to 3 instead of reading past the end.
void ListeGroupesEnLignes(Vidage& v, int p, const char* nom, const sheet::ListeGroupes& l) {
  for (int i = 1; i <= l.nb && i < l.elements.size(); ++i)
    v.ligne(p, QLatin1String(nom) + QStringLiteral("(%1):").arg(i) + FormaterGroupeTexte(l.elements[i]));
}

// Writes the practitioner's card, then the Vitale card. Situations, the insured and the family and
// accident lists appear only when they hold something; the plain members appear whatever their
// value, so an empty one still shows its name.
void Carte(Vidage& v, const ContexteApplication& ctx) {
  const DonneesCPS& cps = ctx.cartes.cps;
  v.membre(0, "bloc1cps", FormaterGroupeTexte(cps.bloc1cps));
  v.vide();
  v.membre(0, "situec", QString::number(cps.situec));
  v.ligne(0, QStringLiteral("situcps() {SSVbloc}"));
  // At most five situations, from element 1. A slot of type 0 is passed over but the others keep
  // their own index, so a gap in the numbers shown is normal.
  for (int i = 1; i <= 5 && i < cps.situcps.size(); ++i)
    if (cps.situcps[i].typegroupe != 0)
      v.ligne(1, QStringLiteral("situcps(%1):").arg(i) + FormaterGroupeTexte(cps.situcps[i]));

  const CarteVitale& vit = ctx.cartes.vitale;
  v.vide();
  v.membre(0, "benec", QString::number(ctx.cartes.benec));
  v.ligne(0, QStringLiteral("VITALE {cartevitale}"));
  // Lists kept as texts are wrapped into a group so that FormaterGroupeTexte can show them like
  // the others. The insured carries its own group number; for the other lists the number is
  // written in the call.
  if (vit.assure.groupe != 0) v.membre(1, "assure", FormaterGroupeTexte(GroupeDeTextes(vit.assure.groupe, vit.assure.champs)));
  if (!vit.amofamille.isEmpty()) v.membre(1, "amofamille", FormaterGroupeTexte(GroupeDeTextes(102, vit.amofamille)));
  if (!vit.accidenttravail.isEmpty())
    v.membre(1, "accidenttravail", FormaterGroupeTexte(GroupeDeTextes(103, vit.accidenttravail)));
  v.ligne(1, QStringLiteral("benef() {SSVbloc}"));
  // The group number of the beneficiaries is read from the card positions, not written here as it
  // is for the lists around it.
  const int groupebenef = ctx.cartes.positions.groupebenef;
  // The list counts from 0 and the dump from 1: benef(1) shows vit.benef[0]. No beneficiary after
  // the nineteenth is shown.
  for (int i = 1; i <= 19 && i <= vit.benef.size(); ++i)
    v.ligne(2, QStringLiteral("benef(%1):").arg(i) + FormaterGroupeTexte(GroupeDeTextes(groupebenef, vit.benef[i - 1].champs)));
  v.ligne(2, QStringLiteral("cbenef() {complementbeneficiaire140}"));
  for (int f = 1; f <= 19 && f <= vit.benef.size(); ++f) {
    const BeneficiaireVitale& b = vit.benef[f - 1];
    // The lines of a beneficiary are gathered first, so that the heading cbenef(n) is written only
    // when at least one line follows it.
    QStringList lignes;
    // Adds one numbered line per element to `lignes`; nothing goes to the dump until the heading
    // has been written.
    auto liste = [&](const char* nom, int type, const QList<QStringList>& elements) {
      for (int i = 0; i < elements.size(); ++i)
        lignes << QLatin1String(nom) + QStringLiteral("(%1):").arg(i + 1) + FormaterGroupeTexte(GroupeDeTextes(type, elements[i]));
    };
    liste("perdamo", 105, b.perdamo);
    // percc holds structures where the other lists hold texts. Its members are laid out as fields
    // in the order debut, fin, codeald, codesitu, which is the order the dump shows.
    QList<QStringList> percc;
    for (const PeriodeCouvertureCarte& p : b.percc) percc << QStringList{p.debut, p.fin, p.codeald, p.codesitu};
    liste("percc", 106, percc);
    liste("mutuelle", 107, b.mutuelles);
    liste("perdmut", 108, b.perdmut);
    liste("donneescomp", 109, b.donneescomp);
    // The count nbrufcomp decides, not the content of the list.
    if (b.nbrufcomp > 0) lignes << QStringLiteral("rufcomp:") + FormaterGroupeTexte(GroupeDeTextes(111, b.rufcomp));
    if (lignes.isEmpty()) continue;
    v.ligne(3, QStringLiteral("cbenef(%1)").arg(f));
    for (const QString& l : lignes) v.ligne(4, l);
  }
  v.membre(1, "orgadest", vit.orgadest);
  v.membre(1, "centreinfo", vit.centreinfo);
}

// Writes the members of the invoice without its act slots. Members are named one by one, so a
// member added to sheet::facture appears in the dump only once a line is added here. Texts passed
// through Fixe show at full width, blanks included; the others show at their own length.
void EnteteFacture(Vidage& v, const sheet::facture& f) {
  v.vide();
  v.ligne(0, QStringLiteral("facfse {facture}"));
  v.ligne(1, QStringLiteral("facfse.ident {identfse}"));
  v.membre(2, "fsevalid", f.ident.fsevalid);
  {
    // The array is copied because the formatter is given a QList. Reading starts at element 1.
    const QList<qint32> nofse(f.ident.nofse.begin(), f.ident.nofse.end());
    qint32 fin = 0;
    v.membre(2, "nofse()", acts::TableauEntiersEnTexte(nofse, 1, fin));
  }
  v.ligne(2, QStringLiteral("couvfse() {couverturefse}"));
  // The ten entries are written even when empty. They are read by index from 1 to 10 without a
  // size test, so the array needs at least eleven elements.
  for (int i = 1; i <= 10; ++i) {
    v.ligne(3, QStringLiteral("couvfse(%1).ald:").arg(i) + f.couvfse[i].ald);
    v.ligne(3, QStringLiteral("couvfse(%1).situation:").arg(i) + f.couvfse[i].situation);
  }
  v.membre(2, "nofseann", QString::number(f.nofseann));
  v.membre(2, "datefseann", DateTexte(f.datefseann));
  v.membre(2, "natop", QString::number(f.natop));
  v.membre(2, "datfse", DateTexte(f.datfse));
  v.membre(2, "nbprest", QString::number(f.nbprest));
  v.membre(2, "aldfse", f.aldfse);
  v.membre(2, "prevention", f.prevention);
  v.membre(2, "matfse", f.matfse);
  v.membre(2, "accfse", f.accfse);
  v.membre(2, "acctfse", f.acctfse);
  v.membre(2, "dateaccmat", f.dateaccmat);
  v.membre(2, "noacc", f.noacc);
  v.membre(2, "cleacct", f.cleacct);
  v.membre(2, "tpamo", f.tpamo);
  v.membre(2, "tpcomp", f.tpcomp);
  v.membre(2, "lieuexecfse", QString::number(f.lieuexecfse));
  v.membre(2, "carnetm", f.carnetm);
  v.membre(2, "atnbjours", f.atnbjours);
  v.membre(2, "atdatefin", f.atdatefin);
  v.membre(2, "datpres", f.datpres);
  v.membre(2, "idprescripteur", f.idprescripteur);
  v.membre(2, "speciaprescripteur", QString::number(f.speciaprescripteur));
  v.membre(2, "idprescription", f.idprescription);
  v.membre(2, "nomprescrip", f.nomprescrip);
  v.membre(2, "mttotal", Double(f.mttotal));
  v.membre(2, "mtdu", Double(f.mtdu));
  v.membre(2, "mutuelleforcee", Vf(f.mutuelleforcee));
  v.membre(2, "fsesansvitale", Vf(f.fsesansvitale));
  v.membre(2, "pourletla", Vf(f.pourletla));
  v.membre(2, "patientmedecinreferent", Vf(f.patientmedecinreferent));
  v.membre(2, "topcmu", Vf(f.topcmu));
  v.membre(2, "tpcoordonne", Vf(f.tpcoordonne));
  v.membre(2, "abandonpatient", Vf(f.abandonpatient));
  v.membre(2, "actenouveaune", Vf(f.actenouveaune));
  v.membre(2, "actionprevention", Vf(f.actionprevention));
  v.membre(2, "acteexoneranthorsfact", Vf(f.acteexoneranthorsfact));
  const sheet::complemebtairemutuelle& c = f.cc;
  v.ligne(2, QStringLiteral("cc {complemebtairemutuelle}"));
  v.membre(3, "modegestion", QString::number(c.modegestion));
  v.membre(3, "typecontrat", Fixe(c.typecontrat, 2));
  v.membre(3, "contrat", Fixe(c.contrat, 10));
  v.membre(3, "contratEDI", Fixe(c.contratEDI, 19));
  v.membre(3, "noadherent", Fixe(c.noadherent, 8));
  v.membre(3, "identifiantassureAMC", Fixe(c.identifiantassureAMC, 15));
  v.membre(3, "indictrt", Fixe(c.indictrt, 2));
  v.membre(3, "Routage", Fixe(c.Routage, 2));
  v.membre(3, "hote", Fixe(c.hote, 3));
  v.membre(3, "domaine", Fixe(c.domaine, 20));
  v.membre(3, "aiguillage", Fixe(c.aiguillage, 1));
  v.membre(3, "typeservice", Fixe(c.typeservice, 10));
  v.membre(3, "service", Fixe(c.service, 10));
  v.membre(3, "piecejustif", Fixe(c.piecejustif, 1));
  v.membre(3, "nonaccordAMO", Fixe(c.nonaccordAMO, 1));
  v.membre(3, "typeconvention", Fixe(c.typeconvention, 2));
  v.membre(3, "criteresecondaire", Fixe(c.criteresecondaire, 9));
  v.membre(3, "normeretour", Fixe(c.normeretour, 3));
  v.membre(3, "desactivationSTS", Vf(c.desactivationSTS));
  v.membre(3, "referencejustif", Fixe(c.referencejustif, 16));
  v.membre(3, "operateurreglement", Fixe(c.operateurreglement, 10));
  // This member belongs to the structure `c` but is written one level up, beside the invoice's own
  // members.
  v.membre(2, "justifcomp", Fixe(c.justifcomp, 1));
  v.membre(2, "FormuleSTSfacture", FormaterGroupeTexte(f.FormuleSTSfacture));
  v.membre(2, "DescFormuleSTSfacture", FormaterGroupeTexte(f.DescFormuleSTSfacture));
  v.membre(2, "LibFormuleSTSfacture", FormaterGroupeTexte(f.LibFormuleSTSfacture));
  v.ligne(2, QStringLiteral("ChoixFormuleSTSfacture() {SSVbloc}"));
  ListeGroupesEnLignes(v, 3, "ChoixFormuleSTSfacture", f.ChoixFormuleSTSfacture);
  v.membre(2, "STSidentModule", f.STSidentModule);
  v.membre(2, "STSversionModule", f.STSversionModule);
  // With nb at 0 the third argument means "up to the last element", so the text is "null" only
  // when nothing follows element 0.
  v.membre(2, "forcageFACAMO()", TableauChainesEnTexte(f.forcageFACAMO, 1, f.forcageFACAMO.nb));
  v.membre(2, "forcageFACAMC()", TableauChainesEnTexte(f.forcageFACAMC, 1, f.forcageFACAMC.nb));
  v.membre(2, "topMT", Fixe(f.topMT, 1));
  v.membre(2, "IPS", Fixe(f.IPS, 1));
  v.membre(2, "majorationok", Vf(f.majorationok));
  v.membre(2, "signalementmaj", Vf(f.signalementmaj));
  v.membre(2, "depassementok", Vf(f.depassementok));
  v.membre(2, "signalementdep", Vf(f.signalementdep));
  v.membre(2, "modulationtaux", Vf(f.modulationtaux));
  v.membre(2, "nomorienteur", f.nomorienteur);
  v.membre(2, "prenomorienteur", f.prenomorienteur);
  v.membre(2, "aideacquiscomp", Vf(f.aideacquiscomp));
}

// n is the index in facfse.prest, the same number the prestfac entries of an entry line hold, so
// the two sections of the dump can be matched by it.
void Emplacement(Vidage& v, int n, const sheet::prestation_facturee& p) {
  v.ligne(1, QStringLiteral("facfse.prest(%1) {prestation_facturee}").arg(n));
  v.membre(2, "presta", p.presta);
  v.membre(2, "complementp", p.complementp);
  // Quantity, coefficient and divisor show with 7 digits, the amounts and the unit price with 15.
  v.membre(2, "quantite", Simple(p.quantite));
  v.membre(2, "coefficient", Simple(p.coefficient));
  v.membre(2, "prixunitaire", Double(p.prixunitaire.versDouble()));
  v.membre(2, "qualifdep", p.qualifdep);
  v.membre(2, "naturemajo", p.naturemajo);
  v.membre(2, "montantpaye", Double(p.montantpaye));
  v.membre(2, "tauxremb", QString::number(p.tauxremb));
  v.membre(2, "codjustif", QString::number(p.codjustif));
  v.membre(2, "codjustifCCAM", Fixe(p.codjustifCCAM, 1));
  v.membre(2, "baseremb", Double(p.baseremb));
  v.membre(2, "rembamo", Double(p.rembamo));
  v.membre(2, "rembcomp", Double(p.rembcomp));
  v.membre(2, "rembcompforce", Vf(p.rembcompforce));
  v.membre(2, "denombrement", QString::number(p.denombrement));
  v.membre(2, "rmo", p.rmo);
  v.membre(2, "ep", Fixe(p.ep, 1));
  v.membre(2, "datep", Fixe(p.datep, 10));
  v.membre(2, "diviseur", Simple(p.diviseur));
  v.membre(2, "actedetail", p.actedetail);
  v.membre(2, "detaildent", p.detaildent);
  v.membre(2, "prestaCCAM", Vf(p.prestaCCAM));
  v.membre(2, "extensionCCAM", Fixe(p.extensionCCAM, 1));
  v.membre(2, "activiteCCAM", Fixe(p.activiteCCAM, 1));
  v.membre(2, "phasetraitementCCAM", Fixe(p.phasetraitementCCAM, 1));
  v.membre(2, "associationCCAM", Fixe(p.associationCCAM, 1));
  v.membre(2, "remboursementexceptionnelCCAM", Fixe(p.remboursementexceptionnelCCAM, 1));
  v.membre(2, "supplementchargeCCAM", Fixe(p.supplementchargeCCAM, 1));
  v.membre(2, "DonneesCCAM", Fixe(p.DonneesCCAM, 4));
  v.membre(2, "regroupementCCAM", Fixe(p.regroupementCCAM, 4));
  v.ligne(2, QStringLiteral("modCCAM {tableaumodificateursCCAM}"));
  // Each modifier array is read from 1 to 4 without a size test and so needs five elements.
  for (int i = 1; i <= 4; ++i) v.ligne(3, QStringLiteral("modCCAM.modAMO(%1):").arg(i) + Fixe(p.modCCAM.modAMO[i], 1));
  for (int i = 1; i <= 4; ++i) v.ligne(3, QStringLiteral("modCCAM.modAMC(%1):").arg(i) + Fixe(p.modCCAM.modAMC[i], 1));
  v.membre(2, "baserembthAMO", Double(p.baserembthAMO));
  v.membre(2, "baserembhorsforfait", Double(p.baserembhorsforfait));
  v.membre(2, "montantpersonnelpresta", Double(p.montantpersonnelpresta));
  v.membre(2, "topexofacture", Fixe(p.topexofacture, 1));
  v.membre(2, "forcageCCAM()", TableauChainesEnTexte(p.forcageCCAM, 1, p.forcageCCAM.nb));
  // Here nb at 0 gives "null" even if elements remain in the list; the helper alone would show
  // them up to the last one.
  v.membre(2, "forcageAMO()",
           p.forcageAMO.nb == 0 ? QStringLiteral("null") : TableauChainesEnTexte(p.forcageAMO, 1, p.forcageAMO.nb));
  v.membre(2, "forcageAMC()", TableauChainesEnTexte(p.forcageAMC, 1, p.forcageAMC.nb));
  // When its count is below 1 this list is left out altogether, name included, where the three
  // before it still write a line.
  if (p.forcageacteNGAP.nb >= 1)
    v.membre(2, "forcageacteNGAP()", TableauChainesEnTexte(p.forcageacteNGAP, 1, p.forcageacteNGAP.nb));
  v.membre(2, "FormuleSTSacte", FormaterGroupeTexte(p.FormuleSTSacte));
  v.membre(2, "DescFormuleSTSacte", FormaterGroupeTexte(p.DescFormuleSTSacte));
  v.membre(2, "LibFormuleSTSacte", FormaterGroupeTexte(p.LibFormuleSTSacte));
  v.ligne(2, QStringLiteral("ChoixFormuleSTSacte() {SSVbloc}"));
  ListeGroupesEnLignes(v, 3, "ChoixFormuleSTSacte", p.ChoixFormuleSTSacte);
  {
    const QList<bool> forcees(p.donneeforcee.begin(), p.donneeforcee.end());
    qint32 fin = 0;
    v.membre(2, "donneeforcee(1->5)", acts::TableauBooleensEnTexte(forcees, 1, fin));
  }
  v.membre(2, "mtm", Double(p.mtm));
}

void Ligne(Vidage& v, int n, const sheet::lignesaisie& l) {
  v.ligne(1, QStringLiteral("saisiefse(%1) {lignesaisie}").arg(n));
  v.membre(2, "datesaisie", l.datesaisie);
  v.membre(2, "prestasaisie", l.prestasaisie);
  v.membre(2, "complementp", l.complementp);
  v.membre(2, "ordo", l.ordo);
  v.membre(2, "prescri", l.prescri);
  v.membre(2, "mthono", l.mthono);
  v.membre(2, "depass", l.depass);
  v.membre(2, "fraisid", l.fraisid);
  v.membre(2, "fraisikn", l.fraisikn);
  v.membre(2, "fraisikm", l.fraisikm);
  v.membre(2, "totaldu", l.totaldu);
  v.ligne(2, QStringLiteral("prestfac() {Integer}"));
  // prestfac links the line to the act slots: prestfac(0):3 says that the first act of the line is
  // in facfse.prest(3). Ranks count from 0, and the value 0 marks a rank without an act.
  for (int i = 0; i <= sheet::DerniereLigne; ++i)
    if (l.prestfac[i] != 0) v.ligne(3, QStringLiteral("prestfac(%1):%2").arg(i).arg(l.prestfac[i]));
  v.membre(2, "appasaisi", QString::number(l.appasaisi));
  v.membre(2, "ald", l.ald);
  v.membre(2, "wald", l.wald);
  v.ligne(3, QStringLiteral("couvertureligne.ald:") + l.couvertureligne.ald);
  v.ligne(3, QStringLiteral("couvertureligne.situation:") + l.couvertureligne.situation);
  const sheet::executant& e = l.executantligne;
  v.ligne(2, QStringLiteral("executantligne {executant}"));
  v.membre(3, "numident", Fixe(e.numident, 8));
  v.membre(3, "cleident", Fixe(e.cleident, 1));
  v.membre(3, "specia", Fixe(e.specia, 2));
  v.membre(3, "zonetarif", Fixe(e.zonetarif, 2));
  v.membre(3, "condexer", Fixe(e.condexer, 1));
  v.membre(3, "codeconv", Fixe(e.codeconv, 1));
  // These two members come from the executant as well, though they are written at the depth of the
  // line.
  v.membre(2, "lieuexercice", e.lieuexercice);
  v.membre(2, "identreseau", e.identreseau);
  v.membre(2, "lieuexec", QString::number(l.lieuexec));
  v.membre(2, "wlieuexec", QString::number(l.wlieuexec));
  v.membre(2, "preventioncommune", Vf(l.preventioncommune));
  v.membre(2, "cpreventionc", l.cpreventionc);
}

}  // namespace

SSVbloc GroupeDeTextes(int type, const QStringList& champs) {
  SSVbloc b;
  b.typegroupe = type;
  // Cleared first so that the fields received start at index 0, whatever a new SSVbloc holds.
  b.champ.clear();
  for (const QString& c : champs) b.champ << versAnsi(c);
  // champ keeps at least one element, so its first field can be read even for an empty list.
  if (b.champ.isEmpty()) b.champ << QByteArray();
  // Counts the fields received, not champ.size(): an empty list gives 0 here although champ then
  // holds one empty field.
  b.nbchamps = static_cast<int32_t>(champs.size());
  return b;
}

QString TexteVidage(const ContexteApplication& ctx) {
  Vidage v;
  v.vide();
  Carte(v, ctx);
  const sheet::facture& f = ctx.feuille.facfse;
  EnteteFacture(v, f);
  // Both ends are included, slot 0 as well. A slot counts as occupied when its act code is not
  // empty; its other members are not looked at.
  for (int n = 0; n <= sheet::DernierEmplacementLibre; ++n)
    if (!f.prest[n].presta.isEmpty()) Emplacement(v, n, f.prest[n]);

  v.vide();
  v.ligne(0, QStringLiteral("saisiefse() {lignesaisie}"));
  // An entry line is shown when its typed acts are not empty, so a line holding a date alone does
  // not appear.
  for (int n = 0; n <= sheet::DerniereLigne; ++n)
    if (!ctx.feuille.saisiefse[n].prestasaisie.isEmpty()) Ligne(v, n, ctx.feuille.saisiefse[n]);

  const invoice::ContexteConstructeurs& k = ctx.factures.constructeurs;
  v.vide();
  v.ligne(0, QStringLiteral("corr_prest(2,) {Int}"));
  for (int n = 1; n <= sheet::DernierEmplacementLibre; ++n) {
    // Row 1 is written whatever it holds. For the others one positive value is enough: 0,0 and
    // -1,-1 are skipped, 2,0 is shown.
    const qint16 ligne = k.corr_prest[n][0], rang = k.corr_prest[n][1];
    // A row no act of the invoice took holds 0 (or -1 once an invoice was formatted).
    if (n == 1 || ligne > 0 || rang > 0)
      v.ligne(1, QStringLiteral("corr_prest(1,%1),corr_prest(2,%1):%2,%3").arg(n).arg(ligne).arg(rang));
  }

  const invoice::Appareil& a = k.apparmt;
  v.vide();
  v.ligne(0, QStringLiteral("apparmt {appareil}"));
  v.membre(1, "ident", QString::number(a.ident));
  v.membre(1, "libelle", a.libelle);
  v.membre(1, "discipline", a.discipline);
  v.membre(1, "modetraitement", a.modetraitement);
  v.membre(1, "identification", a.identification);
  v.membre(1, "Dateinstallation", a.dateinstallation);
  v.membre(1, "Puissance", a.puissance);
  v.membre(1, "zoneimplantation", a.zoneimplantation);
  v.membre(1, "numeroordre", a.numeroordre);

  const QList<sheet::tSP_PrixPresta>& prix = ctx.feuille.saisieactes.SP_PrixPresta;
  v.vide();
  v.ligne(0, QStringLiteral("SP_PrixPresta() {tSP_PrixPresta}"));
  // Starts at 1, so element 0 is not shown; an empty list leaves the heading alone.
  for (int n = 1; n < prix.size(); ++n)
    v.ligne(1, QStringLiteral("SP_PrixPresta(%1): (").arg(n) + prix[n].actepresta + u',' +
                   Double(prix[n].prixpresta.versDouble()) + u')');

  v.vide();
  v.ligne(0, QStringLiteral("fsessv() {SSVbloc}"));
  const std::vector<SSVbloc>& groupes = ctx.factures.fsessv.groupes();
  // Index 0 takes part here, unlike in the lists counted from 1; only the group type decides.
  for (size_t n = 0; n < groupes.size(); ++n)
    if (groupes[n].typegroupe != 0) v.ligne(1, QStringLiteral("fsessv(%1):").arg(n) + FormaterGroupeTexte(groupes[n]));
  return v.texte();
}

// Formats, writes, closes, then shows the file on request. A failure up to the close throws; a
// viewer that cannot be opened only brings a message, since the dump is already on disk by then.
QString AnalyseMemoire(ContexteApplication& ctx, bool ouvrir, bool horodater) {
  const QString texte = TexteVidage(ctx) + kNl;
  // The file name is joined directly to the folder, so RepertoireLog must give a path ending with
  // a separator. The stamp stops at the second: two stamped dumps within the same second share a
  // name, and the later one replaces the earlier.
  const QString chemin =
      RepertoireLog(ctx.espace) +
      (horodater ? QStringLiteral("VL_dump_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
                       QStringLiteral(".txt")
                 : QStringLiteral("VL_dump.txt"));
  // It may hold the patient's identity: readable by its owner only, from its creation on.
  const QByteArray nom = QFile::encodeName(chemin);
  // The mode 0600 counts only when the call creates the file. One that was already there is
  // emptied by O_TRUNC but keeps its old rights, hence the fchmod before the first byte is
  // written. O_CLOEXEC keeps the descriptor from programs started meanwhile.
  const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw Erreur(numeros::AccesFichier, QStringLiteral("Impossible d'écrire le vidage mémoire ") + chemin +
                                            QStringLiteral(" : ") + CauseEchecFichier(errno));
  ::fchmod(fd, 0600);
  const QByteArray octets = versAnsi(texte);
  qsizetype ecrit = 0;
  // ::write may accept only part of the bytes, so each turn resumes where the last one stopped: of
  // 10000 bytes with 4096 accepted, the next call starts at 4096 with 5904 left.
  while (ecrit < octets.size()) {
    const ssize_t n = ::write(fd, octets.constData() + ecrit, static_cast<size_t>(octets.size() - ecrit));
    // A signal interrupted the call before anything was written; the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, otherwise the loop could turn forever without progress.
    if (n <= 0) {
      // Saved before ::close, which may change errno and hide the real cause.
      const int e = errno;
      ::close(fd);
      throw Erreur(numeros::AccesFichier,
                   QStringLiteral("Impossible d'écrire le vidage mémoire ") + chemin + QStringLiteral(" : ") + CauseEchecFichier(e));
    }
    ecrit += n;
  }
  // Some file systems report a full disk or a write error only at the close, so its result decides
  // whether the dump was written.
  if (::close(fd) != 0)
    throw Erreur(numeros::AccesFichier, QStringLiteral("Impossible d'écrire le vidage mémoire ") + chemin +
                                            QStringLiteral(" : ") + CauseEchecFichier(errno));
  // The message appears both when the context has no desktop object and when that object cannot
  // open the file; without `ouvrir` neither is tried.
  if (ouvrir && !(ctx.bureau && ctx.bureau->OuvrirUrl(QUrl::fromLocalFile(chemin))))
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Le vidage mémoire a été écrit dans %1, mais aucun visualiseur de texte n'est "
                                         "disponible sur ce poste pour l'afficher.")
                              .arg(ctx.espace.nomAffiche(chemin)),
                          Dialogues::Icone::Exclamation);
  return chemin;
}

}  // namespace velorand::maintenance
