// Scan first and scan next: the breadth-first walk of the directory tree that collects the
// files of the listed extensions, and the records handed out from it.
#include <algorithm>
#include <cstring>
#include <new>

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "drivers/cd/qxenum/qxenum.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "support/qxlog/qxlog.h"

namespace qxenum {

namespace {

constexpr char kTypes[] = "\\hardware\\devices\\enumfile";
constexpr std::size_t kListBytes = 64;  // the extension list, each with its NUL
constexpr std::size_t kPartBytes = 50;  // the extension part of an argument
constexpr std::size_t kNameChars = 30;
constexpr std::size_t kPathBytes = sizeof(QXENUM{}.szPath);

// The extensions of the argument's part, or the configured ones; false when there are none.
bool ExtensionList(const std::string& part, std::vector<std::string>& list) {
  char bytes[kListBytes + 1] = {};
  if (!part.empty()) {
    lstrcpyn(bytes, part.c_str(), static_cast<int>(kListBytes));
    for (char& c : bytes) {
      if (c == ',') c = '\0';
    }
  } else if (CONFIGREADITEM(kTypes, CONFIG_LIST, bytes, static_cast<WORD>(kListBytes)) != CONFIG_OK) {
    return false;
  }
  for (const char* entry = bytes; entry < bytes + kListBytes && *entry != '\0'; entry += std::strlen(entry) + 1) {
    list.emplace_back(entry);
  }
  return true;
}

// Each name a search finds, with its attributes.
template <class Found>
void Search(const std::string& pattern, unsigned attributes, Found found) {
  find_t entry{};
  for (unsigned error = _dos_findfirst(pattern.c_str(), attributes, &entry); error == 0; error = _dos_findnext(&entry)) {
    found(entry);
  }
}

// The walk from `top`: directories queued behind the one being read, the files of each
// directory grouped by extension in list order.
void Walk(const std::string& top, const std::vector<std::string>& extensions, std::vector<std::string>& files) {
  std::vector<std::string> paths{top};
  for (std::size_t index = 0; index < paths.size(); ++index) {
    const std::string directory = paths[index];
    Search(directory + "*.*", _A_SUBDIR | _A_HIDDEN, [&](const find_t& entry) {
      if ((entry.attrib & _A_SUBDIR) == 0 || std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) {
        return;
      }
      paths.push_back(directory + entry.name + "\\");
    });
    for (const std::string& extension : extensions) {
      const std::string pattern =
          extension.find('.') != std::string::npos ? directory + extension : directory + "*." + extension;
      Search(pattern, _A_NORMAL | _A_HIDDEN, [&](const find_t& entry) {
        if ((entry.attrib & _A_SUBDIR) != 0) return;
        std::string path = directory + entry.name;
        if (path.size() >= kPathBytes) {
          Trace("Insert_into_FileBuffer()", "Path too long, skipped: " + path);
          return;
        }
        files.push_back(std::move(path));
      });
    }
  }
}

// Fills the record from one found path; false for a path without an extension.
bool FillRecord(const std::string& found, QXENUM* record) {
  char path[kPathBytes] = {};
  lstrcpyn(path, found.c_str(), sizeof path);
  lstrcpy(record->szPath, path);
  char* file = nullptr;
  char* extension = nullptr;
  GetFileAndExtension(path, &file, &extension);
  if (file == nullptr || extension == nullptr) {
    Trace("DevScanNext()", "Could not extract file name from " + found + ".");
    return false;
  }
  const std::size_t stem = std::min<std::size_t>(static_cast<std::size_t>(extension - 1 - file), kNameChars);
  std::memcpy(record->szName, file, stem);
  record->szName[stem] = '\0';
  const std::string key = std::string(kTypes) + "\\" + extension;
  char type[sizeof record->szType] = {};
  if (CONFIGREADITEM(key.c_str(), CONFIG_STRING, type, sizeof type - 1) != CONFIG_OK || type[0] == '\0') {
    Trace("DevScanNext()", "Could not read device type from " + found + ".");
    lstrcpy(type, "unknown");
  }
  lstrcpyn(record->szType, type, sizeof record->szType);
  return true;
}

void Forget() {
  State& state = TheState();
  state.files.clear();
  state.files.shrink_to_fit();
  state.next = 0;
}

}  // namespace

WORD WINAPI DEVSCANFIRST(QXDEVICE* device, const char* argument, QXENUM* record) {
  if (record == nullptr) return sizeof(QXENUM);
  State& state = TheState();
  if (device == nullptr || device->bOpened == 0) {
    Trace("DevScanFirst()", "Call qxOpen() first.");
    return QX_ERROR_FAILED;
  }
  Forget();
  state.scanned = false;
  if (!Check_ParameterNotNull(argument)) return QX_ERROR_FAILED;
  // The argument stays as the caller has it: the directory and the extension part are copies.
  std::string directory = argument;
  std::string part;
  if (const std::size_t comma = directory.find(','); comma != std::string::npos) {
    part = directory.substr(comma + 1, kPartBytes - 1);
    directory.resize(comma);
  }
  std::vector<std::string> extensions;
  if (!ExtensionList(part, extensions)) return QX_ERROR_FAILED;
  while (directory.size() >= 2 && directory.compare(directory.size() - 2, 2, "\\\\") == 0) directory.pop_back();
  if (directory.size() < 2) return QX_ERROR_ILLEGALPARAM;
  try {
    Walk(directory, extensions, state.files);
  } catch (const std::bad_alloc&) {
    LOG_ERROR(QXDEV_ENUMERATOR, "Could not realloc memory.");
    Forget();
    return QX_ERROR_FAILED;
  }
  state.scanned = true;
  return DEVSCANNEXT(device, record);
}

WORD WINAPI DEVSCANNEXT(QXDEVICE*, QXENUM* record) {
  if (record == nullptr) return QX_ERROR_FAILED;
  std::memset(record, 0, sizeof *record);
  record->nSize = sizeof(QXENUM);
  record->nExtraSize = 0;
  State& state = TheState();
  if (!state.scanned) {
    Trace("DevScanNext()", "Call DevScanFirst() first.");
    return QX_ERROR_FAILED;
  }
  // An entry without an extension is passed over; the listing goes on behind it.
  while (state.next < state.files.size()) {
    const std::string& found = state.files[state.next++];
    if (!FillRecord(found, record)) {
      std::memset(record, 0, sizeof *record);
      record->nSize = sizeof(QXENUM);
      continue;
    }
    if (state.next == state.files.size()) Forget();
    return QX_OK;
  }
  Trace("DevScanNext()", "No more files in buffer.");
  Forget();
  return QX_ERROR_FAILED;
}

}  // namespace qxenum
