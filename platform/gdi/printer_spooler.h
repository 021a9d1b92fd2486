// Where a printer DC's pages go: the session's default printer installs its spooler here, and the
// common print dialog asks for a DC on it.
#pragma once

#include <string>

#include "platform/gdi/engine/surface.h"
#include "platform/kernel/wintypes.h"

namespace orv::gdi {

// A page in device pixels, and the resolution it is printed at.
struct PrinterPage {
  int width = 1240;
  int height = 1754;
  int dpi = 150;
};

class PrinterSpooler {
public:
  virtual ~PrinterSpooler() = default;
  // Each answers false when the printer fails.
  virtual bool StartDoc(const std::string& name) = 0;
  virtual bool Page(const gfx::Surface& page) = 0;
  virtual bool EndDoc() = 0;
  virtual void AbortDoc() = 0;
};

// None: no printer.
ORV_API void SetPrinterSpooler(PrinterSpooler* spooler, const PrinterPage& format = {});
// A DC on a white page of the spooler's size; none without a spooler.
ORV_API HDC CreatePrinterDC();

}  // namespace orv::gdi
