/*
 * Provides the common base of the list windows: a grid with marks in column 0, a total, printing
 * and export, and a place and column widths kept in the ini file. The constructor reads the saved
 * sizes, a derived window passes its rows to remplir(), clic() toggles marks, and closeEvent()
 * writes the sizes back. Rows are numbered from 1 in these methods and from 0 in Qt, and the
 * conversion is made in the small accessors. Sizes are in twips in the ini file and in pixels on
 * screen. Helpers for date boxes and for viewing RSP files, and the functions that open the two
 * returns windows, complete it.
 */
#include "payments/suivi/fenetres/liste_suivi.h"


#include "common/contexte.h"
#include "common/formulaire/fenetres/liaison_qt.h"
#include "common/outils_texte.h"
#include "common/profil.h"
#include "common/touches_saisie.h"
#include "printing/fenetres/impression_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"

#include <algorithm>

#include <QCloseEvent>
#include <QResizeEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velorand::payments::suivi {

namespace {

// There are 1440 twips to an inch, which makes 15 per pixel at 96 dots per inch. Sizes are divided
// by it when read and multiplied by it when saved, so the two sides have to use the same value.
constexpr int TwipsParPixel = 15;

QPixmap Bloc(const QColor& couleur, int largeur = 56, int hauteur = 28) {
  QPixmap p(largeur, hauteur);
  p.fill(couleur);
  return p;
}

}  // namespace

namespace {

// The keys of a date box: a stepping key on a valid date moves it and is
// consumed.
class TouchesDate : public QObject {
 public:
  // With chiffres set, typed characters first go through ConvertirToucheChiffre; without it they
  // are taken as typed.
  TouchesDate(QObject* parent, bool chiffres) : QObject(parent), chiffres_(chiffres) {}

 protected:
  // Returning false lets the box handle the key as usual, returning true swallows it. Keys that
  // produce no character, such as the arrows, are passed on by the size test.
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* boite = qobject_cast<QLineEdit*>(o);
    if (!boite) return false;
    if (e->type() != QEvent::KeyPress) return false;
    const QString t = static_cast<QKeyEvent*>(e)->text();
    if (t.size() != 1) return false;
    const int tapee = t.at(0).unicode();
    int touche = chiffres_ ? ConvertirToucheChiffre(
                                 tapee, static_cast<QKeyEvent*>(e)->modifiers().testFlag(Qt::KeypadModifier))
                           : tapee;
    // The call can change touche: zero afterwards means that the key was used to move the date,
    // and nouveau is then the text to show. In the other cases nouveau is not used.
    const QString nouveau = ModifierDateTouche(boite->text(), touche);
    if (touche == 0) {
      boite->setText(nouveau);
      return true;
    }
    if (touche == tapee) return false;
    // The key was converted, so the converted character is inserted at the cursor and the original
    // one is withheld; otherwise both would be typed.
    boite->insert(QString(QChar(touche)));
    return true;
  }

 private:
  bool chiffres_;
};

}  // namespace

// Gives the controls the names by which findChild can reach them. Null pointers are skipped, so a
// control that was not created may stay in the list.
void NommerControles(std::initializer_list<std::pair<QWidget*, const char*>> controles) {
  for (const auto& [w, nom] : controles)
    if (w) w->setObjectName(QLatin1String(nom));
}

// Formats the text as it changes and shows it in red until it is a real date: both "12/0" and
// "31/02/2024" are red. The initial text of a box is not checked if it was set before this call.
void LierBoiteDate(QLineEdit* boite, bool chiffres) {
  QObject::connect(boite, &QLineEdit::textChanged, boite, [boite](const QString& t) {
    // FormateDateSaisie has to return its own output unchanged, because setText below triggers
    // this handler again and the recursion ends when both texts are equal. The colour is set in
    // that last pass.
    const QString f = FormateDateSaisie(t);
    if (f != t) {
      boite->setText(f);  // this handler runs again on the formatted text
      return;
    }
    QPalette p = boite->palette();
    p.setColor(QPalette::Text, QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).isValid()
                                   ? boite->palette().color(QPalette::WindowText)
                                   : QColor(255, 0, 0));
    boite->setPalette(p);
  });
  // The filter is a child of the box and is destroyed with it.
  boite->installEventFilter(new TouchesDate(boite, chiffres));
}

