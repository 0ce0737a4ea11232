#include "acts/distribution_ccam.h"

#include "acts/lookups_srt.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/montant.h"
#include "common/texte_ansi.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace velorand::actes {

namespace {

bool chiffres(const QString& texte) {
  for (QChar c : texte)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// "0012" and "34": 12,34; none when a part is not digits or both are empty.
std::optional<QString> prixEnregistrement(const QString& ligne) {
  const QString euros = ligne.mid(43, 4).trimmed(), centimes = ligne.mid(47, 2).trimmed();
  if ((euros.isEmpty() && centimes.isEmpty()) || !chiffres(euros) || !chiffres(centimes)) return std::nullopt;
  const qint64 c = euros.toLongLong() * 100 + (centimes.isEmpty() ? 0 : centimes.leftJustified(2, u'0').toLongLong());
  return Montant::DepuisCentimes(c).texteEcran();
}

}  // namespace

bool DET_AfficherTotauxListe(ContexteApplication& ctx, const QString& chemin, const QString& filtreCode,
                             const QString& filtreLibelle, QList<ActeDistribution>& actes,
                             const SuiviDistribution& suivi) {
  const QString code = filtreCode.toUpper(), libelle = filtreLibelle.toUpper();
  actes.clear();
  QFile fichier(chemin);
  auto refuser = [&](const QString& cause) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Impossible de lire le fichier de distribution CCAM « %1 » : %2")
                              .arg(chemin, cause),
                          Dialogues::Icone::Exclamation);
    return false;
  };
  if (!QFileInfo(chemin).isFile()) return refuser(QStringLiteral("ce n'est pas un fichier lisible."));
  if (!fichier.open(QIODevice::ReadOnly)) return refuser(fichier.errorString());
  const QDate aujourdhui = QDate::currentDate();
  int lus = 0, listes = 0;
  int courant = -1;  // the listed act the next records belong to
  bool regroupementTrouve = false;
  while (!fichier.atEnd()) {
    if (suivi.arret && suivi.arret()) break;
    QByteArray octets = fichier.readLine();
    if (fichier.error() != QFileDevice::NoError) return refuser(fichier.errorString());
    while (octets.endsWith('\n') || octets.endsWith('\r')) octets.chop(1);
    const QString ligne = depuisAnsi(octets);
    const QStringView genre = QStringView(ligne).left(7);
    if (genre == u"1010101") {
      ++lus;
      const QString acte = ligne.mid(7, 7);
      if (suivi.progression)
        suivi.progression(QStringLiteral("Au code %1 %2/%3 lignes").arg(acte).arg(listes).arg(lus));
      const QString texte = ligne.mid(20, 50);
      courant = -1;
      if (acte.startsWith(code) && texte.toUpper().contains(libelle) &&
          !CCAM_ActeExisteSRT(ctx, aujourdhui, acte)) {
        actes.append({acte, texte.trimmed(), {}, {}});
        ++listes;
        courant = static_cast<int>(actes.size()) - 1;
        regroupementTrouve = false;
        if (suivi.acte) suivi.acte(actes, courant);
      }
    } else if (genre == u"2100101") {
      if (courant < 0 || regroupementTrouve) continue;
      const QDate date(ligne.mid(7, 4).toInt(), ligne.mid(11, 2).toInt(), ligne.mid(13, 2).toInt());
      // A record without a valid date is skipped.
      if (!date.isValid() || !chiffres(ligne.mid(7, 8)) || date >= aujourdhui) continue;
      regroupementTrouve = true;
      actes[courant].regroupement = ligne.mid(63, 3);
      if (suivi.acte) suivi.acte(actes, courant);
    } else if (genre == u"3100101") {
      if (courant < 0 || !actes[courant].prix.isEmpty()) continue;
      const auto prix = prixEnregistrement(ligne);
      if (!prix) continue;
      actes[courant].prix = *prix;
      if (suivi.acte) suivi.acte(actes, courant);
    }
  }
  return true;
}

}  // namespace velorand::actes
