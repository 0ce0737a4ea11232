#pragma once
// The patient window frmpatient as a model and a controller without any
// widget: the search and its list, the patient sheet's boxes, the commands
// (search, new, save, delete, defaults, OK, cancel) and the box reactions.
// The window mirrors the model and calls the handlers; tests drive the
// controller on a real base.

#include "records/fiche_patient.h"

#include <QMap>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

namespace records {

struct BoutonPatient {
  bool actif = true;
  bool visible = true;
};

// The quality codes 0 to 9, their position in List1.
const QStringList& LibellesQualites();

struct ModeleFrmPatient {
  QString legende = QStringLiteral("Défaut");
  int largeur = 9195, hauteur = 7635;  // twips
  int haut = 0, gauche = 0;
  // The selection use: the search panel alone, moved to the top left.
  bool panneauSeul = false;
  QString critrech;
  QList<EntreePatient> lispat;
  int lispatIndex = -1;
  bool lispatActif = true;
  FichePatient fiche;
  std::array<bool, 32> rouge{};  // date boxes shown in red
  // Command1, supprimer, nouveau, modifier, cok, cann, btdefaut, Command2.
  QMap<QString, BoutonPatient> boutons;
  int list1Index = -1;
  bool list1Visible = false;
  QString list1Bulle, combo1Bulle;
  // Text1(14) to Text1(19), below the visible part of the window: the
  // selected beneficiary's rights-opening field, ALD and situation codes,
  // then three complementary boxes nothing fills.
  std::array<QString, 6> diagnostic;
  bool ferme = false;  // unloaded by a command
  // The care-sheet form's colours (0xBBGGRR; -1: the system's): its back
  // colour for the captions of the frames "Patient" and "Assuré(e)", the back
  // colour of its label Labpres(0) for the search panel.
  qint32 couleurTitresCadres = -1, couleurPanneau = -1;
};

// What the commands reach outside the window (each may be left unset).
struct VoisinsFrmPatient {
  // The care-sheet form the OK hands the patient to; none: OK does nothing.
  caresheet::ControleurFormsoin* formsoin = nullptr;
  // fdefpat, modal.
  std::function<void()> ouvrirDefauts;
  // The web map search on an address; none: the desktop's (OuvrePlan).
  std::function<void(const QString&)> ouvrirPlan;
  // The hourglass pointer on (true) and off around the search and the save.
  std::function<void(bool)> sablier;
};

// The checks before a save, on the boxes; the first failure is shown and
// gives -1. A centre of 3 characters under regime 3 takes a trailing 0 first.
int ControlerFichePatient(Dialogues& dialogues, FichePatient& fiche);

class ControleurFrmPatient {
 public:
  ControleurFrmPatient(ContexteApplication& ctx, ModeleFrmPatient& modele, VoisinsFrmPatient voisins = {});

  void Load();
  // Top and left written back unless the window is minimised or maximised.
  void Unload(bool reduiteOuAgrandie);

  void Rechercher();                 // Command1
  void ClicListe(int index);         // lispat click
  void DoubleClicListe();            // same as cok
  void Nouveau();
  void Modifier();
  void Supprimer();
  void Defaut();                     // btdefaut
  void Command2();                   // fdefpat
  void Ok();                         // cok
  // The selected patient's stored row taken to the care-sheet form without
  // saving the boxes: its identity boxes, the card data (benec 0 when the
  // row is refused), the terminal context in "TLA" mode, the rights shown.
  void ChoisirPatientSelectionne();
  void Annuler();                    // cann
  // Boxes.
  void ChangerTexte(int index, const QString& texte);
  // KeyDown: whether the numeric keypad's minus was pressed.
  void ToucheEnfoncee(int index, int code);
  // KeyPress: the code to type (0: swallowed).
  int ToucheTapee(int index, int code);
  void DoubleClicTexte(int index);
  void ClicDroitQualite();           // right button on box 27
  void ClicQualite(int index);       // List1 click
  // List1 scrolled: its tooltip becomes the highlighted entry's text.
  void DefilerQualites(int index);
  // Text1(14) to Text1(19) changed: boxes 14 to 16 refilled from the card
  // data of the beneficiary List1 selects (position + 1).
  void ChangerDiagnostic(int index, const QString& texte);
  void ClicCombo1(int index);
  void ClicPlan(bool assure);        // Label3 (patient), Label21 (assured)

  // The row the sheet stands on (rsPatient), once a patient was loaded or saved.
  const std::optional<QSqlRecord>& ligne() const { return ligne_; }

  static bool EstBoiteDate(int index);
  static bool EstBoiteChiffres(int index);

 private:
  std::optional<qint32> selection() const;
  void activer(const char* bouton, bool actif);
  void chargerExonerations(const QString& regime);
  bool enregistrer();  // false: not saved (error said)
  void sablier(bool on) {
    if (v_.sablier) v_.sablier(on);
  }

  ContexteApplication& ctx_;
  ModeleFrmPatient& m_;
  VoisinsFrmPatient v_;
  std::optional<QSqlRecord> ligne_;
  // The key of the row the boxes show (loaded or saved), none for a new patient.
  std::optional<qint32> rangeeFiche_;
  bool moinsPave_ = false;
};

// Patient `identifiant` taken to the care sheet as the window's OK takes a
// listed patient in selection use (the accident question, the invoicing mode,
// his draft); true when he is the sheet's patient.
bool ChoisirPatientPourFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, qint32 identifiant);

}  // namespace records
}  // namespace velorand
