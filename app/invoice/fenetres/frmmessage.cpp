/*
 * Shows the text of an invoice in a window that can print it and lead to its list of processing
 * errors. MontrerFactureStockee obtains the description and AfficherTexteFacture runs the window
 * modally; a click on the errors button only sets a flag, which exec() acts on once the window has
 * closed. The window's place is read in the constructor and written back in done(). Printer, font
 * and error list come from hooks in ctx.services.facturation, with a fallback for each.
 */
#include "invoice/fenetres/frmmessage.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "invoice/description_facture.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::invoice {

// ctx may be null: the place is then neither read nor saved, and the printer and font hooks are
// not consulted.
FrmMessage::FrmMessage(const QString& texte, const QString& titre, bool boutonerreurs,
                       std::function<void()> ouvrirErreurs, QWidget* parent, ContexteApplication* ctx)
    : QDialog(parent), ouvrirErreurs_(std::move(ouvrirErreurs)), ctx_(ctx) {
  setObjectName(QStringLiteral("frmmessage"));
  setWindowTitle(titre);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The text's own line breaks are CR LF; the box shows lines.
  Text1->setPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  Cmderreur = new QPushButton(QStringLiteral("Visualiser les erreurs"), this);
  Cmderreur->setObjectName(QStringLiteral("Cmderreur"));
  Cmderreur->setVisible(boutonerreurs);
  Command2 = new QPushButton(QStringLiteral("Imprimer"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Fermer = new QPushButton(QStringLiteral("Fermer"), this);
  Fermer->setObjectName(QStringLiteral("Command1"));
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(Command2);
  boutons->addStretch();
  boutons->addWidget(Cmderreur);
  boutons->addStretch();
  boutons->addWidget(Fermer);
  auto* disposition = new QVBoxLayout(this);
  disposition->addWidget(Text1);
  disposition->addLayout(boutons);
  // Twips at 15 to the pixel: 415 by 367 pixels.
  resize(6225 / 15, 5505 / 15);
  if (ctx_) {
    // Twips in the settings; a place beyond the screen comes back to the edge.
    const QRect ecran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // On a screen 1080 pixels high the limit is 16200 twips: a saved top of 20000 becomes 0, while
    // 1500 gives pixel 100. Without a screen the limit is 0, so any positive value is dropped.
    long haut = LireEntier(ctx_->fichierinilocal, "messages", "top", 0);
    long gauche = LireEntier(ctx_->fichierinilocal, "messages", "left", 0);
    if (haut > ecran.height() * 15L) haut = 0;
    if (gauche > ecran.width() * 15L) gauche = 0;
    move(static_cast<int>(gauche / 15), static_cast<int>(haut / 15));
  }
  connect(Fermer, &QPushButton::clicked, this, &QDialog::accept);
  // Imprimer raises an Erreur when printing fails; with a context it therefore runs inside
  // SignalerErreurs.
  connect(Command2, &QPushButton::clicked, this, [this] {
    if (ctx_)
      SignalerErreurs(*ctx_, windowTitle(), [this] { Imprimer(); });
    else
      Imprimer();
  });
  // The message window goes first, then the list shows modally (exec).
  connect(Cmderreur, &QPushButton::clicked, this, [this] {
    // The flag must be set before accept(), since exec() reads it as soon as the dialog's loop
    // ends.
    erreursDemandees_ = true;
    accept();
  });
}

// Takes the text from the box as it is now, not the string given to the constructor, so line ends
// are plain LF.
QString FrmMessage::TexteImprime() const {
  return windowTitle() + QStringLiteral("\n\n") + Text1->toPlainText();
}

void FrmMessage::Imprimer() {
  QPrinter imprimante(QPrinter::HighResolution);
  // preparerImprimante takes precedence: when it is set, the printer hook is not called. A false
  // from either abandons the printing without a message, and with neither the default printer is
  // used.
  if (preparerImprimante) {
    if (!preparerImprimante(imprimante)) return;
  } else if (ctx_ && ctx_->services.facturation.choixImprimanteMessage &&
             !ctx_->services.facturation.choixImprimanteMessage(*ctx_, imprimante, this)) {
    return;
  }
  QTextDocument document;
  document.setDefaultFont(QFont(PoliceImpression(), 10));
  document.setPlainText(TexteImprime());
  document.print(&imprimante);
  // print() returns nothing, so a failure can only be seen in the printer's state afterwards.
  if (imprimante.printerState() == QPrinter::Error)
    throw Erreur(numeros::ErreurInattendue,
                 QStringLiteral("L'impression de « %1 » sur %2 a échoué.")
                     .arg(windowTitle().trimmed(),
                          imprimante.outputFormat() == QPrinter::PdfFormat
                              ? QStringLiteral("le fichier PDF ") + imprimante.outputFileName()
                              : QStringLiteral("l'imprimante ") + imprimante.printerName()));
}

// An empty name from the hook counts as no choice and gives the default font.
QString FrmMessage::PoliceImpression() const {
  const QString defaut = QStringLiteral("Lineprinter");
  if (!ctx_ || !ctx_->services.facturation.policeImpressionMessage) return defaut;
  const QString police = ctx_->services.facturation.policeImpressionMessage(*ctx_);
  return police.isEmpty() ? defaut : police;
}

void FrmMessage::EnregistrerPlace() {
  if (!ctx_) return;
  // The inverse of the constructor's division: y = 100 is saved as 1500 and read back as 100.
  EcrireTexte(ctx_->fichierinilocal, "messages", "top", QString::number(y() * 15));
  EcrireTexte(ctx_->fichierinilocal, "messages", "left", QString::number(x() * 15));
}

// Accepting and rejecting both pass through done(), so the place is saved whichever way the window
// is closed, and before it is hidden.
void FrmMessage::done(int r) {
  EnregistrerPlace();
  QDialog::done(r);
}

int FrmMessage::exec() {
  // Cleared on each run, so a request from an earlier showing does not open the list again.
  erreursDemandees_ = false;
  const int r = QDialog::exec();
  if (erreursDemandees_ && ouvrirErreurs_) ouvrirErreurs_();
  return r;
}

// The list opens on the number and error state left in ctx.factures by the last description, so no
// other invoice may be described between the text and this call.
void OuvrirErreursFacture(ContexteApplication& ctx, QWidget* parent) {
  const ListeErreursFacture& listeErreurs = ctx.services.facturation.listeErreurs;
  if (!listeErreurs) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("La liste des erreurs de traitement de la facture ") +
                              ctx.factures.nofseaffichee + QStringLiteral(" ne peut pas être ouverte ici."),
                          Dialogues::Icone::Information);
    return;
  }
  listeErreurs(ctx, parent, ctx.factures.nofseaffichee, ctx.factures.erreursnontraitees);
}

void AfficherTexteFacture(ContexteApplication& ctx, const QString& texte, const QString& titre, bool boutonerreurs,
                          QWidget* parent) {
  // The callback runs inside exec(), while the window and the captured ctx still exist.
  FrmMessage fenetre(texte, titre, boutonerreurs, [&ctx, parent] { OuvrirErreursFacture(ctx, parent); }, parent, &ctx);
  fenetre.exec();
}

void MontrerFactureStockee(ContexteApplication& ctx, qint32& numero, bool masquerboutonerreurs, QWidget* parent) {
  const DescriptionFacture d = TexteFactureStockee(ctx, numero, masquerboutonerreurs);
  // An empty description opens no window.
  if (!d.vide()) AfficherTexteFacture(ctx, d.texte, d.titre, d.boutonerreurs, parent);
}

}  // namespace velorand::invoice
