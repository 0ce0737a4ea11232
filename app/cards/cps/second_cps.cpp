/*
 * Reads a second practitioner card, from the PIN entry to the choice of one situation, and also
 * handles the PIN for signing lots and the start-up time-out. LectureCPSExecutant leads the card
 * path: it asks for the PIN if needed, then LectureCPS2 opens the card and reads its first block,
 * and LectureSituationsCPS2 fetches the situations and settles on one. All of them work on the
 * shared ctx.cartes, while the flags of ctx.scrutation mark a reading in progress. PINs are
 * overwritten as soon as their step is done, so the order of the wipes matters.
 */
#include "cards/cps/second_cps.h"

#include "cards/cps/lecture_cps.h"
#include "cards/cps/outils_cps.h"
#include "cards/cps/retours_cps.h"
#include "common/contexte.h"
#include "common/pliage.h"
#include "common/profil.h"
#include "common/texte_ansi.h"
#include "data/executants.h"

#include <QThread>

namespace velorand::cards::cps {

void PauseLectureCPS2() {
  Ceder(1000);
  QThread::msleep(PauseLectureCPS2Ms);
}

// ---------------------------------------------------------------- fcodepin2

bool SaisiePinCPS2::valider(QString& texte) {
  // A blank entry is replaced by PinVide(), so spaces alone are not sent to the reader as a PIN.
  EtatCartes& c = ctx_.cartes;
  EffacerPin(c.codeporteur2);
  c.codeporteur2 = texte.trimmed().isEmpty() ? PinVide() : texte;
  // QString shares its buffer on assignment. Detaching gives the stored PIN a buffer of its own
  // before the typed text is wiped.
  c.codeporteur2.detach();
  EffacerPin(texte);
  {
    // The braces end the flag's life before the result is handled, so it is already down when the
    // invalid-card message is shown.
    Drapeau enCours(ctx_.scrutation.lecturecps2encours);
    code_ = ctx_.orvosv32.ORVOSV_LireCartePS(c.ressourcecps2, c.ressourcevitale, c.codeporteur2);
    // The card, once open, reads without the PIN: it is not kept.
    EffacerPin(c.codeporteur2);
    AfficheRetourNegatif(ctx_, code_);
  }
  if (code_ == 0) {
    c.codeporteur2valide = true;
    return true;
  }
  // With no card in the reader the window closes and codeporteur2valide keeps its former value;
  // the other failures below set it to false.
  if (code_ == 0xF001) return true;
  c.codeporteur2valide = false;
  if (code_ == 0xF002 || code_ == 0xF004) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), MessageCarteInvalidee());
    return false;
  }
  // 0xF003 keeps the window open for another entry. Remaining codes close it, and the caller's
  // next reading reports them.
  return code_ != 0xF003;
}

void SaisiePinCPS2::annuler() { EffacerPin(ctx_.cartes.codeporteur2); }

// ---------------------------------------------------------------- fcodepinFSE

SaisiePinFSE::SaisiePinFSE(ContexteApplication& ctx) : ctx_(ctx) { EffacerPin(ctx_.cartes.codeporteurFSE); }

void SaisiePinFSE::valider(QString& texte) {
  QString& pin = ctx_.cartes.codeporteurFSE;
  EffacerPin(pin);
  pin = texte.trimmed().isEmpty() ? PinVide() : texte;
  pin.detach();
  EffacerPin(texte);
  Ceder(1);
}

void SaisiePinFSE::annuler() {
  EffacerPin(ctx_.cartes.codeporteurFSE);
  Ceder(1);
}

bool DemanderPinFSE(ContexteApplication& ctx, FenetresCPS& fenetres) {
  EffacerPin(ctx.cartes.codeporteurFSE);
  if (!ctx.cartes.sanslecteur) {
    SaisiePinFSE saisie(ctx);
    fenetres.codePinFSE(saisie);
  }
  // OkActif counts characters only, so four spaces can be confirmed; valider turns them into
  // PinVide() and the answer here is false.
  return ctx.cartes.codeporteurFSE != PinVide();
}

// ---------------------------------------------------------------- fcodepin's time-out

bool DelaiPinDemarrage::tic() {
  if (!demarrage_) return false;
  quitterVisible_ = true;
  ++tics_;
  // The comparison is strict: with a setting of 6, the first six ticks give false and the seventh
  // ends the program, as 6 < 7. A key press sets the count back to 0.
  return LireEntier(ini_, "general", "timercodepinlecteur", 6) < tics_;
}

// ---------------------------------------------------------------- second card

ChoixSituationCPS2::ChoixSituationCPS2(ContexteApplication& ctx) : ctx_(ctx) {
  const DonneesCPS& cps = ctx_.cartes.cps2;
  // indexgroupecps is one past the last situation read: 3 lists situations 1 and 2. Row 0 is thus
  // situation 1, which valider relies on when it adds 1.
  for (int n = 1; n < ctx_.cartes.indexgroupecps && n <= 5; ++n) {
    const SSVbloc& s = cps.situcps[n];
    lignes_ << QStringList{champ(s, 5), champ(s, 12), champ(s, 8), champ(cps.bloc1cps, 5), champ(s, 15)}.join(u' ');
  }
}

