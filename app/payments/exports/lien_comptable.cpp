/*
 * Turns a payment return into one record of the exchange file and appends such records to that
 * file. The values that vary come from EcritureRetour and the rest are fixed here, then the lb2035
 * functions lay out and write the line. A FichierEchange settles its path and state once, in the
 * constructor, and ajouter() does not look at that state, so callers test etat() for Pret first.
 */
#include "payments/exports/lien_comptable.h"

#include "common/espace.h"
#include "payments/lb2035/ecriture_lb2035.h"

#include <QDir>
#include <QFileInfo>

namespace velorand::payments::exports {

QString LigneEcritureRetour(const EcritureRetour& e) {
  lb2035::EcritureLb2035 l;
  l.date = e.date;
  l.journal = QStringLiteral("90");
  l.mode = QStringLiteral("9");
  l.montant = e.montant;
  l.pourcentage = QStringLiteral("0");
  l.libelle = e.libelle;
  l.piece = e.reference;
  l.rubrique = QStringLiteral("REG");
  l.compte = QStringLiteral("9000");
  l.tiers = e.payeur;
  l.zone14 = l.zone17 = QStringLiteral(" ");
  l.devise = e.euros ? QStringLiteral("2") : QStringLiteral("1");
  return lb2035::LigneLb2035(l, lb2035::GenreLigne::RetourRSP);
}

FichierEchange::FichierEchange(const EspaceTravail& espace, const QString& chenoemie) {
  if (chenoemie.trimmed().isEmpty()) return;
  chemin_ = lb2035::CheminLocal(espace, chenoemie.trimmed());
  // A missing file is accepted when its folder exists, so a first export can start it.
  const QFileInfo info(chemin_);
  etat_ = !info.exists() && !info.dir().exists() ? Etat::CheminInvalide : Etat::Pret;
}

void FichierEchange::ajouter(const QStringList& lignes) { lb2035::AjouterLignes(chemin_, lignes); }

// Splitting the absolute value keeps the sign when no integer digit is written: -50 gives "-.50",
// 5 gives ".05", 1550 gives "15.50" and 0 gives ".00".
QString MontantSansZeroDeTete(qint64 centimes) {
  const qint64 a = centimes < 0 ? -centimes : centimes;
  QString t = centimes < 0 ? QStringLiteral("-") : QString();
  if (a >= 100) t += QString::number(a / 100);
  return t + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace velorand::payments::exports
