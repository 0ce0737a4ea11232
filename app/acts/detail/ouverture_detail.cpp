// Opening the detailed entry: the opener's test on the sheet's line, and the
// Load's share that keeps the practitioner's CCAM settings.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/garde.h"
#include "acts/detail/texte_detail.h"

#include "acts/actes_locaux.h"
#include "acts/base_ccam.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "data/bases.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velorand::acts {

// Decides whether the detailed entry may open on a sheet line, and on loading passes the
// practitioner's stored row on to the CCAM settings. The opener first runs the analysis callback,
// then tests the line's date and the error list held in the shared context; a refusal shows a
// message and returns false before anything is repriced. The settings half reads the row of the
// current practitioner, keeps the speciality in the controller, and goes on to the CCAM base only
// when the opening asks for CCAM management.
bool PreparerOuvertureDetail(ContexteApplication& ctx, int ligne, const std::function<void()>& analyser,
                             const std::function<void()>& recalculer) {
  const sheet::lignesaisie& l = ctx.feuille.saisiefse.at(static_cast<std::size_t>(ligne));
  if (analyser) analyser();
  const QList<sheet::ErreurSaisie>& erreurs = ctx.feuille.saisieactes.ErreursSaisie;
  // Both references are read after the analysis, so they show what it left. A single error passes
  // if it reaches the end of the text: with 9 characters typed, an error ending at 9 is accepted,
  // one ending at 7 is refused.
  const bool texteCorrect =
      erreurs.isEmpty() || (erreurs.size() == 1 && erreurs.first().fin >= l.prestasaisie.size());
  if (!LireDateSaisie(l.datesaisie).isValid() || !texteCorrect) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          L("L'écran de détail ne peut être appelé que sur une saisie correcte") + QStringLiteral("\r\n") +
                              L("ou sur une saisie dont seule la fin est incorrecte..."),
                          Dialogues::Icone::Information);
    return false;
  }
  // The sheet is priced around the entry about to open: the CCAM price and
  // base warnings stay silent.
  Garde chargement(ctx.actes.chargementencours);
  if (recalculer) recalculer();
  return true;
}

void ControleurDetailCCAM::EnregistrerInfosPraticienCCAM() {
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select * from praticien where idps = ?"),
                                     {ctx_.cartes.praticien.idpscourant});
  const bool ligne = q.next();
  const auto champ = [&](const char* nom) -> QVariant {
    // With no row, or with a column the table lacks, the result is a null QVariant, so the query
    // is not read at an invalid position.
    if (!ligne) return {};
    const int i = q.record().indexOf(QString::fromLatin1(nom));
    return i < 0 ? QVariant() : q.value(i);
  };
  // Set before the early return below, so the speciality is known even without CCAM management.
  // The "01" stands in for a missing row, not for an empty field.
  specialitePraticien_ = ligne ? NZChaine(champ("specialite")) : QStringLiteral("01");
  if (!ouverture_.gestionCCAM) return;
  if (!CCAM_OuvrirBase(ctx_, ctx_.fichierinilocal, QStringLiteral("general"), QStringLiteral("baseccam"))) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), L("Erreur d'ouverture de la base CCAM."),
                           Dialogues::Icone::Critique);
    return;
  }
  InfosPraticienCCAM infos;
  infos.idps = ctx_.cartes.praticien.idpscourant;
  infos.nomprenom = NZChaine(champ("nomps")) + u' ' + NZChaine(champ("prenomps"));
  infos.specialite = specialitePraticien_;
  infos.codeconvention = NZChaine(champ("codconventionnel")).left(1);
  infos.identps = NZChaine(champ("noidentnat")).left(8);
  infos.cleidentps = NZChaine(champ("cleidentnat")).left(1);
  // Cut to three characters but not padded: 571 gives "571", while 71 would stay "71".
  infos.caisse = QString::number(ctx_.cartes.praticien.caissepraticien).left(3);
  infos.optionpardefaut = static_cast<qint16>(NZEntier(champ("detailOptionRechCCAM")));
  infos.cadrerecherche = static_cast<qint16>(NZEntier(champ("detailCadreRechCCAM")));
  infos.nombreminimumlettres = static_cast<qint16>(NZEntier(champ("detailMinLettresRechCCAM")));
  infos.defautactivite = NZChaine(champ("defautCodeActivite"));
  infos.defautphase = NZChaine(champ("defautCodePhase"));
  CCAM_EnregistrerInfosPraticien(ctx_, infos, false, true);
}

}  // namespace velorand::acts
