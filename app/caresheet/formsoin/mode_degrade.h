#pragma once
// frmchoixdegrade "Mode dégradé": the coverage of a sheet made without a
// usable Vitale read, given by hand as for "FSE sans VITALE" (a label of the
// card or certificate, or a five-digit coverage code, its validity date, the
// ALD answer), plus the kind of supporting document. The entry is the rights
// area's (ChoixDroitsSansVitale); this adds the prompt and the document, and
// the care sheet applies an accepted answer once the dialog has closed.

#include "cards/rights/sans_vitale.h"

#include <QString>

namespace velorand::caresheet {

// The answers (reponsecouverture).
constexpr int CouvertureAcceptee = 6;
constexpr int CouvertureRefusee = 2;

class ChoixModeDegrade {
 public:
  // reponseAvant: the answer a caller left; 0 or 1 show the prompt.
  ChoixModeDegrade(Dialogues& dialogues, QList<cards::rights::EntreeExoneration> entrees, const QString& regime,
                   const cards::rights::PatientDroits& patient, bool lignesEnUsage,
                   cards::rights::LectureLibelle lecture, int reponseAvant);

  // The label, code, date and ALD entry with its checks ("&OUI", "&Annuler").
  cards::rights::ChoixDroitsSansVitale& saisie() { return saisie_; }
  const cards::rights::ChoixDroitsSansVitale& saisie() const { return saisie_; }
  QString Label1;
  // "Type de pièce justificative": 1 "Carte VITALE", 2 "Attestation de droits".
  int piece = 2;
  // The entry of Combonpj the document stands for: "Carte Vitale" (3) or "AttCMU,BS" (1).
  int entreePiece() const { return piece == 1 ? 3 : 1; }
  // Accepted: closed by "&OUI" once its checks passed. Anything else (Annuler,
  // Escape, the close box) is refused.
  bool acceptee() const { return saisie_.resultat().reponse == cards::rights::DroitsAcceptes; }

 private:
  cards::rights::ChoixDroitsSansVitale saisie_;
};

}  // namespace velorand::caresheet
