#pragma once
// The SRT question: every question the program asks the CCAM reference and
// rules goes through the same steps: a new input zone, each input group added,
// the operation, then every output group read whole. How the codes of the
// steps are handled is each question's choice, given here as a parameter.
// Nothing is kept between questions: the input zone and the output groups of
// the service library belong to the question that runs.

#include "common/interface_ssv.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace velorand {

struct ContexteApplication;
class BibliothequeSV;

namespace acts {

// One input group: its type and its fields, in order from field 0.
struct GroupeEntree {
  qint32 type = 0;
  QList<QByteArray> champs;
};
// A group of program texts (turned into Windows-1252).
GroupeEntree Groupe(qint32 type, std::initializer_list<QString> champs);

// How a question handles the code of its operation.
enum class TraitementCode {
  Silencieux,    // any code but 0: no value, no message
  Affiche,       // through GestionErreurSV, shown; any code but 0: no value
  Journalise,    // through GestionErreurSV, kept and logged only; any code but 0: no value
  AfficheSuite,  // through GestionErreurSV, shown; the output groups are read whatever the code
};

struct ReponseSRT {
  int code = 0;            // the operation's code
  bool valable = false;    // the output groups were read
  QList<SSVbloc> groupes;  // every output group, in order

  // The type of group k; -4 (no group) when there is none.
  qint32 type(int k) const;
  // Field i of group k; none when the group or the field is missing.
  std::optional<QByteArray> champ(int k, int i) const;
  // Field i of group k when that group is of type `type`.
  std::optional<QByteArray> champ(int k, int i, qint32 type) const;
};

// The operation of a question, run once the input zone is complete.
using OperationSRT = std::function<int(BibliothequeSV&)>;

// afficherEntree: the codes of starting the zone and of adding each group go
// to GestionErreurSV shown (the question goes on whatever they are); else
// they are not looked at.
ReponseSRT PoserQuestionSRT(ContexteApplication& ctx, const QList<GroupeEntree>& entree, const OperationSRT& operation,
                            TraitementCode traitement, bool afficherEntree);

// A table asked at a date (ORVOSV_SRT_ConsulterDonnee). A date that is not a
// date asks nothing: no value.
ReponseSRT ConsulterSRT(ContexteApplication& ctx, const QString& table, const QDate& date,
                        const QList<GroupeEntree>& entree, TraitementCode traitement, bool afficherEntree = false);

// One input group of a rule: shown, the code of its adding goes to
// GestionErreurSV shown; else it is not looked at.
struct GroupeRegle {
  GroupeEntree groupe;
  bool affiche = false;
};
// The rule sequence: a new input zone (its code shown when afficherDebut),
// each group added, the rule applied (its code kept and logged, never shown),
// then every output group read whatever the code: the caller tests `code`.
ReponseSRT AppliquerRegleSRT(ContexteApplication& ctx, const QString& regle, const QList<GroupeRegle>& entree,
                             bool afficherDebut = true);

// A date as SRT takes it: "yyyymmdd".
QString DateSRT(const QDate& date);
// A date as the rules and controls take it: "yyyymmdd0000".
QString DateRegleSRT(const QDate& date);
// A whole number read from a field; none when it is empty or not a number.
std::optional<qint32> EntierSRT(const std::optional<QByteArray>& champ);
// A field read as text of the program (Windows-1252).
QString Texte(const QByteArray& champ);
// The leading number of a field (0 when it starts with none).
double NombreTete(const QByteArray& champ);

}  // namespace acts
}  // namespace velorand
