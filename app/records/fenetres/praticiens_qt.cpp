/*
 * Builds three dialogs over form models: the practitioners, the practice's devices and the
 * directory of correspondents. In each, a controller holds the model and liaison_ creates the
 * widgets bound to it, so creer() comes before the layout code, which only arranges them. Load
 * runs once the widgets and callbacks are ready. Sizes and positions travel as twips in the model
 * or the settings and are divided by 15 for Qt. Two dialogs are opened modal and destroyed on
 * return, while the device window is shown without blocking and exists at most once.
 */
#include "records/fenetres/praticiens_qt.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/ajustement_ecran.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace velorand::records {

namespace {

constexpr int kTwips = 15;  // twips per pixel at the usual 96 dpi

}  // namespace

// ---------------------------------------------------------------- frmps

FenetreFrmps::FenetreFrmps(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, QWidget* parent)
    : QDialog(parent),
      controleur_(ctx,
                  [&] {
                    // Filled by a lambda called on the spot, because the controller takes its
                    // neighbours at construction. Without formsoin, razParcours and couleurFond
                    // keep their defaults; with it, the pointer is captured and must outlive the
                    // dialog.
                    VoisinsFrmps v;
                    if (formsoin) {
                      v.razParcours = [formsoin] { formsoin->crochets().RazParcoursFormsoin(); };
                      const caresheet::Disposition& d = formsoin->disposition();
                      if (d.contient(N("Labpres(0)"))) v.couleurFond = d.at(N("Labpres(0)")).fond;
                    }
                    v.saisir = [this](const QString& question, const QString& titre, const QString& defaut) {
                      bool ok = false;
                      const QString r = QInputDialog::getText(this, titre, question, QLineEdit::Normal, defaut, &ok);
                      // Cancel gives nullopt, while OK on an empty box gives an empty string, so
                      // the controller can tell them apart.
                      return ok ? std::optional<QString>(r) : std::nullopt;
                    };
                    return v;
                  }()),
      liaison_(ctx, controleur_.modele(), this) {
  setObjectName(N("frmps"));
  setWindowTitle(N("Gestion des praticiens"));
  liaison_.creer();
  ModeleFrmps& m = controleur_.modele();
  static_cast<QLineEdit*>(w("motpass"))->setEchoMode(QLineEdit::Password);

  auto* cadre = new QGridLayout(w(frmps::kCadrePraticien));
  int ligne = 0;
  // One grid row: the label in column 0, the boxes from column 1 on. The three agrement boxes
  // reach column 3, which is why the wide rows below span four columns.
  auto paire = [&](const char* etiquette, std::initializer_list<const char*> boites) {
    cadre->addWidget(w(etiquette), ligne, 0);
    int col = 1;
    for (const char* b : boites) cadre->addWidget(w(b), ligne, col++);
    ++ligne;
  };
  paire("Label1(0)", {"nomps"});
  paire("Label1(1)", {"prenomps"});
  paire("Label1(2)", {"noidentfac"});
  paire("Label1(3)", {"cleidentfac"});
  paire("Label1(4)", {"codconvention"});
  paire("Label1(5)", {"specialite", frmps::kLibelleSpecialite});
  paire("Label1(6)", {"zonetarifaire"});
  paire("Label1(7)", {"zoneik"});
  paire("Label1(8)", {"agrement1", "agrement2", "agrement3"});
  for (const char* c : {"referent", "depcmu", frmps::kContratAccesSoins}) cadre->addWidget(w(c), ligne++, 0, 1, 4);
  // The box and its date share a row, so ligne moves on only with the date: nine pairs and three
  // full-width controls come before, which puts these in row 12 and the next two in row 13.
  cadre->addWidget(w(frmps::kNouvellementInstalle), ligne, 0, 1, 3);
  cadre->addWidget(w(frmps::kDateInstallation), ligne++, 3);
  cadre->addWidget(w(frmps::kZoneSousMedicalisee), ligne, 0, 1, 3);
  cadre->addWidget(w(frmps::kDateInstallationZone), ligne++, 3);
  auto* tarif = new QVBoxLayout(w(frmps::kCadreTarification));
  tarif->addWidget(w(frmps::kTarifMetropole));
  tarif->addWidget(w(frmps::kTarifOutremer));
  tarif->addWidget(w(frmps::kCadreOutremer));
  (new QVBoxLayout(w(frmps::kCadreOutremer)))->addWidget(w(frmps::kZoneOutremer));
  cadre->addWidget(w(frmps::kCadreTarification), ligne++, 0, 1, 4);
  cadre->addWidget(w(frmps::kDesactiveSurCePoste), ligne++, 0, 1, 4);
  paire(frmps::kLegendeMotDePasse, {"motpass"});
  cadre->addWidget(w(frmps::kActiverActesSerie), ligne++, 0, 1, 2);
  auto* remplacants = new QVBoxLayout(w(frmps::kCadreRemplacants));
  remplacants->addWidget(w(frmps::kRemplacants));
  auto* br = new QHBoxLayout;
  br->addWidget(w(frmps::kNouveauRemplacant));
  br->addWidget(w(frmps::kSupprimerRemplacant));
  remplacants->addLayout(br);

  auto* gauche = new QVBoxLayout;
  gauche->addWidget(w(frmps::kPraticiens), 2);
  gauche->addWidget(w(frmps::kCadreRemplacants), 1);
  auto* haut = new QHBoxLayout;
  haut->addLayout(gauche, 1);
  haut->addWidget(w(frmps::kCadrePraticien), 2);
  auto* boutons = new QHBoxLayout;
  for (const char* b : {frmps::kNouveau, frmps::kAppliquer, frmps::kSupprimer, frmps::kOK, frmps::kFermer}) boutons->addWidget(w(b));
  auto* racine = new QVBoxLayout(this);
  racine->addLayout(haut);
  racine->addLayout(boutons);

  // Set before Load, so that it is there for any call to close. done() is the dialog's own, which
  // saves the position and unloads the controller.
  controleur_.fermer = [this] { done(QDialog::Accepted); };
  controleur_.Load();
  if (m.fond >= 0) {
    QPalette p = palette();
    p.setColor(QPalette::Window, LiaisonQt::Couleur(m.fond));
    setPalette(p);
    setAutoFillBackground(true);
  }
  resize(m.largeur / kTwips, m.hauteur / kTwips);
  move(PlaceSurEcran(m.gauche / kTwips, m.haut / kTwips));
}

