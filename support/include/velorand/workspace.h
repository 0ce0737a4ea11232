#pragma once
// The folders of one workspace. The Windows program this system descends from
// kept its files in the Windows folder, the program folder and C:\; here they
// all live in one workspace folder:
//   <root>/      the program folder
//   <root>/etc/  the Windows folder (main INI, orvosv32.ini, sesam.ini, galss.ini)
//   <root>/log/  logs and traces
// The root is $VELORAND_WORKSPACE when set, else $XDG_DATA_HOME/velorand, else
// ~/.local/share/velorand. The program sets VELORAND_WORKSPACE from its main
// INI path before it loads the service library, so that both agree.

#include <string>

namespace velorand::workspace {

std::string root();
std::string windowsDir();  // <root>/etc
std::string logDir();      // <root>/log

// A path for a file in the Windows folder, e.g. windowsFile("orvosv32.ini").
std::string windowsFile(const std::string& name);

// Maps a path written the Windows way ("c:\windows\sesam.ini", "C:\ORVOsv32.log",
// "data\x.mdb") into the workspace: backslashes become slashes, a drive root
// becomes the workspace root, its Windows folder becomes <root>/etc and a
// relative path is taken from the workspace root. A plain absolute POSIX path
// is returned unchanged.
std::string localPath(const std::string& path);
// The same inside the workspace whose root is given.
std::string localPath(const std::string& root, const std::string& path);

// Creates the folder and its parents, each new one 0700 whatever the umask;
// true when it exists afterwards.
bool makeDirs(const std::string& dir);

// Keeps the workspace to its user: from now on every file and folder this
// process creates gets no right for the group or others (umask 077, whatever
// the caller's), and the workspace root is made (0700, unless `create` is
// false) or closed to 0700, which keeps others out of what an earlier, looser
// run left in it. False when the root cannot be made or closed (not ours).
bool makePrivate(bool create = true);

}  // namespace velorand::workspace
