#include "acts/detail/fenetres/frmdetailccam_qt.h"

#include "acts/detail/fenetres/fenetres_ngap_qt.h"
#include "acts/detail/fenetres/liste_recherche_qt.h"

#include "acts/detail/garde.h"
#include "acts/detail/geometrie_detail.h"
#include "caresheet/feuille_soins.h"
#include "caresheet/fenetres_dates/fenetres_dates.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "common/profil.h"

#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>
#include <iterator>

namespace velorand::acts {

namespace {
const QStringList& Cadres() {
  static const QStringList cadres{QStringLiteral("Frameexecutant"), QStringLiteral("FrameRechCCAM"),
                                  QStringLiteral("FrameNGAP"), QStringLiteral("FrameCCAM"), QStringLiteral("FrameInfos")};
  return cadres;
}
// The coded fields of a CCAM row: their keys go through the controller.
bool ChampCode(const QString& colonne) {
  static const QStringList codes{QStringLiteral("RE"),     QStringLiteral("SC"),     QStringLiteral("act"),
                                 QStringLiteral("ph"),     QStringLiteral("mod1"),   QStringLiteral("mod2"),
                                 QStringLiteral("mod3"),   QStringLiteral("mod4"),   QStringLiteral("just1"),
                                 QStringLiteral("qdccam"), QStringLiteral("epccam"), QStringLiteral("caccam"),
                                 QStringLiteral("crccam")};
  return codes.contains(colonne);
}

// The most a user types in a fixed box; text the code writes is never cut.
int LongueurSaisie(const QString& nom) {
  static const QHash<QString, int> longueurs{
      {QLatin1String(detailccam::kIdentifiantFacturation), 9},      {QLatin1String(detailccam::kSpecialite), 2},     {QLatin1String(detailccam::kZoneTarifaire), 2},
      {QLatin1String(detailccam::kConditionExercice), 2},      {QLatin1String(detailccam::kCodeConvention), 2},     {QStringLiteral("TextRPPS"), 11},
      {QStringLiteral("Textstruc"), 14}, {QStringLiteral("selCCAM"), 4},   {QStringLiteral("cprevc"), 2},
      {QStringLiteral("NoFINESS"), 14},  {QStringLiteral("IdFiliere"), 14}};
  return longueurs.value(nom, 0);
}

// The prior-agreement dates' calendar: minical, at the mouse (the right
// button was pressed on the box).
class CalendrierDetailQt : public FenetresDetailQt {
 public:
  CalendrierDetailQt(ContexteApplication& ctx, QWidget* parent) : FenetresDetailQt(ctx, parent), ctx_(ctx) {}
  std::optional<QDate> AfficheCalendrier(const QDate& depart) override {
    QLineEdit boite;
    boite.setText(depart.toString(QStringLiteral("dd/MM/yyyy")));
    const QString avant = boite.text();
    velorand::caresheet::AfficheCalendrier(ctx_, &boite, QCursor::pos());
    const QDate d = LireDateSaisie(boite.text());
    if (boite.text() == avant || !d.isValid()) return std::nullopt;
    return d;
  }
  std::optional<QString> ChoisirDent() override { return ChoisirDentDetail(); }
  bool InfosCompPrestaNGAP(ContexteApplication& ctx, sheet::facture& f,
                           caresheet::LigneDetailNGAP& ligne) override {
    return InfosCompPrestaNGAPQt(ctx, f, ligne);
  }
  void InfosCompPrestaCCAM(ContexteApplication& ctx, int w) override { InfosCompPrestaCCAMQt(ctx, w); }

