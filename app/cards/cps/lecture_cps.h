#pragma once
// The practitioner card (CPS) reading: the polling's reading with its
// retries, the situations and their choice, the identification of the
// practitioner who bills (health centre, replacement), his fund number and
// options, the PIN dialog's logic. Windows are thin over the classes here:
// they ask FenetresCPS, tests answer it from a script.

#include "cards/cps/remplacements.h"
#include "cards/feuille_cartes.h"
#include "cards/lecture_cartes.h"
#include "data/fenetres_praticien.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards {
class FormulaireCartes;
}

namespace velorand::cards::cps {

class SaisiePinCPS;
class ChoixSituationCPS;
class SaisiePinCPS2;
class SaisiePinFSE;
class ChoixSituationCPS2;

// What the card reading asks of windows.
class FenetresCPS : public FenetresPraticien {
 public:
  // fcodepin, modal: OK hands the typed text to saisie.valider() until it
  // answers that the window closes; Annuler or the close box just close.
  virtual void codePin(SaisiePinCPS& saisie) = 0;
  // choixsitucps, modal: OK is choix.valider(row), Annuler and the close box choix.annuler().
  virtual void choixSituation(ChoixSituationCPS& choix) = 0;
  // fcodepin2, modal: OK is saisie.valider() until the window closes;
  // Annuler is saisie.annuler(); the close box just closes.
  virtual void codePin2(SaisiePinCPS2& saisie) = 0;
  // fcodepinFSE, modal: OK is saisie.valider(), Annuler saisie.annuler(); the
  // close box just closes (no PIN was set at load).
  virtual void codePinFSE(SaisiePinFSE& saisie) = 0;
  // choixsitucps2, modal: OK is choix.valider(row); Annuler and the close box change nothing.
  virtual void choixSituation2(ChoixSituationCPS2& choix) = 0;
  // An input box titled "Velorand"; std::nullopt when cancelled.
  virtual std::optional<QString> saisie(const QString& question, const QString& proposition) = 0;
  // choixremplace, modal: the chosen replacement's key, RemplacementAnnule
  // for Annuler and the close box.
  virtual qint32 choixRemplace(const QList<Remplacement>& remplacements) = 0;
};

// The PIN buffer: overwritten before it is released. The PIN never leaves it
// but for the card reading's own call.
void EffacerPin(QString& pin);
QString PinVide();  // the no-PIN value: one NUL, an empty PIN for the library

// The invalidated-card message of the PIN dialogs; the reader's date
// (dd/mm/yyyy) is named when it is known and differs from today's.
QString MessageCarteInvalidee(const QString& dateLecteur = QString());

// "La fonction a renvoyé la valeur <code>" for a negative result other than -4.
void AfficheRetourNegatif(ContexteApplication& ctx, int code);

// Decoding fix-ups of situation n and of the holder's name and first name.
void NormaliseSituationCPS(DonneesCPS& cps, int n);

// Whether the program may bill for speciality c (shows its refusal).
bool SpecialiteAgreee(ContexteApplication& ctx, int c);

// The rule of a typed fund number: exactly three digits, not "000".
bool CaisseValide(const QString& caisse);

// Speciality label and whether it takes part in the care pathway.
void ChargeLibelleSpecialite(ContexteApplication& ctx);
// The fund number of the current practitioner, asked once. False (after its
// message) when none valid was given: the caller then has no practitioner.
bool VerifCaissePraticien(ContexteApplication& ctx, FenetresCPS& fenetres);
// The practitioner's options; with a row, the care sheet's invoice mode "TLA"
// (formulaire, when given) enabled exactly when the terminal is in use for
// him (ctx.parametres.tlaactif, set again here).
void ChargeOptionsPraticien(ContexteApplication& ctx, FormulaireCartes* formulaire = nullptr);
// A speciality without complementary conventions gets a copy of the standard ones.
void RecopieConventionsStandard(ContexteApplication& ctx);
// Forgets the card: no PIN accepted; no situation unless the practitioner
// logged in; "Mode F.S.E" of the care sheet unticked (its reaction marks the
// sheet as not electronic).
void DesactiveModeFSE(ContexteApplication& ctx, FormulaireCartes& formulaire);

// Health-centre and replacement situations (speciality 99): 1 accepted, -1 refused.
int VerifSituationCentreSante(ContexteApplication& ctx, FenetresCPS& fenetres, int s);
int IdentifiePraticienCentreSante(ContexteApplication& ctx, int s);
int IdentifiePraticienRemplace(ContexteApplication& ctx, FenetresCPS& fenetres, int s);
// Whether the card in the reader carries national identifier `attendu`;
// asks for it (Réessayer / Annuler) until it does or the user gives up.
bool AttendCartePS(ContexteApplication& ctx, const QString& attendu, const QString& libelle);

// The real card reading of the main window.
class LectureCartesCPS : public LectureCartes {
 public:
  // formulaire: the care sheet's card boxes ("Mode F.S.E", "TLA").
  LectureCartesCPS(ContexteApplication& ctx, FeuilleSoinsCartes& feuille, FenetresCPS& fenetres,
                   FormulaireCartes& formulaire)
      : ctx_(ctx), feuille_(feuille), fenetres_(fenetres), formulaire_(formulaire) {}
  void LectureCPS(QTimer& minuterie) override;
  void LireCPSCommande(QTimer& minuterie) override;
  void CodePin() override;
  void LectureVitale(QTimer&) override {}
  void IndicesChampsPeriodes() override {}
  // False: no valid fund was given, and no practitioner is current (card and login alike).
  bool VerifCaissePraticien() override;
  void ChargeOptionsPraticien() override { cps::ChargeOptionsPraticien(ctx_, &formulaire_); }
  void ChargeLibelleSpecialite() override { cps::ChargeLibelleSpecialite(ctx_); }

