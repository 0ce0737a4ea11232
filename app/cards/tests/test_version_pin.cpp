// The start-up PIN window names the program's own version, as the version
// menu entry and the About box do, and never a blank "v00.00.00".
#include "fenetres_test.h"

#include "cards/dialogs/fenetres_cps_qt.h"
#include "common/versions.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::cps;

namespace {

TEST(VersionPin, LaFenetreDuDemarrageMontreLaVersionDuProgramme) {
  cards::test::applicationFenetres();
  const VersionFichier v = VersionProgramme();
  ASSERT_NE(v, VersionFichier{});
  const QString attendue = QStringLiteral("v%1.%2.%3 - CdC 1.40.9")
                               .arg(v.majeur, 2, 10, QLatin1Char('0'))
                               .arg(v.mineur, 2, 10, QLatin1Char('0'))
                               .arg(v.build, 2, 10, QLatin1Char('0'));
  DialogueCodePin d(DialogueCodePin::Sorte::CPS, QString(), [](QString&) { return false; });
  QStringList textes;
  for (QLabel* l : d.findChildren<QLabel*>()) textes << l->text();
  EXPECT_TRUE(textes.contains(attendue)) << textes.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(textes.join(u' ').contains(QStringLiteral("v00.00.00")));
}

}  // namespace
