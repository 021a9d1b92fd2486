// The viewer program and the switch between it and the bitmap window: starting or finding the
// viewer, the protocol's commands in their two forms, show, the video rectangle.
#include <cstdio>

#include "devmgr/drvcheck/drvcheck.h"
#include "drivers/cd/qxpcd/qxpcd.h"
#include "platform/dos/cdrom.h"
#include "platform/dos/dos.h"
#include "platform/kernel/atom.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/task.h"
#include "platform/user/user.h"

namespace qxpcd {

namespace {

// How long open waits for the started viewer's window, in session time.
constexpr DWORD kViewerWaitMs = 10000;

// Chooses the form of the viewer's commands: above kWindows310 their text travels as a global
// atom, otherwise lParam is a pointer to the data. StartViewer uses the same test to pick the
// window title and program, so the viewer it finds and the form it is sent agree.
bool AtomForms() { return TheState().windowsVersion > kWindows310; }

// Sends a command whose lParam is a global atom of `text`, added just before and deleted after.
void SendAtom(HWND window, WPARAM command, const char* text) {
  const ATOM atom = GlobalAddAtom(text);
  if (atom == 0) return;
  // SendMessage returns after the viewer has handled the command, so the atom still exists while
  // its text is read; a posted message could arrive after the delete.
  SendMessage(window, WM_COMMAND, command, atom);
  GlobalDeleteAtom(atom);
}

// The CD drive from the CD-ROM extensions, when there is exactly one.
void FindCdDrive() {
  State& state = TheState();
  if (state.cdDrive[0] != '\0') return;
  WORD drives = 0, first = 0;
  if (!AskCdRomExtensions(drives, first) || drives == 0) {
    Trace("WARNING: No CD drives found");
    return;
  }
  // With several drives none is chosen and cdDrive stays empty.
  if (drives > 1) {
    Trace("WARNING: More then 1 CD drive exists!");
    return;
  }
  state.cdDrive[0] = static_cast<char>('A' + first);
  state.cdDrive[1] = ':';
}

// Hides one window and shows the other on the kept rectangle.
void Switch(HWND hide, bool hideIsViewer, HWND show, bool showIsViewer) {
  // Works on a copy, so the zeroed bShow and the cleared order handle do not reach the kept
  // rectangle.
  QXVIDEORECT rect = TheState().rect;
  const WORD bShow = rect.bShow;
  rect.bShow = 0;
  rect.hPlacementOrder = HWND();
  const auto send = [](HWND window, bool viewer, const QXVIDEORECT& r) {
    if (!window) return;
    if (viewer) {
      SendRectToViewer(r);
    } else {
      SendMessage(window, WM_COMMAND, PCD_CMD_PLACE, reinterpret_cast<LPARAM>(&r));
    }
  };
  // Hiding goes first, with bShow 0. The other window then gets the kept bShow, so if that is 0 it
  // stays hidden as well.
  send(hide, hideIsViewer, rect);
  rect.bShow = bShow;
  send(show, showIsViewer, rect);
}

}  // namespace

// Answers false when the interrupt reports an error through the carry flag, leaving both outputs
// unwritten. A true answer can still come with 0 drives, which is why callers test the count too.
bool AskCdRomExtensions(WORD& drives, WORD& first) {
  REGS regs{};
  regs.x.ax = orv::dos::kCdInstallationCheck;
  // The drive count comes back in BX, so it starts at 0 and stays 0 when no CD-ROM extensions
  // answer the interrupt.
  regs.x.bx = 0;
  int86(0x2F, &regs, &regs);
  if (regs.x.cflag != 0) return false;
  drives = regs.x.bx;
  first = regs.x.cx;
  return true;
}

void StartViewer() {
  State& state = TheState();
  const bool later = AtomForms();
  const char* title = later ? "Orvanta-PhotoCD-32" : "Orvanta-PhotoCD-16";
  // A viewer that is already running is used again; a new one is started only when no window has
  // this title.
  state.viewer = FindWindow(nullptr, title);
  if (!state.viewer) {
    const HINSTANCE started = WinExec(later ? "qxpcd32.exe" : "qxpcd16.EXE", SW_SHOWNOACTIVATE);
    // WinExec answers values below 32 for errors, not instance handles, so there is nothing to
    // wait for.
    if (started.value() < 32) {
      Trace(later ? "Could not load the QXPCD32.EXE" : "Could not load the QXPCD16.EXE");
    } else {
      // The viewer is another task: waiting messages are dispatched while it starts. The wait
      // ends when the window exists, when the viewer has ended, or after the time allowed.
      const DWORD begin = GetTickCount();
      while (!(state.viewer = FindWindow(nullptr, title))) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 it is 0x200, or 512 ms.
        if (GetModuleUsage(started) == 0 || GetTickCount() - begin >= kViewerWaitMs) break;
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
      }
    }
    if (!state.viewer) Trace("Could not create Photo CD window.");
  }
  // Only the later viewer is told of these options, and only of those switched on; a zero setting
  // sends nothing.
  if (state.viewer && later) {
    if (state.scaling != 0) SendMessage(state.viewer, WM_COMMAND, PCD_CMD_SCALING, 0);
    if (state.cropping != 0) SendMessage(state.viewer, WM_COMMAND, PCD_CMD_CROPPING, 0);
  }
  FindCdDrive();
}

