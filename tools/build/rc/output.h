// What the compiler writes: the C++ source that embeds a block in its module, and the
// dependency file that makes the build run the compiler again when an input changes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace orv::rc {

std::string EmbeddingSource(std::span<const std::byte> block, const std::string& script_name);
// Make syntax: "target: input input ...".
std::string DependencyFile(const std::filesystem::path& target,
                           const std::vector<std::filesystem::path>& inputs);

}  // namespace orv::rc
