#pragma once
// What the beneficiary choice's tests share: input boxes answered from a
// script, and a context over a real SQLite base with the workstation's CMU
// contracts and a sheet dated 15 June 2026.

#include "beneficiaries/controleur_choixbenvit.h"
#include "common/contexte.h"
#include "data/tests/bases_test.h"

#include <QDir>

#include <deque>

namespace velorand::beneficiaries::test {

class QuestionsScriptees : public QuestionsChoixBenvit {
 public:
  std::optional<QString> saisie(const QString& titre, const QString& invite, const QString& defaut) override {
    posees << titre + u'|' + invite + u'|' + defaut;
    if (reponses.empty()) return std::nullopt;
    const std::optional<QString> r = reponses.front();
    reponses.pop_front();
    return r;
  }
  std::deque<std::optional<QString>> reponses;
  QStringList posees;
};

inline void PreparerContexte(ContexteApplication& ctx, const std::string& racine) {
  data::test::application();
  QDir().mkpath(ctx.espace.windows());
  ctx.fichierinilocal = ctx.espace.windows() + QStringLiteral("/vlsoin.ini");
  ctx.bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(racine));
  ctx.feuille.facfse.datfse = QDate(2026, 6, 15);
  ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/06/2026");  // line 0 dated, as the form dates it
  ctx.complementaires.numcontratcmu = QStringLiteral("99999997");
  ctx.complementaires.numcontratcmubis = QStringLiteral("88888888");
  ctx.complementaires.numcontratcmuter = QStringLiteral("55555551");
  // A general practitioner: the conventions searched are those of speciality 1.
  SSVbloc situation;
  situation.champ = QList<QByteArray>(21);
  situation.champ[13] = "01";
  ctx.cartes.cps.situcps[1] = situation;
  ctx.cartes.cps.situec = 1;
}

}  // namespace velorand::beneficiaries::test
