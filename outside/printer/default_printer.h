// The session's default printer: an A4 page at 150 dots per inch (1240 by 1754 pixels). Each page
// printed is written as a PNG file into C:\SPOOL; every document is logged. It can be told to fail.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/printer_spooler.h"

namespace orv::outside {

struct PrintedDocument {
  std::string name;
  std::vector<std::string> pages;  // the DOS paths of the page files
  bool ended = false;
  bool aborted = false;
};

class ORV_API DefaultPrinter : public gdi::PrinterSpooler {
public:
  static constexpr char kDevice[] = "Vexa Page Printer,VEXAPAGE,LPT1:";

  // Names it in WIN.INI ([windows] device=) and becomes the session's printer; the log starts
  // empty. Remove takes it away again.
  void Install();
  void Remove();
  // While failing, every document and page is refused.
  void SetFailing(bool failing) { failing_ = failing; }
  const std::vector<PrintedDocument>& Log() const { return log_; }

  bool StartDoc(const std::string& name) override;
  bool Page(const gfx::Surface& page) override;
  bool EndDoc() override;
  void AbortDoc() override;

private:
  std::vector<PrintedDocument> log_;
  bool failing_ = false;
  bool open_ = false;
};

ORV_API DefaultPrinter& TheDefaultPrinter();

}  // namespace orv::outside
