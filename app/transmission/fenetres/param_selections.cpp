/*
 * Edits the stored default ticks of the invoice filter boxes, one frame per list window.
 * DisposerParamSelections first computes the positions for the mode, then the constructor builds
 * only the frames that Montre admits, and Charger ticks their boxes from the INI file. Saving and
 * resetting both go through enregistrer, which skips frames that were not built. The widget
 * pointers therefore double as the record of what is shown, and null ones must be tested before
 * use.
 */
#include "transmission/fenetres/param_selections.h"

#include "common/contexte.h"
#include "transmission/boites/outbox.h"
#include "transmission/reglages_signfse.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace velorand::transmission {
namespace {

const std::array<const char*, 9> kLegendes{"Toutes",          "Sécurisé/Sans Vit.",   "Non Sec./Dégradé",
                                           "Désynchronisé",   "Non signées",          "Signées",
                                           "Trans. en cours", "Transmises / Traitées", "Refusées / A traiter"};
// Indexed like kLegendes, so a box keeps the same number in both lists; the empty captions belong
// to boxes the TLA frame does not build.
const std::array<const char*, 9> kLegendesTLA{"Toutes", "", "", "", "A charger", "Chargées", "", "", ""};
const std::array<const char*, 5> kLegendesOutBox{"A envoyer", "Différés", "Envoyés (ou à réenvoyer)",
                                                 "Acceptés / Traités", "Refusés / A traiter"};
constexpr std::array<int, 4> kHauteursCadres{1605, 915, 1605, 930};
constexpr int kLargeurForm = 4815, kLargeurCadre = 4620, kHauteurBouton = 315;

bool Montre(int mode, int cadre) { return mode == 0 || mode == cadre; }

// Twips as the window's pixels.
int Px(int twips) { return twips / 15; }

}  // namespace

// Stacks the shown frames downwards with 90 twips between blocks. Mode 2 shows one frame: its top
// is 90, the reset button sits at 90 + 915 + 90 = 1095, the two buttons at 1095 + 315 + 90 = 1500,
// and the height is 1500 + 315 + 90 + 500 = 2405. Hidden frames keep -1 and take no room.
DispositionParamSelections DisposerParamSelections(int mode) {
  DispositionParamSelections d;
  int t = 90;
  for (int i = 0; i < 4; ++i)
    if (Montre(mode, i + 1)) {
      d.hautsCadres[static_cast<size_t>(i)] = t;
      t += kHauteursCadres[static_cast<size_t>(i)] + 90;
    }
  d.hautStandard = t;
  t += kHauteurBouton + 90;
  d.hautBoutons = t;
  d.hauteur = t + kHauteurBouton + 90 + 500;
  return d;
}

ParamSelections::ParamSelections(ContexteApplication& ctx, int mode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), mode_(mode) {
  setObjectName(QStringLiteral("paramSelections"));
  setWindowTitle(QStringLiteral("Paramétrage des sélections par défaut"));
  setModal(true);
  const DispositionParamSelections d = DisposerParamSelections(mode_);
  auto cadre = [&](int numero, const char* titre) -> QGroupBox* {
    if (!Montre(mode_, numero)) return nullptr;
    auto* g = new QGroupBox(QString::fromUtf8(titre), this);
    g->setObjectName(QStringLiteral("Frame%1").arg(numero));
    g->setGeometry(Px(90), Px(d.hautsCadres[static_cast<size_t>(numero - 1)]), Px(kLargeurCadre),
                   Px(kHauteursCadres[static_cast<size_t>(numero - 1)]));
    return g;
  };
  // One box at (column, row) of its frame: columns at 165, 1875 and 3300 twips.
  auto caseA = [this](QGroupBox* g, const char* legende, int colonne, int rangee) {
    auto* c = new QCheckBox(QString::fromUtf8(legende), g);
    static constexpr std::array<int, 3> gauches{165, 1875, 3300};
    c->setGeometry(Px(gauches[static_cast<size_t>(colonne)]), Px(270 + rangee * 255), Px(colonne == 1 ? 2600 : 1700), Px(225));
    connect(c, &QCheckBox::toggled, this, [this] { Enregistrer->setEnabled(true); });
    return c;
  };
  auto neuf = [&](QGroupBox* g, std::array<QCheckBox*, 9>& cases, const char* nom) {
    for (int i = 0; i < 9; ++i) {
      // The first four boxes fill the left column and the other five the middle one. Index 6 lands
      // in column 1, row 2: x = 1875 / 15 = 125 pixels, y = (270 + 510) / 15 = 52.
      cases[static_cast<size_t>(i)] = caseA(g, kLegendes[static_cast<size_t>(i)], i < 4 ? 0 : 1, i < 4 ? i : i - 4);
      cases[static_cast<size_t>(i)]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(nom)).arg(i + 1));
    }
  };
  // Must exist before Charger runs: ticking a box emits toggled, whose handler dereferences this
  // button.
  Enregistrer = new QPushButton(QStringLiteral("&Enregistrer"), this);
  Enregistrer->setObjectName(QStringLiteral("Command1"));
  if ((cadrePdT = cadre(1, "Préparation des factures Poste de Travail (PdT)"))) neuf(cadrePdT, casesPdT, "ckFS1");
  // Indices 4 and 5 become rows 0 and 1 of the middle column. The remaining entries of casesTLA
  // stay null.
  if ((cadreTLA = cadre(2, "Factures du Terminal Lecteur Applicatif (TLA)")))
    for (int i : CasesParametrables(true))
      casesTLA[static_cast<size_t>(i)] = caseA(cadreTLA, kLegendesTLA[static_cast<size_t>(i)], i == 0 ? 0 : 1, i == 0 ? 0 : i - 4);
  if ((cadreGestion = cadre(3, "Gestion des feuilles de soins"))) neuf(cadreGestion, casesGestion, "ckFS3");
  if ((cadreOutBox = cadre(4, "Corbeille de départ"))) {
    // Each pair is (column, row), so the five boxes fill two rows, the middle column holding only
    // one.
    static constexpr std::array<std::pair<int, int>, 5> places{{{0, 0}, {1, 0}, {0, 1}, {2, 0}, {2, 1}}};
    for (size_t i = 0; i < casesOutBox.size(); ++i)
      casesOutBox[i] = caseA(cadreOutBox, kLegendesOutBox[i], places[i].first, places[i].second);
  }
  Standard = new QPushButton(QStringLiteral("Revenir au paramétrage standard d'installation"), this);
  Standard->setObjectName(QStringLiteral("Command3"));
  Standard->setGeometry(Px(90), Px(d.hautStandard), Px(4605), Px(kHauteurBouton));
  Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
  Annuler->setObjectName(QStringLiteral("Command2"));
  Annuler->setGeometry(Px(90), Px(d.hautBoutons), Px(2250), Px(kHauteurBouton));
  Enregistrer->setGeometry(Px(2445), Px(d.hautBoutons), Px(2250), Px(kHauteurBouton));
  setFixedSize(Px(kLargeurForm), Px(d.hauteur));
  Charger();
  // Loading may already have enabled the button through the toggled handlers, so this has to
  // follow Charger.
  Enregistrer->setEnabled(false);  // until the first change
  connect(Enregistrer, &QPushButton::clicked, this, [this] {
    enregistrer(false);
    accept();
  });
  connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(Standard, &QPushButton::clicked, this, [this] { revenirAuStandard(); });
}

