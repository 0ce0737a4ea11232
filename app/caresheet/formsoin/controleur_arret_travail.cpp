// The work-stoppage boxes of panel "ARRÊT DE TRAVAIL": the number of days
// t(4) and the last day t(5), kept in facfse.atnbjours and atdatefin, which
// the invoice check reads and group 1220 carries.
#include "common/conversions.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/outils_texte.h"

#include <cmath>

namespace velorand::caresheet {

namespace {

const QString Jours = N(formsoin::kJoursArretTravail);
const QString Fin = N(formsoin::kFinArretTravail);

QString TexteDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

void ControleurFormsoin::brancherArretTravail() {
  modele_.brancher(Jours, Evenement::LostFocus, [this](const QString&) { t4_LostFocus(); });
  modele_.brancher(Fin, Evenement::LostFocus, [this](const QString&) { t5_LostFocus(); });
}

int ControleurFormsoin::ToucheArretTravail(const QString& nom, int touche) {
  facture& f = ctx_.feuille.facfse;
  const QString texte = modele_.c(nom).texte;
  if (nom == Jours) {
    // A count being retyped is no count until the box is left.
    if (!EstNumerique(texte)) f.atnbjours.clear();
    return touche;
  }
  const QDate date = LireDateSaisie(texte);
  if (!date.isValid() || (touche != u'+' && touche != u'-')) return touche;
  const QString nouvelle = TexteDate(date.addDays(touche == u'+' ? 1 : -1));
  modele_.definirTexte(Fin, nouvelle);
  f.atdatefin = nouvelle;
  return 0;
}

void ControleurFormsoin::t4_LostFocus() {
  facture& f = ctx_.feuille.facfse;
  const QString texte = modele_.c(Jours).texte;
  if (texte.trimmed().isEmpty()) {
    // The count erased: the sheet has no work stoppage any more.
    f.atnbjours.clear();
    f.atdatefin.clear();
    return;
  }
  if (!EstNumerique(texte)) {
    modele_.definirTexte(Fin, QString());
    return;
  }
  const QDate feuille = LireDateSaisie(modele_.existe(N(formsoin::kDateFeuille))
                                           ? modele_.c(N(formsoin::kDateFeuille)).texte
                                           : QString());
  const QDate debut = feuille.isValid() ? feuille : aujourdhui();
  const auto jours = static_cast<qint64>(std::floor(NZDouble(texte)));
  modele_.definirTexte(Fin, TexteDate(debut.addDays(jours - 1)));
  f.atdatefin = modele_.c(Fin).texte;
  f.atnbjours = texte.trimmed();
}

void ControleurFormsoin::t5_LostFocus() {
  const QDate fin = LireDateSaisie(modele_.c(Fin).texte);
  if (!fin.isValid()) return;
  const qint64 n = aujourdhui().daysTo(fin);
  if (n > 0 && n < 100 && modele_.c(Jours).texte.isEmpty())
    modele_.definirTexte(Jours, QLatin1Char(' ') + QString::number(n + 1));
  // A last day typed is kept with the count the box shows, or it would never
  // reach the invoice.
  facture& f = ctx_.feuille.facfse;
  const QString jours = modele_.c(Jours).texte.trimmed();
  if (EstNumerique(jours)) {
    f.atnbjours = jours;
    f.atdatefin = TexteDate(fin);
  }
}

}  // namespace velorand::caresheet
