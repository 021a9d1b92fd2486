// QXVCD.DRV: the device operations, the escapes and the notify window that drives play.
#include <cstdio>

#include "drivers/vcd/qxvcd/fast_search.h"
#include "drivers/vcd/qxvcd/mci_layer.h"
#include "drivers/vcd/qxvcd/video_window.h"

namespace {

// Owns the device from DEVOPEN to DEVCLOSE and turns play, track changes and escapes into calls of
// the MCI layer. Play runs on messages: DEVPLAY and the skip escapes send MM_MCINOTIFY to an
// unseen window, the message MCI itself sends when a track ends, and NOTIFYWNDPROC passes it to
// ChangeTrack, which picks a track, opens the board for its type if needed and starts it. The
// list, the current track, the requested index and the search and step flags are shared through
// Vcd(). DEVOPEN has to come first, as DEVPLAY refuses a device that isn't the driver's or has no
// notify window.
constexpr char kNotifyClass[] = "NotifyWindow";

QXVCDDEVICE* Record(QXDEVICE* device) { return reinterpret_cast<QXVCDDEVICE*>(device); }

bool CreateNotifyWindow() {
  VcdDriver& vcd = Vcd();
  WNDCLASS wc{};
  wc.lpfnWndProc = &NOTIFYWNDPROC;
  wc.hInstance = vcd.instance;
  wc.lpszClassName = kNotifyClass;
  RegisterClass(&wc);
  // Creating a window can take the activation away from the application, so the window that was
  // active is remembered and activated again afterwards.
  const HWND active = GetActiveWindow();
  vcd.notifyWindow = CreateWindowEx(WS_EX_TOPMOST, kNotifyClass, kNotifyClass, WS_POPUP, 0, 0, 1, 1, nullptr,
                                    nullptr, vcd.instance, nullptr);
  if (active) SetActiveWindow(active);
  return static_cast<bool>(vcd.notifyWindow);
}

void DestroyNotifyWindow() {
  VcdDriver& vcd = Vcd();
  if (vcd.notifyWindow) DestroyWindow(vcd.notifyWindow);
  vcd.notifyWindow = HWND();
  // Windows refuses to unregister a class while one of its windows exists, so this has to follow
  // DestroyWindow.
  UnregisterClass(kNotifyClass, vcd.instance);
}

QXVIDEOTRACK* VideoTrack(QXTRACK* track) { return reinterpret_cast<QXVIDEOTRACK*>(track); }

// The next or previous track of the list started, as value 1 or 0x80 of MM_MCINOTIFY asks.
LRESULT ChangeTrack(bool forward) {
  VcdDriver& vcd = Vcd();
  QXVCDDEVICE* device = vcd.device;
  // Cleared before the choice, so that at the end of the list no track stays selected and the seek
  // and search functions refuse to run.
  vcd.currentTrack = nullptr;
  const int next = forward ? qxvcd::NextTrack(vcd, vcd.requestedIndex) : qxvcd::PreviousTrack(vcd, vcd.requestedIndex);
  // A request holds for one change only; -1 means that none is pending.
  vcd.requestedIndex = -1;
  if (next < 0) {
    qxvcd::MciStop(device);
    // A search that ran into the end of the list ends with it.
    vcd.fastSearch = false;
    qxvcd::StopIncrementor();
    VcdTrace("NOTIFYWNDPROC", forward ? "No further tracks to play." : "Could not step backwards.");
    qxvcd::SendState();
    // The end of the list is not an error: DEVPLAY turns a result other than 0 into
    // QX_ERROR_FAILED, and 0 into QX_OK.
    return 0;
  }
  QXVIDEOTRACK* track = VideoTrack(vcd.list->lpTracks[next]);
  vcd.currentTrack = &track->track;
  bool known = true;
  switch (track->nVideoType) {
    case VEXA_ORV_VIDEOTYPE_CDI:
    case VEXA_ORV_VIDEOTYPE_VIDEOCD:
      // CD-i and Video CD tracks use the same MCI device, so going from one disc track to another
      // keeps it open. Coming from a file, or from no type at all, it is closed and opened anew,
      // and a pause is dropped.
      if (vcd.currentVideoType != VEXA_ORV_VIDEOTYPE_CDI && vcd.currentVideoType != VEXA_ORV_VIDEOTYPE_VIDEOCD) {
        device->bPaused = 0;
        qxvcd::SaveWindowSettings();
        qxvcd::MciClose(device);
        if (qxvcd::MciOpen(device, track->nVideoType, nullptr) != QX_OK) {
          vcd.currentVideoType = 0;
          qxvcd::SendState();
          return 1;
        }
        qxvcd::RestoreWindowSettings();
      }
      break;
    case VEXA_ORV_VIDEOTYPE_AVI_FILE:
    case VEXA_ORV_VIDEOTYPE_MPEG_FILE:
    case VCD_VIDEOTYPE_VIDEOCD_FILE:
      // Each file needs its own MCI device. The window settings have to be saved before the window
      // is destroyed; MciOpen makes a new, hidden one, and the settings are put back on that.
      qxvcd::SaveWindowSettings();
      qxvcd::MciClose(device);
      qxvcd::DestroyVideoWindow();
      if (qxvcd::MciOpen(device, track->nVideoType, track->szFileName) != QX_OK) {
        vcd.currentVideoType = 0;
        qxvcd::SendState();
        return 1;
      }
      qxvcd::RestoreWindowSettings();
      break;
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "Unknown video file format (%d).", track->nVideoType);
      VcdTrace("NOTIFYWNDPROC", text);
      known = false;
      break;
    }
  }
  if (known) {
    // With the notify window as callback, the end of this track comes back as MM_MCINOTIFY and
    // starts the next one. A paused device is only positioned at the track's start.
    qxvcd::MciPlay(device, track, vcd.notifyWindow, device->bPaused != 0);
    vcd.currentVideoType = track->nVideoType;
  }
  // This has to follow MciPlay, which deactivates the incrementor; here it is started afresh for
  // the new track.
  if (vcd.fastSearch) qxvcd::ContinueFastSearch(device, !forward);
  if (const HWND window = qxvcd::VideoWindow()) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  return 0;
}

