/*
 * Finds an enumerated file by its path and makes it current through the key handling of CLst.
 * Entries without a record are passed over.
 */
#include "devmgr/dev_obj/file_list.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileList, CLst)

namespace {

// The path field need not be terminated when full.
bool PathIs(const QXENUM& entry, const char* path) {
  // Comparing the whole field includes the terminator, so a mere prefix does not match.
  std::size_t length = std::strlen(path);
  return length < sizeof entry.szPath && std::strncmp(entry.szPath, path, sizeof entry.szPath) == 0;
}

}  // namespace

CRecFile* CFileList::GetFileAt(int nIndex) const { return static_cast<CRecFile*>(GetItemAt(nIndex)); }

int CFileList::SETCURRFILE(const char* lpszPath) {
  if (lpszPath != nullptr) {
    for (int i = 0; i < GetSize(); ++i) {
      const QXENUM* entry = GetFileAt(i)->GETENUM();
      if (entry != nullptr && PathIs(*entry, lpszPath)) {
        SETCURRITEM(GETKEY(i));
        return GETCURRITEM();
      }
    }
  }
  // kNoKey matches no item, which makes SETCURRITEM fall back to the first.
  SETCURRITEM(kNoKey);
  return GETCURRITEM();
}