void ParamSelections::Charger() {
  // Skips null boxes, which lets the calls below run for hidden frames and for the gaps in
  // casesTLA without a test of their own.
  auto poser = [](std::array<QCheckBox*, 9>& cases, const std::array<bool, 9>& v) {
    for (size_t i = 0; i < cases.size(); ++i)
      if (cases[i]) cases[i]->setChecked(v[i]);
  };
  poser(casesPdT, CasesParDefaut(ctx_.fichierinilocal, false));
  poser(casesTLA, CasesParDefaut(ctx_.fichierinilocal, true));
  poser(casesGestion, CasesSection(ctx_.fichierinilocal, "gestionfse", CasesGestionLivrees));
  if (cadreOutBox) {
    // Any number but 0 ticks a box here, as for the other frames.
    const std::array<bool, 9> v =
        CasesSection(ctx_.fichierinilocal, "outbox", {true, true, true, false, false, false, false, false, false});
    // Only the first five of the nine values are used, one per box. These boxes are not tested for
    // null, hence the frame test around the loop.
    for (size_t i = 0; i < casesOutBox.size(); ++i) casesOutBox[i]->setChecked(v[i]);
  }
}

// With effacer true the shown frames' stored choices are erased instead of written, and the ticks
// on screen are ignored.
void ParamSelections::enregistrer(bool effacer) {
  // A box that was not built reads as false, so the TLA frame still yields nine values.
  auto lire = [](const std::array<QCheckBox*, 9>& cases) {
    std::array<bool, 9> v{};
    for (size_t i = 0; i < cases.size(); ++i) v[i] = cases[i] && cases[i]->isChecked();
    return v;
  };
  const QString& ini = ctx_.fichierinilocal;
  if (cadrePdT) effacer ? EffacerCasesParDefaut(ini, false) : EcrireCasesParDefaut(ini, false, lire(casesPdT));
  if (cadreTLA) effacer ? EffacerCasesParDefaut(ini, true) : EcrireCasesParDefaut(ini, true, lire(casesTLA));
  if (cadreGestion) EcrireCasesSection(ini, "gestionfse", lire(casesGestion), effacer);
  if (cadreOutBox) {
    if (effacer) {
      boites::EffacerSelectionsParDefaut(ini);
    } else {
      std::array<bool, 5> v{};
      for (size_t i = 0; i < v.size(); ++i) v[i] = casesOutBox[i]->isChecked();
      boites::EcrireSelectionsParDefaut(ini, v);
    }
  }
}

void ParamSelections::revenirAuStandard() {
  if (ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Voulez-vous vraiment revenir au paramétrage standard ?\n"
                                            "(Paramétrage par défaut après installation de Velorand)"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui)
    return;
  // Erasing comes first so that Charger reads back the defaults. Its ticks can enable Enregistrer
  // again, which is why the button is disabled afterwards.
  enregistrer(true);
  Charger();
  Enregistrer->setEnabled(false);
  accept();
}

}  // namespace velorand::transmission
