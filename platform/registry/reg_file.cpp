/*
 * Turns REGEDIT4 text into a tree of keys and values, and back. ParseRegistryText takes the joined
 * lines from LogicalLines and keeps a pointer to the current key: a bracketed path moves it,
 * creating keys on the way, and a value line is decoded by ReadData and stored there. The first
 * line it cannot read ends the parse with an error. WriteRegistryText goes from the three roots
 * down through WriteKey and WriteValue. The two directions have to agree on escapes and data
 * forms, so a change to one usually needs its counterpart.
 */
#include "platform/registry/reg_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/registry/winreg.h"

namespace orv::registry {

namespace {

// Compares without regard to case, which makes names that differ only in case the same key or
// value. The cast matters because tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at `text[pos]` (the opening quote), with \\ and \" escapes; moves pos past
// the closing quote. Nothing when it does not close.
std::optional<std::string> ReadQuoted(std::string_view text, std::size_t& pos) {
  // pos moves only on success. A backslash makes the next character literal, whatever it is, so \n
  // reads as the letter n.
  std::string out;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      pos = i + 1;
      return out;
    }
    if (c == '\\') {
      if (i + 1 >= text.size()) return std::nullopt;
      out.push_back(text[++i]);
      continue;
    }
    out.push_back(c);
  }
  return std::nullopt;
}

// Reads pairs of hex digits parted by commas, with blanks allowed around each pair. "01, 02" gives
// two bytes, an empty text gives none, and a comma at the end is accepted; a single digit is not.
std::optional<std::string> ReadHexBytes(std::string_view text) {
  std::string bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    if (i + 1 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high << 4 | low));
    i += 2;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size()) {
      if (text[i] != ',') return std::nullopt;
      ++i;
    }
  }
  return bytes;
}

// The value after "name=": a quoted text, dword:, hex: or hex(N):.
std::optional<Value> ReadData(std::string_view text) {
  Value value;
  if (!text.empty() && text.front() == '"') {
    std::size_t pos = 0;
    auto quoted = ReadQuoted(text, pos);
    // The closing quote must end the text, so anything after it rejects the value.
    if (!quoted || pos != text.size()) return std::nullopt;
    value.type = REG_SZ;
    // The terminating NUL is part of the stored data; WriteValue leaves it out again.
    value.data = *quoted + '\0';
    return value;
  }
  if (text.rfind("dword:", 0) == 0) {
    std::string_view digits = text.substr(6);
    // Eight hex digits fill the 32 bits; more would push the first ones out.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    DWORD number = 0;
    for (char c : digits) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      number = number << 4 | static_cast<DWORD>(digit);
    }
    value.type = REG_DWORD;
    // Stored lowest byte first: dword:1f becomes the bytes 1f 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<char>(number >> shift & 0xFF));
    return value;
  }
  DWORD type = REG_BINARY;
  std::size_t start = 0;
  if (text.rfind("hex:", 0) == 0) {
    start = 4;
  } else if (text.rfind("hex(", 0) == 0) {
    const std::size_t close = text.find("):");
    // The type's digits begin at index 4, so a bracket there means no digits and one beyond 12
    // means more than 8. In "hex(2):" it is at 5, and the data starts at 7.
    if (close == std::string_view::npos || close == 4 || close > 12) return std::nullopt;
    type = 0;
    for (char c : text.substr(4, close - 4)) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      type = type << 4 | static_cast<DWORD>(digit);
    }
    start = close + 2;
  } else {
    return std::nullopt;
  }
  auto bytes = ReadHexBytes(text.substr(start));
  if (!bytes) return std::nullopt;
  value.type = type;
  value.data = *bytes;
  return value;
}

// The lines of the text, CR LF or LF, with a trailing backslash joining a line to the next.
std::vector<std::pair<int, std::string>> LogicalLines(std::string_view text) {
  std::vector<std::pair<int, std::string>> lines;
  int number = 0;
  bool continuing = false;
  std::string pending;
  int pending_number = 0;
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (continuing) {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    } else {
      pending.clear();
      pending_number = number;
    }
    // Only hex data goes on over lines ending in a backslash.
    const bool goes_on = !line.empty() && line.back() == '\\' &&
                         (continuing || line.find("=hex") != std::string_view::npos);
    pending.append(goes_on ? line.substr(0, line.size() - 1) : line);
    continuing = goes_on;
    if (!continuing) lines.emplace_back(pending_number, pending);
    // The end of the text, not a line feed, ends the loop, so a last line without one is still
    // read.
    if (end == text.size()) break;
    pos = end + 1;
  }
  // A backslash on the very last line has nothing to join; what was gathered is still handed on.
  if (continuing) lines.emplace_back(pending_number, pending);
  return lines;
}

