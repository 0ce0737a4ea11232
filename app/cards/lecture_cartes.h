#pragma once
// What the shell and the other areas call of the card reading. The card data
// themselves are ctx.cartes.

#include "cards/cartes.h"

#include <QString>

class QSqlRecord;
class QTimer;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards {

class LectureCartes {
 public:
  virtual ~LectureCartes() = default;
  // One practitioner-card reading (up to 10 attempts): sets codeporteurvalide
  // when a card is read and its situation chosen, and the interval of the
  // polling timer it is given.
  virtual void LectureCPS(QTimer& minuterie) = 0;
  // The main window's "Lire CPS": the card read again as a new one, asking
  // again until it is read or the user gives up.
  virtual void LireCPSCommande(QTimer&) {}
  // The PIN form fcodepin, shown modally (the save's re-read of a card found
  // withdrawn); OK reads the card with the typed PIN.
  virtual void CodePin() {}
  // One Vitale reading, given the Vitale polling timer.
  virtual void LectureVitale(QTimer& minuterie) = 0;
  // The main window's "Lire carte Vitale": the card in the reader read as a new one.
  virtual void LireVitaleCommande(QTimer&) {}
  // The field positions of the periods of the card layout.
  virtual void IndicesChampsPeriodes() = 0;
  // Once a practitioner is current: his fund (false: none valid was given,
  // he is no longer current), his options, his speciality's caption.
  virtual bool VerifCaissePraticien() = 0;
  virtual void ChargeOptionsPraticien() = 0;
  virtual void ChargeLibelleSpecialite() = 0;
};

// The field positions of card layout 0 (groups 4 and 5), set at start-up and
// when the card is forgotten; the card data's layout follows.
void IndicesChampsGroupes4(EtatCartes& cartes);

// The category letter of a speciality code: H (50), A (24 to 29), B (38 to
// 40), else R; empty when the code is not a number.
QString CategoriePS(const QString& specialite);

// Field 13 (speciality) of the current situation; empty without one.
QString SpecialiteSituationCourante(const DonneesCPS& cps);

}  // namespace velorand::cards
