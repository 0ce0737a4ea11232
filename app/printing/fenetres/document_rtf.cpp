#include "printing/fenetres/document_rtf.h"

#include "records/documents/lecture_rtf.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <array>

namespace velorand::printing {

using documents::UniteRTF;

namespace {

// Borders of a cell, in twips: top, bottom, left, right; 0 none.
using Bordures = std::array<int, 4>;

struct Caracteres {
  int police = -1;   // \fN; -1: the default font
  int taille = 24;   // half-points
  bool gras = false, italique = false, souligne = false, barre = false;
  int couleur = 0;   // \cfN; 0: automatic
};

struct Alinea {
  Qt::Alignment alignement = Qt::AlignLeft;
  int gauche = 0, droite = 0, premiere = 0, avant = 0, apres = 0;  // twips
  bool dansTable = false;
};

struct Etat {
  Caracteres car;
  Alinea par;
};

struct Segment {
  QString texte;
  QTextCharFormat format;
};

struct Paragraphe {
  QTextBlockFormat format;
  QTextCharFormat fin;  // the characters at its end: the height of an empty paragraph
  QList<Segment> segments;
};

struct Cellule {
  QList<Paragraphe> paragraphes;
  int droite = 0;  // twips from the page's left margin
  Bordures bordures{};
  QColor fond;
};

struct Rangee {
  QList<Cellule> cellules;
  int gauche = 0, marge = 0;  // \trleft, \trgaph
  Qt::Alignment alignement = Qt::AlignLeft;
};

// What \trowd ... \cellx define for the rows that follow.
struct DefinitionRangee {
  QList<int> droites;
  QList<Bordures> bordures;
  QList<QColor> fonds;
  Bordures bordure{};  // of the cell being defined
  QColor fond;
  int cote = -1;       // the border being defined: 0-3 of a cell; -1 another one (paragraph, row)
  int gauche = 0, marge = 0;
  Qt::Alignment alignement = Qt::AlignLeft;
};

struct Bloc {
  Paragraphe paragraphe;
  QList<Rangee> rangees;  // not empty: a table
};

class Lecteur {
 public:

  void recevoir(const UniteRTF& u) {
    if (u.genre == UniteRTF::Genre::Ouverture) {
      pile_.append(pile_.last());
      return;
    }
    if (u.genre == UniteRTF::Genre::Fermeture) {
      if (pile_.size() > 1) pile_.removeLast();
      return;
    }
    if (u.destination == "fonttbl") return police(u);
    if (u.destination == "colortbl") return couleur(u);
    if (!u.destination.isEmpty()) return;
    if (u.genre == UniteRTF::Genre::Texte) return texte(u.texte);
    mot(u.mot, u.parametre, u.avecParametre);
  }

  PageRTF finir(QTextDocument& doc) {
    if (!cellule_.paragraphes.isEmpty() || !paragraphe_.segments.isEmpty()) {
      if (etat().par.dansTable) finirCellule();
      else finirParagraphe();
    }
    if (!rangee_.cellules.isEmpty()) finirRangee();
    finirTable();
    ecrire(doc);
    return page_;
  }

 private:
  Etat& etat() { return pile_.last(); }
  static qreal px(int twips) { return twips / 20.0 * kPixelsParPoint; }

  void police(const UniteRTF& u) {
    if (u.genre == UniteRTF::Genre::Mot && u.mot == "f") {
      policeLue_ = u.parametre;
      nomPolice_.clear();
    } else if (u.genre == UniteRTF::Genre::Texte) {
      for (const QChar c : u.texte) {
        if (c != u';') {
          nomPolice_ += c;
          continue;
        }
        polices_.insert(policeLue_, nomPolice_.trimmed());
        nomPolice_.clear();
      }
    }
  }

