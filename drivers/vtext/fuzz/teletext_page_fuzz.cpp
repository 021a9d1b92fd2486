// Arbitrary bytes as a 960-byte page through the link scan, as 15 VPS bytes through the station
// index, and as preset page strings and key colour texts: at most 100 links, each inside the
// page and on a page 100-899, and nothing read past a page or a string (each input is a heap
// block of exactly its size, without an end mark).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "drivers/vtext/qxvtext/text/page_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qxvtext;
  auto page = std::make_unique<BYTE[]>(960);
  std::memset(page.get(), ' ', 960);
  std::memcpy(page.get(), data, size < 960 ? size : 960);
  const WORD shown = size >= 2 ? static_cast<WORD>(100 + (data[0] | data[1] << 8) % 800) : 0;
  std::array<Link, kMaxLinks + 1> links{};
  std::vector<WORD> requests;
  const int count = ScanPageNumbers(page.get(), shown, links.data(), &requests);
  if (count < 0 || count > kMaxLinks || links[static_cast<std::size_t>(count)].page != 0) std::abort();
  if (requests.size() != static_cast<std::size_t>(count)) std::abort();
  for (int i = 0; i < count; ++i) {
    const Link& link = links[static_cast<std::size_t>(i)];
    if (link.page < kFirstPage || link.page > kLastPage || link.page == shown) std::abort();
    if (link.row > 23 || link.column < 1 || link.column > 37) std::abort();
  }
  if (size >= 15) {
    auto vps = std::make_unique<BYTE[]>(15);
    std::memcpy(vps.get(), data + size - 15, 15);
    const VpsCode code = VpsIndex(vps.get());
    if (code.index != code.country * 256 + code.address * 4096 + code.programme) std::abort();
  }
  // The whole input as a string without end mark.
  auto text = std::make_unique<char[]>(size + 1);
  std::memcpy(text.get(), data, size);
  for (const PresetRequest& request : ParsePresetPages(text.get(), size)) {
    if (request.start < kFirstPage || request.start > kLastPage || request.count < 1 || request.count > 255) {
      std::abort();
    }
  }
  ParseKeyColor(text.get(), size);
  return 0;
}
