// The CCAM check of the detailed entry (OK): the line controls of each CCAM
// work line, the controls of the whole entry, the executant and the NGAP
// lines, the forcing dialog, then the store.
#include "acts/detail/controleur_detail.h"
#include "acts/detail/texte_detail.h"

#include "acts/controles_ccam.h"
#include "acts/controles_srt.h"
#include "acts/controles_tables.h"
#include "acts/detail_biologie.h"
#include "acts/feries.h"
#include "acts/lookups_srt.h"
#include "acts/question_srt.h"
#include "acts/regles_ccam.h"
#include "acts/actes_locaux.h"
#include "caresheet/affectation.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "common/journal.h"
#include "common/profil.h"
#include "data/bases.h"

#include <QSqlQuery>

namespace velorand::acts {

namespace {

// Nul characters are removed first, so a field filled with nothing else counts as blank, as one
// full of spaces does.
bool Blanc(const QString& s) { return SupprimerNuls(s).trimmed().isEmpty(); }

}  // namespace

void FenetresDetail::AfficherForcage(ContexteApplication& ctx) {
  // A copy: the dialog may replace the service while it runs.
  const auto dialogue = ctx.services.actes.dialogueForcage;
  if (dialogue) dialogue(ctx);
}

// Field 13 of the situation is also the one Command4Click shows as the specialty when it reads an
// executant's card.
QString ControleurDetailCCAM::specialiteSituation() const { return ctx_.cartes.cps.champSituation(13); }

void ControleurDetailCCAM::erreur(const QString& texte, int j, int i, const QString& message) {
  AjouterErreurCCAM(ctx_, texte, j, i, message);
}

void ControleurDetailCCAM::sauter(int j, std::initializer_list<int> cases) {
  // A slot marked as done is run by neither pass. It keeps the valid state given at the start, so
  // a skipped control raises no error of its own.
  for (int i : cases) ligneW(j).controles[static_cast<std::size_t>(i)].effectue = true;
}

void ControleurDetailCCAM::sauterIntervalle(int j, int de, int a) {
  // Both ends are included: 12 to 22 marks eleven slots.
  for (int i = de; i <= a; ++i) ligneW(j).controles[static_cast<std::size_t>(i)].effectue = true;
}

QString ControleurDetailCCAM::DET_NatureAssurance() const {
  const sheet::facture& f = ctx_.feuille.facfse;
  const auto oui = [](const QString& v) { return v.trimmed() == QLatin1String("O"); };
  // The first indicator at "O" wins, so this order is a priority: a sheet with both acctfse and
  // matfse at "O" gives "AT". With none set, the answer is "AS".
  if (oui(f.acctfse)) return QStringLiteral("AT");
  if (oui(f.matfse)) return QStringLiteral("MA");
  if (oui(f.prevention)) return QStringLiteral("PM");
  if (oui(f.smgfse)) return QStringLiteral("SG");
  return QStringLiteral("AS");
}

qint16 ControleurDetailCCAM::CTRLCCAM_ControlerFacture() {
  // Errors of an earlier OK are dropped first, otherwise they would be shown and have to be forced
  // again.
  ctx_.actes.erreursCCAM.clear();
  const QDate date = dateSoin();
  // The opener lets only a dated line in; a date typed over since is refused here.
  if (!date.isValid()) {
    ctx_.dialogues.message(kTitre, L("La date des prestations « ") + m_.c(Indice("datprest", 0)).texte +
                                       L(" » n'est pas une date valide."),
                           Dialogues::Icone::Exclamation);
    return -1;
  }
  // The first pass must come first: it resets the slots of each line and marks the ones the second
  // must leave alone. Both only collect errors and never stop the check.
  premierePasse(date);
  secondePasse(date);
  // The executant and the NGAP lines refuse at once with their own message, so the forcing dialog
  // opens only when both have passed.
  if (!controlerExecutant()) return -1;
  if (!controlerNGAP(date)) return -1;
  // An error the user has forced does not block the store. The test is repeated after the dialog
  // because closing it does not mean that everything was forced.
  if (!ctx_.actes.erreursCCAM.isEmpty() && !CTRLCCAM_ErreursToutesForcees(ctx_)) {
    fenetres_->AfficherForcage(ctx_);
    if (!CTRLCCAM_ErreursToutesForcees(ctx_)) return -1;
  }
  // The store is the last step, and 1 is returned only if it succeeded; every refusal gives -1.
  return DET_StockageTravail() ? 1 : -1;
}

void ControleurDetailCCAM::premierePasse(const QDate& date) {
  SaisieDetaillee& d = detail();
  for (int j = 1; j <= d.lignesCCAM.size(); ++j) {
    CTRLCCAM_InitTableControles(ctx_, j, false);
    auto& c = ligneW(j).controles;
    // All slots are reset before any control runs. In a single loop, resetting slot 2 would wipe
    // out the skip that control 1 had just put on it.
    for (int i = 1; i <= 41; ++i) {
      c[static_cast<std::size_t>(i)].effectue = false;
      c[static_cast<std::size_t>(i)].valide = true;
    }
    for (int i = 1; i <= 41; ++i) {
      ControleCCAM& ci = ligneW(j).controles[static_cast<std::size_t>(i)];
      // A line without an act runs nothing. Slots not marked parligne are left for secondePasse,
      // and those already done were skipped by an earlier control of the same line.
      if (ligneW(j).presta.trimmed().isEmpty() || !ci.parligne || ci.effectue) continue;
      ci.effectue = true;
      controlerLigne(j, i, date);
    }
  }
}

void ControleurDetailCCAM::controlerLigne(int j, int i, const QDate& date) {
  lignetravailCCAM& l = ligneW(j);
  ControleCCAM& c = l.controles[static_cast<std::size_t>(i)];
  const QString acte = l.presta;
  const QString activite = l.activiteCCAM;
  const QString phase = l.phasetraitementCCAM;
  const bool beneficiaire = ctx_.cartes.benec > 0;
  // The beneficiary number counts from 1 while the list counts from 0. Only the first eight
  // characters of the birth date are kept, completed by four zeros; with no beneficiary, or one
  // out of range, the text stays empty.
  const QString naissance = beneficiaire && ctx_.cartes.benec <= ctx_.cartes.vitale.benef.size()
                                ? ctx_.cartes.vitale.benef[ctx_.cartes.benec - 1].naissance.left(8) + QStringLiteral("0000")
                                : QString();
  // Both marks the slot invalid and records the error. The cases that call erreur directly leave
  // c.valide as they have set it themselves.
  const auto echec = [&](const QString& texte, const QString& message = {}) {
    c.valide = false;
    erreur(texte, j, i, message);
  };
  const auto mod = [&](int p) { return l.modCCAM.modAMO[static_cast<std::size_t>(p)]; };
  // The exoneration slots compare the rule's justification and rate with the line's.
  const auto comparerExoneration = [&](int slot, qint16 taux, const QString& justification) {
    // A blank justification means the rule gave no exoneration to compare. Otherwise code and rate
    // are compared separately, so one line can receive two errors: with "0" and 70 entered against
    // "3" and 100, both are reported.
    if (justification.trimmed().isEmpty()) return;
    if (l.codjustifCCAM.trimmed() != justification.trimmed()) erreur(justification, j, slot);
    if (l.tauxremb != taux)
      erreur({}, j, slot, L("Taux de remboursement saisi différent du taux de remboursement calculé : ") +
                              QString::number(taux));
  };

  switch (i) {
    case 1:
      // An act unknown at this date would fail nearly everything that looks it up, so those
      // controls are skipped, including slots of the second pass such as 6 and 35 to 37. Slots 5,
      // 7, 8 and 38 to 41 are not skipped.
      if (!CTRLCCAM_TB1819(ctx_, date, acte)) {
        echec(acte);
        sauter(j, {2, 3, 4, 6, 9});
        sauterIntervalle(j, 12, 22);
        sauterIntervalle(j, 24, 27);
        sauterIntervalle(j, 29, 37);
      }
      break;
    case 2:
      // An activity the act does not have makes the controls that depend on it pointless, such as
      // the executant's (14) or the act's age limits (21).
      if (!CTRLCCAM_ActiviteActe(ctx_, date, acte, activite)) {
        echec(acte);
        sauter(j, {3, 12, 14, 18, 21, 22, 24, 27, 29});
      }
      break;
    case 3:
      // The phase is compared as a number with the highest one the act allows: phase 2 fails where
      // the maximum is 1.
      if (caresheet::LireNombreTete(phase).versDouble() > CTRLCCAM_PhaseMaximale(ctx_, date, acte, activite)) {
        echec(acte);
        sauter(j, {21, 22, 24, 27});
      }
      break;
    case 4:
    case 5: {
      // Slots 4 and 5 share this code and split the modifiers between them: 4 takes those that
      // bear on the price, 5 the others. Each filled modifier is thus checked by one of the two,
      // not by both.
      bool echoue = false;
      for (int p = 1; p <= 4; ++p) {
        if (Blanc(mod(p))) continue;
        if (CCAM_ModificateurTarifant(ctx_, date, mod(p)) != (i == 4)) continue;
        if (!CTRLCCAM_ModificateurConnu(ctx_, date, mod(p))) {
          echec(mod(p));
          echoue = true;
        }
      }
      // The skip waits for the end of the loop, so every unknown modifier gets its own error
      // before the controls that rely on modifiers are dropped.
      if (echoue) sauter(j, {12, 13, 20, 25, 32});
      break;
    }
    case 7:
    case 8: {
      const sheet::facture& f = ctx_.feuille.facfse;
      bool lancer = false;
      if (i == 7) {
        // Slot 7 runs when the sheet carries one of the two exempting flags; slot 8 covers the
        // lines chosen by justification code or forced value. Neither runs without a beneficiary.
        lancer = beneficiaire && (f.actenouveaune || f.acteexoneranthorsfact);
      } else {
        const bool zero = l.codjustifCCAM.trimmed() == QLatin1String("0");
        // With justification "0", the control runs if neither smgfse nor acctfse is "O" and no
        // exempting flag is set; when a flag is set, donneeforcee[0] is needed as well. With
        // another justification, donneeforcee[0] alone decides.
        const bool a = zero && f.smgfse.trimmed() != QLatin1String("O") && f.acctfse.trimmed() != QLatin1String("O") &&
                       (!(f.actenouveaune || f.acteexoneranthorsfact) || l.donneeforcee[0]);
        const bool b = !zero && l.donneeforcee[0];
        lancer = beneficiaire && (a || b);
      }
      if (!lancer) break;
      qint16 taux = 0;
      QString justification;
      c.valide = CTRLCCAM_ExoActeLigne(ctx_, detail(), ConventionSituation(ctx_), j, date, taux, justification);
      // The result goes to the slot being run, but differences found for slot 8 are recorded under
      // 7 as well.
      comparerExoneration(7, taux, justification);
      break;
    }
    case 9: {
      if (!ctx_.feuille.facfse.actionprevention) break;
      qint16 taux = 0;
      QString justification;
      c.valide = CTRLCCAM_ExoPreventionLigne(ctx_, detail(), j, date, taux, justification);
      comparerExoneration(9, taux, justification);
      // This error comes on top of the differences reported just above, so slot 9 can hold several
      // errors for one line.
      if (!c.valide) erreur(acte, j, i);
      break;
    }
    case 12:
      for (int p = 1; p <= 4; ++p) {
        const QString m = SupprimerNuls(mod(p));
        if (m.trimmed().isEmpty()) continue;
        if (!CTRLCCAM_ModificateursActe(ctx_, date, acte, activite, m))
          echec({}, L("Le code modificateur ") + m + L(" n'est pas compatible avec l'acte ") + acte);
      }
      break;
    case 13:
      // The age is worked out from the birth date, which is empty without a beneficiary, so the
      // control is left out.
      if (!beneficiaire) break;
      for (int p = 1; p <= 4; ++p) {
        if (SupprimerNuls(mod(p)).trimmed().isEmpty()) continue;
        if (!CTRLCCAM_AgeModificateur(ctx_, date, mod(p), naissance)) echec(mod(p));
      }
      break;
    case 14: {
      bool ok = false;
      const int s = specialiteSituation().toInt(&ok);
      // The specialty is passed on two digits: 1 becomes "01", and a text that is not a number
      // becomes "00".
      const QString specialite = QStringLiteral("%1").arg(ok ? s : 0, 2, 10, QLatin1Char('0'));
      if (!CTRLCCAM_Executant(ctx_, date, specialite, acte, activite)) echec(acte);
      break;
    }
    case 15:
      for (const lignedetailNGAP& n : detail().lignesDetail) {
        // An NGAP line whose number has no slot gets an empty one, whose blank code matches
        // neither ID nor IK.
        const QString presta = copie_.emplacements.value(n.numprest).presta.trimmed();
        for (const char* frais : {"ID", "IK"})
          if (presta == QLatin1String(frais) && !CTRLCCAM_FraisDeplacement(ctx_, date, acte, presta))
            echec({}, L("Acte ") + acte + L(" incompatible avec prestation ") + presta);
      }
      break;
    case 16:
      // This slot looks only for the presence of an agreement code; slot 41 checks the date that
      // goes with it.
      if (CTRLCCAM_EntentePrealable(ctx_, date, acte) && l.ep.trimmed().isEmpty()) echec(acte);
      break;
    case 17: {
      const QString nature = DET_NatureAssurance();
      if (!CTRLCCAM_NatureAssurance(ctx_, date, nature, acte))
        echec({}, L("L'acte CCAM ") + acte + L(" n'est pas compatible avec la nature d'assurance ") + nature);
      break;
    }
    case 18:
      // A non-zero setting turns the control off, and the log keeps a trace of it with the act
      // concerned.
      if (LireEntier(ctx_.fichierinilocal, "FORCAGE_DEBUG", "agrementradio", 0) != 0) {
        EcrireJournal(ctx_, L("Contrôle de l'agrément radio non effectué ([FORCAGE_DEBUG] agrementradio) pour l'acte ") +
                                acte);
        break;
      }
      if (!CTRLCCAM_AgrementRadio(ctx_, date, acte, activite, ctx_.cartes.cps.champSituation(16))) erreur(acte, j, i);
      break;
    case 19: {
      FeriesReferenceSRT reference(ctx_);
      const QString datprest = m_.c(Indice("datprest", 0)).texte;
      // Modifier F is accepted only on a public holiday or a weekend; otherwise the error shows
      // the date as it was typed.
      for (int p = 1; p <= 4; ++p)
        if (mod(p) == QLatin1String("F") &&
            !EstFerieOuFinDeSemaine(ctx_, reference, acte, date, specialiteSituation()))
          echec(datprest);
      break;
    }
    case 20:
      // Starting b after a takes each pair once, six at most for four modifiers. Two equal ones
      // are left out here, since a modifier cannot be incompatible with itself.
      for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b) {
          const QString ma = mod(a).trimmed(), mb = mod(b).trimmed();
          if (ma.isEmpty() || mb.isEmpty() || ma == mb) continue;
          if (!CTRLCCAM_CompatibiliteModificateurs(ctx_, date, ma, mb))
            echec({}, L("Le modificateur ") + ma + L(" est incompatible avec le modificateur ") + mb);
        }
      break;
    case 21:
      if (beneficiaire && !CTRLCCAM_AgeActe(ctx_, date, naissance, acte, activite, phase)) echec(acte);
      break;
    case 22:
      c.valide = CTRLCCAM_NumerosDents(ctx_, date, j);
      break;
    case 25: {
      c.valide = true;
      // Modifiers are compared between two different lines, a before b, never within one line. The
      // same modifier on both is accepted only if it may be repeated; if not, the later line of
      // the pair is marked invalid.
      const auto& lignes = detail().lignesCCAM;
      for (int a = 1; a <= lignes.size(); ++a)
        for (int b = a + 1; b <= lignes.size(); ++b)
          for (int pm = 1; pm <= 4; ++pm)
            for (int pn = 1; pn <= 4; ++pn) {
              const QString ma = lignes[a - 1].modCCAM.modAMO[static_cast<std::size_t>(pm)];
              const QString mb = lignes[b - 1].modCCAM.modAMO[static_cast<std::size_t>(pn)];
              if (Blanc(ma) || Blanc(mb) || ma != mb) continue;
              if (!CTRLCCAM_ModificateurRepetable(ctx_, date, ma)) {
                ligneW(b).controles[25].valide = false;
                erreur(ma, j, i);
              }
            }
      break;
    }
    case 26:
      if (!CTRLCCAM_FacturableSeul(ctx_, date, acte, static_cast<int>(detail().lignesCCAM.size()))) echec(acte);
      break;
    case 27: {
      qint32 minimum = 0;
      if (CTRLCCAM_ActeDentaire(ctx_, date, acte, activite, phase, minimum)) {
        for (int k = 1; k <= minimum; ++k) {
          // Tooth numbers take two characters with a separator, so number k starts at 3k - 3: in
          // "11 12" the first is at 0 and the second at 3. A pair that reads as 0 counts as
          // missing, and one error is enough for the line.
          const QString paire = l.detaildent.mid(3 * k - 3, 2);
          const int n = static_cast<int>(caresheet::LireNombreTete(paire).versDouble());
          if (n == 0) {
            echec({}, L("Le nombre minimum de dents à indiquer pour l'acte ") + acte + L(" est ") +
                          QString::number(minimum));
            break;
          }
        }
      } else if (!l.detaildent.trimmed().isEmpty()) {
        echec({}, L("L'acte ") + acte +
                      L(" n'est pas un acte dentaire, vous ne devez pas indiquer de numéro de dent"));
      }
      break;
    }
    case 29: {
      QString regroupement, dateRegroupement;
      CTRLCCAM_CodeRegroupement(ctx_, date, acte, activite, regroupement, dateRegroupement);
      // Both codes are trimmed, so padding alone does not count as a difference.
      if (regroupement.trimmed() != l.regroupementCCAM.trimmed())
        echec({}, L("Le code regroupement indiqué pour l'acte ") + acte +
                      L(" ne correspond pas à celui indiqué dans le référentiel"));
      break;
    }
    case 30: {
      const qint16 type = CTRLCCAM_TypeActe(ctx_, date, acte);
      const QString re = l.remboursementexceptionnelCCAM;
      // For types 1 and 2 an O or N is one answer too many; for type 3 it is the blank that is
      // refused. Another character is not reported by this control.
      const bool ouiNon = re == QLatin1String("O") || re == QLatin1String("N");
      if (type == 1 && ouiNon)
        echec({}, L("L'acte ") + acte +
                      L(" est remboursable, vous ne devez rien indiquer dans la colonne Remboursement Exceptionnel (RE)"));
      else if (type == 2 && ouiNon)
        echec({}, L("L'acte ") + acte +
                      L(" n'est pas remboursable, vous ne devez rien indiquer dans la colonne Remboursement Exceptionnel (RE)"));
      else if (type == 3 && re.trimmed().isEmpty())
        echec({}, L("L'acte CCAM ") + acte +
                      L(" est remboursable selon circonstances, indiquez O ou N dans la colonne Remboursement "
                        "Exceptionnel (RE)"));
      break;
    }
    case 32: {
      const int n = CCAM_NombreModificateursSRT(ctx_, date);
      // The AMC types found go to the line, stored with it.
      if (!CTRLCCAM_TypesModificateurs(ctx_, date, l.modCCAM, n)) echec({});
      break;
    }
    case 33:
      // Outside the practice the box must stay empty. In the practice the act's own rule decides,
      // and the refusal asks for a C.
      if (CTRLCCAM_ActeHorsCabinet()) {
        if (!l.supplementchargeCCAM.trimmed().isEmpty())
          erreur({}, j, i, L("Le supplément de charge en cabinet ne peut être indiqué que si l'acte est effectué en cabinet."));
      } else {
        c.valide = CTRLCCAM_SupplementCharge(ctx_, date, acte, activite, phase, l.supplementchargeCCAM);
        if (!c.valide)
          erreur({}, j, i, L("Acte ") + acte +
                               L(" avec supplément de charge en cabinet. Vous devez indiquer C dans la colonne "
                                 "Supplément de Charges en Cabinet (SC)"));
      }
      break;
    case 38:
      if (!CCAM_VerifierNumerosDents(l.detaildent)) echec({});
      break;
    case 39:
      if (l.regroupementCCAM.trimmed().isEmpty()) echec(acte);
      break;
    case 40:
      if (l.codjustifCCAM.trimmed().isEmpty()) echec(acte);
      break;
    case 41:
      // The date matters only when an agreement code is present; a blank code passes whatever the
      // date holds.
      if (!l.ep.trimmed().isEmpty() && !LireDateSaisie(l.datep.trimmed()).isValid()) echec(acte);
      break;
    default:  // 10, 11, 23, 28, 31, 34: no control
      break;
  }
}

