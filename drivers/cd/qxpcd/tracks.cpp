// Scan first and scan next over the photo CD images (img*.pcd) of the CD drive, breadth-first
// from its root, and make track for single files.
#include <cstdio>
#include <cstring>
#include <new>

#include "devmgr/drvcheck/drvcheck.h"
#include "drivers/cd/qxpcd/qxpcd.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/user/user.h"

namespace qxpcd {

namespace {

// Collects the paths of photo CD images and hands them out one at a time as filled track records.
// DEVSCANFIRST empties the list in the shared state, has Walk fill it from the CD drive and
// answers the first entry through DEVSCANNEXT, which takes one path per call and moves scanNext
// on. DEVSCANNEXT therefore fails until a scan has completed. DEVMAKETRACK leaves the list alone
// and fills a record from the caller's path. Records are written as a QXVIDEOTRACK behind a
// QXTRACK pointer, so the caller's buffer must have the larger size.
QXVIDEOTRACK* Video(QXTRACK* track) { return reinterpret_cast<QXVIDEOTRACK*>(track); }

// The record's defaults: sizes, the name's offset, everything else 0, the type given.
void Defaults(QXTRACK* track, WORD type) {
  QXVIDEOTRACK* video = Video(track);
  // Clears the full QXVIDEOTRACK, which is why callers first ask for the size by passing a null
  // track.
  std::memset(video, 0, sizeof *video);
  video->track.nSize = sizeof(QXTRACK);
  video->track.nExtraSize = sizeof(QXVIDEOTRACK) - sizeof(QXTRACK);
  video->track.oTrackName = offsetof(QXVIDEOTRACK, szTrackName);
  video->nVideoType = type;
}

// szFileName and, behind its last backslash, szTrackName.
void Names(QXTRACK* track, const char* path) {
  QXVIDEOTRACK* video = Video(track);
  lstrcpyn(video->szFileName, path, sizeof video->szFileName);
  // The name is taken from the copy, already cut to its buffer: "D:\PHOTO\IMG0001.PCD" gives
  // "IMG0001.PCD", and a path without a backslash is used whole.
  const char* slash = std::strrchr(video->szFileName, '\\');
  lstrcpyn(video->szTrackName, slash != nullptr ? slash + 1 : video->szFileName, sizeof video->szTrackName);
}

template <class Found>
void Search(const std::string& pattern, unsigned attributes, Found found) {
  find_t entry{};
  for (unsigned error = _dos_findfirst(pattern.c_str(), attributes, &entry); error == 0; error = _dos_findnext(&entry)) {
    found(entry);
  }
}

// Directories are read in the order found, each one's subdirectories queued behind it.
void Walk(const std::string& top, std::vector<std::string>& files) {
  std::vector<std::string> directories{top};
  for (std::size_t index = 0; index < directories.size(); ++index) {
    // A copy, not a reference: the push_back in the search below can reallocate the vector while
    // this name is still in use.
    const std::string directory = directories[index];
    Search(directory + "*.*", _A_SUBDIR | _A_HIDDEN, [&](const find_t& entry) {
      // The search also reports plain files, which are skipped here. Dropping names that begin
      // with a dot keeps "." and ".." out of the queue, where they would make the walk endless.
      if ((entry.attrib & _A_SUBDIR) == 0 || entry.name[0] == '.') return;
      directories.push_back(directory + entry.name + "\\");
    });
    char pattern[kFileNameBytes];
    std::snprintf(pattern, sizeof pattern, "%simg*.%s", directory.c_str(), "pcd");
    Search(pattern, _A_NORMAL | _A_HIDDEN, [&](const find_t& entry) {
      if ((entry.attrib & _A_SUBDIR) == 0) files.push_back(directory + entry.name);
    });
  }
}

}  // namespace

WORD WINAPI DEVSCANFIRST(QXDEVICE* device, QXTRACK* track) {
  // A null track is a size query, answered before the device is checked, so it works without an
  // open device.
  if (track == nullptr) {
    Trace("MESSAGE: Request for memory size.");
    return sizeof(QXVIDEOTRACK);
  }
  if (!Check_DeviceOpen(device)) return QX_ERROR_ILLEGALPARAM;
  State& state = TheState();
  state.scanFiles.clear();
  state.scanNext = 0;
  // Cleared before the drive is asked, so after a failed scan DEVSCANNEXT refuses instead of going
  // on with an old list.
  state.scanned = false;
  WORD drives = 0, first = 0;
  if (!AskCdRomExtensions(drives, first) || drives == 0) return QX_ERROR_FAILED;
  char root[4];
  // The drive number counts from 0 for A: 3 gives "D:\", which with its terminator fills the four
  // bytes. Further CD drives are not searched.
  std::snprintf(root, sizeof root, "%c:\\", 'A' + first);
  try {
    Walk(root, state.scanFiles);
  } catch (const std::bad_alloc&) {
    Trace("Could not realloc memory.");
    state.scanFiles.clear();
    return QX_ERROR_FAILED;
  }
  state.scanned = true;
  return DEVSCANNEXT(device, track);
}

WORD WINAPI DEVSCANNEXT(QXDEVICE* device, QXTRACK* track) {
  if (!Check_DeviceOpen(device) || !Check_ParameterNotNull(track)) return QX_ERROR_ILLEGALPARAM;
  State& state = TheState();
  if (!state.scanned) {
    Trace("Run ScanFirstFile");
    return QX_ERROR_FAILED;
  }
  // A scan that found no image also ends here, on the call made by DEVSCANFIRST.
  if (state.scanNext >= state.scanFiles.size()) {
    Trace("MESSAGE: No more files.");
    return QX_ERROR_FAILED;
  }
  Defaults(track, VEXA_ORV_VIDEOTYPE_PHOTOCD);
  Names(track, state.scanFiles[state.scanNext++].c_str());
  return QX_OK;
}

WORD WINAPI DEVMAKETRACK(QXDEVICE*, const char* file, QXTRACK* track) {
  if (track == nullptr) return sizeof(QXVIDEOTRACK);
  Defaults(track, VEXA_ORV_VIDEOTYPE_PHOTOCD);
  if (file == nullptr) return QX_ERROR_FAILED;
  const HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  char name[kFileNameBytes] = {};
  lstrcpyn(name, file, sizeof name);
  // Converts in place, in the local copy, so the caller's string stays as it was.
  OemToAnsi(name, name);
  Names(track, name);
  const char* dot = std::strrchr(name, '.');
  // The comparison ignores case, so "A.BMP" counts as a bitmap; another extension, or none, keeps
  // the photo CD type set by Defaults.
  if (dot != nullptr && lstrcmpi(dot + 1, "bmp") == 0) {
    Video(track)->nVideoType = VEXA_ORV_VIDEOTYPE_BMP_FILE;
    Trace("BMP file as source");
  } else {
    Trace("PCD file as source");
  }
  SetCursor(old);
  return QX_OK;
}

}  // namespace qxpcd
