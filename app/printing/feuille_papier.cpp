/*
 * Prints a care sheet by writing each text at a position that a settings file gives for its key. A
 * TravailFeuille carries one run: its layout sections, margins, row height and output. Each run
 * goes through Executer, which ends the output or abandons it on an error. Inside it,
 * ChoisirSortie comes first, then VerifierPositions, so that a malformed position stops the run
 * before a text is written, then the page set-up. Act rows are placed by ImprimerChamp and single
 * fields by ImprimerCle. A copy first rebuilds the shared care sheet from stored blocks, then
 * prints it and empties it.
 */
#include "printing/feuille_papier.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "caresheet/formsoin/parametres_feuille.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/monnaie.h"
#include "common/profil.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace velorand::printing {

namespace {

// The value a missing key never has.
const QString Absente = QStringLiteral("\x01");

// The value comes back trimmed. The default Absente survives the trim, since \x01 is no blank, so
// a caller can still tell a missing key from an empty one.
QString Lire(const QString& fichier, const QString& section, const QString& cle, const QString& defaut) {
  return LireTexte(fichier, section.toLatin1().constData(), cle.toLatin1().constData(), defaut).trimmed();
}

// Cuts at the last separator of either kind; a name without one is returned whole.
QString NomFichier(const QString& chemin) {
  const qsizetype i = std::max(chemin.lastIndexOf(u'/'), chemin.lastIndexOf(u'\\'));
  return i < 0 ? chemin : chemin.mid(i + 1);
}

// The error's number is what makes Executer show it as critical. The four values go into one arg
// call, so a "%1" typed in the settings file is not replaced in its turn.
[[noreturn]] void PositionIncorrecte(const QString& fichier, const QString& section, const QString& cle,
                                     const QString& valeur) {
  throw Erreur(ErreurPositionFeuille,
               N("Erreur N° 5, Le fichier 'velorand.ini' est corrompu\r\nLa clé %1 de la section [%2] du fichier %3 "
                 "vaut « %4 » : deux nombres séparés par une virgule sont attendus.")
                   .arg(cle, section, NomFichier(fichier), valeur));
}

bool Nombre(const QString& texte, double& v) {
  bool ok = false;
  v = texte.trimmed().toDouble(&ok);
  return ok && std::isfinite(v);
}

// The keys that hold positions, in any layout section.
QStringList ClesPositions() {
  // A key that takes a position has to be added here to be checked before the run prints;
  // otherwise its error would come up only when its text is written, with part of the sheet
  // already sent.
  QStringList cles;
  for (int i = 2; i <= 9; ++i) cles << QStringLiteral("t%1").arg(i);
  for (int i = 0; i <= 7; ++i) cles << QStringLiteral("c%1").arg(i);
  cles << QStringLiteral("cd") << QStringLiteral("totalval") << QStringLiteral("totaleuro");
  for (int i = 0; i <= 59; ++i) cles << QStringLiteral("r%1").arg(i);
  for (int i = 0; i <= 15; ++i) cles << QStringLiteral("s%1").arg(i);
  cles << QStringLiteral("positiontt") << QStringLiteral("positionnofacture") << QStringLiteral("positionpage");
  return cles;
}

QString DateJJMMAAAA(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString AvecSeparateur(QString t) { return t.replace(u'.', caresheet::SeparateurDecimalUtilisateur()); }

QString FormatMontantExact(const Montant& m) { return AvecSeparateur(m.texte()); }

// "0" format of a divisor; "##0" / "##0.0" of a quantity or coefficient.
QString FormatEntier(double v) { return QString::number(std::llround(v)); }

bool EstUn(const Decimal& d) { return d == Decimal::Entier(1); }

bool CodeIK(const QString& c) { return c == u"IK" || c == u"IKM" || c == u"IKS"; }
// Codes are compared whole and in capitals as listed. A code that is in neither this list nor the
// mileage one counts as an act in CalculerLigneActes.
bool CodeDeplacement(const QString& c) {
  static const QStringList codes{QStringLiteral("ID"),  QStringLiteral("IF"),  QStringLiteral("IFA"),
                                 QStringLiteral("IFN"), QStringLiteral("IFO"), QStringLiteral("IFP"),
                                 QStringLiteral("IFR"), QStringLiteral("IFS")};
  return codes.contains(c);
}

// Without a form, or for a control the form lacks, the text is empty, and an empty text prints
// nothing: the runs need no test of their own.
QString TexteControle(caresheet::ControleurFormsoin* f, const QString& nom) {
  if (!f || !f->modele().existe(nom)) return {};
  return f->modele().c(nom).texte;
}
bool Coche(caresheet::ControleurFormsoin* f, int i) {
  return f && f->modele().estCoche(Indice(caresheet::formsoin::kCasesRecto, i));
}

}  // namespace

// ------------------------------------------------------------ memory output

DocumentFeuille& SortieMemoire::courant() {
  // A document opens with its first text and not when the previous one ends, so ending a sheet
  // leaves no blank document behind. It takes the orientation last set.
  if (!ouvert_ || documents.isEmpty()) {
    documents.append(DocumentFeuille{orientation_, {}});
    ouvert_ = true;
  }
  return documents.last();
}
// Changes the open document as well as those to come; a finished one keeps its own. That is why a
// sheet is ended before the next one's set-up.
void SortieMemoire::orientation(int o) {
  orientation_ = o;
  if (ouvert_ && !documents.isEmpty()) documents.last().orientation = o;
}
void SortieMemoire::police(const QString& nom, double taille) {
  police_ = nom;
  taille_ = taille;
}
// Without a measuring function, a flat 144 twips per character: "ABC" counts 432.
double SortieMemoire::largeur(const QString& texte) {
  return mesure ? mesure(police_, taille_, texte) : 144.0 * static_cast<double>(texte.size());
}
void SortieMemoire::texte(double x, double y, const QString& t) {
  // The font is stored with each text, so a later change of font leaves the texts already placed
  // as they were.
  courant().traces.append(TraceFeuille{x, y, t, police_, taille_});
}
void SortieMemoire::finDocument() { ouvert_ = false; }
// Drops the open document only; those already finished stay in the list, and the flag tells that
// the run did not complete.
void SortieMemoire::abandonner() {
  if (ouvert_ && !documents.isEmpty()) documents.removeLast();
  ouvert_ = false;
  abandonne = true;
}

// ------------------------------------------------------------ formats

int MargeTwips(const QString& texte) {
  // "###0.00" of the millimetres (a point or a comma), x 56.7, the fraction dropped.
  QString t = texte.trimmed();
  // "12,34" becomes 12.34, then 1234 hundredths, and 1234 x 567 / 1000 gives 699 twips. Working on
  // whole hundredths keeps a binary fraction from tipping the truncation. Text after the number is
  // ignored ("12 mm" reads 12), an unreadable value gives 0, and the result is held within 16
  // bits.
  t.replace(u',', u'.');
  qsizetype n = 0;
  while (n < t.size() && (t[n].isDigit() || t[n] == u'.' || (n == 0 && t[n] == u'-'))) ++n;
  double mm = 0;
  if (!Nombre(t.left(n), mm)) return 0;
  const qint64 centiemes = std::llround(mm * 100.0);
  const qint64 twips = centiemes * 567 / 1000;  // exact: mm x 56.7, truncated
  return static_cast<int>(std::clamp<qint64>(twips, -32768, 32767));
}

QString FormatMontant(double v) { return FormatMontantExact(ArrondiMontant(v)); }

QString FormatQuantite(double v) {
  // A whole value has no decimals (2 gives "2"); any other gets one, with the user's separator
  // (1.5 gives "1,5" where that is a comma).
  if (v == std::floor(v)) return FormatEntier(v);
  return AvecSeparateur(QString::number(v, 'f', 1));
}

// ------------------------------------------------------------ job

TravailFeuille::TravailFeuille(ContexteApplication& c, const PosteFeuille& poste, caresheet::ControleurFormsoin* f)
    : ctx(c), formsoin(f), poste_(poste) {
  // The section names are copied here, once. A change made later to the shared parameters does not
  // reach this job, which is why SectionsFSE sets both.
  const QString general =
      ctx.parametres.fichierinigeneral.isEmpty() ? QStringLiteral("velorand.ini") : ctx.parametres.fichierinigeneral;
  fichier = ctx.espace.profil(general);
  const sheet::ParamFeuille& p = ctx.feuille.formsoin.param;
  sectionrecto = p.sectionrecto.isEmpty() ? QStringLiteral("recto01") : p.sectionrecto;
  sectionverso = p.sectionverso.isEmpty() ? QStringLiteral("verso01") : p.sectionverso;
  sectionfse = p.sectionfse.isEmpty() ? QStringLiteral("fse01") : p.sectionfse;
}

void TravailFeuille::ChoisirSortie(bool toujoursImprimante) {
  // The preview is taken only when the local settings ask for it and the caller does not force the
  // printer. A missing factory and one that returns nothing both end in the error, so after this
  // call the runs use `sortie` without testing it.
  apercu = !toujoursImprimante && LireEntier(ctx.fichierinilocal, "impressions", "apercu", 0) == 1;
  sortie = apercu ? (poste_.apercu ? poste_.apercu() : nullptr) : (poste_.imprimante ? poste_.imprimante() : nullptr);
  if (!sortie)
    throw Erreur(numeros::AccesFichier, apercu ? N("L'aperçu avant impression n'est pas disponible.")
                                               : N("Aucune imprimante n'est disponible pour l'impression."));
}

std::optional<PositionFeuille> TravailFeuille::LirePosition(const QString& section, const QString& cle,
                                                            bool absenteVide) const {
  // Three outcomes have to be kept apart. An empty key means the field is not printed (`vide`). A
  // missing key gives nothing when `absenteVide` is set, else a default position, at which the
  // text is still written. Anything else must be two numbers around the first comma: "1200,3400"
  // gives x 1200 and y 3400, while "1,2,3" is refused because "2,3" is no number.
  const QString v = Lire(fichier, section, cle, Absente);
  if (v == Absente) {
    if (absenteVide) return std::nullopt;
    return PositionFeuille{};
  }
  PositionFeuille p;
  if (v.isEmpty()) {
    p.vide = true;
    return p;
  }
  const qsizetype virgule = v.indexOf(u',');
  if (virgule < 0 || !Nombre(v.left(virgule), p.x) || !Nombre(v.mid(virgule + 1), p.y))
    PositionIncorrecte(fichier, section, cle, v);
  return p;
}

void TravailFeuille::VerifierPositions(const QString& section) const {
  // The positions read are thrown away: only the error of a malformed one matters. Missing and
  // empty keys pass.
  for (const QString& cle : ClesPositions()) LirePosition(section, cle, true);
}

void TravailFeuille::Ecrire(double x, double y, const QString& t) {
  if (sortie) sortie->texte(x, y, t);
}

// The place of a field on an act row. With y 5000, a top margin of 283 and a row height of 500,
// row 2 falls at 5000 + 283 + 1000 = 6283, plus the ALD shift while `ligneALD` is set. False only
// for a key left empty, and then x and y are untouched.
bool TravailFeuille::PositionnerChamp(const QString& cle, int rangee, double& x, double& y) {
  const std::optional<PositionFeuille> p = LirePosition(sectionverso, cle);
  if (!p || p->vide) return false;
  x = p->x + margegauchefeuille;
  // 32 bits: a long sheet's rows never wrap.
  y = p->y + margehautfeuille + static_cast<qint64>(hauteurligne) * rangee + (ligneALD ? decalageALD : 0);
  return true;
}

void TravailFeuille::ImprimerChamp(const QString& cle, const QString& texte, int rangee) {
  // Blank texts stop here, before the settings are read, so callers may pass empty columns freely.
  if (texte.trimmed().isEmpty()) return;
  double x = 0, y = 0;
  if (PositionnerChamp(cle, rangee, x, y)) Ecrire(x, y, texte);
}

void TravailFeuille::ImprimerIdPrescripteur(const QString& t) {
  QString texte = t;
  // A nine-character identifier gets a blank after each character ("123456789" gives "1 2 3 4 5 6
  // 7 8 9 "); any other length is printed as it is.
  if (t.size() == 9) {
    texte.clear();
    for (const QChar c : t) texte += c + QLatin1Char(' ');
  }
  ImprimerChamp(QStringLiteral("t9"), texte);
}

void TravailFeuille::ImprimerDateActes(const QString& t, int rangee) {
  // "05/03/2024" is printed as "05032024"; a text that is no such date is printed unchanged.
  const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
  ImprimerChamp(QStringLiteral("c0"), d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : t, rangee);
}

void TravailFeuille::ImprimerNombreKm(const QString& t, int rangee) {
  // CalculerLigneActes gives " 0", with its leading blank, for a line without mileage, hence the
  // trim before the comparison.
  if (t.trimmed() == u"0") return;
  ImprimerChamp(QStringLiteral("c5"), t, rangee);
}

void TravailFeuille::ImprimerTotalLigne(const QString& t, int rangee) {
  // An x of 99999 in the settings file switches this column off; the two sheet totals follow the
  // same rule.
  const std::optional<PositionFeuille> p = LirePosition(sectionverso, QStringLiteral("c7"));
  if (p && !p->vide && p->x == 99999) return;
  ImprimerChamp(QStringLiteral("c7"), t, rangee);
}

void TravailFeuille::ImprimerTotalFeuille(int rangeeDerniere, int rangeeFixe) {
  // The amount is the text of the form's total control, not a sum made here, so the form must hold
  // the right total before the call.
  const QString libelle = Lire(fichier, sectionverso, QStringLiteral("totallib"), {});
  const QString texte = libelle + QLatin1Char(' ') + TexteControle(formsoin, N(caresheet::formsoin::kTotalFeuille));
  // Read here with `absenteVide` so that a layout without the key prints no total;
  // PositionnerChamp alone would take a missing key as a default position.
  const std::optional<PositionFeuille> p = LirePosition(sectionverso, QStringLiteral("totalval"), true);
  if (!p || p->vide || p->x == 99999) return;
  // With "totalhaut" at 1 the total follows the acts. Rows count from 0, so after 3 acts on a
  // sheet of 8 `rangeeDerniere` is 3, the row just below them, against row 8 at the foot.
  const bool haut = LireEntier(fichier, sectionverso.toLatin1().constData(), "totalhaut", 0) == 1;
  double x = 0, y = 0;
  if (PositionnerChamp(QStringLiteral("totalval"), haut ? rangeeDerniere : rangeeFixe, x, y)) Ecrire(x, y, texte);
}

void TravailFeuille::ImprimerTotalEuro(int, int rangeeFixe) {
  // Same guard as for the sheet's total: a missing key, an empty one or an x of 99999 prints
  // nothing.
  const std::optional<PositionFeuille> p = LirePosition(sectionverso, QStringLiteral("totaleuro"), true);
  if (!p || p->vide || p->x == 99999) return;
  // `mttotal` is in the currency of the tariffs; with `devisetarifs` at 0 it is converted from
  // francs first.
  const Montant total = ctx.parametres.devisetarifs == 0 ? FrancsVersEuros(ctx.feuille.facfse.mttotal)
                                                          : ctx.feuille.facfse.mttotal;
  // In euros too the total goes to its own position, on the fixed row.
  double x = 0, y = 0;
  if (PositionnerChamp(QStringLiteral("totaleuro"), rangeeFixe, x, y)) Ecrire(x, y, FormatMontantExact(total));
}

// Places one text by a key of the recto section, with the margins but without row or ALD shift.
// With `aDroite` the key's x is the right edge, so the text's width in the current font is taken
// off; the font must have been set before.
void TravailFeuille::ImprimerCle(const QString& cle, const QString& t, int decalageY, bool aDroite) {
  if (t.isEmpty()) return;
  const std::optional<PositionFeuille> p = LirePosition(sectionrecto, cle);
  if (!p || p->vide) return;
  double x = p->x + margegauchefeuille;
  if (aDroite && sortie) x -= sortie->largeur(t);
  Ecrire(x, p->y + margehautfeuille + decalageY, t);
}

void TravailFeuille::ImprimerTexte(int n, const QString& t) { ImprimerCle(QStringLiteral("r%1").arg(n), t, 0, false); }
void TravailFeuille::ImprimerTexteADroite(int n, const QString& t) {
  ImprimerCle(QStringLiteral("r%1").arg(n), t, 0, true);
}
// 200 twips above the key's place, so a heading and its value share one key: the copy writes "Date
// Facture" this way and the date itself at r34.
void TravailFeuille::ImprimerTexteHaut(int n, const QString& t) {
  ImprimerCle(QStringLiteral("r%1").arg(n), t, -200, false);
}
void TravailFeuille::ImprimerTexteColonne(int n, const QString& t) {
  ImprimerCle(QStringLiteral("c%1").arg(n), t, -200, false);
}
void TravailFeuille::ImprimerA(const QString& cle, const QString& t) { ImprimerCle(cle, t, 0, false); }

void TravailFeuille::ImprimerCodeParcours(const QString& code, const QString& nom, const QString& prenom) {
  // Each letter has the key of its own printed box, where an "X" goes; a single blank is a value
  // of its own, at r50. "O" marks no box and prints the two names instead. A letter found in
  // neither case prints nothing.
  static const QList<QPair<QString, int>> croix{{QStringLiteral(" "), 50}, {QStringLiteral("S"), 51},
                                                {QStringLiteral("N"), 52}, {QStringLiteral("D"), 54},
                                                {QStringLiteral("U"), 55}, {QStringLiteral("H"), 56},
                                                {QStringLiteral("R"), 57}};
  if (code == u"O") {
    ImprimerTexte(58, nom);
    ImprimerTexte(59, prenom);
    return;
  }
  for (const auto& [c, n] : croix)
    if (code == c) ImprimerTexte(n, QStringLiteral("X"));
}

TravailFeuille::LigneActes TravailFeuille::CalculerLigneActes(int ligne, bool ccam) {
  // Sorts the acts billed on one entry line into the columns of its printed row. The line holds
  // slot numbers into the invoice's acts, ended by a 0. Every valid act adds to the total, then to
  // one of three sums: mileage, travel, or acts.
  const sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
  LigneActes r;
  Montant actes, deplacement, ik, total;
  Decimal km;
  for (std::size_t k = 0; k <= sheet::DerniereLigne && l.prestfac[k] != 0; ++k) {
    const int n = l.prestfac[k];
    // A number outside the act table is skipped without ending the list.
    if (n < 0 || n > sheet::DernierEmplacement) continue;
    const sheet::prestation_facturee& p = ctx.feuille.facfse.prest[static_cast<std::size_t>(n)];
    for (const QString& d : {p.actedetail, p.detaildent})
      if (!d.isEmpty()) r.details += (r.details.isEmpty() ? QString() : QStringLiteral("+")) + d;
    total += p.montantpaye;
    // A CCAM line does not split out mileage and travel: all its amounts stay in the acts column.
    if (!ccam && CodeIK(p.presta)) {
      ik += p.montantpaye;
      // A divisor of 0 counts as 1: the count stays a number.
      const float diviseur = p.diviseur.estNul() ? 1.0f : static_cast<float>(p.diviseur.versDouble());
      // The kilometres are the quantity times the rounded quotient of coefficient and divisor:
      // quantity 2, coefficient 10 and divisor 4 give 2 x 2.5 = 5.
      const float quotient = static_cast<float>(p.coefficient.versDouble()) / diviseur;
      km = km + p.quantite * ArrondiMontant(quotient).valeur();
    } else if (!ccam && CodeDeplacement(p.presta)) {
      deplacement += p.montantpaye;
    } else {
      actes += p.montantpaye;
      // Factors of 1 are left out, and acts are joined by "+". Quantity 2, code C, coefficient 1.5
      // and divisor 2 give "2C1,5/2" where the user's separator is a comma.
      QString t = r.actes.isEmpty() ? QString() : QStringLiteral("+");
      if (!EstUn(p.quantite)) t += FormatQuantite(p.quantite.versDouble());
      if (ccam) {
        // Here the code gives way to its qualifiers, at most one character each: five blanks, the
        // four modifiers, two blanks, the association, two blanks, the exceptional reimbursement.
        // The blanks set the spacing between those groups on the paper.
        const auto& m = p.modCCAM.modAMO;
        t += QStringLiteral("     ") + m[1].left(1) + m[2].left(1) + m[3].left(1) + m[4].left(1) + QStringLiteral("  ") +
             p.associationCCAM.left(1) + QStringLiteral("  ") + p.remboursementexceptionnelCCAM.left(1);
      } else {
        t += p.presta;
      }
      if (!EstUn(p.coefficient)) t += FormatQuantite(p.coefficient.versDouble());
      if (!EstUn(p.diviseur)) t += QStringLiteral("/") + FormatEntier(p.diviseur.versDouble());
      r.actes += t;
    }
  }
  // A zero sum leaves its column text empty, so ImprimerChamp prints nothing there instead of a
  // zero amount.
  if (!actes.estNul()) r.montantActes = FormatMontantExact(actes);
  if (!deplacement.estNul()) r.montantDeplacement = FormatMontantExact(deplacement);
  // As a plain number: a leading blank when not negative, a point.
  const QString kmTexte = km.reduit().texte();
  r.km = km.estNegatif() ? kmTexte : QStringLiteral(" ") + kmTexte;
  if (!ik.estNul()) r.montantIK = FormatMontantExact(ik);
  if (!total.estNul()) r.total = FormatMontantExact(total);
  return r;
}

void TravailFeuille::ImprimerLigneActes(int ligne, int rangee, const QString& genre) {
  ImprimerLigne(ligne, rangee, genre, false);
}

void TravailFeuille::ImprimerLigneActesCCAM(int ligne, int rangee, const QString& genre) {
  ImprimerLigne(ligne, rangee, genre, true);
}

// The shared body of the plain and the CCAM rows. A line without a first act prints nothing and
// leaves the list of devices as it was; otherwise its device joins that list, which the runs clear
// once at their start and print at the foot of each sheet.
void TravailFeuille::ImprimerLigne(int ligne, int rangee, const QString& genre, bool ccam) {
  const sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
  if (l.prestfac[0] == 0) return;
  if (!listeappareils.isEmpty()) listeappareils += QLatin1Char('/');
  QSqlQuery q = ctx.bases->executer(QStringLiteral("select identification from appareils where ident = ?"),
                                    {l.appasaisi});
  if (q.next()) listeappareils += q.value(0).toString();
  const LigneActes a = CalculerLigneActes(ligne, ccam);
  // Set before the first column is written, because PositionnerChamp reads it for each of them.
  // Any value but "N" shifts the row, an empty one included.
  ligneALD = ctx.feuille.facfse.aldfse != u"N";
  ImprimerDateActes(l.datesaisie, rangee);
  // Genre "2" rows have no detail column. The copy passes the stored invoice type here, the other
  // runs "1".
  if (genre != u"2") ImprimerDetailActes(a.details, rangee);
  ImprimerCodesActes(a.actes, rangee);
  ImprimerMontantActes(a.montantActes, rangee);
  ImprimerMontantDeplacement(a.montantDeplacement, rangee);
  ImprimerNombreKm(a.km, rangee);
  ImprimerMontantIK(a.montantIK, rangee);
  ImprimerTotalLigne(a.total, rangee);
}

void TravailFeuille::MiseEnPageFeuille() {
  // Reads the page set-up from the verso section and passes orientation and font on to the output.
  // It is run again for each further sheet, and the row count it leaves is what the page count
  // divides by.
  const QString& s = sectionverso;
  orientationfeuille =
      caresheet::EntierParametre(Lire(fichier, s, QStringLiteral("orientation"), QStringLiteral("0"))) == 1 ? 1 : 2;
  if (sortie) sortie->orientation(orientationfeuille);
  margehautfeuille = MargeTwips(Lire(fichier, s, QStringLiteral("margeh"), QStringLiteral("0")));
  margegauchefeuille = MargeTwips(Lire(fichier, s, QStringLiteral("margeg"), QStringLiteral("0")));
  const QString police = Lire(fichier, s, QStringLiteral("police"), QStringLiteral("Courier New"));
  double taille = 9;
  const QString tailleTexte = Lire(fichier, s, QStringLiteral("taille"), QStringLiteral("9"));
  // Only the part before the first blank counts: "9,75 gras" gives 9.75. An unreadable, zero or
  // negative size falls back to 9.
  if (!Nombre(tailleTexte.section(u' ', 0, 0).replace(u',', u'.'), taille) || taille <= 0) taille = 9;
  if (sortie) sortie->police(police, taille);
  const qint64 lignes = caresheet::EntierParametre(Lire(fichier, s, QStringLiteral("nbrligne"), QStringLiteral("2")));
  // A sheet of no rows would keep the printing loops from moving on and make the page count divide
  // by zero, so the run stops. The number differs from that of a bad position, so Executer shows
  // it as an ordinary message.
  if (lignes < 1)
    throw Erreur(ErreurPositionFeuille + 1,
                 N("La clé nbrligne de la section [%1] du fichier %2 doit donner au moins une ligne d'actes par "
                   "feuille (valeur lue : %3) : rien n'est imprimé.")
                     .arg(s, NomFichier(fichier))
                     .arg(lignes));
  lignesparfeuille = static_cast<int>(std::min<qint64>(lignes, 32767));
  // Held within 16 bits; a negative row height is accepted and makes the rows go up the page.
  hauteurligne = static_cast<int>(std::clamp<qint64>(
      caresheet::EntierParametre(Lire(fichier, s, QStringLiteral("interligne"), QStringLiteral("500"))), -32768,
      32767));
  decalageALD = static_cast<qint32>(
      std::clamp<qint64>(caresheet::EntierParametre(Lire(fichier, s, QStringLiteral("ecartald"), QStringLiteral("0"))),
                         INT32_MIN, INT32_MAX));
  messagefeuille = Lire(fichier, s, QStringLiteral("msgpage"), QStringLiteral("1")).startsWith(u'1');
}

void TravailFeuille::ImprimerEnteteFSE() {
  const sheet::facture& f = ctx.feuille.facfse;
  // The act rows of the previous sheet may have left the ALD shift on; the heading fields go
  // through the same placing routine and must not move with it.
  ligneALD = false;
  ImprimerNomPatient(nomimpression);
  ImprimerPrenomPatient(prenomimpression);
  ImprimerATNbJours(f.atnbjours);
  ImprimerATDateFin(f.atdatefin);
  ImprimerDatePrescription(f.datpres);
  ImprimerIdPrescripteur(f.idprescripteur);
  ImprimerNomPrescripteur(f.nomprescrip);
}

// ------------------------------------------------------------ the jobs

namespace {

// Runs a job: any error aborts the open document and is said in French.
bool Executer(TravailFeuille& t, const std::function<void()>& travail) {
  // The output is finished inside the try, so an error while finishing abandons it like one in the
  // job itself. `sortie` is still null when choosing it is what failed, hence the tests. True also
  // covers a job that returned early with nothing to print.
  try {
    travail();
    if (t.sortie) t.sortie->terminer();
    return true;
  } catch (const Erreur& e) {
    if (t.sortie) t.sortie->abandonner();
    if (e.numero() == ErreurPositionFeuille)
      t.ctx.dialogues.message(QStringLiteral("Attention"), e.description(), Dialogues::Icone::Critique);
    else
      t.ctx.dialogues.message(QStringLiteral("Impression FSE"), e.description(), Dialogues::Icone::Exclamation);
  } catch (const std::exception& e) {
    if (t.sortie) t.sortie->abandonner();
    t.ctx.dialogues.message(QStringLiteral("Impression FSE"),
                            N("L'impression de la feuille de soins a échoué : %1").arg(QString::fromLocal8Bit(e.what())),
                            Dialogues::Icone::Exclamation);
  }
  return false;
}

// The range test comes first, so callers may step past the last line. A line is in use when it has
// an entered code; the loops stop at the first one without, and lines after a gap are not printed.
bool LigneUtilisee(const ContexteApplication& ctx, int i) {
  return i >= 0 && i <= sheet::DerniereLigne &&
         !ctx.feuille.saisiefse[static_cast<std::size_t>(i)].prestasaisie.isEmpty();
}

// Before every sheet but the first: the previous document ends, the page
// set-up again, the prompt.
void FeuilleSuivante(TravailFeuille& t) {
  // Ended before the set-up, so the orientation read again applies to the coming sheet and not to
  // the one just finished.
  t.sortie->finDocument();
  t.MiseEnPageFeuille();
  if (t.messagefeuille)
    t.ctx.dialogues.message(QStringLiteral("Impression FSE"), QStringLiteral("Inserer la feuille de soins suivante."));
}

int NombreLignes(const ContexteApplication& ctx, int fin) {
  int n = 0;
  while (n <= fin && LigneUtilisee(ctx, n)) ++n;
  return n;
}

// The sheet's invoice number and page labels (plain-paper layouts).
void ImprimerLibellePage(TravailFeuille& t, int page, int pages) {
  // An absent or empty label means no page number at all. The arg calls apply to the literal
  // alone, so a "%1" in the label is printed as typed.
  const QString libellepage = Lire(t.fichier, t.sectionrecto, QStringLiteral("libellepage"), {});
  if (!libellepage.isEmpty())
    t.ImprimerA(QStringLiteral("positionpage"), libellepage + QStringLiteral("%1 / %2").arg(page).arg(pages));
}

// `numero` 0: the highest stored invoice's code, read again for each sheet
// (another workstation may store one meanwhile); none when nothing is stored.
void ImprimerLibelles(TravailFeuille& t, const QString& titre, qint64 numero, int page, int pages) {
  // Title, invoice number and page label each print only when their text is set in the layout.
  const QString& s = t.sectionrecto;
  if (!titre.isEmpty()) t.ImprimerA(QStringLiteral("positiontt"), titre);
  const QString nofacture = Lire(t.fichier, s, QStringLiteral("libellenofacture"), {});
  if (!nofacture.isEmpty()) {
    if (numero == 0) {
      if (!t.ctx.bases) throw Erreur(91, QStringLiteral("La base de facturation n'est pas ouverte."));
      QSqlQuery q = t.ctx.bases->executer(QStringLiteral("SELECT MAX(SDES_CODE) AS maxsto FROM stockage_DES"));
      if (!q.next()) return ImprimerLibellePage(t, page, pages);
      // A table without invoices gives a null maximum, turned into -1: the label is then printed
      // without a number. A known number is padded to nine digits, so 1234 gives "000001234".
      numero = q.value(0).isNull() ? -1 : q.value(0).toLongLong();
    }
    t.ImprimerA(QStringLiteral("positionnofacture"),
                numero > 0 ? nofacture + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) : nofacture);
  }
  ImprimerLibellePage(t, page, pages);
}

void MarquesSituation(TravailFeuille& t) {
  // Bare crosses, for sheets whose boxes are printed already; the copy uses SituationEnMots for
  // the same nine boxes.
  for (int i = 7; i <= 15; ++i)
    if (Coche(t.formsoin, i)) t.ImprimerA(QStringLiteral("s%1").arg(i), QStringLiteral("X"));
}

// A copy is on plain paper, where a bare "X" stands in no printed box: what
// the marks of a pre-printed sheet say, said in words.

// The care pathway at the key of its letter (r50 for the letters without one).
void ParcoursEnMots(TravailFeuille& t, const QString& code, const QString& nom, const QString& prenom) {
  // The keys match those of ImprimerCodeParcours, so both forms use the same layout. The letters
  // differ from one another, so at most one text is written even though several share r50. "O" is
  // also followed by the names at r58 and r59.
  struct Sens {
    const char* lettre;
    int cle;
    const char* mots;
  };
  static const Sens sens[] = {{" ", 50, "non concerné"},
                              {"S", 51, "hors parcours (S)"},
                              {"N", 52, "nouveau médecin traitant (N)"},
                              {"D", 54, "accès direct spécifique (D)"},
                              {"U", 55, "urgence (U)"},
                              {"H", 56, "hors résidence (H)"},
                              {"R", 57, "médecin traitant remplacé (R)"},
                              {"O", 50, "orienté par le médecin traitant (O)"},
                              {"T", 50, "médecin traitant (T)"},
                              {"M", 50, "orienté par un autre médecin (M)"},
                              {"J", 50, "généraliste récemment installé (J)"},
                              {"B", 50, "installé en zone sous-médicalisée (B)"}};
  for (const Sens& s : sens)
    if (code == QLatin1String(s.lettre)) t.ImprimerTexte(s.cle, QStringLiteral("Parcours de soins : ") + QString::fromUtf8(s.mots));
  if (code == u"O") {
    t.ImprimerTexte(58, nom);
    t.ImprimerTexte(59, prenom);
  }
}

// The ticked boxes of the insured side, in one line at the first box's key.
void SituationEnMots(TravailFeuille& t) {
  // The order is that of the boxes: entry 0 belongs to box 7, entry 8 to box 15. Moving one gives
  // a box the wrong words.
  static const char* const sens[] = {"pensionné de guerre",
                                     "lien avec l'assuré(e) : conjoint",
                                     "lien avec l'assuré(e) : enfant",
                                     "lien avec l'assuré(e) : autre membre de la famille",
                                     "lien avec l'assuré(e) : vie maritale",
                                     "activité professionnelle ou pension : oui",
                                     "activité professionnelle ou pension : non",
                                     "remboursement par virement",
                                     "autre mode de remboursement"};
  QStringList l;
  for (int i = 7; i <= 15; ++i)
    if (Coche(t.formsoin, i)) l << QString::fromUtf8(sens[i - 7]);
  // The whole line goes to s7 even when box 7 is not ticked; with no box ticked nothing is
  // printed.
  if (!l.isEmpty()) t.ImprimerA(QStringLiteral("s7"), QStringLiteral("Situation : ") + l.join(QStringLiteral(" ; ")));
}

// Who billed the invoice: at positionps, else above the invoice date's label.
void PraticienCopie(TravailFeuille& t, qint64 idps) {
  // An unknown practitioner prints nothing, and the billing number is added only when it is there.
  QSqlQuery q = t.ctx.bases->executer(
      QStringLiteral("SELECT nomps, prenomps, noidentfac, cleidentfac FROM praticien WHERE idps = ?"), {idps});
  if (!q.next()) return;
  const auto champ = [&q](int i) { return q.value(i).toString().trimmed(); };
  QString texte = QStringLiteral("Praticien : ") + (champ(0) + u' ' + champ(1)).trimmed();
  if (!champ(2).isEmpty()) texte += QStringLiteral("   N° de facturation ") + (champ(2) + u' ' + champ(3)).trimmed();
  // Absente as the default tells a missing key from an empty one: an empty "positionps" suppresses
  // the text, and only a missing key leads to the place above the date.
  if (Lire(t.fichier, t.sectionrecto, QStringLiteral("positionps"), Absente) != Absente) {
    t.ImprimerA(QStringLiteral("positionps"), texte);
    return;
  }
  const std::optional<PositionFeuille> date = t.LirePosition(t.sectionrecto, QStringLiteral("r34"));
  if (!date || date->vide) return;
  // The date's heading stands 200 twips above r34, so 400 puts this text above the heading too. A
  // y under 400 is brought to 0, as 300 would give -100.
  t.ImprimerPosition(date->x, std::max(0.0, date->y - 400), texte);
}

// The electronic-sheet copy's layout for both sides while a job runs; the
// sheet's own layout names come back when the job ends, failed or not, so
// that a later print of either side takes its own positions.
class SectionsFSE {
 public:
  // Sets the job's own section names and the shared parameters, as the job copied its names when
  // it was built. It has to exist before the positions are checked and the page set up, which read
  // those names.
  explicit SectionsFSE(TravailFeuille& t)
      : param_(t.ctx.feuille.formsoin.param), recto_(param_.sectionrecto), verso_(param_.sectionverso) {
    t.sectionrecto = t.sectionverso = t.sectionfse;
    param_.sectionrecto = param_.sectionverso = t.sectionfse;
  }
  // Runs while an error unwinds too, hence before Executer shows its message.
  ~SectionsFSE() {
    param_.sectionrecto = recto_;
    param_.sectionverso = verso_;
  }
  SectionsFSE(const SectionsFSE&) = delete;
  SectionsFSE& operator=(const SectionsFSE&) = delete;

