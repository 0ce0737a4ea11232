#pragma once
// The detailed biology list of an act ("1104+1207"): each number a row of
// the national biology table tnb, no two of them declared incompatible.

#include <QList>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace data {
class BasesDonnees;
}

namespace acts {

// One code of a biology list and whether it was refused.
struct CodeTNB {
  QString code;
  bool incompatible = false;
};

// tnb holds the code, read as a whole number (blanks around allowed).
// A text that is no number is never in it. Database errors go to the caller.
bool LireTNB(data::BasesDonnees& bases, const QString& code);

// Marks each code of the list absent from tnb or incompatible with itself or
// with a code typed after it: that code, written on four digits at least,
// appears anywhere in the earlier code's codesincompatibles. A pair named
// only in the later code's list is accepted. A code is read by its leading
// digits (0 when none). True when some code was marked. Database errors go
// to the caller.
bool CodesIncompatiblesTNB(QList<CodeTNB>& liste, data::BasesDonnees& bases);

// True for an empty text or when the speciality (of the current situation)
// is not 37; otherwise a number in tnb, or numbers joined by "+", each in
// tnb, none incompatible. The codes of a list read (with their marks) go to
// `codes`. A tnb
// that cannot be read refuses the text, with one line in the event log.
bool DET_DecouperListePlus(ContexteApplication& ctx, int specialite, const QString& texte,
                           QList<CodeTNB>* codes = nullptr);

}  // namespace acts
}  // namespace velorand
