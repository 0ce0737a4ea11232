/*
 * Loads and saves the preparation window's settings in an INI file, computes its layout from a
 * given size, and raises the purge flag when the stored invoices grow too many or too slow to
 * count. The functions keep no state of their own: what EnregistrerReglagesSignFSE writes,
 * ChargerReglagesSignFSE reads back under the same keys. The filter-box functions all build their
 * keys with CleCase, so readers and writers stay in step. Disposer is pure arithmetic and touches
 * no INI.
 */
#include "transmission/reglages_signfse.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace velorand::transmission {
namespace {

int Lire(const QString& ini, const char* cle, int defaut) {
  return static_cast<int>(LireEntier(ini, "signfse", cle, defaut));
}

// Boxes are counted from 0 in the code and from 1 in the INI: (true, 4) gives "TLACheck5Def".
// Callers that pass constData() on must keep the returned array alive during the call.
QByteArray CleCase(bool tla, int i) {
  return (tla ? QStringLiteral("TLACheck%1Def") : QStringLiteral("Check%1Def")).arg(i + 1).toLatin1();
}

// Halves to the even number, as every rounding of the window.
int Arrondi(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

ReglagesSignFSE ChargerReglagesSignFSE(const QString& ini, int largeurEcran, int hauteurEcran) {
  ReglagesSignFSE r;
  r.width = Lire(ini, "width", 9555);
  r.height = Lire(ini, "height", 6060);
  r.top = Lire(ini, "top", 0);
  r.left = Lire(ini, "left", 0);
  if (r.top > hauteurEcran) r.top = 0;
  if (r.left > largeurEcran) r.left = 0;
  r.timer = Lire(ini, "timer", 1000);
  r.boutondef = Lire(ini, "BoutonDef", 1);
  r.maxfseparlot = Lire(ini, "maxfseparlot", 20);
  for (int i = 0; i < 8; ++i)
    r.colonnes[static_cast<size_t>(i)] =
        Lire(ini, QStringLiteral("col%1width").arg(i + 1).toLatin1().constData(), LargeursColonnesDefaut[static_cast<size_t>(i)]);
  // A missing key reads as 1, so a new INI goes through here too. The widths change in `r` alone;
  // they reach the INI when EnregistrerReglagesSignFSE is called with them.
  if (Lire(ini, "premierlancement140", 1) == 1) {
    r.premierlancement = true;
    EcrireTexte(ini, "signfse", "Check5Def", QStringLiteral("0"));
    if (r.width == 9435) r.width = 9555;
    auto& c = r.colonnes;
    c[0] = std::max(c[0], 700);
    c[1] = std::max(c[1], 500);
    c[4] = 1250;
    c[5] = 900;
    // Columns 4, 7 and 8 change together or not at all. From the default widths, column 7 is 1845,
    // below 2300, so the three become 1165, 2300 and 350.
    if (c[6] < 2300) {
      c[3] = 1165;
      c[6] = 2300;
      c[7] = 350;
    }
    EcrireTexte(ini, "signfse", "premierlancement140", QStringLiteral("0"));
  }
  r.selectauto = Lire(ini, "selectauto", 1);
  return r;
}

std::array<bool, 9> CasesParDefaut(const QString& ini, bool tla) {
  static constexpr std::array<int, 9> pdt{0, 1, 1, 1, 1, 1, 0, 0, 1};
  static constexpr std::array<int, 9> tlaDefaut{0, 0, 0, 0, 1, 1, 0, 0, 0};
  std::array<bool, 9> cases{};
  for (int i = 0; i < 9; ++i) {
    const QByteArray cle = CleCase(tla, i);
    // All nine keys are read on both tabs, although EcrireCasesParDefaut writes just three of them
    // for the TLA tab.
    cases[static_cast<size_t>(i)] = Lire(ini, cle.constData(), (tla ? tlaDefaut : pdt)[static_cast<size_t>(i)]) != 0;
  }
  return cases;
}

QList<int> CasesParametrables(bool tla) {
  if (tla) return {0, 4, 5};
  return {0, 1, 2, 3, 4, 5, 6, 7, 8};
}

void EcrireCasesParDefaut(const QString& ini, bool tla, const std::array<bool, 9>& cases) {
  // The array holds nine boxes, but those outside CasesParametrables are ignored and their keys
  // stay as they are.
  for (int i : CasesParametrables(tla))
    EcrireTexte(ini, "signfse", CleCase(tla, i).constData(),
                cases[static_cast<size_t>(i)] ? QStringLiteral("1") : QStringLiteral("0"));
}

void EffacerCasesParDefaut(const QString& ini, bool tla) {
  for (int i : CasesParametrables(tla)) EcrireTexte(ini, "signfse", CleCase(tla, i).constData(), QString());
}

std::array<bool, 9> CasesSection(const QString& ini, const char* section, const std::array<bool, 9>& defauts) {
  std::array<bool, 9> cases = defauts;
  for (int i = 0; i < 9; ++i) {
    const QByteArray cle = CleCase(false, i);
    // The text is tested before the number: without this, an empty key would take the 0 passed to
    // LireEntier below instead of the caller's default.
    if (LireTexte(ini, section, cle.constData()).trimmed().isEmpty()) continue;
    cases[static_cast<size_t>(i)] = LireEntier(ini, section, cle.constData(), 0) != 0;
  }
  return cases;
}

void EcrireCasesSection(const QString& ini, const char* section, const std::array<bool, 9>& cases, bool effacer) {
  for (int i = 0; i < 9; ++i)
    EcrireTexte(ini, section, CleCase(false, i).constData(),
                effacer ? QString() : cases[static_cast<size_t>(i)] ? QStringLiteral("1") : QStringLiteral("0"));
}

DispositionSignFSE Disposer(int largeur, int hauteur, int hautListe, int largeurFermer, int largeurARL, bool gestionTLA) {
  DispositionSignFSE d;
  if (largeur < LargeurMinimum || hauteur < HauteurMinimum) {
    // Each side is raised separately: 8000 x 5000 asks for 9555 x 5000. The other fields stay 0
    // and are not a layout to apply.
    d.agrandir = std::pair<int, int>{std::max(largeur, LargeurMinimum), std::max(hauteur, HauteurMinimum)};
    return d;
  }
  d.largeurFiltres = largeur - 410;
  d.largeurListe = largeur - 250;
  d.hauteurListe = hauteur - hautListe - 1300;
  d.largeurOnglets = largeur - 210;
  // With the TLA tab, a width of 9555 gives 9345 for the tabs, then 9295 / 2 = 4647.5, rounded to
  // the even 4648.
  d.largeurOnglet = Arrondi((d.largeurOnglets - 50) / (gestionTLA ? 2.0 : 1.0));
  d.hautRangeeHaute = hauteur - 1260;
  d.hautRangeeBasse = hauteur - 880;
  d.gaucheFermer = largeur - largeurFermer - 150;
  d.largeurSupprimer = largeur > 9455 + largeurFermer + 60 ? largeurARL : 1590;
  return d;
}

void EnregistrerReglagesSignFSE(const QString& ini, bool etatNormal, int width, int height, int top, int left,
                                const std::array<int, 8>& colonnes) {
  // A maximised or minimised window thus leaves the last normal place in the INI for the next
  // opening.
  if (etatNormal) {
    EcrireTexte(ini, "signfse", "width", QString::number(width));
    EcrireTexte(ini, "signfse", "height", QString::number(height));
    EcrireTexte(ini, "signfse", "top", QString::number(top));
    EcrireTexte(ini, "signfse", "left", QString::number(left));
  }
  for (int i = 0; i < 8; ++i)
    EcrireTexte(ini, "signfse", QStringLiteral("col%1width").arg(i + 1).toLatin1().constData(),
                QString::number(colonnes[static_cast<size_t>(i)]));
}

void ProposerPurge(ContexteApplication& ctx) {
  const QString& ini = ctx.fichierinilocal;
  if (LireEntier(ini, "purge", "purgeafaire", 0) != 0) return;
  // Taken before the query, so that the duration tested below covers the count itself.
  const QDateTime debut = QDateTime::currentDateTime();
  QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT count(*) AS nomb FROM stockage_DES"));
  if (q.next() && q.value(0).toLongLong() > LireEntier(ini, "purge", "nombresel", 20000)) {
    EcrireJournal(ctx, QStringLiteral("Nombre de selection max dépassée ... proposition de purge"));
    EcrireTexte(ini, "purge", "purgeafaire", QStringLiteral("1"));
  }
  // Tested whatever the count gave, so one closing can log both reasons. The comparison is strict
  // and in whole seconds: with the default, 20 seconds propose nothing, 21 do.
  if (debut.secsTo(QDateTime::currentDateTime()) > LireEntier(ini, "purge", "dureesel", 20)) {
    EcrireJournal(ctx, QStringLiteral("Durée de selection max dépassée ... proposition de purge"));
    EcrireTexte(ini, "purge", "purgeafaire", QStringLiteral("1"));
  }
}

}  // namespace velorand::transmission
