#pragma once
// The one reader of the text files the user imports (GIE tables, convention
// and regroupement tables): a regular file of bounded size, Windows-1252
// text, every line ended. Anything else is refused whole, in French, naming
// the file and, where it applies, the line; nothing of it is returned.

#include <QString>
#include <QStringList>

namespace velorand {

// The largest file an import reads: the normed tables weigh a few MB.
constexpr qint64 TailleMaxImport = 32LL * 1024 * 1024;

// The lines of the file without their ends (CR LF or LF); an empty file has
// none. Raises Erreur (75) when the file is missing, not a regular file (a
// folder, a pipe, a device; a link is followed), larger than `maximum`,
// unreadable, not Windows-1252 text (a UTF-8 or UTF-16 mark, UTF-8 accents,
// a NUL byte or a byte that Windows-1252 leaves undefined), or when its last
// line has no line end (a file cut short). A pipe is never opened, so the
// reading never waits on one.
QStringList LireLignesImport(const QString& chemin, qint64 maximum = TailleMaxImport);

}  // namespace velorand
