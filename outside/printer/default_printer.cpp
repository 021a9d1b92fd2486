// The default printer's spooler.
#include "outside/printer/default_printer.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"

namespace orv::outside {

DefaultPrinter& TheDefaultPrinter() {
  static DefaultPrinter printer;
  return printer;
}

void DefaultPrinter::Install() {
  log_.clear();
  failing_ = false;
  open_ = false;
  WriteProfileString("windows", "device", kDevice);
  gdi::SetPrinterSpooler(this);
  // The printer leaves with the session.
  Session::Get().OnEnd([] { gdi::SetPrinterSpooler(nullptr); });
}

void DefaultPrinter::Remove() {
  WriteProfileString("windows", "device", nullptr);
  gdi::SetPrinterSpooler(nullptr);
}

bool DefaultPrinter::StartDoc(const std::string& name) {
  // One document at a time: a second StartDoc is refused until EndDoc or AbortDoc closes the
  // first.
  if (failing_ || open_) return false;
  log_.push_back({name, {}, false, false});
  open_ = true;
  return true;
}

bool DefaultPrinter::Page(const gfx::Surface& page) {
  if (failing_ || !open_) return false;
  // The open document is the last one logged, because StartDoc adds nothing while one is open.
  PrintedDocument& document = log_.back();
  char name[40];
  // The job number is the log's size, so the second page of the first document is JOB0001P2.PNG.
  // Install empties the log, and numbering starts again at 1.
  std::snprintf(name, sizeof name, "C:\\SPOOL\\JOB%04zuP%zu.PNG", log_.size(), document.pages.size() + 1);
  std::optional<dos::ResolvedPath> spool = dos::Current().Resolve("C:\\SPOOL");
  if (!spool) return false;
  std::error_code error;
  std::filesystem::create_directories(spool->host, error);
  std::optional<dos::ResolvedPath> file = dos::Current().Resolve(name);
  if (!file || !present::WritePng(page, file->host.string())) return false;
  // Recorded after the write succeeded; a failed page leaves the count as it was, and the next
  // attempt uses the same file name.
  document.pages.push_back(file->dos);
  return true;
}

bool DefaultPrinter::EndDoc() {
  if (!open_) return false;
  // Closed even while failing, so the document is marked as ended although the caller gets false.
  open_ = false;
  log_.back().ended = true;
  return !failing_;
}

void DefaultPrinter::AbortDoc() {
  if (!open_) return;
  open_ = false;
  log_.back().aborted = true;
}

}  // namespace orv::outside
