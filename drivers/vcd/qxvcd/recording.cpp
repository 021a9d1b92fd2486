// QXVCD.DRV: recording what is playing. The driver waits the configured time while the video
// plays on, then hands the frame range it saw to the stream copy library.
#include <cstdio>
#include <cstring>

#include "config/orvcfg.h"
#include "drivers/vcd/mpgcopy/qxmpgcopy.h"
#include "drivers/vcd/qxvcd/mci_layer.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/lstr.h"
#include "platform/mmsystem/mmtimer.h"

namespace {

constexpr char kDurationKey[] = "\\hardware\\devices\\cd_video\\recording\\duration";
constexpr WORD kDefaultDuration = 50;  // tenths of a second
constexpr char kCopyLibrary[] = "qxmpgcopy.dll";
// Between two idle polls the wait gives the time to the session.
constexpr DWORD kPollPeriod = 50;

const char* ResultName(WORD result) {
  switch (result) {
    case QX_OK: return "QX_OK";
    case QX_ERROR_NOTSUPPORTED: return "QX_ERROR_NOTSUPPORTED";
    case QX_ERROR_FAILED: return "QX_ERROR_FAILED";
    case QX_ERROR_ILLEGALPARAM: return "QX_ERROR_ILLEGALPARAM";
    default: return "UNKNOWN";
  }
}

WORD Duration() {
  WORD tenths = 0;
  if (CONFIGREADITEM(kDurationKey, CONFIG_WORD, &tenths, sizeof tenths) == CONFIG_OK) return tenths;
  char text[160];
  std::snprintf(text, sizeof text, "Error reading %s in the config manager. wRecordDSEC is set to %d.", kDurationKey,
                kDefaultDuration);
  VcdTrace("DEVRECORD", text);
  return kDefaultDuration;
}

// Waits `tenths` of a second of the session's time while the video plays on; the notify
// procedure is polled for an abort meanwhile.
void Wait(QXDEVICE* device, WORD tenths) {
  const DWORD deadline = timeGetTime() + DWORD{tenths} * 100;
  for (;;) {
    const auto left = static_cast<LONG>(deadline - timeGetTime());
    if (left <= 0) return;
    if (device->lpNtyProc != nullptr) {
      QXEVENT idle{8, 0, device};
      if (device->lpNtyProc(QXEVNT_IDLE, &idle) != 0) {
        VcdTrace("DEVRECORD", "Recording video cd was aborted by the user.");
        return;
      }
    }
    orv::WaitForTicks(device->lpNtyProc != nullptr && static_cast<DWORD>(left) > kPollPeriod ? kPollPeriod
                                                                                             : static_cast<DWORD>(left));
  }
}

WORD Copy(MPEGCOPYREQUEST& request) {
  char text[128];
  const HINSTANCE library = LoadLibrary(kCopyLibrary);
  if (library.value() < 32) {
    std::snprintf(text, sizeof text, "Could not load library %s.", kCopyLibrary);
    VcdTrace("DEVRECORD", text);
    return QX_ERROR_FAILED;
  }
  const auto copy =
      reinterpret_cast<COPYMPEGSTREAMPROC>(GetProcAddress(library, MAKEINTRESOURCE(ORD_COPYMPEGSTREAM)));
  if (copy == nullptr) {
    FreeLibrary(library);
    VcdTrace("DEVRECORD", "Could not get recording proc address.");
    return QX_ERROR_FAILED;
  }
  const WORD result = copy(&request);
  FreeLibrary(library);
  if (result == QX_OK) return QX_OK;
  std::snprintf(text, sizeof text, "An error occured while recording. (%s)", ResultName(result));
  VcdTrace("DEVRECORD", text);
  return QX_ERROR_FAILED;
}

}  // namespace

WORD DEVRECORD(QXDEVICE* device, const char* file) {
  VcdDriver& vcd = Vcd();
  if (device == nullptr || device->bOpened == 0 || file == nullptr) return QX_ERROR_FAILED;
  const auto* track = reinterpret_cast<const QXVIDEOTRACK*>(vcd.currentTrack);
  if (track == nullptr) {
    VcdTrace("DEVRECORD", "There is no file selected to record. Recording is aborted.");
    return QX_ERROR_FAILED;
  }
  qxvcd::Register();
  char destination[sizeof track->szFileName];
  const int written = std::snprintf(destination, sizeof destination, "%s.MPG", file);
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof destination) {
    VcdTrace("DEVRECORD", "The file name is too long. Recording is aborted.");
    return QX_ERROR_FAILED;
  }
  // The copy library may write into the source name (a CD-i disc's): the track keeps its own.
  char source[sizeof track->szFileName];
  lstrcpyn(source, track->szFileName, sizeof source);
  auto* vcdDevice = reinterpret_cast<QXVCDDEVICE*>(device);
  DWORD first = 0;
  if (qxvcd::CurrentFrame(vcdDevice, first) != QX_OK) {
    VcdTrace("DEVRECORD", "Recording is aborted.");
    return QX_ERROR_FAILED;
  }
  Wait(device, Duration());
  DWORD last = 0;
  if (qxvcd::CurrentFrame(vcdDevice, last) != QX_OK) {
    VcdTrace("DEVRECORD", "Recording is aborted.");
    return QX_ERROR_FAILED;
  }
  // The range counts from the track's start; a position before it counts as its start.
  const DWORD start = track->dwStartFrame;
  MPEGCOPYREQUEST request{source, destination, track->nVideoType, first > start ? first - start : 0,
                          last > start ? last - start : 0};
  return Copy(request);
}
