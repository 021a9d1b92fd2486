// QXVCD.DRV: the track records of the disc in the CD-ROM drive (through the board's disc device,
// or the disc's MPEG files on boards without one) and of single files.
#include <cstdio>
#include <cstring>

#include "drivers/vcd/mpegread/file_scan.h"
#include "drivers/vcd/qxvcd/mci_layer.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dos.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"

namespace {

// Fills track records for the caller, one per call. DEVSCANFIRST settles whether the disc is read
// through the device or as files, resets the counters in Vcd().scan and hands out the first track;
// DEVSCANNEXT goes on from those counters and refuses until a first call has succeeded. Both go
// through ScanNext, which clears the record and branches on currentVideoType to NextFileTrack or
// NextDiscTrack. The scan state is shared by all callers, so a new DEVSCANFIRST ends the scan
// before it. DEVMAKETRACK stands apart: it builds a record from a file name and leaves the scan
// alone.
constexpr WORD kTrackRecordSize = sizeof(QXVIDEOTRACK);

QXVCDDEVICE* Record(QXDEVICE* device) { return reinterpret_cast<QXVCDDEVICE*>(device); }

// The record is a common QXTRACK part followed by the video fields: nSize counts the first,
// nExtraSize the rest, and oTrackName is the offset just past the common part. Whatever the
// callers leave unset stays zero.
void Clear(QXVIDEOTRACK* track) {
  std::memset(track, 0, sizeof *track);
  track->track.nSize = sizeof(QXTRACK);
  track->track.nExtraSize = sizeof(QXVIDEOTRACK) - sizeof(QXTRACK);
  track->track.oTrackName = sizeof(QXTRACK);
}

// Only the error value tells success. `tracks` is written even on failure, so the caller has to
// put its own value back.
bool NumberOfTracks(const QXVCDDEVICE* device, DWORD& tracks) {
  MCIERROR error = 0;
  tracks = qxvcd::Status(device, MCI_STATUS_NUMBER_OF_TRACKS, &error);
  return error == 0;
}

// The first frame of track `track` (from 1).
bool TrackPosition(const QXVCDDEVICE* device, DWORD track, DWORD& frame) {
  // MCI_TRACK makes the driver read the track field. The answer comes in the device's current time
  // format, so it is a frame number only after DEVSCANFIRST has called TimeFormatFrames.
  MCI_STATUS_PARMS status{0, 0, MCI_STATUS_POSITION, track};
  if (qxvcd::Command(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, &status) != 0) return false;
  frame = status.dwReturn;
  return true;
}

// The letter of the first CD-ROM drive the extensions serve, 0 for none.
char FirstCdDrive() {
  REGS regs{};
  regs.x.ax = orv::dos::kCdInstallationCheck;
  // BX goes in as 0 so that it still reads 0 when nobody answers the interrupt. On an answer BX is
  // the number of CD-ROM drives and CX the first one counted from A: 3 gives 'D', and anything
  // above 25 would run past 'Z'.
  regs.x.bx = 0;
  int86(0x2F, &regs, &regs);
  if (regs.x.bx == 0 || regs.x.cx > 25) return 0;
  return static_cast<char>('A' + regs.x.cx);
}

// "%c:\MPEGAV\AVSEQ%02ld.DAT" of track `number`.
void TrackFile(char letter, DWORD number, char* path, std::size_t size) {
  // Track 1 on drive D gives D:\MPEGAV\AVSEQ01.DAT; numbers from 100 on simply take more digits.
  std::snprintf(path, size, "%c:\\MPEGAV\\AVSEQ%02lu.DAT", letter, static_cast<unsigned long>(number));
}

// The attributes widen the search to hidden entries or directories; ordinary files match in any
// case.
bool Exists(const char* pattern, unsigned attributes) {
  find_t found{};
  return _dos_findfirst(pattern, attributes, &found) == 0;
}

// The file name in the record's character set, and its name without directory and extension;
// the extension's start, null when there is none.
const char* StoreFileName(QXVIDEOTRACK* track, const char* oem) {
  // The name as far as the record holds it (the conversion takes a count, not the end).
  const std::size_t length = strnlen(oem, sizeof track->szFileName - 1);
  OemToAnsiBuff(oem, track->szFileName, static_cast<WORD>(length));
  track->szFileName[length] = '\0';
  const char* name = track->szFileName;
  // A colon counts only when there is no backslash, so C:FILM.MPG gives FILM.MPG.
  if (const char* slash = std::strrchr(name, '\\')) {
    name = slash + 1;
  } else if (const char* colon = std::strchr(name, ':')) {
    name = colon + 1;
  }
  // Searching from the name on keeps a dot in a directory from being taken for the extension. The
  // last dot counts: A.B.MPG gives the track name A.B. The returned pointer lies inside the
  // record's szFileName.
  const char* dot = std::strrchr(name, '.');
  const std::size_t stem = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  const std::size_t take = stem < sizeof track->szTrackName - 1 ? stem : sizeof track->szTrackName - 1;
  std::memcpy(track->szTrackName, name, take);
  track->szTrackName[take] = '\0';
  return dot;
}

// 3725 seconds become 1 hour, 2 minutes and 5 seconds. Hours stop at 255, the most a byte holds,
// while minutes and seconds keep their true remainders.
void SetLength(QXVIDEOTRACK* track, DWORD seconds) {
  const DWORD hours = seconds / 3600;
  track->track.bHours = static_cast<BYTE>(hours > 255 ? 255 : hours);
  track->track.bMinutes = static_cast<BYTE>(seconds / 60 % 60);
  track->track.bSeconds = static_cast<BYTE>(seconds % 60);
}

// Decides only whether a disc track gets the scan's disc type. On a board not listed the track is
// still returned, with type 0.
bool KnownHardware(DWORD id) {
  switch (id) {
    case VCD_BOARD_3D: case VCD_BOARD_3D_B: case VCD_BOARD_VIEW: case VCD_BOARD_KITE:
    case VCD_BOARD_PLAYER: case VCD_BOARD_ALDER:
      return true;
    default:
      return false;
  }
}

// A Video CD track read as its file: the file scan gives the frames and the length.
WORD NextFileTrack(QXVIDEOTRACK* track, DWORD number) {
  const VcdScan& scan = Vcd().scan;
  char path[32];
  TrackFile(scan.driveLetter, number, path, sizeof path);
  // The letter is tested first, so without a drive the disc is not searched. The first missing
  // number ends the scan, even if higher numbers exist.
  if (scan.driveLetter == 0 || !Exists(path, _A_HIDDEN)) {
    VcdTrace("DEVSCANNEXT", "no \\MPEGAV\\AVSEQ .dat found");
    return QX_ERROR_FAILED;
  }
  StoreFileName(track, path);
  track->nVideoType = VCD_VIDEOTYPE_VIDEOCD_FILE;
  // Replaces the number ScanNext stored, which is one lower: AVSEQ01.DAT is track 1 here.
  track->track.bTrack = static_cast<BYTE>(number);
  MpegFileLength length{0, 0};
  // A file that cannot be scanned still counts as a track. Its length is set back to zero, so no
  // half-filled result reaches the record.
  if (ScanMpegFile(path, length) != 0) {
    length = MpegFileLength{0, 0};
    VcdTrace("DEVSCANNEXT", "Could not scan the MPEG file.");
  }
  track->dwStartFrame = 0;
  track->dwEndFrame = length.frames;
  SetLength(track, length.seconds);
  return QX_OK;
}

WORD NextDiscTrack(QXVCDDEVICE* device, QXVIDEOTRACK* track, DWORD number) {
  VcdDriver& vcd = Vcd();
  VcdScan& scan = vcd.scan;
  char text[128];
  // discTracks is 0 when the device could not tell the number, so the scan then ends at its first
  // track.
  if (number > scan.discTracks) {
    VcdTrace("DEVSCANNEXT", "There are no more tracks.");
    return QX_ERROR_FAILED;
  }
  DWORD start = 0;
  // VCD_BOARD_VIEW takes the start from the track before: previousEnd is 0 at first, so track 1
  // starts at frame 1, and after an end of 4499 the next track starts at 4500. VCD_BOARD_KITE is
  // asked for the position instead.
  if (vcd.hardwareId == VCD_BOARD_VIEW) {
    start = scan.previousEnd + 1;
  } else if (vcd.hardwareId == VCD_BOARD_KITE && !TrackPosition(device, number, start)) {
    std::snprintf(text, sizeof text, "Could not get start position of track %lu. (Assuming end of CD.)",
                  static_cast<unsigned long>(number));
    VcdTrace("DEVSCANNEXT", text);
    // Takes back the step ScanNext made, so another call tries the same track again.
    --scan.runningTrack;
    return QX_ERROR_FAILED;
  }
  DWORD next = 0;
  DWORD end = scan.discLength;
  // A track ends one frame before the next begins: 4500 gives 4499. The last track, or one whose
  // successor has no readable position, runs to the end of the disc. The test for 0 keeps the
  // unsigned subtraction from wrapping.
  if (number < scan.discTracks && TrackPosition(device, number + 1, next)) end = next > 0 ? next - 1 : 0;
  scan.previousEnd = end;
  track->dwStartFrame = start;
  track->dwEndFrame = end;
  TrackFile(scan.driveLetter, number, track->szFileName, sizeof track->szFileName);
  // Without a rate there is no length to tell.
  DWORD rate = 0;
  qxvcd::FramesPerSecond(device, rate);
  // Frames 4500 to 9000 at 25 per second give 180 seconds. The comparison also guards the unsigned
  // difference against an end before the start.
  SetLength(track, rate != 0 && end > start ? (end - start) / rate : 0);
  if (KnownHardware(vcd.hardwareId)) {
    track->nVideoType = scan.discType;
  } else {
    std::snprintf(text, sizeof text, "Unknown hardware detected. (0x%08lX, %s)",
                  static_cast<unsigned long>(vcd.hardwareId), "UNKNOWN");
    VcdTrace("DEVSCANNEXT", text);
    track->nVideoType = 0;
  }
  std::snprintf(track->szTrackName, sizeof track->szTrackName, "Track %lu", static_cast<unsigned long>(number));
  return QX_OK;
}

WORD ScanNext(QXVCDDEVICE* device, QXVIDEOTRACK* track) {
  VcdDriver& vcd = Vcd();
  Clear(track);
  // The count is stored before it is raised: the first disc track carries 0 in bTrack while its
  // name reads "Track 1".
  track->track.bTrack = static_cast<BYTE>(vcd.scan.runningTrack);
  const DWORD number = ++vcd.scan.runningTrack;
  if (vcd.currentVideoType == VCD_VIDEOTYPE_VIDEOCD_FILE) return NextFileTrack(track, number);
  return NextDiscTrack(device, track, number);
}

bool DiscOpen() {
  const WORD type = Vcd().currentVideoType;
  return type == VEXA_ORV_VIDEOTYPE_CDI || type == VEXA_ORV_VIDEOTYPE_VIDEOCD;
}

}  // namespace

