// Reading the [Phone] section of the simulated world.
#include "outside/phoneline/phone_world.h"

#include <charconv>

#include "outside/world/world.h"
#include "platform/kernel/profile.h"
#include "platform/tapi/canonical.h"

namespace orv::outside {
namespace {

// Turns the world file's phone entries into a PhoneWorld and finds the party that a dialled number
// reaches. ReadPhoneWorld fetches keys and values from the profile file, while ParsePhoneWorld
// cuts them out of plain text; both hand their pairs to ParsePhoneEntries, which checks and sorts
// them. An entry that fails a check adds a message to errors and is left out, and reading goes on
// with the next. FindParty works on the finished world and compares digits, so punctuation in
// numbers does not matter.
constexpr const char* kSection = "Phone";
// Counts the terminating null, so a value has room for 511 characters.
constexpr int kValueSize = 512;

// The result is a view into the caller's text and must not outlive it. A carriage return is
// dropped at the end, so lines ending in CR LF read like those ending in LF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Folds the letters A to Z alone; other characters must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "Party12" with prefix "Party": true for a prefix followed by digits only.
bool NumberedKey(std::string_view key, std::string_view prefix) {
  // A key no longer than the prefix is refused, so "Party" without a digit does not count. The
  // digits are checked but not used: parties keep the order of their entries.
  if (key.size() <= prefix.size() || !EqualsNoCase(key.substr(0, prefix.size()), prefix)) return false;
  for (char c : key.substr(prefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Splits off the next comma-separated field.
std::string_view NextField(std::string_view& rest) {
  const std::size_t comma = rest.find(',');
  std::string_view field = rest.substr(0, comma);
  // After the last comma the rest is empty, and further calls return empty fields. Callers take
  // the spoken text from what remains, so "Hello, this is Anna." keeps its comma.
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  return Trim(field);
}

bool ReadNumber(std::string_view text, long maximum, long& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Reading must stop exactly at the end, so "12x" fails, as do "-1" and a number too big for
  // long. The value may already be overwritten when this returns false.
  return error == std::errc() && end == text.data() + text.size() && value >= 0 && value <= maximum;
}

bool ValidNumber(std::string_view number) {
  // Punctuation alone passes, as in "#*", but FindParty skips a party with fewer than three
  // digits.
  if (number.empty() || number.size() > 63) return false;
  for (char c : number) {
    if (!((c >= '0' && c <= '9') || c == '+' || c == ' ' || c == '(' || c == ')' || c == '-' || c == '*' ||
          c == '#')) {
      return false;
    }
  }
  return true;
}

std::string Digits(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

}  // namespace

PhoneWorld ParsePhoneEntries(const PhoneEntries& entries) {
  PhoneWorld world;
  for (const auto& [key_text, value_text] : entries) {
    const std::string_view key = Trim(key_text);
    std::string_view rest = Trim(value_text);
    // Taken before NextField eats into the rest, so that an error message shows the entire entry.
    const std::string what = std::string(key) + "=" + std::string(rest);
    if (EqualsNoCase(key, "Number")) {
      if (ValidNumber(rest)) {
        world.number = std::string(rest);
      } else {
        world.errors.push_back("not a number: " + what);
      }
    } else if (NumberedKey(key, "Party")) {
      PhoneParty party;
      party.number = std::string(NextField(rest));
      const std::string_view answer = NextField(rest);
      long rings = 0;
      // The ring count is required for busy and noanswer too: "5550177,busy" without a third field
      // is reported as a bad party.
      const bool rings_read = ReadNumber(NextField(rest), kMaxRings, rings);
      party.text = std::string(Trim(rest));
      if (EqualsNoCase(answer, "answer")) {
        party.answer = PhoneParty::Answer::kAnswer;
      } else if (EqualsNoCase(answer, "busy")) {
        party.answer = PhoneParty::Answer::kBusy;
      } else if (EqualsNoCase(answer, "noanswer")) {
        party.answer = PhoneParty::Answer::kNoAnswer;
      } else {
        world.errors.push_back("unknown answer in " + what);
        continue;
      }
      if (!ValidNumber(party.number) || !rings_read) {
        world.errors.push_back("bad party: " + what);
        continue;
      }
      party.rings = static_cast<int>(rings);
      world.parties.push_back(std::move(party));
    } else if (NumberedKey(key, "Call")) {
      IncomingCall call;
      long seconds = 0;
      const bool seconds_read = ReadNumber(NextField(rest), kMaxCallSeconds, seconds);
      call.number = std::string(NextField(rest));
      call.text = std::string(Trim(rest));
      if (!seconds_read || !ValidNumber(call.number)) {
        world.errors.push_back("bad call: " + what);
        continue;
      }
      // ReadNumber has limited this to 86400, so the later conversion to 86400000 ms still fits a
      // DWORD.
      call.seconds = static_cast<DWORD>(seconds);
      world.calls.push_back(std::move(call));
    } else {
      world.errors.push_back("unknown key: " + what);
    }
  }
  return world;
}

PhoneWorld ParsePhoneWorld(std::string_view lines) {
  PhoneEntries entries;
  PhoneWorld unreadable;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    const std::string_view line = Trim(lines.substr(0, end));
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    if (line.empty() || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      // A section header such as "[Phone]" lands here as well, so the text passed in should hold
      // the entries alone.
      unreadable.errors.push_back("no '=' in \"" + std::string(line) + "\"");
      continue;
    }
    // Splits at the first equals sign; later ones stay in the value, so a spoken text may contain
    // them.
    entries.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
  PhoneWorld world = ParsePhoneEntries(entries);
  // Lines without an equals sign are reported ahead of the entry errors, wherever they stood in
  // the text.
  world.errors.insert(world.errors.begin(), unreadable.errors.begin(), unreadable.errors.end());
  return world;
}

PhoneWorld ReadPhoneWorld() {
  // The key list comes first, each value after it.
  std::vector<char> keys(8192);
  // A null key asks for the names of the section's keys, each closed by a null and the list by one
  // more.
  const int length = GetPrivateProfileString(kSection, nullptr, "", keys.data(), static_cast<int>(keys.size()),
                                             world::kWorldFile);
  PhoneEntries entries;
  for (int at = 0; at < length && keys[static_cast<std::size_t>(at)] != '\0';) {
    const std::string key(keys.data() + at);
    // Steps over the name and its null: "Number" moves the position on by 6 + 1 = 7.
    at += static_cast<int>(key.size()) + 1;
    char value[kValueSize] = "";
    GetPrivateProfileString(kSection, key.c_str(), "", value, sizeof value, world::kWorldFile);
    entries.emplace_back(key, value);
  }
  return ParsePhoneEntries(entries);
}

const PhoneParty* FindParty(const PhoneWorld& world, const std::string& dialled) {
  const std::string digits = Digits(dialled);
  for (const PhoneParty& party : world.parties) {
    // A canonical number is reached by its subscriber digits, whatever prefixes the dialling added.
    tapi::CanonicalAddress canonical;
    // "+49 (30) 5550100" is reduced to 5550100, so dialling "030 5550100" matches on its last
    // seven digits.
    const std::string wanted =
        tapi::ParseCanonicalAddress(party.number, canonical) ? Digits(canonical.subscriber) : Digits(party.number);
    // The length check also keeps the subtraction below from wrapping around when fewer digits
    // were dialled than the party has.
    if (wanted.size() < 3 || wanted.size() > digits.size()) continue;
    // The first match in entry order wins. The pointer leads into world.parties and holds as long
    // as that vector is unchanged.
    if (digits.compare(digits.size() - wanted.size(), wanted.size(), wanted) == 0) return &party;
  }
  return nullptr;
}

}  // namespace orv::outside
