/*
 * Walks RTF bytes once from left to right and turns them into units: group openings and closings,
 * control words, and decoded text, each tagged with the destination of its group. ParcourirRTF
 * hands the units to a callback as they come; TexteDepuisRTF uses it to keep the body text alone.
 * Plain bytes wait in a buffer to be decoded together, so the buffer must be emptied before
 * another unit goes out or the group changes. A stack of groups holds what nested groups inherit
 * and gives it up at the closing brace.
 */
#include "records/documents/lecture_rtf.h"

#include "common/texte_ansi.h"

#include <QList>

#include <cctype>

namespace velorand::documents {

namespace {

bool Destination(const QByteArray& mot) {
  // Groups opened by these words are left out of the plain text, page headers and footnotes
  // included. The match is exact and case-sensitive.
  static const QList<QByteArray> destinations = {
      "fonttbl", "colortbl", "stylesheet", "info",      "pict",      "header",   "headerl",  "headerr",
      "headerf", "footer",   "footerl",    "footerr",   "footerf",   "object",   "listtable", "listoverridetable",
      "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl",
      "filetbl", "revtbl",   "pgdsctbl",   "mmathPr",   "fldinst",   "footnote", "annotation", "bkmkstart",
      "bkmkend", "nonshppict", "shp"};
  return destinations.contains(mot);
}

// Control words that stand for one character.
QString Caractere(const QByteArray& mot) {
  if (mot == "emdash") return QString(QChar(0x2014));
  if (mot == "endash") return QString(QChar(0x2013));
  if (mot == "bullet") return QString(QChar(0x2022));
  if (mot == "lquote") return QString(QChar(0x2018));
  if (mot == "rquote") return QString(QChar(0x2019));
  if (mot == "ldblquote") return QString(QChar(0x201C));
  if (mot == "rdblquote") return QString(QChar(0x201D));
  // Empty tells controle() to report the word as an ordinary one.
  return {};
}

class Parcours {
 public:
  // Both arguments are kept by reference and must outlive lire().
  Parcours(const QByteArray& rtf, const std::function<void(const UniteRTF&)>& recevoir)
      : o_(rtf), recevoir_(recevoir) {}

  void lire() {
    const qsizetype n = o_.size();
    for (i_ = 0; i_ < n; ++i_) {
      const char c = o_.at(i_);
      if (c == '{') {
        vider();
        aSauter_ = 0;
        pile_.append(pile_.last());
        pile_.last().debut = true;
        emettre(UniteRTF::Genre::Ouverture);
      } else if (c == '}') {
        vider();
        aSauter_ = 0;
        // Sent before the group is removed, so the closing carries that group's own destination.
        emettre(UniteRTF::Genre::Fermeture);
        // The base group is never removed: a surplus closing brace leaves last() valid.
        if (pile_.size() > 1) pile_.removeLast();
      } else if (c == '\r' || c == '\n') {
        // Line breaks of the file are not the text's.
      } else if (c == '\t') {
        mot("tab", 0, false);
      } else if (c == '\\') {
        controle();
      } else {
        octet(c);
      }
    }
    vider();
  }

 private:
  struct Groupe {
    int uc = 1;  // the stand-ins of a \uN
    QByteArray destination;
    bool debut = false;  // nothing read yet in the group but its "{"
  };

