// The practitioner, the patient and the patient's rights as the care-sheet
// form shows them (AfficherDroitsPatient): labels only, from the card data
// and the rights routines at the sheet's latest act date.
#include "cards/rights/droits_amo.h"
#include "cards/rights/droits_complementaires.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/regime_caisse_centre.h"
#include "common/contexte.h"
#include "rules/complementaires/contrats.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "common/saut_ligne.h"
#include "velorand/utf8_qt.h"

namespace velorand::caresheet {

namespace {

// A field beyond the end of a short group reads as empty, so the labels below need no size test of
// their own.
QString champ(const SSVbloc& groupe, int i) {
  return i >= 0 && i < groupe.champ.size() ? DonneesCPS::champ(groupe, i) : QString();
}

// A numeric picture: "0" always writes a digit, "#" only a significant one;
// a text that is no number is written unchanged.
QString Format(const QString& texte, const QString& image) {
  // Only the zeros of the picture count, as a minimum number of digits: "7" with "00" gives "07",
  // and "123" stays "123". Leading zeros beyond the picture are lost, so "0012" with a picture of
  // "#" alone gives "12".
  bool ok = false;
  const qlonglong n = texte.trimmed().toLongLong(&ok);
  if (!ok) return texte;
  const int zeros = static_cast<int>(image.count(u'0'));
  return QString::number(n).rightJustified(zeros, u'0');
}

// An unknown code returns an empty text, which the caller takes as a sign to leave the label as it
// is.
QString Convention(const QString& code) {
  if (code == QLatin1String("0")) return N("Non Conventionné");
  if (code == QLatin1String("1")) return N("Conventionné ss dep");
  if (code == QLatin1String("2")) return N("Conventionné av dep");
  if (code == QLatin1String("3")) return N("Conventionné Hon. Libres");
  return {};
}

}  // namespace

// Besides filling labels, this sets the number of the current complementary contract in the shared
// state, so it has effects beyond the display. The labels need a loaded form; the buttons, the
// payment list and the CCAM check after them are handled in either case.
void ControleurFormsoin::AfficherDroitsPatient() {
  ModeleFormsoin& m = modele_;
  cards::EtatCartes& cartes = ctx_.cartes;
  rules::EtatComplementaires& cp = ctx_.complementaires;
  // Skips a control the form does not have, so the labels can be listed below without testing for
  // them one by one.
  auto legende = [&](const QString& nom, const QString& texte) {
    if (m.existe(nom)) m.definirTexte(nom, texte);
  };
  auto L = [&](const char* nom, const QString& texte) { legende(N(nom), texte); };
  if (etat().formsoincharge) {
    // 1.1 The practitioner, in the look of the paper form.
    const DonneesCPS& cps = cartes.cps;
    // Situations count from 1 here: with 0 or an index out of range, the practitioner's labels
    // keep their previous texts.
    if (cps.situec >= 1 && cps.situec < cps.situcps.size()) {
      const SSVbloc& s = cps.situcps[cps.situec];
      const QString facturation = champ(s, 8);
      L(formsoin::kIdentificationPraticien, Format(champ(s, 5) + champ(s, 6), N("############")));
      legende(Indice(formsoin::kNomsPraticien, 0), facturation + champ(s, 9));
      legende(Indice(formsoin::kNomsPraticien, 1), champ(cps.bloc1cps, 5));
      legende(Indice(formsoin::kNomsPraticien, 2), champ(cps.bloc1cps, 6));
      L("spec", champ(s, 13));  // the speciality label
      const QString convention = Convention(champ(s, 12).trimmed());
      if (!convention.isEmpty()) L("convps", convention);
      L("ztarif", champ(s, 14));
      L("zik", champ(s, 15));
      legende(Indice(formsoin::kEntetePraticien, 0), champ(cps.bloc1cps, 5) + u' ' + champ(cps.bloc1cps, 6));
      // Reads the convention back from its label, so it must come after that label is set; with an
      // unknown code it repeats the text already there.
      legende(Indice(formsoin::kEntetePraticien, 1), Format(champ(s, 13), N("00")) + N("  ") + cartes.praticien.libellespecialiteps +
                                         u' ' + m.c(N("convps")).texte);
      legende(Indice(formsoin::kEntetePraticien, 2), QString());
      // Filled with spaces up to nine characters so that the cuts keep the columns in place:
      // "123456789" is shown as "12 3 456789".
      const QString f = facturation.leftJustified(9, u' ');
      legende(Indice(formsoin::kEntetePraticien, 3), f.mid(0, 2) + u' ' + f.mid(2, 1) + u' ' + f.mid(3, 5) + f.mid(8, 1) + u' ' +
                                         champ(s, 9) + N("   ") + champ(s, 1) + u' ' + champ(s, 12) + u' ' +
                                         Format(champ(s, 14), N("00")) + N("  ") + Format(champ(s, 15), N("00")));
    }
    // 1.2 The patient.
    const QStringList& id = cartes.identitepatient;
    // value() returns an empty text for an absent entry, so a short identity list clears the boxes
    // instead of failing.
    m.definirTexte(N(formsoin::kNomBeneficiaire), id.value(0));
    m.definirTexte(N(formsoin::kPrenomBeneficiaire), id.value(1));
    L(formsoin::kNomPatient, id.value(0));
    L(formsoin::kPrenomPatient, id.value(1));
    L(formsoin::kNomAssure, id.value(2));
    L(formsoin::kPrenomAssure, id.value(3));
    L(formsoin::kDateNaissancePatient, id.value(5));
    L("r(2)", (id.value(2) + u' ' + id.value(3)).trimmed());
    L("r(3)", id.value(cards::IdentiteAdresse));
    // 1.3 The rights.
    if (cartes.benec < 1) {
      // Without a beneficiary, the contract number of a previous patient must not remain in the
      // shared state.
      cp.contratcourant.numero.clear();
    } else {
      const QString& ini = ctx_.fichierinilocal;
      const AssureVitale& a = cartes.vitale.assure;
      if (cartes.sanslecteur || !cartes.vitalelue) {
        // -1 stands for a key that is absent: the choice on the form is then left alone.
        const long pj = LireEntier(ini, "options", "defautpj", -1);
        if (pj >= 0) {
          m.definirIndex(N(formsoin::kNaturePiece), static_cast<int>(pj));
          // Choice 2 also fills the origin with the fund and the date with an end of rights: that
          // of the full cover when the ALD box is ticked, otherwise the ordinary one.
          if (pj == 2) {
            m.definirTexte(N(formsoin::kOriginePiece), a.caisse);
            m.definirTexte(N(formsoin::kDatePiece),
                           id.value(m.estCoche(N(formsoin::kEnRapportALD)) ? cards::IdentiteFinCentPourCent
                                                                           : cards::IdentiteFinDroits));
          }
        }
      }
      L(formsoin::kRegime, a.regime);
      L(formsoin::kCaisse, a.caisse);
      L(formsoin::kCentre, a.centre);
      // Uses the card form given from outside when there is one, otherwise the controller's own.
      cards::rights::SourceDroits source{ctx_, ctx_.feuille, formulaireCartes ? *formulaireCartes : cartesPropres_};
      const int b = cartes.benec;
      const QDate date = source.formulaire.dateDernierActe();
      try {
        BeneficiaireVitale& ben = cartes.vitale.beneficiaire(b);
        QDate dateref = date;
        const QString situation = cards::rights::CodeSituationBenef(source, b, ben.codeSituation, dateref, date);
        // Set back to the act date, so that the ALD code does not start from whatever the
        // situation routine left in dateref.
        dateref = date;
        const QString ald = cards::rights::CodeALDBenef(source, b, ben.codeALD, dateref, date);
        bool ok = false;
        const int codeald = ald.trimmed().toInt(&ok);
        // A readable code is written as a space and the number without leading zeros, followed by
        // the situation on four digits: "01" and "100" give " 10100". A code that is no number, or
        // is negative, is written as it came.
        L(formsoin::kCodeCouverture, (ok && codeald >= 0 ? u' ' + QString::number(codeald) : ald) +
                                Format(situation, N("0000")));
        L("garanties", cards::rights::DonneeComplementaireALaDate(source, b, ben.garanties, date));
        L("idmut", cards::rights::NumeroComplementaireBenef(source, b, ben.mutuelle, date));
        const bool cmu = m.estCoche(N(formsoin::kForcerCMU));
        // The order of the cases is a priority: open rights first, then the mutualist box, then
        // forced CMU.
        if (cards::rights::DroitsComplementairesOuverts(source, b, ben.droitsComplementaires, date) ==
            QLatin1String("O")) {
          L("drmutuelle", cmu ? N("CMU") : N("DROITS OUVERTS"));
          // The number must be set before TypeContrat is given the contract. A ticked CMU box
          // replaces the beneficiary's number even when the rights are open.
          cp.contratcourant.numero =
              cmu ? numerocontratCMU : cards::rights::NumeroComplementaireBenef(source, b, ben.mutuelle, date);
          rules::complementaires::TypeContrat(ctx_, cp.contratcourant);
        } else if (m.estCoche(N(formsoin::kTopMutualiste))) {
          // The contract number is kept as it stands, and only its type is worked out again.
          L("drmutuelle", N("TOP MUTUALISTE"));
          rules::complementaires::TypeContrat(ctx_, cp.contratcourant);
        } else if (cmu) {
          L("drmutuelle", N("CMU"));
          cp.contratcourant.numero = numerocontratCMU;
        } else if (!ctx_.feuille.facfse.mutuelleforcee) {
          // Reached only when no mutual is forced on the sheet; when one is, both the label and
          // the contract number are left untouched.
          L("drmutuelle", N("DROITS NON OUVERTS"));
          cp.contratcourant.numero.clear();
        }
      } catch (const Erreur& e) {
        // Card data the rights routines cannot read: said, the labels as far as they got.
        ctx_.dialogues.message(N("Velorand"), e.description());
      }
    }
    // 1.4 The recipient body; it may abandon the patient.
    if (ctx_.bases) ControlerRegimeCaisseCentre(ctx_);
  }
  // 2.
  if (cartes.cps.situec != 0 && cartes.vitalelue && cartes.codeporteurvalide && cartes.benec > 0)
    cocher(formsoin::kModeFSE, true);
  // Only ever shown from here: with another setting the button keeps its current state.
  if (ctx_.parametres.brouillonsactifs == 1) m.montrer(N(formsoin::kBoutonBrouillon), true);
  ChargerListeModesReglement();
  // Needs both a V1.40 reader and the INI setting. The box is then shown in either case, so it
  // appears disabled rather than vanishing.
  m.activer(N(formsoin::kSignatureDesynchronisee),
            cartes.lecteurV140 && LireEntier(ctx_.fichierinilocal, "general", "okdesynchro", 0) != 0);
  m.montrer(N(formsoin::kSignatureDesynchronisee), true);
  // 3. The CCAM reference, once until the practitioner's options are read again.
  if (cartes.praticien.gestionCCAM && lireVersionSRT) {
    // 0 means the reference answered; another value is reported with the folder read from the
    // SESAM file, or the usual folder when the key is absent.
    const int code = lireVersionSRT();
    if (code != 0) {
      const QString sesam = ctx_.espace.profil(ctx_.parametres.fichiersesamini);
      const QString dossier =
          LireTexte(sesam, "SRT", "RepertoireTable", N("C:\\Program Files\\sesam\\srt"), 256);
      const QString fin = SautLigne();
      ctx_.dialogues.message(
          N("Orvo - Gestion de la CCAM"),
          N("Suite à une erreur SESAM Vitale ") + QString::number(code) +
              N(", il est impossible d'accéder au référentiel CCAM.") + fin + fin + N("Causes possibles : ") + fin +
              fin +
              N("- Le référentiel CCAM (tablebin.srt) a été mis à jour sur votre ordinateur et le fichier des "
                "modifications (modifref.srt) n'est plus compatible. Ce fichier doit être supprimé. ") +
              N("Vérifiez les fichiers présents dans le dossier ") + dossier + N(".") + fin + fin +
              N("- Le référentiel CCAM n'est pas installé correctement.") + fin + fin +
              N("Velorand va désactiver provisoirement ses fonctions d'accès à la CCAM..."),
          Dialogues::Icone::Critique);
      // Turning the flag off also keeps the message from coming back at the next refresh, since
      // the test above then fails.
      cartes.praticien.gestionCCAM = false;
    }
  }
}

}  // namespace velorand::caresheet