 private:
  ContexteApplication& ctx_;
};

// The NGAP row boxes whose keys and clicks the controller takes.
bool ColonneNGAPSaisie(const QString& colonne) {
  return colonne == QLatin1String("comp") || colonne == QLatin1String("ep") || colonne == QLatin1String("qd") ||
         colonne == QLatin1String("epdate") || colonne == QLatin1String("just") || colonne == QLatin1String("nomenc");
}

std::unique_ptr<FenetresDetail> FenetresOuCalendrier(ContexteApplication& ctx, std::unique_ptr<FenetresDetail> f,
                                                     QWidget* parent) {
  if (f) return f;
  return std::make_unique<CalendrierDetailQt>(ctx, parent);
}

}  // namespace

int FrmDetailCCAM::px(double twips) { return static_cast<int>(std::lround(twips / TwipsParPixel)); }

FrmDetailCCAM::FrmDetailCCAM(ContexteApplication& ctx, OuvertureDetail ouverture, QWidget* parent,
                             std::unique_ptr<FenetresDetail> fenetres)
    : QDialog(parent),
      ctx_(ctx),
      c_(ctx, m_, std::move(ouverture), FenetresOuCalendrier(ctx, std::move(fenetres), this)),
      liaison_(ctx, m_, this) {
  setObjectName(QStringLiteral("frmdetailCCAM"));
  setWindowTitle(QStringLiteral("Détail saisie prestations"));
  setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  setMinimumSize(px(LargeurFenetreDetail), px(HauteurMinFenetreDetail));
  // The design's 8-point font at 15 twips a pixel: the captions fit their twips.
  QFont police = font();
  police.setPixelSize(11);
  setFont(police);
  setMaximumWidth(px(LargeurFenetreDetail));
  // The model's changes reach the widgets; a new row's widgets take their places.
  const auto liaison = m_.change;
  m_.change = [this, liaison](const QString& nom) {
    if (liaison) liaison(nom);
    if (listrech_ && !nom.isEmpty() && m_.existe(nom)) listrech_->modeleChange(nom, m_.c(nom).texte);
    if (nom.isEmpty()) disposer();
    else appliquerSupplement(nom);
  };
  liaison_.creer();
  // A selection the code sets (a one-character code selected on entry, the
  // caret after the search code) reaches the box.
  m_.selectionChangee = [this](const QString& nom) {
    if (auto* e = qobject_cast<QLineEdit*>(liaison_.widget(nom))) {
      if (m_.selLongueur(nom) > 0) e->setSelection(m_.selDebut(nom), m_.selLongueur(nom));
      else e->setCursorPosition(m_.selDebut(nom));
    }
  };
  // The search list in its frame; the keyword box editable.
  listrech_ = new ListeRechercheQt(c_.recherche(), liaison_.widget(QStringLiteral("FrameRechCCAM")),
                                   [this](const std::function<void()>& f) { liaison_.signaler(f); });
  if (auto* combo = qobject_cast<QComboBox*>(liaison_.widget(QStringLiteral("Combmc")))) listrech_->lierMotsCles(combo);
  scrlbar_ = new QScrollBar(Qt::Vertical, liaison_.widget(QStringLiteral("FrameNGAP")));
  scrlbar_->setObjectName(QStringLiteral("scrlbar"));
  scrollbarCCAM_ = new QScrollBar(Qt::Vertical, liaison_.widget(QStringLiteral("FrameCCAM")));
  scrollbarCCAM_->setObjectName(QStringLiteral("scrollbarCCAM"));
  for (QScrollBar* b : {scrlbar_, scrollbarCCAM_}) {
    b->setSingleStep(1);
    b->setPageStep(10);
  }
  connect(scrlbar_, &QScrollBar::valueChanged, this, [this](int v) {
    liaison_.signaler([&] { c_.scrlbarChange(v); });
  });
  connect(scrollbarCCAM_, &QScrollBar::valueChanged, this, [this](int v) {
    liaison_.signaler([&] { c_.scrollbarCCAMChange(v); });
  });
  // listeOptions: on the window, above the frames. It takes no focus, so a
  // click in it leaves the field focused and the pick reaches the field.
  listeOptions_ = new QListWidget(this);
  listeOptions_->setObjectName(QStringLiteral("listeOptions"));
  listeOptions_->setFocusPolicy(Qt::NoFocus);
  listeOptions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  listeOptions_->hide();
  listeOptions_->setEnabled(false);
  const auto choisir = [this](QListWidgetItem* item) {
    const int k = listeOptions_->row(item);
    liaison_.signaler([&] { c_.ChoisirListeChoix(k); });
  };
  connect(listeOptions_, &QListWidget::itemClicked, this, choisir);
  connect(listeOptions_, &QListWidget::itemChanged, this, choisir);
  c_.listeChoixChangee = [this] { montrerListeChoix(); };
  for (const QString& cadre : {QStringLiteral("FrameNGAP"), QStringLiteral("FrameCCAM"), QStringLiteral("FrameInfos")})
    if (QWidget* w = liaison_.widget(cadre)) w->installEventFilter(this);
  // The NGAP headers take clicks; the NGAP lists take no focus, so a pick
  // reaches the box before its focus loss hides the list.
  for (const QString& nom : m_.noms()) {
    QWidget* w = liaison_.widget(nom);
    if (!w) continue;
    if (ModeleFormulaire::Tableau(nom).first == QLatin1String("Label1")) w->installEventFilter(this);
    if (nom.startsWith(QLatin1String("List"))) w->setFocusPolicy(Qt::NoFocus);
  }
  // OK closes when the entry was checked and stored; Cancel gives the sheet back.
  m_.brancher(QLatin1String(detailccam::kOK), Evenement::Click, [this] {
    if (c_.Command1Click()) {
      ferme_ = true;
      accept();
    }
  });
  m_.brancher(QLatin1String(detailccam::kAnnuler), Evenement::Click, [this] {
    c_.Command2Click();
    ferme_ = true;
    QDialog::reject();
  });
  // Form_Load: the place kept, then the entry.
  const QString& ini = ctx.fichierinilocal;
  const int l = static_cast<int>(LireEntier(ini, "detailfseCCAM", "width", LargeurFenetreDetail));
  const int h = static_cast<int>(LireEntier(ini, "detailfseCCAM", "height", HauteurMinFenetreDetail));
  const int haut = static_cast<int>(LireEntier(ini, "detailfseCCAM", "top", 1000));
  const int gauche = static_cast<int>(LireEntier(ini, "detailfseCCAM", "left", 50));
  for (const QString& nom : m_.noms())
    if (LongueurSaisie(nom) > 0)
      if (QWidget* w = liaison_.widget(nom)) w->installEventFilter(this);
  c_.hauteurElementListe = (listeOptions_->fontMetrics().height() + 4) * TwipsParPixel;
  c_.Charger();
  liaison_.creer();
  setWindowTitle(m_.titre.isEmpty() ? windowTitle() : m_.titre);
  {
    Garde mise(miseEnPage_);
    move(px(gauche), px(haut));
    resize(px(l), px(h));
  }
  m_.taille = TailleFenetreDetail({width() * TwipsParPixel, height() * TwipsParPixel});
  c_.Form_Resize(m_.taille);
  disposer();
}

FrmDetailCCAM::~FrmDetailCCAM() {
  m_.change = nullptr;
  m_.selectionChangee = nullptr;
  delete listrech_;
  c_.listeChoixChangee = nullptr;
}

void FrmDetailCCAM::montrerListeChoix() {
  const ControleurDetailCCAM::ListeChoix& l = c_.listeChoix();
  const QSignalBlocker bloque(listeOptions_);
  if (!l.visible) {
    listeOptions_->setEnabled(false);
    listeOptions_->hide();
    return;
  }
  listeOptions_->clear();
  for (int k = 0; k < l.elements.size(); ++k) {
    const ControleurDetailCCAM::ElementChoix& e = l.elements[k];
    auto* item = new QListWidgetItem(e.texte, listeOptions_);
    item->setData(Qt::UserRole, e.valeur);
    item->setToolTip(e.bulle);
    item->setForeground(e.permis ? QColor(Qt::black) : QColor(Qt::red));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(k == l.coche ? Qt::Checked : Qt::Unchecked);
  }
  listeOptions_->setGeometry(px(l.place.left()), px(l.place.top()), px(l.place.width()), px(l.place.height()));
  if (l.coche >= 0) listeOptions_->scrollToItem(listeOptions_->item(l.coche));
  listeOptions_->setEnabled(true);
  listeOptions_->show();
  listeOptions_->raise();
}

void FrmDetailCCAM::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (miseEnPage_) return;
  Garde mise(miseEnPage_);
  liaison_.signaler([&] {
    const QSize voulue = c_.Form_Resize({width() * TwipsParPixel, height() * TwipsParPixel});
    if (voulue != QSize(width() * TwipsParPixel, height() * TwipsParPixel))
      resize(px(voulue.width()), px(voulue.height()));
    liaison_.creer();
    disposer();
  });
}

