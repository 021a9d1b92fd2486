// The configuration items the display library reads and writes.
#include "config/orvcfg.h"
#include "support/qxinit/display_state.h"

namespace qxinit {

// Wraps the configuration calls so that a failed read leaves the caller's value alone: callers set
// a default first and may ignore the answer, as DEVINITIALIZE does for the talk level. A failed
// write is traced and answered with false.
bool ReadWord(const char* path, WORD& value) {
  WORD read = 0;
  if (CONFIGREADITEM(path, CONFIG_WORD, &read, sizeof read) != CONFIG_OK) return false;
  value = read;
  return true;
}

bool ReadDword(const char* path, DWORD& value) {
  DWORD read = 0;
  if (CONFIGREADITEM(path, CONFIG_DWORD, &read, sizeof read) != CONFIG_OK) return false;
  value = read;
  return true;
}

bool WriteWord(const char* path, WORD value) {
  if (CONFIGWRITEITEM(path, CONFIG_WORD, &value, sizeof value) == CONFIG_OK) return true;
  Trace(4, "[qxinit.dll] - CONFIGWRITEITEM(%s) failed\n", path);
  return false;
}

}  // namespace qxinit