  void couleur(const UniteRTF& u) {
    if (u.genre == UniteRTF::Genre::Mot) {
      if (!couleurLue_.isValid()) couleurLue_ = QColor(0, 0, 0);
      const int v = std::clamp(u.parametre, 0, 255);
      if (u.mot == "red") couleurLue_.setRed(v);
      else if (u.mot == "green") couleurLue_.setGreen(v);
      else if (u.mot == "blue") couleurLue_.setBlue(v);
    } else if (u.genre == UniteRTF::Genre::Texte) {
      for (const QChar c : u.texte)
        if (c == u';') {
          couleurs_ << couleurLue_;  // invalid: the automatic colour
          couleurLue_ = QColor();
        }
    }
  }

  QTextCharFormat formatCaracteres() const {
    const Caracteres& c = pile_.last().car;
    QTextCharFormat f;
    const QString nom = polices_.value(c.police < 0 ? policeDefaut_ : c.police,
                                       polices_.value(policeDefaut_));
    if (!nom.isEmpty()) f.setFontFamilies({nom});
    f.setProperty(QTextFormat::FontPixelSize, qRound(c.taille / 2.0 * kPixelsParPoint));
    f.setFontWeight(c.gras ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italique);
    f.setFontUnderline(c.souligne);
    f.setFontStrikeOut(c.barre);
    if (c.couleur > 0 && c.couleur < couleurs_.size() && couleurs_.at(c.couleur).isValid())
      f.setForeground(couleurs_.at(c.couleur));
    return f;
  }

  void texte(const QString& t) {
    const QTextCharFormat f = formatCaracteres();
    if (!paragraphe_.segments.isEmpty() && paragraphe_.segments.last().format == f)
      paragraphe_.segments.last().texte += t;
    else
      paragraphe_.segments.append({t, f});
  }

  // The paragraph in progress, closed with the paragraph format in force.
  Paragraphe fermerParagraphe() {
    const Alinea& a = etat().par;
    Paragraphe p = std::move(paragraphe_);
    paragraphe_ = {};
    p.format.setAlignment(a.alignement);
    p.format.setLeftMargin(px(a.gauche));
    p.format.setRightMargin(px(a.droite));
    p.format.setTextIndent(px(a.premiere));
    p.format.setTopMargin(px(a.avant));
    p.format.setBottomMargin(px(a.apres));
    if (sautPage_) p.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    sautPage_ = false;
    p.fin = formatCaracteres();
    return p;
  }

  void finirParagraphe() {
    if (etat().par.dansTable) {
      cellule_.paragraphes << fermerParagraphe();
      return;
    }
    finirTable();  // a paragraph out of a table ends it
    blocs_.append({fermerParagraphe(), {}});
  }

  void finirCellule() {
    cellule_.paragraphes << fermerParagraphe();
    rangee_.cellules << std::move(cellule_);
    cellule_ = {};
  }

  void finirRangee() {
    if (!cellule_.paragraphes.isEmpty() || !paragraphe_.segments.isEmpty()) finirCellule();
    for (qsizetype i = 0; i < rangee_.cellules.size() && i < def_.droites.size(); ++i) {
      Cellule& c = rangee_.cellules[i];
      c.droite = def_.droites.at(i);
      c.bordures = def_.bordures.at(i);
      c.fond = def_.fonds.at(i);
    }
    rangee_.gauche = def_.gauche;
    rangee_.marge = def_.marge;
    rangee_.alignement = def_.alignement;
    table_ << std::move(rangee_);
    rangee_ = {};
  }

  void finirTable() {
    if (table_.isEmpty()) return;
    blocs_.append({{}, std::move(table_)});
    table_ = {};
  }

  void bordure(int largeur) {
    if (def_.cote < 0) return;
    def_.bordure[static_cast<std::size_t>(def_.cote)] = largeur;
  }

