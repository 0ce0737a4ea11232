#include "printing/grille.h"

#include "common/profil.h"

#include <QDir>

#include <algorithm>

namespace velorand::printing {

namespace {

int Coefficient(const TravailImpression& t) {
  return static_cast<int>(LireEntier(t.FichierIniImpression, "impressions", "coefficient", 1));
}

// W(j); a grid that gives no widths (no widget behind it) gets its headers'
// length at ten characters an inch.
int Largeur(const GrilleImpression& g, int j) {
  if (g.largeurs.isEmpty()) return static_cast<int>(g.entetes.value(j).size()) * 144;
  return j < g.largeurs.size() ? g.largeurs[j] : 0;
}

// Column j on paper: k x W(j), widened to its widest text (its header and
// every row) so that no value is cut; a page grown wider than the paper is
// drawn smaller, whole. Measured once a job.
const std::vector<int>& LargeursPapier(TravailImpression& t, const GrilleImpression& g, int k) {
  std::vector<int>& p = t.LargeurColonnePapier;
  if (p.size() == static_cast<size_t>(g.entetes.size())) return p;
  p.assign(static_cast<size_t>(g.entetes.size()), 0);
  for (int j = 0; j < g.entetes.size(); ++j) {
    int w = k * Largeur(g, j);
    // A column left out of the rows keeps its place as the grid gives it.
    const bool imprimee = g.liee || (static_cast<size_t>(j) < t.LongueurColonne.size() && t.LongueurColonne[static_cast<size_t>(j)] > 0);
    p[static_cast<size_t>(j)] = w;
    if (!imprimee) continue;
    w = std::max(w, t.Largeur(g.entetes[j]));
    for (const QStringList& l : g.lignes)
      if (j < l.size() && !l[j].isEmpty()) w = std::max(w, t.Largeur(l[j]));
    p[static_cast<size_t>(j)] = w;
  }
  return p;
}

// The left edge of each column on paper: MargeGauche + k x A(j), A(0) =
// MargeGauche, each column followed by k x 100 of space, over every column;
// the last entry is the right edge of the last column's space.
std::vector<int> Debuts(TravailImpression& t, const GrilleImpression& g, int k) {
  const std::vector<int>& p = LargeursPapier(t, g, k);
  std::vector<int> a(static_cast<size_t>(g.entetes.size()) + 1);
  a[0] = t.MargeGauche + k * t.MargeGauche;
  for (size_t j = 0; j < p.size(); ++j) a[j + 1] = a[j] + p[j] + k * 100;
  return a;
}

bool ADroite(const GrilleImpression& g, int j) { return static_cast<size_t>(j) < g.adroite.size() && g.adroite[static_cast<size_t>(j)]; }

int Longueur(const TravailImpression& t, int j) {
  return static_cast<size_t>(j) < t.LongueurColonne.size() ? t.LongueurColonne[static_cast<size_t>(j)] : 0;
}

void DebutJob(TravailImpression& t, const GrilleImpression& g) {
  t.LignesParPage = LireNombreLignes(t.FichierIniImpression, "nbligne1", 50);
  // Grid jobs take their left margin from [impressions] margeg, like the bordereaux.
  t.MargeGauche = static_cast<int>(LireEntier(t.FichierIniImpression, "impressions", "margeg", 50));
  LongueursDepuisEntetes(t, g);
  t.NumeroPage = 0;
}

}  // namespace

void LongueursDepuisEntetes(TravailImpression& travail, const GrilleImpression& g) {
  travail.LongueurColonne.assign(static_cast<size_t>(g.entetes.size()), 0);
  travail.LargeurColonnePapier.clear();
  for (int j = 0; j < g.entetes.size(); ++j) travail.LongueurColonne[static_cast<size_t>(j)] = static_cast<int>(g.entetes[j].size());
}

void ImprimerLigneGrille(TravailImpression& t, const GrilleImpression& g, int ligne) {
  const bool papier = t.ModeImpression_ == ModeImpression::Imprimante;
  const int k = papier ? Coefficient(t) : 1;
  const std::vector<int> a = papier ? Debuts(t, g, k) : std::vector<int>{};
  static const std::vector<int> sansLargeurs;
  const std::vector<int>& p = papier ? t.LargeurColonnePapier : sansLargeurs;
  const int y = papier ? t.LigneCourante * t.HauteurX() : 0;
  static const QStringList aucune;
  static const QString vide;
  const QStringList& cellules = ligne == 0 ? g.entetes : ligne <= g.lignes.size() ? g.lignes[ligne - 1] : aucune;
  // A file's line goes straight into the job's output as Windows-1252 bytes.
  const bool fichier = t.ModeImpression_ == ModeImpression::Fichier;
  QString texte;
  if (!fichier) texte.reserve(256);
  QByteArray& octets = t.SortieAnsi();
  const auto cadrer = [&](const QString& T, int n, bool aDroite) {
    if (fichier) {
      AjouterCadreAnsi(octets, T, n, aDroite);
      octets += ' ';
    } else {
      AjouterCadre(texte, T, n, aDroite);
      texte += u' ';
    }
  };
  for (int j = 0; j < g.entetes.size(); ++j) {
    const int n = Longueur(t, j);
    const QString& T = j < cellules.size() ? cellules[j] : vide;
    const int gauche = papier ? a[static_cast<size_t>(j)] : 0;
    const int droite = papier ? a[static_cast<size_t>(j)] + p[static_cast<size_t>(j)] : 0;
    if (g.liee && ligne == 0) {
      cadrer(T, n, false);
      if (papier) t.Placer(gauche, y, T);
      continue;
    }
    if (n <= 0) continue;
    if (j == 0 || T.isEmpty() || ADroite(g, j)) {
      cadrer(T, n, !(j == 0 || T.isEmpty()));
      if (papier) t.Placer(droite - t.Largeur(T), y, T);
      continue;
    }
    cadrer(T, n, false);
    if (papier) t.Placer(gauche, y, T);
  }
  if (papier) ++t.LigneCourante;
  else if (fichier) t.TerminerLigneAnsi();
  else t.ImprimerLigne(texte);
}

void TracerCadre(TravailImpression& t, const GrilleImpression& g, int haut, int bas) {
  const int k = Coefficient(t);
  const quint32 couleur = static_cast<quint32>(LireEntier(t.FichierIniImpression, "impressions", "couleurcadre", 0));
  const bool doubles = LireEntier(t.FichierIniImpression, "impressions", "ligneslignes", 0) == 1;
  const std::vector<int> a = Debuts(t, g, k);
  const std::vector<int>& p = t.LargeurColonnePapier;
  const int m = t.MargeGauche;
  t.Tracer(m + 20, haut, m + 20, bas, couleur);
  int r = 0;
  for (int j = 0; j < g.entetes.size(); ++j) {
    if (Longueur(t, j) <= 0) continue;
    const int x = a[static_cast<size_t>(j)] + p[static_cast<size_t>(j)];
    t.Tracer(x + 20, haut, x + 20, bas, couleur);
    if (doubles) t.Tracer(x, haut, x, bas, couleur);
    r = x;
  }
  const int sousEntete = haut + t.HauteurX() + 100;
  for (int yy : {haut, sousEntete, bas}) t.Tracer(m, yy, r, yy, couleur);
}

bool ImprimerGrille(TravailImpression& t, const GrilleImpression& g, const QString& titre, const QVariant& date) {
  DebutJob(t, g);
  if (!t.PreparerSortie()) return false;
  const bool fichier = t.ModeImpression_ == ModeImpression::Fichier;
  const bool cadre = t.ModeImpression_ == ModeImpression::Imprimante &&
                     LireEntier(t.FichierIniImpression, "impressions", "lignescolonnes", 0) == 1;
  t.ImprimerEntete(titre, date);
  const int haut = t.ModeImpression_ == ModeImpression::Imprimante ? t.YCourant() : 0;
  ImprimerLigneGrille(t, g, 0);
  if (!fichier) t.ImprimerLigne(QString());
  // A page without data rows is framed down to its blank line.
  int bas = t.ModeImpression_ == ModeImpression::Imprimante ? t.YCourant() : 0;
  for (int r = 1; r <= g.lignes.size(); ++r) {
    ImprimerLigneGrille(t, g, r);
    if (t.ModeImpression_ == ModeImpression::Imprimante) bas = t.YCourant();
    // A full page after the last row starts no page of headings alone.
    if (!fichier && t.LigneCourante > t.LignesParPage && r < g.lignes.size()) {
      if (cadre) TracerCadre(t, g, haut, bas);
      t.ImprimerEntete(titre, date);
      ImprimerLigneGrille(t, g, 0);
      t.ImprimerLigne(QString());
      if (t.ModeImpression_ == ModeImpression::Imprimante) bas = t.YCourant();
    }
  }
  if (cadre) TracerCadre(t, g, haut, bas);
  t.TerminerSortie();
  return true;
}

bool ImprimerSelectionGrille(TravailImpression& t, const GrilleImpression& g, const QString& titre,
                             const QVariant& date, const std::vector<bool>& selection) {
  DebutJob(t, g);
  if (!t.PreparerSortie()) return false;
  const bool fichier = t.ModeImpression_ == ModeImpression::Fichier;
  t.ImprimerEntete(titre, date);
  ImprimerLigneGrille(t, g, 0);
  if (!fichier) t.ImprimerLigne(QString());
  int restantes = 0;
  for (size_t i = 0; i < selection.size() && i < static_cast<size_t>(g.lignes.size()); ++i) restantes += selection[i] ? 1 : 0;
  for (int r = 1; r <= g.lignes.size(); ++r) {
    if (static_cast<size_t>(r - 1) >= selection.size() || !selection[static_cast<size_t>(r - 1)]) continue;
    ImprimerLigneGrille(t, g, r);
    --restantes;
    if (!fichier && t.LigneCourante > t.LignesParPage && restantes > 0) {
      t.ImprimerEntete(titre, date);
      ImprimerLigneGrille(t, g, 0);
      t.ImprimerLigne(QString());
    }
  }
  t.TerminerSortie();
  return true;
}

QString FichierExport(const QString& racine, const QString& nom) { return QDir(racine).filePath(nom); }

}  // namespace velorand::printing
