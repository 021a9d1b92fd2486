// Record: a copy of the file shown last (photo CD image or bitmap) under the caller's name with
// ".pcd" behind it.
#include <cstdio>

#include "drivers/cd/qxpcd/qxpcd.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/lzexpand.h"
#include "platform/user/user.h"

namespace qxpcd {

WORD WINAPI DEVRECORD(QXDEVICE* device, char* destination) {
  if (device == nullptr) return QX_ERROR_FAILED;
  State& state = TheState();
  if (destination == nullptr || destination[0] == '\0' || state.currentFile[0] == '\0') {
    Trace("ERROR: No source / destination files specified");
    return QX_ERROR_ILLEGALPARAM;
  }
  // The name is built here: the caller's buffer may hold no more than its own name.
  char target[kFileNameBytes + 4];
  if (std::snprintf(target, sizeof target, "%s.pcd", destination) >= static_cast<int>(sizeof target)) {
    Trace("ERROR: No source / destination files specified");
    return QX_ERROR_ILLEGALPARAM;
  }
  const HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  WORD result = QX_OK;
  if (LZStart() <= 0) {
    Trace("ERROR: Could not allocate buffers for copy proc");
    result = QX_ERROR_FAILED;
  } else {
    OFSTRUCT source_of{}, target_of{};
    const HFILE source = LZOpenFile(state.currentFile, &source_of, OF_READ);
    const HFILE copy = source == HFILE_ERROR ? HFILE_ERROR : LZOpenFile(target, &target_of, OF_CREATE);
    if (source == HFILE_ERROR) {
      Trace("ERROR: Could not open source file");
      result = QX_ERROR_ILLEGALPARAM;
    } else if (copy == HFILE_ERROR) {
      Trace("ERROR: Could not open destination file");
      result = QX_ERROR_ILLEGALPARAM;
    } else {
      const LONG copied = CopyLZFile(source, copy);
      if (copied < 0) {
        char line[64];
        std::snprintf(line, sizeof line, "An Error occured while copying %ld ", static_cast<long>(copied));
        Trace(line);
        result = QX_ERROR_ILLEGALPARAM;
      }
    }
    if (copy != HFILE_ERROR) LZClose(copy);
    if (source != HFILE_ERROR) LZClose(source);
    LZDone();
  }
  SetCursor(old);
  return result;
}

}  // namespace qxpcd
