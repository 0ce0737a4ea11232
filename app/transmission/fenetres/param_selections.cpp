#include "transmission/fenetres/param_selections.h"

#include "common/contexte.h"
#include "transmission/boites/outbox.h"
#include "transmission/reglages_signfse.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::transmission {
namespace {

const std::array<const char*, 9> kLegendesPdT{"Toutes",          "Sécurisé/Sans Vit.",   "Non Sec./Dégradé",
                                              "Désynchronisé",   "Non signées",          "Signées",
                                              "Trans. en cours", "Transmises / Traitées", "Refusées / A traiter"};
const std::array<const char*, 9> kLegendesTLA{"Toutes", "", "", "", "A charger", "Chargées", "", "", ""};

bool ModePdT(int mode) { return mode == 0 || mode == 1; }
bool ModeTLA(int mode) { return mode == 0 || mode == 2; }
constexpr int ModeOutBox = 4;
const std::array<const char*, 5> kLegendesOutBox{"A envoyer", "Différés", "Envoyés (ou à réenvoyer)",
                                                 "Acceptés / Traités", "Refusés / A traiter"};

}  // namespace

ParamSelections::ParamSelections(ContexteApplication& ctx, int mode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), mode_(mode) {
  setWindowTitle(QStringLiteral("Paramétrage des sélections par défaut"));
  setModal(true);
  auto* mise = new QVBoxLayout(this);
  auto cadre = [&](const char* titre, bool tla, std::array<QCheckBox*, 9>& cases,
                   const std::array<const char*, 9>& legendes) {
    auto* g = new QGroupBox(QString::fromUtf8(titre), this);
    auto* l = new QVBoxLayout(g);
    const std::array<bool, 9> valeurs = CasesParDefaut(ctx_.fichierinilocal, tla);
    for (int i : CasesParametrables(tla)) {
      auto* c = new QCheckBox(QString::fromUtf8(legendes[static_cast<size_t>(i)]), g);
      c->setChecked(valeurs[static_cast<size_t>(i)]);
      l->addWidget(c);
      cases[static_cast<size_t>(i)] = c;
    }
    mise->addWidget(g);
    return g;
  };
  if (ModePdT(mode_)) cadrePdT = cadre("Préparation des factures : factures du PdT", false, casesPdT, kLegendesPdT);
  if (ModeTLA(mode_)) cadreTLA = cadre("Préparation des factures : factures du TLA", true, casesTLA, kLegendesTLA);
  if (mode_ == ModeOutBox) {
    cadreOutBox = new QGroupBox(QStringLiteral("Corbeille départ : sélection des lots"), this);
    auto* l = new QVBoxLayout(cadreOutBox);
    const std::array<bool, 5> valeurs = boites::SelectionsParDefaut(ctx_.fichierinilocal);
    for (size_t i = 0; i < casesOutBox.size(); ++i) {
      casesOutBox[i] = new QCheckBox(QString::fromUtf8(kLegendesOutBox[i]), cadreOutBox);
      casesOutBox[i]->setChecked(valeurs[i]);
      l->addWidget(casesOutBox[i]);
    }
    mise->addWidget(cadreOutBox);
  }
  auto* boutons = new QHBoxLayout;
  Enregistrer = new QPushButton(QStringLiteral("&Enregistrer"), this);
  Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
  Standard = new QPushButton(QStringLiteral("Revenir au paramétrage standard d'installation"), this);
  for (QPushButton* b : {Enregistrer, Annuler, Standard}) boutons->addWidget(b);
  mise->addLayout(boutons);
  connect(Enregistrer, &QPushButton::clicked, this, [this] {
    enregistrer();
    accept();
  });
  connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(Standard, &QPushButton::clicked, this, [this] { revenirAuStandard(); });
}

void ParamSelections::enregistrer() {
  auto lire = [](const std::array<QCheckBox*, 9>& cases) {
    std::array<bool, 9> v{};
    for (size_t i = 0; i < cases.size(); ++i) v[i] = cases[i] && cases[i]->isChecked();
    return v;
  };
  if (ModePdT(mode_)) EcrireCasesParDefaut(ctx_.fichierinilocal, false, lire(casesPdT));
  if (ModeTLA(mode_)) EcrireCasesParDefaut(ctx_.fichierinilocal, true, lire(casesTLA));
  if (mode_ == ModeOutBox) {
    std::array<bool, 5> v{};
    for (size_t i = 0; i < v.size(); ++i) v[i] = casesOutBox[i]->isChecked();
    boites::EcrireSelectionsParDefaut(ctx_.fichierinilocal, v);
  }
}

void ParamSelections::revenirAuStandard() {
  if (ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Voulez-vous revenir au paramétrage standard d'installation des sélections "
                                            "par défaut ?"),
                             Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  if (ModePdT(mode_)) EffacerCasesParDefaut(ctx_.fichierinilocal, false);
  if (ModeTLA(mode_)) EffacerCasesParDefaut(ctx_.fichierinilocal, true);
  if (mode_ == ModeOutBox) boites::EffacerSelectionsParDefaut(ctx_.fichierinilocal);
  accept();
}

}  // namespace velorand::transmission
