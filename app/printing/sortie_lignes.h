#pragma once
// The line engine: one print job sends numbered text lines, page by page, to
// the printer, the preview or a text file. A job owns its whole state and
// lays its output out in memory; the windows (printing/fenetres) draw a
// finished job on the printer or show it in the preview, so no job waits
// inside itself and a second job never touches the first. A file job writes
// its lines into a temporary file renamed into place at TerminerSortie.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QSaveFile;

namespace velorand::printing {

enum class ModeImpression { Apercu = -1, Imprimante = 0, Fichier = 1 };

// One drawing on a printer page, in twips from the printable area's top-left
// corner: a text whose top-left corner is (x, y), or a line.
struct Trace {
  enum class Genre { Texte, Trait };
  Genre genre = Genre::Texte;
  int x = 0, y = 0, x2 = 0, y2 = 0;
  QString texte;
  quint32 couleur = 0;  // a line's colour, 0xBBGGRR as the settings hold it
};

struct PageImprimee {
  QList<Trace> traces;        // printer
  QMap<int, QString> lignes;  // preview: the text of each line, by line number
};

// What a printer job asks of the printer: the choice window, then the
// orientation chosen and the measures of the printer font, in twips.
struct Imprimante {
  std::function<bool()> choisir;                   // ChoisirImprimante: false when cancelled
  std::function<int()> orientation;                // 1 portrait, 2 landscape
  std::function<void(const QString&, int)> police; // name, size in points
  std::function<int()> hauteurX;                   // height of "X"
  std::function<int(const QString&)> largeur;      // width of a text
};

// A text of exactly `largeur` characters: left-aligned (blanks after) or
// right-aligned (blanks before), cut when longer (keeping its start, or its end).
QString CadrerAGauche(const QString& texte, int largeur);
QString CadrerADroite(const QString& texte, int largeur);
// The same, appended to `dest` without a temporary text.
void AjouterCadre(QString& dest, const QString& texte, int largeur, bool aDroite);
// The same as Windows-1252 bytes (the bytes versAnsi gives of the framed text).
void AjouterCadreAnsi(QByteArray& dest, const QString& texte, int largeur, bool aDroite);

// An integer key of [impressions] that counts lines: refused below 1 with a
// message naming the key and the file.
int LireNombreLignes(const QString& ini, const char* cle, long defaut);

class TravailImpression {
 public:
  TravailImpression(ModeImpression mode, const QString& fichierIni, Imprimante imprimante = {});
  TravailImpression(TravailImpression&&) noexcept;
  ~TravailImpression();

  ModeImpression ModeImpression_;
  QString FichierIniImpression;
  QString FichierSortie;
  QString police;  // [impressions] polimp of a printer job
  int MargeGauche = 0;
  int LigneCourante = 0;
  int LignesParPage = 50;
  int NumeroPage = 0;
  std::vector<int> LongueurColonne;
  // A grid's columns on paper (twips), each as wide as its widest text:
  // measured at the job's first printed row, emptied with LongueurColonne.
  std::vector<int> LargeurColonnePapier;

  // False when the job is to be abandoned: the printer choice cancelled, a
  // file job without a file name.
  bool PreparerSortie();
  void ImprimerEntete(const QString& titre, const QVariant& date);
  void ImprimerLigne(const QString& texte);
  // A file job's line written straight as Windows-1252 bytes: appended to
  // SortieAnsi(), then closed by TerminerLigneAnsi.
  QByteArray& SortieAnsi() { return sortie_; }
  void TerminerLigneAnsi();
  void NouvellePage();
  // A file job writes its file here (an error names the file; the file in
  // place, if any, stays whole).
  void TerminerSortie();

  // Printer mode: the height of "X", the width of a text (twips); places
  // a text or a line on the current page.
  int HauteurX() const;
  int Largeur(const QString& texte) const;
  void Placer(int x, int y, const QString& texte);
  void Tracer(int x1, int y1, int x2, int y2, quint32 couleur);
  // The printer's current Y: under the last line written.
  int YCourant() const { return LigneCourante * HauteurX(); }

  // What the job laid out.
  const QList<PageImprimee>& pages() const { return pages_; }
  bool termine() const { return termine_; }

 private:
  Imprimante imprimante_;
  QList<PageImprimee> pages_;
  // A file job's output: a temporary file beside FichierSortie, renamed into
  // place at TerminerSortie, discarded when the job stops before.
  std::unique_ptr<QSaveFile> fichier_;
  // Its bytes not yet handed to the file: lines go out a large block at a time.
  QByteArray sortie_;
  void EcrireSortie();
  void ErreurFichier();
  bool prete_ = false, termine_ = false;
  mutable int hauteurX_ = 0;
};

// The title line: the date "dd/mm/yyyy" and 8 blanks (18 blanks when the
// value is no date), the title on 70 characters, "     Page : " and the page.
QString LigneTitre(const QVariant& date, const QString& titre, int page, int largeurTitre = 70);
// The date of a value: a QDate, QDateTime or a "dd/mm/yyyy" text; invalid otherwise.
QDate DateDe(const QVariant& date);

}  // namespace velorand::printing
