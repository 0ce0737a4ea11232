#pragma once
// frmimptab "Importation de fichiers normés (tables complémentaires)": the
// logic of the selection window of the normed CSV imports. Tag 1 reads and
// applies a convention file, Tag 2 a regroupement file; the window shows the
// listed lines with a check box each, asks its confirmations through
// ctx.dialogues and reports ResultatImportTable. Its layout lives in [imptab]
// of the main INI. A thin Qt window shows it (rules/fenetres/).

#include "rules/cartes_regles.h"
#include "rules/imports/conventions_csv.h"
#include "rules/imports/regroupements_csv.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules::complementaires {

constexpr int kColonnesImportTable = 7;

// Place and size of the window, in twips.
struct DispositionImportTable {
  int width = 9735, height = 5415, top = 1260, left = 270;
};

class ImportTable {
 public:
  static constexpr int kLargeurMin = 9735, kHauteurMin = 5415;

  // The load: fichier emptied, ResultatImportTable 0, the place from [imptab].
  // cartes: the practitioner card the lines are read and written for.
  ImportTable(ContexteApplication& ctx, const CartesRegles& cartes);

  // "1" conventions, "2" regroupements; any other value reads and applies nothing.
  QString tag;
  // The file to read; empty: asked through the dialog at the first tick.
  QString fichier;

  // Timer1's first tick (once per opening): the columns, the caption, then
  // the reading (`choisir` asks for the file when fichier is empty).
  void premierTop(const ChoixFichier& choisir);
  bool lu() const { return topDonne_; }

  QString legende() const { return legende_; }
  const QStringList& titres() const { return titres_; }
  const QList<int>& largeurs() const { return largeurs_; }  // twips, 7 columns

  const QList<LigneImport>& lignes() const { return liste_; }
  void cocher(int index, bool coche);  // from 0

  // The commands: true when the window closes. Command1 and Command2 ask
  // first; an apply that fails raises Erreur, the window stays open and the
  // result stays 0.
  bool Command1();  // "&Mettre à jour les éléments sélectionnés"
  bool Command2();  // "&Tout mettre à jour"
  bool Command3();  // "&Annuler"
  void Command4();  // "&Sélectionner tout"
  bool Command5();  // "Ne &Rien  mettre à jour"
  void Command6();  // "&Désélectionner tout"

  // ResultatImportTable: 1 after Command1, Command2 or Command5, else 0.
  int ResultatImportTable() const { return resultat_; }

  const DispositionImportTable& disposition() const { return disposition_; }
  // The unload, whatever closed the window: when in its normal state, the
  // place and the widths of columns 1 to 6 written under the current Tag.
  void fermer(bool etatNormal, const DispositionImportTable& d, const QList<int>& largeursTwips);

  // The resize: the size snapped to the minimum, the list's size, the
  // buttons' tops (twips).
  static int largeurAjustee(int w) { return w < kLargeurMin ? kLargeurMin : w; }
  static int hauteurAjustee(int h) { return h < kHauteurMin ? kHauteurMin : h; }
  static int largeurListe(int w) { return w - 330; }
  static int hauteurListe(int h) { return h - 1650; }
  static int hautBoutons(int h) { return h - 1455; }
  static int hautAnnuler(int h) { return h - 975; }

  ContexteApplication& ctx() { return ctx_; }

 private:
  bool confirmer(const QString& question);
  void appliquer();
  void cocherTout(bool coche);

  ContexteApplication& ctx_;
  CartesRegles cartes_;
  DispositionImportTable disposition_;
  QString legende_ = QStringLiteral("Importation de fichiers normés (tables complémentaires)");
  QStringList titres_;
  QList<int> largeurs_;
  QList<LigneImport> liste_;
  QList<LigneConventionCSV> conventions_;
  QList<LigneRegroupCSV> regroupements_;
  int resultat_ = 0;
  bool topDonne_ = false;
};

}  // namespace velorand::rules::complementaires