 private:
  // Declared before the two saved names, because they are initialised through it.
  sheet::ParamFeuille& param_;
  const QString recto_, verso_;
};

}  // namespace

// Prints the sheet's acts over as many pre-printed sheets as they need, with the patient's name
// given by the caller. Cancelling the printer choice ends the run before any output is chosen,
// without a message.
void ImprimerFSE(ContexteApplication& ctx, const PosteFeuille& poste, caresheet::ControleurFormsoin* formsoin,
                 const QString& nom, const QString& prenom) {
  TravailFeuille t(ctx, poste, formsoin);
  t.nomimpression = nom;
  t.prenomimpression = prenom;
  if (poste.choisirImprimante && !poste.choisirImprimante()) return;
  Executer(t, [&] {
    t.ChoisirSortie();
    t.VerifierPositions(t.sectionverso);
    t.MiseEnPageFeuille();
    t.listeappareils.clear();
    // No line in use: no sheet, and no document left open.
    if (!LigneUtilisee(ctx, 0)) return;
    int i = 0, r = 0;
    // `i` runs on over all the lines while `r` starts again on each sheet. Five lines at two a
    // sheet give sheets of 2, 2 and 1, and `r` ends at 1.
    while (LigneUtilisee(ctx, i) && i <= 200) {
      if (i > 0) FeuilleSuivante(t);
      t.ImprimerEnteteFSE();
      r = 0;
      while (LigneUtilisee(ctx, i) && r < t.lignesparfeuille) {
        t.ImprimerLigneActes(i, r, QStringLiteral("1"));
        ++r;
        ++i;
      }
      t.ImprimerAppareils(t.listeappareils);
    }
    // After the loop, so the total stands on the last sheet only, placed by the number of rows
    // used there.
    t.ImprimerTotalFeuille(r, t.lignesparfeuille);
    t.sortie->finDocument();
  });
}

