/*
 * Backs the about box with three independent services. The code word is recognised one character
 * at a time by a small buffer; a report line is searched for a path, which is then handed to the
 * desktop as a file or folder; and the mode switch rewrites a table of INI keys in the direction
 * given by the key encoursagrement. That switch stops at the first key it cannot write, so its
 * caller must look at the result before closing the program.
 */
#include "settings/a_propos.h"

#include "common/bureau.h"
#include "common/contexte.h"
#include "common/fichiers.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/saut_ligne.h"
#include "settings/rapport_poste.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace velorand::settings {

namespace {
const QString kMotCode = QStringLiteral("pivoline");
}

// The buffer must remain a beginning of the word. A character that breaks it is dropped with the
// rest and does not count as the first letter of a new try.
bool MotCode::taper(QChar c) {
  tampon_ += c;
  if (tampon_ != kMotCode.left(tampon_.size())) {
    tampon_.clear();
    return false;
  }
  if (tampon_.size() < kMotCode.size()) return false;
  tampon_.clear();
  return true;
}

QString LigneAgrement() { return QStringLiteral("[SYS] Numéro d'agrément : ") + QLatin1String(kNumeroAgrement); }

// The forms are tried from the most to the least specific, and the first found decides where the
// path starts. "Base : bd\x.mdb" has no drive, no network path and no " /", so the text after ": "
// is taken, and only because a backslash follows.
QString CheminDeLaLigne(const QString& ligne, const EspaceTravail& espace) {
  qsizetype debut = ligne.indexOf(QStringLiteral(":\\"));
  if (debut > 0) {
    // Steps back onto the drive letter, which is why the match must lie after position 0.
    --debut;
  } else if ((debut = ligne.indexOf(QStringLiteral("\\\\"))) < 0) {
    if ((debut = ligne.indexOf(QStringLiteral(" /"))) >= 0) {
      ++debut;
    } else {
      // A path the settings write relative to the program's folder ("bd\x.mdb").
      debut = ligne.indexOf(QStringLiteral(": "));
      if (debut < 0 || !ligne.mid(debut).contains(QLatin1Char('\\'))) return {};
      debut += 2;
    }
  }
  const QString chemin = ligne.mid(debut).trimmed();
  return chemin.startsWith(QLatin1Char('/')) ? chemin : espace.chemin(chemin);
}

void OuvrirCheminDeLaLigne(ContexteApplication& ctx, const QString& ligne) {
  const QString chemin = CheminDeLaLigne(ligne, ctx.espace);
  if (chemin.isEmpty() || !ctx.bureau) return;
  QString dossier, nom, extension;
  DecoupeChemin(chemin, dossier, nom, extension);
  QString cible;
  if (extension.compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0)
    cible = chemin;
  else if (!extension.isEmpty())
    cible = QFileInfo(dossier).isDir() ? dossier : QString();
  else
    cible = QFileInfo(chemin).isDir() ? chemin : QString();
  // The desktop's handler, never a command line: the path comes from settings files and bases.
  if (!cible.isEmpty()) ctx.bureau->OuvrirUrl(QUrl::fromLocalFile(cible));
}

// The direction comes from the file, not from memory: encoursagrement at 0 or absent means that
// development mode comes next. The user is told before any key is written.
bool BasculerModeTest(ContexteApplication& ctx) {
  const QString& ini = ctx.fichierinilocal;
  const bool versDeveloppement = LireEntier(ini, "general", "encoursagrement", 0) == 0;
  const QString mode = versDeveloppement ? QStringLiteral("Passage en mode développement")
                                         : QStringLiteral("Passage en mode utilisateur");
  ctx.dialogues.message(QStringLiteral("IloveVelorand"), Lignes({mode, QStringLiteral("Arrêt de Velorand")}),
                        Dialogues::Icone::Exclamation);
  const QString orvosv = ctx.espace.profil(QStringLiteral("orvosv32.ini"));
  for (const CleModeTest& c : ClesModeTest()) {
    const QString fichier = c.orvosv32 ? orvosv : ini;
    if (EcrireTexte(fichier, c.section, c.cle, QLatin1String(versDeveloppement ? c.developpement : c.utilisateur)))
      continue;
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Impossible d'écrire la clé [%1] %2 du fichier %3 : le changement de mode "
                                         "n'est pas terminé.")
                              .arg(QLatin1String(c.section), QLatin1String(c.cle), fichier),
                          Dialogues::Icone::Exclamation);
    // The keys written before this one keep their new values, and the event log gets no line.
    return false;
  }
  EcrireJournal(ctx, mode + QStringLiteral(" (Ctrl+F12 dans \"A propos de Velorand\")"));
  return true;
}

}  // namespace velorand::settings
