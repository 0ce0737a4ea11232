#include "payments/lb2035/suppression_lb2035.h"
#include "common/fichiers.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "payments/lb2035/ecriture_lb2035.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace velorand::lb2035 {

namespace {

// Fields 6 and 7 (label and piece) of a line; the writer never leaves a
// quote inside a text, so a comma between quotes belongs to its field.
bool Champs(const QByteArray& ligne, QByteArray& libelle, QByteArray& piece) {
  int champ = 0;
  bool cite = false;
  QByteArray courant;
  for (char c : ligne) {
    if (c == '"') {
      cite = !cite;
      continue;
    }
    if (c == ',' && !cite) {
      if (champ == 5) libelle = courant;
      if (champ == 6) {
        piece = courant;
        return true;
      }
      ++champ;
      courant.clear();
      continue;
    }
    courant += c;
  }
  return false;
}

}  // namespace

bool LigneDeFacture(const QByteArray& ligne, qint64 numero) {
  QByteArray libelle, piece;
  if (!Champs(ligne, libelle, piece)) return false;
  if (piece == PieceFSE(numero).toLatin1()) return true;
  return libelle.endsWith(" / FSE" + QByteArray::number(numero));
}

void SupprimerFSELb2035(ContexteApplication& ctx, qint64 numero) {
  ComptaPraticien& compta = ctx.cartes.praticien.comptapraticien;
  const QString n = QString::number(numero);
  const QString entete = QStringLiteral("Suppression fse lb2035 : ");
  EcrireJournal(ctx, entete + n + QStringLiteral(" pour dossier : ") + compta.chelien + QStringLiteral(" ou ") +
                         compta.cherecettes);
  if (compta.chelien.isEmpty()) return;
  const QString recettes = ResoudreCheminRecettes(compta);
  EcrireJournal(ctx, entete + n + QStringLiteral(" pour dossier déterminé : ") + recettes);
  const QString chemin = recettes.isEmpty() ? QString() : CheminLocal(ctx.espace, recettes);
  if (chemin.isEmpty() || !QFileInfo::exists(chemin)) return;
  EcrireJournal(ctx, entete + n + QStringLiteral(" pour dossier trouvé : ") + chemin);

  QFile source(chemin);
  VerrouillerEchange(source, chemin, QIODevice::ReadOnly);
  if (source.size() == 0) {
    EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : longueur nulle : sortie"));
    return;
  }
  const QByteArray contenu = source.readAll();
  if (contenu.size() != source.size())
    throw ErreurLb2035(75, QStringLiteral("Le fichier d'échange %1 ne peut être lu : %2").arg(chemin, TexteErreurFichier(source)));

  const QString temporaire = QFileInfo(chemin).absolutePath() + QStringLiteral("/templb.lb");
  if (QFileInfo::exists(temporaire)) {
    EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : kill de templb : ") + temporaire);
    QFile::remove(temporaire);
  }
  QFile cible(temporaire);
  if (!cible.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw ErreurLb2035(75, QStringLiteral("Le fichier %1 ne peut être créé : %2").arg(temporaire, TexteErreurFichier(cible)));
  EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : open de templb : ") + temporaire + QStringLiteral(" OK"));

  QByteArray sortie;
  sortie.reserve(contenu.size());
  qsizetype debut = 0;
  while (debut < contenu.size()) {
    qsizetype fin = contenu.indexOf('\n', debut);
    const bool derniere = fin < 0;  // a last line without line feed is kept too
    if (derniere) fin = contenu.size();
    QByteArray ligne = contenu.mid(debut, fin - debut);
    ligne.replace('\r', QByteArray());
    if (!(derniere && ligne.isEmpty()) && !LigneDeFacture(ligne, numero)) sortie += ligne + "\r\n";
    debut = fin + 1;
  }
  const bool ecrit = cible.write(sortie) == sortie.size() && cible.flush() && ::fsync(cible.handle()) == 0;
  cible.close();
  if (!ecrit) {
    QFile::remove(temporaire);
    throw ErreurLb2035(75, QStringLiteral("Le fichier %1 ne peut être écrit.").arg(temporaire));
  }
  EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : fin traitement de templb : ") + temporaire +
                         QStringLiteral(" OK"));
  EcrireJournal(ctx, QStringLiteral("Suppression fse lb2035 : copie de : ") + temporaire + QStringLiteral(" vers ") +
                         chemin);
  // Renamed over (the file's group and mode kept), or copied into a file that
  // is a link to the accounting program's file or not this user's.
  RemplacerParTemporaire(source, chemin, temporaire, contenu, sortie);
  source.close();
  EcrireJournal(ctx, QStringLiteral("Fin Suppression fse lb2035 : ") + n);
}

}  // namespace velorand::lb2035