// Prints the recto side of the form: its texts at r0 to r12 and a cross for each ticked box at s0
// to s15. It goes to the printer even when the local settings ask for the preview.
void ParametrerImpression(ContexteApplication& ctx, const PosteFeuille& poste,
                          caresheet::ControleurFormsoin* formsoin) {
  TravailFeuille t(ctx, poste, formsoin);
  if (poste.dialogueImprimante) poste.dialogueImprimante();
  Executer(t, [&] {
    const QString& s = t.sectionrecto;
    t.ChoisirSortie(true);
    t.VerifierPositions(s);
    // The set-up is read here and not by MiseEnPageFeuille, which takes its values from the verso
    // section and wants a row count that this side has no use for.
    t.sortie->orientation(
        caresheet::EntierParametre(Lire(t.fichier, s, QStringLiteral("orientation"), QStringLiteral("0"))) == 1 ? 1
                                                                                                                : 2);
    t.margehautfeuille = MargeTwips(Lire(t.fichier, s, QStringLiteral("margeh"), QStringLiteral("0")));
    t.margegauchefeuille = MargeTwips(Lire(t.fichier, s, QStringLiteral("margeg"), QStringLiteral("0")));
    double taille = 9;
    if (!Nombre(Lire(t.fichier, s, QStringLiteral("taille"), QStringLiteral("9")).replace(u',', u'.'), taille) ||
        taille <= 0)
      taille = 9;
    t.sortie->police(Lire(t.fichier, s, QStringLiteral("police"), QStringLiteral("Courier New")), taille);
    for (int i = 0; i <= 12; ++i) {
      const QString texte = TexteControle(formsoin, Indice(caresheet::formsoin::kTextesRecto, i));
      if (!texte.isEmpty()) t.ImprimerTexte(i, texte);
    }
    for (int i = 0; i <= 15; ++i)
      if (Coche(formsoin, i)) t.ImprimerA(QStringLiteral("s%1").arg(i), QStringLiteral("X"));
    t.sortie->finDocument();
  });
}

