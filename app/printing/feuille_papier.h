#pragma once
// Paper care sheets: the positioned engine. Every value of a care sheet is
// placed at the position (x,y in twips) that a layout section of the general
// parameter file gives it, on pre-printed forms (the insured side and the
// acts side of the old sheet) or on plain paper (the whole sheet, and copies
// of stored sheets). A job owns its page state (TravailFeuille) and draws
// through a SortieFeuille: the printer, a PDF file, or the preview's pages.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::printing {

// A drawing surface in twips from the top-left corner of the printable page.
class SortieFeuille {
 public:
  virtual ~SortieFeuille() = default;
  virtual void orientation(int o) = 0;  // 1 portrait, 2 landscape
  // The font: a name (a trailing " gras" asks for bold) and a size in points.
  virtual void police(const QString& nom, double taille) = 0;
  virtual double largeur(const QString& texte) = 0;  // width in the current font
  // A text whose top-left corner is (x, y).
  virtual void texte(double x, double y, const QString& t) = 0;
  // The sheet is finished: on a printer, the end of its document (the next
  // output opens another one); in the preview, the end of its page.
  virtual void finDocument() = 0;
  // An error stops the job: the open document is dropped, never half printed.
  virtual void abandonner() = 0;
  // The job is over: a file it prints into is closed and put in place (an
  // Erreur when it cannot be).
  virtual void terminer() {}
};

struct TraceFeuille {
  double x = 0, y = 0;
  QString texte;
  QString police;
  double taille = 0;
};
struct DocumentFeuille {
  int orientation = 1;
  QList<TraceFeuille> traces;
};

// Output kept in memory, one document per sheet: the preview's pages, and tests.
// Widths come from `mesure` (none: 144 twips a character, 10 to the inch).
class SortieMemoire : public SortieFeuille {
 public:
  std::function<double(const QString& police, double taille, const QString& texte)> mesure;
  QList<DocumentFeuille> documents;  // the finished ones and the open one
  bool abandonne = false;

  void orientation(int o) override;
  void police(const QString& nom, double taille) override;
  double largeur(const QString& texte) override;
  void texte(double x, double y, const QString& t) override;
  void finDocument() override;
  void abandonner() override;

 private:
  DocumentFeuille& courant();
  bool ouvert_ = false;
  int orientation_ = 1;
  QString police_;
  double taille_ = 9;
};

// What a job asks of the windows: the printer choice, the printer output,
// the preview output (shown when the job ends), the common printer dialog
// of the insured side. Unset: no choice asked (the job goes on), no output.
struct PosteFeuille {
  std::function<bool()> choisirImprimante;
  std::function<SortieFeuille*()> imprimante;
  std::function<SortieFeuille*()> apercu;
  std::function<void()> dialogueImprimante;
};

// A position key's value: x and y in twips. `vide`: the key is present with
// an empty value (nothing is printed there).
struct PositionFeuille {
  double x = 0, y = 0;
  bool vide = false;
};

// The message of a position or layout that cannot be used: "Erreur N° 5, Le
// fichier 'velorand.ini' est corrompu", the key and section named.
constexpr int ErreurPositionFeuille = 5;

// One care-sheet print job: the page state, the layout sections and the
// primitives that place one value.
class TravailFeuille {
 public:
  // `formsoin`: the care-sheet form whose boxes the jobs read (none: empty boxes).
  TravailFeuille(ContexteApplication& ctx, const PosteFeuille& poste, caresheet::ControleurFormsoin* formsoin);

  ContexteApplication& ctx;
  caresheet::ControleurFormsoin* formsoin;

  // The general parameter file (path) and the layout sections in force.
  QString fichier;
  QString sectionrecto, sectionverso, sectionfse;

  // Page state.
  int orientationfeuille = 1;
  int margehautfeuille = 0, margegauchefeuille = 0;
  int lignesparfeuille = 2;
  int hauteurligne = 500;
  qint32 decalageALD = 0;
  bool messagefeuille = true;
  bool ligneALD = false;
  QString listeappareils;
  QString nomimpression, prenomimpression;
  // A copy's print-only values.
  QString parcourscopie, nomorientecopie, prenomorientecopie, organismecopie;

  // The output of the job: the preview when [impressions] apercu is 1 (read
  // at the start of the job), else the printer. Null when the poste has none.
  SortieFeuille* sortie = nullptr;
  bool apercu = false;
  // Chooses the output; the insured side always prints on the printer.
  void ChoisirSortie(bool toujoursImprimante = false);

  // Positions. A missing key reads "0,0" (the totals keys: absent).
  // A value without a comma or with a part that is not a number raises
  // ErreurPositionFeuille naming the key and section.
  std::optional<PositionFeuille> LirePosition(const QString& section, const QString& cle,
                                              bool absenteVide = false) const;
  // Checks every position key of the section before anything is printed.
  void VerifierPositions(const QString& section) const;