bool ChoixSituationCPS2::valider(int ligne) {
  if (ligne < 0 || ligne >= lignes_.size()) return false;
  const int n = ligne + 1;
  EtatCartes& c = ctx_.cartes;
  // A refused speciality returns before anything is written, so the dialog stays open and the card
  // data is unchanged.
  if (!SpecialiteAgreee(ctx_, champ(c.cps2.situcps[n], 13).trimmed().toInt())) return false;
  Ceder(5000);
  c.nomdernierporteur2 = champ(c.cps2.bloc1cps, 5);
  if (ctx_.bases) data::ChargerExecutant(*ctx_.bases, c.cps2, n);
  c.cps2.situec = static_cast<qint16>(n);
  return true;
}

void LectureSituationsCPS2(ContexteApplication& ctx, FenetresCPS& fenetres) {
  EtatCartes& c = ctx.cartes;
  int index = 1;
  for (; index <= 5; ++index) {
    QByteArray tampon;
    const int retour = ctx.orvosv32.ORVOSV_RecupStruct(index, tampon, tailles::Groupes);
    AfficheRetourNegatif(ctx, retour);
    if (retour < 0) break;
    if (retour == 2) {
      c.cps2.situcps[index] = DecoupeBufferSSV(tampon);
      NormaliseSituationCPS(c.cps2, index);
    } else {
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("bloc 2 retour différent ??"));
    }
  }
  // A negative return leaves index on the first situation not obtained, and a full run leaves it
  // at 6. So 1 means no situation, 2 exactly one, and more than 2 calls for a choice.
  c.indexgroupecps = index;
  if (index == 1) return;
  if (index == 2) {
    c.cps2.situec = 1;
    c.nomdernierporteur2 = champ(c.cps2.bloc1cps, 5);
    if (ctx.bases) data::ChargerExecutant(*ctx.bases, c.cps2, 1);
    return;
  }
  ChoixSituationCPS2 choix(ctx);
  fenetres.choixSituation2(choix);
}

void LectureCPS2(ContexteApplication& ctx, FenetresCPS& fenetres) {
  EtatCartes& c = ctx.cartes;
  if (c.sanslecteur) return;
  Drapeau enCours(ctx.scrutation.lecturecps2encours);
  // A reader that keeps asking again (wrong PIN, unknown code) is not read
  // without end, nor hammered: a pause between attempts. The billing
  // practitioner's replacement is his own: reading an executant's card
  // leaves it alone.
  for (int essai = 1; essai <= TentativesLectureCPS2; ++essai) {
    if (essai > 1) PauseLectureCPS2();
    const int code = ctx.orvosv32.ORVOSV_LireCartePS(c.ressourcecps2, c.ressourcevitale, c.codeporteur2);
    AfficheRetourNegatif(ctx, code);
    // Here continue moves the for loop to its next attempt, while break only leaves the switch, so
    // the code below runs for Lue alone.
    switch (TraiteRetourLectureCPS(ctx.dialogues, code)) {
      case ActionLecture::Arret: return;
      case ActionLecture::Reessayer: continue;
      // Wiped before the next attempt, so the same PIN is not presented again.
      case ActionLecture::OublierPin: EffacerPin(c.codeporteur2); continue;
      case ActionLecture::Lue: break;
    }
    QByteArray tampon;
    const int retour = ctx.orvosv32.ORVOSV_RecupStruct(0, tampon, tailles::Groupes);
    AfficheRetourNegatif(ctx, retour);
    if (retour != 1) return;
    SSVbloc bloc1 = DecoupeBufferSSV(tampon);
    if (bloc1.nbchamps < 5) {
      ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("carte bizarre."));
      return;
    }
    const QString nom = depuisAnsi(MajusculeSansAccent(bloc1.champ.value(5)));
    c.cps2.bloc1cps = std::move(bloc1);
    // The situations are read again only when the holder's name differs from the last one
    // recorded; otherwise the earlier choice stands.
    if (nom != c.nomdernierporteur2) LectureSituationsCPS2(ctx, fenetres);
    return;
  }
}

void LectureCPSExecutant(ContexteApplication& ctx, FenetresCPS& fenetres) {
  EtatCartes& c = ctx.cartes;
  EtatScrutation& s = ctx.scrutation;
  // This marker replaces the last holder's name so that LectureCPS2 sees a different name and
  // reads the situations even for the same card.
  c.nomdernierporteur2 = QStringLiteral("####");
  if (c.sanslecteur) {
    ctx.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Mais il n'y a pas de lecteur installé sur ce poste !"));
    return;
  }
  // One reading at a time: a request made while any of the three readings runs is dropped without
  // a message.
  if (s.lecturecps2encours || s.lecturecpsencours || s.lecturevitaleencours) return;
  if (LireEntier(ctx.fichierinilocal, "general", "codepinlecteur", 0) != 1) {
    SaisiePinCPS2 saisie(ctx);
    fenetres.codePin2(saisie);
  }
  LectureCPS2(ctx, fenetres);
  // The PIN of the second card lives no longer than its reading.
  EffacerPin(c.codeporteur2);
}

}  // namespace velorand::cards::cps
