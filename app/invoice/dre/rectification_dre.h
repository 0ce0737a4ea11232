#pragma once
// DRErectification "Saisie d'une DRE de rectification": the complementary
// data, the billed acts and the totals of the copy of a DRE, held in memory
// (CopieDRE); the member number and each act's AMC amount are corrected
// there, the totals of group 1910 follow. Nothing is written to the base
// here: the rectification writes the copy in one unit once confirmed.

#include "common/formulaire/modele_formulaire.h"
#include "common/interface_ssv.h"
#include "common/montant.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace velorand {
class Dialogues;
}

namespace velorand::invoice::dre {

// The unsigned groups of a stored DRE as read (origine) and as corrected
// (groupes), in storage order.
struct CopieDRE {
  qint32 numero = 0;  // SDES_CODE of the DRE being corrected
  std::vector<SSVbloc> origine;
  std::vector<SSVbloc> groupes;
};

// Field n of a group (numbered from 1) as text; empty past its last field.
QString ChampDRE(const SSVbloc& g, int n);
// Sets field n, adding empty fields up to it.
void DefinirChampDRE(SSVbloc& g, int n, const QString& valeur);

// "yyyymmdd..." as a date (invalid when it is none).
QDate DAMJ2D(const QString& texte);
// Cents to euros; an empty text gives 0.
Montant MtC2MtE(const QString& texte);
// Every "." replaced by ",".
QString mtv2p(const QString& texte);
// Every "." and "," removed.
QString mtv2b(const QString& texte);

// The longest amount an AMC field holds, in cents.
constexpr int ChiffresMontantDRE = 7;

class ModeleDRErectification : public ModeleFormulaire {
 public:
  ModeleDRErectification();
  // The boxes the user may not change (shown read-only).
  static bool Verrouille(const QString& nom);
  // Each control's place at design, in twips in its frame.
  static QList<QPair<QString, QRect>> Dessins();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace rectification {
// The DRE's complementary data (group 1321).
inline constexpr const char* kCadreDonneesComplementaires = "G1321";
inline constexpr const char* kTypeContrat = "G1321C1";
inline constexpr const char* kNumeroOrganismeComplementaire = "G1321C2";
inline constexpr const char* kNumeroAdherent = "G1321C3";
// The invoice's totals (group 1910).
inline constexpr const char* kCadreTotaux = "G1910";
inline constexpr const char* kNombrePrestations = "G1910C1";
inline constexpr const char* kTotalFacture = "G1910C2";
inline constexpr const char* kTotalAMO = "G1910C3";
inline constexpr const char* kTotalParticipationAssure = "G1910C4";
inline constexpr const char* kTotalTheoriqueAMC = "G1910C5";
inline constexpr const char* kTotalAMC = "G1910C6";
// The billed acts (group 1610): the list and the selected act's fields.
inline constexpr const char* kCadrePrestations = "G1610";
inline constexpr const char* kPrestations = "L1610";
inline constexpr const char* kDateExecution = "G1610C2";
inline constexpr const char* kCodePrestation = "G1610C4";
inline constexpr const char* kCoefficient = "G1610C8";
inline constexpr const char* kQuantite = "G1610C9";
inline constexpr const char* kBaseRemboursement = "G1610C12";
inline constexpr const char* kTaux = "G1610C13";
inline constexpr const char* kMontantAMO = "G1610C14";
inline constexpr const char* kMontantAMC = "G1610C15";
inline constexpr const char* kAnnulerModifications = "Command3";
inline constexpr const char* kEnregistrer = "Command1";
inline constexpr const char* kAnnuler = "Command2";
}  // namespace rectification

class ControleurDRErectification {
 public:
  ControleurDRErectification(Dialogues& dialogues, CopieDRE& copie);
  ModeleDRErectification& modele() { return m_; }

  // The window shown: its caption, then the copy loaded.
  void Afficher();
  // The close box: as "&Annuler" (an unsaved correction is never kept by a
  // close that the user did not mean as a save).
  void FermetureFenetre();
  // The window's caption, set by Afficher().
  const QString& titre() const { return titre_; }

  // SaisieDREAbandonnee: set by "&Annuler" (and the close box).
  bool abandonnee() const { return abandonnee_; }
  bool terminee() const { return terminee_; }
  bool modifiee() const { return modifiee_; }
  // Told when the window is to close (save or cancel).
  std::function<void()> fermer;

  void Enregistrer1910();
  void Afficher1910(const SSVbloc& g);
  void Effacer16xx();
  void Enregistrer1321();

 private:
  void ChargerGroupesDRE();
  void Selectionner();
  void QuitterMontant();
  void Terminer(bool abandon);
  void Message(const QString& texte);
  static bool EstActe(qint32 type) { return type == 1610 || type == 1620 || type == 1630; }

  ModeleDRErectification m_;
  Dialogues& dialogues_;
  CopieDRE& copie_;
  int ligne1321_ = -1, ligne1910_ = -1, ligneActe_ = -1;  // positions in copie_.groupes
  bool modifiee_ = false;
  bool abandonnee_ = false;
  bool terminee_ = false;
  bool chargement_ = false;
  QString titre_;
};

}  // namespace velorand::invoice::dre
