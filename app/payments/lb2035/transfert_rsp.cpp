/*
 * Writes the payments of one reception as accounting lines. Every row is first read and built into
 * a line in memory, with PieceLibelleRSP choosing its piece and label; the batch then goes to the
 * file in a single call. The idents collected while reading tie the last step to the first: in
 * mode 6 they name the rows to mark.
 */
#include "payments/lb2035/transfert_rsp.h"

#include "common/contexte.h"
#include "common/conversions.h"
#include "common/montant.h"
#include "common/profil.h"
#include "data/bases.h"
#include "payments/lb2035/ecriture_lb2035.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace velorand::payments::lb2035 {

PieceLibelle PieceLibelleRSP(long mode, qint64 n, const QString& nom, const QString& fichier) {
  const QString fse = n != 0 ? PieceFSE(n) : QStringLiteral("0");
  // A name too long for the label leaves the file's name alone, cut to the label.
  const QString avecFichier =
      (nom.left(std::max<qsizetype>(0, 34 - fichier.size())) + QStringLiteral(" (") + fichier + u')').left(36);
  switch (mode) {
    case 0: return {fse, nom};
    case 1: return {n != 0 ? QStringLiteral("FSE") + QString::number(n) : QStringLiteral("0"), avecFichier};
    case 2: return {fichier.left(8), nom};
    case 3: {
      if (n == 0) return {fichier.left(8), nom};
      // The name is cut to leave room for the suffix, so the invoice number stays whole: with n =
      // 123456789 the suffix takes 16 characters and the name keeps at most 20 of the 36.
      const QString suffixe = QStringLiteral(" (FSE ") + QString::number(n) + u')';
      return {fichier.left(8), nom.left(std::max<qsizetype>(0, 36 - suffixe.size())) + suffixe};
    }
    // Without an invoice this mode gives the same pair as mode 2.
    case 4: return n != 0 ? PieceLibelle{fse, avecFichier} : PieceLibelle{fichier.left(8), nom};
    default: return {};
  }
}

int TransfertRSPLb2035(ContexteApplication& ctx, qint32 identrsp, int mode, const QString& chemin) {
  data::BasesDonnees& bd = *ctx.bases;
  const long option = LireEntier(ctx.fichierinilocal, "general", "optionrsplb", 0);
  const bool gere = LireEntier(ctx.fichierinilocal, "options", "gerecodetpamo", 0) != 0;
  QStringList lignes;
  std::vector<qint32> idents;
  // The inner join leaves out a payment whose reception has no reception_ARL row: it is neither
  // written nor marked.
  QSqlQuery q = bd.executer(
      QStringLiteral("SELECT retourpaiements.ident, reception_ARL.rec_nom_fichier, montantact, montantsup, mtalsace, "
                     "mtcomp, regimeemetteur, caisseemetteur, centreemetteur, datedessoins, fsecreation, nompatient, "
                     "prenompatient, devise FROM retourpaiements INNER JOIN reception_ARL ON "
                     "reception_ARL.rec_code = retourpaiements.identrsp WHERE identrsp = ? ORDER BY retourpaiements.ident"),
      {identrsp});
  while (q.next()) {
    idents.push_back(NZEntier(q.value(0)));
    const QString fichier = NZChaine(q.value(1)).trimmed();
    Montant somme;
    // The four parts are rounded one by one before the sum, so 1.004 + 1.004 gives 2.00, not 2.01.
    for (int c = 2; c <= 5; ++c) somme += ArrondiMontant(NZDouble(q.value(c)));
    EcritureLb2035 e;
    const QDate soins = data::BasesDonnees::lireDate(q.value(9));
    e.date = soins.isValid() ? soins.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    e.journal = QStringLiteral("90");
    e.mode = QStringLiteral("9");
    // The sign is reversed: a payment of 2500 centimes is written as -2500.
    e.montant = FormatMontant(-somme.centimes());
    e.pourcentage = QStringLiteral("0");
    const PieceLibelle pl = PieceLibelleRSP(option, static_cast<qint64>(NZDouble(q.value(10))),
                                            NZChaine(q.value(11)) + u' ' + NZChaine(q.value(12)), fichier);
    e.piece = pl.piece;
    e.libelle = pl.libelle;
    e.rubrique = QStringLiteral("REG");
    e.compte = QStringLiteral("9000");
    e.tiers = gere ? LibelleCaisseTPLb2035(ctx.fichierinilocal, NZChaine(q.value(6)), NZChaine(q.value(7)),
                                           NZChaine(q.value(8)))
                   : QStringLiteral("CPAM");
    e.zone14 = e.zone17 = QStringLiteral(" ");
    e.devise = NZChaine(q.value(13)) == u"E" ? QStringLiteral("2") : QStringLiteral("1");
    lignes << LigneLb2035(e, GenreLigne::RetourRSP);
  }
  q.finish();
  // With no row the file is not touched.
  if (lignes.isEmpty()) return 0;
  AjouterLignes(chemin, lignes);
  if (mode == 6)
    bd.enTransaction([&] {
      // Marking goes by the idents read above, not by identrsp, so a payment added to the
      // reception in the meantime stays unmarked.
      for (qint32 id : idents)
        bd.executer(QStringLiteral("UPDATE retourpaiements SET retourtraite = 'T' WHERE ident = ?"), {id});
    });
  return static_cast<int>(lignes.size());
}

}  // namespace velorand::payments::lb2035
