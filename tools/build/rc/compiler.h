// The resource compiler: a script (docs/resource-scripts.md) in, a resource block out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orv::rc {

struct Compiled {
  std::vector<std::byte> block;
  std::vector<std::filesystem::path> inputs;  // every file the script read, itself included
};

// Throws CompileError, naming the script's file and line.
Compiled CompileScript(const std::filesystem::path& script);
// A script's text: `file` names it in messages, and the files it names are found from `directory`.
Compiled CompileText(std::string_view text, const std::string& file,
                     const std::filesystem::path& directory);

}  // namespace orv::rc
