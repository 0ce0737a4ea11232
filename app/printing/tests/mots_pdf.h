/*
 * Runs the pdftotext program, which must be installed, and turns its output into a flat list of
 * words, each with its top-left corner and page.
 */
#pragma once
// The words of a printed PDF with their place and page, as pdftotext -bbox
// reads them back.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace velorand::printing::test {

struct Mot {
  QString texte;
  double x = 0, y = 0;
  int page = 0;  // from 1
};

inline QList<Mot> Mots(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  // Page tags and words are matched in document order, so counting the page tags met so far gives
  // each word's page.
  static const QRegularExpression balise(
      QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  QList<Mot> mots;
  int page = 0;
  for (auto it = balise.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0) == u"<page ") {
      ++page;
      continue;
    }
    QString texte = m.captured(3);
    // "&amp;" is replaced last: done first, "&amp;lt;" would end as "<" instead of "&lt;".
    texte.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    mots << Mot{texte, m.captured(1).toDouble(), m.captured(2).toDouble(), page};
  }
  return mots;
}

}  // namespace velorand::printing::test