void ImprimerFeuilleSoinsAuto(ContexteApplication& ctx, const PosteFeuille& poste,
                              caresheet::ControleurFormsoin* formsoin, const QString& nom, const QString& prenom) {
  TravailFeuille t(ctx, poste, formsoin);
  t.nomimpression = nom;
  t.prenomimpression = prenom;
  // Called ahead of the job, which reads the insured's text back from the form's controls.
  if (formsoin) formsoin->crochets().AfficherAdresseAssure();
  // With "xmlimprimauto" at 1 the printer is not asked for; otherwise a cancelled choice ends the
  // run.
  if (LireEntier(ctx.fichierinilocal, "options", "xmlimprimauto", 0) != 1 && poste.choisirImprimante &&
      !poste.choisirImprimante())
    return;
  Executer(t, [&] {
    // First in the job, so that the checks and the set-up below read the electronic-sheet section
    // for both sides. The sheet's own sections come back when the job ends.
    const SectionsFSE sections(t);
    t.ChoisirSortie();
    t.VerifierPositions(t.sectionfse);
    t.MiseEnPageFeuille();
    const sheet::facture& f = ctx.feuille.facfse;
    const AssureVitale& a = ctx.cartes.vitale.assure;
    const int b = ctx.cartes.benec;
    // `benec` counts from 1; outside the card's list an empty beneficiary stands in and the name
    // fields come out blank.
    const BeneficiaireVitale benef =
        b >= 1 && b <= ctx.cartes.vitale.benef.size() ? ctx.cartes.vitale.beneficiaire(b) : BeneficiaireVitale{};
    // What is written from here to the loop appears on the first sheet only; the loop repeats just
    // the prescription, the labels and the acts.
    t.ImprimerTexte(34, DateJJMMAAAA(f.datfse));
    t.ImprimerTexte(0, a.nir);
    t.ImprimerTexte(1, a.cle);
    QString nomComplet = benef.nomusuel + QLatin1Char(' ') + benef.prenom;
    if (!benef.nompatronymique.isEmpty()) nomComplet += QStringLiteral(" (") + benef.nompatronymique + QLatin1Char(')');
    t.ImprimerTexte(10, nomComplet);
    // With quality "00" the insured's name at r2 is left out, as it would repeat the patient's.
    if (benef.qualite != u"00")
      t.ImprimerTexte(2, TexteControle(formsoin, Indice(caresheet::formsoin::kTextesRecto, 2)));
    t.ImprimerTexte(14, a.regime + QLatin1Char(' ') + a.caisse + QLatin1Char(' ') + a.centre);
    // The first act of the first line decides the date and the exoneration for the whole sheet.
    // The clamp keeps the slot inside the table, and slot 0 is read when the line has no act.
    const sheet::prestation_facturee& premier = f.prest[static_cast<std::size_t>(
        std::clamp<int>(ctx.feuille.saisiefse[0].prestfac[0], 0, sheet::DernierEmplacement))];
    if (!premier.datep.trimmed().isEmpty()) t.ImprimerTexte(15, premier.datep);
    const QString X = QStringLiteral("X");
    const bool at = f.acctfse == u"O", mat = f.matfse == u"O";
    if (at) {
      t.ImprimerTexte(16, X);
      t.ImprimerTexte(17, f.noacc + QLatin1Char(' ') + f.cleacct);
      t.ImprimerTexte(18, f.dateaccmat);
    }
    if (mat) {
      t.ImprimerTexte(22, X);
      t.ImprimerTexte(23, f.dateaccmat);
    }
    // Sickness is marked only when neither a work accident nor maternity is; those two do not
    // exclude each other. The accident question and the exoneration boxes belong to the sickness
    // case.
    if (!at && !mat) {
      t.ImprimerTexte(26, X);
      if (f.accfse == u"O") {
        t.ImprimerTexte(19, X);
        t.ImprimerTexte(20, f.dateaccmat);
      } else {
        t.ImprimerTexte(21, X);
      }
      const int code = premier.codjustif;
      t.ImprimerTexte(code == 0 ? 27 : 28, X);
      // Code 1 goes to r30, 3 to r31, 4 to r29 and any other to r33, next to the general cross at
      // r28. Code 0 has its single cross at r27.
      if (code != 0) t.ImprimerTexte(code == 1 ? 30 : code == 3 ? 31 : code == 4 ? 29 : 33, X);
    }
    if (f.tpamo == u"O") t.ImprimerTexte(24, X);
    // The complementary part is marked only along with the compulsory one.
    if (f.tpamo == u"O" && f.tpcomp == u"O") t.ImprimerTexte(25, X);
    t.ImprimerCodeParcours(f.IPS, TexteControle(formsoin, N(caresheet::formsoin::kNomOriente)),
                           TexteControle(formsoin, N(caresheet::formsoin::kPrenomOriente)));
    MarquesSituation(t);

    const int n = NombreLignes(ctx, 200);
    // Rounded up: 5 lines at 2 a sheet give (5 + 1) / 2 = 3. The set-up has made sure that the
    // divisor is at least 1.
    const int pages = (n + t.lignesparfeuille - 1) / t.lignesparfeuille;
    t.listeappareils.clear();
    const QString titre = Lire(t.fichier, t.sectionrecto, QStringLiteral("libellett"), {});
    int page = 1, i = 0, r = 0;
    while (LigneUtilisee(ctx, i) && i <= 200) {
      if (i > 0) FeuilleSuivante(t);
      t.ImprimerDatePrescription(f.datpres);
      t.ImprimerIdPrescripteur(f.idprescripteur);
      t.ImprimerNomPrescripteur(f.nomprescrip);
      ImprimerLibelles(t, titre, 0, page, pages);
      r = 0;
      while (LigneUtilisee(ctx, i) && i <= 200 && r < t.lignesparfeuille) {
        t.ImprimerLigneActes(i, r, QStringLiteral("1"));
        ++r;
        ++i;
      }
      t.ImprimerAppareils(t.listeappareils);
      ++page;
    }
    // `r` still holds the rows of the last sheet, where both totals go.
    t.ImprimerTotalFeuille(r, t.lignesparfeuille);
    t.ImprimerTotalEuro(r, t.lignesparfeuille);
    t.sortie->finDocument();
  });
}

