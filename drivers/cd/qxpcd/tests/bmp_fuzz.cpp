// The bitmap window's loader on arbitrary files: it must refuse or load within the file and the
// block it grows.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "drivers/cd/qxpcd/bitmap_file.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/file.h"
#include "platform/kernel/global.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

orv::testing::TempHome& Home() {
  static orv::testing::TempHome* home = [] {
    auto* made = new orv::testing::TempHome;
    orv::SessionOptions options;
    options.home = made->path();
    orv::Session::Start(options);
    return made;
  }();
  return *home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(Home().OnC("FUZZ.BMP"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  OFSTRUCT of{};
  const HFILE file = OpenFile("C:\\FUZZ.BMP", &of, OF_READ);
  if (file == HFILE_ERROR) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 1064);
  if (qxpcd::LoadBitmapFile(file, block)) {
    // A loaded block holds the header, the colours it declares and the bits.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    if (GlobalSize(block) < sizeof *header + header->biClrUsed * 4 + header->biSizeImage) __builtin_trap();
    GlobalUnlock(block);
  }
  GlobalFree(block);
  _lclose(file);
  return 0;
}
