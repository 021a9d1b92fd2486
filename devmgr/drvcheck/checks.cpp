// Parameter and state checks, and the dumps of the driver records. Win16 printed %d from 16-bit
// values, so words are printed signed; pointers are printed at their native width.
#include <cinttypes>
#include <cstdint>

#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "platform/user/user.h"

using orv::drvcheck::Format;
using orv::drvcheck::TraceDetail;
using orv::drvcheck::TraceEntry;

namespace {

// The cast to 16 bits comes before the widening to int: 0xFFFF prints as -1, not 65535.
int Signed(WORD value) { return static_cast<std::int16_t>(value); }
// Goes through 32 bits first, so the sign is right even where long has 64 bits: 0xFFFFFFFF gives
// -1, not 4294967295. The long result matches the %ld of the dumps.
long Signed(DWORD value) { return static_cast<std::int32_t>(value); }

// The integer type matches PRIXPTR in the format strings. A null pointer prints as zeros.
template <class T>
std::uintptr_t Address(T* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}
std::uintptr_t Address(QXNOTIFYPROC proc) { return reinterpret_cast<std::uintptr_t>(proc); }

// At most 31 characters of a window's title, "NULL-Window" without a window.
std::string Title(HWND window, bool present) {
  // The caller decides what counts as present: ShowVideoRect passes a plain non-null test for its
  // own window and IsWindow for the parent.
  if (!present) return "NULL-Window";
  // Zeroed beforehand, so a window without a title, or a failed call, gives an empty string and
  // not stray stack bytes.
  char title[32] = {};
  GetWindowText(window, title, sizeof title);
  return title;
}

}  // namespace

BOOL Check_ParameterNotNull(const void* parameter) {
  if (parameter != nullptr) return TRUE;
  TraceDetail("Check_ParameterNotNull()", "Parameter = NULL.");
  return FALSE;
}

// Tests for exactly 1: any other value of bOpened, even a nonzero one, counts as not open. The two
// failures leave different trace lines, so a trace tells a null record from a closed device.
BOOL Check_DeviceOpen(const QXDEVICE* device) {
  constexpr const char* kName = "Check_DeviceOpen()";
  if (device == nullptr) {
    TraceDetail(kName, "Parameter = NULL.");
    return FALSE;
  }
  if (device->bOpened != 1) {
    TraceDetail(kName, "The device is not open.");
    return FALSE;
  }
  return TRUE;
}

// The answer says only whether there was a record to show. It is TRUE as well when tracing is off
// and nothing was printed.
BOOL ShowDevice(const QXDEVICE* device) {
  constexpr const char* kName = "ShowDevice()";
  TraceEntry(kName);
  if (!Check_ParameterNotNull(device)) return FALSE;
  // Leaves before the descriptor is read and the text is built, so a silent library spends no time
  // on formatting.
  if (!orv::drvcheck::Talking()) return TRUE;
  const QXDESC* desc = device->lpDesc;
  // The names are fixed-size arrays. The precision given with %.*s stops the print at the array's
  // size, so a name that fills its array without a terminator doesn't run into the next field.
  const std::string names =
      desc == nullptr
          ? std::string("lpDesc \t= NULL")
          : Format("szDevName   \t= %.*s\n\tszManufactur\t= %.*s", int{sizeof desc->szDevName},
                   desc->szDevName, int{sizeof desc->szManufactur}, desc->szManufactur);
  std::string block =
      Format("\n\t---------------\n\tAddress\t\t= 0x%08" PRIXPTR
             "\n\n\tnSize       \t\t= %d\n\t"
             "nExtraSize  \t= %d\n\t%s\n\tbOpened     \t= %d\n\tlpNtyProc   \t= 0x%08" PRIXPTR
             "\n\twDeviceID   \t= %d\n\tdwHardwareID \t= 0x%08" PRIX32 " (%s)\n\t---------------",
             Address(device), Signed(device->nSize), Signed(device->nExtraSize), names.c_str(),
             Signed(device->bOpened), Address(device->lpNtyProc), Signed(device->wDeviceID),
             device->dwHardwareID, GetHardwareName(device->dwHardwareID));
  // The record carries no type mark that is read here; its total size stands in for one. The two
  // extra fields are read only when nSize plus nExtraSize is exactly the size of QXVCDDEVICE,
  // since reading them from a shorter record would go past its end.
  if (device->nSize + device->nExtraSize == sizeof(QXVCDDEVICE)) {
    const auto* vcd = reinterpret_cast<const QXVCDDEVICE*>(device);
    block += Format("\n\tbPaused   \t= %d\n\tbStopped \t= %d\n\t---------------",
                    Signed(vcd->bPaused), Signed(vcd->bStopped));
  }
  TraceDetail(kName, block);
  return TRUE;
}

