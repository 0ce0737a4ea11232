#include "acts/creation/test_tarifs.h"
#include "common/fichiers.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/erreur.h"
#include "common/journal.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QScopeGuard>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>

namespace velorand::acts {

namespace {

// Format(x, "000000.00") with the workstation's decimal comma.
QString Nombre(const QVariant& v, int entiers, int decimales) {
  // Pads the whole part to `entiers` digits: 12.5 with (6, 2) gives "12.50", the point is at 2,
  // four zeros go in front, and the result is "000012,50". The sign is added after the padding, so
  // a negative number is one character wider.
  const double d = NZDouble(v);
  QString t = QString::number(std::abs(d), 'f', decimales);
  const int point = decimales > 0 ? t.indexOf(u'.') : t.size();
  if (point < entiers) t.prepend(QString(entiers - point, u'0'));
  if (d < 0) t.prepend(u'-');
  return t.replace(u'.', u',');
}
// Pads without cutting: with n = 2, 3 gives "03" and 123 stays "123".
QString Chiffres(const QVariant& v, int n) { return QString::number(NZEntier(v)).rightJustified(n, u'0'); }

}  // namespace

QString FichierTestTarifs(const ContexteApplication& ctx) { return ctx.espace.log() + N("/testt.txt"); }

QByteArray TexteTarifs(data::BasesDonnees& b) {
  QByteArray sortie;
  auto ligne = [&](const QString& t) { sortie += t.toLatin1() + "\r\n"; };
  QStringList codes;
  QSqlQuery p = b.executer(N("select code from prestations"));
  while (p.next()) codes << NZChaine(p.value(0));
  // A regulated row is kept if it starts or ends on or after this date, so one running from 2004
  // to 2007 is listed and one that ended in 2005 is not.
  const QVariant depuis = b.valeurDate(QDate(2006, 1, 1));
  for (const QString& c : codes) {
    QString texte = c + N("  ");
    for (int s = 1; s <= 99; ++s) {
      // The speciality is bound as text without a leading zero here, whereas the prixprestE query
      // below binds it as a number.
      QSqlQuery q = b.executer(N("select specialite, prix_acte from saisie_actesE where specialite = ? and acte_saisi = ?"),
                               {QString::number(s), c});
      while (q.next()) texte += Chiffres(q.value(0), 2) + u' ' + Nombre(q.value(1), 6, 2) + N("  ");
    }
    ligne(texte);
    ligne(QString());
    texte = c + N("  ");
    for (int s = 1; s <= 99; ++s) {
      QSqlQuery q = b.executer(N("select * from prixprestE where specia = ? and prestation = ? and (debutvalid >= ? or "
                                 "finvalid >= ?) order by id"),
                               {s, c, depuis, depuis});
      while (q.next()) {
        const QSqlRecord r = q.record();
        const QDate debut = data::BasesDonnees::lireDate(r.value(N("debutvalid")));
        ligne(texte + debut.toString(N("dd/MM/yyyy")) + u' ' + Chiffres(r.value(N("specia")), 2) + u' ' +
              NZChaine(r.value(N("Prestation"))) + u' ' + Chiffres(r.value(N("zonetarif")), 2) + N("  ") +
              Nombre(r.value(N("prixconv")), 5, 2) + u' ' + Chiffres(r.value(N("convention")), 1) + u' ' +
              Nombre(r.value(N("majornuit")), 2, 2) + u' ' + Nombre(r.value(N("majordjf")), 2, 2));
        // The code heads its first regulated row and is then dropped, so the following rows of the
        // same code start with their date. A code without such a row prints nothing in this block.
        texte.clear();
      }
    }
  }
  return sortie;
}

namespace {
// The result file written whole: a temporary file renamed into place.
void EcrireResultat(const ContexteApplication& ctx, const QByteArray& texte) {
  const QString chemin = FichierTestTarifs(ctx);
  // The result of mkpath is not tested: if the folder cannot be made, the open below fails and
  // raises the error.
  QDir().mkpath(ctx.espace.log());
  QSaveFile f(chemin);
  // The order of the chain counts: commit is reached after a complete write, and a QSaveFile
  // destroyed without commit discards its temporary file.
  if (!f.open(QIODevice::WriteOnly) || f.write(texte) != texte.size() || !f.commit())
    throw Erreur(numeros::AccesFichier, QStringLiteral("Écriture impossible du fichier %1 : %2").arg(chemin, TexteErreurFichier(f)));
}
}  // namespace

void TestActes(ContexteApplication& ctx) { EcrireResultat(ctx, TexteTarifs(*ctx.bases)); }

int RecopierTarifsPersonnels(data::BasesDonnees& b, const QString& de, const QString& vers) {
  int ajoutes = -1;
  b.enTransaction([&] {
    // Set again inside the callback, so the count starts afresh if the callback is run more than
    // once.
    ajoutes = -1;
    // The source rows are read in full before the first insert, because the inserts go into the
    // table being read.
    QList<QSqlRecord> source;
    QSqlQuery q = b.executer(N("select * from saisie_actesE where specialite = ? order by acte_saisi"), {de});
    while (q.next()) source << q.record();
    // Leaves -1 in place, which differs from 0: source rows exist but `vers` already has all their
    // codes.
    if (source.isEmpty()) return;
    ajoutes = 0;
    for (QSqlRecord r : source) {
      const QString acte = NZChaine(r.value(N("acte_saisi")));
      // Asked again for each row inside the transaction, so a code present twice in the source is
      // copied once, and a row `vers` already had keeps its price. With `de` equal to `vers`,
      // nothing is added.
      if (b.executer(N("select 1 from saisie_actesE where specialite = ? and acte_saisi = ?"), {vers, acte}).next())
        continue;
      r.setValue(N("specialite"), vers);
      QStringList colonnes;
      QVariantList valeurs;
      // The column list comes from the record itself, so the other columns are copied as they
      // stand. Names go into the SQL text and values are bound, one "?" per column.
      for (int i = 0; i < r.count(); ++i) {
        colonnes << r.fieldName(i);
        valeurs << r.value(i);
      }
      b.executer(QStringLiteral("insert into saisie_actesE (%1) values (%2)")
                     .arg(colonnes.join(u", "), QStringList(colonnes.size(), N("?")).join(u", ")),
                 valeurs);
      ++ajoutes;
    }
  });
  return ajoutes;
}

QStringList CodesSituationRegime(int regime) {
  QStringList l;
  // Both bounds are included: regime 1 gives "0100" to "0110", 11 codes, and regime 5 joins two
  // ranges for 11 + 4 = 15.
  auto plage = [&](int a, int b) {
    for (int c = a; c <= b; ++c) l << QString::number(c).rightJustified(4, u'0');
  };
  switch (regime) {
    case 1: plage(100, 110); break;
    case 2: plage(200, 227); break;
    case 3: plage(300, 303); break;
    case 4: plage(400, 415); break;
    case 5: plage(500, 510), plage(550, 553); break;
    case 6: plage(600, 610); break;
    case 7: plage(700, 721); break;
    case 9: plage(900, 904); break;
    case 99: plage(9000, 9024); break;
    default: break;
  }
  return l;
}

QString LigneTestActe(const ContexteApplication& ctx, int i) {
  // prestfac[i] is an index into facfse.prest, so i must lie within prestfac and the sheet must be
  // freshly computed for the line to match the forced values.
  const sheet::lignesaisie& l = ctx.feuille.saisiefse[0];
  const sheet::prestation_facturee& p =
      ctx.feuille.facfse.prest[static_cast<std::size_t>(l.prestfac[static_cast<std::size_t>(i)])];
  auto montant = [](double v) { return Nombre(v, 1, 2); };
  const QStringList champs{
      DonneesCPS::champ(ctx.cartes.cps.situationCourante(), 13),
      ctx.cartes.vitale.assure.regime,
      p.presta,
      QString::number(qRound(p.quantite.versDouble())).rightJustified(2, u'0'),
      montant(p.montantpaye.versDouble()),
      p.qualifdep,
      montant(p.prixunitaire.versDouble()),
      montant(p.baseremb.versDouble()),
      l.ald,
      ctx.cartes.forcageald.left(1),
      ctx.cartes.forcagesituation.left(4).rightJustified(4, u'0'),
      QString::number(p.codjustif),
      montant(p.tauxremb)};
  QString t;
  for (const QString& c : champs) t += c + u'\t';
  return t;
}

QString VerifierTestSituations(const ContexteApplication& ctx, const QString& debut, const QString& fin) {
  // The order of the tests decides the message: a start of 0 is blamed on the start, while 5 to 3,
  // or an end of 100, is blamed on the end. Unknown regimes inside the range pass and yield no
  // situation codes.
  const double d = NombreEnTete(debut), f = NombreEnTete(fin);
  if (d < 1) return N("Régime de début invalide");
  if (d > f || f > 99) return N("Régime de fin invalide");
  if (ctx.cartes.benec == 0) return N("Le test doit etre fait en mode securise en mode vitale");
  if (ctx.feuille.saisiefse[0].prestasaisie.isEmpty()) return N("Le test doit etre fait avec une ligne de prestation");
  return {};
}

void TestSituations(ContexteApplication& ctx, int debut, int fin, const std::function<void()>& recalculer,
                    const std::function<void()>& ceder) {
  cards::EtatCartes& c = ctx.cartes;
  sheet::lignesaisie& ligne = ctx.feuille.saisiefse[0];
  const QString regime = c.vitale.assure.regime, ald = ligne.ald;
  // Set up before the first change, so it also runs when recalculer, ceder or the file write
  // throws. The saved values go back before the recompute, which therefore prices the line with
  // its own regime and ALD indicator.
  const auto retablir = qScopeGuard([&] {
    c.forcagecouverture = false;
    c.vitale.assure.regime = regime;
    ligne.ald = ald;
    if (!recalculer) return;
    // Unwinding from a failure: that failure is the one reported.
    if (std::uncaught_exceptions() > 0) {
      try {
        recalculer();
      } catch (const std::exception& e) {
        // The first failure is the one shown; this one goes to the event log.
        EcrireJournal(ctx, QStringLiteral("Test des tarifs : recalcul après l'échec impossible : ") +
                               QString::fromLocal8Bit(e.what()));
      }
    } else {
      recalculer();
    }
  });
  c.forcagecouverture = true;
  QByteArray sortie;
  // The smaller of the two bounds keeps i inside prestfac.
  const int positions = std::min<int>(202, static_cast<int>(ligne.prestfac.size()));
  for (int r = debut; r <= fin; ++r) {
    c.vitale.assure.regime = QString::number(r).rightJustified(2, u'0');
    for (int a = 0; a <= 6; ++a) {
      c.forcageald = QString::number(a);
      // One entry is one recompute, and at most one output line per act. Regime 3 with ALD code 2
      // gives N, O; regime 7 with code 1 gives N, N, O; codes 0 and 4 to 6 give a single N. Regime
      // 1 thus has 4 x 1 + 3 x 2 = 10 passes for each of its 11 situation codes, up to 110 lines
      // per act.
      QStringList passes{N("N")};
      if (a >= 1 && a <= 3) {
        if (r >= 1 && r <= 5) passes << N("O");
        else if (r == 6 || r == 9) passes << N("N");
        else if (r == 7 || r == 99) passes << N("N") << N("O");
      }
      for (const QString& s : CodesSituationRegime(r)) {
        if (ceder) ceder();
        c.forcagesituation = s;
        bool fini = false;
        for (int i = 0; i < positions && !fini; ++i) {
          for (const QString& passe : passes) {
            ligne.ald = passe;
            // Must come after the regime, ALD and situation values are set and before prestfac is
            // read, since the recompute may change which acts are billed.
            if (recalculer) recalculer();
            // Index 0 marks the end of the billed acts: it ends the passes and, through `fini`,
            // the positions for this situation code. An empty presta is merely skipped and the
            // scan goes on.
            if (ligne.prestfac[static_cast<std::size_t>(i)] == 0) {
              fini = true;
              break;
            }
            if (!ctx.feuille.facfse.prest[static_cast<std::size_t>(ligne.prestfac[static_cast<std::size_t>(i)])].presta.isEmpty())
              sortie += LigneTestActe(ctx, i).toLatin1() + "\r\n";
          }
        }
      }
    }
  }
  // Reached after the last regime, so a failure on the way leaves the earlier result file
  // untouched.
  EcrireResultat(ctx, sortie);
}

}  // namespace velorand::acts
