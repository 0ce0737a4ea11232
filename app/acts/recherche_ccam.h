#pragma once
// What the CCAM search window asks of the local index: the chapter tree, the
// acts of a chapter or of the typed criteria (every typed text a bound value
// whose wildcards act as wildcards), the notes of a chapter or act, the count texts and
// row heights of the result grid, and the act handed back when chosen.

#include "acts/etat_actes.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace velorand {

struct ContexteApplication;

namespace acts {

// One node of the chapter tree: its id, its title and its parent (0: the root).
struct NoeudCCAM {
  qint64 id = 0;
  QString libelle;
  qint64 parent = 0;
};
// Every chapter, in the order the index stores them (a chapter after its parent).
QList<NoeudCCAM> ChargerArbreCCAM(ContexteApplication& ctx);

// The criteria of the search window.
struct CriteresCCAM {
  QString code;                   // prefix of the act code
  std::array<QString, 3> mots;    // keywords
  int ouSeChercher = -1;          // Combo1: 0 label only; 1 or none: label or notes
  int commentCombiner = -1;       // Combo2: 0 all keywords; 1 or none: at least one
};

// The user's text as a like pattern (escape '\\'): quotes become blanks, "*"
// any run of characters, "%" and "_" typed stay wildcards.
QString MotifCCAM(QString texte);

// A where clause over CCAM_Acte with its bound values; "where id = 0" (no act)
// when nothing is typed. The keywords form one group in parentheses so that
// "at least one of them" never drops the code prefix.
struct ClauseCCAM {
  QString where;
  QVariantList valeurs;
  bool vide() const { return where == QLatin1String(" where id = 0"); }
};
ClauseCCAM ClauseCriteres(const CriteresCCAM& c);
ClauseCCAM ClauseGroupe(qint64 groupe);
ClauseCCAM ClauseAucune();

struct ActeListeCCAM {
  qint64 id = 0;
  QString acte;
  QString libelle;
  qint64 parent = 0;
};
// The acts of the clause, in the order of their codes.
QList<ActeListeCCAM> ActesCCAM(ContexteApplication& ctx, const ClauseCCAM& clause);

// The count label: none, one, several (cut to 140, 140 and 80 characters).
QString TexteCompteActes(qint32 nombre, const QString& libelle, const QString& singulier, const QString& zero);
// Row height in twips: 240 per started slice of 100 characters of the label, at least one.
int HauteurLigneCCAM(const QString& libelle);

// The notes of a chapter (its LF made CRLF) or of an act, without their
// trailing CR and LF; none when the row is not there.
std::optional<QString> NotesGroupeCCAM(ContexteApplication& ctx, qint64 id);
std::optional<ActeListeCCAM> ActeCCAM(ContexteApplication& ctx, const QString& code, QString* notes = nullptr);
QString SansSautsFinaux(QString texte);

// The act handed back by the search window: its labels and the unit price of
// the context's activity and phase, which it carries.
std::optional<ActeChoisiCCAM> ChoisirActeCCAM(ContexteApplication& ctx, const QString& code, const QString& activite,
                                               const QString& phase);

// The description of a save of the changed reference: at most 200 characters.
QString DescriptionSauvegarde(const QString& saisie);

}  // namespace acts
}  // namespace velorand
