/*
 * Parses a whole command string in one pass, with a single position that the helpers move forward.
 * ParseCommands reads the brackets and name and leaves the parentheses to ParseArgs. The first
 * error refuses the whole string, so a caller does not get the commands before it.
 */
#include "outside/progman/progman_commands.h"

namespace orv::progman {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

std::string Trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The arguments between "(" and ")"; `at` is just after "(" and ends just after ")".
bool ParseArgs(std::string_view text, std::size_t& at, std::vector<std::string>& args) {
  std::string arg;
  bool quoted = false;
  bool any = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      quoted = !quoted;
      // A quote counts as content, so [X("")] has one empty argument while [X()] has none.
      any = true;
    } else if (quoted) {
      arg += c;
    } else if (c == ',' || c == ')') {
      // A comma always ends an argument, even an empty one; a closing parenthesis does so if there
      // was content or an earlier argument. Thus (a,,c) gives three and (a,) gives two, the last
      // empty.
      if (any || c == ',' || !args.empty()) args.push_back(Trimmed(arg));
      arg.clear();
      any = false;
      if (c == ')') {
        ++at;
        return true;
      }
    } else if (c == '(' || c == '[' || c == ']') {
      return false;
    } else {
      arg += c;
      if (!IsBlank(c)) any = true;
    }
  }
  return false;  // no closing parenthesis
}

}  // namespace

std::optional<std::vector<Command>> ParseCommands(std::string_view text) {
  std::vector<Command> commands;
  std::size_t at = 0;
  SkipBlanks(text, at);
  while (at < text.size()) {
    if (text[at++] != '[') return std::nullopt;
    Command command;
    while (at < text.size() && ((text[at] >= 'A' && text[at] <= 'Z') || (text[at] >= 'a' && text[at] <= 'z'))) {
      command.name += text[at++];
    }
    if (command.name.empty()) return std::nullopt;
    SkipBlanks(text, at);
    if (at < text.size() && text[at] == '(') {
      ++at;
      if (!ParseArgs(text, at, command.args)) return std::nullopt;
      SkipBlanks(text, at);
    }
    if (at >= text.size() || text[at++] != ']') return std::nullopt;
    commands.push_back(std::move(command));
    SkipBlanks(text, at);
  }
  // An empty or blank text skips the loop and is refused here, so a returned list has at least one
  // command.
  if (commands.empty()) return std::nullopt;
  return commands;
}

}  // namespace orv::progman
