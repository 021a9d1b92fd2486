/*
 * Builds one DOS environment block on first use and answers every lookup by scanning it.
 * EnvironmentValue walks the strings of that block, and SearchPath splits what it returns for
 * PATH.
 */
#include "platform/kernel/environment.h"

#include <cstring>

#include "platform/kernel/lstr.h"

namespace {

// Built once: the block holds nothing that changes during a session.
const std::string& Block() {
  static const std::string block = [] {
    std::string text;
    for (const char* entry : {"COMSPEC=C:\\COMMAND.COM", "TEMP=C:\\WINDOWS\\TEMP", "windir=C:\\WINDOWS"}) {
      text += entry;
      text += '\0';
    }
    text += "PATH=";
    text += orv::dos::kDefaultPath;
    text += '\0';
    // This empty string closes the block, and the walk in EnvironmentValue stops at it.
    text += '\0';
    return text;
  }();
  return block;
}

}  // namespace

LPSTR WINAPI GetDOSEnvironment() { return const_cast<char*>(Block().data()); }

namespace orv::dos {

std::string EnvironmentValue(const char* name) {
  const std::size_t length = std::strlen(name);
  for (const char* entry = Block().data(); *entry != '\0'; entry += std::strlen(entry) + 1) {
    // The character after the name must be '=', so "PATH" does not match an entry starting
    // "PATHX=".
    if (std::strlen(entry) > length && entry[length] == '=' && lstrcmpi(std::string(entry, length).c_str(), name) == 0) {
      return entry + length + 1;
    }
  }
  return {};
}

std::vector<std::string> SearchPath() {
  std::vector<std::string> folders;
  std::string path = EnvironmentValue("PATH");
  std::size_t start = 0;
  // For "A;;B" start goes 0, 2, 3, 5: the empty piece at 2 is skipped and 5 ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

}  // namespace orv::dos
