/*
 * Builds the text of the two files that tie a compiled block into a build: a C++ source holding
 * the bytes, and a make rule listing what the block was made from. Both functions only return
 * strings; writing them is the caller's task.
 */
#include "tools/build/rc/output.h"

#include <cstdio>
#include <set>

namespace orv::rc {

namespace {

std::string DependencyPath(const std::filesystem::path& path) {
  std::string out;
  for (char c : path.string()) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

std::string EmbeddingSource(std::span<const std::byte> block, const std::string& script_name) {
  std::string out;
  out.reserve(block.size() * 5 + 512);
  out += "// Made by orvrc from " + script_name + ": the module's resource block.\n";
  out += "#include \"platform/kernel/resource.h\"\n\n";
  out += "namespace {\n\n";
  // Aligned, as the block's entries are, so that a header read in place is a well-formed access.
  out += "alignas(8) const unsigned char kResourceBlock[] = {";
  for (std::size_t i = 0; i < block.size(); ++i) {
    // Sixteen bytes to a line, so 20 bytes make one full line and one of four.
    if (i % 16 == 0) out += "\n   ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02x,", static_cast<unsigned>(block[i]));
    out += hex;
  }
  out += "\n};\n\n";
  out += "const ::orv::ResourceBlockRegistrar kResourceBlockRegistrar{kResourceBlock,\n";
  out += "                                                           sizeof kResourceBlock};\n\n";
  out += "}  // namespace\n";
  return out;
}

std::string DependencyFile(const std::filesystem::path& target,
                           const std::vector<std::filesystem::path>& inputs) {
  std::string out = DependencyPath(target) + ":";
  std::set<std::filesystem::path> listed;
  for (const auto& input : inputs) {
    // Keeps the first mention of each path, in input order. Paths compare as spelled, so a.bmp and
    // ./a.bmp are both listed.
    if (listed.insert(input).second) out += " \\\n  " + DependencyPath(input);
  }
  out += "\n";
  return out;
}

}  // namespace orv::rc