  void mot(const QByteArray& m, int p, bool avec) {
    Caracteres& c = etat().car;
    Alinea& a = etat().par;
    const bool actif = !avec || p != 0;  // \b, \b1 on; \b0 off
    if (m == "par") finirParagraphe();
    else if (m == "line") texte(QString(QChar::LineSeparator));
    else if (m == "tab") texte(QStringLiteral("\t"));
    else if (m == "page") {
      if (!paragraphe_.segments.isEmpty()) finirParagraphe();
      sautPage_ = true;
    } else if (m == "cell") finirCellule();
    else if (m == "row") finirRangee();
    else if (m == "plain") c = Caracteres{};
    else if (m == "pard") a = Alinea{};
    else if (m == "intbl") a.dansTable = true;
    else if (m == "b") c.gras = actif;
    else if (m == "i") c.italique = actif;
    else if (m == "ul") c.souligne = actif;
    else if (m == "ulnone") c.souligne = false;
    else if (m == "strike") c.barre = actif;
    else if (m == "f") c.police = p;
    else if (m == "fs") c.taille = p > 0 ? p : 24;
    else if (m == "cf") c.couleur = p;
    else if (m == "deff") policeDefaut_ = p;
    else if (m == "ql") a.alignement = Qt::AlignLeft;
    else if (m == "qc") a.alignement = Qt::AlignHCenter;
    else if (m == "qr") a.alignement = Qt::AlignRight;
    else if (m == "qj") a.alignement = Qt::AlignJustify;
    else if (m == "li") a.gauche = p;
    else if (m == "ri") a.droite = p;
    else if (m == "fi") a.premiere = p;
    else if (m == "sb") a.avant = p;
    else if (m == "sa") a.apres = p;
    else if (m == "trowd") def_ = DefinitionRangee{};
    else if (m == "trleft") def_.gauche = p;
    else if (m == "trgaph") def_.marge = p;
    else if (m == "trql") def_.alignement = Qt::AlignLeft;
    else if (m == "trqc") def_.alignement = Qt::AlignHCenter;
    else if (m == "trqr") def_.alignement = Qt::AlignRight;
    else if (m == "clbrdrt") def_.cote = 0;
    else if (m == "clbrdrb") def_.cote = 1;
    else if (m == "clbrdrl") def_.cote = 2;
    else if (m == "clbrdrr") def_.cote = 3;
    else if (m.startsWith("brdr") && m.size() > 4 && m != "brdrcf") {
      if (m == "brdrt" || m == "brdrb" || m == "brdrl" || m == "brdrr") def_.cote = -1;  // a paragraph's
      else if (m == "brdrnone") bordure(0);
      else if (m == "brdrw") bordure(std::max(p, 1));
      else if (def_.cote >= 0 && def_.bordure[static_cast<std::size_t>(def_.cote)] == 0) bordure(10);  // a style
    } else if (m == "box" || m.startsWith("trbrdr")) def_.cote = -1;
    else if (m == "clcbpat") def_.fond = p > 0 && p < couleurs_.size() ? couleurs_.at(p) : QColor();
    else if (m == "cellx") {
      def_.droites << p;
      def_.bordures << def_.bordure;
      def_.fonds << def_.fond;
      def_.bordure = {};
      def_.fond = QColor();
      def_.cote = -1;
    } else if (m == "paperw") page_.taille.setWidth(p / 20.0);
    else if (m == "paperh") page_.taille.setHeight(p / 20.0);
    else if (m == "margl") page_.marges.setLeft(p / 20.0);
    else if (m == "margr") page_.marges.setRight(p / 20.0);
    else if (m == "margt") page_.marges.setTop(p / 20.0);
    else if (m == "margb") page_.marges.setBottom(p / 20.0);
  }

  // `blocVide`: the cursor stands in an empty block to fill first; its
  // characters' format is left alone in a cell, where it is the cell's.
  static void ecrireParagraphe(QTextCursor& c, const Paragraphe& p, bool& blocVide, bool cellule = false) {
    if (blocVide) {
      c.setBlockFormat(p.format);
      if (!cellule) c.setBlockCharFormat(p.fin);
      blocVide = false;
    } else {
      c.insertBlock(p.format, p.fin);
    }
    for (const Segment& s : p.segments) c.insertText(s.texte, s.format);
    // Qt lays out no empty block beside a table: an empty paragraph keeps its line so.
    if (p.segments.isEmpty() && !cellule) c.insertText(QString(QChar::Nbsp), p.fin);
  }

