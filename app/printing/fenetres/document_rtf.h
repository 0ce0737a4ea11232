#pragma once
// An RTF document laid out in a QTextDocument, as a rich-text box shows and
// prints it: fonts and sizes, bold, italic, underline, colours, paragraph
// alignment, indents and spacing, tables (cell widths, borders, shading,
// several paragraphs to a cell), line and page breaks, and the page's size
// and margins. What a word processor adds beyond that (styles, lists,
// pictures, fields' codes) is left out; the text of a field's result stays.

#include <QMarginsF>
#include <QSizeF>

class QByteArray;
class QTextDocument;

namespace velorand::printing {

// The page an RTF document asks for, in points.
struct PageRTF {
  QSizeF taille;  // empty: not given, the printer's paper
  QMarginsF marges{90, 72, 90, 72};  // RTF's defaults: 1.25 in left and right, 1 in top and bottom
};

// The document's own unit, fonts included (pixel sizes): pixels to the point.
// It is laid out on no device, so that no screen's resolution enters it;
// printing scales it to the printer (recu_qt.h).
inline constexpr qreal kPixelsParPoint = 4.0;

// Replaces the content of `document` with `rtf`.
PageRTF LireDocumentRTF(const QByteArray& rtf, QTextDocument& document);

}  // namespace velorand::printing
