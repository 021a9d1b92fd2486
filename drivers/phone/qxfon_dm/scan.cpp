// The answering machine's files: a breadth-first walk from a directory, one record per file
// of a configured type.
#include <cstring>

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/phone/qxfon_dm/qxfon_dm.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "support/qxlog/qxlog.h"

namespace orv::qxfon_dm {
namespace {

// The extension list is read as one block of names.
constexpr WORD kExtensionListSize = 64;
// Every path the walk keeps fits the record's path field.
constexpr std::size_t kPathLimit = sizeof(QXENUM::szPath) - 1;
constexpr const char* kUnknownType = "unknown";

bool ReadExtensions(std::vector<std::string>* extensions) {
  // One byte more than is read, always zero, so a list filling all 64 bytes still ends.
  char list[kExtensionListSize + 1] = {};
  if (CONFIGREADITEM(kEnumFileKey, CONFIG_LIST, list, kExtensionListSize) != CONFIG_OK)
    return false;
  extensions->clear();
  // Names stand one after another, each with its own null, up to an empty one: "wav", null, "txt",
  // null, null gives two extensions.
  for (const char* name = list; *name != '\0' && name < list + kExtensionListSize;
       name += std::strlen(name) + 1) {
    extensions->emplace_back(name);
  }
  return true;
}

template <class Visit>
void FindAll(const std::string& pattern, unsigned attributes, Visit visit) {
  find_t found{};
  for (unsigned result = _dos_findfirst(pattern.c_str(), attributes, &found); result == 0;
       result = _dos_findnext(&found)) {
    // Ends the name inside its field before the visitor treats it as a string.
    found.name[sizeof found.name - 1] = '\0';
    visit(found);
  }
}

// The walk: the directories in the order found, per directory the files per extension.
std::vector<std::string> CollectFiles(const std::string& root,
                                      const std::vector<std::string>& extensions) {
  std::vector<std::string> directories{root};
  std::vector<std::string> files;
  // Walked by index because the loop body appends to the vector; the walk ends when no new
  // directories turn up.
  for (std::size_t i = 0; i < directories.size(); ++i) {
    // A copy, since push_back may move the elements and leave a reference dangling.
    const std::string directory = directories[i];
    FindAll(directory + "*.*", _A_SUBDIR | _A_HIDDEN, [&](const find_t& found) {
      // The attribute mask adds directories to the search but does not exclude ordinary files, so
      // they are dropped here.
      if ((found.attrib & _A_SUBDIR) == 0) return;
      // These two entries lead back to the directory itself and its parent and would be walked
      // again.
      if (std::strcmp(found.name, ".") == 0 || std::strcmp(found.name, "..") == 0) return;
      std::string sub = directory + found.name + "\\";
      // A directory whose path no longer fits is not entered; this also ends a linked loop.
      if (sub.size() < kPathLimit) directories.push_back(std::move(sub));
    });
    for (const std::string& extension : extensions) {
      // An entry with a dot is a file name or pattern of its own: "wav" searches "*.wav",
      // "msg.wav" just that name. A file matching two entries is listed twice.
      const bool whole_name = extension.find('.') != std::string::npos;
      const std::string pattern = whole_name ? directory + extension : directory + "*." + extension;
      FindAll(pattern, _A_NORMAL | _A_HIDDEN, [&](const find_t& found) {
        if ((found.attrib & _A_SUBDIR) != 0) return;
        std::string file = directory + found.name;
        // A file may fill the limit exactly, whereas a directory must stay below it to leave room
        // for a name.
        if (file.size() <= kPathLimit) files.push_back(std::move(file));
      });
    }
  }
  return files;
}

}  // namespace

WORD ScanFirst(QXDEVICE* device, const char* path, QXENUM* record) {
  TraceIo("qx_fondm_scan_first()", "");
  if (device == nullptr || device->bOpened != 1) {
    TraceIo("qx_fondm_scan_first()", "Call qxOpen() first.");
    return QX_ERROR_FAILED;
  }
  if (path == nullptr) return QX_ERROR_FAILED;
  ScanState& scan = State().scan;
  // Drops the previous scan. The checks above return before this and leave a running scan as it
  // was; a failure below leaves started false, so ScanNext refuses until a scan succeeds.
  scan = ScanState{};
  if (!ReadExtensions(&scan.extensions)) {
    const std::string text =
        drvcheck::Format("Could not read search extensions from %s.", kEnumFileKey);
    const QXDESC* desc = State().target.desc;
    LOG_ERROR(desc != nullptr ? desc->wDevClass : WORD{QXDEV_PHONE_ANALOG}, text.c_str());
    return QX_ERROR_FAILED;
  }
  std::string root = path;
  while (root.size() >= 2 && root.compare(root.size() - 2, 2, "\\\\") == 0) root.pop_back();
  // Rejects an empty path and a lone backslash, which is also what a path of backslashes only has
  // been reduced to.
  if (root.size() < 2) return QX_ERROR_ILLEGALPARAM;
  // The walk appends names to the directory as it stands.
  if (root.back() != '\\') root.push_back('\\');
  // The whole tree is listed now, so files created later do not appear in this scan.
  scan.files = CollectFiles(root, scan.extensions);
  scan.has_files = true;
  scan.started = true;
  // The first file is delivered by the same code as the rest; with nothing found this returns
  // QX_ERROR_FAILED.
  return ScanNext(device, record);
}

WORD ScanNext(QXDEVICE* device, QXENUM* record) {
  TraceIo("qx_fondm_scan_next()", "");
  if (device == nullptr || record == nullptr) return QX_ERROR_FAILED;
  // Cleared before the state is checked, so a failed call leaves an empty record with just its
  // size set, not the previous file.
  std::memset(record, 0, sizeof *record);
  record->nSize = sizeof(QXENUM);
  ScanState& scan = State().scan;
  if (!scan.started) {
    TraceIo("qx_fondm_scan_next()", "Call qx_fondm_scan_first() first.");
    return QX_ERROR_FAILED;
  }
  if (!scan.has_files || scan.next >= scan.files.size()) {
    // The end state is kept: started stays true, so further calls report the end again until a new
    // ScanFirst.
    scan.has_files = false;
    scan.files.clear();
    TraceIo("qx_fondm_scan_next()", "No more files in buffer.");
    return QX_ERROR_FAILED;
  }
  char path[sizeof record->szPath];
  // Copied out because the list may be cleared a few lines below, and the name and extension
  // pointers are taken from this buffer.
  lstrcpyn(path, scan.files[scan.next].c_str(), sizeof path);
  ++scan.next;
  // The list is released along with its last file, not at the failing call after it.
  if (scan.next >= scan.files.size()) {
    scan.has_files = false;
    scan.files.clear();
  }
  lstrcpyn(record->szPath, path, sizeof record->szPath);
  char* file = nullptr;
  char* extension = nullptr;
  if (GetFileAndExtension(path, &file, &extension) != QX_OK || file == nullptr)
    return QX_ERROR_FAILED;
  // The extension pointer stands just behind the dot: for "hello.wav" it is 6 characters past the
  // file name, and 6 - 1 gives the title length 5.
  const std::size_t title_length =
      extension != nullptr ? static_cast<std::size_t>(extension - 1 - file) : std::strlen(file);
  // A title too long for the field is cut to leave room for the null.
  const std::size_t copied =
      title_length < sizeof record->szName ? title_length : sizeof record->szName - 1;
  std::memcpy(record->szName, file, copied);
  record->szName[copied] = '\0';
  bool typed = false;
  if (extension != nullptr) {
    const std::string key = drvcheck::Format("%s\\%s", kEnumFileKey, extension);
    DWORD info = 0;
    // The query comes first because its high word holds the item's type; the text is read only if
    // that is a string. For "wav" the key is "\hardware\devices\enumfile\wav".
    typed = CONFIGREADITEM(key.c_str(), CONFIG_QUERY, &info, sizeof info) == CONFIG_OK &&
            HIWORD(info) == CONFIG_STRING &&
            CONFIGREADITEM(key.c_str(), CONFIG_STRING, record->szType, sizeof record->szType) ==
                CONFIG_OK;
    record->szType[sizeof record->szType - 1] = '\0';
  }
  // Covers a file without extension and a failed read, replacing anything that read left in the
  // field.
  if (!typed) lstrcpyn(record->szType, kUnknownType, sizeof record->szType);
  return QX_OK;
}

}  // namespace orv::qxfon_dm
