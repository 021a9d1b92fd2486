// The page on screen handed on: as text or bitmap on the clipboard, printed, or appended as text
// to TELETEXT.TXT in the recording directory. Each answers whether it put the page out.
#include <cstring>
#include <string>

#include "config/orvcfg.h"
#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "drivers/vtext/qxvtext/text/page_to_text.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/global.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

namespace qxvtext {
namespace {

constexpr char kRecordingPath[] = "\\users\\default\\orv\\recording\\path";
constexpr char kTextFile[] = "\\TELETEXT.TXT";

std::string TextFilePath() {
  // The read may fill at most 100 of the 101 zeroed bytes, so the last one stays a terminator.
  char directory[101] = {};
  if (CONFIGREADITEM(kRecordingPath, CONFIG_STRING, directory, sizeof directory - 1) != CONFIG_OK ||
      directory[0] == '\0') {
    std::strcpy(directory, "C:");
  }
  std::string path(directory, strnlen(directory, sizeof directory - 1));
  // kTextFile brings its own backslash. A setting of "D:\REC\" and one of "D:\REC" both end up as
  // "D:\REC\TELETEXT.TXT".
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path + kTextFile;
}

}  // namespace

bool TT_TextToClipboard() {
  VtState& vt = State();
  Trace("TT_TextToClipboard");
  // The clipboard takes memory handles that were allocated as moveable, hence the handle with lock
  // and unlock instead of a plain buffer.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPageTextBuffer);
  if (!block) return false;
  char* text = static_cast<char*>(GlobalLock(block));
  if (text == nullptr) {
    GlobalFree(block);
    return false;
  }
  TT_PageToText(vt.displayed, true, text);
  GlobalUnlock(block);
  if (!OpenClipboard(vt.window)) {
    GlobalFree(block);
    return false;
  }
  // Emptying also makes the page window the clipboard's owner, and has to come before
  // SetClipboardData.
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_OEMTEXT, block) != nullptr;
  CloseClipboard();
  // Once SetClipboardData succeeds the block belongs to the system and must not be freed here. On
  // failure it is still ours.
  if (!taken) GlobalFree(block);
  return taken;
}

// Renders the page afresh into a memory DC instead of copying the screen, so windows lying over
// the page don't show up in the picture. The cell size comes from the painter's metrics; while
// these are zero there is no size to build a bitmap from and the call fails.
bool TT_BitmapToClipboard() {
  VtState& vt = State();
  Trace("TT_BitmapToClipboard");
  const TtMetrics metrics = Painter().Metrics();
  if (metrics.charWidth == 0 || metrics.rowHeight == 0) return false;
  const HDC screen = GetDC(vt.window);
  const HDC memory = CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap of one
  // pixel, and a bitmap compatible with that would lose the colours.
  const HBITMAP bitmap =
      CreateCompatibleBitmap(screen, (kPageColumns + 1) * metrics.charWidth, (kPageRows + 1) * metrics.rowHeight);
  ReleaseDC(vt.window, screen);
  if (!memory || !bitmap) {
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return false;
  }
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const WORD drawn =
      Painter().DisplayPage(vt.window, memory, vt.displayed, vt.header, vt.attributes, kDrawNoOffsets, vt.colour);
  // The bitmap leaves the DC before the clipboard takes it.
  SelectObject(memory, old);
  DeleteDC(memory);
  bool taken = false;
  // The clipboard is opened after the drawing has succeeded, so a font failure leaves its earlier
  // contents in place.
  if (drawn != kDrawFontFailed && OpenClipboard(vt.window)) {
    EmptyClipboard();
    taken = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
  }
  // As with the text block, a bitmap the clipboard accepted is the system's; in all other cases it
  // is deleted here.
  if (!taken) DeleteObject(bitmap);
  return taken;
}

bool TT_BitmapToPrinter() {
  VtState& vt = State();
  Trace("TT_BitmapToPrinter");
  PRINTDLG dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = vt.window;
  // PD_RETURNDEFAULT gives the default printer's DC without showing a dialog. It requires hDevMode
  // and hDevNames to be null on entry, which the zeroed structure provides.
  dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC | PD_NOPAGENUMS;
  if (!PrintDlg(&dialog) || !dialog.hDC) return false;
  DOCINFO document{};
  document.cbSize = sizeof document;
  document.lpszDocName = "TELETEXT PAGE PRINT JOB";
  bool printed = false;
  if (StartDoc(dialog.hDC, &document) > 0) {
    if (StartPage(dialog.hDC) > 0) {
      // On paper: black on white, from the page's corner.
      const WORD drawn = Painter().DisplayPage(vt.window, dialog.hDC, vt.displayed, vt.header, 0,
                                               kDrawPrint | kDrawNoOffsets, vt.colour);
      printed = drawn != kDrawFontFailed && EndPage(dialog.hDC) > 0;
    }
    // EndDoc releases the job to the printer, while AbortDoc drops it, so a page that failed to
    // draw or to end is not left as a half-finished job.
    if (printed) {
      printed = EndDoc(dialog.hDC) > 0;
    } else {
      AbortDoc(dialog.hDC);
    }
  }
  // The DC and both memory handles returned by PrintDlg belong to the caller.
  DeleteDC(dialog.hDC);
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  return printed;
}

bool TT_TextToFile() {
  VtState& vt = State();
  Trace("TT_TextToFile");
  char text[kPageTextBuffer];
  TT_PageToText(vt.displayed, false, text);
  const std::string path = TextFilePath();
  // Opening comes first because _lcreat cuts an existing file to zero length, which would lose the
  // pages appended earlier.
  HFILE file = _lopen(path.c_str(), OF_READWRITE);
  if (file == HFILE_ERROR) file = _lcreat(path.c_str(), 0);
  if (file == HFILE_ERROR) {
    Trace("TT_TextToFile: cannot open %s", path.c_str());
    return false;
  }
  // Origin 2 is the end of the file, so the result is both the place to append at and the old
  // length needed to undo a failed write.
  const LONG end = _llseek(file, 0, 2);
  bool written = end >= 0 && _lwrite(file, text, kPageTextBytes) == static_cast<UINT>(kPageTextBytes);
  if (!written) {
    // No half record stays behind: the file goes back to its old length.
    Trace("TT_TextToFile: write to %s failed", path.c_str());
    // Writing zero bytes with _lwrite sets the file's end at the current position. If the file had
    // 3000 bytes and 200 more got in before the failure, seeking to 3000 and writing nothing cuts
    // those 200 off. When the seek doesn't land on the old end, nothing is cut.
    if (end >= 0 && _llseek(file, end, 0) == end) _lwrite(file, text, 0);
  }
  _lclose(file);
  return written;
}

}  // namespace qxvtext