// The callback is cleared while the members are still alive, so a change in the model during their
// destruction does not reach widgets on their way out.
FenetreFrmps::~FenetreFrmps() { controleur_.modele().change = nullptr; }

// Pixels go back to twips, 200 becoming 3000, and Unload runs before the base closes the window,
// while its position and state can still be read.
void FenetreFrmps::done(int r) {
  ModeleFrmps& m = controleur_.modele();
  m.haut = y() * kTwips;
  m.gauche = x() * kTwips;
  controleur_.Unload(isMinimized() || isMaximized());
  QDialog::done(r);
}

void OuvrirFrmps(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, QWidget* parent) {
  FenetreFrmps f(ctx, formsoin, parent);
  f.exec();
}

// ---------------------------------------------------------------- fapprad

FenetreFapprad::FenetreFapprad(ContexteApplication& ctx, QWidget* parent)
    : QDialog(parent), controleur_(ctx), liaison_(ctx, controleur_.modele(), this) {
  setObjectName(N("fapprad"));
  setWindowTitle(N("Mise à jour des appareils"));
  // With CustomizeWindowHint the title bar has only what is listed: a title and a close button,
  // none to minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  liaison_.creer();
  auto* champs = new QGridLayout;
  int ligne = 0;
  for (const char* b : {"libelle", "identification"}) {
    // A label is named after its box, as Labellibelle for libelle; the temporary string lasts
    // until the end of the statement, long enough for the call.
    champs->addWidget(w((std::string("Label") + b).c_str()), ligne, 0);
    champs->addWidget(w(b), ligne++, 1);
  }
  auto* cadre = new QGridLayout(w(fapprad::kCadreScannerIRM));
  int l = 0;
  for (const char* b : {"discipline", "modetraitement", "Dateinstallation", "Puissance", "zoneimplantation"}) {
    cadre->addWidget(w((std::string("Label") + b).c_str()), l, 0);
    cadre->addWidget(w(b), l++, 1);
  }
  champs->addWidget(w(fapprad::kCadreScannerIRM), ligne, 0, 1, 2);
  auto* haut = new QHBoxLayout;
  haut->addWidget(w(fapprad::kAppareils), 1);
  haut->addLayout(champs, 2);
  auto* boutons = new QHBoxLayout;
  for (const char* b : {fapprad::kNouveau, fapprad::kSupprimer, fapprad::kEnregistrer, "btok", "btannuler"}) boutons->addWidget(w(b));
  auto* racine = new QVBoxLayout(this);
  racine->addLayout(haut);
  auto* trait = new QFrame;
  trait->setFrameShape(QFrame::HLine);
  racine->addWidget(trait);
  racine->addLayout(boutons);
  w("Dateinstallation")->installEventFilter(this);
  // close() honours WA_DeleteOnClose, set in AfficherAppareils. Qt deletes the window later from
  // the event loop, so the controller method that called this can still return.
  controleur_.fermer = [this] { close(); };
  controleur_.Load();
  const ModeleFapprad& m = controleur_.modele();
  // With the model's initial 6495 by 4740 twips this gives 433 by 316 pixels.
  resize(m.largeur / kTwips, m.hauteur / kTwips);
  move(PlaceSurEcran(m.gauche / kTwips, m.haut / kTwips));
}

