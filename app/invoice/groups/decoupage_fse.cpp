#include "invoice/groups/decoupage_fse.h"

#include "common/conversions.h"
#include "caresheet/parcours_actes.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "invoice/groups/sources_entete.h"
#include "invoice/groupes_fse.h"

#include <QList>

namespace velorand::invoice {

bool ExclusionParDate::operator()(const QString& date) {
  for (const auto& [connue, reponse] : reponses_)
    if (connue == date) return reponse;
  const bool reponse = exclusion_(date);
  reponses_.append({date, reponse});
  return reponse;
}

qint16 CodeT153ActeCourant(const sheet::EtatFeuille& feuille, int ligne, int rang,
                           const ExclusionParcoursFn& exclusion) {
  const sheet::lignesaisie& l = feuille.saisiefse.at(static_cast<std::size_t>(ligne));
  QString date = l.datesaisie;
  if (!exclusion(date)) return 0;
  const int k = l.prestfac.at(static_cast<std::size_t>(rang));
  return feuille.facfse.prest.at(static_cast<std::size_t>(k)).codeT153;
}

int CompterFSE(sheet::EtatFeuille& feuille, ContexteConstructeurs& c, const ExclusionParcoursFn& exclusion,
               Dialogues& dialogues, bool afficher) {
  sheet::facture& f = feuille.facfse;
  for (int i = 1; i <= NombreFSEMaximum; ++i) f.couvfse[static_cast<std::size_t>(i)] = sheet::couverturefse{};
  c.indexfse = 1;
  c.nbfse = 0;

  // Every distinct key, in the order met; one key per act, the same value
  // used to look it up and to store it.
  QList<sheet::couverturefse> cles;
  ExclusionParDate exclusionParDate(exclusion);
  const ExclusionParcoursFn parDate = [&exclusionParDate](const QString& date) { return exclusionParDate(date); };
  caresheet::ParcourirActes(feuille.saisiefse, f, [&](const caresheet::ActeParcouru& a) {
    c.lignefse = static_cast<qint16>(a.ligne);
    c.rangprestfse = static_cast<qint16>(a.rang);
    const sheet::couverturefse& ligne = feuille.saisiefse[static_cast<std::size_t>(a.ligne)].couvertureligne;
    const qint16 t153 = CodeT153ActeCourant(feuille, a.ligne, a.rang, parDate);
    int index = 0;
    while (index < cles.size() && !(cles[index].ald == ligne.ald && cles[index].codeT153 == t153 &&
                                    cles[index].situation == ligne.situation))
      ++index;
    if (index == cles.size()) cles.append(sheet::couverturefse{ligne.ald, ligne.situation, t153});
    c.indexfse = static_cast<qint16>(index + 1);
    return true;
  });

  if (cles.size() > NombreFSEMaximum) {
    c.indexfse = 1;
    dialogues.message(QStringLiteral("Velorand"),
                      QStringLiteral("Les actes de la feuille de soins relèvent de %1 couvertures différentes "
                                     "(ALD, situation d'exonération, parcours de soins) : ils demanderaient %1 FSE, "
                                     "%2 au plus sont possibles.\r\nRépartissez les actes sur plusieurs feuilles de "
                                     "soins.")
                          .arg(cles.size())
                          .arg(NombreFSEMaximum),
                      Dialogues::Icone::Exclamation);
    return -1;
  }
  for (int i = 0; i < cles.size(); ++i) f.couvfse[static_cast<std::size_t>(i + 1)] = cles[i];
  c.nbfse = static_cast<qint16>(cles.size());
  if (c.nbfse < 2) return c.nbfse;

  if (!LireDateSaisie(f.datpres).isValid()) f.datpres = feuille.saisiefse[0].datesaisie;
  if (afficher)
    dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Le nombre de fse à générer est :") +
                                                      QString::number(c.nbfse));
  return c.nbfse;
}

int CompterFSE(ContexteApplication& ctx, ServicesEntete& services, bool afficher, ExclusionParDate* exclusion) {
  if (exclusion)
    return CompterFSE(ctx.feuille, ctx.factures.constructeurs,
                      [exclusion](const QString& date) { return (*exclusion)(date); }, ctx.dialogues, afficher);
  return CompterFSE(ctx.feuille, ctx.factures.constructeurs,
                    [&services](const QString& date) { return services.ExclusionParcours(date); }, ctx.dialogues,
                    afficher);
}

}  // namespace velorand::invoice
