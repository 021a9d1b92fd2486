// What the page window asks of its drawing: the fonts, a page (whole or row 0 only), the
// centring offsets and the link highlight. The recording painter keeps a log of what it was asked
// until the renderer draws the pages.
#pragma once

#include <vector>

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

// The metrics the engine's mouse and highlight logic use; 0 until a drawing set them.
struct TtMetrics {
  int charWidth = 0;
  int rowHeight = 0;
  int left = 0;
  int top = 0;
};

class TtPainter {
public:
  virtual ~TtPainter() = default;
  virtual bool InstallFonts(HINSTANCE instance, HWND window) = 0;
  virtual void RemoveFonts() = 0;
  // Draws `page` (960 bytes) with the 8 header characters; kDrawnPlain, kDrawnWithFlash or
  // kDrawFontFailed. Mode kDrawCentre only computes the offsets.
  virtual WORD DisplayPage(HWND window, const BYTE* page, const char* header, WORD attributes, WORD mode) = 0;
  // The idle picture, while no page has been received.
  virtual void DrawLogo(HWND window) = 0;
  virtual void Highlight(HWND window, const RECT& cells, bool on) = 0;
  virtual const TtMetrics& Metrics() const = 0;
};

// One request the recording painter received.
struct TtPaintRecord {
  enum Kind : WORD { Page = 1, RowZero = 2, Logo = 3, HighlightOn = 4, HighlightOff = 5, Centre = 6 };
  WORD kind;
  WORD attributes;
  char header[8];
  BYTE row0[40];  // rows 0 and 1 of the page drawn
  BYTE row1[40];
  RECT cells;     // the highlighted cells (column and row units)
};

class RecordingPainter : public TtPainter {
public:
  bool InstallFonts(HINSTANCE, HWND) override { return true; }
  void RemoveFonts() override {}
  WORD DisplayPage(HWND window, const BYTE* page, const char* header, WORD attributes, WORD mode) override;
  void DrawLogo(HWND window) override;
  void Highlight(HWND window, const RECT& cells, bool on) override;
  const TtMetrics& Metrics() const override { return metrics_; }

  std::vector<TtPaintRecord> log;

private:
  void Keep(const TtPaintRecord& record);

  TtMetrics metrics_;
};

}  // namespace qxvtext

// Takes the recording painter's log: copies up to `max` records, oldest first (none with a null
// `records`), answers how many and empties the log.
using TTPAINTLOGPROC = int (*)(qxvtext::TtPaintRecord* records, int max);
