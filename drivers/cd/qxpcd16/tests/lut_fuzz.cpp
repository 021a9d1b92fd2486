// The look-up table reader on arbitrary files, in both forms: it must stay inside the file's
// bytes it may read and inside the table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drivers/cd/qxpcd16/lookup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly as many bytes as the reader may read, so a read past them is caught.
  std::vector<BYTE> file(data, data + std::min(size, qxpcd16::kLookUpFileBytes));
  for (bool binary : {false, true}) {
    std::vector<BYTE> table(qxpcd16::kLookUpTableBytes);
    const std::size_t count = qxpcd16::ParseLookUpTable(file.data(), file.size(), binary, table.data());
    if (count > table.size()) __builtin_trap();
  }
  return 0;
}
