#include "printing/bordereaux.h"

#include "cards/cps/lecture_cps.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "data/bases.h"
#include "data/orgadest.h"

#include <QLocale>

#include <algorithm>

namespace velorand::printing {

namespace {

int NumeroLot(const QString& cellule) {
  const QString t = TexteApresBarre(cellule).trimmed();
  int n = 0;
  for (QChar c : t) {
    if (!c.isDigit()) break;
    n = n * 10 + c.digitValue();
  }
  return n;
}

QString Nombre(double v) {
  QLocale l;
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(v, 'f', 2);
}

// An amount cell in the workstation's number format (then with "." or ","
// as the separator); an empty cell is 0.
double MontantCellule(const QStringList& ligne, int colonne, const QString& titreTravail) {
  const QString t = ligne.value(colonne).trimmed();
  if (t.isEmpty()) return 0.0;
  bool ok = false;
  double v = QLocale().toDouble(t, &ok);
  if (!ok) v = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
  if (!ok)
    throw Erreur(numeros::TypeIncompatible,
                 QStringLiteral("%1 : le montant \"%2\" de la facture %3 ne se lit pas comme un nombre. "
                                "Rien n'a été imprimé.")
                     .arg(titreTravail.trimmed(), t, ligne.value(0)));
  return v;
}

bool Marquee(const std::vector<bool>& s, int i) { return static_cast<size_t>(i) < s.size() && s[static_cast<size_t>(i)]; }

void LignesConfigurees(TravailImpression& t, const QString& section) {
  const QByteArray s = section.toUtf8();
  for (int k = 1; k <= 9; ++k) {
    const QByteArray cle = "entetel" + QByteArray::number(k);
    const QString v = LireTexte(t.FichierIniImpression, s.constData(), cle.constData());
    if (k <= 3 || !v.isEmpty()) t.ImprimerLigne(v);
  }
}

bool EnteteConfiguree(const TravailImpression& t, const QString& section) {
  return LireEntier(t.FichierIniImpression, section.toUtf8().constData(), "entete", 0) == 1;
}

// The recipient "01/751/123": régime, caisse, then the centre after the last
// "/", whatever its length (a four-digit centre such as 9999 is whole).
void LigneDestinataire(TravailImpression& t, const QString& code, const SourcesBordereau& s) {
  t.ImprimerLigne(s.destinataire ? s.destinataire(code.mid(0, 2), code.mid(3, 3), TexteApresBarre(code)) : QString());
}

void PreparerJob(TravailImpression& t, const GrilleImpression& g, int& lignesParPage) {
  t.MargeGauche = static_cast<int>(LireEntier(t.FichierIniImpression, "impressions", "margeg", 50));
  LongueursDepuisEntetes(t, g);
  // A column as wide as its caption cut its cells ("01/99" for "01/999/9999"
  // under "Dest"): it takes its longest cell's length too.
  for (const QStringList& l : g.lignes)
    for (qsizetype j = 0; j < l.size() && j < static_cast<qsizetype>(t.LongueurColonne.size()); ++j)
      t.LongueurColonne[static_cast<size_t>(j)] = std::max(t.LongueurColonne[static_cast<size_t>(j)], static_cast<int>(l[j].size()));
  t.LignesParPage = lignesParPage;
  t.NumeroPage = 0;
}

}  // namespace

QString TexteApresBarre(const QString& texte) {
  const qsizetype i = texte.lastIndexOf(u'/');
  return i < 0 ? texte : texte.mid(i + 1);
}

SourcesBordereau SourcesProgramme(ContexteApplication& ctx) {
  SourcesBordereau s;
  const DonneesCPS& cps = ctx.cartes.cps;
  auto champ = [&cps](const SSVbloc& g, int i) {
    return i < g.champ.size() ? DonneesCPS::champ(g, i) : QString();
  };
  auto situation = [&cps, champ](int i) {
    return cps.situec >= 1 && cps.situec < cps.situcps.size() ? champ(cps.situcps[cps.situec], i) : QString();
  };
  s.numeroFacturation = situation(8);
  s.ligneIdentite = [&ctx, &cps, champ, situation] {
    cards::cps::ChargeLibelleSpecialite(ctx);
    return champ(cps.bloc1cps, 5) + u' ' + champ(cps.bloc1cps, 6) + QStringLiteral("    ") +
           ctx.cartes.praticien.libellespecialiteps + QStringLiteral("  (") + situation(8) + u' ' + situation(9) + u')';
  };
  s.destinataire = [&ctx](const QString& regime, const QString& caisse, const QString& centre) {
    return ctx.bases ? data::InfoRegimeDestinataireInfo(*ctx.bases, regime, caisse, centre, false) : QString();
  };
  return s;
}

void EnteteBordereauLot(TravailImpression& t, const QString& titre, const QVariant& date, const SourcesBordereau& s) {
  t.LigneCourante = 1;
  if (++t.NumeroPage > 1) t.NouvellePage();
  // A title longer than its 70 places is not cut ("... en télétransmission n").
  t.ImprimerLigne(LigneTitre(date, titre, t.NumeroPage, std::max(70, static_cast<int>(titre.size()))));
  if (t.ModeImpression_ == ModeImpression::Fichier) return;
  const QString section = QStringLiteral("bordereau_iris") + s.numeroFacturation;
  if (EnteteConfiguree(t, section)) {
    LignesConfigurees(t, section);
    return;
  }
  const QString identite = s.ligneIdentite ? s.ligneIdentite() : QString();
  t.ImprimerLigne(LireTexte(t.FichierIniImpression, "impressions", "entetel2", identite));
  t.ImprimerLigne(QStringLiteral("REGLEMENT : AU PRATICIEN"));
}

void EnteteBordereauOrdonnances(TravailImpression& t, const QString& titre, const QVariant& date,
                                const QString& regime, const SourcesBordereau& s) {
  t.LigneCourante = 1;
  if (++t.NumeroPage > 1) t.NouvellePage();
  const QDate d = DateDe(date);
  const QString debut = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) + QString(8, u' ') : QString(18, u' ');
  t.ImprimerLigne(debut + CadrerAGauche(titre, 60) + regime + QStringLiteral("     Page : ") + QString::number(t.NumeroPage));
  if (t.ModeImpression_ == ModeImpression::Fichier) return;
  const QString section = QStringLiteral("bordereau_ordo") + s.numeroFacturation;
  if (EnteteConfiguree(t, section)) {
    LignesConfigurees(t, section);
    return;
  }
  const QString identite = s.ligneIdentite ? s.ligneIdentite() : QString();
  t.ImprimerLigne(LireTexte(t.FichierIniImpression, "impressions", "entetel2", identite));
}