// The reverse of ReadQuoted: only the backslash and the quote are escaped, so C:\a is written as
// "C:\\a".
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Picks the readable form where ReadData can restore the value from it, and plain hex bytes with
// their type otherwise.
void WriteValue(std::string& out, const Value& value) {
  out += value.name.empty() ? std::string("@") : Quote(value.name);
  out += '=';
  // c_str() stops at the first NUL, so the terminator that ReadData added is not written.
  const std::string_view text = value.data.c_str();
  // A line break inside quotes would split the value when the lines are read, so such a text goes
  // out as hex.
  if (value.type == REG_SZ && text.find_first_of("\r\n") == std::string_view::npos) {
    // The four bytes are put together from the last to the first, undoing the order in ReadData:
    // 1f 00 00 00 gives dword:0000001f.
    out += Quote(text);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    DWORD number = 0;
    for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<BYTE>(value.data[i]);
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", number);
    out += digits;
  } else {
    char head[24];
    if (value.type == REG_BINARY) {
      std::snprintf(head, sizeof head, "hex:");
    } else {
      std::snprintf(head, sizeof head, "hex(%x):", value.type);
    }
    out += head;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
      char byte[4];
      std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ",%02x", static_cast<BYTE>(value.data[i]));
      out += byte;
    }
  }
  out += "\r\n";
}

// Writes a key before its children, each with its full path. A root without values gets no line of
// its own, while a child does even when empty, because that line is all that records it.
void WriteKey(std::string& out, const Key& key, const std::string& path, bool is_root) {
  if (!is_root || !key.values.empty()) {
    out += "[" + path + "]\r\n";
    for (const Value& value : key.values) WriteValue(out, value);
    out += "\r\n";
  }
  for (const auto& child : key.children) WriteKey(out, *child, path + "\\" + child->name, false);
}

}  // namespace

Key* Key::Child(std::string_view child_name) const {
  for (const auto& child : children) {
    if (SameName(child->name, child_name)) return child.get();
  }
  return nullptr;
}

// Returns the existing key when the name matches, with its first spelling kept. Keys are held by
// pointer, so the reference stays valid when more siblings are added.
Key& Key::AddChild(std::string_view child_name) {
  if (Key* existing = Child(child_name)) return *existing;
  children.push_back(std::make_unique<Key>());
  children.back()->name = std::string(child_name);
  return *children.back();
}

// Removes the key with everything below it; pointers into that branch are then invalid.
bool Key::RemoveChild(std::string_view child_name) {
  return std::erase_if(children, [&](const auto& child) { return SameName(child->name, child_name); }) > 0;
}

// An empty name finds the default value, the one written as @. The pointer holds only until the
// list of values changes.
Value* Key::FindValue(std::string_view value_name) {
  for (Value& value : values) {
    if (SameName(value.name, value_name)) return &value;
  }
  return nullptr;
}

// Null for a name that is none of the three roots.
Key* Tree::Root(std::string_view name) {
  for (Key* root : {&classes_root, &current_user, &local_machine}) {
    if (SameName(root->name, name)) return root;
  }
  return nullptr;
}

// Blank lines and those starting with a semicolon are skipped, also before the header. A text with
// nothing else gives an empty tree and no error.
ParseResult ParseRegistryText(std::string_view text) {
  ParseResult result;
  // Hands back the result with the error set, so the tree then holds whatever was read before the
  // bad line.
  auto fail = [&](int line, const std::string& what) {
    result.error = "line " + std::to_string(line) + ": " + what;
    return std::move(result);
  };
  bool header = false;
  Key* current = nullptr;
  for (auto& [number, line] : LogicalLines(text)) {
    std::string_view view = line;
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
    if (view.empty() || view.front() == ';') continue;
    if (!header) {
      if (view != "REGEDIT4") return fail(number, "the file does not begin with REGEDIT4");
      header = true;
      continue;
    }
    if (view.front() == '[') {
      // The size test also refuses "[]", which has no path.
      if (view.back() != ']' || view.size() < 3) return fail(number, "a key line without its closing bracket");
      std::string_view path = view.substr(1, view.size() - 2);
      std::size_t slash = path.find('\\');
      current = result.tree.Root(path.substr(0, slash));
      if (current == nullptr) return fail(number, "an unknown root key");
      // Goes down one name at a time: for root\A\B it finds or adds A, then B below it. A doubled
      // or final backslash leaves an empty name and is an error.
      while (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
        slash = path.find('\\');
        std::string_view component = path.substr(0, slash);
        if (component.empty()) return fail(number, "an empty key name");
        current = &current->AddChild(component);
      }
      continue;
    }
    // Also catches a value that directly follows the header.
    if (current == nullptr) return fail(number, "a value before any key");
    std::string name;
    std::size_t pos = 0;
    if (view.front() == '@') {
      pos = 1;
    } else if (view.front() == '"') {
      auto quoted = ReadQuoted(view, pos);
      if (!quoted) return fail(number, "a value name without its closing quote");
      name = *quoted;
    } else {
      return fail(number, "neither a key nor a value");
    }
    if (pos >= view.size() || view[pos] != '=') return fail(number, "a value without '='");
    auto value = ReadData(view.substr(pos + 1));
    if (!value) return fail(number, "a value this registry does not read");
    value->name = std::move(name);
    // A name given twice under one key keeps its place in the list, but takes the type, data and
    // spelling of the later line.
    if (Value* existing = current->FindValue(value->name)) {
      *existing = std::move(*value);
    } else {
      current->values.push_back(std::move(*value));
    }
  }
  return result;
}

// The roots come in a fixed order, and keys and values in the order the tree holds them, so the
// same tree gives the same text.
std::string WriteRegistryText(const Tree& tree) {
  std::string out = "REGEDIT4\r\n\r\n";
  for (const Key* root : {&tree.classes_root, &tree.current_user, &tree.local_machine}) {
    WriteKey(out, *root, root->name, true);
  }
  return out;
}

}  // namespace orv::registry
