// Program Manager's groups and items, kept in C:\WINDOWS\PROGMAN.INI: a section per group, a
// key per item (its value the item's command line). Commands act as Program Manager's do:
// AddItem and DeleteItem work on the group created or shown last.
#pragma once

#include <string>
#include <vector>

#include "outside/progman/progman_commands.h"

namespace orv::progman {

class GroupStore {
public:
  explicit GroupStore(std::string file = "C:\\WINDOWS\\PROGMAN.INI");

  // False for an unknown command or group or item, or missing arguments.
  bool Run(const Command& command);

  std::vector<std::string> Groups() const;
  std::vector<std::string> Items(const std::string& group) const;
  const std::string& current() const { return current_; }

private:
  bool HasGroup(const std::string& group) const;

  std::string file_;
  std::string current_;  // the group created or shown last
};

}  // namespace orv::progman
