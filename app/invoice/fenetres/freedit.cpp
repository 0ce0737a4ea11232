/*
 * Asks for an invoice number and passes it to the copy printing. AfficherFreedit opens the dialog,
 * the event filter converts digits as they are typed, and ok() turns the text into a whole number
 * for ImprimerCopieFSE. That function calls the printing hook if there is one, otherwise it
 * queries the base just to choose its message. The flag ctx.factures.copieencours is shared with
 * the rest of the program, so cancelling has to lower it as printing does.
 */
#include "invoice/fenetres/freedit.h"

#include "common/contexte.h"
#include "common/touches_saisie.h"
#include "common/scrutation_qt.h"
#include "data/bases.h"
#include "invoice/stockage.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velorand::invoice {

int ImprimerCopieFSE(ContexteApplication& ctx, qint64 code, const ChoixImprimante& choix, QWidget* parent) {
  if (const ImpressionCopie& impression = ctx.services.facturation.impressionCopie) {
    impression(ctx, code, choix, parent);
    ctx.factures.copieencours = false;
    return 0;
  }
  bool trouvee = false;
  // ok() can pass a negative number or one as large as 1e10; outside the range no query is made
  // and the invoice counts as not found.
  if (code > 0 && code <= NumeroFactureMaximum) {
    QSqlQuery tete = ctx.bases->executer(QStringLiteral("SELECT 1 FROM stockage_DES WHERE SDES_CODE = ?"), {code});
    QSqlQuery groupes =
        ctx.bases->executer(QStringLiteral("SELECT 1 FROM stockage_FSE WHERE SFSE_CODE_STOCK = ?"), {code});
    // Both rows are required: a header without any stored group is reported like an unknown
    // number.
    trouvee = tete.next() && groupes.next();
  }
  ctx.dialogues.message(QStringLiteral("Copie d'une feuille de soins"),
                        trouvee ? QStringLiteral("L'impression de la copie de la feuille de soins N° %1 n'est pas "
                                                 "disponible dans ce programme.").arg(code)
                                : QStringLiteral("La feuille de soins N° %1 n'a pas été stockée ou n'est pas signée.").arg(code),
                        Dialogues::Icone::Exclamation);
  ctx.factures.copieencours = false;
  return 0;
}

Freedit::Freedit(ContexteApplication& ctx, ChoixImprimante choix, QWidget* parent)
    : QDialog(parent), ctx_(ctx), choix_(std::move(choix)) {
  setObjectName(QStringLiteral("freedit"));
  setWindowTitle(QStringLiteral("Copie de FSE/DRE"));
  Label1 = new QLabel(QStringLiteral("Entrez le no de la facture à éditer :"), this);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->installEventFilter(this);
  Command1 = new QPushButton(QStringLiteral("&OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("&Annuler"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(Command1);
  boutons->addWidget(Command2);
  auto* disposition = new QVBoxLayout(this);
  disposition->addWidget(Label1);
  disposition->addWidget(Text1);
  disposition->addLayout(boutons);
  connect(Command1, &QPushButton::clicked, this, &Freedit::ok);
  connect(Command2, &QPushButton::clicked, this, &Freedit::annuler);
  // The size is settled first, because the centring uses rect(). Without a screen the placement is
  // left to the system.
  if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
    adjustSize();
    move(ecran->availableGeometry().center() - rect().center());
  }
}

bool Freedit::eventFilter(QObject* objet, QEvent* evenement) {
  if (objet == Text1 && evenement->type() == QEvent::KeyPress) {
    auto* touche = static_cast<QKeyEvent*>(evenement);
    const QString texte = touche->text();
    // Keys that give no single character, such as the arrows, go on to the normal handling.
    if (texte.size() == 1) {
      const bool pave = touche->modifiers().testFlag(Qt::KeypadModifier);
      const QChar converti(ConvertirToucheChiffre(texte[0].unicode(), pave));
      if (converti != texte[0]) {
        // Returning true stops the original key, which would otherwise be typed after its
        // converted character.
        Text1->insert(QString(converti));
        return true;
      }
    }
  }
  return QDialog::eventFilter(objet, evenement);
}

void Freedit::ok() {
  bool numerique = false;
  // A decimal comma is accepted: "124,5" is read as 124.5. Empty text fails the conversion, and
  // the dialog stays open for another entry.
  const double valeur = Text1->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&numerique);
  if (!numerique) {
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           QStringLiteral("Entrez une valeur numérique pour le numéro de feuille de soins"));
    return;
  }
  // The dialog is out of sight while the copy prints, which is why its parent is handed over for
  // any window shown meanwhile. Clamping before the cast keeps a huge entry such as 1e12 within
  // what qint64 holds.
  hide();
  // Beyond the invoice numbers: a number that names no invoice.
  const double borne = 1e10;
  // The nearest whole number, a half to the even one (124.5 names 124).
  ImprimerCopieFSE(ctx_, static_cast<qint64>(std::nearbyint(std::clamp(valeur, -borne, borne))), choix_,
                   parentWidget());
  close();
}

void Freedit::annuler() {
  ctx_.factures.copieencours = false;
  close();
}

// The title bar's close button on the visible dialog also ends here, so that way out lowers the
// flag too.
void Freedit::reject() {
  ctx_.factures.copieencours = false;
  QDialog::reject();
}

// The returned pointer is valid only until the dialog closes, so a caller that keeps it must watch
// for its deletion.
Freedit* AfficherFreedit(ContexteApplication& ctx, QWidget* parent) {
  auto* f = new Freedit(ctx, {}, parent);
  f->setAttribute(Qt::WA_DeleteOnClose);
  RendreLaFeuilleALaFin(ctx, f);
  f->setModal(false);
  f->show();
  return f;
}

}  // namespace velorand::invoice
