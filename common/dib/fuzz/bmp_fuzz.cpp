// The BMP reader on arbitrary bytes: it must answer a DIB that measures whole, or refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/dib/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::dib::BmpReadResult result = orv::dib::ReadBmpFile({data, size});
  if (result.error == nullptr) {
    auto layout = orv::dib::MeasurePackedDib(result.dib.data(), result.dib.size());
    if (!layout || layout->total != result.dib.size()) std::abort();
  }
  return 0;
}
