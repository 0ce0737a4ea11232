#pragma once
// MtCompManuel "Définition manuelle des montants complémentaires": without
// the tarification service, the AMC amount of each act of a sheet in AMC
// tiers payant, proposed as a responsible contract's (the base less the AMO
// amount and the out-of-pathway increase), changed within the billed amount,
// and recorded into the act slots as forced amounts (rembcompforce, AMC
// forcing code "1"). The window is given by the program
// (ctx.services.feuille.fenetreMtCompManuel).

#include "caresheet/services_feuille.h"
#include "common/formulaire/modele_formulaire.h"
#include "common/montant.h"

#include <QList>
#include <QPair>
#include <QRect>

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class ModeleMtCompManuel : public ModeleFormulaire {
 public:
  ModeleMtCompManuel();
  static bool Verrouille(const QString& nom);
  // Each control's place at design, in twips in its frame.
  static QList<QPair<QString, QRect>> Dessins();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace mtcompmanuel {
// The billed acts (group 1610): the list and the selected act's fields.
inline constexpr const char* kCadrePrestations = "G1610";
inline constexpr const char* kPrestations = "Lactes";
inline constexpr const char* kDateExecution = "G1610C2";
inline constexpr const char* kCodePrestation = "G1610C4";
inline constexpr const char* kCoefficient = "G1610C8";
inline constexpr const char* kQuantite = "G1610C9";
inline constexpr const char* kMontantFacture = "G1610C10";
inline constexpr const char* kBaseRemboursement = "G1610C12";
inline constexpr const char* kTaux = "G1610C13";
inline constexpr const char* kMontantAMO = "G1610C14";
inline constexpr const char* kMontantAMC = "G1610C15";
inline constexpr const char* kEnregistrer = "Command1";
inline constexpr const char* kAnnuler = "Command2";
}  // namespace mtcompmanuel

class ControleurMtCompManuel {
 public:
  explicit ControleurMtCompManuel(ContexteApplication& ctx);
  ModeleMtCompManuel& modele() { return m_; }

  // Window activation: the acts listed, the first shown.
  void Activer();
  void AfficherMontants(int n);  // items from 1
  void EffacerMontants();
  void EnregistrementMtComp();

  // The key typed in the amount box, as the French digit row gives it.
  static int Touche(int code);

  struct Element {
    int ligne = 0, rang = 0;
    Montant montant;
    bool modifie = false;
  };
  const QList<Element>& elements() const { return elements_; }
  int acteCourant() const { return courant_; }
  bool terminee() const { return terminee_; }
  // Told when the window is to close (either button).
  std::function<void()> fermer;
  // The close box and Escape: "&Annuler".
  void FermetureFenetre() { Terminer(); }

 private:
  void ChargerActesFeuille();
  // The checks of the amount box; true when the amount was taken.
  bool QuitterMontant();
  int Emplacement(const Element& e) const;
  void Terminer();
  void Message(const QString& texte);

  ContexteApplication& ctx_;
  ModeleMtCompManuel m_;
  QList<Element> elements_;
  int courant_ = 0;
  bool terminee_ = false;
};

// The care sheet's "Part complémentaire" without the service, after its Yes;
// without the window given nothing is shown and nothing written.
void MontrerMtCompManuel(ContexteApplication& ctx);

}  // namespace velorand::caresheet