FenetreFapprad::~FenetreFapprad() { controleur_.modele().change = nullptr; }

bool FenetreFapprad::eventFilter(QObject* objet, QEvent* evenement) {
  if (evenement->type() != QEvent::KeyPress || objet != w("Dateinstallation"))
    return QDialog::eventFilter(objet, evenement);
  auto* k = static_cast<QKeyEvent*>(evenement);
  if (k->text().size() != 1) return false;
  int touche = k->text().at(0).unicode();
  // touche starts as the typed code and changes only when ToucheDate returns, so after an error
  // the key still goes through. 0 swallows it; any other value lets the original key through.
  liaison_.signaler([&] { touche = controleur_.ToucheDate(touche); });
  return touche == 0;
}

FenetreFapprad* AfficherAppareils(ContexteApplication& ctx, QWidget* parent) {
  // QPointer turns null when Qt deletes the window, so a closed one is built anew and an open one
  // only brought to the front. ctx and parent count only at creation.
  static QPointer<FenetreFapprad> ouverte;
  if (!ouverte) {
    ouverte = new FenetreFapprad(ctx, parent);
    ouverte->setAttribute(Qt::WA_DeleteOnClose);
  }
  ouverte->show();
  ouverte->raise();
  ouverte->activateWindow();
  return ouverte;
}

// ---------------------------------------------------------------- annuairecsv

