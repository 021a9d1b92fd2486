/*
 * Finds a design library through the ORVPath setting and copies one library over another. The copy
 * runs block by block into a temporary file, which takes the target's name only after the source
 * was read to its end, and is deleted when the copy or the rename fails.
 */
#include "ucfg/design_copy.h"

#include <cstring>
#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"

namespace vexaconf {

CString DesignPath(LPCSTR name) {
  if (std::strpbrk(name, ":\\/") != nullptr) return CString(name);
  char directory[128] = "";
  ::GetPrivateProfileString("Misc", "ORVPath", "", directory, sizeof directory, "orvcfg.ini");
  std::string path = directory;
  if (path.empty()) return CString(name);
  if (path.back() != '\\') path += '\\';
  return CString((path + name).c_str());
}

bool CopyDesign(LPCSTR source, LPCSTR target) {
  const HFILE in = ::_lopen(source, OF_READ | OF_SHARE_DENY_WRITE);
  if (in == HFILE_ERROR) return false;
  // The new file sits beside the target, so that the rename stays on its drive.
  std::string fresh = target;
  // The separators are searched along with the dot so that a dot in a directory name is not taken
  // for an extension: in C:\A.B\SHELL the last match is the backslash, nothing is cut, and .$$$ is
  // appended.
  const std::size_t dot = fresh.find_last_of(".\\:");
  if (dot != std::string::npos && fresh[dot] == '.') fresh.erase(dot);
  fresh += ".$$$";
  const HFILE out = ::_lcreat(fresh.c_str(), 0);
  if (out == HFILE_ERROR) {
    ::_lclose(in);
    return false;
  }
  static char block[8192];
  bool complete = true;
  for (;;) {
    const UINT got = ::_lread(in, block, sizeof block);
    // A read of 0 bytes is the end of the file and the only way to leave the loop with complete
    // still true.
    if (got == 0 || got == static_cast<UINT>(HFILE_ERROR)) {
      complete = got == 0;
      break;
    }
    if (::_lwrite(out, block, got) != got) {
      complete = false;
      break;
    }
  }
  ::_lclose(in);
  ::_lclose(out);
  if (!complete || ::dos_replace(fresh.c_str(), target) != 0) {
    ::dos_remove(fresh.c_str());
    return false;
  }
  return true;
}

}  // namespace vexaconf