void FrmDetailCCAM::placer(const QString& nom) {
  QWidget* w = liaison_.widget(nom);
  if (!w) return;
  if (const auto place = PlacementFixe(nom)) {
    QRect r = *place;
    if (!m_.c(nom).parent.isEmpty() && m_.c(nom).parent != objectName()) {
      w->setGeometry(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
    } else {
      // The command buttons under the frames.
      w->setGeometry(px(r.left()), px(m_.hautBoutons), px(r.width()), px(r.height()));
    }
    return;
  }
  const auto [colonne, rangee] = ModeleFormulaire::Tableau(nom);
  if (rangee >= 0 && ChampGrille(colonne)) {
    // A row's field the display placed (rmo) keeps that place.
    const QRect r = m_.cadres.contains(nom) ? m_.cadres.value(nom).toRect() : RectangleChamp(colonne, rangee);
    w->setGeometry(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
  }
}

void FrmDetailCCAM::disposer() {
  for (const QString& cadre : Cadres()) {
    QWidget* w = liaison_.widget(cadre);
    const auto it = m_.cadres.constFind(cadre);
    if (!w || it == m_.cadres.cend()) continue;
    w->setGeometry(px(it->left()), px(it->top()), px(it->width()), px(it->height()));
  }
  for (const QString& nom : m_.noms()) {
    if (m_.c(nom).genre == GenreControle::Cadre) continue;
    placer(nom);
    appliquerSupplement(nom);
    if (ColonneNGAPSaisie(ModeleFormulaire::Tableau(nom).first))
      if (QWidget* w = liaison_.widget(nom)) w->installEventFilter(this);
  }
  if (const auto it = m_.cadres.constFind(QStringLiteral("FrameRechCCAM")); listrech_ && it != m_.cadres.cend())
    listrech_->placer(*it);
  placerBoutons();
  placerEntetesCCAM();
  placerEntetesNGAP();
  montrerDefilements();
  // The tab order the controller set, for the widgets that take the focus.
  QWidget* precedent = nullptr;
  for (const QString& nom : m_.ordreTab) {
    QWidget* w = liaison_.widget(nom);
    if (!w || w->focusPolicy() == Qt::NoFocus) continue;
    if (precedent) setTabOrder(precedent, w);
    precedent = w;
  }
  // The focus the layout gave, once the widget can take it.
  if (QWidget* w = liaison_.widget(m_.focus()); w && !w->hasFocus()) w->setFocus();
}

void FrmDetailCCAM::placerEntetesCCAM() {
  // The heading is one caption spaced with blanks to stand over the columns
  // in the design's font; in any other font its words drift off their
  // columns. Each word is shown over its column, the caption's own text
  // covered by them.
  static const char* const kColonnes[][2] = {
      {"RE", "RE"},           {"SC", "SC"},         {"CCAM", "ccam"},        {"Act", "act"},
      {"Ph", "ph"},           {"Dents", "dentccam"}, {"<-- Mod -->", "mod1"}, {"J", "just1"},
      {"QD", "qdccam"},       {"Prix Unit.", "puccam"}, {"Montant", "mtccam"}, {"EP", "epccam"},
      {"Date EP", "epdateccam"}, {"Base R", "brccam"}, {"Taux R", "tauxrccam"}, {"Reg.", "crccam"},
      {"Assoc.", "caccam"}};
  constexpr int n = static_cast<int>(std::size(kColonnes));
  auto* entete = qobject_cast<QLabel*>(liaison_.widget(QStringLiteral("LabelCCAM(15)")));
  if (!entete) return;
  int gauches[n + 1];
  for (int i = 0; i < n; ++i) {
    QWidget* boite = liaison_.widget(QString::fromLatin1(kColonnes[i][1]) + QStringLiteral("(0)"));
    if (!boite || boite->parentWidget() != entete->parentWidget()) return;
    gauches[i] = boite->x() - entete->x();
  }
  gauches[n] = entete->width();
  for (int i = 0; i < n; ++i) {
    const QString nom = QStringLiteral("entete:") + QLatin1String(kColonnes[i][1]);
    auto* mot = entete->findChild<QLabel*>(nom, Qt::FindDirectChildrenOnly);
    if (!mot) {
      mot = new QLabel(QString::fromLatin1(kColonnes[i][0]), entete);
      mot->setObjectName(nom);
      mot->setAutoFillBackground(true);
      mot->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    mot->setPalette(entete->palette());
    // The first word also covers the caption before its column.
    const int debut = i == 0 ? 0 : gauches[i];
    mot->setIndent(gauches[i] - debut);
    mot->setGeometry(debut, 0, std::max(1, gauches[i + 1] - debut), entete->height());
    // A word wider than its column (the design's narrow price boxes) takes a smaller font.
    QFont police = entete->font();
    while (QFontMetrics(police).horizontalAdvance(mot->text()) > gauches[i + 1] - gauches[i] - 2 && police.pixelSize() > 7)
      police.setPixelSize(police.pixelSize() - 1);
    mot->setFont(police);
    mot->show();
  }
}

void FrmDetailCCAM::placerEntetesNGAP() {
  // The design's headings overlap their neighbours and start off their
  // columns: side by side in one coloured band, "CP" and "QD" read as one
  // heading over two narrow boxes. Each stands over its own columns, centred,
  // with a gap to the next, whole (a smaller font where the column is
  // narrow), and names its column in full as its box does.
  static const char* const kEntetes[][3] = {
      {"Label1(2)", "presta", "presta"},  {"Label1(8)", "comp", "comp"},     {"Label1(11)", "qd", "qd"},
      {"Label1(1)", "nomenc", "nomenc"},  {"Label1(3)", "quantite", "quantite"}, {"Label1(0)", "denombrement", "denombrement"},
      {"Label1(4)", "coefficient", "coefficient"}, {"Label1(12)", "just", "just"}, {"Label1(5)", "montant", "montant"},
      {"Label1(13)", "ep", "epdate"},     {"Label1(6)", "baseremb", "baseremb"}, {"Label1(7)", "tauxremb", "tauxremb"}};
  for (const auto& [nom, premiere, derniere] : kEntetes) {
    auto* entete = qobject_cast<QLabel*>(liaison_.widget(QString::fromLatin1(nom)));
    QWidget* debut = liaison_.widget(QString::fromLatin1(premiere) + QStringLiteral("(0)"));
    QWidget* fin = liaison_.widget(QString::fromLatin1(derniere) + QStringLiteral("(0)"));
    if (!entete || !debut || !fin || debut->parentWidget() != entete->parentWidget()) continue;
    const int gauche = debut->x() + 1;
    const int largeur = std::max(1, fin->x() + fin->width() - 1 - gauche);
    entete->setGeometry(gauche, entete->y(), largeur, entete->height());
    entete->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont police = font();
    while (QFontMetrics(police).horizontalAdvance(entete->text()) > largeur - 2 && police.pixelSize() > 7)
      police.setPixelSize(police.pixelSize() - 1);
    entete->setFont(police);
    QString bulle = debut->toolTip();
    if (const int k = bulle.indexOf(QLatin1String(" (Click")); k >= 0) bulle.truncate(k);
    entete->setToolTip(bulle);
  }
}

void FrmDetailCCAM::placerBoutons() {
  // The design's widths cut the captions in a desktop's font: OK and Annuler at
  // the right, the reset at the left, the copy button between them.
  QPushButton* b[4];
  const char* noms[] = {detailccam::kOK, detailccam::kAnnuler, detailccam::kReinitialiserSaisieCCAM, detailccam::kCopierEntenteEtJustificatif};
  for (int i = 0; i < 4; ++i)
    if (!(b[i] = qobject_cast<QPushButton*>(liaison_.widget(QString::fromLatin1(noms[i]))))) return;
  auto voulu = [](QPushButton* p) {
    return std::max(p->width(), p->fontMetrics().horizontalAdvance(QString(p->text()).remove(u'&')) + 12);
  };
  constexpr int marge = 5, espace = 4;
  int droite = width() - marge;
  for (QPushButton* p : {b[0], b[1]}) {
    const int l = voulu(p);
    p->setGeometry(droite - l, p->y(), l, p->height());
    droite -= l + espace;
  }
  b[2]->setGeometry(marge, b[2]->y(), voulu(b[2]), b[2]->height());
  const int gauche = b[2]->geometry().right() + 1 + espace;
  b[3]->setGeometry(gauche, b[3]->y(), std::max(1, droite + espace - gauche - espace), b[3]->height());
}

void FrmDetailCCAM::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (QWidget* w = liaison_.widget(m_.focus())) w->setFocus();
}

void FrmDetailCCAM::appliquerSupplement(const QString& nom) {
  // An NGAP row's list opens under its box, above the rows.
  if (nom.startsWith(QLatin1String("List")) && m_.cadres.contains(nom)) {
    if (QWidget* w = liaison_.widget(nom); w && m_.c(nom).visible) {
      const QRectF r = m_.cadres.value(nom);
      if (r.width() > 0) w->setGeometry(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
      else w->move(px(r.left()), px(r.top()));
      w->raise();
    }
    return;
  }
  auto* e = qobject_cast<QLineEdit*>(liaison_.widget(nom));
  if (!e) return;
  if (ModeleFormulaire::Tableau(nom).second >= 0 && ColonnesCCAM().contains(ModeleFormulaire::Tableau(nom).first))
    e->installEventFilter(this);
  e->setReadOnly(m_.verrouille(nom));
  e->setFocusPolicy(m_.arretTab(nom) ? Qt::StrongFocus : Qt::ClickFocus);
  const auto [colonne, rangee] = ModeleFormulaire::Tableau(nom);
  if (const ChampRangee* c = rangee >= 0 ? ChampGrille(colonne) : nullptr) {
    if (c->longueurMax > 0) e->setMaxLength(c->longueurMax);
    if (c->aDroite) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

void FrmDetailCCAM::montrerDefilements() {
  const auto montrer = [](QScrollBar* b, const ModeleDetailCCAM::Defilement& d, const BarreDefilement& g) {
    const QSignalBlocker bloque(b);
    b->setRange(d.minimum, std::max(d.minimum, d.maximum));
    b->setValue(d.valeur);
    b->setVisible(d.visible);
    b->setGeometry(px(g.haut == 405 ? 9050 : 9025), px(g.haut), px(255), px(g.hauteur));
  };
  montrer(scrlbar_, m_.defilementNGAP, NGAP_AfficherScrollbar(m_.rangeesNGAP(), 0));
  montrer(scrollbarCCAM_, m_.defilementCCAM, DETCCAM_AfficherScrollbar(m_.rangeesCCAM(), 0));
}

bool FrmDetailCCAM::eventFilter(QObject* objet, QEvent* e) {
  const QString nom = objet->objectName();
  const auto [colonne, rangee] = objet->isWidgetType() ? ModeleFormulaire::Tableau(nom)
                                                       : std::pair<QString, int>{};
  if (rangee >= 0 && ColonneNGAPSaisie(colonne)) {
    if (e->type() == QEvent::MouseButtonPress) {
      const bool droit = static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
      liaison_.signaler([&] { c_.SourisNGAP(colonne, rangee, droit ? 2 : 1); });
      return droit && (colonne == QLatin1String("epdate") || colonne == QLatin1String("nomenc"));
    }
    if (e->type() == QEvent::ContextMenu && (colonne == QLatin1String("epdate") || colonne == QLatin1String("nomenc")))
      return true;
    return false;
  }
  if (e->type() == QEvent::MouseButtonPress && rangee >= 0 && colonne == QLatin1String("Label1")) {
    liaison_.signaler([&] { m_.cliquer(nom); });
    return true;
  }
  // A click in a coded field of a CCAM row: its Click (the choice list).
  if (e->type() == QEvent::MouseButtonRelease && rangee >= 0 && ChampCode(colonne) &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
    liaison_.signaler([&] { m_.cliquer(nom); });
  if (e->type() == QEvent::MouseButtonPress && Cadres().contains(nom)) {
    liaison_.signaler([&] { c_.CliquerCadre(nom); });
  }
  // The right button on a CCAM row: the act's menu on its code, the calendar on its date.
  if (e->type() == QEvent::MouseButtonPress && rangee >= 0 && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    if (colonne == QLatin1String("ccam")) {
      menuActe(rangee);
      return true;
    }
    if (colonne == QLatin1String("epdateccam")) {
      liaison_.signaler([&] { c_.CalendrierDateEP(rangee); });
      return true;
    }
  }
  if (e->type() == QEvent::ContextMenu && rangee >= 0 &&
      (colonne == QLatin1String("ccam") || colonne == QLatin1String("epdateccam")))
    return true;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    auto* champ = qobject_cast<QLineEdit*>(objet);
    if (champ && LongueurSaisie(nom) > 0 && k->text().size() == 1 && k->text()[0].isPrint() &&
        champ->text().size() - champ->selectedText().size() >= LongueurSaisie(nom))
      return true;
  }
  return QDialog::eventFilter(objet, e);
}

void FrmDetailCCAM::menuActe(int rangee) {
  const ControleurDetailCCAM::EtatMenuActe etat = c_.MenuActe(rangee);
  if (rangee == c_.rangeeAjoutCCAM()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("CCAM_mnuActe"));
  QAction* detail = menu.addAction(QStringLiteral("Afficher le détail de cet acte"));
  detail->setEnabled(etat.detail);
  QAction* supprimer = menu.addAction(QStringLiteral("Supprimer cet acte de la facture"));
  supprimer->setVisible(etat.supprimer);
  // The code box takes nothing while its menu is open.
  const QString code = Indice("ccam", rangee);
  liaison_.signaler([&] { m_.activer(code, false); });
  QAction* choisie = menu.exec(QCursor::pos());
  liaison_.signaler([&] {
    if (m_.existe(code)) m_.activer(code, true);
    if (choisie == detail) c_.CCAM_mnuActe_AfficherDetail(rangee);
    else if (choisie == supprimer) c_.CCAM_mnuActe_SupprimerActe(rangee);
  });
}

void FrmDetailCCAM::reject() {
  // The close box writes nothing back, as Cancel, but leaves the sheet's
  // analyseligneinhibee to its act box.
  if (!ferme_) {
    liaison_.signaler([&] { c_.Annuler(); });
    ferme_ = true;
  }
  QDialog::reject();
}

void FrmDetailCCAM::done(int r) {
  // Form_Unload: the place kept in the normal state.
  const QRect place(x() * TwipsParPixel, y() * TwipsParPixel, width() * TwipsParPixel, height() * TwipsParPixel);
  liaison_.signaler([&] { c_.Form_Unload(place, !isMinimized() && !isMaximized()); });
  QDialog::done(r);
}

bool OuvrirSaisieDetaillee(ContexteApplication& ctx, OuvertureDetail ouverture, const std::function<void()>& analyser,
                           QWidget* parent) {
  if (!PreparerOuvertureDetail(ctx, ouverture.ligne, analyser, ouverture.recalculer)) {
    if (ouverture.finAnalyseInhibee) ouverture.finAnalyseInhibee();
    return false;
  }
  FrmDetailCCAM f(ctx, std::move(ouverture), parent);
  return f.exec() == QDialog::Accepted;
}

}  // namespace velorand::acts

namespace velorand::acts {

void saidetail_Click(ContexteApplication& ctx, caresheet::FeuilleSoins& feuille, QWidget* parent) {
  std::optional<caresheet::SaisieDetailleeFeuille> s = feuille.OuvrirSaisieDetaillee();
  if (!s) return;
  const PraticienCourant& p = ctx.cartes.praticien;
  OuvertureDetail o;
  o.ligne = static_cast<qint16>(s->ligne);
  o.cases = s->cases;
  o.concerneALD = s->concerneALD;
  o.codeALD = s->codeALD;
  o.datePrescription = s->datePrescription;
  o.parcours = s->parcours;
  o.recalculer = s->recalculer;
  o.focaliserEnregistrement = s->focaliserEnregistrement;
  o.finAnalyseInhibee = s->finAnalyseInhibee;
  o.gestionExecutant = p.gestionExecutant && (p.categoriepraticien == QLatin1String("B") ||
                                               p.categoriepraticien == QLatin1String("R"));
  o.gestionCCAM = p.gestionCCAM;
  o.gestionNGAP = p.gestionNGAP;
  if (const auto& lire = ctx.services.actes.lectureCPSExecutant) o.lireCPSExecutant = [&ctx, lire] { lire(ctx); };
  Garde relecture(ctx.cartes.relecturedroits);
  OuvrirSaisieDetaillee(ctx, std::move(o), s->analyser, parent);
}

}  // namespace velorand::acts