void ControleurDetailCCAM::secondePasse(const QDate& date) {
  SaisieDetaillee& d = detail();
  // The controls of the whole entry run on line 1 only; the other lines take
  // line 1's answer. A slot line 1 skipped (its act out of force) is not run.
  for (int j = 1; j <= d.lignesCCAM.size(); ++j) {
    if (ligneW(j).presta.trimmed().isEmpty()) continue;
    for (int i = 0; i <= 41; ++i) {
      ControleCCAM& c = ligneW(j).controles[static_cast<std::size_t>(i)];
      // Slots run by line in the first pass are left out, as are those a failed control marked as
      // done.
      if (c.parligne || c.effectue) continue;
      c.effectue = true;
      switch (i) {
        case 6:
          c.valide = j == 1 ? CTRLCCAM_Association(ctx_, date) : ligneW(1).controles[6].valide;
          break;
        case 35: {
          c.valide = true;
          const int b = ctx_.cartes.benec;
          if (j != 1 || b < 1 || b > ctx_.cartes.vitale.benef.size()) break;
          if (ctx_.cartes.vitale.benef[b - 1].naissance.left(8) > date.toString(QStringLiteral("yyyyMMdd"))) {
            c.valide = false;
            AjouterErreurCCAM(ctx_, {}, 1, 35, {});
          }
          break;
        }
        case 36:
          c.valide = j == 1 ? CTRLCCAM_CompatibiliteActes(ctx_, date) : ligneW(1).controles[36].valide;
          break;
        default:  // 24, 37: nothing of their own
          break;
      }
    }
  }
}

