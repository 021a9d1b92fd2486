// The alternative look-up table: its file, chosen by the user, read as binary or as text.
#include <cstring>

#include "drivers/cd/qxpcd16/viewer.h"
#include "drivers/cd/qxpcd16/viewer_ids.h"
#include "platform/kernel/file.h"
#include "platform/kernel/global.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

namespace qxpcd16 {

namespace {

// Lets the user pick a table file and puts its contents into the viewer's global memory block. The
// file's extension decides how ParseLookUpTable reads it, and only a result that is not empty
// replaces the table and lookUpCount in the shared state. An open image is given the new table at
// once. Cancelling the dialog or choosing an unreadable file leaves the old table in use.
bool EndsWithBin(const char* name) {
  const std::size_t length = std::strlen(name);
  return length >= 4 && lstrcmpi(name + length - 4, ".bin") == 0;
}

}  // namespace

void ChooseLookUpTable() {
  State& state = TheState();
  char filter[64] = {};
  const int length = LoadString(state.instance, IDS_LUT_FILTER, filter, sizeof filter);
  if (length <= 0) return;
  // The filter's last character separates its parts.
  const char separator = filter[length - 1];
  // The dialog wants strings each ended by a null and an empty one at the end: "Tables|*.bin|"
  // becomes two strings, and the zeroed rest of the buffer ends the list.
  for (int i = 0; i < length; ++i) {
    if (filter[i] == separator) filter[i] = '\0';
  }
  char name[260] = {};
  char directory[260] = {};
  _getcwd(directory, sizeof directory);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = state.window;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrInitialDir = directory;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!GetOpenFileName(&ofn)) return;
  BYTE bytes[kLookUpFileBytes];
  std::size_t read = 0;
  OFSTRUCT of{};
  const HFILE file = OpenFile(name, &of, OF_READ);
  if (file != HFILE_ERROR) {
    const UINT got = _lread(file, bytes, sizeof bytes);
    // After a failed open or read the count stays 0, so the user gets the same message as for a
    // file without numbers.
    if (got != static_cast<UINT>(HFILE_ERROR)) read = got;
    _lclose(file);
  }
  BYTE parsed[kLookUpTableBytes] = {};
  const std::size_t count = ParseLookUpTable(bytes, read, EndsWithBin(name), parsed);
  if (count == 0) {
    MessageBox(state.window, "The file holds no table.", "Look-up table", MB_OK | MB_ICONINFORMATION);
    return;
  }
  auto* table = static_cast<BYTE*>(GlobalLock(state.lookUpTable));
  if (table == nullptr) return;
  // Copies up to kLookUpTableBytes, so the block must be at least that large. A shorter table
  // leaves the old bytes behind it, and lookUpCount marks where the new one ends.
  std::memcpy(table, parsed, count);
  GlobalUnlock(state.lookUpTable);
  state.lookUpCount = static_cast<WORD>(count);
  if (state.image != 0) TheLibrary().setLumaTable(state.image, state.lookUpTable, state.lookUpCount);
}

}  // namespace qxpcd16