// ------------------------------------------------------------ the copy

namespace {

// Reads as far as the number goes: "12AB" gives 12, "AB" and an empty field give 0. Two points
// make the whole field unreadable, hence 0 as well.
double NombreChamp(const QByteArray& champ) {
  // The leading digits (a point as decimal separator); anything else 0.
  qsizetype n = 0;
  const QByteArray t = champ.trimmed();
  while (n < t.size() && (std::isdigit(static_cast<unsigned char>(t[n])) || t[n] == '.' || (n == 0 && t[n] == '-')))
    ++n;
  bool ok = false;
  const double v = t.left(n).toDouble(&ok);
  return ok ? v : 0;
}

// The stored amounts are whole centimes: "1250" is 12.50.
Montant Centimes(const QByteArray& champ) { return Montant::DepuisCentimes(std::llround(NombreChamp(champ))); }

// A field that the block does not have reads as empty, so short blocks need no test by the
// callers.
QString Texte(const SSVbloc& g, int i) { return i < g.champ.size() ? QString::fromLatin1(g.champ[i]) : QString(); }

// "20240305" gives "05/03/2024". The length is not checked here; DateSiPresente does so for the
// dates that may be missing.
QString DateGroupe(const QString& t) {
  // "yyyymmdd..." to "dd/mm/yyyy".
  return t.mid(6, 2) + QLatin1Char('/') + t.mid(4, 2) + QLatin1Char('/') + t.left(4);
}

// A date field, or empty when it holds no "yyyymmdd".
QString DateSiPresente(const SSVbloc& g, int i) {
  const QString t = Texte(g, i).trimmed();
  return t.size() >= 8 ? DateGroupe(t) : QString();
}

// The text is not meant for the user: ImprimerCopieFSE recognises the number and says the error
// again with the sheet's own.
[[noreturn]] void NonReconstituable() {
  throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("ne peut pas être reconstituée"));
}

}  // namespace

