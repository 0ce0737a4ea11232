// The degraded-mode coverage of the care sheet (frmchoixdegrade): the
// dialog over a copy of what it needs, then an accepted answer applied as
// the no-card coverage is, with the document chosen, its date and the care
// pathway's treating doctor.
#include "common/conversions.h"
#include "caresheet/formsoin/forme_parcours.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand::caresheet {

namespace {

QString regimeDeuxChiffres(const QString& regime) {
  bool ok = false;
  const int v = regime.trimmed().toInt(&ok);
  return ok && v >= 0 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : regime.trimmed().left(2);
}

// The form's boxes as the no-card coverage sets them, but for the supporting
// document (the one chosen in the dialog) and the care pathway (this
// dialog's own treating-doctor step).
class CasesModeDegrade : public cards::rights::FormulaireDroits {
 public:
  CasesModeDegrade(cards::rights::FormulaireDroits& cases, int piece, std::function<void()> parcours)
      : cases_(cases), piece_(piece), parcours_(std::move(parcours)) {}
  void cocherALD(bool coche) override { cases_.cocherALD(coche); }
  void choisirPieceJustificative(int) override { cases_.choisirPieceJustificative(piece_); }
  void cocherAlsaceMoselle(bool coche) override { cases_.cocherAlsaceMoselle(coche); }
  bool tiersPayantAMO() const override { return cases_.tiersPayantAMO(); }
  void cocherTiersPayantAMO() override { cases_.cocherTiersPayantAMO(); }
  bool forcerCMU() const override { return cases_.forcerCMU(); }
  bool dreSansFse() const override { return cases_.dreSansFse(); }
  void cocherDRE() override { cases_.cocherDRE(); }
  void majParcoursSoins() override { parcours_(); }

 private:
  cards::rights::FormulaireDroits& cases_;
  int piece_;
  std::function<void()> parcours_;
};

}  // namespace

void ControleurFormsoin::AfficherMedecinTraitantFormsoin() {
  rules::parcours::AfficherPanneauMedecinTraitant(
      [this] { return crochets_->AfficherMedecinTraitant(); },
      [this](QString& nom, QString& prenom) { return crochets_->ChargerMedecinTraitant(nom, prenom); },
      PanneauFormsoin(modele_, [this] { crochets_->RazParcoursFormsoin(); }));
}

int ControleurFormsoin::ChoisirModeDegrade() {
  cards::EtatCartes& c = ctx_.cartes;
  // No beneficiary: the dialog closes itself and the answer stays.
  if (c.benec < 1 || c.benec > c.vitale.benef.size()) return options.reponsecouverture;
  const int avant = options.reponsecouverture;
  // Whatever ends the dialog but its OK is a refusal.
  options.reponsecouverture = CouvertureRefusee;
  const QString regime = c.vitale.assure.regime;
  QList<cards::rights::EntreeExoneration> entrees;
  if (ctx_.bases) entrees = cards::rights::ListeExonerations(*ctx_.bases, regimeDeuxChiffres(regime));
  cards::rights::LectureLibelle lecture = [this](qint32 ident) -> std::optional<QString> {
    if (!ctx_.bases) return std::nullopt;
    QSqlQuery q = ctx_.bases->executer(N("select couvertequiv from libellevitale where ident = ?"), {ident});
    if (!q.next()) return std::nullopt;
    return NZChaine(q.value(0));
  };
  ChoixModeDegrade dialogue(ctx_.dialogues, std::move(entrees), regime, cards::rights::LirePatientDroits(ctx_),
                            !ctx_.feuille.saisiefse[0].prestasaisie.isEmpty(), std::move(lecture), avant);
  if (dialogueDegrade) dialogueDegrade(dialogue);
  if (!dialogue.acceptee()) return options.reponsecouverture;

  // The treating doctor the pathway knows for this patient.
  auto parcours = [this] { AfficherMedecinTraitantFormsoin(); };
  CasesModeDegrade cases(casesDroits_, dialogue.entreePiece(), parcours);
  cards::rights::FeuilleDroits feuille{formulaireCartes ? *formulaireCartes : cartesPropres_, cases, *feuilleDroits_,
                                ctx_.feuille};
  // The no-card dialog's own answer is not this one's.
  const int reponseSansVitale = c.reponsechoixdroits;
  cards::rights::ResultatSansVitale r = dialogue.saisie().resultat();
  // A label's code under regime 05 takes the general regime's "01".
  if (dialogue.saisie().Text2.isEmpty() && regimeDeuxChiffres(regime) == QLatin1String("05"))
    r.codecouverturesaisi.replace(1, 2, QStringLiteral("01"));
  cards::rights::AppliquerDroitsSansVitale(ctx_, r, feuille);
  c.reponsechoixdroits = reponseSansVitale;
  const QString date = dialogue.saisie().Text1;
  if (modele_.existe(N(formsoin::kDatePiece)) && LireDateSaisie(date).isValid()) modele_.definirTexte(N(formsoin::kDatePiece), date);
  // Given last, once everything it stands for is in place.
  options.reponsecouverture = CouvertureAcceptee;
  return options.reponsecouverture;
}

}  // namespace velorand::caresheet
