#pragma once
// Results of the service library turned into French messages: shown when
// asked, kept as the last message, appended to ORVOsv32.log when the main
// settings file says [Options] LogErreurSV=1.

#include <QString>

namespace velorand {

struct ContexteApplication;

// Returns `code` unchanged. 0 (success) and -99 (SRT verdict "not valid",
// reported by its callers) do nothing. An empty titre gives the default caption.
int GestionErreurSV(ContexteApplication& ctx, int code, bool afficher, const QString& titre = {});

// The message GestionErreurSV builds for a code other than 0 and -99.
QString MessageErreurSV(int code);

// "0" put in front of the text until it has four characters.
QString PadHexa(const QString& texte);

}  // namespace velorand