BOOL ShowMPEGTrack(const QXVIDEOTRACK* track) {
  constexpr const char* kName = "ShowMPEGTrack()";
  TraceEntry(kName);
  if (!Check_ParameterNotNull(track)) return FALSE;
  if (!orv::drvcheck::Talking()) return TRUE;
  // The general track fields sit in this embedded record; the names, video type and frame range
  // come from the video track around it.
  const QXTRACK& head = track->track;
  std::string block = Format(
      "\n\tnSize      \t\t\t= %d\n\tnExtraSize \t= %d\n\tdDiscId \t= %ld\n\tszTrackName \t= %.*s"
      "\n\tszFileName \t= %.*s\n\tnVideoType \t= %d (%s)",
      Signed(head.nSize), Signed(head.nExtraSize), Signed(head.dDiscId),
      int{sizeof track->szTrackName}, track->szTrackName, int{sizeof track->szFileName},
      track->szFileName, Signed(track->nVideoType), GetVideoTypeName(track->nVideoType));
  block += Format(
      "\n\tbTrack     \t= %d\n\tbHours     \t= %d\n\tbMinutes   \t= %d\n\tbSeconds   \t= %d"
      "\n\tbPlayed    \t= %d\n\tdwStartFrame\t= %ld\n\n\tdwEndFrame\t= %ld\n",
      head.bTrack, head.bHours, head.bMinutes, head.bSeconds, Signed(track->bPlayed),
      Signed(track->dwStartFrame), Signed(track->dwEndFrame));
  TraceDetail(kName, block);
  return TRUE;
}

BOOL ShowVideoRect(HWND window, const QXVIDEORECT* rect) {
  constexpr const char* kName = "ShowVideoRect()";
  TraceEntry(kName);
  if (!Check_ParameterNotNull(rect)) return FALSE;
  if (!orv::drvcheck::Talking()) return TRUE;
  // This handle comes out of the caller's record and may name a window that is gone by now, which
  // is why its title is read only after IsWindow agrees. The number is printed either way.
  const HWND parent = rect->hParentWindow;
  TraceDetail(kName,
              Format("\t--------------\n\thWnd\t\t=0x%4X \t(%s)\n\tx1\t\t=%d\n\ty1\t\t=%d\n\tx2\t\t"
                     "=%d\n\ty2\t\t=%d\n\tbShow\t\t=%d\n\thParentWindow\t=0x%4X \t(%s)\n\t"
                     "hPlacementOrder\t=%u\n\t--------------\n",
                     window.value(), Title(window, bool(window)).c_str(), Signed(rect->x1),
                     Signed(rect->y1), Signed(rect->x2), Signed(rect->y2), Signed(rect->bShow),
                     parent.value(), Title(parent, IsWindow(parent) != FALSE).c_str(),
                     rect->hPlacementOrder.value()));
  return TRUE;
}

BOOL Show_MPEG_StatusData(const QXMPEGSTATUS* status) {
  constexpr const char* kName = "Show_MPEG_StatusData()";
  TraceEntry(kName);
  if (!Check_ParameterNotNull(status)) return FALSE;
  // The answer is ignored on purpose: a null device leaves its own trace line, and the rest of the
  // status is still dumped.
  ShowDevice(status->lpDevice);
  TraceDetail(kName,
              Format("\n\tNtyProc \t= 0x%08" PRIXPTR "\n\tnActualTrack\t= %d\n\t"
                     "dwCurrentFrame\t= %ld\n\thWinParent\t= 0x%04X\n\twCurrVideoType\t=%s (%d)",
                     Address(status->lpNtyProc), status->nActualTrack,
                     Signed(status->dwCurrentFrame), status->hWinParent.value(),
                     GetVideoTypeName(status->wCurrVideoType), Signed(status->wCurrVideoType)));
  const QXTRCKLST* list = status->lpTrackList;
  // The index is checked against the count as well: the driver's list may have shrunk.
  if (list != nullptr && list->lpTracks != nullptr && status->nActualTrack >= 0 &&
      status->nActualTrack < list->nTracks) {
    // ShowMPEGTrack reads beyond the general track head, so the list's entries must be full
    // QXVIDEOTRACK records. With three tracks the indexes 0 to 2 get here, while -1 and 3 take the
    // other branch. A null entry is caught by the callee's own check.
    ShowMPEGTrack(reinterpret_cast<const QXVIDEOTRACK*>(list->lpTracks[status->nActualTrack]));
  } else {
    TraceDetail(kName, "There is no track list to display.");
  }
  return TRUE;
}
