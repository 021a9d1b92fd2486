// QXVTEXT's library-wide state and the calls between its parts: the entries, the page engine and
// the page window. One set of state serves the library; at most two opens share it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "devmgr/qxdrv.h"
#include "drivers/vtext/qxvtext/text/page_text.h"
#include "drivers/vtext/qxvtext/render/tt_painter.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

namespace qxvtext {

inline constexpr WORD kFunctionCount = 10;
inline constexpr WORD kPageBytes = 960;
inline constexpr int kMaxSubPages = 99;
inline constexpr UINT kMessageTimer = 42;


struct SubPage {
  WORD code = 0;  // decimal
  std::array<BYTE, kPageBytes> buffer{};
};

// One open: its device record and notify procedure.
struct Opening {
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
};

struct VtState {
  HINSTANCE instance;
  WORD openCount = 0;
  std::array<Opening, 2> opens{};
  bool hardwareReady = false;
  bool noTeletext = false;
  QXNOTIFYPROC notify = nullptr;
  QXVTEVENT event{};
  char noTeletextText[129] = {};
  DWORD keyColor = 0;

  HWND window;
  HWND parent;
  bool classRegistered = false;
  WORD currentPage = kFirstPage;
  WORD pageInWindow = 0;
  WORD attributes = 0;
  DWORD colour = 0;

  // The page engine.
  std::unique_ptr<std::array<BYTE, kPageBytes>> pageBuffer;  // the window's own
  BYTE* displayed = nullptr;
  std::vector<std::unique_ptr<SubPage>> store;
  WORD storedPage = 0;
  int chosen = -1;
  char header[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::array<Link, kMaxLinks + 1> links{};
  int linkCount = 0;
  int highlighted = -1;
  bool highlightShown = false;
  int highlightIndex = -1;  // the link the shown highlight covers
  bool hasFlash = false;
  bool capturing = false;
  char stationName[21] = {};

  // The short message.
  HWND messageBox;
  WNDPROC buttonProc = nullptr;

};

VtState& State();
TtPainter& Painter();

// "[qxvtext.dll] " traces while \hardware\devices\common\talk is nonzero.
void Trace(const char* format, ...);
void SendEvent(WORD type);

// Chip interface (vt_hardware.cpp).
enum class HwResult { Ready, NoTeletext, Failed };
HwResult TT_InitHW();
HwResult TT_ResetHW();
// Opens the chip interface when it is not ready and sets the flags; false when it failed.
bool EnsureHardware();

// Page numbers: decimal inside, chip form towards the chip interface.
WORD ToChip(WORD page);
WORD FromChip(WORD chip);

// The page engine (page_engine.cpp, page_links.cpp, page_cache.cpp).
bool TT_AddWatch(HWND window, WORD type, WORD page);
bool TT_DelWatch(HWND window, WORD type, WORD page);
void AddWindowWatches(HWND window);
void DeleteWindowWatches(HWND window);
bool Searching();
WORD SelectPage(WORD page);
WORD SelectPrevious();
WORD SelectNext();
WORD SelectHome();
void TT_CancelSearch();
void TT_ShowTyped(WORD page);
void SubPageStep(int step);
void OnPageNotify(WPARAM type, LPARAM lParam);
BYTE* TT_SaveSubPage(WORD page);
void FreeStore();
int TT_GetPageNumbers();
void LinkStep(int step);
void SelectHighlighted();
void ShowHighlight(int index);
void RemoveHighlight();
// A drawing covered the highlight's cells in the first `rowsDrawn` rows: it is inverted again there.
void RepaintHighlight(HDC dc, int rowsDrawn);
void OnMouse(UINT message, int x, int y);
void TT_RequestAhead(WORD page, int count);
void TT_CachePages();
void TT_VPS();
// The chip's state after the reset: Ready, NoTeletext (the interface is closed again, so that
// the next reset opens it) or Failed.
HwResult TT_Reset();
// Draws the displayed buffer into `dc` (none: the window's), with the highlight as it stands.
void DrawDisplayed(WORD mode, HDC dc = nullptr);
void ClearHeaderSearch();

// The page window (page_window.cpp).
HWND TT_OpenWindow(HINSTANCE instance, const QXVIDEORECT* rect, HWND parent);
void TT_MoveWindow(HWND window, const QXVIDEORECT* rect);
void TT_CloseWindow(HWND window);
void TT_MessageBox(HWND window, const char* text, UINT seconds);
void DismissMessage();
void ShowNoTeletext();

// The page's outputs (page_output.cpp): the VT_RECORD flag of each, true when it was put out.
bool TT_TextToClipboard();
bool TT_BitmapToClipboard();
bool TT_BitmapToPrinter();
bool TT_TextToFile();

// Entries.
WORD VT_SETATTRIBUTES(DWORD flags, WORD word, DWORD colour);
WORD VT_SELECTPAGE(DWORD flags, WORD page, DWORD value);
WORD VT_RECORD(DWORD flags, WORD word, DWORD value);

}  // namespace qxvtext
