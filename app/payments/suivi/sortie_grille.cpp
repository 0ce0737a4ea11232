#include "payments/suivi/sortie_grille.h"

#include "common/erreur.h"
#include "common/texte_ansi.h"

#include <QSaveFile>

namespace velorand::suivi {

namespace {

void Ecrire(const QStringList& lignes, const QString& fichier) {
  if (fichier.isEmpty())
    throw Erreur(75, QStringLiteral("Aucun fichier d'export n'est indiqué pour la liste."));
  QSaveFile f(fichier);
  if (!f.open(QIODevice::WriteOnly))
    throw Erreur(75, QStringLiteral("Le fichier %1 ne peut être écrit : %2").arg(fichier, f.errorString()));
  for (const QString& l : lignes) f.write(versAnsi(l) + "\r\n");
  if (!f.commit())
    throw Erreur(75, QStringLiteral("Le fichier %1 ne peut être écrit : %2").arg(fichier, f.errorString()));
}

[[noreturn]] void PasDImprimante() {
  throw Erreur(482, QStringLiteral("L'impression des listes sur l'imprimante n'est pas encore disponible : "
                                   "exportez la liste dans un fichier."));
}

}  // namespace

QStringList LignesTexteGrille(const GrilleTexte& g, const QString& titre, const QDate& date) {
  QStringList sortie{titre, date.toString(QStringLiteral("dd/MM/yyyy"))};
  auto ligne = [&](const QStringList& cellules) {
    QString t;
    for (qsizetype c = 1; c < g.entetes.size(); ++c) {
      const qsizetype largeur = g.entetes[c].size();
      if (largeur == 0) continue;
      if (c > 1) t += u' ';
      t += cellules.value(c).left(largeur).leftJustified(largeur);
    }
    while (t.endsWith(u' ')) t.chop(1);
    sortie << t;
  };
  ligne(g.entetes);
  for (const QStringList& l : g.lignes) ligne(l);
  return sortie;
}

void ImpressionGrillesTexte::ImprimerGrille(const GrilleTexte& grille, const QString& titre, const QString&,
                                            const QDate& date, const QString&, ModeImpression mode,
                                            const QString& fichierExport) {
  if (mode == ModeImpression::Imprimante) PasDImprimante();
  Ecrire(LignesTexteGrille(grille, titre, date), fichierExport);
}

void ImpressionGrillesTexte::ImprimerSelectionGrille(const GrilleTexte& grille, const QString& titre, const QDate& date,
                                                     const QString&, ModeImpression mode,
                                                     const std::vector<bool>& marques, const QString& fichierExport) {
  if (mode == ModeImpression::Imprimante) PasDImprimante();
  GrilleTexte choisie{grille.entetes, {}};
  for (qsizetype i = 0; i < grille.lignes.size(); ++i)
    if (static_cast<size_t>(i) < marques.size() && marques[i]) choisie.lignes << grille.lignes[i];
  Ecrire(LignesTexteGrille(choisie, titre, date), fichierExport);
}

QStringList EnregistrementsFichier(const QByteArray& contenu) {
  QStringList r;
  QByteArray courant;
  for (qsizetype i = 0; i < contenu.size(); ++i) {
    const char c = contenu[i];
    if (c == '@' || c == '\n') {
      if (!courant.isEmpty()) r << depuisAnsi(courant);
      courant.clear();
    } else if (c != '\r' && c != '\0') {
      courant += c;
    }
  }
  if (!courant.isEmpty()) r << depuisAnsi(courant);
  return r;
}

}  // namespace velorand::suivi
