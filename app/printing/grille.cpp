#include "printing/grille.h"

#include "common/profil.h"

#include <QDir>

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

// A(j): A(0) = MargeGauche, A(j+1) = A(j) + W(j) + 100, over every column.
std::vector<int> Debuts(const TravailImpression& t, const GrilleImpression& g) {
  std::vector<int> a(static_cast<size_t>(g.entetes.size()) + 1);
  a[0] = t.MargeGauche;
  for (int j = 0; j < g.entetes.size(); ++j) a[static_cast<size_t>(j) + 1] = a[static_cast<size_t>(j)] + Largeur(g, j) + 100;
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
  for (int j = 0; j < g.entetes.size(); ++j) travail.LongueurColonne[static_cast<size_t>(j)] = static_cast<int>(g.entetes[j].size());
}

void ImprimerLigneGrille(TravailImpression& t, const GrilleImpression& g, int ligne) {
  const bool papier = t.ModeImpression_ == ModeImpression::Imprimante;
  const int k = papier ? Coefficient(t) : 1;
  const std::vector<int> a = papier ? Debuts(t, g) : std::vector<int>{};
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
    const int gauche = papier ? t.MargeGauche + k * a[static_cast<size_t>(j)] : 0;
    const int droite = papier ? t.MargeGauche + k * (a[static_cast<size_t>(j)] + Largeur(g, j)) : 0;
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
    if (!papier) continue;
    const int place = k * Largeur(g, j);
    QString imprime = T;
    if (j != g.entetes.size() - 1 && t.Largeur(T.trimmed()) >= place) {
      imprime = T.trimmed();
      while (!imprime.isEmpty() && t.Largeur(imprime) > place) imprime.chop(1);
    }
    t.Placer(gauche, y, imprime);
  }
  if (papier) ++t.LigneCourante;
  else if (fichier) t.TerminerLigneAnsi();
  else t.ImprimerLigne(texte);
}

void TracerCadre(TravailImpression& t, const GrilleImpression& g, int haut, int bas) {
  const int k = Coefficient(t);
  const quint32 couleur = static_cast<quint32>(LireEntier(t.FichierIniImpression, "impressions", "couleurcadre", 0));
  const bool doubles = LireEntier(t.FichierIniImpression, "impressions", "ligneslignes", 0) == 1;
  const std::vector<int> a = Debuts(t, g);
  const int m = t.MargeGauche;
  t.Tracer(m + 20, haut, m + 20, bas, couleur);
  int r = 0;
  for (int j = 0; j < g.entetes.size(); ++j) {
    if (Longueur(t, j) <= 0) continue;
    const int x = m + k * (a[static_cast<size_t>(j)] + Largeur(g, j));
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
