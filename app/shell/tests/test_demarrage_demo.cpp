// The demo workspace goes straight to work: its first start asks the PIN and
// nothing else (the questions a practice answers are answered by the demo).
#include "programme_demo.h"

#include <QSqlQuery>

namespace {

using namespace velorand;

TEST(DemarrageDemo, SeulLeCodePorteurEstDemande) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  const std::string questions = p.questions();
  EXPECT_NE(questions.find("Sécurité CPS"), std::string::npos) << questions;
  for (const char* absent : {"caractéristiques de votre carte CPS", "Recopie des conventions", "Options praticien",
                             "Caisse Primaire", "=== Velorand"})
    EXPECT_EQ(questions.find(absent), std::string::npos) << absent << "\n" << questions;
  // The standard conventions are there for the card's speciality all the same.
  ASSERT_TRUE(p.ctx->bases);
  QSqlQuery q = p.ctx->bases->executer(QStringLiteral("select count(*) from mutuelles4 where specialite = 1"));
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toInt(), 0);
}

}  // namespace
