// Any bytes as a DDE command string for Program Manager's parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "outside/progman/progman_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto commands = orv::progman::ParseCommands(std::string_view(reinterpret_cast<const char*>(data), size));
  if (commands) {
    for (const auto& command : *commands) {
      if (command.name.empty()) __builtin_trap();
    }
  }
  return 0;
}