QString TexteColonnesRemboursement() {
  return QStringLiteral("Remboursement AMO et Comp : part encore attendue de chaque caisse en tiers payant ; une facture "
                        "dont le paiement a été reçu et rapproché compte 0,00.");
}

bool ImprimerBordereauLot(TravailImpression& t, const GrilleImpression& g, const QString& titre, const QVariant& date,
                          const std::vector<bool>& selection, const SourcesBordereau& s) {
  // Every amount is read before anything is output.
  for (int r = 1; r <= g.lignes.size(); ++r)
    if (Marquee(selection, r - 1))
      for (int c : {7, 8, 9}) MontantCellule(g.lignes[r - 1], c, titre);
  int parPage = t.LignesParPage;
  PreparerJob(t, g, parPage);
  if (!t.PreparerSortie()) return false;
  const bool fichier = t.ModeImpression_ == ModeImpression::Fichier;
  int lot = 0, nombre = 0;
  double facture = 0, amo = 0, amc = 0;
  QString code;
  auto debutPage = [&] {
    EnteteBordereauLot(t, titre, date, s);
    LigneDestinataire(t, code, s);
    ImprimerLigneGrille(t, g, 0);
    if (!fichier) t.ImprimerLigne(QString());
  };
  auto pleine = [&](int besoin) { return !fichier && t.LigneCourante + besoin - 1 > t.LignesParPage; };
  auto totaux = [&] {
    if (pleine(2)) debutPage();
    t.ImprimerLigne(QString());
    t.ImprimerLigne(QStringLiteral("Lot : ") + QString::number(lot) + QStringLiteral(" Nombre de factures : ") +
                    QString::number(nombre) + QStringLiteral(" Total facturation : ") + Nombre(facture) +
                    QStringLiteral(" Total remboursement AMO: ") + Nombre(amo) +
                    QStringLiteral(" Total remboursement Comp: ") + Nombre(amc));
  };
  EnteteBordereauLot(t, titre, date, s);
  bool premiere = true;
  for (int r = 1; r <= g.lignes.size(); ++r) {
    if (!Marquee(selection, r - 1)) continue;
    const QStringList& l = g.lignes[r - 1];
    const int lotLigne = NumeroLot(l.value(1));
    if (premiere) {
      premiere = false;
      lot = lotLigne;
      code = l.value(10);
      LigneDestinataire(t, code, s);
      ImprimerLigneGrille(t, g, 0);
      if (!fichier) t.ImprimerLigne(QString());
    } else if (lotLigne != lot) {
      totaux();
      t.ImprimerLigne(QString());
      code = l.value(10);
      debutPage();
      lot = lotLigne;
      nombre = 0;
      facture = amo = amc = 0;
    } else if (pleine(1)) {
      debutPage();
    }
    ImprimerLigneGrille(t, g, r);
    ++nombre;
    facture += MontantCellule(l, 7, titre);
    amo += MontantCellule(l, 8, titre);
    amc += MontantCellule(l, 9, titre);
  }
  totaux();
  // The refund columns hold what the insurers still owe: a reconciled invoice shows 0,00 there.
  if (pleine(1)) debutPage();
  t.ImprimerLigne(TexteColonnesRemboursement());
  t.TerminerSortie();
  return true;
}

