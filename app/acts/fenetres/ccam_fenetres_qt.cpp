/*
 * Opens the CCAM search and act detail windows modally and shows progress while the index is
 * checked. Settings travel through ctx.actes.fenetresCCAM, not through constructor arguments, so
 * they must be written before a window is built. The search window opens its two child windows
 * through callbacks set here, and hands its act back through ctx.actes.acteCCAMchoisi. Re-indexing
 * reports to callbacks that hold references to local variables, so they are valid only for the
 * length of that call.
 */
#include "acts/fenetres/ccam_fenetres_qt.h"

#include "acts/base_ccam.h"
#include "acts/fenetres/ccam_detail_qt.h"
#include "acts/fenetres/ccam_donnees_qt.h"
#include "acts/fenetres/ccam_recherche_qt.h"
#include "acts/fenetres/ccam_saisie_qt.h"
#include "acts/reindexation_ccam.h"
#include "common/contexte.h"
#include "common/dialogues.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace velorand::acts {

namespace {

// CCAMreindex: a small tool window without title or close box, centred on its owner.
class FenetreReindexation : public QDialog {
 public:
  explicit FenetreReindexation(QWidget* parent)
      : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("CCAMreindex"));
    setFixedSize(4320 / 15, 600 / 15);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    jauge = new QProgressBar(this);
    jauge->setObjectName(QStringLiteral("Gauge1"));
    jauge->setTextVisible(false);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    l->addWidget(label);
    l->addWidget(jauge);
  }
  void reject() override {}  // it cannot be closed by the user
  QLabel* label;
  QProgressBar* jauge;
};

}  // namespace

bool CCAM_VerifierIndexationFenetre(ContexteApplication& ctx, bool forcer, bool progression, QWidget* parent) {
  std::unique_ptr<FenetreReindexation> fenetre;
  bool sablier = false;
  // Declared after the window pointer, so it runs first on the way out: the cursor is restored,
  // then the window is destroyed.
  const auto fin = qScopeGuard([&] {
    if (sablier) QApplication::restoreOverrideCursor();
  });
  SuiviReindexation suivi;
  suivi.ceder = [] { QCoreApplication::processEvents(); };
  // The cursor and the window are made on the first report, so a check that reports nothing
  // changes nothing on screen. Without progression, just the wait cursor shows.
  suivi.afficher = [&](const QString& libelle, int position, int maximum) {
    if (!sablier) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      sablier = true;
    }
    if (!progression) return;
    if (!fenetre) {
      fenetre = std::make_unique<FenetreReindexation>(parent);
      fenetre->show();
      fenetre->activateWindow();
    }
    fenetre->label->setText(libelle);
    fenetre->jauge->setRange(0, std::max(maximum, 0));
    // A negative maximum counts as 0 and the position is held within the range: 120 of 100 shows
    // 100, and 5 of -1 shows 0.
    fenetre->jauge->setValue(std::clamp(position, 0, std::max(maximum, 0)));
  };
  return CCAM_VerifierIndexation(ctx, forcer, &suivi);
}

ActeChoisiCCAM CCAM_AfficherRecherche(ContexteApplication& ctx, const RechercheCCAM& r, QWidget* parent) {
  ContexteFenetresCCAM& c = ctx.actes.fenetresCCAM;
  c.fichieriniCCAM = r.fichierIni;
  c.ajoutpersoCCAMautorise = r.selection;
  c.modificationCCAMautorisee = r.edition;
  c.autresdonneesCCAMvisible = r.autresDonnees;
  c.activitedefautCCAM = r.activite;
  c.phasedefautCCAM = r.phase;
  c.caisseCCAM = r.caisse;
  c.dateCCAM = r.date;
  c.specialiteCCAM = r.specialite;
  if (CCAM_OuvrirBase(ctx, r.fichierIni)) {
    CCAM_VerifierIndexationFenetre(ctx, false, r.progression, parent);
    FenetreRechercheCCAM f(ctx, parent);
    // The windows opened from here keep this window's INI for their places.
    f.afficherDetail = [&ctx, &f](const QString& code) {
      const ContexteFenetresCCAM& k = ctx.actes.fenetresCCAM;
      CCAM_AfficherDetail(ctx, k.fichieriniCCAM, code, k.modificationCCAMautorisee, k.activitedefautCCAM,
                          k.phasedefautCCAM, k.caisseCCAM, k.dateCCAM, &f);
    };
    f.afficherAutresDonnees = [&ctx, &f] {
      const ContexteFenetresCCAM& k = ctx.actes.fenetresCCAM;
      CCAM_AfficherAutresDonnees(ctx, k.fichieriniCCAM, k.modificationCCAMautorisee, k.caisseCCAM, k.dateCCAM, &f);
    };
    // Setting the code starts the window's timer; the search itself waits for the event loop of
    // exec().
    f.prerempli(r.codeActe);
    f.exec();
  }
  return ctx.actes.acteCCAMchoisi;
}

void CCAM_AfficherDetail(ContexteApplication& ctx, const QString& fichierIni, const QString& code, bool modification,
                         const QString& activite, const QString& phase, const QString& caisse, const QDate& date,
                         QWidget* parent) {
  ContexteFenetresCCAM& c = ctx.actes.fenetresCCAM;
  c.fichieriniCCAM = fichierIni;
  c.acteCCAMdetail = code;
  c.modificationCCAMautorisee = modification;
  c.activitedefautCCAM = activite;
  c.phasedefautCCAM = phase;
  c.caisseCCAM = caisse;
  c.dateCCAM = date;
  if (!CCAM_OuvrirBase(ctx, fichierIni)) return;
  CCAM_VerifierIndexationFenetre(ctx, false, false, parent);
  FenetreDetailCCAM f(ctx, parent);
  f.modifier = [&ctx, &f](const QString& table, const QString& valeur, const GroupesDetailCCAM& g, const QDate& d) {
    ModifierDonneeCCAM(ctx, table, valeur, g, d, &f);
  };
  // acteValable() is asked of the built window before exec(), so an act it turns down shows no
  // window.
  if (f.acteValable()) f.exec();
}

}  // namespace velorand::acts
