// The command strings of Program Manager's DDE interface: "[Name(arg,arg)]" one after the
// other, blanks between them allowed; an argument may be quoted to hold commas, parentheses or
// brackets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::progman {

struct Command {
  std::string name;
  std::vector<std::string> args;
};

// Nothing when the text is not a list of commands.
std::optional<std::vector<Command>> ParseCommands(std::string_view text);

}  // namespace orv::progman
