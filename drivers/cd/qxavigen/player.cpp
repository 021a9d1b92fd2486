// The player window: one MCI window at a time on a clip the user picks, played forwards or
// backwards, with its repeat, speed and zoom.
#include <cstring>

#include "drivers/cd/qxavigen/entries.h"

namespace {

constexpr char kPlayError[] = "AVI-Play Error";
constexpr char kMciError[] = "MCI Error";
// The major version is in the high byte and the minor in the low one: 265 is 0x0109. The
// comparison includes it, so 0x010A is the first version accepted.
constexpr WORD kOldestVersion = 265;  // 1.09

// Null means no player; the play and option entries then return without touching MCI.
HWND g_player;
char g_file[128];

void ShowMciError() {
  char text[128] = "";
  MCIWndGetError(g_player, text, sizeof text);
  MessageBox(g_player, text, kMciError, MB_OK);
}

void ClosePlayer() {
  if (g_player == nullptr) return;
  // As a child the window may already have gone with its parent, so the handle is tested first and
  // forgotten either way.
  if (IsWindow(g_player)) MCIWndDestroy(g_player);
  g_player = nullptr;
}

}  // namespace

LONG WINAPI DLL_AVI_READ_OPEN() {
  if (HIWORD(VideoForWindowsVersion()) <= kOldestVersion) {
    MessageBeep(0);
    MessageBox(MainWindow(), "Video for Windows version is too old", kPlayError, MB_OK);
    return 0;
  }
  AVIFileInit();
  return 1;
}

LONG WINAPI DLL_AVI_READ_CLOSE() {
  // The player goes before AVIFileExit, which balances the AVIFileInit of DLL_AVI_READ_OPEN.
  ClosePlayer();
  AVIFileExit();
  return 1;
}

LONG WINAPI DLL_AVI_READ_FILE(DWORD parent, DWORD instance) {
  ClosePlayer();
  g_player = MCIWndCreate(HWND(LOWORD(parent)), HINSTANCE(LOWORD(instance)),
                          WS_CHILD | WS_DLGFRAME | MCIWNDF_NOMENU | MCIWNDF_SHOWNAME | MCIWNDF_SHOWPOS |
                              MCIWNDF_NOTIFYMODE | MCIWNDF_NOTIFYSIZE | MCIWNDF_NOERRORDLG,
                          nullptr);
  // Without a window there is nothing to play in: the caller hears so.
  if (g_player == nullptr) return 0;
  // Positions and lengths are counted in frames from here on.
  MCIWndSetTimeFormat(g_player, "frames");

  // An empty name makes the dialog start without a preselected file.
  std::memset(g_file, 0, sizeof g_file);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = HWND(LOWORD(parent));
  ofn.hInstance = HINSTANCE(LOWORD(instance));
  ofn.lpstrFilter = "AVI Files\0*.avi\0\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = g_file;
  ofn.nMaxFile = sizeof g_file;
  ofn.lpstrTitle = "Open AVI";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // Cancelling still returns 1: the window exists, but has no clip and was not shown.
  if (!GetOpenFileNamePreview(&ofn)) return 1;
  if (MCIWndOpen(g_player, g_file) != 0) {
    ShowMciError();
    return 1;
  }
  ShowWindow(g_player, SW_SHOW);
  if (MCIWndHome(g_player) != 0) ShowMciError();
  return 1;
}

LONG WINAPI DLL_AVI_PLAY_FILE(DWORD flags) {
  if (g_player == nullptr) return 0;
  // Both directions begin with a rewind, and a failing step skips the ones after it.
  LONG error = MCIWndHome(g_player);
  if (error == 0 && (flags & 1) != 0) error = MCIWndPlay(g_player);
  if (error == 0 && (flags & 2) != 0) error = MCIWndPlayReverse(g_player);
  if (error != 0) {
    ShowMciError();
    return 0;
  }
  return 1;
}

LONG WINAPI DLL_AVI_PLAY_OPTIONS(DWORD request, DWORD option, DWORD value) {
  // 0x8001 >> 14 is 2, a set; 0x4000 gives 1, a get; 0xC000 gives 3, which is neither and returns
  // 1.
  const DWORD kind = (request >> 14) & 3;
  if (g_player == nullptr) return 1;
  if (kind == AVIGEN_OPTION_SET) {
    switch (option) {
      // The new repeat state is bit 0 of the request; value is ignored here.
      case AVIGEN_OPTION_REPEAT: MCIWndSetRepeat(g_player, (request & 1) != 0); return 1;
      // Speed passes on MCI's own result, so 0 means success here, unlike the 1 of the other
      // options.
      case AVIGEN_OPTION_SPEED: return MCIWndSetSpeed(g_player, value);
      case AVIGEN_OPTION_ZOOM: MCIWndSetZoom(g_player, value); return 1;
      default: return 1;
    }
  }
  if (kind == AVIGEN_OPTION_GET && option == AVIGEN_OPTION_REPEAT) return MCIWndGetRepeat(g_player);
  return 1;
}