// Sends the track change to the notify window, as the MCI driver's notification would come.
LRESULT SendChange(UINT value) {
  VcdDriver& vcd = Vcd();
  const WORD id = vcd.device != nullptr ? vcd.device->device.wDeviceID : 0;
  // SendMessage returns only when ChangeTrack is done, so the caller gets its result and finds the
  // current track already changed.
  return SendMessage(vcd.notifyWindow, MM_MCINOTIFY, value, id);
}

WORD OwnAudioPort(void* out) {
  if (out == nullptr) return QX_ERROR_ILLEGALPARAM;
  VcdDriver& vcd = Vcd();
  WORD& answer = *static_cast<WORD*>(out);
  if (vcd.currentTrack == nullptr) {
    answer = 0;
    return QX_OK;
  }
  // An AVI file answers 1 whatever the board is; only for the other types does the board decide.
  if (VideoTrack(vcd.currentTrack)->nVideoType == VEXA_ORV_VIDEOTYPE_AVI_FILE) {
    answer = 1;
    return QX_OK;
  }
  switch (vcd.hardwareId) {
    case VCD_BOARD_3D: case VCD_BOARD_3D_B: case VCD_BOARD_PLAYER: case VCD_BOARD_ALDER: case VCD_BOARD_BIRCH:
      answer = 1;
      return QX_OK;
    case VCD_BOARD_VIEW: case VCD_BOARD_KITE:
      answer = 0;
      return QX_OK;
    default:
      answer = 0;
      return QX_ERROR_FAILED;
  }
}

}  // namespace

LRESULT CALLBACK NOTIFYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != MM_MCINOTIFY) return DefWindowProc(hwnd, message, wParam, lParam);
  VcdDriver& vcd = Vcd();
  switch (wParam) {
    case MCI_NOTIFY_SUPERSEDED:
      vcd.singleStep = false;
      return 0;
    case MCI_NOTIFY_ABORTED:
      VcdTrace("NOTIFYWNDPROC", "MCI_NOTIFY_ABORTED");
      return 0;
    case MCI_NOTIFY_FAILURE:
      vcd.singleStep = false;
      vcd.currentTrack = nullptr;
      qxvcd::StopPositionTimer();
      // The first failure is only noted, the second one reports the end of play. DEVPLAY and the
      // escapes 18, 19 and 23 set the count back to 0.
      if (vcd.failureSeen == 1) {
        qxvcd::SendState();
      } else {
        vcd.failureSeen = 1;
      }
      return 0;
    case MCI_NOTIFY_SUCCESSFUL:
    case 0x80:
      // While single stepping, the end of a play command must not move on to another track.
      if (vcd.singleStep || vcd.device == nullptr) return 0;
      return ChangeTrack(wParam == MCI_NOTIFY_SUCCESSFUL);
    default:
      return 0;
  }
}