  void controle() {
    const qsizetype n = o_.size();
    if (i_ + 1 >= n) return;
    const char s = o_.at(++i_);
    if (s == '\\' || s == '{' || s == '}') {
      octet(s);
    } else if (s == '\'') {
      bool ok = false;
      const int v = o_.mid(i_ + 1, 2).toInt(&ok, 16);
      i_ += 2;
      if (ok) octet(static_cast<char>(v));
    } else if (s == '*') {
      // Marks the group at once, so its text is kept out even if the word that follows is unknown.
      vider();
      pile_.last().destination = "*";
    } else if (s == '~') {
      texte(QString(QChar(0x00A0)));
    } else if (s == '_') {
      texte(QStringLiteral("-"));
    } else if (s == '\r' || s == '\n') {
      mot("par", 0, false);
    } else if (std::isalpha(static_cast<unsigned char>(s))) {
      QByteArray m(1, s);
      while (i_ + 1 < n && std::isalpha(static_cast<unsigned char>(o_.at(i_ + 1)))) m.append(o_.at(++i_));
      QByteArray nombre;
      if (i_ + 1 < n && (o_.at(i_ + 1) == '-' || std::isdigit(static_cast<unsigned char>(o_.at(i_ + 1)))))
        nombre.append(o_.at(++i_));
      while (i_ + 1 < n && std::isdigit(static_cast<unsigned char>(o_.at(i_ + 1)))) nombre.append(o_.at(++i_));
      if (i_ + 1 < n && o_.at(i_ + 1) == ' ') ++i_;  // the delimiter belongs to the word
      bool avec = false;
      const int p = nombre.toInt(&avec);
      if (m == "bin") {
        vider();
        // i_ stands on the last byte consumed; in \bin3 abc it moves from the blank to c, and the
        // loop's own step goes on from there.
        i_ += avec && p > 0 ? p : 0;  // binary data: never text
      } else if (m == "uc") {
        pile_.last().uc = p;
      } else if (m == "u") {
        texte(QString(QChar(static_cast<char16_t>(p < 0 ? p + 65536 : p))));
        aSauter_ = pile_.last().uc;
      } else if (const QString car = Caractere(m); !car.isEmpty()) {
        texte(car);
      } else {
        mot(m, p, avec);
      }
    }
    // \- (optional hyphen), \: and other symbols print nothing.
  }

  void octet(char c) {
    pile_.last().debut = false;
    if (aSauter_ > 0) {
      --aSauter_;
      return;
    }
    octets_.append(c);
  }
  void texte(const QString& t) {
    vider();
    pile_.last().debut = false;
    UniteRTF u = unite(UniteRTF::Genre::Texte);
    u.texte = t;
    recevoir_(u);
  }
  void mot(const QByteArray& m, int p, bool avec) {
    vider();
    aSauter_ = 0;
    // {\*\generator gives the destination generator, and {\*\xyz gives *xyz. The word's own unit
    // already carries the new destination.
    Groupe& g = pile_.last();
    // A destination word opens its group, or follows \* there.
    if ((g.debut || g.destination == "*") && Destination(m)) g.destination = m;
    else if (g.destination == "*" && g.debut) g.destination = "*" + m;
    g.debut = false;
    UniteRTF u = unite(UniteRTF::Genre::Mot);
    u.mot = m;
    u.parametre = p;
    u.avecParametre = avec;
    recevoir_(u);
  }
  void vider() {
    // Nothing waiting means no unit, so callers may call this freely.
    if (octets_.isEmpty()) return;
    UniteRTF u = unite(UniteRTF::Genre::Texte);
    u.texte = depuisAnsi(octets_);
    octets_.clear();
    recevoir_(u);
  }
  void emettre(UniteRTF::Genre genre) { recevoir_(unite(genre)); }
  UniteRTF unite(UniteRTF::Genre genre) const {
    UniteRTF u;
    u.genre = genre;
    u.destination = pile_.last().destination;
    return u;
  }

  const QByteArray& o_;
  const std::function<void(const UniteRTF&)>& recevoir_;
  // Starts with one base group, for bytes outside any brace.
  QList<Groupe> pile_{Groupe{}};
  QByteArray octets_;  // plain bytes not yet decoded, in Windows-1252
  int aSauter_ = 0;    // stand-ins of the last \uN still to skip
  qsizetype i_ = 0;
};

}  // namespace

void ParcourirRTF(const QByteArray& rtf, const std::function<void(const UniteRTF&)>& recevoir) {
  Parcours(rtf, recevoir).lire();
}

QString TexteDepuisRTF(const QByteArray& rtf) {
  QString texte;
  ParcourirRTF(rtf, [&](const UniteRTF& u) {
    // A destination, whatever its name, excludes the unit; \cell and other words not tested below
    // add nothing.
    if (!u.destination.isEmpty()) return;
    if (u.genre == UniteRTF::Genre::Texte) {
      texte += u.texte;
    } else if (u.genre == UniteRTF::Genre::Mot) {
      if (u.mot == "par" || u.mot == "line" || u.mot == "sect" || u.mot == "page") texte += u'\n';
      else if (u.mot == "tab") texte += u'\t';
    }
  });
  return texte;
}

}  // namespace velorand::documents