FenetreAnnuaire::FenetreAnnuaire(ContexteApplication& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), controleur_(ctx), liaison_(ctx, controleur_.modele(), this) {
  setObjectName(N("annuairecsv"));
  setWindowTitle(N("Annuaire des correspondants SESAM-VITALE"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setMinimumSize(kLargeurMinAnnuaire / kTwips, kHauteurMinAnnuaire / kTwips);
  liaison_.creer();
  auto* recherche = new QHBoxLayout(w(annuaire::kCadreRecherche));
  for (const char* c : {"Label1", annuaire::kCodePostal, "Label2", annuaire::kNom}) recherche->addWidget(w(c));
  Gridreb = new QTableView;
  Gridreb->setObjectName(N("Gridreb"));
  // The view does not own its model; the grid stays with the controller.
  Gridreb->setModel(&controleur_.grille());
  Gridreb->setSelectionBehavior(QAbstractItemView::SelectRows);
  Gridreb->setSelectionMode(QAbstractItemView::SingleSelection);
  Gridreb->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Gridreb->verticalHeader()->hide();
  auto* etiquettes = new QVBoxLayout;
  for (int i = 0; i < kColonnesAnnuaire; ++i) {
    auto* l = static_cast<QLabel*>(liaison_.widget(Indice(annuaire::kColonnesCorrespondant, i)));
    l->setMinimumWidth(150);
    etiquettes->addWidget(l);
  }
  etiquettes->addStretch();
  // Label 9 is dressed as a link; a QLabel has no clicked signal, so its click comes through
  // eventFilter.
  auto* mail = liaison_.widget(Indice(annuaire::kColonnesCorrespondant, 9));
  QFont souligne = mail->font();
  souligne.setUnderline(true);
  mail->setFont(souligne);
  mail->setCursor(Qt::PointingHandCursor);
  mail->installEventFilter(this);
  auto* liste = new QHBoxLayout(w(annuaire::kCadreCorrespondants));
  liste->addWidget(Gridreb, 1);
  liste->addLayout(etiquettes);
  auto* racine = new QVBoxLayout(this);
  racine->addWidget(w(annuaire::kCadreRecherche));
  racine->addWidget(w(annuaire::kCadreCorrespondants), 1);

  connect(Gridreb, &QTableView::clicked, this, [this](const QModelIndex& i) {
    liaison_.signaler([&] { controleur_.cliquerLigne(i.row()); });
  });
  // The grid fills hidden, one redraw at the end, under the busy pointer.
  controleur_.sablier = [this](bool occupe) {
    // The calls must come in pairs: true without a later false would leave the grid without redraw
    // and the pointer busy.
    Gridreb->setUpdatesEnabled(!occupe);
    if (occupe) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  };
  const QScreen* ecran = screen();
  const QRect e = ecran ? ecran->geometry() : QRect(0, 0, 1920, 1080);
  // The screen's height comes before its width, both in twips: the fallback of 1920 by 1080 passes
  // 16200 and 28800.
  const ReglagesAnnuaire r = LireReglagesAnnuaire(ctx.fichierinilocal, e.height() * kTwips, e.width() * kTwips);
  resize(r.largeur / kTwips, r.hauteur / kTwips);
  move(r.gauche / kTwips, r.haut / kTwips);
  for (int i = 0; i < kColonnesAnnuaire; ++i)
    Gridreb->setColumnWidth(i, r.colonnes[static_cast<std::size_t>(i)] / kTwips);
  controleur_.Load();
}

FenetreAnnuaire::~FenetreAnnuaire() { controleur_.modele().change = nullptr; }

void FenetreAnnuaire::done(int r) {
  ReglagesAnnuaire reglages;
  reglages.largeur = width() * kTwips;
  reglages.hauteur = height() * kTwips;
  reglages.haut = y() * kTwips;
  reglages.gauche = x() * kTwips;
  // Column widths are stored in twips like the rest: 120 pixels are written as 1800 and read back
  // as 120.
  for (int i = 0; i < kColonnesAnnuaire; ++i)
    reglages.colonnes[static_cast<std::size_t>(i)] = Gridreb->columnWidth(i) * kTwips;
  EcrireReglagesAnnuaire(ctx_.fichierinilocal, reglages, !isMinimized() && !isMaximized());
  QDialog::done(r);
}

bool FenetreAnnuaire::eventFilter(QObject* objet, QEvent* evenement) {
  // The model handles the click as one on its own control; the event is not consumed and goes on
  // to the label.
  if (evenement->type() == QEvent::MouseButtonRelease && objet == liaison_.widget(Indice(annuaire::kColonnesCorrespondant, 9)))
    liaison_.signaler([&] { controleur_.modele().cliquer(Indice(annuaire::kColonnesCorrespondant, 9)); });
  return QDialog::eventFilter(objet, evenement);
}

void OuvrirAnnuaire(ContexteApplication& ctx, QWidget* parent) {
  ctx.dialogues.message(
      N("Velorand"),
      N("Cette base de données ne peut être utilisée que dans le cadre de SESAM-Vitale.\r\n"
        "Ces données sont saisies manuellement par les correspondants SESAM-Vitale.\r\n"
        "Les personnes utilisant cette base ont donc connaissance du processus de saisie manuelle\r\n"
        "des données et acceptent en connaissance de cause toute erreur éventuelle figurant dans cette base."));
  FenetreAnnuaire f(ctx, parent);
  f.exec();
}

}  // namespace velorand::records
