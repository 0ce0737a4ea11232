#pragma once
// The windows' busy pointer: Qt::WaitCursor for every Sablier (common/sablier.h).

namespace velorand {

void InstallerSablierQt();

}  // namespace velorand
