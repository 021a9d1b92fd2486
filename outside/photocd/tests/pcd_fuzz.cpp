// PCDLIB on arbitrary files: each input is opened as an image pack and, when it opens, measured
// and loaded (whole and a corner of it) at every resolution in every output format. All must end
// inside the data and the global heap.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "outside/photocd/pcdlib.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/testing/session_fixture.h"

namespace {

orv::testing::TempHome* g_home = nullptr;

HINSTANCE Library() {
  static HINSTANCE library = [] {
    auto* home = g_home = new orv::testing::TempHome;
    orv::SessionOptions options;
    options.home = home->path();
    orv::Session::Start(options);
    home->InstallModule("PCDLIB.DLL");
    return LoadLibrary("PCDLIB.DLL");
  }();
  return library;
}

template <class Proc>
Proc Bind(WORD ordinal) {
  return reinterpret_cast<Proc>(GetProcAddress(Library(), MAKEINTRESOURCE(ordinal)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Library().value() < 32) return 0;
  {
    std::ofstream out(g_home->OnC("FUZZ.PCD"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  HPCDIMAGE image = 0;
  if (Bind<PCDOPEN_PROC>(ORD_PCD_OPEN)("C:\\FUZZ.PCD", &image) != PCD_OK) return 0;
  WORD rotation = 0;
  Bind<PCDGETROTATION_PROC>(ORD_PCD_GET_ROTATION)(image, &rotation);
  Bind<PCDSETORIENTATION_PROC>(ORD_PCD_SET_ORIENTATION)(image, rotation);
  for (WORD format : {PCD_RGB, PCD_SINGLE}) {
    Bind<PCDSETFORMAT_PROC>(ORD_PCD_SET_FORMAT)(image, format);
    for (WORD resolution = PCD_BASE_OVER_64; resolution <= PCD_64BASE; ++resolution) {
      Bind<PCDSETRESOLUTION_PROC>(ORD_PCD_SET_RESOLUTION)(image, resolution);
      RECT rect{};
      if (Bind<PCDGETSIZE_PROC>(ORD_PCD_GET_SIZE)(image, &rect) != PCD_OK) continue;
      const RECT corner{0, 0, 64, 48};
      HGLOBAL dib{};
      if (resolution <= PCD_BASE && Bind<PCDLOAD_PROC>(ORD_PCD_LOAD)(image, nullptr, &dib) == PCD_OK) {
        GlobalFree(dib);
      }
      if (Bind<PCDLOAD_PROC>(ORD_PCD_LOAD)(image, &corner, &dib) == PCD_OK) GlobalFree(dib);
    }
  }
  Bind<PCDCLOSE_PROC>(ORD_PCD_CLOSE)(image);
  return 0;
}