  // The situations of the card just read: one is taken at once, several go
  // through the choice. False when no practitioner came of it.
  bool ChargeSituationsCPS();
  // The loading once situation n is accepted (the checks passed).
  bool AccepterSituation(int n, bool ecrireLastcps);
  // The checks of situation n before it is accepted (health centre,
  // speciality); `choix`: the wording of the choice dialog.
  bool SituationAcceptable(int n, bool choix);

 private:
  void sansPraticien();
  ContexteApplication& ctx_;
  FeuilleSoinsCartes& feuille_;
  FenetresCPS& fenetres_;
  FormulaireCartes& formulaire_;
  // The last reading found no card and it was said (or the login form said it).
  bool absenceSignalee_ = false;
};

// fcodepin's logic.
class SaisiePinCPS {
 public:
  explicit SaisiePinCPS(ContexteApplication& ctx) : ctx_(ctx) {}
  // The keyboard filter: the digit of a key (the French top row without
  // Shift counts as its digit), Backspace as itself; a null QChar: refused.
  static QChar Touche(QChar c);
  static bool OkActif(const QString& texte) { return texte.size() > 3; }
  // OK: reads the card with the typed PIN, then wipes `texte`. True when the
  // window closes; `message` is then empty or was shown.
  bool valider(QString& texte);
  // The reader's answer of the last OK.
  int dernierCode() const { return code_; }

 private:
  int lire(const QString& pin);
  ContexteApplication& ctx_;
  int code_ = 0;
};

// choixsitucps's logic over the situations 1 to indexgroupecps - 1.
class ChoixSituationCPS {
 public:
  ChoixSituationCPS(ContexteApplication& ctx, LectureCartesCPS& lecture);
  const QStringList& lignes() const { return lignes_; }
  int ligneInitiale() const { return initiale_; }  // -1: every situation deactivated
  QString details(int ligne) const;
  void desactiver(int ligne);
  // OK on row `ligne`: true when the dialog closes (a situation taken).
  bool valider(int ligne);
  // Annuler, or the close box: no practitioner, the work goes on.
  void annuler();
  bool termine() const { return termine_; }

 private:
  QString cle(int n) const;
  ContexteApplication& ctx_;
  LectureCartesCPS& lecture_;
  QStringList lignes_;
  int initiale_ = -1;
  bool termine_ = false;
};

}  // namespace velorand::cards::cps
