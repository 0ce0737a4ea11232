#pragma once
// The CCAM acts the program knows outside the SRT reference and the CCAM data
// it keeps per practitioner: the acts the user created (ActesCCAM of the
// billing base), the acts a practitioner bills and how often
// (CCAM_Praticien), his CCAM entry settings (CCAM_InfosPraticien), the
// keyword list (CCAM_MotsCles); and two checks of CCAM line entry. Every
// value reaches SQL bound; amounts are compared in cents.

#include "common/montant.h"

#include <QString>
#include <QStringList>

namespace velorand {

struct ContexteApplication;

namespace acts {

// The ActesCCAM row of the code: its unit price (0 without a row or a
// price), its label and regroupement code (empty when none), whether there is one.
Montant CCAM_PrixUnitaireActe(ContexteApplication& ctx, const QString& code);
QString CCAM_LibelleActe(ContexteApplication& ctx, const QString& code);
QString CCAM_CodeRegroupementActe(ContexteApplication& ctx, const QString& code);
bool CCAM_ActeExisteLocal(ContexteApplication& ctx, const QString& code);

// One more use of the act by the practitioner at that amount, activity and
// phase (CCAM_Praticien, frequence); a new row takes the act's SRT labels of
// today. An amount of 0 or less writes nothing. One unit of work on the CCAM base.
void CCAM_MemoriserActePraticien(ContexteApplication& ctx, qint32 idps, const QString& code, Montant montant,
                                 const QString& activite, const QString& phase);

// The amount as SQL text would take it: no thousands separator, no trailing
// zeros, a point ("12.5", "100"). For display; SQL takes bound values.
QString CCAM_MontantTexte(Montant montant);

// The text is a valid list of tooth numbers: up to 16 slots of three
// characters (two digits, a separator), first digit 0 to 8, second 1 to 8,
// no number twice, separators among , ; + blank - / (or nothing).
bool CCAM_VerifierNumerosDents(const QString& texte);

// The practitioner's CCAM entry settings, as the detailed entry loads them.
struct InfosPraticienCCAM {
  qint32 idps = 0;
  QString nomprenom;
  QString specialite;
  QString codeconvention;  // 1 character
  QString identps;         // 8 characters
  QString cleidentps;      // 1 character
  QString caisse;          // 3 characters
  qint16 optionpardefaut = 0;
  qint16 cadrerecherche = 0;
  qint16 nombreminimumlettres = 0;
  QString defautactivite;  // blank: "1"
  QString defautphase;     // blank: "0"
};

// Keeps the settings in CCAM_InfosPraticien. False at once when
// ignorerMemePraticien and the practitioner is the one of the last call
// (ctx.actes); with conserverExistant a row already there stays as it is.
// A database failure is written to the event log and answers false (the
// caller goes on); true otherwise.
bool CCAM_EnregistrerInfosPraticien(ContexteApplication& ctx, const InfosPraticienCCAM& infos, bool conserverExistant,
                                    bool ignorerMemePraticien);

// The keywords (trimmed) that start with the text, in the base's order; the
// quotes of the text stand for blanks, "%" and "_" for themselves. Empty
// text: none.
QStringList CCAM_ChargerMotsCles(ContexteApplication& ctx, const QString& texte);

}  // namespace acts
}  // namespace velorand