bool ControleurDetailCCAM::controlerExecutant() {
  const QString text1 = m_.c(QLatin1String(detailccam::kIdentifiantFacturation)).texte;
  const QString identifiant = text1.trimmed();
  // An empty identifier means no executant was given, which is allowed; the other boxes are then
  // not looked at.
  if (identifiant.isEmpty()) return true;
  const auto refuser = [this](const char* message) {
    ctx_.dialogues.message(kTitre, L(message));
    return false;
  };
  // Zero is the accepted result of the identifier's control; the last character is taken as its
  // key further down.
  if (ControleNumeroIdentification(identifiant) != 0) return refuser("Identification exécutant ou clé invalide");
  const QString text2 = m_.c(QLatin1String(detailccam::kSpecialite)).texte, text3 = m_.c(QLatin1String(detailccam::kZoneTarifaire)).texte;
  if (text2.trimmed().isEmpty() || !EstNumerique(text2)) return refuser("Spécialité exécutant invalide");
  if (text3.trimmed().isEmpty() || !EstNumerique(text3)) return refuser("Zone tarifaire exécutant invalide");
  const QString nom = m_.c(QLatin1String(detailccam::kExecutants)).texte;
  // Without a name the executant is accepted for this entry but not added to the table.
  if (nom.isEmpty()) return true;
  // The trimmed identifier less its key; the row is written in its own unit
  // of work and stays whatever the rest of the check decides.
  const QString identfac = identifiant.left(identifiant.size() - 1);
  QSqlQuery q = ctx_.bases->executer(QStringLiteral("select ident from executants where identfac = ?"), {identfac});
  // A known executant is left as stored: what was typed in the other boxes does not update the
  // row.
  if (q.next()) return true;
  // The numeric columns take numbers (the texts were found numeric above).
  const auto nombre = [](const QString& t) {
    // The convention code was not checked above, so a blank or non-numeric one is stored as 0
    // rather than refusing the entry.
    return EstNumerique(t) && !t.trimmed().isEmpty()
               ? static_cast<qint32>(caresheet::LireNombreTete(t.trimmed()).versDouble())
               : 0;
  };
  ctx_.bases->executer(QStringLiteral("insert into executants (identfac, cleidentfac, specialite, zonetarif, "
                                      "nomexecutant, modeexercice, codeconvention) values (?, ?, ?, ?, ?, ?, ?)"),
                       {identfac, identifiant.right(1), nombre(text2), nombre(text3), nom,
                        m_.c(QLatin1String(detailccam::kConditionExercice)).texte, nombre(m_.c(QLatin1String(detailccam::kCodeConvention)).texte)});
  return true;
}