  void ecrireTable(QTextCursor& c, const QList<Rangee>& rangees) {
    int colonnes = 0;
    const Rangee* modele = &rangees.first();
    for (const Rangee& r : rangees)
      if (r.cellules.size() > colonnes) {
        colonnes = static_cast<int>(r.cellules.size());
        modele = &r;
      }
    if (colonnes == 0) return;
    QList<QTextLength> largeurs;
    int gauche = modele->gauche;
    for (const Cellule& cel : modele->cellules) {
      largeurs << (cel.droite > gauche ? QTextLength(QTextLength::FixedLength, px(cel.droite - gauche))
                                        : QTextLength(QTextLength::VariableLength, 0));
      gauche = std::max(gauche, cel.droite);
    }
    QTextTableFormat f;
    f.setBorder(0);
    f.setBorderCollapse(true);
    f.setCellSpacing(0);
    f.setCellPadding(px(modele->marge));
    f.setMargin(0);
    f.setLeftMargin(modele->alignement == Qt::AlignLeft ? px(modele->gauche) : 0);
    f.setAlignment(modele->alignement);
    f.setColumnWidthConstraints(largeurs);
    QTextTable* t = c.insertTable(static_cast<int>(rangees.size()), colonnes, f);
    for (int r = 0; r < rangees.size(); ++r) {
      const QList<Cellule>& cellules = rangees.at(r).cellules;
      const int n = static_cast<int>(cellules.size());
      if (n > 0 && n < colonnes) t->mergeCells(r, n - 1, 1, colonnes - n + 1);
      for (int k = 0; k < n; ++k) {
        const Cellule& cel = cellules.at(k);
        QTextTableCell cellule = t->cellAt(r, k);
        QTextTableCellFormat cf = cellule.format().toTableCellFormat();
        const Bordures& b = cel.bordures;
        cf.setTopBorder(px(b[0]));
        cf.setBottomBorder(px(b[1]));
        cf.setLeftBorder(px(b[2]));
        cf.setRightBorder(px(b[3]));
        cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cf.setBorderBrush(QColor(Qt::black));
        if (cel.fond.isValid()) cf.setBackground(cel.fond);
        // The first paragraph's characters are the cell's: the height of an empty cell.
        if (!cel.paragraphes.isEmpty()) cf.merge(cel.paragraphes.first().fin);
        cellule.setFormat(cf);
        QTextCursor cc = cellule.firstCursorPosition();
        bool vide = true;
        for (const Paragraphe& p : cel.paragraphes) ecrireParagraphe(cc, p, vide, true);
      }
    }
    c.movePosition(QTextCursor::End);
  }

  void ecrire(QTextDocument& doc) {
    doc.clear();
    doc.setDocumentMargin(0);
    QFont defaut(polices_.value(policeDefaut_));
    defaut.setPixelSize(qRound(12 * kPixelsParPoint));
    doc.setDefaultFont(defaut);
    QTextCursor c(&doc);
    bool blocVide = true;
    for (const Bloc& b : blocs_) {
      if (b.rangees.isEmpty()) {
        ecrireParagraphe(c, b.paragraphe, blocVide);
      } else {
        ecrireTable(c, b.rangees);
        blocVide = true;  // the block Qt keeps after a table
      }
    }
  }

  QList<Etat> pile_{Etat{}};
  QHash<int, QString> polices_;
  int policeDefaut_ = 0, policeLue_ = 0;
  QString nomPolice_;
  QList<QColor> couleurs_;
  QColor couleurLue_;
  Paragraphe paragraphe_;
  Cellule cellule_;
  Rangee rangee_;
  QList<Rangee> table_;
  DefinitionRangee def_;
  QList<Bloc> blocs_;
  bool sautPage_ = false;
  PageRTF page_;
};

}  // namespace

PageRTF LireDocumentRTF(const QByteArray& rtf, QTextDocument& document) {
  Lecteur l;
  documents::ParcourirRTF(rtf, [&l](const UniteRTF& u) { l.recevoir(u); });
  return l.finir(document);
}

}  // namespace velorand::printing
