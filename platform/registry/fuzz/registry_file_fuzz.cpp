// The registry file reader on any bytes: it never fails outright, and what it reads whole it
// writes back in a form it reads to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orv::registry::ParseResult parsed = orv::registry::ParseRegistryText(text);
  if (parsed.error) return 0;
  const std::string written = orv::registry::WriteRegistryText(parsed.tree);
  orv::registry::ParseResult again = orv::registry::ParseRegistryText(written);
  if (again.error || orv::registry::WriteRegistryText(again.tree) != written) std::abort();
  return 0;
}
