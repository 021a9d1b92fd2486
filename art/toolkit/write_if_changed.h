// Writing the generators' output files so that what depends on them is not rebuilt for nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orv::art {

// Replaces the file only when its contents differ (or `always`); the new contents go through a
// temporary file, so a failed write leaves the old file as it was.
enum class Written { kUnchanged, kWritten, kFailed };
Written WriteFileIfChanged(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes, bool always = false);

// A generator's output file, written as above: a file that was written sets `changed`; a failure
// is told on stderr under the program's name, and the answer is false.
bool WriteOutput(const char* program, const std::filesystem::path& path,
                 const std::vector<std::uint8_t>& bytes, bool& changed, bool always = false);

}  // namespace orv::art