void ReconstituerFeuilleStockee(TravailFeuille& t, const QList<QByteArray>& groupes) {
  QList<SSVbloc> blocs;
  for (const QByteArray& g : groupes) blocs << DecoupeBufferSSV(g);
  // First the bounds, so that nothing is written for an invoice that cannot be rebuilt.
  {
    // Act numbers must lie between 1 and the number of entry lines, a CCAM detail (2100) needs an
    // act before it, and the acts must fit in the slots.
    int actes = 0;
    for (const SSVbloc& b : blocs) {
      const int type = b.typegroupe;
      if (type == 1610 || type == 1620 || type == 1630 || type == 2100) {
        const double numero = NombreChamp(b.champ.value(0));
        if (numero < 1 || numero > sheet::DerniereLigne + 1) NonReconstituable();
        if (type == 2100 && actes == 0) NonReconstituable();
        if (type != 2100 && ++actes > sheet::DernierEmplacementLibre) NonReconstituable();
      }
    }
  }
  ContexteApplication& ctx = t.ctx;
  sheet::facture& f = ctx.feuille.facfse;
  // Started again from zero, because each act rebuilt below adds its amount.
  f.mttotal = Montant();
  // Only this invoice's accident, maternity and prescriber are printed.
  for (QString* c : {&f.matfse, &f.accfse, &f.acctfse, &f.dateaccmat, &f.noacc, &f.cleacct, &f.datpres,
                     &f.idprescripteur, &f.idprescription})
    c->clear();
  f.speciaprescripteur = 0;
  int suivant = 1, derniere = -1, position = 0;
  for (const SSVbloc& g : blocs) {
    switch (g.typegroupe) {
      case 1211:
      case 1213:
      case 1214: {
        // 1211: identifier, key, date, prescription; 1213 and 1214 also the speciality after the key.
        const int decalage = g.typegroupe == 1211 ? 0 : 1;
        f.idprescripteur = Texte(g, 0).trimmed() + Texte(g, 1).trimmed();
        if (decalage) f.speciaprescripteur = static_cast<qint16>(NombreChamp(g.champ.value(2)));
        f.datpres = DateSiPresente(g, 2 + decalage);
        f.idprescription = Texte(g, 3 + decalage).trimmed();
        break;
      }
      case 1212:
        f.datpres = DateSiPresente(g, 0);
        break;
      case 1511:
        // Sickness: a date when it is related to an accident.
        f.dateaccmat = DateSiPresente(g, 0);
        // Without a date the block means plain sickness, and the accident mark stays empty.
        if (!f.dateaccmat.isEmpty()) f.accfse = QStringLiteral("O");
        break;
      case 1512:
        f.matfse = QStringLiteral("O");
        f.dateaccmat = DateSiPresente(g, 0);
        break;
      case 1513:
        f.acctfse = QStringLiteral("O");
        f.dateaccmat = DateSiPresente(g, 0);
        f.noacc = Texte(g, 1).trimmed();
        f.cleacct = Texte(g, 2).trimmed();
        break;
      case 1820:
        // The exoneration code of the act just placed ("R" stands for 999).
        if (suivant > 1) {
          // The block carries no slot of its own and belongs to the act before it, so the blocks'
          // stored order matters. "4" gives 4, "R" gives 999, and other text 0.
          sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(suivant - 1)];
          const QString code = Texte(g, 1).trimmed();
          bool nombre = false;
          const int valeur = code.toInt(&nombre);
          p.codjustif = static_cast<qint16>(code == u"R" ? 999 : nombre ? valeur : 0);
          p.codjustifCCAM = sheet::Fixe(code, 1);
        }
        break;
      case 1110:
        if (t.formsoin)
          t.formsoin->modele().definirTexte(N(caresheet::formsoin::kDateFeuille), DateGroupe(Texte(g, 2)));
        break;
      case 1180:
        t.parcourscopie = Texte(g, 0);
        t.nomorientecopie = Texte(g, 4);
        t.prenomorientecopie = Texte(g, 5);
        break;
      case 1310:
        t.organismecopie = Texte(g, 0) + QLatin1Char(' ') + Texte(g, 1) + QLatin1Char(' ') + Texte(g, 2);
        break;
      case 1321:
        f.cc.contrat = sheet::Fixe(Texte(g, 1), 10);
        f.cc.identifiantassureAMC = sheet::Fixe(Texte(g, 3), 15);
        f.cc.Routage = sheet::Fixe(Texte(g, 7), 2);
        f.cc.domaine = sheet::Fixe(Texte(g, 8), 20);
        f.cc.hote = sheet::Fixe(Texte(g, 10), 3);
        break;
      case 1450:
        f.cc.aiguillage = sheet::Fixe(Texte(g, 0), 1);
        break;
      case 1610:
      case 1620:
      case 1630: {
        const int ligne = static_cast<int>(NombreChamp(g.champ.value(0))) - 1;
        sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
        // Several acts on one line join their codes with "+". The line must be empty beforehand,
        // or the former codes would stay in front; the copy empties the sheet first.
        if (!l.prestasaisie.isEmpty()) l.prestasaisie += QLatin1Char('+');
        if (ligne != derniere) position = 0;
        const QString code = Texte(g, g.typegroupe == 1610 ? 3 : 2);
        l.prestasaisie += code;
        l.prestfac[static_cast<std::size_t>(position)] = static_cast<qint16>(suivant);
        sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(suivant)];
        p.presta = code;
        // Act blocks (1610) give the coefficient in hundredths ("150" is 1.5) and the amounts in
        // centimes. The other two kinds have no coefficient and take 1.
        if (g.typegroupe == 1610) {
          p.complementp = Texte(g, 4);
          p.quantite = Decimal::DepuisDouble(NombreChamp(g.champ.value(8)));
          p.coefficient = Decimal::DepuisDouble(NombreChamp(g.champ.value(7)) / 100.0);
          p.prixunitaire = Centimes(g.champ.value(10)).valeur();
          p.qualifdep = Texte(g, 6);
          p.montantpaye = Centimes(g.champ.value(5));
          l.datesaisie = DateGroupe(Texte(g, 1));
        } else {
          // Types 1620 and 1630 hold the amount and the quantity in opposite order: 3 then 4 for
          // the first, 4 then 3 for the second.
          const bool ik = g.typegroupe == 1630;
          p.quantite = Decimal::DepuisDouble(NombreChamp(g.champ.value(ik ? 3 : 4)));
          p.coefficient = Decimal::Entier(1);
          p.prixunitaire = Centimes(g.champ.value(5)).valeur();
          p.montantpaye = Centimes(g.champ.value(ik ? 4 : 3));
          // Ruled: a travel or mileage act carries its date too.
          if (l.datesaisie.isEmpty()) l.datesaisie = DateGroupe(Texte(g, 1));
        }
        // The act is complete: its amount joins the total, and the slot and the place in the line
        // move on together for the next block.
        f.mttotal += p.montantpaye;
        ++suivant;
        derniere = ligne;
        ++position;
        break;
      }
      case 2100: {
        const int ligne = static_cast<int>(NombreChamp(g.champ.value(0))) - 1;
        const sheet::lignesaisie& l = ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)];
        // The detail completes the last act placed, so its line number has to lead to a line with
        // a slot at that place; a 0 there means the numbering does not hold.
        const int slot = position >= 1 ? l.prestfac[static_cast<std::size_t>(position - 1)] : 0;
        if (slot <= 0) NonReconstituable();
        sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(slot)];
        p.prestaCCAM = true;
        p.actedetail = Texte(g, 1);
        // Modifiers 1 to 4 are in fields 5 to 8 of the block.
        for (int m = 1; m <= 4; ++m)
          p.modCCAM.modAMO[static_cast<std::size_t>(m)] = sheet::Fixe(Texte(g, 4 + m), 1);
        p.associationCCAM = sheet::Fixe(Texte(g, 9), 1);
        p.remboursementexceptionnelCCAM = sheet::Fixe(Texte(g, 10), 1);
        break;
      }
      default:
        break;
    }
  }
}

