// Printing: the printer DC, a page-sized surface whose pages go to the session's spooler, and the
// document calls StartDoc, StartPage, EndPage, EndDoc and AbortDoc.
#include <map>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/printer_spooler.h"
#include "platform/gdi/printing.h"
#include "platform/kernel/session.h"

namespace orv::gdi {
namespace {

// Keeps the spooler, the page format and an entry for each live printer DC in one shared State.
// CreatePrinterDC selects a page-sized bitmap into a memory DC, so ordinary drawing calls draw the
// page, and EndPage passes that bitmap's surface to the spooler. The calls go StartDoc, then
// StartPage and EndPage for each page, then EndDoc or AbortDoc, which also close a page left open.
// inDocument and inPage hold them to that order, and a call out of turn gets SP_ERROR.
struct PrinterDC {
  HBITMAP page;
  HGDIOBJ old;
  bool inDocument = false;
  bool inPage = false;
};

struct Printing {
  PrinterSpooler* spooler = nullptr;
  PrinterPage format;
  std::map<HDC, PrinterDC> dcs;
};

Printing& State() {
  static Printing printing;
  return printing;
}

PrinterDC* Find(HDC dc) {
  auto found = State().dcs.find(dc);
  return found == State().dcs.end() ? nullptr : &found->second;
}

void ClearPage(HDC dc) {
  PatBlt(dc, 0, 0, State().format.width, State().format.height, WHITENESS);
}

}  // namespace

void SetPrinterSpooler(PrinterSpooler* spooler, const PrinterPage& format) {
  State().spooler = spooler;
  State().format = format;
}

HDC CreatePrinterDC() {
  Printing& printing = State();
  if (printing.spooler == nullptr) return nullptr;
  const HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  const HBITMAP page = CreateBitmap(printing.format.width, printing.format.height, 1, 32, nullptr);
  if (!page) {
    DeleteDC(dc);
    return nullptr;
  }
  // The bitmap that was selected before is kept for ForgetPrinterDC to put back. Clearing comes
  // after this, since PatBlt paints whatever bitmap the DC holds.
  printing.dcs[dc] = PrinterDC{page, SelectObject(dc, page)};
  ClearPage(dc);
  return dc;
}

std::optional<int> PrinterCaps(HDC dc, int index) {
  if (Find(dc) == nullptr) return std::nullopt;
  const PrinterPage& format = State().format;
  switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES: return format.width;
    case VERTRES: return format.height;
    // Millimetres in whole numbers, at 25.4 to the inch: the default 1240 pixels at 150 dpi give
    // 314960 / 1500 = 209, with the fraction dropped.
    case HORZSIZE: return format.width * 254 / (format.dpi * 10);
    case VERTSIZE: return format.height * 254 / (format.dpi * 10);
    case LOGPIXELSX:
    case LOGPIXELSY: return format.dpi;
    default: return std::nullopt;
  }
}

void ForgetPrinterDC(HDC dc) {
  auto found = State().dcs.find(dc);
  if (found == State().dcs.end()) return;
  if (found->second.inDocument && State().spooler != nullptr) State().spooler->AbortDoc();
  // A bitmap has to be out of the DC before DeleteObject, so the old one goes back in first.
  SelectObject(dc, found->second.old);
  DeleteObject(found->second.page);
  State().dcs.erase(found);
}

}  // namespace orv::gdi

using namespace orv::gdi;

int WINAPI StartDoc(HDC dc, const DOCINFO* info) {
  PrinterDC* printer = Find(dc);
  if (printer == nullptr || printer->inDocument || State().spooler == nullptr) return SP_ERROR;
  const std::string name = info != nullptr && info->lpszDocName != nullptr ? info->lpszDocName : "";
  // The document opens, and a job number is used up, only once the spooler has accepted it.
  if (!State().spooler->StartDoc(name)) return SP_ERROR;
  printer->inDocument = true;
  static int job = 0;
  return ++job;
}

int WINAPI StartPage(HDC dc) {
  PrinterDC* printer = Find(dc);
  if (printer == nullptr || !printer->inDocument || printer->inPage) return SP_ERROR;
  ClearPage(dc);
  printer->inPage = true;
  return 1;
}

int WINAPI EndPage(HDC dc) {
  PrinterDC* printer = Find(dc);
  if (printer == nullptr || !printer->inPage) return SP_ERROR;
  // Cleared before the spooler is asked, so a page that fails is closed too and StartPage can
  // follow.
  printer->inPage = false;
  const Bitmap* page = FindObject<Bitmap>(printer->page);
  if (page == nullptr || !State().spooler->Page(page->surface)) return SP_ERROR;
  return 1;
}

int WINAPI EndDoc(HDC dc) {
  PrinterDC* printer = Find(dc);
  if (printer == nullptr || !printer->inDocument) return SP_ERROR;
  printer->inDocument = false;
  printer->inPage = false;
  return State().spooler->EndDoc() ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC dc) {
  PrinterDC* printer = Find(dc);
  if (printer == nullptr || !printer->inDocument) return SP_ERROR;
  printer->inDocument = false;
  printer->inPage = false;
  State().spooler->AbortDoc();
  return 1;
}
