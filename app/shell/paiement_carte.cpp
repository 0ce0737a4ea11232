#include "shell/paiement_carte.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"
#include "common/formulaire/modele_formulaire.h"
#include "common/profil.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace velorand::shell {

namespace {

// The leading number of a text, blanks ignored: digits, then the
// workstation's decimal separator or a point, then decimals. The separator is
// read too: "0,50" read as zero would send the terminal another sheet's amount.
double NombreEnTete(const QString& texte) {
  QString n;
  bool separateur = false;
  const QString point = QLocale().decimalPoint();
  for (const QChar c : texte) {
    if (c.isSpace()) continue;
    if (c.isDigit()) {
      n += c;
    } else if (!separateur && (QString(c) == point || c == u'.')) {
      separateur = true;
      n += u'.';
    } else {
      break;
    }
  }
  return n.toDouble();
}

}  // namespace

QString MontantPaiementCarte(const QString& mtpaye, const QString& derniereFeuille) {
  if (NombreEnTete(mtpaye) != 0) return mtpaye.trimmed();
  if (NombreEnTete(derniereFeuille) != 0) return derniereFeuille.trimmed();
  return QStringLiteral("0");
}

void PaiementCarteBancaire(ContexteApplication& ctx, const QString& mtpaye) {
  const QString montant = MontantPaiementCarte(mtpaye, ctx.feuille.enregistrement.montantapayer);
  if (ctx.parametres.liencartebancaire != 1) return;
  const QDir dossier(ctx.espace.racine);
  const QString ini = dossier.filePath(QStringLiteral("VL_AscCB.ini"));
  EcrireTexte(ini, "paiement", "montant", montant);
  EcrireTexte(ini, "paiement", "devise", QStringLiteral("1"));
  const QString programme = dossier.filePath(QStringLiteral("VL_AscCB.exe"));
  QString erreur;
  // Said: a payment the terminal never received must not look sent.
  if (!QFileInfo(programme).isExecutable() || ctx.programmesLances.Lancer({programme, {}}, ctx.espace.racine, &erreur) <= 0)
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Impossible de lancer le programme de paiement par carte bancaire "
                                         "VL_AscCB.exe du dossier du programme.") +
                              (erreur.isEmpty() ? QString() : QStringLiteral(" ") + erreur),
                          Dialogues::Icone::Exclamation);
}

void ChoisirModeReglement(ModeleFormulaire& formsoin, int position) {
  const QString liste = N(caresheet::formsoin::kModeReglement);
  if (!formsoin.existe(liste) || position >= formsoin.c(liste).elements.size()) return;
  formsoin.definirIndex(liste, position);
  if (formsoin.c(liste).actif) formsoin.donnerFocus(liste);
}

}  // namespace velorand::shell