WORD DEVSCANFIRST(QXDEVICE* device, void* record) {
  // A null record asks for the size to allocate. It is answered before the device is looked at, so
  // it works without one.
  if (record == nullptr) return kTrackRecordSize;
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  qxvcd::Register();
  VcdDriver& vcd = Vcd();
  QXVCDDEVICE* vcdDevice = Record(device);
  VcdScan& scan = vcd.scan;
  // Cleared before anything can fail, so that after a failed restart DEVSCANNEXT does not go on
  // with the old scan.
  scan.started = false;
  if (!DiscOpen()) {
    vcd.failureSeen = 1;
    // Read before MciClose, which may change it.
    const bool opened = device->bOpened != 0;
    qxvcd::MciClose(vcdDevice);
    if (qxvcd::MciOpen(vcdDevice, VEXA_ORV_VIDEOTYPE_CDI, nullptr) != QX_OK) {
      // The disc is read as files; an opened device keeps its (hidden) video window.
      if (opened) qxvcd::MciOpen(vcdDevice, 0, nullptr);
      vcd.currentVideoType = VCD_VIDEOTYPE_VIDEOCD_FILE;
    }
  }
  auto* track = static_cast<QXVIDEOTRACK*>(record);
  Clear(track);
  scan.driveLetter = FirstCdDrive();
  if (vcd.currentVideoType != VCD_VIDEOTYPE_VIDEOCD_FILE) {
    if (!NumberOfTracks(vcdDevice, scan.discTracks)) {
      scan.discTracks = 0;
      VcdTrace("DEVSCANFIRST", "Could not get number of tracks.");
    }
    // Must come before MediaLength and the track positions, which count in the format set here.
    qxvcd::TimeFormatFrames(vcdDevice);
    if (qxvcd::MediaLength(vcdDevice, scan.discLength) != QX_OK) {
      scan.discLength = 0;
      VcdTrace("DEVSCANFIRST", "Could not get length of cd.");
    }
    char pattern[24];
    std::snprintf(pattern, sizeof pattern, "%c:\\MPEGAV\\AVSEQ*.*", scan.driveLetter);
    const bool files = scan.driveLetter != 0 && Exists(pattern, _A_HIDDEN | _A_SUBDIR);
    // The device is opened as VEXA_ORV_VIDEOTYPE_CDI whatever the disc holds, so the kind reported
    // for its tracks is told by the AVSEQ entries instead.
    scan.discType = files ? VEXA_ORV_VIDEOTYPE_VIDEOCD : VEXA_ORV_VIDEOTYPE_CDI;
  }
  scan.runningTrack = 0;
  scan.previousEnd = 0;
  const WORD result = ScanNext(vcdDevice, track);
  // Only a scan that delivered its first track can be continued.
  scan.started = result == QX_OK;
  return result;
}

