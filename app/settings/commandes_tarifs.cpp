/*
 * Guards and launches the tariff editor, which the caller supplies as a callback taking a mode
 * number. The regulated tariffs pass two gates in turn, a current situation and then two Yes/No
 * boxes, before the editor opens in mode 0; the personal tariffs pass neither and open in mode 1.
 * No answer is remembered, so the boxes come back at the next use.
 */
#include "settings/commandes_tarifs.h"

#include "common/contexte.h"

namespace velorand::settings {

bool DoubleAvertissementTables(Dialogues& d, bool avecPoints) {
  // The lines are joined by a line feed then a carriage return, as the boxes always were.
  const QString saut = QStringLiteral("\n\r");
  const QString point = avecPoints ? QStringLiteral(".") : QString();
  const QString premier = QStringList{QStringLiteral("ATTENTION !!!!"),
                                      QStringLiteral("Vous entrez dans une fonction de paramétrage de tables de "
                                                     "référence du logiciel"),
                                      QStringLiteral("La mise à jour de ces tables peut entrainer des incohérences, "
                                                     "voire des dysfonctionnements du logiciel") +
                                          point,
                                      QStringLiteral("ATTENTION !!!"),
                                      QStringLiteral("Contactez le service technique Velorand avant utilisation de "
                                                     "ces fonctions") +
                                          point}
                              .join(saut);
  // Any answer other than Oui ends here, so the second box is shown only after a first Yes.
  if (d.message(QStringLiteral("Velorand"), premier, Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) !=
      Dialogues::Oui)
    return false;
  const QString second = QStringList{QStringLiteral("ATTENTION !!!!"),
                                     QStringLiteral("Nous déclinons toute responsabilité en cas de mauvaise "
                                                    "utilisation de ce paramétrage"),
                                     QStringLiteral("Voulez-vous absolument continuer ?")}
                             .join(saut);
  return d.message(QStringLiteral("Velorand"), second, Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) ==
         Dialogues::Oui;
}

void CommandeTarifsSS(ContexteApplication& ctx, const std::function<void(int)>& ouvrir) {
  // Tested before the warnings, so that nobody is asked to confirm an editor that would not open.
  if (ctx.cartes.cps.situec == 0) return;
  if (!DoubleAvertissementTables(ctx.dialogues)) return;
  ouvrir(0);
}

void CommandeTarifsPersonnels(ContexteApplication&, const std::function<void(int)>& ouvrir,
                              const std::function<void()>& nouvelleFeuille) {
  // The new sheet comes only once ouvrir has returned. nouvelleFeuille may be empty; ouvrir is
  // called untested and must be set.
  ouvrir(1);
  if (nouvelleFeuille) nouvelleFeuille();
}

}  // namespace velorand::settings
