#pragma once
// The one place where program text (QString) meets the Windows-1252 bytes of
// the service library, INI files and exchanged files.

#include <QByteArray>
#include <QString>

#include <string>

namespace velorand {

// Characters without a Windows-1252 byte become '?'.
QByteArray versAnsi(const QString& texte);
// Every byte has a character; NUL bytes are kept.
QString depuisAnsi(const QByteArray& octets);
QString depuisAnsi(const std::string& octets);

}  // namespace velorand
