/*
 * Keeps groups and items in a profile file with no copy in memory: the lists are read afresh at
 * each call, and Run changes the file through profile writes. Run takes parsed commands and looks
 * names up, without regard to case, before it deletes or shows anything. The state held between
 * calls is the current group, which CreateGroup or ShowGroup must set before AddItem or DeleteItem
 * can succeed.
 */
#include "outside/progman/group_store.h"

#include <algorithm>

#include "platform/kernel/dos_stream.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"

namespace orv::progman {

namespace {

bool SameName(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; }

// The item name of an AddItem: its second argument, else the program's file name.
std::string ItemName(const Command& command) {
  if (command.args.size() > 1 && !command.args[1].empty()) return command.args[1];
  // Cut at the first blank to drop the program's arguments, then the path, then the extension:
  // "C:\ORV\NOTES.EXE /p" becomes "NOTES". Without a separator find_last_of gives npos, and adding
  // 1 wraps to 0, which keeps the whole string.
  std::string program = command.args[0].substr(0, command.args[0].find(' '));
  program = program.substr(program.find_last_of("\\:") + 1);
  return program.substr(0, program.find('.'));
}

}  // namespace

GroupStore::GroupStore(std::string file) : file_(std::move(file)) {}

std::vector<std::string> GroupStore::Groups() const {
  std::vector<std::string> groups;
  DOSFILE* in = dos_fopen(file_.c_str(), "r");
  if (in == nullptr) return groups;
  char line[512];
  while (dos_fgets(line, sizeof line, in) != nullptr) {
    const std::string text = line;
    const std::size_t close = text.find(']');
    if (text[0] == '[' && close != std::string::npos) groups.push_back(text.substr(1, close - 1));
  }
  dos_fclose(in);
  return groups;
}

std::vector<std::string> GroupStore::Items(const std::string& group) const {
  std::vector<char> keys(8192);
  // A null key asks for the names of all keys in the section, each ended by a NUL, with one more
  // NUL after the last.
  const int size = GetPrivateProfileString(group.c_str(), nullptr, "", keys.data(), static_cast<int>(keys.size()),
                                           file_.c_str());
  std::vector<std::string> items;
  for (int at = 0; at < size && keys[static_cast<std::size_t>(at)] != '\0';) {
    items.emplace_back(keys.data() + at);
    at += static_cast<int>(items.back().size()) + 1;
  }
  return items;
}

bool GroupStore::HasGroup(const std::string& group) const {
  const auto groups = Groups();
  return std::any_of(groups.begin(), groups.end(), [&](const std::string& g) { return SameName(g, group); });
}

bool GroupStore::Run(const Command& command) {
  const auto& args = command.args;
  const std::string& name = command.name;
  if (SameName(name, "CreateGroup") && !args.empty() && !args[0].empty()) {
    // Creating a group that exists leaves its items alone and just makes it current.
    if (!HasGroup(args[0])) {
      // An empty group is its header alone: write a key and take it away again.
      WritePrivateProfileString(args[0].c_str(), "~", "", file_.c_str());
      WritePrivateProfileString(args[0].c_str(), "~", nullptr, file_.c_str());
    }
    current_ = args[0];
    return true;
  }
  if (SameName(name, "ShowGroup") && !args.empty()) {
    if (!HasGroup(args[0])) return false;
    current_ = args[0];
    return true;
  }
  if (SameName(name, "AddItem") && !args.empty() && !args[0].empty()) {
    // Looked up again because the profile write would otherwise create a section that has gone
    // from the file.
    if (current_.empty() || !HasGroup(current_)) return false;
    return WritePrivateProfileString(current_.c_str(), ItemName(command).c_str(), args[0].c_str(), file_.c_str());
  }
  if (SameName(name, "DeleteItem") && !args.empty()) {
    if (current_.empty()) return false;
    const auto items = Items(current_);
    // Looked up first so that an unknown item gives false, whatever the profile call returns for a
    // missing key.
    if (std::none_of(items.begin(), items.end(), [&](const std::string& i) { return SameName(i, args[0]); })) return false;
    return WritePrivateProfileString(current_.c_str(), args[0].c_str(), nullptr, file_.c_str());
  }
  if (SameName(name, "DeleteGroup") && !args.empty()) {
    if (!HasGroup(args[0])) return false;
    // Cleared so that a following AddItem fails instead of bringing the deleted group back.
    if (SameName(current_, args[0])) current_.clear();
    return WritePrivateProfileString(args[0].c_str(), nullptr, nullptr, file_.c_str());
  }
  return false;
}

}  // namespace orv::progman
