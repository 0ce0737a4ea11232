#pragma once
// A desktop for tests: no window to list, and every page or document it is
// asked to open noted instead of opened.

#include "common/bureau.h"

#include <QList>
#include <QUrl>

namespace velorand::test {

class BureauNote : public Bureau {
 public:
  int ListeFenetres(QString&) override { return 0; }
  bool RamenerFenetre(const QString&, const QString&, int) override { return false; }
  bool FermerFenetre(const QString&) override { return false; }
  bool OuvrirUrl(const QUrl& url) override {
    urls << url;
    return true;
  }
  bool ProgrammePour(const QString&) override { return programme; }
  QList<QUrl> urls;
  bool programme = true;  // the desktop names a program for every type
};

}  // namespace velorand::test