// Shows the file's records one per line in a window that does not block the caller and deletes
// itself when closed. A file that cannot be opened gives a message and no window.
void VisionneuseProgramme::Afficher(QWidget* parent, const QString& titre, const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) {
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           QStringLiteral("Le fichier '%1' n'existe pas ou ne peut pas être lu.").arg(chemin),
                           Dialogues::Icone::Exclamation);
    return;
  }
  auto* v = new transmission::boites::Visionneuse(titre, EnregistrementsFichier(f.readAll()).join(u'\n'), parent);
  v->setAttribute(Qt::WA_DeleteOnClose);
  v->setModal(false);
  v->show();
}

namespace {

printing::GrilleImpression GrilleImpression(const GrilleTexte& g) {
  printing::GrilleImpression r;
  r.entetes = g.entetes;
  r.lignes = g.lignes;
  r.adroite = g.adroite;
  r.largeurs = g.largeurs;
  return r;
}

// Whatever is not Fichier goes to the printer.
printing::ModeImpression Mode(ModeImpression mode) {
  return mode == ModeImpression::Fichier ? printing::ModeImpression::Fichier : printing::ModeImpression::Imprimante;
}

}  // namespace

// Converts the grid and the mode to the types of the printing module. The third argument is
// accepted for the interface and ignored here.
bool ImpressionGrillesProgramme::ImprimerGrille(const GrilleTexte& grille, const QString& titre, const QString&,
                                                const QDate& date, const QString& fichierIni, ModeImpression mode,
                                                const QString& fichierExport) {
  return printing::ImprimerGrille(ctx_, GrilleImpression(grille), titre, date, fichierIni, Mode(mode), {parent, pdf, fichierExport});
}

bool ImpressionGrillesProgramme::ImprimerSelectionGrille(const GrilleTexte& grille, const QString& titre,
                                                         const QDate& date, const QString& fichierIni,
                                                         ModeImpression mode, const std::vector<bool>& marques,
                                                         const QString& fichierExport) {
  return printing::ImprimerSelectionGrille(ctx_, GrilleImpression(grille), titre, date, fichierIni, Mode(mode), marques,
                                    {parent, pdf, fichierExport});
}

// Tries the viewer named in the ini file first and falls back on the built-in one. An empty path
// or a missing file ends the call without a message.
void VisualiserFichierRSP(ContexteApplication& ctx, ServicesListe& services, QWidget* parent, const QString& chemin) {
  if (chemin.isEmpty() || !QFileInfo::exists(chemin)) return;
  const QString programme = LireTexte(ctx.fichierinilocal, "retoursrsp", "visionneuse").trimmed();
  // The whole setting is taken as one path, so a value with arguments after the program name
  // matches no file and leads to the built-in viewer.
  if (!programme.isEmpty() && QFileInfo(programme).isExecutable()) {
    QProcess::startDetached(programme, {chemin});
    return;
  }
  services.visionneuse.Afficher(parent, QFileInfo(chemin).fileName(), chemin);
}