WORD DEVSCANNEXT(QXDEVICE* device, void* record) {
  // Unlike in DEVSCANFIRST, a null record is an error here and no question for the size.
  if (record == nullptr || device == nullptr) return QX_ERROR_ILLEGALPARAM;
  qxvcd::Register();
  if (!Vcd().scan.started) {
    VcdTrace("DEVSCANNEXT", "Call ScanFirst first.");
    return QX_ERROR_FAILED;
  }
  return ScanNext(Record(device), static_cast<QXVIDEOTRACK*>(record));
}

WORD DEVMAKETRACK(QXDEVICE* device, const char* file, QXTRACK* record) {
  if (record == nullptr) return kTrackRecordSize;
  auto* track = reinterpret_cast<QXVIDEOTRACK*>(record);
  // Cleared before the checks, so a failed call still leaves a record with valid sizes and empty
  // fields.
  Clear(track);
  if (device == nullptr || device->bOpened == 0 || file == nullptr) return QX_ERROR_FAILED;
  qxvcd::Register();
  const char* dot = StoreFileName(track, file);
  // The comparison ignores case. Any other extension, or none, counts as an MPEG file; the file
  // itself is not opened.
  const bool avi = dot != nullptr && lstrcmpi(dot + 1, "avi") == 0;
  track->nVideoType = avi ? VEXA_ORV_VIDEOTYPE_AVI_FILE : VEXA_ORV_VIDEOTYPE_MPEG_FILE;
  return QX_OK;
}
