#pragma once
// SESAM-Vitale groups on the program's side (SSVbloc) and their BufferVB text:
// the group number on six digits, "<#F>" before each field, a closing "<#F>".
// Fields are the library's raw bytes (Windows-1252 text, any byte possible);
// convert them with texte_ansi.h where they meet program text.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace velorand {

// Put before each field and after the last one.
inline const QByteArray kMarqueurChamp("<#F>");

struct SSVbloc {
  int32_t typegroupe = 0;
  // Field i of the group is champ[i]. A group without fields keeps one empty
  // element, so champ[0] can always be read.
  QList<QByteArray> champ{QByteArray()};
  int32_t nbchamps = 0;
  bool operator==(const SSVbloc&) const = default;
};

// Splits a text returned by the library (it may be a whole output buffer, with
// a NUL and blanks after the closing marker) and tidies the card groups 1, 2
// and 105. A group too short for its tidying is returned as it came.
SSVbloc DecoupeBufferSSV(const QByteArray& texte);

// The BufferVB text of `bloc`: typegroupe, then champ[0] to champ[nbchamps - 1].
// Raises Erreur (IndiceHorsLimites) when nbchamps exceeds the fields held.
QByteArray ConstruitBufferSSV(const SSVbloc& bloc);
// The same text written over `texte`, whose room is kept from one group to
// the next: a zone of groups sent one by one makes one buffer, not one each.
void ConstruitBufferSSV(const SSVbloc& bloc, QByteArray& texte);

// A group number as BufferVB writes it: at least six digits, zero-padded,
// a minus sign before them when negative.
QByteArray FormateTypeGroupe(qint64 type);

}  // namespace velorand
