// The saver's texts: a table of keys into one block of NUL-terminated texts, the built-in English
// ones to begin with, replaced as a whole by a language section of SOMNOLA.INI.
#pragma once

#include <array>
#include <functional>

#include "platform/kernel/wintypes.h"

inline constexpr int kSaverTextCount = 29;
inline constexpr int kTextBlockSize = 4096;
inline constexpr int kWorkBlockSize = 3000;
inline constexpr int kTextLength = 199;      // characters a text may have
inline constexpr int kLanguageLength = 41;   // characters of a language section's name

// GetPrivateProfileString's shape, on whatever holds SOMNOLA.INI.
using SaverProfileReader =
    std::function<int(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size)>;

class SaverTexts {
public:
  SaverTexts();
  // Reads the language named in [Language] Language= (default "Deutsch") from `read`: every key
  // of the table, or none when one is empty or the set does not fit the work block.
  // True when the texts were replaced.
  bool Load(const SaverProfileReader& read);
  // Reads SOMNOLA.INI in the Windows directory.
  bool LoadSaverTexts();
  // The text of `key` ("PW_SME"); an empty text for a key the table does not have.
  LPCSTR SaverText(LPCSTR key) const;

private:
  struct Entry {
    char key[20];
    const char* text;
  };
  void Rebuild();
  std::array<char, kTextBlockSize> block_{};
  std::array<Entry, kSaverTextCount> table_{};
};

// The keys in table order, and the built-in English texts.
extern const char* const kSaverTextKeys[kSaverTextCount];
extern const char* const kBuiltInTexts[kSaverTextCount];
