/*
 * Lays a list grid out as fixed-width text, for paging and for the text-file output. The text
 * flows one way: cells are cut or padded to a line, the lines that pass the marks are gathered
 * with the heading line first, and these are then split into pages or joined into a file. Column
 * widths come from the length of the heading texts, so changing a heading changes the layout of
 * its whole column. Paging and the file both rely on the heading being the first line of the list,
 * even when no data row is kept.
 */
#include "transmission/boites/impression_grille.h"

#include "common/erreur.h"
#include "common/fichiers.h"
#include "common/profil.h"
#include "common/texte_ansi.h"

#include <QDateTime>
#include <QFile>

namespace velorand::transmission::boites {

namespace {

// A text that is too long loses its left part when right-aligned and its right part otherwise:
// "12345" in 3 places gives "345" or "123".
QString Ajuster(const QString& texte, int largeur, bool adroite) {
  if (texte.size() > largeur) return adroite ? texte.right(largeur) : texte.left(largeur);
  return adroite ? texte.rightJustified(largeur, u' ') : texte.leftJustified(largeur, u' ');
}

QString Ligne(const Grille& g, const QStringList& cellules) {
  QString l;
  for (int c = 0; c < g.entetes.size(); ++c) {
    const int largeur = static_cast<int>(g.entetes[c].size());
    if (largeur == 0) continue;
    // value() gives an empty text when a row has fewer cells than there are headings, so a short
    // row still fills its columns with blanks.
    const QString texte = cellules.value(c);
    // The first column stays on the left whatever its flag says, and a flag list shorter than the
    // headings leaves the remaining columns on the left.
    const bool adroite = c > 0 && !texte.isEmpty() && static_cast<size_t>(c) < g.adroite.size() && g.adroite[static_cast<size_t>(c)];
    l += Ajuster(texte, largeur, adroite) + u' ';
  }
  return l;
}

}  // namespace

QStringList LignesGrille(const Grille& g, const std::optional<std::vector<bool>>& marques) {
  QStringList l{Ligne(g, g.entetes)};
  for (int r = 0; r < g.lignes.size(); ++r) {
    // A row beyond the end of the marks counts as not marked and is left out.
    if (marques && (static_cast<size_t>(r) >= marques->size() || !(*marques)[static_cast<size_t>(r)])) continue;
    l << Ligne(g, g.lignes[r]);
  }
  return l;
}

QString LigneTitre(const QVariant& date, const QString& titre, int page) {
  QDate d;
  if (date.metaType().id() == QMetaType::QDateTime) d = date.toDateTime().date();
  else if (date.metaType().id() == QMetaType::QDate) d = date.toDate();
  else d = QDate::fromString(date.toString().left(10), QStringLiteral("dd/MM/yyyy"));
  // Both forms are 18 characters wide (10 for the date plus 8 blanks, or 18 blanks), so the title
  // starts in the same place with or without a valid date.
  const QString debut = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) + QString(8, u' ') : QString(18, u' ');
  return debut + Ajuster(titre, 70, false) + QStringLiteral("     Page : ") + QString::number(page);
}

ReglagesImpression LireReglagesImpression(const QString& ini) {
  ReglagesImpression r;
  r.lignesApercu = static_cast<int>(LireEntier(ini, "impressions", "nbligne1", 50));
  r.lignesPortrait = static_cast<int>(LireEntier(ini, "impressions", "nblignep", 50));
  r.lignesPaysage = static_cast<int>(LireEntier(ini, "impressions", "nblignel", 40));
  r.police = LireTexte(ini, "impressions", "polimp", QStringLiteral("Lineprinter"));
  for (int i = 1; i <= 9; ++i) {
    const QByteArray cle = "entetel" + QByteArray::number(i);
    const QString t = LireTexte(ini, "impressions", cle.constData());
    // The first three header lines keep their place even when empty; later ones are added only
    // when they have text.
    if (i <= 3 || !t.isEmpty()) r.entetes << t;
  }
  r.lignesColonnes = LireEntier(ini, "impressions", "lignescolonnes", 0) == 1;
  r.lignesLignes = LireEntier(ini, "impressions", "ligneslignes", 0) == 1;
  return r;
}

QList<QStringList> Pages(const Grille& g, const QString& titre, const QVariant& date, const ReglagesImpression& r,
                         int lignesParPage, const std::optional<std::vector<bool>>& marques) {
  const QStringList lignes = LignesGrille(g, marques);
  // At least one data line per page, otherwise the loop below would never advance.
  const int parPage = std::max(1, lignesParPage);
  QList<QStringList> pages;
  int i = 1;
  do {
    QStringList p{LigneTitre(date, titre, static_cast<int>(pages.size()) + 1)};
    p << r.entetes << lignes.first();
    for (int n = 0; n < parPage && i < lignes.size(); ++n) p << lignes[i++];
    pages << p;
  } while (i < lignes.size());
  return pages;
}

bool EcrireFichierGrille(const QString& fichier, const Grille& g, const QString& titre, const QVariant& date,
                         const std::optional<std::vector<bool>>& marques) {
  if (fichier.isEmpty()) return true;
  QFile::remove(fichier);
  QByteArray contenu = versAnsi(LigneTitre(date, titre, 1)) + "\r\n";
  for (const QString& l : LignesGrille(g, marques)) contenu += versAnsi(l) + "\r\n";
  try {
    EcrireFichierPourAutres(fichier, contenu);
  } catch (const Erreur&) {
    return false;
  }
  return true;
}

}  // namespace velorand::transmission::boites
