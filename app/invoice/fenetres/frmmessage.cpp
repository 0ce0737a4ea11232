#include "invoice/fenetres/frmmessage.h"

#include "common/contexte.h"
#include "invoice/description_facture.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::facturation {

FrmMessage::FrmMessage(const QString& texte, const QString& titre, bool boutonerreurs,
                       std::function<void()> ouvrirErreurs, QWidget* parent)
    : QDialog(parent), ouvrirErreurs_(std::move(ouvrirErreurs)) {
  setObjectName(QStringLiteral("frmmessage"));
  setWindowTitle(titre);
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The text's own line breaks are CR LF; the box shows lines.
  Text1->setPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  Cmderreur = new QPushButton(QStringLiteral("Visualiser les erreurs"), this);
  Cmderreur->setObjectName(QStringLiteral("Cmderreur"));
  Cmderreur->setVisible(boutonerreurs);
  Fermer = new QPushButton(QStringLiteral("Fermer"), this);
  Fermer->setObjectName(QStringLiteral("Fermer"));
  Fermer->setDefault(true);
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(Cmderreur);
  boutons->addStretch();
  boutons->addWidget(Fermer);
  auto* disposition = new QVBoxLayout(this);
  disposition->addWidget(Text1);
  disposition->addLayout(boutons);
  resize(640, 480);
  connect(Fermer, &QPushButton::clicked, this, &QDialog::accept);
  // The message window goes first, then the list shows modally (exec).
  connect(Cmderreur, &QPushButton::clicked, this, [this] {
    erreursDemandees_ = true;
    accept();
  });
}

int FrmMessage::exec() {
  erreursDemandees_ = false;
  const int r = QDialog::exec();
  if (erreursDemandees_ && ouvrirErreurs_) ouvrirErreurs_();
  return r;
}

namespace {
ListeErreursFacture listeErreurs = nullptr;
}  // namespace

void DefinirListeErreursFacture(ListeErreursFacture liste) { listeErreurs = liste; }

void OuvrirErreursFacture(ContexteApplication& ctx, QWidget* parent) {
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
  FrmMessage fenetre(texte, titre, boutonerreurs, [&ctx, parent] { OuvrirErreursFacture(ctx, parent); }, parent);
  fenetre.exec();
}

void MontrerFactureStockee(ContexteApplication& ctx, qint32& numero, bool masquerboutonerreurs, QWidget* parent) {
  const DescriptionFacture d = TexteFactureStockee(ctx, numero, masquerboutonerreurs);
  if (!d.vide()) AfficherTexteFacture(ctx, d.texte, d.titre, d.boutonerreurs, parent);
}

}  // namespace velorand::facturation
