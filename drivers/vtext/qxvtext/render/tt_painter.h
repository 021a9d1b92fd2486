// The page window's drawing: the fonts, a page (whole or row 0 only) in its four modes, the
// centring offsets, the link highlight, the idle picture and the area around the page. Each
// drawing request is also kept in a short log that tests read through TT_PAINTLOG.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

namespace qxvtext {

// Drawing modes.
inline constexpr WORD kDrawRowZero = 0x1000;
inline constexpr WORD kDrawCentre = 0x2000;
inline constexpr WORD kDrawPrint = 0x4000;
inline constexpr WORD kDrawNoOffsets = 0x8000;
// TT_DisplayPage's answers.
inline constexpr WORD kDrawnPlain = 0;
inline constexpr WORD kDrawnWithFlash = 1;
inline constexpr WORD kDrawFontFailed = 100;

// Display attribute bits.
inline constexpr WORD kAttrOutsideColour = 0x0002;
inline constexpr WORD kAttrKeyBackground = 0x0008;
inline constexpr WORD kAttrConceal = 0x1000;
inline constexpr WORD kAttrSteadyFlash = 0x4000;

inline constexpr int kPageRows = 24;
inline constexpr int kPageColumns = 40;

// The metrics the engine's mouse and highlight logic use; 0 until a drawing set them.
struct TtMetrics {
  int charWidth = 0;
  int rowHeight = 0;
  int left = 0;
  int top = 0;
};

// One drawing request, as the log keeps it.
struct TtPaintRecord {
  enum Kind : WORD { Page = 1, RowZero = 2, Logo = 3, HighlightOn = 4, HighlightOff = 5, Centre = 6 };
  WORD kind;
  WORD attributes;
  char header[8];
  BYTE row0[40];  // rows 0 and 1 of the page drawn
  BYTE row1[40];
  RECT cells;     // the highlighted cells (column and row units)
};

// The driver's trace lines.
using TtTraceProc = void (*)(const char* format, ...);

class TtPainter {
public:
  explicit TtPainter(TtTraceProc trace = nullptr) : trace_(trace) {}

  // TT_InitFont: the font resources of the two faces, made and added once; false when a face
  // cannot be added. RemoveFonts takes them away again.
  bool InstallFonts(HINSTANCE instance, HWND window);
  void RemoveFonts();
  // TT_DisplayPage: draws `page` (960 bytes) with the 8 header characters into `dc`;
  // kDrawnPlain, kDrawnWithFlash or kDrawFontFailed. Mode kDrawCentre only computes the offsets.
  // `windowColour` is the base background under attribute bit 3.
  WORD DisplayPage(HWND window, HDC dc, const BYTE* page, const char* header, WORD attributes, WORD mode,
                   COLORREF windowColour);
  // TT_DrawLogo: the idle picture, while no page has been received.
  void DrawLogo(HWND window, HDC dc, HINSTANCE instance, const char* bitmapName);
  // TT_WindowColor: the four areas around the page (the whole client area without a page).
  void WindowColor(HWND window, HDC dc, COLORREF colour, bool withPage);
  // Inverts `cells` (column and row units), limited to the rows `rowsDrawn` from the top.
  void Highlight(HWND window, HDC dc, const RECT& cells, bool on, int rowsDrawn = kPageRows);
  const TtMetrics& Metrics() const { return metrics_; }
  void TraceFace(const LOGFONT& logfont) const;

  // TT_PAINTLOG's records, oldest first.
  std::vector<TtPaintRecord> log;

private:
  void Keep(const TtPaintRecord& record);
  template <typename... Args>
  void Trace(const char* format, Args... args) const {
    if (trace_ != nullptr) trace_(format, args...);
  }

  TtTraceProc trace_;
  TtMetrics metrics_;
  bool fontsAdded_ = false;
};

// The font enumeration callback: traces each face through the TtPainter* in `data` and takes the
// first TrueType face of weight 400, not italic (0 stops the enumeration).
int CALLBACK TT_ENUMFONTSPROC(const LOGFONT* logfont, const TEXTMETRIC* metrics, int type, LPARAM data);

// The face names the drawing asks for.
inline constexpr char kTextFace[] = "VexaCurrier";
inline constexpr char kMosaicFace[] = "VexaCurrierLineDraw";

}  // namespace qxvtext

// Takes the painter's log: copies up to `max` records, oldest first (none with a null `records`),
// answers how many and empties the log.
using TTPAINTLOGPROC = int (*)(qxvtext::TtPaintRecord* records, int max);