bool ImprimerBordereauOrdonnances(TravailImpression& t, const GrilleImpression& g, const QString& titre,
                                  const QVariant& date, const std::vector<bool>& selection,
                                  const SourcesBordereau& s) {
  int parPage = t.LignesParPage;
  PreparerJob(t, g, parPage);
  if (!t.PreparerSortie()) return false;
  const bool fichier = t.ModeImpression_ == ModeImpression::Fichier;
  int lot = 0, nombre = 0, ordonnances = 0;
  QString regime, code;
  auto debutPage = [&] {
    EnteteBordereauOrdonnances(t, titre, date, regime, s);
    LigneDestinataire(t, code, s);
    ImprimerLigneGrille(t, g, 0);
    if (!fichier) t.ImprimerLigne(QString());
  };
  auto pleine = [&](int besoin) { return !fichier && t.LigneCourante + besoin - 1 > t.LignesParPage; };
  auto totaux = [&] {
    if (pleine(2)) debutPage();
    t.ImprimerLigne(QString());
    t.ImprimerLigne(QStringLiteral("Lot : ") + QString::number(lot) + QStringLiteral(" Nombre de factures : ") +
                    QString::number(nombre) + QStringLiteral(" Nombre ordonnances : ") + QString::number(ordonnances));
  };
  bool premiere = true;
  for (int r = 1; r <= g.lignes.size(); ++r) {
    if (!Marquee(selection, r - 1)) continue;
    const QStringList& l = g.lignes[r - 1];
    const int lotLigne = NumeroLot(l.value(1));
    const QString regimeLigne = l.value(10).mid(1, 2);
    if (premiere) {
      premiere = false;
      lot = lotLigne;
      regime = regimeLigne;
      code = l.value(10);
      debutPage();
    } else if (regimeLigne != regime) {
      totaux();
      t.ImprimerLigne(QString());
      regime = regimeLigne;
      code = l.value(10);
      debutPage();
      lot = lotLigne;
      nombre = ordonnances = 0;
    } else if (lotLigne != lot) {
      totaux();
      t.ImprimerLigne(QString());
      if (!fichier) t.ImprimerLigne(QString());
      lot = lotLigne;
      nombre = ordonnances = 0;
      if (pleine(1)) debutPage();
    } else if (pleine(1)) {
      debutPage();
    }
    ImprimerLigneGrille(t, g, r);
    ++nombre;
    if (l.value(6).trimmed().isEmpty()) ++ordonnances;
  }
  if (premiere) {
    // No row marked: the heading and empty totals, as the lot bordereau does.
    debutPage();
  }
  totaux();
  t.TerminerSortie();
  return true;
}

}  // namespace velorand::printing
