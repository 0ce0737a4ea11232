#pragma once
// Act line details and AMO forcing (frmInfosCompPresta) without its window:
// the pricing data of one line of the detailed act entry, the AMO amount
// computed from them, and the forcing of that amount or its withdrawal.
// Kind 1 is a detailed NGAP act (its act slot), kind 2 a CCAM work line.

#include "common/montant.h"
#include "caresheet/noms_feuille.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct lignetravailCCAM;
}  // namespace velorand

namespace velorand::caresheet {

// A detailed NGAP act: its act slot and the amount paid of the line.
struct LigneDetailNGAP {
  int emplacement = 0;
  Montant montantpaye;
};

// A CCAM work line of the detailed entry (its slot is numprest; an added
// line reads slot 0, which holds no act).

class InfosCompPresta {
 public:
  static constexpr const char* Titre = "Informations complémentaires pour la prestation ";
  // The step key of the main INI.
  static constexpr const char* Section = "FrmInfosCompPresta";
  static constexpr const char* Cle = "mtdefaut";

  InfosCompPresta(facture& f, LigneDetailNGAP& ligne);
  InfosCompPresta(facture& f, lignetravailCCAM& ligne);

  QString titre() const { return titre_; }
  const QStringList& informations() const { return infos_; }
  bool forcageInitial() const { return force_; }
  Montant montantCalcule() const { return calcule_; }
  Montant montantCourant() const { return courant_; }

  // The boxes: the forcing tick, the forced amount, the step.
  bool forcage = false;
  QString montantForce;
  QString pas;

  // Unticking puts the computed amount back.
  void cocherForcage(bool coche);
  // "-" and "+": the forced amount moves by the step when both are numbers
  // and the result is above 0; otherwise nothing.
  void moins() { pas_(-1); }
  void plus() { pas_(1); }
  // OK: the refusal's message, or none when stored.
  std::optional<QString> valider();
  // The step to keep in the INI at closing, when there is one to keep.
  std::optional<QString> pasAGarder() const;

 private:
  void pas_(int sens);
  void construireNGAP();
  void construireCCAM();

  facture& f_;
  LigneDetailNGAP* ngap_ = nullptr;
  lignetravailCCAM* ccam_ = nullptr;
  int emplacement_ = 0;
  QString titre_;
  QStringList infos_;
  bool force_ = false;
  Montant calcule_, courant_;
};

}  // namespace velorand::caresheet
