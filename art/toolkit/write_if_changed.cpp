/*
 * Compares the bytes with what the file already holds and writes them through an AtomicFile only
 * if needed; WriteOutput turns the result into a flag and a message.
 */
#include "art/toolkit/write_if_changed.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/kernel/dos_path.h"

namespace orv::art {

Written WriteFileIfChanged(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes, bool always) {
  if (!always) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      // The extra parentheses keep this from being read as a function declaration.
      std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      if (old == bytes) return Written::kUnchanged;
    }
  }
  dos::AtomicFile file(path);
  // Commit() is reached only after a successful Write().
  return file.Write(bytes.data(), bytes.size()) && file.Commit() ? Written::kWritten
                                                                 : Written::kFailed;
}

bool WriteOutput(const char* program, const std::filesystem::path& path,
                 const std::vector<std::uint8_t>& bytes, bool& changed, bool always) {
  switch (WriteFileIfChanged(path, bytes, always)) {
    case Written::kUnchanged:
      return true;
    case Written::kWritten:
      // The flag is never cleared here, so one flag can gather several calls.
      changed = true;
      return true;
    case Written::kFailed:
      break;
  }
  std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
  return false;
}

}  // namespace orv::art