  // Sets (x, y) for field `cle` on act row `rangee`; false: nothing to print there.
  bool PositionnerChamp(const QString& cle, int rangee, double& x, double& y);
  // The field primitives (t2 to t9, c0 to c7, cd): nothing for a blank text.
  void ImprimerChamp(const QString& cle, const QString& texte, int rangee = 0);
  void ImprimerNomPatient(const QString& t) { ImprimerChamp(QStringLiteral("t2"), t); }
  void ImprimerPrenomPatient(const QString& t) { ImprimerChamp(QStringLiteral("t3"), t); }
  void ImprimerAppareils(const QString& t) { ImprimerChamp(QStringLiteral("t4"), t); }
  void ImprimerATNbJours(const QString& t) { ImprimerChamp(QStringLiteral("t5"), t); }
  void ImprimerATDateFin(const QString& t) { ImprimerChamp(QStringLiteral("t6"), t); }
  void ImprimerDatePrescription(const QString& t) { ImprimerChamp(QStringLiteral("t7"), t); }
  void ImprimerNomPrescripteur(const QString& t) { ImprimerChamp(QStringLiteral("t8"), t); }
  void ImprimerIdPrescripteur(const QString& t);
  void ImprimerDateActes(const QString& t, int rangee);
  void ImprimerCodesActes(const QString& t, int r) { ImprimerChamp(QStringLiteral("c1"), t, r); }
  void ImprimerMontantActes(const QString& t, int r) { ImprimerChamp(QStringLiteral("c2"), t, r); }
  void ImprimerMontantDeplacement(const QString& t, int r) { ImprimerChamp(QStringLiteral("c4"), t, r); }
  void ImprimerNombreKm(const QString& t, int rangee);
  void ImprimerMontantIK(const QString& t, int r) { ImprimerChamp(QStringLiteral("c6"), t, r); }
  void ImprimerTotalLigne(const QString& t, int rangee);
  void ImprimerDetailActes(const QString& t, int r) { ImprimerChamp(QStringLiteral("cd"), t, r); }
  // The sheet total (text of the form's c(5) after `totallib`) at totalval.
  void ImprimerTotalFeuille(int rangeeDerniere, int rangeeFixe);
  // mttotal in euros at totaleuro on the fixed row.
  void ImprimerTotalEuro(int rangeeDerniere, int rangeeFixe);

  // The text primitives on key "r" & n (or "c" & n) of sectionrecto.
  void ImprimerTexte(int n, const QString& t);
  void ImprimerTexteADroite(int n, const QString& t);
  void ImprimerTexteHaut(int n, const QString& t);
  void ImprimerTexteColonne(int n, const QString& t);
  void ImprimerCodeParcours(const QString& code, const QString& nom, const QString& prenom);
  // "X" or a text at a key of sectionrecto, margins added (s7..s15, labels).
  void ImprimerA(const QString& cle, const QString& t);
  // A text at a position of the layout (twips before the margins), margins added.
  void ImprimerPosition(double x, double y, const QString& t) { Ecrire(x + margegauchefeuille, y + margehautfeuille, t); }

  // The act lines.
  void ImprimerLigneActes(int ligne, int rangee, const QString& genre);
  void ImprimerLigneActesCCAM(int ligne, int rangee, const QString& genre);

  // The page set-up from sectionverso; a line count below 1 is refused.
  void MiseEnPageFeuille();
  void ImprimerEnteteFSE();

  // The text of one act line's acts, as ImprimerLigneActes prints it (tests).
  struct LigneActes {
    QString details, actes;
    QString montantActes, montantDeplacement, km, montantIK, total;
  };
  LigneActes CalculerLigneActes(int ligne, bool ccam);

 private:
  void Ecrire(double x, double y, const QString& t);
  void ImprimerLigne(int ligne, int rangee, const QString& genre, bool ccam);
  void ImprimerCle(const QString& cle, const QString& t, int decalageY, bool aDroite);
  const PosteFeuille& poste_;
};

// The margin of a layout: millimetres (point or comma) to whole twips.
int MargeTwips(const QString& texte);
// The act-line number formats: "##0.00", "##0" / "##0.0", the workstation's separator.
QString FormatMontant(double v);
QString FormatQuantite(double v);

// The jobs. Each ends or aborts every document it opened; an error is said
// in French (ctx.dialogues) and nothing more is printed.
// The acts side of the old sheet (nom, prenom: the beneficiary's).
void ImprimerFSE(ContexteApplication& ctx, const PosteFeuille& poste, caresheet::ControleurFormsoin* formsoin,
                 const QString& nom, const QString& prenom);
// The insured side of the old sheet, always on the printer.
void ParametrerImpression(ContexteApplication& ctx, const PosteFeuille& poste, caresheet::ControleurFormsoin* formsoin);
// The whole sheet on the plain-paper layout, with the sheet labels.
void ImprimerFeuilleSoinsAuto(ContexteApplication& ctx, const PosteFeuille& poste,
                              caresheet::ControleurFormsoin* formsoin, const QString& nom, const QString& prenom);
// The copy of stored invoice `code`; copieencours is lowered on every path.
void ImprimerCopieFSE(ContexteApplication& ctx, const PosteFeuille& poste, caresheet::ControleurFormsoin* formsoin,
                      qint64 code);

// The stored groups of a copy loaded into the working sheet (the copy's
// print-only values into `travail`): the acts, the complementary data, the
// accident or maternity, each act's exoneration code and the prescriber's
// identifier and dates (his name is kept in the header row only). Refused (Erreur) when the groups cannot
// be placed in the act slots and entry lines.
void ReconstituerFeuilleStockee(TravailFeuille& travail, const QList<QByteArray>& groupes);

}  // namespace velorand::printing