WORD DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify) {
  if (desc == nullptr || device == nullptr || notify == nullptr) return QX_ERROR_ILLEGALPARAM;
  VcdDriver& vcd = Vcd();
  QXVCDDEVICE* record = Record(device);
  // A second open while a device is held succeeds without filling in the record passed.
  if (vcd.device != nullptr) return QX_OK;
  if (vcd.hardwareId == VCD_BOARD_VIEW) qxvcd::LoadSwitch();
  qxvcd::Register();
  device->nSize = 8;
  device->nExtraSize = 16;
  device->lpDesc = desc;
  device->bOpened = 0;
  device->lpNtyProc = notify;
  device->wDeviceID = 0;
  device->dwHardwareID = vcd.hardwareId;
  record->bPaused = 0;
  record->bStopped = 0;
  // Type 0 only creates the output window. The MCI device is opened by ChangeTrack, once the type
  // of the first track is known.
  const WORD result = qxvcd::MciOpen(record, 0, nullptr);
  if (result != QX_OK) {
    // The driver doesn't hold the device yet, so DEVCLOSE would return early; the window and the
    // switch library are released here instead.
    qxvcd::DestroyVideoWindow();
    qxvcd::UnloadSwitch();
    return result;
  }
  // Set before the notify window is created, because DEVCLOSE cleans up only the device that the
  // driver holds.
  vcd.device = record;
  if (!CreateNotifyWindow()) {
    DEVCLOSE(device);
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD DEVCLOSE(QXDEVICE* device) {
  qxvcd::Register();
  qxvcd::DestroyVideoWindow();
  if (device == nullptr) return QX_ERROR_ILLEGALPARAM;
  VcdDriver& vcd = Vcd();
  // A device whose board device failed to open is still the driver's until it is closed.
  if (vcd.device != Record(device)) return QX_OK;
  qxvcd::MciClose(Record(device));
  device->bOpened = 0;
  device->lpNtyProc = nullptr;
  device->wDeviceID = 0;
  vcd.currentVideoType = 0;
  vcd.currentTrack = nullptr;
  vcd.fastSearch = false;
  vcd.singleStep = false;
  qxvcd::StopPositionTimer();
  qxvcd::StopIncrementor();
  DestroyNotifyWindow();
  vcd.device = nullptr;
  // Unloaded last: Register, called on entry, goes through this library.
  qxvcd::UnloadSwitch();
  return QX_OK;
}

WORD DEVPLAY(QXDEVICE* device, QXTRCKLST* list) {
  qxvcd::Register();
  if (device == nullptr || list == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (list->lpTracks == nullptr || list->nTracks == 0) {
    VcdTrace("DEVPLAY", "There are no tracks in the track list.");
    return QX_ERROR_FAILED;
  }
  VcdDriver& vcd = Vcd();
  // A device that was never opened has no notify window to drive play.
  if (vcd.device != Record(device) || !vcd.notifyWindow) {
    vcd.currentVideoType = 0;
    return QX_ERROR_ILLEGALPARAM;
  }
  QXVCDDEVICE* record = Record(device);
  vcd.list = list;
  // Starting at a requested track clears the played marks of the whole list; without a request
  // they stay as they are. Empty entries in the list are skipped.
  if (vcd.requestedIndex >= 0) {
    for (WORD i = 0; i < list->nTracks; ++i) {
      if (list->lpTracks[i] != nullptr) VideoTrack(list->lpTracks[i])->bPlayed = 0;
    }
  }
  vcd.currentIndex = -1;
  vcd.failureSeen = 0;
  // Cleared before the message is sent, since ChangeTrack runs inside it and would hand an old
  // pause to MciPlay, which then would not start the track.
  record->bPaused = 0;
  record->bStopped = 0;
  return SendChange(MCI_NOTIFY_SUCCESSFUL) != 0 ? QX_ERROR_FAILED : QX_OK;
}

WORD DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out) {
  qxvcd::Register();
  if (device == nullptr || device->bOpened == 0) return QX_ERROR_ILLEGALPARAM;
  VcdDriver& vcd = Vcd();
  QXVCDDEVICE* record = Record(device);
  switch (code) {
    case 1:
      return in == nullptr ? WORD{QX_ERROR_ILLEGALPARAM} : qxvcd::SupportQuery(*static_cast<const WORD*>(in));
    case 10:
      return qxvcd::Volume(record, in, out);
    case 12:
      return qxvcd::Sound(record, in, out);
    case 13: {
      const WORD type = vcd.currentTrack != nullptr ? VideoTrack(vcd.currentTrack)->nVideoType : 0;
      if (type == VEXA_ORV_VIDEOTYPE_AVI_FILE || type == 0) return QX_ERROR_NOTSUPPORTED;
      return in == nullptr ? QX_ERROR_ILLEGALPARAM : QX_ERROR_FAILED;
    }
    case 14: case 15: case 16: case 17:
      return qxvcd::Picture(code, in, out);
    case 18:
    case 19: {
      vcd.failureSeen = 0;
      qxvcd::StopPositionTimer();
      // The result is not passed on; a device that fails to open is announced to the client
      // through SendState.
      SendChange(code == 18 ? MCI_NOTIFY_SUCCESSFUL : 0x80);
      // The new track's number, counted from 1.
      if (out != nullptr) *static_cast<WORD*>(out) = static_cast<WORD>(vcd.currentIndex + 1);
      return QX_OK;
    }
    case 20:
      return qxvcd::StartFastSearch(record, in);
    case 21:
      return qxvcd::StopFastSearch(record);
    case 23:
      vcd.failureSeen = 0;
      record->bPaused = 0;
      // Remembered for DEVRESTORESTATUS, which leaves a stopped device stopped instead of playing
      // the saved list again.
      record->bStopped = 1;
      qxvcd::MciStop(record);
      return QX_OK;
    case 24:
      if (qxvcd::MciPause(record) != QX_OK) return QX_ERROR_FAILED;
      // Set only after the board has paused, so that the flag, which later seeks and track changes
      // obey, matches the board.
      record->bPaused = 1;
      return QX_OK;
    case 25:
      if (qxvcd::MciResume(record) != QX_OK) return QX_ERROR_FAILED;
      record->bPaused = 0;
      return QX_OK;
    case 29:
      return OwnAudioPort(out);
    case 50:
      if (in == nullptr) {
        VcdTrace("DEVESCAPE", "There is no step width specified.");
        return QX_ERROR_FAILED;
      }
      if (out != nullptr) *static_cast<WORD*>(out) = 0;
      // Kept for escape 52, which steps by this width each time it is called.
      vcd.stepWidth = *static_cast<const WORD*>(in);
      return QX_OK;
    case 51:
      vcd.singleStep = true;
      return QX_OK;
    case 52:
      qxvcd::MciStep(record, vcd.stepWidth);
      return QX_OK;
    case 53:
      // Cleared before play resumes, so that the end of the track leads to the next one again.
      vcd.singleStep = false;
      qxvcd::MciStopStepping(record);
      return QX_OK;
    case 100:
      return QX_ERROR_NOTSUPPORTED;
    default: {
      char text[48];
      std::snprintf(text, sizeof text, "UNKNOWN ESCAPE (%d)", code);
      VcdTrace("DEVESCAPE", text);
      return QX_ERROR_NOTSUPPORTED;
    }
  }
}

WORD DEVSETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect) {
  qxvcd::Register();
  if (device == nullptr || device->bOpened == 0 || rect == nullptr) return QX_ERROR_ILLEGALPARAM;
  qxvcd::PlaceVideoWindow(*rect);
  return QX_OK;
}

WORD DEVQUERYVIDEOPARMS(QXDEVICE* device, QXVIDEOPARMS* parms) {
  qxvcd::Register();
  if (device == nullptr || device->bOpened == 0 || parms == nullptr) return QX_ERROR_FAILED;
  parms->nSize = sizeof(QXVIDEOPARMS);
  parms->wFlags = 1;
  // 0 for an AVI file, 1 for the other types and also while no type is open.
  parms->wValue = Vcd().currentVideoType == VEXA_ORV_VIDEOTYPE_AVI_FILE ? 0 : 1;
  return QX_OK;
}
