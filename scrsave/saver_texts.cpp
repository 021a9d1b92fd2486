// The text table and its loading from SOMNOLA.INI.
#include "scrsave/saver_texts.h"

#include <cstring>

#include "platform/kernel/profile.h"

// Keeps the saver's texts one after another in a single character block, with a table that ties
// each key to its place there. The constructor fills the block with built-in texts, and Load
// replaces them with a complete set from a profile reader or changes nothing. After either,
// Rebuild walks the block and sets the table's pointers. The order of the keys is therefore also
// the order of the texts in the block.
const char* const kSaverTextKeys[kSaverTextCount] = {
    "PW_STH", "PW_STL", "PW_SUL", "PW_MCP", "PW_ABO", "PW_AB1", "PW_AB2", "PW_AB3",
    "PW_CPR", "PW_SME", "PW_NVS", "PW_EN1", "PW_EN2", "PW_NC1", "PW_NC2", "PW_NC3",
    "PW_NC4", "PW_NC5", "PW_SBT", "PW_SUT", "PW_FRA", "PW_OKB", "PW_CAN", "PW_INF",
    "PW_CAP", "PW_VES", "PW_MO1", "PW_MO2", "PW_MIN"};

// Paired with the keys by position alone: the second text belongs to "PW_STL", the second key. A
// text added or moved here needs the same change in the key list.
const char* const kBuiltInTexts[kSaverTextCount] = {
    "StandBy time must not exceed 20 minutes!",
    "StandBy time must be at least 2 minutes!",
    "Suspend time must be at least 30 minutes!",
    "Somnola for VESA-DPMS",
    "VESA-DPMS powersaving screen saver for:",
    "Vexa Tier-1 and Tier-2 boards with VESA-DPMS monitors",
    "and Orvanta graphics boards.",
    "Supports the Orvanta Manager.",
    "Version 1.0 for the Orvanta media centre",
    "Somnola for VESA-DPMS",
    "This monitor does not support powersaving.",
    "Entering suspend-mode in ",
    " seconds",
    "Current settings are not VESA-DPMS compliant.",
    "To be VESA-DPMS compliant use the following settings:",
    "Screen Saver Delay: 3 minutes",
    "Standby time: 2 minutes",
    "Suspend time: 50 minutes",
    "Standby time:",
    "Suspend time:",
    "Which monitor requires manual power-on to recover from off-state:",
    "OK",
    "Cancel",
    "About...",
    "Somnola Setup",
    "&VESA-DPMS Support",
    "Monitor&1",
    "Monitor&2",
    "min."};

SaverTexts::SaverTexts() {
  std::size_t at = 0;
  for (const char* text : kBuiltInTexts) {
    // The end mark is copied too, since Rebuild finds the next text by it.
    const std::size_t length = std::strlen(text) + 1;
    std::memcpy(block_.data() + at, text, length);
    at += length;
  }
  for (int i = 0; i < kSaverTextCount; ++i) {
    std::strncpy(table_[static_cast<std::size_t>(i)].key, kSaverTextKeys[i], sizeof table_[0].key - 1);
  }
  Rebuild();
}

void SaverTexts::Rebuild() {
  const char* at = block_.data();
  const char* end = block_.data() + block_.size();
  for (std::size_t i = 0; i < table_.size(); ++i) {
    if (i > 0) {
      at += std::strlen(at) + 1;
      while (at < end && *at == '\0') ++at;
    }
    // If the block runs out of texts, the remaining keys point at its last byte instead of past
    // the end.
    table_[i].text = at < end ? at : end - 1;
  }
}

bool SaverTexts::Load(const SaverProfileReader& read) {
  char language[kLanguageLength + 1] = "";
  // The value read here is the name of the section that holds the texts; without the key it is
  // "Deutsch".
  read("Language", "Language", "Deutsch", language, sizeof language);
  // Texts gather here first, so a set that breaks off halfway leaves the block and its pointers
  // untouched.
  std::array<char, kWorkBlockSize> work{};
  std::size_t used = 0;
  for (const char* key : kSaverTextKeys) {
    char text[kTextLength + 1] = "";
    const int length = read(language, key, "", text, sizeof text);
    // One missing or empty text rejects the whole set, which also keeps languages from being
    // mixed.
    if (length <= 0 || text[0] == '\0') return false;
    const std::size_t size = std::strlen(text) + 1;
    // A set that does not fit the work block keeps the built-in texts.
    if (size > work.size() - used) return false;
    std::memcpy(work.data() + used, text, size);
    used += size;
  }
  std::memcpy(block_.data(), work.data(), used);
  // The new texts have other lengths, so the old pointers would land inside them. Pointers taken
  // from SaverText before a load should not be used after it.
  Rebuild();
  return true;
}

bool SaverTexts::LoadSaverTexts() {
  // Supplies only the file name; the checks are all in Load, which works with any reader of this
  // form.
  return Load([](LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size) {
    return GetPrivateProfileString(section, key, def, out, size, "SOMNOLA.INI");
  });
}

LPCSTR SaverTexts::SaverText(LPCSTR key) const {
  for (const Entry& entry : table_) {
    if (std::strcmp(entry.key, key) == 0) return entry.text;
  }
  // An unknown key gives an empty text, never null, so callers can build strings from the result
  // directly.
  return "";
}