void SendRectToViewer(const QXVIDEORECT& rect) {
  State& state = TheState();
  if (!state.viewer) return;
  if (!AtomForms()) {
    SendMessage(state.viewer, WM_COMMAND, PCD_CMD_PLACE, reinterpret_cast<LPARAM>(&rect));
    return;
  }
  char text[96];
  // The order is x1 x2 y1 y2, not corner by corner, then bShow and the two handles in decimal.
  // Seven numbers of at most 11 characters, six spaces and the terminator make 84 bytes, which fit
  // the buffer.
  std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d", rect.x1, rect.x2, rect.y1, rect.y2, rect.bShow,
                rect.hParentWindow.value(), rect.hPlacementOrder.value());
  SendAtom(state.viewer, PCD_CMD_PLACE, text);
}

void SendNameToViewer(const char* name) {
  State& state = TheState();
  if (!state.viewer) return;
  if (AtomForms()) {
    SendAtom(state.viewer, PCD_CMD_SHOW, name);
  } else {
    SendMessage(state.viewer, WM_COMMAND, PCD_CMD_SHOW, reinterpret_cast<LPARAM>(name));
  }
}

WORD WINAPI DEVSHOWHIDE(WORD bitmap) {
  State& state = TheState();
  // The parent window shows whether a rectangle has been given: DEVSETVIDEORECT stores it, and
  // without it there is nowhere to place either window.
  if (!state.rect.hParentWindow) {
    Trace("Error: Invalid rect or device not open");
    return QX_ERROR_ILLEGALPARAM;
  }
  if (bitmap != 0) {
    Switch(state.viewer, true, state.bitmapWindow, false);
  } else {
    Switch(state.bitmapWindow, false, state.viewer, true);
  }
  return QX_OK;
}

// Sets bitmapMode by the track's type, switches the windows and then sends the file name to the
// one now in use. The mode is kept because DEVSETVIDEORECT later uses it to choose the window it
// moves.
WORD WINAPI DEVSHOW(QXDEVICE* device, QXTRACK* track) {
  if (!Check_DeviceOpen(device) || !Check_ParameterNotNull(track)) return QX_ERROR_ILLEGALPARAM;
  State& state = TheState();
  const auto* video = reinterpret_cast<const QXVIDEOTRACK*>(track);
  if (video->nVideoType == VEXA_ORV_VIDEOTYPE_BMP_FILE) {
    state.bitmapMode = true;
    // The result is not used: without a rectangle the switch does nothing, yet the file name is
    // still sent.
    DEVSHOWHIDE(1);
    lstrcpyn(state.currentFile, video->szFileName, sizeof state.currentFile);
    if (state.bitmapWindow) {
      SendMessage(state.bitmapWindow, WM_COMMAND, PCD_CMD_SHOW, reinterpret_cast<LPARAM>(state.currentFile));
    }
    return QX_OK;
  }
  state.bitmapMode = false;
  DEVSHOWHIDE(0);
  // Kept before the viewer is checked, so currentFile holds the new name even when the call fails.
  lstrcpyn(state.currentFile, video->szFileName, sizeof state.currentFile);
  if (!state.viewer) {
    Trace("ERROR: No valid window handle to display the photo");
    return QX_ERROR_FAILED;
  }
  SendNameToViewer(state.currentFile);
  return QX_OK;
}

WORD WINAPI DEVSETVIDEORECT(QXDEVICE* device, QXVIDEORECT* rect) {
  if (!Check_DeviceOpen(device) || !Check_ParameterNotNull(rect)) return QX_ERROR_ILLEGALPARAM;
  State& state = TheState();
  // Stored before a window is looked for, so a later DEVSHOWHIDE can use the rectangle even if
  // this call answers QX_ERROR_FAILED. The caller's hPlacementOrder is not kept; it goes out only
  // with the message sent here.
  state.rect.x1 = rect->x1;
  state.rect.x2 = rect->x2;
  state.rect.y1 = rect->y1;
  state.rect.y2 = rect->y2;
  state.rect.bShow = rect->bShow;
  state.rect.hParentWindow = rect->hParentWindow;
  if (state.bitmapMode && state.bitmapWindow) {
    SendMessage(state.bitmapWindow, WM_COMMAND, PCD_CMD_PLACE, reinterpret_cast<LPARAM>(rect));
    return QX_OK;
  }
  if (!state.viewer || state.bitmapMode) return QX_ERROR_FAILED;
  SendRectToViewer(*rect);
  return QX_OK;
}

}  // namespace qxpcd