// Builds the shared controls and restores the saved sizes; the derived constructor places the
// controls in its own layout. Qt::Window makes it a separate window even when it has a parent,
// which still owns it.
ListeSuivi::ListeSuivi(ContexteApplication& ctx, ServicesListe& services, const Geometrie& g, const QStringList& entetes,
                       const QList<int>& largeurs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ctx_(ctx),
      services_(services),
      geometrie_(g),
      marquee_(Bloc(QColor(0, 160, 0))),
      nonMarquee_(Bloc(QColor(255, 0, 0))),
      nonMarqueeRetour_(Bloc(QColor(210, 210, 210), 80, 45)),
      traitee_(Bloc(QColor(0, 96, 96), 80, 45)) {
  menus = new QMenuBar(this);
  gridreb = new QTableWidget(0, static_cast<int>(entetes.size()), this);
  gridreb->setObjectName(QStringLiteral("gridreb"));
  gridreb->setHorizontalHeaderLabels(entetes);
  gridreb->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridreb->setSelectionMode(QAbstractItemView::SingleSelection);
  gridreb->verticalHeader()->hide();
  // Any width the window gives a column, as narrow as it is.
  gridreb->horizontalHeader()->setMinimumSectionSize(1);
  totr = new QLabel(this);
  totr->setObjectName(QStringLiteral("totr"));
  const QString fichier = ctx.fichierinilocal;
  for (int c = 0; c < largeurs.size() && c < gridreb->columnCount(); ++c) {
    int l = largeurs[c];
    // Only the first colonnesEnregistrees columns have a saved width, under keys counted from 1:
    // column 0 is "col1width". The others take the width given by the window.
    if (c < g.colonnesEnregistrees) {
      const QByteArray cle = "col" + QByteArray::number(c + 1) + "width";
      l = static_cast<int>(LireEntier(fichier, g.section, cle.constData(), l));
    }
    gridreb->setColumnWidth(c, std::max(l / TwipsParPixel, 1));
  }
  // Placement.
  int haut = static_cast<int>(LireEntier(fichier, g.section, "top", g.haut));
  int gauche = static_cast<int>(LireEntier(fichier, g.section, "left", g.gauche));
  const int largeur = static_cast<int>(LireEntier(fichier, g.section, "width", g.largeur));
  const int hauteur = static_cast<int>(LireEntier(fichier, g.section, "height", g.hauteur));
  // A place saved on a larger screen could lie outside the present one. On a screen 1920 pixels
  // wide the limit is 28800 twips, so a saved left of 30000 becomes 0.
  if (g.verifierEcran && QGuiApplication::primaryScreen()) {
    const QSize ecran = QGuiApplication::primaryScreen()->size() * TwipsParPixel;
    if (haut > ecran.height()) haut = 0;
    if (gauche > ecran.width()) gauche = 0;
  }
  // The place saved at the close is the frame's (x(), y()): given back as
  // such, and never above or left of the screen, so the title bar shows.
  resize(largeur / TwipsParPixel, hauteur / TwipsParPixel);
  move(std::max(gauche, 0) / TwipsParPixel, std::max(haut, 0) / TwipsParPixel);

  // Marks changed by a click or by a menu command arrive here, so the picture and the total are
  // refreshed in one place.
  marques_.surChangement([this](int ligne, bool m) {
    dessinerMarque(ligne, m);
    afficherTotal();
  });
  connect(gridreb, &QTableWidget::cellClicked, this, [this](int r, int c) { clic(r + 1, c); });
  afficherTotal();
}

// The colours are applied at the first show and not in the constructor, because CouleursFeuille
// reads the object name, which the derived constructor sets after the base has been built.
void ListeSuivi::showEvent(QShowEvent* e) {
  if (!colore_) {
    colore_ = true;
    CouleursFeuille();
  }
  QWidget::showEvent(e);
}

// Takes the window colour from the care sheet. When no sheet is loaded the default colours remain.
void ListeSuivi::CouleursFeuille() {
  const sheet::EtatFormsoin& f = ctx_.feuille.formsoin;
  if (!f.formsoincharge) return;
  // The window as the sheet's act headings, the grid, the total and the date
  // box as its beneficiary and payment boxes (white).
  QPalette fond = palette();
  fond.setColor(QPalette::Window, LiaisonQt::Couleur(f.param.couleurpl));
  setPalette(fond);
  setAutoFillBackground(true);
  auto blanc = [](QWidget* w, QPalette::ColorRole role) {
    QPalette p = w->palette();
    p.setColor(role, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
  };
  blanc(gridreb, QPalette::Base);
  blanc(totr, QPalette::Window);
  // The windows' own boxes and labels of the grid's colour.
  const QString nom = objectName();
  QStringList autres;
  if (nom == QLatin1String("FETATRECETTES") || nom == QLatin1String("fstatactes")) autres = {QStringLiteral("Text1")};
  if (nom == QLatin1String("fretours"))
    autres = {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text3"), QStringLiteral("totfse")};
  // A line edit paints its background with Base and a label with Window, so the role depends on
  // the type of the control.
  for (const QString& n : autres)
    if (auto* w = findChild<QWidget*>(n)) blanc(w, qobject_cast<QLineEdit*>(w) ? QPalette::Base : QPalette::Window);
}

// The divisors take effect at the next resize event. A window that sets none keeps its column
// widths when it is resized.
void ListeSuivi::definirDiviseurs(const QList<double>& diviseurs, int minimum, int marge) {
  diviseurs_ = diviseurs;
  largeurMinimum_ = minimum;
  margeGrille_ = marge;
}

void ListeSuivi::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (diviseurs_.isEmpty()) return;
  // The minimum stops the columns from shrinking with a narrow window. For 1000 pixels, a margin
  // of 300 and a divisor of 10: (15000 - 300) / 10 gives 1470 twips, hence 98 pixels, provided the
  // minimum is not above 15000.
  const int grille = std::max(width() * TwipsParPixel, largeurMinimum_) - margeGrille_;
  for (int c = 0; c < diviseurs_.size() && c < gridreb->columnCount(); ++c) {
    const long twips = std::lround(grille / diviseurs_[c]);
    gridreb->setColumnWidth(c, std::max(1, static_cast<int>(std::lround(twips / double(TwipsParPixel)))));
  }
}

// Takes a row from 1 and a column from 0. A row or cell that does not exist gives an empty text,
// so callers need not test for it.
QString ListeSuivi::cellule(int ligne, int colonne) const {
  const QTableWidgetItem* i = gridreb->item(ligne - 1, colonne);
  return i ? i->text() : QString();
}

int ListeSuivi::lignes() const { return gridreb->rowCount(); }

// Qt gives -1 when there is no current cell, so 0 means no current row and callers test for r < 1.
int ListeSuivi::ligneCourante() const { return gridreb->currentRow() + 1; }

void ListeSuivi::definirCourante(int ligne, int colonne) { gridreb->setCurrentCell(ligne - 1, colonne); }

void ListeSuivi::clic(int ligne, int colonne) {
  // The mark cell and the first data column toggle the row.
  if (ligne >= 1 && (colonne == 0 || colonne == 1)) {
    definirCourante(ligne, 1);
    marques_.basculer(ligne);
  }
}

// Replaces all rows and clears all marks. A row with fewer texts than the grid has columns is
// completed with empty cells, and its first text is ignored because column 0 holds the mark's
// picture.
void ListeSuivi::remplir(const QList<QStringList>& rangs) {
  gridreb->setUpdatesEnabled(false);
  gridreb->setRowCount(0);
  gridreb->setRowCount(static_cast<int>(rangs.size()));
  for (int r = 0; r < rangs.size(); ++r)
    for (int c = 0; c < gridreb->columnCount(); ++c)
      gridreb->setItem(r, c, new QTableWidgetItem(c == 0 ? QString() : rangs[r].value(c)));
  marques_.reinitialiser(static_cast<int>(rangs.size()));
  // The pictures are drawn after all cells exist, since traitee() reads a column to the right of
  // the mark: column 9 or 17 in the returns windows.
  for (int r = 1; r <= rangs.size(); ++r) dessinerMarque(r, false);
  gridreb->setUpdatesEnabled(true);
  afficherTotal();
}

// Chooses the picture from the mark first: a marked row looks the same whether treated or not. The
// number of the picture is stored beside it, so the state can be read without comparing images.
void ListeSuivi::dessinerMarque(int ligne, bool m) {
  QTableWidgetItem* i = gridreb->item(ligne - 1, 0);
  if (!i) return;
  // The picture shown: Picture1 marked; unmarked Picture2, or in the returns
  // windows Picture3 (treated) or Picture4.
  const int image = m ? 1 : !marquesDeRetours() ? 2 : traitee(ligne) ? 3 : 4;
  const QPixmap& p = image == 1 ? marquee_ : image == 2 ? nonMarquee_ : image == 3 ? traitee_ : nonMarqueeRetour_;
  i->setData(Qt::DecorationRole, p);
  i->setData(Qt::UserRole, image);
}

void ListeSuivi::afficherTotal() { totr->setText(marques_.total().texteEcran()); }

// Copies the grid as it stands, column 0 included with its empty text. The marks are not part of
// it, which is why imprimerSelection passes them separately. Widths are given in twips, as changed
// by the user.
GrilleTexte ListeSuivi::grilleTexte() const {
  GrilleTexte g;
  for (int c = 0; c < gridreb->columnCount(); ++c) {
    const QTableWidgetItem* entete = gridreb->horizontalHeaderItem(c);
    g.entetes << entete->text();
    g.adroite.push_back((entete->textAlignment() & Qt::AlignRight) != 0);
    g.largeurs << gridreb->columnWidth(c) * TwipsParPixel;
  }
  for (int r = 1; r <= lignes(); ++r) {
    QStringList l;
    for (int c = 0; c < gridreb->columnCount(); ++c) l << cellule(r, c);
    g.lignes << l;
  }
  return g;
}

void ListeSuivi::imprimerListe(const QString& titre) {
  services_.impression.ImprimerGrille(grilleTexte(), titre, QString(), QDate::currentDate(), ctx_.fichierinilocal,
                                      ModeImpression::Imprimante);
}

void ListeSuivi::imprimerSelection(const QString& titre) {
  services_.impression.ImprimerSelectionGrille(grilleTexte(), titre, QDate::currentDate(), ctx_.fichierinilocal,
                                               ModeImpression::Imprimante, marques_.drapeaux());
}

// Uses the same call as imprimerListe, in file mode and with a path built from the workspace root.
// The result of the printing is returned to the caller.
bool ListeSuivi::exporterListe(const QString& nomFichier, const QString& titre) {
  return services_.impression.ImprimerGrille(grilleTexte(), titre, QString(), QDate::currentDate(), ctx_.fichierinilocal,
                                      ModeImpression::Fichier, printing::FichierExport(ctx_.espace.racine, nomFichier));
}

void ListeSuivi::closeEvent(QCloseEvent* e) {
  const QString fichier = ctx_.fichierinilocal;
  auto ecrire = [&](const char* cle, int v) { EcrireTexte(fichier, geometrie_.section, cle, QString::number(v)); };
  // The size of a minimized or maximized window is not saved, so the last normal place stays in
  // the ini file.
  if (!isMinimized() && !isMaximized()) {
    ecrire("width", width() * TwipsParPixel);
    ecrire("height", height() * TwipsParPixel);
    ecrire("top", y() * TwipsParPixel);
    ecrire("left", x() * TwipsParPixel);
  }
  // Column widths are saved in whatever state the window is. A default of 950 twips shows as 63
  // pixels and is saved as 945, which gives 63 again, so the width does not drift from one opening
  // to the next.
  for (int c = 0; c < geometrie_.colonnesEnregistrees && c < gridreb->columnCount(); ++c) {
    const QByteArray cle = "col" + QByteArray::number(c + 1) + "width";
    ecrire(cle.constData(), gridreb->columnWidth(c) * TwipsParPixel);
  }
  e->accept();
}

}  // namespace velorand::payments::suivi

#include "data/bases.h"
#include "data/carte_ps.h"
#include "payments/suivi/selection_retours.h"

namespace velorand::payments::suivi {

// Passes fields 8 and 9 of the current card situation, with the current practitioner's identifier,
// to NumeroPraticienCourant. Both fields stay empty when no situation is selected.
QString NumeroPraticien(ContexteApplication& ctx) {
  QString c8, c9;
  const DonneesCPS& cps = ctx.cartes.cps;
  // Index 0 is not accepted as a situation, and the block must have more than 9 fields because
  // field 9 is read below.
  if (cps.situec >= 1 && cps.situec < cps.situcps.size()) {
    const SSVbloc& s = cps.situcps[cps.situec];
    if (s.champ.size() > 9) {
      c8 = DonneesCPS::champ(s, 8);
      c9 = DonneesCPS::champ(s, 9);
    }
  }
  return NumeroPraticienCourant(*ctx.bases, c8, c9, ctx.cartes.praticien.idpscourant);
}

}  // namespace velorand::payments::suivi

#include "payments/suivi/fenetres/fretours.h"
#include "payments/suivi/fenetres/fretrsp.h"

#include <QApplication>

namespace velorand::payments::suivi {

namespace {

// Looks for a visible window by object name. For Fretours the mode must agree too, so a follow-up
// opened on one RSP file is not taken for the list of a period. Hidden windows, including those
// closed and waiting for deletion, are passed over.
QWidget* FenetreOuverte(const QString& nom, bool moderetoursrsp) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != nom || !w->isVisible()) continue;
    if (auto* f = qobject_cast<Fretours*>(w); f && f->mode().moderetoursrsp != moderetoursrsp) continue;
    return w;
  }
  return nullptr;
}

}  // namespace

// Returns false for a null pointer, which tells the caller to create the window.
bool AuPremierPlan(QWidget* ouverte) {
  if (!ouverte) return false;
  ouverte->raise();
  ouverte->activateWindow();
  return true;
}

void OuvrirRetoursReglements(ContexteApplication& ctx) {
  if (AuPremierPlan(FenetreOuverte(QStringLiteral("fretrsp"), false))) return;
  NouvelleListe<Fretrsp>(ctx)->ouvrir();
}

// Brings the open period list to the front instead of creating a second one. The default Mode is
// what makes a new window a period list.
void OuvrirRetoursFeuilles(ContexteApplication& ctx) {
  if (AuPremierPlan(FenetreOuverte(QStringLiteral("fretours"), false))) return;
  NouvelleListe<Fretours>(ctx, Fretours::Mode{})->ouvrir();
}

}  // namespace velorand::payments::suivi
