// The copy library on an arbitrary source: a fixed range of it is copied (or refused), through
// the loader as the driver calls it, and a failed copy leaves no file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "drivers/vcd/mpgcopy/qxmpgcopy.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"

namespace {

// The session, home and loaded library that all inputs share. It aborts when the library or its
// entry cannot be had, since no input could then reach the copy.
struct Setup {
  orv::testing::TempHome home;
  COPYMPEGSTREAMPROC copy = nullptr;
  Setup() {
    orv::SessionOptions options;
    options.home = home.path();
    orv::Session::Start(options);
    orv::user::StartDisplay(640, 480, orv::present::CreateHeadlessPresenter());
    home.InstallModule("ORVCFG.DLL");
    home.InstallModule("QXMPGCOPY.DLL");
    home.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n");
    HINSTANCE library = LoadLibrary("qxmpgcopy.dll");
    if (library.value() < 32) std::abort();
    copy = reinterpret_cast<COPYMPEGSTREAMPROC>(GetProcAddress(library, MAKEINTRESOURCE(ORD_COPYMPEGSTREAM)));
    if (copy == nullptr) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and never deleted, so the session and home last as long as the
  // process.
  static Setup* setup = new Setup;
  // Opening for writing empties the file, so nothing of a longer earlier input remains.
  FILE* file = std::fopen(setup->home.OnC("SOURCE.MPG").c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  char source[] = "C:\\SOURCE.MPG";
  // A first frame above 0 leads to the header, step and renumbering code, which a copy from frame
  // 0 would skip.
  MPEGCOPYREQUEST request{source, "C:\\COPY.MPG", MPEG_SOURCE_MPEG_FILE, 3, 12};
  const WORD result = setup->copy(&request);
  const bool exists = std::filesystem::exists(setup->home.OnC("COPY.MPG"));
  // The request itself is legal, so 3 counts as a failure here.
  if (result != 0 && result != 2) std::abort();
  if (result == 2 && exists) std::abort();
  // Removed so that the next input's check sees only its own result.
  if (exists) std::filesystem::remove(setup->home.OnC("COPY.MPG"));
  return 0;
}