bool ControleurDetailCCAM::controlerNGAP(const QDate& date) {
  // The threshold is in whole euros and is turned into centimes where it is compared.
  const long seuil = LireEntier(ctx_.fichierinilocal, "options", "depass", 9999);
  const QString s = specialiteSituation();
  // These refusals are not added to the CCAM error list, so they cannot be forced: the first one
  // ends the check.
  const auto refuser = [this](const char* message) {
    ctx_.dialogues.message(kTitre, L(message));
    return false;
  };
  const auto dans = [](const QString& v, std::initializer_list<const char*> liste) {
    for (const char* x : liste)
      if (v == QLatin1String(x)) return true;
    return false;
  };
  bool okS = false;
  const int specialite = s.toInt(&okS);
  for (const lignedetailNGAP& d : detail().lignesDetail) {
    const sheet::prestation_facturee slot = copie_.emplacements.value(d.numprest);
    const QString dent = d.detaildent.trimmed();
    if (!DET_DecouperListePlus(ctx_, okS ? specialite : 0, d.detaildent)) return refuser("Détail prestation invalide");
    if (!dans(d.qualifdep.trimmed(), {"", "D", "G", "F", "E", "N", "A", "B", "M", "C", "L"}))
      return refuser("Qualificatif dépense invalide");
    // The stored number is compared as text: 999 and the listed single digits pass, while 1, 2 and
    // 8 are refused.
    const QString justif = QString::number(d.codjustif).trimmed();
    if (justif != QLatin1String("999") && !dans(justif, {"3", "0", "4", "5", "6", "7", "9"}))
      return refuser("Code justificatif d'exonération invalide");
    if (!dans(d.complementp.trimmed(), {"", "N", "F", "U"})) return refuser("Complément prestation invalide");
    if (dans(s, {"19", "36", "18", "01", "45"}) && !dent.isEmpty()) {
      bool nombre = false;
      const int n = dent.toInt(&nombre);
      // For these specialties a filled detail must be one whole number, either 0 or from 11 to 88:
      // "5", "89" and "11 12" are all refused.
      if (!nombre || ((n < 11 || n > 88) && n != 0)) return refuser("Numéro dent traitée invalide");
    }
    if (s == QLatin1String("37") && !dent.isEmpty() && !DET_DecouperListePlus(ctx_, 37, dent))
      return refuser("Détail prestation invalide");
    if (s == QLatin1String("27") && slot.presta.trimmed() == QLatin1String("DVO")) {
      bool nombre = false;
      dent.toLongLong(&nombre);
      // The code must be exactly seven characters long and also read as a whole number, since
      // neither test is enough alone.
      if (dent.size() != 7 || !nombre) return refuser("Code LPP invalide");
    }
    // The elements are used from index 1; the second bound protects against a count larger than
    // the list. With a "5" among them, a payment of 10.00 against a rembamo of 12.00 is refused.
    for (int k = 1; k <= slot.forcageacteNGAP.nb && k < slot.forcageacteNGAP.elements.size(); ++k)
      if (slot.forcageacteNGAP.elements[k] == QLatin1String("5") && d.montantpaye < slot.rembamo)
        return refuser("Montant forcé invalide");
    // The excess is the amount paid less the reimbursement base, and it must go beyond the
    // threshold. With a threshold of 50 and a base of 25.00, 75.00 passes without a word and 80.00
    // asks for confirmation.
    if (d.montantpaye - slot.baseremb > Montant::DepuisCentimes(static_cast<qint64>(seuil) * 100)) {
      const Dialogues::Reponse r = ctx_.dialogues.message(
          kTitre, L("Attention montant en dépassement : ") + FormatMontant(d.montantpaye),
          Dialogues::Icone::Exclamation, Dialogues::Boutons::OkAnnuler);
      // Cancel is the user's way back to the entry.
      if (r == Dialogues::Annuler) return false;
    }
    // A blank code is turned into one space, so that "none" is an accepted value and can be told
    // from the codes that need a date, "0" included.
    const QString ep = d.ep.trimmed().isEmpty() ? QStringLiteral(" ") : d.ep.trimmed();
    if (!dans(ep, {"0", "4", "5", " "})) return refuser("Code entente préalable invalide");
    if (ep != QLatin1String(" ") && !LireDateSaisie(d.datep.trimmed()).isValid())
      return refuser("Entente préalable avec date invalide");
    if (!slot.presta.trimmed().isEmpty()) {
      const QString s2 = QStringLiteral("%1").arg(okS ? specialite : 0, 2, 10, QLatin1Char('0'));
      // This is information only: the user is told that the code should be entered in CCAM and the
      // check goes on.
      if (!CTRLCCAM_CodageCCAMObligatoire(ctx_, date, s2, slot.presta))
        ctx_.dialogues.message(kTitre, L("Le code prestation '") + slot.presta +
                                           L("' doit obligatoirement être codé en CCAM"),
                               Dialogues::Icone::Information);
    }
  }
  return true;
}

}  // namespace velorand::acts
