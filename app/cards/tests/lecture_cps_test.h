#pragma once
// The practitioner card's tests: its windows answered from a script, and a
// fixture with a real workspace, real bases, the service library and the
// SSV stand-in's simulated reader.

#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/contexte_test.h"
#include "feuille_test.h"

#include "cards/cps/lecture_cps.h"
#include "cards/cps/second_cps.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"

#include <QDirIterator>
#include <QFile>
#include <QTimer>

#include <deque>
#include <functional>

namespace velorand::cards::cps::test {

// The windows, answered from a script.
class FenetresScriptees : public FenetresCPS {
 public:
  std::deque<QString> pins;                            // typed in fcodepin, in order
  std::function<void(ChoixSituationCPS&)> choix;       // what the user does in choixsitucps
  std::deque<std::optional<QString>> saisies;          // input boxes
  int pinsOuverts = 0, choixOuverts = 0;
  QStringList lignesChoix;

  void codePin(SaisiePinCPS& saisie) override {
    ++pinsOuverts;
    while (!pins.empty()) {
      QString pin = pins.front();
      pins.pop_front();
      if (saisie.valider(pin)) return;
    }
  }
  void choixSituation(ChoixSituationCPS& c) override {
    ++choixOuverts;
    lignesChoix = c.lignes();
    if (choix) choix(c);
  }
  std::optional<QString> saisie(const QString&, const QString&) override {
    if (saisies.empty()) return std::nullopt;
    // The text taken out first: GCC 12 takes a copy of the optional for one
    // that may be used uninitialised.
    const bool donnee = saisies.front().has_value();
    const QString r = donnee ? *saisies.front() : QString();
    saisies.pop_front();
    if (!donnee) return std::nullopt;
    return r;
  }
  std::optional<QString> saisirMotDePasse(const QString&) override { return QStringLiteral("Mot2passe"); }
  // choixremplace: the rows it listed; `remplace` answers (none: Annuler).
  std::function<qint32(const QList<Remplacement>&)> remplace;
  QList<Remplacement> remplacementsListes;
  qint32 choixRemplace(const QList<Remplacement>& l) override {
    remplacementsListes = l;
    return remplace ? remplace(l) : RemplacementAnnule;
  }
  // The care sheet's bank list: the refills counted.
  int banquesRechargees = 0;
  void ChargeListeBanques() override { ++banquesRechargees; }
  // Formoptps1: counted, closed by its box.
  int optionsOuvertes = 0;
  bool Formoptps1(const OptionsRowPraticien&, PraticienCourant&) override {
    ++optionsOuvertes;
    return false;
  }
  // fcodepin2: the PINs of `pins2` until the window closes; none left: Annuler.
  std::deque<QString> pins2;
  int pins2Ouverts = 0;
  void codePin2(SaisiePinCPS2& saisie) override {
    ++pins2Ouverts;
    while (!pins2.empty()) {
      QString pin = pins2.front();
      pins2.pop_front();
      if (saisie.valider(pin)) return;
    }
    saisie.annuler();
  }
  std::optional<QString> pinFSE;  // nullopt: Annuler
  void codePinFSE(SaisiePinFSE& saisie) override {
    if (!pinFSE) return saisie.annuler();
    QString pin = *pinFSE;
    saisie.valider(pin);
  }
  std::function<void(ChoixSituationCPS2&)> choix2;
  int choix2Ouverts = 0;
  void choixSituation2(ChoixSituationCPS2& c) override {
    ++choix2Ouverts;
    lignesChoix = c.lignes();
    if (choix2) choix2(c);
  }
};

class EssaiLectureCPS : public AvecSesamLiaison {
 protected:
  void SetUp() override {
    AvecSesamLiaison::SetUp();
    data::test::application();
    ctx_ = data::test::ContexteEspace(boites_, ws_.root());
    ctx_->cartes.ressourcecps = QStringLiteral("CPS");
    ctx_->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx_->cartes.codeporteur = PinVide();
    ctx_->scrutation.scrutationcps = true;
    formulaire_ = std::make_unique<FormulaireCartesDonnees>(ctx_->feuille);
    lecture_ = std::make_unique<LectureCartesCPS>(*ctx_, feuille_, fenetres_, *formulaire_);
    minuterie_.setInterval(3000);
  }
  void TearDown() override {
    lecture_.reset();
    formulaire_.reset();
    ctx_->bases.reset();
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  QStringList textes() const {
    QStringList t;
    for (const auto& q : boites_.questions()) t << q.texte;
    return t;
  }

  DialoguesScriptees boites_;
  FeuilleSansEffet feuille_;
  FenetresScriptees fenetres_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<FormulaireCartesDonnees> formulaire_;
  std::unique_ptr<LectureCartesCPS> lecture_;
  QTimer minuterie_;
};

// The files under `racine` that hold one of the canary PINs, as text or in
// hexadecimal: `partout` in every file, `canaris` in every file but the
// cards (".carte", which hold their own PIN). `fichiers`: how many were read.
inline QStringList FichiersAvecCanari(const QString& racine, const QList<QByteArray>& canaris,
                                      const QList<QByteArray>& partout, int& fichiers) {
  QStringList trouves;
  fichiers = 0;
  QDirIterator it(racine, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString chemin = it.next();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
      trouves << chemin + QStringLiteral(" (illisible)");
      continue;
    }
    const QByteArray contenu = f.readAll();
    ++fichiers;
    QList<QByteArray> cherches = partout;
    if (!chemin.endsWith(QLatin1String(".carte"))) cherches += canaris;
    for (const QByteArray& c : cherches)
      if (contenu.contains(c) || contenu.contains(c.toHex())) trouves << chemin;
  }
  return trouves;
}

}  // namespace velorand::cards::cps::test