namespace {

// The care sheet emptied around a copy (and after its errors).
void ViderFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, int cessions) {
  // Resets the form and puts its amounts back to nothing or zero. Without a form only the last two
  // steps are done.
  if (formsoin) {
    formsoin->InitialiserFeuilleSoins(true);
    formsoin->AfficherPrescripteur();
    caresheet::ModeleFormsoin& m = formsoin->modele();
    m.definirTexte(N(caresheet::formsoin::kMontantRegle), QString());
    m.definirLegende(N(caresheet::formsoin::kSoldeAPayer), QString());
    m.definirTexte(N(caresheet::formsoin::kTotalFeuille), caresheet::MontantLocal(Montant()));
  }
  Ceder(cessions);
  ctx.scrutation.scrutationvitale = false;
}

}  // namespace

// Prints a stored sheet again under its number. The blocks are rebuilt into the care sheet in
// memory, which is emptied before and after, so the sheet being entered is lost once the copy goes
// ahead.
void ImprimerCopieFSE(ContexteApplication& ctx, const PosteFeuille& poste, caresheet::ControleurFormsoin* formsoin,
                      qint64 code) {
  // Stays set for the whole copy. Both catches fall through to the end of the function, where it
  // is cleared.
  ctx.factures.copieencours = true;
  TravailFeuille t(ctx, poste, formsoin);
  const QString titreCopie = QStringLiteral("Copie d'une feuille de soins");
  bool imprime = false;
  try {
    QSqlQuery tete;
    QList<QByteArray> groupes;
    bool trouvee = false;
    // A number that is not positive or is over 32 bits is not looked up and is reported like a
    // sheet that was not stored.
    if (code > 0 && code <= INT32_MAX) {
      tete = ctx.bases->executer(QStringLiteral("SELECT * FROM stockage_DES WHERE SDES_CODE = ?"), {code});
      // Ordered by code because the rebuilding depends on the sequence: exoneration and CCAM
      // blocks belong to the act before them.
      QSqlQuery g = ctx.bases->executer(QStringLiteral("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_SIGNEE = 0 "
                                                       "AND SFSE_CODE_STOCK = ? ORDER BY SFSE_CODE"),
                                        {code});
      while (g.next()) groupes << g.value(0).toByteArray();
      trouvee = tete.next() && !groupes.isEmpty();
    }
    if (!trouvee) {
      ctx.dialogues.message(titreCopie, N("La feuille de soins N° %1 n'a pas été stockée ou n'est pas signée.").arg(code),
                            Dialogues::Icone::Exclamation);
    } else if (!poste.choisirImprimante || poste.choisirImprimante()) {
      // The care sheet is touched only from here on: a sheet not found or a cancelled printer
      // choice leaves it as it was.
      const QSqlRecord r = tete.record();
      auto champ = [&r](const char* nom) { return r.value(QString::fromLatin1(nom)).toString(); };
      t.nomimpression = champ("SDES_NOMPATIENT").trimmed();
      t.prenomimpression = champ("SDES_PRENOMPATIENT").trimmed();
      const bool dre = champ("SDES_TYPE_FACTURE").toInt() == 2;
      const QString genre = champ("SDES_TYPE_FACTURE");
      // The whole sheet empty first: another patient's complementary data never shows.
      ViderFeuille(ctx, formsoin, 0);
      // Filled with blanks over their present length, since these fields have a fixed width.
      for (QString* c : {&ctx.feuille.facfse.cc.domaine, &ctx.feuille.facfse.cc.hote,
                         &ctx.feuille.facfse.cc.identifiantassureAMC, &ctx.feuille.facfse.cc.Routage,
                         &ctx.feuille.facfse.cc.contrat, &ctx.feuille.facfse.cc.aiguillage})
        *c = sheet::Blancs(static_cast<int>(c->size()));
      // Patient: matched on the stored names, else no current patient.
      QString assure;
      // The insured's name is taken only if the patient's number still leads to the same name and
      // first name; otherwise no patient is current and the insured is left blank.
      ctx.idpatientcourant = 0;
      QSqlQuery p = ctx.bases->executer(QStringLiteral("select * from patient where identifiant = ?"),
                                        {r.value(QStringLiteral("SDES_NOPATIENT")).toLongLong()});
      if (p.next() && p.value(QStringLiteral("nom")).toString() == t.nomimpression.trimmed() &&
          p.value(QStringLiteral("prenom")).toString() == t.prenomimpression.trimmed()) {
        ctx.idpatientcourant = p.value(QStringLiteral("identifiant")).toInt();
        assure = p.value(QStringLiteral("nomassu")).toString().trimmed() + QLatin1Char(' ') +
                 p.value(QStringLiteral("prenomassu")).toString().trimmed();
      }
      if (formsoin) formsoin->modele().definirTexte(Indice(caresheet::formsoin::kTextesRecto, 2), assure);
      try {
        ReconstituerFeuilleStockee(t, groupes);
        ctx.feuille.facfse.nomprescrip = champ("SDES_NOM_PRESCRIPT").trimmed();
      } catch (const Erreur& e) {
        // Only the numbering error is reworded with the sheet's number; others go on as they are
        // to the outer catch.
        if (e.numero() != numeros::IndiceHorsLimites) throw;
        throw Erreur(numeros::IndiceHorsLimites,
                     N("La feuille de soins N° %1 ne peut pas être reconstituée : ses actes sont mal numérotés.").arg(code));
      }
      if (formsoin) formsoin->crochets().AfficherAdresseAssure();
      // Executer says the errors of the print itself and returns false, so the catches below serve
      // those that come up around it.
      imprime = Executer(t, [&] {
        const SectionsFSE sections(t);
        t.ChoisirSortie();
        t.VerifierPositions(t.sectionfse);
        t.MiseEnPageFeuille();
        const sheet::facture& f = ctx.feuille.facfse;
        // A copy is on plain paper: a bare "X" would have no printed box to give it a
        // meaning, so an FSE's copy says each item in words ("NATURE ASSURANCE : MALADIE",
        // ...), with the labels and column headings, as a DRE's does.
        t.ImprimerTexteHaut(34, QStringLiteral("Date Facture"));
        t.ImprimerTexteHaut(0, QStringLiteral("No SS Assure"));
        t.ImprimerTexteHaut(10, N("Nom et prénom du malade"));
        t.ImprimerTexteHaut(14, QStringLiteral("Régime/caisse"));
        t.ImprimerTexteColonne(0, QStringLiteral("Dates des actes"));
        t.ImprimerTexteColonne(1, N("Actes effectués"));
        t.ImprimerTexteColonne(2, N("Montants facturés"));
        if (dre) {
          t.ImprimerTexteHaut(40, N("Données remboursement complémentaire"));
          t.ImprimerTexte(40, QStringLiteral("CONTRAT : ") + f.cc.contrat);
          t.ImprimerTexte(41, QStringLiteral("DOMAINE : ") + f.cc.domaine);
          t.ImprimerTexte(42, QStringLiteral("HOTE    : ") + f.cc.hote);
          t.ImprimerTexte(43, QStringLiteral("ASSURE  : ") + f.cc.identifiantassureAMC);
          t.ImprimerTexte(44, QStringLiteral("ROUTAGE : ") + f.cc.Routage);
          t.ImprimerTexte(45, QStringLiteral("AIGUIL. : ") + f.cc.aiguillage);
        }
        ParcoursEnMots(t, t.parcourscopie, t.nomorientecopie, t.prenomorientecopie);
        t.ImprimerTexte(14, t.organismecopie);
        // Accident, maternity and exoneration as the stored invoice says them.
        const sheet::prestation_facturee& premier = f.prest[static_cast<std::size_t>(
            std::clamp<int>(ctx.feuille.saisiefse[0].prestfac[0], 0, sheet::DernierEmplacement))];
        const bool at = f.acctfse == u"O", mat = f.matfse == u"O";
        // An accident and maternity may both be printed. `simplified` closes the gaps left by an
        // empty number or key, so that the words stay in one even line.
        if (at || mat) {
          // In one line each, the number and date after the words.
          if (at)
            t.ImprimerTexte(16, (QStringLiteral("ACCIDENT DU TRAVAIL N° ") + f.noacc.trimmed() + QLatin1Char(' ') +
                                 f.cleacct.trimmed() + QStringLiteral(" DU ") + f.dateaccmat.trimmed())
                                    .simplified());
          if (mat) t.ImprimerTexte(22, (QStringLiteral("MATERNITE DU ") + f.dateaccmat.trimmed()).simplified());
        } else {
          t.ImprimerTexte(26, QStringLiteral("NATURE ASSURANCE : MALADIE"));
          if (f.accfse == u"O") {
            t.ImprimerTexte(19, QStringLiteral("EN RAPPORT AVEC UN ACCIDENT DU"));
            t.ImprimerTexte(20, f.dateaccmat);
          } else {
            t.ImprimerTexte(21, QStringLiteral("SANS RAPPORT AVEC UN ACCIDENT"));
          }
          const int c = premier.codjustif;
          // On plain paper one key is enough for every case: codes 0, 4 and 7 have words of their
          // own, any other counts as "AUTRE".
          t.ImprimerTexte(27, c == 0   ? QStringLiteral("EXONERATION TICKET MODERATEUR : NON")
                              : c == 4 ? QStringLiteral("EXO. TICKET MODERATEUR : OUI (ALD)")
                              : c == 7 ? QStringLiteral("EXO. TICKET MODERATEUR : OUI (PREVENTION)")
                                       : QStringLiteral("EXO. TICKET MODERATEUR : OUI (AUTRE)"));
        }
        if (champ("SDES_TPAMO") == u"O") t.ImprimerTexteADroite(24, QStringLiteral("TIERS PAYANT PART OBLIGATOIRE : X"));
        if (champ("SDES_TPCOMP") == u"O")
          t.ImprimerTexteADroite(25, QStringLiteral("TIERS PAYANT PART COMPLEMENTAIRE : X"));
        SituationEnMots(t);
        PraticienCopie(t, r.value(QStringLiteral("SDES_CODE_PRATICIEN")).toLongLong());

        const int n = NombreLignes(ctx, 200);
        const int pages = (n + t.lignesparfeuille - 1) / t.lignesparfeuille;
        t.listeappareils.clear();
        const QString titre =
            dre ? Lire(t.fichier, t.sectionrecto, QStringLiteral("libelledre"),
                       N("Duplicata Demande de remboursement électronique"))
                : Lire(t.fichier, t.sectionrecto, QStringLiteral("libellett"), N("Duplicata Feuille de soins électronique"));
        int page = 1, i = 0, rangee = 0;
        // Unlike the automatic print, each sheet repeats the date, the insured and the patient, so
        // that every page of a copy can be told apart from another's.
        while (LigneUtilisee(ctx, i) && i <= 200) {
          if (i > 0) FeuilleSuivante(t);
          // The prescriber's fields go to the printer only; the preview leaves them out.
          if (!t.apercu) {
            t.ImprimerDatePrescription(f.datpres);
            t.ImprimerIdPrescripteur(f.idprescripteur);
            t.ImprimerNomPrescripteur(f.nomprescrip);
          }
          // The number is known here, so the highest stored one is not looked up.
          ImprimerLibelles(t, titre, code, page, pages);
          t.ImprimerTexte(34, DateJJMMAAAA(f.datfse));
          t.ImprimerTexte(0, champ("SDES_NOSECU"));
          t.ImprimerTexte(10, t.nomimpression + QLatin1Char(' ') + t.prenomimpression);
          t.ImprimerTexte(2, TexteControle(formsoin, Indice(caresheet::formsoin::kTextesRecto, 2)));
          rangee = 0;
          while (LigneUtilisee(ctx, i) && rangee < t.lignesparfeuille) {
            // The first act of a line decides how the whole row is printed, as CCAM or not.
            const int premierSlot = ctx.feuille.saisiefse[static_cast<std::size_t>(i)].prestfac[0];
            if (f.prest[static_cast<std::size_t>(premierSlot)].prestaCCAM)
              t.ImprimerLigneActesCCAM(i, rangee, genre);
            else
              t.ImprimerLigneActes(i, rangee, genre);
            ++rangee;
            ++i;
          }
          t.ImprimerAppareils(t.listeappareils);
          ++page;
        }
        // ImprimerTotalFeuille reads the form's total, which was set to zero when the sheet was
        // emptied; the rebuilt total has to be put there first.
        if (formsoin)
          formsoin->modele().definirTexte(N(caresheet::formsoin::kTotalFeuille), caresheet::MontantLocal(f.mttotal));
        t.ImprimerTotalFeuille(rangee, t.lignesparfeuille);
        t.sortie->finDocument();
      });
      // Done whether the print succeeded or not, so the copied invoice does not stay in the sheet
      // as if it had been entered.
      ViderFeuille(ctx, formsoin, imprime ? 1000 : 0);
    }
  } catch (const Erreur& e) {
    // The output exists only if the job got as far as choosing it. The sheet is emptied before the
    // message, so nothing half rebuilt shows behind it.
    if (t.sortie) t.sortie->abandonner();
    ViderFeuille(ctx, formsoin, 0);
    ctx.dialogues.message(titreCopie, e.description(), Dialogues::Icone::Exclamation);
  } catch (const std::exception& e) {
    if (t.sortie) t.sortie->abandonner();
    ViderFeuille(ctx, formsoin, 0);
    ctx.dialogues.message(titreCopie, N("La copie de la feuille de soins N° %1 a échoué : %2")
                                          .arg(code)
                                          .arg(QString::fromLocal8Bit(e.what())),
                          Dialogues::Icone::Exclamation);
  }
  ctx.factures.copieencours = false;
}

}  // namespace velorand::printing
