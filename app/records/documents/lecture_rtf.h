#pragma once
// Reading an RTF document as a stream of units: groups, control words and
// decoded text. Text is Windows-1252 in RTF (bytes and \'hh escapes) or
// Unicode (\uN with its stand-ins, skipped here); each unit says which
// destination holds it, so a reader keeps the document's text apart from
// the font table, the style sheet, pictures and the like.

#include <QByteArray>
#include <QString>

#include <functional>

namespace velorand::documents {

struct UniteRTF {
  enum class Genre { Ouverture, Fermeture, Mot, Texte };
  Genre genre = Genre::Texte;
  QByteArray mot;          // Mot: the control word without its "\"
  int parametre = 0;       // Mot: its number
  bool avecParametre = false;
  QString texte;           // Texte: decoded characters
  // The destination that holds the unit ("fonttbl", "colortbl", "*" for an
  // ignorable one...); empty: the document's own text.
  QByteArray destination;
};

// Calls `recevoir` for each unit of `rtf`, in order. Symbols come as text
// (\\, \{, \}, \~ as a no-break space, \_ as "-", \emdash, \lquote...) or as
// words (\tab, \par for a "\" before a line break); \-, \*, \uc, \bin and
// the line breaks of the file itself are taken care of here.
void ParcourirRTF(const QByteArray& rtf, const std::function<void(const UniteRTF&)>& recevoir);

// The text of an RTF document as a reader sees it, for printing without a
// word processor: paragraphs and line breaks as "\n", tabs kept, escaped
// characters (\\, \{, \}, \'hh in Windows-1252, \uN) decoded; font, colour
// and style tables, pictures and other destinations left out.
QString TexteDepuisRTF(const QByteArray& rtf);

}  // namespace velorand::documents
