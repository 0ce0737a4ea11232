#pragma once
// What the card area holds for the run (ctx.cartes): the practitioner card
// read last and who is billing, the Vitale card read last and the chosen
// beneficiary, the reader's resources and state, the PIN. The card reading
// fills it; the login rebuilds the practitioner part from the practitioner's
// row; the other areas read it.

#include "data/carte_ps.h"
#include "data/carte_vitale.h"
#include "data/praticien_courant.h"
#include "cards/vitale/positions_vitale.h"
#include "common/interface_ssv.h"
#include "rules/cartes_regles.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace velorand::cards {

// Day 0 of the date type the stored dates come from.
inline const QDate DateZero{1899, 12, 30};

// The fields of identitepatient.
enum ChampIdentite : int {
  IdentiteNom = 0,
  IdentitePrenom = 1,
  IdentiteNomAssure = 2,
  IdentitePrenomAssure = 3,
  IdentiteAdresse = 4,
  IdentiteNaissance = 5,   // dd/mm/yyyy
  IdentiteNIR = 6,         // the assured person's
  IdentiteQualite = 7,
  IdentiteTypeImmat = 8,
  IdentiteFinDroits = 9,   // dd/mm/yyyy, of a patient chosen by hand
  IdentiteFinCentPourCent = 10,
  ChampsIdentite = 14
};

struct EtatCartes {
  // The practitioner card (bloc1cps, situcps, situec) and the current practitioner.
  DonneesCPS cps;
  PraticienCourant praticien;
  // The Vitale card (VITALE) and the chosen beneficiary (benec; 0: none).
  CarteVitale vitale;
  int benec = 0;
  // The reference dates of the last reading of the Vitale rights at a care date
  // (datecomparaisondroits, datelecturedroits).
  std::array<QDate, 2> datesdernierelecture{DateZero, DateZero};

  // The Vitale reading: the layout in use (positions.dispositionvitale, the
  // one the card data were read in) and its field positions, the card
  // applied to the sheet (vitalelue), the assured NIR of the last card applied,
  // the reference date of the last read, the old-reader compatibility the
  // user accepted. (Whether the read was asked for: lecturevitaledemandee.)
  PositionsVitale positions;
  bool vitalelue = false;
  QString derniernirvitale;
  QDate datelecturevitale;
  bool compatibiliteancienlecteur = false;
  // Element 1 of identitepatient: the patient identity of the sheet, one
  // layout (ChampIdentite) written whole by the card read and by a patient
  // chosen by hand, so that nothing of the previous patient stays.
  QStringList identitepatient = QStringList(ChampsIdentite);
  // The assured group in the 1.40 layout (group 101, 14 fields) for the
  // complementary tarification when the card holds an older group.
  SSVbloc bloc101assure;
  // The layout-0 re-read of the rights is allowed (the save and the detailed
  // entry hold it while they work); the coverage codes forced by the tariff test.
  bool relecturedroits = false;
  bool forcagecouverture = false;
  QString forcageald = QStringLiteral(" "), forcagesituation = QStringLiteral("    ");
  // The invoice without card (frmchoixssvitale): the coverage code given by
  // hand (ALD code then situation code, 5 characters; empty: none), the
  // dialog's mode on entry and answer on exit (6 yes, 7 no, 2 cancelled),
  // and the Alsace-Moselle indicator "O"/"N".
  QString codecouverturesaisi;
  int reponsechoixdroits = 0;
  QString regimealsacemoselle = QStringLiteral("N");

  // The reader: its resources (main INI rescps, resvitale, rescps2), none
  // configured ([general] paslect = 1), the Vitale reader's counter and
  // presence flag at start-up, the 1.40 layout and the workstation
  // configuration group (60) as the system check read them.
  QString ressourcecps, ressourcevitale, ressourcecps2;
  bool sanslecteur = false;
  // The SESAM-Vitale libraries could not be loaded at start-up (said once):
  // the run goes on without reading cards, as without a reader.
  bool bibliothequesSVabsentes = false;
  qint32 compteurvitale = 0, presencevitale = 0;
  // The third value of the counter reading the beneficiary's confirmation
  // makes for the teleservices (valeurcompteurcarte).
  qint32 valeurcompteurvitale = 0;
  bool lecteurV140 = false;
  SSVbloc configposte;
  // The CPS PIN handed to the card readings: one NUL (an empty PIN) unless
  // typed and accepted by the card, kept until the card is withdrawn or
  // refuses it, then overwritten. Never logged or shown. codeporteurvalide: a
  // PIN is available (typed, on the reader, or a card read and accepted).
  QString codeporteur;
  // Holder name (folded) of the card whose situation was accepted last, and
  // 1 + the number of situations of the last read.
  QString nomdernierporteur;
  int indexgroupecps = 1;
  bool codeporteurvalide = false;
  qint32 pinsurlecteur = 0;
  // The second card, the executant's (bloc1cps2, situcps2; situec2 is
  // cps2.situec), the holder whose situations were loaded last ("####":
  // load them again), its PIN (kept from its dialog's accepted read to the end
  // of that reading, then overwritten) and whether that PIN was accepted.
  DonneesCPS cps2;
  QString nomdernierporteur2;
  QString codeporteur2 = QString(QChar(u'\0'));
  bool codeporteur2valide = false;
  // The PIN typed for signing lots: one NUL when none (cancelled); the
  // preparation overwrites it once its lots are closed.
  QString codeporteurFSE = QString(QChar(u'\0'));
};

// The cards as the rules below this area read them: now, or at each call.
inline rules::CartesRegles CartesPourRegles(const EtatCartes& c) {
  return {c.cps, c.praticien, c.vitale, c.benec, c.codeporteurvalide};
}
inline std::function<rules::CartesRegles()> CartesCourantes(const EtatCartes& c) {
  return [&c] { return CartesPourRegles(c); };
}

}  // namespace velorand::cards
