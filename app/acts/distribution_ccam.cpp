/*
 * Reads a CCAM distribution file line by line, dispatching each record on its first seven
 * characters. An act record that passes the filters and is unknown to SRT adds a list entry, which
 * the regroupement and price records after it complete. The current act is kept between calls, so
 * one act's records may straddle two slices. A file has to be opened before slices are read; once
 * it is closed, for whatever cause, a further read answers Finie.
 */
#include "acts/distribution_ccam.h"
#include "common/fichiers.h"

#include "acts/lookups_srt.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/montant.h"
#include "common/texte_ansi.h"

#include <QFileInfo>

#include <climits>
#include <optional>

namespace velorand::acts {

namespace {

// The records are about a hundred characters; anything past this is not read.
constexpr qint64 kLongueurLigne = 4096;

// ASCII digits only. An empty text passes, so callers test emptiness themselves.
bool chiffres(const QString& texte) {
  for (QChar c : texte)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// "0012" and "34": 12,34; none when a part is not digits or both are empty.
std::optional<QString> prixEnregistrement(const QString& ligne) {
  const QString euros = ligne.mid(43, 4).trimmed(), centimes = ligne.mid(47, 2).trimmed();
  if ((euros.isEmpty() && centimes.isEmpty()) || !chiffres(euros) || !chiffres(centimes)) return std::nullopt;
  // A single centimes digit counts as tens: "0012" and "5" give 1200 + 50 = 1250 centimes. Empty
  // euros count as 0.
  const qint64 c = euros.toLongLong() * 100 + (centimes.isEmpty() ? 0 : centimes.leftJustified(2, u'0').toLongLong());
  return Montant::DepuisCentimes(c).texteEcran();
}

}  // namespace

LectureDistribution::LectureDistribution(ContexteApplication& ctx, const QString& filtreCode,
                                         const QString& filtreLibelle, SuiviDistribution suivi)
    : ctx_(ctx), code_(filtreCode.toUpper()), libelle_(filtreLibelle.toUpper()), suivi_(std::move(suivi)) {}

// Returns false so that a caller can return it directly. The cause is already text by the time the
// file, and with it its error state, is closed.
bool LectureDistribution::refuser(const QString& cause) {
  fichier_.close();
  // Both arguments go into one arg() call, so a "%2" inside the file name is not replaced.
  ctx_.dialogues.message(QStringLiteral("Velorand"),
                         QStringLiteral("Impossible de lire le fichier de distribution CCAM « %1 » : %2")
                             .arg(fichier_.fileName(), cause),
                         Dialogues::Icone::Exclamation);
  return false;
}

bool LectureDistribution::ouvrir(const QString& chemin) {
  fichier_.close();
  fichier_.setFileName(chemin);
  actes_.clear();
  progression_.clear();
  numero_ = lus_ = listes_ = 0;
  // Also makes a regroupementTrouve_ left from an earlier file harmless: it is reset when the next
  // act is listed.
  courant_ = -1;
  premierChange_ = 0;
  if (!QFileInfo(chemin).isFile()) return refuser(QStringLiteral("ce n'est pas un fichier lisible."));
  if (!fichier_.open(QIODevice::ReadOnly)) return refuser(TexteErreurFichier(fichier_));
  return true;
}

// Keeps the lowest index touched in the slice: with 3 acts listed, completing act 2 and then
// adding act 3 leaves 2.
void LectureDistribution::changer(int indice) {
  premierChange_ = std::min(premierChange_, indice);
  if (suivi_.acte) suivi_.acte(actes_, indice);
}

LectureDistribution::Etat LectureDistribution::lire(int lignes) {
  premierChange_ = static_cast<int>(actes_.size());
  if (!fichier_.isOpen()) return Etat::Finie;
  const QDate aujourdhui = QDate::currentDate();
  for (int n = 0; n < lignes; ++n) {
    if (fichier_.atEnd()) {
      fichier_.close();
      return Etat::Finie;
    }
    // Asked after the end-of-file test, so a file already read through is Finie, not Arretee.
    if (suivi_.arret && suivi_.arret()) {
      fichier_.close();
      return Etat::Arretee;
    }
    QByteArray octets = fichier_.readLine(kLongueurLigne);
    ++numero_;
    if (fichier_.error() == QFileDevice::NoError && !octets.endsWith('\n'))
      // The rest of an over-long line is skipped, a bounded piece at a time.
      while (!fichier_.atEnd() && fichier_.error() == QFileDevice::NoError && !fichier_.readLine(kLongueurLigne).endsWith('\n')) {
      }
    // Tested before parsing, so a line cut short by a read error is never taken for a record.
    if (fichier_.error() != QFileDevice::NoError) {
      refuser(QStringLiteral("ligne %1 : %2").arg(numero_).arg(TexteErreurFichier(fichier_)));
      return Etat::Erreur;
    }
    while (octets.endsWith('\n') || octets.endsWith('\r')) octets.chop(1);
    const QString ligne = depuisAnsi(octets);
    const QStringView genre = QStringView(ligne).left(7);
    if (genre == u"1010101") {
      ++lus_;
      const QString acte = ligne.mid(7, 7);
      progression_ = QStringLiteral("Au code %1 %2/%3 lignes").arg(acte).arg(listes_).arg(lus_);
      if (suivi_.progression) suivi_.progression(progression_);
      const QString texte = ligne.mid(20, 50);
      // Reset before the filters: the records following an act left out must not complete the
      // previously listed one.
      courant_ = -1;
      if (acte.startsWith(code_) && texte.toUpper().contains(libelle_) &&
          !CCAM_ActeExisteSRT(ctx_, aujourdhui, acte)) {
        actes_.append({acte, texte.trimmed(), {}, {}});
        ++listes_;
        courant_ = static_cast<int>(actes_.size()) - 1;
        regroupementTrouve_ = false;
        changer(courant_);
      }
    } else if (genre == u"2100101") {
      if (courant_ < 0 || regroupementTrouve_) continue;
      // toInt() accepts blanks and signs, hence the digit test beside the validity test.
      const QDate date(ligne.mid(7, 4).toInt(), ligne.mid(11, 2).toInt(), ligne.mid(13, 2).toInt());
      // A record without a valid date is skipped.
      if (!date.isValid() || !chiffres(ligne.mid(7, 8)) || date >= aujourdhui) continue;
      // A flag rather than a test on the text, which may be blank. Skipped records leave it false,
      // so a later one can still serve.
      regroupementTrouve_ = true;
      actes_[courant_].regroupement = ligne.mid(63, 3);
      changer(courant_);
    } else if (genre == u"3100101") {
      if (courant_ < 0 || !actes_[courant_].prix.isEmpty()) continue;
      const auto prix = prixEnregistrement(ligne);
      if (!prix) continue;
      actes_[courant_].prix = *prix;
      changer(courant_);
    }
  }
  // Without this test, a slice ending exactly on the last line would answer EnCours and cost the
  // caller one more call.
  if (fichier_.atEnd()) {
    fichier_.close();
    return Etat::Finie;
  }
  return Etat::EnCours;
}

// During the reading the callbacks see the reader's own list; `actes` stays empty until the end. A
// stop asked through suivi.arret returns true with a partial list.
bool DET_AfficherTotauxListe(ContexteApplication& ctx, const QString& chemin, const QString& filtreCode,
                             const QString& filtreLibelle, QList<ActeDistribution>& actes,
                             const SuiviDistribution& suivi) {
  LectureDistribution l(ctx, filtreCode, filtreLibelle, suivi);
  actes.clear();
  if (!l.ouvrir(chemin)) return false;
  LectureDistribution::Etat etat;
  do etat = l.lire(INT_MAX);
  while (etat == LectureDistribution::Etat::EnCours);
  actes = std::move(l.actes());
  return etat != LectureDistribution::Etat::Erreur;
}

}  // namespace velorand::acts
